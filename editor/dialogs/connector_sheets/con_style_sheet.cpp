// The connector styles sheet: the sample, the style picker and the style
// list left of the pages, New, Copy, Rename and Delete in the button row,
// and applying the record to the style shown or to "<All>".
#include "editor/dialogs/connector_sheets/con_sheet.h"
#include "editor/dialogs/controls/list_controls.h"
#include "editor/dialogs/pickers/picker_button.h"
#include "editor/dialogs/common/style_name_dialogs.h"
#include "editor/dialogs/pickers/style_pickers.h"
#include "editor/dialogs/controls/style_sample_button.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/style_edits/style_buttons.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/style_edits/symbol_purge.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/frame/ui_helpers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/resources/sys_colors.h"

#include <utility>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace
{
// IDS_APPLY_FIRST and IDS_CONFIRM_DELETE are formatted with the style's name as their one
// argument, so a changed text must still take a single string.
enum : UINT
{
    IDS_CATEGORIES_FULL = 408,
    IDS_CON_STYLES_NO_CATEGORY = 412,
    IDS_ALL = 414,
    IDS_CANNOT_DELETE = 439,
    IDS_APPLY_TO_ALL_FIRST = 468,
    IDS_APPLY_FIRST = 469,
    IDS_ALL_DELETED = 495,
    IDS_CONNECTOR_STYLE = 511,
    IDS_CONFIRM_DELETE = 513,
    IDS_NAME_TAKEN = 517,
    IDS_NEW = 635,
    IDS_COPY = 636,
    IDS_DELETE = 637,
    IDS_RENAME = 638,
    IDS_STYLES = 639,
    IDS_CON_STYLES_SHEET_TITLE = 646,
};

enum : int
{
    IDC_STYLE_SAMPLE = 1239,
    IDC_STYLE_PICKER = 1251,
    IDC_STYLE_LIST = 1253,
    // The sheet's tests press the New button by this number through a constant of their own, so
    // the two values must change together.
    ID_STYLE_NEW = 2127,
};

// ApplyStyle refuses a category the library does not hold yet once this many exist. With 16
// stored, a name already among them still passes and a 17th is turned down.
constexpr int kMaxCategories = 16;
// Line width of a new style: three quarters of a point.
constexpr int kNewStyleWidth = 3;

// A missing library counts as empty, so callers can ask for "no styles" without testing the
// pointer first.
int CountStyles(const CConStylesLibrary* pStyles)
{
    return pStyles ? pStyles->GetCount() : 0;
}

// Style names and resource texts are taken as UTF-8. Bytes that are not valid UTF-8 give an empty
// wxString.
wxString ConStyleWx(const char* psz)
{
    return wxString::FromUTF8(psz);
}
} // namespace

// Fills m_attr before AddPages runs: with the chosen style's record, or with a reset one, bound to
// the style and with both ends 0, when the library is empty or has no such style. A negative index
// while styles exist loads nothing here, and OnInitDialog then refuses to open.
CCSTabSheet::CCSTabSheet(wxWindow* pParent, CZarnDoc* pDoc, int nStyle)
    : CCTabSheet(IDS_CON_STYLES_SHEET_TITLE, CONSHEET_STYLES, pParent, s_nLastConStylesPage, pDoc)
{
    m_nStyle = nStyle;
    if (pParent && m_pStyles && (nStyle >= 0 || CountStyles(m_pStyles) == 0))
    {
        if (const CConAttribs* pAttribs =
                nStyle >= 0 ? m_pStyles->GetStyleAttribs(nStyle) : nullptr)
            m_attr = *pAttribs;
        else
        {
            m_attr.Reset();
            m_attr.m_bBindToStyle = 1;
            m_attr.m_nEnd1 = m_attr.m_nEnd2 = 0;
        }
    }
    // Kept for OnInitDialog, which asks for a first name as soon as the window is up if the sheet
    // began with an empty library.
    m_bHadNoStyle = CountStyles(m_pStyles) == 0;
    AddPages();
}

// strName goes in as the suggestion and comes back changed only on IDOK, so after a cancel the
// caller still has its own text. If m_askName is set it answers instead of the dialog, which lets
// a test supply a name without a second modal window.
int CCSTabSheet::AskName(BOOL bCopy, BOOL bRename, CString& strName)
{
    if (m_askName) return m_askName(bCopy, bRename, strName);
    CNewConStyleDlg dlg(this);
    dlg.m_strName = strName;
    dlg.m_bCopy = bCopy;
    dlg.m_bRename = bRename;
    const int nResult = dlg.DoModal();
    if (nResult == IDOK) strName = dlg.m_strName;
    return nResult;
}

