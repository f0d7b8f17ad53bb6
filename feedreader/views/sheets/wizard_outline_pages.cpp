// The wizard's directory, online-service and outline-list pages.
#include "feedreader/engine/opml_jobs.h"
#include "feedreader/panes/check_tree_ctrl.h"
#include "feedreader/plugin/srml_dialog.h"
#include "feedreader/store/data_folder.h"
#include "feedreader/views/sheets/new_channel_wizard.h"

#include <functional>
#include <map>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>

namespace
{
// The same 30 seconds go to RunFetch and to the load job it runs, so change the limit here rather
// than at one of the calls.
constexpr int kLoadTimeoutMs = 30000;

// The handlers look controls up again by these ids, so an id has to be unique within its page. The
// ids need not be unique across pages.
enum : int
{
    IDC_LOCATION = 505,
    IDC_OPTION_LIST = 189,
    IDC_OPTION_LOCATION = 190,
    IDC_DIRECTORY_LIST = 455,
    IDC_BROWSE = 513,
    IDC_SERVICE_LIST = 801,
    IDC_LOGIN_NAME = 803,
    IDC_OUTLINE_PASSWORD = 445,
    IDC_OUTLINE_TREE = 146,
    IDC_KEEP_HIERARCHY = 163
};

// Position and width are dialog units, turned into pixels by SRMLMapDialogRect, and the height is
// fixed at 13 units. The list starts empty and is filled by the page's OnInitDialog. The parent
// window owns the control, so the pages keep a plain pointer to it.
wxChoice* AddDropList(wxWindow* pPage, int id, int x, int y, int cx)
{
    wxRect rc = SRMLMapDialogRect(pPage, wxRect(x, y, cx, 13));
    return new wxChoice(pPage, id, rc.GetPosition(), rc.GetSize(), 0, nullptr);
}

// An outline of the document as an item of the check tree.
class COutlineItemData : public wxTreeItemData
{
public:
    // The entry is borrowed from the sheet's document, while the tree deletes this object together
    // with its item. The pointer holds only as long as the document's outlines stay where they are
    // in memory. CPageOpml::OnWizardNext uses it as the key that leads from a box back to its
    // outline.
    explicit COutlineItemData(const COpmlEntry* pEntry) : m_pEntry(pEntry) {}
    const COpmlEntry* m_pEntry;
};

// The document's outlines into the check tree, every box unticked.
class CCheckTreeFiller : public IOutlineTreeView
{
public:
    explicit CCheckTreeFiller(CCheckTreeCtrl& tree) : m_tree(tree) {}
    Item InsertOutlineItem(Item parent, const char* pszName, int nImage,
                           const COpmlEntry* pEntry) override
    {
        // A null parent stands for the top level, which hangs directly under the tree's root item.
        wxTreeItemId under = parent ? wxTreeItemId(parent) : m_tree.GetRootItem();
        // The tree control takes ownership of the new item data. A null name becomes an empty
        // label.
        wxTreeItemId item = m_tree.AppendItem(under, wxString::FromUTF8(pszName ? pszName : ""),
                                              nImage, nImage, new COutlineItemData(pEntry));
        m_tree.SetChecked(item, false);
        // The returned id is what comes back as the parent when an outline below this one is
        // inserted.
        return item.GetID();
    }

private:
    CCheckTreeCtrl& m_tree;
};
} // namespace

// ---- Directory --------------------------------------------------------------------------------

CPageFeedOpml::CPageFeedOpml() : CPageFeedSource(IDD), m_strListFolder(GetStylesFolder()) {}

