// The Customize sheet: a modeless sheet of five pages (Toolbars, Commands,
// Style Bar, Styles, Options) with which the user shows, hides and resets
// the bars, sets the style bar's grid geometry, and edits the toolbars and
// the style bar by dragging: commands from the sheet onto a toolbar,
// buttons within and between toolbars or off them, styles onto the style
// bar, style buttons within their grid or off the bar, and the style bar's
// right edge to set its width. While the sheet is open an application event
// filter takes the presses, moves and releases over the bars so that a
// click picks a button up instead of running its command.
#pragma once

#include "editor/resources/bitmap_resources.h"
#include "editor/shell/bars/customize_drag.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <vector>
#include <wx/dialog.h>

class CMainFrame;
class CStyleIconListBox;
class wxCheckBox;
class wxCheckListBox;
class wxListBox;
class wxVListBox;
class wxNotebook;
class wxSpinCtrl;
class wxStaticBitmap;
class wxTreeCtrl;
class wxTreeEvent;

// The sheet's help topic, the help button and the Toolbars page's picture.
constexpr DWORD kCustomizeHelpTopic = 321;
constexpr int ID_CUSTOMIZE_HELP = 9;
constexpr int IDC_CUSTOMIZE_BARS_PICTURE = 2740;

// The command table of the Commands page: category string and command.
struct CCustomizeCommand
{
    UINT nCategory;
    UINT nCommand;
};
constexpr int kCustomizeCommandCount = 95;
extern const CCustomizeCommand g_customizeCommands[kCustomizeCommandCount];
// The category strings in order of first appearance.
std::vector<UINT> CustomizeCategories();
// The commands of a category in table order.
std::vector<UINT> CustomizeCategoryCommands(UINT nCategory);
// A command's name in the list: its tooltip name cut before the first "(";
// empty for a command without one.
CString CustomizeCommandName(UINT nCommand);

class CCustomizeSheet : public wxDialog
{
public:
    explicit CCustomizeSheet(CMainFrame* pFrame);
    ~CCustomizeSheet() override;

    // Makes the pages and shows the sheet on the remembered page.
    bool CreateSheet();
    CCustomizeDrag& Drag() { return m_drag; }
    wxNotebook* GetNotebook() const { return m_pBook; }
    int GetActivePage() const;

    // Page 1: the three bars' checks and Reset to Default on one item
    // (0 standard toolbar, 1 property bar, 2 style bar).
    void ToggleBar(int nItem);
    void ResetBar(int nItem);
    // The page's picture of the bars with the item's bar marked.
    void ShowBarPicture(int nItem);
    // The bitmap the picture shows.
    UINT GetBarPicture() const { return m_nBarsPicture; }
    // Page 2: the category's commands.
    void SelectCategory(int nIndex);
    // Page 3: the working lists and applying them (with a width, or -1).
    void ApplyStyleBarPage(int nWidth);
    // Page 4: lists the styles of the tree item's kind and category.
    void SelectStyleTreeItem(int nKind, const char* pszCategory);

    wxCheckListBox* m_pBars = nullptr;
    wxStaticBitmap* m_pBarsPicture = nullptr;
    wxListBox* m_pCategories = nullptr;
    wxVListBox* m_pCommands = nullptr;
    wxTreeCtrl* m_pTree = nullptr;
    CStyleIconListBox* m_pStyles = nullptr;
    wxSpinCtrl* m_pSpins[6] = {};
    wxCheckBox* m_pCombos = nullptr;
    wxCheckBox* m_pAutoStyles = nullptr;
    // The Commands page's commands and the Styles page's styles, by row.
    std::vector<UINT> m_commands;
    std::vector<int> m_styles;
    int m_nStylesGrid = -1;

private:
    void MakeToolbarsPage();
    void MakeCommandsPage();
    void MakeStyleBarPage();
    void MakeStylesPage();
    void MakeOptionsPage();
    void OnClose(wxCloseEvent& event);
    void OnSpin(int nIndex);
    void UpdatePageEnables();

    CMainFrame* m_pFrame;
    wxNotebook* m_pBook = nullptr;
    CCustomizeDrag m_drag;
    UINT m_nBarsPicture = IDB_TOOLBARS_ALL;
};

// The open sheet, null when none.
CCustomizeSheet* GetCustomizeSheet();
// Opens the sheet (or brings the open one up).
void OpenCustomizeSheet(CMainFrame* pFrame);
