/*
 * Draws a row of tabs in a child window laid along one edge of its parent, and offers it to the
 * plug-in as a set of callbacks. Painting and hit testing both take their geometry from
 * GetTabRect, so a layout change there moves the picture and the clickable area together. The
 * images are loaded into a process-wide vector by one callback and copied when another creates the
 * strip, so loading has to come first. The parent window owns the strip and the callbacks reach it
 * through a weak reference; once it is gone they answer as if the home tab were the sole page.
 */
#include "feedreader/panes/tab_strip.h"

#include "feedreader/panes/home_tab.h"
#include "feedreader/panes/pane_services.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/views/bar_images.h"

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace
{
constexpr int kImageSize = 16;
constexpr int kTabPad = 6;
constexpr int kMaxTabWidth = 200;

std::vector<wxBitmap>& TabImages()
{
    static std::vector<wxBitmap> images;
    return images;
}

// The reference turns null by itself when the window is destroyed, which also lets addHomeTab
// create a new strip later.
wxWeakRef<CTabStrip>& ProcessStrip()
{
    static wxWeakRef<CTabStrip> strip;
    return strip;
}
} // namespace

CTabStrip::CTabStrip(wxWindow* pParent, bool bBottom)
    : wxWindow(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE,
               "DragTab"),
      m_bBottom(bBottom), m_pParent(pParent)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style; it also stops the separate background
    // erase that would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTabStrip::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CTabStrip::OnLeftDown, this);
    pParent->Bind(wxEVT_SIZE, &CTabStrip::OnParentSize, this);
    Place();
}

std::vector<wxBitmap> CTabStrip::LoadImages()
{
    return CutStrip(LoadBarStrip(147), kImageSize);
}

void CTabStrip::SetImages(std::vector<wxBitmap> images)
{
    m_images = std::move(images);
    Refresh();
}

// The first tab becomes current even without bSelect, so m_nCurrent is -1 only while there are no
// tabs.
int CTabStrip::AddTab(const wxString& text, int nImage, bool bHome, bool bSelect)
{
    m_tabs.push_back(Tab{text, nImage, bHome});
    int index = (int)m_tabs.size() - 1;
    if (bSelect || m_nCurrent < 0) m_nCurrent = index;
    Refresh();
    return index;
}

void CTabStrip::SetTabText(int nTab, const wxString& text)
{
    if (nTab < 0 || nTab >= GetTabCount()) return;
    m_tabs[(size_t)nTab].text = text;
    Refresh();
}

bool CTabStrip::IsHome(int nTab) const
{
    return nTab >= 0 && nTab < GetTabCount() && m_tabs[(size_t)nTab].bHome;
}

void CTabStrip::Select(int nTab)
{
    if (nTab < 0 || nTab >= GetTabCount() || nTab == m_nCurrent) return;
    m_nCurrent = nTab;
    Refresh();
}

// Sums the widths from the first tab on. With a text 30 pixels wide and an image, the first tab is
// 6 + 16 + 4 + 30 + 6 = 62 wide at x 2, and the next starts at 65.
wxRect CTabStrip::GetTabRect(int nTab) const
{
    if (nTab < 0 || nTab >= GetTabCount()) return wxRect();
    wxClientDC dc(const_cast<CTabStrip*>(this));
    // The font has to be the one OnPaint draws with, or the measured widths would not fit the
    // texts.
    dc.SetFont(GetFont());
    int x = 2;
    const int height = std::max(0, GetClientSize().y - 2);
    for (int i = 0; i <= nTab; ++i)
    {
        const Tab& tab = m_tabs[(size_t)i];
        int width = kTabPad + (tab.nImage >= 0 ? kImageSize + 4 : 0) +
                    dc.GetTextExtent(tab.text).x + kTabPad;
        width = std::min(width, kMaxTabWidth);
        if (i == nTab) return wxRect(x, m_bBottom ? 0 : 2, width, height);
        x += width + 1;
    }
    return wxRect();
}

void CTabStrip::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBackground(wxBrush(face));
    dc.Clear();
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    dc.SetFont(GetFont());
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    for (int i = 0; i < GetTabCount(); ++i)
    {
        // Tabs run left to right and share one height, so once one fails this test the later ones
        // would too, and the loop can end.
        wxRect rc = GetTabRect(i);
        // A strip too small for a tab draws none.
        if (rc.width <= 2 || rc.height <= 2 || rc.x >= size.x) break;
        const Tab& tab = m_tabs[(size_t)i];
        const bool current = i == m_nCurrent;
        dc.SetPen(wxPen(shadow));
        dc.SetBrush(wxBrush(current ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW) : face));
        dc.DrawRectangle(rc);
        int x = rc.x + kTabPad;
        if (tab.nImage >= 0 && tab.nImage < (int)m_images.size() &&
            m_images[(size_t)tab.nImage].IsOk())
        {
            dc.DrawBitmap(m_images[(size_t)tab.nImage], x, rc.y + (rc.height - kImageSize) / 2,
                          true);
            x += kImageSize + 4;
        }
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        wxSize text = dc.GetTextExtent(tab.text);
        // The clip leaves the right border pixel free and cuts a text longer than the 200-pixel
        // limit. It ends with the loop body, before the next tab is drawn.
        wxDCClipper clip(dc, wxRect(x, rc.y, std::max(1, rc.GetRight() - x), rc.height));
        dc.DrawText(tab.text, x, rc.y + (rc.height - text.y) / 2);
    }
    dc.SetPen(wxPen(shadow));
    // The line lies on the edge that faces the pages: the upper one for a bottom strip, the lower
    // one for a top strip.
    const int line = m_bBottom ? 0 : size.y - 1;
    dc.DrawLine(0, line, size.x, line);
}

