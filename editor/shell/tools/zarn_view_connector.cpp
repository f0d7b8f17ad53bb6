// The connector tool of the view (UI mode 4): a press starts a path on what
// the end resolution finds under it, clicks fix waypoints, and a click on a
// figure or a connector, a double click at a free point or a release on
// another figure finishes it; meanwhile the path shows as an inverting
// rubber band. The same tracking re-routes a selected connector's chain
// when one of its ends is dragged. A style with fragment creation stamps a
// fixed-length connector at each click instead, with a sample of the style
// beside the cursor.
#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/line_seg.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/con_fragment.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/symbols/conpt_queries.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/symbols/end_symbol.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/connectors/doc_con_create.h"
#include "editor/model/connectors/doc_con_resolve.h"
#include "editor/model/connectors/doc_con_route.h"
#include "editor/model/layout/doc_snap_guides.h"
#include "editor/model/connectors/doc_waypoints.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/labels/staple.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/feedback/connector_track.h"
#include "editor/render/output/style_samples.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <wx/mdi.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace
{
// Each id has its text in the RegisterStrings table below, so an id added here needs an entry
// there too.
enum : UINT
{
    IDS_NO_MEMORY = 459,
    IDS_CON_FIG_TO_ITSELF = 434,
    IDS_CON_DUPLICATE = 435,
    IDS_CON_CON_TO_ITSELF = 455,
    IDS_PROMPT_CREATE_CONNECTOR = 591,
    IDS_PROMPT_DESTINATION = 746,
    IDS_KEY_CTRL_FREEFORM = 742,
    IDS_KEY_SHIFT_CLICK_POINT = 735,
    IDS_KEY_SHIFT_CENTERS = 734,
    IDS_KEY_ESC_SELECT_MODE = 736,
    IDS_KEY_ALT_ORTHOGONAL = 744,
    IDS_KEY_CLICK_JUNCTION = 745,
    IDS_KEY_DBLCLICK_END = 743,
    IDS_KEY_ESC_CANCEL = 731,
};

// Fills the table on the first call only. Code here that loads these texts calls it first,
// directly or through ConnectorMessage.
void RegisterConnectorStrings()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    RegisterStrings({
        {IDS_NO_MEMORY, "Not enough memory for this operation."},
        {IDS_CON_FIG_TO_ITSELF, "Cannot connect a figure to itself"},
        {IDS_CON_DUPLICATE, "Duplicate connector already exists"},
        {IDS_CON_CON_TO_ITSELF, "Cannot connect a connector to itself"},
        {IDS_PROMPT_CREATE_CONNECTOR, "Click to create a \"%s\" connector. "},
        {IDS_PROMPT_DESTINATION, "Click on destination object. "},
        {IDS_KEY_CTRL_FREEFORM, "CTRL: freeform"},
        {IDS_KEY_SHIFT_CLICK_POINT, "SHIFT: click point"},
        {IDS_KEY_SHIFT_CENTERS, "SHIFT: centers"},
        {IDS_KEY_ESC_SELECT_MODE, "ESC: select mode"},
        {IDS_KEY_ALT_ORTHOGONAL, "ALT: orthogonal"},
        {IDS_KEY_CLICK_JUNCTION, "CLICK: drop junction"},
        {IDS_KEY_DBLCLICK_END, "DBL-CLICK: terminate"},
        {IDS_KEY_ESC_CANCEL, "ESC: cancel"},
    });
}

// Without a shell the toolkit's bell sounds instead, whereas ConnectorMessage then shows nothing.
void ConnectorBeep()
{
    if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBeep(MB_ICONEXCLAMATION);
    else
        wxBell();
}

void ConnectorMessage(UINT nId)
{
    RegisterConnectorStrings();
    if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBox(LoadStringText(nId), MB_ICONEXCLAMATION);
}

// Whether the view's document window is maximized (a window shown as a tab
// always is) and the pointer at (x, y) of the view lies outside its client
// area: an end resolved there would attach to something the user cannot see.
bool IsOutsideMaximizedView(wxWindow* pWnd, int x, int y)
{
    if (!pWnd) return false;
    const wxSize client = pWnd->GetClientSize();
    if (x >= 0 && y >= 0 && x < client.x && y < client.y) return false;
    // The nearest MDI child frame among the parents decides. If it is not maximized, or there is
    // none, a pointer outside the client area may still attach.
    for (wxWindow* p = pWnd->GetParent(); p; p = p->GetParent())
        if (auto* pChild = wxDynamicCast(p, wxMDIChildFrame)) return pChild->IsMaximized();
    return false;
}

// Takes client coordinates, because the outside test compares them with the window's client size.
// The conditional binds looser than the or, so either reason alone suppresses attaching.
CAttachKeys ViewAttachKeys(wxWindow* pWnd, int x, int y)
{
    CAttachKeys keys;
    keys.bClickPoint = IsAttachAtClickPoint() ? TRUE : FALSE;
    keys.bSuppressed = IsAttachSuppressed() || IsOutsideMaximizedView(pWnd, x, y) ? TRUE : FALSE;
    return keys;
}

// Looks at the attached objects only; the connection point id plays no part.
bool IsFreeEntry(const WaypointEntry& e)
{
    return !e.pFig && !e.pCon;
}

// Empty hints add nothing, and the three-space separator goes in only when there is text before
// it.
void AppendConnectorHint(CString& s, const CString& add)
{
    if (add.IsEmpty()) return;
    if (!s.IsEmpty()) s += "   ";
    s += add;
}

// The attribute record a new path is drawn with: the current connector
// style copy's.
CConAttribs* CurrentConAttribs(CZarnDoc& doc)
{
    // The pointer leads into the document's style copy and is not owned by the caller. It is null
    // without a current style, and then neither tracking nor the band does anything.
    return doc.m_pCurConStyle ? &doc.m_pCurConStyle->m_attribs : nullptr;
}

// The just-clicked flag of the fragment stamp and where the cursor was.
bool g_bFragmentJustClicked = false;
// Client coordinates of the last stamp. ShowConnectorSample measures from here how far the pointer
// has gone, and the pair is shared by all views.
CPoint g_ptFragmentClick;
} // namespace

// ---- the path ----

int CZarnView::ConMinStep()
{
    // The double-click width in logical units, at least 1 so that a "less than" test still catches
    // a distance of zero. When zoomed in, 4 pixels may be 0.4 units, which rounds to 0 and is
    // raised to 1.
    return std::max(1, (int)std::lround(DeviceToLogicalLength(DoubleClickWidth())));
}

