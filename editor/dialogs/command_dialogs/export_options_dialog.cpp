/*
 * Runs the export options dialog, where size, scale and quality are kept in step while the user
 * types, spins or picks. OnInitDialog saves the full size as the base, and limits and proportions
 * are worked out from it, so rounding does not build up over repeated changes. Typing only marks
 * an edit; leaving a size field, or pressing OK, brings the other dimension and the scale into
 * line before the values are committed. DoDataExchange moves values between members and controls
 * and, when loading, also sets which controls are enabled. CColorSwatchButton is a button that
 * shows its colour and reports a new one through PickBackground.
 */
#include "editor/dialogs/command_dialogs/export_options_dialog.h"

#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/common/data_exchange.h"
#include "editor/dialogs/pickers/picker_button.h"
#include "editor/dialogs/pickers/value_pickers.h"
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/common/dialog_strings.h"
#include "editor/dialogs/common/system_dialogs.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/app_help.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{
constexpr DWORD kExportOptionsHelpTopic = 318;
constexpr int kQualityPresets = 4;
// The order must match the consecutive texts that start at IDS_QUALITY_LOW, since
// GetQualityPresets pairs values and texts by index.
constexpr int kQualityValues[kQualityPresets] = {50, 70, 85, 100};

// Fills the background picker while the picture is transparent. It is read at each call, so a
// change of the system colours is followed.
COLORREF ButtonFaceColor()
{
    const wxColour c = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return RGB(c.Red(), c.Green(), c.Blue());
}

// A spin button whose arrows the dialog handles itself.
wxSpinButton* MakeSpin(wxWindow* pParent, int nId)
{
    return new wxSpinButton(pParent, nId, wxDefaultPosition, wxDefaultSize,
                            wxSP_VERTICAL | wxSP_ARROW_KEYS);
}

wxStaticText* MakeExportLabel(wxWindow* pParent, int nId, const char* pszText)
{
    return new wxStaticText(pParent, nId, wxString::FromUTF8(pszText));
}

// The integer stored as the text of a control.
void ShowInt(wxWindow* pDlg, int nId, int nValue)
{
    CString text;
    text.Format("%d", nValue);
    SetCtrlText(pDlg, nId, text);
}
} // namespace

CColorSwatchButton::CColorSwatchButton(wxWindow* pParent, int nId)
    : wxButton(pParent, nId, wxEmptyString, wxDefaultPosition, wxSize(56, -1))
{
    // This passes the colour already held, yet the swatch is still drawn: the early return in
    // SetColor also asks for a valid bitmap, and a new button has none.
    SetColor(m_crCurrent);
    Bind(wxEVT_BUTTON, &CColorSwatchButton::OnClick, this);
}

void CColorSwatchButton::SetColor(COLORREF cr)
{
    if (cr == m_crCurrent && GetBitmap().IsOk()) return;
    m_crCurrent = cr;
    wxBitmap swatch(32, 12);
    {
        // The inner block ends the memory DC before SetBitmap, because a bitmap should not be used
        // elsewhere while it is still selected into a DC.
        wxMemoryDC dc(swatch);
        dc.SetPen(wxPen(wxColour(0x80, 0x80, 0x80)));
        dc.SetBrush(wxBrush(wxColour(GetRValue(cr), GetGValue(cr), GetBValue(cr))));
        dc.DrawRectangle(0, 0, 32, 12);
    }
    SetBitmap(swatch);
}

void CColorSwatchButton::OnClick(wxCommandEvent& event)
{
    // The dialog opens at the button's top-right corner, on the program's
    // custom colours, which it may change.
    const wxRect rc = GetScreenRect();
    CColorDlg dlg(m_crCurrent, rc.GetRight(), rc.GetTop(), ZarnSettings().Color,
                  wxGetTopLevelParent(this));
    if (dlg.DoModal() != IDOK) return; // a cancelled dialog changes nothing
    SetColor(dlg.GetColor());
    // Inside the export dialog the choice is handed over directly. Under any other parent the
    // click is passed on, after the colour has changed, so that a handler there can act on it.
    if (auto* pDlg = dynamic_cast<CExportOptionsDlg*>(wxGetTopLevelParent(this)))
        pDlg->PickBackground(m_crCurrent);
    else
        event.Skip();
}

