/*
 * Carries owner-drawn controls over to wxWidgets windows: painting goes through a CDC on an
 * off-screen cairo surface, fonts pass through a LOGFONT, and notifications travel as wx command
 * events. No state is kept between calls. A control that replaces a placeholder must already exist
 * under the same parent, since the swap copies the old child's look onto it and only then destroys
 * that child.
 */
#include "editor/dialogs/controls/owner_draw.h"

#include "editor/dialogs/common/data_exchange.h"
#include "editor/shell/frame/ui_helpers.h"
#include "platform/gdi/dc/dc.h"

#include <cairo.h>
#include <cstring>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/sizer.h>

void PaintWithCDC(wxWindow* pWnd, wxDC& paintDC,
                  const std::function<void(CDC*, const CRect&)>& draw)
{
    const wxSize s = pWnd->GetClientSize();
    if (s.x <= 0 || s.y <= 0) return;
    cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.x, s.y);
    {
        // The inner block ends the CDC before the surface it draws on is shown and destroyed.
        CDC dc;
        if (dc.AttachSurface(pSurface))
        {
            draw(&dc, CRect(0, 0, s.x, s.y));
            dc.Flush();
        }
    }
    PaintSurface(paintDC, pSurface);
    cairo_surface_destroy(pSurface);
}

BOOL CreateWindowFont(const wxWindow* pWnd, CDC* pDC, CFont& font)
{
    wxFont wf = pWnd->GetFont();
    if (!wf.IsOk()) wf = *wxNORMAL_FONT;
    LOGFONT lf{};
    // The height is in tenths of a point, rounded: 9.75 points give 98.
    lf.lfHeight = (LONG)(wf.GetFractionalPointSize() * 10.0 + 0.5);
    lf.lfWeight = wf.GetWeight() >= wxFONTWEIGHT_BOLD ? 700 : 400;
    lf.lfItalic = wf.GetStyle() == wxFONTSTYLE_ITALIC ? 1 : 0;
    const wxScopedCharBuffer face = wf.GetFaceName().utf8_str();
    // At most LF_FACESIZE - 1 bytes are copied, so the zeroed struct still ends a cut name.
    std::strncpy(lf.lfFaceName, face.data(), LF_FACESIZE - 1);
    return font.CreatePointFontIndirect(&lf, pDC);
}

void SendControlNotify(wxWindow* pCtrl, int nCode)
{
    if (!pCtrl) return;
    wxCommandEvent event(EVT_CONTROL_NOTIFY, pCtrl->GetId());
    event.SetInt(nCode);
    event.SetEventObject(pCtrl);
    pCtrl->ProcessWindowEvent(event);
}

wxWindow* FindDlgItem(wxWindow* pParent, int nId, const wxWindow* pExcept)
{
    if (!pParent) return nullptr;
    for (wxWindow* pChild : pParent->GetChildren())
        if (pChild != pExcept && pChild->GetId() == nId) return pChild;
    return nullptr;
}

BOOL TakePlaceOfDlgItem(wxWindow* pParent, int nId, wxWindow* pNew)
{
    wxWindow* pOld = FindDlgItem(pParent, nId, pNew);
    if (!pOld) return FALSE;
    pNew->SetSize(pOld->GetRect());
    pNew->SetMinSize(pOld->GetMinSize());
    pNew->SetLabel(pOld->GetLabel());
    if (pOld->GetFont().IsOk()) pNew->SetFont(pOld->GetFont());
    pNew->Enable(pOld->IsThisEnabled());
    pNew->Show(pOld->IsShown());
    pNew->MoveAfterInTabOrder(pOld);
    // The sizer entry, nested sizers included, changes hands while the old child still exists.
    if (wxSizer* pSizer = pOld->GetContainingSizer()) pSizer->Replace(pOld, pNew, true);
    pOld->Destroy();
    return TRUE;
}
