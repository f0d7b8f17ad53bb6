// The small dialogs in real windows (run under xvfb-run): "Update?",
// "Question", "Warning" and the style-name dialogs answered as a user would,
// the services the program installs, Copy Styles asking "Update?", and the
// list and edit controls. With TT_RENDER_PNG_DIR set, the dialogs are
// written there as screenshots.
#include "editor/dialogs/command_dialogs/dialog_services.h"
#include "editor/dialogs/controls/list_controls.h"
#include "editor/dialogs/common/message_dialogs.h"
#include "editor/dialogs/common/style_name_dialogs.h"
#include "editor/dialogs/common/system_dialogs.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/files/documents/document_files.h"
#include "editor/files/loaders/loader_variants.h"
#include "editor/files/common/locked_file.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/app/zarn_shell.h"
#include "editor/model/document/zarn_doc.h"
#include "platform/base/string_table.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace
{
// Runs the dialog modally; act() runs once it is on screen.
template <typename D> int RunSmallDialogModal(D& dlg, std::function<void()> act)
{
    // Queued before DoModal(), which blocks, so that the dialog's own event loop runs it. The act
    // has to end the dialog, or DoModal() would not return.
    wxTheApp->CallAfter(
        [act]
        {
            wxTheApp->Yield(true);
            act();
        });
    return dlg.DoModal();
}

// Sends the click directly, so it is handled before this returns. A missing button fails the test
// by its id, but ASSERT leaves only this helper and the caller goes on.
void ClickDialogButton(wxWindow* pDlg, int nId)
{
    wxWindow* pButton = pDlg->FindWindow(nId);
    ASSERT_NE(nullptr, pButton) << nId;
    wxCommandEvent click(wxEVT_BUTTON, nId);
    click.SetEventObject(pButton);
    pButton->ProcessWindowEvent(click);
}

void PressEscape(wxWindow* pDlg)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(pDlg);
    pDlg->ProcessWindowEvent(key);
}

void Tick(wxWindow* pDlg, bool bOn)
{
    // SetValue() sends no event, so the dialog has to read the box itself when it closes.
    static_cast<wxCheckBox*>(pDlg->FindWindow(IDC_DONT_SHOW_AGAIN))->SetValue(bOn);
}

std::string Label(wxWindow* pDlg, int nId)
{
    wxWindow* p = pDlg->FindWindow(nId);
    return p ? p->GetLabel().utf8_string() : "<none>";
}

wxTextCtrl* NameEdit(wxWindow* pDlg)
{
    return static_cast<wxTextCtrl*>(pDlg->FindWindow(IDC_STYLE_NAME));
}

class SmallDialogsTest : public testing::Test
{
protected:
    const std::vector<std::string>& Messages() const { return m_services.m_shell.m_texts; }
    CDialogTestServices m_services;
};
} // namespace

TEST_F(SmallDialogsTest, UpdateShowsItsTwoLinesAndEachButtonOrEscapeEndsIt)
{
    // The callers depend on these numbers: Yes 6, No 7, overwrite all 8, overwrite none 2118, and
    // 2 for Escape, the value of IDCANCEL.
    const struct
    {
        int button; // 0: Escape
        int result;
    } cases[] = {{IDYES, 6}, {IDNO, 7}, {ID_OVERWRITE_ALL, 8}, {ID_OVERWRITE_NONE, 2118}, {0, 2}};
    for (const auto& c : cases)
    {
        COverwriteDlg dlg;
        dlg.m_strLine1 = "Overwrite Figure Style";
        dlg.m_strLine2 = "'Process' ?";
        std::string line1, line2;
        const int result = RunSmallDialogModal(dlg,
                                               [&]
                                               {
                                                   line1 = Label(&dlg, IDC_OVERWRITE_LINE1);
                                                   line2 = Label(&dlg, IDC_OVERWRITE_LINE2);
                                                   if (c.button == IDYES)
                                                       ScreenShot(&dlg, "update_dialog");
                                                   if (c.button)
                                                       ClickDialogButton(&dlg, c.button);
                                                   else
                                                       PressEscape(&dlg);
                                               });
        EXPECT_EQ(c.result, result);
        EXPECT_EQ("Overwrite Figure Style", line1);
        EXPECT_EQ("'Process' ?", line2);
        EXPECT_EQ("Update?", dlg.GetTitle());
    }
}

