/*
 * Asks for the settings of an HTML save and afterwards lists the files written, in two windows the
 * save command reaches through hooks set at the end. The asking function copies the command's
 * arguments into a modal dialog and copies them back on OK alone. Inside that dialog
 * DoDataExchange moves values between members and controls, while TryOK settles the folder and the
 * extension before the exchange checks the numbers. The results window is modeless and destroys
 * itself in CloseResults. A shared pointer names the results window that is open, so that a new
 * list can close the old one first.
 */
#include "editor/dialogs/command_dialogs/save_html_dialogs.h"

#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/common/dialog_strings.h"
#include "editor/dialogs/pickers/value_pickers.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/common/app_help.h"
#include "editor/shell/documents/save_html_command.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace
{
constexpr DWORD kSaveHtmlHelpTopic = 317;
// The position in this array is the list position, so it must keep the order in which the
// constructor appends the formats: GIF is item 1 and type 7. DoDataExchange also compares m_nType
// with 4 and 7 directly.
constexpr int kTypes[3] = {4, 7, 5}; // JPG, GIF, PNG in the list's order
// Not an owner: the window's constructor sets it, and CloseResults or the destructor clears it.
CSaveHtmlResultsDlg* g_pResults = nullptr;

// The reverse of kTypes: 5 gives 2. A type that is not in the table falls back to 0, the JPG
// entry.
int TypeToIndex(int nType)
{
    for (int i = 0; i < 3; ++i)
        if (kTypes[i] == nType) return i;
    return 0;
}

// A string that is not registered becomes empty text, so callers need no null check.
CString StringText(UINT nId)
{
    const char* p = LoadStringText(nId);
    return p ? p : "";
}

// A message box of the dialog's own, the answer as IDYES, IDNO or IDOK.
int AskUser(wxWindow* pParent, const CString& text, long nStyle)
{
    // The shell's message box is preferred and the wx dialog stands in when there is no shell. The
    // shell speaks in MB_ flags, so the wx style is reduced to one question: does it offer Yes and
    // No.
    if (IZarnShell* pShell = GetZarnShell())
        return pShell->MessageBox(text, (nStyle & wxYES_NO) ? MB_YESNO | MB_ICONQUESTION
                                                            : MB_OK | MB_ICONEXCLAMATION);
    wxMessageDialog dlg(pParent, wxString::FromUTF8(text.GetString()), "Save HTML", nStyle);
    const int n = dlg.ShowModal();
    // Whatever is neither Yes nor No comes back as IDOK. A caller asking a question must therefore
    // compare with IDYES, as TryOK does, and take the rest as a refusal.
    return n == wxID_YES ? IDYES : n == wxID_NO ? IDNO : IDOK;
}

bool IsBlank(const CString& text)
{
    // Trim changes the string in place, so it works on a copy and the caller's text keeps its
    // spaces.
    CString t = text;
    t.Trim();
    return t.IsEmpty();
}
} // namespace

void RegisterSaveHtmlStrings()
{
    RegisterDialogStrings();
    RegisterStrings(
        {{IDS_ENTER_SCALE, "Enter a scale between %d and %d"},
         {IDS_HTML_BAD_EXTENSION, "File extension must be non-blank and contain no periods."},
         {IDS_HTML_SELECT_FOLDER,
          "Select the folder where the generated HTML file(s) and images will be "
          "stored.  A dedicated empty folder is best."},
         {IDS_HTML_CREATE_FOLDER, "Folder does not exist.  Create it?"},
         {IDS_HTML_FOLDER_NOT_CREATED, "Folder could not be created."}});
}

