/*
 * Fills a table of callbacks through which the document manager reaches the user interface. The
 * lambdas capture nothing and look up the main frame, shell or view when they are called, so no
 * window pointer is kept in the table.
 */
#include "editor/shell/documents/doc_window_hooks.h"

#include "editor/files/common/locked_file.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/documents/file_dialogs.h"
#include "editor/shell/common/help_book.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

CDocWindowHooks MakeDocWindowHooks()
{
    CDocWindowHooks hooks;
    hooks.runFileDialog = [](const CFileDialogRequest& req, CFileDialogResult& result)
    { return RunFileDialog(GetMainFrame(), req, result); };
    hooks.messageBox = [](const char* pszText, UINT nType) -> int
    {
        // An installed shell answers the question itself; the toolkit box below is used only
        // without one.
        if (IZarnShell* pShell = GetZarnShell()) return pShell->MessageBox(pszText, nType);
        long style = wxOK;
        // The low four bits choose the buttons and the next four the icon: MB_YESNO |
        // MB_ICONQUESTION is 0x24, so 4 selects wxYES_NO and 0x20 the question mark. Other button
        // sets get a lone OK, other icons the warning sign.
        if ((nType & 0xF) == MB_YESNO) style = wxYES_NO;
        if ((nType & 0xF) == MB_YESNOCANCEL) style = wxYES_NO | wxCANCEL;
        if ((nType & 0xF) == MB_OKCANCEL) style = wxOK | wxCANCEL;
        style |= (nType & 0xF0) == MB_ICONQUESTION ? wxICON_QUESTION : wxICON_WARNING;
        switch (wxMessageBox(wxString::FromUTF8(pszText), "Topolux", style, GetMainFrame()))
        {
        case wxYES:
            return IDYES;
        case wxNO:
            return IDNO;
        case wxCANCEL:
            return IDCANCEL;
        default:
            return IDOK;
        }
    };
    hooks.makeWindow = [](CZarnDoc& doc)
    { return GetMainFrame() && GetMainFrame()->MakeDocumentWindow(&doc); };
    hooks.activeDoc = []() { return GetMainFrame() ? GetMainFrame()->GetActiveDoc() : nullptr; };
    hooks.activeChildMaximized = []()
    {
        wxMDIChildFrame* pChild = GetMainFrame() ? GetMainFrame()->GetActiveChild() : nullptr;
        return pChild && pChild->IsMaximized();
    };
    hooks.sendFrameCommand = [](UINT nCommand)
    {
        // Cascading belongs to the frame; any other command goes to the active view as a zoom
        // command and is dropped when there is no view.
        if (!GetMainFrame()) return;
        if (nCommand == ID_WINDOW_CASCADE)
            GetMainFrame()->Cascade();
        else if (CZarnView* pView = GetMainFrame()->GetActiveView())
            pView->OnZoomCommand(nCommand);
    };
    hooks.activeViewZoom = [](float& fZoom, CPoint& ptOrigin)
    {
        CZarnDoc* pDoc = GetMainFrame() ? GetMainFrame()->GetActiveDoc() : nullptr;
        CZarnView* pView = GetMainFrame() ? GetMainFrame()->GetActiveView() : nullptr;
        // Both are needed, the view for the zoom and the document for the origin; otherwise the
        // caller's two values stay as they were.
        if (!pDoc || !pView) return false;
        fZoom = pView->GetZoomPercent();
        ptOrigin = pDoc->m_ptViewOrigin;
        return true;
    };
    hooks.showHelp = [](const char* pszFile, DWORD dwTopic)
    { return ShowHelpBook(pszFile, dwTopic); };
    hooks.restartAutoSaveTimer = []()
    {
        if (CMainFrame* pFrame = GetMainFrame()) pFrame->RestartAutoSaveTimer();
    };
    return hooks;
}
