// Printing a diagram view (run under xvfb-run): the print loop into PDF
// files, read back as PNG pictures (kept when TT_RENDER_PNG_DIR names a
// folder), the print preview window, and the view's drawing for other
// targets: the target mappings, an area rendered to a bitmap and the page
// image.
#include "editor/files/common/archive.h"
#include "editor/files/writer/diagram_save.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/print/zarn_print.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zarn_view_paint.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/resources/sys_colors.h"
#include "platform/gdi/dc/display.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/print.h>

namespace
{
namespace fs = std::filesystem;

// The pixels of a PNG file.
class CPicture
{
public:
    // A file that cannot be read still gives a surface, one in an error state, so the constructor
    // has no failure path of its own. Callers ask IsOk before they trust the size or the pixels.
    explicit CPicture(const std::string& path)
        : m_pSurface(cairo_image_surface_create_from_png(path.c_str()))
    {
    }
    ~CPicture() { cairo_surface_destroy(m_pSurface); }
    bool IsOk() const { return cairo_surface_status(m_pSurface) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(m_pSurface); }
    int Height() const { return cairo_image_surface_get_height(m_pSurface); }
    // Colours come back without alpha. The coordinates are not checked, so x and y must lie inside
    // Width and Height.
    COLORREF At(int x, int y) const
    {
        // Cairo asks for a flush before the pixel memory is read directly.
        cairo_surface_flush(m_pSurface);
        // The stride counts bytes, so the row offset is added to the byte pointer before the cast
        // to 32-bit pixels; adding it after the cast would step four times too far.
        const uint32_t p =
            ((const uint32_t*)(cairo_image_surface_get_data(m_pSurface) +
                               (size_t)y * cairo_image_surface_get_stride(m_pSurface)))[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Dark means an average channel below 160: a grey of 159 sums to 477 and counts, a grey of 160
    // sums to 480 and does not. The loose limit lets a thin line blurred by smoothing still count.
    bool IsDark(int x, int y) const
    {
        const COLORREF c = At(x, y);
        return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 160;
    }
    // The box around every pixel that is not white.
    CRect InkBox() const
    {
        // The box starts inside out, so the first ink pixel sets all four sides. A blank page
        // returns it unchanged, with a negative width and height.
        CRect box(Width(), Height(), 0, 0);
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                if (At(x, y) != RGB(255, 255, 255))
                {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    // Right and bottom are exclusive: a single ink pixel at (5, 7) gives the box
                    // (5, 7, 6, 8).
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }

private:
    cairo_surface_t* m_pSurface;
};

// Gives each test a frame, an own temporary folder and set display metrics. A test that needs a
// view calls Open once, then prints with PrintAndRead or works on m_pView directly. TearDown takes
// apart whatever was made.
class PrintTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the frame and the view exist, so that both are built with the same 96 dpi
        // screen whatever display the test runs on.
        SetDisplayMetrics({1024, 768, 96, 96});
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/tt-print-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "print", wxDefaultPosition, wxSize(760, 560));
        m_pFrame->Show();
    }
    void TearDown() override
    {
        // The view is null in a test that works without a document, such as the page image test.
        if (m_pView && m_pView->GetDocument()) m_pView->GetDocument()->SetModifiedFlag(FALSE);
        // The view goes while its parent frame still exists.
        delete m_pView;
        m_pFrame->Destroy();
        // Destroy on a top-level window just queues the deletion; the idle pass carries it out
        // before the next test starts.
        wxTheApp->ProcessIdle();
        ResetDisplayMetrics();
        fs::remove_all(m_dir);
    }
    // Loads the file into a new document and shows it in m_pView. An ASSERT here leaves just this
    // helper, not the calling test.
    void Open(const std::string& path)
    {
        CZarnDoc* pDoc = CZarnDoc::CreateObject();
        pDoc->DeleteContents();
        CFileArchive ar(path.c_str(), CArchive::load);
        try
        {
            SerializeZarnDoc(*pDoc, ar);
        }
        catch (...)
        {
            // A failed load marks the test as failed but goes on, so the view is still created
            // over whatever had been read.
            ADD_FAILURE() << "cannot load " << path;
        }
        m_pView = new CZarnView;
        ASSERT_TRUE(m_pView->Create(m_pFrame, pDoc, wxPoint(0, 0), wxSize(722, 522)));
    }
    // Prints to a PDF file and reads its pages back at 72 dpi; the number of
    // pages read.
    int PrintAndRead(const char* name)
    {
        const std::string pdf = (m_dir / (std::string(name) + ".pdf")).string();
        // EXPECT is used because gtest's fatal assertions cannot return from a function with a
        // result. After a failed print the page count below exposes the problem too.
        EXPECT_TRUE(PrintViewToPdf(m_pView, pdf.c_str(), 300));
        const std::string base = (m_dir / name).string();
        // At 72 dpi a pixel is one point, so a Letter page becomes 612 by 792 pixels. A missing
        // pdftoppm also gives a nonzero status and fails here.
        EXPECT_EQ(std::system(("pdftoppm -r 72 -png '" + pdf + "' '" + base + "'").c_str()), 0);
        int n = 0;
        // Pages are counted by probing for their files until one is absent. Pictures left by an
        // earlier print of the same name would be counted as well, so a test that prints twice
        // uses two names.
        while (fs::exists(PagePath(name, n + 1)))
        {
            ++n;
            // The folder has to exist already, as copy_file throws when it cannot write there.
            if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
                fs::copy_file(PagePath(name, n),
                              std::string(dir) + "/" + name + "_" + std::to_string(n) + ".png",
                              fs::copy_options::overwrite_existing);
        }
        return n;
    }
    // pdftoppm numbers the pages of a document of under ten pages with one digit.
    std::string PagePath(const char* name, int n)
    {
        // From ten pages on the numbers are padded, as in -01, and PrintAndRead would then find no
        // first page.
        return (m_dir / (std::string(name) + "-" + std::to_string(n) + ".png")).string();
    }

