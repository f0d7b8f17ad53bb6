// The editing steps a user takes on a large diagram, timed on the document
// of the drawing benchmarks with half as many connectors as figures, at
// 2,500, 5,000 and 10,000 figures: Select All, a move of the selection by
// 10 units and its undo, Copy of everything, Paste of the copy and its
// undo, Delete of everything and its undo, Replace All of a word in every
// figure and its undo, and the same with whole words only. Each round runs
// every step once and leaves the document as it found it; after them every
// figure's text is made about 5,000 characters long and the Replace All
// steps and their undo are timed again as
// rows of their own. The median of the rounds is printed per step and
// size, with the ratio of each size's time to the half size's, then the
// slowest step of the largest size against 0.3 s and the largest ratio
// against 2.2 (a doubling of the diagram should at most double the time).
// Usage: edit_steps_bench [ROUNDS] [--sizes N,N,...] [--long-texts |
// --short-texts]; with --long-texts every step runs on the long texts, with
// --short-texts the rows of long texts are left out. Run by hand.
#include "bench_document.h"
#include "editor/editing/undo_engine.h"
#include "editor/files/common/archive.h"
#include "editor/files/writer/diagram_save.h"
#include "editor/files/loaders/paste_load_obj.h"
#include "editor/model/document/doc_clipboard.h"
#include "editor/model/document/doc_find.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
};

// The first figure's box: the move (which may snap it) and its undo are
// checked through it.
CRect FirstBox(CZarnDoc& doc)
{
    POSITION pos = doc.m_pObjList->GetHeadPosition();
    CDiagramObject* p = pos ? doc.m_pObjList->GetNextObj(pos) : nullptr;
    return p && p->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(p)->GetBounds() : CRect();
}

// Every figure's text made about 5,000 characters long, the searched word
// kept at its start.
void LengthenTexts(CZarnDoc& doc)
{
    std::string tail;
    while (tail.size() < 5000)
        tail += " filler";
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        if (CFigure* pFig = AsFig(doc.m_pObjList->GetNextObj(pos)))
        {
            CString text;
            pFig->GetText(text);
            pFig->SetTexts(text + tail.c_str(), "");
        }
}

// The native clipboard bytes of the marked objects, as Copy writes them.
bool CopyMarked(CZarnDoc& doc, std::string& bytes)
{
    CMemArchive ar;
    // Copy stores no preview picture with its data.
    CZarnSettings& cfg = ZarnSettings();
    const int nPreviewSave = cfg.PreviewSave;
    cfg.PreviewSave = 0;
    doc.ResetSerializeOptions();
    doc.m_bWholeTables = TRUE;
    doc.m_bAllObjects = FALSE;
    bool bOk = true;
    try
    {
        SerializeZarnDoc(doc, ar);
    }
    catch (const CUserException&)
    {
        bOk = false;
    }
    doc.ResetSerializeOptions();
    cfg.PreviewSave = nPreviewSave;
    bytes = ar.GetData();
    return bOk && !bytes.empty();
}

