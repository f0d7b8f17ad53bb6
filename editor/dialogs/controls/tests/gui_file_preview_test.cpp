// The file dialogs' preview pane shows its picture in the figure preview
// window: a picture file selected in the picture import's dialog is drawn
// there, with its traced outline stepping on at each tick, and a selection
// that is no picture leaves the window without one. With TT_RENDER_PNG_DIR
// set, the window's pixels are written for a look.
#include "editor/dialogs/controls/file_preview_wnd.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/tests/shell_test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <wx/image.h>

namespace
{
// The dialog with its pane made as the toolkit makes it when it is shown.
class CShownGraphicDialog : public CGraphicFileDialog
{
public:
    explicit CShownGraphicDialog(const CFileDialogRequest& req) : CGraphicFileDialog(nullptr, req)
    {
        CreateExtraControl();
    }
};

// The pixels of the image that are not (nearly) white.
int InkedPixels(const wxImage& image)
{
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            n += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 240;
    return n;
}
} // namespace

TEST(FilePreviewPane, ASelectedPictureIsDrawnInTheFigurePreviewWindowWithItsMovingOutline)
{
    CSettingsGuard settings;
    ZarnSettings().NonRectBounds = 1;
    InstallFilePreviewWindow();
    struct Restore
    {
        ~Restore() { SetFilePreviewViewMaker(nullptr); }
    } restore;
    CFileDialogRequest req;
    req.nTemplate = 231;
    CShownGraphicDialog dlg(req);
    auto* pWnd = dynamic_cast<CFigurePreviewWnd*>(dlg.GetPreviewWindow());
    ASSERT_NE(pWnd, nullptr) << "the pane's picture window is the figure preview window";
    EXPECT_FALSE(pWnd->m_attr.HasPicture());

    std::string star = TT_EDITOR_SAMPLE;
    star.replace(star.rfind("Samples/"), std::string::npos, "Clipart/Star.bmp");
    dlg.FollowSelection(wxString::FromUTF8(star.c_str()));
    EXPECT_TRUE(pWnd->m_attr.HasPicture());
    const wxImage shown = dlg.GetShownPreview();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_EQ(shown.GetSize(), pWnd->GetClientSize());
    EXPECT_GT(InkedPixels(shown), 200) << "the star is drawn";
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        shown.SaveFile(wxString(dir) + "/file_preview_star.png", wxBITMAP_TYPE_PNG);
    }
    // The outline the import will trace lies on the window; each tick moves
    // its dashes on.
    const std::vector<POINT> outline = dlg.GetPreviewOutline();
    ASSERT_GE(outline.size(), 3u);
    for (const POINT& p : outline)
    {
        EXPECT_GE(p.x, 0);
        EXPECT_LT(p.x, shown.GetWidth());
    }
    const int nStep = dlg.GetOutlineStep();
    dlg.StepOutlineAnimation();
    EXPECT_EQ(dlg.GetOutlineStep(), (nStep + 1) % 3);

    // A diagram is no picture: the window shows none.
    dlg.FollowSelection(wxString::FromUTF8(TT_EDITOR_SAMPLE));
    EXPECT_FALSE(pWnd->m_attr.HasPicture());
    EXPECT_LT(InkedPixels(dlg.GetShownPreview()), InkedPixels(shown));
}
