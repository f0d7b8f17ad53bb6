/*
 * Stores Windows metafiles as byte blocks behind handles, plays EMF and WMF records onto a device
 * context, and converts between the two formats. A Player does the drawing: a Begin method reads
 * the header, saves the DC and sets up the mapping, Play handles one record at a time, and End
 * restores the DC before it deletes the objects the records created. The play functions feed it
 * from a record walker, while the enumeration functions hand each record to a callback that may
 * pass it back. Conversion plays one format into a recording DC of the other.
 */
#include "platform/gdi/metafile.h"

#include "platform/gdi/metafile_dc.h"

#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

namespace
{
// Reads little-endian bytes one at a time, so the value may lie at any address. The cast on the
// top byte keeps its shift out of the sign bit of an int.
DWORD U32(const BYTE* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24);
}
LONG I32(const BYTE* p)
{
    return (LONG)U32(p);
}
WORD U16(const BYTE* p)
{
    return (WORD)(p[0] | (p[1] << 8));
}
// The conversion to short restores the sign: bytes FF FF give -1, as WMF coordinates need.
short I16(const BYTE* p)
{
    return (short)U16(p);
}

// Metafile handles: a copy of the bytes behind a never-reused number.
struct Store
{
    // Guards both the map and the counter; Register, Lookup and Forget hold it for their whole
    // run.
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::vector<BYTE>> blocks;
    // Register counts up before use, so the first handle is 0x5001. As numbers do not come back, a
    // handle used after its deletion finds nothing instead of a newer metafile.
    uintptr_t next = 0x5000;
};
Store& TheStore()
{
    // Never deleted, so handles still work while other static objects are being destroyed at exit.
    static Store* s = new Store; // lives for the program
    return *s;
}

// Takes over the caller's bytes and returns their handle. Callers check the format first; nothing
// is checked here.
uintptr_t Register(std::vector<BYTE>&& bytes)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    uintptr_t h = ++s.next;
    s.blocks.emplace(h, std::move(bytes));
    return h;
}

// Copies the bytes out under the lock. The caller can then play them without holding it, even if
// another thread deletes the handle meanwhile.
bool Lookup(uintptr_t h, std::vector<BYTE>* out)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.blocks.find(h);
    if (it == s.blocks.end()) return false;
    *out = it->second;
    return true;
}

// False for an unknown handle and for a second deletion of the same one.
bool Forget(uintptr_t h)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.blocks.erase(h) > 0;
}

// The size of the header and colour table of a DIB inside a record, 0 when
// it does not fit the room there is.
size_t WmfDibHead(const BYTE* bi, size_t room)
{
    // 12 bytes is the core header, the smallest there is. The longer header's fields are read only
    // once hdr is known to fit the room.
    if (room < 12) return 0;
    DWORD hdr = U32(bi);
    size_t entry = 4, colors;
    unsigned bpp;
    // A core header has 3-byte colour entries and no field for the number used, so a depth of 8
    // bits or less means a full table.
    if (hdr == 12)
        bpp = U16(bi + 10), entry = 3, colors = bpp <= 8 ? (1u << bpp) : 0;
    else if (hdr >= 40 && hdr <= room)
    {
        bpp = U16(bi + 14);
        DWORD used = U32(bi + 32);
        // Zero colours used stands for the full table of the depth: 4 bits give 16 entries, hence
        // a head of 40 + 16 * 4 = 104 bytes.
        colors = used ? used : (bpp <= 8 ? (1u << bpp) : 0);
        // Compression 3 means colour masks. Behind a plain 40-byte header they are three extra
        // DWORDs; longer headers hold them inside.
        if (U32(bi + 16) == 3 && hdr == 40) hdr += 12;
    }
    else
        return 0;
    if (colors > 256) return 0;
    size_t head = hdr + colors * entry;
    return head <= room ? head : 0;
}

// Window origin and extent (wo, we) and viewport origin and extent (vo, ve) of the metafile's own
// mapping. It is kept here and not set on the target DC, so SAVEDC and RESTOREDC records have to
// stack it beside the DC state. The defaults map units one to one.
struct MapState
{
    int mode = MM_TEXT;
    double wox = 0, woy = 0, wex = 1, wey = 1, vox = 0, voy = 0, vex = 1, vey = 1;
};

// Plays the records of one metafile onto a CDC. Coordinates go from the
// metafile's logical units through its own mapping (EMF) or window (WMF) to
// the target's logical units of the destination rectangle.
class Player
{
public:
    // The DC is borrowed and must outlive the player. Nothing is saved or changed on it before a
    // Begin method succeeds.
    Player(CDC* dc, bool emf) : m_dc(dc), m_emf(emf) {}
    // Covers the paths that leave without calling End; after an explicit End this does nothing.
    ~Player() { End(); }

    bool BeginEmf(const BYTE* data, size_t bytes, const RECT& rc);
    // Without a rectangle the WMF is drawn in its own logical units, shifted by the window origin.
    bool BeginWmf(const BYTE* data, size_t bytes, const RECT* rc);
    // true when the record was understood (played or deliberately ignored)
    bool Play(const BYTE* rec, size_t size);
    void End();

    // The metafile's object table; an empty slot is null. Begin sets its size, which must then
    // stay fixed, because enumeration hands out the address of its data as the HANDLETABLE.
    std::vector<HGDIOBJ> m_objects;
    size_t m_played = 0, m_skipped = 0, m_failed = 0;
    // the writable copy an enumeration callback is looking at
    const BYTE* m_copy = nullptr;
    // Size of that copy, against which a record coming back from the callback is checked.
    size_t m_copySize = 0;

private:
    POINT Pt(double x, double y) const;
    LONG Len(double v, bool xAxis) const;
    void UpdateTransform();
    void SetMapMode(int mode);
    HGDIOBJ MakeFont(const LOGFONT& in);
    bool Select(DWORD index);
    bool Delete(DWORD index);
    bool StoreObject(DWORD index, HGDIOBJ h);
    bool Poly(DWORD type, const BYTE* rec, size_t size);
    bool EmfText(const BYTE* rec, size_t size, bool wide);
    bool DibRecord(const BYTE* rec, size_t size, size_t offBmi, size_t cbBmi, size_t offBits,
                   size_t cbBits, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                   DWORD rop);
    bool PlayEmf(DWORD type, const BYTE* rec, size_t size);
    bool PlayWmf(DWORD function, const BYTE* rec, size_t size);

    CDC* m_dc;
    bool m_emf;
    // True from a successful Begin until End. It decides whether there is a DC state to restore.
    bool m_begun = false;
    int m_savedState = 0;
    MapState m_map;
    // Grows and shrinks together with m_dcStack; the same index in both belongs to one SAVEDC
    // record.
    std::vector<MapState> m_mapStack;
    std::vector<int> m_dcStack;
    // target = device * fit + offset
    double m_fx = 1, m_fy = 1, m_ox = 0, m_oy = 0;
    // composite: target = logical * m_sx + m_tx
    double m_sx = 1, m_sy = 1, m_tx = 0, m_ty = 0;
    // Pixels per millimetre of the reference device; 96 dots per inch unless an EMF header says
    // otherwise.
    double m_pxPerMmX = 96 / 25.4, m_pxPerMmY = 96 / 25.4;
    // WMF: the picture's window and the rectangle it is fitted into
    bool m_haveRect = false;
    RECT m_rc{};
    // Set once a placeable header or a SETWINDOWEXT record has given the window a size. Until then
    // there is nothing to scale by.
    bool m_haveWindowExt = false;
    // Objects the metafile deleted while they were, or might still be, selected. End deletes them
    // after the DC is restored.
    std::vector<HGDIOBJ> m_graveyard;
};

// Maps a logical point of the metafile to the target in one step, through the composite factors
// that UpdateTransform keeps.
POINT Player::Pt(double x, double y) const
{
    double tx = x * m_sx + m_tx, ty = y * m_sy + m_ty;
    // The limit of 2^24 keeps wild coordinates within a LONG, and also keeps the difference of two
    // mapped points within range.
    tx = std::clamp(tx, -16777216.0, 16777216.0), ty = std::clamp(ty, -16777216.0, 16777216.0);
    return POINT{(LONG)std::lround(tx), (LONG)std::lround(ty)};
}

// Maps a length: the scale applies, the offset does not. A mirrored axis does not turn the result
// negative, but the sign of v survives, which font heights depend on.
LONG Player::Len(double v, bool xAxis) const
{
    return (LONG)std::lround(
        std::clamp(v * std::fabs(xAxis ? m_sx : m_sy), -16777216.0, 16777216.0));
}

