// Detaching a pin read from a file: the pin, never its owner, enables
// Detach, which cuts only the staple in one "Detach" step.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/labels/doc_pins.h"

namespace
{
using DocPinsUndoTest = CUndoDocFixture<>;

TEST_F(DocPinsUndoTest, DetachCutsOnlyThePinStapleInOneStepAndTheOwnerCannotDetach)
{
    CFigure* pOwner = NewFig(0, 0, 200, 100);
    CFigure* pPin = NewFig(190, 40, 210, 60);
    // As the file reader leaves it: a pin staple without a rule.
    CStaple* pStaple = AddStaple();
    pStaple->SetPin(pOwner, 255, 127, pPin, 127, 127, 0, 0);
    pOwner->m_pStaple = pPin->m_pStaple = pStaple;

    doc->AddObjToSel(pOwner, 1, FALSE);
    EXPECT_FALSE(CanDetachPin(*doc)) << "its staple has no rule: not mutual";
    EXPECT_EQ(DetachSelectedPin(*doc), 0);

    doc->AddObjToSel(pPin, 1, FALSE);
    ASSERT_TRUE(CanDetachPin(*doc));
    OnDetachFromPin(*doc);
    EXPECT_FALSE(doc->m_pStapleList->Contains(pStaple));
    EXPECT_TRUE(doc->m_pObjList->Contains(pPin) && doc->m_pObjList->Contains(pOwner));
    EXPECT_EQ(doc->GetLastUndoStep(nullptr), UDMAC_DETACHFROMPIN);
    EXPECT_EQ(GetUndoMenuText(*doc), "&Undo Detach\tCtrl+Z");

    EXPECT_EQ(Undo(doc.get()), UDMAC_DETACHFROMPIN);
    EXPECT_EQ(doc->m_pStapleList->GetCount(), 1);
    EXPECT_FALSE(doc->CanUndo());

    // Nothing to cut: the undo buffer is emptied.
    doc->AddObjToSel(pOwner, 1, FALSE);
    OnDetachFromPin(*doc);
    EXPECT_FALSE(doc->CanUndo());
}
} // namespace
