/*
 * Lets the user edit the text boxes of a figure or label: their text, font, colour, alignment and
 * hidden state. The page keeps no copy of these values; they live in the sheet's record, and
 * DoDataExchange moves them between the record and the controls in both directions. Most handlers
 * save the controls first, stop if that fails, then flag the changed part in the sheet's mask and
 * load everything again. Formats pass through GetWorkingFormat and StoreWorkingFormat, which
 * choose between the attributes of the whole figure and the format of the current box, m_nBox.
 * OnInitDialog must build the sample, the edit and the colour picker before the first load.
 */
#include "editor/dialogs/figure_sheets/ftab_text.h"

#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/figure_sheets/fig_page_helpers.h"
#include "editor/dialogs/figure_sheets/fig_sheet.h"
#include "editor/dialogs/controls/figure_preview_wnd.h"
#include "editor/dialogs/common/message_dialogs.h"
#include "editor/dialogs/pickers/picker_button.h"
#include "editor/dialogs/common/system_dialogs.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/common/general_utils.h"
#include "platform/ui/messages/msgbox_types.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/model/objects/figure.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/frame/ui_helpers.h"
#include "editor/text/font_entry.h"
#include "editor/text/rich_text.h"
#include "editor/text/rtf_writer.h"
#include "platform/gdi/dc/display.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <wx/font.h>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/fontdata.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Separates the boxes in the sheet's strings. Field n of m_strText and field n of m_strTextInits
// belong to the same box, so one index serves both.
constexpr const char* kTextInitSect = "\\sect ";

CString FieldOf(const CString& text, int n)
{
    CString out;
    GetNthField(text, kTextInitSect, n, out);
    return out;
}

// Bits are tested from 4 down to 1 and the first one set wins, so 3 (2 and 1) gives 1, the centre
// radio. With none of the three set the answer is 0, left.
int HorzChoice(WORD w)
{
    return w & 4 ? 0 : w & 2 ? 1 : w & 1 ? 2 : 0;
}

// Works like HorzChoice on the bits 0x40, 0x20 and 0x10: 0x30 gives 1, the middle radio, and no
// bit gives 0, top.
int VertChoice(WORD w)
{
    return w & 0x40 ? 0 : w & 0x20 ? 1 : w & 0x10 ? 2 : 0;
}

// The text shows something once its formatting is taken away.
bool TextHasContent(const CString& text)
{
    CString plain = text;
    RtfToPlainKeepLines(plain);
    return !plain.IsEmpty();
}

// Indexed by radio choice, the reverse of HorzChoice and VertChoice: choice 1 writes 2, which
// reads back as 1. Keep the order of these tables in step with those tests.
constexpr WORD kHorzBits[] = {4, 2, 1};
constexpr WORD kVertBits[] = {0x40, 0x20, 0x10};
} // namespace

CFTabText::CFTabText(CFTabSheet* pSheet) : CSheetPage("Text"), m_pData(pSheet)
{
    RegisterFigPageStrings();
}

