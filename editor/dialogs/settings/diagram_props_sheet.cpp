/*
 * Runs the diagram properties sheet: the document's settings are copied into the members of six
 * pages, edited there, and written back only when the sheet ends with OK. RunDiagramProperties
 * keeps the order: CopyIn fills the pages before DoModal shows them, and ApplyChanges then
 * compares them with the document to decide what to redraw, reformat or ask about. In between,
 * each page's DoDataExchange moves its members to and from the controls, and controls that affect
 * others commit or reload the page. The last page shown is kept in a static for the next run.
 */
#include "editor/dialogs/settings/diagram_props_sheet.h"
#include "editor/dialogs/settings/line_spacing_exchange.h"

#include "editor/dialogs/controls/check_list_ctrl.h"
#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/common/ddx_format.h"
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/pickers/picker_button.h"
#include "editor/dialogs/settings/settings_pages.h"
#include "editor/dialogs/settings/settings_strings.h"
#include "editor/dialogs/controls/style_preview_wnd.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/layout/doc_line_spacing.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/app/settings_sheets.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/app/splash_wnd.h"
#include "editor/shell/common/units.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace settings_pages;

namespace
{

// Page sizes are written in dialog units, so the layout follows the font of the window passed in.
// Where only a width matters, the height is 0 and x is used.
wxSize DU(wxWindow* p, int cx, int cy)
{
    return p->ConvertDialogToPixels(wxSize(cx, cy));
}

// Reserves the sizer slot and the id for a custom control that is created later in OnInitDialog.
// The minimum size keeps the slot open while it is empty.
wxWindow* MakePlaceholder(wxWindow* pParent, int nId, wxSize size)
{
    auto* p = new wxWindow(pParent, nId, wxDefaultPosition, size);
    p->SetMinSize(size);
    return p;
}

// Ids of the Labels page's position texts in list order.
const UINT kPositionTexts[12] = {761, 762, 763, 764, 765, 766, 769, 768, 767, 772, 771, 770};
} // namespace

// The index is the mode number itself: CDPropFormat fills its list in this order and stores the
// selection as the mode, and the SPACING_ constants are compared with it. Moving an entry would
// change the meaning of modes already held by documents.
const char* const kSpacingModes[8] = {"Single Spaced", "1.5 Lines",       "Double Spaced",
                                      "Condensed",     "Ultra Condensed", "% of Line",
                                      "Fixed Spacing", "Fixed Separation"};

// Signed points and line-width codes: a negative separation keeps its sign
// (the plain conversion takes everything at or below 0 to 0).
int SignedPointsToCode(float pt)
{
    // The converter sees only the magnitude: -3 points is converted as 3 and the code is negated
    // afterwards.
    return pt < 0 ? -LineWidthPointsToUnits(-pt) : LineWidthPointsToUnits(pt);
}
float SignedCodeToPoints(int nCode)
{
    // The inverse of SignedPointsToCode, with the sign again set aside during the conversion.
    return nCode < 0 ? -LineWidthUnitsToPoints(-nCode) : LineWidthUnitsToPoints(nCode);
}
CString FormatSignedLineWidth(int nCode)
{
    CString text;
    // The magnitude is formatted and the minus put in front afterwards, so a negative code reads
    // like its positive twin with a sign, and 0 has none.
    FormatLineWidth(std::abs(nCode), 2, TRUE, TRUE, text);
    if (nCode < 0) text = "-" + text;
    return text;
}

// The separation edit: points from fMin to fMax, a signed width code. As
// with the other edits, Enter in a changed edit stores it, tells the page
// (code 200) and keeps the sheet open.
void ExchangeSeparation(CDataExchange* pDX, int nId, int& value, float fMin, float fMax,
                        UINT nMsgId, int* pModified)
{
    wxWindow* pCtrl = pDX->PrepareEditCtrl(nId);
    if (!pCtrl) return;
    // Without a flag the edit counts as changed, so each save reads it. With a flag that is 0 the
    // text is not parsed and the value stays exactly as it was, untouched by the rounding of its
    // own display.
    const int wasModified = pModified ? *pModified : 1;
    if (pDX->m_bSaveAndValidate && wasModified)
    {
        // A refused value keeps the edit marked, so the next save reads it.
        float pt = 0;
        if (!ReadFloatText(pDX->m_pDlgWnd, nId, pt, fMin, fMax, 2, nMsgId)) pDX->Fail();
        value = SignedPointsToCode(pt);
    }
    // Cleared only after the value was accepted, since a failed read leaves through Fail above.
    if (pModified) *pModified = 0;
    // After a save the text is written again from the stored code, so what the user typed takes
    // the standard form. An unchanged edit is left alone.
    if (!pDX->m_bSaveAndValidate || wasModified)
        SetCtrlText(pDX->m_pDlgWnd, nId, FormatSignedLineWidth(value));
    // Only a save of a changed, flagged edit with Enter held down goes on from here. The value is
    // already stored by then; Fail just makes this save count as failed, which keeps the sheet
    // open.
    if (!pDX->m_bSaveAndValidate || !pModified || !wasModified || !IsEnterDownIn(pCtrl)) return;
    PostControlNotify(pDX->m_pDlgWnd, nId, EN_ENTER_COMMIT, pCtrl);
    pDX->PrepareCtrl(nId);
    pDX->Fail();
}

namespace
{

// A choice's text: on load the first entry that begins with the text is
// selected, on save the selected entry's text is taken.
void ExchangeChoiceText(CDataExchange* pDX, int nId, CString& text)
{
    auto* pList = dynamic_cast<wxChoice*>(pDX->PrepareCtrl(nId));
    if (!pList) return;
    if (pDX->m_bSaveAndValidate)
    {
        const int n = pList->GetSelection();
        // With nothing selected the text becomes empty rather than keeping its former value.
        text = n == wxNOT_FOUND ? CString() : CString(pList->GetString(n).utf8_str());
        return;
    }
    const wxString prefix = wxString::FromUTF8(text.GetString());
    for (unsigned i = 0; i < pList->GetCount(); ++i)
        if (pList->GetString(i).StartsWith(prefix))
        {
            pList->SetSelection((int)i);
            return;
        }
}

// The view's document window as the sheet's parent.
wxWindow* ParentOf(CZarnView& view)
{
    if (wxWindow* pFrame = GetMainFrame()) return pFrame;
    return view.GetFrame();
}

} // namespace

// ---- General ----

CDPropGeneral::CDPropGeneral() : CSheetPage("General") {}

