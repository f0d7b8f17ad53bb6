/*
 * Builds small diagram texts with hex blocks in them, loads them and checks which pictures and
 * printer settings the document ends up holding. The helpers write a block the way a file stores
 * it, and the tests read the bytes back from the global memory handles kept in the graphics store,
 * the styles, the figures and the printer settings. Several tests also count the global blocks
 * before and after a load, so a block that is read but then dropped must be freed. Those counts
 * are process-wide, which is why documents live in inner scopes that end before the last count.
 */
#include "editor/files/writer/diagram_save.h"
#include "editor/files/common/raw_codec.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/attributes/graphic_list.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/common/zarn_services.h"

#include "editor/files/tests/block_helpers.h"
#include "editor/files/tests/doc_load.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
using RawBytes = std::vector<BYTE>;

// A raw block as the writer lays it out: size line, braces, hex lines.
std::string RawBlock(const char* keyword, const RawBytes& data, size_t perLine = 32,
                     const char* extra = "")
{
    // The announced size is that of the stored bytes, so for a packed picture it is the packed
    // length. The extra text lands on the same line, as in " 1" for a picture type.
    std::string s = std::string(keyword) + " " + std::to_string(data.size()) + extra + "\r\n{\r\n";
    // The last row may be short: 40 bytes at 16 per line give rows of 16, 16 and 8. Empty data
    // gives a size of 0 and no rows.
    for (size_t i = 0; i < data.size(); i += perLine)
    {
        for (size_t k = i; k < data.size() && k < i + perLine; ++k)
        {
            // Two digits and the terminating null that snprintf writes.
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", data[k]);
            s += hex;
        }
        s += "\r\n";
    }
    return s + "}\r\n";
}

// The compression line is either empty or a whole line with its own line end, because the block
// follows it directly.
std::string GraphicRecord(DWORD id, const char* compressionLine, const RawBytes& stored)
{
    return "Graphic " + std::to_string(id) + "\r\n{\r\nType 1\r\n" + compressionLine +
           RawBlock("GraphicData", stored) + "}\r\n";
}

// Runs of seven equal bytes give the compressors something to shorten: Picture(20) is seven 0s,
// seven 1s and six 2s.
RawBytes Picture(size_t n)
{
    RawBytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = (BYTE)(i / 7);
    return b;
}

RawBytes StoredGraphic(const DocLoad& a, DWORD id)
{
    CGraphic* g = a.doc->GetGraphicList()->FindById(id);
    // A missing graphic and one without data both give a single '?'. No non-empty Picture equals
    // that, since they start with 0, so the comparison fails instead of reading a null handle.
    return g && g->m_hData ? BytesOfBlock(g->m_hData) : RawBytes{'?'};
}

// Sets the flag for the length of a scope. It must be created before the load that should see it,
// and it ends by writing FALSE rather than the earlier value, so scopes must not be nested.
class CtrlHeld
{
public:
    CtrlHeld() { CtrlAtOpenFlag() = TRUE; }
    ~CtrlHeld() { CtrlAtOpenFlag() = FALSE; }
};
} // namespace

TEST(GraphicRecords, CompressionCodeDecidesHowEachGraphicDecodes)
{
    const RawBytes pic = Picture(300);
    const RawBytes packed1 = RunOnBytes(CompressBlock1, pic);
    const RawBytes packed2 = RunOnBytes(CompressBlock2, pic);
    EmptiedDocLoad a;
    // Graphics 12 and 14 have no Compression line, yet their bytes are packed differently and both
    // must decode to pic. 12 comes after the Preview block and 14 right after a record with
    // Compression 2, so keep the order of the records.
    ASSERT_TRUE(a.Load(DiagramText("5.07", GraphicRecord(11, "Compression 0\r\n", pic) +
                                               "Preview\r\n{\r\n0102\r\n}\r\n" +
                                               GraphicRecord(12, "", packed1) +
                                               GraphicRecord(13, "Compression 2\r\n", packed2) +
                                               GraphicRecord(14, "", packed2))));
    EXPECT_TRUE(a.ui.calls.empty());
    EXPECT_EQ(StoredGraphic(a, 11), pic);
    EXPECT_EQ(StoredGraphic(a, 12), pic);
    EXPECT_EQ(StoredGraphic(a, 13), pic);
    EXPECT_EQ(StoredGraphic(a, 14), pic);
    EXPECT_EQ(a.doc->GetGraphicList()->FindById(12)->m_nType, 1);
    // Nothing shows this graphic, yet it is still in the store: this way of loading does not
    // remove unused pictures, unlike SerializeZarnDoc in the last test.
    EXPECT_EQ(a.doc->GetGraphicList()->FindById(12)->m_nUseCount, 0);
}

