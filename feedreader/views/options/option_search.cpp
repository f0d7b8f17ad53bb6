#include "feedreader/views/options/option_search.h"

#include "feedreader/panes/pane_services.h"
#include "feedreader/plugin/plugin_globals.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <wx/app.h>
#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

wxDEFINE_EVENT(EVT_SMLISTBOX_CHANGED, wxCommandEvent);

namespace
{
wxString Wx(const char* psz)
{
    return wxString::FromUTF8(psz ? psz : "");
}
} // namespace

// ---- CSMListBox -------------------------------------------------------------------------------

CSMListBox::CSMListBox(wxWindow* pParent, int id, const wxPoint& pos, const wxSize& size)
    : wxVListBox(pParent, id, pos, size, wxBORDER_SUNKEN)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

CSMListBox::~CSMListBox()
{
    if (wxTextCtrl* edit = m_pInPlaceEdit.get()) edit->Destroy();
}

int CSMListBox::AddString(const char* pszText)
{
    m_items.emplace_back(pszText ? pszText : "");
    SetItemCount(m_items.size());
    Refresh();
    return (int)m_items.size() - 1;
}

void CSMListBox::DeleteString(int nIndex)
{
    if (nIndex < 0 || nIndex >= (int)m_items.size()) return;
    m_items.erase(m_items.begin() + nIndex);
    SetSelection(wxNOT_FOUND);
    SetItemCount(m_items.size());
    Refresh();
}

CString CSMListBox::GetText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= (int)m_items.size()) return CString();
    return m_items[(size_t)nIndex];
}

void CSMListBox::SetCurSel(int nIndex)
{
    SetSelection(nIndex >= 0 && nIndex < (int)m_items.size() ? nIndex : wxNOT_FOUND);
}

wxCoord CSMListBox::OnMeasureItem(size_t) const
{
    return GetCharHeight() + 4;
}

void CSMListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(
        wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(rect);
    if (IsCurrent(n) && HasFocus())
    {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(rect);
    }
}

void CSMListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_items.size()) return;
    wxColour colour = IsSelected(n)  ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                      : !IsEnabled() ? wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)
                                     : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    wxString text = Wx(m_items[n]);
    wxFont font = GetFont();
    if (m_items[n] == m_strDefaultText)
    {
        font.SetNumericWeight(700);
        text += " (Default)";
    }
    dc.SetFont(font);
    dc.SetTextForeground(colour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxSize extent = dc.GetTextExtent(text);
    wxRect rc(rect.x + 5, rect.y, std::max(0, rect.width - 5), rect.height);
    dc.SetClippingRegion(rc);
    dc.DrawText(text, rc.x, rc.y + (rc.height - extent.y) / 2);
    dc.DestroyClippingRegion();
}

void CSMListBox::BeginEdit(std::function<bool(const CString&)> validator)
{
    m_nEditIndex = GetCurSel();
    if (m_nEditIndex < 0) return;
    m_validator = std::move(validator);
    // From the item's top to 4 pixels below its bottom.
    wxRect rc = GetItemRect((size_t)m_nEditIndex);
    rc.height += 4;
    if (wxTextCtrl* old = m_pInPlaceEdit.get())
    {
        old->Hide();
        wxTheApp->ScheduleForDestruction(old);
    }
    auto* edit = new wxTextCtrl(this, wxID_ANY, Wx(m_items[(size_t)m_nEditIndex]), rc.GetPosition(),
                                rc.GetSize(), wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
    m_pInPlaceEdit = edit;
    edit->SetFont(GetFont());
    edit->Bind(wxEVT_CHAR_HOOK,
               [this](wxKeyEvent& event)
               {
                   if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
                       CommitEdit();
                   else if (event.GetKeyCode() == WXK_ESCAPE)
                       CancelEdit();
                   else
                       event.Skip();
               });
    edit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CommitEdit(); });
    edit->Bind(wxEVT_KILL_FOCUS,
               [this, edit](wxFocusEvent& event)
               {
                   event.Skip();
                   // Ended once the focus has settled, outside the editor's own event.
                   CallAfter(
                       [this, edit]
                       {
                           if (m_pInPlaceEdit.get() == edit) EndEdit();
                       });
               });
    edit->SetFocus();
    edit->SelectAll();
    edit->SetInsertionPointEnd();
    edit->SelectAll();
    m_bCancelled = false;
}

