// The clipboard with the calls the programs make: formats registered by
// name, open and close, asking whether a format is there, emptying it, and
// putting and taking blocks of movable memory, over wxClipboard with a
// wxDataFormat per registered name. Data set while the clipboard is open is
// collected and handed over when it is closed, so that several formats
// travel together. Without the window system (no GUI application running)
// the clipboard cannot be opened and every call reports failure.
// Pictures travel as other programs on the desktop offer them: CF_DIB (a
// packed DIB, no file header) as "image/bmp" with the 14-byte file header in
// front, CF_ENHMETAFILE as the bytes of an enhanced metafile under
// "image/emf" (a block of bytes here, not a metafile handle).
// A format may be offered on request instead: the program's renderer makes
// its bytes only when another program (or this one) asks for them.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

#include <functional>

// Standard formats with their fixed numbers; registered formats start at 0xC000.
enum : UINT
{
    CF_TEXT = 1,
    CF_DIB = 8,
    CF_UNICODETEXT = 13,
    CF_ENHMETAFILE = 14,
};

// The number of the named format, the same for the same name (names compare
// without regard to case); 0 for an empty name.
UINT RegisterClipboardFormat(const char* pszName);
// The name of a registered format; false for other numbers.
bool GetClipboardFormatName(UINT nFormat, char* pszName, int nMax);

// FALSE when the clipboard is already open or cannot be had.
BOOL OpenClipboard(void* hOwner);
BOOL CloseClipboard();
// Whether the clipboard now holds the format; needs no opening.
BOOL IsClipboardFormatAvailable(UINT nFormat);
// Makes the clipboard empty; the clipboard must be open.
BOOL EmptyClipboard();
// Puts a block of the format onto the open clipboard, which then owns it
// (the block is freed once its bytes are taken). NULL on failure (the block
// stays the caller's).
HGLOBAL SetClipboardData(UINT nFormat, HGLOBAL hData);
// Offers the format on the open clipboard without its bytes: the renderer
// makes them when they are first asked for, at most once for this offer.
// FALSE for an unknown format or a closed clipboard.
BOOL OfferClipboardFormat(UINT nFormat);
// What renders a format offered on request: called with the format, it
// answers a block (which the clipboard then frees) or NULL for nothing.
using ClipboardRenderFn = std::function<HGLOBAL(UINT nFormat)>;
// Installs the program's renderer (empty: none); returns the previous one.
// An offer keeps the renderer installed when its clipboard was closed.
ClipboardRenderFn SetClipboardRenderer(ClipboardRenderFn fn);
// A copy of the format's bytes in a block that the clipboard owns until it
// is closed; NULL when the format is not there or the clipboard is not open.
HGLOBAL GetClipboardData(UINT nFormat);
// The clipboard's text (UTF-8); empty when it holds none or cannot be
// opened. The window is the one asking and may be null.
CString GetClipboardText(void* hWnd);
// Keeps what the program put on the clipboard available after it exits.
HRESULT OleFlushClipboard();