// Builds the layout with hidden placeholders where the sample and the text edit go. Those two
// depend on the sheet's data, so OnInitDialog makes them and swaps them into the sizers.
void CFTabText::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxHORIZONTAL);

    // Left: the box chooser and the alignment.
    auto* pLeft = new wxBoxSizer(wxVERTICAL);
    auto* pBoxRow = new wxBoxSizer(wxHORIZONTAL);
    pBoxRow->Add(new wxStaticText(this, IDC_TEXT_BOX_LABEL, "Text box:"), 0,
                 wxALIGN_CENTER_VERTICAL);
    m_pSpin = new wxSpinButton(this, IDC_TEXT_BOX_SPIN, wxDefaultPosition, wxDefaultSize,
                               wxSP_HORIZONTAL | wxSP_ARROW_KEYS);
    // The spin counts boxes from 1 while m_nBox counts from 0. The real upper limit is set at each
    // load.
    m_pSpin->SetRange(1, 1);
    m_pSpin->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) { OnBoxSpin(e.GetPosition()); });
    pBoxRow->Add(m_pSpin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    // Kept for the layout; they do nothing and are never shown.
    (new wxButton(this, IDC_TEXT_BOX_ADD, "Add"))->Hide();
    (new wxButton(this, IDC_TEXT_BOX_DELETE, "Delete"))->Hide();
    pLeft->Add(pBoxRow, 0, wxBOTTOM, 4);
    auto* pPlace = new wxWindow(this, IDC_TEXT_SAMPLE_PLACE, wxDefaultPosition, wxSize(150, 110));
    pPlace->Hide();
    pLeft->Add(pPlace, 0, wxEXPAND | wxBOTTOM, 4);
    auto* pHidden = new wxCheckBox(this, IDC_TEXT_HIDDEN, "&Hidden");
    pHidden->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnHidden(); });
    pLeft->Add(pHidden, 0, wxBOTTOM, 4);
    auto* pAlign = new wxStaticBoxSizer(new wxStaticBox(this, IDC_TEXT_ALIGN_GROUP, "Alignment"),
                                        wxHORIZONTAL);
    auto* pHorz = new wxBoxSizer(wxVERTICAL);
    auto* pVert = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, const char*> radios[] = {
        {IDC_TEXT_LEFT, "&Left"}, {IDC_TEXT_CENTER, "&Center"}, {IDC_TEXT_RIGHT, "&Right"},
        {IDC_TEXT_TOP, "T&op"},   {IDC_TEXT_MIDDLE, "&Middle"}, {IDC_TEXT_BOTTOM, "&Bottom"},
    };
    // The order of the list matters: a radio group opens at Left or Top and closes after Right or
    // Bottom. The choice of column also relies on the horizontal ids being no greater than
    // IDC_TEXT_RIGHT and the vertical ones being greater.
    for (const auto& [nId, pszText] : radios)
    {
        wxRadioButton* pRadio =
            MakePageRadio(this, nId, pszText, nId == IDC_TEXT_LEFT || nId == IDC_TEXT_TOP);
        // The id is copied by an init capture because the handler outlives the loop, and because a
        // structured binding cannot be captured by plain name before C++20.
        pRadio->Bind(wxEVT_RADIOBUTTON, [this, nId = nId](wxCommandEvent&) { OnAlignment(nId); });
        (nId <= IDC_TEXT_RIGHT ? pHorz : pVert)->Add(pRadio, 0, wxALL, 2);
        if (nId == IDC_TEXT_RIGHT || nId == IDC_TEXT_BOTTOM)
            EndRadioGroup(this, nId == IDC_TEXT_RIGHT ? IDC_TEXT_LEFT : IDC_TEXT_TOP);
    }
    pAlign->Add(pHorz, 1);
    pAlign->Add(pVert, 1);
    pLeft->Add(pAlign, 0, wxEXPAND);
    pTop->Add(pLeft, 0, wxALL, 6);

    // Right: the text and its font.
    auto* pRight = new wxBoxSizer(wxVERTICAL);
    auto* pTextRow = new wxBoxSizer(wxHORIZONTAL);
    pTextRow->Add(new wxStaticText(this, IDC_TEXT_LABEL, "&Text:"), 0, wxALIGN_CENTER_VERTICAL);
    pTextRow->AddStretchSpacer();
    auto* pFromSel = new wxButton(this, IDC_TEXT_FROM_SELECTED, "From &Selected");
    pFromSel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFromSelected(); });
    pTextRow->Add(pFromSel, 0);
    pRight->Add(pTextRow, 0, wxEXPAND | wxBOTTOM, 2);
    // CreateTextEdit finds this window by its id and takes over its position, size, font and sizer
    // slot.
    auto* pEditPlace = new wxWindow(this, IDC_TEXT_EDIT_PLACE, wxDefaultPosition, wxSize(240, 120));
    pEditPlace->Hide();
    pRight->Add(pEditPlace, 1, wxEXPAND | wxBOTTOM, 6);

    auto* pFontRow = new wxBoxSizer(wxHORIZONTAL);
    pFontRow->Add(new wxStaticText(this, IDC_TEXT_FONT_LABEL, "&Font:"), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_pFace = new wxComboBox(this, IDC_TEXT_FACE, "", wxDefaultPosition, wxSize(150, -1), 0,
                             nullptr, wxCB_DROPDOWN | wxCB_READONLY | wxCB_SORT);
    m_pFace->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnFontChanged(); });
    pFontRow->Add(m_pFace, 1, wxALIGN_CENTER_VERTICAL);
    m_pSize = new wxComboBox(this, IDC_TEXT_SIZE, "", wxDefaultPosition, wxSize(76, -1), 0, nullptr,
                             wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    m_pSize->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSizeChosen(); });
    // Typing only marks the size as edited. The number is not read here, so the "1" on the way to
    // "12" is not refused for being under the minimum of 4.
    m_pSize->Bind(wxEVT_TEXT,
                  [this](wxCommandEvent&)
                  {
                      if (IsPageCreated()) OnSizeEdited();
                  });
    // Leaving the field is what commits a typed size. The event is skipped first so that the
    // control still does its own focus handling.
    m_pSize->Bind(wxEVT_KILL_FOCUS,
                  [this](wxFocusEvent& e)
                  {
                      e.Skip();
                      // Not while an exchange moves the focus to a refused
                      // value.
                      if (IsPageCreated() && !m_bExchanging) CommitPageData();
                  });
    pFontRow->Add(m_pSize, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    auto* pDots = new wxButton(this, IDC_TEXT_FONT_DIALOG, "...", wxDefaultPosition, wxDefaultSize,
                               wxBU_EXACTFIT);
    pDots->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFontDialog(); });
    pFontRow->Add(pDots, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    pRight->Add(pFontRow, 0, wxEXPAND | wxBOTTOM, 4);

    auto* pStyleRow = new wxBoxSizer(wxHORIZONTAL);
    for (auto [nId, pszText] :
         {std::pair{IDC_TEXT_BOLD, "Bol&d"}, std::pair{IDC_TEXT_ITALIC, "It&alic"},
          std::pair{IDC_TEXT_UNDERLINE, "&Underline"}})
    {
        auto* pCheck = new wxCheckBox(this, nId, pszText);
        pCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFontChanged(); });
        pStyleRow->Add(pCheck, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    }
    pStyleRow->AddStretchSpacer();
    pStyleRow->Add(new wxStaticText(this, IDC_TEXT_COLOR_LABEL, "Text color:"), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    pStyleRow->Add(new wxButton(this, IDC_TEXT_COLOR, "", wxDefaultPosition, wxSize(64, 24)), 0,
                   wxALIGN_CENTER_VERTICAL);
    pRight->Add(pStyleRow, 0, wxEXPAND);
    pTop->Add(pRight, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 6);
    SetSizer(pTop);

    // The colour button and the sample report through one shared notification, told apart by
    // control id and code. Anything else is skipped so that other handlers can still see it.
    Bind(EVT_CONTROL_NOTIFY,
         [this](wxCommandEvent& e)
         {
             if (e.GetId() == IDC_TEXT_COLOR && e.GetInt() == PKN_SELECT)
                 OnColorPicked();
             else if (e.GetId() == IDC_TEXT_SAMPLE && e.GetInt() == FPN_CHANGED)
                 OnSampleBoxChosen();
             else
                 e.Skip();
         });
}

