// One piece of a connector's line: the polyline stroked with the
// connector's pen style, width, colour and join through GDI or GDI+, the
// rounded ends of wide slanted lines at figures, and the flow symbols placed
// along it at a fixed spacing. Wide patterned lines are walked dash by dash
// (styled_line.h) so that dashes keep their proportions at any width.
#pragma once

#include "editor/geometry/point_array.h"
#include "editor/render/common/styled_line.h"
#include "platform/gdi/dc/dc.h"

namespace Gdiplus
{
class Graphics;
}
class CDrawContext;
struct CConAttribs;

// The flow symbols of a line: the built-in outline drawn (-1 none), its
// size, border width and colours, and the distance between two of them.
struct CFlowSymbolGroup
{
    int m_nType = -1;
    int m_nSize = 0;
    int m_nBdrWidth = 1;
    int m_nSpacing = 0;
    COLORREF m_crBdr = 0;
    COLORREF m_crFill = 0;
};
CFlowSymbolGroup GetFlowSymbolGroup(const CConAttribs& attribs);

// Draws the piece (at least 2 points) and its flow symbols. bStartCap and
// bEndCap: the piece's first and last points end at a figure (wide slanted
// ends get round caps there); bFirstFigure: the chain starts at a figure
// that is no junction, so the first flow symbol sits half a spacing in. The
// corner radius and the jogs are handed on for the record and not used.
void DrawConnectorLine(Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext* pContext,
                       const CConAttribs& attribs, const CPointArray& points, BOOL bStartCap,
                       BOOL bEndCap, BOOL bFirstFigure, int nCornerRadius, const POINT* pJogs,
                       int nJogs, const int* pJogSegments, int nJogRadius);

// The flow-symbol callback of the walk (pUser: a CFlowSymbolGroup): the
// group's built-in outline at pos, turned along the segment being walked,
// filled and outlined (outline only when nFlag is set). Also drawn directly
// for samples with a pattern whose segment is set.
void DrawEndSymbolAt(POINT pos, Gdiplus::Graphics* pGraphics, CDC* pDC,
                     const CDrawContext* pContext, void* pUser, CDashPattern& pattern, int nFlag);
