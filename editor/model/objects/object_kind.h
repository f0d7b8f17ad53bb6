// A diagram object seen as the figure or connector it is: null when it is of
// another kind, or null itself.
#pragma once

#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"

inline CFigure* AsFig(CDiagramObject* pObj)
{
    return pObj && pObj->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(pObj) : nullptr;
}

inline CConnector* AsCon(CDiagramObject* pObj)
{
    return pObj && pObj->GetKind() == OBJKIND_CONNECTOR ? static_cast<CConnector*>(pObj) : nullptr;
}
