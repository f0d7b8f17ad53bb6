// Paper table, unit conversions, margin ranges and the rectangles derived
// from a document's page set-up.
#include "editor/model/layout/page_layout.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"

#include <cmath>
#include <cstring>

namespace
{
// Paper codes with width and length in tenths of a millimetre; A4 is 2100 by 2970. A row is found
// by position, code n at index n - 1, so the rows must stay in order and without gaps. Rows with 0
// by 0 hold the place of codes without a size, which GetPaperSize refuses.
const PaperTableRow kPapers[kPaperTableRows] = {
    {1, 2159, 2794, "Letter 8 1/2 x 11 in"},
    {2, 2159, 2794, "Letter Small 8 1/2 x 11 in"},
    {3, 2794, 4318, "Tabloid 11 x 17 in"},
    {4, 4318, 2794, "Ledger 17 x 11 in"},
    {5, 2159, 3556, "Legal 8 1/2 x 14 in"},
    {6, 1397, 2159, "Statement 5 1/2 x 8 1/2 in"},
    {7, 1841, 2667, "Executive 7 1/4 x 10 1/2 in"},
    {8, 2970, 4200, "A3 297 x 420 mm"},
    {9, 2100, 2970, "A4 210 x 297 mm"},
    {10, 2100, 2970, "A4 Small 210 x 297 mm"},
    {11, 1480, 2100, "A5 148 x 210 mm"},
    {12, 2500, 3540, "B4 250 x 354 mm"},
    {13, 1820, 2570, "B5 182 x 257 mm"},
    {14, 2159, 3302, "Folio 8 1/2 x 13 in"},
    {15, 2150, 2750, "Quarto 215 x 275 mm"},
    {16, 2540, 3556, "10x14 in"},
    {17, 2794, 4318, "11x17 in"},
    {18, 2159, 2794, "Note 8 1/2 x 11 in"},
    {19, 984, 2254, "Envelope #9 3 7/8 x 8 7/8 in"},
    {20, 1048, 2413, "Envelope #10 4 1/8 x 9 1/2 in"},
    {21, 1143, 2635, "Envelope #11 4 1/2 x 10 3/8 in"},
    {22, 1206, 2794, "Envelope #12 4 3/4 x 11 in"},
    {23, 1270, 2921, "Envelope #14 5 x 11 1/2 in"},
    {24, 4318, 5588, "C size sheet 17x22 in"},
    {25, 5588, 8636, "D size sheet 22x34 in"},
    {26, 8636, 11176, "E size sheet 34x44 in"},
    {27, 1100, 2200, "Envelope DL 110 x 220 mm"},
    {28, 1620, 2290, "Envelope C5 162 x 229 mm"},
    {29, 3240, 4580, "Envelope C3  324 x 458 mm"},
    {30, 2290, 3240, "Envelope C4  229 x 324 mm"},
    {31, 1140, 1620, "Envelope C6  114 x 162 mm"},
    {32, 1140, 2290, "Envelope C65 114 x 229 mm"},
    {33, 2500, 3530, "Envelope B4  250 x 353 mm"},
    {34, 1760, 2500, "Envelope B5  176 x 250 mm"},
    {35, 1760, 1250, "Envelope B6  176 x 125 mm"},
    {36, 1100, 2300, "Envelope 110 x 230 mm"},
    {37, 984, 1905, "Envelope Monarch 3.875 x 7.5 in"},
    {38, 921, 1651, "6 3/4 Envelope 3 5/8 x 6 1/2 in"},
    {39, 3778, 2794, "US Std Fanfold 14 7/8 x 11 in"},
    {40, 2159, 3048, "German Std Fanfold 8 1/2 x 12 in"},
    {41, 2159, 3302, "German Legal Fanfold 8 1/2 x 13 in"},
    {42, 2500, 3530, "B4 (ISO) 250 x 353 mm"},
    {43, 1000, 1480, "Japanese Postcard 100 x 148 mm"},
    {44, 2286, 2794, "9 x 11 in"},
    {45, 2540, 2794, "10 x 11 in"},
    {46, 2794, 3810, "15 x 11 in"},
    {47, 2200, 2200, "Envelope Invite 220 x 220 mm"},
    {48, 0, 0, "RESERVED--DO NOT USE"},
    {49, 0, 0, "RESERVED--DO NOT USE"},
    {50, 2413, 3048, "Letter Extra 9 1/2 x 12 in"},
    {51, 2413, 3810, "Legal Extra 9 1/2 x 15 in"},
    {52, 2969, 4572, "Tabloid Extra 11.69 x 18 in"},
    {53, 2355, 3223, "A4 Extra 9.27 x 12.69 in"},
    {54, 2159, 2794, "Letter Transverse 8 1/2 x 11 in"},
    {55, 2100, 2970, "A4 Transverse 210 x 297 mm"},
    {56, 2413, 3048, "Letter Extra Transv 9 1/2 x 12 in"},
    {57, 2270, 3560, "SuperA/SuperA/A4 227 x 356 mm"},
    {58, 3050, 4870, "SuperB/SuperB/A3 305 x 487 mm"},
    {59, 2159, 3223, "Letter Plus 8.5 x 12.69 in"},
    {60, 2100, 3300, "A4 Plus 210 x 330 mm"},
    {61, 1480, 2100, "A5 Transverse 148 x 210 mm"},
    {62, 1820, 2570, "B5 (JIS) Transverse 182 x 257 mm"},
    {63, 3220, 4450, "A3 Extra 322 x 445 mm"},
    {64, 1740, 2350, "A5 Extra 174 x 235 mm"},
    {65, 2010, 2760, "B5 (ISO) Extra 201 x 276 mm"},
    {66, 4200, 5940, "A2 420 x 594 mm"},
    {67, 2970, 4200, "A3 Transverse 297 x 420 mm"},
    {68, 3220, 4450, "A3 Extra Transverse 322 x 445 mm"},
    {69, 2000, 1480, "Japanese Double Postcard 200 x 148 mm"},
    {70, 1050, 1480, "A6 105 x 148 mm"},
    {71, 2400, 3320, "Japanese Envelope Kaku #2"},
    {72, 2400, 3320, "Japanese Envelope Kaku #3"},
    {73, 0, 0, "Japanese Envelope Chou #3"},
    {74, 0, 0, "Japanese Envelope Chou #4"},
    {75, 2794, 2159, "Letter Rotated 11 x 8 1/2 11 in"},
    {76, 4200, 2970, "A3 Rotated 420 x 297 mm"},
    {77, 2970, 2100, "A4 Rotated 297 x 210 mm"},
    {78, 2100, 1480, "A5 Rotated 210 x 148 mm"},
    {79, 3640, 2570, "B4 (JIS) Rotated 364 x 257 mm"},
    {80, 2570, 1820, "B5 (JIS) Rotated 257 x 182 mm"},
    {81, 1480, 1000, "Japanese Postcard Rotated 148 x 100 mm"},
    {82, 1480, 2000, "Double Japanese Postcard Rotated 148 x 200 mm"},
    {83, 1480, 1050, "A6 Rotated 148 x 105 mm"},
    {84, 3320, 2400, "Japanese Envelope Kaku #2 Rotated"},
    {85, 3320, 2400, "Japanese Envelope Kaku #3 Rotated"},
    {86, 0, 0, "Japanese Envelope Chou #3 Rotated"},
    {87, 0, 0, "Japanese Envelope Chou #4 Rotated"},
    {88, 1280, 1820, "B6 (JIS) 128 x 182 mm"},
    {89, 1820, 1280, "B6 (JIS) Rotated 182 x 128 mm"},
    {90, 3048, 2794, "12 x 11 in"},
    {91, 0, 0, "Japanese Envelope You #4"},
    {92, 0, 0, "Japanese Envelope You #4 Rotated"},
    {93, 1460, 2150, "PRC 16K 146 x 215 mm"},
    {94, 970, 1510, "PRC 32K 97 x 151 mm"},
    {95, 970, 1510, "PRC 32K(Big) 97 x 151 mm"},
    {96, 1020, 1650, "PRC Envelope #1 102 x 165 mm"},
    {97, 1020, 1760, "PRC Envelope #2 102 x 176 mm"},
    {98, 1250, 1760, "PRC Envelope #3 125 x 176 mm"},
    {99, 1100, 2080, "PRC Envelope #4 110 x 208 mm"},
    {100, 1100, 2200, "PRC Envelope #5 110 x 220 mm"},
    {101, 1200, 2300, "PRC Envelope #6 120 x 230 mm"},
    {102, 1600, 2300, "PRC Envelope #7 160 x 230 mm"},
    {103, 1200, 3090, "PRC Envelope #8 120 x 309 mm"},
    {104, 2290, 3240, "PRC Envelope #9 229 x 324 mm"},
    {105, 3240, 4580, "PRC Envelope #10 324 x 458 mm"},
    {106, 2150, 1460, "PRC 16K Rotated"},
    {107, 1510, 970, "PRC 32K Rotated"},
    {108, 1510, 970, "PRC 32K(Big) Rotated"},
    {109, 1650, 1020, "PRC Env #1 Rotated 165 x 102 mm"},
    {110, 1760, 1020, "PRC Env #2 Rotated 176 x 102 mm"},
    {111, 1760, 1250, "PRC Env #3 Rotated 176 x 125 mm"},
    {112, 2080, 1100, "PRC Env #4 Rotated 208 x 110 mm"},
    {113, 2200, 1100, "PRC Env #5 Rotated 220 x 110 mm"},
    {114, 2300, 1200, "PRC Env #6 Rotated 230 x 120 mm"},
    {115, 2300, 1600, "PRC Env #7 Rotated 230 x 160 mm"},
    {116, 3090, 1200, "PRC Env #8 Rotated 309 x 120 mm"},
    {117, 3240, 2290, "PRC Env #9 Rotated 324 x 229 mm"},
    {118, 4580, 3240, "PRC Env #10 Rotated 458 x 324 mm"},
};

// The drawing extent every page and poster must fit into.
constexpr int kExtent = 16000;
// Margins never exceed ten inches.
constexpr double kMaxMargin = 2560.0;

// Halves go upward for negative values too: 2.5 gives 3 and -2.5 gives -2. A plain cast would cut
// toward zero instead.
int RoundHalfUp(double d)
{
    return (int)std::floor(d + 0.5);
}

// The lower limit is tested first, so it wins for a value below it even if the limits are the
// wrong way round.
double Clamp(double d, double lo, double hi)
{
    return d < lo ? lo : (d > hi ? hi : d);
}

// Offsets of the fields in a stored DEVMODE block (single-byte device name).
constexpr size_t kDmSpecVersion = 32;
// These offsets hold for the form of the block whose device name takes 32 single bytes; the wide
// form has its fields elsewhere.
constexpr size_t kDmDriverVersion = 34;
constexpr size_t kDmOrientation = 44;
constexpr size_t kDmPaperSize = 46;
constexpr size_t kDmPaperLength = 48;
constexpr size_t kDmPaperWidth = 50;
// The end of the last field used here: the paper width starts at 50 and takes two bytes. A block
// of at least this size can be read and written at all the offsets above.
constexpr size_t kDmMinSize = 52;
// Bits of the DEVMODE field mask saying orientation and paper code are set.
constexpr uint32_t kDmFieldsOrientation = 0x1;
// Set together with the orientation bit by WriteDevModePaper, which always stores both values.
constexpr uint32_t kDmFieldsPaperSize = 0x2;
// The mask takes four bytes, 40 to 43, and ends right before the orientation.
constexpr size_t kDmFields = 40;
} // namespace

