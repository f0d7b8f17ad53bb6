/*
 * Rewrites the primitive code of a line end from units of the 2048 box into pixels. SetLists fixes
 * where the Fill and Outline lists start; Transform then works out one angle and two scales and
 * hands each list that exists to TransformList, which steps from opcode to opcode up to the list's
 * end opcode. The results replace the box coordinates, so a second Transform on the same code
 * would take pixels for box units.
 */
#include "editor/model/symbols/end_symbol.h"

#include "editor/model/attributes/uml_kind.h"

#include <cmath>
#include <new>

namespace
{
// The direction of the segment from a to b; the quarter and half turns come
// out as the exact constants that the point mapping recognises.
double DirectionAngle(POINT a, POINT b)
{
    int dx = b.x - a.x, dy = b.y - a.y;
    if (dx != 0)
    {
        if (dy != 0) return std::atan2((double)dy, (double)dx);
        return dx > 0 ? 0.0 : kPi;
    }
    // Two equal points would end here as -kHalfPi; Transform keeps the angle at 0 for them and
    // does not call this.
    return dy > 0 ? kHalfPi : -kHalfPi;
}

// Quarter and half turns only swap and negate, so they add no error from sine and cosine: kHalfPi
// around (0, 0) takes (10, 0) to exactly (0, 10). The comparisons hold because DirectionAngle
// returns these same constants.
void TurnAbout(float& x, float& y, double angle, float px, float py)
{
    double dx = x - px, dy = y - py, rx, ry;
    if (angle == kPi)
        rx = -dx, ry = -dy;
    else if (angle == -kHalfPi)
        rx = dy, ry = -dx;
    else if (angle == kHalfPi)
        rx = -dy, ry = dx;
    else
    {
        double r = std::sqrt(dx * dx + dy * dy);
        double phi = std::atan2(dy, dx) + angle;
        rx = r * std::cos(phi), ry = r * std::sin(phi);
    }
    x = (float)(px + rx);
    y = (float)(py + ry);
}
} // namespace

void CEndSymbol::Reset()
{
    m_nCodeLength = 0;
    m_code.Data()[0] = 0;
    m_bRotatable = 1;
    m_bCentered = 0;
    m_nMagnify = 100;
    m_nLineTo = 0;
    m_bSilhouette = 0;
    m_nUmlKind = 0;
    m_strName.Empty();
    m_nFill = m_nOutline = -1;
}

CEndSymbol& CEndSymbol::operator=(const CEndSymbol& o)
{
    if (this == &o) return *this;
    // The copy holds only the code in use; taken first, so that a failing
    // allocation leaves this symbol as it was.
    m_code.Assign(o.m_code.Data(), o.m_nCodeLength > 0 ? o.m_nCodeLength : 1);
    m_strName = o.m_strName;
    m_bSilhouette = o.m_bSilhouette;
    m_nLineTo = o.m_nLineTo;
    m_bRotatable = o.m_bRotatable;
    m_bCentered = o.m_bCentered;
    m_nMagnify = o.m_nMagnify;
    m_nCodeLength = o.m_nCodeLength;
    m_nFill = o.m_nFill;
    m_nOutline = o.m_nOutline;
    return *this;
}