TEST(GraphicRecords, SixteenByteLinesReadOnlyInFilesBefore301)
{
    // 40 bytes make more than one row at 16 per line, so the first row is a full one for the old
    // format and too short for the newer one.
    const RawBytes pic = Picture(40);
    const std::string style =
        "FigureStyle \"P\"\r\n{\r\n" + RawBlock("GraphicData", pic, 16) + "}\r\n";
    EmptiedDocLoad old;
    ASSERT_TRUE(old.Load(DiagramText("3.0", style)));
    EXPECT_TRUE(old.ui.calls.empty());
    CFigStylesLibrary* t = old.doc->GetFigStyles();
    CFigStyle* s = t->GetFigStyle(t->FindByName("P"));
    ASSERT_NE(s, nullptr);
    // Taken undecoded, and counted in the graphics store.
    ASSERT_TRUE(s->m_attribs.HasPicture());
    EXPECT_EQ(BytesOfBlock(reinterpret_cast<HGLOBAL>((uintptr_t)s->m_attribs.m_hPicture)), pic);
    // The size line gives no type here, and 2 is the type expected in that case.
    EXPECT_EQ(s->m_attribs.m_nPictureType, 2);
    EXPECT_EQ(old.doc->GetGraphicList()->GetCount(), 1);

    EmptiedDocLoad newer;
    ASSERT_TRUE(newer.Load(DiagramText("3.01", style)));
    EXPECT_TRUE(newer.Warned("Line 7"));
    EXPECT_TRUE(newer.Warned("Premature End of Line"));
    EXPECT_TRUE(newer.Warned("Skipping the section containing the line."));
    t = newer.doc->GetFigStyles();
    s = t->GetFigStyle(t->FindByName("P"));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->m_attribs.HasPicture());
}

TEST(GraphicRecords, StylesTakeStoredPicturesByIdAndShareEqualOnes)
{
    const RawBytes pic = Picture(100);
    const RawBytes packed2 = RunOnBytes(CompressBlock2, pic);
    EmptiedDocLoad a;
    // A names the stored graphic, B carries the same packed bytes in a block of its own, and C
    // names an id that no record defines.
    ASSERT_TRUE(a.Load(DiagramText("5.07", GraphicRecord(5, "Compression 2\r\n", packed2) +
                                               "FigureStyle \"A\"\r\n{\r\nGraphic 5\r\n}\r\n"
                                               "FigureStyle \"B\"\r\n{\r\n" +
                                               RawBlock("GraphicData", packed2, 32, " 1") +
                                               "}\r\n"
                                               "FigureStyle \"C\"\r\n{\r\nGraphic 6\r\n}\r\n")));
    CFigStylesLibrary* t = a.doc->GetFigStyles();
    CFigStyle* sa = t->GetFigStyle(t->FindByName("A"));
    CFigStyle* sb = t->GetFigStyle(t->FindByName("B"));
    ASSERT_TRUE(sa && sb);
    EXPECT_EQ(sa->m_attribs.m_nPictureType, 1);
    CGraphic* g = a.doc->GetGraphicList()->FindById(5);
    ASSERT_NE(g, nullptr);
    // Styles keep the picture handle as a DWORD, so the graphic's handle is cast the same way
    // before comparing.
    EXPECT_EQ(sa->m_attribs.m_hPicture, (DWORD)(uintptr_t)g->m_hData);
    EXPECT_EQ(BytesOfBlock(g->m_hData), pic);
    // B's block equals A's picture: it was freed and B shows A's.
    EXPECT_EQ(sb->m_attribs.m_nPictureType, 1);
    EXPECT_EQ(sb->m_attribs.m_hPicture, sa->m_attribs.m_hPicture);
    // One use for A and one for B.
    EXPECT_EQ(g->m_nUseCount, 2);
    EXPECT_EQ(a.doc->GetGraphicList()->GetCount(), 1);
    // An unknown id is an ignored line.
    EXPECT_EQ(a.ui.calls.size(), 1u);
    EXPECT_TRUE(a.Warned("Ignoring this line."));
}

