// The move feedback of a large selection: the benchmark document's 6,667
// figures and 3,333 connectors, 10,000 objects, all selected and dragged.
// Each move erases the feedback at the last offset and draws it at the new
// one, into a 1280 x 1024 image as big as a view, at the view's 3 pixels
// per 8 units. A 60 Hz frame is 16.7 ms: the time per move is what the drag
// costs between two mouse moves. Run by hand.
#include "bench_document.h"
#include "bench_drawing.h"
#include "editor/model/objects/obj_list.h"
#include "editor/render/feedback/drag_feedback.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void DragTenThousandObjects(benchmark::State& state)
{
    std::unique_ptr<CZarnDoc> doc = bench_doc::MakeDocument(6667, true);
    if (!doc)
    {
        state.SkipWithError("no document");
        return;
    }
    doc->SelectAll();
    doc->BuildMoveSet(doc->m_pSelList, doc->m_pObjList, FALSE, TRUE);
    state.counters["moving"] = (double)doc->m_pMoveSet->GetCount();
    CBenchBitmap view(1280, 1024);
    const CTrackDrawInfo info;
    int n = 0;
    DragMoveSet(*doc, &view.dc, info, &view.dc, 0, 0, FALSE, FALSE);
    for (auto _ : state)
    {
        DragMoveSet(*doc, &view.dc, info, &view.dc, n, n, FALSE, FALSE);
        ++n;
        DragMoveSet(*doc, &view.dc, info, &view.dc, n, n, FALSE, FALSE);
        view.dc.Flush();
    }
}
BENCHMARK(DragTenThousandObjects)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
