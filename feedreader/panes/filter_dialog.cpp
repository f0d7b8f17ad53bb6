/*
 * Runs the watch rule form: a modal dialog whose members sit between the controls and the stored
 * rules. OnInit fills the list and then arms change tracking; picking a rule copies it into the
 * members, and Exchange pushes them to the controls. User edits come back through OnFieldChange,
 * which decides whether Apply is enabled. Apply, Delete and the enable button write to the
 * database at once, so Close only ends the dialog. m_rules keeps the order of the list box, so one
 * index serves both.
 */
#include "feedreader/panes/filter_dialog.h"

#include "feedreader/panes/channel_dialogs.h"
#include "feedreader/panes/pane_services.h"
#include "feedreader/store/news_database.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <mutex>

namespace
{
// The order here is the order of the choice entries. ApplyRule stores the entry index plus one, so
// reordering the ids would change the meaning of rules already saved.
constexpr int kFieldTexts[] = {504, 127, 128, 506};
// The index in this array is the action code that the rule stores, so the order must stay as it
// is.
constexpr int kActionButtons[] = {IDC_FILTER_ALERT, IDC_FILTER_DELETE_ITEM, IDC_FILTER_MOVE};
// Index 0 or 1 is a form value only; SelectRule and ApplyRule translate it from and to the
// expression constants of the rule.
constexpr int kExpressionButtons[] = {IDC_FILTER_NATURAL, IDC_FILTER_REGULAR};

// The strings are registered on the first lookup, once even with several threads, so no caller has
// to prepare the table beforehand.
CString Text(UINT id)
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterStrings({
                           {504, "News Title"},
                           {127, "News Summary"},
                           {128, "News Title & Summary"},
                           {506, "News URL"},
                           {372, "All Channels"},
                           {508, "Disable"},
                           {130, "Enable"},
                       });
                   });
    return PaneText(id);
}

wxString FilterWx(const CString& text)
{
    return wxString::FromUTF8(text.GetString());
}

// The layout numbers in the constructor are in the dialog's own units; this mapping turns them
// into what the controls take.
wxRect FilterUnits(wxWindow* pDialog, int x, int y, int cx, int cy)
{
    return SRMLMapDialogRect(pDialog, wxRect(x, y, cx, cy));
}

// The extra arguments go between the id and the position, where a label or an initial text stands
// in the wxWidgets constructors. With none, as for a list box, the position follows the id
// directly. The parent window owns the new control and deletes it.
template <class W, class... A> W* Add(wxWindow* pDialog, int id, wxRect rc, A... args)
{
    wxRect px = FilterUnits(pDialog, rc.x, rc.y, rc.width, rc.height);
    return new W(pDialog, id, args..., px.GetPosition(), px.GetSize());
}

// The style comes after the size in these constructors, so it cannot travel in the argument pack
// of Add.
template <class W>
W* AddStyled(wxWindow* pDialog, int id, wxRect rc, const wxString& label, long style)
{
    wxRect px = FilterUnits(pDialog, rc.x, rc.y, rc.width, rc.height);
    return new W(pDialog, id, label, px.GetPosition(), px.GetSize(), style);
}
} // namespace

