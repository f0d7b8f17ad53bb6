// The reader's small dialogs on a real window system (run under xvfb-run):
// the login a loopback feed server asks for with 401, the progress window of
// the job manager, the find dialog, the news watch editor over a real feed
// database, and the colour and font buttons. Each dialog is shown modally,
// driven through its controls, and saved as a picture to look at.
#include "feedreader/engine/thread_manager.h"
#include "feedreader/panes/channel_dialogs.h"
#include "feedreader/panes/color_button.h"
#include "feedreader/panes/filter_dialog.h"
#include "feedreader/panes/pane_services.h"
#include "feedreader/panes/reader_dialogs.h"
#include "feedreader/panes/tests/gui_pane_test_util.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/tests/feed_db_fixture.h"
#include "platform/net/http_client.h"
#include "platform/net/net_event.h"
#include "platform/net/tests/loopback_server.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace
{

// Takes the picture only for looking at: a capture that failed is skipped without failing the
// test, so no expectation may rest on the file being there.
void Save(wxWindow* window, const char* file)
{
    wxImage shot = CaptureWindow(window);
    // The comma expression registers the image handlers inside the initialiser of a static, so it
    // happens once per process and before the first SaveFile, which needs the PNG handler.
    static bool handlers = (wxInitAllImageHandlers(), true);
    (void)handlers;
    if (shot.IsOk()) shot.SaveFile(file, wxBITMAP_TYPE_PNG);
}

// Hands a button event straight to the dialog's own handler, with no pointer involved. It runs
// synchronously, so its effects can be checked on the next line. It does not look at whether the
// button is enabled, which is why the tests check IsEnabled separately.
void Click(wxWindow* dialog, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->ProcessEvent(event);
}

// Answers null when the id is missing or belongs to another class of control. The scripts use the
// result unchecked, so id and class must match what the dialog really creates.
template <class W> W* Control(wxWindow* dialog, int id)
{
    return dynamic_cast<W*>(dialog->FindWindow(id));
}

// Runs every dialog of the panes modally with the script run on it once it
// is shown; the script ends it.
class DialogTest : public storetest::FeedDbTest
{
protected:
    void SetUp() override
    {
        FeedDbTest::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "dialogs", wxDefaultPosition, wxSize(400, 300));
        m_frame->Show();
        CPaneServices services;
        services.runModal = [this](wxDialog& dlg)
        {
            // Queued before ShowModal because that call blocks: the dialog's own loop picks the
            // script up. The script has to end the dialog, or ShowModal does not return and the
            // test hangs.
            dlg.CallAfter(
                [this, &dlg]
                {
                    // Gives the dialog time to be laid out and painted before the script reads its
                    // controls or takes a picture.
                    PumpFor(100);
                    m_script(dlg);
                });
            return dlg.ShowModal();
        };
        // Records the text and answers OK at once, since a real box would open a modal loop that
        // nobody closes. Tests count m_messages to see that a refusal was reported.
        services.messageBox = [this](wxWindow*, const char* text, const char*, UINT)
        {
            m_messages.push_back(text);
            return IDOK;
        };
        m_services.emplace(services);
    }
    void TearDown() override
    {
        // The services hold lambdas that capture this fixture, so they go first, while the frame
        // and the members are still there.
        m_services.reset();
        m_frame->Destroy();
        // Destroying a top-level window only schedules its deletion; pumping lets that happen
        // before the base fixture is torn down.
        PumpFor(20);
        FeedDbTest::TearDown();
    }

    wxFrame* m_frame = nullptr;
    // Must be set before a dialog is opened through the services: calling an empty std::function
    // throws.
    std::function<void(wxDialog&)> m_script;
    std::vector<std::string> m_messages;
    // Optional so that the services can be installed in SetUp and removed in TearDown, rather than
    // living exactly as long as the fixture object.
    std::optional<CScopedPaneServices> m_services;
};

} // namespace