// The list's slot takes all spare height and width, so the check list grows with the sheet.
void CDPropGeneral::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    pTop->Add(new wxStaticText(this, wxID_ANY, "O&ptions:"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    pTop->Add(MakePlaceholder(this, IDC_DP_CHECKLIST, DU(this, 240, 100)), 1, wxALL | wxEXPAND, 6);
    SetSizer(pTop);
}

BOOL CDPropGeneral::OnInitDialog()
{
    m_pList = new CCheckListCtrl;
    m_pList->Init(IDC_DP_CHECKLIST, this);
    m_pList->InsertCheckItem(0, SheetString(IDS_OVERSIZE_TEXT_RECT), m_bOversizeTextRect, TRUE);
    // The second entry exists only while the program-wide setting is off. DoDataExchange tells its
    // presence from the item count, so the entry must stay the last one, at index 1.
    if (!ZarnSettings().FullColorIcons)
        m_pList->InsertCheckItem(1, SheetString(IDS_FULL_COLOR_ICONS), m_bFullColorIcons, TRUE);
    Layout();
    return CSheetPage::OnInitDialog();
}

void CDPropGeneral::DoDataExchange(CDataExchange* pDX)
{
    // An exchange can do nothing until OnInitDialog has made the list; the members then keep what
    // CopyIn put in them.
    if (!m_pList || !m_pList->GetHandle()) return;
    if (pDX->m_bSaveAndValidate)
    {
        m_bOversizeTextRect = m_pList->GetCheck(0) ? 1 : 0;
        // Without the second entry the member is left alone, so the document's own value comes
        // back unchanged in ApplyChanges.
        if (m_pList->GetItemCount() > 1) m_bFullColorIcons = m_pList->GetCheck(1) ? 1 : 0;
    }
    else
    {
        m_pList->SetCheck(0, m_bOversizeTextRect);
        if (m_pList->GetItemCount() > 1) m_pList->SetCheck(1, m_bFullColorIcons);
    }
}

// ---- Grid and Snap ----

CDPropGrid::CDPropGrid() : CSheetPage("Grid and Snap") {}

void CDPropGrid::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    // Builds one group: a check box over a labelled spacing combo. The label has an id of its own
    // because DoDataExchange enables and disables it together with the combo. The controls are
    // children of the static box, as wxStaticBoxSizer recommends.
    auto addGroup = [&](const char* pszTitle, int nCheck, const char* pszCheck, int nLabel,
                        const char* pszLabel, int nCombo)
    {
        auto* pGroup = new wxStaticBoxSizer(wxVERTICAL, this, pszTitle);
        wxWindow* pBox = pGroup->GetStaticBox();
        pGroup->Add(new wxCheckBox(pBox, nCheck, pszCheck), 0, wxALL, 4);
        auto* pRow = new wxBoxSizer(wxHORIZONTAL);
        pRow->Add(MakeLabel(pBox, nLabel, pszLabel), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        pRow->Add(new wxComboBox(pBox, nCombo, wxEmptyString, wxDefaultPosition,
                                 wxSize(DU(this, 60, 0).x, -1), 0, nullptr, wxCB_DROPDOWN));
        pGroup->Add(pRow, 0, wxALL, 4);
        pTop->Add(pGroup, 0, wxALL | wxEXPAND, 4);
        // Toggling the box commits the page at once, so that its spacing controls can follow the
        // new state without waiting for OK.
        Bind(
            wxEVT_CHECKBOX, [this](wxCommandEvent&) { CommitPageData(); }, nCheck);
    };
    addGroup("Grid (visible)", IDC_DP_SHOW_GRID, "S&how grid *", IDC_DP_GRID_LABEL,
             "Sp&acing:", IDC_DP_GRID_SPACING);
    addGroup("Snap Grid (invisible)", IDC_DP_SNAP, "&Snap to grid", IDC_DP_SNAP_LABEL,
             "Spa&cing:", IDC_DP_SNAP_SPACING);
    pTop->Add(new wxStaticText(this, wxID_ANY,
                               "* The appearance of the grid can be set in Tools Options."),
              0, wxALL, 6);
    SetSizer(pTop);
}

void CDPropGrid::DoDataExchange(CDataExchange* pDX)
{
    // The check boxes go first: the enabling below uses their members, which on a save must
    // already hold the new state. Both spacings are exchanged even when their group is off, with
    // limits of 8 to 2560 in the document's units.
    ExchangeCheck(pDX, IDC_DP_SHOW_GRID, m_bShowGrid);
    ExchangeCheck(pDX, IDC_DP_SNAP, m_bSnap);
    DDXX_LengthCombo(pDX, IDC_DP_GRID_SPACING, m_nGridSpacing, 8, 2560, IDS_GRID_RANGE);
    DDXX_LengthCombo(pDX, IDC_DP_SNAP_SPACING, m_nSnapSpacing, 8, 2560, IDS_SNAP_RANGE);
    DDXX_EnableItem(pDX, IDC_DP_GRID_SPACING, m_bShowGrid);
    DDXX_EnableItem(pDX, IDC_DP_GRID_LABEL, m_bShowGrid);
    DDXX_EnableItem(pDX, IDC_DP_SNAP_SPACING, m_bSnap);
    DDXX_EnableItem(pDX, IDC_DP_SNAP_LABEL, m_bSnap);
}

// ---- Labels ----

CDPropLabels::CDPropLabels() : CSheetPage("Labels") {}

void CDPropLabels::CreateControls()
{
    auto* pGrid = new wxFlexGridSizer(3, 6, 8);
    // Adds one row of the three-column grid. A row without a picture passes 0 and gets an empty
    // cell, which keeps its label and list in the right columns.
    auto addRow = [&](int nPicture, UINT nBitmap, const char* pszLabel, int nId)
    {
        if (nPicture)
            pGrid->Add(new wxStaticBitmap(this, nPicture, LoadSysColorResourceBitmap(nBitmap)), 0,
                       wxALIGN_CENTER_VERTICAL);
        else
            pGrid->AddSpacer(0);
        pGrid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(pszLabel)), 0,
                   wxALIGN_CENTER_VERTICAL);
        auto* pList = new wxChoice(this, nId, wxDefaultPosition, wxSize(DU(this, 130, 0).x, -1));
        pGrid->Add(pList, 0, wxALIGN_CENTER_VERTICAL);
    };
    addRow(IDC_DP_CON_LABEL_PICTURE, IDB_CON_LABEL_KIND, SheetString(IDS_CON_LABEL_STYLE),
           IDC_DP_CON_LABEL_STYLE);
    addRow(IDC_DP_FLOW_LABEL_PICTURE, IDB_FLOW_LABEL_KIND,
           "&Flow label style:", IDC_DP_FLOW_LABEL_STYLE);
    addRow(IDC_DP_FIG_LABEL_PICTURE, IDB_FIG_LABEL_KIND, SheetString(IDS_FIG_LABEL_STYLE),
           IDC_DP_FIG_LABEL_STYLE);
    addRow(0, 0, "Prim&ary position:", IDC_DP_PRIMARY_POS);
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    pTop->Add(pGrid, 0, wxALL, 10);
    SetSizer(pTop);
}

