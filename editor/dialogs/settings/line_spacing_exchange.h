// The line spacing choices the Diagram Properties sheet and the New Diagram
// Wizard share: the list's eight modes, and the separation edit, whose
// value is a signed line-width code (a negative separation keeps its sign).
#pragma once

#include "editor/dialogs/common/data_exchange.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

extern const char* const kSpacingModes[8];
enum
{
    SPACING_PERCENT = 5,
    SPACING_FIXED = 6,
    SPACING_SEPARATION = 7,
};

int SignedPointsToCode(float pt);
float SignedCodeToPoints(int nCode);
CString FormatSignedLineWidth(int nCode);
// Points from fMin to fMax, a signed width code; Enter in a changed edit
// stores it, tells the page (code 200) and keeps the sheet open.
void ExchangeSeparation(CDataExchange* pDX, int nId, int& value, float fMin, float fMax,
                        UINT nMsgId, int* pModified);
