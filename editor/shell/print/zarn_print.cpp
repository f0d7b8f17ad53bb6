// The print loop, its two drivers (the print framework and PDF files) and
// the print commands.
#include "editor/shell/print/zarn_print.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/layout/page_layout.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/print/printer_device.h"
#include "editor/shell/common/program_folders.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <wx/app.h>
#include <wx/dc.h>
#include <wx/docview.h>
#include <wx/graphics.h>
#include <wx/printdlg.h>
#include <wx/richmsgdlg.h>

namespace
{
// Draws one page of the view through a Cairo recording of w x h device
// pixels at nDpi, replayed onto cr scaled by dScaleX and dScaleY (1 when cr
// takes the printer's pixels); false when the recording could not be made.
bool PrintPageThroughRecording(CZarnView* pView, CPrintInfo& info, cairo_t* cr, int w, int h,
                               int nDpi, double dScaleX = 1.0, double dScaleY = 1.0)
{
    // The size and resolution are checked before the surface exists: nDpi divides below, and
    // nothing has to be released on this return.
    if (!cr || w <= 0 || h <= 0 || nDpi <= 0) return false;
    // Null extents make the recording unbounded, and the alpha content lets whatever cr already
    // holds show through where the page draws nothing.
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    bool bDrawn = false;
    {
        // The block ends the CDC's life before the recording is replayed and released, so the CDC
        // cannot outlive the surface it is attached to.
        CDC dc;
        // The page is handed over in points, 72 to the inch: 2550 x 3300 pixels at 300 dpi become
        // 612 x 792.
        if (dc.AttachSurface(rec, nDpi, w * 72.0 / nDpi, h * 72.0 / nDpi))
        {
            pView->OnPrint(&dc, info);
            dc.Flush();
            bDrawn = true;
        }
    }
    if (bDrawn)
    {
        // cr belongs to the caller's DC, so the scale and the source set here must not stay on it.
        cairo_save(cr);
        // Turns points back into cr's units. At 300 dpi the factor is about 4.17, so 612 points
        // cover 2550 pixels again; with a preview scale of 0.2 they cover 510.
        cairo_scale(cr, dScaleX * nDpi / 72.0, dScaleY * nDpi / 72.0);
        cairo_set_source_surface(cr, rec, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // Drops only the reference taken here; Cairo counts references, so a target that still needs
    // the recording keeps it alive.
    cairo_surface_destroy(rec);
    return bDrawn;
}

// The Cairo context under a print framework DC: the printer's own, or the
// graphics context of the preview's memory DC.
cairo_t* CairoOfDC(wxDC* pDC)
{
    // The context is borrowed from the DC, so the caller must not destroy it. A null result makes
    // PrintPageThroughRecording report failure.
    if (!pDC) return nullptr;
    if (void* p = pDC->GetImpl()->GetCairoContext()) return static_cast<cairo_t*>(p);
    if (wxGraphicsContext* gc = pDC->GetGraphicsContext())
        return static_cast<cairo_t*>(gc->GetNativeContext());
    return nullptr;
}

// The objects-outside-margins warning (the "Warning" dialog with its check
// box); false when the user cancels. The check box turns the warning off.
bool ConfirmObjectsOutsideMargins()
{
    // The print strings are registered ahead of each use of their ids in this file.
    RegisterPrintStrings();
    const CString text = LoadStringText(IDS_OBJECTS_OUTSIDE_MARGINS);
    BOOL bDontShow = FALSE;
    BOOL bOk = TRUE;
    // The installed warning service asks in place of the toolkit's dialog, which is built only
    // when there is none.
    if (ILoadWarningUI* pUI = ZarnServices().pLoadWarnings)
        bOk = pUI->ShowWarningDialog(text, bDontShow);
    else
    {
        wxRichMessageDialog dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr,
                                wxString::FromUTF8(text.GetString()), "Warning",
                                wxOK | wxCANCEL | wxICON_WARNING);
        dlg.ShowCheckBox("&Don't show this warning again");
        bOk = dlg.ShowModal() == wxID_OK;
        bDontShow = dlg.IsCheckBoxChecked();
    }
    // This is stored whatever the answer was: checking the box and pressing Cancel stops this job
    // and also silences the question for later ones.
    ZarnSettings().WarnOutsideMargins = !bDontShow;
    return bOk != FALSE;
}

// Null in gives null out, so the commands need to test only the document.
CZarnDoc* DocOf(CZarnView* pView)
{
    return pView ? pView->GetDocument() : nullptr;
}
} // namespace

// ---- the view's print steps ----

BOOL CZarnView::OnPreparePrinting(CPrintInfo& info)
{
    // Each cell of the poster is one page: 2 rows by 3 columns give pages 1 to 6. The lower bound
    // of 1 keeps the range valid when the product is zero.
    CZarnDoc* pDoc = GetDocument();
    info.nMinPage = 1;
    info.nMaxPage = pDoc ? std::max(1, pDoc->GetPosterRows() * pDoc->GetPosterCols()) : 1;
    return pDoc != nullptr;
}

// Holds the editor still during a real job. Pending repaints are done before the freeze, since a
// frozen window shows none. OnEndPrinting must follow, or the window stays frozen and the frame
// disabled.
void CZarnView::OnBeginPrinting()
{
    m_ctx.m_nTarget = DRAWTARGET_PRINTER;
    if (m_pWnd)
    {
        m_pWnd->Update();
        m_pWnd->Freeze();
    }
    if (m_pFrameWnd) m_pFrameWnd->Disable();
}

// Draws the page info.nCurPage. The drawing context is rebuilt from pDC for each page, so one
// routine serves a recording and a PDF page alike. Reset comes first because it would undo the
// fields set after it, and the extents are read only once PrepareTargetDC has worked on the DC.
void CZarnView::OnPrint(CDC* pDC, CPrintInfo& info)
{
    m_ctx.Reset();
    // Set here as well as in OnBeginPrinting, because a preview gets here without that call.
    m_ctx.m_nTarget = DRAWTARGET_PRINTER;
    m_ctx.m_nQuality = kDisplayQualityFlags;
    m_ctx.m_nFilter = DRAWFILTER_ALL;
    m_ctx.m_nPageWidth = pDC->GetDeviceCaps(HORZRES);
    m_ctx.m_nPageHeight = pDC->GetDeviceCaps(VERTRES);
    m_ctx.m_nDevWidth = m_ctx.m_nPageWidth;
    m_ctx.m_nDevHeight = m_ctx.m_nPageHeight;
    m_ctx.m_nPage = info.nCurPage;
    PrepareTargetDC(pDC, 2);
    m_ctx.m_sizeWindowExt = pDC->GetWindowExt();
    m_ctx.m_sizeViewportExt = pDC->GetViewportExt();
    OnDraw(pDC);
}

// Undoes OnBeginPrinting. The IsFrozen test avoids a thaw without a matching freeze, and the view
// is repainted because its drawing context served the printer meanwhile.
void CZarnView::OnEndPrinting()
{
    m_ctx.m_nTarget = DRAWTARGET_VIEW;
    if (m_pFrameWnd) m_pFrameWnd->Enable();
    if (m_pWnd && m_pWnd->IsFrozen()) m_pWnd->Thaw();
    InvalidateAll();
}

// ---- the print framework's printout ----

CZarnPrintout::CZarnPrintout(CZarnView* pView, bool bPreview)
    : wxPrintout(pView && pView->GetDocument()
                     ? wxString::FromUTF8(pView->GetDocument()->GetTitle().GetString())
                     : wxString("Diagram")),
      m_pView(pView)
{
    // This flag chooses between the two uses of the class: a preview skips the begin and end steps
    // and shrinks its pages to a bitmap.
    m_info.bPreview = bPreview;
}

// Fills the range that HasPage and GetPageInfo answer from. Without a view it stays at its
// default, the single page 1.
void CZarnPrintout::OnPreparePrinting()
{
    if (m_pView) m_pView->OnPreparePrinting(m_info);
}

bool CZarnPrintout::HasPage(int nPage)
{
    return nPage >= m_info.nMinPage && nPage <= m_info.nMaxPage;
}

void CZarnPrintout::GetPageInfo(int* pMinPage, int* pMaxPage, int* pFrom, int* pTo)
{
    *pMinPage = *pFrom = m_info.nMinPage;
    *pMaxPage = *pTo = m_info.nMaxPage;
}

// A preview must not freeze the view or disable the frame, so the step runs for real jobs only.
void CZarnPrintout::OnBeginPrinting()
{
    if (m_pView && !m_info.bPreview) m_pView->OnBeginPrinting();
}

// The condition has to match the one in OnBeginPrinting, so that the two steps stay paired.
void CZarnPrintout::OnEndPrinting()
{
    if (m_pView && !m_info.bPreview) m_pView->OnEndPrinting();
}

// Returning false makes the print framework cancel the job, so a page that cannot be drawn ends
// the printing.
bool CZarnPrintout::OnPrintPage(int nPage)
{
    if (!m_pView) return false;
    int w = 0, h = 0, dpiX = 0, dpiY = 0;
    GetPageSizePixels(&w, &h);
    // Only the horizontal resolution is passed on; the page is drawn at one resolution for both
    // directions.
    GetPPIPrinter(&dpiX, &dpiY);
    m_info.nCurPage = nPage;
    // A preview draws the page in the printer's pixels; only the print
    // steps' drawing context says it is printing.
    const int nTarget = m_pView->GetDrawContext().m_nTarget;
    // The preview's bitmap is smaller than the printer's page: the page is
    // drawn in the printer's pixels and shrunk to the bitmap.
    double dScaleX = 1.0, dScaleY = 1.0;
    // For example, a 2550 x 3300 page on a 510 x 660 bitmap gives 0.2 both ways. The size test
    // keeps the divisions from dividing by zero.
    if (m_info.bPreview && GetDC() && w > 0 && h > 0)
    {
        const wxSize size = GetDC()->GetSize();
        dScaleX = (double)size.x / w;
        dScaleY = (double)size.y / h;
    }
    const bool bDrawn = PrintPageThroughRecording(m_pView, m_info, CairoOfDC(GetDC()), w, h, dpiX,
                                                  dScaleX, dScaleY);
    // OnPrint leaves the context set to the printer. A real job has that put back by
    // OnEndPrinting, but a preview never calls it, so the view's target is restored here.
    if (m_info.bPreview) m_pView->GetDrawContext().m_nTarget = nTarget;
    if (!bDrawn) DiagLog("ERR!  Printing: page %d could not be drawn on this device\n", nPage);
    return bDrawn;
}

// ---- PDF files ----

BOOL PrintViewToPdf(CZarnView* pView, const char* pszPath, int nDpi)
{
    CZarnDoc* pDoc = DocOf(pView);
    if (!pDoc || !pszPath || nDpi <= 0) return FALSE;
    const CRect& page = pDoc->m_rectPage;
    const CRect& printable = pDoc->m_rectPrintable;
    if (page.Width() < 1 || page.Height() < 1) return FALSE;
    // Document units are 256 to the inch: a width of 2176 is 8.5 inches, or 2550 pixels at 300
    // dpi.
    auto toDevice = [nDpi](int n) { return (int)std::lround((double)n * nDpi / 256.0); };
    CPrintInfo info;
    if (!pView->OnPreparePrinting(info)) return FALSE;
    CDC dc;
    if (!dc.CreatePdfFile(pszPath, toDevice(page.Width()), toDevice(page.Height()), nDpi))
        return FALSE;
    // The checks that can return early all lie above this call, so none of them can leave the
    // window frozen.
    pView->OnBeginPrinting();
    BOOL bOk = TRUE;
    for (int n = info.nMinPage; n <= info.nMaxPage && bOk; ++n)
    {
        info.nCurPage = n;
        dc.StartPage();
        // The printable area sits centred on the paper; the page's drawing
        // covers it only.
        CDC pageDC;
        cairo_surface_t* surface = dc.GetSurface();
        // The rectangle is in points, whatever nDpi is. Paper 2176 units wide with a printable
        // width of 2048 leaves 64 units, or 18 points, on each side.
        cairo_surface_t* sub = cairo_surface_create_for_rectangle(
            surface, (page.Width() - printable.Width()) / 2.0 * 72.0 / 256.0,
            (page.Height() - printable.Height()) / 2.0 * 72.0 / 256.0,
            printable.Width() * 72.0 / 256.0, printable.Height() * 72.0 / 256.0);
        if (pageDC.AttachSurface(sub, nDpi, printable.Width() * 72.0 / 256.0,
                                 printable.Height() * 72.0 / 256.0))
        {
            // OnPrint gets the CDC of the printable area, not the one of the whole paper, so it
            // measures its page from that area.
            pView->OnPrint(&pageDC, info);
            pageDC.Flush();
            // pageDC lets go of the sub-surface before that is destroyed and before the page ends.
            pageDC.DeleteDC();
        }
        else
            bOk = FALSE;
        cairo_surface_destroy(sub);
        // Runs after a failed attach too, so that each StartPage has its EndPage; the loop
        // condition then stops the job.
        if (!dc.EndPage()) bOk = FALSE;
    }
    // Reached after success and failure alike, which is what releases the window and the frame.
    pView->OnEndPrinting();
    // Closed explicitly because the result counts: a failure in finishing the file also makes the
    // job fail.
    if (!dc.DeleteDC()) bOk = FALSE;
    return bOk;
}

// ---- the commands ----

wxPrintData MakePrintData(const CZarnDoc& doc)
{
    wxPrintData data;
    // Orientation 2 is landscape and anything else portrait; FilePrintSetup writes back 2 or 1.
    data.SetOrientation(doc.m_nOrientation == 2 ? wxLANDSCAPE : wxPORTRAIT);
    // With no named paper, the size set next is the one that counts.
    data.SetPaperId(wxPAPER_NONE);
    // The document keeps tenths of a millimetre and the framework whole ones: 2159 x 2794 becomes
    // 216 x 279.
    data.SetPaperSize(wxSize((int)std::lround(doc.m_paper.m_nPaperBreadth / 10.0),
                             (int)std::lround(doc.m_paper.m_nPaperLength / 10.0)));
    // Print to File writes into the user's documents folder, named after
    // the diagram, instead of into the program's working folder.
    CString strTitle;
    GetFileTitleOfPath(doc.GetPathName(), strTitle);
    // Without a title the file would be named just ".pdf".
    if (strTitle.IsEmpty()) strTitle = "Diagram";
    data.SetFilename(
        wxString::FromUTF8((DefaultUserFolder(nullptr) + strTitle + ".pdf").GetString()));
    return data;
}

// When this returns true the caller owes a FinishPrintJob; a declined warning has already been
// followed by one here. The page rectangle is read only after the margins and the printer have
// been brought up to date.
bool PreparePrintJob(CZarnDoc& doc)
{
    doc.RecalcMarginsRect();
    doc.SetPageRealizePrinter();
    TakePrinterFromDoc(&doc);
    const CRect& page = doc.m_rectPage;
    if (page.Width() < 1 || page.Height() < 1)
    {
        RegisterPrintStrings();
        FormatMessageBoxId(MB_ICONWARNING, IDS_PRINT_NO_DIMENSIONS);
        return false;
    }
    int nExtent = 0, nDisplay = 0;
    GetMaxPageExtent(nExtent, nDisplay);
    // Set only when neither side equals the extent: a 2176 x 2816 page with an extent of 2816
    // leaves it off.
    TruncationWarningFlag() = page.Width() != nExtent && page.Height() != nExtent;
    // The question comes last in the chain, so the user is asked only if the warning is on, the
    // page is shown and objects really lie outside.
    if (ZarnSettings().WarnOutsideMargins && ZarnSettings().ShowPage &&
        !doc.ObjectsWithinMargins() && !ConfirmObjectsOutsideMargins())
    {
        FinishPrintJob(doc);
        return false;
    }
    return true;
}

void FinishPrintJob(CZarnDoc& doc)
{
    // The page is updated while the truncation flag still has the job's value; it is cleared only
    // afterwards.
    doc.SetPageUpdate();
    TruncationWarningFlag() = 0;
    doc.UpdateAllViews(nullptr);
}

bool FilePrint(CZarnView* pView, wxWindow* pParent, bool bPrompt)
{
    CZarnDoc* pDoc = DocOf(pView);
    if (!pDoc) return false;
    DiagLog("USER  Print\n");
    if (!PreparePrintJob(*pDoc)) return false;
    wxPrintDialogData data(MakePrintData(*pDoc));
    CPrintInfo info;
    // The dialog needs the page range before it opens; the printout works out its own copy later.
    pView->OnPreparePrinting(info);
    data.SetMinPage(info.nMinPage);
    data.SetMaxPage(info.nMaxPage);
    data.SetFromPage(info.nMinPage);
    data.SetToPage(info.nMaxPage);
    wxPrinter printer(&data);
    CZarnPrintout printout(pView);
    // The printout may live on the stack, since wxPrinter does not take ownership of it.
    const bool bPrinted = printer.Print(pParent, &printout, bPrompt);
    // A cancelled dialog also returns false, so only a real printer error is logged.
    if (!bPrinted && wxPrinter::GetLastError() == wxPRINTER_ERROR)
        DiagLog("ERR!  Printing failed\n");
    FinishPrintJob(*pDoc);
    return bPrinted;
}

wxFrame* FilePrintPreview(CZarnView* pView, wxWindow* pParent, wxPrintPreview** ppPreview)
{
    CZarnDoc* pDoc = DocOf(pView);
    if (!pDoc) return nullptr;
    // Takes the first three steps of PreparePrintJob without its page check, its margin question
    // or its truncation flag.
    pDoc->RecalcMarginsRect();
    pDoc->SetPageRealizePrinter();
    TakePrinterFromDoc(pDoc);
    wxPrintData data = MakePrintData(*pDoc);
    // The preview owns both printouts: the first draws the screen pages, the second does the real
    // job when the user prints from the preview.
    auto* pPreview =
        new wxPrintPreview(new CZarnPrintout(pView, true), new CZarnPrintout(pView), &data);
    if (!pPreview->IsOk())
    {
        delete pPreview;
        return nullptr;
    }
    // The frame takes over the preview and deletes it on closing, so the pointer given out in
    // ppPreview is good only while the frame exists.
    auto* pFrame =
        new wxPreviewFrame(pPreview, pParent, "Print Preview", wxDefaultPosition, wxSize(800, 700));
    pFrame->Initialize();
    pFrame->Show();
    if (ppPreview) *ppPreview = pPreview;
    return pFrame;
}

void FilePrintSetup(CZarnView* pView, wxWindow* pParent)
{
    CZarnDoc* pDoc = DocOf(pView);
    if (pDoc)
    {
        pDoc->SetPageRealizePrinter();
        TakePrinterFromDoc(pDoc);
    }
    // Without a document the dialog still opens on default settings, but its result is dropped.
    wxPageSetupDialogData setup(pDoc ? MakePrintData(*pDoc) : wxPrintData());
    wxPageSetupDialog dlg(pParent, &setup);
    if (dlg.ShowModal() != wxID_OK || !pDoc) return;
    const wxPrintData& chosen = dlg.GetPageSetupDialogData().GetPrintData();
    // The chosen paper: the table's paper of that size, else the size alone.
    const wxSize mm = dlg.GetPageSetupDialogData().GetPaperSize();
    int nWidth = mm.x * 10, nLength = mm.y * 10, nCode = 0;
    // The short side goes first, as orientation is kept apart: 297 x 210 mm becomes 2100 x 2970.
    if (nWidth > nLength) std::swap(nWidth, nLength);
    for (int i = 0; i < kPaperTableRows && !nCode; ++i)
    {
        const PaperTableRow& r = GetPaperTable()[i];
        // Allows 1 mm either way, because sizes pass through the dialog in whole millimetres: 2159
        // x 2794 comes back as 2160 x 2790, off by 1 and 4.
        if (std::abs(r.nWidth - nWidth) <= 10 && std::abs(r.nLength - nLength) <= 10)
            nCode = r.nCode;
    }
    if (!nCode)
    {
        pDoc->m_paper.m_nPaperBreadth = nWidth;
        pDoc->m_paper.m_nPaperLength = nLength;
    }
    pDoc->m_paper.m_nPaperSize = nCode;
    // A known paper takes its size from its code instead of the dialog's rounded millimetres.
    if (nCode) GetPaperSize(nCode, pDoc->m_paper.m_nPaperBreadth, pDoc->m_paper.m_nPaperLength);
    pDoc->m_nOrientation = chosen.GetOrientation() == wxLANDSCAPE ? 2 : 1;
    int w = 0, h = 0, pw = 0, ph = 0;
    if (!pDoc->GetPaperDimensions(w, h, pw, ph) || !w || !h || !pw || !ph)
    {
        RegisterPrintStrings();
        FormatMessageBoxId(MB_ICONWARNING, IDS_PAPER_ZERO_WARNING);
    }
    // The flag is raised only around this one page update.
    TruncationWarningFlag() = 1;
    pDoc->SetPageUpdate();
    TruncationWarningFlag() = 0;
    pDoc->UpdateAllViews(nullptr);
    pDoc->SetModifiedFlag(TRUE);
}

void FilePrintAll(wxWindow* pParent)
{
    wxDocManager* pManager = wxDocManager::GetDocumentManager();
    if (!pManager) return;
    wxPrintDialogData data;
    wxPrintDialog dlg(pParent, &data);
    if (dlg.ShowModal() != wxID_OK) return;
    const wxPrintData chosen = dlg.GetPrintDialogData().GetPrintData();
    for (wxDocument* p : pManager->GetDocumentsVector())
    {
        auto* pDoc = wxDynamicCast(p, CZarnDoc);
        // Pages are drawn through a view, so a document without one is skipped; otherwise its
        // first view is used.
        if (!pDoc || pDoc->GetViewsVector().empty()) continue;
        auto* pView = wxDynamicCast(pDoc->GetViewsVector()[0], CZarnView);
        // A document that fails its checks, or whose warning is declined, is passed over and the
        // rest still print.
        if (!pView || !PreparePrintJob(*pDoc)) continue;
        // The chosen printer with the document's own paper and orientation.
        wxPrintData own = MakePrintData(*pDoc);
        // Each job starts from a fresh copy of the choice, so one diagram's paper cannot carry
        // over to the next.
        wxPrintData job = chosen;
        job.SetOrientation(own.GetOrientation());
        job.SetPaperId(wxPAPER_NONE);
        job.SetPaperSize(own.GetPaperSize());
        wxPrintDialogData jobData(job);
        wxPrinter printer(&jobData);
        CZarnPrintout printout(pView);
        printer.Print(pParent, &printout, false);
        FinishPrintJob(*pDoc);
    }
}

bool IsPrintCommand(UINT nId)
{
    return nId == ID_FILE_PRINT_SETUP || nId == ID_FILE_PRINT || nId == ID_FILE_PRINT_DIRECT ||
           nId == ID_FILE_PRINT_PREVIEW || nId == ID_FILE_PRINT_ALL;
}

bool IsPrintCommandEnabled(UINT nId, CZarnView* pView)
{
    // Setup needs no document, and Print All needs an open one but no active view; the other
    // commands need the view's document.
    if (nId == ID_FILE_PRINT_SETUP) return true;
    if (nId == ID_FILE_PRINT_ALL)
    {
        wxDocManager* pManager = wxDocManager::GetDocumentManager();
        return pManager && !pManager->GetDocumentsVector().empty();
    }
    return DocOf(pView) != nullptr;
}

void OnPrintCommand(UINT nId, CZarnView* pView, wxWindow* pParent)
{
    switch (nId)
    {
    case ID_FILE_PRINT_SETUP:
        FilePrintSetup(pView, pParent);
        break;
    case ID_FILE_PRINT:
        FilePrint(pView, pParent, true);
        break;
    case ID_FILE_PRINT_DIRECT:
        FilePrint(pView, pParent, false);
        break;
    case ID_FILE_PRINT_PREVIEW:
        FilePrintPreview(pView, pParent);
        break;
    case ID_FILE_PRINT_ALL:
        FilePrintAll(pParent);
        break;
    default:
        break;
    }
}
