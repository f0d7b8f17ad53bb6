// CXMLMenuHandler<T>: the tables behind the menus a plug-in hands its host
// as XML. The command table maps an exact command id to a handler of T; the
// list table maps an id prefix to a handler that receives the whole id (the
// host's list places, such as the window list); the icon table maps a
// command id to the name of its icon, rebuilt from each menu document the
// host is given. Handlers answer whether they did the command.
#pragma once

#include "platform/base/cstring.h"

#include <map>
#include <pugixml.hpp>
#include <string>

template <class T> class CXMLMenuHandler
{
public:
    using Handler = bool (T::*)(const CString& strCommand);

    void AddMenuCommand(const char* pszId, Handler handler) { m_commands.emplace(pszId, handler); }
    void AddMenuList(const char* pszPrefix, Handler handler)
    {
        m_lists.emplace(pszPrefix, handler);
    }

    // The handler of exactly that id; else the first list prefix (in key
    // order) the id begins with. False when none matched or the handler
    // did nothing.
    bool DispatchMenuCommand(const CString& strId)
    {
        T* owner = static_cast<T*>(this);
        auto exact = m_commands.find(strId.str());
        if (exact != m_commands.end()) return (owner->*exact->second)(strId);
        for (const auto& [prefix, handler] : m_lists)
            if (strId.str().compare(0, prefix.size(), prefix) == 0) return (owner->*handler)(strId);
        return false;
    }

    // Every element below the root (menus searched recursively) with an
    // "icon" attribute gives its id that icon; an id met again keeps its
    // first icon.
    void RebuildIconTable(const pugi::xml_node& root)
    {
        m_icons.clear();
        AddIcons(root);
    }
    // The icon name of a command id; empty when it has none.
    CString GetIconName(const char* pszId) const
    {
        auto it = m_icons.find(pszId ? pszId : "");
        return it == m_icons.end() ? CString() : CString(it->second.c_str());
    }
    bool HasMenuCommand(const char* pszId) const { return m_commands.count(pszId) != 0; }
    size_t MenuCommandCount() const { return m_commands.size(); }

private:
    void AddIcons(const pugi::xml_node& node)
    {
        for (pugi::xml_node child : node.children())
        {
            if (child.type() != pugi::node_element) continue;
            pugi::xml_attribute icon = child.attribute("icon");
            pugi::xml_attribute id = child.attribute("id");
            if (icon && id) m_icons.emplace(id.value(), icon.value());
            if (std::string(child.name()) == "menu") AddIcons(child);
        }
    }

    std::map<std::string, Handler> m_commands;
    std::map<std::string, Handler> m_lists;
    std::map<std::string, std::string> m_icons;
};
