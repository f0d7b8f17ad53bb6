// The one-text data object of every drag of the channel tree and the headline
// list: the payload is a short XML text (CXmlDataList). The window system
// offers it in its usual text formats; there is no enumerator of formats to
// build, since the toolkit lists the formats of a data object itself.
#pragma once

#include "platform/base/cstring.h"

#include <wx/bitmap.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>

class CStringDataObject : public wxTextDataObject
{
public:
    explicit CStringDataObject(const CString& text = CString())
        : wxTextDataObject(wxString::FromUTF8(text.GetString()))
    {
    }
    CString GetPayload() const { return CString(GetText().utf8_str().data()); }
};

// Dropped texts longer than this are not read: no list of references of the
// panes comes near it.
constexpr size_t kMaxDroppedText = 4 * 1024 * 1024;

// Runs a drag of the text from the window with the copy, move and link
// effects allowed, the picture (when valid) following the pointer; true
// when the drop reported an effect.
bool RunTextDrag(wxWindow* source, const CString& text, const wxBitmap& image = wxNullBitmap);
