// Measuring a formatted text into its line table, finding where a line must
// wrap, drawing the lines run by run, and converting character positions to
// points and back.
#include "editor/geometry/diag_trace.h"
#include "editor/text/font_entry.h"
#include "editor/text/rich_text.h"
#include "editor/text/text_edit.h"
#include "editor/text/text_layout.h"
#include "platform/gdi/dc/dc.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The format a pass starts from: the caller's, or the default font when the
// caller gives none or one without a height.
const CTextFormat* UsableFormat(const CTextFormat* pFormat, CTextFormat& local)
{
    if (pFormat && pFormat->m_lf.lfHeight != 0) return pFormat;
    if (pFormat) local = *pFormat;
    InitDefaultLogFont(&local.m_lf);
    return &local;
}

// Collects the characters of one run with their widths.
struct CRun
{
    std::string chars;
    std::vector<int> widths;
    void Clear()
    {
        chars.clear();
        widths.clear();
    }
};
} // namespace

int MeasureCharRun(const ABC* pAbc, const BYTE* pChars, int nCount)
{
    if (!pAbc || !pChars || nCount <= 0) return 0;
    int w = 0;
    for (int i = 0; i < nCount; ++i)
    {
        const ABC& a = pAbc[pChars[i]];
        w += a.abcA + (int)a.abcB + a.abcC;
    }
    const ABC& first = pAbc[pChars[0]];
    const ABC& last = pAbc[pChars[nCount - 1]];
    if (first.abcA < 0) w -= first.abcA;
    if (last.abcC < 0) w -= last.abcC;
    return w;
}

int MeasureTextWidth(const ABC* pAbc, const char* pChars, int nCount)
{
    return MeasureCharRun(pAbc, reinterpret_cast<const BYTE*>(pChars), nCount);
}

void FillCharWidths(int* pWidths, const ABC* pAbc, const char* pChars, int nCount)
{
    for (int i = 0; pWidths && pAbc && pChars && i < nCount; ++i)
    {
        const ABC& a = pAbc[(BYTE)pChars[i]];
        pWidths[i] = a.abcA + (int)a.abcB + a.abcC;
    }
}

namespace
{
// MeasureFormattedLine that also answers where it stopped.
int MeasureLine(const char* pszText, CRtfState& state, int& nAscent, int& nHeight, int& nCount,
                int& bEndsWithSpace, int* pWidths, int nMaxPositions, BOOL bAcrossSoft,
                int* pInternalLeading, const char** ppEnd, int* pLastKind = nullptr)
{
    if (pLastKind) *pLastKind = RTF_END;
    nAscent = nHeight = -1;
    nCount = 0;
    bEndsWithSpace = 0;
    if (ppEnd) *ppEnd = pszText;
    CDC* pDC = state.m_pDC;
    TEXTMETRIC tm{};
    if (!pDC || !pDC->GetTextMetrics(&tm))
    {
        nAscent = nHeight = 0;
        return 0;
    }
    const ABC* pAbc = GetCharWidthTable();
    int nWidth = 0;
    bool bFreshFont = true;
    char chPrev = 0;
    std::string run;
    auto closeRun = [&]()
    {
        if (run.empty()) return;
        nWidth += MeasureTextWidth(pAbc, run.data(), (int)run.size());
        if (pWidths) FillCharWidths(pWidths + nCount, pAbc, run.data(), (int)run.size());
        nCount += (int)run.size();
        run.clear();
    };
    auto addEmptyPosition = [&]()
    {
        closeRun();
        if (pWidths) pWidths[nCount] = 0;
        ++nCount;
    };
    const char* p = pszText ? pszText : "";
    for (;;)
    {
        char ch = 0;
        int param = 0, len = 0, pending = 0;
        int kind = ReadRtfTokenAdvance(p, ch, param, len);
        if (kind == RTF_END) break;
        state.ProcessToken(kind, ch, param, pending);
        if (state.m_nDest != RTF_DEST_BODY) continue;
        if (pLastKind && IsVisibleTokenKind(kind)) *pLastKind = kind;
        if (pending)
        {
            closeRun();
            state.SelectCurrentFont(0);
            pDC->GetTextMetrics(&tm);
            bFreshFont = true;
        }
        if (kind == RTF_LINE)
        {
            if (nMaxPositions > 0) addEmptyPosition();
            break;
        }
        if (kind == RTF_SOFTLINE)
        {
            if (!bAcrossSoft)
            {
                bEndsWithSpace = chPrev == ' ';
                break;
            }
            addEmptyPosition();
            chPrev = 0;
        }
        else if (kind == RTF_CHAR)
        {
            if (bFreshFont)
            {
                bFreshFont = false;
                if (tm.tmAscent + tm.tmDescent > nHeight)
                {
                    nHeight = tm.tmAscent + tm.tmDescent;
                    if (pInternalLeading) *pInternalLeading = tm.tmInternalLeading;
                }
                nAscent = std::max(nAscent, (int)tm.tmAscent);
            }
            run += ch;
            chPrev = ch;
        }
        if (nMaxPositions > 0 && IsVisibleTokenKind(kind) &&
            nCount + (int)run.size() >= nMaxPositions)
            break;
    }
    closeRun();
    if (nHeight < 0)
    {
        nAscent = tm.tmAscent;
        nHeight = tm.tmAscent + tm.tmDescent;
        if (pInternalLeading) *pInternalLeading = tm.tmInternalLeading;
    }
    if (ppEnd) *ppEnd = p;
    return nWidth;
}
} // namespace

