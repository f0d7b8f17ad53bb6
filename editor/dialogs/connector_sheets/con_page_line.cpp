// The Line page of the connector sheets: pattern, colour and width of the
// line, its curvature and corner join, and the flow symbols drawn along it.
#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/connector_sheets/con_sheet.h"
#include "editor/dialogs/common/data_exchange.h"
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/figure_sheets/fig_page_helpers.h"
#include "editor/dialogs/pickers/flow_symbol_picker.h"
#include "editor/dialogs/common/message_dialogs.h"
#include "editor/dialogs/pickers/picker_button.h"
#include "editor/dialogs/pickers/value_pickers.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/app/splash_wnd.h"
#include "editor/shell/frame/ui_helpers.h"

#include <initializer_list>
#include <utility>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// The three bits live in the first behaviour word. The page treats them as exclusive, and a
// straight line is the case where none of them is set.
constexpr DWORD kCurved = 0x02;
constexpr DWORD kSmoothed = 0x08;
constexpr DWORD kRounded = 0x10;
// The union, 0x1A, is used twice: DoDataExchange clears these bits before it stores a new choice,
// and OnCurvature marks all of them as changed. A new curvature bit has to be added here as well,
// or the old choice would stay set beside the new one.
constexpr DWORD kCurveBits = kCurved | kSmoothed | kRounded;
// Compared with the pen style only. That kDefaultFlowKind has the same number means nothing, as
// that one is stored as a flow symbol type.
constexpr int kNoLine = 5;
constexpr int kDefaultFlowKind = 5;
// A round join has no constant of its own; it is stored as 0.
constexpr int kJoinBevel = 0x1000;
constexpr int kJoinMiter = 0x2000;

// The order is part of the logic: DoDataExchange works with the position in this list, where 0 is
// straight, 1 rounded, 2 curved and 3 smoothed. Reordering the IDs without changing both mappings
// there would store the wrong bit.
const std::initializer_list<int> kCurveIds = {IDC_CLINE_STRAIGHT, IDC_CLINE_ROUNDED,
                                              IDC_CLINE_CURVED, IDC_CLINE_SMOOTHED};
// The position counts here too: 0 is miter, 1 round and 2 bevel.
const std::initializer_list<int> kCornerIds = {IDC_CLINE_MITER, IDC_CLINE_ROUND, IDC_CLINE_BEVEL};

// The rows of the page's four width edits.
struct WidthRow
{
    int nEdit;
    int nSpin;
    int nPicker;
    // The limits that StepSpin passes on when a spin button is pressed.
    float fMin;
    float fMax;
    UINT nMsg;
};
// CreateControls walks this table to bind the edits and spin buttons, and StepSpin looks up its
// row by the spin ID. DoDataExchange repeats the same limits as literals, so a range has to be
// changed in both places. A new row also needs its own branch in StepSpin and in the text handler,
// whose fallbacks would otherwise treat it as the line width and the border width.
constexpr WidthRow kRows[] = {
    {IDC_CLINE_WIDTH, IDC_CLINE_WIDTH_SPIN, IDC_CLINE_WIDTH_PICKER, 0, 72,
     IDS_CON_LINE_WIDTH_RANGE},
    {IDC_CLINE_SIZE, IDC_CLINE_SIZE_SPIN, IDC_CLINE_SIZE_PICKER, 0, 72, IDS_CON_FLOW_SIZE_RANGE},
    {IDC_CLINE_SPACING, IDC_CLINE_SPACING_SPIN, IDC_CLINE_SPACING_PICKER, 1, 432,
     IDS_CON_FLOW_SPACING_RANGE},
    {IDC_CLINE_BORDER, IDC_CLINE_BORDER_SPIN, IDC_CLINE_BORDER_PICKER, 0, 72,
     IDS_CON_BORDER_WIDTH_RANGE},
};
} // namespace

