/*
 * Parses, checks and patches the raw bytes of Windows and enhanced metafiles. A walk first
 * recognises the header, then steps from record to record by each record's own size field, testing
 * that size against the bytes left before anything else in the record is read. Records that pass
 * go to the callback as pointers into the caller's block, so they live no longer than that block.
 * RewriteEmfColors runs on top of the EMF walk and so changes just the records that passed its
 * checks. No state is kept between calls.
 */
#include "platform/gdi/metafile/metafile_records.h"

#include "platform/gdi/image/byte_order.h"

#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

#include <cstring>

namespace
{
using gdi::Put16;
using gdi::Put32;
using gdi::U16;
using gdi::U32;

// Counts and offsets inside the records the player reads, checked against
// the record's size (the record library checks the fixed parts).
bool InnerPartsFit(DWORD type, const BYTE* rec, size_t size)
{
    // Subtracting and dividing, instead of adding and multiplying, keeps huge counts from wrapping
    // around. The test of off comes first because size - off would wrap if off were larger.
    auto fits = [size](size_t off, size_t count, size_t each)
    { return off <= size && (each == 0 || count <= (size - off) / each); };
    switch (type)
    {
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYGON:
    case U_EMR_POLYLINE:
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYLINETO:
        // The point count is at byte 24 and the points start at 28, 8 bytes for a 32-bit pair. A
        // 44-byte record therefore holds at most (44 - 28) / 8 = 2 points, and a count of 3 is
        // refused.
        return size >= 28 && fits(28, U32(rec + 24), 8);
    case U_EMR_POLYBEZIER16:
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYBEZIERTO16:
    case U_EMR_POLYLINETO16:
        return size >= 28 && fits(28, U32(rec + 24), 4);
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYGON:
    case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON16:
    {
        if (size < 32) return false;
        const size_t polys = U32(rec + 24), pts = U32(rec + 28);
        const size_t each = (type == U_EMR_POLYPOLYLINE || type == U_EMR_POLYPOLYGON) ? 8 : 4;
        // The order matters: once the count array is known to fit, 32 + polys * 4 lies within the
        // record, so it can serve as the start of the points and the loop below can read every
        // count.
        if (!fits(32, polys, 4) || !fits(32 + polys * 4, pts, each)) return false;
        size_t sum = 0;
        for (size_t i = 0; i < polys; ++i)
            sum += U32(rec + 32 + 4 * i);
        // The counts must use up the point array exactly, or a player stepping through the
        // polygons would run past the points or leave some over.
        return sum == pts;
    }
    case U_EMR_EXTTEXTOUTA:
    case U_EMR_EXTTEXTOUTW:
    {
        if (size < 76) return false;
        const size_t n = U32(rec + 44), offString = U32(rec + 48), offDx = U32(rec + 72);
        const DWORD options = U32(rec + 52);
        // Empty text has nothing to read, so its offsets are not looked at.
        if (n == 0) return true;
        if (!fits(offString, n, type == U_EMR_EXTTEXTOUTW ? 2 : 1)) return false;
        // An advance offset of 0 is accepted as "no advances". With U_ETO_PDY each character has
        // an x and a y advance, 8 bytes instead of 4.
        return offDx == 0 || fits(offDx, n, (options & U_ETO_PDY) ? 8 : 4);
    }
    case U_EMR_STRETCHDIBITS:
    {
        if (size < 80) return false;
        const size_t offBmi = U32(rec + 48), cbBmi = U32(rec + 52), offBits = U32(rec + 56),
                     cbBits = U32(rec + 60);
        // 12 bytes is the smallest bitmap header, the old core header. Both blocks are proved to
        // lie in the record before bitmapinfo_safe looks inside the bitmap header, with the
        // record's end as its limit.
        return cbBmi >= 12 && fits(offBmi, cbBmi, 1) && fits(offBits, cbBits, 1) &&
               bitmapinfo_safe((const char*)rec + offBmi, (const char*)rec + size);
    }
    // Other types have no inner check here and rest on the record library's own.
    default:
        return true;
    }
}
} // namespace

