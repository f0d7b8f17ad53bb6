// Printer settings blocks, printer questions and the realising of a
// document's printer.
#include "editor/shell/print/printer_device.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/units.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
// Borrowed, not owned: CScopedPrinterSystem sets and restores it. It is null until one is
// installed, and the functions here then answer as if there were no printer.
IPrinterSystem* g_pPrinterSystem = nullptr;
int g_nTruncationWarning = 0;

// DEVMODE: a 32-byte device name, then the fields at their offsets.
constexpr size_t kDmDeviceName = 0;
// Byte offsets into the block, read and written through Read16 and Write16. Note that the paper
// length comes before the width.
constexpr size_t kDmSpecVersion = 32;
constexpr size_t kDmDriverVersion = 34;
constexpr size_t kDmSize = 36;
constexpr size_t kDmDriverExtra = 38;
constexpr size_t kDmFields = 40;
constexpr size_t kDmPaperLength = 48;
constexpr size_t kDmPaperWidth = 50;
constexpr size_t kDevModeSize = 156;
constexpr uint16_t kSpecVersion = 0x0401;
// DEVNAMES: three string offsets and the default flag, then the strings.
constexpr size_t kDevNamesHeader = 8;
constexpr uint16_t kDefaultPrinterBit = 1;
// The largest string offset that MakeDevNamesBlock writes and IsValidDevNames accepts; the two
// must agree.
constexpr uint16_t kMaxOffset = 776;

int RoundHalfUp(double d)
{
    // The cast alone would cut towards zero. Adding a half and taking the floor rounds to the
    // nearest number, with halves going up: 2.5 gives 3 and -2.5 gives -2.
    return (int)std::floor(d + 0.5);
}

uint16_t Read16(const BYTE* p, size_t off)
{
    uint16_t v = 0;
    // Copied byte by byte, as the offset need not be aligned for a 16-bit read.
    std::memcpy(&v, p + off, 2);
    return v;
}

void Write16(BYTE* p, size_t off, uint16_t v)
{
    std::memcpy(p + off, &v, 2);
}

// The string at an offset of a DEVNAMES, when it ends inside the block.
bool DevNamesString(const BYTE* p, size_t nSize, uint16_t off, CString& str)
{
    // An offset inside the header or past the block is refused, and the search for the closing
    // zero stops at the block's end. On failure str keeps its old value.
    if (off < kDevNamesHeader || off >= nSize) return false;
    const void* end = std::memchr(p + off, 0, nSize - off);
    if (!end) return false;
    str = reinterpret_cast<const char*>(p + off);
    return true;
}

CString DeviceOf(HGLOBAL hDevNames)
{
    // Without a readable name this gives the text "Not assigned" and not an empty string, so
    // callers check the block first when they need a real device.
    CString strDevice, strDriver, strPort;
    GetDevNamesStrings(hDevNames, strDevice, strDriver, strPort);
    return strDevice;
}

void FreeBlock(HGLOBAL& h)
{
    // The handle is set to null after freeing, so a second call on it does nothing.
    if (h) GlobalFree(h);
    h = nullptr;
}
} // namespace

IPrinterSystem* GetPrinterSystem()
{
    return g_pPrinterSystem;
}

// Installs p for the lifetime of this object and remembers the one before it. Nested objects must
// end in reverse order, or the wrong system is put back; p itself must outlive the object.
CScopedPrinterSystem::CScopedPrinterSystem(IPrinterSystem* p) : m_pSaved(g_pPrinterSystem)
{
    g_pPrinterSystem = p;
}

CScopedPrinterSystem::~CScopedPrinterSystem()
{
    g_pPrinterSystem = m_pSaved;
}