// Only builds the controls and binds the handlers. The caller sets the members between
// construction and DoModal, and OnInitDialog then works from them.
CExportOptionsDlg::CExportOptionsDlg(wxWindow* pParent)
    : CSmallDialog(pParent, "Graphic Export Options")
{
    RegisterDialogStrings();
    auto* pGrid = new wxFlexGridSizer(4, wxSize(6, 6));
    auto addRow = [&](wxWindow* pLabel, wxWindow* pEdit, wxWindow* pSpin, wxWindow* pUnit)
    {
        pGrid->Add(pLabel, 0, wxALIGN_CENTER_VERTICAL);
        pGrid->Add(pEdit, 0, wxALIGN_CENTER_VERTICAL);
        // The grid fills its four columns in order, so a row without a spin button or unit needs
        // spacers; otherwise the next row's label would move up into this one.
        if (pSpin)
            pGrid->Add(pSpin, 0, wxALIGN_CENTER_VERTICAL);
        else
            pGrid->AddSpacer(0);
        if (pUnit)
            pGrid->Add(pUnit, 0, wxALIGN_CENTER_VERTICAL);
        else
            pGrid->AddSpacer(0);
    };
    const wxSize editSize(72, -1);
    addRow(MakeExportLabel(this, IDC_EXPORT_WIDTH_LABEL, "&Width:"),
           MakeExchangeEdit(this, IDC_EXPORT_WIDTH), nullptr, nullptr);
    addRow(MakeExportLabel(this, IDC_EXPORT_HEIGHT_LABEL, "&Height:"),
           MakeExchangeEdit(this, IDC_EXPORT_HEIGHT), nullptr, nullptr);
    m_pScaleSpin = MakeSpin(this, IDC_EXPORT_SCALE_SPIN);
    addRow(MakeExportLabel(this, IDC_EXPORT_SCALE_LABEL, "&Scale:"),
           MakeExchangeEdit(this, IDC_EXPORT_SCALE), m_pScaleSpin,
           MakeExportLabel(this, IDC_EXPORT_SCALE_PERCENT, "%"));
    m_pQualitySpin = MakeSpin(this, IDC_EXPORT_QUALITY_SPIN);
    addRow(new wxButton(this, IDC_EXPORT_QUALITY_PICKER, "Quality:"),
           MakeExchangeEdit(this, IDC_EXPORT_QUALITY), m_pQualitySpin,
           MakeExportLabel(this, IDC_EXPORT_QUALITY_PERCENT, "%"));
    // The background picker takes this button's place when the dialog opens.
    auto* pBackground = new wxButton(this, IDC_EXPORT_BACKGROUND, wxEmptyString, wxDefaultPosition,
                                     ConvertDialogToPixels(wxSize(34, 13)));
    addRow(MakeExportLabel(this, IDC_EXPORT_BACKGROUND_LABEL, "&Background:"), pBackground, nullptr,
           nullptr);
    for (int nId : {IDC_EXPORT_WIDTH, IDC_EXPORT_HEIGHT, IDC_EXPORT_SCALE, IDC_EXPORT_QUALITY})
        FindWindow(nId)->SetMinSize(editSize);

    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(pGrid, 0, wxALL, 10);
    pSizer->Add(new wxCheckBox(this, IDC_EXPORT_ANTIALIAS, "&Anti-alias (smooth)"), 0,
                wxLEFT | wxRIGHT | wxBOTTOM, 10);
    pSizer->Add(new wxCheckBox(this, IDC_EXPORT_TRANSPARENT, "&Transparent"), 0,
                wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    AddButton(pRow, wxID_OK, "OK", true);
    AddButton(pRow, wxID_CANCEL, "Cancel");
    pSizer->Add(pRow, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizer(pSizer);
    m_bCentre = true;

    // Takes the place of the toolkit's own handling of OK, so that OnOK decides whether the dialog
    // may close.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    // Typing marks the edit; leaving the width or the height keeps the
    // proportions, leaving the quality commits it.
    const std::pair<int, int*> edits[] = {{IDC_EXPORT_HEIGHT, &m_bHeightEdited},
                                          {IDC_EXPORT_WIDTH, &m_bWidthEdited},
                                          {IDC_EXPORT_QUALITY, &m_bQualityEdited}};
    for (const auto& [nId, pFlag] : edits)
    {
        wxWindow* pEdit = FindWindow(nId);
        // The handler keeps its own copy of the pointer, since edits ends with the constructor,
        // while the flag it points to is a member and lives as long as the dialog.
        pEdit->Bind(wxEVT_TEXT, [pFlag = pFlag](wxCommandEvent&) { *pFlag = 1; });
        pEdit->Bind(wxEVT_KILL_FOCUS,
                    [this, nId = nId](wxFocusEvent& event)
                    {
                        // The toolkit must see the loss of focus too, or the edit's own focus
                        // handling would not run.
                        event.Skip();
                        // After the focus has moved, and only while the
                        // dialog still runs (not after Cancel).
                        CallAfter(
                            [this, nId]
                            {
                                if (IsModal() && FocusLeftFor(nId)) OnLeaveSize(nId);
                            });
                    });
    }
    m_pScaleSpin->Bind(wxEVT_SPIN_UP,
                       [this](wxSpinEvent& event)
                       {
                           // The veto stops the control from moving by itself, and OnScaleSpin
                           // sets the position instead. The quality arrows below work the same
                           // way.
                           event.Veto();
                           OnScaleSpin(std::min(m_pScaleSpin->GetValue() + 1, 40));
                       });
    m_pScaleSpin->Bind(wxEVT_SPIN_DOWN,
                       [this](wxSpinEvent& event)
                       {
                           event.Veto();
                           OnScaleSpin(std::max(m_pScaleSpin->GetValue() - 1, 1));
                       });
    m_pQualitySpin->Bind(wxEVT_SPIN_UP,
                         [this](wxSpinEvent& event)
                         {
                             event.Veto();
                             OnQualitySpin(true);
                         });
    m_pQualitySpin->Bind(wxEVT_SPIN_DOWN,
                         [this](wxSpinEvent& event)
                         {
                             event.Veto();
                             OnQualitySpin(false);
                         });
    Bind(EVT_CONTROL_NOTIFY, &CExportOptionsDlg::OnPickerNotify, this);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { CommitPageData(); }, IDC_EXPORT_TRANSPARENT);
    // F1 and a help request open the dialog's help topic.
    Bind(wxEVT_HELP, [](wxHelpEvent&) { ShowAppHelp(kExportOptionsHelpTopic); });
    // The hook sees a key before the focused control does, so F1 also works inside the edits.
    // Other keys must be skipped, or typing and Tab would stop working.
    Bind(wxEVT_CHAR_HOOK,
         [](wxKeyEvent& event)
         {
             if (event.GetKeyCode() == WXK_F1 && !event.HasAnyModifiers())
                 ShowAppHelp(kExportOptionsHelpTopic);
             else
                 event.Skip();
         });
}

// Either pointer may be null to leave out that half; an array that is given needs room for every
// preset. The count is returned in each case.
int CExportOptionsDlg::GetQualityPresets(int* pValues, CString* pTexts)
{
    for (int i = 0; i < kQualityPresets; ++i)
    {
        if (pValues) pValues[i] = kQualityValues[i];
        if (pTexts) pTexts[i] = DialogString(IDS_QUALITY_LOW + i);
    }
    return kQualityPresets;
}

// The members arrive as the full size plus a scale, and the size is replaced by the scaled one, so
// the base must be saved first. With 800 by 600 at 50 % the fields show 400 by 300. The limits are
// 10 % and 400 % of the base: 80 to 3200 for the width and 60 to 2400 for the height.
void CExportOptionsDlg::OnInitDialog()
{
    m_nBaseHeight = m_nHeight;
    m_nBaseWidth = m_nWidth;
    m_nHeight = m_nBaseHeight * m_nScale / 100;
    m_nWidth = m_nBaseWidth * m_nScale / 100;
    m_nMinWidth = m_nBaseWidth * 10 / 100;
    m_nMaxWidth = m_nBaseWidth * 400 / 100;
    m_nMinHeight = m_nBaseHeight * 10 / 100;
    m_nMaxHeight = m_nBaseHeight * 400 / 100;
    m_pQualitySpin->SetRange(10, 100);
    m_pQualitySpin->SetValue(m_nQuality);
    // The arrows count in tens of percent: positions 1 to 40 stand for 10 % to 400 %, and a scale
    // of 50 sits at 5.
    m_pScaleSpin->SetRange(1, 40);
    m_pScaleSpin->SetValue(m_nScale / 10);
    // The pickers take the places of their buttons before the controls are
    // loaded, which shows the background in its picker. The quality presets
    // are as tall as their button; the background palette opens at the
    // picker's top-right corner, on the program's custom colours, without a
    // no-colour cell.
    if (!m_pQualityPicker)
    {
        // Measured before Create, which puts the picker in this button's place.
        const int nItemHeight = FindWindow(IDC_EXPORT_QUALITY_PICKER)->GetSize().y;
        m_pQualityPicker = new CQualityPicker;
        m_pQualityPicker->Create(IDC_EXPORT_QUALITY_PICKER, this, kQualityPresets, nItemHeight,
                                 IDS_QUALITY_LOW);
        m_pQualityPicker->SetValue(m_nQuality);
        m_pBackground = new CColorPicker;
        m_pBackground->Create(IDC_EXPORT_BACKGROUND, this, ZarnSettings().Color, TRUE, FALSE,
                              FALSE);
    }
    CSmallDialog::OnInitDialog();
}

void CExportOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    const BOOL bSave = pDX->m_bSaveAndValidate;
    // m_bTransparent still holds the state from before this exchange, as its check box is read
    // further down. So ticking the box still saves the chosen colour, and unticking it does not
    // take the button face colour that loading puts in the picker. Reading the box first would
    // lose the user's colour.
    if (bSave && !m_bTransparent && m_pBackground) m_crBackground = m_pBackground->GetColor();
    DDX_Check(pDX, IDC_EXPORT_ANTIALIAS, m_bAntiAlias);
    DDX_Check(pDX, IDC_EXPORT_TRANSPARENT, m_bTransparent);
    // The smallest height may make a scale below 10 % (a height of 305 at
    // its 30-pixel limit is 9 %): the scale field accepts what the height
    // limits give.
    const int nMinScale =
        m_nBaseHeight > 0 ? std::min(10, (int)((long long)m_nMinHeight * 100 / m_nBaseHeight)) : 10;
    DDXX_IntEdit(pDX, IDC_EXPORT_SCALE, m_nScale, nMinScale, 400, IDS_VALUE_OUT_OF_RANGE);
    DDXX_IntEdit(pDX, IDC_EXPORT_QUALITY, m_nQuality, 10, 100, IDS_ENTER_QUALITY, FALSE,
                 &m_bQualityEdited);
    DDXX_IntEdit(pDX, IDC_EXPORT_HEIGHT, m_nHeight, m_nMinHeight, m_nMaxHeight,
                 IDS_VALUE_OUT_OF_RANGE, FALSE, &m_bHeightEdited);
    DDXX_IntEdit(pDX, IDC_EXPORT_WIDTH, m_nWidth, m_nMinWidth, m_nMaxWidth, IDS_VALUE_OUT_OF_RANGE,
                 FALSE, &m_bWidthEdited);
    // What follows only sets how the controls look, so it belongs to loading alone.
    if (bSave) return;
    // A transparent picture has no background to choose.
    if (m_pBackground) m_pBackground->SetColor(m_bTransparent ? ButtonFaceColor() : m_crBackground);
    DDXX_EnableItem(pDX, IDC_EXPORT_ANTIALIAS, m_bAntiAliasOffered && !m_bTransparent);
    for (int nId : {IDC_EXPORT_QUALITY_PICKER, IDC_EXPORT_QUALITY, IDC_EXPORT_QUALITY_SPIN,
                    IDC_EXPORT_QUALITY_PERCENT})
        DDXX_EnableItem(pDX, nId, m_bQualityOffered);
    DDXX_ShowItem(pDX, IDC_EXPORT_TRANSPARENT, m_bTransparencyOffered);
    DDXX_EnableItem(pDX, IDC_EXPORT_BACKGROUND_LABEL, !m_bTransparent);
    DDXX_EnableItem(pDX, IDC_EXPORT_BACKGROUND, !m_bTransparent);
    // The arrows step from what the fields show.
    m_pScaleSpin->SetValue(std::clamp(m_nScale / 10, 1, 40));
    m_pQualitySpin->SetValue(std::clamp(m_nQuality, 10, 100));
}

