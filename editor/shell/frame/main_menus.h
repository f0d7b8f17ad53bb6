// The main window's menu bar: the commands' ids and captions with their
// submenus (the Zoom submenu with its captions from the Zoom settings),
// tick items for the commands that have a tick, the pictures of the Align
// and Center on Page items, and the submenus that follow their commands.
#pragma once

#include "platform/base/win_types.h"

#include <vector>
#include <wx/string.h>

class wxAcceleratorTable;
class wxMenuBar;

// Commands of the main window.
enum : UINT
{
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_APP_EXIT = 57665,
    ID_APP_ABOUT = 57664,
    ID_APPLY_COLOR_SCHEME = 36569,
    ID_EDIT_UNDO = 57643,
    ID_RULERS = 33083,
    ID_MARGINS = 33085,
    ID_SHOW_PROPERTY_BAR = 33087,
    ID_AUTO_LABEL = 33124,
    ID_WINDOW_NEW = 57648,
};

// A new menu bar with every menu.
wxMenuBar* BuildZarnMenuBar();

// The main window's keys that no menu text carries (the toolkit reads no
// key from "Ctrl+Plus" or "Ctrl+Minus", and the keypad zoom keys have no
// item of their own), and PgUp and PgDn, which the view would take for
// scrolling before the menu saw them; each sends its command as the
// command's menu item does.
wxAcceleratorTable BuildZarnAccelerators();
// Whether one of those keys sends the command.
bool IsKeyCommand(UINT nId);

// The caption of zoom item i (0..5) from its Zoom setting.
wxString ZoomItemLabel(int i);

// A submenu that is enabled while one of its commands is.
struct SubmenuRow
{
    const char* pszMenu;
    const char* pszSubmenu;
    std::vector<UINT> commands;
};
const std::vector<SubmenuRow>& SubmenuRows();
