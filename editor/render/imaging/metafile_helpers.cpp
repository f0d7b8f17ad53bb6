/*
 * Moves metafile pictures between global blocks, handles and files, and plays an EMF with its
 * colours tinted. Blocks are read through a lock held for the length of one call, and sizes are
 * checked before header fields are used. Metafile bits are fetched in two calls, one for the size
 * and one for the data, and a count that differs counts as failure. Tinted playing runs over the
 * EMF twice with one shared TintState: the first pass finds out whether it is colourful, the
 * second recolours and plays.
 */
#include "editor/render/imaging/metafile_helpers.h"

#include "editor/model/common/general_utils.h"
#include "editor/render/imaging/image_effects.h"
#include "platform/gdi/image/byte_order.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using gdi::I16;
using gdi::U32;

// A locked view of a block, unlocked when it goes.
class LockedBlock
{
public:
    // A null handle or a failed lock leaves Data() null and Size() 0, so callers test Data()
    // before they read.
    explicit LockedBlock(HGLOBAL h) : m_h(h), m_p(h ? (const BYTE*)GlobalLock(h) : nullptr)
    {
        m_size = m_p ? GlobalSize(h) : 0;
    }
    ~LockedBlock()
    {
        if (m_p) GlobalUnlock(m_h);
    }
    const BYTE* Data() const { return m_p; }
    size_t Size() const { return m_size; }

private:
    HGLOBAL m_h;
    const BYTE* m_p;
    size_t m_size = 0;
};

// Takes WMF function numbers, not EMF record types: 0x0213 is LineTo and 0x041B Rectangle. Records
// that just set state, such as the window origin 0x020B, give false.
bool IsDrawingRecord(DWORD fn)
{
    switch (fn)
    {
    case 0x0213:
    case 0x0214:
    case 0x0324:
    case 0x0325:
    case 0x0418:
    case 0x0419:
    case 0x041B:
    case 0x0521:
    case 0x0538:
    case 0x0548:
    case 0x061C:
    case 0x0817:
    case 0x081A:
    case 0x0830:
    case 0x0A32:
    case 0x0B23:
    case 0x0B41:
    case 0x0F43:
        return true;
    default:
        return false;
    }
}

// The colour offsets of the EMF records whose colour tinting changes; 0 for
// other records.
size_t EmfColorOffset(DWORD type)
{
    // Offsets count from the record's start and so include its 8-byte type and size. SetTextColor
    // has its colour right after them, at 8; SetPixelV has an 8-byte point in between, hence 16.
    switch (type)
    {
    case 15: // SetPixelV
        return 16;
    case 24: // SetTextColor
    case 25: // SetBkColor
        return 8;
    case 38: // CreatePen
        return 24;
    case 39: // CreateBrushIndirect
        return 16;
    default:
        return 0;
    }
}

int ScanEmfColorsProc(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    auto* state = reinterpret_cast<TintState*>(data);
    const size_t at = EmfColorOffset(record->iType);
    if (at && record->nSize >= at + 4) NoteColorfulColor(*state, U32((const BYTE*)record + at));
    // One colourful record settles the question, so 0 ends the enumeration early.
    return state->bColorful ? 0 : 1;
}

int TintEmfRecordProc(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int nObjects,
                      LPARAM data)
{
    auto* state = reinterpret_cast<TintState*>(data);
    const size_t at = EmfColorOffset(record->iType);
    // The record is the enumeration's own copy: changing it leaves the
    // picture as it is.
    if (at && record->nSize >= at + 4)
    {
        BYTE* p = (BYTE*)record + at;
        COLORREF c = U32(p);
        TintColorValue(c, state->crTint, state->bColorful);
        gdi::Put32(p, c);
    }
    PlayEnhMetaFileRecord(dc, table, record, (UINT)nObjects);
    return 1;
}
} // namespace

BOOL IsPlaceableWmfBlock(HGLOBAL hBlock)
{
    LockedBlock b(hBlock);
    return b.Data() && IsPlaceableHeader(b.Data(), b.Size());
}

BOOL IsValidEmfBlock(HGLOBAL hBlock)
{
    LockedBlock b(hBlock);
    return b.Data() && IsEmfHeader(b.Data(), b.Size());
}

HMETAFILE WmfBlockToHandle(HGLOBAL hBlock)
{
    LockedBlock b(hBlock);
    // The size field read next lies inside the header, so a block shorter than that must be
    // refused first.
    if (!b.Data() || b.Size() < kWmfHeaderSize) return nullptr;
    // A field of 50 words gives 100 bytes. A global block may be larger than was asked for, so the
    // field and not the block's size decides how much is passed on.
    const size_t bytes = (size_t)U32(b.Data() + 6) * 2;
    if (bytes < kWmfHeaderSize || bytes > b.Size()) return nullptr;
    return SetMetaFileBitsEx((UINT)bytes, b.Data());
}

HGLOBAL WmfHandleToBlock(HMETAFILE hMF, BOOL bKeep)
{
    if (!hMF) return nullptr;
    const UINT n = GetMetaFileBitsEx(hMF, 0, nullptr);
    if (n == 0) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    const UINT got = p ? GetMetaFileBitsEx(hMF, n, p) : 0;
    if (p) GlobalUnlock(h);
    // A failed lock left got at 0, so it ends here too, with the new block freed and the metafile
    // handle still the caller's.
    if (got != n)
    {
        GlobalFree(h);
        return nullptr;
    }
    if (!bKeep) DeleteMetaFile(hMF);
    return h;
}

