/*
 * Draws a virtual list whose rows hold only style indexes; sample and name are fetched from the
 * document at each paint. Build stores the document, grid kind and indexes, and the list then
 * calls OnDrawItem for each row it paints. That draws the sample into one off-screen cell image
 * shared by the rows, copies it to the row and adds frame and text. Rows show neither sample nor
 * name unless the listed document is the active one.
 */
#include "editor/shell/bars/style_icon_list_box.h"

#include "editor/model/styles/con_style.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/styles/style.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/render/output/style_samples.h"
#include "editor/shell/bars/style_bar_layout.h"
#include "editor/shell/frame/ui_helpers.h"
#include "platform/base/geometry.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/sys_colors.h"

#include <cairo.h>
#include <wx/dc.h>
#include <wx/settings.h>

namespace
{
constexpr int kCellWidth = 45;
constexpr int kCellHeight = 26;

wxColour SysColour(int nIndex)
{
    const COLORREF cr = GetSysColor(nIndex);
    return wxColour(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}
} // namespace

CStyleIconListBox::CStyleIconListBox(wxWindow* pParent, int nId, wxSize size)
    : wxVListBox(pParent, nId, wxDefaultPosition, size)
{
    SetBackgroundColour(SysColour(COLOR_BTNFACE));
}

CStyleIconListBox::~CStyleIconListBox()
{
    // Both stay null until DrawSample first runs, so a list that never painted a row has nothing
    // to free.
    delete m_pDC;
    if (m_pImage) cairo_surface_destroy(m_pImage);
}

void CStyleIconListBox::Build(CZarnDoc* pDoc, int nGrid, const std::vector<int>& styles)
{
    m_pDoc = pDoc;
    m_nGrid = nGrid;
    m_styles = styles;
    // Cleared before the count changes, so a row number chosen in the former list does not carry
    // over to the new one.
    SetSelection(wxNOT_FOUND);
    SetItemCount(m_styles.size());
    Refresh();
}

int CStyleIconListBox::GetStyleOfRow(size_t nRow) const
{
    return nRow < m_styles.size() ? m_styles[nRow] : -1;
}

void CStyleIconListBox::OnDrawBackground(wxDC& dc, const wxRect& rc, size_t) const
{
    dc.SetBrush(wxBrush(SysColour(COLOR_BTNFACE)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rc);
}

CZarnDoc* CStyleIconListBox::ListedDoc() const
{
    // The stored pointer is only compared, never followed; callers must use the returned one and
    // expect null.
    CZarnDoc* pDoc = GetActiveDoc();
    return pDoc == m_pDoc ? pDoc : nullptr;
}

void CStyleIconListBox::DrawSample(CZarnDoc* pDoc, int nStyle) const
{
    SizeOwnImage(kCellWidth, kCellHeight, m_pImage, m_pDC);
    if (!m_pDC) return;
    CDC& dc = *m_pDC;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The image still holds the previously drawn row, so it is wiped before the early return
    // below; otherwise a row without a document would repeat that sample.
    dc.FillSolidRect(0, 0, kCellWidth, kCellHeight, face);
    if (!pDoc || nStyle < 0) return;
    // The same DC serves the next row, so whatever the sample drawing changes in it is undone at
    // the end.
    const int nSaved = dc.SaveDC();
    CRect rc(0, 0, kCellWidth, kCellHeight);
    if (m_nGrid == SBAR_GRID_LABELS)
    {
        rc.DeflateRect(4, 2);
        DrawLabelStyleSample(&dc, rc, nStyle, pDoc, pDoc->UseFullColorIcons());
    }
    else if (m_nGrid == SBAR_GRID_FIGURES)
    {
        // Leaves (5,4) to (39,21) of the 45 x 26 cell, 34 by 17 pixels.
        rc.DeflateRect(5, 4);
        rc.right -= 1;
        rc.bottom -= 1;
        DrawFigStyleIcon(&dc, nStyle, pDoc, rc, TRUE, FALSE, FALSE);
    }
    else
    {
        rc.DeflateRect(7, 8);
        DrawConStyleSample(&dc, nStyle, pDoc, rc, FALSE, FALSE, FALSE);
    }
    dc.RestoreDC(nSaved);
}

void CStyleIconListBox::OnDrawItem(wxDC& dc, const wxRect& rc, size_t n) const
{
    if (n >= m_styles.size()) return;
    const bool bSelected = IsSelected(n);
    // Only while the listed document is still the active one: a closed
    // document's styles are not reached.
    CZarnDoc* pDoc = ListedDoc();
    DrawSample(pDoc, m_styles[n]);
    PaintSurface(dc, m_pImage, rc.x, rc.y);
    if (bSelected)
    {
        // The sample's cell framed raised.
        const int r = rc.x + kCellWidth - 1, b = rc.y + kCellHeight - 1;
        // DrawLine leaves out its end point, so each line starts at the corner the one before it
        // missed, and the last ends where the first began.
        dc.SetPen(wxPen(SysColour(COLOR_BTNHIGHLIGHT)));
        dc.DrawLine(rc.x, b, rc.x, rc.y);
        dc.DrawLine(rc.x, rc.y, r, rc.y);
        dc.SetPen(wxPen(SysColour(COLOR_BTNSHADOW)));
        dc.DrawLine(r, rc.y, r, b);
        dc.DrawLine(r, b, rc.x, b);
    }
    // In a row 200 pixels wide the text area starts at 48 and is 152 wide; the selection colour
    // fills only this part.
    const wxRect rcText(rc.x + kCellWidth + 3, rc.y, rc.width - kCellWidth - 3, rc.height);
    if (bSelected)
    {
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rcText);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    }
    else
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    // Stays null without an active listed document, which leaves the name out. Label rows take
    // their names from the figure styles.
    const CStyle* pStyle = nullptr;
    if (pDoc && m_nGrid == SBAR_GRID_CONNECTORS && pDoc->GetConStyles())
        pStyle = pDoc->GetConStyles()->GetConStyle(m_styles[n]);
    else if (pDoc && pDoc->GetFigStyles())
        pStyle = pDoc->GetFigStyles()->GetFigStyle(m_styles[n]);
    if (pStyle)
        dc.DrawLabel(wxString::FromUTF8(pStyle->m_strName.GetString()), rcText,
                     wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}
