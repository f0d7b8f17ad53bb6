// Reading the header of a packed device-independent bitmap: the number of
// palette colours, the palette's size and where the pixel bits start. The
// block starts with a 40-byte (or larger) info header or a 12-byte core
// header; its first 32-bit word is the header size.
#pragma once

#include "platform/base/win_types.h"

WORD DibNumColors(const void* header);
WORD DibPaletteSize(const void* header);
const BYTE* DibFindBits(const void* header);
