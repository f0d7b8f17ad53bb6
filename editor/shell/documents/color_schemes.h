// The colour schemes of the New Diagram Wizard: 24 schemes followed by the
// HTML colour keywords (and "Transparent"), searched by exact name.
#pragma once

#include "platform/base/win_types.h"

// TRUE and both colours for the first row named exactly pszName; FALSE and
// a second colour of 0 when there is none (the first colour is left alone).
BOOL LookupColorScheme(const char* pszName, COLORREF& crFirst, COLORREF& crSecond);
