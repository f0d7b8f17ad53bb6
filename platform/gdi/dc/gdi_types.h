// Value types, records and constants of the drawing layer: handles of drawing
// objects and device contexts, the pen, brush, font, bitmap and DIB records,
// and the numeric constants (map modes, pen styles, raster operations, text
// alignment, device capabilities) with the values the drawing code and the
// stored files were written against.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

// Supplies drawing code with handles, records and integer constants shaped like those of the
// Windows GDI, and one function, DibRowBytes. The typed handles point to distinct struct tags, so
// the compiler keeps a pen from being passed as a brush, yet each converts to HGDIOBJ unaided,
// while the way back needs a cast. The constants sit in unnamed enums with a fixed integer type,
// and the groups reuse the same numbers, so a value has a meaning only beside the field or call it
// belongs to. The bitmap file and DIB headers must keep their exact byte sizes, which static
// assertions check.
typedef void* HGDIOBJ;
typedef struct HPEN__* HPEN;
typedef struct HBRUSH__* HBRUSH;
typedef struct HFONT__* HFONT;
typedef struct HBITMAP__* HBITMAP;
typedef struct HRGN__* HRGN;
typedef struct HPALETTE__* HPALETTE;
typedef struct HDC__* HDC;

// A colour packed from red, green and blue bytes has a zero top byte, so no such colour can equal
// this value.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr int GDI_ERROR = -1;

// Object types (GetObjectType).
enum : DWORD
{
    OBJ_PEN = 1,
    OBJ_BRUSH = 2,
    OBJ_DC = 3,
    OBJ_PAL = 5,
    OBJ_FONT = 6,
    OBJ_BITMAP = 7,
    OBJ_REGION = 8,
    OBJ_MEMDC = 10,
    OBJ_EXTPEN = 11,
};

// Stock objects.
enum : int
{
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = NULL_BRUSH,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    OEM_FIXED_FONT = 10,
    ANSI_FIXED_FONT = 11,
    ANSI_VAR_FONT = 12,
    SYSTEM_FONT = 13,
    DEVICE_DEFAULT_FONT = 14,
    DEFAULT_PALETTE = 15,
    SYSTEM_FIXED_FONT = 16,
    DEFAULT_GUI_FONT = 17,
    DC_BRUSH = 18,
    DC_PEN = 19,
};

// Map modes.
enum : int
{
    MM_TEXT = 1,
    MM_LOMETRIC = 2,
    MM_HIMETRIC = 3,
    MM_LOENGLISH = 4,
    MM_HIENGLISH = 5,
    MM_TWIPS = 6,
    MM_ISOTROPIC = 7,
    MM_ANISOTROPIC = 8,
};

// Pen styles, end caps, joins and types.
enum : UINT
{
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_USERSTYLE = 7,
    PS_ALTERNATE = 8,
    // A pen style packs four fields, so mask before comparing. PS_GEOMETRIC | PS_JOIN_MITER |
    // PS_ENDCAP_FLAT | PS_DASH is 0x00012201, and the four masks give back 0x10000, 0x2000, 0x200
    // and 1.
    PS_STYLE_MASK = 0x0000000F,
    // Round caps, round joins and the cosmetic type are zero, so a bit test cannot find them;
    // compare the masked field with the constant.
    PS_ENDCAP_ROUND = 0x00000000,
    PS_ENDCAP_SQUARE = 0x00000100,
    PS_ENDCAP_FLAT = 0x00000200,
    PS_ENDCAP_MASK = 0x00000F00,
    PS_JOIN_ROUND = 0x00000000,
    PS_JOIN_BEVEL = 0x00001000,
    PS_JOIN_MITER = 0x00002000,
    PS_JOIN_MASK = 0x0000F000,
    PS_COSMETIC = 0x00000000,
    PS_GEOMETRIC = 0x00010000,
    PS_TYPE_MASK = 0x000F0000,
};

