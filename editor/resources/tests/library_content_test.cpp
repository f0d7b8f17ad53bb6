// The symbol libraries of the Symbols folder read with the program's own
// category loaders: every file loads whole and silently, every named shape
// kind is there under each of its names with the outline layout its kind
// needs, text boxes sit in their compartments, shapes that are not
// rectangles can be hit and connected, each symbol draws inside its figure,
// and the UML ends are there under their own names.
#include "content_files.h"

#include "editor/files/loaders/symbol_library.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/symbols/shape_parts.h"
#include "editor/model/symbols/symbol_code.h"
#include "editor/model/styles/symbol_items.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/diagram/draw_objects.h"
#include "editor/render/imaging/image_effects.h"
#include "editor/render/tests/render_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>

namespace
{
// The content's Symbols folder installed as the program's while it lives;
// the two category lists are emptied before and after.
class ContentSymbols
{
public:
    // The member initialisers have run before this body, so the redirected folder is already in
    // force when the lists are emptied. Both lists are shared by the whole program, so categories
    // left by an earlier test would otherwise be counted as this folder's.
    ContentSymbols()
    {
        GetFigSymbolCategories().RemoveAll();
        GetEndSymbolCategories().RemoveAll();
    }
    // This body runs before the members are destroyed, so the loaded categories go while the
    // redirected folder still applies. Symbol pointers taken from the lists must not be used after
    // this.
    ~ContentSymbols()
    {
        GetFigSymbolCategories().RemoveAll();
        GetEndSymbolCategories().RemoveAll();
    }
    RecordingUI ui;

private:
    static CString Folder() { return (ContentFolder("Symbols") + "/").c_str(); }
    static CZarnServices WithFolder()
    {
        // Works on a copy of the services in force, so that only the symbols folder differs and
        // the rest carries on as set up.
        CZarnServices services = ZarnServices();
        services.pfnSymbolsFolder = &ContentSymbols::Folder;
        return services;
    }
    // Declared after ui on purpose to keep in mind: members are built in order of declaration, so
    // the recorder exists before the services are copied, and this scope is undone before the
    // recorder goes.
    CScopedZarnServices m_scope{WithFolder()};
};

int CountLibraryRecords(const std::string& text, const char* keyword)
{
    // The blank after the keyword keeps a longer word with the same beginning from counting. The
    // keyword enters the pattern unescaped, so it must hold no regex signs. A match ends at that
    // blank, which leaves the next line break free for the following record: two records on
    // adjoining lines give 2.
    std::regex re(std::string("(^|\n)") + keyword + " ");
    return (int)std::distance(std::sregex_iterator(text.begin(), text.end(), re),
                              std::sregex_iterator());
}

// Loads every category of the extension; the categories by name.
void LoadAll(CSymbolCategoryList& list, const char* extension)
{
    // The scan has to come first, since it is what puts into the list the categories that the loop
    // then loads.
    list.ScanFolder(TRUE, extension);
    for (int i = 0; i < list.GetCount(); ++i)
        list.GetAt(i)->Load(TRUE, extension);
}

// Looks up in two steps: FindSymbol gives the category's name and the index within it, then the
// name is turned into the category itself. The result points into the loaded category, so it lasts
// only as long as that category stays in the list; a name not found gives null.
const CFigureSymbol* FindFigSymbol(const char* name)
{
    CString category;
    int index = -1;
    if (!GetFigSymbolCategories().FindSymbol(name, category, index)) return nullptr;
    auto* cat = static_cast<CFigSymbolCategory*>(GetFigSymbolCategories().FindCategory(category));
    return cat && cat->GetAt(index) ? &cat->GetAt(index)->m_symbol : nullptr;
}

// The kinds whose first shape-part argument is the text boxes handed in.
bool TakesTextBoxes(int kind)
{
    // Must agree with what GetShapeParts expects for each kind. The ranges have gaps: 120 and 122
    // take the boxes, while 121 falls through to false and is given a scratch buffer instead.
    return kind == 105 || (kind >= 86 && kind <= 100) || kind == 119 || kind == 120 ||
           kind == 122 || kind == 123 || (kind >= 126 && kind <= 130) ||
           (kind >= 54 && kind <= 57) || (kind >= 75 && kind <= 79);
}
} // namespace

