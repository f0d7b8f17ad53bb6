// What the view's Properties and Define Styles commands open: the figure
// and label property sheet on a request the view gathered from the
// selection, and the figure and label styles sheet.
#pragma once

#include "platform/base/win_types.h"

class CZarnDoc;
class wxWindow;
struct CFigPropsRequest;
struct CStyleSheetSample;

// Runs the property sheet for the selected figures or labels; the button
// that closed it (IDOK, IDCANCEL), -1 when it could not be shown.
int RunFigPropsSheet(CZarnDoc& doc, const CFigPropsRequest& request, wxWindow* pParent);
// Runs "Define Figure Styles" or "Define Label Styles" on the style, with
// the selected figure's values when given.
int RunFigStylesSheet(CZarnDoc& doc, BOOL bLabel, int nStyle, const CStyleSheetSample* pSample,
                      wxWindow* pParent);
// Puts the property sheet behind the Properties commands of the view.
void InstallFigureSheets();
