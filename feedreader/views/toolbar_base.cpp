/*
 * Draws a tool bar as one custom-painted child window and turns clicks on it into window messages.
 * The owner object holds the buttons, their images and one rectangle per button: SetButtons
 * rebuilds the list, Layout measures it, and the window reads both to paint, to find the button
 * under the mouse and to fetch tips. A mouse release over the button that was pressed goes through
 * Press, which sends the command synchronously. Owner and window can end in either order, so the
 * owner keeps a weak reference and the window is told to forget its owner. The free functions at
 * the end turn an order list into table rows and into registry values.
 */
#include "feedreader/views/toolbar_base.h"

#include "feedreader/plugin/srml_document.h"

#include <algorithm>
#include <set>
#include <cstring>
#include <wx/weakref.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

namespace
{
constexpr int kPad = 3;         // between a button's edge and its image
constexpr int kTextGap = 3;     // between the image and a label at its right
constexpr int kArrowWidth = 11; // the arrow part of a drop-down button
constexpr int kSeparatorWidth = 8;

wxFont BarFont()
{
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}
} // namespace

// The bar's window: paints the buttons of its owner, follows the mouse for
// the hot button and its tip, and turns presses into the owner's commands.
class CQVToolbarWindow final : public wxWindow
{
public:
    CQVToolbarWindow(wxWindow* parent, CQVToolbarBase* owner)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(1, 1),
                   wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
          m_pOwner(owner)
    {
        // wxAutoBufferedPaintDC requires this background style; OnPaint therefore has to clear the
        // whole area itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        // OnPaint draws with this font and Layout measures with it, so a label's rectangle fits
        // the text drawn in it.
        SetFont(BarFont());
        Bind(wxEVT_PAINT, &CQVToolbarWindow::OnPaint, this);
        Bind(wxEVT_MOTION, &CQVToolbarWindow::OnMotion, this);
        Bind(wxEVT_LEAVE_WINDOW, &CQVToolbarWindow::OnLeave, this);
        Bind(wxEVT_LEFT_DOWN, &CQVToolbarWindow::OnLeftDown, this);
        Bind(wxEVT_LEFT_UP, &CQVToolbarWindow::OnLeftUp, this);
    }

    void Forget() { m_pOwner = nullptr; }
    // The hot and pressed values are indexes into the owner's buttons. After the list is rebuilt
    // they could name another button or none, so SetButtons calls this before the new layout.
    void ResetHot()
    {
        m_nHot = -1;
        m_nPressed = -1;
        UnsetToolTip();
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        // The paint DC is made and cleared before the owner is looked at, so a window that has
        // lost its owner still paints its plain background.
        wxAutoBufferedPaintDC dc(this);
        wxColour face = GetParent() ? GetParent()->GetBackgroundColour()
                                    : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        dc.SetBackground(wxBrush(face));
        dc.Clear();
        if (!m_pOwner) return;
        dc.SetFont(GetFont());
        const std::vector<CToolbarButton>& buttons = m_pOwner->m_buttons;
        for (size_t i = 0; i < buttons.size() && i < m_pOwner->m_rects.size(); ++i)
            PaintButton(dc, buttons[i], m_pOwner->m_rects[i], (int)i == m_nHot,
                        (int)i == m_nPressed, face);
    }

