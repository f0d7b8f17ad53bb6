/*
 * Measures the texts of the list-tree control and paints its rows. Measuring works on a one-pixel
 * surface and drawing on the DC's own Cairo context, but both get their layout from MakeLayout, so
 * a paragraph is wrapped by the same rules when its height is taken and when it is drawn. PaintRow
 * takes the cell positions from the list's LayOutRow and then paints from back to front: fill,
 * icons, cells, paragraph, separator and focus frame. The small helpers choose fonts, colours and
 * image lists and fall back to a default when a style or list is not there.
 */
#include "feedreader/panes/list_tree_paint.h"

#include "feedreader/panes/column_header.h"

#include <algorithm>
#include <cairo.h>
#include <memory>
#include <pango/pangocairo.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>

namespace ListTree
{

namespace
{

// pango_cairo_create_layout hands over a reference, which has to be given back with
// g_object_unref, not delete.
struct LayoutFree
{
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutFree>;

// A Pango layout of the text in the font on the Cairo context.
LayoutPtr MakeLayout(cairo_t* cr, const wxFont& font, const std::string& text)
{
    LayoutPtr layout(pango_cairo_create_layout(cr));
    // An invalid wxFont has no native description to pass to Pango, so the normal font stands in.
    const wxFont& use = font.IsOk() ? font : *wxNORMAL_FONT;
    if (const wxNativeFontInfo* info = use.GetNativeFontInfo())
        pango_layout_set_font_description(layout.get(), info->description);
    pango_layout_set_text(layout.get(), text.data(), (int)text.size());
    return layout;
}

// The Cairo context for measuring without a window: one pixel of an image
// surface, kept for the program's life on the UI thread.
cairo_t* MeasuringContext()
{
    // One pixel is enough because nothing is drawn here; the context only lends Pango its font
    // settings. Both statics are made on the first call and reused.
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    return cr;
}

// The DC's Cairo context (every DC on GTK 3 draws through one).
cairo_t* CairoOf(wxDC& dc)
{
    // Null when the DC has no graphics context; the drawing functions then return without drawing.
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    return gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
}

void SetSource(cairo_t* cr, const wxColour& colour)
{
    // Cairo takes each channel from 0 to 1, so 255 becomes 1.0 and 128 about 0.5.
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
}

} // namespace

int MeasureParagraph(const wxFont& font, const std::string& text, int width)
{
    // Pango gives an empty layout the height of one line, so a row without a paragraph would grow
    // without this return.
    if (text.empty()) return 0;
    LayoutPtr layout = MakeLayout(MeasuringContext(), font, text);
    // Pango counts in units of 1/PANGO_SCALE pixel and reads a negative width as no wrapping at
    // all, hence the floor of one pixel.
    pango_layout_set_width(layout.get(), std::max(1, width) * PANGO_SCALE);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout.get(), &w, &h);
    return h;
}

// No width is set, so the text does not wrap. An empty text still yields a line's height, unlike
// in MeasureParagraph.
int MeasureLineHeight(const wxFont& font, const std::string& text)
{
    LayoutPtr layout = MakeLayout(MeasuringContext(), font, text);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout.get(), &w, &h);
    return h;
}

void DrawCellText(wxDC& dc, const wxFont& font, const wxColour& colour, const std::string& text,
                  const CRect& rect)
{
    cairo_t* cr = CairoOf(dc);
    if (!cr || text.empty() || rect.Width() <= 0 || rect.Height() <= 0) return;
    LayoutPtr layout = MakeLayout(cr, font, text);
    pango_layout_set_width(layout.get(), rect.Width() * PANGO_SCALE);
    // The ellipsis depends on the width set just before; without a width Pango would not cut the
    // text.
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    // Keeps line breaks inside the text from starting new lines in a one-line cell.
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout.get(), &w, &h);
    // Save and restore keep the clip and colour to this text; otherwise later drawing on the same
    // context would be clipped to this cell.
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr);
    SetSource(cr, colour);
    // A text 14 high in a cell of 20 starts 3 pixels down. One 24 high starts 2 above the cell,
    // and the clip trims it.
    cairo_move_to(cr, rect.left, rect.top + (rect.Height() - h) / 2);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

