/*
 * Shows the active document's label, figure and connector styles as three stacked grids of buttons
 * above a banner, and turns clicks, list choices and header picks into menu commands for the
 * parent window. Rebuild takes over changed lists from the document, destroys the grids' windows
 * and calls Build, which shares out the height and creates them again. The grid objects and their
 * scroll tops outlive a rebuild, but their windows do not. m_pDoc is the document on show, and
 * ForgetDocument clears it. Whether the bar is collapsed is read from the settings each time.
 */
#include "editor/shell/bars/zarn_style_bar.h"

#include "editor/model/styles/con_style.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/style.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/common/button_face.h"
#include "editor/render/output/style_samples.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/common/shell_helpers.h"
#include "editor/shell/app/splash_wnd.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/frame/ui_helpers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <cstdlib>
#include <cairo.h>
#include <mutex>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>

namespace
{

// The bar that GetZarnStyleBar returns: set once Create has made the panel, and cleared by that
// bar's destructor.
CZarnStyleBar* g_pStyleBar = nullptr;

enum : UINT
{
    IDS_LABELS = 489,
    IDS_FIGURES = 430,
    IDS_CONNECTORS = 431,
    IDS_MENU_CUSTOMIZE = 846,
    IDS_MENU_PROPERTY_BAR = 847,
    IDS_MENU_STYLE_BAR = 848,
    IDS_MENU_STD_TOOLBAR = 849,
};

void RegisterStyleBarStrings()
{
    // Both Create and the context menu call this, in either order; the strings are registered by
    // whichever comes first.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterStrings({{IDS_LABELS, "Labels"},
                                        {IDS_FIGURES, "Figures"},
                                        {IDS_CONNECTORS, "Connectors"},
                                        {IDS_MENU_CUSTOMIZE, "&Customize..."},
                                        {IDS_MENU_PROPERTY_BAR, "&Property Bar"},
                                        {IDS_MENU_STYLE_BAR, "&Style Bar"},
                                        {IDS_MENU_STD_TOOLBAR, "Standard &Toolbar"}});
                   });
}

// Whether the document has at least one style of the grid's kind.
bool KindHasStyles(const CZarnDoc* pDoc, int nGrid)
{
    if (!pDoc) return false;
    if (nGrid == SBAR_GRID_CONNECTORS)
        return pDoc->GetConStyles() && pDoc->GetConStyles()->GetCount() > 0;
    // Labels and figures live in one library, so they are told apart by its two counts.
    const CFigStylesLibrary* pFig = pDoc->GetFigStyles();
    if (!pFig) return false;
    return nGrid == SBAR_GRID_LABELS ? pFig->CountLabelStyles() > 0 : pFig->CountFigStyles() > 0;
}

// The banner at the bottom of the bar: the program's picture scaled to the
// bar's width on the button face.
class CStyleBarBanner : public wxWindow
{
public:
    explicit CStyleBarBanner(wxWindow* pParent)
        : wxWindow(pParent, (int)ID_STYLE_BAR_BANNER, wxDefaultPosition, wxDefaultSize,
                   wxBORDER_NONE)
    {
        // OnPaint fills the whole area itself, and the buffered paint DC expects this style; a
        // separate erase of the background would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CStyleBarBanner::OnPaint, this);
        // The picture is scaled to the width, so a new size needs a full repaint and not just the
        // newly uncovered part.
        Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Refresh(); });
        Disable();
    }
    // Loads the picture; false when it cannot be.
    bool Prepare()
    {
        if (!LoadResourceImage(IDB_STYLE_BAR_BANNER, m_image)) return false;
        // The magenta pixels show the button face.
        const COLORREF cr = GetSysColor(COLOR_BTNFACE);
        m_image.Replace(255, 0, 255, GetRValue(cr), GetGValue(cr), GetBValue(cr));
        // Drops the copy scaled from an earlier image; the next paint makes a new one.
        m_scaled = wxBitmap();
        return true;
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxBufferedPaintDC dc(this);
        const COLORREF cr = GetSysColor(COLOR_BTNFACE);
        dc.SetBackground(wxBrush(wxColour(GetRValue(cr), GetGValue(cr), GetBValue(cr))));
        dc.Clear();
        if (!m_image.IsOk()) return;
        // The height follows the width at 110 to 400 in whole pixels: a width of 130 gives 35. The
        // floor of 116 gives 31 and keeps Scale from being asked for an empty image when the
        // window has no width yet.
        const int w = std::max(GetClientSize().x, 116), h = w * 110 / 400;
        // The bicubic scaling is slow, so it is done again only when the width has changed.
        if (!m_scaled.IsOk() || m_scaled.GetWidth() != w)
            m_scaled = wxBitmap(m_image.Scale(w, h, wxIMAGE_QUALITY_BICUBIC));
        dc.DrawBitmap(m_scaled, 0, 0);
    }

    wxImage m_image;
    wxBitmap m_scaled;
};

} // namespace

CZarnStyleBar* GetZarnStyleBar()
{
    return g_pStyleBar;
}

// ---- the bar ----