TEST_F(SmallDialogsTest, QuestionStoresItsCheckBoxWithYesAndWithNo)
{
    for (int button : {IDYES, IDNO})
    {
        CQuestionDlg dlg;
        dlg.m_strText = "Apply changes to grouped objects?";
        const int result =
            RunSmallDialogModal(dlg,
                                [&]
                                {
                                    if (button == IDYES) ScreenShot(&dlg, "question_dialog");
                                    EXPECT_EQ(dlg.m_strText.str(), Label(&dlg, IDC_QUESTION_TEXT));
                                    // The box is ticked before both answers, because No has to
                                    // store the choice as well. Compare the warning dialog below,
                                    // where Cancel does not.
                                    Tick(&dlg, true);
                                    ClickDialogButton(&dlg, button);
                                });
        EXPECT_EQ(button, result);
        EXPECT_TRUE(dlg.m_bDontAskAgain);
        EXPECT_EQ("Question", dlg.GetTitle());
    }
}

TEST_F(SmallDialogsTest, WarningStoresItsCheckBoxWithOkAndCancelLeavesTheFlag)
{
    // The buttons carry the toolkit's ids, and DoModal() has to turn them into IDOK and IDCANCEL.
    // The box is ticked in both runs, but only OK copies it to the member; Cancel leaves the FALSE
    // set beforehand.
    for (int button : {wxID_OK, wxID_CANCEL})
    {
        CWarningDlg dlg;
        dlg.m_strText = "Some objects lie outside the margins.";
        dlg.m_bDontShowAgain = FALSE;
        const int result = RunSmallDialogModal(dlg,
                                               [&]
                                               {
                                                   if (button == wxID_OK)
                                                       ScreenShot(&dlg, "warning_dialog");
                                                   Tick(&dlg, true);
                                                   ClickDialogButton(&dlg, button);
                                               });
        EXPECT_EQ(button == wxID_OK ? IDOK : IDCANCEL, result);
        EXPECT_EQ(button == wxID_OK, dlg.m_bDontShowAgain != FALSE);
    }
    CHintDlg hint;
    hint.m_strText = "A hint.";
    EXPECT_EQ(IDOK, RunSmallDialogModal(hint,
                                        [&]
                                        {
                                            Tick(&hint, true);
                                            ClickDialogButton(&hint, wxID_OK);
                                        }));
    EXPECT_TRUE(hint.m_bDontShowAgain);
}

// A warning of several lines, one of them long, shows all of them above its
// check box and buttons, and stands centred on its parent window.
TEST_F(SmallDialogsTest, AWarningOfSeveralLinesIsSizedToItsTextAndCentredOnItsParent)
{
    // A parent of known place and size gives the dialog something to be centred on. The Yield()
    // lets the frame appear before the dialog takes its position from it.
    auto* pParent = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(40, 30), wxSize(900, 700));
    pParent->Show();
    wxTheApp->Yield(true);
    {
        // The inner block ends the dialog's life before its parent is destroyed below.
        wxRect text, check, ok, client, dialog;
        CWarningDlg dlg(pParent);
        dlg.m_strText = "Error loading line 212:\n\"Bounds 1024 2048 3072 4096 and some more words "
                        "to make it long...\"\n\nThe file ends inside a record.\nThe rest of the "
                        "file is skipped: press OK to open what was read, Cancel to stop.";
        // Where the dialog asked to stand when it came up (the test's display has
        // no window manager to place it).
        wxTheApp->CallAfter([&] { dialog = dlg.GetScreenRect(); });
        // This queues its own call behind the one above, so the dialog's place is recorded before
        // the screenshot is made.
        RunSmallDialogModal(dlg,
                            [&]
                            {
                                ScreenShot(&dlg, "warning_dialog_long");
                                text = dlg.FindWindow(IDC_WARNING_TEXT)->GetRect();
                                check = dlg.FindWindow(IDC_DONT_SHOW_AGAIN)->GetRect();
                                ok = dlg.FindWindow(wxID_OK)->GetRect();
                                client = wxRect(wxPoint(0, 0), dlg.GetClientSize());
                                ClickDialogButton(&dlg, wxID_CANCEL);
                            });
        // Six lines at least (the long one wraps), each of a line's height.
        const int nLine = dlg.GetCharHeight();
        // The text has five lines as written, the blank one included, and the long one takes at
        // least two rows, which makes six.
        EXPECT_GE(text.height, 6 * nLine);
        EXPECT_LE(text.GetBottom(), check.GetTop());
        EXPECT_TRUE(client.Contains(ok)) << "OK lies inside the dialog";
        EXPECT_TRUE(client.Contains(check));
        // Compares the middle of both windows and allows 40 pixels of difference each way.
        const wxPoint centre = pParent->GetScreenRect().GetPosition() + pParent->GetSize() / 2;
        const wxPoint mine = dialog.GetPosition() + dialog.GetSize() / 2;
        EXPECT_NEAR(mine.x, centre.x, 40);
        EXPECT_NEAR(mine.y, centre.y, 40);
    }
    pParent->Destroy();
    wxTheApp->Yield(true);
}

