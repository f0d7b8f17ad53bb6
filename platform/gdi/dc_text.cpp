// Device context: fonts and text. A LOGFONT is realised through Pango at the
// device's pixel size; glyphs are placed with whole-pixel advances (no
// kerning), so extents, character widths and drawn text agree.
#include "platform/gdi/dc_impl.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

using namespace gdi;

namespace gdi
{

// One code point measured in a RealFont. All widths are whole device pixels with xScale already
// applied, and a + b + c equals advance. A null font means shaping gave nothing: the entry has no
// width and DrawGlyphs skips its glyph.
struct GlyphInfo
{
    PangoFont* font = nullptr; // owned by RealFont::fonts
    PangoGlyph glyph = PANGO_GLYPH_EMPTY;
    int advance = 0;
    int a = 0, b = 0, c = 0;
};

// A LOGFONT realised at one device size and smoothing mode. Realize fills in the metrics once, and
// Glyph then adds to the glyph cache as characters are first met. Metrics are in device pixels, so
// callers convert them to logical units themselves.
struct RealFont
{
    ~RealFont()
    {
        // Gives back the one reference KeepFont took for each entry. The font pointers held in
        // glyphs are dead from here on.
        for (PangoFont* f : fonts)
            g_object_unref(f);
    }
    FontDescriptionPtr desc;
    // The main font first, then the fallback fonts Pango chose for characters the main one lacks.
    // Each font appears once, and its position in the list has no meaning.
    std::vector<PangoFont*> fonts;
    int height = 0, ascent = 0, descent = 0, intLeading = 0, extLeading = 0, aveWidth = 0,
        maxWidth = 0;
    int em = 0;
    // Horizontal stretch that gives the requested average width; 1.0 when no width was asked for.
    // Measuring multiplies by it, and drawing applies it as a cairo scale.
    double xScale = 1.0;
    // underlinePos counts downward from the baseline and strikePos upward from it, which is why
    // DrawGlyphs negates only the second.
    int underlinePos = 0, underlineThick = 1, strikePos = 0, strikeThick = 1;
    std::string face;
    BYTE charSet = ANSI_CHARSET;
    double angle = 0; // radians, counter-clockwise
    bool underline = false, strike = false;
    bool aliased = false; // drawn without smoothing
    std::unordered_map<uint32_t, GlyphInfo> glyphs;
};

namespace
{

// Guards the shared Pango contexts and the font and glyph caches filled during measuring. It is
// recursive because the public methods hold it while calling CurrentFont, Extent or DrawGlyphs,
// which lock it again.
std::recursive_mutex g_textMutex;

// One context for smoothed text and one for fonts asking for none; both
// measure alike (no hinting of metrics or outlines).
PangoContext* Context(bool aliased = false)
{
    // The contexts are made on first use and kept for the life of the process. The test for null
    // has no lock of its own, so callers must hold g_textMutex.
    static PangoContext* ctx[2] = {nullptr, nullptr};
    PangoContext*& c = ctx[aliased ? 1 : 0];
    if (!c)
    {
        // The local reference to the font map can go at the end of this block, because the Pango
        // context keeps its own.
        GObjectPtr<PangoFontMap> map(pango_cairo_font_map_new());
        c = pango_font_map_create_context(map.get());
        CairoFontOptionsPtr o(cairo_font_options_create());
        cairo_font_options_set_hint_metrics(o.get(), CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(o.get(), CAIRO_HINT_STYLE_NONE);
        if (aliased) cairo_font_options_set_antialias(o.get(), CAIRO_ANTIALIAS_NONE);
        pango_cairo_context_set_font_options(c, o.get());
    }
    return c;
}

// Faces the scripts install metric-compatible stand-ins for; they keep the
// requested name in the metrics.
bool IsMetricAlias(const char* requested, const std::string& family)
{
    static const char* pairs[][2] = {{"Arial", "Liberation Sans"},
                                     {"Helvetica", "Liberation Sans"},
                                     {"Times New Roman", "Liberation Serif"},
                                     {"Times", "Liberation Serif"},
                                     {"Courier New", "Liberation Mono"},
                                     {"Courier", "Liberation Mono"}};
    for (auto& p : pairs)
        if (strcasecmp(requested, p[0]) == 0 && strcasecmp(family.c_str(), p[1]) == 0) return true;
    return false;
}

// Maps each byte of a character set to a code point, building the table on first use. The returned
// reference stays valid while other tables are added, since an unordered_map does not move its
// elements. Character sets without a case use CP1252.
const std::array<uint32_t, 256>& CodePageTable(BYTE charSet)
{
    static std::mutex m;
    static std::unordered_map<int, std::array<uint32_t, 256>> tables;
    const char* cp = "CP1252";
    switch (charSet)
    {
    case EASTEUROPE_CHARSET:
        cp = "CP1250";
        break;
    case RUSSIAN_CHARSET:
        cp = "CP1251";
        break;
    case GREEK_CHARSET:
        cp = "CP1253";
        break;
    case TURKISH_CHARSET:
        cp = "CP1254";
        break;
    case HEBREW_CHARSET:
        cp = "CP1255";
        break;
    case ARABIC_CHARSET:
        cp = "CP1256";
        break;
    case BALTIC_CHARSET:
        cp = "CP1257";
        break;
    case VIETNAMESE_CHARSET:
        cp = "CP1258";
        break;
    case THAI_CHARSET:
        cp = "CP874";
        break;
    case SYMBOL_CHARSET:
        cp = "ISO-8859-1";
        break;
    default:
        break;
    }
    std::lock_guard<std::mutex> lock(m);
    // DEFAULT_CHARSET and ANSI_CHARSET both convert as CP1252, so they share one table.
    int key = charSet == DEFAULT_CHARSET ? (int)ANSI_CHARSET : (int)charSet;
    auto it = tables.find(key);
    if (it != tables.end()) return it->second;
    std::array<uint32_t, 256> t{};
    // Starts as the identity. Bytes below 0x80 keep this value, and so does the whole table if
    // iconv has no such converter.
    for (int i = 0; i < 256; ++i)
        t[i] = (uint32_t)i;
    // Naming the byte order keeps iconv from writing a byte order mark, which would fill the four
    // output bytes in place of the character.
    iconv_t cd = iconv_open("UTF-32LE", cp);
    if (cd != (iconv_t)-1)
    {
        for (int i = 0x80; i < 256; ++i)
        {
            char in = (char)i;
            uint32_t out = 0;
            char* ip = &in;
            char* op = (char*)&out;
            size_t il = 1, ol = 4;
            // A call with null buffers returns the converter to its initial state, so no byte's
            // result depends on the one before it.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // A result counts only when all four output bytes were written. In CP1252 byte 0x80
            // gives 0x20AC, while a byte without a character becomes the replacement character
            // 0xFFFD.
            if (iconv(cd, &ip, &il, &op, &ol) != (size_t)-1 && ol == 0)
                t[i] = out;
            else
                t[i] = 0xFFFD;
        }
        iconv_close(cd);
    }
    return tables.emplace(key, t).first->second;
}

// Encodes one code point in one to four bytes by its size. For example 0x20AC falls in the
// three-byte range and gives E2 82 AC.
std::string Utf8(uint32_t cp)
{
    std::string s;
    if (cp < 0x80)
        s += (char)cp;
    else if (cp < 0x800)
        s += (char)(0xC0 | (cp >> 6)), s += (char)(0x80 | (cp & 0x3F));
    else if (cp < 0x10000)
        s += (char)(0xE0 | (cp >> 12)), s += (char)(0x80 | ((cp >> 6) & 0x3F)),
            s += (char)(0x80 | (cp & 0x3F));
    else
        s += (char)(0xF0 | (cp >> 18)), s += (char)(0x80 | ((cp >> 12) & 0x3F)),
            s += (char)(0x80 | ((cp >> 6) & 0x3F)), s += (char)(0x80 | (cp & 0x3F));
    return s;
}

// Takes one reference for each distinct font and returns the pointer kept. The caller's own
// reference is untouched, so a font borrowed from a Pango item outlives that item.
PangoFont* KeepFont(RealFont& rf, PangoFont* f)
{
    for (PangoFont* k : rf.fonts)
        if (k == f) return k;
    g_object_ref(f);
    rf.fonts.push_back(f);
    return f;
}

// Looks up or measures one code point. Each code point is shaped alone, which is why neighbours do
// not affect its advance. The returned reference survives later insertions into the map, and
// DrawGlyphs relies on this when it holds one entry while asking for others. The caller must hold
// g_textMutex.
const GlyphInfo& Glyph(RealFont& rf, uint32_t cp)
{
    auto it = rf.glyphs.find(cp);
    if (it != rf.glyphs.end()) return it->second;
    GlyphInfo gi;
    // Control characters show as the font's blank.
    uint32_t shown = (cp < 0x20 || cp == 0x7F) ? 0x20 : cp;
    std::string text = Utf8(shown);
    PangoContext* ctx = Context(rf.aliased);
    // The context is shared by all fonts of the same smoothing mode, so this font's description
    // has to be set before each itemising.
    pango_context_set_font_description(ctx, rf.desc.get());
    PangoAttrList* attrs = pango_attr_list_new();
    // Itemising picks the font that will show the character, which may be a fallback rather than
    // the main font.
    GList* items = pango_itemize(ctx, text.c_str(), 0, (int)text.size(), attrs, nullptr);
    if (items)
    {
        PangoItem* item = (PangoItem*)items->data;
        PangoGlyphString* gs = pango_glyph_string_new();
        pango_shape(text.c_str() + item->offset, item->length, &item->analysis, gs);
        if (gs->num_glyphs > 0 && item->analysis.font)
        {
            gi.font = KeepFont(rf, item->analysis.font);
            gi.glyph = gs->glyphs[0].glyph;
            int width = 0;
            for (int i = 0; i < gs->num_glyphs; ++i)
                width += gs->glyphs[i].geometry.width;
            // Pango widths are in units of 1/PANGO_SCALE pixel. The stretch is applied before
            // rounding, so the rounding to a whole pixel happens once.
            double adv = (double)width / PANGO_SCALE * rf.xScale;
            gi.advance = (int)std::lround(adv);
            PangoRectangle ink, logical;
            pango_font_get_glyph_extents(gi.font, gi.glyph, &ink, &logical);
            double x0 = (double)ink.x / PANGO_SCALE * rf.xScale,
                   x1 = (double)(ink.x + ink.width) / PANGO_SCALE * rf.xScale;
            // A glyph without ink, such as a space, gets a nominal black width of 1, and c takes
            // the rest of the advance.
            if (ink.width <= 0)
                gi.a = 0, gi.b = 1;
            else
            {
                // Rounds outward so that the black box covers all the ink. Ink from -0.3 to 6.2
                // gives a = -1 and b = 7 - (-1) = 8; with an advance of 7, c is 7 + 1 - 8 = 0.
                gi.a = (int)std::floor(x0);
                gi.b = std::max(1, (int)std::ceil(x1) - gi.a);
            }
            gi.c = gi.advance - gi.a - (int)gi.b;
        }
        pango_glyph_string_free(gs);
    }
    g_list_free_full(items, (GDestroyNotify)pango_item_free);
    pango_attr_list_unref(attrs);
    // Failed lookups are cached too, so a character that cannot be shaped is tried once per
    // realised font.
    return rf.glyphs.emplace(cp, gi).first->second;
}

// Builds a RealFont from a LOGFONT and sizes in device pixels. A negative height is the em size, a
// positive one the cell height, and zero gives 16 pixels; a width of zero keeps the natural width.
// It never returns null. The caller must hold g_textMutex.
std::shared_ptr<RealFont> Realize(const LOGFONT& lf, int devHeight, int devWidth, bool aliased)
{
    auto rf = std::make_shared<RealFont>();
    const char* face = lf.lfFaceName;
    std::string family = face;
    // Without a face name the family bits choose a generic family. Roman and modern decide on
    // their own; for the others a fixed pitch request gives Monospace and anything else Sans.
    if (family.empty())
    {
        switch (lf.lfPitchAndFamily & 0xF0)
        {
        case FF_ROMAN:
            family = "Serif";
            break;
        case FF_MODERN:
            family = "Monospace";
            break;
        default:
            family = (lf.lfPitchAndFamily & 3) == FIXED_PITCH ? "Monospace" : "Sans";
            break;
        }
    }
    FontDescriptionPtr desc(pango_font_description_new());
    pango_font_description_set_family(desc.get(), family.c_str());
    // A weight of zero or less means no preference and becomes 400. LOGFONT and Pango share the
    // same numeric weight scale, so the value passes straight through after clamping.
    int weight = lf.lfWeight <= 0 ? 400 : std::clamp((int)lf.lfWeight, 100, 1000);
    pango_font_description_set_weight(desc.get(), (PangoWeight)weight);
    pango_font_description_set_style(desc.get(),
                                     lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    rf->aliased = aliased;
    PangoContext* ctx = Context(aliased);
    // A positive height is the cell height (ascent + descent): find the em
    // size that gives it.
    auto load = [&](double em)
    {
        // An absolute size is in device units rather than points, so the resolution of the Pango
        // context does not enter into it. Each call leaves its size in desc.
        pango_font_description_set_absolute_size(desc.get(), std::max(1.0, em) * PANGO_SCALE);
        return pango_font_map_load_font(pango_context_get_font_map(ctx), ctx, desc.get());
    };
    double em;
    if (devHeight == 0)
        em = 16;
    else if (devHeight < 0)
        em = -devHeight;
    else
    {
        // Measures the face at an em of 1000, large enough to make the ratio precise. If the cell
        // there is 1150, a requested height of 23 gives an em of 23 * 1000 / 1150 = 20.
        GObjectPtr<PangoFont> probe(load(1000));
        double cell = 1000;
        if (probe)
        {
            cairo_font_extents_t fe;
            cairo_scaled_font_extents(
                pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(probe.get())), &fe);
            if (fe.ascent + fe.descent > 0) cell = fe.ascent + fe.descent;
        }
        em = devHeight * 1000.0 / cell;
    }
    em = std::clamp(em, 1.0, 20000.0);
    // This must be the last use of load: it leaves the final size in desc, which is then moved
    // into the RealFont for Glyph to shape with.
    GObjectPtr<PangoFont> font(load(em));
    rf->desc = std::move(desc);
    rf->em = (int)std::lround(em);
    rf->charSet = lf.lfCharSet;
    // lfEscapement is in tenths of a degree, so 900 becomes a quarter turn counter-clockwise.
    rf->angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
    rf->underline = lf.lfUnderline != 0;
    rf->strike = lf.lfStrikeOut != 0;
    // With no font at all the em size stands in for the height and ascent, so callers still get
    // usable line metrics.
    if (!font)
    {
        rf->height = (int)std::lround(em);
        rf->ascent = rf->height;
        return rf;
    }
    KeepFont(*rf, font.get());
    // Pango may substitute another family, so the face is read back from the loaded font instead
    // of being assumed.
    FontDescriptionPtr real(pango_font_describe(font.get()));
    const char* got = pango_font_description_get_family(real.get());
    std::string gotFamily = got ? got : "";
    if (lf.lfFaceName[0] && (strcasecmp(gotFamily.c_str(), lf.lfFaceName) == 0 ||
                             IsMetricAlias(lf.lfFaceName, gotFamily)))
        rf->face = lf.lfFaceName;
    else
        rf->face = gotFamily;
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font.get())), &fe);
    rf->height = (int)std::lround(fe.ascent + fe.descent);
    // The small tolerance stops an ascent a hair above a whole number from gaining a pixel. The
    // descent is the remainder, so the two sum to the height: 14.5 and 3.4 give height 18, ascent
    // 15 and descent 3.
    rf->ascent = std::min(rf->height, (int)std::ceil(fe.ascent - 1e-6));
    rf->descent = rf->height - rf->ascent;
    rf->intLeading = std::max(0, rf->height - rf->em);
    PangoFontMetrics* m = pango_font_get_metrics(font.get(), nullptr);
    double lineHeight = pango_font_metrics_get_height(m) / (double)PANGO_SCALE;
    rf->extLeading = std::max(0, (int)std::lround(lineHeight - (fe.ascent + fe.descent)));
    double ave = pango_font_metrics_get_approximate_char_width(m) / (double)PANGO_SCALE;
    // Pango measures the underline position upward from the baseline, so it is negated to count
    // downward.
    rf->underlinePos =
        (int)std::lround(-pango_font_metrics_get_underline_position(m) / (double)PANGO_SCALE);
    rf->underlineThick = std::max(
        1, (int)std::lround(pango_font_metrics_get_underline_thickness(m) / (double)PANGO_SCALE));
    rf->strikePos =
        (int)std::lround(pango_font_metrics_get_strikethrough_position(m) / (double)PANGO_SCALE);
    rf->strikeThick =
        std::max(1, (int)std::lround(pango_font_metrics_get_strikethrough_thickness(m) /
                                     (double)PANGO_SCALE));
    pango_font_metrics_unref(m);
    // Must come before the two widths below, which include the stretch. A requested width of 10
    // against a natural average of 8 gives 1.25.
    if (devWidth > 0 && ave > 0) rf->xScale = devWidth / ave;
    rf->aveWidth = (int)std::lround(ave * rf->xScale);
    rf->maxWidth = (int)std::lround(fe.max_x_advance * rf->xScale);
    return rf;
}

