// The General page of the connector sheets: the based-on style (or, for a
// style, its description, category, menu and style-bar presence), binding
// to the style and the orthogonal routing assistance.
#include "editor/dialogs/connector_sheets/con_sheet.h"
#include "editor/dialogs/common/data_exchange.h"
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/figure_sheets/fig_page_helpers.h"
#include "editor/dialogs/common/message_dialogs.h"
#include "editor/dialogs/pickers/picker_button.h"
#include "editor/dialogs/pickers/style_pickers.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/app/splash_wnd.h"
#include "editor/shell/frame/ui_helpers.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
enum : UINT
{
    IDS_NO_CATEGORY = 412,
    IDS_NONE_STYLE = 518,
};

constexpr int kDataEmptyEntry = -2;
// These bits live in m_dwBehavior[0]. The two assistance bits are read as a pair: 0x20 is Manual,
// 0x21 is Automated, and a clear 0x20 is Guided.
constexpr DWORD kAutomated = 0x01;
constexpr DWORD kAssistOff = 0x20;
constexpr DWORD kJunctionDots = 0x04;

// Strings of the program are UTF-8. Bytes that are not valid UTF-8 give an empty wxString, so such
// a name would show as blank.
wxString Wx(const char* psz)
{
    return wxString::FromUTF8(psz);
}

// The style names of the table, sorted as a sorted list shows them, with
// their indexes.
std::vector<std::pair<std::string, int>> SortedStyleNames(const CConStylesLibrary* pStyles)
{
    std::vector<std::pair<std::string, int>> names;
    // A missing library gives an empty result, and an index without a style is skipped. The index
    // is stored with the name because sorting breaks the link between position and index.
    for (int i = 0; pStyles && i < pStyles->GetCount(); ++i)
        if (const CConStyle* pStyle = pStyles->GetConStyle(i))
            names.emplace_back(pStyle->m_strName.GetString(), i);
    // Names that differ only in case compare as equal, and the stable sort keeps them in table
    // order: "Arrow" at 2 stays ahead of "arrow" at 5.
    std::stable_sort(
        names.begin(), names.end(),
        [](const auto& a, const auto& b)
        { return wxString::FromUTF8(a.first).CmpNoCase(wxString::FromUTF8(b.first)) < 0; });
    return names;
}
} // namespace

CCTabGeneral::CCTabGeneral(CCTabSheet* pSheet) : CCTabPage("General", pSheet)
{
    RegisterConSheetStrings();
}