    void PaintButton(wxDC& dc, const CToolbarButton& b, const wxRect& rc, bool bHot, bool bPressed,
                     const wxColour& face)
    {
        if (b.IsSeparator())
        {
            // A dark line with a light one just right of it gives an engraved groove in the middle
            // of the separator's rectangle.
            int x = rc.x + rc.width / 2;
            dc.SetPen(wxPen(face.ChangeLightness(70)));
            dc.DrawLine(x, rc.y + 3, x, rc.GetBottom() - 2);
            dc.SetPen(wxPen(face.ChangeLightness(130)));
            dc.DrawLine(x + 1, rc.y + 3, x + 1, rc.GetBottom() - 2);
            return;
        }
        if (bHot && b.bEnabled)
        {
            dc.SetBrush(wxBrush(bPressed ? face.ChangeLightness(85) : face.ChangeLightness(110)));
            dc.SetPen(wxPen(face.ChangeLightness(65)));
            dc.DrawRoundedRectangle(rc, 2);
            if (b.nStyle & BTNS_DROPDOWN)
                dc.DrawLine(rc.GetRight() - kArrowWidth + 1, rc.y + 2,
                            rc.GetRight() - kArrowWidth + 1, rc.GetBottom() - 1);
        }
        int size = m_pOwner->m_nImageSize;
        // The arrow part is left out when image and label are centred. An unlabelled 16-pixel
        // drop-down button is 16 + 6 + 11 = 33 wide, so its body is 22 and the image starts (22 -
        // 16) / 2 = 3 pixels in.
        int body = rc.width - ((b.nStyle & BTNS_DROPDOWN) ? kArrowWidth : 0);
        int off = bPressed ? 1 : 0;
        wxPoint image;
        wxPoint text;
        wxSize extent = b.strText.IsEmpty()
                            ? wxSize(0, 0)
                            : dc.GetTextExtent(wxString::FromUTF8(b.strText.GetString()));
        if (m_pOwner->m_bListStyle)
        {
            image = wxPoint(rc.x + kPad, rc.y + (rc.height - size) / 2);
            text = wxPoint(image.x + size + kTextGap, rc.y + (rc.height - extent.y) / 2);
        }
        else
        {
            image = wxPoint(rc.x + (body - size) / 2, rc.y + kPad);
            // The 2 pixels between image and label are the same 2 that Layout adds to the height;
            // the two must change together.
            text = wxPoint(rc.x + (body - extent.x) / 2, image.y + size + 2);
        }
        // GetImage gives null for an index without a usable bitmap; the button then shows only its
        // frame, label and arrow.
        if (const wxBitmap* bmp = m_pOwner->GetImage(b.nImage))
        {
            if (b.bEnabled)
                dc.DrawBitmap(*bmp, image.x + off, image.y + off, true);
            else
                dc.DrawBitmap(bmp->ConvertToDisabled(), image.x, image.y, true);
        }
        if (!b.strText.IsEmpty())
        {
            dc.SetTextForeground(b.bEnabled ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)
                                            : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
            dc.DrawText(wxString::FromUTF8(b.strText.GetString()), text.x + off, text.y + off);
        }
        if (b.nStyle & BTNS_DROPDOWN)
        {
            // The arrow sits in the middle of its part: with the right edge at 32 the part covers
            // 22 to 32 and cx is 32 - 5 = 27.
            int cx = rc.GetRight() - kArrowWidth / 2, cy = rc.y + rc.height / 2;
            wxPoint tri[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
            dc.SetBrush(wxBrush(b.bEnabled ? *wxBLACK : face.ChangeLightness(60)));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawPolygon(3, tri);
        }
    }

    void OnMotion(wxMouseEvent& ev)
    {
        if (!m_pOwner) return;
        int hot = m_pOwner->HitTest(ev.GetX(), ev.GetY());
        // Moves within one button end here, so the bar is repainted and the tip looked up only
        // when the hot button changes.
        if (hot == m_nHot) return;
        m_nHot = hot;
        if (hot < 0)
            UnsetToolTip();
        else
        {
            // HitTest returns only indexes that lie within m_buttons, so a value of 0 or more can
            // be used here without another check.
            CString tip = GetToolbarTip(m_pOwner->m_buttons[(size_t)hot].nCommand);
            if (tip.IsEmpty())
                UnsetToolTip();
            else
                SetToolTip(wxString::FromUTF8(tip.GetString()));
        }
        Refresh();
    }

    // The mouse is not captured during a press, so leaving the bar also cancels the press: coming
    // back with the button still held and releasing it runs nothing.
    void OnLeave(wxMouseEvent&)
    {
        m_nHot = -1;
        m_nPressed = -1;
        Refresh();
    }

    void OnLeftDown(wxMouseEvent& ev)
    {
        if (!m_pOwner) return;
        // Only the index is noted here; the command waits for the release, which lets the user
        // back out by moving to another button.
        m_nPressed = m_pOwner->HitTest(ev.GetX(), ev.GetY());
        Refresh();
    }

    void OnLeftUp(wxMouseEvent& ev)
    {
        // The pressed index is taken and cleared before the command runs, so the button is not
        // drawn as pressed while a menu or dialog is open. A release over a different button than
        // the pressed one does nothing.
        int pressed = m_nPressed;
        m_nPressed = -1;
        Refresh();
        if (!m_pOwner || pressed < 0 || pressed != m_pOwner->HitTest(ev.GetX(), ev.GetY())) return;
        // The button's tip would stay over the menu or dialog its command
        // opens; it comes back at the next move over the bar.
        UnsetToolTip();
        // The command runs inside Press and may destroy this window; the weak reference then turns
        // null, and the members below are not touched.
        wxWeakRef<CQVToolbarWindow> self(this);
        // The owner may go while its command runs: nothing of it is used after.
        m_pOwner->Press(ev.GetX(), ev.GetY());
        // A menu or dialog the command opened took the pointer's leaving with
        // it: a button the pointer is no longer over loses its frame.
        if (self && !GetClientRect().Contains(ScreenToClient(wxGetMousePosition())))
        {
            m_nHot = -1;
            Refresh();
        }
    }

    // Null once Forget was called; the mouse and paint handlers check it before they reach for the
    // owner.
    CQVToolbarBase* m_pOwner;
    int m_nHot = -1;
    int m_nPressed = -1;
};

// ---- texts -------------------------------------------------------------------------------------

CString GetToolbarTip(int nCommand)
{
    if (nCommand == 0) return CString();
    CString text;
    if (!CSRMLDocument::Instance()->GetString(text, (UINT)nCommand)) return CString();
    // The text as a 256-character buffer holds it.
    std::string fetched(text.GetString(), std::min<size_t>(text.GetLength(), 256));
    // For "Stop\nStop the update" the feed is at 4 and the tip starts at 5. A feed beyond the
    // first 256 bytes is not found and gives no tip; a feed at the very end gives an empty one, as
    // substr accepts a start equal to the length.
    size_t lf = fetched.find('\n');
    if (lf == std::string::npos) return CString();
    return CString(fetched.substr(lf + 1, 79).c_str());
}

CString GetToolbarLabel(const ToolbarButtonInfo& row)
{
    // The length is bounded by the array's size, so a text that fills the array without a
    // terminating zero is still read correctly.
    size_t n = strnlen(row.szText, sizeof row.szText);
    if (n) return CString(std::string(row.szText, n).c_str());
    CString text;
    if (!CSRMLDocument::Instance()->GetString(text, (UINT)row.nCommandId)) return CString();
    int lf = text.Find('\n');
    // A text without a line feed is a label as a whole, whereas GetToolbarTip finds no tip in it.
    return lf < 0 ? text : text.Left(lf);
}

// ---- the base ----------------------------------------------------------------------------------

CQVToolbarBase::~CQVToolbarBase()
{
    Destroy();
}

HWND CQVToolbarBase::Create(HWND hWndParent, HWND hWndNotify, const char* pszText)
{
    // A second call changes nothing, not even the window that receives the notifications.
    if (m_pWindow) return GetHandle();
    wxWindow* parent = WxWindowFromHandle(hWndParent);
    if (!parent) return nullptr;
    m_pWindow = new CQVToolbarWindow(parent, this);
    if (pszText) m_pWindow->SetName(pszText);
    m_hWndNotify = hWndNotify ? hWndNotify : hWndParent;
    // Buttons may have been set before there was a window; they are measured again now with the
    // real font.
    Layout();
    return GetHandle();
}

void CQVToolbarBase::Destroy()
{
    // The weak reference is already null when the parent has destroyed the bar's window first, so
    // nothing is destroyed twice. Forget comes before the window's Destroy so that events still
    // reaching the window do not use an owner that is going away.
    if (CQVToolbarWindow* window = m_pWindow.get())
    {
        window->Forget();
        window->Destroy();
    }
    m_pWindow = nullptr;
}

HWND CQVToolbarBase::GetHandle() const
{
    return m_pWindow ? HandleFromWxWindow(m_pWindow.get()) : nullptr;
}

wxWindow* CQVToolbarBase::GetWindow() const
{
    return m_pWindow.get();
}

// The pointer leads into m_normal and holds only until SetButtons replaces the images.
const wxBitmap* CQVToolbarBase::GetImage(int nImage) const
{
    if (nImage < 0 || (size_t)nImage >= m_normal.size() || !m_normal[(size_t)nImage].IsOk())
        return nullptr;
    return &m_normal[(size_t)nImage];
}

bool CQVToolbarBase::SetButtons(std::vector<wxBitmap> normal, std::vector<wxBitmap> hot,
                                const std::vector<const ToolbarButtonInfo*>& rows, int nImageSize,
                                LONG nLabelMode)
{
    m_normal = std::move(normal);
    m_hot = std::move(hot);
    m_nImageSize = nImageSize;
    // Buttons made again (other images, labels or order) keep the state
    // their commands had: a greyed command stays greyed.
    std::set<int> greyed;
    // Only the buttons present now are looked at: a greyed command that is missing from one
    // rebuild comes back enabled in a later one. Widths set with SetButtonWidth are not carried
    // over and must be set again.
    for (const CToolbarButton& b : m_buttons)
        if (!b.IsSeparator() && !b.bEnabled) greyed.insert(b.nCommand);
    m_buttons.clear();
    // Labels at the right in modes 0 and 1, below the images in mode 2.
    m_bListStyle = nLabelMode != 2;
    for (const ToolbarButtonInfo* row : rows)
    {
        CToolbarButton b;
        if (row->nStyle & BTNS_SEP)
        {
            // A separator keeps command 0 and no image or label; the lookups by command skip it,
            // so it never answers for command 0.
            b.nStyle = BTNS_SEP;
            m_buttons.push_back(b);
            continue;
        }
        b.nCommand = row->nCommandId;
        b.nStyle = row->nStyle;
        b.nImage = row->nImage;
        b.bAutoSize = !m_bNoAutoSize;
        b.bEnabled = greyed.count(b.nCommand) == 0;
        // Mode 2 labels every button, mode 1 only the rows that ask for it, and mode 0 none,
        // although modes 0 and 1 share the list style.
        if (nLabelMode == 2 || (nLabelMode == 1 && row->bShowText))
            b.strText = GetToolbarLabel(*row);
        m_buttons.push_back(b);
    }
    if (m_pWindow) m_pWindow->ResetHot();
    Layout();
    return IsWindow();
}

bool CQVToolbarBase::LoadResourceButtons(UINT nHotBitmap, UINT nNormalBitmap,
                                         const ToolbarButtonInfo* pRows, int nRows, int nImageSize,
                                         LONG nLabelMode)
{
    m_nLabelMode = nLabelMode;
    m_bLargeIcons = nImageSize != 16;
    std::vector<const ToolbarButtonInfo*> rows;
    for (int i = 0; pRows && i < nRows; ++i)
        rows.push_back(&pRows[i]);
    // The hot bitmap comes first in this method's parameters but second in those of SetButtons,
    // hence the swapped order.
    return SetButtons(CutStrip(LoadBarStrip(nNormalBitmap), nImageSize),
                      CutStrip(LoadBarStrip(nHotBitmap), nImageSize), rows, nImageSize, nLabelMode);
}

// Rebuilds m_rects with exactly one rectangle per button, separators included, so the same index
// serves both lists. It has to run after every change to the buttons, their labels, widths or
// image size, since painting and hit testing rely on the rectangles alone.
void CQVToolbarBase::Layout()
{
    m_rects.clear();
    wxWindow* window = m_pWindow.get();
    wxClientDC* dc = nullptr;
    std::unique_ptr<wxClientDC> holder;
    if (window && window->GetHandle())
    {
        holder = std::make_unique<wxClientDC>(window);
        holder->SetFont(window->GetFont());
        dc = holder.get();
    }
    auto extent = [&](const CString& text)
    {
        if (text.IsEmpty()) return wxSize(0, 0);
        if (dc) return dc->GetTextExtent(wxString::FromUTF8(text.GetString()));
        // Without a window: an estimate of the default font's size.
        return wxSize(7 * text.GetLength(), 14);
    };
    // The sample has a tall letter and one reaching below the line. The height comes from it
    // rather than from the labels, so it does not depend on which letters they use.
    int textHeight = extent("Ag").y;
    bool anyText = std::any_of(m_buttons.begin(), m_buttons.end(),
                               [](const CToolbarButton& b) { return !b.strText.IsEmpty(); });
    // With 16-pixel images the bar is 16 + 6 = 22 high. Labels below the images, with text 14
    // high, make it 22 + 14 + 2 = 38, and a single labelled button is enough to raise the whole
    // bar.
    int height = m_nImageSize + 2 * kPad;
    if (m_bListStyle)
        height = std::max(height, textHeight + 2 * kPad);
    else if (anyText)
        height += textHeight + 2;
    int x = 0;
    for (const CToolbarButton& b : m_buttons)
    {
        int width = kSeparatorWidth;
        if (!b.IsSeparator())
        {
            wxSize t = extent(b.strText);
            // In list style a 30-pixel label beside a 16-pixel image gives 3 + 16 + 3 + 30 + 3 =
            // 55, or 66 with an arrow; without a label the gap is dropped too and 22 remain.
            if (m_bListStyle)
                width = kPad + m_nImageSize + (t.x ? kTextGap + t.x : 0) + kPad;
            else
                width = std::max(m_nImageSize, t.x) + 2 * kPad;
            if (b.nStyle & BTNS_DROPDOWN) width += kArrowWidth;
            // A fixed width replaces the whole sum, arrow part included; 0 or less keeps the
            // measured width.
            if (b.nWidth > 0) width = b.nWidth;
        }
        m_rects.emplace_back(x, 0, width, height);
        x += width;
    }
    if (window)
    {
        // An empty bar still gets a width of 1, so the window is never given a zero width.
        wxSize size(std::max(x, 1), height);
        window->SetMinSize(size);
        window->SetSize(size);
        // Drops the cached best size, so that a sizer asking later gets one worked out anew.
        window->InvalidateBestSize();
        window->Refresh();
    }
}

wxRect CQVToolbarBase::GetButtonRect(int nButton) const
{
    if (nButton < 0 || (size_t)nButton >= m_rects.size()) return wxRect();
    return m_rects[(size_t)nButton];
}

int CQVToolbarBase::HitTest(int x, int y) const
{
    // Both lists are bounded, so a call made while their lengths differ cannot read past either.
    for (size_t i = 0; i < m_rects.size() && i < m_buttons.size(); ++i)
        if (m_rects[i].Contains(x, y) && !m_buttons[i].IsSeparator()) return (int)i;
    return -1;
}

bool CQVToolbarBase::EnableButton(int nCommand, bool bEnable)
{
    bool found = false;
    bool changed = false;
    // Goes through all the buttons, as several may carry the same command. The result says whether
    // one was found, not whether its state changed.
    for (CToolbarButton& b : m_buttons)
        if (!b.IsSeparator() && b.nCommand == nCommand)
        {
            found = true;
            changed = changed || b.bEnabled != bEnable;
            b.bEnabled = bEnable;
        }
    // A state set again as it was leaves the bar unpainted.
    if (changed && m_pWindow) m_pWindow->Refresh();
    return found;
}

bool CQVToolbarBase::IsButtonEnabled(int nCommand) const
{
    for (const CToolbarButton& b : m_buttons)
        if (!b.IsSeparator() && b.nCommand == nCommand) return b.bEnabled;
    // False also stands for a command that has no button here, so it does not prove that a button
    // is greyed.
    return false;
}

bool CQVToolbarBase::SetButtonWidth(int nCommand, int nWidth)
{
    int i = CommandToIndex(nCommand);
    if (i < 0) return false;
    m_buttons[(size_t)i].nWidth = nWidth;
    Layout();
    return true;
}

int CQVToolbarBase::CommandToIndex(int nCommand) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (!m_buttons[i].IsSeparator() && m_buttons[i].nCommand == nCommand) return (int)i;
    return -1;
}

