// The host's menu bar with the plug-ins' menus merged in. A plug-in hands
// its menus as an XML document: "menu" elements with a label and an id are
// submenus, "item" elements commands (without a label, separators), "list"
// elements places the host fills by asking the plug-in; "insertbefore" and
// "insertafter" name an id of the host's own menus, and ids beginning with
// "sys_" name the host's own menus and items. The host registers its own
// menus and items under their "sys_" ids; a plug-in's items carry their
// icons (GetCommandIcon, GetPopupIcon for "+" submenus), turn into check
// items when the plug-in sets a state, and run through ExecuteMenuCommand.
#pragma once

#include "feedreader/plugin/tidewell_interfaces.h"

#include <map>
#include <string>
#include <vector>

class wxMenu;
class wxMenuBar;
class wxMenuItem;

class CHostMenus
{
public:
    // Item ids from nFirstId up are the plug-ins'.
    CHostMenus(wxMenuBar* pBar, int nFirstId) : m_pBar(pBar), m_nNextId(nFirstId) {}

    // The host's own menus and items under their "sys_" ids.
    void RegisterHostMenu(const std::string& strId, wxMenu* pMenu);
    void RegisterHostItem(const std::string& strId, wxMenu* pMenu, int nItemId);

    // Merges the plug-in's menu document (GetMenuXml with always); false
    // when the plug-in has none or it is no menu document.
    bool MergePlugInMenus(IUnknown* pPlugIn);

    // The plug-in and command of a menu item id; false for another id.
    bool FindCommand(int nItemId, IUnknown** ppPlugIn, std::string* pCommand) const;
    // A menu is about to open: each plug-in with items in it is asked for
    // their check states.
    void OnMenuOpen(wxMenu* pMenu);
    // Every plug-in with items is asked for their check states.
    void UpdateAllStates();
    // The window lists are asked for again and rebuilt where they changed
    // (while no menu is open, so that an open menu never changes its size).
    void RefreshLists();
    // The menu state service: bit 8 checked (a plain item becomes a check
    // item), bits 1 and 2 greyed.
    void SetMenuState(const std::string& strCommand, long nState);
    // Whether an item of that command is checked (for the call log).
    bool IsChecked(const std::string& strCommand) const;

private:
    struct CPlace
    {
        wxMenu* menu = nullptr;
        int itemId = 0; // 0 for a menu of the bar
    };
    struct CList
    {
        IUnknown* plugin = nullptr;
        std::string id;
        wxMenu* menu = nullptr;
        int anchorId = 0; // the item before the list's first, 0 at the start
        std::vector<int> items;
        std::string xml; // the list's text when it was built
    };
    struct CCommand
    {
        IUnknown* plugin = nullptr;
        std::string command;
        wxMenu* menu = nullptr;
    };
    void MergeChildren(IUnknown* pPlugIn, wxMenu* pMenu, const void* pElement);
    // Where an element goes: beside the host's item it names, else after
    // the element merged before it (nCursor, -1 for none), else at the end.
    int Position(wxMenu* pMenu, const void* pElement, int nCursor) const;
    void FillList(CList& list);

    wxMenuBar* m_pBar;
    int m_nNextId;
    std::map<std::string, wxMenu*> m_hostMenus;
    std::map<std::string, CPlace> m_hostItems;
    std::map<int, CCommand> m_commands;
    std::vector<CList> m_lists;
};
