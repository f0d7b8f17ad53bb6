// CDlgFilter, the "News Watch Editor": the list of watch rules with a form
// to edit one (name, pattern, field, match options, kind of expression,
// action and target folder, the channels it applies to). Apply stores the
// rule, New empties the form, Delete and Enable/Disable act on the selected
// rule at once. The caller reads m_bChanged afterwards and makes the filter
// manager load the rules again when it is set.
#pragma once

#include "feedreader/plugin/srml_dialog.h"
#include "feedreader/store/filter_rule.h"
#include "platform/base/cstring.h"

#include <functional>
#include <vector>
#include <wx/dialog.h>

class wxListBox;
class wxChoice;

// Control ids of the template.
enum : int
{
    IDC_FILTER_LIST = 524,
    IDC_FILTER_FIELD = 187,
    IDC_FILTER_NAME = 531,
    IDC_FILTER_PATTERN = 413,
    IDC_FILTER_NATURAL = 521,
    IDC_FILTER_REGULAR = 430,
    IDC_FILTER_ALERT = 516,
    IDC_FILTER_DELETE_ITEM = 517,
    IDC_FILTER_MOVE = 518,
    IDC_FILTER_EXACT = 543,
    IDC_FILTER_WHOLE_WORD = 542,
    IDC_FILTER_CASE = 539,
    IDC_FILTER_APPLY = 426,
    IDC_FILTER_NEW = 525,
    IDC_FILTER_DELETE = 511,
    IDC_FILTER_ENABLE = 432,
    IDC_FILTER_FOLDER = 527,
    IDC_FILTER_BROWSE_FOLDER = 528,
    IDC_FILTER_APPLY_TO = 530,
    IDC_FILTER_BROWSE_APPLY_TO = 533
};

class CDlgFilter : public CSRMLDialog<CDlgFilter>
{
public:
    enum
    {
        IDD = 305
    };
    explicit CDlgFilter(wxWindow* pParent);

    std::vector<CFilterRule> m_rules;
    int m_nCurrent = -1;
    long m_nFilterID = 0;
    long m_nApplyTo = 0;
    CString m_strName;
    CString m_strPattern;
    int m_nField = 0;
    int m_nExact = 0;
    int m_nWholeWord = 0;
    int m_nCase = 0;
    int m_nExpression = 0;
    int m_nAction = 0;
    long m_nFolder = 0;
    bool m_bModified = false;
    bool m_bExchanging = false;
    bool m_bValid = false;
    bool m_bChanged = false;
    bool m_bEnableMode = true;

    // The folder picker of the two Browse buttons (folder only for the
    // target, groups allowed for the scope); tests replace it. False when
    // cancelled.
    std::function<bool(bool bFolderOnly, long& nChosen, CString& strPath)> m_pickFolder;

    // Moves the values between the members and the controls.
    void Exchange(bool bToControls);
    void FillList();
    void SelectRule();
    void OnFieldChange();
    void ApplyRule();
    void NewRule();
    void DeleteRule();
    void ToggleRule();
    void BrowseFolder(bool bTarget);

private:
    void OnInit(wxInitDialogEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnChange(wxCommandEvent& event);
    void UpdateButtons();
    void ShowPath(int id, long nChannelId, bool bAllWhenNone);

    wxListBox* m_pList = nullptr;
    wxChoice* m_pField = nullptr;
};