// Builds one row of picker button, edit and spin button, and commits the page when the edit loses
// the focus. The controls belong to pPage, but the returned sizer has no owner until the caller
// adds it to another one.
wxSizer* MakeConValueRow(CSheetPage* pPage, int nPicker, const char* pszLabel, int nEdit, int nSpin)
{
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    // A plain button holds the picker's place and ID. OnInitDialog creates the real picker under
    // the same ID later, and takes its item height from this button.
    auto* pPlace =
        new wxButton(pPage, nPicker, wxString::FromUTF8(pszLabel), wxDefaultPosition,
                     wxSize(DialogUnitsToPixelsX(pPage, 56), DialogUnitsToPixelsY(pPage, 13)));
    pRow->Add(pPlace, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    wxTextCtrl* pEdit = MakeExchangeEdit(pPage, nEdit);
    pEdit->SetMinSize(wxSize(DialogUnitsToPixelsX(pPage, 36), -1));
    pRow->Add(pEdit, 0, wxALIGN_CENTER_VERTICAL);
    pRow->Add(MakeStepperSpin(pPage, nSpin), 0, wxEXPAND);
    pEdit->Bind(wxEVT_KILL_FOCUS,
                [pPage](wxFocusEvent& e)
                {
                    // The native text control needs to see the focus loss as well, which wxWidgets
                    // allows only if the event is skipped.
                    e.Skip();
                    // The commit waits until the focus change is over, so that anything it does
                    // with messages or the focus does not happen in the middle of the focus event.
                    pPage->CallAfter(
                        [pPage]
                        {
                            // The call runs later from the event loop, when the page may no longer
                            // be in its created state.
                            if (pPage->IsPageCreated()) pPage->CommitPageData();
                        });
                });
    return pRow;
}

CCTabLine::CCTabLine(CCTabSheet* pSheet) : CCTabPage("Line", pSheet) {}

// Lays out the page and binds its events, with plain buttons where the pickers will go. The picker
// members are filled in later by OnInitDialog; the handlers bound here capture this and read those
// members only when an event arrives, so binding first does no harm.
void CCTabLine::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    const int g = DialogUnitsToPixelsX(this, 3);
    // Makes a button that reserves the position, size and ID of a picker; the width is given in
    // dialog units and the height is fixed at 13 of them.
    auto placeholder = [this](int nId, const char* pszText, int nWidthDU)
    {
        return new wxButton(
            this, nId, wxString::FromUTF8(pszText), wxDefaultPosition,
            wxSize(DialogUnitsToPixelsX(this, nWidthDU), DialogUnitsToPixelsY(this, 13)));
    };

    // The line.
    auto* pLine = new wxFlexGridSizer(4, g, 2 * g);
    pLine->Add(new wxStaticText(this, wxID_ANY, "Line:"), 0, wxALIGN_CENTER_VERTICAL);
    pLine->Add(placeholder(IDC_CLINE_PATTERN, "", 60));
    pLine->Add(new wxStaticText(this, IDC_CLINE_COLOR_LABEL, "Color:"), 0, wxALIGN_CENTER_VERTICAL);
    pLine->Add(placeholder(IDC_CLINE_COLOR, "", 30));
    pTop->Add(pLine, 0, wxALL, 2 * g);
    pTop->Add(MakeConValueRow(this, IDC_CLINE_WIDTH_PICKER, "Width:", IDC_CLINE_WIDTH,
                              IDC_CLINE_WIDTH_SPIN),
              0, wxLEFT | wxRIGHT | wxBOTTOM, 2 * g);

    // The flow symbols.
    auto* pFlow = new wxStaticBoxSizer(new wxStaticBox(this, IDC_CLINE_FLOW_GROUP, ""), wxVERTICAL);
    pFlow->Add(new wxCheckBox(this, IDC_CLINE_FLOW, "&Flow symbols along line:"), 0, wxALL, g);
    auto* pKinds = new wxFlexGridSizer(6, g, 2 * g);
    pKinds->Add(new wxStaticText(this, IDC_CLINE_KIND_LABEL, "Kind:"), 0, wxALIGN_CENTER_VERTICAL);
    pKinds->Add(placeholder(IDC_CLINE_KIND, "", 40));
    pKinds->Add(new wxStaticText(this, IDC_CLINE_FILL_LABEL, "Fill:"), 0, wxALIGN_CENTER_VERTICAL);
    pKinds->Add(placeholder(IDC_CLINE_FILL, "", 30));
    pKinds->Add(new wxStaticText(this, IDC_CLINE_BORDER_COLOR_LABEL, "Border:"), 0,
                wxALIGN_CENTER_VERTICAL);
    pKinds->Add(placeholder(IDC_CLINE_BORDER_COLOR, "", 30));
    pFlow->Add(pKinds, 0, wxALL, g);
    pFlow->Add(
        MakeConValueRow(this, IDC_CLINE_SIZE_PICKER, "Size:", IDC_CLINE_SIZE, IDC_CLINE_SIZE_SPIN),
        0, wxALL, g);
    pFlow->Add(MakeConValueRow(this, IDC_CLINE_SPACING_PICKER, "Spacing:", IDC_CLINE_SPACING,
                               IDC_CLINE_SPACING_SPIN),
               0, wxALL, g);
    pFlow->Add(MakeConValueRow(this, IDC_CLINE_BORDER_PICKER, "Borders:", IDC_CLINE_BORDER,
                               IDC_CLINE_BORDER_SPIN),
               0, wxALL, g);
    pTop->Add(pFlow, 0, wxEXPAND | wxLEFT | wxRIGHT, 2 * g);

    // Curvature and corners.
    auto* pBottom = new wxBoxSizer(wxHORIZONTAL);
    // Each choice has its picture beside it.
    struct Choice
    {
        int nId;
        const char* pszText;
        int nPicture;
        UINT nBitmap;
    };
    // Builds one captioned group of radio buttons with their pictures and adds it to the bottom
    // row. It captures the locals by reference, which is fine because it runs only within this
    // method; the event handler inside it outlives the call and therefore copies bCurve.
    auto radioGroup =
        [&](int nGroup, const char* pszCaption, std::initializer_list<Choice> radios, bool bCurve)
    {
        auto* pBox = new wxStaticBoxSizer(new wxStaticBox(this, nGroup, pszCaption), wxVERTICAL);
        bool bFirst = true;
        for (const Choice& choice : radios)
        {
            // Controls laid out in a static box sizer should be children of the box itself, and
            // the radio buttons have to be siblings to form one group.
            wxWindow* pParent = pBox->GetStaticBox();
            // Only the first button gets bFirst as true, so each box starts a group of its own and
            // the curvature choice does not clear the corner choice.
            wxRadioButton* pRadio = MakePageRadio(pParent, choice.nId, choice.pszText, bFirst);
            bFirst = false;
            pRadio->Bind(wxEVT_RADIOBUTTON,
                         [this, bCurve](wxCommandEvent&) { bCurve ? OnCurvature() : OnCorner(); });
            auto* pRow = new wxBoxSizer(wxHORIZONTAL);
            pRow->Add(pRadio, 1, wxALIGN_CENTER_VERTICAL);
            pRow->Add(new wxStaticBitmap(pParent, choice.nPicture,
                                         LoadSysColorResourceBitmap(choice.nBitmap)),
                      0, wxALIGN_CENTER_VERTICAL | wxLEFT, g);
            pBox->Add(pRow, 0, wxEXPAND | wxALL, 2);
        }
        EndRadioGroup(pBox->GetStaticBox(), radios.begin()->nId);
        pBottom->Add(pBox, 1, wxEXPAND | wxRIGHT, 2 * g);
    };
    radioGroup(IDC_CLINE_CURVE_GROUP, "Curvature",
               {{IDC_CLINE_STRAIGHT, "Str&aight", 2644, IDB_CURVE_STRAIGHT},
                {IDC_CLINE_ROUNDED, "&Rounded", 2645, IDB_CURVE_ROUNDED},
                {IDC_CLINE_CURVED, "&Curved", 2646, IDB_CURVE_CURVED},
                {IDC_CLINE_SMOOTHED, "Sm&oothed", 2647, IDB_CURVE_SMOOTHED}},
               true);
    radioGroup(IDC_CLINE_CORNER_GROUP, "Corners",
               {{IDC_CLINE_MITER, "&Miter", 2648, IDB_CORNER_MITER},
                {IDC_CLINE_ROUND, "Ro&und", 2649, IDB_CORNER_ROUND},
                {IDC_CLINE_BEVEL, "Be&vel", 2650, IDB_CORNER_BEVEL}},
               false);
    pTop->Add(pBottom, 0, wxEXPAND | wxALL, 2 * g);
    SetSizer(pTop);

    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFlowSymbols(); }, IDC_CLINE_FLOW);
    for (const WidthRow& row : kRows)
    {
        // Typing only records that the field was edited and marks it in the mask. The text is not
        // read here, since it may be half typed, such as "1." on the way to "1.5"; the number is
        // taken when DoDataExchange next saves the page.
        FindWindow(row.nEdit)->Bind(wxEVT_TEXT,
                                    [this, nEdit = row.nEdit](wxCommandEvent& e)
                                    {
                                        e.Skip();
                                        // Filling the edits from the attributes raises text events
                                        // too. Without this test a mere load would mark the widths
                                        // as changed by the user.
                                        if (m_bLoading || !IsPageCreated()) return;
                                        CConStyleMask& mask = Data().m_mask;
                                        switch (nEdit)
                                        {
                                        case IDC_CLINE_WIDTH:
                                            m_bWidthEdited = 1, mask.m_bLineWidth = 1;
                                            break;
                                        case IDC_CLINE_SIZE:
                                            m_bFlowSizeEdited = 1, mask.m_bFISize = 1;
                                            break;
                                        case IDC_CLINE_SPACING:
                                            m_bSpacingEdited = 1, mask.m_bFISpacing = 1;
                                            break;
                                        // The one row left over is the border width.
                                        default:
                                            m_bFlowBorderEdited = 1, mask.m_bFIBdrWidth = 1;
                                            break;
                                        }
                                        Changed(false);
                                    });
        wxWindow* pSpin = FindWindow(row.nSpin);
        // The veto keeps the button's own position where it is. The value to step is the one in
        // the edit, worked out by StepSpin, so the button serves only to tell up from down.
        pSpin->Bind(wxEVT_SPIN_UP,
                    [this, nSpin = row.nSpin](wxSpinEvent& e) { StepSpin(nSpin, true), e.Veto(); });
        pSpin->Bind(wxEVT_SPIN_DOWN, [this, nSpin = row.nSpin](wxSpinEvent& e)
                    { StepSpin(nSpin, false), e.Veto(); });
    }
    // One handler serves all the pickers and tells them apart by ID. Notifications other than a
    // selection, and IDs it does not know, are skipped so that other handlers can still get them.
    Bind(EVT_CONTROL_NOTIFY,
         [this](wxCommandEvent& e)
         {
             if (e.GetInt() != PKN_SELECT) return e.Skip();
             switch (e.GetId())
             {
             case IDC_CLINE_PATTERN:
                 OnPattern(m_pPattern->GetPattern());
                 break;
             case IDC_CLINE_COLOR:
                 OnColor(IDC_CLINE_COLOR, m_pColor->GetColor());
                 break;
             case IDC_CLINE_FILL:
                 OnColor(IDC_CLINE_FILL, m_pFlowFill->GetColor());
                 break;
             case IDC_CLINE_BORDER_COLOR:
                 OnColor(IDC_CLINE_BORDER_COLOR, m_pFlowBorderColor->GetColor());
                 break;
             case IDC_CLINE_KIND:
                 OnFlowKind(m_pFlowKind->GetPattern());
                 break;
             case IDC_CLINE_WIDTH_PICKER:
                 OnValuePicked(IDC_CLINE_WIDTH_PICKER, m_pWidth->GetValue());
                 break;
             case IDC_CLINE_SIZE_PICKER:
                 OnValuePicked(IDC_CLINE_SIZE_PICKER, m_pFlowSize->GetValue());
                 break;
             case IDC_CLINE_SPACING_PICKER:
                 OnValuePicked(IDC_CLINE_SPACING_PICKER, m_pFlowSpacing->GetValue());
                 break;
             case IDC_CLINE_BORDER_PICKER:
                 OnValuePicked(IDC_CLINE_BORDER_PICKER, m_pFlowBorder->GetValue());
                 break;
             default:
                 e.Skip();
                 break;
             }
         });
}