CZarnStyleBar::CZarnStyleBar()
{
    // Each grid's place in the array is its grid number, which lets the SBAR_GRID_ constants index
    // m_grids. The grids exist before the bar has a window, and the bar owns them.
    for (int i = 0; i < SBAR_GRID_COUNT; ++i)
        m_grids[i] = new CStyleButtonGrid(i);
}

CZarnStyleBar::~CZarnStyleBar()
{
    // A bar that is not the registered one must leave the pointer alone.
    if (g_pStyleBar == this) g_pStyleBar = nullptr;
    for (CStyleButtonGrid* p : m_grids)
        delete p;
}

bool CZarnStyleBar::Create(wxWindow* pFrame)
{
    RegisterStyleBarStrings();
    if (!wxPanel::Create(pFrame, (int)ID_STYLE_BAR, wxDefaultPosition,
                         wxSize(kDefaultStyleBarWidth, 200), wxBORDER_NONE | wxTAB_TRAVERSAL))
        return false;
    const COLORREF cr = GetSysColor(COLOR_BTNFACE);
    SetBackgroundColour(wxColour(GetRValue(cr), GetGValue(cr), GetBValue(cr)));
    g_pStyleBar = this;
    Bind(wxEVT_SIZE, &CZarnStyleBar::OnSize, this);
    Bind(wxEVT_PAINT, &CZarnStyleBar::OnPaint, this);
    Bind(wxEVT_CHOICE, &CZarnStyleBar::OnChoice, this);
    Bind(wxEVT_MENU, &CZarnStyleBar::OnHeaderCommand, this);
    Bind(wxEVT_RIGHT_DOWN, &CZarnStyleBar::OnRightDown, this);
    Bind(wxEVT_MOUSEWHEEL, &CZarnStyleBar::OnWheel, this);
    // Scroll events travel up from the child scroll bars, so one handler serves the three grids
    // and tells them apart by the event's source.
    for (const wxEventTypeTag<wxScrollEvent>& t :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
          wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
          wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
        Bind(t, &CZarnStyleBar::OnScrollEvent, this);
    auto* pBanner = new CStyleBarBanner(this);
    // Mouse events do not travel up to the parent, so the banner needs its own binding for the
    // context menu.
    pBanner->Bind(wxEVT_RIGHT_DOWN, &CZarnStyleBar::OnRightDown, this);
    m_pBanner = pBanner;
    // A picture that cannot be loaded does not fail Create. The flag keeps ShowControls from
    // bringing up an empty banner later.
    m_bBannerOk = pBanner->Prepare();
    if (!m_bBannerOk) m_pBanner->Hide();
    m_pBanner->SetSize(0, GetClientSize().y - 41, GetClientSize().x, 36);
    ShowControls(true);
    return true;
}

bool CZarnStyleBar::IsCollapsed() const
{
    return ZarnSettings().CollapsedStyleBar != 0;
}

void CZarnStyleBar::PlaceBanner()
{
    // Size events are bound before the banner is made, so one may arrive while there is none.
    if (!m_pBanner) return;
    const wxSize s = GetClientSize();
    m_pBanner->SetSize(0, s.y - kStyleBarBannerStrip, s.x, kStyleBarBannerStrip);
}

void CZarnStyleBar::OnSize(wxSizeEvent& event)
{
    // Lets the panel's default size handling run too. The grids are not laid out again here; just
    // the banner is moved and its room checked anew.
    event.Skip();
    PlaceBanner();
    ShowControls(true);
}

void CZarnStyleBar::OnPaint(wxPaintEvent&)
{
    // Nothing is drawn, but a paint handler must create a paint DC, or on Windows the area stays
    // invalid and paint events keep coming.
    wxPaintDC dc(this);
}

int CZarnStyleBar::KeepPressed(const CStyleButtonGrid& grid) const
{
    // The style whose button should stay down: the grid's current style while the user is placing
    // objects of its kind, else -1.
    return GetUIMode() == grid.PlacingMode() ? grid.CurrentStyle(m_pDoc) : -1;
}

// Creates the windows of the grids for the active document. The caller must have destroyed the old
// ones first, as Rebuild does. Without a document it returns FALSE with nothing built; when one
// grid fails, the others are still created and the result is FALSE.
BOOL CZarnStyleBar::Build()
{
    DiagLog("STAT  CZarnStyleBar::Build()\n");
    // Reset before the early return, so that without a document no height counts as taken by
    // grids.
    m_nGridsBottom = 0;
    m_pDoc = GetActiveDoc();
    if (!m_pDoc) return FALSE;
    for (CStyleButtonGrid* g : m_grids)
        g->FillFromDocument(*m_pDoc);

    // Share the height among the grids.
    CGridPlan plans[SBAR_GRID_COUNT];
    for (int i = 0; i < SBAR_GRID_COUNT; ++i)
    {
        CStyleButtonGrid& g = *m_grids[i];
        // A header appears only for a kind that has styles, whereas the lists follow one setting
        // for the three grids.
        g.m_bHeader = KindHasStyles(m_pDoc, i);
        g.m_bCombo = ZarnSettings().ShowStyleBarCombos != 0;
        CGridPlan& p = plans[i];
        p.nEntries = g.m_list.GetCount();
        p.nColumns = g.m_list.m_nColumns;
        p.nButtonHeight = g.m_list.m_nButtonHeight;
        p.bHeader = g.m_bHeader;
        p.bCombo = g.m_bCombo;
        p.nSlots = g.m_nSlots;
    }
    // Fills in the rows, buttons and highest top of each grid. For example, with a height of 339,
    // one header of 23 and 40 figures in two columns of 28-high buttons, 339 - 36 for the banner -
    // 23 leaves 280: ten rows, 20 buttons and a highest top of 20.
    PlanStyleBarLayout(GetClientSize().y, plans);

    BOOL bOk = TRUE;
    int y = 0;
    // The client width may still be 0 before the first layout; the stored bar width then stands
    // in.
    const int nWidth = GetClientSize().x > 0 ? GetClientSize().x : m_nBarWidth;
    for (int i = 0; i < SBAR_GRID_COUNT; ++i)
    {
        CStyleButtonGrid& g = *m_grids[i];
        g.m_nVisibleRows = plans[i].nVisibleRows;
        g.m_nButtonCount = plans[i].nButtonCount;
        g.m_bScrollBar = plans[i].bScrollBar;
        g.m_nMaxTop = plans[i].nMaxTop;
        const int nCols = std::max(1, g.m_list.m_nColumns);
        // The top must be the first entry of a row and within the new range. In two columns a top
        // of 7 goes back to 6, and if the highest top is now 4, it becomes 4.
        g.m_nTop = std::clamp(g.m_nTop - g.m_nTop % nCols, 0, g.m_nMaxTop);
        // The grids stack in index order: y carries the bottom of one to the next and ends as
        // m_nGridsBottom.
        if (!g.Create(m_pDoc, this, y, nWidth)) bOk = FALSE;
    }
    m_nGridsBottom = y;

    // The buttons are new, so the pressed state has to be set again. A style that is scrolled out
    // has no button, and then none is pressed.
    for (CStyleButtonGrid* g : m_grids)
        if (const int nKeep = KeepPressed(*g); nKeep >= 0)
            if (CStyleButton* p = g->ButtonOfStyle(nKeep)) p->SetPressed(true);
    ConfigCBoxes();
    for (CStyleButtonGrid* g : m_grids)
        g->SetScrollPosition();
    DiagLog("STAT  CZarnStyleBar::Build() exit\n");
    return bOk;
}

// Brings the bar in line with the active document. A full rebuild hides the controls meanwhile
// and, unless bKeepScroll is set, returns the grids to their tops; otherwise the bar is just
// frozen and the tops stay. A collapsed bar takes note of the document and returns TRUE without
// building.
BOOL CZarnStyleBar::Rebuild(BOOL bFull, BOOL bKeepScroll)
{
    DiagLog("STAT  CZarnStyleBar::Rebuild()\n");
    m_pDoc = GetActiveDoc();
    if (IsCollapsed()) return TRUE;
    const int nWanted = m_pDoc ? m_pDoc->m_nSBarWidth : kDefaultStyleBarWidth;
    if (m_pDoc)
        for (CStyleButtonGrid* g : m_grids)
        {
            // The grid works on its own copy of the document's list. A difference is copied over
            // and makes the rebuild full, whatever the caller asked for.
            const CStyleButtonList* pDocList = &StyleBarDocList(*m_pDoc, g->m_nGrid);
            if (!g->m_list.Equals(*pDocList))
            {
                g->m_list.Assign(*pDocList);
                bFull = TRUE;
            }
        }
    // Each document has its own bar width. The frame is told before Build, which measures the
    // client area.
    if (GetSize().x != nWanted)
        if (CMainFrame* pFrame = GetMainFrame()) pFrame->SetStyleBarFlag(nWanted);
    bool atMax[SBAR_GRID_COUNT] = {};
    int oldMax[SBAR_GRID_COUNT] = {};
    bool bFrozen = false;
    if (bFull)
    {
        ShowControls(false);
        for (int i = 0; i < SBAR_GRID_COUNT; ++i)
        {
            CStyleButtonGrid& g = *m_grids[i];
            // Remembers a grid scrolled to its end, so that it can be put at the new end. If the
            // highest top grows from 20 to 22, the clamp in Build would leave it at 20.
            atMax[i] = bKeepScroll && g.m_nMaxTop > 0 && g.m_nTop == g.m_nMaxTop;
            oldMax[i] = g.m_nMaxTop;
            if (!bKeepScroll) g.m_nTop = 0;
        }
    }
    else
    {
        // Paired with the Thaw below; there must be no return between them, or the bar would stop
        // painting.
        Freeze();
        bFrozen = true;
    }
    for (CStyleButtonGrid* g : m_grids)
        g->DestroyWindows();
    const BOOL bResult = Build();
    for (int i = 0; i < SBAR_GRID_COUNT; ++i)
        if (atMax[i] && m_grids[i]->m_nMaxTop != oldMax[i])
        {
            // The end-of-scroll code follows each move made by the program, since no scroll bar
            // sends one here.
            m_grids[i]->OnScroll(SBAR_BOTTOM, 0, KeepPressed(*m_grids[i]));
            m_grids[i]->OnScroll(SBAR_ENDSCROLL, 0, KeepPressed(*m_grids[i]));
        }
    ShowControls(true);
    if (bFrozen) Thaw();
    Refresh();
    DiagLog("STAT  CZarnStyleBar::Rebuild() exit\n");
    return bResult;
}

// To be called before the document is deleted: m_pDoc is a plain pointer that the input handlers
// follow. Null and documents other than the one shown are ignored. The new build waits for the
// event loop, after the current call has finished.
void CZarnStyleBar::ForgetDocument(const CZarnDoc* pDoc)
{
    if (!pDoc || pDoc != m_pDoc) return;
    for (CStyleButtonGrid* g : m_grids)
        g->DestroyWindows();
    m_pDoc = nullptr;
    m_nGridsBottom = 0;
    ShowControls(true);
    // Another window of the document, or the next document, shows again.
    CallAfter([this] { RebuildIfNewDoc(); });
}

void CZarnStyleBar::RebuildIfNewDoc()
{
    DiagLog("STAT  CZarnStyleBar::RebuildIfNewDoc()\n");
    // With m_pDoc null the bar is rebuilt in any case, which is how it fills again after
    // ForgetDocument.
    if (m_pDoc && m_pDoc == GetActiveDoc()) return;
    Rebuild(TRUE, FALSE);
}

void CZarnStyleBar::ShowControls(bool bShow)
{
    DiagLog("STAT  CZarnStyleBar::ShowControls()\n");
    // The collapsed setting wins: nothing shows while it is set, even when bShow is true.
    const bool bCollapsed = IsCollapsed();
    for (CStyleButtonGrid* g : m_grids)
        g->Show(bShow && !bCollapsed);
    if (!m_pBanner) return;
    const wxSize s = GetClientSize();
    // The banner must not cover the grids. With a height of 300 its strip of 36 starts at 264, so
    // grids that reach down to 270 hide it. The width limit is the smallest width at which the
    // picture is drawn.
    const bool bRoom = s.y - kStyleBarBannerStrip >= m_nGridsBottom && s.x >= 116;
    m_pBanner->Show(bShow && !bCollapsed && bRoom && m_bBannerOk);
}

void CZarnStyleBar::ConfigCBoxes()
{
    DiagLog("STAT  CZarnStyleBar::ConfigCBoxes()\n");
    for (CStyleButtonGrid* g : m_grids)
        g->FillCombo(m_pDoc);
}

// Marks the style of a command as the chosen one in the headers, lists and buttons. A command
// outside the three ranges, or one whose style does not exist, clears the marks instead.
void CZarnStyleBar::SelectStyleCommand(UINT nCommand)
{
    // Without a document the command falls outside the ranges, so the marks are cleared.
    if (!m_pDoc) nCommand = 0;
    int nGrid = -1;
    int nStyle = -1;
    if (nCommand >= ID_FIGSTYLE_FIRST && nCommand <= ID_FIGSTYLE_LAST)
        nGrid = SBAR_GRID_FIGURES;
    else if (nCommand >= ID_CONSTYLE_FIRST && nCommand <= ID_CONSTYLE_LAST)
        nGrid = SBAR_GRID_CONNECTORS;
    else if (nCommand >= ID_LBLSTYLE_FIRST && nCommand <= ID_LBLSTYLE_LAST)
        nGrid = SBAR_GRID_LABELS;
    // A style's index is its command's distance from the grid's first command.
    if (nGrid >= 0) nStyle = (int)(nCommand - m_grids[nGrid]->CommandBase());
    if (nGrid >= 0 && !m_grids[nGrid]->StyleExists(m_pDoc, nStyle)) nGrid = -1;

    CStyleButton* pPressed = nullptr;
    for (CStyleButtonGrid* g : m_grids)
    {
        const bool bMine = g->m_nGrid == nGrid;
        if (g->m_pHeader) g->m_pHeader->SetValue(bMine ? nStyle : -1);
        if (bMine)
        {
            // Scrolling comes first, because a style out of view has no button to press.
            g->ScrollToShow(nStyle, nStyle);
            pPressed = g->ButtonOfStyle(nStyle);
        }
        if (!g->m_pCombo) continue;
        // m_nComboSel is the choice that OnHeaderCommand puts back after a highlighted style was
        // shown in the list.
        g->m_nComboSel = -1;
        g->m_pCombo->SetSelection(wxNOT_FOUND);
        if (!bMine) continue;
        // The style index is kept as the entry's client data, so the entry is searched for and its
        // position is not taken as the index.
        for (unsigned n = 0; n < g->m_pCombo->GetCount(); ++n)
            if ((intptr_t)g->m_pCombo->GetClientData(n) == nStyle)
            {
                // Setting the selection from code sends no choice event, so this does not start
                // another command.
                g->m_pCombo->SetSelection((int)n);
                g->m_nComboSel = (int)n;
                break;
            }
    }
    // At most one button of the bar is pressed.
    for (CStyleButtonGrid* g : m_grids)
        for (int i = 0; i < g->m_nButtonCount && i < g->m_nSlots; ++i)
            if (g->m_buttons[i]) g->m_buttons[i]->SetPressed(g->m_buttons[i] == pPressed);
}

void CZarnStyleBar::Collapse()
{
    // Set first, because ShowControls and the other methods read the state from the settings.
    ZarnSettings().CollapsedStyleBar = 1;
    ShowControls(false);
    // A width of 0 tells the frame that the bar takes no room.
    if (CMainFrame* pFrame = GetMainFrame()) pFrame->SetStyleBarFlag(0);
    for (CStyleButtonGrid* g : m_grids)
        g->DestroyWindows();
    // The style pickers go onto the toolbar that holds the collapse button, so the styles stay
    // within reach; Expand takes them away again.
    if (ZarnSettings().AutoStyleButtons)
        if (CZarnToolBar* pBar = FindToolbarWithCommand(ID_COLLAPSE_STYLE_BAR))
            pBar->AddStylePickers(true);
}

void CZarnStyleBar::Expand()
{
    // Must be cleared before Rebuild, which does nothing on a collapsed bar.
    ZarnSettings().CollapsedStyleBar = 0;
    // The frame gives the bar its width first, so that the grids are laid out at the document's
    // width.
    if (m_pDoc = GetActiveDoc(); m_pDoc)
        if (CMainFrame* pFrame = GetMainFrame()) pFrame->SetStyleBarFlag(m_pDoc->m_nSBarWidth);
    Rebuild(TRUE, FALSE);
    ShowControls(true);
    if (ZarnSettings().AutoStyleButtons)
        if (CZarnToolBar* pBar = FindToolbarWithCommand(ID_COLLAPSE_STYLE_BAR))
            pBar->RemoveStylePickers(true);
}

// Scrolls the grid beside whose scroll bar the point lies, and returns true when there is one.
// Grids without a scroll bar are passed over.
bool CZarnStyleBar::ScrollWheel(int nCode, CPoint ptScreen)
{
    if (IsCollapsed()) return false;
    for (int nGrid : {SBAR_GRID_FIGURES, SBAR_GRID_LABELS, SBAR_GRID_CONNECTORS})
    {
        CStyleButtonGrid& g = *m_grids[nGrid];
        if (!g.m_pScrollBar) continue;
        // The scroll band: the scroll bar's rows across the whole bar.
        const wxRect rc = g.m_pScrollBar->GetScreenRect();
        // The band starts at the bar's left edge, so the wheel works over the buttons too.
        // GetRight is the last column inside, hence the + 1: a scroll bar at 100 and 16 wide gives
        // 115, and 116 is outside.
        const wxPoint ptBar = ClientToScreen(wxPoint(0, 0));
        if (ptScreen.x < ptBar.x || ptScreen.x >= rc.GetRight() + 1 || ptScreen.y < rc.y ||
            ptScreen.y >= rc.y + rc.height)
            continue;
        const int nKeep = KeepPressed(g);
        g.OnScroll(nCode, 0, nKeep);
        // A wheel step has no release of its own, so the end of the scroll is sent at once.
        g.OnScroll(SBAR_ENDSCROLL, 0, nKeep);
        return true;
    }
    return false;
}

void CZarnStyleBar::AfterSwap(int nGrid, int nStyleA, int nStyleB)
{
    // With the swapped list copied beforehand, Rebuild finds no difference in this grid and does
    // not turn to a full rebuild on its account, so the scroll position is kept.
    if (m_pDoc) m_grids[nGrid]->m_list.Assign(StyleBarDocList(*m_pDoc, nGrid));
    Rebuild(FALSE, FALSE);
    m_grids[nGrid]->InvalidateStyle(nStyleA);
    m_grids[nGrid]->InvalidateStyle(nStyleB);
}

void CZarnStyleBar::AfterLabelSwap(int nStyleA, int nStyleB)
{
    AfterSwap(SBAR_GRID_LABELS, nStyleA, nStyleB);
}

void CZarnStyleBar::AfterFigureSwap(int nStyleA, int nStyleB)
{
    AfterSwap(SBAR_GRID_FIGURES, nStyleA, nStyleB);
}

void CZarnStyleBar::AfterConnectorSwap(int nStyleA, int nStyleB)
{
    AfterSwap(SBAR_GRID_CONNECTORS, nStyleA, nStyleB);
}

void CZarnStyleBar::InvalidateStyle(int nGrid, int nStyle)
{
    if (nGrid >= 0 && nGrid < SBAR_GRID_COUNT) m_grids[nGrid]->InvalidateStyle(nStyle);
}

// Returns the style of the button under the point and sets nGrid to its grid; when there is no hit
// both are -1.
int CZarnStyleBar::GridButtonAt(CPoint ptScreen, int& nGrid) const
{
    nGrid = -1;
    if (IsCollapsed() || !IsShownOnScreen()) return -1;
    for (const CStyleButtonGrid* g : m_grids)
        for (int i = 0; i < g->m_nButtonCount && i < g->m_nSlots; ++i)
        {
            const CStyleButton* p = g->m_buttons[i];
            if (p && p->GetScreenRect().Contains(wxPoint(ptScreen.x, ptScreen.y)))
            {
                nGrid = g->m_nGrid;
                return p->GetStyle();
            }
        }
    return -1;
}

int CZarnStyleBar::ScrollBarAt(CPoint ptScreen) const
{
    if (IsCollapsed() || !IsShownOnScreen()) return -1;
    for (const CStyleButtonGrid* g : m_grids)
        if (g->m_pScrollBar &&
            g->m_pScrollBar->GetScreenRect().Contains(wxPoint(ptScreen.x, ptScreen.y)))
            return g->m_nGrid;
    return -1;
}

namespace
{
// The buttons of the grid that show an entry, as bar client rectangles.
int ShownButtonRects(const CStyleButtonGrid& g, CRect* pRects)
{
    // The caller's array must have room for the grid's slots; the callers here pass
    // kStyleGridSlots.
    int n = 0;
    for (int i = 0; i < g.m_nButtonCount && i < g.m_nSlots; ++i)
    {
        const CStyleButton* p = g.m_buttons[i];
        // The entries are consecutive, so the first button past the list ends the loop. With 41
        // entries, a top of 22 and 20 buttons, 19 are counted.
        if (!p || g.m_nTop + i >= g.m_list.GetCount()) break;
        const wxRect rc = p->GetRect();
        pRects[n++] = CRect(rc.x, rc.y, rc.x + rc.width, rc.y + rc.height);
    }
    return n;
}
} // namespace

// The slot where a dragged style would go in, or -1 when the point is outside the grid's area.
// InsertCaretRect turns the slot into the caret's rectangle.
int CZarnStyleBar::InsertSlotAt(CPoint ptScreen, int nGrid) const
{
    if (nGrid < 0 || nGrid >= SBAR_GRID_COUNT || IsCollapsed()) return -1;
    const wxPoint ptw = ScreenToClient(wxPoint(ptScreen.x, ptScreen.y));
    const CPoint pt(ptw.x, ptw.y);
    if (pt.x < 0 || pt.x >= GetClientSize().x || pt.y >= m_nGridsBottom) return -1;
    const CStyleButtonGrid& g = *m_grids[nGrid];
    CRect rects[kStyleGridSlots];
    const int n = ShownButtonRects(g, rects);
    // The list stands under the header, so when there is one its bottom is where the buttons
    // begin.
    const CRect rcTopCtl = g.m_bCombo ? g.m_rcCombo : g.m_rcHeader;
    // An empty grid has no buttons to aim at, so its top control takes the drop, as slot 0.
    if (n == 0 && (g.m_bCombo || g.m_bHeader) && rcTopCtl.PtInRect(pt)) return 0;
    // From under the grid's header and list down to the next grid's first
    // control.
    const int nTop = (g.m_bCombo || g.m_bHeader) ? rcTopCtl.bottom : g.m_rcHeader.top;
    // The last grid reaches to the bottom of the grids. An earlier one ends at the next grid that
    // has a header or a list; grids with neither are skipped.
    int nBottom = m_nGridsBottom;
    for (int i = nGrid + 1; i < SBAR_GRID_COUNT; ++i)
        if (m_grids[i]->m_bHeader || m_grids[i]->m_bCombo)
        {
            nBottom =
                m_grids[i]->m_bHeader ? m_grids[i]->m_rcHeader.top : m_grids[i]->m_rcCombo.top;
            break;
        }
    if (pt.y <= nTop || pt.y >= nBottom) return -1;
    // The slots include one at the end of each row. For buttons 50 by 20 in two columns, the point
    // (60, 25) gives slot 4, before the second button of the second row. The max keeps a column
    // count of 0 out of the slot arithmetic.
    return NearestSlot(pt, std::max(1, g.m_list.m_nColumns), rects, n);
}

CRect CZarnStyleBar::InsertCaretRect(int nGrid, int nSlot) const
{
    // A bad grid or slot, such as the -1 from InsertSlotAt, gives an empty rectangle.
    if (nGrid < 0 || nGrid >= SBAR_GRID_COUNT || nSlot < 0) return CRect(0, 0, 0, 0);
    const CStyleButtonGrid& g = *m_grids[nGrid];
    CRect rects[kStyleGridSlots];
    const int n = ShownButtonRects(g, rects);
    if (n == 0)
    {
        const CRect rc = g.m_bCombo ? g.m_rcCombo : g.m_rcHeader;
        // Without buttons the caret is one pixel wide just inside the right edge of the top
        // control: a right edge of 100 gives 98 to 99.
        return CRect(rc.right - 2, rc.top, rc.right - 1, rc.bottom);
    }
    return SlotCaretRect(nSlot, std::max(1, g.m_list.m_nColumns), rects, n);
}

// ---- input ----

void CZarnStyleBar::SendCommand(UINT nCommand)
{
    wxWindow* pTarget = GetParent();
    if (!pTarget) return;
    wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nCommand));
    event.SetEventObject(this);
    // The handlers run before this returns, so the callers in this class send the command last and
    // do not touch the grid's windows afterwards.
    pTarget->GetEventHandler()->ProcessEvent(event);
}

