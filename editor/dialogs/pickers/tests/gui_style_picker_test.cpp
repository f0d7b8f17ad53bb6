// The grouped text picker and the style pickers in real windows (run under
// xvfb-run): palettes per group with their column counts and commands, the
// menu of titles and the flat list, opening, the rebuild by stamps and label
// sizes, the chooser entry (category, remembered place, edit button, OK and
// Cancel), the bar form following the active document, the toolbar form's
// shown style and faces, and the property bar's style pickers on the sample.
// With TT_RENDER_PNG_DIR set, a grouped style palette, the faces and the
// property bar are written there as pictures.
#include "editor/dialogs/pickers/style_chooser_dlg.h"
#include "editor/dialogs/pickers/style_pickers.h"
#include "editor/dialogs/tests/sample_window_fixture.h"
#include "editor/dialogs/pickers/toolbar_picker_factory.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/bars/zarn_style_bar.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/sys_colors.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace
{
// A frame with one panel that parents the pickers under test and logs the notifications they send.
// Everything placed on the panel goes with the frame, so the tests create pickers with new and do
// not delete them.
class CStylePickerWindow
{
public:
    CStylePickerWindow()
    {
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Styles", wxPoint(20, 20), wxSize(420, 320));
        m_pPanel = new wxPanel(m_pFrame);
        // Notifications of the child pickers are caught at their parent. Each is logged as control
        // id and code, and Skip lets it travel on as it would without the log.
        m_pPanel->Bind(EVT_CONTROL_NOTIFY,
                       [this](wxCommandEvent& e)
                       {
                           m_notes.push_back({e.GetId(), e.GetInt()});
                           e.Skip();
                       });
        m_pFrame->Show();
    }
    ~CStylePickerWindow() { m_pFrame->Destroy(); }
    // The placeholder a picker takes the place of.
    void Placeholder(int nId)
    {
        new wxStaticText(m_pPanel, nId, "", wxPoint(10, 10), wxSize(60, 26));
    }
    // Counts over all control ids, so a test with several pickers cannot tell from this number
    // which of them sent the code.
    int Count(int nCode) const
    {
        int n = 0;
        for (const auto& note : m_notes)
            n += note.second == nCode;
        return n;
    }
    wxFrame* m_pFrame;
    wxPanel* m_pPanel;
    // First the control id, then the notification code. The log is not cleared during a test, so
    // an expected count of 1 also proves that later steps sent nothing more.
    std::vector<std::pair<int, int>> m_notes;
};

// A picker whose list and menu of titles are as the test says.
template <class Base> class CScriptedMenu : public Base
{
public:
    // Without m_bOwnList the base class fills the list, so a style picker still shows the
    // document's real categories while only its menu is scripted. With it, the list is a copy of
    // m_fill, which therefore survives DestroyPopup.
    BOOL FillList(CPickerItemList& list) override
    {
        if (!m_bOwnList) return Base::FillList(list);
        list = m_fill;
        return TRUE;
    }
    // Answers in place of a menu on the screen, which would wait for a user. The titles are those
    // of the latest opening only; the default answer of -1 stands for a menu closed without a
    // choice.
    int TrackGroupMenu(wxMenu& menu) override
    {
        m_titles.clear();
        for (wxMenuItem* pItem : menu.GetMenuItems())
            m_titles.push_back(pItem->GetItemLabelText().utf8_string());
        return m_nMenuAnswer;
    }
    bool m_bOwnList = false;
    CPickerItemList m_fill;
    int m_nMenuAnswer = -1;
    std::vector<std::string> m_titles;
};

// A style picker whose chooser answers as the test says.
template <class Base> class CScripted : public CScriptedMenu<Base>
{
public:
    // First notes what the picker put into the dialog, then plays the user. On Cancel the dialog
    // is left as it came; on OK the chosen style, the list's place and the flags are written into
    // it for the picker to read back.
    int RunChooser(CStyleChooserDlg& dlg) override
    {
        ++m_nChoosers;
        m_strCategory = dlg.m_strCategory.GetString();
        m_bEditEnabled = dlg.m_bEditEnabled;
        m_nTopAsked = dlg.m_nTopIndex;
        m_nCountAsked = dlg.m_nItemCount;
        if (!m_bOk) return wxID_CANCEL;
        dlg.m_nSelStyle = m_nAnswer;
        // 4 and 9 are marks that differ from the starting values of -1 and 0, so a test can
        // recognise them when the next chooser is opened at the remembered place.
        dlg.m_nTopIndex = 4;
        dlg.m_nItemCount = 9;
        dlg.m_bFlagsChanged = m_bFlags;
        dlg.m_bButtonFlagChanged = m_bFlags;
        return wxID_OK;
    }
    bool m_bOk = false;
    int m_nAnswer = -1;
    BOOL m_bFlags = FALSE;
    int m_nChoosers = 0;
    std::string m_strCategory;
    BOOL m_bEditEnabled = FALSE;
    int m_nTopAsked = 0, m_nCountAsked = 0;
};

// Appends a group and its values. The values of all groups lie one after another in m_items, so a
// group's values must be added together with it: 3 items from 10 give 10, 11, 12, and the next
// group's follow directly.
void AddGroup(CPickerItemList& list, const char* pszTitle, int nItems, int nFirstValue)
{
    CPickerItemList::Group& g = list.m_groups[list.m_nGroups++];
    g.strTitle = pszTitle;
    g.nCellWidth = 30;
    g.nCellHeight = 20;
    g.nItems = nItems;
    for (int i = 0; i < nItems; ++i)
        list.m_items[list.m_nItems++] = nFirstValue + i;
}

// The commands in cell order. Tests rely on the extra entry being the last cell and read it with
// back().
std::vector<UINT> Commands(const CPickerPalette& pal)
{
    std::vector<UINT> cmds;
    for (const auto& cell : pal.GetCells())
        cmds.push_back(cell.nCmd);
    return cmds;
}

// Gives the cell index that CPalettePopup::Choose takes, or -1 when no cell carries the command.
int CellOf(const CPickerPalette& pal, UINT nCmd)
{
    const auto& cells = pal.GetCells();
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].nCmd == nCmd) return (int)i;
    return -1;
}