std::vector<Step> MakeSteps(std::string& clip, int& nBefore)
{
    const CTextSearch find{"Item", FALSE, FALSE};
    const CTextSearch back{"Part", FALSE, FALSE};
    const CTextSearch findWord{"Item", FALSE, TRUE};
    const CTextSearch backWord{"Part", FALSE, TRUE};
    auto selectAll = [](CZarnDoc& d)
    {
        d.ClearSelection(FALSE);
        d.SelectAll();
        return d.GetSelectedCount() == d.GetObjCount();
    };
    auto undo = [](CZarnDoc& d) { return DoEditUndo(d) != 0; };
    return {
        {"select all", selectAll},
        {"move by 10 units",
         [](CZarnDoc& d)
         {
             const CRect before = FirstBox(d);
             return d.MoveSelection(10, 10, FALSE, 0) != 0 && FirstBox(d) != before;
         }},
        {"undo the move", undo},
        {"copy",
         [&clip, &nBefore](CZarnDoc& d)
         {
             nBefore = d.GetObjCount();
             MarkSelectionForCopy(d);
             return CopyMarked(d, clip);
         }},
        {"paste",
         [&clip, &nBefore](CZarnDoc& d) {
             return PasteNativeData(d, clip, CPoint(100, 100), nullptr) &&
                    d.GetObjCount() == 2 * nBefore;
         }},
        {"undo the paste",
         [&nBefore](CZarnDoc& d) { return DoEditUndo(d) != 0 && d.GetObjCount() == nBefore; }},
        {"delete all",
         [selectAll](CZarnDoc& d)
         {
             if (!selectAll(d)) return false;
             DeleteSelection(d);
             return d.GetObjCount() == 0;
         }},
        {"undo the delete",
         [&nBefore](CZarnDoc& d) { return DoEditUndo(d) != 0 && d.GetObjCount() == nBefore; }},
        {"replace all",
         [find](CZarnDoc& d)
         {
             int nCount = 0;
             ReplaceAllText(d, find, "Part", nCount);
             return nCount > 0;
         }},
        {"undo replace all",
         [back](CZarnDoc& d)
         {
             CTextMatch match;
             CFigure* pFound = nullptr;
             return DoEditUndo(d) != 0 && !FindNextText(d, back, match, &pFound);
         }},
        {"replace whole words",
         [findWord](CZarnDoc& d)
         {
             int nCount = 0;
             ReplaceAllText(d, findWord, "Part", nCount);
             return nCount > 0;
         }},
        {"undo replace whole words",
         [backWord](CZarnDoc& d)
         {
             CTextMatch match;
             CFigure* pFound = nullptr;
             return DoEditUndo(d) != 0 && !FindNextText(d, backWord, match, &pFound);
         }},
    };
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    int nRounds = 3;
    bool bLongTexts = false, bShortOnly = false;
    std::vector<int> sizes = {2500, 5000, 10000};
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--long-texts") == 0)
            bLongTexts = true;
        else if (std::strcmp(argv[i], "--short-texts") == 0)
            bShortOnly = true;
        else if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc)
        {
            sizes.clear();
            for (const char* p = argv[++i]; *p;)
            {
                char* pEnd = nullptr;
                const long n = std::strtol(p, &pEnd, 10);
                if (pEnd == p) break;
                if (n > 0) sizes.push_back((int)n);
                p = *pEnd == ',' ? pEnd + 1 : pEnd;
            }
        }
        else
            nRounds = std::max(1, std::atoi(argv[i]));
    }
    if (sizes.empty()) return 2;
    InstallStandardUndoEngine();
    std::string clip;
    int nBefore = 0;
    std::vector<Step> steps = MakeSteps(clip, nBefore);
    // The steps timed again on long texts, and every row's name.
    std::vector<size_t> longSteps;
    std::vector<std::string> names;
    for (size_t k = 0; k < steps.size(); ++k)
    {
        names.push_back(steps[k].pszName);
        if (!bLongTexts && !bShortOnly && names.back().find("replace") != std::string::npos)
            longSteps.push_back(k);
    }
    for (size_t k : longSteps)
        names.push_back(std::string(steps[k].pszName) + ", 5k texts");
    // times[size][row]: the median of the rounds.
    std::vector<std::vector<double>> times;
    for (int nFigures : sizes)
    {
        std::unique_ptr<CZarnDoc> doc = bench_doc::MakeDocument(nFigures, true);
        if (!doc)
        {
            std::fprintf(stderr, "the benchmark document could not be made\n");
            return 1;
        }
        if (bLongTexts) LengthenTexts(*doc);
        std::vector<std::vector<double>> rounds(names.size());
        // Runs the step into the row; false when it did not do its work.
        auto timeStep = [&](size_t k, size_t nRow)
        {
            const auto t0 = std::chrono::steady_clock::now();
            const bool bOk = steps[k].run(*doc);
            const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
            if (!bOk)
                std::fprintf(stderr, "%s did not do its work at %d figures\n", names[nRow].c_str(),
                             nFigures);
            rounds[nRow].push_back(d.count());
            return bOk;
        };
        for (int n = 0; n < nRounds; ++n)
            for (size_t k = 0; k < steps.size(); ++k)
                if (!timeStep(k, k)) return 1;
        if (!longSteps.empty()) LengthenTexts(*doc);
        for (int n = 0; n < nRounds; ++n)
            for (size_t i = 0; i < longSteps.size(); ++i)
                if (!timeStep(longSteps[i], steps.size() + i)) return 1;
        times.emplace_back();
        for (const std::vector<double>& r : rounds)
            times.back().push_back(Median(r));
        doc->ClearSelection(FALSE);
    }

    std::printf("%d rounds%s; median seconds per step, figures (connectors half as many):\n",
                nRounds, bLongTexts ? ", texts of 5,000 characters" : "");
    std::printf("%-28s", "step");
    for (int nFigures : sizes)
        std::printf(" %9d", nFigures);
    for (size_t i = 1; i < sizes.size(); ++i)
        std::printf("  ratio %d/%d", sizes[i], sizes[i - 1]);
    std::printf("\n");
    double dSlowest = 0, dWorstRatio = 0;
    const char* pszSlowest = "";
    for (size_t k = 0; k < names.size(); ++k)
    {
        std::printf("%-28s", names[k].c_str());
        for (size_t i = 0; i < sizes.size(); ++i)
            std::printf(" %9.4f", times[i][k]);
        for (size_t i = 1; i < sizes.size(); ++i)
        {
            // Steps too short to time well (under 5 ms) are not held to the ratio.
            const double dRatio = times[i][k] / std::max(times[i - 1][k], 1e-9);
            std::printf(" %*.2f",
                        6 + (int)std::to_string(sizes[i]).size() +
                            (int)std::to_string(sizes[i - 1]).size(),
                        dRatio);
            if (times[i][k] >= 0.005) dWorstRatio = std::max(dWorstRatio, dRatio);
        }
        std::printf("\n");
        // The rows of long texts are held to the ratio only.
        if (k < steps.size() && times.back()[k] > dSlowest)
        {
            dSlowest = times.back()[k];
            pszSlowest = names[k].c_str();
        }
    }
    std::printf("slowest step at %d figures: %s, %.3f s (%s 0.3 s)\n", sizes.back(), pszSlowest,
                dSlowest, dSlowest <= 0.3 ? "within" : "NOT within");
    std::printf("largest ratio between sizes: %.2f (%s 2.2)\n", dWorstRatio,
                dWorstRatio <= 2.2 ? "within" : "NOT within");
    SetUndoEngine(nullptr);
    return 0;
}
