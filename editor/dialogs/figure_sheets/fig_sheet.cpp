// The figure and label property sheets: the common base and the sheet
// that edits the selection.
#include "editor/dialogs/figure_sheets/fig_sheet.h"

#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/common/text_content.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/common/shell_helpers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/button.h>

int s_nLastFigPropsPage = 0;
int s_nLastFigStylesPage = 0;
int s_nLastLabelStylesPage = 0;

namespace
{
enum : UINT
{
    IDS_LABEL_PROPERTIES = 491,
    IDS_FIGURE_PROPERTIES = 643,
    IDS_MULTIPLE_FONTS = 652,
    IDS_CLOSE = 634,
};

// The sheets' own texts, registered before the first sheet uses them.
void RegisterFigSheetStrings()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    const std::pair<UINT, const char*> texts[] = {
        {408, "Cannot add new category.  Maximum number reached."},
        {414, "<All>"},
        {453, "A new figure style must have a symbol or graphic to define its shape"},
        {460, "This style cannot be deleted"},
        {468, "Would you like to apply your changes to <All> first?"},
        {469, "Would you like to apply your changes to\nstyle \"%s\" first?"},
        {490, "Define Label Styles"},
        {IDS_LABEL_PROPERTIES, "Label Properties"},
        {494, "Define Figure Styles"},
        {496, "All styles have been deleted"},
        {497, "All label styles have been deleted"},
        {510, "Figure Style"},
        {512, "Label Style"},
        {513, "Are you sure you want to delete the style \"%s\"?"},
        {517, "Styles must have a unique name."},
        {IDS_CLOSE, "Close"},
        {635, "New"},
        {636, "Copy"},
        {637, "Delete"},
        {638, "Rename"},
        {639, "Styles"},
        {IDS_FIGURE_PROPERTIES, "Figure Properties"},
        {IDS_MULTIPLE_FONTS,
         "The text contained multiple fonts before editing (such as bold,  colors, or sizes). "
         "Changing the text with this dialog box will make all the text the same font.  Do you "
         "want to update the text anyway?"},
    };
    // An empty text counts as missing here and is replaced; a non-empty one already registered is
    // kept.
    for (const auto& [id, text] : texts)
        if (const char* p = LoadStringText(id); !p || !*p) RegisterString(id, text);
}

// Called while the base class is being constructed, before any constructor body runs, so the texts
// have to be registered here for the first caption to be found.
const char* SheetCaption(UINT nId)
{
    RegisterFigSheetStrings();
    return LoadStringText(nId);
}

CString Cut(const CString& s, int nMax)
{
    CString out = s;
    out.Truncate(nMax);
    return out;
}
} // namespace

// ---- CFTabSheet ----

CFTabSheet::CFTabSheet(UINT nCaptionId, int nMode, BOOL bLabel, wxWindow* pParent, int nFirstPage,
                       CZarnDoc* pDoc)
    : CSheetFrame(SheetCaption(nCaptionId), pParent, nFirstPage, TRUE), m_bLabel(bLabel),
      m_pDoc(pDoc), m_pStyles(pDoc ? pDoc->GetFigStyles() : nullptr), m_nMode(nMode)
{
    // Gives the record a defined start; CFPTabSheet then assigns the selection's attributes over
    // it.
    m_attr.Reset();
    if (nMode == FIGSHEET_STYLES)
        SetHelpTopic(bLabel ? HELP_LABEL_STYLES : HELP_FIG_STYLES);
    else
        SetHelpTopic(bLabel ? HELP_LABEL_PROPS : HELP_FIG_PROPS);
    SetContextHelpButton();
}

// The sheet owns the pending picture until DropPendingPicture clears the handle, so only one that
// was never handed on is freed here.
CFTabSheet::~CFTabSheet()
{
    // A picture a page took that no document stored.
    if (m_hPendingPicture) GlobalFree(m_hPendingPicture);
    m_hPendingPicture = nullptr;
}