HGLOBAL StripPlaceableHeader(HGLOBAL hBlock, BOOL bFree)
{
    // Checking first means a block without the placeable key never reaches the copy, whatever
    // bFree says.
    if (!IsPlaceableWmfBlock(hBlock)) return nullptr;
    return GlobalCopyFrom(hBlock, (DWORD)kPlaceableHeaderSize, bFree);
}

BOOL GetWmfWindowRect(HMETAFILE hMF, short& left, short& top, short& right, short& bottom)
{
    if (!hMF) return FALSE;
    const UINT n = GetMetaFileBitsEx(hMF, 0, nullptr);
    std::vector<BYTE> bits(n);
    if (n == 0 || GetMetaFileBitsEx(hMF, n, bits.data()) != n) return FALSE;
    bool bOrg = false, bExt = false;
    short ox = 0, oy = 0, ex = 0, ey = 0;
    WalkWmfRecords(bits.data(), bits.size(),
                   [&](const MetaRecord& r)
                   {
                       // Parameters follow the 6-byte record head, y before x.
                       if ((r.type == 0x020B || r.type == 0x020C) && r.size >= 10)
                       {
                           // Two 16-bit parameters after the 6-byte head make the 10 bytes tested
                           // above. Later origin or extent records overwrite earlier ones.
                           const short y = I16(r.data + 6), x = I16(r.data + 8);
                           if (r.type == 0x020B)
                               ox = x, oy = y, bOrg = true;
                           else
                               ex = x, ey = y, bExt = true;
                           return true;
                       }
                       // Once both are known, the next drawing record answers false; window
                       // records after it belong to later parts of the drawing.
                       return !(bOrg && bExt && IsDrawingRecord(r.type));
                   });
    if (!bOrg || !bExt) return FALSE;
    // A negative extent runs back from the origin: origin 100 with extent -40 gives left 60 and
    // right 100, so left never exceeds right unless the 16-bit values wrap.
    left = ex < 0 ? (short)(ox + ex) : ox;
    right = (short)(left + std::abs(ex));
    top = ey < 0 ? (short)(oy + ey) : oy;
    bottom = (short)(top + std::abs(ey));
    return TRUE;
}

HMETAFILE EmfToWmfHandle(HENHMETAFILE hEmf)
{
    if (!hEmf) return nullptr;
    const UINT n = GetWinMetaFileBits(hEmf, 0, nullptr, MM_ANISOTROPIC, nullptr);
    if (n == 0) return nullptr;
    std::vector<BYTE> bits(n);
    if (GetWinMetaFileBits(hEmf, n, bits.data(), MM_ANISOTROPIC, nullptr) != n) return nullptr;
    return SetMetaFileBitsEx(n, bits.data());
}

BOOL WritePlaceableWmf(HMETAFILE hMF, const char* pszPath, const RECT& rcBounds, SIZE sizeHiMetric)
{
    // The width divides below, so 0 is refused before any file is opened.
    if (!hMF || !pszPath || !*pszPath || sizeHiMetric.cx == 0) return FALSE;
    BYTE header[kPlaceableHeaderSize];
    // 2540 hundredths of a millimetre make an inch: a rectangle 1000 units wide on a picture 2540
    // wide gives 1000 units per inch. The product is formed in 64 bits because a wide rectangle
    // times 2540 can pass 32.
    const long long upi =
        (long long)(rcBounds.right - rcBounds.left) * 2540 / (long long)sizeHiMetric.cx;
    MakePlaceableHeader(header, (short)rcBounds.left, (short)rcBounds.top, (short)rcBounds.right,
                        (short)rcBounds.bottom, (WORD)upi);
    // TRUE keeps hMF alive, as it still belongs to the caller.
    HGLOBAL hBits = WmfHandleToBlock(hMF, TRUE);
    if (!hBits) return FALSE;
    bool ok = false;
    if (FILE* f = std::fopen(pszPath, "wbe"))
    {
        const void* p = GlobalLock(hBits);
        const size_t n = GlobalSize(hBits);
        ok = p && std::fwrite(header, 1, sizeof header, f) == sizeof header &&
             std::fwrite(p, 1, n, f) == n && std::fflush(f) == 0;
        if (p) GlobalUnlock(hBits);
        // fclose stands first so that the file is closed even after a failed write; a failure
        // while closing also makes the result false.
        ok = std::fclose(f) == 0 && ok;
    }
    GlobalFree(hBits);
    return ok ? TRUE : FALSE;
}

BOOL PlayEmfTinted(HDC dc, HENHMETAFILE hEmf, const RECT& rc, COLORREF crTint)
{
    if (!IsRealColor(crTint)) return PlayEnhMetaFile(dc, hEmf, &rc);
    TintState state;
    state.crTint = crTint;
    state.bColorful = FALSE;
    state.crExcluded = 0x030201;
    // This pass must finish before anything is played, since a colourful record near the end
    // changes how the first one is mapped. Its result is ignored because stopping early is no
    // failure.
    EnumEnhMetaFile(dc, hEmf, ScanEmfColorsProc, &state, &rc);
    return EnumEnhMetaFile(dc, hEmf, TintEmfRecordProc, &state, &rc);
}

int CountWindowRecordsProc(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data)
{
    // The order must match that of WindowRecordCounts::n, as the index found here is the index
    // counted there.
    static const WORD kinds[6] = {0x020B, 0x020C, 0x020D, 0x020E, 0x0412, 0x0211};
    auto* counts = reinterpret_cast<WindowRecordCounts*>(data);
    if (record && counts)
        for (int i = 0; i < 6; ++i)
            if (record->rdFunction == kinds[i]) ++counts->n[i];
    return 1;
}
