// The site-icon cache against a real server on 127.0.0.1 (run under
// xvfb-run, since icons are toolkit pictures): icon addresses and file names,
// the icon and bitmap file readers, one shared request per site, what a
// hostile site gets (nothing stored, never asked again), the answers from
// the Icons folder, Close, and the image-list indexes.
#include "feedreader/store/data_folder.h"
#include "feedreader/views/site_icon_image.h"
#include "feedreader/views/tests/icon_file_bytes.h"
#include "feedreader/views/web_site_icon_cache.h"
#include "feedreader/views/web_site_icon_list.h"
#include "platform/net/net_event.h"
#include "platform/net/tests/loopback_server.h"
#include "platform/ui/messages/message_wait.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/mstream.h>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A 16-colour bitmap with a core header: 4 by 2 pixels, the top row red,
// the bottom row blue; without its 14-byte file header when bFileHeader is
// false.
std::string CoreBitmap16(bool bFileHeader = true)
{
    std::string b;
    // Appends two bytes, low byte first, as bitmap files store their numbers.
    auto word = [&b](unsigned v)
    {
        b += (char)(v & 0xFF);
        b += (char)((v >> 8) & 0xFF);
    };
    auto dword = [&](unsigned v)
    {
        word(v & 0xFFFF);
        word(v >> 16);
    };
    // The pixels start after the 14-byte file header, the 12-byte core header and 16 colours of 3
    // bytes, at offset 74. With two rows of 4 bytes the file is 82 bytes long. Both numbers are
    // written only when there is a file header.
    const unsigned bits = 14 + 12 + 16 * 3;
    if (bFileHeader)
    {
        b += "BM";
        dword(bits + 8);
        dword(0);
        dword(bits);
    }
    // The core header holds its own size, the width, the height, one plane and 4 bits per pixel.
    // Its width and height are 16-bit fields, unlike those of the later headers.
    dword(12);
    word(4);
    word(2);
    word(1);
    word(4);
    for (int i = 0; i < 16; ++i)
    {
        // Blue, green, red: entry 1 red, entry 2 blue, the rest grey.
        const unsigned char c[3] = {(unsigned char)(i == 2   ? 255
                                                    : i == 1 ? 0
                                                             : 128),
                                    (unsigned char)(i == 1 || i == 2 ? 0 : 128),
                                    (unsigned char)(i == 1   ? 255
                                                    : i == 2 ? 0
                                                             : 128)};
        b.append(reinterpret_cast<const char*>(c), 3);
    }
    // Rows of 4 pixels at 4 bits: 2 bytes, padded to 4; bottom row first.
    b += std::string("\x22\x22\0\0", 4);
    // Each byte holds two pixels, so 0x11 twice is four pixels of entry 1, red. The length is
    // passed because a plain string literal would end at the first zero byte.
    b += std::string("\x11\x11\0\0", 4);
    return b;
}

// A real icon file of one picture of the given size.
std::string IconFileBytes(int nSize, unsigned char red = 200)
{
    // The handler is added here too: a test run on its own writes its
    // icon before the code under test has added it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
    wxImage image(nSize, nSize);
    image.SetRGB(wxRect(0, 0, nSize, nSize), red, 40, 40);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_ICO));
    // The string gets its full size first, because CopyTo fills a buffer that already exists.
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// Makes the missing parent folders and writes the bytes unchanged. The stream is a temporary that
// closes at the end of its statement, so the file is complete when this returns.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives an empty size for a handle with no usable icon behind it, so a comparison in a test fails
// instead of reading through a null pointer.
wxSize IconSize(HICON icon)
{
    const wxIcon* wx = WxIconFromHandle(icon);
    return wx && wx->IsOk() ? wxSize(wx->GetWidth(), wx->GetHeight()) : wxSize();
}

// Records what it is told, from the cache's thread.
class CRecordingSink : public IWebSiteIconSink
{
public:
    bool OnWebSiteIcon(const char* pszIconUrl, HICON hIcon) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The handle is noted but not owned. Tests look at it while the cache that handed it out
        // is still alive.
        m_calls.emplace_back(pszIconUrl, hIcon);
        m_cv.notify_all();
        return true;
    }
    // Returns a copy made under the lock, so a test can go through it while the cache's thread may
    // still be adding calls.
    std::vector<std::pair<std::string, HICON>> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::pair<std::string, HICON>> m_calls;
};

