/*
 * Shows a row of equally wide tabs and turns mouse input on them into calls to the owning tab
 * container. A left press is only remembered; it then becomes either a click, which activates the
 * tab, or a drag, which carries the tab's index through the toolkit's drag and drop back to the
 * same strip. CTabDropTarget receives that index and passes it to DropTab, which reports source
 * and target to the owner. Painting, hit testing and the drop marker all take their positions from
 * GetItemRect. InstallDragTabParts registers the strip and its shared pictures with the plug-in.
 */
#include "feedreader/views/drag_tab.h"

#include "feedreader/plugin/skin_paint.h"
#include "feedreader/plugin/tab_container.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/views/bar_images.h"

#include <algorithm>
#include <cstring>
#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dnd.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace
{
constexpr int kImageSize = 16;
constexpr int kTabHeight = 21;

// One set of pictures for all strips, empty until buildTabImages has run; tabs are painted without
// a picture until then.
std::vector<wxBitmap>& TabImages()
{
    static std::vector<wxBitmap> images;
    return images;
}

// A dragged tab: its index as 4 bytes in the strip's own format.
class CTabDataObject : public wxDataObjectSimple
{
public:
    // The -1 is for the receiving side, whose object holds no tab until SetData has run.
    CTabDataObject(const wxDataFormat& format, int nIndex = -1)
        : wxDataObjectSimple(format), m_nIndex(nIndex)
    {
    }
    size_t GetDataSize() const override { return sizeof(int32_t); }
    bool GetDataHere(void* pBuf) const override
    {
        int32_t index = m_nIndex;
        // Copied as bytes, since the buffer need not be aligned for an integer.
        std::memcpy(pBuf, &index, sizeof index);
        return true;
    }
    bool SetData(size_t len, const void* pBuf) override
    {
        // Data too short for an index is refused and the old index kept.
        if (len < sizeof(int32_t)) return false;
        int32_t index = 0;
        std::memcpy(&index, pBuf, sizeof index);
        m_nIndex = index;
        return true;
    }
    int m_nIndex;
};

// Receives tabs dragged over a strip. The strip's window owns its drop target, so the plain
// pointer back to the strip stays valid as long as the target exists.
class CTabDropTarget : public wxDropTarget
{
public:
    // The base class takes ownership of the data object.
    explicit CTabDropTarget(CDragTab* pStrip)
        : wxDropTarget(new CTabDataObject(pStrip->GetDragFormat())), m_pStrip(pStrip)
    {
    }
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override
    {
        return OnDragOver(x, y, def);
    }
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult) override
    {
        // The format's name holds the strip's own address, so a tab of another strip does not
        // match. Its index would mean nothing here.
        if (GetMatchingPair() != m_pStrip->GetDragFormat()) return wxDragNone;
        int tab = m_pStrip->HitTest(wxPoint(x, y));
        // Between or beside the tabs the marker stays at the last tab passed.
        if (tab >= 0) m_pStrip->ShowDropMarker(tab);
        return wxDragMove;
    }
    void OnLeave() override { m_pStrip->ShowDropMarker(-1); }
    bool OnDrop(wxCoord, wxCoord) override
    {
        return GetMatchingPair() == m_pStrip->GetDragFormat();
    }
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult) override
    {
        m_pStrip->ShowDropMarker(-1);
        // GetData fills the data object through SetData; before that its index is not the dragged
        // one.
        if (!GetData()) return wxDragNone;
        auto* data = static_cast<CTabDataObject*>(GetDataObject());
        return m_pStrip->DropTab(data->m_nIndex, wxPoint(x, y));
    }

private:
    CDragTab* m_pStrip;
};
} // namespace

// Cuts the strip into squares of 16 pixels; a tab's nImage counts these from the left.
std::vector<wxBitmap> LoadTabImages()
{
    return CutStrip(LoadBarStrip(147), kImageSize);
}

CDragTab::CDragTab(wxWindow* pParent, CTabContainer* pOwner, const CTabSkin* pSkin)
    : wxWindow(pParent, wxID_ANY, wxPoint(0, 0), wxSize(pParent->GetClientSize().x, kHeight),
               wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE, "DragTab"),
      m_pOwner(pOwner), m_pSkin(pSkin)
{
    // Each strip names its drag format after itself.
    m_format.SetId(wxString::Format("application/x-tidewell-tab-%p", (void*)this));
    m_nItemHeight = kTabHeight;
    // The buffered paint DC used in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The target's constructor asks the strip for its drag format, so the format has to be named
    // before this.
    SetDropTarget(new CTabDropTarget(this));
    Bind(wxEVT_PAINT, &CDragTab::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CDragTab::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CDragTab::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CDragTab::OnMotion, this);
    Bind(wxEVT_LEFT_DCLICK, &CDragTab::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_UP, &CDragTab::OnRightUp, this);
    Bind(wxEVT_MOUSEWHEEL, &CDragTab::OnWheel, this);
    // The toolkit expects a window that captures the mouse to handle losing the capture as well.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDragTab::OnCaptureLost, this);
    // The right button's double click and the middle button do nothing.
    Bind(wxEVT_RIGHT_DCLICK, [](wxMouseEvent&) {});
    Bind(wxEVT_MIDDLE_UP, [](wxMouseEvent&) {});
}

