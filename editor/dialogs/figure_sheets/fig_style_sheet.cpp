// The figure and label styles sheet: the sample, the style picker and the
// style list left of the pages, New, Copy, Rename and Delete in the button
// row, and applying the record to the style shown or to "<All>".
#include "editor/dialogs/figure_sheets/fig_sheet.h"

#include "editor/dialogs/controls/figure_preview_wnd.h"
#include "editor/dialogs/controls/list_controls.h"
#include "editor/dialogs/common/style_name_dialogs.h"
#include "editor/dialogs/pickers/style_pickers.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/style_edits/symbol_purge.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/frame/ui_helpers.h"
#include "editor/shell/common/ui_mode.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/resources/sys_colors.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace
{
enum : UINT
{
    IDS_CATEGORIES_FULL = 408,
    IDS_ALL = 414,
    IDS_NEEDS_SHAPE = 453,
    IDS_CANNOT_DELETE = 460,
    IDS_APPLY_TO_ALL_FIRST = 468,
    IDS_APPLY_FIRST = 469,
    IDS_DEFINE_LABEL_STYLES = 490,
    IDS_DEFINE_FIG_STYLES = 494,
    IDS_ALL_DELETED = 496,
    IDS_ALL_LABELS_DELETED = 497,
    IDS_FIGURE_STYLE = 510,
    IDS_LABEL_STYLE = 512,
    IDS_CONFIRM_DELETE = 513,
    IDS_NAME_TAKEN = 517,
    IDS_NEW = 635,
    IDS_COPY = 636,
    IDS_DELETE = 637,
    IDS_RENAME = 638,
    IDS_STYLES = 639,
};

enum : int
{
    IDC_STYLE_SAMPLE = 1239,
    IDC_STYLE_PICKER = 1251,
    IDC_STYLE_LIST = 1253,
    ID_STYLE_NEW = 2127,
};

// ApplyStyle refuses a new category name once the library holds this many; a name already in the
// table still passes.
constexpr int kMaxCategories = 16;

// A null library counts as holding no styles, so the tests for an empty kind need no null check of
// their own.
int CountOfKind(const CFigStylesLibrary* pStyles, BOOL bLabel)
{
    if (!pStyles) return 0;
    return bLabel ? pStyles->CountLabelStyles() : pStyles->CountFigStyles();
}

wxString Wx(const char* psz)
{
    return wxString::FromUTF8(psz);
}
} // namespace

// Loads a first record before AddPages. With nStyle at 0 or above it copies that style; with a
// negative index and no style of this kind it sets up a blank record of 96 high by 128 wide. A
// negative index while styles do exist stores just the index, and OnInitDialog then refuses to
// open.
CFSTabSheet::CFSTabSheet(BOOL bLabel, wxWindow* pParent, CZarnDoc* pDoc, int nStyle)
    : CFTabSheet(bLabel ? IDS_DEFINE_LABEL_STYLES : IDS_DEFINE_FIG_STYLES, FIGSHEET_STYLES, bLabel,
                 pParent, bLabel ? s_nLastLabelStylesPage : s_nLastFigStylesPage, pDoc)
{
    if (pParent && m_pStyles && (nStyle >= 0 || CountOfKind(m_pStyles, bLabel) == 0))
    {
        m_nHeight = 96;
        m_nWidth = 128;
        m_nStyle = nStyle;
        if (nStyle < 0)
        {
            m_attr.Reset();
            m_attr.m_bBindToStyle = bLabel ? 0 : 1;
            m_attr.m_nSymbol = bLabel ? 1 : 0;
            m_attr.m_nIcon = -1;
        }
        else if (const CFigStyle* pStyle = m_pStyles->GetFigStyle(nStyle))
        {
            m_attr.Assign(pStyle->m_attribs);
            m_nHeight = pStyle->m_nHeight;
            m_nWidth = pStyle->m_nWidth;
            m_strText = m_strTextOrig = pStyle->m_strDefaultText;
            m_strTextInits = m_strTextInitsOrig = pStyle->m_strTextInits;
        }
    }
    else
        m_nStyle = nStyle;
    AddPages();
}