// Asks again every 5 milliseconds until the condition holds or the time is up, and once more at
// the end, so the condition must bear being called repeatedly. The steady clock keeps the limit
// independent of changes to the system time.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// Counts the requests for exactly this path, which is how the tests tell a download from an answer
// out of memory or from disk.
size_t RequestsFor(CLoopbackServer& server, const std::string& path)
{
    size_t n = 0;
    for (const httplib::Request& req : server.Requests())
        if (req.path == path) ++n;
    return n;
}

// Gives each test its own data folder and its own temporary folder under one new directory, so
// icons kept by one test are not found by the next.
class SiteIconCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/tt-icons-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        fs::create_directories(m_dir / "data");
        fs::create_directories(m_dir / "tmp");
        SetStoreDataFolder((m_dir / "data").c_str());
        const char* tmpdir = std::getenv("TMPDIR");
        // Copied before setenv below, which may make the pointer from getenv invalid. The flag
        // after it tells an unset variable from an empty one, so TearDown can put back either.
        m_savedTmp = tmpdir ? tmpdir : "";
        m_hadTmp = tmpdir != nullptr;
        setenv("TMPDIR", (m_dir / "tmp").c_str(), 1);
        // The event is reached through a global function, so a stop signalled earlier in the run
        // must not carry over into this test.
        GetStopDownloadEvent().Reset();
    }
    void TearDown() override
    {
        SetStoreDataFolder("");
        if (m_hadTmp)
            setenv("TMPDIR", m_savedTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
        std::error_code ec;
        // The form with an error code does not throw, so a folder that cannot be removed does not
        // fail the test.
        fs::remove_all(m_dir, ec);
    }
    fs::path IconsFolder() const { return m_dir / "data" / "Icons"; }
    // Counts the entries in the Icons folder. A folder that was never made counts as 0, which lets
    // tests check that nothing was stored without making it first.
    size_t IconFileCount() const
    {
        if (!fs::exists(IconsFolder())) return 0;
        return (size_t)std::distance(fs::directory_iterator(IconsFolder()), {});
    }

    fs::path m_dir;
    std::string m_savedTmp;
    bool m_hadTmp = false;
};