TEST(SymbolContent, EveryLibraryLoadsWholeWithoutAWarning)
{
    ContentSymbols folder;
    LoadAll(GetFigSymbolCategories(), "ZRF");
    LoadAll(GetEndSymbolCategories(), "ZRE");
    // The text after << is evaluated only when the check fails, and then calls holds at least one
    // entry, so calls[0] is valid there.
    EXPECT_TRUE(folder.ui.calls.empty()) << folder.ui.calls[0].text;
    const std::vector<std::string> figFiles = ContentFiles("Symbols", "zrf");
    const std::vector<std::string> endFiles = ContentFiles("Symbols", "zre");
    ASSERT_FALSE(figFiles.empty());
    // An ASSERT rather than an EXPECT, because endFiles[0] is read further down.
    ASSERT_EQ(endFiles.size(), 1u);
    // Equal counts here, together with the lookup of each file's title below, show that each file
    // became a category of its own.
    EXPECT_EQ(GetFigSymbolCategories().GetCount(), (int)figFiles.size());
    for (const std::string& path : figFiles)
    {
        // A category goes by its file's name without folder and extension.
        const std::string title = std::filesystem::path(path).stem().string();
        CSymbolCategory* cat = GetFigSymbolCategories().FindCategory(title.c_str());
        ASSERT_NE(cat, nullptr) << title;
        // Compares what was loaded with the records in the raw text, so a record dropped without a
        // warning still shows as a lower count.
        EXPECT_EQ(cat->GetCount(), CountLibraryRecords(ReadWholeFile(path), "FigureSymbol"))
            << title;
    }
    CSymbolCategory* ends = GetEndSymbolCategories().FindCategory("UML Ends");
    ASSERT_NE(ends, nullptr);
    EXPECT_EQ(ends->GetCount(), CountLibraryRecords(ReadWholeFile(endFiles[0]), "EndSymbol"));
}

TEST(SymbolContent, NoCategoryHoldsTwoNamesEqualWithoutRegardToCase)
{
    ContentSymbols folder;
    LoadAll(GetFigSymbolCategories(), "ZRF");
    LoadAll(GetEndSymbolCategories(), "ZRE");
    // The loader refuses a repeated name, so the files' own names are
    // compared: a refused record would also show as a warning above.
    for (const char* ext : {"zrf", "zre"})
        for (const std::string& path : ContentFiles("Symbols", ext))
        {
            const std::string text = ReadWholeFile(path);
            std::regex re("(^|\n)(FigureSymbol|EndSymbol) \"([^\"]*)\"");
            // A fresh set for each file: the same name may occur in two libraries, but not twice
            // in one. "Box" and "box" in one file clash, because names are lowered before they are
            // inserted.
            std::set<std::string> seen;
            for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
            {
                std::string name = (*it)[3];
                std::transform(name.begin(), name.end(), name.begin(), ::tolower);
                EXPECT_TRUE(seen.insert(name).second) << path << ": " << name;
            }
        }
}

TEST(SymbolContent, EveryNamedShapeKindIsThereWithItsOutlineLayout)
{
    ContentSymbols folder;
    LoadAll(GetFigSymbolCategories(), "ZRF");
    const ShapeNameEntry* table = GetShapeNameTable();
    // Several names may stand for one kind, so the kinds are gathered in a set and counted once
    // each at the end.
    std::set<int> kinds;
    for (int i = 0; i < kShapeNameCount; ++i)
    {
        const char* name = table[i].pszName;
        SCOPED_TRACE(name);
        const CFigureSymbol* sym = FindFigSymbol(name);
        ASSERT_NE(sym, nullptr);
        // The kind is worked out again from the symbol's own stored name, then compared with both
        // the table and the kind kept in the symbol.
        const int kind = ShapeKindFromName(sym->m_strName);
        EXPECT_EQ(kind, table[i].nKind);
        EXPECT_EQ(sym->m_nShapeKind, kind);
        kinds.insert(kind);

        BYTE* outline = nullptr;
        BYTE* boxes = nullptr;
        sym->MapToRect(CRect(0, 0, 100, 60), nullptr, &outline, nullptr, &boxes);
        ASSERT_NE(outline, nullptr);
        // Room for the parts GetShapeParts writes. Their contents are not looked at; only its
        // return value is checked.
        alignas(16) BYTE out3[4096], out4[4096], out5[4096], out6[4096];
        EXPECT_TRUE(GetShapeParts(kind, outline, TakesTextBoxes(kind) ? (void*)boxes : out3, out4,
                                  out5, out6));
    }
    // The number of distinct kinds in the name table; it has to change along with the table when a
    // kind is added or removed.
    EXPECT_EQ(kinds.size(), 152u);
}

