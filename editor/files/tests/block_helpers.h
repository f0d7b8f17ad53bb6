// Movable memory blocks from and to byte vectors, for the tests of the raw
// data codec and the raw block readers.
#pragma once

#include "platform/base/global_memory.h"

#include <cstring>
#include <vector>

inline HGLOBAL BlockFromBytes(const std::vector<BYTE>& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (h && !bytes.empty())
    {
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
    }
    return h;
}

inline std::vector<BYTE> BytesOfBlock(HGLOBAL h)
{
    std::vector<BYTE> out(GlobalSize(h));
    if (!out.empty())
    {
        std::memcpy(out.data(), GlobalLock(h), out.size());
        GlobalUnlock(h);
    }
    return out;
}

// Runs a block function over bytes; the result block is freed. ok tells
// whether a block came back.
inline std::vector<BYTE> RunOnBytes(HGLOBAL (*fn)(HGLOBAL), const std::vector<BYTE>& in,
                                    bool* ok = nullptr)
{
    HGLOBAL hIn = BlockFromBytes(in);
    HGLOBAL hOut = fn(hIn);
    if (ok) *ok = hOut != nullptr;
    std::vector<BYTE> out;
    if (hOut) out = BytesOfBlock(hOut);
    if (hOut) GlobalFree(hOut);
    if (hIn) GlobalFree(hIn);
    return out;
}
