/*
 * Lets the user rearrange a tool bar's buttons and pick its label mode and icon size.
 * CCustomizeDlg is the model: it holds two lists of button table indexes with their selections,
 * and its commands change nothing else until OnOK writes the layout and options back.
 * CCustomizeWindow is a view over it: each button press copies the controls' selections into the
 * model, runs one command and shows the lists again. Init has to run before the window is built,
 * because the window's constructor reads the model.
 */
#include "feedreader/views/customize_dialog.h"

#include "feedreader/plugin/srml_dialog.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/views/bar_images.h"
#include "feedreader/views/view_strings.h"

#include <algorithm>
#include <functional>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
constexpr int kUsableList = 202;
constexpr int kCurrentList = 196;
constexpr int kLabelCombo = 199;
constexpr int kIconCombo = 200;
constexpr int kAddButton = 201;
constexpr int kRemoveButton = 204;
constexpr int kUpButton = 197;
constexpr int kDownButton = 198;

// The option's value when the host has it.
bool ReadOption(IConfigManager* pConfig, const char* pszName, int& value)
{
    // The value counts only when the call succeeds, the host reports it as found and it converts
    // to a number. On each failing path value keeps what the caller put there.
    if (!pConfig) return false;
    CComBSTR name(pszName);
    CComVariant v;
    LONG found = 0;
    if (FAILED(pConfig->GetValue(name, &v, &found)) || !found) return false;
    LONG n = 0;
    if (!VariantToLong(v, &n)) return false;
    value = (int)n;
    return true;
}

void WriteOption(IConfigManager* pConfig, const char* pszName, int value)
{
    if (!pConfig) return;
    CComBSTR name(pszName);
    CComVariant v;
    v.vt = VT_I4;
    v.lVal = value;
    pConfig->SetValue(name, v);
}
} // namespace

// The info is copied, but the layout and the button table in it are only pointed to, so both must
// outlive the dialog.
CCustomizeDlg::CCustomizeDlg(const CCustomizeInfo& info, IConfigManager* pConfig)
    : m_info(info), m_pConfig(pConfig)
{
}

CCustomizeDlg::~CCustomizeDlg() = default;

bool CCustomizeDlg::IsSeparator(int nIndex) const
{
    // An index outside the table, or a missing table, counts as a separator. The tests run from
    // left to right, so the table is read only with a valid index, and other methods can use this
    // as their range check.
    return nIndex < 0 || nIndex >= m_info.nButtonCount || !m_info.pButtons ||
           m_info.pButtons[nIndex].nCommandId == 0;
}

CString CCustomizeDlg::ItemName(int nIndex) const
{
    if (IsSeparator(nIndex)) return ViewText(32823);
    CString text = ViewText((UINT)m_info.pButtons[nIndex].nCommandId);
    int lf = text.Find('\n');
    return lf < 0 ? text : text.Left(lf);
}

void CCustomizeDlg::Init()
{
    m_usable.clear();
    m_current.clear();
    // Works on a copy: the owner's layout stays untouched until OnOK. A bar without a layout
    // starts with an empty current list.
    const std::vector<int> order = m_info.pOrder ? *m_info.pOrder : std::vector<int>();
    for (int i = 0; i < m_info.nButtonCount; ++i)
    {
        bool shown = std::find(order.begin(), order.end(), i) != order.end();
        // Entry 0 is listed even when the layout uses it, since it serves as the separator row and
        // can be added many times. Other separators of the table are left out, so the usable list
        // shows just one.
        if (i == 0 || (!IsSeparator(i) && !shown)) m_usable.push_back(i);
    }
    for (int i : order)
        m_current.push_back(i);
    m_nUsableSel = m_usable.empty() ? -1 : 0;
    m_nCurrentSel = m_current.empty() ? -1 : 0;
    m_nLabelMode = 2;
    m_nIconSize = 0;
    int value = 0;
    // A stored number outside the range is ignored and the default stays. The ranges match the
    // rows of the window's two choices, three and two, so the values can be used as selections
    // there.
    if (ReadOption(m_pConfig, "Toolbar LabelMode", value) && value >= 0 && value <= 2)
        m_nLabelMode = value;
    if (ReadOption(m_pConfig, "Toolbar IconSize", value) && value >= 0 && value <= 1)
        m_nIconSize = value;
}

void CCustomizeDlg::OnAdd()
{
    // No selection counts as the separator row, which stays.
    int at = m_nUsableSel < 0 ? 0 : m_nUsableSel;
    int index = at < (int)m_usable.size() ? m_usable[(size_t)at] : 0;
    if (at > 0)
    {
        // A real button leaves the usable list, because it can be in the bar once. The selection
        // stays at the same row, or moves to the new last one: taking row 3 of 4 leaves row 2
        // selected.
        m_usable.erase(m_usable.begin() + at);
        m_nUsableSel = std::min(at, (int)m_usable.size() - 1);
    }
    // The new item goes in front of the selected row, or to the end without a selection. With 5, 7
    // in the list and 7 selected, adding 9 gives 5, 9, 7.
    int place = m_nCurrentSel < 0 ? (int)m_current.size() : m_nCurrentSel;
    m_current.insert(m_current.begin() + place, index);
    // The selected row keeps its selection; it moved down by one.
    if (m_nCurrentSel >= 0) ++m_nCurrentSel;
}

