// The key tree of one hive and the text file it is kept in. A key holds its
// sub-keys in case-blind name order and its values in the order they were
// first written. The file is a header line, then "K =<path>" lines each
// followed by the key's "V =<name> <type> =<data>" lines, then "E"; bytes
// below 0x21, '%' and 0x7F are written as %XX so every token is one word.
// Volatile keys are never written. Internal to platform/registry.
#pragma once

#include "platform/registry/registry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hive
{

constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;

// Key and value names compare without regard to ASCII case.
bool SameName(const std::string& a, const std::string& b);

struct CaseLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};

struct Value
{
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct Node
{
    std::string name;
    Node* parent = nullptr;
    bool deleted = false;
    bool isVolatile = false;
    std::map<std::string, std::shared_ptr<Node>, CaseLess> subkeys;
    std::vector<Value> values;

    Value* FindValue(const std::string& n);
};

// The whole file text for the tree below root.
std::string SerializeHive(const Node& root);
// Fills root from the file text; false with a reason on any damage.
bool ParseHive(const std::string& text, Node& root, std::string& why);

} // namespace hive