void CFTabSheet::AddPages()
{
    // The General page is a member, while the others are owned by m_pPages; the frame gets plain
    // pointers to both kinds.
    AddPage(&m_general);
    for (int nPage = FIGPAGE_TEXT; nPage < FIGPAGE_COUNT; ++nPage)
    {
        // A skipped slot stays null in m_pPages and the pages after it move up. In a figure
        // property sheet with all its other pages made, Fill has index 4 although FIGPAGE_FILL is
        // 5.
        if (nPage == FIGPAGE_CONNECT && m_bLabel) continue;
        if (nPage == FIGPAGE_AUTOLABEL && (m_bLabel || !IsStyleMode())) continue;
        m_pPages[nPage] = MakeFigSheetPage(nPage, *this);
        if (m_pPages[nPage]) AddPage(m_pPages[nPage].get());
    }
}

void CFTabSheet::ResetChanges(int value)
{
    m_mask.SetAll(value);
    m_bChangeAll = value;
    UpdateApplyButton();
}

bool CFTabSheet::HasChanges() const
{
    if (m_bChangeAll) return true;
    // The qualified call counts only the flags of the base mask, so the style-only flags never
    // make a property sheet look changed.
    return (IsStyleMode() ? m_mask.CountSet() : m_mask.CFigPropMask::CountSet()) > 0;
}

void CFTabSheet::UpdateApplyButton()
{
    // Setting a flag in the mask does not reach the button by itself; this has to be called
    // afterwards.
    wxButton* pButton = GetButton(IsStyleMode() ? ID_SHEET_OK : ID_APPLY_NOW);
    if (pButton && pButton->IsEnabled() != HasChanges()) pButton->Enable(HasChanges());
}

CFigureSymbol* CFTabSheet::GetSymbol() const
{
    CFigSymbolsLibrary* pSymbols = m_pDoc ? m_pDoc->GetFigSymbols() : nullptr;
    // A negative symbol index means the record has no symbol, and the library is not asked.
    return pSymbols && m_attr.m_nSymbol >= 0 ? pSymbols->GetSymbol(m_attr.m_nSymbol) : nullptr;
}

int CFTabSheet::GetTextBoxCount() const
{
    const CFigureSymbol* pSymbol = GetSymbol();
    return pSymbol ? pSymbol->GetTextBoxCount() : 0;
}

void CFTabSheet::DropPendingPicture()
{
    // The record holds the picture only if its type is set and its handle is the pending one. Then
    // the handle is just forgotten here, not freed, so the destructor will not free it either.
    const bool bHeld =
        m_attr.m_nPictureType && m_attr.m_hPicture == (DWORD)(uintptr_t)m_hPendingPicture;
    if (m_hPendingPicture && !bHeld) GlobalFree(m_hPendingPicture);
    m_hPendingPicture = nullptr;
}

void CFTabSheet::SetPendingPicture(HGLOBAL hPicture)
{
    // Passing the same handle again must not free it, since it is about to be kept.
    if (m_hPendingPicture && m_hPendingPicture != hPicture) GlobalFree(m_hPendingPicture);
    m_hPendingPicture = hPicture;
}

void CFTabSheet::ReloadSheetAndPage()
{
    UpdateData(FALSE);
    // A page that was not created yet has no controls to fill, so it is skipped.
    if (CSheetPage* pPage = GetActivePage(); pPage && pPage->IsPageCreated())
        pPage->UpdateData(FALSE);
}

BOOL CFTabSheet::ValidatePages()
{
    // The active page goes first, and a refusal there stops before the sheet's own values are
    // read.
    if (CSheetPage* pPage = GetActivePage(); pPage && pPage->IsPageCreated())
        if (!pPage->UpdateData(TRUE)) return FALSE;
    return UpdateData(TRUE);
}