void CPageFeedOpml::CreateControls()
{
    AddGroupBox("Option 1", 7, 2, 303, 44);
    AddRadio(IDC_OPTION_LIST, "Select one of the following popular newsfeed directories:", 14, 13,
             290, 10, true);
    m_pDirectoryList = AddDropList(GetWindow(), IDC_DIRECTORY_LIST, 24, 26, 270);
    AddGroupBox("Option 2", 7, 50, 303, 84);
    AddRadio(IDC_OPTION_LOCATION, "Enter the location of the OPML directory", 14, 61, 290, 10,
             false);
    AddStatic(wxID_ANY, "You can specify either a local file or a URL.", 24, 74, 280, 8);
    AddEdit(IDC_LOCATION, 24, 84, 270, 13);
    AddStatic(wxID_ANY, "Use the browse button to find a local file", 24, 104, 200, 8);
    wxRect rc = SRMLMapDialogRect(GetWindow(), wxRect(240, 101, 54, 14));
    auto* browse = new wxButton(GetWindow(), IDC_BROWSE, "Browse", rc.GetPosition(), rc.GetSize());
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    CreateFetchControls(7, 158, 303,
                        "The URL does not appear to be a valid OPML directory.\nPlease correct "
                        "the URL and try again.");
}

// Fills the drop list and m_directoryUrls in step: entry i of the list belongs to URL i.
// OnWizardNext relies on this when it uses the selected index on the vector, so a row must be
// added to both or to neither.
void CPageFeedOpml::OnInitDialog()
{
    m_directoryUrls.clear();
    if (m_pDirectoryList)
    {
        m_pDirectoryList->Clear();
        CString path = m_strListFolder + "/opml.xml";
        for (const std::vector<CString>& row : ReadWizardList(path, "opml", {"name", "url"}))
        {
            m_pDirectoryList->Append(wxString::FromUTF8(WizardListName(row[0]).GetString()));
            m_directoryUrls.push_back(row[1]);
        }
        // A wxChoice has no selection after it is filled, and OnWizardNext refuses to go on
        // without one. The first directory is therefore chosen in advance.
        if (!m_directoryUrls.empty()) m_pDirectoryList->SetSelection(0);
    }
    // Goes by m_nOption, which TakeStartText may have set to 1 before the dialog was initialised.
    UpdateControls();
    SetText(IDC_LOCATION, m_strLocation);
    int first = m_nOption == 0 ? 1 : 0, second = m_nOption == 1 ? 1 : 0;
    SetCheck(IDC_OPTION_LIST, first);
    SetCheck(IDC_OPTION_LOCATION, second);
    for (int id : {IDC_OPTION_LIST, IDC_OPTION_LOCATION})
        if (wxWindow* radio = Control(id))
            radio->Bind(wxEVT_RADIOBUTTON,
                        [this](wxCommandEvent&)
                        {
                            // The members must be read first, because UpdateControls decides by
                            // m_nOption and not by the radio buttons themselves.
                            ReadControls();
                            UpdateControls();
                        });
}

// Changes only the members. OnInitDialog later carries them to the controls, so a text given after
// that does not appear on the page.
void CPageFeedOpml::TakeStartText(const CString& strText)
{
    m_strLocation = strText;
    m_nOption = 1;
}

// Brings the members up to date with the controls. Spaces around the typed location are removed,
// so a text of nothing but spaces counts as empty in OnWizardNext.
void CPageFeedOpml::ReadControls()
{
    m_strLocation = GetText(IDC_LOCATION);
    m_strLocation.Trim();
    m_nOption = GetCheck(IDC_OPTION_LOCATION) ? 1 : 0;
}

// Only the input of the chosen option can be used: the directory list for 0, the edit box and the
// browse button for 1.
void CPageFeedOpml::UpdateControls()
{
    EnableControl(IDC_DIRECTORY_LIST, m_nOption == 0);
    EnableControl(IDC_LOCATION, m_nOption == 1);
    EnableControl(IDC_BROWSE, m_nOption == 1);
}

void CPageFeedOpml::OnBrowse()
{
    wxWindow* owner = ModalDialogOwner();
    wxFileDialog dlg(owner ? owner : GetWindow(), wxString(), wxString(), wxString(),
                     wxFileSelectorDefaultWildcardStr, wxFD_OPEN);
    if (dlg.ShowModal() != wxID_OK) return;
    // Has to come before the assignment below: ReadControls copies the edit box into m_strLocation
    // and would replace the path just picked with the old text.
    ReadControls();
    m_strLocation = CString(dlg.GetPath().utf8_str().data());
    SetText(IDC_LOCATION, m_strLocation);
}

