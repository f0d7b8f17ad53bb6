// The editing steps a user takes on a large diagram, timed on the 10,000
// figure document of the drawing benchmarks: Select All, a move of the
// selection by 10 units (one undo step) and Undo of that move. Each step
// runs several times on the same document; the best and the worst time of
// each are printed, then the slowest step with its worst time and whether
// every step stayed under half a second. Run by hand.
#include "bench_document.h"
#include "editor/editing/undo_engine.h"
#include "editor/model/figure.h"
#include "editor/model/obj_list.h"
#include "editor/model/undo_api.h"
#include "editor/model/zarn_doc.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Step
{
    const char* pszName;
    std::function<bool(CZarnDoc&)> run;
    double dBest = 1e9, dWorst = 0;
};

// The first figure's box: the move (which may snap it) and its undo are
// checked through it.
CRect FirstBox(CZarnDoc& doc)
{
    POSITION pos = doc.m_pObjList->GetHeadPosition();
    CDiagramObject* p = pos ? doc.m_pObjList->GetNextObj(pos) : nullptr;
    return p && p->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(p)->GetBounds() : CRect();
}
} // namespace

int main(int argc, char** argv)
{
    const int nRounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    InstallStandardUndoEngine();
    std::unique_ptr<CZarnDoc> doc = bench_doc::MakeDocument();
    if (!doc)
    {
        std::fprintf(stderr, "the benchmark document could not be made\n");
        return 1;
    }
    const CRect start = FirstBox(*doc);
    std::vector<Step> steps = {
        {"select all",
         [](CZarnDoc& d)
         {
             d.ClearSelection(FALSE);
             d.SelectAll();
             return d.GetSelectedCount() == d.GetObjCount();
         }},
        {"move by 10 units", [&](CZarnDoc& d)
         { return d.MoveSelection(10, 10, FALSE, 0) != 0 && FirstBox(d) != start; }},
        {"undo the move", [&](CZarnDoc& d) { return DoEditUndo(d) != 0 && FirstBox(d) == start; }},
    };
    std::printf("%d figures, %d rounds\n", doc->GetObjCount(), nRounds);
    for (int n = 0; n < nRounds; ++n)
        for (Step& step : steps)
        {
            const auto t0 = std::chrono::steady_clock::now();
            const bool bOk = step.run(*doc);
            const double d =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (!bOk)
            {
                std::fprintf(stderr, "%s did not do its work\n", step.pszName);
                return 1;
            }
            step.dBest = std::min(step.dBest, d);
            step.dWorst = std::max(step.dWorst, d);
        }
    const Step* pSlowest = &steps.front();
    for (const Step& step : steps)
    {
        std::printf("%-18s best %.3f s  worst %.3f s\n", step.pszName, step.dBest, step.dWorst);
        if (step.dWorst > pSlowest->dWorst) pSlowest = &step;
    }
    std::printf("slowest step: %s, %.3f s (%s 0.5 s)\n", pSlowest->pszName, pSlowest->dWorst,
                pSlowest->dWorst < 0.5 ? "under" : "NOT under");
    doc->ClearSelection(FALSE);
    SetUndoEngine(nullptr);
    return 0;
}
