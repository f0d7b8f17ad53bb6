/*
 * Checks the less usual ways a diagram text is read: importing its styles into an open document,
 * overlaying styles by reference, and taking out its preview picture. Helpers build small diagram
 * texts in memory and push them through SerializeZarnDoc, with a document flag choosing the kind
 * of read and a refusal arriving as CUserException. The services in force during a read are
 * global, so scripted dialogs and file access are installed by a scope object before the read and
 * must outlive that scope. The preview tests start from a diagram the writer itself produced, then
 * read it back, compare it byte for byte or damage its picture block.
 */
#include "editor/files/writer/diagram_save.h"
#include "editor/files/common/file_strings.h"
#include "editor/files/loaders/loader_variants.h"
#include "editor/files/common/raw_codec.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/group.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/common/zarn_settings.h"

#include "editor/files/tests/doc_load.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Binary mode keeps the CR LF pairs as they are, which the searches for "\r\n" in saved text
// depend on. A file that cannot be opened gives an empty string, so the failure shows up in the
// caller's own checks.
std::string ReadVariantFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool OpenVariant(EmptiedDocLoad& d, const std::string& text)
{
    try
    {
        // An archive built from text is read from, while the default-constructed one in
        // SaveVariant is written to; SerializeZarnDoc is the same call in both directions.
        CMemArchive ar(text);
        SerializeZarnDoc(*d.doc, ar);
        return true;
    }
    catch (const CUserException&)
    {
        return false;
    }
}

std::string SaveVariant(CZarnDoc& doc)
{
    // Ids are renumbered before the save, so both sides of the byte-identical comparison, which
    // each come from this function, have gone through the same numbering.
    doc.RenumberIDs(0);
    CMemArchive ar;
    SerializeZarnDoc(doc, ar);
    return ar.GetData();
}

// Reads a file with the import or style-reference flag set.
bool ReadWithFlag(CZarnDoc& doc, BOOL CZarnDoc::*flag, const std::string& text)
{
    // The flag is a pointer to member, so one helper serves both m_bCopyStyles and
    // m_bStyleRefLoad.
    doc.*flag = TRUE;
    bool ok = true;
    try
    {
        CMemArchive ar(text);
        SerializeZarnDoc(doc, ar);
    }
    catch (const CUserException&)
    {
        ok = false;
    }
    // Reached after a refused read too, because the exception is caught above. A flag left on
    // would still be in force the next time the document is serialized.
    doc.*flag = FALSE;
    return ok;
}

// The "Update?" dialog: answers from a list and records the questions.
class ScriptedDialogs : public IZarnDialogs
{
public:
    BOOL RunNewDiagramWizard(CZarnDoc&) override { return FALSE; }
    // Each question is kept as "line1 / line2" and uses up one answer from the front of the list.
    // When the list is empty the result is 0, which the tests expect to replace nothing.
    int AskOverwrite(const CString& line1, const CString& line2) override
    {
        questions.push_back(line1.str() + " / " + line2.str());
        if (answers.empty()) return 0;
        int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::vector<int> answers;
    std::vector<std::string> questions;

    // Copies the services in force at the time of the call and swaps in only the dialogs, so a
    // warning interface installed earlier stays active. The result points at this object, which
    // therefore has to outlive the scope that uses it.
    CZarnServices With()
    {
        CZarnServices s = ZarnServices();
        s.pDialogs = this;
        return s;
    }
};

// The body is placed directly before the closing brace, so each of its lines must bring its own CR
// LF. The style refers to the symbol "box", which must be in the document already or be defined by
// kBox earlier in the same text.
std::string Style(const char* name, const char* body)
{
    return std::string("FigureStyle \"") + name + "\"\r\n{\r\nSymbol \"box\"\r\n" + body + "}\r\n";
}

const char* const kBox = "FigureSymbol \"box\"\r\n{\r\nFill\r\n{\r\nRect 0,0,1000,1000\r\n}\r\n"
                         "Outline\r\n{\r\nRect 0,0,1000,1000\r\n}\r\n}\r\n";

// The style must exist: FindByName gives a negative index for an unknown name, and the index is
// passed on as it is.
COLORREF FillOf(CZarnDoc& doc, const char* name)
{
    CFigStylesLibrary* t = doc.GetFigStyles();
    return t->GetFigStyle(t->FindByName(name))->m_attribs.m_fill.m_crFillColorSolid;
}

// A diagram of three filled boxes joined by a connector, written by the
// program with menus, button bars, a category and a preview.
std::string SavedDiagram()
{
    EmptiedDocLoad d;
    EXPECT_TRUE(OpenVariant(d, ReadVariantFile(TT_TEST_DATA "/objects_507.zrd")));
    CFigStylesLibrary* figs = d.doc->GetFigStyles();
    // The category is set on the style itself, and the sync that follows carries it into the menu
    // lists; the byte-identical test looks for the resulting "Steps" submenu in the saved text.
    figs->GetFigStyle(figs->FindByName("Process"))->m_strCategory = "Steps";
    d.doc->SyncStyleLists(nullptr);
    // The backup is taken before the column count is set to 3, so it is made from the button bar
    // as it was until then.
    d.doc->BackupStyleBarLayout();
    d.doc->m_figButtons.m_nColumns = 3;
    d.doc->SyncStyleFlagsFromLists();
    return SaveVariant(*d.doc);
}
} // namespace

