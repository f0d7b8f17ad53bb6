// The connectors a connector line may hop, listed once for a paint pass: a
// line's jog search then passes over that list and leaves out the straight
// connectors whose box lies apart from the line's without reading them.
#pragma once

#include "platform/base/geometry.h"

#include <vector>

class CConnector;
class CZarnDoc;

class CJogCandidates
{
public:
    // Lists the document's connectors that may be hopped (those without
    // "no crossovers"), from the top of the z-order down, each straight one
    // with the box of its ends; nothing when jogs are off.
    explicit CJogCandidates(CZarnDoc& doc);
    // What CZarnDoc::FindConnectorJogs finds for the line, in the same order.
    // The objects must not move or change while the list is in use; the
    // drawn flags may.
    void FindConnectorJogs(const POINT* pLine, int n, POINT* pJogs, int& nCount, int* pSegments,
                           int nMax, int nGap, int nStartTrim, int nEndTrim, int nCurveMode) const;

private:
    struct Entry
    {
        CConnector* pCon;
        RECT box; // of the end points; used for straight connectors only
        bool bShaped;
    };
    CZarnDoc& m_doc;
    std::vector<Entry> m_entries;
};
