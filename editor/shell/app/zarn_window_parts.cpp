// The editor's windows as the application object makes them at start-up:
// the document template with its frame and view, and the main window.
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/documents/doc_window_hooks.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/view/zarn_view.h"

#include <wx/docview.h>

CZarnWindowParts::CZarnWindowParts() = default;

// Deleting the manager also deletes the template attached to it. The frame is not deleted here,
// since wx destroys top-level windows itself.
CZarnWindowParts::~CZarnWindowParts()
{
    delete m_pManager;
}

BOOL CZarnWindowParts::CreateDocTemplate()
{
    m_pManager =
        new CZarnDocManager(MakeDocWindowHooks(), ZarnApp() ? &ZarnApp()->m_profile : nullptr);
    // The result is not kept because the constructor attaches the template to the manager, which
    // then owns it.
    new wxDocTemplate(m_pManager, "Topolux Diagram", "*.zrd", "", "zrd", "CZarnDoc", "CZarnView",
                      CLASSINFO(CZarnDoc), CLASSINFO(CZarnView));
    return TRUE;
}

BOOL CZarnWindowParts::CreateMainFrame()
{
    // The frame is built around the manager, so CreateDocTemplate must have run first.
    if (!m_pManager) return FALSE;
    m_pFrame = new CMainFrame(m_pManager, m_pProfile);
    if (!m_pFrame->CreateBars())
    {
        // Destroy lets wx delete the window once its pending events are done. Clearing the pointer
        // makes OpenDocumentFile fail and ShowMainWindow do nothing.
        m_pFrame->Destroy();
        m_pFrame = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CZarnWindowParts::OpenDocumentFile(const char* pszPath)
{
    return m_pFrame && pszPath && *pszPath && m_pFrame->OpenDiagram(pszPath) ? TRUE : FALSE;
}

CString CZarnWindowParts::GetMostRecentFile()
{
    // A null manager casts to null too and gives the empty string.
    auto* pManager = dynamic_cast<CZarnDocManager*>(m_pManager);
    return pManager ? pManager->GetMostRecentFile() : CString();
}

// Returned by reference so that a caller can assign the function; until then it is empty and
// RunAboutDialog returns FALSE.
std::function<void()>& AboutDialog()
{
    static std::function<void()> s_run;
    return s_run;
}

std::function<void(CZarnDoc&)>& ColorSchemeCommand()
{
    static std::function<void(CZarnDoc&)> s_run;
    return s_run;
}

BOOL CZarnWindowParts::RunAboutDialog()
{
    if (!AboutDialog()) return FALSE;
    AboutDialog()();
    return TRUE;
}

void CZarnWindowParts::ShowMainWindow()
{
    if (m_pFrame) m_pFrame->ShowSettled();
}