// Replaces any path the view still holds. The new one is empty, so the caller must add entries and
// then raise m_nConFixed before tracking starts.
int CZarnView::BeginConnectorPath(int /*bNew*/)
{
    m_pConPath.reset(new (std::nothrow) CWaypointPath);
    if (!m_pConPath)
    {
        ConnectorMessage(IDS_NO_MEMORY);
        return 0;
    }
    // Counts the leading entries that are settled. Entries beyond it are provisional and follow
    // the pointer.
    m_nConFixed = 0;
    // While set, a press close to the last fixed point can count as a double click;
    // TrackConnectorMove clears it when the path gains or loses entries.
    m_bConPending = 1;
    return 1;
}

// Takes client coordinates and gives back a logical point. A result of 0 means no document or a
// pointer outside the workspace, and then the outputs are untouched, so callers initialise them. A
// result of 1 does not promise an object: both pointers may be null for a free point.
int CZarnView::HitConnectorEnd(int x, int y, CPoint& ptOut, BOOL bSkipFlagged, BOOL bNoConnectors,
                               int nStyleFilter, CFigure** ppFig, int* pnConPtId,
                               CConnector** ppCon, CDC* /*pDC*/, const POINT* pPrev)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || IsClientPointOutsideWorkspace(x, y)) return 0;
    const CPoint p = DPtoLPPoint(x, y);
    ResolveConnectorEnd(*pDoc, p.x, p.y, ptOut, bSkipFlagged, bNoConnectors, nStyleFilter, ppFig,
                        pnConPtId, ppCon, m_nHandleSize, pPrev, ViewAttachKeys(m_pWnd, x, y));
    return 1;
}

// The band is drawn by inversion, so a second call with the same path, attributes and nFirst
// erases the first. Callers must therefore erase before they change the path or the members used
// here. A path of fewer than two entries has no band.
void CZarnView::DrawConBand(const CWaypointPath* pPath, int nFirst)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !pPath || pPath->GetCount() < 2 || !m_pConAttribs) return;
    CDC dc;
    if (!BeginFeedback(dc)) return;
    DrawPathXor(*pDoc, pPath, &dc, m_pConAttribs, m_nConStyle, m_nConEnd, m_bConRedraw, nFirst);
    ++m_nConBandDraws;
    // The changed pixels: the whole path's box with room for its ends.
    const CPoint first = pPath->GetFirstPoint();
    CRect rc(first.x, first.y, first.x, first.y);
    for (int i = 0; i < pPath->GetCount(); ++i)
    {
        const CPoint pt = pPath->GetEntry(i)->pt;
        rc.left = std::min(rc.left, pt.x);
        rc.top = std::min(rc.top, pt.y);
        rc.right = std::max(rc.right, pt.x);
        rc.bottom = std::max(rc.bottom, pt.y);
    }
    // The margin is the longer end symbol plus 8: ends of 10 and 14 widen the box by 22 on each
    // side.
    const int nEnds = std::max(m_pConAttribs->m_nEnd1Length, m_pConAttribs->m_nEnd2Length) + 8;
    rc.InflateRect(nEnds, nEnds);
    EndFeedback(dc, LPtoDPRect(rc));
}

// ---- press, move, click, release ----

BOOL CZarnView::ConnectorToolLButtonDown(UINT nFlags, int x, int y)
{
    // With a path under way, a press is that path's next click and not the start of another.
    if (m_bConDrawing || m_bConRedraw) return ConnectorToolClick(nFlags, x, y);
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    CPoint pt;
    CFigure* pFig = nullptr;
    int nConPt = -1;
    CConnector* pCon = nullptr;
    if (!HitConnectorEnd(x, y, pt, FALSE, FALSE, m_nTargetStyle, &pFig, &nConPt, &pCon, nullptr,
                         nullptr))
    {
        ConnectorBeep();
        return TRUE;
    }
    // A failure has already been reported to the user, so the press just counts as handled.
    if (!BeginConnectorPath(1)) return TRUE;
    DiagLog("USER  Begin connector\n");
    m_pConAttribs = CurrentConAttribs(*pDoc);
    m_nConStyle = pDoc->m_nCurConStyle;
    // Entry 0 is the start and is settled at once, hence m_nConFixed of 1. A new path is pulled by
    // its end 2; re-routing stores the dragged end in the same member.
    m_pConPath->AddPoint(pt, pFig, nConPt, pCon);
    m_nConFixed = 1;
    m_bConPending = 1;
    m_nConEnd = 2;
    if (m_pWnd && !m_pWnd->HasCapture()) m_pWnd->CaptureMouse();
    // Has to be set before the move below, since TrackConnectorMove does nothing unless a path is
    // being drawn or re-routed.
    m_bConDrawing = 1;
    m_nConHover = 0;
    HideConPtFeedback();
    ConnectorToolMouseMove(nFlags, x, y);
    UpdateConnectorPrompt();
    return TRUE;
}

