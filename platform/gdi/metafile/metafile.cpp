// Metafile handles over copies of their bytes, enumeration through the
// player (metafile_player.h), and the conversions between EMF and WMF.
#include "platform/gdi/metafile/metafile.h"

#include "platform/gdi/image/byte_order.h"
#include "platform/gdi/metafile/metafile_dc.h"
#include "platform/gdi/metafile/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

namespace
{
using gdi::I16;
using gdi::MetafilePlayer;
using gdi::U16;

// Metafile handles: a copy of the bytes behind a never-reused number.
struct Store
{
    // The mutex guards both blocks and next. The three helpers below are the code that takes it,
    // and they hold it only for the map operation itself.
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::vector<BYTE>> blocks;
    uintptr_t next = 0x5000;
};
Store& TheStore()
{
    // Allocated once and not destroyed, so handles can still be used from destructors that run at
    // program exit.
    static Store* s = new Store; // lives for the program
    return *s;
}

// Takes over the bytes and returns a number that is not zero, so a null handle can mean failure.
// The first one handed out is 0x5001, as next is raised before use.
uintptr_t Register(std::vector<BYTE>&& bytes)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    uintptr_t h = ++s.next;
    s.blocks.emplace(h, std::move(bytes));
    return h;
}

// Copies the bytes out under the lock. Callers then play or enumerate their own copy without
// holding it, so a callback may delete the very handle being enumerated.
bool Lookup(uintptr_t h, std::vector<BYTE>* out)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.blocks.find(h);
    if (it == s.blocks.end()) return false;
    *out = it->second;
    return true;
}

bool Forget(uintptr_t h)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.blocks.erase(h) > 0;
}
} // namespace

HENHMETAFILE SetEnhMetaFileBits(UINT bytes, const BYTE* data)
{
    EmfHeaderInfo h;
    if (!data || !ReadEmfHeader(data, bytes, &h)) return nullptr;
    return (HENHMETAFILE)Register(std::vector<BYTE>(data, data + bytes));
}

// With a null buffer the answer is the size needed. A buffer that is too small gets nothing
// written and the answer 0, the same as for an unknown handle.
UINT GetEnhMetaFileBits(HENHMETAFILE h, UINT bytes, BYTE* out)
{
    std::vector<BYTE> v;
    if (!Lookup((uintptr_t)h, &v)) return 0;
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
    // The stored header may be shorter than the structure, so the fields it doesn't reach read as
    // zero. If it is longer, only the part that fits is copied.
    std::memset(out, 0, sizeof *out);
    std::memcpy(out, v.data(), std::min(v.size(), sizeof(ENHMETAHEADER)));
    return sizeof(ENHMETAHEADER);
}

// The file, when one is named, is written before the new handle is made, so a failed write leaves
// no handle behind. The new handle owns separate bytes and outlives the old one.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE h, LPCSTR file)
{
    std::vector<BYTE> v;
    if (!Lookup((uintptr_t)h, &v)) return nullptr;
    if (file)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write((const char*)v.data(), (std::streamsize)v.size());
        // The flush brings out errors still held in the stream's buffer. A file that failed to
        // open is caught here too, since the stream stays in its failed state.
        if (!out.flush()) return nullptr;
    }
    return (HENHMETAFILE)Register(std::move(v));
}

