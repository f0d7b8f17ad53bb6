/*
 * Keeps a figure's shape as primitive code in box units and maps it onto pixel rectangles. The
 * Fill, Outline and MiniOutline lists and the text boxes share one buffer and are found by
 * offsets, -1 for none, so an edit that moves bytes has to move the offsets too. MapToRect copies
 * the code into a buffer of the calling thread and rewrites only that copy, so one symbol can be
 * mapped to many rectangles. The shape kind, which UpdateShapeKind derives from the name and the
 * outline, then decides on exact drawing, reshape handles and text sectors.
 */
#include "editor/model/symbols/figure_symbol.h"

#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/attributes/uml_kind.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>

namespace
{
// Work storage of the mapping, one per thread (draw passes run on several).
thread_local BYTE t_mapBuffer[CFigureSymbol::kCodeSize];

// v + 0.5 truncated toward zero.
int RoundHalf(float v)
{
    // Negative values lean toward zero: 2.5 gives 3, but -1.6 gives -1.
    return (int)(v + 0.5f);
}

const char* const kDiamondNames[] = {"decision",       "decision2",   "diamond",
                                     "SDL decision",   "ER relation", "ER relation2",
                                     "diamond double", "condition"};

// Steps over one primitive at pos of a code of length len: the position of
// the next one, or -1 when the code is damaged there.
int NextPrimitive(const BYTE* code, int pos, int len)
{
    // The result may equal len when the primitive is the last one; the loops of the callers end on
    // that, while -1 tells them of damage.
    if (pos < 0 || pos >= len) return -1;
    int size = SymbolOperandSize(code + pos, len - pos - 1);
    if (size < 0 || pos + 1 + size > len) return -1;
    return pos + 1 + size;
}

// The end of the list starting at pos (just past its end opcode), or -1.
int ListEnd(const BYTE* code, int pos, int len, BYTE endOp)
{
    while (pos >= 0 && pos < len)
    {
        if (code[pos] == endOp) return pos + 1;
        pos = NextPrimitive(code, pos, len);
    }
    return -1;
}

CFloatPoint PlainPoint(float x, float y)
{
    return CFloatPoint(x, y, 0, 0);
}
} // namespace

// The bytes are those of the last MapToRect on the calling thread; the next call there overwrites
// them.
const BYTE* GetSymbolMapBuffer()
{
    return t_mapBuffer;
}

void CFigureSymbol::Reset()
{
    m_strName.Empty();
    m_nCodeLength = 0;
    m_code.Data()[0] = 0;
    m_nFill = m_nOutline = m_nMiniOutline = m_nTextBoxes = -1;
    m_nTextBoxCount = 0;
    m_nFrameCount = 0;
    m_pFrames.reset();
    m_bFixedAspect = m_bInternalIcon = m_bSilhouette = m_bOversizeText = m_bXRenderHot = 0;
    m_nShapeKind = 0;
    m_nDisplayScale = 100;
    m_nDisplayThick = 1;
    m_nHeight = m_nWidth = 0;
    m_hotZone.Free();
    m_conPts.Reset();
    m_nUmlKind = 0;
    m_bMark = 0;
}

CFigureSymbol& CFigureSymbol::operator=(const CFigureSymbol& o)
{
    if (this == &o) return *this;
    // The copy holds only the code in use; taken first, with the frames, so
    // that a failing allocation leaves this symbol as it was.
    std::unique_ptr<CTextBoxFrames> frames;
    // The frames are cloned rather than shared, so each symbol owns its own and a later AddTextBox
    // on one does not touch the other.
    if (o.m_pFrames) frames = std::make_unique<CTextBoxFrames>(*o.m_pFrames);
    // At least one byte is taken even from an empty code, because Reset writes to byte 0.
    m_code.Assign(o.m_code.Data(), o.m_nCodeLength > 0 ? o.m_nCodeLength : 1);
    m_pFrames = std::move(frames);
    m_strName = o.m_strName;
    m_bFixedAspect = o.m_bFixedAspect;
    m_nShapeKind = o.m_nShapeKind;
    m_bInternalIcon = o.m_bInternalIcon;
    m_bSilhouette = o.m_bSilhouette;
    m_nDisplayScale = o.m_nDisplayScale;
    m_nDisplayThick = o.m_nDisplayThick;
    m_bOversizeText = o.m_bOversizeText;
    m_bXRenderHot = o.m_bXRenderHot;
    m_nHeight = o.m_nHeight;
    m_nWidth = o.m_nWidth;
    m_nTextBoxCount = o.m_nTextBoxCount;
    m_nFrameCount = o.m_nFrameCount;
    m_nCodeLength = o.m_nCodeLength;
    // Offsets, not pointers: the positions are re-based into this buffer.
    m_nFill = o.m_nFill;
    m_nOutline = o.m_nOutline;
    m_nMiniOutline = o.m_nMiniOutline;
    m_nTextBoxes = o.m_nTextBoxes;
    m_conPts.CopyFrom(o.m_conPts);
    m_hotZone = o.m_hotZone;
    return *this;
}