// Builds the whole new path in next while m_pConPath still describes the band on the screen, then
// compares the two to decide what to erase and redraw. Returns 0 when there is no path to track.
int CZarnView::TrackConnectorMove(UINT /*nFlags*/, int x, int y)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !m_pConPath || (!m_bConDrawing && !m_bConRedraw) || !m_pConAttribs) return 0;
    const DWORD w1 = m_pConAttribs->m_dwBehavior[0];
    CPoint prevPt;
    const POINT* pPrev = nullptr;
    // The entry before the moving one serves as reference for resolving the end: in a path of
    // three entries that is entry 1. Manual connectors get no reference.
    if (m_pConPath->GetCount() >= 2 && !(w1 & BC1_MANUAL))
    {
        prevPt = GetAttachPoint(*m_pConPath, m_pConPath->GetCount() - 2);
        pPrev = &prevPt;
    }
    CPoint pt;
    CFigure* pFig = nullptr;
    int nConPt = -1;
    CConnector* pCon = nullptr;
    CWaypointPath next;
    if (!HitConnectorEnd(x, y, pt, m_bConRedraw, FALSE, m_nTargetStyle, &pFig, &nConPt, &pCon,
                         nullptr, pPrev))
    {
        // Outside the workspace the provisional tail is dropped: with four entries of which two
        // are fixed, two remain.
        next = *m_pConPath;
        while (next.GetCount() > m_nConFixed)
            next.RemoveAt(next.GetCount() - 1);
    }
    else
        TrackConnectorPoint(*pDoc, *m_pConPath, next, m_nConFixed == 1, pt, m_nConFixed,
                            ConMinStep(), *m_pConAttribs, m_bConRedraw, m_nHandleSize, pFig, nConPt,
                            pCon, IsAltKeyDown(), m_conRoute);

    // A free point before a last point on a figure lines up with it.
    const int n = next.GetCount();
    if (!(w1 & BC1_MANUAL) && !m_bConRedraw && n >= 2 && next.GetEntry(n - 1)->pFig &&
        IsFreeEntry(*next.GetEntry(n - 2)))
    {
        const CPoint last = next.GetEntry(n - 1)->pt;
        const WaypointEntry free = *next.GetEntry(n - 2);
        POINT q;
        if (SnapSegmentToAxis(last.x, last.y, free.pt.x, free.pt.y, q, m_nHandleSize))
            next.SetEntry(n - 1, q.x, q.y, nullptr, -1, nullptr);
    }

    // While re-routing, a path that is the old chain again shows the real
    // connectors instead of a band.
    const bool bOldChain =
        m_bConRedraw && m_pConOrigPath && CWaypointPath::IsPrefixOf(m_pConOrigPath.get(), &next);
    // The band is on the screen exactly when the current path is not the old chain, so this flag
    // and bOldChain tell whether there is one to erase and one to draw.
    const bool bWasOldChain = m_bConRedraw && m_pConOrigPath &&
                              CWaypointPath::IsPrefixOf(m_pConOrigPath.get(), m_pConPath.get());
    // Draws without erasing first, which is right only when no band is on the screen.
    if (m_bReplaying)
    {
        *m_pConPath = next;
        if (!bOldChain) DrawConBand(m_pConPath.get(), 0);
        return 1;
    }
    int nCommon = CWaypointPath::CountCommonEntries(m_pConPath.get(), &next);
    // All entries are the same in both paths, so the band stays as it is and does not flicker.
    if (nCommon == next.GetCount() && nCommon == m_pConPath->GetCount()) return 1;
    // When the number of entries changes, the redraw starts one entry earlier. Clearing the
    // pending flag also keeps the next press from ending the path as a double click.
    if (next.GetCount() != m_pConPath->GetCount() && nCommon > 1)
    {
        --nCommon;
        m_bConPending = 0;
    }
    // Entries before nFirst stay on the screen. The erasing and the drawing call must use the same
    // value, or inverted remains would be left behind.
    const int nFirst = std::max(nCommon, 1);
    if (bWasOldChain != bOldChain)
    {
        // Between the band and the real connectors: the whole band goes or comes.
        if (!bWasOldChain) DrawConBand(m_pConPath.get(), 0);
        *m_pConPath = next;
        if (!bOldChain) DrawConBand(m_pConPath.get(), 0);
        return 1;
    }
    // Erases with the old path still in m_pConPath; the assignment must not move above this call.
    if (!bOldChain) DrawConBand(m_pConPath.get(), nFirst);
    *m_pConPath = next;
    if (!bOldChain) DrawConBand(m_pConPath.get(), nFirst);
    return 1;
}

// Works with or without a path. A running path is tracked first, then the end is resolved again to
// choose the cursor, the highlight and the status text. m_nConHover keeps the outcome for
// UpdateConnectorPrompt: 1 for a free point, 2 for a figure, 3 for a connector.
BOOL CZarnView::ConnectorToolMouseMove(UINT nFlags, int x, int y)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    RegisterConnectorStrings();
    const bool bTracking = (m_bConDrawing || m_bConRedraw) && m_pConPath;
    if (bTracking)
    {
        TrackConnectorMove(nFlags, x, y);
        StartAutoScroll(CPoint(x, y), FALSE);
    }
    // Worked out again here because the tracking above may have changed the number of entries.
    CPoint prevPt;
    const POINT* pPrev = nullptr;
    if (bTracking && m_pConPath->GetCount() >= 2 && m_pConAttribs &&
        !(m_pConAttribs->m_dwBehavior[0] & BC1_MANUAL))
    {
        prevPt = GetAttachPoint(*m_pConPath, m_pConPath->GetCount() - 2);
        pPrev = &prevPt;
    }
    CPoint pt;
    CFigure* pFig = nullptr;
    int nConPt = -1;
    CConnector* pCon = nullptr;
    const bool bGuides = bTracking && ZarnSettings().ShowConnectionGuides;
    if (!HitConnectorEnd(x, y, pt, FALSE, FALSE, -1, &pFig, &nConPt, &pCon, nullptr, pPrev))
    {
        HideConPtFeedback();
        SetToolCursor(VCUR_CONNECTOR);
        UpdateConnectorPrompt();
        return TRUE;
    }
    // Tested before the figure, so a connector wins if both are set.
    if (pCon)
    {
        m_nConHover = 3;
        if (bGuides)
            ShowConPtFeedback(nullptr, -2, TRUE, nullptr, pt);
        else
            HideConPtFeedback();
        SetToolCursor(VCUR_CONNECTOR_ON);
    }
    else if (pFig)
    {
        m_nConHover = 2;
        // Here -1 means the figure without a connection point and -2 a plain location on it, shown
        // at pt. Other values are ids that must be looked up in the figure's list.
        if (nConPt == -1)
        {
            HideConPtFeedback();
            SetToolCursor(VCUR_CONNECTOR_ON);
        }
        else if (nConPt == -2)
        {
            ShowConPtFeedback(pFig, -2, TRUE, nullptr, pt);
            SetToolCursor(VCUR_CONNECTOR_ON);
        }
        else if (bTracking && m_pConPath->GetCount() < 3 && m_pConPath->GetFirstFigure() == pFig &&
                 m_pConPath->GetFirstConPtId() == nConPt)
        {
            // The pointer is back on the connection point the path started from and no waypoint
            // lies between, so the point is not offered as a target. From three entries on it is.
            HideConPtFeedback();
            SetToolCursor(VCUR_CONNECTOR);
        }
        else if (!m_rgnRender.IsEmpty())
        {
            // A highlight drawn now would be painted over by the pending
            // repaint; the next move shows it.
            HideConPtFeedback();
            SetToolCursor(VCUR_CONNECTOR_ON);
        }
        else
        {
            SetToolCursor(VCUR_CONNECTOR_ON);
            const CConPtList* pList = GetConPtList(*pFig, FALSE);
            // The feedback wants an index, not an id. A missing list or an unknown id gives -1,
            // and nothing is highlighted.
            const int nIndex = pList ? pList->FindIndexById(nConPt) : -1;
            if (nIndex >= 0) ShowConPtFeedback(pFig, nIndex, FALSE, nullptr, pt);
            // The point's name, when it has one, stands in for the prompt.
            UpdateConnectorPrompt();
            if (nIndex >= 0 && !pList->GetAt(nIndex)->m_strName.IsEmpty())
                ShellWindows().SetStatusBarText(pList->GetAt(nIndex)->m_strName);
            // Leaving here keeps the prompt update at the end from overwriting the point's name.
            return TRUE;
        }
    }
    else
    {
        m_nConHover = 1;
        if (bGuides)
            ShowConPtFeedback(nullptr, -2, TRUE, nullptr, pt);
        else
            HideConPtFeedback();
        SetToolCursor(VCUR_CONNECTOR);
    }
    UpdateConnectorPrompt();
    return TRUE;
}