int MeasureFormattedLine(const char* pszText, CRtfState& state, int& nAscent, int& nHeight,
                         int& nCount, int& bEndsWithSpace, int* pWidths, int nMaxPositions,
                         BOOL bAcrossSoft, int* pInternalLeading)
{
    return MeasureLine(pszText, state, nAscent, nHeight, nCount, bEndsWithSpace, pWidths,
                       nMaxPositions, bAcrossSoft, pInternalLeading, nullptr);
}

// --- Layout ---

int CTextLineTable::Build(const char* pszText, int nRotation, const CTextFormat* pFormat, CDC* pDC,
                          BOOL bOnDisplay, BOOL bShared, const CLineSpacing* pSpacing,
                          int nFitExtent)
{
    m_nRotation = nRotation;
    int nLength = pszText ? (int)strlen(pszText) : 0;
    if (!Allocate(std::max(CountTextLines(pszText), 1), nLength, bShared))
    {
        FreeLines();
        return 0;
    }
    Layout(pszText, pFormat, pDC, bOnDisplay, pSpacing, nFitExtent);
    return 1;
}

void CTextLineTable::Layout(const char* pszText, const CTextFormat* pFormat, CDC* pDC,
                            BOOL bOnDisplay, const CLineSpacing* pSpacing, int nFitExtent)
{
    CDC display;
    CDC* pMeasure = pDC;
    if (bOnDisplay || !pDC)
    {
        if (!display.CreateDC("DISPLAY")) return;
        pMeasure = &display;
    }
    CTextFormat local;
    const CTextFormat* pFmt = UsableFormat(pFormat, local);
    CRtfState state;
    state.Start(pFmt);
    state.AttachDC(pMeasure, pFmt);
    state.SelectCurrentFont(1);
    ComputeLines(pszText, state, pSpacing);
    state.End();

    if (bOnDisplay && pDC)
    {
        CSize we = pDC->GetWindowExt(), ve = pDC->GetViewportExt();
        if (we != ve)
        {
            if (IsRotated())
                nFitExtent = we.cx ? MulDiv(nFitExtent, ve.cx, we.cx) : nFitExtent;
            else
                nFitExtent = we.cy ? MulDiv(nFitExtent, ve.cy, we.cy) : nFitExtent;
            ScaleLines(we, ve);
        }
    }
    if (nFitExtent > 0 && GetTotalHeight() == nFitExtent + 1) FitTotalHeight(nFitExtent);
}

