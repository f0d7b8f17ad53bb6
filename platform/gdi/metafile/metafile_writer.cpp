/*
 * Turns drawing calls into the records of an enhanced or a Windows metafile, the kind being fixed
 * when the writer is made. Each call has the record library build one record, or lays out the
 * bytes itself, and adds it to a single growing buffer through Append or AppendBytes. Objects are
 * known by slot numbers that the writer hands out itself, and these must match the numbers a
 * player will give them. Header settings are just stored until Finish puts the header in front of
 * the buffer and an end record behind it. After Finish nothing more is accepted.
 */
#include "platform/gdi/metafile/metafile_writer.h"

#include "platform/gdi/image/byte_order.h"
#include "platform/gdi/metafile/metafile_records.h"

#include <uemf.h>
#include <uwmf.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
using gdi::Put16;
using gdi::Put32;
using gdi::U16;
using gdi::U32;

// The top byte of a COLORREF goes into the reserved byte, so whatever a caller put there reaches
// the record.
U_COLORREF Colour(COLORREF c)
{
    U_COLORREF u;
    u.Red = GetRValue(c), u.Green = GetGValue(c), u.Blue = GetBValue(c),
    u.Reserved = (BYTE)(c >> 24);
    return u;
}

// Clamps instead of cutting off the high bits: 40000 becomes 32767, where a plain cast would give
// -25536 and throw the point to the other side of the drawing.
int16_t Cut16(LONG v)
{
    return (int16_t)std::clamp<LONG>(v, SHRT_MIN, SHRT_MAX);
}
U_POINT16 P16(LONG x, LONG y)
{
    return U_POINT16{Cut16(x), Cut16(y)};
}
U_RECT16 R16(LONG l, LONG t, LONG r, LONG b)
{
    return U_RECT16{Cut16(l), Cut16(t), Cut16(r), Cut16(b)};
}
U_RECTL RL(LONG l, LONG t, LONG r, LONG b)
{
    return U_RECTL{l, t, r, b};
}
U_POINTL PL(LONG x, LONG y)
{
    return U_POINTL{x, y};
}

// The box starts inside out so that the first point sets all four edges; with no points it would
// stay that way, so callers pass at least one. Points (3,9) and (7,2) give 3, 2, 7, 9, with the
// right and bottom edges inclusive.
U_RECTL BoundsOf(const MetafilePoint* pts, int count)
{
    U_RECTL r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < count; ++i)
    {
        r.left = std::min(r.left, pts[i].x), r.top = std::min(r.top, pts[i].y);
        r.right = std::max(r.right, pts[i].x), r.bottom = std::max(r.bottom, pts[i].y);
    }
    return r;
}

// UTF-8 to UTF-16 code units.
std::u16string Utf16(const char* s)
{
    std::u16string out;
    const unsigned char* p = (const unsigned char*)s;
    // A null string gives an empty result, like an empty one.
    while (p && *p)
    {
        uint32_t c = *p++;
        // The lead byte tells how many continuation bytes follow, and the mask below strips its
        // length marker. For E2 82 AC extra is 2, the lead leaves 2, and two shifts by 6 bits give
        // 0x82 and then 0x20AC.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) c &= (0x3F >> extra);
        // Stopping at the first byte that is not a continuation also stops at the terminating NUL,
        // so a sequence cut off at the end of the string is not read past.
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i)
            c = (c << 6) | (*p++ & 0x3F);
        if (c >= 0x10000)
        {
            // Values beyond 16 bits become a surrogate pair. 0x1F600 less 0x10000 is 0xF600; its
            // upper part 0x3D gives 0xD83D and its lower ten bits 0x200 give 0xDE00.
            c -= 0x10000;
            out.push_back((char16_t)(0xD800 + (c >> 10)));
            out.push_back((char16_t)(0xDC00 + (c & 0x3FF)));
        }
        else
            out.push_back((char16_t)c);
    }
    return out;
}

// UTF-8 to Windows-1252 bytes, '?' for characters the code page lacks
// (among them the controls 0x80 to 0x9F, which the table passes through).
std::string Ansi(const char* s)
{
    std::string out;
    for (char16_t c : Utf16(s))
    {
        // In these two ranges the code page and Unicode use the same numbers, so the unit is the
        // byte.
        if (c < 0x80 || (c >= 0xA0 && c < 0x100))
            out += (char)c;
        else
        {
            char ch = '?';
            // A linear search of the table: 0x20AC is entry 0 and becomes byte 0x80. The test
            // against 0x100 keeps out the entries that stand for themselves.
            for (int i = 0; i < 32; ++i)
                if (kCp1252High[i] == c && c >= 0x100) ch = (char)(0x80 + i);
            out += ch;
        }
    }
    return out;
}
} // namespace

// m_used has one flag per object slot. With slot 0 taken, the first object of an enhanced metafile
// gets number 1, while in a Windows metafile it gets 0.
CMetafileWriter::CMetafileWriter(MetafileKind kind) : m_kind(kind)
{
    // Slot 0 is not an object index in enhanced metafiles.
    if (kind == MetafileKind::Emf) m_used.push_back(true);
}

CMetafileWriter::~CMetafileWriter() = default;

