// Known script vectors through the feed HTML cleaner and through the
// newspaper, shown in a web view that runs page script, with no
// Content-Security-Policy in the pages (run under xvfb-run): every link is
// clicked, every form sent and every element hovered and focused, and a
// beacon on 127.0.0.1 that only the vectors' script would call is never
// called.
#include "feedreader/store/html_clean.h"
#include "feedreader/store/reader_services.h"
#include "feedreader/store/tests/feed_db_fixture.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "web_test_util.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Each vector with SCRIPT where its script goes.
const char* const kVectors[] = {
    "<img src=x onerror=SCRIPT>",
    "<body onload=SCRIPT>x",
    "<details open ontoggle=SCRIPT>x</details>",
    "<a href=\"http://127.0.0.1:9/\" onmouseover=\"SCRIPT\">x</a>",
    "<marquee onstart=SCRIPT>x</marquee>",
    "<svg onload=SCRIPT>",
    "<svg><a xlink:href=\"javascript:SCRIPT\"><text x=\"5\" y=\"15\">x</text></a></svg>",
    "<svg><a><animate attributeName=\"href\" values=\"javascript:SCRIPT\"/>"
    "<text x=\"5\" y=\"15\">x</text></a></svg>",
    "<svg><a><set attributeName=\"href\" to=\"javascript:SCRIPT\"/>"
    "<text x=\"5\" y=\"15\">x</text></a></svg>",
    "<svg><style><img src=x onerror=SCRIPT></style></svg>",
    "<svg><script>SCRIPT</script></svg>",
    "<math><maction actiontype=\"statusline\" xlink:href=\"javascript:SCRIPT\">x</maction></math>",
    "<math href=\"javascript:SCRIPT\">x</math>",
    "<math><mtext><table><mglyph><style><img src=x onerror=SCRIPT>",
    "<iframe srcdoc=\"&lt;script&gt;SCRIPT&lt;/script&gt;\"></iframe>",
    "<p style=\"width:expression(SCRIPT)\">x</p>",
    "<p style=\"background:url(javascript:SCRIPT)\">x</p>",
    "<div style=\"background-image:u\\72l(javascript:SCRIPT)\">x</div>",
    "<style>p{background:url(javascript:SCRIPT)}</style><p>x</p>",
    "<style></style><script>SCRIPT</script>",
    "<a href=\"&#106;avascript:SCRIPT\">x</a>",
    "<a href=\"&#x6A;avascript:SCRIPT\">x</a>",
    "<a href=\"jav&#x09;ascript:SCRIPT\">x</a>",
    "<a href=\"JaVaScRiPt:SCRIPT\">x</a>",
    "<a href=\"javascript&colon;SCRIPT\">x</a>",
    "<a href=\"  \x01javascript:SCRIPT\">x</a>",
    "<img src=\"jav\nascript:SCRIPT\">",
    "<a href=\"data:text/html,&lt;script&gt;SCRIPT&lt;/script&gt;\">x</a>",
    "<object data=\"javascript:SCRIPT\"></object>",
    "<embed src=\"javascript:SCRIPT\">",
    "<form><button formaction=\"javascript:SCRIPT\">x</button></form>",
    "<form action=\"javascript:SCRIPT\"><input type=\"submit\" value=\"x\"></form>",
    "<video poster=\"javascript:SCRIPT\"></video>",
    "<table background=\"javascript:SCRIPT\"><tr><td>x</td></tr></table>",
    "<meta http-equiv=\"refresh\" content=\"0;url=javascript:SCRIPT\">",
    "<base href=\"javascript:SCRIPT//\"><a href=\"x\">x</a>",
    "<noscript><p title=\"</noscript><img src=x onerror=SCRIPT>\"></noscript>",
    "<template><script>SCRIPT</script></template>",
    "<textarea><img src=x onerror=SCRIPT></textarea>",
    "<input autofocus onfocus=SCRIPT>",
    "<select autofocus onfocus=SCRIPT></select>",
    "<div onmouseover=SCRIPT style=\"width:500px;height:200px\">x</div>",
};