// Works out the composite factors again. It has to run after a change to the origins or extents in
// m_map, as Pt and Len read only the result.
void Player::UpdateTransform()
{
    if (m_emf)
    {
        // A zero window extent would divide by zero; the axis then keeps its units.
        double ax = m_map.wex != 0 ? m_map.vex / m_map.wex : 1,
               ay = m_map.wey != 0 ? m_map.vey / m_map.wey : 1;
        // device = (x - wo) * a + vo; target = device * f + o
        m_sx = ax * m_fx, m_sy = ay * m_fy;
        // This is target = ((x - wo) * a + vo) * f + o with x taken out. With wo 10, a 2, vo 5, f
        // 0.5 and o 100 the scale is 1 and the offset (5 - 20) * 0.5 + 100 = 92.5, so x = 10 lands
        // on 102.5.
        m_tx = (m_map.vox - m_map.wox * ax) * m_fx + m_ox;
        m_ty = (m_map.voy - m_map.woy * ay) * m_fy + m_oy;
        return;
    }
    if (m_haveRect && m_haveWindowExt && m_map.wex != 0 && m_map.wey != 0)
    {
        // The window is stretched over the rectangle. A window from 10 with extent 100 on a
        // rectangle from 0 to 200 gives scale 2 and offset -20, so 10 goes to 0 and 110 to 200.
        m_sx = (m_rc.right - m_rc.left) / m_map.wex, m_sy = (m_rc.bottom - m_rc.top) / m_map.wey;
        m_tx = m_rc.left - m_map.wox * m_sx, m_ty = m_rc.top - m_map.woy * m_sy;
    }
    else
    {
        // With no rectangle or no window extent, units pass unscaled and the window origin falls
        // on the rectangle's corner, or on 0.
        m_sx = m_sy = 1;
        m_tx = (m_haveRect ? m_rc.left : 0) - m_map.wox;
        m_ty = (m_haveRect ? m_rc.top : 0) - m_map.woy;
    }
}

// Fixed map modes measure in physical units of the reference device.
void Player::SetMapMode(int mode)
{
    // An unknown mode leaves the mapping as it was.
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
        // A twip is 1/1440 inch.
        unitMm = 25.4 / 1440;
        break;
    default:
        break;
    }
    m_map.mode = mode;
    // Text mode resets the extents to one pixel per unit. The isotropic and anisotropic modes fall
    // through both branches and keep the current extents until a record sets new ones.
    if (mode == MM_TEXT)
        m_map.wex = m_map.wey = m_map.vex = m_map.vey = 1;
    else if (unitMm > 0)
    {
        m_map.wex = m_map.wey = 1;
        // One logical unit becomes this many reference pixels: at 96 dots per inch, 0.1 mm is
        // about 0.378.
        m_map.vex = unitMm * m_pxPerMmX;
        // Negative because y grows upwards in the fixed modes.
        m_map.vey = -unitMm * m_pxPerMmY;
    }
    UpdateTransform();
}

// Derives the fit from the EMF header: reference pixels per millimetre first, then the picture
// frame in those pixels, then the scale and offset that put it on rc. The DC is touched only after
// the last test that can fail, so a false return leaves it as it was.
bool Player::BeginEmf(const BYTE* data, size_t bytes, const RECT& rc)
{
    EmfHeaderInfo h;
    if (!ReadEmfHeader(data, bytes, &h)) return false;
    double umX = h.millimeters[0] * 1000.0, umY = h.millimeters[1] * 1000.0;
    const DWORD hsize = U32(data + 4);
    // The micrometre fields end at byte 108, so a shorter header does not have them.
    if (hsize >= 108)
    {
        // the header's micrometre size, when present, is the precise one
        LONG mx = I32(data + 100), my = I32(data + 104);
        if (mx > 0 && my > 0) umX = mx, umY = my;
    }
    // For example 1920 pixels on 508 mm: 1920 * 1000 / 508000 is about 3.78 pixels per millimetre.
    if (h.device[0] > 0 && h.device[1] > 0 && umX > 0 && umY > 0)
        m_pxPerMmX = h.device[0] * 1000.0 / umX, m_pxPerMmY = h.device[1] * 1000.0 / umY;
    // the frame in reference pixels is fitted onto the rectangle
    double fl = h.frame[0] / 100.0 * m_pxPerMmX, ft = h.frame[1] / 100.0 * m_pxPerMmY;
    double fr = h.frame[2] / 100.0 * m_pxPerMmX, fb = h.frame[3] / 100.0 * m_pxPerMmY;
    // An empty frame falls back to the bounds, which are already in pixels. They include their
    // last row and column, hence the + 1: bounds 0 to 99 are 100 wide.
    if (fr - fl <= 0 || fb - ft <= 0)
    {
        fl = h.bounds[0], ft = h.bounds[1], fr = h.bounds[2] + 1, fb = h.bounds[3] + 1;
        if (fr - fl <= 0 || fb - ft <= 0) return false;
    }
    // A frame from 50 to 150 on a rectangle from 0 to 200 gives factor 2 and offset 0 - 50 * 2 =
    // -100, so 50 lands on 0.
    m_fx = (rc.right - rc.left) / (fr - fl);
    m_fy = (rc.bottom - rc.top) / (fb - ft);
    m_ox = rc.left - fl * m_fx;
    m_oy = rc.top - ft * m_fy;
    // At least one slot exists, so the table's address is usable, and the header cannot ask for
    // more than the limit.
    m_objects.assign(std::min<size_t>(std::max<WORD>(h.nHandles, 1), kMaxMetafileObjects), nullptr);
    // The returned number lets End go back to exactly this state, whatever SAVEDC records leave
    // behind.
    m_savedState = m_dc->SaveDC();
    m_begun = true;
    UpdateTransform();
    return true;
}

// Prepares a WMF with or without the placeable header in front. Here the rectangle itself serves
// as the viewport, so only a window is needed to complete the mapping.
bool Player::BeginWmf(const BYTE* data, size_t bytes, const RECT* rc)
{
    PlaceableInfo pi;
    bool placeable = ReadPlaceableHeader(data, bytes, &pi);
    const BYTE* std = placeable ? data + kPlaceableHeaderSize : data;
    size_t n = placeable ? bytes - kPlaceableHeaderSize : bytes;
    if (n < kWmfHeaderSize) return false;
    if (rc) m_haveRect = true, m_rc = *rc;
    // The placeable rectangle acts as the window until a record sets another. An edge pair with no
    // distance would give a zero extent, so such a header is not used for the mapping.
    if (placeable && pi.right != pi.left && pi.bottom != pi.top)
    {
        m_map.wox = pi.left, m_map.woy = pi.top;
        m_map.wex = pi.right - pi.left, m_map.wey = pi.bottom - pi.top;
        m_haveWindowExt = true;
    }
    // The standard header gives the number of objects at offset 10.
    m_objects.assign(std::max<size_t>(U16(std + 10), 1), nullptr);
    m_savedState = m_dc->SaveDC();
    m_begun = true;
    UpdateTransform();
    return true;
}

