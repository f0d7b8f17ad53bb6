/*
 * Checks how a printer's answers become paper sizes, matched papers and document settings, with a
 * fake printer in place of a real one. The fixture installs the fake, and a test sets its public
 * fields before calling the code under test; a device name other than "Plotter" leads into the
 * failing paths. DEVMODE and DEVNAMES blocks are global memory handles, which the test frees
 * itself unless a document or device holds them. Messages go to a recording shell and are compared
 * as text. The truncation flag and the application's printer are global, so TearDown resets both
 * for the next test.
 */
#include "editor/model/common/diag_log.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/print/printer_device.h"
#include "editor/shell/tests/shell_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <vector>

namespace
{
// One printer, "Plotter", whose answers the test sets.
class CFakePrinters : public IPrinterSystem
{
public:
    // No open state is kept; the exact name alone decides. GetCaps and GetCurrentDevMode use the
    // same answer for an unknown device.
    bool OpenPrinter(const char* pszDevice) override
    {
        return std::strcmp(pszDevice, "Plotter") == 0;
    }
    bool GetCaps(const char* pszDevice, const DevModeRecord&, PrinterCaps& caps) override
    {
        // The caps are filled in even for an unknown device, so the result has to be checked
        // before they are used.
        caps = m_caps;
        return OpenPrinter(pszDevice);
    }
    HGLOBAL GetCurrentDevMode(const char* pszDevice) override
    {
        if (!OpenPrinter(pszDevice)) return nullptr;
        // Every call makes a new block, which passes to the caller: portrait Letter, with length
        // before width in tenths of a millimetre.
        HGLOBAL h = MakeDevModeBlock("Plotter", 1, 1, 2794, 2159);
        auto* p = static_cast<BYTE*>(GlobalLock(h));
        // Byte 34 is the driver version in an ANSI DEVMODE, after the 32-byte device name and the
        // 2-byte specification version.
        std::memcpy(p + 34, &m_nDriverVersion, 2);
        GlobalUnlock(h);
        return h;
    }
    bool SupportsLandscape(const char*) override { return m_bLandscape; }
    bool GetPapers(const char*, std::vector<PrinterPaper>& papers) override
    {
        // Succeeds for any device and even with an empty list, so a caller has to handle having no
        // papers.
        papers = m_papers;
        return true;
    }
    CString GetDefaultPrinter() override { return "Plotter"; }

    PrinterCaps m_caps;
    // Stamped into the blocks from GetCurrentDevMode; changing it makes a stored DEVMODE look as
    // if it came from another driver version.
    uint16_t m_nDriverVersion = 0;
    bool m_bLandscape = true;
    std::vector<PrinterPaper> m_papers;
};

class PrinterDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The shell is put into the services before the scoped object is built from them.
        m_services.pShell = &m_shell;
        m_pScoped = new CScopedZarnServices(m_services);
    }
    void TearDown() override
    {
        TruncationWarningFlag() = 0;
        delete m_pScoped;
        CPrinterSelection& app = AppPrinter();
        // The handles are freed before the selection is overwritten, as the assignment would lose
        // them.
        if (app.hDevMode) GlobalFree(app.hDevMode);
        if (app.hDevNames) GlobalFree(app.hDevNames);
        app = CPrinterSelection();
    }
    CMessageShell m_shell;
    CZarnServices m_services;
    CScopedZarnServices* m_pScoped = nullptr;
    CFakePrinters m_printers;
    // Declared after m_printers, so the fake is built before it is installed and outlives its
    // installation.
    CScopedPrinterSystem m_scopedPrinters{&m_printers};
    CSettingsGuard m_settings;
};
} // namespace

TEST_F(PrinterDeviceTest, APaperBeyondTheLargestPageIsTruncatedAndSaidOncePerCommand)
{
    // 70 inches wide, 11 high at 600 dpi, printable all but a quarter inch.
    m_printers.m_caps = {1778 - 6, 279 - 6, 70 * 600, 11 * 600, 600, 600};
    int w = 0, h = 0, pw = 0, ph = 0;
    // A value of 1 arms the warning. The call that shows it sets the flag back to 0, so the second
    // call below truncates silently.
    TruncationWarningFlag() = 1;
    PaperDimensionsFromCaps(m_printers.m_caps, w, h, pw, ph);
    // The limit is 62 x 256 = 15872 units.
    EXPECT_EQ(w, 15872);
    EXPECT_EQ(h, 2816);
    // 1772 mm are 17860 units, so 60 units of the width cannot be printed. The printable width is
    // lowered along with the paper's.
    EXPECT_EQ(w - pw, 17920 - 17860); // the unprintable border is kept
    ASSERT_EQ(m_shell.m_texts.size(), 1u);
    EXPECT_EQ(m_shell.m_texts[0],
              "Paper sizes beyond 62 in. are not supported.  Size will be truncated.");
    EXPECT_EQ(TruncationWarningFlag(), 0);
    PaperDimensionsFromCaps(m_printers.m_caps, w, h, pw, ph);
    EXPECT_EQ(m_shell.m_texts.size(), 1u);

    // Metric changes the limit as well as the text, and the flag has to be armed again for the
    // message to appear.
    ZarnSettings().Metric = 1;
    TruncationWarningFlag() = 1;
    PaperDimensionsFromCaps(m_printers.m_caps, w, h, pw, ph);
    EXPECT_EQ(w, 16000);
    EXPECT_EQ(m_shell.m_texts.back(),
              "Paper sizes beyond 160 cm. are not supported.  Size will be truncated.");
}