// The request runs on a worker thread while this thread pumps events and shows the dialogs.
// Expected course: no login, 401, empty dialog; "guessed", 401, dialog filled with the refused
// login; "se cret", 200 and the body.
TEST_F(DialogTest, AServerAnswering401BringsUpTheLoginAgainWithTheRefusedOneUntilItIsRight)
{
    CLoopbackServer server;
    server.Server().Get("/feed.xml",
                        [](const httplib::Request& req, httplib::Response& res)
                        {
                            // "ann:se cret" in Base64.
                            if (req.get_header_value("Authorization") != "Basic YW5uOnNlIGNyZXQ=")
                            {
                                // A request without an Authorization header lands here too, as its
                                // value reads as empty. That is what brings up the first dialog.
                                res.status = 401;
                                res.set_header("WWW-Authenticate", "Basic realm=\"news\"");
                                return;
                            }
                            res.set_content("<rss/>", "application/rss+xml");
                        });
    server.Start();
    const std::string url = server.Url("/feed.xml");
    GetStopDownloadEvent().Reset();

    // Kept so that it can be put back by hand at the end; the two scoped objects below look after
    // the reader services and the Tidewell parts, not after this pointer.
    IHttpPrompts* previous = GetHttpPrompts();
    CScopedReaderServices services(GetReaderServices());
    CScopedTidewellParts parts(TidewellParts());
    InstallReaderDialogs();

    // The first login comes up empty; the server refuses the password typed
    // there, and the second comes up with the refused login for the user to
    // correct: only the password is typed again.
    std::string shownAddress;
    std::vector<std::string> shown;
    // Runs once for each login dialog. The size of shown tells the rounds apart, and because the
    // push comes before the test, the first round sees 1.
    m_script = [&](wxDialog& dlg)
    {
        shownAddress = Control<wxStaticText>(&dlg, IDC_LOGIN_ADDRESS)->GetLabel().utf8_string();
        auto* user = Control<wxTextCtrl>(&dlg, IDC_LOGIN_USER);
        auto* password = Control<wxTextCtrl>(&dlg, IDC_LOGIN_PASSWORD);
        // Read before the fields are overwritten below, so it records what the dialog came up with
        // rather than what the script typed.
        shown.push_back(user->GetValue().utf8_string() + ":" + password->GetValue().utf8_string());
        if (shown.size() == 1)
        {
            user->SetValue("ann");
            password->SetValue("guessed");
        }
        else
            password->SetValue("se cret");
        Save(&dlg, shown.size() == 1 ? "login_dialog.png" : "login_dialog_again.png");
        Click(&dlg, IDOK);
    };
    // Only this flag is read while the worker runs. The plain fetched and body are written before
    // it is set and read after join, so they need no lock.
    std::atomic<bool> done{false};
    bool fetched = false;
    std::string body;
    std::thread worker(
        [&]
        {
            CHttpClient client;
            fetched = client.Request(url.c_str());
            if (client.GetBody()) body = client.GetBody();
            done = true;
        });
    // Joining straight away would block the thread that has to show the login, while the worker
    // waits for the answer. Pumping first keeps the dialogs coming.
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 20000));
    worker.join();
    SetHttpPrompts(previous);
    EXPECT_EQ(shownAddress, url);
    // ":" is an empty user and password; the second entry is the refused pair. A third entry would
    // mean that the right password was not accepted.
    EXPECT_EQ(shown, (std::vector<std::string>{":", "ann:guessed"}));
    EXPECT_TRUE(fetched);
    EXPECT_EQ(body, "<rss/>");
}

