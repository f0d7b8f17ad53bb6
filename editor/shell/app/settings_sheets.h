// Tools > Options... (33082), Tools > Diagram Properties... (33070) and
// View > Zoom > Set... (36522): the commands that open the program's
// options and a diagram's settings in the sheets the dialog library
// installs, and the main window's side of applying the options (bars,
// rulers, zoom presets, captions, scroll sizes).
#pragma once

#include "platform/base/win_types.h"

#include <functional>

class CZarnView;
class CMainFrame;
struct CUpdateSnapshot;

enum : UINT
{
    ID_DIAGRAM_PROPERTIES = 33070,
    ID_TOOLS_OPTIONS = 33082,
};

// The sheets, which the dialog library installs: the Options sheet opened
// on a page (0 General .. 5 Branch Labels) and the Diagram Properties sheet
// of a view's document, each run modally and applied by itself. Unset, the
// commands stay greyed.
struct CSettingsSheets
{
    std::function<void(int nPage)> runOptions;
    std::function<void(CZarnView& view)> runDiagramProperties;
};
CSettingsSheets& SettingsSheets();

// The Options sheet's page when it last closed; 0 when the program starts.
int& OptionsLastPage();

bool IsSettingsCommand(UINT nId);
// Enabled while the sheet is installed; Diagram Properties also needs an
// active document.
bool IsSettingsCommandEnabled(UINT nId, const CUpdateSnapshot& snap);
// Runs the command: Options on its last page, Set... on the Zoom page (then
// back to the select mode), Diagram Properties on the view's document.
void RunSettingsCommand(UINT nId, CZarnView* pView);

// What the Options sheet changes beyond the settings record, through the
// main window (nothing without one).
// Sorts the six zoom presets, relabels the Zoom menu's items and refills the
// toolbar's zoom box with them as "%d%%".
void ApplyZoomPresets();
// Every document's title again from its path (FullPathCaptions changed).
void UpdateAllCaptions();
// Every view's scroll sizes again at its zoom (ScreenHeight or
// LimitedWorkspace changed).
void RecalcAllScrollSizes();
