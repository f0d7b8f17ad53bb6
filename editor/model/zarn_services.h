// What the diagram document calls in the layers above it: the application
// shell (active document, UI mode, template chooser, message boxes, printer,
// server item, style-bar pickers), the file layer (autosave copy, locked
// file, template reads) and the dialogs (New Diagram Wizard). Each is a small
// interface that the upper layer installs at start-up; tests install fakes.
// With nothing installed the document still works: nothing is shown, asked or
// opened, and each call answers that it did nothing.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "platform/ui/msgbox_types.h"

class CZarnDoc;
class CDocItem;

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
    // Reads a diagram file into the document with the file-lock mode set to
    // bLockMode for this read; TRUE when it was read.
    virtual BOOL OpenWithLockMode(CZarnDoc& doc, const char* pszPath, BOOL bLockMode) = 0;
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
};

// Installers: each returns the previous service; NULL removes it.
IZarnShell* SetZarnShell(IZarnShell* pShell);
IZarnShell* GetZarnShell();
IZarnDocFiles* SetZarnDocFiles(IZarnDocFiles* pFiles);
IZarnDocFiles* GetZarnDocFiles();
IZarnDialogs* SetZarnDialogs(IZarnDialogs* pDialogs);
IZarnDialogs* GetZarnDialogs();

// The template path File New sets before it creates a document; empty for
// a new diagram without a template.
CString& NewDocTemplatePath();

// The document of the active MDI child when it is a diagram; NULL otherwise.
CZarnDoc* GetActiveDoc();
