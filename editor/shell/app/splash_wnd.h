// The welcome window of the first run: a borderless window that stays above
// the others, exactly the size of its bitmap and centred on the screen. It
// paints the bitmap over the button face, with the bitmap's 192,192,192
// areas transparent so that the face shows through them.
#pragma once

#include "editor/shell/app/zarn_app.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/popupwin.h>
#include <wx/timer.h>

class CSplashWnd : public wxPopupWindow
{
public:
    explicit CSplashWnd(UINT nBitmapId);
    ~CSplashWnd() override;

    // Loads the bitmap and makes the window at the screen's centre with its
    // size; false when the bitmap cannot be loaded.
    bool Create();
    const wxSize& GetBitmapSize() const { return m_size; }
    // Keeps the window above the others (windows shown later included)
    // until it goes.
    void KeepOnTop();

private:
    void OnPaint(wxPaintEvent& event);
    // Shows the window again (which brings it to the top) when another
    // top-level window came up since it last looked.
    void ComeAboveNewWindows();

    UINT m_nBitmapId;
    wxBitmap m_bitmap;
    wxSize m_size;
    wxTimer m_raiseTimer;
    // The top-level windows shown when it last came to the top.
    int m_nOthersShown = 0;
};

// The picture of a bitmap resource as an image; false when the resource is
// missing or not a 24- or 32-bit picture.
bool LoadResourceImage(UINT nBitmapId, wxImage& image);
// The picture of a bitmap resource drawn in black, greys and white on the
// 192 grey face, with those colours turned into the system's button text,
// shadow and highlight colours and the face left clear (the window's own
// ground shows there); an empty bitmap when missing.
wxBitmap LoadSysColorResourceBitmap(UINT nBitmapId);

// The welcome window as the application object holds it.
class CSplashWindowHolder : public ISplashWindow
{
public:
    explicit CSplashWindowHolder(CSplashWnd* pWnd) : m_pWnd(pWnd) {}
    ~CSplashWindowHolder() override;
    HWND GetHandle() const override;
    void MakeTopmost() override;
    CSplashWnd* GetWindow() const { return m_pWnd; }

private:
    CSplashWnd* m_pWnd;
};