// Hands out the static table itself, kPaperTableRows rows long; the caller must not free it.
const PaperTableRow* GetPaperTable()
{
    return kPapers;
}

// On FALSE the outputs keep their values. Code 9 reads row 8 and gives 2100 by 2970; code 48 is in
// range but has no size, so it is refused like a code outside the table.
BOOL GetPaperSize(int nPaper, int& nWidth, int& nLength)
{
    if (nPaper < 1 || nPaper > kPaperTableRows) return FALSE;
    const PaperTableRow& r = kPapers[nPaper - 1];
    if (r.nWidth == 0 || r.nLength == 0) return FALSE;
    nWidth = r.nWidth;
    nLength = r.nLength;
    return TRUE;
}

// Unlike GetPaperSize this gives an answer for rows without a size as well, so a name does not
// mean that the paper can be used.
void GetPaperName(int nPaper, CString& strName)
{
    if (nPaper < 1 || nPaper > kPaperTableRows)
        strName = "Unknown";
    else
        strName = kPapers[nPaper - 1].pszName;
}

// Converts tenths of a millimetre to drawing units, 256 to the inch; the factor is 256 / 254.
// Letter, 2159 by 2794, becomes 2176 by 2816.
void PaperToLogical(int& x, int& y, int nWidth, int nLength, int nOrientation)
{
    int a = nWidth, b = nLength;
    // Only orientation 2, landscape, swaps the sides; any other value is treated as portrait.
    // Landscape Letter gives x = 2816 and y = 2176.
    if (nOrientation == 2) std::swap(a, b);
    x = RoundHalfUp(a * 1.007874);
    y = RoundHalfUp(b * 1.007874);
}