// Brush styles and hatches.
enum : UINT
{
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HOLLOW = BS_NULL,
    BS_HATCHED = 2,
    BS_PATTERN = 3,
    BS_DIBPATTERN = 5,
    BS_DIBPATTERNPT = 6,
    BS_PATTERN8X8 = 7,
};
enum : int
{
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};

// Binary raster operations (SetROP2).
enum : int
{
    // The code less one is a truth table, with bit 2 * pen + destination holding the result.
    // R2_XORPEN is 7, and 6 is binary 0110: set where exactly one of pen and destination is set.
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16,
};

// Ternary raster operations (BitBlt, StretchBlt, PatBlt).
enum : DWORD
{
    // Bits 16 to 23 are a truth table indexed by 4 * pattern + 2 * source + destination. For
    // SRCCOPY 0xCC has bits 2, 3, 6 and 7 set, the four cases where the source bit is 1.
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    SRCERASE = 0x00440328,
    NOTSRCCOPY = 0x00330008,
    NOTSRCERASE = 0x001100A6,
    MERGECOPY = 0x00C000CA,
    MERGEPAINT = 0x00BB0226,
    PATCOPY = 0x00F00021,
    PATPAINT = 0x00FB0A09,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};

// Background modes, fill modes, arc directions, stretch modes.
enum : int
{
    TRANSPARENT = 1,
    OPAQUE = 2,
    ALTERNATE = 1,
    WINDING = 2,
    AD_COUNTERCLOCKWISE = 1,
    AD_CLOCKWISE = 2,
    BLACKONWHITE = 1,
    WHITEONBLACK = 2,
    COLORONCOLOR = 3,
    HALFTONE = 4,
    STRETCH_ANDSCANS = BLACKONWHITE,
    STRETCH_ORSCANS = WHITEONBLACK,
    STRETCH_DELETESCANS = COLORONCOLOR,
    STRETCH_HALFTONE = HALFTONE,
};

// Flood fill types.
enum : UINT
{
    FLOODFILLBORDER = 0,
    FLOODFILLSURFACE = 1,
};

// Region results and combination modes.
enum : int
{
    // The region results and the combination modes overlap in number (SIMPLEREGION equals RGN_OR),
    // so keep them apart. Region::Complexity returns one of the three region kinds.
    ERROR = 0,
    NULLREGION = 1,
    SIMPLEREGION = 2,
    COMPLEXREGION = 3,
    RGN_ERROR = ERROR,
    RGN_AND = 1,
    RGN_OR = 2,
    RGN_XOR = 3,
    RGN_DIFF = 4,
    RGN_COPY = 5,
};

