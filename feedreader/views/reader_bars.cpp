/*
 * Owns the tool bar and the status bar and exposes them to the plug-in as callbacks in a parts
 * record. Each bar is made on its first create call and found again through an accessor, so the
 * callbacks hold no pointer of their own and mostly do nothing while a bar is missing. DestroyBars
 * ends both, after which a create call can make them anew.
 */
#include "feedreader/views/reader_bars.h"

#include "feedreader/plugin/skin_settings.h"
#include "feedreader/plugin/srml_dialog.h"
#include "feedreader/views/drag_tab.h"
#include "feedreader/views/news_status_bar.h"
#include "feedreader/views/news_toolbar.h"

#include <atomic>
#include <memory>
#include <wx/utils.h>
#include <wx/window.h>

namespace
{
// Returned by reference so that creation and destruction work on the one owning pointer.
std::unique_ptr<CNewsToolBar>& ToolBar()
{
    static std::unique_ptr<CNewsToolBar> bar;
    return bar;
}

std::unique_ptr<CNewsStatusBar>& StatusBar()
{
    static std::unique_ptr<CNewsStatusBar> bar;
    return bar;
}

// The status bar as other threads may read it: set once it is made, cleared
// before it goes.
std::atomic<CNewsStatusBar*> g_pSharedStatusBar{nullptr};

// A repeated call reuses the object and an existing window but applies the modes and loads the
// layout again. After a failed Create the object stays without a window, and the next call tries
// again.
HWND CreateToolBar(HWND hWndPlugIn, LONG nLabelMode, bool bLargeIcons)
{
    std::unique_ptr<CNewsToolBar>& bar = ToolBar();
    if (!bar) bar = std::make_unique<CNewsToolBar>();
    if (!bar->IsWindow() && !bar->Create(hWndPlugIn, hWndPlugIn, "toolbar")) return nullptr;
    bar->m_nLabelMode = nLabelMode;
    bar->m_bLargeIcons = bLargeIcons;
    bar->LoadLayout();
    bar->SetDefaultButtons();
    return bar->GetHandle();
}

HWND CreateStatusBar(HWND hWndParent, IConfigManager* pConfig)
{
    std::unique_ptr<CNewsStatusBar>& bar = StatusBar();
    if (!bar) bar = std::make_unique<CNewsStatusBar>();
    bar->ToggleBar().SetConfigManager(pConfig);
    if (!bar->IsWindow() && !bar->Create(hWndParent)) return nullptr;
    // Published only once the window exists, so another thread does not see a bar whose first
    // creation failed.
    g_pSharedStatusBar = bar.get();
    return bar->GetHandle();
}

void DestroyBars()
{
    if (std::unique_ptr<CNewsToolBar>& bar = ToolBar())
    {
        // The layout is read from the live bar, so it must be saved before the reset.
        bar->SaveLayout();
        bar.reset();
    }
    // Cleared first: a thread that asks from here on gets null instead of a bar being destroyed.
    g_pSharedStatusBar = nullptr;
    StatusBar().reset();
}
} // namespace

CNewsToolBar* ReaderToolBar()
{
    return ToolBar().get();
}

CNewsStatusBar* ReaderStatusBar()
{
    return StatusBar().get();
}

CNewsStatusBar* SharedStatusBar()
{
    return g_pSharedStatusBar.load();
}

void InstallBarParts(CTidewellParts& parts)
{
    parts.createToolBar = CreateToolBar;
    parts.createStatusBar = CreateStatusBar;
    // Unlike CreateToolBar, this loads no layout, so the bar's present one is not replaced by the
    // saved one.
    parts.rebuildToolBar = [](LONG nLabelMode, bool bLargeIcons)
    {
        CNewsToolBar* bar = ReaderToolBar();
        if (!bar) return;
        bar->m_nLabelMode = nLabelMode;
        bar->m_bLargeIcons = bLargeIcons;
        bar->SetDefaultButtons();
    };
    parts.isToolBarVisible = []
    {
        CNewsToolBar* bar = ReaderToolBar();
        return bar && bar->GetWindow() && bar->GetWindow()->IsShown();
    };
    parts.enableToolButton = [](int nCommand, bool bEnable)
    {
        // The object can exist without a window, after a failed Create, so both are checked.
        if (CNewsToolBar* bar = ReaderToolBar(); bar && bar->IsWindow())
            bar->EnableButton(nCommand, bEnable);
    };
    parts.showWebFlag = [](int nPane, bool bOn)
    {
        if (CNewsStatusBar* bar = ReaderStatusBar()) bar->ToggleBar().SetPaneState(nPane, bOn);
    };
    parts.showAdvertCount = [](long nCount)
    {
        if (CNewsStatusBar* bar = ReaderStatusBar()) bar->SetAdvertCount(nCount);
    };
    parts.toolbarDropDown = [](int nButton)
    {
        // Back and forward list the page's history, which the web views keep.
        if (CNewsToolBar* bar = ReaderToolBar(); bar && nButton == 105) bar->ShowUpdateMenu();
    };
    parts.destroyBars = DestroyBars;
    parts.applyBarSkins = [](bool bRedraw)
    {
        const SkinSettings& skin = SkinSettings::Instance();
        if (CNewsToolBar* bar = ReaderToolBar())
        {
            bar->SetSkinBitmaps(skin.strToolbarSmall, skin.strToolbarLarge);
            if (bRedraw && bar->IsWindow()) bar->SetDefaultButtons();
        }
        if (CNewsStatusBar* bar = ReaderStatusBar())
        {
            bar->m_skin.nBackColor = skin.crStatusBack;
            bar->m_skin.strBackground = skin.strStatusBackground;
            bar->m_skin.nMode = skin.nStatusMode;
            bar->m_skin.strIconStrip = skin.strStatusBitmap;
            // Must follow the new strIconStrip, from which the icons are loaded.
            bar->LoadSkinIcons();
            if (bRedraw)
                if (wxWindow* window = bar->GetWindow())
                {
                    window->Refresh(true);
                    for (wxWindow* child : window->GetChildren())
                        child->Refresh(true);
                }
        }
    };
    InstallDragTabParts(parts);
    parts.customizeToolBar = [](IConfigManager* pConfig)
    {
        CNewsToolBar* bar = ReaderToolBar();
        if (!bar) return false;
        CCustomizeInfo info;
        bar->GetCustomizeInfo(info);
        CCustomizeDlg dialog(info, pConfig);
        // Only a result of 1 rebuilds the buttons; false also stands for a missing bar.
        if (dialog.DoModal(ModalDialogOwner()) != 1) return false;
        bar->SetDefaultButtons();
        return true;
    };
}
