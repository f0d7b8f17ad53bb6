// The connector sheets: the common base, the sheet that edits the selected
// connectors, and the commands that run both sheets.
#include "editor/dialogs/connector_sheets/con_sheet.h"

#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/shell_helpers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"

#include <utility>
#include <wx/button.h>

// Holds the base that both connector sheets share and the sheet for selected connectors. The pages
// write to the working record m_attr and set flags in m_mask; the flags decide whether the
// applying button is enabled. ApplyToSelection saves the active page and the sheet, passes record,
// style and mask to the document, then clears the mask so that the next round starts without
// changes. The two page numbers here outlive the sheets, which are built anew for each run.
int s_nLastConPropsPage = 0;
int s_nLastConStylesPage = 0;

namespace
{
enum : UINT
{
    IDS_DEFINE_CON_STYLES = 646,
    IDS_CON_PROPERTIES = 647,
    IDS_CLOSE = 634,
};

// The caption is an argument to the base class constructor, so it is needed before any constructor
// body runs. Registering the texts here makes sure they exist by then.
const char* SheetCaption(UINT nId)
{
    RegisterConSheetStrings();
    return LoadStringText(nId);
}
} // namespace

void RegisterConSheetStrings()
{
    // Later calls return at once, so each caller can simply ask for the texts before using them.
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    const std::pair<UINT, const char*> texts[] = {
        {408, "Cannot add new category.  Maximum number reached."},
        {412, "(no category)"},
        {414, "<All>"},
        {437, "Unable to add another connector style"},
        {439, "Specify connector style to delete"},
        {IDS_CON_STAMP_LENGTH_RANGE, "Enter a valid length between %s and %s"},
        {468, "Would you like to apply your changes to <All> first?"},
        {469, "Would you like to apply your changes to\nstyle \"%s\" first?"},
        {IDS_CON_FLOW_SPACING_RANGE, "Enter a valid flow symbol spacing between %s and %s"},
        {IDS_CON_LINE_WIDTH_RANGE, "Enter a valid line width between %s and %s"},
        {IDS_CON_BORDER_WIDTH_RANGE, "Enter a valid border width between %s and %s"},
        {IDS_CON_FLOW_SIZE_RANGE, "Enter a valid flow symbol size between %s and %s"},
        {IDS_CON_FIRST_LENGTH_RANGE, "Enter a valid first length between %s and %s"},
        {IDS_CON_SECOND_LENGTH_RANGE, "Enter a valid second length between %s and %s"},
        {495, "All connector styles have been deleted"},
        {511, "Connector Style"},
        {513, "Are you sure you want to delete the style \"%s\"?"},
        {IDS_CON_LABEL_TOO_LONG, "Text is too long"},
        {517, "Styles must have a unique name."},
        {518, "<none>"},
        {IDS_CLOSE, "Close"},
        {635, "New"},
        {636, "Copy"},
        {637, "Delete"},
        {638, "Rename"},
        {639, "Styles"},
        {IDS_CON_BIND_DIFFERS,
         "The properties for this object differ from the base style.  With 'Bind' set they will "
         "update when you next change the style. Would you like to update them now instead?"},
        {IDS_DEFINE_CON_STYLES, "Define Connector Styles"},
        {IDS_CON_PROPERTIES, "Connector Properties"},
        {797, "Do not treat as a flow (no drop-ins)"},
        {798, "No crossovers (jogs)"},
        {802, "Do not print or export"},
    };
    // A missing or empty text counts as not registered; p is tested for null before its first
    // character is read.
    for (const auto& [id, text] : texts)
        if (const char* p = LoadStringText(id); !p || !*p) RegisterString(id, text);
}

// ---- CCTabPage ----

void CCTabPage::Changed(bool bReload)
{
    // The button state is worked out from the mask, so callers set their flag before calling
    // Changed().
    m_pData->UpdateApplyButton();
    // Rewrites the controls from the sheet's values. A handler must therefore have saved the page
    // first, or what the user entered is replaced by the old values.
    if (bReload) UpdateData(FALSE);
}

// ---- CCTabSheet ----

CCTabSheet::CCTabSheet(UINT nCaptionId, int nMode, wxWindow* pParent, int nFirstPage,
                       CZarnDoc* pDoc)
    : CSheetFrame(SheetCaption(nCaptionId), pParent, nFirstPage, TRUE), m_pDoc(pDoc),
      m_pStyles(pDoc ? pDoc->GetConStyles() : nullptr), m_nMode(nMode), m_general(this),
      m_line(this), m_ends(this), m_behaviors(this), m_autoLabel(this), m_fragment(this)
{
    m_attr.Reset();
    SetHelpTopic(nMode == CONSHEET_STYLES ? HELP_CON_STYLES : HELP_CON_PROPS);
    SetContextHelpButton();
}

