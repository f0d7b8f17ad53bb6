// Feeds arbitrary byte code and shape kinds to the reshape-handle queries
// as a damaged symbol file would: a random Outline under every kind, random
// text boxes, through the handle positions, the drag limits, the text-fit
// choice, the emblem placement, the reshape by handle, the shrink plans and
// the sector stretch. Each must finish without reading past the symbol's
// code.
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/shape_emblem.h"
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/reshape/shrink_plan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// The bytes that remain, read a piece at a time.
struct Input
{
    const uint8_t* p;
    size_t n;

    template <class T> T Take()
    {
        T v{};
        const size_t k = std::min(n, sizeof(T));
        std::memcpy(&v, p, k);
        p += k, n -= k;
        return v;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 4000) return 0;
    Input in{data, size};
    const int kind = in.Take<uint8_t>() % (kMaxShapeKind + 1);
    const int nBoxes = in.Take<uint8_t>() % 5;
    const int w = 1 + in.Take<uint16_t>() % 3000, h = 1 + in.Take<uint16_t>() % 3000;
    const int x = in.Take<int8_t>(), y = in.Take<int8_t>();

    CFigureSymbol s;
    s.m_strName = in.Take<uint8_t>() & 1 ? "[x]" : "x";
    // The rest is the Outline list; text boxes follow it.
    const int codeLen = (int)std::min(in.n, (size_t)CFigureSymbol::kCodeSize - 32 * 4 - 1);
    BYTE* code = s.GetCodeBuffer();
    std::memcpy(code, in.p, codeLen);
    code[codeLen] = SOP_ENDOUTLINE;
    if (!s.SetLists(-1, 0, -1, -1, 0, codeLen + 1)) return 0;
    for (int i = 0; i < nBoxes; ++i)
        s.AddTextBox(CFloatRect(10.0f * i, 20.0f * i, 2000.0f - i, 2040.0f - i));
    s.m_nShapeKind = kind;

    const RECT rc = {x, y, x + w, y + h};
    const int nHandles = s.GetReshapeHandleCount();
    const CSize sizes[2] = {CSize(40, 20), CSize(4000, 4000)};
    for (int hd = -1; hd <= nHandles; ++hd)
    {
        POINT pt = {x + w / 2, y + h / 2};
        s.GetHandlePoint(hd, pt, rc);
        s.GetHandleSizingAxis(hd);
        s.GetHandleAnchor(hd);
        s.HandleSnapsToGrid(hd);
        s.HandleChangesOutline(hd);
        POINT far = {x - 5000, y + 5000};
        s.ConstrainHandlePoint(hd, rc, far, 2, sizes, hd);
    }
    for (int sector = 0; sector < 3; ++sector)
    {
        s.IsPartialSector(sector, rc, true);
        s.IsPartialSector(sector, rc, false);
        int dx = 30, dy = -20;
        BOOL grow = FALSE;
        s.ChooseFitHandle(sector, dx, dy, nullptr, grow);
    }
    for (int side = 0; side < 2; ++side)
    {
        CShrinkPlan plan;
        plan.Init();
        plan.nVertSide = 1 + side;
        plan.nHorzSide = 3 + side;
        s.BuildShrinkPlan(plan, rc, 2, sizes);
        s.GetMinSizeFromPlan(rc, plan);
    }
    s.GetMinFigureSize(rc, 0, nullptr);
    s.SyncReshapeOutline();
    for (int sector = -1; sector < 3; ++sector)
    {
        CFigureSymbol copy = s;
        copy.StretchSector(sector, SIZE{w, h}, SIZE{w + 40, h + 90});
    }
    // Reshapes last: they change the symbol the other calls read.
    for (int hd = -1; hd <= nHandles; ++hd)
    {
        POINT pt = {x + w / 3, y + h / 4};
        s.ReshapeByHandle(hd, rc, pt, hd & 1);
        s.ReshapeByHandle(hd, rc, POINT{x - 9000, y + 9000}, FALSE);
    }
    RECT out;
    int type = 0;
    GetShapeEmblem(&s, rc, out, type, 2, 5);
    s.GetCornerIconRect(rc, SIZE{16, 16}, 4, out, 2, 5);
    return 0;
}
