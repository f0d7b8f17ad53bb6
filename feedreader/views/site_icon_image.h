// Reading the small pictures web sites serve as their icon: an icon file
// (one of its pictures, brought to the size asked for) or a Windows bitmap
// file, with or without its 14-byte file header. The bytes come from
// servers nobody trusts, so every header value is checked against the file
// before a pixel is read.
#pragma once

#include "feedreader/views/bitmap_file.h"
#include "platform/ui/resources/icon_handle.h"

#include <cstddef>
#include <cstdint>
#include <string>

class wxImage;

// The side of the system's large icon, in pixels, which a bitmap file is
// stretched to.
constexpr int kLargeIconSize = 32;
// The widest and tallest picture an icon may have; a picture that declares
// more is not decoded.
constexpr uint32_t kMaxIconSide = 256;
// Files larger than this are not read as icons.
constexpr size_t kMaxIconFileBytes = 1024 * 1024;

// The whole file, when it exists and holds at most kMaxIconFileBytes.
bool ReadIconFileBytes(const char* pszPath, std::string& bytes);

// The picture of an icon file closest to nSize by nSize, brought to that
// size; null when the file is not an icon file or that picture declares more
// than kMaxIconSide pixels across or more pixels than it holds.
HICON LoadIconImageFile(const char* pszPath, int nSize);
HICON IconFromIconBytes(const std::string& bytes, int nSize);
// The same picture as an image; false when there is none.
bool IconImageFromIconBytes(const std::string& bytes, int nSize, wxImage& image);

// A bitmap file stretched to kLargeIconSize square, without transparent
// pixels; null when it is not a bitmap file or is larger than kMaxIconSide
// square.
HICON BitmapFileToIcon(const char* pszPath);
HICON IconFromBitmapBytes(const std::string& bytes);

// Makes sure the image library reads icon files (and the PNG pictures they
// may hold). Called on the user-interface thread before any worker decodes.
void EnsureIconImageHandlers();
