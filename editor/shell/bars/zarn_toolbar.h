// The editor's toolbars: the fixed command table that gives every command
// its image in the toolbar strip, the default layouts of the standard
// toolbar and the property bar, the layout editing rules (no command twice,
// no separator at either end or beside another, at most 100 entries, the
// style pickers put beside the collapse button) and CZarnToolBar, the
// toolbar window that shows a layout with the strip's images and the
// embedded boxes.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <utility>
#include <vector>
#include <wx/image.h>
#include <wx/toolbar.h>

class CAppProfile;
class CDC;
class IToolbarPicker;
class wxComboBox;

// Toolbar window ids.
constexpr UINT ID_STD_TOOLBAR = 59392;
constexpr UINT ID_PROPERTY_BAR = 112;
// Commands the toolbars treat specially.
constexpr UINT ID_COLLAPSE_STYLE_BAR = 36561;
constexpr UINT ID_FIG_STYLE_PICKER = 36565;
constexpr UINT ID_CON_STYLE_PICKER = 36566;
constexpr UINT ID_LABEL_STYLE_PICKER = 36567;
constexpr UINT ID_FONT_NAME_COMBO = 32775;
constexpr UINT ID_FONT_SIZE_COMBO = 32776;
constexpr UINT ID_SNAP_TO_GRID = 33073;
constexpr int kMaxToolbarEntries = 100;
constexpr int kToolbarTableSize = 102;

// Command ids run up to 57665, beyond the ids wx accepts for menu items and
// tools (below 0x7FFF): commands from 32768 up take wx ids from 6000 up
// (past wx's own stock ids); lower commands keep their number.
constexpr int WxIdOfCommand(UINT nCommand)
{
    return nCommand >= 32768 ? (int)(nCommand - 32768 + 6000) : (int)nCommand;
}
constexpr UINT CommandOfWxId(int nId)
{
    return nId >= 6000 ? (UINT)(nId - 6000 + 32768) : (UINT)nId;
}

// The command at each strip position (three commands stand at two
// positions: their second image follows the first).
extern const UINT g_toolbarCommandTable[kToolbarTableSize];
// The default layouts (0 = separator).
const std::vector<int>& DefaultStdToolbarLayout();
const std::vector<int>& DefaultPropertyBarLayout();
// The first table position of the command, -1 when absent.
int ImageIndexOfCommand(UINT nCommand, const UINT* pTable = g_toolbarCommandTable,
                        int nTableSize = kToolbarTableSize);
// The width of the gap an embedded control takes, 0 for a plain button.
int ToolbarControlWidth(UINT nCommand);

// A toolbar's entries and the editing rules on them. Every operation that
// takes a "position to adjust" decrements it for each entry removed before
// it.
class CToolbarLayout
{
public:
    std::vector<int> m_ids;

    int Count() const { return (int)m_ids.size(); }
    int Find(UINT nCommand) const;
    bool IsSeparatorAt(int nPos) const
    {
        return nPos >= 0 && nPos < Count() && m_ids[(size_t)nPos] == 0;
    }
    // Takes the first 100 entries (none for a negative count).
    void Assign(const int* pIds, int nCount);
    // Refused (false) outside 0..count, for a command already here or a full
    // layout; true without change when the position already holds it.
    bool InsertCommand(UINT nCommand, int nPos);
    // Removes the entry; false outside the layout.
    bool RemoveAt(int nPos, int* pAdjust = nullptr);
    // Removes the command's entry and compacts the separators.
    bool RemoveCommand(UINT nCommand, int* pAdjust = nullptr);
    // Refused at position 0, on a full layout or after a separator.
    bool InsertSeparator(int nPos);
    // Removes the separator before the position (1..count-1).
    bool RemoveSeparator(int nPos);
    // Removes trailing, then leading separators, then the second of two
    // adjacent ones; the number removed.
    int CompactSeparators(int* pAdjust = nullptr);
    // Puts the label, figure and connector style pickers after the collapse
    // button, each followed by a separator; false when nothing changed.
    bool AddStylePickers();
    // Takes them away again; false when nothing changed.
    bool RemoveStylePickers();
};