// The order must match the CONPAGE_ values. The two style pages come last, so the first four have
// the same index in both modes.
void CCTabSheet::AddPages()
{
    AddPage(&m_general);
    AddPage(&m_line);
    AddPage(&m_ends);
    AddPage(&m_behaviors);
    if (!IsStyleMode()) return;
    AddPage(&m_autoLabel);
    AddPage(&m_fragment);
}

void CCTabSheet::ResetChanges(int value)
{
    m_mask.SetAll(value);
    UpdateApplyButton();
}

bool CCTabSheet::HasChanges() const
{
    // In property mode the qualified call counts just the CConPropMask part, so flags that belong
    // to styles alone do not enable Apply.
    return (IsStyleMode() ? m_mask.CountSet() : m_mask.CConPropMask::CountSet()) > 0;
}

void CCTabSheet::UpdateApplyButton()
{
    // Style mode uses the OK button because LayoutButtons hides Apply there. The button may be
    // null, and Enable is called only when the state really differs, as this runs on every
    // keystroke in some edits.
    wxButton* pButton = GetButton(IsStyleMode() ? ID_SHEET_OK : ID_APPLY_NOW);
    if (pButton && pButton->IsEnabled() != HasChanges()) pButton->Enable(HasChanges());
}

CConStyle* CCTabSheet::GetCurStyle() const
{
    // Negative indexes, both -1 and kAllConStyles (-3), give null, so callers must be ready for no
    // style.
    return m_pStyles && m_nStyle >= 0 ? m_pStyles->GetConStyle(m_nStyle) : nullptr;
}

CConAttribs* CCTabSheet::GetCurStyleAttribs() const
{
    CConStyle* pStyle = GetCurStyle();
    // Points into the style object itself, not at the working copy in m_attr; writing through it
    // changes the style directly.
    return pStyle ? &pStyle->m_attribs : nullptr;
}

void CCTabSheet::ReloadSheetAndPage()
{
    UpdateData(FALSE);
    // Reloads the active page alone, and only once its controls exist.
    if (CSheetPage* pPage = GetActivePage(); pPage && pPage->IsPageCreated())
        pPage->UpdateData(FALSE);
}

BOOL CCTabSheet::ValidatePages()
{
    // The page goes first because its save moves its values into the sheet. If it refuses one, the
    // sheet's own controls are not read.
    if (CSheetPage* pPage = GetActivePage(); pPage && pPage->IsPageCreated())
        if (!pPage->UpdateData(TRUE)) return FALSE;
    return UpdateData(TRUE);
}

void CCTabSheet::LayoutButtons()
{
    wxButton* pOk = GetButton(ID_SHEET_OK);
    if (!pOk) return;
    // In property mode OK stays enabled even without changes, since OnOK then simply closes the
    // sheet.
    pOk->Enable();
    if (!IsStyleMode()) return;
    if (wxButton* pApply = GetButton(ID_APPLY_NOW))
    {
        // OK takes over the label and the place of Apply, so in style mode the button with
        // ID_SHEET_OK is the one that applies.
        pOk->SetLabel(pApply->GetLabel());
        pApply->Hide();
        MoveButtonTo(ID_SHEET_OK, ID_APPLY_NOW);
    }
    pOk->SetDefault();
    if (wxButton* pCancel = GetButton(ID_SHEET_CANCEL))
        pCancel->SetLabel(wxString::FromUTF8(LoadStringText(IDS_CLOSE)));
    LayoutSheet();
}

// ---- CCPTabSheet ----

CCPTabSheet::CCPTabSheet(wxWindow* pParent, CZarnDoc* pDoc, int nStyle, const CConAttribs& attribs,
                         int nFirstPage, BOOL bFromSelection, const BOOL* pDiffers,
                         const CRect& rcCon)
    : CCTabSheet(IDS_CON_PROPERTIES, CONSHEET_PROPERTIES, pParent, nFirstPage, pDoc), m_rcCon(rcCon)
{
    m_nStyle = nStyle;
    // A copy, so edits in the sheet do not reach the caller's record.
    m_attr = attribs;
    m_bFromSelection = bFromSelection;
    // The array must have eight entries in this fixed order. With null, the flags keep their
    // initial 0.
    if (pDiffers)
    {
        m_bStylesDiffer = pDiffers[0];
        m_bLen1Differs = pDiffers[1];
        m_bLen2Differs = pDiffers[2];
        m_bWidthDiffers = pDiffers[3];
        m_bEndBorderDiffers = pDiffers[4];
        m_bFlowSizeDiffers = pDiffers[5];
        m_bFlowSpacingDiffers = pDiffers[6];
        m_bFlowBorderDiffers = pDiffers[7];
    }
    AddPages();
}

