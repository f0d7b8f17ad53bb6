// The document's page set-up: defaults, derived rectangles and the
// validation that keeps paper, orientation, printer blocks, poster grid and
// margins consistent.
#include "editor/model/common/diag_log.h"
#include "editor/model/layout/page_layout.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"

namespace
{
// Writes a named checkpoint to the diagnostic log. SetPageValidate uses it to show which branch a
// validation took, so the numbers follow the branches and need not appear in rising order.
void LogCheckpoint(const char* pszName)
{
    DiagLog("PAGE  CZarnDoc::SetPageValidate() chkpt %s\n", pszName);
}

// Takes the handle by reference and nulls it, so the owner's member is cleared along with the
// memory and a second call on the same handle does nothing.
void FreeBlock(HGLOBAL& h)
{
    if (h) GlobalFree(h);
    h = nullptr;
}
} // namespace

// Puts the page back to its defaults in dependency order: printer, poster grid, orientation and
// paper come first, because RecalcPageRects derives the rectangles from them.
void CZarnDoc::InitPageSetup()
{
    m_printer.Free();
    m_nPosterRows = 1;
    m_nPosterCols = 1;
    m_rectWorkspace.SetRect(-16000, -16000, 16000, 16000);
    m_dPageMarginTop = m_dPageMarginBottom = m_dPageMarginLeft = m_dPageMarginRight = 128.0;
    m_nOrientation = 1;
    m_paper.m_nPaperSize = 1;
    int nWidth = 0, nLength = 0;
    // When the paper table has no entry for size 1, the fixed pair stands in. RecalcPageRects and
    // SetPageValidate fall back on the same 2159 by 2794, so the three places must change
    // together.
    if (!::GetPaperSize(1, nWidth, nLength))
    {
        nWidth = 2159;
        nLength = 2794;
    }
    m_paper.m_nPaperBreadth = nWidth;
    m_paper.m_nPaperLength = nLength;
    RecalcPageRects();
    // Set a second time because RecalcPageRects ends in RecalcMarginsRect, which stores back
    // whatever margins ComputeMarginsRect leaves in its argument.
    m_dPageMarginTop = m_dPageMarginBottom = m_dPageMarginLeft = m_dPageMarginRight = 128.0;
}

// Hands the stored paper, orientation and printer blocks to the global function of the same name;
// the leading :: keeps the call from finding this member again. A FALSE return means no page could
// be worked out, and callers then supply their own fallback.
BOOL CZarnDoc::GetPaperDimensions(int& nPageW, int& nPageH, int& nPrintW, int& nPrintH) const
{
    return ::GetPaperDimensions(m_paper.m_nPaperSize, m_paper.m_nPaperLength,
                                m_paper.m_nPaperBreadth, m_nOrientation, m_printer.m_hDevMode,
                                m_printer.m_hDevNames, nPageW, nPageH, nPrintW, nPrintH);
}

// Passes the work to the installed service hook and returns its result. With no hook installed it
// logs the entry and returns 0.
int CZarnDoc::SetPageRealizePrinter()
{
    if (const RealizePrinterFn pfn = ZarnServices().pfnRealizePrinter) return pfn(*this);
    DiagLog("PAGE  CZarnDoc::SetPageRealizePrinter() Entry\n");
    return 0;
}

void CZarnDoc::GetMaxRowsCols(int& nRows, int& nCols) const
{
    int w = 0, h = 0, pw = 0, ph = 0;
    if (!GetPaperDimensions(w, h, pw, ph))
    {
        // Without a page there is nothing to divide into sheets, so the grid is limited to a
        // single one.
        nRows = nCols = 1;
        return;
    }
    GetMaxRowsColsFromPaper(w, h, pw, ph, nRows, nCols);
}

// Rebuilds the page and printable rectangles from the paper, then the poster and margin rectangles
// from those two. Call it after a change of paper, orientation or printer.
void CZarnDoc::RecalcPageRects()
{
    int w = 0, h = 0, pw = 0, ph = 0;
    if (!GetPaperDimensions(w, h, pw, ph))
    {
        // An unknown paper without a stored size lays out as the default.
        PaperToLogical(w, h, 2159, 2794, m_nOrientation);
        // With no dimensions to go by, the whole page counts as printable.
        pw = w;
        ph = h;
    }
    m_rectPage.SetRect(0, 0, w, h);
    // Centres the printable area by taking the same halved border from both sides. With w = 1000
    // and pw = 900 it runs from 50 to 950. The halving drops a remainder, so pw = 901 gives 49 to
    // 951. SetPageValidate compares against the same formula, and the two must stay identical.
    m_rectPrintable.SetRect((w - pw) / 2, (h - ph) / 2, w - (w - pw) / 2, h - (h - ph) / 2);
    RecalcMarginsRect();
}

