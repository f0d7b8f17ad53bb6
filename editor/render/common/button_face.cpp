/*
 * Paints a button face in layers, from the fill through the shadow frames and side lines to the
 * outline, so each later layer covers part of the earlier ones.
 */
#include "editor/render/common/button_face.h"

#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/sys_colors.h"

void DrawButtonFace(CDC* pDC, const RECT& rc, BOOL bRaised, int nDepth, BOOL bOutline,
                    COLORREF crUp, COLORREF crDown)
{
    COLORREF crFill = bRaised ? crUp : crDown;
    if (crFill == (COLORREF)-1) crFill = GetSysColor(COLOR_BTNFACE);
    pDC->FillSolidRect(&rc, crFill);

    if (bRaised && nDepth > 0)
    {
        CBrush shadow;
        shadow.CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
        // The frames nest inwards from one unit inside rc, which keeps the outermost ring free for
        // the outline.
        for (int i = 1; i <= nDepth; ++i)
        {
            CRect frame(rc);
            frame.DeflateRect(i, i);
            pDC->FrameRect(&frame, &shadow);
        }
    }
    CPen pen(PS_SOLID, 1, bRaised ? RGB(255, 255, 255) : RGB(0, 0, 0));
    CPen* pOld = pDC->SelectObject(&pen);
    // Only the left and top of each ring are drawn over, so on a raised button the shadow stays
    // visible at the right and bottom.
    for (int i = 1; i <= nDepth; ++i)
    {
        pDC->MoveTo(rc.left + i, rc.top + i);
        pDC->LineTo(rc.left + i, rc.bottom - i);
        pDC->MoveTo(rc.left + i, rc.top + i);
        pDC->LineTo(rc.right - i, rc.top + i);
    }
    pDC->SelectObject(pOld);
    if (nDepth != 0 && bOutline)
    {
        CBrush frame;
        frame.CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
        pDC->FrameRect(&rc, &frame);
    }
}