// Reads the stored layout of a toolbar; false (layout untouched) when there
// is none or it holds no entry.
bool LoadToolbarLayout(const CAppProfile& profile, UINT nToolbarId, CToolbarLayout& layout);
BOOL SaveToolbarLayout(CAppProfile& profile, UINT nToolbarId, const CToolbarLayout& layout);

class CZarnToolBar : public wxToolBar
{
public:
    CZarnToolBar(wxWindow* pParent, UINT nId);
    ~CZarnToolBar() override;

    // Sets the layout (when pIds is given; else keeps the one held), loads
    // the strip on the first call and makes the buttons and the embedded
    // boxes; false when the arguments or the strip are unusable.
    bool Setup(const int* pIds, int nCount, UINT nBitmapId, const UINT* pTable, int nTableSize,
               const wxSize& sizeButton, const wxSize& sizeImage);
    // Makes every button and box again from the layout (pIds: a new one).
    bool Rebuild(const int* pIds = nullptr, int nCount = 0);
    // Gives the command's button the image at its first table position plus
    // the variant (0 or 1) and the check style.
    void SetCommandImage(UINT nCommand, int nVariant);
    int GetCommandImage(UINT nCommand) const;
    // The embedded control of the command, null when the layout has none.
    wxWindow* GetControl(UINT nCommand) const;
    // The embedded box of the command, null when the layout has none.
    wxComboBox* GetComboBox(UINT nCommand) const;
    // The picker the factory made for the command, null when the layout has
    // none or its slot is empty.
    IToolbarPicker* GetPicker(UINT nCommand) const;

    bool AddStylePickers(bool bRebuild);
    bool RemoveStylePickers(bool bRebuild);

    // Hit tests for dragging commands onto the bar (rectangles as the
    // toolkit lays the items out; nothing while the bar is not shown):
    // the rectangle of the command's item in client coordinates (empty when
    // it has none); the command under a screen point, 0 for a separator or
    // nothing; the client x of the gap before the entry at nPos (the right
    // edge of the last entry for nPos = count, 0 for an empty bar, -1
    // outside 0..count or while the bar is not laid out); the position of
    // the gap nearest to a screen x (ties: the lower one; -1 when unknown).
    CRect CommandRect(UINT nCommand) const;
    UINT CommandAt(CPoint ptScreen) const;
    int GapX(int nPos) const;
    int NearestGap(int xScreen) const;

    CToolbarLayout& GetLayout() { return m_layout; }
    const CToolbarLayout& GetLayout() const { return m_layout; }

private:
    // The rectangle of each layout entry, empty for one without an item;
    // false when the toolkit's layout cannot be read.
    bool GetEntryRects(std::vector<RECT>& rects) const;
    void OnComboEnter(wxCommandEvent& event);
    void OnComboSelect(wxCommandEvent& event);
    wxBitmap CellImage(int nIndex) const;

    CToolbarLayout m_layout;
    UINT m_nBitmapId = 0;
    const UINT* m_pTable = nullptr;
    int m_nTableSize = 0;
    wxSize m_sizeButton;
    wxSize m_sizeImage;
    wxImage* m_pStrip = nullptr;
    std::vector<int> m_images;
    // The layout position of each tool added, in the order added.
    std::vector<int> m_toolEntries;
    // The pickers of the current setup and their commands.
    std::vector<std::pair<UINT, IToolbarPicker*>> m_pickers;
};

// Makes the standard toolbar or the property bar in the frame from the
// stored layout or the default one, with the style pickers when the style
// bar is collapsed and AutoStyleButtons is on; null when it fails.
CZarnToolBar* CreateZarnToolBar(wxWindow* pFrame, UINT nId, const CAppProfile* pProfile);

// The insertion caret of a toolbar drag: the outline of a bar two pixels
// wide from the rectangle's top to its bottom (at its left edge), with a
// stroke at the top and at the bottom reaching three pixels beyond the bar
// on each side, drawn with a one-pixel XOR pen in the button-face colour
// (dark on the button face); drawing it again erases it.
void DrawInsertCaret(CDC& dc, const RECT& rcCaret);
