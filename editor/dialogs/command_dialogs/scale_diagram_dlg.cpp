/*
 * Lets the user choose the percentage by which a diagram is scaled, or a fit to the page, and what
 * is scaled along with the objects. The choices live in m_choices, which DoDataExchange moves to
 * and from the controls. The permitted percentages come from the document and depend on the scope,
 * so ComputeLimits runs at the start and again when the scope changes, followed by CommitTyped to
 * bring the typed number within the new limits. The arrows change the edit's text alone; the next
 * reading of the edit takes it over.
 */
#include "editor/dialogs/command_dialogs/scale_diagram_dlg.h"

#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/common/dialog_strings.h"
#include "editor/model/layout/doc_scale.h"
#include "editor/shell/common/app_help.h"

#include <algorithm>
#include <cstdlib>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace
{
// The parent and the sizer are given separately because the boxes inside the group are children of
// its static box, while the others belong to the dialog.
wxCheckBox* AddCheck(wxWindow* pParent, wxSizer* pSizer, int nId, const char* pszLabel)
{
    auto* pCheck = new wxCheckBox(pParent, nId, wxString::FromUTF8(pszLabel));
    pSizer->Add(pCheck, 0, wxALL, 3);
    return pCheck;
}
} // namespace

CScaleDiagramDlg::CScaleDiagramDlg(CZarnDoc& doc, const CScaleDiagramChoices& choices,
                                   wxWindow* pParent)
    : CSmallDialog(pParent, "Scale Diagram"), m_choices(choices), m_doc(doc)
{
    RegisterDialogStrings();
    // Needs just the document and the choices, so it can run before the controls exist; the first
    // display already has its limits.
    ComputeLimits();
    // Styles are scaled only with the whole diagram.
    if (m_choices.bSelectedOnly) m_choices.bStyles = FALSE;

    // Left: the percentage, To page and what scales with the objects;
    // right: the buttons with the styles choice below them.
    auto* pLeft = new wxBoxSizer(wxVERTICAL);
    auto* pPercentRow = new wxBoxSizer(wxHORIZONTAL);
    pPercentRow->Add(new wxStaticText(this, wxID_ANY, "Percent:"), 0,
                     wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    wxTextCtrl* pEdit = MakeExchangeEdit(this, IDC_SCALE_PERCENT);
    pEdit->SetMinSize(wxSize(ConvertDialogToPixels(wxSize(36, 0)).x, -1));
    pPercentRow->Add(pEdit, 0, wxALIGN_CENTER_VERTICAL);
    wxSpinButton* pSpin = MakeStepperSpin(this, IDC_SCALE_PERCENT_SPIN);
    pPercentRow->Add(pSpin, 0, wxEXPAND);
    pLeft->Add(pPercentRow, 0, wxALL, 3);
    AddCheck(this, pLeft, IDC_SCALE_TO_PAGE, "To &page");
    auto* pWith = new wxStaticBoxSizer(wxVERTICAL, this);
    AddCheck(pWith->GetStaticBox(), pWith, IDC_SCALE_BORDERS, "Figure &borders");
    AddCheck(pWith->GetStaticBox(), pWith, IDC_SCALE_CONNECTORS, "&Connectors");
    AddCheck(pWith->GetStaticBox(), pWith, IDC_SCALE_TEXT, "&Text");
    AddCheck(pWith->GetStaticBox(), pWith, IDC_SCALE_SHADOWS, "&Drop shadows");
    pLeft->Add(pWith, 0, wxALL | wxEXPAND, 3);
    // Kept for the exchange, never shown.
    AddCheck(this, pLeft, IDC_SCALE_KEEP_ALIGNED, "Keep aligned to grid")->Hide();
    // The hidden boxes still carry their values through the exchange and can be found by id, as
    // OnScopeClicked does.
    AddCheck(this, pLeft, IDC_SCALE_SELECTED_ONLY, "Selected objects only")->Hide();

    auto* pRight = new wxBoxSizer(wxVERTICAL);
    AddButton(pRight, wxID_OK, "OK", true);
    AddButton(pRight, wxID_CANCEL, "Cancel");
    pRight->AddStretchSpacer();
    AddCheck(this, pRight, IDC_SCALE_STYLES, "Scale\nSt&yles");

    auto* pTop = new wxBoxSizer(wxHORIZONTAL);
    pTop->Add(pLeft, 1, wxALL | wxEXPAND, 6);
    pTop->Add(pRight, 0, wxALL | wxEXPAND, 6);
    SetSizer(pTop);

    // The veto comes after the step: the edit holds the percentage, and the button's own position
    // must not move and reach an end of its range.
    pSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& e) { OnSpin(true), e.Veto(); });
    pSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& e) { OnSpin(false), e.Veto(); });
    // To page scales to fit whatever the percentage: the percentage goes
    // empty while it is on and comes back as 100 % when it goes off.
    Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent&)
        {
            auto* pCheck = dynamic_cast<wxCheckBox*>(FindWindow(IDC_SCALE_TO_PAGE));
            m_choices.bToPage = pCheck && pCheck->GetValue() ? TRUE : FALSE;
            if (!m_choices.bToPage)
            {
                // Set before UpdateData below, which fills the edit from this member and enables
                // it again.
                m_choices.nPercent = 100;
                SetCtrlText(this, IDC_SCALE_PERCENT, "100%");
            }
            UpdateData(FALSE);
        },
        IDC_SCALE_TO_PAGE);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnScopeClicked(); }, IDC_SCALE_STYLES);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnScopeClicked(); }, IDC_SCALE_SELECTED_ONLY);
    Bind(wxEVT_CHAR_HOOK,
         [](wxKeyEvent& e)
         {
             if (e.GetKeyCode() == WXK_F1 && !e.HasAnyModifiers())
                 ShowAppHelp(IDH_SCALE_DIAGRAM);
             else
                 e.Skip();
         });
    Bind(wxEVT_HELP, [](wxHelpEvent&) { ShowAppHelp(IDH_SCALE_DIAGRAM); });
    m_bCentre = true;
}

