/*
 * Keeps one process-wide record of callable user interface services and routes the panes' message
 * boxes and beeps through it. The record is built on first use with wx dialogs and the bell, and
 * can be replaced for good or for the life of a scope object. The wrappers test an entry before
 * calling it, so a record may be partly empty. The rest turns texts, stored fonts and stored
 * colours into what wx takes.
 */
#include "feedreader/panes/pane_services.h"

#include "feedreader/store/news_database.h"
#include "feedreader/views/news_status_bar.h"
#include "feedreader/views/reader_bars.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/arrstr.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cstdlib>
#include <mutex>

wxString FitMessageText(const wxString& text, size_t nMaxLine, size_t nMaxLines)
{
    wxString out;
    size_t lines = 0;
    auto addLine = [&](const wxString& line)
    {
        // The first line over the limit adds the dots and still raises the count, so later ones
        // add nothing: with nMaxLines 30 the 31st call appends them and the 32nd just returns.
        if (lines == nMaxLines) out += "\n...";
        if (lines++ >= nMaxLines) return;
        if (lines > 1) out += "\n";
        out += line;
    };
    // The null escape character turns escaping off; by default wxSplit takes a backslash before
    // the separator as an escape and would lose that line break.
    for (const wxString& line : wxSplit(text, '\n', '\0'))
    {
        wxString rest = line;
        while (rest.length() > nMaxLine)
        {
            // Broken at the last blank within the line, else where it must.
            size_t cut = rest.rfind(' ', nMaxLine);
            // The search starts at index nMaxLine itself, so a blank there still allows a full
            // line. With a limit of 100 and the last blank at 96, characters 0 to 95 go out and
            // the rest starts at 97, past the blank. A blank at index 0 would give an empty line,
            // so it does not count.
            size_t next = cut;
            if (cut == wxString::npos || cut == 0)
                cut = next = nMaxLine;
            else
                ++next;
            addLine(rest.substr(0, cut));
            rest = rest.substr(next);
        }
        addLine(rest);
    }
    return out;
}

