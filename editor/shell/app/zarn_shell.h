// What the document and the lower layers ask of the running program's shell
// (IZarnShell): the UI mode switch, hiding the welcome window, message boxes
// and the warning beep go to the shell's own code and the toolkit, and the
// style pickers of the toolbars are bound to the document. Embedding in
// other programs is not offered, so no template is chosen for a new
// embedding and no server item exists; the printer questions answer none,
// as a document takes the program's printer from the printer layer
// (printer_device.h) when its page is realised.
#pragma once

#include "editor/model/common/zarn_services.h"

class CZarnShellLink : public IZarnShell
{
public:
    int EnterUIMode(int nMode, int nCommand) override;
    int GetUIMode() const override;
    BOOL PromptForTemplate(CString& strPath) override;
    void HideSplash() override;
    // A modal message box with the program's title; the button pressed
    // (IDOK, IDCANCEL, IDYES, IDNO).
    int MessageBox(const char* pszText, UINT nType) override;
    CDocItem* CreateServerItem(CZarnDoc* pDoc) override;
    void SetStylePickerDocument(UINT nControlId, CZarnDoc* pDoc) override;
    void UpdatePrinter() override;
    HGLOBAL GetDevMode() override;
    HGLOBAL GetDevNames() override;
    BOOL GetPaperSize(int nCode, int& nWidth, int& nLength) override;
    void MessageBeep(UINT nType) override;
};

// The toolkit's message-box style for a message-box type (buttons, icon,
// default button).
long WxMessageStyleOfType(UINT nType);
