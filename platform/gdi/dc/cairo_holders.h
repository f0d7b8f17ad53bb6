// Owning holders for Cairo and Pango handles: each destroys, frees or
// unreferences its handle when it goes, so no return path leaks one. Use
// .get() where a call borrows the handle and .release() where ownership
// passes on. For the drawing layer's own sources and headers.
#pragma once

#include <cairo.h>
#include <glib-object.h>
#include <pango/pango.h>

#include <memory>

namespace gdi
{

struct CairoRelease
{
    void operator()(cairo_t* c) const { cairo_destroy(c); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
    void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

// A reference to a GObject (Pango layouts, fonts, font maps).
struct GObjectRelease
{
    void operator()(void* o) const { g_object_unref(o); }
};

using CairoPtr = std::unique_ptr<cairo_t, CairoRelease>;
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoRelease>;
using CairoPatternPtr = std::unique_ptr<cairo_pattern_t, CairoRelease>;
using CairoFontOptionsPtr = std::unique_ptr<cairo_font_options_t, CairoRelease>;
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, CairoRelease>;
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectRelease>;

} // namespace gdi
