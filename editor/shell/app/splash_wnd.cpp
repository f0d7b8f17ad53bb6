#include "editor/shell/app/splash_wnd.h"

#include "editor/render/imaging/dib_helpers.h"
#include "editor/resources/bitmap_resources.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/resources/sys_colors.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/toplevel.h>

bool LoadResourceImage(UINT nBitmapId, wxImage& image)
{
    const BYTE* pDib = nullptr;
    size_t nBytes = 0;
    DibParts parts;
    if (!FindBitmapResource(nBitmapId, &pDib, &nBytes) || !CheckPackedDib(pDib, nBytes, parts) ||
        (parts.nBitCount != 24 && parts.nBitCount != 32))
        return false;
    const int w = parts.nWidth, h = parts.nHeight, nPixel = parts.nBitCount / 8;
    const size_t nStride = ((size_t)w * (size_t)nPixel + 3) & ~(size_t)3;
    if (nStride * (size_t)h > parts.nBitsBytes) return false;
    image.Create(w, h, false);
    for (int y = 0; y < h; ++y)
    {
        const BYTE* row = parts.pBits + nStride * (size_t)(parts.bTopDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x)
        {
            const BYTE* p = row + (size_t)x * (size_t)nPixel;
            image.SetRGB(x, y, p[2], p[1], p[0]);
        }
    }
    return true;
}

wxBitmap LoadSysColorResourceBitmap(UINT nBitmapId)
{
    wxImage image;
    if (!LoadResourceImage(nBitmapId, image)) return wxBitmap();
    // The face is left clear, so that the picture stands on whatever ground
    // its window has (a dialog's face, a tab page's lighter ground).
    const struct
    {
        COLORREF from;
        int nSysColor;
    } map[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
               {RGB(128, 128, 128), COLOR_BTNSHADOW},
               {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
    COLORREF to[3];
    for (int i = 0; i < 3; ++i)
        to[i] = GetSysColor(map[i].nSysColor);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    image.InitAlpha();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const COLORREF c = RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            if (c == RGB(192, 192, 192))
            {
                image.SetRGB(x, y, GetRValue(face), GetGValue(face), GetBValue(face));
                image.SetAlpha(x, y, 0);
                continue;
            }
            for (int i = 0; i < 3; ++i)
                if (c == map[i].from)
                {
                    image.SetRGB(x, y, GetRValue(to[i]), GetGValue(to[i]), GetBValue(to[i]));
                    break;
                }
        }
    return wxBitmap(image);
}

CSplashWnd::CSplashWnd(UINT nBitmapId) : m_nBitmapId(nBitmapId) {}

CSplashWnd::~CSplashWnd()
{
    m_raiseTimer.Stop();
}

void CSplashWnd::KeepOnTop()
{
    Raise();
    // Nothing keeps a pop-up above windows mapped after it, so it looks
    // for them now and then while it is shown.
    if (!m_raiseTimer.IsRunning())
    {
        m_raiseTimer.SetOwner(this);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ComeAboveNewWindows(); });
        m_raiseTimer.Start(250);
        // The window shown right after this call (the main frame, at start)
        // is looked for as soon as the program is idle again, so that the
        // welcome window is not left under it until the first tick.
        CallAfter([this] { ComeAboveNewWindows(); });
    }
}

void CSplashWnd::ComeAboveNewWindows()
{
    // Raising a pop-up does not bring it above a window mapped after it;
    // showing it again does. That is done whenever another window came up.
    int nShown = 0;
    for (wxWindow* pWindow : wxTopLevelWindows)
        if (pWindow->IsShown()) ++nShown;
    if (!IsShown() || nShown == m_nOthersShown) return;
    m_nOthersShown = nShown;
    Hide();
    Show();
}

bool CSplashWnd::Create()
{
    wxImage image;
    if (!LoadResourceImage(m_nBitmapId, image)) return false;
    m_size = image.GetSize();
    m_bitmap = wxBitmap(image);
    m_bitmap.SetMask(new wxMask(m_bitmap, wxColour(192, 192, 192)));
    // A pop-up window has no frame and no task-bar entry, and the window
    // manager places it where asked, above the other windows.
    if (!wxPopupWindow::Create(nullptr, wxBORDER_NONE)) return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxRect screen = wxDisplay(0u).GetGeometry();
    SetSize(screen.x + (screen.width - m_size.x) / 2, screen.y + (screen.height - m_size.y) / 2,
            m_size.x, m_size.y);
    Bind(wxEVT_PAINT, &CSplashWnd::OnPaint, this);
    return true;
}

void CSplashWnd::OnPaint(wxPaintEvent&)
{
    // Drawn off screen first: the button face, then the bitmap with its
    // transparent colour left out; then copied to the window at once.
    wxBufferedPaintDC dc(this);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    dc.SetBackground(wxBrush(wxColour(GetRValue(face), GetGValue(face), GetBValue(face))));
    dc.Clear();
    dc.DrawBitmap(m_bitmap, 0, 0, true);
}

CSplashWindowHolder::~CSplashWindowHolder()
{
    if (!m_pWnd) return;
    m_pWnd->Hide();
    m_pWnd->Destroy();
}

HWND CSplashWindowHolder::GetHandle() const
{
    return HandleFromWxWindow(m_pWnd);
}

void CSplashWindowHolder::MakeTopmost()
{
    if (m_pWnd) m_pWnd->KeepOnTop();
}
