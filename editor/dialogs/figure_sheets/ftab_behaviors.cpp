/*
 * Edits the behaviour bits of the sheet's record through four radio groups and a check list, both
 * driven by tables. Saving writes the controls into the two flag words; a handler then marks the
 * touched bits in the mask, adjusts bits or text that depend on them, and reloads the page through
 * Changed. The mask also decides whether a group shows blank when the sheet stands for several
 * records.
 */
#include "editor/dialogs/figure_sheets/ftab_behaviors.h"

#include "editor/dialogs/controls/check_list_ctrl.h"
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/figure_sheets/fig_page_helpers.h"
#include "editor/dialogs/figure_sheets/fig_sheet.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/common/string_helpers.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace
{
// One radio group: its buttons and the W1 bit of each, first the default.
struct RadioGroup
{
    int nBox;
    const char* pszCaption;
    int ids[3];
    const char* labels[3];
    DWORD bits[3];
    // The number of slots in use. A group with two buttons leaves id 0 in the third, so loops must
    // stop here.
    int nCount;
    // Covers the bits of the whole group, for clearing it and for marking it as edited.
    DWORD dwAll;
};

const RadioGroup kGroups[] = {
    {IDC_LONG_GROUP,
     "Line too long",
     {IDC_LONG_PREVENT, IDC_LONG_EXPAND, IDC_LONG_WRAP},
     {"&Prevent", "E&xpand horizontally", "&Wrap"},
     {BF1_LONG_PREVENT, BF1_LONG_EXPAND, BF1_LONG_WRAP},
     3,
     BF1_LONG_GROUP},
    {IDC_LINES_GROUP,
     "Too many lines",
     {IDC_LINES_PREVENT, IDC_LINES_EXPAND, 0},
     {"Pre&vent", "Expa&nd vertically", nullptr},
     {BF1_LINES_PREVENT, BF1_LINES_EXPAND, 0},
     2,
     BF1_LINES_GROUP},
    {IDC_HGROW_GROUP,
     "Horizontal expansion",
     {IDC_GROW_RIGHT, IDC_GROW_HCENTER, IDC_GROW_LEFT},
     {"Expand to the &right", "K&eep centered", "Expand to the &left"},
     {BF1_GROW_RIGHT, BF1_GROW_HCENTER, BF1_GROW_LEFT},
     3,
     BF1_GROW_H_GROUP},
    {IDC_VGROW_GROUP,
     "Vertical expansion",
     {IDC_GROW_UP, IDC_GROW_VCENTER, IDC_GROW_DOWN},
     {"Expand &up", "Keep centered", "Expand &down"},
     {BF1_GROW_UP, BF1_GROW_VCENTER, BF1_GROW_DOWN},
     3,
     BF1_GROW_V_GROUP},
};

// The check list's items: text, W1 bits, W2 bits.
struct ListItem
{
    UINT nText;
    DWORD w1;
    DWORD w2;
};
// The order matters: DoDataExchange and OnListToggled refer to items by number, such as 2 to 5 for
// the size and edge snaps and 8 for sizing to text. Inserting an item means changing those
// numbers.
const ListItem kListItems[CFTabBehaviors::kItems] = {
    {IDS_HCENTER_SNAPS, 0, BF2_SNAP_HCENTER},
    {IDS_VCENTER_SNAPS, 0, BF2_SNAP_VCENTER},
    {IDS_WIDTH_SNAPS, 0, BF2_SNAP_WIDTH},
    {IDS_HEIGHT_SNAPS, 0, BF2_SNAP_HEIGHT},
    {IDS_LR_EDGES_SNAP, 0, BF2_SNAP_LR_EDGES},
    {IDS_TB_EDGES_SNAP, 0, BF2_SNAP_TB_EDGES},
    {IDS_HCENTER_STATIONARY, 0, BF2_HCENTER_STATIONARY},
    {IDS_VCENTER_STATIONARY, 0, BF2_VCENTER_STATIONARY},
    {IDS_KEEP_SIZED_TO_TEXT, BF1_SIZE_TO_TEXT, 0},
    {IDS_PRESERVE_ASPECT, BF1_KEEP_ASPECT, 0},
    {IDS_AUTO_TEXT_SCALING, BF1_AUTO_TEXT_SCALE, 0},
    {IDS_NO_PRINT_EXPORT, BF1_NO_PRINT, 0},
    {IDS_ACTIVE_CONTAINER, BF1_ACTIVE_CONTAINER, 0},
};

const RadioGroup* GroupOf(int nId)
{
    for (const RadioGroup& g : kGroups)
        for (int i = 0; i < g.nCount; ++i)
            if (g.ids[i] == nId) return &g;
    return nullptr;
}

// Gives the position of the checked button, or -1 for a blank group, which saving treats
// differently from the default.
int GroupChoice(wxWindow* pPage, const RadioGroup& g)
{
    for (int i = 0; i < g.nCount; ++i)
        if (IsItemChecked(pPage, g.ids[i])) return i;
    return -1;
}

void ShowGroupChoice(wxWindow* pPage, const RadioGroup& g, int nChoice)
{
    if (g.nCount == 2)
        SetRadioChoice(pPage, {g.ids[0], g.ids[1]}, nChoice);
    else
        SetRadioChoice(pPage, {g.ids[0], g.ids[1], g.ids[2]}, nChoice);
}
} // namespace