void RegisterPrintStrings()
{
    // Can be called from each place that shows a message; the texts are registered on the first
    // call only. The unit names come along because the truncation message inserts one.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterUnitStrings();
                       RegisterStrings({
                           {IDS_PAPER_TRUNCATED, "Paper sizes beyond %d %s. are not supported.  "
                                                 "Size will be truncated."},
                           {IDS_PRINT_NO_DIMENSIONS,
                            "Cannot print, custom paper size has no dimensions.  Fix in Print "
                            "Set-up or Page Set-up."},
                           {IDS_PAPER_ZERO_WARNING,
                            "Warning.  Printing is disabled when paper dimensions are zero.  "
                            "Try selecting a different paper or create a custom paper."},
                           {IDS_OBJECTS_OUTSIDE_MARGINS,
                            "Objects are not entirely within page margins.  Continue?"},
                           {IDS_ENTER_VALID_MARGIN, "Enter a valid margin between %s and %s"},
                       });
                   });
}

// ---- the blocks ----

HGLOBAL MakeDevNamesBlock(const char* pszDriver, const char* pszDevice, const char* pszOutput,
                          bool bDefault)
{
    // The lengths include the closing zeros, so the strings lie one after another and each ends by
    // itself.
    const size_t a = std::strlen(pszDriver) + 1, b = std::strlen(pszDevice) + 1,
                 c = std::strlen(pszOutput) + 1;
    // The output string has the highest offset, so checking it covers all three and also keeps
    // them within 16 bits.
    if (kDevNamesHeader + a + b > kMaxOffset) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kDevNamesHeader + a + b + c);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    if (!p) return nullptr;
    Write16(p, 0, (uint16_t)kDevNamesHeader);
    // With an empty driver and output and the device "Office", the strings start at 8, 9 and 16,
    // and the block needs 17 bytes.
    Write16(p, 2, (uint16_t)(kDevNamesHeader + a));
    Write16(p, 4, (uint16_t)(kDevNamesHeader + a + b));
    Write16(p, 6, bDefault ? kDefaultPrinterBit : 0);
    std::memcpy(p + kDevNamesHeader, pszDriver, a);
    std::memcpy(p + kDevNamesHeader + a, pszDevice, b);
    std::memcpy(p + kDevNamesHeader + a + b, pszOutput, c);
    GlobalUnlock(h);
    // The caller owns the block and must free it with GlobalFree.
    return h;
}

HGLOBAL MakeDevModeBlock(const char* pszDevice, int nOrientation, int nPaper, int nLength,
                         int nWidth)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kDevModeSize);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    if (!p) return nullptr;
    // At most 31 characters are copied, so the last byte of the 32-byte field keeps the zero from
    // the allocation and ends the name.
    std::memcpy(p + kDmDeviceName, pszDevice, std::min<size_t>(std::strlen(pszDevice), 31));
    Write16(p, kDmSpecVersion, kSpecVersion);
    // The driver extra stays 0 from the allocation, so CopyDevModeBlock later takes exactly these
    // 156 bytes.
    Write16(p, kDmSize, (uint16_t)kDevModeSize);
    Write16(p, kDmPaperLength, (uint16_t)nLength);
    Write16(p, kDmPaperWidth, (uint16_t)nWidth);
    GlobalUnlock(h);
    WriteDevModePaper(h, nOrientation, nPaper);
    return h;
}

BOOL GetDevNamesStrings(HGLOBAL hDevNames, CString& strDevice, CString& strDriver, CString& strPort)
{
    const char* kNone = "Not assigned";
    // Set before the first return, so the three strings hold a text whatever the outcome.
    strDevice = strDriver = strPort = kNone;
    if (!hDevNames) return FALSE;
    const size_t nSize = GlobalSize(hDevNames);
    const auto* p = static_cast<const BYTE*>(GlobalLock(hDevNames));
    if (!p) return FALSE;
    if (nSize >= kDevNamesHeader)
    {
        // A string that cannot be read falls back by itself and does not spoil the other two.
        if (!DevNamesString(p, nSize, Read16(p, 0), strDriver)) strDriver = kNone;
        if (!DevNamesString(p, nSize, Read16(p, 2), strDevice)) strDevice = kNone;
        if (!DevNamesString(p, nSize, Read16(p, 4), strPort)) strPort = kNone;
    }
    GlobalUnlock(hDevNames);
    // TRUE says that the block has a full header, not that the three strings were readable.
    return nSize >= kDevNamesHeader;
}