BOOL CFTabText::OnInitDialog()
{
    CFTabSheet& d = *m_pData;
    // Gives the placeholders their real rectangles, which are read just below to place the sample.
    Layout();
    if (wxWindow* pPlace = FindWindow(IDC_TEXT_SAMPLE_PLACE))
    {
        const wxRect rc = pPlace->GetRect();
        m_pSample = new CFigurePreviewWnd(d.m_pDoc);
        // wxRect::GetRight is the last pixel inside, while the right edge of a CRect lies outside.
        // With x 6 and width 150, GetRight is 155, and adding 1 gives 156 and keeps the width at
        // 150.
        if (!m_pSample->Create(CRect(rc.x, rc.y, rc.GetRight() + 1, rc.GetBottom() + 1), this,
                               IDC_TEXT_SAMPLE))
        {
            // Without a sample the page goes on working; later uses test the pointer first. The
            // same holds for the colour picker below.
            delete m_pSample;
            m_pSample = nullptr;
        }
        else if (wxSizer* pSizer = pPlace->GetContainingSizer())
            pSizer->Replace(pPlace, m_pSample);
    }
    m_nBox = StartingBox();
    CreateTextEdit();
    SetCtrlText(this, IDC_TEXT_LABEL,
                FigPageString(d.IsStyleMode() ? IDS_DEFAULT_TEXT_LABEL : IDS_TEXT_LABEL));
    m_pColor = new CColorPicker;
    if (!m_pColor->Create(IDC_TEXT_COLOR, this,
                          d.m_pDoc ? d.m_pDoc->m_crPalette : ZarnSettings().Color, TRUE, FALSE,
                          TRUE))
    {
        delete m_pColor;
        m_pColor = nullptr;
    }
    if (m_pSample)
    {
        m_pSample->m_bLabel = d.m_bLabel;
        m_pSample->m_bTextBoxMode = 1;
        m_pSample->SetAspect(d.m_nWidth, d.m_nHeight);
        m_pSample->SetFigAttribs(d.m_attr);
    }
    if (m_pFace)
    {
        FillFontNameCombo(m_pFace, TRUE);
        // The blank entry is what a load selects when there is no single face to show, as with
        // several objects. It must be in the list, since a read-only combo can only show its own
        // entries.
        m_pFace->Append("");
    }
    if (m_pSize) AddFontSizesToCombo(m_pSize);
    Layout();
    // The base class runs last, when the controls and their lists are complete.
    return CSheetPage::OnInitDialog();
}

int CFTabText::StartingBox() const
{
    // The text box of the figure under the last double or right click in
    // the active view, when there is one.
    CZarnView* pView = GetActiveZarnView();
    CZarnDoc* pDoc = m_pData->m_pDoc;
    wxWindow* pViewWnd = pView ? pView->GetViewWindow() : nullptr;
    // The view must show the sheet's own document, because its mapping turns the click point into
    // the coordinates used to search pDoc. Each failed test falls back to box 0.
    if (!pDoc || !pViewWnd || pView->GetDocument() != pDoc) return 0;
    const CPoint ptScreen = ContextMenuPoint();
    // The click is kept in screen coordinates, so it goes to the view's client area first and then
    // to logical units for the search.
    const wxPoint ptClient = pViewWnd->ScreenToClient(wxPoint(ptScreen.x, ptScreen.y));
    const CPoint p = pView->DPtoLPPoint(ptClient.x, ptClient.y);
    CDiagramObject* pObj = pDoc->FindObjAt(p.x, p.y, 0, FALSE, -1, FALSE, FALSE, nullptr, FALSE);
    if (!pObj || pObj->GetKind() != OBJKIND_FIGURE) return 0;
    const int nBox = static_cast<CFigure*>(pObj)->TextBoxFromPoint(p, FALSE);
    // Zero or a negative result, such as a click outside the boxes, starts the page at the first
    // box.
    return nBox > 0 ? nBox : 0;
}

