// The feedback of dragged figures on real canvases.
#include "editor/render/feedback/drag_feedback.h"
#include "editor/render/pictures/picture.h"
#include "editor/render/tests/draw_test_doc.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/objects/obj_list.h"
#include "editor/render/tests/picture_test_util.h"

#include <gtest/gtest.h>

namespace
{
class DragFeedbackTest : public CDrawDocFixture
{
protected:
    // The cached label image is not part of the document and would outlive the test, so it is
    // dropped to let the next test start without an entry.
    void TearDown() override { ClearLabelTrackCache(); }

    // Adds a box figure turned into a label: with a transparent fill its feedback comes from the
    // text image and not from a filled body.
    CFigure* AddLabel(int l, int t, int r, int b, const char* text, int nPenStyle = 5)
    {
        CFigure* p = AddFig(l, t, r, b, symBox);
        p->m_bLabel = TRUE;
        p->m_strText = text;
        p->m_attribs.m_nPenStyle = nPenStyle;
        p->m_attribs.m_fill.m_nFillType = FILL_TRANSPARENT;
        return p;
    }
};

TEST_F(DragFeedbackTest, AnotherLabelWithEqualLooksButAnotherIdRendersANewImage)
{
    CFigure* pA = AddLabel(20, 20, 100, 50, "Same");
    CFigure* pB = AddLabel(20, 20, 100, 50, "Same");
    ASSERT_NE(pA->GetId(), pB->GetId());
    Canvas c;
    auto image = [&](const CFigure* p, CSize size, const RECT& rc)
    {
        return GetLabelTrackBitmap(&c.dc, size, rc, p->m_attribs, p->m_strText, p->m_strTextInits,
                                   p->GetId(), nullptr, doc.get());
    };
    // Renders are counted from here, so the test does not depend on what was rendered before it.
    const int n0 = GetLabelTrackRenderCount();
    HBITMAP h = image(pA, CSize(80, 30), pA->m_rcBounds);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetLabelTrackRenderCount(), n0 + 1);
    // One pixel or unit off reuses it.
    EXPECT_EQ(image(pA, CSize(81, 29), CRect(20, 20, 101, 50)), h);
    EXPECT_EQ(GetLabelTrackRenderCount(), n0 + 1);
    // Text, attributes and size equal those of pA, so the differing id alone causes this miss. The
    // new image replaces pA's, and h is not used after this.
    image(pB, CSize(80, 30), pB->m_rcBounds);
    EXPECT_EQ(GetLabelTrackRenderCount(), n0 + 2);
    pB->m_strText = "Other";
    image(pB, CSize(80, 30), pB->m_rcBounds);
    EXPECT_EQ(GetLabelTrackRenderCount(), n0 + 3);
    // The width is now 3 away from the cached 80, beyond the difference of one that still reuses
    // an image.
    image(pB, CSize(83, 30), pB->m_rcBounds);
    EXPECT_EQ(GetLabelTrackRenderCount(), n0 + 4);
    // An empty size gives no bitmap at all.
    EXPECT_EQ(image(pB, CSize(0, 30), pB->m_rcBounds), nullptr);
}

TEST_F(DragFeedbackTest, APictureWithATracedOutlineDragsAsItsOutline)
{
    CFigure* pFig = AddFig(40, 40, 160, 160, symBox);
    HGLOBAL h = MakeArgbPicture(8, 8, [](int, int) { return 0xFF3060C0; });
    DWORD hPicture = (DWORD)(uintptr_t)h;
    ASSERT_TRUE(doc->RegisterGraphic(PICTURE_ARGB, hPicture));
    pFig->m_attribs.m_nPictureType = PICTURE_ARGB;
    pFig->m_attribs.m_hPicture = hPicture;
    // A traced outline: a diamond in the box (points of the 2048 box).
    const POINT diamond[5] = {{1024, 0}, {2048, 1024}, {1024, 2048}, {0, 1024}, {1024, 0}};
    // The last point repeats the first to close the outline. On this 120-unit figure (1024, 0)
    // maps to (100, 40), the spot where ink is looked for below.
    ASSERT_TRUE(pFig->SetHotZonePoints(5, diamond));
    Canvas c;
    DrawTrackOutline(*pFig, &c.dc, CTrackDrawInfo(), nullptr, nullptr, nullptr, nullptr, FALSE);
    EXPECT_EQ(c.At(100, 100), kWhite) << "no picture or body inside";
    // (45, 45) is inside the figure's bounds but outside the diamond, so an inverted box body
    // would show here.
    EXPECT_EQ(c.At(45, 45), kWhite) << "no box corner";
    EXPECT_GT(InkIn(c, CRect(95, 38, 105, 44)), 0) << "the diamond's top";
    SaveSnapshot(c, "drag_picture_outline");
    // The figure lets go of the picture before it is unregistered, so that it is not left holding
    // a handle the document no longer knows.
    pFig->m_attribs.m_nPictureType = 0;
    pFig->m_attribs.m_hPicture = 0;
    doc->UnregisterGraphic(PICTURE_ARGB, hPicture);
}

