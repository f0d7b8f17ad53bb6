// The program-wide UI mode that decides what the mouse does in every view,
// and its one switch EnterUIMode: 0 select objects, 1 select text, 2 create
// figure, 3 text entry and create label, 4 create connector, 5 zoom, 7 the
// connection-point tool; 6 asks for the default select mode (the SelectMode
// setting). The mode switch reaches the windows above it (views, style bar,
// text editor) through IShellWindows, which the view and frame install;
// with nothing installed those steps do nothing.
#pragma once

#include "editor/shell/common/shell_windows.h"
#include "platform/base/win_types.h"

class CZarnDoc;

constexpr int UIMODE_SELECT = 0;
constexpr int UIMODE_SELTEXT = 1;
constexpr int UIMODE_CREATE_FIGURE = 2;
constexpr int UIMODE_TEXT = 3;
constexpr int UIMODE_CREATE_CONNECTOR = 4;
constexpr int UIMODE_ZOOM = 5;
constexpr int UIMODE_DEFAULT_SELECT = 6;
constexpr int UIMODE_CONPT_TOOL = 7;

// Style commands: figure, connector and label style n.
constexpr UINT ID_FIGSTYLE_FIRST = 36600, ID_FIGSTYLE_LAST = 37099;
constexpr UINT ID_CONSTYLE_FIRST = 37100, ID_CONSTYLE_LAST = 37599;
constexpr UINT ID_LBLSTYLE_FIRST = 37600, ID_LBLSTYLE_LAST = 38099;

// Set while a figure or connector property sheet is open (only one sheet is
// open at a time): the style pickers then offer no way to the style editors
// and the automatic save skips its turn.
extern BOOL g_bPropSheetOpen;

int GetUIMode();
int GetPreviousUIMode();
// The SelectMode setting: 0 or 1.
int GetDefaultSelectMode();
// Sets the mode without any of EnterUIMode's steps (start-up).
void SetUIModeDirect(int nMode);

// Switches the mode; a style command picks the style to create with. Returns
// the mode now in force.
int EnterUIMode(int nMode, UINT nCommand);
// Esc: back to the default select mode, or when already there deselect
// everything in the active document.
void CancelModeOrSelection();

void CloseActiveViewText();
BOOL IsActiveViewEditingText();
BOOL CanCopyEditorText();

// The program's Alt key state for IsAltKeyDown (installed at start-up as
// the services' pfnAltKeyDown): while a view handles a mouse event, the Alt
// state that event carries (so Alt moved without a button still counts when
// the window manager keeps Alt with a button for itself); otherwise the
// keyboard's state.
bool ViewAltKeyDown();
