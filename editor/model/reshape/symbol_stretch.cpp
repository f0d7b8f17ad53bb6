/*
 * Moves a symbol's points in box units, where 2048 is the full width or height of the figure. The
 * 69-point outlines are reshaped with the help of two template tables, while a stretch sends each
 * coordinate through one rule, StretchCoord, one axis at a time. CFigureSymbol::StretchRegion
 * checks the region, then hands that rule as a callback to MapPoints, which walks text boxes,
 * frames, byte-code lists and hot zone; connection points are kept apart and get the same rule
 * separately.
 */
#include "editor/model/reshape/symbol_stretch.h"

#include "editor/model/symbols/conpt_list.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/shape_parts.h"
#include "editor/model/symbols/symbol_code.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
// The top-left corner of the rounded rectangle, points 0..16.
constexpr POINT kCorner17[17] = {{0, 191},  {3, 172},  {7, 152}, {12, 134}, {20, 115}, {29, 98},
                                 {40, 82},  {53, 67},  {60, 60}, {67, 53},  {82, 40},  {98, 29},
                                 {115, 20}, {134, 12}, {152, 7}, {172, 3},  {191, 0}};

// Mirrors the one stored corner into the other three, reading it backwards where needed so the
// points keep running clockwise. Point 8 (60, 60) gives point 25 (940, 60), point 42 (940, 940)
// and point 59 (60, 940).
constexpr std::array<POINT, 69> BuildRoundRect()
{
    std::array<POINT, 69> t{};
    for (int k = 0; k <= 16; ++k)
    {
        t[k] = kCorner17[k];
        t[17 + k] = POINT{1000 - kCorner17[16 - k].x, kCorner17[16 - k].y};
        t[34 + k] = POINT{1000 - kCorner17[k].x, 1000 - kCorner17[k].y};
        t[51 + k] = POINT{kCorner17[16 - k].x, 1000 - kCorner17[16 - k].y};
    }
    t[68] = t[0];
    return t;
}

// The x of circle points 0..33, top to bottom down the left side.
constexpr int kCircleX[34] = {500, 476, 428, 379, 332, 287, 244, 203, 165, 130, 99, 72,
                              48,  30,  15,  6,   0,   0,   6,   15,  30,  48,  72, 99,
                              130, 165, 203, 244, 287, 332, 379, 428, 476, 500};

std::array<POINT, 67> BuildCircle()
{
    std::array<POINT, 67> t{};
    for (int k = 0; k <= 33; ++k)
    {
        // The height follows from the circle equation with radius 500, the upper half up to k =
        // 16. For k = 15, x is 6, off is about 77 and y is 423; point 51 mirrors it at x 994.
        const double off =
            std::sqrt(std::max(0.0, 250000.0 - (500.0 - kCircleX[k]) * (500.0 - kCircleX[k])));
        const int y = (int)std::lround(k <= 16 ? 500.0 - off : 500.0 + off);
        t[k] = POINT{kCircleX[k], y};
        t[66 - k] = POINT{1000 - kCircleX[k], y};
    }
    return t;
}

float Clamp2048(float v)
{
    return std::clamp(v, 0.0f, 2048.0f);
}

// Sets the cap or bulge depth a at the ends of the 69-point side outline.
void SetSideEnds(CFloatPoint* P, float a)
{
    P[0].m_fX = P[35].m_fX = P[68].m_fX = a;
    P[1].m_fX = P[34].m_fX = 2048.0f - a;
}

// One coordinate of a stretch (the rule of StretchSymbolPoint).
float StretchCoord(float v, int a, int b, float lo, float hi)
{
    if (a == b || a <= 0 || b <= 0) return v;
    const float fa = (float)a, fb = (float)b;
    bool keepNear;
    // An empty region is a single cut: coordinates before it hold to the near side, the others to
    // the far side, and a cut at 2048 holds them all to the near side.
    if (lo != hi)
    {
        // Strictly inside the region the box value stays, so the point scales with the figure; the
        // region's own edges count as outside.
        if (v > lo && v < hi) return v;
        keepNear = v <= lo;
    }
    else
        keepNear = v < lo || lo == 2048.0f;
    // A fixed distance is a smaller share of a larger figure. From size 400 to 600, an edge at 512
    // becomes 341.3 (100 units of the figure both times) and one at 1536 becomes 1706.7, so the
    // region between them grows from 200 to 400.
    v = keepNear ? v * fa / fb : 2048.0f - fa * (2048.0f - v) / fb;
    return Clamp2048(v);
}

