// The style choosers on the sample diagram (run under xvfb-run): the
// category a chooser opens on, the check boxes' clicks and double clicks,
// changes that reach the styles only on OK, a double click on a name that
// chooses it, the label chooser without categories, and descriptions cut to
// two lines. With TT_RENDER_PNG_DIR set, the figure chooser is written
// there as a picture.
#include "editor/dialogs/pickers/style_chooser_dlg.h"
#include "editor/dialogs/tests/sample_window_fixture.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/styles_library.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <wx/combobox.h>

namespace
{
class StyleChooserTest : public CSampleWindowTest
{
protected:
    void SetUp() override
    {
        CSampleWindowTest::SetUp();
        m_pTable = m_pDoc->GetFigStyles();
        ASSERT_GE(m_pTable->CountFigStyles(), 3);
        // Two figure styles without a category, the others in "Shapes".
        for (int n = 0; n < m_pTable->CountFigStyles(); ++n)
            m_pTable->GetStyle(m_pTable->GetFigStyleIndex(n))->m_strCategory =
                n < 2 ? "" : "Shapes";
        m_pTable->SetModified();
        m_nPlain = m_pTable->GetFigStyleIndex(1);
        m_nShape = m_pTable->GetFigStyleIndex(2);
    }
    // Opens the chooser as the dialog's start does, without the modal run.
    template <class T> void Open(T& dlg)
    {
        dlg.InitDialog();
        dlg.Show();
        wxTheApp->Yield(true);
    }
    // A press on one of a row's check boxes (upper: in the menu; lower: a
    // style-bar button).
    wxPoint Box(CStyleListBox& list, int nRow, bool bUpper)
    {
        const CRect rc = list.GetColumnRect(nRow, 2);
        return wxPoint(rc.left + 5, rc.top + (bUpper ? 6 : 20));
    }
    int RowOf(CStyleListBox& list, int nStyle)
    {
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItem(i)->nStyle == nStyle) return i;
        return -1;
    }
    // The list's rows as it draws them, written as a PNG file into the
    // folder TT_RENDER_PNG_DIR names, when it does.
    void SaveRows(CStyleListBox& list, const char* pszName)
    {
        const char* dir = std::getenv("TT_RENDER_PNG_DIR");
        if (!dir) return;
        const int nWidth = list.GetClientSize().x, nRows = std::min(list.GetItemCount(), 8);
        cairo_surface_t* s =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, nWidth, nRows * list.m_nRowHeight);
        {
            CDC dc;
            ASSERT_TRUE(dc.AttachSurface(s));
            for (int i = 0; i < nRows; ++i)
                list.DrawRow(&dc, i,
                             CRect(0, i * list.m_nRowHeight, nWidth, (i + 1) * list.m_nRowHeight));
            dc.Flush();
        }
        cairo_surface_write_to_png(s, (std::string(dir) + "/" + pszName + ".png").c_str());
        cairo_surface_destroy(s);
    }
    CFigStylesLibrary* m_pTable = nullptr;
    int m_nPlain = -1, m_nShape = -1;
};
} // namespace

TEST_F(StyleChooserTest, TheChooserOpensOnTheCategoryAskedOrItsFallback)
{
    struct Case
    {
        const char* pszAsked;
        const char* pszShown;
        bool bHasPlain, bHasShape;
    };
    const Case cases[] = {
        {"", "<Styles without a category>", true, false},
        {"(no category)", "<Styles without a category>", true, false},
        {"Shapes", "Shapes", false, true},
        {"Gone", "<All>", true, true},
        {"<All>", "<All>", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszAsked);
        CFigStyleChooserDlg dlg(m_nShape, 40, 40, c.pszAsked);
        Open(dlg);
        EXPECT_EQ(dlg.m_pCombo->GetStringSelection().utf8_string(), c.pszShown);
        CStyleListBox& list = *dlg.GetList();
        EXPECT_EQ(RowOf(list, m_nPlain) >= 0, c.bHasPlain);
        EXPECT_EQ(RowOf(list, m_nShape) >= 0, c.bHasShape);
        EXPECT_EQ(dlg.m_nItemCount, list.GetItemCount());
        EXPECT_TRUE(dlg.m_pCombo->IsShown());
        EXPECT_EQ(dlg.m_pCombo->FindString("(no category)"), wxNOT_FOUND);
        EXPECT_FALSE(dlg.FindWindow(IDC_CHOOSER_EDIT_STYLES)->IsEnabled())
            << "the edit button waits for the caller's flag";
        if (c.bHasShape)
        {
            EXPECT_EQ(list.GetSelection(), RowOf(list, m_nShape));
        }
        dlg.Hide();
    }
}