    // Holds the PDF and PNG files of one test and is removed with them in TearDown.
    fs::path m_dir;
    wxFrame* m_pFrame = nullptr;
    // Null until Open; deleted by TearDown.
    CZarnView* m_pView = nullptr;
    CSettingsGuard m_settings;
};
} // namespace

TEST_F(PrintTest, APosterOfTwoByThreePrintsSixPagesAcrossThenDownWithCropMarks)
{
    // Crop marks are switched on before the document is opened and stay on for both prints below.
    ZarnSettings().CropMarks = 1;
    Open(TT_TEST_DATA "/poster_2x3.zrd");
    ASSERT_EQ(m_pView->GetDocument()->GetPosterCols(), 3);
    ASSERT_EQ(m_pView->GetDocument()->GetPosterRows(), 2);
    ASSERT_EQ(PrintAndRead("poster"), 6);
    // Letter at 72 dpi; a figure 512 units in (144 pixels), 1024 by 512.
    for (int n = 1; n <= 6; ++n)
    {
        // With three columns, page 4 is column 0 of row 1. Blue there shows that pages run across
        // first; printed downwards first, that tile would be page 2.
        CPicture page(PagePath("poster", n));
        ASSERT_TRUE(page.IsOk()) << n;
        EXPECT_EQ(page.Width(), 612);
        EXPECT_EQ(page.Height(), 792);
        const COLORREF want = n == 1   ? RGB(255, 0, 0)
                              : n == 4 ? RGB(0, 0, 255)
                                       : RGB(255, 255, 255);
        // The probe is the middle of the figure: 144 + 288 / 2 = 288 across and 144 + 144 / 2 =
        // 216 down.
        EXPECT_EQ(page.At(288, 216), want) << "page " << n;
        // Crop marks: an L at each corner of the page, not between them.
        EXPECT_TRUE(page.IsDark(8, 0) || page.IsDark(8, 1)) << n;
        // Each probe accepts either of the two outermost pixels, since a thin line on the paper's
        // edge may be rasterised into one or the other. The points 306 and 396 are the middles of
        // a 612 by 792 page's edges.
        EXPECT_TRUE(page.IsDark(0, 8) || page.IsDark(1, 8)) << n;
        EXPECT_TRUE(page.IsDark(603, 790) || page.IsDark(603, 791)) << n;
        EXPECT_FALSE(page.IsDark(306, 0) || page.IsDark(306, 1)) << n;
        EXPECT_FALSE(page.IsDark(0, 396) || page.IsDark(1, 396)) << n;
    }
    // The view draws for the screen again afterwards.
    EXPECT_FALSE(m_pView->GetDrawContext().IsPrinting());
    EXPECT_TRUE(m_pView->GetFrameWindow()->IsEnabled());

    // One page alone has no crop marks.
    m_pView->GetDocument()->SetPosterGrid(1, 1);
    // The crop mark setting is still on, so their absence comes from the 1 by 1 grid alone.
    ASSERT_EQ(PrintAndRead("single"), 1);
    CPicture single(PagePath("single", 1));
    EXPECT_FALSE(single.IsDark(8, 0) || single.IsDark(8, 1));
}