// The reverse conversion, with the factor 254 / 256: 2176 by 2816 gives 2159 by 2794 again.
void LogicalToPaper(int& nWidth, int& nLength, int x, int y, int nOrientation)
{
    int a = x, b = y;
    if (nOrientation != 1) std::swap(a, b);
    // The shorter side always comes out as the width, whatever the orientation. A paper that the
    // table lists as wider than long, such as Ledger with 4318 by 2794, therefore comes back as
    // 2794 by 4318.
    if (b < a) std::swap(a, b);
    nWidth = RoundHalfUp(a * 0.9921875);
    nLength = RoundHalfUp(b * 0.9921875);
}

// The least margin is the strip the printer cannot reach, taken as equal on opposite sides; the
// greatest is half the page, so that two opposite margins cannot overlap.
PageMarginRanges GetPageMarginRangesFromPaperDimensions(int nPageW, int nPageH, int nPrintW,
                                                        int nPrintH)
{
    PageMarginRanges r;
    // The halves are whole-number divisions done before the conversion to double: a page height of
    // 2816 with 2791 printable gives 12, not 12.5. A printable area larger than the page gives a
    // negative value, which becomes 0.
    const double dVMin = Clamp((nPageH - nPrintH) / 2, 0.0, kMaxMargin);
    // A height of 2816 allows margins up to 1408; a height of 6000 would allow 3000 and is held at
    // 2560.
    const double dVMax = Clamp(nPageH / 2, 0.0, kMaxMargin);
    const double dHMin = Clamp((nPageW - nPrintW) / 2, 0.0, kMaxMargin);
    const double dHMax = Clamp(nPageW / 2, 0.0, kMaxMargin);
    r.dTopMin = r.dBottomMin = dVMin;
    r.dTopMax = r.dBottomMax = dVMax;
    r.dLeftMin = r.dRightMin = dHMin;
    r.dLeftMax = r.dRightMax = dHMax;
    return r;
}

