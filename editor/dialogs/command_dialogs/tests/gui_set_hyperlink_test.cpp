// "Set Hyperlink" in a real window (run under xvfb-run): OK takes the typed
// link, "..." puts the chosen file in relative to the diagram, Remove asks
// first and ends with the remove flag. With TT_RENDER_PNG_DIR set, the
// dialog is written there as a screenshot.
#include "editor/dialogs/command_dialogs/set_hyperlink_dlg.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/shell/common/app_help.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/textctrl.h>

namespace
{
// Each test runs the real dialog modally and plays the user from a callback queued before DoModal
// blocks. The callback has to end the dialog itself, or DoModal would not return. Message boxes
// and the file dialog are replaced by the test shell and a hook, so no second window waits for an
// answer. What the user chose is read from the dialog's public fields after it has closed.
int RunModal(CSetHyperlinkDlg& dlg, std::function<void()> act)
{
    wxTheApp->CallAfter(
        [act]
        {
            // Lets the window finish its pending layout and painting before the controls are used
            // or pictured.
            wxTheApp->Yield(true);
            act();
        });
    return dlg.DoModal();
}

void Click(wxWindow* pDlg, int nId)
{
    wxWindow* pButton = pDlg->FindWindow(nId);
    ASSERT_NE(nullptr, pButton) << nId;
    wxCommandEvent click(wxEVT_BUTTON, nId);
    click.SetEventObject(pButton);
    pButton->ProcessWindowEvent(click);
}

std::string EditText(wxWindow* pDlg)
{
    // The cast is unchecked, so the dialog has to be open with its link field in place.
    return static_cast<wxTextCtrl*>(pDlg->FindWindow(IDC_LINK_EDIT))->GetValue().utf8_string();
}
} // namespace

TEST(SetHyperlinkDialog, OkTakesTheLinkAndBrowseMakesTheChosenFileRelative)
{
    CDialogTestServices services;
    CSetHyperlinkDlg dlg(nullptr, "/data/plans/main.zrd");
    // Set before DoModal, as the dialog fills its field from it when it opens.
    dlg.m_strLink = "old.zrd";
    CFileDialogRequest asked;
    // Stands in for the file dialog: keeps the request for the checks below and returns a fixed
    // file with the relative box ticked.
    dlg.m_runFileDialog = [&asked](const CFileDialogRequest& req, CFileDialogResult& result)
    {
        asked = req;
        result.paths = {"/data/plans/sub/next.zrd"};
        result.bRelativePath = true;
        return true;
    };
    std::string shown;
    const int nResult = RunModal(dlg,
                                 [&]
                                 {
                                     shown = EditText(&dlg);
                                     ScreenShot(&dlg, "set_hyperlink");
                                     Click(&dlg, IDC_LINK_BROWSE);
                                     Click(&dlg, wxID_OK);
                                 });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(shown, "old.zrd");
    EXPECT_EQ(asked.nTemplate, 230u);
    EXPECT_EQ(asked.strInitialDir, "/data/plans/") << "a bare name starts beside the diagram";
    // The diagram lies in /data/plans, so /data/plans/sub/next.zrd becomes ./sub/next.zrd.
    EXPECT_EQ(dlg.m_strLink, "./sub/next.zrd");
    EXPECT_FALSE(dlg.m_bRemove);
}

TEST(SetHyperlinkDialog, F1ShowsTheDialogsHelpTopic)
{
    CDialogTestServices services;
    std::vector<DWORD> topics;
    // The help handler is global and this one refers to the local topics, so the old one has to be
    // put back before the test ends.
    const AppHelpHandler saved = SetAppHelpHandler(
        [&topics](DWORD dwTopic)
        {
            topics.push_back(dwTopic);
            return true;
        });
    CSetHyperlinkDlg dlg(nullptr, "/data/plans/main.zrd");
    RunModal(dlg,
             [&]
             {
                 // Sent to the link field, where the focus would be; a char hook event travels up
                 // to the dialog, which handles F1.
                 wxKeyEvent key(wxEVT_CHAR_HOOK);
                 key.m_keyCode = WXK_F1;
                 wxWindow* pEdit = dlg.FindWindow(IDC_LINK_EDIT);
                 key.SetEventObject(pEdit);
                 pEdit->ProcessWindowEvent(key);
                 Click(&dlg, wxID_CANCEL);
             });
    SetAppHelpHandler(saved);
    EXPECT_EQ(topics, std::vector<DWORD>{315});
}

TEST(SetHyperlinkDialog, RemoveAsksAndOnlyYesEndsTheDialogWithTheRemoveFlag)
{
    CDialogTestServices services;
    CSetHyperlinkDlg dlg(nullptr, "/data/plans/main.zrd");
    dlg.m_strLink = "http://example.org/";
    // The shell gives this answer to each question until it is changed, so the first Remove gets
    // No.
    services.m_shell.m_nAnswer = IDNO;
    bool bStillOpen = false;
    const int nResult = RunModal(dlg,
                                 [&]
                                 {
                                     Click(&dlg, IDC_LINK_REMOVE);
                                     bStillOpen = dlg.IsModal();
                                     services.m_shell.m_nAnswer = IDYES;
                                     Click(&dlg, IDC_LINK_REMOVE);
                                 });
    EXPECT_TRUE(bStillOpen);
    // Remove ends with IDOK just as OK does, so a caller has to look at m_bRemove to tell them
    // apart.
    EXPECT_EQ(nResult, IDOK);
    EXPECT_TRUE(dlg.m_bRemove);
    // Two texts for two clicks: the question comes each time, also after a No.
    ASSERT_EQ(services.m_shell.m_texts.size(), 2u);
    EXPECT_EQ(services.m_shell.m_texts[0], "Delete and remove the hyperlink?");
}