CDlgFilter::CDlgFilter(wxWindow* pParent) : CSRMLDialog(pParent, wxID_ANY, "News Watch Editor")
{
    int cx = 340, cy = 236;
    SRMLMapDialogSize(this, cx, cy);
    SetClientSize(cx, cy);
    Add<wxStaticText>(this, wxID_ANY, {7, 7, 110, 8}, "News watches:");
    Add<wxListBox>(this, IDC_FILTER_LIST, {7, 18, 110, 170});
    Add<wxButton>(this, IDC_FILTER_NEW, {7, 194, 34, 14}, "New");
    Add<wxButton>(this, IDC_FILTER_DELETE, {45, 194, 34, 14}, "Delete");
    Add<wxButton>(this, IDC_FILTER_ENABLE, {83, 194, 34, 14}, "Enable");

    Add<wxStaticText>(this, wxID_ANY, {125, 9, 50, 8}, "Name:");
    Add<wxTextCtrl>(this, IDC_FILTER_NAME, {178, 7, 155, 12}, wxString());
    Add<wxStaticText>(this, wxID_ANY, {125, 25, 50, 8}, "Find:");
    Add<wxTextCtrl>(this, IDC_FILTER_PATTERN, {178, 23, 155, 12}, wxString());
    Add<wxStaticText>(this, wxID_ANY, {125, 41, 50, 8}, "In:");
    m_pField = Add<wxChoice>(this, IDC_FILTER_FIELD, {178, 39, 155, 12});
    Add<wxCheckBox>(this, IDC_FILTER_EXACT, {178, 55, 155, 10}, "Exact Match");
    Add<wxCheckBox>(this, IDC_FILTER_WHOLE_WORD, {178, 66, 155, 10}, "Match Whole Word");
    Add<wxCheckBox>(this, IDC_FILTER_CASE, {178, 77, 155, 10}, "Match Case");
    // wxRB_GROUP starts a radio group. The action buttons start their own at "Alert me", so
    // choosing an action does not uncheck the kind of expression.
    AddStyled<wxRadioButton>(this, IDC_FILTER_NATURAL, {178, 91, 155, 10}, "Natural Expression",
                             wxRB_GROUP);
    Add<wxRadioButton>(this, IDC_FILTER_REGULAR, {178, 102, 155, 10}, "Regular Expression");

    Add<wxStaticBox>(this, wxID_ANY, {125, 116, 208, 62}, "Action");
    AddStyled<wxRadioButton>(this, IDC_FILTER_ALERT, {131, 127, 195, 10}, "Alert me", wxRB_GROUP);
    Add<wxRadioButton>(this, IDC_FILTER_DELETE_ITEM, {131, 138, 195, 10}, "Delete the news item");
    Add<wxRadioButton>(this, IDC_FILTER_MOVE, {131, 149, 195, 10}, "Move to the folder below");
    // Read-only because the path is for display: the rule keeps the id picked with Browse, not
    // this text.
    AddStyled<wxTextCtrl>(this, IDC_FILTER_FOLDER, {131, 161, 140, 12}, wxString(), wxTE_READONLY);
    Add<wxButton>(this, IDC_FILTER_BROWSE_FOLDER, {275, 160, 50, 14}, "Browse...");

    Add<wxStaticText>(this, wxID_ANY, {125, 185, 50, 8}, "Apply To:");
    AddStyled<wxTextCtrl>(this, IDC_FILTER_APPLY_TO, {178, 183, 101, 12}, wxString(),
                          wxTE_READONLY);
    Add<wxButton>(this, IDC_FILTER_BROWSE_APPLY_TO, {283, 182, 50, 14}, "Browse...");

    Add<wxButton>(this, IDC_FILTER_APPLY, {229, 215, 50, 14}, "Apply");
    Add<wxButton>(this, IDOK, {283, 215, 50, 14}, "Close");
    SetEscapeId(IDCANCEL);
    SetAffirmativeId(IDOK);

    Bind(wxEVT_INIT_DIALOG, &CDlgFilter::OnInit, this);
    // Command events of the child controls propagate up to the dialog, so one binding per event
    // type is enough and the handlers tell the controls apart by id.
    Bind(wxEVT_BUTTON, &CDlgFilter::OnButton, this);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { SelectRule(); });
    Bind(wxEVT_CHOICE, &CDlgFilter::OnChange, this);
    Bind(wxEVT_TEXT, &CDlgFilter::OnChange, this);
    Bind(wxEVT_CHECKBOX, &CDlgFilter::OnChange, this);
    Bind(wxEVT_RADIOBUTTON, &CDlgFilter::OnChange, this);
}

void CDlgFilter::OnInit(wxInitDialogEvent& event)
{
    event.Skip();
    m_pList = dynamic_cast<wxListBox*>(FindWindow(IDC_FILTER_LIST));
    m_pField = dynamic_cast<wxChoice*>(FindWindow(IDC_FILTER_FIELD));
    FillList();
    if (m_pField)
    {
        m_pField->Clear();
        for (int text : kFieldTexts)
            m_pField->Append(FilterWx(Text(text)));
    }
    UpdateButtons();
    // No rule is selected yet; SelectRule or a successful Apply turns the button on.
    if (wxWindow* enable = FindWindow(IDC_FILTER_ENABLE)) enable->Enable(false);
    if (wxWindow* applyTo = FindWindow(IDC_FILTER_APPLY_TO))
        static_cast<wxTextCtrl*>(applyTo)->ChangeValue(FilterWx(Text(372)));
    Exchange(true);
    CentreOnParent();
    // The list box is left without the focus: taking it, the toolkit's list
    // would select its first rule on its own.
    if (wxWindow* name = FindWindow(IDC_FILTER_NAME)) name->SetFocus();
    // From here on control events count as edits. Until now the flag was false, so events raised
    // while the form was being filled were ignored.
    m_bExchanging = true;
}

// Apply needs both an edit since the last load or save and a complete form.
void CDlgFilter::UpdateButtons()
{
    if (wxWindow* apply = FindWindow(IDC_FILTER_APPLY)) apply->Enable(m_bModified && m_bValid);
}

