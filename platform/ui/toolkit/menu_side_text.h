// Menu items whose text names, after a tab, something the toolkit cannot
// read as a key: a key it has no name for ("Ctrl+Plus") or a note such as a
// line's width ("1/2 pt"). The toolkit keeps the second column of its menus
// for keys and would show only the part before the tab.
#pragma once

class wxMenu;
class wxMenuItem;

// Appends the item to the menu. When the part of its text after a tab is not
// a key the toolkit reads, that part is shown in the item's key column as
// text, dimmed as keys are, and the toolkit's complaint about the key it
// cannot read is left out (the toolkit keeps the part before the tab as the
// item's text).
void AppendMenuItemWithSideText(wxMenu* pMenu, wxMenuItem* pItem);