void CZarnStyleBar::OnButtonClick(int nGrid, int nStyle)
{
    if (nStyle < 0 || nGrid < 0 || nGrid >= SBAR_GRID_COUNT) return;
    // The reverse of SelectStyleCommand: style 3 sends the grid's first command plus 3.
    SendCommand(m_grids[nGrid]->CommandBase() + (UINT)nStyle);
}

// Releasing a button with Ctrl held over another button of the same grid swaps the two styles.
// This works only while the grid's current style is being placed; otherwise the release has no
// effect.
void CZarnStyleBar::OnButtonRelease(int nButtonGrid, CPoint ptScreen, bool bCtrl)
{
    if (nButtonGrid < 0 || nButtonGrid >= SBAR_GRID_COUNT) return;
    CStyleButtonGrid& g = *m_grids[nButtonGrid];
    if (!bCtrl || !m_pDoc || GetUIMode() != g.PlacingMode()) return;
    const int nCur = g.CurrentStyle(m_pDoc);
    if (nCur < 0) return;
    int nGrid = -1;
    const int nOther = GridButtonAt(ptScreen, nGrid);
    // The target must be a different style of the same grid that still exists in the document.
    if (nGrid != g.m_nGrid || nOther < 0 || nOther == nCur || !g.StyleExists(m_pDoc, nOther))
        return;
    CZarnDoc* pDoc = m_pDoc;
    // Labels and figures share the figure styles, so one swap serves both.
    const BOOL bSwapped = g.m_nGrid == SBAR_GRID_CONNECTORS
                              ? pDoc->SwapConStyleButtons(nCur, nOther)
                              : pDoc->SwapFigStyleButtons(nCur, nOther);
    if (!bSwapped) return;
    if (g.m_nGrid == SBAR_GRID_LABELS)
        AfterLabelSwap(nCur, nOther);
    else if (g.m_nGrid == SBAR_GRID_FIGURES)
        AfterFigureSwap(nCur, nOther);
    else
        AfterConnectorSwap(nCur, nOther);
    EnterUIMode(UIMODE_CREATE_FIGURE, g.CommandBase() + (UINT)nCur);
}

