/*
 * Runs two symbol-picking dialogs on one base class: the constructor lays out the controls, and
 * OnInitDialog makes the grid, fills the category list and chooses where to start. After that a
 * list selection goes to OnSelectCategory, which loads the category if needed and hands it to the
 * grid, while a grid notification goes to ReportSelection, which stores the picked item and shows
 * its name. The derived classes supply the categories, the grid, the typed result and the
 * remembered index through virtual functions. The list and the categories are tied together by
 * name, not by position.
 */
#include "editor/dialogs/pickers/symbol_gallery_dlg.h"

#include "editor/dialogs/controls/list_controls.h"
#include "editor/files/loaders/symbol_library.h"
#include "editor/shell/common/app_help.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
constexpr DWORD kFigGalleryHelpTopic = 313;
constexpr DWORD kEndGalleryHelpTopic = 314;
// The category index each gallery showed last in this run.
int g_nLastFigCategory = 0;
int g_nLastEndCategory = 0;
// The name of the end-symbol category made of the default end symbols; it
// has no file to read again.
constexpr const char* kBuiltInCategory = "Built-in";
} // namespace

// The grid cannot be made here, because CreateGrid is pure virtual until the derived object
// exists; a marker window holds its place until OnInitDialog. The derived constructors run next
// and adjust that marker and the right column.
CSymbolGalleryDlg::CSymbolGalleryDlg(wxWindow* pParent, const char* pszCaption, int nNameId,
                                     DWORD dwHelpTopic)
    : CSmallDialog(pParent, pszCaption), m_nNameId(nNameId), m_dwHelpTopic(dwHelpTopic)
{
    auto* pLeft = new wxBoxSizer(wxVERTICAL);
    pLeft->Add(new wxStaticText(this, wxID_ANY, "Category:"), 0, wxBOTTOM, 3);
    m_lbCategory = new CCategoryListBox(this, IDC_GALLERY_CATEGORY);
    m_lbCategory->SetMinSize(wxSize(190, 200));
    pLeft->Add(m_lbCategory, 1, wxEXPAND);

    auto* pRight = new wxBoxSizer(wxVERTICAL);
    pRight->Add(new wxStaticText(this, wxID_ANY, "Symbols:"), 0, wxBOTTOM, 3);
    // Marks where the grid goes; the grid takes its place when the dialog
    // starts.
    auto* pPlace = new wxListBox(this, IDC_GALLERY_PLACE);
    pRight->Add(pPlace, 1, wxEXPAND);
    auto* pNameRow = new wxBoxSizer(wxHORIZONTAL);
    pNameRow->Add(new wxStaticText(this, IDC_GALLERY_SYMBOL_LABEL, "Symbol:"), 0, wxRIGHT, 6);
    // The fixed width keeps the row from moving as names of different lengths are shown; a name
    // that is too long ends in an ellipsis.
    pNameRow->Add(new wxStaticText(this, nNameId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END),
                  1);
    pRight->Add(pNameRow, 0, wxTOP | wxEXPAND, 6);
    // Kept so that a derived constructor can add controls below the name row.
    m_pRight = pRight;

    auto* pButtons = new wxBoxSizer(wxVERTICAL);
    AddButton(pButtons, wxID_OK, "OK", true);
    AddButton(pButtons, wxID_CANCEL, "Cancel");

    auto* pTop = new wxBoxSizer(wxHORIZONTAL);
    pTop->Add(pLeft, 0, wxALL | wxEXPAND, 8);
    pTop->Add(pRight, 1, wxALL | wxEXPAND, 8);
    pTop->Add(pButtons, 0, wxALL, 4);
    SetSizer(pTop);
    m_bCentre = true;

    // wxWidgets sends this event for the user's selections only, not for SetSelection, so
    // OnInitDialog calls OnSelectCategory itself.
    m_lbCategory->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelectCategory(); });
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnReload(); }, ID_CATEGORY_RELOAD);
    Bind(EVT_CONTROL_NOTIFY, &CSymbolGalleryDlg::OnGridNotify, this);
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { ShowAppHelp(m_dwHelpTopic); });
    // The hook sees keys before the focused child does. All but a plain F1 are skipped, so that
    // Enter, Escape, Tab and the grid's own keys still work.
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& event)
         {
             if (event.GetKeyCode() == WXK_F1 && !event.HasAnyModifiers())
                 ShowAppHelp(m_dwHelpTopic);
             else
                 event.Skip();
         });
}

