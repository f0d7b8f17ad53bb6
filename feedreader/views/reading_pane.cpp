/*
 * Builds the reading pane: a header strip holding a toolbar, a title link and a second small bar,
 * with a CNewsPaper view below it. Commands travel upwards: the header handles its title link and
 * passes the rest to its parent, the pane, which drives the view or notifies m_hWndNotify. Button
 * states arrive at the pane as WM_NEWS_ENABLE_BUTTON and go down to the toolbar. Header and pane
 * each lay out their own children again on every size event.
 */
#include "feedreader/views/reading_pane.h"

#include "feedreader/engine/reader_link.h"
#include "feedreader/plugin/skin_settings.h"
#include "feedreader/store/store_text.h"
#include "platform/ui/toolkit/compact_control.h"

#include <wx/choice.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/hyperlink.h>
#include <wx/settings.h>

namespace
{
// Positions in the button table, within the count of 10 set by SetButtonTable. The search order is
// the normal one with 8 and 9 appended, so the shared part of the bar keeps its sequence when the
// engine box appears.
const std::vector<int> kNormalOrder = {1, 2, 0, 3, 4, 0, 5, 6, 0, 7};
const std::vector<int> kSearchOrder = {1, 2, 0, 3, 4, 0, 5, 6, 0, 7, 8, 9};
constexpr int kEngineBoxCommand = 812;
constexpr int kEngineBoxWidth = 80;
constexpr int kTitleLinkId = 2;

WPARAM SelectionChangeParam()
{
    // Gives 65536 with a low word of 0, so it cannot equal kTitleLinkId in the header, and the
    // pane recognises it by its high word.
    return (WPARAM)1 << 16; // CBN_SELCHANGE in the high word
}

// The first of the "|"-separated parts of a title that is not empty.
CString FirstKeyword(const CString& title)
{
    int start = 0;
    // For "|a|b" the first bar gives an empty part, start moves to 1 and "a" is returned. A
    // trailing bar makes start equal to the length, where Find meets no further bar and the loop
    // ends.
    while (start <= title.GetLength())
    {
        int bar = title.Find('|', start);
        int end = bar < 0 ? title.GetLength() : bar;
        if (end > start) return title.Mid(start, end - start);
        if (bar < 0) break;
        start = bar + 1;
    }
    return CString();
}
} // namespace

// ---- the bars ----------------------------------------------------------------------------------

CReadingPaneToolbar::CReadingPaneToolbar()
{
    m_nLabelMode = 1;
    m_order = kNormalOrder;
}

CReadingPaneToolbar::~CReadingPaneToolbar() = default;

// The table and its count must be set before the images are loaded for them.
void CReadingPaneToolbar::SetButtonTable()
{
    m_pButtons = g_ReadingPaneToolbarButtons;
    m_nButtonCount = 10;
    LoadButtonImages();
}

void CReadingPaneToolbar::ShowEngineBox()
{
    // The order of steps matters: the search order gives the command its slot, the width then
    // shapes it, and only after that is the slot's rectangle measured.
    m_order = kSearchOrder;
    LoadButtonImages();
    SetButtonWidth(kEngineBoxCommand, kEngineBoxWidth);
    wxRect rc = GetButtonRect(CommandToIndex(kEngineBoxCommand));
    wxWindow* bar = GetWindow();
    if (!bar) return;
    // Made once and then reused; later calls only place and show it. The bar is its parent window
    // and deletes it.
    if (!m_pEngineBox)
    {
        m_pEngineBox = new wxChoice(bar, wxID_ANY, rc.GetPosition(), rc.GetSize());
        m_pEngineBox->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        // The theme draws a drop-down list taller than the bar: without its
        // padding the box fits the slot instead of being cut off below.
        CompactControlHeight(*m_pEngineBox);
        // The selection change reaches the bar's owner as the combo box's
        // notification.
        m_pEngineBox->Bind(wxEVT_CHOICE,
                           [this](wxCommandEvent&) {
                               ::SendMessage(m_hWndNotify, WM_COMMAND, SelectionChangeParam(),
                                             (LPARAM)GetHandle());
                           });
    }
    // The drop-down list opens below the box at the size the toolkit gives it.
    // It stays within the header, which is lower than the bar's button slots.
    int height = std::min(rc.height, kReadingHeaderHeight - rc.y);
    // For example, with a header 26 high, a slot at y 3 and 30 high is cut to 23. The lower bound
    // of 1 keeps the height positive when the slot starts at or below the header's edge.
    m_pEngineBox->SetSize(rc.x, rc.y, kEngineBoxWidth, std::max(height, 1));
    m_pEngineBox->Show();
}

