// The fill and shadow preview and the font sample in real windows (run
// under xvfb-run): the sample square, the fill swatch, the shadow at the
// active view's zoom, the white stand-in for no fill, repaints only on a
// change, and the centred font sample. With TT_RENDER_PNG_DIR set, the
// windows are written there as screenshots.
#include "editor/dialogs/controls/font_sample_wnd.h"
#include "editor/dialogs/controls/style_preview_wnd.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/display.h"
#include "platform/ui/resources/sys_colors.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <wx/frame.h>
#include <wx/panel.h>

namespace
{
// Counts the repaints the window asks for.
template <class Base> class CCountingWnd : public Base
{
public:
    void Refresh(bool bErase = true, const wxRect* pRect = nullptr) override
    {
        ++m_nRefreshes;
        m_bLastErase = bErase;
        Base::Refresh(bErase, pRect);
    }
    int m_nRefreshes = 0;
    bool m_bLastErase = false;
};

// The screen pinned to 900 pixels for 9 inches, so that one inch (256
// units) is 100 pixels at 100 %; the active view put back afterwards.
class CPinnedScreen
{
public:
    CPinnedScreen() : m_pView(GetActiveZarnView())
    {
        DisplayMetrics m;
        m.width = 1200;
        m.height = 900;
        SetDisplayMetrics(m);
        ZarnSettings().ScreenHeight = 9.0f;
        ZarnSettings().PageColor = RGB(255, 255, 255);
        SetActiveZarnView(nullptr);
    }
    ~CPinnedScreen()
    {
        SetActiveZarnView(m_pView);
        ResetDisplayMetrics();
    }

private:
    CSettingsGuard m_settings;
    CZarnView* m_pView;
};

// A frame with one window of each kind.
class CSampleFrame
{
public:
    CSampleFrame()
    {
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Samples", wxPoint(20, 20), wxSize(360, 260));
        m_pPanel = new wxPanel(m_pFrame);
        m_pFrame->Show();
        m_pPreview = new CCountingWnd<CStylePreviewWnd>;
        m_pPreview->Create(CRect(10, 10, 170, 130), m_pPanel, 1239);
        m_pFont = new CCountingWnd<CFontSampleWnd>;
        m_pFont->Create(CRect(180, 10, 340, 70), m_pPanel, 1240);
        wxTheApp->Yield(true);
    }
    ~CSampleFrame() { m_pFrame->Destroy(); }

