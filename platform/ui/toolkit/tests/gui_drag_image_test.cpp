// The picture a drag carries: a row's icon and label on the list's
// background, framed, however long the label is.
#include "platform/ui/toolkit/drag_image.h"

#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <string>

namespace
{
wxBitmap Square(const wxColour& colour)
{
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    return bitmap;
}

// Columns of the picture that hold a pixel far from the background: where
// the icon and the text were drawn.
int InkedColumns(const wxImage& image, int from, int to)
{
    const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    int inked = 0;
    for (int x = from; x < to; ++x)
        for (int y = 2; y < image.GetHeight() - 2; ++y)
            if (std::abs(image.GetRed(x, y) - back.Red()) +
                    std::abs(image.GetGreen(x, y) - back.Green()) +
                    std::abs(image.GetBlue(x, y) - back.Blue()) >
                120)
            {
                ++inked;
                break;
            }
    return inked;
}
} // namespace

TEST(DragImage, ALabelShowsItsIconAndTextAndALongTextIsCutToTheWidth)
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const struct
    {
        const char* what;
        bool icon;
        std::string text;
    } cases[] = {
        {"icon and title", true, "Harbour News"},
        {"title alone", false, "Harbour News"},
        {"a title of 2,000 letters", true, std::string(2000, 'W')},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxBitmap image =
            MakeDragLabelImage(c.icon ? Square(*wxRED) : wxNullBitmap, c.text, font);
        ASSERT_TRUE(image.IsOk());
        EXPECT_LE(image.GetWidth(), 300 + 16 + 4 * 3);
        EXPECT_GE(image.GetHeight(), 16);
        const wxImage pixels = image.ConvertToImage();
        // The icon's red stands at the left edge, inside the frame.
        const int mid = pixels.GetHeight() / 2;
        const bool red = pixels.GetRed(5, mid) > 200 && pixels.GetGreen(5, mid) < 50;
        EXPECT_EQ(red, c.icon);
        // Text is drawn right of the icon, across most of the label.
        const int textFrom = c.icon ? 3 + 16 + 3 : 3;
        EXPECT_GT(InkedColumns(pixels, textFrom, pixels.GetWidth() - 3),
                  (pixels.GetWidth() - textFrom) / 2);
    }
}