// Keeps copies of the selected figure's size, texts and picture for the pages. The texts are cut
// to the sheet's limits, so they may be shorter than the figure's own. m_bHaveSelFig goes up last
// and marks the other values as filled in.
void CFSTabSheet::SetSelectedFigInfo(int nHeight, int nWidth, const CString& strText,
                                     const CString& strTextInits, int nSymbol, int nIcon,
                                     int nPictureType, DWORD hPicture)
{
    m_nSelFigHeight = nHeight;
    m_nSelFigWidth = nWidth;
    m_strSelFigText = strText;
    m_strSelFigText.Truncate(kMaxSheetText);
    m_strSelFigTextInits = strTextInits;
    m_strSelFigTextInits.Truncate(1024);
    m_nSelFigSymbol = nSymbol;
    m_nSelFigIcon = nIcon;
    m_nSelFigPictureType = nPictureType;
    m_hSelFigPicture = hPicture;
    m_bHaveSelFig = 1;
}

// Gives nullptr without a library or for a negative index, so callers must test the result. The
// pointer leads to the stored style, while the edits live in the sheet's members until ApplyStyle
// writes them.
CFigStyle* CFSTabSheet::GetCurStyle() const
{
    return m_pStyles && m_nStyle >= 0 ? m_pStyles->GetFigStyle(m_nStyle) : nullptr;
}

CFigAttribs* CFSTabSheet::GetCurStyleAttribs() const
{
    CFigStyle* pStyle = GetCurStyle();
    return pStyle ? &pStyle->m_attribs : nullptr;
}

// Asks for a style name through m_askName if one is set, otherwise through the dialog. strName
// supplies the proposal and takes the answer; the dialog path changes it on IDOK alone, so a
// cancelled dialog leaves the proposal as it was.
int CFSTabSheet::AskName(BOOL bCopy, BOOL bRename, CString& strName)
{
    if (m_askName) return m_askName(bCopy, bRename, strName);
    CNewFigStyleDlg dlg(bCopy, this);
    dlg.m_bLabel = m_bLabel;
    dlg.m_bRename = bRename;
    dlg.m_strName = strName;
    const int nResult = dlg.DoModal();
    if (nResult == IDOK) strName = dlg.m_strName;
    return nResult;
}

// ---- the window ----

BOOL CFSTabSheet::OnInitDialog()
{
    // Without a document or library there is nothing to edit, and a negative index is accepted
    // just when this kind has no styles, because New then follows at once.
    if (!m_pDoc || !m_pStyles || (m_nStyle < 0 && CountOfKind(m_pStyles, m_bLabel) > 0))
        return FALSE;
    ResetChanges(0);
    CreateStyleControls();
    LayoutButtons();
    CreateStyleButtons();
    LayoutSheet();
    CentreOnParent();
    ResetChanges(0);
    // Comes after the controls and buttons exist, because it selects the list row, enables Copy,
    // Rename and Delete and reloads the pages. It also clears the change flags again.
    SelectStyle(m_nStyle);
    if (m_pPicker) m_pPicker->SetCurStyle(m_nStyle);
    g_bPropSheetOpen = TRUE;
    // An empty library goes straight to New. Cancelling that name prompt closes the sheet, as
    // there would be no style to show.
    if (CountOfKind(m_pStyles, m_bLabel) == 0) OnAddStyle();
    return TRUE;
}

