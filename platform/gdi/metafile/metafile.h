// Enhanced and Windows metafiles as handles, and their player. A handle
// owns a copy of the metafile's bytes. Playing walks the records (sizes and
// inner offsets checked, see metafile_records.h) and issues them on any CDC,
// fitted into a destination rectangle: the metafile's own mapping records
// and the fit are worked out by the player, so the target keeps its mapping,
// and its state is saved before and restored after. Objects the metafile
// creates live in a table bounded by the header's count and are deleted at
// the end. Unknown records are skipped and counted; a damaged metafile plays
// what comes before the damage and reports failure. Enumeration hands each
// record to a callback as a writable copy, which may change it (colours, for
// instance) before playing it.
#pragma once

#include "platform/gdi/dc/dc.h"
#include "platform/gdi/metafile/metafile_records.h"

#include <vector>

typedef struct HENHMETAFILE__* HENHMETAFILE;
typedef struct HMETAFILE__* HMETAFILE;

struct ENHMETARECORD
{
    DWORD iType;
    DWORD nSize;
    DWORD dParm[1];
};

struct METARECORD
{
    DWORD rdSize; // in 16-bit words
    WORD rdFunction;
    WORD rdParm[1];
};

struct ENHMETAHEADER
{
    DWORD iType;
    DWORD nSize;
    RECT rclBounds;
    RECT rclFrame;
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZE szlDevice;
    SIZE szlMillimeters;
};

struct METAFILEPICT
{
    LONG mm;
    LONG xExt;
    LONG yExt;
    HMETAFILE hMF;
};

// The objects a metafile has made while it plays, by index.
struct HANDLETABLE
{
    HGDIOBJ objectHandle[1];
};

typedef int (*ENHMFENUMPROC)(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int nObjects,
                             LPARAM data);
typedef int (*MFENUMPROC)(HDC dc, HANDLETABLE* table, METARECORD* record, int nObjects,
                          LPARAM data);

// Handles over copies of metafile bytes. An EMF must have a valid header, a
// WMF a valid standard header (a placeable header in front is dropped).
HENHMETAFILE SetEnhMetaFileBits(UINT bytes, const BYTE* data);
UINT GetEnhMetaFileBits(HENHMETAFILE h, UINT bytes, BYTE* out);
UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT bytes, ENHMETAHEADER* out);
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE h, LPCSTR file);
HENHMETAFILE GetEnhMetaFile(LPCSTR file);
BOOL DeleteEnhMetaFile(HENHMETAFILE h);
HMETAFILE SetMetaFileBitsEx(UINT bytes, const BYTE* data);
UINT GetMetaFileBitsEx(HMETAFILE h, UINT bytes, void* out);
BOOL DeleteMetaFile(HMETAFILE h);

// Plays an EMF fitted into rc (logical units of dc). FALSE when the
// metafile is damaged or a record could not be played; what could be
// played is drawn.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE h, const RECT* rc);
BOOL EnumEnhMetaFile(HDC dc, HENHMETAFILE h, ENHMFENUMPROC proc, void* data, const RECT* rc);
// Plays one record; only valid inside an EnumEnhMetaFile callback, with
// the table it was given.
BOOL PlayEnhMetaFileRecord(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, UINT nObjects);

// Plays a WMF in the target's logical units: its window origin and extent
// are mapped onto rc, or, without rc, the picture is drawn at its own
// logical coordinates.
BOOL PlayMetaFile(HDC dc, HMETAFILE h, const RECT* rc = nullptr);
BOOL EnumMetaFile(HDC dc, HMETAFILE h, MFENUMPROC proc, LPARAM data, const RECT* rc = nullptr);
BOOL PlayMetaFileRecord(HDC dc, HANDLETABLE* table, METARECORD* record, UINT nObjects);

// The same players for blocks of bytes (a WMF block may start with a
// placeable header, whose bounding box then defines the picture).
struct MetafilePlayResult
{
    size_t played = 0;
    size_t skipped = 0;
    bool ok = false;
    CString error;
};
MetafilePlayResult PlayEmfBytes(CDC* dc, const BYTE* data, size_t bytes, const RECT& rc);
MetafilePlayResult PlayWmfBytes(CDC* dc, const BYTE* data, size_t bytes, const RECT* rc);

// Conversions. EMF to WMF: records in the EMF's reference pixels, under
// MM_ANISOTROPIC with the window set to the frame; the bits without a
// placeable header. mapMode must be MM_ANISOTROPIC.
UINT GetWinMetaFileBits(HENHMETAFILE h, UINT bytes, BYTE* out, int mapMode, HDC ref);
// WMF (standard bits) to EMF: the picture's extent in 0.01 mm comes from
// the METAFILEPICT, or from the reference device when it gives none.
HENHMETAFILE SetWinMetaFileBits(UINT bytes, const BYTE* data, HDC ref, const METAFILEPICT* mfp);
