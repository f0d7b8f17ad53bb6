// The news tool bar's Customize dialog (run under xvfb-run): the two lists
// it shows for a layout, what its buttons move, and what OK writes.
#include "feedreader/views/customize_dialog.h"
#include "feedreader/views/news_toolbar.h"
#include "feedreader/views/view_strings.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "views_test_util.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include <cstdio>
#include <cstdlib>

namespace
{
class CustomizeDialogTest : public BarTest
{
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        RegisterViewStrings();
        m_bar.m_order = {1, 0, 2};
        m_bar.SetDefaultButtons();
        m_bar.GetCustomizeInfo(m_info);
    }
    std::vector<std::string> Names(const std::vector<int>& rows, const CCustomizeDlg& dlg)
    {
        std::vector<std::string> out;
        for (int i : rows)
            out.push_back(std::string(dlg.ItemName(i)));
        return out;
    }
    static std::vector<std::string> ListTexts(wxWindow* dialog, int id)
    {
        auto* list = wxDynamicCast(dialog->FindWindow(id), wxListCtrl);
        std::vector<std::string> out;
        for (long i = 0; list && i < list->GetItemCount(); ++i)
            out.push_back(list->GetItemText(i).utf8_string());
        return out;
    }

    CNewsToolBar m_bar;
    CCustomizeInfo m_info;
    CLoggingConfig m_config;
};

TEST_F(CustomizeDialogTest, TheListsShowTheLayoutAndEveryOtherButtonAfterTheSeparator)
{
    EXPECT_EQ(m_info.nBitmap, 147u);
    EXPECT_EQ(m_info.pOrder, &m_bar.m_order);
    EXPECT_EQ(m_info.nButtonCount, 8);
    CCustomizeDlg dlg(m_info, &m_config);
    wxDialog* window = dlg.CreateDialogWindow(m_frame);
    const std::vector<std::string> current = {"Back", "Separator", "Forward"};
    const std::vector<std::string> usable = {"Separator", "Home", "Subscribe",
                                             "Update",    "Find", "Watch"};
    EXPECT_EQ(Names(dlg.m_current, dlg), current);
    EXPECT_EQ(Names(dlg.m_usable, dlg), usable);
    EXPECT_EQ(ListTexts(window, 196), current);
    EXPECT_EQ(ListTexts(window, 202), usable);
    // Without stored options: labels below, small icons.
    EXPECT_EQ(wxDynamicCast(window->FindWindow(199), wxChoice)->GetStringSelection(),
              "Text label on bottom");
    EXPECT_EQ(wxDynamicCast(window->FindWindow(200), wxChoice)->GetStringSelection(),
              "Small icons");

    // ">>" through the window's button: the selected usable row (the
    // separator) goes before the selected current row and stays usable.
    wxCommandEvent press(wxEVT_BUTTON, 201);
    window->FindWindow(201)->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(ListTexts(window, 196),
              (std::vector<std::string>{"Separator", "Back", "Separator", "Forward"}));
    EXPECT_EQ(ListTexts(window, 202), usable);
    window->Destroy();
}

// Regression: under a skin the lists showed the standard pictures, not the
// skin's tool bar strip.
TEST_F(CustomizeDialogTest, TheListsShowTheSkinsPicturesWhenTheBarHasAStrip)
{
    // A strip of 16-pixel cells all in one colour no standard picture has.
    wxInitAllImageHandlers();
    const std::string strip = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                              "/tt_customize_strip.png";
    wxImage cells(16 * 12, 16);
    cells.SetRGB(wxRect(0, 0, 16 * 12, 16), 12, 200, 34);
    ASSERT_TRUE(cells.SaveFile(strip, wxBITMAP_TYPE_PNG));
    m_info.strSmallStripFile = strip.c_str();
    CCustomizeDlg dlg(m_info, &m_config);
    wxDialog* window = dlg.CreateDialogWindow(m_frame);
    auto* list = wxDynamicCast(window->FindWindow(196), wxListCtrl);
    ASSERT_NE(list, nullptr);
    wxImageList* images = list->GetImageList(wxIMAGE_LIST_SMALL);
    ASSERT_NE(images, nullptr);
    ASSERT_GT(images->GetImageCount(), 0);
    const wxImage first = images->GetBitmap(0).ConvertToImage();
    EXPECT_EQ(first.GetRed(8, 8), 12);
    EXPECT_EQ(first.GetGreen(8, 8), 200);
    EXPECT_EQ(first.GetBlue(8, 8), 34);
    window->Destroy();
    std::remove(strip.c_str());
}

TEST_F(CustomizeDialogTest, ButtonsMoveRowsAndSeparatorsNeverReturnToTheUsableList)
{
    CCustomizeDlg dlg(m_info, &m_config);
    dlg.Init();
    // "Up" on the first row does nothing.
    dlg.OnUp();
    EXPECT_EQ(dlg.m_current, (std::vector<int>{1, 0, 2}));
    // Down moves Back below the separator, with it.
    dlg.OnDown();
    EXPECT_EQ(dlg.m_current, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dlg.m_nCurrentSel, 1);
    // "<<" on the separator removes it and adds nothing.
    dlg.m_nCurrentSel = 0;
    dlg.OnRemove();
    EXPECT_EQ(dlg.m_current, (std::vector<int>{1, 2}));
    EXPECT_EQ(dlg.m_usable, (std::vector<int>{0, 3, 4, 5, 6, 7}));
    // "<<" on Forward puts it back in the usable list at its selection
    // (after the separator row) and selects it.
    dlg.m_nCurrentSel = 1;
    dlg.m_nUsableSel = 0;
    dlg.OnRemove();
    EXPECT_EQ(dlg.m_current, (std::vector<int>{1}));
    EXPECT_EQ(dlg.m_usable, (std::vector<int>{0, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(dlg.m_nUsableSel, 1);
    EXPECT_EQ(dlg.m_nCurrentSel, 0);
    // ">>" on Watch (the last row) moves it and selects the row now last.
    dlg.m_nUsableSel = 6;
    dlg.m_nCurrentSel = -1;
    dlg.OnAdd();
    EXPECT_EQ(dlg.m_current, (std::vector<int>{1, 7}));
    EXPECT_EQ(dlg.m_usable, (std::vector<int>{0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(dlg.m_nUsableSel, 5);
}

TEST_F(CustomizeDialogTest, OkReplacesTheLayoutAndWritesBothOptionsCancelKeepsThem)
{
    {
        CCustomizeDlg dlg(m_info, &m_config);
        dlg.Init();
        dlg.OnDown();
        dlg.m_nLabelMode = 1;
        dlg.m_nIconSize = 1;
        // Cancel: the dialog simply goes.
    }
    EXPECT_EQ(m_bar.m_order, (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(m_config.m_log.empty());

    CCustomizeDlg dlg(m_info, &m_config);
    dlg.Init();
    dlg.OnDown();
    dlg.m_nLabelMode = 1;
    dlg.m_nIconSize = 1;
    dlg.OnOK();
    EXPECT_EQ(m_bar.m_order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m_config.m_log,
              (std::vector<std::string>{"Toolbar LabelMode VT_I4 1", "Toolbar IconSize VT_I4 1"}));
}
} // namespace
