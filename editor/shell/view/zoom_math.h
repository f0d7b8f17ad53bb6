// The zoom arithmetic of the diagram view, without a window: the screen
// scale (one logical inch of 256 units is SM_CYSCREEN / ScreenHeight pixels
// at zoom 100), the fit percent and window sizes at a zoom, the zoom limits
// that follow from the screen and the drawing extent, the zoom-in and
// zoom-out steps, the six presets, and the anisotropic mapping with its zoom
// scaling on a DC.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

class CDC;

// The zoom range the view itself accepts.
constexpr float kZoomViewMin = 10.0f;
constexpr float kZoomViewMax = 1000.0f;
// Mapping mode numbers a zoom view stores.
constexpr int kZoomMapText = 1;
constexpr int kZoomMapAnisotropic = 8;

// The screen's height in pixels (SM_CYSCREEN).
int ScreenPixelsHigh();
// The ScreenHeight setting; a value of 0 (or below) is set to 9.0 first.
float ScreenHeightInches();
// Device size at zoom 100 of a logical rectangle (truncated; a negative
// extent gives a negative size).
CSize DeviceSizeOfRect(const RECT& rc);

// percent x 1.5 and percent x 0.6666667.
float ZoomInPercent(float fPercent);
float ZoomOutPercent(float fPercent);
// The zoom at which nLogical units cover nDevice pixels; 0 when nLogical is 0.
float PercentForFit(int nDevice, int nLogical);
// The logical width and height a client area of that many pixels shows at
// the zoom; 0 x 0 for a zoom of 0 or below.
CSize WindowLogicalSize(CSize sizeClient, float fZoom);
// The smallest zoom at which the extent still fills the client area (at
// least 10), and the largest at which the extent stays under 32767 pixels
// wide (at most 1000).
float MinZoomFor(CSize sizeClient, const RECT& rcExtent);
float MaxZoomFor(const RECT& rcExtent);
// Above the maximum becomes the maximum, else below the minimum becomes the
// minimum; true when the value changed.
bool ClampZoomBetween(float& fZoom, float fMin, float fMax);

// The first preset (ascending) more than 1 above the rounded zoom, or 0; and
// the first (descending) more than 1 below it, or 0.
int NextZoomPresetUp(float fZoom);
int NextZoomPresetDown(float fZoom);
// Exchange sort of the six Zoom settings into ascending order.
void SortZoomPresets();
// "%d%%" of preset n (1..6).
CString ZoomPresetText(int n);

// The view's mapping without zoom or origins: anisotropic with window
// extent total / 16 and viewport extent device size at 100 / 16 (integer
// halves truncated toward zero). A stored mode other than anisotropic
// switches the DC to anisotropic with its default extents (scaled by 1000
// for the text mode).
void PrepareZoomMapping(CDC* pDC, int nMapMode, CSize sizeTotal, CSize sizeDev100);
// Scales the viewport extent by trunc(zoom x 100) / 10000 on both axes.
void ApplyZoomToDC(CDC* pDC, float fZoom);