// Text alignment.
enum : UINT
{
    TA_NOUPDATECP = 0,
    TA_UPDATECP = 1,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM. Test with (align
    // & TA_CENTER) == TA_RIGHT, since align & TA_RIGHT is nonzero for centred text too.
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
    TA_RTLREADING = 256,
    // The sum works as an OR because the four terms share no bits: 24 + 6 + 1 + 256 = 287.
    TA_MASK = TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING,
};

// ExtTextOut options.
enum : UINT
{
    ETO_OPAQUE = 0x0002,
    ETO_CLIPPED = 0x0004,
    ETO_GLYPH_INDEX = 0x0010,
    ETO_PDY = 0x2000,
};

// DrawText formats.
enum : UINT
{
    DT_TOP = 0x00000000,
    DT_LEFT = 0x00000000,
    DT_CENTER = 0x00000001,
    DT_RIGHT = 0x00000002,
    DT_VCENTER = 0x00000004,
    DT_BOTTOM = 0x00000008,
    DT_WORDBREAK = 0x00000010,
    DT_SINGLELINE = 0x00000020,
    DT_EXPANDTABS = 0x00000040,
    DT_TABSTOP = 0x00000080,
    DT_NOCLIP = 0x00000100,
    DT_EXTERNALLEADING = 0x00000200,
    DT_CALCRECT = 0x00000400,
    DT_NOPREFIX = 0x00000800,
    DT_INTERNAL = 0x00001000,
    DT_EDITCONTROL = 0x00002000,
    DT_PATH_ELLIPSIS = 0x00004000,
    DT_END_ELLIPSIS = 0x00008000,
    DT_MODIFYSTRING = 0x00010000,
    DT_RTLREADING = 0x00020000,
    DT_WORD_ELLIPSIS = 0x00040000,
    DT_NOFULLWIDTHCHARBREAK = 0x00080000,
    DT_HIDEPREFIX = 0x00100000,
    DT_PREFIXONLY = 0x00200000,
};

// GetDeviceCaps indices and a few answers.
enum : int
{
    DRIVERVERSION = 0,
    TECHNOLOGY = 2,
    HORZSIZE = 4,
    VERTSIZE = 6,
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    NUMBRUSHES = 16,
    NUMPENS = 18,
    NUMFONTS = 22,
    NUMCOLORS = 24,
    ASPECTX = 40,
    ASPECTY = 42,
    ASPECTXY = 44,
    CLIPCAPS = 36,
    RASTERCAPS = 38,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    SIZEPALETTE = 104,
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
    // These are answers to TECHNOLOGY, not DrawText formats, though they share the prefix:
    // DT_RASDISPLAY and DT_CENTER are both 1.
    DT_PLOTTER = 0,
    DT_RASDISPLAY = 1,
    DT_RASPRINTER = 2,
    DT_METAFILE = 5,
    RC_BITBLT = 1,
    RC_BITMAP64 = 8,
    RC_DI_BITMAP = 0x0080,
    RC_DIBTODEV = 0x0200,
    RC_STRETCHBLT = 0x0800,
    RC_FLOODFILL = 0x1000,
    RC_STRETCHDIB = 0x2000,
};

// Font weights, charsets, pitch and family, output precision.
enum : int
{
    FW_DONTCARE = 0,
    FW_THIN = 100,
    FW_EXTRALIGHT = 200,
    FW_LIGHT = 300,
    FW_NORMAL = 400,
    FW_MEDIUM = 500,
    FW_SEMIBOLD = 600,
    FW_BOLD = 700,
    FW_EXTRABOLD = 800,
    FW_HEAVY = 900,
};
enum : BYTE
{
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    SHIFTJIS_CHARSET = 128,
    HANGUL_CHARSET = 129,
    GB2312_CHARSET = 134,
    CHINESEBIG5_CHARSET = 136,
    OEM_CHARSET = 255,
    JOHAB_CHARSET = 130,
    HEBREW_CHARSET = 177,
    ARABIC_CHARSET = 178,
    GREEK_CHARSET = 161,
    TURKISH_CHARSET = 162,
    VIETNAMESE_CHARSET = 163,
    THAI_CHARSET = 222,
    EASTEUROPE_CHARSET = 238,
    RUSSIAN_CHARSET = 204,
    MAC_CHARSET = 77,
    BALTIC_CHARSET = 186,
    // Pitch takes the low bits and family the high four of one byte, so they are joined by OR:
    // FF_SWISS | VARIABLE_PITCH is 0x22.
    DEFAULT_PITCH = 0,
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
    FF_DONTCARE = 0x00,
    FF_ROMAN = 0x10,
    FF_SWISS = 0x20,
    FF_MODERN = 0x30,
    FF_SCRIPT = 0x40,
    FF_DECORATIVE = 0x50,
    OUT_DEFAULT_PRECIS = 0,
    OUT_TT_PRECIS = 4,
    OUT_TT_ONLY_PRECIS = 7,
    CLIP_DEFAULT_PRECIS = 0,
    DEFAULT_QUALITY = 0,
    DRAFT_QUALITY = 1,
    PROOF_QUALITY = 2,
    NONANTIALIASED_QUALITY = 3,
    ANTIALIASED_QUALITY = 4,
    CLEARTYPE_QUALITY = 5,
    // In GDI this bit is set for a font of variable pitch, the reverse of what the name suggests.
    TMPF_FIXED_PITCH = 0x01,
    TMPF_VECTOR = 0x02,
    TMPF_TRUETYPE = 0x04,
    TMPF_DEVICE = 0x08,
};
enum : int
{
    RASTER_FONTTYPE = 0x0001,
    DEVICE_FONTTYPE = 0x0002,
    TRUETYPE_FONTTYPE = 0x0004,
};

// The size counts the terminating null, which leaves 31 characters for a face name.
constexpr int LF_FACESIZE = 32;
constexpr int LF_FULLFACESIZE = 64;

// Bitmap and DIB constants.
enum : DWORD
{
    BI_RGB = 0,
    BI_RLE8 = 1,
    BI_RLE4 = 2,
    BI_BITFIELDS = 3,
    DIB_RGB_COLORS = 0,
    DIB_PAL_COLORS = 1,
    CBM_INIT = 4,
};

struct LOGPEN
{
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct LOGBRUSH
{
    UINT lbStyle;
    COLORREF lbColor;
    // The meaning follows lbStyle: an HS_ value for a hatched brush, a bitmap handle or DIB
    // pointer for pattern brushes. It is pointer-sized so that it can hold either.
    ULONG_PTR lbHatch;
};

struct EXTLOGPEN
{
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG_PTR elpHatch;
    DWORD elpNumEntries;
    // First element of an array that runs on past the record. A pen with n entries needs n - 1
    // more DWORDs than sizeof gives, so a plain struct copy keeps only one entry.
    DWORD elpStyleEntry[1];
};

struct LOGFONT
{
    // The sign chooses the measure: a positive height is that of the cell, a negative one that of
    // the characters without internal leading, and zero asks for a default.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
typedef LOGFONT LOGFONTA;
typedef LOGFONT* LPLOGFONT;

struct TEXTMETRIC
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
typedef TEXTMETRIC* LPTEXTMETRIC;

struct NEWTEXTMETRIC : TEXTMETRIC
{
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};

struct ENUMLOGFONT
{
    // Kept first so that a pointer to this record can also be read as a pointer to its LOGFONT, as
    // font enumeration callbacks do.
    LOGFONT elfLogFont;
    char elfFullName[LF_FULLFACESIZE];
    char elfStyle[LF_FACESIZE];
};

// The advance of a glyph is A + B + C, where A and C may be negative. The unsigned B makes the sum
// unsigned, so convert it to int before comparing or dividing.
struct ABC
{
    int abcA;
    UINT abcB;
    int abcC;
};

struct BITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};

#pragma pack(push, 1)
// Packed to match the file. With normal alignment two padding bytes would follow bfType and the
// size would be 16 instead of 14.
struct BITMAPFILEHEADER
{
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER
{
    // The header's own size, which tells the formats apart when a DIB is read: 40 for this record,
    // 12 for BITMAPCOREHEADER.
    DWORD biSize;
    LONG biWidth;
    // Positive for rows stored bottom up, negative for top down, so take the absolute value before
    // using it as a row count.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPCOREHEADER
{
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

// Blue comes first in memory, while a COLORREF has red in its lowest byte, so the two cannot be
// copied onto each other without swapping.
struct RGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct RGBTRIPLE
{
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
};

struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    // Stands for a colour table of varying length. With 256 colours the header and table take 40 +
    // 256 * 4 = 1064 bytes, more than sizeof(BITMAPINFO).
    RGBQUAD bmiColors[1];
};

struct BITMAPCOREINFO
{
    BITMAPCOREHEADER bmciHeader;
    RGBTRIPLE bmciColors[1];
};

struct DIBSECTION
{
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    void* dshSection;
    DWORD dsOffset;
};

// Row stride of a DIB: rows are padded to 32 bits.
constexpr LONG DibRowBytes(LONG width, int bitCount)
{
    // Adding 31 before the division rounds up to whole 32-bit words: 3 pixels of 24 bits are 72
    // bits, (72 + 31) / 32 is 3, so the row takes 12 bytes for 9 bytes of pixels. The width must
    // not be negative, and the bit count plus 31 must fit the integer type.
    return ((width * bitCount + 31) / 32) * 4;
}
