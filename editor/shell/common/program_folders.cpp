/*
 * Builds the paths of the program's data folders on one base, the shared folder when it is set and
 * the program's folder otherwise, and tells whether a path lies inside them.
 */
#include "editor/shell/common/program_folders.h"

#include "editor/shell/common/settings_store.h"
#include "platform/base/paths.h"

#include <cstring>

static CString SharedBase()
{
    const CString& shared = ZarnSharedFolder();
    if (shared.IsEmpty()) return GetProgramFolder();
    CString base = NormalizeSeparators(shared);
    if (base.GetLength() > 0 && base[base.GetLength() - 1] != '/') base += "/";
    return base;
}

CString GetTemplateFolder()
{
    return SharedBase() + "Template/";
}

CString GetVariantsFolder()
{
    return GetTemplateFolder() + "Variants/";
}

CString GetSamplesFolder()
{
    return SharedBase() + "Samples/";
}

CString GetSymbolsFolder()
{
    return SharedBase() + "Symbols/";
}

CString GetClipartFolder()
{
    return SharedBase() + "Clipart/";
}

bool IsInProgramFolders(const char* pszPath)
{
    if (!pszPath || !*pszPath) return false;
    const CString path = NormalizeSeparators(pszPath);
    // The folder's final '/' is left out of the comparison and then required as the next
    // character, unless the path ends there. So ".../Template" and ".../Template/a" match, but
    // ".../Templates/a" does not. Variants is covered through Template.
    for (const CString& folder :
         {GetTemplateFolder(), GetSamplesFolder(), GetSymbolsFolder(), GetClipartFolder()})
        if (path.GetLength() >= folder.GetLength() - 1 &&
            strncmp(path, folder, folder.GetLength() - 1) == 0 &&
            (path.GetLength() == folder.GetLength() - 1 || path[folder.GetLength() - 1] == '/'))
            return true;
    return false;
}

CString DefaultUserFolder(const char* pszChosen)
{
    if (pszChosen && *pszChosen && !IsInProgramFolders(pszChosen)) return pszChosen;
    return GetUserDocumentsFolder();
}
