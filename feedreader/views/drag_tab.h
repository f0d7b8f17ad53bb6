// CDragTab: the plug-in window's strip of tabs, 25 pixels high, drawn by
// itself. Each tab shows its image (bitmap 147 cut into 16-pixel images) and
// its text; every tab has the width the container balances. A click selects
// a tab; dragging a tab onto another moves it there (a drag carries the tab's
// index in a format private to this strip, so a tab never lands on another
// strip); the wheel steps through the tabs; a double click and a right click
// go to the owner's hooks; the tooltip is the page's title. While a skin
// gives the strip a colour or a picture, the strip and its tabs are painted
// from the skin; otherwise in the system's colours.
#pragma once

#include "feedreader/plugin/tab_control.h"

#include <vector>
#include <wx/bitmap.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/window.h>

class CTabContainer;
class CTabSkin;
struct CTidewellParts;

class CDragTab final : public wxWindow, public CTabControl
{
public:
    static constexpr int kHeight = 25;

    CDragTab(wxWindow* pParent, CTabContainer* pOwner, const CTabSkin* pSkin);
    ~CDragTab() override;

    // CTabControl's window side.
    wxWindow* GetWindow() const override { return const_cast<CDragTab*>(this); }
    void DetachOwner() override { m_pOwner = nullptr; }
    void SetBottom(bool bBottom) override;
    void SetButtons(bool bButtons) override;
    void BalanceTabWidths(bool bAutoResize) override;
    void ItemsChanged() override { Refresh(false); }
    int GetClientWidth() const override { return GetClientSize().x; }
    CString ShortenText(const CString& strText, int nWidth) const override;
    // Every tab's text shortened, with an ellipsis, to the tab's width less
    // 20 pixels.
    void ShortenTabTexts();

    // A tab's rectangle in the strip; empty for an index out of range.
    wxRect GetItemRect(int nIndex) const;
    // The tab under a point; -1 for none.
    int HitTest(const wxPoint& pt) const;
    // The drop marker: the outline of the tab a dragged tab would land on.
    void ShowDropMarker(int nTab);
    const wxRect& GetDropMarker() const { return m_rcMarker; }
    // The data format of this strip's drags.
    const wxDataFormat& GetDragFormat() const { return m_format; }
    // A dragged tab (its index) dropped at a point: moves it there through the
    // owner. wxDragMove when it moved, wxDragNone otherwise.
    wxDragResult DropTab(int nSource, const wxPoint& pt);
    // Paints the strip: from the skin while it gives the strip a colour or a
    // picture, else in the system's colours; then the drop marker.
    void PaintStrip(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void PaintSkinned(wxDC& dc);
    void PaintSystem(wxDC& dc);
    void PaintTabFace(wxDC& dc, int nIndex, const wxRect& rc, const wxColour& text);
    void StartDrag();
    void SelectTab(int nTab);

    CTabContainer* m_pOwner;
    const CTabSkin* m_pSkin;
    wxDataFormat m_format;
    wxRect m_rcMarker;
    int m_nMarkerTab = -1;
    int m_nDownTab = -1;
    wxPoint m_ptDown;
    int m_nTipTab = -1;
};

// The tab strip's images: bitmap 147 cut into 16 by 16 images.
std::vector<wxBitmap> LoadTabImages();
// Fills the strip's entries of a parts record: the strip's window for the
// container and the tab images.
void InstallDragTabParts(CTidewellParts& parts);
