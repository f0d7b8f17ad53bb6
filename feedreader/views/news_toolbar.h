// CNewsToolBar: the reader's main tool bar, which the plug-in hands to the
// host browser: Back, Forward, Home, Subscribe, Update, Find and News Watch.
// Its layout (which rows of the news table, in which order) is kept under
// "Software\Halvore Vorazavu\Tidewell\Toolbar"; its label mode and icon size
// are the host's options. One instance at a time is registered for the
// process; the web views reach it through Instance() on the user-interface
// thread to enable Back and Forward.
#pragma once

#include "feedreader/store/critical_object.h"
#include "feedreader/store/singleton_base.h"
#include "feedreader/views/toolbar_base.h"

#include <functional>

class wxMenu;

constexpr const char* kNewsToolbarKey = "Software\\Halvore Vorazavu\\Tidewell\\Toolbar";

class CNewsToolBar final : public CQVToolbarImpl<CNewsToolBar>,
                           public CSingletonBaseT<CNewsToolBar>,
                           public CCriticalObject
{
public:
    // The default layout: Back, Forward, Home, separator, Subscribe, Update,
    // separator, Find, Watch.
    CNewsToolBar();
    ~CNewsToolBar() override;

    // Points the bar at the news table and rebuilds its buttons with the
    // current order, label mode, icon size and strip files.
    bool SetDefaultButtons();
    bool SaveLayout() const { return CQVToolbarImpl::SaveLayout(kNewsToolbarKey); }
    bool LoadLayout() { return CQVToolbarImpl::LoadLayout(kNewsToolbarKey); }

    // The drop-down menu of Update (menu 182: "Update Selected" 32817,
    // "Update All" 32818) below the button; the choice goes to the plug-in
    // window as WM_COMMAND. False when the bar shows no Update button.
    bool ShowUpdateMenu();
    // Shows a menu below the button of the command and answers the chosen
    // item (0 for none); -1 when the bar shows no such button.
    int TrackMenuBelow(int nCommand, wxMenu& menu);
    // Shows a menu at a point of the bar and answers the chosen item (0 for
    // none); tests replace it.
    std::function<int(wxWindow* pOwner, wxMenu& menu, const wxPoint& at)> m_fnTrackMenu;
};