// Makes the edit with or without word wrap, which is chosen by creation styles. The first call
// replaces the placeholder; later calls replace the previous edit and carry over its text and
// enabled state.
void CFTabText::CreateTextEdit()
{
    wxWindow* pOld = m_pEdit ? static_cast<wxWindow*>(m_pEdit) : FindWindow(IDC_TEXT_EDIT_PLACE);
    if (!pOld) return;
    wxString text;
    bool bEnabled = true;
    if (m_pEdit)
    {
        text = m_pEdit->GetValue();
        bEnabled = m_pEdit->IsEnabled();
    }
    m_bEditWraps = (m_pData->m_attr.m_dwBehavior[0] & BF1_LONG_WRAP) != 0;
    long nStyle = wxTE_MULTILINE | wxTE_PROCESS_ENTER | wxVSCROLL | wxBORDER_SUNKEN;
    nStyle |= m_bEditWraps ? wxTE_WORDWRAP : wxHSCROLL | wxTE_DONTWRAP;
    auto* pEdit =
        new wxTextCtrl(this, IDC_TEXT_EDIT, "", pOld->GetPosition(), pOld->GetSize(), nStyle);
    pEdit->SetFont(pOld->GetFont());
    // ChangeValue raises no text event, and the handler is bound only afterwards, so copying the
    // old text is not taken for an edit by the user.
    pEdit->ChangeValue(text);
    pEdit->Enable(bEnabled);
    pEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextChanged(); });
    if (wxSizer* pSizer = pOld->GetContainingSizer()) pSizer->Replace(pOld, pEdit);
    // Only a former edit is destroyed. The placeholder of the first call stays as a hidden child
    // of the page.
    if (m_pEdit) pOld->Destroy();
    m_pEdit = pEdit;
    m_bTextEdited = 0;
    Layout();
}

// Decides where formats live. With three boxes each one has its own field in m_strTextInits; with
// one box, or when the sheet works from the selection, the figure's attributes are used. Reading
// and storing must both ask here, or they would go to different places.
bool CFTabText::UsesBoxFormats() const
{
    return !m_pData->m_bFromSelection && m_pData->GetTextBoxCount() > 1;
}

void CFTabText::NoteBoxFormatChange()
{
    if (UsesBoxFormats()) m_pData->m_bChangeAll = 1;
}

// With several objects, an empty face or size means they have no common font. OnApply then drops
// the font change, so the style boxes are disabled on the same test.
bool CFTabText::HasFontEntries() const
{
    if (!IsSeveral(*m_pData)) return true;
    return m_pFace && m_pSize && !m_pFace->GetValue().IsEmpty() && !m_pSize->GetValue().IsEmpty();
}

// The figure's attributes are filled in first, as the starting point on which the box's own format
// text is read.
void CFTabText::GetWorkingFormat(LOGFONT& lf, WORD& wAlign, COLORREF& crColor) const
{
    const CFTabSheet& d = *m_pData;
    CTextFormat fmt;
    fmt.m_lf = d.m_attr.m_font.m_lf;
    fmt.m_wAlign = d.m_attr.m_wTextFormat;
    fmt.m_crColor = d.m_attr.m_crTextColor;
    if (UsesBoxFormats()) fmt.InitFromText(FieldOf(d.m_strTextInits, m_nBox));
    lf = fmt.m_lf;
    wAlign = fmt.m_wAlign;
    crColor = fmt.m_crColor;
}

// Returns FALSE when the format prefix cannot be written or the field cannot be replaced within
// kMaxSheetTextInits. In the box case the figure's attributes are not touched, whatever the
// result.
BOOL CFTabText::StoreWorkingFormat(const LOGFONT& lf, WORD wAlign, COLORREF crColor)
{
    CFTabSheet& d = *m_pData;
    if (UsesBoxFormats())
    {
        CTextFormat fmt;
        fmt.m_lf = lf;
        CString prefix;
        if (!WriteFormatPrefix(prefix, wAlign, &fmt, crColor, kMaxSheetTextInits)) return FALSE;
        return SetNthField(d.m_strTextInits, kTextInitSect, m_nBox, prefix, kMaxSheetTextInits) !=
               0;
    }
    d.m_attr.m_wTextFormat = wAlign;
    d.m_attr.m_crTextColor = crColor;
    d.m_attr.m_font.SetFromLogFont(lf);
    return TRUE;
}

