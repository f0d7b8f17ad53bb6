// The toolkit's colour and font dialogs as the editor opens them. The
// colour dialog starts at a colour, shows its full form with the 16 custom
// colours of the caller (which come back changed when the user changed
// them) and asks to open with its top-left corner at a screen point, kept
// inside the main window; the desktop may place it elsewhere. The font
// dialog shows no colour controls on this desktop, so nothing is hidden.
#pragma once

#include "platform/base/win_types.h"

#include <wx/colordlg.h>
#include <wx/fontdlg.h>

class CColorDlg : public wxColourDialog
{
public:
    // pCustom: 16 colours shown as the custom ones and updated on OK; NULL
    // for none.
    CColorDlg(COLORREF crInit, int x, int y, COLORREF* pCustom = nullptr,
              wxWindow* pParent = nullptr);
    // IDOK or IDCANCEL.
    int DoModal();
    COLORREF GetColor() const;

    // The rectangle the dialog asks for: its size at the point, moved into
    // the main window.
    static wxRect PlaceAt(const wxSize& size, int x, int y);

private:
    COLORREF* m_pCustom;
    int m_x, m_y;
};

class CFontDlg : public wxFontDialog
{
public:
    CFontDlg(wxWindow* pParent, const wxFontData& data);
    int DoModal();
};
