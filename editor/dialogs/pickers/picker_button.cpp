/*
 * Runs the life of a drop-down button: Create collects the cell values and builds the palette, a
 * press notifies the window and opens it, and a palette command comes back through OnCommand to
 * Select. Derived pickers override FillItems, the drawing methods and Select, and pass their
 * result on to the base Select, which stores it and notifies. While the palette is open the button
 * stays pushed and disabled until OnPaletteClosed undoes both.
 */
#include "editor/dialogs/pickers/picker_button.h"

#include "editor/render/common/dc_helpers.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/common/ui_mode.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>

CPickerButton::~CPickerButton()
{
    DestroyPopup();
}

BOOL CPickerButton::Create(UINT nCtrlId, wxWindow* pParent, int nCellHeight, int nCellWidth,
                           int nBdrY, int nBdrX, int nAlign, int nFixedCols, int nSepRow,
                           BOOL bExtra, BOOL bHoverNotify, BOOL bArrow, int nFaceAlign)
{
    m_nCtrlId = (WORD)nCtrlId;
    m_bHoverNotify = bHoverNotify;
    m_bArrow = bArrow;
    m_nFaceAlign = nFaceAlign;
    // The old palette goes before the items are refilled, as its cells refer to them by position.
    // A failure below therefore leaves the picker without a palette.
    DestroyPopup();
    m_items.Empty();
    if (!FillItems(m_items)) return 0;
    if (!m_palette.Init(this, ID_PALETTE_FIRST, m_items.m_nCount, nCellHeight, nCellWidth, nBdrY,
                        nBdrX, nAlign, nFixedCols, nSepRow,
                        bExtra ? ID_PALETTE_EXTRA : ID_PALETTE_NO_EXTRA))
        return 0;
    // A picker whose window exists is being rebuilt; else it takes the place
    // of the dialog's control.
    if (GetHandle()) return GetParent() == pParent && GetId() == (int)nCtrlId;
    // Reached just on the first creation of a dialog picker, when the button has no window of its
    // own yet.
    return SubclassDlgItem(nCtrlId, pParent);
}

// The value is stored before the notification, so a handler that asks for it gets the new one.
void CPickerButton::Select(WORD nValue)
{
    m_nCurValue = nValue;
    if (GetHandle()) Refresh();
    SendControlNotify(this, PKN_SELECT);
}

// Unlike Select this sends nothing, so a window can set the value while handling a notification.
void CPickerButton::SetPickerValue(int nValue)
{
    m_nCurValue = (WORD)nValue;
    if (GetHandle()) Refresh();
}

BOOL CPickerButton::FillItems(CPickerItems& /*items*/)
{
    return TRUE;
}

int CPickerButton::FillRange(CPickerItems& items, int nCount, int nFirst)
{
    // A count of 300 is cut to 250, the size of m_values, and a negative one becomes 0.
    nCount = std::clamp(nCount, 0, CPickerItems::kMaxItems);
    for (int i = 0; i < nCount; ++i)
        items.m_values[i] = (short)(nFirst + i);
    items.m_nCount = nCount;
    return 1;
}

// Turns a command into a value by its distance from ID_PALETTE_FIRST: with items 0 to 14,
// ID_PALETTE_FIRST + 9 gives 9 and ID_PALETTE_FIRST + 15 gives -1. The special commands are ruled
// out first, so they never reach the array.
int CPickerButton::CommandToItem(UINT nCmd) const
{
    if ((nCmd >= ID_PALETTE_EXTRA && nCmd <= ID_PALETTE_EXTRA_LAST) ||
        nCmd == ID_PALETTE_DIVIDER_MIDDLE || nCmd == ID_PALETTE_DIVIDER_LAST ||
        nCmd == ID_PALETTE_FILLER)
        return -1;
    if (nCmd >= ID_PALETTE_FIRST && nCmd <= ID_PALETTE_LAST &&
        (int)(nCmd - ID_PALETTE_FIRST) < m_items.m_nCount)
        return m_items.m_values[nCmd - ID_PALETTE_FIRST];
    return -1;
}

BOOL CPickerButton::HasItem(int nValue) const
{
    for (int i = 0; i < m_items.m_nCount; ++i)
        if (m_items.m_values[i] == nValue) return TRUE;
    return FALSE;
}

void CPickerButton::DrawCell(CDC* /*pDC*/, const CRect& /*rc*/, int /*nValue*/, BOOL /*bPattern*/)
{
}

WORD CPickerButton::GetCurSelData() const
{
    // The cast makes -1 into 0xFFFF.
    return (WORD)CommandToItem(m_nHoverCmd);
}

void CPickerButton::SetBlankWhenDisabled(BOOL bBlank)
{
    if (m_bBlankWhenDisabled == bBlank) return;
    m_bBlankWhenDisabled = bBlank;
    if (GetHandle()) Refresh();
}

void CPickerButton::NotifyDropDown()
{
    SendControlNotify(this, PKN_DROPDOWN);
}

void CPickerButton::KeepViewTextOpen()
{
    // OnPaletteClosed tests the same condition and gives the focus back.
    if (IsActiveViewEditingText()) ShellWindows().IgnoreViewTextKillFocus();
}

void CPickerButton::NotifyHover()
{
    SendControlNotify(this, PKN_HOVER);
}

void CPickerButton::DestroyPopup()
{
    m_palette.Destroy();
}