CDragTab::~CDragTab()
{
    // A window must not be destroyed while it still holds the mouse.
    if (HasCapture()) ReleaseMouse();
    if (m_pOwner) m_pOwner->OnTabControlDestroyed(this);
}

void CDragTab::SetBottom(bool bBottom)
{
    CTabControl::SetBottom(bBottom);
    // No erasing is asked for, because both painters clear the whole strip themselves.
    Refresh(false);
}

void CDragTab::SetButtons(bool bButtons)
{
    CTabControl::SetButtons(bButtons);
    Refresh(false);
}

void CDragTab::BalanceTabWidths(bool bAutoResize)
{
    if (m_items.empty()) return;
    int height = m_nItemHeight > 0 ? m_nItemHeight : GetClientSize().y;
    // The new width has to be in place before the texts are shortened, as they are measured
    // against it.
    SetItemSize(BalancedTabWidth(GetClientWidth(), GetItemCount(), bAutoResize), height);
    ShortenTabTexts();
}

CString CDragTab::ShortenText(const CString& strText, int nWidth) const
{
    // The DC wants a non-const window, but it is used only to measure text; nothing is drawn.
    wxClientDC dc(const_cast<CDragTab*>(this));
    dc.SetFont(GetFont());
    wxString text = wxString::FromUTF8(strText.GetString());
    wxString shortened = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, std::max(0, nWidth));
    return CString(shortened.utf8_str().data());
}

void CDragTab::ShortenTabTexts()
{
    // Leaves 20 pixels of each tab for the picture and margins: a tab 100 wide gives its text 80.
    // A tab narrower than 20 gives a negative width, which ShortenText raises to 0.
    const int width = m_nItemWidth - 20;
    for (CTabItem& item : m_items)
        item.strText = ShortenText(item.strText, width);
    Refresh(false);
}

wxRect CDragTab::GetItemRect(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetItemCount()) return wxRect();
    // Tabs start 2 pixels from the left and touch each other: with a width of 100, tab 2 begins at
    // 202. On a top strip they end 2 pixels above the lower edge, on a bottom strip they hang from
    // the upper one.
    const int y = m_bBottom ? 0 : kHeight - 2 - m_nItemHeight;
    return wxRect(2 + nIndex * m_nItemWidth, y, m_nItemWidth, m_nItemHeight);
}

int CDragTab::HitTest(const wxPoint& pt) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemRect(i).Contains(pt)) return i;
    return -1;
}

void CDragTab::ShowDropMarker(int nTab)
{
    // An empty rectangle stands for no marker, and PaintStrip tests for just that.
    wxRect rc = nTab >= 0 ? GetItemRect(nTab).Deflate(3) : wxRect();
    // The same place again draws nothing new.
    if (rc == m_rcMarker) return;
    m_rcMarker = rc;
    m_nMarkerTab = nTab;
    Refresh(false);
}

wxDragResult CDragTab::DropTab(int nSource, const wxPoint& pt)
{
    // Taken away before any check, so that no way out of this method leaves the marker on the
    // strip.
    ShowDropMarker(-1);
    if (nSource >= 0 && nSource < GetItemCount()) RefreshRect(GetItemRect(nSource));
    // The index arrives as plain data, so it is checked against the current tabs, whose number may
    // have changed since the drag began. A drop beside the tabs or on the tab itself moves
    // nothing.
    int target = HitTest(pt);
    if (target < 0 || nSource < 0 || nSource >= GetItemCount() || target == nSource)
        return wxDragNone;
    if (!m_pOwner) return wxDragNone;
    // The strip only reports the two indexes; it does not reorder its own items here.
    m_pOwner->OnTabDropped(nSource, target);
    return wxDragMove;
}

// ---- painting ----------------------------------------------------------------------------------

void CDragTab::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintStrip(dc);
}

