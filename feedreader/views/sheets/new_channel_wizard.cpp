/*
 * Builds the wizard's intro, group and finish pages, the fetch wait that the source pages share,
 * and the sheet that holds the pages together. The intro's Next stores the chosen source kind in
 * the sheet's m_nSource and names the page to show. Later the group page records a target id, and
 * the finish page turns its tick into a bit of m_dwOptions. Pages reach this shared state through
 * m_pSheet, which Add sets. A fetch runs inside Next itself, so its bar moves only while the
 * operation lets messages through.
 */
#include "feedreader/views/sheets/new_channel_wizard.h"

#include "feedreader/panes/channel_dialogs.h"
#include "feedreader/store/store_text.h"
#include "feedreader/views/bar_images.h"

#include <pugixml.hpp>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/treectrl.h>

namespace
{
// Size of every wizard page, in dialog units.
constexpr int kWizardCx = 317;
constexpr int kWizardCy = 193;

// Timer ids are kept per page, so one number serves every page built on CPageFeedSource.
constexpr int kFetchTimer = 1;
constexpr int kFetchTickMs = 500;

enum : int
{
    IDC_ALLOW_DUPLICATE = 449,
    // The same number stands twice without a clash: here it picks a bitmap, below it is a window
    // id.
    IDB_FEED_INTRO = 164,
    IDC_INTRO_PICTURE = 164
};

// The intro page's options: radio control, default text, explanation, the
// source kind it sets and the page it leads to.
struct IntroOption
{
    int nControl;
    const char* pszText;
    const char* pszExplanation;
    // Goes into the sheet's m_nSource, which the group page's Back reads to find the way it came.
    int nSource;
    // Also decides whether the option can be taken: it is enabled only if the sheet finds a page
    // of this template.
    int nTemplate;
};
// m_nChoice is an index into this table, so moving a row changes what a preset choice means. The
// order is that on the screen, not the order of the pages in the sheet.
const IntroOption kIntroOptions[] = {
    {138, "Enter the URL of the newsfeed or website",
     "Subscribe to the newsfeed directly if you know the exact location of the newsfeed, or "
     "enter the website URL and let Auto Discovery find the newsfeed for you!",
     CSheetNewChannel::SourceFeed, IDD_FEED_URL},
    {143, "Search for news channel",
     "Want to subscribe to a news channel, e.g. BBC, CNN, but do not know the location of its "
     "newsfeed? Search for it.",
     CSheetNewChannel::SourceFind, IDD_FEED_FIND},
    {140, "Browse a newsfeed directory",
     "Select channels from an online or local newsfeed directory that supports OPML.",
     CSheetNewChannel::SourceOpml, IDD_FEED_OPML},
    {142, "Create a search/alert channel",
     "A search channel uses an online news search engine to find news items matching your "
     "keywords.",
     CSheetNewChannel::SourceEngine, IDD_FEED_ENGINE},
    {144, "Synchronize with an online service",
     "Enable you to subscribe to and synchronize with an online feed services such as the "
     "Bloglines and NewsGator.",
     CSheetNewChannel::SourceOnline, IDD_FEED_ONLINE},
};
} // namespace

// ---- The list files ---------------------------------------------------------------------------

std::vector<std::vector<CString>> ReadWizardList(const char* pszPath, const char* pszRoot,
                                                 std::initializer_list<const char*> attributes)
{
    std::vector<std::vector<CString>> rows;
    pugi::xml_document xml;
    if (!pszPath || !xml.load_file(pszPath)) return rows;
    pugi::xml_node root = xml.document_element();
    if (!root || std::string_view(root.name()) != pszRoot) return rows;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
    {
        // Text between the elements is a node as well and would otherwise give a row of empty
        // strings.
        if (child.type() != pugi::node_element) continue;
        std::vector<CString> row;
        // pugixml answers an empty string for a missing attribute, so each row has as many columns
        // as names were asked for, in the same order.
        for (const char* name : attributes)
            row.push_back(CString(child.attribute(name).value()));
        rows.push_back(std::move(row));
    }
    return rows;
}

CString WizardListName(const CString& strName)
{
    return TruncateWithDots(strName, 200);
}

// ---- CPageNewChannel and the fetch state ------------------------------------------------------

CPageNewChannel::CPageNewChannel(int nTemplate)
    : CPropertyPageImpl(nTemplate, "Subscribe", kWizardCx, kWizardCy)
{
}

