// Icon handles: an HICON names a wxIcon made on the heap. The handle is the
// icon's address, so every module of the process that uses wx reads it the
// same way; whoever owns a handle gives it back with DestroyIcon.
#pragma once

#include "platform/base/win_types.h"

typedef struct HICON__* HICON;
class wxBitmap;
class wxIcon;

// A new icon of the bitmap (its mask or alpha kept); nullptr for a bitmap
// that is not valid.
HICON IconHandleFromBitmap(const wxBitmap& bitmap);
// The icon a handle names (nullptr for none).
const wxIcon* WxIconFromHandle(HICON hIcon);
// Deletes the icon; FALSE for a null handle.
BOOL DestroyIcon(HICON hIcon);
