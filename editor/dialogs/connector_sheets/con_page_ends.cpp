// The Ends and Behaviors pages of the connector sheets: the symbols at the
// two ends with their fills and sizes and the border width of both, and
// three behaviour switches in a check list.
#include "editor/dialogs/controls/check_list_ctrl.h"
#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/connector_sheets/con_sheet.h"
#include "editor/dialogs/common/data_exchange.h"
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/pickers/end_symbol_picker.h"
#include "editor/dialogs/pickers/picker_button.h"
#include "editor/dialogs/pickers/value_pickers.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/frame/ui_helpers.h"
#include "platform/base/string_table.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;

// The behaviour switches of the check list and their bits.
struct BehaviorItem
{
    // The text is a string table id for LoadStringText. The bit is tested in m_dwBehavior[0] and
    // marks the change in m_dwBehaviorMask[0].
    UINT nText;
    DWORD dwBit;
};
// The row number doubles as the item number in the check list: OnInitDialog inserts,
// DoDataExchange reads and OnListToggled marks by the same index. Reordering the rows is harmless,
// but a row must keep its text and bit together.
constexpr BehaviorItem kBehaviors[CCTabBehaviors::kItems] = {
    {797, 0x40},
    {798, 0x80},
    {802, 0x40000000},
};

// Answers false for a missing document, a missing library, a negative number or a symbol the
// library does not return, so callers can pass a field as it stands.
bool IsSilhouette(const CCTabSheet& d, int nSymbol)
{
    const CEndSymbolsLibrary* pEnds = d.m_pDoc ? d.m_pDoc->GetEndSymbols() : nullptr;
    const CEndSymbol* pSymbol = pEnds && nSymbol >= 0 ? pEnds->GetSymbol(nSymbol) : nullptr;
    return pSymbol && pSymbol->m_bSilhouette;
}
} // namespace

// ---- Ends ----

CCTabEnds::CCTabEnds(CCTabSheet* pSheet) : CCTabPage("Ends", pSheet) {}