// Code points of an 8-bit string in the font's code page.
std::vector<uint32_t> Decode(const RealFont& rf, const char* text, int count)
{
    std::vector<uint32_t> out;
    if (!text || count <= 0) return out;
    const auto& table = CodePageTable(rf.charSet);
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.push_back(table[(unsigned char)text[i]]);
    return out;
}

// Takes each wchar_t as one whole code point, which fits platforms where wchar_t is 32 bits wide.
// A null text gives an empty result.
std::vector<uint32_t> DecodeW(const wchar_t* text, int count)
{
    std::vector<uint32_t> out;
    for (int i = 0; text && i < count; ++i)
        out.push_back((uint32_t)text[i]);
    return out;
}

} // namespace
} // namespace gdi

// Realises the selected font for the current mapping, or finds it in the font's own cache. The
// cache is keyed by device size, so a change of mapping mode or scale leads to a new realisation
// while earlier ones stay available.
std::shared_ptr<RealFont> CDC::Impl::CurrentFont() const
{
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    FontData& f = *st.font;
    int h = HeightToDevice(f.lf.lfHeight);
    // Zero has to keep meaning natural width, so a non-zero width that scales down to nothing is
    // raised to 1.
    int w = f.lf.lfWidth ? std::max(1, LengthToDevice(f.lf.lfWidth)) : 0;
    // Monochrome targets and fonts that ask for it get unsmoothed glyphs.
    bool aliased = mono || f.lf.lfQuality == NONANTIALIASED_QUALITY;
    // Packs the size and smoothing into one number. Height -16 with width 0 gives -131072 when
    // smoothed and -131071 when not.
    int key = (h * 4096 + w) * 2 + (aliased ? 1 : 0);
    auto it = f.realized.find(key);
    if (it != f.realized.end()) return it->second;
    auto rf = Realize(f.lf, h, w, aliased);
    f.realized[key] = rf;
    return rf;
}

