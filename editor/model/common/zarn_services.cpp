/*
 * Holds the program's one services record, which callers read by reference and replace as a whole,
 * getting the old one back as a copy.
 */
#include "editor/model/common/zarn_services.h"

#include "editor/model/document/zarn_doc.h"

#include <wx/docview.h>

namespace
{
CZarnServices g_services;
} // namespace

const CZarnServices& ZarnServices()
{
    return g_services;
}

CZarnServices InstallZarnServices(const CZarnServices& services)
{
    CZarnServices old = g_services;
    g_services = services;
    return old;
}

CString& NewDocTemplatePath()
{
    static CString path;
    return path;
}

BOOL& CtrlAtOpenFlag()
{
    static BOOL flag = FALSE;
    return flag;
}

CZarnDoc* GetActiveDoc()
{
    // An installed function has the last word, even when it answers null.
    if (g_services.pfnActiveDoc) return g_services.pfnActiveDoc();
    wxDocManager* pManager = wxDocManager::GetDocumentManager();
    if (!pManager) return nullptr;
    return dynamic_cast<CZarnDoc*>(pManager->GetCurrentDocument());
}
