/*
 * Exercises the undo records one group at a time: deleted objects, changed fields, styles,
 * colours, shadow, flipped connectors and end symbols. A test opens a step, writes records
 * directly or through the Cut methods, changes the objects and closes the step; Undo must then
 * return the step's code and put the recorded state back. Records are replayed newest first, and
 * several tests depend on that order, as when a figure must exist again before its connectors
 * attach to it. One test damages a record to see the history dropped.
 */
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/symbols/end_symbol.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/styles/styles_library.h"

#include <cstring>

namespace
{
using UndoObjectsTest = CUndoDocFixture<>;

// An index past the end gives null. The cast is unchecked, so the caller must know that a figure,
// not a connector, stands at that index.
CFigure* FigAt(CZarnDoc& doc, int nIndex)
{
    POSITION pos = doc.m_pObjList->FindIndex(nIndex);
    return pos ? static_cast<CFigure*>(doc.m_pObjList->GetObjAt(pos)) : nullptr;
}
} // namespace

TEST_F(UndoObjectsTest, DeletedFigureWithTwoConnectorsComesBackAttached)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pX = AddFig(300, 0, 400, 100);
    CFigure* pB = AddFig(600, 0, 700, 100);
    CConnector* pC1 = AddCon(pA, pX);
    CConnector* pC2 = AddCon(pX, pB);
    pX->SetTexts("middle", "");
    // Selection is kept in three places: the figure's own flag, the selection list and the list's
    // figure count. All three are set by hand here so that the cut starts from a consistent
    // selection.
    pX->SetSelected();
    doc->m_pSelList->AddTail(pX);
    ++doc->m_pSelList->m_nFigCount;
    doc->SetModifiedFlag(FALSE);
    // Identifiers, list places and end points are kept as values, because after the cut the figure
    // is looked up afresh and not through pX.
    const int nId = pX->GetId(), nC1Id = pC1->GetId(), nC2Id = pC2->GetId();
    const int nZ = doc->m_pObjList->IndexOf(pX), nC1Z = doc->m_pObjList->IndexOf(pC1);
    const int nC2Z = doc->m_pObjList->IndexOf(pC2);
    const CPoint c1End = pC1->m_ptEnd2, c2End = pC2->m_ptEnd1;

    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_DELOBJS), 1);
    // Marks where the records of the cut will start, after whatever UndoBeginStep has written.
    const int nBefore = doc->m_nUndoUsed;
    ASSERT_EQ(doc->CutFig(pX, -1), 1);
    // Two connector records (nine ints and the kind byte each), then the
    // figure's.
    constexpr int kConMoveBytes = 9 * 4 + 1;
    // The kind byte closes a record, since the stream is read from its end. With 37 bytes a
    // record, the two kind bytes lie at offsets 36 and 73 from nBefore.
    EXPECT_EQ(doc->m_pUndoBase[nBefore + kConMoveBytes - 1], UDOC_CONMOVE);
    EXPECT_EQ(doc->m_pUndoBase[nBefore + 2 * kConMoveBytes - 1], UDOC_CONMOVE);
    // The write pointer stands just past the last byte, so this is the kind of the newest record.
    // It has to be read before UndoEndStep, which adds a trailer behind it.
    EXPECT_EQ(doc->m_pUndoWrite[-1], UDOC_DELFIG);
    doc->UndoEndStep();
    ASSERT_EQ(doc->m_pObjList->GetFigCount(), 2);
    EXPECT_EQ(doc->m_pSelList->GetCount(), 0);
    // Cutting the figure leaves its connectors in the document with the end on that side loose: no
    // pointer, and -1 as the identifier.
    EXPECT_EQ(pC1->m_pFig2, nullptr);
    EXPECT_EQ(pC2->m_pFig1, nullptr);
    EXPECT_EQ(pC1->FId2, -1);
    EXPECT_TRUE(doc->IsModified());

    // The figure's record is the newest, so the figure is back in the list before the two
    // connector records look for it to attach to.
    EXPECT_EQ(Undo(doc.get()), UDMAC_DELOBJS);
    CFigure* pBack = FigAt(*doc, nZ);
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->GetId(), nId);
    EXPECT_EQ(doc->m_pObjList->GetFigCount(), 3);
    // The cut moved the connectors one place down the list. They return to their old indexes only
    // if the figure is inserted at its own old place.
    EXPECT_EQ(doc->m_pObjList->IndexOf(pC1), nC1Z);
    EXPECT_EQ(doc->m_pObjList->IndexOf(pC2), nC2Z);
    EXPECT_EQ(pC1->GetId(), nC1Id);
    EXPECT_EQ(pC2->GetId(), nC2Id);
    EXPECT_EQ(pBack->m_strText, CString("middle"));
    EXPECT_EQ(pBack->m_rcBounds, CRect(300, 0, 400, 100));
    EXPECT_EQ(pC1->m_pFig2, pBack);
    EXPECT_EQ(pC2->m_pFig1, pBack);
    EXPECT_EQ(pC1->FId2, nId);
    // The end points must match the recorded ones exactly, so attaching the ends again may not
    // shift them.
    EXPECT_EQ(pC1->m_ptEnd2, c1End);
    EXPECT_EQ(pC2->m_ptEnd1, c2End);
    EXPECT_EQ(pBack->GetConnectedCount(), 2);
    EXPECT_EQ(pBack->m_pAttachedCon1, pC1);
    EXPECT_EQ(pBack->m_pAttachedCon2, pC2);
    EXPECT_EQ(pA->GetConnectedCount(), 1);
    EXPECT_TRUE(pBack->IsSelected());
    EXPECT_TRUE(doc->m_pSelList->Contains(pBack));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(UndoObjectsTest, DeletedConnectorAndStapleComeBackInPlace)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CConnector* pCon = AddCon(pA, pB);
    CFigure* pLabel = AddFig(150, 40, 200, 60); // directly in front of its connector
    pCon->m_attribs.m_nLineWidth = 7;
    // A value other than the -1 that AddCon leaves, so a connector rebuilt with defaults would be
    // noticed.
    pCon->m_nConPtId2 = -2;
    auto* pStaple = new CStaple(doc.get());
    doc->AppendStaple(pStaple);
    pStaple->SetId(doc->m_nNextStpId++);
    pStaple->SetConLabel(pCon, pCon->GetMidPoint(), pLabel, 127, 127);
    // Both objects are cut and made anew by the replay, so they are found again by identifier and
    // not through the old pointers.
    const int nConId = pCon->GetId(), nStpId = pStaple->GetId();

    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_DELOBJS), 1);
    // The staple goes first while both objects it ties are there. In the replay the connector
    // therefore returns first, and the staple can be tied to it.
    ASSERT_EQ(doc->CutStaple(pStaple, -1), 1);
    ASSERT_EQ(doc->CutCon(pCon, FALSE, FALSE, -1), 1);
    EXPECT_EQ(pLabel->m_pStaple, nullptr);
    EXPECT_EQ(pA->GetConnectedCount(), 0);
    doc->UndoEndStep();

    EXPECT_EQ(Undo(doc.get()), UDMAC_DELOBJS);
    auto* pConBack = static_cast<CConnector*>(doc->m_pObjList->FindById(nConId));
    ASSERT_NE(pConBack, nullptr);
    // The list was pA, pB, pCon, pLabel. Without the connector the label drops to index 2, and
    // putting the connector back at 2 moves it to 3 again.
    EXPECT_EQ(doc->m_pObjList->IndexOf(pConBack), 2);
    EXPECT_EQ(doc->m_pObjList->IndexOf(pLabel), 3);
    EXPECT_EQ(pConBack->m_attribs.m_nLineWidth, 7);
    EXPECT_EQ(pConBack->m_pFig1, pA);
    EXPECT_EQ(pConBack->m_pFig2, pB);
    EXPECT_EQ(pConBack->m_nConPtId2, -2);
    EXPECT_EQ(pA->GetConnectedCount(), 1);
    auto* pStapleBack = static_cast<CStaple*>(doc->m_pStapleList->FindById(nStpId));
    ASSERT_NE(pStapleBack, nullptr);
    EXPECT_EQ(pStapleBack->m_pCon, pConBack);
    EXPECT_EQ(pStapleBack->m_pFig1, pLabel);
    EXPECT_EQ(pLabel->m_pStaple, pStapleBack);
    EXPECT_EQ(pStapleBack->m_nStapleType, STAPLE_CONLBL);
}

