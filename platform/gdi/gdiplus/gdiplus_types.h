// Value types of the GDI+ subset: status codes, enumerations, ARGB colours,
// integer and float points, sizes and rectangles, and the 3 x 2 affine
// matrix with row-vector products (x' = x m11 + y m21 + dx), whose
// Prepend/Append orders decide whether a new operation applies before or
// after the existing transformation.
#pragma once

#include "platform/base/win_types.h"

namespace Gdiplus
{
// Points and rectangles are stored in single precision, while the matrix and the curve
// calculations work in double and round on output.
typedef float REAL;
// Alpha in the top byte, then red, green and blue, as the shifts in Color lay out.
typedef DWORD ARGB;
typedef int PixelFormat;
typedef UINT GraphicsState;

// Ok is zero, so a nonzero value means the operation did not succeed.
enum Status
{
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

enum Unit
{
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

enum SmoothingMode
{
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
};

enum InterpolationMode
{
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum CompositingQuality
{
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

// Prepend makes the new operation act on points before the existing matrix, Append after it. The
// Matrix methods default to Prepend, so the operation added last is applied first.
enum MatrixOrder
{
    MatrixOrderPrepend = 0,
    MatrixOrderAppend = 1,
};

enum CoordinateSpace
{
    CoordinateSpaceWorld = 0,
    CoordinateSpacePage = 1,
    CoordinateSpaceDevice = 2,
};

// Alternate fills areas enclosed an odd number of times; winding fills wherever the signed
// crossings do not cancel out. The two differ where figures overlap: two nested figures drawn in
// the same direction leave a hole only under Alternate.
enum FillMode
{
    FillModeAlternate = 0,
    FillModeWinding = 1,
};

// Exclude and Complement are mirror images: Exclude keeps the existing area outside the new one,
// Complement keeps the new area outside the existing one.
enum CombineMode
{
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

enum LineJoin
{
    LineJoinMiter = 0,
    LineJoinBevel = 1,
    LineJoinRound = 2,
    LineJoinMiterClipped = 3,
};

// The anchor values all have bit 0x10 set, which separates them from the plain caps 0 to 3.
enum LineCap
{
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
};

// The values equal those of the matching LineCap entries, which is why 1, the square cap, is left
// out.
enum DashCap
{
    DashCapFlat = 0,
    DashCapRound = 2,
    DashCapTriangle = 3,
};

enum DashStyle
{
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};

enum WrapMode
{
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4,
};

enum LinearGradientMode
{
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};

enum BrushType
{
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4,
};

enum ImageType
{
    ImageTypeUnknown = 0,
    ImageTypeBitmap = 1,
    ImageTypeMetafile = 2,
};

// Distinct bits, so modes can be combined: read and write together are 3.
enum ImageLockMode
{
    ImageLockModeRead = 1,
    ImageLockModeWrite = 2,
    ImageLockModeUserInputBuf = 4,
};

enum ColorMatrixFlags
{
    ColorMatrixFlagsDefault = 0,
    ColorMatrixFlagsSkipGrays = 1,
    ColorMatrixFlagsAltGray = 2,
};

enum ColorAdjustType
{
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4,
    ColorAdjustTypeCount = 5,
    ColorAdjustTypeAny = 6,
};

// Pixel formats: index in the low byte, bits per pixel in the second byte,
// flags above.
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;
constexpr PixelFormat PixelFormatUndefined = 0;
// Works out to 0x00021808: index 8, 0x18 = 24 bits per pixel and the GDI flag.
constexpr PixelFormat PixelFormat24bppRGB = (8 | (24 << 8) | PixelFormatGDI);
constexpr PixelFormat PixelFormat32bppRGB = (9 | (32 << 8) | PixelFormatGDI);
// Works out to 0x0026200A. It differs from the premultiplied format below in its index and in
// carrying the canonical flag in place of the PAlpha flag.
constexpr PixelFormat PixelFormat32bppARGB =
    (10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical);
// Carries both alpha flags, so a test for PixelFormatAlpha alone matches this format as well as
// the plain ARGB one.
constexpr PixelFormat PixelFormat32bppPARGB =
    (11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI);
inline UINT GetPixelFormatSize(PixelFormat f)
{
    // Reads the second byte: 0x0026200A shifted right by 8 is 0x2620, whose low byte 0x20 is 32.
    // PixelFormatUndefined gives 0.
    return (f >> 8) & 0xFF;
}

// A colour packed in one ARGB value, with the colour channels stored as given and not multiplied
// by alpha.
class Color
{
public:
    // The underlying type is ARGB so that values with the top bit set stay unsigned and fit the
    // one-argument constructor.
    enum : ARGB
    {
        Black = 0xFF000000,
        White = 0xFFFFFFFF,
        Red = 0xFFFF0000,
        // Green at half intensity, 0x80 and not 0xFF.
        Green = 0xFF008000,
        Blue = 0xFF0000FF,
        // White with zero alpha, so dropping the alpha, as ToCOLORREF does, turns it into opaque
        // white.
        Transparent = 0x00FFFFFF,
    };
    enum
    {
        AlphaShift = 24,
        RedShift = 16,
        GreenShift = 8,
        BlueShift = 0,
    };

    // The default is opaque black, not transparent.
    Color() : m_argb(Black) {}
    // Not explicit, so a plain ARGB number converts to Color. A COLORREF has red and blue the
    // other way round and must go through SetFromCOLORREF.
    Color(ARGB argb) : m_argb(argb) {}
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}

    // The cast to BYTE drops everything above the wanted channel, so no mask is needed here or in
    // the getters below.
    BYTE GetA() const { return (BYTE)(m_argb >> AlphaShift); }
    BYTE GetR() const { return (BYTE)(m_argb >> RedShift); }
    BYTE GetG() const { return (BYTE)(m_argb >> GreenShift); }
    BYTE GetB() const { return (BYTE)(m_argb >> BlueShift); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }
    ARGB GetValue() const { return m_argb; }
    void SetValue(ARGB argb) { m_argb = argb; }
    // An opaque colour from a COLORREF (0x00BBGGRR).
    void SetFromCOLORREF(COLORREF c)
    {
        m_argb = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c));
    }
    // Alpha has no place in a COLORREF, so a half-transparent colour sent through here and back
    // through SetFromCOLORREF returns opaque.
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }

    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        // Each byte is widened to ARGB before shifting; a BYTE would otherwise promote to signed
        // int, where 255 << 24 does not fit. Opaque red packs to 0xFFFF0000.
        return ((ARGB)a << AlphaShift) | ((ARGB)r << RedShift) | ((ARGB)g << GreenShift) |
               ((ARGB)b << BlueShift);
    }

private:
    ARGB m_argb;
};

struct PointF
{
    PointF() : X(0), Y(0) {}
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    REAL X, Y;
};

struct Point
{
    Point() : X(0), Y(0) {}
    Point(INT x, INT y) : X(x), Y(y) {}
    INT X, Y;
};

struct SizeF
{
    SizeF() : Width(0), Height(0) {}
    SizeF(REAL w, REAL h) : Width(w), Height(h) {}
    REAL Width, Height;
};

struct Size
{
    Size() : Width(0), Height(0) {}
    Size(INT w, INT h) : Width(w), Height(h) {}
    INT Width, Height;
};

// Position and size, not two corners: X = 10 with Width = 5 has its right edge at 15. The
// constructor does not reorder negative sizes.
struct RectF
{
    RectF() : X(0), Y(0), Width(0), Height(0) {}
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    // Negative sizes count as empty too, the same test AddRectangle uses to skip a rectangle.
    BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    REAL X, Y, Width, Height;
};

struct Rect
{
    Rect() : X(0), Y(0), Width(0), Height(0) {}
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    INT GetLeft() const { return X; }
    INT GetTop() const { return Y; }
    // Derived from X and Width on each call, so changing X moves the right edge along with the
    // left.
    INT GetRight() const { return X + Width; }
    INT GetBottom() const { return Y + Height; }
    BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    INT X, Y, Width, Height;
};

// An affine transformation for row vectors. The default constructor gives identity, and operations
// change the object in place.
class Matrix
{
public:
    Matrix() { Reset(); }
    // The floats widen to double exactly, but a value computed in double is rounded to float on
    // the way in; Rotate avoids this by setting elements directly.
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) : m{m11, m12, m21, m22, dx, dy}
    {
    }