// Builds the controls for both uses of the page, a style and a connector. DoDataExchange then
// shows the set that fits the mode and hides the other.
void CCTabGeneral::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    const int g = DialogUnitsToPixelsX(this, 3);
    auto* pHead = new wxFlexGridSizer(3, g, g);
    pHead->AddGrowableCol(1);
    pHead->Add(new wxStaticText(this, IDC_CGEN_BASED_ON_LABEL, "B&ased on style:"), 0,
               wxALIGN_CENTER_VERTICAL);
    m_pBasedOn = new wxComboBox(this, IDC_CGEN_BASED_ON, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, 0, nullptr, wxCB_DROPDOWN | wxCB_READONLY);
    pHead->Add(m_pBasedOn, 1, wxEXPAND);
    pHead->Add(
        new wxButton(this, IDC_CGEN_STYLE_PICKER, "Styles", wxDefaultPosition,
                     wxSize(DialogUnitsToPixelsX(this, 50), DialogUnitsToPixelsY(this, 13))));
    pHead->Add(new wxStaticText(this, IDC_CGEN_DESCRIPTION_LABEL, "&Description:"), 0,
               wxALIGN_CENTER_VERTICAL);
    auto* pDescription = new wxTextCtrl(this, IDC_CGEN_DESCRIPTION);
    pDescription->SetMaxLength(80);
    pHead->Add(pDescription, 1, wxEXPAND);
    pHead->AddSpacer(0);
    pHead->Add(new wxStaticText(this, IDC_CGEN_CATEGORY_LABEL, "Belongs to &category:"), 0,
               wxALIGN_CENTER_VERTICAL);
    m_pCategory = new wxComboBox(this, IDC_CGEN_CATEGORY, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
    m_pCategory->SetMaxLength(30);
    pHead->Add(m_pCategory, 1, wxEXPAND);
    pHead->AddSpacer(0);
    pTop->Add(pHead, 0, wxEXPAND | wxALL, 2 * g);

    auto* pChecks = new wxBoxSizer(wxHORIZONTAL);
    pChecks->Add(new wxCheckBox(this, IDC_CGEN_BIND, "&Bind to style"), 0, wxRIGHT, 4 * g);
    pChecks->Add(new wxCheckBox(this, IDC_CGEN_IN_MENU, "In drop &menu"), 0, wxRIGHT, 4 * g);
    pChecks->Add(new wxCheckBox(this, IDC_CGEN_HAS_BUTTON, "&Style bar button"));
    pTop->Add(pChecks, 0, wxALL, 2 * g);

    auto* pOrtho =
        new wxStaticBoxSizer(new wxStaticBox(this, IDC_CGEN_ORTHO_GROUP, "Orthogonal"), wxVERTICAL);
    // The controls of the group are children of the static box, not of the page itself, so they
    // must be created with this parent.
    wxWindow* pBox = pOrtho->GetStaticBox();
    // The text with its picture beside it; the dots' check box below
    // likewise.
    auto* pOrthoHead = new wxBoxSizer(wxHORIZONTAL);
    pOrthoHead->Add(new wxStaticText(pBox, IDC_CGEN_ORTHO_TEXT,
                                     "Assistance creating vertical and horizontal lines:"),
                    1, wxALIGN_CENTER_VERTICAL);
    pOrthoHead->Add(new wxStaticBitmap(pBox, IDC_CGEN_ORTHO_PICTURE,
                                       LoadSysColorResourceBitmap(IDB_CON_ORTHOGONAL)),
                    0, wxALIGN_CENTER_VERTICAL | wxLEFT, g);
    pOrtho->Add(pOrthoHead, 0, wxEXPAND | wxALL, g);
    const std::pair<int, const char*> radios[] = {
        {IDC_CGEN_MANUAL, "Ma&nual (no assistance)"},
        {IDC_CGEN_GUIDED, "&Guided (recommended)"},
        {IDC_CGEN_AUTOMATED, "A&utomated and routed (advanced)"},
    };
    for (const auto& [nId, pszText] : radios)
    {
        // Manual is flagged as the first of its group, and EndRadioGroup closes the group after
        // the loop, so the choice stays among these three buttons.
        wxRadioButton* pRadio = MakePageRadio(pBox, nId, pszText, nId == IDC_CGEN_MANUAL);
        pRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnOrthogonal(); });
        pOrtho->Add(pRadio, 0, wxALL, g);
    }
    EndRadioGroup(pBox, IDC_CGEN_MANUAL);
    auto* pDots = new wxBoxSizer(wxHORIZONTAL);
    pDots->Add(new wxCheckBox(pBox, IDC_CGEN_DOTS, "D&ots at junction of three or more connectors"),
               1, wxALIGN_CENTER_VERTICAL);
    pDots->Add(new wxStaticBitmap(pBox, IDC_CGEN_DOTS_PICTURE,
                                  LoadSysColorResourceBitmap(IDB_CON_JUNCTION_DOT)),
               0, wxALIGN_CENTER_VERTICAL | wxLEFT, g);
    pOrtho->Add(pDots, 0, wxEXPAND | wxALL, g);
    pTop->Add(pOrtho, 0, wxEXPAND | wxALL, 2 * g);
    SetSizer(pTop);

    // Text events travel up from the child controls, so one handler on the page serves both
    // fields. It sets mask flags only; the text is read at the next exchange.
    Bind(wxEVT_TEXT,
         [this](wxCommandEvent& e)
         {
             e.Skip();
             // DoDataExchange and FillCategories change these texts themselves with m_bLoading
             // set. Without the test, opening the page could mark description and category as
             // edited.
             if (m_bLoading || !IsPageCreated()) return;
             if (e.GetId() == IDC_CGEN_DESCRIPTION)
                 Data().m_mask.m_bStyleFlags[CSMASK_DESCRIPTION] = 1;
             else if (e.GetId() == IDC_CGEN_CATEGORY)
                 Data().m_mask.m_bStyleFlags[CSMASK_CATEGORY] = 1;
             else
                 return;
             Changed(false);
         });
    Bind(wxEVT_COMBOBOX,
         [this](wxCommandEvent& e)
         {
             if (m_bLoading || !IsPageCreated()) return;
             if (e.GetId() == IDC_CGEN_CATEGORY)
             {
                 Data().m_mask.m_bStyleFlags[CSMASK_CATEGORY] = 1;
                 Changed(false);
             }
             else if (e.GetId() == IDC_CGEN_BASED_ON)
             {
                 const int nSel = m_pBasedOn->GetSelection();
                 if (nSel == wxNOT_FOUND) return;
                 // Remembers the chosen position, so that PreviewBasedOn can return to it when the
                 // mouse leaves the styles of the picker.
                 m_nBasedOnSel = nSel;
                 // The position says nothing about the style, since the list is sorted; the value
                 // kept with the entry is what counts.
                 ChooseBasedOn((int)(intptr_t)m_pBasedOn->GetClientData(nSel));
             }
         });
    Bind(wxEVT_CHECKBOX,
         [this](wxCommandEvent& e)
         {
             if (m_bLoading) return;
             switch (e.GetId())
             {
             case IDC_CGEN_HAS_BUTTON:
                 Data().m_mask.m_bStyleFlags[CSMASK_HASBUTTON] = 1;
                 break;
             case IDC_CGEN_IN_MENU:
                 Data().m_mask.m_bStyleFlags[CSMASK_INMENU] = 1;
                 break;
             case IDC_CGEN_BIND:
                 // Binding goes its own way because it may ask a question and replace attributes,
                 // and it calls Changed itself.
                 OnBindToStyle();
                 return;
             default:
                 return;
             }
             Changed(false);
         });
    Bind(EVT_CONTROL_NOTIFY,
         [this](wxCommandEvent& e)
         {
             if (e.GetId() != IDC_CGEN_STYLE_PICKER || !m_pStylePicker) return e.Skip();
             // A selection commits the style; hovering only moves the selection shown in the list.
             if (e.GetInt() == PKN_SELECT)
                 ChooseBasedOn(m_pStylePicker->GetCurSel());
             else if (e.GetInt() == PKN_HOVER)
             {
                 // 0xFFFF stands for no style under the mouse and is passed on as -1, which brings
                 // back the remembered entry.
                 const WORD w = m_pStylePicker->GetCurSelData();
                 PreviewBasedOn(w == 0xFFFF ? -1 : (short)w);
             }
         });
}