TEST_F(UndoObjectsTest, ChangedObjectsTakeTheirRecordedFieldsBack)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CFigure* pLabel = AddFig(0, 110, 100, 130);
    CConnector* pCon = AddCon(pA, pB);
    pA->m_attribs.m_crBorderColor = RGB(1, 2, 3);
    pA->m_attribs.m_font.SetFaceName("Before");
    POINT zone[4] = {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}};
    // Nothing below changes the hot zone. It is set to show that replaying the figure's records
    // does not lose it.
    ASSERT_TRUE(pA->SetHotZonePoints(4, zone));
    pA->SetTexts("text", "init");
    auto* pStaple = new CStaple(doc.get());
    doc->AppendStaple(pStaple);
    pStaple->SetId(doc->m_nNextStpId++);
    // For a figure's label the label becomes the staple's second figure, while SetConLabel makes
    // it the first. The last argument is the vertical offset of 10 expected after Undo.
    pStaple->SetFigLabel(pA, 127, 255, pLabel, 127, 0, 0, 10);

    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_FIGPROPS), 1);
    UndoLog<UDOC_FIGPROPS>(doc.get(), pA);
    UndoLog<UDOC_FIGTEXT>(doc.get(), pA, -1);
    // The bounds are changed below through the same rectangle, so the record has to hold a copy of
    // the values and not the pointer.
    UndoLog<UDOC_FIGDIM>(doc.get(), pA, &pA->m_rcBounds);
    UndoLog<UDOC_CONPROPS>(doc.get(), pCon);
    UndoLog<UDOC_STPMOD>(doc.get(), pStaple);
    pA->m_attribs.m_crBorderColor = RGB(9, 9, 9);
    pA->m_attribs.m_font.SetFaceName("After");
    pA->SetTexts("changed", "");
    pA->m_rcBounds.SetRect(0, 0, 150, 150);
    pCon->m_attribs.m_nLineWidth = 12;
    pCon->m_bSuppressEnd1 = TRUE;
    pStaple->m_nOffsetY = 99;
    doc->UndoEndStep();

    EXPECT_EQ(Undo(doc.get()), UDMAC_FIGPROPS);
    EXPECT_EQ(pA->m_attribs.m_crBorderColor, RGB(1, 2, 3));
    EXPECT_STREQ(pA->m_attribs.m_font.m_lf.lfFaceName, "Before");
    EXPECT_EQ(pA->m_strText, CString("text"));
    EXPECT_EQ(pA->m_rcBounds, CRect(0, 0, 100, 100));
    EXPECT_EQ(pCon->m_ptEnd1, CPoint(100, 50));
    // The test never set the width before the step, so the expected value is the default of
    // freshly made attributes.
    EXPECT_EQ(pCon->m_attribs.m_nLineWidth, CConAttribs().m_nLineWidth);
    EXPECT_FALSE(pCon->m_bSuppressEnd1);
    EXPECT_EQ(pCon->m_pFig1, pA);
    EXPECT_EQ(pStaple->m_nOffsetY, 10);
    EXPECT_EQ(pStaple->m_pFig2, pLabel);
    EXPECT_TRUE(pA->m_hotZone.HasPoints());
}

