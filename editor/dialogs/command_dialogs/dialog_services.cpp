/*
 * Answers requests from the lower layers by running modal dialogs and sheets and carrying the
 * result back. The usual path is to build the dialog over the main window, copy the caller's
 * values into its members, run it and copy the members back, for several dialogs only after OK.
 * Plain warnings go through WarningBox, which prefers the program's shell. The one state kept
 * between calls is m_runWizard.
 */
#include "editor/dialogs/command_dialogs/dialog_services.h"

#include "editor/dialogs/connector_sheets/con_sheet.h"
#include "editor/dialogs/command_dialogs/export_options_dialog.h"
#include "editor/dialogs/figure_sheets/fig_sheet_commands.h"
#include "editor/dialogs/common/message_dialogs.h"
#include "editor/dialogs/settings/new_diagram_wizard.h"
#include "editor/dialogs/command_dialogs/scale_diagram_dlg.h"
#include "editor/dialogs/common/style_name_dialogs.h"
#include "editor/dialogs/pickers/symbol_gallery_dlg.h"
#include "editor/model/styles/symbol_items.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/documents/template_variants.h"
#include "editor/shell/app/zarn_app.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <memory>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace
{
// Null before the application object exists or while it has no top window; the dialogs are then
// given a null parent.
wxWindow* MainWindow()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// A message box through the shell, or the toolkit's when none is installed.
int WarningBox(const CString& text, UINT nButtons)
{
    const UINT nType = nButtons | MB_ICONWARNING;
    if (IZarnShell* pShell = GetZarnShell()) return pShell->MessageBox(text, nType);
    // The fallback knows two button sets: MB_OKCANCEL gets OK and Cancel, any other value just OK.
    wxMessageDialog dlg(MainWindow(), wxString::FromUTF8(text.GetString()), "Warning",
                        (nButtons == MB_OKCANCEL ? wxOK | wxCANCEL : wxOK) | wxICON_WARNING);
    return dlg.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}
} // namespace

// The replacement wins if set. Otherwise the wizard gets the application's profile, without an
// application the main frame's, and null when there is neither. The leading :: on the last call is
// needed, since the plain name would find this method itself.
BOOL CZarnDialogServices::RunNewDiagramWizard(CZarnDoc& doc)
{
    if (m_runWizard) return m_runWizard(doc);
    CAppProfile* pProfile = nullptr;
    if (CZarnApp* pApp = ZarnApp())
        pProfile = &pApp->m_profile;
    else if (CMainFrame* pFrame = GetMainFrame())
        pProfile = pFrame->GetProfile();
    return ::RunNewDiagramWizard(doc, NewDocTemplatePath(), pProfile);
}

// The caller's flag means "ask again" and the dialog's the opposite, so it is inverted both ways.
// Only Yes or No stores it: after another result bAskAgain keeps its value even if the box was
// ticked.
int CZarnDialogServices::AskQuestion(UINT nTextId, BOOL& bAskAgain)
{
    CQuestionDlg dlg(MainWindow());
    const char* pszText = LoadStringText(nTextId);
    dlg.m_strText = pszText ? pszText : "";
    dlg.m_bDontAskAgain = bAskAgain ? FALSE : TRUE;
    const int nResult = dlg.DoModal();
    if (nResult == IDYES || nResult == IDNO) bAskAgain = dlg.m_bDontAskAgain ? FALSE : TRUE;
    return nResult;
}

int CZarnDialogServices::AskOverwrite(const CString& strLine1, const CString& strLine2)
{
    COverwriteDlg dlg(MainWindow());
    dlg.m_strLine1 = strLine1;
    dlg.m_strLine2 = strLine2;
    return dlg.DoModal();
}

// Kind 2 asks for a connector style name, the others for a figure style name, with kind 1 marked
// as a label style. The dialog starts with the name passed in, which is replaced only on OK.
int CZarnDialogServices::AskStyleName(int nKind, CString& strName)
{
    std::unique_ptr<CStyleNameDlg> pDlg;
    if (nKind == 2)
        pDlg = std::make_unique<CNewConStyleDlg>(MainWindow());
    else
    {
        auto pFig = std::make_unique<CNewFigStyleDlg>(FALSE, MainWindow());
        pFig->m_bLabel = nKind == 1;
        pDlg = std::move(pFig);
    }
    pDlg->m_strName = strName;
    const int nResult = pDlg->DoModal();
    if (nResult == IDOK) strName = pDlg->m_strName;
    return nResult;
}