void CFetchProgress::Start(int nTotalMs, int nTickMs)
{
    // 10000 ms at 500 ms a tick makes 20 steps. A tick of 0 gives no steps instead of a division
    // by zero.
    m_nSteps = nTickMs > 0 ? nTotalMs / nTickMs : 0;
    m_nPosition = 0;
    if (m_pWnd)
    {
        // The range is at least 1 even when the wait is shorter than one tick and m_nSteps is 0.
        m_pWnd->SetRange(std::max(m_nSteps, 1));
        m_pWnd->SetValue(0);
    }
}

void CFetchProgress::Step()
{
    // With 20 steps the position runs from 0 to 19 and then starts again, so a wait longer than
    // its timeout keeps the bar moving.
    if (++m_nPosition >= m_nSteps) m_nPosition = 0;
    // A gauge attached after Start still has its own range; the minimum keeps the value inside it.
    if (m_pWnd) m_pWnd->SetValue(std::min(m_nPosition, m_pWnd->GetRange()));
}

void CFetchProgress::Finish()
{
    if (m_pWnd) m_pWnd->SetValue(std::min(m_nSteps, m_pWnd->GetRange()));
}

// The error text takes the same 20 units of height as the bar (10) and the connecting line below
// it (from 12 to 20). They must therefore not be visible together, and all three start hidden.
void CPageFeedSource::CreateFetchControls(int x, int y, int cx, const char* pszError)
{
    wxRect rc = SRMLMapDialogRect(GetWindow(), wxRect(x, y, cx, 10));
    auto* bar = new wxGauge(GetWindow(), IDC_FETCH_PROGRESS, 100, rc.GetPosition(), rc.GetSize());
    m_progress.Attach(bar);
    AddStatic(IDC_FETCH_CONNECTING, "Connecting...", x, y + 12, cx, 8);
    AddStatic(IDC_FETCH_ERROR, pszError, x, y, cx, 20);
    for (int id : {IDC_FETCH_PROGRESS, IDC_FETCH_CONNECTING, IDC_FETCH_ERROR})
        ShowControl(id, false);
}

// Also clears the bar and the connecting line that a successful RunFetch leaves visible, for the
// user who returns to the page with Back.
int CPageFeedSource::ShowReady()
{
    for (int id : {IDC_FETCH_ERROR, IDC_FETCH_CONNECTING, IDC_FETCH_PROGRESS})
        ShowControl(id, false);
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return 0;
}

// Meant to be the answer of a page's OnWizardNext: PressNext takes the returned template as the
// page to show, or stays on -1. An empty op counts as a failure.
int CPageFeedSource::RunFetch(int nTimeoutMs, const std::function<bool()>& op, int nNextTemplate)
{
    // The sheet applies button changes through its event queue, so Back and Next go grey only once
    // op lets messages through.
    SetWizardButtons(0);
    ShowControl(IDC_FETCH_ERROR, false);
    ShowControl(IDC_FETCH_CONNECTING, true);
    ShowControl(IDC_FETCH_PROGRESS, true);
    SetTimer(kFetchTimer, kFetchTickMs);
    m_progress.Start(nTimeoutMs, kFetchTickMs);
    // The operation waits with the messages delivered: the bar moves, the
    // window paints and Cancel stays usable.
    const bool bOk = op && op();
    m_progress.Finish();
    // Must follow the operation on success too, or the hidden page would go on stepping its bar.
    KillTimer(kFetchTimer);
    // The buttons are still off here; the next page switches on its own in OnSetActive.
    if (bOk) return nNextTemplate;
    ShowControl(IDC_FETCH_CONNECTING, false);
    ShowControl(IDC_FETCH_PROGRESS, false);
    ShowControl(IDC_FETCH_ERROR, true);
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return -1;
}

void CPageFeedSource::OnTimer(int nId)
{
    if (nId == kFetchTimer) m_progress.Step();
}

// ---- Intro ------------------------------------------------------------------------------------

CPageFeedIntro::CPageFeedIntro() : CPageNewChannel(IDD) {}