CSaveHtmlDlg::CSaveHtmlDlg(wxWindow* pParent) : CSmallDialog(pParent, "Save HTML")
{
    // Registered before any control exists, so the texts are there for the first message the
    // dialog may have to show.
    RegisterSaveHtmlStrings();
    auto label = [this](const char* pszText)
    { return new wxStaticText(this, wxID_ANY, wxString::FromUTF8(pszText)); };

    auto* pFolderRow = new wxBoxSizer(wxHORIZONTAL);
    wxTextCtrl* pFolder = MakeExchangeEdit(this, IDC_HTML_FOLDER);
    pFolder->SetMinSize(wxSize(320, -1));
    pFolderRow->Add(pFolder, 1, wxALIGN_CENTER_VERTICAL);
    pFolderRow->Add(new wxButton(this, IDC_HTML_BROWSE, "...", wxDefaultPosition, wxSize(40, -1)),
                    0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);

    auto* pPicture = new wxStaticBoxSizer(wxVERTICAL, this, "Picture");
    auto* pGrid = new wxFlexGridSizer(3, wxSize(6, 6));
    // The spin buttons are made before the edits but placed after them in the grid; what they
    // change is the edit's text, through the handlers bound below.
    m_pScaleSpin = new wxSpinButton(this, IDC_HTML_SCALE_SPIN, wxDefaultPosition, wxDefaultSize,
                                    wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_pQualitySpin = new wxSpinButton(this, IDC_HTML_QUALITY_SPIN, wxDefaultPosition, wxDefaultSize,
                                      wxSP_VERTICAL | wxSP_ARROW_KEYS);
    wxTextCtrl* pScale = MakeExchangeEdit(this, IDC_HTML_SCALE);
    wxTextCtrl* pQuality = MakeExchangeEdit(this, IDC_HTML_QUALITY);
    pScale->SetMinSize(wxSize(64, -1));
    pQuality->SetMinSize(wxSize(64, -1));
    // The three items must stay in the order of kTypes, since the selection index is the only link
    // between them.
    auto* pFormat = new wxChoice(this, IDC_HTML_FORMAT);
    pFormat->Append("JPG");
    pFormat->Append("GIF");
    pFormat->Append("PNG");
    m_pBackground = new CColorSwatchButton(this, IDC_HTML_BACKGROUND);
    pGrid->Add(label("&Scale:"), 0, wxALIGN_CENTER_VERTICAL);
    pGrid->Add(pScale, 0, wxALIGN_CENTER_VERTICAL);
    pGrid->Add(m_pScaleSpin, 0, wxALIGN_CENTER_VERTICAL);
    pGrid->Add(label("For&mat:"), 0, wxALIGN_CENTER_VERTICAL);
    pGrid->Add(pFormat, 0, wxALIGN_CENTER_VERTICAL);
    // An empty cell fills the third column, for this row has no spin button; without it the next
    // label would slide up into this row.
    pGrid->AddSpacer(0);
    // A plain button holds the place and the id until OnInitDialog puts the preset picker there.
    pGrid->Add(new wxButton(this, IDC_HTML_QUALITY_PICKER, "Quality:"), 0, wxALIGN_CENTER_VERTICAL);
    pGrid->Add(pQuality, 0, wxALIGN_CENTER_VERTICAL);
    pGrid->Add(m_pQualitySpin, 0, wxALIGN_CENTER_VERTICAL);
    pGrid->Add(label("&Background:"), 0, wxALIGN_CENTER_VERTICAL);
    pGrid->Add(m_pBackground, 0, wxALIGN_CENTER_VERTICAL);
    pGrid->AddSpacer(0);
    pPicture->Add(pGrid, 0, wxALL, 6);
    pPicture->Add(new wxCheckBox(this, IDC_HTML_ANTIALIAS, "&Anti-alias (smooth)"), 0,
                  wxLEFT | wxRIGHT | wxBOTTOM, 6);

    auto* pLinks = new wxStaticBoxSizer(wxVERTICAL, this, "Links to include");
    pLinks->Add(new wxCheckBox(this, IDC_HTML_DIAGRAMS, "&Diagrams (as web pages)"), 0, wxALL, 4);
    pLinks->Add(new wxCheckBox(this, IDC_HTML_URLS, "&Web URLs"), 0, wxALL, 4);
    pLinks->Add(new wxCheckBox(this, IDC_HTML_DOCUMENTS, "Doc&uments"), 0, wxALL, 4);
    auto* pExtRow = new wxBoxSizer(wxHORIZONTAL);
    const wxString extensions[] = {"htm", "html", "shtml"};
    auto* pExtension = new wxComboBox(this, IDC_HTML_EXTENSION, wxEmptyString, wxDefaultPosition,
                                      wxSize(90, -1), 3, extensions, wxTE_PROCESS_ENTER);
    pExtRow->Add(label("File &extension:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    pExtRow->Add(pExtension, 0, wxALIGN_CENTER_VERTICAL);
    pLinks->Add(pExtRow, 0, wxALL, 4);

    auto* pColumns = new wxBoxSizer(wxHORIZONTAL);
    pColumns->Add(pPicture, 0, wxEXPAND | wxRIGHT, 8);
    pColumns->Add(pLinks, 0, wxEXPAND);

    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(label("&Folder:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    pSizer->Add(pFolderRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    pSizer->Add(pColumns, 0, wxALL, 10);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    AddButton(pRow, wxID_OK, "OK", true);
    AddButton(pRow, wxID_CANCEL, "Cancel");
    pSizer->Add(pRow, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizer(pSizer);
    m_bCentre = true;

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { TryOK(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_HTML_BROWSE);
    // Bound without an id, so notifications of other controls arrive too; the handler passes those
    // on.
    Bind(EVT_CONTROL_NOTIFY, &CSaveHtmlDlg::OnQualityNotify, this);
    // A new format or background is taken at once, which shows what the
    // format offers.
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { CommitPageData(); }, IDC_HTML_FORMAT);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CommitPageData(); }, IDC_HTML_BACKGROUND);
    // Ties a spin button to an edit. The number lives in the edit, not in the button, so a typed
    // value is the starting point of the next step.
    auto spin = [this](wxSpinButton* pSpin, int nEdit, int nMin, int nMax, int nStep)
    {
        auto step = [this, nEdit, nMin, nMax, nStep](wxSpinEvent& event, int nSign)
        {
            // The veto keeps the button's own position where it is, so it does not run into its
            // range end while the edit still has room to move.
            event.Veto();
            // Starting from nMin gives the step a defined value even if nothing is read from the
            // edit.
            int nValue = nMin;
            ReadIntText(this, nEdit, nValue, nMin, nMax, 0);
            // The clamp stops a step at the limits: a scale of 400 stepped up gives 401 and is
            // written back as 400, and 10 stepped down stays 10.
            nValue = std::clamp(nValue + nSign * nStep, nMin, nMax);
            SetCtrlText(this, nEdit, CString(std::to_string(nValue)));
        };
        pSpin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent& e) { step(e, 1); });
        pSpin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent& e) { step(e, -1); });
    };
    spin(m_pScaleSpin, IDC_HTML_SCALE, 10, 400, 1);
    spin(m_pQualitySpin, IDC_HTML_QUALITY, 10, 100, 1);
    Bind(wxEVT_HELP, [](wxHelpEvent&) { ShowAppHelp(kSaveHtmlHelpTopic); });
    // The hook sees keys before the controls do. Everything but a plain F1 must be skipped, or
    // typing, Tab and Escape would stop working in the dialog.
    Bind(wxEVT_CHAR_HOOK,
         [](wxKeyEvent& event)
         {
             if (event.GetKeyCode() == WXK_F1 && !event.HasAnyModifiers())
                 ShowAppHelp(kSaveHtmlHelpTopic);
             else
                 event.Skip();
         });
}