TEST_F(PrinterDeviceTest, ThePrintableSizeIsThePaperWhenTheDeviceSizeIsWithinAMillimetre)
{
    int w = 0, h = 0, pw = 0, ph = 0;
    // Letter at 300 dpi: 215.9 x 279.4 mm; the device prints 216 x 270 mm.
    PaperDimensionsFromCaps({216, 270, 2550, 3300, 300, 300}, w, h, pw, ph);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(2176, 2816));
    EXPECT_EQ(pw, 2176);
    EXPECT_EQ(ph, 2721); // 270 x 10.07874
    // Through a document's blocks, when the printer answers.
    HGLOBAL hMode = MakeDevModeBlock("Plotter", 1, 1, 2794, 2159);
    HGLOBAL hNames = MakeDevNamesBlock("drv", "Plotter", "port", false);
    m_printers.m_caps = {216, 270, 2550, 3300, 300, 300};
    EXPECT_TRUE(GetPrinterPaperDimensions(hMode, hNames, w, h, pw, ph));
    EXPECT_EQ(ph, 2721);
    GlobalFree(hNames);
    hNames = MakeDevNamesBlock("drv", "Gone", "port", false);
    // A printer that does not open makes no device context: the caller
    // lays out from the paper table.
    EXPECT_FALSE(GetPrinterPaperDimensions(hMode, hNames, w, h, pw, ph));
    // Replaces the fixture's printers with none until the test ends, so even a valid device name
    // gets no answer.
    CScopedPrinterSystem none(nullptr);
    EXPECT_FALSE(GetPrinterPaperDimensions(hMode, hNames, w, h, pw, ph));
    GlobalFree(hMode);
    GlobalFree(hNames);
}

TEST_F(PrinterDeviceTest, DevNamesAreValidOnlyWithTheirStringsInsideTheBlock)
{
    HGLOBAL h = MakeDevNamesBlock("drv", "Plotter", "port", true);
    EXPECT_TRUE(IsValidDevNamesHandle(h, FALSE));
    // TRUE additionally requires that the named printer opens, as the "Nowhere" block below shows.
    EXPECT_TRUE(IsValidDevNamesHandle(h, TRUE));
    CString dev, drv, port;
    EXPECT_TRUE(GetDevNamesStrings(h, dev, drv, port));
    EXPECT_STREQ(dev, "Plotter");
    EXPECT_STREQ(port, "port");
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    const size_t n = GlobalSize(h);
    // The last string loses its terminator: reading it would leave the block.
    p[n - 1] = 'x';
    EXPECT_FALSE(IsValidDevNames(p, n, FALSE));
    // The terminator is put back so that the next refusal is due to the offset alone.
    p[n - 1] = 0;
    // Bytes 2 and 3 of a DEVNAMES hold the offset of the device name; 900 points far beyond this
    // small block.
    const uint16_t far = 900;
    std::memcpy(p + 2, &far, 2);
    EXPECT_FALSE(IsValidDevNames(p, n, FALSE));
    GlobalUnlock(h);
    GlobalFree(h);

    h = MakeDevNamesBlock("drv", "Nowhere", "port", true);
    EXPECT_TRUE(IsValidDevNamesHandle(h, FALSE));
    EXPECT_FALSE(IsValidDevNamesHandle(h, TRUE)); // it does not open
    GlobalFree(h);
}

TEST_F(PrinterDeviceTest, PaperMatchesByCodeThenBySizeElseTakesTheFirst)
{
    HGLOBAL hNames = MakeDevNamesBlock("drv", "Plotter", "port", false);
    // A paper lists its width before its length, while the cases below give the length first. A4
    // stands first so that the fallback differs from a match on Letter.
    m_printers.m_papers = {{9, 2100, 2970, "A4"}, {1, 2159, 2794, "Letter"}};
    struct Case
    {
        int nPaper, nLength, nWidth;
        BOOL bMatched;
        int nWantPaper, nWantLength, nWantWidth;
    };
    const Case cases[] = {
        {1, 1, 1, TRUE, 1, 2794, 2159},         // by code: the printer's size
        {300, 2970, 2100, TRUE, 9, 2970, 2100}, // by exact size: its code
        {5, 3556, 2159, FALSE, 9, 2970, 2100},  // neither: the first paper
    };
    for (const Case& c : cases)
    {
        // Code and size are passed in and out, so each case works on copies.
        int nPaper = c.nPaper, nLength = c.nLength, nWidth = c.nWidth;
        EXPECT_EQ(MatchPrinterPaper(hNames, nullptr, nPaper, nLength, nWidth), c.bMatched);
        EXPECT_EQ(nPaper, c.nWantPaper);
        EXPECT_EQ(std::make_pair(nLength, nWidth), std::make_pair(c.nWantLength, c.nWantWidth));
    }
    m_printers.m_papers.clear();
    int nPaper = 5, nLength = 1, nWidth = 2;
    // With no papers there is no first one to take, and the arguments keep their values.
    EXPECT_FALSE(MatchPrinterPaper(hNames, nullptr, nPaper, nLength, nWidth));
    EXPECT_EQ(nPaper, 5);
    EXPECT_EQ(nLength, 1);
    GlobalFree(hNames);
}