BOOL CDPropLabels::OnInitDialog()
{
    CZarnDoc* pDoc = nullptr;
    if (auto* pSheet = dynamic_cast<CDPropSheet*>(GetSheet())) pDoc = pSheet->m_pDoc;
    const CFigStylesLibrary* pStyles = pDoc ? pDoc->GetFigStyles() : nullptr;
    const std::pair<int, CString*> lists[3] = {{IDC_DP_CON_LABEL_STYLE, &m_strConLabelStyle},
                                               {IDC_DP_FLOW_LABEL_STYLE, &m_strFlowLabelStyle},
                                               {IDC_DP_FIG_LABEL_STYLE, &m_strFigLabelStyle}};
    // The lists are filled before the base call at the end, whose first exchange selects entries
    // in them. Without a document or a style table each name falls back to the entry for no style,
    // which ApplyChanges later turns into an empty name again.
    for (const auto& [nId, pName] : lists)
    {
        auto* pList = dynamic_cast<wxChoice*>(FindWindow(nId));
        if (!pList) continue;
        FillLabelStyleList(pList);
        // A name the style table does not have selects the first entry.
        if (pName->IsEmpty() || !pStyles || pStyles->FindByName(*pName) < 0)
            *pName = SheetString(IDS_LABEL_STYLE_NONE);
    }
    if (auto* pList = dynamic_cast<wxChoice*>(FindWindow(IDC_DP_PRIMARY_POS)))
        FillPositionList(pList);
    // Positions count from 1 to 12; anything else becomes 8, which is the list entry at index 7.
    if (m_nPrimaryPos < 1 || m_nPrimaryPos > 12) m_nPrimaryPos = 8;
    return CSheetPage::OnInitDialog();
}

// Only styles marked as label styles are offered. Without a document the list holds just the entry
// for no style.
void CDPropLabels::FillLabelStyleList(wxChoice* pList)
{
    pList->Clear();
    std::vector<wxString> names;
    CZarnDoc* pDoc = nullptr;
    if (auto* pSheet = dynamic_cast<CDPropSheet*>(GetSheet())) pDoc = pSheet->m_pDoc;
    if (const CFigStylesLibrary* pStyles = pDoc ? pDoc->GetFigStyles() : nullptr)
        for (int i = 0; i < pStyles->GetCount(); ++i)
            if (const CFigStyle* pStyle = pStyles->GetFigStyle(i); pStyle && pStyle->m_bLabel)
                names.push_back(wxString::FromUTF8(pStyle->m_strName.GetString()));
    // Sorted, with the entry for no style ahead of every name.
    std::sort(names.begin(), names.end(),
              [](const wxString& a, const wxString& b) { return a.CmpNoCase(b) < 0; });
    pList->Append(wxString::FromUTF8(SheetString(IDS_LABEL_STYLE_NONE).GetString()));
    for (const wxString& name : names)
        pList->Append(name);
}

// The order of the table is the meaning of the stored number: entry 0 is position 1 and entry 11
// is position 12.
void CDPropLabels::FillPositionList(wxChoice* pList)
{
    pList->Clear();
    for (UINT nId : kPositionTexts)
        pList->Append(wxString::FromUTF8(SheetString(nId).GetString()));
}

void CDPropLabels::DoDataExchange(CDataExchange* pDX)
{
    if (auto* pList = dynamic_cast<wxChoice*>(FindWindow(IDC_DP_PRIMARY_POS)))
    {
        if (pDX->m_bSaveAndValidate)
            m_nPrimaryPos = pList->GetSelection() + 1;
        else
        {
            if (m_nPrimaryPos < 1 || m_nPrimaryPos > 12) m_nPrimaryPos = 8;
            pList->SetSelection(m_nPrimaryPos - 1);
        }
    }
    ExchangeChoiceText(pDX, IDC_DP_FIG_LABEL_STYLE, m_strFigLabelStyle);
    ExchangeChoiceText(pDX, IDC_DP_CON_LABEL_STYLE, m_strConLabelStyle);
    ExchangeChoiceText(pDX, IDC_DP_FLOW_LABEL_STYLE, m_strFlowLabelStyle);
}

// ---- Connectors ----

CDPropCon::CDPropCon() : CSheetPage(SheetString(IDS_DPROP_CONNECTORS)) {}