namespace
{
int WxMessageBox(wxWindow* pOwner, const char* pszText, const char* pszCaption, UINT nType)
{
    // The low four bits choose the buttons and the next four the icon. A button set other than
    // MB_YESNO becomes a lone OK button.
    long style = (nType & 0xF) == MB_YESNO ? wxYES_NO : wxOK;
    if ((nType & 0xF0) == MB_ICONWARNING)
        style |= wxICON_WARNING;
    else if ((nType & 0xF0) == MB_ICONERROR)
        style |= wxICON_ERROR;
    else if ((nType & 0xF0) == MB_ICONINFORMATION)
        style |= wxICON_INFORMATION;
    wxMessageDialog dlg(pOwner, FitMessageText(wxString::FromUTF8(pszText ? pszText : "")),
                        wxString::FromUTF8(pszCaption ? pszCaption : ""), style);
    switch (dlg.ShowModal())
    {
    case wxID_YES:
        return IDYES;
    case wxID_NO:
        return IDNO;
    case wxID_OK:
        return IDOK;
    default:
        return IDCANCEL;
    }
}

bool WxChooseExportPath(wxWindow* pOwner, CString& strPath)
{
    wxFileDialog dlg(pOwner, wxString(), wxString(), "newsfeed.opml", ".opml|*.opml",
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() != wxID_OK) return false;
    wxString path = dlg.GetPath();
    // A name typed without a dot gets the extension: feeds becomes feeds.opml, while feeds.xml
    // stays as typed.
    if (!path.Lower().EndsWith(".opml") && dlg.GetFilename().Find('.') == wxNOT_FOUND)
        path += ".opml";
    strPath = CString(path.utf8_str().data());
    return true;
}

bool WxChooseImportPath(wxWindow* pOwner, CString& strPath)
{
    wxFileDialog dlg(pOwner, wxString(), wxString(), wxString(),
                     "OPML (*.opml;*.xml)|*.opml;*.xml|*.*|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return false;
    strPath = CString(dlg.GetPath().utf8_str().data());
    return true;
}

CPaneServices DefaultServices()
{
    CPaneServices services;
    services.messageBox = WxMessageBox;
    services.beep = [] { wxBell(); };
    services.chooseExportPath = WxChooseExportPath;
    services.chooseImportPath = WxChooseImportPath;
    // The bar is looked up at each call, so one created after this record is still found; its lock
    // is held while the title changes.
    services.statusTitle = [](const CString& strTitle)
    {
        if (CNewsStatusBar* bar = SharedStatusBar())
        {
            CCriticalObject::CGuard lock(*bar);
            bar->SetTitleText(strTitle);
        }
    };
    return services;
}

CPaneServices& Services()
{
    static CPaneServices services = DefaultServices();
    return services;
}
} // namespace

const CPaneServices& PaneServices()
{
    return Services();
}

void InstallPaneServices(CPaneServices services)
{
    // The whole record is replaced, so a caller that only adds entries has to start from a copy of
    // PaneServices().
    Services() = std::move(services);
}

CScopedPaneServices::CScopedPaneServices(CPaneServices services) : m_previous(Services())
{
    Services() = std::move(services);
}

// Puts back the record saved at construction, so nested scopes must end in reverse order, and an
// installation made inside the scope is lost.
CScopedPaneServices::~CScopedPaneServices()
{
    Services() = std::move(m_previous);
}

int PaneMessageBox(wxWindow* pOwner, const char* pszText, const char* pszCaption, UINT nType)
{
    const CPaneServices& services = PaneServices();
    return services.messageBox ? services.messageBox(pOwner, pszText, pszCaption, nType) : IDCANCEL;
}

void PaneBeep()
{
    if (PaneServices().beep) PaneServices().beep();
}

void RegisterChannelPaneStrings()
{
    static std::once_flag once;
    std::call_once(
        once,
        []
        {
            RegisterStrings({
                {307, "Deletion in progress.\nThis might take several minutes depending on its "
                      "size.\nPlease wait..."},
                {308, "Purge in progress.\nThis might take several minutes depending on its "
                      "size.\nPlease wait..."},
                {369, "Delete Group"},
                {370, "Delete Folder"},
                {371, "Delete Channel"},
                {500, "Deleting a channel will result in deleteing the channel and all of its news "
                      "items including archived news items. If you intend to only clear news "
                      "items please use the Purge function.\n\nAre you sure you wish to delete "
                      "the channel?"},
                {501, "Deleting a group will result in deleteing the group, sub-groups, channels "
                      "and news items including archived news items. If you intend to only clear "
                      "news items please use the Purge function.\n\nAre you sure you wish to "
                      "delete the group?"},
                {546, "Deleting a folder will result in deleteing the folder and all of its news "
                      "items including archived news items. If you intend to only clear news "
                      "items please use the Purge function.\n\nAre you sure you wish to delete "
                      "the folder?"},
                {820, "The following news channel has been successfully subscribed:"},
                {821, "Subscribe News"},
            });
        });
}

CString PaneText(UINT nId)
{
    RegisterChannelPaneStrings();
    return CNewsDataBase::GetString(nId);
}

wxFont PaneFontFromLogFont(const LOGFONT& lf, const wxFont& fallback)
{
    // Face, height and weight replace the fall-back's only when given, but italic, underline and
    // strike-out are taken from lf even when unset. The sign of the height is dropped: -13 and 13
    // both give 13 pixels.
    wxFont font = fallback;
    if (lf.lfFaceName[0]) font.SetFaceName(wxString::FromUTF8(lf.lfFaceName));
    if (lf.lfHeight != 0) font.SetPixelSize(wxSize(0, std::abs((int)lf.lfHeight)));
    if (lf.lfWeight > 0) font.SetNumericWeight(lf.lfWeight);
    font.SetStyle(lf.lfItalic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    font.SetUnderlined(lf.lfUnderline != 0);
    font.SetStrikethrough(lf.lfStrikeOut != 0);
    return font;
}

wxColour PaneColour(COLORREF colour, const wxColour& fallback)
{
    if (colour == 0xFF000000) return fallback;
    // Red is in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
    return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}
