// Properties... of the Figures and Labels menus: what the figure and label
// property sheet opens on, gathered from the selection of a view.
#pragma once

#include <functional>

class CZarnDoc;
class CZarnView;
struct CFigPropsRequest;

// The figure (kind 0) and label (kind 1) property sheet, which the dialog
// library installs: it runs modally on the values of the request and
// applies what the user changed itself, as a property mask with its values,
// through CZarnDoc::ApplyFigPropsToSelection. It returns the button that
// closed it, or -1 when it could not be shown. Unset, the Properties items
// of the Figures and Labels menus stay greyed.
struct CFigPropsSheet
{
    std::function<int(CZarnDoc& doc, const CFigPropsRequest& request)> run;
};
CFigPropsSheet& FigPropsSheet();

// The property sheet on the selected figures (kind 0) or labels (kind 1);
// nothing without one selected or without a sheet. The request it built
// goes to pRequest when given. Returns the button that closed the sheet, 0
// when none was shown. A figure sheet opens on nStartPage (-1: its last
// page) with the Connect page showing connection point nConPtId first.
int ShowFigProps(CZarnView& view, int nKind, CFigPropsRequest* pRequest = nullptr,
                 int nStartPage = -1, int nConPtId = -1);