// ---- the window ----

BOOL CCSTabSheet::OnInitDialog()
{
    // The sheet opens on a real style or on an empty library. A negative index with styles present
    // would leave no record to show.
    if (!m_pDoc || !m_pStyles || (m_nStyle < 0 && CountStyles(m_pStyles) > 0)) return FALSE;
    ResetChanges(0);
    CreateStyleControls();
    LayoutButtons();
    CreateStyleButtons();
    LayoutSheet();
    CentreOnParent();
    ResetChanges(0);
    // Comes after the controls and the button row are made, because it selects the list entry and
    // enables or disables Copy, Rename and Delete.
    SelectStyle(m_nStyle);
    if (m_pPicker) m_pPicker->SetCurStyle(m_nStyle);
    g_bPropSheetOpen = TRUE;
    // Runs last, on a finished window: cancelling the name while there is still no style makes
    // OnAddStyle close the sheet through CancelSheet.
    if (m_bHadNoStyle) OnAddStyle();
    return TRUE;
}

// Builds the left column from top to bottom: sample, picker, list. Only the list has a stretch
// factor, so it takes the height left over. Without a left panel nothing is made, which is why
// other methods test m_pSample, m_pPicker and m_pList before use.
void CCSTabSheet::CreateStyleControls()
{
    wxPanel* pLeft = GetLeftPanel(82);
    if (!pLeft) return;
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    const wxSize sample(DialogUnitsToPixelsX(this, 82), DialogUnitsToPixelsY(this, 30));
    m_pSample = new CStyleSampleButton(m_pDoc);
    m_pSample->Create(pLeft, IDC_STYLE_SAMPLE, wxString(), wxDefaultPosition, sample);
    m_pSample->SetWindowStyleFlag(m_pSample->GetWindowStyleFlag() | wxBORDER_SIMPLE);
    m_pSample->SetMinSize(sample);
    m_pSample->SetConAttribs(m_attr);
    pSizer->Add(m_pSample, 0, wxBOTTOM, DialogUnitsToPixelsY(this, 2));
    auto* pPlace =
        new wxButton(pLeft, IDC_STYLE_PICKER, ConStyleWx(LoadStringText(IDS_STYLES)),
                     wxDefaultPosition, wxSize(sample.x, DialogUnitsToPixelsY(this, 11)));
    pSizer->Add(pPlace, 0, wxEXPAND | wxBOTTOM, DialogUnitsToPixelsY(this, 1));
    // The list sorts itself, so an entry's position is not its style's index. The index travels as
    // the entry's client data and has to be read from there.
    m_pList = new CStyleSheetListBox(pLeft, IDC_STYLE_LIST, wxLB_SINGLE | wxLB_SORT);
    pSizer->Add(m_pList, 1, wxEXPAND);
    pLeft->SetSizer(pSizer);
    m_pPicker = new CConStylePicker;
    if (!m_pPicker->Create(IDC_STYLE_PICKER, pLeft, 0, m_pDoc))
    {
        // A picker that could not be created is dropped and the pointer cleared. The sheet then
        // works with the list alone.
        m_pPicker->Destroy();
        m_pPicker = nullptr;
    }
    else
        m_pPicker->Enable(CountStyles(m_pStyles) > 0);
    pLeft->Bind(EVT_CONTROL_NOTIFY,
                [this](wxCommandEvent& e)
                {
                    if (e.GetId() != IDC_STYLE_PICKER || !m_pPicker) return e.Skip();
                    // A hover only reads the highlighted style.
                    if (e.GetInt() == PKN_SELECT) ChangeStyle(m_pPicker->GetCurSel());
                });
    // The client data holds a style index or kAllConStyles, and both go to ChangeStyle, which may
    // put the selection back if the user decides to stay.
    m_pList->Bind(wxEVT_LISTBOX,
                  [this](wxCommandEvent&)
                  {
                      const int nSel = m_pList->GetSelection();
                      if (nSel != wxNOT_FOUND)
                          ChangeStyle((int)(intptr_t)m_pList->GetClientData(nSel));
                  });
    FillStyleList();
}

