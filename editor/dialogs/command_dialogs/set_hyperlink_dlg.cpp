/*
 * Lets the user type, browse for or remove a figure's hyperlink and hands the outcome back to the
 * caller. RunSetHyperlinkDialog fills the dialog, lends it the document manager's file dialog and,
 * after OK, turns its members into the caller's link and remove flag. The link moves between
 * m_strLink and the edit in DoDataExchange, while browsing writes to the edit alone. Two values
 * outlive a dialog, the last browse folder and the relative-path choice, so that the next browse
 * can start from them.
 */
#include "editor/dialogs/command_dialogs/set_hyperlink_dlg.h"

#include "editor/model/common/general_utils.h"
#include "editor/model/common/zarn_services.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/common/app_help.h"
#include "editor/shell/app/splash_wnd.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/resources/sys_colors.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <mutex>

namespace
{
enum : UINT
{
    IDS_LINK_BROWSE_TITLE = 576,
    IDS_LINK_BROWSE_OK = 628,
    IDS_LINK_REMOVE_ASK = 784,
    IDS_LINK_UNSAVED = 805,
};

// The once flag lets the constructor call this for each new dialog while the strings are
// registered by the first call alone.
void RegisterHyperlinkStrings()
{
    static std::once_flag once;
    std::call_once(
        once,
        []
        {
            RegisterStrings(
                {{IDS_LINK_BROWSE_TITLE, "Choose Diagram or Document for Figure Hyperlink"},
                 {IDS_LINK_BROWSE_OK, "OK"},
                 {IDS_LINK_REMOVE_ASK, "Delete and remove the hyperlink?"},
                 {IDS_LINK_UNSAVED, "Document is unsaved, cannot use relative file name."}});
        });
}

// The relative-path choice of the browse dialog, kept for the program's run.
bool g_bRelativeChoice = true;

// A relative path with a folder part: no drive, not rooted, a separator in it.
bool HasRelativeFolder(const CString& s)
{
    // The empty test comes first because s[0] is read after it. "parts\pump.zrd" passes, while
    // "C:\parts\pump.zrd" fails on the colon, "\pump.zrd" on its start and "pump.zrd" for want of
    // a separator.
    return !s.IsEmpty() && s.Find(':') < 0 && s[0] != '\\' && s[0] != '/' &&
           (s.Find('\\') >= 0 || s.Find('/') >= 0);
}

// Without a shell no question can be shown and the answer is IDNO, so a removal is then not
// carried out.
int Ask(UINT nId, UINT nType)
{
    const char* pszText = LoadStringText(nId);
    if (IZarnShell* pShell = GetZarnShell()) return pShell->MessageBox(pszText, nType);
    return IDNO;
}

} // namespace

CString& LastLinkBrowseFolder()
{
    static CString folder;
    return folder;
}

CSetHyperlinkDlg::CSetHyperlinkDlg(wxWindow* pParent, const char* pszDocPath)
    : CSmallDialog(pParent, "Set Hyperlink"), m_strDocPath(pszDocPath ? pszDocPath : "")
{
    // The strings must be registered before the next line loads the title from them.
    RegisterHyperlinkStrings();
    m_strBrowseTitle = LoadStringText(IDS_LINK_BROWSE_TITLE);
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    auto* pTop = new wxBoxSizer(wxHORIZONTAL);
    pTop->Add(new wxStaticBitmap(this, IDC_LINK_PICTURE, LoadSysColorResourceBitmap(IDB_HYPERLINK)),
              0, wxALL, 10);
    auto* pTexts = new wxBoxSizer(wxVERTICAL);
    pTexts->Add(new wxStaticText(this, wxID_ANY, "Enter one of the following:"), 0, wxBOTTOM, 6);
    pTexts->Add(new wxStaticText(this, IDC_LINK_KINDS,
                                 "(a)  A diagram file with .ZRD extension\n"
                                 "(b)  A document file with an extension recognized by Windows\n"
                                 "(c)  A web address URL including protocol identifier"),
                0, wxLEFT, 8);
    pTop->Add(pTexts, 1, wxTOP | wxRIGHT | wxEXPAND, 10);
    pSizer->Add(pTop, 0, wxEXPAND);

    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    pRow->Add(new wxStaticText(this, wxID_ANY, "&Hyperlink:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
              6);
    pRow->Add(
        new wxTextCtrl(this, IDC_LINK_EDIT, wxEmptyString, wxDefaultPosition, wxSize(320, -1)), 1,
        wxALIGN_CENTER_VERTICAL);
    pRow->Add(new wxButton(this, IDC_LINK_BROWSE, "...", wxDefaultPosition, wxSize(44, -1)), 0,
              wxLEFT, 4);
    pSizer->Add(pRow, 0, wxEXPAND | wxALL, 10);

    auto* pButtons = new wxBoxSizer(wxHORIZONTAL);
    AddButton(pButtons, IDC_LINK_REMOVE, "&Remove");
    pButtons->AddStretchSpacer();
    AddButton(pButtons, wxID_OK, "OK", true);
    AddButton(pButtons, wxID_CANCEL, "Cancel");
    pSizer->Add(pButtons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(pSizer);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_LINK_BROWSE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, IDC_LINK_REMOVE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndWithSave(wxID_OK); }, wxID_OK);
    ShowHelpOnF1(*this, 315);
    m_bCentre = true;
}

