// The New Channel wizard's source pages (run under xvfb-run) against a real
// server on 127.0.0.1: the address page with discovery and a login, the
// search-channel page with its engine list, the keyword page, the directory
// page with local files and addresses, the online-service page and the
// outline list's check boxes.
#include "feedreader/panes/check_tree_ctrl.h"
#include "feedreader/views/sheets/new_channel_wizard.h"
#include "feedreader/views/sheets/sheet_openers.h"
#include "platform/net/tests/loopback_server.h"
#include "platform/registry/registry.h"
#include "sheet_test_fixture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/radiobut.h>

namespace
{
namespace fs = std::filesystem;
using sheettest::SheetTest;

// The feeds differ only in their title, so the title alone shows which address was downloaded.
std::string Feed(const std::string& title)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
           "</title><link>http://127.0.0.1/</link><description>d</description>"
           "<item><title>One</title><link>http://127.0.0.1/one</link></item></channel></rss>";
}

// One group with two feeds and one feed beside it. Tests rely on the order of the entries, on
// their texts being different and on the title "Harbour list", which one test replaces by its
// length of 12 characters.
const char* const kOutline =
    "<?xml version=\"1.0\"?><opml version=\"1.0\"><head><title>Harbour list</title></head><body>"
    "<outline text=\"Boats\"><outline text=\"Ferries\" xmlUrl=\"http://127.0.0.1:1/ferries\"/>"
    "<outline text=\"Tugs\" xmlUrl=\"http://127.0.0.1:1/tugs\"/></outline>"
    "<outline text=\"Weather\" xmlUrl=\"http://127.0.0.1:1/weather\"/></body></opml>";

