// CTabStrip: the row of tabs along the plug-in window's pages, the home tab
// first. Each tab has a text and an image of the strip's image list (bitmap
// 147 cut into 16-pixel images, magenta transparent); a press on a tab
// selects it. The strip lies along the top or the bottom of its parent,
// across its whole width, and follows the parent's size.
#pragma once

#include <vector>
#include <wx/bitmap.h>
#include <wx/weakref.h>
#include <wx/window.h>

class CTabStrip : public wxWindow
{
public:
    static constexpr int kHeightTop = 23;
    static constexpr int kHeightBottom = 25;

    CTabStrip(wxWindow* pParent, bool bBottom);

    // The tab strip's images: bitmap 147 cut into 16 by 16 images.
    static std::vector<wxBitmap> LoadImages();
    void SetImages(std::vector<wxBitmap> images);

    // Adds a tab after the last one; answers its index.
    int AddTab(const wxString& text, int nImage, bool bHome, bool bSelect);
    void SetTabText(int nTab, const wxString& text);
    int GetTabCount() const { return (int)m_tabs.size(); }
    int GetCurrent() const { return m_nCurrent; }
    bool IsHome(int nTab) const;
    void Select(int nTab);
    const wxString& GetTabText(int nTab) const { return m_tabs[(size_t)nTab].text; }
    // The tab's rectangle in the strip; empty for an index out of range.
    wxRect GetTabRect(int nTab) const;

private:
    struct Tab
    {
        wxString text;
        int nImage = -1;
        bool bHome = false;
    };
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnParentSize(wxSizeEvent& event);
    void Place();

    std::vector<Tab> m_tabs;
    std::vector<wxBitmap> m_images;
    int m_nCurrent = -1;
    bool m_bBottom;
    wxWeakRef<wxWindow> m_pParent;
};

class CHomeTab;

// The plug-in's entry that builds the strip's image list (made before the
// home tab).
void InstallTabImageParts();
// Fills the plug-in's tab strip entries with the home tab's strip (the home
// tab as the first tab, its text, the tab count, current tab, home test and
// selection); null empties them.
void InstallTabStripParts(CHomeTab* pTab);