    wxFrame* m_pFrame;
    wxPanel* m_pPanel;
    CCountingWnd<CStylePreviewWnd>* m_pPreview;
    CCountingWnd<CFontSampleWnd>* m_pFont;
};

// What DrawItem draws at the size, as an image the caller frees.
template <class Wnd> cairo_surface_t* Draw(Wnd& w, int cx, int cy)
{
    cairo_surface_t* pImage = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
    CDC dc;
    if (dc.AttachSurface(pImage))
    {
        DRAWITEMSTRUCT request;
        request.pDC = &dc;
        request.rcItem = CRect(0, 0, cx, cy);
        w.DrawItem(request);
        dc.Flush();
    }
    cairo_surface_flush(pImage);
    return pImage;
}

COLORREF PreviewPixelAt(cairo_surface_t* pImage, int x, int y)
{
    const auto* row = reinterpret_cast<const uint32_t*>(
        cairo_image_surface_get_data(pImage) + (size_t)y * cairo_image_surface_get_stride(pImage));
    const uint32_t v = row[x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int CountPreviewOther(cairo_surface_t* pImage, const CRect& rc, COLORREF cr)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += PreviewPixelAt(pImage, x, y) != cr;
    return n;
}

bool SameImages(cairo_surface_t* a, cairo_surface_t* b)
{
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (PreviewPixelAt(a, x, y) != PreviewPixelAt(b, x, y)) return false;
    return true;
}

// The lowest row of the column that shows the colour, -1 for none.
int LowestRowOf(cairo_surface_t* pImage, int x, COLORREF cr)
{
    for (int y = cairo_image_surface_get_height(pImage) - 1; y >= 0; --y)
        if (PreviewPixelAt(pImage, x, y) == cr) return y;
    return -1;
}

// An opaque blue shadow straight down, without blur, so that its edge is
// sharp.
CShadowEffect BlueShadowDown(int nUnits)
{
    CShadowEffect s;
    s.m_nShadowEffectType = 1;
    s.m_crShadowColor = RGB(0, 0, 255);
    s.m_nShadowX = 0;
    s.m_nShadowY = nUnits;
    s.m_nShadowBlurRadius = 0;
    s.m_nShadowOpacity = 255;
    return s;
}
} // namespace

TEST(StylePreview, TheSampleSquareKeepsAQuarterOrAFifthOfTheHeightAboveAndBelow)
{
    CStylePreviewWnd w;
    EXPECT_EQ(w.GetSampleRect(CRect(0, 0, 200, 100)), CRect(75, 25, 125, 75));
    w.m_bCompact = 1;
    EXPECT_EQ(w.GetSampleRect(CRect(0, 0, 200, 100)), CRect(70, 20, 130, 80));
    w.m_bFillMode = 1;
    EXPECT_EQ(w.GetSampleRect(CRect(0, 0, 200, 100)), CRect(0, 0, 200, 100));
}

TEST(StylePreview, FillModeShowsTheSolidColourOverTheWholeWindowWithoutOutlineOrShadow)
{
    CPinnedScreen screen;
    CStylePreviewWnd w;
    w.m_bFillMode = 1;
    CFillEffect fill;
    fill.m_nFillType = FILL_FLAT;
    fill.m_crFillColorSolid = RGB(200, 30, 40);
    w.SetFill(fill);
    w.SetShadow(BlueShadowDown(64));
    // Only the swatch's anti-aliased edge may blend with the button face.
    cairo_surface_t* pImage = Draw(w, 120, 80);
    EXPECT_EQ(CountPreviewOther(pImage, CRect(1, 1, 119, 79), RGB(200, 30, 40)), 0);
    cairo_surface_destroy(pImage);

    // No fill: only the button face.
    fill.m_nFillType = FILL_TRANSPARENT;
    w.SetFill(fill);
    pImage = Draw(w, 120, 80);
    EXPECT_EQ(CountPreviewOther(pImage, CRect(0, 0, 120, 80), GetSysColor(COLOR_BTNFACE)), 0);
    cairo_surface_destroy(pImage);
}

TEST(StylePreview, WithoutAFillTheSampleIsWhiteInsideABlackOutlineOnThePageColour)
{
    CPinnedScreen screen;
    ZarnSettings().PageColor = RGB(255, 255, 200);
    CStylePreviewWnd w;
    CFillEffect fill;
    fill.m_nFillType = FILL_TRANSPARENT;
    w.SetFill(fill);
    CShadowEffect none;
    none.m_nShadowEffectType = 0;
    w.SetShadow(none);
    cairo_surface_t* pImage = Draw(w, 200, 100);
    // Sample square (75,25)-(125,75): white inside, the outline dark at the
    // middle of its sides (the fill covers its inner half), the page colour
    // around it.
    EXPECT_EQ(CountPreviewOther(pImage, CRect(85, 35, 115, 65), RGB(255, 255, 255)), 0);
    for (const CPoint& pt : {CPoint(100, 24), CPoint(74, 50), CPoint(100, 75)})
        EXPECT_LT(GetGValue(PreviewPixelAt(pImage, pt.x, pt.y)), 160) << pt.x << "," << pt.y;
    EXPECT_EQ(CountPreviewOther(pImage, CRect(0, 0, 60, 100), RGB(255, 255, 200)), 0);
    EXPECT_EQ(CountPreviewOther(pImage, CRect(0, 0, 200, 20), RGB(255, 255, 200)), 0);
    cairo_surface_destroy(pImage);
}

TEST(StylePreview, AnInvisibleShadowDrawsNothingAndAVisibleOneDoes)
{
    CPinnedScreen screen;
    CStylePreviewWnd w;
    CShadowEffect none;
    none.m_nShadowEffectType = 0;
    w.SetShadow(none);
    cairo_surface_t* pPlain = Draw(w, 200, 100);

    struct Case
    {
        const char* what;
        int nOpacity, nX, nY, nBlur;
        bool bShows;
    };
    const Case cases[] = {
        {"opacity 4", 4, 0, 32, 0, false},
        {"opacity 5", 5, 0, 32, 0, true},
        {"no offset and no blur", 255, 0, 0, 0, false},
        {"blur only", 255, 0, 0, 16, true},
    };
    for (const Case& c : cases)
    {
        CShadowEffect s = BlueShadowDown(c.nY);
        s.m_nShadowOpacity = c.nOpacity;
        s.m_nShadowX = c.nX;
        s.m_nShadowBlurRadius = c.nBlur;
        w.SetShadow(s);
        cairo_surface_t* pImage = Draw(w, 200, 100);
        EXPECT_EQ(!SameImages(pPlain, pImage), c.bShows) << c.what;
        cairo_surface_destroy(pImage);
    }
    cairo_surface_destroy(pPlain);
}

TEST(StylePreview, TheSameShadowOffsetShowsTwiceAsFarAtTwiceTheZoom)
{
    CPinnedScreen screen;
    CStylePreviewWnd w;
    // 16 units are 6.25 pixels at 100 %: 6 pixels.
    w.SetShadow(BlueShadowDown(16));
    int dx = -1, dy = -1, nBlur = -1;
    w.GetShadowPixels(dx, dy, nBlur);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 6);
    EXPECT_EQ(nBlur, 0);

