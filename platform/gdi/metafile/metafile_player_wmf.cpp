// The WMF records the metafile player understands.
#include "platform/gdi/metafile/metafile_player.h"

#include "platform/gdi/image/byte_order.h"

#include <uwmf.h>

#include <algorithm>
#include <cmath>

namespace gdi
{

// Plays one WMF record according to its function number. The parameters are 16-bit words behind a
// 6-byte head, read by index through small lambdas, with need asking whether enough of them are
// present. Coordinates pass through Pt and Len on their way to m_dc, and window records change
// m_map and then call UpdateTransform. Pen, brush and font records carry no index: each takes the
// first empty slot of m_objects, and later records select or delete by that slot, so creation
// order decides what an index means.
bool MetafilePlayer::PlayWmf(DWORD function, const BYTE* rec, size_t size)
{
    // size includes the 4-byte record size and the 2-byte function, so callers must pass at least
    // 6; the subtraction is unsigned and would wrap below that.
    const size_t nParams = (size - 6) / 2;
    // Words are read as signed, and one past the end reads as 0. Where 0 would be a wrong value,
    // need has to be asked first.
    auto P = [&](size_t i) -> short { return i < nParams ? I16(rec + 6 + 2 * i) : 0; };
    auto need = [&](size_t n) { return nParams >= n; };
    // A colour fills two words, so both i and i + 1 must be present; otherwise the result is 0,
    // which is black.
    auto colour = [&](size_t i) -> COLORREF { return need(i + 2) ? U32(rec + 6 + 2 * i) : 0; };
    // rectangles are stored bottom, right, top, left
    auto rect4 = [&](size_t i, RECT* r)
    {
        // Words 40, 30, 20, 10 from i on give a from (10, 20) and b from (30, 40), so the result
        // runs left, top, right, bottom before mapping.
        POINT a = Pt(P(i + 3), P(i + 2)), b = Pt(P(i + 1), P(i));
        *r = RECT{a.x, a.y, b.x, b.y};
    };
    RECT r;
    switch (function)
    {
    case 0x0000: // EOF
    case 0x0626: // ESCAPE
    case 0x0231: // SETMAPPERFLAGS
    case 0x0035: // REALIZEPALETTE
    case 0x0234: // SELECTPALETTE
    case 0x00F7: // CREATEPALETTE
    case 0x0107: // SETSTRETCHBLTMODE
        if (function == 0x00F7) return false;
        if (function == 0x0107 && need(1)) m_dc->SetStretchBltMode(P(0));
        return true;
    case 0x0103: // SETMAPMODE
        if (!need(1)) return false;
        m_map.mode = P(0);
        return true;
    case 0x020B: // SETWINDOWORG y, x
        if (!need(2)) return false;
        // Parameters lie in the reverse order of the GDI call's arguments, so y is word 0 and x is
        // word 1. The same holds for the other single points below.
        m_map.wox = P(1), m_map.woy = P(0);
        UpdateTransform();
        return true;
    case 0x020C: // SETWINDOWEXT y, x
        if (!need(2) || P(0) == 0 || P(1) == 0) return false;
        m_map.wex = P(1), m_map.wey = P(0);
        // Set only after the zero check, so a refused extent does not count as the picture having
        // one.
        m_haveWindowExt = true;
        UpdateTransform();
        return true;
    case 0x020F: // OFFSETWINDOWORG y, x
        if (!need(2)) return false;
        m_map.wox += P(1), m_map.woy += P(0);
        UpdateTransform();
        return true;
    case 0x0410: // SCALEWINDOWEXT yDenom, yNum, xDenom, xNum
        if (!need(4) || P(0) == 0 || P(2) == 0) return false;
        // Words 2, 1, 4, 3 scale x by 3 / 4 and y by 1 / 2: extents of 400 and 200 become 300 and
        // 100.
        m_map.wex = m_map.wex * P(3) / P(2), m_map.wey = m_map.wey * P(1) / P(0);
        UpdateTransform();
        return true;
    case 0x020D: // SETVIEWPORTORG
    case 0x020E: // SETVIEWPORTEXT
    case 0x0211: // OFFSETVIEWPORTORG
    case 0x0412: // SCALEVIEWPORTEXT
        // the viewport is the destination rectangle
        return need(2);
    case 0x001E: // SAVEDC
        SaveState();
        return true;
    case 0x0127: // RESTOREDC
        return need(1) && RestoreState(P(0));
    case 0x0201: // SETBKCOLOR
        m_dc->SetBkColor(colour(0));
        return need(2);
    case 0x0209: // SETTEXTCOLOR
        m_dc->SetTextColor(colour(0));
        return need(2);
    case 0x0102: // SETBKMODE
        return need(1) && m_dc->SetBkMode(P(0)) != 0;
    case 0x0104: // SETROP2
        return need(1) && m_dc->SetROP2(P(0)) != 0;
    case 0x0106: // SETPOLYFILLMODE
        return need(1) && m_dc->SetPolyFillMode(P(0)) != 0;
    case 0x012E: // SETTEXTALIGN
        if (!need(1)) return false;
        // The cast to WORD keeps a value with its top bit set from being sign-extended into the
        // wider flags argument.
        m_dc->SetTextAlign((WORD)P(0));
        return true;
    case 0x0214: // MOVETO y, x
    case 0x0213: // LINETO y, x
    {
        if (!need(2)) return false;
        POINT p = Pt(P(1), P(0));
        if (function == 0x0214)
        {
            m_dc->MoveTo(p.x, p.y);
            return true;
        }
        return m_dc->LineTo(p.x, p.y);
    }
    case 0x0415: // EXCLUDECLIPRECT
    case 0x0416: // INTERSECTCLIPRECT
        if (!need(4)) return false;
        rect4(0, &r);
        if (function == 0x0415) return m_dc->ExcludeClipRect(r.left, r.top, r.right, r.bottom) != 0;
        return m_dc->IntersectClipRect(r.left, r.top, r.right, r.bottom) != 0;
    case 0x041B: // RECTANGLE
    case 0x0418: // ELLIPSE
        if (!need(4)) return false;
        rect4(0, &r);
        return function == 0x041B ? m_dc->Rectangle(r.left, r.top, r.right, r.bottom)
                                  : m_dc->Ellipse(r.left, r.top, r.right, r.bottom);
    case 0x061C: // ROUNDRECT h, w, rect
        if (!need(6)) return false;
        // The corner size takes words 0 and 1, so the rectangle starts at word 2.
        rect4(2, &r);
        return m_dc->RoundRect(r.left, r.top, r.right, r.bottom, Len(P(1), true), Len(P(0), false));
    case 0x0817: // ARC yEnd, xEnd, yStart, xStart, rect
    case 0x081A: // PIE
    case 0x0830: // CHORD
    {
        if (!need(8)) return false;
        // The end point fills words 0 and 1 and the start point words 2 and 3, which puts the
        // rectangle at word 4.
        rect4(4, &r);
        POINT s = Pt(P(3), P(2)), e = Pt(P(1), P(0));
        if (function == 0x0817)
            return m_dc->Arc(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        if (function == 0x081A)
            return m_dc->Pie(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        return m_dc->Chord(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
    }
    case 0x041F: // SETPIXEL colour, y, x
    {
        if (!need(4)) return false;
        POINT p = Pt(P(3), P(2));
        m_dc->SetPixel(p.x, p.y, colour(0));
        return true;
    }
    case 0x0324: // POLYGON
    case 0x0325: // POLYLINE
    {
        // The sign is tested before the cast, because a negative count would become a huge size_t.
        // Three points need 1 + 2 * 3 = 7 words.
        if (!need(1) || P(0) <= 0 || !need(1 + 2 * (size_t)P(0))) return false;
        std::vector<POINT> pts;
        // Point arrays keep x before y, unlike the single points of other records.
        for (int i = 0; i < P(0); ++i)
            pts.push_back(Pt(P(1 + 2 * i), P(2 + 2 * i)));
        return function == 0x0324 ? m_dc->Polygon(pts.data(), (int)pts.size())
                                  : m_dc->Polyline(pts.data(), (int)pts.size());
    }
    case 0x0538: // POLYPOLYGON
    {
        // The check has two stages: the counts must be present before they can be added up, and
        // only their sum tells how many point words to ask for.
        if (!need(1) || P(0) <= 0 || !need(1 + (size_t)P(0))) return false;
        std::vector<INT> counts;
        size_t total = 0;
        for (int i = 0; i < P(0); ++i)
        {
            // One empty or negative polygon refuses the whole record before anything is drawn.
            if (P(1 + i) <= 0) return false;
            counts.push_back(P(1 + i));
            total += P(1 + i);
        }
        // Counts of 3 and 4 put the first point at word 3, and 7 points then need 3 + 14 = 17
        // words.
        size_t first = 1 + counts.size();
        if (!need(first + 2 * total)) return false;
        std::vector<POINT> pts;
        for (size_t i = 0; i < total; ++i)
            pts.push_back(Pt(P(first + 2 * i), P(first + 2 * i + 1)));
        return m_dc->PolyPolygon(pts.data(), counts.data(), (int)counts.size());
    }
    case 0x0521: // TEXTOUT count, string, y, x
    {
        if (!need(1) || P(0) < 0) return false;
        // The string is padded to whole words: 5 bytes take 3 words, so y is word 4, x is word 5
        // and 6 words are needed.
        size_t n = P(0), words = (n + 1) / 2;
        if (!need(1 + words + 2)) return false;
        POINT p = Pt(P(1 + words + 1), P(1 + words));
        return m_dc->TextOut(p.x, p.y, (const char*)rec + 8, (int)n);
    }
    case 0x0A32: // EXTTEXTOUT y, x, count, options, [rect], string, [dx]
    {
        if (!need(4) || P(2) < 0) return false;
        POINT p = Pt(P(1), P(0));
        // at is the word where the string starts: 4 without a rectangle, 8 with one.
        size_t n = P(2), at = 4;
        UINT options = (WORD)P(3);
        RECT rc{};
        const RECT* prc = nullptr;
        // The rectangle is in the record only when one of these flags is set, so the flags decide
        // where the string begins.
        if (options & (ETO_OPAQUE | ETO_CLIPPED))
        {
            if (!need(8)) return false;
            // This rectangle is stored left, top, right, bottom, so rect4 does not fit it.
            POINT a = Pt(P(4), P(5)), b = Pt(P(6), P(7));
            rc = RECT{a.x, a.y, b.x, b.y};
            prc = &rc;
            at = 8;
        }
        size_t words = (n + 1) / 2;
        if (!need(at + words)) return false;
        std::string s((const char*)rec + 6 + 2 * at, n);
        std::vector<INT> dx;
        // The spacing array is optional and is used only when one word for each string byte is
        // present. Its entries are advances, so they go through Len; without them a null pointer
        // leaves the spacing to the font.
        if (need(at + words + n))
            for (size_t i = 0; i < n; ++i)
                dx.push_back((INT)Len(P(at + words + i), true));
        // Only the two rectangle flags are passed on; other option bits are masked off.
        return m_dc->ExtTextOut(p.x, p.y, options & (ETO_OPAQUE | ETO_CLIPPED), prc, s.c_str(),
                                (UINT)n, dx.empty() ? nullptr : dx.data());
    }
    case 0x02FA: // CREATEPENINDIRECT style, width x, width y, colour
    {
        if (!need(5)) return false;
        // The lowest empty slot is taken, so a slot freed by DELETEOBJECT is used again by the
        // next creation.
        auto slot = std::find(m_objects.begin(), m_objects.end(), nullptr);
        LONG w = P(1);
        HPEN pen = ::CreatePen(P(0), w ? std::max<LONG>(1, Len(w, true)) : 0, colour(3));
        return slot != m_objects.end() && StoreObject((DWORD)(slot - m_objects.begin()), pen);
    }
    case 0x02FC: // CREATEBRUSHINDIRECT style, colour, hatch
    {
        if (!need(4)) return false;
        auto slot = std::find(m_objects.begin(), m_objects.end(), nullptr);
        LOGBRUSH lb{(UINT)(WORD)P(0), colour(1), (ULONG_PTR)(WORD)P(3)};
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            return false;
        // The slot is tested first, so no brush is created when the table is full.
        return slot != m_objects.end() &&
               StoreObject((DWORD)(slot - m_objects.begin()), ::CreateBrushIndirect(&lb));
    }
    case 0x02FB: // CREATEFONTINDIRECT
    {
        // Five 2-byte numbers and eight single bytes make 18 bytes, or 9 words. The face name
        // follows and may be shorter than its field.
        if (!need(9)) return false;
        auto slot = std::find(m_objects.begin(), m_objects.end(), nullptr);
        const BYTE* f = rec + 6;
        LOGFONT lf{};
        const size_t nameAt = ReadLogFontHead(f, 2, lf);
        // need(9) has made sure that size covers the head and these 18 bytes, so the subtraction
        // cannot wrap. The cap leaves one byte for the terminator.
        size_t room = std::min<size_t>(size - 6 - nameAt, sizeof lf.lfFaceName - 1);
        std::memcpy(lf.lfFaceName, f + nameAt, room);
        lf.lfFaceName[room] = 0;
        return slot != m_objects.end() &&
               StoreObject((DWORD)(slot - m_objects.begin()), MakeFont(lf));
    }
    case 0x012D: // SELECTOBJECT
        // Object indexes are unsigned, hence the cast before widening.
        return need(1) && Select((WORD)P(0));
    case 0x01F0: // DELETEOBJECT
        return need(1) && Delete((WORD)P(0));
    case 0x0F43: // STRETCHDIB rop, usage, srcH, srcW, ySrc, xSrc, destH, destW, yDest, xDest, DIB
    case 0x0B41: // DIBSTRETCHBLT rop, srcH, srcW, ySrc, xSrc, destH, destW, yDest, xDest, DIB
    {
        const bool stretchDib = function == 0x0F43;
        const size_t n = stretchDib ? 11 : 10;
        if (!need(n)) return false;
        const size_t k = stretchDib ? 1 : 0; // the usage word shifts the rest
        // The DIB starts right behind the parameter words, at byte 28 for STRETCHDIB and 26 for
        // DIBSTRETCHBLT.
        const size_t off = 6 + 2 * n;
        DibLayout layout;
        // ReadDibLayout does not check the colour table against the room, so that is done here; it
        // also keeps the size of the bits below from wrapping.
        if (!ReadDibLayout(rec + off, size - off, layout) || layout.Bytes() > size - off)
            return false;
        const size_t cbBmi = layout.Bytes();
        // The bits follow the colour table directly and run to the record's end. Destination
        // fields are counted back from n, so the usage word does not shift them, while source
        // fields need k: xSrc is word 6 with it and 5 without. colour(0) serves to read the
        // two-word raster operation.
        return DibRecord(rec, size, off, cbBmi, off + cbBmi, size - off - cbBmi, P(n - 1), P(n - 2),
                         P(n - 3), P(n - 4), P(k + 5), P(k + 4), P(k + 3), P(k + 2), colour(0));
    }
    default:
        return false;
    }
}

} // namespace gdi
