// Rotated and sheared world transforms of an EMF. The device context draws
// along its axes only, so while such a transform holds, the records are
// drawn onto a transparent layer in the metafile's own axes (scaled to the
// target's resolution) and the layer is then painted onto the target
// through the rest of the transform, clipped as the target is.
#include "platform/gdi/metafile/metafile_player.h"

#include "platform/gdi/dc/cairo_holders.h"
#include "platform/gdi/dc/dc_impl.h"

#include <algorithm>
#include <cmath>

namespace gdi
{

namespace
{
// The most pixels and the longest side of a layer.
constexpr double kMaxLayerPixels = 16.0 * 1024 * 1024;
constexpr double kMaxLayerSide = 16384;

// The drawing state that goes over to the layer and back.
void CopyDrawingState(const CDC& from, CDC& to)
{
    for (UINT type : {OBJ_PEN, OBJ_BRUSH, OBJ_FONT})
        if (HGDIOBJ h = from.GetCurrentObject(type)) to.SelectObject(h);
    to.SetTextColor(from.GetTextColor());
    to.SetBkColor(from.GetBkColor());
    to.SetBkMode(from.GetBkMode());
    to.SetROP2(from.GetROP2());
    to.SetPolyFillMode(from.GetPolyFillMode());
    to.SetTextAlign(from.GetTextAlign());
    to.SetStretchBltMode(from.GetStretchBltMode());
    to.SetArcDirection(from.GetArcDirection());
}
} // namespace

struct MetafilePlayer::Layer
{
    CairoSurfacePtr surface;
    CDC dc;
    // layer pixel -> the target's device units
    cairo_matrix_t toDevice{};
    // metafile -> layer: layer = x * s + (tx, ty)
    double s = 1, tx = 0, ty = 0;
};

MetafilePlayer::MetafilePlayer(CDC* dc, bool emf) : m_dc(dc), m_target(dc), m_emf(emf) {}

MetafilePlayer::~MetafilePlayer()
{
    End();
}

bool MetafilePlayer::BeginLayer()
{
    const CDC::Impl& t = m_target->GetImpl();
    // metafile -> device: the composite, then the target's own mapping
    const DPoint o = t.ToDeviceD(0, 0);
    const double kx = t.ScaleX(), ky = t.ScaleY();
    cairo_matrix_t toDevice;
    cairo_matrix_init(&toDevice, m_a * kx, m_b * ky, m_c * kx, m_d * ky, m_e * kx + o.x,
                      m_f * ky + o.y);
    const double det = toDevice.xx * toDevice.yy - toDevice.xy * toDevice.yx;
    cairo_matrix_t fromDevice = toDevice;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12 ||
        cairo_matrix_invert(&fromDevice) != CAIRO_STATUS_SUCCESS)
        return false;
    // What of the metafile can show: the target's clip box taken back.
    const CRect box = t.EffectiveClip().Bounds();
    if (box.IsRectEmpty()) return false;
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const DPoint& c :
         {DPoint{(double)box.left, (double)box.top}, DPoint{(double)box.right, (double)box.top},
          DPoint{(double)box.left, (double)box.bottom},
          DPoint{(double)box.right, (double)box.bottom}})
    {
        double x = c.x, y = c.y;
        cairo_matrix_transform_point(&fromDevice, &x, &y);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    // One layer pixel covers about one device pixel.
    double s = std::sqrt(std::fabs(det));
    double w = (x1 - x0) * s + 2, h = (y1 - y0) * s + 2;
    const double k =
        std::min({1.0, std::sqrt(kMaxLayerPixels / (w * h)), kMaxLayerSide / w, kMaxLayerSide / h});
    s *= k, w = std::ceil((x1 - x0) * s) + 2, h = std::ceil((y1 - y0) * s) + 2;
    if (!std::isfinite(w * h) || w < 1 || h < 1) return false;
    auto layer = std::make_unique<Layer>();
    layer->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (int)w, (int)h));
    if (cairo_surface_status(layer->surface.get()) != CAIRO_STATUS_SUCCESS ||
        !layer->dc.AttachSurface(layer->surface.get(), t.dpiX))
        return false;
    layer->s = s, layer->tx = 1 - s * x0, layer->ty = 1 - s * y0;
    // layer -> metafile -> device
    cairo_matrix_t fromLayer;
    cairo_matrix_init(&fromLayer, 1 / s, 0, 0, 1 / s, -layer->tx / s, -layer->ty / s);
    cairo_matrix_multiply(&layer->toDevice, &fromLayer, &toDevice);
    CopyDrawingState(*m_target, layer->dc);
    // The current position, taken into the layer.
    const CPoint cur = m_target->GetCurrentPosition();
    double cx = cur.x - m_e, cy = cur.y - m_f;
    const double tdet = m_a * m_d - m_b * m_c;
    if (std::fabs(tdet) > 1e-12)
    {
        const double mx = (m_d * cx - m_c * cy) / tdet, my = (-m_b * cx + m_a * cy) / tdet;
        layer->dc.MoveTo((int)std::lround(mx * s + layer->tx),
                         (int)std::lround(my * s + layer->ty));
    }
    m_sx = m_sy = s, m_tx = layer->tx, m_ty = layer->ty;
    m_layer = std::move(layer);
    m_dc = &m_layer->dc;
    return true;
}

void MetafilePlayer::FlushLayer()
{
    if (!m_layer) return;
    std::unique_ptr<Layer> layer = std::move(m_layer);
    m_dc = m_target;
    CopyDrawingState(layer->dc, *m_target);
    // The current position, back in the target's units.
    const CPoint cur = layer->dc.GetCurrentPosition();
    const double mx = (cur.x - layer->tx) / layer->s, my = (cur.y - layer->ty) / layer->s;
    m_target->MoveTo((int)std::lround(m_a * mx + m_c * my + m_e),
                     (int)std::lround(m_b * mx + m_d * my + m_f));
    layer->dc.DeleteDC();
    cairo_surface_flush(layer->surface.get());
    CDC::Impl& t = m_target->GetImpl();
    // An image is painted through a context of its own; a vector surface
    // through the device context's, which is in device units.
    CairoPtr own;
    cairo_t* cr = t.cr.get();
    if (t.kind == Kind::Image)
    {
        t.BeginPixels();
        own.reset(cairo_create(t.surface.get()));
        cr = own.get();
    }
    if (!cr) return;
    cairo_save(cr);
    t.ApplyClipToCairo(cr);
    cairo_transform(cr, &layer->toDevice);
    cairo_set_source_surface(cr, layer->surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    if (own)
    {
        own.reset();
        cairo_surface_flush(t.surface.get());
        t.EndPixels();
    }
}

} // namespace gdi