void CSMListBox::CommitEdit()
{
    if (!m_pInPlaceEdit) return;
    EndEdit();
    if (!m_pInPlaceEdit) SetFocus();
}

void CSMListBox::CancelEdit()
{
    if (!m_pInPlaceEdit) return;
    m_bCancelled = true;
    EndEdit();
    SetFocus();
}

void CSMListBox::EndEdit()
{
    wxTextCtrl* edit = m_pInPlaceEdit.get();
    if (!edit) return;
    if (!m_bCancelled && m_nEditIndex >= 0 && m_nEditIndex < (int)m_items.size())
    {
        CString text(edit->GetValue().utf8_str().data());
        if (m_validator && !m_validator(text))
        {
            edit->SetFocus();
            return;
        }
        const CString old = m_items[(size_t)m_nEditIndex];
        // The default mark follows the edited address.
        if (old == m_strDefaultText) m_strDefaultText = text;
        m_items[(size_t)m_nEditIndex] = text;
        SetSelection(m_nEditIndex);
        RefreshAll();
        if (text != old)
        {
            wxCommandEvent event(EVT_SMLISTBOX_CHANGED, GetId());
            event.SetEventObject(this);
            event.SetInt(SMLN_ITEMCHANGED);
            if (wxWindow* parent = GetParent()) parent->GetEventHandler()->ProcessEvent(event);
        }
    }
    m_pInPlaceEdit = nullptr;
    edit->Hide();
    wxTheApp->ScheduleForDestruction(edit);
}

// ---- DeriveEngineName -------------------------------------------------------------------------

CString DeriveEngineName(const char* pszUrl)
{
    const char* text = pszUrl ? pszUrl : "";
    if (strncasecmp(text, "http://", 7) != 0) return CString(text);
    const std::string rest = std::string(text).substr(7);
    const size_t dot = rest.find('.');
    if (dot == std::string::npos) return CString(rest.c_str());
    // A numeric host is named whole, up to its path.
    if (std::strtol(rest.substr(0, dot).c_str(), nullptr, 10) != 0)
        return CString(rest.substr(0, rest.find('/')).c_str());
    // Else the part between the first two dots; with a single dot there is
    // nothing to cut at, and the rest names the engine.
    const size_t next = rest.find('.', dot + 1);
    if (next == std::string::npos) return CString(rest.c_str());
    return CString(rest.substr(dot + 1, next - dot - 1).c_str());
}

// ---- COptionSearch ----------------------------------------------------------------------------

// Takes the tool bar's commands, which it sends as WM_COMMAND.
class COptionSearch::CCommandSink final : public CMessageWindow
{
public:
    explicit CCommandSink(COptionSearch* pPage) : m_pPage(pPage) {}
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg != WM_COMMAND) return CMessageWindow::WindowProc(uMsg, wParam, lParam);
        switch (LOWORD((DWORD)wParam))
        {
        case ID_ENGINE_ADD:
            m_pPage->OnAdd();
            break;
        case ID_ENGINE_REMOVE:
            m_pPage->OnRemove();
            break;
        case ID_ENGINE_MODIFY:
            m_pPage->OnModify();
            break;
        default:
            break;
        }
        return 0;
    }

private:
    COptionSearch* m_pPage;
};

COptionSearch::COptionSearch() = default;

COptionSearch::~COptionSearch()
{
    m_toolbar.Destroy();
    DestroyWindow();
    if (m_pSink) m_pSink->DestroyWindow();
}