// Wraps like MeasureParagraph, so the lines fit the measured height if the rectangle has the width
// used for measuring. Lines beyond the bottom are clipped.
void DrawParagraph(wxDC& dc, const wxFont& font, const wxColour& colour, const std::string& text,
                   const CRect& rect)
{
    cairo_t* cr = CairoOf(dc);
    if (!cr || text.empty() || rect.Width() <= 0 || rect.Height() <= 0) return;
    LayoutPtr layout = MakeLayout(cr, font, text);
    pango_layout_set_width(layout.get(), rect.Width() * PANGO_SCALE);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD);
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr);
    SetSource(cr, colour);
    cairo_move_to(cr, rect.left, rect.top);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

wxBitmap MakeButtonImage(bool expanded)
{
    // A 9 x 9 grey box centred in the 16 x 16 cell with a black sign, the
    // rest transparent.
    wxImage image(16, 16);
    // InitAlpha gives the image an opaque alpha channel, so the loop has to clear it before the
    // box is set pixel by pixel.
    image.InitAlpha();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.SetAlpha(x, y, 0);
    auto set = [&image](int x, int y, unsigned char r, unsigned char g, unsigned char b)
    {
        image.SetRGB(x, y, r, g, b);
        image.SetAlpha(x, y, 255);
    };
    // Edges 3 to 11 inclusive make 9 pixels with 7 in the middle, where both strokes of the sign
    // cross.
    const int left = 3, top = 3, right = 11, bottom = 11; // inclusive edges
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
        {
            bool edge = x == left || x == right || y == top || y == bottom;
            if (edge)
                set(x, y, 128, 128, 128);
            else
                set(x, y, 255, 255, 255);
        }
    for (int x = left + 2; x <= right - 2; ++x)
        set(x, 7, 0, 0, 0);
    if (!expanded)
        for (int y = top + 2; y <= bottom - 2; ++y)
            set(7, y, 0, 0, 0);
    return wxBitmap(image);
}

