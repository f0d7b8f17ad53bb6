// The property bar's picker commands and the drop-shadow button: the text,
// fill, border and connector colours, line width and pattern, curvature,
// text alignment and direction, and the style picked in a style picker.
// Each takes the value its picker holds and changes what the UI mode says:
// the open text editor's selection, the working style of the mode, else the
// selected objects through the document's property commands with undo.
#pragma once

#include "editor/shell/frame/update_rules.h"
#include "platform/base/win_types.h"

class CMainFrame;
class wxUpdateUIEvent;

// Carries out a picker command with the picker's value; true when
// something changed (the caller repaints).
bool ApplyPickerValue(UINT nCommand, int nValue, const CUpdateSnapshot& snap);

// The drop-shadow button: logs "USER  Toggle Shadow", then sets the shadow
// flag to the opposite of the tick its rule shows, on the working figure
// style while creating figures, else on the selected figures (not labels)
// with only the shadow flag applied; true when something changed.
bool ToggleDropShadow(const CUpdateSnapshot& snap);

// The main window's handlers: a picker command does nothing without an
// active document window or when its picker is on no shown toolbar; a
// style picked in a style picker enters figure creation with that style.
bool IsPickerFrameCommand(UINT nCommand);
// The figure, label and connector style pickers.
bool IsStylePicker(UINT nCommand);
void OnPickerFrameCommand(CMainFrame& frame, UINT nCommand);
// A style picker's drop-down moved its highlight (the picker's command
// event carries STYLE_PICKER_HOVER): the highlighted style of the active
// document, the picker's value, is shown in the status bar's message pane,
// which is emptied when no style is highlighted.
constexpr int STYLE_PICKER_HOVER = 2;
void OnStylePickerHover(CMainFrame& frame, UINT nCommand);
// Enables the command and its picker by the rule and shows the value in
// the picker (the drop-shadow button is ticked).
void UpdatePickerFrameCommand(UINT nCommand, const CUpdateSnapshot& snap, wxUpdateUIEvent& event);
