// The small modal dialogs other commands raise: "Update?" before a style
// read from a file replaces one of the same name, and the "Hint",
// "Question" and "Warning" boxes whose check box lets the user turn them
// off (the caller keeps that answer in a setting of its own). Escape or the
// close box ends each with IDCANCEL.
#pragma once

#include "editor/dialogs/common/data_exchange.h"

// Control ids of the dialogs.
enum : int
{
    IDC_OVERWRITE_LINE1 = 3045,
    IDC_OVERWRITE_LINE2 = 3046,
    ID_OVERWRITE_ALL = 8,
    ID_OVERWRITE_NONE = 2118,
    IDC_HINT_TEXT = 2553,
    IDC_DONT_SHOW_AGAIN = 2554,
    IDC_QUESTION_TEXT = 2705,
    IDC_WARNING_TEXT = 1349,
};

// The base of the small dialogs: Escape and the close box give IDCANCEL,
// and DoModal answers with the system's button numbers (IDOK, IDCANCEL, or
// the id of the button that ended the dialog).
class CSmallDialog : public CExchangeDialog
{
public:
    CSmallDialog(wxWindow* pParent, const char* pszCaption);
    int DoModal();

protected:
    // Shows the members and sizes the dialog to its contents.
    virtual void OnInitDialog();
    // Adds a push button with the id to the row; the first default one is
    // the dialog's default.
    wxButton* AddButton(wxSizer* pRow, int nId, const char* pszLabel, bool bDefault = false);
    // Ends the dialog with a button's id after storing the controls.
    void EndWithSave(int nId);
    // The text and check box rows of the three message boxes.
    void BuildMessage(int nTextId, const char* pszCheck, wxSizer* pButtons);

    bool m_bCentre = false;
};

// "Update?": the caller sets the two lines. DoModal answers IDYES (6),
// IDNO (7), ID_OVERWRITE_ALL (8), ID_OVERWRITE_NONE (2118) or IDCANCEL (2).
class COverwriteDlg : public CSmallDialog
{
public:
    explicit COverwriteDlg(wxWindow* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strLine1;
    CString m_strLine2;
};

// "Hint" with OK; the check box "Don't show this hint again".
class CHintDlg : public CSmallDialog
{
public:
    explicit CHintDlg(wxWindow* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strText;
    BOOL m_bDontShowAgain = FALSE;
};

// "Question" with Yes and No (the default); both store the check box
// "Don't ask again" before the dialog ends.
class CQuestionDlg : public CSmallDialog
{
public:
    explicit CQuestionDlg(wxWindow* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strText;
    BOOL m_bDontAskAgain = FALSE;
};

// "Warning" with OK, which stores the check box "Don't show this warning
// again", and Cancel, which does not.
class CWarningDlg : public CSmallDialog
{
public:
    explicit CWarningDlg(wxWindow* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strText;
    BOOL m_bDontShowAgain = FALSE;
};

// Exchanges a text into a static control (both ways only show it).
void DDX_StaticText(CDataExchange* pDX, int nId, const CString& text);
// Exchanges a check box with a flag.
void DDX_Check(CDataExchange* pDX, int nId, BOOL& value);
