// The built-in texts of the reader's bars (their part of the string table),
// registered once by the first bar that is made, and the lookup the bars use:
// the language document's text, else the built-in one.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

void RegisterViewStrings();
// The text of a number; empty when there is none.
CString ViewText(UINT nId);