    // Allocates with new, so the caller must delete the result.
    Matrix* Clone() const { return new Matrix(*this); }
    Status Reset();
    // Writes six floats, so the buffer must hold at least that many; precision beyond float is
    // lost.
    Status GetElements(REAL* out) const;
    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    REAL OffsetX() const { return (REAL)m[4]; }
    REAL OffsetY() const { return (REAL)m[5]; }

    Status Multiply(const Matrix* other, MatrixOrder order = MatrixOrderPrepend);
    Status Translate(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status Invert();
    BOOL IsInvertible() const;
    BOOL IsIdentity() const;
    // Changes the points in place. The default count handles a single point passed by address.
    Status TransformPoints(PointF* pts, INT count = 1) const;
    Status TransformPoints(Point* pts, INT count = 1) const;

    // Double-precision access for the renderer.
    void Apply(double& x, double& y) const;
    // Points into this object, so the values follow later changes and the pointer must not outlive
    // the matrix.
    const double* Elements() const { return m; }
    // this = a * b (a applied first).
    void SetProduct(const Matrix& a, const Matrix& b);

private:
    // In order m11, m12, m21, m22, dx, dy. The third column of the full matrix is fixed at 0, 0, 1
    // and is not stored.
    double m[6];
};
} // namespace Gdiplus