TEST(LoaderVariants, CopyStylesAsksPerStyleUntilAllOrNone)
{
    struct Case
    {
        // The answers are 6 for Yes, 7 for No, 8 for All and 2118 for None. In the first case 7
        // keeps A at 1,1,1, then 8 replaces B and settles C as well, which makes two questions for
        // three clashing names.
        std::vector<int> answers;
        size_t questions;
        COLORREF a, b, c;
    };
    const COLORREF kOld = RGB(1, 1, 1), kNew = RGB(9, 9, 9);
    const Case cases[] = {
        {{7, 8}, 2, kOld, kNew, kNew},    // No, then All: C is not asked
        {{6, 2118}, 2, kNew, kOld, kOld}, // Yes, then None
        {{}, 3, kOld, kOld, kOld},        // no dialog: nothing replaced
    };
    // The source names the document's symbol without defining it again.
    const std::string source =
        Style("A", "FillColor 9,9,9\r\n") + Style("B", "FillColor 9,9,9\r\n") +
        Style("C", "FillColor 9,9,9\r\n") + Style("D", "FillColor 9,9,9\r\n") +
        "Figure 1\r\n{\r\nStyle \"A\"\r\nBounds 0,0,10,10\r\n}\r\nGroup 1\r\n{\r\n1,\r\n}\r\n";
    for (const Case& c : cases)
    {
        // Each case gets a new document, because an import changes the very fills that the next
        // case has to start from.
        EmptiedDocLoad d;
        ASSERT_TRUE(OpenVariant(d, DiagramText("5.07", std::string(kBox) +
                                                           Style("A", "FillColor 1,1,1\r\n") +
                                                           Style("B", "FillColor 1,1,1\r\n") +
                                                           Style("C", "FillColor 1,1,1\r\n"))));
        ScriptedDialogs dialogs;
        dialogs.answers = c.answers;
        // Declared after the dialogs, so it is destroyed first and the services never point at a
        // dialogs object that is gone.
        CScopedZarnServices scope(dialogs.With());
        ASSERT_TRUE(ReadWithFlag(*d.doc, &CZarnDoc::m_bCopyStyles, DiagramText("5.07", source)));
        EXPECT_EQ(c.questions, dialogs.questions.size());
        EXPECT_EQ("Overwrite figure style / 'A' ?", dialogs.questions[0]);
        EXPECT_EQ(c.a, FillOf(*d.doc, "A"));
        EXPECT_EQ(c.b, FillOf(*d.doc, "B"));
        EXPECT_EQ(c.c, FillOf(*d.doc, "C"));
        // D has no namesake in the document, so it is added without a question in every case, even
        // after None.
        EXPECT_EQ(kNew, FillOf(*d.doc, "D"));
        // Objects and groups of the source stay out of the document.
        EXPECT_EQ(0, d.doc->m_pObjList->GetCount());
        EXPECT_EQ(0, d.doc->m_pGroupList->GetCount());
        EXPECT_TRUE(d.doc->m_figMenu.ContainsStyle("D"));
    }
}