HENHMETAFILE GetEnhMetaFile(LPCSTR file)
{
    std::ifstream in(file ? file : "", std::ios::binary);
    if (!in) return nullptr;
    std::vector<BYTE> v((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return SetEnhMetaFileBits((UINT)v.size(), v.data());
}

BOOL DeleteEnhMetaFile(HENHMETAFILE h)
{
    return Forget((uintptr_t)h) ? TRUE : FALSE;
}

// The length is in 16-bit words at offset 2: 9 words are the 18 bytes of the standard header. What
// is stored starts at that header, so the bytes read back can be fewer than those passed in.
HMETAFILE SetMetaFileBitsEx(UINT bytes, const BYTE* data)
{
    if (!data) return nullptr;
    if (IsPlaceableHeader(data, bytes))
        data += kPlaceableHeaderSize, bytes -= (UINT)kPlaceableHeaderSize;
    if (bytes < kWmfHeaderSize || U16(data + 2) != 9) return nullptr;
    return (HMETAFILE)Register(std::vector<BYTE>(data, data + bytes));
}

// Both kinds of handle live in the same store, so the EMF reader serves here with its rules for
// null and short buffers.
UINT GetMetaFileBitsEx(HMETAFILE h, UINT bytes, void* out)
{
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
    return r.ok && r.skipped == 0 ? TRUE : FALSE;
}

BOOL PlayMetaFile(HDC dc, HMETAFILE h, const RECT* rc)
{
    std::vector<BYTE> v;
    if (!dc || !Lookup((uintptr_t)h, &v)) return FALSE;
    MetafilePlayResult r = PlayWmfBytes(CDC::FromHandle(dc), v.data(), v.size(), rc);
    return r.ok && r.skipped == 0 ? TRUE : FALSE;
}

namespace
{
// The player an enumeration callback plays through, by its object table.
thread_local std::vector<std::pair<HANDLETABLE*, MetafilePlayer*>> t_enumerations;

// Finds the running enumeration by the address of its object table. The list belongs to the
// thread, so a table gives null on another thread or once its enumeration has ended; nested
// enumerations each have their own entry.
MetafilePlayer* PlayerOf(HANDLETABLE* table)
{
    for (auto& e : t_enumerations)
        if (e.first == table) return e.second;
    return nullptr;
}

template <typename Proc, typename Record>
BOOL Enumerate(HDC dc, const std::vector<BYTE>& v, bool emf, Proc proc, LPARAM data, const RECT* rc)
{
    CDC* cdc = CDC::FromHandle(dc);
    MetafilePlayer player(cdc, emf);
    if (!player.Begin(v.data(), v.size(), rc)) return FALSE;
    // The table is the player's own object vector seen as a HANDLETABLE, so it must be taken after
    // Begin and its storage must not move until the entry is popped.
    HANDLETABLE* table = (HANDLETABLE*)player.m_objects.data();
    t_enumerations.emplace_back(table, &player);
    std::vector<BYTE> copy;
    bool goOn = true;
    // The same buffer is filled again for every record, so a record pointer kept by the callback
    // is overwritten by the next one.
    auto fn = [&](const MetaRecord& r)
    {
        // the callback gets a writable copy, aligned for its record type
        copy.assign(r.data, r.data + r.size);
        // Publishes the address and true size of this copy. The functions that play one record
        // compare against them instead of relying on a size field the callback may have changed.
        player.m_copy = copy.data(), player.m_copySize = copy.size();
        goOn = proc(dc, table, (Record*)copy.data(), (int)player.m_objects.size(), data) != 0;
        return goOn;
    };
    MetaWalkResult walk = gdi::WalkRecords(emf, v.data(), v.size(), fn);
    t_enumerations.pop_back();
    player.End();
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

// The device context passed here is ignored; the record goes to the one the enumeration was
// started with.
BOOL PlayEnhMetaFileRecord(HDC, HANDLETABLE* table, const ENHMETARECORD* record, UINT)
{
    MetafilePlayer* p = PlayerOf(table);
    // the record is the callback's copy, possibly changed: checked again
    if (!p || !record || (const BYTE*)record != p->m_copy ||
        !EmfRecordIsSafe(record, p->m_copySize))
        return FALSE;
    return p->Play((const BYTE*)record, record->nSize) ? TRUE : FALSE;
}

BOOL PlayMetaFileRecord(HDC, HANDLETABLE* table, METARECORD* record, UINT)
{
    MetafilePlayer* p = PlayerOf(table);
    if (!p || !record || (const BYTE*)record != p->m_copy ||
        !WmfRecordIsSafe(record, p->m_copySize))
        return FALSE;
    // The size is counted in words, so a record with rdSize 5 is 10 bytes. It is widened before
    // doubling so that the product is not formed in 32 bits.
    return p->Play((const BYTE*)record, (size_t)record->rdSize * 2) ? TRUE : FALSE;
}

UINT GetWinMetaFileBits(HENHMETAFILE h, UINT bytes, BYTE* out, int mapMode, HDC ref)
{
    std::vector<BYTE> v;
    EmfHeaderInfo hi;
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
    // Frame sides are subtracted in 64 bits (a header may hold any values);
    // the size must fit the 16-bit window extent of the WMF.
    const double fw = ((long long)hi.frame[2] - hi.frame[0]) / 100.0 * pxX,
                 fh = ((long long)hi.frame[3] - hi.frame[1]) / 100.0 * pxY;
    // The limits match the rounding below: 0.5 becomes 1, the smallest usable extent, and anything
    // under 32767.5 becomes at most 32767. For example, 1920 pixels over 508 mm and a frame 10000
    // units wide give about 377.95, recorded as 378.
    if (!(fw >= 0.5 && fw < 32767.5 && fh >= 0.5 && fh < 32767.5)) return 0;
    const LONG w = std::lround(fw), hgt = std::lround(fh);
    // The mapping mode comes first because window extents are ignored in a fixed mode such as
    // MM_TEXT. These calls are recorded ahead of the picture.
    mdc.SetMapMode(MM_ANISOTROPIC);
    mdc.SetWindowOrg(0, 0);
    mdc.SetWindowExt(w, hgt);
    RECT rc{0, 0, w, hgt};
    MetafilePlayResult r = PlayEmfBytes(&mdc, v.data(), v.size(), rc);
    std::vector<BYTE> wmf = mdc.CloseBytes();
    // Skipped records are not an error here; the conversion goes on without them. It also runs in
    // full when only the size is asked for.
    if (!r.ok || wmf.empty()) return 0;
    if (!out) return (UINT)wmf.size();
    if (bytes < wmf.size()) return 0;
    std::memcpy(out, wmf.data(), wmf.size());
    return (UINT)wmf.size();
}

HENHMETAFILE SetWinMetaFileBits(UINT bytes, const BYTE* data, HDC ref, const METAFILEPICT* mfp)
{
    if (!data || bytes < kWmfHeaderSize) return nullptr;
    CDC* refDC = ref ? CDC::FromHandle(ref) : nullptr;
    CDC display;
    if (!refDC)
    {
        display.CreateIC("DISPLAY");
        refDC = &display;
    }
    const int pxX = refDC->GetDeviceCaps(HORZRES), mmX = refDC->GetDeviceCaps(HORZSIZE);
    const int pxY = refDC->GetDeviceCaps(VERTRES), mmY = refDC->GetDeviceCaps(VERTSIZE);
    if (pxX <= 0 || mmX <= 0 || pxY <= 0 || mmY <= 0) return nullptr;
    // the picture's size: from the picture record, else its window extent
    LONG xExt = mfp && mfp->xExt > 0 ? mfp->xExt : 0, yExt = mfp && mfp->yExt > 0 ? mfp->yExt : 0;
    LONG winW = 0, winH = 0;
    // Looks for the first window extent record and stops there. Its height is stored before its
    // width, and both must lie inside the record, hence the 10 bytes.
    WalkWmfRecords(data, bytes,
                   [&](const MetaRecord& r)
                   {
                       if (r.type == 0x020C && r.size >= 10)
                       {
                           winH = I16(r.data + 6), winW = I16(r.data + 8);
                           return false;
                       }
                       return true;
                   });
    // If either side is missing from the picture record, both come from the window extent, taken
    // as pixels. A negative extent only flips an axis, so its absolute value is used.
    if (!xExt || !yExt)
    {
        if (winW == 0 || winH == 0) return nullptr;
        xExt = std::labs(winW) * mmX * 100 / pxX, yExt = std::labs(winH) * mmY * 100 / pxY;
    }
    // Back from 0.01 mm to pixels for the playing rectangle. On a device of 1920 pixels and 508
    // mm, a window 960 wide gives xExt 25400 and w 960 again.
    LONG w = std::lround(xExt / 100.0 * pxX / mmX), h = std::lround(yExt / 100.0 * pxY / mmY);
    if (w <= 0 || h <= 0) return nullptr;
    RECT frame{0, 0, xExt, yExt};
    CMetaFileDC mdc;
    if (!mdc.CreateEnhanced(refDC, nullptr, &frame, nullptr)) return nullptr;
    RECT rc{0, 0, w, h};
    MetafilePlayResult r = PlayWmfBytes(&mdc, data, bytes, &rc);
    std::vector<BYTE> emf = mdc.CloseBytes();
    if (!r.ok || emf.empty()) return nullptr;
    return SetEnhMetaFileBits((UINT)emf.size(), emf.data());
}