void CQVToolbarBase::Press(int x, int y)
{
    int i = HitTest(x, y);
    if (i < 0) return;
    const CToolbarButton& b = m_buttons[(size_t)i];
    if (!b.bEnabled) return;
    // What the message needs is copied out first, because b and rc refer into the vectors and the
    // receiver may rebuild the buttons or destroy the bar while it handles the message. After
    // either SendMessage no member may be used.
    HWND notify = m_hWndNotify;
    HWND self = GetHandle();
    int command = b.nCommand;
    const wxRect& rc = m_rects[(size_t)i];
    // The last 11 pixels count as the arrow: in a button from 0 to 32, x = 21 is still the body
    // and x = 22 the arrow, the column where PaintButton draws the dividing line. OnLeftUp passes
    // the point of release, so that point decides between the two.
    if ((b.nStyle & BTNS_DROPDOWN) && x > rc.GetRight() - kArrowWidth)
    {
        // The structure can live on the stack because SendMessage returns only after the receiver
        // is done; a receiver must not keep the pointer.
        NMTOOLBAR nm{{self, 0, TBN_DROPDOWN}, command};
        ::SendMessage(notify, WM_NOTIFY, 0, (LPARAM)&nm);
        return;
    }
    ::SendMessage(notify, WM_COMMAND, (WPARAM)(command & 0xFFFF), (LPARAM)self);
}

