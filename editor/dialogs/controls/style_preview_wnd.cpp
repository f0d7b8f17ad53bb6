/*
 * Draws a preview of a fill and a shadow into an off-screen GDI+ bitmap and copies it to the
 * device context of the request. A paint event gets its CDC from PaintWithCDC and goes on to
 * DrawItem, which fits an outline into the sample rectangle and, outside fill mode, lays down the
 * shadow, then the outline's pen, then the fill. The setters may be called before the window
 * exists, as they store the record and skip the repaint. The shadow's scale is not cached:
 * settings, display and active view are read each time it is needed.
 */
#include "editor/dialogs/controls/style_preview_wnd.h"

#include "editor/geometry/point_array.h"
#include "editor/model/reshape/symbol_stretch.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/imaging/image_effects.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/display.h"
#include "platform/gdi/gdiplus/gdiplus.h"
#include "platform/ui/resources/sys_colors.h"

#include <memory>
#include <new>
#include <wx/dcclient.h>

namespace
{
Gdiplus::Color OpaqueColor(COLORREF cr)
{
    return Gdiplus::Color(255, GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// Add a half and truncate, as the shadow's pixel sizes are rounded.
int RoundHalfUp(double v)
{
    return (int)(v + 0.5);
}
} // namespace

BOOL CStylePreviewWnd::Create(const CRect& rc, wxWindow* pParent, int nId)
{
    if (!pParent) return FALSE;
    // With this style wx does not erase the background before a paint event, so the old picture
    // stays until the new one covers it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(pParent, nId, wxPoint(rc.left, rc.top), wxSize(rc.Width(), rc.Height()),
                          wxBORDER_SIMPLE))
        return FALSE;
    Bind(wxEVT_PAINT, &CStylePreviewWnd::OnPaint, this);
    Show();
    return TRUE;
}

void CStylePreviewWnd::SetShadow(const CShadowEffect& shadow)
{
    // Compared before the assignment, since afterwards the two records would no longer show a
    // difference.
    const bool bChanged = !shadow.IsEqual(m_shadow);
    m_shadow.Assign(shadow);
    if (bChanged && GetHandle()) Refresh(false);
}

void CStylePreviewWnd::SetFill(const CFillEffect& fill)
{
    const bool bChanged = !fill.IsIdentical(m_fill);
    m_fill.Assign(fill);
    if (bChanged && GetHandle()) Refresh(false);
}

CRect CStylePreviewWnd::GetSampleRect(const CRect& rcClient) const
{
    if (m_bFillMode) return rcClient;
    const int h = rcClient.Height();
    const int d = m_bCompact ? 5 : 4;
    CRect rc(rcClient);
    rc.top = rcClient.top + h / d;
    rc.bottom = rcClient.bottom - h / d;
    // The inset makes the width match the height already set. A client of 200 by 100, not compact,
    // gives top 25, bottom 75 and inset 75, so the sample runs from 75 to 125 across. An odd
    // difference leaves it one pixel wider, and a client narrower than the sample height gives a
    // negative inset, so the shape reaches past both sides.
    const int nInset = (rcClient.Width() - rc.Height()) / 2;
    rc.left = rcClient.left + nInset;
    rc.right = rcClient.right - nInset;
    return rc;
}

double CStylePreviewWnd::GetShadowScale() const
{
    const float fInches = ZarnSettings().ScreenHeight;
    // Guards the division below; a scale of 0 makes the offsets and the blur 0 as well.
    if (fInches <= 0.0f) return 0.0;
    double fZoom = 100.0;
    if (CZarnView* pView = GetActiveZarnView()) fZoom = pView->GetZoomPercent();
    // A display 1080 pixels high on a screen height of 11.25 inches gives 96 pixels per inch, and
    // a zoom of 200 percent doubles that to 192.
    return (double)GetDisplayMetrics().height / fInches * fZoom / 100.0;
}

void CStylePreviewWnd::GetShadowPixels(int& nOffsetX, int& nOffsetY, int& nBlur) const
{
    const double s = GetShadowScale();
    // Stored values count in 1/256 of the scale: at scale 96 an offset of 4 is 1.5 pixels and
    // becomes 2.
    nOffsetX = RoundHalfUp(m_shadow.m_nShadowX * s / 256.0);
    nOffsetY = RoundHalfUp(m_shadow.m_nShadowY * s / 256.0);
    nBlur = RoundHalfUp(m_shadow.m_nShadowBlurRadius * s / 256.0);
}