// Adds the four buttons and sends them, and the matching menu commands, to the same handlers. Menu
// commands do not depend on the buttons being enabled, so the Copy, Rename and Delete handlers
// check for themselves that a style is shown.
void CCSTabSheet::CreateStyleButtons()
{
    const std::pair<int, UINT> buttons[] = {
        {ID_STYLE_NEW, IDS_NEW},
        {ID_STYLE_COPY, IDS_COPY},
        {ID_STYLE_RENAME, IDS_RENAME},
        {ID_STYLE_DELETE, IDS_DELETE},
    };
    // The id is captured as "nId = nId" because C++17 does not let a lambda capture a structured
    // binding directly. An id other than the first three tested ends up at Delete, so a new button
    // needs its own branch.
    for (const auto& [nId, nText] : buttons)
        if (wxButton* pButton = AddRowButton(nId, LoadStringText(nText)))
            pButton->Bind(wxEVT_BUTTON,
                          [this, nId = nId](wxCommandEvent&)
                          {
                              if (nId == ID_STYLE_NEW)
                                  OnAddStyle();
                              else if (nId == ID_STYLE_COPY)
                                  OnCopyStyle();
                              else if (nId == ID_STYLE_RENAME)
                                  OnRenameStyle();
                              else
                                  OnDeleteStyle();
                          });
    // The list's menu offers Copy, Rename and Delete too.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnCopyStyle(); }, ID_STYLE_COPY);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnRenameStyle(); }, ID_STYLE_RENAME);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnDeleteStyle(); }, ID_STYLE_DELETE);
}

// Only the direction from record to window touches the sample. The picker and OK are refreshed
// both ways, so OK follows HasChanges after each exchange.
void CCSTabSheet::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate && m_pSample)
    {
        // "<All>" has no one look to show.
        const BOOL bAll = m_nStyle == kAllConStyles;
        // The blank state is compared with the last one so that the sample is refreshed here only
        // when the sheet moves to or from "<All>".
        if (m_bSampleAll != bAll)
        {
            m_bSampleAll = bAll;
            m_pSample->m_bNoSample = bAll;
            m_pSample->Refresh(false);
        }
        m_pSample->SetConAttribs(m_attr);
    }
    if (m_pPicker) m_pPicker->Enable(CountStyles(m_pStyles) > 0);
    if (wxButton* pOk = GetButton(ID_SHEET_OK)) pOk->Enable(HasChanges());
}

// ---- applying and leaving a style ----

BOOL CCSTabSheet::ApplyStyle()
{
    if (!ValidatePages())
    {
        if (m_pSample) m_pSample->SetConAttribs(m_attr);
        return FALSE;
    }
    if (!m_strCategory.IsEmpty())
    {
        // Checked before anything is written, so a refusal leaves the styles as they were. An
        // empty category needs no place in the table and skips the test.
        const CLibraryCategories& cats = m_pStyles->GetCategories(0);
        if (cats.Find(m_strCategory.GetString()) < 0 && cats.m_nCount >= kMaxCategories)
        {
            FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_CATEGORIES_FULL);
            SetActivePage(CONPAGE_GENERAL);
            return FALSE;
        }
    }
    // Connector style samples are drawn again from the new values.
    FreeConnectorSampleCache();
    if (m_nStyle == kAllConStyles)
    {
        // A carrier for the values only. It has no name, and m_mask decides which of its fields
        // reach the styles, so unedited neutral values do not overwrite what each style has.
        CConStyle style;
        style.m_strCategory = m_strCategory;
        style.m_bHasButton = m_bHasButton;
        style.m_bInMenu = m_bInMenu;
        style.m_strDescription = m_strDescription;
        style.m_bAutoLabel = m_bAutoLabel;
        style.m_strAutoLabelText = m_strAutoLabelText;
        style.m_nAutoLabelPosition = m_nAutoLabelPos;
        style.m_bFragmentCreation = m_bStamp;
        style.m_nFragmentLength = m_nStampLength;
        style.m_nFragmentAngle = m_nStampAngle;
        style.m_attribs = m_attr;
        ApplyConStyleMaskToStyles(*m_pDoc, kAllConStyles, &style, &m_mask);
    }
    else
        ReplaceConStyle(*m_pDoc, m_nStyle, &m_attr, m_bHasButton, m_bInMenu,
                        m_strDescription.GetString(), m_strCategory.GetString(), m_bAutoLabel,
                        m_strAutoLabelText.GetString(), m_nAutoLabelPos, m_bStamp, m_nStampLength,
                        m_nStampAngle);
    ResetChanges(0);
    // The category may be new, so the General page's choices are filled again while that page is
    // in front.
    if (GetActivePage() == &m_general)
    {
        m_general.FillCategories();
        m_pDoc->m_conStyleStamp.Renew();
    }
    return TRUE;
}

