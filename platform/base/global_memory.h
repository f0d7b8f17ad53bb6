// Movable memory blocks addressed by handles, as pictures, undo buffers and
// clipboard data keep them. A handle is a small number (it fits in 32 bits,
// so records may store it) that is never handed out twice while the program
// runs; the block behind it may move when it is re-allocated while unlocked.
#pragma once

#include "platform/base/win_types.h"

typedef struct HGLOBAL__* HGLOBAL;
typedef HGLOBAL HLOCAL;

enum : UINT
{
    GMEM_FIXED = 0x0000,
    GMEM_MOVEABLE = 0x0002,
    GMEM_NOCOMPACT = 0x0010,
    GMEM_NODISCARD = 0x0020,
    GMEM_ZEROINIT = 0x0040,
    GMEM_MODIFY = 0x0080,
    GMEM_DISCARDABLE = 0x0100,
    GMEM_SHARE = 0x2000,
    GMEM_DDESHARE = 0x2000,
    GHND = GMEM_MOVEABLE | GMEM_ZEROINIT,
    GPTR = GMEM_FIXED | GMEM_ZEROINIT,
    GMEM_INVALID_HANDLE = 0x8000,
};

// Largest block handed out; larger requests fail as an out-of-memory would.
constexpr size_t kGlobalMaxBlock = (size_t)1 << 31;

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// New size for a block; NULL on failure, the old block staying as it was.
// A locked block is grown in place or not at all.
HGLOBAL GlobalReAlloc(HGLOBAL h, size_t bytes, UINT flags);
// NULL on success; the handle itself when it was not a live block.
HGLOBAL GlobalFree(HGLOBAL h);
void* GlobalLock(HGLOBAL h);
// Nonzero while the block is still locked after this call.
BOOL GlobalUnlock(HGLOBAL h);
// The block's size in bytes, 0 for an invalid handle.
size_t GlobalSize(HGLOBAL h);
// Lock count in the low byte, GMEM_INVALID_HANDLE for an invalid handle.
UINT GlobalFlags(HGLOBAL h);
// The handle of a block from a pointer GlobalLock returned, NULL if none.
HGLOBAL GlobalHandle(const void* p);
// Number of live blocks (bookkeeping and leak checks in tests).
size_t GlobalBlockCount();
