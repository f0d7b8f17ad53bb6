// Drawing pieces of the list-tree control on a wx DC, with text laid out by
// Pango: one-line cell texts cut with an ellipsis, word-wrapped paragraphs
// and their measured height, and the boxed plus and minus of the expand
// button.
#pragma once

#include "feedreader/panes/list_tree_base.h"
#include "platform/base/geometry.h"

#include <string>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>

class wxDC;
class CColumnHeader;

namespace ListTree
{

// The height of a text wrapped at word boundaries to a width, in the font;
// no window or display is needed.
int MeasureParagraph(const wxFont& font, const std::string& text, int width);
// The height of one line of text in the font.
int MeasureLineHeight(const wxFont& font, const std::string& text);

// One line of text from the rectangle's left edge, centred vertically, cut
// with an ellipsis at the right edge and clipped to the rectangle.
void DrawCellText(wxDC& dc, const wxFont& font, const wxColour& colour, const std::string& text,
                  const CRect& rect);
// Text wrapped at word boundaries to the rectangle's width from its top,
// clipped to the rectangle.
void DrawParagraph(wxDC& dc, const wxFont& font, const wxColour& colour, const std::string& text,
                   const CRect& rect);

// The 16 x 16 expand-button images: a boxed plus (collapsed) or a boxed minus
// (expanded), on a transparent ground.
wxBitmap MakeButtonImage(bool expanded);

// A COLORREF as a wx colour.
wxColour ToColour(COLORREF c);

// The font of a row's cells (its style's, else the default) and of its text
// paragraph (the paragraph font when set, else the cells').
const wxFont& RowFont(const CListTreeCtrlBase& list, const Item& item);
const wxFont& ParagraphFont(const CListTreeCtrlBase& list, const Item& item);

// Paints one row of the control at its rectangle (full height, across the
// client width; the cells scroll by m_hscrollPos, the fill does not): the
// background by selection, focus and stripe, the expand button or leaf icon,
// cell images and texts, the text paragraph, the separator and, when the
// control has the focus and the row is the focus row, the focus frame.
// The text a row draws for a cell or paragraph text: the derived list may
// give another form of it for its own items (true, with the text in out).
using TextOf = bool (*)(const std::string& text, const CTreeItemData* data, std::string& out);

void PaintRow(wxDC& dc, const CListTreeCtrlBase& list, const CColumnHeader& header,
              const ItemPtr& item, const CRect& row, int baseHeight, bool hasFocus,
              TextOf textOf = nullptr);

} // namespace ListTree
