// Realising fonts through Pango and shaping their glyphs one code point at a
// time; realised fonts are kept by request so that equal requests share them.
#include "platform/gdi/dc/font_realize.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace gdi
{

// Recursive so that a thread already holding it can call RealizeFont, which takes it again.
std::recursive_mutex g_textMutex;

// Makes each of the two contexts on first use and keeps it for the rest of the process. The caller
// gets a borrowed pointer and must not unref it.
PangoContext* FontContext(bool aliased)
{
    static PangoContext* ctx[2] = {nullptr, nullptr};
    // A reference into the static array, so the assignment below fills the slot for later calls.
    PangoContext*& c = ctx[aliased ? 1 : 0];
    if (!c)
    {
        GObjectPtr<PangoFontMap> map(pango_cairo_font_map_new());
        // The context takes its own reference to the font map, so the holder may drop its one at
        // the end of the block.
        c = pango_font_map_create_context(map.get());
        CairoFontOptionsPtr o(cairo_font_options_create());
        // Hinted metrics would round advances to whole pixels here; Glyph needs the fractions,
        // because it applies xScale first and rounds afterwards.
        cairo_font_options_set_hint_metrics(o.get(), CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(o.get(), CAIRO_HINT_STYLE_NONE);
        if (aliased) cairo_font_options_set_antialias(o.get(), CAIRO_ANTIALIAS_NONE);
        pango_cairo_context_set_font_options(c, o.get());
    }
    return c;
}

// Builds a character set's table on first request and returns a reference into the map. Entries
// are never erased and an unordered_map does not move its elements, so the reference stays valid
// after the lock is released.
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
    // DEFAULT_CHARSET uses the same page as ANSI_CHARSET and shares its entry. Another unlisted
    // character set also gets CP1252, but under a key of its own.
    int key = charSet == DEFAULT_CHARSET ? (int)ANSI_CHARSET : (int)charSet;
    auto it = tables.find(key);
    if (it != tables.end()) return it->second;
    std::array<uint32_t, 256> t{};
    // Starts as the identity: bytes below 0x80 keep it, and the whole table does if iconv_open
    // fails.
    for (int i = 0; i < 256; ++i)
        t[i] = (uint32_t)i;
    // Naming the byte order keeps iconv from writing a byte order mark ahead of the character; the
    // result is then read as a little-endian integer.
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
            // Puts the converter back in its initial state, so that nothing from the previous byte
            // affects this one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // The byte counts only if it filled all four output bytes, that is exactly one code
            // point. In CP1251, 0xC0 gives U+0410; a byte the page leaves undefined becomes the
            // replacement character.
            if (iconv(cd, &ip, &il, &op, &ol) != (size_t)-1 && ol == 0)
                t[i] = out;
            else
                t[i] = 0xFFFD;
        }
        iconv_close(cd);
    }
    return tables.emplace(key, t).first->second;
}

// Gives one code point for each byte. The cast to unsigned char matters: where char is signed,
// 0xE9 would otherwise be a negative index. A null text or a count of zero or less gives an empty
// result.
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

// Takes each wchar_t as one whole code point; surrogate pairs are not joined.
std::vector<uint32_t> DecodeW(const wchar_t* text, int count)
{
    std::vector<uint32_t> out;
    for (int i = 0; text && i < count; ++i)
        out.push_back((uint32_t)text[i]);
    return out;
}

namespace
{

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

// Encodes one code point in one to four bytes. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80
// | 0x02 and 0x80 | 0x2C give E2 82 AC.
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

// Holds one reference for each distinct font, which RealFont's destructor gives back. The
// reference the caller came with, if it has one, stays the caller's to release.
PangoFont* KeepFont(RealFont& rf, PangoFont* f)
{
    for (PangoFont* k : rf.fonts)
        if (k == f) return k;
    g_object_ref(f);
    rf.fonts.push_back(f);
    return f;
}

} // namespace