TEST_F(DragFeedbackTest, FeedbackDrawnTwiceLeavesTheSurfaceAsItWas)
{
    CFigure* pBox = AddFig(30, 30, 110, 90, symRounded, RGB(250, 200, 120));
    CFigure* pLabel = AddLabel(40, 120, 160, 150, "Dragged label");
    pLabel->m_attribs.m_font.m_lf.lfHeight = -16;
    Canvas c;
    const int nSaved = c.dc.SaveDC(); // the view's drawing leaves its clip behind
    Draw(c, Context(DRAWTARGET_VIEW));
    c.dc.RestoreDC(nSaved);
    // The comparison starts from the drawn view and not from a blank canvas, so the feedback has
    // to restore fills, lines and text beneath it.
    const std::vector<uint32_t> before = c.Pixels();
    CTrackDrawInfo info;
    // The order is box, label, box, label, so each erasing stroke comes after other feedback was
    // drawn. That works because inversions can be undone in any order.
    for (int pass = 0; pass < 2; ++pass)
    {
        DrawTrackOutline(*pBox, &c.dc, info, nullptr, nullptr, nullptr, nullptr, TRUE);
        if (pass == 0)
        {
            // The inverted border and the cross over the box's middle.
            EXPECT_NE(c.Pixels()[60 * 200 + 70], before[60 * 200 + 70]);
            EXPECT_GT(CountDiffering(c.Pixels(), before), 100);
        }
        // The label needs the view's DC as well, here the same canvas, since its feedback is an
        // image made for that DC.
        DrawTrackMoved(*pLabel, &c.dc, info, &c.dc, 5, 3, FALSE, nullptr, TRUE);
        if (pass == 0)
        {
            EXPECT_NE(CountDiffering(c.Pixels(), before), 0);
            EXPECT_GT(CountDiffering(c.Pixels(), before), 30);
            SaveSnapshot(c, "drag_feedback");
        }
    }
    EXPECT_EQ(c.Pixels(), before);
}

TEST_F(DragFeedbackTest, AConnectorGivenShowsItsChainOnlyInsideTheOutlineAndTwiceErases)
{
    CFigure* pFig = AddFig(70, 60, 130, 140, symBox);
    CConnector* pCon = AddCon(nullptr, nullptr);
    // The connector runs level from x = 10 to 190 while the figure spans 70 to 130, so x = 30 and
    // 170 lie on the line but outside the figure, and x = 100 lies on it inside.
    pCon->m_ptEnd1 = CPoint(10, 100), pCon->m_ptEnd2 = CPoint(190, 100);
    pCon->m_attribs.m_nLineWidth = 3;
    pCon->m_attribs.m_crColor = kBlack;
    pCon->m_attribs.m_nFIType = -1;
    Canvas plain, chained;
    const std::vector<uint32_t> blank = chained.Pixels();
    const CTrackDrawInfo info;
    // The same figure without a connector serves as the reference. No centre cross is asked for,
    // as it would cover the pixel compared at (100, 100).
    DrawTrackOutline(*pFig, &plain.dc, info, nullptr, nullptr, nullptr, nullptr, FALSE);
    DrawTrackOutline(*pFig, &chained.dc, info, nullptr, nullptr, nullptr, pCon, FALSE);
    SaveSnapshot(chained, "drag_chain_in_outline");
    EXPECT_NE(chained.At(100, 100), plain.At(100, 100)) << "the chain inside the figure";
    EXPECT_EQ(chained.At(30, 100), kWhite) << "nothing of the chain outside it";
    EXPECT_EQ(chained.At(170, 100), kWhite);
    DrawTrackOutline(*pFig, &chained.dc, info, nullptr, nullptr, nullptr, pCon, FALSE);
    EXPECT_EQ(chained.Pixels(), blank);
}

