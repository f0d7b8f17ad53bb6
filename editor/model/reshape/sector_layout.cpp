// Sector tracks of a symbol and the stretch resize that moves the symbol's
// points with them.
#include "editor/model/reshape/sector_layout.h"

#include <algorithm>
#include <cmath>

namespace
{
// The rectangle a sector takes in the figure: its frame when every box is
// a framed cell, else its text box.
bool SectorRect(const CFigureSymbol& sym, int i, const RECT& rc, RECT& out)
{
    if (sym.GetFrameCount() == sym.GetTextBoxCount() && sym.GetFrameRect(i, rc, out)) return true;
    return sym.GetTextBoxRect(i, rc, out);
}

int Lo(const RECT& r, bool bCols)
{
    return bCols ? r.left : r.top;
}
int Hi(const RECT& r, bool bCols)
{
    return bCols ? r.right : r.bottom;
}

// The distinct sides of the sectors inside the rectangle, with its own two;
// sides a unit or two apart are one.
std::vector<int> TrackEdges(const std::vector<RECT>& sectors, const RECT& rc, bool bCols)
{
    std::vector<int> edges{Lo(rc, bCols), Hi(rc, bCols)};
    for (const RECT& r : sectors)
    {
        edges.push_back(std::clamp(Lo(r, bCols), Lo(rc, bCols), Hi(rc, bCols)));
        edges.push_back(std::clamp(Hi(r, bCols), Lo(rc, bCols), Hi(rc, bCols)));
    }
    std::sort(edges.begin(), edges.end());
    std::vector<int> out;
    for (int e : edges)
        if (out.empty() || e - out.back() > 2) out.push_back(e);
    if (out.back() != Hi(rc, bCols))
    {
        if (out.size() > 1) out.pop_back();
        out.push_back(Hi(rc, bCols));
    }
    return out;
}

// Shares nAmount among the tracks ks in proportion to their sizes (each
// share rounded, the last taking the rest), no track giving more than its
// capacity; what a capped track cannot give goes to the others in order.
// Returns what was given.
int ShareAmong(const std::vector<int>& ks, const std::vector<int>& sizes, std::vector<int>& cap,
               std::vector<int>& out, int nAmount)
{
    int nSum = 0, nCap = 0;
    for (int k : ks)
        nSum += sizes[k], nCap += cap[k];
    nAmount = std::min(nAmount, nCap);
    if (nAmount <= 0) return 0;
    int nLeft = nAmount;
    for (size_t j = 0; j < ks.size(); ++j)
    {
        const int k = ks[j];
        int nShare = j + 1 == ks.size() || nSum <= 0
                         ? nLeft
                         : (int)std::lround((double)nAmount * sizes[k] / nSum);
        nShare = std::clamp(nShare, 0, std::min(cap[k], nLeft));
        out[k] -= nShare;
        cap[k] -= nShare;
        nLeft -= nShare;
    }
    for (int k : ks)
    {
        const int nMore = std::min(nLeft, cap[k]);
        out[k] -= nMore;
        cap[k] -= nMore;
        nLeft -= nMore;
    }
    return nAmount - nLeft;
}

// Grows the tracks ks by nAmount in proportion to their sizes.
void GrowAmong(const std::vector<int>& ks, const std::vector<int>& sizes, std::vector<int>& out,
               int nAmount)
{
    int nSum = 0;
    for (int k : ks)
        nSum += sizes[k];
    int nLeft = nAmount;
    for (size_t j = 0; j < ks.size(); ++j)
    {
        const int k = ks[j];
        const int nShare = j + 1 == ks.size() || nSum <= 0
                               ? nLeft
                               : (int)std::lround((double)nAmount * sizes[k] / nSum);
        out[k] += nShare;
        nLeft -= nShare;
    }
}
} // namespace

int CSectorLayout::Total() const
{
    int n = 0;
    for (int k = 0; k < nCount; ++k)
        n += tracks[k].nSize;
    return n;
}

std::vector<int> CSectorLayout::Sizes() const
{
    std::vector<int> v;
    for (int k = 0; k < nCount; ++k)
        v.push_back(tracks[k].nSize);
    return v;
}