TEST(GraphicRecords, DroppedRecordsAndDamagedBlocksFreeTheirPictures)
{
    size_t before = GlobalBlockCount();
    {
        EmptiedDocLoad a;
        // Taken after the empty document exists, so the later comparison sees just the blocks that
        // the load left behind.
        size_t docBlocks = GlobalBlockCount();
        const RawBytes packed2 = RunOnBytes(CompressBlock2, Picture(64));
        RawBytes damaged = packed2;
        damaged.pop_back(); // no terminator
        // In X the picture comes before the undefined symbol, so it has already been read when the
        // style is dropped. Y announces 64 bytes but supplies 2. Neither may leave a block.
        ASSERT_TRUE(a.Load(DiagramText(
            "5.07", "FigureStyle \"X\"\r\n{\r\n" + RawBlock("GraphicData", packed2) +
                        "Symbol \"missing\"\r\n}\r\n" +
                        GraphicRecord(8, "Compression 2\r\n", damaged) +
                        "FigureStyle \"Y\"\r\n{\r\nGraphicData 64\r\n{\r\n0011\r\n}\r\n}\r\n")));
        EXPECT_TRUE(a.Warned("Undefined symbol name"));
        CFigStylesLibrary* t = a.doc->GetFigStyles();
        EXPECT_EQ(t->FindByName("X"), -1);
        ASSERT_NE(t->FindByName("Y"), -1);
        EXPECT_FALSE(t->GetFigStyle(t->FindByName("Y"))->m_attribs.HasPicture());
        // The damaged graphic is kept without data.
        CGraphic* g = a.doc->GetGraphicList()->FindById(8);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->m_hData, nullptr);
        EXPECT_EQ(GlobalBlockCount(), docBlocks);
    }
    // The document is gone by now, so its own blocks must be freed as well.
    EXPECT_EQ(GlobalBlockCount(), before);
}

// A picture block whose type is 0 is no picture, and a figure no document
// takes keeps none: neither may leave its block behind.
TEST(GraphicRecords, BlocksNothingOwnsAreFreed)
{
    const RawBytes pic = Picture(64);
    const RawBytes packed = RunOnBytes(CompressBlock2, pic);
    // Continues a "Figure 1" line and leaves the brace open; each case adds its picture block and
    // the closing brace.
    const std::string figure = "\r\n{\r\nBounds 0,0,100,100\r\n";
    struct Case
    {
        const char* version;
        std::string body;
    };
    // The last number on the size line is the picture type, 0 in these cases. The 3.0 case uses
    // unpacked bytes in rows of 16, the form read in files of that version.
    const Case cases[] = {
        {"5.07", "Figure 1" + figure + RawBlock("GraphicData", packed, 32, " 0") + "}\r\n"},
        {"3.0", "Figure 1" + figure + RawBlock("GraphicData", pic, 16, " 0") + "}\r\n"},
        {"5.07",
         "FigureStyle \"Z\"\r\n{\r\n" + RawBlock("GraphicData", packed, 32, " 0") + "}\r\n"},
    };
    const size_t before = GlobalBlockCount();
    for (const Case& c : cases)
    {
        {
            EmptiedDocLoad a;
            const size_t docBlocks = GlobalBlockCount();
            // The result is not checked, because what matters here is the number of blocks left.
            a.Load(DiagramText(c.version, c.body));
            EXPECT_EQ(GlobalBlockCount(), docBlocks) << c.body;
        }
        EXPECT_EQ(GlobalBlockCount(), before) << c.body;
    }
    {
        // A loader without a document reads the figure and drops it.
        CMemArchive ar(DiagramText(
            "5.07", "Figure 1" + figure + RawBlock("GraphicData", packed, 32, " 2") + "}\r\n"));
        // Type 2 makes this a real picture, so it is freed because no document takes the figure
        // and not because of its type.
        CDiagramLoadObj loader(nullptr);
        loader.Load(ar);
    }
    EXPECT_EQ(GlobalBlockCount(), before);
}