// Creates the pickers over the placeholders of CreateControls. This has to be done before the page
// is first loaded or saved, because DoDataExchange uses every picker pointer without testing it;
// hence the base class is called last.
BOOL CCTabLine::OnInitDialog()
{
    CCTabSheet& d = Data();
    // A type of -1 stands for a line without flow symbols.
    m_bFlowSymbols = d.m_attr.m_nFIType != -1;
    // The three colour pickers are given the same custom colours: those of the document, or the
    // current ones of the picker class when the sheet has no document.
    COLORREF* pCustom = d.m_pDoc ? d.m_pDoc->m_crPalette : CColorPicker::CurrentCustomColors();
    m_pPattern = new CLinePatternPicker;
    m_pPattern->Create(IDC_CLINE_PATTERN, this, TRUE);
    m_pColor = new CColorPicker;
    m_pColor->Create(IDC_CLINE_COLOR, this, pCustom, TRUE, FALSE, FALSE);
    m_pFlowBorderColor = new CColorPicker;
    m_pFlowBorderColor->Create(IDC_CLINE_BORDER_COLOR, this, pCustom, TRUE, FALSE, FALSE);
    m_pFlowFill = new CColorPicker;
    m_pFlowFill->Create(IDC_CLINE_FILL, this, pCustom, TRUE, FALSE, FALSE);
    m_pFlowKind = new CFlowSymbolPicker;
    m_pFlowKind->Create(IDC_CLINE_KIND, this);
    // Measured while the placeholder still holds this ID, before the width picker is created under
    // it.
    const int nItemHeight = FindWindow(IDC_CLINE_WIDTH_PICKER)->GetSize().y;
    m_pWidth = new CLineWidthPicker;
    m_pWidth->Create(IDC_CLINE_WIDTH_PICKER, this, 4, nItemHeight, IDS_WIDTH_FINE);
    m_pFlowBorder = new CLineWidthPicker;
    m_pFlowBorder->Create(IDC_CLINE_BORDER_PICKER, this, 5, nItemHeight, IDS_WIDTH_NONE);
    m_pFlowSize = new CFlowSizePicker;
    m_pFlowSize->Create(IDC_CLINE_SIZE_PICKER, this, 4, nItemHeight, IDS_FLOW_SIZE_FIRST);
    m_pFlowSpacing = new CFlowSpacingPicker;
    m_pFlowSpacing->Create(IDC_CLINE_SPACING_PICKER, this, 3, nItemHeight, IDS_FLOW_SPACING_FIRST);
    Layout();
    return CSheetPage::OnInitDialog();
}

