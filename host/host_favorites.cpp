/*
 * Turns a web page into an Internet shortcut file in the user's favourites folder, and keeps the
 * registry values that name the desktop and favourites folders. AddFavorite runs a request: it
 * looks up the folder, checks the address, asks for a name and hands all three to StoreFavorite.
 * The name passes through FavoriteFileName twice, once to propose it in the dialog and again on
 * what the user typed. The "Favorites" value must be set, by RecordShellFolders or otherwise,
 * before anything can be stored.
 */
#include "host/host_favorites.h"

#include "feedreader/views/shell_services.h"
#include "platform/base/paths.h"
#include "platform/registry/registry.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <vector>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Leaves room for the longest suffix StoreFavorite adds: 200 bytes plus " (100)" and ".url" make
// 210, under the usual limit of 255 for one file name.
constexpr size_t kMaxNameBytes = 200;
constexpr const char* kShellFolderKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Vorazavu\\Shell Folders";

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string("/tmp");
}

// The value of XDG_DESKTOP_DIR in a user-dirs.dirs file: a quoted absolute
// path or one starting with "$HOME"; empty when the file has no such line.
std::string DesktopFromUserDirs(const std::string& file, const std::string& home)
{
    std::ifstream in(file);
    std::string found;
    for (std::string line; std::getline(in, line);)
    {
        size_t start = line.find_first_not_of(" \t");
        // 16 is the length of "XDG_DESKTOP_DIR=", so a commented-out line, which starts with "#",
        // does not match.
        if (start == std::string::npos || line.compare(start, 16, "XDG_DESKTOP_DIR=") != 0)
            continue;
        std::string value = line.substr(start + 16);
        if (value.size() < 2 || value.front() != '"') continue;
        size_t close = value.find('"', 1);
        if (close == std::string::npos) continue;
        value = value.substr(1, close - 1);
        // "$HOME" must end the value or be followed by a slash: with /home/u as home, "$HOME/Desk"
        // gives /home/u/Desk, while "$HOMES/Desk" is passed over. Relative paths are passed over
        // too, and the last usable line wins.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            found = home + value.substr(5);
        else if (!value.empty() && value.front() == '/')
            found = value;
    }
    return found;
}

// An address that can stand on the file's one "URL=" line.
bool IsStorableAddress(const std::string& url)
{
    // The explicit length 3 keeps the NUL in the searched set; without it the string would end
    // after the line feed.
    return !url.empty() && url.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure, since retrying it could loop forever.
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}
} // namespace

std::string FavoritesFolder()
{
    char buffer[4096];
    DWORD size = sizeof buffer;
    if (!ReadShellFolder("Favorites", buffer, &size) || size <= 1) return std::string();
    return std::string(buffer);
}

std::string DesktopFolder()
{
    const std::string home = HomeFolder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, just like an unset one.
    const std::string configFolder =
        config && *config == '/' ? std::string(config) : home + "/.config";
    std::string desktop = DesktopFromUserDirs(configFolder + "/user-dirs.dirs", home);
    return desktop.empty() ? home + "/Desktop" : desktop;
}

bool RecordShellFolders()
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kShellFolderKey) != ERROR_SUCCESS) return false;
    const std::string desktop = DesktopFolder();
    CreateFolders(desktop.c_str());
    bool ok = key.SetStringValue("Desktop", desktop.c_str()) == ERROR_SUCCESS;
    CString favorites;
    if (key.QueryStringValue("Favorites", favorites) != ERROR_SUCCESS || favorites.IsEmpty())
    {
        favorites = GetUserDataFolder() + "Favorites";
        // The value is written before ok is tested, so a failed "Desktop" write neither skips this
        // one nor gets hidden by its success.
        ok = key.SetStringValue("Favorites", favorites) == ERROR_SUCCESS && ok;
    }
    CreateFolders(favorites);
    return ok;
}

