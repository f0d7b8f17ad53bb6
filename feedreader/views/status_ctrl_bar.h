// CStatusCtrlBar: the row of five toggle icons inside the reader's status
// bar. Each shows and switches one of the host's web options: the pop-up
// killer, the floating-element killer, the content filter, links opened in a
// new window and new windows in the foreground. A click flips the option,
// copies all five states into the process's web flags, writes the five host
// options (VT_INT 1 or 0) in a fixed order, then closes the host's
// configuration change, and repaints the icon. A tip names the hot icon's
// current state. Pane i owns the cell from (23 i, 0) to (23 i + 19, 18); the
// four pixels between cells belong to no pane.
#pragma once

#include "feedreader/plugin/tidewell_interfaces.h"
#include "platform/base/cstring.h"
#include "platform/ui/resources/icon_handle.h"

#include <vector>
#include <wx/gdicmn.h>
#include <wx/weakref.h>

class wxWindow;
class CStatusCtrlWindow;

struct StatusPane
{
    int nId;       // also the number of its icon
    int nOnTextId; // tip while on
    int nOffTextId;
    bool bOn;
    HICON hIcon = nullptr;
};

class CStatusCtrlBar
{
public:
    CStatusCtrlBar();
    ~CStatusCtrlBar();
    CStatusCtrlBar(const CStatusCtrlBar&) = delete;
    CStatusCtrlBar& operator=(const CStatusCtrlBar&) = delete;

    // Makes the window inside the parent at the rectangle: the icons are
    // loaded and the panes take the web flags. False without a parent.
    bool Create(wxWindow* pParent, const wxRect& rc);
    void Destroy();
    wxWindow* GetWindow() const;

    // Sets the state of the pane with that id and repaints it; no pane, no
    // effect.
    void SetPaneState(int nId, bool bOn);
    bool GetPaneState(int nId) const;
    // (Re)loads the five icons: images 7 to 11 of a skin strip of at least
    // 12 images, else the icon resources.
    void LoadIcons(const char* pszSkinStrip = nullptr);

    void SetConfigManager(IConfigManager* pConfig) { m_pConfig = pConfig; }

    // What the mouse does at a point of the bar (client coordinates).
    void OnMouseMove(const wxPoint& pt);
    void OnClick(const wxPoint& pt);
    // The tip of the hot pane; empty when none is hot.
    CString GetTipText() const;
    // The pane whose cell holds the point, -1 for none.
    static int PaneAt(const wxPoint& pt);
    static wxRect PaneRect(int nIndex);

    const std::vector<StatusPane>& Panes() const { return m_panes; }
    int GetHotPane() const { return m_nHotPane; }

private:
    friend class CStatusCtrlWindow;
    void DestroyIcons();
    void RefreshPane(int nIndex);

    CComPtr<IConfigManager> m_pConfig;
    std::vector<StatusPane> m_panes;
    int m_nHotPane = -1;
    wxWeakRef<CStatusCtrlWindow> m_pWindow;
};