// Returns the id of the next page, or -1 to stay on this one. Both options end up with a location
// in m_strLocation, and from there on share the same path: an existing file is loaded directly,
// anything else is fetched as a URL.
int CPageFeedOpml::OnWizardNext()
{
    ReadControls();
    if (!m_pSheet) return -1;
    if (m_nOption == 0)
    {
        const int selected = m_pDirectoryList ? m_pDirectoryList->GetSelection() : wxNOT_FOUND;
        // Covers an empty or missing list as well as an index with no URL behind it.
        if (selected == wxNOT_FOUND || selected >= (int)m_directoryUrls.size()) return -1;
        m_strLocation = m_directoryUrls[selected];
    }
    if (m_strLocation.IsEmpty()) return -1;
    // No wizard button can be pressed while the load runs. The failing local load below puts Back
    // and Next back itself.
    SetWizardButtons(0);
    ShowControl(IDC_FETCH_ERROR, false);

    COpmlDocument& list = m_pSheet->m_opml;
    list.m_nMode = COpmlDocument::ModeOpml;
    // The document belongs to the sheet and is shared with the online service page. Without
    // clearing these three, the title, login name and password entered for a service would still
    // be set when a plain directory is loaded.
    list.m_strTitleOverride.Empty();
    list.m_strUserName.Empty();
    list.m_strPassword.Empty();
    int answer = -1;
    if (access(m_strLocation, F_OK) == 0)
    {
        // A local file is read at once.
        if (list.LoadFile(m_strLocation))
            answer = IDD_OPML_LIST;
        else
        {
            ShowControl(IDC_FETCH_ERROR, true);
            SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        }
    }
    else
    {
        list.m_strSourceUrl = m_strLocation;
        // The job's reference leads to the sheet's document and not to a local of this method, so
        // it does not depend on this call's stack frame.
        answer = RunFetch(
            kLoadTimeoutMs, [&list] { return LoadOpmlWithTimeout(list, kLoadTimeoutMs); },
            IDD_OPML_LIST);
    }
    // Zero means that no particular page led to the outline list. CPageOpml::OnWizardBack then
    // picks the page by the sheet's source.
    if (answer == IDD_OPML_LIST) m_pSheet->m_nOutlineFrom = 0;
    return answer;
}

// ---- Online service ---------------------------------------------------------------------------

CPageFeedOnline::CPageFeedOnline() : CPageFeedSource(IDD), m_strListFolder(GetStylesFolder()) {}

void CPageFeedOnline::CreateControls()
{
    AddStatic(wxID_ANY, "Please select one of the following online feed services:", 7, 4, 300, 10);
    m_pServiceList = AddDropList(GetWindow(), IDC_SERVICE_LIST, 7, 16, 200);
    AddStatic(wxID_ANY, "Login Name:", 7, 40, 60, 8);
    AddEdit(IDC_LOGIN_NAME, 70, 38, 137, 13);
    AddStatic(wxID_ANY, "Password:", 7, 56, 60, 8);
    AddEdit(IDC_OUTLINE_PASSWORD, 70, 54, 137, 13, wxTE_PASSWORD);
    AddGroupBox("Note", 7, 76, 303, 40)->SetId(804);
    AddStatic(wxID_ANY,
              "Items downloaded by Halvore Vorazavu will be marked as read in the online "
              "service, and items you have read online will not be downloaded.",
              14, 88, 290, 24);
    CreateFetchControls(7, 158, 303,
                        "The URL does not appear to be a valid newsfeed.\nPlease "
                        "correct the URL and try again.");
}

// Keeps m_services in the order of the drop list, since OnWizardNext finds the service by the
// selected index.
void CPageFeedOnline::OnInitDialog()
{
    m_services.clear();
    if (m_pServiceList)
    {
        m_pServiceList->Clear();
        CString path = m_strListFolder + "/newsonline.xml";
        for (const std::vector<CString>& row :
             ReadWizardList(path, "online", {"name", "title", "urlOpml", "urlFeed", "fid"}))
        {
            m_pServiceList->Append(wxString::FromUTF8(WizardListName(row[0]).GetString()));
            // The values are matched by position: title, outline URL, feed URL and feed id must
            // stay in the order of both the column list above and the members of COnlineService.
            m_services.push_back(COnlineService{row[1], row[2], row[3], row[4]});
        }
        if (!m_services.empty()) m_pServiceList->SetSelection(0);
    }
    SetText(IDC_LOGIN_NAME, m_strLoginName);
    SetText(IDC_OUTLINE_PASSWORD, m_strPassword);
}

