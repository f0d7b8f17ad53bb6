#include "feedreader/views/oem_settings.h"

#include "feedreader/plugin/program_folders.h"
#include "feedreader/store/followed_address.h"
#include "platform/base/paths.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <pugixml.hpp>
#include <string>

namespace
{
pugi::xml_node FirstBelow(const pugi::xml_node& from, const char* pszName)
{
    return from.find_node(
        [pszName](const pugi::xml_node& node)
        { return node.type() == pugi::node_element && std::strcmp(node.name(), pszName) == 0; });
}
} // namespace

bool COemSettings::Load()
{
    return LoadFile(PathJoin(PathJoin(GetHostExeFolder(), "OEM"), "config.xml"));
}

bool COemSettings::LoadFile(const char* pszPath)
{
    if (!pszPath || !*pszPath) return false;
    // Only a readable regular file is read (a folder of that name is not).
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pszPath, ec)) return false;
    std::FILE* file = std::fopen(pszPath, "rb");
    if (!file) return false;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return false;
    // The text ends at its first zero byte and is taken as it stands.
    text.resize(std::strlen(text.c_str()));

    pugi::xml_document doc;
    // A parse error keeps the part of the tree read so far, which is searched.
    doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    pugi::xml_node oem = FirstBelow(doc, "oem");
    if (!oem) return false;
    pugi::xml_node home = FirstBelow(oem, "newshome");
    if (!home) return false;
    // Only a web page can be the news home: another scheme ("javascript:",
    // "file:") reads as no link, so the built-in page is shown.
    const char* link = home.attribute("link").value();
    m_strNewsHome = IsWebAddress(link) ? link : "";
    return true;
}