void CDlgFilter::Exchange(bool bToControls)
{
    // The flag is a gate: true lets OnFieldChange handle events, false blocks it. It is closed
    // during the transfer, so that setting a control cannot re-enter here and read back a
    // half-filled form, and afterwards returns to its earlier state.
    bool previous = m_bExchanging;
    m_bExchanging = false;
    if (m_pField)
    {
        if (bToControls)
            m_pField->SetSelection(m_nField);
        else
            m_nField = m_pField->GetSelection();
    }
    auto* name = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_FILTER_NAME));
    auto* pattern = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_FILTER_PATTERN));
    if (name && pattern)
    {
        if (bToControls)
        {
            // ChangeValue raises no text event, unlike SetValue.
            name->ChangeValue(FilterWx(m_strName));
            pattern->ChangeValue(FilterWx(m_strPattern));
        }
        else
        {
            m_strName = name->GetValue().utf8_str().data();
            m_strPattern = pattern->GetValue().utf8_str().data();
        }
        auto radio = [this, bToControls](const int* ids, int count, int& index)
        {
            // On the way back the index starts at -1, so a group without a checked button does not
            // keep its old choice. ApplyRule stores an action of -1 as 0 and an expression of -1
            // as natural.
            if (!bToControls) index = -1;
            for (int i = 0; i < count; ++i)
                if (auto* button = dynamic_cast<wxRadioButton*>(FindWindow(ids[i])))
                {
                    if (bToControls)
                        button->SetValue(i == index);
                    else if (button->GetValue())
                        index = i;
                }
        };
        radio(kActionButtons, 3, m_nAction);
        radio(kExpressionButtons, 2, m_nExpression);
        auto check = [this, bToControls](int id, int& value)
        {
            if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id)))
            {
                if (bToControls)
                    box->SetValue(value != 0);
                else
                    value = box->GetValue() ? 1 : 0;
            }
        };
        check(IDC_FILTER_WHOLE_WORD, m_nWholeWord);
        check(IDC_FILTER_CASE, m_nCase);
        check(IDC_FILTER_EXACT, m_nExact);
    }
    m_bExchanging = previous;
}

// Rebuilds m_rules and the list box in the same order, since the other methods use a list index
// directly as an index into m_rules. Clearing the box drops the selection, so a caller that needs
// it must set it again.
void CDlgFilter::FillList()
{
    m_rules.clear();
    if (m_pList) m_pList->Clear();
    if (CNewsDataBase* db = CNewsDataBase::Instance()) db->LoadFilters(m_rules, false);
    for (const CFilterRule& rule : m_rules)
    {
        CString line = rule.m_strName;
        if (!rule.m_bIsActive) line += " (disabled)";
        if (m_pList) m_pList->Append(FilterWx(line));
    }
}

// An id of 0 or less means no channel: the scope then shows the text for all channels, the target
// folder stays empty. The path stays empty too when there is no database.
void CDlgFilter::ShowPath(int id, long nChannelId, bool bAllWhenNone)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id));
    if (!edit) return;
    CString path;
    if (nChannelId > 0)
    {
        if (CNewsDataBase* db = CNewsDataBase::Instance()) db->GetChannelPath(nChannelId, path);
    }
    else if (bAllWhenNone)
        path = Text(372);
    edit->ChangeValue(FilterWx(path));
}

void CDlgFilter::SelectRule()
{
    int selection = m_pList ? m_pList->GetSelection() : wxNOT_FOUND;
    if (selection == wxNOT_FOUND || selection >= (int)m_rules.size()) return;
    m_nCurrent = selection;
    const CFilterRule& rule = m_rules[selection];
    // The button offers the opposite of the rule's state: m_bEnableMode is true when the next
    // press enables the rule.
    m_bEnableMode = !rule.m_bIsActive;
    if (wxWindow* enable = FindWindow(IDC_FILTER_ENABLE))
    {
        enable->SetLabel(FilterWx(Text(m_bEnableMode ? 130 : 508)));
        enable->Enable();
    }
    m_nFilterID = rule.m_nFilterID;
    m_nApplyTo = rule.m_nChannelID;
    m_strName = rule.m_strName;
    m_strPattern = rule.m_strPattern;
    // Stored fields run from 1 to 4, choice entries from 0 to 3: a stored 3 selects entry 2, and a
    // value outside the range, such as 9, falls back to entry 0.
    m_nField = rule.m_nField >= 1 && rule.m_nField <= 4 ? (int)rule.m_nField - 1 : 0;
    m_nExpression = rule.m_nExpression == CFilterRule::ExpressionRegular ? 1 : 0;
    m_nAction = rule.m_nAction >= 0 && rule.m_nAction <= 2 ? (int)rule.m_nAction : 0;
    // The action data is read as a folder id for move rules alone.
    if (m_nAction == CFilterRule::ActionMove) m_nFolder = rule.m_nActionData;
    // The match options are bits of one stored number, split into a member per check box here and
    // joined again in ApplyRule.
    m_nWholeWord = (rule.m_nMatch & CFilterRule::MatchWholeWord) ? 1 : 0;
    m_nCase = (rule.m_nMatch & CFilterRule::MatchCase) ? 1 : 0;
    m_nExact = (rule.m_nMatch & CFilterRule::MatchExact) ? 1 : 0;
    ShowPath(IDC_FILTER_APPLY_TO, m_nApplyTo, true);
    ShowPath(IDC_FILTER_FOLDER, m_nAction == CFilterRule::ActionAlert ? 0 : m_nFolder, false);
    Exchange(true);
    // Loading a rule is not an edit, so Apply stays disabled until the user changes something.
    m_bModified = false;
    m_bValid = !m_strName.IsEmpty() && !m_strPattern.IsEmpty();
    UpdateButtons();
}

