// A check of a TIFF's sample layout before the image library reads it. The
// library stops the whole program (a failed assertion) on an image whose
// samples lie in separate planes of fewer than 8 bits each, and it cannot load
// such an image anyway; these checks let the loaders refuse it instead.
#pragma once

#include <cstddef>

// False when a directory the image library may read (the first page, its
// thumbnail page or sub-image) keeps samples of fewer than 8 bits in separate planes.
// Data that is not a readable TIFF passes: the library itself refuses it.
bool TiffPlanesSupported(const void* pData, size_t nBytes);
bool TiffFilePlanesSupported(const char* pszPath);
