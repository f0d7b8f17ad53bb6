// The junction in the middle of a curve: the mouse tools leave it alone,
// since moving or selecting it alone would break the curve in two.
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/document/zarn_doc.h"

namespace
{
// Curved, smoothed and rounded.
constexpr DWORD kCurveFlags = 2 | 8 | 16;
} // namespace

BOOL CZarnDoc::IsCurveJunction(const CFigure* pFig) const
{
    if (!pFig || !pFig->IsJunction() || pFig->GetConnectedCount() != 2) return FALSE;
    const CConnector* a = pFig->m_pAttachedCon1;
    const CConnector* b = pFig->m_pAttachedCon2;
    if (!a || !b) return FALSE;
    const DWORD fa = a->m_attribs.m_dwBehavior[0] & kCurveFlags;
    const DWORD fb = b->m_attribs.m_dwBehavior[0] & kCurveFlags;
    return (fa & 2) && fa == fb;
}