CFTabBehaviors::CFTabBehaviors(CFTabSheet* pSheet) : CSheetPage("Behaviors"), m_pData(pSheet) {}

void CFTabBehaviors::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    auto* pGrid = new wxFlexGridSizer(2, 2, 4, 8);
    for (const RadioGroup& g : kGroups)
    {
        auto* pBox = new wxStaticBoxSizer(
            new wxStaticBox(this, g.nBox, wxString::FromUTF8(g.pszCaption)), wxVERTICAL);
        for (int i = 0; i < g.nCount; ++i)
        {
            wxRadioButton* pRadio =
                MakePageRadio(pBox->GetStaticBox(), g.ids[i], g.labels[i], i == 0);
            // The id is copied into the handler, as g and i do not outlive the loops.
            pRadio->Bind(wxEVT_RADIOBUTTON,
                         [this, nId = g.ids[i]](wxCommandEvent&) { OnRadio(nId); });
            pBox->Add(pRadio, 0, wxALL, 2);
        }
        EndRadioGroup(pBox->GetStaticBox(), g.ids[0]);
        pGrid->Add(pBox, 1, wxEXPAND);
    }
    pTop->Add(pGrid, 0, wxEXPAND | wxALL, 6);
    // The place of the check list, made when the page is first shown.
    auto* pPlace = new wxWindow(this, IDC_BEHAVIOR_LIST, wxDefaultPosition, wxSize(340, 150));
    pTop->Add(pPlace, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(pTop);

    Bind(EVT_CONTROL_NOTIFY,
         [this](wxCommandEvent& e)
         {
             if (e.GetId() == IDC_BEHAVIOR_LIST && e.GetInt() == CLN_TOGGLED && m_pList)
                 OnListToggled(m_pList->m_nLastToggled);
             else
                 e.Skip();
         });
}

BOOL CFTabBehaviors::OnInitDialog()
{
    // The list replaces the placeholder window of the same id. If that fails the pointer is null
    // again, and the page goes on with its radio groups alone.
    m_pList = new CCheckListCtrl;
    if (!m_pList->Init(IDC_BEHAVIOR_LIST, this))
    {
        m_pList->Destroy();
        m_pList = nullptr;
    }
    else
        for (int i = 0; i < kItems; ++i)
            m_pList->InsertCheckItem(i, FigPageString(kListItems[i].nText), FALSE, TRUE);
    Layout();
    return CSheetPage::OnInitDialog();
}

// Loading shows the flags, greys what does not apply and then refreshes the sheet. Saving reads
// both sets of controls back into the same two words.
void CFTabBehaviors::DoDataExchange(CDataExchange* pDX)
{
    CFTabSheet& d = *m_pData;
    const bool bAll = IsAllStyles(d);
    const bool bBlank = bAll || IsSeveral(d);
    const bool bNoPicture = bAll || !d.m_attr.HasPicture();
    const bool bConLabel = !bAll && d.m_bConLabel;
    const bool bLabel = d.m_bLabel != 0;
    DWORD* pFlags = d.m_attr.m_dwBehavior;

    if (!pDX->m_bSaveAndValidate)
    {
        for (const RadioGroup& g : kGroups)
        {
            // With no bit of the group set, the first button is shown as the default; with several
            // set, the first in table order wins.
            int nChoice = 0;
            for (int i = 0; i < g.nCount; ++i)
                if (pFlags[0] & g.bits[i])
                {
                    nChoice = i;
                    break;
                }
            // For "<All>" or several figures a group stays blank until the user has edited it, so
            // that a default is not mistaken for a common value.
            if (bBlank && !(d.m_mask.m_dwBehaviorMask[0] & g.dwAll)) nChoice = -1;
            ShowGroupChoice(this, g, nChoice);
        }
        if (m_pList)
            for (int i = 0; i < kItems; ++i)
            {
                const ListItem& it = kListItems[i];
                // Item 8 is judged by the single bit BF1_SIZE_TO_TEXT_A, although saving hands
                // over the wider BF1_SIZE_TO_TEXT.
                const BOOL bOn = i == 8 ? (pFlags[0] & BF1_SIZE_TO_TEXT_A) != 0
                                        : TestStyleFlagBits(pFlags[0], pFlags[1], it.w1, it.w2);
                m_pList->SetCheck(i, bOn);
            }

        // A picture or m_bConLabel disables the text overflow groups. The two expansion groups are
        // disabled for labels as well.
        const BOOL bText = bNoPicture && !bConLabel;
        const BOOL bGrow = bText && !bLabel;
        for (const RadioGroup& g : kGroups)
        {
            const BOOL bOn = g.nBox == IDC_LONG_GROUP || g.nBox == IDC_LINES_GROUP ? bText : bGrow;
            EnablePageItem(this, g.nBox, bOn);
            for (int i = 0; i < g.nCount; ++i)
                EnablePageItem(this, g.ids[i], bOn);
        }
        if (m_pList)
            for (int i = 0; i < kItems; ++i)
            {
                BOOL bOn = TRUE;
                // Items 8 and 10 concern text and are disabled for a record with a picture; items
                // 9 and 12 are disabled for labels.
                if (i == 8 || i == 10) bOn = bNoPicture;
                if (i == 9 || i == 12) bOn = !bLabel && !bConLabel;
                m_pList->EnableCheck(i, bOn);
            }
        // The sheet's own exchange redraws the sample with the changed flags.
        d.UpdateData(FALSE);
        return;
    }

    if (m_pList)
        for (int i = 0; i < kItems; ++i)
            SetStyleFlagBits(pFlags, kListItems[i].w1, kListItems[i].w2, m_pList->GetCheck(i));
    for (const RadioGroup& g : kGroups)
    {
        const int nChoice = GroupChoice(this, g);
        // A blank group stores no bit at all, so it is not turned into the default by saving.
        if (nChoice < 0)
            SetStyleFlagBits(pFlags, g.dwAll, 0, 0);
        else
            SetStyleFlag(pFlags, g.bits[nChoice], 0, 1);
    }
}

