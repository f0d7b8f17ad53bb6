// The printer side of the page model: the printer settings blocks (DEVMODE
// and DEVNAMES) that the program and every document keep, their checks and
// copies, the sizes a printer reports for its paper (truncated to the
// largest page), the printer's own settings, papers and landscape support,
// and the printer record dumped to the diagnostics log.
//
// Printers are reached through IPrinterSystem, installed by the program (and
// by tests). With none installed no printer opens: every question about one
// fails and the page model lays out from the paper table.
#pragma once

#include "editor/model/layout/page_layout.h"
#include "editor/model/layout/page_setup_types.h"
#include "platform/base/cstring.h"
#include "platform/base/global_memory.h"

#include <vector>

class CZarnDoc;

// What a printer device context answers about the paper set in a DEVMODE.
struct PrinterCaps
{
    int nHorzSizeMm = 0; // printable width in millimetres (HORZSIZE)
    int nVertSizeMm = 0; // printable height in millimetres (VERTSIZE)
    int nPhysWidth = 0;  // paper width in device pixels (PHYSICALWIDTH)
    int nPhysHeight = 0; // paper height in device pixels (PHYSICALHEIGHT)
    int nLogPixelsX = 0; // device pixels per inch (LOGPIXELSX)
    int nLogPixelsY = 0; // (LOGPIXELSY)
};

// One paper a printer offers: its code, size in tenths of a millimetre and name.
struct PrinterPaper
{
    int nCode = 0;
    int nWidth = 0;
    int nLength = 0;
    CString strName;
};

// The printers of the system.
class IPrinterSystem
{
public:
    virtual ~IPrinterSystem() = default;
    // Whether the named printer can be opened.
    virtual bool OpenPrinter(const char* pszDevice) = 0;
    // The device capabilities for the paper and orientation of rec; false
    // when no device context can be made.
    virtual bool GetCaps(const char* pszDevice, const DevModeRecord& rec, PrinterCaps& caps) = 0;
    // The printer's current settings as a new DEVMODE block, or null.
    virtual HGLOBAL GetCurrentDevMode(const char* pszDevice) = 0;
    // Whether the printer prints landscape.
    virtual bool SupportsLandscape(const char* pszDevice) = 0;
    // The printer's papers; false when they cannot be read.
    virtual bool GetPapers(const char* pszDevice, std::vector<PrinterPaper>& papers) = 0;
    // The default printer's name, empty when there is none.
    virtual CString GetDefaultPrinter() = 0;
};

// The installed printer system, null when none.
IPrinterSystem* GetPrinterSystem();
// Installs one for its lifetime (null: none) and puts the previous back.
class CScopedPrinterSystem
{
public:
    explicit CScopedPrinterSystem(IPrinterSystem* p);
    ~CScopedPrinterSystem();
    CScopedPrinterSystem(const CScopedPrinterSystem&) = delete;
    CScopedPrinterSystem& operator=(const CScopedPrinterSystem&) = delete;

private:
    IPrinterSystem* m_pSaved;
};

// ---- the blocks ----
// A DEVNAMES block naming a printer (the default-printer bit when bDefault).
HGLOBAL MakeDevNamesBlock(const char* pszDriver, const char* pszDevice, const char* pszOutput,
                          bool bDefault);
// A DEVMODE block for a device with paper and orientation set.
HGLOBAL MakeDevModeBlock(const char* pszDevice, int nOrientation, int nPaper, int nLength,
                         int nWidth);
// The three strings of a DEVNAMES block; FALSE without a usable one.
BOOL GetDevNamesStrings(HGLOBAL hDevNames, CString& strDevice, CString& strDriver,
                        CString& strPort);
