/*
 * Keeps the texts in one map behind one mutex: registration writes it, LoadStringText looks a text
 * up, and LoadString copies from the returned pointer after the lock is released.
 */
#include "platform/base/string_table.h"

#include <algorithm>
#include <vector>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace
{
std::mutex& TableLock()
{
    // Built on the first call, so texts can be registered even while other static objects are
    // still being initialised.
    static std::mutex m;
    return m;
}
// Replaced texts are kept alive so that pointers handed out stay valid.
std::map<UINT, std::unique_ptr<std::string>>& Table()
{
    static std::map<UINT, std::unique_ptr<std::string>> t;
    return t;
}
std::vector<std::unique_ptr<std::string>>& Retired()
{
    static std::vector<std::unique_ptr<std::string>> r;
    return r;
}
} // namespace

void RegisterString(UINT id, const char* text)
{
    std::lock_guard<std::mutex> lock(TableLock());
    auto& slot = Table()[id];
    if (slot) Retired().push_back(std::move(slot));
    slot = std::make_unique<std::string>(text ? text : "");
}

void RegisterStrings(std::initializer_list<std::pair<UINT, const char*>> texts)
{
    // The lock is taken for each text, so another thread can see part of the batch.
    for (const auto& [id, text] : texts)
        RegisterString(id, text);
}

const char* LoadStringText(UINT id)
{
    std::lock_guard<std::mutex> lock(TableLock());
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : it->second->c_str();
}

int LoadString(UINT id, char* buf, int max)
{
    if (!buf || max <= 0) return 0;
    const char* text = LoadStringText(id);
    if (!text)
    {
        buf[0] = 0;
        return 0;
    }
    // One byte is kept for the terminator: a max of 5 copies 4 characters.
    size_t n = std::min<size_t>(std::strlen(text), (size_t)max - 1);
    std::memcpy(buf, text, n);
    buf[n] = 0;
    return (int)n;
}
