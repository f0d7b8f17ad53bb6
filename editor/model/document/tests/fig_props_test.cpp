// Figure and label properties applied to the selection: what a pure size
// change records, the size lock, a connector label keeping its own
// behaviour under another style, a removed connection point freeing the
// connector end at it, loops through junctions kept in shape when the
// figure grows, and font changes made to every run of the text.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/document/doc_fig_props.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/labels/staple.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/text/font_entry.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// The fake engine that also marks the document's step open, as the real
// one does: the locks and the text fits only act inside a step.
class CStepUndoEngine : public CFakeUndoEngine
{
public:
    // The code is stored before the base class records the call, so the document already counts as
    // inside a step when BeginStep returns. EndStep puts back -1, the value for no open step.
    int BeginStep(CZarnDoc& doc, int nCode) override
    {
        doc.m_nUndoCode = nCode;
        return CFakeUndoEngine::BeginStep(doc, nCode);
    }
    int EndStep(CZarnDoc& doc) override
    {
        doc.m_nUndoCode = -1;
        return CFakeUndoEngine::EndStep(doc);
    }
};

class FigPropsTest : public CFakeDocFixture
{
protected:
    void SetUp() override
    {
        CFakeDocFixture::SetUp();
        doc->m_bAlignToGrid = FALSE;
        // The base SetUp must have run by now, since it supplies doc. The previous engine is kept
        // because the engine pointer is shared beyond this fixture: TearDown puts it back before
        // the engine member is destroyed, or later tests would call a dead object.
        m_pOldEngine = SetUndoEngine(&engine);
    }
    void TearDown() override { SetUndoEngine(m_pOldEngine); }

    void Select(std::initializer_list<CDiagramObject*> objs)
    {
        // Each call replaces the selection, so a test can go from one figure to the next without
        // the first being changed again.
        doc->ClearSelection(FALSE);
        for (CDiagramObject* pObj : objs)
            doc->AddObjToSel(pObj, 2, FALSE);
    }
    // The undo calls since the last clear, without the step brackets.
    std::vector<std::string> Logs() const
    {
        std::vector<std::string> logs;
        for (const std::string& call : engine.calls)
            if (call.rfind("log", 0) == 0) logs.push_back(call);
        return logs;
    }

    CFakeDocServices services;
    CStepUndoEngine engine;
    IUndoEngine* m_pOldEngine = nullptr;
};

TEST_F(FigPropsTest, APureSizeChangeRecordsOnlyTheRectangleAndASizeLockRefusesIt)
{
    CFigure* pFig = AddFig(0, 0, 100, 50);
    CFigure* pLocked = AddFig(200, 0, 300, 50);
    // The bit that locks the size. The same request that turns 100 x 50 into 180 x 90 for pFig
    // must leave this figure at 100 x 50.
    pLocked->m_attribs.m_dwBehavior[0] |= 0x2000;
    CFigPropMask mask;
    // The mask decides which arguments count. Only width and height are taken here, so the zeros,
    // the -1 and the null pointers in the call change nothing.
    mask.m_bWidth = mask.m_bHeight = TRUE;
    Select({pFig});
    // Cleared after the set-up, so that Logs() holds only what the property change itself records.
    engine.calls.clear();
    EXPECT_EQ(doc->ApplyFigPropsToSelection(0, nullptr, 0, 0, 180, 90, -1, nullptr, nullptr,
                                            nullptr, mask),
              1);
    EXPECT_EQ(pFig->GetBoundsSize(), CSize(180, 90));
    EXPECT_EQ(Logs(), std::vector<std::string>{"log UDOC_FIGDIM"});

    Select({pLocked});
    doc->ApplyFigPropsToSelection(0, nullptr, 0, 0, 180, 90, -1, nullptr, nullptr, nullptr, mask);
    EXPECT_EQ(pLocked->GetBoundsSize(), CSize(100, 50));
}

