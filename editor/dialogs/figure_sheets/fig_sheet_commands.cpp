// The Properties and Define Styles commands' sheets, run on what the view
// gathered.
#include "editor/dialogs/figure_sheets/fig_sheet_commands.h"

#include "editor/dialogs/figure_sheets/fig_sheet.h"
#include "editor/dialogs/figure_sheets/ftab_connect.h"
#include "editor/model/attributes/fig_props_request.h"
#include "editor/model/styles/style_services.h"
#include "editor/shell/view/zarn_view_props.h"

#include <wx/app.h>

int RunFigPropsSheet(CZarnDoc& doc, const CFigPropsRequest& r, wxWindow* pParent)
{
    const BOOL bLabel = r.nKind == 1;
    // The label sheet always opens on its Text page; a figure sheet on the
    // page asked for, else where it was last left.
    const bool bGivenPage = !bLabel && r.nStartPage >= 0;
    const int nFirstPage = bLabel ? FIGPAGE_TEXT : bGivenPage ? r.nStartPage : s_nLastFigPropsPage;
    const int nRememberedPage = s_nLastFigPropsPage;
    g_nConPtToShow = bLabel ? -1 : r.nConPtId;
    CFPTabSheet sheet(bLabel, pParent, &doc, r.nStyle, r.attribs, nFirstPage, r.bLockAlign,
                      r.bLockPosition, r.bLockSize, r.nLabelKind != 0, r.bSeveral, r.bStylesDiffer,
                      r.x, r.y, r.nHeight, r.nWidth, r.bConLabel, r.rcScreen, r.strText,
                      r.strTextInits, bLabel ? nullptr : r.pConPts, FALSE);
    const int nResult = sheet.DoModal();
    // A sheet opened on a given page leaves the remembered page as it was,
    // and the preselected point is forgotten.
    g_nConPtToShow = -1;
    if (bGivenPage) s_nLastFigPropsPage = nRememberedPage;
    return nResult;
}

int RunFigStylesSheet(CZarnDoc& doc, BOOL bLabel, int nStyle, const CStyleSheetSample* pSample,
                      wxWindow* pParent)
{
    CFSTabSheet sheet(bLabel, pParent, &doc, nStyle);
    if (pSample)
        sheet.SetSelectedFigInfo(pSample->nHeight, pSample->nWidth, pSample->strText,
                                 pSample->strInits, pSample->nSymbol, pSample->nIcon,
                                 pSample->nPictureType, pSample->hPicture);
    return sheet.DoModal();
}

void InstallFigureSheets()
{
    FigPropsSheet().run = [](CZarnDoc& doc, const CFigPropsRequest& request)
    { return RunFigPropsSheet(doc, request, wxTheApp ? wxTheApp->GetTopWindow() : nullptr); };
}