// In client coordinates, as the mouse handlers called directly by the tests take them. The window
// must have its size before this is asked.
wxPoint StylePickerMiddle(wxWindow* pWnd)
{
    const wxSize s = pWnd->GetClientSize();
    return wxPoint(s.x / 2, s.y / 2);
}

// Reads one pixel of an RGB24 surface. Cairo keeps red in bits 16 to 23, while a COLORREF has red
// lowest, so 0x00112233 must become RGB(0x11, 0x22, 0x33). Comparing the raw word would swap red
// and blue.
COLORREF StylePickerPixelAt(cairo_surface_t* pSurface, int x, int y)
{
    // Drawing may still be pending in cairo; the pixel memory is valid for direct reading only
    // after a flush.
    cairo_surface_flush(pSurface);
    const unsigned char* data = cairo_image_surface_get_data(pSurface);
    // A row is found by the stride, in bytes, since cairo may make rows longer than width times
    // four.
    const auto* row = reinterpret_cast<const uint32_t*>(
        data + (size_t)y * cairo_image_surface_get_stride(pSurface));
    const uint32_t p = row[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Stops at the first pixel of another colour. It shows that nothing was drawn only on a surface
// that was filled white beforehand, as RenderStylePicker does.
bool AllWhite(cairo_surface_t* s)
{
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
            if (StylePickerPixelAt(s, x, y) != RGB(255, 255, 255)) return false;
    return true;
}

// Draws through the callback on a white picture of the size; the picture
// is the caller's to destroy.
template <class F> cairo_surface_t* RenderStylePicker(int nWidth, int nHeight, F draw)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, nWidth, nHeight);
    CDC dc;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a surface does not allow.
    EXPECT_TRUE(dc.AttachSurface(s));
    // A new image surface starts out black, so the white ground has to be painted before the
    // callback draws.
    dc.FillSolidRect(0, 0, nWidth, nHeight, RGB(255, 255, 255));
    draw(&dc);
    dc.Flush();
    return s;
}

// Does nothing unless TT_RENDER_PNG_DIR is set. The write's result is not checked, so a folder
// that cannot be written to does not fail a test.
void SaveStylePickerPng(cairo_surface_t* s, const char* pszName)
{
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
    {
        cairo_surface_flush(s);
        cairo_surface_write_to_png(s, (std::string(dir) + "/" + pszName + ".png").c_str());
    }
}
} // namespace

// Takes one picker through two lives: created with titled groups, emptied by DestroyPopup, then
// created again from a list whose first group has no title.
TEST(TextPicker, EachGroupGetsAPaletteAndItsCommandsGiveItsValues)
{
    CStylePickerWindow win;
    win.Placeholder(301);
    auto* pPicker = new CScriptedMenu<CTextPickerButton>;
    pPicker->m_bOwnList = true;
    AddGroup(pPicker->m_fill, "Network", 3, 10);
    AddGroup(pPicker->m_fill, "Office", 12, 20);
    AddGroup(pPicker->m_fill, "Empty", 0, 0);
    ASSERT_TRUE(pPicker->Create(301, win.m_pPanel, -1, -1, 2, 3, 0, 0, 0, TRUE, TRUE, TRUE, 6));
    ASSERT_TRUE(pPicker->IsGrouped());

    // Up to 4 values show in one row; 12 in 4 columns of 3; each palette's
    // commands start 51 after the previous one's, with its own extra entry.
    struct Pal
    {
        int nCols, nRows;
        UINT nFirst, nExtra;
    };
    // The first commands are 33400, 33400 + 51 and 33400 + 102. The empty group still uses up its
    // block of 51 and has an extra entry of its own, which is why it shows 0 columns but 1 row.
    const Pal pals[] = {{3, 1, 33400, 33201}, {4, 3, 33451, 33202}, {0, 1, 33502, 33203}};
    for (int g = 0; g < 3; ++g)
    {
        SCOPED_TRACE(g);
        const CPickerPalette& pal = pPicker->m_palettes[g];
        EXPECT_EQ(pal.m_nCols, pals[g].nCols);
        EXPECT_EQ(pal.GetRowCount(), pals[g].nRows);
        EXPECT_EQ(pal.m_nFirstCmd, pals[g].nFirst);
        EXPECT_EQ(Commands(pal).back(), pals[g].nExtra);
        EXPECT_EQ(pal.m_nCellWidth, 30 + 2 * 3) << "the group's cell size and the margins";
    }
    wxMenu* pMenu = pPicker->GetGroupMenu();
    ASSERT_NE(pMenu, nullptr);
    std::vector<std::string> titles;
    for (wxMenuItem* pItem : pMenu->GetMenuItems())
        titles.push_back(pItem->GetItemLabelText().utf8_string());
    // A group without values keeps its title in the menu, and the "..." entry follows the last
    // group.
    EXPECT_EQ(titles, (std::vector<std::string>{"Network", "Office", "Empty", "..."}));

    // A command is a block's start plus the position in its group: 33402 is 33400 + 2, the third
    // value, 12, and 33462 is 33451 + 11, the twelfth, 31. One step past a group's values (33403,
    // 33463), the empty group's start, the extra entries and numbers outside the blocks all give
    // -1.
    const std::pair<UINT, int> commands[] = {{33400, 10}, {33402, 12}, {33403, -1}, {33451, 20},
                                             {33462, 31}, {33463, -1}, {33502, -1}, {33200, -1},
                                             {33201, -1}, {33104, -1}, {33106, -1}, {34216, -1}};
    for (const auto& [nCmd, nValue] : commands)
        EXPECT_EQ(pPicker->CommandToItem(nCmd), nValue) << nCmd;
    EXPECT_TRUE(pPicker->HasItem(31));
    // 13 falls in the gap between the first group's 10 to 12 and the second group's 20 to 31.
    EXPECT_FALSE(pPicker->HasItem(13));

    // Drops the list, the menu and with them the meaning of the commands, but leaves the picker
    // object fit for another Create.
    pPicker->DestroyPopup();
    EXPECT_EQ(pPicker->m_list.m_nGroups, 0);
    EXPECT_EQ(pPicker->GetGroupMenu(), nullptr);
    EXPECT_EQ(pPicker->CommandToItem(33400), -1);

    // A first group without a title: one flat palette of its values with the
    // dialog entry in its extra column, and no menu.
    pPicker->m_fill.Reset();
    // The first group's empty title alone decides for the flat form. The second group has a title
    // and two values, yet its palette gets no cells.
    AddGroup(pPicker->m_fill, "", 5, 40);
    AddGroup(pPicker->m_fill, "Later", 2, 50);
    ASSERT_TRUE(pPicker->Create(301, win.m_pPanel, -1, -1, 2, 3, 0, 0, 0, TRUE, TRUE, TRUE, 6));
    EXPECT_FALSE(pPicker->IsGrouped());
    EXPECT_EQ(pPicker->GetGroupMenu(), nullptr);
    EXPECT_EQ(pPicker->m_palettes[0].m_nItems, 5);
    // The flat palette ends in 33200, the dialog entry that belongs to no group, and not in 33201,
    // the first group's own.
    EXPECT_EQ(Commands(pPicker->m_palettes[0]).back(), 33200u);
    EXPECT_TRUE(pPicker->m_palettes[1].GetCells().empty());
    // The values keep the first block's numbering: 33404 is the fifth of 40 to 44.
    EXPECT_EQ(pPicker->CommandToItem(33404), 44);
}