TEST_F(FigPropsTest, AConnectorLabelGivenAnotherStyleKeepsItsBehaviourAndAlignment)
{
    ASSERT_TRUE(doc->DeleteContents());
    CFigAttribs styleAttribs;
    styleAttribs.m_dwBehavior[0] = 0x24012 | BF1_LONG_WRAP;
    styleAttribs.m_wTextFormat = 0x11;
    styleAttribs.m_crBorderColor = RGB(200, 0, 0);
    ASSERT_TRUE(doc->GetFigStyles()->AddNamedStyle(&styleAttribs, "red", 1, 1, 1, "", "", 256, 172,
                                                   "", "", nullptr, 0, ""));
    const int nStyle = doc->GetFigStyles()->FindByName("red");
    ASSERT_GE(nStyle, 0);

    CConnector* pCon = AddCon(nullptr, nullptr);
    // The connector runs from x 0 to 400 at y 100, so the staple point (200, 100) is both its
    // middle and the centre of the label.
    pCon->m_ptEnd1 = CPoint(0, 100);
    pCon->m_ptEnd2 = CPoint(400, 100);
    CFigure* pLabel = AddFig(180, 90, 220, 110);
    pLabel->m_bLabel = TRUE;
    ASSERT_NE(doc->AddConLabelStaple(pCon, CPoint(200, 100), pLabel, CPoint(200, 100)), nullptr);
    // Copied before the style is applied, because the style brings different values for these
    // fields and the label must come out with the old ones.
    const DWORD behavior[2] = {pLabel->m_attribs.m_dwBehavior[0],
                               pLabel->m_attribs.m_dwBehavior[1]};
    const WORD format = pLabel->m_attribs.m_wTextFormat;
    CFigure* pFig = AddFig(500, 0, 600, 100);

    CFigPropMask mask;
    mask.m_bStyle = TRUE;
    Select({pLabel, pFig});
    doc->ApplyFigPropsToSelection(2, nullptr, 0, 0, 0, 0, nStyle, nullptr, nullptr, nullptr, mask);
    // The label does take the style: its index and border colour change. Only behaviour and text
    // format are held back, and pFig, changed in the same call, shows that the style really
    // carries other values for those.
    EXPECT_EQ(pLabel->m_nStyle, nStyle);
    EXPECT_EQ(pLabel->m_attribs.m_crBorderColor, RGB(200, 0, 0));
    EXPECT_EQ(pLabel->m_attribs.m_dwBehavior[0], behavior[0]);
    EXPECT_EQ(pLabel->m_attribs.m_dwBehavior[1], behavior[1]);
    EXPECT_EQ(pLabel->m_attribs.m_wTextFormat, format);
    // An ordinary figure takes the style's own.
    EXPECT_EQ(pFig->m_attribs.m_wTextFormat, 0x11);
    EXPECT_TRUE(pFig->m_attribs.m_dwBehavior[0] & BF1_LONG_WRAP);
}

TEST_F(FigPropsTest, RemovingAUsedConnectionPointFreesTheConnectorEndAtIt)
{
    CFigure* pFig = AddFig(0, 0, 200, 100);
    CConPtList points;
    const int nKept = points.Add(CFloatPoint(0, 1024), "", 0, 1, 1);
    const int nGone = points.Add(CFloatPoint(2048, 1024), "", 0, 1, 2);
    ASSERT_EQ(pFig->m_conPts.SetListCopy(&points), 1);
    CFigure* pOther = AddFig(400, 0, 500, 100);
    CConnector* pAtGone = AddCon(pFig, pOther, 0, nGone);
    CConnector* pAtKept = AddCon(pFig, pOther, 0, nKept);
    ASSERT_EQ(pAtGone->m_nConPtId1, nGone);

    CConPtList fewer;
    // The point is given its old id again. Connector ends store the id of their point, so this is
    // what lets pAtKept stay attached while nGone has no match in the new list.
    fewer.Add(CFloatPoint(0, 1024), "", 0, 1, nKept);
    CFigPropMask mask;
    mask.m_bConPts = TRUE;
    Select({pFig});
    engine.calls.clear();
    doc->ApplyFigPropsToSelection(0, nullptr, 0, 0, 0, 0, -1, nullptr, nullptr, &fewer, mask);
    // -1 means the end is tied to no particular point. The figure pointer is left alone, so the
    // connector is still attached to the figure as a whole.
    EXPECT_EQ(pAtGone->m_nConPtId1, -1);
    EXPECT_EQ(pAtGone->m_pFig1, pFig) << "it stays on the figure";
    EXPECT_EQ(pAtKept->m_nConPtId1, nKept);
    const std::vector<std::string> logs = Logs();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "log UDOC_CONMOVE"), 1)
        << "the freed end is recorded, so Undo attaches it again";
}

