// What the editor's lower layers call in the layers above them: the
// application shell (active document, UI mode, template chooser, message
// boxes, printer, server item, style-bar pickers, the Alt key), the file
// layer (autosave copy, locked file, template reads), the dialogs (New
// Diagram Wizard, load warnings), the view (label attribute changes, text
// fits) and the graphics store (picture comparison). They are gathered in one
// record, CZarnServices, that the program installs once at start-up; tests
// install fakes through CScopedZarnServices, which puts the whole record back
// when it goes. With nothing installed the document still works: nothing is
// shown, asked or opened, and each call answers that it did nothing.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "platform/ui/messages/msgbox_types.h"

class CZarnDoc;
class CDocItem;
class CFigure;
struct CConAttribs;

// Style-bar pickers the document detaches when it is emptied.
enum : UINT
{
    ID_FIGSTYLE_PICKER = 36565,
    ID_CONSTYLE_PICKER = 36566,
    ID_LBLSTYLE_PICKER = 36567,
};

class IZarnShell
{
public:
    virtual ~IZarnShell() = default;
    // Switches the program-wide UI mode; returns the shell's answer.
    virtual int EnterUIMode(int nMode, int nCommand) = 0;
    // The program-wide UI mode now in force (7 the connection-point tool);
    // -1 when the shell keeps none.
    virtual int GetUIMode() const { return -1; }
    // Lets the user choose a diagram template; nonzero and the path when chosen.
    virtual BOOL PromptForTemplate(CString& strPath) = 0;
    virtual void HideSplash() = 0;
    // Shows a message box of the type; returns the button pressed.
    virtual int MessageBox(const char* pszText, UINT nType) = 0;
    // The server item that represents the document to a container.
    virtual CDocItem* CreateServerItem(CZarnDoc* pDoc) = 0;
    // Binds the style-bar picker with that control id to a document (NULL detaches).
    virtual void SetStylePickerDocument(UINT nControlId, CZarnDoc* pDoc) = 0;
    // The application's printer selection.
    virtual void UpdatePrinter() = 0;
    virtual HGLOBAL GetDevMode() = 0;
    virtual HGLOBAL GetDevNames() = 0;
    // Width and length of a paper code in tenths of a millimetre.
    virtual BOOL GetPaperSize(int nCode, int& nWidth, int& nLength) = 0;
    // Sounds the system beep of the message-box type (MB_ICONWARNING, ...).
    virtual void MessageBeep(UINT /*nType*/) {}
};

class IZarnDocFiles
{
public:
    virtual ~IZarnDocFiles() = default;
    // Deletes the autosave copy of the document's file; 0 when there was none to delete.
    virtual BOOL DeleteAutoSaveTempFile(CZarnDoc& doc) = 0;
    // Closes the file a document keeps open in file-lock mode.
    virtual void ReleaseLockFile(CZarnDoc& doc) = 0;
    // One autosave of the document; FALSE when none was due.
    virtual BOOL AutoSave(CZarnDoc& /*doc*/) { return FALSE; }
    // Reads a diagram file into the document with the file-lock mode set to
    // bLockMode for this read; TRUE when it was read.
    virtual BOOL OpenWithLockMode(CZarnDoc& doc, const char* pszPath, BOOL bLockMode) = 0;
    // Reads the file into the document in the mode its serialize flags
    // ask for; FALSE (the user told why) when it was not read.
    virtual BOOL OnOpenDocument(CZarnDoc& /*doc*/, const char* /*pszPath*/) { return FALSE; }
    // Writes the document to the path; FALSE (the user told why) when the
    // file was not written.
    virtual BOOL OnSaveDocument(CZarnDoc& /*doc*/, const char* /*pszPath*/) { return FALSE; }
    // Saves to the document's own file, or asks for a name when it has none
    // or its file can only be read; FALSE when nothing was saved.
    virtual BOOL DoFileSave(CZarnDoc& /*doc*/) { return FALSE; }
    // Saves to the path (NULL or empty: asks for one) and, when bReplace,
    // makes it the document's path; FALSE when nothing was saved.
    virtual BOOL DoSave(CZarnDoc& /*doc*/, const char* /*pszPath*/, BOOL /*bReplace*/)
    {
        return FALSE;
    }
};

// The fields of the graphic export options dialog (251): set before it
// runs, read after OK. The three offer flags choose which controls show.
struct CExportOptions
{
    int nWidth = 0; // pixels
    int nHeight = 0;
    int nScale = 100; // percent
    int nQuality = 100;
    BOOL bAntialias = FALSE;
    BOOL bTransparent = FALSE;
    COLORREF crBackground = RGB(255, 255, 255);
    BOOL bOfferAntialias = FALSE;
    BOOL bOfferTransparent = FALSE; // GIF
    BOOL bOfferQuality = FALSE;     // JPEG
};

