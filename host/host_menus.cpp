/*
 * Merges the menus that plug-ins describe in XML into the host's wxWidgets menus and keeps track
 * of which plug-in command stands behind each entry. The host registers its own menus and items
 * first, because MergePlugInMenus and MergeChildren look them up by id to decide where new entries
 * go. Each inserted command gets a fresh item id from m_nNextId and a record in m_commands, which
 * FindCommand, the state updates and IsChecked all work from. Lists are different: their entries
 * come from a separate request to the plug-in, and RefreshLists replaces them when the answer has
 * changed.
 */
#include "host/host_menus.h"

#include "host/call_log.h"
#include "platform/ui/resources/icon_handle.h"

#include <algorithm>
#include <pugixml.hpp>
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/menu.h>

namespace
{
std::string Label(const pugi::xml_node& node)
{
    return node.attribute("label").value();
}

// The icon the plug-in answers for an item (or a "+" submenu), as a bitmap
// on the item; nothing when it has none.
void SetIcon(wxMenuItem* pItem, IPlugInMenu* pMenu, const std::string& strId)
{
    HICON icon = nullptr;
    // The "+" only marks a submenu and is not part of the id: "+tools" asks GetPopupIcon for
    // "tools".
    const bool popup = !strId.empty() && strId[0] == '+';
    CComBSTR id((popup ? strId.substr(1) : strId).c_str());
    HRESULT hr = popup ? pMenu->GetPopupIcon(id, &icon) : pMenu->GetCommandIcon(id, &icon);
    if (FAILED(hr) || !icon) return;
    if (const wxIcon* wx = WxIconFromHandle(icon)) pItem->SetBitmap(wxBitmap(*wx));
    // The handle belongs to this function once the plug-in has returned it, so it is released
    // whether or not a bitmap could be made.
    DestroyIcon(icon);
}

int IndexOf(wxMenu* pMenu, int nItemId)
{
    for (size_t i = 0; i < pMenu->GetMenuItemCount(); ++i)
        if (pMenu->FindItemByPosition(i)->GetId() == nItemId) return (int)i;
    return -1;
}
} // namespace

void CHostMenus::RegisterHostMenu(const std::string& strId, wxMenu* pMenu)
{
    m_hostMenus[strId] = pMenu;
}

void CHostMenus::RegisterHostItem(const std::string& strId, wxMenu* pMenu, int nItemId)
{
    m_hostItems[strId] = CPlace{pMenu, nItemId};
}

bool CHostMenus::MergePlugInMenus(IUnknown* pPlugIn)
{
    CComPtr<IPlugInMenu> menu;
    if (!pPlugIn || FAILED(menu.QueryFrom(pPlugIn, IID_IPlugInMenu))) return false;
    CComBSTR xml;
    HRESULT hr = menu->GetMenuXml(TRUE, &xml.m_str);
    CallLog().Write("GetMenuXml " + std::string(SUCCEEDED(hr) ? "S_OK" : "failed"));
    // A plug-in may report success and still hand back no text; that counts as having no menu.
    if (FAILED(hr) || !xml.m_str) return false;
    pugi::xml_document doc;
    if (!doc.load_string(xml.ToUtf8().GetString())) return false;
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "menu") return false;
    for (pugi::xml_node child : root.children("menu"))
    {
        std::string id = child.attribute("id").value();
        auto host = m_hostMenus.find(id);
        // The id may be that of a host menu or of one added by an earlier merge, since new menus
        // are registered as well. Either way its children join the existing menu and no second one
        // appears.
        if (host != m_hostMenus.end())
        {
            MergeChildren(pPlugIn, host->second, &child);
            continue;
        }
        auto* sub = new wxMenu;
        MergeChildren(pPlugIn, sub, &child);
        // Beside a menu of the host's bar, else at the end.
        size_t at = m_pBar->GetMenuCount();
        // For a neighbour at index 2, "insertafter" gives 3 and "insertbefore" gives 2.
        // "insertbefore" is looked at last, so it wins when both apply. A registered menu that
        // does not sit directly on the bar leaves the position as it was.
        for (const char* attr : {"insertafter", "insertbefore"})
        {
            auto beside = m_hostMenus.find(child.attribute(attr).value());
            if (beside == m_hostMenus.end()) continue;
            for (size_t i = 0; i < m_pBar->GetMenuCount(); ++i)
                if (m_pBar->GetMenu(i) == beside->second)
                    at = std::string(attr) == "insertafter" ? i + 1 : i;
        }
        m_pBar->Insert(at, sub, wxString::FromUTF8(Label(child)));
        m_hostMenus[id] = sub;
    }
    return true;
}

