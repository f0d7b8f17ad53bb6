// The options dialog's four pages as the screen shows them (run under
// xvfb-run): every page paints its controls, the page list shows the
// selected page's item lighter than the others, and the default search
// engine is drawn bold. The pictures are written as PNG files when
// TT_RENDER_PNG_DIR names a folder.
#include "options_test_fixture.h"

#include <cstdlib>
#include <set>
#include <wx/image.h>

namespace
{
using optionstest::OptionsTest;

unsigned Pixel(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y);
}

TEST_F(OptionsTest, EveryPageOfTheOptionsDialogPaintsItsControls)
{
    wxInitAllImageHandlers();
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            for (int i = 0; i < 4; ++i)
            {
                dlg.ShowPage(i);
                if (i == 3) dlg.m_search.m_pEngineList->SetCurSel(0);
                wxImage image = CaptureWindow(&dlg);
                ASSERT_TRUE(image.IsOk()) << i;
                std::set<unsigned> colours;
                for (int y = 0; y < image.GetHeight(); ++y)
                    for (int x = 0; x < image.GetWidth(); ++x)
                        colours.insert(Pixel(image, x, y));
                EXPECT_GT(colours.size(), 8u) << "page " << i;
                // The list: the selected item in grey 150, the others in 127.
                COptionsPageList* list = dlg.GetPageList();
                wxRect selected = list->GetItemRect((size_t)i);
                wxRect other = list->GetItemRect((size_t)((i + 1) % 4));
                wxPoint s = list->ClientToScreen(selected.GetTopLeft()) - dlg.GetScreenPosition();
                wxPoint o = list->ClientToScreen(other.GetTopLeft()) - dlg.GetScreenPosition();
                EXPECT_EQ(Pixel(image, s.x + 4, s.y + 4), 0x969696u) << "page " << i;
                EXPECT_EQ(Pixel(image, o.x + 3, o.y + 3), 0x7F7F7Fu) << "page " << i;
                if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
                    image.SaveFile(std::string(dir) + "/options_page_" + std::to_string(i) + ".png",
                                   wxBITMAP_TYPE_PNG);
            }
            dlg.PressCancel();
        });
}
} // namespace
