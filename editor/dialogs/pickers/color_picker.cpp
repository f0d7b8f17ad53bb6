/*
 * Keeps the chosen colour as a full COLORREF in m_crCurrent, because the base class holds just 16
 * bits and stores a cell index there. m_crColors links the two: a cell's value is its index in
 * this array, standard colours first and custom ones from 40 on. A drop-down looks up the cell of
 * the current colour, and Select turns a cell or the dialog's result back into a colour before the
 * base class reports it. The toolbar variant adds its own face and reloads the custom cells before
 * that lookup.
 */
#include "editor/dialogs/pickers/color_picker.h"

#include "editor/dialogs/common/system_dialogs.h"
#include "editor/dialogs/pickers/toolbar_picker_factory.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>

namespace
{
// Row by row, the 8 by 5 grid of standard colours.
constexpr COLORREF kStandard[CColorPicker::kStandardColors] = {
    0x040404, 0x043494, 0x04342C, 0x043404, 0x643404, 0x7C0404, 0x94342C, 0x2C342C,
    0x04047C, 0x0464FC, 0x047C7C, 0x047C04, 0x7C7C04, 0xFC0404, 0x946464, 0x7C7C7C,
    0x0404FC, 0x0494FC, 0x04CC94, 0x64942C, 0xCCCC2C, 0xFC642C, 0x7C047C, 0x949494,
    0xFC04FC, 0x04CCFC, 0x04FCFC, 0x04FC04, 0xFCFC04, 0xFCCC04, 0x643494, 0xBCBCBC,
    0xCC94FC, 0x94CCFC, 0x94FCFC, 0xCCFCCC, 0xFCFCCC, 0xFCCC94, 0xFC94CC, 0xFCFCFC,
};

// Paints four one-pixel strips inside the rectangle. Right and bottom are exclusive, hence the -
// 1: for a cell from 0 to 11 the last strip is column 10.
void FrameCell(CDC* pDC, const CRect& rc, COLORREF cr)
{
    pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, cr);
    pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, cr);
    pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height(), cr);
    pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), cr);
}
} // namespace

BOOL CColorPicker::Create(UINT nCtrlId, wxWindow* pParent, const COLORREF* pCustom, BOOL bArrow,
                          BOOL bNoColor, BOOL bOpenBelow)
{
    std::copy(std::begin(kStandard), std::end(kStandard), m_crColors);
    m_bNoColor = bNoColor;
    if (bNoColor)
    {
        // No colour first; the third standard colour gives way.
        m_crColors[2] = m_crColors[1];
        // Moving from the back keeps both colours: 0x043494 lands in cell 2 and 0x040404 in cell
        // 1, while 0x04342C is lost. The count stays 40, so the custom cells still start at index
        // 40.
        m_crColors[1] = m_crColors[0];
        m_crColors[0] = kPickerNoColor;
    }
    // Without given colours these cells are white. FindColor(RGB(255, 255, 255)) then gives 40,
    // since the lightest standard colour is 0xFCFCFC.
    for (int i = 0; i < kCustomColors; ++i)
        m_crColors[kStandardColors + i] = pCustom ? pCustom[i] : RGB(255, 255, 255);
    // Must be set before the base call, which runs FillItems and so reads this count.
    m_nColors = kStandardColors + kCustomColors;
    return CPickerButton::Create(nCtrlId, pParent, 11, 11, 3, 3, bOpenBelow ? 0 : 1, 8, 5, TRUE,
                                 FALSE, bArrow, 0);
}

// Sends no PKN_SELECT, so a window can push a colour in without getting it back as a user's
// choice.
void CColorPicker::SetColor(COLORREF cr)
{
    if (cr == m_crCurrent) return;
    m_crCurrent = cr;
    if (GetHandle()) Refresh();
}

int CColorPicker::FindColor(COLORREF cr) const
{
    for (int i = 0; i < m_nColors; ++i)
        if (m_crColors[i] == cr) return i;
    return -1;
}

BOOL CColorPicker::FillItems(CPickerItems& items)
{
    // The values are the indices 0 to 55; a COLORREF would not fit the 16-bit items.
    return FillRange(items, m_nColors, 0);
}