void CTextLineTable::ComputeLines(const char* pszText, CRtfState& state,
                                  const CLineSpacing* pSpacing)
{
    int nMode = pSpacing ? pSpacing->m_nMode : LSM_SINGLE;
    float v = pSpacing ? pSpacing->m_fValue : 0.0f;
    int R = (int)(v + 0.5f);
    int nFirst = 0;
    const char* p = pszText ? pszText : "";
    for (int i = 0; i < m_nLines; ++i)
    {
        if (i > 0)
        {
            int nOffset = GetLineStartOffset(pszText, i, 1);
            if (nOffset < 0) break;
            p = pszText + nOffset;
        }
        CTextLine& l = m_pLines[i];
        l = CTextLine{};
        l.m_nFirstPos = nFirst;
        int nLeading = 0;
        l.m_nWidth =
            MeasureFormattedLine(p, state, l.m_nAscent, l.m_nHeight, l.m_nPositions,
                                 l.m_bEndsWithSpace, m_pPositions + nFirst, -1, FALSE, &nLeading);
        nFirst += l.m_nPositions;
        int h = l.m_nHeight;
        CTextLine* prev = i > 0 ? &m_pLines[i - 1] : nullptr;
        switch (nMode)
        {
        case LSM_ONEANDHALF:
            l.m_nSpacing = (int)(h * 1.5 - h);
            break;
        case LSM_DOUBLE:
            l.m_nSpacing = (int)(h * 2.0 - h);
            break;
        case LSM_CONDENSED:
            if (prev) prev->m_nSpacing = -2 * nLeading / 3;
            break;
        case LSM_ULTRACONDENSED:
            if (prev) prev->m_nSpacing = -4 * nLeading / 3;
            break;
        case LSM_PERCENT:
            l.m_nSpacing = (int)(h * v * 0.01 - h);
            break;
        case LSM_FIXEDSPACING:
            // The pitch from the top of one line to the top of the next.
            if (prev && R >= 0) prev->m_nSpacing = R - prev->m_nHeight;
            break;
        case LSM_FIXEDSEPARATION:
            if (prev) prev->m_nSpacing -= 4 * nLeading / 3;
            l.m_nSpacing = std::max(R, 4 * nLeading / 3 - h);
            break;
        default:
            break;
        }
    }
    if (m_nLines > 0) m_pLines[m_nLines - 1].m_nSpacing = 0;
}

// --- Wrapping ---

namespace
{
// One visible token of a line: where it is and what it is.
struct CLineToken
{
    int offset;
    int len;
    int kind;
    char ch;
};

// The visible tokens of a text from a line's start on, read only as far as
// they are asked for, so that a line costs its own length however far into
// the text it lies. Positions are the text's own.
class CLineTokens
{
public:
    // offset: where the line's bytes start, with the destinations of dest in
    // force there; first: the position of the first visible token from there
    // on; prevEnd: the end of the visible token before it; spaceBefore: the
    // last visible token before it that is no soft break is a space.
    CLineTokens(const char* text, int offset, int first, int prevEnd, bool spaceBefore,
                const CRtfState& dest)
        : m_pszText(text), m_nNext(offset), m_nFirst(first), m_nPrevEnd(prevEnd),
          m_bSpaceBefore(spaceBefore)
    {
        m_walker.Start(nullptr);
        m_walker.m_nOptions |= kRtfOptNoTables;
        m_walker.m_nDest = dest.m_nDest;
        m_walker.m_nDepth = dest.m_nDepth;
        std::memcpy(m_walker.m_aDestStack, dest.m_aDestStack, sizeof m_walker.m_aDestStack);
    }

