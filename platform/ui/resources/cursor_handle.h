// Cursor handles: an HCURSOR names a wxCursor. The standard cursors are
// shared by the whole program and never destroyed; a cursor made from an
// image is owned by whoever made it and given back with DestroyCursor.
#pragma once

#include "platform/base/win_types.h"

typedef struct HCURSOR__* HCURSOR;
class wxCursor;
class wxImage;

// Standard cursor ids.
constexpr UINT IDC_ARROW = 32512;
constexpr UINT IDC_SIZENWSE = 32642;
constexpr UINT IDC_SIZENESW = 32643;
constexpr UINT IDC_SIZEWE = 32644;
constexpr UINT IDC_SIZENS = 32645;

// The shared standard cursor of the id (the toolkit's stock cursor); NULL
// for an id not listed above. Needs a running user interface.
HCURSOR LoadStandardCursor(UINT nIdc);
// A new cursor of the image with its hot spot; NULL for an image that is
// not valid.
HCURSOR CursorHandleFromImage(const wxImage& image, int xHotSpot, int yHotSpot);
// The cursor a handle names (nullptr for none).
const wxCursor* WxCursorFromHandle(HCURSOR hCursor);
// Deletes a cursor made from an image; FALSE for a null handle or a
// standard cursor, which stays.
BOOL DestroyCursor(HCURSOR hCursor);
