// Properties... of the Figures and Labels menus: what the figure and label
// property sheet opens on, gathered from the selection of a view.
#pragma once

class CZarnView;
struct CFigPropsRequest;

// The property sheet on the selected figures (kind 0) or labels (kind 1);
// nothing without one. The request it built goes to pRequest when given.
// Returns the button that closed the sheet, 0 when none was shown.
int ShowFigProps(CZarnView& view, int nKind, CFigPropsRequest* pRequest = nullptr);