// Lays out the page with plain buttons that hold the place of the pickers. OnInitDialog later
// creates the pickers under the same ids, so the ids here and there must agree.
void CCTabEnds::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    // Gaps and placeholder sizes are given in dialog units, so they follow the dialog font instead
    // of being fixed in pixels.
    const int g = DialogUnitsToPixelsX(this, 3);
    auto placeholder = [this](int nId, int nWidthDU, int nHeightDU)
    {
        return new wxButton(
            this, nId, wxString(), wxDefaultPosition,
            wxSize(DialogUnitsToPixelsX(this, nWidthDU), DialogUnitsToPixelsY(this, nHeightDU)));
    };
    auto* pEnds = new wxBoxSizer(wxHORIZONTAL);
    for (int nEnd = 0; nEnd < 2; ++nEnd)
    {
        auto* pBox =
            new wxStaticBoxSizer(new wxStaticBox(this, nEnd ? IDC_CEND_GROUP2 : IDC_CEND_GROUP1,
                                                 nEnd ? "End 2" : "End 1"),
                                 wxVERTICAL);
        pBox->Add(placeholder(nEnd ? IDC_CEND_SYMBOL2 : IDC_CEND_SYMBOL1, 80, 16), 0, wxALL, g);
        auto* pFill = new wxBoxSizer(wxHORIZONTAL);
        pFill->Add(new wxStaticText(this, nEnd ? IDC_CEND_FILL2_LABEL : IDC_CEND_FILL1_LABEL,
                                    "Fill color:"),
                   0, wxALIGN_CENTER_VERTICAL | wxRIGHT, g);
        pFill->Add(placeholder(nEnd ? IDC_CEND_FILL2 : IDC_CEND_FILL1, 30, 13));
        pBox->Add(pFill, 0, wxALL, g);
        pBox->Add(MakeConValueRow(this, nEnd ? IDC_CEND_SIZE2_PICKER : IDC_CEND_SIZE1_PICKER,
                                  "Symbol size:", nEnd ? IDC_CEND_LEN2 : IDC_CEND_LEN1,
                                  nEnd ? IDC_CEND_LEN2_SPIN : IDC_CEND_LEN1_SPIN),
                  0, wxALL, g);
        pEnds->Add(pBox, 1, wxEXPAND | wxRIGHT, 2 * g);
    }
    pTop->Add(pEnds, 0, wxEXPAND | wxALL, 2 * g);
    pTop->Add(MakeConValueRow(this, IDC_CEND_BORDER_PICKER, "Borders:", IDC_CEND_BORDER,
                              IDC_CEND_BORDER_SPIN),
              0, wxALL, 2 * g);
    SetSizer(pTop);

    // Typing only records that a field was edited and which mask bit it touches. The number itself
    // is not read here; the text goes through DDXX_LineWidthEdit at the next exchange, which also
    // receives the edited flag.
    for (int nEdit : {IDC_CEND_LEN1, IDC_CEND_LEN2, IDC_CEND_BORDER})
        FindWindow(nEdit)->Bind(wxEVT_TEXT,
                                [this, nEdit](wxCommandEvent& e)
                                {
                                    e.Skip();
                                    // Filling the boxes during a load raises the same text event.
                                    // Without the m_bLoading test a mere refresh would mark
                                    // lengths and border as changed by the user.
                                    if (m_bLoading || !IsPageCreated()) return;
                                    CConStyleMask& mask = Data().m_mask;
                                    if (nEdit == IDC_CEND_LEN1)
                                        m_bLen1Edited = 1, mask.m_bEnd1Length = 1;
                                    else if (nEdit == IDC_CEND_LEN2)
                                        m_bLen2Edited = 1, mask.m_bEnd2Length = 1;
                                    else
                                        m_bBorderEdited = 1, mask.m_bEndBorderWidth = 1;
                                    Changed(false);
                                });
    for (int nSpin : {IDC_CEND_LEN1_SPIN, IDC_CEND_LEN2_SPIN, IDC_CEND_BORDER_SPIN})
    {
        // StepSpin works out the new value from the edit box, so the button's own position has no
        // meaning. The veto keeps that position still; otherwise it could run to the end of its
        // range and stop sending steps.
        wxWindow* pSpin = FindWindow(nSpin);
        pSpin->Bind(wxEVT_SPIN_UP,
                    [this, nSpin](wxSpinEvent& e) { StepSpin(nSpin, true), e.Veto(); });
        pSpin->Bind(wxEVT_SPIN_DOWN,
                    [this, nSpin](wxSpinEvent& e) { StepSpin(nSpin, false), e.Veto(); });
    }
    Bind(EVT_CONTROL_NOTIFY,
         [this](wxCommandEvent& e)
         {
             // Only a final selection changes data here. Other picker notifications, such as
             // hovering, are passed on to further handlers.
             if (e.GetInt() != PKN_SELECT) return e.Skip();
             switch (e.GetId())
             {
             case IDC_CEND_SYMBOL1:
             case IDC_CEND_SYMBOL2:
             {
                 const int nEnd = e.GetId() == IDC_CEND_SYMBOL2 ? 1 : 0;
                 OnEndSymbol(nEnd, m_pSymbol[nEnd]->GetSymbol());
                 break;
             }
             case IDC_CEND_FILL1:
                 OnFillColor(0, m_pFill[0]->GetColor());
                 break;
             case IDC_CEND_FILL2:
                 OnFillColor(1, m_pFill[1]->GetColor());
                 break;
             case IDC_CEND_SIZE1_PICKER:
                 OnValuePicked(IDC_CEND_SIZE1_PICKER, m_pSize[0]->GetValue());
                 break;
             case IDC_CEND_SIZE2_PICKER:
                 OnValuePicked(IDC_CEND_SIZE2_PICKER, m_pSize[1]->GetValue());
                 break;
             case IDC_CEND_BORDER_PICKER:
                 OnValuePicked(IDC_CEND_BORDER_PICKER, m_pBorder->GetValue());
                 break;
             default:
                 e.Skip();
                 break;
             }
         });
}