// Fills the left panel from top to bottom: sample, picker button, style list. The picker and the
// list both switch styles through ChangeStyle, so either way the user is asked about unsaved edits
// first.
void CFSTabSheet::CreateStyleControls()
{
    wxPanel* pLeft = GetLeftPanel(82);
    if (!pLeft) return;
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    const wxSize sample(DialogUnitsToPixelsX(this, 82), DialogUnitsToPixelsY(this, 53));
    m_pSample = new CFigurePreviewWnd(m_pDoc);
    m_pSample->Create(CRect(0, 0, sample.x, sample.y), pLeft, IDC_STYLE_SAMPLE);
    m_pSample->SetMinSize(sample);
    m_pSample->m_bLabel = m_bLabel;
    // Uses text mode if the record has text, and otherwise follows the kind of sheet.
    SetSampleTextMode(m_bLabel);
    pSizer->Add(m_pSample, 0, wxBOTTOM, DialogUnitsToPixelsY(this, 2));
    auto* pPlace =
        new wxButton(pLeft, IDC_STYLE_PICKER, Wx(LoadStringText(IDS_STYLES)), wxDefaultPosition,
                     wxSize(sample.x, DialogUnitsToPixelsY(this, 11)));
    pSizer->Add(pPlace, 0, wxEXPAND | wxBOTTOM, DialogUnitsToPixelsY(this, 1));
    m_pList = new CStyleSheetListBox(pLeft, IDC_STYLE_LIST, wxLB_SINGLE | wxLB_SORT);
    pSizer->Add(m_pList, 1, wxEXPAND);
    pLeft->SetSizer(pSizer);
    if (m_bLabel)
        m_pPicker = new CLabelStylePicker;
    else
        m_pPicker = new CFigStylePicker;
    // The picker is created on the button made above, found by its id in the same panel, so the
    // button has to exist first. On failure the pointer goes back to nullptr; the other methods
    // test it, and styles can still be switched from the list.
    if (!m_pPicker->Create(IDC_STYLE_PICKER, pLeft, 0, m_pDoc))
    {
        delete m_pPicker;
        m_pPicker = nullptr;
    }
    else
        m_pPicker->Enable(CountOfKind(m_pStyles, m_bLabel) > 0);
    pLeft->Bind(EVT_CONTROL_NOTIFY,
                [this](wxCommandEvent& e)
                {
                    if (e.GetId() != IDC_STYLE_PICKER || !m_pPicker) return e.Skip();
                    // A hover only reads the highlighted style.
                    if (e.GetInt() == PKN_SELECT) ChangeStyle(m_pPicker->GetCurSel());
                });
    m_pList->Bind(wxEVT_LISTBOX,
                  [this](wxCommandEvent&)
                  {
                      const int nSel = m_pList->GetSelection();
                      // The row number is not the style index, because the list is sorted. The
                      // index travels as client data: if style 0 is named B and style 1 is named
                      // A, row 0 shows A and carries 1.
                      if (nSel != wxNOT_FOUND)
                          ChangeStyle((int)(intptr_t)m_pList->GetClientData(nSel));
                  });
    FillStyleList();
}

void CFSTabSheet::CreateStyleButtons()
{
    const std::pair<int, UINT> buttons[] = {
        {ID_STYLE_NEW, IDS_NEW},
        {ID_STYLE_COPY, IDS_COPY},
        {ID_STYLE_RENAME, IDS_RENAME},
        {ID_STYLE_DELETE, IDS_DELETE},
    };
    // The handler takes its own copy of the id, since the loop variable is gone by the time a
    // button is pressed. A button the row did not create is skipped.
    for (const auto& [nId, nText] : buttons)
        if (wxButton* pButton = AddRowButton(nId, LoadStringText(nText)))
            pButton->Bind(wxEVT_BUTTON,
                          [this, nId = nId](wxCommandEvent&)
                          {
                              switch (nId)
                              {
                              case ID_STYLE_NEW:
                                  OnAddStyle();
                                  break;
                              case ID_STYLE_COPY:
                                  OnCopyStyle();
                                  break;
                              case ID_STYLE_RENAME:
                                  OnRenameStyle();
                                  break;
                              default:
                                  OnDeleteStyle();
                                  break;
                              }
                          });
    // The list's menu offers Copy, Rename and Delete too.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnCopyStyle(); }, ID_STYLE_COPY);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnRenameStyle(); }, ID_STYLE_RENAME);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnDeleteStyle(); }, ID_STYLE_DELETE);
}

// Loading pushes the record into the sample. In both directions the picker follows whether styles
// of this kind exist, and OK follows HasChanges, so it is enabled just while there is something to
// apply.
void CFSTabSheet::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate && m_pSample)
    {
        const int bAll = m_nStyle == kAllStyles ? 1 : 0;
        if (m_pSample->m_bAll != bAll) m_pSample->m_bAll = bAll;
        m_pSample->SetAspect(m_nWidth, m_nHeight);
        m_pSample->SetFigAttribs(m_attr);
        m_pSample->SetTexts(m_strText, m_strTextInits);
        m_pSample->InvalidateSample();
    }
    if (m_pPicker) m_pPicker->Enable(CountOfKind(m_pStyles, m_bLabel) > 0);
    if (wxButton* pOk = GetButton(ID_SHEET_OK)) pOk->Enable(HasChanges());
}