void CFTabSheet::LayoutButtons()
{
    wxButton* pOk = GetButton(ID_SHEET_OK);
    if (!pOk) return;
    // In a property sheet OK stays enabled even without changes, because OnOK then simply closes.
    pOk->Enable();
    if (!IsStyleMode()) return;
    wxButton* pApply = GetButton(ID_APPLY_NOW);
    if (pApply)
    {
        // OK takes over Apply's label and place but keeps its id, so a click still arrives in
        // OnOK. This is why UpdateApplyButton looks for ID_SHEET_OK in style mode.
        pOk->SetLabel(pApply->GetLabel());
        pApply->Hide();
        MoveButtonTo(ID_SHEET_OK, ID_APPLY_NOW);
    }
    pOk->SetDefault();
    if (wxButton* pCancel = GetButton(ID_SHEET_CANCEL))
        pCancel->SetLabel(wxString::FromUTF8(LoadStringText(IDS_CLOSE)));
    // The new labels and the hidden button change the row, so the layout is done last.
    LayoutSheet();
}

void CFTabSheet::OnHelp()
{
    CSheetFrame::OnHelp();
}

// ---- CFPTabSheet ----

CFPTabSheet::CFPTabSheet(BOOL bLabel, wxWindow* pParent, CZarnDoc* pDoc, int nStyle,
                         const CFigAttribs& attribs, int nFirstPage, BOOL bTextFixed,
                         BOOL bPosFixed, BOOL bSizeFixed, BOOL bOwnedLabel, BOOL bFromSelection,
                         BOOL bStylesDiffer, int nLeft, int nTop, int nHeight, int nWidth,
                         BOOL bConLabel, const CRect& rcObject, const CString& strText,
                         const CString& strTextInits, const CConPtList* pConPts, BOOL bJunction)
    : CFTabSheet(bLabel ? IDS_LABEL_PROPERTIES : IDS_FIGURE_PROPERTIES, FIGSHEET_PROPERTIES, bLabel,
                 pParent, nFirstPage, pDoc),
      m_rcObject(rcObject)
{
    m_nStyle = nStyle;
    m_attr.Assign(attribs);
    m_bTextFixed = bTextFixed;
    m_bPosFixed = bPosFixed;
    m_bSizeFixed = bSizeFixed;
    m_bOwnedLabel = bOwnedLabel;
    m_bFromSelection = bFromSelection;
    m_bStylesDiffer = bStylesDiffer;
    m_nLeft = nLeft;
    m_nTop = nTop;
    m_nHeight = nHeight;
    m_nWidth = nWidth;
    m_bConLabel = bConLabel;
    m_bJunction = bJunction;
    // The second copy is what ApplyToSelection goes back to when the user declines to replace the
    // text. Both are cut alike.
    m_strText = m_strTextOrig = Cut(strText, kMaxSheetText);
    m_strTextInits = m_strTextInitsOrig = Cut(strTextInits, kMaxSheetText);
    m_bTextHasContent = HasTextContent(m_strText.GetString()) ? 1 : 0;
    // RunFigPropsSheet passes null for labels; the working list then stays empty.
    if (pConPts) m_conPts.CopyFrom(*pConPts);
    // Comes last because the pages are made with a reference to this sheet, whose fields should be
    // filled by then.
    AddPages();
}

void CFPTabSheet::PlaceSheet()
{
    const wxRect rcSheet = GetScreenRect();
    // RECT wants right and bottom edges, so the size is added to the corner.
    RECT rc{rcSheet.x, rcSheet.y, rcSheet.x + rcSheet.width, rcSheet.y + rcSheet.height};
    if (m_bFromSelection)
    {
        // At the last double click or context-menu click in the view.
        const CPoint pt = ContextMenuPoint();
        // A point of (0, 0) counts as no click and leaves the sheet where it is. Otherwise the
        // whole rectangle shifts: a 400 by 300 sheet at (100, 100) with a click at (250, 180)
        // moves by 150 and 80 to (250, 180)-(650, 480).
        if (pt.x != 0 || pt.y != 0) OffsetRect(&rc, pt.x - rc.left, pt.y - rc.top);
        KeepRectInMainWindow(rc);
    }
    else
        PlaceRectBesideRect(rc, m_rcObject);
    // Only the corner is used; the sheet keeps its size.
    Move(rc.left, rc.top);
}