void CCustomizeDlg::OnRemove()
{
    if (m_nCurrentSel < 0 || m_nCurrentSel >= (int)m_current.size()) return;
    int index = m_current[(size_t)m_nCurrentSel];
    m_current.erase(m_current.begin() + m_nCurrentSel);
    // The row that moves up into the gap becomes selected, or the new last row; an emptied list
    // gives -1, which means no selection.
    m_nCurrentSel = std::min(m_nCurrentSel, (int)m_current.size() - 1);
    // A removed separator just disappears, as the usable list already has its permanent one.
    if (IsSeparator(index)) return;
    // Never in front of row 0, which OnAdd takes to be the separator. With row 0 selected the
    // button goes to row 1, and without a selection to the end.
    int place = m_nUsableSel < 0 ? (int)m_usable.size() : std::max(m_nUsableSel, 1);
    place = std::min(place, (int)m_usable.size());
    m_usable.insert(m_usable.begin() + place, index);
    m_nUsableSel = place;
}

void CCustomizeDlg::OnUp()
{
    if (m_nCurrentSel <= 0 || m_nCurrentSel >= (int)m_current.size()) return;
    // The selection travels with the item, so repeated presses keep moving the same one: from 2,
    // 5, 8 with 8 selected, the result is 2, 8, 5 with row 1 selected.
    std::swap(m_current[(size_t)m_nCurrentSel], m_current[(size_t)m_nCurrentSel - 1]);
    --m_nCurrentSel;
}

void CCustomizeDlg::OnDown()
{
    // The last row has nothing below it to change places with.
    if (m_nCurrentSel < 0 || m_nCurrentSel + 1 >= (int)m_current.size()) return;
    std::swap(m_current[(size_t)m_nCurrentSel], m_current[(size_t)m_nCurrentSel + 1]);
    ++m_nCurrentSel;
}

void CCustomizeDlg::OnOK()
{
    // The whole layout is replaced at once, separators included.
    if (m_info.pOrder) *m_info.pOrder = m_current;
    WriteOption(m_pConfig, "Toolbar LabelMode", m_nLabelMode);
    WriteOption(m_pConfig, "Toolbar IconSize", m_nIconSize);
}

// ---- the window --------------------------------------------------------------------------------

namespace
{
// The window over a CCustomizeDlg. It keeps a reference to the model, which therefore has to live
// longer than the window.
class CCustomizeWindow final : public CSRMLDialog<CCustomizeDlg>
{
public:
    // The buttons' pictures are the bar's own: the skin's small strip when
    // the bar has one, else the bitmap resource.
    CCustomizeWindow(wxWindow* parent, CCustomizeDlg& model, UINT nBitmap, const CString& strStrip)
        : CSRMLDialog(parent, wxID_ANY, "Customize", wxDefaultPosition, wxDefaultSize,
                      wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          m_model(model), m_images(16, 16, true, 10)
    {
        wxImage strip;
        if (!strStrip.IsEmpty()) strip = LoadPictureFile(strStrip);
        if (!strip.IsOk()) strip = LoadBarStrip(nBitmap);
        // The pictures are added in strip order, so a button's nImage is directly its place in
        // this list.
        for (const wxBitmap& image : CutStrip(strip, 16))
            m_images.Add(image);
        auto makeList = [this](int id)
        {
            auto* list = new wxListCtrl(this, id, wxDefaultPosition, wxSize(180, 220),
                                        wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
            // SetImageList only lends the pictures to the control; both lists share the window's
            // own m_images.
            list->SetImageList(&m_images, wxIMAGE_LIST_SMALL);
            list->InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, 170);
            return list;
        };
        m_pUsable = makeList(kUsableList);
        m_pCurrent = makeList(kCurrentList);
        m_pLabel = new wxChoice(this, kLabelCombo);
        // The row number is the label mode itself, so the order of the texts must not change.
        for (UINT id : {31803u, 31804u, 31805u})
            m_pLabel->Append(wxString::FromUTF8(ViewText(id).GetString()));
        m_pIcon = new wxChoice(this, kIconCombo);
        // Here too the row is the stored value: 31807 stands for size 0 and 31806 for size 1.
        for (UINT id : {31807u, 31806u})
            m_pIcon->Append(wxString::FromUTF8(ViewText(id).GetString()));

        auto* middle = new wxBoxSizer(wxVERTICAL);
        middle->Add(new wxButton(this, kAddButton, ">>"), 0, wxALL, 4);
        middle->Add(new wxButton(this, kRemoveButton, "<<"), 0, wxALL, 4);
        auto* right = new wxBoxSizer(wxVERTICAL);
        right->Add(new wxButton(this, kUpButton, "&Up"), 0, wxALL, 4);
        right->Add(new wxButton(this, kDownButton, "&Down"), 0, wxALL, 4);
        auto* lists = new wxBoxSizer(wxHORIZONTAL);
        auto column = [this](const char* title, wxWindow* list)
        {
            auto* s = new wxBoxSizer(wxVERTICAL);
            s->Add(new wxStaticText(this, wxID_ANY, title), 0, wxBOTTOM, 2);
            s->Add(list, 1, wxEXPAND);
            return s;
        };
        lists->Add(column("Usable:", m_pUsable), 1, wxEXPAND | wxALL, 4);
        lists->Add(middle, 0, wxALIGN_CENTER_VERTICAL);
        lists->Add(column("Current", m_pCurrent), 1, wxEXPAND | wxALL, 4);
        lists->Add(right, 0, wxALIGN_CENTER_VERTICAL);
        auto* options = new wxBoxSizer(wxHORIZONTAL);
        options->Add(m_pLabel, 0, wxALL, 4);
        options->Add(m_pIcon, 0, wxALL, 4);
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(lists, 1, wxEXPAND);
        top->Add(options, 0);
        top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
        SetSizerAndFit(top);

        // Ties a button to a model command. The selections are fetched first, or the command would
        // work on rows the user has since left, and the lists are filled afterwards to show the
        // result. The command pointer is captured by value, because the handler outlives this
        // call.
        auto on = [this](int id, void (CCustomizeDlg::*op)())
        {
            Bind(
                wxEVT_BUTTON,
                [this, op](wxCommandEvent&)
                {
                    TakeSelections();
                    (m_model.*op)();
                    Fill();
                },
                id);
        };
        on(kAddButton, &CCustomizeDlg::OnAdd);
        on(kRemoveButton, &CCustomizeDlg::OnRemove);
        on(kUpButton, &CCustomizeDlg::OnUp);
        on(kDownButton, &CCustomizeDlg::OnDown);
        // OK also needs the latest choices before the model stores them. Cancel has no handler
        // here, so the toolkit closes the dialog and OnOK does not run.
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&)
            {
                TakeSelections();
                m_model.OnOK();
                EndModal(wxID_OK);
            },
            wxID_OK);
        InitDialog();
        Fill();
        m_pLabel->SetSelection(m_model.m_nLabelMode);
        m_pIcon->SetSelection(m_model.m_nIconSize);
        CentreOnParent();
    }

