// The places where new objects go when they come in without a mouse
// position (paste, inserted pictures and symbols): the centre of what the
// active view shows, then one step further down and right for each next
// object, starting again at the centre once a place would leave the view.
#include "editor/geometry/float_geometry.h"
#include "editor/model/layout/snapping.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"

namespace
{
// The step between two places: two grid steps when the grid is on.
CSize CascadeStep(const CZarnDoc& doc)
{
    if (doc.m_bAlignToGrid) return CSize(2 * doc.m_nSnapX, 2 * doc.m_nSnapY);
    return CSize(16, 16);
}

// What the active view shows; with no view, the whole workspace.
CRect VisibleArea(const CZarnDoc& doc)
{
    CRect rc;
    BOOL (*fn)(CRect&) = ZarnServices().pfnActiveViewArea;
    if (!fn || !fn(rc)) rc = doc.m_rectWorkspace;
    return rc;
}

// The centre of the visible area, on the grid when the grid is on.
CPoint VisibleCentre(const CZarnDoc& doc, const CRect& area)
{
    POINT pt;
    GetRectCenter(area, pt);
    if (doc.m_bAlignToGrid)
        SnapPoint(pt, doc.m_nSnapX, doc.m_nSnapY, &doc.m_rectWorkspace, 0, nullptr, nullptr, 0,
                  nullptr, 1);
    return CPoint(pt.x, pt.y);
}
} // namespace

CInsertCascade& InsertCascade()
{
    static CInsertCascade cascade;
    return cascade;
}

void ResetInsertCascade()
{
    InsertCascade() = CInsertCascade();
}

BOOL IsInsertCascadeAtStart()
{
    return InsertCascade().pasteOffset == CSize(0, 0);
}

void CZarnDoc::StartInsertCascade(CPoint pt)
{
    ResetInsertCascade();
    CInsertCascade& c = InsertCascade();
    c.nCount = 1;
    const CPoint centre = VisibleCentre(*this, VisibleArea(*this));
    const CSize step = CascadeStep(*this);
    c.offset = CSize(pt.x - centre.x - step.cx, pt.y - centre.y - step.cy);
}

void CZarnDoc::GetNextInsertPoint(CPoint& pt)
{
    CInsertCascade& c = InsertCascade();
    const CRect area = VisibleArea(*this);
    const CPoint centre = VisibleCentre(*this, area);
    const CSize step = CascadeStep(*this);
    for (;;)
    {
        if (c.nCount != 0)
            c.offset += step;
        else
            c.offset = CSize(0, 0);
        pt = CPoint(centre.x + c.offset.cx, centre.y + c.offset.cy);
        ++c.nCount;
        // The first place of a cascade is the centre itself, so this runs
        // at most twice.
        if (area.PtInRect(pt) || c.nCount == 1) return;
        ResetInsertCascade();
    }
}