TEST(TextPicker, OpeningShowsTheTitlesThenTheChosenGroupsPalette)
{
    CStylePickerWindow win;
    win.Placeholder(301);
    auto* pPicker = new CScriptedMenu<CTextPickerButton>;
    pPicker->m_bOwnList = true;
    AddGroup(pPicker->m_fill, "Network", 3, 10);
    AddGroup(pPicker->m_fill, "Office", 6, 20);
    ASSERT_TRUE(pPicker->Create(301, win.m_pPanel, -1, -1, 2, 3, 0, 0, 0, TRUE, TRUE, TRUE, 6));
    // The size is set and pending events are handled before the click, whose point is computed
    // from the client area.
    pPicker->SetSize(10, 10, 60, 26);
    wxTheApp->Yield(true);

    // Closing the menu without a choice gives the button back.
    pPicker->OnLButtonDown(StylePickerMiddle(pPicker));
    EXPECT_EQ(pPicker->m_titles, (std::vector<std::string>{"Network", "Office", "..."}));
    // The drop-down notification is sent before any choice, so it is counted even though the menu
    // is then closed without one.
    EXPECT_EQ(win.Count(PKN_DROPDOWN), 1);
    EXPECT_TRUE(pPicker->IsEnabled());
    EXPECT_EQ(CPickerPalette::GetTracked(), nullptr);

    // A title opens its group's palette; a cell there is the choice.
    pPicker->m_nMenuAnswer = CTextPickerButton::GroupMenuId(1);
    // Group numbers start at 0, so the scripted answer of 1 picks "Office" and this press opens
    // the second palette.
    pPicker->OnLButtonDown(StylePickerMiddle(pPicker));
    CPalettePopup* pPopup = pPicker->m_palettes[1].GetPopup();
    ASSERT_NE(pPopup, nullptr);
    // The button stays disabled while its palette is open and is enabled again once a cell has
    // been chosen.
    EXPECT_FALSE(pPicker->IsEnabled());
    // 33451 + 4 is the fifth command of the second block, so the value chosen is 20 + 4 = 24.
    pPopup->Choose(CellOf(pPicker->m_palettes[1], 33451 + 4));
    wxTheApp->Yield(true);
    EXPECT_EQ(win.Count(PKN_SELECT), 1);
    EXPECT_EQ(pPicker->m_nCurValue, 24);
    EXPECT_TRUE(pPicker->IsEnabled());
}