TEST_F(UndoObjectsTest, StyleRecordsGiveTheStylesTheirAttributesSizesAndColoursBack)
{
    // The style libraries come with the new document; the check below makes sure they are there
    // before styles are added.
    ASSERT_TRUE(doc->OnNewDocument());
    CFigStylesLibrary* figStyles = doc->GetFigStyles();
    CConStylesLibrary* conStyles = doc->GetConStyles();
    ASSERT_TRUE(figStyles && conStyles);
    CFigStyle* pBox = figStyles->NewStyle();
    CFigStyle* pGone = figStyles->NewStyle();
    CConStyle* pLine = conStyles->NewStyle();
    ASSERT_TRUE(pBox && pGone && pLine);
    pBox->m_strName = "Box";
    pBox->m_attribs.m_nBorderWidth = 3;
    pBox->m_attribs.m_crBorderColor = RGB(1, 2, 3);
    pBox->m_attribs.m_crTextColor = RGB(4, 5, 6);
    pBox->m_attribs.m_fill.m_crFillColorSolid = RGB(7, 8, 9);
    pBox->m_attribs.m_font.m_lf.lfHeight = -40;
    pBox->m_nHeight = 100;
    pBox->m_nWidth = 200;
    pGone->m_strName = "Gone";
    pGone->m_attribs.m_crBorderColor = RGB(10, 10, 10);
    pLine->m_strName = "Line";
    pLine->m_attribs.m_nLineWidth = 2;
    pLine->m_attribs.m_crColor = RGB(20, 21, 22);
    pLine->m_attribs.m_crEnd1FillColor = RGB(23, 24, 25);
    pLine->m_attribs.m_crFIBdrClr = RGB(26, 27, 28);
    // A full copy, so the final comparison covers attributes that the test does not name as well.
    const CConAttribs lineBefore = pLine->m_attribs;

    // What scaling and applying a colour scheme record before they change
    // the styles.
    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_SCALE), 1);
    // The colour records cover all styles of the document, while the other two take a single
    // style. Replayed newest first, the single styles are restored before the colours, which hold
    // the same old values.
    ASSERT_EQ(UndoLog<UDOC_FSTYLECLRS>(doc.get()), 1);
    ASSERT_EQ(UndoLog<UDOC_CSTYLECLRS>(doc.get()), 1);
    ASSERT_EQ(UndoLog<UDOC_FSMOD>(doc.get(), pBox), 1);
    ASSERT_EQ(UndoLog<UDOC_CSMOD>(doc.get(), pLine), 1);
    doc->UndoEndStep();
    // The step is already closed, and plain assignments like these record nothing. Undo can only
    // go by what was written above.
    pBox->m_attribs.m_nBorderWidth = 6;
    pBox->m_attribs.m_crBorderColor = RGB(90, 90, 90);
    pBox->m_attribs.m_crTextColor = RGB(91, 91, 91);
    pBox->m_attribs.m_fill.m_crFillColorSolid = RGB(92, 92, 92);
    pBox->m_attribs.m_font.m_lf.lfHeight = -80;
    pBox->m_nHeight = 200;
    pBox->m_nWidth = 400;
    pLine->m_attribs.m_nLineWidth = 4;
    pLine->m_attribs.m_crColor = RGB(93, 93, 93);
    pLine->m_attribs.m_crEnd1FillColor = RGB(94, 94, 94);
    pLine->m_attribs.m_crFIBdrClr = RGB(95, 95, 95);
    // A style renamed since the record was written is no longer found.
    pGone->m_strName = "Renamed";
    pGone->m_attribs.m_crBorderColor = RGB(99, 99, 99);

    EXPECT_EQ(Undo(doc.get()), UDMAC_SCALE);
    EXPECT_EQ(pBox->m_attribs.m_nBorderWidth, 3);
    EXPECT_EQ(pBox->m_attribs.m_crBorderColor, RGB(1, 2, 3));
    EXPECT_EQ(pBox->m_attribs.m_crTextColor, RGB(4, 5, 6));
    EXPECT_EQ(pBox->m_attribs.m_fill.m_crFillColorSolid, RGB(7, 8, 9));
    EXPECT_EQ(pBox->m_attribs.m_font.m_lf.lfHeight, -40);
    EXPECT_EQ(pBox->m_nHeight, 100);
    EXPECT_EQ(pBox->m_nWidth, 200);
    EXPECT_EQ(std::memcmp(&pLine->m_attribs, &lineBefore, sizeof lineBefore), 0);
    // The recorded name matches no style any more, so the colour set after the step stays. The
    // other styles in the same record must still be restored.
    EXPECT_EQ(pGone->m_attribs.m_crBorderColor, RGB(99, 99, 99));
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(UndoObjectsTest, ColourRecordsRestoreOnlyTheColours)
{
    ASSERT_TRUE(doc->OnNewDocument());
    CConStyle* pLine = doc->GetConStyles()->NewStyle();
    ASSERT_TRUE(pLine);
    // The style record finds its style by this name during the replay.
    pLine->m_strName = "Line";
    pLine->m_attribs.m_crEnd2FillColor = RGB(1, 1, 1);
    pLine->m_attribs.m_crFIFillClr = RGB(2, 2, 2);
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CConnector* pCon = AddCon(pA, pB);
    pA->m_attribs.m_crBorderColor = RGB(3, 3, 3);
    pA->m_attribs.m_crTextColor = RGB(4, 4, 4);
    // The fill type is recorded along with the colours and returns to 1, unlike the widths, which
    // keep their new values.
    pA->m_attribs.m_fill.m_nFillType = 1;
    pA->m_attribs.m_fill.m_crFillColorSolid = RGB(5, 5, 5);
    pA->m_attribs.m_nBorderWidth = 1;
    pCon->m_attribs.m_crColor = RGB(6, 6, 6);
    pCon->m_attribs.m_crEnd1FillColor = RGB(7, 7, 7);
    pCon->m_attribs.m_crEnd2FillColor = RGB(8, 8, 8);
    pCon->m_attribs.m_crFIFillClr = RGB(9, 9, 9);
    pCon->m_attribs.m_crFIBdrClr = RGB(10, 10, 10);
    pCon->m_attribs.m_nLineWidth = 1;

    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_COLORSCHEME), 1);
    ASSERT_EQ(UndoLog<UDOC_FIGCOLORS>(doc.get(), pA), 1);
    ASSERT_EQ(UndoLog<UDOC_CONCOLORS>(doc.get(), pCon), 1);
    ASSERT_EQ(UndoLog<UDOC_CSTYLECLRS>(doc.get()), 1);
    doc->UndoEndStep();
    // Colours and widths are both changed, so that a record restoring too much fails as surely as
    // one restoring too little.
    pA->m_attribs.m_crBorderColor = pA->m_attribs.m_crTextColor = RGB(50, 50, 50);
    pA->m_attribs.m_fill.m_nFillType = 2;
    pA->m_attribs.m_fill.m_crFillColorSolid = RGB(51, 51, 51);
    pA->m_attribs.m_nBorderWidth = 5;
    pCon->m_attribs.m_crColor = pCon->m_attribs.m_crEnd1FillColor =
        pCon->m_attribs.m_crEnd2FillColor = RGB(52, 0, 0);
    pCon->m_attribs.m_crFIFillClr = pCon->m_attribs.m_crFIBdrClr = RGB(53, 0, 0);
    pCon->m_attribs.m_nLineWidth = 5;
    pLine->m_attribs.m_crEnd2FillColor = pLine->m_attribs.m_crFIFillClr = RGB(54, 0, 0);
    pLine->m_attribs.m_nLineWidth = 7;

    EXPECT_EQ(Undo(doc.get()), UDMAC_COLORSCHEME);
    EXPECT_EQ(pA->m_attribs.m_crBorderColor, RGB(3, 3, 3));
    EXPECT_EQ(pA->m_attribs.m_crTextColor, RGB(4, 4, 4));
    EXPECT_EQ(pA->m_attribs.m_fill.m_nFillType, 1);
    EXPECT_EQ(pA->m_attribs.m_fill.m_crFillColorSolid, RGB(5, 5, 5));
    EXPECT_EQ(pA->m_attribs.m_nBorderWidth, 5) << "not a colour";
    EXPECT_EQ(pCon->m_attribs.m_crColor, RGB(6, 6, 6));
    EXPECT_EQ(pCon->m_attribs.m_crEnd1FillColor, RGB(7, 7, 7));
    EXPECT_EQ(pCon->m_attribs.m_crEnd2FillColor, RGB(8, 8, 8));
    EXPECT_EQ(pCon->m_attribs.m_crFIFillClr, RGB(9, 9, 9));
    EXPECT_EQ(pCon->m_attribs.m_crFIBdrClr, RGB(10, 10, 10));
    EXPECT_EQ(pCon->m_attribs.m_nLineWidth, 5) << "not a colour";
    EXPECT_EQ(pLine->m_attribs.m_crEnd2FillColor, RGB(1, 1, 1));
    EXPECT_EQ(pLine->m_attribs.m_crFIFillClr, RGB(2, 2, 2));
    EXPECT_EQ(pLine->m_attribs.m_nLineWidth, 7) << "not a colour";
}