void SetDevNamesDefaultBit(HGLOBAL hDevNames, bool bSet)
{
    if (!hDevNames || GlobalSize(hDevNames) < kDevNamesHeader) return;
    auto* p = static_cast<BYTE*>(GlobalLock(hDevNames));
    if (!p) return;
    const uint16_t v = Read16(p, 6);
    // Changes the default bit alone and keeps the other flags.
    Write16(p, 6, bSet ? (v | kDefaultPrinterBit) : (v & ~kDefaultPrinterBit));
    GlobalUnlock(hDevNames);
}

// Stricter than GetDevNamesStrings: one bad string makes the whole block invalid. With bOpenTest
// the printer must also open, so the answer then depends on the printer system and not on the
// block alone.
BOOL IsValidDevNames(const void* pDevNames, size_t nSize, BOOL bOpenTest)
{
    if (!pDevNames || nSize < kDevNamesHeader) return FALSE;
    const auto* p = static_cast<const BYTE*>(pDevNames);
    CString str[3];
    for (int i = 0; i < 3; ++i)
    {
        // The offsets are 16-bit values at 0, 2 and 4 for driver, device and output, which makes
        // str[1] the device name for the open test.
        const uint16_t off = Read16(p, 2 * i);
        if (off < kDevNamesHeader || off > kMaxOffset) return FALSE;
        // The string must end inside the block, or it cannot be read.
        if (!DevNamesString(p, nSize, off, str[i])) return FALSE;
    }
    if (!bOpenTest) return TRUE;
    IPrinterSystem* pSys = GetPrinterSystem();
    return pSys && pSys->OpenPrinter(str[1]) ? TRUE : FALSE;
}

BOOL IsValidDevNamesHandle(HGLOBAL hDevNames, BOOL bOpenTest)
{
    if (!hDevNames) return FALSE;
    const void* p = GlobalLock(hDevNames);
    if (!p) return FALSE;
    // The result is kept until after the unlock, so every path that locked the block releases it.
    const BOOL bValid = IsValidDevNames(p, GlobalSize(hDevNames), bOpenTest);
    GlobalUnlock(hDevNames);
    return bValid;
}

BOOL IsLockableDevMode(HGLOBAL hDevMode)
{
    // Tests that the handle can be locked; the contents of the block are not looked at.
    if (!hDevMode) return FALSE;
    if (!GlobalLock(hDevMode)) return FALSE;
    GlobalUnlock(hDevMode);
    return TRUE;
}

BOOL IsRealizablePrinter(HGLOBAL hDevMode, HGLOBAL hDevNames)
{
    // Both blocks must exist before the more costly open test is made.
    return hDevMode && hDevNames && IsValidDevNamesHandle(hDevNames, TRUE);
}

void CopyGlobalBlock(HGLOBAL& hDest, HGLOBAL hSrc)
{
    // The old destination is freed before the source is read, so the two must not be the same
    // block. A null source therefore leaves a null destination.
    FreeBlock(hDest);
    if (!hSrc) return;
    const size_t n = GlobalSize(hSrc);
    const void* pSrc = GlobalLock(hSrc);
    if (!pSrc) return;
    hDest = GlobalAlloc(GMEM_MOVEABLE, n);
    // When the allocation fails the destination stays null, and the source is still unlocked
    // below.
    if (void* pDest = hDest ? GlobalLock(hDest) : nullptr)
    {
        std::memcpy(pDest, pSrc, n);
        GlobalUnlock(hDest);
    }
    GlobalUnlock(hSrc);
}

