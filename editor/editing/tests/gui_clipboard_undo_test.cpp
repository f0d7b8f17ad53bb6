// Undoing a Copy takes the program's own diagram off the clipboard, on a
// real window system (run under xvfb-run).
#include "editor/editing/tests/undo_test_fixture.h"
#include "platform/ui/desktop/clipboard.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstring>

namespace
{
// Checks on the real clipboard that undoing a step holding a UDOC_TOCLIPBD record empties it when
// the native format is there and leaves a foreign format alone. Put fills the clipboard first.
// UndoACopy then records and undoes the step without copying anything itself, so a format that has
// gone afterwards was removed by the undo.
void Put(UINT nFormat, const char* psz)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(psz));
    std::memcpy(GlobalLock(h), psz, std::strlen(psz));
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Once this succeeds the system owns h, so it must not be freed here.
    ASSERT_NE(SetClipboardData(nFormat, h), nullptr);
    ASSERT_TRUE(CloseClipboard());
}

class ClipboardUndoTest : public CUndoDocFixture<>
{
protected:
    void SetUp() override
    {
        CUndoDocFixture<>::SetUp();
        // Cleared after the base SetUp, so that no hook set there stays in force.
        GetStandardUndoEngine().m_emptyOwnClipboard = nullptr;
    }
    void UndoACopy()
    {
        UndoBeginStep(doc.get(), UDMAC_COPYOBJS);
        UndoLog<UDOC_TOCLIPBD>(doc.get());
        doc->UndoEndStep();
        ASSERT_EQ(Undo(doc.get()), UDMAC_COPYOBJS);
    }
};
} // namespace

TEST_F(ClipboardUndoTest, UndoingACopyEmptiesAClipboardHoldingTheNativeFormat)
{
    UINT nNative = RegisterClipboardFormat(kNativeClipboardFormat);
    Put(nNative, "Diagram 5.07");
    ASSERT_TRUE(IsClipboardFormatAvailable(nNative));
    UndoACopy();
    EXPECT_FALSE(IsClipboardFormatAvailable(nNative));
}

TEST_F(ClipboardUndoTest, AClipboardWithoutTheNativeFormatIsLeftAlone)
{
    UINT nForeign = RegisterClipboardFormat("Someone Else's Data");
    Put(nForeign, "theirs");
    UndoACopy();
    EXPECT_TRUE(IsClipboardFormatAvailable(nForeign));
}