TEST_F(PrintTest, TheSamplePrintsAtThePagesScale)
{
    Open(PrivateSample());
    CZarnDoc* pDoc = m_pView->GetDocument();
    // The ink is compared with the objects of the whole drawing, which works just when the drawing
    // is on a single page.
    ASSERT_EQ(pDoc->GetPosterCols() * pDoc->GetPosterRows(), 1);
    ASSERT_EQ(PrintAndRead("sample"), 1);
    CPicture page(PagePath("sample", 1));
    ASSERT_TRUE(page.IsOk());
    // The ink starts where the objects do, at 72 / 256 pixels a unit, and
    // ends where they do or at the paper's edge (text and line ends may
    // reach a few pixels past the objects' rectangle).
    const CRect objects = pDoc->GetObjSetRect(0, 0, 0, nullptr, FALSE);
    const CRect ink = page.InkBox();
    // Converts document units, 256 to the inch, to pixels at 72 dpi: 512 units give 144 pixels.
    auto px = [](int n) { return (int)(n * 72.0 / 256.0); };
    EXPECT_NEAR(ink.left, px(objects.left), 6);
    EXPECT_NEAR(ink.top, px(objects.top), 6);
    // Objects may reach past the paper while ink cannot, so the expected edge is capped at the
    // page's width. The tolerance of 6 pixels is about 21 units.
    EXPECT_NEAR(ink.right, std::min(px(objects.right), page.Width()), 6);
    EXPECT_NEAR(ink.bottom, std::min(px(objects.bottom), page.Height()), 6);
}

TEST_F(PrintTest, PrintPreviewShowsEveryPageAndClosesCleanly)
{
    Open(TT_TEST_DATA "/poster_2x3.zrd");
    wxPrintPreview* pPrint = nullptr;
    wxFrame* pPreview = FilePrintPreview(m_pView, m_pFrame, &pPrint);
    ASSERT_NE(pPreview, nullptr);
    ASSERT_NE(pPrint, nullptr);
    // The idle pass lets the new preview window finish its pending work before it is questioned.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(pPrint->GetMaxPage(), 6);
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(pPrint->RenderPage(n)) << n;
    // A forced close cannot be vetoed. The window itself goes in the idle pass that follows, so
    // the view's state is checked after that, and pPrint is not used again.
    EXPECT_TRUE(pPreview->Close(true));
    wxTheApp->ProcessIdle();
    // The view is left drawing for the screen and enabled.
    EXPECT_FALSE(m_pView->GetDrawContext().IsPrinting());
    EXPECT_TRUE(m_pView->GetFrameWindow()->IsEnabled());
}

