// Program-wide helpers of the editor's windows: asking a window which state
// a command's update handler gives it, finding a menu item by its text,
// sizing a combo box's list, moving a dialog's buttons and sheet, dialog
// units, the font name and size lists, a font family's LOGFONT, cell to
// character heights, and fitting a text into a width with "..." or on two
// lines. Windows are the toolkit's; fonts and metrics come from the
// drawing layer.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/gdi/dc/gdi_types.h"

typedef struct _cairo_surface cairo_surface_t;
class CDC;
class wxDC;
class wxEvtHandler;
class wxItemContainer;
class wxMenu;
class wxWindow;

// The states an update handler gave a command; -1 where it set none.
class CProbeCmdUI
{
public:
    CProbeCmdUI() = default;
    void Enable(BOOL bOn) { m_nEnable = bOn ? 1 : 0; }
    void SetCheck(int nCheck) { m_nCheck = nCheck; }
    void SetRadio(int nRadio) { m_nRadio = nRadio; }

    int m_nEnable = 0;
    int m_nCheck = 0;
    int m_nRadio = 0;
};

// Runs the target's update handling for the command: 1 enabled, 0 greyed,
// -1 when no handler answered (also for a NULL target).
int QueryCommandState(wxEvtHandler* pTarget, UINT nCommand);

// The position of the first item whose text, "&" marks included, equals
// the text exactly; -1 when none or the menu is empty or NULL.
int FindMenuItem(const wxMenu* pMenu, const char* pszText);

// Lets the drop-down list of a combo box show min(n, count) + 1 items'
// height. TRUE when set; FALSE for an empty box or a native one whose
// toolkit sizes its list itself.
BOOL SetComboDropHeight(wxWindow* pCombo, int n);

// Dialog controls by number.
constexpr int IDC_DIALOG_ANCHOR = 12320;
constexpr int IDC_DIALOG_ANCHOR2 = 12321;
constexpr int IDC_DIALOG_HELP = 9;
// Moves control 12320 by (dx, dy) and OK, Cancel, 12321 and Help (9) by as
// far as 12320 moved; a property sheet in the dialog moves by (dx, dy) and
// the dialog grows by as much. Nothing without control 12320.
void ShiftDialogControls(wxWindow* pDialog, int dx, int dy);

// Dialog units of the window's font in pixels.
int DialogUnitsToPixelsX(wxWindow* pWnd, int n);
int DialogUnitsToPixelsY(wxWindow* pWnd, int n);

// The preset sizes "6" to "36", in order.
void AddFontSizesToCombo(wxItemContainer* pCombo);
// The font families: copied from the toolbar's font name box (its items
// after the first) when asked and that box holds more than one item, else
// every family of the display not in the box yet.
void FillFontNameCombo(wxItemContainer* pCombo, BOOL bUseToolbar);
// The LOGFONT of the first font of the family; FALSE, lf unchanged, when
// the display has no such family.
BOOL FindFontLogFont(const char* pszFace, LOGFONT& lf);
// A positive (cell) height becomes the negative character height of the
// font on the display; 0 and negative heights stay.
void CellHeightToCharHeight(LOGFONT& lf);

// Shortens the text, in the window's font, to the width in pixels (-1: the
// window's width) with "...": words are dropped from the end; a path keeps
// its file name and loses the middle of its folders. Unchanged when it fits,
// is empty or there is no window; empty when "..." alone does not fit.
void CompactTextToWidth(CString& strText, wxWindow* pWnd, int nWidth);
// The text on two lines of the width: the first line as many words as fit,
// the second the rest, itself compacted; the second is empty when the text
// fits on one.
void SplitTextToTwoLines(const CString& strText, CString& strFirst, CString& strSecond,
                         wxWindow* pWnd, int nWidth);

// Shows an image the window drew for itself on the window's paint context,
// its top left at (x, y). Nothing for a NULL image or a context without a
// drawing surface.
void PaintSurface(wxDC& dc, cairo_surface_t* pSurface, int x = 0, int y = 0);

// Keeps a window's own image at w x h with a drawing context on it: a size
// change gives a new image and context, the old ones are freed. pDC is NULL
// when no context could be attached.
void SizeOwnImage(int w, int h, cairo_surface_t*& pImage, CDC*& pDC);