// Timer ticks are fed in by calling OnTimer, so a minute of progress is checked without waiting
// for it.
TEST_F(DialogTest, TheProgressWindowShowsAfterItsDelayAndItsBarStartsAgainEverySixtySeconds)
{
    // Built with 0, the window ignores Start and never runs.
    CDlgProgress none(0);
    none.Start(60, 1);
    EXPECT_FALSE(none.IsRunning());

    CDlgProgress progress(597);
    progress.Start(60, 1);
    EXPECT_TRUE(progress.IsRunning());
    EXPECT_FALSE(progress.IsShown());
    // The second argument of Start is the delay in seconds: 1 gives a show timer of 1000 ms, and
    // until it fires the window runs hidden.
    EXPECT_EQ(progress.GetTimerInterval(CDlgProgress::TimerShow), 1000);
    // The 60 seconds are counted in half-second steps, hence a range of 120.
    EXPECT_EQ(progress.GetRange(), 120);
    // The first tick shows the window, stops the show timer (interval 0) and starts the 500 ms
    // step timer.
    progress.OnTimer(CDlgProgress::TimerShow);
    EXPECT_TRUE(progress.IsShown());
    EXPECT_EQ(progress.GetTimerInterval(CDlgProgress::TimerShow), 0);
    EXPECT_EQ(progress.GetTimerInterval(CDlgProgress::TimerStep), 500);
    // 119 steps bring the bar to 119. The 120th, below, completes 120 x 500 ms = 60 s and puts it
    // back to 0.
    for (int step = 0; step < 119; ++step)
        progress.OnTimer(CDlgProgress::TimerStep);
    EXPECT_EQ(progress.GetPosition(), 119);
    Save(progress.GetWindow(), "progress_window.png");
    progress.OnTimer(CDlgProgress::TimerStep);
    EXPECT_EQ(progress.GetPosition(), 0);
}

namespace
{
class SleepJob : public CThreadObject
{
public:
    // Sleeps for m_ms and then reports the end itself through NotifyDone; Done sets the flag the
    // test waits for. Set m_ms before the job is added.
    void Run(CThreadObjectData* data) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(m_ms));
        NotifyDone(data);
    }
    void Done(CThreadObjectData*) override { m_done = true; }
    int m_ms = 0;
    std::atomic<bool> m_done{false};
};

// Recognises the progress window by its label, so a change of that text must be made here too. A
// window that exists but is still hidden does not count.
bool ProgressWindowShown()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown() && window->GetLabel() == "Please wait...") return true;
    return false;
}
} // namespace

// The two durations lie on either side of the one-second delay: 300 ms ends before the window
// would show, 1800 ms leaves it up for about 0.8 s.
TEST_F(DialogTest, AJobEndingWithinASecondShowsNoProgressWindowALongerOneDoes)
{
    ASSERT_TRUE(CThreadManagerEx::MakeInstance()->CreateHiddenWindow());
    CScopedReaderServices services(GetReaderServices());
    CScopedTidewellParts parts(TidewellParts());
    IHttpPrompts* previous = GetHttpPrompts();
    InstallReaderDialogs();
    // Undoes one part of InstallReaderDialogs at once: this test needs the progress window it
    // installs, not the login prompts.
    SetHttpPrompts(previous);
    for (int ms : {300, 1800})
    {
        SleepJob job;
        job.m_ms = ms;
        bool seen = false;
        CThreadManagerEx::MakeInstance()->AddTask("ProgressTest", &job, new CThreadObjectData, 597);
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                // Latches the sighting on each turn of the pump, because the window may already be
                // gone when the job reports its end.
                seen = seen || ProgressWindowShown();
                return job.m_done.load();
            }));
        // Leaves the window a moment to close after the job is done, before it is checked to be
        // gone.
        PumpFor(50);
        EXPECT_EQ(seen, ms > 1000) << ms;
        EXPECT_FALSE(ProgressWindowShown());
    }
    CThreadManagerEx::MakeInstance()->Shutdown();
}