void CDragTab::PaintStrip(wxDC& dc)
{
    // Set before either painter runs, since the texts are measured with the DC's font.
    dc.SetFont(GetFont());
    if (SkinSettings::Instance().IsTabStripSkinned())
        PaintSkinned(dc);
    else
        PaintSystem(dc);
    // Drawn last, or the tabs would cover it.
    if (!m_rcMarker.IsEmpty())
    {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxColour(123, 164, 224), 3));
        dc.DrawRectangle(m_rcMarker);
    }
}

void CDragTab::PaintTabFace(wxDC& dc, int nIndex, const wxRect& rc, const wxColour& text)
{
    const CTabItem& item = m_items[(size_t)nIndex];
    dc.SetTextForeground(text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The first 17 pixels are kept for the picture. A tab 100 wide has 83 left for the text area
    // and 79 for the label, which is shortened again here to fit the rectangle actually painted.
    wxRect textRect(rc.x + 17, rc.y, std::max(0, rc.width - 17), rc.height);
    wxString label = wxControl::Ellipsize(wxString::FromUTF8(item.strText.GetString()), dc,
                                          wxELLIPSIZE_END, std::max(0, textRect.width - 4));
    {
        // The clipping ends with this block, so it applies to the label and not to the picture
        // below.
        wxDCClipper clip(dc, rc);
        dc.DrawLabel(label, textRect, wxALIGN_CENTER);
    }
    const std::vector<wxBitmap>& images = TabImages();
    if (item.nImage >= 0 && item.nImage < (int)images.size() && images[(size_t)item.nImage].IsOk())
        dc.DrawBitmap(images[(size_t)item.nImage], rc.x + 2, rc.y + (rc.height - 15) / 2, true);
}

void CDragTab::PaintSkinned(wxDC& dc)
{
    const SkinSettings& skin = SkinSettings::Instance();
    const wxRect client(wxPoint(0, 0), GetClientSize());
    dc.SetBackground(wxBrush(skin.crTabBarBack != kNoSkinColor
                                 ? SkinColour(skin.crTabBarBack)
                                 : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    if (m_pSkin) FillWithBitmap(dc, client, m_pSkin->StripBitmap(), skin.nTabBarMode);
    // The other tabs from the last to the first, then the selected one.
    std::vector<int> order;
    // With four tabs and tab 1 selected the order is 3, 2, 0, 1, so where borders or bitmaps meet,
    // the selected tab ends up on top.
    for (int i = GetItemCount() - 1; i >= 0; --i)
        if (i != m_nCurSel) order.push_back(i);
    if (m_nCurSel >= 0 && m_nCurSel < GetItemCount()) order.push_back(m_nCurSel);
    for (int i : order)
    {
        const bool active = i == m_nCurSel;
        const CSkinTabState& state = active ? skin.activeTab : skin.normalTab;
        wxRect rc = GetItemRect(i);
        if (state.crBack != kNoSkinColor)
        {
            dc.SetBrush(wxBrush(SkinColour(state.crBack)));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(rc);
        }
        if (m_pSkin)
            FillWithBitmap(dc, rc, active ? m_pSkin->ActiveBitmap() : m_pSkin->NormalBitmap(),
                           state.nMode);
        wxColour text = state.crText != kNoSkinColor
                            ? SkinColour(state.crText)
                            : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
        PaintTabFace(dc, i, rc, text);
        // The border comes after the fill, bitmap and text, so none of them hides it.
        DrawBorder(dc, rc, state.nBorderWidth, state.crBorder);
    }
}

void CDragTab::PaintSystem(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    dc.SetBackground(wxBrush(face));
    dc.Clear();
    if (!m_bButtons)
    {
        // The edge the pages stand on.
        dc.SetPen(wxPen(shadow));
        // With the strip kHeight high, this is the lowest pixel row of the tabs on a top strip; on
        // a bottom strip it is their highest.
        const int line = m_bBottom ? 0 : size.y - 3;
        dc.DrawLine(0, line, size.x, line);
    }
    for (int i = 0; i < GetItemCount(); ++i)
    {
        wxRect rc = GetItemRect(i);
        // Tabs run from left to right, so once one starts beyond the edge the rest do too.
        if (rc.x >= size.x) break;
        const bool active = i == m_nCurSel;
        if (m_bButtons)
            wxRendererNative::Get().DrawPushButton(this, dc, rc.Deflate(1),
                                                   active ? (int)wxCONTROL_PRESSED : 0);
        else
        {
            dc.SetPen(wxPen(shadow));
            dc.SetBrush(wxBrush(active ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW) : face));
            wxRect face_rc = rc;
            // One pixel more above and below lets the selected tab cover the edge line drawn
            // earlier, so that it looks joined to its page.
            if (active) face_rc.Inflate(0, 1);
            dc.DrawRoundedRectangle(face_rc, 2);
        }
        PaintTabFace(dc, i, rc, text);
    }
}

// ---- the mouse ---------------------------------------------------------------------------------

void CDragTab::SelectTab(int nTab)
{
    if (nTab >= 0 && m_pOwner) m_pOwner->ActivateTab(nTab);
}

void CDragTab::OnLeftDown(wxMouseEvent& event)
{
    // Nothing is selected yet, because the press may still become a drag. Capturing the mouse
    // brings the release here even when the pointer has left the strip.
    m_nDownTab = HitTest(event.GetPosition());
    m_ptDown = event.GetPosition();
    if (m_nDownTab >= 0 && !HasCapture()) CaptureMouse();
}

void CDragTab::OnLeftUp(wxMouseEvent& event)
{
    if (HasCapture()) ReleaseMouse();
    // A press and release without a drag is a click: it selects the tab.
    int tab = m_nDownTab;
    // Forgotten before the owner is called, so that the press is finished whatever the owner does.
    // Pressing on tab 2 and releasing on tab 3 selects neither.
    m_nDownTab = -1;
    if (tab >= 0 && HitTest(event.GetPosition()) == tab) SelectTab(tab);
}

void CDragTab::OnMotion(wxMouseEvent& event)
{
    int tab = HitTest(event.GetPosition());
    // The tip is touched only when the pointer reaches another tab or leaves them, not on each
    // small movement.
    if (tab != m_nTipTab)
    {
        m_nTipTab = tab;
        CString tip = tab >= 0 && m_pOwner ? m_pOwner->GetTooltipText(tab) : CString();
        if (tip.IsEmpty())
            UnsetToolTip();
        else
            SetToolTip(wxString::FromUTF8(tip.GetString()));
    }
    if (m_nDownTab < 0 || !event.LeftIsDown()) return;
    // A drag begins once the pointer leaves the system's drag distance.
    wxPoint d = event.GetPosition() - m_ptDown;
    // The system may answer -1 when it has no such value; 3 pixels is then the distance. Leaving
    // it in one direction is enough.
    int dx = std::max(3, wxSystemSettings::GetMetric(wxSYS_DRAG_X, this));
    int dy = std::max(3, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this));
    if (std::abs(d.x) >= dx || std::abs(d.y) >= dy) StartDrag();
}

void CDragTab::StartDrag()
{
    int tab = m_nDownTab;
    // DoDragDrop returns only when the drag is over. The press is cleared and the mouse released
    // first, so that no further movement starts a second drag and the drag can take over the
    // pointer.
    m_nDownTab = -1;
    if (HasCapture()) ReleaseMouse();
    CTabDataObject data(m_format, tab);
    wxDropSource source(data, this);
    wxDragResult result = source.DoDragDrop(wxDrag_DefaultMove);
    // Also removes the marker when the drag ended without a drop on this strip.
    ShowDropMarker(-1);
    // A drag that moved nothing ends as a click on the tab.
    if (result != wxDragMove) SelectTab(tab);
}

void CDragTab::OnLeftDoubleClick(wxMouseEvent& event)
{
    int tab = HitTest(event.GetPosition());
    if (tab >= 0 && m_pOwner) m_pOwner->OnTabDoubleClick(tab);
}

void CDragTab::OnRightUp(wxMouseEvent& event)
{
    int tab = HitTest(event.GetPosition());
    // The tab's tip would stay over the menu while the menu is open; it comes
    // back when the pointer next moves over a tab.
    UnsetToolTip();
    m_nTipTab = -1;
    if (tab >= 0 && m_pOwner) m_pOwner->OnTabRightClick(tab);
}

void CDragTab::OnWheel(wxMouseEvent& event)
{
    if (m_pOwner) m_pOwner->OnWheel(event.GetWheelRotation());
}

void CDragTab::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // No release will follow, so the press is dropped; otherwise a later movement could start a
    // drag from it. The capture is already gone and must not be released again.
    m_nDownTab = -1;
}

// ---- the plug-in's entries ---------------------------------------------------------------------

void InstallDragTabParts(CTidewellParts& parts)
{
    // Replaces the shared set, so strips that exist already use the new pictures at their next
    // painting.
    parts.buildTabImages = [] { TabImages() = LoadTabImages(); };
    parts.createTabControl = [](wxWindow* pParent, CTabContainer* pOwner) -> CTabControl*
    {
        if (!pParent) return nullptr;
        // An owner that is not a CTabSkin, or no owner, gives a null skin, and the tabs are then
        // painted without skin bitmaps. As a child window the strip is destroyed along with its
        // parent.
        return new CDragTab(pParent, pOwner, dynamic_cast<const CTabSkin*>(pOwner));
    };
}
