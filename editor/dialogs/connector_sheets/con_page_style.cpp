// The pages only the connector styles sheet has: Auto-Label (whether a new
// connector of the style gets a label, its text and where it goes) and
// Stamp (whether a new connector is made as a stamp of fixed length and
// orientation).
#include "editor/dialogs/connector_sheets/con_sheet.h"
#include "editor/dialogs/common/data_exchange.h"
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/figure_sheets/fig_page_helpers.h"
#include "editor/dialogs/common/message_dialogs.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/common/string_helpers.h"
#include "editor/shell/frame/ui_helpers.h"
#include "platform/ui/messages/msgbox_types.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Builds two pages and carries their values between the controls and the sheet they share through
// Data(). A check or radio click first saves the page with UpdateData(TRUE), then sets its flag in
// the sheet's mask and calls Changed(), which loads the page again. Typing only sets an edited
// flag and a mask flag; the text itself is read at the next save. Each load also enables or
// disables the dependent controls by the page's check box and refreshes the sheet's own controls,
// while m_bLoading keeps the handlers from taking those updates for edits by the user.
constexpr const char* kSect = "\\sect ";

// The index in this list is the choice the radio helpers work with: 0 is stored as position 0, 1
// as 1 and 2 as -1.
const std::initializer_list<int> kPositionIds = {IDC_CAUTO_INLINE, IDC_CAUTO_ABOVE,
                                                 IDC_CAUTO_BELOW};
// The orientation buttons in their order and the angle of each.
const std::initializer_list<int> kAngleIds = {IDC_CSTAMP_UP, IDC_CSTAMP_DOWN, IDC_CSTAMP_LEFT,
                                              IDC_CSTAMP_RIGHT};
// Entry i is the angle of button i in kAngleIds, so both lists and the loop over four entries in
// DoDataExchange must change together.
constexpr int kAngles[] = {0, 180, 270, 90};
// Bounds both the typed length and the one reached with the spin button.
constexpr int kMaxStampLength = 2560;

// Needs at least one entry in radios, since the id of the first is read to end the group. The
// caller adds the returned sizer to its own.
wxSizer* RadioBox(wxWindow* pPage, int nGroup, const char* pszCaption,
                  std::initializer_list<std::pair<int, const char*>> radios,
                  const std::function<void()>& onClick)
{
    auto* pBox = new wxStaticBoxSizer(new wxStaticBox(pPage, nGroup, pszCaption), wxVERTICAL);
    bool bFirst = true;
    for (const auto& [nId, pszText] : radios)
    {
        // bFirst is true for the first button alone, which starts the group; the others join it.
        wxRadioButton* pRadio = MakePageRadio(pBox->GetStaticBox(), nId, pszText, bFirst);
        bFirst = false;
        // The lambda holds its own copy of onClick, because the parameter is gone by the time a
        // button is clicked.
        pRadio->Bind(wxEVT_RADIOBUTTON, [onClick](wxCommandEvent&) { onClick(); });
        pBox->Add(pRadio, 0, wxALL, 2);
    }
    EndRadioGroup(pBox->GetStaticBox(), radios.begin()->first);
    return pBox;
}
} // namespace

// ---- Auto-Label ----

CCTabAutoLabel::CCTabAutoLabel(CCTabSheet* pSheet) : CCTabPage("Auto-Label", pSheet) {}

void CCTabAutoLabel::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    auto* pCheck =
        new wxCheckBox(this, IDC_CAUTO_CHECK, "&Automatically add a default label upon creation");
    pCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoLabel(); });
    pTop->Add(pCheck, 0, wxALL, 6);
    pTop->Add(new wxStaticText(this, IDC_CAUTO_TEXT_LABEL, "Label &text:"), 0, wxLEFT | wxRIGHT, 6);
    m_pEdit = new wxTextCtrl(this, IDC_CAUTO_EDIT, "", wxDefaultPosition, wxSize(300, 90),
                             wxTE_MULTILINE | wxTE_PROCESS_ENTER | wxVSCROLL | wxHSCROLL |
                                 wxTE_DONTWRAP | wxBORDER_SUNKEN);
    // Typing does not go through OnAutoLabel like the check box and the radio buttons, so a
    // keystroke does not save and reload the page.
    m_pEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextChanged(); });
    pTop->Add(m_pEdit, 1, wxEXPAND | wxALL, 6);
    pTop->Add(RadioBox(this, IDC_CAUTO_POS_GROUP, "Position",
                       {{IDC_CAUTO_INLINE, "In-line"},
                        {IDC_CAUTO_ABOVE, "Above (or right)"},
                        {IDC_CAUTO_BELOW, "Below (or left)"}},
                       [this] { OnAutoLabel(); }),
              0, wxEXPAND | wxALL, 6);
    SetSizer(pTop);
}

