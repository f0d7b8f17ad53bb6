// The applied skin's values, one record for the process, read by every part
// that paints itself from a skin: the tab strip and its tabs, the status
// bar, the news tool bar's strips and the reading pane's header and bars.
// A skin is a folder under the host program's "skin" folder holding the
// reader's file "Tidewell.xml" and the pictures it names. Without a skin
// every value is at its default (empty paths, colours -1, widths 0, fill mode
// stretch) and every part paints itself in the system's way.
#pragma once

#include "platform/base/cstring.h"

// Colours are Windows colour values (0x00BBGGRR); -1 means none.
constexpr long kNoSkinColor = -1;

// How a picture covers a rectangle: 0 stretched, 1 tiled; 2 and 3 scale to
// the width or the height and repeat (FillWithBitmap).
constexpr int kSkinStretch = 0;
constexpr int kSkinTile = 1;

// One state of a tab (the active tab or every other one).
struct CSkinTabState
{
    CString strBackground;
    int nMode = kSkinStretch;
    long crBack = kNoSkinColor;
    long crText = kNoSkinColor;
    // Sides in the order top, right, bottom, left.
    int nBorderWidth[4] = {0, 0, 0, 0};
    long crBorder[4] = {kNoSkinColor, kNoSkinColor, kNoSkinColor, kNoSkinColor};
};

struct SkinSettings
{
    // The tab strip.
    CString strTabBarBackground;
    long crTabBarBack = kNoSkinColor;
    int nTabBarMode = kSkinStretch;
    CSkinTabState activeTab;
    CSkinTabState normalTab;
    // The status bar; its bitmap is a strip of 16-pixel icons.
    CString strStatusBackground;
    long crStatusBack = kNoSkinColor;
    int nStatusMode = kSkinStretch;
    CString strStatusBitmap;
    // The news tool bar's button strips (24 and 16 pixels).
    CString strToolbarLarge;
    CString strToolbarSmall;
    // The reading pane's header and the strip of its two bars.
    CString strReadingBackground;
    int nReadingMode = kSkinStretch;
    long crReadingBack = kNoSkinColor;
    CString strReadingBitmap;

    // Every value back to its default.
    void Reset();
    // Whether the tab strip paints itself from the skin: a strip colour or a
    // strip picture is given.
    bool IsTabStripSkinned() const;

    // The process's record (user-interface thread).
    static SkinSettings& Instance();
};

// "#" and hexadecimal digits, blanks around allowed: more than six digits are
// cut to six, fewer padded with leading zeros; the number is the colour value
// itself, so "#0000FF" is red. Anything else gives -1.
long ParseSkinColor(const char* pszText);
// "tile" in any case gives 1, anything else 0.
int ParseSkinMode(const char* pszText);
// A list of up to four comma-separated parts (a fourth comma ends it): one
// part sets all four sides, two or three set top and bottom from the first
// and right and left from the second, four set top, right, bottom, left.
// Widths read as atoi does, colours as ParseSkinColor. An empty text sets
// nothing.
void ParseBorderWidths(const char* pszText, int nWidths[4]);
void ParseBorderColors(const char* pszText, long crColors[4]);

// Whether a skin's name or a picture's file name stays inside its folder:
// not empty (for names), no "/" and no "..".
bool IsSafeSkinName(const char* pszName);

// Reads a skin file into the settings: false (the settings untouched) for a
// file that cannot be read, an empty file or a document that does not parse.
// The first "skin" element of the document is read, its children in order,
// a later element overwriting what it gives; picture names are made full
// paths in the file's folder, and a name that would leave the folder gives
// none. A document without a "skin" element reads as true and sets nothing.
bool ReadSkinFile(const char* pszPath, SkinSettings& settings);
// The skin's folder: the host program's folder, "/skin/", the name and "/".
CString GetSkinFolder(const char* pszSkin);
// Reads "<skin folder><base name>.xml"; false for an unsafe name or a file
// ReadSkinFile does not take.
bool LoadSkin(const char* pszSkin, const char* pszBaseName, SkinSettings& settings);