TEST_F(SmallDialogsTest, ABlankOrQuotedStyleNameIsRefusedAndTheDialogStays)
{
    CNewFigStyleDlg dlg(FALSE);
    dlg.m_strName = "Figure Style 3";
    std::vector<bool> shownAfter;
    std::string typedLong;
    bool reminderShown = false;
    const int result =
        RunSmallDialogModal(dlg,
                            [&]
                            {
                                reminderShown = dlg.FindWindow(IDC_STYLE_REMINDER)->IsShown();
                                ScreenShot(&dlg, "new_figure_style_dialog");
                                // The edit starts with the suggested name, so it is emptied first.
                                // Of the 40 characters typed, 30 may remain, which is the longest
                                // name the edit takes.
                                NameEdit(&dlg)->ChangeValue("");
                                // Typed one character at a time.
                                for (int i = 0; i < 40; ++i)
                                    NameEdit(&dlg)->WriteText("x");
                                typedLong = NameEdit(&dlg)->GetValue().utf8_string();
                                // The first three names have nothing but blanks or are empty, and
                                // the fourth holds quotes. Each one costs a message, which gives
                                // the four counted below.
                                for (const char* name : {"  ", " \t", "", "Say \"hi\""})
                                {
                                    NameEdit(&dlg)->ChangeValue(name);
                                    ClickDialogButton(&dlg, wxID_OK);
                                    // Gives a close that was only queued the time to happen, so
                                    // IsShown() tells whether the dialog really stayed.
                                    wxTheApp->Yield(true);
                                    shownAfter.push_back(dlg.IsShown());
                                }
                                // A refused name is left in the edit for the user to correct.
                                EXPECT_EQ("Say \"hi\"", NameEdit(&dlg)->GetValue().utf8_string());
                                NameEdit(&dlg)->ChangeValue("Decision");
                                ClickDialogButton(&dlg, wxID_OK);
                            });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ("Decision", dlg.m_strName.str());
    EXPECT_EQ("New Figure Style", dlg.GetTitle());
    EXPECT_TRUE(reminderShown);
    EXPECT_EQ(std::string(30, 'x'), typedLong);
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), shownAfter);
    ASSERT_EQ(4u, Messages().size());
    EXPECT_EQ("A valid style name must contain non-blank characters, no quotes.", Messages()[0]);
}

TEST_F(SmallDialogsTest, StyleNameCaptionsFollowRenameThenCopyThenNew)
{
    // Rename wins over Copy when both are set, as the third row shows. The reminder is expected in
    // none of these dialogs; the test above covers the new figure style, where it does appear.
    const struct
    {
        bool con, label, copy, rename;
        const char* caption;
        bool reminder;
    } cases[] = {
        {true, false, false, false, "New Connector Style", false},
        {true, false, true, false, "Copy Connector Style", false},
        {true, false, true, true, "Rename Connector Style", false},
        {false, false, true, false, "Copy Figure Style", false},
        {false, false, false, true, "Rename Figure Style", false},
        {false, true, false, false, "New Label Style", false},
        {false, true, true, false, "Copy Label Style", false},
        {false, true, false, true, "Rename Label Style", false},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<CStyleNameDlg> pDlg;
        if (c.con)
            pDlg = std::make_unique<CNewConStyleDlg>();
        else
        {
            auto pFig = std::make_unique<CNewFigStyleDlg>(c.copy);
            pFig->m_bLabel = c.label;
            pDlg = std::move(pFig);
        }
        // The flags have to be set before the dialog runs, as the caption is chosen from them. The
        // figure dialog gets the copy flag in its constructor as well.
        pDlg->m_bCopy = c.copy;
        pDlg->m_bRename = c.rename;
        pDlg->m_strName = "Name";
        bool reminder = false;
        EXPECT_EQ(IDCANCEL, RunSmallDialogModal(*pDlg,
                                                [&]
                                                {
                                                    // A dialog may have no reminder control at all, so a
                                                    // null pointer counts as not shown.
                                                    wxWindow* p =
                                                        pDlg->FindWindow(IDC_STYLE_REMINDER);
                                                    reminder = p && p->IsShown();
                                                    PressEscape(pDlg.get());
                                                }));
        EXPECT_EQ(c.caption, pDlg->GetTitle()) << c.caption;
        EXPECT_EQ(c.reminder, reminder) << c.caption;
    }
}

