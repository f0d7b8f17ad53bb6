// The host's options that shape the plug-in, read from the host's
// configuration manager: the tab strip (position, push-like tabs,
// visibility, sizing to text), the tool bar's label mode and icon size, and
// the five process-wide web flags. A name the host does not know, or a call
// that fails, leaves its setting as it was. Values are compared after
// conversion, so a change that converts to the same setting does nothing.
#pragma once

#include "feedreader/plugin/tidewell_interfaces.h"

#include <functional>

struct CTabStripSettings
{
    bool bBottom = false;
    bool bPushLike = false;
    bool bVisible = true;
    bool bAutoResize = false;
};

struct CToolbarSettings
{
    LONG nLabelMode = 0;
    bool bLargeIcons = false;
};

// The web views' flags (read by the views, shown by the status bar).
struct CWebFlags
{
    bool bUseContentFilter = false;
    bool bActiveNewWindow = true;
    bool bAlwaysNewWindow = false;
    bool bEnablePopupKiller = true;
    bool bEnableFloatingKiller = false;
};

// The process's web flags.
CWebFlags& WebFlags();

// What the restyling of a changed option calls; the tab strip, tool bar and
// status bar fill these as they come. An empty hook is skipped.
struct CHostOptionHooks
{
    std::function<void(bool bBottom)> moveTabStrip;
    std::function<void(bool bPushLike)> setPushLike;
    std::function<void(bool bVisible)> showTabStrip;
    std::function<void(bool bAutoResize)> setAutoResize;
    std::function<void()> rebuildToolbar;
    std::function<bool()> isToolbarVisible;
    std::function<void()> layOutHostBars;
    // Pane number and flag, in the order 574, 317, 320, 319, 318.
    std::function<void(int nPane, bool bOn)> showWebFlag;
};

// The 32-bit integer of one option; false when the manager is missing, the
// call fails, the name is unknown or the value is no integer.
bool ReadHostOption(IConfigManager* pConfig, const char* pszName, LONG* pnValue);

// Start-up: the four tab names, then the five web names, stored without
// restyling anything.
void ReadHostOptions(IConfigManager* pConfig, CTabStripSettings& tabs, CWebFlags& web);
// The two tool bar names, read when the tool bar is made.
void ReadToolbarOptions(IConfigManager* pConfig, CToolbarSettings& toolbar);
// A change event: every option again, restyling what changed.
void ApplyHostOptionChange(IConfigManager* pConfig, CTabStripSettings& tabs,
                           CToolbarSettings& toolbar, CWebFlags& web,
                           const CHostOptionHooks& hooks);