// Nothing is written yet: Finish uses these values, and just for an enhanced metafile. The frame
// is left, top, right, bottom, and both device arrays need two elements.
void CMetafileWriter::SetEmfHeader(const LONG frame[4], const char* description,
                                   size_t descriptionBytes, LONG devicePx[2], LONG deviceMm[2])
{
    std::copy(frame, frame + 4, m_frame);
    // Assigned with its length because the description may have NULs inside it, which a plain C
    // string copy would stop at. A null pointer counts as empty whatever the length says.
    m_description.assign(description ? description : "", description ? descriptionBytes : 0);
    m_devicePx[0] = devicePx[0], m_devicePx[1] = devicePx[1];
    m_deviceMm[0] = deviceMm[0], m_deviceMm[1] = deviceMm[1];
}

// Finish writes these if both are positive and the header record is long enough to have the
// fields.
void CMetafileWriter::SetEmfMicrometers(LONG width, LONG height)
{
    m_deviceUm[0] = width, m_deviceUm[1] = height;
}

// Takes effect in Finish for a Windows metafile; an enhanced one has no placeable header and
// ignores it.
void CMetafileWriter::SetPlaceable(short left, short top, short right, short bottom,
                                   WORD unitsPerInch)
{
    m_bPlaceable = true;
    m_box[0] = left, m_box[1] = top, m_box[2] = right, m_box[3] = bottom;
    m_unitsPerInch = unitsPerInch;
}

// Takes ownership of a record allocated by the record library and frees it on success and refusal
// alike, so callers must not touch it afterwards. Null means the library could not build the
// record, which lets the result of a builder be passed straight in.
bool CMetafileWriter::Append(char* rec)
{
    if (!rec) return false;
    if (m_bFinished)
    {
        std::free(rec);
        return false;
    }
    // The length comes from the record itself: bytes at offset 4 in an enhanced metafile, 16-bit
    // words at offset 0 in a Windows one.
    size_t size =
        m_kind == MetafileKind::Emf ? U32((const BYTE*)rec + 4) : (size_t)U32((const BYTE*)rec) * 2;
    m_records.insert(m_records.end(), (const BYTE*)rec, (const BYTE*)rec + size);
    std::free(rec);
    ++m_nRecords;
    return true;
}

// For records laid out by hand. The size field inside must equal the vector's length, since
// readers step from record to record by that field.
bool CMetafileWriter::AppendBytes(const std::vector<BYTE>& rec)
{
    if (m_bFinished) return false;
    m_records.insert(m_records.end(), rec.begin(), rec.end());
    ++m_nRecords;
    return true;
}

// Hands out the lowest free slot. This is a rule of the format and not a matter of taste: creation
// records of a Windows metafile carry no number, and a player puts the object into its lowest free
// slot. With 0, 1 and 2 in use and 1 deleted, the next object must be 1 again. Returns -1 when the
// table is full.
int CMetafileWriter::AllocIndex()
{
    for (size_t i = 0; i < m_used.size(); ++i)
        if (!m_used[i])
        {
            m_used[i] = true;
            return (int)i;
        }
    if (m_used.size() >= kMaxMetafileObjects) return -1;
    m_used.push_back(true);
    m_peak = std::max(m_peak, m_used.size());
    return (int)m_used.size() - 1;
}

// The choice is made before either argument is evaluated, so just the record for the writer's own
// kind is allocated. A function taking both would build, and leak, the other one.
#define EMF_OR_WMF(emf, wmf) (m_kind == MetafileKind::Emf ? Append(emf) : Append(wmf))

BOOL CMetafileWriter::SetMapMode(int mode)
{
    return EMF_OR_WMF(U_EMRSETMAPMODE_set(mode), U_WMRSETMAPMODE_set((uint16_t)mode));
}
BOOL CMetafileWriter::SetWindowOrg(int x, int y)
{
    // Here and in the calls below, enhanced records keep 32-bit coordinates while Windows records
    // take them clamped to 16 bits.
    return EMF_OR_WMF(U_EMRSETWINDOWORGEX_set(PL(x, y)), U_WMRSETWINDOWORG_set(P16(x, y)));
}
BOOL CMetafileWriter::SetWindowExt(int cx, int cy)
{
    return EMF_OR_WMF(U_EMRSETWINDOWEXTEX_set(sizel_set(cx, cy)),
                      U_WMRSETWINDOWEXT_set(P16(cx, cy)));
}
BOOL CMetafileWriter::SetViewportOrg(int x, int y)
{
    return EMF_OR_WMF(U_EMRSETVIEWPORTORGEX_set(PL(x, y)), U_WMRSETVIEWPORTORG_set(P16(x, y)));
}
BOOL CMetafileWriter::SetViewportExt(int cx, int cy)
{
    return EMF_OR_WMF(U_EMRSETVIEWPORTEXTEX_set(sizel_set(cx, cy)),
                      U_WMRSETVIEWPORTEXT_set(P16(cx, cy)));
}
BOOL CMetafileWriter::SaveDC()
{
    return EMF_OR_WMF(U_EMRSAVEDC_set(), U_WMRSAVEDC_set());
}
// The number is passed on as given, with no count kept here of how many SaveDC calls are open.
BOOL CMetafileWriter::RestoreDC(int relative)
{
    return EMF_OR_WMF(U_EMRRESTOREDC_set(relative), U_WMRRESTOREDC_set((int16_t)relative));
}

