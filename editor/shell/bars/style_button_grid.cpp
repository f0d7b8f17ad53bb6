/*
 * Implements the style bar's grids and their buttons. A grid copies the document's button list of
 * its kind, and Create builds child windows of the bar from that list and the planned row and
 * button counts. From then on m_nTop links list and windows: button i shows entry m_nTop + i, and
 * scrolling only hands the existing buttons other styles. Buttons paint through an image of their
 * own and pass clicks, hovering, the wheel and right clicks to the bar.
 */
#include "editor/shell/bars/style_button_grid.h"

#include "editor/model/styles/con_style.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/common/button_face.h"
#include "editor/render/output/style_samples.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/frame/ui_helpers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/bars/zarn_style_bar.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <cairo.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/scrolbar.h>

namespace
{

enum : UINT
{
    IDS_LABELS = 489,
    IDS_FIGURES = 430,
    IDS_CONNECTORS = 431,
};

// Per grid: header, list, first button and scroll bar ids, header text,
// command base and placing mode.
struct GridIds
{
    UINT nHeader, nCombo, nFirstButton, nScroll, nText, nBase;
    int nMode;
};
// Indexed by the SBAR_GRID_ values, so the rows must keep that order. Button ids count up from
// nFirstButton; with at most 100 slots the figures use 3500 to 3599, well clear of the connectors
// at 4000.
constexpr GridIds kGridIds[SBAR_GRID_COUNT] = {
    {2119, 2126, 3000, 2635, IDS_LABELS, ID_LBLSTYLE_FIRST, UIMODE_TEXT},
    {2116, 2124, 3500, 2633, IDS_FIGURES, ID_FIGSTYLE_FIRST, UIMODE_CREATE_FIGURE},
    {2120, 2125, 4000, 2634, IDS_CONNECTORS, ID_CONSTYLE_FIRST, UIMODE_CREATE_CONNECTOR},
};

void FillDocList(CZarnDoc& doc, int nGrid)
{
    if (nGrid == SBAR_GRID_LABELS)
        doc.FillLabelButtons();
    else if (nGrid == SBAR_GRID_FIGURES)
        doc.FillFigureButtons();
    else
        doc.FillConnectorButtons();
}

void ResetKindDefaults(CStyleButtonList& list, int nGrid)
{
    if (nGrid == SBAR_GRID_LABELS)
        list.ResetForLabels();
    else if (nGrid == SBAR_GRID_FIGURES)
        list.ResetForFigures();
    else
        list.ResetForConnectors();
}

} // namespace

// Returns the document's own list, not a copy, so changes made through the reference change the
// document. Any value other than labels or figures gives the connector list.
CStyleButtonList& StyleBarDocList(CZarnDoc& doc, int nGrid)
{
    switch (nGrid)
    {
    case SBAR_GRID_LABELS:
        return doc.m_lblButtons;
    case SBAR_GRID_FIGURES:
        return doc.m_figButtons;
    default:
        return doc.m_conButtons;
    }
}

// ---- the style button ----

CStyleButton::CStyleButton(CZarnStyleBar* pBar, int nGrid) : m_pBar(pBar), m_nGrid(nGrid) {}

// Capture is given back first, since wx does not expect a window to be destroyed while it holds
// the mouse. The device context draws on the image, so it goes before the image does.
CStyleButton::~CStyleButton()
{
    if (HasCapture()) ReleaseMouse();
    delete m_pDC;
    if (m_pImage) cairo_surface_destroy(m_pImage);
}

