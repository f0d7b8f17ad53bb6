/*
 * Keeps a text and a font and paints them on demand. The setters store a new value and ask for a
 * repaint; the paint handler wraps the client area in a draw request and passes it to DrawItem,
 * which does all the drawing and puts back each device context setting it changed.
 */
#include "editor/dialogs/controls/font_sample_wnd.h"

#include "editor/model/common/zarn_settings.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/resources/sys_colors.h"

#include <wx/dcclient.h>

BOOL CFontSampleWnd::Create(const CRect& rc, wxWindow* pParent, int nId)
{
    if (!pParent) return FALSE;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(pParent, nId, wxPoint(rc.left, rc.top), wxSize(rc.Width(), rc.Height()),
                          wxBORDER_SIMPLE))
        return FALSE;
    Bind(wxEVT_PAINT, &CFontSampleWnd::OnPaint, this);
    Show();
    return TRUE;
}

void CFontSampleWnd::SetText(const CString& text)
{
    // An equal text ends here, so a page may call this on every update without causing a repaint.
    // Before the window exists the value is only stored.
    if (text == m_strText) return;
    m_strText = text;
    if (GetHandle()) Refresh(true);
}

void CFontSampleWnd::SetFont(const CFontEntry& font)
{
    if (font.IsEqual(m_font)) return;
    m_font.CopyFrom(font);
    if (GetHandle()) Refresh(true);
}

void CFontSampleWnd::DrawItem(const DRAWITEMSTRUCT& request)
{
    CDC* pDC = request.pDC;
    if (!pDC) return;
    const CRect& rc = request.rcItem;
    pDC->FillSolidRect(&rc, ZarnSettings().PageColor);

    CFont font;
    // When the font cannot be made, the page colour is already filled in and the sample stays
    // blank.
    if (!font.CreateFontIndirect(&m_font.m_lf)) return;
    CFont* pOld = pDC->SelectObject(&font);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const COLORREF crOld = pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const UINT nOldAlign = pDC->SetTextAlign(TA_BASELINE | TA_CENTER);
    // The baseline sits half the capital height below the middle.
    const int x = rc.left + rc.Width() / 2;
    // Adding 1 before halving rounds an odd height up. With a height of 40, ascent 20 and internal
    // leading 4, the baseline lies at 20 + 17 / 2 = 28.
    const int y = rc.top + rc.Height() / 2 + (tm.tmAscent - tm.tmInternalLeading + 1) / 2;
    pDC->TextOut(x, y, m_strText);
    pDC->SetTextAlign(nOldAlign);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    // The font is a local object, so it must leave the device context before it is destroyed on
    // return.
    pDC->SelectObject(pOld);
}

void CFontSampleWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintWithCDC(this, dc,
                 [this](CDC* pDC, const CRect& rc)
                 {
                     DRAWITEMSTRUCT request;
                     request.CtlID = (UINT)GetId();
                     request.itemAction = ODA_DRAWENTIRE;
                     request.pDC = pDC;
                     request.rcItem = rc;
                     DrawItem(request);
                 });
}