    // The token at a position of the line or after; null past the text.
    const CLineToken* At(int pos)
    {
        if (pos < m_nFirst) return nullptr;
        while (pos - m_nFirst >= (int)m_tokens.size() && !m_bEnded)
            ReadNext();
        const size_t i = (size_t)(pos - m_nFirst);
        return i < m_tokens.size() ? &m_tokens[i] : nullptr;
    }
    int KindAt(int pos)
    {
        const CLineToken* t = At(pos);
        return t ? t->kind : RTF_END;
    }
    // The offset just after the visible token before the position.
    int EndBefore(int pos)
    {
        const CLineToken* t = pos > m_nFirst ? At(pos - 1) : nullptr;
        return t ? t->offset + t->len : m_nPrevEnd;
    }
    // A character that is no space right after a space (soft breaks between
    // them do not count): where a line may wrap.
    bool StartsAfterSpace(int pos)
    {
        const CLineToken* t = At(pos);
        if (!t || t->kind != RTF_CHAR || t->ch == ' ') return false;
        for (int q = pos - 1; q >= m_nFirst; --q)
        {
            const CLineToken* b = At(q);
            if (b->kind != RTF_SOFTLINE) return b->kind == RTF_CHAR && b->ch == ' ';
        }
        return m_bSpaceBefore;
    }

private:
    void ReadNext()
    {
        char ch = 0;
        int param = 0, len = 0, pending = 0;
        const int kind = ReadRtfToken(m_pszText + m_nNext, ch, param, len);
        if (kind == RTF_END)
        {
            m_bEnded = true;
            return;
        }
        m_walker.ProcessToken(kind, ch, param, pending);
        if (m_walker.m_nDest == RTF_DEST_BODY && IsVisibleTokenKind(kind))
            m_tokens.push_back({m_nNext, len, kind, ch});
        m_nNext += len;
    }

    const char* m_pszText;
    int m_nNext;
    int m_nFirst;
    int m_nPrevEnd;
    bool m_bSpaceBefore;
    bool m_bEnded = false;
    CRtfState m_walker;
    std::vector<CLineToken> m_tokens;
};

// The wrap position of the line whose first position is nFirst; p points
// at the words in front of that position and the state has read the text
// up to there; line holds the line's tokens.
int WrapPositionFrom(CLineTokens& line, CRtfState& state, int nWidth, int nFirst, const char* p)
{
    auto measure = [&](int& w, int& kind)
    {
        int a = 0, h = 0, n = 0, s = 0;
        w = 0;
        MeasureLine(p, state, a, h, n, s, &w, 1, TRUE, nullptr, &p, &kind);
        if (kind == RTF_LINE || kind == RTF_END) w = 0;
    };
    int w = 0, kind = 0;
    measure(w, kind);
    if (kind == RTF_LINE || kind == RTF_END) return nFirst;
    int sum = w;
    int pos = nFirst;
    while (sum < nWidth)
    {
        ++pos;
        measure(w, kind);
        if (kind == RTF_END || kind == RTF_LINE) return pos;
        sum += w;
    }
    // Back to the nearest wrap point after the line's first position.
    for (int back = pos; back > nFirst; --back)
        if (line.StartsAfterSpace(back))
        {
            pos = back;
            break;
        }
    if (pos > nFirst && line.KindAt(pos - 1) == RTF_SOFTLINE) --pos;
    return pos;
}

// Reads the tokens from the start of the text up to an offset.
void ReadUpTo(const char* pszText, int nOffset, CRtfState& state, const char*& p)
{
    p = pszText;
    while (p < pszText + nOffset)
    {
        char ch = 0;
        int param = 0, len = 0, pending = 0;
        int kind = ReadRtfTokenAdvance(p, ch, param, len);
        if (kind == RTF_END) break;
        state.ProcessToken(kind, ch, param, pending);
    }
}
} // namespace

int FindWrapPosition(const char* pszText, CRtfState& state, int nWidth)
{
    if (!pszText || !state.m_pDC) return 0;
    // The tables come first, so that the font and colour words that follow
    // find their entries.
    const char* p = pszText;
    const int nStart = std::max(GetLeadingGroupsLength(pszText), 0);
    ReadUpTo(pszText, nStart, state, p);
    CRtfState dest;
    dest.Start(nullptr);
    CLineTokens line(pszText, 0, 0, nStart, false, dest);
    return WrapPositionFrom(line, state, nWidth, 0, p);
}

// --- Drawing ---