// Either settles the moving end as a waypoint and leaves the path open, or finishes it. A path
// finishes when it is a re-route, ends on a figure, is double-clicked at a free point, meets a
// connector or has no free slots. bButtonUp turns the double-click test off, so the release of a
// button cannot pass for a second click.
BOOL CZarnView::ConnectorToolClick(UINT /*nFlags*/, int x, int y, BOOL bButtonUp)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !m_pConPath) return FALSE;
    const BOOL bSuppressed = IsAttachSuppressed() ? TRUE : FALSE;
    bool bFinish = m_bConRedraw != 0;
    const int nCount = m_pConPath->GetCount();
    if (!bFinish && nCount > 0 && m_pConPath->GetLastFigure())
    {
        // The end on the figure becomes settled too, but the count never goes beyond the entries
        // there are.
        m_nConFixed = std::min(m_nConFixed + 1, nCount);
        bFinish = true;
    }
    if (!bFinish)
    {
        const CPoint raw = DPtoLPPoint(x, y);
        POINT snapped = raw;
        CPoint prevPt;
        const POINT* pPrev = nullptr;
        if (nCount >= 2 && m_pConAttribs && !(m_pConAttribs->m_dwBehavior[0] & BC1_MANUAL))
        {
            prevPt = GetAttachPoint(*m_pConPath, nCount - 2);
            pPrev = &prevPt;
        }
        DocSnapPoint(*pDoc, snapped, pPrev);
        // Needs more than the start to be fixed, so a double click on the start alone does not end
        // the path. With a step of 4 and the last fixed point at (100, 100), a press at (102, 101)
        // is about 2.2 away and ends it.
        if (m_nConFixed > 1 && m_bConPending && !bButtonUp)
        {
            const WaypointEntry* pLast = m_pConPath->GetEntry(m_nConFixed - 1);
            if (pLast && CalcDistance(CPoint(snapped), pLast->pt) < ConMinStep())
            {
                // A double click at a free point: the path ends there.
                while (m_pConPath->GetCount() > m_nConFixed)
                    m_pConPath->RemoveAt(m_pConPath->GetCount() - 1);
                bFinish = true;
            }
        }
        // With attaching suppressed, a connector under the pointer is ignored and the click can
        // become a plain waypoint.
        if (!bFinish && !bSuppressed)
        {
            // Both points are tried, because snapping can pull the point off a connector the
            // pointer is on, or onto one beside it.
            for (CPoint at : {raw, CPoint(snapped)})
            {
                CConnector* pCon = pDoc->FindConAt(at.x, at.y, m_nHandleSize, FALSE, nullptr);
                if (pCon && !pCon->IsGrouped())
                {
                    m_nConFixed = m_pConPath->GetCount();
                    bFinish = true;
                    break;
                }
            }
        }
        if (!bFinish)
        {
            // Without a free slot there is no room for another moving end, so the path finishes
            // with the entries it has.
            if (m_pConPath->GetFreeSlots() > 0)
            {
                // Raising the fixed count to the full count is what turns the moving end into a
                // waypoint; the next move adds a new tail after it.
                m_nConFixed = m_pConPath->GetCount();
                m_bConPending = 1;
            }
            else
            {
                m_nConFixed = m_pConPath->GetCount();
                bFinish = true;
            }
        }
    }
    // The path stays open, and so does the mouse capture.
    if (!bFinish) return TRUE;

    m_pConOrigPath.reset();
    if (m_bConRedraw)
    {
        pDoc->m_nSnapGuideCount = 0;
        // Cleared before the ending, as m_bConDrawing is below. The ending can show a message box,
        // and with both flags clear no mouse move or cancel arriving meanwhile touches the path.
        m_bConRedraw = 0;
        EndConnectorDrawing(TRUE, m_pConRedrawCon, m_nConEnd);
        m_nTargetStyle = -1;
    }
    else
    {
        m_bConDrawing = 0;
        EndConnectorDrawing(TRUE, nullptr, 2);
    }
    UpdateConnectorPrompt();
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    return TRUE;
}

// Tells a drag from a plain click: a release that does not count as a drag returns TRUE and leaves
// the path open for further clicks.
BOOL CZarnView::ConnectorToolLButtonUp(UINT nFlags, int x, int y)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !m_pConPath || (!m_bConDrawing && !m_bConRedraw)) return FALSE;
    const CPoint p = DPtoLPPoint(x, y);
    const WaypointEntry* pLastFixed =
        m_nConFixed > 0 ? m_pConPath->GetEntry(m_nConFixed - 1) : nullptr;
    // When the last fixed entry is on a figure, only a release on a different figure counts. Over
    // empty space or the same figure the path goes on.
    if (pLastFixed && pLastFixed->pFig)
    {
        CFigure* pFig = pDoc->FindFigAt(p.x, p.y, m_nHandleSize, FALSE, FALSE, nullptr,
                                        m_nTargetStyle, FALSE, FALSE);
        if (!pFig || pFig == pLastFixed->pFig) return TRUE;
        return ConnectorToolClick(nFlags, x, y, TRUE);
    }
    if (m_pConPath->GetCount() <= 1) return TRUE;
    const CPoint last = m_pConPath->GetLastPoint();
    // A release within one step of the path's last point is taken as the end of the click that set
    // it.
    if (CalcDistanceRounded(p, last) < ConMinStep()) return TRUE;
    POINT snapped = p;
    DocSnapPoint(*pDoc, snapped, nullptr);
    if (CPoint(snapped) != last) return ConnectorToolClick(nFlags, x, y, TRUE);
    return TRUE;
}

// ---- ending ----

