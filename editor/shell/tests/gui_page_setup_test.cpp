// The Page Setup dialog in a real window (run under xvfb-run): margin spins,
// typed margins and Enter, out-of-range margins, a paper change lowering
// the columns, and the poster picture (written as a PNG file when
// TT_RENDER_PNG_DIR names a folder).
#include "editor/model/zarn_services.h"
#include "editor/model/zarn_settings.h"
#include "editor/shell/page_setup.h"
#include "editor/shell/tests/shell_test_support.h"
#include "platform/gdi/dc.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <wx/choice.h>
#include <wx/textctrl.h>

namespace
{
// Drives a real page setup dialog and reads the results back from its edit boxes, from m_values,
// from the kept messages and from the pixels of its picture. Lengths in m_values run at 256 to the
// inch, while the boxes show inches. A test types into a control or changes m_values, then calls
// LoadControls, TryOk or Recalc to take the input in, or ShowValues to bring the controls up to
// date.
class PageSetupDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_services.pShell = &m_shell;
        m_pScoped = new CScopedZarnServices(m_services);
        ZarnSettings().Metric = 0;
        GetPageSetupValues(nullptr, m_values);
        m_values.dTop = 0.6 * 256;
        m_pDlg = new CPageDlg(nullptr, m_values);
    }
    void TearDown() override
    {
        // wxWidgets puts off deleting a top-level window until idle time, so the idle call lets
        // the dialog go while the services are still installed.
        m_pDlg->Destroy();
        wxTheApp->ProcessIdle();
        delete m_pScoped;
    }
    wxString Top() const { return m_pDlg->GetMarginEdit(0)->GetValue(); }

    CSettingsGuard m_settings;
    CMessageShell m_shell;
    CZarnServices m_services;
    CScopedZarnServices* m_pScoped = nullptr;
    CPageSetupValues m_values;
    CPageDlg* m_pDlg = nullptr;
};
} // namespace

TEST_F(PageSetupDialogTest, MarginSpinsMoveByATenthOfAnInchFromTheNearestStep)
{
    EXPECT_EQ(Top(), "0.6");
    m_pDlg->SpinMargin(0, +1);
    EXPECT_EQ(Top(), "0.7");
    m_pDlg->GetMarginEdit(0)->SetValue("0.65");
    // The typed 0.65 has to be taken in before the spin. One step down then lands on 0.6, not on
    // 0.55.
    ASSERT_TRUE(m_pDlg->LoadControls());
    m_pDlg->SpinMargin(0, -1);
    EXPECT_EQ(Top(), "0.6");
    EXPECT_NEAR(m_values.dTop, 153.6, 1e-9);
}

TEST_F(PageSetupDialogTest, EnterAfterTypingAMarginRecomputesAndASecondEnterCloses)
{
    m_pDlg->GetMarginEdit(2)->SetValue("1.25");
    // The first Enter only takes in the new margin, 1.25 * 256 = 320. The second finds nothing
    // changed and may close.
    EXPECT_FALSE(m_pDlg->TryOk());
    EXPECT_EQ(m_values.dLeft, 320.0);
    EXPECT_TRUE(m_pDlg->TryOk());

    // A margin beyond half the page is refused with the range.
    m_pDlg->GetMarginEdit(2)->SetValue("5");
    EXPECT_FALSE(m_pDlg->TryOk());
    // A repeated Enter must not let the refused value through. The limit is half the Letter width,
    // 8.5 / 2 = 4.25.
    EXPECT_FALSE(m_pDlg->TryOk());
    ASSERT_FALSE(m_shell.m_texts.empty());
    EXPECT_EQ(m_shell.m_texts.back(), "Enter a valid margin between 0 and 4.25");
    EXPECT_EQ(m_values.dLeft, 320.0);
}

TEST_F(PageSetupDialogTest, ChoosingALargerPaperLowersTheColumnsAtOnce)
{
    m_values.nCols = 6;
    m_pDlg->ShowValues();
    wxChoice* pPaper = m_pDlg->GetPaperCombo();
    EXPECT_EQ(pPaper->GetCount(), 40u);
    EXPECT_EQ(pPaper->GetStringSelection(), "Letter 8 1/2 x 11 in");
    pPaper->SetStringSelection("E size sheet 34x44 in");
    m_pDlg->Recalc();
    EXPECT_EQ(m_values.nCols, 1);
    EXPECT_EQ(m_values.nMaxCols, 1);
    // The sheet is 34 inches wide, and 34 * 256 = 8704.
    EXPECT_EQ(m_values.nPageW, 8704);
}

TEST_F(PageSetupDialogTest, ThePictureShowsThePosterWithItsMarginsAndPageGrid)
{
    m_values.nCols = 3;
    m_values.nRows = 2;
    m_pDlg->ShowValues();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 240, 200);
    {
        CDC dc;
        ASSERT_TRUE(dc.AttachSurface(s));
        m_pDlg->GetPreview()->Draw(&dc, 240, 200);
        dc.Flush();
    }
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        cairo_surface_write_to_png(s, (std::string(dir) + "/page_setup_preview.png").c_str());
    auto at = [s](int x, int y)
    {
        // The stride is in bytes, so the row is found before the cast to 32-bit pixels. RGB24
        // keeps red in the high byte, whereas RGB() puts it in the low one.
        const uint32_t p = ((const uint32_t*)(cairo_image_surface_get_data(s) +
                                              (size_t)y * cairo_image_surface_get_stride(s)))[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    // 6528 x 5632 units fitted into 208 x 168 pixels: 194 x 168, centred.
    EXPECT_EQ(at(5, 5), ZarnSettings().OffPageColor);
    EXPECT_EQ(at(120, 30), ZarnSettings().PageColor);
    // The poster covers about x 23 to 217 and y 16 to 184, so y 30 falls in the upper row of pages
    // and y 130 in the lower.
    EXPECT_EQ(at(120, 130), ZarnSettings().PageColor);
    cairo_surface_destroy(s);
}