TEST_F(SmallDialogsTest, TheInstalledServicesAskInTheirDialogs)
{
    CZarnDialogServices services;
    RegisterString(47001, "Apply changes to grouped objects?");
    BOOL askAgain = TRUE;
    // AskQuestion() creates its dialog itself and blocks, so the test has no pointer to it. The
    // queued call looks through the open top-level windows and recognises the dialog by its type.
    wxTheApp->CallAfter(
        [&]
        {
            wxTheApp->Yield(true);
            for (wxWindow* p : wxTopLevelWindows)
                if (auto* pDlg = dynamic_cast<CQuestionDlg*>(p))
                {
                    EXPECT_EQ("Apply changes to grouped objects?", pDlg->m_strText.str());
                    Tick(pDlg, true);
                    ClickDialogButton(pDlg, IDNO);
                }
        });
    // The tick turns askAgain from TRUE to FALSE, and it does so with the answer No as well.
    EXPECT_EQ(IDNO, services.AskQuestion(47001, askAgain));
    EXPECT_FALSE(askAgain);

    BOOL dontShow = FALSE;
    wxTheApp->CallAfter(
        [&]
        {
            wxTheApp->Yield(true);
            for (wxWindow* p : wxTopLevelWindows)
                if (auto* pDlg = dynamic_cast<CWarningDlg*>(p))
                    ClickDialogButton(pDlg, wxID_CANCEL);
        });
    // Cancel gives FALSE and leaves dontShow as the caller passed it.
    EXPECT_FALSE(services.ShowWarningDialog("Objects outside the margins", dontShow));
    EXPECT_FALSE(dontShow);

    // These two open no dialog of their own: their texts arrive in order at the shell's message
    // boxes, where the test shell records them.
    services.ShowWarning("Line 3 was ignored.");
    EXPECT_TRUE(services.AskOkCancel("Read a newer file?"));
    EXPECT_EQ((std::vector<std::string>{"Line 3 was ignored.", "Read a newer file?"}), Messages());
}

#ifdef TT_EDITOR_SAMPLE
namespace
{
// For tests that do not look at the file side's messages: every message box is answered with OK,
// and Save As is declined.
class CQuietFilesUI : public IDocFilesUI
{
public:
    int MessageBox(const char*, UINT) override { return IDOK; }
    BOOL PromptSaveAs(CZarnDoc&, CString&) override { return FALSE; }
};
} // namespace

// Writes what the screen shows of the window where it stands into the
// folder TT_RENDER_PNG_DIR names (when it does), once it has had time to
// paint over what earlier windows left on the screen.
void ShotInPlace(wxWindow* pWnd, const char* pszName)
{
    // 20 rounds with a pause of 25 ms give the window at least half a second to paint.
    for (int i = 0; i < 20; ++i)
    {
        pWnd->Refresh();
        pWnd->Update();
        wxTheApp->Yield(true);
        wxMilliSleep(25);
    }
    // Checked only after the wait, so the timing is the same whether or not pictures are wanted.
    const char* dir = std::getenv("TT_RENDER_PNG_DIR");
    if (!dir) return;
    const wxRect rc = pWnd->GetScreenRect();
    wxBitmap bitmap(rc.width, rc.height, 24);
    {
        // The block ends before SaveFile(), because a bitmap must no longer be selected into a
        // memory DC when it is used elsewhere.
        wxMemoryDC mem(bitmap);
        wxScreenDC dc;
        mem.Blit(0, 0, rc.width, rc.height, &dc, rc.x, rc.y);
    }
    // Without the handler wxWidgets cannot write PNG. It is added only when none is registered
    // yet, and the toolkit then owns it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    bitmap.SaveFile(std::string(dir) + "/" + pszName + ".png", wxBITMAP_TYPE_PNG);
}

