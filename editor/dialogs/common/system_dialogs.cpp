/*
 * Wraps the toolkit's modal colour and font choosers so that they answer IDOK or IDCANCEL and
 * trade in COLORREF values. The caller's custom colours are copied in at construction and written
 * back after OK, so that array must outlive the dialog.
 */
#include "editor/dialogs/common/system_dialogs.h"

#include "editor/shell/common/shell_helpers.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/common/ui_mode.h"
#include "platform/ui/messages/msgbox_types.h"

namespace
{
wxColourData ColourDataFor(COLORREF crInit, const COLORREF* pCustom)
{
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(wxColour(GetRValue(crInit), GetGValue(crInit), GetBValue(crInit)));
    if (pCustom)
        for (int i = 0; i < wxColourData::NUM_CUSTOM && i < 16; ++i)
            data.SetCustomColour(
                i, wxColour(GetRValue(pCustom[i]), GetGValue(pCustom[i]), GetBValue(pCustom[i])));
    return data;
}

// An invalid wxColour has no components to read, so it becomes black.
COLORREF RefOf(const wxColour& c)
{
    return c.IsOk() ? RGB(c.Red(), c.Green(), c.Blue()) : RGB(0, 0, 0);
}
} // namespace

CColorDlg::CColorDlg(COLORREF crInit, int x, int y, COLORREF* pCustom, wxWindow* pParent)
    : m_pCustom(pCustom), m_x(x), m_y(y)
{
    wxColourData data = ColourDataFor(crInit, pCustom);
    Create(pParent, &data);
}

wxRect CColorDlg::PlaceAt(const wxSize& size, int x, int y)
{
    // KeepRectInMainWindow works on edges, not sizes: 400 by 300 at (100, 50) goes in as right
    // 500, bottom 350, and the width and height are taken back from the edges.
    RECT rc{x, y, x + size.x, y + size.y};
    KeepRectInMainWindow(rc);
    return wxRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

int CColorDlg::DoModal()
{
    // An open text editor stays open while the dialog has the focus.
    if (IsActiveViewEditingText()) ShellWindows().IgnoreViewTextKillFocus();
    const wxRect rc = PlaceAt(GetSize(), m_x, m_y);
    Move(rc.GetPosition());
    // Anything but OK returns before the loop, leaving the caller's custom colours as they were.
    if (ShowModal() != wxID_OK) return IDCANCEL;
    if (m_pCustom)
        for (int i = 0; i < wxColourData::NUM_CUSTOM && i < 16; ++i)
            m_pCustom[i] = RefOf(GetColourData().GetCustomColour(i));
    return IDOK;
}

COLORREF CColorDlg::GetColor() const
{
    // The cast is needed because the toolkit's GetColourData is not const.
    return RefOf(const_cast<CColorDlg*>(this)->GetColourData().GetColour());
}

CFontDlg::CFontDlg(wxWindow* pParent, const wxFontData& data) : wxFontDialog(pParent, data) {}

int CFontDlg::DoModal()
{
    return ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}