void CopyDevModeBlock(HGLOBAL& hDest, HGLOBAL hSrc)
{
    FreeBlock(hDest);
    if (!hSrc) return;
    const size_t nBlock = GlobalSize(hSrc);
    const auto* pSrc = static_cast<const BYTE*>(GlobalLock(hSrc));
    if (!pSrc) return;
    // The DEVMODE's own size and driver extra, never beyond its block.
    size_t n = nBlock;
    // The size fields are read only when the block is long enough to hold them. A size of 156 and
    // a driver extra of 100 in a block of 300 bytes copy 256; a stated total beyond 300 copies
    // 300.
    if (nBlock >= kDmDriverExtra + 2)
        n = std::min(nBlock, (size_t)Read16(pSrc, kDmSize) + Read16(pSrc, kDmDriverExtra));
    hDest = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n);
    if (void* pDest = hDest ? GlobalLock(hDest) : nullptr)
    {
        std::memcpy(pDest, pSrc, n);
        GlobalUnlock(hDest);
    }
    GlobalUnlock(hSrc);
}

// ---- the printer ----

int& TruncationWarningFlag()
{
    // Returned by reference, so callers raise and clear the flag by assigning to the call.
    return g_nTruncationWarning;
}

void PaperDimensionsFromCaps(const PrinterCaps& caps, int& nPageW, int& nPageH, int& nPrintW,
                             int& nPrintH)
{
    // A resolution of 0 or less counts as 1, which avoids a division by zero.
    const int nDpiX = caps.nLogPixelsX > 0 ? caps.nLogPixelsX : 1;
    const int nDpiY = caps.nLogPixelsY > 0 ? caps.nLogPixelsY : 1;
    // The physical size in tenths of a millimetre: 5100 dots at 600 per inch are 8.5 inches, or
    // 2159.
    const int nPaperW = RoundHalfUp((double)caps.nPhysWidth / nDpiX * 254.0);
    const int nPaperL = RoundHalfUp((double)caps.nPhysHeight / nDpiY * 254.0);
    // The printable size comes in whole millimetres, so a difference below one millimetre counts
    // as printing to the edge: 216 mm against 2159 tenths differs by 1 and is taken as the full
    // width.
    const bool bFullW = std::abs(caps.nHorzSizeMm * 10 - nPaperW) < 10;
    const bool bFullH = std::abs(caps.nVertSizeMm * 10 - nPaperL) < 10;
    // Turns tenths of a millimetre into logical units of 256 to the inch: 2159 becomes 2176. A
    // printable width of 203 mm gives 2046 units, and the minimum keeps it from exceeding the
    // page.
    nPageW = RoundHalfUp(nPaperW * 1.007874);
    nPageH = RoundHalfUp(nPaperL * 1.007874);
    nPrintW = bFullW ? nPageW : std::min(nPageW, RoundHalfUp(caps.nHorzSizeMm * 10.07874));
    nPrintH = bFullH ? nPageH : std::min(nPageH, RoundHalfUp(caps.nVertSizeMm * 10.07874));

    int nExtent = 0, nDisplay = 0;
    GetMaxPageExtent(nExtent, nDisplay);
    bool bTruncated = false;
    if (nPageW > nExtent)
    {
        // Keeps the unprintable strip at its width, so it must run before nPageW changes. With a
        // limit of 10000, a page of 12000 and 11800 printable become 10000 and 9800.
        nPrintW = nExtent + nPrintW - nPageW;
        nPageW = nExtent;
        bTruncated = true;
    }
    if (nPageH > nExtent)
    {
        nPrintH = nExtent + nPrintH - nPageH;
        nPageH = nExtent;
        bTruncated = true;
    }
    // The cut itself happens with or without the flag; the flag governs the message alone.
    // Clearing it afterwards keeps further calls in the same update from repeating the warning.
    if (bTruncated && TruncationWarningFlag())
    {
        RegisterPrintStrings();
        const char* pszUnit = LoadStringText(ZarnSettings().Metric ? IDS_UNIT_CM : IDS_UNIT_INCH);
        FormatMessageBoxId(MB_ICONWARNING, IDS_PAPER_TRUNCATED, nDisplay, pszUnit ? pszUnit : "");
        TruncationWarningFlag() = 0;
    }
}

