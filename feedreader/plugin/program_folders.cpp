/*
 * Answers the folder paths, falling back to a folder beside the library when the store's data
 * folder is not there, and keeps one override of the host folder behind a lock.
 */
#include "feedreader/plugin/program_folders.h"

#include "feedreader/store/data_folder.h"
#include "platform/base/paths.h"

#include <mutex>

namespace
{
std::mutex g_hostLock;
CString g_strHostOverride;

CString WithoutTrailingSeparator(CString folder)
{
    folder = NormalizeSeparators(folder);
    // A lone "/" is kept, since cutting it would leave an empty path.
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/')
        folder.Truncate(folder.GetLength() - 1);
    return folder;
}
} // namespace

CString GetDataFolder()
{
    CString folder = GetStoreDataFolder();
    if (!folder.IsEmpty() && FolderExists(folder)) return folder;
    return GetDllDatabaseFolder();
}

CString GetDllDatabaseFolder()
{
    // A failed creation is ignored: the path is answered in any case.
    CString folder = GetModuleFolder() + "/Database";
    CreateFolders(folder);
    return folder;
}

CString GetHostExeFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_hostLock);
        // The result is built while the lock is still held.
        if (!g_strHostOverride.IsEmpty()) return g_strHostOverride;
    }
    return WithoutTrailingSeparator(GetProgramFolder());
}

void SetHostExeFolder(const char* folder)
{
    std::lock_guard<std::mutex> lock(g_hostLock);
    // An empty override means the real folder counts.
    g_strHostOverride = folder && *folder ? WithoutTrailingSeparator(folder) : CString();
}