TEST(LoaderVariants, AStyleReferenceChangesOnlyTheKeysItNames)
{
    EmptiedDocLoad d;
    ASSERT_TRUE(OpenVariant(
        d, DiagramText("5.07",
                       std::string(kBox) + Style("Box", "FillColor 1,2,3\r\nBorderColor 4,5,6\r\n"
                                                        "Width 700\r\n"))));
    CFigStylesLibrary* figs = d.doc->GetFigStyles();
    const int count = figs->GetCount();
    // The reference to "Box" gives a fill and nothing else, not even a symbol. Border 4,5,6 and
    // width 700 must therefore survive from the first load instead of falling back to defaults.
    ASSERT_TRUE(ReadWithFlag(
        *d.doc, &CZarnDoc::m_bStyleRefLoad,
        DiagramText("5.07", "FigureStyle \"Box\"\r\n{\r\nFillColor 7,8,9\r\n}\r\n"
                            "FigureStyle \"Missing\"\r\n{\r\nFillColor 7,8,9\r\n}\r\n")));
    const CFigStyle* box = figs->GetFigStyle(figs->FindByName("Box"));
    EXPECT_EQ(RGB(7, 8, 9), box->m_attribs.m_fill.m_crFillColorSolid);
    EXPECT_EQ(RGB(4, 5, 6), box->m_attribs.m_crBorderColor);
    EXPECT_EQ(700, box->m_nWidth);
    // "Missing" is in the reference but not in the document; it is neither added as a new style
    // nor warned about.
    EXPECT_EQ(count, figs->GetCount());
    EXPECT_TRUE(d.ui.calls.empty());
}

TEST(LoaderVariants, NotADiagramFailsTheImportAndTheStyleReference)
{
    for (BOOL CZarnDoc::*flag : {&CZarnDoc::m_bCopyStyles, &CZarnDoc::m_bStyleRefLoad})
    {
        EmptiedDocLoad d;
        // The version line is a valid one, so the refusal can come only from the first line.
        EXPECT_FALSE(ReadWithFlag(*d.doc, flag, "Hello\r\nVersion 5.07\r\n"));
        EXPECT_TRUE(d.Warned(FileString(IDS_ERR_NOT_DIAGRAM)));
    }
}

namespace
{
// Reads a file into the document as the document layer's open does, with
// the document's serialize flags, and notes the lock mode of each open and
// whether the copy-styles flag was set for it.
class ReadingFiles : public IZarnDocFiles
{
public:
    BOOL DeleteAutoSaveTempFile(CZarnDoc&) override { return FALSE; }
    void ReleaseLockFile(CZarnDoc&) override {}
    BOOL OpenWithLockMode(CZarnDoc& doc, const char* pszPath, BOOL bLockMode) override
    {
        // Both notes are made before the file is opened, so an open that fails is recorded as
        // well.
        lockModes.push_back(bLockMode);
        importFlags.push_back(doc.m_bCopyStyles);
        CFileArchive ar(pszPath, CArchive::load);
        if (!ar.IsOpen()) return FALSE;
        try
        {
            SerializeZarnDoc(doc, ar);
        }
        catch (const CUserException&)
        {
            return FALSE;
        }
        return TRUE;
    }
    std::vector<BOOL> lockModes, importFlags;
};

// Importing changes the program-wide OpenDir setting. The old value is taken on construction and
// put back by the destructor, which also runs when a failed ASSERT leaves the test early.
class OpenDirKept
{
public:
    ~OpenDirKept() { ZarnSettings().OpenDir = m_old; }

private:
    CString m_old = ZarnSettings().OpenDir;
};
} // namespace

