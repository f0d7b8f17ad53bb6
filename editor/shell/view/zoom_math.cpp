/*
 * Converts between screen pixels, logical units and zoom percents on one shared scale, pixels per
 * inch, taken from ScreenPixelsHigh and ScreenHeightInches. Both guard against zero, so the
 * functions here divide by them without checks. The view calls PrepareZoomMapping and then
 * ApplyZoomToDC on a DC, in that order; the preset functions read the shared Zoom settings.
 */
#include "editor/shell/view/zoom_math.h"

#include "editor/model/common/zarn_settings.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/display.h"

#include <algorithm>
#include <cmath>

int ScreenPixelsHigh()
{
    int n = GetDisplayMetrics().height;
    return n > 0 ? n : 768;
}

float ScreenHeightInches()
{
    float& f = ZarnSettings().ScreenHeight;
    // Written through the reference, so the 9.0 replaces the value in the settings themselves; the
    // negated test also catches a NaN.
    if (!(f > 0.0f)) f = 9.0f;
    return f;
}

CSize DeviceSizeOfRect(const RECT& rc)
{
    // With 1080 pixels and 9 inches d is 120, so 256 units give 120 pixels and 100 units give
    // 46.875, cut to 46.
    const double d = (double)ScreenPixelsHigh() / ScreenHeightInches();
    return CSize((int)((rc.right - rc.left) * d / 256.0), (int)((rc.bottom - rc.top) * d / 256.0));
}

float ZoomInPercent(float fPercent)
{
    return fPercent * 1.5f;
}

float ZoomOutPercent(float fPercent)
{
    return fPercent * 0.6666667f;
}

float PercentForFit(int nDevice, int nLogical)
{
    if (nLogical == 0) return 0.0f;
    // For 600 pixels and 2560 units on a 1080 pixel, 9 inch screen the result is 50, since 2560
    // units take 1200 pixels at zoom 100.
    const float fProduct = (float)nDevice * ScreenHeightInches() * 256.0f * 100.0f;
    return (float)((double)fProduct / ScreenPixelsHigh() / nLogical);
}

CSize WindowLogicalSize(CSize sizeClient, float fZoom)
{
    if (!(fZoom > 0.0f)) return CSize(0, 0);
    const float d = (ScreenHeightInches() / (float)ScreenPixelsHigh()) * 256.0f * (100.0f / fZoom);
    return CSize((int)(sizeClient.cx * d + 0.5f), (int)(sizeClient.cy * d + 0.5f));
}

float MinZoomFor(CSize sizeClient, const RECT& rcExtent)
{
    float f = std::max(PercentForFit(sizeClient.cx, rcExtent.right - rcExtent.left),
                       PercentForFit(sizeClient.cy, rcExtent.bottom - rcExtent.top));
    return std::max(f, kZoomViewMin);
}

float MaxZoomFor(const RECT& rcExtent)
{
    const int nWidth = rcExtent.right - rcExtent.left;
    if (nWidth <= 0) return kZoomViewMax;
    float f = (32767.0f / (float)nWidth) * ScreenHeightInches() / (float)ScreenPixelsHigh() *
                  256.0f * 100.0f -
              0.5f;
    return std::min(f, kZoomViewMax);
}

bool ClampZoomBetween(float& fZoom, float fMin, float fMax)
{
    if (fZoom > fMax)
    {
        fZoom = fMax;
        return true;
    }
    if (fZoom < fMin)
    {
        fZoom = fMin;
        return true;
    }
    return false;
}

// Needs the presets in ascending order, as SortZoomPresets leaves them. At 99.6 the zoom rounds to
// 100, so presets 100 and 101 are both passed over.
int NextZoomPresetUp(float fZoom)
{
    const int r = (int)(fZoom + 0.5f);
    for (int n : ZarnSettings().Zoom)
        if (n - r > 1) return n;
    return 0;
}

int NextZoomPresetDown(float fZoom)
{
    const int r = (int)(fZoom + 0.5f);
    const int* p = ZarnSettings().Zoom;
    for (int i = 5; i >= 0; --i)
        if (r - p[i] > 1) return p[i];
    return 0;
}

void SortZoomPresets()
{
    int* p = ZarnSettings().Zoom;
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            if (p[j] < p[i]) std::swap(p[i], p[j]);
}

CString ZoomPresetText(int n)
{
    CString s;
    if (n >= 1 && n <= 6) s.Format("%d%%", ZarnSettings().Zoom[n - 1]);
    return s;
}

void PrepareZoomMapping(CDC* pDC, int nMapMode, CSize sizeTotal, CSize sizeDev100)
{
    if (nMapMode == kZoomMapAnisotropic)
    {
        // The mode comes first because GDI ignores extent changes in its fixed-scale modes.
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(sizeTotal.cx / 16, sizeTotal.cy / 16);
        pDC->SetViewportExt(sizeDev100.cx / 16, sizeDev100.cy / 16);
        return;
    }
    pDC->SetMapMode(MM_ANISOTROPIC);
    if (nMapMode == kZoomMapText)
    {
        pDC->ScaleWindowExt(1000, 1, 1000, 1);
        pDC->ScaleViewportExt(1000, 1, 1000, 1);
    }
}

void ApplyZoomToDC(CDC* pDC, float fZoom)
{
    const int z = (int)(fZoom * 100.0f);
    // Multiplies the current viewport extent, so a second call on the same DC compounds the zoom;
    // 150 percent scales by 15000 / 10000.
    pDC->ScaleViewportExt(z, 10000, z, 10000);
}
