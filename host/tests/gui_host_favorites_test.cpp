// The host's favourites (run under xvfb-run, alone: the dialog is read back
// from the screen): names made from page titles stay inside the favourites
// folder, and the shell UI object the plug-in reaches asks the user with
// the "Add Favorite" dialog before it stores anything.
#include "host/host_favorites.h"
#include "host/host_services.h"
#include "feedreader/views/shell_services.h"
#include "platform/base/paths.h"
#include "platform/registry/registry.h"
#include "platform/ui/tests/shown_pixels.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace fs = std::filesystem;

namespace
{
// Key under HKEY_CURRENT_USER whose "Favorites" value names the folder that favourites go to.
// NameTheFolder writes it, and the last test reads the same value back through ReadShellFolder.
constexpr const char* kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Vorazavu\\Shell Folders";

// Returns the whole text of a file. One that cannot be opened gives an empty string, so a missing
// favourite shows up as a failed comparison.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets an environment variable for a scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before setenv runs, because the pointer getenv returned may not
        // survive the change. m_bHad tells a variable that was unset from one set to an empty
        // string, so the destructor can unset the first and restore the second.
        const char* old = std::getenv(name);
        m_bHad = old != nullptr;
        if (old) m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (m_bHad)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_bHad = false;
};

// Gives each test a temporary folder with its own registry and an empty Favorites folder, plus a
// shown frame to be the dialog's parent. The folder is not yet named in the registry: a test that
// wants favourites stored through the host calls NameTheFolder first.
class HostFavoritesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/tt-favorites-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_folder = m_dir / "Favorites";
        fs::create_directory(m_folder);
        ASSERT_EQ(RegUnloadAll((m_dir / "registry").c_str()), ERROR_SUCCESS);
        // Toolkit messages go to the test's output, never into a message box.
        m_pPreviousLog = wxLog::SetActiveTarget(&m_log);
        // Image handlers belong to the whole process while SetUp runs for each test, so the
        // handler is added only if an earlier test has not done so. wxImage owns it from then on.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        m_frame = new wxFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(500, 300));
        m_frame->Show();
    }
    void TearDown() override
    {
        // Destroy only queues a top-level window for deletion; the idle pass after it does the
        // deleting. Both come before the log target is put back, so messages from closing the
        // frame still go to m_log.
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
        // m_log is a member and dies with the fixture, so it must stop being the active target
        // here.
        wxLog::SetActiveTarget(m_pPreviousLog);
        RegUnloadAll(nullptr);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    void NameTheFolder()
    {
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kShellFolders), ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue("Favorites", m_folder.c_str()), ERROR_SUCCESS);
    }
    // Every file below the test's folder, relative to it.
    std::set<std::string> Files() const
    {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(m_dir))
        {
            std::string path = fs::relative(e.path(), m_dir).string();
            // The registry's own files are left out. Testing only the start of the path also
            // covers the "registry2" folder of the cancel test. Directories are not listed, so an
            // empty Favorites folder gives an empty set.
            if (e.is_regular_file() && path.rfind("registry", 0) != 0) out.insert(path);
        }
        return out;
    }
    // Answers the next "Add Favorite" dialog once it is shown: the action
    // gets the dialog and its name box, and ends it.
    void AnswerDialog(std::function<void(wxDialog*, wxTextCtrl*)> action)
    {
        // Call this before AddThroughTheHost, which does not return while the modal dialog is
        // open; the timer fires inside the dialog's own event loop. A second call replaces the
        // earlier timer.
        m_pTimer = std::make_unique<wxTimer>();
        m_pTimer->Bind(
            wxEVT_TIMER,
            [this, action](wxTimerEvent&)
            {
                auto* dialog =
                    dynamic_cast<wxDialog*>(wxWindow::FindWindowByName("favorites", nullptr));
                // Not there yet: the timer keeps running and looks again 50 ms later.
                if (!dialog || !dialog->IsShown()) return;
                // Stopped before the action runs, since an action that yields to the event loop
                // could otherwise be entered a second time.
                m_pTimer->Stop();
                m_bDialogShown = true;
                auto* name = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("name", dialog));
                action(dialog, name);
            });
        m_pTimer->Start(50);
    }
    // The host's shell UI object, as a plug-in reaches it.
    HRESULT AddThroughTheHost(const char* pszUrl, const char* pszTitle)
    {
        CHostUi ui;
        // The request comes back to the test here: the shell object's AddFavorite ends in this
        // callback, which opens the dialog over m_frame.
        ui.addFavorite = [this](const std::string& url, const std::string& title)
        { return AddFavorite(m_frame, url, title); };
        CHostSite* site = CreateHostSite(ui);
        IHalvoreHost* host = nullptr;
        SiteUnknown(site)->QueryInterface(IID_IHalvoreHost, (void**)&host);
        IUnknown* unk = nullptr;
        // Stays E_FAIL unless each interface on the way to the shell object is obtained.
        HRESULT hr = E_FAIL;
        if (host && SUCCEEDED(host->QueryService(SID_ShellUIHelper, &unk)) && unk)
        {
            IShellUIHelper* shell = nullptr;
            if (SUCCEEDED(unk->QueryInterface(SID_ShellUIHelper, (void**)&shell)))
            {
                CComBSTR url(pszUrl);
                VARIANT title;
                title.vt = VT_BSTR;
                // The VARIANT owns this string and VariantClear frees it, whereas the CComBSTR
                // above frees itself.
                title.bstrVal = SysAllocStringUtf8(pszTitle);
                hr = shell->AddFavorite(url, &title);
                VariantClear(&title);
                shell->Release();
            }
            unk->Release();
        }
        if (host) host->Release();
        SiteUnknown(site)->Release();
        return hr;
    }

    fs::path m_dir;
    fs::path m_folder;
    wxFrame* m_frame = nullptr;
    wxLogStderr m_log;
    wxLog* m_pPreviousLog = nullptr;
    std::unique_ptr<wxTimer> m_pTimer;
    bool m_bDialogShown = false;
};

