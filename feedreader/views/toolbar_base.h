// The base of every tool bar of the reader: a flat bar of buttons built from
// a static table of button rows and an order list of row indexes. Buttons
// carry a command id (also the number of their "label\ntip" text), a style
// (plain, separator, drop-down), an image from the bar's strip and, by label
// mode, a label at the right of the image (modes 0 and 1) or below it
// (mode 2). A press sends WM_COMMAND with the command id to the window that
// receives the bar's notifications; the arrow of a drop-down button sends
// WM_NOTIFY with TBN_DROPDOWN instead. The tip of a button is the part of its
// text after the first line feed.
//
// CQVToolbarImpl<T> adds the model of a concrete bar: the order, the table,
// the skin's strip files, the layout kept in the registry ("Button%d"
// REG_DWORD values in order) and the builders that turn them into buttons.
#pragma once

#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/views/bar_images.h"
#include "feedreader/views/customize_dialog.h"
#include "platform/registry/registry.h"
#include "platform/ui/messages/child_window.h"

#include <vector>
#include <wx/weakref.h>
#include <wx/window.h>

class CQVToolbarWindow;

// One button as installed in the bar.
struct CToolbarButton
{
    int nCommand = 0;
    int nStyle = 0; // BTNS_SEP, BTNS_DROPDOWN or 0
    int nImage = 0;
    bool bEnabled = true;
    bool bAutoSize = false;
    int nWidth = 0;  // a width set for the button; 0: from its image and label
    CString strText; // empty: no label
    bool IsSeparator() const { return (nStyle & BTNS_SEP) != 0; }
};

// The tip of a command: its language text after the first line feed, at
// most 79 characters; empty for command 0, for a text without a line feed
// and for a command without a text.
CString GetToolbarTip(int nCommand);
// The label of a row: its own text, else its command's language text up to
// the first line feed.
CString GetToolbarLabel(const ToolbarButtonInfo& row);

class CQVToolbarBase
{
public:
    CQVToolbarBase() = default;
    virtual ~CQVToolbarBase();
    CQVToolbarBase(const CQVToolbarBase&) = delete;
    CQVToolbarBase& operator=(const CQVToolbarBase&) = delete;

    // Makes the bar's window inside the parent; its commands and
    // notifications go to hWndNotify (the parent when null). nullptr when
    // the parent names no window; a bar that has a window keeps it.
    HWND Create(HWND hWndParent, HWND hWndNotify = nullptr, const char* pszText = nullptr);
    void Destroy();
    bool IsWindow() const { return m_pWindow.get() != nullptr; }
    // The window as every module of the process names it.
    HWND GetHandle() const;
    wxWindow* GetWindow() const;

    // Replaces the buttons: the images (normal and hot, one bitmap per
    // image index), then one button per row in order; see the label rules
    // above. True when the bar has a window to show them.
    bool SetButtons(std::vector<wxBitmap> normal, std::vector<wxBitmap> hot,
                    const std::vector<const ToolbarButtonInfo*>& rows, int nImageSize,
                    LONG nLabelMode);
    // The label mode and image size from a table of resource bitmaps (hot,
    // normal), every row of the table in order.
    bool LoadResourceButtons(UINT nHotBitmap, UINT nNormalBitmap, const ToolbarButtonInfo* pRows,
                             int nRows, int nImageSize, LONG nLabelMode);
    const std::vector<CToolbarButton>& GetButtons() const { return m_buttons; }
    // Labels at the right of the images (list style), as modes 0 and 1 have.
    bool IsListStyle() const { return m_bListStyle; }
    int GetImageSize() const { return m_nImageSize; }
    size_t GetImageCount() const { return m_normal.size(); }
    const wxBitmap* GetImage(int nImage) const;

    // Enables or disables the buttons of a command; false when none has it.
    bool EnableButton(int nCommand, bool bEnable);
    bool IsButtonEnabled(int nCommand) const;
    // Gives the first button of a command a fixed width; false when none has it.
    bool SetButtonWidth(int nCommand, int nWidth);
    // The index of the first button of a command; -1 for none.
    int CommandToIndex(int nCommand) const;