// Both directions start from the stored format. A save overwrites only what the controls show, so
// the other members of the LOGFONT survive, and it returns after storing; a load goes on to set
// the box chooser, the sample and the enabled states.
void CFTabText::DoDataExchange(CDataExchange* pDX)
{
    // Marks the exchange as running and clears the mark however the function is left, even by an
    // exception. A mark left set would stop the size field from committing on focus loss.
    struct CBusy
    {
        bool& b;
        explicit CBusy(bool& flag) : b(flag) { b = true; }
        ~CBusy() { b = false; }
    } busy(m_bExchanging);
    CFTabSheet& d = *m_pData;
    const bool bSave = pDX->m_bSaveAndValidate;
    const bool bStyle = d.IsStyleMode();
    const bool bAll = IsAllStyles(d);
    const bool bNoPicture = !d.m_attr.HasPicture();
    const bool bBlank = d.m_bFromSelection || bAll;
    const int count = d.GetTextBoxCount();

    LOGFONT lf;
    WORD wAlign = 0;
    COLORREF crColor = 0;
    GetWorkingFormat(lf, wAlign, crColor);

    // Alignment.
    int nHorz = HorzChoice(wAlign), nVert = VertChoice(wAlign);
    if (!bSave)
    {
        // A choice of -1 leaves the group with no radio selected, as no single alignment applies.
        // Once the user has picked one, the mask flag is set and the choice is shown.
        if (bBlank && !d.m_mask.m_bTextFormat) nHorz = nVert = -1;
        SetRadioChoice(this, {IDC_TEXT_LEFT, IDC_TEXT_CENTER, IDC_TEXT_RIGHT}, nHorz);
        SetRadioChoice(this, {IDC_TEXT_TOP, IDC_TEXT_MIDDLE, IDC_TEXT_BOTTOM}, nVert);
        if (bNoPicture && m_pEdit)
        {
            const CString text = RtfToEditText(FieldOf(d.m_strText, m_nBox));
            const wxString shown = wxString::FromUTF8(text.GetString());
            // OnTextChanged reloads the page after each edit, so writing back the same text would
            // move the caret while the user types.
            if (m_pEdit->GetValue() != shown) m_pEdit->ChangeValue(shown);
        }
    }
    else
    {
        nHorz = GetRadioChoice(this, {IDC_TEXT_LEFT, IDC_TEXT_CENTER, IDC_TEXT_RIGHT});
        nVert = GetRadioChoice(this, {IDC_TEXT_TOP, IDC_TEXT_MIDDLE, IDC_TEXT_BOTTOM});
    }

    // A weight above 400 counts as bold, and a save writes 700 or 0. A weight of 600 therefore
    // ticks the box and becomes 700 at the next save.
    BOOL bBold = lf.lfWeight > 400, bItalic = lf.lfItalic != 0, bUnderline = lf.lfUnderline != 0;
    // One bit per box: for box 2 the value 4 is tested, and the save below sets or clears that
    // same bit.
    BOOL bHidden = (d.m_attr.m_bHideText >> m_nBox) & 1;
    DDX_Check(pDX, IDC_TEXT_BOLD, bBold);
    DDX_Check(pDX, IDC_TEXT_ITALIC, bItalic);
    DDX_Check(pDX, IDC_TEXT_UNDERLINE, bUnderline);
    DDX_Check(pDX, IDC_TEXT_HIDDEN, bHidden);

    if (bSave)
    {
        lf.lfWeight = bBold ? 700 : 0;
        lf.lfItalic = bItalic ? 1 : 0;
        lf.lfUnderline = bUnderline ? 1 : 0;
        // The alignment is rebuilt from nothing, so a group with no choice adds no bit. Centre
        // with Bottom gives 2 | 0x10 = 0x12.
        wAlign = 0;
        if (nHorz >= 0) wAlign |= kHorzBits[nHorz];
        if (nVert >= 0) wAlign |= kVertBits[nVert];
        // Text that was not edited is left alone, which spares its formatting a trip through the
        // edit's text and back.
        if (m_bTextEdited && m_pEdit)
        {
            const CString text = EditTextToRtf(m_pEdit->GetValue().utf8_string().c_str());
            // A text that does not fit fails the exchange, and the handlers then return before
            // they flag a change.
            if (!SetWholeField(d.m_strText, m_nBox, text, kMaxSheetText))
            {
                pDX->PrepareEditCtrl(IDC_TEXT_EDIT);
                FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_TEXT_TOO_LONG);
                pDX->Fail();
            }
            m_bTextEdited = 0;
        }
        // The clamp keeps the shift within the 32 bits of the mask.
        const int nBit = 1 << std::clamp(m_nBox, 0, 31);
        d.m_attr.m_bHideText =
            bHidden ? (d.m_attr.m_bHideText | nBit) : (d.m_attr.m_bHideText & ~nBit);
    }

    // Colour.
    if (bSave)
    {
        if (m_pColor) crColor = m_pColor->GetColor();
    }
    else if (m_pColor)
        m_pColor->SetColor(bNoPicture ? crColor : GetSysColor(COLOR_BTNFACE));

    // Face.
    if (m_pFace)
    {
        if (bSave)
        {
            const wxString face = m_pFace->GetStringSelection();
            // With the blank entry selected, the face already in the record is kept.
            if (!face.IsEmpty())
            {
                CFontEntry entry(lf);
                entry.SetFaceName(face.utf8_string().c_str());
                lf = entry.m_lf;
            }
        }
        else
        {
            CString face = lf.lfFaceName;
            // The face is blanked when several objects or styles may differ, until the user sets a
            // font and the mask flag says that one face applies.
            if (!d.m_mask.m_bFont && (IsSeveral(d) || bBlank)) face.Empty();
            int nSel = 0;
            if (!face.IsEmpty() && face != FigPageString(IDS_AS_IS_FACE))
            {
                // A face the system lacks shows as the default face; one it
                // has under another name (an alias) is listed as it is.
                LOGFONT found;
                if (!FindFontLogFont(face, found))
                {
                    LOGFONT def;
                    InitDefaultLogFont(&def);
                    face = def.lfFaceName;
                }
                const wxString name = wxString::FromUTF8(face.GetString());
                nSel = m_pFace->FindString(name, true);
                if (nSel == wxNOT_FOUND) nSel = m_pFace->Append(name);
            }
            else
                nSel = m_pFace->FindString("", true);
            if (nSel != wxNOT_FOUND && m_pFace->GetSelection() != nSel) m_pFace->SetSelection(nSel);
        }
    }

    // Size: the record keeps points as a negative (character) height.
    int nSize = std::abs((int)lf.lfHeight);
    // Accepts 4 to 128 points. The absolute value taken above also covers the positive height that
    // OnFontDialog leaves in the record.
    DDXX_IntEdit(pDX, IDC_TEXT_SIZE, nSize, 4, 128, IDS_FONT_SIZE_RANGE, bBlank, &m_bSizeEdited,
                 &d.m_mask.m_bFont);
    if (bSave)
    {
        lf.lfHeight = -nSize;
        if (!StoreWorkingFormat(lf, wAlign, crColor)) pDX->Fail();
        return;
    }

    // Load only: the box chooser.
    if (count < 2 || m_nBox >= count) m_nBox = 0;
    EnablePageItem(this, IDC_TEXT_BOX_SPIN, count >= 2 && !d.m_bFromSelection);
    EnablePageItem(this, IDC_TEXT_BOX_ADD, !d.m_bFromSelection && bNoPicture && count < 32);
    EnablePageItem(this, IDC_TEXT_BOX_DELETE, !d.m_bFromSelection && bNoPicture && count >= 1);
    if (m_pSpin)
    {
        // With three boxes and m_nBox 2, the range is 1 to 3 and the position 3. The maximum never
        // falls below 1, even when there is no text.
        m_pSpin->SetRange(1, std::max(1, count));
        if (m_pSpin->GetValue() != m_nBox + 1) m_pSpin->SetValue(m_nBox + 1);
    }
    if (m_pSample)
    {
        m_pSample->SetAspect(d.m_nWidth, d.m_nHeight);
        m_pSample->SetFigAttribs(d.m_attr);
        m_pSample->SetTexts(d.m_strText, d.m_strTextInits);
        const int bDisabled = bAll || !bNoPicture;
        if (m_pSample->m_bDisabled != bDisabled)
        {
            m_pSample->m_bDisabled = bDisabled;
            m_pSample->Refresh(false);
        }
        // With fewer than two boxes there is nothing to choose between, so the sample gets -1, a
        // value that OnSampleBoxChosen ignores.
        m_pSample->SelectTextBox(count < 2 ? -1 : m_nBox);
    }

    ShowPageItem(this, IDC_TEXT_FROM_SELECTED, bStyle);
    ShowPageItem(this, IDC_TEXT_BOX_LABEL, !d.m_bLabel);
    ShowPageItem(this, IDC_TEXT_BOX_SPIN, !d.m_bLabel);
    ShowPageItem(this, IDC_TEXT_HIDDEN, !d.m_bLabel);

    // Several objects count as having text whatever the box count says.
    const bool bHasText = IsSeveral(d) || count > 0;
    EnablePageItem(this, IDC_TEXT_FROM_SELECTED,
                   bHasText && bNoPicture && d.m_bHaveSelFig && !bAll);
    // Working from the selection blocks editing the text itself, except in style mode; font and
    // alignment below do not have this condition.
    const bool bEditable = bHasText && bNoPicture && (bStyle || !d.m_bFromSelection) && !bAll;
    for (int nId :
         {IDC_TEXT_BOX_LABEL, IDC_TEXT_SAMPLE, IDC_TEXT_EDIT, IDC_TEXT_LABEL, IDC_TEXT_HIDDEN})
        EnablePageItem(this, nId, bEditable);
    // When all styles are edited together, font and alignment stay available even without text or
    // with a picture.
    const bool bFont = (bHasText && bNoPicture) || bAll;
    for (int nId : {IDC_TEXT_COLOR, IDC_TEXT_FONT_DIALOG, IDC_TEXT_COLOR_LABEL, IDC_TEXT_FONT_LABEL,
                    IDC_TEXT_FACE, IDC_TEXT_SIZE})
        EnablePageItem(this, nId, bFont);
    const bool bAlign = (bHasText && bNoPicture && !d.m_bTextFixed) || bAll;
    for (int nId : {IDC_TEXT_ALIGN_GROUP, IDC_TEXT_LEFT, IDC_TEXT_CENTER, IDC_TEXT_RIGHT,
                    IDC_TEXT_TOP, IDC_TEXT_MIDDLE, IDC_TEXT_BOTTOM})
        EnablePageItem(this, nId, bAlign);
    // Must follow the loading of the face and size, because HasFontEntries reads what those two
    // boxes now show.
    for (int nId : {IDC_TEXT_BOLD, IDC_TEXT_ITALIC, IDC_TEXT_UNDERLINE})
        EnablePageItem(this, nId, bFont && HasFontEntries());
    Layout();
    d.UpdateData(FALSE);
}

