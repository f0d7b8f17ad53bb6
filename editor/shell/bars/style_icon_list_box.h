// The Customize sheet's list of styles: 26-pixel rows on the button face,
// each a 45 x 26 cell with the style's sample (figure icon, label sample
// or connector line, in the document's full-colour choice), framed raised
// when the row is selected, then the style's name.
#pragma once

#include <cstddef>
#include <vector>
#include <wx/vlbox.h>

class CDC;
class CZarnDoc;
typedef struct _cairo_surface cairo_surface_t;

class CStyleIconListBox : public wxVListBox
{
public:
    CStyleIconListBox(wxWindow* pParent, int nId, wxSize size);
    ~CStyleIconListBox() override;

    // Lists the styles of the document's table of the grid's kind
    // (SBAR_GRID_*) by their indexes, in the order given; nothing selected.
    void Build(CZarnDoc* pDoc, int nGrid, const std::vector<int>& styles);
    // The style index of a row, -1 outside the list.
    int GetStyleOfRow(size_t nRow) const;

private:
    wxCoord OnMeasureItem(size_t) const override { return 26; }
    void OnDrawBackground(wxDC& dc, const wxRect& rc, size_t n) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rc, size_t n) const override;
    // The listed document while it is the active one, else NULL.
    CZarnDoc* ListedDoc() const;
    // The row's sample drawn into the 45 x 26 cell image.
    void DrawSample(CZarnDoc* pDoc, int nStyle) const;

    CZarnDoc* m_pDoc = nullptr;
    int m_nGrid = 0;
    std::vector<int> m_styles;
    mutable cairo_surface_t* m_pImage = nullptr;
    mutable CDC* m_pDC = nullptr;
};