void ZFntRenderTextLine(const CTextLineTable& table, const char* pszLine, int nLine, int x, int y,
                        CRtfState* pState, BOOL bPerChar)
{
    if (!pszLine || !*pszLine || !pState || !pState->m_pDC)
    {
        DiagTrace("ZFntRenderTextLine() Abort\n");
        return;
    }
    CDC* pDC = pState->m_pDC;
    const int* pWidths = table.GetLinePositions(nLine);
    if (!pWidths || nLine >= table.GetLineCount()) return;
    const CTextLine& line = table.GetLine(nLine);
    int r = table.GetRotation();
    int d = 0;
    int nPos = 0;
    std::string run;
    std::vector<int> dx;
    auto flush = [&]()
    {
        if (run.empty()) return;
        int xx = x, yy = y;
        if (r == kTextRotUp)
            xx += d;
        else if (r == kTextRotDown)
            xx -= d;
        else
            yy += d;
        pDC->ExtTextOut(xx, yy, 0, nullptr, run.data(), (UINT)run.size(), dx.data());
        int advance = 0;
        for (int w : dx)
            advance += w;
        if (r == kTextRotUp)
            y -= advance;
        else if (r == kTextRotDown)
            y += advance;
        else
            x += advance;
        run.clear();
        dx.clear();
    };
    auto scriptOffset = [&]()
    {
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        if (pState->m_nSubRealized) return line.m_nHeight - line.m_nAscent - (int)tm.tmDescent;
        if (pState->m_nSuperRealized) return (int)tm.tmAscent - line.m_nAscent;
        return 0;
    };
    d = scriptOffset();
    const char* p = pszLine;
    for (;;)
    {
        char ch = 0;
        int param = 0, len = 0, pending = 0;
        int kind = ReadRtfTokenAdvance(p, ch, param, len);
        if (kind == RTF_END) break;
        pState->ProcessToken(kind, ch, param, pending);
        if (pState->m_nDest != RTF_DEST_BODY) continue;
        if (pending)
        {
            flush();
            pState->SelectCurrentFont(0);
            d = scriptOffset();
        }
        if (kind == RTF_LINE || kind == RTF_SOFTLINE) break;
        if (kind == RTF_CHAR)
        {
            bool trailing = line.m_bEndsWithSpace && ch == ' ' && nPos == line.m_nPositions - 1;
            if (!trailing && nPos < line.m_nPositions)
            {
                run += ch;
                dx.push_back(pWidths[nPos]);
            }
            ++nPos;
            if (bPerChar) flush();
        }
    }
    flush();
}

