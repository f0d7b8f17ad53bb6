// Device context: bit-block transfers with ternary raster operations, and
// device-independent bitmaps (info and core headers; 1, 4, 8, 16, 24 and 32
// bits; colour tables; bottom-up and top-down rows; run-length-encoded 4 and
// 8 bits read) to and from bitmaps and surfaces.
#include "platform/gdi/dc/dc_impl.h"
#include "platform/gdi/dc/dib_rle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

using namespace gdi;

namespace gdi
{

// Returns 2, 16 or 256 entries for 1, 4 or 8 bits, and an empty table for any other depth.
// GetDIBits falls back on it when the bitmap's own palette is missing or too long, so the order of
// entries decides which index a colour gets.
std::vector<RGBQUAD> DefaultPalette(int bitCount)
{
    std::vector<RGBQUAD> p;
    // Callers pass red, green, blue, while RGBQUAD stores blue first, so the swap happens here
    // once.
    auto add = [&](int r, int g, int b) { p.push_back({(BYTE)b, (BYTE)g, (BYTE)r, 0}); };
    if (bitCount == 1)
    {
        add(0, 0, 0), add(255, 255, 255);
    }
    else if (bitCount == 4)
    {
        static const int vga[16][3] = {
            {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
            {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
            {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (auto& c : vga)
            add(c[0], c[1], c[2]);
    }
    else if (bitCount == 8)
    {
        // A 6 x 6 x 6 colour cube, then greys.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    add(r * 51, g * 51, b * 51);
        // The cube fills 216 entries and these 40 greys complete 256. The step is i * 255 / 39 in
        // whole numbers, so i = 1 gives 6 and i = 39 gives exactly 255.
        for (int i = 0; i < 40; ++i)
            add(i * 255 / 39, i * 255 / 39, i * 255 / 39);
    }
    return p;
}

namespace
{

// The one description of a DIB that the decoding code works from, whichever header it came from.
// After ParseHeader succeeds, height is positive and the row order is held in topDown alone.
struct DibInfo
{
    int width = 0, height = 0;
    bool topDown = false;
    int bpp = 0;
    DWORD compression = BI_RGB;
    DWORD sizeImage = 0; // bytes of a run-length-encoded stream
    std::vector<RGBQUAD> palette;
    // Red, green and blue masks in that order. They are set for 16 and 32 bits only; the other
    // depths leave them zero and DecodeRow does not look at them.
    DWORD masks[3] = {0, 0, 0};
    // Bytes from one stored row to the next, as DecodeDib steps through the bits. It also
    // describes the rows a run-length stream expands to.
    size_t stride = 0;
    bool core = false;
};

// Counts the zero bits below the lowest set bit, so 0x03E0 gives 5. The test on m ends the loop
// for a zero mask, which gives 0.
int MaskShift(DWORD m)
{
    int s = 0;
    while (m && !(m & 1))
        m >>= 1, ++s;
    return s;
}

// Counts the run of ones that starts at the lowest set bit, so 0x03E0 gives 5. A gap in the mask
// ends the count.
int MaskBits(DWORD m)
{
    m >>= MaskShift(m);
    int n = 0;
    while (m & 1)
        m >>= 1, ++n;
    return n;
}

// Extracts one channel and scales it to 0..255. Wide channels keep their top eight bits; narrow
// ones are scaled with rounding, so that full scale stays full: with five bits, 31 gives 255 and
// 16 gives (16 * 255 + 15) / 31 = 132. A missing mask reads as 0, which also keeps the division
// below from having a zero divisor.
BYTE Channel(DWORD v, DWORD mask)
{
    if (!mask) return 0;
    int bits = MaskBits(mask);
    DWORD c = (v & mask) >> MaskShift(mask);
    if (bits >= 8) return (BYTE)(c >> (bits - 8));
    return (BYTE)((c * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
}

// Checks a header and fills info from it, returning false for forms the decoder does not handle.
// Info may be partly filled on failure, so callers drop it. The colour table and masks are read
// straight after the header, so the caller's memory must extend that far. With needPalette false
// the table is not touched.
bool ParseHeader(const BITMAPINFO* bmi, UINT usage, DibInfo& info, bool needPalette = true)
{
    if (!bmi) return false;
    DWORD size = bmi->bmiHeader.biSize;
    if (size == sizeof(BITMAPCOREHEADER))
    {
        const BITMAPCOREHEADER* ch = (const BITMAPCOREHEADER*)bmi;
        info.core = true;
        info.width = ch->bcWidth;
        info.height = ch->bcHeight;
        info.bpp = ch->bcBitCount;
        if (ch->bcPlanes != 1 ||
            (info.bpp != 1 && info.bpp != 4 && info.bpp != 8 && info.bpp != 24))
            return false;
        if (info.bpp <= 8 && needPalette)
        {
            // a table of palette indices is not read, as for info headers
            if (usage == DIB_PAL_COLORS) return false;
            const RGBTRIPLE* t = (const RGBTRIPLE*)((const BYTE*)bmi + size);
            for (int i = 0; i < (1 << info.bpp); ++i)
                info.palette.push_back({t[i].rgbtBlue, t[i].rgbtGreen, t[i].rgbtRed, 0});
        }
    }
    else if (size >= sizeof(BITMAPINFOHEADER) && size <= 1024)
    {
        const BITMAPINFOHEADER& h = bmi->bmiHeader;
        info.width = h.biWidth;
        info.topDown = h.biHeight < 0;
        // Negating the most negative height would overflow, so the test is done in 64 bits and
        // that value becomes 0, which the range check further down rejects.
        info.height =
            h.biHeight < 0 ? -(int64_t)h.biHeight > INT32_MAX ? 0 : -h.biHeight : h.biHeight;
        info.bpp = h.biBitCount;
        info.compression = h.biCompression;
        if (h.biPlanes != 1) return false;
        const BYTE* after = (const BYTE*)bmi + size;
        if (info.compression == BI_BITFIELDS)
        {
            if (info.bpp != 16 && info.bpp != 32) return false;
            // Version 4 and 5 headers hold the masks; older ones are followed by them.
            const DWORD* m =
                size >= 52 ? (const DWORD*)((const BYTE*)bmi + 40) : (const DWORD*)after;
            // Copied by bytes, so the masks need no particular alignment in the caller's memory.
            std::memcpy(info.masks, m, sizeof info.masks);
            if (size < 52) after += 12;
        }
        else if (info.compression == BI_RLE8 || info.compression == BI_RLE4)
        {
            // Run-length streams are bottom-up and say how long they are.
            if (info.bpp != (info.compression == BI_RLE8 ? 8 : 4) || info.topDown ||
                h.biSizeImage == 0)
                return false;
            info.sizeImage = h.biSizeImage;
        }
        else if (info.compression != BI_RGB)
            return false; // embedded encodings are not read here
        if (info.bpp != 1 && info.bpp != 4 && info.bpp != 8 && info.bpp != 16 && info.bpp != 24 &&
            info.bpp != 32)
            return false;
        if (info.bpp <= 8 && needPalette)
        {
            // A count of 0 means a full table, and larger counts are cut to what the depth can
            // index: at 8 bits, 0 and 300 both give 256. A shorter table is kept as it is, and
            // PaletteColor handles indices past its end.
            int n =
                h.biClrUsed ? (int)std::min<DWORD>(h.biClrUsed, 1u << info.bpp) : (1 << info.bpp);
            if (usage == DIB_PAL_COLORS) return false;
            const RGBQUAD* q = (const RGBQUAD*)after;
            info.palette.assign(q, q + n);
        }
    }
    else
        return false;
    // This also catches the zero height set above for an unrepresentable value. The upper limit
    // bounds the sizes that later products of width, height and stride work with.
    if (info.width <= 0 || info.height <= 0 || info.width > 65535 || info.height > 65535)
        return false;
    if (info.bpp != 1 && info.bpp != 4 && info.bpp != 8 && info.bpp != 16 && info.bpp != 24 &&
        info.bpp != 32)
        return false;
    // Uncompressed 16-bit pixels have fixed 5-5-5 masks. Filling them in here lets DecodeRow use
    // the same mask path for plain and bit-field DIBs.
    if (info.compression == BI_RGB && info.bpp == 16)
        info.masks[0] = 0x7C00, info.masks[1] = 0x03E0, info.masks[2] = 0x001F;
    if (info.compression == BI_RGB && info.bpp == 32)
        info.masks[0] = 0xFF0000, info.masks[1] = 0x00FF00, info.masks[2] = 0x0000FF;
    info.stride = (size_t)DibRowBytes(info.width, info.bpp);
    return true;
}

// Pixels may hold indices beyond a short colour table; those come out as opaque black instead of
// reading past the vector.
uint32_t PaletteColor(const DibInfo& info, int index)
{
    if (index < 0 || index >= (int)info.palette.size()) return 0xFF000000u;
    const RGBQUAD& q = info.palette[index];
    return 0xFF000000u | (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
}

// Decodes DIB row `row` (in the DIB's own order) into pixels.
void DecodeRow(const DibInfo& info, const BYTE* src, uint32_t* out)
{
    for (int x = 0; x < info.width; ++x)
    {
        switch (info.bpp)
        {
        case 1:
            // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 and shifts by
            // 5.
            out[x] = PaletteColor(info, (src[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            // Even columns are the high half of the byte and odd ones the low half, so x = 5 reads
            // the low half of byte 2.
            out[x] = PaletteColor(info, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
            break;
        case 8:
            out[x] = PaletteColor(info, src[x]);
            break;
        case 16:
        {
            // Put together from bytes, low byte first, so the row needs no alignment.
            DWORD v = src[x * 2] | (src[x * 2 + 1] << 8);
            out[x] = 0xFF000000u | (Channel(v, info.masks[0]) << 16) |
                     (Channel(v, info.masks[1]) << 8) | Channel(v, info.masks[2]);
            break;
        }
        case 24:
            out[x] = 0xFF000000u | (src[x * 3 + 2] << 16) | (src[x * 3 + 1] << 8) | src[x * 3];
            break;
        case 32:
        {
            DWORD v;
            std::memcpy(&v, src + x * 4, 4);
            // The masks pick the colour bits only. Whatever the fourth byte holds is dropped and
            // the result is made opaque.
            out[x] = 0xFF000000u | (Channel(v, info.masks[0]) << 16) |
                     (Channel(v, info.masks[1]) << 8) | Channel(v, info.masks[2]);
            break;
        }
        }
    }
}

// Linear search by squared distance in RGB. On a tie the lowest index wins, and an exact match
// stops the search. An empty palette gives 0.
int NearestIndex(const std::vector<RGBQUAD>& pal, uint32_t px)
{
    int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    int best = 0, bestD = INT32_MAX;
    for (int i = 0; i < (int)pal.size(); ++i)
    {
        int dr = pal[i].rgbRed - r, dg = pal[i].rgbGreen - g, db = pal[i].rgbBlue - b;
        int dd = dr * dr + dg * dg + db * db;
        if (dd < bestD)
        {
            bestD = dd, best = i;
            if (dd == 0) break;
        }
    }
    return best;
}

// Decodes the rows [startScan, startScan + lines) of a DIB into an image of
// the DIB's full size; rows outside are left transparent-black and marked.
std::shared_ptr<BitmapData> DecodeDib(const DibInfo& info, UINT startScan, UINT lines,
                                      const void* bits, std::vector<bool>* rowValid)
{
    // The working image is always a colour one, whatever the DIB's depth; conversion to monochrome
    // is left to Transfer and SetDIBits.
    auto b = NewBitmap(info.width, info.height, false);
    if (!b || !bits) return nullptr;
    // A run-length stream is expanded whole into plain rows first.
    std::vector<BYTE> expanded;
    if (info.compression == BI_RLE8 || info.compression == BI_RLE4)
    {
        // The stream cannot be entered at a given row, so the caller's scan range is replaced by
        // the whole height. The vector must outlive the loop below, because bits now points into
        // it.
        if (!ExpandRleBits((const BYTE*)bits, info.sizeImage, info.compression, info.bpp,
                           info.width, info.height, expanded))
            return nullptr;
        bits = expanded.data();
        startScan = 0;
        lines = (UINT)info.height;
    }
    cairo_surface_flush(b->surface);
    unsigned char* data = cairo_image_surface_get_data(b->surface);
    int ss = cairo_image_surface_get_stride(b->surface);
    if (rowValid) rowValid->assign(info.height, false);
    for (UINT i = 0; i < lines; ++i)
    {
        int dibRow = (int)(startScan + i);
        if (dibRow >= info.height) break;
        // Image rows run from the top, so a bottom-up DIB is flipped here: with height 10 and
        // startScan 2, the first row supplied lands on y = 7.
        int y = info.topDown ? dibRow : info.height - 1 - dibRow;
        // The source offset uses i and not dibRow, because bits begins at row startScan and not at
        // row 0 of the DIB.
        DecodeRow(info, (const BYTE*)bits + (size_t)i * info.stride,
                  (uint32_t*)(data + (size_t)y * ss));
        // Marked by image row from the top, the same index that srcAt and SetDIBits look up, not
        // by DIB row.
        if (rowValid) (*rowValid)[y] = true;
    }
    cairo_surface_mark_dirty(b->surface);
    b->palette = info.palette;
    b->bitCount = info.bpp;
    return b;
}

} // namespace
} // namespace gdi

// ---- transfers ----

static bool UsesSource(DWORD rop)
{
    DWORD i = (rop >> 16) & 0xFF;
    return ((i >> 2) & 0x33) != (i & 0x33);
}

// The same test for the pattern, whose bit splits the table into its upper and lower half: 0xF0
// compares 15 with 0 and needs a brush, 0xCC compares 12 with 12 and does not.
static bool UsesPattern(DWORD rop)
{
    DWORD i = (rop >> 16) & 0xFF;
    return (i >> 4) != (i & 0x0F);
}

// What Transfer reads from. Rows in px are packed w pixels apart with no padding. The rowValid
// vector is borrowed and must live until the transfer is over; null means that every row has data.
struct BlitSource
{
    std::vector<uint32_t> px; // a copy of the source pixels
    int w = 0, h = 0;
    bool mono = false;
    // Background colour used when a colour source goes to a monochrome destination: pixels equal
    // to it become white and the rest black. DIB sources leave it white.
    COLORREF bk = 0xFFFFFF;
    const std::vector<bool>* rowValid = nullptr;
};

// Copies the whole source surface, not just the rectangle in use. Because of the copy, source and
// destination may be the same surface and overlap without reading pixels already overwritten.
static bool CopySource(CDC::Impl& s, BlitSource& out)
{
    if (s.kind != Kind::Image) return false;
    cairo_surface_flush(s.surface.get());
    out.w = s.width, out.h = s.height, out.mono = s.mono, out.bk = s.st.bkColor;
    out.px.resize((size_t)out.w * out.h);
    for (int y = 0; y < out.h; ++y)
        std::memcpy(&out.px[(size_t)y * out.w], s.Row(y), (size_t)out.w * 4);
    return true;
}

// The common path of all blits. Corners are in device units and need not be ordered: dp0 maps to
// sp0 and dp1 to sp1, so a reversed pair mirrors the picture. Empty rectangles succeed without
// drawing. When keyed, the operation is ignored and source pixels equal to key are skipped.
static BOOL Transfer(CDC::Impl& d, POINT dp0, POINT dp1, const BlitSource* src, POINT sp0,
                     POINT sp1, DWORD rop, bool keyed, COLORREF key)
{
    if (!d.CanDraw()) return FALSE;
    bool useS = UsesSource(rop) || keyed;
    // From here on src is non-null whenever useS is set, which is what lets srcAt use it unchecked
    // in the pixel loop.
    if (useS && !src) return d.Fail("the raster operation needs a source"), FALSE;
    int dw = dp1.x - dp0.x, dh = dp1.y - dp0.y;
    int sw = sp1.x - sp0.x, sh = sp1.y - sp0.y;
    if (dw == 0 || dh == 0 || (useS && (sw == 0 || sh == 0))) return TRUE;
    // Only this rectangle is put in order. The signed dw and dh stay as they are, since srcAt
    // needs their sign for mirroring.
    CRect dr(std::min(dp0.x, dp1.x), std::min(dp0.y, dp1.y), std::max(dp0.x, dp1.x),
             std::max(dp0.y, dp1.y));
    auto srcAt = [&](int x, int y, uint32_t& s) -> bool
    {
        // Samples at the pixel's centre. Enlarging 2 source pixels to 4 from dp0.x = 10, x = 10
        // gives 0.25 and reads column 0, while x = 12 gives 1.25 and reads column 1. With the
        // destination corners swapped (14 to 10), x = 10 gives 1.75 and reads column 1, so the
        // image is mirrored.
        double u = (x + 0.5 - dp0.x) / dw, v = (y + 0.5 - dp0.y) / dh;
        int sx = (int)std::floor(sp0.x + u * sw), sy = (int)std::floor(sp0.y + v * sh);
        // False means there is no source pixel here: raster destinations keep what they have, and
        // the vector tile stays transparent.
        if (sx < 0 || sy < 0 || sx >= src->w || sy >= src->h) return false;
        if (src->rowValid && !(*src->rowValid)[sy]) return false;
        s = src->px[(size_t)sy * src->w + sx];
        // The key is compared with the source's own colour, so this must come before the
        // monochrome conversion below.
        if (keyed && FromPixel(s) == (key & 0xFFFFFF)) return false;
        // Between depths, a monochrome source takes the destination's colours: set pixels become
        // its background colour and clear ones its text colour. Equal depths pass through
        // unchanged.
        if (src->mono && !d.mono)
            s = ToPixel((s & 0xFFFFFF) ? d.st.bkColor : d.st.textColor);
        else if (!src->mono && d.mono)
            s = FromPixel(s) == src->bk ? 0xFFFFFFFFu : 0xFF000000u;
        return true;
    };
    if (d.kind == Kind::Vector)
    {
        if (rop != SRCCOPY || !src) return d.Fail("vector surfaces copy only (SRCCOPY)"), FALSE;
        // Only the part on the page is resampled.
        dr &= d.EffectiveClip().Bounds();
        if (dr.IsRectEmpty()) return TRUE;
        // The tile has an alpha channel so that places without a source pixel stay transparent and
        // show the page beneath.
        CairoSurfacePtr tile(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, dr.Width(), dr.Height()));
        if (cairo_surface_status(tile.get()) != CAIRO_STATUS_SUCCESS)
            return d.Fail("out of memory"), FALSE;
        // Resampled at device resolution, so the copy has the raster's pixels.
        cairo_surface_flush(tile.get());
        unsigned char* data = cairo_image_surface_get_data(tile.get());
        int stride = cairo_image_surface_get_stride(tile.get());
        for (int y = dr.top; y < dr.bottom; ++y)
            for (int x = dr.left; x < dr.right; ++x)
            {
                uint32_t s = 0;
                if (!srcAt(x, y, s)) s = 0;
                ((uint32_t*)(data + (size_t)(y - dr.top) * stride))[x - dr.left] = s;
            }
        cairo_surface_mark_dirty(tile.get());
        cairo_save(d.cr.get());
        d.ApplyClipToCairo(d.cr.get());
        cairo_set_source_surface(d.cr.get(), tile.get(), dr.left, dr.top);
        // The tile is already at device resolution, so nearest filtering avoids smoothing it a
        // second time.
        cairo_pattern_set_filter(cairo_get_source(d.cr.get()), CAIRO_FILTER_NEAREST);
        cairo_rectangle(d.cr.get(), dr.left, dr.top, dr.Width(), dr.Height());
        cairo_fill(d.cr.get());
        cairo_restore(d.cr.get());
        return TRUE;
    }
    Region area = Region::Combine(d.EffectiveClip(), Region(dr), Region::Op::And);
    // Smoothing mixes neighbouring pixels, so it is kept to plain colour copies that change size.
    // A key, missing rows or a monochrome side need a decision for each pixel, which srcAt makes
    // in the loop further down.
    if (d.st.stretchMode == HALFTONE && rop == SRCCOPY && !keyed && src && !src->mono && !d.mono &&
        !src->rowValid && (std::abs(dw) != std::abs(sw) || std::abs(dh) != std::abs(sh)) &&
        !area.IsEmpty())
    {
        // Smooth scaling: Cairo averages the source when shrinking and
        // interpolates it when enlarging.
        CRect box = area.Bounds();
        // Wraps the copied pixels without copying them again, so src->px must stay unchanged while
        // this surface is in use. The cast drops const only to suit Cairo's signature; the surface
        // is just read.
        CairoSurfacePtr from(cairo_image_surface_create_for_data(
            (unsigned char*)src->px.data(), CAIRO_FORMAT_RGB24, src->w, src->h, src->w * 4));
        CairoSurfacePtr tile(
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, box.Width(), box.Height()));
        bool ok = cairo_surface_status(from.get()) == CAIRO_STATUS_SUCCESS &&
                  cairo_surface_status(tile.get()) == CAIRO_STATUS_SUCCESS;
        if (ok)
        {
            CairoPtr c(cairo_create(tile.get()));
            CairoPatternPtr pat(cairo_pattern_create_for_surface(from.get()));
            cairo_matrix_t m;
            // Tile pixel (u, v) is destination pixel (box.left + u, box.top + v).
            cairo_matrix_init_translate(&m, sp0.x, sp0.y);
            cairo_matrix_scale(&m, (double)sw / dw, (double)sh / dh);
            cairo_matrix_translate(&m, box.left - dp0.x, box.top - dp0.y);
            cairo_pattern_set_matrix(pat.get(), &m);
            cairo_pattern_set_filter(pat.get(), CAIRO_FILTER_GOOD);
            // Padding repeats the edge pixels, so filtering at the border does not blend in empty
            // space.
            cairo_pattern_set_extend(pat.get(), CAIRO_EXTEND_PAD);
            cairo_set_source(c.get(), pat.get());
            cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
            cairo_paint(c.get());
            // The pattern and context let go of the surfaces before the tile's memory is read
            // directly.
            pat.reset();
            c.reset();
            cairo_surface_flush(tile.get());
            const unsigned char* data = cairo_image_surface_get_data(tile.get());
            int stride = cairo_image_surface_get_stride(tile.get());
            d.BeginPixels();
            for (const Band& b : area.Bands())
                for (int y = b.top; y < b.bottom; ++y)
                {
                    uint32_t* row = d.Row(y);
                    const uint32_t* t = (const uint32_t*)(data + (size_t)(y - box.top) * stride);
                    for (const Span& sp : b.spans)
                        for (int x = sp.x0; x < sp.x1; ++x)
                            row[x] = 0xFF000000u | t[x - box.left];
                }
            d.EndPixels();
        }
        // If a surface could not be made, control falls through to the nearest-pixel loop, which
        // needs no extra surfaces.
        if (ok) return TRUE;
    }
    bool useP = UsesPattern(rop) && !keyed;
    // An operation that needs a pattern draws nothing when the brush is not visible, and this
    // counts as success.
    if (useP && !d.BrushVisible()) return TRUE;
    BrushData brush = *d.st.brush;
    d.BeginPixels();
    for (const Band& b : area.Bands())
        for (int y = b.top; y < b.bottom; ++y)
        {
            uint32_t* row = d.Row(y);
            for (const Span& sp : b.spans)
                for (int x = sp.x0; x < sp.x1; ++x)
                {
                    uint32_t s = 0, p = 0;
                    if (useS && !srcAt(x, y, s)) continue;
                    if (useP)
                    {
                        // Pattern colour at this pixel.
                        if (brush.style == BS_SOLID)
                            p = ToPixel(brush.color);
                        else
                        {
                            CRect one(x, y, x + 1, y + 1);
                            uint32_t saved = row[x];
                            // For other brushes the fill code is run on this single pixel and its
                            // result read back as the pattern colour. The pixel starts black so
                            // the old contents do not show through, and it is put back afterwards
                            // because the operation may still need it as the destination.
                            row[x] = 0xFF000000u;
                            d.FillRegionRaster(Region(one), brush, R2_COPYPEN);
                            p = row[x];
                            row[x] = saved;
                        }
                    }
                    uint32_t v = keyed ? (0xFF000000u | s) : Rop3(rop, p, s, row[x]);
                    // The combined colour is reduced again, since a brush may bring in colours a
                    // monochrome surface cannot hold.
                    if (d.mono) v = ToPixel(ToMono(FromPixel(v)));
                    row[x] = v | (keyed ? 0xFF000000u : 0);
                }
        }
    d.EndPixels();
    return TRUE;
}

// Operations that ignore the source take the early path, so src may be null for them. Otherwise
// the source is copied whole before any pixel is written.
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop)
{
    Impl& d = *m_impl;
    POINT dp0 = d.ToDevice(x, y), dp1 = d.ToDevice(x + w, y + h);
    if (!UsesSource(rop)) return Transfer(d, dp0, dp1, nullptr, {0, 0}, {0, 0}, rop, false, 0);
    if (!src) return FALSE;
    Impl& s = *src->m_impl;
    POINT sp0 = s.ToDevice(xSrc, ySrc);
    // Same extent in the source's device units as the destination's.
    POINT sp1{sp0.x + (dp1.x - dp0.x), sp0.y + (dp1.y - dp0.y)};
    // With equal extents on both sides the device sizes match and the copy is one to one, with no
    // rounding difference between the two mappings. If the scales differ, the source corner is
    // mapped through its own context and the transfer may stretch.
    if (s.st.vpExt.cx != d.st.vpExt.cx || s.st.winExt.cx != d.st.winExt.cx ||
        s.st.vpExt.cy != d.st.vpExt.cy || s.st.winExt.cy != d.st.winExt.cy)
        sp1 = s.ToDevice(xSrc + w, ySrc + h);
    BlitSource bs;
    if (!CopySource(s, bs)) return d.Fail("the source is not an image"), FALSE;
    return Transfer(d, dp0, dp1, &bs, sp0, sp1, rop, false, 0);
}

// Negative widths or heights swap the corners given to Transfer, which mirrors the image along
// that axis.
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc,
                     DWORD rop)
{
    Impl& d = *m_impl;
    POINT dp0 = d.ToDevice(x, y), dp1 = d.ToDevice(x + w, y + h);
    if (!UsesSource(rop)) return Transfer(d, dp0, dp1, nullptr, {0, 0}, {0, 0}, rop, false, 0);
    if (!src) return FALSE;
    Impl& s = *src->m_impl;
    BlitSource bs;
    if (!CopySource(s, bs)) return d.Fail("the source is not an image"), FALSE;
    return Transfer(d, dp0, dp1, &bs, s.ToDevice(xSrc, ySrc), s.ToDevice(xSrc + wSrc, ySrc + hSrc),
                    rop, false, 0);
}

// Unlike StretchBlt, negative sizes are refused, so this call cannot mirror through its sizes.
// SRCCOPY is passed only as a placeholder, as the keyed path does not combine colours.
BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc,
                         int hSrc, UINT key)
{
    Impl& d = *m_impl;
    if (!src || w < 0 || h < 0 || wSrc < 0 || hSrc < 0) return FALSE;
    Impl& s = *src->m_impl;
    BlitSource bs;
    if (!CopySource(s, bs)) return FALSE;
    if (d.kind == Kind::Vector) return d.Fail("vector surfaces copy only (SRCCOPY)"), FALSE;
    return Transfer(d, d.ToDevice(x, y), d.ToDevice(x + w, y + h), &bs, s.ToDevice(xSrc, ySrc),
                    s.ToDevice(xSrc + wSrc, ySrc + hSrc), SRCCOPY, true, key);
}

// ---- DIBs ----

int CDC::SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                           UINT scanLines, const void* bits, const BITMAPINFO* bmi, UINT usage)
{
    Impl& d = *m_impl;
    DibInfo info;
    if (!bits || !ParseHeader(bmi, usage, info)) return 0;
    std::vector<bool> valid;
    auto img = DecodeDib(info, startScan, scanLines, bits, &valid);
    if (!img) return 0;
    BlitSource bs;
    // Rows that were not supplied are skipped through rowValid, so an image can be sent in several
    // bands, each call leaving the other rows alone. The vector is a local that lives past the
    // Transfer call.
    bs.w = info.width, bs.h = info.height, bs.rowValid = &valid;
    cairo_surface_flush(img->surface);
    bs.px.resize((size_t)bs.w * bs.h);
    // Copied row by row because Cairo's stride may be wider than the packed rows of px.
    for (int r = 0; r < bs.h; ++r)
        std::memcpy(&bs.px[(size_t)r * bs.w],
                    cairo_image_surface_get_data(img->surface) +
                        (size_t)r * cairo_image_surface_get_stride(img->surface),
                    (size_t)bs.w * 4);
    // The source origin counts from the DIB's first row (the bottom one for
    // bottom-up DIBs); drawing is one device pixel per DIB pixel.
    int top = info.topDown ? ySrc : info.height - ySrc - (int)h;
    POINT dp0 = d.ToDevice(x, y);
    POINT dp1{dp0.x + (int)w, dp0.y + (int)h};
    if (!Transfer(d, dp0, dp1, &bs, {xSrc, top}, {xSrc + (int)w, top + (int)h}, SRCCOPY, false, 0))
        return 0;
    // Counts the rows the arguments cover, not those that were visible: height 100, startScan 90
    // and 20 lines give 10.
    return (int)std::min<UINT>(scanLines, (UINT)std::max(0, info.height - (int)startScan));
}

// Decodes the full DIB and returns its full height on success, even if only a part was drawn. Bits
// and a readable header are required even for operations that ignore the source.
int CDC::StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                       const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop)
{
    Impl& d = *m_impl;
    DibInfo info;
    if (!bits || !ParseHeader(bmi, usage, info)) return 0;
    auto img = DecodeDib(info, 0, (UINT)info.height, bits, nullptr);
    if (!img) return 0;
    BlitSource bs;
    bs.w = info.width, bs.h = info.height;
    cairo_surface_flush(img->surface);
    bs.px.resize((size_t)bs.w * bs.h);
    for (int r = 0; r < bs.h; ++r)
        std::memcpy(&bs.px[(size_t)r * bs.w],
                    cairo_image_surface_get_data(img->surface) +
                        (size_t)r * cairo_image_surface_get_stride(img->surface),
                    (size_t)bs.w * 4);
    // The same flip as in SetDIBitsToDevice, with hSrc as the height of the part taken.
    int top = info.topDown ? ySrc : info.height - ySrc - hSrc;
    if (!Transfer(d, d.ToDevice(x, y), d.ToDevice(x + w, y + h), &bs, {xSrc, top},
                  {xSrc + wSrc, top + hSrc}, rop, false, 0))
        return 0;
    return info.height;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* bmi, UINT usage)
{
    return dc ? CDC::FromHandle(dc)->SetDIBitsToDevice(x, y, w, h, xSrc, ySrc, startScan, scanLines,
                                                       bits, bmi, usage)
              : 0;
}

int StretchDIBits(HDC dc, int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop)
{
    return dc ? CDC::FromHandle(dc)->StretchDIBits(x, y, w, h, xSrc, ySrc, wSrc, hSrc, bits, bmi,
                                                   usage, rop)
              : 0;
}

static bool DcIsMono(HDC dc)
{
    return dc && CDC::FromHandle(dc)->GetDeviceCaps(BITSPIXEL) == 1;
}

// The bitmap takes its depth from the context: monochrome if that has one bit per pixel, colour
// otherwise. A zero size gives an empty one-bit bitmap, while a null context or negative size
// fails.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (!dc || width < 0 || height < 0) return nullptr;
    if (width == 0 || height == 0) return CreateBitmap(0, 0, 1, 1, nullptr);
    bool mono = DcIsMono(dc);
    auto b = NewBitmap(width, height, mono);
    return b ? (HBITMAP)AddObject(b) : nullptr;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    // The leading :: is needed, since the member of the same name would otherwise hide the free
    // function.
    return Attach(::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : nullptr, width, height));
}

// Writes the supplied rows into the bitmap and returns how many were stored. If sizes differ, rows
// are matched from the top: a bottom-up DIB of height 100 into a bitmap of height 60 loses its
// first 40 rows, which are the lowest ones.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* bmi, UINT usage)
{
    (void)dc;
    auto b = Lookup<BitmapData>(bitmap, OBJ_BITMAP);
    DibInfo info;
    if (!b || !bits || !ParseHeader(bmi, usage, info)) return 0;
    if (info.width != b->Width() || info.height != b->Height())
    {
        // Rows are copied into the top-left part both share.
    }
    std::vector<bool> valid;
    auto img = DecodeDib(info, startScan, scanLines, bits, &valid);
    if (!img) return 0;
    cairo_surface_flush(b->surface);
    cairo_surface_flush(img->surface);
    int w = std::min(info.width, b->Width()), h = std::min(info.height, b->Height());
    int n = 0;
    for (int y = 0; y < h; ++y)
    {
        if (!valid[y]) continue;
        const uint32_t* s =
            (const uint32_t*)(cairo_image_surface_get_data(img->surface) +
                              (size_t)y * cairo_image_surface_get_stride(img->surface));
        uint32_t* t = (uint32_t*)(cairo_image_surface_get_data(b->surface) +
                                  (size_t)y * cairo_image_surface_get_stride(b->surface));
        for (int x = 0; x < w; ++x)
            t[x] = b->mono ? ToPixel(ToMono(FromPixel(s[x]))) : s[x];
        ++n;
    }
    cairo_surface_mark_dirty(b->surface);
    // The DIB's colour table is kept so that a later GetDIBits can hand back the same indices
    // where it fits the requested depth.
    if (!b->mono && info.bpp <= 8) b->palette = info.palette;
    return n;
}

// The size comes from header and the layout of the bits from bmi, so the two may differ; SetDIBits
// then fills the shared part. Without CBM_INIT the bits are not read.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* bmi, UINT usage)
{
    if (!header) return nullptr;
    int w, h;
    if (header->biSize == sizeof(BITMAPCOREHEADER))
    {
        const BITMAPCOREHEADER* ch = (const BITMAPCOREHEADER*)header;
        w = ch->bcWidth, h = ch->bcHeight;
    }
    else if (header->biSize >= sizeof(BITMAPINFOHEADER))
        w = header->biWidth, h = std::abs(header->biHeight);
    else
        return nullptr;
    if (w <= 0 || h <= 0) return nullptr;
    auto b = NewBitmap(w, h, dc ? DcIsMono(dc) : false);
    if (!b) return nullptr;
    HBITMAP hb = (HBITMAP)AddObject(b);
    if ((init & CBM_INIT) && bits)
    {
        if (!SetDIBits(dc, hb, 0, (UINT)h, bits, bmi, usage))
        {
            // The handle is already registered by now, so it has to be deleted on failure or the
            // bitmap would stay behind.
            DeleteObject(hb);
            return nullptr;
        }
    }
    return hb;
}

// Works in three ways: a zero bit count fills in the description only, null bits fill in the
// header and colour table and return the height, and otherwise rows are converted and counted.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* bmi,
              UINT usage)
{
    (void)dc;
    auto b = Lookup<BitmapData>(bitmap, OBJ_BITMAP);
    if (!b || !bmi || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    int w = b->Width(), height = b->Height();
    if (h.biBitCount == 0)
    {
        // Only the bitmap's description is asked for.
        h.biWidth = w;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = (WORD)(b->mono ? 1 : 32);
        h.biCompression = BI_RGB;
        h.biSizeImage = (DWORD)(DibRowBytes(w, h.biBitCount) * height);
        return 1;
    }
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
    // Only the sign of the caller's height is used. Width and height are overwritten with the
    // bitmap's own, so the buffer must be sized for those and the stride derived from them.
    bool topDown = h.biHeight < 0;
    h.biWidth = w;
    h.biHeight = topDown ? -height : height;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    size_t stride = (size_t)DibRowBytes(w, bpp);
    h.biSizeImage = (DWORD)(stride * height);
    std::vector<RGBQUAD> pal;
    if (bpp <= 8)
    {
        if (b->mono)
            pal = DefaultPalette(1);
        else if (!b->palette.empty() && (int)b->palette.size() <= (1 << bpp))
            pal = b->palette;
        else
            pal = DefaultPalette(bpp);
        h.biClrUsed = (int)pal.size() == (1 << bpp) ? 0 : (DWORD)pal.size();
        h.biClrImportant = 0;
        // The caller must leave room after the header for the table, up to 256 entries at 8 bits.
        std::memcpy(bmi->bmiColors, pal.data(), pal.size() * sizeof(RGBQUAD));
    }
    else
        h.biClrUsed = 0;
    if (!bits) return height;
    cairo_surface_flush(b->surface);
    const unsigned char* data = cairo_image_surface_get_data(b->surface);
    int ss = cairo_image_surface_get_stride(b->surface);
    int done = 0;
    // Remembers the index found for each colour across all rows, so the palette search runs once
    // per distinct colour.
    std::unordered_map<uint32_t, int> cache;
    for (UINT i = 0; i < scanLines; ++i)
    {
        int dibRow = (int)(startScan + i);
        if (dibRow >= height) break;
        int y = topDown ? dibRow : height - 1 - dibRow;
        const uint32_t* row = (const uint32_t*)(data + (size_t)y * ss);
        BYTE* out = (BYTE*)bits + (size_t)i * stride;
        // Clearing is needed because 1 and 4 bit pixels are merged in with OR; it also zeroes the
        // padding at the row's end.
        std::memset(out, 0, stride);
        for (int x = 0; x < w; ++x)
        {
            uint32_t px = row[x] & 0xFFFFFF;
            if (bpp <= 8)
            {
                auto it = cache.find(px);
                int idx = it != cache.end() ? it->second : (cache[px] = NearestIndex(pal, px));
                if (bpp == 8)
                    out[x] = (BYTE)idx;
                else if (bpp == 4)
                    out[x >> 1] |= (BYTE)(idx << ((x & 1) ? 0 : 4));
                else if (idx)
                    out[x >> 3] |= (BYTE)(0x80 >> (x & 7));
            }
            else if (bpp == 16)
            {
                // Keeps the top five bits of each channel, so 0xFF8040 becomes 31, 16 and 8,
                // packed as 0x7E08.
                WORD v = (WORD)((((px >> 19) & 0x1F) << 10) | (((px >> 11) & 0x1F) << 5) |
                                ((px >> 3) & 0x1F));
                out[x * 2] = (BYTE)v, out[x * 2 + 1] = (BYTE)(v >> 8);
            }
            else if (bpp == 24)
            {
                out[x * 3] = (BYTE)px, out[x * 3 + 1] = (BYTE)(px >> 8),
                        out[x * 3 + 2] = (BYTE)(px >> 16);
            }
            else
            {
                std::memcpy(out + x * 4, &px, 4);
            }
        }
        ++done;
    }
    return done;
}

// The bitmap and the caller share one block of memory, so only the layout Cairo can use directly
// is accepted: 32 bits, top-down, uncompressed. Nothing is converted later, and other layouts or a
// section handle give null.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* bmi, UINT usage, void** bits, void* section,
                         DWORD offset)
{
    (void)dc, (void)offset;
    DibInfo info;
    if (!bmi || section || !ParseHeader(bmi, usage, info, false)) return nullptr;
    if (info.bpp != 32 || !info.topDown || info.compression != BI_RGB) return nullptr;
    auto b = std::make_shared<BitmapData>();
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, info.width);
    if (stride != info.width * 4) return nullptr;
    // The buffer must have its final size before the surface is made, as both the surface and the
    // caller keep a pointer into it. It belongs to the bitmap and starts zeroed, which is black.
    b->dibBits.assign((size_t)stride * info.height, 0);
    b->surface = cairo_image_surface_create_for_data(b->dibBits.data(), CAIRO_FORMAT_RGB24,
                                                     info.width, info.height, stride);
    if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    b->bitCount = 32;
    if (bits) *bits = b->dibBits.data();
    return (HBITMAP)AddObject(b);
}