void CDPropCon::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    // Makes a row of picker, edit and spin for one radius. The three show the same member and are
    // kept in step by the page: the picker through its notification, the spin through StepRadius
    // and the edit through DoDataExchange.
    auto radiusRow = [&](const char* pszLabel, int nPicker, int nEdit, int nSpin)
    {
        auto* pRow = new wxBoxSizer(wxHORIZONTAL);
        // The picker shows the label on its face.
        wxWindow* pPlace = MakePlaceholder(this, nPicker, DU(this, 70, 13));
        pPlace->SetLabel(pszLabel);
        pRow->Add(pPlace, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        wxTextCtrl* pEdit = MakeExchangeEdit(this, nEdit);
        pEdit->SetMinSize(wxSize(DU(this, 40, 0).x, -1));
        pRow->Add(pEdit, 0, wxALIGN_CENTER_VERTICAL);
        pRow->Add(MakeStepperSpin(this, nSpin), 0, wxEXPAND);
        return pRow;
    };
    // Each group is its title, then its picture beside its controls.
    auto group = [&](const char* pszTitle, int nPicture, UINT nBitmap, wxSizer* pControls)
    {
        pTop->Add(new wxStaticText(this, wxID_ANY, pszTitle), 0, wxLEFT | wxTOP, 8);
        auto* pRow = new wxBoxSizer(wxHORIZONTAL);
        pRow->Add(new wxStaticBitmap(this, nPicture, LoadSysColorResourceBitmap(nBitmap)), 0,
                  wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
        pRow->Add(pControls, 1, wxALIGN_CENTER_VERTICAL);
        pTop->Add(pRow, 0, wxTOP | wxBOTTOM, 4);
    };
    auto* pRounded = new wxBoxSizer(wxVERTICAL);
    pRounded->Add(
        radiusRow("Corner radius:", IDC_DP_CORNER_PICKER, IDC_DP_CORNER_EDIT, IDC_DP_CORNER_SPIN),
        0, wxALL, 4);
    group("Rounded connectors", IDC_DP_ROUNDED_PICTURE, IDB_ROUNDED_CORNERS, pRounded);
    auto* pJogs = new wxBoxSizer(wxVERTICAL);
    pJogs->Add(new wxCheckBox(this, IDC_DP_JOGS, "&Enable"), 0, wxLEFT | wxTOP, 4);
    pJogs->Add(radiusRow("Loop radius:", IDC_DP_LOOP_PICKER, IDC_DP_LOOP_EDIT, IDC_DP_LOOP_SPIN), 0,
               wxALL, 4);
    group("Jogs", IDC_DP_JOGS_PICTURE, IDB_JOGS, pJogs);
    pTop->Add(new wxStaticText(this, wxID_ANY, "Connection dots"), 0, wxLEFT | wxTOP, 8);
    auto dotsRow = [&](int nPicture, UINT nBitmap, int nCheck, UINT nText)
    {
        auto* pRow = new wxBoxSizer(wxHORIZONTAL);
        pRow->Add(new wxStaticBitmap(this, nPicture, LoadSysColorResourceBitmap(nBitmap)), 0,
                  wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
        pRow->Add(new wxCheckBox(this, nCheck, wxString::FromUTF8(SheetString(nText).GetString())),
                  0, wxALIGN_CENTER_VERTICAL);
        pTop->Add(pRow, 0, wxTOP | wxBOTTOM, 4);
    };
    dotsRow(IDC_DP_JUNCTION_PICTURE, IDB_JUNCTION_DOTS, IDC_DP_JUNCTION_DOTS, IDS_JUNCTION_DOTS);
    dotsRow(IDC_DP_CONPT_PICTURE, IDB_CONPT_MARKS, IDC_DP_CONPT_MARKS, IDS_CONPT_MARKS);
    SetSizer(pTop);

    // A text event marks the edit as changed, and DoDataExchange passes that mark on to the edit's
    // exchange. The mark is kept per radius, so a change to one does not cause the other to be
    // read.
    for (int nEdit : {IDC_DP_CORNER_EDIT, IDC_DP_LOOP_EDIT})
    {
        wxWindow* pEdit = FindWindow(nEdit);
        pEdit->Bind(wxEVT_TEXT, [this, nEdit](wxCommandEvent&)
                    { (nEdit == IDC_DP_CORNER_EDIT ? m_bCornerEdited : m_bLoopEdited) = 1; });
        pEdit->Bind(wxEVT_KILL_FOCUS,
                    [this](wxFocusEvent& e)
                    {
                        e.Skip();
                        // The commit waits until the focus change is over, since it may rewrite
                        // controls or bring up a message. Skip lets the edit finish its own
                        // handling first.
                        CallAfter([this] { CommitPageData(); });
                    });
    }
    for (int nSpin : {IDC_DP_CORNER_SPIN, IDC_DP_LOOP_SPIN})
    {
        wxWindow* pSpin = FindWindow(nSpin);
        const bool bCorner = nSpin == IDC_DP_CORNER_SPIN;
        // The veto keeps the spin button at its position, so it serves purely as an up or down
        // signal and does not run into the end of its range. The value lives in the page, not in
        // the button.
        pSpin->Bind(wxEVT_SPIN_UP,
                    [this, bCorner](wxSpinEvent& e) { StepRadius(bCorner, true), e.Veto(); });
        pSpin->Bind(wxEVT_SPIN_DOWN,
                    [this, bCorner](wxSpinEvent& e) { StepRadius(bCorner, false), e.Veto(); });
    }
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { CommitPageData(); }, IDC_DP_JOGS);
    Bind(EVT_CONTROL_NOTIFY,
         [this](wxCommandEvent& e)
         {
             if (e.GetInt() != PKN_SELECT ||
                 (e.GetId() != IDC_DP_CORNER_PICKER && e.GetId() != IDC_DP_LOOP_PICKER))
                 return e.Skip();
             // The check boxes keep what the user set before the reload.
             RunDataExchange(this, TRUE,
                             [this](CDataExchange* pDX)
                             {
                                 ExchangeCheck(pDX, IDC_DP_CONPT_MARKS, m_bConPointMarks);
                                 ExchangeCheck(pDX, IDC_DP_JOGS, m_bJogs);
                             });
             if (e.GetId() == IDC_DP_CORNER_PICKER)
             {
                 m_nCornerRadius = m_cornerPicker.GetValue();
                 // The picked value supersedes any typed text, so the edit no longer counts as
                 // changed. The reload below then writes the new radius to the edit.
                 m_bCornerEdited = 0;
             }
             else
             {
                 m_nLoopRadius = m_loopPicker.GetValue();
                 m_bLoopEdited = 0;
             }
             UpdateData(FALSE);
         });
}

BOOL CDPropCon::OnInitDialog()
{
    // The placeholders' heights are read before the pickers are created under the same ids; 20
    // pixels serve if one is not found.
    wxWindow* pCorner = FindWindow(IDC_DP_CORNER_PICKER);
    wxWindow* pLoop = FindWindow(IDC_DP_LOOP_PICKER);
    m_cornerPicker.Create(IDC_DP_CORNER_PICKER, this, 4, pCorner ? pCorner->GetSize().y : 20,
                          35800);
    m_loopPicker.Create(IDC_DP_LOOP_PICKER, this, 4, pLoop ? pLoop->GetSize().y : 20, 35804);
    Layout();
    const BOOL bResult = CSheetPage::OnInitDialog();
    // The junction dots' row is hidden by the first exchange: the rows close up.
    Layout();
    return bResult;
}

void CDPropCon::StepRadius(bool bCorner, bool bUp)
{
    const int nEdit = bCorner ? IDC_DP_CORNER_EDIT : IDC_DP_LOOP_EDIT;
    int& value = bCorner ? m_nCornerRadius : m_nLoopRadius;
    int& edited = bCorner ? m_bCornerEdited : m_bLoopEdited;
    BOOL bEmpty = FALSE;
    // The limits in points, 1 to 432 for corners and 2 to 128 for loops, are the same as in
    // DoDataExchange. They have to agree, or a step could give a value that a later save refuses.
    const int nNew = SpinLineWidth(this, bUp, nEdit, bEmpty, bCorner ? 1.0f : 2.0f,
                                   bCorner ? 432.0f : 128.0f, 1);
    // The stepped edit is not read back: its new value replaces it.
    edited = 0;
    // The save takes in the page's other controls before the reload writes all of them again. If
    // it fails, because another edit holds a bad value, the step is dropped and the radius stays.
    if (nNew != value && UpdateData(TRUE))
    {
        value = nNew;
        UpdateData(FALSE);
        if (wxWindow* p = FindWindow(nEdit)) p->Update();
    }
    // Cleared once more because the reload rewrites the edit, and a text event from that would
    // mark it as changed by the user.
    edited = 0;
}

void CDPropCon::DoDataExchange(CDataExchange* pDX)
{
    ExchangeCheck(pDX, IDC_DP_CONPT_MARKS, m_bConPointMarks);
    ExchangeCheck(pDX, IDC_DP_JOGS, m_bJogs);
    ExchangeCheck(pDX, IDC_DP_JUNCTION_DOTS, m_bJunctionDots);
    // The pickers are only written here. A choice made in them arrives through their notification,
    // so a save has nothing to read from them.
    if (!pDX->m_bSaveAndValidate)
    {
        m_cornerPicker.SetValue(m_nCornerRadius);
        m_loopPicker.SetValue(m_nLoopRadius);
    }
    DDXX_LineWidthEdit(pDX, IDC_DP_CORNER_EDIT, m_nCornerRadius, 1, 432, IDS_CORNER_RADIUS_RANGE,
                       FALSE, &m_bCornerEdited);
    DDXX_LineWidthEdit(pDX, IDC_DP_LOOP_EDIT, m_nLoopRadius, 2, 128, IDS_LOOP_RADIUS_RANGE, FALSE,
                       &m_bLoopEdited);
    // These follow m_bJogs, which was exchanged above, so on a save they already reflect the new
    // state of the check box.
    for (int nId : {IDC_DP_LOOP_EDIT, IDC_DP_LOOP_SPIN, IDC_DP_LOOP_PICKER})
        DDXX_EnableItem(pDX, nId, m_bJogs);
    // The check box and its picture are always hidden, yet its exchange above still carries the
    // member to and from it. The document's setting thus passes through the sheet unchanged.
    DDXX_EnableItem(pDX, IDC_DP_JUNCTION_DOTS, FALSE);
    DDXX_ShowItem(pDX, IDC_DP_JUNCTION_DOTS, FALSE);
    DDXX_ShowItem(pDX, IDC_DP_JUNCTION_PICTURE, FALSE);
}

// ---- Text Format ----

CDPropFormat::CDPropFormat() : CSheetPage("Text Format") {}

void CDPropFormat::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    pRow->Add(new wxStaticText(this, wxID_ANY, "&Line spacing:"), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* pModes = new wxChoice(this, IDC_DP_SPACING_MODE);
    // List positions become mode numbers in DoDataExchange, so the entries are added unsorted, in
    // table order.
    for (const char* pszMode : kSpacingModes)
        pModes->Append(pszMode);
    pRow->Add(pModes, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    pRow->Add(MakeLabel(this, IDC_DP_SPACING_LABEL, "&At:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
              6);
    wxTextCtrl* pValue = MakeExchangeEdit(this, IDC_DP_SPACING_VALUE);
    pValue->SetMinSize(wxSize(DU(this, 40, 0).x, -1));
    pRow->Add(pValue, 0, wxALIGN_CENTER_VERTICAL);
    m_pValueSpin = MakeStepperSpin(this, IDC_DP_SPACING_SPIN);
    pRow->Add(m_pValueSpin, 0, wxEXPAND);
    pTop->Add(pRow, 0, wxALL, 10);

    auto* pMargins = new wxStaticBoxSizer(wxVERTICAL, this, "Text margins");
    wxWindow* pBox = pMargins->GetStaticBox();
    pMargins->Add(MakeRadio(pBox, IDC_DP_MARGIN_SCALABLE, "&Scalable", true), 0, wxALL, 4);
    pMargins->Add(MakeRadio(pBox, IDC_DP_MARGIN_FIXED, "&Fixed", false), 0, wxALL, 4);
    auto* pMarginRow = new wxBoxSizer(wxHORIZONTAL);
    pMarginRow->Add(MakeLabel(pBox, IDC_DP_MARGIN_LABEL, "&Margin:"), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    wxTextCtrl* pMargin = MakeExchangeEdit(pBox, IDC_DP_MARGIN);
    pMargin->SetMinSize(wxSize(DU(this, 40, 0).x, -1));
    pMarginRow->Add(pMargin, 0, wxALIGN_CENTER_VERTICAL);
    m_pMarginSpin = MakeStepperSpin(pBox, IDC_DP_MARGIN_SPIN);
    pMarginRow->Add(m_pMarginSpin, 0, wxEXPAND);
    pMargins->Add(pMarginRow, 0, wxALL, 4);
    pTop->Add(pMargins, 0, wxALL, 10);
    SetSizer(pTop);

    pModes->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnModeChosen(); });
    pMargin->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_bMarginEdited = 1; });
    pValue->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_bValueEdited = 1; });
    for (wxWindow* pEdit : {static_cast<wxWindow*>(pMargin), static_cast<wxWindow*>(pValue)})
        pEdit->Bind(wxEVT_KILL_FOCUS,
                    [this](wxFocusEvent& e)
                    {
                        e.Skip();
                        CallAfter([this] { CommitPageData(); });
                    });
    for (int nId : {IDC_DP_MARGIN_SCALABLE, IDC_DP_MARGIN_FIXED})
        Bind(
            wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { CommitPageData(); }, nId);
    m_pMarginSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& e) { StepMargin(true), e.Veto(); });
    m_pMarginSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& e) { StepMargin(false), e.Veto(); });
    // In percent mode the button keeps a real position from 0 to 1000: the event is let through,
    // the button moves, and the wxEVT_SPIN handler below takes the new position. In the other
    // modes the step is vetoed and StepValue works out the value from the edit.
    m_pValueSpin->Bind(wxEVT_SPIN_UP,
                       [this](wxSpinEvent& e)
                       {
                           if (m_nSpacingMode == SPACING_PERCENT) return e.Skip();
                           StepValue(true), e.Veto();
                       });
    m_pValueSpin->Bind(wxEVT_SPIN_DOWN,
                       [this](wxSpinEvent& e)
                       {
                           if (m_nSpacingMode == SPACING_PERCENT) return e.Skip();
                           StepValue(false), e.Veto();
                       });
    m_pValueSpin->Bind(wxEVT_SPIN,
                       [this](wxSpinEvent& e)
                       {
                           // StepValue ignores its direction argument in percent mode and reads
                           // the button's position instead.
                           if (m_nSpacingMode == SPACING_PERCENT) StepValue(e.GetPosition() > 0);
                       });
}