void ZFntRenderText(COLORREF color, CTextLineTable* pTable, CTextFormat* pFormat, CDC* pDC,
                    const char* pszText, int nRotation, const RECT& box, BOOL bClip,
                    BOOL bDeviceUnits, BOOL bPerChar, const CSize* pWindowExt,
                    const CSize* pViewportExt, const CLineSpacing* pSpacing)
{
    if (!pDC || !pFormat) return;
    pDC->SetTextColor(color);
    pDC->SetBkMode(TRANSPARENT);

    // Rotated text runs along its font's escapement.
    CTextFormat fmt = *pFormat;
    CTextFormat local;
    fmt = *UsableFormat(&fmt, local);
    if (nRotation != 0) fmt.m_lf.lfEscapement = fmt.m_lf.lfOrientation = nRotation;

    CTextLineTable own;
    CTextLineTable* pLines = pTable;
    if (!pLines)
    {
        bool rotated = nRotation == kTextRotUp || nRotation == kTextRotDown;
        int nFit = rotated ? box.right - box.left : box.bottom - box.top;
        if (!own.Build(pszText, nRotation, &fmt, pDC, bDeviceUnits, TRUE, pSpacing, nFit)) return;
        pLines = &own;
    }
    if (pLines->GetLineCount() < 1) return;

    int nSaved = pDC->SaveDC();
    CRtfState state;
    state.Start(&fmt);
    state.AttachDC(pDC, &fmt);
    RECT rc = box;
    if (bDeviceUnits)
    {
        pDC->LPtoDP(&rc);
        state.m_sizeWindowExt = pWindowExt ? *pWindowExt : pDC->GetWindowExt();
        state.m_sizeViewportExt = pViewportExt ? *pViewportExt : pDC->GetViewportExt();
        pDC->SetWindowOrg(0, 0);
        pDC->SetViewportOrg(0, 0);
        pDC->SetMapMode(MM_TEXT);
    }
    state.SelectCurrentFont(1);
    if (bClip) pDC->IntersectClipRect(&rc);

    WORD wAlign = pFormat->m_wAlign;
    WORD wText = 0;
    if (ReadTextAlignment(pszText, wText))
    {
        if (wText & kRtfAlignHorzMask)
            wAlign = (WORD)((wAlign & ~kRtfAlignHorzMask) | (wText & kRtfAlignHorzMask));
        if (wText & kRtfAlignVertMask)
            wAlign = (WORD)((wAlign & ~kRtfAlignVertMask) | (wText & kRtfAlignVertMask));
        pFormat->m_wAlign = wAlign;
    }

    int x0 = 0, y0 = 0;
    CalcTextOrigin(*pLines, rc, wAlign, x0, y0);
    pDC->SetTextAlign(TA_BASELINE | TA_LEFT);
    for (int i = 0; i < pLines->GetLineCount(); ++i)
    {
        int nOffset = GetLineStartOffset(pszText, i, 1);
        if (nOffset < 0) break;
        int x = 0, y = 0;
        CalcLineOrigin(x0, y0, i, *pLines, wAlign, x, y);
        if (pszText[nOffset])
            ZFntRenderTextLine(*pLines, pszText + nOffset, i, x, y, &state, bPerChar);
    }
    state.End();
    pDC->RestoreDC(nSaved);
}

// --- Positions and points ---

void CharPosToLineCol(const char* pszText, int nPos, int& nLine, int& nColumn)
{
    nLine = CharPosToLine(pszText, nPos);
    nColumn = nPos - LineToCharPos(pszText, nLine);
}

CPoint CharPosToPoint(const CTextLineTable* pTable, const char* pszText, const RECT& box,
                      WORD wAlign, int nPos, int* pHeight)
{
    if (pHeight) *pHeight = 0;
    if (!pTable || !pszText || pTable->GetLineCount() < 1) return CPoint(0, 0);
    nPos = std::max(nPos, 0);
    int nLine = 0, nCol = 0;
    CharPosToLineCol(pszText, nPos, nLine, nCol);
    nLine = std::min(nLine, pTable->GetLineCount() - 1);
    int nPositions = pTable->GetLine(nLine).m_nPositions;
    RECT rc;
    CPoint pt;
    if (nCol >= nPositions && nPositions > 0)
    {
        CalcCharRect(nLine, nPositions - 1, *pTable, box, wAlign, rc);
        pt = CPoint(rc.right + 1, rc.bottom);
    }
    else
    {
        CalcCharRect(nLine, std::max(nCol, 0), *pTable, box, wAlign, rc);
        pt = CPoint(rc.left, rc.bottom);
    }
    if (pHeight) *pHeight = rc.bottom - rc.top;
    return pt;
}

int LineXToCharPos(const CTextLineTable* pTable, const char* pszText, const RECT& box, WORD wAlign,
                   int x, int nLine)
{
    if (!pTable || !pszText || pTable->GetLineCount() < 1) return 0;
    nLine = std::clamp(nLine, 0, pTable->GetLineCount() - 1);
    int x0 = 0, y0 = 0, lx = 0, ly = 0;
    CalcTextOrigin(*pTable, box, wAlign, x0, y0);
    CalcLineOrigin(x0, y0, nLine, *pTable, wAlign, lx, ly);
    const int* pWidths = pTable->GetLinePositions(nLine);
    int n = pTable->GetLine(nLine).m_nPositions;
    int i = 0, sum = 0;
    for (; pWidths && i < n; ++i)
    {
        if (sum + pWidths[i] / 2 >= x - lx) break;
        sum += pWidths[i];
    }
    return i + std::max(LineToCharPos(pszText, nLine), 0);
}