namespace
{
// Style pickers on the sample document but in a window of their own. m_figs holds the table
// indexes of the first four figure styles, from which the tests build their categories.
class StylePickerTest : public CSampleWindowTest
{
protected:
    void SetUp() override
    {
        CSampleWindowTest::SetUp();
        m_pTable = m_pDoc->GetFigStyles();
        ASSERT_GE(m_pTable->CountFigStyles(), 4);
        for (int n = 0; n < 4; ++n)
            m_figs.push_back(m_pTable->GetFigStyleIndex(n));
        m_pWin = new CStylePickerWindow;
        // The remembered place is static, shared by the pickers of a kind and kept from one test
        // to the next. Without this reset the first chooser of a test could be asked for the place
        // an earlier test left; -1 means none.
        CStylePicker::s_nTopIndex[CStylePicker::KIND_FIGURE] = -1;
        CStylePicker::s_nItemCount[CStylePicker::KIND_FIGURE] = 0;
    }
    void TearDown() override
    {
        // The pickers' window is let go before the base class takes down the sample the pickers
        // are bound to. The sheet flag is global and is cleared here too, so a test that ends
        // early does not leave it set.
        delete m_pWin;
        g_bPropSheetOpen = FALSE;
        CSampleWindowTest::TearDown();
    }
    // Makes the document's figure categories: a name and style indexes
    // each, no column counts.
    void SetFigCategories(std::vector<std::pair<const char*, std::vector<int>>> cats)
    {
        // Writes straight into the document's figure menu and does not renew the figure style
        // stamp. A picker already built goes on showing the old groups until the caller renews it.
        CStyleCategoryList& list = m_pDoc->m_figMenu;
        list.Clear();
        for (const auto& [pszName, styles] : cats)
        {
            CStyleCategory cat;
            list.ResetCategory(cat);
            cat.m_strName = pszName;
            // With 0 columns the palette chooses its own count; a category of three styles then
            // shows in 3 columns.
            cat.m_nColumns = 0;
            for (int n : styles)
                cat.AppendName(m_pTable->GetStyle(n)->m_strName);
            ASSERT_TRUE(list.AddCategory(cat));
        }
        // The categories hold style names only; this looks them up in the table, so it has to come
        // after the last one is added.
        list.ResolveAll(*m_pTable, false);
    }
    template <class T> T* Make(int nId, int nAlign, CZarnDoc* pDoc)
    {
        // Create is given only the id and the panel, so a placeholder with that id has to be on
        // the panel first. The new picker becomes the panel's child and is not deleted by the
        // test.
        m_pWin->Placeholder(nId);
        auto* p = new T;
        EXPECT_TRUE(p->Create((UINT)nId, m_pWin->m_pPanel, nAlign, pDoc));
        p->SetSize(10, 10, 60, 26);
        return p;
    }
    CFigStylesLibrary* m_pTable = nullptr;
    std::vector<int> m_figs;
    CStylePickerWindow* m_pWin = nullptr;
};

// Stands in for the style bar behind the service hooks. It records each rebuild's first flag and
// each kind asked for, and answers with whatever rectangle the test has set.
class CCountingStyleBar : public IStyleBarHooks
{
public:
    bool HasStyleBar() override { return true; }
    void RebuildStyleBar(BOOL bAll, BOOL) override { m_calls.push_back(bAll); }
    bool GetStyleButtonsRect(int nKind, RECT& rc) override
    {
        m_kinds.push_back(nKind);
        rc = m_rcButtons;
        // The default rectangle has no width and so reports that there are no buttons.
        return m_rcButtons.right > m_rcButtons.left;
    }
    std::vector<BOOL> m_calls;
    std::vector<int> m_kinds;
    RECT m_rcButtons{};
};
} // namespace

// Goes through the reasons for a rebuild in turn: changed categories alone cause none, a renewed
// stamp does, and so does a label category whose cell size no longer matches.
TEST_F(StylePickerTest, TheCategoriesMakeTheGroupsAndAStampChangeRebuildsAtTheNextOpening)
{
    SetFigCategories({{"Shapes", {m_figs[0], m_figs[1], m_figs[2]}}, {"More", {m_figs[3]}}});
    auto* pPicker = Make<CScripted<CFigStylePicker>>(301, 0, m_pDoc);
    ASSERT_TRUE(pPicker->IsGrouped());
    ASSERT_EQ(pPicker->m_list.m_nGroups, 2);
    EXPECT_EQ(pPicker->m_palettes[0].m_nCols, 3);
    // 33451 starts the second group's block, whose only style is m_figs[3].
    EXPECT_EQ(pPicker->CommandToItem(33451), m_figs[3]);

    // The categories change without a new stamp: the popup stays as built.
    SetFigCategories({{"Other", {m_figs[1]}}});
    // Even when the popup is not rebuilt, opening it must take over the style that is current now;
    // m_nPopupCur shows that below.
    pPicker->SetCurStyle(m_figs[1]);
    pPicker->NotifyDropDown();
    EXPECT_EQ(pPicker->m_list.m_nGroups, 2);
    EXPECT_EQ(m_pWin->Count(PKN_DROPDOWN), 1);
    EXPECT_EQ(pPicker->m_nPopupCur, m_figs[1]);
    // From here the next opening notices the new stamp and refills the list, after which the
    // picker counts as up to date again.
    m_pDoc->m_figStyleStamp.Renew();
    pPicker->NotifyDropDown();
    ASSERT_EQ(pPicker->m_list.m_nGroups, 1);
    EXPECT_EQ(std::string(pPicker->m_list.m_groups[0].strTitle.GetString()), "Other");
    EXPECT_FALSE(pPicker->NeedsRebuild());

    // The grouped palette as it opens.
    SetFigCategories({{"Shapes", {m_figs[0], m_figs[1], m_figs[2], m_figs[3]}}});
    m_pDoc->m_figStyleStamp.Renew();
    m_pWin->m_pFrame->Raise();
    wxTheApp->Yield(true);
    pPicker->m_nMenuAnswer = CTextPickerButton::GroupMenuId(0);
    pPicker->OnLButtonDown(StylePickerMiddle(pPicker));
    CPalettePopup* pPopup = pPicker->m_palettes[0].GetPopup();
    ASSERT_NE(pPopup, nullptr);
    EXPECT_EQ(pPicker->m_titles, (std::vector<std::string>{"Shapes", "..."}));
    // The surface is the popup's own, so the picture is saved before the popup is closed.
    SaveStylePickerPng(pPopup->GetSurface(), "style_picker_group_palette");
    pPopup->Close();
    wxTheApp->Yield(true);

    // A label category whose sample grew (its styles' fonts changed) makes
    // the label picker rebuild with no new stamp.
    auto* pLabels = Make<CLabelStylePicker>(302, 0, m_pDoc);
    ASSERT_GT(m_pDoc->m_lblMenu.GetCount(), 0);
    CStyleCategory& first = m_pDoc->m_lblMenu.GetAt(0);
    ASSERT_GT(first.GetCount(), 0);
    EXPECT_FALSE(pLabels->NeedsRebuild());
    // The change is made directly in the category, with the stamp left alone, so only a comparison
    // of sizes can reveal it.
    first.m_nCellWidth += 10;
    EXPECT_TRUE(pLabels->NeedsRebuild());
    pLabels->NotifyDropDown();
    const CPickerPalette& pal = pLabels->m_palettes[0];
    // The palette's cell width includes the margin on both sides; without them it must equal the
    // category's new width.
    EXPECT_EQ(pal.m_nCellWidth - 2 * pal.m_nBdrX, first.m_nCellWidth);
}

