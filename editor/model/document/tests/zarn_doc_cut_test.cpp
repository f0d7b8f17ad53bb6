// Cutting an object with what depends on it: its connectors (or only the
// loops back to it), junctions joined after all cuts, the contents of
// container figures, groups left too small; and the object dump of the
// diagnostics log.
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// Behaviour bit that makes a figure a container: cutting it also takes figures lying inside its
// bounds.
constexpr DWORD kContainer = 0x20000000;

class CascadingCutTest : public CFakeDocFixture
{
protected:
    // The figure reaches 4 units each way from (x, y), so its centre is exactly that point and
    // lines drawn to it end there.
    CFigure* Junction(int x, int y)
    {
        CFigure* pJ = AddFig(x - 4, y - 4, x + 4, y + 4, SYM_JUNCTION);
        pJ->m_bAutoDelJct = TRUE;
        return pJ;
    }
    // Both figures must exist, since their centres give the end points. A connector with a free
    // end has to be made with AddCon directly.
    CConnector* Line(CFigure* pA, CFigure* pB)
    {
        CConnector* pCon = AddCon(pA, pB);
        pCon->m_ptEnd1 = pA->GetCenter();
        pCon->m_ptEnd2 = pB->GetCenter();
        return pCon;
    }
    CGroup* Group(std::initializer_list<CDiagramObject*> members)
    {
        auto* pGroup = new CGroup;
        for (CDiagramObject* pObj : members)
            pGroup->AddObject(pObj);
        doc->AddGroupWithNewId(pGroup);
        return pGroup;
    }
    CFigure* Container(int l, int t, int r, int b, bool bOpaque)
    {
        CFigure* pBox = AddFig(l, t, r, b);
        pBox->m_attribs.m_dwBehavior[0] |= kContainer;
        // The fill decides what a container takes along: an opaque one leaves the figures behind
        // it, a transparent one takes them too.
        pBox->m_attribs.m_fill.m_nFillType = bOpaque ? 1 : FILL_TRANSPARENT;
        return pBox;
    }
    bool Has(CDiagramObject* pObj) { return doc->m_pObjList->Contains(pObj); }

    CFakeDocServices services;
};

TEST_F(CascadingCutTest, OrphanConnectorsFollowTheSetting)
{
    for (int nAuto : {0, 1})
    {
        SCOPED_TRACE(nAuto);
        // The setting is global and outlives the document, so it is set on each pass, and a new
        // document removes what the previous cut left.
        ZarnSettings().AutoDeleteOrphanCons = nAuto;
        doc.reset(CZarnDoc::CreateObject());
        CFigure* pF = AddFig(0, 0, 100, 100);
        CFigure* pG = AddFig(400, 0, 500, 100);
        CFigure* pJ = AddFig(46, 296, 54, 304, SYM_JUNCTION); // a bend below F
        pJ->m_bTerminalJct = FALSE;
        CConnector* pToG = Line(pF, pG);
        // Saved before the cut because the connector may be destroyed by it. An id can still be
        // looked up afterwards without touching the object.
        const int nToG = pToG->GetId();
        CConnector* pDown = Line(pF, pJ);
        CConnector* pBack = Line(pJ, pF);
        ASSERT_TRUE(doc->IsConLoopToFig(pF, pDown));
        ASSERT_FALSE(doc->IsConLoopToFig(pF, pToG));
        (void)pBack;

        doc->CutObjCascading(pF);
        EXPECT_FALSE(Has(pF));
        EXPECT_TRUE(Has(pG));
        // The loop through the junction goes either way.
        EXPECT_FALSE(Has(pJ));
        // Three connectors exist before the cut. The two that form the loop go in both cases; the
        // one to G goes only when the setting is on, and otherwise stays with its first end free.
        EXPECT_EQ(doc->GetConCount(), nAuto ? 0 : 1);
        if (!nAuto)
        {
            auto* pLeft = static_cast<CConnector*>(doc->m_pObjList->FindById(nToG));
            ASSERT_NE(pLeft, nullptr);
            EXPECT_EQ(pLeft->m_pFig1, nullptr); // the free end
            EXPECT_EQ(pLeft->m_pFig2, pG);
        }
    }
}