BOOL CFTabText::OnSetActive()
{
    CSheetPage::OnSetActive();
    m_pData->SetSampleTextMode(m_pData->m_bLabel);
    const bool bWrap = (m_pData->m_attr.m_dwBehavior[0] & BF1_LONG_WRAP) != 0;
    // The wrap flag belongs to the shared attributes and may have changed while another page was
    // active. The edit is rebuilt before the load so that the new one receives the text.
    if (m_pEdit && bWrap != m_bEditWraps) CreateTextEdit();
    UpdateData(FALSE);
    return TRUE;
}

BOOL CFTabText::OnKillActive()
{
    // The base class can refuse to leave the page, and the sample's mode is then left as it was.
    if (!CSheetPage::OnKillActive()) return FALSE;
    m_pData->SetSampleTextMode(m_pData->m_bLabel);
    return TRUE;
}

// One blank box is enough to drop the change: face and size share one font record and one mask
// flag, so applying it would also overwrite the value that was left blank.
BOOL CFTabText::OnApply()
{
    // Several objects and an empty font box: their fonts stay as they are.
    if (IsSeveral(*m_pData) && m_pFace && m_pSize &&
        (m_pFace->GetValue().IsEmpty() || m_pSize->GetValue().IsEmpty()))
        m_pData->m_mask.m_bFont = 0;
    return TRUE;
}