// Copies the chosen service and the login into the sheet's document, then fetches the outlines.
// All fields must be set before RunFetch, because the job gets nothing but the document. Returns
// -1 when there is no sheet or no usable selection.
int CPageFeedOnline::OnWizardNext()
{
    m_strLoginName = GetText(IDC_LOGIN_NAME);
    m_strPassword = GetText(IDC_OUTLINE_PASSWORD);
    const int selected = m_pServiceList ? m_pServiceList->GetSelection() : wxNOT_FOUND;
    if (!m_pSheet || selected == wxNOT_FOUND || selected >= (int)m_services.size()) return -1;
    const COnlineService& service = m_services[selected];
    COpmlDocument& list = m_pSheet->m_opml;
    list.m_strTitleOverride = service.m_strTitle;
    list.m_strSourceUrl = service.m_strOpmlUrl;
    list.m_strUrlTemplate = service.m_strFeedUrl;
    list.m_strIdAttribute = service.m_strFeedId;
    list.m_strUserName = m_strLoginName;
    list.m_strPassword = m_strPassword;
    list.m_nMode = COpmlDocument::ModeService;
    const int answer = RunFetch(
        kLoadTimeoutMs, [&list] { return LoadOpmlWithTimeout(list, kLoadTimeoutMs); },
        IDD_OPML_LIST);
    if (answer == IDD_OPML_LIST) m_pSheet->m_nOutlineFrom = 0;
    return answer;
}

// ---- Outline list -----------------------------------------------------------------------------

CPageOpml::CPageOpml() : CPageNewChannel(IDD) {}

void CPageOpml::CreateControls()
{
    AddStatic(wxID_ANY, "Select channels you would like to subscribe:", 7, 4, 300, 10);
    wxRect rc = SRMLMapDialogRect(GetWindow(), wxRect(7, 16, 303, 156));
    m_pTree = new CCheckTreeCtrl(GetWindow(), IDC_OUTLINE_TREE, rc.GetPosition(), rc.GetSize());
    m_pTree->SetName("OutlineTree");
    AddCheck(IDC_KEEP_HIERARCHY, "Keep group hierarchy as above", 7, 178, 300, 10);
}

void CPageOpml::OnInitDialog()
{
    if (!m_pTree) return;
    m_pTree->InitTree();
    // A click on a box: the tree toggles it first, then the posted message
    // gives every outline below it the same state.
    m_pTree->Bind(wxEVT_TREE_STATE_IMAGE_CLICK,
                  [this](wxTreeEvent& event)
                  {
                      // Skipping lets the tree's own handling of the click go on, which does the
                      // toggling.
                      event.Skip();
                      // Posting instead of calling delays the work until this event is finished,
                      // when the box already has its new state.
                      PostMessage(m_pTree->GetMessageHandle(), WM_CHECK_TREE_APPLY,
                                  (WPARAM)event.GetItem().GetID(), 0);
                  });
    const int source = m_pSheet ? m_pSheet->m_nSource : 0;
    m_nKeepHierarchy = source == CSheetNewChannel::SourceOpml ||
                               source == CSheetNewChannel::SourceFind ||
                               source == CSheetNewChannel::SourceOnline
                           ? 1
                           : 0;
    SetCheck(IDC_KEEP_HIERARCHY, m_nKeepHierarchy);
}

