// What the owner-drawn controls share: the draw request an owner-draw hook
// receives (action, state, rectangle and device context of one item), the
// painting of a wx window through a CDC, the window's font as a GDI font,
// a control's notification to its window, and a control taking the place
// of a placeholder child of a dialog.
#pragma once

#include "platform/base/geometry.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <functional>
#include <wx/window.h>

class CDC;
class wxDC;

enum : UINT
{
    ODA_DRAWENTIRE = 0x0001,
    ODA_SELECT = 0x0002,
    ODA_FOCUS = 0x0004,
    ODS_SELECTED = 0x0001,
    ODS_DISABLED = 0x0004,
    ODS_FOCUS = 0x0010,
};

struct DRAWITEMSTRUCT
{
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    CDC* pDC = nullptr;
    CRect rcItem;
};

// Draws the whole client area through a CDC on an image surface, then puts
// the picture on the window's paint DC.
void PaintWithCDC(wxWindow* pWnd, wxDC& paintDC,
                  const std::function<void(CDC*, const CRect&)>& draw);

// The window's font for a CDC (a default font when it has none).
BOOL CreateWindowFont(const wxWindow* pWnd, CDC* pDC, CFont& font);

// Tells the control's window: an EVT_CONTROL_NOTIFY command event with the
// control's id, the code as its int and the control as its object, handled
// before this returns. It passes the control's own handlers first, then
// goes up to its window.
void SendControlNotify(wxWindow* pCtrl, int nCode);

// Puts pNew (created with the id and the same parent) where the parent's
// other child of that id was: its rectangle, caption, font, enabled state
// and sizer place; the old child is destroyed. FALSE when there is none.
BOOL TakePlaceOfDlgItem(wxWindow* pParent, int nId, wxWindow* pNew);
// The parent's child with the id other than pExcept (a placeholder), or null.
wxWindow* FindDlgItem(wxWindow* pParent, int nId, const wxWindow* pExcept = nullptr);