BOOL CCTabGeneral::OnInitDialog()
{
    CCTabSheet& d = Data();
    m_pStylePicker = new CConStylePicker;
    // If the picker cannot be created the page works with the list alone. The pointer is then
    // null, and the users of the picker test for that.
    if (!m_pStylePicker->Create(IDC_CGEN_STYLE_PICKER, this, 0, d.m_pDoc))
    {
        m_pStylePicker->Destroy();
        m_pStylePicker = nullptr;
    }
    else
    {
        m_pStylePicker->Enable(d.m_pStyles && d.m_pStyles->GetCount() > 0);
        // Attributes taken from a selection do not name one certain style here, so the picker
        // starts with none marked.
        m_pStylePicker->SetCurStyle(d.m_bFromSelection ? -1 : d.m_nStyle);
    }
    FillBasedOnList();
    FillCategories();
    Layout();
    return CSheetPage::OnInitDialog();
}

void CCTabGeneral::FillBasedOnList()
{
    CCTabSheet& d = Data();
    m_pBasedOn->Clear();
    if (!d.IsStyleMode())
    {
        // The blank entry and "<none>" sort ahead of the names.
        m_pBasedOn->Append(wxString(), (void*)(intptr_t)kDataEmptyEntry);
        m_pBasedOn->Append(Wx(LoadStringText(IDS_NONE_STYLE)), (void*)(intptr_t)-1);
    }
    for (const auto& [name, nIndex] : SortedStyleNames(d.m_pStyles))
        m_pBasedOn->Append(Wx(name.c_str()), (void*)(intptr_t)nIndex);
    SetComboDropHeight(m_pBasedOn, 12);
}