// Starts a server with an address for each kind of answer the source pages must handle and an
// empty folder for their list files. Most tests write their lists, drive one page through Run and
// then check the wizard, the database or the server's log of requests.
class WizardPagesTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        auto& http = m_server.Server();
        http.Get("/tides.xml", [](const httplib::Request&, httplib::Response& res)
                 { res.set_content(Feed("Tide Tables"), "application/rss+xml"); });
        http.Get("/winds.xml", [](const httplib::Request&, httplib::Response& res)
                 { res.set_content(Feed("Winds"), "application/rss+xml"); });
        // Offers a single feed through a relative link, so discovery has to complete it from the
        // page's own address before the download.
        http.Get("/one.html",
                 [](const httplib::Request&, httplib::Response& res)
                 {
                     res.set_content("<html><head><title>Quay</title><link rel=\"alternate\" "
                                     "type=\"application/rss+xml\" title=\"Tides\" "
                                     "href=\"/tides.xml\"></head><body>quay</body></html>",
                                     "text/html");
                 });
        // Offers two feeds, which leaves discovery with a choice to show. The page title "Quay"
        // becomes the title of that list.
        http.Get("/two.html",
                 [](const httplib::Request&, httplib::Response& res)
                 {
                     res.set_content(
                         "<html><head><title>Quay</title>"
                         "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"Tides\" "
                         "href=\"/tides.xml\"><link rel=\"alternate\" "
                         "type=\"application/rss+xml\" title=\"Winds\" href=\"/winds.xml\">"
                         "</head><body>quay</body></html>",
                         "text/html");
                 });
        http.Get("/private.xml",
                 [](const httplib::Request& req, httplib::Response& res)
                 {
                     // The header must match as a whole; anything else gets a 401 with a
                     // challenge. A page that gets past this address has therefore sent the login.
                     if (req.get_header_value("Authorization") != "Basic dXNlcjpzZWNyZXQ=")
                     {
                         res.status = 401;
                         res.set_header("WWW-Authenticate", "Basic realm=\"harbour\"");
                         return;
                     }
                     res.set_content(Feed("Private Tides"), "application/rss+xml");
                 });
        http.Get("/search", [](const httplib::Request&, httplib::Response& res)
                 { res.set_content(Feed("Search results"), "application/rss+xml"); });
        // The same outline under two paths, so that the request log can tell which of them the
        // directory page downloaded.
        for (const char* path : {"/list.opml", "/remote.opml"})
            http.Get(path, [](const httplib::Request&, httplib::Response& res)
                     { res.set_content(kOutline, "text/x-opml"); });
        http.Get("/subscriptions.opml",
                 [](const httplib::Request& req, httplib::Response& res)
                 {
                     if (req.get_header_value("Authorization") != "Basic dXNlcjpzZWNyZXQ=")
                     {
                         res.status = 401;
                         res.set_header("WWW-Authenticate", "Basic realm=\"service\"");
                         return;
                     }
                     // The num attribute carries the feed's id. A service set up with "num" as its
                     // id attribute builds feed addresses from it in place of the xmlUrl given
                     // here.
                     res.set_content("<?xml version=\"1.0\"?><opml><head><title>Mine</title>"
                                     "</head><body><outline text=\"Docks\" xmlUrl=\"http://x/1\" "
                                     "num=\"41\"/><outline text=\"Locks\" xmlUrl=\"http://x/2\" "
                                     "num=\"42\"/></body></opml>",
                                     "text/x-opml");
                 });
        m_server.Start();
        // The base SetUp has to run first, since the folder is made below m_folder. It starts
        // without files, so a test that writes no list gets a missing one.
        m_lists = m_folder + "/lists";
        fs::create_directories(m_lists);
    }
    void TearDown() override
    {
        m_server.Stop();
        SheetTest::TearDown();
    }

    std::string Url(const std::string& path) const { return m_server.Url(path); }
    void WriteList(const char* name, const std::string& text)
    {
        // The stream is a temporary that is closed at the end of the statement, so the file is
        // complete before a wizard opens it.
        std::ofstream(m_lists + "/" + name) << text;
    }
    // The requests the server had for a path, with their query.
    std::vector<httplib::Request> RequestsFor(const std::string& path)
    {
        std::vector<httplib::Request> found;
        // The comparison leaves out the query, so "/search" finds the searches for all keywords.
        // The full address with its query is in the request's target.
        for (const httplib::Request& r : m_server.Requests())
            if (r.path == path) found.push_back(r);
        return found;
    }

    // Gives the template and not the index, so that tests name a page without depending on its
    // position in the wizard. It is 0 when no page is active.
    static int ActiveTemplate(CPropertySheetImpl& sheet)
    {
        CPropertyPageImpl* page = sheet.GetPage(sheet.GetActiveIndex());
        return page ? page->GetTemplate() : 0;
    }
    static unsigned Buttons(CPropertySheetImpl& sheet)
    {
        PumpFor(50);
        return sheet.GetWizardButtons();
    }
    static void Radio(CPropertySheetImpl& sheet, int id)
    {
        auto* radio = dynamic_cast<wxRadioButton*>(sheet.FindWindow(id));
        ASSERT_NE(radio, nullptr) << id;
        // SetValue changes the button without sending an event, so the event a user's click would
        // cause is sent by hand. Without it the page would not switch its controls.
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(event);
    }
    static std::vector<std::string> Choices(CPropertySheetImpl& sheet, int id)
    {
        // The result is empty for an empty list and also when no choice control has this id.
        std::vector<std::string> names;
        if (auto* list = dynamic_cast<wxChoice*>(sheet.FindWindow(id)))
            for (unsigned i = 0; i < list->GetCount(); ++i)
                names.push_back(list->GetString(i).utf8_string());
        return names;
    }
    static bool Shown(CPropertySheetImpl& sheet, int id)
    {
        wxWindow* wnd = sheet.FindWindow(id);
        return wnd && wnd->IsShown();
    }

    // Runs a wizard opened at a page, with the script.
    void Run(CSheetNewChannel& wizard, int nTemplate,
             const std::function<void(CPropertySheetImpl&)>& script)
    {
        // The three pages that read list files are all pointed at the test's folder before the
        // dialog opens, so that the results depend only on what WriteList put there.
        wizard.m_engine.m_strListFolder = m_lists.c_str();
        wizard.m_opmlSource.m_strListFolder = m_lists.c_str();
        wizard.m_online.m_strListFolder = m_lists.c_str();
        wizard.SetStartPage(wizard.FindTemplate(nTemplate));
        // The script usually refers to locals of the calling test. That holds because DoModal
        // returns only after the script has run.
        m_script = script;
        wizard.DoModal(nullptr);
    }

    CLoopbackServer m_server;
    std::string m_lists;
};

// ---- The address page -------------------------------------------------------------------------

