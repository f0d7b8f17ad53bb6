// The property sheet frame in real windows (run under xvfb-run): pages made
// when first shown, a page that refuses to be left, OK, Apply and Cancel,
// F1, the left panel and the extra buttons of the row. With
// TT_RENDER_PNG_DIR set, the sheet is written there as a screenshot.
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/common/sheet_frame.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/shell/common/app_help.h"
#include "editor/shell/frame/ui_helpers.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// A page of one number edit (1 to 10) that records what the sheet asks of it.
class CNumberPage : public CSheetPage
{
public:
    // Both pages of a sheet write to the same log, so it shows the order of calls across pages.
    // The page keeps only a reference, so the log has to outlive it.
    CNumberPage(const char* pszCaption, int nEditId, std::vector<std::string>& log)
        : CSheetPage(pszCaption), m_nEditId(nEditId), m_log(log)
    {
    }
    void CreateControls() override
    {
        auto* pSizer = new wxBoxSizer(wxVERTICAL);
        pSizer->Add(new wxStaticText(this, wxID_ANY, "&Value:"), 0, wxALL, 4);
        // The edit must carry the id that DoDataExchange() and Type() look up.
        pSizer->Add(MakeExchangeEdit(this, m_nEditId), 0, wxALL, 4);
        SetSizer(pSizer);
    }
    // An "init" entry proves that the page was started; the tests use its absence to show that a
    // page never shown is left alone.
    BOOL OnInitDialog() override
    {
        m_log.push_back(Name() + " init");
        return CSheetPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Message 47101 is registered by the fixture. A value outside 1 to 10 makes the exchange
        // fail, and that is what keeps the page active and the sheet open.
        DDXX_IntEdit(pDX, m_nEditId, m_nValue, 1, 10, 47101);
    }
    BOOL OnApply() override
    {
        // Logs the member and not the text, so "apply 7" shows that the edit was read into
        // m_nValue before OnApply() was called.
        m_log.push_back(Name() + " apply " + std::to_string(m_nValue));
        return TRUE;
    }
    void OnCancel() override { m_log.push_back(Name() + " cancel"); }
    std::string Name() const { return GetCaption().GetString(); }
    void Type(const char* pszText)
    {
        // The edit exists only once the page has been created, so a page must be shown before this
        // is called. ChangeValue() sends no change event, so the page is not marked as modified
        // either.
        static_cast<wxTextCtrl*>(FindWindow(m_nEditId))->ChangeValue(pszText);
    }

    // Starts inside the range, so a page shown but not touched passes its check and applies 5.
    int m_nValue = 5;

private:
    int m_nEditId;
    std::vector<std::string>& m_log;
};

// A sheet of two such pages, the way the editor's sheets hold theirs.
class CTwoPageSheet : public CSheetFrame
{
public:
    // The pages are members and are built after the CSheetFrame base, so they can be added only in
    // the constructor's body. The sheet gets pointers to them, in tab order.
    CTwoPageSheet(int nStartPage, std::vector<std::string>& log)
        : CSheetFrame("Two Pages", nullptr, nStartPage), m_first("First", 3001, log),
          m_second("Second", 3002, log)
    {
        AddPage(&m_first);
        AddPage(&m_second);
    }
    // The hook lets a test build extra controls, refuse the sheet or end it before it is shown.
    // Without a hook the sheet simply opens.
    BOOL OnInitDialog() override { return m_init ? m_init(*this) : TRUE; }
    void OnDestroy() override { m_nClosedOn = GetActiveIndex(); }

    CNumberPage m_first;
    CNumberPage m_second;
    std::function<BOOL(CTwoPageSheet&)> m_init;
    // Stays -1 until OnDestroy() records the page that was active when the sheet closed.
    int m_nClosedOn = -1;
};

// A key as the window system reports it to the window with the focus.
void PressKey(wxWindow* pWnd, int nKey)
{
    // wxEVT_CHAR_HOOK travels from the focused window up through its parents, so the sheet sees
    // Escape and F1 although they are sent to an edit on a page.
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = nKey;
    key.SetEventObject(pWnd);
    pWnd->ProcessWindowEvent(key);
}

int RunSheet(CSheetFrame& sheet, std::function<void()> act)
{
    // Has to be queued before DoModal(), which does not return until the sheet ends. The modal
    // loop then runs the call, and the Yield() lets the sheet finish showing first. The act has to
    // close the sheet, or the test would wait in DoModal().
    wxTheApp->CallAfter(
        [act]
        {
            wxTheApp->Yield(true);
            act();
        });
    return sheet.DoModal();
}

class SheetFrameTest : public testing::Test
{
protected:
    SheetFrameTest() { RegisterString(47101, "Enter a value between %d and %d"); }
    const std::vector<std::string>& Messages() const { return m_services.m_shell.m_texts; }
    CDialogTestServices m_services;
    std::vector<std::string> m_log;
};
} // namespace

