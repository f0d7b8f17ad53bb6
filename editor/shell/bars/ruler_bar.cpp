/*
 * Draws a ruler: a face, ticks at up to five levels of subdivision, and number labels.
 * DrawHorizontal paints through an off-screen bitmap and hands the stored scale, zero offset and
 * divisors to DrawRulerTicks, which also handles upright rulers. That function works from the
 * coarsest level to the finest and gets each label's text from FormatRulerNumber. SetDivisions
 * limits the levels and divisors that the drawing later divides by.
 */
#include "editor/shell/bars/ruler_bar.h"

#include "editor/render/common/button_face.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <cmath>

BOOL CRulerBar::CreateFont()
{
    // Letting go of the old font first allows repeated calls.
    m_font.DeleteObject();
    return m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                             FF_SWISS | VARIABLE_PITCH, "Arial");
}

void CRulerBar::SetDivisions(int nLevels, int d0, int d1, int d2, int d3, int d4)
{
    // All five divisors are stored whatever the level count, and values below 1 become 1, so later
    // divisions and remainders never meet zero.
    m_nLevels = std::clamp(nLevels, 1, 5);
    const int d[5] = {d0, d1, d2, d3, d4};
    for (int k = 0; k < 5; ++k)
        m_nDivisors[k] = d[k] < 1 ? 1 : d[k];
}

BOOL CRulerBar::DrawHorizontal(CDC* pDC, const RECT& rc)
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return FALSE;
    CDC mem;
    CBitmap bmp;
    if (!mem.CreateCompatibleDC(pDC) || !bmp.CreateCompatibleBitmap(pDC, w, h)) return FALSE;
    CBitmap* pOld = mem.SelectObject(&bmp);
    // Shifts the origin so that drawing in the coordinates of rc lands at the bitmap's top left
    // corner; it is reset before the copy, which reads from 0, 0.
    mem.SetViewportOrg(-rc.left, -rc.top);
    DrawRulerTicks(&mem, rc, m_font.GetSafeHandle() ? &m_font : nullptr, m_dScale, m_dZeroOffset,
                   kRulerMajorTick, m_nLevels, m_nDivisors, TRUE, FALSE);
    mem.SetViewportOrg(0, 0);
    BOOL bOk = pDC->BitBlt(rc.left, rc.top, w, h, &mem, 0, 0, SRCCOPY);
    // The bitmap must leave the DC before its destructor runs, and bmp is destroyed before mem.
    mem.SelectObject(pOld);
    return bOk;
}

namespace
{

// Where the labels of the vertical ruler go after the first of a level.
struct CVerticalLabelPlace
{
    UINT nAlign = TA_RIGHT | TA_BASELINE;
    int x = 0;
};

} // namespace

