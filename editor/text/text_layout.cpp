// CTextLineTable's storage and line arithmetic, and the placing of a laid-out
// text in a box.
#include "editor/text/text_layout.h"

#include "editor/geometry/float_geometry.h"
#include "platform/base/win_types.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace
{
// Position buffers are sized in whole multiples of this many entries, so small changes in text
// length seldom need a new allocation.
constexpr int kPositionStep = 256;

// The position buffer the calling thread's tables share (texts are laid
// out on several threads at once when bands of a picture are drawn
// together); it only grows and never keeps its contents when it does.
struct CSharedPositions
{
    CSharedPositions() = default;
    // The destructor frees the buffer, so a copy would free it a second time.
    CSharedPositions(const CSharedPositions&) = delete;
    CSharedPositions& operator=(const CSharedPositions&) = delete;
    ~CSharedPositions() { delete[] m_pBuffer; }
    int* m_pBuffer = nullptr;
    int m_nCapacity = 0;
};
CSharedPositions& SharedPositions()
{
    // The buffer lives until its thread ends. A table using it must therefore stay on the thread
    // that allocated it and not outlive that thread.
    static thread_local CSharedPositions shared;
    if (!shared.m_pBuffer)
    {
        // A failed allocation leaves the pointer null and the capacity 0, so the next call tries
        // again.
        shared.m_pBuffer = new (std::nothrow) int[kPositionStep]();
        shared.m_nCapacity = shared.m_pBuffer ? kPositionStep : 0;
    }
    return shared;
}

// The index is the spacing mode number, and GetLineSpacingModeName checks against a literal 8.
// Order and count have to change together with the modes.
const char* const kSpacingNames[] = {"Single Spaced", "1.5 Lines",       "Double Spaced",
                                     "Condensed",     "Ultra Condensed", "% of Line",
                                     "Fixed Spacing", "Fixed Separation"};

// With no horizontal bit set the text is placed at the left, with no vertical bit at the top.
constexpr WORD kHRight = 0x01, kHCentre = 0x02, kVBottom = 0x10, kVCentre = 0x20;
} // namespace

const char* GetLineSpacingModeName(int nMode)
{
    return nMode >= 0 && nMode < 8 ? kSpacingNames[nMode] : nullptr;
}

int GrowPositionCapacity(int nCapacity, int nTextLength)
{
    if (nCapacity >= nTextLength + 1) return nCapacity;
    // One entry more than the text length is required, and the shortfall is rounded up to a full
    // step. A capacity of 256 and a length of 300 leave 45 missing, which gives 512.
    int nShort = nTextLength + 1 - nCapacity;
    return nCapacity + (nShort + kPositionStep - 1) / kPositionStep * kPositionStep;
}

int GetSharedPositionCapacity()
{
    return SharedPositions().m_nCapacity;
}

CTextLineTable::~CTextLineTable()
{
    FreeLines();
    // A shared buffer belongs to its thread, so only a buffer of the table's own is freed here.
    if (!m_bShared) delete[] m_pPositions;
}

void CTextLineTable::FreeLines()
{
    delete[] m_pLines;
    m_pLines = nullptr;
    m_nLines = 0;
}

