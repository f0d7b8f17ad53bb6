// Device context: fonts and text. The selected LOGFONT is realised at the
// device's pixel size (font_realize.h); glyphs are placed with whole-pixel
// advances (no kerning), so extents, character widths and drawn text agree.
#include "platform/gdi/dc/dc_impl.h"
#include "platform/gdi/dc/font_realize.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

using namespace gdi;

// Realisations are cached in the selected font's own data under device height, device width and
// smoothing, so a change of mapping scale or target finds or adds another entry and leaves the
// earlier ones in place. A nonzero lfWidth is held to at least 1 pixel, because 0 in the key means
// that the LOGFONT gave no width. The caller shares ownership of the result.
std::shared_ptr<RealFont> CDC::Impl::CurrentFont() const
{
    // The mutex is recursive because callers such as GetTextMetrics and DrawGlyphs already hold it
    // when they come here.
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    FontData& f = *st.font;
    int h = HeightToDevice(f.lf.lfHeight);
    int w = f.lf.lfWidth ? std::max(1, LengthToDevice(f.lf.lfWidth)) : 0;
    // Monochrome targets and fonts that ask for it get unsmoothed glyphs.
    bool aliased = mono || f.lf.lfQuality == NONANTIALIASED_QUALITY;
    const auto key = std::make_tuple(h, w, aliased);
    auto it = f.realized.find(key);
    if (it != f.realized.end()) return it->second;
    auto rf = RealizeFont(f.lf, h, w, aliased);
    f.realized[key] = rf;
    return rf;
}

namespace
{

// A laid-out run in device pixels along the baseline. pos has one entry for each code point in
// cps, and width is where the last glyph ends, so glyph k spans pos[k] to pos[k + 1], or to width
// when it is the last.
struct Laid
{
    std::vector<uint32_t> cps;
    std::vector<int> pos; // device x of each glyph from the start
    int width = 0;
};

// Places code points from x = 0, either by glyph advance plus the character extra or by the
// caller's dx, which then replaces both and must hold an entry for each code point. The caller
// must hold g_textMutex, since Glyph works on the shared font.
Laid Layout(CDC::Impl& d, RealFont& rf, std::vector<uint32_t> cps, const INT* dx)
{
    Laid l;
    l.cps = std::move(cps);
    // The sign of charExtra is applied after the conversion to device pixels, so a negative extra
    // tightens the text.
    int extra =
        d.st.charExtra ? d.LengthToDevice(d.st.charExtra) * (d.st.charExtra < 0 ? -1 : 1) : 0;
    int x = 0;
    int logical = 0;
    l.pos.reserve(l.cps.size());
    for (size_t i = 0; i < l.cps.size(); ++i)
    {
        l.pos.push_back(x);
        if (dx)
        {
            // Positions come from the logical sums, mapped, so that rounding
            // does not accumulate.
            logical += dx[i];
            x = (int)std::lround(logical * std::fabs(d.ScaleX()));
        }
        else
            x += Glyph(rf, l.cps[i]).advance + extra;
    }
    l.width = x;
    return l;
}

} // namespace

// Measures with the same Layout that drawing uses, then converts to logical units. The height is
// that of the font, so an empty string has no width but still has a height. The const_cast is
// there because Layout takes a non-const Impl.
static CSize Extent(const CDC::Impl& cd, const std::vector<uint32_t>& cps)
{
    CDC::Impl& d = const_cast<CDC::Impl&>(cd);
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    auto rf = d.CurrentFont();
    Laid l = Layout(d, *rf, cps, nullptr);
    return CSize(d.LengthToLogicalX(l.width), d.LengthToLogicalY(rf->height));
}

CSize CDC::GetTextExtent(LPCSTR text, int count) const
{
    // The lock is taken before CurrentFont because decoding bytes needs the realised font; Extent
    // then locks again, which the recursive mutex allows.
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    if (m_impl->kind == Kind::None) return CSize(0, 0);
    auto rf = m_impl->CurrentFont();
    return Extent(*m_impl, Decode(*rf, text, count));
}