// Creates the pickers before the base call, because DoDataExchange uses them with no null test. An
// exchange that ran earlier would dereference pointers not yet set.
BOOL CCTabEnds::OnInitDialog()
{
    CCTabSheet& d = Data();
    // The custom colors come from the document's palette, or from the color picker's current set
    // when the sheet has no document.
    COLORREF* pCustom = d.m_pDoc ? d.m_pDoc->m_crPalette : CColorPicker::CurrentCustomColors();
    CEndSymbolsLibrary* pEnds = d.m_pDoc ? d.m_pDoc->GetEndSymbols() : nullptr;
    // The height is measured while the id still belongs to the control made in CreateControls, and
    // then serves as item height for both size pickers and the border picker.
    const int nItemHeight = FindWindow(IDC_CEND_BORDER_PICKER)->GetSize().y;
    for (int nEnd = 0; nEnd < 2; ++nEnd)
    {
        m_pFill[nEnd] = new CColorPicker;
        m_pFill[nEnd]->Create(nEnd ? IDC_CEND_FILL2 : IDC_CEND_FILL1, this, pCustom, TRUE, FALSE,
                              FALSE);
        m_pSymbol[nEnd] = new CEndSymbolPicker;
        m_pSymbol[nEnd]->Create(nEnd ? IDC_CEND_SYMBOL2 : IDC_CEND_SYMBOL1, this, nEnd, pEnds);
        m_pSize[nEnd] = new CEndSizePicker;
        m_pSize[nEnd]->Create(nEnd ? IDC_CEND_SIZE2_PICKER : IDC_CEND_SIZE1_PICKER, this, 3,
                              nItemHeight, IDS_END_SIZE_FIRST);
    }
    m_pBorder = new CLineWidthPicker;
    m_pBorder->Create(IDC_CEND_BORDER_PICKER, this, 5, nItemHeight, IDS_WIDTH_NONE);
    // The new pickers have to be placed by the layout, so it runs after the last of them is
    // created.
    Layout();
    return CSheetPage::OnInitDialog();
}

// Moves data both ways between the sheet's attributes and the controls. Lengths and border are
// saved from their edit boxes, symbols and fills from their pickers; the size and border pickers
// are only written to, as a pick from them reaches the attributes through OnValuePicked.
void CCTabEnds::DoDataExchange(CDataExchange* pDX)
{
    CCTabSheet& d = Data();
    CConAttribs& attr = d.m_attr;
    CConStyleMask& mask = d.m_mask;
    const bool bLoad = !pDX->m_bSaveAndValidate;
    // Stays set until the end of the function, so the text handler ignores the changes that a load
    // makes to the boxes.
    m_bLoading = bLoad;
    // The limits 0 and 72 are repeated in StepSpin; change them in both places, or the arrows and
    // the typed values will obey different ranges.
    DDXX_LineWidthEdit(pDX, IDC_CEND_LEN1, attr.m_nEnd1Length, 0, 72, IDS_CON_FIRST_LENGTH_RANGE,
                       d.m_bLen1Differs, &m_bLen1Edited, &mask.m_bEnd1Length);
    DDXX_LineWidthEdit(pDX, IDC_CEND_LEN2, attr.m_nEnd2Length, 0, 72, IDS_CON_SECOND_LENGTH_RANGE,
                       d.m_bLen2Differs, &m_bLen2Edited, &mask.m_bEnd2Length);
    DDXX_LineWidthEdit(pDX, IDC_CEND_BORDER, attr.m_nEndBorderWidth, 0, 72,
                       IDS_CON_BORDER_WIDTH_RANGE, d.m_bEndBorderDiffers, &m_bBorderEdited,
                       &mask.m_bEndBorderWidth);
    if (!bLoad)
    {
        attr.m_nEnd1 = m_pSymbol[0]->GetSymbol();
        attr.m_nEnd2 = m_pSymbol[1]->GetSymbol();
        attr.m_crEnd1FillColor = m_pFill[0]->GetColor();
        attr.m_crEnd2FillColor = m_pFill[1]->GetColor();
    }
    else
    {
        m_pSymbol[0]->SetSymbol(attr.m_nEnd1);
        m_pSymbol[1]->SetSymbol(attr.m_nEnd2);
        m_pFill[0]->SetColor(attr.m_crEnd1FillColor);
        m_pFill[1]->SetColor(attr.m_crEnd2FillColor);
        m_pBorder->SetValue(attr.m_nEndBorderWidth);
        m_pSize[0]->SetValue(attr.m_nEnd1Length);
        m_pSize[1]->SetValue(attr.m_nEnd2Length);
        // An end without a symbol has nothing to fill or size; "<All>"
        // may set them for styles that have one.
        const bool bAll = d.IsAllStyles();
        // Symbol number 0 counts as no symbol. For a single style with m_nEnd1 at 0 these five
        // controls are disabled, while under "<All>" they stay enabled. The border controls are in
        // neither list because the border width belongs to both ends.
        for (int nId : {IDC_CEND_FILL1_LABEL, IDC_CEND_FILL1, IDC_CEND_SIZE1_PICKER, IDC_CEND_LEN1,
                        IDC_CEND_LEN1_SPIN})
            DDXX_EnableItem(pDX, nId, bAll || attr.m_nEnd1 != 0);
        for (int nId : {IDC_CEND_FILL2_LABEL, IDC_CEND_FILL2, IDC_CEND_SIZE2_PICKER, IDC_CEND_LEN2,
                        IDC_CEND_LEN2_SPIN})
            DDXX_EnableItem(pDX, nId, bAll || attr.m_nEnd2 != 0);
        for (wxWindow* p : {(wxWindow*)m_pBorder, (wxWindow*)m_pSize[0], (wxWindow*)m_pSize[1]})
            p->Refresh();
        // The load is passed on to the sheet so that its own controls follow the same attributes.
        // It happens while m_bLoading is still set.
        d.UpdateData(FALSE);
    }
    m_bLoading = false;
}