TEST_F(WizardPagesTest, DiscoveryOfOneFeedFetchesItAndOfSeveralListsThemWithBackToTheAddress)
{
    int afterOne = 0, afterTwo = 0, afterBack = 0;
    std::string fetched, listed;
    CSheetNewChannel wizard("New Channel", 0, nullptr);
    wizard.m_nSource = CSheetNewChannel::SourceFeed;
    // Puts the address on the page before it is shown, as an opener does, so the script has
    // nothing to type for the first download.
    wizard.m_url.TakeStartText(Url("/one.html").c_str());
    Run(wizard, IDD_FEED_URL,
        [&](CPropertySheetImpl& sheet)
        {
            Click(sheet, 535); // Auto Discovery
            sheet.PressNext();
            afterOne = ActiveTemplate(sheet);
            fetched = wizard.m_feed.m_channel.m_strTitle.GetString();
            EXPECT_EQ(wizard.m_nSource, CSheetNewChannel::SourceFeed);
            // The address field now holds the discovered feed's address and no longer that of the
            // web page.
            EXPECT_EQ(Text(sheet, 505), Url("/tides.xml"));

            sheet.PressBack();
            // Discovery was ticked once and stays ticked after Back, so this address is searched
            // for feeds as well.
            Type(sheet, 505, Url("/two.html").c_str());
            sheet.PressNext();
            afterTwo = ActiveTemplate(sheet);
            // Several feeds turn the source into an outline, so the list page and its tree can
            // offer them like any other list.
            EXPECT_EQ(wizard.m_nSource, CSheetNewChannel::SourceOpml);
            auto* tree = dynamic_cast<CCheckTreeCtrl*>(sheet.FindWindow(146));
            ASSERT_NE(tree, nullptr);
            wxTreeItemIdValue cookie;
            wxTreeItemId top = tree->GetFirstChild(tree->GetRootItem(), cookie);
            listed = tree->GetItemText(top).utf8_string();
            // Joins the title and its children with slashes, here "Quay", then "/Tides" and
            // "/Winds". GetFirstChild starts the cookie afresh, so the one used for the root can
            // be used again.
            for (wxTreeItemId c = tree->GetFirstChild(top, cookie); c.IsOk();
                 c = tree->GetNextChild(top, cookie))
                listed += "/" + tree->GetItemText(c).utf8_string();
            sheet.PressBack();
            afterBack = ActiveTemplate(sheet);
        });
    EXPECT_EQ(afterOne, IDD_FEED_GROUP);
    EXPECT_EQ(fetched, "Tide Tables");
    EXPECT_EQ(afterTwo, IDD_OPML_LIST);
    EXPECT_EQ(listed, "Quay/Tides/Winds");
    // Regression: Back went to the directory page, which was never shown.
    EXPECT_EQ(afterBack, IDD_FEED_URL);
}

// The address page fetches web and feed addresses only: another scheme
// is refused with the page's error, and a feed address or one typed
// without a scheme is fetched as the web address it stands for.
TEST_F(WizardPagesTest, TheAddressPageFetchesOnlyWebAndFeedAddresses)
{
    const std::string port = std::to_string(m_server.Port());
    const struct
    {
        std::string typed;
        std::string fetched; // empty: refused
    } cases[] = {
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"data:text/xml,<rss/>", ""},
        {"feed://127.0.0.1:" + port + "/tides.xml", Url("/tides.xml")},
        {"feed:" + Url("/tides.xml"), Url("/tides.xml")},
        {"127.0.0.1:" + port + "/tides.xml", Url("/tides.xml")},
    };
    // A new wizard for each case, so that no error or address is left over from the one before.
    for (const auto& c : cases)
    {
        int after = 0;
        bool error = false;
        std::string shown;
        CSheetNewChannel wizard("New Channel", 0, nullptr);
        wizard.m_nSource = CSheetNewChannel::SourceFeed;
        Run(wizard, IDD_FEED_URL,
            [&](CPropertySheetImpl& sheet)
            {
                Type(sheet, 505, c.typed.c_str());
                sheet.PressNext();
                after = ActiveTemplate(sheet);
                error = Shown(sheet, 150);
                shown = Text(sheet, 505);
            });
        EXPECT_EQ(after, c.fetched.empty() ? IDD_FEED_URL : IDD_FEED_GROUP) << c.typed;
        EXPECT_EQ(error, c.fetched.empty()) << c.typed;
        if (!c.fetched.empty())
        {
            EXPECT_EQ(shown, c.fetched) << c.typed;
        }
    }
    // One request for each of the three accepted forms, so none of them was downloaded twice.
    EXPECT_EQ(RequestsFor("/tides.xml").size(), 3u);
    // A page's link that is no web or feed address does not fill the page.
    std::string start = "unset";
    // The start value differs from what the page could show. The script only reads the field and
    // presses nothing, since the check concerns how the page is filled when it opens.
    m_script = [&](CPropertySheetImpl& sheet) { start = Text(sheet, 505); };
    NewChannelRequest request;
    request.nPage = 1;
    request.strText = "javascript:alert(1)";
    RunNewChannelWizard(request);
    EXPECT_EQ(start.find("javascript"), std::string::npos) << start;
}

TEST_F(WizardPagesTest, TheAddressPageShowsTheClipboardWhenOpenedEmptyAndTheOpenersAddressElse)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes over the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject("http://127.0.0.1/from-the-clipboard"));
    wxTheClipboard->Close();
    std::string shown[2];
    // The clipboard keeps its address in both runs. The second therefore shows that an address
    // given by the opener goes before it, and not merely that the field gets filled.
    for (int i = 0; i < 2; ++i)
    {
        m_script = [&, i](CPropertySheetImpl& sheet) { shown[i] = Text(sheet, 505); };
        NewChannelRequest request;
        request.nPage = 1;
        if (i == 1) request.strText = "http://127.0.0.1/subscribed";
        NewChannelResult result = RunNewChannelWizard(request);
        // The script never presses Finish, so the wizard must report that nothing was added.
        EXPECT_FALSE(result.bOk);
    }
    // Emptied again, so that a later test opening the address page without an address does not
    // find this one.
    wxTheClipboard->Open();
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
    EXPECT_EQ(shown[0], "http://127.0.0.1/from-the-clipboard");
    EXPECT_EQ(shown[1], "http://127.0.0.1/subscribed");
}