void CZarnStyleBar::OnButtonHover(CStyleButton& button)
{
    if (!m_pDoc) return;
    // The grid decides which library the index belongs to, as the same number may be valid in
    // both.
    if (button.GetGrid() == SBAR_GRID_CONNECTORS)
    {
        if (m_pDoc->GetConStyles())
            if (const CConStyle* p = m_pDoc->GetConStyles()->GetConStyle(button.GetStyle()))
                ShowConStyleInStatusBar(p);
    }
    else if (m_pDoc->GetFigStyles())
        if (const CFigStyle* p = m_pDoc->GetFigStyles()->GetFigStyle(button.GetStyle()))
            ShowFigStyleInStatusBar(p);
}

void CZarnStyleBar::OnScrollEvent(wxScrollEvent& event)
{
    const wxEventType t = event.GetEventType();
    // Events not matched below count as the end of a scroll.
    int nCode = SBAR_ENDSCROLL;
    if (t == wxEVT_SCROLL_TOP)
        nCode = SBAR_TOP;
    else if (t == wxEVT_SCROLL_BOTTOM)
        nCode = SBAR_BOTTOM;
    else if (t == wxEVT_SCROLL_LINEUP)
        nCode = SBAR_LINEUP;
    else if (t == wxEVT_SCROLL_LINEDOWN)
        nCode = SBAR_LINEDOWN;
    else if (t == wxEVT_SCROLL_PAGEUP)
        nCode = SBAR_PAGEUP;
    else if (t == wxEVT_SCROLL_PAGEDOWN)
        nCode = SBAR_PAGEDOWN;
    else if (t == wxEVT_SCROLL_THUMBTRACK)
        nCode = SBAR_THUMBTRACK;
    else if (t == wxEVT_SCROLL_THUMBRELEASE || t == wxEVT_SCROLL_CHANGED)
        nCode = SBAR_THUMBPOSITION;
    for (CStyleButtonGrid* g : m_grids)
        if (g->m_pScrollBar && g->m_pScrollBar == event.GetEventObject())
        {
            // For the thumb codes the position counts rows: by ScrollGridTop, 7 in two columns
            // means a top of 14.
            g->OnScroll(nCode, event.GetPosition(), KeepPressed(*g));
            return;
        }
}