    // Shows the model's lists and selections.
    void Fill()
    {
        auto fill = [this](wxListCtrl* list, const std::vector<int>& rows, int selection)
        {
            // Clearing the control also loses its selection, which is why the model's is set again
            // below.
            list->DeleteAllItems();
            for (size_t i = 0; i < rows.size(); ++i)
            {
                int index = rows[i];
                long item = list->InsertItem(
                    (long)i, wxString::FromUTF8(m_model.ItemName(index).GetString()),
                    ImageOf(index));
                list->SetItemData(item, index);
            }
            if (selection >= 0 && selection < (int)rows.size())
            {
                list->SetItemState(selection, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
                list->EnsureVisible(selection);
            }
        };
        fill(m_pUsable, m_model.m_usable, m_model.m_nUsableSel);
        fill(m_pCurrent, m_model.m_current, m_model.m_nCurrentSel);
    }

    // Gives -1, no picture, as long as m_imageOf is empty, which is the case during the
    // constructor's own Fill.
    int ImageOf(int index) const { return m_imageOf ? m_imageOf(index) : -1; }
    std::function<int(int)> m_imageOf;

private:
    void TakeSelections()
    {
        // GetNextItem answers -1 when nothing is selected, the same value the model uses for none.
        // The choices also answer -1 for that, which is raised to 0 so that a valid option is
        // stored.
        m_model.m_nUsableSel =
            (int)m_pUsable->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        m_model.m_nCurrentSel =
            (int)m_pCurrent->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        m_model.m_nLabelMode = std::max(m_pLabel->GetSelection(), 0);
        m_model.m_nIconSize = std::max(m_pIcon->GetSelection(), 0);
    }

    CCustomizeDlg& m_model;
    wxImageList m_images;
    wxListCtrl* m_pUsable;
    wxListCtrl* m_pCurrent;
    wxChoice* m_pLabel;
    wxChoice* m_pIcon;
};
} // namespace

wxDialog* CCustomizeDlg::CreateDialogWindow(wxWindow* pParent)
{
    Init();
    auto* window = new CCustomizeWindow(pParent, *this, m_info.nBitmap, m_info.strSmallStripFile);
    const ToolbarButtonInfo* rows = m_info.pButtons;
    int count = m_info.nButtonCount;
    // Captures the table's address and length, not its contents. Rows without a command and
    // indexes outside the table get no picture.
    window->m_imageOf = [rows, count](int index) {
        return rows && index >= 0 && index < count && rows[index].nCommandId ? rows[index].nImage
                                                                             : -1;
    };
    // The constructor filled the lists before the picture lookup was set; this second pass adds
    // the pictures.
    window->Fill();
    return window;
}

int CCustomizeDlg::DoModal(wxWindow* pParent)
{
    wxDialog* window = CreateDialogWindow(pParent);
    // Any ending other than OK, closing the window included, counts as Cancel.
    int result = window->ShowModal() == wxID_OK ? 1 : 2;
    window->Destroy();
    return result;
}