// Moves the whole page in either direction between the controls and the sheet's attributes. Saving
// takes the edits first, then the pickers and radio buttons; loading also enables the controls
// that suit the line. Since a save overwrites all these attributes from the controls, handlers
// that bring a new value store it after UpdateData(TRUE).
void CCTabLine::DoDataExchange(CDataExchange* pDX)
{
    CCTabSheet& d = Data();
    CConAttribs& attr = d.m_attr;
    CConStyleMask& mask = d.m_mask;
    const bool bLoad = !pDX->m_bSaveAndValidate;
    // Tells the event handlers that control changes come from the program, not from the user.
    m_bLoading = bLoad;
    // When loading, the check box follows from the flow type. When saving, DDX_Check fills the
    // member from the box, and the type is derived from it further down.
    if (bLoad) m_bFlowSymbols = attr.m_nFIType != -1;
    DDX_Check(pDX, IDC_CLINE_FLOW, m_bFlowSymbols);

    // Each edit goes with its range, the flag for differing values, its edited flag and its mask
    // entry. The ranges must agree with kRows.
    DDXX_LineWidthEdit(pDX, IDC_CLINE_WIDTH, attr.m_nLineWidth, 0, 72, IDS_CON_LINE_WIDTH_RANGE,
                       d.m_bWidthDiffers, &m_bWidthEdited, &mask.m_bLineWidth);
    DDXX_LineWidthEdit(pDX, IDC_CLINE_SIZE, attr.m_nFISize, 0, 72, IDS_CON_FLOW_SIZE_RANGE,
                       d.m_bFlowSizeDiffers, &m_bFlowSizeEdited, &mask.m_bFISize);
    DDXX_LineWidthEdit(pDX, IDC_CLINE_BORDER, attr.m_nFIBdrWidth, 0, 72, IDS_CON_BORDER_WIDTH_RANGE,
                       d.m_bFlowBorderDiffers, &m_bFlowBorderEdited, &mask.m_bFIBdrWidth);
    DDXX_LineWidthEdit(pDX, IDC_CLINE_SPACING, attr.m_nFISpacing, 1, 432,
                       IDS_CON_FLOW_SPACING_RANGE, d.m_bFlowSpacingDiffers, &m_bSpacingEdited,
                       &mask.m_bFISpacing);

    if (!bLoad)
    {
        // These values are stored whether or not they were changed, and no mask entry is set for
        // them here. Marking what the user changed is left to the handlers.
        attr.m_crColor = m_pColor->GetColor();
        attr.m_nPenStyle = m_pPattern->GetPattern();
        attr.m_nFIType = m_pFlowKind->GetPattern();
        attr.m_crFIFillClr = m_pFlowFill->GetColor();
        attr.m_crFIBdrClr = m_pFlowBorderColor->GetColor();
        // The check box decides whether there are flow symbols; turned on
        // without a kind they take the default kind.
        if (!m_bFlowSymbols)
            attr.m_nFIType = -1;
        else if (attr.m_nFIType == -1)
            attr.m_nFIType = kDefaultFlowKind;
        const int nCorner = GetRadioChoice(this, kCornerIds);
        // Position 0 gives 0x2000, 2 gives 0x1000 and 1 gives 0. With no button chosen the join is
        // left alone, so a join value the page cannot show survives a save.
        if (nCorner >= 0) attr.m_nJoin = nCorner == 0 ? kJoinMiter : nCorner == 2 ? kJoinBevel : 0;
        const int nCurve = GetRadioChoice(this, kCurveIds);
        if (nCurve >= 0)
        {
            DWORD& w = attr.m_dwBehavior[0];
            // The old choice goes before the new one comes, and the other behaviour bits are kept.
            // For example, 0x13 with "Smoothed" chosen becomes 0x01 here and 0x09 after the next
            // statement.
            w &= ~kCurveBits;
            w |= nCurve == 1 ? kRounded : nCurve == 2 ? kCurved : nCurve == 3 ? kSmoothed : 0;
        }
    }
    else
    {
        m_pColor->SetColor(attr.m_crColor);
        m_pPattern->SetPattern(attr.m_nPenStyle);
        m_pFlowKind->SetPattern(attr.m_nFIType);
        m_pFlowFill->SetColor(attr.m_crFIFillClr);
        m_pFlowBorderColor->SetColor(attr.m_crFIBdrClr);
        m_pWidth->SetValue(attr.m_nLineWidth);
        m_pFlowBorder->SetValue(attr.m_nFIBdrWidth);
        m_pFlowSize->SetValue(attr.m_nFISize);
        m_pFlowSpacing->SetValue(attr.m_nFISpacing);
        const int nJoin = attr.m_nJoin;
        // A join other than these three selects no button, which the save above then takes as
        // "leave unchanged".
        SetRadioChoice(this, kCornerIds,
                       nJoin == kJoinMiter   ? 0
                       : nJoin == 0          ? 1
                       : nJoin == kJoinBevel ? 2
                                             : -1);
        const DWORD w = attr.m_dwBehavior[0];
        // If several bits are set, the first test that matches wins: 0x0A shows as curved, and the
        // next save reduces it to 0x02. No bit at all shows as straight.
        SetRadioChoice(this, kCurveIds,
                       (w & kRounded)    ? 1
                       : (w & kCurved)   ? 2
                       : (w & kSmoothed) ? 3
                                         : 0);

        // Without a line its colour, width and corners are disabled. The pattern picker stays
        // enabled, as it is the way back to a visible line, and so does the curvature.
        const BOOL bLine = attr.m_nPenStyle != kNoLine;
        for (int nId : {IDC_CLINE_WIDTH, IDC_CLINE_COLOR_LABEL, IDC_CLINE_COLOR,
                        IDC_CLINE_WIDTH_PICKER, IDC_CLINE_WIDTH_SPIN, IDC_CLINE_CORNER_GROUP,
                        IDC_CLINE_MITER, IDC_CLINE_ROUND, IDC_CLINE_BEVEL})
            DDXX_EnableItem(pDX, nId, bLine);
        // The casts give the list a single element type, since the pickers are of different
        // classes.
        for (CPickerButton* pPicker :
             {(CPickerButton*)m_pFlowKind, (CPickerButton*)m_pFlowBorderColor,
              (CPickerButton*)m_pFlowFill})
            pPicker->SetBlankWhenDisabled(!m_bFlowSymbols);
        for (int nId : {IDC_CLINE_KIND_LABEL, IDC_CLINE_FILL_LABEL, IDC_CLINE_BORDER_COLOR_LABEL,
                        IDC_CLINE_BORDER_PICKER, IDC_CLINE_KIND, IDC_CLINE_FILL,
                        IDC_CLINE_BORDER_COLOR, IDC_CLINE_SIZE, IDC_CLINE_BORDER, IDC_CLINE_SPACING,
                        IDC_CLINE_SIZE_SPIN, IDC_CLINE_SPACING_SPIN, IDC_CLINE_BORDER_SPIN,
                        IDC_CLINE_SIZE_PICKER, IDC_CLINE_SPACING_PICKER})
            DDXX_EnableItem(pDX, nId, m_bFlowSymbols);
        for (wxWindow* p : {(wxWindow*)m_pWidth, (wxWindow*)m_pFlowBorder, (wxWindow*)m_pFlowSize,
                            (wxWindow*)m_pFlowSpacing, (wxWindow*)m_pPattern})
            p->Refresh();
        // m_bLoading is still set at this point, so control events raised on this page by the
        // sheet's own update are ignored as well.
        d.UpdateData(FALSE);
    }
    m_bLoading = false;
}