TEST(CopyStyles, TheChosenFilesStylesJoinTheDocumentItsMenusAndButtons)
{
    EmptiedDocLoad d;
    ASSERT_TRUE(
        OpenVariant(d, DiagramText("5.07", std::string(kBox) + Style("Mine", "HasButton TRUE\r\n") +
                                               Style("Shared", "FillColor 1,1,1\r\n"))));
    const std::string dir = testing::TempDir() + "copy_styles";
    // With -p the command also succeeds when the directory is left from an earlier run; the test
    // removes the file at its end but not the directory.
    ASSERT_EQ(0, std::system(("mkdir -p '" + dir + "'").c_str()));
    const std::string path = dir + "/source.zrd";
    {
        // The enclosing block closes the stream, so the text is completely on disk before the
        // import opens the file.
        std::ofstream out(path, std::ios::binary);
        // The source names the document's symbol without defining it again.
        out << DiagramText("5.07",
                           Style("Theirs", "HasButton TRUE\r\nCategory \"Imported\"\r\n") +
                               Style("Shared", "FillColor 9,9,9\r\n") +
                               "Figure 1\r\n{\r\nStyle \"Theirs\"\r\nBounds 0,0,10,10\r\n}\r\n");
    }
    ReadingFiles files;
    ScriptedDialogs dialogs;
    dialogs.answers = {6}; // Yes: "Shared" is replaced
    CZarnServices services = dialogs.With();
    services.pFiles = &files;
    CScopedZarnServices scope(services);
    OpenDirKept openDir;

    BOOL changed = TRUE;
    ASSERT_TRUE(CopyStylesFrom(*d.doc, path.c_str(), &changed));
    // The import opens the file once, without lock mode and with the copy-styles flag on; the flag
    // must be off again once CopyStylesFrom returns.
    EXPECT_EQ(std::vector<BOOL>{FALSE}, files.lockModes);
    EXPECT_EQ(std::vector<BOOL>{TRUE}, files.importFlags);
    EXPECT_FALSE(d.doc->m_bCopyStyles);
    EXPECT_EQ(dir + "/", ZarnSettings().OpenDir.str());
    // "Shared" is the one name on both sides, so "Theirs" joins without a question and the single
    // scripted Yes is enough.
    EXPECT_EQ(1u, dialogs.questions.size());
    EXPECT_EQ(RGB(9, 9, 9), FillOf(*d.doc, "Shared"));
    EXPECT_TRUE(d.doc->m_figButtons.ContainsName("Mine"));
    EXPECT_TRUE(d.doc->m_figButtons.ContainsName("Theirs"));
    EXPECT_TRUE(d.doc->m_figMenu.ContainsStyle("Theirs"));
    EXPECT_GE(d.doc->m_figMenu.FindCategory("Imported"), 0);
    EXPECT_EQ(0, d.doc->m_pObjList->GetCount());

    // A file that cannot be read changes nothing and reports no change.
    const int styles = d.doc->GetFigStyles()->GetCount();
    // The open fails before anything is read. The flag has to be cleared on this path too, and the
    // reported change has to be set to FALSE by the call.
    EXPECT_FALSE(CopyStylesFrom(*d.doc, (dir + "/missing.zrd").c_str(), &changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(d.doc->m_bCopyStyles);
    EXPECT_EQ(styles, d.doc->GetFigStyles()->GetCount());
    std::remove(path.c_str());
}

TEST(PreviewBlock, ASavedDiagramsPreviewReadsBackAsTheDiagramsPicture)
{
    const std::string saved = SavedDiagram();
    ASSERT_NE(std::string::npos, saved.find("\r\nPreview "));

    CMemArchive ar(saved);
    CPreviewLoadObj loader;
    ASSERT_TRUE(loader.Load(ar));
    // The detached picture belongs to the caller, which is why the test unlocks and frees it
    // itself.
    HGLOBAL h = loader.DetachPicture();
    ASSERT_TRUE(h);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    BITMAPINFOHEADER bh;
    std::memcpy(&bh, p, 40);
    EXPECT_EQ(124, bh.biWidth);
    EXPECT_EQ(112, bh.biHeight);
    EXPECT_EQ(24, bh.biBitCount);
    // Ink in the picture (the boxes' fill and outlines), on white.
    const int row = (124 * 3 + 3) & ~3;
    int ink = 0, white = 0;
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 124, 112);
    unsigned char* data = cairo_image_surface_get_data(png);
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 124; ++x)
        {
            // Rows are stored bottom-up and padded to four bytes; 124 * 3 = 372 is a multiple of
            // four already. The top row y = 0 is thus the last one stored, at 40 + 111 * 372 =
            // 41332, right behind the 40-byte header and the other rows.
            const BYTE* px = p + 40 + (size_t)(111 - y) * row + x * 3;
            const bool isWhite = px[0] == 255 && px[1] == 255 && px[2] == 255;
            (isWhite ? white : ink)++;
            // The picture holds blue, green, red bytes, while cairo's RGB24 wants a 32-bit word
            // with red in bits 16 to 23. Cairo's stride is in bytes, so it is added before the
            // cast.
            reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(png))[x] =
                (uint32_t)px[2] << 16 | (uint32_t)px[1] << 8 | px[0];
        }
    // Cairo has to be told that the pixels were written behind its back before the surface is used
    // again.
    cairo_surface_mark_dirty(png);
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        cairo_surface_write_to_png(png, (std::string(dir) + "/diagram_preview.png").c_str());
    cairo_surface_destroy(png);
    GlobalUnlock(h);
    GlobalFree(h);
    // The two counts add up to 124 * 112 = 13888 pixels, and whatever is not pure white counts as
    // ink. The bounds are loose on purpose of shape: they rule out an empty or a fully covered
    // picture without fixing exact drawing.
    EXPECT_GT(ink, 200);
    EXPECT_GT(white, 2000);
}