// Redraws the sample from the record without touching the buttons or the "<All>" mark. ApplyStyle
// uses it when a page refuses a value.
void CFSTabSheet::RefreshSample()
{
    if (!m_pSample) return;
    m_pSample->SetAspect(m_nWidth, m_nHeight);
    m_pSample->SetFigAttribs(m_attr);
    m_pSample->SetTexts(m_strText, m_strTextInits);
    m_pSample->InvalidateSample();
}

// Text in the record forces text mode, even on a figure sheet; with no text the caller's bLabel
// decides.
void CFSTabSheet::SetSampleTextMode(int bLabel)
{
    if (m_pSample) m_pSample->SetTextMode(!m_strText.IsEmpty() ? 1 : bLabel);
}

// ---- applying and leaving a style ----

BOOL CFSTabSheet::ApplyStyle()
{
    if (!ValidatePages())
    {
        // A refused value keeps the style shown with its edits; nothing is
        // stored.
        RefreshSample();
        return FALSE;
    }
    if (!m_strCategory.IsEmpty())
    {
        const CLibraryCategories& cats = m_pStyles->GetCategories(m_bLabel ? 1 : 0);
        // Only a name that is not yet in the table needs room. With 16 categories stored, picking
        // one of them passes, while a seventeenth name is refused and General is shown.
        if (cats.Find(m_strCategory.GetString()) < 0 && cats.m_nCount >= kMaxCategories)
        {
            FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_CATEGORIES_FULL);
            SetActivePage(FIGPAGE_GENERAL);
            return FALSE;
        }
    }
    if (m_nStyle == kAllStyles)
    {
        // For "<All>" the values go into a temporary style, and the mask tells
        // ApplyStyleMaskToStyles which of them were edited. Without the mask the neutral values
        // from LoadRecord would count as edits too.
        CFigStyle style;
        style.m_strCategory = m_strCategory;
        style.m_bHasButton = m_bHasButton;
        style.m_bInMenu = m_bInMenu;
        style.m_bLabel = m_bLabel;
        style.m_bAutoLabel = m_bAutoLabel;
        style.m_strAutoLabelText = m_strAutoLabelText;
        style.m_attribs.Assign(m_attr);
        style.m_nHeight = m_nHeight;
        style.m_nWidth = m_nWidth;
        style.m_strDescription = m_strDescription;
        style.m_strDefaultText = m_strText;
        // The pages record size edits in m_bHeight and m_bWidth, so these are copied into the
        // style flags before the mask is handed over.
        m_mask.m_bStyleFlags[FSMASK_HEIGHT] = m_mask.m_bHeight;
        m_mask.m_bStyleFlags[FSMASK_WIDTH] = m_mask.m_bWidth;
        if (m_bChangeAll) m_mask.m_bText = 1;
        ApplyStyleMaskToStyles(*m_pDoc, kAllStyles, &style, &m_mask);
    }
    else
    {
        // A style needs something to draw: a symbol above 1 or a picture. Symbol 1 is enough for a
        // label but not for a figure, so a figure style with symbol 1 and no picture is refused
        // here.
        const bool bShape =
            m_attr.m_nSymbol > 1 || (m_bLabel && m_attr.m_nSymbol == 1) || m_attr.HasPicture();
        if (!bShape)
        {
            FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_NEEDS_SHAPE);
            SetActivePage(FIGPAGE_GENERAL);
            return FALSE;
        }
        // The style takes the record's picture; another one is dropped.
        DropPendingPicture();
        if (m_bChangeAll) m_mask.m_bText = 1;
        ReplaceFigStyle(*m_pDoc, m_nStyle, &m_attr, m_bHasButton, m_bInMenu, m_bLabel,
                        m_strDescription.GetString(), m_strCategory.GetString(), m_nWidth,
                        m_nHeight, m_strText.GetString(), m_strTextInits.GetString(), &m_conPts,
                        m_bAutoLabel, m_strAutoLabelText.GetString());
    }
    // The stored style and the record now agree, so the flags are cleared and OK can go grey.
    ResetChanges(0);
    // Applying may have brought in a new category, so General's choices are filled again if that
    // page is showing.
    if (!m_bLabel && GetActivePage() == &m_general)
    {
        m_general.FillCategories();
        m_pDoc->m_figStyleStamp.Renew();
    }
    return TRUE;
}