// Saves the page first, so that other pending input is kept, and then stores the new pattern so
// that it has the last word. If the save fails, for instance on a bad number in an edit, nothing
// is applied or marked. OnColor and OnFlowKind follow the same order.
void CCTabLine::OnPattern(int nPattern)
{
    if (!UpdateData(TRUE)) return;
    Data().m_attr.m_nPenStyle = nPattern;
    Data().m_mask.m_bPenStyle = 1;
    Changed();
}

// Serves the three colour pickers; any ID other than the line colour and the fill is taken as the
// symbol border.
void CCTabLine::OnColor(int nId, COLORREF cr)
{
    if (!UpdateData(TRUE)) return;
    CConAttribs& attr = Data().m_attr;
    CConStyleMask& mask = Data().m_mask;
    if (nId == IDC_CLINE_COLOR)
        attr.m_crColor = cr, mask.m_bColor = 1;
    else if (nId == IDC_CLINE_FILL)
        attr.m_crFIFillClr = cr, mask.m_bFIFillClr = 1;
    else
        attr.m_crFIBdrClr = cr, mask.m_bFIBdrClr = 1;
    Changed();
}

void CCTabLine::OnFlowKind(int nKind)
{
    if (!UpdateData(TRUE)) return;
    // Stored after the save, which would have set the type to -1 if the check box was off.
    Data().m_attr.m_nFIType = nKind;
    Data().m_mask.m_bFIType = 1;
    Changed();
}