void CZarnView::EndConnectorDrawing(BOOL bCreate, CConnector* pCon, int nEnd)
{
    CZarnDoc* pDoc = GetDocument();
    // The far figure gets its own flags back before the path is checked and created, so creation
    // sees the real values. Clearing the pointer prevents a second restore.
    if (m_pConSavedFig)
    {
        m_pConSavedFig->m_attribs.m_dwBehavior[0] = m_nConSavedFlags1;
        m_pConSavedFig->m_attribs.m_dwBehavior[1] = m_nConSavedFlags2;
        m_pConSavedFig = nullptr;
    }
    if (pDoc && m_pConPath)
    {
        const DWORD w1 = m_pConAttribs ? m_pConAttribs->m_dwBehavior[0] : 0;
        // Only new paths are thinned out; a re-routed one keeps its entries. The argument tells
        // whether the connector is curved or smoothed.
        if (!pCon) m_pConPath->RemoveRedundant((w1 & (BC1_CURVED | BC1_SMOOTHED)) ? TRUE : FALSE);
        HideConPtFeedback();
        // The record may belong to the connector being replaced: a copy.
        const CConAttribs attribs = m_pConAttribs ? *m_pConAttribs : CConAttribs();
        InvalidatePath(*pDoc, *m_pConPath, attribs);
        if (bCreate)
        {
            // Only NEWCON_OK creates a connector. The three known refusals show their message, and
            // any other result drops the path silently.
            const int nCheck =
                CheckNewConnectorPath(*pDoc, *m_pConPath, pCon != nullptr, ConMinStep());
            switch (nCheck)
            {
            case NEWCON_OK:
            {
                CFigure* pLabel = nullptr;
                // Creation reads its own copy, so it does not depend on what happens to m_pConPath
                // meanwhile.
                const CWaypointPath path = *m_pConPath;
                // A replacement passes on the lowest position found for the old chain, while a new
                // connector passes -1. pLabel remains null unless a label is handed back, and only
                // then can text editing start.
                if (CreateConnectorFromPath(*pDoc, path, pCon, nEnd, IsAttachSuppressed(), &pLabel,
                                            pCon ? m_nConZPos : -1))
                {
                    if (pLabel && ZarnSettings().AutoEditOnCreate) EditNewFigureText(pLabel);
                }
                break;
            }
            case NEWCON_FIG_TO_ITSELF:
                ConnectorMessage(IDS_CON_FIG_TO_ITSELF);
                break;
            case NEWCON_DUPLICATE:
                ConnectorMessage(IDS_CON_DUPLICATE);
                break;
            case NEWCON_CON_TO_ITSELF:
                ConnectorMessage(IDS_CON_CON_TO_ITSELF);
                break;
            default:
                break;
            }
        }
        pDoc->UpdateAllViews(nullptr);
    }
    // The state is dropped whether or not a connector was made. The drawing flags and the mouse
    // capture are not handled here; ConnectorToolClick takes care of them.
    m_pConPath.reset();
    m_pConOrigPath.reset();
    m_pConRedrawCon = nullptr;
    m_nConFixed = 0;
    m_bConPending = 0;
    m_nConZPos = -1;
    // Valid for one connector only, so it is cleared before the mode changes.
    if (m_bReturnToSelect)
    {
        m_bReturnToSelect = 0;
        EnterUIMode(UIMODE_DEFAULT_SELECT, 0);
        RefreshCursor();
    }
    m_nConStyle = -1;
    m_pConAttribs = nullptr;
}

// With bEraseOnly just the band goes and the whole state stays, so the path can be drawn again
// later. Otherwise the path is given up without creating anything. Returns 0 when there was
// nothing to cancel.
int CZarnView::CancelConnectorDrawing(BOOL bEraseOnly)
{
    if (!m_bConDrawing && !m_bConRedraw) return 0;
    const bool bOldChain = m_bConRedraw && m_pConOrigPath &&
                           CWaypointPath::IsPrefixOf(m_pConOrigPath.get(), m_pConPath.get());
    // Must run while the path and its attributes are still set. When the path equals the old chain
    // no band is showing, and this call would draw one instead of erasing it.
    if (!bOldChain) DrawConBand(m_pConPath.get(), 0);
    if (bEraseOnly) return 1;
    CZarnDoc* pDoc = GetDocument();
    if (m_bConRedraw && pDoc)
    {
        // The old chain stays: its replace marks go and its look comes back.
        for (POSITION pos = pDoc->m_pObjList->GetHeadPosition(); pos;)
            pDoc->m_pObjList->GetNextObj(pos)->m_bDrag = FALSE;
        if (pDoc->m_pStapleList)
            for (POSITION pos = pDoc->m_pStapleList->GetHeadPosition(); pos;)
                pDoc->m_pStapleList->GetNextObj(pos)->m_bDrag = FALSE;
        pDoc->m_nSnapGuideCount = 0;
        if (m_pConSavedFig)
        {
            m_pConSavedFig->m_attribs.m_dwBehavior[0] = m_nConSavedFlags1;
            m_pConSavedFig->m_attribs.m_dwBehavior[1] = m_nConSavedFlags2;
            m_pConSavedFig = nullptr;
        }
        m_nTargetStyle = -1;
        pDoc->UpdateAllViews(nullptr);
    }
    m_pConPath.reset();
    m_pConOrigPath.reset();
    m_pConRedrawCon = nullptr;
    m_nConFixed = 0;
    m_bConPending = 0;
    m_nConStyle = -1;
    m_pConAttribs = nullptr;
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    m_bConDrawing = 0;
    m_bConRedraw = 0;
    HideConPtFeedback();
    // Repeats a move at the current pointer position so that cursor and highlight fit the idle
    // tool. Both drawing flags are already clear, so this does not track a path.
    if (m_pWnd && GetUIMode() == UIMODE_CREATE_CONNECTOR)
    {
        const wxPoint wp = m_pWnd->ScreenToClient(wxGetMousePosition());
        ConnectorToolMouseMove(0, wp.x, wp.y);
    }
    UpdateConnectorPrompt();
    return 1;
}