// A shell whose message boxes are real message dialogs on the display: each
// is photographed (named by the next entry of m_shots) and answered with the
// next entry of m_answers (a toolkit button id) once it is on screen.
class CScreenMessageShell : public CMessageShell
{
public:
    int MessageBox(const char* pszText, UINT nType) override
    {
        m_texts.push_back(pszText);
        // The generic dialog is made of the toolkit's own controls, so ClickDialogButton() can
        // find its buttons by id, which a native message box would not allow.
        wxGenericMessageDialog dlg(nullptr, wxString::FromUTF8(pszText), "TOPOLUX",
                                   WxMessageStyleOfType(nType));
        // The text was added above, so its index is the size less one, and the same index picks
        // the picture name and the answer. Clearing m_texts therefore starts both lists again from
        // their first entry. Past their end the defaults "message_box" and OK apply.
        const size_t n = m_texts.size() - 1;
        const std::string shot = n < m_shots.size() ? m_shots[n] : "message_box";
        const int answer = n < m_answers.size() ? m_answers[n] : wxID_OK;
        // Capturing by reference is sound here because ShowModal() keeps this function, and so its
        // locals, alive until the click has ended the dialog.
        wxTheApp->CallAfter(
            [&]
            {
                ShotInPlace(&dlg, shot.c_str());
                ClickDialogButton(&dlg, answer);
            });
        const int result = dlg.ShowModal();
        switch (result)
        {
        case wxID_YES:
            return IDYES;
        case wxID_NO:
            return IDNO;
        case wxID_CANCEL:
            return IDCANCEL;
        default:
            return IDOK;
        }
    }
    // Entry n belongs to the nth message since m_texts was last cleared, and so does entry n of
    // m_answers.
    std::vector<std::string> m_shots;
    std::vector<int> m_answers;
};

// The file side's messages go to the shell's message boxes, as the
// document manager sends them.
class CShellFilesUI : public IDocFilesUI
{
public:
    int MessageBox(const char* pszText, UINT nType) override
    {
        // Looks up the shell at each call, so the message reaches whichever shell is installed at
        // that moment.
        return GetZarnShell()->MessageBox(pszText, nType);
    }
    BOOL PromptSaveAs(CZarnDoc&, CString&) override { return FALSE; }
};

