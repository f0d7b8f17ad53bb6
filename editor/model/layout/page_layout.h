// The page layout helpers: the paper table, conversions between paper sizes
// (tenths of a millimetre) and logical units (1/256 inch), page margin
// ranges and checks, the margins rectangle, the largest poster and page, and
// the few DEVMODE and DEVNAMES fields the page model reads and writes.
#pragma once

#include "platform/base/global_memory.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

#include <cstdint>

// One row of the paper table: width and length in tenths of a millimetre.
struct PaperTableRow
{
    int nCode;
    int nWidth;
    int nLength;
    const char* pszName;
};

constexpr int kPaperTableRows = 118;
// The table, one row per paper code 1 to kPaperTableRows in order.
const PaperTableRow* GetPaperTable();

// The table's width and length of a paper; FALSE when the code is not in the
// table or a dimension is 0.
BOOL GetPaperSize(int nPaper, int& nWidth, int& nLength);
// The table's name of a paper, "Unknown" when the code is not in the table.
void GetPaperName(int nPaper, CString& strName);

// Paper width and length to logical x and y; orientation 2 swaps them.
void PaperToLogical(int& x, int& y, int nWidth, int nLength, int nOrientation);
// Logical x and y back to paper width and length, width never above length.
void LogicalToPaper(int& nWidth, int& nLength, int x, int y, int nOrientation);

// Allowed page margins, in logical units.
struct PageMarginRanges
{
    double dTopMin, dTopMax, dBottomMin, dBottomMax;
    double dLeftMin, dLeftMax, dRightMin, dRightMax;
};
PageMarginRanges GetPageMarginRangesFromPaperDimensions(int nPageW, int nPageH, int nPrintW,
                                                        int nPrintH);
// FALSE when a margin is outside its range; with bRepair it is set to the
// violated bound.
BOOL CheckPageMargins(const CRect& rectPage, const CRect& rectPrintable, double& dTop,
                      double& dLeft, double& dBottom, double& dRight, BOOL bRepair);

// The page margins of a document, in logical units.
struct PageMargins
{
    double dTop = 128.0;
    double dBottom = 128.0;
    double dLeft = 128.0;
    double dRight = 128.0;
};
// The poster rectangle: the page extended by (columns - 1) printable widths
// and (rows - 1) printable heights.
CRect ComputePosterRect(const CRect& rectPage, const CRect& rectPrintable, int nRows, int nCols);
// The poster less the margins (repaired first); TRUE when a margin had to be
// adjusted.
BOOL ComputeMarginsRect(const CRect& rectPage, const CRect& rectPrintable, PageMargins& margins,
                        int nRows, int nCols, CRect& rectOut);

// The largest poster grid (1 to 6 each way) that fits the drawing extent.
void GetMaxRowsColsFromPaper(int nPageW, int nPageH, int nPrintW, int nPrintH, int& nRows,
                             int& nCols);
// The largest page extent in logical units (15872 by inches, 16000 with the
// Metric setting) and in display units (62 inches or 160 cm).
void GetMaxPageExtent(int& nExtent, int& nExtentDisplay);

// Page and printable size from the stored paper size, or the table's when the
// code is in it; FALSE when a dimension is 0. Used when no printer answers.
BOOL GetPaperDimensionsFromTable(int nPaper, int nLength, int nWidth, int nOrientation, int& nPageW,
                                 int& nPageH, int& nPrintW, int& nPrintH);

// Page and printable size of a paper: from the printer the stored blocks
// name when both are given and it answers, else from the table as above.
BOOL GetPaperDimensions(int nPaper, int nLength, int nWidth, int nOrientation, HGLOBAL hDevMode,
                        HGLOBAL hDevNames, int& nPageW, int& nPageH, int& nPrintW, int& nPrintH);

// The fields of a stored DEVMODE block the page model uses.
struct DevModeRecord
{
    uint16_t nSpecVersion = 0;
    uint16_t nDriverVersion = 0;
    int16_t nOrientation = 0;
    int16_t nPaperSize = 0;
    int16_t nPaperLength = 0;
    int16_t nPaperWidth = 0;
};
// FALSE when there is no block or it is too short to hold the fields.
BOOL ReadDevMode(HGLOBAL hDevMode, DevModeRecord& rec);
// Writes orientation and paper code back; FALSE when the block is unusable.
BOOL WriteDevModePaper(HGLOBAL hDevMode, int nOrientation, int nPaperSize);
// TRUE when a DEVNAMES block's three string offsets lie within 8 to 776.
BOOL DevNamesOffsetsValid(HGLOBAL hDevNames);