// Needs m_rectPage and m_rectPrintable to be up to date. Grid counts below 1 are treated as 1 for
// the calculation, while the members keep their values.
void CZarnDoc::RecalcMarginsRect()
{
    const int nRows = m_nPosterRows < 1 ? 1 : m_nPosterRows;
    const int nCols = m_nPosterCols < 1 ? 1 : m_nPosterCols;
    m_rectPoster = ComputePosterRect(m_rectPage, m_rectPrintable, nRows, nCols);
    PageMargins m{m_dPageMarginTop, m_dPageMarginBottom, m_dPageMarginLeft, m_dPageMarginRight};
    ComputeMarginsRect(m_rectPage, m_rectPrintable, m, nRows, nCols, m_rectMargins);
    // The margins are read back because ComputeMarginsRect may have adjusted them; the members
    // then agree with m_rectMargins.
    m_dPageMarginTop = m.dTop;
    m_dPageMarginBottom = m.dBottom;
    m_dPageMarginLeft = m.dLeft;
    m_dPageMarginRight = m.dRight;
}

// Pages count from 0, row by row. With 3 columns, page 4 is column 1, row 1. Neighbouring pages
// lie one printable width or height apart, not one paper size, so their contents join up.
CRect CZarnDoc::GetPageRect(int nPage) const
{
    const int nCols = m_nPosterCols < 1 ? 1 : m_nPosterCols;
    const int nCol = nPage % nCols, nRow = nPage / nCols;
    CRect rect = m_rectPrintable;
    rect.OffsetRect(nCol * m_rectPrintable.Width(), nRow * m_rectPrintable.Height());
    return rect;
}

BOOL CZarnDoc::SetPosterGrid(int nRows, int nCols)
{
    // Stored as given. RecalcMarginsRect and GetPageRect read counts below 1 as 1, and a repairing
    // SetPageValidate resets a count outside its range.
    m_nPosterRows = nRows;
    m_nPosterCols = nCols;
    return SetPageUpdate();
}

BOOL CZarnDoc::ObjectsWithinMargins()
{
    // An empty diagram counts as fitting. For the rest, an object touching a margin line is still
    // inside, as the comparisons include equality.
    if (!m_pObjList || m_pObjList->IsEmpty()) return TRUE;
    const CRect rect = GetObjSetRect(0, 0, 0, nullptr, FALSE);
    return rect.left >= m_rectMargins.left && rect.top >= m_rectMargins.top &&
           rect.right <= m_rectMargins.right && rect.bottom <= m_rectMargins.bottom;
}

