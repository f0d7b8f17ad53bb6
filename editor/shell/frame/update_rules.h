// The update rules of the editor's commands: for each command, whether it is
// enabled, whether it is ticked and, for the Undo item and the zoom pane,
// its text, worked out from a snapshot of the program's state (the active
// document and its selection, the UI mode, the text editor, the settings).
// The rules read and change nothing else, so the menu, the toolbars and the
// tests all get the same answer from them.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CZarnDoc;

// What the rules read besides the settings and the document.
struct CUpdateSnapshot
{
    CZarnDoc* pDoc = nullptr;   // the active document, null when none
    bool bActiveChild = false;  // the main window has an active document window
    bool bActiveView = false;   // ... showing a diagram view
    int nMode = 0;              // the UI mode
    int nDefaultSelectMode = 0; // the SelectMode setting
    bool bEditingText = false;  // the active view's text editor is open
    bool bEditorHasSelection = false;
    float fZoom = 100.0f; // the active view's zoom
    // The active view's connector tool is ready to draw (its first click
    // made); the curvature picker is then left alone.
    bool bConnectorToolReady = false;
};

struct CCommandState
{
    bool bEnable = false;
    // -1: the rule says nothing about the tick; 0 or 1 otherwise.
    int nCheck = -1;
    // The item's text, when bSetText.
    bool bSetText = false;
    CString strText;
};

// The command's state by its rule; false when no rule here covers it.
bool GetCommandState(UINT nCommand, const CUpdateSnapshot& snap, CCommandState& state);

// What the rule of a property-bar picker (or of the drop-shadow button)
// gives: whether it is enabled, the value the picker shows (when
// bHasValue; a colour, width code, pattern, curve flags, alignment bits or
// text direction) and, for the button, its tick.
struct CPickerState
{
    bool bEnable = false;
    bool bHasValue = false;
    int nValue = 0;
    int nCheck = -1;
};

// The state of a picker command (36491..36499 but 36495, 36562..36567);
// false for any other command.
bool GetPickerState(UINT nCommand, const CUpdateSnapshot& snap, CPickerState& state);

// The command's rule ticks it (menu items and buttons are made tickable).
bool IsTickCommand(UINT nCommand);

// The Undo item: "&Undo", a blank, the last step's name, a tab and
// "Ctrl+Z" when the document can undo (enabled); else "&Undo" (disabled).
void GetUndoItemState(CZarnDoc* pDoc, CCommandState& state);

// Command ids the rules and the frame share.
enum : UINT
{
    ID_SELECT_MODE = 36500,
    ID_TEXT_MODE = 36501,
    ID_ZOOM_MODE = 36502,
    ID_SELTEXT_MODE = 36503,
    ID_CONPT_TOOL = 36504,
    ID_DEFAULT_SELECT_MODE = 36558,
    ID_EDIT_DELETE = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_UNDO_CMD = 57643,
    ID_EDIT_DUPLICATE = 32768,
    ID_OBJ_GROUP = 32818,
    ID_OBJ_UNGROUP = 32819,
    ID_OBJ_UNGROUP_ALL = 32820,
    ID_OBJ_REGROUP = 32821,
    ID_FORMAT_BOLD = 36531,
    ID_FORMAT_ITALIC = 36532,
    ID_FORMAT_UNDERLINE = 36533,
    ID_TEXT_UNROTATE = 36534,
    ID_TEXT_ROTATE_UP = 36535,
    ID_TEXT_ROTATE_DOWN = 36536,
    ID_DETACH_FROM_FLOW = 32815,
};

// The text rotation (tenths of a degree) Unrotate, Bottom-to-top and
// Top-to-bottom set: 0, 900, 2700.
int TextRotationOfCommand(UINT nCommand);
