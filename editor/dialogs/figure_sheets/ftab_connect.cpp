/*
 * Shows and edits the connection points of the figure or style held by the sheet, together with
 * two behavior bits and the document's snap settings. The handlers that change points first save
 * with UpdateData(TRUE), then alter the shared point list or the current index, raise a change
 * mask and reload with UpdateData(FALSE). The current point is known twice: m_nPoint is a
 * zero-based index with -1 for none, while the sample keeps a point id. A load pushes the index to
 * the sample and a save takes it back, so the two must go in turn.
 */
#include "editor/dialogs/figure_sheets/ftab_connect.h"

#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/figure_sheets/fig_page_helpers.h"
#include "editor/dialogs/figure_sheets/fig_sheet.h"
#include "editor/dialogs/controls/figure_preview_wnd.h"
#include "editor/dialogs/common/message_dialogs.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/symbols/conpt_queries.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <utility>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

int g_nConPtToShow = -1;

CFTabConnect::CFTabConnect(CFTabSheet* pSheet) : CSheetPage("Connections"), m_pData(pSheet) {}

void CFTabConnect::CreateControls()
{
    auto* pPoints = new wxStaticBoxSizer(
        new wxStaticBox(this, IDC_CONPT_POINTS_GROUP, "Connection points"), wxVERTICAL);
    auto* pHead = new wxBoxSizer(wxHORIZONTAL);
    pHead->Add(new wxStaticText(this, IDC_CONPT_LABEL, "Connection points:"), 0,
               wxALIGN_CENTER_VERTICAL);
    pHead->Add(new wxStaticText(this, IDC_CONPT_COUNT, "", wxDefaultPosition, wxSize(80, -1)), 0,
               wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    m_pSpin = new wxSpinButton(this, IDC_CONPT_SPIN, wxDefaultPosition, wxDefaultSize,
                               wxSP_HORIZONTAL | wxSP_ARROW_KEYS);
    // A placeholder range; DoDataExchange sets the real one once it knows the count.
    m_pSpin->SetRange(1, 1);
    m_pSpin->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) { OnSpin(e.GetPosition()); });
    pHead->Add(m_pSpin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    auto* pAdd = new wxButton(this, IDC_CONPT_ADD, "Add");
    pAdd->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    auto* pDelete = new wxButton(this, IDC_CONPT_DELETE, "Delete");
    pDelete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    pHead->AddStretchSpacer();
    pHead->Add(pAdd, 0, wxLEFT, 6);
    pHead->Add(pDelete, 0, wxLEFT, 4);
    pPoints->Add(pHead, 0, wxEXPAND | wxBOTTOM, 4);
    // The sample takes this place when the page is first shown.
    auto* pPlace = new wxWindow(this, IDC_CONPT_SAMPLE_PLACE, wxDefaultPosition, wxSize(300, 150));
    pPlace->Hide();
    pPoints->Add(pPlace, 1, wxEXPAND | wxBOTTOM, 4);
    pPoints->Add(new wxStaticText(this, IDC_CONPT_NAME_LABEL, "&Name or description:"), 0);
    auto* pName = new wxTextCtrl(this, IDC_CONPT_NAME);
    pName->SetMaxLength(CConPtList::kMaxName);
    // Typing only marks the points as changed. The text itself reaches the point at the next save.
    // Events that arrive while the page is still being built must not mark anything.
    pName->Bind(wxEVT_TEXT,
                [this](wxCommandEvent&)
                {
                    if (IsPageCreated()) PointsChanged();
                });
    pPoints->Add(pName, 0, wxEXPAND | wxBOTTOM, 2);
    auto* pRemove = new wxCheckBox(this, IDC_CONPT_REMOVE_UNUSED, "&Remove when not in use");
    pRemove->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { PointsChanged(); });
    pPoints->Add(pRemove, 0);

    auto* pMouse = new wxStaticBoxSizer(
        new wxStaticBox(this, IDC_CONPT_MOUSE_GROUP, "Positioning with mouse"), wxHORIZONTAL);
    for (auto [nId, pszText] : {std::pair{IDC_CONPT_SNAP_EDGES, "Snap to centers and &edges"},
                                std::pair{IDC_CONPT_SNAP_GRID, "Snap to &grid"}})
    {
        auto* pCheck = new wxCheckBox(this, nId, pszText);
        // No change mask is raised here, because the save writes both snap settings straight into
        // the document.
        pCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { CommitPageData(); });
        pMouse->Add(pCheck, 0, wxRIGHT, 12);
    }

    auto* pConnect = new wxStaticBoxSizer(
        new wxStaticBox(this, IDC_CONPT_CONNECT_GROUP, "Connections"), wxVERTICAL);
    for (auto [nId, pszText] :
         {std::pair{IDC_CONPT_TERMINATE, "&Terminate connections to connect points at border"},
          std::pair{IDC_CONPT_CENTER_CONNECT,
                    "Enable standard &center connect (terminated at border)"}})
    {
        auto* pCheck = new wxCheckBox(this, nId, pszText);
        pCheck->Bind(wxEVT_CHECKBOX, [this, nId](wxCommandEvent&) { OnInverseBit(nId); });
        pConnect->Add(pCheck, 0, wxBOTTOM, 2);
    }
    auto* pNote = new wxStaticText(this, IDC_CONPT_NOTE,
                                   "Note: Connection points are not displayed or used unless "
                                   "enabled.  (see Attach in Connectors/Paths menu).");
    pNote->Wrap(360);
    pNote->Hide();

    auto* pTop = new wxBoxSizer(wxVERTICAL);
    pTop->Add(pPoints, 1, wxEXPAND | wxALL, 6);
    pTop->Add(pMouse, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    pTop->Add(pConnect, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    pTop->Add(pNote, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(pTop);

    Bind(EVT_CONTROL_NOTIFY,
         [this](wxCommandEvent& e)
         {
             // Notifications from other controls are passed on, so that other handlers still get
             // them.
             if (e.GetId() != IDC_CONPT_SAMPLE)
             {
                 e.Skip();
                 return;
             }
             if (e.GetInt() == FPN_SELPOINT)
                 CommitPageData();
             else if (e.GetInt() == FPN_CHANGED)
                 OnPointMoved();
         });
    Bind(wxEVT_MENU,
         [this](wxCommandEvent& e)
         {
             if (e.GetId() == (int)ID_CONPT_DELETE)
                 OnDelete();
             else if (e.GetId() == (int)ID_CONPT_ADD)
                 OnAddHere();
             else
                 e.Skip();
         });
}

BOOL CFTabConnect::OnInitDialog()
{
    CFTabSheet& d = *m_pData;
    if (wxWindow* pPlace = FindWindow(IDC_CONPT_SAMPLE_PLACE))
    {
        // The placeholder needs its final size before its rectangle is read for the sample.
        Layout();
        const wxRect rc = pPlace->GetRect();
        m_pSample = new CFigurePreviewWnd(d.m_pDoc);
        // wxRect's right and bottom edges are inclusive and CRect's are exclusive, hence the + 1:
        // x 10 and width 300 give GetRight() 309 and a CRect right of 310.
        if (!m_pSample->Create(CRect(rc.x, rc.y, rc.GetRight() + 1, rc.GetBottom() + 1), this,
                               IDC_CONPT_SAMPLE))
        {
            // The page goes on without a sample, so later uses of m_pSample test it for null.
            delete m_pSample;
            m_pSample = nullptr;
        }
        else if (wxSizer* pSizer = pPlace->GetContainingSizer())
            pSizer->Replace(pPlace, m_pSample);
    }
    m_nPoint = 0;
    if (g_nConPtToShow != -1) m_nPoint = d.m_conPts.FindIndexById(g_nConPtToShow);
    if (m_pSample)
    {
        // The sample works on the sheet's own list, not a copy, so a point dragged there is
        // already moved when OnPointMoved runs.
        m_pSample->m_pConPts = &d.m_conPts;
        m_pSample->m_bLockX = m_pSample->m_bLockY = 0;
        m_pSample->m_bPointMode = 1;
        m_pSample->m_bTextBoxMode = 0;
        m_pSample->SelectPoint(-1);
        m_pSample->SetAspect(d.m_nWidth, d.m_nHeight);
        m_pSample->SetFigAttribs(d.m_attr);
    }
    Layout();
    return CSheetPage::OnInitDialog();
}

// Differs from the list's own count: a list of three points counts as 0 while there is no symbol,
// which blanks the name and disables Delete.
int CFTabConnect::CountShown() const
{
    return m_pData->GetSymbol() ? m_pData->m_conPts.GetCount() : 0;
}

// True where there is no single figure or style whose points could be edited; DoDataExchange then
// disables the controls.
bool CFTabConnect::IsLocked() const
{
    return m_pData->m_bJunction || IsSeveral(*m_pData) || IsAllStyles(*m_pData);
}

// Saving ends at the early return; what follows it is the load, which also decides what is enabled
// and shown.
void CFTabConnect::DoDataExchange(CDataExchange* pDX)
{
    CFTabSheet& d = *m_pData;
    CConPtList& points = d.m_conPts;
    DWORD* pFlags = d.m_attr.m_dwBehavior;
    const int count = CountShown();

    if (pDX->m_bSaveAndValidate)
    {
        // Both boxes are the inverse of their bits: a ticked box clears the bit, an empty one sets
        // it.
        SetStyleFlagBits(pFlags, BF1_CONPT_NO_CUT, 0, !IsItemChecked(this, IDC_CONPT_TERMINATE));
        SetStyleFlagBits(pFlags, BF1_NO_CENTER_CONNECT, 0,
                         !IsItemChecked(this, IDC_CONPT_CENTER_CONNECT));
        if (d.m_pDoc)
        {
            d.m_pDoc->m_bAlignToGridConPts = IsItemChecked(this, IDC_CONPT_SNAP_GRID);
            d.m_pDoc->m_bSnapConPtsCentersEdges = IsItemChecked(this, IDC_CONPT_SNAP_EDGES);
        }
        // The name and flag belong to the point shown until now, so they are stored before
        // m_nPoint follows the sample. If point 2 was shown and point 4 has been selected in the
        // sample, the text goes to index 1 and m_nPoint then becomes 3.
        if (count > 0 && m_nPoint >= 0)
            if (CConPt* pPoint = points.GetAt(m_nPoint))
            {
                CString name = GetCtrlText(this, IDC_CONPT_NAME);
                // The length limit is kept here too, whatever the control let through.
                if (name.GetLength() > CConPtList::kMaxName) name = name.Left(CConPtList::kMaxName);
                pPoint->m_strName = name;
                pPoint->m_nFlag = IsItemChecked(this, IDC_CONPT_REMOVE_UNUSED) ? 1 : 0;
            }
        m_nPoint = m_pSample ? points.FindIndexById(m_pSample->m_nSelPoint) : -1;
        return;
    }

    SetItemChecked(this, IDC_CONPT_TERMINATE, !(pFlags[0] & BF1_CONPT_NO_CUT));
    SetItemChecked(this, IDC_CONPT_CENTER_CONNECT, !(pFlags[0] & BF1_NO_CENTER_CONNECT));
    if (d.m_pDoc)
    {
        SetItemChecked(this, IDC_CONPT_SNAP_GRID, d.m_pDoc->m_bAlignToGridConPts);
        SetItemChecked(this, IDC_CONPT_SNAP_EDGES, d.m_pDoc->m_bSnapConPtsCentersEdges);
    }

    EnablePageItem(this, IDC_CONPT_SPIN, count > 1);
    EnablePageItem(this, IDC_CONPT_ADD, count < CConPtList::kMaxPoints);
    EnablePageItem(this, IDC_CONPT_DELETE, count > 0);
    // With no points the index must be -1, and with a single point it can only be 0.
    if (count <= 1) m_nPoint = count == 0 ? -1 : 0;
    // m_nSpinCount starts at -1, so the first load always sets the range. An index past the end of
    // a shorter list falls back to the first point.
    if (m_pSpin && count != m_nSpinCount)
    {
        m_nSpinCount = count;
        m_pSpin->SetRange(1, std::max(1, count));
        if (m_nPoint >= count) m_nPoint = count > 0 ? 0 : -1;
    }
    // The spin button counts from 1: index 2 shows as 3, and -1 is held at 1, the lowest value in
    // range.
    if (m_pSpin && m_pSpin->GetValue() != m_nPoint + 1)
        m_pSpin->SetValue(std::max(1, m_nPoint + 1));

    const CConPt* pPoint = count > 0 && m_nPoint >= 0 ? points.GetAt(m_nPoint) : nullptr;
    // The next save reads this selection back, so without this call m_nPoint would be lost.
    if (m_pSample) m_pSample->SelectPoint(pPoint ? pPoint->m_nId : -1);
    SetCtrlText(this, IDC_CONPT_NAME, pPoint ? pPoint->m_strName.GetString() : "");
    SetItemChecked(this, IDC_CONPT_REMOVE_UNUSED, pPoint && (pPoint->m_nFlag & 1));
    CString strCount;
    if (pPoint) strCount.Format(FigPageString(IDS_CONPT_COUNT), m_nPoint + 1, count);
    SetCtrlText(this, IDC_CONPT_COUNT, strCount);

    if (m_pSample)
    {
        // Size and attributes belong to the whole sheet and may have changed since the last load.
        m_pSample->SetAspect(d.m_nWidth, d.m_nHeight);
        m_pSample->SetFigAttribs(d.m_attr);
        // With grid snapping off, both grid steps are passed as 0.
        const BOOL bGrid = d.m_pDoc && d.m_pDoc->m_bAlignToGridConPts;
        m_pSample->SetSnap(bGrid ? d.m_pDoc->m_nSnapX : 0, bGrid ? d.m_pDoc->m_nSnapY : 0,
                           d.m_pDoc ? d.m_pDoc->m_bSnapConPtsCentersEdges : 0);
    }

    const bool bLocked = IsLocked();
    // Comes after the enabling by count above, so that a locked page overrides it.
    if (bLocked)
    {
        for (int nId :
             {IDC_CONPT_POINTS_GROUP, IDC_CONPT_CONNECT_GROUP, IDC_CONPT_SPIN, IDC_CONPT_TERMINATE,
              IDC_CONPT_CENTER_CONNECT, IDC_CONPT_DELETE, IDC_CONPT_ADD, IDC_CONPT_NAME,
              IDC_CONPT_NAME_LABEL, IDC_CONPT_SNAP_GRID, IDC_CONPT_SNAP_EDGES,
              IDC_CONPT_MOUSE_GROUP, IDC_CONPT_SAMPLE, IDC_CONPT_REMOVE_UNUSED})
            EnablePageItem(this, nId, FALSE);
    }
    else
    {
        // A figure with a zero width or height gets no grid snapping.
        EnablePageItem(this, IDC_CONPT_SNAP_GRID, d.m_nWidth != 0 && d.m_nHeight != 0);
        EnablePageItem(this, IDC_CONPT_SNAP_EDGES,
                       !(m_pSample && (m_pSample->m_bLockX || m_pSample->m_bLockY)));
        for (int nId : {IDC_CONPT_CENTER_CONNECT, IDC_CONPT_NAME, IDC_CONPT_NAME_LABEL,
                        IDC_CONPT_REMOVE_UNUSED})
            EnablePageItem(this, nId, count > 0);
        EnablePageItem(this, IDC_CONPT_TERMINATE, TRUE);
    }
    // Add and Delete stay visible for a style or a single figure and vanish for a selection;
    // "Remove when not in use" is left out for styles as well.
    const BOOL bOne = !d.IsStyleMode() && !d.m_bFromSelection;
    ShowPageItem(this, IDC_CONPT_ADD, d.IsStyleMode() || bOne);
    ShowPageItem(this, IDC_CONPT_DELETE, d.IsStyleMode() || bOne);
    ShowPageItem(this, IDC_CONPT_NOTE, d.m_pDoc && !d.m_pDoc->m_bEnableConPts && !bLocked);
    ShowPageItem(this, IDC_CONPT_REMOVE_UNUSED, bOne);
    d.UpdateData(FALSE);
}

// Only marks the change, in the style mask or the figure mask depending on the sheet's mode.
// Storing the values is the caller's part.
void CFTabConnect::PointsChanged()
{
    CFTabSheet& d = *m_pData;
    if (d.IsStyleMode())
        d.m_mask.m_bStyleFlags[FSMASK_CONPTS] = 1;
    else
        d.m_mask.m_bConPts = 1;
    d.UpdateApplyButton();
}

// The save stores both bits, but only the clicked one is marked as changed.
void CFTabConnect::OnInverseBit(int nId)
{
    if (!UpdateData(TRUE)) return;
    m_pData->m_mask.m_dwBehaviorMask[0] |=
        nId == IDC_CONPT_TERMINATE ? BF1_CONPT_NO_CUT : BF1_NO_CENTER_CONNECT;
    m_pData->UpdateApplyButton();
    UpdateData(FALSE);
}

// The save has to come first: it stores the name in the old point and resets m_nPoint from the
// sample, which would undo an earlier assignment. Position 3 becomes index 2, and the reload
// selects that point in the sample.
void CFTabConnect::OnSpin(int nPos)
{
    if (!UpdateData(TRUE)) return;
    m_nPoint = nPos - 1;
    UpdateData(FALSE);
}

void CFTabConnect::OnPointMoved()
{
    if (!UpdateData(TRUE)) return;
    PointsChanged();
    UpdateData(FALSE);
}

// Shared end of both ways to add a point. The new point becomes current only if Add returned a
// positive id; otherwise the index stays as the save left it.
void CFTabConnect::AddAt(const CFloatPoint& pos)
{
    if (!UpdateData(TRUE)) return;
    CConPtList& points = m_pData->m_conPts;
    const int nId = points.Add(pos, "", 0, 0, -1);
    if (nId > 0) m_nPoint = points.FindIndexById(nId);
    PointsChanged();
    UpdateData(FALSE);
}

// Saves before looking for a free place. AddAt saves again, which does no harm as the controls
// have not changed in between.
void CFTabConnect::OnAdd()
{
    if (!UpdateData(TRUE)) return;
    CFloatPoint pos;
    FindFreePosition(m_pData->m_conPts, pos, m_pSample ? m_pSample->m_bLockX : 0,
                     m_pSample ? m_pSample->m_bLockY : 0);
    AddAt(pos);
}

void CFTabConnect::OnAddHere()
{
    if (!m_pSample) return;
    const CPoint at = m_pSample->m_ptMenu;
    // Scales the sample's menu position to point coordinates: (100, 50) becomes (204.8, 102.4).
    AddAt(CFloatPoint((float)at.x * 2.048f, (float)at.y * 2.048f));
}

// The save brings m_nPoint in line with the sample, so the point removed is the one selected
// there.
void CFTabConnect::OnDelete()
{
    if (!UpdateData(TRUE)) return;
    CConPtList& points = m_pData->m_conPts;
    points.RemoveById(points.GetIdAt(m_nPoint));
    // The following point moves into the freed index, so the index changes only when the last one
    // went: removing index 2 of three points leaves a count of 2 and selects index 1.
    if (m_nPoint == points.GetCount()) --m_nPoint;
    if (points.GetCount() == 0) m_nPoint = -1;
    PointsChanged();
    UpdateData(FALSE);
    // The sample draws from the shared list and must be told to paint without the removed point.
    if (m_pSample) m_pSample->InvalidateSample();
}