// Moves every point of the primitives of one list of the code from pos
// until the end opcode; stops at a primitive that does not fit the code.
void MapList(BYTE* code, int len, int pos, BYTE endOp, const SymbolPointMap& map)
{
    while (pos >= 0 && pos < len && code[pos] != endOp)
    {
        const int size = SymbolOperandSize(code + pos, len - pos - 1);
        if (size < 0 || pos + 1 + size > len) return;
        BYTE* p = code + pos + 1;
        MapPrimitive(code[pos], p, map);
        // Steps by the checked size, not by p, because MapPrimitive leaves p in place for an
        // opcode it has no case for.
        pos += 1 + size;
    }
}
} // namespace

const std::array<POINT, 69> g_ptRoundRect69 = BuildRoundRect();
const std::array<POINT, 67> g_ptCircle67 = BuildCircle();

void OffsetBoxPoint(CFloatPoint& p, float dx, float dy)
{
    p.m_fX = Clamp2048(p.m_fX + dx);
    p.m_fY = Clamp2048(p.m_fY + dy);
}

void RoundCornerPoints(int n, CFloatPoint* P, float dx, float dy)
{
    if ((dx == 0 && dy == 0) || !P || n != 69) return;
    // Taken before the loop, which overwrites points 0 and 16.
    CFloatPoint N(P[16].m_fX, P[0].m_fY);
    OffsetBoxPoint(N, dx, dy);
    const float tx = (float)g_ptRoundRect69[16].x, ty = (float)g_ptRoundRect69[0].y;
    for (int i = 0; i < 69; ++i)
    {
        const int Tx = g_ptRoundRect69[i].x, Ty = g_ptRoundRect69[i].y;
        if (Tx == 0 || Tx == 1000)
            OffsetBoxPoint(P[i], 0, Ty < 500 ? dy : -dy);
        else if (Ty == 0 || Ty == 1000)
            OffsetBoxPoint(P[i], Tx < 500 ? dx : -dx, 0);
        else
        {
            // Arc points are rebuilt from the template, not shifted: with the corner at x 382,
            // template x 60 gives 60 * 382 / 191 = 120, and its mirror 940 gives 1928.
            P[i].m_fX =
                Tx < 500 ? (float)Tx * N.m_fX / tx : 2048.0f - (float)(1000 - Tx) * N.m_fX / tx;
            P[i].m_fY =
                Ty < 500 ? (float)Ty * N.m_fY / ty : 2048.0f - (float)(1000 - Ty) * N.m_fY / ty;
        }
    }
}

// Both side edits write points up to 68, so they need the whole outline.
void RoundSidePoints(int n, CFloatPoint* P, float dx)
{
    if (n < 69 || !P || dx == 0) return;
    const float a = std::max(P[0].m_fX + dx, 0.0f);
    // Maps the template's half width of 500 to the depth a: with a = 250, template x 428 becomes
    // 214, so points 2 and 67 land at x 1834 and 214.
    const float s = a * 0.002f;
    for (int k = 0; k <= 31; ++k)
    {
        const float v = a == 0 ? 0.0f : Clamp2048((float)g_ptCircle67[k + 2].x * s);
        P[2 + k].m_fX = 2048.0f - v;
        P[67 - k].m_fX = v;
        P[67 - k].m_fY = P[2 + k].m_fY;
    }
    SetSideEnds(P, a);
}

void ArcSidePoints(int n, CFloatPoint* P, float dx)
{
    if (n < 69 || !P || dx == 0) return;
    const double a = std::max((double)P[0].m_fX + dx, 0.0);
    // The radius of the circle whose arc spans the height of 2048 and is a deep. For a = 256 it is
    // 2176; at d = 1024 the offset u is 2176 - 1920 = 256, and at mid-height it is 0, so the side
    // touches the box edge there.
    const double rho = a == 0 ? 0.0 : (a * a + 1048576.0) / (2.0 * a);
    for (int k = 0; k <= 31; ++k)
    {
        const double d = std::fabs(1024.0 - P[2 + k].m_fY);
        double u = a == 0 ? 0.0 : rho - std::sqrt(std::max(0.0, rho * rho - d * d));
        u = std::clamp(u, 0.0, 2048.0);
        P[2 + k].m_fX = (float)(2048.0 - u);
        P[67 - k].m_fX = (float)u;
    }
    SetSideEnds(P, (float)a);
}

void StretchSymbolPoint(CFloatPoint& p, SIZE a, SIZE b, const CFloatRect& z)
{
    p.ApplyAnchorForSize(a, true);
    p.m_fX = StretchCoord(p.m_fX, a.cx, b.cx, z.m_fLeft, z.m_fRight);
    p.m_fY = StretchCoord(p.m_fY, a.cy, b.cy, z.m_fTop, z.m_fBottom);
    p.ApplyAnchorInverse(b, -1, -1);
}

