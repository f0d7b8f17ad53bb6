// Inside the device context: its state record, the surface it draws on, the
// mapping arithmetic and the raster and vector rendering helpers shared by the
// DC's sources. Not for use outside platform/gdi.
#pragma once

#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_internal.h"

#include <pango/pangocairo.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gdi
{

enum class Kind
{
    None,
    Image,
    Vector,
    Info
};

struct DCState
{
    int mapMode = MM_TEXT;
    POINT winOrg{0, 0}, vpOrg{0, 0};
    SIZE winExt{1, 1}, vpExt{1, 1};
    HGDIOBJ hPen = nullptr, hBrush = nullptr, hFont = nullptr, hBitmap = nullptr;
    std::shared_ptr<PenData> pen;
    std::shared_ptr<BrushData> brush;
    std::shared_ptr<FontData> font;
    std::shared_ptr<BitmapData> bitmap;
    COLORREF textColor = 0, bkColor = 0xFFFFFF;
    int bkMode = OPAQUE, rop2 = R2_COPYPEN, polyFillMode = ALTERNATE, stretchMode = BLACKONWHITE;
    UINT textAlign = 0;
    POINT brushOrg{0, 0};
    int arcDirection = AD_COUNTERCLOCKWISE;
    float miterLimit = 10.0f;
    int charExtra = 0;
    POINT curPos{0, 0};
    std::optional<Region> clip; // device units
};

// A path in device space: sub-paths of points whose integer positions are
// pixel centres (the outline a one-pixel pen follows).
struct SubPath
{
    std::vector<DPoint> pts;
    bool closed = false;
};

struct Geometry
{
    std::vector<SubPath> outline;          // what the pen strokes
    std::vector<std::vector<DPoint>> fill; // what the brush fills (centre-sampled)
    bool winding = false;
    bool insideFrame = false;
};

struct RealFont;

} // namespace gdi

struct CDC::Impl
{
    gdi::Kind kind = gdi::Kind::None;
    gdi::CairoSurfacePtr surface; // the surface drawn on (a reference)
    gdi::CairoPtr cr;             // for vector drawing and text
    bool memoryDC = false;
    bool ownsSurface = false;
    int width = 0, height = 0; // device units
    int dpiX = 96, dpiY = 96;
    double unitScale = 1.0; // Cairo user units per device unit
    double widthPt = 0, heightPt = 0;
    bool mono = false;
    gdi::DCState st;
    std::vector<gdi::DCState> saved;
    int minLinePixels = 1; // see CDC::SetMinLinePixels
    // Path bracket: open while building, done after EndPath.
    bool pathOpen = false, pathDone = false;
    std::vector<gdi::SubPath> path;
    std::string lastError;
    gdi::GObjectPtr<PangoContext> pango;

    // Effective clip: clip region and surface bounds, recomputed on change.
    mutable bool clipDirty = true;
    mutable gdi::Region effClip;
    const gdi::Region& EffectiveClip() const;
    void ClipChanged() { clipDirty = true; }

    bool Fail(const char* why)
    {
        lastError = why;
        return false;
    }

    // ---- mapping ----
    POINT ToDevice(int x, int y) const;
    POINT ToLogical(int x, int y) const;
    gdi::DPoint ToDeviceD(double x, double y) const;
    double ScaleX() const { return (double)st.vpExt.cx / st.winExt.cx; }
    double ScaleY() const { return (double)st.vpExt.cy / st.winExt.cy; }
    int LengthToDevice(int w) const; // along x, rounded
    int HeightToDevice(int h) const; // along y, rounded, sign kept
    int LengthToLogicalX(int w) const;
    int LengthToLogicalY(int h) const;
    CRect RectToDevice(int l, int t, int r, int b) const; // normalized
    void FixedMapping();

    // ---- drawing ----
    bool CanDraw();
    bool Render(const gdi::Geometry& g, bool fill, bool stroke);
    bool RenderRaster(const gdi::Geometry& g, bool fill, bool stroke);
    bool RenderVector(const gdi::Geometry& g, bool fill, bool stroke);
    int PenDeviceWidth() const;
    bool PenIsCosmetic() const;
    bool PenVisible() const;
    bool BrushVisible() const;
    // Fills spans of a region with a brush through the ROP2 mode on the image.
    void FillRegionRaster(const gdi::Region& rgn, const gdi::BrushData& brush, int rop);
    void ApplyClipToCairo(cairo_t* c) const;
    void SetCairoBrush(cairo_t* c, const gdi::BrushData& brush) const;
    void SelectDefaultObjects();
    void BeginPixels();
    void EndPixels();
    uint32_t* Row(int y) const;

    // ---- text ----
    std::shared_ptr<gdi::RealFont> CurrentFont() const;
};

namespace gdi
{
// Surface pixels of a DC drawing onto an image (null otherwise).
inline cairo_surface_t* ImageSurfaceOf(const CDC::Impl& d)
{
    return d.kind == Kind::Image ? d.surface.get() : nullptr;
}
// Rounds num / den to nearest, halves upward.
int64_t RoundDiv(int64_t num, int64_t den);
// Flattened outline of an ellipse arc (device space).
void AppendArc(std::vector<DPoint>& out, double cx, double cy, double rx, double ry, double a0,
               double sweep);

std::vector<RGBQUAD> DefaultPalette(int bitCount);
} // namespace gdi