void CCTabGeneral::FillCategories()
{
    CCTabSheet& d = Data();
    // Categories matter only when a style is edited; otherwise the combo box is hidden and stays
    // empty.
    if (!d.IsStyleMode() || !d.m_pStyles) return;
    // Clearing an editable combo box can raise a text event, which must not count as an edit of
    // the category.
    m_bLoading = true;
    Freeze();
    m_pCategory->Clear();
    const CString strNone = LoadStringText(IDS_NO_CATEGORY);
    const CLibraryCategories& cats = d.m_pStyles->GetCategories(0);
    std::vector<wxString> names;
    // The text for "no category" is left out here and added after the sort, so it appears once and
    // at the end, whatever its spelling.
    for (int i = 0; i < cats.m_nCount; ++i)
        if (const CString& name = cats.m_entries[i].m_strName; name != strNone)
            names.push_back(Wx(name.GetString()));
    std::sort(names.begin(), names.end(),
              [](const wxString& a, const wxString& b) { return a.CmpNoCase(b) < 0; });
    for (const wxString& name : names)
        m_pCategory->Append(name);
    m_pCategory->Append(Wx(strNone.GetString()));
    SetComboDropHeight(m_pCategory, 16);
    m_bLoading = false;
    // Clearing the list also dropped the text in the box, so a load puts the current category
    // back. The exchange sets m_bLoading by itself.
    UpdateData(FALSE);
    Thaw();
}