CSize CDC::GetTextExtentW(const wchar_t* text, int count) const
{
    if (m_impl->kind == Kind::None) return CSize(0, 0);
    return Extent(*m_impl, DecodeW(text, count));
}

BOOL CDC::GetTextExtentPoint32(LPCSTR text, int count, LPSIZE size) const
{
    if (!size || count < 0 || m_impl->kind == Kind::None) return FALSE;
    *size = GetTextExtent(text, count);
    return TRUE;
}

// Lays the text out once and reads the cumulative extents from the glyph positions. dx is filled
// for the whole count, even past maxExtent, and fit, dx and size may each be null.
BOOL CDC::GetTextExtentExPoint(LPCSTR text, int count, int maxExtent, int* fit, int* dx,
                               LPSIZE size) const
{
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    if (count < 0 || m_impl->kind == Kind::None) return FALSE;
    Impl& d = *m_impl;
    auto rf = d.CurrentFont();
    Laid l = Layout(d, *rf, Decode(*rf, text, count), nullptr);
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        // A character ends where the next one starts. With advances of 7 at scale 1 and maxExtent
        // 15, the ends are 7, 14 and 21, so fit becomes 2.
        int end = (i + 1 < count) ? l.pos[i + 1] : l.width;
        int le = d.LengthToLogicalX(end);
        if (dx) dx[i] = le;
        if (le <= maxExtent) n = i + 1;
    }
    if (fit) *fit = n;
    if (size) *size = CSize(d.LengthToLogicalX(l.width), d.LengthToLogicalY(rf->height));
    return TRUE;
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const
{
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    if (!tm || m_impl->kind == Kind::None) return FALSE;
    Impl& d = *m_impl;
    auto rf = d.CurrentFont();
    const LOGFONT& lf = d.st.font->lf;
    auto ly = [&](int v) { return d.LengthToLogicalY(v); };
    auto lx = [&](int v) { return d.LengthToLogicalX(v); };
    std::memset(tm, 0, sizeof *tm);
    tm->tmAscent = ly(rf->ascent);
    tm->tmDescent = ly(rf->descent);
    // Summed from the converted values instead of converting the pixel height, so that height
    // equals ascent plus descent after rounding too.
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = ly(rf->intLeading);
    tm->tmExternalLeading = ly(rf->extLeading);
    tm->tmAveCharWidth = lx(rf->aveWidth);
    tm->tmMaxCharWidth = lx(rf->maxWidth);
    // A weight of zero or less means the LOGFONT did not ask for one, and is reported as normal.
    tm->tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    tm->tmOverhang = 0;
    tm->tmDigitizedAspectX = d.dpiX;
    tm->tmDigitizedAspectY = d.dpiY;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = lf.lfItalic ? 1 : 0;
    tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    // The pitch bit is set for variable-pitch fonts, as the platform reports it.
    bool fixed = Glyph(*rf, 'i').advance == Glyph(*rf, 'W').advance;
    tm->tmPitchAndFamily = (BYTE)((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                  (lf.lfPitchAndFamily & 0xF0));
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

// The two forms of the result differ: with a null buffer it is the size needed, terminator
// included, while after a copy it excludes the terminator. For "Arial" and a count of 5, four
// characters are copied, "Aria" is terminated and 4 is returned.
int CDC::GetTextFace(int count, LPSTR face) const
{
    CString f = GetTextFace();
    if (!face) return f.GetLength() + 1;
    if (count <= 0) return 0;
    int n = std::min(count - 1, f.GetLength());
    std::memcpy(face, f.GetString(), n);
    face[n] = 0;
    return n;
}

// The name comes from the realised font, not from lfFaceName in the LOGFONT, so the two can
// differ.
CString CDC::GetTextFace() const
{
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    if (m_impl->kind == Kind::None) return CString();
    return CString(m_impl->CurrentFont()->face);
}

// Codes below 256 go through the code page table of the font's character set; higher ones are used
// directly as code points. The caller's array needs last - first + 1 entries.
BOOL CDC::GetCharWidth(UINT first, UINT last, int* widths) const
{
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    if (!widths || last < first || m_impl->kind == Kind::None) return FALSE;
    Impl& d = *m_impl;
    auto rf = d.CurrentFont();
    const auto& table = CodePageTable(rf->charSet);
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = d.LengthToLogicalX(Glyph(*rf, c < 256 ? table[c] : c).advance);
    return TRUE;
}

// Same mapping of codes as GetCharWidth, with a cache of the first 256 results kept in the
// realised font.
BOOL CDC::GetCharABCWidths(UINT first, UINT last, ABC* abc) const
{
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    if (!abc || last < first || m_impl->kind == Kind::None) return FALSE;
    Impl& d = *m_impl;
    auto rf = d.CurrentFont();
    const auto& table = CodePageTable(rf->charSet);
    auto widths = [&](UINT c)
    {
        const GlyphInfo& g = Glyph(*rf, c < 256 ? table[c] : c);
        // Scale each part and give the rounding to B so the sum stays the advance.
        int adv = d.LengthToLogicalX(g.advance);
        // The A and C parts can be negative where a glyph overhangs its cell, so the magnitude is
        // converted and the sign put back.
        int a = g.a < 0 ? -d.LengthToLogicalX(-g.a) : d.LengthToLogicalX(g.a);
        int cc = g.c < 0 ? -d.LengthToLogicalX(-g.c) : d.LengthToLogicalX(g.c);
        ABC r{a, (UINT)std::max(0, adv - a - cc), cc};
        // B is unsigned and cannot go below 0, so C absorbs the shortfall. With an advance of 10
        // and A and C both 6, B is clamped from -2 to 0 and C becomes 4, which again adds up to
        // 10.
        if ((int)r.abcB != adv - a - cc) r.abcC = adv - a - (int)r.abcB;
        return r;
    };
    if (last < 256)
    {
        // The logical widths depend only on the font and the x scale.
        const int windowX = std::abs(d.st.winExt.cx), viewportX = std::abs(d.st.vpExt.cx);
        // The cached table belongs to the font, not to this device context, so it is rebuilt when
        // the window or viewport x extent differs in magnitude from those it was made with. A
        // rebuild fills the 256 entries whatever range was asked for, so that later calls are a
        // plain copy.
        if (rf->abc256.empty() || rf->abcWindowX != windowX || rf->abcViewportX != viewportX)
        {
            rf->abc256.resize(256);
            for (UINT c = 0; c < 256; ++c)
                rf->abc256[c] = widths(c);
            rf->abcWindowX = windowX;
            rf->abcViewportX = viewportX;
        }
        std::copy(rf->abc256.begin() + first, rf->abc256.begin() + last + 1, abc);
        return TRUE;
    }
    for (UINT c = first; c <= last; ++c)
        abc[c - first] = widths(c);
    return TRUE;
}

// Collects the matching family names first, then calls proc for each in sorted order until it
// returns 0. The result is the last value proc returned, or 1 if no family matched.
int CDC::EnumFontFamilies(LPCSTR family, FONTENUMPROC proc, LPARAM lParam) const
{
    if (!proc) return 0;
    std::vector<std::string> names;
    {
        // The lock covers just the listing, so proc runs without this function holding it. The
        // names belong to Pango and are copied into strings; g_free releases the array alone.
        std::lock_guard<std::recursive_mutex> lock(g_textMutex);
        PangoFontFamily** families = nullptr;
        int n = 0;
        pango_font_map_list_families(pango_context_get_font_map(FontContext()), &families, &n);
        for (int i = 0; i < n; ++i)
        {
            const char* name = pango_font_family_get_name(families[i]);
            if (name && (!family || strcasecmp(family, name) == 0)) names.push_back(name);
        }
        g_free(families);
    }
    std::sort(names.begin(), names.end());
    int result = 1;
    for (const std::string& name : names)
    {
        LOGFONT lf{};
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfOutPrecision = OUT_TT_PRECIS;
        // The copy stops one short of the field, and the zeroed LOGFONT supplies the terminator
        // for long names.
        std::strncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        CDC probe;
        probe.CreateIC("DISPLAY");
        CFont font;
        font.CreateFontIndirect(&lf);
        probe.SelectObject(&font);
        TEXTMETRIC tm;
        probe.GetTextMetrics(&tm);
        // font is declared after probe and so is destroyed first; selecting a stock font
        // beforehand keeps probe from still having it selected at that point.
        probe.SelectStockObject(SYSTEM_FONT);
        // The test looks inverted because a set TMPF_FIXED_PITCH bit stands for variable pitch.
        lf.lfPitchAndFamily =
            (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH;
        result = proc(&lf, &tm, TRUETYPE_FONTTYPE, lParam);
        if (!result) break;
    }
    return result;
}

// ---- drawing text ----

static BOOL DrawGlyphs(CDC::Impl& d, int x, int y, UINT options, const RECT* rc,
                       std::vector<uint32_t> cps, const INT* dx)
{
    // The common end of the text output calls. It lays out the glyphs, finds the start of the
    // baseline from the alignment, updates the current position if asked, then paints in order:
    // rectangle, background box, glyphs, underline and strikeout. The lock is held throughout
    // because the glyph data and fonts are shared.
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    if (!d.CanDraw()) return FALSE;
    auto rf = d.CurrentFont();
    Laid l = Layout(d, *rf, std::move(cps), dx);
    UINT align = d.st.textAlign;
    // With TA_UPDATECP the x and y arguments are ignored and the current position is the reference
    // point.
    POINT ref = (align & TA_UPDATECP) ? d.ToDevice(d.st.curPos.x, d.st.curPos.y) : d.ToDevice(x, y);
    double hx = 0;
    // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask for the horizontal choice;
    // TA_BASELINE does the same for TA_BOTTOM below.
    switch (align & TA_CENTER)
    {
    case TA_CENTER:
        hx = -l.width / 2.0;
        break;
    case TA_RIGHT:
        hx = -l.width;
        break;
    default:
        break;
    }
    double vy = 0; // baseline offset below the reference point
    switch (align & TA_BASELINE)
    {
    case TA_BASELINE:
        vy = 0;
        break;
    case TA_BOTTOM:
        // Moves the baseline up by the descent, so that the bottom of the cell lies on the
        // reference point.
        vy = -rf->descent;
        break;
    default:
        vy = rf->ascent;
        break;
    }
    if (align & TA_UPDATECP)
    {
        // Left-aligned text moves the position forward by its width, right-aligned text moves it
        // back, and centred text leaves it where it is.
        int adv = (align & TA_CENTER) == TA_CENTER
                      ? 0
                      : ((align & TA_CENTER) == TA_RIGHT ? -l.width : l.width);
        // The advance is turned by the font angle. Device y grows downwards, so a
        // counter-clockwise angle subtracts from y.
        POINT np = d.ToLogical(ref.x + (int)std::lround(adv * std::cos(rf->angle)),
                               ref.y - (int)std::lround(adv * std::sin(rf->angle)));
        d.st.curPos = np;
    }
    cairo_t* c = d.cr.get();
    if (d.kind == Kind::Image)
    {
        // An image surface is also written directly by the software rasteriser, so cairo's state
        // is flushed before its drawing here and again at the end. The cairo context of an image
        // is created on first need and then kept.
        cairo_surface_flush(d.surface.get());
        if (!c)
        {
            d.cr.reset(cairo_create(d.surface.get()));
            c = d.cr.get();
        }
    }
    // The clip, the translation, the rotation and the source colour set below are undone together
    // by the cairo_restore at the end.
    cairo_save(c);
    d.ApplyClipToCairo(c);
    // This happens before the rotation, so the rectangle stays upright in device space even for
    // angled text. Antialiasing is off for the fill to keep its edges on whole pixels.
    if (rc && (options & (ETO_CLIPPED | ETO_OPAQUE)))
    {
        CRect r = d.RectToDevice(rc->left, rc->top, rc->right, rc->bottom);
        if (options & ETO_OPAQUE)
        {
            cairo_rectangle(c, r.left, r.top, r.Width(), r.Height());
            SetSourceColor(c, d.mono ? ToMono(d.st.bkColor) : d.st.bkColor);
            cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
            cairo_fill(c);
            cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
        }
        if (options & ETO_CLIPPED)
        {
            cairo_rectangle(c, r.left, r.top, r.Width(), r.Height());
            cairo_clip(c);
        }
    }
    if (!l.cps.empty())
    {
        cairo_translate(c, ref.x, ref.y);
        cairo_rotate(c, -rf->angle);
        cairo_translate(c, hx, vy); // now at the start of the baseline
        // The box behind the text is skipped under ETO_OPAQUE. It is drawn in the rotated frame,
        // where the baseline is y = 0, so it starts at minus the ascent.
        if (d.st.bkMode == OPAQUE && !(options & ETO_OPAQUE))
        {
            cairo_rectangle(c, 0, -rf->ascent, l.width, rf->height);
            SetSourceColor(c, d.mono ? ToMono(d.st.bkColor) : d.st.bkColor);
            cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
            cairo_fill(c);
            cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
        }
        SetSourceColor(c, d.mono ? ToMono(d.st.textColor) : d.st.textColor);
        // The stretch applies to glyph shapes; positions and widths are divided by xScale below to
        // cancel it. At xScale 0.5, a glyph at pixel 20 is placed at 40 and lands on 20 again.
        if (rf->xScale != 1.0) cairo_scale(c, rf->xScale, 1.0);
        size_t i = 0;
        while (i < l.cps.size())
        {
            // Glyphs of one string can come from different fonts, and Pango draws a glyph string
            // in a single font, so the text is cut into runs of equal font. The reference is held
            // across further Glyph calls, which relies on the lookup not moving its entries.
            const GlyphInfo& first = Glyph(*rf, l.cps[i]);
            size_t j = i;
            PangoGlyphString* gs = pango_glyph_string_new();
            while (j < l.cps.size() && Glyph(*rf, l.cps[j]).font == first.font)
                ++j;
            pango_glyph_string_set_size(gs, (int)(j - i));
            for (size_t k = i; k < j; ++k)
            {
                const GlyphInfo& g = Glyph(*rf, l.cps[k]);
                int next = k + 1 < l.cps.size() ? l.pos[k + 1] : l.width;
                PangoGlyphInfo& pg = gs->glyphs[k - i];
                pg.glyph = g.glyph;
                // The width is taken from the laid-out positions, not from Pango's own advance, so
                // drawn text matches the measured extents. A 7 pixel step at xScale 0.5 becomes 14
                // * PANGO_SCALE.
                pg.geometry.width = (int)std::lround((next - l.pos[k]) / rf->xScale * PANGO_SCALE);
                pg.geometry.x_offset = 0;
                pg.geometry.y_offset = 0;
                pg.attr.is_cluster_start = 1;
                gs->log_clusters[k - i] = (int)(k - i);
            }
            // A run without a font draws nothing, but its space remains because positions are
            // absolute.
            if (first.font)
            {
                cairo_move_to(c, l.pos[i] / rf->xScale, 0);
                pango_cairo_show_glyph_string(c, first.font, gs);
            }
            pango_glyph_string_free(gs);
            i = j;
        }
        // Takes the stretch off again, as the line widths below are in unscaled pixels.
        if (rf->xScale != 1.0) cairo_scale(c, 1.0 / rf->xScale, 1.0);
        cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
        if (rf->underline)
        {
            cairo_rectangle(c, 0, rf->underlinePos, l.width, rf->underlineThick);
            cairo_fill(c);
        }
        if (rf->strike)
        {
            cairo_rectangle(c, 0, -rf->strikePos, l.width, rf->strikeThick);
            cairo_fill(c);
        }
    }
    cairo_restore(c);
    if (d.kind == Kind::Image) cairo_surface_flush(d.surface.get());
    // Errors stick to a cairo context, so this one check covers the drawing calls above.
    return cairo_status(c) == CAIRO_STATUS_SUCCESS;
}

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count)
{
    // A negative count must be stopped here, before the cast would turn it into a huge unsigned
    // one.
    if (count < 0) return FALSE;
    return ExtTextOut(x, y, 0, nullptr, text, (UINT)count, nullptr);
}

BOOL CDC::TextOutW(int x, int y, const wchar_t* text, int count)
{
    if (count < 0) return FALSE;
    return ExtTextOutW(x, y, 0, nullptr, text, (UINT)count, nullptr);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count,
                     const INT* dx)
{
    Impl& d = *m_impl;
    if (d.pathOpen) return d.Fail("text is not added to paths"), FALSE;
    // Null text is accepted with a count of 0, so a call can paint or clip a rectangle without any
    // characters.
    if (count > 0 && !text) return FALSE;
    if (d.kind == Kind::None) return FALSE;
    // Held from decoding through drawing, so that both work with the same realised font.
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    auto rf = d.CurrentFont();
    return DrawGlyphs(d, x, y, options, rc, Decode(*rf, text, (int)count), dx);
}

BOOL CDC::ExtTextOutW(int x, int y, UINT options, const RECT* rc, const wchar_t* text, UINT count,
                      const INT* dx)
{
    Impl& d = *m_impl;
    if (d.pathOpen || (count > 0 && !text)) return FALSE;
    return DrawGlyphs(d, x, y, options, rc, DecodeW(text, (int)count), dx);
}

// ---- DrawText ----

namespace
{

struct TextLine
{
    std::vector<uint32_t> cps;
};

} // namespace

// Turns the text into lines in stages whose order matters: prefixes go first so they take up no
// width, tabs are expanded before wrapping, and the ellipsis is applied to the finished lines.
// Widths come from Extent in logical units, like rc. The result is the distance from the top of rc
// to the bottom of the text, or 0 on failure.
static int DrawTextCodepoints(CDC& dc, CDC::Impl& d, std::vector<uint32_t> cps, LPRECT rc,
                              UINT format)
{
    if (!rc) return 0;
    TEXTMETRIC tm;
    if (!dc.GetTextMetrics(&tm)) return 0;
    // Prefix characters: '&' marks the next character, "&&" is one '&'.
    if (!(format & DT_NOPREFIX))
    {
        // "A&&B &C" becomes "A&B C". A lone '&' is dropped, also at the end of the text, and no
        // underline is drawn for the character it marks.
        std::vector<uint32_t> out;
        for (size_t i = 0; i < cps.size(); ++i)
        {
            if (cps[i] == '&')
            {
                if (i + 1 < cps.size() && cps[i + 1] == '&') out.push_back('&'), ++i;
                continue;
            }
            out.push_back(cps[i]);
        }
        cps.swap(out);
    }
    auto width = [&](const std::vector<uint32_t>& s) -> int { return Extent(d, s).cx; };
    int tabWidth = 8 * std::max(1, (int)tm.tmAveCharWidth);
    auto expandTabs = [&](std::vector<uint32_t>& s)
    {
        if (!(format & DT_EXPANDTABS)) return;
        std::vector<uint32_t> out;
        for (uint32_t c : s)
        {
            if (c != '\t')
            {
                out.push_back(c);
                continue;
            }
            int w = width(out);
            // The next stop lies strictly beyond w, so a tab at a stop still advances. With stops
            // every 56 units, 5 unit spaces and text 20 wide, eight spaces are added and the text
            // reaches 60, since whole spaces need not hit the stop exactly.
            int next = (w / tabWidth + 1) * tabWidth;
            int space = std::max(1, Extent(d, {' '}).cx);
            while (width(out) < next)
            {
                out.push_back(' ');
                if (space <= 0) break;
            }
        }
        s.swap(out);
    };
    int maxW = rc->right - rc->left;
    std::vector<std::vector<uint32_t>> lines;
    if (format & DT_SINGLELINE)
    {
        // Line ends are removed without a space in their place, so "a\r\nb" gives "ab".
        std::vector<uint32_t> l;
        for (uint32_t c : cps)
            if (c != '\r' && c != '\n') l.push_back(c);
        lines.push_back(l);
    }
    else
    {
        std::vector<uint32_t> cur;
        for (size_t i = 0; i < cps.size(); ++i)
        {
            if (cps[i] == '\r' || cps[i] == '\n')
            {
                lines.push_back(cur);
                cur.clear();
                // "\r\n" counts as one line end. Text that ends in a line end yields a further
                // empty line, which adds to the height.
                if (cps[i] == '\r' && i + 1 < cps.size() && cps[i + 1] == '\n') ++i;
                continue;
            }
            cur.push_back(cps[i]);
        }
        lines.push_back(cur);
    }
    for (auto& l : lines)
        expandTabs(l);
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
    {
        std::vector<std::vector<uint32_t>> wrapped;
        for (const auto& l : lines)
        {
            size_t start = 0;
            if (l.empty())
            {
                wrapped.push_back(l);
                continue;
            }
            while (start < l.size())
            {
                size_t end = start, lastBreak = std::string::npos;
                // Extends the line one character at a time, measuring the whole part again each
                // time. The test end > start lets at least one character through however narrow
                // the rectangle is, which guarantees progress.
                while (end < l.size())
                {
                    std::vector<uint32_t> part(l.begin() + start, l.begin() + end + 1);
                    if (width(part) > maxW && end > start) break;
                    if (l[end] == ' ') lastBreak = end;
                    ++end;
                }
                // Goes back to just after the last space seen. If five characters of "one two"
                // fit, the scan stops at 'w', the break moves to after the space, and the lines
                // are "one" and "two". Without a space the word itself is cut.
                if (end < l.size() && lastBreak != std::string::npos && lastBreak >= start)
                    end = lastBreak + 1;
                std::vector<uint32_t> line(l.begin() + start, l.begin() + end);
                // Trailing spaces are dropped so that they do not count in centring, right
                // alignment or the widest line.
                while (!line.empty() && line.back() == ' ')
                    line.pop_back();
                wrapped.push_back(line);
                start = end;
                while (start < l.size() && l[start] == ' ' && end != start)
                    ++start;
            }
        }
        lines.swap(wrapped);
    }
    if (format & DT_END_ELLIPSIS)
    {
        for (auto& l : lines)
        {
            if (width(l) <= maxW) continue;
            std::vector<uint32_t> dots{'.', '.', '.'};
            // Removes characters until the rest and the dots fit. With characters and dots of 7
            // units and a limit of 35, "abcdefg" becomes "ab...". If not even the dots fit, they
            // are still added to an empty line.
            while (!l.empty())
            {
                l.pop_back();
                std::vector<uint32_t> t = l;
                t.insert(t.end(), dots.begin(), dots.end());
                if (width(t) <= maxW) break;
            }
            l.insert(l.end(), dots.begin(), dots.end());
        }
    }
    int lineH = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    int total = lineH * (int)lines.size();
    int widest = 0;
    for (const auto& l : lines)
        widest = std::max(widest, width(l));
    // Measuring changes rc and returns before anything is drawn or the device context is touched.
    // For word-broken text with no visible width the right edge is left alone.
    if (format & DT_CALCRECT)
    {
        if (!(format & DT_WORDBREAK) || widest > 0) rc->right = rc->left + widest;
        rc->bottom = rc->top + total;
        return total;
    }
    int y = rc->top;
    // Vertical placement applies to single-line text; otherwise lines start at the top. A 16 unit
    // line centred in a 30 unit rectangle starts 7 below its top, and the function returns 23.
    if (format & DT_SINGLELINE)
    {
        if (format & DT_VCENTER)
            y = rc->top + (rc->bottom - rc->top - total) / 2;
        else if (format & DT_BOTTOM)
            y = rc->bottom - total;
    }
    // Saved so that the clip and alignment changes below do not outlast the call. Setting the
    // alignment also clears TA_UPDATECP, without which the computed x and y would be ignored.
    int saved = dc.SaveDC();
    if (!(format & DT_NOCLIP)) dc.IntersectClipRect(rc);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        int w = width(lines[i]);
        int x = rc->left;
        if (format & DT_CENTER)
            x = rc->left + (maxW - w) / 2;
        else if (format & DT_RIGHT)
            x = rc->right - w;
        // One wchar_t is made per code point, which relies on wchar_t being wide enough to hold
        // it.
        std::wstring wide(lines[i].begin(), lines[i].end());
        dc.ExtTextOutW(x, y + (int)i * lineH, 0, nullptr, wide.c_str(), (UINT)wide.size(), nullptr);
    }
    dc.RestoreDC(saved);
    return (y - rc->top) + total;
}

int CDC::DrawText(LPCSTR text, int count, LPRECT rc, UINT format)
{
    Impl& d = *m_impl;
    if (!text || d.kind == Kind::None) return 0;
    // A negative count means the text is null-terminated.
    if (count < 0) count = (int)std::strlen(text);
    std::vector<uint32_t> cps;
    {
        // Decoding depends on the selected font, hence the lock; DrawTextCodepoints relies on the
        // calls it makes to lock for themselves.
        std::lock_guard<std::recursive_mutex> lock(g_textMutex);
        cps = Decode(*d.CurrentFont(), text, count);
    }
    return DrawTextCodepoints(*this, d, std::move(cps), rc, format);
}

int CDC::DrawTextW(const wchar_t* text, int count, LPRECT rc, UINT format)
{
    Impl& d = *m_impl;
    if (!text || d.kind == Kind::None) return 0;
    if (count < 0) count = (int)std::wcslen(text);
    return DrawTextCodepoints(*this, d, DecodeW(text, count), rc, format);
}

// lfHeight carries tenths of a point here, and CreatePointFontIndirect converts it.
BOOL CFont::CreatePointFont(int pointSize10, LPCSTR face, CDC* dc)
{
    LOGFONT lf{};
    lf.lfHeight = pointSize10;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc)
{
    if (!lf) return FALSE;
    LOGFONT l = *lf;
    int dpiY = dc ? dc->GetDeviceCaps(LOGPIXELSY) : GetDisplayMetrics().dpiY;
    // Tenths of a point to device pixels, then to logical units.
    POINT pt{0, MulDiv(lf->lfHeight, dpiY, 720)};
    // The origin is converted as well and subtracted, so a shifted window or viewport origin does
    // not change the font size.
    POINT org{0, 0};
    if (dc)
    {
        dc->DPtoLP(&pt);
        dc->DPtoLP(&org);
    }
    // A negative lfHeight asks for character height, without internal leading. A height of 120, or
    // 12 points, at 96 dpi is 120 * 96 / 720 = 16 pixels, giving -16 when no device context is
    // passed.
    l.lfHeight = -std::abs(pt.y - org.y);
    return CreateFontIndirect(&l);
}
