// Document commands of the Edit, View, Connectors, Figures and Labels menus
// that the main window routes to the active document: Delete Junction(s),
// Flip, the visible-grid and snap toggles, the container toggle, Detach (a
// pin from its host), Make Same Size and Size to Text, Attach Label to
// Figure and Detach Label, Align, Space Evenly and Center on Page, the
// Properties... and Styles... items and Scale Diagram of the active view, and the style
// commands (connector shape, line width and pattern, arrows and arrow
// size, figure border width and drop shadow), which restyle the selection
// or, while a creation tool is active, the working style.
#pragma once

#include "platform/base/win_types.h"

class CMainFrame;
class CZarnDoc;

enum : UINT
{
    ID_DELETE_JUNCTIONS = 33039,
    ID_FLIP_CONNECTORS = 33064,
    ID_SHOW_GRID = 33072,
    ID_TOGGLE_SNAP = 33073,
    ID_TOGGLE_CONTAINER = 32822,
    ID_ATTACH_FREEFORM = 32807,
    ID_ATTACH_CENTERS = 32808,
    ID_ATTACH_CLICK_POINT = 32810,
    ID_USE_CONNECTION_POINTS = 32814,
    ID_DETACH_FROM_PIN = 32832,
    ID_SAME_WIDTH = 40004,
    ID_SAME_HEIGHT = 40005,
    ID_SAME_SIZE = 40006,
    ID_SIZE_TO_TEXT = 40009,
    ID_ATTACH_LABEL = 33122,
    ID_DETACH_LABEL = 33123,
    ID_INSERT_SYMBOL = 32791,
    ID_FIG_PROPERTIES = 33054,
    ID_LABEL_PROPERTIES = 33120,
    ID_CON_PROPERTIES = 33063,
    ID_ALIGN_LEFT = 33190, // .. 33195 left, center, right, top, vcenter, bottom
    ID_ALIGN_BOTTOM = 33195,
    ID_CENTER_ACROSS = 40010, // 40011 down, 40012 both
    ID_CENTER_BOTH = 40012,
    ID_SPACE_ACROSS_CENTERS = 40013, // .. 40016 across, 40017 .. 40020 down
    ID_SPACE_DOWN_SPACING = 40020,
};

// Align, Center on Page and Space Evenly of the Figures menu.
bool IsArrangeCommand(UINT nId);
// Runs one of them on the document's selection; nonzero when it moved
// something.
int RunArrangeCommand(CZarnDoc& doc, UINT nId);

// The style command's work for the UI mode; nonzero when something
// changed. bShadowTicked is the Drop Shadow item's tick.
int RunStyleBarCommand(CZarnDoc& doc, int nMode, UINT nId, bool bShadowTicked);
bool IsStyleBarCommand(UINT nId);

// The command is one of this file's.
bool IsDocCommand(UINT nId);
// Carries the command out on the active document.
void OnDocCommand(CMainFrame& frame, UINT nId);
// The two toggles' work on a document and the program settings: the
// document's value is inverted and the setting takes it.
void ToggleDocShowGrid(CZarnDoc& doc);
void ToggleDocSnap(CZarnDoc& doc);
// The Attach submenu's work on a document and the program settings: the
// attach mode (0 Freeform, 1 Centers, 3 Click Point) goes to both; Use
// Connection Points inverts the document's switch and the setting takes it.
void SetDocAttachMode(CZarnDoc& doc, int nMode);
void ToggleDocUseConPts(CZarnDoc& doc);
