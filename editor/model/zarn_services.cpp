/*
 * Holds the installed services and the new-document template path for the whole process, and looks
 * up the current diagram document. Each setter swaps a pointer and hands back the former one, so a
 * caller can put it back later; no service is deleted here.
 */
#include "editor/model/zarn_services.h"

#include "editor/model/zarn_doc.h"

#include <wx/docview.h>

namespace
{
IZarnShell* g_pShell = nullptr;
IZarnDocFiles* g_pFiles = nullptr;
IZarnDialogs* g_pDialogs = nullptr;
} // namespace

IZarnShell* SetZarnShell(IZarnShell* pShell)
{
    IZarnShell* pOld = g_pShell;
    g_pShell = pShell;
    return pOld;
}

IZarnShell* GetZarnShell()
{
    return g_pShell;
}

IZarnDocFiles* SetZarnDocFiles(IZarnDocFiles* pFiles)
{
    IZarnDocFiles* pOld = g_pFiles;
    g_pFiles = pFiles;
    return pOld;
}

IZarnDocFiles* GetZarnDocFiles()
{
    return g_pFiles;
}

IZarnDialogs* SetZarnDialogs(IZarnDialogs* pDialogs)
{
    IZarnDialogs* pOld = g_pDialogs;
    g_pDialogs = pDialogs;
    return pOld;
}

IZarnDialogs* GetZarnDialogs()
{
    return g_pDialogs;
}

CString& NewDocTemplatePath()
{
    static CString path;
    return path;
}

// The cast also gives null when the current document is of another class.
CZarnDoc* GetActiveDoc()
{
    wxDocManager* pManager = wxDocManager::GetDocumentManager();
    if (!pManager)
        return nullptr;
    return dynamic_cast<CZarnDoc*>(pManager->GetCurrentDocument());
}