// The order matters: the categories are brought up to date first, and the grid must exist before
// OnSelectCategory runs, since that returns at once without one.
void CSymbolGalleryDlg::OnInitDialog()
{
    CSymbolCategoryList& categories = UpdateCategories();

    // The grid over the place of its marker, which stays hidden. The
    // dialog takes its full size first, so that the marker has its own.
    Fit();
    Layout();
    if (wxWindow* pPlace = FindWindow(IDC_GALLERY_PLACE))
    {
        wxRect rc = pPlace->GetRect();
        wxSize size = rc.GetSize();
        // Raises each side to the marker's minimum where the layout gave less: 300 by 280 against
        // a minimum of 384 by 264 becomes 384 by 280.
        size.IncTo(pPlace->GetMinSize());
        rc.SetSize(size);
        m_pGridWnd = CreateGrid(CRect(rc.x, rc.y, rc.x + rc.width, rc.y + rc.height));
        if (m_pGridWnd)
        {
            m_pGridWnd->SetMinSize(rc.GetSize());
            // The search is recursive because the marker sits in the nested right column. Replace
            // only swaps the sizer's entry and leaves the marker window alive, hence the Hide and
            // Disable below.
            GetSizer()->Replace(pPlace, m_pGridWnd, true);
            // The grid was created last, so it would otherwise come after the buttons in the tab
            // order.
            m_pGridWnd->MoveAfterInTabOrder(m_lbCategory);
        }
        pPlace->Hide();
        pPlace->Disable();
    }

    for (int i = 0; i < categories.GetCount(); ++i)
    {
        const wxString name = wxString::FromUTF8(categories.GetAt(i)->GetName().GetString());
        // Each name is listed once, compared with case. A list index can therefore differ from the
        // index in the category list.
        if (m_lbCategory->FindString(name, true) == wxNOT_FOUND) m_lbCategory->Append(name);
    }

    CString strCategory;
    int nIndex = -1;
    int nListIndex = wxNOT_FOUND;
    // FindSymbol yields both the category's name and the symbol's index in it; a category that is
    // not in the list falls through to the remembered one.
    if (!m_strInitial.IsEmpty() && categories.FindSymbol(m_strInitial, strCategory, nIndex))
        nListIndex = m_lbCategory->FindString(wxString::FromUTF8(strCategory.GetString()), true);
    if (nListIndex != wxNOT_FOUND)
    {
        m_lbCategory->SetSelection(nListIndex);
        OnSelectCategory();
        // OnSelectCategory has loaded the category and selected its first symbol; this moves the
        // selection on to the wanted one.
        SetGridContent(ShownCategory(), nIndex);
    }
    else if (m_lbCategory->GetCount() > 0)
    {
        int nLast = LastCategory();
        // The list may have become shorter since the index was stored: a remembered 5 with three
        // entries starts at 0.
        if (nLast < 0 || nLast >= (int)m_lbCategory->GetCount()) nLast = 0;
        m_lbCategory->SetSelection(nLast);
        OnSelectCategory();
    }
    // Needed after the initial symbol's selection above, because OnSelectCategory reported item 0.
    ReportSelection();
    CSmallDialog::OnInitDialog();
}

// Null when nothing is selected or the name is unknown. It uses the const accessor, so a lookup
// does not scan or load the categories again.
CSymbolCategory* CSymbolGalleryDlg::ShownCategory() const
{
    const int nSel = m_lbCategory ? m_lbCategory->GetSelection() : wxNOT_FOUND;
    if (nSel == wxNOT_FOUND) return nullptr;
    const CString name = m_lbCategory->GetString((unsigned)nSel).utf8_string().c_str();
    return UpdateCategoriesConst().FindCategory(name);
}

