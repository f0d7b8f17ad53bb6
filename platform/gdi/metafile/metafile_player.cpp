/*
 * Plays the records of an enhanced or Windows metafile onto a device context, fitted to a
 * rectangle. PlayBytes begins a player, walks the records through Play and ends it; Begin saves
 * the target's state, sizes the object table and sets the first mapping, and End undoes all that.
 * Record coordinates pass through Pt and Len, whose scale and offset UpdateTransform derives from
 * the current mapping, so a change to m_map takes effect after UpdateTransform runs. Offsets and
 * counts read from text, polygon and bitmap records are compared with the record's size before the
 * data behind them is used.
 */
#include "platform/gdi/metafile/metafile_player.h"

#include "platform/gdi/image/byte_order.h"

#include <uemf.h>
#include <uemf_safe.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace gdi
{

// Applies scale and offset without cross terms; rotation and shear are left to the layer
// UpdateTransform opens. Clamping to 2^24 either way keeps the rounded value well inside a LONG.
POINT MetafilePlayer::Pt(double x, double y) const
{
    double tx = x * m_sx + m_tx, ty = y * m_sy + m_ty;
    tx = std::clamp(tx, -16777216.0, 16777216.0), ty = std::clamp(ty, -16777216.0, 16777216.0);
    return POINT{(LONG)std::lround(tx), (LONG)std::lround(ty)};
}

// Scales a length, so no offset is added. The scale's magnitude is used and the sign of v
// survives: -12 gives -24 at a scale of 2 and also at -2, which matters for font heights, where
// the sign has a meaning.
LONG MetafilePlayer::Len(double v, bool xAxis) const
{
    return (LONG)std::lround(
        std::clamp(v * std::fabs(xAxis ? m_sx : m_sy), -16777216.0, 16777216.0));
}

void MetafilePlayer::UpdateTransform()
{
    if (m_emf)
    {
        // A zero window extent would divide by zero, so that axis falls back to a factor of 1.
        double ax = m_map.wex != 0 ? m_map.vex / m_map.wex : 1,
               ay = m_map.wey != 0 ? m_map.vey / m_map.wey : 1;
        // page = world(x); device = (page - wo) * a + vo; target = device * f + o
        m_a = m_map.w11 * ax * m_fx, m_c = m_map.w21 * ax * m_fx;
        // The coefficients give target x = x * m_a + y * m_c + m_e and target y = x * m_b + y *
        // m_d + m_f.
        m_b = m_map.w12 * ay * m_fy, m_d = m_map.w22 * ay * m_fy;
        m_e = ((m_map.wdx - m_map.wox) * ax + m_map.vox) * m_fx + m_ox;
        m_f = ((m_map.wdy - m_map.woy) * ay + m_map.voy) * m_fy + m_oy;
        // A layer still open was drawn under the previous mapping, so it is finished before the
        // scale and offset change. A new one is opened when the cross terms m_b or m_c are not
        // zero.
        FlushLayer();
        m_sx = m_a, m_sy = m_d, m_tx = m_e, m_ty = m_f;
        if (m_b != 0 || m_c != 0) BeginLayer();
        return;
    }
    if (m_haveRect && m_haveWindowExt && m_map.wex != 0 && m_map.wey != 0)
    {
        // The window is stretched over the rectangle. With window origin 100, extent 1000 and a
        // rectangle from 50 to 2050, m_sx is 2 and m_tx is 50 - 200 = -150, so x = 100 lands on
        // 50.
        m_sx = (m_rc.right - m_rc.left) / m_map.wex, m_sy = (m_rc.bottom - m_rc.top) / m_map.wey;
        m_tx = m_rc.left - m_map.wox * m_sx, m_ty = m_rc.top - m_map.woy * m_sy;
    }
    else
    {
        // Without both a rectangle and a usable window extent there is nothing to fit, so units
        // map one to one and just the origin is moved.
        m_sx = m_sy = 1;
        m_tx = (m_haveRect ? m_rc.left : 0) - m_map.wox;
        m_ty = (m_haveRect ? m_rc.top : 0) - m_map.woy;
    }
}

// Fixed map modes measure in physical units of the reference device.
void MetafilePlayer::SetMapMode(int mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return;
    double unitMm = 0;
    switch (mode)
    {
    case MM_LOMETRIC:
        unitMm = 0.1;
        break;
    case MM_HIMETRIC:
        unitMm = 0.01;
        break;
    case MM_LOENGLISH:
        unitMm = 0.254;
        break;
    case MM_HIENGLISH:
        unitMm = 0.0254;
        break;
    case MM_TWIPS:
        unitMm = 25.4 / 1440;
        break;
    // MM_TEXT, MM_ISOTROPIC and MM_ANISOTROPIC leave unitMm at 0. The first is reset to 1:1 below;
    // the other two keep the extents already in force.
    default:
        break;
    }
    m_map.mode = mode;
    if (mode == MM_TEXT)
        m_map.wex = m_map.wey = m_map.vex = m_map.vey = 1;
    else if (unitMm > 0)
    {
        // One logical unit becomes unitMm times the pixels per millimetre: at 4 pixels per mm,
        // MM_LOMETRIC gives 0.4, so 10 units cover 4 pixels. The vertical extent is negative
        // because y grows upwards in these modes.
        m_map.wex = m_map.wey = 1;
        m_map.vex = unitMm * m_pxPerMmX;
        m_map.vey = -unitMm * m_pxPerMmY;
    }
    UpdateTransform();
}

// Works out the fit before touching the target, so a false return leaves nothing to undo. Example:
// 1920 pixels over 480 mm is 4 pixels per mm; a frame 10000 wide (100 mm) is then 400 pixels, and
// a rectangle 200 wide gives m_fx = 0.5.
bool MetafilePlayer::BeginEmf(const BYTE* data, size_t bytes, const RECT& rc)
{
    EmfHeaderInfo h;
    if (!ReadEmfHeader(data, bytes, &h)) return false;
    double umX = h.millimeters[0] * 1000.0, umY = h.millimeters[1] * 1000.0;
    const DWORD hsize = U32(data + 4);
    if (hsize >= 108)
    {
        // the header's micrometre size, when present, is the precise one
        LONG mx = I32(data + 100), my = I32(data + 104);
        if (mx > 0 && my > 0) umX = mx, umY = my;
    }
    if (h.device[0] > 0 && h.device[1] > 0 && umX > 0 && umY > 0)
        m_pxPerMmX = h.device[0] * 1000.0 / umX, m_pxPerMmY = h.device[1] * 1000.0 / umY;
    // the frame in reference pixels is fitted onto the rectangle
    double fl = h.frame[0] / 100.0 * m_pxPerMmX, ft = h.frame[1] / 100.0 * m_pxPerMmY;
    double fr = h.frame[2] / 100.0 * m_pxPerMmX, fb = h.frame[3] / 100.0 * m_pxPerMmY;
    if (fr - fl <= 0 || fb - ft <= 0)
    {
        // An empty or inverted frame is replaced by the bounds. Their right and bottom edges are
        // inclusive, hence the + 1.
        fl = h.bounds[0], ft = h.bounds[1], fr = h.bounds[2] + 1, fb = h.bounds[3] + 1;
        if (fr - fl <= 0 || fb - ft <= 0) return false;
    }
    m_fx = (rc.right - rc.left) / (fr - fl);
    m_fy = (rc.bottom - rc.top) / (fb - ft);
    m_ox = rc.left - fl * m_fx;
    m_oy = rc.top - ft * m_fy;
    // The table has at least one slot and at most kMaxMetafileObjects, whatever the header claims.
    // Its size is fixed from here on, and StoreObject refuses indexes beyond it.
    m_objects.assign(std::min<size_t>(std::max<WORD>(h.nHandles, 1), kMaxMetafileObjects), nullptr);
    // The state is saved before UpdateTransform, which may already open a layer, so that End can
    // return to the untouched target.
    m_savedState = m_dc->SaveDC();
    m_begun = true;
    UpdateTransform();
    return true;
}

// A null rc is allowed and means no fitting. The header length is checked before the object count
// at offset 10 is read.
bool MetafilePlayer::BeginWmf(const BYTE* data, size_t bytes, const RECT* rc)
{
    PlaceableInfo pi;
    bool placeable = ReadPlaceableHeader(data, bytes, &pi);
    const BYTE* std = placeable ? data + kPlaceableHeaderSize : data;
    size_t n = placeable ? bytes - kPlaceableHeaderSize : bytes;
    if (n < kWmfHeaderSize) return false;
    if (rc) m_haveRect = true, m_rc = *rc;
    // The placeable bounds serve as the initial window. A box with no width or height is ignored,
    // since it would give no scale.
    if (placeable && pi.right != pi.left && pi.bottom != pi.top)
    {
        m_map.wox = pi.left, m_map.woy = pi.top;
        m_map.wex = pi.right - pi.left, m_map.wey = pi.bottom - pi.top;
        m_haveWindowExt = true;
    }
    m_objects.assign(std::max<size_t>(U16(std + 10), 1), nullptr);
    m_savedState = m_dc->SaveDC();
    m_begun = true;
    UpdateTransform();
    return true;
}

// Does nothing unless Begin succeeded, and nothing on a second call. The order matters: paint the
// open layer, restore the device context, then delete objects, because GDI will not delete a pen,
// brush or font that is still selected.
void MetafilePlayer::End()
{
    if (!m_begun) return;
    FlushLayer();
    m_begun = false;
    // restoring deselects what the metafile selected, so its objects can go
    m_dc->RestoreDC(m_savedState);
    for (HGDIOBJ& h : m_objects)
        if (h)
        {
            ::DeleteObject(h);
            h = nullptr;
        }
    for (HGDIOBJ h : m_graveyard)
        ::DeleteObject(h);
    m_graveyard.clear();
}

// Takes ownership of h in every case: it is kept in the table or, when the index is out of range,
// deleted at once. An object already in the slot is released through Delete, which copes with it
// being selected.
bool MetafilePlayer::StoreObject(DWORD index, HGDIOBJ h)
{
    if (!h) return false;
    if (index >= m_objects.size())
    {
        ::DeleteObject(h);
        return false;
    }
    if (m_objects[index]) Delete(index);
    m_objects[index] = h;
    return true;
}

bool MetafilePlayer::Select(DWORD index)
{
    // In enhanced metafiles the high bit marks a stock object and the low bits give its number:
    // 0x80000007 selects stock object 7, BLACK_PEN. Stock objects bypass the table.
    if (m_emf && (index & 0x80000000u))
    {
        HGDIOBJ stock = GetStockObject((int)(index & 0x7FFFFFFF));
        return stock && m_dc->SelectObject(stock) != nullptr;
    }
    if (index >= m_objects.size() || !m_objects[index]) return false;
    return m_dc->SelectObject(m_objects[index]) != nullptr;
}

bool MetafilePlayer::Delete(DWORD index)
{
    if (index >= m_objects.size() || !m_objects[index]) return false;
    HGDIOBJ h = m_objects[index];
    // an object still selected stays selected, as deleting it would fail;
    // it goes when playing ends
    DWORD type = GetObjectType(h);
    // GetCurrentObject knows both kinds of pen as OBJ_PEN, so an extended pen's type is translated
    // before the lookup.
    if (m_dc->GetCurrentObject(type == OBJ_EXTPEN ? OBJ_PEN : type) == h)
    {
        m_graveyard.push_back(h);
        m_objects[index] = nullptr;
        return true;
    }
    // an object may still be selected in a saved state; it goes at the end
    if (m_dcStack.empty())
        ::DeleteObject(h);
    else
        m_graveyard.push_back(h);
    m_objects[index] = nullptr;
    return true;
}

void MetafilePlayer::SaveState()
{
    // The states are the target's: an open layer is painted first and
    // opened again after.
    FlushLayer();
    // The mapping and the device state are pushed together, as RestoreState uses one index for
    // both stacks.
    m_mapStack.push_back(m_map);
    m_dcStack.push_back(m_dc->SaveDC());
    UpdateTransform();
}

// rel counts back from the newest save: with three saved, -2 gives keep = 1, restores entry 1 and
// leaves one entry on the stacks. Zero, positive values and counts beyond the stack are refused
// before anything changes.
bool MetafilePlayer::RestoreState(long rel)
{
    if (rel >= 0 || (size_t)-rel > m_dcStack.size()) return false;
    FlushLayer();
    size_t keep = m_dcStack.size() + rel;
    m_dc->RestoreDC(m_dcStack[keep]);
    m_map = m_mapStack[keep];
    m_dcStack.resize(keep);
    m_mapStack.resize(keep);
    UpdateTransform();
    return true;
}

// Scales the font by the current mapping, so a font made before a later mapping change keeps its
// old size.
HGDIOBJ MetafilePlayer::MakeFont(const LOGFONT& in)
{
    LOGFONT lf = in;
    lf.lfHeight = Len(lf.lfHeight, false);
    lf.lfWidth = Len(lf.lfWidth, true);
    return CreateFontIndirect(&lf);
}

// Draws the polygon, polyline and Bezier records. Single shapes have their count at 24 and points
// at 28; multiple ones have the number of shapes at 24, the total points at 28 and the per-shape
// counts from 32. The 16-bit forms are recognised by their record numbers starting at
// U_EMR_POLYBEZIER16.
bool MetafilePlayer::Poly(DWORD type, const BYTE* rec, size_t size)
{
    const bool small = type >= U_EMR_POLYBEZIER16;
    const bool multi = type == U_EMR_POLYPOLYLINE || type == U_EMR_POLYPOLYGON ||
                       type == U_EMR_POLYPOLYLINE16 || type == U_EMR_POLYPOLYGON16;
    const size_t nPolys = multi ? U32(rec + 24) : 1;
    const size_t count = U32(rec + (multi ? 28 : 24));
    const size_t first = multi ? 32 + nPolys * 4 : 28;
    const size_t each = small ? 4 : 8;
    // Dividing the room left avoids an overflowing product, and testing first beforehand keeps the
    // subtraction from wrapping. Two shapes of 16-bit points in a 72-byte record start at 40,
    // leaving room for (72 - 40) / 4 = 8 points.
    if (count == 0 || first > size || count > (size - first) / each || count > 1000000)
        return false;
    std::vector<POINT> pts(count);
    for (size_t i = 0; i < count; ++i)
    {
        const BYTE* p = rec + first + i * each;
        pts[i] = small ? Pt(I16(p), I16(p + 2)) : Pt(I32(p), I32(p + 4));
    }
    switch (type)
    {
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYBEZIER16:
        return m_dc->PolyBezier(pts.data(), (int)count);
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYBEZIERTO16:
        return m_dc->PolyBezierTo(pts.data(), (int)count);
    case U_EMR_POLYGON:
    case U_EMR_POLYGON16:
        return m_dc->Polygon(pts.data(), (int)count);
    case U_EMR_POLYLINE:
    case U_EMR_POLYLINE16:
        return m_dc->Polyline(pts.data(), (int)count);
    case U_EMR_POLYLINETO:
    case U_EMR_POLYLINETO16:
        return m_dc->PolylineTo(pts.data(), (int)count);
    default:
        break;
    }
    std::vector<INT> counts(nPolys);
    std::vector<DWORD> dcounts(nPolys);
    for (size_t i = 0; i < nPolys; ++i)
        counts[i] = (INT)U32(rec + 32 + 4 * i), dcounts[i] = U32(rec + 32 + 4 * i);
    if (type == U_EMR_POLYPOLYGON || type == U_EMR_POLYPOLYGON16)
        return m_dc->PolyPolygon(pts.data(), counts.data(), (int)nPolys);
    return m_dc->PolyPolyline(pts.data(), dcounts.data(), (int)nPolys);
}

bool MetafilePlayer::EmfText(const BYTE* rec, size_t size, bool wide)
{
    // emrtext at 36: reference point, count, string offset, options, rectangle, dx offset
    POINT at = Pt(I32(rec + 36), I32(rec + 40));
    const size_t n = U32(rec + 44), offString = U32(rec + 48), offDx = U32(rec + 72);
    const UINT options = U32(rec + 52);
    POINT a = Pt(I32(rec + 56), I32(rec + 60)), b = Pt(I32(rec + 64), I32(rec + 68));
    RECT rc{a.x, a.y, b.x, b.y};
    // The min keeps the subtraction from wrapping: an offset past the end leaves no room, so only
    // an empty string passes. For wide text at offset 76 of a 100-byte record, up to 12 characters
    // fit.
    if (n > (size - std::min(size, offString)) / (wide ? 2 : 1)) return false;
    std::vector<INT> dx;
    if (offDx && n)
    {
        // With U_ETO_PDY the array holds horizontal and vertical advances in pairs. The step of 8
        // picks the horizontal one of each pair.
        const size_t step = (options & U_ETO_PDY) ? 8 : 4;
        if (offDx > size || n > (size - offDx) / step) return false;
        for (size_t i = 0; i < n; ++i)
            dx.push_back((INT)Len(I32(rec + offDx + i * step), true));
    }
    // Other flags are dropped. Without the PDY flag the drawing call expects one advance per
    // character, which is what dx holds.
    const UINT opts = options & (ETO_OPAQUE | ETO_CLIPPED);
    const RECT* prc = (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &rc : nullptr;
    if (wide)
    {
        // text the 8-bit code page holds goes through the 8-bit call, which a
        // recording target records too
        std::wstring s;
        std::string ansi;
        bool fits = true;
        for (size_t i = 0; i < n; ++i)
        {
            char16_t c = (char16_t)U16(rec + offString + 2 * i);
            s.push_back((wchar_t)c);
            if (c < 0x80 || (c >= 0xA0 && c < 0x100))
                ansi.push_back((char)c);
            else
            {
                // Position i in the table stands for byte 0x80 + i. A character not found clears
                // fits, so the placeholder byte pushed for it is never drawn.
                const char16_t* hit = std::find(kCp1252High, kCp1252High + 32, c);
                fits = fits && hit != kCp1252High + 32;
                ansi.push_back((char)(0x80 + (hit - kCp1252High)));
            }
        }
        if (fits)
            return m_dc->ExtTextOut(at.x, at.y, opts, prc, ansi.c_str(), (UINT)n,
                                    dx.empty() ? nullptr : dx.data());
        return m_dc->ExtTextOutW(at.x, at.y, opts, prc, s.c_str(), (UINT)n,
                                 dx.empty() ? nullptr : dx.data());
    }
    std::string s((const char*)rec + offString, n);
    return m_dc->ExtTextOut(at.x, at.y, opts, prc, s.c_str(), (UINT)n,
                            dx.empty() ? nullptr : dx.data());
}

// Finds where the colour table starts, how many colours it has and how wide an entry is: 3 bytes
// after the 12-byte header, otherwise 4. A stated count of 0 means the full table, so 4 bits per
// pixel gives 16. A 40-byte header with BI_BITFIELDS has its table at 52.
bool ReadDibLayout(const BYTE* bi, size_t room, DibLayout& out)
{
    if (room < 12) return false;
    size_t hdr = U32(bi);
    unsigned bpp;
    out.entry = 4;
    if (hdr == 12)
        bpp = U16(bi + 10), out.entry = 3, out.colors = bpp <= 8 ? (1u << bpp) : 0;
    else if (hdr >= 40 && hdr <= room)
    {
        bpp = U16(bi + 14);
        DWORD used = U32(bi + 32);
        out.colors = used ? used : (bpp <= 8 ? (1u << bpp) : 0);
        // headers older than version 4 are followed by their bit masks
        if (U32(bi + 16) == BI_BITFIELDS && hdr < 52) hdr += 12;
    }
    else
        return false;
    out.head = hdr;
    // Just the header and masks are checked against room here; the table may run past it, so the
    // caller must check that itself.
    return out.colors <= 256 && hdr <= room;
}

// Draws the bitmap of a record, or a plain pattern when it has none. Header and bits are given as
// offsets and sizes within the record, and each pair is checked before use.
bool MetafilePlayer::DibRecord(const BYTE* rec, size_t size, size_t offBmi, size_t cbBmi,
                               size_t offBits, size_t cbBits, int xd, int yd, int wd, int hd,
                               int xs, int ys, int ws, int hs, DWORD rop)
{
    if (cbBmi == 0)
    {
        // no bitmap: a pattern operation over the destination
        POINT a = Pt(xd, yd), b = Pt((double)xd + wd, (double)yd + hd);
        return m_dc->PatBlt(a.x, a.y, b.x - a.x, b.y - a.y, rop);
    }
    if (offBmi > size || cbBmi > size - offBmi || offBits > size || cbBits > size - offBits ||
        cbBmi < 12)
        return false;
    if (!bitmapinfo_safe((const char*)rec + offBmi, (const char*)rec + size)) return false;
    // The header, its masks and its colour table must lie inside the header
    // size the record states: only those bytes are handed on. Record writers
    // keep no more colours than the picture has pixels, so a table cut to
    // that count is accepted, and its missing entries read as black.
    const BYTE* bi = rec + offBmi;
    DibLayout layout;
    if (!ReadDibLayout(bi, cbBmi, layout)) return false;
    // the bits must cover every row the header promises
    DWORD hdr = U32(bi);
    long long w, h;
    unsigned bpp;
    DWORD compression = BI_RGB;
    if (hdr == 12)
        w = U16(bi + 4), h = U16(bi + 6), bpp = U16(bi + 10);
    else
    {
        w = I32(bi + 4), h = I32(bi + 8), bpp = U16(bi + 14);
        compression = U32(bi + 16);
        if (compression != BI_RGB && compression != BI_BITFIELDS && compression != BI_RLE8 &&
            compression != BI_RLE4)
            return false; // other encodings are not drawn
    }
    // Limiting the dimensions first keeps the products below from overflowing. A negative height
    // marks a top-down picture, so its magnitude is used. Rows are padded to 4 bytes: 5 pixels of
    // 24 bits are 120 bits, stored in 16 bytes.
    if (w <= 0 || h == 0 || w > 32767 || std::llabs(h) > 32767 || bpp == 0 || bpp > 32)
        return false;
    if (compression == BI_RLE8 || compression == BI_RLE4)
    {
        // A run-length stream is read no further than the size its header
        // gives, which must lie inside the record's bits.
        const DWORD sizeImage = U32(bi + 20);
        if (sizeImage == 0 || sizeImage > cbBits) return false;
    }
    else if ((unsigned long long)((w * bpp + 31) / 32 * 4) * (unsigned long long)std::llabs(h) >
             cbBits)
        return false;
    // An 8-bit picture of 10 pixels with 256 colours needs just 10 entries present in the record.
    const size_t kept = std::min<unsigned long long>(layout.colors, w * std::llabs(h));
    if (layout.head + kept * layout.entry > cbBmi) return false;
    std::vector<BYTE> info(bi, bi + cbBmi);
    // The copy is extended with zeros to the full layout, because the drawing call reads the whole
    // table the header announces.
    info.resize(std::max(cbBmi, layout.Bytes()), 0);
    // Both corners are mapped and subtracted, so neighbouring pictures share their rounded edge
    // and mirrored ones keep a negative size. Adding as double avoids integer overflow.
    POINT a = Pt(xd, yd), b = Pt((double)xd + wd, (double)yd + hd);
    int r = m_dc->StretchDIBits(a.x, a.y, b.x - a.x, b.y - a.y, xs, ys, ws, hs, rec + offBits,
                                (const BITMAPINFO*)info.data(), DIB_RGB_COLORS, rop);
    return r != 0;
}

bool MetafilePlayer::Begin(const BYTE* data, size_t bytes, const RECT* rc)
{
    if (!m_emf) return BeginWmf(data, bytes, rc);
    return rc && BeginEmf(data, bytes, *rc);
}

// An enhanced record starts with its 32-bit type; a Windows record has its 32-bit size first and
// its 16-bit function number at byte 4.
bool MetafilePlayer::Play(const BYTE* rec, size_t size)
{
    bool ok = m_emf ? PlayEmf(U32(rec), rec, size) : PlayWmf(U16(rec + 4), rec, size);
    if (ok)
        ++m_played;
    else
        ++m_skipped;
    return ok;
}

// Reads the part of a font description before the face name, with numbers 4 or 2 bytes wide, and
// returns its length: 28 or 18. There is no size check, so the caller must ensure that many bytes
// exist.
size_t ReadLogFontHead(const BYTE* f, size_t numberBytes, LOGFONT& lf)
{
    auto number = [&](int i) -> LONG
    { return numberBytes == 4 ? I32(f + 4 * i) : (LONG)I16(f + 2 * i); };
    lf.lfHeight = number(0), lf.lfWidth = number(1), lf.lfEscapement = number(2),
    lf.lfOrientation = number(3);
    lf.lfWeight = number(4);
    const BYTE* b = f + 5 * numberBytes;
    lf.lfItalic = b[0], lf.lfUnderline = b[1], lf.lfStrikeOut = b[2], lf.lfCharSet = b[3];
    lf.lfOutPrecision = b[4], lf.lfClipPrecision = b[5], lf.lfQuality = b[6],
    lf.lfPitchAndFamily = b[7];
    return 5 * numberBytes + 8;
}

MetaWalkResult WalkRecords(bool emf, const void* data, size_t bytes, const MetaRecordFn& fn)
{
    return emf ? WalkEmfRecords(data, bytes, fn) : WalkWmfRecords(data, bytes, fn);
}

namespace
{
// The one body of PlayEmfBytes and PlayWmfBytes.
MetafilePlayResult PlayBytes(CDC* dc, const BYTE* data, size_t bytes, const RECT* rc, bool emf)
{
    MetafilePlayResult res;
    if (!dc)
    {
        res.error = "no device context";
        return res;
    }
    MetafilePlayer player(dc, emf);
    // A failed Begin has not saved any state, so returning without End leaves nothing behind.
    if (!player.Begin(data, bytes, rc))
    {
        res.error = emf ? "not an enhanced metafile" : "not a Windows metafile";
        return res;
    }
    MetaWalkResult walk = WalkRecords(emf, data, bytes,
                                      [&](const MetaRecord& r)
                                      {
                                          player.Play(r.data, r.size);
                                          // The walk goes on whatever Play returned: a record that
                                          // cannot be drawn is counted as skipped and does not end
                                          // the picture.
                                          return true;
                                      });
    player.End();
    res.played = player.m_played;
    res.skipped = player.m_skipped + walk.skipped;
    // Success means the walk reached a proper end, even if some records were skipped; callers who
    // care must look at skipped.
    res.ok = walk.complete;
    res.error = walk.error;
    return res;
}
} // namespace

} // namespace gdi

MetafilePlayResult PlayEmfBytes(CDC* dc, const BYTE* data, size_t bytes, const RECT& rc)
{
    return gdi::PlayBytes(dc, data, bytes, &rc, true);
}

// With a null rc the picture is drawn at one pixel per logical unit, moved by the window origin.
MetafilePlayResult PlayWmfBytes(CDC* dc, const BYTE* data, size_t bytes, const RECT* rc)
{
    return gdi::PlayBytes(dc, data, bytes, rc, false);
}