TEST_F(DialogTest, TheFindDialogOffersFieldAndScopeAndTheListSearchesTheTextLiterally)
{
    long channel = AddChannel(1, "News");
    // The titles come in pairs that an unescaped LIKE would confuse: "50%" would also find "500
    // ways", and "a_b" would also find "axb".
    for (const char* title : {"50% off", "500 ways", "a_b", "axb"})
        ASSERT_TRUE(m_db->ExecFormat("INSERT INTO tblItemsV11 (ChannelID,Title,Summary,Received) "
                                     "VALUES (%ld,%s,'',1)",
                                     channel, SqlQuote(title)));
    std::vector<std::string> fields, scopes;
    m_script = [&](wxDialog& dlg)
    {
        auto* field = Control<wxChoice>(&dlg, IDC_FIND_FIELD);
        auto* scope = Control<wxChoice>(&dlg, IDC_FIND_SCOPE);
        for (unsigned i = 0; i < field->GetCount(); ++i)
            fields.push_back(field->GetString(i).utf8_string());
        for (unsigned i = 0; i < scope->GetCount(); ++i)
            scopes.push_back(scope->GetString(i).utf8_string());
        // The starting state is checked before anything is changed: both choices on their first
        // entry and the text handed in through m_strText.
        EXPECT_EQ(field->GetSelection(), 0);
        EXPECT_EQ(scope->GetSelection(), 0);
        EXPECT_EQ(Control<wxTextCtrl>(&dlg, IDC_FIND_TEXT)->GetValue(), "old");
        Control<wxTextCtrl>(&dlg, IDC_FIND_TEXT)->SetValue("50%");
        field->SetSelection(1);
        scope->SetSelection(2);
        Save(&dlg, "find_dialog.png");
        Click(&dlg, IDOK);
    };
    CDlgFind dlg(m_frame);
    dlg.m_strText = "old";
    ASSERT_EQ(RunPaneDialog(dlg), IDOK);
    EXPECT_EQ(fields, (std::vector<std::string>{"All", "News Title", "News Summary"}));
    EXPECT_EQ(scopes,
              (std::vector<std::string>{"Entire Database", "Current Group", "Current Channel"}));
    EXPECT_EQ(dlg.m_strText, "50%");
    EXPECT_EQ(dlg.m_nField, 1);
    EXPECT_EQ(dlg.m_nScope, 2);

    // The text is a literal: "%" and "_" match only themselves.
    struct Sink : IHeadlineSink
    {
        // Counts the rows delivered and ignores their content, since only the number of matches
        // matters here.
        void AddHeadline(const std::shared_ptr<HeadlineSection>&,
                         const std::shared_ptr<HeadlineItemEx>&, const std::vector<HeadlineCell>&,
                         const CString& preview, int) override
        {
            (void)preview;
            ++count;
        }
        bool HasSiteIcons() const override { return false; }
        int count = 0;
    };
    // "0" is in both "50% off" and "500 ways", so 2. The lone quote matches nothing, and must
    // still give a valid statement rather than end the SQL string early.
    for (auto [text, expected] : {std::pair{"50%", 1}, {"a_b", 1}, {"0", 2}, {"'", 0}})
    {
        HeadlineView view;
        view.m_nMode = HeadlineView::ModeSearch;
        view.m_strSearchText = text;
        // The same value the dialog returned for "News Title". The summaries are empty, so matches
        // can come from the titles alone.
        view.m_nSearchField = 1;
        Sink sink;
        // No rows read answers false.
        EXPECT_EQ(m_db->LoadHeadlines(view, sink, std::make_shared<HeadlineSection>()),
                  expected > 0)
            << text;
        EXPECT_EQ(sink.count, expected) << text;
    }
}