// Prepares the table for a new layout and drops the old lines first. Shared tables of one thread
// use the same entries, so a shared call ends the use of positions that an earlier shared table
// still holds. A return of 0 leaves the table with no lines.
int CTextLineTable::Allocate(int nLines, int nTextLength, BOOL bShared)
{
    FreeLines();
    // Even an empty text gets one line.
    nLines = std::max(nLines, 1);
    nTextLength = std::max(nTextLength, 0);
    int* pPositions = nullptr;
    int nCapacity = 0;
    if (bShared)
    {
        CSharedPositions& shared = SharedPositions();
        if (shared.m_nCapacity < nTextLength + 1)
        {
            int nNew = GrowPositionCapacity(shared.m_nCapacity, nTextLength);
            // The new buffer is obtained before the old one is freed, so a failure leaves the
            // shared buffer as it was.
            int* pNew = new (std::nothrow) int[nNew]();
            if (!pNew) return 0;
            delete[] shared.m_pBuffer;
            shared.m_pBuffer = pNew;
            shared.m_nCapacity = nNew;
        }
        pPositions = shared.m_pBuffer;
        nCapacity = shared.m_nCapacity;
    }
    else
    {
        // Rounds length + 1 up to a full step: length 255 gives 256 entries, length 256 gives 512.
        nCapacity = (nTextLength + kPositionStep) / kPositionStep * kPositionStep;
        pPositions = new (std::nothrow) int[nCapacity]();
        if (!pPositions) return 0;
    }
    // m_bShared still describes the old buffer at this point, so this test has to come before the
    // flag is overwritten below.
    if (!m_bShared) delete[] m_pPositions;
    m_pPositions = pPositions;
    m_nCapacity = nCapacity;
    m_bShared = bShared;
    m_pLines = new (std::nothrow) CTextLine[nLines]();
    if (!m_pLines) return 0;
    m_nLines = nLines;
    return 1;
}

int CTextLineTable::GetLineWidth(int nLine, BOOL bTrailing) const
{
    if (nLine < 0 || nLine >= m_nLines) return 0;
    const CTextLine& l = m_pLines[nLine];
    int w = l.m_nWidth;
    // Without bTrailing the last position is taken off when the line ends with a space. Widths 5,
    // 6 and 3 with a total of 14 then give 11.
    if (!bTrailing && l.m_bEndsWithSpace && l.m_nPositions > 0 && m_pPositions)
        w -= m_pPositions[l.m_nFirstPos + l.m_nPositions - 1];
    return w;
}

int CTextLineTable::GetMaxLineWidth(BOOL bTrailing) const
{
    int w = 0;
    for (int i = 0; i < m_nLines; ++i)
        w = std::max(w, GetLineWidth(i, bTrailing));
    return w;
}

int CTextLineTable::GetTotalHeight() const
{
    int h = 0;
    // Spacing counts only between lines, so that of the last line is left out: two lines of height
    // 10 with spacing 2 give 22.
    for (int i = 0; i < m_nLines; ++i)
        h += m_pLines[i].m_nHeight + (i + 1 < m_nLines ? m_pLines[i].m_nSpacing : 0);
    return h;
}

CSize CTextLineTable::GetExtent(BOOL bTrailing) const
{
    return CSize(GetMaxLineWidth(bTrailing), GetTotalHeight());
}

int CTextLineTable::GetFirstAscent() const
{
    return m_nLines > 0 ? m_pLines[0].m_nAscent : 0;
}

int CTextLineTable::GetLineAdvance(int nLine) const
{
    if (nLine < 0 || nLine + 1 >= m_nLines) return 0;
    const CTextLine& l = m_pLines[nLine];
    // The distance from one baseline to the next is the part of this line below its baseline, the
    // gap, and the next line's ascent. Height 12, ascent 9, spacing 2 and a next ascent of 10 give
    // 3 + 2 + 10 = 15.
    return l.m_nHeight - l.m_nAscent + l.m_nSpacing + m_pLines[nLine + 1].m_nAscent;
}

int CTextLineTable::GetLineBaseline(int nLine) const
{
    int y = GetFirstAscent();
    // The sum stops at the last line, so a larger nLine gives the last baseline.
    for (int i = 0; i < nLine && i + 1 < m_nLines; ++i)
        y += GetLineAdvance(i);
    return y;
}

int CTextLineTable::SumLineGaps() const
{
    int s = 0;
    for (int i = 0; i + 1 < m_nLines; ++i)
        s += m_pLines[i].m_nSpacing;
    return s;
}