void CZarnStyleBar::OnChoice(wxCommandEvent& event)
{
    for (CStyleButtonGrid* g : m_grids)
        if (g->m_pCombo && g->m_pCombo == event.GetEventObject())
        {
            const int n = g->m_pCombo->GetSelection();
            if (n == wxNOT_FOUND) return;
            // The client data is the style index stored as a pointer value, so it goes through
            // intptr_t. Entries with a negative index send nothing.
            const int nStyle = (int)(intptr_t)g->m_pCombo->GetClientData((unsigned)n);
            if (nStyle >= 0) SendCommand(g->CommandBase() + (UINT)nStyle);
            return;
        }
}

void CZarnStyleBar::OnHeaderCommand(wxCommandEvent& event)
{
    for (CStyleButtonGrid* g : m_grids)
    {
        if (!g->m_pHeader || event.GetId() != (int)g->HeaderId()) continue;
        const int nValue = g->m_pHeader->GetValue();
        // An int of 2 means that the drop-down is still open and the highlight moved; any other
        // value is a final choice and becomes a command.
        if (event.GetInt() != 2)
        {
            if (nValue >= 0) SendCommand(g->CommandBase() + (UINT)nValue);
            return;
        }
        // The drop-down's highlighted style shows in the list and the
        // status bar; none puts the saved choice back.
        if (nValue < 0 || nValue == 0xFFFF || !m_pDoc)
        {
            // The highlight never changed m_nComboSel, so it still holds the real choice.
            if (g->m_pCombo) g->m_pCombo->SetSelection(g->m_nComboSel);
            ShellWindows().SetStatusBarText("");
            return;
        }
        const CStyle* pStyle = nullptr;
        if (g->m_nGrid == SBAR_GRID_CONNECTORS && m_pDoc->GetConStyles())
            pStyle = m_pDoc->GetConStyles()->GetConStyle(nValue);
        else if (m_pDoc->GetFigStyles())
            pStyle = m_pDoc->GetFigStyles()->GetFigStyle(nValue);
        // A style without a name cannot be found in the list, so the list and status bar stay as
        // they were.
        if (!pStyle || pStyle->m_strName.IsEmpty()) return;
        if (g->m_pCombo)
            g->m_pCombo->SetStringSelection(wxString::FromUTF8(pStyle->m_strName.GetString()));
        if (g->m_nGrid == SBAR_GRID_CONNECTORS)
            ShowConStyleInStatusBar(static_cast<const CConStyle*>(pStyle));
        else
            ShowFigStyleInStatusBar(static_cast<const CFigStyle*>(pStyle));
        return;
    }
    // Menu commands from other sources go on to the main window.
    event.Skip();
}