// Stores the symbol picked for one end and adapts its fill when the kind of symbol changes.
void CCTabEnds::OnEndSymbol(int nEnd, int nSymbol)
{
    CCTabSheet& d = Data();
    CConAttribs& attr = d.m_attr;
    int& nField = nEnd ? attr.m_nEnd2 : attr.m_nEnd1;
    // The old symbol must be looked at before UpdateData, because saving copies the picker's new
    // symbol into this very field. Read afterwards, the test would describe the new symbol and the
    // white fill would never come back.
    const bool bWasSilhouette = IsSilhouette(d, nField);
    if (!UpdateData(TRUE)) return;
    nField = nSymbol;
    // The fill is touched in two cases only: any change to a solid symbol gives black, and solid
    // to outline gives white. Going from one outline to another keeps the user's color and leaves
    // the fill's mask bit as it was.
    COLORREF& crFill = nEnd ? attr.m_crEnd2FillColor : attr.m_crEnd1FillColor;
    BOOL& bFillFlag = nEnd ? d.m_mask.m_bEnd2FillColor : d.m_mask.m_bEnd1FillColor;
    // A solid symbol is filled black; leaving one for an outline brings
    // back the white fill.
    if (IsSilhouette(d, nSymbol))
        crFill = kBlack, bFillFlag = 1;
    else if (bWasSilhouette)
        crFill = kWhite, bFillFlag = 1;
    (nEnd ? d.m_mask.m_bEnd2 : d.m_mask.m_bEnd1) = 1;
    Changed();
}

void CCTabEnds::OnFillColor(int nEnd, COLORREF cr)
{
    // Pending input in the other controls is collected first. If that fails, neither the color nor
    // its mask bit is set by this method.
    if (!UpdateData(TRUE)) return;
    CCTabSheet& d = Data();
    (nEnd ? d.m_attr.m_crEnd2FillColor : d.m_attr.m_crEnd1FillColor) = cr;
    (nEnd ? d.m_mask.m_bEnd2FillColor : d.m_mask.m_bEnd1FillColor) = 1;
    Changed();
}

// Writes the picked value straight to the attribute without an exchange. The edited flag is
// cleared because the value now comes from the picker and not from typed text; the mask bit still
// records the change.
void CCTabEnds::OnValuePicked(int nPickerId, int nValue)
{
    CConAttribs& attr = Data().m_attr;
    CConStyleMask& mask = Data().m_mask;
    if (nPickerId == IDC_CEND_SIZE1_PICKER)
        attr.m_nEnd1Length = nValue, m_bLen1Edited = 0, mask.m_bEnd1Length = 1;
    else if (nPickerId == IDC_CEND_SIZE2_PICKER)
        attr.m_nEnd2Length = nValue, m_bLen2Edited = 0, mask.m_bEnd2Length = 1;
    else
        attr.m_nEndBorderWidth = nValue, m_bBorderEdited = 0, mask.m_bEndBorderWidth = 1;
    Changed();
}