// Indexed by byte minus 0x80. The extern declaration in the header gives the array external
// linkage, which a const at namespace scope would otherwise lack.
const char16_t kCp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                  0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Reads bytes 0 to 19 and leaves out the checksum at byte 20, so the result is the same whether or
// not a checksum has been stored yet. The caller must supply at least those 20 bytes.
WORD PlaceableChecksum(const void* header)
{
    const BYTE* p = (const BYTE*)header;
    WORD sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= U16(p + 2 * i);
    return sum;
}

// Call it after the last change to the other fields, since a later change makes the stored sum
// stale.
void SetPlaceableChecksum(void* header)
{
    Put16((BYTE*)header + 20, PlaceableChecksum(header));
}

// The buffer must have room for kPlaceableHeaderSize bytes. Clearing it first sets the fields not
// written here to zero, and the checksum goes in last because it covers all the fields before it.
void MakePlaceableHeader(void* header, short left, short top, short right, short bottom,
                         WORD unitsPerInch)
{
    BYTE* p = (BYTE*)header;
    std::memset(p, 0, kPlaceableHeaderSize);
    Put32(p, kPlaceableKey);
    Put16(p + 6, (WORD)left);
    Put16(p + 8, (WORD)top);
    Put16(p + 10, (WORD)right);
    Put16(p + 12, (WORD)bottom);
    Put16(p + 14, unitsPerInch);
    SetPlaceableChecksum(p);
}

// Size and key decide; the checksum plays no part. ReadPlaceableHeader hands the stored sum out,
// so a caller can compare it with PlaceableChecksum.
bool IsPlaceableHeader(const void* data, size_t bytes)
{
    return data && bytes >= kPlaceableHeaderSize && U32((const BYTE*)data) == kPlaceableKey;
}

// On failure info is left untouched. The casts to short bring back the sign of the box edges: a
// stored 0xFFFF becomes -1.
bool ReadPlaceableHeader(const void* data, size_t bytes, PlaceableInfo* info)
{
    if (!IsPlaceableHeader(data, bytes) || !info) return false;
    const BYTE* p = (const BYTE*)data;
    info->left = (short)U16(p + 6);
    info->top = (short)U16(p + 8);
    info->right = (short)U16(p + 10);
    info->bottom = (short)U16(p + 12);
    info->unitsPerInch = U16(p + 14);
    info->checksum = U16(p + 20);
    return true;
}

bool IsEmfHeader(const void* data, size_t bytes)
{
    const BYTE* p = (const BYTE*)data;
    // 44 bytes are what it takes to read the signature at byte 40; the full fixed header is
    // longer, so callers that read on test kEmfMinHeaderSize themselves.
    return p && bytes >= 44 && U32(p) == U_EMR_HEADER && U32(p + 40) == kEmfSignature;
}

bool ReadEmfHeader(const void* data, size_t bytes, EmfHeaderInfo* info)
{
    const BYTE* p = (const BYTE*)data;
    if (!info || !IsEmfHeader(data, bytes) || bytes < kEmfMinHeaderSize) return false;
    DWORD size = U32(p + 4);
    // From here on size is a limit that lies inside the block, and the description is measured
    // against it.
    if (size < kEmfMinHeaderSize || size > bytes) return false;
    for (int i = 0; i < 4; ++i)
    {
        info->bounds[i] = (LONG)U32(p + 8 + 4 * i);
        info->frame[i] = (LONG)U32(p + 24 + 4 * i);
    }
    info->nBytes = U32(p + 48);
    info->nRecords = U32(p + 52);
    info->nHandles = U16(p + 56);
    DWORD nDesc = U32(p + 60), offDesc = U32(p + 64);
    info->description.clear();
    // The offset counts from the start of the record and may not point into the fixed fields. With
    // size 108 and offset 100 at most (108 - 100) / 2 = 4 units fit. A description that does not
    // fit is left empty and the header still counts as read.
    if (nDesc && offDesc >= kEmfMinHeaderSize && offDesc <= size && nDesc <= (size - offDesc) / 2)
        for (DWORD i = 0; i < nDesc; ++i)
            info->description.push_back((char16_t)U16(p + offDesc + 2 * i));
    info->device[0] = (LONG)U32(p + 72);
    info->device[1] = (LONG)U32(p + 76);
    info->millimeters[0] = (LONG)U32(p + 80);
    info->millimeters[1] = (LONG)U32(p + 84);
    return true;
}

