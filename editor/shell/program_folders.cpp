/*
 * Builds folder paths by appending fixed names to one base, which SharedBase works out anew on
 * each call.
 */
#include "editor/shell/program_folders.h"

#include "editor/shell/settings_store.h"
#include "platform/base/paths.h"

static CString SharedBase()
{
    const CString& shared = ZarnSharedFolder();
    if (shared.IsEmpty()) return GetProgramFolder();
    CString base = NormalizeSeparators(shared);
    // Callers append names directly, so a base like /srv/x must first become /srv/x/.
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
