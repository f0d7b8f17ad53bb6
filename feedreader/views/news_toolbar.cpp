#include "feedreader/views/news_toolbar.h"

#include "feedreader/plugin/srml_document.h"
#include "feedreader/views/view_strings.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <wx/menu.h>

CNewsToolBar::CNewsToolBar()
{
    m_order.assign(std::begin(g_NewsToolbarDefaultLayout), std::end(g_NewsToolbarDefaultLayout));
}

CNewsToolBar::~CNewsToolBar()
{
    // Unregistered before the window goes, so no one reaches a bar half gone.
    UnregisterInstance();
    Destroy();
}

bool CNewsToolBar::SetDefaultButtons()
{
    m_pButtons = g_NewsToolbarButtons;
    m_nButtonCount = (int)std::size(g_NewsToolbarButtons);
    LoadNewsButtonImages();
    return true;
}

int CNewsToolBar::TrackMenuBelow(int nCommand, wxMenu& menu)
{
    int index = CommandToIndex(nCommand);
    wxWindow* window = GetWindow();
    if (index < 0 || !window) return -1;
    wxPoint below = GetButtonRect(index).GetBottomLeft() + wxPoint(0, 1);
    if (m_fnTrackMenu) return m_fnTrackMenu(window, menu, below);
    int chosen = window->GetPopupMenuSelectionFromUser(menu, below);
    return chosen == wxID_NONE ? 0 : chosen;
}

bool CNewsToolBar::ShowUpdateMenu()
{
    if (CommandToIndex(105) < 0 || !GetWindow()) return false;
    auto track = [&](wxMenu& menu) { return std::max(0, TrackMenuBelow(105, menu)); };
    // Menu 182 of the language document; the built-in one when the document
    // has none. Items are numbered as the language document numbers them.
    std::unique_ptr<wxMenu> menu(CSRMLDocument::Instance()->LoadMenu(182));
    if (!menu || menu->GetMenuItemCount() == 0)
    {
        menu = std::make_unique<wxMenu>();
        for (UINT update : {32817u, 32818u})
            menu->Append(SRMLMenuItemId(update), wxString::FromUTF8(ViewText(update).GetString()));
    }
    const UINT command = SRMLCommandOfMenuItem(track(*menu));
    if (command > 0) ::SendMessage(m_hWndNotify, WM_COMMAND, (WPARAM)(command & 0xFFFF), 0);
    return true;
}