void CZarnStyleBar::OnWheel(wxMouseEvent& event)
{
    const int nDelta = event.GetWheelRotation();
    // A device that reports no step size is taken to use 120, which also avoids a division by
    // zero.
    const int nUnit = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    if (nDelta == 0) return;
    int nCode = nDelta < 0 ? SBAR_LINEDOWN : SBAR_LINEUP;
    // Two or more notches in one event scroll by pages: -240 at 120 a notch gives 2. The sum
    // relies on each page code being its line code plus 2.
    if (std::abs(nDelta) / nUnit >= 2) nCode += 2;
    // The position is relative to the window that got the event, so that window must do the
    // conversion.
    const wxPoint pt =
        static_cast<wxWindow*>(event.GetEventObject())->ClientToScreen(event.GetPosition());
    ScrollWheel(nCode, CPoint(pt.x, pt.y));
}

void CZarnStyleBar::OnRightDown(wxMouseEvent& event)
{
    // The event may come from the banner, whose coordinates differ from the bar's.
    const wxPoint pt =
        static_cast<wxWindow*>(event.GetEventObject())->ClientToScreen(event.GetPosition());
    ShowContextMenu(CPoint(pt.x, pt.y));
}

void CZarnStyleBar::ShowContextMenu(CPoint ptScreen)
{
    ShowBarsContextMenu(this, ptScreen);
}