int CTextLineTable::GetLinesHeight(int nCount) const
{
    int h = 0;
    // Unlike GetTotalHeight, this includes the spacing after every counted line. The result is the
    // distance from the top of the block to the top of line nCount.
    for (int i = 0; i < nCount && i < m_nLines; ++i)
        h += m_pLines[i].m_nHeight + m_pLines[i].m_nSpacing;
    return h;
}

int* CTextLineTable::GetLinePositions(int nLine) const
{
    if (!m_pPositions || nLine < 0 || nLine >= m_nLines) return nullptr;
    // Points into the table's own buffer, so writing through it changes the table; ScaleLines
    // relies on that.
    return m_pPositions + m_pLines[nLine].m_nFirstPos;
}

void CTextLineTable::SumPositions(int nLine, int nCount, int& nSum, int& nNext) const
{
    // nSum becomes the distance from the line start to column nCount and nNext the width of the
    // character there. Widths 5, 6, 3 and nCount 2 give 11 and 3; at the line's end nNext stays 0.
    nSum = nNext = 0;
    const int* p = GetLinePositions(nLine);
    if (!p) return;
    int n = m_pLines[nLine].m_nPositions;
    for (int i = 0; i < nCount && i < n; ++i)
        nSum += p[i];
    if (nCount >= 0 && nCount < n) nNext = p[nCount];
}

int CTextLineTable::GetTotalPositions() const
{
    int n = 0;
    for (int i = 0; i < m_nLines; ++i)
        n += m_pLines[i].m_nPositions;
    return n;
}

void CTextLineTable::GetWidthStats(int& nWidestChar, int& nSumWidths) const
{
    nWidestChar = nSumWidths = 0;
    for (int i = 0; i < m_nLines; ++i)
    {
        nSumWidths += GetLineWidth(i, FALSE);
        const int* p = GetLinePositions(i);
        for (int k = 0; p && k < m_pLines[i].m_nPositions; ++k)
            nWidestChar = std::max(nWidestChar, p[k]);
    }
}

void CTextLineTable::SetLineGaps(int nAmount)
{
    int n = m_nLines - 1;
    if (n <= 0) return;
    if (nAmount == 0)
    {
        for (int i = 0; i < m_nLines; ++i)
            m_pLines[i].m_nSpacing = 0;
        return;
    }
    int a = std::abs(nAmount);
    // The remainder is spread one unit at a time so the gaps add up exactly to nAmount. Over three
    // gaps, 7 becomes 3, 2, 2 and -7 becomes -2, -2, -3.
    for (int i = 0; i < n; ++i)
    {
        if (nAmount > 0)
            m_pLines[i].m_nSpacing = a / n + (i < a % n ? 1 : 0);
        else
            m_pLines[i].m_nSpacing = -(a / n) - (i >= n - a % n ? 1 : 0);
    }
}

void CTextLineTable::FitTotalHeight(int nHeight)
{
    int nTotal = GetTotalHeight();
    if (m_nLines < 2 || nHeight <= 0 || nHeight == nTotal) return;
    // Line heights stay as they are and the gaps take up the whole difference. A total of 50 with
    // gaps of 6, fitted to 60, gets gaps of 16; a smaller target can make them negative, so lines
    // overlap.
    SetLineGaps(SumLineGaps() + nHeight - nTotal);
}

