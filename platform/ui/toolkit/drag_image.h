// The picture that follows the pointer during a drag. The toolkit's own
// drag icon is painted as the background of its window, which the window's
// theme then covers: a plain white square. The drags of the programs show a
// picture of what they carry instead, set on the drag once it has begun.
#pragma once

#include <wx/bitmap.h>
#include <wx/dnd.h>
#include <wx/string.h>

class wxFont;

// A label of one line, as a row of a list shows it: the icon (when it is
// valid) and the text on the list's background, framed. The text is cut to
// 300 pixels with an ellipsis.
wxBitmap MakeDragLabelImage(const wxBitmap& icon, const wxString& text, const wxFont& font);

// Runs the drag with the flags of DoDragDrop; the picture, when it is
// valid, follows the pointer below and right of it for the drag's time.
wxDragResult DoDragDropWithImage(wxDropSource& source, const wxBitmap& image, int flags);