TEST_F(StylePickerTest, TheChooserEntryOpensTheChooserAndOnlyItsOkChangesTheStyle)
{
    CCountingStyleBar bar;
    // The figure and label styles sheets exist; the connector sheet not.
    struct CFigSheetsOnly : IStyleDialogs
    {
        BOOL HasStylesSheets() override { return TRUE; }
    } sheets;
    // Declared after sheets and bar, so it is destroyed before them and the services do not keep
    // pointers to objects already gone.
    CScopedStyleServices services(&sheets, &bar);
    // The style table knows "Shapes" only.
    for (int n : m_figs)
        m_pTable->GetStyle(n)->m_strCategory = "Shapes";
    m_pTable->SetModified();
    // "Gone" is a category of the document's menu that no style in the table carries, so the
    // chooser cannot open on it.
    SetFigCategories({{"Shapes", {m_figs[0], m_figs[1]}}, {"Gone", {m_figs[2]}}});
    auto* pPicker = Make<CScripted<CFigStylePicker>>(301, 0, m_pDoc);
    pPicker->SetCurStyle(m_figs[0]);

    struct Case
    {
        UINT nCmd;
        const char* pszCategory;
    };
    // 33201 is the first group's extra entry and its category is known. 33202 belongs to "Gone"
    // and falls back to all styles, as does 33200, which belongs to no group.
    const Case cases[] = {{33201, "Shapes"}, {33202, "<All>"}, {33200, "<All>"}};
    const int nStamp = m_pDoc->m_figStyleStamp.GetValue();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCmd);
        pPicker->OnCommand(c.nCmd, 0);
        EXPECT_EQ(pPicker->m_strCategory, c.pszCategory);
        EXPECT_TRUE(pPicker->m_bEditEnabled);
        EXPECT_EQ(pPicker->m_nTopAsked, -1) << "no remembered place yet";
    }
    // Cancel changes and tells nothing.
    EXPECT_EQ(pPicker->m_nChoosers, 3);
    // The three cancelled runs must leave no trace: no notification, the same current style, the
    // same stamp and no rebuild of the bar.
    EXPECT_EQ(m_pWin->Count(PKN_SELECT), 0);
    EXPECT_EQ(pPicker->GetCurSel(), m_figs[0]);
    EXPECT_EQ(m_pDoc->m_figStyleStamp.GetValue(), nStamp);
    EXPECT_TRUE(bar.m_calls.empty());

    // OK: the chosen style, a new stamp for every picker of the kind, the
    // style bar rebuilt for the changed flags, the place kept for next time.
    pPicker->m_bOk = true;
    // Differs from the current m_figs[0], so that taking over the answer can be seen.
    pPicker->m_nAnswer = m_figs[2];
    pPicker->m_bFlags = TRUE;
    pPicker->OnCommand(33200, 0);
    EXPECT_EQ(m_pWin->Count(PKN_SELECT), 1);
    EXPECT_EQ(pPicker->GetCurSel(), m_figs[2]);
    EXPECT_NE(m_pDoc->m_figStyleStamp.GetValue(), nStamp);
    // The new stamp makes this picker's own popup out of date as well; it is rebuilt at its next
    // opening.
    EXPECT_TRUE(pPicker->NeedsRebuild());
    EXPECT_EQ(bar.m_calls, (std::vector<BOOL>{TRUE}));

    // Over an open property sheet the edit button stays off.
    g_bPropSheetOpen = TRUE;
    // This run also ends in OK, but with the flags off, so it must not add a second rebuild of the
    // style bar.
    pPicker->m_bFlags = FALSE;
    pPicker->OnCommand(33200, 0);
    EXPECT_FALSE(pPicker->m_bEditEnabled);
    // 4 and 9 are what the scripted chooser left in the dialog at the previous OK; they come back
    // through the place kept for the kind.
    EXPECT_EQ(pPicker->m_nTopAsked, 4);
    EXPECT_EQ(pPicker->m_nCountAsked, 9);
    EXPECT_EQ(bar.m_calls.size(), 1u) << "no flag changed";

    // Without a document nothing is chosen.
    pPicker->SetDocument(nullptr);
    pPicker->OnCommand(33200, 0);
    // Three cancelled runs and two with OK make 5. The command given without a document does not
    // reach the chooser.
    EXPECT_EQ(pPicker->m_nChoosers, 5);
    EXPECT_EQ(pPicker->GetCurSel(), -1) << "the figure picker forgets its style";
}