TEST_F(HostFavoritesTest, NamesFromTitlesStayInsideTheFolderAndNothingIsReplaced)
{
    const std::string folder = m_folder.string();
    // Dots, slashes, backslashes, colons, question marks and line breaks each become one hyphen,
    // so the six characters of "../../" give six hyphens. A blank name, an empty address or an
    // address with a line break is refused; the last would put a second URL= line into the file.
    const struct
    {
        const char* name;
        const char* url;
        const char* file; // relative to the test's folder; empty: nothing stored
    } cases[] = {
        {"News from www.example.com?", "http://www.example.com/",
         "Favorites/News from www-example-com-.url"},
        {"../../etc/passwd", "http://a.example/", "Favorites/------etc-passwd.url"},
        {"..", "http://b.example/", "Favorites/--.url"},
        {"a\\b/c\nd", "http://c.example/", "Favorites/a-b-c-d.url"},
        {"  ", "http://d.example/", ""},
        {"Line break", "http://e.example/\nURL=file:///etc/passwd", ""},
        {"No address", "", ""},
    };
    for (const auto& c : cases)
    {
        std::string path = StoreFavorite(folder, c.name, c.url);
        if (!*c.file)
        {
            EXPECT_EQ(path, "") << c.name;
            continue;
        }
        EXPECT_EQ(path, (m_dir / c.file).string()) << c.name;
        EXPECT_EQ(ReadFile(m_dir / c.file), std::string("[InternetShortcut]\nURL=") + c.url + "\n");
    }
    // The same name again gets a number; the first file keeps its address.
    EXPECT_EQ(StoreFavorite(folder, "..", "http://again.example/"),
              (m_folder / "-- (2).url").string());
    EXPECT_EQ(ReadFile(m_folder / "--.url"), "[InternetShortcut]\nURL=http://b.example/\n");
    // Four of the seven cases store a file and the repeated name adds a fifth. The exact set also
    // shows that the refused cases left nothing behind.
    EXPECT_EQ(Files(), (std::set<std::string>{"Favorites/News from www-example-com-.url",
                                              "Favorites/------etc-passwd.url", "Favorites/--.url",
                                              "Favorites/-- (2).url", "Favorites/a-b-c-d.url"}));
    // A long name is cut at a character's start.
    std::string longName = std::string(199, 'x') + "\xC3\xA9" + "tail";
    // The accented letter takes bytes 200 and 201. The name ends before it, at 199 bytes, so no
    // half character is left.
    EXPECT_EQ(FavoriteFileName(longName), std::string(199, 'x'));
}

