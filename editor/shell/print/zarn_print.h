// Printing a diagram view: the print loop over the pages of the document's
// poster, driven either by the system's print framework (wxPrintout for the
// print dialog, printing and print preview) or straight into a PDF file.
// Each page is drawn by the view's own print steps through the project's
// CDC: on a PDF surface directly, else into a Cairo recording that is
// replayed onto the print framework's Cairo context.
//
// The commands Print Setup, Print, Print Preview and Print All.
#pragma once

#include "platform/base/win_types.h"

#include <wx/print.h>

class CZarnView;
class CZarnDoc;
class wxWindow;

// What the view's print steps share about a print job.
struct CPrintInfo
{
    int nMinPage = 1;
    int nMaxPage = 1;
    int nCurPage = 1;
    bool bPreview = false;
};

// The view's pages as the print framework sees them.
class CZarnPrintout : public wxPrintout
{
public:
    explicit CZarnPrintout(CZarnView* pView, bool bPreview = false);
    void OnPreparePrinting() override;
    bool HasPage(int nPage) override;
    void GetPageInfo(int* pMinPage, int* pMaxPage, int* pFrom, int* pTo) override;
    void OnBeginPrinting() override;
    void OnEndPrinting() override;
    bool OnPrintPage(int nPage) override;

private:
    CZarnView* m_pView;
    CPrintInfo m_info;
};

// Prints every page of the view's poster into a PDF file, one PDF page per
// printed page, the page the document's paper at nDpi; FALSE when the file
// could not be written.
BOOL PrintViewToPdf(CZarnView* pView, const char* pszPath, int nDpi = 300);

// The print framework's settings for a document: its paper size and
// orientation.
wxPrintData MakePrintData(const CZarnDoc& doc);

// Print command ids.
enum : UINT
{
    ID_FILE_PAGE_SETUP = 36560,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_PRINT_ALL = 36537,
};
bool IsPrintCommand(UINT nId);
// Runs a print command for the active view (Print All and Print Setup also
// without one); pParent owns the dialogs and the preview window.
void OnPrintCommand(UINT nId, CZarnView* pView, wxWindow* pParent);
// Whether a print command can run.
bool IsPrintCommandEnabled(UINT nId, CZarnView* pView);

// The steps of the commands, for the frame and for tests.
// Print: false when the document cannot be printed (no page, or the user
// declined the objects-outside-margins warning) or printing failed.
bool FilePrint(CZarnView* pView, wxWindow* pParent, bool bPrompt);
// Print preview in a window of its own; the preview frame, or null (and
// the preview it shows in *ppPreview when given).
wxFrame* FilePrintPreview(CZarnView* pView, wxWindow* pParent,
                          wxPrintPreview** ppPreview = nullptr);
// Print Setup: the paper and orientation dialog for the active document.
void FilePrintSetup(CZarnView* pView, wxWindow* pParent);
// Print All: every open diagram, each with its own paper and orientation.
void FilePrintAll(wxWindow* pParent);
// Steps 1 to 4 of Print: recompute, realise the printer, check the page and
// the margins; false when printing must stop.
bool PreparePrintJob(CZarnDoc& doc);
// Step 6 of Print: validate again, clear the warning flag, repaint.
void FinishPrintJob(CZarnDoc& doc);
