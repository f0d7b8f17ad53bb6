// Undoing a Copy takes the program's own diagram off the clipboard, on a
// real window system (run under xvfb-run).
#include "editor/editing/undo_engine.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/zarn_doc.h"
#include "platform/ui/clipboard.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstring>
#include <memory>

namespace
{
class WxGuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        wxApp::SetInstance(new wxApp);
        int argc = 1;
        char arg0[] = "gui_clipboard_undo_test";
        char* argv[] = {arg0, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
    }
    void TearDown() override { wxEntryCleanup(); }
};

const testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new WxGuiEnvironment);

void Put(UINT nFormat, const char* psz)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(psz));
    std::memcpy(GlobalLock(h), psz, std::strlen(psz));
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(nFormat, h), nullptr);
    ASSERT_TRUE(CloseClipboard());
}

class ClipboardUndoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallStandardUndoEngine();
        GetStandardUndoEngine().m_emptyOwnClipboard = nullptr;
        doc.reset(CZarnDoc::CreateObject());
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override
    {
        doc.reset();
        SetUndoEngine(nullptr);
    }
    void UndoACopy()
    {
        UndoBeginStep(doc.get(), UDMAC_COPYOBJS);
        UndoLog(doc.get(), UDOC_TOCLIPBD);
        doc->UndoEndStep();
        ASSERT_EQ(Undo(doc.get()), UDMAC_COPYOBJS);
    }
    CFakeShell shell;
    CScopedZarnServices services{ServicesWith(&shell)};
    std::unique_ptr<CZarnDoc> doc;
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
