// Operations on the metafile pictures beyond what the metafile layer gives
// directly: recognising placeable and enhanced headers in picture blocks,
// moving between metafile handles and movable blocks, a WMF's window
// rectangle, EMF to WMF conversion, writing a placeable WMF file, and
// playing an EMF recoloured toward a tint.
#pragma once

#include "platform/base/global_memory.h"
#include "platform/gdi/metafile/metafile.h"

// The block starts with the placeable header's key.
BOOL IsPlaceableWmfBlock(HGLOBAL hBlock);
// The block starts with an EMF header record (type 1, " EMF" at byte 40).
BOOL IsValidEmfBlock(HGLOBAL hBlock);
// A metafile handle over the standard WMF in the block (no placeable
// header); the byte count is the header's size in words times 2 and must
// lie inside the block. NULL on failure.
HMETAFILE WmfBlockToHandle(HGLOBAL hBlock);
// A new movable block with the metafile's bits; without bKeep the handle is
// deleted on success. NULL on failure (the handle then stays).
HGLOBAL WmfHandleToBlock(HMETAFILE hMF, BOOL bKeep);
// For a placeable block, a new block with the bytes after its 22-byte
// header, the source freed when bFree is set; NULL otherwise, the source
// untouched.
HGLOBAL StripPlaceableHeader(HGLOBAL hBlock, BOOL bFree);
// The window rectangle of a metafile that sets both a window origin and a
// window extent before its first drawing record; false when it does not.
BOOL GetWmfWindowRect(HMETAFILE hMF, short& left, short& top, short& right, short& bottom);
// The EMF converted into a WMF (MM_ANISOTROPIC, the screen as reference);
// NULL on failure.
HMETAFILE EmfToWmfHandle(HENHMETAFILE hEmf);
// Writes a placeable WMF file: the bounding rectangle cut to 16 bits, units
// per inch from the rectangle's width and the width in 0.01 mm. False when
// the file was not written whole.
BOOL WritePlaceableWmf(HMETAFILE hMF, const char* pszPath, const RECT& rcBounds, SIZE sizeHiMetric);
// Plays the EMF into rc; with a real tint colour, line art takes the tint in
// its dark parts and coloured pictures become a white, tint and black
// duotone. The result of the playing.
BOOL PlayEmfTinted(HDC dc, HENHMETAFILE hEmf, const RECT& rc, COLORREF crTint);

// Window-record counts, in this order: SetWindowOrg, SetWindowExt,
// SetViewportOrg, SetViewportExt, ScaleViewportExt, OffsetViewportOrg.
struct WindowRecordCounts
{
    int n[6] = {};
};
// An enumeration callback counting those records into the
// WindowRecordCounts that data points to; never stops the enumeration.
int CountWindowRecordsProc(HDC dc, HANDLETABLE* table, METARECORD* record, int nObjects,
                           LPARAM data);