// The toolbar pickers start without a document and get one in the cases below. Each case then
// checks which style a picker settles on.
TEST_F(StylePickerTest, TheToolbarFormShowsTheCurrentOrAWellKnownStyle)
{
    auto* pFigs = Make<CFigStyleToolbarPicker>(301, 2, nullptr);
    auto* pCons = Make<CConStyleToolbarPicker>(302, 2, nullptr);
    auto* pLabels = Make<CLabelStyleToolbarPicker>(303, 2, nullptr);
    CConStylesLibrary* pCon = m_pDoc->GetConStyles();
    ASSERT_GE(pCon->GetCount(), 2);
    // Clears the well-known names from the sample, so that only the styles the cases rename can
    // match them.
    for (int n = 0; n < m_pTable->GetCount(); ++n)
        if (CStyle* p = m_pTable->GetStyle(n);
            p && (p->m_strName == "Router" || p->m_strName == "Label"))
            p->m_strName = "Renamed";
    // The last label style is used so that, where there are several, finding it by name differs
    // from falling back to the first.
    const int nLastLabel = m_pTable->GetLabelStyleIndex(m_pTable->CountLabelStyles() - 1);

    struct Case
    {
        const char* pszWhat;
        std::function<void()> setup;
        CStylePicker* pPicker;
        int nShown;
    };
    // The cases build on each other and must stay in this order. "Process" keeps its name when
    // "Router" is added, which shows that "Router" wins, and the current style then wins over
    // both.
    const Case cases[] = {
        {"no document", [] {}, pFigs, -1},
        {"no Router, a Process",
         [&]
         {
             pFigs->SetDocument(m_pDoc);
             m_pDoc->m_nCurFigStyle = -1;
             m_pTable->GetStyle(m_figs[2])->m_strName = "Process";
         },
         pFigs, m_figs[2]},
        {"Router first", [&] { m_pTable->GetStyle(m_figs[3])->m_strName = "Router"; }, pFigs,
         m_figs[3]},
        {"the current style", [&] { m_pDoc->m_nCurFigStyle = m_figs[1]; }, pFigs, m_figs[1]},
        {"a label named Label",
         [&]
         {
             pLabels->SetDocument(m_pDoc);
             m_pDoc->m_nCurLblStyle = -1;
             m_pTable->GetStyle(nLastLabel)->m_strName = "Label";
         },
         pLabels, nLastLabel},
        {"Solid Arrow after no Ethernet",
         [&]
         {
             pCons->SetDocument(m_pDoc);
             m_pDoc->m_nCurConStyle = -1;
             // Renames every connector style to "Con 0", "Con 1" and so on, so none of the
             // sample's own names can match. The last case removes "Solid Arrow" again and leaves
             // only the first style to fall back on.
             for (int n = 0; n < pCon->GetCount(); ++n)
                 if (CStyle* p = pCon->GetStyle(n)) p->m_strName.Format("Con %d", n);
             pCon->GetStyle(1)->m_strName = "Solid Arrow";
         },
         pCons, 1},
        {"else the first", [&] { pCon->GetStyle(1)->m_strName = "Other"; }, pCons, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        c.setup();
        // SyncSelection is called through the concrete toolbar classes, so the base pointer is
        // tried against each; the two casts that do not fit give null and are skipped.
        if (auto* p = dynamic_cast<CFigStyleToolbarPicker*>(c.pPicker)) p->SyncSelection();
        if (auto* p = dynamic_cast<CConStyleToolbarPicker*>(c.pPicker)) p->SyncSelection();
        if (auto* p = dynamic_cast<CLabelStyleToolbarPicker*>(c.pPicker)) p->SyncSelection();
        EXPECT_EQ(c.pPicker->GetCurSel(), c.nShown);
        EXPECT_EQ(c.pPicker->GetPickerValue(), c.nShown);
    }
}

TEST_F(StylePickerTest, CellsAndFacesDrawTheStyleOrAPlaceholderAndAMissingStyleNothing)
{
    auto* pFigs = Make<CFigStyleToolbarPicker>(301, 2, m_pDoc);
    auto* pCons = Make<CConStyleToolbarPicker>(302, 2, m_pDoc);
    for (CStylePicker* p : std::initializer_list<CStylePicker*>{pFigs, pCons})
    {
        SCOPED_TRACE(p->GetKind());
        // 9999 stands for an index the document does not have. The cell must then stay untouched,
        // whereas style 0 below must leave some mark.
        cairo_surface_t* s = RenderStylePicker(
            60, 40, [&](CDC* pDC) { p->DrawCell(pDC, CRect(0, 0, 60, 40), 9999, FALSE); });
        EXPECT_TRUE(AllWhite(s)) << "a style the document lacks";
        cairo_surface_destroy(s);
        s = RenderStylePicker(60, 40,
                              [&](CDC* pDC) { p->DrawCell(pDC, CRect(0, 0, 60, 40), 0, FALSE); });
        EXPECT_FALSE(AllWhite(s));
        cairo_surface_destroy(s);
    }

    // Without a document: a rectangle for figures, an arrow for connectors,
    // in the button-text colour or embossed while disabled.
    pFigs->SetDocument(nullptr);
    pCons->SetDocument(nullptr);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT), shadow = GetSysColor(COLOR_BTNSHADOW);
    // Draws a picker's face 24 pixels high on white. The caller destroys the returned surface.
    auto face = [](CStylePicker* p, int nWidth, BOOL bDisabled)
    {
        return RenderStylePicker(nWidth, 24,
                                 [&](CDC* pDC)
                                 { p->DrawStyleFace(pDC, CRect(0, 0, nWidth, 24), bDisabled); });
    };
    cairo_surface_t* s = face(pFigs, 40, FALSE);
    SaveStylePickerPng(s, "style_picker_figure_placeholder");
    EXPECT_EQ(StylePickerPixelAt(s, 7, 12), text) << "the outline's left side";
    EXPECT_EQ(StylePickerPixelAt(s, 20, 2), text) << "its top, a pixel above the face";
    EXPECT_EQ(StylePickerPixelAt(s, 20, 12), RGB(255, 255, 255));
    cairo_surface_destroy(s);
    s = face(pFigs, 40, TRUE);
    EXPECT_EQ(StylePickerPixelAt(s, 7, 12), shadow);
    // The embossed look is the same outline drawn twice: in the highlight colour one pixel right
    // and down, at (8, 13), and in the shadow colour at (7, 12).
    EXPECT_EQ(StylePickerPixelAt(s, 8, 13), GetSysColor(COLOR_BTNHIGHLIGHT));
    cairo_surface_destroy(s);
    s = face(pCons, 60, FALSE);
    SaveStylePickerPng(s, "style_picker_connector_placeholder");
    // The middle row of the 24-pixel face: 23 / 2 gives 11 in whole numbers. Two rows higher only
    // the arrow's head has colour, at x 48, while above the line at x 10 the face is still white.
    const int y = (2 + 21) / 2;
    EXPECT_EQ(StylePickerPixelAt(s, 10, y), text) << "the line";
    EXPECT_EQ(StylePickerPixelAt(s, 48, y - 2), text) << "the head";
    EXPECT_EQ(StylePickerPixelAt(s, 10, y - 2), RGB(255, 255, 255));
    cairo_surface_destroy(s);
    // A face 4 pixels wide leaves no room for the arrow, and nothing at all may be drawn.
    s = face(pCons, 4, FALSE);
    EXPECT_TRUE(AllWhite(s)) << "too narrow a face";
    cairo_surface_destroy(s);
}