TEST_F(PrinterDeviceTest, RealisingAPrinterKeepsSoundSettingsAndTakesThePrintersWhenNot)
{
    CZarnDoc doc;
    doc.InitPageSetup();
    // No stored printer and no printer at all: nothing to realise.
    {
        CScopedPrinterSystem none(nullptr);
        EXPECT_EQ(RealizeDocPrinter(doc), 0);
        EXPECT_EQ(doc.m_printer.m_hDevMode, nullptr);
    }
    // The default printer is taken; one that cannot print landscape gets
    // portrait in its settings, which the validation then takes.
    m_printers.m_bLandscape = false;
    m_printers.m_papers = {{1, 2159, 2794, "Letter"}};
    // Landscape is asked for here so that the change to portrait below can be seen.
    doc.m_nOrientation = 2;
    doc.SetPageUpdate();
    EXPECT_EQ(RealizeDocPrinter(doc), 1);
    ASSERT_NE(doc.m_printer.m_hDevMode, nullptr);
    DevModeRecord rec;
    ASSERT_TRUE(ReadDevMode(doc.m_printer.m_hDevMode, rec));
    EXPECT_EQ(rec.nOrientation, 1);
    EXPECT_EQ(doc.m_nOrientation, 1);
    EXPECT_TRUE(doc.IsModified());

    // A stored DEVMODE of the printer's versions stands as it is.
    m_printers.m_bLandscape = true;
    // Makes the stored block landscape again. Realising it passes that on to the document, which
    // had been set to portrait above.
    WriteDevModePaper(doc.m_printer.m_hDevMode, 2, 1);
    EXPECT_EQ(RealizeDocPrinter(doc), 1);
    // Another driver version: the printer's settings replace it, the
    // document's orientation is written into them.
    m_printers.m_nDriverVersion = 7;
    EXPECT_EQ(RealizeDocPrinter(doc), 1);
    ASSERT_TRUE(ReadDevMode(doc.m_printer.m_hDevMode, rec));
    EXPECT_EQ(rec.nDriverVersion, 7);
    // The fake's own block says portrait, so landscape shows that the orientation was carried over
    // into the replacement.
    EXPECT_EQ(rec.nOrientation, 2);
    doc.m_printer.Free();
}

TEST_F(PrinterDeviceTest, TheDumpWritesTheBlocksAsStored)
{
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/tt-printer-dump-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    // The folder is set and the diagnostics switched on before they are initialised, so that the
    // log goes into the temporary folder.
    SetDiagLogFolder(dir.c_str());
    g_bDiagnostics = 1;
    InitDiagnostics();
    CPrinterDevice dev;
    // The empty device is dumped first, for the two NULL lines; the filled one gives the rest.
    DumpPrinterDevice(dev);
    dev.m_hDevNames = MakeDevNamesBlock("drv", "Plotter", "port", false);
    dev.m_hDevMode = MakeDevModeBlock("Plotter", 2, 9, 2970, 2100);
    DumpPrinterDevice(dev);
    g_bDiagnostics = 0;
    SetDiagLogFolder(nullptr);
    // Releases both blocks, which the device has held since they were assigned.
    dev.Free();

    std::ifstream in(dir / "Diags.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    // Each line is looked for anywhere in the log, so neither the order nor any extra lines
    // matter.
    for (const char* line :
         {"DUMP   DevNames is NULL", "DUMP   DevMode is NULL", "DUMP   PRINTER DEVICE {",
          "DUMP   DevNames::strDeviceName  ='Plotter'",
          "DUMP   DevMode::dmOrientation   =2 (landscape)",
          "DUMP   DevMode::dmPaperSize     =9 (A4 210 x 297 mm)",
          "DUMP   DevMode::dmPaperLength   =2970 mm/10",
          "DUMP   CPrinterDevice::IsRealized() = TRUE",
          "DUMP   CPrinterDevice::ExistsWindowsDefaultPrinter() = TRUE", "DUMP   } PRINTER DEVICE"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}