void CSetHyperlinkDlg::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate)
        m_strLink = GetCtrlText(this, IDC_LINK_EDIT);
    else
        SetCtrlText(this, IDC_LINK_EDIT, m_strLink);
}

void CSetHyperlinkDlg::OnRemove()
{
    if (Ask(IDS_LINK_REMOVE_ASK, MB_YESNO) != IDYES) return;
    // The dialog ends without EndWithSave because the edit's text no longer matters:
    // RunSetHyperlinkDialog returns an empty link once this flag is set.
    m_bRemove = TRUE;
    EndModal(wxID_OK);
}

void CSetHyperlinkDlg::OnBrowse()
{
    // The runner stays empty when RunSetHyperlinkDialog finds no CZarnDocManager, and the button
    // then does nothing.
    if (!m_runFileDialog) return;
    const CString strLink = GetCtrlText(this, IDC_LINK_EDIT);
    const bool bUrl = IsUrlLink(strLink);
    CFileDialogRequest req;
    req.strTitle = m_strBrowseTitle;
    req.strFilter = "Diagram Files (*.zrd)|*.zrd|All Files (*.*)|*.*||";
    req.strDefaultExt = "ZRD";
    req.bMustExist = true;
    req.nTemplate = 230;
    req.bRelativePath = g_bRelativeChoice;
    // A file link already in the edit decides the start folder and the relative choice; a web
    // address or an empty edit leaves the remembered choice in force.
    if (!bUrl && !strLink.IsEmpty())
    {
        CString strStart = strLink;
        const bool bRelative = HasRelativeFolder(strLink);
        if (bRelative && !m_strDocPath.IsEmpty())
            ResolveRelativePath(m_strDocPath, strLink, strStart);
        req.bRelativePath = bRelative;
        req.strInitialName = PathFileName(strStart);
        req.strInitialDir = PathFolder(NormalizeSeparators(strStart));
        if (req.strInitialDir.IsEmpty())
        {
            // A bare file name is taken beside the document.
            req.bRelativePath = true;
            req.strInitialDir = PathFolder(m_strDocPath);
        }
    }
    // An empty edit or a web address brings no folder, so the last browse folder is used, or the
    // program's folder until there is one.
    if (req.strInitialDir.IsEmpty())
        req.strInitialDir =
            LastLinkBrowseFolder().IsEmpty() ? GetProgramFolder() : LastLinkBrowseFolder();
    CFileDialogResult result;
    if (!m_runFileDialog(req, result) || result.paths.empty()) return;
    g_bRelativeChoice = result.bRelativePath;
    CString strChosen = result.paths.front();
    if (!IsUrlLink(strChosen))
    {
        // Taken before the path may be made relative, so that the folder kept is that of the path
        // the file dialog gave.
        LastLinkBrowseFolder() = PathFolder(strChosen);
        if (result.bRelativePath)
        {
            CString strRelative;
            // With no document file there is nothing to be relative to: after the warning the
            // chosen path stays whole, as it does when MakeRelativePath fails.
            if (m_strDocPath.IsEmpty())
                Ask(IDS_LINK_UNSAVED, MB_ICONWARNING);
            else if (MakeRelativePath(m_strDocPath, strChosen, strRelative))
                strChosen = strRelative;
        }
    }
    SetCtrlText(this, IDC_LINK_EDIT, strChosen);
}

int RunSetHyperlinkDialog(CString& strLink, BOOL& bRemove, const char* pszDocPath)
{
    CSetHyperlinkDlg dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, pszDocPath);
    dlg.m_strLink = strLink;
    if (auto* pManager = dynamic_cast<CZarnDocManager*>(wxDocManager::GetDocumentManager()))
        dlg.m_runFileDialog = pManager->Hooks().runFileDialog;
    // Cancel leaves the caller's link and flag untouched.
    if (dlg.DoModal() != IDOK) return IDCANCEL;
    bRemove = dlg.m_bRemove;
    strLink = bRemove ? CString() : dlg.m_strLink;
    if (!bRemove && !strLink.IsEmpty() && !IsUrlLink(strLink))
    {
        // The link's folder is where the next browse starts.
        CString strPath = strLink;
        // A relative link is resolved against the document first, so that the folder kept can be
        // used by itself later.
        if (HasRelativeFolder(strLink) && pszDocPath && *pszDocPath)
            ResolveRelativePath(pszDocPath, strLink, strPath);
        const CString strFolder = PathFolder(NormalizeSeparators(strPath));
        // A bare file name has no folder and leaves the last one in place.
        if (!strFolder.IsEmpty()) LastLinkBrowseFolder() = strFolder;
    }
    return IDOK;
}
