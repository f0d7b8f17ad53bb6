#include "editor/files/common/raw_codec.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
// Where a coder writes: counts bytes in the size pass (no buffer) and stores
// them in the fill pass, never beyond the capacity it was given.
struct Sink
{
    BYTE* p = nullptr;
    size_t cap = 0;
    size_t n = 0;

    bool Put(BYTE b)
    {
        if (p)
        {
            if (n >= cap) return false;
            p[n] = b;
        }
        ++n;
        return true;
    }
    bool Put(const BYTE* src, size_t len)
    {
        if (p)
        {
            if (len > cap - n) return false;
            std::memcpy(p + n, src, len);
        }
        n += len;
        return true;
    }
    // The bytes len times.
    bool Repeat(const BYTE* unit, size_t len, size_t count)
    {
        if (!p)
        {
            n += len * count;
            return true;
        }
        for (size_t i = 0; i < count; ++i)
            if (!Put(unit, len)) return false;
        return true;
    }
};

// --- Method 1 ---

// Counts the units of len bytes at in that equal the first one, at most
// limit of them.
size_t CountUnits(const BYTE* in, size_t len, size_t limit)
{
    size_t k = 1;
    while (k < limit && std::memcmp(in + k * len, in, len) == 0)
        ++k;
    return k;
}

bool Encode1(const BYTE* in, size_t size, Sink& out)
{
    size_t i = 0;
    size_t literalCode = 0; // position of the open literal run's code byte
    int literalLen = 0;
    auto closeLiteral = [&]() { literalLen = 0; };
    while (i < size)
    {
        size_t r = size - i;
        const BYTE* p = in + i;
        if (r >= 3 && p[0] == p[1] && p[0] == p[2])
        {
            size_t len = 3;
            while (len < 127 && len < r && p[len] == p[0])
                ++len;
            closeLiteral();
            if (!out.Put((BYTE)len) || !out.Put(p[0])) return false;
            i += len;
            continue;
        }
        if (r >= 5 && p[0] == p[2] && p[0] == p[4])
        {
            size_t count = CountUnits(p, 2, std::min<size_t>(255, r / 2));
            if (count >= 2)
            {
                closeLiteral();
                if (!out.Put(1) || !out.Put((BYTE)count) || !out.Put(p, 2)) return false;
                i += 2 * count;
                continue;
            }
        }
        if (r >= 7 && p[0] == p[3] && p[0] == p[6])
        {
            size_t count = CountUnits(p, 3, std::min<size_t>(255, r / 3));
            if (count >= 2)
            {
                closeLiteral();
                if (!out.Put(2) || !out.Put((BYTE)count) || !out.Put(p, 3)) return false;
                i += 3 * count;
                continue;
            }
        }
        // A literal byte: it extends the open run, whose code byte counts
        // down from -1.
        if (literalLen == 0)
        {
            literalCode = out.n;
            if (!out.Put(0)) return false;
        }
        ++literalLen;
        if (out.p) out.p[literalCode] = (BYTE)(-literalLen);
        if (!out.Put(p[0])) return false;
        if (literalLen == 127) closeLiteral();
        ++i;
    }
    return out.Put(0);
}

bool Decode1(const BYTE* in, size_t size, Sink& out)
{
    size_t i = 0;
    for (;;)
    {
        if (i >= size) return false; // no terminator
        signed char code = (signed char)in[i++];
        size_t left = size - i;
        if (code == 0) return true;
        if (code == 1 || code == 2)
        {
            size_t len = code == 1 ? 2 : 3;
            if (left < 1 + len) return false;
            if (!out.Repeat(in + i + 1, len, in[i])) return false;
            i += 1 + len;
        }
        else if (code > 2)
        {
            if (left < 1) return false;
            if (!out.Repeat(in + i, 1, (size_t)code)) return false;
            i += 1;
        }
        else if (code == -128)
        {
            if (left < 2) return false;
            size_t len = in[i], count = in[i + 1];
            if (left - 2 < len) return false;
            if (!out.Repeat(in + i + 2, len, count)) return false;
            i += 2 + len;
        }
        else
        {
            size_t len = (size_t)-code;
            if (left < len) return false;
            if (!out.Put(in + i, len)) return false;
            i += len;
        }
    }
}

// --- Method 2 ---

constexpr size_t kMaxUnits = 2047;
constexpr size_t kScanLimit = 2047;

bool PutHeader(Sink& out, int type, size_t count)
{
    unsigned header = (unsigned)type * 4096u + (unsigned)count;
    return out.Put((BYTE)(header >> 8)) && out.Put((BYTE)header);
}

// The units of len bytes at p equal to the first, counted while a whole
// unit remains in r bytes, at most 2047.
size_t CountRepeats(const BYTE* p, size_t r, size_t len)
{
    if (r < len) return 0;
    return CountUnits(p, len, std::min(kMaxUnits, r / len));
}