TEST(PreviewBlock, AProgramWrittenDiagramLoadsAndSavesByteIdentical)
{
    const std::string saved = SavedDiagram();
    // Makes sure that the comparison below really covers these blocks; text that lacked them could
    // round-trip just as well.
    for (const char* part :
         {"\r\nPreview ", "\r\nFigureMenu\r\n", "Submenu \"Steps\"", "\r\nFigureButtons\r\n",
          "\r\nFigureButtonsRestore\r\n", "\r\nLabelMenu\r\n", "\r\nConnectorButtons\r\n"})
        EXPECT_NE(std::string::npos, saved.find(part)) << part;
    EmptiedDocLoad d;
    ASSERT_TRUE(OpenVariant(d, saved));
    EXPECT_TRUE(d.ui.calls.empty()) << d.ui.calls[0].text;
    EXPECT_EQ(saved, SaveVariant(*d.doc));
}

TEST(PreviewBlock, APreviewOnlyFileIsNoDiagram)
{
    EmptiedDocLoad source;
    ASSERT_TRUE(OpenVariant(source, ReadVariantFile(TT_TEST_DATA "/objects_507.zrd")));
    const std::string path = testing::TempDir() + "preview_only.prv";
    ASSERT_TRUE(SavePreviewFile(*source.doc, path.c_str()));
    EXPECT_FALSE(source.doc->m_bPreviewOnlySave);
    const std::string text = ReadVariantFile(path);
    // The file starts directly with the preview block and has no header line, which is why opening
    // it as a diagram is refused.
    EXPECT_EQ(0u, text.find("\r\nPreview "));
    EXPECT_EQ(std::string::npos, text.find("ZARN"));

    EmptiedDocLoad d;
    EXPECT_FALSE(OpenVariant(d, text));
    EXPECT_TRUE(d.Warned(FileString(IDS_ERR_NOT_DIAGRAM)));
    std::remove(path.c_str());
}

TEST(PreviewBlock, ADamagedPreviewGivesNoPictureAndTheDiagramStillLoads)
{
    // A 6-byte picture block that is no picture, announced as longer,
    // shorter, or decoding into a block too small for its header.
    HGLOBAL raw = GlobalAlloc(GHND, 6);
    std::memcpy(GlobalLock(raw), "abcdef", 6);
    GlobalUnlock(raw);
    // The packed block is a separate allocation, so the raw one is freed at once and the packed
    // one after its bytes are turned into hex digits.
    HGLOBAL packed = CompressBlock1(raw);
    GlobalFree(raw);
    ASSERT_TRUE(packed);
    std::string hex;
    const BYTE* b = static_cast<const BYTE*>(GlobalLock(packed));
    const size_t n = GlobalSize(packed);
    for (size_t i = 0; i < n; ++i)
    {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", b[i]);
        hex += two;
    }
    GlobalUnlock(packed);
    GlobalFree(packed);
    // The first count is 40 bytes more than the digits give, and the second block holds twice the
    // bytes it announces. The third count is right, so that block can fail only on its content: it
    // unpacks to 6 bytes, less than the 40 of a bitmap header.
    const std::string blocks[] = {
        "Preview " + std::to_string(n + 40) + "\r\n{\r\n" + hex + "\r\n}\r\n",
        "Preview " + std::to_string(n) + "\r\n{\r\n" + hex + "\r\n" + hex + "\r\n}\r\n",
        "Preview " + std::to_string(n) + "\r\n{\r\n" + hex + "\r\n}\r\n",
        "Preview 4\r\n{\r\nFFFFFFFF\r\n}\r\n",
    };
    for (const std::string& block : blocks)
    {
        const std::string text = DiagramText("5.07", block + kBox + Style("S", ""));
        CMemArchive ar(text);
        CPreviewLoadObj loader;
        // The result is not checked, because what matters is that no picture comes out, whichever
        // way the loader reports it.
        loader.Load(ar);
        HGLOBAL h = loader.DetachPicture();
        EXPECT_FALSE(h) << block;
        if (h) GlobalFree(h);

        EmptiedDocLoad d;
        ASSERT_TRUE(d.Load(text)) << block;
        // "S" stands after the damaged block, so finding it shows that the reader got past the
        // block and went on with the records behind it.
        EXPECT_GE(d.doc->GetFigStyles()->FindByName("S"), 0) << block;
    }
}