BOOL CFPTabSheet::OnInitDialog()
{
    // Without a document or its style library nothing is set up, and g_bPropSheetOpen is not
    // raised.
    if (!m_pDoc || !m_pStyles) return FALSE;
    ResetChanges(0);
    PlaceSheet();
    LayoutButtons();
    g_bPropSheetOpen = TRUE;
    return TRUE;
}

BOOL CFPTabSheet::ApplyToSelection()
{
    if (!ValidatePages()) return FALSE;
    // Each created page may still refuse. This runs before the document is called, so a refusal
    // leaves the selection untouched.
    for (int i = 0; i < GetPageCount(); ++i)
        if (CSheetPage* pPage = GetPage(i); pPage->IsPageCreated() && !pPage->OnApply())
            return FALSE;
    // From here on a picture held by the record is no longer the sheet's to free, and one the
    // record does not hold is released.
    DropPendingPicture();
    if (m_mask.m_bText && m_bTextHasContent)
    {
        if (FormatMessageBoxId(MB_YESNO | MB_ICONQUESTION, IDS_MULTIPLE_FONTS) != IDYES)
        {
            // Declining takes back only the text: the saved copies return, the controls are loaded
            // again, and the other changes still go to the document.
            m_mask.m_bText = 0;
            m_strText = m_strTextOrig;
            m_strTextInits = m_strTextInitsOrig;
            ReloadSheetAndPage();
        }
    }
    m_bTextHasContent = 0;
    if (m_bChangeAll) m_mask.m_bText = 1;
    // Only the first application of one opening is an undo step.
    const bool bSuspend = !m_bFirstApply;
    // Suspending and resuming must stay paired, so no return may be put between them. After Apply
    // and then OK with new changes, the first call is recorded and the second runs suspended.
    if (bSuspend) m_pDoc->SuspendUndo();
    m_pDoc->ApplyFigPropsToSelection(m_bLabel ? 1 : 0, &m_attr, m_nLeft, m_nTop, m_nWidth,
                                     m_nHeight, m_nStyle, m_strText.GetString(),
                                     m_strTextInits.GetString(), &m_conPts, m_mask);
    if (bSuspend) m_pDoc->ResumeUndo();
    m_bFirstApply = FALSE;
    // Clears the mask once the document has the changes; otherwise OnOK would apply them a second
    // time.
    ResetChanges(0);
    // With a single figure, the record is read back from the first selected figure that is neither
    // a label nor a junction, so further edits start from what the document now holds.
    if (!m_bLabel && !m_bFromSelection && m_pDoc->m_pSelList)
        for (POSITION pos = m_pDoc->m_pSelList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = m_pDoc->m_pSelList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE)
            {
                auto* pFig = static_cast<CFigure*>(pObj);
                if (pFig->IsLabel() || pFig->IsJunction()) continue;
                m_attr.Assign(pFig->m_attribs);
                ReloadSheetAndPage();
                break;
            }
    return TRUE;
}

void CFPTabSheet::OnOK()
{
    // Without changes the document is not called at all; after a refusal the sheet stays open.
    if (HasChanges() && !ApplyToSelection()) return;
    EndDialog(IDOK);
}

void CFPTabSheet::OnApplyNow()
{
    ApplyToSelection();
}

void CFPTabSheet::OnDestroy()
{
    // A label sheet leaves the remembered page alone. What is stored is the position among the
    // pages this sheet has, and RunFigPropsSheet puts the old value back if it opened on a given
    // page.
    if (!m_bLabel) s_nLastFigPropsPage = GetActiveIndex();
    g_bPropSheetOpen = FALSE;
}
