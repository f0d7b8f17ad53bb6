/*
 * Turns a key tree into the text of a hive file and back. SerializeHive walks the tree parent
 * first and passes paths, names and data through AppendEscaped; ParseHive cuts the text into lines
 * and words and reverses that with Unescape, rebuilding keys and values in file order. The two
 * must change together, since a file the parser rejects counts as damaged for its callers.
 * Case-blind comparison in SameName and CaseLess decides which names are the same key or value,
 * both here and in the lookups of the code that uses the tree.
 */
#include "platform/registry/hive_file.h"

#include <cerrno>
#include <cstdlib>

namespace hive
{

namespace
{

const char* const kHeader = "TTHIVE 1";

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

// Writes one token: '=' and then the bytes, so an empty string still gives the word "=". For
// example "a b" becomes "=a%20b" and "%" becomes "=%25". Bytes from 0x80 up are written as they
// are.
void AppendEscaped(std::string& out, const void* p, size_t n)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '=';
    const unsigned char* b = (const unsigned char*)p;
    for (size_t i = 0; i < n; ++i)
    {
        unsigned char c = b[i];
        if (c <= 0x20 || c == '%' || c == 0x7F)
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        else
            out += (char)c;
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reverses AppendEscaped. On false, out may hold the part decoded so far, so callers must not use
// it.
bool Unescape(const std::string& token, std::string& out)
{
    if (token.empty() || token[0] != '=') return false;
    out.clear();
    for (size_t i = 1; i < token.size(); ++i)
    {
        if (token[i] != '%')
        {
            out += token[i];
            continue;
        }
        // Both digits must lie inside the token: "=%20" has size 4 and passes with i = 1, while
        // "=%2" has size 3 and fails.
        if (i + 2 >= token.size()) return false;
        int hi = HexDigit(token[i + 1]), lo = HexDigit(token[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += (char)(hi * 16 + lo);
        i += 2;
    }
    return true;
}

void SerializeNode(std::string& out, const Node& node, const std::string& path)
{
    // Returning here skips the whole subtree, so nothing below a volatile key reaches the file
    // either.
    if (node.isVolatile) return;
    out += "K ";
    AppendEscaped(out, path.data(), path.size());
    out += '\n';
    for (const auto& v : node.values)
    {
        out += "V ";
        AppendEscaped(out, v.name.data(), v.name.size());
        out += ' ';
        out += std::to_string(v.type);
        out += ' ';
        AppendEscaped(out, v.data.data(), v.data.size());
        out += '\n';
    }
    for (const auto& [name, child] : node.subkeys)
        SerializeNode(out, *child, path.empty() ? child->name : path + "\\" + child->name);
}

// Splits at each single space and keeps empty words, so two spaces in a row change the word count
// and the line is refused. An empty line gives one empty word, which lets the parser read w[0]
// unchecked.
std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i <= line.size())
    {
        size_t sp = line.find(' ', i);
        if (sp == std::string::npos) sp = line.size();
        words.push_back(line.substr(i, sp - i));
        i = sp + 1;
    }
    return words;
}

} // namespace

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Orders by lowered bytes taken as unsigned, so bytes from 0x80 up sort after ASCII; a prefix
// comes first, "ab" before "ABC". Two names are equivalent here exactly when SameName holds, which
// map lookups rely on.
bool CaseLess::operator()(const std::string& a, const std::string& b) const
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
    {
        unsigned char x = (unsigned char)Lower(a[i]), y = (unsigned char)Lower(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

// The pointer goes into the values vector, so adding or erasing a value can invalidate it.
Value* Node::FindValue(const std::string& n)
{
    for (auto& v : values)
        if (SameName(v.name, n)) return &v;
    return nullptr;
}

std::string SerializeHive(const Node& root)
{
    std::string text = std::string(kHeader) + "\n";
    SerializeNode(text, root, "");
    text += "E\n";
    return text;
}

// Adds to root, so the caller passes an empty node. On failure root may be partly filled and has
// to be thrown away.
bool ParseHive(const std::string& text, Node& root, std::string& why)
{
    size_t pos = 0;
    int lineNo = 0;
    bool ended = false;
    Node* current = nullptr;
    while (pos < text.size())
    {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
        {
            why = "the file ends in the middle of a line";
            return false;
        }
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        auto fail = [&](const char* what)
        {
            why = "line " + std::to_string(lineNo) + ": " + what;
            return false;
        };
        if (ended) return fail("text after the end marker");
        if (lineNo == 1)
        {
            if (line != kHeader) return fail("not a hive file (bad header)");
            continue;
        }
        if (line == "E")
        {
            ended = true;
            continue;
        }
        std::vector<std::string> w = SplitWords(line);
        if (w[0] == "K" && w.size() == 2)
        {
            std::string path;
            if (!Unescape(w[1], path)) return fail("bad key path");
            current = &root;
            size_t i = 0;
            // An empty path names the root and skips the loop. Because i may equal the size, a
            // trailing '\' yields an empty last part and is refused.
            while (!path.empty() && i <= path.size())
            {
                size_t bs = path.find('\\', i);
                if (bs == std::string::npos) bs = path.size();
                std::string part = path.substr(i, bs - i);
                // a NUL would cut the name short wherever it is handed out
                if (part.empty() || part.size() > kMaxKeyNameLength ||
                    part.find('\0') != std::string::npos)
                    return fail("bad key name");
                auto it = current->subkeys.find(part);
                if (it == current->subkeys.end())
                {
                    auto child = std::make_shared<Node>();
                    child->name = part;
                    child->parent = current;
                    it = current->subkeys.emplace(part, child).first;
                }
                current = it->second.get();
                i = bs + 1;
            }
        }
        else if (w[0] == "V" && w.size() == 4)
        {
            if (!current) return fail("value before any key");
            Value v;
            std::string data;
            char* endp = nullptr;
            // strtoul reports overflow through errno, which must be cleared first for the test
            // below to mean anything.
            errno = 0;
            unsigned long type = std::strtoul(w[2].c_str(), &endp, 10);
            if (w[2].empty() || *endp || errno || type > 0xFFFFFFFFul)
                return fail("bad value type");
            if (!Unescape(w[1], v.name) || !Unescape(w[3], data) ||
                v.name.size() > kMaxValueNameLength || v.name.find('\0') != std::string::npos)
                return fail("bad value");
            v.type = (DWORD)type;
            v.data.assign(data.begin(), data.end());
            // A repeated value name replaces the earlier value but keeps its place in the order.
            if (Value* old = current->FindValue(v.name))
                *old = std::move(v);
            else
                current->values.push_back(std::move(v));
        }
        else
            return fail("unknown line");
    }
    if (lineNo == 0)
    {
        why = "the file is empty";
        return false;
    }
    if (!ended)
    {
        why = "the file ends before its end marker (truncated)";
        return false;
    }
    return true;
}

} // namespace hive