// Called once the record holds the new values. The reload shows them as stored and updates which
// controls are enabled.
void CFTabText::Changed()
{
    m_pData->UpdateApplyButton();
    UpdateData(FALSE);
}

void CFTabText::OnTextChanged()
{
    // Ignores text events raised while the page is still being built.
    if (!IsPageCreated()) return;
    m_bTextEdited = 1;
    // m_bTextEdited must be set before this save, since the save skips the text otherwise.
    if (!UpdateData(TRUE)) return;
    m_pData->m_mask.m_bText = 1;
    m_pData->UpdateApplyButton();
    m_pData->RefreshSample();
    UpdateData(FALSE);
}

void CFTabText::OnFromSelected()
{
    CFTabSheet& d = *m_pData;
    if (!d.m_bHaveSelFig) return;
    d.m_strText = d.m_strTextOrig = d.m_strSelFigText;
    d.m_strTextInits = d.m_strTextInitsOrig = d.m_strSelFigTextInits;
    d.m_bTextHasContent = TextHasContent(d.m_strText);
    d.m_mask.m_bText = 1;
    // Drops any pending edit; the next save would otherwise write the old contents of the edit
    // over the text just taken.
    m_bTextEdited = 0;
    Changed();
    if (m_pEdit) m_pEdit->SetFocus();
}

void CFTabText::OnColorPicked()
{
    if (!UpdateData(TRUE)) return;
    m_pData->m_mask.m_bTextColor = 1;
    NoteBoxFormatChange();
    Changed();
}