int PointToCharPos(const CTextLineTable* pTable, const char* pszText, const RECT& box, WORD wAlign,
                   int x, int y)
{
    if (!pTable || !pszText || pTable->GetLineCount() < 1) return 0;
    int x0 = 0, y0 = 0;
    CalcTextOrigin(*pTable, box, wAlign, x0, y0);
    int n = pTable->GetLineCount();
    int nLine = n - 1;
    for (int c = 0; c < n; ++c)
    {
        const CTextLine& l = pTable->GetLine(c);
        if (y - y0 < pTable->GetLinesHeight(c) + l.m_nHeight + l.m_nSpacing / 2)
        {
            nLine = c;
            break;
        }
    }
    return LineXToCharPos(pTable, pszText, box, wAlign, x, nLine);
}

// --- Wrapping to a width ---

namespace
{
// Shifts a caret-like position for a removal or an insertion at nPos.
void ShiftRemoved(int* p, int nPos)
{
    if (p && *p > nPos) --*p;
}
void ShiftInserted(int* p, int nPos)
{
    if (p && *p >= nPos) ++*p;
}

// Removes the soft break token at an offset. A control word just before it
// keeps an end of its own (a space, which the word takes as its end and
// which shows nothing), so the text after the break stays text.
bool RemoveSoftBreakAt(CString& text, int nOffset)
{
    char ch = 0;
    int param = 0, len = 0;
    if (nOffset < 0 || nOffset > text.GetLength() ||
        ReadRtfToken(text.GetString() + nOffset, ch, param, len) != RTF_SOFTLINE)
        return false;
    const bool bOpen = EndsInOpenControlWord(text, nOffset);
    text.Delete(nOffset, len);
    if (bOpen) text.Insert(nOffset, ' ');
    return true;
}

bool RemoveSoftBreak(CString& text, int nPos)
{
    return RemoveSoftBreakAt(text, CharIndexToOffset(text, nPos, 0));
}

// Where a line of the wrap starts and what was read in front of it. The
// reader has read every token before the line (as a walk from the start
// would) and so carries the format from line to line.
struct CWrapLine
{
    int nStart = 0;            // offset of the line's bytes
    int nFirst = 0;            // its first position
    int nBase = 0;             // the position of the first visible token from nStart on
    int nBreakOff = -1;        // offset of the break that ends the line before, -1 for the first
    bool bSpaceBefore = false; // the last token before it that is no soft break is a space
};

// The line's start again after an edit at its first token: the break in
// front of it may have taken a space as the end of its word.
void RefreshLineStart(const CString& text, CWrapLine& line)
{
    if (line.nBreakOff < 0) return;
    char ch = 0;
    int param = 0, len = 0;
    ReadRtfToken(text.GetString() + line.nBreakOff, ch, param, len);
    line.nStart = line.nBreakOff + len;
}

// Moves the reader over the line to just after the break that ends it; false
// when the line is the text's last.
bool AdvanceToNextLine(const CString& text, CRtfState& reader, CWrapLine& line)
{
    const char* psz = text.GetString();
    int offset = line.nStart, pos = line.nBase;
    for (;;)
    {
        char ch = 0;
        int param = 0, len = 0, pending = 0;
        const int kind = ReadRtfToken(psz + offset, ch, param, len);
        if (kind == RTF_END) return false;
        reader.ProcessToken(kind, ch, param, pending);
        if (reader.m_nDest == RTF_DEST_BODY && IsVisibleTokenKind(kind))
        {
            if (kind == RTF_LINE || kind == RTF_SOFTLINE)
            {
                if (kind == RTF_LINE) line.bSpaceBefore = false;
                line.nBreakOff = offset;
                line.nStart = offset + len;
                line.nFirst = line.nBase = pos + 1;
                return true;
            }
            line.bSpaceBefore = ch == ' ';
            ++pos;
        }
        offset += len;
    }
}
} // namespace