// Covers what a drop-down does to a picker created without a document, and where its menu of
// titles is placed.
TEST_F(StylePickerTest, TheBarFormFollowsTheActiveDocument)
{
    SetFigCategories({{"Shapes", {m_figs[0], m_figs[1]}}});
    auto* pPicker = Make<CFigStyleBarPicker>(301, 1, nullptr);
    EXPECT_EQ(pPicker->m_list.m_nGroups, 0);
    // Opening binds the picker to the active document and fills the list before the drop-down is
    // carried out.
    pPicker->NotifyDropDown();
    EXPECT_EQ(pPicker->GetDocument(), m_pDoc);
    EXPECT_EQ(pPicker->m_list.m_nGroups, 1);
    EXPECT_EQ(m_pWin->Count(PKN_DROPDOWN), 1);

    // The menu of titles opens under the button, or under the style buttons
    // of the figure section when it would cover them.
    wxTheApp->Yield(true);
    // wxRect's bottom is the last row inside the rectangle, hence the 1 added below. A button at y
    // 100 and 26 high has its bottom at 125, and the menu starts at 126.
    const wxRect rcButton = pPicker->GetScreenRect();
    const wxPoint ptUnder = rcButton.GetBottomLeft() + wxPoint(0, 1);
    EXPECT_EQ(pPicker->GetGroupMenuPosition(), ptUnder) << "no style bar";
    CCountingStyleBar bar;
    // Only the style bar hooks are replaced; the dialogs now in place are passed on unchanged.
    CScopedStyleServices services(&StyleDialogs(), &bar);
    // The rectangle begins at the button's bottom and spans its left edge, so the menu would cover
    // it. The menu moves to one row below the rectangle, bottom + 81, and keeps its x.
    bar.m_rcButtons = {rcButton.x - 5, rcButton.GetBottom(), rcButton.x + 100,
                       rcButton.GetBottom() + 80};
    EXPECT_EQ(pPicker->GetGroupMenuPosition(), wxPoint(ptUnder.x, rcButton.GetBottom() + 81));
    // One position asked for with the bar in place means one question for the rectangle, with kind
    // 0.
    EXPECT_EQ(bar.m_kinds, (std::vector<int>{0}));
    ZarnSettings().CollapsedStyleBar = 1;
    EXPECT_EQ(pPicker->GetGroupMenuPosition(), ptUnder) << "collapsed: no buttons to keep clear of";
    ZarnSettings().CollapsedStyleBar = 0;
    // These buttons reach over a great height but start 200 pixels to the right, so the menu stays
    // directly under the button.
    bar.m_rcButtons = {rcButton.x + 200, 0, rcButton.x + 300, 4000};
    EXPECT_EQ(pPicker->GetGroupMenuPosition(), ptUnder) << "buttons elsewhere";

    // No active document: unbound and emptied, nothing told.
    CZarnServices none = ZarnServices();
    // The other services are a copy of those in use, so only the question for the active document
    // gets a different answer.
    none.pfnActiveDoc = [] { return static_cast<CZarnDoc*>(nullptr); };
    CScopedZarnServices scope(none);
    pPicker->NotifyDropDown();
    EXPECT_EQ(pPicker->GetDocument(), nullptr);
    EXPECT_EQ(pPicker->m_list.m_nGroups, 0);
    // Still the 1 from the first opening: without a document the drop-down sends no notification.
    EXPECT_EQ(m_pWin->Count(PKN_DROPDOWN), 1);
}

namespace
{
// The sample window with the style pickers on its property bar.
class StyleBarTest : public CSampleWindowTest
{
protected:
    void SetUp() override
    {
        // The pickers' makers, the factory and the settings must be in place before the base
        // SetUp, which creates the window and its bars from them.
        RegisterStyleToolbarPickers();
        m_pFactory = new CScopedPickerFactory(MakeToolbarPickerFactory());
        // The property bar carries the style pickers while the style bar is
        // collapsed.
        ZarnSettings().ShowPropertyBar = 1;
        ZarnSettings().CollapsedStyleBar = 1;
        ZarnSettings().AutoStyleButtons = 1;
        CSampleWindowTest::SetUp();
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the window goes while the factory still exists, then the
        // factory. The makers are registered globally by command, so they are emptied for the
        // tests that follow.
        CSampleWindowTest::TearDown();
        delete m_pFactory;
        for (UINT n : {36565u, 36566u, 36567u})
            SetToolbarPickerMaker(n, {});
    }
    CScopedPickerFactory* m_pFactory = nullptr;
};
} // namespace