void CSaveHtmlDlg::OnInitDialog()
{
    m_pScaleSpin->SetRange(10, 400);
    m_pScaleSpin->SetValue(std::clamp(m_nScale, 10, 400));
    m_pQualitySpin->SetRange(10, 100);
    m_pQualitySpin->SetValue(std::clamp(m_nQuality, 10, 100));
    // The quality presets' picker takes its button's place, its items as
    // tall as the button.
    if (!m_pQualityPicker)
    {
        // The height is read before Create, while the id still belongs to the plain button.
        const int nItemHeight = FindWindow(IDC_HTML_QUALITY_PICKER)->GetSize().y;
        m_pQualityPicker = new CQualityPicker;
        // The presets are called for without arrays here, since just the returned number is passed
        // on.
        m_pQualityPicker->Create(IDC_HTML_QUALITY_PICKER, this,
                                 CExportOptionsDlg::GetQualityPresets(nullptr, nullptr),
                                 nItemHeight, IDS_QUALITY_LOW);
        m_pQualityPicker->SetValue(m_nQuality);
    }
    CSmallDialog::OnInitDialog();
}

void CSaveHtmlDlg::DoDataExchange(CDataExchange* pDX)
{
    const BOOL bSave = pDX->m_bSaveAndValidate;
    auto* pFormat = dynamic_cast<wxChoice*>(FindWindow(IDC_HTML_FORMAT));
    if (bSave)
    {
        // No selection is -1, which the clamp turns into 0, so the type becomes 4 (JPG) and the
        // array is not read out of bounds.
        m_nType = kTypes[std::clamp(pFormat->GetSelection(), 0, 2)];
        // These members are stored before the numbers below are checked. A refused scale thus
        // leaves the new folder, extension, format and colour in the dialog's members, but not in
        // the caller's arguments, which are copied on OK.
        m_strFolder = GetCtrlText(this, IDC_HTML_FOLDER);
        m_strExtension = GetCtrlText(this, IDC_HTML_EXTENSION);
        m_crBackground = m_pBackground->GetColor();
    }
    else
    {
        pFormat->SetSelection(TypeToIndex(m_nType));
        SetCtrlText(this, IDC_HTML_FOLDER, m_strFolder);
        SetCtrlText(this, IDC_HTML_EXTENSION, m_strExtension);
        m_pBackground->SetColor(m_crBackground);
    }
    DDX_Check(pDX, IDC_HTML_DIAGRAMS, m_bInclDiagrams);
    DDX_Check(pDX, IDC_HTML_URLS, m_bInclUrls);
    DDX_Check(pDX, IDC_HTML_DOCUMENTS, m_bInclDocs);
    DDX_Check(pDX, IDC_HTML_ANTIALIAS, m_bAntialias);
    DDXX_IntEdit(pDX, IDC_HTML_SCALE, m_nScale, 10, 400, IDS_ENTER_SCALE);
    DDXX_IntEdit(pDX, IDC_HTML_QUALITY, m_nQuality, 10, 100, IDS_ENTER_QUALITY);
    // The enabling below depends on m_nType and belongs to the way out to the controls. A format
    // change reaches it when the members are shown again after being read.
    if (bSave) return;
    // Quality is a JPEG matter; a GIF is not smoothed.
    for (int nId : {IDC_HTML_QUALITY_PICKER, IDC_HTML_QUALITY, IDC_HTML_QUALITY_SPIN})
        DDXX_EnableItem(pDX, nId, m_nType == 4);
    DDXX_EnableItem(pDX, IDC_HTML_ANTIALIAS, m_nType != 7);
}

