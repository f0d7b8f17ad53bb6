// The larger pictures of the settings dialogs, drawn on a CPictureCanvas
// as packed 24-bit DIBs: the Branch Labels page's decision symbol, the
// Customize sheet's pictures of the main window's bars and the connector
// sheets' pictures of their choices.
#pragma once

#include "platform/base/win_types.h"

#include <vector>

std::vector<BYTE> DecisionPicture();
// 0: no bar marked; 1, 2, 3: the standard toolbar, the property bar or the
// style bar marked.
std::vector<BYTE> ToolbarsPicture(int which);
// The connector sheets' pictures by resource number (358, 359, 368 to
// 374); empty for another number.
std::vector<BYTE> ConnectorPagePicture(UINT nId);