TEST_F(DialogTest, TheWatchEditorStoresANewRuleOnceKeepsMatchBitsAndRefusesWhatCannotWork)
{
    long folder = m_db->AddFolder(1, "Kept");
    // An active rule with all three match bits set (7 = 1 + 2 + 4) and Field 3. It has the lowest
    // FilterID, so it is entry 0 of the list.
    ASSERT_TRUE(m_db->Exec("INSERT INTO tblFiltersV11 (ChannelID,Name,Pattern,Field,Match,"
                           "Expression,Action,ActionData,IsActive) VALUES "
                           "(0,'Seven','x',3,7,1,0,0,1)"));
    // An inactive rule, to show the "(disabled)" mark and the "Enable" label.
    ASSERT_TRUE(m_db->Exec("INSERT INTO tblFiltersV11 (ChannelID,Name,Pattern,Field,Match,"
                           "Expression,Action,ActionData,IsActive) VALUES "
                           "(0,'Off','y',1,0,2,1,0,0)"));
    // Writes the table as one line per rule in FilterID order, such as "Seven 7 0 0 1" for name,
    // match, action, action data and active, so that one string comparison covers every rule.
    auto rows = [&]
    {
        CSqliteRS rs;
        std::string out;
        EXPECT_TRUE(m_db->Query(rs, "SELECT Name,Match,Action,ActionData,IsActive FROM "
                                    "tblFiltersV11 ORDER BY FilterID"));
        for (; !rs.IsEOF(); rs.Next())
            out += std::string(rs.GetText("Name").GetString()) + " " +
                   std::to_string(rs.GetLong("Match")) + " " +
                   std::to_string(rs.GetLong("Action")) + " " +
                   std::to_string(rs.GetLong("ActionData")) + " " +
                   std::to_string(rs.GetLong("IsActive")) + "\n";
        return out;
    };
    CDlgFilter dlg(m_frame);
    // Takes the place of the folder browser: it hands back the folder made above, and true means
    // that the user chose one.
    dlg.m_pickFolder = [&](bool folderOnly, long& chosen, CString& path)
    {
        EXPECT_TRUE(folderOnly);
        chosen = folder;
        path = "Kept";
        return true;
    };
    m_script = [&](wxDialog& d)
    {
        auto* list = Control<wxListBox>(&d, IDC_FILTER_LIST);
        auto* apply = d.FindWindow(IDC_FILTER_APPLY);
        auto* enable = d.FindWindow(IDC_FILTER_ENABLE);
        EXPECT_EQ(list->GetString(1), "Off (disabled)");
        // Nothing is selected yet, so there is no rule to apply or to enable.
        EXPECT_FALSE(apply->IsEnabled());
        EXPECT_FALSE(enable->IsEnabled()) << enable->GetLabel() << list->GetSelection();

        // Match 7: three ticks, stored back as 7.
        list->SetSelection(0);
        // Setting a list selection from code sends no event, so the dialog is told by hand. The
        // radio buttons below need OnFieldChange for the same reason.
        dlg.SelectRule();
        for (int box : {IDC_FILTER_EXACT, IDC_FILTER_WHOLE_WORD, IDC_FILTER_CASE})
            EXPECT_TRUE(Control<wxCheckBox>(&d, box)->GetValue()) << box;
        // The choice counts from 0 and the stored Field from 1: Field 3 is entry 2.
        EXPECT_EQ(Control<wxChoice>(&d, IDC_FILTER_FIELD)->GetSelection(), 2);
        EXPECT_EQ(enable->GetLabel(), "Disable");
        // Unlike the selection, SetValue on a text control does send a change event, and that is
        // what enables Apply here.
        Control<wxTextCtrl>(&d, IDC_FILTER_PATTERN)->SetValue("xx");
        EXPECT_TRUE(apply->IsEnabled());
        Click(&d, IDC_FILTER_APPLY);
        list->SetSelection(1);
        dlg.SelectRule();
        EXPECT_EQ(enable->GetLabel(), "Enable");

        // A new rule that moves without a folder cannot be applied.
        Click(&d, IDC_FILTER_NEW);
        Control<wxTextCtrl>(&d, IDC_FILTER_NAME)->SetValue("New");
        // As plain text "(" is a valid pattern; it becomes an error only once the rule is switched
        // to a regular expression below.
        Control<wxTextCtrl>(&d, IDC_FILTER_PATTERN)->SetValue("(");
        Control<wxRadioButton>(&d, IDC_FILTER_MOVE)->SetValue(true);
        dlg.OnFieldChange();
        EXPECT_FALSE(apply->IsEnabled());
        // Runs m_pickFolder. The folder it returns is the last thing the rule lacked, so Apply
        // becomes available.
        Click(&d, IDC_FILTER_BROWSE_FOLDER);
        EXPECT_TRUE(apply->IsEnabled());
        CString path;
        ASSERT_TRUE(m_db->GetChannelPath(folder, path));
        EXPECT_EQ(Control<wxTextCtrl>(&d, IDC_FILTER_FOLDER)->GetValue(), path.GetString());
        // A regular expression that does not compile is refused.
        Control<wxRadioButton>(&d, IDC_FILTER_REGULAR)->SetValue(true);
        dlg.OnFieldChange();
        Click(&d, IDC_FILTER_APPLY);
        // The refusal shows as exactly one message box, and the list still holds the two old
        // rules.
        EXPECT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(list->GetCount(), 2u);
        Control<wxTextCtrl>(&d, IDC_FILTER_PATTERN)->SetValue("a+");
        // Applied twice it is one row, and it can be disabled.
        Click(&d, IDC_FILTER_APPLY);
        Control<wxTextCtrl>(&d, IDC_FILTER_PATTERN)->SetValue("b+");
        // The first Apply inserted the rule and left it current, so this one updates the same row:
        // three entries, not four, and the pattern ends as "b+".
        Click(&d, IDC_FILTER_APPLY);
        EXPECT_EQ(list->GetCount(), 3u);
        EXPECT_EQ(enable->GetLabel(), "Disable");
        Click(&d, IDC_FILTER_ENABLE);
        EXPECT_EQ(list->GetString(2), "New (disabled)");
        // The new rule has no match bits, action 2 (move) with the folder's id as its data, and is
        // inactive after the click on Disable. "Seven" still has its 7 although its pattern was
        // applied again.
        EXPECT_EQ(rows(), "Seven 7 0 0 1\nOff 0 1 0 0\nNew 0 2 " + std::to_string(folder) + " 0\n");
        CSqliteRS rs;
        EXPECT_TRUE(
            m_db->Query(rs, "SELECT Pattern,Expression FROM tblFiltersV11 WHERE Name='New'"));
        EXPECT_EQ(std::string(rs.GetText("Pattern").GetString()), "b+");
        EXPECT_EQ(rs.GetLong("Expression"), 2);
        Save(&d, "watch_editor.png");
        // The new rule can be deleted too.
        Click(&d, IDC_FILTER_DELETE);
        EXPECT_EQ(list->GetCount(), 2u);
        Click(&d, IDOK);
    };
    EXPECT_EQ(RunPaneDialog(dlg), IDOK);
    // Stays true although the table ends with the same two rules in the columns compared below:
    // changes made on the way count, even when later undone.
    EXPECT_TRUE(dlg.m_bChanged);
    EXPECT_EQ(rows(), "Seven 7 0 0 1\nOff 0 1 0 0\n");
}