TEST_F(DragFeedbackTest, AGroupResizeOutlineShowsTheMembersAtTheirScaledPlaces)
{
    // Two boxes and a connector between them, grouped; the group's bounds
    // (20,20)-(80,60) are scaled to (20,20)-(140,100), twice as large.
    CFigure* pA = AddFig(20, 20, 40, 40, symBox);
    CFigure* pB = AddFig(60, 40, 80, 60, symBox);
    CConnector* pCon = AddCon(pA, pB);
    // The ends are set by hand so that the scaled positions follow from plain numbers.
    pCon->m_ptEnd1 = CPoint(40, 30);
    pCon->m_ptEnd2 = CPoint(60, 50);
    auto* pGroup = new CGroup;
    // The casts give the list one common pointer type, without which the braces would not compile.
    for (CDiagramObject* p : {(CDiagramObject*)pA, (CDiagramObject*)pB, (CDiagramObject*)pCon})
        ASSERT_TRUE(pGroup->AddObject(p));
    ASSERT_TRUE(doc->AddGroupWithNewId(pGroup));
    Canvas c;
    const std::vector<uint32_t> before = c.Pixels();
    // A point maps to 20 + 2 * (x - 20), and likewise for y. So B's (60, 40)-(80, 60) becomes
    // (100, 60)-(140, 100), and the connector's ends become (60, 40) and (100, 80), with their
    // middle at (80, 60).
    const CRect rcNew(20, 20, 140, 100);
    DrawScaledTrack(*pGroup, &c.dc, CTrackDrawInfo(), rcNew, &c.dc);
    SaveSnapshot(c, "group_scaled_track");
    EXPECT_GT(InkIn(c, CRect(98, 58, 102, 62)), 0) << "B's top-left corner, scaled";
    EXPECT_GT(InkIn(c, CRect(137, 97, 141, 101)), 0) << "B's bottom-right corner, scaled";
    EXPECT_GT(InkIn(c, CRect(58, 38, 62, 42)), 0) << "A's bottom-right corner, scaled";
    EXPECT_GT(InkIn(c, CRect(78, 58, 82, 62)), 0) << "the connector's middle, scaled";
    EXPECT_EQ(InkIn(c, CRect(150, 0, 200, 200)), 0) << "nothing past the new rectangle";
    EXPECT_EQ(pB->m_rcBounds, CRect(60, 40, 80, 60)) << "the document is unchanged";
    EXPECT_EQ(pCon->m_ptEnd2, CPoint(60, 50));
    DrawScaledTrack(*pGroup, &c.dc, CTrackDrawInfo(), rcNew, &c.dc);
    EXPECT_EQ(c.Pixels(), before) << "drawn twice, erased";
    // A null DC must be accepted; the check is that the call returns.
    DrawScaledTrack(*pGroup, nullptr, CTrackDrawInfo(), rcNew, nullptr);
}
// The feedback shows each object where the move puts it: drawn at an offset
// before the move it is the picture drawn at no offset after it. B hangs on
// a level connector that must stay level, so it follows A up and down only;
// C does not move, so the connector from A to C keeps that end.
TEST_F(DragFeedbackTest, TheMoveSetFeedbackShowsWhereTheMovePutsEachObject)
{
    struct Case
    {
        const char* what;
        BOOL bGrid;
    };
    for (const Case& k : {Case{"free", FALSE}, Case{"centre snapped to the grid", TRUE}})
    {
        SCOPED_TRACE(k.what);
        // Called again for each case, so that a case does not start with the figures the one
        // before has moved.
        SetUp();
        doc->m_bAlignToGrid = k.bGrid;
        // With a step of 16 the centres are A (48, 96), B (144, 96) and C (48, 176), all multiples
        // of 16, so snapping has nothing to correct before the move.
        doc->m_nSnapX = doc->m_nSnapY = 16;
        // The centres lie on the grid.
        CFigure* pA = AddFig(28, 76, 68, 116, symBox);
        CFigure* pB = AddFig(124, 76, 164, 116, symBox);
        CFigure* pC = AddFig(28, 156, 68, 196, symBox);
        pA->m_attribs.m_dwBehavior[1] |= BF2_SNAP_HCENTER | BF2_SNAP_VCENTER;
        CConnector* pLevel = AddCon(pA, pB);
        pLevel->m_attribs.m_dwBehavior[0] |= BC1_ASSIST;
        pLevel->Recalc();
        // Without a connector held level, the expectation that B follows A up and down but not
        // across would have no ground.
        ASSERT_TRUE(pLevel->IsFixedHorizontal());
        AddCon(pA, pC);
        // A alone is selected; B gets its motion through the connector when the move set is built.
        doc->AddFigToSel(pA, 1, FALSE);
        doc->BuildMoveSet(doc->m_pSelList, doc->m_pObjList, FALSE, TRUE);
        const CRect a0 = pA->m_rcBounds, b0 = pB->m_rcBounds, c0 = pC->m_rcBounds;

        Canvas during;
        // Neither 37 nor -29 is a multiple of 16, so with the grid on A moves by another amount
        // than asked. The checks below therefore measure B against A's actual move.
        DragMoveSet(*doc, &during.dc, CTrackDrawInfo(), nullptr, 37, -29, FALSE, FALSE);
        ASSERT_EQ(doc->MoveSelection(37, -29, FALSE, 0), 1);
        EXPECT_NE(pA->m_rcBounds, a0);
        EXPECT_EQ(pB->m_rcBounds.left, b0.left) << "B keeps its place across";
        EXPECT_EQ(pB->m_rcBounds.top - b0.top, pA->m_rcBounds.top - a0.top);
        EXPECT_EQ(pC->m_rcBounds, c0);
        // The set is built again from the new positions, so that drawing it at no offset shows
        // where the objects now are.
        doc->BuildMoveSet(doc->m_pSelList, doc->m_pObjList, FALSE, TRUE);
        Canvas after;
        DragMoveSet(*doc, &after.dc, CTrackDrawInfo(), nullptr, 0, 0, FALSE, FALSE);
        // Guards the comparison that follows: two blank canvases would be equal as well.
        EXPECT_GT(CountDiffering(after.Pixels(), Canvas().Pixels()), 100);
        EXPECT_EQ(during.Pixels(), after.Pixels());
        SaveSnapshot(during, k.bGrid ? "move_set_snapped" : "move_set_free");
    }
}