// The save does the real work: it reads the check box and sets the type to -1 when it is off, or
// to the default 5 when it is on and the picker has no kind. What remains here is to mark the
// fields.
void CCTabLine::OnFlowSymbols()
{
    if (m_bLoading || !UpdateData(TRUE)) return;
    // The spacing is kept: it means nothing without symbols.
    CConStyleMask& mask = Data().m_mask;
    // Size, border and colours are marked together with the kind, so that the symbols are changed
    // as a whole and not by their type alone.
    mask.m_bFIType = mask.m_bFISize = mask.m_bFIBdrWidth = 1;
    mask.m_bFIBdrClr = mask.m_bFIFillClr = 1;
    Changed();
}

// The save has already turned the radio choice into bits, so only the mask is set here.
void CCTabLine::OnCurvature()
{
    if (m_bLoading || !UpdateData(TRUE)) return;
    // All three bits are marked, not just the new one, because a change also clears the old: going
    // from curved to smoothed drops 0x02 and sets 0x08. The |= keeps marks already made for other
    // behaviour bits.
    Data().m_mask.m_dwBehaviorMask[0] |= kCurveBits;
    Changed();
}

// As with the curvature, the join itself was stored by the save; this adds the mark.
void CCTabLine::OnCorner()
{
    if (m_bLoading || !UpdateData(TRUE)) return;
    Data().m_mask.m_bJoin = 1;
    Changed();
}

