// The export's bands drawn by several workers at once: the PNG file and the
// rows are those one worker makes, plain and anti-aliased; and a sink that
// refuses a row stops every worker.
#include "editor/render/tests/draw_test_doc.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/output/export_render.h"
#include "platform/gdi/dc/display.h"
#include "platform/gdi/image/image_file.h"
#include "platform/gdi/image/png_rows.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
std::vector<BYTE> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// A grid of figures with two-line texts, every third with a blurred shadow
// cast across band edges, gradients, a see-through figure with a shadow,
// straight connectors between neighbours and crossing connectors that jog
// over the lines drawn before them.
class ThreadedExportTest : public CDrawDocFixture
{
protected:
    void SetUp() override
    {
        CDrawDocFixture::SetUp();
        SetDisplayMetrics({1024, 768, 96, 96});
        ASSERT_TRUE(ImageLibraryStartup());
        ASSERT_TRUE(doc->m_pShadow);
        doc->m_pShadow->m_nShadowX = 60;
        doc->m_pShadow->m_nShadowY = 90;
        doc->m_pShadow->m_nShadowBlurRadius = 40;
        doc->m_bConnectorJogs = TRUE;
        const COLORREF fills[3] = {RGB(255, 255, 204), RGB(204, 229, 255), RGB(220, 255, 220)};
        const int symbols[3] = {symBox, symRounded, symClass};
        std::vector<CFigure*> figs;
        for (int i = 0; i < kCols * kRows; ++i)
        {
            const int x = 100 + (i % kCols) * 700, y = 100 + (i / kCols) * 520;
            CFigure* pFig = AddFig(x, y, x + 460, y + 330, symbols[i % 3], fills[i % 3]);
            pFig->m_attribs.m_bShadow = i % 3 == 0;
            pFig->m_attribs.m_font.m_lf.lfHeight = -10;
            if (i % 4 == 1)
            {
                CFillEffect& fill = pFig->m_attribs.m_fill;
                fill.m_nFillType = FILL_LINEAR;
                fill.m_crFillColorFrom = RGB(255, 255, 255);
                fill.m_nFillGradientIntensity = 100;
            }
            char text[48];
            std::snprintf(text, sizeof text, "Item %d\\line row %d", i, i / kCols);
            pFig->SetTexts(text, "");
            figs.push_back(pFig);
        }
        CFigure* pClear = AddFig(1500, 1300, 2300, 1900, symRounded);
        pClear->m_attribs.m_fill.m_nFillType = FILL_TRANSPARENT;
        pClear->m_attribs.m_bShadow = TRUE;
        for (int i = 0; i + 1 < kCols * kRows; ++i)
            if ((i + 1) % kCols != 0) AddCon(figs[i], figs[i + 1]);
        for (int c = 0; c + 1 < kCols; ++c)
        {
            AddCon(figs[c], figs[(kRows - 1) * kCols + c + 1]);
            AddCon(figs[c + 1], figs[(kRows - 1) * kCols + c]);
        }
        ASSERT_TRUE(GetExportBounds(*doc, 0, rc, nullptr, FALSE));
        dir = fs::temp_directory_path() / ("threads_export_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
        ImageLibraryShutdown();
    }

    // The rows of the render by the workers, one after the other.
    std::vector<BYTE> Rows(BOOL bAntialias, int nBandRows, int nWorkers)
    {
        std::vector<BYTE> rows;
        EXPECT_TRUE(RenderRows(
            *doc, 0, rc, h, w, kBack, bAntialias,
            [&](const BYTE* pRow)
            {
                rows.insert(rows.end(), pRow, pRow + (size_t)w * 3);
                return TRUE;
            },
            nBandRows, nWorkers));
        return rows;
    }

    // The bytes of a PNG file written from the render by the workers.
    std::vector<BYTE> Png(BOOL bAntialias, int nBandRows, int nWorkers)
    {
        const std::string path =
            (dir / ("w" + std::to_string(nWorkers) + "b" + std::to_string(nBandRows) + ".png"))
                .string();
        CPngRowWriter png;
        EXPECT_TRUE(png.Open(path.c_str(), w, h));
        EXPECT_TRUE(RenderRows(
            *doc, 0, rc, h, w, kBack, bAntialias,
            [&](const BYTE* pRow) { return png.WriteRow(pRow); }, nBandRows, nWorkers));
        EXPECT_TRUE(png.Close());
        return ReadFile(path);
    }

    static constexpr int kCols = 6, kRows = 5;
    static constexpr COLORREF kBack = RGB(250, 250, 240);
    CRect rc;
    const int w = 420, h = 260;
    fs::path dir;
};

// Several workers write the file one worker writes, byte for byte, plain
// and anti-aliased, in bands of a few rows, thin enough that every
// shadow and connector crosses band edges, and of the default height.
TEST_F(ThreadedExportTest, SeveralWorkersWriteTheFileOneWorkerWrites)
{
    for (BOOL bAntialias : {FALSE, TRUE})
        for (int nBandRows : {3, 16, 0})
        {
            const std::vector<BYTE> one = Png(bAntialias, nBandRows, 1);
            ASSERT_GT(one.size(), 1000u);
            for (int nWorkers : {2, 5})
                EXPECT_TRUE(one == Png(bAntialias, nBandRows, nWorkers))
                    << "anti-aliased " << bAntialias << ", " << nBandRows << " rows a band, "
                    << nWorkers << " workers";
        }
}

// Plain bands are drawn in the whole picture's coordinates: several workers,
// each with bands of its own height, hand over the rows of one worker
// drawing the picture in one band. Anti-aliased bands keep their height;
// with it, the machine's own number of workers (0) makes what one makes.
TEST_F(ThreadedExportTest, TheRowsOfSeveralWorkersAreThoseOfOne)
{
    const std::vector<BYTE> whole = Rows(FALSE, h, 1);
    ASSERT_EQ(whole.size(), (size_t)w * h * 3);
    for (int nBandRows : {7, 0})
        EXPECT_TRUE(whole == Rows(FALSE, nBandRows, 3)) << nBandRows << " rows a band";
    for (BOOL bAntialias : {FALSE, TRUE})
        EXPECT_TRUE(Rows(bAntialias, 0, 1) == Rows(bAntialias, 0, 0))
            << "anti-aliased " << bAntialias;
}

// A sink that refuses a row stops the render on every worker: no row after
// it is asked for, and the render answers FALSE.
TEST_F(ThreadedExportTest, ARefusedRowStopsEveryWorker)
{
    for (BOOL bAntialias : {FALSE, TRUE})
    {
        std::atomic<int> nRows{0};
        EXPECT_FALSE(RenderRows(
            *doc, 0, rc, h, w, kBack, bAntialias,
            [&](const BYTE*) { return ++nRows < 30 ? TRUE : FALSE; }, 4, 4));
        EXPECT_EQ(nRows, 30) << "anti-aliased " << bAntialias;
    }
}

// The threads a render starts beside the calling one count as workers (what
// would show a message box there logs it instead); the calling thread, which
// owns the windows, never does, during the render or after it.
TEST_F(ThreadedExportTest, OnlyTheThreadsARenderStartsCountAsWorkers)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> nWrong{0}, nOnWorkers{0};
    EXPECT_TRUE(RenderRows(
        *doc, 0, rc, h, w, kBack, FALSE,
        [&](const BYTE*)
        {
            const bool bWorker = std::this_thread::get_id() != caller;
            if (bWorker) ++nOnWorkers;
            if ((IsDrawingOnWorkerThread() != FALSE) != bWorker) ++nWrong;
            return TRUE;
        },
        4, 4));
    EXPECT_EQ(nWrong, 0);
    EXPECT_GT(nOnWorkers, 0) << "no row was handed on by a started worker";
    EXPECT_FALSE(IsDrawingOnWorkerThread());
}
// A bitmap with room for two workers' bands is drawn in bands by them
// where enough processors are idle: its pixels are those of one drawing on
// one processor, byte for byte.
TEST_F(ThreadedExportTest, ALargeBitmapDrawnInBandsHasThePixelsOfOneDrawing)
{
    const int W = 2600, H = 1700; // room for two workers' bands
    auto render = [&]
    {
        std::vector<BYTE> bits;
        HGLOBAL hDib = RenderToDib(*doc, 0, rc, 24, H, W, kBack, FALSE);
        EXPECT_NE(hDib, nullptr);
        if (!hDib) return bits;
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(hDib));
        bits.assign(p, p + GlobalSize(hDib));
        GlobalUnlock(hDib);
        GlobalFree(hDib);
        return bits;
    };
    const std::vector<BYTE> banded = render();
    // On one processor the bitmap is drawn at once, as small ones are.
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all))
        {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const std::vector<BYTE> whole = render();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    ASSERT_FALSE(whole.empty());
    EXPECT_TRUE(banded == whole);
}
} // namespace
