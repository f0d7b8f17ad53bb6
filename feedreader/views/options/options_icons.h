// The icons of the options dialog's page list, drawn in code: 301 General
// (a check list), 313 Styles (a letter on a palette), 302 Advanced (a clock
// with a circling arrow) and 563 Search (a magnifying glass over a page).
#pragma once

#include <wx/bitmap.h>

// The icon of that number at nSize by nSize pixels on a transparent
// background; an invalid bitmap for a number that names no icon.
wxBitmap LoadOptionIcon(int nId, int nSize);