// Chooses the index for a new entry: beside a registered host item if the element names one in
// this same menu, else at the cursor, else at the end. pElement must point to a pugi::xml_node.
int CHostMenus::Position(wxMenu* pMenu, const void* pElement, int nCursor) const
{
    const auto& element = *static_cast<const pugi::xml_node*>(pElement);
    for (const char* attr : {"insertbefore", "insertafter"})
    {
        auto place = m_hostItems.find(element.attribute(attr).value());
        if (place == m_hostItems.end() || place->second.menu != pMenu) continue;
        // The index is looked up afresh each time because earlier insertions shift the items; only
        // the item id is stable.
        int index = IndexOf(pMenu, place->second.itemId);
        if (index >= 0) return std::string(attr) == "insertafter" ? index + 1 : index;
    }
    if (nCursor >= 0 && nCursor <= (int)pMenu->GetMenuItemCount()) return nCursor;
    return (int)pMenu->GetMenuItemCount();
}

void CHostMenus::MergeChildren(IUnknown* pPlugIn, wxMenu* pMenu, const void* pElement)
{
    const auto& element = *static_cast<const pugi::xml_node*>(pElement);
    CComPtr<IPlugInMenu> plugin;
    plugin.QueryFrom(pPlugIn, IID_IPlugInMenu);
    // No position yet, which makes Position append the first child unless it names a neighbour.
    int cursor = -1;
    for (pugi::xml_node child : element.children())
    {
        if (child.type() != pugi::node_element) continue;
        const std::string name = child.name(), id = child.attribute("id").value();
        const int at = Position(pMenu, &child, cursor);
        // Siblings follow one another: if the first child lands at index 2, the next one without a
        // neighbour of its own goes to 3.
        cursor = at + 1;
        if (name == "menu")
        {
            auto host = m_hostMenus.find(id);
            if (host != m_hostMenus.end())
            {
                MergeChildren(pPlugIn, host->second, &child);
                // The children went into another menu and nothing was added here, so the step made
                // above is taken back.
                --cursor;
                continue;
            }
            auto* sub = new wxMenu;
            MergeChildren(pPlugIn, sub, &child);
            auto* item = new wxMenuItem(pMenu, m_nNextId++, wxString::FromUTF8(Label(child)),
                                        wxEmptyString, wxITEM_NORMAL, sub);
            if (plugin) SetIcon(item, plugin, id);
            pMenu->Insert((size_t)at, item);
            m_hostMenus[id] = sub;
        }
        else if (name == "item")
        {
            // An item without a label stands for a separator; it gets no command record.
            if (Label(child).empty())
            {
                pMenu->Insert((size_t)at, new wxMenuItem(pMenu, wxID_SEPARATOR));
                continue;
            }
            const int itemId = m_nNextId++;
            auto* item = new wxMenuItem(pMenu, itemId, wxString::FromUTF8(Label(child)));
            if (plugin) SetIcon(item, plugin, id);
            pMenu->Insert((size_t)at, item);
            m_commands[itemId] = CCommand{pPlugIn, id, pMenu};
        }
        else if (name == "list")
        {
            CList list;
            list.plugin = pPlugIn;
            list.id = id;
            list.menu = pMenu;
            size_t count = pMenu->GetMenuItemCount();
            // The id of the entry just before the list is kept, not an index, since indexes change
            // as other plug-ins add entries. 0 means that the list starts the menu.
            list.anchorId = at > 0 && (size_t)at <= count
                                ? pMenu->FindItemByPosition((size_t)at - 1)->GetId()
                                : 0;
            m_lists.push_back(list);
            // Filled only after being stored, so that the item ids and XML are recorded in the
            // list that RefreshLists visits later.
            FillList(m_lists.back());
            // A list may add no entries or several, so the cursor moves by the real count: a list
            // at 4 with three entries leaves it at 7.
            cursor = at + (int)m_lists.back().items.size();
        }
    }
}

void CHostMenus::RefreshLists()
{
    for (CList& list : m_lists)
        FillList(list);
}

void CHostMenus::UpdateAllStates()
{
    std::vector<IUnknown*> asked;
    for (const auto& [id, command] : m_commands)
    {
        // One call per plug-in is enough, however many commands it has.
        if (std::find(asked.begin(), asked.end(), command.plugin) != asked.end()) continue;
        asked.push_back(command.plugin);
        CComPtr<IPlugInMenu> menu;
        if (SUCCEEDED(menu.QueryFrom(command.plugin, IID_IPlugInMenu))) menu->UpdateMenuStates();
    }
}