// Reads the whole form back, whichever control changed, and then checks it: a name and a pattern
// are required, and a move rule also needs a folder, so one with m_nFolder 0 leaves Apply
// disabled.
void CDlgFilter::OnFieldChange()
{
    if (!m_bExchanging) return;
    Exchange(false);
    m_bValid = !m_strName.IsEmpty() && !m_strPattern.IsEmpty() &&
               (m_nAction != CFilterRule::ActionMove || m_nFolder > 0);
    m_bModified = true;
    UpdateButtons();
}

void CDlgFilter::OnChange(wxCommandEvent& event)
{
    if (event.GetId() == IDC_FILTER_LIST) return;
    OnFieldChange();
}

// Picks the move target when bTarget is set, otherwise the scope of the rule. Cancelling returns
// before any member or shown path changes.
void CDlgFilter::BrowseFolder(bool bTarget)
{
    long chosen = 0;
    CString path;
    if (m_pickFolder)
    {
        if (!m_pickFolder(bTarget, chosen, path)) return;
    }
    else
    {
        CDlgFolder dlg(this);
        dlg.m_bFolderOnly = bTarget;
        if (RunPaneDialog(dlg) != IDOK) return;
        chosen = dlg.m_nChosenItem;
        path = dlg.m_strChosenPath;
    }
    if (bTarget)
        m_nFolder = chosen;
    else
        m_nApplyTo = chosen;
    ShowPath(bTarget ? IDC_FILTER_FOLDER : IDC_FILTER_APPLY_TO, chosen, !bTarget);
    bool previous = m_bExchanging;
    // The pick reaches its read-only field through ChangeValue, which raises no event, so the edit
    // is reported by hand. The gate is forced open for the call, or OnFieldChange could return at
    // once.
    m_bExchanging = true;
    OnFieldChange();
    m_bExchanging = previous;
}

void CDlgFilter::NewRule()
{
    // An index of -1 makes ApplyRule build a new record instead of overwriting a listed one.
    // Nothing is stored until then.
    m_nCurrent = -1;
    m_nFilterID = 0;
    m_nApplyTo = 0;
    m_nFolder = 0;
    m_nExpression = m_nAction = m_nField = 0;
    m_nExact = m_nWholeWord = m_nCase = 0;
    m_strName.Empty();
    m_strPattern.Empty();
    // Delete and Enable act on the list selection, so without one they leave the rules alone.
    if (m_pList) m_pList->SetSelection(wxNOT_FOUND);
    if (auto* applyTo = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_FILTER_APPLY_TO)))
        applyTo->ChangeValue("All Channels");
    if (auto* folder = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_FILTER_FOLDER)))
        folder->ChangeValue(wxString());
    Exchange(true);
}