// Returns FALSE when something was wrong, even if bRepair has just put it right, so a second call
// is needed to confirm a repair. The checks run from source to result: printer blocks, paper,
// orientation, rectangles, poster grid, margins. Later checks use values that earlier ones may
// have repaired.
BOOL CZarnDoc::SetPageValidate(BOOL bRepair)
{
    BOOL bValid = TRUE;
    DiagLog("PAGE  CZarnDoc::SetPageValidate(bRepair=%d) ENTER\n", bRepair);

    // Stored printer blocks: both or neither, readable, with sane offsets.
    HGLOBAL& hMode = m_printer.m_hDevMode;
    HGLOBAL& hNames = m_printer.m_hDevNames;
    // True when exactly one of the two handles is set.
    if ((hMode != nullptr) != (hNames != nullptr))
    {
        bValid = FALSE;
        if (bRepair)
        {
            FreeBlock(hMode);
            FreeBlock(hNames);
        }
    }
    else if (hMode && hNames)
    {
        LogCheckpoint("1");
        DevModeRecord dm;
        if (!DevNamesOffsetsValid(hNames))
        {
            LogCheckpoint("2");
            bValid = FALSE;
            if (bRepair)
            {
                LogCheckpoint("3");
                m_printer.Free();
            }
        }
        else if (ReadDevMode(hMode, dm))
        {
            LogCheckpoint("5");
            // The printer block wins over the document: on a mismatch its orientation and paper
            // are copied into the members, before the page is worked out from them.
            if (dm.nOrientation != m_nOrientation)
            {
                bValid = FALSE;
                if (bRepair) m_nOrientation = dm.nOrientation;
            }
            if (dm.nPaperSize != m_paper.m_nPaperSize ||
                dm.nPaperLength != m_paper.m_nPaperLength ||
                dm.nPaperWidth != m_paper.m_nPaperBreadth)
            {
                bValid = FALSE;
                if (bRepair)
                {
                    m_paper.m_nPaperSize = dm.nPaperSize;
                    m_paper.m_nPaperLength = dm.nPaperLength;
                    m_paper.m_nPaperBreadth = dm.nPaperWidth;
                }
            }
        }
        else
        {
            LogCheckpoint("4");
            bValid = FALSE;
            if (bRepair) m_printer.Free();
        }
    }

    // The paper must give a page; its size must match the stored one.
    LogCheckpoint("6");
    int w = 0, h = 0, pw = 0, ph = 0;
    if (GetPaperDimensions(w, h, pw, ph))
    {
        LogCheckpoint("7");
        int nWidth = 0, nLength = 0;
        // Converts the page back to paper units under the current orientation, so the stored
        // breadth and length can be checked against the page they produce.
        LogicalToPaper(nWidth, nLength, w, h, m_nOrientation);
        if (nWidth != m_paper.m_nPaperBreadth || nLength != m_paper.m_nPaperLength)
        {
            bValid = FALSE;
            if (bRepair)
            {
                m_paper.m_nPaperBreadth = nWidth;
                m_paper.m_nPaperLength = nLength;
            }
        }
    }
    else
    {
        LogCheckpoint("6a");
        bValid = FALSE;
        if (bRepair)
        {
            m_paper.m_nPaperSize = 1;
            m_paper.m_nPaperBreadth = 2159;
            m_paper.m_nPaperLength = 2794;
        }
        // The page lays out as the default paper until the next validation.
        PaperToLogical(w, h, 2159, 2794, m_nOrientation);
        pw = w;
        ph = h;
    }

    // The rest checks against the page found above.
    LogCheckpoint("6b");
    // A value repaired to 1 here can still become 2 in the next test, when the page is wider than
    // high.
    if (m_nOrientation != 1 && m_nOrientation != 2)
    {
        bValid = FALSE;
        if (bRepair) m_nOrientation = 1;
    }
    if (m_nOrientation == 1 && h < w)
    {
        // Paper wider than high is landscape whatever the repair flag.
        bValid = FALSE;
        m_nOrientation = 2;
    }

    const CRect rectExtent(-16000, -16000, 16000, 16000);
    if (m_rectWorkspace != rectExtent)
    {
        bValid = FALSE;
        if (bRepair) m_rectWorkspace = rectExtent;
    }
    const CRect rectPage(0, 0, w, h);
    const CRect rectPrintable((w - pw) / 2, (h - ph) / 2, w - (w - pw) / 2, h - (h - ph) / 2);
    if (m_rectPage != rectPage || m_rectPrintable != rectPrintable)
    {
        bValid = FALSE;
        if (bRepair)
        {
            m_rectPage = rectPage;
            m_rectPrintable = rectPrintable;
        }
    }

    LogCheckpoint("8");
    int nMaxRows = 1, nMaxCols = 1;
    // The limits come from the page just worked out, not from m_rectPage, which may still be stale
    // when bRepair is FALSE.
    GetMaxRowsColsFromPaper(w, h, pw, ph, nMaxRows, nMaxCols);
    if (m_nPosterRows < 1 || m_nPosterRows > nMaxRows)
    {
        bValid = FALSE;
        // A count over the limit drops to 1, not to the limit: with at most 4 rows, a stored 6
        // becomes 1.
        if (bRepair) m_nPosterRows = 1;
    }
    if (m_nPosterCols < 1 || m_nPosterCols > nMaxCols)
    {
        bValid = FALSE;
        if (bRepair) m_nPosterCols = 1;
    }

    LogCheckpoint("9");
    // The margins go in as top, left, bottom, right, unlike PageMargins, which takes top, bottom,
    // left, right.
    if (!CheckPageMargins(m_rectPage, m_rectPrintable, m_dPageMarginTop, m_dPageMarginLeft,
                          m_dPageMarginBottom, m_dPageMarginRight, bRepair))
    {
        bValid = FALSE;
        DiagLog("MARG  Margin(s) invalid%s\n", bRepair ? " - corrected" : " - not corrected");
    }

    const int nRows = m_nPosterRows < 1 ? 1 : m_nPosterRows;
    const int nCols = m_nPosterCols < 1 ? 1 : m_nPosterCols;
    // A copy goes into ComputeMarginsRect and is not read back, so this comparison leaves the
    // margin members alone.
    PageMargins m{m_dPageMarginTop, m_dPageMarginBottom, m_dPageMarginLeft, m_dPageMarginRight};
    CRect rectMargins;
    ComputeMarginsRect(m_rectPage, m_rectPrintable, m, nRows, nCols, rectMargins);
    const CRect rectPoster = ComputePosterRect(m_rectPage, m_rectPrintable, nRows, nCols);
    if (m_rectMargins != rectMargins || m_rectPoster != rectPoster)
    {
        bValid = FALSE;
        if (bRepair)
        {
            m_rectMargins = rectMargins;
            m_rectPoster = rectPoster;
        }
    }

    DiagLog("PAGE  CZarnDoc::SetPageValidate(bIsValid=%d) exit\n", bValid);
    return bValid;
}