void CTabStrip::OnLeftDown(wxMouseEvent& event)
{
    for (int i = 0; i < GetTabCount(); ++i)
        if (GetTabRect(i).Contains(event.GetPosition()))
        {
            Select(i);
            break;
        }
}

void CTabStrip::OnParentSize(wxSizeEvent& event)
{
    Place();
    // Skipping lets the parent's other size handlers run as well.
    event.Skip();
}

void CTabStrip::Place()
{
    wxWindow* parent = m_pParent.get();
    if (!parent) return;
    const wxSize size = parent->GetClientSize();
    const int height = m_bBottom ? kHeightBottom : kHeightTop;
    // In a parent 400 pixels high a bottom strip gets y 375 and height 25; in one lower than the
    // strip, y stays 0.
    SetSize(0, m_bBottom ? std::max(0, size.y - height) : 0, std::max(0, size.x), height);
}

// ---- the plug-in's entries ---------------------------------------------------------------------

void InstallTabImageParts()
{
    // Starts from a copy of the installed entries, so those set elsewhere survive the install.
    CTidewellParts parts = TidewellParts();
    parts.buildTabImages = [] { TabImages() = CTabStrip::LoadImages(); };
    InstallTidewellParts(std::move(parts));
}

void InstallTabStripParts(CHomeTab* pTab)
{
    CTidewellParts parts = TidewellParts();
    // The callbacks below keep pTab as a plain pointer, so the null call has to come before the
    // home tab is destroyed.
    if (!pTab)
    {
        parts.addHomeTab = nullptr;
        parts.setHomeTabText = nullptr;
        parts.tabCount = nullptr;
        parts.currentTab = nullptr;
        parts.isHomeTab = nullptr;
        parts.selectTab = nullptr;
        InstallTidewellParts(std::move(parts));
        return;
    }
    parts.addHomeTab = [pTab]
    {
        wxWindow* tab = pTab->GetWxWindow();
        wxWindow* parent = tab ? tab->GetParent() : nullptr;
        if (!parent || ProcessStrip()) return;
        // The strip lies where the home tab leaves room for it; a hidden
        // strip leaves none.
        if (pTab->GetTopInset() <= 0 && pTab->GetBottomInset() <= 0) return;
        // With room at both edges the strip goes to the top.
        auto* strip = new CTabStrip(parent, pTab->GetTopInset() <= 0);
        strip->SetImages(TabImages());
        CString text = PaneText(102);
        if (text.IsEmpty()) text = "Home";
        // Only the first line of the text becomes the label: "Home\nmore" gives "Home".
        int lf = text.Find('\n');
        if (lf >= 0) text = text.Left(lf);
        strip->AddTab(wxString::FromUTF8(text.GetString()), 4, true, true);
        ProcessStrip() = strip;
    };
    parts.setHomeTabText = [](const char* pszText)
    {
        if (CTabStrip* strip = ProcessStrip().get())
            for (int i = 0; i < strip->GetTabCount(); ++i)
                if (strip->IsHome(i))
                    strip->SetTabText(i, wxString::FromUTF8(pszText ? pszText : ""));
    };
    // Without a strip the home tab is the one page there is.
    parts.tabCount = [] { return ProcessStrip() ? ProcessStrip()->GetTabCount() : 1; };
    parts.currentTab = [] { return ProcessStrip() ? ProcessStrip()->GetCurrent() : 0; };
    parts.isHomeTab = [](int nTab)
    { return ProcessStrip() ? ProcessStrip()->IsHome(nTab) : nTab == 0; };
    // Selecting a tab that is not home moves the highlight and leaves the home window as it is.
    // Without a strip, any index brings the home window forward.
    parts.selectTab = [pTab](int nTab)
    {
        if (CTabStrip* strip = ProcessStrip().get()) strip->Select(nTab);
        if (wxWindow* tab = pTab->GetWxWindow();
            tab && (!ProcessStrip() || ProcessStrip()->IsHome(nTab)))
        {
            tab->Show();
            tab->Raise();
        }
    };
    InstallTidewellParts(std::move(parts));
}