void CPageFeedIntro::CreateControls()
{
    AddStatic(wxID_ANY, "How would you like to add a new channel?", 7, 4, 250, 10);
    // The picture (bitmap 164) in the top right corner, beside the question
    // and the first option, whose controls end before it.
    const std::vector<wxBitmap> picture = CutStrip(LoadBarStrip(IDB_FEED_INTRO), 48);
    if (!picture.empty())
    {
        // The corner is mapped from dialog units, but the bitmap's width is in pixels, so the
        // width is subtracted only after the mapping.
        const wxRect corner = SRMLMapDialogRect(GetWindow(), wxRect(kWizardCx - 7, 2, 0, 0));
        const wxPoint at(corner.GetLeft() - picture[0].GetWidth(), corner.GetTop());
        new wxStaticBitmap(GetWindow(), IDC_INTRO_PICTURE, picture[0], at, picture[0].GetSize());
    }
    int y = 20;
    bool first = true;
    for (const IntroOption& option : kIntroOptions)
    {
        // Only the first radio button opens a group; the others join it and exclude each other.
        AddRadio(option.nControl, option.pszText, 7, y, 250, 10, first);
        AddStatic(wxID_ANY, option.pszExplanation, 19, y + 12, 290, 18);
        first = false;
        // The five options start at 20, 54, 88, 122 and 156. The last explanation ends at 156 + 12
        // + 18 = 186 of the page's 193 units, so a sixth option needs a new layout.
        y += 34;
    }
}

void CPageFeedIntro::OnInitDialog()
{
    // A way whose page this wizard does not hold cannot be taken.
    int enabled = -1;
    // Finds the first option that can be taken, unless the preset one can be taken too. With
    // m_nChoice 2 and pages for 0 and 2, enabled becomes 0 and then 2; without a page for 2 it
    // stays 0.
    for (size_t i = 0; i < std::size(kIntroOptions); ++i)
    {
        const bool bHas = m_pSheet && m_pSheet->FindPage(kIntroOptions[i].nTemplate);
        EnableControl(kIntroOptions[i].nControl, bHas);
        if (bHas && (enabled < 0 || (int)i == m_nChoice)) enabled = (int)i;
    }
    if (enabled >= 0) m_nChoice = enabled;
    for (size_t i = 0; i < std::size(kIntroOptions); ++i)
    {
        // SetCheck takes its state by reference, so it needs a variable. If no option is enabled,
        // none is marked.
        int state = (int)i == m_nChoice && enabled >= 0 ? 1 : 0;
        SetCheck(kIntroOptions[i].nControl, state);
    }
}

int CPageFeedIntro::OnSetActive()
{
    SetWizardButtons(PSWIZB_NEXT);
    return 0;
}

int CPageFeedIntro::OnWizardNext()
{
    int choice = 0;
    for (size_t i = 0; i < std::size(kIntroOptions); ++i)
        if (GetCheck(kIntroOptions[i].nControl)) choice = (int)i;
    m_nChoice = choice;
    const IntroOption& option = kIntroOptions[choice];
    // Reached with nothing marked as well, since choice then falls back to 0, whose page may not
    // exist.
    if (!m_pSheet || !m_pSheet->FindPage(option.nTemplate)) return -1;
    m_pSheet->m_nSource = option.nSource;
    return option.nTemplate;
}

// ---- Target group -----------------------------------------------------------------------------

CPageFeedGroup::CPageFeedGroup() : CPageNewChannel(IDD) {}

void CPageFeedGroup::CreateControls()
{
    AddStatic(wxID_ANY, "Please select the news group to add the new channel to:", 7, 4, 300, 10);
    CreatePickerTree(GetWindow(), wxRect(7, 18, 303, 170));
}

void CPageFeedGroup::OnInitDialog()
{
    auto* tree = dynamic_cast<CChannelTreeCtrl*>(Control(IDC_CHANNEL_TREE));
    if (!tree) return;
    m_tree.Attach(tree, nullptr);
    m_tree.SetPicker(true, true);
    m_tree.InitTree();
    if (m_nInitialGroup > 0)
    {
        wxTreeItemId item = m_tree.FindItem(m_nInitialGroup);
        if (item.IsOk())
        {
            tree->SelectItem(item);
            tree->EnsureVisible(item);
        }
    }
}

int CPageFeedGroup::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return 0;
}

int CPageFeedGroup::OnWizardNext()
{
    long id = 0;
    bool bIsGroup = false;
    int nTypeEx = 0;
    // Without a usable selection the id is reset, so the next line picks the root group.
    if (!m_tree.GetSelectedInfo(id, bIsGroup, nTypeEx)) id = 0;
    m_nGroupId = id < 1 ? 1 : id;
    return 0;
}