TEST(ReadWarningsOnScreen, ACutFileWarnsOnOpenAndSaveAsksAndANewerVersionOpensOnOk)
{
    CSettingsGuard settings;
    CScreenMessageShell shell;
    CShellFilesUI filesUi;
    CDocFiles files(filesUi);
    CZarnDialogServices dialogs;
    // Starts from a copy of the current services and replaces three of them, so the others stay as
    // they are. The scope is declared after the objects it installs and so ends before they are
    // destroyed.
    CZarnServices services = ZarnServices();
    services.pShell = &shell;
    services.pFiles = &files;
    services.pLoadWarnings = &dialogs;
    CScopedZarnServices scope(services);
    ZarnSettings().AutoSave = 0;
    ZarnSettings().AutoBackup = 0;

    std::string whole;
    ASSERT_TRUE(ReadWholeFile(TT_EDITOR_SAMPLE, whole));
    const std::string folder =
        std::string(PrivateSample()).substr(0, std::string(PrivateSample()).rfind('/'));
    const std::string cut = folder + "/cut.zrd";
    // Cut at the start of a line inside the second figure.
    const size_t second = whole.find("\nFigure ", whole.find("\nFigure ") + 1);
    const std::string text = whole.substr(0, whole.find("Bounds", second));
    ASSERT_TRUE(WriteFileReplacing(cut.c_str(), text));

    // The reader's warning on opening; the partial diagram opens.
    shell.m_shots = {"read_warning_cut_file", "save_over_partial_read_question"};
    // One answer for each message in turn: OK to the warning on opening, No to the question on
    // saving.
    shell.m_answers = {wxID_OK, wxID_NO};
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    ASSERT_TRUE(files.OnOpenDocument(*doc, cut.c_str()));
    ASSERT_EQ(1u, shell.m_texts.size());
    EXPECT_NE(std::string::npos, shell.m_texts[0].find("ends inside a record")) << shell.m_texts[0];
    EXPECT_GT(doc->m_pObjList->GetCount(), 0);

    // Save asks before replacing the file it came from; No keeps the file.
    doc->SetModifiedFlag(TRUE);
    EXPECT_FALSE(files.DoFileSave(*doc));
    ASSERT_EQ(2u, shell.m_texts.size());
    EXPECT_NE(std::string::npos, shell.m_texts[1].find("was opened with warnings"));
    std::string now;
    ASSERT_TRUE(ReadWholeFile(cut.c_str(), now));
    // Compares the whole contents, so No has to leave every byte of the file as it was.
    EXPECT_EQ(text, now);
    doc->OnCloseDocument();

    // A newer version asks, and opens on OK.
    std::string newer = whole;
    // Both version texts are 12 characters long, so nothing else in the file moves. The sample has
    // to contain "Version 5.07": if it were not found, replace() would throw.
    newer.replace(newer.find("Version 5.07"), 12, "Version 5.08");
    const std::string newerPath = folder + "/newer.zrd";
    ASSERT_TRUE(WriteFileReplacing(newerPath.c_str(), newer));
    // Starts the numbering of messages again, so the new lists are used from their first entry.
    shell.m_texts.clear();
    shell.m_shots = {"read_newer_version_question"};
    shell.m_answers = {wxID_OK};
    std::unique_ptr<CZarnDoc> newerDoc(CZarnDoc::CreateObject());
    EXPECT_TRUE(files.OnOpenDocument(*newerDoc, newerPath.c_str()));
    ASSERT_EQ(1u, shell.m_texts.size());
    EXPECT_NE(std::string::npos, shell.m_texts[0].find("created with a newer version"));
    EXPECT_GT(newerDoc->m_pObjList->GetCount(), 0);
    newerDoc->OnCloseDocument();
}

TEST_F(SmallDialogsTest, CopyStylesFromADiagramWithAStyleOfAnExistingNameShowsUpdate)
{
    CQuietFilesUI ui;
    CDocFiles files(ui);
    CZarnDialogServices dialogs;
    CZarnServices services = ZarnServices();
    services.pFiles = &files;
    services.pDialogs = &dialogs;
    CScopedZarnServices scope(services);
    // Kept here and put back after CopyStylesFrom(), so the folder setting is the same after the
    // test whatever the copy does to it.
    const CString keptOpenDir = ZarnSettings().OpenDir;

    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    doc->DeleteContents();
    ASSERT_TRUE(files.OpenWithLockMode(*doc, PrivateSample(), FALSE));
    const int styles = doc->GetFigStyles()->GetCount();

    // Each question is answered as it comes: the first No, the second None.
    std::vector<std::pair<std::string, std::string>> asked;
    // CopyStylesFrom() blocks and asks several questions in a row, so one queued call would not be
    // enough. The timer keeps firing inside the modal loops and answers whatever question is open.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   for (wxWindow* p : wxTopLevelWindows)
                       if (auto* pDlg = dynamic_cast<COverwriteDlg*>(p);
                           pDlg && pDlg->IsModal() && pDlg->IsShown() && asked.size() < 2)
                       {
                           asked.emplace_back(Label(pDlg, IDC_OVERWRITE_LINE1),
                                              Label(pDlg, IDC_OVERWRITE_LINE2));
                           if (asked.size() == 1) ScreenShot(pDlg, "copy_styles_update_dialog");
                           // The question was added to the list just above, so size 1 means the
                           // first one, which gets No; the second gets None.
                           ClickDialogButton(pDlg, asked.size() == 1 ? (int)IDNO
                                                                     : (int)ID_OVERWRITE_NONE);
                           // Stops after one click, because closing a dialog can change the window
                           // list this loop walks through.
                           return;
                       }
               });
    timer.Start(50);
    BOOL changed = FALSE;
    // The document copies from the file it was opened from itself, so style names are bound to
    // clash. The copy still counts as done when no style is overwritten.
    EXPECT_TRUE(CopyStylesFrom(*doc, PrivateSample(), &changed));
    timer.Stop();
    ZarnSettings().OpenDir = keptOpenDir;

    // More styles may follow, but after None no further question may come.
    ASSERT_EQ(2u, asked.size());
    EXPECT_EQ(0u, asked[0].first.find("Overwrite ")) << asked[0].first;
    EXPECT_EQ('\'', asked[0].second.front()) << asked[0].second;
    const std::string& line2 = asked[0].second;
    // The line has the form 'Name' ?, so it ends in a quote, a blank and a question mark. More
    // than 4 characters means that there is a name between the quotes.
    EXPECT_TRUE(line2.size() > 4 && line2.compare(line2.size() - 3, 3, "' ?") == 0) << line2;
    EXPECT_EQ(styles, doc->GetFigStyles()->GetCount());
}
#endif