void CSymbolGalleryDlg::OnSelectCategory()
{
    CSymbolCategory* pCategory = ShownCategory();
    if (!pCategory || !m_pGridWnd) return;
    // Categories are loaded when first shown; one that is loaded already is used as it is.
    if (!pCategory->IsLoaded()) pCategory->Load(FALSE, Extension());
    SetGridContent(pCategory, 0);
    LastCategory() = m_lbCategory->GetSelection();
    ReportSelection();
}

void CSymbolGalleryDlg::OnReload()
{
    CSymbolCategory* pCategory = ShownCategory();
    if (!pCategory || !m_pGridWnd || !CanReload(*pCategory)) return;
    // A copy taken before the load, because ReportSelection overwrites the member afterwards.
    const CString strOld = m_strName;
    pCategory->Load(TRUE, Extension());
    // The file may have gained, lost or moved symbols, so the selection is found again by name: a
    // symbol that went from 4 to 6 is selected at 6. If it is gone the first one is taken, and an
    // empty category gives -1.
    int nSel = strOld.IsEmpty() ? -1 : pCategory->FindByName(strOld);
    if (nSel < 0 && pCategory->GetCount() > 0) nSel = 0;
    SetGridContent(pCategory, nSel);
    ReportSelection();
}

void CSymbolGalleryDlg::ReportSelection()
{
    CSymbolCategory* pCategory = ShownCategory();
    if (!pCategory || !pCategory->IsLoaded() || !m_pGridWnd) return;
    // TakeResult also sets the derived dialog's m_pResult, so this call is what makes the
    // selection the result.
    const CString name = TakeResult(pCategory, m_pGridWnd->GetSel());
    if (name.IsEmpty()) return;
    m_strName = name;
    // Writes the members to the controls through DoDataExchange, in the figure gallery the check
    // box too; OnShowText reads that box at each click, so the member is current here.
    UpdateData(FALSE);
}

void CSymbolGalleryDlg::OnGridNotify(wxCommandEvent& event)
{
    if (!m_pGridWnd || event.GetEventObject() != m_pGridWnd)
    {
        event.Skip();
        return;
    }
    // A double click does not take the result again; it closes with what the last ReportSelection
    // stored.
    if (event.GetInt() == SGN_SELCHANGE)
        ReportSelection();
    else if (event.GetInt() == SGN_DBLCLK)
        EndWithSave(wxID_OK);
}

void CSymbolGalleryDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_StaticText(pDX, m_nNameId, m_strName);
}

// ---- the figure gallery ----

CFigSymbolGalleryDlg::CFigSymbolGalleryDlg(wxWindow* pParent)
    : CSymbolGalleryDlg(pParent, "Figure Symbol Gallery", IDC_FIG_GALLERY_NAME,
                        kFigGalleryHelpTopic)
{
    // Room for 4 by 3 cells of 96 by 88, that is 384 by 264; the counts match those SetGridContent
    // passes. OnInitDialog hands this minimum on to the grid.
    FindWindow(IDC_GALLERY_PLACE)->SetMinSize(wxSize(4 * 96, 3 * 88));
    m_pRight->Add(new wxCheckBox(this, IDC_FIG_GALLERY_SHOW_TEXT, "Show &text areas"), 0, wxTOP, 6);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowText(); }, IDC_FIG_GALLERY_SHOW_TEXT);
}

void CFigSymbolGalleryDlg::OnShowText()
{
    // Reads the box into m_bShowText first, since SetOption is given the member; later
    // SetGridContent calls pass it as well.
    UpdateData(TRUE);
    if (GetGrid()) GetGrid()->SetOption(m_bShowText);
    UpdateData(FALSE);
}

void CFigSymbolGalleryDlg::DoDataExchange(CDataExchange* pDX)
{
    CSymbolGalleryDlg::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_FIG_GALLERY_SHOW_TEXT, m_bShowText);
}

