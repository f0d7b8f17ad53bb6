// The EMF records the metafile player understands.
#include "platform/gdi/metafile/metafile_player.h"

#include "platform/gdi/image/byte_order.h"

#include <uemf.h>

#include <algorithm>
#include <cmath>

namespace gdi
{

namespace
{
// The "set" mode of MODIFYWORLDTRANSFORM.
constexpr DWORD kMwtSet = 4;
} // namespace

// Plays one EMF record according to its type. Drawing records go to m_dc, the target or the open
// layer, with their coordinates taken through Pt and Len first. Mapping and world transform
// records change the state in m_map and have UpdateTransform bring the composite in line before
// the next record draws. Object records fill, select from and empty the table through StoreObject,
// Select and Delete, so a creation has to precede its use. The answer is true for a record played
// or deliberately passed over, and false for one refused, unknown or failed in the device context.
bool MetafilePlayer::PlayEmf(DWORD type, const BYTE* rec, size_t size)
{
    // The corners are stored left, top, right, bottom and are mapped one by one without sorting,
    // so a mapping that flips an axis gives a rectangle with that pair of sides swapped.
    auto rect = [&](size_t off, RECT* out)
    {
        POINT a = Pt(I32(rec + off), I32(rec + off + 4)),
              b = Pt(I32(rec + off + 8), I32(rec + off + 12));
        *out = RECT{a.x, a.y, b.x, b.y};
    };
    RECT r;
    switch (type)
    {
    // Nothing is drawn or stored for these types, yet they answer true, because false would report
    // them as not understood.
    case U_EMR_HEADER:
    case U_EMR_EOF:
    case U_EMR_COMMENT:
    case U_EMR_SETBRUSHORGEX:
    case U_EMR_SETMITERLIMIT:
    case U_EMR_SETICMMODE:
    case U_EMR_SETMAPPERFLAGS:
    case U_EMR_SETLAYOUT:
    case U_EMR_SETCOLORADJUSTMENT:
    case U_EMR_REALIZEPALETTE:
        return true;
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYGON:
    case U_EMR_POLYLINE:
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYLINETO:
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYGON:
    case U_EMR_POLYBEZIER16:
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYBEZIERTO16:
    case U_EMR_POLYLINETO16:
    case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON16:
        return Poly(type, rec, size);
    case U_EMR_SETWINDOWEXTEX:
    case U_EMR_SETVIEWPORTEXTEX:
    {
        // The window extent is a divisor in the isotropic step below, so a zero has to be turned
        // away before anything is stored.
        double cx = I32(rec + 8), cy = I32(rec + 12);
        if (cx == 0 || cy == 0) return false;
        if (m_map.mode != MM_ISOTROPIC && m_map.mode != MM_ANISOTROPIC)
            return true; // ignored in the other modes, as the DC does
        (type == U_EMR_SETWINDOWEXTEX ? m_map.wex : m_map.vex) = cx;
        (type == U_EMR_SETWINDOWEXTEX ? m_map.wey : m_map.vey) = cy;
        // This runs for window and viewport records alike, since either one changes the ratio. The
        // shrunk viewport replaces the recorded one in m_map, so a later window extent starts from
        // the shrunk size.
        if (m_map.mode == MM_ISOTROPIC)
        {
            // the viewport shrinks on one axis to keep units square
            double ax = std::fabs(m_map.vex / m_map.wex), ay = std::fabs(m_map.vey / m_map.wey);
            // With a window of 100 by 100 and a viewport of 200 by 100, ax is 2 and ay is 1, so
            // vex becomes 100 * 1 = 100. copysign puts the old sign back, so a flipped axis stays
            // flipped.
            if (ax > ay)
                m_map.vex = std::copysign(std::fabs(m_map.wex) * ay, m_map.vex);
            else
                m_map.vey = std::copysign(std::fabs(m_map.wey) * ax, m_map.vey);
        }
        UpdateTransform();
        return true;
    }
    case U_EMR_SETWINDOWORGEX:
        // Origins are taken in every mapping mode, unlike the extents above.
        m_map.wox = I32(rec + 8), m_map.woy = I32(rec + 12);
        UpdateTransform();
        return true;
    case U_EMR_SETVIEWPORTORGEX:
        m_map.vox = I32(rec + 8), m_map.voy = I32(rec + 12);
        UpdateTransform();
        return true;
    case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX:
    {
        LONG xn = I32(rec + 8), xd = I32(rec + 12), yn = I32(rec + 16), yd = I32(rec + 20);
        // A zero denominator cannot divide and a zero numerator would leave a zero extent, so
        // either refuses the record before the mapping is touched.
        if (xd == 0 || yd == 0 || xn == 0 || yn == 0) return false;
        double& ex = type == U_EMR_SCALEWINDOWEXTEX ? m_map.wex : m_map.vex;
        double& ey = type == U_EMR_SCALEWINDOWEXTEX ? m_map.wey : m_map.vey;
        // The extents are doubles, so fractions survive: 100 scaled by 1 / 3 stays 33.33 and is
        // not cut to 33.
        ex = ex * xn / xd, ey = ey * yn / yd;
        UpdateTransform();
        return true;
    }
    case U_EMR_SETMAPMODE:
        SetMapMode((int)U32(rec + 8));
        return true;
    case U_EMR_SETPIXELV:
    {
        POINT p = Pt(I32(rec + 8), I32(rec + 12));
        m_dc->SetPixel(p.x, p.y, U32(rec + 16));
        return true;
    }
    case U_EMR_SETBKMODE:
        // By GDI convention the mode setters answer the previous mode, or 0 on failure, which is
        // why 0 counts as a failed record here and in the next two cases.
        return m_dc->SetBkMode((int)U32(rec + 8)) != 0;
    case U_EMR_SETPOLYFILLMODE:
        return m_dc->SetPolyFillMode((int)U32(rec + 8)) != 0;
    case U_EMR_SETROP2:
        return m_dc->SetROP2((int)U32(rec + 8)) != 0;
    case U_EMR_SETSTRETCHBLTMODE:
        // The result of this setter, and of the text and colour setters below, is not looked at,
        // so such a record counts as played whatever value it holds.
        m_dc->SetStretchBltMode((int)U32(rec + 8));
        return true;
    case U_EMR_SETTEXTALIGN:
        m_dc->SetTextAlign(U32(rec + 8));
        return true;
    case U_EMR_SETTEXTCOLOR:
        m_dc->SetTextColor(U32(rec + 8));
        return true;
    case U_EMR_SETBKCOLOR:
        m_dc->SetBkColor(U32(rec + 8));
        return true;
    case U_EMR_MOVETOEX:
    {
        POINT p = Pt(I32(rec + 8), I32(rec + 12));
        m_dc->MoveTo(p.x, p.y);
        return true;
    }
    case U_EMR_LINETO:
    {
        POINT p = Pt(I32(rec + 8), I32(rec + 12));
        return m_dc->LineTo(p.x, p.y);
    }
    case U_EMR_EXCLUDECLIPRECT:
    case U_EMR_INTERSECTCLIPRECT:
        rect(8, &r);
        if (type == U_EMR_EXCLUDECLIPRECT)
            return m_dc->ExcludeClipRect(r.left, r.top, r.right, r.bottom) != 0;
        return m_dc->IntersectClipRect(r.left, r.top, r.right, r.bottom) != 0;
    case U_EMR_EXTSELECTCLIPRGN:
        // a reset of the clip region (no region data, copy mode) only
        if (U32(rec + 8) == 0 && U32(rec + 12) == U_RGN_COPY)
            return m_dc->SelectClipRgn(nullptr) != 0;
        // A region with data, or another combine mode, leaves the clip as it was and is reported
        // as not played.
        return false;
    case U_EMR_SAVEDC:
        SaveState();
        return true;
    case U_EMR_RESTOREDC:
        // Read as signed, because the field counts back from the latest saved state: -1 is the one
        // saved last.
        return RestoreState(I32(rec + 8));
    case U_EMR_SETWORLDTRANSFORM:
    case U_EMR_MODIFYWORLDTRANSFORM:
    {
        // A world transform of any kind: scaling and moving fold into the
        // mapping, rotation and shear draw through a layer. A singular or
        // huge one is refused and the transform stays as it was.
        const double m11 = F32(rec + 8), m12 = F32(rec + 12), m21 = F32(rec + 16),
                     m22 = F32(rec + 20);
        const double dx = F32(rec + 24), dy = F32(rec + 28);
        // A SETWORLDTRANSFORM record ends after its six floats and has no mode field, so the mode
        // is supplied here and offset 32 is read for MODIFYWORLDTRANSFORM only.
        const DWORD mode = type == U_EMR_SETWORLDTRANSFORM ? kMwtSet : U32(rec + 32);
        MapState& m = m_map;
        // The result is built in a copy. The products below still need the old terms from m while
        // w is being written, and a refusal can simply return.
        MapState w = m;
        // Identity is tested before the finiteness check because it does not use the record's six
        // numbers, whatever they hold.
        if (mode == U_MWT_IDENTITY)
            w.w11 = w.w22 = 1, w.w12 = w.w21 = w.wdx = w.wdy = 0;
        else if (!std::isfinite(m11 + m12 + m21 + m22 + dx + dy))
            return false;
        else if (mode == kMwtSet)
            w.w11 = m11, w.w12 = m12, w.w21 = m21, w.w22 = m22, w.wdx = dx, w.wdy = dy;
        else if (mode == U_MWT_LEFTMULTIPLY) // the new transform applies first: new x old
        {
            w.w11 = m11 * m.w11 + m12 * m.w21, w.w12 = m11 * m.w12 + m12 * m.w22;
            w.w21 = m21 * m.w11 + m22 * m.w21, w.w22 = m21 * m.w12 + m22 * m.w22;
            // The new move passes through the old transform: with old w11 = 2 and wdx = 10, a new
            // dx of 5 gives 5 * 2 + 10 = 20.
            w.wdx = dx * m.w11 + dy * m.w21 + m.wdx, w.wdy = dx * m.w12 + dy * m.w22 + m.wdy;
        }
        else if (mode == U_MWT_RIGHTMULTIPLY) // the new transform applies last: old x new
        {
            w.w11 = m.w11 * m11 + m.w12 * m21, w.w12 = m.w11 * m12 + m.w12 * m22;
            w.w21 = m.w21 * m11 + m.w22 * m21, w.w22 = m.w21 * m12 + m.w22 * m22;
            // Here the old move passes through the new transform instead: the same old wdx = 10
            // with a new m11 = 1 and dx = 5 gives 10 * 1 + 5 = 15.
            w.wdx = m.wdx * m11 + m.wdy * m21 + dx, w.wdy = m.wdx * m12 + m.wdy * m22 + dy;
        }
        else
            return false;
        // Scale and shear terms may reach 1e6, moves a hundred times that.
        constexpr double kHuge = 1e6;
        const double det = w.w11 * w.w22 - w.w12 * w.w21;
        // A determinant near zero squeezes the plane onto a line and cannot be inverted, which
        // BeginLayer has to do with the composite. A scale of 0.00001 on both axes gives 1e-10 and
        // is refused.
        if (!std::isfinite(det) || std::fabs(det) < 1e-9 ||
            std::max({std::fabs(w.w11), std::fabs(w.w12), std::fabs(w.w21), std::fabs(w.w22)}) >
                kHuge ||
            std::max(std::fabs(w.wdx), std::fabs(w.wdy)) > kHuge * 100)
            return false;
        // m refers to m_map, so this puts the transform in force; it must come before
        // UpdateTransform, which takes no argument and works from the member.
        m = w;
        UpdateTransform();
        return true;
    }
    case U_EMR_SELECTOBJECT:
        return Select(U32(rec + 8));
    case U_EMR_DELETEOBJECT:
        return Delete(U32(rec + 8));
    case U_EMR_CREATEPEN:
    {
        // The width is stored as a point, of which x alone is used. Zero stays zero, GDI's
        // one-pixel pen, while another width is held at 1 or more so that scaling down cannot turn
        // it into that special case.
        LONG w = I32(rec + 16);
        return StoreObject(U32(rec + 8),
                           ::CreatePen((int)U32(rec + 12), w ? std::max<LONG>(1, Len(w, true)) : 0,
                                       U32(rec + 24)));
    }
    case U_EMR_EXTCREATEPEN:
    {
        // the brush part of a geometric pen, without pattern bitmaps or custom styles
        DWORD style = U32(rec + 28) & ~0x0F00u; // PS_USERSTYLE and alternate dropped
        LOGBRUSH lb{U32(rec + 36), U32(rec + 40), (ULONG_PTR)U32(rec + 44)};
        // A pattern style falls back to solid, so the lines still appear in the pen's colour; a
        // brush record with such a style is refused instead.
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID;
        DWORD w = U32(rec + 32);
        // Only a geometric pen has its width in logical units and goes through Len; a cosmetic
        // width is in device units and passes unchanged.
        DWORD width = (style & PS_GEOMETRIC) ? (DWORD)std::max<LONG>(1, Len(w, true)) : w;
        return StoreObject(U32(rec + 8), ::ExtCreatePen(style, width, &lb, 0, nullptr));
    }
    case U_EMR_CREATEBRUSHINDIRECT:
    {
        LOGBRUSH lb{U32(rec + 12), U32(rec + 16), (ULONG_PTR)U32(rec + 20)};
        // Other styles need a bitmap that this record does not carry. The refusal comes before
        // StoreObject, so the table is not touched.
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            return false;
        return StoreObject(U32(rec + 8), ::CreateBrushIndirect(&lb));
    }
    case U_EMR_EXTCREATEFONTINDIRECTW:
    {
        // 92 is the size of a wide logical font: five 4-byte numbers, eight single bytes and 32
        // name units of 2 bytes, 20 + 8 + 64. Whatever follows in a longer record is not read.
        if (size < 12 + 92) return false;
        const BYTE* f = rec + 12;
        LOGFONT lf{};
        const size_t nameAt = ReadLogFontHead(f, 4, lf);
        std::string face;
        for (int i = 0; i < 32; ++i)
        {
            WORD c = U16(f + nameAt + 2 * i);
            if (!c) break;
            // LOGFONT holds a narrow name here, so each UTF-16 unit above 0x7F turns into one
            // question mark.
            face += c < 0x80 ? (char)c : '?';
        }
        // lf starts zeroed and the last byte is left out of the copy, so the name stays terminated
        // even when all 32 units are in use.
        std::strncpy(lf.lfFaceName, face.c_str(), sizeof lf.lfFaceName - 1);
        return StoreObject(U32(rec + 8), MakeFont(lf));
    }
    case U_EMR_RECTANGLE:
        rect(8, &r);
        return m_dc->Rectangle(r.left, r.top, r.right, r.bottom);
    case U_EMR_ELLIPSE:
        rect(8, &r);
        return m_dc->Ellipse(r.left, r.top, r.right, r.bottom);
    case U_EMR_ROUNDRECT:
        rect(8, &r);
        // The corner width and height are lengths, not positions, so they are scaled by Len
        // without the origin that Pt would add.
        return m_dc->RoundRect(r.left, r.top, r.right, r.bottom, Len(I32(rec + 24), true),
                               Len(I32(rec + 28), false));
    case U_EMR_ARC:
    case U_EMR_ARCTO:
    case U_EMR_CHORD:
    case U_EMR_PIE:
    {
        rect(8, &r);
        // The start and end points only give directions from the centre of the ellipse and need
        // not lie on it.
        POINT s = Pt(I32(rec + 24), I32(rec + 28)), e = Pt(I32(rec + 32), I32(rec + 36));
        if (type == U_EMR_ARC)
            return m_dc->Arc(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        if (type == U_EMR_ARCTO)
            return m_dc->ArcTo(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        if (type == U_EMR_CHORD)
            return m_dc->Chord(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        return m_dc->Pie(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
    }
    // Between BEGINPATH and ENDPATH the device context gathers the drawing records into a path,
    // which the fill, stroke and clip records then use up; their order in the file must be kept.
    case U_EMR_BEGINPATH:
        return m_dc->BeginPath();
    case U_EMR_ENDPATH:
        return m_dc->EndPath();
    case U_EMR_CLOSEFIGURE:
        return m_dc->CloseFigure();
    case U_EMR_ABORTPATH:
        return m_dc->AbortPath();
    case U_EMR_FILLPATH:
        return m_dc->FillPath();
    case U_EMR_STROKEPATH:
        return m_dc->StrokePath();
    case U_EMR_STROKEANDFILLPATH:
        return m_dc->StrokeAndFillPath();
    case U_EMR_SELECTCLIPPATH:
        return m_dc->SelectClipPath((int)U32(rec + 8));
    case U_EMR_EXTTEXTOUTA:
    case U_EMR_EXTTEXTOUTW:
        return EmfText(rec, size, type == U_EMR_EXTTEXTOUTW);
    case U_EMR_STRETCHDIBITS:
        // The destination size lies at 72 and 76, away from its position at 24 and 28, with the
        // source rectangle from 32 to 47 in between. The arguments are reordered to suit
        // DibRecord.
        return DibRecord(rec, size, U32(rec + 48), U32(rec + 52), U32(rec + 56), U32(rec + 60),
                         I32(rec + 24), I32(rec + 28), I32(rec + 72), I32(rec + 76), I32(rec + 32),
                         I32(rec + 36), I32(rec + 40), I32(rec + 44), U32(rec + 68));
    case U_EMR_BITBLT:
        // The last field read, the byte count of the bits at 96, ends at 100. The record holds no
        // source size, so cx and cy are passed for source and destination alike.
        if (size < 100) return false;
        // dest x, y, cx, cy at 24; rop 40; source x, y at 44; bitmap at 84
        return DibRecord(rec, size, U32(rec + 84), U32(rec + 88), U32(rec + 92), U32(rec + 96),
                         I32(rec + 24), I32(rec + 28), I32(rec + 32), I32(rec + 36), I32(rec + 44),
                         I32(rec + 48), I32(rec + 32), I32(rec + 36), U32(rec + 40));
    case U_EMR_STRETCHBLT:
        // The same layout as BITBLT with the source size added at 100 and 104, hence 8 bytes more.
        if (size < 108) return false;
        return DibRecord(rec, size, U32(rec + 84), U32(rec + 88), U32(rec + 92), U32(rec + 96),
                         I32(rec + 24), I32(rec + 28), I32(rec + 32), I32(rec + 36), I32(rec + 44),
                         I32(rec + 48), I32(rec + 100), I32(rec + 104), U32(rec + 40));
    default:
        return false;
    }
}

} // namespace gdi