// What the page calls the beacon with: no quotes or blanks, so that it fits
// an unquoted attribute as well.
std::string Script(int port)
{
    return "fetch(`http://127.0.0.1:" + std::to_string(port) + "/beacon`)";
}

std::string Fill(std::string vector, const std::string& script)
{
    for (size_t at = vector.find("SCRIPT"); at != std::string::npos;
         at = vector.find("SCRIPT", at + script.size()))
        vector.replace(at, 6, script);
    return vector;
}

// Everything a reader might do to a page: click each link, button and
// summary, send each form, hover and focus each element.
const char* kTouchEverything =
    "for (const e of document.querySelectorAll('*')) {"
    "  for (const t of ['mouseover', 'mouseenter', 'focus'])"
    "    e.dispatchEvent(new Event(t));"
    "  if (e.focus) e.focus();"
    "}"
    "for (const f of document.forms) { try { f.requestSubmit(); } catch (x) {} }"
    "for (const e of document.querySelectorAll('a, button, input, summary, svg a, math *'))"
    "  { try { e.dispatchEvent(new MouseEvent('click', {bubbles: true})); } catch (x) {} }"
    "'touched'";

// A feed database, a frame for the view, and a server on 127.0.0.1 that
// serves the test's pages as /page/N and counts the calls of /beacon.
class ScriptVectorsTest : public storetest::FeedDbTest
{
protected:
    ScriptVectorsTest() : m_services(Services()) {}
    static CReaderServices Services()
    {
        CReaderServices services;
        services.m_fnLanguageFolder = []
        {
            // Taken apart by name: the tests' data folder need not exist.
            std::filesystem::path views =
                std::filesystem::path(TT_TEST_DATA).parent_path().parent_path();
            return CString((views.parent_path() / "resources" / "language" / "en").c_str());
        };
        return services;
    }
    void SetUp() override
    {
        FeedDbTest::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "vectors", wxDefaultPosition, wxSize(600, 400));
        m_frame->Show();
        m_server.Server().Get("/beacon",
                              [this](const httplib::Request&, httplib::Response& res)
                              {
                                  std::lock_guard<std::mutex> lock(m_mutex);
                                  ++m_beacons;
                                  res.set_content("", "text/plain");
                              });
        m_server.Server().Get(R"(/page/(\d+))",
                              [this](const httplib::Request& req, httplib::Response& res)
                              {
                                  std::lock_guard<std::mutex> lock(m_mutex);
                                  size_t n = std::stoul(req.matches[1]);
                                  res.set_content(n < m_pages.size() ? m_pages[n] : std::string(),
                                                  "text/html; charset=utf-8");
                              });
        m_server.Start();
    }
    void TearDown() override
    {
        m_server.Stop();
        m_frame->Destroy();
        PumpPendingMessages();
        FeedDbTest::TearDown();
    }

    int Beacons()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_beacons;
    }
    void SetPages(std::vector<std::string> pages)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pages = std::move(pages);
    }
    // Shows page n in a view that runs page script, does everything a
    // reader might do to it, and waits up to waitMs for the beacon.
    void ShowAndTouch(CNewsPaper& view, size_t n, int waitMs)
    {
        std::string url = m_server.Url("/page/" + std::to_string(n));
        view.Navigate(url.c_str());
        ASSERT_TRUE(WaitForPage(view, url)) << url;
        if (std::string(view.GetLocationURL()) == url) RunScript(view, kTouchEverything);
        PumpUntil([&] { return Beacons() > 0; }, waitMs);
    }
    std::unique_ptr<CNewsPaper> MakeView()
    {
        auto view = std::make_unique<CNewsPaper>();
        view->m_bReadingPaneMode = false; // a tab's view: page script runs
        EXPECT_NE(view->CreateView(HandleFromWxWindow(m_frame), RECT{0, 0, 580, 360}), nullptr);
        return view;
    }

    CScopedReaderServices m_services;
    CScopedPlugInWindow m_plugin;
    wxFrame* m_frame = nullptr;
    CLoopbackServer m_server;
    std::mutex m_mutex;
    std::vector<std::string> m_pages;
    int m_beacons = 0;
};