// The preview paints the page scaled to its canvas: the drawing is seen on
// it (as the printed page shows it), in portrait and in landscape.
TEST_F(PrintTest, PrintPreviewShowsTheDrawingOnItsPage)
{
    Open(PrivateSample());
    CZarnDoc* pDoc = m_pView->GetDocument();
    // 1 is portrait and 2 is landscape. Each round opens a new preview, after the document's
    // orientation has been changed.
    for (int nOrientation : {1, 2})
    {
        pDoc->m_nOrientation = nOrientation;
        wxPrintPreview* pPrint = nullptr;
        wxFrame* pPreview = FilePrintPreview(m_pView, m_pFrame, &pPrint);
        ASSERT_NE(pPreview, nullptr);
        wxTheApp->ProcessIdle();
        // Rendering is asked for separately so that a failure to draw the page is told apart from
        // a failure to paint it on the canvas.
        ASSERT_TRUE(pPrint->RenderPage(1));
        wxPreviewCanvas* pCanvas = pPrint->GetCanvas();
        ASSERT_NE(pCanvas, nullptr);
        const wxSize size = pCanvas->GetClientSize();
        wxBitmap bmp(size.x, size.y, 24);
        {
            // The inner block ends the memory DC before the bitmap is saved, because a bitmap
            // still selected into a DC must not be used elsewhere.
            wxMemoryDC dc(bmp);
            // Black around the paper lets the search below take white pixels as paper.
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            ASSERT_TRUE(pPrint->PaintPage(pCanvas, dc));
        }
        const std::string png =
            (m_dir / ("preview_" + std::to_string(nOrientation) + ".png")).string();
        ASSERT_TRUE(bmp.SaveFile(png, wxBITMAP_TYPE_PNG));
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
            fs::copy_file(png, std::string(dir) + "/" + fs::path(png).filename().string(),
                          fs::copy_options::overwrite_existing);
        // The paper is the white area on the canvas's dark background; the
        // drawing's ink lies inside it.
        CPicture pic(png);
        ASSERT_TRUE(pic.IsOk());
        // Starts inside out like the box in InkBox, but gathers the white pixels instead of the
        // coloured ones.
        CRect paper(pic.Width(), pic.Height(), 0, 0);
        for (int y = 0; y < pic.Height(); ++y)
            for (int x = 0; x < pic.Width(); ++x)
                if (pic.At(x, y) == RGB(255, 255, 255))
                {
                    paper.left = std::min<LONG>(paper.left, x);
                    paper.top = std::min<LONG>(paper.top, y);
                    paper.right = std::max<LONG>(paper.right, x + 1);
                    paper.bottom = std::max<LONG>(paper.bottom, y + 1);
                }
        // If no white was found the width is negative, so this also stops the test before an
        // inside-out box is used.
        ASSERT_GT(paper.Width(), 100) << nOrientation;
        EXPECT_EQ(paper.Width() > paper.Height(), nOrientation == 2);
        int nInk = 0;
        // Two pixels are left off on every side so that the paper's outline is not counted as
        // drawing.
        for (int y = paper.top + 2; y < paper.bottom - 2; ++y)
            for (int x = paper.left + 2; x < paper.right - 2; ++x)
                if (pic.At(x, y) != RGB(255, 255, 255)) ++nInk;
        // At least half a percent of the paper must be ink: a 400 by 500 pixel paper needs more
        // than 1000 such pixels.
        EXPECT_GT(nInk, paper.Width() * paper.Height() / 200) << "orientation " << nOrientation;
        EXPECT_TRUE(pPreview->Close(true));
        wxTheApp->ProcessIdle();
    }
}