TEST_F(HostFavoritesTest, TheShellObjectStoresOneFavoriteUnderTheNameTheUserConfirms)
{
    NameTheFolder();
    std::string shown;
    AnswerDialog(
        [&](wxDialog* dialog, wxTextCtrl* name)
        {
            ASSERT_NE(name, nullptr);
            // Read before SetValue below replaces the proposed name.
            shown = name->GetValue().utf8_string();
            // The picture of the dialog stays with the test's output.
            wxYield();
            wxImage picture = ReadShownPixels(dialog);
            EXPECT_TRUE(picture.IsOk() &&
                        picture.SaveFile(std::string(TT_SHOT_FOLDER) + "/host_favorites_dialog.png",
                                         wxBITMAP_TYPE_PNG));
            std::printf("screenshot: %s/host_favorites_dialog.png\n", TT_SHOT_FOLDER);
            name->SetValue("My ../page");
            dialog->EndModal(wxID_OK);
        });
    EXPECT_EQ(AddThroughTheHost("https://www.example.com/news?id=7", "Example News: ../today?"),
              S_OK);
    EXPECT_TRUE(m_bDialogShown);
    // The title starts as a file name, and what the user typed is made one.
    EXPECT_EQ(shown, "Example News- ---today-");
    EXPECT_EQ(Files(), std::set<std::string>{"Favorites/My ---page.url"});
    EXPECT_EQ(ReadFile(m_folder / "My ---page.url"),
              "[InternetShortcut]\nURL=https://www.example.com/news?id=7\n");
}

TEST_F(HostFavoritesTest, ACancelledDialogOrAMissingFolderStoresNothing)
{
    NameTheFolder();
    AnswerDialog([](wxDialog* dialog, wxTextCtrl*) { dialog->EndModal(wxID_CANCEL); });
    // Cancelling is reported as S_FALSE, which still counts as success in COM, while a missing
    // folder gives E_FAIL.
    EXPECT_EQ(AddThroughTheHost("http://example.com/", "Example"), S_FALSE);
    EXPECT_TRUE(m_bDialogShown);
    EXPECT_TRUE(Files().empty());

    // Without a favourites folder nothing is asked.
    RegUnloadAll((m_dir / "registry2").c_str());
    m_bDialogShown = false;
    // Should a dialog appear after all, this closes it, so the test fails on the flag instead of
    // hanging.
    AnswerDialog([](wxDialog* dialog, wxTextCtrl*) { dialog->EndModal(wxID_OK); });
    EXPECT_EQ(AddThroughTheHost("http://example.com/", "Example"), E_FAIL);
    // No dialog came to stop the timer, so it is stopped by hand.
    m_pTimer->Stop();
    EXPECT_FALSE(m_bDialogShown);
    EXPECT_TRUE(Files().empty());
}
TEST_F(HostFavoritesTest, TheDesktopsFoldersAreRecordedAsTheShellFolders)
{
    // A home of the test's own, with and without the desktop's user-dirs file.
    const fs::path home = m_dir / "home", config = m_dir / "config";
    // Only the config folder is made. The home folder does not exist yet, so the directory check
    // on Schreibtisch shows that RecordShellFolders creates missing parents too.
    fs::create_directories(config);
    ScopedEnv homeVar("HOME", home.c_str()), configVar("XDG_CONFIG_HOME", config.c_str()),
        dataVar("XDG_DATA_HOME", (m_dir / "data").c_str());
    auto shellFolder = [](const char* name)
    {
        char buffer[1024];
        DWORD size = sizeof buffer;
        // "none" stands for a value that could not be read, which keeps it apart from any real
        // path in a failed comparison.
        return ReadShellFolder(name, buffer, &size) ? std::string(buffer) : std::string("none");
    };

    // With no user-dirs file the desktop falls back to Desktop below HOME.
    EXPECT_EQ(DesktopFolder(), (home / "Desktop").string());
    std::ofstream(config / "user-dirs.dirs") << "# written by the desktop\n"
                                                "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                                                "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    // The temporary stream above closed at the end of its statement, so the file is complete when
    // it is read here. $HOME in the entry is replaced by the test's home.
    ASSERT_TRUE(RecordShellFolders());
    EXPECT_EQ(shellFolder("Desktop"), (home / "Schreibtisch").string());
    EXPECT_TRUE(fs::is_directory(home / "Schreibtisch"));
    const std::string favorites = shellFolder("Favorites");
    EXPECT_EQ(favorites, (m_dir / "data" / "topolux-tidewell" / "Favorites").string());
    EXPECT_TRUE(fs::is_directory(favorites));
    EXPECT_EQ(FavoritesFolder(), favorites);

    // The desktop's folder follows the desktop; a favourites folder the
    // user named stays.
    std::ofstream(config / "user-dirs.dirs")
        << "XDG_DESKTOP_DIR=\"" << (m_dir / "Desk").string() << "\"\n";
    // Overwrites the Favorites value that the first RecordShellFolders call stored, so the second
    // call meets a folder chosen by the user.
    NameTheFolder();
    ASSERT_TRUE(RecordShellFolders());
    EXPECT_EQ(shellFolder("Desktop"), (m_dir / "Desk").string());
    EXPECT_EQ(shellFolder("Favorites"), m_folder.string());
}
} // namespace