CSymbolCategoryList& CFigSymbolGalleryDlg::UpdateCategories()
{
    return GetFigSymbolCategories().ScanFolder(FALSE, Extension());
}

const CSymbolCategoryList& CFigSymbolGalleryDlg::UpdateCategoriesConst() const
{
    return GetFigSymbolCategories();
}

CSymbolGridWnd* CFigSymbolGalleryDlg::CreateGrid(const CRect& rc)
{
    auto* pGrid = new CFigSymbolGridWnd;
    if (!pGrid->Create(rc, this, IDC_FIG_GALLERY_GRID))
    {
        // Without a successful Create no parent window owns the object, so it is deleted here;
        // otherwise the dialog destroys it as its child.
        delete pGrid;
        return nullptr;
    }
    return pGrid;
}

void CFigSymbolGalleryDlg::SetGridContent(CSymbolCategory* pCategory, int nSel)
{
    auto* pItems = dynamic_cast<CFigSymbolCategory*>(pCategory);
    if (GetGrid())
        GetGrid()->SetContent(4, 3, pItems, pItems ? pItems->GetCount() : 0, nSel, m_bShowText);
}

// The result points at the category's own item and is not owned by the dialog. A selection of -1
// or a category of another type clears it and gives an empty name.
CString CFigSymbolGalleryDlg::TakeResult(CSymbolCategory* pCategory, int nSel)
{
    auto* pItems = dynamic_cast<CFigSymbolCategory*>(pCategory);
    m_pResult = pItems && nSel >= 0 ? pItems->GetAt(nSel) : nullptr;
    return m_pResult ? m_pResult->m_symbol.m_strName : CString();
}

int& CFigSymbolGalleryDlg::LastCategory()
{
    return g_nLastFigCategory;
}

// ---- the end-symbol gallery ----

CEndSymbolGalleryDlg::CEndSymbolGalleryDlg(wxWindow* pParent)
    : CSymbolGalleryDlg(pParent, "End Symbol Gallery", IDC_END_GALLERY_NAME, kEndGalleryHelpTopic)
{
    FindWindow(IDC_GALLERY_PLACE)->SetMinSize(wxSize(4 * 80, 4 * 64));
}

// Runs from OnInitDialog, so the caller must set m_pTable before the dialog is shown.
CSymbolCategoryList& CEndSymbolGalleryDlg::UpdateCategories()
{
    return GetEndSymbolCategories().LoadAll(FALSE, m_pTable);
}

const CSymbolCategoryList& CEndSymbolGalleryDlg::UpdateCategoriesConst() const
{
    return GetEndSymbolCategories();
}

bool CEndSymbolGalleryDlg::CanReload(const CSymbolCategory& category) const
{
    return category.GetName() != kBuiltInCategory;
}

CSymbolGridWnd* CEndSymbolGalleryDlg::CreateGrid(const CRect& rc)
{
    auto* pGrid = new CEndSymbolGridWnd;
    if (!pGrid->Create(rc, this, IDC_END_GALLERY_GRID))
    {
        delete pGrid;
        return nullptr;
    }
    return pGrid;
}

// m_nEnd is passed along with the content, so it too has to be set before the dialog starts.
void CEndSymbolGalleryDlg::SetGridContent(CSymbolCategory* pCategory, int nSel)
{
    auto* pItems = dynamic_cast<CEndSymbolCategory*>(pCategory);
    if (GetGrid())
        GetGrid()->SetContent(4, 4, pItems, pItems ? pItems->GetCount() : 0, nSel, m_nEnd);
}

CString CEndSymbolGalleryDlg::TakeResult(CSymbolCategory* pCategory, int nSel)
{
    auto* pItems = dynamic_cast<CEndSymbolCategory*>(pCategory);
    m_pResult = pItems && nSel >= 0 ? pItems->GetAt(nSel) : nullptr;
    return m_pResult ? m_pResult->m_symbol.m_strName : CString();
}

int& CEndSymbolGalleryDlg::LastCategory()
{
    return g_nLastEndCategory;
}