TEST_F(UndoObjectsTest, ShadowSettingsComeBack)
{
    ASSERT_NE(doc->m_pShadow, nullptr);
    // The reference stays in use after Undo, so the settings are expected back in the same object
    // and not in a replacement.
    CShadowEffect& shadow = *doc->m_pShadow;
    shadow.m_nShadowEffectType = 1;
    shadow.m_nShadowX = 8;
    shadow.m_nShadowY = 6;
    shadow.m_nShadowBlurRadius = 4;
    const CShadowEffect before = shadow;

    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_SETSHADOWS), 1);
    ASSERT_EQ(UndoLog<UDOC_SHADOW>(doc.get()), 1);
    doc->UndoEndStep();
    shadow.Scale(2.0f);
    shadow.m_crShadowColor = RGB(200, 0, 0);
    // Makes sure that the settings really differ by now; otherwise the comparison after Undo would
    // pass even if nothing was restored.
    ASSERT_FALSE(shadow.IsEqual(before));

    EXPECT_EQ(Undo(doc.get()), UDMAC_SETSHADOWS);
    EXPECT_TRUE(shadow.IsEqual(before));
}

TEST_F(UndoObjectsTest, StyleColourRecordClaimingTooManyStylesClearsTheHistory)
{
    ASSERT_TRUE(doc->OnNewDocument());
    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_COLORSCHEME), 1);
    ASSERT_EQ(UndoLog<UDOC_CSTYLECLRS>(doc.get()), 1);
    doc->UndoEndStep();
    // The count sits just before the kind byte, ahead of the trailer.
    BYTE* pCount = doc->m_pUndoWrite - kUndoTrailerBytes - 1 - 4;
    // The largest positive 32-bit value passes a test for negative counts, and multiplied by an
    // entry size above one it overflows an int. The replay has to check it against the bytes it
    // really has.
    const int32_t huge = 0x7FFFFFFF;
    // The count lies at an arbitrary byte offset in the stream, so it is copied in and not written
    // through an int pointer.
    std::memcpy(pCount, &huge, 4);

    // A record that cannot be read makes Undo return 0 in place of the step's code, and the whole
    // history goes with it.
    EXPECT_EQ(Undo(doc.get()), 0);
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(UndoObjectsTest, FlippedConnectorAndItsLateralLabelFlipBack)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CFigure* pLabel = AddFig(150, 40, 200, 60);
    CConnector* pCon = AddCon(pA, pB);
    // End 1 gets a connection point while end 2 keeps -1, so it shows whether the points travel
    // with their ends in both directions.
    pCon->m_nConPtId1 = 3;
    auto* pStaple = new CStaple(doc.get());
    doc->AppendStaple(pStaple);
    pStaple->SetId(doc->m_nNextStpId++);
    pStaple->SetConLabel(pCon, pCon->GetMidPoint(), pLabel, 40, 127);
    // SetConLabel makes an ordinary connector label, so the type and the lateral fields are set by
    // hand afterwards.
    pStaple->m_nStapleType = STAPLE_LATLBL;
    pStaple->m_nConPos = 40;
    pStaple->m_nLateralOffset = 30;
    pStaple->m_nLateralConsistency = 1;
    const CPoint end1 = pCon->m_ptEnd1, end2 = pCon->m_ptEnd2;

    // What flipping does: the ends swap and the label moves to the mirrored
    // place on the other side.
    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_FLIP), 1);
    // This is the sole record of the step. No staple record is written, so replaying the flip must
    // also bring back the label: 215 becomes 255 - 215 = 40, and -30 becomes 30.
    ASSERT_EQ(UndoLog<UDOC_CONFLIP>(doc.get(), pCon), 1);
    pCon->SwapEnds();
    pStaple->m_nConPos = 255 - 40;
    pStaple->m_nLateralOffset = -30;
    doc->UndoEndStep();
    ASSERT_EQ(pCon->m_pFig1, pB);

    EXPECT_EQ(Undo(doc.get()), UDMAC_FLIP);
    EXPECT_EQ(pCon->m_pFig1, pA);
    EXPECT_EQ(pCon->m_pFig2, pB);
    EXPECT_EQ(pCon->m_nConPtId1, 3);
    EXPECT_EQ(pCon->m_nConPtId2, -1);
    EXPECT_EQ(pCon->m_ptEnd1, end1);
    EXPECT_EQ(pCon->m_ptEnd2, end2);
    EXPECT_EQ(pStaple->m_nConPos, 40);
    EXPECT_EQ(pStaple->m_nLateralOffset, 30);
}

