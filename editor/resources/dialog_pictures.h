// The larger pictures of the settings dialogs, drawn on a CPictureCanvas
// as packed 24-bit DIBs: the Branch Labels page's decision symbol and the
// Customize sheet's pictures of the main window's bars.
#pragma once

#include "platform/base/win_types.h"

#include <vector>

std::vector<BYTE> DecisionPicture();
// 0: no bar marked; 1, 2, 3: the standard toolbar, the property bar or the
// style bar marked.
std::vector<BYTE> ToolbarsPicture(int which);
