// The text of the reader's message boxes, fitted to the screen.
#include "feedreader/panes/pane_services.h"

#include <gtest/gtest.h>

namespace
{
// Regression: the "successfully subscribed" box for a 2,000-character title
// was 14,080 pixels wide.
TEST(MessageText, LongLinesAreBrokenAndLongTextsCut)
{
    const struct
    {
        const char* text;
        const char* fitted;
    } cases[] = {
        {"short\n\ntext", "short\n\ntext"},
        {"one two three four", "one two\nthree four"},
        {"abcdefghijkl", "abcdefghij\nkl"},
        {"a\nb\nc\nd\ne", "a\nb\nc\n..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitMessageText(wxString::FromUTF8(c.text), 10, 3).utf8_string(), c.fitted)
            << c.text;

    const wxString title(wxUniChar(0xE9), 2000);
    const wxString fitted = FitMessageText("Subscribed:\n\n" + title);
    for (const wxString& line : wxSplit(fitted, '\n', '\0'))
        EXPECT_LE(line.length(), 100u);
    EXPECT_TRUE(fitted.StartsWith("Subscribed:\n\n" + wxString(wxUniChar(0xE9), 100)));
}
} // namespace