namespace
{

// A line of text with its glyph positions. cps and pos have the same length, and width is the
// position just after the last glyph.
struct Laid
{
    std::vector<uint32_t> cps;
    std::vector<int> pos; // device x of each glyph from the start
    int width = 0;
};

// Places glyphs in device pixels along an unrotated baseline. Given dx, the caller's logical
// advances replace both the glyph advances and the extra character spacing; dx must then have one
// entry for each code point.
Laid Layout(CDC::Impl& d, RealFont& rf, std::vector<uint32_t> cps, const INT* dx)
{
    Laid l;
    l.cps = std::move(cps);
    int extra =
        d.st.charExtra ? d.LengthToDevice(d.st.charExtra) * (d.st.charExtra < 0 ? -1 : 1) : 0;
    int x = 0;
    int logical = 0;
    for (size_t i = 0; i < l.cps.size(); ++i)
    {
        l.pos.push_back(x);
        if (dx)
        {
            // Positions come from the logical sums, mapped, so that rounding
            // does not accumulate.
            logical += dx[i];
            // With a scale of 1.5 and advances of 3, 3 and 3, the positions are 5, 9 and 14;
            // rounding each advance by itself would give 5, 10 and 15.
            x = (int)std::lround(logical * std::fabs(d.ScaleX()));
        }
        else
            x += Glyph(rf, l.cps[i]).advance + extra;
    }
    l.width = x;
    return l;
}

} // namespace

