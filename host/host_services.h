// The host's side of the plug-in interfaces: one site object per plug-in
// that answers the host interface, the host's services (dispatch
// registration, status text, navigation, the shell UI object with its
// favourites), the configuration manager with
// its change events, the plug-in frame, notifications and menu states. The
// frame supplies what the services show through CHostUi. Every call a
// plug-in makes is written to the call log.
#pragma once

#include "feedreader/plugin/tidewell_interfaces.h"
#include "platform/com/server.h"

#include <functional>
#include <string>

struct CHostUi
{
    std::function<void(const std::string&)> showStatus;
    std::function<void(const std::string&)> navigate;
    std::function<void()> bringPlugInForward;
    std::function<void()> layOutBars;
    // The shell UI object's AddFavorite: 1 stored, 0 cancelled, -1 failed.
    std::function<int(const std::string& url, const std::string& title)> addFavorite;
    // The menu state service: a plug-in's command checked (8) or not (0).
    std::function<void(const std::string& command, long state)> setMenuState;
    // Whether the site answers the notification interface (--no-notifications
    // makes a host without it).
    bool bNotifications = true;
};

// The configuration manager's store: 32-bit values by name in the host's
// own registry key (HKEY_CURRENT_USER\Software\Halvore Vorazavu\Host Options),
// with the host's defaults for names never stored.
bool ReadHostOptionValue(const std::string& name, LONG* pValue);
bool WriteHostOptionValue(const std::string& name, LONG value);

class CHostSite;

// Creates a site (one reference, owned by the caller).
CHostSite* CreateHostSite(const CHostUi& ui);
IUnknown* SiteUnknown(CHostSite* site);
// Tells every advised configuration sink that the options changed (DISPID 1).
void FireConfigChanged(CHostSite* site);