void CReadingPaneToolbar::HideEngineBox()
{
    // The box and its entries are kept, so ShowEngineBox can bring it back without making it
    // again.
    if (m_pEngineBox) m_pEngineBox->Hide();
}

wxChoice* CReadingPaneToolbar::GetEngineBox() const
{
    return m_pEngineBox.get();
}

CReadingPaneWinbar::CReadingPaneWinbar()
{
    m_nLabelMode = 1;
    // Position 0 of the four-entry table is not part of the order.
    m_order = {3, 2, 1};
}

void CReadingPaneWinbar::SetButtonTable()
{
    m_pButtons = g_ReadingPaneWinbarButtons;
    m_nButtonCount = 4;
    LoadButtonImages();
}

// ---- the header --------------------------------------------------------------------------------

CReadingPaneHeader::~CReadingPaneHeader()
{
    // Both bars sit inside the header's window, so they go before it.
    m_toolbar.Destroy();
    m_winbar.Destroy();
    DestroyChild();
}

HWND CReadingPaneHeader::CreateHeader(HWND hWndParent, const RECT& rc)
{
    // A second call changes nothing and returns the existing window.
    if (GetHwnd()) return GetHwnd();
    HWND hWnd = CreateChild(hWndParent, rc, "Header", false);
    wxWindow* panel = GetWxWindow();
    if (!hWnd || !panel) return hWnd;
    m_toolbar.Create(hWnd, hWnd, "ReadingPaneToolbar");
    m_toolbar.SetButtonTable();
    m_winbar.Create(hWnd, hWnd, "ReadingPaneWinbar");
    m_winbar.SetButtonTable();
    // The control refuses to be made with neither label nor address.
    m_pTitleLink =
        new wxGenericHyperlinkCtrl(panel, kTitleLinkId, " ", wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxHL_ALIGN_LEFT | wxBORDER_NONE);
    // Until a title arrives there is nothing to show: the blank label would
    // be drawn as a stray underline after the bar.
    m_pTitleLink->Hide();
    // A click is a command of the header; the link itself opens nothing.
    m_pTitleLink->Bind(wxEVT_HYPERLINK, [hWnd](wxHyperlinkEvent&)
                       { ::SendMessage(hWnd, WM_COMMAND, kTitleLinkId, 0); });
    panel->Bind(wxEVT_SIZE,
                [this](wxSizeEvent& ev)
                {
                    LayOut();
                    // Skipping lets the remaining handlers of the size event run too.
                    ev.Skip();
                });
    panel->Bind(
        wxEVT_PAINT,
        [this, panel](wxPaintEvent&)
        {
            wxPaintDC dc(panel);
            wxSize size = panel->GetClientSize();
            // The colour is painted first, so it shows through transparent parts of the picture
            // and stands alone when there is none.
            if (m_crSkinColor != kNoSkinColor)
            {
                dc.SetBrush(wxBrush(wxColour(GetRValue(m_crSkinColor), GetGValue(m_crSkinColor),
                                             GetBValue(m_crSkinColor))));
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.DrawRectangle(wxPoint(0, 0), size);
            }
            if (!m_background.IsOk()) return;
            if (m_nSkinMode == 1)
            {
                // Tiles from the top left corner: a picture 100 wide on a panel 250 wide is drawn
                // at x 0, 100 and 200, the last one cut off by the panel. The IsOk check above
                // also keeps the steps from being zero.
                for (int y = 0; y < size.y; y += m_background.GetHeight())
                    for (int x = 0; x < size.x; x += m_background.GetWidth())
                        dc.DrawBitmap(m_background, x, y, true);
            }
            else
            {
                // Any mode other than 1 stretches the picture over the whole panel. Scale needs
                // sizes above zero, which a collapsed panel would not give.
                wxImage image = m_background.ConvertToImage();
                dc.DrawBitmap(wxBitmap(image.Scale(std::max(size.x, 1), std::max(size.y, 1))), 0, 0,
                              true);
            }
        });
    LayOut();
    return hWnd;
}