// Shapes the code point alone on first request and stores the result under the requested value,
// not the substituted blank. The returned reference survives later insertions, since the map does
// not move its elements. The caller must hold g_textMutex, as the map and the Pango context are
// shared.
const GlyphInfo& Glyph(RealFont& rf, uint32_t cp)
{
    auto it = rf.glyphs.find(cp);
    if (it != rf.glyphs.end()) return it->second;
    GlyphInfo gi;
    // Control characters show as the font's blank.
    uint32_t shown = (cp < 0x20 || cp == 0x7F) ? 0x20 : cp;
    std::string text = Utf8(shown);
    PangoContext* ctx = FontContext(rf.aliased);
    // Fonts with the same smoothing share this context, so the description has to be set again
    // before each itemizing; otherwise the text would be shaped in whichever font came last.
    pango_context_set_font_description(ctx, rf.desc.get());
    PangoAttrList* attrs = pango_attr_list_new();
    GList* items = pango_itemize(ctx, text.c_str(), 0, (int)text.size(), attrs, nullptr);
    // Without items or glyphs the default GlyphInfo is stored, so a failure is remembered as an
    // empty glyph of zero advance and not tried again.
    if (items)
    {
        PangoItem* item = (PangoItem*)items->data;
        PangoGlyphString* gs = pango_glyph_string_new();
        pango_shape(text.c_str() + item->offset, item->length, &item->analysis, gs);
        if (gs->num_glyphs > 0 && item->analysis.font)
        {
            // The item owns its font reference and is freed below; KeepFont takes another so that
            // gi.font outlives it.
            gi.font = KeepFont(rf, item->analysis.font);
            gi.glyph = gs->glyphs[0].glyph;
            int width = 0;
            for (int i = 0; i < gs->num_glyphs; ++i)
                width += gs->glyphs[i].geometry.width;
            // Pango counts PANGO_SCALE (1024) units to a pixel: a width of 10752 is 10.5 pixels,
            // which rounds to an advance of 11 at xScale 1.
            double adv = (double)width / PANGO_SCALE * rf.xScale;
            gi.advance = (int)std::lround(adv);
            PangoRectangle ink, logical;
            pango_font_get_glyph_extents(gi.font, gi.glyph, &ink, &logical);
            double x0 = (double)ink.x / PANGO_SCALE * rf.xScale,
                   x1 = (double)(ink.x + ink.width) / PANGO_SCALE * rf.xScale;
            // A blank has no ink; it gets a one-pixel black box, and c takes the rest of the
            // advance.
            if (ink.width <= 0)
                gi.a = 0, gi.b = 1;
            else
            {
                // The ink box is widened outwards to whole pixels. Ink from -0.3 to 6.2 gives a =
                // -1 and b = 7 + 1 = 8; with an advance of 7, c is 7 + 1 - 8 = 0.
                gi.a = (int)std::floor(x0);
                gi.b = std::max(1, (int)std::ceil(x1) - gi.a);
            }
            // Keeps a + b + c equal to the advance, so c goes negative when ink overhangs.
            gi.c = gi.advance - gi.a - (int)gi.b;
        }
        pango_glyph_string_free(gs);
    }
    g_list_free_full(items, (GDestroyNotify)pango_item_free);
    pango_attr_list_unref(attrs);
    return rf.glyphs.emplace(cp, gi).first->second;
}