TEST(SymbolContent, TextBoxesSitInTheirCompartmentsAndOtherShapesCanBeHitAndJoined)
{
    ContentSymbols folder;
    LoadAll(GetFigSymbolCategories(), "ZRF");
    const CRect rc(0, 0, 1000, 600);
    // Counts the boxes really compared. Boxes without a sector or rectangle are skipped, so
    // without the final check the test could pass having compared nothing.
    int compartments = 0;
    for (int c = 0; c < GetFigSymbolCategories().GetCount(); ++c)
    {
        auto* cat = static_cast<CFigSymbolCategory*>(GetFigSymbolCategories().GetAt(c));
        for (int i = 0; i < cat->GetCount(); ++i)
        {
            const CFigureSymbol& sym = cat->GetAt(i)->m_symbol;
            SCOPED_TRACE(sym.m_strName.str());
            for (int t = 0; t < sym.GetTextBoxCount(); ++t)
            {
                CFloatRect sector;
                RECT box;
                if (!sym.GetSectorRect(t, rc, sector) || !sym.GetTextBoxRect(t, rc, box)) continue;
                // "[class actor]" takes as its name's compartment what lies
                // right of the name box repeated once: no box can sit in it.
                if (sym.m_nShapeKind == 126) continue;
                ++compartments;
                // One unit of slack on each side, since whole-number boxes are compared with
                // fractional sectors: for a sector starting at 100, a box starting at 99 passes
                // and one at 98 fails.
                EXPECT_GE(box.left + 1, sector.m_fLeft) << t;
                EXPECT_GE(box.top + 1, sector.m_fTop) << t;
                EXPECT_LE(box.right - 1, sector.m_fRight) << t;
                EXPECT_LE(box.bottom - 1, sector.m_fBottom) << t;
            }
            BYTE* outline = nullptr;
            sym.MapToRect(rc, nullptr, &outline, nullptr, nullptr);
            // Only the first opcode of the outline is looked at. Symbols with no outline, or one
            // that opens with a rectangle, are not held to the two checks below.
            if (outline && *outline != SOP_RECT)
            {
                EXPECT_TRUE(sym.HasHotZone());
                EXPECT_GT(sym.m_conPts.GetCount(), 0);
            }
        }
    }
    EXPECT_GT(compartments, 100);
}

TEST(SymbolContent, TheUmlEndsAreThereUnderNamesOfTheirOwn)
{
    ContentSymbols folder;
    LoadAll(GetEndSymbolCategories(), "ZRE");
    auto* ends =
        static_cast<CEndSymbolCategory*>(GetEndSymbolCategories().FindCategory("UML Ends"));
    ASSERT_NE(ends, nullptr);
    for (const char* name :
         {"ball for socket", "socket for ball", "arrow umlstick", "arrow umlsolid", "arrow umlopen",
          "aggregation", "composition", "containment", "unnavigable", "anchor point"})
        EXPECT_GE(ends->FindByName(name), 0) << name;
    // None takes the name of a default end symbol.
    std::unique_ptr<CZarnDoc> doc{CZarnDoc::CreateObject()};
    ASSERT_TRUE(doc->DeleteContents());
    const CEndSymbolsLibrary* defaults = doc->GetEndSymbols();
    // Relies on the defaults standing first in the library of an emptied document. FindByName
    // answers with a negative index when the name is absent, which is what is wanted here.
    for (int i = 0; i < GetDefaultEndSymbolCount(); ++i)
        EXPECT_LT(ends->FindByName(defaults->GetSymbol(i)->m_strName), 0)
            << defaults->GetSymbol(i)->m_strName.str();
}