void ShowBarsContextMenu(wxWindow* pWnd, CPoint ptScreen)
{
    // The menu can be opened from another window before a style bar has been created, so its
    // strings are made sure of here.
    RegisterStyleBarStrings();
    CloseActiveViewText();
    const CZarnSettings& cfg = ZarnSettings();
    wxMenu menu;
    auto item = [&](UINT nCommand, UINT nText, bool bCheck)
    {
        wxMenuItem* p = menu.AppendCheckItem(WxIdOfCommand(nCommand),
                                             wxString::FromUTF8(LoadStringText(nText)));
        p->Check(bCheck);
    };
    item(ID_SHOW_STD_TOOLBAR, IDS_MENU_STD_TOOLBAR, cfg.ShowStdToolBar != 0);
    item(ID_TOGGLE_PROPERTY_BAR, IDS_MENU_PROPERTY_BAR, cfg.ShowPropertyBar != 0);
    // The setting says collapsed, so the check mark is its opposite.
    item(ID_SHOW_STYLE_BAR, IDS_MENU_STYLE_BAR, cfg.CollapsedStyleBar == 0);
    menu.AppendSeparator();
    menu.Append(WxIdOfCommand(ID_CUSTOMIZE),
                wxString::FromUTF8(LoadStringText(IDS_MENU_CUSTOMIZE)));
    // The choice goes to the main window.
    CMainFrame* pFrame = GetMainFrame();
    // Without a main window there is nobody to receive the choice, so no menu opens.
    if (!pWnd || !pFrame) return;
    const wxPoint pt = pWnd->ScreenToClient(wxPoint(ptScreen.x + 2, ptScreen.y + 2));
    // Waits until the menu closes and returns the chosen id without sending an event, which is why
    // the command is sent by hand below. Closing the menu without a choice gives wxID_NONE.
    const int nId = pWnd->GetPopupMenuSelectionFromUser(menu, pt);
    if (nId == wxID_NONE) return;
    wxCommandEvent event(wxEVT_MENU, nId);
    event.SetEventObject(pFrame);
    pFrame->ProcessWindowEvent(event);
}