void CDPropFormat::SetValueSpin()
{
    if (!m_pValueSpin) return;
    if (m_nSpacingMode == SPACING_PERCENT)
    {
        // The range is set before the value; the other way round, a value such as 100 would be cut
        // to the 1 to 3 range left by another mode.
        m_pValueSpin->SetRange(0, 1000);
        m_pValueSpin->SetValue(std::clamp(m_nSpacingValue, 0, 1000));
    }
    else
    {
        // With the button in the middle of a three-step range both arrows can fire, and since each
        // step is vetoed it stays at 2.
        m_pValueSpin->SetRange(1, 3);
        m_pValueSpin->SetValue(2);
    }
}

BOOL CDPropFormat::OnInitDialog()
{
    const BOOL bResult = CSheetPage::OnInitDialog();
    // The button's range depends on the spacing mode, which CopyIn has already set by the time the
    // page is opened.
    SetValueSpin();
    return bResult;
}

// Saves the page first to pick up the new mode, then gives the value a default that suits it,
// because the same number means a percentage in one mode and a width code in another. If the save
// fails, value and spin stay as they were.
void CDPropFormat::OnModeChosen()
{
    if (!UpdateData(TRUE)) return;
    switch (m_nSpacingMode)
    {
    case SPACING_PERCENT:
        m_nSpacingValue = 100;
        break;
    case SPACING_FIXED:
    {
        int nPoints = 12;
        // The default is the font size of the current label style. Its height may be stored as a
        // negative number, so the sign is dropped: -10 gives 10 points. Without a document or a
        // current style, 12 points are used.
        if (auto* pSheet = dynamic_cast<CDPropSheet*>(GetSheet());
            pSheet && pSheet->m_pDoc && pSheet->m_pDoc->m_pCurLblStyle)
            nPoints = std::abs((int)pSheet->m_pDoc->m_pCurLblStyle->m_attribs.m_font.m_lf.lfHeight);
        m_nSpacingValue = LineWidthPointsToUnits((float)nPoints);
        break;
    }
    case SPACING_SEPARATION:
        // Held directly as a width code, the form ExchangeSeparation reads and writes.
        m_nSpacingValue = 14;
        break;
    default:
        // The remaining modes take no value, and DoDataExchange leaves their edit blank and
        // disabled.
        m_nSpacingValue = 0;
        break;
    }
    // Called after the value is set, because in percent mode the button takes its position from
    // it.
    SetValueSpin();
    UpdateData(FALSE);
}

