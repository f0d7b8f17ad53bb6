/*
 * Measures fonts, draws the diagram grid, fits window rectangles and shows style names. The
 * rectangle helpers build on one another: PlaceRectBesideRect offers candidate positions to
 * KeepRectInMainWindow and takes "it moved" to mean "it does not fit". The limits come from the
 * display metrics or the wx client area, and from the main window through ShellWindows(), which
 * also receives the status texts. GetFontLineMetrics and DrawGridLines stand alone; both select
 * the old GDI object again before their own is destroyed.
 */
#include "editor/shell/common/shell_helpers.h"

#include "editor/model/styles/con_style.h"
#include "editor/model/styles/fig_style.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/text/rich_text.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/display.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <wx/app.h>
#include <wx/gdicmn.h>

#include <algorithm>

BOOL GetFontLineMetrics(const LOGFONT* pLogFont, int& nTotal, int& nLineHeight, int& nAscent)
{
    nTotal = nLineHeight = nAscent = 0;
    if (!pLogFont) return FALSE;
    // The height is converted in a copy, so the caller's point size stays as it was. The three
    // results were zeroed first and stay zero on every failing return.
    LOGFONT lf = *pLogFont;
    lf.lfHeight = PointSizeToUnits(lf.lfHeight);
    CDC dc;
    if (!dc.CreateIC("DISPLAY")) return FALSE;
    CFont font;
    if (!font.CreateFontIndirect(&lf)) return FALSE;
    CFont* pOld = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    BOOL ok = dc.GetTextMetrics(&tm);
    // font is declared after dc and so is destroyed first; it must not still be selected then.
    dc.SelectObject(pOld);
    if (!ok) return FALSE;
    nLineHeight = tm.tmAscent + tm.tmDescent + 1;
    nTotal = 12 * nLineHeight;
    nAscent = tm.tmAscent;
    return TRUE;
}

// The first grid coordinate of one axis (see DrawGridLines).
static int FirstGridCoord(int nEdge, int nStep, bool (*pfnStillVisible)(CDC*, int), CDC* pDC)
{
    // Division truncates toward zero: with a step of 10, an edge of 25 gives 20 and then 30, while
    // -25 gives -20, already past the edge. The step back, to 20 or -30, is taken only if that
    // coordinate still maps to device 0 or more.
    int v = nEdge / nStep * nStep;
    if (v < nEdge) v += nStep;
    if (pfnStillVisible(pDC, v - nStep)) v -= nStep;
    return v;
}

void DrawGridLines(CDC* pDC, const RECT& rc, COLORREF color, BOOL bDots, int nStepX, int nStepY)
{
    if (!pDC || nStepX <= 0 || nStepY <= 0) return;
    auto visibleX = [](CDC* dc, int x)
    {
        POINT p{x, 0};
        dc->LPtoDP(&p);
        return p.x >= 0;
    };
    auto visibleY = [](CDC* dc, int y)
    {
        POINT p{0, y};
        dc->LPtoDP(&p);
        return p.y >= 0;
    };
    const int x0 = FirstGridCoord(rc.left, nStepX, visibleX, pDC);
    const int y0 = FirstGridCoord(rc.top, nStepY, visibleY, pDC);
    if (bDots)
    {
        for (int y = y0; y < rc.bottom; y += nStepY)
            for (int x = x0; x < rc.right; x += nStepX)
                pDC->SetPixel(x, y, RGB(0, 0, 0));
        return;
    }
    CPen pen(PS_SOLID, 1, color);
    CPen* pOld = pDC->SelectObject(&pen);
    for (int x = x0; x < rc.right; x += nStepX)
    {
        pDC->MoveTo(x, rc.top);
        pDC->LineTo(x, rc.bottom);
    }
    for (int y = y0; y < rc.bottom; y += nStepY)
    {
        pDC->MoveTo(rc.left, y);
        pDC->LineTo(rc.right, y);
    }
    pDC->SelectObject(pOld);
}

BOOL KeepRectInMainWindow(RECT& rc)
{
    // The display metrics are the screen the diagram units are measured
    // against; where the program shows windows, the screen it shows them on.
    DisplayMetrics screen = GetDisplayMetrics();
    if (wxTheApp && wxTheApp->IsGUI())
    {
        const wxRect display = wxGetClientDisplayRect();
        // GetRight and GetBottom name the last pixel inside, so 1 is added to get the exclusive
        // edge.
        screen.width = display.GetRight() + 1;
        screen.height = display.GetBottom() + 1;
    }
    int maxRight = screen.width - 50;
    int maxBottom = screen.height - 50;
    RECT main;
    if (ShellWindows().GetMainWindowRect(main))
    {
        maxRight = std::min<int>(maxRight, main.right - 5);
        maxBottom = std::min<int>(maxBottom, main.bottom - 5);
    }
    const RECT before = rc;
    if (rc.right > maxRight) OffsetRect(&rc, maxRight - rc.right, 0);
    if (rc.bottom > maxBottom) OffsetRect(&rc, 0, maxBottom - rc.bottom);
    // Left and top come last and so win: a rectangle too large for the limits starts at 0 and
    // sticks out on the right or below.
    if (rc.left < 0) OffsetRect(&rc, -rc.left, 0);
    if (rc.top < 0) OffsetRect(&rc, 0, -rc.top);
    return !EqualRect(&rc, &before);
}

BOOL PlaceRectBesideRect(RECT& rc, const RECT& rcAvoid)
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    const int gap = 10;
    const POINT tries[] = {
        {rcAvoid.right + gap, rcAvoid.top},    {rcAvoid.right + gap, rcAvoid.bottom - h},
        {rcAvoid.left - gap - w, rcAvoid.top}, {rcAvoid.left - gap - w, rcAvoid.bottom - h},
        {rcAvoid.left, rcAvoid.bottom + gap},  {rcAvoid.right - w, rcAvoid.bottom + gap},
        {rcAvoid.left, rcAvoid.top - gap - h}, {rcAvoid.right - w, rcAvoid.top - gap - h},
    };
    const RECT before = rc;
    RECT chosen{};
    bool found = false;
    for (const POINT& p : tries)
    {
        RECT r{p.x, p.y, p.x + w, p.y + h};
        // The check shifts r when it does not fit, so a rejected candidate is dropped rather than
        // used in its shifted form.
        if (!KeepRectInMainWindow(r))
        {
            chosen = r;
            found = true;
            break;
        }
    }
    // When no candidate fits, the first one is pushed inside the limits, even if it then covers
    // rcAvoid.
    if (!found)
    {
        chosen = {tries[0].x, tries[0].y, tries[0].x + w, tries[0].y + h};
        KeepRectInMainWindow(chosen);
    }
    rc = chosen;
    return !EqualRect(&rc, &before);
}

static void ShowStyleInStatusBar(const CStyle* pStyle)
{
    if (!pStyle) return;
    CString text = pStyle->m_strName;
    if (!pStyle->m_strDescription.IsEmpty()) text += ": " + pStyle->m_strDescription;
    ShellWindows().SetStatusBarText(text);
}

void ShowFigStyleInStatusBar(const CFigStyle* pStyle)
{
    ShowStyleInStatusBar(pStyle);
}

void ShowConStyleInStatusBar(const CConStyle* pStyle)
{
    ShowStyleInStatusBar(pStyle);
}