// Must be called before the shown style is left. TRUE lets the caller go on, with the edits
// applied or dropped; FALSE means Cancel, a refused apply, or a sheet that is already closing.
BOOL CFSTabSheet::ConfirmLeaveStyle()
{
    if (!HasChanges()) return TRUE;
    int nAnswer = IDCANCEL;
    const UINT nType = MB_YESNOCANCEL | MB_ICONQUESTION;
    if (m_nStyle == kAllStyles)
        nAnswer = FormatMessageBoxId(nType, IDS_APPLY_TO_ALL_FIRST);
    else
    {
        const CFigStyle* pStyle = GetCurStyle();
        nAnswer =
            FormatMessageBoxId(nType, IDS_APPLY_FIRST, pStyle ? pStyle->m_strName.GetString() : "");
    }
    if (nAnswer == IDYES)
    {
        if (!ApplyStyle()) return FALSE;
    }
    else if (nAnswer == IDNO)
    {
        const CFigAttribs* pStored = GetCurStyleAttribs();
        // This looks at the stored record, not the edited one: a shape picked but not applied does
        // not count. For "<All>" and for labels, No simply reloads what is stored.
        const bool bKeep = m_nStyle == kAllStyles || m_bLabel ||
                           (pStored && (pStored->m_nSymbol > 1 || pStored->HasPicture()));
        if (bKeep)
            SelectStyle(m_nStyle);
        else
        {
            // A new figure style that never got a shape does not survive.
            DeleteStyle(TRUE);
            // Deleting the last style ends the dialog, and the caller must not select or add
            // anything after that.
            if (IsEnding()) return FALSE;
        }
    }
    else
    {
        // The click has already moved the list's highlight, so Cancel puts it back on the style
        // still being edited.
        SelectListEntry(m_nStyle);
        return FALSE;
    }
    ResetChanges(0);
    DropPendingPicture();
    return TRUE;
}

// Loads a style, or the neutral record for "<All>", into the sheet's members and shows it. Unsaved
// edits are overwritten without a question, so ConfirmLeaveStyle has to run first where they
// matter.
void CFSTabSheet::SelectStyle(int nIndex)
{
    m_nStyle = nIndex;
    // The picker has no entry for "<All>" and gets -1 instead.
    if (m_pPicker) m_pPicker->SetCurStyle(nIndex == kAllStyles ? -1 : nIndex);
    // The document remembers the last edited style separately for labels and figures; "<All>" does
    // not replace it.
    if (nIndex >= 0)
        (m_bLabel ? m_pDoc->m_nLastEditedLblStyle : m_pDoc->m_nLastEditedFigStyle) = nIndex;
    if (nIndex == kAllStyles) m_conPts.Reset();
    // "<All>" is not a real style, so it cannot be copied, renamed or deleted.
    for (int nId : {ID_STYLE_COPY, ID_STYLE_RENAME, ID_STYLE_DELETE})
        if (wxButton* pButton = GetButton(nId)) pButton->Enable(nIndex != kAllStyles);
    if (CFigStyle* pStyle = GetCurStyle())
    {
        m_nHeight = pStyle->m_nHeight;
        m_nWidth = pStyle->m_nWidth;
        m_strDescription = pStyle->m_strDescription;
        m_strCategory = pStyle->m_strCategory;
        m_bHasButton = pStyle->m_bHasButton;
        m_bInMenu = pStyle->m_bInMenu;
        m_bAutoLabel = pStyle->m_bAutoLabel;
        m_strAutoLabelText = pStyle->m_strAutoLabelText;
        m_conPts.Reset();
        // The points are copied, so edits on the page leave the stored style alone until
        // ReplaceFigStyle is handed m_conPts. A style without a list leaves the set in its reset
        // state.
        if (CConPtList* pList = pStyle->m_conPts.GetList(0)) m_conPts.CopyFrom(*pList);
        m_strTextInits = m_strTextInitsOrig = pStyle->m_strTextInits;
        // Comes last in this branch because LoadRecord reloads the pages, which must find the
        // members above already set.
        LoadRecord(&pStyle->m_attribs, pStyle->m_strDefaultText);
    }
    else
    {
        m_nHeight = 96;
        m_nWidth = 128;
        m_strDescription.Empty();
        m_strCategory.Empty();
        m_bHasButton = 0;
        m_bInMenu = 1;
        m_bAutoLabel = 0;
        m_strAutoLabelText.Empty();
        m_strTextInits.Empty();
        m_strTextInitsOrig.Empty();
        LoadRecord(nullptr, CString());
    }
    // Loading fills the controls, and whatever that flagged is not an edit by the user.
    ResetChanges(0);
}