    // The shadow's edge below the sample: the square ends at row 150 of a
    // 400 by 200 window (a quarter of 200 below it).
    w.SetShadow(BlueShadowDown(32));
    cairo_surface_t* pImage = Draw(w, 400, 200);
    const int nAt100 = LowestRowOf(pImage, 200, RGB(0, 0, 255));
    cairo_surface_destroy(pImage);

    CZarnView view;
    view.SetZoom(200.0f, 0);
    SetActiveZarnView(&view);
    w.GetShadowPixels(dx, dy, nBlur);
    EXPECT_EQ(dy, 25);
    pImage = Draw(w, 400, 200);
    const int nAt200 = LowestRowOf(pImage, 200, RGB(0, 0, 255));
    cairo_surface_destroy(pImage);
    SetActiveZarnView(nullptr);

    ASSERT_GT(nAt100, 140);
    EXPECT_NEAR(nAt200 - 150, 2 * (nAt100 - 150), 1);
}

TEST(StylePreview, SettingTheSameShadowOrFillAgainAsksForNoRepaint)
{
    CPinnedScreen screen;
    CSampleFrame f;
    auto& w = *f.m_pPreview;
    const int n0 = w.m_nRefreshes;
    w.SetShadow(BlueShadowDown(32));
    w.SetShadow(BlueShadowDown(32));
    EXPECT_EQ(w.m_nRefreshes, n0 + 1);
    EXPECT_FALSE(w.m_bLastErase);
    CFillEffect fill;
    fill.m_nFillType = FILL_LINEAR;
    w.SetFill(fill);
    w.SetFill(fill);
    EXPECT_EQ(w.m_nRefreshes, n0 + 2);

    auto& t = *f.m_pFont;
    const int m0 = t.m_nRefreshes;
    t.SetText("Sample");
    t.SetText("Sample");
    CFontEntry font;
    font.m_lf.lfHeight = -24;
    t.SetFont(font);
    t.SetFont(font);
    EXPECT_EQ(t.m_nRefreshes, m0 + 2);
    EXPECT_TRUE(t.m_bLastErase);
}

TEST(FontSample, AnEmptyTextShowsOnlyThePageColourAndATextStandsInTheMiddle)
{
    CPinnedScreen screen;
    ZarnSettings().PageColor = RGB(240, 255, 240);
    CFontSampleWnd w;
    CFontEntry font;
    font.m_lf.lfHeight = -20;
    w.SetFont(font);
    cairo_surface_t* pImage = Draw(w, 200, 60);
    EXPECT_EQ(CountPreviewOther(pImage, CRect(0, 0, 200, 60), RGB(240, 255, 240)), 0);
    cairo_surface_destroy(pImage);

    w.SetText("HHHH");
    pImage = Draw(w, 200, 60);
    // The ink's bounds: centred across, its capitals centred up and down.
    int left = 200, right = -1, top = 60, bottom = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (PreviewPixelAt(pImage, x, y) != RGB(240, 255, 240))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    cairo_surface_destroy(pImage);
    ASSERT_GE(right, left);
    EXPECT_LE(std::abs((left + right) / 2 - 100), 2);
    EXPECT_LE(std::abs((top + bottom) / 2 - 30), 2);
}

TEST(StylePreview, TheWindowsShowTheirSamples)
{
    CPinnedScreen screen;
    CSampleFrame f;
    CFillEffect fill;
    fill.m_nFillType = FILL_LINEAR;
    fill.m_crFillColorFrom = RGB(255, 220, 120);
    fill.m_crFillColorSolid = RGB(40, 90, 200);
    fill.m_nFillLinearGradientAngle = 45;
    f.m_pPreview->SetFill(fill);
    CShadowEffect s = BlueShadowDown(24);
    s.m_crShadowColor = RGB(0, 0, 0);
    s.m_nShadowX = 24;
    s.m_nShadowBlurRadius = 12;
    s.m_nShadowOpacity = 153;
    f.m_pPreview->SetShadow(s);
    f.m_pFont->SetText("Sample Text");
    CFontEntry font;
    font.m_lf.lfHeight = -22;
    font.m_lf.lfWeight = 700;
    f.m_pFont->SetFont(font);
    const wxImage shot = ScreenShot(f.m_pFrame, "style_preview");
    ASSERT_TRUE(shot.IsOk());
    // The page colour shows in the preview's corner.
    const wxPoint at = f.m_pPreview->GetScreenPosition() - f.m_pFrame->GetScreenPosition();
    EXPECT_EQ(shot.GetRed(at.x + 4, at.y + 4), 255);
}