namespace
{

// Turns the request into a Pango description, settles the em size, loads the font and converts its
// metrics to whole pixels. It does not look at lfHeight or lfWidth: the caller passes both already
// converted to device pixels. The result is never null, even when no font loads.
std::shared_ptr<RealFont> Realize(const LOGFONT& lf, int devHeight, int devWidth, bool aliased)
{
    auto rf = std::make_shared<RealFont>();
    const char* face = lf.lfFaceName;
    std::string family = face;
    if (family.empty())
    {
        // With no face name, the family bits choose a generic family; failing those, the
        // fixed-pitch bits decide between Monospace and Sans.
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
    int weight = lf.lfWeight <= 0 ? 400 : std::clamp((int)lf.lfWeight, 100, 1000);
    pango_font_description_set_weight(desc.get(), (PangoWeight)weight);
    pango_font_description_set_style(desc.get(),
                                     lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    rf->aliased = aliased;
    PangoContext* ctx = FontContext(aliased);
    // A positive height is the cell height (ascent + descent): find the em
    // size that gives it.
    auto load = [&](double em)
    {
        // The size is written into the shared description, so desc keeps the size of the last
        // load.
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
        // Measures the face at 1000 pixels and scales down. If the cell there is 1150, a requested
        // cell height of 23 gives an em of 23 * 1000 / 1150 = 20. If the probe fails, cell stays
        // 1000 and the height is used as the em.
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
    // Must be the last load: it leaves the final size in desc, which moves into rf next and is
    // what Glyph shapes with. The lambda refers to desc and cannot be used after the move.
    GObjectPtr<PangoFont> font(load(em));
    rf->desc = std::move(desc);
    rf->em = (int)std::lround(em);
    rf->charSet = lf.lfCharSet;
    // Escapement is in tenths of a degree: 900 becomes 90 degrees, or pi / 2.
    rf->angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
    rf->underline = lf.lfUnderline != 0;
    rf->strike = lf.lfStrikeOut != 0;
    // Gives a usable height even without a font: the em is all ascent, and the other metrics keep
    // their defaults.
    if (!font)
    {
        rf->height = (int)std::lround(em);
        rf->ascent = rf->height;
        return rf;
    }
    KeepFont(*rf, font.get());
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
    // The small subtraction stops an ascent of 15.0000001 from rounding up to 16. Descent takes
    // what is left, so the two always add up to the height: 14.5 and 3.4 give height 18, ascent
    // 15, descent 3.
    rf->ascent = std::min(rf->height, (int)std::ceil(fe.ascent - 1e-6));
    rf->descent = rf->height - rf->ascent;
    rf->intLeading = std::max(0, rf->height - rf->em);
    PangoFontMetrics* m = pango_font_get_metrics(font.get(), nullptr);
    double lineHeight = pango_font_metrics_get_height(m) / (double)PANGO_SCALE;
    rf->extLeading = std::max(0, (int)std::lround(lineHeight - (fe.ascent + fe.descent)));
    double ave = pango_font_metrics_get_approximate_char_width(m) / (double)PANGO_SCALE;
    // Pango measures the position upwards from the baseline; the sign is turned so that a line
    // below it is positive. The strikethrough position keeps Pango's sign.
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
    // Stretches horizontally only: a requested average of 12 over a natural 8 gives 1.5, which
    // Glyph applies to advances and ink.
    if (devWidth > 0 && ave > 0) rf->xScale = devWidth / ave;
    rf->aveWidth = (int)std::lround(ave * rf->xScale);
    rf->maxWidth = (int)std::lround(fe.max_x_advance * rf->xScale);
    return rf;
}

// Everything Realize reads from its request, as the key of the kept fonts.
std::string RequestKey(const LOGFONT& lf, int devHeight, int devWidth, bool aliased)
{
    const int32_t numbers[5] = {devHeight, devWidth, (int32_t)lf.lfWeight, (int32_t)lf.lfEscapement,
                                aliased ? 1 : 0};
    const BYTE flags[5] = {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet,
                           lf.lfPitchAndFamily};
    // The numbers and flags have fixed lengths and the name comes last, so two different requests
    // cannot run together into one key. The bytes may include zeros, which is why lengths are
    // passed.
    std::string key((const char*)numbers, sizeof numbers);
    key.append((const char*)flags, sizeof flags);
    key.append(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    return key;
}

// The fonts kept by request. A text font is made anew for every text that is
// laid out and drawn; without this each one would load its face and shape
// its glyphs again. The least recently asked-for font goes when the table is
// full (those still selected somewhere live on with their users).
struct KeptFont
{
    std::shared_ptr<RealFont> font;
    // The value of RealizeFont's clock at the latest request; the smallest one is evicted first.
    uint64_t lastUse = 0;
};
constexpr size_t kMaxKeptFonts = 64;

} // namespace

// Looks the request up by its key and realizes it only on a miss. The lock is held throughout,
// because Realize uses the shared Pango contexts.
std::shared_ptr<RealFont> RealizeFont(const LOGFONT& lf, int devHeight, int devWidth, bool aliased)
{
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    // Never freed: the fonts hold Pango objects that must not be released
    // after the font map at exit.
    static auto* kept = new std::unordered_map<std::string, KeptFont>();
    static uint64_t clock = 0;
    std::string key = RequestKey(lf, devHeight, devWidth, aliased);
    auto it = kept->find(key);
    if (it != kept->end())
    {
        it->second.lastUse = ++clock;
        return it->second.font;
    }
    // Makes room before inserting, so the table never exceeds kMaxKeptFonts. Erasing drops only
    // the table's share of the font.
    if (kept->size() >= kMaxKeptFonts)
    {
        auto oldest = kept->begin();
        for (auto i = kept->begin(); i != kept->end(); ++i)
            if (i->second.lastUse < oldest->second.lastUse) oldest = i;
        kept->erase(oldest);
    }
    std::shared_ptr<RealFont> rf = Realize(lf, devHeight, devWidth, aliased);
    kept->emplace(std::move(key), KeptFont{rf, ++clock});
    return rf;
}
} // namespace gdi