// The size goes in as the full size and comes back scaled, because the dialog multiplies it by
// nScale when it opens: 800 by 600 at 50 shows, and on OK returns, 400 by 300. The bOffer flags
// are input only. Any result other than OK becomes IDCANCEL and leaves the options untouched.
int CZarnDialogServices::AskExportOptions(CExportOptions& options)
{
    CExportOptionsDlg dlg(MainWindow());
    dlg.m_nWidth = options.nWidth;
    dlg.m_nHeight = options.nHeight;
    dlg.m_nScale = options.nScale;
    dlg.m_nQuality = options.nQuality;
    dlg.m_bAntiAlias = options.bAntialias;
    dlg.m_bTransparent = options.bTransparent;
    dlg.m_crBackground = options.crBackground;
    dlg.m_bAntiAliasOffered = options.bOfferAntialias;
    dlg.m_bTransparencyOffered = options.bOfferTransparent;
    dlg.m_bQualityOffered = options.bOfferQuality;
    const int nResult = dlg.DoModal();
    if (nResult != IDOK) return IDCANCEL;
    options.nWidth = dlg.m_nWidth;
    options.nHeight = dlg.m_nHeight;
    options.nScale = dlg.m_nScale;
    options.nQuality = dlg.m_nQuality;
    options.bAntialias = dlg.m_bAntiAlias;
    options.bTransparent = dlg.m_bTransparent;
    options.crBackground = dlg.m_crBackground;
    return IDOK;
}

void CZarnDialogServices::ShowWarning(const CString& text)
{
    WarningBox(text, MB_OK);
}

BOOL CZarnDialogServices::AskOkCancel(const CString& text)
{
    return WarningBox(text, MB_OKCANCEL) == IDOK;
}

// The check box is copied back however the dialog closes, so a warning that was cancelled can
// still be silenced.
BOOL CZarnDialogServices::ShowWarningDialog(const CString& text, BOOL& dontShowAgain)
{
    CWarningDlg dlg(MainWindow());
    dlg.m_strText = text;
    dlg.m_bDontShowAgain = dontShowAgain;
    const BOOL bOk = dlg.DoModal() == IDOK;
    dontShowAgain = dlg.m_bDontShowAgain;
    return bOk;
}

void CZarnDialogServices::Beep()
{
    wxBell();
}

// The result is TRUE however the hint is closed; the user's choice comes back through
// bDontShowAgain.
BOOL CZarnDialogServices::ShowHint(const CString& text, BOOL& bDontShowAgain)
{
    CHintDlg dlg(MainWindow());
    dlg.m_strText = text;
    dlg.m_bDontShowAgain = bDontShowAgain;
    dlg.DoModal();
    bDontShowAgain = dlg.m_bDontShowAgain;
    return TRUE;
}

BOOL CZarnDialogServices::RunScaleDiagram(CZarnDoc& doc, CScaleDiagramChoices& choices)
{
    CScaleDiagramDlg dlg(doc, choices, MainWindow());
    if (dlg.DoModal() != IDOK) return FALSE;
    choices = dlg.m_choices;
    return TRUE;
}

void CZarnDialogServices::RunFigStylesSheet(CZarnDoc& doc, BOOL bLabel, int nStyle,
                                            const CStyleSheetSample* pSample)
{
    ::RunFigStylesSheet(doc, bLabel, nStyle, pSample, MainWindow());
}

// OK alone is not enough: when the gallery has no result m_pResult is null, and symbol then stays
// as it was.
BOOL CZarnDialogServices::ChooseFigSymbol(CFigureSymbol& symbol)
{
    CFigSymbolGalleryDlg dlg(MainWindow());
    if (dlg.DoModal() != IDOK || !dlg.m_pResult) return FALSE;
    symbol = dlg.m_pResult->m_symbol;
    return TRUE;
}

int CZarnDialogServices::RunConnectorSheet(CZarnDoc& doc, int nStyle, const CConAttribs& attribs,
                                           int /*nStartPage*/, BOOL bSeveral, const BOOL* pDiffers,
                                           const RECT* prcEnds)
{
    // The sheet opens on the page it was last left on.
    return RunConPropsSheet(doc, nStyle, attribs, bSeveral, pDiffers, prcEnds, MainWindow());
}

void CZarnDialogServices::RunConStylesSheet(CZarnDoc& doc, int nStyle)
{
    ::RunConStylesSheet(doc, nStyle, MainWindow());
}