bool CEndSymbol::SetLists(int nFill, int nOutline, int nCodeLength)
{
    // An offset runs from -1 to nCodeLength - 1: with length 10, 9 is accepted and 10 refused. The
    // members change only after Reserve has succeeded, so a false answer leaves the old lists in
    // force.
    if (nCodeLength < 0 || nCodeLength > kCodeSize || nFill >= nCodeLength ||
        nOutline >= nCodeLength || nFill < -1 || nOutline < -1)
        return false;
    try
    {
        m_code.Reserve(nCodeLength);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    m_nFill = nFill;
    m_nOutline = nOutline;
    m_nCodeLength = nCodeLength;
    return true;
}

int CEndSymbol::GetUmlKind()
{
    if (m_nUmlKind == 0)
    {
        // A name without a kind is stored as -1, since 0 would start the lookup again on each
        // call.
        int k = UmlKindOfEndSymbolName(m_strName);
        m_nUmlKind = k == 0 ? -1 : k;
    }
    return m_nUmlKind;
}

void CEndSymbol::Transform(const RECT& rcEnd, POINT a, POINT b, float pivotX, float pivotY)
{
    double angle = 0.0;
    if (m_bRotatable && (a.x != b.x || a.y != b.y)) angle = DirectionAngle(a, b);
    // One less than the width puts box value 2048 on the last pixel: from left 10 to right 111 the
    // scale is 100 / 2048, so 2048 lands on 110 and 1024 on 60.
    float sx = (float)(rcEnd.right - rcEnd.left - 1) / 2048.0f;
    float sy = (float)(rcEnd.bottom - rcEnd.top - 1) / 2048.0f;
    if (m_nFill >= 0) TransformList(m_nFill, SOP_ENDFILL, angle, sx, sy, rcEnd, pivotX, pivotY);
    if (m_nOutline >= 0)
        TransformList(m_nOutline, SOP_ENDOUTLINE, angle, sx, sy, rcEnd, pivotX, pivotY);
}

void CEndSymbol::TransformList(int nStart, BYTE endOp, double angle, float sx, float sy,
                               const RECT& rc, float px, float py)
{
    const bool turn = m_bRotatable && angle != 0.0;
    auto mapPoint = [&](BYTE* p)
    {
        // The turn comes before the scaling because the pivot is in box units.
        CFloatPoint pt = ReadCode<CFloatPoint>(p);
        if (turn) TurnAbout(pt.m_fX, pt.m_fY, angle, px, py);
        pt.m_fX = pt.m_fX * sx + (float)rc.left;
        pt.m_fY = pt.m_fY * sy + (float)rc.top;
        WriteCode(p, pt);
    };
    auto mapRect = [&](BYTE* p)
    {
        mapPoint(p);     // left, top
        mapPoint(p + 8); // right, bottom share the layout of a point's x, y
    };
    int pos = nStart;
    while (pos < m_nCodeLength)
    {
        BYTE* p = m_code.Data() + pos;
        BYTE op = *p;
        if (op == endOp) return;
        int size = SymbolOperandSize(p, m_nCodeLength - pos - 1);
        if (size < 0 || pos + 1 + size > m_nCodeLength)
            return; // damaged code: stop rather than read past it
        BYTE* q = p + 1;
        switch (op)
        {
        case SOP_RECT:
            mapRect(q);
            break;
        case SOP_POLYLINE:
        case SOP_POLYGON:
        {
            int n = ReadCode<int32_t>(q);
            // The points follow the four byte count, 16 bytes apart, so point 2 is at q + 36.
            for (int i = 0; i < n; ++i)
                mapPoint(q + 4 + 16 * i);
            break;
        }
        case SOP_ELLIPSE:
        {
            CFloatRect r = ReadCode<CFloatRect>(q);
            // Only the centre is turned; half width and half height are just scaled.
            CFloatPoint c((r.m_fLeft + r.m_fRight) / 2, (r.m_fTop + r.m_fBottom) / 2);
            float hw = (r.m_fRight - r.m_fLeft) / 2 * sx, hh = (r.m_fBottom - r.m_fTop) / 2 * sy;
            BYTE tmp[16];
            WriteCode(tmp, c);
            mapPoint(tmp);
            c = ReadCode<CFloatPoint>(tmp);
            r.m_fLeft = c.m_fX - hw, r.m_fRight = c.m_fX + hw;
            r.m_fTop = c.m_fY - hh, r.m_fBottom = c.m_fY + hh;
            WriteCode(q, r);
            break;
        }
        case SOP_ROUNDRECT:
        {
            mapRect(q);
            // The corner is a size, not a place: it turns around the origin and gets no shift by
            // rc.
            CFloatPoint v = ReadCode<CFloatPoint>(q + 32);
            if (turn) TurnAbout(v.m_fX, v.m_fY, angle, 0.0f, 0.0f);
            v.m_fX *= sx, v.m_fY *= sy;
            WriteCode(q + 32, v);
            break;
        }
        case SOP_ARC:
        case SOP_CHORD:
        case SOP_PIE:
            mapRect(q);
            mapPoint(q + 32);
            mapPoint(q + 48);
            break;
        case SOP_LINE:
            mapPoint(q);
            mapPoint(q + 16);
            break;
        case SOP_CIRCLE:
        {
            // The centre moves like a point; the radius scales with the
            // smaller factor so that the circle stays round.
            mapPoint(q);
            CFloatLength r = ReadCode<CFloatLength>(q + 16);
            r.m_fValue *= sx < sy ? sx : sy;
            WriteCode(q + 16, r);
            break;
        }
        default:
            break;
        }
        pos += 1 + size;
    }
}
