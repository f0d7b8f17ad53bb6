// A small window that shows what a fill and a drop shadow will look like:
// a rounded sample shape on the page colour, its shadow falling as it would
// on the page at the active view's zoom, or, in fill mode, one fill swatch
// over the whole window. Pages place it over a hidden placeholder and hand
// it the records to show; it repaints only when they change.
#pragma once

#include "editor/dialogs/controls/owner_draw.h"
#include "editor/model/attributes/fill_effect.h"
#include "editor/model/attributes/shadow_effect.h"
#include "platform/base/geometry.h"

#include <wx/window.h>

class CStylePreviewWnd : public wxWindow
{
public:
    CStylePreviewWnd() = default;

    // A visible bordered child at the rectangle (parent's client
    // coordinates); FALSE when it cannot be made.
    BOOL Create(const CRect& rc, wxWindow* pParent, int nId);

    // Take the record; the window repaints only when a field changed.
    void SetShadow(const CShadowEffect& shadow);
    void SetFill(const CFillEffect& fill);

    // Where the sample shape goes in the client rectangle: the whole
    // rectangle in fill mode, else a square of the height left after a
    // margin of a quarter (a fifth when compact) above and below, centred.
    CRect GetSampleRect(const CRect& rcClient) const;
    // Screen pixels per shadow unit times 256: the screen's pixels per inch
    // at the active view's zoom (100 % without a view).
    double GetShadowScale() const;
    // The shadow's offsets and blur radius in pixels at that scale.
    void GetShadowPixels(int& nOffsetX, int& nOffsetY, int& nBlur) const;

    // Draws the whole sample for the request (device context, rectangle).
    virtual void DrawItem(const DRAWITEMSTRUCT& request);

    int m_bCompact = 0;
    int m_bFillMode = 0;
    CFillEffect m_fill;
    CShadowEffect m_shadow;

private:
    void OnPaint(wxPaintEvent& event);
};