// Compares what the symbol draws and how it connects; the name and the mark take no part. The
// counts are compared first so that the loops below use indexes valid in both symbols, and the
// code lengths before memcmp so that it stays within both codes. Coordinates in the code are
// compared as bytes, so 0.0 and -0.0 count as different.
bool CFigureSymbol::IsEqual(const CFigureSymbol& o) const
{
    if (m_nHeight != o.m_nHeight || m_nWidth != o.m_nWidth || m_bFixedAspect != o.m_bFixedAspect ||
        m_nDisplayThick != o.m_nDisplayThick || m_bInternalIcon != o.m_bInternalIcon ||
        m_bSilhouette != o.m_bSilhouette || m_bXRenderHot != o.m_bXRenderHot ||
        m_bOversizeText != o.m_bOversizeText || m_nDisplayScale != o.m_nDisplayScale ||
        m_nShapeKind != o.m_nShapeKind || m_nTextBoxCount != o.m_nTextBoxCount ||
        m_nFrameCount != o.m_nFrameCount)
        return false;
    for (int i = 0; i < m_nTextBoxCount; ++i)
        if (GetTextBoxSides(i) != o.GetTextBoxSides(i)) return false;
    for (int i = 0; i < m_nFrameCount; ++i)
        if (!GetFrame(i).IsEqual(o.GetFrame(i))) return false;
    if (m_nCodeLength != o.m_nCodeLength ||
        std::memcmp(m_code.Data(), o.m_code.Data(), m_nCodeLength) != 0)
        return false;
    return m_conPts.IsEqual(o.m_conPts) && m_hotZone.IsEqual(o.m_hotZone);
}

bool CFigureSymbol::SetLists(int nFill, int nOutline, int nMiniOutline, int nTextBoxes,
                             int nTextBoxCount, int nCodeLength)
{
    auto inCode = [&](int off) { return off == -1 || (off >= 0 && off < nCodeLength); };
    if (nCodeLength < 0 || nCodeLength > kCodeSize || !inCode(nFill) || !inCode(nOutline) ||
        !inCode(nMiniOutline) || nTextBoxCount < 0 || nTextBoxCount > kMaxTextBoxes)
        return false;
    // The text boxes are bare rectangles of 32 bytes without opcodes and must fit as one block:
    // two boxes in a code of length 100 may start at 36, since 36 + 64 is 100, but not at 37.
    if (nTextBoxCount > 0 && (nTextBoxes < 0 || nTextBoxes + 32 * nTextBoxCount > nCodeLength))
        return false;
    if (!HoldsCode(nCodeLength)) return false;
    m_nFill = nFill;
    m_nOutline = nOutline;
    m_nMiniOutline = nMiniOutline;
    // With a count of 0 the offset passed in is ignored and stored as none.
    m_nTextBoxes = nTextBoxCount > 0 ? nTextBoxes : -1;
    m_nTextBoxCount = nTextBoxCount;
    m_nCodeLength = nCodeLength;
    return true;
}