bool CStyleButton::Create(wxWindow* pParent, int nId, const wxRect& rc)
{
    // With this style wx does not erase the background before a paint, which avoids flicker; in
    // return OnPaint has to cover the whole client area, as the face drawing does.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(pParent, nId, rc.GetPosition(), rc.GetSize(), wxBORDER_NONE))
        return false;
    Bind(wxEVT_PAINT, &CStyleButton::OnPaint, this);
    for (const wxEventTypeTag<wxMouseEvent>& t :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,
          wxEVT_RIGHT_DOWN, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
        Bind(t, &CStyleButton::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CStyleButton::OnCaptureLost, this);
    return true;
}

void CStyleButton::SetStyle(CZarnDoc* pDoc, int nStyle)
{
    // Only a different document or index repaints. When the look of a style changes under the same
    // index, InvalidateStyle has to ask for the repaint.
    if (pDoc == m_pDoc && nStyle == m_nStyle) return;
    m_pDoc = pDoc;
    m_nStyle = nStyle;
    Refresh();
}

void CStyleButton::SetPressed(bool bPressed)
{
    if (bPressed == m_bPressed) return;
    m_bPressed = bPressed;
    Refresh();
}

void CStyleButton::DrawButton(CDC& dc, const CRect& rcClient)
{
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    CRect rc = rcClient;
    if (m_bPressed || m_bDown)
    {
        // Pressed: sunken sides over a lighter face, the content one pixel
        // down and right.
        dc.FillSolidRect(&rc, RGB(236, 236, 236));
        DrawButtonFace(&dc, rc, FALSE, 1, FALSE, -1, -1);
        CRect rcInside = rc;
        rcInside.DeflateRect(1, 1);
        dc.FillSolidRect(&rcInside, RGB(236, 236, 236));
        // The shifted rectangle is also used for the clip and the sample below, which is how the
        // content moves with the press.
        rc.OffsetRect(1, 1);
    }
    else if (m_bHot && m_nStyle >= 0)
        DrawButtonFace(&dc, rc, TRUE, 1, FALSE, -1, -1);
    else
        dc.FillSolidRect(&rc, crFace);
    if (!m_pDoc || m_nStyle < 0) return;
    // The device context is kept between paints, so the clip set here has to be undone by
    // RestoreDC or it would still limit the next drawing.
    const int nSaved = dc.SaveDC();
    dc.IntersectClipRect(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
    const BOOL bColor = m_pDoc->UseFullColorIcons();
    if (m_nGrid == SBAR_GRID_LABELS)
        DrawLabelStyleSample(&dc, rc, m_nStyle, m_pDoc, bColor);
    else if (m_nGrid == SBAR_GRID_FIGURES)
    {
        CFigStylesLibrary* pStyles = m_pDoc->GetFigStyles();
        if (CFigStyle* pStyle = pStyles ? pStyles->GetFigStyle(m_nStyle) : nullptr)
        {
            // On a button of 40 by 30 the sample runs from 5, 3 to 34, 26. A style index the
            // library does not know leaves the bare face.
            CRect rcSample = rc;
            rcSample.DeflateRect(5, 3);
            rcSample.right -= 1;
            rcSample.bottom -= 1;
            DrawFigStylePreview(*pStyle, m_pDoc, &dc, rcSample, TRUE, 0);
        }
    }
    else
    {
        CRect rcSample = rc;
        rcSample.DeflateRect(4, 4);
        DrawConStyleSample(&dc, m_nStyle, m_pDoc, rcSample, FALSE, FALSE, FALSE);
    }
    dc.RestoreDC(nSaved);
}

void CStyleButton::OnPaint(wxPaintEvent&)
{
    // wx requires the paint DC to be created in a paint handler even when nothing is drawn, so
    // this comes before the early returns.
    wxPaintDC pdc(this);
    const wxSize s = GetClientSize();
    if (s.x <= 0 || s.y <= 0) return;
    SizeOwnImage(s.x, s.y, m_pImage, m_pDC);
    if (!m_pDC) return;
    DrawButton(*m_pDC, CRect(0, 0, s.x, s.y));
    PaintSurface(pdc, m_pImage);
}

void CStyleButton::OnMouse(wxMouseEvent& event)
{
    const wxEventType t = event.GetEventType();
    // Right clicks and the wheel are handled before the check for a style, so the context menu and
    // scrolling also work over blank buttons.
    if (t == wxEVT_RIGHT_DOWN)
    {
        const wxPoint pt = ClientToScreen(event.GetPosition());
        m_pBar->ShowContextMenu(CPoint(pt.x, pt.y));
        return;
    }
    if (t == wxEVT_MOUSEWHEEL)
    {
        m_pBar->OnWheel(event);
        return;
    }
    if (m_nStyle < 0)
    {
        m_bHot = false;
        return;
    }
    // Motion counts as entering while the button is not hot. A blank button that receives a style
    // under a resting mouse gets no new enter event, and lights up on the next move this way.
    if (t == wxEVT_ENTER_WINDOW || (t == wxEVT_MOTION && !m_bHot))
    {
        m_bHot = true;
        Refresh();
        m_pBar->OnButtonHover(*this);
    }
    else if (t == wxEVT_LEAVE_WINDOW)
    {
        m_bHot = false;
        Refresh();
    }
    else if (t == wxEVT_LEFT_DOWN || t == wxEVT_LEFT_DCLICK)
    {
        m_bDown = true;
        // Capture brings the release here even when the mouse has left the button, so m_bDown
        // cannot stay set after a drag outside.
        if (!HasCapture()) CaptureMouse();
        Refresh();
    }
    else if (t == wxEVT_LEFT_UP)
    {
        const bool bWasDown = m_bDown;
        m_bDown = false;
        if (HasCapture()) ReleaseMouse();
        Refresh();
        // A release without a press on this button, or after the capture was lost, is not a click.
        if (!bWasDown) return;
        const wxPoint ptScreen = ClientToScreen(event.GetPosition());
        // The click counts only when released over the button itself. Both
        // run once this handler is done: a swap builds the buttons again.
        CZarnStyleBar* pBar = m_pBar;
        const int nGrid = m_nGrid;
        const int nStyle = m_nStyle;
        const bool bClick = GetClientRect().Contains(event.GetPosition());
        const bool bCtrl = event.ControlDown();
        // The call is queued on the bar and carries copies of the values instead of this button,
        // because the button may be destroyed before or during the click. The click runs ahead of
        // the release, and the release is reported even when it fell outside the button, with its
        // screen position and the state of Ctrl.
        pBar->CallAfter(
            [pBar, nGrid, nStyle, bClick, bCtrl, ptScreen]
            {
                if (bClick) pBar->OnButtonClick(nGrid, nStyle);
                pBar->OnButtonRelease(nGrid, CPoint(ptScreen.x, ptScreen.y), bCtrl);
            });
    }
}

// wx demands this handler from windows that capture the mouse. Clearing m_bDown cancels the press,
// so a later release does nothing.
void CStyleButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_bDown = false;
    Refresh();
}

// ---- a grid ----

CStyleButtonGrid::CStyleButtonGrid(int nGrid)
    : m_nGrid(nGrid), m_nSlots(nGrid == SBAR_GRID_LABELS ? kLabelGridSlots : kStyleGridSlots)
{
    ResetKindDefaults(m_list, nGrid);
}

// The windows are children of the bar and wx destroys them with it, so the grid frees nothing
// here. To remove them earlier, call DestroyWindows.
CStyleButtonGrid::~CStyleButtonGrid() = default;

void CStyleButtonGrid::FillFromDocument(CZarnDoc& doc)
{
    m_list.Reset();
    CStyleButtonList* pDocList = &StyleBarDocList(doc, m_nGrid);
    // Filling works on the document's list that pDocList already points to, so the copy below sees
    // the new entries.
    if (!pDocList->IsDefined()) FillDocList(doc, m_nGrid);
    m_list.Assign(*pDocList);
}

// Every pointer is cleared along with its window, which makes a second call harmless. The list and
// m_nTop stay, but the button count becomes 0, so the planned counts must be set again before
// Create can make buttons.
void CStyleButtonGrid::DestroyWindows()
{
    if (m_pHeaderWnd) m_pHeaderWnd->Destroy();
    m_pHeaderWnd = nullptr;
    m_pHeader = nullptr;
    if (m_pCombo) m_pCombo->Destroy();
    m_pCombo = nullptr;
    if (m_pScrollBar) m_pScrollBar->Destroy();
    m_pScrollBar = nullptr;
    for (CStyleButton*& p : m_buttons)
    {
        if (p) p->Destroy();
        p = nullptr;
    }
    m_nButtonCount = 0;
}

void CStyleButtonGrid::Show(bool bShow)
{
    // The casts give the three pointers one common type, which the braced list needs.
    for (wxWindow* p :
         {m_pHeaderWnd, static_cast<wxWindow*>(m_pCombo), static_cast<wxWindow*>(m_pScrollBar)})
        if (p) p->Show(bShow);
    for (CStyleButton* p : m_buttons)
        if (p) p->Show(bShow);
}

int CStyleButtonGrid::PlacingMode() const
{
    return kGridIds[m_nGrid].nMode;
}

UINT CStyleButtonGrid::HeaderId() const
{
    return kGridIds[m_nGrid].nHeader;
}

UINT CStyleButtonGrid::CommandBase() const
{
    return kGridIds[m_nGrid].nBase;
}

int CStyleButtonGrid::CurrentStyle(const CZarnDoc* pDoc) const
{
    if (!pDoc) return -1;
    switch (m_nGrid)
    {
    case SBAR_GRID_LABELS:
        return pDoc->GetCurLabelStyle();
    case SBAR_GRID_FIGURES:
        return pDoc->GetCurFigStyle();
    default:
        return pDoc->GetCurConStyle();
    }
}

bool CStyleButtonGrid::StyleExists(const CZarnDoc* pDoc, int nStyle) const
{
    if (!pDoc || nStyle < 0) return false;
    if (m_nGrid == SBAR_GRID_CONNECTORS)
        return pDoc->GetConStyles() && pDoc->GetConStyles()->GetConStyle(nStyle);
    const CFigStyle* pStyle =
        pDoc->GetFigStyles() ? pDoc->GetFigStyles()->GetFigStyle(nStyle) : nullptr;
    // Labels and figures share one style table and differ only in m_bLabel, so an index found
    // there still has to be of this grid's kind. Connectors have their own table.
    return pStyle && (pStyle->m_bLabel != 0) == (m_nGrid == SBAR_GRID_LABELS);
}

void CStyleButtonGrid::FillCombo(CZarnDoc* pDoc)
{
    m_nComboSel = -1;
    if (!m_pCombo) return;
    m_pCombo->Clear();
    if (!pDoc) return;
    // In any other mode nCur is -1, which matches no style index, so nothing is selected and
    // m_nComboSel stays -1.
    const int nCur = GetUIMode() == PlacingMode() ? CurrentStyle(pDoc) : -1;
    auto add = [&](const CString& name, int nStyle)
    {
        // The item data is needed because positions and indices differ once the other kind is
        // skipped: figure styles 0, 2 and 5 become items 0, 1 and 2. A negative result means the
        // item was not added and ends the filling.
        const int n = m_pCombo->Append(wxString::FromUTF8(name.GetString()),
                                       reinterpret_cast<void*>((intptr_t)nStyle));
        if (nStyle == nCur && n >= 0)
        {
            m_pCombo->SetSelection(n);
            m_nComboSel = n;
        }
        return n >= 0;
    };
    if (m_nGrid == SBAR_GRID_CONNECTORS)
    {
        const CConStylesLibrary* pStyles = pDoc->GetConStyles();
        for (int i = 0; pStyles && i < pStyles->GetCount(); ++i)
            if (const CConStyle* p = pStyles->GetConStyle(i))
                if (!add(p->m_strName, i)) break;
        return;
    }
    const CFigStylesLibrary* pStyles = pDoc->GetFigStyles();
    for (int i = 0; pStyles && i < pStyles->GetCount(); ++i)
        if (const CFigStyle* p = pStyles->GetFigStyle(i))
            if ((p->m_bLabel != 0) == (m_nGrid == SBAR_GRID_LABELS))
                if (!add(p->m_strName, i)) break;
}

// Needs the flags, counts and m_nTop set beforehand. The drop-down list is left empty and the
// scroll bar without a range; FillCombo and SetScrollPosition supply these afterwards.
bool CStyleButtonGrid::Create(CZarnDoc* pDoc, CZarnStyleBar* pBar, int& y, int nWidth)
{
    const GridIds& ids = kGridIds[m_nGrid];
    const int B = m_bScrollBar ? nWidth - 1 - kStyleBarScrollWidth : nWidth - 1;
    // The last column takes the rounding remainder. With a width of 121 and a scroll bar, B is
    // 110; four columns are 27 wide, and the last runs from 81 to 110, 29 wide.
    const int nColWidth = m_list.m_nColumns > 0 ? B / m_list.m_nColumns : B;
    // Mouse events go to the child window under the pointer, so each child forwards its right
    // click to the bar in screen coordinates. The bar's pointer is captured by value because the
    // handler outlives this call.
    const auto onRight = [pBar](wxMouseEvent& e)
    {
        const wxPoint pt =
            static_cast<wxWindow*>(e.GetEventObject())->ClientToScreen(e.GetPosition());
        pBar->ShowContextMenu(CPoint(pt.x, pt.y));
    };
    m_rcHeader = CRect(0, y, 0, y);
    m_rcCombo = CRect(0, y, 0, y);
    if (m_bHeader)
    {
        m_rcHeader = CRect(0, y, nWidth - 1, y + kStyleBarHeaderHeight);
        // The header is the kind's style picker when the program provides
        // one; without it the strip stays empty.
        if (const ToolbarPickerFactory& make = GetToolbarPickerFactory())
        {
            IToolbarPicker* pPicker = nullptr;
            if (!make(pBar, ids.nHeader, wxSize(m_rcHeader.Width(), m_rcHeader.Height()), pPicker))
            {
                // A factory that fails ends the creation, while one that succeeds without giving a
                // picker only leaves the strip empty. The flags are cleared to match, as this call
                // has made no window yet.
                m_bHeader = m_bCombo = m_bScrollBar = false;
                return false;
            }
            if (pPicker && pPicker->GetWindow())
            {
                m_pHeader = pPicker;
                m_pHeaderWnd = pPicker->GetWindow();
                m_pHeaderWnd->SetSize(m_rcHeader.left, m_rcHeader.top, m_rcHeader.Width(),
                                      m_rcHeader.Height());
                m_pHeaderWnd->SetLabel(wxString::FromUTF8(LoadStringText(ids.nText)));
                m_pHeader->SetDocument(pDoc);
                m_pHeaderWnd->Bind(wxEVT_RIGHT_DOWN, onRight);
            }
        }
        // The strip takes its height whether or not a picker fills it, as the planner counted it.
        y += kStyleBarHeaderHeight;
    }
    if (m_bCombo)
    {
        m_rcCombo = CRect(0, y, nWidth - 1, y + kStyleBarComboHeight);
        m_pCombo = new wxChoice(pBar, (int)ids.nCombo, wxPoint(0, y),
                                wxSize(nWidth - 1, kStyleBarComboHeight));
        // A small face keeps the list's text inside its 23 pixels. The face
        // of a height in pixels is found by measuring text at several sizes,
        // so it is found once (and kept for the program's life).
        static const wxFont* s_pSmallFont = new wxFont(wxSize(0, 11), wxFONTFAMILY_DEFAULT,
                                                       wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
        m_pCombo->SetFont(*s_pSmallFont);
        // Set again because the control was first sized with its default font.
        m_pCombo->SetSize(0, y, nWidth - 1, kStyleBarComboHeight);
        m_pCombo->Bind(wxEVT_RIGHT_DOWN, onRight);
        y += kStyleBarComboHeight;
    }
    const int h = m_list.m_nButtonHeight;
    for (int i = 0; i < m_nButtonCount && i < m_nSlots; ++i)
    {
        const int nCols = std::max(1, m_list.m_nColumns);
        const int row = i / nCols, col = i % nCols;
        const int left = col * nColWidth;
        const int right = col == nCols - 1 ? B : left + nColWidth;
        const int top = y + row * h;
        auto* pButton = new CStyleButton(pBar, m_nGrid);
        if (!pButton->Create(pBar, (int)ids.nFirstButton + i, wxRect(left, top, right - left, h)))
        {
            // No window exists yet, so the object is deleted directly instead of through Destroy.
            // Buttons made earlier stay in m_buttons for DestroyWindows.
            delete pButton;
            return false;
        }
        m_buttons[i] = pButton;
        const int nEntry = m_nTop + i;
        // A last row may have more buttons than entries: 7 entries in 3 columns can get 9 buttons,
        // and the last two receive -1 and stay blank.
        pButton->SetStyle(pDoc, nEntry < m_list.GetCount() ? m_list.GetStyle(nEntry) : -1);
    }
    // The plan asks for a scroll bar even when the bar is too short for any row, so the row count
    // is checked too.
    if (m_bScrollBar && m_nVisibleRows > 0)
    {
        m_pScrollBar =
            new wxScrollBar(pBar, (int)ids.nScroll, wxPoint(nWidth - 1 - kStyleBarScrollWidth, y),
                            wxSize(kStyleBarScrollWidth, m_nVisibleRows * h), wxSB_VERTICAL);
        m_pScrollBar->Bind(wxEVT_RIGHT_DOWN, onRight);
    }
    y += m_nVisibleRows * h;
    return true;
}

void CStyleButtonGrid::UpdateButtons(int nKeepPressed)
{
    for (int i = 0; i < m_nButtonCount && i < m_nSlots; ++i)
    {
        CStyleButton* p = m_buttons[i];
        if (!p) continue;
        const int nEntry = m_nTop + i;
        const int nStyle = nEntry < m_list.GetCount() ? m_list.GetStyle(nEntry) : -1;
        p->SetStyle(GetZarnStyleBar() ? GetZarnStyleBar()->GetDocument() : nullptr, nStyle);
        // The pressed look follows the style, not the window: after a scroll another button may
        // carry it. The test for a negative value keeps blank buttons, whose style is -1, from
        // being pressed when nothing is.
        p->SetPressed(nKeepPressed >= 0 && nStyle == nKeepPressed);
    }
}

void CStyleButtonGrid::SetScrollPosition()
{
    if (!m_pScrollBar) return;
    const int nCols = std::max(1, m_list.m_nColumns);
    m_nTop = std::clamp(m_nTop, 0, m_nMaxTop);
    // The scroll bar counts rows while m_nTop counts entries. A highest top of 12 in 4 columns
    // gives nRange 3, so a range of 4 with a thumb of 1 allows positions 0 to 3, which
    // ScrollGridTop multiplies by the columns again.
    const int nRange = m_nMaxTop / nCols;
    // The range counts the thumb: positions 0..maximum top / columns.
    m_pScrollBar->SetScrollbar(m_nTop / nCols, 1, nRange + 1, 1);
    m_pScrollBar->Enable(m_nMaxTop > 0);
}

void CStyleButtonGrid::OnScroll(int nCode, int nPos, int nKeepPressed)
{
    m_nTop = ScrollGridTop(nCode, nPos, m_nTop, m_nMaxTop, std::max(1, m_list.m_nColumns),
                           m_nVisibleRows);
    // Every step shows its result at once.
    UpdateButtons(nKeepPressed);
    // While the thumb is dragged the user's hand sets its position, so it is not moved from here
    // until another code arrives.
    if (nCode != SBAR_THUMBTRACK) SetScrollPosition();
}

void CStyleButtonGrid::ScrollToShow(int nStyle, int nKeepPressed)
{
    // Nothing moves when the style is already on a button, or when the list does not contain it.
    if (ButtonOfStyle(nStyle)) return;
    const int nEntry = m_list.IndexOfStyle(nStyle);
    if (nEntry < 0) return;
    const int nCols = std::max(1, m_list.m_nColumns);
    m_nTop =
        std::min(TopToShowEntry(nEntry, m_nTop, m_nButtonCount, nCols, m_nVisibleRows), m_nMaxTop);
    UpdateButtons(nKeepPressed);
    SetScrollPosition();
}

CStyleButton* CStyleButtonGrid::ButtonOfStyle(int nStyle) const
{
    // Blank buttons hold -1 and would otherwise match a request for no style.
    if (nStyle < 0) return nullptr;
    for (int i = 0; i < m_nButtonCount && i < m_nSlots; ++i)
        if (m_buttons[i] && m_buttons[i]->GetStyle() == nStyle) return m_buttons[i];
    return nullptr;
}

void CStyleButtonGrid::InvalidateStyle(int nStyle)
{
    if (CStyleButton* p = ButtonOfStyle(nStyle)) p->Refresh();
}

// Gives an empty rectangle when the style is scrolled out of view or not listed. CRect takes edges
// where wxRect holds a size, hence the sums.
CRect CStyleButtonGrid::StyleButtonScreenRect(int nStyle) const
{
    CStyleButton* p = ButtonOfStyle(nStyle);
    if (!p) return CRect(0, 0, 0, 0);
    const wxRect rc = p->GetScreenRect();
    return CRect(rc.x, rc.y, rc.x + rc.width, rc.y + rc.height);
}
