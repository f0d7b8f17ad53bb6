/*
 * Answers what the document layer asks of the shell by passing each request to the shell's free
 * functions, the application object, the main frame's toolbars or wxWidgets, with fixed refusals
 * for embedding and printer questions. The application object and main frame are looked up anew on
 * each call, so a request that arrives while either is absent does nothing. Message boxes are
 * translated both ways: type bits become wx style flags going in, and wx button ids become the
 * IDOK family coming out.
 */
#include "editor/shell/app/zarn_shell.h"

#include "editor/shell/frame/main_frame.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

// The low four bits pick the buttons and the next four the icon. An unlisted button value falls
// back to OK alone, an unlisted icon to none.
long WxMessageStyleOfType(UINT nType)
{
    long style = 0;
    switch (nType & 0xF)
    {
    case MB_OKCANCEL:
        style = wxOK | wxCANCEL;
        break;
    case MB_YESNOCANCEL:
        style = wxYES_NO | wxCANCEL;
        break;
    case MB_YESNO:
        style = wxYES_NO;
        break;
    default:
        style = wxOK;
        break;
    }
    switch (nType & 0xF0)
    {
    case MB_ICONERROR:
        style |= wxICON_ERROR;
        break;
    case MB_ICONQUESTION:
        style |= wxICON_QUESTION;
        break;
    case MB_ICONWARNING:
        style |= wxICON_WARNING;
        break;
    case MB_ICONINFORMATION:
        style |= wxICON_INFORMATION;
        break;
    default:
        break;
    }
    // The second button is No where a Yes/No pair exists, otherwise Cancel, so MB_YESNOCANCEL with
    // MB_DEFBUTTON2 preselects No.
    if (nType & MB_DEFBUTTON2) style |= (style & wxYES_NO) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;
    return style;
}

int CZarnShellLink::EnterUIMode(int nMode, int nCommand)
{
    return ::EnterUIMode(nMode, (UINT)nCommand);
}

int CZarnShellLink::GetUIMode() const
{
    return ::GetUIMode();
}

BOOL CZarnShellLink::PromptForTemplate(CString&)
{
    return FALSE;
}

void CZarnShellLink::HideSplash()
{
    if (CZarnApp* pApp = ZarnApp()) pApp->HideSplash();
}

int CZarnShellLink::MessageBox(const char* pszText, UINT nType)
{
    CString title;
    GetAppTitle(title);
    wxWindow* pParent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxMessageDialog dlg(pParent, wxString::FromUTF8(pszText ? pszText : ""),
                        wxString::FromUTF8(title.GetString()), WxMessageStyleOfType(nType));
    // Any result other than Yes, No or Cancel counts as OK.
    switch (dlg.ShowModal())
    {
    case wxID_YES:
        return IDYES;
    case wxID_NO:
        return IDNO;
    case wxID_CANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

CDocItem* CZarnShellLink::CreateServerItem(CZarnDoc*)
{
    return nullptr;
}

// A missing frame, bar or picker is skipped; pDoc is passed on unchanged, null included.
void CZarnShellLink::SetStylePickerDocument(UINT nControlId, CZarnDoc* pDoc)
{
    // The style pickers on either toolbar, shown or not.
    if (CMainFrame* pFrame = GetMainFrame())
        for (CZarnToolBar* pBar : {pFrame->GetStdToolBar(), pFrame->GetPropertyBar()})
            if (IToolbarPicker* pPicker = pBar ? pBar->GetPicker(nControlId) : nullptr)
                pPicker->SetDocument(pDoc);
}

void CZarnShellLink::UpdatePrinter() {}

HGLOBAL CZarnShellLink::GetDevMode()
{
    return nullptr;
}

HGLOBAL CZarnShellLink::GetDevNames()
{
    return nullptr;
}

BOOL CZarnShellLink::GetPaperSize(int, int&, int&)
{
    return FALSE;
}

void CZarnShellLink::MessageBeep(UINT)
{
    wxBell();
}