void CCTabEnds::StepSpin(int nSpinId, bool bUp)
{
    CConAttribs& attr = Data().m_attr;
    CConStyleMask& mask = Data().m_mask;
    // The border is the default target. The two tests below redirect all four variables together
    // for a length, so value, edited flag, mask bit and edit box always belong to the same field.
    int nEdit = IDC_CEND_BORDER;
    int* pField = &attr.m_nEndBorderWidth;
    int* pEdited = &m_bBorderEdited;
    BOOL* pFlag = &mask.m_bEndBorderWidth;
    if (nSpinId == IDC_CEND_LEN1_SPIN)
        nEdit = IDC_CEND_LEN1, pField = &attr.m_nEnd1Length, pEdited = &m_bLen1Edited,
        pFlag = &mask.m_bEnd1Length;
    else if (nSpinId == IDC_CEND_LEN2_SPIN)
        nEdit = IDC_CEND_LEN2, pField = &attr.m_nEnd2Length, pEdited = &m_bLen2Edited,
        pFlag = &mask.m_bEnd2Length;
    BOOL bEmpty = FALSE;
    const int nNew = SpinLineWidth(this, bUp, nEdit, bEmpty, 0.0f, 72.0f, 1);
    // When the step yields the value already stored, for instance 72 for a field at 72, there is
    // no exchange, no mask bit and no call to Changed.
    if (nNew != *pField)
    {
        *pEdited = 0;
        // The exchange goes first since it handles the same field through the edit box. The new
        // value is assigned after it, so the box's older text cannot win.
        if (UpdateData(TRUE))
        {
            *pField = nNew;
            *pFlag = 1;
            Changed();
            // Repaints the box at once instead of waiting for the next paint message, so the
            // number keeps up while the arrow is held down.
            if (wxWindow* p = FindWindow(nEdit)) p->Update();
        }
    }
    *pEdited = 0;
}

// ---- Behaviors ----

CCTabBehaviors::CCTabBehaviors(CCTabSheet* pSheet) : CCTabPage("Behaviors", pSheet) {}

void CCTabBehaviors::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    // The place of the check list, made when the page is first shown.
    auto* pPlace = new wxWindow(this, IDC_CBEH_LIST, wxDefaultPosition, wxSize(300, 120));
    pTop->Add(pPlace, 1, wxEXPAND | wxALL, 8);
    SetSizer(pTop);
    Bind(EVT_CONTROL_NOTIFY,
         [this](wxCommandEvent& e)
         {
             // Without a list there is no last toggled item to read, so the pointer is tested
             // before the notification is taken.
             if (e.GetId() == IDC_CBEH_LIST && e.GetInt() == CLN_TOGGLED && m_pList)
                 OnListToggled(m_pList->m_nLastToggled);
             else
                 e.Skip();
         });
}

// The list takes over the id of the placeholder. If it cannot be set up it is destroyed and the
// pointer reset to null, which the exchange and the notification handler both test, so the page
// still opens without it.
BOOL CCTabBehaviors::OnInitDialog()
{
    m_pList = new CCheckListCtrl;
    if (!m_pList->Init(IDC_CBEH_LIST, this))
    {
        m_pList->Destroy();
        m_pList = nullptr;
    }
    else
        for (int i = 0; i < kItems; ++i)
            m_pList->InsertCheckItem(i, LoadStringText(kBehaviors[i].nText), FALSE, TRUE);
    Layout();
    return CSheetPage::OnInitDialog();
}

void CCTabBehaviors::DoDataExchange(CDataExchange* pDX)
{
    // The General page keeps its bits 0x01, 0x04 and 0x20 in this same word. Each page may
    // therefore change only its own bits and must never assign the whole word.
    DWORD& w = Data().m_attr.m_dwBehavior[0];
    if (m_pList)
        for (int i = 0; i < kItems; ++i)
        {
            // Saving sets or clears one bit at a time. With the word at 0x60 and the first item
            // unchecked, 0x60 & ~0x40 leaves 0x20, so the foreign bit survives.
            if (pDX->m_bSaveAndValidate)
                w = m_pList->GetCheck(i) ? (w | kBehaviors[i].dwBit) : (w & ~kBehaviors[i].dwBit);
            else
                m_pList->SetCheck(i, (w & kBehaviors[i].dwBit) != 0);
        }
    if (!pDX->m_bSaveAndValidate) Data().UpdateData(FALSE);
}

void CCTabBehaviors::OnListToggled(int nItem)
{
    // The index is checked before it is used on kBehaviors; the exchange then brings the new check
    // state into the attributes.
    if (nItem < 0 || nItem >= kItems || !UpdateData(TRUE)) return;
    // Only the toggled item is marked. Toggling the second one adds 0x80 to the mask, although the
    // exchange has read all the items.
    Data().m_mask.m_dwBehaviorMask[0] |= kBehaviors[nItem].dwBit;
    Changed();
}