BOOL CheckPageMargins(const CRect& rectPage, const CRect& rectPrintable, double& dTop,
                      double& dLeft, double& dBottom, double& dRight, BOOL bRepair)
{
    // Only the widths and heights of the two rectangles count, not where the printable area lies
    // on the page.
    const PageMarginRanges r = GetPageMarginRangesFromPaperDimensions(
        rectPage.Width(), rectPage.Height(), rectPrintable.Width(), rectPrintable.Height());
    BOOL bValid = TRUE;
    auto check = [&](double& d, double lo, double hi)
    {
        // The limits themselves are allowed. With bRepair a value outside goes to the nearer
        // limit, but the result is still FALSE: it tells whether the margins were valid on entry,
        // and ComputeMarginsRect relies on that to notice a repair.
        if (d < lo || d > hi)
        {
            bValid = FALSE;
            if (bRepair) d = d < lo ? lo : hi;
        }
    };
    check(dTop, r.dTopMin, r.dTopMax);
    check(dBottom, r.dBottomMin, r.dBottomMax);
    check(dLeft, r.dLeftMin, r.dLeftMax);
    check(dRight, r.dRightMin, r.dRightMax);
    return bValid;
}

// The first sheet counts with its full size and each further one only with its printable part,
// because the sheets overlap by their unprintable edges. A page width of 2176 with 2126 printable
// gives 2176 + 2 * 2126 = 6428 for three columns.
CRect ComputePosterRect(const CRect& rectPage, const CRect& rectPrintable, int nRows, int nCols)
{
    CRect rect = rectPage;
    rect.right += (nCols - 1) * rectPrintable.Width();
    rect.bottom += (nRows - 1) * rectPrintable.Height();
    return rect;
}

