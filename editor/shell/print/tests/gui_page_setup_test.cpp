// The Page Setup dialog in a real window (run under xvfb-run): margin spins,
// typed margins and Enter, out-of-range margins, a paper change lowering
// the columns, help, the poster picture and the colour options' view of it
// (written as PNG files when TT_RENDER_PNG_DIR names a folder), and the
// page set-up update of every open document.
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/app_help.h"
#include "editor/shell/print/page_setup.h"
#include "editor/shell/tests/shell_test_support.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/choice.h>
#include <wx/docview.h>
#include <wx/textctrl.h>

namespace
{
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
        m_pDlg->Destroy();
        wxTheApp->ProcessIdle();
        delete m_pScoped;
    }
    wxString Top() const { return m_pDlg->GetMarginEdit(0)->GetValue(); }
    // Draws a picture into a new image surface (the caller destroys it) and
    // writes it as a PNG file when asked to.
    static cairo_surface_t* Render(const CPagePreviewButton& preview, int cx, int cy,
                                   const char* pszName)
    {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
        {
            CDC dc;
            EXPECT_TRUE(dc.AttachSurface(s));
            preview.Draw(&dc, cx, cy);
            dc.Flush();
        }
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
            cairo_surface_write_to_png(s, (std::string(dir) + "/" + pszName + ".png").c_str());
        return s;
    }
    static COLORREF At(cairo_surface_t* s, int x, int y)
    {
        const uint32_t p = ((const uint32_t*)(cairo_image_surface_get_data(s) +
                                              (size_t)y * cairo_image_surface_get_stride(s)))[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // How many pixels of a colour a row holds between two columns.
    static int CountInRow(cairo_surface_t* s, int y, int x0, int x1, COLORREF cr)
    {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += At(s, x, y) == cr;
        return n;
    }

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
    ASSERT_TRUE(m_pDlg->LoadControls());
    m_pDlg->SpinMargin(0, -1);
    EXPECT_EQ(Top(), "0.6");
    EXPECT_NEAR(m_values.dTop, 153.6, 1e-9);
}

TEST_F(PageSetupDialogTest, EnterAfterTypingAMarginRecomputesAndASecondEnterCloses)
{
    m_pDlg->GetMarginEdit(2)->SetValue("1.25");
    EXPECT_FALSE(m_pDlg->TryOk());
    EXPECT_EQ(m_values.dLeft, 320.0);
    EXPECT_TRUE(m_pDlg->TryOk());

    // A margin beyond half the page is refused with the range.
    m_pDlg->GetMarginEdit(2)->SetValue("5");
    EXPECT_FALSE(m_pDlg->TryOk());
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
        const uint32_t p = ((const uint32_t*)(cairo_image_surface_get_data(s) +
                                              (size_t)y * cairo_image_surface_get_stride(s)))[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    // 6528 x 5632 units fitted into 208 x 168 pixels: 194 x 168, centred.
    EXPECT_EQ(at(5, 5), ZarnSettings().OffPageColor);
    EXPECT_EQ(at(120, 30), ZarnSettings().PageColor);
    EXPECT_EQ(at(120, 130), ZarnSettings().PageColor);
    cairo_surface_destroy(s);
}

TEST_F(PageSetupDialogTest, F1AsksForHelpTopic319AndSaysSoWhenNoHelpCanBeShown)
{
    auto pressF1 = [this]
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_F1;
        m_pDlg->ProcessWindowEvent(key);
    };
    // The program has no help pages: the message says so.
    AppHelpHandler old = SetAppHelpHandler(nullptr);
    pressF1();
    ASSERT_EQ(m_shell.m_texts.size(), 1u);
    EXPECT_EQ(m_shell.m_texts.back(), "Help cannot be displayed. The help book in the program's "
                                      "Help folder is missing or damaged.");

    std::vector<DWORD> topics;
    bool bShown = true;
    SetAppHelpHandler(
        [&](DWORD dwTopic)
        {
            topics.push_back(dwTopic);
            return bShown;
        });
    pressF1();
    wxHelpEvent help(wxEVT_HELP, m_pDlg->GetId());
    help.SetEventObject(m_pDlg);
    m_pDlg->ProcessWindowEvent(help);
    EXPECT_EQ(topics, (std::vector<DWORD>{319, 319}));
    EXPECT_EQ(m_shell.m_texts.size(), 1u);
    // A handler that cannot show the topic leads to the message as well.
    bShown = false;
    pressF1();
    EXPECT_EQ(m_shell.m_texts.size(), 2u);
    SetAppHelpHandler(old);
}

TEST_F(PageSetupDialogTest, TheColourOptionsSeeTheirColoursAndGridStyleOnOneDefaultPage)
{
    // Without a document: one Letter page with margins of 128 units.
    auto* pPreview = new CPagePreviewButton(m_pDlg, wxID_ANY);
    pPreview->SetLayoutOf(nullptr);
    const COLORREF crPage = RGB(255, 255, 224), crOff = RGB(200, 230, 255),
                   crMargins = RGB(0, 128, 0), crGrid = RGB(255, 0, 255);
    pPreview->SetColors(crPage, crOff, crMargins, crGrid);

    // 2176 x 2816 units in 168 x 168 pixels: 129 x 168 from (35, 16). The
    // grid's quarter inch (3.8 pixels) doubles to an inch, 15.3 pixels: 8
    // lines across the page.
    pPreview->SetGridStyle(FALSE);
    cairo_surface_t* s = Render(*pPreview, 200, 200, "colour_options_lines");
    EXPECT_EQ(At(s, 4, 100), crOff);
    EXPECT_EQ(At(s, 60, 60), crPage);
    // The dotted margins lie over the grid; a row inside the page crosses
    // the grid's lines.
    int nMargins = 0;
    for (int y = 17; y < 183; ++y)
        nMargins += CountInRow(s, y, 36, 163, crMargins);
    EXPECT_GT(nMargins, 200);
    const int nLines = CountInRow(s, 100, 36, 163, crGrid);
    EXPECT_GE(nLines, 7);
    EXPECT_LE(nLines, 9);
    // Nothing of the grid outside the page.
    EXPECT_EQ(CountInRow(s, 100, 0, 34, crGrid), 0);
    EXPECT_EQ(CountInRow(s, 8, 0, 200, crGrid), 0);
    cairo_surface_destroy(s);

    // Dots are black, as in the view, and the grid colour is not drawn.
    pPreview->SetGridStyle(TRUE);
    s = Render(*pPreview, 200, 200, "colour_options_dots");
    int nDots = 0, nGrid = 0;
    for (int y = 17; y < 183; ++y)
    {
        nDots += CountInRow(s, y, 36, 163, RGB(0, 0, 0));
        nGrid += CountInRow(s, y, 36, 163, crGrid);
    }
    EXPECT_GE(nDots, 60);
    EXPECT_EQ(nGrid, 0);
    cairo_surface_destroy(s);
}

TEST_F(PageSetupDialogTest, UpdatingAllPageSetupsRepairsEveryOpenDocument)
{
    wxDocManager manager;
    std::vector<CZarnDoc*> docs;
    for (int i = 0; i < 2; ++i)
    {
        CZarnDoc* pDoc = CZarnDoc::CreateObject();
        pDoc->DeleteContents();
        manager.AddDocument(pDoc);
        docs.push_back(pDoc);
    }
    docs[0]->m_dPageMarginTop = 5000.0;
    docs[1]->m_nPosterCols = 40;
    UpdateAllPageSetups();
    // Half the Letter page is the largest margin; the columns go back to 1.
    EXPECT_EQ(docs[0]->m_dPageMarginTop, 1408.0);
    EXPECT_EQ(docs[1]->m_nPosterCols, 1);
    CRect rc;
    docs[0]->GetMarginsRect(rc);
    EXPECT_EQ(rc, CRect(128, 1408, 2048, 2688));
    for (CZarnDoc* pDoc : docs)
    {
        manager.RemoveDocument(pDoc);
        delete pDoc;
    }
}