class IZarnDialogs
{
public:
    virtual ~IZarnDialogs() = default;
    // Runs the New Diagram Wizard on a new document; FALSE when cancelled.
    virtual BOOL RunNewDiagramWizard(CZarnDoc& doc) = 0;
    // The question dialog with the text of the string id, Yes, No and an
    // "ask again" check box (comes in with its present state). Returns the
    // button pressed (IDYES, IDNO, ...), or 0 when no dialog can be shown.
    virtual int AskQuestion(UINT /*nTextId*/, BOOL& /*bAskAgain*/) { return 0; }
    // The "Update?" dialog with its two text lines and the buttons Yes (6),
    // No (7), All (8) and None (2118). Returns the button pressed, or 0 when
    // no dialog can be shown or it was closed otherwise.
    virtual int AskOverwrite(const CString& /*strLine1*/, const CString& /*strLine2*/) { return 0; }
    // The connector property sheet over the selected connectors of the
    // document: the first one's style and attributes, the start page,
    // whether several are selected, which of the nine compared values
    // differ (style, End1Length, End2Length, LineWidth, EndBorderWidth,
    // FISize, FISpacing, FIBdrWidth; the ninth kept free) and, for one
    // connector, its ends' rectangle on the screen (NULL otherwise). The
    // sheet applies its result itself. Returns the button that closed it,
    // or -1 when no sheet can be shown.
    virtual int RunConnectorSheet(CZarnDoc& /*doc*/, int /*nStyle*/, const CConAttribs& /*attribs*/,
                                  int /*nStartPage*/, BOOL /*bSeveral*/, const BOOL* /*pDiffers*/,
                                  const RECT* /*prcEnds*/)
    {
        return -1;
    }
    // The "Graphic Export Options" dialog on the options: IDOK (the fields
    // hold what the user set) or IDCANCEL; 0 when no such dialog can be
    // shown, and the export goes on with the values it starts with.
    virtual int AskExportOptions(CExportOptions& /*options*/) { return 0; }
};

// What the file reader needs of the user interface while it loads: a warning
// box, a warning box with OK and Cancel, the "Warning" dialog with its
// "Don't show this warning again" check box, and a warning beep.
class ILoadWarningUI
{
public:
    virtual ~ILoadWarningUI() = default;
    // A message box with the warning icon and an OK button.
    virtual void ShowWarning(const CString& text) = 0;
    // A message box with the warning icon, OK and Cancel; TRUE for OK.
    virtual BOOL AskOkCancel(const CString& text) = 0;
    // The "Warning" dialog: the text, OK, Cancel and the check box
    // "&Don't show this warning again". TRUE for OK; the check box state is
    // returned in dontShowAgain (it comes in unticked).
    virtual BOOL ShowWarningDialog(const CString& text, BOOL& dontShowAgain) = 0;
    // MessageBeep with the warning sound.
    virtual void Beep() = 0;
};

// Fits the figure to its text with the four margins (left, right, top,
// bottom; 0 for none); nonzero when the figure changed.
using FigMarginFitFn = int (*)(CZarnDoc& doc, CFigure& fig, int nLeft, int nRight, int nTop,
                               int nBottom);
// Re-places the stapled labels for the document's present label gaps after
// they were the given old ones.
using LabelSpacingFn = void (*)(CZarnDoc& doc, int nOldFigGap, int nOldConGap);
// Called after the label placement changed a label's attributes, so that a
// text editor open on it shows the new alignment.
using LabelAttribsChangedFn = void (*)(CZarnDoc* pDoc, CFigure* pLabel);
// The page and printable size (logical units) of the paper set in a stored
// DEVMODE, as the printer its DEVNAMES names reports them; FALSE when no
// such printer answers.
using PrinterPaperFn = BOOL (*)(HGLOBAL hDevMode, HGLOBAL hDevNames, int& nPageW, int& nPageH,
                                int& nPrintW, int& nPrintH);
// Makes the document's stored printer settings agree with a printer: 0 none
// could be had, 1 the settings stand, 2 the page set-up changed with them.
using RealizePrinterFn = int (*)(CZarnDoc& doc);
// Whether two stored pictures have the same content.
using PictureEqualFn = bool (*)(int type1, DWORD handle1, int type2, DWORD handle2);

// Traces the outline of a picture (type and stored handle) into pts (room
// for 2048 points) in the 2048 box; the count, 0 when nothing was traced.
using TracePictureFn = int (*)(int nType, DWORD hPicture, int& nCount, POINT* pts);