// The slot is taken first because the enhanced record has its number inside; the Windows record
// relies on the player reaching the same number. The result is the index for SelectObject and
// DeleteObject, or -1.
int CMetafileWriter::CreatePen(UINT style, int width, COLORREF color)
{
    int ih = AllocIndex();
    if (ih < 0) return -1;
    bool ok =
        m_kind == MetafileKind::Emf
            ? Append(U_EMRCREATEPEN_set(ih, logpen_set(style, U_POINT{width, 0}, Colour(color))))
            : Append(U_WMRCREATEPENINDIRECT_set(
                  U_PEN_set((uint16_t)style, (uint16_t)Cut16(width), Colour(color))));
    return ok ? ih : -1;
}

// Works like CreatePen. The Windows record has 16 bits for the hatch, so the higher bits are
// dropped there.
int CMetafileWriter::CreateBrush(UINT style, COLORREF color, LONG hatch)
{
    int ih = AllocIndex();
    if (ih < 0) return -1;
    bool ok =
        m_kind == MetafileKind::Emf
            ? Append(U_EMRCREATEBRUSHINDIRECT_set(ih, logbrush_set(style, Colour(color), hatch)))
            : Append(U_WMRCREATEBRUSHINDIRECT_set(
                  U_WLOGBRUSH_set((uint16_t)style, Colour(color), (uint16_t)hatch)));
    return ok ? ih : -1;
}

// In an enhanced metafile the record is built by hand. A Windows metafile has no such record and
// gets an ordinary pen, without brush style and hatch.
int CMetafileWriter::ExtCreatePen(DWORD style, DWORD width, UINT brushStyle, COLORREF color,
                                  LONG hatch)
{
    int ih = AllocIndex();
    if (ih < 0) return -1;
    bool ok;
    if (m_kind == MetafileKind::Emf)
    {
        // EXTCREATEPEN without bitmap or style entries: 28 + 24 bytes
        std::vector<BYTE> rec(52, 0);
        Put32(rec.data(), U_EMR_EXTCREATEPEN);
        Put32(rec.data() + 4, 52);
        Put32(rec.data() + 8, (DWORD)ih);
        // The bitmap header and bitmap bits are absent: both offsets point to the record's end at
        // 52 and their sizes, at bytes 16 and 24, stay zero.
        Put32(rec.data() + 12, 52);
        Put32(rec.data() + 20, 52);
        Put32(rec.data() + 28, style);
        Put32(rec.data() + 32, width);
        Put32(rec.data() + 36, brushStyle);
        // Byte 40 is also where RewriteEmfColors looks for this record's colour.
        Put32(rec.data() + 40, color);
        Put32(rec.data() + 44, (DWORD)hatch);
        ok = AppendBytes(rec);
    }
    else
    {
        // the pen record keeps the style's low word, where caps and joins are
        ok = Append(U_WMRCREATEPENINDIRECT_set(
            U_PEN_set((uint16_t)(style & 0xFFFF), (uint16_t)Cut16((LONG)width), Colour(color))));
    }
    return ok ? ih : -1;
}

int CMetafileWriter::CreateFont(const MetafileFont& f)
{
    int ih = AllocIndex();
    if (ih < 0) return -1;
    bool ok;
    if (m_kind == MetafileKind::Emf)
    {
        // EXTCREATEFONTINDIRECTW with a plain LOGFONTW: 12 + 92 bytes.
        std::vector<BYTE> rec(104, 0);
        Put32(rec.data(), U_EMR_EXTCREATEFONTINDIRECTW);
        Put32(rec.data() + 4, 104);
        Put32(rec.data() + 8, (DWORD)ih);
        // The LOGFONTW starts behind type, size and index. Its offsets are five 32-bit values,
        // eight single bytes from 20 to 27, then the face name at 28.
        BYTE* lf = rec.data() + 12;
        Put32(lf, (DWORD)f.height);
        Put32(lf + 4, (DWORD)f.width);
        Put32(lf + 8, (DWORD)f.escapement);
        Put32(lf + 12, (DWORD)f.orientation);
        Put32(lf + 16, (DWORD)f.weight);
        lf[20] = f.italic, lf[21] = f.underline, lf[22] = f.strikeOut, lf[23] = f.charSet;
        lf[24] = f.outPrecision, lf[25] = f.clipPrecision, lf[26] = f.quality,
        lf[27] = f.pitchAndFamily;
        std::u16string face = Utf16(f.faceName.c_str());
        // The name field holds 32 units. Copying at most 31 leaves a zero from the cleared vector
        // as terminator, so longer names are cut.
        for (size_t i = 0; i < face.size() && i < 31; ++i)
            Put16(lf + 28 + 2 * i, face[i]);
        ok = AppendBytes(rec);
    }
    else
    {
        // The limit of 31 counts bytes here, after conversion to the code page, so that the
        // terminator still fits into 32.
        std::string face = Ansi(f.faceName.c_str()).substr(0, 31);
        U_FONT* uf =
            U_FONT_set((int16_t)Cut16(f.height), (int16_t)Cut16(f.width),
                       (int16_t)Cut16(f.escapement), (int16_t)Cut16(f.orientation),
                       (int16_t)Cut16(f.weight), f.italic, f.underline, f.strikeOut, f.charSet,
                       f.outPrecision, f.clipPrecision, f.quality, f.pitchAndFamily, face.data());
        ok = uf && Append(U_WMRCREATEFONTINDIRECT_set(uf));
        // The font description is an allocation of its own beside the record that Append frees. It
        // may be null here, which free accepts.
        std::free(uf);
    }
    return ok ? ih : -1;
}

