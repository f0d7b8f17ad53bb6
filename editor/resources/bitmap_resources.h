// The editor's bitmap resources by number: each one a packed DIB (info
// header, colour table, bottom-up rows) built into the program, looked up
// the way the drawing helpers load bitmap resources.
#pragma once

#include "platform/base/win_types.h"

#include <cstddef>

// The 8 by 8 two-colour pattern that fills pressed flat buttons.
constexpr UINT IDB_BUTTON_PATTERN = 364;

// The DIB of the resource and its size; FALSE (nothing set) for a number the
// program has no bitmap for.
BOOL FindBitmapResource(UINT nId, const BYTE** ppDib, size_t* pnBytes);