void CReadingPaneHeader::LayOut()
{
    wxWindow* panel = GetWxWindow();
    if (!panel || !WxWindowFromHandle(GetHwnd())) return;
    wxSize size = panel->GetClientSize();
    int right = 0;
    const std::vector<CToolbarButton>& buttons = m_toolbar.GetButtons();
    // GetRight is the last pixel inside the rectangle, so one is added to get the first free one:
    // a button at x 150 and 24 wide ends at 173, and the link starts at 174. Without buttons the
    // link starts at 0.
    if (!buttons.empty()) right = m_toolbar.GetButtonRect((int)buttons.size() - 1).GetRight() + 1;
    if (wxWindow* bar = m_toolbar.GetWindow()) bar->SetSize(0, 0, std::max(right, 1), size.y);
    // The second bar keeps its fixed width at the right edge and the link takes what lies between
    // the bars, at least one pixel on a narrow panel.
    int linkRight = size.x - kReadingWinbarWidth;
    if (m_pTitleLink)
        m_pTitleLink->SetSize(right, 3, std::max(linkRight - right, 1), std::max(size.y - 3, 1));
    if (wxWindow* bar = m_winbar.GetWindow())
        bar->SetSize(linkRight, 0, kReadingWinbarWidth, size.y);
}

void CReadingPaneHeader::SetTitle(const char* pszTitle)
{
    // Kept unescaped, because OnTitleLink later takes its keyword from this text and not from the
    // label.
    m_strTitle = pszTitle ? pszTitle : "";
    if (m_pTitleLink)
    {
        // Shown as plain text: no character of it is a mnemonic.
        wxString text = wxString::FromUTF8(m_strTitle.GetString());
        m_pTitleLink->SetLabel(wxControl::EscapeMnemonics(text));
        m_pTitleLink->SetURL(text);
        m_pTitleLink->Show(!text.empty());
        m_pTitleLink->Refresh();
    }
    if (wxWindow* panel = GetWxWindow()) panel->Refresh();
    LayOut();
}

void CReadingPaneHeader::FillEngines(const std::vector<CString>& names)
{
    // Comes first because it makes the box if needed. Without a bar window there is still no box,
    // and the names are dropped.
    m_toolbar.ShowEngineBox();
    if (wxChoice* box = m_toolbar.GetEngineBox())
    {
        box->Clear();
        for (const CString& name : names)
            box->Append(wxString::FromUTF8(name.GetString()));
        // Selecting from code raises no wxEVT_CHOICE, so filling the box does not report an engine
        // change to the pane.
        if (!names.empty()) box->SetSelection(0);
    }
    LayOut();
}

void CReadingPaneHeader::ResetToolbar()
{
    // Undoes ShowEngineBox: the order without the search slots, the images for it, and the box
    // hidden.
    m_toolbar.m_order = kNormalOrder;
    m_toolbar.LoadButtonImages();
    m_toolbar.HideEngineBox();
    LayOut();
}