int WrapTextToWidth(CString& text, const RECT& box, const CTextFormat* pFormat, int nRotation,
                    int* pCaret, int* pAnchor, int* pEnd, int& bChanged)
{
    bChanged = 0;
    bool rotated = nRotation == kTextRotUp || nRotation == kTextRotDown;
    int nAvail = rotated ? box.bottom - box.top : box.right - box.left;
    CDC dc;
    if (!dc.CreateDC("DISPLAY")) return 0;
    CTextFormat local;
    const CTextFormat* pFmt = UsableFormat(pFormat, local);
    // The reader starts as each line's measuring state starts and then reads
    // the text line by line, so no line reads the text from its start.
    CRtfState reader;
    reader.Start(pFmt);
    reader.AttachDC(&dc, pFmt);
    reader.SelectCurrentFont(1);
    reader.End();
    CWrapLine at;
    const int nLeading = std::max(GetLeadingGroupsLength(text), 0);
    // The first line starts after the balanced groups at the start, which may
    // hold visible tokens when they nest deeper than the reader follows.
    if (!text.IsEmpty()) at.nFirst = LineToCharPos(text, 0);
    for (bool bMore = !text.IsEmpty(); bMore; bMore = AdvanceToNextLine(text, reader, at))
    {
        const int nFirst = at.nFirst;
        const int nPrevEnd = at.nBreakOff < 0 ? nLeading : at.nStart;
        int nCut = 0;
        std::vector<int> breaks;
        {
            CRtfState state;
            state.Start(pFmt);
            state.AttachDC(&dc, pFmt);
            state.SelectCurrentFont(1);
            state.CopyReading(reader);
            CLineTokens line(text, at.nStart, at.nBase, nPrevEnd, at.bSpaceBefore, reader);
            nCut = WrapPositionFrom(line, state, nAvail, nFirst, text.GetString() + at.nStart);
            state.End();
            if (nCut == nFirst && line.KindAt(nFirst) == RTF_CHAR)
                ++nCut; // a line keeps at least one character
            for (int i = nFirst; i < nCut; ++i)
                if (line.KindAt(i) == RTF_SOFTLINE) breaks.push_back(i);
            // The part that fits has room now: its soft breaks go, the last
            // first, so that the offsets of those before stay true.
            for (auto it = breaks.rbegin(); it != breaks.rend(); ++it)
                if (const int i = *it; RemoveSoftBreakAt(text, line.At(i)->offset))
                {
                    bChanged = 1;
                    --nCut;
                    ShiftRemoved(pCaret, i), ShiftRemoved(pAnchor, i), ShiftRemoved(pEnd, i);
                }
        }
        if (!breaks.empty()) RefreshLineStart(text, at);
        CLineTokens line(text, at.nStart, at.nBase, at.nBreakOff < 0 ? nLeading : at.nStart,
                         at.bSpaceBefore, reader);
        const int kind = line.KindAt(nCut);
        if (kind == RTF_END) break;
        if (kind == RTF_LINE || kind == RTF_SOFTLINE) continue;
        // The break goes in front of the format words before the cut, which
        // then begin the next line; never past the longest text.
        const char* pszBreak = "\\softline ";
        if (text.GetLength() + (int)std::strlen(pszBreak) > kRtfMaxTextLength) break;
        text.Insert(std::min(line.EndBefore(nCut), line.At(nCut)->offset), pszBreak);
        bChanged = 1;
        ShiftInserted(pCaret, nCut), ShiftInserted(pAnchor, nCut), ShiftInserted(pEnd, nCut);
    }
    // No soft break at the very end, and no caret on a soft break.
    int nCount = CountTextChars(text);
    char ch = 0;
    if (nCount > 0 && GetRtfCharAt(text, nCount - 1, ch) == RTF_SOFTLINE &&
        RemoveSoftBreak(text, nCount - 1))
    {
        bChanged = 1;
        ShiftRemoved(pCaret, nCount - 1), ShiftRemoved(pAnchor, nCount - 1),
            ShiftRemoved(pEnd, nCount - 1);
    }
    if (pCaret && GetRtfCharAt(text, *pCaret, ch) == RTF_SOFTLINE) ++*pCaret;
    return 1;
}