// Refuses slots that are out of range or deleted, so no record refers to an object the player no
// longer has.
BOOL CMetafileWriter::SelectObject(int index)
{
    if (index < 0 || (size_t)index >= m_used.size() || !m_used[index]) return FALSE;
    return EMF_OR_WMF(U_EMRSELECTOBJECT_set((uint32_t)index),
                      U_WMRSELECTOBJECT_set((uint16_t)index));
}

// Makes a real object that looks like a Windows stock object, for metafiles whose records cannot
// name stock objects. It takes a slot like any other object, so SelectStockObject calls it once
// per stock number and remembers the result.
int CMetafileWriter::CreateStockReplacement(int stock)
{
    switch (stock)
    {
    case 0:
        return CreateBrush(0, RGB(255, 255, 255), 0);
    case 1:
        return CreateBrush(0, RGB(192, 192, 192), 0);
    case 2:
        return CreateBrush(0, RGB(128, 128, 128), 0);
    case 3:
        return CreateBrush(0, RGB(64, 64, 64), 0);
    case 4:
        return CreateBrush(0, RGB(0, 0, 0), 0);
    case 5:
        return CreateBrush(1, 0, 0); // BS_NULL
    case 6:
        return CreatePen(0, 0, RGB(255, 255, 255));
    case 7:
        return CreatePen(0, 0, RGB(0, 0, 0));
    case 8:
        return CreatePen(5, 0, 0); // PS_NULL
    case 10:
    case 11:
    case 16:
    {
        MetafileFont f;
        // A negative height asks for the height of the characters without the internal leading; a
        // positive one would mean the whole cell.
        f.height = -13;
        f.pitchAndFamily = 1 | 0x30;
        f.faceName = "Courier New";
        return CreateFont(f);
    }
    case 12:
    case 13:
    case 14:
    case 17:
    {
        MetafileFont f;
        f.height = -13;
        f.faceName = "Arial";
        return CreateFont(f);
    }
    default:
        return -1;
    }
}

BOOL CMetafileWriter::SelectStockObject(int stock)
{
    // 9 and 15 are not drawing objects that could be selected this way, and CreateStockReplacement
    // has no case for them either.
    if (stock < 0 || stock > 17 || stock == 9 || stock == 15) return FALSE;
    // In an enhanced metafile the top bit marks a stock object, so number 7 is written as
    // 0x80000007 and no slot is needed.
    if (m_kind == MetafileKind::Emf)
        return Append(U_EMRSELECTOBJECT_set(0x80000000u | (uint32_t)stock));
    // one stand-in per stock object, kept for the whole metafile
    auto it = m_stockStandIns.find(stock);
    // A failed creation is not remembered, so a later call tries again.
    int ih = it != m_stockStandIns.end() ? it->second : CreateStockReplacement(stock);
    if (ih < 0) return FALSE;
    m_stockStandIns[stock] = ih;
    return SelectObject(ih);
}

// A deleted slot is free for the next AllocIndex, just as the player will reuse it. Slot 0 of an
// enhanced metafile is refused because it stands for no object.
BOOL CMetafileWriter::DeleteObject(int index)
{
    if (index < 0 || (size_t)index >= m_used.size() || !m_used[index] ||
        (m_kind == MetafileKind::Emf && index == 0))
        return FALSE;
    for (const auto& standIn : m_stockStandIns)
        if (standIn.second == index) return FALSE;
    m_used[index] = false;
    return EMF_OR_WMF(U_EMRDELETEOBJECT_set((uint32_t)index),
                      U_WMRDELETEOBJECT_set((uint16_t)index));
}

BOOL CMetafileWriter::SetTextColor(COLORREF c)
{
    return EMF_OR_WMF(U_EMRSETTEXTCOLOR_set(Colour(c)), U_WMRSETTEXTCOLOR_set(Colour(c)));
}
BOOL CMetafileWriter::SetBkColor(COLORREF c)
{
    return EMF_OR_WMF(U_EMRSETBKCOLOR_set(Colour(c)), U_WMRSETBKCOLOR_set(Colour(c)));
}
BOOL CMetafileWriter::SetBkMode(int mode)
{
    return EMF_OR_WMF(U_EMRSETBKMODE_set(mode), U_WMRSETBKMODE_set((uint16_t)mode));
}
BOOL CMetafileWriter::SetTextAlign(UINT align)
{
    return EMF_OR_WMF(U_EMRSETTEXTALIGN_set(align), U_WMRSETTEXTALIGN_set((uint16_t)align));
}
BOOL CMetafileWriter::SetPolyFillMode(int mode)
{
    return EMF_OR_WMF(U_EMRSETPOLYFILLMODE_set(mode), U_WMRSETPOLYFILLMODE_set((uint16_t)mode));
}
BOOL CMetafileWriter::SetROP2(int mode)
{
    return EMF_OR_WMF(U_EMRSETROP2_set(mode), U_WMRSETROP2_set((uint16_t)mode));
}
BOOL CMetafileWriter::SetStretchBltMode(int mode)
{
    return EMF_OR_WMF(U_EMRSETSTRETCHBLTMODE_set(mode), U_WMRSETSTRETCHBLTMODE_set((uint16_t)mode));
}

