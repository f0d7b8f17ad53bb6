// A small window that shows one line of text in a given font, centred on
// the page colour with its capital height in the middle. Pages place it
// over a hidden placeholder and hand it the text and the font; it repaints
// only when they change.
#pragma once

#include "editor/dialogs/controls/owner_draw.h"
#include "editor/text/font_entry.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

#include <wx/window.h>

class CFontSampleWnd : public wxWindow
{
public:
    CFontSampleWnd() = default;

    // A visible bordered child at the rectangle (parent's client
    // coordinates); FALSE when it cannot be made.
    BOOL Create(const CRect& rc, wxWindow* pParent, int nId);

    // Take the value; the window repaints only when it changed.
    void SetText(const CString& text);
    void SetFont(const CFontEntry& font);

    // Draws the sample into the request's rectangle.
    virtual void DrawItem(const DRAWITEMSTRUCT& request);

    CString m_strText;
    CFontEntry m_font;

private:
    void OnPaint(wxPaintEvent& event);
};
