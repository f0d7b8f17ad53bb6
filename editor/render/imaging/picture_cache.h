// Decoded raster pictures kept ready to draw, so that a repaint scales a
// bitmap decoded once instead of decoding the picture's block again.
//
// An entry is found by the block's handle (never handed out twice), the way
// it was decoded and the options of the decoding (transparent colour, size
// to fit); it is used only while the block still has the size and the hash
// of its bytes it had when decoded, so a picture changed in place is
// decoded again. Entries go when their block is freed and, least recently
// drawn first, when the decoded bytes would pass the cache's limit; a
// bitmap larger than the limit is drawn without being kept.
#pragma once

#include "platform/base/global_memory.h"
#include "platform/gdi/gdiplus/gdiplus.h"

#include <cstddef>
#include <functional>
#include <memory>

// The ways a picture block is decoded for drawing; each keeps its own entry
// because each gives its own pixels.
enum class PictureDecode
{
    PackedDib,    // a DIB through the image library
    DeviceBitmap, // a DIB through a device-dependent bitmap
    Argb,         // an ARGB picture
};

// What besides the block decides the decoded pixels.
struct PictureDecodeOptions
{
    bool bKey = false;  // the key colour's pixels made transparent
    COLORREF crKey = 0; // that colour
    int nFitWidth = 0;  // size the picture was reduced toward (0: none)
    int nFitHeight = 0;
    bool bAverage = false; // reduced by averaging
};

using PictureDecoder = std::function<std::unique_ptr<Gdiplus::Bitmap>()>;

// The decoded bitmap of the block: the kept one when the block is unchanged,
// else what decode returns (kept when it fits the limit). NULL when the
// block cannot be locked or decode fails. The bitmap is only read by those
// drawing it.
std::shared_ptr<Gdiplus::Bitmap> GetDecodedPicture(HGLOBAL hPicture, PictureDecode kind,
                                                   const PictureDecodeOptions& options,
                                                   const PictureDecoder& decode);

// What the cache holds and has done since it was last cleared.
struct PictureCacheStats
{
    size_t nEntries = 0;
    size_t nBytes = 0;
    size_t nHits = 0;
    size_t nDecodes = 0;
};
PictureCacheStats GetPictureCacheStats();

// Drops every entry and zeroes the counts.
void ClearPictureCache();
// The most decoded bytes kept; entries past it are dropped. Returns the
// previous limit.
size_t SetPictureCacheLimit(size_t nBytes);
