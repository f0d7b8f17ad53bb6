// The end-symbol menu of a connector end: the view's context menu on the
// end of an ungrouped connector lists the document's end symbols (commands
// 38301 to 38401, item n for symbol n, the end's own symbol ticked), and the
// command sets that symbol on the end where the menu was opened, as one
// undo step.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CConnector;
class CZarnView;
class wxMenu;

enum : UINT
{
    ID_CON_END_SYMBOL_FIRST = 38301,
    ID_CON_END_SYMBOL_LAST = 38401,
};

bool IsConEndSymbolCommand(UINT nId);
// The ungrouped connector end within twice the view's handle size of p
// (logical): its connector and end number (1 or 2); false when none.
bool FindConEndTarget(CZarnView& view, CPoint p, CConnector*& pCon, int& nEnd);
// Appends the sub-menu for the end at p; nothing when no end lies there.
void AppendConEndSymbolMenu(CZarnView& view, wxMenu* pMenu, CPoint p);
// Sets end symbol (id - 38301) on the end where the context menu was opened.
void OnConEndSymbol(CZarnView& view, UINT nId);