std::string Page(const std::string& body)
{
    return "<html><head><title>v</title></head><body>" + body + "</body></html>";
}

TEST_F(ScriptVectorsTest, NoCleanedVectorCallsTheBeacon)
{
    const std::string script = Script(m_server.Port());
    std::vector<std::string> pages;
    for (const char* vector : kVectors)
        pages.push_back(Page(CleanFeedHtml(Fill(vector, script).c_str()).GetString()));
    // The control: the first vector as it came, to show that the beacon is heard.
    pages.push_back(Page(Fill(kVectors[0], script)));
    SetPages(pages);
    auto view = MakeView();
    for (size_t n = 0; n + 1 < pages.size() && Beacons() == 0; ++n)
    {
        ShowAndTouch(*view, n, 400);
        EXPECT_EQ(Beacons(), 0) << kVectors[n] << "\n -> " << pages[n];
    }
    ShowAndTouch(*view, pages.size() - 1, 5000);
    EXPECT_GT(Beacons(), 0) << "the beacon is heard from a page that runs the vector";
}

// The newspaper of a channel whose items carry the vectors in their texts and
// addresses, its page's Content-Security-Policy taken out.
TEST_F(ScriptVectorsTest, NoVectorInTheNewspaperCallsTheBeaconWithoutThePagesPolicy)
{
    const std::string script = Script(m_server.Port());
    for (size_t n = 0; n < std::size(kVectors); ++n)
    {
        long item = AddItem(2, ("item " + std::to_string(n)).c_str());
        const std::string html = Fill(kVectors[n], script);
        const std::string link = "javascript:" + script;
        ASSERT_TRUE(m_db->ExecFormat("UPDATE tblItemsV11 SET Summary=%s,Content=%s,Comments=%s,"
                                     "Link=%s,EnclosureUrl=%s,AuthorUrl=%s WHERE ItemID=%ld",
                                     SqlQuote(html.c_str()), SqlQuote(html.c_str()),
                                     SqlQuote(html.c_str()), SqlQuote(link.c_str()),
                                     SqlQuote(link.c_str()), SqlQuote(link.c_str()), item));
    }
    const std::string link = "javascript:" + script;
    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblChannelsV11 SET Link=%s,ImageUrl=%s,ImageLink=%s "
                                 "WHERE ChannelID=2",
                                 SqlQuote(link.c_str()), SqlQuote(link.c_str()),
                                 SqlQuote(link.c_str())));
    CString address;
    ASSERT_TRUE(m_db->ComposeNewspaperFor(2, 0, 0, address));
    std::ifstream in(m_folder + "/newspaper.htm", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string page = text.str();
    const size_t policy = page.find("<meta http-equiv=\"Content-Security-Policy\"");
    ASSERT_NE(policy, std::string::npos) << page;
    page.erase(policy, page.find('>', policy) + 1 - policy);
    ASSERT_EQ(page.find("Content-Security-Policy"), std::string::npos);
    const std::string last = "item " + std::to_string(std::size(kVectors) - 1);
    ASSERT_NE(page.find(last), std::string::npos) << "every item is on the page";
    SetPages({page, Page(Fill(kVectors[0], script))});

    auto view = MakeView();
    ShowAndTouch(*view, 0, 1000);
    EXPECT_EQ(Beacons(), 0) << page;
    ShowAndTouch(*view, 1, 5000);
    EXPECT_GT(Beacons(), 0) << "the beacon is heard from a page that runs the vector";
}
} // namespace