bool EmfRecordIsSafe(const void* record, size_t bytes)
{
    const BYTE* rec = (const BYTE*)record;
    if (!rec || bytes < 8) return false;
    const DWORD type = U32(rec), size = U32(rec + 4);
    // The size tests must stand before U_emf_record_safe, which relies on the record's own size
    // field, and before InnerPartsFit, which takes that size as its limit.
    return size >= 8 && size % 4 == 0 && size <= bytes && type >= U_EMR_HEADER &&
           type <= U_EMR_MAX && U_emf_record_safe((const char*)rec) &&
           InnerPartsFit(type, rec, size);
}

bool WmfRecordIsSafe(const void* record, size_t bytes)
{
    const BYTE* rec = (const BYTE*)record;
    if (!rec || bytes < 6) return false;
    // WMF sizes count 16-bit words, so the smallest record, 3 words, is 6 bytes. The value is
    // widened before it is doubled.
    const size_t size = (size_t)U32(rec) * 2;
    // Function 0 ends the metafile and carries no parameters, so it passes without the library's
    // check.
    return size >= 6 && size <= bytes &&
           (U16(rec + 4) == 0 || U_WMRRECSAFE_get((const char*)rec, (const char*)rec + size));
}

// The header is itself the first record, so the callback sees it and it is counted. An empty fn is
// allowed and makes the walk a plain check and count.
MetaWalkResult WalkEmfRecords(const void* data, size_t bytes, const MetaRecordFn& fn)
{
    MetaWalkResult r;
    const BYTE* p = (const BYTE*)data;
    if (!IsEmfHeader(data, bytes) || bytes < kEmfMinHeaderSize)
    {
        r.error = "not an enhanced metafile";
        return r;
    }
    // The header's own byte count may only shorten the block.
    DWORD declared = U32(p + 48);
    // A declared 200 in a block of 300 bytes ends the walk at 200, while a declared 400 is ignored
    // and the 300 stand.
    if (declared >= kEmfMinHeaderSize && declared < bytes) bytes = declared;
    size_t off = 0;
    while (off < bytes)
    {
        if (bytes - off < 8)
        {
            r.error = "record header cut off";
            return r;
        }
        const DWORD type = U32(p + off), size = U32(p + off + 4);
        // The lower limit of 8 also makes every step move forward, so the loop ends. An error here
        // stops the walk because without a sound size the next record cannot be found.
        if (size < 8 || size % 4 != 0 || size > bytes - off)
        {
            r.error = "record size runs past the end of the metafile";
            return r;
        }
        const BYTE* rec = p + off;
        // U_emf_record_safe trusts the record's own size, checked above.
        bool known = type >= U_EMR_HEADER && type <= U_EMR_MAX;
        if (!known || !U_emf_record_safe((const char*)rec) || !InnerPartsFit(type, rec, size))
        {
            // Later records can be skipped one at a time, but a bad header spoils the whole
            // metafile, so the walk ends there.
            if (off == 0)
            {
                r.error = "damaged header record";
                return r;
            }
            ++r.skipped;
        }
        else
        {
            ++r.records;
            if (fn && !fn(MetaRecord{type, rec, size}))
            {
                r.stopped = true;
                return r;
            }
            // The callback has already seen the end-of-file record. If it returns false for that
            // record, the walk reports stopped and not complete.
            if (type == U_EMR_EOF)
            {
                r.complete = true;
                return r;
            }
        }
        off += size;
    }
    // Reached when the records fill the block exactly and none of them was an accepted end-of-file
    // record.
    r.error = "no end-of-file record";
    return r;
}