COLORREF* CColorPicker::CurrentCustomColors()
{
    if (CZarnDoc* pDoc = GetActiveDoc()) return pDoc->m_crPalette;
    return ZarnSettings().Color;
}

void CColorPicker::NotifyDropDown()
{
    // The window may answer this notification with SetColor, so the lookup has to follow it;
    // otherwise the palette would mark the previous colour. A colour without a cell becomes
    // 0xFFFF, no value.
    CPickerButton::NotifyDropDown();
    const int nCell = FindColor(m_crCurrent);
    m_nPopupCur = nCell < 0 ? (WORD)0xFFFF : (WORD)nCell;
}

BOOL CColorPicker::RunColorDialog(COLORREF& cr, COLORREF* pCustom)
{
    // The dialog gets the screen point just right of the button's top edge. cr is written on OK
    // alone, so a cancel leaves the caller's colour as it was.
    const wxRect rc = GetScreenRect();
    CColorDlg dlg(cr, rc.GetRight() + 1, rc.GetTop(), pCustom, wxGetTopLevelParent(this));
    if (dlg.DoModal() != IDOK) return FALSE;
    cr = dlg.GetColor();
    return TRUE;
}

void CColorPicker::Select(WORD nValue)
{
    if (nValue >= ID_PALETTE_EXTRA && nValue <= ID_PALETTE_EXTRA_LAST)
    {
        COLORREF* pCustom = CurrentCustomColors();
        COLORREF cr = m_crCurrent;
        // A cancelled dialog ends the choice here, with the colour kept and no PKN_SELECT sent.
        if (!RunColorDialog(cr, pCustom)) return;
        // The dialog works on the custom colours in place, so cells 40 to 55 are copied again to
        // match them.
        std::copy(pCustom, pCustom + kCustomColors, m_crColors + kStandardColors);
        m_crCurrent = cr;
    }
    else if (nValue < m_nColors)
        m_crCurrent = m_crColors[nValue];
    else
        return;
    // m_crCurrent has to be set by now: the base call notifies the window, which may read the
    // colour through GetPickerValue.
    CPickerButton::Select(nValue);
}

void CColorPicker::DrawColorCell(CDC* pDC, const CRect& rc, COLORREF cr) const
{
    // Without the no-colour arrangement 0x030201 is filled like other colours.
    if (m_bNoColor && cr == kPickerNoColor)
    {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* pOld = pDC->SelectObject(&pen);
        pDC->MoveTo(rc.left, rc.top);
        pDC->LineTo(rc.right, rc.bottom);
        // LineTo leaves out its end point, so the strokes aim one pixel past the corner. In an 11
        // by 11 cell at the origin this one runs from (1, 9) to (10, 0).
        pDC->MoveTo(rc.left + 1, rc.bottom - 2);
        pDC->LineTo(rc.right, rc.top - 1);
        pDC->SelectObject(pOld);
    }
    else
        pDC->FillSolidRect(&rc, cr);
    FrameCell(pDC, rc, RGB(128, 128, 128));
}

void CColorPicker::DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL /*bPattern*/)
{
    if (nValue < 0 || nValue >= m_nColors) return;
    DrawColorCell(pDC, rc, m_crColors[nValue]);
}

void CColorPicker::DrawFace(CDC* pDC, const CRect& rc, UINT /*nItemId*/, BOOL /*bUp*/,
                            BOOL /*bDisabled*/)
{
    CRect rcColor(rc);
    // Leaves the corner triangle free. With a button whose right edge is 40, the face ends at 37
    // and the colour at 30, where the triangle of DrawItem begins.
    rcColor.right -= 7;
    if (rcColor.right <= rcColor.left) return;
    DrawColorCell(pDC, rcColor, m_crCurrent);
}

// ---- toolbar variant ----

BOOL CColorToolbarPicker::Create(UINT nCtrlId, wxWindow* pToolbar, const COLORREF* pCustom,
                                 BOOL bArrow, BOOL bNoColor)
{
    return CColorPicker::Create(nCtrlId, pToolbar, pCustom, bArrow, bNoColor, TRUE);
}