void COptionSearch::CreateControls()
{
    AddLabel(IDC_PAGE_HEADING, m_strTitle, 7, 2, 237, 22);
    AddBlackRect(32890, 7, 24, 237, 8);
    AddLabel(IDC_TOOLBAR_PLACE, "", 167, 36, 77, 17)->Hide();
    AddLabel(32892, "Search Engines:", 7, 44, 57, 8);
    wxRect rc = Units(7, 55, 237, 116);
    m_pEngineList = new CSMListBox(GetWindow(), IDC_ENGINE_LIST, rc.GetPosition(), rc.GetSize());
    AddButton(IDC_SET_DEFAULT, "Set As &Default", 165, 177, 68, 14);
    AddLabel(32893, "&Name:", 7, 199, 21, 8);
    AddEdit(IDC_ENGINE_NAME, 33, 197, 211, 12);

    wxWindow* wnd = GetWindow();
    wnd->Bind(
        wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelChange(); }, IDC_ENGINE_LIST);
    wnd->Bind(
        EVT_SMLISTBOX_CHANGED, [this](wxCommandEvent&) { OnUrlEdited(); }, IDC_ENGINE_LIST);
    wnd->Bind(
        wxEVT_TEXT,
        [this](wxCommandEvent&)
        {
            if (m_bReady) OnNameChanged();
        },
        IDC_ENGINE_NAME);
    wnd->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetDefault(); }, IDC_SET_DEFAULT);
}

void COptionSearch::OnInitDialog()
{
    const CSearchEngineList& list = CSearchEngineList::Instance();
    CString defaultName;
    {
        CCriticalObject::CGuard guard(list);
        m_engines = list.m_engines;
        defaultName = list.m_strDefault;
    }
    for (const SearchEngine& engine : m_engines)
    {
        m_pEngineList->AddString(engine.m_strTemplate);
        if (engine.m_strName == defaultName) m_pEngineList->m_strDefaultText = engine.m_strTemplate;
    }

    wxWindow* wnd = GetWindow();
    if (!m_pSink) m_pSink = std::make_unique<CCommandSink>(this);
    m_pSink->Create("SearchEngineCommands");
    m_toolbar.Create(HandleFromWxWindow(wnd), m_pSink->GetHwnd(), "SearchEngineToolbar");
    m_toolbar.LoadResourceButtons(569, 569, g_SearchEngineToolbarButtons, 3, 16, 0);
    // At the top-left corner of its place, as large as its buttons.
    if (wxWindow* bar = m_toolbar.GetWindow())
    {
        wxSize size(1, 1);
        for (int i = 0; i < (int)m_toolbar.GetButtons().size(); ++i)
        {
            wxRect button = m_toolbar.GetButtonRect(i);
            size.x = std::max(size.x, button.GetRight() + 2);
            size.y = std::max(size.y, button.GetBottom() + 2);
        }
        wxWindow* place = Control(IDC_TOOLBAR_PLACE);
        bar->SetSize(wxRect(place ? place->GetPosition() : wxPoint(0, 0), size));
    }
    m_strNameText.Empty();
    ShowName(m_strNameText);
    m_bReady = true;
}

void COptionSearch::ShowName(const CString& strName)
{
    const bool ready = m_bReady;
    m_bReady = false;
    SetText(IDC_ENGINE_NAME, strName);
    m_bReady = ready;
}

SearchEngine* COptionSearch::FindByUrl(const CString& strUrl)
{
    for (SearchEngine& engine : m_engines)
        if (engine.m_strTemplate == strUrl) return &engine;
    return nullptr;
}

SearchEngine* COptionSearch::FindByName(const CString& strName)
{
    for (SearchEngine& engine : m_engines)
        if (engine.m_strName == strName) return &engine;
    return nullptr;
}

void COptionSearch::OnSelChange()
{
    m_bReady = false;
    const int sel = m_pEngineList->GetCurSel();
    const SearchEngine* engine = sel < 0 ? nullptr : FindByUrl(m_pEngineList->GetText(sel));
    m_strNameText = engine ? engine->m_strName : CString();
    SetText(IDC_ENGINE_NAME, m_strNameText);
    m_bReady = true;
}

void COptionSearch::OnAdd()
{
    m_bReady = false;
    m_pEngineList->SetCurSel(m_pEngineList->AddString(""));
    m_pEngineList->BeginEdit();
    m_strNameText.Empty();
    SetText(IDC_ENGINE_NAME, m_strNameText);
    NotifyChanged();
    m_bReady = true;
}

void COptionSearch::OnModify()
{
    if (m_pEngineList->GetCurSel() >= 0) m_pEngineList->BeginEdit();
    NotifyChanged();
}