TEST_F(UndoObjectsTest, EndSymbolComesBackByNameAndAnUnnamedEndRestoresNothing)
{
    ASSERT_TRUE(doc->OnNewDocument());
    CEndSymbolsLibrary* symbols = doc->GetEndSymbols();
    ASSERT_TRUE(symbols);
    // The test uses the symbols at indexes 1 and 2, which takes at least three in the library.
    ASSERT_GE(symbols->GetCount(), 3);
    CConnector* pCon = AddCon(AddFig(0, 0, 100, 100), AddFig(300, 0, 400, 100));
    pCon->m_attribs.m_nEnd1 = 99999; // names no symbol
    pCon->m_attribs.m_nEnd2 = 1;
    pCon->m_attribs.m_crEnd2FillColor = RGB(1, 2, 3);

    // What setting an end symbol records; the unnamed end writes the short
    // record, which must not be taken for a whole one.
    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_SETCONENDSYMBOL), 1);
    ASSERT_EQ(UndoLog<UDOC_CONCOLORS>(doc.get(), pCon), 1);
    ASSERT_EQ(UndoLog<UDOC_CONENDSYM>(doc.get(), pCon, 2), 1);
    // Being the newest, the short record is read first. If its length were taken wrongly, the
    // records for end 2 and the colours behind it would not be found.
    ASSERT_EQ(UndoLog<UDOC_CONENDSYM>(doc.get(), pCon, 1), 1);
    pCon->m_attribs.m_nEnd1 = 0;
    pCon->m_attribs.m_nEnd2 = 2;
    pCon->m_attribs.m_crEnd2FillColor = RGB(255, 255, 255);
    doc->UndoEndStep();

    EXPECT_EQ(Undo(doc.get()), UDMAC_SETCONENDSYMBOL);
    // The record keeps the symbol's name, so the expected index comes from a lookup by name as
    // well. That still holds if an earlier symbol has the same name.
    EXPECT_EQ(pCon->m_attribs.m_nEnd2, symbols->FindByName(symbols->GetSymbol(1)->m_strName));
    EXPECT_EQ(pCon->m_attribs.m_nEnd1, 0) << "the old end named no symbol";
    // The fill colour comes back through the separate colour record.
    EXPECT_EQ(pCon->m_attribs.m_crEnd2FillColor, RGB(1, 2, 3));
    EXPECT_FALSE(doc->CanUndo());
}

