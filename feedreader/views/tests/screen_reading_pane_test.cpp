// The reading pane as it shows on the screen (run under xvfb-run, alone):
// the newspaper of a small channel in its view, below the header with its
// bars and title. The picture is written as a PNG file (TT_READING_PANE_PNG
// names where, for a person to look at) and its painted parts are checked.
#include "feedreader/store/data_folder.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/reader_services.h"
#include "feedreader/store/sql_column_list.h"
#include "feedreader/views/reading_pane.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "web_test_util.h"

#include <gtk/gtk.h>
#include <filesystem>
#include <set>
#include <wx/hyperlink.h>
#include <wx/panel.h>

namespace
{
class ReadingPaneScreenTest : public BarTest
{
protected:
    // A newspaper of one channel with two items; its address.
    std::string ComposeNewspaper()
    {
        SetStoreDataFolder(m_dir.c_str());
        CNewsDataBase db;
        EXPECT_TRUE(db.Open());
        EXPECT_TRUE(db.Upgrade());
        long channel = db.AddChannel(1, "Harbour News", "http://127.0.0.1/feed",
                                     CNewsDataBase::TypeChannel, false, true);
        const char* items[][2] = {
            {"Tide tables for the week", "High water at 06:12 and 18:40; <b>spring tides</b> "
                                         "bring the quay to its highest this month."},
            {"Ferry timetable changes", "The morning crossing leaves ten minutes earlier from "
                                        "Monday."},
        };
        long now = CNewsDataBase::Now();
        for (const auto& item : items)
            EXPECT_TRUE(db.ExecFormat("INSERT INTO tblItemsV11 (ChannelID,IsNew,IsRead,IsArchived,"
                                      "Importance,Flag,Title,Link,GUID,Summary,Received) "
                                      "VALUES (%ld,1,0,0,0,0,%s,%s,%s,%s,%ld)",
                                      channel, SqlQuote(item[0]), SqlQuote("http://127.0.0.1/item"),
                                      SqlQuote(item[0]), SqlQuote(item[1]), now));
        CString address;
        EXPECT_TRUE(db.ComposeNewspaperFor(channel, 0, 0, address));
        return std::string(address);
    }

    static std::string LanguageFolder()
    {
        // Taken apart by name: the tests' data folder need not exist.
        std::filesystem::path views =
            std::filesystem::path(TT_TEST_DATA).parent_path().parent_path();
        return (views.parent_path() / "resources" / "language" / "en").string();
    }
};

TEST_F(ReadingPaneScreenTest, TheReadingPaneShowsTheNewspaperBelowItsHeader)
{
    CReaderServices services;
    services.m_fnLanguageFolder = [] { return CString(LanguageFolder().c_str()); };
    CScopedReaderServices scoped(services);
    std::string address = ComposeNewspaper();
    ASSERT_EQ(address.rfind("file://", 0), 0u) << address;

    m_frame->SetSize(800, 500);
    auto* holder = new wxPanel(m_frame);
    CReadingPane pane;
    ASSERT_NE(pane.CreatePane(HandleFromWxWindow(holder), RECT{0, 0, 780, 440}), nullptr);
    pane.m_header.SetTitle("Harbour|tides|ferry");
    pane.GetView()->SetActive(true);
    pane.GetView()->Navigate(address.c_str());
    ASSERT_TRUE(WaitForPage(*pane.GetView(), address));
    wxWindow* panel = WxWindowFromHandle(pane.GetHwnd());
    GdkWindow* gdk = gtk_widget_get_window(m_frame->GetHandle());
    ASSERT_NE(gdk, nullptr);
    wxPoint origin = panel->GetScreenPosition() - m_frame->GetScreenPosition();
    wxSize size = panel->GetSize();

    // Colours found in a band of a picture.
    auto colours = [](GdkPixbuf* shot, int x0, int y0, int x1, int y1)
    {
        std::set<uint32_t> seen;
        int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
        const guchar* px = gdk_pixbuf_get_pixels(shot);
        for (int y = std::max(y0, 0); y < std::min(y1, gdk_pixbuf_get_height(shot)); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, gdk_pixbuf_get_width(shot)); ++x)
            {
                const guchar* p = px + y * stride + x * channels;
                seen.insert((uint32_t)p[0] << 16 | p[1] << 8 | p[2]);
            }
        return seen.size();
    };
    auto pageColours = [&](GdkPixbuf* shot)
    {
        return colours(shot, origin.x + 10, origin.y + 40, origin.x + size.x - 10,
                       origin.y + size.y - 10);
    };
    // The page is painted a while after it is loaded, later when the machine is
    // busy: the window is read back until the page shows or the wait runs out.
    GdkPixbuf* shot = nullptr;
    for (int waited = 0; waited <= 20000; waited += 250)
    {
        PumpUntil([] { return false; }, 250);
        if (shot) g_object_unref(shot);
        shot = gdk_pixbuf_get_from_window(gdk, 0, 0, m_frame->GetSize().x, m_frame->GetSize().y);
        ASSERT_NE(shot, nullptr);
        if (pageColours(shot) > 8u) break;
    }
    std::string png = (m_dir / "reading_pane.png").string();
    if (const char* keep = getenv("TT_READING_PANE_PNG")) png = keep;
    EXPECT_TRUE(gdk_pixbuf_save(shot, png.c_str(), "png", nullptr, nullptr));

    wxRect bar = pane.m_header.m_toolbar.GetWindow()->GetScreenRect();
    wxRect link = pane.m_header.m_pTitleLink->GetScreenRect();
    wxPoint frame = m_frame->GetScreenPosition();
    // The tool bar's pictures, the title's letters and the page's text are drawn.
    EXPECT_GT(colours(shot, bar.x - frame.x, bar.y - frame.y, bar.GetRight() - frame.x,
                      bar.GetBottom() - frame.y),
              4u);
    EXPECT_GT(colours(shot, link.x - frame.x, link.y - frame.y, link.GetRight() - frame.x,
                      link.GetBottom() - frame.y),
              2u);
    EXPECT_GT(pageColours(shot), 8u);
    g_object_unref(shot);
    SetStoreDataFolder("");
}
} // namespace