// Puts the DC back and frees what the records created. Safe to call twice, as the flag is cleared
// first.
void Player::End()
{
    if (!m_begun) return;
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

// Takes ownership of h in every case: an index outside the table deletes it at once. EMF records
// name their slot, while WMF records get the first free one from the caller.
bool Player::StoreObject(DWORD index, HGDIOBJ h)
{
    if (!h) return false;
    if (index >= m_objects.size())
    {
        ::DeleteObject(h);
        return false;
    }
    // Delete is used instead of a plain deletion because the old object may still be selected.
    if (m_objects[index]) Delete(index);
    m_objects[index] = h;
    return true;
}

bool Player::Select(DWORD index)
{
    // In an EMF the top bit marks a stock object: 0x80000005 selects stock object 5, which is not
    // in the table.
    if (m_emf && (index & 0x80000000u))
    {
        HGDIOBJ stock = GetStockObject((int)(index & 0x7FFFFFFF));
        return stock && m_dc->SelectObject(stock) != nullptr;
    }
    if (index >= m_objects.size() || !m_objects[index]) return false;
    return m_dc->SelectObject(m_objects[index]) != nullptr;
}

// Empties a slot but postpones the real deletion when the object may still be in use by the DC or
// by a saved state of it.
bool Player::Delete(DWORD index)
{
    if (index >= m_objects.size() || !m_objects[index]) return false;
    HGDIOBJ h = m_objects[index];
    // an object still selected stays selected, as deleting it would fail;
    // it goes when playing ends
    DWORD type = GetObjectType(h);
    // The DC reports extended pens under OBJ_PEN, so their type has to be translated before
    // asking.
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
    // The null slot is also what makes it free again: WMF records that create objects search for
    // the first null.
    m_objects[index] = nullptr;
    return true;
}

// Scales the font to the target. The height keeps its sign, as a negative one asks for character
// height and a positive one for cell height.
HGDIOBJ Player::MakeFont(const LOGFONT& in)
{
    LOGFONT lf = in;
    lf.lfHeight = Len(lf.lfHeight, false);
    lf.lfWidth = Len(lf.lfWidth, true);
    return CreateFontIndirect(&lf);
}

// Plays the EMF records made of point lists, which differ in three ways: 16- or 32-bit points, one
// list or several, and the GDI call at the end. The points are mapped first, then the type picks
// the call.
bool Player::Poly(DWORD type, const BYTE* rec, size_t size)
{
    // The 16-bit types are numbered after the 32-bit ones, so one comparison tells them apart
    // among the types that PlayEmf sends here.
    const bool small = type >= U_EMR_POLYBEZIER16;
    const bool multi = type == U_EMR_POLYPOLYLINE || type == U_EMR_POLYPOLYGON ||
                       type == U_EMR_POLYPOLYLINE16 || type == U_EMR_POLYPOLYGON16;
    const size_t nPolys = multi ? U32(rec + 24) : 1;
    const size_t count = U32(rec + (multi ? 28 : 24));
    // Bounds, counts and points follow one another: a single list starts at 28, and three lists
    // start at 32 + 3 * 4 = 44.
    const size_t first = multi ? 32 + nPolys * 4 : 28;
    const size_t each = small ? 4 : 8;
    // Dividing the room by the point size avoids a product that could overflow. Testing first
    // against size also bounds nPolys, before vectors of that length are made below.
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
    // Two copies of the same counts, because PolyPolygon takes INT and PolyPolyline takes DWORD.
    std::vector<INT> counts(nPolys);
    std::vector<DWORD> dcounts(nPolys);
    for (size_t i = 0; i < nPolys; ++i)
        counts[i] = (INT)U32(rec + 32 + 4 * i), dcounts[i] = U32(rec + 32 + 4 * i);
    if (type == U_EMR_POLYPOLYGON || type == U_EMR_POLYPOLYGON16)
        return m_dc->PolyPolygon(pts.data(), counts.data(), (int)nPolys);
    return m_dc->PolyPolyline(pts.data(), dcounts.data(), (int)nPolys);
}

// Plays both EMF text records. String and spacing are found through offsets in the record, so both
// are checked against its size before they are read.
bool Player::EmfText(const BYTE* rec, size_t size, bool wide)
{
    // emrtext at 36: reference point, count, string offset, options, rectangle, dx offset
    POINT at = Pt(I32(rec + 36), I32(rec + 40));
    const size_t n = U32(rec + 44), offString = U32(rec + 48), offDx = U32(rec + 72);
    const UINT options = U32(rec + 52);
    POINT a = Pt(I32(rec + 56), I32(rec + 60)), b = Pt(I32(rec + 64), I32(rec + 68));
    RECT rc{a.x, a.y, b.x, b.y};
    // An offset past the end leaves no room, so then only an empty text passes. Wide text needs
    // two bytes per character.
    if (n > (size - std::min(size, offString)) / (wide ? 2 : 1)) return false;
    std::vector<INT> dx;
    if (offDx && n)
    {
        // With this option the spacing holds x and y pairs. Only x is used, so the step skips over
        // y.
        const size_t step = (options & U_ETO_PDY) ? 8 : 4;
        if (offDx > size || n > (size - offDx) / step) return false;
        for (size_t i = 0; i < n; ++i)
            dx.push_back((INT)Len(I32(rec + offDx + i * step), true));
    }
    // Other option bits are not handed on. The rectangle goes along only when one of these two
    // needs it.
    const UINT opts = options & (ETO_OPAQUE | ETO_CLIPPED);
    const RECT* prc = (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &rc : nullptr;
    if (wide)
    {
        // text the 8-bit code page holds goes through the 8-bit call, which a
        // recording target records too
        static const char16_t high[32] = {
            0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
        std::wstring s;
        std::string ansi;
        bool fits = true;
        for (size_t i = 0; i < n; ++i)
        {
            char16_t c = (char16_t)U16(rec + offString + 2 * i);
            s.push_back((wchar_t)c);
            // These codes are the same in Unicode and in the 8-bit code page. The range 0x80 to
            // 0x9F differs and goes through the table.
            if (c < 0x80 || (c >= 0xA0 && c < 0x100))
                ansi.push_back((char)c);
            else
            {
                // The position in the table gives the byte: 0x2019 stands at index 18, so it
                // becomes 0x80 + 18 = 0x92.
                const char16_t* hit = std::find(high, high + 32, c);
                fits = fits && hit != high + 32;
                // For a character that is not found this byte has no meaning, but fits is then
                // false and ansi is not used.
                ansi.push_back((char)(0x80 + (hit - high)));
            }
        }
        if (fits)
            return m_dc->ExtTextOut(at.x, at.y, opts, prc, ansi.c_str(), (UINT)n,
                                    dx.empty() ? nullptr : dx.data());
        // One character outside the code page sends the whole string through the wide call, so the
        // text is not split.
        return m_dc->ExtTextOutW(at.x, at.y, opts, prc, s.c_str(), (UINT)n,
                                 dx.empty() ? nullptr : dx.data());
    }
    std::string s((const char*)rec + offString, n);
    return m_dc->ExtTextOut(at.x, at.y, opts, prc, s.c_str(), (UINT)n,
                            dx.empty() ? nullptr : dx.data());
}

// Shared end of the bitmap records of both formats. The caller gives the places of header and bits
// in the record, then the destination (xd, yd, wd, hd) in logical units and the source (xs, ys,
// ws, hs) in bitmap pixels. Only the destination is mapped.
bool Player::DibRecord(const BYTE* rec, size_t size, size_t offBmi, size_t cbBmi, size_t offBits,
                       size_t cbBits, int xd, int yd, int wd, int hd, int xs, int ys, int ws,
                       int hs, DWORD rop)
{
    if (cbBmi == 0)
    {
        // no bitmap: a pattern operation over the destination
        POINT a = Pt(xd, yd), b = Pt((double)xd + wd, (double)yd + hd);
        return m_dc->PatBlt(a.x, a.y, b.x - a.x, b.y - a.y, rop);
    }
    // Each size is compared with the room behind its offset, so that offset plus size cannot wrap
    // around.
    if (offBmi > size || cbBmi > size - offBmi || offBits > size || cbBits > size - offBits ||
        cbBmi < 12)
        return false;
    if (!bitmapinfo_safe((const char*)rec + offBmi, (const char*)rec + size)) return false;
    // the bits must cover every row the header promises
    const BYTE* bi = rec + offBmi;
    DWORD hdr = U32(bi);
    // Wide enough that the size calculation below cannot overflow within the limits set for w and
    // h.
    long long w, h;
    unsigned bpp;
    if (hdr == 12)
        w = U16(bi + 4), h = U16(bi + 6), bpp = U16(bi + 10);
    else if (hdr >= 40 && hdr <= cbBmi)
        w = I32(bi + 4), h = I32(bi + 8), bpp = U16(bi + 14);
    else
        return false;
    // Besides plain bits only compression 3, colour masks, is accepted. A core header has no
    // compression field, hence its exemption.
    if (U32(bi + 16) != BI_RGB && hdr != 12 && U32(bi + 16) != 3)
        return false; // compressed bits are not drawn
    // A negative height is allowed, since it marks rows stored from the top; the absolute value
    // counts.
    if (w <= 0 || h == 0 || w > 32767 || std::llabs(h) > 32767 || bpp == 0 || bpp > 32)
        return false;
    // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16
    // bytes a row.
    if ((unsigned long long)((w * bpp + 31) / 32 * 4) * (unsigned long long)std::llabs(h) > cbBits)
        return false;
    // A copy gives the header an aligned address for the cast to BITMAPINFO; inside the record it
    // may lie anywhere.
    std::vector<BYTE> info(bi, bi + cbBmi);
    // Both corners are mapped and then subtracted, instead of scaling the size. Two pictures that
    // touch in the metafile therefore share the same rounded edge and leave no gap.
    POINT a = Pt(xd, yd), b = Pt((double)xd + wd, (double)yd + hd);
    int r = m_dc->StretchDIBits(a.x, a.y, b.x - a.x, b.y - a.y, xs, ys, ws, hs, rec + offBits,
                                (const BITMAPINFO*)info.data(), DIB_RGB_COLORS, rop);
    return r != 0;
}

// Plays one EMF record, with offsets counted from its start: type at 0, size at 4, data from 8. A
// false return counts the record as skipped; it does not stop the playing.
bool Player::PlayEmf(DWORD type, const BYTE* rec, size_t size)
{
    auto rect = [&](size_t off, RECT* out)
    {
        POINT a = Pt(I32(rec + off), I32(rec + off + 4)),
              b = Pt(I32(rec + off + 8), I32(rec + off + 12));
        *out = RECT{a.x, a.y, b.x, b.y};
    };
    RECT r;
    switch (type)
    {
    // Accepted without an effect, so these do not count against a complete playback.
    case U_EMR_HEADER:
    case U_EMR_EOF:
    case U_EMR_COMMENT:
    case U_EMR_SETBRUSHORGEX:
    case U_EMR_SETMITERLIMIT:
    case U_EMR_SETICMMODE:
    case U_EMR_SETMAPPERFLAGS:
    case U_EMR_SETLAYOUT:
    case U_EMR_SETCOLORADJUSTMENT:
    case U_EMR_REALIZEPALETTE:
        return true;
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYGON:
    case U_EMR_POLYLINE:
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYLINETO:
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYGON:
    case U_EMR_POLYBEZIER16:
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYBEZIERTO16:
    case U_EMR_POLYLINETO16:
    case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON16:
        return Poly(type, rec, size);
    case U_EMR_SETWINDOWEXTEX:
    case U_EMR_SETVIEWPORTEXTEX:
    {
        double cx = I32(rec + 8), cy = I32(rec + 12);
        // A zero window extent would divide in the mapping, and a zero viewport extent would
        // flatten the picture.
        if (cx == 0 || cy == 0) return false;
        if (m_map.mode != MM_ISOTROPIC && m_map.mode != MM_ANISOTROPIC)
            return true; // ignored in the other modes, as the DC does
        (type == U_EMR_SETWINDOWEXTEX ? m_map.wex : m_map.vex) = cx;
        (type == U_EMR_SETWINDOWEXTEX ? m_map.wey : m_map.vey) = cy;
        if (m_map.mode == MM_ISOTROPIC)
        {
            // the viewport shrinks on one axis to keep units square
            double ax = std::fabs(m_map.vex / m_map.wex), ay = std::fabs(m_map.vey / m_map.wey);
            // The axis with the larger scale is reduced. A window of 100 x 100 on a viewport of
            // 300 x 200 has scales 3 and 2, so the viewport width becomes 100 * 2 = 200. copysign
            // keeps the direction of the axis.
            if (ax > ay)
                m_map.vex = std::copysign(std::fabs(m_map.wex) * ay, m_map.vex);
            else
                m_map.vey = std::copysign(std::fabs(m_map.wey) * ax, m_map.vey);
        }
        UpdateTransform();
        return true;
    }
    case U_EMR_SETWINDOWORGEX:
        m_map.wox = I32(rec + 8), m_map.woy = I32(rec + 12);
        UpdateTransform();
        return true;
    case U_EMR_SETVIEWPORTORGEX:
        m_map.vox = I32(rec + 8), m_map.voy = I32(rec + 12);
        UpdateTransform();
        return true;
    case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX:
    {
        LONG xn = I32(rec + 8), xd = I32(rec + 12), yn = I32(rec + 16), yd = I32(rec + 20);
        // Zero numerators are refused along with the denominators, as they would make an extent
        // zero.
        if (xd == 0 || yd == 0 || xn == 0 || yn == 0) return false;
        double& ex = type == U_EMR_SCALEWINDOWEXTEX ? m_map.wex : m_map.vex;
        double& ey = type == U_EMR_SCALEWINDOWEXTEX ? m_map.wey : m_map.vey;
        // Multiplied before dividing and kept as a double, so 100 scaled by 3 / 2 gives 150
        // without rounding on the way.
        ex = ex * xn / xd, ey = ey * yn / yd;
        UpdateTransform();
        return true;
    }
    case U_EMR_SETMAPMODE:
        SetMapMode((int)U32(rec + 8));
        return true;
    case U_EMR_SETPIXELV:
    {
        POINT p = Pt(I32(rec + 8), I32(rec + 12));
        m_dc->SetPixel(p.x, p.y, U32(rec + 16));
        return true;
    }
    case U_EMR_SETBKMODE:
        return m_dc->SetBkMode((int)U32(rec + 8)) != 0;
    case U_EMR_SETPOLYFILLMODE:
        return m_dc->SetPolyFillMode((int)U32(rec + 8)) != 0;
    case U_EMR_SETROP2:
        return m_dc->SetROP2((int)U32(rec + 8)) != 0;
    case U_EMR_SETSTRETCHBLTMODE:
        m_dc->SetStretchBltMode((int)U32(rec + 8));
        return true;
    case U_EMR_SETTEXTALIGN:
        m_dc->SetTextAlign(U32(rec + 8));
        return true;
    case U_EMR_SETTEXTCOLOR:
        m_dc->SetTextColor(U32(rec + 8));
        return true;
    case U_EMR_SETBKCOLOR:
        m_dc->SetBkColor(U32(rec + 8));
        return true;
    case U_EMR_MOVETOEX:
    {
        POINT p = Pt(I32(rec + 8), I32(rec + 12));
        m_dc->MoveTo(p.x, p.y);
        return true;
    }
    case U_EMR_LINETO:
    {
        POINT p = Pt(I32(rec + 8), I32(rec + 12));
        return m_dc->LineTo(p.x, p.y);
    }
    case U_EMR_EXCLUDECLIPRECT:
    case U_EMR_INTERSECTCLIPRECT:
        rect(8, &r);
        if (type == U_EMR_EXCLUDECLIPRECT)
            return m_dc->ExcludeClipRect(r.left, r.top, r.right, r.bottom) != 0;
        return m_dc->IntersectClipRect(r.left, r.top, r.right, r.bottom) != 0;
    case U_EMR_EXTSELECTCLIPRGN:
        // a reset of the clip region (no region data, copy mode) only
        if (U32(rec + 8) == 0 && U32(rec + 12) == U_RGN_COPY)
            return m_dc->SelectClipRgn(nullptr) != 0;
        return false;
    case U_EMR_SAVEDC:
        // The mapping lives in m_map and not in the DC, so both have to be saved under one index.
        m_mapStack.push_back(m_map);
        m_dcStack.push_back(m_dc->SaveDC());
        return true;
    case U_EMR_RESTOREDC:
    {
        LONG rel = I32(rec + 8);
        // Only relative restores are played: -1 is the latest saved state, and a number deeper
        // than the stack is refused.
        if (rel >= 0 || (size_t)-rel > m_dcStack.size()) return false;
        // With three saved states and rel -2, keep is 1: state 1 is restored, and it is dropped
        // together with state 2.
        size_t keep = m_dcStack.size() + rel;
        m_dc->RestoreDC(m_dcStack[keep]);
        m_map = m_mapStack[keep];
        m_dcStack.resize(keep);
        m_mapStack.resize(keep);
        // The restored map does not carry the composite factors, so they are worked out again.
        UpdateTransform();
        return true;
    }
    case U_EMR_MODIFYWORLDTRANSFORM:
        return U32(rec + 32) ==
               U_MWT_IDENTITY; // only a reset to identity keeps the picture unchanged
    case U_EMR_SELECTOBJECT:
        return Select(U32(rec + 8));
    case U_EMR_DELETEOBJECT:
        return Delete(U32(rec + 8));
    case U_EMR_CREATEPEN:
    {
        LONG w = I32(rec + 16);
        // Width 0 stays 0, the thinnest line at any scale. Other widths shrink to 1 at the least,
        // so that scaling down does not turn them into 0.
        return StoreObject(U32(rec + 8),
                           ::CreatePen((int)U32(rec + 12), w ? std::max<LONG>(1, Len(w, true)) : 0,
                                       U32(rec + 24)));
    }
    case U_EMR_EXTCREATEPEN:
    {
        // the brush part of a geometric pen, without pattern bitmaps or custom styles
        DWORD style = U32(rec + 28) & ~0x0F00u; // PS_USERSTYLE and alternate dropped
        LOGBRUSH lb{U32(rec + 36), U32(rec + 40), (ULONG_PTR)U32(rec + 44)};
        // Pattern styles would need a bitmap that is not read here, so the pen draws solid in the
        // record's colour. A brush record with such a style is refused instead.
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID;
        DWORD w = U32(rec + 32);
        // Geometric widths are in logical units and scale with the picture; other widths are
        // passed on as stored.
        DWORD width = (style & PS_GEOMETRIC) ? (DWORD)std::max<LONG>(1, Len(w, true)) : w;
        return StoreObject(U32(rec + 8), ::ExtCreatePen(style, width, &lb, 0, nullptr));
    }
    case U_EMR_CREATEBRUSHINDIRECT:
    {
        LOGBRUSH lb{U32(rec + 12), U32(rec + 16), (ULONG_PTR)U32(rec + 20)};
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            return false;
        return StoreObject(U32(rec + 8), ::CreateBrushIndirect(&lb));
    }
    case U_EMR_EXTCREATEFONTINDIRECTW:
    {
        // The font description takes 92 bytes: 28 of fields and 32 name characters of two bytes.
        if (size < 12 + 92) return false;
        const BYTE* f = rec + 12;
        LOGFONT lf{};
        lf.lfHeight = I32(f), lf.lfWidth = I32(f + 4), lf.lfEscapement = I32(f + 8),
        lf.lfOrientation = I32(f + 12);
        lf.lfWeight = I32(f + 16);
        lf.lfItalic = f[20], lf.lfUnderline = f[21], lf.lfStrikeOut = f[22], lf.lfCharSet = f[23];
        lf.lfOutPrecision = f[24], lf.lfClipPrecision = f[25], lf.lfQuality = f[26],
        lf.lfPitchAndFamily = f[27];
        std::string face;
        for (int i = 0; i < 32; ++i)
        {
            WORD c = U16(f + 28 + 2 * i);
            if (!c) break;
            // The name goes to an 8-bit field, so characters outside ASCII become question marks.
            face += c < 0x80 ? (char)c : '?';
        }
        // lf was zeroed and one byte is held back, so the name stays terminated even when it is
        // cut.
        std::strncpy(lf.lfFaceName, face.c_str(), sizeof lf.lfFaceName - 1);
        return StoreObject(U32(rec + 8), MakeFont(lf));
    }
    case U_EMR_RECTANGLE:
        rect(8, &r);
        return m_dc->Rectangle(r.left, r.top, r.right, r.bottom);
    case U_EMR_ELLIPSE:
        rect(8, &r);
        return m_dc->Ellipse(r.left, r.top, r.right, r.bottom);
    case U_EMR_ROUNDRECT:
        rect(8, &r);
        return m_dc->RoundRect(r.left, r.top, r.right, r.bottom, Len(I32(rec + 24), true),
                               Len(I32(rec + 28), false));
    case U_EMR_ARC:
    case U_EMR_ARCTO:
    case U_EMR_CHORD:
    case U_EMR_PIE:
    {
        // The rectangle gives the ellipse, and the two points that follow it give the directions
        // where the arc starts and ends.
        rect(8, &r);
        POINT s = Pt(I32(rec + 24), I32(rec + 28)), e = Pt(I32(rec + 32), I32(rec + 36));
        if (type == U_EMR_ARC)
            return m_dc->Arc(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        if (type == U_EMR_ARCTO)
            return m_dc->ArcTo(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        if (type == U_EMR_CHORD)
            return m_dc->Chord(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        return m_dc->Pie(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
    }
    case U_EMR_BEGINPATH:
        return m_dc->BeginPath();
    case U_EMR_ENDPATH:
        return m_dc->EndPath();
    case U_EMR_CLOSEFIGURE:
        return m_dc->CloseFigure();
    case U_EMR_ABORTPATH:
        return m_dc->AbortPath();
    case U_EMR_FILLPATH:
        return m_dc->FillPath();
    case U_EMR_STROKEPATH:
        return m_dc->StrokePath();
    case U_EMR_STROKEANDFILLPATH:
        return m_dc->StrokeAndFillPath();
    case U_EMR_SELECTCLIPPATH:
        return m_dc->SelectClipPath((int)U32(rec + 8));
    case U_EMR_EXTTEXTOUTA:
    case U_EMR_EXTTEXTOUTW:
        return EmfText(rec, size, type == U_EMR_EXTTEXTOUTW);
    case U_EMR_STRETCHDIBITS:
        return DibRecord(rec, size, U32(rec + 48), U32(rec + 52), U32(rec + 56), U32(rec + 60),
                         I32(rec + 24), I32(rec + 28), I32(rec + 72), I32(rec + 76), I32(rec + 32),
                         I32(rec + 36), I32(rec + 40), I32(rec + 44), U32(rec + 68));
    case U_EMR_BITBLT:
        // The last field read lies at 96, so the record needs 100 bytes.
        if (size < 100) return false;
        // dest x, y, cx, cy at 24; rop 40; source x, y at 44; bitmap at 84
        return DibRecord(rec, size, U32(rec + 84), U32(rec + 88), U32(rec + 92), U32(rec + 96),
                         I32(rec + 24), I32(rec + 28), I32(rec + 32), I32(rec + 36), I32(rec + 44),
                         I32(rec + 48), I32(rec + 32), I32(rec + 36), U32(rec + 40));
    case U_EMR_STRETCHBLT:
        // This record adds the source size at 100 and 104; the plain blit above passes the
        // destination size for the source as well.
        if (size < 108) return false;
        return DibRecord(rec, size, U32(rec + 84), U32(rec + 88), U32(rec + 92), U32(rec + 96),
                         I32(rec + 24), I32(rec + 28), I32(rec + 32), I32(rec + 36), I32(rec + 44),
                         I32(rec + 48), I32(rec + 100), I32(rec + 104), U32(rec + 40));
    default:
        return false;
    }
}

// Plays one WMF record: 4 bytes of size in words, 2 bytes of function number, then 16-bit
// parameters. They are mostly stored in reverse order of the GDI call, so y comes before x, and
// the case labels list them as they lie in the record.
bool Player::PlayWmf(DWORD function, const BYTE* rec, size_t size)
{
    const size_t nParams = (size - 6) / 2;
    // Counts words from the end of the 6-byte record head. A parameter past the end reads as 0, so
    // the cases use need first where a missing value matters.
    auto P = [&](size_t i) -> short { return i < nParams ? I16(rec + 6 + 2 * i) : 0; };
    auto need = [&](size_t n) { return nParams >= n; };
    // A colour takes two parameter words, low word first.
    auto colour = [&](size_t i) -> COLORREF { return need(i + 2) ? U32(rec + 6 + 2 * i) : 0; };
    // rectangles are stored bottom, right, top, left
    auto rect4 = [&](size_t i, RECT* r)
    {
        // The order is turned round here: for i = 0 the words are bottom, right, top, left, so
        // left is P(3) and top is P(2).
        POINT a = Pt(P(i + 3), P(i + 2)), b = Pt(P(i + 1), P(i));
        *r = RECT{a.x, a.y, b.x, b.y};
    };
    RECT r;
    switch (function)
    {
    case 0x0000: // EOF
    case 0x0626: // ESCAPE
    case 0x0231: // SETMAPPERFLAGS
    case 0x0035: // REALIZEPALETTE
    case 0x0234: // SELECTPALETTE
    case 0x00F7: // CREATEPALETTE
    case 0x0107: // SETSTRETCHBLTMODE
        if (function == 0x00F7) return false;
        if (function == 0x0107 && need(1)) m_dc->SetStretchBltMode(P(0));
        return true;
    case 0x0103: // SETMAPMODE
        if (!need(1)) return false;
        // Only remembered. WMF scaling comes from the window and the rectangle, so there is no
        // transform to update.
        m_map.mode = P(0);
        return true;
    case 0x020B: // SETWINDOWORG y, x
        if (!need(2)) return false;
        m_map.wox = P(1), m_map.woy = P(0);
        UpdateTransform();
        return true;
    case 0x020C: // SETWINDOWEXT y, x
        if (!need(2) || P(0) == 0 || P(1) == 0) return false;
        m_map.wex = P(1), m_map.wey = P(0);
        // From here on the picture is scaled to the rectangle. A window from the placeable header
        // is replaced by this one.
        m_haveWindowExt = true;
        UpdateTransform();
        return true;
    case 0x020F: // OFFSETWINDOWORG y, x
        if (!need(2)) return false;
        m_map.wox += P(1), m_map.woy += P(0);
        UpdateTransform();
        return true;
    case 0x0410: // SCALEWINDOWEXT yDenom, yNum, xDenom, xNum
        // Only the denominators must not be zero. A zero numerator makes the extent zero, which
        // UpdateTransform answers with an unscaled mapping.
        if (!need(4) || P(0) == 0 || P(2) == 0) return false;
        m_map.wex = m_map.wex * P(3) / P(2), m_map.wey = m_map.wey * P(1) / P(0);
        UpdateTransform();
        return true;
    case 0x020D: // SETVIEWPORTORG
    case 0x020E: // SETVIEWPORTEXT
    case 0x0211: // OFFSETVIEWPORTORG
    case 0x0412: // SCALEVIEWPORTEXT
        // the viewport is the destination rectangle
        return need(2);
    case 0x001E: // SAVEDC
        m_mapStack.push_back(m_map);
        m_dcStack.push_back(m_dc->SaveDC());
        return true;
    case 0x0127: // RESTOREDC
    {
        // The same relative rule as in the EMF record: the count must be negative and no deeper
        // than the stack.
        if (!need(1) || P(0) >= 0 || (size_t)-P(0) > m_dcStack.size()) return false;
        size_t keep = m_dcStack.size() + P(0);
        m_dc->RestoreDC(m_dcStack[keep]);
        m_map = m_mapStack[keep];
        m_dcStack.resize(keep);
        m_mapStack.resize(keep);
        UpdateTransform();
        return true;
    }
    case 0x0201: // SETBKCOLOR
        m_dc->SetBkColor(colour(0));
        return need(2);
    case 0x0209: // SETTEXTCOLOR
        m_dc->SetTextColor(colour(0));
        return need(2);
    case 0x0102: // SETBKMODE
        return need(1) && m_dc->SetBkMode(P(0)) != 0;
    case 0x0104: // SETROP2
        return need(1) && m_dc->SetROP2(P(0)) != 0;
    case 0x0106: // SETPOLYFILLMODE
        return need(1) && m_dc->SetPolyFillMode(P(0)) != 0;
    case 0x012E: // SETTEXTALIGN
        if (!need(1)) return false;
        // The cast to WORD keeps a set top bit from spreading over the upper half of the value.
        m_dc->SetTextAlign((WORD)P(0));
        return true;
    case 0x0214: // MOVETO y, x
    case 0x0213: // LINETO y, x
    {
        if (!need(2)) return false;
        POINT p = Pt(P(1), P(0));
        if (function == 0x0214)
        {
            m_dc->MoveTo(p.x, p.y);
            return true;
        }
        return m_dc->LineTo(p.x, p.y);
    }
    case 0x0415: // EXCLUDECLIPRECT
    case 0x0416: // INTERSECTCLIPRECT
        if (!need(4)) return false;
        rect4(0, &r);
        if (function == 0x0415) return m_dc->ExcludeClipRect(r.left, r.top, r.right, r.bottom) != 0;
        return m_dc->IntersectClipRect(r.left, r.top, r.right, r.bottom) != 0;
    case 0x041B: // RECTANGLE
    case 0x0418: // ELLIPSE
        if (!need(4)) return false;
        rect4(0, &r);
        return function == 0x041B ? m_dc->Rectangle(r.left, r.top, r.right, r.bottom)
                                  : m_dc->Ellipse(r.left, r.top, r.right, r.bottom);
    case 0x061C: // ROUNDRECT h, w, rect
        if (!need(6)) return false;
        // Words 0 and 1 are the corner ellipse's height and width, so the rectangle starts at 2.
        rect4(2, &r);
        return m_dc->RoundRect(r.left, r.top, r.right, r.bottom, Len(P(1), true), Len(P(0), false));
    case 0x0817: // ARC yEnd, xEnd, yStart, xStart, rect
    case 0x081A: // PIE
    case 0x0830: // CHORD
    {
        if (!need(8)) return false;
        rect4(4, &r);
        POINT s = Pt(P(3), P(2)), e = Pt(P(1), P(0));
        if (function == 0x0817)
            return m_dc->Arc(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        if (function == 0x081A)
            return m_dc->Pie(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        return m_dc->Chord(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
    }
    case 0x041F: // SETPIXEL colour, y, x
    {
        if (!need(4)) return false;
        POINT p = Pt(P(3), P(2));
        m_dc->SetPixel(p.x, p.y, colour(0));
        return true;
    }
    case 0x0324: // POLYGON
    case 0x0325: // POLYLINE
    {
        // One word of count and two per point: a triangle needs 1 + 2 * 3 = 7 words. Points are
        // stored x first, unlike most parameters.
        if (!need(1) || P(0) <= 0 || !need(1 + 2 * (size_t)P(0))) return false;
        std::vector<POINT> pts;
        for (int i = 0; i < P(0); ++i)
            pts.push_back(Pt(P(1 + 2 * i), P(2 + 2 * i)));
        return function == 0x0324 ? m_dc->Polygon(pts.data(), (int)pts.size())
                                  : m_dc->Polyline(pts.data(), (int)pts.size());
    }
    case 0x0538: // POLYPOLYGON
    {
        if (!need(1) || P(0) <= 0 || !need(1 + (size_t)P(0))) return false;
        std::vector<INT> counts;
        size_t total = 0;
        for (int i = 0; i < P(0); ++i)
        {
            // A count of zero or less is refused before it is added to the total, so the check of
            // the points below can be relied on.
            if (P(1 + i) <= 0) return false;
            counts.push_back(P(1 + i));
            total += P(1 + i);
        }
        size_t first = 1 + counts.size();
        // Two polygons of 3 and 4 points have their counts in words 1 and 2, so the points start
        // at word 3 and the record needs 3 + 2 * 7 = 17 words.
        if (!need(first + 2 * total)) return false;
        std::vector<POINT> pts;
        for (size_t i = 0; i < total; ++i)
            pts.push_back(Pt(P(first + 2 * i), P(first + 2 * i + 1)));
        return m_dc->PolyPolygon(pts.data(), counts.data(), (int)counts.size());
    }
    case 0x0521: // TEXTOUT count, string, y, x
    {
        if (!need(1) || P(0) < 0) return false;
        // The string is padded to whole words: 5 characters take 3 words, so y is word 4 and x is
        // word 5.
        size_t n = P(0), words = (n + 1) / 2;
        if (!need(1 + words + 2)) return false;
        POINT p = Pt(P(1 + words + 1), P(1 + words));
        // The string starts 8 bytes in, behind the 6-byte head and the count. It is not
        // terminated, so its length goes along.
        return m_dc->TextOut(p.x, p.y, (const char*)rec + 8, (int)n);
    }
    case 0x0A32: // EXTTEXTOUT y, x, count, options, [rect], string, [dx]
    {
        if (!need(4) || P(2) < 0) return false;
        POINT p = Pt(P(1), P(0));
        // at is the word where the string begins: 4, or 8 when a rectangle comes before it.
        size_t n = P(2), at = 4;
        UINT options = (WORD)P(3);
        RECT rc{};
        const RECT* prc = nullptr;
        if (options & (ETO_OPAQUE | ETO_CLIPPED))
        {
            if (!need(8)) return false;
            // Unlike rect4, this rectangle is stored left, top, right, bottom.
            POINT a = Pt(P(4), P(5)), b = Pt(P(6), P(7));
            rc = RECT{a.x, a.y, b.x, b.y};
            prc = &rc;
            at = 8;
        }
        size_t words = (n + 1) / 2;
        if (!need(at + words)) return false;
        std::string s((const char*)rec + 6 + 2 * at, n);
        std::vector<INT> dx;
        // The spacing is optional and has no flag of its own: it is used only when the record
        // still has a word for each character.
        if (need(at + words + n))
            for (size_t i = 0; i < n; ++i)
                dx.push_back((INT)Len(P(at + words + i), true));
        return m_dc->ExtTextOut(p.x, p.y, options & (ETO_OPAQUE | ETO_CLIPPED), prc, s.c_str(),
                                (UINT)n, dx.empty() ? nullptr : dx.data());
    }
    case 0x02FA: // CREATEPENINDIRECT style, width x, width y, colour
    {
        if (!need(5)) return false;
        // WMF records do not name a slot. A new object goes into the first free one, and later
        // SELECTOBJECT records count on that numbering.
        auto slot = std::find(m_objects.begin(), m_objects.end(), nullptr);
        LONG w = P(1);
        HPEN pen = ::CreatePen(P(0), w ? std::max<LONG>(1, Len(w, true)) : 0, colour(3));
        return slot != m_objects.end() && StoreObject((DWORD)(slot - m_objects.begin()), pen);
    }
    case 0x02FC: // CREATEBRUSHINDIRECT style, colour, hatch
    {
        if (!need(4)) return false;
        auto slot = std::find(m_objects.begin(), m_objects.end(), nullptr);
        LOGBRUSH lb{(UINT)(WORD)P(0), colour(1), (ULONG_PTR)(WORD)P(3)};
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            return false;
        return slot != m_objects.end() &&
               StoreObject((DWORD)(slot - m_objects.begin()), ::CreateBrushIndirect(&lb));
    }
    case 0x02FB: // CREATEFONTINDIRECT
    {
        if (!need(9)) return false;
        auto slot = std::find(m_objects.begin(), m_objects.end(), nullptr);
        const BYTE* f = rec + 6;
        LOGFONT lf{};
        lf.lfHeight = I16(f), lf.lfWidth = I16(f + 2), lf.lfEscapement = I16(f + 4),
        lf.lfOrientation = I16(f + 6);
        lf.lfWeight = I16(f + 8);
        lf.lfItalic = f[10], lf.lfUnderline = f[11], lf.lfStrikeOut = f[12], lf.lfCharSet = f[13];
        lf.lfOutPrecision = f[14], lf.lfClipPrecision = f[15], lf.lfQuality = f[16],
        lf.lfPitchAndFamily = f[17];
        // The fixed fields take 18 bytes, and need(9) has made sure they are there, so the
        // subtraction cannot go below zero. The name takes the rest, cut to leave a byte for the
        // terminator.
        size_t room = std::min<size_t>(size - 6 - 18, sizeof lf.lfFaceName - 1);
        std::memcpy(lf.lfFaceName, f + 18, room);
        lf.lfFaceName[room] = 0;
        return slot != m_objects.end() &&
               StoreObject((DWORD)(slot - m_objects.begin()), MakeFont(lf));
    }
    case 0x012D: // SELECTOBJECT
        return need(1) && Select((WORD)P(0));
    case 0x01F0: // DELETEOBJECT
        return need(1) && Delete((WORD)P(0));
    case 0x0F43: // STRETCHDIB rop, usage, srcH, srcW, ySrc, xSrc, destH, destW, yDest, xDest, DIB
    case 0x0B41: // DIBSTRETCHBLT rop, srcH, srcW, ySrc, xSrc, destH, destW, yDest, xDest, DIB
    {
        const bool stretchDib = function == 0x0F43;
        const size_t n = stretchDib ? 11 : 10;
        if (!need(n)) return false;
        const size_t k = stretchDib ? 1 : 0; // the usage word shifts the rest
        // The bitmap follows the parameters directly: at 6 + 22 = 28 with the usage word and at 26
        // without it. What lies behind its header and colour table is taken as the bits.
        size_t off = 6 + 2 * n, cbBmi = WmfDibHead(rec + off, size - off);
        if (!cbBmi) return false;
        // The destination is counted from the end of the parameters and the source from the start,
        // so the usage word moves only the latter.
        return DibRecord(rec, size, off, cbBmi, off + cbBmi, size - off - cbBmi, P(n - 1), P(n - 2),
                         P(n - 3), P(n - 4), P(k + 5), P(k + 4), P(k + 3), P(k + 2), colour(0));
    }
    default:
        return false;
    }
}

// An EMF record starts with its type; a WMF record has its function number behind the 4-byte size.
// Skipped records are counted here, which is how callers learn that a picture is incomplete.
bool Player::Play(const BYTE* rec, size_t size)
{
    bool ok = m_emf ? PlayEmf(U32(rec), rec, size) : PlayWmf(U16(rec + 4), rec, size);
    if (ok)
        ++m_played;
    else
        ++m_skipped;
    return ok;
}
} // namespace

// Plays a whole EMF into rc. The error text is set when nothing could be played; otherwise it is
// the walker's.
MetafilePlayResult PlayEmfBytes(CDC* dc, const BYTE* data, size_t bytes, const RECT& rc)
{
    MetafilePlayResult res;
    if (!dc)
    {
        res.error = "no device context";
        return res;
    }
    Player player(dc, true);
    if (!player.BeginEmf(data, bytes, rc))
    {
        res.error = "not an enhanced metafile";
        return res;
    }
    // The callback goes on after a record that could not be played, so one unsupported record does
    // not cost the rest of the picture.
    MetaWalkResult walk = WalkEmfRecords(data, bytes,
                                         [&](const MetaRecord& r)
                                         {
                                             player.Play(r.data, r.size);
                                             return true;
                                         });
    player.End();
    res.played = player.m_played;
    // Records the walker passed over are added to those the player could not handle.
    res.skipped = player.m_skipped + walk.skipped;
    // ok means the walk reached its end. A picture with skipped records can still be ok, so
    // callers that want it whole look at skipped too.
    res.ok = walk.complete;
    res.error = walk.error;
    return res;
}

MetafilePlayResult PlayWmfBytes(CDC* dc, const BYTE* data, size_t bytes, const RECT* rc)
{
    MetafilePlayResult res;
    if (!dc)
    {
        res.error = "no device context";
        return res;
    }
    Player player(dc, false);
    if (!player.BeginWmf(data, bytes, rc))
    {
        res.error = "not a Windows metafile";
        return res;
    }
    MetaWalkResult walk = WalkWmfRecords(data, bytes,
                                         [&](const MetaRecord& r)
                                         {
                                             player.Play(r.data, r.size);
                                             return true;
                                         });
    player.End();
    res.played = player.m_played;
    res.skipped = player.m_skipped + walk.skipped;
    res.ok = walk.complete;
    res.error = walk.error;
    return res;
}

HENHMETAFILE SetEnhMetaFileBits(UINT bytes, const BYTE* data)
{
    EmfHeaderInfo h;
    // The header is read only to check it; the bytes are stored as they came.
    if (!data || !ReadEmfHeader(data, bytes, &h)) return nullptr;
    return (HENHMETAFILE)Register(std::vector<BYTE>(data, data + bytes));
}

UINT GetEnhMetaFileBits(HENHMETAFILE h, UINT bytes, BYTE* out)
{
    std::vector<BYTE> v;
    if (!Lookup((uintptr_t)h, &v)) return 0;
    // Without a buffer the call asks for the size. A buffer that is too small gets nothing, and
    // the result is 0.
    if (!out) return (UINT)v.size();
    if (bytes < v.size()) return 0;
    std::memcpy(out, v.data(), v.size());
    return (UINT)v.size();
}

UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT bytes, ENHMETAHEADER* out)
{
    std::vector<BYTE> v;
    if (!Lookup((uintptr_t)h, &v)) return 0;
    if (!out) return sizeof(ENHMETAHEADER);
    if (bytes < sizeof(ENHMETAHEADER)) return 0;
    // Zeroed first, so that header fields beyond the end of short data read as 0.
    std::memset(out, 0, sizeof *out);
    std::memcpy(out, v.data(), std::min(v.size(), sizeof(ENHMETAHEADER)));
    return sizeof(ENHMETAHEADER);
}

// Always makes a second block with a handle of its own, to be deleted separately; with a path the
// bytes are also written to that file.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE h, LPCSTR file)
{
    std::vector<BYTE> v;
    if (!Lookup((uintptr_t)h, &v)) return nullptr;
    if (file)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write((const char*)v.data(), (std::streamsize)v.size());
        // Flushing before the test brings out write errors while they can still be reported. A
        // file that did not open fails here as well.
        if (!out.flush()) return nullptr;
    }
    return (HENHMETAFILE)Register(std::move(v));
}

HENHMETAFILE GetEnhMetaFile(LPCSTR file)
{
    std::ifstream in(file ? file : "", std::ios::binary);
    if (!in) return nullptr;
    std::vector<BYTE> v((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file's content goes through the same header check as bytes from memory.
    return SetEnhMetaFileBits((UINT)v.size(), v.data());
}

BOOL DeleteEnhMetaFile(HENHMETAFILE h)
{
    return Forget((uintptr_t)h) ? TRUE : FALSE;
}

HMETAFILE SetMetaFileBitsEx(UINT bytes, const BYTE* data)
{
    if (!data) return nullptr;
    // The placeable header is not part of what is stored, so its rectangle is lost and playing
    // relies on the window records.
    if (IsPlaceableHeader(data, bytes))
        data += kPlaceableHeaderSize, bytes -= (UINT)kPlaceableHeaderSize;
    // The standard header gives its own size in words, which is 9 for its 18 bytes.
    if (bytes < kWmfHeaderSize || U16(data + 2) != 9) return nullptr;
    return (HMETAFILE)Register(std::vector<BYTE>(data, data + bytes));
}

UINT GetMetaFileBitsEx(HMETAFILE h, UINT bytes, void* out)
{
    // Both kinds of handle come from one store and one number range, so the EMF function serves
    // here.
    return GetEnhMetaFileBits((HENHMETAFILE)h, bytes, (BYTE*)out);
}

BOOL DeleteMetaFile(HMETAFILE h)
{
    return Forget((uintptr_t)h) ? TRUE : FALSE;
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE h, const RECT* rc)
{
    std::vector<BYTE> v;
    if (!dc || !rc || !Lookup((uintptr_t)h, &v)) return FALSE;
    MetafilePlayResult r = PlayEmfBytes(CDC::FromHandle(dc), v.data(), v.size(), *rc);
    // Stricter than the byte functions: one skipped record is enough for FALSE, although the rest
    // has been drawn.
    return r.ok && r.skipped == 0 ? TRUE : FALSE;
}

BOOL PlayMetaFile(HDC dc, HMETAFILE h, const RECT* rc)
{
    std::vector<BYTE> v;
    if (!dc || !Lookup((uintptr_t)h, &v)) return FALSE;
    // rc may be null here; the WMF then plays in its own units.
    MetafilePlayResult r = PlayWmfBytes(CDC::FromHandle(dc), v.data(), v.size(), rc);
    return r.ok && r.skipped == 0 ? TRUE : FALSE;
}

namespace
{
// The player an enumeration callback plays through, by its object table.
thread_local std::vector<std::pair<HANDLETABLE*, Player*>> t_enumerations;

// Finds the player that an enumeration on this thread registered under the table. Null means the
// call came from outside a callback, or with a foreign table.
Player* PlayerOf(HANDLETABLE* table)
{
    for (auto& e : t_enumerations)
        if (e.first == table) return e.second;
    return nullptr;
}

// Walks a metafile and shows each record to the callback instead of playing it. Nothing is drawn
// unless the callback passes its record back to PlayEnhMetaFileRecord or PlayMetaFileRecord, which
// find the player through t_enumerations.
template <typename Proc, typename Record>
BOOL Enumerate(HDC dc, const std::vector<BYTE>& v, bool emf, Proc proc, LPARAM data, const RECT* rc)
{
    CDC* cdc = CDC::FromHandle(dc);
    Player player(cdc, emf);
    if (emf ? !player.BeginEmf(v.data(), v.size(), *rc) : !player.BeginWmf(v.data(), v.size(), rc))
        return FALSE;
    // The object vector is itself the handle table the callback sees. Its address is also the key
    // for PlayerOf, so the vector must not grow during the walk.
    HANDLETABLE* table = (HANDLETABLE*)player.m_objects.data();
    t_enumerations.emplace_back(table, &player);
    std::vector<BYTE> copy;
    bool goOn = true;
    auto fn = [&](const MetaRecord& r)
    {
        // the callback gets a writable copy, aligned for its record type
        copy.assign(r.data, r.data + r.size);
        // Set again for each record, as assigning to copy can move its storage.
        player.m_copy = copy.data(), player.m_copySize = copy.size();
        goOn = proc(dc, table, (Record*)copy.data(), (int)player.m_objects.size(), data) != 0;
        return goOn;
    };
    MetaWalkResult walk =
        emf ? WalkEmfRecords(v.data(), v.size(), fn) : WalkWmfRecords(v.data(), v.size(), fn);
    // Nested enumerations end in reverse order, so the last entry is this one. It goes before End,
    // and the table no longer leads to the player after that.
    t_enumerations.pop_back();
    player.End();
    // The player's count covers only records the callback tried to play; records it left out on
    // purpose do not make the result FALSE.
    return walk.complete && walk.skipped == 0 && player.m_skipped == 0 ? TRUE : FALSE;
}
} // namespace

BOOL EnumEnhMetaFile(HDC dc, HENHMETAFILE h, ENHMFENUMPROC proc, void* data, const RECT* rc)
{
    std::vector<BYTE> v;
    if (!dc || !proc || !rc || !Lookup((uintptr_t)h, &v)) return FALSE;
    return Enumerate<ENHMFENUMPROC, ENHMETARECORD>(dc, v, true, proc, (LPARAM)data, rc);
}

BOOL EnumMetaFile(HDC dc, HMETAFILE h, MFENUMPROC proc, LPARAM data, const RECT* rc)
{
    std::vector<BYTE> v;
    if (!dc || !proc || !Lookup((uintptr_t)h, &v)) return FALSE;
    return Enumerate<MFENUMPROC, METARECORD>(dc, v, false, proc, data, rc);
}

BOOL PlayEnhMetaFileRecord(HDC, HANDLETABLE* table, const ENHMETARECORD* record, UINT)
{
    Player* p = PlayerOf(table);
    // the record is the callback's copy, possibly changed: checked again
    if (!p || !record || (const BYTE*)record != p->m_copy ||
        !EmfRecordIsSafe(record, p->m_copySize))
        return FALSE;
    // The size comes from the record itself, which is why the check against the size of the copy
    // has to come first.
    return p->Play((const BYTE*)record, record->nSize) ? TRUE : FALSE;
}

BOOL PlayMetaFileRecord(HDC, HANDLETABLE* table, METARECORD* record, UINT)
{
    Player* p = PlayerOf(table);
    if (!p || !record || (const BYTE*)record != p->m_copy ||
        !WmfRecordIsSafe(record, p->m_copySize))
        return FALSE;
    // rdSize counts 16-bit words, and Play wants bytes.
    return p->Play((const BYTE*)record, (size_t)record->rdSize * 2) ? TRUE : FALSE;
}

// Converts an EMF to WMF bytes by playing it into a recording DC. Asking for the size with a null
// buffer does the whole conversion, and so does the call that fetches the bytes.
UINT GetWinMetaFileBits(HENHMETAFILE h, UINT bytes, BYTE* out, int mapMode, HDC ref)
{
    std::vector<BYTE> v;
    EmfHeaderInfo hi;
    // Only the anisotropic mode is offered, as the recorded window has to stretch to whatever
    // rectangle the WMF is played in.
    if (mapMode != MM_ANISOTROPIC || !Lookup((uintptr_t)h, &v) ||
        !ReadEmfHeader(v.data(), v.size(), &hi))
        return 0;
    CMetaFileDC mdc;
    if (!mdc.Create(nullptr, ref ? CDC::FromHandle(ref) : nullptr)) return 0;
    // the picture in reference pixels: the frame's size at the EMF's resolution
    double pxX = hi.device[0] > 0 && hi.millimeters[0] > 0
                     ? (double)hi.device[0] / hi.millimeters[0]
                     : 96 / 25.4;
    double pxY = hi.device[1] > 0 && hi.millimeters[1] > 0
                     ? (double)hi.device[1] / hi.millimeters[1]
                     : 96 / 25.4;
    // The frame is in hundredths of a millimetre: 2540 units are 25.4 mm, which at 96 dots per
    // inch make 96 pixels.
    LONG w = std::lround((hi.frame[2] - hi.frame[0]) / 100.0 * pxX),
         hgt = std::lround((hi.frame[3] - hi.frame[1]) / 100.0 * pxY);
    if (w <= 0 || hgt <= 0) return 0;
    // These calls are recorded ahead of the drawing, so the finished WMF carries a window of w x
    // hgt that matches the rectangle it is filled through.
    mdc.SetMapMode(MM_ANISOTROPIC);
    mdc.SetWindowOrg(0, 0);
    mdc.SetWindowExt(w, hgt);
    RECT rc{0, 0, w, hgt};
    MetafilePlayResult r = PlayEmfBytes(&mdc, v.data(), v.size(), rc);
    std::vector<BYTE> wmf = mdc.CloseBytes();
    // Skipped records are tolerated here; only a broken walk or an empty recording fails.
    if (!r.ok || wmf.empty()) return 0;
    if (!out) return (UINT)wmf.size();
    if (bytes < wmf.size()) return 0;
    std::memcpy(out, wmf.data(), wmf.size());
    return (UINT)wmf.size();
}

// Converts WMF bytes to an EMF handle by playing them into an enhanced recording DC. The physical
// size comes from mfp, or else from the WMF's window taken as pixels of the reference device.
HENHMETAFILE SetWinMetaFileBits(UINT bytes, const BYTE* data, HDC ref, const METAFILEPICT* mfp)
{
    if (!data || bytes < kWmfHeaderSize) return nullptr;
    CDC* refDC = ref ? CDC::FromHandle(ref) : nullptr;
    // Declared outside the block because refDC may point to it until the end of the function.
    CDC display;
    if (!refDC)
    {
        display.CreateIC("DISPLAY");
        refDC = &display;
    }
    const int pxX = refDC->GetDeviceCaps(HORZRES), mmX = refDC->GetDeviceCaps(HORZSIZE);
    const int pxY = refDC->GetDeviceCaps(VERTRES), mmY = refDC->GetDeviceCaps(VERTSIZE);
    // These values are divided by below.
    if (pxX <= 0 || mmX <= 0 || pxY <= 0 || mmY <= 0) return nullptr;
    // the picture's size: from the picture record, else its window extent
    LONG xExt = mfp && mfp->xExt > 0 ? mfp->xExt : 0, yExt = mfp && mfp->yExt > 0 ? mfp->yExt : 0;
    LONG winW = 0, winH = 0;
    WalkWmfRecords(data, bytes,
                   [&](const MetaRecord& r)
                   {
                       // Only the first window extent counts; returning false ends the walk there.
                       // The height is stored before the width.
                       if (r.type == 0x020C && r.size >= 10)
                       {
                           winH = I16(r.data + 6), winW = I16(r.data + 8);
                           return false;
                       }
                       return true;
                   });
    // If either size is missing, both come from the window, so the proportions are not mixed from
    // two sources.
    if (!xExt || !yExt)
    {
        if (winW == 0 || winH == 0) return nullptr;
        // Pixels to hundredths of a millimetre: 960 pixels on a device of 1920 pixels and 508 mm
        // give 960 * 508 * 100 / 1920 = 25400. A mirrored window has a negative extent, hence
        // labs.
        xExt = std::labs(winW) * mmX * 100 / pxX, yExt = std::labs(winH) * mmY * 100 / pxY;
    }
    // The way back to pixels: 25400 / 100 * 1920 / 508 = 960. The WMF is played into a rectangle
    // of this size, while the frame keeps the physical one.
    LONG w = std::lround(xExt / 100.0 * pxX / mmX), h = std::lround(yExt / 100.0 * pxY / mmY);
    if (w <= 0 || h <= 0) return nullptr;
    RECT frame{0, 0, xExt, yExt};
    CMetaFileDC mdc;
    if (!mdc.CreateEnhanced(refDC, nullptr, &frame, nullptr)) return nullptr;
    RECT rc{0, 0, w, h};
    MetafilePlayResult r = PlayWmfBytes(&mdc, data, bytes, &rc);
    std::vector<BYTE> emf = mdc.CloseBytes();
    if (!r.ok || emf.empty()) return nullptr;
    // The recorded bytes pass the usual header check and are copied into the store under a new
    // handle.
    return SetEnhMetaFileBits((UINT)emf.size(), emf.data());
}