// A text box's frame: dotted grey on a white figure, the inverted dots on a
// coloured one; drawn twice it is gone.
TEST_F(DragFeedbackTest, ATextBoxFrameShowsTheBoxAndDrawnTwiceIsGone)
{
    struct Case
    {
        const char* what;
        COLORREF crFill;
    };
    for (const Case& k : {Case{"white", RGB(255, 255, 255)}, Case{"coloured", RGB(90, 160, 220)}})
    {
        SCOPED_TRACE(k.what);
        // The fill colour selects the kind of frame: white gets the grey one, any other colour the
        // inverted dots.
        CFigure* pFig = AddFig(20, 20, 180, 120, symBox, k.crFill);
        Canvas c;
        Draw(c, Context(DRAWTARGET_VIEW));
        const std::vector<uint32_t> before = c.Pixels();
        CRect box;
        ASSERT_TRUE(pFig->GetTextBoxRect(box, 0));
        DrawTextBoxFrame(*pFig, &c.dc, 0);
        EXPECT_GT(CountDiffering(c.Pixels(), before), 40);
        // On the box's top side, not in its middle.
        int nTop = 0;
        const std::vector<uint32_t> framed = c.Pixels();
        SaveSnapshot(c,
                     k.crFill == RGB(255, 255, 255) ? "text_frame_white" : "text_frame_coloured");
        // Two pixels at either end are skipped to keep the vertical sides out of the count. The
        // frame is dotted, so more than a quarter of the remaining pixels is enough.
        for (int x = box.left + 2; x < box.right - 2; ++x)
            nTop += framed[box.top * 200 + x] != before[box.top * 200 + x];
        EXPECT_GT(nTop, (box.Width() - 4) / 4);
        const CPoint m = box.CenterPoint();
        EXPECT_EQ(c.Pixels()[m.y * 200 + m.x], before[m.y * 200 + m.x]);
        DrawTextBoxFrame(*pFig, &c.dc, 0);
        EXPECT_EQ(c.Pixels(), before);
        DrawTextBoxFrame(*pFig, &c.dc, 5); // no such box: nothing
        EXPECT_EQ(c.Pixels(), before);
        // Removed so that the next case does not draw this figure beneath its own.
        doc->DeleteFig(pFig, FALSE);
    }
}

} // namespace