// Measures in device pixels and converts to logical units at the end. The height is that of the
// font, so an empty string still has one.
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
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    if (m_impl->kind == Kind::None) return CSize(0, 0);
    // The font is needed here for its code page. Extent asks for it again and gets the cached one,
    // since the lock is held throughout.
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

// Fills dx with the running logical width after each character, for the whole string and not just
// the part that fits. The result is TRUE even when nothing fits.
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
        // A character ends where the next one starts. With ends at 7, 14 and 21 and a limit of 15,
        // fit becomes 2.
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
    // Summed from the converted parts, because converting the height by itself could round to a
    // value one unit away from ascent plus descent.
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = ly(rf->intLeading);
    tm->tmExternalLeading = ly(rf->extLeading);
    tm->tmAveCharWidth = lx(rf->aveWidth);
    tm->tmMaxCharWidth = lx(rf->maxWidth);
    // The weight, like the italic, underline and strikeout flags, reports what the LOGFONT asked
    // for rather than what the loaded face has.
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

// With a null buffer the result is the size needed, counting the terminator; otherwise it is the
// number of characters copied, without it. For Arial that is 6 for a null buffer, and 3 for a
// count of 4, which stores Ari.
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

CString CDC::GetTextFace() const
{
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    if (m_impl->kind == Kind::None) return CString();
    return CString(m_impl->CurrentFont()->face);
}