    // What a press at a point of the bar does: WM_COMMAND, or WM_NOTIFY
    // TBN_DROPDOWN on a drop-down button's arrow; nothing elsewhere.
    void Press(int x, int y);
    // The button under a point; -1 for none (separators count as none).
    int HitTest(int x, int y) const;
    wxRect GetButtonRect(int nButton) const;

    LONG m_nLabelMode = 2;
    bool m_bLargeIcons = false;
    bool m_bNoAutoSize = false;

protected:
    friend class CQVToolbarWindow;
    void Layout();

    wxWeakRef<CQVToolbarWindow> m_pWindow;
    HWND m_hWndNotify = nullptr;
    std::vector<CToolbarButton> m_buttons;
    std::vector<wxRect> m_rects;
    std::vector<wxBitmap> m_normal;
    std::vector<wxBitmap> m_hot;
    int m_nImageSize = 16;
    bool m_bListStyle = false;
};

// The rows of a table named by an order, in order; indexes outside the
// table are skipped.
std::vector<const ToolbarButtonInfo*> CollectToolbarRows(const std::vector<int>& order,
                                                         const ToolbarButtonInfo* pRows, int nRows);
// Writes an order as "Button1".."ButtonN" REG_DWORD values of a fresh key
// under HKEY_CURRENT_USER; true (registry failures are not reported).
bool SaveToolbarLayout(const char* pszKey, const std::vector<int>& order);
// Reads an order back in the key's enumeration order when the key exists
// (false leaves the order as it was); values of another type are passed
// over, and the first value whose name or data does not fit ends the read.
bool LoadToolbarLayout(const char* pszKey, std::vector<int>& order);

template <class T> class CQVToolbarImpl : public CQVToolbarBase
{
public:
    bool SaveLayout(const char* pszKey) const { return SaveToolbarLayout(pszKey, m_order); }
    bool LoadLayout(const char* pszKey)
    {
        LoadToolbarLayout(pszKey, m_order);
        return true;
    }

    // Rebuilds the buttons from the order and the table with the strip of
    // the current size: the skin's strip files when both are set, else the
    // bitmap resources (nLargeBitmap at 24 pixels, nSmallBitmap at 16).
    void LoadButtonImages(UINT nLargeBitmap = 827, UINT nSmallBitmap = 827)
    {
        if (!m_pButtons) return;
        std::vector<const ToolbarButtonInfo*> rows =
            CollectToolbarRows(m_order, m_pButtons, m_nButtonCount);
        int size = m_bLargeIcons ? 24 : 16;
        wxImage strip;
        if (!m_strLargeStripFile.IsEmpty() && !m_strSmallStripFile.IsEmpty())
            strip = LoadPictureFile(m_bLargeIcons ? m_strLargeStripFile : m_strSmallStripFile);
        else
            strip = LoadBarStrip(m_bLargeIcons ? nLargeBitmap : nSmallBitmap);
        std::vector<wxBitmap> images = CutStrip(strip, size);
        SetButtons(images, images, rows, size, m_nLabelMode);
    }
    // What the Customize dialog needs of the bar: bitmap 147, the small
    // strip file, the layout (which the dialog replaces on OK), the table
    // and magenta as the transparent colour.
    void GetCustomizeInfo(CCustomizeInfo& info)
    {
        info.nBitmap = 147;
        info.strSmallStripFile = m_strSmallStripFile;
        info.pOrder = &m_order;
        info.pButtons = m_pButtons;
        info.nButtonCount = m_nButtonCount;
        info.crMask = 0xFF00FF;
    }
    // The skin's strip files (small 16-pixel and large 24-pixel images); the
    // strips are used only when both are set.
    void SetSkinBitmaps(const char* pszSmall, const char* pszLarge)
    {
        m_strSmallStripFile = pszSmall ? pszSmall : "";
        m_strLargeStripFile = pszLarge ? pszLarge : "";
    }
    // The news tool bar's builder: resources 133 (24 pixels) and 147 (16).
    void LoadNewsButtonImages() { LoadButtonImages(133, 147); }

    std::vector<int> m_order;
    const ToolbarButtonInfo* m_pButtons = nullptr;
    int m_nButtonCount = 0;
    CString m_strLargeStripFile;
    CString m_strSmallStripFile;
};
