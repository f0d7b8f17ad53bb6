// The Behaviors page of the figure and label sheets: what happens when a
// line of text is too long or there are too many lines, in which direction
// the figure grows, and thirteen further switches in a check list. It edits
// the two Behavior words of the sheet's record and flags every bit it
// touches in the change mask.
#pragma once

#include "editor/dialogs/common/sheet_frame.h"

class CCheckListCtrl;
class CFTabSheet;

// The controls of the page.
enum : int
{
    IDC_LONG_PREVENT = 2276,
    IDC_LONG_WRAP = 2277,
    IDC_LONG_EXPAND = 2278,
    IDC_LINES_PREVENT = 2279,
    IDC_LINES_EXPAND = 2281,
    IDC_GROW_LEFT = 3030,
    IDC_GROW_RIGHT = 3031,
    IDC_GROW_HCENTER = 3035,
    IDC_GROW_UP = 3036,
    IDC_GROW_DOWN = 3037,
    IDC_GROW_VCENTER = 3029,
    IDC_LONG_GROUP = 1300,
    IDC_LINES_GROUP = 1301,
    IDC_HGROW_GROUP = 1302,
    IDC_VGROW_GROUP = 1303,
    IDC_BEHAVIOR_LIST = 2619,
};

class CFTabBehaviors : public CSheetPage
{
public:
    static constexpr int kItems = 13;

    explicit CFTabBehaviors(CFTabSheet* pSheet);

    void DoDataExchange(CDataExchange* pDX) override;

    // A toggle of list item nItem by the user (the list's notification).
    void OnListToggled(int nItem);
    // A click on one of the radio buttons, by id.
    void OnRadio(int nId);

    CCheckListCtrl* GetList() const { return m_pList; }

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    void FlagW1(DWORD dwBits);
    void FlagW2(DWORD dwBits);
    void Changed();

    CFTabSheet* m_pData;
    CCheckListCtrl* m_pList = nullptr;
};
