// The clipboard layer without a window system: formats are still numbered,
// but nothing can be opened or read, and every call says so.
#include "platform/ui/desktop/clipboard.h"

#include <gtest/gtest.h>

TEST(Clipboard, RegisteredFormatsAreNumberedByNameWithoutRegardToCase)
{
    UINT n = RegisterClipboardFormat("Topolux Diagram");
    EXPECT_GE(n, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("topolux diagram"), n);
    EXPECT_NE(RegisterClipboardFormat("ZARN ZRTF"), n);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);

    char name[64];
    ASSERT_TRUE(GetClipboardFormatName(n, name, sizeof name));
    EXPECT_STREQ(name, "Topolux Diagram");
    EXPECT_FALSE(GetClipboardFormatName(CF_TEXT, name, sizeof name));
}

TEST(Clipboard, WithoutAWindowSystemNothingIsOpenedOrReported)
{
    UINT n = RegisterClipboardFormat("Topolux Diagram");
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_FALSE(IsClipboardFormatAvailable(n));
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_NE(OleFlushClipboard(), 0);
}