// Takes the attributes and text into the sheet, then refreshes the list row, the pages and the
// sample. A null pAttribs asks for the neutral record, which also clears the flags, category,
// description and auto-label text.
void CFSTabSheet::LoadRecord(const CFigAttribs* pAttribs, const CString& strText)
{
    if (pAttribs)
        m_attr.Assign(*pAttribs);
    else
    {
        // A neutral record: "<All>" changes only what is edited.
        const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
        m_attr.Reset();
        m_attr.m_dwBehavior[0] = m_attr.m_dwBehavior[1] = 0;
        m_attr.m_bBindToStyle = 0;
        m_bHasButton = m_bInMenu = 0;
        m_bAutoLabel = 0;
        m_strAutoLabelText.Empty();
        m_strCategory.Empty();
        m_strDescription.Empty();
        m_attr.m_fill.m_nFillType = FILL_FLAT;
        // The neutral fill, border and text colours are all the dialog's face colour, so none of
        // them stands out as a chosen value.
        m_attr.m_fill.m_crFillColorSolid = crFace;
        m_attr.m_crBorderColor = m_attr.m_crTextColor = crFace;
        m_attr.m_bHideText = 0;
    }
    m_strText = strText;
    m_strText.Truncate(kMaxSheetText);
    // Taken after the cut, so that a text shortened on loading still starts out equal to its
    // original.
    m_strTextOrig = m_strText;
    SelectListEntry(m_nStyle);
    ReloadSheetAndPage();
    SetSampleTextMode(m_bLabel);
}

// The common way to switch styles from the list or the picker. Choosing the style already shown
// does nothing, so its edits stay and no question appears.
void CFSTabSheet::ChangeStyle(int nIndex)
{
    if (nIndex == m_nStyle) return;
    if (ConfirmLeaveStyle())
    {
        m_nStyle = nIndex;
        SelectListEntry(nIndex);
        SelectStyle(nIndex);
    }
    else
        SelectListEntry(m_nStyle);
}

// Rebuilds the list from the library, with the styles of this sheet's kind and "<All>" after them.
// Library indexes cover both kinds, so i is stored with the row rather than a running count. The
// selection is lost, and callers have to set it again.
void CFSTabSheet::FillStyleList()
{
    if (!m_pList) return;
    m_pList->Clear();
    for (int i = 0; m_pStyles && i < m_pStyles->GetCount(); ++i)
        if (const CFigStyle* pStyle = m_pStyles->GetFigStyle(i);
            pStyle && (pStyle->m_bLabel != 0) == (m_bLabel != 0))
            m_pList->Append(Wx(pStyle->m_strName.GetString()), (void*)(intptr_t)i);
    m_pList->Append(Wx(LoadStringText(IDS_ALL)), (void*)(intptr_t)kAllStyles);
}

