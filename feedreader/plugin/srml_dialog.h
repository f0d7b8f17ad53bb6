// The dialog layer that takes layouts and texts from the language document.
// A dialog names its template number (T::IDD); when the language file has a
// "dialog" element for it, its caption, client size and the position, size
// and text of each named control (found among the dialog's children by
// numeric id) replace what the dialog was built with. Sizes and positions are
// in dialog units, converted with the dialog's font. The layout is applied
// before the dialog's own initialisation (wxEVT_INIT_DIALOG), so that code
// sees the translated texts and the final geometry.
#pragma once

#include <wx/dialog.h>
#include <wx/gdicmn.h>

class wxWindow;

// A "%d,%d" value: blanks allowed before each number, the comma directly
// after the first; anything after the second number is ignored. False when
// either number is missing.
bool ParseSRMLPair(const char* pszValue, int& a, int& b);

// Dialog units to pixels through a window's font: a rectangle, and a pair
// taken as the right and bottom of the rectangle from 0,0.
wxRect SRMLMapDialogRect(wxWindow* pWnd, const wxRect& rc);
void SRMLMapDialogSize(wxWindow* pWnd, int& x, int& y);

// Applies the language document's layout of a template to a window; the
// window is left as it is when there is none. Returns 0.
int ApplySRMLLayout(wxWindow* pWnd, int nTemplateId);

// The window a modal dialog of the reader is shown over: the top-level
// window that holds the focus (the toolkit's active window is the focused
// control itself, and a dialog centred on a narrow control lands against the
// screen's edge), else the application's main window; null when neither
// exists.
wxWindow* ModalDialogOwner();

// The base of a page or panel that applies the layout from its own
// initialisation.
template <class T> class CSRMLDialogBase
{
protected:
    int ApplyLayout(wxWindow* pWnd) { return ApplySRMLLayout(pWnd, T::IDD); }
    wxRect MapDialogRect(wxWindow* pWnd, const wxRect& rc) { return SRMLMapDialogRect(pWnd, rc); }
    void MapDialogSize(wxWindow* pWnd, int& x, int& y) { SRMLMapDialogSize(pWnd, x, y); }
};

// A dialog whose layout comes from the language document: the layout is
// applied first when the dialog initialises, then the dialog's own
// wxEVT_INIT_DIALOG handler runs.
template <class T, class TBase = wxDialog>
class CSRMLDialog : public TBase, public CSRMLDialogBase<T>
{
public:
    using TBase::TBase;

    int Load() { return this->ApplyLayout(this); }

    void InitDialog() override
    {
        Load();
        TBase::InitDialog();
    }
};