void CReadingPaneHeader::ReloadBackground(const char* pszPicture)
{
    // The old picture is dropped first, so an empty path or an unreadable file leaves the header
    // without one.
    m_background = wxBitmap();
    if (pszPicture && *pszPicture)
    {
        wxImage image = LoadPictureFile(pszPicture);
        if (image.IsOk()) m_background = wxBitmap(image);
    }
    if (wxWindow* panel = GetWxWindow()) panel->Refresh();
}

void CReadingPaneHeader::ApplySkin(bool bRedraw)
{
    const SkinSettings& skin = SkinSettings::Instance();
    m_toolbar.SetSkinBitmaps(skin.strReadingBitmap, skin.strReadingBitmap);
    m_winbar.SetSkinBitmaps(skin.strReadingBitmap, skin.strReadingBitmap);
    // The settings and the header each have their own marker for "no colour". It is translated
    // here because the paint handler compares with the header's marker.
    m_crSkinColor = skin.crReadingBack == ::kNoSkinColor ? CReadingPaneHeader::kNoSkinColor
                                                         : (COLORREF)skin.crReadingBack;
    m_nSkinMode = skin.nReadingMode;
    ReloadBackground(skin.strReadingBackground);
    // The bars' bitmaps, the colour, the mode and the background are already stored by now;
    // without bRedraw only the rebuilding of the bars and the layout is skipped.
    if (!bRedraw) return;
    if (m_toolbar.IsWindow())
    {
        // The search box keeps its place on a rebuilt bar.
        if (m_toolbar.GetEngineBox() && m_toolbar.GetEngineBox()->IsShown())
            m_toolbar.ShowEngineBox();
        else
            m_toolbar.LoadButtonImages();
    }
    if (m_winbar.IsWindow()) m_winbar.LoadButtonImages();
    LayOut();
}

void CReadingPaneHeader::OnTitleLink()
{
    CString keyword = FirstKeyword(m_strTitle);
    if (keyword.IsEmpty()) return;
    // Escaped before it is joined to the address, so that only the keyword is changed. A title
    // without a non-empty part has already returned and opens nothing.
    UrlEscape(keyword);
    CString address = CString("http://") + TT_KEYWORD_SEARCH_HOST + "/ps/results.asp?kw=" + keyword;
    HWND plugin = GetPlugInWindow();
    if (::IsWindow(plugin))
        ::SendMessage(plugin, WM_NEWS_OPEN_ACTIVE_TAB, (WPARAM)address.GetString(), 1);
}

LRESULT CReadingPaneHeader::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Compares the whole wParam, so a notification with anything in its high word is not taken for
    // the link.
    if (uMsg == WM_COMMAND && wParam == kTitleLinkId)
    {
        OnTitleLink();
        return 0;
    }
    // The bars' commands and notifications go on to the pane.
    if (uMsg == WM_COMMAND || uMsg == WM_NOTIFY)
        return ::SendMessage(GetParentHandle(), uMsg, wParam, lParam);
    return CChildWindow::WindowProc(uMsg, wParam, lParam);
}

// ---- the pane ----------------------------------------------------------------------------------

CReadingPane::CReadingPane() = default;

CReadingPane::~CReadingPane()
{
    // The view's window lies inside the pane's, so the view goes first.
    m_pView.reset();
    DestroyChild();
}