BOOL CMetafileWriter::MoveTo(int x, int y)
{
    return EMF_OR_WMF(U_EMRMOVETOEX_set(PL(x, y)), U_WMRMOVETO_set(P16(x, y)));
}
BOOL CMetafileWriter::LineTo(int x, int y)
{
    return EMF_OR_WMF(U_EMRLINETO_set(PL(x, y)), U_WMRLINETO_set(P16(x, y)));
}

// The limit of 32767 keeps the count within the signed 16-bit field of the Windows record. Null
// points or a count below 1 write nothing.
BOOL CMetafileWriter::Polyline(const MetafilePoint* pts, int count)
{
    if (!pts || count < 1 || count > 32767) return FALSE;
    std::vector<U_POINT16> p16;
    std::vector<U_POINTL> p32;
    for (int i = 0; i < count; ++i)
        p16.push_back(P16(pts[i].x, pts[i].y)), p32.push_back(PL(pts[i].x, pts[i].y));
    if (m_kind == MetafileKind::Wmf) return Append(U_WMRPOLYLINE_set((uint16_t)count, p16.data()));
    // 16-bit points when every point fits, as compact writers do.
    bool small = std::all_of(pts, pts + count,
                             [](const MetafilePoint& p)
                             { return p.x == (int16_t)p.x && p.y == (int16_t)p.y; });
    // One point outside the 16-bit range is enough to choose the 32-bit record for all: 40000
    // comes back from the cast as -25536 and fails the test. The clamped points in p16 therefore
    // equal the originals whenever they are used here.
    return small ? Append(U_EMRPOLYLINE16_set(BoundsOf(pts, count), count, p16.data()))
                 : Append(U_EMRPOLYLINE_set(BoundsOf(pts, count), count, p32.data()));
}

// Chooses its record the same way as Polyline but asks for at least two points.
BOOL CMetafileWriter::Polygon(const MetafilePoint* pts, int count)
{
    if (!pts || count < 2 || count > 32767) return FALSE;
    std::vector<U_POINT16> p16;
    std::vector<U_POINTL> p32;
    for (int i = 0; i < count; ++i)
        p16.push_back(P16(pts[i].x, pts[i].y)), p32.push_back(PL(pts[i].x, pts[i].y));
    if (m_kind == MetafileKind::Wmf) return Append(U_WMRPOLYGON_set((uint16_t)count, p16.data()));
    bool small = std::all_of(pts, pts + count,
                             [](const MetafilePoint& p)
                             { return p.x == (int16_t)p.x && p.y == (int16_t)p.y; });
    return small ? Append(U_EMRPOLYGON16_set(BoundsOf(pts, count), count, p16.data()))
                 : Append(U_EMRPOLYGON_set(BoundsOf(pts, count), count, p32.data()));
}

// The points of all polygons lie one after another in pts, and counts divides them: counts of 3
// and 4 use points 0 to 2 and 3 to 6. Both kinds of metafile get 16-bit points, so coordinates
// beyond that range are clamped.
BOOL CMetafileWriter::PolyPolygon(const MetafilePoint* pts, const int* counts, int polyCount)
{
    if (!pts || !counts || polyCount < 1 || polyCount > 32767) return FALSE;
    int total = 0;
    for (int i = 0; i < polyCount; ++i)
    {
        if (counts[i] < 2 || counts[i] > 32767) return FALSE;
        total += counts[i];
    }
    // Testing after the loop is early enough: with both limits at 32767 the sum stays below
    // 1,073,741,824, which an int holds.
    if (total > 0xFFFF) return FALSE;
    std::vector<U_POINT16> p16;
    for (int i = 0; i < total; ++i)
        p16.push_back(P16(pts[i].x, pts[i].y));
    if (m_kind == MetafileKind::Wmf)
    {
        std::vector<uint16_t> c16(counts, counts + polyCount);
        return Append(U_WMRPOLYPOLYGON_set((uint16_t)polyCount, c16.data(), p16.data()));
    }
    std::vector<uint32_t> c32(counts, counts + polyCount);
    return Append(
        U_EMRPOLYPOLYGON16_set(BoundsOf(pts, total), polyCount, c32.data(), total, p16.data()));
}