TEST_F(CascadingCutTest, JunctionLeftWithTwoConnectorsIsJoinedAfterTheCuts)
{
    // Needed for the join: the connector to F has to go with F. If it stayed with a free end, the
    // junction would still have three connectors.
    ZarnSettings().AutoDeleteOrphanCons = 1;
    CFigure* pG1 = AddFig(0, 0, 100, 100);
    CFigure* pG2 = AddFig(500, 0, 600, 100);
    CFigure* pJ = Junction(300, 50);
    CFigure* pF = AddFig(250, 300, 350, 400);
    // The chain through the junction is dashed; the joined connector stays so.
    Line(pG1, pJ)->m_attribs.m_nPenStyle = 2;
    Line(pJ, pG2)->m_attribs.m_nPenStyle = 2;
    Line(pJ, pF);
    ASSERT_TRUE(pJ->IsBranchJunction());

    doc->CutObjCascading(pF);
    EXPECT_FALSE(Has(pF));
    EXPECT_FALSE(Has(pJ));
    ASSERT_EQ(doc->GetConCount(), 1);
    // Seven objects become three: F, its connector, the junction and the two dashed connectors go,
    // and one joined connector is left between G1 and G2. The direction it runs in is left open
    // below.
    ASSERT_EQ(doc->GetObjCount(), 3);
    auto* pJoined = static_cast<CConnector*>(doc->m_pObjList->GetTailObj());
    ASSERT_EQ(pJoined->GetKind(), OBJKIND_CONNECTOR);
    EXPECT_TRUE((pJoined->m_pFig1 == pG1 && pJoined->m_pFig2 == pG2) ||
                (pJoined->m_pFig1 == pG2 && pJoined->m_pFig2 == pG1));
    EXPECT_EQ(pJoined->m_attribs.m_nPenStyle, 2);
    // Both flags are static, so one left set would carry over into later cuts, even in other
    // documents.
    EXPECT_FALSE(CZarnDoc::s_bCascadeCutRunning);
    EXPECT_FALSE(CZarnDoc::s_bJoinsPending);
}

TEST_F(CascadingCutTest, ContainerTakesWhatLiesInsideIt)
{
    struct Case
    {
        const char* name;
        bool bOpaque;
        bool bBehindGoes;
    };
    for (const Case& c : {Case{"opaque", true, false}, Case{"transparent", false, true}})
    {
        SCOPED_TRACE(c.name);
        doc.reset(CZarnDoc::CreateObject());
        // The order of creation is the stacking order, back to front. This figure lies within the
        // box's bounds but behind it, so only the fill decides whether it goes; pInFront goes in
        // both cases.
        CFigure* pBehind = AddFig(20, 20, 60, 60);
        CFigure* pBox = Container(0, 0, 400, 400, c.bOpaque);
        CFigure* pInFront = AddFig(100, 100, 200, 200);
        CFigure* pOutside = AddFig(500, 0, 600, 100);
        const int nBehind = pBehind->GetId();

        doc->CutObjCascading(pBox);
        EXPECT_FALSE(Has(pBox));
        EXPECT_FALSE(Has(pInFront));
        EXPECT_TRUE(Has(pOutside));
        EXPECT_EQ(doc->m_pObjList->FindById(nBehind) == nullptr, c.bBehindGoes);
    }
}

// Each nested container pass used to keep only one level of saved marks,
// so the outer container lost its own mark and stayed behind.
TEST_F(CascadingCutTest, ContainerInsideAContainerGoesWithAllContents)
{
    CFigure* pOuter = Container(0, 0, 1000, 1000, true);
    CFigure* pInner = Container(100, 100, 500, 500, true);
    CFigure* pDeep = AddFig(200, 200, 300, 300);
    // Lies in the outer container but not in the inner one, so it goes only if the outer
    // container's own contents are still handled alongside the inner one's.
    CFigure* pLoose = AddFig(600, 600, 700, 700);
    CFigure* pOutside = AddFig(2000, 0, 2100, 100);

    doc->CutObjCascading(pOuter);
    for (CFigure* pGone : {pOuter, pInner, pDeep, pLoose})
        EXPECT_FALSE(Has(pGone));
    EXPECT_TRUE(Has(pOutside));
}

// Ending a cut's pass used to mark a group with any marked member and one
// more member besides, so cutting one member cut its neighbour too.
TEST_F(CascadingCutTest, CuttingGroupMembersTakesOnlyThemAndGroupsLeftTooSmall)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(200, 0, 300, 100);
    CFigure* pC = AddFig(400, 0, 500, 100);
    CGroup* pGroup = Group({pA, pB, pC});

    doc->CutObjCascading(pA);
    EXPECT_FALSE(Has(pA));
    EXPECT_TRUE(Has(pB));
    EXPECT_TRUE(Has(pC));
    // Two members are still a group, so it stays. Cutting pB then leaves one, and the group is
    // dissolved while pC itself remains.
    ASSERT_EQ(doc->m_pGroupList->GetCount(), 1);
    EXPECT_EQ(pGroup->GetMemberCount(), 2);

    doc->CutObjCascading(pB);
    EXPECT_TRUE(Has(pC));
    EXPECT_EQ(doc->m_pGroupList->GetCount(), 0);
    EXPECT_FALSE(pC->IsGrouped());
}

