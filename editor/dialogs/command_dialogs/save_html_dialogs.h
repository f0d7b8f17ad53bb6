// "Save HTML": the dialog that asks where and how a diagram is published
// as a web page (the folder, the pages' extension, which links become
// areas, the picture's scale, format, quality, background and smoothing),
// and the window that lists the files the save writes while it runs and
// then opens the finished page on request. The folder is checked on OK: a
// missing one may be created, and the extension must be a plain word.
#pragma once

#include "editor/dialogs/command_dialogs/export_options_dialog.h"
#include "editor/dialogs/common/message_dialogs.h"
#include "editor/files/documents/save_html.h"

#include <wx/dialog.h>

class CQualityPicker;
class wxSpinButton;

enum : int
{
    IDC_HTML_FOLDER = 2691,
    IDC_HTML_BROWSE = 2688,
    IDC_HTML_SCALE = 2697,
    IDC_HTML_SCALE_SPIN = 1217,
    IDC_HTML_FORMAT = 2684,
    IDC_HTML_QUALITY_PICKER = 2701,
    IDC_HTML_QUALITY = 2692,
    IDC_HTML_QUALITY_SPIN = 1336,
    IDC_HTML_BACKGROUND = 2703,
    IDC_HTML_DIAGRAMS = 2690,
    IDC_HTML_URLS = 2693,
    IDC_HTML_DOCUMENTS = 2694,
    IDC_HTML_EXTENSION = 2687,
    IDC_HTML_ANTIALIAS = 2603,
    IDC_HTML_FILES = 2698,
    IDC_HTML_VIEW_PAGE = 2699,
};

// Messages of the Save HTML dialogs and command.
enum : UINT
{
    IDS_ENTER_SCALE = 812,
    IDS_HTML_BAD_EXTENSION = 814,
    IDS_HTML_SELECT_FOLDER = 815,
    IDS_HTML_CREATE_FOLDER = 818,
    IDS_HTML_FOLDER_NOT_CREATED = 819,
};
void RegisterSaveHtmlStrings();

// Has File > Save HTML ask through the dialogs below.
void InstallSaveHtmlDialogs();

class CSaveHtmlDlg : public CSmallDialog
{
public:
    explicit CSaveHtmlDlg(wxWindow* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    // The quality preset list's choice and the folder chooser's.
    void PickQuality(int nQuality);
    // The quality presets' picker (after the dialog's initialisation).
    CQualityPicker* GetQualityPicker() const { return m_pQualityPicker; }
    void PickFolder(const char* pszFolder);
    // What OK does: the folder is checked (and made when the user agrees)
    // and the extension; true when the dialog ended.
    bool TryOK();

    CString m_strFolder;
    CString m_strExtension;
    BOOL m_bInclDiagrams = TRUE;
    BOOL m_bInclDocs = FALSE;
    BOOL m_bInclUrls = TRUE;
    int m_nScale = 100;
    int m_nQuality = 85;
    int m_nType = 4;
    int m_nColorBits = 24;
    BOOL m_bAntialias = TRUE;
    COLORREF m_crBackground = RGB(255, 255, 255);

protected:
    void OnInitDialog() override;
    void OnEnterKey(int nId) override;

private:
    void OnBrowse();
    // The quality picker's drop-down and choice.
    void OnQualityNotify(wxCommandEvent& event);

    wxSpinButton* m_pScaleSpin = nullptr;
    wxSpinButton* m_pQualitySpin = nullptr;
    CQualityPicker* m_pQualityPicker = nullptr;
    CColorSwatchButton* m_pBackground = nullptr;
};

// The modeless list of the files written. While it is open the main window
// is kept disabled; closing it (OK, "View Web Page" or the close box)
// enables the main window again and destroys the window.
class CSaveHtmlResultsDlg : public wxDialog, public ISaveHtmlResults
{
public:
    explicit CSaveHtmlResultsDlg(wxWindow* pParent);
    ~CSaveHtmlResultsDlg() override;

    void AddFile(const char* pszPath) override;
    BOOL IsListed(const char* pszPath) override;
    void SetPagePath(const char* pszPath) override;
    void CloseResults() override;

    const CString& GetList() const { return m_strList; }
    const CString& GetPagePath() const { return m_strPagePath; }
    // "View Web Page": the page opens in the web browser, the window closes.
    void OnViewPage();
    // The one results window while it exists; NULL otherwise.
    static CSaveHtmlResultsDlg* Current();

private:
    void ShowList();

    CString m_strList;
    CString m_strPagePath;
    bool m_bClosing = false;
};