wxColour ToColour(COLORREF c)
{
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A style index outside the table, or an entry without a valid font, falls back to the default
// font. The result refers to a font held by the list and must not outlive it.
const wxFont& RowFont(const CListTreeCtrlBase& list, const Item& item)
{
    if (item.fontStyle >= 0 && item.fontStyle < (int)list.m_styleFonts.size() &&
        list.m_styleFonts[item.fontStyle].IsOk())
        return list.m_styleFonts[item.fontStyle];
    return list.m_defaultFont;
}

const wxFont& ParagraphFont(const CListTreeCtrlBase& list, const Item& item)
{
    return list.m_textFont.IsOk() ? list.m_textFont : RowFont(list, item);
}

namespace
{

void FillRect(wxDC& dc, const CRect& rect, const wxColour& colour)
{
    // With a visible pen, DrawRectangle would also draw an outline around the fill.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
}

void DrawCellImage(wxDC& dc, const CListTreeCtrlBase& list, const Cell& cell, int x, int y)
{
    // A cell that asks for the shared images still uses the control's own list when no shared one
    // is set.
    wxImageList* images =
        cell.sharedImages && list.m_sharedImages ? list.m_sharedImages : list.m_cellImages;
    if (images) images->Draw(cell.image, dc, x, y, wxIMAGELIST_DRAW_TRANSPARENT);
}

} // namespace

void PaintRow(wxDC& dc, const CListTreeCtrlBase& list, const CColumnHeader& header,
              const ItemPtr& item, const CRect& row, int baseHeight, bool hasFocus, TextOf textOf)
{
    std::string converted;
    // The returned reference may point to the one buffer, converted, which the next call can
    // overwrite. Each text is therefore drawn before the next is asked for.
    auto shown = [&](const std::string& raw) -> const std::string&
    {
        if (textOf && textOf(raw, item->data.get(), converted)) return converted;
        return raw;
    };
    // Colours by selection and focus; odd child rows on the stripe colour.
    wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    if (item->selected)
    {
        // Without the focus a selected row keeps the normal window text colour and changes only
        // its fill.
        if (hasFocus)
        {
            back = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
            text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
        }
        else
            back = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    }
    else if (list.IsStripedRow(item))
        back = ToColour(list.m_stripeColor);
    FillRect(dc, row, back);
    // The row's own colour comes first, then its style's, then 0, which is black. Since 0 also
    // means not set, a row cannot use its own black to override a coloured style.
    if (!item->selected)
    {
        COLORREF style = item->colorStyle >= 0 && item->colorStyle < (int)list.m_styleColors.size()
                             ? list.m_styleColors[item->colorStyle]
                             : 0;
        text = ToColour(item->textColor != 0 ? item->textColor : style);
    }
    const wxFont& font = RowFont(list, *item);

    // The cells scroll with the header; icons sit in the middle of the base
    // height.
    const int dx = -list.m_hscrollPos;
    const int lastRight = header.GetHeaderRight() + dx;
    // Icons are 16 high: a base height of 20 puts them 2 pixels below the row's top.
    const int iconTop = row.top + (baseHeight - 16) / 2;
    RowLayout layout = list.LayOutRow(header, item, dx);
    // The hint lets a row count as a branch before any child item has been made. A leaf icon uses
    // the same place as the button, so a row gets one or the other.
    bool branch = item->hasChildrenHint || !item->children.empty();
    if (branch && layout.buttonX != RowLayout::kNone && list.m_buttonImages)
        list.m_buttonImages->Draw(item->expanded ? 1 : 0, dc, layout.buttonX, iconTop,
                                  wxIMAGELIST_DRAW_TRANSPARENT);
    int leaf = list.GetLeafIcon(item);
    if (!branch && leaf >= 0 && layout.buttonX != RowLayout::kNone)
        dc.DrawBitmap(list.m_leafIcons[leaf], layout.buttonX, iconTop, true);
    // The map gives the cells in column order, so in a full-width row the break comes after the
    // first cell whose text is drawn.
    for (const auto& [column, cell] : item->cells)
    {
        auto image = layout.imageX.find(column);
        if (image != layout.imageX.end()) DrawCellImage(dc, list, cell, image->second, iconTop);
        auto x = layout.textX.find(column);
        if (x == layout.textX.end() || cell.text.empty()) continue;
        // A full-width row's text may run to the last column's edge; other cells end at their own
        // column. A column ending at 180 with a scroll of 30 ends at 150 here.
        int right = lastRight;
        CRect rect;
        if (!item->fullRow && header.GetHeaderItemRect(column, rect, list.m_headerHeight))
            right = rect.right + dx;
        DrawCellText(dc, font, text, shown(cell.text),
                     CRect(x->second, row.top, right, row.top + baseHeight));
        if (item->fullRow) break; // a section row shows cell 0 only
    }

    // The paragraph under the cells, on the row's background.
    if (list.m_showText && !item->text.empty())
    {
        wxColour colour = item->selected ? text : ToColour(list.m_textColor);
        DrawParagraph(dc, ParagraphFont(list, *item), colour, shown(item->text),
                      CRect(layout.paragraphLeft + list.m_textIndent, row.top + baseHeight,
                            lastRight, row.bottom));
    }
    // Takes the row's last two pixels and starts at 0, not dx, so it does not scroll with the
    // cells. It lies over the fill and the paragraph.
    if (item->separator)
        FillRect(dc, CRect(0, row.bottom - 2, row.right, row.bottom),
                 ToColour(list.m_separatorColor));
    if (hasFocus && item == list.m_focusItem)
    {
        // The frame starts at dx and reaches at least one pixel past the row, so its right side
        // falls beyond the client edge. The transparent brush keeps the painted row visible inside
        // it.
        CRect frame(dx, row.top, std::max(lastRight, row.right + 1), row.bottom);
        dc.SetPen(wxPen(text, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(frame.left, frame.top, frame.Width(), frame.Height());
    }
}

} // namespace ListTree
