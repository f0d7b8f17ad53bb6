#include "feedreader/views/news_toolbar.h"

#include "feedreader/plugin/srml_document.h"
#include "feedreader/views/view_strings.h"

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

bool CNewsToolBar::ShowUpdateMenu()
{
    int update = -1;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (!m_buttons[i].IsSeparator() && m_buttons[i].nCommand == 105) update = (int)i;
    wxWindow* window = GetWindow();
    if (update < 0 || !window) return false;
    wxPoint below = GetButtonRect(update).GetBottomLeft() + wxPoint(0, 1);
    auto track = [&](wxMenu& menu)
    {
        if (m_fnTrackMenu) return m_fnTrackMenu(window, menu, below);
        int chosen = window->GetPopupMenuSelectionFromUser(menu, below);
        return chosen == wxID_NONE ? 0 : chosen;
    };
    int command = 0;
    std::unique_ptr<wxMenu> loaded(CSRMLDocument::Instance()->LoadMenu(182));
    if (loaded && loaded->GetMenuItemCount() > 0)
        command = track(*loaded);
    else
    {
        // The toolkit takes item numbers below 0x7FFF only: the built-in
        // items are numbered 1 and 2 and stand for their commands.
        const UINT commands[] = {32817, 32818};
        wxMenu own;
        for (int i = 0; i < 2; ++i)
            own.Append(i + 1, wxString::FromUTF8(ViewText(commands[i]).GetString()));
        int chosen = track(own);
        if (chosen >= 1 && chosen <= 2) command = (int)commands[chosen - 1];
    }
    if (command > 0) ::SendMessage(m_hWndNotify, WM_COMMAND, (WPARAM)(command & 0xFFFF), 0);
    return true;
}