// Stores a value chosen from one of the four value pickers. Unlike the pattern and colour handlers
// it does not save the page first, but writes the attribute directly. It clears the edited flag
// because the picked value takes the place of whatever was typed in that edit.
void CCTabLine::OnValuePicked(int nPickerId, int nValue)
{
    CConAttribs& attr = Data().m_attr;
    CConStyleMask& mask = Data().m_mask;
    switch (nPickerId)
    {
    case IDC_CLINE_WIDTH_PICKER:
        attr.m_nLineWidth = nValue, m_bWidthEdited = 0, mask.m_bLineWidth = 1;
        break;
    case IDC_CLINE_SIZE_PICKER:
        attr.m_nFISize = nValue, m_bFlowSizeEdited = 0, mask.m_bFISize = 1;
        break;
    case IDC_CLINE_SPACING_PICKER:
        attr.m_nFISpacing = nValue, m_bSpacingEdited = 0, mask.m_bFISpacing = 1;
        break;
    // The border width picker is the only one left.
    default:
        attr.m_nFIBdrWidth = nValue, m_bFlowBorderEdited = 0, mask.m_bFIBdrWidth = 1;
        break;
    }
    Changed();
}

// Steps one of the four values. The spin ID leads to a row of kRows, and the row to the attribute,
// edited flag and mask entry that belong together; SpinLineWidth then works out the new number
// from the edit and the row's limits.
void CCTabLine::StepSpin(int nSpinId, bool bUp)
{
    const WidthRow* pRow = nullptr;
    for (const WidthRow& row : kRows)
        if (row.nSpin == nSpinId) pRow = &row;
    // A spin ID without a row is ignored.
    if (!pRow) return;
    CConAttribs& attr = Data().m_attr;
    CConStyleMask& mask = Data().m_mask;
    // The three pointers start out on the line width and are moved together for the other rows.
    // They must always refer to the same field, or a step would change one value and mark another.
    int* pField = &attr.m_nLineWidth;
    int* pEdited = &m_bWidthEdited;
    BOOL* pFlag = &mask.m_bLineWidth;
    if (pRow->nEdit == IDC_CLINE_SIZE)
        pField = &attr.m_nFISize, pEdited = &m_bFlowSizeEdited, pFlag = &mask.m_bFISize;
    else if (pRow->nEdit == IDC_CLINE_SPACING)
        pField = &attr.m_nFISpacing, pEdited = &m_bSpacingEdited, pFlag = &mask.m_bFISpacing;
    else if (pRow->nEdit == IDC_CLINE_BORDER)
        pField = &attr.m_nFIBdrWidth, pEdited = &m_bFlowBorderEdited, pFlag = &mask.m_bFIBdrWidth;
    BOOL bEmpty = FALSE;
    const int nNew = SpinLineWidth(this, bUp, pRow->nEdit, bEmpty, pRow->fMin, pRow->fMax, 1);
    // A step that ends on the value already stored neither saves the page nor marks anything.
    if (nNew != *pField)
    {
        // The stepped value replaces what was typed; the rest of the page
        // is taken as it stands.
        *pEdited = 0;
        // The save may fail on another edit, and then the step is dropped. If it succeeds, the new
        // number is stored after it, so that the save cannot put the old one back.
        if (UpdateData(TRUE))
        {
            *pField = nNew;
            *pFlag = 1;
            Changed();
            // Repaints the edit at once instead of waiting for the next paint event, so the number
            // keeps up while the button is held down.
            if (wxWindow* p = FindWindow(pRow->nEdit)) p->Update();
        }
    }
    *pEdited = 0;
}
