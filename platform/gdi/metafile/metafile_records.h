// Metafile bytes: the placeable header of Windows metafiles (key, bounding
// box, units per inch and the XOR checksum of its first ten words), the
// enhanced metafile header, and walkers that hand out the records of an EMF
// or WMF block one by one after checking each record's size against the
// block and its inner offsets with the record library's safety checks.
// A walk stops at the end-of-file record; a record that runs past the block
// ends it with an error, an unknown or unsafe record is skipped and counted.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <cstddef>
#include <functional>
#include <string>

constexpr DWORD kPlaceableKey = 0x9AC6CDD7;
constexpr DWORD kEmfSignature = 0x464D4520; // " EMF"
constexpr size_t kPlaceableHeaderSize = 22;
constexpr size_t kWmfHeaderSize = 18;
constexpr size_t kEmfMinHeaderSize = 88;
// Object tables larger than this are refused, which bounds the memory a
// damaged metafile can make a player allocate.
constexpr DWORD kMaxMetafileObjects = 65535;

// The characters of Windows-1252, the code page of the 8-bit text in
// metafile records, for bytes 0x80 to 0x9F; the five bytes the code page
// leaves undefined stand for themselves. The other bytes are Latin-1.
extern const char16_t kCp1252High[32];

// XOR of the ten 16-bit words before the checksum of a placeable header.
WORD PlaceableChecksum(const void* header);
// Writes that checksum into the header's last word.
void SetPlaceableChecksum(void* header);
// The 22 bytes of a placeable header with its checksum.
void MakePlaceableHeader(void* header, short left, short top, short right, short bottom,
                         WORD unitsPerInch);
bool IsPlaceableHeader(const void* data, size_t bytes);

struct PlaceableInfo
{
    short left = 0, top = 0, right = 0, bottom = 0;
    WORD unitsPerInch = 0;
    WORD checksum = 0;
};
bool ReadPlaceableHeader(const void* data, size_t bytes, PlaceableInfo* info);

// A header record of type 1 with the " EMF" signature at byte 40.
bool IsEmfHeader(const void* data, size_t bytes);

struct EmfHeaderInfo
{
    LONG bounds[4] = {}; // device pixels, inclusive
    LONG frame[4] = {};  // 0.01 mm, inclusive
    DWORD nBytes = 0;
    DWORD nRecords = 0;
    WORD nHandles = 0;
    std::u16string description;
    LONG device[2] = {};      // reference device in pixels
    LONG millimeters[2] = {}; // and in millimetres
};
bool ReadEmfHeader(const void* data, size_t bytes, EmfHeaderInfo* info);

struct MetaRecord
{
    DWORD type;       // EMF record type, or WMF function number
    const BYTE* data; // the whole record
    size_t size;      // in bytes
};

struct MetaWalkResult
{
    size_t records = 0;    // records handed out
    size_t skipped = 0;    // unknown or unsafe records passed over
    bool complete = false; // the end-of-file record was reached
    bool stopped = false;  // the callback asked to stop
    CString error;         // why the walk ended early, empty when it did not
};

// The callback returns false to stop the walk.
typedef std::function<bool(const MetaRecord&)> MetaRecordFn;

// The checks a walk makes on one record of nBytes (its own size field must
// not exceed them).
bool EmfRecordIsSafe(const void* record, size_t bytes);
bool WmfRecordIsSafe(const void* record, size_t bytes);

MetaWalkResult WalkEmfRecords(const void* data, size_t bytes, const MetaRecordFn& fn);
// A WMF block with or without the placeable header in front.
MetaWalkResult WalkWmfRecords(const void* data, size_t bytes, const MetaRecordFn& fn);

// Replaces in place, through fn, the colours of an EMF's SETPIXELV,
// SETTEXTCOLOR, SETBKCOLOR, CREATEPEN, EXTCREATEPEN and CREATEBRUSHINDIRECT
// records. Returns the number of colours passed to fn.
size_t RewriteEmfColors(void* data, size_t bytes, const std::function<COLORREF(COLORREF)>& fn);