TEST_F(SmallDialogsTest, RightClickingARowSelectsItAndOffersTheListsCommands)
{
    struct CRecordingList : CStyleSheetListBox
    {
        using CStyleSheetListBox::CStyleSheetListBox;
        // Takes the place of the real popup, which would wait for the user, and notes the id and
        // label of each command instead.
        void TrackMenu(wxMenu& menu, const wxPoint&) override
        {
            for (const wxMenuItem* pItem : menu.GetMenuItems())
                items.emplace_back(pItem->GetId(), pItem->GetItemLabelText().utf8_string());
        }
        std::vector<std::pair<int, std::string>> items;
    };
    wxDialog parent(nullptr, wxID_ANY, "Styles");
    auto* pList = new CRecordingList(&parent, 1253);
    pList->Append(std::vector<wxString>{"First", "Second", "Third"});
    pList->SetSize(200, 200);
    pList->SetSelection(0);
    int selections = 0;
    // Bound after the first row is selected, though SetSelection() sends no event anyway. The one
    // event counted below thus has to come from the list itself as it handles the right click.
    parent.Bind(wxEVT_LISTBOX, [&](wxCommandEvent&) { ++selections; });
    parent.Show();
    wxTheApp->Yield(true);

    // A point on the second row.
    wxPoint pt(20, 0);
    // The height of a row depends on the font, so the point moves down pixel by pixel until it
    // hits row 1, and gives up at the list's height of 200.
    while (pt.y < 200 && pList->HitTest(pt) != 1)
        ++pt.y;
    ASSERT_EQ(1, pList->HitTest(pt));
    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    right.SetPosition(pt);
    right.SetEventObject(pList);
    pList->ProcessWindowEvent(right);

    EXPECT_EQ(1, pList->GetSelection());
    EXPECT_EQ(1, selections);
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{{ID_STYLE_COPY, "Copy"},
                                                        {ID_STYLE_RENAME, "Rename"},
                                                        {ID_STYLE_DELETE, "Delete"}}),
              pList->items);
    parent.Hide();
}

TEST_F(SmallDialogsTest, CtrlAInTheFilterEditSelectsTheWholeText)
{
    wxDialog parent(nullptr, wxID_ANY, "Filter");
    auto* pEdit = new CFilterEdit(&parent, 1500);
    pEdit->ChangeValue("news feeds");
    // Leaves the caret inside the text with nothing selected, so a selection from 0 to 10, the
    // length of "news feeds", can only come from the key.
    pEdit->SetInsertionPoint(3);
    parent.Show();
    wxKeyEvent key(wxEVT_CHAR);
    // Ctrl+A arrives in a character event as control code 1, not as the letter.
    key.m_keyCode = 1;
    key.m_controlDown = true;
    key.SetEventObject(pEdit);
    pEdit->ProcessWindowEvent(key);
    long from = -1, to = -1;
    pEdit->GetSelection(&from, &to);
    EXPECT_EQ(0, from);
    EXPECT_EQ(10, to);
    parent.Hide();
}

TEST_F(SmallDialogsTest, TheColourDialogStartsFullWithTheCallersCustomColours)
{
    COLORREF custom[16];
    // Gives each entry a colour of its own, so a shifted or swapped one would show: entry 15 is 15
    // * 10 = 150, 255 - 15 = 240 and 7.
    for (int i = 0; i < 16; ++i)
        custom[i] = RGB(i * 10, 255 - i, 7);
    CColorDlg dlg(RGB(1, 2, 3), 40, 50, custom);
    EXPECT_TRUE(dlg.GetColourData().GetChooseFull());
    EXPECT_EQ(RGB(1, 2, 3), dlg.GetColor());
    EXPECT_EQ(wxColour(150, 240, 7), dlg.GetColourData().GetCustomColour(15));
}