int CPageFeedGroup::OnWizardBack()
{
    // Next may have jumped over several pages, so Back cannot simply take the neighbour. The
    // source kind tells which page led here; an unknown one falls back to the page before.
    switch (m_pSheet ? m_pSheet->m_nSource : 0)
    {
    case CSheetNewChannel::SourceFeed:
        return IDD_FEED_URL;
    case CSheetNewChannel::SourceOpml:
    case CSheetNewChannel::SourceFind:
    case CSheetNewChannel::SourceOnline:
        return IDD_OPML_LIST;
    case CSheetNewChannel::SourceEngine:
        return IDD_FEED_ENGINE;
    default:
        return 0;
    }
}

// ---- Finish -----------------------------------------------------------------------------------

CPageFeedFinish::CPageFeedFinish() : CPageNewChannel(IDD) {}

void CPageFeedFinish::CreateControls()
{
    AddStatic(wxID_ANY, "Please click Finish to save the new channel.", 7, 4, 300, 10);
    AddGroupBox("Note", 7, 20, 303, 42);
    AddStatic(wxID_ANY,
              "If you have added channels from OPML directory then the process will continue "
              "on the backgroud to download and save these channels. The progress will be "
              "shown in the status bar.",
              14, 32, 290, 26);
    AddStatic(wxID_ANY,
              "Each news channel is identified by its newfeed URL. By default, duplicated "
              "channel is not allowed. If you wish to create duplicated channels, please tick "
              "the following option.",
              7, 72, 303, 26);
    AddCheck(IDC_ALLOW_DUPLICATE, "Allow channel duplication", 7, 104, 300, 10);
}

void CPageFeedFinish::OnInitDialog()
{
    // Corrects m_nAllowDuplicate itself to 0 if it was preset outside 0 to 2.
    SetCheck(IDC_ALLOW_DUPLICATE, m_nAllowDuplicate);
}

int CPageFeedFinish::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return 0;
}

int CPageFeedFinish::OnWizardFinish()
{
    m_nAllowDuplicate = GetCheck(IDC_ALLOW_DUPLICATE);
    if (m_nAllowDuplicate && m_pSheet)
        m_pSheet->m_dwOptions |= CSheetNewChannel::OptionAllowDuplicate;
    return 0;
}

// ---- The wizard -------------------------------------------------------------------------------

CSheetNewChannel::CSheetNewChannel(const char* pszCaption, int nStartPage, wxWindow* pParent)
    : CPropertySheetImpl(pszCaption, nStartPage, pParent)
{
    SetWizardMode();
    // The pages in their order: the intro, then the source pages (address,
    // directory, outline list, search channel, keyword search, online
    // service), then the target group and the finish page.
    Add(m_intro);
    // A page's position must equal its Source value: m_url is 1, m_opmlSource 2, m_engine 4,
    // m_find 5 and m_online 6. m_finish must directly follow m_group, whose Next answers 0 for the
    // neighbour: 7 + 1 = 8.
    Add(m_url);
    Add(m_opmlSource);
    Add(m_outlines);
    Add(m_engine);
    Add(m_find);
    Add(m_online);
    Add(m_group);
    Add(m_finish);
}

// Static, so it can be asked before a wizard exists. The list therefore repeats the constructor's
// pages and must change together with them.
bool CSheetNewChannel::HoldsTemplate(int nTemplate)
{
    // The templates of the pages the constructor adds.
    for (int held : {IDD_FEED_INTRO, IDD_FEED_URL, IDD_FEED_OPML, IDD_OPML_LIST, IDD_FEED_ENGINE,
                     IDD_FEED_FIND, IDD_FEED_ONLINE, IDD_FEED_GROUP, IDD_FEED_FINISH})
        if (held == nTemplate) return true;
    return false;
}

void CSheetNewChannel::Add(CPageNewChannel& page)
{
    AddPage(page);
    // This is the wizard page's own m_pSheet, which hides the base member of that name. MakeWindow
    // fills only the base one, so without this line the pages could not reach the wizard's data.
    page.m_pSheet = this;
}

CPageNewChannel* CSheetNewChannel::FindPage(int nTemplate) const
{
    // An unknown template gives index -1, for which GetPage answers null. The cast relies on the
    // pages having come in through Add, which takes only wizard pages.
    return static_cast<CPageNewChannel*>(GetPage(FindTemplate(nTemplate)));
}
