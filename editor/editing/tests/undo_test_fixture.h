// What the undo tests of this folder share: the standard undo engine and a
// fake shell installed for each test and the settings put back after it; a
// real document; small builders that append figures, connectors and staples
// with the next identifier, without recording undo, and one that adds a
// figure through the document.
#pragma once

#include "editor/editing/undo_engine.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The engine, the shell and the settings; documents are the test's own.
template <class Shell = CFakeShell> class CUndoEngineFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        saved = ZarnSettings();
        InstallStandardUndoEngine();
    }
    void TearDown() override
    {
        SetUndoEngine(nullptr);
        ZarnSettings() = saved;
    }

    CZarnSettings saved;
    Shell shell;
    CScopedZarnServices services{ServicesWith(&shell)};
};

// The same with one fresh document, without connector jogs.
template <class Shell = CFakeShell> class CUndoDocFixture : public CUndoEngineFixture<Shell>
{
protected:
    void SetUp() override
    {
        CUndoEngineFixture<Shell>::SetUp();
        doc.reset(CZarnDoc::CreateObject());
        ASSERT_NE(doc, nullptr);
        doc->m_bConnectorJogs = FALSE;
    }
    void TearDown() override
    {
        doc.reset();
        CUndoEngineFixture<Shell>::TearDown();
    }

    CFigure* AddFig(int l, int t, int r, int b)
    {
        auto* pFig = new CFigure(doc.get());
        pFig->m_rcBounds.SetRect(l, t, r, b);
        doc->AppendFig(pFig);
        pFig->SetId(doc->m_nNextId++);
        return pFig;
    }
    // A connector between the two figures, both ends at the given points.
    CConnector* AddCon(CFigure* pA, CFigure* pB, CPoint ptEnd1 = CPoint(0, 0),
                       CPoint ptEnd2 = CPoint(0, 0))
    {
        auto* pCon = new CConnector(CConAttribs(), -1, doc.get());
        doc->AppendCon(pCon);
        pCon->SetId(doc->m_nNextId++);
        pCon->AttachEnd(1, pA, -1, ptEnd1);
        pCon->AttachEnd(2, pB, -1, ptEnd2);
        return pCon;
    }
    // A figure with a text, added through the document (so it is
    // recorded); without text and symbol it would count as a junction.
    CFigure* NewFig(int l, int t, int r, int b)
    {
        auto* pFig = new CFigure(doc.get());
        pFig->m_rcBounds.SetRect(l, t, r, b);
        pFig->SetTexts("text", "");
        EXPECT_EQ(doc->AddFigWithNewId(pFig), 1);
        return pFig;
    }
    // The document's connectors in the order of its object list.
    std::vector<CConnector*> Connectors() const
    {
        std::vector<CConnector*> out;
        for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = doc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_CONNECTOR)
                out.push_back(static_cast<CConnector*>(pObj));
        return out;
    }
    CStaple* AddStaple()
    {
        auto* pStaple = new CStaple(doc.get());
        doc->AppendStaple(pStaple);
        pStaple->SetId(doc->m_nNextStpId++);
        return pStaple;
    }

    std::unique_ptr<CZarnDoc> doc;
};