void CTextLineTable::ScaleLines(CSize source, CSize target)
{
    // In rotated text the line width runs along the vertical axis, so the extents are swapped
    // before they are applied.
    if (IsRotated())
    {
        std::swap(source.cx, source.cy);
        std::swap(target.cx, target.cy);
    }
    if (source.cx == 0 || source.cy == 0) return;
    for (int i = 0; i < m_nLines; ++i)
    {
        CTextLine& l = m_pLines[i];
        l.m_nAscent = MulDiv(l.m_nAscent, target.cy, source.cy);
        l.m_nHeight = MulDiv(l.m_nHeight, target.cy, source.cy);
        l.m_nSpacing = MulDiv(l.m_nSpacing, target.cy, source.cy);
        l.m_nWidth = MulDiv(l.m_nWidth, target.cx, source.cx);
        int* p = GetLinePositions(i);
        // Each division's remainder is carried to the next character, so rounding errors do not
        // pile up along the line. Scaling widths 1, 1, 1 from 3 to 2 gives 0, 1, 1, which still
        // sums to 2. The wide type keeps the product from overflowing.
        long long carry = 0;
        for (int k = 0; p && k < l.m_nPositions; ++k)
        {
            long long v = (long long)p[k] * target.cx + carry;
            p[k] = (int)(v / source.cx);
            carry = v % source.cx;
        }
    }
}

int CTextLineTable::EstimateWrapWidth(int nTargetHeight) const
{
    int nWidest = 0, nSum = 0;
    GetWidthStats(nWidest, nSum);
    if (m_nLines <= 0) return 0;
    int nAverage = GetTotalHeight() / m_nLines;
    if (nAverage <= 0) return nSum;
    // Estimates how many lines of average height fit, but no more than there are characters. With
    // widths summing to 300, an average height of 10 and a target of 35, three lines fit and the
    // width becomes 100.
    int nFit = std::min(nTargetHeight / nAverage, GetTotalPositions());
    nFit = std::max(nFit, 1);
    int w = nSum / nFit;
    // The widest character is the lower bound, so at least one character fits on a line.
    return std::max(nWidest, std::min(w, nSum));
}

// --- Placing ---

void CalcTextOrigin(const CTextLineTable& table, const RECT& box, WORD wAlign, int& x, int& y)
{
    // The result is an anchor, not always a corner: along the line it is the start, middle or end
    // of the box, as the alignment asks, and CalcLineOrigin then shifts each line by its own
    // width. Across the lines it is the edge where the first line begins.
    int r = table.GetRotation();
    int t = table.GetTotalHeight();
    bool up = r == kTextRotUp, down = r == kTextRotDown;
    x = box.left, y = box.top;
    // Vertical alignment moves the block in the direction the lines stack. That is x for rotated
    // text, from left to right when turned up and from right to left when turned down.
    if (wAlign & kVCentre)
    {
        if (up)
            x = MidValue(box.right, box.left) - t / 2;
        else if (down)
            x = MidValue(box.right, box.left) + t / 2;
        else
            y = MidValue(box.top, box.bottom) - t / 2;
    }
    else if (wAlign & kVBottom)
    {
        if (up)
            x = box.right - t;
        else if (down)
            x = box.left + t;
        else
            y = box.bottom - t;
    }
    else
    {
        if (up)
            x = box.left;
        else if (down)
            x = box.right;
        else
            y = box.top;
    }
    if (wAlign & kHCentre)
    {
        if (up || down)
            y = MidValue(box.top, box.bottom);
        else
            x = MidValue(box.left, box.right);
    }
    else if (wAlign & kHRight)
    {
        // Text turned up runs towards smaller y, so its right end lies at the top of the box.
        if (up)
            y = box.top;
        else if (down)
            y = box.bottom;
        else
            x = box.right;
    }
    else
    {
        if (up)
            y = box.bottom;
        else if (down)
            y = box.top;
        else
            x = box.left;
    }
}