BOOL GetPrinterPaperDimensions(HGLOBAL hDevMode, HGLOBAL hDevNames, int& nPageW, int& nPageH,
                               int& nPrintW, int& nPrintH)
{
    DiagLog("DIAG  GetPaperDimensions() ENTER\n");
    // These sizes stand when the printer cannot be asked. The function then returns FALSE, so a
    // caller can tell them from real ones; they leave 64 units unprintable on each side.
    nPageW = 2176;
    nPageH = 2816;
    nPrintW = 2048;
    nPrintH = 2688;
    BOOL bResult = FALSE;
    IPrinterSystem* pSys = GetPrinterSystem();
    DevModeRecord rec;
    PrinterCaps caps;
    // The order matters: rec must be read before GetCaps uses it, and the names must be valid
    // before DeviceOf takes the device from them.
    if (pSys && ReadDevMode(hDevMode, rec) && IsValidDevNamesHandle(hDevNames, FALSE) &&
        pSys->GetCaps(DeviceOf(hDevNames), rec, caps))
    {
        PaperDimensionsFromCaps(caps, nPageW, nPageH, nPrintW, nPrintH);
        bResult = TRUE;
    }
    DiagLog("DIAG  GetPaperDimensions() EXIT\n");
    return bResult;
}

HGLOBAL GetSafeDevMode(HGLOBAL hDevNames, HGLOBAL hDevMode)
{
    DiagLog("PAGE  GetSafeDevMode() ENTER pDevNames=%p pDevMode=%p\n", hDevNames, hDevMode);
    IPrinterSystem* pSys = GetPrinterSystem();
    if (!pSys || !IsValidDevNamesHandle(hDevNames, FALSE) ||
        !pSys->OpenPrinter(DeviceOf(hDevNames)))
    {
        DiagLog("PAGE  DocumentProperties() failed opening\n");
        return nullptr;
    }
    // The new block holds the printer's current settings and belongs to the caller. A null result
    // covers a missing printer system, invalid names and a printer that does not open.
    HGLOBAL h = pSys->GetCurrentDevMode(DeviceOf(hDevNames));
    if (!h)
    {
        DiagLog("PAGE  DocumentProperties() failed while initializing DEVMODE. Error=%d\n", 0);
        return nullptr;
    }
    DiagLog("PAGE  GetSafeDevMode() EXIT\n");
    return h;
}

BOOL PrinterSupportsLandscape(HGLOBAL hDevNames, HGLOBAL hDevMode)
{
    HGLOBAL h = GetSafeDevMode(hDevNames, hDevMode);
    if (!h) return FALSE;
    // The block was wanted only as proof that the printer answers. Its success also means that a
    // printer system exists, so the next line can use it unchecked.
    GlobalFree(h);
    return GetPrinterSystem()->SupportsLandscape(DeviceOf(hDevNames)) ? TRUE : FALSE;
}

int GetPrinterPapers(HGLOBAL hDevNames, std::vector<PrinterPaper>& papers)
{
    papers.clear();
    IPrinterSystem* pSys = GetPrinterSystem();
    if (!pSys || !IsValidDevNamesHandle(hDevNames, FALSE)) return 0;
    // An empty list or one of more than 1000 papers counts as a failure, so callers see either a
    // usable list or 0 with papers empty.
    if (!pSys->GetPapers(DeviceOf(hDevNames), papers) || papers.empty() || papers.size() > 1000)
    {
        papers.clear();
        return 0;
    }
    return (int)papers.size();
}