void COptionSearch::OnRemove()
{
    const int sel = m_pEngineList->GetCurSel();
    if (sel < 0) return;
    m_bReady = false;
    const CString url = m_pEngineList->GetText(sel);
    auto it = std::find_if(m_engines.begin(), m_engines.end(),
                           [&](const SearchEngine& e) { return e.m_strTemplate == url; });
    if (it != m_engines.end()) m_engines.erase(it);
    m_strNameText.Empty();
    SetText(IDC_ENGINE_NAME, m_strNameText);
    m_pEngineList->DeleteString(sel);
    NotifyChanged();
    m_bReady = true;
}

void COptionSearch::OnNameChanged()
{
    const int sel = m_pEngineList->GetCurSel();
    if (sel < 0) return;
    const CString url = m_pEngineList->GetText(sel);
    if (url.IsEmpty()) return;
    m_strNameText = GetText(IDC_ENGINE_NAME);
    if (m_strNameText.IsEmpty()) return;
    if (SearchEngine* engine = FindByUrl(url)) engine->m_strName = m_strNameText;
    NotifyChanged();
}

void COptionSearch::OnUrlEdited()
{
    const int sel = m_pEngineList->GetCurSel();
    if (sel < 0) return;
    const CString url = m_pEngineList->GetText(sel);
    // An address erased in place keeps its engine's stored address.
    if (url.IsEmpty()) return;
    m_bReady = false;
    m_strNameText = GetText(IDC_ENGINE_NAME);
    if (!m_strNameText.IsEmpty())
    {
        if (SearchEngine* engine = FindByName(m_strNameText)) engine->m_strTemplate = url;
    }
    else
    {
        m_strNameText = DeriveEngineName(url);
        SetText(IDC_ENGINE_NAME, m_strNameText);
        m_engines.push_back(SearchEngine{m_strNameText, url});
    }
    m_bReady = true;
}

void COptionSearch::OnSetDefault()
{
    const int sel = m_pEngineList->GetCurSel();
    if (sel < 0) return;
    const CString url = m_pEngineList->GetText(sel);
    if (url.IsEmpty()) return;
    m_pEngineList->m_strDefaultText = url;
    m_pEngineList->RefreshAll();
    NotifyChanged();
}

bool COptionSearch::RefuseDuplicateNames()
{
    for (size_t j = 1; j < m_engines.size(); ++j)
        for (size_t i = 0; i < j; ++i)
        {
            if (strcasecmp(m_engines[i].m_strName, m_engines[j].m_strName) != 0) continue;
            const SearchEngine& later = m_engines[j];
            for (int k = 0; k < m_pEngineList->GetCount(); ++k)
                if (m_pEngineList->GetText(k) == later.m_strTemplate)
                {
                    m_pEngineList->SetCurSel(k);
                    OnSelChange();
                    break;
                }
            CString text;
            text.Format("Two search engines are named \"%s\". An engine's name is the name it "
                        "is stored under, so each engine needs a name of its own.",
                        later.m_strName.GetString());
            wxWindow* top = wxGetTopLevelParent(GetWindow());
            PaneMessageBox(top, text, top ? CString(top->GetLabel().utf8_str().data()) : CString(),
                           MB_OK | MB_ICONWARNING);
            m_nBadEntry = IDC_ENGINE_NAME;
            FocusBadEntry();
            return false;
        }
    return true;
}

bool COptionSearch::OnApply()
{
    if (!IsWindow()) return true;
    m_strNameText = GetText(IDC_ENGINE_NAME);
    // Stored under their names, two engines of one name would leave one
    // value in the registry; nothing is written until the user renames one.
    if (!RefuseDuplicateNames()) return false;
    CSearchEngineList& list = CSearchEngineList::Instance();
    {
        CCriticalObject::CGuard guard(list);
        list.m_engines = m_engines;
        list.m_strDefault.Empty();
        const SearchEngine* fallback = m_engines.empty() ? nullptr : &m_engines.front();
        const SearchEngine* chosen = FindByUrl(m_pEngineList->m_strDefaultText);
        if (const SearchEngine* engine = chosen ? chosen : fallback)
            list.m_strDefault = engine->m_strName;
    }
    list.Save();
    return true;
}