// Rebuilds the tree from the document each time the page is shown, so ticks made on an earlier
// visit are not kept.
int CPageOpml::OnSetActive()
{
    if (!m_pTree || !m_pSheet) return 0;
    // A service's list keeps its groups: the choice is fixed.
    if (m_pSheet->m_nSource == CSheetNewChannel::SourceOnline)
    {
        m_nKeepHierarchy = 1;
        SetCheck(IDC_KEEP_HIERARCHY, m_nKeepHierarchy);
    }
    EnableControl(IDC_KEEP_HIERARCHY, m_pSheet->m_nSource != CSheetNewChannel::SourceOnline);

    // Also deletes the old item data, whose pointers may belong to outlines of a list loaded
    // before.
    m_pTree->DeleteChildren(m_pTree->GetRootItem());
    CCheckTreeFiller filler(*m_pTree);
    m_pSheet->m_opml.FillTree(filler);
    wxTreeItemIdValue cookie;
    wxTreeItemId top = m_pTree->GetFirstChild(m_pTree->GetRootItem(), cookie);
    if (top.IsOk()) m_pTree->Expand(top);
    // Back is left out when the wizard was started at the OPML page, matching the -1 that
    // OnWizardBack returns in that case.
    SetWizardButtons(PSWIZB_NEXT |
                     (m_pSheet->m_nFixedStart == IDD_FEED_OPML ? 0u : (unsigned)PSWIZB_BACK));
    return 0;
}

// Carries the ticks from the tree to the document in two passes: collect records each item's box
// under its outline, then choose walks the outlines and sets m_nSelected. The tree itself is not
// changed.
int CPageOpml::OnWizardNext()
{
    if (!m_pTree || !m_pSheet) return -1;
    m_nKeepHierarchy = GetCheck(IDC_KEEP_HIERARCHY);
    m_pSheet->m_bKeepHierarchy = m_nKeepHierarchy != 0;

    // The boxes as the tree shows them, by outline.
    std::map<const COpmlEntry*, bool> ticked;
    std::function<void(const wxTreeItemId&)> collect = [&](const wxTreeItemId& parent)
    {
        // Each level of the recursion needs its own cookie, as it holds the position among that
        // parent's children.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = m_pTree->GetFirstChild(parent, cookie); item.IsOk();
             item = m_pTree->GetNextChild(parent, cookie))
        {
            // An item without outline data is not recorded, but the items below it are still
            // visited.
            if (auto* data = dynamic_cast<COutlineItemData*>(m_pTree->GetItemData(item)))
                ticked[data->m_pEntry] = m_pTree->IsChecked(item);
            collect(item);
        }
    };
    collect(m_pTree->GetRootItem());

    // An outline without children is chosen by its own box; one with
    // children when any outline below it is ticked, whatever its own box
    // says. Outlines above the list's top are chosen the same way.
    std::function<bool(COpmlEntry&)> choose = [&](COpmlEntry& entry)
    {
        auto it = ticked.find(&entry);
        // An outline that has no item in the tree counts as unticked.
        const bool bOwn = it != ticked.end() && it->second;
        if (entry.m_children.empty())
        {
            entry.m_nSelected = bOwn ? 1 : 0;
            return bOwn;
        }
        bool bBelow = false;
        // The loop must not stop at the first hit, since the call also sets m_nSelected for every
        // child and would leave the later ones with old values.
        for (COpmlEntry& child : entry.m_children)
            if (choose(child)) bBelow = true;
        entry.m_nSelected = bBelow ? 1 : 0;
        // The own box still counts for the level above. Take a group G inside P, with G ticked and
        // its only child unticked: G gets 0 but returns true, so P gets 1.
        return bOwn || bBelow;
    };
    choose(m_pSheet->m_opml.Root());
    return IDD_FEED_GROUP;
}

int CPageOpml::OnWizardBack()
{
    if (!m_pSheet || m_pSheet->m_nFixedStart == IDD_FEED_OPML) return -1;
    // A page recorded as the way into this list takes precedence over the source.
    if (m_pSheet->m_nOutlineFrom) return m_pSheet->m_nOutlineFrom;
    switch (m_pSheet->m_nSource)
    {
    case CSheetNewChannel::SourceOpml:
        return IDD_FEED_OPML;
    case CSheetNewChannel::SourceFind:
        return IDD_FEED_FIND;
    default:
        return IDD_FEED_INTRO;
    }
}