BOOL MatchPrinterPaper(HGLOBAL hDevNames, HGLOBAL, int& nPaper, int& nLength, int& nWidth)
{
    std::vector<PrinterPaper> papers;
    // Without a list the three values stay as they were.
    if (GetPrinterPapers(hDevNames, papers) == 0) return FALSE;
    for (const PrinterPaper& p : papers)
        if (p.nCode == nPaper)
        {
            nWidth = p.nWidth;
            nLength = p.nLength;
            return TRUE;
        }
    for (const PrinterPaper& p : papers)
        if (p.nWidth == nWidth && p.nLength == nLength)
        {
            nPaper = p.nCode;
            return TRUE;
        }
    // Nothing matched, so the first paper is taken whole. FALSE therefore can come with changed
    // values. The list is not empty here, as the count was checked above.
    nPaper = papers[0].nCode;
    nWidth = papers[0].nWidth;
    nLength = papers[0].nLength;
    return FALSE;
}

// ---- selections ----

CPrinterSelection& AppPrinter()
{
    // One selection for the whole program, made on the first call; its blocks belong to it.
    static CPrinterSelection sel;
    return sel;
}

void UpdateAppPrinter()
{
    CPrinterSelection& sel = AppPrinter();
    // The two blocks are useful only as a pair, so a half-filled selection is replaced completely.
    if (sel.hDevMode && sel.hDevNames) return;
    IPrinterSystem* pSys = GetPrinterSystem();
    const CString strDevice = pSys ? pSys->GetDefaultPrinter() : CString();
    if (strDevice.IsEmpty()) return;
    // A name that is not empty proves that pSys is set. The old blocks are freed only after the
    // new DEVMODE has arrived, so a failure leaves the selection as it was.
    HGLOBAL hMode = pSys->GetCurrentDevMode(strDevice);
    if (!hMode) return;
    FreeBlock(sel.hDevMode);
    FreeBlock(sel.hDevNames);
    sel.hDevMode = hMode;
    sel.hDevNames = MakeDevNamesBlock("", strDevice, "", true);
}

BOOL TakePrinterFromDoc(CZarnDoc* pDoc)
{
    if (!pDoc) return FALSE;
    // A document without blocks leaves the selection empty, and UpdateAppPrinter can then fill it
    // from the default printer.
    CopyDevModeBlock(AppPrinter().hDevMode, pDoc->m_printer.m_hDevMode);
    CopyGlobalBlock(AppPrinter().hDevNames, pDoc->m_printer.m_hDevNames);
    return TRUE;
}

void SetDocPrinter(CZarnDoc& doc, HGLOBAL hDevMode, HGLOBAL hDevNames)
{
    // An incomplete pair is ignored, so the document keeps its present printer.
    if (!hDevMode || !hDevNames) return;
    CopyDevModeBlock(doc.m_printer.m_hDevMode, hDevMode);
    CopyGlobalBlock(doc.m_printer.m_hDevNames, hDevNames);
}

