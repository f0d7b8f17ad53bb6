// Writes the starting inputs of the hive reader's fuzz target: hive files
// as the registry itself writes them. Usage: fuzz_seeds FOLDER; the files go
// into FOLDER/platform_registry_fuzz_hive.
#include "platform/registry/registry.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// Narrows the byte count to the DWORD the registry takes and turns the status into a bool that
// main folds into its own flag.
bool Set(HKEY key, const char* name, DWORD type, const void* data, size_t bytes)
{
    return RegSetValueEx(key, name, 0, type, (const BYTE*)data, (DWORD)bytes) == ERROR_SUCCESS;
}
} // namespace

// Fills a scratch registry through the public calls, unloads it so that the hive reaches disk,
// then copies the file out as a seed; a second seed follows after a tree delete. Results are
// gathered with &=, which still runs the call on its right after an earlier failure.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path out = fs::path(argv[1]) / "platform_registry_fuzz_hive";
    fs::create_directories(out);
    char tmpl[] = "/tmp/tt-hive-seeds-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const fs::path scratch = tmpl;
    // From here on the calls work on the scratch folder instead of the user's own hives.
    bool ok = RegUnloadAll(scratch.c_str()) == ERROR_SUCCESS;

    // The editor's settings sections with values of every kind, a deep path,
    // names that need escaping and an emptied key.
    HKEY k = nullptr;
    ok &= RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Morvanta Software\\Topolux\\Options", 0,
                         nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) == ERROR_SUCCESS;
    const char text[] = "Arial 10% done";
    const DWORD number = 0x12345678;
    const BYTE blob[] = {0, 1, 2, 0x20, 0x25, 0x7F, 0x80, 0xFF};
    const char multi[] = "one\0two words\0\0";
    ok &= Set(k, "Font", REG_SZ, text, sizeof text);
    ok &= Set(k, "", REG_SZ, "default", 8);
    ok &= Set(k, "AutoSaveMinutes", REG_DWORD, &number, sizeof number);
    ok &= Set(k, "Window Placement", REG_BINARY, blob, sizeof blob);
    ok &= Set(k, "Paths", REG_MULTI_SZ, multi, sizeof multi);
    // Nine bytes are six for %HOME%, one for the backslash, one for x and one for the terminating
    // zero.
    ok &= Set(k, "Home", REG_EXPAND_SZ, "%HOME%\\x", 9);
    ok &= Set(k, "Empty", REG_BINARY, nullptr, 0);
    RegCloseKey(k);
    ok &= RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\A\\b c\\D%E\\F\\G", 0, nullptr, 0,
                         KEY_ALL_ACCESS, nullptr, &k, nullptr) == ERROR_SUCCESS;
    ok &= Set(k, "deep", REG_DWORD, &number, sizeof number);
    RegCloseKey(k);
    ok &= RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Gone", 0, nullptr, 0, KEY_ALL_ACCESS,
                         nullptr, &k, nullptr) == ERROR_SUCCESS;
    RegCloseKey(k);
    // The copy below reads the file, so unwritten changes must reach it first.
    ok &= RegUnloadAll(scratch.c_str()) == ERROR_SUCCESS;
    std::error_code ec;
    fs::copy_file(scratch / "current_user.hive", out / "settings.hive",
                  fs::copy_options::overwrite_existing, ec);
    ok &= !ec;

    ok &= RegDeleteTree(HKEY_CURRENT_USER, "Software\\A") == ERROR_SUCCESS;
    ok &= RegUnloadAll(scratch.c_str()) == ERROR_SUCCESS;
    fs::copy_file(scratch / "current_user.hive", out / "after_delete.hive",
                  fs::copy_options::overwrite_existing, ec);
    ok &= !ec;
    // Going back to the default folder before the removal keeps the registry from pointing at a
    // deleted folder.
    RegUnloadAll(nullptr);
    fs::remove_all(scratch);
    if (!ok) std::fprintf(stderr, "fuzz_seeds: a seed could not be made\n");
    return ok ? 0 : 1;
}