void StretchSymbolRect(CFloatRect& r, SIZE a, SIZE b, const CFloatRect& z)
{
    CFloatPoint tl = r.GetTopLeft(), br = r.GetBottomRight();
    StretchSymbolPoint(tl, a, b, z);
    StretchSymbolPoint(br, a, b, z);
    r.SetCorners(tl, br);
}

BOOL MapPrimitive(BYTE op, BYTE*& p, const SymbolPointMap& map)
{
    auto point = [&](BYTE* at)
    {
        CFloatPoint pt = ReadCode<CFloatPoint>(at);
        map(pt);
        WriteCode(at, pt);
    };
    auto rect = [&](BYTE* at)
    {
        CFloatRect r = ReadCode<CFloatRect>(at);
        CFloatPoint tl = r.GetTopLeft(), br = r.GetBottomRight();
        map(tl);
        map(br);
        r.SetCorners(tl, br);
        WriteCode(at, r);
    };
    switch (op)
    {
    case SOP_RECT:
    case SOP_ELLIPSE:
        rect(p);
        p += 32;
        break;
    case SOP_ROUNDRECT:
        rect(p); // the corner size after it stays
        p += 48;
        break;
    case SOP_POLYLINE:
    case SOP_POLYGON:
    {
        // The count is used as read, so the caller must have checked that 16 bytes per point
        // follow, as MapList does through SymbolOperandSize.
        const int n = ReadCode<int32_t>(p);
        p += 4;
        for (int i = 0; i < n; ++i, p += 16)
            point(p);
        break;
    }
    case SOP_ARC:
    case SOP_CHORD:
    case SOP_PIE:
        rect(p);
        point(p + 32);
        point(p + 48);
        p += 64;
        break;
    case SOP_LINE:
        point(p);
        point(p + 16);
        p += 32;
        break;
    case SOP_CIRCLE:
        point(p); // the radius stays
        p += 24;
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL StretchPrimitive(BYTE op, BYTE*& p, SIZE a, SIZE b, const CFloatRect& z)
{
    return MapPrimitive(op, p, [&](CFloatPoint& pt) { StretchSymbolPoint(pt, a, b, z); });
}

BOOL CConPtList::StretchRegion(SIZE a, SIZE b, const CFloatRect& z)
{
    for (int i = 0; i < GetCount(); ++i)
        if (CConPt* pt = GetAt(i)) StretchSymbolPoint(pt->m_pos, a, b, z);
    return TRUE;
}

bool CFigureSymbol::StretchRegion(SIZE a, SIZE b, const CFloatRect& z)
{
    // Only an axis whose size changes needs a region with some extent, since the difference has to
    // go somewhere. The test precedes the first write, so a refusal leaves the symbol as it was.
    if ((a.cx != b.cx && !(z.m_fLeft < z.m_fRight)) || (a.cy != b.cy && !(z.m_fTop < z.m_fBottom)))
        return false;
    MapPoints([&](CFloatPoint& pt) { StretchSymbolPoint(pt, a, b, z); });
    m_conPts.StretchRegion(a, b, z);
    UpdateNameTabCorner();
    SetDropAnchors(FALSE);
    return true;
}

void CFigureSymbol::MapPoints(const SymbolPointMap& map)
{
    auto mapRect = [&](CFloatRect& r)
    {
        CFloatPoint tl = r.GetTopLeft(), br = r.GetBottomRight();
        map(tl);
        map(br);
        r.SetCorners(tl, br);
    };
    for (int i = 0; i < m_nTextBoxCount; ++i)
    {
        const int at = m_nTextBoxes + 32 * i;
        // Text boxes lie in the code buffer, 32 bytes each; the walk ends at the first one that
        // would pass the code's length.
        if (m_nTextBoxes < 0 || at + 32 > m_nCodeLength) break;
        CFloatRect r = ReadCode<CFloatRect>(m_code.Data() + at);
        mapRect(r);
        WriteCode(m_code.Data() + at, r);
    }
    for (int i = 0; m_pFrames && i < m_nFrameCount; ++i)
        mapRect(m_pFrames->frames[i]);
    MapList(m_code.Data(), m_nCodeLength, m_nFill, SOP_ENDFILL, map);
    MapList(m_code.Data(), m_nCodeLength, m_nOutline, SOP_ENDOUTLINE, map);
    MapList(m_code.Data(), m_nCodeLength, m_nMiniOutline, SOP_ENDOUTLINE, map);
    if (m_hotZone.HasPoints())
    {
        std::vector<CFloatPoint> pts(CHotZone::kMaxPoints);
        int n = 0;
        if (m_hotZone.GetPoints(n, pts.data()))
        {
            for (int i = 0; i < n; ++i)
                map(pts[i]);
            m_hotZone.SetPoints(n, pts.data());
        }
    }
}