TEST_F(WizardPagesTest, ALoginIsSentAndKeptOnlyWhileAuthenticationIsTicked)
{
    // First run: the box ticked, the login goes with the download and stays
    // with the channel.
    auto finish = [](CPropertySheetImpl& sheet)
    {
        sheet.PressNext(); // the group page
        sheet.PressFinish();
    };
    NewChannelResult kept, dropped;
    {
        CSheetNewChannel wizard("New Channel", 0, nullptr);
        wizard.m_nSource = CSheetNewChannel::SourceFeed;
        wizard.m_url.TakeStartText(Url("/private.xml").c_str());
        // Starts as true so that only a real reading can make it false: the user name field must
        // be disabled until the box is ticked.
        bool userEnabled = true;
        Run(wizard, IDD_FEED_URL,
            [&](CPropertySheetImpl& sheet)
            {
                userEnabled = sheet.FindWindow(443)->IsEnabled();
                Click(sheet, 452);
                EXPECT_TRUE(sheet.FindWindow(443)->IsEnabled());
                Type(sheet, 443, "user");
                Type(sheet, 445, "secret");
                sheet.PressNext();
                // Getting here means the server accepted the login, since it answers 401
                // otherwise. A failed ASSERT leaves only this script and not the test, so the
                // stored id is asserted again below.
                ASSERT_EQ(ActiveTemplate(sheet), IDD_FEED_GROUP);
                finish(sheet);
            });
        EXPECT_FALSE(userEnabled);
        kept = StoreNewChannelResult(wizard);
    }
    ASSERT_GT(kept.nNewId, 0);
    CChannelRecord record;
    ASSERT_TRUE(m_db->LoadChannel(kept.nNewId, record));
    EXPECT_EQ(std::string(record.m_strLoginName), "user");
    EXPECT_EQ(std::string(record.m_strPassword), "secret");

    // Second run: after such a Next, Back and clearing the box, the next
    // download sends no login and the stored channel keeps none.
    {
        CSheetNewChannel wizard("New Channel", 0, nullptr);
        wizard.m_nSource = CSheetNewChannel::SourceFeed;
        wizard.m_url.TakeStartText(Url("/private.xml").c_str());
        Run(wizard, IDD_FEED_URL,
            [&](CPropertySheetImpl& sheet)
            {
                Click(sheet, 452);
                Type(sheet, 443, "user");
                Type(sheet, 445, "secret");
                sheet.PressNext();
                ASSERT_EQ(ActiveTemplate(sheet), IDD_FEED_GROUP);
                sheet.PressBack();
                // The second click clears the box. By then the wizard has already used the login
                // once, and it has to forget it for the next download and for the stored channel.
                Click(sheet, 452);
                EXPECT_FALSE(sheet.FindWindow(445)->IsEnabled());
                // This address needs no login, so the download succeeds without one. No other step
                // requests it, so its single entry in the log is the download to examine.
                Type(sheet, 505, Url("/winds.xml").c_str());
                sheet.PressNext();
                ASSERT_EQ(ActiveTemplate(sheet), IDD_FEED_GROUP);
                finish(sheet);
            });
        dropped = StoreNewChannelResult(wizard);
    }
    std::vector<httplib::Request> winds = RequestsFor("/winds.xml");
    ASSERT_EQ(winds.size(), 1u);
    // The value is empty when the request has no such header.
    EXPECT_EQ(winds[0].get_header_value("Authorization"), "");
    ASSERT_GT(dropped.nNewId, 0);
    ASSERT_TRUE(m_db->LoadChannel(dropped.nNewId, record));
    EXPECT_EQ(std::string(record.m_strLoginName), "");
    EXPECT_EQ(std::string(record.m_strPassword), "");
}

// ---- The search-channel page ------------------------------------------------------------------