// Takes a height in pixels and returns a font in points: 16 pixels at 96 dpi give 16 * 72 / 96 =
// 12 points. A height of 0 uses the default font's height, taken as points.
wxFont FontDialogStartFont(const LOGFONT& lf, int nDpiY)
{
    const int dpi = std::max(1, nDpiY);
    LOGFONT def;
    InitDefaultLogFont(&def);
    const int nPixels = std::abs((int)lf.lfHeight);
    const double points = nPixels ? nPixels * 72.0 / dpi : std::abs((int)def.lfHeight);
    // The length is bounded because a name that fills lfFaceName may have no terminating zero.
    CString face(lf.lfFaceName, (int)strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
    if (face.IsEmpty() || face == FigPageString(IDS_AS_IS_FACE)) face = def.lfFaceName;
    // Given in points: a font made from a pixel height gets only a rough
    // point size, which the dialog shows far too small.
    wxFontInfo info(points);
    info.FaceName(wxString::FromUTF8(face.GetString()))
        .Bold(lf.lfWeight > 400)
        .Italic(lf.lfItalic != 0)
        .Underlined(lf.lfUnderline != 0);
    return wxFont(info);
}

// Takes and returns the height in pixels, negative on return. lf is left unchanged when the dialog
// is cancelled or gives no valid font.
BOOL CFTabText::RunFontDialog(LOGFONT& lf)
{
    wxFontData data;
    data.SetInitialFont(FontDialogStartFont(lf, GetDisplayMetrics().dpiY));
    data.EnableEffects(true);
    CFontDlg dlg(this, data);
    if (dlg.DoModal() != IDOK) return FALSE;
    const wxFont font = dlg.GetFontData().GetChosenFont();
    if (!font.IsOk()) return FALSE;
    int nPixels = font.GetPixelSize().y;
    // Used when the font has no pixel height of its own: 12 points at 96 dpi give 16 pixels.
    if (nPixels <= 0) nPixels = MulDiv(font.GetPointSize(), GetDisplayMetrics().dpiY, 72);
    lf.lfHeight = -nPixels;
    lf.lfWeight = font.GetWeight() >= wxFONTWEIGHT_BOLD ? 700 : 400;
    lf.lfItalic = font.GetStyle() == wxFONTSTYLE_ITALIC ? 1 : 0;
    lf.lfUnderline = font.GetUnderlined() ? 1 : 0;
    CFontEntry entry(lf);
    entry.SetFaceName(font.GetFaceName().utf8_string().c_str());
    lf = entry.m_lf;
    return TRUE;
}

void CFTabText::OnFontDialog()
{
    const int dpi = std::max(1, GetDisplayMetrics().dpiY);
    LOGFONT lf;
    WORD wAlign = 0;
    COLORREF crColor = 0;
    GetWorkingFormat(lf, wAlign, crColor);
    // The record holds points and the dialog helper works in pixels. At 96 dpi -12 becomes -16; if
    // the dialog returns -16, the conversion back stores 12, and the next load shows its absolute
    // value.
    lf.lfHeight = lf.lfHeight * dpi / 72;
    if (!RunFontDialog(lf)) return;
    // Back to points, the sign inverted; the next save stores it negative.
    lf.lfHeight = -MulDiv(lf.lfHeight, 72, dpi);
    // Stored straight into the record, without saving the controls first. They still show the old
    // font, so a save before the reload in Changed would put it back.
    if (!StoreWorkingFormat(lf, wAlign, crColor)) return;
    NoteBoxFormatChange();
    m_pData->m_mask.m_bFont = 1;
    m_bSizeEdited = 0;
    Changed();
}

// The differences below serve as radio indexes, so the ids of each group must be consecutive:
// Center minus Left is 1.
void CFTabText::OnAlignment(int nId)
{
    if (nId <= IDC_TEXT_RIGHT)
        SetRadioChoice(this, {IDC_TEXT_LEFT, IDC_TEXT_CENTER, IDC_TEXT_RIGHT}, nId - IDC_TEXT_LEFT);
    else
        SetRadioChoice(this, {IDC_TEXT_TOP, IDC_TEXT_MIDDLE, IDC_TEXT_BOTTOM}, nId - IDC_TEXT_TOP);
    CFTabSheet& d = *m_pData;
    // Read before the save, which overwrites m_wTextFormat.
    const WORD wBefore = d.m_attr.m_wTextFormat;
    if (!UpdateData(TRUE)) return;
    d.m_mask.m_bTextFormat = 1;
    if (!UsesBoxFormats() && (d.m_attr.m_wTextFormat != wBefore || d.m_bLabel))
    {
        // The figure grows away from the side its text keeps to.
        const DWORD w0 = d.m_attr.m_dwBehavior[0], w1 = d.m_attr.m_dwBehavior[1];
        SetTextAlignFlags(d.m_attr.m_dwBehavior, d.m_attr.m_wTextFormat);
        // The exclusive or marks only the behaviour bits that really changed: 5 before and 6 after
        // gives 3. This step is skipped when each box has its own format, because these flags
        // belong to the whole figure.
        d.m_mask.m_dwBehaviorMask[0] |= w0 ^ d.m_attr.m_dwBehavior[0];
        d.m_mask.m_dwBehaviorMask[1] |= w1 ^ d.m_attr.m_dwBehavior[1];
    }
    NoteBoxFormatChange();
    Changed();
}

// Serves the face list and the bold, italic and underline boxes alike, since one save reads them
// all and one mask flag covers them.
void CFTabText::OnFontChanged()
{
    if (!UpdateData(TRUE)) return;
    NoteBoxFormatChange();
    m_pData->m_mask.m_bFont = 1;
    Changed();
}

// Does not save, so the number may still be incomplete; the save on leaving the field reads and
// checks it.
void CFTabText::OnSizeEdited()
{
    NoteBoxFormatChange();
    m_bSizeEdited = 1;
    m_pData->m_mask.m_bFont = 1;
    m_pData->UpdateApplyButton();
}

void CFTabText::OnSizeChosen()
{
    if (!m_pSize) return;
    // Puts the chosen entry into the field so that the save below reads it. ChangeValue raises no
    // text event, so OnSizeEdited does not run for it.
    m_pSize->ChangeValue(m_pSize->GetStringSelection());
    NoteBoxFormatChange();
    m_bSizeEdited = 1;
    if (!UpdateData(TRUE)) return;
    m_pData->m_mask.m_bFont = 1;
    Changed();
}

void CFTabText::OnHidden()
{
    if (!UpdateData(TRUE)) return;
    // One flag covers the hidden bits of all boxes, though the save changes only the bit of the
    // current box.
    m_pData->m_mask.m_bHideText = 1;
    Changed();
}

void CFTabText::OnBoxSpin(int nPos)
{
    // The old box is saved before m_nBox moves, because the controls still show it. In the other
    // order its text and format would be written into the new box. If the save fails, the page
    // stays on the old box.
    if (!UpdateData(TRUE)) return;
    m_nBox = nPos - 1;
    UpdateData(FALSE);
}

void CFTabText::OnSampleBoxChosen()
{
    if (!UpdateData(TRUE)) return;
    if (m_pSample && m_pSample->m_nSelBox != -1 && m_pSample->m_nSelBox != m_nBox)
        m_nBox = m_pSample->m_nSelBox;
    // Loads even when the box is unchanged, which brings the sample's selection back in line with
    // m_nBox.
    UpdateData(FALSE);
}