HWND CReadingPane::CreatePane(HWND hWndParent, const RECT& rc)
{
    if (GetHwnd()) return GetHwnd();
    HWND hWnd = CreateChild(hWndParent, rc, "Reading");
    wxWindow* panel = GetWxWindow();
    if (!hWnd || !panel) return hWnd;
    wxSize size = panel->GetClientSize();
    // The header comes before the EnableButton calls, which act on the toolbar it makes.
    m_header.CreateHeader(hWnd, RECT{0, 0, size.x, kReadingHeaderHeight});
    // A new view has no history: Back and Forward are drawn greyed from the
    // first, as its first page's arrival leaves them.
    m_header.m_toolbar.EnableButton(ID_NEWS_BACK, false);
    m_header.m_toolbar.EnableButton(ID_NEWS_FORWARD, false);
    m_pView = std::make_unique<CNewsPaper>();
    // Both modes are set before CreateView, so the view has them while its window is made.
    m_pView->m_bReadingPaneMode = true;
    m_pView->m_bBrowserWhenNeeded = true;
    // The view reaches two pixels past the pane on either side, where they are clipped. RECT takes
    // edges and LayOut a width: a pane 400 wide gives -2 to 402 here and a width of 404 there.
    m_pView->CreateView(hWnd, RECT{-2, kReadingHeaderHeight, size.x + 2,
                                   std::max(size.y, kReadingHeaderHeight + 1)});
    panel->Bind(wxEVT_SIZE,
                [this](wxSizeEvent& ev)
                {
                    LayOut();
                    ev.Skip();
                });
    LayOut();
    return hWnd;
}

void CReadingPane::LayOut()
{
    wxWindow* panel = GetWxWindow();
    if (!panel || !WxWindowFromHandle(GetHwnd())) return;
    wxSize size = panel->GetClientSize();
    if (wxWindow* header = WxWindowFromHandle(m_header.GetHwnd()))
        header->SetSize(0, 0, size.x, kReadingHeaderHeight);
    // A size event can arrive before the view is made; the header is placed even then.
    if (!m_pView) return;
    if (wxWindow* view = WxWindowFromHandle(m_pView->GetHwnd()))
        view->SetSize(-2, kReadingHeaderHeight, size.x + 4,
                      std::max(size.y - kReadingHeaderHeight, 0));
}

void CReadingPane::Notify(UINT uMsg, WPARAM wParam)
{
    // A pane without a valid window to notify drops the message.
    if (::IsWindow(m_hWndNotify)) ::SendMessage(m_hWndNotify, uMsg, wParam, 0);
}

LRESULT CReadingPane::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_NEWS_ENABLE_BUTTON)
    {
        // Only the low word of lParam decides, so bits above it do not enable a button.
        m_header.m_toolbar.EnableButton((int)wParam, (lParam & 0xFFFF) != 0);
        return 0;
    }
    if (uMsg != WM_COMMAND) return CChildWindow::WindowProc(uMsg, wParam, lParam);
    CNewsPaper* view = m_pView.get();
    // The low word is the command; the cases return at once, so only an unlisted one reaches the
    // test of the high word below.
    switch (wParam & 0xFFFF)
    {
    case ID_NEWS_BACK:
        if (view) view->GoBack(1);
        return 0;
    case ID_NEWS_FORWARD:
        if (view) view->GoForward(1);
        return 0;
    case 818:
        Notify(WM_NEWS_PREVIOUS_ITEM);
        return 0;
    case 819:
        Notify(WM_NEWS_NEXT_ITEM);
        return 0;
    case 809:
        Notify(WM_NEWS_SEARCH);
        return 0;
    case 810:
        if (view) view->Stop();
        return 0;
    case 811:
        if (view) view->Reload(0);
        return 0;
    case 813:
        Notify(WM_NEWS_RESIZE_PANE);
        return 0;
    case 829:
        Notify(WM_NEWS_ITEM_IN_BROWSER);
        return 0;
    case 830:
        Notify(WM_NEWS_OPEN_NEW_TAB);
        return 0;
    case 831:
        Notify(WM_NEWS_VIEW_HEADLINES);
        return 0;
    default:
        break;
    }
    if (((wParam >> 16) & 0xFFFF) == 1)
    {
        wxChoice* box = m_header.m_toolbar.GetEngineBox();
        // Without a box, or with nothing selected, this is -1. The cast through intptr_t extends
        // the sign, so the receiver can cast wParam back to -1.
        int selection = box ? box->GetSelection() : -1;
        Notify(WM_NEWS_ENGINE_CHANGED, (WPARAM)(intptr_t)selection);
    }
    // No WM_COMMAND reaches the base class; unknown ones end here with 0.
    return 0;
}