TEST_F(WizardPagesTest, EnginesComeInFileOrderAndTheKeywordReachesTheServerPercentEncoded)
{
    // The names are not in alphabetical order, so sorting the list would be noticed. The second
    // entry has another element name and no place for a keyword, and the third holds specifiers
    // other than %s. "&amp;" is read from the XML as a plain "&".
    WriteList("newsengine.xml", "<?xml version=\"1.0\"?><engine>"
                                "<e name=\"Zulu search\" url=\"" +
                                    Url("/search") + "?q=%s\"/>" +
                                    "<anything name=\"Alpha fixed\" url=\"" + Url("/search") +
                                    "?fixed=1\"/>"
                                    "<e name=\"Mike odd\" url=\"" +
                                    Url("/search") + "?n=%n%d&amp;q=%s\"/></engine>");
    std::vector<std::string> names;
    unsigned empty = 0, typed = 0, addressEmpty = 0, addressTyped = 0;
    int afterSearch = 0;
    CSheetNewChannel wizard("New Channel", 0, nullptr);
    wizard.m_nSource = CSheetNewChannel::SourceEngine;
    Run(wizard, IDD_FEED_ENGINE,
        [&](CPropertySheetImpl& sheet)
        {
            names = Choices(sheet, 408);
            empty = Buttons(sheet);
            // The space and the "&" both need encoding: "a b&c" must arrive as "a%20b%26c". Left
            // as it is, the "&" would end the value of q after "a b".
            Type(sheet, 131, "a b&c");
            typed = Buttons(sheet);
            sheet.PressNext();
            afterSearch = ActiveTemplate(sheet);
            sheet.PressBack();
            // The fixed address and the odd specifiers, whatever the keyword.
            for (int engine : {1, 2})
            {
                // The page is set outright, so the loop does not depend on where Back has led.
                sheet.SetActivePage(sheet.FindTemplate(IDD_FEED_ENGINE));
                dynamic_cast<wxChoice*>(sheet.FindWindow(408))->SetSelection(engine);
                sheet.PressNext();
                sheet.PressBack();
            }
            sheet.SetActivePage(sheet.FindTemplate(IDD_FEED_ENGINE));
            // Switches from the engine list to a typed address. Next now depends on the address
            // field, which is still empty, and the keyword typed before no longer counts.
            Radio(sheet, 190);
            addressEmpty = Buttons(sheet);
            EXPECT_FALSE(sheet.FindWindow(131)->IsEnabled());
            Type(sheet, 505, (Url("/search") + "?whole=1").c_str());
            addressTyped = Buttons(sheet);
        });
    EXPECT_EQ(names, (std::vector<std::string>{"Zulu search", "Alpha fixed", "Mike odd"}));
    EXPECT_EQ(empty, (unsigned)PSWIZB_BACK);
    EXPECT_EQ(typed, (unsigned)(PSWIZB_BACK | PSWIZB_NEXT));
    EXPECT_EQ(addressEmpty, (unsigned)PSWIZB_BACK);
    EXPECT_EQ(addressTyped, (unsigned)(PSWIZB_BACK | PSWIZB_NEXT));
    EXPECT_EQ(afterSearch, IDD_FEED_GROUP);
    std::vector<httplib::Request> searches = RequestsFor("/search");
    // Only the first two searches are counted on. The third address keeps a bare "%n", so its form
    // is checked below on the function that builds it, without a server between.
    ASSERT_GE(searches.size(), 2u);
    EXPECT_EQ(searches[0].target, "/search?q=a%20b%26c");
    EXPECT_EQ(searches[1].target, "/search?fixed=1");
    // Only %s is replaced, here by "x%20y"; %n and %d stay as they are. Treating the address as a
    // format string would have read arguments that do not exist.
    EXPECT_EQ(CPageFeedEngine::MakeSearchUrl("http://h/?n=%n%d&q=%s", "x y"),
              CString("http://h/?n=%n%d&q=x%20y"));
}

TEST_F(WizardPagesTest, AMissingOrForeignListLeavesTheListEmptyAndNextCannotBeTaken)
{
    // Three ways to have no usable list: this one has the root element of another list,
    // newsonline.xml is not XML, and newsengine.xml is not written at all.
    WriteList("opml.xml", "<?xml version=\"1.0\"?><engine><e name=\"x\" url=\"http://x/\"/>"
                          "</engine>");
    WriteList("newsonline.xml", "this is not XML <");
    for (int page : {IDD_FEED_ENGINE, IDD_FEED_OPML, IDD_FEED_ONLINE})
    {
        int after = 0;
        // Starts with an entry, so that an empty result can only come from reading the page.
        std::vector<std::string> names{"unread"};
        unsigned buttons = 0;
        CSheetNewChannel wizard("New Channel", 0, nullptr);
        Run(wizard, page,
            [&](CPropertySheetImpl& sheet)
            {
                names = Choices(sheet, page == IDD_FEED_ENGINE ? 408
                                       : page == IDD_FEED_OPML ? 455
                                                               : 801);
                // With a keyword typed, the empty engine list is the only reason left for not
                // offering Next.
                if (page == IDD_FEED_ENGINE) Type(sheet, 131, "tides");
                buttons = Buttons(sheet);
                // Pressed even where the button is not offered: the page itself has to refuse, and
                // no request may reach the server.
                sheet.PressNext();
                after = ActiveTemplate(sheet);
            });
        EXPECT_TRUE(names.empty()) << page;
        EXPECT_EQ(after, page);
        if (page == IDD_FEED_ENGINE)
        {
            EXPECT_EQ(buttons, (unsigned)PSWIZB_BACK);
        }
    }
    EXPECT_TRUE(m_server.Requests().empty());
}

// ---- The keyword page -------------------------------------------------------------------------