TEST_F(SheetFrameTest, PagesStartWhenFirstShownAndOkAppliesOnlyThose)
{
    // Opens on page 1, so the first page is never shown: it is not created, and neither "init" nor
    // "apply" appears for it in the log.
    CTwoPageSheet sheet(1, m_log);
    const int nResult = RunSheet(sheet,
                                 [&]
                                 {
                                     EXPECT_TRUE(sheet.IsOpen());
                                     EXPECT_EQ(1, sheet.GetActiveIndex());
                                     EXPECT_EQ(1, sheet.GetTabControl()->GetSelection());
                                     EXPECT_FALSE(sheet.m_first.IsPageCreated());
                                     EXPECT_TRUE(sheet.m_second.IsPageCreated());
                                     sheet.m_second.Type("7");
                                     sheet.PressButton(ID_SHEET_OK);
                                 });
    EXPECT_EQ(IDOK, nResult);
    EXPECT_EQ((std::vector<std::string>{"Second init", "Second apply 7"}), m_log);
    EXPECT_EQ(1, sheet.m_nClosedOn);
    // An index past the pages opens the first.
    std::vector<std::string> log;
    // Index 9 is past the two pages, so page 0 opens. A log of its own keeps these entries apart
    // from those of the first run. Cancel, like OK, reaches only the page that was created.
    CTwoPageSheet other(9, log);
    RunSheet(other, [&] { other.PressButton(ID_SHEET_CANCEL); });
    EXPECT_EQ((std::vector<std::string>{"First init", "First cancel"}), log);
}

TEST_F(SheetFrameTest, ARefusedValueKeepsItsPageAndTheSheetOpen)
{
    CTwoPageSheet sheet(0, m_log);
    const int nResult = RunSheet(sheet,
                                 [&]
                                 {
                                     // 12 is above the limit of 10. The three ways to leave the
                                     // page, SetActivePage(), the tab control and OK, are each
                                     // refused with one message, which makes up the three counted
                                     // at the end.
                                     sheet.m_first.Type("12");
                                     // Neither a tab change nor OK leaves it.
                                     EXPECT_FALSE(sheet.SetActivePage(1));
                                     // Unlike ChangeSelection(), SetSelection() sends the page
                                     // change events a click on the tab would, so the sheet gets
                                     // its chance to refuse.
                                     sheet.GetTabControl()->SetSelection(1);
                                     wxTheApp->Yield(true);
                                     EXPECT_EQ(0, sheet.GetTabControl()->GetSelection());
                                     sheet.PressButton(ID_SHEET_OK);
                                     EXPECT_TRUE(sheet.IsOpen());
                                     EXPECT_FALSE(sheet.m_second.IsPageCreated());
                                     sheet.m_first.Type("3");
                                     EXPECT_TRUE(sheet.SetActivePage(1));
                                     EXPECT_EQ(1, sheet.GetTabControl()->GetSelection());
                                     sheet.PressButton(ID_SHEET_OK);
                                 });
    EXPECT_EQ(IDOK, nResult);
    EXPECT_EQ(3, Messages().size());
    EXPECT_EQ("Enter a value between 1 and 10", Messages().front());
    // The value 3 was stored when the first page was left, yet it is applied only on OK, together
    // with the second page and in page order.
    EXPECT_EQ(
        (std::vector<std::string>{"First init", "Second init", "First apply 3", "Second apply 5"}),
        m_log);
}

TEST_F(SheetFrameTest, ApplyWaitsForAChangeAndStaysOpenWhileCancelAndEscapeApplyNothing)
{
    CTwoPageSheet sheet(0, m_log);
    const int nResult = RunSheet(sheet,
                                 [&]
                                 {
                                     wxButton* pApply = sheet.GetButton(ID_APPLY_NOW);
                                     ASSERT_NE(nullptr, pApply);
                                     EXPECT_FALSE(pApply->IsEnabled());
                                     // Typing this way does not mark the page, so SetModified() is
                                     // called by hand, and that is what enables Apply.
                                     sheet.m_first.Type("4");
                                     sheet.m_first.SetModified();
                                     EXPECT_TRUE(pApply->IsEnabled());
                                     sheet.PressButton(ID_APPLY_NOW);
                                     EXPECT_TRUE(sheet.IsOpen());
                                     EXPECT_FALSE(pApply->IsEnabled());
                                     // The 6 is typed after Apply and then dropped by Escape:
                                     // m_nValue stays at the applied 4. The sheet returns IDCANCEL
                                     // although an Apply came before.
                                     sheet.m_first.Type("6");
                                     PressKey(sheet.m_first.FindWindow(3001), WXK_ESCAPE);
                                 });
    EXPECT_EQ(IDCANCEL, nResult);
    EXPECT_EQ((std::vector<std::string>{"First init", "First apply 4", "First cancel"}), m_log);
    EXPECT_EQ(4, sheet.m_first.m_nValue);
}

