// What the channel tree and its dialogs ask of the user interface beyond
// their own windows: message boxes, the warning beep, the save dialog of the
// OPML export, and the property sheets and the new-channel wizard, which are
// built elsewhere and plugged in here. Tests install fakes through
// CScopedPaneServices. An empty sheet or wizard entry does nothing.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/gdi/dc/gdi_types.h"

#include <functional>
#include <memory>
#include <vector>
#include <wx/font.h>

class COpmlDocument;
class wxDialog;
class wxWindow;

// The property sheet kinds of the tree's Edit commands.
enum class ChannelSheet
{
    Channel,
    Folder,
    Group
};

// What the new-channel wizard is opened with.
struct NewChannelRequest
{
    int nPage = 0;       // 0 first page, 1 address, 2 OPML, 5 search, 6 re-synchronise
    CString strText;     // the address or keywords passed in, may be empty
    long nGroupId = -1;  // the group the channels go to
    long nServiceId = 0; // page 6: the online group being re-synchronised
};

// What it answers.
struct NewChannelResult
{
    bool bOk = false;       // OK, not Cancel
    int nWay = 0;           // 1 to 6: how the channels were chosen
    bool bHeldFeed = false; // ways 1 and 4: the wizard held a downloaded feed
    long nNewId = 0;        // the stored channel (ways 1, 4) or the id to select (2, 5, 6)
    CString strFeedTitle;   // ways 1 and 4: the feed's title
    // Ways 2, 5 and 6: the feeds that could not be fetched, each named with
    // its address and why.
    std::vector<CString> failedFeeds;
    // Page 6: the service's current list, loaded by the wizard's page.
    std::shared_ptr<COpmlDocument> pServiceList;
};

struct CPaneServices
{
    // A modal message box; answers IDOK, IDYES, ...
    std::function<int(wxWindow* pOwner, const char* pszText, const char* pszCaption, UINT nType)>
        messageBox;
    std::function<void()> beep;
    // The save dialog of the OPML export: false when cancelled.
    std::function<bool(wxWindow* pOwner, CString& strPath)> chooseExportPath;
    // The open dialog of the OPML import: false when cancelled.
    std::function<bool(wxWindow* pOwner, CString& strPath)> chooseImportPath;
    // The property sheet of an entry, modal; true on OK with the new title.
    std::function<bool(ChannelSheet kind, long nChannelId, CString& strTitle)> editProperties;
    // The new-channel wizard, modal.
    std::function<NewChannelResult(const NewChannelRequest& request)> newChannelWizard;
    // Whether the wizard can open at a page of NewChannelRequest::nPage;
    // empty: at every page.
    std::function<bool(int nPage)> wizardOpensAt;
    // Runs one of the tree's dialogs modally; empty: its own ShowModal.
    std::function<int(wxDialog& dlg)> runModal;
    // Shows the headline list's title as the text and tip of the status
    // bar's title pane; empty: there is no status bar.
    std::function<void(const CString& strTitle)> statusTitle;
};

// The installed record; the default one asks through wx (message boxes,
// beep, file dialog) and has no sheets or wizard.
const CPaneServices& PaneServices();

// Replaces the installed record for the rest of the process (the plug-in's
// start-up adds the sheets and the wizard).
void InstallPaneServices(CPaneServices services);

class CScopedPaneServices
{
public:
    explicit CScopedPaneServices(CPaneServices services);
    ~CScopedPaneServices();
    CScopedPaneServices(const CScopedPaneServices&) = delete;
    CScopedPaneServices& operator=(const CScopedPaneServices&) = delete;

private:
    CPaneServices m_previous;
};

// The services' calls, each doing nothing (answering IDCANCEL or false)
// when its entry is empty.
int PaneMessageBox(wxWindow* pOwner, const char* pszText, const char* pszCaption, UINT nType);
void PaneBeep();

// Adds the tree's own texts (confirmations, progress, subscription) to the
// string table; once per process.
void RegisterChannelPaneStrings();
// A text of the reader by number (the language file's, else the built-in one).
CString PaneText(UINT nId);

// A message box's text fitted to the screen: lines longer than nMaxLine
// characters are broken (at a blank where there is one), and text beyond
// nMaxLines lines is cut off after "...". A 2,000-character title would
// otherwise make a box many screens wide.
wxString FitMessageText(const wxString& text, size_t nMaxLine = 100, size_t nMaxLines = 30);

// A stored font over a fall-back: face, pixel height, weight, italic,
// underline and strike-out where the stored font names them.
wxFont PaneFontFromLogFont(const LOGFONT& lf, const wxFont& fallback);
// A stored colour; CLR_DEFAULT (0xFF000000) gives the fall-back.
wxColour PaneColour(COLORREF colour, const wxColour& fallback);