TEST_F(WizardPagesTest, AKeywordWithoutFeedsNamesTheKeywordInTheError)
{
    {
        // The search host is read from the registry, so it is pointed at the test's server before
        // the wizard runs. The block closes the key before that.
        CRegKey key;
        ASSERT_EQ(ERROR_SUCCESS,
                  key.Create(HKEY_CURRENT_USER, "Software\\Halvore Vorazavu\\Tidewell"));
        std::string host = "127.0.0.1:" + std::to_string(m_server.Port());
        ASSERT_EQ(ERROR_SUCCESS, key.SetStringValue("FeedSearchHost", host.c_str()));
    }
    // Answers each search with a well-formed but empty result. This is the case of finding
    // nothing, as opposed to a failed download.
    m_server.Server().Post("/services/FindFeeds.asmx",
                           [](const httplib::Request&, httplib::Response& res)
                           {
                               res.set_content("<soap:Envelope><soap:Body><SearchForFeedsResponse>"
                                               "<SearchForFeedsResult/></SearchForFeedsResponse>"
                                               "</soap:Body></soap:Envelope>",
                                               "text/xml");
                           });
    int after = 0;
    std::string error;
    bool shown = false;
    CSheetNewChannel wizard("New Channel", 0, nullptr);
    wizard.m_nSource = CSheetNewChannel::SourceFind;
    Run(wizard, IDD_FEED_FIND,
        [&](CPropertySheetImpl& sheet)
        {
            Type(sheet, 131, "lighthouses");
            sheet.PressNext();
            after = ActiveTemplate(sheet);
            // Read while the page is still open, because the controls belong to the dialog. The
            // text must contain the keyword just typed.
            error = Text(sheet, 150);
            shown = Shown(sheet, 150);
        });
    EXPECT_EQ(after, IDD_FEED_FIND);
    EXPECT_TRUE(shown);
    // Regression: the text said "for the keyword ." without the keyword.
    EXPECT_EQ(error, "There is no newsfeed found for the keyword lighthouses.\nPlease enter a "
                     "different keyword and try again.");
    // A search that finds nothing is not sent a second time.
    EXPECT_EQ(RequestsFor("/services/FindFeeds.asmx").size(), 1u);
}

// ---- The directory page -----------------------------------------------------------------------

TEST_F(WizardPagesTest, ALocalPathIsReadAsAFileEvenWhenItLooksLikeAnAddress)
{
    // A relative path that reads as the server's address of the same list.
    const std::string address = Url("/list.opml");
    // The path has one slash after "http:" where the address has two. The file system treats
    // repeated slashes as one, so opening the address as a relative path finds this file.
    const fs::path local =
        fs::path(m_folder) / ("http:/127.0.0.1:" + std::to_string(m_server.Port()) + "/list.opml");
    // Makes the directory "http:" and below it one named after the host and port.
    fs::create_directories(local.parent_path());
    std::string mine = kOutline;
    // Only the title differs from the outline on the server, so the title shown tells the file
    // from the download.
    mine.replace(mine.find("Harbour list"), 12, "Local list");
    std::ofstream(local) << mine;
    std::ofstream(m_folder + "/page.html") << "<html><body>no outline</body></html>";
    WriteList("opml.xml", "<?xml version=\"1.0\"?><opml><d name=\"Remote list\" url=\"" +
                              Url("/remote.opml") + "\"/></opml>");

    // The typed paths are relative, so the test's folder has to be the current one while the
    // wizard runs. The setting holds for the whole process and is put back before the checks.
    const fs::path before = fs::current_path();
    fs::current_path(m_folder);
    std::vector<std::string> titles;
    int afterBad = 0;
    bool errorShown = false, listEnabled = true;
    CSheetNewChannel wizard("New Channel", 0, nullptr);
    wizard.m_nSource = CSheetNewChannel::SourceOpml;
    Run(wizard, IDD_FEED_OPML,
        [&](CPropertySheetImpl& sheet)
        {
            // Gives the text of the first entry below the hidden root, which is the title of the
            // list loaded last.
            auto top = [&]
            {
                auto* tree = dynamic_cast<CCheckTreeCtrl*>(sheet.FindWindow(146));
                wxTreeItemIdValue cookie;
                return tree->GetItemText(tree->GetFirstChild(tree->GetRootItem(), cookie))
                    .utf8_string();
            };
            // The list's directory, downloaded.
            sheet.PressNext();
            EXPECT_EQ(ActiveTemplate(sheet), IDD_OPML_LIST);
            titles.push_back(top());
            sheet.PressBack();
            EXPECT_EQ(ActiveTemplate(sheet), IDD_FEED_OPML);
            // The typed location that names a local file.
            Radio(sheet, 190);
            // Choosing the typed location disables the list of directories, so only one of the two
            // can be in use.
            listEnabled = sheet.FindWindow(455)->IsEnabled();
            Type(sheet, 505, address.c_str());
            sheet.PressNext();
            titles.push_back(top());
            sheet.PressBack();
            // A local file that is no outline.
            Type(sheet, 505, "page.html");
            sheet.PressNext();
            // The file exists but holds no outline, so the page has to stay and show its error
            // instead of opening an empty list.
            afterBad = ActiveTemplate(sheet);
            errorShown = Shown(sheet, 150);
        });
    fs::current_path(before);
    EXPECT_EQ(titles, (std::vector<std::string>{"Harbour list", "Local list"}));
    EXPECT_FALSE(listEnabled);
    EXPECT_EQ(afterBad, IDD_FEED_OPML);
    EXPECT_TRUE(errorShown);
    // The directory picked from the list was downloaded once. The typed address was never
    // requested although the server offers it, so the file went before it.
    EXPECT_EQ(RequestsFor("/remote.opml").size(), 1u);
    EXPECT_TRUE(RequestsFor("/list.opml").empty());
}