TEST_F(StyleChooserTest, TicksStayPendingAcrossCategoriesAndReachTheStylesOnlyOnOk)
{
    CStyle* pPlain = m_pTable->GetStyle(m_nPlain);
    const BOOL bButton = pPlain->m_bHasButton, bMenu = pPlain->m_bInMenu;
    for (bool bOk : {false, true})
    {
        SCOPED_TRACE(bOk);
        CFigStyleChooserDlg dlg(m_nPlain, 40, 40, "");
        Open(dlg);
        CStyleListBox& list = *dlg.GetList();
        const int nRow = RowOf(list, m_nPlain);
        ASSERT_GE(nRow, 0);
        // The lower box: the style-bar button; the row's selection stays.
        list.SetSelection(wxNOT_FOUND);
        EXPECT_TRUE(list.OnLButtonDown(Box(list, nRow, false)));
        EXPECT_EQ(list.GetItem(nRow)->bHasButton, !bButton);
        EXPECT_EQ(list.GetSelection(), wxNOT_FOUND);
        // A double click on the upper box toggles it twice.
        list.OnLButtonDown(Box(list, nRow, true));
        list.OnLButtonDblClk(Box(list, nRow, true));
        list.OnLButtonUp();
        EXPECT_EQ(list.GetItem(nRow)->bInMenu, bMenu);
        EXPECT_FALSE(list.m_bOkOnRelease) << "a double click on a box does not close";

        // Another category and back: the tick is still shown, not yet written.
        dlg.m_pCombo->SetStringSelection("Shapes");
        dlg.OnCategoryChange();
        EXPECT_EQ(RowOf(list, m_nPlain), -1);
        EXPECT_EQ(pPlain->m_bHasButton, bButton);
        dlg.m_pCombo->SetStringSelection("<All>");
        dlg.OnCategoryChange();
        ASSERT_GE(RowOf(list, m_nPlain), 0);
        EXPECT_EQ(list.GetItem(RowOf(list, m_nPlain))->bHasButton, !bButton);
        if (bOk) dlg.OnOK();
        dlg.Hide();
        // Cancel (the dialog just going) changes no style.
        EXPECT_EQ(pPlain->m_bHasButton, bOk ? !bButton : bButton);
        EXPECT_EQ(pPlain->m_bInMenu, bMenu);
        EXPECT_EQ(dlg.m_bFlagsChanged, bOk);
        EXPECT_EQ(dlg.m_bButtonFlagChanged, bOk);
    }
}

TEST_F(StyleChooserTest, ADoubleClickOnANameChoosesItAndTheLabelChooserHasNoCategories)
{
    CFigStyleChooserDlg dlg(m_nPlain, 40, 40, "<All>");
    dlg.m_bEditEnabled = TRUE;
    Open(dlg);
    EXPECT_TRUE(dlg.FindWindow(IDC_CHOOSER_EDIT_STYLES)->IsEnabled());
    CStyleListBox& list = *dlg.GetList();
    const int nRow = RowOf(list, m_nShape);
    ASSERT_GE(nRow, 0);
    list.SetSelection(nRow);
    const CRect rcName = list.GetColumnRect(nRow, 1);
    const wxPoint pt(rcName.left + 4, rcName.top + 4);
    EXPECT_FALSE(list.OnLButtonDown(pt)) << "the list selects as usual";
    list.OnLButtonDblClk(pt);
    EXPECT_TRUE(list.m_bOkOnRelease);
    list.OnLButtonUp();
    EXPECT_EQ(dlg.m_nSelStyle, m_nShape);
    EXPECT_FALSE(dlg.m_bFlagsChanged);
    SaveRows(list, "figure_style_chooser_rows");
    dlg.Hide();

    CLabelStyleChooserDlg labels(-1, 40, 40);
    Open(labels);
    EXPECT_FALSE(labels.FindWindow(IDC_CHOOSER_CATEGORY)->IsShown());
    EXPECT_FALSE(labels.FindWindow(IDC_CHOOSER_CATEGORY_LABEL)->IsShown());
    EXPECT_EQ(labels.GetList()->GetItemCount(), m_pTable->CountLabelStyles());
    SaveRows(*labels.GetList(), "label_style_chooser_rows");
    labels.Hide();
}

TEST(StyleChooserText, ADescriptionIsCutToTwoLines)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
    CDC dc;
    ASSERT_TRUE(dc.AttachSurface(s));
    const int nChar = dc.GetTextExtent(CString("x")).cx;
    ASSERT_GT(nChar, 0);
    const int nWidth = dc.GetTextExtent(CString("aaaa bbbb")).cx;
    struct Case
    {
        const char *pszText, *pszLine1, *pszLine2;
    };
    const Case cases[] = {
        {"", "", ""},
        {"aaaa bbbb", "aaaa bbbb", ""},
        {"aaaa bbbb cccc", "aaaa bbbb", "cccc"},
    };
    for (const Case& c : cases)
    {
        CString l1, l2;
        SplitTextInTwoLines(&dc, c.pszText, nWidth, l1, l2);
        EXPECT_STREQ(l1.GetString(), c.pszLine1) << c.pszText;
        EXPECT_STREQ(l2.GetString(), c.pszLine2) << c.pszText;
    }
    CString l1, l2;
    SplitTextInTwoLines(&dc, "aaaa bbbb cccc dddd eeee ffff gggg", nWidth, l1, l2);
    EXPECT_STREQ(l1.GetString(), "aaaa bbbb");
    const std::string second = l2.GetString();
    ASSERT_GE(second.size(), 3u);
    EXPECT_EQ(second.substr(second.size() - 3), "...");
    EXPECT_LE(dc.GetTextExtent(l2).cx, nWidth);
    dc.Flush();
    cairo_surface_destroy(s);
}