TEST(GraphicRecords, PrinterBlocksAreKeptUnlessTemplateOrCtrlAtOpen)
{
    const RawBytes devMode = Picture(70), devNames = Picture(20);
    const std::string body = RawBlock("DevMode", devMode) + RawBlock("DevNames", devNames);
    {
        EmptiedDocLoad a;
        ASSERT_TRUE(a.Load(DiagramText("5.07", body)));
        EXPECT_EQ(BytesOfBlock(a.doc->m_printer.m_hDevMode), devMode);
        EXPECT_EQ(BytesOfBlock(a.doc->m_printer.m_hDevNames), devNames);
    }
    {
        EmptiedDocLoad a;
        // TRUE opens the file as a template, which keeps neither printer block.
        ASSERT_TRUE(a.Load(DiagramText("5.07", body), TRUE));
        EXPECT_EQ(a.doc->m_printer.m_hDevMode, nullptr);
        EXPECT_EQ(a.doc->m_printer.m_hDevNames, nullptr);
    }
    {
        // Created before the load so that the flag is set while the file is read. Only DevMode is
        // dropped in this case; DevNames stays.
        CtrlHeld ctrl;
        EmptiedDocLoad a;
        ASSERT_TRUE(a.Load(DiagramText("5.07", body)));
        EXPECT_EQ(a.doc->m_printer.m_hDevMode, nullptr);
        EXPECT_EQ(BytesOfBlock(a.doc->m_printer.m_hDevNames), devNames);
    }
    {
        // More lines than the size announced: the block is dropped.
        EmptiedDocLoad a;
        ASSERT_TRUE(a.Load(DiagramText("5.07", "DevMode 2\r\n{\r\n0102\r\n03\r\n}\r\n")));
        EXPECT_EQ(a.doc->m_printer.m_hDevMode, nullptr);
        EXPECT_TRUE(a.Warned("Line 6"));
    }
}

TEST(GraphicRecords, AWholeLoadSharesThePicturesShownAndFreesTheOnesNothingShows)
{
    const RawBytes pic = Picture(100);
    const RawBytes packed = RunOnBytes(CompressBlock2, pic);
    const RawBytes unused = RunOnBytes(CompressBlock2, Picture(300));
    const std::string figure = "\r\n{\r\nStyle \"Pic\"\r\nSymbol \"Box\"\r\nBounds 0,0,100,100\r\n";
    // Picture 7 is named by nothing; figure 2 reads its own block equal to
    // picture 5.
    const std::string body =
        "FigureSymbol \"Box\"\r\n{\r\nOutline\r\n{\r\nRect 0,0,1000,1000\r\n}\r\n}\r\n" +
        GraphicRecord(5, "Compression 2\r\n", packed) +
        GraphicRecord(7, "Compression 2\r\n", unused) +
        "FigureStyle \"Pic\"\r\n{\r\nSymbol \"Box\"\r\nGraphic 5\r\n}\r\n" + "Figure 1" + figure +
        "Graphic 5\r\n}\r\n" + "Figure 2" + figure + RawBlock("GraphicData", packed, 32, " 1") +
        "}\r\n";
    const size_t before = GlobalBlockCount();
    {
        EmptiedDocLoad a;
        const size_t emptyDoc = GlobalBlockCount();
        CMemArchive ar(DiagramText("5.07", body));
        // Runs the whole document load instead of the helper's Load; here picture 7 is expected to
        // be gone afterwards.
        SerializeZarnDoc(*a.doc, ar);
        EXPECT_TRUE(a.ui.calls.empty());
        ASSERT_EQ(a.doc->m_pObjList->GetFigCount(), 2);
        CGraphicList* store = a.doc->GetGraphicList();
        ASSERT_EQ(store->GetCount(), 1);
        const CGraphic* g = store->GetAt(0);
        // The style and the two figures each count as one use.
        EXPECT_EQ(g->m_nUseCount, 3);
        EXPECT_EQ(BytesOfBlock(g->m_hData), pic);
        CFigStylesLibrary* t = a.doc->GetFigStyles();
        EXPECT_EQ(t->GetFigStyle(t->FindByName("Pic"))->m_attribs.m_hPicture,
                  (DWORD)(uintptr_t)g->m_hData);
        // GetNextObj moves pos on, so the loop header has no step. The cast holds because the body
        // defines no objects other than figures.
        for (POSITION pos = a.doc->m_pObjList->GetHeadPosition(); pos;)
        {
            auto* pFig = static_cast<CFigure*>(a.doc->m_pObjList->GetNextObj(pos));
            EXPECT_EQ(pFig->m_attribs.m_hPicture, (DWORD)(uintptr_t)g->m_hData) << pFig->GetId();
        }
        // One picture block is left: the shared one.
        EXPECT_EQ(GlobalBlockCount(), emptyDoc + 1);
    }
    EXPECT_EQ(GlobalBlockCount(), before);
}