// ---- The online-service page ------------------------------------------------------------------

TEST_F(WizardPagesTest, AServiceOfTheListLoadsWithItsLoginAndKeepsItsHierarchy)
{
    // The first service points to a port where the test runs no server, so taking it in place of
    // the chosen one would fail. The fid attribute names the outline attribute that holds a feed's
    // id, and [fid] marks where the id goes.
    WriteList("newsonline.xml",
              "<?xml version=\"1.0\"?><online>"
              "<s name=\"Zephyr\" title=\"Zephyr feeds\" urlOpml=\"http://127.0.0.1:1/none\" "
              "urlFeed=\"http://127.0.0.1:1/[fid]\" fid=\"id\"/>"
              "<s name=\"Anchor\" title=\"Anchor feeds\" urlOpml=\"" +
                  Url("/subscriptions.opml") + "\" urlFeed=\"" + Url("/feed/[fid]") +
                  "\" fid=\"num\"/></online>");
    int after = 0;
    bool keepChecked = false, keepEnabled = true;
    std::vector<std::string> names;
    CSheetNewChannel wizard("New Channel", 0, nullptr);
    wizard.m_nSource = CSheetNewChannel::SourceOnline;
    Run(wizard, IDD_FEED_ONLINE,
        [&](CPropertySheetImpl& sheet)
        {
            names = Choices(sheet, 801);
            // SetSelection sends no event, so the page has to read the choice itself when Next is
            // pressed.
            dynamic_cast<wxChoice*>(sheet.FindWindow(801))->SetSelection(1);
            Type(sheet, 803, "user");
            Type(sheet, 445, "secret");
            sheet.PressNext();
            after = ActiveTemplate(sheet);
            auto* keep = dynamic_cast<wxCheckBox*>(sheet.FindWindow(163));
            // For a service the hierarchy is always kept, so the box is ticked and cannot be
            // changed.
            keepChecked = keep->GetValue();
            keepEnabled = keep->IsEnabled();
            EXPECT_EQ(Buttons(sheet), (unsigned)(PSWIZB_BACK | PSWIZB_NEXT));
            sheet.PressBack();
            // Back from a service's list leads to the intro page and not to the page with the
            // login.
            EXPECT_EQ(ActiveTemplate(sheet), IDD_FEED_INTRO);
        });
    EXPECT_EQ(names, (std::vector<std::string>{"Zephyr", "Anchor"}));
    EXPECT_EQ(after, IDD_OPML_LIST);
    EXPECT_TRUE(keepChecked);
    EXPECT_FALSE(keepEnabled);
    const COpmlDocument& list = wizard.m_opml;
    EXPECT_EQ(list.m_nMode, COpmlDocument::ModeService);
    EXPECT_EQ(std::string(list.CurrentRoot().m_strName), "Anchor feeds");
    ASSERT_EQ(list.CurrentRoot().m_children.size(), 2u);
    // The second entry has num="42", which put in place of [fid] in "/feed/[fid]" gives
    // "/feed/42". The xmlUrl in the outline is not used.
    EXPECT_EQ(std::string(list.CurrentRoot().m_children[1].m_strFeedUrl), Url("/feed/42"));
    EXPECT_EQ(std::string(list.m_strUserName), "user");
}

// ---- The outline list -------------------------------------------------------------------------