// Turns a failed allocation into false, so that the callers can refuse before they change any
// member.
bool CFigureSymbol::HoldsCode(int n)
{
    try
    {
        m_code.Reserve(n);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CFigureSymbol::AddTextBox(const CFloatRect& rc)
{
    if (m_nTextBoxCount >= kMaxTextBoxes || m_nCodeLength + 32 > kCodeSize ||
        !HoldsCode(m_nCodeLength + 32))
        return false;
    // Only the first box sets the offset. GetTextBox finds box i at 32 * i from there, so nothing
    // else may be appended to the code between two boxes.
    if (m_nTextBoxCount == 0) m_nTextBoxes = m_nCodeLength;
    WriteCode(m_code.Data() + m_nCodeLength, rc);
    m_nCodeLength += 32;
    // A plain box gets no sides; AddFramedTextBox sets its own flags after this call.
    if (m_pFrames) m_pFrames->sideFlags[m_nTextBoxCount] = 0;
    ++m_nTextBoxCount;
    return true;
}

bool CFigureSymbol::AddFramedTextBox(const CFloatRect& rc, const CFloatRect& frame, int sideFlags)
{
    // The index is taken before AddTextBox raises the count.
    int i = m_nTextBoxCount;
    if (!m_pFrames)
    {
        m_pFrames.reset(new (std::nothrow) CTextBoxFrames());
        if (!m_pFrames) return false;
    }
    if (!AddTextBox(rc)) return false;
    m_pFrames->frames[i] = frame;
    m_pFrames->sideFlags[i] = sideFlags & (TBSIDE_LEFT | TBSIDE_TOP | TBSIDE_RIGHT | TBSIDE_BOTTOM);
    // The count reaches up to the highest framed box, not the number of framed ones: two plain
    // boxes followed by a framed one give 3.
    m_nFrameCount = std::max(m_nFrameCount, i + 1);
    return true;
}

// The index is not checked against the count; GetFrameRect does that before it calls. Without any
// frames each index gives the same default rectangle.
const CFloatRect& CFigureSymbol::GetFrame(int i) const
{
    static const CFloatRect kNoFrame;
    return m_pFrames ? m_pFrames->frames[i] : kNoFrame;
}

bool CFigureSymbol::GetTextBox(int i, CFloatRect& out) const
{
    if (i < 0 || i >= m_nTextBoxCount || m_nTextBoxes < 0) return false;
    out = ReadCode<CFloatRect>(m_code.Data() + m_nTextBoxes + 32 * i);
    return true;
}

// Gives an offset from the rectangle's corner rather than a place, which suits sizes such as a
// corner or a radius. MapPointToFigure adds the corner for real positions.
void CFigureSymbol::ScaleBoxPoint(CFloatPoint& p, const RECT& rc, double angle)
{
    CFloatPoint in = p;
    MapBoxPointToSize(in, p, rc.right - rc.left - 1, rc.bottom - rc.top - 1, angle);
}

void CFigureSymbol::MapPointToFigure(CFloatPoint& p, const RECT& rc, double angle)
{
    ScaleBoxPoint(p, rc, angle);
    p.m_fX += (float)rc.left;
    p.m_fY += (float)rc.top;
}

// Maps two corners without a turn, so the result stays parallel to the axes.
void CFigureSymbol::MapRectToFigure(CFloatRect& r, const RECT& rc)
{
    CFloatPoint tl = r.GetTopLeft(), br = r.GetBottomRight();
    MapPointToFigure(tl, rc, 0.0);
    MapPointToFigure(br, rc, 0.0);
    r.SetCorners(tl, br);
}

// Overwrites the operands at p with pixels, so it must run once per primitive on a fresh copy.
// Only polygons and polylines follow the angle; the other primitives are mapped upright.
void CFigureSymbol::MapPrimitive(BYTE* p, const RECT& rc, double angle)
{
    BYTE* q = p + 1;
    auto mapPointAt = [&](BYTE* at, double a)
    {
        CFloatPoint pt = ReadCode<CFloatPoint>(at);
        MapPointToFigure(pt, rc, a);
        WriteCode(at, pt);
    };
    auto mapRectAt = [&](BYTE* at)
    {
        CFloatRect r = ReadCode<CFloatRect>(at);
        MapRectToFigure(r, rc);
        WriteCode(at, r);
    };
    switch (*p)
    {
    case SOP_RECT:
    case SOP_ELLIPSE:
        mapRectAt(q);
        break;
    case SOP_POLYGON:
    case SOP_POLYLINE:
    {
        int n = ReadCode<int32_t>(q);
        for (int i = 0; i < n; ++i)
            mapPointAt(q + 4 + 16 * i, angle);
        break;
    }
    case SOP_ROUNDRECT:
    {
        mapRectAt(q);
        CFloatPoint corner = ReadCode<CFloatPoint>(q + 32);
        ScaleBoxPoint(corner, rc, 0.0);
        WriteCode(q + 32, corner);
        break;
    }
    case SOP_ARC:
    case SOP_CHORD:
    case SOP_PIE:
        mapRectAt(q);
        mapPointAt(q + 32, 0.0);
        mapPointAt(q + 48, 0.0);
        break;
    case SOP_LINE:
        mapPointAt(q, 0.0);
        mapPointAt(q + 16, 0.0);
        break;
    case SOP_CIRCLE:
    {
        mapPointAt(q, 0.0);
        CFloatLength r = ReadCode<CFloatLength>(q + 16);
        // The radius goes through the mapping as a point with equal coordinates, and the smaller
        // result is kept so that the circle fits in both directions.
        CFloatPoint v(r.m_fValue, r.m_fValue, r.m_nMode, r.m_nMode);
        ScaleBoxPoint(v, rc, 0.0);
        r.m_fValue = std::min(v.m_fX, v.m_fY);
        WriteCode(q + 16, r);
        break;
    }
    default:
        break;
    }
}

// Kind 169 is in the range but has no case in MapExactPrimitive, so it is mapped the ordinary way.
bool CFigureSymbol::IsExactGeometryKind(int kind)
{
    return kind == 61 || (kind >= 163 && kind <= 171);
}

// Replaces the rounding of single points by whole pixel offsets from one centre, so that opposite
// arms come out equally long. False means that nothing was written and the caller still has to run
// MapPrimitive; a new case must therefore decide before its first write.
bool CFigureSymbol::MapExactPrimitive(BYTE* p, const RECT& rc) const
{
    const int kind = m_nShapeKind;
    if (!IsExactGeometryKind(kind)) return false;
    const BYTE op = *p;
    const bool points = op == SOP_POLYGON || op == SOP_POLYLINE;
    if (op != SOP_RECT && op != SOP_ELLIPSE && op != SOP_LINE && !points) return false;
    // The exact shapes use one arm length for both axes, which needs a square; the actor only
    // lengthens its strokes and works in any rectangle.
    if (rc.right - rc.left != rc.bottom - rc.top && kind != 170) return false;

    BYTE* q = p + 1;
    const int cx = rc.left + (rc.right - rc.left) / 2;
    const int cy = rc.top + (rc.bottom - rc.top) / 2;
    const int L = rc.left, T = rc.top;
    const int n = points ? ReadCode<int32_t>(q) : 0;
    // A stored point of the primitive (operand offset) mapped, not written.
    auto mapped = [&](int offset)
    {
        // Reads the stored box units, so it has to be called before setPoints or another setter
        // has overwritten them.
        CFloatPoint pt = ReadCode<CFloatPoint>(q + offset);
        MapPointToFigure(pt, rc, 0.0);
        return pt;
    };
    auto mappedRect = [&]()
    {
        CFloatRect r = ReadCode<CFloatRect>(q);
        MapRectToFigure(r, rc);
        return r;
    };
    // Rewrites the first points of a point list; the rest stay mapped.
    auto setPoints = [&](std::initializer_list<POINT> pts)
    {
        MapPrimitive(p, rc, 0.0);
        int i = 0;
        for (POINT pt : pts)
            WriteCode(q + 4 + 16 * i++, PlainPoint((float)pt.x, (float)pt.y));
    };
    auto setCircle = [&](int a) {
        WriteCode(q,
                  CFloatRect((float)(cx - a), (float)(cy - a), (float)(cx + a), (float)(cy + a)));
    };
    auto setLine = [&](int x1, int y1, int x2, int y2)
    {
        WriteCode(q, PlainPoint((float)x1, (float)y1));
        WriteCode(q + 16, PlainPoint((float)x2, (float)y2));
    };

    switch (kind)
    {
    case 61: // destruct: a cross of arm offset d exactly symmetric about the centre
    {
        if (!points || n < 13) return false;
        // The third point is the upper notch, and its distance from the centre gives d. In a
        // rectangle from 0 to 100 with that notch at y 40, d is 10 and hx and hy are 40: the cross
        // starts at (0, 10), (10, 0), (50, 40) and has its right notch at (60, 50).
        const int d = cy - RoundHalf(mapped(4 + 16 * 2).m_fY);
        const int hx = (cx - L) - d, hy = (cy - T) - d;
        setPoints({{L, T + d},
                   {L + d, T},
                   {cx, cy - d},
                   {cx + hx, T},
                   {cx + hx + d, T + d},
                   {cx + d, cy},
                   {cx + hx + d, cy + hy},
                   {cx + hx, cy + hy + d},
                   {cx, cy + d},
                   {L + d, cy + hy + d},
                   {L, cy + hy},
                   {cx - d, cy},
                   {L, T + d}});
        return true;
    }
    case 163: // condition, condition notxt: a diamond
    case 164:
    {
        if (!points || n < 5) return false;
        // Offset 4 is the first point, the top of the diamond. With the centre at (50, 50) and
        // that point at y 0, a is 50 and the other corners are (100, 50), (50, 100) and (0, 50).
        const int a = cy - RoundHalf(mapped(4).m_fY);
        setPoints({{cx, cy - a}, {cx + a, cy}, {cx, cy + a}, {cx - a, cy}, {cx, cy - a}});
        return true;
    }
    case 165: // exit point, flow final: a circle and diagonals through the centre
    case 166:
        if (op == SOP_ELLIPSE)
        {
            // The left edge alone gives the radius; the other three sides follow from it and the
            // centre.
            setCircle(cx - RoundHalf(mappedRect().m_fLeft));
            return true;
        }
        if (op == SOP_LINE)
        {
            const CFloatPoint from = mapped(0);
            const int a = cx - RoundHalf(from.m_fX);
            // The start point tells which diagonal this is, below the centre meaning the rising
            // one. The far end goes one pixel further out: with centre (50, 50) and start (15,
            // 85), a is 35 and the line runs to (86, 14).
            if (RoundHalf(from.m_fY) > cy)
                setLine(cx - a, cy + a, cx + a + 1, cy - a - 1);
            else
                setLine(cx - a, cy - a, cx + a + 1, cy + a + 1);
            return true;
        }
        return false;
    case 167: // time signal, collate: two triangles meeting at the centre
    case 168:
    {
        // Exactly seven points are needed, as the path passes through the centre at its start,
        // middle and end. The second point gives the arm length a.
        if (!points || n != 7) return false;
        const int a = cy - RoundHalf(mapped(4 + 16).m_fY);
        setPoints({{cx, cy},
                   {cx - a, cy - a},
                   {cx + a, cy - a},
                   {cx, cy},
                   {cx + a, cy + a},
                   {cx - a, cy + a},
                   {cx, cy}});
        return true;
    }
    case 170: // actor: strokes one pixel longer so that their last pixel shows
        if (op == SOP_LINE)
        {
            CFloatPoint from = mapped(0), to = mapped(16);
            // Slanted strokes keep their ends, but are written here as well, because true stops
            // the caller from mapping them again.
            if (from.m_fX == to.m_fX)
                to.m_fY += 1.0f;
            else if (from.m_fY == to.m_fY)
                to.m_fX += 1.0f;
            WriteCode(q, from);
            WriteCode(q + 16, to);
            return true;
        }
        return false;
    case 171: // cd/dvd: a true circle
        if (op == SOP_ELLIPSE)
        {
            setCircle(cx - RoundHalf(mappedRect().m_fLeft));
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The pointers given back lie in the thread's buffer and hold until the next call on that thread.
// A list whose pointer argument is NULL is copied but stays in box units; an absent list gives a
// NULL pointer.
BYTE* CFigureSymbol::MapToRect(const RECT& rc, BYTE** ppFill, BYTE** ppOutline,
                               BYTE** ppMiniOutline, BYTE** ppTextBoxes, BOOL bOversize,
                               double angle) const
{
    std::memcpy(t_mapBuffer, m_code.Data(), m_nCodeLength);
    auto place = [&](BYTE** pp, int off)
    {
        if (pp) *pp = off >= 0 ? t_mapBuffer + off : nullptr;
    };
    place(ppFill, m_nFill);
    place(ppOutline, m_nOutline);
    place(ppMiniOutline, m_nMiniOutline);
    place(ppTextBoxes, m_nTextBoxCount > 0 ? m_nTextBoxes : -1);

    if (ppTextBoxes && *ppTextBoxes)
    {
        for (int i = 0; i < m_nTextBoxCount; ++i)
        {
            BYTE* at = t_mapBuffer + m_nTextBoxes + 32 * i;
            CFloatRect r = ReadCode<CFloatRect>(at);
            // Only the first text box can grow to the whole figure, and only when both the caller
            // and the symbol ask for it.
            if (i == 0 && bOversize && m_bOversizeText)
                r = CFloatRect((float)rc.left, (float)rc.top, (float)rc.right, (float)rc.bottom);
            else
                MapRectToFigure(r, rc);
            WriteCode(at, r);
        }
    }
    auto mapList = [&](BYTE** pp, BYTE endOp)
    {
        if (!pp || !*pp) return;
        int pos = (int)(*pp - t_mapBuffer);
        while (pos >= 0 && pos < m_nCodeLength && t_mapBuffer[pos] != endOp)
        {
            // The step is computed before the primitive is mapped, while its operands are still as
            // stored.
            int next = NextPrimitive(t_mapBuffer, pos, m_nCodeLength);
            if (next < 0) return; // damaged code: the rest stays unmapped
            // The exact path takes no angle, so a primitive it accepts is not turned.
            if (!MapExactPrimitive(t_mapBuffer + pos, rc))
                MapPrimitive(t_mapBuffer + pos, rc, angle);
            pos = next;
        }
    };
    mapList(ppFill, SOP_ENDFILL);
    mapList(ppOutline, SOP_ENDOUTLINE);
    mapList(ppMiniOutline, SOP_ENDOUTLINE);
    return t_mapBuffer;
}

bool CFigureSymbol::GetTextBoxRect(int i, const RECT& rc, RECT& out, BOOL bOversize) const
{
    CFloatRect box;
    if (!GetTextBox(i, box)) return false;
    if (i == 0 && bOversize && m_bOversizeText)
    {
        out = rc;
        return true;
    }
    // Uses the full width and height, unlike GetFrameRect and the drawing code, which take one
    // less.
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    CFloatPoint tl, br;
    MapBoxPointToSize(box.GetTopLeft(), tl, w, h, 0.0);
    MapBoxPointToSize(box.GetBottomRight(), br, w, h, 0.0);
    // The corner is added before rounding, so the absolute coordinate is rounded and not the
    // offset within the figure.
    out.left = RoundHalf(tl.m_fX + (float)rc.left);
    out.top = RoundHalf(tl.m_fY + (float)rc.top);
    out.right = RoundHalf(br.m_fX + (float)rc.left);
    out.bottom = RoundHalf(br.m_fY + (float)rc.top);
    return true;
}

bool CFigureSymbol::GetFrameRect(int i, const RECT& rc, RECT& out) const
{
    if (i < 0 || i >= m_nFrameCount) return false;
    const int w = rc.right - rc.left - 1, h = rc.bottom - rc.top - 1;
    CFloatPoint tl, br;
    MapBoxPointToSize(GetFrame(i).GetTopLeft(), tl, w, h, 0.0);
    MapBoxPointToSize(GetFrame(i).GetBottomRight(), br, w, h, 0.0);
    out.left = RoundHalf(tl.m_fX + (float)rc.left);
    out.top = RoundHalf(tl.m_fY + (float)rc.top);
    out.right = RoundHalf(br.m_fX + (float)rc.left);
    out.bottom = RoundHalf(br.m_fY + (float)rc.top);
    return true;
}

bool CFigureSymbol::GetHotZonePoints(int& n, CFloatPoint* pts, const SIZE* pSize) const
{
    if (!m_hotZone.GetPoints(n, pts)) return false;
    // Without a size the points keep their stored box values, anchored ones included.
    ResolveAnchoredPoints(n, pts, pSize);
    return true;
}

void CFigureSymbol::DropMiniOutline()
{
    if (m_nMiniOutline < 0) return;
    int start = m_nMiniOutline;
    int end = ListEnd(m_code.Data(), start, m_nCodeLength, SOP_ENDOUTLINE);
    // With text boxes only the list itself is taken out, as the boxes may lie behind it and must
    // survive.
    if (m_nTextBoxCount == 0 || end < 0)
    {
        // Without text boxes (or with a list that never ends) the code is cut
        // where the MiniOutline list began.
        m_nCodeLength = start;
        if (m_nTextBoxes >= start) m_nTextBoxes = -1, m_nTextBoxCount = 0;
    }
    else
    {
        const int size = end - start;
        // Closes the gap and pulls back what lay behind it: a list from 100 to 130 in a code of
        // 194 bytes, with text boxes at 130, leaves the boxes at 100 and the length at 164. Absent
        // offsets of -1 stay below end and do not move.
        std::memmove(m_code.Data() + start, m_code.Data() + end, m_nCodeLength - end);
        m_nCodeLength -= size;
        for (int* off : {&m_nFill, &m_nOutline, &m_nTextBoxes})
            if (*off >= end) *off -= size;
    }
    // After a cut, a list that began behind the MiniOutline is gone, so its offset becomes none.
    if (m_nFill >= m_nCodeLength) m_nFill = -1;
    if (m_nOutline >= m_nCodeLength) m_nOutline = -1;
    m_nMiniOutline = -1;
}

// Only ever sets the flag; a symbol renamed from a diamond to something else keeps it until Reset
// or an assignment.
void CFigureSymbol::UpdateDiamondFlag()
{
    if (m_bOversizeText) return;
    for (const char* name : kDiamondNames)
        if (m_strName == name)
        {
            m_bOversizeText = 1;
            return;
        }
}

bool CFigureSymbol::OutlineStartsWithPolyline(int n) const
{
    if (m_nOutline < 0 || m_nOutline >= m_nCodeLength || m_code.Data()[m_nOutline] != SOP_POLYLINE)
        return false;
    // The step is checked first so that the count is read only when the whole primitive lies
    // within the code.
    return NextPrimitive(m_code.Data(), m_nOutline, m_nCodeLength) >= 0 &&
           ReadCode<int32_t>(m_code.Data() + m_nOutline + 1) == n;
}

// Call this after both the name and the code are in place, since it reads the outline.
void CFigureSymbol::UpdateShapeKind()
{
    m_nShapeKind = ShapeKindFromName(m_strName);
    // "round sides" and "activity" keep their kind only when their handle can
    // be placed, that is when the outline has the 69-point polyline it reads.
    if (m_nShapeKind == 101 && !OutlineStartsWithPolyline(69)) m_nShapeKind = 0;
}

// 0 means not looked up yet and -1 looked up without a result, so a name is searched only once.
int CFigureSymbol::GetUmlKind()
{
    if (m_nUmlKind == 0)
    {
        int k = UmlKindOfFigSymbolName(m_strName);
        m_nUmlKind = k == 0 ? -1 : k;
    }
    return m_nUmlKind;
}

int CFigureSymbol::GetReshapeHandleCount() const
{
    return GetShapeKindHandleCount(m_nShapeKind);
}

bool CFigureSymbol::HasReshapeHandles() const
{
    return m_nShapeKind != 0 && GetReshapeHandleCount() > 0;
}

// Of the kinds with reshape handles, the listed ones have none that belong to sectors.
bool CFigureSymbol::HasSectorHandles() const
{
    if (!HasReshapeHandles()) return false;
    for (int k : {60, 62, 84, 101, 102, 104, 125, 145})
        if (m_nShapeKind == k) return false;
    return true;
}

// The answer depends on the Alt key at the moment of the call: holding it down switches own
// sectors off, and KeepsTextBoxesOnReshape then answers true. A symbol of kind 0 qualifies only
// when it has framed text boxes.
bool CFigureSymbol::HasOwnTextSectors() const
{
    const int k = m_nShapeKind;
    if (GetNoOwnSectors() || (k == 0 && m_nFrameCount == 0) || k == 61 || IsGridShapeKind(k))
        return false;
    for (int none : {60, 62, 84, 125, 132, 133, 145})
        if (k == none) return false;
    return !IsAltKeyDown();
}

// Sets margins to 0 on the sides that the kind names and leaves the others alone; a side passed as
// NULL is skipped.
void CFigureSymbol::DropArrowSideMargins(int sector, int* pLeft, int* pRight, int* pTop,
                                         int* pBottom) const
{
    // The counts are equal when the last text box has a frame, and the margins then stay as they
    // are.
    if (m_nFrameCount != 0 && m_nFrameCount == m_nTextBoxCount) return;
    auto zero = [](int* p)
    {
        if (p) *p = 0;
    };
    switch (m_nShapeKind)
    {
    case 11:
    case 13:
    case 15:
        zero(pLeft), zero(pRight);
        break;
    case 12:
        zero(pLeft);
        break;
    case 14:
        zero(pRight);
        break;
    case 16:
        zero(pBottom);
        break;
    case 17:
        zero(pTop);
        break;
    case 21:
        if (sector == 1) zero(pRight);
        break;
    default:
        break;
    }
}

// True as well for a few kinds that do have own text sectors.
bool CFigureSymbol::KeepsTextBoxesOnReshape() const
{
    if (!HasOwnTextSectors()) return true;
    for (int k : {6, 19, 20, 54, 56, 59, 131})
        if (m_nShapeKind == k) return true;
    return false;
}

void MapRectFromFigure(CFloatRect& r, const RECT& rc)
{
    CFloatPoint tl = r.GetTopLeft(), br = r.GetBottomRight();
    MapPointFromFigure(tl, rc);
    MapPointFromFigure(br, rc);
    // For a rectangle without width or height r keeps its corners and modes, matching
    // MapPointFromFigure, which leaves the points alone then.
    if (rc.right - rc.left != 0 && rc.bottom - rc.top != 0) r.SetCorners(tl, br);
}

void MapPointFromFigure(CFloatPoint& p, const RECT& rc)
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w == 0 || h == 0) return;
    // In a rectangle from 100 to 300, x 150 gives 50 * 2048 / 200, that is 512. The modes become
    // 0, so the result is a plain box position and any anchoring is lost.
    p.m_fX = (p.m_fX - (float)rc.left) * 2048.0f / (float)w;
    p.m_fY = (p.m_fY - (float)rc.top) * 2048.0f / (float)h;
    p.m_nModeX = p.m_nModeY = 0;
}

// Rewrites anchored points so that their distance from the near or far edge is measured on the
// scale of the shorter side; only the longer axis changes. At 400 by 200 a near x of 512 becomes
// 256, and a far x of 1536 becomes 1792, each 50 pixels from its edge. The modes stay set, so a
// second call on the same points would shrink the distances again.
void ResolveAnchoredPoints(int n, CFloatPoint* pts, const SIZE* pSize)
{
    if (!pSize || !pts) return;
    const int w = pSize->cx, h = pSize->cy;
    const int m = std::min(w, h);
    for (int i = 0; i < n; ++i)
    {
        CFloatPoint& p = pts[i];
        if (w != m && w != 0)
        {
            if (p.m_nModeX == ANCHOR_NEAR)
                p.m_fX = (float)m * p.m_fX / (float)w;
            else if (p.m_nModeX == ANCHOR_FAR)
                p.m_fX = 2048.0f - (float)m * (2048.0f - p.m_fX) / (float)w;
        }
        if (h != m && h != 0)
        {
            if (p.m_nModeY == ANCHOR_NEAR)
                p.m_fY = (float)m * p.m_fY / (float)h;
            else if (p.m_nModeY == ANCHOR_FAR)
                p.m_fY = 2048.0f - (float)m * (2048.0f - p.m_fY) / (float)h;
        }
    }
}
