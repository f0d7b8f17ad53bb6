// Comparing and copying movable memory blocks, as the shared graphics store
// does to find a picture it already holds: whole-block byte comparisons (a
// metafile is the same picture only when every record is the same) and
// duplicates. Every block locked here is unlocked again on every path.
#pragma once

#include "platform/base/global_memory.h"

// 1 for the same handle, or two blocks of equal size and equal bytes; 0 for
// a null or invalid block or any difference.
BOOL GlobalBlocksEqual(HGLOBAL a, HGLOBAL b);
// The same test for metafile blocks: equal sizes and every byte equal, also
// for enhanced metafiles whose headers agree.
BOOL MetafileBlocksEqual(HGLOBAL a, HGLOBAL b);
// A new movable block with a copy of the bytes; NULL for a null or empty
// block or when memory runs out.
HGLOBAL GlobalDuplicate(HGLOBAL h);
