/*
 * Push buttons with an image, a caption or both, which can stay down and can form groups where
 * pressing one lets the others up. Two states run side by side: m_bPushed follows the mouse while
 * it is held, and m_bPressed is the lasting state changed by Press and Release. Mouse events pass
 * through OnMouse to the handlers, which change these states and ask for a repaint; painting goes
 * through PaintFace and DrawItem to DrawContent. Groups work by a command sent to the parent's
 * descendants, with the group and the button to spare held in two file-wide variables. CFlatButton
 * adds a hover frame and its own face but shares the content drawing.
 */
#include "editor/dialogs/controls/image_button.h"

#include "editor/render/common/button_face.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/shell/app/zarn_app.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <wx/dcclient.h>

namespace
{
// The group being pressed and the control id of the button pressed in it.
int g_nPressedGroup = 0;
// The release command carries neither value, so both must be set before it is sent; OnCommand
// compares them with the button's own.
UINT g_nPressedCtrl = 0;

// Stands in as the transparent colour when m_crTransparent is (COLORREF)-1.
constexpr COLORREF kDefaultKey = RGB(1, 254, 0);

// TA_LEFT is 0, so a zero argument counts as a valid left alignment.
bool IsAlignment(int n)
{
    return n == TA_LEFT || n == TA_RIGHT || n == TA_CENTER;
}
} // namespace

CImageButton::CImageButton(wxWindow* pParent, int nId, const wxString& caption, const wxPoint& pos,
                           const wxSize& size)
{
    Create(pParent, nId, caption, pos, size);
}

CImageButton::~CImageButton()
{
    // wxWidgets does not allow a window to be destroyed while it still holds the mouse.
    if (HasCapture()) ReleaseMouse();
    DeleteBitmaps();
}

bool CImageButton::Create(wxWindow* pParent, int nId, const wxString& caption, const wxPoint& pos,
                          const wxSize& size)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(pParent, nId, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
        return false;
    SetLabel(caption);
    Init();
    return true;
}

// Looks for the placeholder first, so that no button is made when there is nothing to replace. The
// new button carries the same id and then takes the placeholder's position in the dialog.
BOOL CImageButton::SubclassDlgItem(UINT nId, wxWindow* pParent)
{
    if (!FindDlgItem(pParent, (int)nId)) return FALSE;
    if (!Create(pParent, (int)nId)) return FALSE;
    return TakePlaceOfDlgItem(pParent, (int)nId, this);
}

void CImageButton::Init()
{
    Bind(wxEVT_PAINT, &CImageButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CImageButton::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CImageButton::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CImageButton::OnMouse, this);
    Bind(wxEVT_MOTION, &CImageButton::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CImageButton::OnCaptureLost, this);
    Bind(EVT_HOVER_MESSAGE, &CImageButton::OnHoverMessage, this);
}

void CImageButton::OnHoverMessage(wxCommandEvent& event)
{
    OnHover(event.GetInt() == (int)WM_HOVER_ENTER);
}

void CImageButton::DeleteBitmaps()
{
    if (m_hBitmap) DeleteObject(m_hBitmap);
    if (m_hBitmapDisabled) DeleteObject(m_hBitmapDisabled);
    // Clearing the handles lets LoadBitmaps and the destructor both call this without deleting an
    // image twice.
    m_hBitmap = m_hBitmapDisabled = nullptr;
}

// A value out of range falls back to a default instead of being clamped: a border of 5 becomes 2,
// and a text position of 101 percent becomes 50, not 100. The button also starts again as not
// pressed.
void CImageButton::SetOptions(int nGroup, BOOL bToggle, int nBorder, int nTextAlign,
                              int nBitmapAlign, int nTextX, int nTextY, COLORREF crFace,
                              COLORREF crFacePressed, COLORREF crTransparent)
{
    m_nGroup = nGroup;
    m_bToggle = bToggle;
    m_nBorder = nBorder >= 0 && nBorder <= 2 ? nBorder : 2;
    m_nTextAlign = IsAlignment(nTextAlign) ? nTextAlign : (int)TA_CENTER;
    m_nBitmapAlign = IsAlignment(nBitmapAlign) ? nBitmapAlign : (int)TA_CENTER;
    m_nTextX = nTextX >= 0 && nTextX <= 100 ? nTextX : 50;
    m_nTextY = nTextY >= 0 && nTextY <= 100 ? nTextY : 50;
    m_crFace = crFace;
    m_crFacePressed = crFacePressed;
    m_crTransparent = crTransparent;
    m_bPressed = 0;
}

