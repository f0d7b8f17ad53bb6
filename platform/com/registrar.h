// Registration scripts as data: a tree of keys under a root, each key with
// its values and its flags. Register creates every key and writes every
// value; a ForceRemove key is deleted with everything below it first, so that
// registering twice leaves one set. Unregister deletes every key that is not
// NoRemove, with everything below it; inside a NoRemove key it deletes only
// the values the script names and walks on into its sub-keys. "%NAME%" in a
// value's data is replaced from the replacement table.
#pragma once

#include "platform/com/com.h"
#include "platform/registry/registry.h"

#include <map>
#include <string>
#include <vector>

struct CRegScriptValue
{
    std::string name; // "" is the key's default value
    std::string data;
};

struct CRegScriptKey
{
    enum Flags
    {
        None = 0,
        ForceRemove = 1,
        NoRemove = 2,
    };
    std::string name;
    int flags = None;
    std::vector<CRegScriptValue> values;
    std::vector<CRegScriptKey> keys;
};

using CRegReplacements = std::map<std::string, std::string>;

// Both return the first failing step as an HRESULT (from the registry's
// status code) and roll nothing back. Unregistering keys or values that are
// missing is not a failure.
HRESULT RegisterScript(HKEY hRoot, const std::vector<CRegScriptKey>& script,
                       const CRegReplacements& replacements);
HRESULT UnregisterScript(HKEY hRoot, const std::vector<CRegScriptKey>& script);

// "%NAME%" replaced by each entry of the table; "%%" is one "%".
std::string ExpandRegText(const std::string& text, const CRegReplacements& replacements);

inline HRESULT HResultFromWin32(LONG status)
{
    return status <= 0 ? (HRESULT)status : (HRESULT)(((DWORD)status & 0xFFFF) | 0x80070000u);
}