void CCTabGeneral::DoDataExchange(CDataExchange* pDX)
{
    CCTabSheet& d = Data();
    CConAttribs& attr = d.m_attr;
    const bool bStyle = d.IsStyleMode();
    const bool bLoad = !pDX->m_bSaveAndValidate;
    m_bLoading = bLoad;
    // An empty category is shown as this text and turned back to empty when saving, so the text
    // never ends up as a category name. Under "<All>" an empty category stays blank.
    const CString strNone = LoadStringText(IDS_NO_CATEGORY);
    if (bLoad)
    {
        CString strCategory = d.m_strCategory;
        if (bStyle && !d.IsAllStyles() && strCategory.IsEmpty()) strCategory = strNone;
        SetCtrlText(this, IDC_CGEN_DESCRIPTION, d.m_strDescription.GetString());
        SetCtrlText(this, IDC_CGEN_CATEGORY, strCategory.GetString());
    }
    else
    {
        d.m_strDescription = GetCtrlText(this, IDC_CGEN_DESCRIPTION);
        d.m_strCategory = GetCtrlText(this, IDC_CGEN_CATEGORY);
        if (d.m_strCategory == strNone) d.m_strCategory.Empty();
    }
    DDX_Check(pDX, IDC_CGEN_HAS_BUTTON, d.m_bHasButton);
    DDX_Check(pDX, IDC_CGEN_IN_MENU, d.m_bInMenu);
    DDX_Check(pDX, IDC_CGEN_BIND, attr.m_bBindToStyle);

    if (bLoad && !bStyle && m_pBasedOn)
    {
        // The entry follows from the state: 0 when the styles differ, the position of the current
        // style's name when found, and 1 in all other cases.
        int nPos = 1;
        if (d.m_bStylesDiffer)
            nPos = 0;
        else if (const CConStyle* pStyle = d.GetCurStyle())
        {
            const int nFound = m_pBasedOn->FindString(Wx(pStyle->m_strName.GetString()), true);
            nPos = nFound != wxNOT_FOUND ? nFound : 1;
        }
        // The position is checked against the list because it may not have been filled yet when an
        // exchange runs.
        if (nPos < (int)m_pBasedOn->GetCount()) m_pBasedOn->SetSelection(nPos);
        m_nBasedOnSel = nPos;
    }

    // Orthogonal: Manual sets "assistance off" alone, Guided clears both,
    // the hidden Automated keeps both bits.
    const std::initializer_list<int> ortho = {IDC_CGEN_MANUAL, IDC_CGEN_GUIDED, IDC_CGEN_AUTOMATED};
    DWORD& w = attr.m_dwBehavior[0];
    if (bLoad)
    {
        // Read from the assistance bit first: 0x20 gives 0, 0x21 gives 2, and 0x01 alone gives 1,
        // because the automated bit means nothing while assistance is not off.
        const int nChoice = !(w & kAssistOff) ? 1 : (w & kAutomated) ? 2 : 0;
        SetRadioChoice(this, ortho, nChoice);
        SetItemChecked(this, IDC_CGEN_DOTS, (w & kJunctionDots) != 0);
    }
    else
    {
        // Only the two assistance bits change: Guided turns 0x25 into 0x04, and Manual turns 0x01
        // into 0x20. With no button chosen both bits are left as they are.
        switch (GetRadioChoice(this, ortho))
        {
        case 0:
            w = (w | kAssistOff) & ~kAutomated;
            break;
        case 1:
            w &= ~(kAssistOff | kAutomated);
            break;
        case 2:
            w |= kAssistOff | kAutomated;
            break;
        default:
            break;
        }
        w = IsItemChecked(this, IDC_CGEN_DOTS) ? (w | kJunctionDots) : (w & ~kJunctionDots);
    }

    if (bLoad)
    {
        DDXX_ShowItem(pDX, IDC_CGEN_HAS_BUTTON, bStyle);
        DDXX_ShowItem(pDX, IDC_CGEN_IN_MENU, bStyle);
        // These controls are hidden for every mode but still take part in the exchange above. A
        // word of 0x25 loads as Automated with dots and is saved as 0x25 again, so hiding them
        // loses nothing.
        for (int nId : {IDC_CGEN_AUTOMATED, IDC_CGEN_DOTS, IDC_CGEN_DOTS_PICTURE})
        {
            DDXX_ShowItem(pDX, nId, FALSE);
            DDXX_EnableItem(pDX, nId, FALSE);
        }
        // A connector can be bound only if it has a current style; a style can always carry the
        // setting.
        DDXX_EnableItem(pDX, IDC_CGEN_BIND, bStyle || d.GetCurStyle() != nullptr);
        for (int nId : {IDC_CGEN_DESCRIPTION, IDC_CGEN_DESCRIPTION_LABEL, IDC_CGEN_CATEGORY,
                        IDC_CGEN_CATEGORY_LABEL})
            DDXX_ShowItem(pDX, nId, bStyle);
        for (int nId : {IDC_CGEN_BASED_ON, IDC_CGEN_STYLE_PICKER, IDC_CGEN_BASED_ON_LABEL})
            DDXX_ShowItem(pDX, nId, !bStyle);
        // Showing and hiding changes which items the sizer counts, so the page is laid out again
        // to close the gaps.
        Layout();
        d.UpdateData(FALSE);
    }
    m_bLoading = false;
}