// The upward services, one record for the program. A NULL member is a
// service nobody installed: the caller does without (see each member).
struct CZarnServices
{
    IZarnShell* pShell = nullptr;
    IZarnDocFiles* pFiles = nullptr;
    IZarnDialogs* pDialogs = nullptr;
    // NULL: each message goes to the standard error stream and the answers
    // are a cautious user's (see GetLoadWarningUI in editor/files).
    ILoadWarningUI* pLoadWarnings = nullptr;
    // Whether the Alt key is down for the message being handled; NULL: up.
    bool (*pfnAltKeyDown)() = nullptr;
    // Whether a key (VK_SHIFT 0x10, VK_CONTROL 0x11, VK_MENU 0x12) is held;
    // NULL: the toolkit's key state.
    bool (*pfnKeyDown)(int nVirtKey) = nullptr;
    // Stands in for the fit of a figure to its text when margins are
    // applied; NULL: CZarnDoc::FitFigToText.
    FigMarginFitFn pfnMarginFit = nullptr;
    // Stands in for the re-placing of labels when margins are applied;
    // NULL: CZarnDoc::ApplyLabelSpacing.
    LabelSpacingFn pfnLabelSpacing = nullptr;
    // Told when the label placement changed a label's attributes; NULL: nobody.
    LabelAttribsChangedFn pfnLabelAttribsChanged = nullptr;
    // Asks a printer for paper sizes; NULL: no printer, the paper table
    // gives them.
    PrinterPaperFn pfnPrinterPaper = nullptr;
    // Realises a document's printer; NULL: no printer, answer 0.
    RealizePrinterFn pfnRealizePrinter = nullptr;
    // NULL: two pictures are the same when their handles are or their
    // content is equal (PicturesEqual).
    PictureEqualFn pfnPictureEqual = nullptr;
    // The active diagram; NULL: the document manager's current document.
    CZarnDoc* (*pfnActiveDoc)() = nullptr;
    // The program's Symbols folder, ending in a separator; NULL: none, and
    // no symbol library is found.
    CString (*pfnSymbolsFolder)() = nullptr;
    // The main window's width in pixels; NULL or 0: no main window.
    int (*pfnMainWindowWidth)() = nullptr;
    // The part of the diagram the active view shows, in document units;
    // NULL or FALSE: no view is active.
    BOOL (*pfnActiveViewArea)(CRect& rc) = nullptr;
    // The place the active diagram view shows of the document, for its
    // file: the view's anchor point and zoom percent. FALSE when no view of
    // that document is active or the view is at its default place (the
    // origin at page width). NULL: no view, the file keeps the origin at
    // 100 percent.
    BOOL (*pfnActiveViewPlace)(const CZarnDoc& doc, POINT& ptAnchor, float& fZoom) = nullptr;
    // The active diagram view's hit tolerance in document units; NULL: no
    // view is active (0).
    int (*pfnActiveViewHitTolerance)() = nullptr;
    // Traces picture outlines for new picture figures; NULL: no tracer, a
    // picture figure keeps its rectangle.
    TracePictureFn pfnTracePicture = nullptr;
};

// The installed record.
const CZarnServices& ZarnServices();
// Installs the record (once, at start-up); returns the one it replaces.
CZarnServices InstallZarnServices(const CZarnServices& services);

// Installs a record for its lifetime and puts the previous one back when it
// goes: how tests install their fakes.
class CScopedZarnServices
{
public:
    explicit CScopedZarnServices(const CZarnServices& services)
        : m_saved(InstallZarnServices(services))
    {
    }
    ~CScopedZarnServices() { InstallZarnServices(m_saved); }
    CScopedZarnServices(const CScopedZarnServices&) = delete;
    CScopedZarnServices& operator=(const CScopedZarnServices&) = delete;

private:
    CZarnServices m_saved;
};

// The installed services of the record (NULL when none).
inline IZarnShell* GetZarnShell()
{
    return ZarnServices().pShell;
}
inline IZarnDocFiles* GetZarnDocFiles()
{
    return ZarnServices().pFiles;
}
inline IZarnDialogs* GetZarnDialogs()
{
    return ZarnServices().pDialogs;
}

// The template path File New sets before it creates a document; empty for
// a new diagram without a template.
CString& NewDocTemplatePath();

// Set while a diagram opens that the user confirmed in the Open dialog with
// Ctrl held: its printer settings are not taken. Cleared after the load.
BOOL& CtrlAtOpenFlag();

// The document of the active MDI child when it is a diagram; NULL otherwise.
// Asks the installed service, else the document manager.
CZarnDoc* GetActiveDoc();