void CScaleDiagramDlg::OnInitDialog()
{
    // The base class goes first, so that the selection covers the text in its final form and
    // typing replaces it.
    CSmallDialog::OnInitDialog();
    if (wxWindow* pEdit = FindWindow(IDC_SCALE_PERCENT))
    {
        pEdit->SetFocus();
        if (auto* pText = dynamic_cast<wxTextCtrl*>(pEdit)) pText->SelectAll();
    }
}

// Raising the minimum can lift it above the maximum: limits of 20 to 50 with a text minimum of 60
// give 60 and 50. Code that clamps therefore uses the larger of the two as its upper end, because
// std::clamp is undefined when the bounds are crossed.
void CScaleDiagramDlg::ComputeLimits()
{
    GetScaleLimits(m_doc, m_nMin, m_nMax, m_nBase, m_choices.bSelectedOnly);
    // Below the text minimum the smallest text would be unreadable.
    m_nMin = std::max(m_nMin, m_choices.nTextMin);
}

void CScaleDiagramDlg::CommitTyped()
{
    // With To page on the edit is empty; reading it would give 0 and replace the percentage by the
    // minimum.
    if (m_choices.bToPage) return;
    // "120%" reads 120; a text without a number reads 0.
    const int nTyped = std::atoi(GetCtrlText(this, IDC_SCALE_PERCENT));
    // With limits of 25 to 400, "500%" reads 500 and becomes 400, and an empty text becomes 25.
    const int nValue = std::clamp(nTyped, m_nMin, std::max(m_nMin, m_nMax));
    m_choices.nPercent = nValue;
    // A number within the limits leaves the text as typed, with or without its percent sign.
    if (nValue == nTyped) return;
    CString text;
    text.Format("%d%%", nValue);
    SetCtrlText(this, IDC_SCALE_PERCENT, text);
}