// Returns 0 when no printer can be had, 1 when the document's set-up was kept or it had no DEVMODE
// before, and 2 when the orientation or the paper with its size came out different.
int RealizeDocPrinter(CZarnDoc& doc)
{
    DiagLog("PAGE  CZarnDoc::SetPageRealizePrinter() Entry\n");
    // References into the document, so assigning to hMode or hNames below replaces its blocks
    // directly.
    HGLOBAL& hMode = doc.m_printer.m_hDevMode;
    HGLOBAL& hNames = doc.m_printer.m_hDevNames;
    const bool bHad = hMode != nullptr;
    DevModeRecord rec;
    if (bHad && ReadDevMode(hMode, rec))
    {
        // A readable DEVMODE overrules the document's own orientation and paper code. The values
        // for the final comparison are saved after this step.
        doc.m_nOrientation = rec.nOrientation;
        doc.m_paper.m_nPaperSize = rec.nPaperSize;
    }
    const int nOrient = doc.m_nOrientation, nPaper = doc.m_paper.m_nPaperSize;
    const int nLength = doc.m_paper.m_nPaperLength, nWidth = doc.m_paper.m_nPaperBreadth;

    if (IsRealizablePrinter(hMode, hNames))
    {
        HGLOBAL hPrinter = GetSafeDevMode(hNames, hMode);
        DevModeRecord mine, theirs;
        if (!hPrinter || !ReadDevMode(hMode, mine) || !ReadDevMode(hPrinter, theirs))
        {
            if (hPrinter) GlobalFree(hPrinter);
            return 0;
        }
        // Matching versions mean that the stored block fits the present driver, so it stays as it
        // is and the fetched one is freed.
        if (mine.nSpecVersion == theirs.nSpecVersion &&
            mine.nDriverVersion == theirs.nDriverVersion)
        {
            GlobalFree(hPrinter);
            DiagLog("PAGE  CZarnDoc::SetPageRealizePrinter() Exit - ok as is\n");
            return 1;
        }
        FreeBlock(hMode);
        // Ownership of the fetched block passes to the document, so it is not freed here. It holds
        // the printer's settings; the document's orientation and paper are written into it further
        // down.
        hMode = hPrinter;
        DiagLog("PAGE  CZarnDoc::SetPageRealizePrinter() updated DEVMODE\n");
    }
    else
    {
        CPrinterSelection& app = AppPrinter();
        // The program's printer is looked up only when its selection is incomplete. Copying it
        // into the document changes the document, hence the modified flag.
        if (!app.hDevMode || !app.hDevNames) UpdateAppPrinter();
        if (!app.hDevMode || !app.hDevNames) return 0;
        CopyDevModeBlock(hMode, app.hDevMode);
        CopyGlobalBlock(hNames, app.hDevNames);
        doc.SetModifiedFlag(TRUE);
    }

    // A printer without landscape gets portrait in its DEVMODE, while the document's own
    // orientation is not changed by this.
    int nWriteOrient = doc.m_nOrientation;
    if (nWriteOrient == 2 && !PrinterSupportsLandscape(hNames, hMode)) nWriteOrient = 1;
    // Adjusts the document's paper fields in place, so it must run before they are written to the
    // DEVMODE. The result is not needed, as the comparison at the end finds a difference.
    MatchPrinterPaper(hNames, hMode, doc.m_paper.m_nPaperSize, doc.m_paper.m_nPaperLength,
                      doc.m_paper.m_nPaperBreadth);
    WriteDevModePaper(hMode, nWriteOrient, doc.m_paper.m_nPaperSize);
    if (auto* p = static_cast<BYTE*>(GlobalLock(hMode)))
    {
        // The size check makes sure that both fields lie inside the block before they are written.
        if (GlobalSize(hMode) >= kDmPaperWidth + 2)
        {
            Write16(p, kDmPaperLength, (uint16_t)doc.m_paper.m_nPaperLength);
            Write16(p, kDmPaperWidth, (uint16_t)doc.m_paper.m_nPaperBreadth);
        }
        GlobalUnlock(hMode);
    }
    doc.SetPageUpdate();

    // A new paper code with the same length and breadth still counts as kept, since the page has
    // not changed. Without an earlier DEVMODE there was nothing to preserve.
    if (bHad && (doc.m_nOrientation != nOrient ||
                 (doc.m_paper.m_nPaperSize != nPaper && (doc.m_paper.m_nPaperLength != nLength ||
                                                         doc.m_paper.m_nPaperBreadth != nWidth))))
    {
        DiagLog("PAGE  CZarnDoc::SetPageRealizePrinter() Exit - unpreserved\n");
        return 2;
    }
    DiagLog("PAGE  CZarnDoc::SetPageRealizePrinter() Exit\n");
    return 1;
}

// ---- the printer record ----

BOOL GetPrinterDeviceNames(const CPrinterDevice& dev, CString& strDevice, CString& strDriver,
                           CString& strPort)
{
    return GetDevNamesStrings(dev.m_hDevNames, strDevice, strDriver, strPort);
}

