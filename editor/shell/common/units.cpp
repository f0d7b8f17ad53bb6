/*
 * Does the arithmetic behind the editor's length conversions. The Metric setting is the only
 * outside state, read again at each call by the user-length functions and AppendLengthUnit. Line
 * widths and HIMETRIC values are rounded, while the other integer results drop their fraction. The
 * point and rectangle versions change their argument in place, one coordinate at a time.
 */
#include "editor/shell/common/units.h"

#include "editor/model/common/zarn_settings.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/display.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

// AppendUnit calls this before each lookup; call_once keeps the registration to a single run, also
// across threads.
void RegisterUnitStrings()
{
    static std::once_flag once;
    std::call_once(
        once,
        [] {
            RegisterStrings({{IDS_UNIT_INCH, "in"}, {IDS_UNIT_CM, "cm"}, {IDS_UNIT_POINT, "pt"}});
        });
}

int LineWidthPointsToUnits(float pt)
{
    if (pt <= 0.0f) return 0;
    if (pt <= 0.36f) return 1;
    if (pt <= 0.66f) return 2;
    if (pt <= 0.86f) return 3;
    // The wide widths of the width list keep their exact codes.
    static const struct
    {
        // Both bounds are inclusive and override the formula below: 9.875 pt gives 36 here, where
        // the formula would give 35.
        float lo, hi;
        int code;
    } kWide[] = {{9.875f, 10.125f, 36},   {18.875f, 19.125f, 68},  {27.875f, 28.125f, 100},
                 {36.875f, 37.125f, 132}, {45.875f, 46.125f, 164}, {54.875f, 55.125f, 196},
                 {63.875f, 64.125f, 228}};
    for (const auto& w : kWide)
        if (pt >= w.lo && pt <= w.hi) return w.code;
    // 3.5555556 is 256 / 72, and the added half rounds to nearest: 12 pt gives 43.
    return (int)(pt * 3.5555556f + 0.5f);
}

// The listed codes need their own cases: 36 would come out of the default as 10.25 and not 10. The
// default rounds to quarter points, so 43 gives 12.
float LineWidthUnitsToPoints(int nCode)
{
    switch (nCode)
    {
    case 0:
        return 0.0f;
    case 1:
        return 0.25f;
    case 2:
        return 0.5f;
    case 3:
        return 0.75f;
    case 4:
        return 1.0f;
    case 36:
        return 10.0f;
    case 68:
        return 19.0f;
    case 100:
        return 28.0f;
    case 132:
        return 37.0f;
    case 164:
        return 46.0f;
    case 196:
        return 55.0f;
    case 228:
        return 64.0f;
    default:
        return (float)(int)((float)nCode * 0.28125f * 4.0f + 0.5f) * 0.25f;
    }
}

int UnitsToPoints(int n)
{
    // Whole points only: 100 units give 28, from 28.125.
    return n * 72 / 256;
}

float UnitsToInches(int n)
{
    return (float)n / 256.0f;
}

float UnitsToCm(int n)
{
    return (float)n * 0.01f;
}

int InchesToUnits(float x)
{
    // Cuts toward zero: 0.13 inch gives 33, from 33.28.
    return (int)(x * 256.0f);
}

int CmToUnits(float x)
{
    return (int)(x * 100.0f);
}

float UnitsToUserLength(int n)
{
    return ZarnSettings().Metric ? UnitsToCm(n) : UnitsToInches(n);
}

int UserLengthToUnits(float x)
{
    return ZarnSettings().Metric ? CmToUnits(x) : InchesToUnits(x);
}

// Appends in place, so psz must hold a terminated string with room for three more characters.
// Without a unit string only the blank is added.
static void AppendUnit(char* psz, UINT id)
{
    RegisterUnitStrings();
    const char* unit = LoadStringText(id);
    std::strcat(psz, " ");
    if (unit) std::strcat(psz, unit);
}

void AppendLengthUnit(char* psz)
{
    AppendUnit(psz, ZarnSettings().Metric ? IDS_UNIT_CM : IDS_UNIT_INCH);
}

void AppendPointUnit(char* psz)
{
    AppendUnit(psz, IDS_UNIT_POINT);
}

// UnitsToPixels lives with PixelsToUnits in the model's screen units.

int UnitsToHimetric(int n)
{
    // Counts 256 units per inch whatever the Metric setting. MulDiv rounds to nearest, so 1 unit
    // gives 10, from 9.92.
    return MulDiv(n, 2540, 256);
}

void GetRectSizeHimetric(const RECT& rc, SIZE& size)
{
    size.cx = UnitsToHimetric(rc.right - rc.left);
    size.cy = UnitsToHimetric(rc.bottom - rc.top);
}

int ScaleInt1000To2048(int n)
{
    // The product is taken in 64 bits because n * 2048 leaves the int range from 1048576 on.
    return n == 0 ? 0 : (int)((long long)n * 2048 / 1000);
}

void ScaleIntPoint1000To2048(POINT& pt)
{
    pt.x = ScaleInt1000To2048(pt.x);
    pt.y = ScaleInt1000To2048(pt.y);
}

float ScaleFloat1000To2048(float f)
{
    return f == 0.0f ? 0.0f : f * 2.048f;
}

void ScalePoint1000To2048(CFloatPoint& pt)
{
    pt.m_fX = ScaleFloat1000To2048(pt.m_fX);
    pt.m_fY = ScaleFloat1000To2048(pt.m_fY);
}

void ScaleRect1000To2048(CFloatRect& rc)
{
    rc.m_fLeft = ScaleFloat1000To2048(rc.m_fLeft);
    rc.m_fTop = ScaleFloat1000To2048(rc.m_fTop);
    rc.m_fRight = ScaleFloat1000To2048(rc.m_fRight);
    rc.m_fBottom = ScaleFloat1000To2048(rc.m_fBottom);
}

float ScaleFloat2048To1000(float f)
{
    // The factor is exactly 1000 / 2048.
    return f * 0.48828125f;
}

void ScalePoint2048To1000(CFloatPoint& pt)
{
    pt.m_fX = ScaleFloat2048To1000(pt.m_fX);
    pt.m_fY = ScaleFloat2048To1000(pt.m_fY);
}

void ScaleRect2048To1000(CFloatRect& rc)
{
    rc.m_fLeft = ScaleFloat2048To1000(rc.m_fLeft);
    rc.m_fTop = ScaleFloat2048To1000(rc.m_fTop);
    rc.m_fRight = ScaleFloat2048To1000(rc.m_fRight);
    rc.m_fBottom = ScaleFloat2048To1000(rc.m_fBottom);
}

// t runs from 0 at p1 to 255 at p2, and both ends are met exactly. Between 0 and 100, t = 128
// gives 50.
void InterpolatePoint255(POINT& out, int t, const POINT& p1, const POINT& p2)
{
    out.x = p1.x + (p2.x - p1.x) * t / 255;
    out.y = p1.y + (p2.y - p1.y) * t / 255;
}

void PointRatiosInRect255(int x, int y, int& rx, int& ry, const RECT& rc)
{
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    // The distance has no sign: with left 100 and width 200, x = 90 and x = 110 both give 12. A
    // point beyond the right edge gives more than 255.
    rx = width == 0 ? 0 : std::abs(x - rc.left) * 255 / width;
    ry = height == 0 ? 0 : std::abs(y - rc.top) * 255 / height;
}
