/*
 * Fills a name-to-number map from an XML file and answers lookups in it, while numeric references
 * are worked out from their digits. Load only supplies the path and LoadFile does the parsing.
 * Wide names are converted to UTF-8 and then handed to GetValue, so both forms follow the same
 * rules.
 */
#include "feedreader/store/entity_map.h"

#include "feedreader/store/charset_map.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <pugixml.hpp>

void CEntityMap::Load()
{
    LoadFile(GetStylesFilePath("entities.xml"));
}

bool CEntityMap::LoadFile(const char* path)
{
    pugi::xml_document doc;
    if (!path || !doc.load_file(path)) return false;
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "entities") return false;
    // Entries are added to what the map already holds, and a repeated name takes the later value.
    // A missing or non-numeric value is stored as 0, which GetValue reports like an unknown name.
    for (pugi::xml_node entity : root.children("entity"))
        m_map[entity.attribute("name").value()] = atoi(entity.attribute("value").value());
    return true;
}

static int DigitValue(char c, int base)
{
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < base ? v : -1;
}

int CEntityMap::GetValue(const char* name) const
{
    if (!name || !*name) return 0;
    if (name[0] == '#')
    {
        const char* p = name + 1;
        int base = 10;
        if (*p == 'x' || *p == 'X')
        {
            base = 16;
            ++p;
        }
        // The 64-bit type holds even INT_MAX * 16 + 15 before the clamp. "#x41" gives 4, then 4 *
        // 16 + 1 = 65.
        long long value = 0;
        for (int d; (d = DigitValue(*p, base)) >= 0; ++p)
            value = std::min<long long>(value * base + d, INT_MAX); // a huge reference saturates
        return (int)value;
    }
    auto it = m_map.find(name);
    return it == m_map.end() ? 0 : it->second;
}

int CEntityMap::GetValueWide(const char16_t* name) const
{
    if (!name) return 0;
    // UTF-16 to the 8-bit form the map keeps (UTF-8).
    std::string utf8;
    for (const char16_t* p = name; *p; ++p)
    {
        char32_t c = *p;
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        if (c < 0x80)
            utf8 += (char)c;
        else if (c < 0x800)
        {
            utf8 += (char)(0xC0 | (c >> 6));
            utf8 += (char)(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            utf8 += (char)(0xE0 | (c >> 12));
            utf8 += (char)(0x80 | ((c >> 6) & 0x3F));
            utf8 += (char)(0x80 | (c & 0x3F));
        }
        else
        {
            utf8 += (char)(0xF0 | (c >> 18));
            utf8 += (char)(0x80 | ((c >> 12) & 0x3F));
            utf8 += (char)(0x80 | ((c >> 6) & 0x3F));
            utf8 += (char)(0x80 | (c & 0x3F));
        }
    }
    return GetValue(utf8.c_str());
}