TEST_F(WizardPagesTest, AGroupIsChosenWhileAnOutlineBelowItIsTicked)
{
    // The digits of chosen stand for the entries in the order given beside it, with 1 for chosen.
    // "1100" means Boats and Ferries but neither Tugs nor Weather.
    struct Case
    {
        const char* name;
        std::vector<const char*> clicks; // boxes clicked, in order
        std::string chosen;              // Boats Ferries Tugs Weather
    };
    // The longest case goes through three states: the click on Boats gives 1110, the one on Tugs
    // 1100, and the one on Ferries leaves nothing below Boats, so the group drops out as well and
    // the result is 0000.
    const Case cases[] = {
        {"a group ticks everything below it", {"Boats"}, "1110"},
        {"one child unticked leaves the group chosen", {"Boats", "Tugs"}, "1100"},
        {"a ticked group with every child unticked is not chosen",
         {"Boats", "Tugs", "Ferries"},
         "0000"},
        {"a single feed", {"Weather"}, "0001"},
    };
    for (const Case& c : cases)
    {
        std::string ticks;
        CSheetNewChannel wizard("New Channel", 0, nullptr);
        wizard.m_nSource = CSheetNewChannel::SourceOpml;
        // The outline is put straight into the wizard, so the list page can be opened without a
        // download.
        ASSERT_TRUE(wizard.m_opml.LoadText(kOutline));
        Run(wizard, IDD_OPML_LIST,
            [&](CPropertySheetImpl& sheet)
            {
                auto* tree = dynamic_cast<CCheckTreeCtrl*>(sheet.FindWindow(146));
                ASSERT_NE(tree, nullptr);
                std::map<std::string, wxTreeItemId> items;
                // A std::function because the lambda calls itself for the children. Each level has
                // its own cookie, since the loop of the level above is still using the other one.
                std::function<void(const wxTreeItemId&)> walk = [&](const wxTreeItemId& parent)
                {
                    wxTreeItemIdValue cookie;
                    for (wxTreeItemId i = tree->GetFirstChild(parent, cookie); i.IsOk();
                         i = tree->GetNextChild(parent, cookie))
                    {
                        items[tree->GetItemText(i).utf8_string()] = i;
                        walk(i);
                    }
                };
                walk(tree->GetRootItem());
                for (const char* name : c.clicks)
                {
                    // Sends the event that a click on an item's box causes, so the tree's own
                    // handler changes the box and those related to it.
                    wxTreeEvent event(wxEVT_TREE_STATE_IMAGE_CLICK, tree, items[name]);
                    tree->GetEventHandler()->ProcessEvent(event);
                    PumpFor(30);
                }
                // These are the boxes as drawn, the title's included. They appear only in the
                // failure message, because a box can differ from what is chosen, as with a ticked
                // group that has nothing ticked below it.
                for (const char* name : {"Harbour list", "Boats", "Ferries", "Tugs", "Weather"})
                    ticks += tree->IsChecked(items[name]) ? '1' : '0';
                sheet.PressNext();
                EXPECT_EQ(ActiveTemplate(sheet), IDD_FEED_GROUP);
            });
        const COpmlEntry& root = wizard.m_opml.CurrentRoot();
        const COpmlEntry& boats = root.m_children[0];
        // Read after Next from the wizard's outline, since this is what the later steps work with
        // and not the boxes.
        std::string chosen = std::to_string(boats.m_nSelected) +
                             std::to_string(boats.m_children[0].m_nSelected) +
                             std::to_string(boats.m_children[1].m_nSelected) +
                             std::to_string(root.m_children[1].m_nSelected);
        EXPECT_EQ(chosen, c.chosen) << c.name << " (boxes " << ticks << ")";
        EXPECT_TRUE(wizard.m_bKeepHierarchy) << c.name;
    }
}

TEST_F(WizardPagesTest, ResynchronisingAServiceOpensOnItsListWithoutBackAndGoesOnToTheGroupPage)
{
    CServiceGroupSource source;
    source.m_strTitle = "Anchor feeds";
    source.m_strUrl = Url("/subscriptions.opml").c_str();
    source.m_strFeedUrl = Url("/feed/[fid]").c_str();
    source.m_strFeedID = "num";
    // The login is stored with the group, so the list can be loaded without asking for it. The
    // server would refuse the request otherwise.
    source.m_strLoginName = "user";
    source.m_strPassword = "secret";
    const long service = m_db->AddServiceGroup(1, source, true);
    ASSERT_GT(service, 0);
    int first = 0, afterBack = 0, afterNext = 0;
    unsigned buttons = 0;
    bool keepEnabled = true;
    // Set directly and not through Run, because RunNewChannelWizard makes its own wizard. The list
    // is loaded by then, so the script begins on the list page.
    m_script = [&](CPropertySheetImpl& sheet)
    {
        first = ActiveTemplate(sheet);
        buttons = Buttons(sheet);
        keepEnabled = sheet.FindWindow(163)->IsEnabled();
        // Back is pressed although it is not offered, to show that the wizard stays where it is
        // and does not move to a page this way of opening has skipped.
        sheet.PressBack();
        afterBack = ActiveTemplate(sheet);
        sheet.PressNext();
        afterNext = ActiveTemplate(sheet);
    };
    NewChannelRequest request;
    // The same request as in the test with the slow service, this time with a server that answers,
    // so the wizard opens instead of ending with a message.
    request.nPage = 6;
    request.nGroupId = service;
    request.nServiceId = service;
    RunNewChannelWizard(request);
    EXPECT_EQ(first, IDD_OPML_LIST);
    EXPECT_EQ(buttons, (unsigned)PSWIZB_NEXT);
    EXPECT_FALSE(keepEnabled);
    EXPECT_EQ(afterBack, IDD_OPML_LIST);
    EXPECT_EQ(afterNext, IDD_FEED_GROUP);
}
} // namespace
