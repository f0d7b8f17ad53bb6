// The connector's drag feedback: an inverting line with inverting ends.
#include "editor/model/connector.h"
#include "editor/model/con_style.h"
#include "editor/model/end_symbols_library.h"
#include "editor/model/styles_library.h"
#include "editor/model/uml_kind.h"
#include "editor/model/zarn_doc.h"
#include "editor/render/end_draw.h"

namespace
{
// Gives -1 for a null document, a missing library, a negative index or an unknown style, so the
// caller can compare the result with a kind without null checks.
int StyleKind(CZarnDoc* pDoc, int nStyle)
{
    CConStylesLibrary* pStyles = pDoc ? pDoc->GetConStyles() : nullptr;
    CConStyle* pStyle = pStyles && nStyle >= 0 ? pStyles->GetConStyle(nStyle) : nullptr;
    return pStyle ? pStyle->GetUmlKind() : -1;
}
} // namespace

// The line inverts what is under it, so a second call with the same points and attributes takes it
// away again. A change of either between the two calls leaves traces.
void CConnector::DrawTrack(CDC* pDC, CPoint pt1, CPoint pt2, BOOL bWithEnds)
{
    if (!pDC) return;
    // Feedback that could not be erased again is not drawn at all (surfaces
    // without inverting raster operations refuse R2_NOT).
    const int oldRop = pDC->SetROP2(R2_NOT);
    if (!oldRop) return;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    // The old pen goes back before the function returns, because GDI cannot delete a pen that is
    // still selected.
    const HGDIOBJ hOldPen = pDC->GetCurrentObject(OBJ_PEN);
    pDC->SelectObject(&pen);
    pDC->MoveTo(pt1);
    pDC->LineTo(pt2);
    pDC->SetROP2(oldRop);
    pDC->SelectObject(hOldPen);

    CEndSymbolsLibrary* pEnds = m_pDoc ? m_pDoc->GetEndSymbols() : nullptr;
    if (!bWithEnds || !pEnds || StyleKind(m_pDoc, m_nStyle) == kUmlAnchor) return; // an anchor's ends are never drawn
    auto drawEnd =
        [&](BOOL bSuppressed, int nSymbol, int nLength, COLORREF crFill, CPoint at, CPoint toward)
    {
        if (bSuppressed || nSymbol < 0) return;
        CEndDrawArgs args;
        args.pDC = pDC;
        args.pSymbol = pEnds->GetSymbol(nSymbol);
        args.ptEnd = at;
        args.ptDirection = toward;
        args.nSize = nLength;
        args.nBorderWidth = 1;
        args.crBorder = m_attribs.m_crColor;
        args.crFill = crFill;
        args.nMode = ENDDRAW_INVERT;
        DrawEndSymbol(args);
    };
    drawEnd(m_bSuppressEnd1, m_attribs.m_nEnd1, m_attribs.m_nEnd1Length,
            m_attribs.m_crEnd1FillColor, pt1, pt2);
    drawEnd(m_bSuppressEnd2, m_attribs.m_nEnd2, m_attribs.m_nEnd2Length,
            m_attribs.m_crEnd2FillColor, pt2, pt1);
}

// Each delta is an x, y pair, and null means that end stays. An end without a figure has its
// stored point shifted, while an attached end passes its delta to CalcEndPoints, so no offset
// counts twice.
void CConnector::TrackMove(CDC* pDC, const int* pDeltas1, const int* pDeltas2, CPoint* pPt1,
                           CPoint* pPt2, BOOL bPointsOnly)
{
    // Free ends move by the offset; the stored points are restored after.
    const CPoint saved1 = m_ptEnd1, saved2 = m_ptEnd2;
    // A free end at (100, 50) with deltas 10, -5 becomes (110, 45) for the calculation below.
    if (!m_pFig1 && pDeltas1) m_ptEnd1.Offset(pDeltas1[0], pDeltas1[1]);
    if (!m_pFig2 && pDeltas2) m_ptEnd2.Offset(pDeltas2[0], pDeltas2[1]);
    CPoint pt1, pt2;
    CalcEndPoints(pt1, pt2, m_pFig1 ? pDeltas1 : nullptr, m_pFig2 ? pDeltas2 : nullptr);
    m_ptEnd1 = saved1;
    m_ptEnd2 = saved2;
    if (pPt1) *pPt1 = pt1;
    if (pPt2) *pPt2 = pt2;
    // With bPointsOnly set pDC is not used and may be null.
    if (!bPointsOnly) DrawTrack(pDC, pt1, pt2, TRUE);
}
