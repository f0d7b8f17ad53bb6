// The pictures of the reader's bars, drawn in code: the news tool bar's
// button strips (bitmap 133, eight 24-pixel images; bitmap 147, the same
// eight at 16 pixels), the panes' tool bar strip (bitmap 827, eleven
// 16-pixel images), the search engines list's strip (bitmap 569, five
// 16-pixel images), the status bar's seven icons and the five toggle icons,
// and the New Channel wizard's picture (bitmap 164, one 48-pixel image).
// Strips are laid out side by side on magenta (RGB 255, 0, 255), the colour
// every strip treats as transparent, so a skin's strip file and ours are cut
// the same way.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/ui/resources/icon_handle.h"

#include <vector>
#include <wx/bitmap.h>
#include <wx/image.h>

// A bitmap resource of the bars (133, 147, 827, 569) or the wizard's picture
// (164); an invalid image for any other number.
wxImage LoadBarStrip(UINT nId);
// An icon resource of the bars at nSize pixels (126 idle, 231 internet, 216
// secure, 288 news, 522 adverts, 314 busy, 594 phishing; 317, 574, 318, 319
// and 320 the toggles); nullptr for any other number. The caller owns it.
HICON LoadBarIcon(UINT nId, int nSize);
// A picture file (PNG, BMP, GIF, ...); an invalid image when it cannot be
// read.
wxImage LoadPictureFile(const char* pszPath);
// Cuts a strip into images of nSize by nSize pixels, left to right, with
// magenta made transparent; a strip narrower than one image gives none.
std::vector<wxBitmap> CutStrip(const wxImage& strip, int nSize);