// The old images are dropped first, whatever follows. An id of 0 means no image, so two zeros
// leave the button without any and still return TRUE.
BOOL CImageButton::LoadBitmaps(UINT nId, UINT nDisabledId)
{
    DeleteBitmaps();
    if (nId != 0)
    {
        m_hBitmap = LoadBitmapResource(nId);
        if (!m_hBitmap) return FALSE;
    }
    if (nDisabledId != 0)
    {
        m_hBitmapDisabled = LoadBitmapResource(nDisabledId);
        if (!m_hBitmapDisabled) return FALSE;
    }
    return TRUE;
}

void CImageButton::Press()
{
    if (m_bPressed) return;
    m_bPressed = 1;
    if (GetHandle()) Refresh();
    if (m_nGroup != 0)
    {
        // The variables must be set before the command goes out, since it comes back to this
        // button as well. With 101 down in group 3, pressing 102 stores 3 and 102: 101 releases
        // itself, and 102 is spared by its id.
        g_nPressedGroup = m_nGroup;
        g_nPressedCtrl = GetDlgCtrlID();
        SendCommandToDescendants(GetParent(), ID_RELEASE_GROUP, 0);
    }
}

// Returns 1 only when the button was down, so a caller can tell whether anything changed. Nothing
// is sent to the group.
int CImageButton::Release()
{
    if (!m_bPressed) return 0;
    m_bPressed = 0;
    if (GetHandle()) Refresh();
    return 1;
}

// Goes down through nested windows, so the buttons of a group may sit in different panels below
// the parent. Only a CImageButton gets the command, and the parent itself does not.
void SendCommandToDescendants(wxWindow* pParent, WPARAM wParam, LPARAM lParam)
{
    if (!pParent) return;
    // A copy: a command may change the children.
    const wxWindowList children = pParent->GetChildren();
    for (wxWindow* pChild : children)
    {
        if (auto* pButton = dynamic_cast<CImageButton*>(pChild)) pButton->OnCommand(wParam, lParam);
        SendCommandToDescendants(pChild, wParam, lParam);
    }
}

void ReleaseButtonGroup(int nGroup, wxWindow* pParent)
{
    g_nPressedGroup = nGroup;
    // Id 0 spares no button with a nonzero id, so the whole group goes up. Without a parent the
    // values are only stored.
    g_nPressedCtrl = 0;
    if (pParent) SendCommandToDescendants(pParent, ID_RELEASE_GROUP, 0);
}

// TRUE means the command was meant for this button, even if it was already up. Buttons with group
// 0 belong to no group and ignore it.
BOOL CImageButton::OnCommand(WPARAM wParam, LPARAM /*lParam*/)
{
    if (LOWORD((DWORD)wParam) == ID_RELEASE_GROUP && m_nGroup != 0 && m_nGroup == g_nPressedGroup &&
        GetDlgCtrlID() != g_nPressedCtrl)
    {
        Release();
        return TRUE;
    }
    return FALSE;
}

// ODS_SELECTED tells only that the mouse holds the button down; the lasting pressed state is not
// in the flags and is read from m_bPressed when drawing.
UINT CImageButton::GetItemState() const
{
    UINT nState = 0;
    if (m_bPushed) nState |= ODS_SELECTED;
    if (!IsEnabled()) nState |= ODS_DISABLED;
    return nState;
}

void CImageButton::PaintFace(CDC* pDC, const CRect& rc)
{
    DRAWITEMSTRUCT dis;
    dis.CtlID = GetDlgCtrlID();
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = GetItemState();
    dis.pDC = pDC;
    dis.rcItem = rc;
    DrawItem(dis);
}

void CImageButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintWithCDC(this, dc, [this](CDC* pDC, const CRect& rc) { PaintFace(pDC, rc); });
}

