// Small stand-ins for figures, connectors and staples: they answer a fixed
// kind and record the calls the lists make on them; and the document
// fixture the model's tests share: a document over the fake figure tables
// with helpers that add figures, connectors and staples to it.
#pragma once

#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "fake_fig_tables.h"

#include <gtest/gtest.h>

#include <memory>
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
        if (m_pDeleted) ++*m_pDeleted;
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
        if (m_pTrace) m_pTrace->push_back(std::string(what) + " " + std::to_string(m_nId));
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

// A document over the fake figure tables with the standard symbols.
class CFakeDocFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        AddStandardSymbols(tables);
        doc.reset(CZarnDoc::CreateObject());
        ASSERT_NE(doc, nullptr);
    }

    CFigure* AddFig(int l, int t, int r, int b, int nSymbol = SYM_BOX)
    {
        auto* pFig = new CFigure(doc.get());
        pFig->m_attribs.m_nSymbol = nSymbol;
        pFig->m_rcBounds.SetRect(l, t, r, b);
        doc->AddFigWithNewId(pFig);
        return pFig;
    }
    // A connector with the behaviour bits w1 from pA (at its connection
    // point nPtA, or the anchor ptA) to pB; a NULL figure leaves that end free.
    CConnector* AddCon(CFigure* pA, CFigure* pB, DWORD w1 = 0, int nPtA = -1,
                       CPoint ptA = CPoint(0, 0))
    {
        CConAttribs attribs;
        attribs.m_dwBehavior[0] = w1;
        auto* pCon = new CConnector(attribs, -1, doc.get());
        doc->AddConWithNewId(pCon);
        if (pA) pCon->AttachEnd(1, pA, nPtA, ptA);
        if (pB) pCon->AttachEnd(2, pB, -1, CPoint(0, 0));
        return pCon;
    }
    CStaple* AddStaple()
    {
        auto* pStaple = new CStaple(doc.get());
        doc->AddStapleWithNewId(pStaple);
        return pStaple;
    }

    CFakeFigTables tables;
    std::unique_ptr<CZarnDoc> doc;
};

// A document of its own, emptied down to its fixed table entries, for tests
// over the real symbol and style tables.
class CEmptyDocFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        doc.reset(CZarnDoc::CreateObject());
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->DeleteContents());
    }

    std::unique_ptr<CZarnDoc> doc;
};