// The order matters: folder, extension, then the numbers through UpdateData. The folder may
// already have been made when a later check refuses; the next OK finds it and does not ask again.
// Each refusal made here puts the focus on the field concerned.
bool CSaveHtmlDlg::TryOK()
{
    CString folder = GetCtrlText(this, IDC_HTML_FOLDER);
    // An empty folder is left empty, since adding a slash would turn it into the root directory.
    // "/tmp/web" becomes "/tmp/web/", and a closing backslash counts as a separator too.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/' &&
        folder[folder.GetLength() - 1] != '\\')
    {
        folder += "/";
        // The edit gets the slash as well, because UpdateData reads the folder from there further
        // down.
        SetCtrlText(this, IDC_HTML_FOLDER, folder);
    }
    if (!FolderExists(NormalizeSeparators(folder)))
    {
        if (AskUser(this, StringText(IDS_HTML_CREATE_FOLDER), wxYES_NO | wxICON_QUESTION) != IDYES)
        {
            FindWindow(IDC_HTML_FOLDER)->SetFocus();
            return false;
        }
        // One level is made: the folder's parent must exist.
        CString path = NormalizeSeparators(folder);
        // The slash goes again for mkdir. A path of nothing but slashes, or an empty one, ends up
        // empty and is reported as not created. The process's umask narrows the 0777.
        path.TrimRight('/');
        if (path.IsEmpty() || ::mkdir(path.GetString(), 0777) != 0)
        {
            AskUser(this, StringText(IDS_HTML_FOLDER_NOT_CREATED), wxOK | wxICON_EXCLAMATION);
            FindWindow(IDC_HTML_FOLDER)->SetFocus();
            return false;
        }
    }
    const CString ext = GetCtrlText(this, IDC_HTML_EXTENSION);
    // "html" passes; ".html" and "tar.gz" are refused for their periods, and so is a text of
    // spaces.
    if (IsBlank(ext) || ext.Find('.') >= 0)
    {
        AskUser(this, StringText(IDS_HTML_BAD_EXTENSION), wxOK | wxICON_EXCLAMATION);
        FindWindow(IDC_HTML_EXTENSION)->SetFocus();
        return false;
    }
    // Reads all the controls into the members and checks the ranges of scale and quality; on
    // failure the dialog stays open.
    if (!UpdateData(TRUE)) return false;
    EndModal(wxID_OK);
    return true;
}