void CScaleDiagramDlg::OnScopeClicked()
{
    // The check boxes are read on their own: the typed percentage may lie
    // outside the old limits and is brought within the new ones below.
    auto checked = [this](int nId)
    {
        auto* pCheck = dynamic_cast<wxCheckBox*>(FindWindow(nId));
        return pCheck && pCheck->GetValue() ? TRUE : FALSE;
    };
    m_choices.bStyles = checked(IDC_SCALE_STYLES);
    m_choices.bSelectedOnly = checked(IDC_SCALE_SELECTED_ONLY);
    // Read before CommitTyped, which depends on it, and the scope flags before ComputeLimits for
    // the same reason.
    m_choices.bToPage = checked(IDC_SCALE_TO_PAGE);
    ComputeLimits();
    CommitTyped();
}

void CScaleDiagramDlg::OnSpin(bool bUp)
{
    // A step beyond the limits only beeps.
    const int nShown = std::atoi(GetCtrlText(this, IDC_SCALE_PERCENT));
    // Tested against the number shown, not the stored one, since the text may have been typed or
    // stepped since the last exchange.
    if ((bUp && nShown >= m_nMax) || (!bUp && nShown <= m_nMin))
    {
        wxBell();
        return;
    }
    BOOL bEmpty = FALSE;
    // The last argument is the stored percentage brought within the limits, so no value from an
    // earlier scope gets in. The result is written back with its percent sign, and
    // m_choices.nPercent is left for the next exchange.
    const int nValue =
        SpinIntText(this, bUp, IDC_SCALE_PERCENT, bEmpty, m_nMin, m_nMax, 1,
                    std::clamp(m_choices.nPercent, m_nMin, std::max(m_nMin, m_nMax)));
    CString text;
    text.Format("%d%%", nValue);
    SetCtrlText(this, IDC_SCALE_PERCENT, text);
}

void CScaleDiagramDlg::DoDataExchange(CDataExchange* pDX)
{
    // To page is exchanged first because the lines below depend on its new value. While it is on,
    // the percentage is neither read nor checked, and the stored one stays as it was.
    DDX_Check(pDX, IDC_SCALE_TO_PAGE, m_choices.bToPage);
    if (!m_choices.bToPage)
        DDXX_PercentEdit(pDX, IDC_SCALE_PERCENT, m_choices.nPercent, m_nMin, m_nMax,
                         IDS_SCALE_RANGE);
    else if (!pDX->m_bSaveAndValidate)
        SetCtrlText(this, IDC_SCALE_PERCENT, "");
    // Done in both directions, so the edit and its arrows follow To page after a reading as well.
    DDXX_EnableItem(pDX, IDC_SCALE_PERCENT, !m_choices.bToPage);
    DDXX_EnableItem(pDX, IDC_SCALE_PERCENT_SPIN, !m_choices.bToPage);
    DDX_Check(pDX, IDC_SCALE_KEEP_ALIGNED, m_choices.bKeepAligned);
    DDX_Check(pDX, IDC_SCALE_SELECTED_ONLY, m_choices.bSelectedOnly);
    DDX_Check(pDX, IDC_SCALE_BORDERS, m_choices.bBorders);
    DDX_Check(pDX, IDC_SCALE_CONNECTORS, m_choices.bConnectors);
    DDX_Check(pDX, IDC_SCALE_TEXT, m_choices.bText);
    DDX_Check(pDX, IDC_SCALE_SHADOWS, m_choices.bShadows);
    DDX_Check(pDX, IDC_SCALE_STYLES, m_choices.bStyles);
    DDXX_EnableItem(pDX, IDC_SCALE_TO_PAGE, m_choices.bToPageEnabled);
    DDXX_EnableItem(pDX, IDC_SCALE_SELECTED_ONLY, m_choices.bSelectionEnabled);
    // The styles box disappears for a scaling of selected objects, in line with the constructor,
    // which clears that choice.
    DDXX_ShowItem(pDX, IDC_SCALE_STYLES, !m_choices.bSelectedOnly);
}