BOOL CMetafileWriter::PolyBezier(const MetafilePoint* pts, int count)
{
    // One start point and then three points per curve, so 4, 7 or 10 points pass and 5 or 6 do
    // not.
    if (!pts || count < 4 || (count - 1) % 3 != 0 || count > 32767) return FALSE;
    if (m_kind == MetafileKind::Wmf) return FALSE; // no Bézier record in Windows metafiles
    std::vector<U_POINT16> p16;
    for (int i = 0; i < count; ++i)
        p16.push_back(P16(pts[i].x, pts[i].y));
    return Append(U_EMRPOLYBEZIER16_set(BoundsOf(pts, count), count, p16.data()));
}

BOOL CMetafileWriter::Rectangle(int l, int t, int r, int b)
{
    return EMF_OR_WMF(U_EMRRECTANGLE_set(RL(l, t, r, b)), U_WMRRECTANGLE_set(R16(l, t, r, b)));
}
BOOL CMetafileWriter::Ellipse(int l, int t, int r, int b)
{
    return EMF_OR_WMF(U_EMRELLIPSE_set(RL(l, t, r, b)), U_WMRELLIPSE_set(R16(l, t, r, b)));
}
BOOL CMetafileWriter::RoundRect(int l, int t, int r, int b, int w, int h)
{
    return EMF_OR_WMF(U_EMRROUNDRECT_set(RL(l, t, r, b), sizel_set(w, h)),
                      U_WMRROUNDRECT_set(Cut16(w), Cut16(h), R16(l, t, r, b)));
}
// The library wants the two end points after the box for the enhanced record and before it for the
// Windows one. Chord and Pie have the same difference.
BOOL CMetafileWriter::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    return EMF_OR_WMF(U_EMRARC_set(RL(l, t, r, b), PL(x1, y1), PL(x2, y2)),
                      U_WMRARC_set(P16(x1, y1), P16(x2, y2), R16(l, t, r, b)));
}
BOOL CMetafileWriter::Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    return EMF_OR_WMF(U_EMRCHORD_set(RL(l, t, r, b), PL(x1, y1), PL(x2, y2)),
                      U_WMRCHORD_set(P16(x1, y1), P16(x2, y2), R16(l, t, r, b)));
}
BOOL CMetafileWriter::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    return EMF_OR_WMF(U_EMRPIE_set(RL(l, t, r, b), PL(x1, y1), PL(x2, y2)),
                      U_WMRPIE_set(P16(x1, y1), P16(x2, y2), R16(l, t, r, b)));
}
BOOL CMetafileWriter::SetPixel(int x, int y, COLORREF c)
{
    // The argument order differs between the two builders: point first in one, colour first in the
    // other.
    return EMF_OR_WMF(U_EMRSETPIXELV_set(PL(x, y), Colour(c)),
                      U_WMRSETPIXEL_set(Colour(c), P16(x, y)));
}

// Windows metafiles have no path records. For them this and the next five calls return FALSE
// without building or writing anything, so a caller has to draw the shape another way.
BOOL CMetafileWriter::BeginPath()
{
    return m_kind == MetafileKind::Emf && Append(U_EMRBEGINPATH_set());
}
BOOL CMetafileWriter::EndPath()
{
    return m_kind == MetafileKind::Emf && Append(U_EMRENDPATH_set());
}
BOOL CMetafileWriter::CloseFigure()
{
    return m_kind == MetafileKind::Emf && Append(U_EMRCLOSEFIGURE_set());
}
BOOL CMetafileWriter::StrokePath()
{
    // The bounds are given as an empty rectangle, right and bottom being less than left and top,
    // because the writer does not follow the extent of a path. FillPath and StrokeAndFillPath do
    // the same.
    return m_kind == MetafileKind::Emf && Append(U_EMRSTROKEPATH_set(RL(0, 0, -1, -1)));
}
BOOL CMetafileWriter::FillPath()
{
    return m_kind == MetafileKind::Emf && Append(U_EMRFILLPATH_set(RL(0, 0, -1, -1)));
}
BOOL CMetafileWriter::StrokeAndFillPath()
{
    return m_kind == MetafileKind::Emf && Append(U_EMRSTROKEANDFILLPATH_set(RL(0, 0, -1, -1)));
}

BOOL CMetafileWriter::IntersectClipRect(int l, int t, int r, int b)
{
    return EMF_OR_WMF(U_EMRINTERSECTCLIPRECT_set(RL(l, t, r, b)),
                      U_WMRINTERSECTCLIPRECT_set(R16(l, t, r, b)));
}
BOOL CMetafileWriter::ExcludeClipRect(int l, int t, int r, int b)
{
    return EMF_OR_WMF(U_EMREXCLUDECLIPRECT_set(RL(l, t, r, b)),
                      U_WMREXCLUDECLIPRECT_set(R16(l, t, r, b)));
}

// Selecting a region of size zero, byte 8 left at 0, with copy mode takes the clipping away. The
// record is 16 bytes long and laid out by hand; a Windows metafile gets FALSE.
BOOL CMetafileWriter::ResetClip()
{
    if (m_kind != MetafileKind::Emf) return FALSE;
    std::vector<BYTE> rec(16, 0);
    Put32(rec.data(), U_EMR_EXTSELECTCLIPRGN);
    Put32(rec.data() + 4, 16);
    Put32(rec.data() + 12, U_RGN_COPY);
    return AppendBytes(rec);
}