// Saves the record first and changes m_rules and the list afterwards: when Save fails, both still
// show what is stored and the form keeps its modified mark.
void CDlgFilter::ApplyRule()
{
    m_bChanged = true;
    Exchange(false);
    // A regular expression that does not compile would never match: it is
    // refused here instead of being stored.
    if (m_nExpression == 1 && !CFilterRule::IsValidRegex(m_strPattern))
    {
        PaneMessageBox(this, "The pattern is not a valid regular expression.", "News Watch",
                       MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    bool isNew = m_nCurrent < 0 || m_nCurrent >= (int)m_rules.size();
    // Starting from the listed copy keeps what the form has no control for, such as the active
    // state.
    CFilterRule record = isNew ? CFilterRule() : m_rules[m_nCurrent];
    record.m_nFilterID = m_nFilterID;
    record.m_nChannelID = m_nApplyTo;
    record.m_strName = m_strName;
    record.m_strPattern = m_strPattern;
    // Back to the stored range: entry 2 is saved as field 3.
    record.m_nField = m_nField + 1;
    record.m_nExpression =
        m_nExpression == 1 ? CFilterRule::ExpressionRegular : CFilterRule::ExpressionNatural;
    record.m_nAction = m_nAction >= 0 && m_nAction <= 2 ? m_nAction : 0;
    record.m_nActionData = m_nFolder;
    record.m_nMatch = (m_nWholeWord ? CFilterRule::MatchWholeWord : 0) |
                      (m_nCase ? CFilterRule::MatchCase : 0) |
                      (m_nExact ? CFilterRule::MatchExact : 0);
    long newId = 0;
    if (!record.Save(&newId)) return;
    if (isNew)
    {
        // The new row's id is kept, so that a second Apply updates it and
        // Enable and Delete reach it.
        record.m_nFilterID = m_nFilterID = newId;
        m_rules.push_back(record);
        if (m_pList)
        {
            m_pList->Append(FilterWx(record.m_strName));
            m_pList->SetSelection((int)m_rules.size() - 1);
        }
        m_nCurrent = (int)m_rules.size() - 1;
        // A new rule is treated as active, so the button offers to disable it.
        m_bEnableMode = false;
        if (wxWindow* enable = FindWindow(IDC_FILTER_ENABLE))
        {
            enable->SetLabel(FilterWx(Text(508)));
            enable->Enable();
        }
    }
    else
    {
        m_rules[m_nCurrent] = record;
        if (m_pList)
        {
            // SetString replaces the whole line, so the suffix of a disabled rule has to be added
            // again.
            CString line = record.m_strName;
            if (!record.m_bIsActive) line += " (disabled)";
            m_pList->SetString(m_nCurrent, FilterWx(line));
        }
    }
    m_bModified = false;
    UpdateButtons();
}

void CDlgFilter::DeleteRule()
{
    m_bChanged = true;
    int selection = m_pList ? m_pList->GetSelection() : wxNOT_FOUND;
    if (selection == wxNOT_FOUND || selection >= (int)m_rules.size()) return;
    m_nCurrent = selection;
    CNewsDataBase* db = CNewsDataBase::Instance();
    // The list is rebuilt only after the row has gone from the database; on failure the rule stays
    // listed.
    if (!db || !db->ExecFormat("DELETE FROM tblFiltersV11 WHERE FilterID=%ld",
                               m_rules[selection].m_nFilterID))
        return;
    FillList();
}

void CDlgFilter::ToggleRule()
{
    m_bChanged = true;
    int selection = m_pList ? m_pList->GetSelection() : wxNOT_FOUND;
    if (selection == wxNOT_FOUND || selection >= (int)m_rules.size()) return;
    m_nCurrent = selection;
    CFilterRule& rule = m_rules[selection];
    if (!rule.SetColumn("IsActive", m_bEnableMode ? 1 : 0)) return;
    // FillList clears m_rules, so the reference rule must not be used after this call.
    FillList();
    // The rebuilt list has lost its selection. Setting it from code raises no list event, so
    // SelectRule does not run and the form keeps its contents.
    if (m_pList && selection < (int)m_pList->GetCount()) m_pList->SetSelection(selection);
    // The next press must undo this one, so the mode and the label flip together.
    m_bEnableMode = !m_bEnableMode;
    if (wxWindow* enable = FindWindow(IDC_FILTER_ENABLE))
        enable->SetLabel(FilterWx(Text(m_bEnableMode ? 130 : 508)));
}

void CDlgFilter::OnButton(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case IDC_FILTER_APPLY:
        ApplyRule();
        break;
    case IDC_FILTER_NEW:
        NewRule();
        break;
    case IDC_FILTER_DELETE:
        DeleteRule();
        break;
    case IDC_FILTER_ENABLE:
        ToggleRule();
        break;
    case IDC_FILTER_BROWSE_FOLDER:
        BrowseFolder(true);
        break;
    case IDC_FILTER_BROWSE_APPLY_TO:
        BrowseFolder(false);
        break;
    case IDOK:
        // Leaves the last form values in the members; nothing is saved here, since only Apply
        // stores the form.
        Exchange(false);
        EndModal(IDOK);
        break;
    case IDCANCEL:
        EndModal(IDCANCEL);
        break;
    default:
        event.Skip();
        break;
    }
}
