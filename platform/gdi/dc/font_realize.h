// Fonts realised for drawing: a LOGFONT at a device pixel height (and width)
// loaded through Pango, its metrics, and the glyph of each code point shaped
// once and kept with the font. Realised fonts are shared: every font object
// that asks for the same font at the same size gets the same one, so a font
// made anew for each text (as text layout does) finds its glyphs already
// measured. Internal to platform/gdi; every call holds g_textMutex.
#pragma once

#include "platform/gdi/dc/cairo_holders.h"
#include "platform/gdi/dc/gdi_types.h"

#include <pango/pangocairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace gdi
{

struct GlyphInfo
{
    PangoFont* font = nullptr; // owned by RealFont::fonts
    PangoGlyph glyph = PANGO_GLYPH_EMPTY;
    int advance = 0;
    int a = 0, b = 0, c = 0;
};

struct RealFont
{
    ~RealFont()
    {
        for (PangoFont* f : fonts)
            g_object_unref(f);
    }
    FontDescriptionPtr desc;
    std::vector<PangoFont*> fonts;
    int height = 0, ascent = 0, descent = 0, intLeading = 0, extLeading = 0, aveWidth = 0,
        maxWidth = 0;
    int em = 0;
    double xScale = 1.0;
    int underlinePos = 0, underlineThick = 1, strikePos = 0, strikeThick = 1;
    std::string face;
    BYTE charSet = ANSI_CHARSET;
    double angle = 0; // radians, counter-clockwise
    bool underline = false, strike = false;
    bool aliased = false; // drawn without smoothing
    std::unordered_map<uint32_t, GlyphInfo> glyphs;
    // The logical ABC widths of the code page's 256 characters at the x
    // window and viewport extents they were last asked at (text layout asks
    // for all 256 each time it selects a font).
    std::vector<ABC> abc256;
    int abcWindowX = 0, abcViewportX = 0;
};

// Guards fonts, glyphs and the Pango contexts: Pango is not thread-safe.
extern std::recursive_mutex g_textMutex;

// The context smoothed text is measured in, or the one for fonts asking for
// no smoothing; both measure alike (no hinting of metrics or outlines).
PangoContext* FontContext(bool aliased = false);

// The font for lf at devHeight pixels (negative: em height, positive: cell
// height, 0: default) and devWidth average character width (0: natural).
// The same request returns the same font while it is kept.
std::shared_ptr<RealFont> RealizeFont(const LOGFONT& lf, int devHeight, int devWidth, bool aliased);

// The glyph of a code point in the font, shaped on first use.
const GlyphInfo& Glyph(RealFont& rf, uint32_t cp);

// Code points of the 256 bytes in a character set's code page.
const std::array<uint32_t, 256>& CodePageTable(BYTE charSet);

// Code points of an 8-bit string in the font's code page, and of a wide one.
std::vector<uint32_t> Decode(const RealFont& rf, const char* text, int count);
std::vector<uint32_t> DecodeW(const wchar_t* text, int count);

} // namespace gdi