// TRUE means the caller may go on: nothing was changed, the changes were applied, or the user
// dropped them with No. FALSE means stay, after Cancel or after an apply that was refused. It
// works on m_nStyle, so it must be called before that index moves.
BOOL CCSTabSheet::ConfirmLeaveStyle()
{
    if (!HasChanges()) return TRUE;
    const CConStyle* pStyle = GetCurStyle();
    if (m_nStyle != kAllConStyles && !pStyle) return FALSE;
    const UINT nType = MB_YESNOCANCEL | MB_ICONQUESTION;
    const int nAnswer =
        m_nStyle == kAllConStyles
            ? FormatMessageBoxId(nType, IDS_APPLY_TO_ALL_FIRST)
            : FormatMessageBoxId(nType, IDS_APPLY_FIRST, pStyle->m_strName.GetString());
    if (nAnswer == IDYES)
    {
        if (!ApplyStyle()) return FALSE;
    }
    else if (nAnswer != IDNO)
    {
        // A click in the list has already moved the highlight, so it is put back on the style that
        // stays shown.
        SelectListEntry(m_nStyle);
        return FALSE;
    }
    // Needed for the No answer, since ApplyStyle clears the marks itself. A second call on the
    // same way out then asks nothing.
    ResetChanges(0);
    return TRUE;
}

// Makes nIndex the shown style without asking about pending changes; ChangeStyle does the asking.
// The sheet's fields are filled before LoadRecord, because that call reloads the pages from them.
void CCSTabSheet::SelectStyle(int nIndex)
{
    m_nStyle = nIndex;
    if (m_pPicker) m_pPicker->SetCurStyle(nIndex == kAllConStyles ? -1 : nIndex);
    // "<All>" and "no style" are not remembered as the last edited style.
    if (nIndex >= 0) m_pDoc->m_nLastEditedConStyle = nIndex;
    for (int nId : {ID_STYLE_COPY, ID_STYLE_RENAME, ID_STYLE_DELETE})
        if (wxButton* pButton = GetButton(nId)) pButton->Enable(nIndex != kAllConStyles);
    if (CConStyle* pStyle = GetCurStyle())
    {
        m_strDescription = pStyle->m_strDescription;
        m_strCategory = pStyle->m_strCategory;
        m_bHasButton = pStyle->m_bHasButton;
        m_bInMenu = pStyle->m_bInMenu;
        m_bAutoLabel = pStyle->m_bAutoLabel;
        m_strAutoLabelText = pStyle->m_strAutoLabelText;
        m_nAutoLabelPos = pStyle->m_nAutoLabelPosition;
        m_bStamp = pStyle->m_bFragmentCreation;
        m_nStampLength = pStyle->m_nFragmentLength;
        m_nStampAngle = pStyle->m_nFragmentAngle;
        // With a style bar, the check box tells whether the bar's list
        // holds the style.
        const CStyleButtonList& buttons = m_pDoc->m_conButtons;
        if (StyleBarHooks().HasStyleBar() && buttons.IsDefined())
            m_bHasButton = buttons.IndexOfStyle(nIndex) >= 0 ? 1 : 0;
        LoadRecord(&pStyle->m_attribs);
    }
    else
        LoadRecord(nullptr);
    // Loading is not editing: the marks are cleared last, after the pages have been refilled, so a
    // freshly shown style leaves OK disabled.
    ResetChanges(0);
}