// Marks add up until the sheet resets its changes, so earlier edits stay marked when another
// control is used.
void CFTabBehaviors::FlagW1(DWORD dwBits)
{
    m_pData->m_mask.m_dwBehaviorMask[0] |= dwBits;
}

void CFTabBehaviors::FlagW2(DWORD dwBits)
{
    m_pData->m_mask.m_dwBehaviorMask[1] |= dwBits;
}

// The reload shows bits that a handler changed itself, such as a snap cleared by its opposite.
void CFTabBehaviors::Changed()
{
    m_pData->UpdateApplyButton();
    UpdateData(FALSE);
}

void CFTabBehaviors::OnRadio(int nId)
{
    const RadioGroup* pGroup = GroupOf(nId);
    if (!pGroup) return;
    // The buttons are set first, because UpdateData reads the choice back from them.
    for (int i = 0; i < pGroup->nCount; ++i)
        if (pGroup->ids[i] == nId) ShowGroupChoice(this, *pGroup, i);

    CFTabSheet& d = *m_pData;
    // Read before UpdateData overwrites the flags; the comparison below needs the old wrapping
    // state.
    const BOOL bWrapBefore = (d.m_attr.m_dwBehavior[0] & BF1_LONG_WRAP) != 0;
    if (!UpdateData(TRUE)) return;
    // The whole group is marked, not just the new bit: moving from Prevent to Wrap changes both
    // bits.
    FlagW1(pGroup->dwAll);
    if (pGroup->nBox == IDC_LONG_GROUP)
    {
        // Wrapping off makes the soft line breaks hard, on the reverse.
        const BOOL bWrap = (d.m_attr.m_dwBehavior[0] & BF1_LONG_WRAP) != 0;
        if (bWrap != bWrapBefore)
        {
            if (bWrap)
                HardToSoftLineBreaks(d.m_strText);
            else
                SoftToHardLineBreaks(d.m_strText);
        }
    }
    Changed();
}

void CFTabBehaviors::OnListToggled(int nItem)
{
    if (nItem < 0 || nItem >= kItems) return;
    if (!UpdateData(TRUE)) return;
    DWORD* pFlags = m_pData->m_attr.m_dwBehavior;
    // Snapping the size and snapping the matching edges exclude each other.
    switch (nItem)
    {
    // Toggling item 2, the width snap, marks both bits and clears the edge snap, so the reload
    // shows item 4 unchecked. Both must be marked, or "<All>" would pass on one half of the
    // change.
    case 2:
        FlagW2(BF2_SNAP_WIDTH | BF2_SNAP_LR_EDGES);
        pFlags[1] &= ~BF2_SNAP_LR_EDGES;
        break;
    case 3:
        FlagW2(BF2_SNAP_HEIGHT | BF2_SNAP_TB_EDGES);
        pFlags[1] &= ~BF2_SNAP_TB_EDGES;
        break;
    case 4:
        FlagW2(BF2_SNAP_LR_EDGES | BF2_SNAP_WIDTH);
        pFlags[1] &= ~BF2_SNAP_WIDTH;
        break;
    case 5:
        FlagW2(BF2_SNAP_TB_EDGES | BF2_SNAP_HEIGHT);
        pFlags[1] &= ~BF2_SNAP_HEIGHT;
        break;
    default:
        // A table item has bits in just one of the two words; the other call adds 0 and marks
        // nothing.
        FlagW1(kListItems[nItem].w1);
        FlagW2(kListItems[nItem].w2);
        break;
    }
    Changed();
}