namespace
{
struct ButtonLog
{
    // Kept in order of arrival, because the cases compare the whole sequence and not just which
    // codes came.
    std::vector<int> codes;
    // The event's int and extra long: the button's tag and the chosen colour.
    std::vector<std::pair<int, long>> changed;
};
} // namespace

TEST_F(DialogTest, TheColourPaletteCancelsOnAReleaseOutsideOrARightClickAndAcceptsACell)
{
    ButtonLog log;
    // The parent hears every stage of the popup through this event, but the next one only when a
    // colour was accepted.
    m_frame->Bind(EVT_COLORBUTTON_NOTIFY,
                  [&](CColorButtonEvent& e) { log.codes.push_back(e.GetInt()); });
    m_frame->Bind(EVT_COLORBUTTON_CHANGED,
                  [&](wxCommandEvent& e) {
                      log.changed.push_back({e.GetInt(), e.GetExtraLong()});
                  });
    auto* button = new CColorButton(m_frame, 40, wxPoint(10, 10), wxSize(80, 24));
    button->m_tag = 7;
    button->m_color = RGB(0, 0, 255);

    using Step = std::function<void(CColorPopup&)>;
    struct Case
    {
        const char* name;
        Step step;
        // Codes in the order expected. A selection change comes before the close-up, and the final
        // OK or cancel after it.
        std::vector<int> codes;
        COLORREF color;
    } cases[] = {
        {"outside",
         [](CColorPopup& p) { p.HandleLeftUp(wxPoint(-5, -5)); },
         {CPN_DROPDOWN, CPN_CLOSEUP, CPN_SELENDCANCEL},
         RGB(0, 0, 255)},
        {"right",
         [](CColorPopup& p) { p.HandleRightDown(); },
         {CPN_DROPDOWN, CPN_CLOSEUP, CPN_SELENDCANCEL},
         RGB(0, 0, 255)},
        {"cell",
         [](CColorPopup& p) { p.HandleLeftUp(p.GetItemRect(16).GetPosition() + wxPoint(9, 9)); },
         {CPN_DROPDOWN, CPN_SELCHANGE, CPN_CLOSEUP, CPN_SELENDOK},
         RGB(255, 0, 0)},
        {"keys",
         [](CColorPopup& p)
         {
             // From "Red" up one row is "Dark red", then Return.
             EXPECT_EQ(p.GetHovered(), 16);
             // Relies on the case before, which left the button red; the popup therefore opens
             // with entry 16 hovered.
             p.HandleKey(WXK_UP);
             p.HandleKey(WXK_RETURN);
         },
         {CPN_DROPDOWN, CPN_SELCHANGE, CPN_CLOSEUP, CPN_SELENDOK},
         RGB(139, 0, 0)},
        {"automatic",
         [](CColorPopup& p)
         {
             // The popup opens on the dark red chosen by the previous case; nine steps left from
             // there reach the automatic entry.
             for (int i = 0; i < 9; ++i)
                 p.HandleKey(WXK_LEFT);
             EXPECT_EQ(p.GetHovered(), CColorPopup::IndexDefault);
             p.HandleKey(WXK_SPACE);
         },
         {CPN_DROPDOWN, CPN_SELCHANGE, CPN_CLOSEUP, CPN_SELENDOK},
         kColorAutomatic},
        {"more colours cancelled",
         [](CColorPopup& p)
         { p.HandleLeftUp(p.GetItemRect(CColorPopup::IndexCustom).GetPosition() + wxPoint(4, 4)); },
         {CPN_DROPDOWN, CPN_CLOSEUP, CPN_SELENDCANCEL},
         kColorAutomatic},
    };
    // Stands for a colour dialog that the user cancels. The last case needs it, and expects the
    // button to keep the automatic colour from the case before it.
    button->m_chooseColor = [](COLORREF&) { return false; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log = ButtonLog();
        // With this hook set, the step drives the popup in place of the user. The button's colour
        // is not reset between cases, so their order matters.
        button->m_runPopup = c.step;
        button->OpenPopup();
        EXPECT_EQ(log.codes, c.codes);
        EXPECT_EQ(button->m_color, c.color);
        EXPECT_EQ(log.changed.size(), c.codes.back() == CPN_SELENDOK ? 1u : 0u);
        if (!log.changed.empty())
        {
            EXPECT_EQ(log.changed[0].first, 7);
            EXPECT_EQ((COLORREF)log.changed[0].second, c.color);
        }
        EXPECT_FALSE(button->m_popupOpen);
    }

    // The real popup: shown beside the button, then Escape.
    button->m_color = RGB(255, 0, 0);
    // Without the hook OpenPopup waits for real input, so the script that closes the popup has to
    // be queued before the call.
    button->m_runPopup = nullptr;
    log = ButtonLog();
    button->CallAfter(
        [&]
        {
            PumpFor(150);
            // The popup is not returned to the caller, so it is looked up by its class among the
            // frame's children.
            for (wxWindow* child : m_frame->GetChildren())
                if (auto* popup = dynamic_cast<CColorPopup*>(child))
                {
                    Save(popup, "color_popup.png");
                    popup->HandleKey(WXK_ESCAPE);
                }
        });
    button->OpenPopup();
    EXPECT_EQ(log.codes, (std::vector<int>{CPN_DROPDOWN, CPN_CLOSEUP, CPN_SELENDCANCEL}));

    // Near the bottom of the work area the palette opens above the button.
    wxRect work(0, 0, 800, 600);
    // There is room below: the top is 100 + 24 = 124, and the left edge stays that of the button.
    EXPECT_EQ(PlaceColorPopup(wxRect(10, 100, 80, 24), wxSize(150, 140), work), wxPoint(10, 124));
    // Below, the palette would end at 500 + 24 + 140 = 664, past 600, so it goes above at 500 -
    // 140 = 360. To the right it would reach 850, past 800, so it moves left to 800 - 150 = 650.
    EXPECT_EQ(PlaceColorPopup(wxRect(700, 500, 80, 24), wxSize(150, 140), work), wxPoint(650, 360));
}