// Rebuilds the status text from the attach mode, the hover state and what is being drawn. During a
// re-route the leading sentence is left out and the text consists of key hints only.
void CZarnView::UpdateConnectorPrompt()
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    RegisterConnectorStrings();
    // Mode 2 shows the same hints as mode 1.
    const int nMode = pDoc->m_nAttachMode == 2 ? 1 : pDoc->m_nAttachMode;
    CString s;
    if (m_bConDrawing)
        s = LoadStringText(IDS_PROMPT_DESTINATION);
    else if (!m_bConRedraw)
    {
        CString name;
        CConStylesLibrary* pStyles = pDoc->GetConStyles();
        // The name comes from the library when the current index finds a style there; otherwise
        // the document's style copy supplies it.
        if (CConStyle* pStyle = pStyles && pDoc->m_nCurConStyle >= 0
                                    ? pStyles->GetConStyle(pDoc->m_nCurConStyle)
                                    : nullptr)
            name = pStyle->m_strName;
        else if (pDoc->m_pCurConStyle)
            name = pDoc->m_pCurConStyle->m_strName;
        s.Format(LoadStringText(IDS_PROMPT_CREATE_CONNECTOR), (const char*)name);
    }
    if (!IsFragmentToolActive() && nMode != 0)
        AppendConnectorHint(s, LoadStringText(IDS_KEY_CTRL_FREEFORM));
    if (m_nConHover == 2)
    {
        if (nMode == 1)
            AppendConnectorHint(s, LoadStringText(IDS_KEY_SHIFT_CLICK_POINT));
        else if (nMode == 3)
            AppendConnectorHint(s, LoadStringText(IDS_KEY_SHIFT_CENTERS));
    }
    if (!m_bConDrawing)
        AppendConnectorHint(
            s, LoadStringText(m_bConRedraw ? IDS_KEY_ESC_CANCEL : IDS_KEY_ESC_SELECT_MODE));
    else
    {
        AppendConnectorHint(s, LoadStringText(IDS_KEY_ALT_ORTHOGONAL));
        // Dropping a junction and ending by double click are offered over a free point, or
        // anywhere when the attach mode is 0.
        if (m_nConHover == 1 || nMode == 0)
        {
            AppendConnectorHint(s, LoadStringText(IDS_KEY_CLICK_JUNCTION));
            AppendConnectorHint(s, LoadStringText(IDS_KEY_DBLCLICK_END));
        }
        AppendConnectorHint(s, LoadStringText(IDS_KEY_ESC_CANCEL));
    }
    ShellWindows().SetStatusBarText(s);
}

// ---- re-routing a chain from a dragged end ----

BOOL CZarnView::BeginConnectorReroute(CConnector* pCon, int nEnd)
{
    CZarnDoc* pDoc = GetDocument();
    // Refuses while another path is under way, since both kinds of tracking share the same
    // members.
    if (!pDoc || !pCon || m_bConDrawing || m_bConRedraw) return FALSE;
    if (!BeginConnectorPath(1)) return FALSE;
    int nLowest = -1;
    // Collects the chain with the dragged end as the last entry and the far end as entry 0. On
    // failure the path is dropped again and no re-route begins.
    if (!CollectConChain(*pDoc, *m_pConPath, pCon, nEnd, TRUE, &nLowest))
    {
        m_pConPath.reset();
        return FALSE;
    }
    // Kept unchanged so that TrackConnectorMove can notice when the path is back at the original
    // route.
    m_pConOrigPath = std::make_unique<CWaypointPath>(*m_pConPath);
    m_pConRedrawCon = pCon;
    m_nConEnd = nEnd;
    // Handed to the replacement when the re-route ends, so that it takes the old chain's place in
    // the order.
    m_nConZPos = nLowest;
    m_pConAttribs = &pCon->m_attribs;
    m_nConStyle = pCon->m_nStyle;
    const int nCount = m_pConPath->GetCount();
    // With BC1_ASSIST only the far end is fixed and the rest of the route may change; otherwise
    // only the dragged end moves. For a chain of five entries that gives 1 or 4.
    m_nConFixed = (pCon->m_attribs.m_dwBehavior[0] & BC1_ASSIST) ? 1 : std::max(1, nCount - 1);
    // The moving end's point is the only guide while it moves.
    pDoc->m_ptSnapGuides[0] = m_pConPath->GetLastPoint();
    pDoc->m_nSnapGuideCount = 1;
    // The far end on a connection point that goes when unused: the far
    // figure takes ends at its clicked outline meanwhile, so the end stays
    // where it is.
    const WaypointEntry* pFar = m_pConPath->GetEntry(0);
    if (pFar && pFar->pFig && pFar->nConPtId > 0)
    {
        const CConPtList* pList = GetConPtList(*pFar->pFig, FALSE);
        const int nIndex = pList ? pList->FindIndexById(pFar->nConPtId) : -1;
        if (nIndex >= 0 && pList->GetAt(nIndex)->m_nFlag)
        {
            // EndConnectorDrawing and CancelConnectorDrawing put these words back, so a re-route
            // has to end through one of them.
            m_pConSavedFig = pFar->pFig;
            m_nConSavedFlags1 = pFar->pFig->m_attribs.m_dwBehavior[0];
            m_nConSavedFlags2 = pFar->pFig->m_attribs.m_dwBehavior[1];
            pFar->pFig->m_attribs.m_dwBehavior[0] |= 0x8000000;
        }
    }
    // Set only after the steps that can fail, so a refused re-route leaves no tracking switched
    // on.
    m_bConRedraw = 1;
    m_nConHover = 0;
    if (m_pWnd && !m_pWnd->HasCapture()) m_pWnd->CaptureMouse();
    UpdateConnectorPrompt();
    return TRUE;
}

// ---- the fragment stamp ----

namespace
{
// The one cached picture of the fragment sample.
struct CSampleCache
{
    // The attributes, both sizes and the style index record what the bitmap was drawn for.
    // DrawSampleAt compares them before using the picture again.
    CConAttribs attribs;
    CSize sizeDevice{0, 0};
    CSize sizeLogical{0, 0};
    int nStyle = -1;
    std::unique_ptr<CBitmap> pBitmap;
};
// Created at the first call and shared by all views, which is why the style index and the pixel
// size are part of the comparison.
CSampleCache& SampleCache()
{
    static CSampleCache s_cache;
    return s_cache;
}
} // namespace

// Without a bitmap the next draw cannot reuse the cache and renders the picture anew.
void FreeConnectorSampleCache()
{
    SampleCache().pBitmap.reset();
    SampleCache().nStyle = -1;
}