// Finds the row by its stored index, as sorting decides the row order. An index without a row
// clears the selection. Setting the selection from code sends no wxEVT_LISTBOX, so this does not
// lead back into ChangeStyle.
void CFSTabSheet::SelectListEntry(int nIndex)
{
    if (!m_pList) return;
    for (unsigned i = 0; i < m_pList->GetCount(); ++i)
        if ((int)(intptr_t)m_pList->GetClientData(i) == nIndex)
        {
            m_pList->SetSelection((int)i);
            return;
        }
    m_pList->SetSelection(wxNOT_FOUND);
}

// ---- New, Copy, Rename, Delete ----

void CFSTabSheet::AfterAddStyle(const CString& strName)
{
    FillStyleList();
    ResetChanges(0);
    SelectStyle(m_pStyles->FindByName(strName.GetString()));
    if (m_pPicker)
    {
        m_pPicker->Rebuild();
        m_pPicker->SetCurStyle(m_nStyle);
    }
    // A new figure style still needs its shape, and General is also where ApplyStyle sends the
    // user when the shape is missing.
    if (!m_bLabel) SetActivePage(FIGPAGE_GENERAL);
    ReloadSheetAndPage();
}

void CFSTabSheet::OnAddStyle()
{
    if (!ConfirmLeaveStyle()) return;
    CString strName;
    // Proposes the count of this kind plus one: with three label styles the name ends in 4. If
    // that is taken, the number goes up until the name is free or grows beyond 32 characters.
    strName.Format("%s %d", LoadStringText(m_bLabel ? IDS_LABEL_STYLE : IDS_FIGURE_STYLE),
                   CountOfKind(m_pStyles, m_bLabel) + 1);
    while (m_pStyles->Contains(strName.GetString()) && strName.GetLength() <= 32)
        IncrementNameSuffix(strName, ' ');
    while (AskName(FALSE, FALSE, strName) == IDOK)
    {
        if (m_pStyles->Contains(strName.GetString()))
        {
            FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_NAME_TAKEN);
            // Asks again with the refused name still filled in, so the user can correct it.
            continue;
        }
        UpdateData(TRUE);
        CFigAttribs record;
        record.ResetForUserStyle(m_bLabel != 0);
        int nWidth = 0, nHeight = 0;
        // A new figure style takes the size most common in the library; a label passes 0 for both.
        if (!m_bLabel) m_pStyles->GetMostCommonSize(nWidth, nHeight);
        if (AddNewFigStyle(*m_pDoc, &record, strName.GetString(), m_bLabel ? 0 : 1, 1, m_bLabel, "",
                           "", nWidth, nHeight, "", "", nullptr, 0, ""))
            AfterAddStyle(strName);
        return;
    }
    // Reached when the name prompt was cancelled, since a valid name returns above. With no style
    // of this kind left to show, the sheet closes.
    if (CountOfKind(m_pStyles, m_bLabel) == 0) CancelSheet();
}

void CFSTabSheet::OnCopyStyle()
{
    const CFigStyle* pShown = GetCurStyle();
    if (!pShown || !ConfirmLeaveStyle()) return;
    CString strName = pShown->m_strName;
    // The shown style's own name is taken, so the proposal moves on at least once unless it is
    // already longer than 32 characters.
    while (m_pStyles->Contains(strName.GetString()) && strName.GetLength() <= 32)
        IncrementNameSuffix(strName, ' ');
    while (AskName(TRUE, FALSE, strName) == IDOK)
    {
        if (m_pStyles->Contains(strName.GetString()))
        {
            FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_NAME_TAKEN);
            continue;
        }
        // The copy is made from the sheet's members, which is why pending edits are settled by
        // ConfirmLeaveStyle first.
        if (AddNewFigStyle(*m_pDoc, &m_attr, strName.GetString(), m_bHasButton, m_bInMenu, m_bLabel,
                           m_strDescription.GetString(), m_strCategory.GetString(), m_nWidth,
                           m_nHeight, m_strText.GetString(), "", nullptr, m_bAutoLabel,
                           m_strAutoLabelText.GetString()))
            AfterAddStyle(strName);
        return;
    }
}