TEST_F(CascadingCutTest, SelectionCutTakesWholeGroupsAndLabels)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(200, 0, 300, 100);
    CFigure* pLabel = AddFig(0, 120, 60, 140);
    pLabel->m_bLabel = TRUE;
    CStaple* pStaple = AddStaple();
    pStaple->SetFigLabel(pA, 127, 255, pLabel, 127, 0, 0, 0);
    Group({pA, pB});
    doc->SelectFigure(pA, 1, FALSE, FALSE);

    // The steps are run by hand here, in the order they need: open the marking, mark the
    // selection, cut what is marked, close the marking. Only pA was selected, so pB goes through
    // the group and the label through its staple.
    doc->BeginMarking();
    doc->MarkSelectionForCut();
    doc->CutCascadedObjs();
    doc->EndMarking(1);
    EXPECT_EQ(doc->GetObjCount(), 0);
    EXPECT_TRUE(doc->m_pGroupList->IsEmpty());
    EXPECT_TRUE(doc->m_pStapleList->IsEmpty());
}

TEST_F(CascadingCutTest, DumpWritesOneLinePerObjectAndStaple)
{
    namespace fs = std::filesystem;
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/tt-dump-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    SetDiagLogFolder(dir.c_str());

    CFigure* pA = AddFig(0, 0, 100, 100);
    pA->SetTexts("A rather long figure text", "");
    CFigure* pB = AddFig(200, 0, 300, 100);
    CConnector* pCon = Line(pA, pB);
    // The dump names a connector's ends by id, so the ids are stored from the figure pointers
    // before it is written. The same is done for the staple.
    pCon->StoreIds();
    CFigure* pLabel = AddFig(0, 120, 60, 140);
    pLabel->m_bLabel = TRUE;
    CStaple* pStaple = AddStaple();
    pStaple->SetFigLabel(pA, 127, 255, pLabel, 127, 0, 0, 0);
    pStaple->StoreIds();

    // If this call did write, its lines would appear ahead of the expected ones and the comparison
    // at the end would fail.
    doc->DumpObjects(); // off: nothing
    g_bDiagnostics = 1;
    InitDiagnostics();
    doc->DumpObjects();
    // Diagnostics and the log folder are global. Both are reset before the folder is deleted, so
    // later tests do not log into it.
    g_bDiagnostics = 0;
    SetDiagLogFolder(nullptr);

    std::ifstream in(dir / "Diags.log");
    std::vector<std::string> dump;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("DUMP", 0) == 0) dump.push_back(line);
    fs::remove_all(dir);
    // The text is cut to its first 20 characters, which drops " text". Staples are counted apart
    // from the objects, so theirs starts again at [1] with id 1, and conid is -1 because this one
    // hangs on a figure.
    const std::vector<std::string> want = {
        "DUMP  All Objects, 1-based index(head to tail)(back to front)",
        "DUMP    [1] F id=1 <A rather long figure>",
        "DUMP    [2] F id=2 <>",
        "DUMP    [3] C id=3 from:1 to:2",
        "DUMP    [4] F id=4 <>",
        "DUMP    [1] S id=1 conid=-1 figid=1",
    };
    EXPECT_EQ(dump, want);
}
TEST_F(CascadingCutTest, ReplacedObjectsAreCutByTheirDragFlags)
{
    CFigure* pOld = AddFig(0, 0, 100, 100);
    CFigure* pKeep = AddFig(300, 0, 400, 100);
    CConnector* pCon = Line(pOld, pKeep);
    CStaple* pStaple = AddStaple();
    // The flags alone choose what goes. No marking is opened and nothing cascades, so the
    // connector stays although the figure at its first end is cut.
    pOld->m_bDrag = TRUE;
    pStaple->m_bDrag = TRUE;

    doc->CutReplacingObjs();
    EXPECT_FALSE(Has(pOld));
    EXPECT_TRUE(Has(pKeep));
    EXPECT_TRUE(doc->m_pStapleList->IsEmpty());
    // Only what is flagged goes; the connector keeps its other end.
    ASSERT_TRUE(Has(pCon));
    EXPECT_EQ(pCon->m_pFig2, pKeep);
}
} // namespace
