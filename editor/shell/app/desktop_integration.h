// The editor on the user's desktop. Its document types are registered for
// the user: shared-mime-info types for diagrams (.zrd) and symbol libraries
// (.zrf, .zre) and a desktop entry that opens diagrams, written into the
// user's data folder, with the editor made the default program for
// diagrams unless the user chose another; so a diagram opened from the file
// manager starts the editor on it. One editor runs per user and display: a
// second start with files hands them to the running program through a
// socket in the user's runtime folder (readable by the user alone), which
// opens each in a window of its own, and the second start ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The diagram's type as the desktop names it, and the desktop entry's name.
extern const char* const kDiagramMimeType;
extern const char* const kDesktopEntryName;

// Writes the types and the desktop entry running strProgram under the data
// folder strDataHome (empty: $XDG_DATA_HOME, else ~/.local/share) and the
// default under the config folder strConfigHome (empty: $XDG_CONFIG_HOME,
// else ~/.config), files that already hold the same text left alone. With
// bWaitForDatabase the mime database is brought up to date before it
// returns, else in the background. True when everything is in place.
bool RegisterDocumentTypes(const std::string& strProgram, std::string strDataHome = {},
                           std::string strConfigHome = {}, bool bWaitForDatabase = false);

// The socket a running editor listens on: in strRuntimeDir (empty:
// $XDG_RUNTIME_DIR, else a folder of the user's own under /tmp).
std::string InstanceSocketPath(const std::string& strRuntimeDir = {});

// Hands the files (made absolute) to a running editor; true when one took
// them. Cheap when none runs: one failed connect.
bool HandFilesToRunningEditor(const std::vector<std::string>& files,
                              const std::string& strRuntimeDir = {});

// Listens for files handed over by later starts; onFiles runs on the user
// interface thread with each hand-over's paths. False when this program or
// another editor listens already or the socket cannot be made; a socket
// left by an editor that ended is taken over. StopListening ends it.
bool ListenForHandedFiles(std::function<void(const std::vector<std::string>&)> onFiles,
                          const std::string& strRuntimeDir = {});
void StopListening();
