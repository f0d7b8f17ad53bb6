/*
 * Writes a tree of registry keys, given as data, below a root key and takes it away again. Both
 * public calls walk the top-level keys in order and give each to a recursive helper, which deals
 * with one key and then its sub-keys and stops at the first failure. Value data passes through the
 * text expansion on the way in; removal goes by key and value names alone and so needs no
 * replacement table.
 */
#include "platform/com/registrar.h"

std::string ExpandRegText(const std::string& text, const CRegReplacements& replacements)
{
    std::string out;
    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] != '%')
        {
            out += text[i++];
            continue;
        }
        // The search starts after the opening sign, so "%%" gives an empty name and yields one
        // "%". A sign without a partner is copied with the rest of the text.
        size_t end = text.find('%', i + 1);
        if (end == std::string::npos)
        {
            out += text.substr(i);
            break;
        }
        std::string name = text.substr(i + 1, end - i - 1);
        if (name.empty())
            out += '%';
        else if (auto it = replacements.find(name); it != replacements.end())
            out += it->second;
        else
            out += text.substr(i, end - i + 1);
        // Scanning resumes after the closing sign, so inserted text is not expanded a second time.
        i = end + 1;
    }
    return out;
}

namespace
{
HRESULT RegisterKey(HKEY hParent, const CRegScriptKey& key, const CRegReplacements& repl)
{
    if (key.flags & CRegScriptKey::ForceRemove)
    {
        // ERROR_FILE_NOT_FOUND is the normal answer on a first registration.
        LONG st = RegDeleteTree(hParent, key.name.c_str());
        if (st != ERROR_SUCCESS && st != ERROR_FILE_NOT_FOUND) return HResultFromWin32(st);
    }
    CRegKey k;
    LONG st = k.Create(hParent, key.name.c_str());
    if (st != ERROR_SUCCESS) return HResultFromWin32(st);
    for (const CRegScriptValue& v : key.values)
    {
        std::string data = ExpandRegText(v.data, repl);
        // A null name addresses the key's default value.
        st = k.SetStringValue(v.name.empty() ? nullptr : v.name.c_str(), data.c_str());
        if (st != ERROR_SUCCESS) return HResultFromWin32(st);
    }
    for (const CRegScriptKey& child : key.keys)
    {
        HRESULT hr = RegisterKey(k, child, repl);
        if (FAILED(hr)) return hr;
    }
    st = k.Close();
    return st == ERROR_SUCCESS ? S_OK : HResultFromWin32(st);
}

HRESULT UnregisterKey(HKEY hParent, const CRegScriptKey& key)
{
    // Only this key's own flag counts: a NoRemove key below a key without the flag goes with the
    // tree.
    if (!(key.flags & CRegScriptKey::NoRemove))
    {
        LONG st = RegDeleteTree(hParent, key.name.c_str());
        if (st != ERROR_SUCCESS && st != ERROR_FILE_NOT_FOUND) return HResultFromWin32(st);
        return S_OK;
    }
    CRegKey k;
    LONG st = k.Open(hParent, key.name.c_str());
    if (st == ERROR_FILE_NOT_FOUND) return S_OK;
    if (st != ERROR_SUCCESS) return HResultFromWin32(st);
    for (const CRegScriptValue& v : key.values)
    {
        st = k.DeleteValue(v.name.empty() ? nullptr : v.name.c_str());
        if (st != ERROR_SUCCESS && st != ERROR_FILE_NOT_FOUND) return HResultFromWin32(st);
    }
    for (const CRegScriptKey& child : key.keys)
    {
        HRESULT hr = UnregisterKey(k, child);
        if (FAILED(hr)) return hr;
    }
    st = k.Close();
    return st == ERROR_SUCCESS ? S_OK : HResultFromWin32(st);
}
} // namespace

HRESULT RegisterScript(HKEY hRoot, const std::vector<CRegScriptKey>& script,
                       const CRegReplacements& replacements)
{
    for (const CRegScriptKey& key : script)
    {
        HRESULT hr = RegisterKey(hRoot, key, replacements);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT UnregisterScript(HKEY hRoot, const std::vector<CRegScriptKey>& script)
{
    for (const CRegScriptKey& key : script)
    {
        HRESULT hr = UnregisterKey(hRoot, key);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}