// The text is UTF-8 and dx gives the advances, which may be missing just when the text is empty.
// Without rc an empty rectangle is written.
BOOL CMetafileWriter::ExtTextOut(int x, int y, UINT options, const LONG* rc, const char* text,
                                 const int* dx)
{
    if (!text) return FALSE;
    U_RECTL rect = rc ? RL(rc[0], rc[1], rc[2], rc[3]) : RL(0, 0, -1, -1);
    if (m_kind == MetafileKind::Emf)
    {
        std::u16string s = Utf16(text);
        if (!dx && !s.empty()) return FALSE;
        // c counts the characters and i the UTF-16 units. For a letter, a character above 0xFFFF
        // and another letter, advances of 10, 20 and 10 become 10, 20, 0 and 10 for the four
        // units.
        std::vector<uint32_t> d(s.size(), 0);
        // an advance per UTF-16 unit; the second half of a surrogate pair takes 0
        for (size_t i = 0, c = 0; i < s.size(); ++i)
            if (!(s[i] >= 0xDC00 && s[i] < 0xE000)) d[i] = (uint32_t)dx[c++];
        char* et =
            emrtext_set(PL(x, y), (U_NUM_STR)s.size(), 2, (void*)s.data(), options, rect, d.data());
        if (!et) return FALSE;
        // The text block et is separate from the record that Append frees, so it is released here
        // whether or not the record was accepted.
        bool ok = Append(
            U_EMREXTTEXTOUTW_set(RL(0, 0, -1, -1), U_GM_COMPATIBLE, 1.0f, 1.0f, (PU_EMRTEXT)et));
        std::free(et);
        return ok;
    }
    std::string s = Ansi(text);
    // The length must fit the signed 16-bit count of the Windows record. The test on dx also
    // protects the loop below, which reads it for any text that is not empty.
    if ((!dx && !s.empty()) || s.size() > 32767) return FALSE;
    std::vector<int16_t> d;
    for (size_t i = 0; i < s.size(); ++i)
        d.push_back(Cut16(dx[i]));
    return Append(U_WMREXTTEXTOUT_set(P16(x, y), (int16_t)s.size(), (uint16_t)options, s.data(),
                                      d.empty() ? nullptr : d.data(),
                                      R16(rect.left, rect.top, rect.right, rect.bottom)));
}

// Expects a packed bitmap: info header, colour table and pixel rows directly after one another.
// Anything shorter than its own header says is refused.
BOOL CMetafileWriter::StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc,
                                    int hSrc, const void* dib, size_t dibBytes, DWORD rop)
{
    const BYTE* p = (const BYTE*)dib;
    if (!p || dibBytes < 40) return FALSE;
    DWORD hdr = U32(p);
    if (hdr < 40 || hdr > dibBytes) return FALSE; // the record library takes info headers only
    LONG width = (LONG)U32(p + 4), height = (LONG)U32(p + 8);
    WORD bpp = U16(p + 14);
    DWORD clrUsed = U32(p + 32);
    // A colour count of 0 means the full table for up to 8 bits per pixel, so 16 entries at 4 bits
    // and 256 at 8, and none above that.
    size_t colors = clrUsed ? clrUsed : (bpp <= 8 ? (1u << bpp) : 0);
    size_t head = hdr + colors * 4;
    // Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, and (240 + 31) /
    // 32 * 4 gives 32 bytes. A negative height marks rows stored top down, so its absolute value
    // counts.
    size_t bits = ((size_t)width * bpp + 31) / 32 * 4 * (size_t)std::labs(height);
    // The sizes above may be meaningless for a width of zero or less, but they are not used to
    // reach any pixel before this test.
    if (width <= 0 || height == 0 || colors > 256 || head + bits > dibBytes) return FALSE;
    const U_BITMAPINFO* bmi = (const U_BITMAPINFO*)p;
    char* px = (char*)(p + head);
    // The bounds include their last pixel, hence the - 1: x = 10 and w = 5 cover 10 to 14.
    if (m_kind == MetafileKind::Emf)
        return Append(U_EMRSTRETCHDIBITS_set(RL(x, y, x + w - 1, y + h - 1), PL(x, y), PL(w, h),
                                             PL(xSrc, ySrc), PL(wSrc, hSrc), U_DIB_RGB_COLORS, rop,
                                             (PU_BITMAPINFO)bmi, (uint32_t)bits, px));
    return Append(U_WMRSTRETCHDIB_set(P16(x, y), P16(w, h), P16(xSrc, ySrc), P16(wSrc, hSrc),
                                      U_DIB_RGB_COLORS, rop, bmi, (uint32_t)bits, px));
}