MetaWalkResult WalkWmfRecords(const void* data, size_t bytes, const MetaRecordFn& fn)
{
    MetaWalkResult r;
    const BYTE* p = (const BYTE*)data;
    if (IsPlaceableHeader(data, bytes)) p += kPlaceableHeaderSize, bytes -= kPlaceableHeaderSize;
    // The 9 is the header's own length in words, matching the 18 bytes of kWmfHeaderSize. A null
    // block fails here, as IsPlaceableHeader has already turned it down and left p null.
    if (!p || bytes < kWmfHeaderSize || U16(p + 2) != 9 || (U16(p) != 1 && U16(p) != 2))
    {
        r.error = "not a Windows metafile";
        return r;
    }
    // The header's size (in words) may only shorten the block.
    size_t declared = (size_t)(U16(p + 6) | ((DWORD)U16(p + 8) << 16)) * 2;
    // The declared size starts at the WMF header, so it is compared with bytes after the placeable
    // header has been taken off. A 522-byte file leaves 500, and a declared 200 words, or 400
    // bytes, shortens that.
    if (declared >= kWmfHeaderSize && declared < bytes) bytes = declared;
    const BYTE* limit = p + bytes;
    size_t off = kWmfHeaderSize;
    while (off < bytes)
    {
        if (bytes - off < 6)
        {
            r.error = "record header cut off";
            return r;
        }
        const size_t size = (size_t)U32(p + off) * 2;
        const DWORD function = U16(p + off + 4);
        if (size < 6 || size > bytes - off)
        {
            r.error = "record size runs past the end of the metafile";
            return r;
        }
        const BYTE* rec = p + off;
        if (function != 0 && !U_WMRRECSAFE_get((const char*)rec, (const char*)limit))
            ++r.skipped;
        else
        {
            ++r.records;
            if (fn && !fn(MetaRecord{function, rec, size}))
            {
                r.stopped = true;
                return r;
            }
            // As in the EMF walk, the end record is handed out and counted before the walk is
            // marked complete.
            if (function == 0)
            {
                r.complete = true;
                return r;
            }
        }
        off += size;
    }
    r.error = "no end-of-file record";
    return r;
}

// Sizes and types stay as they are, so the walk can go on over a block that is being changed. If
// the walk ends early, the colours replaced up to then stay replaced.
size_t RewriteEmfColors(void* data, size_t bytes, const std::function<COLORREF(COLORREF)>& fn)
{
    size_t n = 0;
    BYTE* base = (BYTE*)data;
    WalkEmfRecords(data, bytes,
                   [&](const MetaRecord& rec)
                   {
                       // Byte offset of the colour in the record. It follows from the fields in
                       // front: 8 bytes of type and size, then for a pixel its 8-byte point, for a
                       // brush 4 bytes each of index and style, which makes 16 for both.
                       size_t at = 0;
                       switch (rec.type)
                       {
                       case U_EMR_SETPIXELV:
                       case U_EMR_CREATEBRUSHINDIRECT:
                           at = 16;
                           break;
                       case U_EMR_SETTEXTCOLOR:
                       case U_EMR_SETBKCOLOR:
                           at = 8;
                           break;
                       case U_EMR_CREATEPEN:
                           at = 24;
                           break;
                       case U_EMR_EXTCREATEPEN:
                           at = 40;
                           break;
                       default:
                           return true;
                       }
                       if (at + 4 <= rec.size)
                       {
                           // The walker hands out const pointers, so the same position is worked
                           // out again from the writable base.
                           BYTE* p = base + (rec.data - (const BYTE*)data) + at;
                           // fn sees the low 24 bits and can change just those; the top byte
                           // survives. A stored 0x02112233 reaches fn as 0x00112233, and an answer
                           // of 0x00FFFFFF is stored as 0x02FFFFFF.
                           Put32(p,
                                 (U32(p) & 0xFF000000u) | (fn(U32(p) & 0x00FFFFFF) & 0x00FFFFFF));
                           ++n;
                       }
                       return true;
                   });
    return n;
}