void CHostMenus::FillList(CList& list)
{
    CComPtr<IPlugInMenu> menu;
    if (FAILED(menu.QueryFrom(list.plugin, IID_IPlugInMenu))) return;
    CComBSTR listId(list.id.c_str());
    BSTR xml = nullptr;
    if (FAILED(menu->GetListMenuXml(listId, &xml)) || !xml) return;
    CString text = Utf8FromBstr(xml);
    SysFreeString(xml);
    // An unchanged answer leaves the entries alone, and with them their item ids.
    if (text.str() == list.xml) return;
    // Kept even if parsing fails below, so the same malformed text is not parsed and logged again
    // at each refresh; the list stays empty until the text changes.
    list.xml = text.str();
    for (int id : list.items)
    {
        if (wxMenuItem* item = list.menu->FindItem(id)) list.menu->Destroy(item);
        // Removing the record along with the entry keeps FindCommand from answering for an id that
        // is no longer in the menu.
        m_commands.erase(id);
    }
    list.items.clear();
    pugi::xml_document doc;
    if (!doc.load_string(text.GetString()))
    {
        CallLog().Write("error: the list " + list.id + " is not well-formed");
        return;
    }
    // An anchor at index 3 starts the list at 4. If the anchor is gone, IndexOf gives -1 and the
    // list starts at 0.
    int at = list.anchorId ? IndexOf(list.menu, list.anchorId) + 1 : 0;
    std::string logged = "list " + list.id + ":";
    for (pugi::xml_node item : doc.child("menu").children("item"))
    {
        logged += std::string(" [") + Label(item) + "]";
        const int itemId = m_nNextId++;
        // A list's labels are titles: an ampersand is shown, not a mnemonic.
        wxString label = wxString::FromUTF8(Label(item));
        label.Replace("&", "&&");
        auto* entry = new wxMenuItem(list.menu, itemId, label,
                                     wxString::FromUTF8(item.attribute("tip").value()));
        list.menu->Insert((size_t)at++, entry);
        list.items.push_back(itemId);
        m_commands[itemId] = CCommand{list.plugin, item.attribute("id").value(), list.menu};
    }
    CallLog().Write(logged);
}

// Both outputs are left alone when the id is unknown. The plug-in pointer is passed out without an
// added reference, so the caller must not release it.
bool CHostMenus::FindCommand(int nItemId, IUnknown** ppPlugIn, std::string* pCommand) const
{
    auto it = m_commands.find(nItemId);
    if (it == m_commands.end()) return false;
    *ppPlugIn = it->second.plugin;
    *pCommand = it->second.command;
    return true;
}

void CHostMenus::OnMenuOpen(wxMenu* pMenu)
{
    std::vector<IUnknown*> asked;
    for (const auto& [id, command] : m_commands)
    {
        // Only plug-ins with a command directly in this menu are asked; commands in its submenus
        // are recorded under the submenu.
        if (command.menu != pMenu ||
            std::find(asked.begin(), asked.end(), command.plugin) != asked.end())
            continue;
        asked.push_back(command.plugin);
        CComPtr<IPlugInMenu> menu;
        if (SUCCEEDED(menu.QueryFrom(command.plugin, IID_IPlugInMenu))) menu->UpdateMenuStates();
    }
}

// Applies to every entry with this command id, in whichever menu it sits. nState is a set of MF_
// bits: 8 (MF_CHECKED) with 1 (MF_GRAYED), so 9, shows a checked entry that cannot be chosen.
void CHostMenus::SetMenuState(const std::string& strCommand, long nState)
{
    for (auto& [id, command] : m_commands)
    {
        if (command.command != strCommand) continue;
        wxMenuItem* item = command.menu->FindItem(id);
        if (!item) continue;
        if (!item->IsCheckable() && (nState & 8))
        {
            // A plain item becomes a check item in its place once checked
            // (unchecked, it looks the same).
            int index = IndexOf(command.menu, id);
            // The label must be copied before Destroy deletes the item. The replacement takes the
            // same id, so its record in m_commands stays valid.
            wxString label = item->GetItemLabel();
            command.menu->Destroy(item);
            item = command.menu->InsertCheckItem((size_t)index, id, label);
        }
        if (item->IsCheckable()) item->Check((nState & 8) != 0);
        // Greyed or disabled (MF_GRAYED, MF_DISABLED): the item cannot be chosen.
        item->Enable((nState & 3) == 0);
    }
}

bool CHostMenus::IsChecked(const std::string& strCommand) const
{
    for (const auto& [id, command] : m_commands)
        if (command.command == strCommand)
            if (wxMenuItem* item = command.menu->FindItem(id))
                return item->IsCheckable() && item->IsChecked();
    return false;
}