BOOL PrinterDeviceIsRealized(const CPrinterDevice& dev)
{
    CString strDevice, strDriver, strPort;
    // Needs a DEVNAMES block with a header and a printer that opens under its device name; the
    // DEVMODE plays no part.
    if (!GetPrinterDeviceNames(dev, strDevice, strDriver, strPort)) return FALSE;
    IPrinterSystem* pSys = GetPrinterSystem();
    return pSys && pSys->OpenPrinter(strDevice) ? TRUE : FALSE;
}

BOOL ExistsDefaultPrinter()
{
    IPrinterSystem* pSys = GetPrinterSystem();
    return pSys && !pSys->GetDefaultPrinter().IsEmpty() ? TRUE : FALSE;
}

void DumpPrinterDevice(const CPrinterDevice& dev)
{
    DiagLog("DUMP   PRINTER DEVICE {\n");
    CString strDevice, strDriver, strPort;
    if (GetPrinterDeviceNames(dev, strDevice, strDriver, strPort))
    {
        DiagLog("DUMP   DevNames::strDeviceName  ='%s'\n", (const char*)strDevice);
        DiagLog("DUMP   DevNames::strDriverName  ='%s'\n", (const char*)strDriver);
        DiagLog("DUMP   DevNames::strPortName    ='%s'\n", (const char*)strPort);
    }
    else
        DiagLog("DUMP   DevNames is NULL\n");
    // The block is locked only when it reaches past the paper width, the last field at a fixed
    // offset read here. A shorter one is reported like a missing one.
    const auto* p = dev.m_hDevMode && GlobalSize(dev.m_hDevMode) >= kDmPaperWidth + 2
                        ? static_cast<const BYTE*>(GlobalLock(dev.m_hDevMode))
                        : nullptr;
    if (p)
    {
        // One byte more than the field, so a name that fills all 32 bytes still ends with a zero.
        char name[33] = {};
        std::memcpy(name, p + kDmDeviceName, 32);
        uint32_t fields = 0;
        std::memcpy(&fields, p + kDmFields, 4);
        DevModeRecord rec;
        ReadDevMode(dev.m_hDevMode, rec);
        CString strPaper;
        GetPaperName(rec.nPaperSize, strPaper);
        DiagLog("DUMP   DevMode::dmDeviceName    ='%s'\n", name);
        DiagLog("DUMP   DevMode::dmSpecVersion   =0x%04X\n", rec.nSpecVersion);
        DiagLog("DUMP   DevMode::dmDriverVersion =0x%04X\n", rec.nDriverVersion);
        DiagLog("DUMP   DevMode::dmSize          =%d\n", Read16(p, kDmSize));
        DiagLog("DUMP   DevMode::dmDriverExtra   =%d\n", Read16(p, kDmDriverExtra));
        DiagLog("DUMP   DevMode::dmFields        =0x%08X\n", fields);
        DiagLog("DUMP   DevMode::dmOrientation   =%d (%s)\n", rec.nOrientation,
                rec.nOrientation == 1 ? "portrait" : "landscape");
        DiagLog("DUMP   DevMode::dmPaperSize     =%d (%s)\n", rec.nPaperSize,
                (const char*)strPaper);
        DiagLog("DUMP   DevMode::dmPaperLength   =%d mm/10\n", rec.nPaperLength);
        DiagLog("DUMP   DevMode::dmPaperWidth    =%d mm/10\n", rec.nPaperWidth);
        GlobalUnlock(dev.m_hDevMode);
    }
    else
        DiagLog("DUMP   DevMode is NULL\n");
    // This opens the printer, so the dump does more than read the two blocks.
    DiagLog("DUMP   CPrinterDevice::IsRealized() = %s\n",
            PrinterDeviceIsRealized(dev) ? "TRUE" : "FALSE");
    DiagLog("DUMP   CPrinterDevice::ExistsWindowsDefaultPrinter() = %s\n",
            ExistsDefaultPrinter() ? "TRUE" : "FALSE");
    DiagLog("DUMP   } PRINTER DEVICE\n");
}