// The caller's array must hold last - first + 1 entries. Codes below 256 go through the font's
// code page, and larger ones are taken as code points.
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

BOOL CDC::GetCharABCWidths(UINT first, UINT last, ABC* abc) const
{
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    if (!abc || last < first || m_impl->kind == Kind::None) return FALSE;
    Impl& d = *m_impl;
    auto rf = d.CurrentFont();
    const auto& table = CodePageTable(rf->charSet);
    for (UINT c = first; c <= last; ++c)
    {
        const GlyphInfo& g = Glyph(*rf, c < 256 ? table[c] : c);
        // Scale each part and give the rounding to B so the sum stays the advance.
        int adv = d.LengthToLogicalX(g.advance);
        // Negative bearings are converted as positive lengths and negated again, so both signs
        // round alike.
        int a = g.a < 0 ? -d.LengthToLogicalX(-g.a) : d.LengthToLogicalX(g.a);
        int cc = g.c < 0 ? -d.LengthToLogicalX(-g.c) : d.LengthToLogicalX(g.c);
        abc[c - first] = {a, (UINT)std::max(0, adv - a - cc), cc};
        // B is unsigned and stops at zero, so C takes up the difference. An advance of 5 with A =
        // 3 and C = 4 leaves B at 0, and C becomes 2.
        if ((int)abc[c - first].abcB != adv - a - cc)
            abc[c - first].abcC = adv - a - (int)abc[c - first].abcB;
    }
    return TRUE;
}