TEST_F(SheetFrameTest, F1OpensTheSheetsHelpTopic)
{
    std::vector<DWORD> topics;
    // The handler is shared by the whole program, so the one before is kept and put back below.
    // Leaving the lambda installed would let it refer to topics after the test has ended.
    const AppHelpHandler saved = SetAppHelpHandler(
        [&](DWORD dwTopic)
        {
            topics.push_back(dwTopic);
            return true;
        });
    CTwoPageSheet sheet(0, m_log);
    sheet.SetHelpTopic(306);
    RunSheet(sheet,
             [&]
             {
                 PressKey(sheet.m_first.FindWindow(3001), WXK_F1);
                 sheet.PressButton(ID_SHEET_CANCEL);
             });
    SetAppHelpHandler(saved);
    EXPECT_EQ(std::vector<DWORD>{306}, topics);
}

TEST_F(SheetFrameTest, ASheetCanEndBeforeItIsShown)
{
    CTwoPageSheet refused(0, m_log);
    // FALSE from OnInitDialog() makes DoModal() return IDCANCEL without showing a window. That is
    // why neither sheet here needs RunSheet() to close it.
    refused.m_init = [](CTwoPageSheet&) { return FALSE; };
    EXPECT_EQ(IDCANCEL, refused.DoModal());
    EXPECT_FALSE(refused.IsShown());

    CTwoPageSheet ended(0, m_log);
    ended.m_init = [](CTwoPageSheet& s)
    {
        // A result set during initialisation counts even though the hook returns TRUE: the sheet
        // is not shown and DoModal() returns IDOK.
        s.EndDialog(IDOK);
        return TRUE;
    };
    EXPECT_EQ(IDOK, ended.DoModal());
    EXPECT_FALSE(ended.IsShown());
}

TEST_F(SheetFrameTest, TheLeftPanelAndRowButtonsSitBesideTheTabsAndButtons)
{
    CTwoPageSheet sheet(0, m_log);
    int nNewClicks = 0;
    sheet.m_init = [&](CTwoPageSheet& s)
    {
        // The first call gives the panel its width of 82 dialog units; the call without an
        // argument further down finds the same panel.
        wxPanel* pLeft = s.GetLeftPanel(82);
        auto* pSizer = new wxBoxSizer(wxVERTICAL);
        auto* pList = new wxListBox(pLeft, 1253);
        pList->Append("<All>");
        pList->Append("Router");
        pSizer->Add(pList, 1, wxEXPAND);
        pLeft->SetSizer(pSizer);
        s.AddRowButton(2127, "New")->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++nNewClicks; });
        s.AddRowButton(2128, "Copy");
        // The styles sheets' order: Close, then OK captioned Apply.
        s.GetButton(ID_SHEET_OK)->SetLabel("&Apply");
        s.GetButton(ID_APPLY_NOW)->Hide();
        // Puts OK in the place of Apply, to the right of Cancel. The sheet has to be laid out
        // again after the labels, the hidden button and the order have changed.
        s.MoveButtonTo(ID_SHEET_OK, ID_APPLY_NOW);
        s.GetButton(ID_SHEET_CANCEL)->SetLabel("Close");
        s.LayoutSheet();
        return TRUE;
    };
    RunSheet(sheet,
             [&]
             {
                 // The controls do not all share a parent, so they are compared in screen
                 // coordinates. From left to right the row has to read New, Copy, Close and Apply.
                 const wxRect rcLeft = sheet.GetLeftPanel()->GetScreenRect();
                 const wxRect rcTabs = sheet.GetTabControl()->GetScreenRect();
                 EXPECT_LT(rcLeft.GetRight(), rcTabs.GetLeft());
                 EXPECT_GE(rcLeft.width, DialogUnitsToPixelsX(&sheet, 82));
                 const wxRect rcNew = sheet.GetButton(2127)->GetScreenRect();
                 const wxRect rcCopy = sheet.GetButton(2128)->GetScreenRect();
                 const wxRect rcClose = sheet.GetButton(ID_SHEET_CANCEL)->GetScreenRect();
                 const wxRect rcOk = sheet.GetButton(ID_SHEET_OK)->GetScreenRect();
                 EXPECT_LT(rcNew.GetRight(), rcCopy.GetLeft());
                 EXPECT_LT(rcCopy.GetRight(), rcClose.GetLeft());
                 EXPECT_LT(rcClose.GetRight(), rcOk.GetLeft());
                 EXPECT_EQ(rcClose.height, rcNew.height);
                 ScreenShot(&sheet, "sheet_frame");
                 // A button added to the row runs only its own handler and leaves the sheet open,
                 // so Cancel is still needed to end it.
                 sheet.PressButton(2127);
                 sheet.PressButton(ID_SHEET_CANCEL);
             });
    EXPECT_EQ(1, nNewClicks);
}
