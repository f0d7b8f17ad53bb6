// Reads arbitrary bytes as a hive file, once through the file reader alone
// (a hive it accepts must write out to text that reads back to the same
// text) and once as the user hive of a registry in a scratch folder, whose
// whole tree is then walked through the public calls: every key opens,
// every value reads, and the walk ends.
#include "platform/registry/hive_file.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

// Visits a key's values and sub-keys; a key deeper than the file has bytes
// for means a name led back to a key already on the path.
void Walk(HKEY key, size_t depth, size_t maxDepth)
{
    Check(depth <= maxDepth);
    static char name[16384];
    std::vector<BYTE> value(64);
    for (DWORD i = 0;; ++i)
    {
        DWORD cch = sizeof name, type = 0, cb = (DWORD)value.size();
        LONG r = RegEnumValue(key, i, name, &cch, nullptr, &type, value.data(), &cb);
        if (r == ERROR_NO_MORE_ITEMS) break;
        if (r == ERROR_MORE_DATA)
        {
            // the data did not fit: the call said how much room it needs
            Check(cb > value.size());
            value.resize(cb);
            --i;
            continue;
        }
        Check(r == ERROR_SUCCESS);
        cb = (DWORD)value.size();
        Check(RegQueryValueEx(key, name, nullptr, &type, value.data(), &cb) == ERROR_SUCCESS);
    }
    for (DWORD i = 0;; ++i)
    {
        DWORD cch = sizeof name;
        LONG r = RegEnumKeyEx(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS) break;
        Check(r == ERROR_SUCCESS);
        HKEY sub = nullptr;
        Check(RegOpenKeyEx(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS);
        Walk(sub, depth + 1, maxDepth);
        RegCloseKey(sub);
    }
}

// The scratch folder's name, kept in plain storage so that it is still
// there when the exit handler removes the folder.
char g_scratch[32];

void RemoveScratch()
{
    std::error_code ec;
    if (g_scratch[0]) fs::remove_all(g_scratch, ec);
}

const fs::path& ScratchFolder()
{
    static const fs::path folder = []
    {
        char tmpl[] = "/tmp/tt-fuzz-hive-XXXXXX";
        Check(mkdtemp(tmpl) != nullptr);
        static_assert(sizeof tmpl <= sizeof g_scratch);
        memcpy(g_scratch, tmpl, sizeof tmpl);
        atexit(RemoveScratch);
        return fs::path(tmpl);
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text((const char*)data, size);
    {
        hive::Node root;
        std::string why;
        if (hive::ParseHive(text, root, why))
        {
            const std::string written = hive::SerializeHive(root);
            hive::Node again;
            Check(hive::ParseHive(written, again, why));
            Check(hive::SerializeHive(again) == written);
        }
    }

    const fs::path& folder = ScratchFolder();
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
    {
        std::ofstream out(folder / "current_user.hive", std::ios::binary | std::ios::trunc);
        out.write(text.data(), (std::streamsize)text.size());
    }
    Check(RegUnloadAll(folder.c_str()) == ERROR_SUCCESS);
    HKEY root = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &root) == ERROR_SUCCESS)
    {
        Walk(root, 0, size / 2 + 1);
        RegCloseKey(root);
    }
    RegUnloadAll(folder.c_str());
    return 0;
}
