// The symbol grid and the two symbol galleries in real windows (run under
// xvfb-run): the grid's scroll range, visible cells, hit test and inverted
// selection mark; the galleries' categories, the symbol to start on, the
// category remembered between openings, a double click as OK, Reload, and a
// library that cannot be read; the end-symbol picker's gallery entry. With TT_RENDER_PNG_DIR set,
// both galleries on the program's own libraries are written there as screenshots.
#include "editor/dialogs/pickers/end_symbol_picker.h"
#include "editor/dialogs/controls/list_controls.h"
#include "editor/dialogs/pickers/symbol_gallery_dlg.h"
#include "editor/dialogs/controls/symbol_grid_wnd.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/files/loaders/symbol_library.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/symbol_items.h"
#include "editor/model/common/zarn_services.h"
#include "platform/ui/resources/sys_colors.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/utils.h>

namespace fs = std::filesystem;

namespace
{
// The grid's notifications as its parent hears them: (id, code).
class CGridFrame
{
public:
    CGridFrame()
    {
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Grid", wxPoint(20, 20), wxSize(420, 420));
        m_pFrame->Bind(EVT_CONTROL_NOTIFY,
                       [this](wxCommandEvent& e) {
                           m_notes.push_back({e.GetId(), e.GetInt()});
                       });
        m_pFrame->Show();
        m_pGrid = new CSymbolGridWnd;
        m_pGrid->Create(CRect(0, 0, 322, 322), m_pFrame, 77);
        wxTheApp->Yield(true);
    }
    ~CGridFrame() { m_pFrame->Destroy(); }
    wxFrame* m_pFrame;
    CSymbolGridWnd* m_pGrid;
    std::vector<std::pair<int, int>> m_notes;
};

std::vector<int> VisibleItems(const CSymbolGridWnd& grid)
{
    std::vector<int> items;
    for (int i = 0; i < grid.GetCount(); ++i)
    {
        CRect rc;
        if (grid.GetCellRect(i, rc)) items.push_back(i);
    }
    return items;
}

std::vector<unsigned char> Pixels(cairo_surface_t* pImage)
{
    const unsigned char* p = cairo_image_surface_get_data(pImage);
    return std::vector<unsigned char>(p, p + cairo_image_surface_get_stride(pImage) *
                                                 cairo_image_surface_get_height(pImage));
}

TEST(SymbolGrid, SeventeenItemsInFourByFourScrollOneRowAndEveryCellIsWhereItsRowSays)
{
    CGridFrame frame;
    CSymbolGridWnd& grid = *frame.m_pGrid;
    grid.SetLayout(4, 4, 17);
    EXPECT_EQ(grid.GetScrollMin(), 0);
    EXPECT_EQ(grid.GetScrollMax(), 1);
    EXPECT_EQ(VisibleItems(grid).size(), 16u);

    grid.OnVScroll(SGSB_LINEDOWN, 0);
    std::vector<int> expected;
    for (int i = 4; i <= 16; ++i)
        expected.push_back(i);
    EXPECT_EQ(VisibleItems(grid), expected);
    // Item 16 is the first of row 3; the last row and column reach the
    // client's sides.
    const wxSize client = grid.GetClientSize();
    CRect rc;
    ASSERT_TRUE(grid.GetCellRect(16, rc));
    EXPECT_EQ(rc, CRect(0, 3 * (client.y / 4), client.x / 4, client.y));
    ASSERT_TRUE(grid.GetCellRect(7, rc));
    EXPECT_EQ(rc.right, client.x);
    EXPECT_EQ(grid.HitTest(CPoint(client.x - 1, client.y - 1)), -1);
    EXPECT_EQ(grid.HitTest(CPoint(1, client.y - 1)), 16);

    // Steps past the ends stay in the range; Top and Bottom go to them.
    grid.OnVScroll(SGSB_PAGEDOWN, 0);
    EXPECT_EQ(grid.GetTop(), 4);
    grid.OnVScroll(SGSB_TOP, 0);
    EXPECT_EQ(grid.GetTop(), 0);
    grid.OnVScroll(SGSB_LINEUP, 0);
    EXPECT_EQ(grid.GetTop(), 0);
    grid.OnVScroll(SGSB_BOTTOM, 0);
    EXPECT_EQ(grid.GetTop(), 4);
    grid.OnVScroll(SGSB_THUMBTRACK, 9);
    EXPECT_EQ(grid.GetTop(), 4);

    // Ranges of other counts: none, one page, one more row than a page.
    const struct
    {
        int nCols, nRows, nCount, nMax;
    } cases[] = {{4, 4, 0, 0}, {4, 4, 16, 0}, {4, 3, 13, 1}, {4, 3, 25, 4}, {1, 1, 3, 2}};
    for (const auto& c : cases)
    {
        grid.SetLayout(c.nCols, c.nRows, c.nCount);
        EXPECT_EQ(grid.GetScrollMax(), c.nMax) << c.nCount;
    }

    // Laid out with a selection, the selection's row is the top one as far
    // as the range allows.
    grid.SetSel(9);
    grid.SetLayout(4, 3, 17);
    EXPECT_EQ(grid.GetTop(), 8);
    grid.SetSel(16);
    grid.SetLayout(4, 3, 17);
    EXPECT_EQ(grid.GetTop(), 8);
}

TEST(SymbolGrid, AClickSelectsOnlyAnExistingCellAndTheMarkIsInvertedAway)
{
    CGridFrame frame;
    CSymbolGridWnd& grid = *frame.m_pGrid;
    grid.SetLayout(4, 4, 3);
    const std::vector<unsigned char> before = Pixels(grid.GetImage());

    CRect rc2, rc3;
    ASSERT_TRUE(grid.GetCellRect(2, rc2));
    EXPECT_FALSE(grid.GetCellRect(3, rc3));
    // Where cell 3 would be: nothing is selected, nothing is said.
    grid.MouseDown(CPoint(rc2.right + 5, rc2.top + 5));
    EXPECT_EQ(grid.GetSel(), -1);
    EXPECT_TRUE(frame.m_notes.empty());

    grid.MouseDown(rc2.CenterPoint());
    EXPECT_EQ(grid.GetSel(), 2);
    ASSERT_EQ(frame.m_notes.size(), 1u);
    EXPECT_EQ(frame.m_notes[0], std::make_pair(77, (int)SGN_SELCHANGE));
    cairo_surface_t* pImage = grid.GetImage();
    const unsigned char* p = cairo_image_surface_get_data(pImage);
    const int stride = cairo_image_surface_get_stride(pImage);
    auto pixel = [&](int x, int y)
    { return *reinterpret_cast<const uint32_t*>(p + y * stride + 4 * x) & 0xFFFFFF; };
    const COLORREF cr = GetSysColor(COLOR_WINDOW);
    const uint32_t window = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
    // The two-pixel frame is the window colour inverted; inside it is not.
    EXPECT_EQ(pixel(rc2.left, rc2.top + 10), window ^ 0xFFFFFF);
    EXPECT_EQ(pixel(rc2.left + 1, rc2.top + 10), window ^ 0xFFFFFF);
    EXPECT_EQ(pixel(rc2.left + 2, rc2.top + 10), window);
    EXPECT_EQ(pixel(rc2.right - 1, rc2.bottom - 1), window ^ 0xFFFFFF);

    // The same cell again says nothing; no selection puts the picture back.
    grid.MouseDown(rc2.CenterPoint());
    EXPECT_EQ(frame.m_notes.size(), 1u);
    grid.SetSel(-1);
    EXPECT_EQ(Pixels(grid.GetImage()), before);

    // A double click on a cell asks to close; off the cells it does not.
    frame.m_notes.clear();
    grid.MouseDoubleClick(CPoint(rc2.right + 5, rc2.top + 5));
    EXPECT_TRUE(frame.m_notes.empty());
    grid.MouseDoubleClick(rc2.CenterPoint());
    ASSERT_EQ(frame.m_notes.size(), 1u);
    EXPECT_EQ(frame.m_notes[0].second, (int)SGN_DBLCLK);
}

// A Symbols folder of its own, installed for the test's lifetime; the
// program's category lists start empty and are emptied again.
class CSymbolsFolder
{
public:
    explicit CSymbolsFolder(const char* pszShipped = nullptr)
    {
        if (pszShipped)
            s_path = pszShipped;
        else
        {
            s_path = (fs::temp_directory_path() /
                      ("tt_gallery_" + std::to_string(getpid()) + "_" + std::to_string(s_count++)))
                         .string() +
                     "/";
            fs::create_directories(s_path);
            m_bOwn = true;
        }
        GetFigSymbolCategories().RemoveAll();
        GetEndSymbolCategories().RemoveAll();
    }
    ~CSymbolsFolder()
    {
        GetFigSymbolCategories().RemoveAll();
        GetEndSymbolCategories().RemoveAll();
        std::error_code ec;
        if (m_bOwn) fs::remove_all(s_path, ec);
    }
    // A figure-symbol library with the symbols, each a square.
    void WriteFig(const char* pszFile, const std::vector<std::string>& names) const
    {
        std::string text = "ZARN Symbols\r\nVersion 5.07\r\nComment \"test\"\r\n";
        for (const std::string& name : names)
            text += "FigureSymbol \"" + name +
                    "\"\r\n{\r\nFill\r\n{\r\nRect 0,0,1000,1000\r\n}\r\nOutline\r\n{\r\nRect "
                    "0,0,1000,1000\r\n}\r\n}\r\n";
        Write(pszFile, text);
    }
    void Write(const char* pszFile, const std::string& text) const
    {
        std::ofstream(s_path + pszFile, std::ios::binary) << text;
    }

private:
    static CString Folder() { return s_path.c_str(); }
    static CZarnServices WithFolder()
    {
        CZarnServices services = ZarnServices();
        services.pfnSymbolsFolder = &CSymbolsFolder::Folder;
        return services;
    }
    CScopedZarnServices m_scope{WithFolder()};
    bool m_bOwn = false;
    static inline std::string s_path;
    static inline int s_count = 0;
};

std::vector<std::string> Numbered(const char* pszPrefix, int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
        names.push_back(pszPrefix + std::string(i < 10 ? "0" : "") + std::to_string(i));
    return names;
}

// Lets a shown dialog come up on the display before its picture is taken.
void ShowAndSettle(wxDialog& dlg)
{
    dlg.Show();
    for (int i = 0; i < 20; ++i)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
}

int ListIndex(CSymbolGalleryDlg& dlg, const char* pszName)
{
    return dlg.GetCategoryList()->FindString(pszName, true);
}

void SelectCategory(CSymbolGalleryDlg& dlg, const char* pszName)
{
    dlg.GetCategoryList()->SetSelection(ListIndex(dlg, pszName));
    dlg.OnSelectCategory();
}

TEST(SymbolGallery, AnInitialSymbolOpensItsCategoryInViewAndTheLastCategoryComesBack)
{
    CDialogTestServices services;
    CSymbolsFolder folder;
    folder.WriteFig("Alpha.ZRF", Numbered("a", 2));
    folder.WriteFig("Beta.ZRF", Numbered("b", 17));
    // The symbol is found in the categories read so far.
    GetFigSymbolCategories().ScanFolder(FALSE, "ZRF");
    GetFigSymbolCategories().FindCategory("Beta")->Load(FALSE, "ZRF");

    {
        CFigSymbolGalleryDlg dlg;
        dlg.m_strInitial = "b14";
        dlg.InitDialog();
        EXPECT_EQ(dlg.GetCategoryList()->GetCount(), 2u);
        EXPECT_EQ(dlg.GetCategoryList()->GetSelection(), ListIndex(dlg, "Beta"));
        CFigSymbolGridWnd* pGrid = dlg.GetGrid();
        ASSERT_NE(pGrid, nullptr);
        EXPECT_EQ(pGrid->GetSel(), 14);
        CRect rc;
        EXPECT_TRUE(pGrid->GetCellRect(14, rc));
        EXPECT_EQ(pGrid->GetTop(), 8);
        ASSERT_NE(dlg.m_pResult, nullptr);
        EXPECT_EQ(dlg.m_pResult->m_symbol.m_strName, "b14");
        EXPECT_EQ(GetCtrlText(&dlg, IDC_FIG_GALLERY_NAME), "b14");

        // Another category: its first symbol, and it is remembered.
        SelectCategory(dlg, "Alpha");
        EXPECT_EQ(pGrid->GetSel(), 0);
        EXPECT_EQ(pGrid->GetCount(), 2);
        EXPECT_EQ(dlg.m_pResult->m_symbol.m_strName, "a00");
    }
    {
        CFigSymbolGalleryDlg dlg;
        dlg.InitDialog();
        EXPECT_EQ(dlg.GetCategoryList()->GetSelection(), ListIndex(dlg, "Alpha"));
        EXPECT_EQ(dlg.m_pResult->m_symbol.m_strName, "a00");
    }
    {
        // An unknown symbol also opens the remembered category.
        CFigSymbolGalleryDlg dlg;
        dlg.m_strInitial = "nowhere";
        dlg.InitDialog();
        EXPECT_EQ(dlg.GetCategoryList()->GetSelection(), ListIndex(dlg, "Alpha"));
    }
}

TEST(SymbolGallery, ADoubleClickEndsWithOkAndTheSymbolClickedOn)
{
    CDialogTestServices services;
    CSymbolsFolder folder;
    folder.WriteFig("Alpha.ZRF", Numbered("a", 6));
    CFigSymbolGalleryDlg dlg;
    dlg.CallAfter(
        [&dlg]
        {
            CFigSymbolGridWnd* pGrid = dlg.GetGrid();
            CRect rc;
            if (!pGrid || !pGrid->GetCellRect(5, rc)) return dlg.EndModal(wxID_ABORT);
            pGrid->MouseDown(rc.CenterPoint());
            pGrid->MouseDoubleClick(rc.CenterPoint());
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_NE(dlg.m_pResult, nullptr);
    EXPECT_EQ(dlg.m_pResult->m_symbol.m_strName, "a05");
}

TEST(SymbolGallery, ReloadReadsTheFileAgainAndKeepsTheSymbolByName)
{
    CDialogTestServices services;
    CSymbolsFolder folder;
    folder.WriteFig("Alpha.ZRF", {"b", "d"});
    CFigSymbolGalleryDlg dlg;
    dlg.InitDialog();
    CFigSymbolGridWnd* pGrid = dlg.GetGrid();
    pGrid->SetSel(1);
    EXPECT_EQ(dlg.m_pResult->m_symbol.m_strName, "d");

    // A symbol sorted before it: the same symbol is selected at its new
    // index. When it is gone, the first one is.
    folder.WriteFig("Alpha.ZRF", {"a", "b", "d"});
    wxCommandEvent reload(wxEVT_MENU, ID_CATEGORY_RELOAD);
    dlg.ProcessWindowEvent(reload);
    EXPECT_EQ(pGrid->GetCount(), 3);
    EXPECT_EQ(pGrid->GetSel(), 2);
    EXPECT_EQ(dlg.m_pResult->m_symbol.m_strName, "d");
    folder.WriteFig("Alpha.ZRF", {"a", "c"});
    dlg.OnReload();
    EXPECT_EQ(pGrid->GetSel(), 0);
    EXPECT_EQ(dlg.m_pResult->m_symbol.m_strName, "a");

    // Show text areas goes to the grid.
    auto* pCheck = static_cast<wxCheckBox*>(dlg.FindWindow(IDC_FIG_GALLERY_SHOW_TEXT));
    pCheck->SetValue(true);
    dlg.OnShowText();
    EXPECT_EQ(pGrid->m_nOption, 1);
    EXPECT_TRUE(dlg.m_bShowText);
}

TEST(SymbolGallery, ALibraryThatCannotBeReadShowsAnEmptyGridAndGivesNoSymbol)
{
    CDialogTestServices services;
    CSymbolsFolder folder;
    folder.Write("Broken.ZRF", "this is not a library\r\n{{{");
    folder.Write("Empty.ZRF", "");
    for (const char* pszCategory : {"Broken", "Empty"})
    {
        CFigSymbolGalleryDlg dlg;
        dlg.InitDialog();
        SelectCategory(dlg, pszCategory);
        EXPECT_EQ(dlg.GetGrid()->GetCount(), 0) << pszCategory;
        EXPECT_EQ(dlg.m_pResult, nullptr) << pszCategory;
        dlg.CallAfter(
            [&dlg]
            {
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dlg.FindWindow(wxID_OK));
                dlg.ProcessWindowEvent(ok);
            });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_pResult, nullptr) << pszCategory;
    }
}

TEST(SymbolGallery, TheGalleriesOpenOnTheProgramsLibraries)
{
    CDialogTestServices services;
    CSymbolsFolder folder(TT_EDITOR_SYMBOLS "/");
    {
        CFigSymbolGalleryDlg dlg;
        dlg.m_strInitial = "";
        dlg.InitDialog();
        EXPECT_EQ(dlg.GetCategoryList()->GetCount(), 12u);
        SelectCategory(dlg, "Use Cases and Actors");
        CFigSymbolGridWnd* pGrid = dlg.GetGrid();
        EXPECT_GT(pGrid->GetCount(), 0);
        ASSERT_NE(dlg.m_pResult, nullptr);
        ShowAndSettle(dlg);
        // The grid shows more than the window colour: pictures and names.
        cairo_surface_t* pImage = pGrid->GetImage();
        const std::vector<unsigned char> pixels = Pixels(pImage);
        int nDark = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            nDark += pixels[i] < 128 && pixels[i + 1] < 128 && pixels[i + 2] < 128;
        EXPECT_GT(nDark, 200);
        ScreenShot(&dlg, "figure_symbol_gallery");
        dlg.Hide();
    }
    {
        CEndSymbolGalleryDlg dlg;
        dlg.m_nEnd = 1;
        dlg.InitDialog();
        EXPECT_NE(ListIndex(dlg, "UML Ends"), wxNOT_FOUND);
        SelectCategory(dlg, "UML Ends");
        EXPECT_GT(dlg.GetGrid()->GetCount(), 0);
        ASSERT_NE(dlg.m_pResult, nullptr);
        // A second dialog shown in the same test does not come up on the
        // virtual display reliably: its grid's own picture is written.
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
            cairo_surface_write_to_png(dlg.GetGrid()->GetImage(),
                                       (std::string(dir) + "/end_symbol_grid.png").c_str());
    }
}
// The modal End Symbol Gallery, once it runs.
CEndSymbolGalleryDlg* OpenEndGallery()
{
    for (wxWindow* pWnd : wxTopLevelWindows)
        if (auto* pDlg = dynamic_cast<CEndSymbolGalleryDlg*>(pWnd); pDlg && pDlg->IsModal())
            return pDlg;
    return nullptr;
}

TEST(EndSymbolPicker, AGallerysSymbolJoinsTheTableAndBothPickersOpenWithOneMoreCell)
{
    CDialogTestServices services;
    CSymbolsFolder folder;
    folder.Write("Darts.ZRE", "ZARN End Symbols\r\nVersion 5.07\r\nEndSymbol \"dart\"\r\n{\r\n"
                              "Outline\r\n{\r\nPolyline 3 1000,300 500,500 1000,700\r\n}\r\n}\r\n");
    CEndSymbolsLibrary table;
    table.AddDefaultEndSymbols();
    const int nBefore = table.GetCount();
    CGridFrame frame;
    new wxButton(frame.m_pFrame, 2528, "", wxPoint(0, 330), wxSize(60, 24));
    new wxButton(frame.m_pFrame, 2529, "", wxPoint(70, 330), wxSize(60, 24));
    auto* pEnd1 = new CEndSymbolPicker;
    auto* pEnd2 = new CEndSymbolPicker;
    ASSERT_TRUE(pEnd1->Create(2528, frame.m_pFrame, 0, &table));
    ASSERT_TRUE(pEnd2->Create(2529, frame.m_pFrame, 1, &table));
    EXPECT_EQ(pEnd1->m_items.m_nCount, nBefore);
    EXPECT_EQ(pEnd1->m_palette.m_nSepRow, 4);

    // Cancel in the gallery changes nothing and says nothing.
    bool bSeen = false;
    pEnd1->CallAfter(
        [&]
        {
            CEndSymbolGalleryDlg* pDlg = OpenEndGallery();
            if (!pDlg) return;
            bSeen = true;
            pDlg->EndModal(wxID_CANCEL);
        });
    pEnd1->OnCommand(ID_PALETTE_EXTRA, 0);
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(table.GetCount(), nBefore);
    EXPECT_TRUE(frame.m_notes.empty());

    bSeen = false;
    pEnd1->CallAfter(
        [&]
        {
            CEndSymbolGalleryDlg* pDlg = OpenEndGallery();
            if (!pDlg) return;
            bSeen = true;
            SelectCategory(*pDlg, "Darts");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(pDlg->FindWindow(wxID_OK));
            pDlg->ProcessWindowEvent(ok);
        });
    pEnd1->OnCommand(ID_PALETTE_EXTRA, 0);
    ASSERT_TRUE(bSeen);
    ASSERT_EQ(table.GetCount(), nBefore + 1);
    EXPECT_EQ(table.GetSymbol(nBefore)->m_strName, "dart");
    EXPECT_EQ(pEnd1->GetSymbol(), nBefore);
    ASSERT_EQ(frame.m_notes.size(), 1u);
    EXPECT_EQ(frame.m_notes[0], std::make_pair(2528, (int)PKN_SELECT));

    for (CEndSymbolPicker* pPicker : {pEnd1, pEnd2})
    {
        pPicker->Open();
        EXPECT_EQ(pPicker->m_items.m_nCount, nBefore + 1);
        if (CPalettePopup* pPopup = pPicker->m_palette.GetPopup()) pPopup->Close();
        wxTheApp->Yield(true);
    }
    EXPECT_EQ(pEnd1->m_nPopupCur, nBefore);
    EXPECT_EQ(pEnd2->m_nPopupCur, 0);
}

} // namespace