// ---- the model ---------------------------------------------------------------------------------

std::vector<const ToolbarButtonInfo*> CollectToolbarRows(const std::vector<int>& order,
                                                         const ToolbarButtonInfo* pRows, int nRows)
{
    std::vector<const ToolbarButtonInfo*> rows;
    if (!pRows) return rows;
    // The result points into the table instead of copying it, so the table must outlive its use.
    // Repeated indexes are kept: with 5 rows, the order 2, 0, 9, 2 gives rows 2, 0 and 2.
    for (int i : order)
        if (i >= 0 && i < nRows) rows.push_back(&pRows[i]);
    return rows;
}

bool SaveToolbarLayout(const char* pszKey, const std::vector<int>& order)
{
    // The old key goes first, since a shorter order would otherwise leave values behind: saving 3
    // entries over 5 would keep Button4 and Button5, and loading would bring them back.
    RegDeleteTree(HKEY_CURRENT_USER, pszKey);
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, pszKey) != ERROR_SUCCESS) return true;
    for (size_t i = 0; i < order.size(); ++i)
    {
        char name[32];
        snprintf(name, sizeof name, "Button%d", (int)i + 1);
        key.SetDWORDValue(name, (DWORD)order[i]);
    }
    return true;
}

bool LoadToolbarLayout(const char* pszKey, std::vector<int>& order)
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, pszKey) != ERROR_SUCCESS) return false;
    // Cleared only once the key is open, so a missing key keeps the caller's default order, while
    // an existing key without values gives an empty one.
    order.clear();
    for (DWORD index = 0;; ++index)
    {
        char name[20];
        BYTE data[20];
        // Both lengths go in as buffer sizes and come back as the sizes used, so they must be set
        // afresh on each turn.
        DWORD nameLength = sizeof name;
        DWORD dataLength = sizeof data;
        DWORD type = 0;
        if (RegEnumValue(key, index, name, &nameLength, nullptr, &type, data, &dataLength) !=
            ERROR_SUCCESS)
            break;
        if (type != REG_DWORD || dataLength < 4) continue;
        int32_t value = 0;
        memcpy(&value, data, 4);
        // The number is not checked against a table here; CollectToolbarRows drops those outside
        // it when the buttons are built.
        order.push_back(value);
    }
    return true;
}