void CImageButton::DrawItem(const DRAWITEMSTRUCT& dis)
{
    // Focus changes paint nothing: the button shows no focus rectangle.
    if (!(dis.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    CDC* pDC = dis.pDC;
    // A button with neither image nor caption passes FALSE for both flags, so its pressed state
    // does not reach the face.
    const bool bBare = !m_hBitmap && GetLabel().empty();
    DrawButtonFace(pDC, dis.rcItem, bBare ? FALSE : !m_bPressed, m_nBorder, bBare ? FALSE : TRUE,
                   m_crFace, m_crFacePressed);
    CRect rc(dis.rcItem);
    // Keeps the content off the border: a border of 2 takes 3 pixels from each side, while a
    // border of 0 leaves the whole rectangle.
    if (m_nBorder > 0) rc.DeflateRect(m_nBorder + 1, m_nBorder + 1);
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rc);
    DrawContent(pDC, rc, (dis.itemState & ODS_DISABLED) ? TRUE : FALSE,
                (dis.itemState & ODS_SELECTED) ? FALSE : TRUE);
    pDC->RestoreDC(nSaved);
}

void CImageButton::DrawContent(CDC* pDC, const CRect& rc, BOOL bDisabled, BOOL bUp)
{
    DrawImage(pDC, rc, bDisabled, bUp);
    DrawCaption(pDC, rc, bDisabled, bUp);
}

void CImageButton::DrawImage(CDC* pDC, const CRect& rc, BOOL bDisabled, BOOL /*bUp*/)
{
    // A disabled button without an image of its own for that state shows the normal one.
    HBITMAP hBitmap = bDisabled && m_hBitmapDisabled ? m_hBitmapDisabled : m_hBitmap;
    if (!hBitmap) return;
    BITMAP bm{};
    if (!GetObject(hBitmap, sizeof(bm), &bm)) return;
    // Centred by default: an image 16 wide in a width of 40 starts at 20 - 8 = 12. Aligned right,
    // one that is too wide starts at the left edge instead, and the caller's clipping cuts its
    // right side.
    int x = rc.left + rc.Width() / 2 - bm.bmWidth / 2;
    if (m_nBitmapAlign == TA_LEFT)
        x = rc.left;
    else if (m_nBitmapAlign == TA_RIGHT)
        x = std::max<int>(rc.left, rc.right - bm.bmWidth);
    const int y = rc.top + rc.Height() / 2 - bm.bmHeight / 2;
    DrawTransparentBitmap(pDC, hBitmap, x, y,
                          m_crTransparent == (COLORREF)-1 ? kDefaultKey : m_crTransparent, FALSE);
}

void CImageButton::DrawCaption(CDC* pDC, const CRect& rc, BOOL bDisabled, BOOL /*bUp*/)
{
    const wxString label = GetLabel();
    if (label.empty()) return;
    const CString text(label.utf8_str().data());
    CFont font;
    // If the window's font cannot be made, the caption is drawn in the font already selected, and
    // there is nothing to put back at the end.
    CFont* pOldFont = CreateWindowFont(this, pDC, font) ? pDC->SelectObject(&font) : nullptr;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld =
        pDC->SetTextColor(GetSysColor(bDisabled ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
    const UINT nOldAlign = pDC->SetTextAlign((UINT)m_nTextAlign | TA_BASELINE);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    // The percentage places an anchor, and the alignment decides whether the text starts, ends or
    // is centred there.
    const int x = rc.left + rc.Width() * m_nTextX / 100;
    // Puts the middle of the capitals at the wanted height. With a height of 30, 50 percent,
    // ascent 14 and internal leading 3, the baseline is 15 + 12 / 2 = 21.
    const int y =
        rc.top + rc.Height() * m_nTextY / 100 + (tm.tmAscent - tm.tmInternalLeading + 1) / 2;
    pDC->TextOut(x, y, text);
    pDC->SetTextAlign(nOldAlign);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    if (pOldFont) pDC->SelectObject(pOldFont);
}

// Image and caption are drawn over each other, so the larger of the two counts, not their sum. The
// edge is added on both sides: a 20 by 20 image with a border of 2 gives 26 by 26. Neither side
// goes below 16.
wxSize CImageButton::DoGetBestSize() const
{
    wxSize size(0, 0);
    if (m_hBitmap)
    {
        BITMAP bm{};
        if (GetObject(m_hBitmap, sizeof(bm), &bm)) size = wxSize(bm.bmWidth, bm.bmHeight);
    }
    if (!GetLabel().empty())
    {
        const wxSize text = GetTextExtent(GetLabel());
        size.x = std::max(size.x, text.x + 8);
        size.y = std::max(size.y, text.y + 4);
    }
    const int nEdge = 2 * (m_nBorder + 1);
    return wxSize(std::max(size.x + nEdge, 16), std::max(size.y + nEdge, 16));
}

// ---- mouse ----

void CImageButton::OnMouse(wxMouseEvent& event)
{
    const wxPoint pt = event.GetPosition();
    if (event.GetEventType() == wxEVT_LEFT_DOWN)
        OnLButtonDown(pt);
    else if (event.GetEventType() == wxEVT_LEFT_UP)
        OnLButtonUp(pt);
    else if (event.GetEventType() == wxEVT_LEFT_DCLICK)
        OnLButtonDblClk(pt);
    else
        OnMouseMove(pt);
}

// The capture is already gone here, so it must not be released again. The push ends without
// OnClicked, and m_bPressed keeps its value.
void CImageButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_bTracking = false;
    if (m_bPushed)
    {
        m_bPushed = false;
        Refresh();
    }
}

void CImageButton::DefaultLButtonDown()
{
    if (!IsEnabled()) return;
    // With the mouse captured, moves and the button-up arrive even when the pointer has left the
    // button.
    if (!HasCapture()) CaptureMouse();
    m_bTracking = true;
    m_bPushed = true;
    Refresh();
}

void CImageButton::DefaultLButtonUp(const wxPoint& pt)
{
    if (!m_bTracking) return;
    m_bTracking = false;
    if (HasCapture()) ReleaseMouse();
    // The push state must be read before it is cleared below. OnClicked runs last, when tracking
    // and capture have ended.
    const bool bClick = m_bPushed && GetClientRect().Contains(pt);
    m_bPushed = false;
    Refresh();
    if (bClick) OnClicked();
}

// Ends a push without a click; as tracking is off, the button-up that follows does nothing.
void CImageButton::EndPush()
{
    m_bTracking = false;
    if (HasCapture()) ReleaseMouse();
    m_bPushed = false;
    Refresh();
}

void CImageButton::OnLButtonDown(const wxPoint& /*pt*/)
{
    // The lasting state changes on the way down, so letting go outside the button prevents
    // OnClicked but does not undo the change. An ignored click starts no tracking and so brings no
    // OnClicked either.
    if (!m_bPressed)
    {
        DefaultLButtonDown();
        Press();
    }
    else if (m_bToggle || m_nGroup == 0)
    {
        DefaultLButtonDown();
        Release();
    }
    // A down button of a group without the toggle flag ignores the click,
    // like a radio button.
}

void CImageButton::OnLButtonUp(const wxPoint& pt)
{
    DefaultLButtonUp(pt);
}

void CImageButton::OnLButtonDblClk(const wxPoint& pt)
{
    // A double click counts as one more click.
    OnLButtonDown(pt);
}

void CImageButton::OnMouseMove(const wxPoint& pt)
{
    if (!m_bTracking) return;
    const bool bInside = GetClientRect().Contains(pt);
    // Repaints only when the pointer crosses the edge: the button comes up outside and goes down
    // again on return, as long as the mouse is held.
    if (bInside != m_bPushed)
    {
        m_bPushed = bInside;
        Refresh();
    }
}

// ---- CFlatButton ----

CFlatButton::CFlatButton(wxWindow* pParent, int nId, const wxString& caption, const wxPoint& pos,
                         const wxSize& size)
{
    CImageButton::Create(pParent, nId, caption, pos, size);
}

void CFlatButton::OnMouseMove(const wxPoint& pt)
{
    CImageButton::OnMouseMove(pt);
    // Names this window as the hover window on each move, held or not; hover events reach OnHover
    // through the handler bound in Init.
    SetHoverWindow(HandleFromWxWindow(this), FALSE);
}

void CFlatButton::OnHover(bool bEnter)
{
    const bool bHot = bEnter;
    if (bHot == m_bHot) return;
    m_bHot = bHot;
    Refresh();
}

void CFlatButton::DrawItem(const DRAWITEMSTRUCT& dis)
{
    if (!(dis.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    CDC* pDC = dis.pDC;
    // A button of a group looks as its pressed flag says, not as the mouse
    // holds it.
    const bool bSelected = m_nGroup == 0 && (dis.itemState & ODS_SELECTED);
    const bool bDown = m_bPressed != 0;
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    Draw3dFrame(pDC, dis.rcItem, bDown ? 2 : 3, crFace);
    CRect rcInside(dis.rcItem);
    rcInside.DeflateRect(1, 1);
    if (bSelected || bDown)
    {
        // The pressed look: the dither of face and highlight.
        const COLORREF crOldText = pDC->SetTextColor(crFace);
        const COLORREF crOldBk = pDC->SetBkColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        FillRectWithPattern(pDC, rcInside);
        pDC->SetBkColor(crOldBk);
        pDC->SetTextColor(crOldText);
        // Moves the content one pixel right and down while the button looks pressed.
        rcInside.OffsetRect(1, 1);
    }
    else
        pDC->FillSolidRect(&rcInside, crFace);
    const int nSaved = pDC->SaveDC();
    // The pixel taken off at the right and bottom keeps shifted content off the frame. For a
    // button 24 wide the inside is 1 to 23, shifted 2 to 24, and clipping ends at 23, before the
    // frame's last column.
    pDC->IntersectClipRect(rcInside.left, rcInside.top, rcInside.right - 1, rcInside.bottom - 1);
    DrawContent(pDC, rcInside, (dis.itemState & ODS_DISABLED) ? TRUE : FALSE,
                bSelected || bDown ? FALSE : TRUE);
    pDC->RestoreDC(nSaved);
    // Drawn over the first frame in the same place, so it must come last, and after RestoreDC,
    // because the content's clipping leaves out the frame.
    if (m_bHot) Draw3dFrame(pDC, dis.rcItem, bDown ? 2 : 1, crFace);
}
