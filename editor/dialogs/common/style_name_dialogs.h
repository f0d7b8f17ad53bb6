// The dialogs that ask for the name of a new connector, figure or label
// style, of a copy of one, or a new name for one. The caption follows the
// flags (rename over copy over new); the name is at most 30 characters, and
// OK refuses a name that is empty, only blanks and tabs, or holds a double
// quote, with a warning, keeping the dialog open with the name as typed.
#pragma once

#include "editor/dialogs/common/message_dialogs.h"

enum : int
{
    IDC_STYLE_NAME = 1050,
    IDC_STYLE_REMINDER = 1286,
};

// The longest style name.
constexpr int kMaxStyleName = 30;

// What both style-name dialogs share.
class CStyleNameDlg : public CSmallDialog
{
public:
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strName;
    BOOL m_bRename = FALSE;
    BOOL m_bCopy = FALSE;

protected:
    CStyleNameDlg(wxWindow* pParent, const char* pszReminder);
    void OnInitDialog() override;
    // The caption's string id for the flags.
    virtual UINT CaptionId() const = 0;

private:
    void OnOK(wxCommandEvent& event);
};

class CNewConStyleDlg : public CStyleNameDlg
{
public:
    explicit CNewConStyleDlg(wxWindow* pParent = nullptr);

protected:
    UINT CaptionId() const override;
};

class CNewFigStyleDlg : public CStyleNameDlg
{
public:
    explicit CNewFigStyleDlg(BOOL bCopy, wxWindow* pParent = nullptr);

    BOOL m_bLabel = FALSE;
    BOOL m_bShowReminder = TRUE;

protected:
    void OnInitDialog() override;
    UINT CaptionId() const override;
};

// Whether a style name passes the dialogs' check.
bool IsValidStyleName(const CString& name);