void CCTabAutoLabel::DoDataExchange(CDataExchange* pDX)
{
    CCTabSheet& d = Data();
    const bool bLoad = !pDX->m_bSaveAndValidate;
    // Set before any control is touched. On a save it becomes false here, which is why the early
    // return below need not clear it.
    m_bLoading = bLoad;
    if (bLoad)
    {
        const int p = d.m_nAutoLabelPos;
        // Position -1 gives choice 2, the Below button; a value other than 0, 1 and -1 gives -1,
        // which stands for no button.
        SetRadioChoice(this, kPositionIds, p == 0 ? 0 : p == 1 ? 1 : p == -1 ? 2 : -1);
        if (m_pEdit)
        {
            // The stored text can hold several fields split by kSect; the edit shows the first
            // one, turned from RTF into plain text.
            CString text;
            GetNthField(d.m_strAutoLabelText, kSect, 0, text);
            const wxString shown = wxString::FromUTF8(RtfToEditText(text).GetString());
            // An unchanged text is not set again, so typing keeps the caret.
            if (m_pEdit->GetValue() != shown) m_pEdit->ChangeValue(shown);
        }
    }
    else
    {
        const int nChoice = GetRadioChoice(this, kPositionIds);
        // The reverse of the mapping used on load. With no button chosen, the stored position
        // stays as it was.
        if (nChoice >= 0) d.m_nAutoLabelPos = nChoice == 0 ? 0 : nChoice == 1 ? 1 : -1;
    }
    DDX_Check(pDX, IDC_CAUTO_CHECK, d.m_bAutoLabel);
    if (!bLoad)
    {
        if (m_bTextEdited && m_pEdit)
        {
            // Typed text is escaped, never read as control words, and must
            // fit what the style keeps with its other fields.
            CString whole = EditTextToRtf(m_pEdit->GetValue().utf8_string().c_str());
            // The first field is what precedes the first separator; the
            // fields after it are kept whole.
            const int nSect = d.m_strAutoLabelText.Find(kSect);
            // With "A\sect B" stored and "X" typed, the separator is found at 1, Mid gives "\sect
            // B" and the result is "X\sect B". Without a separator the typed text replaces the
            // whole string.
            if (nSect >= 0) whole += d.m_strAutoLabelText.Mid(nSect);
            // The limit counts the escaped text together with the kept fields, so a short typed
            // text can still be refused. A length of exactly 512 passes.
            if (whole.GetLength() > kMaxConLabelText)
            {
                pDX->PrepareEditCtrl(IDC_CAUTO_EDIT);
                FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_CON_LABEL_TOO_LONG);
                pDX->Fail();
            }
            d.m_strAutoLabelText = whole;
            m_bTextEdited = 0;
        }
        return;
    }
    for (int nId : {IDC_CAUTO_TEXT_LABEL, IDC_CAUTO_EDIT, IDC_CAUTO_POS_GROUP, IDC_CAUTO_INLINE,
                    IDC_CAUTO_ABOVE, IDC_CAUTO_BELOW})
        DDXX_EnableItem(pDX, nId, d.m_bAutoLabel);
    // Done while m_bLoading is still true, so events raised by the refresh are ignored by this
    // page's handlers.
    d.UpdateData(FALSE);
    m_bLoading = false;
}

void CCTabAutoLabel::OnTextChanged()
{
    // Text events can also arrive while the page is being built or loaded; those are not edits and
    // must not set the flags.
    if (m_bLoading || !IsPageCreated()) return;
    m_bTextEdited = 1;
    Data().m_mask.m_bStyleFlags[CSMASK_AUTOLABELTEXT] = 1;
    Data().UpdateApplyButton();
}

void CCTabAutoLabel::OnAutoLabel()
{
    // Serves both the check box and the position buttons, so either one sets the same mask flag.
    // When the save is refused, no flag is set and the page is not reloaded.
    if (m_bLoading || !UpdateData(TRUE)) return;
    Data().m_mask.m_bStyleFlags[CSMASK_AUTOLABEL] = 1;
    Changed();
}

// ---- Stamp ----

CCTabFragment::CCTabFragment(CCTabSheet* pSheet) : CCTabPage("Stamp", pSheet) {}