// Lays the sample out in logical units in a box starting at (0, 0): its size, the connector's
// centre and ends, and the label's place. The style is not just read: an angle other than 0, 90,
// 180 or 270 is changed to 90 in it.
void CalcConnectorSampleLayout(CZarnDoc& doc, CSize& size, CConStyle& style, CRect& rc,
                               CPoint& end1, CPoint& centre, CPoint& end2, CRect& rcLabel,
                               int* pnLength)
{
    int nFigGap = 0, s = 0;
    doc.GetLabelSpacing(nFigGap, s);
    // The margin along one side of the box. The 4 * s added to both dimensions below is this
    // margin on two sides.
    const int d = 2 * s;
    CSize label(0, 0);
    if (style.m_bAutoLabel && !style.m_strAutoLabelText.IsEmpty()) label = doc.GetConLabelSize();
    const CConAttribs& at = style.m_attribs;
    const int nLength = style.m_nFragmentLength;
    int nThickness = 3 * std::max(1, (int)at.m_nLineWidth);
    int nAllow = 0;
    CEndSymbolsLibrary* pEnds = doc.GetEndSymbols();
    // Only centred symbols reach beyond the connector's end, by half their length. A symbol of
    // length 12 asks for 6 at an end and makes the line at least 12 thick.
    auto endAllowance = [&](int nEnd, int nEndLength)
    {
        const CEndSymbol* p = pEnds && nEnd > 0 ? pEnds->GetSymbol(nEnd) : nullptr;
        if (!p || !p->m_bCentered) return;
        nAllow = std::max(nAllow, nEndLength / 2);
        nThickness = std::max(nThickness, nEndLength);
    };
    endAllowance(at.m_nEnd1, at.m_nEnd1Length);
    endAllowance(at.m_nEnd2, at.m_nEnd2Length);
    // The larger allowance is applied at both ends, so the connector stays in the middle: a length
    // of 100 with an allowance of 6 gives 112.
    int nExtent = nLength + 2 * nAllow;
    if (style.m_nFragmentAngle != 0 && style.m_nFragmentAngle != 90 &&
        style.m_nFragmentAngle != 180 && style.m_nFragmentAngle != 270)
        style.m_nFragmentAngle = 90;
    const bool bHorizontal = style.m_nFragmentAngle == 90 || style.m_nFragmentAngle == 270;
    const bool bLabel = label.cx > 0 || label.cy > 0;
    if (bHorizontal)
    {
        // The label is placed beside half the line's thickness. With thickness 3, label height 12
        // and s of 2 the height is 2 + 12 + 4 = 18, and 26 with the margins.
        size.cx = std::max(nExtent, (int)label.cx);
        size.cy = bLabel ? (nThickness + 1) / 2 + label.cy + d : nThickness;
    }
    else
    {
        size.cx = bLabel ? (nThickness + 1) / 2 + label.cx + d : nThickness;
        size.cy = std::max(nExtent, (int)label.cy);
    }
    size.cx += 4 * s;
    size.cy += 4 * s;
    rc.SetRect(0, 0, size.cx, size.cy);
    centre = CPoint(size.cx / 2, size.cy / 2);
    // Position 1 puts the label above a horizontal connector or right of a vertical one, position
    // 2 on the opposite side. In the example with height 26, position 1 sets the centre at 26 - 1
    // - 4 = 21 and the label from 4 to 16.
    const int nPos = style.m_nAutoLabelPosition;
    if (bHorizontal)
    {
        if (nPos == 1) centre.y = size.cy - nThickness / 2 - d;
        if (nPos == 2) centre.y = d + nThickness / 2;
    }
    else
    {
        if (nPos == 1) centre.x = d + nThickness / 2;
        if (nPos == 2) centre.x = size.cx - nThickness / 2 - d;
    }
    // The label is centred in the box first. Positions 1 and 2 then move it along one axis; with
    // any other it stays over the line.
    rcLabel.SetRect(0, 0, label.cx, label.cy);
    rcLabel.OffsetRect((size.cx - label.cx) / 2, (size.cy - label.cy) / 2);
    if (nPos == 1 || nPos == 2)
    {
        if (bHorizontal)
            rcLabel.OffsetRect(0, (nPos == 1 ? d - rcLabel.top : size.cy - d - rcLabel.bottom));
        else
            rcLabel.OffsetRect((nPos == 1 ? size.cx - d - rcLabel.right : d - rcLabel.left), 0);
    }
    GetFragmentEnds(style, centre.x, centre.y, end1, end2);
    if (pnLength) *pnLength = nExtent;
}

// The tool mode alone is not enough: the current style must also ask for fragments and have a
// length other than zero.
int CZarnView::IsFragmentToolActive()
{
    CZarnDoc* pDoc = GetDocument();
    return GetUIMode() == UIMODE_CREATE_CONNECTOR && pDoc && pDoc->m_nCurConStyle != -1 &&
                   pDoc->m_pCurConStyle && pDoc->m_pCurConStyle->m_bFragmentCreation &&
                   pDoc->m_pCurConStyle->m_nFragmentLength != 0
               ? 1
               : 0;
}

BOOL CZarnView::FragmentToolLButtonDown(UINT /*nFlags*/, int x, int y)
{
    CZarnDoc* pDoc = GetDocument();
    CConStyle* pStyle = pDoc ? pDoc->m_pCurConStyle.get() : nullptr;
    if (!pStyle || !pStyle->m_bFragmentCreation || !pStyle->m_nFragmentLength) return FALSE;
    // The creation repaints over the sample.
    m_bSampleShown = 0;
    g_bFragmentJustClicked = true;
    g_ptFragmentClick = CPoint(x, y);
    POINT p = DPtoLPPoint(x, y);
    // The middle of the fragment is snapped, not its ends, which follow from the style's length
    // and angle.
    DocSnapPoint(*pDoc, p, nullptr);
    CPoint end1, end2;
    GetFragmentEnds(*pStyle, p.x, p.y, end1, end2);
    CWaypointPath path;
    // Both ends are entered as free points, with no figure or connector given.
    path.AddPoint(end1, nullptr, -1, nullptr);
    path.AddPoint(end2, nullptr, -1, nullptr);
    DiagLog("USER  Stamp connector fragment\n");
    // Stamped fragments never jog over others.
    const DWORD dwSaved = pStyle->m_attribs.m_dwBehavior[0];
    pStyle->m_attribs.m_dwBehavior[0] |= BC1_NO_CROSSOVERS;
    CreateConnectorFromPath(*pDoc, path, nullptr, 2, FALSE, nullptr, -1);
    // The style copy also serves later connectors, so the extra bit may last only for this one
    // creation.
    pStyle->m_attribs.m_dwBehavior[0] = dwSaved;
    pDoc->UpdateAllViews(nullptr);
    if (m_bReturnToSelect)
    {
        m_bReturnToSelect = 0;
        EnterUIMode(UIMODE_DEFAULT_SELECT, 0);
        RefreshCursor();
    }
    return TRUE;
}