// Enter takes the same way as the OK button, so the folder and extension checks cannot be skipped
// from the keyboard.
void CSaveHtmlDlg::OnEnterKey(int /*nId*/)
{
    TryOK();
}

void CSaveHtmlDlg::OnBrowse()
{
    // The typed folder is read first so that the chooser starts there. As this is a full exchange,
    // a scale or quality out of range keeps the chooser from opening.
    if (!UpdateData(TRUE)) return;
    wxDirDialog dlg(this, wxString::FromUTF8(StringText(IDS_HTML_SELECT_FOLDER).GetString()),
                    wxString::FromUTF8(NormalizeSeparators(m_strFolder).GetString()),
                    wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return;
    PickFolder(dlg.GetPath().utf8_str());
}

// The path is expected without a closing slash, as one is added unconditionally: "/home/web" is
// kept as "/home/web/". Member and edit are set together so that the next exchange, in either
// direction, finds the same folder.
void CSaveHtmlDlg::PickFolder(const char* pszFolder)
{
    m_strFolder = pszFolder;
    m_strFolder += "/";
    SetCtrlText(this, IDC_HTML_FOLDER, m_strFolder);
}

void CSaveHtmlDlg::OnQualityNotify(wxCommandEvent& event)
{
    if (event.GetId() != IDC_HTML_QUALITY_PICKER || !m_pQualityPicker)
    {
        event.Skip();
        return;
    }
    if (event.GetInt() == PKN_DROPDOWN)
    {
        // The presets open on the quality typed in the edit.
        UpdateData(TRUE);
        m_pQualityPicker->SetValue(m_nQuality);
    }
    else if (event.GetInt() == PKN_SELECT)
        PickQuality(m_pQualityPicker->GetValue());
}

// Member, picker and edit are brought to the same value. The number is not checked here; the next
// reading of the controls holds it to 10 to 100.
void CSaveHtmlDlg::PickQuality(int nQuality)
{
    m_nQuality = nQuality;
    if (m_pQualityPicker) m_pQualityPicker->SetValue(nQuality);
    SetCtrlText(this, IDC_HTML_QUALITY, CString(std::to_string(nQuality)));
}

CSaveHtmlResultsDlg::CSaveHtmlResultsDlg(wxWindow* pParent)
    : wxDialog(pParent, wxID_ANY, "Save HTML", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(new wxStaticText(this, wxID_ANY, "Files created or updated during HTML save:"), 0,
                wxLEFT | wxRIGHT | wxTOP, 10);
    auto* pList = new wxTextCtrl(this, IDC_HTML_FILES, wxEmptyString, wxDefaultPosition,
                                 wxSize(420, 160), wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    pSizer->Add(pList, 1, wxEXPAND | wxALL, 10);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    auto* pOK = new wxButton(this, wxID_OK, "OK");
    pOK->SetDefault();
    pRow->Add(pOK, 0, wxRIGHT, 6);
    pRow->Add(new wxButton(this, IDC_HTML_VIEW_PAGE, "&View Web Page"), 0);
    pSizer->Add(pRow, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(pSizer);
    // There is no page to open until SetPagePath names one.
    FindWindow(IDC_HTML_VIEW_PAGE)->Enable(false);

    // The window is modeless, where the standard OK handling would merely hide it; CloseResults
    // also frees the main window and destroys this one.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CloseResults(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnViewPage(); }, IDC_HTML_VIEW_PAGE);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseResults(); });
    g_pResults = this;
}

CSaveHtmlResultsDlg::~CSaveHtmlResultsDlg()
{
    // The comparison matters because destruction can come late: by then a newer window may have
    // registered itself, and its pointer must stay.
    if (g_pResults == this) g_pResults = nullptr;
}

CSaveHtmlResultsDlg* CSaveHtmlResultsDlg::Current()
{
    return g_pResults;
}

void CSaveHtmlResultsDlg::ShowList()
{
    if (auto* pList = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_HTML_FILES)))
    {
        // The whole text is set anew for each file, then scrolled to its end so that the latest
        // path is in view.
        pList->ChangeValue(wxString::FromUTF8(m_strList.GetString()));
        pList->ShowPosition(pList->GetLastPosition());
    }
    // The list grows while the save runs: it is drawn at once.
    Update();
}

// The line break goes in front of each path but the first, so the list does not end in an empty
// line. Duplicates are not filtered here; IsListed is there for a caller that wants to know
// beforehand.
void CSaveHtmlResultsDlg::AddFile(const char* pszPath)
{
    if (!m_strList.IsEmpty()) m_strList += "\r\n";
    m_strList += pszPath;
    ShowList();
}

// Compares whole lines, exactly and with case. For "a\r\nb" the tokens are "a" and "b"; the call
// after the last one makes start negative, which ends the search.
BOOL CSaveHtmlResultsDlg::IsListed(const char* pszPath)
{
    int start = 0;
    while (true)
    {
        const CString line = m_strList.Tokenize("\r\n", start);
        if (start < 0) return FALSE;
        if (line == pszPath) return TRUE;
    }
}

void CSaveHtmlResultsDlg::SetPagePath(const char* pszPath)
{
    // A null path counts as empty and keeps the View button disabled.
    m_strPagePath = pszPath ? pszPath : "";
    FindWindow(IDC_HTML_VIEW_PAGE)->Enable(!m_strPagePath.IsEmpty());
    Raise();
}

void CSaveHtmlResultsDlg::OnViewPage()
{
    // The page is opened first, since CloseResults sets off the destruction of the window that
    // holds the path.
    ShellOpenUrl(m_strPagePath);
    CloseResults();
}

// Reached from the buttons, the close box, the save command or a following save. The flag lets the
// first call through and makes repeats harmless until the window is gone. Callers must not use the
// window afterwards.
void CSaveHtmlResultsDlg::CloseResults()
{
    if (m_bClosing) return;
    m_bClosing = true;
    // Cleared now rather than in the destructor, because Destroy may delete a top-level window
    // later; Current() must not return one that is closing.
    if (g_pResults == this) g_pResults = nullptr;
    // The main window is enabled before this one hides, so that it can take the activation back.
    // With no other top window, GetTopWindow may return this dialog itself.
    if (wxWindow* pMain = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
        if (pMain != this) pMain->Enable(true);
    Hide();
    Destroy();
}

namespace
{
wxWindow* MainWindow()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// On any answer but OK the arguments and the colour stay as they were. The colour depth passes
// through unchanged, as the dialog has no control for it.
int AskSaveHtml(CSaveHtmlArgs& args, COLORREF& crBackground)
{
    CSaveHtmlDlg dlg(MainWindow());
    dlg.m_strFolder = args.strFolder;
    dlg.m_strExtension = args.strExtension;
    dlg.m_bInclDiagrams = args.bInclDiagrams;
    dlg.m_bInclDocs = args.bInclDocs;
    dlg.m_bInclUrls = args.bInclUrls;
    dlg.m_nScale = args.nScale;
    dlg.m_nQuality = args.nQuality;
    dlg.m_nType = args.nType;
    dlg.m_nColorBits = args.nColorBits;
    dlg.m_bAntialias = args.bAntialias;
    dlg.m_crBackground = crBackground;
    const int nResult = dlg.DoModal();
    if (nResult != IDOK) return nResult;
    args.strFolder = dlg.m_strFolder;
    args.strExtension = dlg.m_strExtension;
    args.bInclDiagrams = dlg.m_bInclDiagrams;
    args.bInclDocs = dlg.m_bInclDocs;
    args.bInclUrls = dlg.m_bInclUrls;
    args.nScale = dlg.m_nScale;
    args.nQuality = dlg.m_nQuality;
    args.nType = dlg.m_nType;
    args.nColorBits = dlg.m_nColorBits;
    args.bAntialias = dlg.m_bAntialias;
    crBackground = dlg.m_crBackground;
    return IDOK;
}

ISaveHtmlResults* CreateSaveHtmlResults()
{
    // One list at a time: a new save replaces the one still shown.
    if (CSaveHtmlResultsDlg* pOld = CSaveHtmlResultsDlg::Current()) pOld->CloseResults();
    // The caller gets the window but does not delete it: CloseResults is how it ends.
    auto* pResults = new CSaveHtmlResultsDlg(MainWindow());
    pResults->Show();
    return pResults;
}
} // namespace

// Has to run before the first HTML save that is to use these windows.
void InstallSaveHtmlDialogs()
{
    SaveHtmlDialogs().ask = AskSaveHtml;
    SaveHtmlDialogs().createResults = CreateSaveHtmlResults;
}