void CStylePreviewWnd::DrawItem(const DRAWITEMSTRUCT& request)
{
    CDC* pDC = request.pDC;
    if (!pDC) return;
    // The bitmap has its own origin, so all drawing uses a rectangle starting at 0, 0; the
    // request's left and top come in only at the final copy.
    const CRect rcClient(0, 0, request.rcItem.Width(), request.rcItem.Height());
    if (rcClient.Width() <= 0 || rcClient.Height() <= 0) return;
    const CRect rcSample = GetSampleRect(rcClient);

    // Everything is drawn into one bitmap first and copied in a single
    // step, so that quick repaints while a value is dragged do not flicker.
    Gdiplus::Bitmap bitmap(rcClient.Width(), rcClient.Height(), Gdiplus::PixelFormat32bppARGB);
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return;
    {
        // This graphics object must end with its block, so that drawing into the bitmap is
        // finished before the bitmap is used as a source.
        Gdiplus::Graphics g(&bitmap);
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        g.Clear(OpaqueColor(m_bFillMode ? GetSysColor(COLOR_BTNFACE) : ZarnSettings().PageColor));

        if (request.itemAction & ODA_DRAWENTIRE)
        {
            // Outline points are in a square of 1000 units, which MapBetweenRects turns into
            // pixels of the sample; the fifth point repeats the first to close the swatch.
            static const POINT kSquare[5] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};
            const POINT* pOutline = m_bFillMode ? kSquare : g_ptRoundRect69.data();
            const int nOutline = m_bFillMode ? 5 : (int)g_ptRoundRect69.size();
            CPointArray outline;
            if (!outline.Allocate(nOutline) || !outline.SetPoints(pOutline, nOutline)) return;
            outline.MapBetweenRects(CRect(0, 0, 1000, 1000), rcSample);
            // The nothrow form returns null when memory runs out, and the early return then leaves
            // the target untouched.
            std::unique_ptr<Gdiplus::Point[]> pts(new (std::nothrow) Gdiplus::Point[nOutline]);
            if (!pts) return;
            for (int i = 0; i < nOutline; ++i)
                pts[i] = Gdiplus::Point(outline.GetData()[i].x, outline.GetData()[i].y);

            if (!m_bFillMode)
            {
                int dx = 0, dy = 0, nBlur = 0;
                GetShadowPixels(dx, dy, nBlur);
                // Drawn before the outline and the fill, so that both cover the part of the shadow
                // beneath the shape.
                if (m_shadow.IsVisible())
                {
                    CPointArray copy;
                    if (copy.Allocate(nOutline) && copy.SetPoints(outline.GetData(), nOutline))
                        DrawShadow(&g, &copy, nBlur, m_shadow.m_crShadowColor,
                                   m_shadow.m_nShadowOpacity, FALSE, dx, dy, 0, -1, FALSE,
                                   RGB(255, 255, 255));
                }
                Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), 2.0f);
                g.DrawPolygon(&pen, pts.get(), nOutline);
            }

            // The fill covers the inner half of the outline's pen.
            std::unique_ptr<Gdiplus::Brush> pBrush(m_fill.CreateBrush(rcSample));
            // Without a brush the rounded shape turns white, hiding the shadow and the pen's inner
            // half, while a swatch keeps the button face colour from Clear.
            if (pBrush)
                g.FillPolygon(pBrush.get(), pts.get(), nOutline, Gdiplus::FillModeWinding);
            else if (!m_bFillMode)
            {
                Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
                g.FillPolygon(&white, pts.get(), nOutline, Gdiplus::FillModeWinding);
            }
        }
    }

    Gdiplus::Graphics target(pDC->GetSafeHdc());
    target.DrawImage(&bitmap, request.rcItem.left, request.rcItem.top, rcClient.Width(),
                     rcClient.Height());
}

void CStylePreviewWnd::OnPaint(wxPaintEvent&)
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