void CDPropFormat::StepMargin(bool bUp)
{
    BOOL bEmpty = FALSE;
    // Works like CDPropCon::StepRadius: the mark is cleared so the save skips this edit, the other
    // controls are saved, and only then is the new margin stored and shown. The limits of 0.25 to
    // 72 points match those in DoDataExchange.
    const int nNew = SpinLineWidth(this, bUp, IDC_DP_MARGIN, bEmpty, 0.25f, 72.0f, 1);
    m_bMarginEdited = 0;
    if (nNew != m_nMargin && UpdateData(TRUE))
    {
        m_nMargin = nNew;
        UpdateData(FALSE);
    }
    m_bMarginEdited = 0;
}

void CDPropFormat::StepValue(bool bUp)
{
    // Works out the new value by mode. The modes without a value return before any flag or member
    // is touched.
    int nNew = m_nSpacingValue;
    if (m_nSpacingMode == SPACING_PERCENT)
        nNew = m_pValueSpin ? m_pValueSpin->GetValue() : m_nSpacingValue;
    else if (m_nSpacingMode == SPACING_FIXED)
    {
        BOOL bEmpty = FALSE;
        nNew = SpinLineWidth(this, bUp, IDC_DP_SPACING_VALUE, bEmpty, 0.0f, 300.0f, 1);
    }
    else if (m_nSpacingMode == SPACING_SEPARATION)
    {
        // Whole points up or down from the edit's value, signs kept.
        float pt = SignedCodeToPoints(m_nSpacingValue);
        // pt is preset with the stored separation before the edit is read over it, and the result
        // of the read is not tested.
        ReadFloatText(this, IDC_DP_SPACING_VALUE, pt, -300.0f, 300.0f, 2, 0);
        // Rounds to whole points before stepping: 2.4 becomes 2 and then 3 going up or 1 going
        // down. Halves round away from zero, so -1.5 becomes -2 and a step up gives -1. The clamp
        // keeps the limits that DoDataExchange checks.
        pt = std::clamp((float)std::lround(pt) + (bUp ? 1.0f : -1.0f), -300.0f, 300.0f);
        nNew = SignedPointsToCode(pt);
    }
    else
        return;
    // Unmarked before the save, so the old text is not read over the step, and again after the
    // reload, which rewrites the edit.
    m_bValueEdited = 0;
    if (nNew != m_nSpacingValue && UpdateData(TRUE))
    {
        m_nSpacingValue = nNew;
        UpdateData(FALSE);
    }
    m_bValueEdited = 0;
}

void CDPropFormat::DoDataExchange(CDataExchange* pDX)
{
    ExchangeRadio(pDX, {IDC_DP_MARGIN_SCALABLE, IDC_DP_MARGIN_FIXED}, m_nMarginMode);
    // The mode is exchanged ahead of the value because the switch below uses it to decide how the
    // edit's text is read. No selection is saved as -1, and a mode outside 0 to 7 is shown as no
    // selection.
    if (auto* pList = dynamic_cast<wxChoice*>(FindWindow(IDC_DP_SPACING_MODE)))
    {
        if (pDX->m_bSaveAndValidate)
            m_nSpacingMode = pList->GetSelection();
        else
            pList->SetSelection(m_nSpacingMode >= 0 && m_nSpacingMode < 8 ? m_nSpacingMode
                                                                          : wxNOT_FOUND);
    }
    DDXX_LineWidthEdit(pDX, IDC_DP_MARGIN, m_nMargin, 0.25f, 72.0f, IDS_TEXT_MARGIN_RANGE, FALSE,
                       &m_bMarginEdited);
    // One edit and one member serve three meanings: a whole percentage, a width code from 0 up, or
    // a signed width code. The mode and the value must therefore change together, which
    // OnModeChosen takes care of.
    switch (m_nSpacingMode)
    {
    case SPACING_PERCENT:
        DDXX_IntEdit(pDX, IDC_DP_SPACING_VALUE, m_nSpacingValue, 0, 1000, IDS_LINE_PERCENT_RANGE,
                     FALSE, &m_bValueEdited);
        break;
    case SPACING_FIXED:
        DDXX_LineWidthEdit(pDX, IDC_DP_SPACING_VALUE, m_nSpacingValue, 0.0f, 300.0f,
                           IDS_LINE_SPACING_RANGE, FALSE, &m_bValueEdited);
        break;
    case SPACING_SEPARATION:
        ExchangeSeparation(pDX, IDC_DP_SPACING_VALUE, m_nSpacingValue, -300.0f, 300.0f,
                           IDS_LINE_SEPARATION_RANGE, &m_bValueEdited);
        break;
    default:
        // Modes without a value blank the edit on a load and drop its mark, so leftover text is
        // not taken for a value later.
        if (!pDX->m_bSaveAndValidate) SetCtrlText(this, IDC_DP_SPACING_VALUE, "");
        m_bValueEdited = 0;
        break;
    }
    const BOOL bFixed = m_nMarginMode == 1;
    for (int nId : {IDC_DP_MARGIN_LABEL, IDC_DP_MARGIN, IDC_DP_MARGIN_SPIN})
        DDXX_EnableItem(pDX, nId, bFixed);
    // The range test relies on the three modes with a value having adjacent numbers.
    const BOOL bValue = m_nSpacingMode >= SPACING_PERCENT && m_nSpacingMode <= SPACING_SEPARATION;
    for (int nId : {IDC_DP_SPACING_LABEL, IDC_DP_SPACING_VALUE, IDC_DP_SPACING_SPIN})
        DDXX_EnableItem(pDX, nId, bValue);
}