BOOL CPickerButton::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nCmd = LOWORD((DWORD)wParam);
    if (nCmd >= ID_PALETTE_EXTRA && nCmd <= ID_PALETTE_EXTRA_LAST)
        Select((WORD)nCmd);
    else if (const int nValue = CommandToItem(nCmd); nValue != -1)
        Select((WORD)nValue);
    return CImageButton::OnCommand(wParam, lParam);
}

// ---- mouse ----

void CPickerButton::OnLButtonDown(const wxPoint& pt)
{
    // Open disables the button, so a press while the palette is showing ends here.
    if (!IsEnabled()) return;
    // The window may set the value now, and derived pickers choose the highlighted cell; both must
    // happen before Open shows the palette.
    NotifyDropDown();
    CImageButton::OnLButtonDown(pt);
    Open();
}

void CPickerButton::OnLButtonUp(const wxPoint& pt)
{
    CImageButton::OnLButtonUp(pt);
}

void CPickerButton::OnLButtonDblClk(const wxPoint& pt)
{
    // Opens the palette once more, after the first one has closed.
    CallAfter([this, pt] { OnLButtonDown(pt); });
}

void CPickerButton::Open()
{
    // The face stays pushed while the palette is open; the palette has the
    // mouse now.
    if (HasCapture()) ReleaseMouse();
    m_bTracking = false;
    m_bPushed = true;
    Refresh();
    Disable();
    // If the palette does not start, the button is released at once; otherwise it would stay
    // pushed and disabled.
    if (!m_palette.Track()) OnPaletteClosed();
}

void CPickerButton::OnPaletteClosed()
{
    Enable();
    // The button comes up as after the mouse button's release.
    m_bPushed = false;
    Refresh();
    if (IsActiveViewEditingText()) ShellWindows().RestoreViewTextFocus();
}

// ---- face ----

void CPickerButton::DrawItem(const DRAWITEMSTRUCT& dis)
{
    CDC* pDC = dis.pDC;
    const bool bPushed = (dis.itemState & ODS_SELECTED) != 0;
    const bool bDisabled = (dis.itemState & ODS_DISABLED) != 0;
    CRect rc(dis.rcItem);
    rc.left -= 1;
    rc.top -= 1;
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    // A two-pixel edge: raised, or sunken while pushed.
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE), crLight = GetSysColor(COLOR_BTNHIGHLIGHT);
    CRect rcInner(rc);
    rcInner.DeflateRect(1, 1);
    Draw3dFrame(pDC, rc, bPushed ? 2 : 1, bPushed ? crFace : crLight);
    Draw3dFrame(pDC, rcInner, bPushed ? 2 : 1, bPushed ? crLight : crFace);
    // The edge is already drawn, so a blank button still looks like a button.
    if (bDisabled && m_bBlankWhenDisabled) return;
    CRect rcFace(dis.rcItem);
    rcFace.DeflateRect(3, 3);
    // Face and triangle move by the same pixel, which makes the button look pressed. An item from
    // 0 to 22 has its face at 3 to 19, or 4 to 20 while pushed.
    if (bPushed) rcFace.OffsetRect(1, 1);
    DrawFace(pDC, rcFace, dis.itemID, bPushed ? FALSE : TRUE, bDisabled ? TRUE : FALSE);
    if (!m_bArrow) return;
    CRect rcArrow(dis.rcItem);
    if (bPushed) rcArrow.OffsetRect(1, 1);
    const int r = rcArrow.right - 4, b = rcArrow.bottom - 4;
    // A right-angled triangle in the corner: with right 40 and bottom 22 the points are (36, 12),
    // (30, 18) and (36, 18). The null pen leaves it without an outline.
    const POINT pts[3] = {{r, b - 6}, {r - 6, b}, {r, b}};
    const COLORREF cr = bDisabled ? GetSysColor(COLOR_BTNSHADOW) : RGB(0, 0, 0);
    CBrush brush;
    brush.CreateSolidBrush(cr);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    pDC->Polygon(pts, 3);
    pDC->SelectObject(pOldBrush);
    if (pOldPen) pDC->SelectObject(pOldPen->m_hObject);
}

void CPickerButton::DrawFace(CDC* pDC, const CRect& rc, UINT /*nItemId*/, BOOL /*bUp*/,
                             BOOL bDisabled)
{
    const wxString label = GetLabel();
    if (label.empty()) return;
    const CString text(label.utf8_str().data());
    CRect rcText(rc);
    rcText.DeflateRect(5, 2);
    CFont font;
    // If no font can be made, the text uses the one already in the DC.
    CFont* pOldFont = CreateWindowFont(this, pDC, font) ? pDC->SelectObject(&font) : nullptr;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld =
        pDC->SetTextColor(bDisabled ? GetSysColor(COLOR_BTNSHADOW) : RGB(0, 0, 0));
    const UINT nOldAlign = pDC->SetTextAlign((UINT)m_nFaceAlign | TA_BASELINE);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    // x must agree with the alignment set above: the text starts, ends or is centred there.
    int x = (rcText.left + rcText.right) / 2;
    if (m_nFaceAlign == TA_LEFT)
        x = rcText.left;
    else if (m_nFaceAlign == TA_RIGHT)
        x = rcText.right;
    // Puts the baseline half a letter height below the middle. With the middle at 11, ascent 13
    // and internal leading 3, y is 11 + 5 = 16, so letters ten pixels tall fill 6 to 16.
    const int y = (rcText.top + rcText.bottom) / 2 + (tm.tmAscent - tm.tmInternalLeading) / 2;
    pDC->TextOut(x, y, text);
    pDC->SetTextAlign(nOldAlign);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    if (pOldFont) pDC->SelectObject(pOldFont);
}