TEST_F(StyleBarTest, ThePropertyBarShowsTheStylePickersAndACellChoosesTheStyleToCreate)
{
    CZarnToolBar* pBar = m_pFrame->GetPropertyBar();
    ASSERT_NE(pBar, nullptr);
    // The pickers take over the document's shown style during the UI update, so it is run by hand
    // before they are checked.
    m_pFrame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    CStylePicker* pickers[3] = {};
    const UINT commands[3] = {36565, 36566, 36567};
    const int kinds[3] = {CStylePicker::KIND_FIGURE, CStylePicker::KIND_CONNECTOR,
                          CStylePicker::KIND_LABEL};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(commands[i]);
        IToolbarPicker* pPicker = pBar->GetPicker(commands[i]);
        ASSERT_NE(pPicker, nullptr);
        pickers[i] = dynamic_cast<CStylePicker*>(pPicker->GetWindow());
        ASSERT_NE(pickers[i], nullptr);
        EXPECT_EQ(pickers[i]->GetKind(), kinds[i]);
        EXPECT_EQ(pickers[i]->GetDocument(), m_pDoc);
        EXPECT_EQ(pickers[i]->GetCurSel(), pickers[i]->ChooseShownStyle());
        EXPECT_NE(pickers[i]->GetCurSel(), -1);
    }
    ScreenShot(m_pFrame, "property_bar_style_pickers");
    // The first palette of each, as it opens.
    const char* names[3] = {"figure_style_palette", "connector_style_palette",
                            "label_style_palette"};
    for (int i = 0; i < 3; ++i)
    {
        // Fills the palettes; without it Track would have no up-to-date cells to show.
        pickers[i]->NotifyDropDown();
        CPickerPalette& pal = pickers[i]->m_palettes[0];
        ASSERT_TRUE(pal.Track());
        SaveStylePickerPng(pal.GetPopup()->GetSurface(), names[i]);
        pal.GetPopup()->Close();
        wxTheApp->Yield(true);
    }

    CStylePicker* pFigs = pickers[0];
    pFigs->NotifyDropDown();
    int nCmd = -1;
    // Searches the first group's block of 51 commands for a style other than the current one, so
    // that the choice is a real change. Commands without a style give -1 and are passed over.
    for (UINT c = 33400; c < 33400 + 51 && nCmd < 0; ++c)
        if (pFigs->CommandToItem(c) >= 0 && pFigs->CommandToItem(c) != pFigs->GetCurSel())
            nCmd = (int)c;
    ASSERT_GE(nCmd, 0);
    const int nStyle = pFigs->CommandToItem((UINT)nCmd);
    pFigs->OnCommand((UINT)nCmd, 0);
    EXPECT_EQ(GetUIMode(), UIMODE_CREATE_FIGURE);
    EXPECT_EQ(m_pDoc->GetCurFigStyle(), nStyle);
    // The command changes the mode and the document's style. Another UI update then brings the
    // picker in line, and it must show the style just chosen.
    m_pFrame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(pFigs->GetCurSel(), nStyle);
    EXPECT_TRUE(m_shell.m_texts.empty());
}

namespace
{
// The style bar shown, its headers made through the same factory.
class StyleBarHeaderTest : public CSampleWindowTest
{
protected:
    // As for the property bar, everything is set before the window is created, but here the style
    // bar is open and its headers are switched on.
    void SetUp() override
    {
        RegisterStyleToolbarPickers();
        m_pFactory = new CScopedPickerFactory(MakeToolbarPickerFactory());
        ZarnSettings().CollapsedStyleBar = 0;
        ZarnSettings().ShowStyleBarCombos = 1;
        CSampleWindowTest::SetUp();
    }
    void TearDown() override
    {
        CSampleWindowTest::TearDown();
        delete m_pFactory;
        // The headers have commands of their own beside the three of the property bar, and the
        // makers of all six are emptied.
        for (UINT n : {36565u, 36566u, 36567u, 2116u, 2119u, 2120u})
            SetToolbarPickerMaker(n, {});
    }
    CScopedPickerFactory* m_pFactory = nullptr;
};
} // namespace

TEST_F(StyleBarHeaderTest, TheStyleBarsHeadersAreStylePickersWhoseChoiceChoosesTheStyle)
{
    CZarnStyleBar* pBar = m_pFrame->GetStyleBar();
    ASSERT_NE(pBar, nullptr);
    ASSERT_EQ(pBar->GetDocument(), m_pDoc);
    // Kinds and texts follow the order of the style bar's grids: labels, figures, connectors. The
    // loop runs to SBAR_GRID_COUNT, so both arrays must have an entry for each grid.
    const int kinds[3] = {CStylePicker::KIND_LABEL, CStylePicker::KIND_FIGURE,
                          CStylePicker::KIND_CONNECTOR};
    const char* texts[3] = {"Labels", "Figures", "Connectors"};
    for (int i = 0; i < SBAR_GRID_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        const CStyleButtonGrid& g = pBar->Grid(i);
        ASSERT_NE(g.m_pHeader, nullptr);
        auto* pPicker = dynamic_cast<CStylePicker*>(g.m_pHeaderWnd);
        ASSERT_NE(pPicker, nullptr);
        EXPECT_EQ(pPicker->GetKind(), kinds[i]);
        EXPECT_EQ(pPicker->GetLabel(), texts[i]);
        EXPECT_EQ(pPicker->GetRect().GetHeight(), kStyleBarHeaderHeight);
    }
    ScreenShot(m_pFrame, "style_bar_with_headers");
    // A figure style chosen in the figure header's drop-down is the style to
    // create with, and its button is pressed.
    const CStyleButtonGrid& figs = pBar->Grid(SBAR_GRID_FIGURES);
    auto* pFigs = dynamic_cast<CStylePicker*>(figs.m_pHeaderWnd);
    ASSERT_NE(pFigs, nullptr);
    pFigs->NotifyDropDown();
    ASSERT_GT(figs.m_list.GetCount(), 1);
    // The second style of the grid, so that the result cannot be confused with a default to the
    // first.
    const int nStyle = figs.m_list.GetStyle(1);
    pFigs->Select((WORD)nStyle);
    EXPECT_EQ(GetUIMode(), UIMODE_CREATE_FIGURE);
    EXPECT_EQ(m_pDoc->GetCurFigStyle(), nStyle);
    ASSERT_NE(figs.ButtonOfStyle(nStyle), nullptr);
    EXPECT_TRUE(figs.ButtonOfStyle(nStyle)->IsPressed());
    EXPECT_EQ(pFigs->GetCurSel(), nStyle);
    // Leaving create mode empties the header's selection: it shows a style only while figures of
    // that style are being created.
    EnterUIMode(UIMODE_SELECT, 0);
    EXPECT_EQ(pFigs->GetCurSel(), -1);
}