// ---- the sheet ----

int& DiagPropsLastPage()
{
    // A function static: it starts at the first page and lasts for the program's run. The
    // reference lets OnDestroy write it and RunDiagramProperties read it.
    static int s_nLastPage = 0;
    return s_nLastPage;
}

CDPropSheet::CDPropSheet(CZarnDoc* pDoc, wxWindow* pParent, int nStartPage)
    : CSheetFrame(SheetString(IDS_DPROP_CAPTION), pParent, nStartPage, FALSE), m_pDoc(pDoc)
{
    // The order of these calls gives the pages their indices, and nStartPage and the remembered
    // last page refer to them.
    AddPage(&m_general);
    AddPage(&m_grid);
    AddPage(&m_labels);
    AddPage(&m_con);
    AddPage(&m_format);
    AddPage(&m_shadow);
    SetHelpTopic(kDiagramPropsHelpTopic);
    SetContextHelpButton();
}

// The index is taken as the window goes away, so it is remembered after Cancel as well as after
// OK.
void CDPropSheet::OnDestroy()
{
    DiagPropsLastPage() = GetActiveIndex();
}

void CDPropSheet::CopyIn()
{
    const CZarnDoc& doc = *m_pDoc;
    // The page shows one spacing for both directions and takes the horizontal one; ApplyChanges
    // writes the result to both. The margin below is handled alike, with the left one standing for
    // all four sides.
    m_grid.m_nGridSpacing = doc.m_nGridX;
    m_grid.m_nSnapSpacing = doc.m_nSnapX;
    m_grid.m_bShowGrid = doc.m_bShowGrid;
    m_grid.m_bSnap = doc.m_bAlignToGrid;
    m_general.m_bFullColorIcons = doc.m_bFullColorIcons;
    m_general.m_bOversizeTextRect = doc.m_bOversizeTextRect;
    m_labels.m_strFigLabelStyle = doc.m_strAutoLabelStyle;
    m_labels.m_strConLabelStyle = doc.m_strConLabelStyle;
    m_labels.m_strFlowLabelStyle = doc.m_strFlowLabelStyle;
    m_labels.m_nPrimaryPos = doc.m_nFigLblPrimarySector;
    m_con.m_nCornerRadius = doc.m_nCornerRadius;
    m_con.m_bConPointMarks = doc.m_nConPointMarks;
    m_con.m_bJogs = doc.m_bConnectorJogs;
    m_con.m_nLoopRadius = doc.m_nConnectorJogRadius;
    m_con.m_bJunctionDots = doc.m_bJunctionDots;
    // The fraction is cut for display: 1.75 is shown as 1. The exact value and the mode are kept
    // beside it, so ApplyChanges can tell an untouched spacing from an edited one.
    m_format.m_nSpacingValue = (int)doc.m_lineSpacing.m_fValue;
    m_format.m_nSpacingMode = doc.m_lineSpacing.m_nMode;
    m_format.m_fOriginalValue = doc.m_lineSpacing.m_fValue;
    m_format.m_nOriginalMode = doc.m_lineSpacing.m_nMode;
    m_format.m_nMarginMode = doc.m_nFigMarginMode;
    m_format.m_nMargin = doc.m_nFigMarginLeft;
    doc.GetShadowSettings(&m_shadow.m_shadow);
}