// Takes one style's record, or null for the neutral one, then brings the list and the pages into
// line with it. In the null case the fields outside m_attr are cleared here too, as SelectStyle
// fills them only for a real style.
void CCSTabSheet::LoadRecord(const CConAttribs* pAttribs)
{
    if (pAttribs)
        m_attr = *pAttribs;
    else
    {
        // A neutral record: "<All>" changes only what is edited.
        const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
        m_bHasButton = m_bInMenu = m_bAutoLabel = m_bStamp = 0;
        m_strAutoLabelText.Empty();
        m_strDescription.Empty();
        m_strCategory.Empty();
        m_nAutoLabelPos = 1;
        m_nStampLength = 0;
        m_nStampAngle = 90;
        m_attr.Reset();
        m_attr.m_dwBehavior[0] = m_attr.m_dwBehavior[1] = 0;
        m_attr.m_bBindToStyle = 0;
        m_attr.m_nPenStyle = 0;
        m_attr.m_nFIType = -1;
        m_attr.m_crColor = m_attr.m_crFIFillClr = m_attr.m_crFIBdrClr = crFace;
    }
    SelectListEntry(m_nStyle);
    ReloadSheetAndPage();
}

// The way to another style for the list and the picker. The question comes first, while m_nStyle
// still names the style being left, so a Yes writes the edits there. On refusal the highlight
// returns to the old entry.
void CCSTabSheet::ChangeStyle(int nIndex)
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

// Rebuilding loses the selection, so callers select an entry afterwards. "<All>" is added even
// when there are no styles, so a filled list has at least one entry.
void CCSTabSheet::FillStyleList()
{
    if (!m_pList) return;
    m_pList->Clear();
    for (int i = 0; i < CountStyles(m_pStyles); ++i)
        if (const CConStyle* pStyle = m_pStyles->GetConStyle(i))
            m_pList->Append(ConStyleWx(pStyle->m_strName.GetString()), (void*)(intptr_t)i);
    m_pList->Append(ConStyleWx(LoadStringText(IDS_ALL)), (void*)(intptr_t)kAllConStyles);
}

// Searches by client data because sorting separates positions from style indexes. An index without
// an entry clears the selection.
void CCSTabSheet::SelectListEntry(int nIndex)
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

void CCSTabSheet::AfterAddStyle(const CString& strName, bool bToGeneral)
{
    FillStyleList();
    ResetChanges(0);
    // The new style's index is looked up by name, as the add call's result is not kept as an
    // index.
    SelectStyle(m_pStyles->FindByName(strName.GetString()));
    if (m_pPicker)
    {
        m_pPicker->Rebuild();
        m_pPicker->SetCurStyle(m_nStyle);
    }
    if (bToGeneral) SetActivePage(CONPAGE_GENERAL);
    ReloadSheetAndPage();
}

// Suggests a numbered name, asks until it is free or the user gives up, then adds a style with a
// button and a menu entry. It takes the description shown but no category.
void CCSTabSheet::OnAddStyle()
{
    if (!ConfirmLeaveStyle()) return;
    CString strName;
    // The number is the count plus one, so an empty library suggests "Connector Style 1". If that
    // name is taken, its suffix is raised until it is free or longer than 32 characters.
    strName.Format("%s %d", LoadStringText(IDS_CONNECTOR_STYLE), CountStyles(m_pStyles) + 1);
    while (m_pStyles->Contains(strName.GetString()) && strName.GetLength() <= 32)
        IncrementNameSuffix(strName, ' ');
    while (AskName(FALSE, FALSE, strName) == IDOK)
    {
        if (m_pStyles->Contains(strName.GetString()))
        {
            FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_NAME_TAKEN);
            // Asks again with the refused name still in the box, so the user can correct it.
            continue;
        }
        CConAttribs record;
        record.Reset();
        record.m_nLineWidth = kNewStyleWidth;
        if (AddNewConStyle(*m_pDoc, &record, strName.GetString(), 1, 1,
                           m_strDescription.GetString(), "", 0, "", 1, 0, 0, 0))
            AfterAddStyle(strName, true);
        return;
    }
    // Reached only when the name was cancelled. Without a style there is nothing to edit, so the
    // sheet closes.
    if (CountStyles(m_pStyles) == 0) CancelSheet();
}