// Sets or clears the default-printer bit of a DEVNAMES block.
void SetDevNamesDefaultBit(HGLOBAL hDevNames, bool bSet);
// A DEVNAMES whose three offsets lie between 8 and 776 inside its block;
// with bOpenTest its device must also open as a printer.
BOOL IsValidDevNames(const void* pDevNames, size_t nSize, BOOL bOpenTest);
BOOL IsValidDevNamesHandle(HGLOBAL hDevNames, BOOL bOpenTest);
BOOL IsLockableDevMode(HGLOBAL hDevMode);
// Both blocks present and the DEVNAMES valid with the open test.
BOOL IsRealizablePrinter(HGLOBAL hDevMode, HGLOBAL hDevNames);
// Frees hDest, then copies the whole source block (null stays null).
void CopyGlobalBlock(HGLOBAL& hDest, HGLOBAL hSrc);
// The same for a DEVMODE: only its size plus its driver-extra bytes.
void CopyDevModeBlock(HGLOBAL& hDest, HGLOBAL hSrc);

// ---- the printer ----
// Set while Page Setup, Print Setup or Print validate a page, so that
// message 720 shows at most once per command.
int& TruncationWarningFlag();
// Steps 3 to 6 of the printer's paper dimensions: paper and printable size
// in logical units from the device's answers, each page side truncated to
// the largest page extent (message 720 when the warning flag is set, which
// it then clears).
void PaperDimensionsFromCaps(const PrinterCaps& caps, int& nPageW, int& nPageH, int& nPrintW,
                             int& nPrintH);
// Paper dimensions from the printer the blocks name (logged); FALSE when no
// printer device context can be made.
BOOL GetPrinterPaperDimensions(HGLOBAL hDevMode, HGLOBAL hDevNames, int& nPageW, int& nPageH,
                               int& nPrintW, int& nPrintH);
// The current settings of the printer a DEVNAMES names, or null (logged).
HGLOBAL GetSafeDevMode(HGLOBAL hDevNames, HGLOBAL hDevMode);
BOOL PrinterSupportsLandscape(HGLOBAL hDevNames, HGLOBAL hDevMode);
// The printer's papers (1 to 1000 of them); 0 on failure.
int GetPrinterPapers(HGLOBAL hDevNames, std::vector<PrinterPaper>& papers);
// The document's paper among the printer's: by code, else by exact size,
// else the first (FALSE). Without papers FALSE and nothing changes.
BOOL MatchPrinterPaper(HGLOBAL hDevNames, HGLOBAL hDevMode, int& nPaper, int& nLength, int& nWidth);

// The program's printer selection (what the print dialogs show and change).
struct CPrinterSelection
{
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
};
CPrinterSelection& AppPrinter();
// Fills the program's selection from the default printer when it has none.
void UpdateAppPrinter();
// The program's selection becomes a copy of the document's blocks; FALSE
// without a document.
BOOL TakePrinterFromDoc(CZarnDoc* pDoc);
// Replaces the document's blocks with copies when both are given.
void SetDocPrinter(CZarnDoc& doc, HGLOBAL hDevMode, HGLOBAL hDevNames);
// The printer part of SetPageRealizePrinter, installed as the document's
// service: 0, 1 or 2.
int RealizeDocPrinter(CZarnDoc& doc);

// The printer record (model's CPrinterDevice): its names ("Not assigned"
// for a missing one; FALSE without a DEVNAMES), whether its printer opens,
// whether the system has a default printer, and the dump to the
// diagnostics log.
BOOL GetPrinterDeviceNames(const CPrinterDevice& dev, CString& strDevice, CString& strDriver,
                           CString& strPort);
BOOL PrinterDeviceIsRealized(const CPrinterDevice& dev);
BOOL ExistsDefaultPrinter();
void DumpPrinterDevice(const CPrinterDevice& dev);

// Message numbers of printing and page set-up.
enum : UINT
{
    IDS_PAPER_TRUNCATED = 720,
    IDS_PRINT_NO_DIMENSIONS = 831,
    IDS_PAPER_ZERO_WARNING = 832,
    IDS_OBJECTS_OUTSIDE_MARGINS = 833,
    IDS_ENTER_VALID_MARGIN = 546,
};
// Registers the texts above.
void RegisterPrintStrings();