TEST(SymbolContent, EverySymbolDrawsInsideItsFigure)
{
    ContentSymbols folder;
    LoadAll(GetFigSymbolCategories(), "ZRF");
    BuildShadowAlphaTable();
    std::unique_ptr<CZarnDoc> doc{CZarnDoc::CreateObject()};
    ASSERT_TRUE(doc->DeleteContents());
    // Every symbol as a figure in a grid of 12 columns, 80 by 60 units each.
    constexpr int kCols = 12, kCellW = 100, kCellH = 80;
    std::vector<CFigure*> figures;
    for (int c = 0; c < GetFigSymbolCategories().GetCount(); ++c)
    {
        auto* cat = static_cast<CFigSymbolCategory*>(GetFigSymbolCategories().GetAt(c));
        for (int i = 0; i < cat->GetCount(); ++i)
        {
            CFigureSymbol* p = doc->GetFigSymbols()->NewSymbol();
            ASSERT_NE(p, nullptr);
            *p = cat->GetAt(i)->m_symbol;
            auto* fig = new CFigure(doc.get());
            // The symbol just added is the last one, so its index is the count less one; this must
            // be read before another symbol is added.
            fig->m_attribs.m_nSymbol = doc->GetFigSymbols()->GetCount() - 1;
            fig->m_attribs.m_fill.m_nFillType = FILL_FLAT;
            // Any fill other than white will do, because the check below counts pixels that differ
            // from white.
            fig->m_attribs.m_fill.m_crFillColorSolid = RGB(255, 250, 210);
            // Taken before the figure is pushed, so it is the figure's own number. Number 13 lands
            // in column 1, row 1, with bounds from (110, 90) to (190, 150), which leaves 10 units
            // free on each side of its cell.
            const int n = (int)figures.size();
            const int l = (n % kCols) * kCellW + 10, t = (n / kCols) * kCellH + 10;
            fig->m_rcBounds.SetRect(l, t, l + 80, t + 60);
            ASSERT_TRUE(doc->AddFigWithNewId(fig));
            figures.push_back(fig);
        }
    }
    // Rounds the rows up so that a part-filled last row still fits: 25 figures give (25 + 11) / 12
    // = 3 rows, 240 high.
    const int w = kCols * kCellW, h = ((int)figures.size() + kCols - 1) / kCols * kCellH;
    Canvas c(w, h);
    CDrawContext ctx;
    ctx.m_nTarget = DRAWTARGET_BITMAP;
    ctx.m_rcClip.SetRect(0, 0, w, h);
    ctx.m_nDevWidth = w;
    ctx.m_nDevHeight = h;
    // Equal extents make one unit one pixel, so the bounds can be used directly as pixel positions
    // below.
    ctx.m_sizeWindowExt = ctx.m_sizeViewportExt = CSize(1, 1);
    ctx.m_nHandleSize = 7;
    DrawObjects(*doc, nullptr, &c.dc, ctx);
    SaveSnapshot(c, "library_symbols");
    for (CFigure* fig : figures)
    {
        const CRect& r = fig->m_rcBounds;
        int inside = 0, outside = 0;
        // Looks 8 pixels beyond the bounds, less than the 10 unit margin, so the scan stays on the
        // canvas and never reaches a neighbour's cell.
        for (int y = r.top - 8; y < r.bottom + 8; ++y)
            for (int x = r.left - 8; x < r.right + 8; ++x)
            {
                // The right and bottom edges count as inside, so an outline drawn exactly on them
                // is not taken for spilling over.
                const bool in = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
                (in ? inside : outside) += c.At(x, y) != kWhite;
            }
        CFigureSymbol* sym = doc->GetFigSymbols()->GetSymbol(fig->m_attribs.m_nSymbol);
        EXPECT_GT(inside, 20) << sym->m_strName.str();
        EXPECT_EQ(outside, 0) << sym->m_strName.str();
    }
}