// Derives the width and the scale from the typed height. With a base of 800 by 600, a height of
// 300 gives a width of 300 * 800 / 600 = 400 and a scale of 50. The products are taken in long
// long so that large sizes do not overflow.
void CExportOptionsDlg::KeepProportionsFromHeight()
{
    int nHeight = 0;
    // A height out of its limits is not used.
    if (!ReadIntItem(this, IDC_EXPORT_HEIGHT, nHeight, m_nMinHeight, m_nMaxHeight, 0)) return;
    m_nHeight = nHeight;
    if (m_nBaseHeight <= 0) return;
    const int nWidth = (int)((long long)m_nHeight * m_nBaseWidth / m_nBaseHeight);
    // A very narrow picture can round to nothing: a base of 5 by 1000 at height 100 gives width 0.
    // The new height is then kept, while width and scale stay as they were.
    if (nWidth <= 0) return;
    m_nWidth = nWidth;
    ShowInt(this, IDC_EXPORT_WIDTH, m_nWidth);
    m_nScale = (int)((long long)m_nHeight * 100 / m_nBaseHeight);
    ShowInt(this, IDC_EXPORT_SCALE, m_nScale);
}

// The counterpart for a typed width. The scale comes from the height just rounded, not from the
// width: with a base of 1000 by 15, a width of 500 gives height 7 and so a scale of 46, not 50.
void CExportOptionsDlg::KeepProportionsFromWidth()
{
    int nWidth = 0;
    if (!ReadIntItem(this, IDC_EXPORT_WIDTH, nWidth, m_nMinWidth, m_nMaxWidth, 0)) return;
    m_nWidth = nWidth;
    if (m_nBaseWidth <= 0) return;
    const int nHeight = (int)((long long)m_nWidth * m_nBaseHeight / m_nBaseWidth);
    if (nHeight <= 0) return;
    m_nHeight = nHeight;
    ShowInt(this, IDC_EXPORT_HEIGHT, m_nHeight);
    if (m_nBaseHeight > 0)
    {
        m_nScale = (int)((long long)m_nHeight * 100 / m_nBaseHeight);
        ShowInt(this, IDC_EXPORT_SCALE, m_nScale);
    }
}

