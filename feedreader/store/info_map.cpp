/*
 * Holds the entries in a sorted map and converts them to and from XML with pugixml. FromXml stores
 * through Set, so empty elements are skipped there too.
 */
#include "feedreader/store/info_map.h"

#include <pugixml.hpp>
#include <sstream>

void CInfoMap::Set(const char* key, const char* value)
{
    // An empty value leaves an older entry standing; only Clear removes entries.
    if (!key || !value || !*value) return;
    m_entries[key] = value;
}

CString CInfoMap::Get(const char* key) const
{
    // A std::string must not be built from null, so a null key is looked up as "".
    auto it = m_entries.find(key ? key : "");
    return it == m_entries.end() ? CString() : it->second;
}

CString CInfoMap::ToXml() const
{
    if (m_entries.empty()) return CString();
    pugi::xml_document doc;
    pugi::xml_node info = doc.append_child("Info");
    for (const auto& [key, value] : m_entries)
        info.append_child(key.c_str()).text().set(value.GetString());
    std::ostringstream out;
    doc.save(out, "", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return CString(out.str());
}

void CInfoMap::FromXml(const char* text)
{
    if (!text || !*text) return;
    pugi::xml_document doc;
    // Values are kept exactly, blanks included.
    if (!doc.load_string(text, pugi::parse_default | pugi::parse_ws_pcdata)) return;
    pugi::xml_node info = doc.child("Info");
    // Since blanks are kept, line breaks between entries are nodes too; the type test passes over
    // them.
    for (pugi::xml_node child = info.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) Set(child.name(), child.text().get());
}
