// The shrink plan of a figure: how far it may shrink in height (row steps)
// and width (column steps) while its text sectors keep their text, ordered
// from the moving side inward, each step naming the reshape handle that
// moves with it (-1 the figure's own edge). The resize tool builds one per
// drag (CFigureSymbol::BuildShrinkPlan) and copies it whole; it holds fixed
// arrays and never allocates.
#pragma once

#include "platform/base/geometry.h"

struct CShrinkStep
{
    int nAmount = 0;    // how far the figure may shrink in this step
    int nHandle = -1;   // the reshape handle that moves, -1 the edge
    int nHandlePos = 0; // the handle's y (row step) or x (column step)
    int nMode = 1;      // how the resize tool moves it (0, 1 or 2)
};

struct CShrinkPlan
{
    static constexpr int kMaxSteps = 32;

    int nRows = 0;
    int nCols = 0;
    int nVertSide = 1; // 1 the top side moves, 2 the bottom side
    int nHorzSide = 3; // 3 the left side moves, 4 the right side
    CShrinkStep aRows[kMaxSteps];
    CShrinkStep aCols[kMaxSteps];

    void Init();
    // Append a step; nothing when 32 are there.
    void AddRow(int nHandle, int nAmount, int nMode);
    void AddCol(int nHandle, int nAmount, int nMode);
    void CopyRows(const CShrinkPlan& o);
    void CopyCols(const CShrinkPlan& o);
    void CopyFrom(const CShrinkPlan& o);
    // The rectangle less every column amount in width and every row amount
    // in height.
    CSize GetShrunkSize(const RECT& rc) const;
};