BOOL CZarnView::FragmentToolMouseMove(UINT /*nFlags*/, int x, int y)
{
    CZarnDoc* pDoc = GetDocument();
    CConStyle* pStyle = pDoc ? pDoc->m_pCurConStyle.get() : nullptr;
    if (!pStyle) return FALSE;
    POINT p = DPtoLPPoint(x, y);
    DocSnapPoint(*pDoc, p, nullptr);
    // Converted back after snapping, so the sample shows where a click would place the fragment
    // and not where the pointer is.
    const CPoint snapped = LPtoDPPoint(p.x, p.y);
    CSize size;
    CRect rc, rcLabel;
    CPoint end1, centre, end2;
    CalcConnectorSampleLayout(*pDoc, size, *pStyle, rc, end1, centre, end2, rcLabel, nullptr);
    const CPoint mid = rc.CenterPoint();
    // DrawSampleAt centres the whole box, but a label moves the connector off the middle. With a
    // height of 26 and the centre at 21, the box goes 13 - 21 = -8 units, which brings the
    // connector itself onto the snapped point.
    const CPoint at(snapped.x + LPtoDPX(mid.x - centre.x), snapped.y + LPtoDPX(mid.y - centre.y));
    // Redraws only when the place changes. The old sample must be hidden first, because
    // ShowConnectorSample does nothing while one is shown.
    if (!m_bSampleShown || at != m_ptSample)
    {
        HideConnectorSample();
        ShowConnectorSample(nullptr, at);
    }
    UpdateConnectorPrompt();
    SetToolCursor(VCUR_CONNECTOR);
    return TRUE;
}

namespace
{
// Draws the sample centred on the device point, inverting the screen under
// its own pixels only.
void DrawSampleAt(CZarnView& view, CZarnDoc& doc, cairo_surface_t* pSurface, CPoint at,
                  CRect& rcDevice)
{
    CConStyle* pStyle = doc.m_pCurConStyle.get();
    if (!pStyle || !pSurface) return;
    CSize size;
    CRect rc, rcLabel;
    CPoint end1, centre, end2;
    CalcConnectorSampleLayout(doc, size, *pStyle, rc, end1, centre, end2, rcLabel, nullptr);
    // At least one pixel each way, so that a bitmap can be made at any zoom.
    const CSize dev(std::max(1, view.LPtoDPX(size.cx)), std::max(1, view.LPtoDPX(size.cy)));
    // The right and bottom edges are counted from the left and top, which keeps odd sizes exact: a
    // width of 7 runs from at.x - 3 to at.x + 4.
    rcDevice.SetRect(at.x - dev.cx / 2, at.y - dev.cy / 2, at.x - dev.cx / 2 + dev.cx,
                     at.y - dev.cy / 2 + dev.cy);
    CSampleCache& cache = SampleCache();
    // The picture is reused only if attributes, pixel size and style match; the logical size may
    // differ by one unit.
    const bool bReuse = cache.pBitmap && cache.attribs.IsEqual(pStyle->m_attribs) &&
                        cache.sizeDevice == dev && std::abs(cache.sizeLogical.cx - size.cx) <= 1 &&
                        std::abs(cache.sizeLogical.cy - size.cy) <= 1 &&
                        cache.nStyle == doc.m_nCurConStyle;
    CDC screen;
    if (!screen.AttachSurface(pSurface)) return;
    if (!bReuse)
    {
        cache.pBitmap = std::make_unique<CBitmap>();
        CDC mem;
        if (!mem.CreateCompatibleDC(&screen) ||
            !cache.pBitmap->CreateCompatibleBitmap(&screen, dev.cx, dev.cy))
        {
            // Dropped so that the next call does not take a failed bitmap for a finished picture.
            cache.pBitmap.reset();
            return;
        }
        CBitmap* pOld = mem.SelectObject(cache.pBitmap.get());
        mem.FillSolidRect(0, 0, dev.cx, dev.cy, RGB(0, 0, 0));
        // White ink on black: inverting copies change only the sample's pixels.
        {
            // The enclosing block ends the Graphics object before the bitmap is taken out of the
            // memory DC.
            Gdiplus::Graphics g(mem.GetSafeHdc());
            g.SetPageUnit(Gdiplus::UnitPixel);
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            // A copy, so that turning the ink white does not recolour the style.
            CConAttribs ink = pStyle->m_attribs;
            ink.m_crColor = ink.m_crEnd1FillColor = ink.m_crEnd2FillColor = RGB(255, 255, 255);
            // Scales from layout units to bitmap pixels: 50 in a box 100 wide becomes 100 in a
            // bitmap of 200. A zero size gives 0 instead of a division by zero.
            auto toDevice = [&](CPoint p) {
                return CPoint(size.cx ? p.x * dev.cx / size.cx : 0,
                              size.cy ? p.y * dev.cy / size.cy : 0);
            };
            DrawConnectorSamplePath(&g, ink, &doc, toDevice(end1), toDevice(end2), FALSE, FALSE);
        }
        // A bitmap can be selected into only one DC at a time, so it must be released here before
        // the copying DC below takes it.
        mem.SelectObject(pOld);
        cache.attribs = pStyle->m_attribs;
        cache.sizeDevice = dev;
        cache.sizeLogical = size;
        cache.nStyle = doc.m_nCurConStyle;
    }
    CDC mem;
    if (!mem.CreateCompatibleDC(&screen)) return;
    CBitmap* pOld = mem.SelectObject(cache.pBitmap.get());
    // Black source pixels leave the screen unchanged under SRCINVERT, and a second identical copy
    // restores the rest. Hiding the sample relies on this.
    screen.BitBlt(rcDevice.left, rcDevice.top, dev.cx, dev.cy, &mem, 0, 0, SRCINVERT);
    mem.SelectObject(pOld);
    screen.Flush();
}
} // namespace

void CZarnView::ShowConnectorSample(CDC* /*pDC*/, CPoint ptDevice)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    if (g_bFragmentJustClicked)
    {
        // After a stamp the sample stays away until the pointer has moved a double-click width, so
        // it does not cover the new fragment at once.
        if (CalcDistanceRounded(ptDevice, g_ptFragmentClick) < DoubleClickWidth()) return;
        g_bFragmentJustClicked = false;
    }
    // Drawing a second time would erase a sample that is already shown.
    if (m_bSampleShown || !EnsureSurface()) return;
    CRect rc;
    DrawSampleAt(*this, *pDoc, GetSurface(), ptDevice, rc);
    FlushSurfaceRect(rc);
    m_bSampleShown = 1;
    // HideConnectorSample must invert at exactly this place.
    m_ptSample = ptDevice;
}

// Erases by drawing the same sample again, so it has to run before the style or the zoom changes.
// With no sample shown it returns FALSE and leaves pPt unset.
BOOL CZarnView::HideConnectorSample(CDC* /*pDC*/, CPoint* pPt)
{
    if (!m_bSampleShown) return FALSE;
    m_bSampleShown = 0;
    CZarnDoc* pDoc = GetDocument();
    if (pDoc && EnsureSurface())
    {
        CRect rc;
        DrawSampleAt(*this, *pDoc, GetSurface(), m_ptSample, rc);
        FlushSurfaceRect(rc);
    }
    if (pPt) *pPt = m_ptSample;
    return TRUE;
}
