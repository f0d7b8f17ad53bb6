// Where a toolbar's items stand: the toolkit lays the buttons, separators
// and embedded controls out itself and keeps no rectangle per tool, so the
// rectangles are read from the toolkit's own toolbar.
#pragma once

#include <vector>

class wxToolBar;
struct RECT;

// The rectangle of each item of the toolbar, in the order the tools were
// added, in the toolbar's client coordinates (right and bottom exclusive;
// empty for an item not shown, such as one in the overflow menu). False,
// with no rectangles, when the toolbar is not laid out by the toolkit's
// toolbar (not yet realized or not shown) or its items do not match its
// tools.
bool GetToolbarItemRects(wxToolBar& bar, std::vector<RECT>& rects);