// Compares the pages with the document first and assigns afterwards, because each comparison needs
// the old value. Moving an assignment above its test would make the change go unnoticed. The
// document is marked as modified on every call, even if no setting differs.
void CDPropSheet::ApplyChanges()
{
    CZarnDoc& doc = *m_pDoc;
    CZarnSettings& cfg = ZarnSettings();
    doc.SetModifiedFlag(TRUE);

    const int nMargin = m_format.m_nMargin;
    // Margins are rewritten only for the fixed mode, when the mode is new or any side differs from
    // the single margin of the page. A switch to scalable just stores the mode. The test must come
    // before the mode is assigned below.
    const bool bMargins = m_format.m_nMarginMode == 1 &&
                          (m_format.m_nMarginMode != doc.m_nFigMarginMode ||
                           nMargin != doc.m_nFigMarginLeft || nMargin != doc.m_nFigMarginTop ||
                           nMargin != doc.m_nFigMarginRight || nMargin != doc.m_nFigMarginBottom);
    doc.m_nFigMarginMode = m_format.m_nMarginMode;

    CShadowEffect shadow;
    doc.GetShadowSettings(&shadow);
    const bool bShadow = !shadow.IsEqual(m_shadow.m_shadow);

    // The spacing the sheet started with stays unless the page's value or
    // mode was changed: the page shows whole numbers only.
    const bool bSpacingEdited = m_format.m_nSpacingMode != m_format.m_nOriginalMode ||
                                m_format.m_nSpacingValue != (int)m_format.m_fOriginalValue;
    const float fSpacing =
        bSpacingEdited ? (float)m_format.m_nSpacingValue : m_format.m_fOriginalValue;
    const bool bSpacing = fSpacing != doc.m_lineSpacing.m_fValue ||
                          m_format.m_nSpacingMode != doc.m_lineSpacing.m_nMode;

    // Collects the changes that affect the drawing. A new grid spacing counts only if the grid was
    // visible, while showing or hiding the grid counts by itself. Snap settings and label style
    // names are left out of this test.
    if (bShadow || bMargins || (m_grid.m_nGridSpacing != doc.m_nGridX && doc.m_bShowGrid) ||
        m_grid.m_bShowGrid != doc.m_bShowGrid || m_con.m_nCornerRadius != doc.m_nCornerRadius ||
        m_con.m_bConPointMarks != doc.m_nConPointMarks || m_con.m_bJogs != doc.m_bConnectorJogs ||
        m_con.m_nLoopRadius != doc.m_nConnectorJogRadius ||
        m_con.m_bJunctionDots != doc.m_bJunctionDots ||
        m_general.m_bOversizeTextRect != doc.m_bOversizeTextRect || bSpacing)
        doc.UpdateAllViews(nullptr);

    // Both sides are reduced to true or false, so two different nonzero values do not count as a
    // change.
    const bool bIcons = (m_general.m_bFullColorIcons != 0) != (doc.m_bFullColorIcons != 0);
    if (bIcons)
    {
        doc.m_figStyleStamp.Renew();
        doc.m_lblStyleStamp.Renew();
        doc.m_conStyleStamp.Renew();
    }

    // The icon setting goes to the document alone. The chained assignments below also copy the
    // page's values into the program settings, and so they have to come before CfgSaveAll.
    doc.m_bFullColorIcons = m_general.m_bFullColorIcons;
    doc.m_bOversizeTextRect = cfg.OversizeTextRect = m_general.m_bOversizeTextRect;
    doc.m_nCornerRadius = cfg.RoundedRadius = m_con.m_nCornerRadius;
    doc.m_nGridX = doc.m_nGridY = cfg.GridX = cfg.GridY = m_grid.m_nGridSpacing;
    doc.m_nSnapX = doc.m_nSnapY = cfg.SnapX = cfg.SnapY = m_grid.m_nSnapSpacing;
    doc.m_bShowGrid = cfg.ShowGrid = m_grid.m_bShowGrid;
    doc.m_bAlignToGrid = cfg.AlignToGrid = m_grid.m_bSnap;

    if (bShadow) doc.ChangeShadowSettings(&m_shadow.m_shadow);

    doc.m_nConPointMarks = cfg.ConPointMarks = m_con.m_bConPointMarks ? 1 : 0;
    doc.m_bConnectorJogs = cfg.ConnectorJogs = m_con.m_bJogs;
    doc.m_nConnectorJogRadius = cfg.ConnectorJogRadius = m_con.m_nLoopRadius;
    doc.m_bJunctionDots = cfg.JunctionDots = m_con.m_bJunctionDots;

    // The lists show a text for no style, while the document keeps an empty name. The text is
    // turned back before the comparisons, or an unset style would look changed on every OK.
    const CString strNone = SheetString(IDS_LABEL_STYLE_NONE);
    for (CString* pName : {&m_labels.m_strFigLabelStyle, &m_labels.m_strFlowLabelStyle,
                           &m_labels.m_strConLabelStyle})
        if (*pName == strNone) pName->Empty();
    const bool bFigStyle = m_labels.m_strFigLabelStyle != doc.m_strAutoLabelStyle;
    const bool bFlowStyle = m_labels.m_strFlowLabelStyle != doc.m_strFlowLabelStyle;
    const bool bConStyle = m_labels.m_strConLabelStyle != doc.m_strConLabelStyle;
    doc.m_strAutoLabelStyle = m_labels.m_strFigLabelStyle;
    doc.m_strFlowLabelStyle = m_labels.m_strFlowLabelStyle;
    doc.m_strConLabelStyle = m_labels.m_strConLabelStyle;
    doc.m_nFigLblPrimarySector = m_labels.m_nPrimaryPos;

    // Uses fSpacing rather than the page's whole number, so a change of other settings cannot cut
    // the fraction off an unedited spacing.
    if (bSpacing) ChangeLineSpacing(doc, m_format.m_nSpacingMode, fSpacing);

    // Without a main frame or a profile the settings are changed in memory but not saved here.
    if (CMainFrame* pFrame = GetMainFrame(); pFrame && pFrame->GetProfile())
        CfgSaveAll(*pFrame->GetProfile());

    // Runs after the margin mode was stored above and gives all four sides the same width.
    if (bMargins) doc.SetFigMargins(nMargin, nMargin, nMargin, nMargin, TRUE);

    // One row per label kind: whether its default style changed, the new name, the question to ask
    // and the function that applies it. The name is a reference to the document's string, so the
    // rows are built after the new names are assigned.
    struct CLabelKind
    {
        bool bChanged;
        const CString& name;
        UINT nQuestion;
        BOOL (*apply)(CZarnDoc&, int);
    };
    const CLabelKind kinds[3] = {
        {bFigStyle, doc.m_strAutoLabelStyle, IDS_APPLY_FIG_LABEL_STYLE, ApplyStyleToFigLabels},
        {bFlowStyle, doc.m_strFlowLabelStyle, IDS_APPLY_FLOW_LABEL_STYLE, ApplyStyleToFlowLabels},
        {bConStyle, doc.m_strConLabelStyle, IDS_APPLY_CON_LABEL_STYLE, ApplyStyleToConLabels},
    };
    for (const CLabelKind& kind : kinds)
    {
        // A new default is offered for the labels already in the diagram. An unchanged style asks
        // nothing, and neither does one that was cleared, since there is no style to apply.
        if (!kind.bChanged || kind.name.IsEmpty()) continue;
        SheetString(kind.nQuestion); // registered before the box reads it
        if (FormatMessageBoxId(MB_YESNO | MB_ICONQUESTION, kind.nQuestion) != IDYES) continue;
        // A style deleted meanwhile is not applied, without a message.
        if (const int nStyle = doc.GetFigStyles()->FindByName(kind.name); nStyle >= 0)
            if (kind.apply(doc, nStyle)) doc.UpdateAllViews(nullptr);
    }

    // The style bar is rebuilt last, and only if the icon setting changed and there is a bar that
    // is not collapsed.
    if (bIcons && !cfg.CollapsedStyleBar && StyleBarHooks().HasStyleBar())
        StyleBarHooks().RebuildStyleBar(TRUE, TRUE);
}

// Returns 0 without a document, otherwise the result of the dialog. Any result but IDOK discards
// the pages' members along with the sheet, leaving the document as it was.
int RunDiagramProperties(CZarnView& view)
{
    CZarnDoc* pDoc = view.GetDocument();
    if (!pDoc) return 0;
    DiagLog("USER  Modify diagram properties\n");
    CDPropSheet sheet(pDoc, ParentOf(view), DiagPropsLastPage());
    sheet.CopyIn();
    const int nResult = sheet.DoModal();
    if (nResult == IDOK) sheet.ApplyChanges();
    return nResult;
}

void InstallDiagramPropertiesSheet()
{
    // Puts the sheet behind a hook, so the code that opens it needs only the settings table and
    // not this dialog. The hook passes no result on.
    SettingsSheets().runDiagramProperties = [](CZarnView& view) { RunDiagramProperties(view); };
}