// Renames in place without asking about edits, because the index stays the same and the record is
// not reloaded from the library.
void CFSTabSheet::OnRenameStyle()
{
    const CFigStyle* pShown = GetCurStyle();
    if (!pShown) return;
    // A copy is kept for the comparison below. Confirming the unchanged name ends the loop without
    // renaming, so a style is not reported as clashing with itself.
    const CString strOld = pShown->m_strName;
    CString strName = strOld;
    while (AskName(FALSE, TRUE, strName) == IDOK && strName != strOld)
    {
        if (m_pStyles->Contains(strName.GetString()))
        {
            FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_NAME_TAKEN);
            continue;
        }
        if (RenameFigStyle(*m_pDoc, m_nStyle, strName.GetString()))
        {
            // The sorted list may place the new name in another row, so it is rebuilt and the row
            // is found again by index.
            FillStyleList();
            SelectListEntry(m_nStyle);
            if (m_pPicker) m_pPicker->Rebuild();
            ReloadSheetAndPage();
        }
        return;
    }
}

// Deletes the shown style and moves to a neighbour, or closes the sheet if it was the last of its
// kind. bNoAsk silences the question and the messages, for the shapeless style that
// ConfirmLeaveStyle discards.
void CFSTabSheet::DeleteStyle(BOOL bNoAsk)
{
    const CFigStyle* pShown = GetCurStyle();
    if (!pShown) return;
    if (!bNoAsk && FormatMessageBoxId(MB_YESNO | MB_ICONQUESTION, IDS_CONFIRM_DELETE,
                                      pShown->m_strName.GetString()) != IDYES)
        return;
    const int nDeleted = m_nStyle;
    // The row is noted before the list is refilled, so the selection can stay at the same place.
    int nPos = m_pList ? m_pList->GetSelection() : wxNOT_FOUND;
    if (!DeleteFigStyle(*m_pDoc, nDeleted))
    {
        if (!bNoAsk) FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_CANNOT_DELETE);
        return;
    }
    // The edits belonged to the deleted style. Clearing them here keeps a later ConfirmLeaveStyle
    // from asking about them.
    ResetChanges(0);
    DropPendingPicture();
    if (CountOfKind(m_pStyles, m_bLabel) > 0)
    {
        // The list keeps its order: the entries' indexes follow the table.
        FillStyleList();
        // Deleting from the bottom row leaves nPos one past the end: with three rows and row 2
        // deleted, two remain and row 1 is selected. The "<All>" row keeps the list from being
        // empty.
        if (nPos == wxNOT_FOUND || nPos >= (int)m_pList->GetCount())
            nPos = (int)m_pList->GetCount() - 1;
        if (m_pPicker) m_pPicker->Rebuild();
        m_nStyle = -1;
        const int nIndex = (int)(intptr_t)m_pList->GetClientData(nPos);
        m_pList->SetSelection(nPos);
        SelectStyle(nIndex);
        return;
    }
    if (!bNoAsk)
        FormatMessageBoxId(MB_OK | MB_ICONINFORMATION,
                           m_bLabel ? IDS_ALL_LABELS_DELETED : IDS_ALL_DELETED);
    m_nStyle = -1;
    // Nothing of this kind is left to edit. ConfirmLeaveStyle sees the closing through IsEnding
    // and stops its caller.
    EndDialog(IDCANCEL);
}

// Closes the sheet once pending edits are settled; Cancel at the question, or a refused apply,
// keeps it open. The pending picture is released and unused symbols are removed from the document
// before the dialog ends.
void CFSTabSheet::CancelSheet()
{
    if (!ConfirmLeaveStyle()) return;
    SetPendingPicture(nullptr);
    RemoveUnusedSymbols(*m_pDoc, m_pDoc);
    EndDialog(IDCANCEL);
}

// OK works as Apply: it stores the record and leaves the sheet open. The result can be ignored
// because a refused apply keeps the edits in place.
void CFSTabSheet::OnOK()
{
    ApplyStyle();
}

void CFSTabSheet::OnCancel()
{
    CancelSheet();
}

// Remembers the active page in the static for this kind of sheet, where the constructor reads it
// for the next opening, and clears the flag set in OnInitDialog.
void CFSTabSheet::OnDestroy()
{
    (m_bLabel ? s_nLastLabelStylesPage : s_nLastFigStylesPage) = GetActiveIndex();
    g_bPropSheetOpen = FALSE;
}