TEST(SiteIconAddressTest, TheIconAddressKeepsSchemeHostAndOtherPortsOnly)
{
    const std::string host240(240, 'a');
    // A port is dropped only when it is the default of its own scheme, so https with port 80 keeps
    // it. Upper and lower case stay as given. An empty host, a port that is not a number and one
    // above 65535 give no address.
    const struct
    {
        const char* page;
        std::string icon;
    } cases[] = {
        {"http://example.org/news/feed.xml", "http://example.org/favicon.ico"},
        {"http://example.org:8080/a?b=1#c", "http://example.org:8080/favicon.ico"},
        {"http://example.org:80/a", "http://example.org/favicon.ico"},
        {"https://example.org:443/a", "https://example.org/favicon.ico"},
        {"https://example.org:80/a", "https://example.org:80/favicon.ico"},
        {"HTTPS://Example.ORG/Feed", "HTTPS://Example.ORG/favicon.ico"},
        {"http://host?q=1", "http://host/favicon.ico"},
        {"http://[::1]:8080/x", "http://[::1]:8080/favicon.ico"},
        // The page's login stays out of the icon's address.
        {"http://u:p@h/x", "http://h/favicon.ico"},
        {"http://user@h:81/x", "http://h:81/favicon.ico"},
        {"", ""},
        {"http:///x", ""},
        {"http://h:port/", ""},
        {"http://h:99999/", ""},
        {"no address", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.icon, GetWebSiteIconUrl(c.page).GetString()) << c.page;

    // The address fits 259 characters or gets none.
    const std::string fits = "http://" + host240 + "/favicon.ico";
    // The sum is 7 characters for the scheme and its slashes, 240 for the host and 12 for the
    // icon's path. One more letter in the host makes 260, and the result is empty.
    ASSERT_EQ(259u, fits.size());
    EXPECT_EQ(fits, GetWebSiteIconUrl(("http://" + host240 + "/x").c_str()).GetString());
    EXPECT_EQ("", std::string(GetWebSiteIconUrl(("http://" + host240 + "a/x").c_str())));
    EXPECT_EQ(CString(), GetWebSiteIconUrl(nullptr));
}

TEST_F(SiteIconCacheTest, IconFileNamesAreMadeSafeAndStayInsideTheIconsFolder)
{
    // Each colon and slash becomes one underscore, so the three characters after the scheme give
    // three of them.
    EXPECT_EQ((IconsFolder() / "http___h_8080_favicon.ico").string(),
              GetWebSiteIconFile("http://h:8080/favicon.ico").GetString());
    // SetUp makes only the data folder, so asking for a file name is what made the Icons folder.
    EXPECT_TRUE(fs::is_directory(IconsFolder()));

    for (const char* hostile : {"http://h/../../evil", "..x", "a\\..\\b", "x\n/y|<>*?\"';,:"})
    {
        const fs::path file = GetWebSiteIconFile(hostile).GetString();
        // The parent must be the Icons folder itself. A separator left in the name would put the
        // file in a folder below it or outside it.
        EXPECT_EQ(IconsFolder(), file.parent_path()) << hostile;
        EXPECT_EQ(std::string::npos, file.filename().string().find_first_of("/\\:\n|<>*?\"';,"))
            << hostile;
    }
    // A name of dots alone would be the folder or its parent: no file.
    EXPECT_EQ(CString(), GetWebSiteIconFile(".."));
    EXPECT_EQ(CString(), GetWebSiteIconFile("..."));
    EXPECT_EQ(CString(), GetWebSiteIconFile(""));

    // The longest icon addresses give names the file system takes, and two
    // that differ only at their end keep different files.
    const std::string a = "http://" + std::string(239, 'a') + "b/favicon.ico";
    // Both addresses have 7 + 239 + 1 + 12 = 259 characters, the longest allowed, and differ only
    // in the last letter of the host. A name made by simply cutting the end off could lose that
    // difference.
    const std::string b = "http://" + std::string(239, 'a') + "c/favicon.ico";
    const fs::path fileA = GetWebSiteIconFile(a.c_str()).GetString();
    const fs::path fileB = GetWebSiteIconFile(b.c_str()).GetString();
    EXPECT_LE(fileA.filename().string().size(), 255u);
    EXPECT_NE(fileA, fileB);
    EXPECT_EQ(IconsFolder(), fileA.parent_path());
    // The same address must give the same name each time, or a kept icon would not be found again.
    EXPECT_EQ(fileA, fs::path(GetWebSiteIconFile(a.c_str()).GetString()));
    WriteFile(fileA, "x");
    EXPECT_TRUE(fs::exists(fileA));
}

TEST(SiteIconImageTest, ASixteenColourCoreBitmapBecomesALargeIcon)
{
    // Without the file header there is no stored offset to the pixels, so their place has to
    // follow from the header and the colour table.
    for (bool fileHeader : {true, false})
    {
        const std::string bytes = CoreBitmap16(fileHeader);
        BitmapFilePixels pixels;
        ASSERT_TRUE(
            ReadBitmapFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pixels));
        EXPECT_EQ(4, pixels.nWidth);
        EXPECT_EQ(2, pixels.nHeight);
        // The pixels come out top row first as 0xRRGGBB, although the file stores the bottom row
        // first. With a width of 4, index 4 is the first pixel of the second row.
        EXPECT_EQ(0xFF0000u, pixels.pixels[0]);
        EXPECT_EQ(0x0000FFu, pixels.pixels[4]);

        HICON icon = IconFromBitmapBytes(bytes);
        ASSERT_NE(nullptr, icon);
        EXPECT_EQ(wxSize(kLargeIconSize, kLargeIconSize), IconSize(icon));
        // No transparent pixels; the top half red, the bottom blue.
        wxImage image = WxIconFromHandle(icon)->ConvertToImage();
        EXPECT_FALSE(image.HasAlpha() && image.GetAlpha(0, 0) < 255);
        // Both samples are taken 3 pixels from the edge, well away from the middle, where scaling
        // may mix the two colours.
        EXPECT_EQ(255, image.GetRed(3, 3));
        EXPECT_EQ(255, image.GetBlue(3, kLargeIconSize - 3));
        DestroyIcon(icon);
    }
}

