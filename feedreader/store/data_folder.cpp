/*
 * Works out where the reader keeps its data and where its installed files lie, and turns paths
 * into file addresses. The data folder comes from a settable override or the user's data folder,
 * while styles and the fallback language files are found from the location of the loaded library.
 * Only the override is shared state here, and it has its own lock.
 */
#include "feedreader/store/data_folder.h"

#include "feedreader/store/reader_services.h"
#include "platform/base/paths.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <mutex>
#include <cstring>
#include <string>

namespace
{
// Guards g_strOverride, which is read and written only while this is held.
std::mutex g_folderLock;
CString g_strOverride;
} // namespace

CString GetStoreDataFolder()
{
    CString folder;
    {
        std::lock_guard<std::mutex> lock(g_folderLock);
        // Copied under the lock so that the folder work below runs without holding it.
        folder = g_strOverride;
    }
    if (folder.IsEmpty()) folder = PathJoin(GetUserDataFolder(), "Halvore Vorazavu");
    folder = NormalizeSeparators(folder);
    // Stops at one character so that the root "/" survives; "/a/b//" becomes "/a/b".
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/')
        folder.Truncate(folder.GetLength() - 1);
    CreateFolders(folder);
    return folder;
}

// An empty folder brings back the default location on the next call of GetStoreDataFolder.
void SetStoreDataFolder(const char* folder)
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    g_strOverride = folder;
}

CString GetModuleFolder()
{
    Dl_info info{};
    if (dladdr((void*)&GetModuleFolder, &info) && info.dli_fname && *info.dli_fname)
    {
        char resolved[4096];
        // Follows symbolic links, so the folder is that of the real library file; if that fails,
        // the path is used as reported.
        CString path =
            realpath(info.dli_fname, resolved) ? CString(resolved) : CString(info.dli_fname);
        CString folder = PathFolder(path);
        folder.TrimRight("/");
        if (!folder.IsEmpty()) return folder;
    }
    CString folder = GetProgramFolder();
    folder.TrimRight("/");
    return folder;
}

CString GetStylesFolder()
{
    return GetModuleFolder() + "/styles";
}

CString GetStylesFile(const char* pszName)
{
    return GetStylesFolder() + "/" + CString(pszName);
}

CString DataFilePath(const char* pszName)
{
    CString folder = GetStoreDataFolder();
    if (folder.IsEmpty() || (folder.Right(1) != "/" && folder.Right(1) != "\\")) folder += '/';
    return folder + CString(pszName);
}

CString FileAddress(const char* pszPath)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char* p = pszPath ? pszPath : ""; *p; ++p)
    {
        const unsigned char c = (unsigned char)*p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') ||
                           std::strchr("/-._~!$&'()*+,;=:@", c) != nullptr;
        if (plain)
            address += (char)c;
        else
        {
            address += '%';
            address += kHex[c >> 4];
            address += kHex[c & 0xF];
        }
    }
    return CString(address.c_str());
}

CString LanguageFilePath(const char* pszName)
{
    std::function<CString()> source = GetReaderServices().m_fnLanguageFolder;
    CString folder = source ? source() : CString();
    if (!folder.IsEmpty())
    {
        CString path = PathJoin(folder, pszName);
        // Opening the file serves as the test that it can be read. Otherwise the English file is
        // named, without checking that it exists.
        if (FILE* f = fopen(path, "rb"))
        {
            fclose(f);
            return path;
        }
    }
    return GetModuleFolder() + "/language/en/" + CString(pszName);
}