TEST_F(DialogTest, TheFontButtonTellsItsParentOnlyAfterTheDialogsOk)
{
    std::vector<std::pair<int, long>> changed;
    m_frame->Bind(EVT_FONTBUTTON_CHANGED,
                  [&](wxCommandEvent& e) {
                      changed.push_back({e.GetInt(), e.GetExtraLong()});
                  });
    auto* button = new CFontButton(m_frame, 41, wxPoint(10, 50), wxSize(160, 24));
    button->m_tag = 3;
    button->m_textColor = RGB(1, 2, 3);
    bool ok = false;
    // Writes the face name whether or not it then answers OK, like a dialog in which a font was
    // picked and then cancelled.
    button->m_chooseFont = [&](LOGFONT& font)
    {
        strcpy(font.lfFaceName, "Liberation Serif");
        return ok;
    };
    button->ChooseFont();
    EXPECT_TRUE(changed.empty());
    ok = true;
    button->ChooseFont();
    ASSERT_EQ(changed.size(), 1u);
    // The event carries the button's tag and its text colour; the font itself is read from
    // m_logFont.
    EXPECT_EQ(changed[0], (std::pair<int, long>{3, (long)RGB(1, 2, 3)}));
    EXPECT_STREQ(button->m_logFont.lfFaceName, "Liberation Serif");
    auto* colour = new CColorButton(m_frame, 42, wxPoint(180, 50), wxSize(80, 24));
    // An explicit colour, for comparison: its swatch must show no hatch.
    colour->m_color = RGB(0, 147, 0);
    // Regression: a colour left unset showed as a white swatch, like a
    // chosen white; it is hatched.
    auto* unset = new CColorButton(m_frame, 43, wxPoint(280, 50), wxSize(80, 24));
    Save(m_frame, "font_and_colour_buttons.png");
    // Grey ink (the hatch, smoothed at its edges) inside the swatch, away
    // from its black frame.
    auto hatched = [&](wxWindow* button)
    {
        const wxImage shot = CaptureWindow(button);
        const wxSize size = button->GetSize();
        int n = 0;
        // Covers the middle third of the height and stays 10 pixels off the left edge and 30 off
        // the right. On an 80 x 24 button that is x 10 to 49 and y 8 to 15.
        for (int y = size.y / 3; y < 2 * size.y / 3; ++y)
            for (int x = 10; x < size.x - 30; ++x)
            {
                const int r = shot.GetRed(x, y), g = shot.GetGreen(x, y), b = shot.GetBlue(x, y);
                // Grey means channels less than 12 apart, and below 200 leaves out white. The
                // green (0, 147, 0) is dark enough but differs by 147 between red and green, so it
                // does not count.
                if (std::max({r, g, b}) < 200 && std::abs(r - g) < 12 && std::abs(g - b) < 12) ++n;
            }
        return n;
    };
    // Each try takes a fresh capture, so a swatch that is painted late is still found within the
    // time limit.
    EXPECT_TRUE(PumpUntil([&] { return hatched(unset) > 5; }, 3000));
    EXPECT_EQ(hatched(colour), 0);
}
