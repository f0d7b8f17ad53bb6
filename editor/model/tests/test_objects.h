// Small stand-ins for figures, connectors and staples: they answer a fixed
// kind and record the calls the lists make on them.
#pragma once

#include "editor/model/obj_list.h"

#include <string>
#include <vector>

class CTestObj : public CDiagramObject
{
public:
    CTestObj(CZarnDoc* pDoc, int nKind, int nId = -1, std::vector<std::string>* pTrace = nullptr)
        : CDiagramObject(pDoc), m_nKind(nKind), m_pTrace(pTrace)
    {
        m_nId = nId;
    }
    ~CTestObj() override
    {
        if (m_pDeleted)
            ++*m_pDeleted;
    }

    int GetKind() const override { return m_nKind; }
    void GetDrawRect(CRect& rect, int, int) const override { rect.SetRect(0, 0, 10, 10); }
    BOOL HitTest(CPoint, int) override { return FALSE; }
    int ClearAttachedCons() override
    {
        Trace("clear");
        int n = m_nConnected;
        m_nConnected = 0;
        return n;
    }
    void NotifyEndFigures() override { Trace("notify"); }
    void ResolveIds(CObjList*) override { Trace("resolve"); }
    void StoreIds() override { Trace("store"); }

    void Trace(const char* what)
    {
        if (m_pTrace)
            m_pTrace->push_back(std::string(what) + " " + std::to_string(m_nId));
    }

    int m_nKind;
    int m_nConnected = 0;
    int* m_pDeleted = nullptr;
    std::vector<std::string>* m_pTrace;
};

// The identifiers of a list from head to tail.
inline std::vector<int> Ids(const CObjList& list)
{
    std::vector<int> ids;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        ids.push_back(list.GetNextObj(pos)->GetId());
    return ids;
}