TEST_F(FigPropsTest, LoopsThroughJunctionsKeepTheirShapeWhenTheFigureGrowsUpToEightOfThem)
{
    // Nine connection points down the right side, each with a connector out
    // to a junction and back to the figure.
    CFigure* pFig = AddFig(0, 0, 200, 900);
    // Both direction groups are cleared first so that no earlier growth direction remains. Growing
    // right and down keeps the top left corner at (0, 0), which puts the right side at x 400 after
    // the change.
    pFig->m_attribs.m_dwBehavior[0] =
        (pFig->m_attribs.m_dwBehavior[0] & ~(DWORD)(BF1_GROW_H_GROUP | BF1_GROW_V_GROUP)) |
        BF1_GROW_RIGHT | BF1_GROW_DOWN;
    CConPtList points;
    // Point coordinates are relative to the figure, with 2048 as its full width: x 2048 is 200 now
    // and 400 once the figure has grown. The ids run from 1 to 9, one above the loop index.
    for (int i = 0; i < 9; ++i)
        points.Add(CFloatPoint(2048, (float)(100 + i * 200)), "", 0, 1, i + 1);
    ASSERT_EQ(pFig->m_conPts.SetListCopy(&points), 1);
    std::vector<CFigure*> junctions;
    for (int i = 0; i < 9; ++i)
    {
        CPoint pt = pFig->GetConPtPos(i + 1);
        // An 8 x 8 junction whose centre lies 60 to the right of its point, at x 260. After the
        // figure grows by 200 the first eight must be at x 460, while the ninth stays at 260. The
        // y values do not change, as the height stays 900.
        CFigure* pJ = AddFig(pt.x + 60 - 4, pt.y - 4, pt.x + 60 + 4, pt.y + 4, SYM_JUNCTION);
        CConnector* pOut = AddCon(pFig, pJ, 0, i + 1);
        CConnector* pBack = AddCon(pJ, pFig);
        ASSERT_TRUE(doc->IsConLoopToFig(pFig, pOut)) << i;
        (void)pBack;
        junctions.push_back(pJ);
    }
    std::vector<CPoint> before;
    for (CFigure* pJ : junctions)
        before.push_back(pJ->GetCenter());

    CFigPropMask mask;
    mask.m_bWidth = mask.m_bHeight = TRUE;
    Select({pFig});
    doc->ApplyFigPropsToSelection(0, nullptr, 0, 0, 400, 900, -1, nullptr, nullptr, nullptr, mask);
    ASSERT_EQ(pFig->GetBoundsSize(), CSize(400, 900));
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        const CPoint pt = pFig->GetConPtPos(i + 1);
        EXPECT_EQ(pt.x, 400) << "the point stays on the right side";
        if (i < 8)
            EXPECT_EQ(junctions[i]->GetCenter() - pt, CSize(60, 0)) << "the loop keeps its shape";
        else
            EXPECT_EQ(junctions[i]->GetCenter(), before[i]) << "the ninth is left where it was";
    }
}

TEST_F(FigPropsTest, BoldOverATextWithABoldRunMakesTheWholeTextBold)
{
    // The starting font is set explicitly, and the text switches bold on and off for one word, so
    // both the figure's font and the marks in the text have a say in the weight.
    CFigure* pFig = AddFig(0, 0, 300, 100, SYM_ONEBOX);
    InitDefaultLogFont(&pFig->m_attribs.m_font.m_lf);
    pFig->SetTexts("plain \\b1 bold\\b0  plain", "", -1);
    CFigure* pNoBoxes = AddFig(400, 0, 500, 100, SYM_JUNCTION);
    Select({pFig, pNoBoxes});
    engine.calls.clear();
    // The junction is selected too but has no text box to change, so the result is still 1.
    EXPECT_EQ(ApplyFontToSelection(*doc, 1, -1, -1, 0, nullptr, (COLORREF)-1), 1);
    EXPECT_EQ(pFig->m_attribs.m_font.m_lf.lfWeight, 700);
    // The weight now comes from the figure's font alone. A leftover \b0 would switch the tail of
    // the text back to normal.
    EXPECT_EQ(pFig->m_strText.Find("\\b"), -1) << "no run keeps a weight of its own";
    const std::vector<std::string> logs = Logs();
    EXPECT_EQ(logs.front(), "log UDOC_FIGPROPS");
    // The same again changes nothing and records nothing.
    engine.calls.clear();
    EXPECT_EQ(ApplyFontToSelection(*doc, 1, -1, -1, 0, nullptr, (COLORREF)-1), 0);
    EXPECT_TRUE(Logs().empty());
}
} // namespace