TEST(SiteIconImageTest, BitmapHeadersThatDoNotFitTheFileAreRefused)
{
    const std::string good = CoreBitmap16();
    // Writes over bytes at an offset without changing the length, so each case has one wrong field
    // and all other offsets still hold.
    auto patched = [&good](size_t at, std::string bytes)
    {
        std::string b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // The offsets follow the layout built above: 10 is the pixel offset, 14 the header size, 14 +
    // 4 the width and 14 + 10 the bits per pixel. The short colour table has 20 of its 48 bytes,
    // and the file with pixels missing has 81 of its 82.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a header size of 20", patched(14, std::string("\x14\0\0\0", 4))},
        {"pixels past the end", good.substr(0, good.size() - 1)},
        {"a bits offset past the end", patched(10, std::string("\xFF\xFF\0\0", 4))},
        {"a colour table cut short", good.substr(0, 14 + 12 + 20)},
        {"3 bits per pixel", patched(14 + 10, std::string("\x03\0", 2))},
        {"a width of 0", patched(14 + 4, std::string("\0\0", 2))},
        {"a file header alone", good.substr(0, 14)},
        {"not a bitmap", "<html>404</html>"},
        {"nothing", ""},
    };
    for (const auto& c : cases)
    {
        BitmapFilePixels pixels;
        EXPECT_FALSE(ReadBitmapFile(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                    c.bytes.size(), pixels))
            << c.what;
        EXPECT_EQ(nullptr, IconFromBitmapBytes(c.bytes)) << c.what;
    }
}

