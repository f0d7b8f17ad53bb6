// The document's line spacing changed as one undo step: the new mode and
// value stored, the old ones back after Undo, a fraction kept exactly.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/layout/doc_line_spacing.h"
#include "editor/model/document/undo_api.h"

namespace
{
using LineSpacingUndoTest = CUndoDocFixture<>;
} // namespace

TEST_F(LineSpacingUndoTest, TheChangeIsOneStepThatUndoTakesBack)
{
    doc->m_lineSpacing.m_nMode = 5;
    doc->m_lineSpacing.m_fValue = 1.5f;
    doc->SetModifiedFlag(FALSE);

    ChangeLineSpacing(*doc, 7, -71.0f);
    EXPECT_EQ(doc->m_lineSpacing.m_nMode, 7);
    EXPECT_EQ(doc->m_lineSpacing.m_fValue, -71.0f);
    ASSERT_TRUE(doc->CanUndo());
    EXPECT_EQ(doc->GetLastUndoStep(nullptr), UDMAC_SETLINESPACING);

    EXPECT_EQ(Undo(doc.get()), UDMAC_SETLINESPACING);
    EXPECT_EQ(doc->m_lineSpacing.m_nMode, 5);
    EXPECT_EQ(doc->m_lineSpacing.m_fValue, 1.5f);
    EXPECT_FALSE(doc->CanUndo());
}