bool CExportOptionsDlg::FocusLeftFor(int nId)
{
    wxWindow* pFocus = FindFocus();
    // No window of this program has the focus, for instance after a switch to another program;
    // that counts as leaving the field.
    if (!pFocus) return true;
    // A message box (a refused value's) or another window of the program
    // took the focus, or it came back: nothing was left for this dialog.
    if (wxGetTopLevelParent(pFocus) != this) return false;
    const int nFocus = pFocus->GetId();
    if (nFocus == nId) return false;
    // The focus going back to a value just refused (its edit still marked)
    // is the refusal's own doing: that value is not checked again.
    return !(nFocus == IDC_EXPORT_HEIGHT && m_bHeightEdited) &&
           !(nFocus == IDC_EXPORT_WIDTH && m_bWidthEdited) &&
           !(nFocus == IDC_EXPORT_QUALITY && m_bQualityEdited);
}

// The proportions come first, so that the commit already sees a matching pair of sizes. For the
// quality field only the commit applies.
void CExportOptionsDlg::OnLeaveSize(int nId)
{
    if (nId == IDC_EXPORT_HEIGHT && m_bHeightEdited) KeepProportionsFromHeight();
    if (nId == IDC_EXPORT_WIDTH && m_bWidthEdited) KeepProportionsFromWidth();
    CommitPageData();
}