BOOL ComputeMarginsRect(const CRect& rectPage, const CRect& rectPrintable, PageMargins& m,
                        int nRows, int nCols, CRect& rectOut)
{
    // The margins are repaired in the caller's structure, against the ranges of a single page,
    // even when the poster has several.
    const BOOL bChanged =
        !CheckPageMargins(rectPage, rectPrintable, m.dTop, m.dLeft, m.dBottom, m.dRight, TRUE);
    const CRect rectPoster = ComputePosterRect(rectPage, rectPrintable, nRows, nCols);
    // The whole poster rectangle is the result unless the margins leave a proper one below.
    rectOut = rectPoster;
    if (rectPoster.left <= rectPoster.right && rectPoster.top <= rectPoster.bottom)
    {
        // The margins are taken once from the outer edges of the poster, not from each sheet.
        CRect rect(rectPoster.left + RoundHalfUp(m.dLeft), rectPoster.top + RoundHalfUp(m.dTop),
                   rectPoster.right - RoundHalfUp(m.dRight),
                   rectPoster.bottom - RoundHalfUp(m.dBottom));
        if (rect.left <= rect.right && rect.top <= rect.bottom) rectOut = rect;
    }
    if (bChanged) DiagLog("MARG  Margins adjusted to fit page.\n");
    // Tells whether the margins had to be changed, not whether the rectangle could be computed;
    // rectOut is set either way.
    return bChanged;
}

void GetMaxRowsColsFromPaper(int nPageW, int nPageH, int nPrintW, int nPrintH, int& nRows,
                             int& nCols)
{
    DiagLog("DIAG  GetMaxRowsColsFromPaper() ENTER\n");
    // Solves ComputePosterRect for the count: page + (n - 1) * printable must not exceed kExtent.
    // A page height of 2816 with 2766 printable gives (16000 - 50) / 2766 = 5 rows, which take
    // 13880; a sixth would need 16646. Without a printable size the count is 1, which also avoids
    // dividing by zero.
    nCols = nPrintW > 0 ? (kExtent - (nPageW - nPrintW)) / nPrintW : 1;
    nRows = nPrintH > 0 ? (kExtent - (nPageH - nPrintH)) / nPrintH : 1;
    // At least one sheet is reported, even if a single page is already larger than the extent, and
    // at most six each way.
    nCols = nCols < 1 ? 1 : (nCols > 6 ? 6 : nCols);
    nRows = nRows < 1 ? 1 : (nRows > 6 ? 6 : nRows);
    DiagLog("DIAG  GetMaxRowsColsFromPaper() EXIT\n");
}

void GetMaxPageExtent(int& nExtent, int& nExtentDisplay)
{
    const int nUnit = ZarnSettings().Metric ? 100 : 256;
    // Rounded down to whole display units, so that the shown number and the extent agree. With 256
    // units to the inch this gives 62 and 15872; with 100 it gives 160 and the full 16000.
    nExtent = kExtent / nUnit * nUnit;
    nExtentDisplay = nExtent / nUnit;
}

// Mind the order of the parameters: the length comes before the width here, but after it in
// PaperToLogical.
BOOL GetPaperDimensionsFromTable(int nPaper, int nLength, int nWidth, int nOrientation, int& nPageW,
                                 int& nPageH, int& nPrintW, int& nPrintH)
{
    int w = nWidth, l = nLength;
    int tw = 0, tl = 0;
    // A size from the table replaces the one passed in, which is used only for codes that are
    // unknown or have no size in the table.
    if (GetPaperSize(nPaper, tw, tl))
    {
        w = tw;
        l = tl;
    }
    // Without a size the outputs stay untouched and the caller has to deal with FALSE.
    if (w == 0 || l == 0) return FALSE;
    PaperToLogical(nPageW, nPageH, w, l, nOrientation);
    // The table knows nothing of a printer's edges, so the whole page counts as printable and the
    // least margins become 0.
    nPrintW = nPageW;
    nPrintH = nPageH;
    return TRUE;
}

