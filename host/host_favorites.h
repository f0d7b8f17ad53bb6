// The host's favourites: a page's address kept as a small file in the
// favourites folder that the shell folder key names ("Favorites"), once the
// user has confirmed its name in the host's "Add Favorite" dialog. Pages and
// plug-ins ask through the host's shell UI object; what they send (address
// and title) is outside input: it becomes a file name only inside the
// folder, after the name rules below, and the dialog shows it to the user.
#pragma once

#include <string>

class wxWindow;

// The favourites folder the shell folder key names; empty when it names none.
std::string FavoritesFolder();

// The user's desktop folder: XDG_DESKTOP_DIR of the user-dirs.dirs file in
// the configuration folder (XDG_CONFIG_HOME or ~/.config), "$HOME" in it
// standing for the home folder; ~/Desktop when the file names none.
std::string DesktopFolder();

// Records the desktop's folders as the shell folder values that the page
// commands read, so that Create Shortcut, Add to Favorites and Add to Start
// Pages work on a fresh setup: "Desktop" is the desktop folder, at every
// start since the desktop owns it; "Favorites" is "Favorites" in the host's
// data folder unless a value is there already (the start pages then go to
// its "Start Pages" folder). Both folders are created when missing. False
// when a value could not be written.
bool RecordShellFolders();

// The file name a favourite of that name gets, without its ".url": the
// shell's file name rule (each of " : / * ? | < > \ and . a dash), control
// characters as dashes too, blanks at both ends removed, at most 200 bytes
// (never cutting a character). Empty when nothing is left.
std::string FavoriteFileName(const std::string& name);

// Stores "<name>.url" in the folder, holding "[InternetShortcut]" and
// "URL=<address>"; a name taken already gets " (2)", " (3)", ... and no
// file is ever replaced. The path written, or empty when nothing was stored:
// no folder, an empty name or address, an address with a line break, or a
// failed write.
std::string StoreFavorite(const std::string& folder, const std::string& name,
                          const std::string& url);

// The "Add Favorite" dialog over the parent: the address, and the name to
// confirm (the title made a file name to start with). True with the name
// when the user pressed OK.
bool AskFavoriteName(wxWindow* pParent, const std::string& url, const std::string& title,
                     std::string& name);

// The whole request: the folder, the dialog, the file. 1 stored, 0 the user
// cancelled, -1 nothing could be stored (nothing is asked without a folder).
int AddFavorite(wxWindow* pParent, const std::string& url, const std::string& title);