bool BuildSectorLayout(const CFigureSymbol& sym, const RECT& rc, bool bCols, int nAnchor,
                       CSectorLayout& out, const SIZE* pMinSizes, int nMin)
{
    const int nBoxes = std::min(sym.GetTextBoxCount(), (int)CFigureSymbol::kMaxTextBoxes);
    if (nBoxes < 1 || rc.right <= rc.left || rc.bottom <= rc.top) return false;
    std::vector<RECT> sectors(nBoxes);
    for (int i = 0; i < nBoxes; ++i)
        if (!SectorRect(sym, i, rc, sectors[i])) sectors[i] = RECT{0, 0, 0, 0};
    const std::vector<int> edges = TrackEdges(sectors, rc, bCols);
    const int n = (int)edges.size() - 1;
    if (n < 1 || n > CSectorLayout::kMaxTracks) return false;

    // The sector area across the other axis, for the rows' layout type.
    int nAcrossLo = Hi(rc, !bCols), nAcrossHi = Lo(rc, !bCols);
    for (const RECT& r : sectors)
        if (r.right > r.left && r.bottom > r.top)
            nAcrossLo = std::min(nAcrossLo, Lo(r, !bCols)),
            nAcrossHi = std::max(nAcrossHi, Hi(r, !bCols));

    CSectorLayout layout;
    layout.nCount = n;
    layout.nAnchor = nAnchor;
    for (int k = 0; k < n; ++k)
    {
        CSectorTrack& t = layout.tracks[k];
        t.nSize = edges[k + 1] - edges[k];
        const double mid = (edges[k] + edges[k + 1]) / 2.0;
        for (int i = 0; i < nBoxes && t.nSector < 0; ++i)
            if (Lo(sectors[i], bCols) < mid && mid < Hi(sectors[i], bCols)) t.nSector = i;
        if (t.nSector < 0) continue;
        const RECT& s = sectors[t.nSector];
        if (!bCols && Lo(s, true) <= nAcrossLo + 2 && Hi(s, true) >= nAcrossHi - 2) t.nType = 1;
        if (pMinSizes && t.nSector < nMin)
        {
            // The sector's box keeps its minimum; the track gives its part of
            // the rest.
            RECT box;
            if (!sym.GetTextBoxRect(t.nSector, rc, box)) box = s;
            const int nBox = Hi(box, bCols) - Lo(box, bCols);
            const SIZE& m = pMinSizes[t.nSector];
            const int nLeast = std::max<int>(bCols ? m.cx : m.cy,
                                             bCols ? kMinTextSectorSize.cx : kMinTextSectorSize.cy);
            const int nSpan = std::max(1, Hi(s, bCols) - Lo(s, bCols));
            const int nGive = std::max(0, nBox - nLeast);
            t.nSize -= std::min(t.nSize, (int)((double)nGive * t.nSize / nSpan));
        }
    }
    for (int k = 0; k + 1 < n; ++k)
        layout.tracks[k].nLink =
            layout.tracks[k].nSector >= 0 && layout.tracks[k + 1].nSector >= 0 ? 1 : 0;
    out = layout;
    return true;
}

std::vector<int> StretchSectorTracks(const CSectorLayout& layout, const CSectorLayout* pMin,
                                     int nTotal, const CTrackStretch& how)
{
    const std::vector<int> sizes = layout.Sizes();
    std::vector<int> out = sizes;
    const int n = layout.nCount;
    const int nOld = layout.Total();
    if (n < 1 || nTotal == nOld) return out;
    auto order = [&](int i) { return how.bFromEnd ? n - 1 - i : i; };
    if (nTotal > nOld)
    {
        const int nGrow = nTotal - nOld;
        if (how.bShift)
        {
            out[order(0)] += nGrow;
            return out;
        }
        std::vector<int> ks, all;
        for (int k = 0; k < n; ++k)
        {
            all.push_back(k);
            if (!(how.bKeepType1 && layout.tracks[k].nType == 1)) ks.push_back(k);
        }
        GrowAmong(ks.empty() ? all : ks, sizes, out, nGrow);
        return out;
    }
    // Shrinking: what each track may give above its minimum.
    const bool bMin = pMin && pMin->nCount == n;
    std::vector<int> cap(n);
    for (int k = 0; k < n; ++k)
        cap[k] = std::max(0, sizes[k] - (bMin ? pMin->tracks[k].nSize : 0));
    int nShrink = nOld - std::max(0, nTotal);
    for (int i = 0; i < n && nShrink > 0;)
    {
        // The group: this track and, without Shift, the linked ones after it
        // in the walking order.
        std::vector<int> ks{order(i)};
        ++i;
        while (!how.bShift && i < n)
        {
            const int prev = ks.back(), k = order(i);
            const int nLinkAt = std::min(prev, k);
            if (!layout.tracks[nLinkAt].nLink) break;
            ks.push_back(k);
            ++i;
        }
        nShrink -= ShareAmong(ks, sizes, cap, out, nShrink);
    }
    if (nShrink > 0)
    {
        // Past the minimums: the rest from every track in proportion.
        std::vector<int> ks;
        for (int k = 0; k < n; ++k)
            ks.push_back(order(k));
        const std::vector<int> now = out;
        cap = now;
        ShareAmong(ks, now, cap, out, nShrink);
    }
    return out;
}