void CalcTextBlockRect(const CTextLineTable& table, const RECT& box, WORD wAlign, int nRotation,
                       RECT& out)
{
    int w = table.GetMaxLineWidth(TRUE), h = table.GetTotalHeight();
    int x = 0, y = 0;
    // The anchor follows the table's own rotation while the rectangle below follows nRotation, so
    // the two have to agree.
    CalcTextOrigin(table, box, wAlign, x, y);
    if (nRotation == kTextRotUp || nRotation == kTextRotDown)
    {
        if (nRotation == kTextRotUp)
            out.left = x, out.right = x + h;
        else
            out.right = x, out.left = x - h;
        // The far edge is computed from the near one, so an odd width is not lost to the halving:
        // a width of 7 puts 3 before the centre and 4 after it.
        if (wAlign & kHCentre)
            out.top = y - w / 2, out.bottom = out.top + w;
        else if (wAlign & kHRight)
            out.top = y, out.bottom = y + w;
        else
            out.bottom = y, out.top = y - w;
        return;
    }
    out.top = y, out.bottom = y + h;
    if (wAlign & kHCentre)
        out.left = x - w / 2, out.right = out.left + w;
    else if (wAlign & kHRight)
        out.left = x - w, out.right = x;
    else
        out.left = x, out.right = x + w;
}

void CalcLineOrigin(int x0, int y0, int nLine, const CTextLineTable& table, WORD wAlign, int& x,
                    int& y)
{
    x = x0, y = y0;
    int r = table.GetRotation();
    // The trailing space is left out, so right-aligned and centred lines line up by their visible
    // text.
    int w = table.GetLineWidth(nLine, FALSE);
    // The shift leads from the anchor back to the line's start. Right-aligned at 100 with a width
    // of 40, the line starts at 60.
    int d = (wAlign & kHCentre) ? w / 2 : (wAlign & kHRight) ? w : 0;
    if (r == kTextRotUp)
        y += d;
    else if (r == kTextRotDown)
        y -= d;
    else
        x -= d;
    // The baseline distance is then added across the lines, to x for rotated text and to y
    // otherwise.
    int b = table.GetLineBaseline(nLine);
    if (r == kTextRotUp)
        x += b;
    else if (r == kTextRotDown)
        x -= b;
    else
        y += b;
}

void CalcTextLineRect(int nLine, const CTextLineTable& table, const RECT& box, WORD wAlign,
                      RECT& out)
{
    int x = 0, y = 0;
    CalcTextOrigin(table, box, wAlign, x, y);
    // The smaller width w places the line and the full width W sizes the rectangle, so a trailing
    // space hangs past the aligned edge. With x at 100, w 40 and W 45, a right-aligned line covers
    // 60 to 105.
    int w = table.GetLineWidth(nLine, FALSE), W = table.GetLineWidth(nLine, TRUE);
    int h = nLine >= 0 && nLine < table.GetLineCount() ? table.GetLine(nLine).m_nHeight : 0;
    int t = table.GetLinesHeight(nLine);
    int r = table.GetRotation();
    if (r == kTextRotUp || r == kTextRotDown)
    {
        if (r == kTextRotUp)
            out.left = x + t, out.right = x + t + h;
        else
            out.right = x - t, out.left = x - t - h;
        if (wAlign & kHRight)
            out.top = y + w - W, out.bottom = y + w;
        else if (wAlign & kHCentre)
            out.top = y - w / 2, out.bottom = out.top + W;
        else if (r == kTextRotUp)
            out.top = y - W, out.bottom = y;
        else
            out.top = y, out.bottom = y + W;
        return;
    }
    out.top = y + t, out.bottom = y + t + h;
    if (wAlign & kHRight)
        out.left = x - w, out.right = x - w + W;
    else if (wAlign & kHCentre)
        out.left = x - w / 2, out.right = out.left + W;
    else
        out.left = x, out.right = x + W;
}

void CalcCharRect(int nLine, int nColumn, const CTextLineTable& table, const RECT& box, WORD wAlign,
                  RECT& out)
{
    CalcTextLineRect(nLine, table, box, wAlign, out);
    int nSum = 0, nNext = 0;
    table.SumPositions(nLine, nColumn, nSum, nNext);
    // The left edge moves past the preceding columns: from a line edge at 10 with widths 5, 6 and
    // 3, column 1 covers 15 to 21. At the line's end the rectangle has no width.
    out.left += nSum;
    out.right = out.left + nNext;
}