// Calls proc for each matching family in name order, or for all families when family is null. A
// zero from proc ends the walk and is returned; if no family matches, the result is 1.
int CDC::EnumFontFamilies(LPCSTR family, FONTENUMPROC proc, LPARAM lParam) const
{
    if (!proc) return 0;
    std::vector<std::string> names;
    {
        // The names are copied under the lock, and the callback runs after it is released, so a
        // slow callback does not hold up text work on other threads.
        std::lock_guard<std::recursive_mutex> lock(g_textMutex);
        PangoFontFamily** families = nullptr;
        int n = 0;
        pango_font_map_list_families(pango_context_get_font_map(Context()), &families, &n);
        for (int i = 0; i < n; ++i)
        {
            const char* name = pango_font_family_get_name(families[i]);
            if (name && (!family || strcasecmp(family, name) == 0)) names.push_back(name);
        }
        // Only the array belongs to the caller; the families themselves stay with the font map.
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
        // lf was zeroed, so stopping one short of the array keeps the name terminated even when it
        // is cut.
        std::strncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        CDC probe;
        probe.CreateIC("DISPLAY");
        CFont font;
        font.CreateFontIndirect(&lf);
        probe.SelectObject(&font);
        TEXTMETRIC tm;
        probe.GetTextMetrics(&tm);
        // font is destroyed before probe, being declared later, so it must be deselected first.
        probe.SelectStockObject(SYSTEM_FONT);
        // The metrics flag is set for variable-pitch fonts, so a set bit maps to VARIABLE_PITCH
        // here.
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
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    if (!d.CanDraw()) return FALSE;
    auto rf = d.CurrentFont();
    Laid l = Layout(d, *rf, std::move(cps), dx);
    UINT align = d.st.textAlign;
    // With TA_UPDATECP the text starts at the current position, and the x and y passed in are
    // ignored.
    POINT ref = (align & TA_UPDATECP) ? d.ToDevice(d.st.curPos.x, d.st.curPos.y) : d.ToDevice(x, y);
    double hx = 0;
    // TA_CENTER includes the TA_RIGHT bit, so it serves as the mask and the result is compared for
    // equality. TA_BASELINE and TA_BOTTOM are related in the same way below.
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
        vy = -rf->descent;
        break;
    default:
        vy = rf->ascent;
        break;
    }
    // The current position moves along the baseline: forward by the width for left-aligned text,
    // back for right-aligned, not at all for centred. Device y grows downward, hence the minus: a
    // width of 100 at 90 degrees moves it up by 100.
    if (align & TA_UPDATECP)
    {
        int adv = (align & TA_CENTER) == TA_CENTER
                      ? 0
                      : ((align & TA_CENTER) == TA_RIGHT ? -l.width : l.width);
        POINT np = d.ToLogical(ref.x + (int)std::lround(adv * std::cos(rf->angle)),
                               ref.y - (int)std::lround(adv * std::sin(rf->angle)));
        d.st.curPos = np;
    }
    cairo_t* c = d.cr.get();
    if (d.kind == Kind::Image)
    {
        cairo_surface_flush(d.surface.get());
        if (!c)
        {
            d.cr.reset(cairo_create(d.surface.get()));
            c = d.cr.get();
        }
    }
    // The clip, transform and colour set below last only until the matching restore, so the shared
    // cairo context is left as it was found.
    cairo_save(c);
    d.ApplyClipToCairo(c);
    if (rc && (options & (ETO_CLIPPED | ETO_OPAQUE)))
    {
        CRect r = d.RectToDevice(rc->left, rc->top, rc->right, rc->bottom);
        if (options & ETO_OPAQUE)
        {
            cairo_rectangle(c, r.left, r.top, r.Width(), r.Height());
            SetSourceColor(c, d.mono ? ToMono(d.st.bkColor) : d.st.bkColor);
            // Smoothing is off for background fills, so their edges cover whole pixels without a
            // blended fringe.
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
        // The order matters: first to the reference point, then the turn, then the alignment
        // offset, which thus runs along the turned baseline. Cairo turns clockwise for positive
        // angles when y points down, so the counter-clockwise angle is negated.
        cairo_rotate(c, -rf->angle);
        cairo_translate(c, hx, vy); // now at the start of the baseline
        // Fills the text's own cell from ascent to descent. With ETO_OPAQUE this is left out,
        // since that option fills the caller's rectangle instead.
        if (d.st.bkMode == OPAQUE && !(options & ETO_OPAQUE))
        {
            cairo_rectangle(c, 0, -rf->ascent, l.width, rf->height);
            SetSourceColor(c, d.mono ? ToMono(d.st.bkColor) : d.st.bkColor);
            cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
            cairo_fill(c);
            cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
        }
        SetSourceColor(c, d.mono ? ToMono(d.st.textColor) : d.st.textColor);
        // The scale stretches the glyph outlines. Positions from Layout already include it, so
        // they are divided by xScale below: 10 pixels at 1.25 are passed as 8 and land on 10
        // again.
        if (rf->xScale != 1.0) cairo_scale(c, rf->xScale, 1.0);
        size_t i = 0;
        while (i < l.cps.size())
        {
            const GlyphInfo& first = Glyph(*rf, l.cps[i]);
            size_t j = i;
            PangoGlyphString* gs = pango_glyph_string_new();
            // Collects the longest run that shares one font, since a glyph string is drawn with a
            // single font. KeepFont stores each font once, so comparing pointers is enough.
            while (j < l.cps.size() && Glyph(*rf, l.cps[j]).font == first.font)
                ++j;
            pango_glyph_string_set_size(gs, (int)(j - i));
            for (size_t k = i; k < j; ++k)
            {
                const GlyphInfo& g = Glyph(*rf, l.cps[k]);
                int next = k + 1 < l.cps.size() ? l.pos[k + 1] : l.width;
                PangoGlyphInfo& pg = gs->glyphs[k - i];
                pg.glyph = g.glyph;
                // The width is the distance to the next position and not the glyph's own advance,
                // so the caller's dx and the extra spacing take effect. A step of 9 pixels without
                // stretch becomes 9 * PANGO_SCALE.
                pg.geometry.width = (int)std::lround((next - l.pos[k]) / rf->xScale * PANGO_SCALE);
                pg.geometry.x_offset = 0;
                pg.geometry.y_offset = 0;
                pg.attr.is_cluster_start = 1;
                gs->log_clusters[k - i] = (int)(k - i);
            }
            if (first.font)
            {
                cairo_move_to(c, l.pos[i] / rf->xScale, 0);
                pango_cairo_show_glyph_string(c, first.font, gs);
            }
            pango_glyph_string_free(gs);
            i = j;
        }
        // The line widths and thicknesses below are already in device pixels, so the stretch is
        // undone first.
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
    // Completes any drawing cairo still holds back, so code that works on the surface's pixels
    // directly sees the text.
    if (d.kind == Kind::Image) cairo_surface_flush(d.surface.get());
    return cairo_status(c) == CAIRO_STATUS_SUCCESS;
}

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count)
{
    // A negative count must be refused before the cast, which would turn -1 into a huge unsigned
    // length.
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
    // A null text is allowed with a count of zero, so a call with ETO_OPAQUE can fill just the
    // rectangle.
    if (count > 0 && !text) return FALSE;
    if (d.kind == Kind::None) return FALSE;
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

// Formats in stages, each working on the result of the last: prefixes, line splitting, tabs, word
// wrap, ellipsis, then measuring or drawing. Measurements are in logical units, like the
// rectangle. Returns the distance from the rectangle's top to the bottom of the text, or 0 on
// failure.
static int DrawTextCodepoints(CDC& dc, CDC::Impl& d, std::vector<uint32_t> cps, LPRECT rc,
                              UINT format)
{
    if (!rc) return 0;
    TEXTMETRIC tm;
    if (!dc.GetTextMetrics(&tm)) return 0;
    // Prefix characters: '&' marks the next character, "&&" is one '&'.
    if (!(format & DT_NOPREFIX))
    {
        std::vector<uint32_t> out;
        for (size_t i = 0; i < cps.size(); ++i)
        {
            if (cps[i] == '&')
            {
                // A&&B becomes A&B and &File becomes File; a single mark at the very end is
                // dropped.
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
            // The next stop lies strictly beyond the current width. With a tab width of 56, text
            // 60 wide moves to 112, and so does text exactly 56 wide. The gap is filled with
            // spaces, so it ends at the stop or just past it.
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
    // A single line drops its line breaks and joins the text around them.
    if (format & DT_SINGLELINE)
    {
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
                // A carriage return followed by a line feed counts as one break. Two line feeds in
                // a row leave an empty line between them, and text ending in a break gets a last
                // empty line.
                if (cps[i] == '\r' && i + 1 < cps.size() && cps[i + 1] == '\n') ++i;
                continue;
            }
            cur.push_back(cps[i]);
        }
        lines.push_back(cur);
    }
    // Tabs are expanded before wrapping, so that the wrap measures the spaces they turn into.
    for (auto& l : lines)
        expandTabs(l);
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
    {
        std::vector<std::vector<uint32_t>> wrapped;
        for (const auto& l : lines)
        {
            size_t start = 0;
            // An empty line would never enter the loop below, so it is passed on here to keep its
            // height.
            if (l.empty())
            {
                wrapped.push_back(l);
                continue;
            }
            while (start < l.size())
            {
                size_t end = start, lastBreak = std::string::npos;
                while (end < l.size())
                {
                    std::vector<uint32_t> part(l.begin() + start, l.begin() + end + 1);
                    // The first character is accepted even when it is too wide, so each pass moves
                    // forward and the loop ends.
                    if (width(part) > maxW && end > start) break;
                    if (l[end] == ' ') lastBreak = end;
                    ++end;
                }
                // Goes back to the last space only if the line overflowed; a remainder that fits
                // is kept whole. With room for four characters of equal width, ab cd breaks after
                // the space into ab and cd. A word with no space before the overflow is cut there.
                if (end < l.size() && lastBreak != std::string::npos && lastBreak >= start)
                    end = lastBreak + 1;
                std::vector<uint32_t> line(l.begin() + start, l.begin() + end);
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
            // Drops characters from the end until the rest fits with the dots. If even the dots
            // are too wide, the line ends up as the dots alone.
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
    // Only measures: the rectangle is resized from its top left corner and nothing is drawn. A
    // word-wrapped text without any width keeps the right edge it was given.
    if (format & DT_CALCRECT)
    {
        if (!(format & DT_WORDBREAK) || widest > 0) rc->right = rc->left + widest;
        rc->bottom = rc->top + total;
        return total;
    }
    int y = rc->top;
    if (format & DT_SINGLELINE)
    {
        if (format & DT_VCENTER)
            y = rc->top + (rc->bottom - rc->top - total) / 2;
        else if (format & DT_BOTTOM)
            y = rc->bottom - total;
    }
    // The clip and alignment set below belong to this call and are undone by RestoreDC.
    int saved = dc.SaveDC();
    if (!(format & DT_NOCLIP)) dc.IntersectClipRect(rc);
    // Also clears TA_UPDATECP, so the coordinates computed for each line are the ones used.
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        int w = width(lines[i]);
        int x = rc->left;
        if (format & DT_CENTER)
            x = rc->left + (maxW - w) / 2;
        else if (format & DT_RIGHT)
            x = rc->right - w;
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
    if (count < 0) count = (int)std::strlen(text);
    std::vector<uint32_t> cps;
    {
        std::lock_guard<std::recursive_mutex> lock(g_textMutex);
        // The font is needed only for its code page. The code points are copied out, so the lock
        // can be released before formatting.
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

BOOL CFont::CreatePointFont(int pointSize10, LPCSTR face, CDC* dc)
{
    LOGFONT lf{};
    // The size in tenths of a point travels in lfHeight until CreatePointFontIndirect converts it.
    lf.lfHeight = pointSize10;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

// Takes lfHeight in tenths of a point and creates the font at the matching logical height. Without
// a device context the display's resolution is used and pixels serve as logical units.
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc)
{
    if (!lf) return FALSE;
    LOGFONT l = *lf;
    int dpiY = dc ? dc->GetDeviceCaps(LOGPIXELSY) : GetDisplayMetrics().dpiY;
    // Tenths of a point to device pixels, then to logical units.
    POINT pt{0, MulDiv(lf->lfHeight, dpiY, 720)};
    POINT org{0, 0};
    if (dc)
    {
        dc->DPtoLP(&pt);
        // The origin is converted as well and subtracted below, which cancels any window or
        // viewport offset and leaves a pure length.
        dc->DPtoLP(&org);
    }
    // The negative sign asks for an em height rather than a cell height, whichever way the y axis
    // points. At 96 dpi, 120 tenths give 120 * 96 / 720 = 16 pixels, so lfHeight is -16 when units
    // are pixels.
    l.lfHeight = -std::abs(pt.y - org.y);
    return CreateFontIndirect(&l);
}