void DrawRulerTicks(CDC* pDC, const RECT& rc, CFont* pFont, double dScale, double dZeroOffset,
                    int nMajorTick, int nLevels, const int* pDivisors, BOOL bFractions,
                    BOOL bFullLabels)
{
    DrawButtonFace(pDC, rc, TRUE, 1, FALSE, (COLORREF)-1, (COLORREF)-1);
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
    CPen penDark(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    CPen penLight(PS_SOLID, 1, RGB(255, 255, 255));
    if (pFont) pDC->SelectObject(pFont);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pDC->SetBkMode(TRANSPARENT);

    const int nWidth = rc.right - rc.left, nHeight = rc.bottom - rc.top;
    // The longer side sets the direction; a square counts as vertical.
    const bool bHorizontal = nHeight < nWidth;
    const int nLength = std::max(nWidth, nHeight);
    const CSize size0 = pDC->GetTextExtent("0", 1);
    const int cx0 = size0.cx, cy0 = size0.cy;
    // T and U are label spacing limits in pixels. With digits 6 wide, a horizontal ruler gets T =
    // 60 and U = 15.
    const int T = bHorizontal ? 10 * cx0 : cy0 * 20 / 3;
    const int U = bHorizontal ? (5 * cx0) / 2 : (cy0 * 10 / 3) / 2;

    double S = dScale, V = 1.0;
    int L = nMajorTick;
    // Kept across levels, so a long label can reuse the place set by an earlier one.
    CVerticalLabelPlace place;
    // S is the pixel distance between ticks and V the value between them; levels closer than 4
    // pixels are dropped, which also keeps S above zero for the division below.
    for (int k = 0; k < nLevels && k < 5 && S >= 4.0; ++k)
    {
        const int nDivisor = pDivisors[k] < 1 ? 1 : pDivisors[k];
        // Starts at or just before the ruler's edge: with an offset of 30 and S = 96, ticks fall
        // at -30, 66, 162.
        const long long iFirst = (long long)std::floor(dZeroOffset / S);
        bool bFirst = true;
        for (long long i = iFirst;; ++i)
        {
            const double dPos = (double)i * S - dZeroOffset;
            if (dPos > nLength) break;
            // These ticks coincide with those of the coarser level. A divisor of 1 therefore adds
            // no ticks at its level.
            if (k > 0 && i % nDivisor == 0) continue;
            const int p = (int)std::lround(dPos);
            if (bHorizontal)
            {
                const int x = rc.left + p;
                pDC->SelectObject(&penDark);
                pDC->MoveTo(x, rc.bottom - L - 1);
                pDC->LineTo(x, rc.bottom - 1);
                pDC->SelectObject(&penLight);
                pDC->MoveTo(x + 1, rc.bottom - L);
                pDC->LineTo(x + 1, rc.bottom - 1);
            }
            else
            {
                const int y = rc.top + p;
                pDC->SelectObject(&penDark);
                pDC->MoveTo(rc.right - L - 1, y);
                pDC->LineTo(rc.right - 1, y);
                pDC->SelectObject(&penLight);
                pDC->MoveTo(rc.right - L, y + 1);
                pDC->LineTo(rc.right - 1, y + 1);
            }

            const double dValue = (double)i * V;
            // Where top-level ticks are U apart or closer, only multiples of ten are labelled;
            // finer levels need a spacing above T.
            const bool bLabel =
                k == 0 ? !((int)S <= U && std::fmod(std::fabs(dValue), 10.0) != 0.0) : !(S <= T);
            if (bLabel)
            {
                const CString text = FormatRulerNumber(dValue, k, bFractions, bFullLabels);
                const CSize ext = pDC->GetTextExtent(text);
                if (bHorizontal)
                {
                    const int x = rc.left + p;
                    // A first label that would hang over the left edge starts just right of its
                    // tick instead of being centred.
                    if (bFirst && p - ext.cx / 2 < 0)
                    {
                        pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
                        pDC->TextOut(x + 1, rc.bottom - L - 2, text);
                    }
                    else
                    {
                        pDC->SetTextAlign(TA_CENTER | TA_BASELINE);
                        pDC->TextOut(x, rc.bottom - L - 2, text);
                    }
                }
                else if (bFirst)
                {
                    pDC->SetTextAlign(TA_RIGHT | (p < ext.cy / 2 ? TA_TOP : TA_BASELINE));
                    pDC->TextOut(rc.right - L - 2, rc.top + p, text);
                }
                else
                {
                    // Labels longer than three characters keep the place of
                    // the label before them.
                    if (text.GetLength() <= 2)
                        place = {TA_RIGHT | TA_BASELINE, rc.right - L - 2};
                    else if (text.GetLength() == 3)
                        place = {TA_LEFT | TA_BASELINE, rc.left + 1};
                    else if (place.x == 0)
                        place = {TA_RIGHT | TA_BASELINE, rc.right - L - 2};
                    pDC->SetTextAlign(place.nAlign);
                    // Lowering the baseline by a third of the text height roughly centres the
                    // digits on the tick.
                    pDC->TextOut(place.x, rc.top + p + cy0 / 3, text);
                }
            }
            bFirst = false;
        }
        if (k + 1 < nLevels && k + 1 < 5)
        {
            const int nNext = pDivisors[k + 1] < 1 ? 1 : pDivisors[k + 1];
            // S and V shrink together, so positions and values stay in step: S = 96 and V = 1 with
            // divisor 2 give 48 and 0.5.
            S /= nNext;
            V /= nNext;
        }
        L = std::max(1, L - 2);
    }
    // Also deselects the local pens before they are destroyed.
    pDC->RestoreDC(nSaved);
}

CString FormatRulerNumber(double dValue, int nLevel, BOOL bFractions, BOOL bFullLabels)
{
    // The sign is dropped, so values on both sides of zero read alike.
    const double x = std::fabs(dValue);
    const int nDecimals = std::min(std::max(nLevel, 0), 2);
    CString s;
    if (!bFractions)
    {
        if (!bFullLabels && nLevel > 0)
        {
            double dFrac = x - std::floor(x);
            for (int i = 0; i < 15 && dFrac != std::floor(dFrac); ++i)
                dFrac *= 10.0;
            s.Format(".%.0f", dFrac);
        }
        else
            s.Format("%.*f", nDecimals, x);
        return s;
    }
    const double dWhole = std::floor(x);
    const double dFrac = x - dWhole;
    if (dFrac == 0.0)
    {
        s.Format("%0.*f", nDecimals, x);
        return s;
    }
    // Odd numerators give lowest terms, and halves to sixteenths are exact in binary, so equality
    // works: 2.375 matches 3/8.
    for (int d = 2; d <= 16; d *= 2)
        for (int n = 1; n < d; n += 2)
            if (dFrac == (double)n / d)
            {
                // Finer levels omit the whole part unless full labels are wanted: 2.375 gives
                // "3/8" or "2 3/8".
                if ((!bFullLabels && nLevel > 0) || dWhole == 0.0)
                    s.Format("%.0f/%.0f", (double)n, (double)d);
                else
                    s.Format("%.0f %.0f/%.0f", dWhole, (double)n, (double)d);
                return s;
            }
    // Other fractions, such as tenths, fall back to decimals, at most two.
    s.Format("%0.*f", nDecimals, x);
    return s;
}