// OK can arrive while the edited field still has the focus, before its leave handler has run, so
// the proportions are applied here as well. When both sizes are marked neither overrides the
// other, and both go to the exchange as typed. If the exchange refuses a value the dialog stays
// open.
void CExportOptionsDlg::OnOK()
{
    if (m_bHeightEdited && !m_bWidthEdited)
        KeepProportionsFromHeight();
    else if (m_bWidthEdited && !m_bHeightEdited)
        KeepProportionsFromWidth();
    if (UpdateData(TRUE)) EndModal(wxID_OK);
}

void CExportOptionsDlg::OnEnterKey(int /*nId*/)
{
    OnOK();
}

// The size is worked out from the base and not from the current fields, so stepping up and down
// again returns to the same numbers. Position 7 is 70 %, which makes 800 by 600 into 560 by 420.
// The reload then replaces any size that was typed.
void CExportOptionsDlg::OnScaleSpin(int nPosition)
{
    m_pScaleSpin->SetValue(nPosition);
    m_nScale = nPosition * 10;
    m_nHeight = m_nBaseHeight * m_nScale / 100;
    m_nWidth = m_nBaseWidth * m_nScale / 100;
    UpdateData(FALSE);
}

void CExportOptionsDlg::OnQualitySpin(bool bUp)
{
    // The arrows set the number of the edit beside them, from what it shows.
    int nQuality = m_pQualitySpin->GetValue();
    ReadIntText(this, IDC_EXPORT_QUALITY, nQuality, 10, 100, 0);
    nQuality = std::clamp(nQuality + (bUp ? 1 : -1), 10, 100);
    m_pQualitySpin->SetValue(nQuality);
    // Setting the text raises the same text event as typing, which marks the quality as edited.
    // m_nQuality itself is not changed here; it follows at the next exchange that saves.
    if (auto* pEdit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_EXPORT_QUALITY)))
        pEdit->SetValue(wxString::Format("%d", nQuality));
}