// The unit length of a repeat starting at p, 0 for none.
size_t RepeatAt(const BYTE* p, size_t r, size_t& count)
{
    static const struct
    {
        size_t len, least;
    } kTests[] = {{1, 5}, {4, 3}, {3, 3}, {2, 3}};
    for (const auto& t : kTests)
    {
        count = CountRepeats(p, r, t.len);
        if (count >= t.least) return t.len;
    }
    return 0;
}

bool Encode2(const BYTE* in, size_t size, Sink& out)
{
    size_t pos = 0;
    while (pos < size)
    {
        const BYTE* p = in + pos;
        size_t r = size - pos;
        size_t i = 0, count = 0, unit = 0;
        for (; i < r && i < kScanLimit; ++i)
            if ((unit = RepeatAt(p + i, r - i, count)) != 0) break;
        if (unit && i == 0)
        {
            int type = (int)unit;
            const BYTE* payload = p;
            size_t payloadLen = unit;
            if (unit == 4)
            {
                if (p[3] == 0xFF || p[3] == 0x00)
                {
                    type = p[3] == 0xFF ? 5 : 6;
                    payloadLen = 3;
                }
                else if (p[0] == 0xFF || p[0] == 0x00)
                {
                    type = p[0] == 0xFF ? 7 : 8;
                    payload = p + 1;
                    payloadLen = 3;
                }
            }
            if (!PutHeader(out, type, count) || !out.Put(payload, payloadLen)) return false;
            pos += unit * count;
            continue;
        }
        // The bytes before the repeat, or every scanned byte.
        if (!PutHeader(out, 0, i) || !out.Put(p, i)) return false;
        pos += i;
    }
    return out.Put(0xFF);
}

bool Decode2(const BYTE* in, size_t size, Sink& out)
{
    size_t i = 0;
    for (;;)
    {
        if (i >= size) return false; // no terminator
        if (in[i] == 0xFF) return true;
        if (size - i < 2) return false;
        int type = in[i] >> 4;
        size_t count = ((size_t)(in[i] & 0x0F) << 8) | in[i + 1];
        i += 2;
        size_t left = size - i;
        BYTE unit[4];
        switch (type)
        {
        case 0:
            if (left < count || !out.Put(in + i, count)) return false;
            i += count;
            break;
        case 1:
        case 2:
        case 3:
        case 4:
            if (left < (size_t)type || !out.Repeat(in + i, type, count)) return false;
            i += type;
            break;
        case 5:
        case 6:
        case 7:
        case 8:
        {
            if (left < 3) return false;
            BYTE fixed = (type == 5 || type == 7) ? 0xFF : 0x00;
            if (type <= 6)
            {
                std::memcpy(unit, in + i, 3);
                unit[3] = fixed;
            }
            else
            {
                unit[0] = fixed;
                std::memcpy(unit + 1, in + i, 3);
            }
            if (!out.Repeat(unit, 4, count)) return false;
            i += 3;
            break;
        }
        default:
            return false; // types 9 to 15 are never written
        }
    }
}

using Coder = bool (*)(const BYTE*, size_t, Sink&);

// Runs a coder over a block: a size pass, then a fill pass into a movable
// block of exactly that size. None when the input is none or empty, the
// coder refuses it, the result is empty or memory runs out.
HGLOBAL RunCoder(HGLOBAL hIn, Coder coder)
{
    if (!hIn) return nullptr;
    size_t size = GlobalSize(hIn);
    if (size == 0) return nullptr;
    const BYTE* in = (const BYTE*)GlobalLock(hIn);
    if (!in) return nullptr;
    HGLOBAL hOut = nullptr;
    Sink measure;
    if (coder(in, size, measure) && measure.n > 0 && measure.n <= kGlobalMaxBlock)
    {
        hOut = GlobalAlloc(GMEM_MOVEABLE, measure.n);
        BYTE* out = hOut ? (BYTE*)GlobalLock(hOut) : nullptr;
        if (out)
        {
            Sink fill;
            fill.p = out;
            fill.cap = measure.n;
            bool ok = coder(in, size, fill) && fill.n == measure.n;
            GlobalUnlock(hOut);
            if (!ok) hOut = GlobalFree(hOut);
        }
        else if (hOut)
            hOut = GlobalFree(hOut);
    }
    GlobalUnlock(hIn);
    return hOut;
}
} // namespace

HGLOBAL CompressBlock1(HGLOBAL hBlock)
{
    return RunCoder(hBlock, Encode1);
}

HGLOBAL CompressBlock2(HGLOBAL hBlock)
{
    return RunCoder(hBlock, Encode2);
}

HGLOBAL DecompressBlock1(HGLOBAL hStream)
{
    return RunCoder(hStream, Decode1);
}

HGLOBAL DecompressBlock2(HGLOBAL hStream)
{
    return RunCoder(hStream, Decode2);
}