TEST_F(PrintTest, APageWithoutDimensionsIsNotPrinted)
{
    // Declared before the scoped services that point to it, and so destroyed after them.
    CMessageShell shell;
    CZarnServices services = ZarnServices();
    services.pShell = &shell;
    CScopedZarnServices scoped(services);
    Open(TT_TEST_DATA "/poster_2x3.zrd");
    CZarnDoc* pDoc = m_pView->GetDocument();
    // The height stays at a full Letter page; a zero width alone is enough to refuse the job.
    pDoc->m_rectPage.SetRect(0, 0, 0, 2816);
    EXPECT_FALSE(PreparePrintJob(*pDoc));
    ASSERT_EQ(shell.m_texts.size(), 1u);
    EXPECT_EQ(shell.m_texts[0], "Cannot print, custom paper size has no dimensions.  Fix in "
                                "Print Set-up or Page Set-up.");
}

TEST_F(PrintTest, EachTargetModeMapsTheDrawingItsOwnWay)
{
    Open(TT_TEST_DATA "/poster_2x3.zrd");
    // A zoomed and scrolled view: the printer ignores both.
    ASSERT_TRUE(m_pView->ZoomToPercent(150.0f));
    m_pView->ScrollToPosition(CPoint(300, 400), true, 0);
    CDrawContext& ctx = m_pView->GetDrawContext();
    // One small surface serves every DC here, since the mappings are compared as numbers and
    // nothing is drawn.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 64);

    // Page 5 of three columns: column 1, row 1, onto a 300 dpi page.
    ctx.m_nPage = 5;
    // Letter at 300 dpi: 8.5 x 300 = 2550 and 11 x 300 = 3300.
    ctx.m_nPageWidth = 2550;
    ctx.m_nPageHeight = 3300;
    {
        CDC dc;
        ASSERT_TRUE(dc.AttachSurface(s));
        m_pView->PrepareTargetDC(&dc, 2);
        EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
        // Page 5 gives column (5 - 1) % 3 = 1 and row (5 - 1) / 3 = 1, so the origin is one page
        // width and one page height into the poster.
        EXPECT_EQ(dc.GetWindowOrg(), CPoint(2176, 2816));
        EXPECT_EQ(dc.GetWindowExt(), CSize(2176, 2816));
        // Both axes scale by 300 / 256, as 2550 / 2176 = 3300 / 2816 = 1.171875, so the drawing is
        // not distorted.
        EXPECT_EQ(dc.GetViewportExt(), CSize(2550, 3300));
        EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
        EXPECT_EQ(ctx.m_rcClip, CRect(2176, 2816, 4352, 5632));
        EXPECT_EQ(ctx.m_nHandleSize, 1);
        EXPECT_EQ(dc.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    }
    // Modes 3 and 4 map the clip rectangle.
    for (int nMode : {3, 4})
    {
        // New values replace those left by mode 2, so that each mode has to map this rectangle and
        // set the handle size itself.
        ctx.m_rcClip.SetRect(100, 200, 500, 600);
        ctx.m_nHandleSize = 9;
        CDC dc;
        ASSERT_TRUE(dc.AttachSurface(s));
        m_pView->PrepareTargetDC(&dc, nMode);
        EXPECT_EQ(dc.GetWindowOrg(), CPoint(100, 200)) << nMode;
        EXPECT_EQ(dc.GetWindowExt(), CSize(400, 400)) << nMode;
        EXPECT_EQ(ctx.m_nHandleSize, 1) << nMode;
    }
    // Any other mode is the screen's mapping with its zoom and scroll.
    {
        CDC dc, screen;
        ASSERT_TRUE(dc.AttachSurface(s));
        ASSERT_TRUE(screen.AttachSurface(s));
        m_pView->PrepareTargetDC(&dc, 0);
        m_pView->OnPrepareDC(&screen);
        EXPECT_EQ(dc.GetWindowOrg(), screen.GetWindowOrg());
        EXPECT_EQ(dc.GetWindowExt(), screen.GetWindowExt());
        EXPECT_EQ(dc.GetViewportExt(), screen.GetViewportExt());
        // The modes above left the handle size at 1, so a larger value shows that it was worked
        // out again for the screen.
        EXPECT_GT(ctx.m_nHandleSize, 1);
    }
    // The surface is released after the blocks above have ended the DCs attached to it.
    cairo_surface_destroy(s);
}

TEST_F(PrintTest, AnAreaRenderedToABitmapMatchesTheViewsOwnPixels)
{
    Open(PrivateSample());
    // Redraws the whole view into its own surface at once instead of waiting for a paint event, so
    // the pixels to compare with are current.
    m_pView->InvalidateAll();
    m_pView->RenderPendingArea();
    cairo_surface_t* view = m_pView->GetSurface();
    ASSERT_NE(view, nullptr);
    const CRect rc(40, 30, 340, 250);
    CBitmap bmp;
    ASSERT_TRUE(m_pView->RenderAreaToBitmap(rc, bmp));
    cairo_surface_t* b = GetBitmapSurface(bmp);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(cairo_image_surface_get_width(b), rc.Width());
    cairo_surface_flush(view);
    cairo_surface_flush(b);
    auto at = [](cairo_surface_t* p, int x, int y)
    {
        // The top byte of an RGB24 pixel is undefined in cairo, so it is masked off before two
        // pixels are compared.
        return ((const uint32_t*)(cairo_image_surface_get_data(p) +
                                  (size_t)y * cairo_image_surface_get_stride(p)))[x] &
               0xFFFFFF;
    };
    int nDiffer = 0, nInk = 0;
    for (int y = 0; y < rc.Height(); ++y)
        for (int x = 0; x < rc.Width(); ++x)
        {
            const uint32_t p = at(b, x, y);
            // The bitmap starts at its own (0, 0), so its pixel (0, 0) is compared with the view's
            // pixel (40, 30).
            nDiffer += p != at(view, rc.left + x, rc.top + y);
            nInk += p != 0xFFFFFF;
        }
    EXPECT_EQ(nDiffer, 0);
    // Two blank pictures would match as well, so some of the 300 x 220 = 66000 pixels must be ink.
    EXPECT_GT(nInk, 1000); // the area holds part of the diagram
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        cairo_surface_write_to_png(b, (std::string(dir) + "/area_to_bitmap.png").c_str());
    CBitmap none;
    // A rectangle with no width is refused.
    EXPECT_FALSE(m_pView->RenderAreaToBitmap(CRect(10, 10, 10, 50), none));
}

TEST_F(PrintTest, APageImageIsFramedShadowedAndBrokenIntoItsPages)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 160);
    const COLORREF grey = RGB(128, 128, 128);
    {
        CDC dc;
        ASSERT_TRUE(dc.AttachSurface(s));
        // Cyan is none of the colours passed to the drawing, so a pixel that was not painted can
        // be recognised.
        dc.FillSolidRect(CRect(0, 0, 200, 160), RGB(0, 255, 255));
        // A poster of 3 x 2 Letter pages fitted into (20, 20) - (150, 132).
        const CRect poster(0, 0, 6528, 5632), margins(128, 128, 6400, 5504), tile(0, 0, 2176, 2816),
            target(20, 20, 150, 132);
        // The poster is three tiles of 2176 wide and two of 2816 high, with the row count passed
        // before the column count. It shrinks by about 50 units to a pixel on both axes.
        DrawPageImage(&dc, RGB(255, 255, 255), RGB(0, 0, 0), grey, 3, poster, margins, tile, 2, 3,
                      &target);
        dc.Flush();
    }
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        cairo_surface_write_to_png(s, (std::string(dir) + "/page_image.png").c_str());
    auto at = [s](int x, int y)
    {
        const uint32_t p = ((const uint32_t*)(cairo_image_surface_get_data(s) +
                                              (size_t)y * cairo_image_surface_get_stride(s)))[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    EXPECT_EQ(at(10, 10), RGB(0, 255, 255)); // outside: untouched
    EXPECT_EQ(at(20, 50), RGB(0, 0, 0));     // frame
    EXPECT_EQ(at(40, 40), RGB(255, 255, 255));
    // The target ends at x = 150 and y = 132, so these two probes lie just outside it.
    EXPECT_EQ(at(151, 60), RGB(0, 0, 0)); // shadow on the right
    EXPECT_EQ(at(60, 133), RGB(0, 0, 0)); // and below
    // Dotted breaks after each page: x = 20 + 2176 * 130 / 6528, y = 20 + 56.
    int nCol = 0, nRow = 0;
    // The first column break falls at 20 + 43.3 = 63.3, so a dot may be in pixel 63 or 64; either
    // one counts.
    for (int y = 30; y < 120; ++y)
        nCol += at(63, y) == grey || at(64, y) == grey;
    for (int x = 30; x < 140; ++x)
        nRow += at(x, 76) == grey || at(x, 75) == grey;
    EXPECT_GT(nCol, 10);
    EXPECT_LT(nCol, 90); // dotted, not solid
    EXPECT_GT(nRow, 10);
    cairo_surface_destroy(s);
}

TEST_F(PrintTest, TheSampleFitsItsPageSoItsPreviewAndPrintAskNothing)
{
    // Any margin question is counted and answered with Cancel.
    struct CCountingWarnings : ILoadWarningUI
    {
        void ShowWarning(const CString&) override { ++n; }
        // The comma expression counts the question first and then gives FALSE as the answer.
        BOOL AskOkCancel(const CString&) override { return ++n, FALSE; }
        BOOL ShowWarningDialog(const CString&, BOOL&) override { return ++n, FALSE; }
        void Beep() override {}
        int n = 0;
    } warnings;
    CZarnServices services = ZarnServices();
    services.pLoadWarnings = &warnings;
    CScopedZarnServices scoped(services);
    // With the warning switched on, a count of zero at the end means that the drawing fits, not
    // that nobody looked.
    ZarnSettings().WarnOutsideMargins = 1;
    ZarnSettings().ShowPage = 1;
    Open(PrivateSample());
    CZarnDoc* pDoc = m_pView->GetDocument();
    // The margins rectangle is brought up to date before the objects are tested against it.
    pDoc->RecalcMarginsRect();
    EXPECT_TRUE(pDoc->ObjectsWithinMargins());

    wxPrintPreview* pPrint = nullptr;
    wxFrame* pPreview = FilePrintPreview(m_pView, m_pFrame, &pPrint);
    ASSERT_NE(pPreview, nullptr);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(pPrint->GetMaxPage(), 1);
    EXPECT_TRUE(pPrint->RenderPage(1));
    // Printing from the preview runs the print job's checks, then prints.
    EXPECT_TRUE(PreparePrintJob(*pDoc));
    // The print runs between preparing and finishing the job, while the preview is still open, as
    // it would be when started from there.
    ASSERT_EQ(PrintAndRead("sample_in_margins"), 1);
    FinishPrintJob(*pDoc);
    // The counter has run since before Open, so this covers loading, preview, the job's checks and
    // the print together.
    EXPECT_EQ(warnings.n, 0) << "no margin question";
    EXPECT_TRUE(pPreview->Close(true));
    wxTheApp->ProcessIdle();

    // The whole drawing lies on the paper inside its margins.
    CPicture page(PagePath("sample_in_margins", 1));
    ASSERT_TRUE(page.IsOk());
    const CRect ink = page.InkBox();
    // 128 units are half an inch, or 36 pixels. With 6 pixels of slack the ink must start at 30 or
    // later, and on a page 612 wide end by 582.
    const int nMargin = (int)(128 * 72.0 / 256.0);
    EXPECT_GE(ink.left, nMargin - 6);
    EXPECT_GE(ink.top, nMargin - 6);
    EXPECT_LE(ink.right, page.Width() - nMargin + 6);
    EXPECT_LE(ink.bottom, page.Height() - nMargin + 6);
}