void CExportOptionsDlg::OnPickerNotify(wxCommandEvent& event)
{
    const int nCode = event.GetInt();
    switch (event.GetId())
    {
    case IDC_EXPORT_QUALITY_PICKER:
        if (nCode == PKN_DROPDOWN)
        {
            // Before the presets open they take what was typed, so that the
            // preset equal to it shows as the current one.
            UpdateData(TRUE);
            m_pQualityPicker->SetValue(m_nQuality);
        }
        else if (nCode == PKN_SELECT)
            PickQuality(m_pQualityPicker->GetValue());
        break;
    case IDC_EXPORT_BACKGROUND:
        if (nCode == PKN_SELECT) CommitPageData();
        break;
    default:
        event.Skip();
        break;
    }
}

// A chosen preset overrides what was typed, so the edit's mark is cleared and the fields are
// loaded from the members rather than saved.
void CExportOptionsDlg::PickQuality(int nQuality)
{
    m_nQuality = nQuality;
    if (m_pQualityPicker) m_pQualityPicker->SetValue(nQuality);
    m_bQualityEdited = 0;
    UpdateData(FALSE);
}

void CExportOptionsDlg::PickBackground(COLORREF cr)
{
    // The picker is set before the commit because the exchange reads the colour from the picker.
    // It exists only once OnInitDialog has run, so this must not be called earlier.
    m_pBackground->SetColor(cr);
    CommitPageData();
}