void CCTabGeneral::OnOrthogonal()
{
    // The exchange turns the chosen button into bits before they are marked; if it fails nothing
    // is marked.
    if (m_bLoading || !UpdateData(TRUE)) return;
    // Both bits are marked together, since every choice decides both. Marking one alone would
    // carry over half of a choice.
    Data().m_mask.m_dwBehaviorMask[0] |= kAutomated | kAssistOff;
    Changed();
}

// Shows the style under the mouse in the list without touching attributes, mask or m_nBasedOnSel.
// Setting the selection from code raises no combo box event, so a preview cannot turn into a
// choice.
void CCTabGeneral::PreviewBasedOn(int nStyle)
{
    const CConStyle* pStyle =
        nStyle >= 0 && Data().m_pStyles ? Data().m_pStyles->GetConStyle(nStyle) : nullptr;
    const int nPos =
        pStyle ? m_pBasedOn->FindString(Wx(pStyle->m_strName.GetString()), true) : m_nBasedOnSel;
    // A name that is not in the list leaves the selection where it is.
    if (nPos != wxNOT_FOUND && nPos < (int)m_pBasedOn->GetCount()) m_pBasedOn->SetSelection(nPos);
}

void CCTabGeneral::ChooseBasedOn(int nValue)
{
    CCTabSheet& d = Data();
    if (nValue != kDataEmptyEntry)
    {
        // The style number must be set first, as GetCurStyleAttribs then delivers the attributes
        // of the new style.
        d.m_nStyle = nValue;
        if (m_pStylePicker) m_pStylePicker->SetCurStyle(nValue);
        if (const CConAttribs* pStyleAttr = d.GetCurStyleAttribs())
        {
            CConPropMask diff;
            // The comparison has to come before the copy, after which nothing would differ. It
            // marks just the properties that the new style really changes, and Merge adds them to
            // those already marked.
            diff.Compare(&d.m_attr, pStyleAttr);
            d.m_attr = *pStyleAttr;
            d.m_mask.Merge(diff);
        }
        d.m_bStylesDiffer = 0;
        d.m_mask.m_bExtra12 = 1;
    }
    else
    {
        // The blank entry means the connectors keep their different styles: m_nStyle and the
        // attributes stay untouched, and m_bExtra12, set for a real choice, is cleared.
        d.m_bStylesDiffer = 1;
        d.m_mask.m_bExtra12 = 0;
    }
    Changed();
}

// Stores the binding and, when a connector with its own formatting is being bound, offers to reset
// it to the style first.
void CCTabGeneral::OnBindToStyle()
{
    CCTabSheet& d = Data();
    // Brings the new state of the check box into the attributes, which the test below depends on.
    if (!UpdateData(TRUE)) return;
    CConAttribs& attr = d.m_attr;
    const CConAttribs* pStyleAttr = d.GetCurStyleAttribs();
    if (attr.m_bBindToStyle && !d.IsStyleMode() && !d.m_bFromSelection && pStyleAttr)
    {
        CConPropMask diff;
        diff.Compare(&attr, pStyleAttr);
        const int nDiffer = diff.CountSet();
        // The binding flag itself may be the only difference, and that needs no question. One
        // difference in the flag asks nothing; one difference elsewhere, or two of any kind, asks.
        if (nDiffer > 1 || (nDiffer == 1 && !diff.m_bBindToStyle))
            if (FormatMessageBoxId(MB_YESNO | MB_ICONQUESTION, IDS_CON_BIND_DIFFERS) == IDYES)
            {
                // The copy also overwrites the binding flag with the style's own value, so it has
                // to be set again right after. The differences were taken before and are merged so
                // that the reset properties count as changed.
                attr = *pStyleAttr;
                attr.m_bBindToStyle = 1;
                d.m_mask.Merge(diff);
            }
    }
    // Marked whatever the answer was: after a No the connector is still bound but keeps its own
    // attributes.
    d.m_mask.m_bBindToStyle = 1;
    Changed();
}