std::string FavoriteFileName(const std::string& name)
{
    // SanitizeFileName edits a C string in place, hence the writable, terminated copy. A name with
    // a NUL inside is cut there.
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    SanitizeFileName(text.data());
    std::string out(text.data());
    for (char& c : out)
        if ((unsigned char)c < 0x20 || c == 0x7f) c = '-';
    size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    if (out.size() > kMaxNameBytes)
    {
        // out[end] is the first byte to be dropped. With 199 ASCII bytes followed by a two-byte
        // character, out[200] is a continuation byte, so end steps back to 199 and the whole
        // character goes.
        size_t end = kMaxNameBytes;
        // Not inside a character: continuation bytes are 10xxxxxx.
        while (end > 0 && ((unsigned char)out[end] & 0xC0) == 0x80)
            --end;
        out.resize(end);
        // The cut can leave a blank at the new end, so the end is trimmed a second time.
        size_t last = out.find_last_not_of(' ');
        out.resize(last == std::string::npos ? 0 : last + 1);
    }
    return out;
}

std::string StoreFavorite(const std::string& folder, const std::string& name,
                          const std::string& url)
{
    std::string file = FavoriteFileName(name);
    if (folder.empty() || file.empty() || !IsStorableAddress(url)) return std::string();
    const std::string text = "[InternetShortcut]\nURL=" + url + "\n";
    // The first try uses the plain name, later ones " (2)" to " (100)"; when all are taken,
    // nothing is stored.
    for (int n = 1; n <= 100; ++n)
    {
        std::string path = folder + "/" + file;
        if (n > 1) path += " (" + std::to_string(n) + ")";
        path += ".url";
        // Never replaces a file, nor follows a link in its place.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
        {
            // Only a taken name is worth another number. Other errors, such as a missing folder or
            // no write permission, would come back for each name.
            if (errno == EEXIST) continue;
            return std::string();
        }
        bool written = WriteAll(fd, text);
        // close comes first in the expression so that the descriptor is released even after a
        // failed write; an error reported by close also counts as a failed write.
        written = close(fd) == 0 && written;
        if (written) return path;
        // O_EXCL guarantees that this call created the file, so removing the incomplete one cannot
        // delete an older favourite.
        unlink(path.c_str());
        return std::string();
    }
    return std::string();
}

bool AskFavoriteName(wxWindow* pParent, const std::string& url, const std::string& title,
                     std::string& name)
{
    wxDialog dialog(pParent, wxID_ANY, "Add Favorite", wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE, "favorites");
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(&dialog, wxID_ANY, "Add this page to your favourites:"),
                wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 10));
    // The page's texts are shown as they are, never read as markup or mnemonics.
    auto* address = new wxStaticText(&dialog, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxSize(380, -1), wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    address->SetLabelText(wxString::FromUTF8(url));
    column->Add(address, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, 10));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(&dialog, wxID_ANY, "&Name:"), wxSizerFlags().Centre());
    auto* edit = new wxTextCtrl(&dialog, wxID_ANY, wxString::FromUTF8(FavoriteFileName(title)),
                                wxDefaultPosition, wxSize(320, -1));
    edit->SetName("name");
    row->Add(edit, wxSizerFlags(1).Border(wxLEFT, 8));
    column->Add(row, wxSizerFlags().Expand().Border(wxALL, 10));
    column->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL),
                wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    dialog.SetSizerAndFit(column);
    dialog.CentreOnParent();
    edit->SetFocus();
    edit->SelectAll();
    if (dialog.ShowModal() != wxID_OK) return false;
    // The text is returned as typed, and may be empty; StoreFavorite applies the file name rules.
    // On cancel the caller's name stays untouched.
    name = edit->GetValue().utf8_string();
    return true;
}

int AddFavorite(wxWindow* pParent, const std::string& url, const std::string& title)
{
    std::string folder = FavoritesFolder();
    // Checked before the dialog opens, so the user is not asked to name a page that cannot be
    // stored.
    if (folder.empty() || !IsStorableAddress(url)) return -1;
    std::string name;
    if (!AskFavoriteName(pParent, url, title, name)) return 0;
    return StoreFavorite(folder, name, url).empty() ? -1 : 1;
}
