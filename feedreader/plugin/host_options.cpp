/*
 * Copies the host's numeric options into plain setting structs and passes changes on to the
 * plug-in's bars. Each value comes through ReadHostOption; ReadInto adds the conversion, the store
 * and the answer whether the setting changed. The start-up readers drop that answer, while a
 * change event uses it to choose the hooks to call. A setting is stored before its hook runs, so a
 * hook that looks at the struct finds the new value.
 */
#include "feedreader/plugin/host_options.h"

CWebFlags& WebFlags()
{
    static CWebFlags flags;
    return flags;
}

bool ReadHostOption(IConfigManager* pConfig, const char* pszName, LONG* pnValue)
{
    if (!pConfig) return false;
    CComBSTR name(pszName);
    CComVariant value;
    // Starting at 0 makes a call that succeeds without reporting a find count as an unknown name.
    LONG found = 0;
    if (FAILED(pConfig->GetValue(name, &value, &found)) || !found) return false;
    return VariantToLong(value, pnValue);
}

namespace
{
// Reads one option converted to a setting; the setting stays when unread.
template <class T, class Convert>
bool ReadInto(IConfigManager* pConfig, const char* pszName, T& setting, Convert convert)
{
    LONG n = 0;
    if (!ReadHostOption(pConfig, pszName, &n)) return false;
    T value = convert(n);
    // The comparison has to come before the store. With NonZero, a host value going from 1 to 2 is
    // true both times and reports no change.
    bool changed = value != setting;
    setting = value;
    return changed;
}

// Differs from NonZero for values other than 0 and 1: a 2 is false here and true there.
bool IsOne(LONG n)
{
    return n == 1;
}
bool NonZero(LONG n)
{
    return n != 0;
}

void ReadWebFlags(IConfigManager* pConfig, CWebFlags& web)
{
    ReadInto(pConfig, "Web UseContentFilter", web.bUseContentFilter, NonZero);
    ReadInto(pConfig, "Web ActiveNewWindow", web.bActiveNewWindow, NonZero);
    ReadInto(pConfig, "Web AlwaysNewWindow", web.bAlwaysNewWindow, NonZero);
    ReadInto(pConfig, "Web EnablePopupKiller", web.bEnablePopupKiller, NonZero);
    ReadInto(pConfig, "Web EnableFloatingKiller", web.bEnableFloatingKiller, NonZero);
}
} // namespace

void ReadHostOptions(IConfigManager* pConfig, CTabStripSettings& tabs, CWebFlags& web)
{
    if (!pConfig) return;
    ReadInto(pConfig, "Tab Pos", tabs.bBottom, NonZero);
    ReadInto(pConfig, "Tab PushLike", tabs.bPushLike, IsOne);
    ReadInto(pConfig, "Tab Visible", tabs.bVisible, IsOne);
    ReadInto(pConfig, "Tab AutoResize", tabs.bAutoResize, NonZero);
    ReadWebFlags(pConfig, web);
}

void ReadToolbarOptions(IConfigManager* pConfig, CToolbarSettings& toolbar)
{
    if (!pConfig) return;
    ReadInto(pConfig, "Toolbar LabelMode", toolbar.nLabelMode, [](LONG n) { return n; });
    ReadInto(pConfig, "Toolbar IconSize", toolbar.bLargeIcons, IsOne);
}

void ApplyHostOptionChange(IConfigManager* pConfig, CTabStripSettings& tabs,
                           CToolbarSettings& toolbar, CWebFlags& web, const CHostOptionHooks& hooks)
{
    if (!pConfig) return;
    // The read stands left of the &&, so the setting is stored even when the hook is empty.
    if (ReadInto(pConfig, "Tab Pos", tabs.bBottom, NonZero) && hooks.moveTabStrip)
        hooks.moveTabStrip(tabs.bBottom);
    if (ReadInto(pConfig, "Tab PushLike", tabs.bPushLike, IsOne) && hooks.setPushLike)
        hooks.setPushLike(tabs.bPushLike);
    if (ReadInto(pConfig, "Tab Visible", tabs.bVisible, IsOne) && hooks.showTabStrip)
        hooks.showTabStrip(tabs.bVisible);
    LONG n = 0;
    // This hook runs whenever the option can be read, even if the value is the same as before.
    if (ReadHostOption(pConfig, "Tab AutoResize", &n))
    {
        tabs.bAutoResize = n != 0;
        if (hooks.setAutoResize) hooks.setAutoResize(tabs.bAutoResize);
    }
    bool toolbarChanged =
        ReadInto(pConfig, "Toolbar LabelMode", toolbar.nLabelMode, [](LONG v) { return v; });
    // Unlike ||, the |= still reads the icon size when the label mode has changed, and both
    // changes share one rebuild.
    toolbarChanged |= ReadInto(pConfig, "Toolbar IconSize", toolbar.bLargeIcons, IsOne);
    if (toolbarChanged)
    {
        if (hooks.rebuildToolbar) hooks.rebuildToolbar();
        if (hooks.isToolbarVisible && hooks.isToolbarVisible() && hooks.layOutHostBars)
            hooks.layOutHostBars();
    }
    ReadWebFlags(pConfig, web);
    // The five flags are shown on each change event, whether or not they changed.
    if (hooks.showWebFlag)
    {
        hooks.showWebFlag(574, web.bEnableFloatingKiller);
        hooks.showWebFlag(317, web.bEnablePopupKiller);
        hooks.showWebFlag(320, web.bActiveNewWindow);
        hooks.showWebFlag(319, web.bAlwaysNewWindow);
        hooks.showWebFlag(318, web.bUseContentFilter);
    }
}