// A step that moved a figure and then put a connector of it onto another
// figure: the replay brings the connector back to the figure first, so the
// figure's return must also bring the connector's end along with it.
TEST_F(UndoObjectsTest, ConnectorBackOnAMovedFigureFollowsItsReturn)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CFigure* pD = AddFig(300, 400, 400, 500);
    CConnector* pCon = AddCon(pA, pB);
    // Puts the end where a recalculation places it, so that the state before the step is already
    // settled.
    doc->RecalcConsAtFig(pB);

    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_MOVEOBJS), 1);
    ASSERT_EQ(UndoLog<UDOC_FIGDIM>(doc.get(), pB, &pB->m_rcBounds), 1);
    pB->m_rcBounds.OffsetRect(0, 200);
    doc->RecalcConsAtFig(pB);
    // This end belongs to pB at its moved place, 200 lower. It is also what the connector's record
    // below holds, since the record is written before the end goes to pD.
    const CPoint movedEnd = pCon->m_ptEnd2;
    ASSERT_EQ(UndoLog<UDOC_CONMOVE>(doc.get(), pCon), 1);
    pCon->AttachEnd(2, pD, -1, CPoint(0, 0));
    doc->RecalcConsAtFig(pD);
    doc->UndoEndStep();

    EXPECT_EQ(Undo(doc.get()), UDMAC_MOVEOBJS);
    EXPECT_EQ(pB->GetBounds(), CRect(300, 0, 400, 100));
    ASSERT_EQ(pCon->m_pFig2, pB);
    // Restoring the connector alone would leave its end at the moved place. It must have followed
    // when the figure's older record took pB back.
    EXPECT_NE(pCon->m_ptEnd2, movedEnd);
    const CPoint end = pCon->m_ptEnd2;
    // Recalculating is expected to change nothing: if the end moved now, the replay would have
    // left it off the figure's proper connection.
    doc->RecalcConsAtFig(pB);
    EXPECT_EQ(pCon->m_ptEnd2, end) << "the end lies where the figure's return puts it";
}