void CCTabFragment::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    auto* pCheck = new wxCheckBox(this, IDC_CSTAMP_CHECK,
                                  "&Create as stamp with fixed length and orientation");
    pCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnStamp(); });
    pTop->Add(pCheck, 0, wxALL, 6);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    pRow->Add(new wxStaticText(this, IDC_CSTAMP_LENGTH_LABEL, "L&ength:"), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    wxTextCtrl* pEdit = MakeExchangeEdit(this, IDC_CSTAMP_LENGTH);
    pEdit->SetMinSize(wxSize(DialogUnitsToPixelsX(this, 40), -1));
    pRow->Add(pEdit, 0, wxALIGN_CENTER_VERTICAL);
    wxSpinButton* pSpin = MakeStepperSpin(this, IDC_CSTAMP_SPIN);
    pRow->Add(pSpin, 0, wxEXPAND);
    pTop->Add(pRow, 0, wxALL, 6);
    pTop->Add(RadioBox(this, IDC_CSTAMP_GROUP, "Orientation",
                       {{IDC_CSTAMP_UP, "&Up"},
                        {IDC_CSTAMP_DOWN, "&Down"},
                        {IDC_CSTAMP_LEFT, "&Left"},
                        {IDC_CSTAMP_RIGHT, "&Right"}},
                       [this] { OnAngle(); }),
              0, wxEXPAND | wxALL, 6);
    SetSizer(pTop);

    // Only notes that the length was edited. Checking the range here would reject numbers that are
    // still being typed.
    pEdit->Bind(wxEVT_TEXT,
                [this](wxCommandEvent& e)
                {
                    e.Skip();
                    if (m_bLoading || !IsPageCreated()) return;
                    m_bLengthEdited = 1;
                    Data().m_mask.m_bStyleFlags[CSMASK_FRAGMENTLENGTH] = 1;
                    Data().UpdateApplyButton();
                });
    pEdit->Bind(wxEVT_KILL_FOCUS,
                [this](wxFocusEvent& e)
                {
                    e.Skip();
                    // The commit waits until the focus event has been handled, so a message about
                    // a refused length does not open in the middle of the focus change. The page
                    // is tested at that later time because it may be gone by then.
                    CallAfter(
                        [this]
                        {
                            if (IsPageCreated()) CommitPageData();
                        });
                });
    // The veto keeps the spin button's own position unchanged, so it just reports the direction;
    // the length lives in the edit and the sheet.
    pSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& e) { StepSpin(true), e.Veto(); });
    pSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& e) { StepSpin(false), e.Veto(); });
}

void CCTabFragment::DoDataExchange(CDataExchange* pDX)
{
    CCTabSheet& d = Data();
    const bool bLoad = !pDX->m_bSaveAndValidate;
    m_bLoading = bLoad;
    if (bLoad)
    {
        // An angle of 90 finds index 3, the Right button. An angle missing from the table leaves
        // -1, and a save with no button chosen keeps the stored angle.
        int nChoice = -1;
        for (int i = 0; i < 4; ++i)
            if (kAngles[i] == d.m_nStampAngle) nChoice = i;
        SetRadioChoice(this, kAngleIds, nChoice);
    }
    else if (const int nChoice = GetRadioChoice(this, kAngleIds); nChoice >= 0)
        d.m_nStampAngle = kAngles[nChoice];
    DDX_Check(pDX, IDC_CSTAMP_CHECK, d.m_bStamp);
    // Takes the edited flag and the mask flag by address, so the exchange works on the same flags
    // that the text handler sets.
    DDXX_LengthEdit(pDX, IDC_CSTAMP_LENGTH, d.m_nStampLength, 0, kMaxStampLength,
                    IDS_CON_STAMP_LENGTH_RANGE, FALSE, &m_bLengthEdited,
                    &d.m_mask.m_bStyleFlags[CSMASK_FRAGMENTLENGTH], FALSE);
    if (bLoad)
    {
        for (int nId : {IDC_CSTAMP_LENGTH_LABEL, IDC_CSTAMP_LENGTH, IDC_CSTAMP_GROUP, IDC_CSTAMP_UP,
                        IDC_CSTAMP_DOWN, IDC_CSTAMP_LEFT, IDC_CSTAMP_RIGHT, IDC_CSTAMP_SPIN})
            DDXX_EnableItem(pDX, nId, d.m_bStamp);
        d.UpdateData(FALSE);
    }
    m_bLoading = false;
}

void CCTabFragment::OnStamp()
{
    if (m_bLoading || !UpdateData(TRUE)) return;
    Data().m_mask.m_bStyleFlags[CSMASK_FRAGMENTCREATION] = 1;
    Changed();
}

void CCTabFragment::OnAngle()
{
    if (m_bLoading || !UpdateData(TRUE)) return;
    Data().m_mask.m_bStyleFlags[CSMASK_FRAGMENTANGLE] = 1;
    Changed();
}

void CCTabFragment::StepSpin(bool bUp)
{
    CCTabSheet& d = Data();
    BOOL bEmpty = FALSE;
    const int nNew =
        SpinLength(this, bUp, IDC_CSTAMP_LENGTH, bEmpty, 0.0f, (float)kMaxStampLength, 1);
    // At a limit the step can give the stored length again; then nothing is marked as changed.
    if (nNew != d.m_nStampLength)
    {
        // Cleared before the save so that the text in the edit does not count as a pending entry.
        // The save still stores the page's other values, which the reload in Changed() would
        // otherwise overwrite.
        m_bLengthEdited = 0;
        if (UpdateData(TRUE))
        {
            // Must follow UpdateData(TRUE), which exchanges this same member.
            d.m_nStampLength = nNew;
            d.m_mask.m_bStyleFlags[CSMASK_FRAGMENTLENGTH] = 1;
            Changed();
            // Repaints the edit at once, so the number keeps up while the spin button is held
            // down.
            if (wxWindow* p = FindWindow(IDC_CSTAMP_LENGTH)) p->Update();
        }
    }
    m_bLengthEdited = 0;
}