void CColorToolbarPicker::SetFaceBitmaps(UINT nNormal, UINT nDisabled)
{
    m_nFaceBitmap = nNormal;
    m_nFaceBitmapDisabled = nDisabled;
    if (GetHandle()) Refresh();
}

void CColorToolbarPicker::NotifyDropDown()
{
    // Has to come before the palette opens and takes the focus from the text editor.
    KeepViewTextOpen();
    // The custom colours may have changed in the document or the dialog
    // since the last drop-down.
    const COLORREF* pCustom = CurrentCustomColors();
    // Copied before the base call so that its search for the current colour sees the new custom
    // cells.
    std::copy(pCustom, pCustom + kCustomColors, m_crColors + kStandardColors);
    CColorPicker::NotifyDropDown();
}

void CColorToolbarPicker::DrawFace(CDC* pDC, const CRect& rc, UINT /*nItemId*/, BOOL /*bUp*/,
                                   BOOL bDisabled)
{
    // Without a disabled picture the normal one serves for both states.
    const UINT nId = bDisabled && m_nFaceBitmapDisabled ? m_nFaceBitmapDisabled : m_nFaceBitmap;
    if (nId == 0) return;
    HBITMAP hBitmap = LoadBitmapResource(nId);
    if (!hBitmap) return;
    BITMAP bm{};
    if (!GetObject(hBitmap, sizeof(bm), &bm))
    {
        DeleteObject(hBitmap);
        return;
    }
    const int x = rc.left + (rc.Width() - bm.bmWidth) / 2;
    const int y = rc.top + (rc.Height() - bm.bmHeight) / 2;
    DrawTransparentBitmap(pDC, hBitmap, x, y, GetSysColor(COLOR_BTNFACE), FALSE);
    DeleteObject(hBitmap);
    if (bDisabled) return;
    // The bar is 18 by 4 pixels and placed relative to the picture, not the button, so it stays
    // under the drawing when the button size changes. A disabled button shows no bar.
    const CRect rcBar(x + 1, y + 15, x + 19, y + 19);
    if (m_bNoColor && m_crCurrent == kPickerNoColor)
        FrameCell(pDC, rcBar, RGB(0, 0, 0));
    else
        pDC->FillSolidRect(&rcBar, m_crCurrent);
}

void RegisterColorToolbarPickers()
{
    struct Slot
    {
        UINT nCommand;
        BOOL bNoColor;
        UINT nFace, nFaceDisabled;
    };
    static constexpr Slot kSlots[] = {
        {ID_CON_COLOR_PICKER, FALSE, 349, 353},
        {ID_FILL_COLOR_PICKER, TRUE, IDB_FACE_FILL, IDB_FACE_FILL_DISABLED},
        {ID_BORDER_COLOR_PICKER, FALSE, 348, 352},
        {ID_TEXT_COLOR_PICKER, FALSE, IDB_FACE_TEXT, IDB_FACE_TEXT_DISABLED},
    };
    for (const Slot& slot : kSlots)
        SetToolbarPickerMaker(
            slot.nCommand,
            [slot](wxWindow* pToolbar, UINT nCommand, const wxSize& size) -> CPickerButton*
            {
                // The same id goes to both creation calls; CPickerButton::Create compares it with
                // GetId() and fails on a mismatch.
                const int nId = WxIdOfCommand(nCommand);
                auto* pPicker = new CColorToolbarPicker;
                // The window is made first, so the later Create finds a handle and builds the
                // palette for it instead of looking for a dialog control to replace.
                if (!pPicker->CImageButton::Create(pToolbar, nId, wxString(), wxDefaultPosition,
                                                   size))
                {
                    delete pPicker;
                    return nullptr;
                }
                pPicker->SetFaceBitmaps(slot.nFace, slot.nFaceDisabled);
                if (!pPicker->Create((UINT)nId, pToolbar, ZarnSettings().Color, FALSE,
                                     slot.bNoColor))
                {
                    // Now that the window exists it is removed through Destroy, not by a plain
                    // delete as above.
                    pPicker->Destroy();
                    return nullptr;
                }
                return pPicker;
            });
}
