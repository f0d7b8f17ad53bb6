// The list-tree control's painting and scrolling over large lists: one page
// of rows painted into a bitmap, and 1,000 line-downs, each followed by the
// page paint a window would do, over lists of different lengths (the cost of
// a line must not grow with the row count). Paints with the window system's
// colours and fonts, so it needs a display: run it under xvfb-run.
#include "feedreader/panes/list_tree_ctrl.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

using namespace ListTree;

namespace
{

struct NoOrder
{
    NoOrder(int, int) {}
    bool operator()(const ItemPtr&, const ItemPtr&) const { return false; }
};

// A headline list of sections of 100 rows each, every fifth row with a
// paragraph, on an 800 x 600 client area.
class BenchList : public CListTreeCtrl<BenchList, NoOrder, 3>
{
public:
    explicit BenchList(int rows)
    {
        static const ColumnDef columns[] = {{1, -1, 300, 0, true, "Title"},
                                            {2, -1, 140, 0, true, "Date"},
                                            {3, -1, 160, 0, true, "Author"},
                                            {4, -1, 140, 0, true, "Channel"}};
        m_columns = columns;
        m_columnCount = 4;
        for (int i = 0; i < 4; ++i)
            InsertColumn(i, columns[i]);
        m_client = CRect(0, 0, 800, 600);
        m_defaultRowHeight = 17;
        m_measureParagraph = [this](const Item& item, int width)
        { return MeasureParagraph(ParagraphFont(*this, item), item.text, width); };
        ItemPtr section;
        for (int r = 0; r < rows; ++r)
        {
            if (r % 100 == 0)
            {
                std::map<int, Cell> head;
                head[0].text = "Section " + std::to_string(r / 100);
                section = InsertItem(nullptr, head, true);
                section->separator = true;
                section->expanded = true;
            }
            std::map<int, Cell> cells;
            cells[0].text = "Headline number " + std::to_string(r);
            cells[1].text = "2026-12-14 18:00";
            cells[2].text = "A. Writer";
            cells[3].text = "Channel " + std::to_string(r / 100);
            ItemPtr row = InsertItem(section, cells, false);
            if (r % 5 == 0)
                row->text = "A paragraph under the headline that wraps over the width of the "
                            "columns, as item descriptions do.";
            if (r == 3) SelectItem(row, true);
        }
        UpdateVScrollBar();
    }
};

class GuiInit
{
public:
    GuiInit()
    {
        wxApp::SetInstance(new wxApp);
        int argc = 1;
        char arg0[] = "list_tree_bench";
        char* argv[] = {arg0, nullptr};
        m_ok = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }
    ~GuiInit() { wxEntryCleanup(); }
    bool m_ok = false;
};

void PaintPage(BenchList& list, wxDC& dc)
{
    list.PaintRows(dc, list.m_client, true);
}

void BM_PaintPage(benchmark::State& state)
{
    BenchList list((int)state.range(0));
    wxBitmap bitmap(800, 600, 24);
    wxMemoryDC dc(bitmap);
    PaintPage(list, dc); // paragraph heights measured once, as on screen
    for (auto _ : state)
        PaintPage(list, dc); // the time of one page
}

void BM_Scroll1000Lines(benchmark::State& state)
{
    BenchList list((int)state.range(0));
    wxBitmap bitmap(800, 600, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state)
    {
        state.PauseTiming();
        list.OnVScroll(SB_THUMBPOSITION, 0);
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
        {
            list.OnVScroll(SB_LINEDOWN, 0);
            PaintPage(list, dc);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000); // lines per second
}

void BM_Scroll1000LinesModelOnly(benchmark::State& state)
{
    BenchList list((int)state.range(0));
    for (auto _ : state)
    {
        list.OnVScroll(SB_THUMBPOSITION, 0);
        for (int i = 0; i < 1000; ++i)
            list.OnVScroll(SB_LINEDOWN, 0);
        benchmark::DoNotOptimize(list.m_topItem);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

} // namespace

BENCHMARK(BM_PaintPage)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll1000Lines)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll1000LinesModelOnly)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    GuiInit gui;
    if (!gui.m_ok)
    {
        std::fprintf(stderr, "list_tree_bench needs a display (run it under xvfb-run)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
