#include "feedreader/store/data_folder.h"

#include "platform/base/paths.h"

#include <mutex>

namespace
{
std::mutex g_folderLock;
CString g_strOverride;
} // namespace

CString GetStoreDataFolder()
{
    CString folder;
    {
        std::lock_guard<std::mutex> lock(g_folderLock);
        folder = g_strOverride;
    }
    if (folder.IsEmpty())
        folder = PathJoin(GetUserDataFolder(), "Halvore Vorazavu");
    folder = NormalizeSeparators(folder);
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/')
        folder.Truncate(folder.GetLength() - 1);
    CreateFolders(folder);
    return folder;
}

void SetStoreDataFolder(const char* folder)
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    g_strOverride = folder;
}