bool StretchSectorSymbol(const CFigureSymbol& sym, const RECT& rcOld, const RECT& rcNewIn,
                         int nHandle, bool bShift, bool bKeepRows, const SIZE* pMinSizes, int nMin,
                         CFigureSymbol& out)
{
    CRect rcNew = rcNewIn;
    rcNew.NormalizeRect();
    if (rcNew.Width() <= 0 || rcNew.Height() <= 0) return false;
    struct CAxis
    {
        std::vector<int> from, to; // track edges before and after, figure units
    } axes[2];
    for (const bool bCols : {true, false})
    {
        const bool bFromEnd =
            bCols ? (nHandle == 3 || nHandle == 6 || nHandle == 9) : (nHandle >= 7 && nHandle <= 9);
        const int nAnchor = bCols ? (bFromEnd ? 4 : 3) : (bFromEnd ? 2 : 1);
        CSectorLayout layout, least;
        if (!BuildSectorLayout(sym, rcOld, bCols, nAnchor, layout)) return false;
        const bool bLeast =
            pMinSizes && BuildSectorLayout(sym, rcOld, bCols, nAnchor, least, pMinSizes, nMin);
        CTrackStretch how;
        how.bShift = bShift;
        how.bFromEnd = bFromEnd;
        how.bKeepType1 = !bCols && bKeepRows;
        const std::vector<int> now = StretchSectorTracks(
            layout, bLeast ? &least : nullptr, bCols ? rcNew.Width() : rcNew.Height(), how);
        CAxis& ax = axes[bCols ? 0 : 1];
        ax.from = {Lo(rcOld, bCols)};
        ax.to = {bCols ? (int)rcNew.left : (int)rcNew.top};
        for (int k = 0; k < layout.nCount; ++k)
        {
            ax.from.push_back(ax.from.back() + layout.tracks[k].nSize);
            ax.to.push_back(ax.to.back() + now[k]);
        }
    }
    // A box coordinate to the figure, through its track, and back.
    auto remap = [](float v, const CAxis& ax, int lo0, int w0, int lo1, int w1)
    {
        const double at = lo0 + (double)v * w0 / 2048.0;
        size_t k = 0;
        while (k + 2 < ax.from.size() && at > ax.from[k + 1])
            ++k;
        const double span0 = ax.from[k + 1] - ax.from[k], span1 = ax.to[k + 1] - ax.to[k];
        const double moved = ax.to[k] + (span0 > 0 ? (at - ax.from[k]) * span1 / span0 : 0.0);
        return (float)std::clamp((moved - lo1) * 2048.0 / w1, 0.0, 2048.0);
    };
    const SIZE a{rcOld.right - rcOld.left, rcOld.bottom - rcOld.top},
        b{rcNew.Width(), rcNew.Height()};
    out = sym;
    out.MapPoints(
        [&](CFloatPoint& p)
        {
            p.ApplyAnchorForSize(a, true);
            p.m_fX = remap(p.m_fX, axes[0], rcOld.left, a.cx, rcNew.left, b.cx);
            p.m_fY = remap(p.m_fY, axes[1], rcOld.top, a.cy, rcNew.top, b.cy);
            p.ApplyAnchorInverse(b, -1, -1);
        });
    return true;
}
