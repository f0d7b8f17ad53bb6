// Drawing of the program's colour pictures and cursors by resource id; the
// lookups of bitmap_resources.h keep what these return.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <vector>

// The packed DIB of a colour picture; empty for an id it does not draw.
std::vector<BYTE> DrawProgramPicture(UINT nId);

// The 32 by 32 picture (32-bit DIB with alpha) and hot spot of a resource
// cursor; an empty picture for an id it does not draw.
std::vector<BYTE> DrawProgramCursor(UINT nId, POINT& hotSpot);