void CCPTabSheet::PlaceSheet()
{
    const wxRect rcSheet = GetScreenRect();
    RECT rc{rcSheet.x, rcSheet.y, rcSheet.x + rcSheet.width, rcSheet.y + rcSheet.height};
    if (m_bFromSelection)
    {
        // At the last double click or context-menu click in the view.
        const CPoint pt = ContextMenuPoint();
        // Moves the top left corner to the click: with the sheet at 100,100 and the click at
        // 400,300 it shifts by 300 and 200. A point with a zero coordinate is taken as no click
        // and leaves the sheet where it is.
        if (pt.x != 0 && pt.y != 0) OffsetRect(&rc, pt.x - rc.left, pt.y - rc.top);
        KeepRectInMainWindow(rc);
    }
    else
        PlaceRectBesideRect(rc, m_rcCon);
    Move(rc.left, rc.top);
}

BOOL CCPTabSheet::OnInitDialog()
{
    if (!m_pDoc || !m_pStyles) return FALSE;
    ResetChanges(0);
    PlaceSheet();
    LayoutButtons();
    // Set last, so a sheet refused for lack of a document or style library does not count as open.
    // OnDestroy clears it.
    g_bPropSheetOpen = TRUE;
    return TRUE;
}

BOOL CCPTabSheet::ApplyToSelection()
{
    // Comes before everything else, so a refused value leaves the document, the settings and the
    // undo state untouched.
    if (!ValidatePages()) return FALSE;
    // Only the first application of one opening is an undo step.
    const bool bSuspend = !m_bFirstApply;
    // Must be matched by ResumeUndo below; a return added between the two would leave undo
    // suspended.
    if (bSuspend) m_pDoc->SuspendUndo();
    CZarnSettings& cfg = ZarnSettings();
    // Remembers the length in both the settings and the document. When both ends changed, end 2 is
    // written last and wins: lengths 5 and 8 leave 8.
    if (m_mask.m_bEnd1Length) cfg.LastEndLen = m_pDoc->m_nLastEndLen = m_attr.m_nEnd1Length;
    if (m_mask.m_bEnd2Length) cfg.LastEndLen = m_pDoc->m_nLastEndLen = m_attr.m_nEnd2Length;
    const CEndSymbolsLibrary* pEnds = m_pDoc->GetEndSymbols();
    for (int nEnd = 0; nEnd < 2 && pEnds; ++nEnd)
    {
        // An end the user did not change does not alter the remembered symbol. The name "null" is
        // not remembered either.
        if (!(nEnd == 0 ? m_mask.m_bEnd1 : m_mask.m_bEnd2)) continue;
        const CEndSymbol* pSymbol = pEnds->GetSymbol(nEnd == 0 ? m_attr.m_nEnd1 : m_attr.m_nEnd2);
        if (pSymbol && pSymbol->m_strName != "null")
            cfg.LastEnd = m_pDoc->m_strLastEnd = pSymbol->m_strName;
    }
    m_pDoc->ApplyConnectorProps(m_attr, m_nStyle, m_mask);
    if (bSuspend) m_pDoc->ResumeUndo();
    m_bFirstApply = FALSE;
    // Must follow ApplyConnectorProps, which needs the flags. Clearing them also disables Apply
    // until the next edit.
    ResetChanges(0);
    return TRUE;
}

void CCPTabSheet::OnOK()
{
    // Without changes the document is not called at all. A refused value keeps the sheet open for
    // correction.
    if (HasChanges() && !ApplyToSelection()) return;
    EndDialog(IDOK);
}

void CCPTabSheet::OnApplyNow()
{
    ApplyToSelection();
}

void CCPTabSheet::OnDestroy()
{
    // Read again by RunConPropsSheet as the first page of the next opening.
    s_nLastConPropsPage = GetActiveIndex();
    g_bPropSheetOpen = FALSE;
}

// ---- the commands ----

int RunConPropsSheet(CZarnDoc& doc, int nStyle, const CConAttribs& attribs, BOOL bSeveral,
                     const BOOL* pDiffers, const RECT* prcEnds, wxWindow* pParent)
{
    // Without a rectangle an empty one at 0,0 is used. It matters only when bSeveral is false,
    // since that argument becomes m_bFromSelection and makes PlaceSheet use the last click
    // instead.
    const CRect rcCon = prcEnds ? CRect(*prcEnds) : CRect(0, 0, 0, 0);
    CCPTabSheet sheet(pParent, &doc, nStyle, attribs, s_nLastConPropsPage, bSeveral, pDiffers,
                      rcCon);
    return sheet.DoModal();
}

int RunConStylesSheet(CZarnDoc& doc, int nStyle, wxWindow* pParent)
{
    CCSTabSheet sheet(pParent, &doc, nStyle);
    return sheet.DoModal();
}