BOOL GetPaperDimensions(int nPaper, int nLength, int nWidth, int nOrientation, HGLOBAL hDevMode,
                        HGLOBAL hDevNames, int& nPageW, int& nPageH, int& nPrintW, int& nPrintH)
{
    const PrinterPaperFn pfn = ZarnServices().pfnPrinterPaper;
    // The printer is asked only when both handles and the service are there; otherwise, or when it
    // gives no answer, the table decides.
    if (hDevMode && hDevNames && pfn)
    {
        // Kept in locals so that a failed call cannot leave half-filled outputs behind. On this
        // path nOrientation is not applied, as the service is given only the two handles.
        int w = 0, h = 0, pw = 0, ph = 0;
        if (pfn(hDevMode, hDevNames, w, h, pw, ph))
        {
            nPageW = w;
            nPageH = h;
            nPrintW = pw;
            nPrintH = ph;
            return TRUE;
        }
    }
    return GetPaperDimensionsFromTable(nPaper, nLength, nWidth, nOrientation, nPageW, nPageH,
                                       nPrintW, nPrintH);
}

// Copies the fields out byte by byte at their stored offsets, so the result does not depend on how
// the compiler lays out a DEVMODE. When it returns FALSE, rec is left as it was.
BOOL ReadDevMode(HGLOBAL hDevMode, DevModeRecord& rec)
{
    if (!hDevMode || GlobalSize(hDevMode) < kDmMinSize) return FALSE;
    const auto* p = static_cast<const BYTE*>(GlobalLock(hDevMode));
    if (!p) return FALSE;
    std::memcpy(&rec.nSpecVersion, p + kDmSpecVersion, 2);
    std::memcpy(&rec.nDriverVersion, p + kDmDriverVersion, 2);
    std::memcpy(&rec.nOrientation, p + kDmOrientation, 2);
    std::memcpy(&rec.nPaperSize, p + kDmPaperSize, 2);
    std::memcpy(&rec.nPaperLength, p + kDmPaperLength, 2);
    std::memcpy(&rec.nPaperWidth, p + kDmPaperWidth, 2);
    // From the lock on there is no other way out, so each successful lock is released.
    GlobalUnlock(hDevMode);
    return TRUE;
}

BOOL WriteDevModePaper(HGLOBAL hDevMode, int nOrientation, int nPaperSize)
{
    if (!hDevMode || GlobalSize(hDevMode) < kDmMinSize) return FALSE;
    auto* p = static_cast<BYTE*>(GlobalLock(hDevMode));
    if (!p) return FALSE;
    // The fields are 16 bits wide, so the values are narrowed before the copy.
    const int16_t o = (int16_t)nOrientation, s = (int16_t)nPaperSize;
    std::memcpy(p + kDmOrientation, &o, 2);
    std::memcpy(p + kDmPaperSize, &s, 2);
    uint32_t fields = 0;
    std::memcpy(&fields, p + kDmFields, 4);
    // A printer driver heeds the two values only when their bits are set in the mask. The bits are
    // added to those already there, so that other fields stay in force.
    fields |= kDmFieldsOrientation | kDmFieldsPaperSize;
    std::memcpy(p + kDmFields, &fields, 4);
    GlobalUnlock(hDevMode);
    return TRUE;
}

// The block starts with four 16-bit words, and the first three are the offsets of the driver,
// device and port names. Only these offsets are tested, not the strings.
BOOL DevNamesOffsetsValid(HGLOBAL hDevNames)
{
    if (!hDevNames || GlobalSize(hDevNames) < 8) return FALSE;
    const auto* p = static_cast<const BYTE*>(GlobalLock(hDevNames));
    if (!p) return FALSE;
    BOOL bValid = TRUE;
    for (int i = 0; i < 3; ++i)
    {
        uint16_t off = 0;
        std::memcpy(&off, p + 2 * i, 2);
        // An offset below 8 would point into the header itself; 8, right behind it, is the first
        // one accepted. The loop goes on after a bad offset, so the unlock below is always
        // reached.
        if (off < 8 || off > 776) bValid = FALSE;
    }
    GlobalUnlock(hDevNames);
    return bValid;
}