TEST(SiteIconImageTest, AnIconFileIsReadAtSixteenPixelsAndADamagedOneIsRefused)
{
    // The PNG saved further down needs the toolkit's PNG handler, and IconFileBytes adds only the
    // one for icons.
    EnsureIconImageHandlers();
    HICON icon = IconFromIconBytes(IconFileBytes(32), 16);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(wxSize(16, 16), IconSize(icon));
    DestroyIcon(icon);

    // An icon file written byte by byte, as a site would serve it.
    icon = IconFromIconBytes(SolidIconFile(0xD02020), 16);
    ASSERT_NE(nullptr, icon);
    wxImage image = WxIconFromHandle(icon)->ConvertToImage();
    EXPECT_EQ(0xD0, image.GetRed(8, 8));
    EXPECT_EQ(0x20, image.GetBlue(8, 8));
    DestroyIcon(icon);

    std::string damaged = IconFileBytes(16);
    // The picture's offset points past the file.
    damaged[6 + 12] = '\xFF';
    // The picture's entry follows the 6-byte file header and keeps its offset in bytes 12 to 15,
    // low byte first. With the two low bytes at 0xFF the offset is at least 65535, beyond the end
    // of a 16-pixel icon.
    damaged[6 + 13] = '\xFF';
    EXPECT_EQ(nullptr, IconFromIconBytes(damaged, 16));
    EXPECT_EQ(nullptr, IconFromIconBytes(CoreBitmap16(), 16));
    // A well-formed header that announces no pictures at all: the type is 1 and the count is 0.
    EXPECT_EQ(nullptr, IconFromIconBytes(std::string("\0\0\1\0\0\0", 6), 16));

    // A PNG picture of an icon's size reads as well.
    wxImage png(32, 32);
    png.SetRGB(wxRect(0, 0, 32, 32), 20, 200, 20);
    wxMemoryOutputStream out;
    ASSERT_TRUE(png.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    icon = IconFromIconBytes(IconFileOfPicture(bytes, 32, 32), 16);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(200, WxIconFromHandle(icon)->ConvertToImage().GetGreen(8, 8));
    DestroyIcon(icon);
}

TEST_F(SiteIconCacheTest, TwoPanesAskingDuringTheDownloadShareOneRequestAndAreEachToldOnce)
{
    // These three are declared before the server because its handler uses them; the server is then
    // destroyed first, while they still exist.
    std::mutex gate;
    std::condition_variable cv;
    bool open = false;
    CLoopbackServer server;
    const std::string bitmap = CoreBitmap16();
    server.Server().Get("/favicon.ico",
                        [&](const httplib::Request&, httplib::Response& res)
                        {
                            std::unique_lock<std::mutex> lock(gate);
                            // The answer is held until the test opens the gate, so the asks below
                            // all fall within one download. The limit of 10 seconds lets the
                            // handler end even if the test stops early.
                            cv.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
                            res.set_content(bitmap, "image/bmp");
                        });
    server.Start();

    CWebSiteIconCache cache;
    CRecordingSink tree, other;
    EXPECT_EQ(nullptr, cache.GetIcon(&tree, server.Url("/news/feed.xml").c_str()));
    // Waits until the request has reached the server, so the following asks meet a download in
    // progress and not one still queued.
    ASSERT_TRUE(WaitFor([&] { return RequestsFor(server, "/favicon.ico") == 1; }));
    EXPECT_EQ(nullptr, cache.GetIcon(&other, server.Url("/other.rss").c_str()));
    // The same sink asks a second time for the same site. It must still be told only once.
    EXPECT_EQ(nullptr, cache.GetIcon(&tree, server.Url("/news/feed.xml").c_str()));
    // An ask without a sink is allowed: it joins the request, but nobody is told on its behalf.
    EXPECT_EQ(nullptr, cache.GetIcon(nullptr, server.Url("/third").c_str()));
    EXPECT_EQ(1u, cache.GetRequestCount());
    EXPECT_TRUE(cache.HasThread());
    {
        std::lock_guard<std::mutex> lock(gate);
        open = true;
    }
    cv.notify_all();
    // The thread ends by itself when its work is done. Waiting for that means the sinks have been
    // told and the file written before the checks below.
    ASSERT_TRUE(WaitFor([&] { return !cache.HasThread(); }));

    const std::string iconUrl = server.Url("/favicon.ico");
    for (CRecordingSink* sink : {&tree, &other})
    {
        auto calls = sink->Calls();
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(iconUrl, calls[0].first);
        EXPECT_EQ(wxSize(kLargeIconSize, kLargeIconSize), IconSize(calls[0].second));
    }
    // Later asks are answered from memory with the same icon, and the file
    // lies in the Icons folder.
    EXPECT_EQ(tree.Calls()[0].second, cache.GetIcon(nullptr, server.Url("/x").c_str()));
    EXPECT_EQ(1u, RequestsFor(server, "/favicon.ico"));
    EXPECT_TRUE(fs::exists(GetWebSiteIconFile(iconUrl.c_str()).GetString()));
    EXPECT_EQ(0u, cache.GetRequestCount());
}

TEST_F(SiteIconCacheTest, AnErrorPageAHugeBodyOrAPageThatIsNoIconStoresNothingAndIsNotAskedAgain)
{
    // The 404 and the body over the cap both begin with a good bitmap, so only the status or the
    // size can be the reason to refuse them. The last two cases have a status of success but no
    // picture.
    const struct
    {
        const char* what;
        int status;
        std::string body;
    } cases[] = {
        {"404 with a bitmap", 404, CoreBitmap16()},
        {"10 MB", 200, std::string(10 * 1024 * 1024, 'x')},
        {"just over the cap", 200, CoreBitmap16() + std::string(kMaxSiteIconBytes, '\0')},
        {"an HTML page", 200, "<html><body>Not here</body></html>"},
        {"204 with no body", 204, ""},
    };
    for (const auto& c : cases)
    {
        // Each case has its own server and its own cache, so a site remembered as failed in one
        // case cannot hide the request of the next.
        CLoopbackServer server;
        server.Server().Get("/favicon.ico",
                            [&c](const httplib::Request&, httplib::Response& res)
                            {
                                res.status = c.status;
                                if (!c.body.empty()) res.set_content(c.body, "image/x-icon");
                            });
        server.Start();
        CWebSiteIconCache cache;
        CRecordingSink sink;
        EXPECT_EQ(nullptr, cache.GetIcon(&sink, server.Url("/feed").c_str())) << c.what;
        ASSERT_TRUE(WaitFor([&] { return !cache.HasThread(); })) << c.what;
        EXPECT_EQ(nullptr, cache.GetIcon(&sink, server.Url("/feed").c_str())) << c.what;
        // The second ask did not even start a thread: the failure is remembered, and the request
        // count below stays at 1.
        EXPECT_FALSE(cache.HasThread()) << c.what;
        EXPECT_EQ(1u, RequestsFor(server, "/favicon.ico")) << c.what;
        EXPECT_TRUE(sink.Calls().empty()) << c.what;
        EXPECT_EQ(0u, IconFileCount()) << c.what;
    }
}

// Kept icons are read by the cache's thread, never by the caller's, and
// only from the data folder: a file planted in the shared temporary folder
// is not read.
TEST_F(SiteIconCacheTest, AnIconOnDiskIsReadByTheCachesThreadWithoutADownload)
{
    // No server listens on these ports: a download could only fail.
    const char* pages[] = {"http://127.0.0.1:9/feed.xml", "http://127.0.0.1:7/feed.xml",
                           "http://127.0.0.1:13/feed.xml"};
    // The file is stored under the name the cache works out for the same page, which is how it is
    // found again.
    WriteFile(GetWebSiteIconFile(GetWebSiteIconUrl(pages[0])).GetString(), IconFileBytes(16));
    // Bitmap bytes under a name ending in .ico. They must be read as well, so the content decides
    // and not the file name.
    WriteFile(GetWebSiteIconFile(GetWebSiteIconUrl(pages[1])).GetString(), CoreBitmap16());
    const fs::path planted =
        m_dir / "tmp" / "Halvore" / "Icons" / "http___127.0.0.1_13_favicon.ico";
    WriteFile(planted, IconFileBytes(48));

    CWebSiteIconCache cache;
    CRecordingSink sink;
    // The first ask gives null even where the icon is on disk, because the caller does not wait
    // for the read. The icon arrives through the sink.
    for (const char* page : pages)
        EXPECT_EQ(nullptr, cache.GetIcon(&sink, page)) << page;
    ASSERT_TRUE(WaitFor([&] { return !cache.HasThread(); }));
    auto calls = sink.Calls();
    // Only the two pages with a file in the Icons folder are reported, in the order they were
    // asked for. The third finds no file there and its download fails.
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(GetWebSiteIconUrl(pages[0]).GetString(), calls[0].first);
    EXPECT_EQ(wxSize(16, 16), IconSize(calls[0].second));
    EXPECT_EQ(GetWebSiteIconUrl(pages[1]).GetString(), calls[1].first);
    // Later asks are answered from memory; the planted file's site failed.
    EXPECT_EQ(calls[0].second, cache.GetIcon(nullptr, pages[0]));
    EXPECT_EQ(calls[1].second, cache.GetIcon(nullptr, pages[1]));
    EXPECT_EQ(nullptr, cache.GetIcon(nullptr, pages[2]));
    EXPECT_FALSE(cache.HasThread());
    EXPECT_EQ(0u, cache.GetRequestCount());

    // Addresses that are not http or https never queue anything.
    for (const char* page : {"about:blank", "ABOUT:BLANK", "ftp://h/x", "file:///tmp/x", "",
                             "javascript:alert(1)", "http:/h/x"})
        EXPECT_EQ(nullptr, cache.GetIcon(nullptr, page)) << page;
    EXPECT_EQ(nullptr, cache.GetIcon(nullptr, nullptr));
    EXPECT_EQ(0u, cache.GetRequestCount());

    // After Close nothing is answered, not even from memory.
    cache.Close(true);
    // This page was answered from memory a moment ago, so the null comes from Close and not from a
    // missing icon.
    EXPECT_EQ(nullptr, cache.GetIcon(nullptr, pages[0]));
    EXPECT_EQ(0u, cache.GetRequestCount());
}

// Pictures whose header declares more than an icon may have, or more pixels
// than the file holds: never handed to the image library, never kept, and
// a kept one (from before pictures were checked) is removed.
TEST_F(SiteIconCacheTest, AnIconWhosePictureDeclaresMoreThanAnIconIsNeitherDecodedNorKept)
{
    // In an icon the bitmap header counts the colour rows and the mask rows together, so 256 by
    // 512 means a picture of 256 by 256. At 4 bytes per pixel that needs 262144 bytes, and only
    // 1000 follow.
    const struct
    {
        const char* what;
        std::string body;
    } bombs[] = {
        {"a PNG of 20000 by 20000", IconFileOfPicture(PngHeader(20000, 20000, 48 * 1024), 0, 0)},
        {"a PNG of 1 by 100000", IconFileOfPicture(PngHeader(1, 100000))},
        {"a bitmap of 30000 by 60000",
         IconFileOfPicture(IconDibHeader(30000, 60000, 32) + std::string(1000, '\0'))},
        {"a bitmap missing its pixels",
         IconFileOfPicture(IconDibHeader(256, 512, 32) + std::string(1000, '\0'), 0, 0)},
        {"a bitmap file of 20000 by 20000",
         []
         {
             std::string b = "BM" + std::string(12, '\0') + IconDibHeader(20000, 20000, 1);
             // At 1 bit per pixel a row of 20000 takes 2500 bytes, so the declared picture needs
             // 50 million bytes where 600 KB follow.
             return b + std::string(600 * 1024, '\0');
         }()},
    };
    for (const auto& c : bombs)
    {
        // The bytes go to both readers, because a refusal by one would mean little if the other
        // took the same file.
        EXPECT_EQ(nullptr, IconFromIconBytes(c.body, 16)) << c.what;
        EXPECT_EQ(nullptr, IconFromBitmapBytes(c.body)) << c.what;
    }
    CLoopbackServer server;
    // Chooses the body the server sends. It is atomic because the handler reads it on a server
    // thread while the test changes it.
    std::atomic<size_t> next{0};
    server.Server().Get("/favicon.ico", [&](const httplib::Request&, httplib::Response& res)
                        { res.set_content(bombs[next % std::size(bombs)].body, "image/x-icon"); });
    server.Start();
    for (size_t i = 0; i < std::size(bombs); ++i)
    {
        next = i;
        // A new cache for each picture, since all of them come from the same address and a cache
        // does not ask a failed site again.
        CWebSiteIconCache cache;
        CRecordingSink sink;
        cache.GetIcon(&sink, server.Url("/feed").c_str());
        ASSERT_TRUE(WaitFor([&] { return !cache.HasThread(); })) << bombs[i].what;
        EXPECT_TRUE(sink.Calls().empty()) << bombs[i].what;
        EXPECT_EQ(0u, IconFileCount()) << bombs[i].what;
    }

    // A kept file that is no icon goes at its first read; the site is asked again.
    next = 0;
    const std::string iconUrl = server.Url("/favicon.ico");
    // Puts a refused picture where a kept icon would lie, as if an earlier run had stored it.
    WriteFile(GetWebSiteIconFile(iconUrl.c_str()).GetString(), bombs[0].body);
    CWebSiteIconCache cache;
    cache.GetIcon(nullptr, server.Url("/feed").c_str());
    ASSERT_TRUE(WaitFor([&] { return !cache.HasThread(); }));
    EXPECT_EQ(0u, IconFileCount());
    // One request for each picture in the loop and one more for this cache, 6 in all. The last
    // shows that a bad kept file leads to a download instead of counting as the answer.
    EXPECT_EQ(std::size(bombs) + 1, RequestsFor(server, "/favicon.ico"));
}

TEST_F(SiteIconCacheTest, CloseDuringASlowDownloadReturnsWithinTheWaitAndStoresNothing)
{
    std::atomic<bool> release{false};
    CLoopbackServer server;
    server.Server().Get("/favicon.ico",
                        [&](const httplib::Request&, httplib::Response& res)
                        {
                            res.set_chunked_content_provider(
                                "image/x-icon",
                                [&](size_t, httplib::DataSink& sink)
                                {
                                    // The first bytes go out at once, so the client is in the
                                    // middle of the body when Close is called.
                                    sink.write("\0\0\1\0", 4);
                                    // Holds the body open for up to 400 times 25 milliseconds, 10
                                    // seconds, unless released sooner.
                                    for (int i = 0; i < 400 && !release; ++i)
                                        std::this_thread::sleep_for(std::chrono::milliseconds(25));
                                    sink.done();
                                    return true;
                                });
                        });
    server.Start();

    CWebSiteIconCache cache;
    CRecordingSink sink;
    cache.GetIcon(&sink, server.Url("/feed").c_str());
    ASSERT_TRUE(WaitFor([&] { return RequestsFor(server, "/favicon.ico") == 1; }));
    const auto start = Clock::now();
    cache.Close(true);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // Set only after the time was taken, so it cannot shorten the wait being measured. It lets the
    // server's handler end soon instead of holding up the end of the test.
    release = true;
    // The body could stay open for 10 seconds, so a Close that returns within 3 did not wait for
    // the download to finish.
    EXPECT_LT(ms, 3000);
    EXPECT_FALSE(cache.HasThread());
    EXPECT_TRUE(sink.Calls().empty());
    EXPECT_EQ(0u, IconFileCount());
    EXPECT_EQ(nullptr, cache.GetIcon(&sink, server.Url("/feed").c_str()));
}

TEST_F(SiteIconCacheTest, ASinkWithdrawnDropsTheRequestsItAloneWaitedFor)
{
    // While the first server holds its answer, the cache's one thread is busy with it and the
    // requests for the other two sites stay queued. That makes the counts below predictable.
    std::atomic<bool> release{false};
    CLoopbackServer server;
    server.Server().Get("/favicon.ico",
                        [&](const httplib::Request&, httplib::Response& res)
                        {
                            for (int i = 0; i < 400 && !release; ++i)
                                std::this_thread::sleep_for(std::chrono::milliseconds(25));
                            res.status = 404;
                        });
    server.Start();
    CLoopbackServer second;
    second.Start();
    CLoopbackServer third;
    third.Start();

    CWebSiteIconCache cache;
    CRecordingSink a, b;
    cache.GetIcon(&a, server.Url("/").c_str());
    // The first request must already be at its server, so that the withdrawal meets one request
    // under way and others still waiting.
    ASSERT_TRUE(WaitFor([&] { return RequestsFor(server, "/favicon.ico") == 1; }));
    cache.GetIcon(&a, second.Url("/").c_str());
    cache.GetIcon(&b, second.Url("/").c_str());
    cache.GetIcon(nullptr, third.Url("/").c_str());
    EXPECT_EQ(3u, cache.GetRequestCount());
    // The first request had a alone and goes; the second keeps b; the third
    // never had a sink and stays.
    cache.RemoveSink(&a);
    EXPECT_EQ(2u, cache.GetRequestCount());
    // With b gone as well, nobody is left waiting for the second site, so its request is dropped
    // too and only the one made without a sink remains.
    cache.RemoveSink(&b);
    EXPECT_EQ(1u, cache.GetRequestCount());
    release = true;
    ASSERT_TRUE(WaitFor([&] { return !cache.HasThread(); }));
    // The second site's request was dropped while it was still queued, so its server was never
    // contacted. The third is still asked, although nobody waits to be told.
    EXPECT_EQ(0u, RequestsFor(second, "/favicon.ico"));
    EXPECT_EQ(1u, RequestsFor(third, "/favicon.ico"));
}

TEST_F(SiteIconCacheTest, EachSiteTakesOneImageOfTheListsSize)
{
    wxImageList images(16, 16, true, 1);
    // Image 0 is in the list before any site's icon. It is the index given for a site without an
    // icon of its own, so real icons start at 1.
    images.Add(wxBitmap(16, 16));
    CWebSiteIconList list;
    list.SetImageList(&images);
    HICON large = IconFromBitmapBytes(CoreBitmap16());
    ASSERT_NE(nullptr, large);

    EXPECT_EQ(0, list.FindIconIndex("http://h/a"));
    EXPECT_EQ(1, list.GetIconIndex("http://h/a", large));
    // The login, the default port, the path and the query do not count, so this is the same site
    // as above and gets index 1 without a new image.
    EXPECT_EQ(1, list.GetIconIndex("http://u:p@h:80/b?c", large));
    EXPECT_EQ(1, list.FindIconIndex("http://h/other"));
    // The host is compared with its case, so H is another site than h and takes an image of its
    // own.
    EXPECT_EQ(2, list.GetIconIndex("http://H/a", large));
    // The first image and one for each of the two sites; the repeated ask added none.
    EXPECT_EQ(3, images.GetImageCount());
    EXPECT_EQ(wxSize(16, 16), images.GetBitmap(1).GetSize());
    // Without an icon nothing is added, and the site is not remembered either, as the last lookup
    // in this group shows.
    EXPECT_EQ(0, list.GetIconIndex("http://k/a", nullptr));
    EXPECT_EQ(0, list.GetIconIndex("", large));
    EXPECT_EQ(0, list.FindIconIndex(""));
    EXPECT_EQ(0, list.FindIconIndex("http://k/a"));

    // Another image list starts over.
    wxImageList next(16, 16, true, 1);
    list.SetImageList(&next);
    // The old index 1 belonged to the images of the previous list and would point at nothing in
    // this empty one.
    EXPECT_EQ(0, list.FindIconIndex("http://h/a"));
    // The list made its own images of the icon, so the handle still belongs to the test.
    DestroyIcon(large);
}
} // namespace
