// A function told of each movable memory block as it is freed, for caches
// of what was made from a block (a decoded picture) to let go of it then.
#pragma once

#include "platform/base/global_memory.h"

// Called with each block's handle once GlobalFree has freed it, outside the
// heap's lock (so it may use blocks itself); NULL for none. Returns the
// previous one.
using GlobalFreeHook = void (*)(HGLOBAL);
GlobalFreeHook SetGlobalFreeHook(GlobalFreeHook hook);