// The copy takes the look, button, menu entry and category from the sheet's fields. Description,
// auto-label and stamp are not carried over. Pending changes are settled first.
void CCSTabSheet::OnCopyStyle()
{
    const CConStyle* pShown = GetCurStyle();
    if (!pShown || !ConfirmLeaveStyle()) return;
    CString strName = pShown->m_strName;
    while (m_pStyles->Contains(strName.GetString()) && strName.GetLength() <= 32)
        IncrementNameSuffix(strName, ' ');
    while (AskName(TRUE, FALSE, strName) == IDOK)
    {
        if (m_pStyles->Contains(strName.GetString()))
        {
            FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_NAME_TAKEN);
            continue;
        }
        CString strCategory = m_strCategory;
        // The "no category" text stands for an empty category and must not be stored as a real
        // one.
        if (strCategory == LoadStringText(IDS_CON_STYLES_NO_CATEGORY)) strCategory.Empty();
        if (AddNewConStyle(*m_pDoc, &m_attr, strName.GetString(), m_bHasButton, m_bInMenu, "",
                           strCategory.GetString(), 0, "", 1, 0, 0, 0))
            AfterAddStyle(strName, false);
        return;
    }
}

// Ends without a change when the user cancels or leaves the name as it was. The style keeps its
// index, so m_nStyle stays valid and pending edits need no question.
void CCSTabSheet::OnRenameStyle()
{
    const CConStyle* pShown = GetCurStyle();
    if (!pShown) return;
    const CString strOld = pShown->m_strName;
    CString strName = strOld;
    while (AskName(FALSE, TRUE, strName) == IDOK && strName != strOld)
    {
        if (m_pStyles->Contains(strName.GetString()))
        {
            FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_NAME_TAKEN);
            continue;
        }
        if (RenameConStyle(*m_pDoc, m_nStyle, strName.GetString()))
        {
            // The list is sorted by name, so the renamed entry may move and has to be selected
            // again.
            FillStyleList();
            SelectListEntry(m_nStyle);
            if (m_pPicker) m_pPicker->Rebuild();
            ReloadSheetAndPage();
        }
        return;
    }
}

void CCSTabSheet::OnDeleteStyle()
{
    const CConStyle* pShown = GetCurStyle();
    if (!pShown) return;
    if (FormatMessageBoxId(MB_YESNO | MB_ICONQUESTION, IDS_CONFIRM_DELETE,
                           pShown->m_strName.GetString()) != IDYES)
        return;
    const int nDeleted = m_nStyle;
    // The position is read before the deletion, so that a neighbour can be shown afterwards. With
    // "<All>", A, B, C, deleting B at 2 shows C, now at 2. Deleting C at 3 leaves three entries,
    // so 3 becomes 2 and B is shown.
    int nPos = m_pList ? m_pList->GetSelection() : wxNOT_FOUND;
    if (!DeleteConStyle(*m_pDoc, nDeleted))
    {
        FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_CANNOT_DELETE);
        return;
    }
    // Edits to a style that is gone have nowhere to go, so no later step should ask about them.
    ResetChanges(0);
    if (CountStyles(m_pStyles) == 0)
    {
        FormatMessageBoxId(MB_OK | MB_ICONINFORMATION, IDS_ALL_DELETED);
        m_nStyle = -1;
        EndDialog(IDCANCEL);
        return;
    }
    // The list keeps its order: the entries' indexes follow the table.
    FillStyleList();
    if (nPos == wxNOT_FOUND || nPos >= (int)m_pList->GetCount())
        nPos = (int)m_pList->GetCount() - 1;
    if (m_pPicker) m_pPicker->Rebuild();
    // The old index may now name a different style, so it is dropped before the new one is chosen.
    m_nStyle = -1;
    const int nIndex = (int)(intptr_t)m_pList->GetClientData(nPos);
    m_pList->SetSelection(nPos);
    SelectStyle(nIndex);
}

// Shared by Cancel and by a refused first name. Symbols no longer used are removed only once the
// user has agreed to leave.
void CCSTabSheet::CancelSheet()
{
    if (!ConfirmLeaveStyle()) return;
    RemoveUnusedSymbols(*m_pDoc, m_pDoc);
    EndDialog(IDCANCEL);
}

// Applies and leaves the sheet open, so several styles can be edited in one opening. A refused
// apply has already shown its message.
void CCSTabSheet::OnOK()
{
    if (HasChanges()) ApplyStyle();
}

void CCSTabSheet::OnCancel()
{
    CancelSheet();
}

// The page index is what the constructor hands to the base class at the next opening. The flag set
// in OnInitDialog is cleared here.
void CCSTabSheet::OnDestroy()
{
    s_nLastConStylesPage = GetActiveIndex();
    g_bPropSheetOpen = FALSE;
}
