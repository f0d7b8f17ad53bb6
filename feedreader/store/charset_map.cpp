/*
 * Finds the styles folder and fills the table from character-set names to code pages. Loading and
 * lookup both pass names through Upper, which makes the match independent of case.
 */
#include "feedreader/store/charset_map.h"

#include "platform/base/paths.h"

#include <cstdlib>
#include <dlfcn.h>
#include <pugixml.hpp>

CString GetStylesFilePath(const char* fileName)
{
    Dl_info info{};
    CString folder;
    // Asking for this function's own address yields the path of the library that contains it, not
    // that of the host program.
    if (dladdr(reinterpret_cast<void*>(&GetStylesFilePath), &info) && info.dli_fname)
        folder = PathFolder(info.dli_fname);
    if (folder.IsEmpty()) folder = GetProgramFolder();
    return PathJoin(PathJoin(folder, "styles"), fileName);
}

static std::string Upper(const char* s)
{
    CString u(s ? s : "");
    u.MakeUpper();
    return u.str();
}

void CCharsetMap::Load()
{
    LoadFile(GetStylesFilePath("ccmap.xml"));
}

// Adds to the entries already held; a name met again takes the later code page.
bool CCharsetMap::LoadFile(const char* path)
{
    pugi::xml_document doc;
    if (!path || !doc.load_file(path)) return false;
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "ccmap") return false;
    for (pugi::xml_node item : root.children("item"))
        m_map[Upper(item.attribute("charset").value())] = atoi(item.attribute("codepage").value());
    return true;
}

int CCharsetMap::GetCodePage(const char* charset) const
{
    auto it = m_map.find(Upper(charset));
    return it == m_map.end() ? 0 : it->second;
}