// A step that deleted a figure and then made one under the same
// identifier: the replay removes the new one first, so the deleted one
// must come back, and its connector must find it and not the removed one.
TEST_F(UndoObjectsTest, FigureMadeUnderADeletedOnesIdentifierGivesItBack)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pX = AddFig(300, 0, 400, 100);
    CConnector* pCon = AddCon(pA, pX);
    const int nId = pX->GetId();
    // The identifiers in list order, so one comparison after Undo covers both which objects exist
    // and how they are stacked.
    const std::vector<int> before = Ids(*doc->m_pObjList);

    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_PASTE), 1);
    ASSERT_EQ(doc->CutFig(pX, -1), 1);
    CFigure* pNew = AddFig(500, 0, 600, 100);
    // Forces the clash: the new figure takes the identifier that the cut figure's record and the
    // connector's record also refer to.
    pNew->SetId(nId);
    ASSERT_EQ(UndoLog<UDOC_FIGCREATE>(doc.get(), pNew), 1);
    doc->UndoEndStep();

    EXPECT_EQ(Undo(doc.get()), UDMAC_PASTE);
    EXPECT_EQ(Ids(*doc->m_pObjList), before);
    // The new figure stood at the end of the list, while the deleted one belongs at index 1,
    // between pA and the connector. Place and bounds together show which of the two came back.
    CFigure* pBack = FigAt(*doc, 1);
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->GetBounds(), CRect(300, 0, 400, 100));
    EXPECT_EQ(pCon->m_pFig2, pBack);
    EXPECT_EQ(doc->m_pObjList->GetFigCount(), 2);
}