// Works once; a second call returns an empty vector, as does a header that the library cannot
// build.
std::vector<BYTE> CMetafileWriter::Finish()
{
    std::vector<BYTE> out;
    if (m_bFinished) return out;
    m_bFinished = true;
    const size_t nObjects = std::max(m_peak, m_used.size());
    if (m_kind == MetafileKind::Emf)
    {
        // The description's parts stay separated by their NULs.
        std::u16string desc;
        // Utf16 stops at a NUL, so the text is converted piece by piece and the NULs are put back.
        // For "App", NUL, "Pic", NUL the pieces end at 3 and 7, and 8 units come out. A missing
        // last NUL is handled by taking the string's end.
        for (size_t start = 0; start < m_description.size();)
        {
            size_t end = std::min(m_description.find('\0', start), m_description.size());
            desc += Utf16(m_description.substr(start, end - start).c_str());
            if (end < m_description.size()) desc.push_back(0);
            start = end + 1;
        }
        // bounds in reference-device pixels from the frame
        LONG bounds[4];
        for (int i = 0; i < 4; ++i)
        {
            // i % 2 picks the width for left and right and the height for top and bottom. The
            // frame counts 0.01 mm, so 21000 on a device of 1920 pixels and 480 mm gives 21000 *
            // 1920 / 48000 = 840. The minimum of 1 prevents a division by zero, and the product is
            // formed in 64 bits.
            LONG px = m_devicePx[i % 2], mm = std::max<LONG>(1, m_deviceMm[i % 2]);
            bounds[i] = (LONG)((long long)m_frame[i] * px / (mm * 100));
        }
        char* hdr = U_EMRHEADER_set(
            RL(bounds[0], bounds[1], bounds[2], bounds[3]),
            RL(m_frame[0], m_frame[1], m_frame[2], m_frame[3]), nullptr, (U_CBSTR)desc.size(),
            desc.empty() ? nullptr : (uint16_t*)desc.data(),
            sizel_set(m_devicePx[0], m_devicePx[1]), sizel_set(m_deviceMm[0], m_deviceMm[1]), 0);
        if (!hdr) return out;
        // The length is read back from the record because it grows with the description.
        size_t hsize = U32((const BYTE*)hdr + 4);
        out.assign((const BYTE*)hdr, (const BYTE*)hdr + hsize);
        std::free(hdr);
        // The micrometre fields take bytes 100 to 107. They are written if the header reaches that
        // far and the description, whose offset is at 64, does not start inside them.
        if (hsize >= 108 && (U32(out.data() + 64) == 0 || U32(out.data() + 64) >= 108) &&
            m_deviceUm[0] > 0 && m_deviceUm[1] > 0)
        {
            Put32(out.data() + 100, (DWORD)m_deviceUm[0]);
            Put32(out.data() + 104, (DWORD)m_deviceUm[1]);
        }
        out.insert(out.end(), m_records.begin(), m_records.end());
        // EOF: no palette, offPalEntries 16, nSizeLast 20
        BYTE eof[20] = {};
        Put32(eof, U_EMR_EOF);
        Put32(eof + 4, 20);
        Put32(eof + 12, 16);
        Put32(eof + 16, 20);
        out.insert(out.end(), eof, eof + 20);
        // The totals can be filled in now that everything is in place. The record count adds the
        // header and the end record, which did not go through Append, and the handle count
        // includes the reserved slot 0.
        Put32(out.data() + 48, (DWORD)out.size());
        Put32(out.data() + 52, (DWORD)(m_nRecords + 2));
        Put16(out.data() + 56, (WORD)std::min<size_t>(nObjects, 0xFFFF));
        return out;
    }
    // The header must name the largest record in words. The search starts at 3, the length of the
    // end record that is added later.
    size_t maxRecord = 3;
    for (size_t off = 0; off + 6 <= m_records.size();)
    {
        size_t words = U32(m_records.data() + off);
        maxRecord = std::max(maxRecord, words);
        // Steps by each record's own size field, so a stored record with size 0 would keep this
        // loop from ending.
        off += words * 2;
    }
    const size_t head = m_bPlaceable ? kPlaceableHeaderSize : 0;
    // The space for both headers is cleared and reserved first. The placeable one can be filled at
    // once, while the WMF header needs totals that are known after the records are in.
    out.assign(head + kWmfHeaderSize, 0);
    if (m_bPlaceable)
        MakePlaceableHeader(out.data(), m_box[0], m_box[1], m_box[2], m_box[3], m_unitsPerInch);
    out.insert(out.end(), m_records.begin(), m_records.end());
    // Three words in little-endian order: the size 3 as 32 bits and function 0, which
    // WalkWmfRecords takes as the end.
    const BYTE eof[6] = {3, 0, 0, 0, 0, 0};
    out.insert(out.end(), eof, eof + 6);
    // Taken after the last insert, since an insert may move the vector's memory and leave an older
    // pointer dangling.
    BYTE* h = out.data() + head;
    // The placeable header is not part of the size. With 22 + 18 bytes of headers, 10 of records
    // and 6 for the end, 56 in all, the result is (56 - 22) / 2 = 17 words.
    const size_t words = (out.size() - head) / 2;
    // WalkWmfRecords accepts a block by this word and the next, the header length of 9 words. The
    // header's final word, at byte 16, stays zero from the assign above.
    Put16(h, 1);
    Put16(h + 2, 9);
    Put16(h + 4, 0x0300);
    Put32(h + 6, (DWORD)words);
    Put16(h + 10, (WORD)std::min<size_t>(nObjects, 0xFFFF));
    Put32(h + 12, (DWORD)maxRecord);
    return out;
}
