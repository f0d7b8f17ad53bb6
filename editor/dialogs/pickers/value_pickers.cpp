/*
 * Implements the palettes for widths, sizes, angles, line patterns, curvature, alignment and text
 * direction, together with the toolbar buttons that open them. Cells hold 16-bit values: string
 * ids in the text lists, command ids in the command pickers, and the pattern or curve value itself
 * in the others. Open turns the stored value into the cell to mark before the base class shows the
 * palette, and Select stores the new value before the base class continues. The toolbar variants
 * change how the face is drawn. RegisterValueToolbarPickers has to run before the toolbar asks for
 * its buttons.
 */
#include "editor/dialogs/pickers/value_pickers.h"

#include "editor/dialogs/common/dialog_strings.h"
#include "editor/dialogs/controls/owner_draw.h"
#include "editor/dialogs/pickers/toolbar_picker_factory.h"
#include "editor/geometry/point_array.h"
#include "editor/model/attributes/con_attribs.h"
#include "editor/render/diagram/connector_line.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/output/style_samples.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/gdi/dc/dc.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <utility>
#include <cairo.h>
#include <wx/settings.h>

namespace
{
// Pairs of string id and model value. The ids of a table must be consecutive, since a list is
// filled as a range from its first id. The lengths match the point sizes in the texts at 256 units
// to the inch, rounded: 3 pt is 10.67 and stored as 11, 24 pt is 85.33 and stored as 85.
constexpr CPreset kLineWidths[] = {{35760, 0}, {35761, 2}, {35762, 3}, {35763, 5}, {35764, 11}};
constexpr CPreset kFlowSizes[] = {{35770, 11}, {35771, 21}, {35772, 32}, {35773, 43}};
constexpr CPreset kEndSizes[] = {{35780, 18}, {35781, 36}, {35782, 53}};
constexpr CPreset kQualities[] = {{35790, 50}, {35791, 70}, {35792, 85}, {35793, 100}};
constexpr CPreset kCornerRadii[] = {{35800, 14}, {35801, 28}, {35802, 57}, {35803, 114}};
constexpr CPreset kLoopRadii[] = {{35804, 11}, {35805, 18}, {35806, 28}, {35807, 57}};
constexpr CPreset kFlowSpacings[] = {{35810, 21}, {35811, 43}, {35812, 85}};
constexpr CPreset kAngles[] = {{35820, 0},   {35821, 45},  {35822, 90},  {35823, 135},
                               {35824, 180}, {35825, 225}, {35826, 270}, {35827, 315}};

// Commands with their values; the texts are the strings 837-845.
constexpr CPreset kHAlign[] = {{36505, 4}, {36506, 2}, {36507, 1}};
constexpr CPreset kVAlign[] = {{36508, 64}, {36509, 32}, {36510, 16}};
constexpr CPreset kTextDir[] = {{36534, 0}, {36535, 900}, {36536, 2700}};
// Gives the label of a command's cell. A command missing here gets an empty text, and its cell
// then shows the icon alone.
constexpr UINT kCommandTextIds[][2] = {{36505, 837}, {36506, 838}, {36507, 839},
                                       {36508, 840}, {36509, 841}, {36510, 842},
                                       {36534, 843}, {36535, 844}, {36536, 845}};

// The pattern numbers in cell order.
constexpr int kPatterns[24] = {0,  5, 6,  10, 7,  11, 9,  20, 8,  21, 2, 4,
                               14, 3, 12, 22, 13, 23, 15, 16, 18, 17, 1, 19};
// Curve flags in cell order: straight, rounded, curved, smoothed.
constexpr int kCurves[4] = {0, 16, 2, 8};

constexpr COLORREF kGreyFrame = RGB(128, 128, 128);

void RegisterPickerStrings()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    // Set before the work starts, so the texts are registered once however often a picker asks for
    // a string.
    s_bDone = true;
    // A tab separates the name on the left from the amount on the right; SplitAtTab relies on it.
    static const std::pair<UINT, const char*> kTexts[] = {
        {35760, "None"},
        {35761, "Fine\t1/2 pt"},
        {35762, "Medium\t3/4 pt"},
        {35763, "Heavy\t1.5 pt"},
        {35764, "Very Heavy\t3 pt"},
        {35770, "Tiny\t3 pt"},
        {35771, "Small\t6 pt"},
        {35772, "Medium\t9 pt"},
        {35773, "Large\t12 pt"},
        {35780, "Small\t5 pt"},
        {35781, "Medium\t10 pt"},
        {35782, "Large\t15 pt"},
        {35800, "Small\t4 pt"},
        {35801, "Medium\t8 pt"},
        {35802, "Large\t16 pt"},
        {35803, "Very Large\t32 pt"},
        {35804, "Small\t3 pt"},
        {35805, "Medium\t5 pt"},
        {35806, "Large\t8 pt"},
        {35807, "Very Large\t16 pt"},
        {35810, "Close\t6 pt"},
        {35811, "Medium\t12 pt"},
        {35812, "Sparse\t24 pt"},
        {35820, "0\tVertical"},
        {35821, "45\tDiagonal"},
        {35822, "90\tHorizontal"},
        {35823, "135"},
        {35824, "180"},
        {35825, "225"},
        {35826, "270"},
        {35827, "315"},
        {837, "Left"},
        {838, "Center"},
        {839, "Right"},
        {840, "Top"},
        {841, "Middle"},
        {842, "Bottom"},
        {843, "Left to Right"},
        {844, "Bottom to Top"},
        {845, "Top to Bottom"},
    };
    // The dialogs' own strings come first. The loop then adds a text only where the id has none,
    // so a string that is already loaded keeps its wording.
    RegisterDialogStrings();
    for (const auto& [id, text] : kTexts)
        if (!LoadStringText(id)) RegisterString(id, text);
}

// Registers on demand, so a picker can be created without any earlier start-up call for its
// strings.
CString PickerString(UINT nId)
{
    RegisterPickerStrings();
    return DialogString(nId);
}

// A device context on a small picture, for measuring texts in the window's
// font.
class CMeasureDC
{
public:
    explicit CMeasureDC(const wxWindow* pWnd)
        : m_pSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4))
    {
        // The font is selected only when both the surface and the font are ready. Otherwise m_pOld
        // stays null and texts are measured in the context's default font.
        if (m_dc.AttachSurface(m_pSurface) && CreateWindowFont(pWnd, &m_dc, m_font))
            m_pOld = m_dc.SelectObject(&m_font);
    }
    // The order matters: the old font goes back in before m_font is destroyed, and the context
    // lets go of the surface before the surface is released.
    ~CMeasureDC()
    {
        if (m_pOld) m_dc.SelectObject(m_pOld);
        m_dc.DeleteDC();
        cairo_surface_destroy(m_pSurface);
    }
    CDC* operator->() { return &m_dc; }
    CDC* Get() { return &m_dc; }

private:
    cairo_surface_t* m_pSurface;
    CDC m_dc;
    CFont m_font;
    CFont* m_pOld = nullptr;
};

int MenuBarHeight()
{
    // wxWidgets answers -1 for a metric that the platform does not have, so 20 stands in for any
    // result that is not positive.
    const int h = wxSystemSettings::GetMetric(wxSYS_MENU_Y);
    return h > 0 ? h : 20;
}

// "Heavy\t1.5 pt" gives "Heavy" and "1.5 pt". A text without a tab, such as "135", is all name and
// leaves the amount empty.
void SplitAtTab(const CString& text, CString& name, CString& amount)
{
    const int nTab = text.Find('\t');
    name = nTab < 0 ? text : text.Left(nTab);
    amount = nTab < 0 ? CString() : text.Mid(nTab + 1);
}

// The text baseline through the middle of a rectangle.
int MiddleBaseline(CDC* pDC, const CRect& rc)
{
    // Ascent without internal leading is close to the height of a capital, so half of it below the
    // middle centres the capitals. With an ascent of 12, a leading of 2 and a rectangle from 0 to
    // 20, the baseline is 10 + 5 = 15. The font must already be selected.
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    return (rc.top + rc.bottom) / 2 + (tm.tmAscent - tm.tmInternalLeading) / 2;
}

void DrawGreyFrame(CDC* pDC, const CRect& rcFace)
{
    CRect rc(rcFace);
    rc.DeflateRect(6, 6);
    // Six pixels go from each side, so a face 12 pixels wide or high, or smaller, has nothing left
    // to frame.
    if (rc.Width() <= 0 || rc.Height() <= 0) return;
    CBrush brush(kGreyFrame);
    pDC->FrameRect(&rc, &brush);
}

void DrawFaceBitmap(CDC* pDC, const CRect& rc, UINT nBitmap, UINT nDisabled, BOOL bDisabled)
{
    // A greyed button without a picture of its own for that state falls back to the normal one;
    // with neither, nothing is drawn.
    const UINT nId = bDisabled && nDisabled ? nDisabled : nBitmap;
    if (!nId) return;
    // The bitmap is loaded for this one drawing and deleted at the end, so painting often does not
    // pile up handles.
    const HBITMAP hBitmap = LoadBitmapResource(nId);
    if (!hBitmap) return;
    BITMAP bm{};
    ::GetObject(hBitmap, sizeof(BITMAP), &bm);
    DrawTransparentBitmap(pDC, hBitmap, (rc.left + rc.right - bm.bmWidth) / 2,
                          (rc.top + rc.bottom - bm.bmHeight) / 2, GetSysColor(COLOR_BTNFACE),
                          FALSE);
    ::DeleteObject(hBitmap);
}

// A connector line of the pattern across the rectangle's middle.
void DrawPatternLine(CDC* pDC, const CRect& rc, int nPattern)
{
    CConAttribs attribs;
    // Everything but the pen style keeps its default, so the samples differ in their pattern
    // alone.
    attribs.m_nPenStyle = nPattern;
    CPoint points[2] = {CPoint(rc.left, (rc.top + rc.bottom) / 2),
                        CPoint(rc.right, (rc.top + rc.bottom) / 2)};
    CPointArray line;
    line.Attach(points, 2, 2);
    CDrawContext ctx;
    DrawConnectorLine(nullptr, pDC, &ctx, attribs, line, FALSE, FALSE, FALSE, 0, nullptr, 0,
                      nullptr, 0);
}

// A 45 by 20 rectangle centred in another.
CRect CentredCurveRect(const CRect& rc)
{
    // In a rectangle of 65 by 40 at the origin the picture starts at 10, 10. In one that is too
    // small the offset turns negative and the picture sticks out evenly on both sides.
    const int x = (rc.left + rc.right - kConCurveImageWidth) / 2;
    const int y = (rc.top + rc.bottom - kConCurveImageHeight) / 2;
    return CRect(x, y, x + kConCurveImageWidth, y + kConCurveImageHeight);
}

void DrawCommandIcon(CDC* pDC, const CRect& rc, UINT nCommand, BOOL bGrey)
{
    DrawCommandImage(pDC, rc, ImageIndexOfCommand(nCommand), bGrey);
}
} // namespace

// ---- text lists and values ----

BOOL CTextListPicker::Create(UINT nCtrlId, wxWindow* pParent, int nItems, int nItemHeight,
                             UINT nFirstString)
{
    // The count is limited before it is used to index m_strItems: a request for 12 rows gives 10,
    // a negative one gives none.
    m_nItemCount = std::clamp(nItems, 0, 10);
    m_nFirstString = (WORD)nFirstString;
    // The control's font measures the texts: attach first.
    if (!GetHandle() && !SubclassDlgItem(nCtrlId, pParent)) return FALSE;
    // Names and amounts are measured apart, since the longest name and the longest amount may be
    // in different rows. Their sum leaves room for both columns in any row.
    int nNameWidth = 0, nAmountWidth = 0;
    CMeasureDC dc(this);
    for (int i = 0; i < m_nItemCount; ++i)
    {
        m_strItems[i] = PickerString(m_nFirstString + (UINT)i);
        CString name, amount;
        SplitAtTab(m_strItems[i], name, amount);
        nNameWidth = std::max(nNameWidth, (int)dc->GetTextExtent(name).cx);
        nAmountWidth = std::max(nAmountWidth, (int)dc->GetTextExtent(amount).cx);
    }
    // Two blanks keep the longest name clear of the longest amount.
    const int nBlanks = dc->GetTextExtent(CString("  ")).cx;
    // The requested height is a minimum. Asking for 20 where the menu metric is 24 gives 24, and
    // 24 - 4 = 20 is passed on as the cell height.
    nItemHeight = std::max(nItemHeight, MenuBarHeight());
    return CPickerButton::Create(nCtrlId, pParent, nItemHeight - 4,
                                 nBlanks + nNameWidth + nAmountWidth - 10, 2, 5, 0, 1, 0, FALSE,
                                 FALSE, FALSE, TA_LEFT);
}

BOOL CTextListPicker::FillItems(CPickerItems& items)
{
    // The cells hold consecutive string ids: four rows from 35761 are 35761 to 35764. An empty
    // list is reported as a failure.
    return FillRange(items, m_nItemCount, m_nFirstString) != 0;
}

void CTextListPicker::DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL /*bPattern*/)
{
    // Turns the cell's string id back into its row: 35763 in a list that starts at 35761 is row 2.
    // Ids outside the list draw nothing.
    const int i = nValue - m_nFirstString;
    if (i < 0 || i >= m_nItemCount) return;
    CString name, amount;
    SplitAtTab(m_strItems[i], name, amount);
    CFont font;
    // If no font can be made, the text is drawn in the font already selected, and the null pointer
    // tells the end of the method that there is nothing to put back.
    CFont* pOldFont = CreateWindowFont(this, pDC, font) ? pDC->SelectObject(&font) : nullptr;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(RGB(0, 0, 0));
    // Computed after the font is selected, because the metrics are those of the current font.
    const int y = MiddleBaseline(pDC, rc);
    const UINT nOldAlign = pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
    pDC->TextOut(rc.left, y, name);
    if (!amount.IsEmpty())
    {
        // Amounts are aligned to the right edge, so they line up as a column however long the
        // names are; the shared baseline keeps both parts level.
        pDC->SetTextAlign(TA_RIGHT | TA_BASELINE);
        pDC->TextOut(rc.right, y, amount);
    }
    pDC->SetTextAlign(nOldAlign);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    // The local font must leave the context before it is destroyed at the end of this method.
    if (pOldFont) pDC->SelectObject(pOldFont);
}

// Matches exact values only, so a width of 4 set elsewhere gives 0xFFFF and is not shown as a
// preset it does not equal.
int CValuePicker::ValueToCommand(int nValue) const
{
    for (int i = 0; i < m_nPresets; ++i)
        if (m_pPresets[i].nValue == nValue) return (int)m_pPresets[i].nString;
    return 0xFFFF;
}

// The reverse lookup answers -1 for an unknown id. Zero could not serve for that, since it is a
// real value: the width "None" and the angle "Vertical".
int CValuePicker::CommandToValue(int nCommand) const
{
    for (int i = 0; i < m_nPresets; ++i)
        if ((int)m_pPresets[i].nString == nCommand) return m_pPresets[i].nValue;
    return -1;
}

void CValuePicker::Select(WORD nValue)
{
    // Stored before the base class goes on, so anything it sets off already reads the new value:
    // cell 35763 stores 5.
    m_nValue = CommandToValue(nValue);
    CPickerButton::Select(nValue);
}

void CValuePicker::Open()
{
    // A known preset can still be missing from the palette: width 0 maps to 35760, but a list that
    // starts at 35761 has no such cell and opens unmarked. The id is compared in the cells' signed
    // form, where 35762 is -29774.
    const int nCommand = ValueToCommand(m_nValue);
    // The cells hold the string ids as 16-bit values.
    m_nPopupCur = nCommand != 0xFFFF && HasItem((short)nCommand) ? (WORD)nCommand : (WORD)0xFFFF;
    CPickerButton::Open();
}

// The count passed with a table must equal its number of entries, because both lookups run over
// that many. A preset added above needs its count raised here.
CLineWidthPicker::CLineWidthPicker() : CValuePicker(kLineWidths, 5) {}
CFlowSizePicker::CFlowSizePicker() : CValuePicker(kFlowSizes, 4) {}
CFlowSpacingPicker::CFlowSpacingPicker() : CValuePicker(kFlowSpacings, 3) {}
CEndSizePicker::CEndSizePicker() : CValuePicker(kEndSizes, 3) {}
CCornerRadiusPicker::CCornerRadiusPicker() : CValuePicker(kCornerRadii, 4) {}
CLoopRadiusPicker::CLoopRadiusPicker() : CValuePicker(kLoopRadii, 4) {}
CAnglePicker::CAnglePicker() : CValuePicker(kAngles, 8) {}
CQualityPicker::CQualityPicker() : CValuePicker(kQualities, 4) {}

void CLineWidthToolbarPicker::DrawFace(CDC* pDC, const CRect& rc, UINT, BOOL, BOOL bDisabled)
{
    // The face is a fixed picture and does not follow the current width, which shows in the opened
    // palette.
    DrawFaceBitmap(pDC, rc, m_nFaceBitmap, m_nFaceBitmapDisabled, bDisabled);
}

// ---- line patterns ----

BOOL CLinePatternPicker::Create(UINT nCtrlId, wxWindow* pParent, BOOL bArrow)
{
    // Cells 7 high and 120 wide in two columns leave room for a long sample of each line.
    return CPickerButton::Create(nCtrlId, pParent, 7, 120, 3, 8, 0, 2, 0, FALSE, FALSE, bArrow);
}

BOOL CLinePatternPicker::FillItems(CPickerItems& items)
{
    // A cell holds the pattern number and not its own place, so the display order can change
    // without touching stored patterns. The sixteenth cell, for example, holds 22.
    for (int i = 0; i < 24; ++i)
        items.m_values[i] = (short)kPatterns[i];
    items.m_nCount = 24;
    return TRUE;
}

void CLinePatternPicker::DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL)
{
    DrawPatternLine(pDC, rc, nValue);
}

void CLinePatternPicker::DrawFace(CDC* pDC, const CRect& rc, UINT, BOOL, BOOL)
{
    CRect rcLine(rc);
    // The sample line stops 8 pixels short of each side of the face.
    rcLine.DeflateRect(8, 0);
    DrawPatternLine(pDC, rcLine, m_nPattern);
}

void CLinePatternPicker::Select(WORD nValue)
{
    m_nPattern = (short)nValue;
    CPickerButton::Select(nValue);
}

void CLinePatternPicker::Open()
{
    // A pattern outside 0 to 23 marks pattern 0 just for this opening; m_nPattern keeps its value
    // unless a cell is chosen.
    m_nPopupCur = (WORD)(m_nPattern >= 0 && m_nPattern <= 23 ? m_nPattern : 0);
    CPickerButton::Open();
}

void CLinePatternPicker::SetPattern(int nPattern)
{
    // An unchanged pattern causes no repaint, so the setter can be called often.
    if (nPattern == m_nPattern) return;
    m_nPattern = nPattern;
    // The pattern may be set before the picker has a window, and then there is nothing to repaint.
    if (GetHandle()) Refresh();
}

void CLinePatternToolbarPicker::DrawFace(CDC* pDC, const CRect& rc, UINT, BOOL, BOOL bDisabled)
{
    DrawFaceBitmap(pDC, rc, m_nFaceBitmap, m_nFaceBitmapDisabled, bDisabled);
}

// ---- curvature ----

BOOL CCurvaturePicker::Create(UINT nCtrlId, wxWindow* pParent)
{
    // Cells of 26 by 60 leave a margin around the curve picture of 20 by 45.
    return CPickerButton::Create(nCtrlId, pParent, 26, 60, 3, 3, 0, 1, 0, FALSE, FALSE, FALSE);
}

BOOL CCurvaturePicker::FillItems(CPickerItems& items)
{
    for (int i = 0; i < 4; ++i)
        items.m_values[i] = (short)kCurves[i];
    items.m_nCount = 4;
    return TRUE;
}

void CCurvaturePicker::DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL)
{
    DrawConCurveIcon(pDC, CentredCurveRect(rc), (DWORD)nValue, 0, FALSE);
}

void CCurvaturePicker::DrawFace(CDC* pDC, const CRect& rc, UINT, BOOL, BOOL)
{
    // The dialog's button shows just a grey frame here; the toolbar variant draws the current
    // curve instead.
    DrawGreyFrame(pDC, rc);
}

void CCurvaturePicker::Select(WORD nValue)
{
    m_nCurve = nValue;
    CPickerButton::Select(nValue);
}

void CCurvaturePicker::Open()
{
    // The cells hold the curve flags themselves, so no lookup is needed, and the flags are passed
    // on without checking that such a cell exists.
    m_nPopupCur = (WORD)m_nCurve;
    CPickerButton::Open();
}

void CCurvaturePicker::SetCurvature(int nFlags)
{
    if (nFlags == m_nCurve) return;
    m_nCurve = nFlags;
    if (GetHandle()) Refresh();
}

void CCurvatureToolbarPicker::DrawFace(CDC* pDC, const CRect& rc, UINT, BOOL, BOOL bDisabled)
{
    const CRect rcIcon = CentredCurveRect(rc);
    // The normal look uses the same icon as the palette's cells, so the button matches the cell
    // that was chosen.
    if (!bDisabled)
    {
        DrawConCurveIcon(pDC, rcIcon, (DWORD)m_nCurve, 0, FALSE);
        return;
    }
    // The grey look: the curve's shape in the shadow and highlight colours;
    // everything that is not the strip's light grey background is shape.
    constexpr COLORREF kStripBackground = RGB(192, 192, 192);
    HBITMAP hStrip = LoadBitmapResource(IDB_CON_CURVES);
    if (!hStrip) return;
    // The pictures stand side by side in one strip, each 45 pixels wide, so index 2 is cut from x
    // = 90 to 135.
    const int x = ConCurveImageIndex((DWORD)m_nCurve) * kConCurveImageWidth;
    const RECT rcCut = {x, 0, x + kConCurveImageWidth, kConCurveImageHeight};
    HBITMAP hImage = CopyBitmapRect(hStrip, rcCut, TRUE);
    if (hImage) hImage = MakeDisabledBitmap(hImage, kStripBackground, kStripBackground, TRUE);
    if (!hImage) return;
    DrawIconBitmap(pDC, rcIcon, hImage, FALSE);
    ::DeleteObject(hImage);
}

// ---- commands ----

BOOL CCommandPicker::Create(UINT nCtrlId, wxWindow* pParent)
{
    // The window must be attached before measuring, since the texts are measured in its font. A
    // toolbar button already has its window and skips the lookup by id.
    if (!GetHandle() && !SubclassDlgItem(nCtrlId, pParent)) return FALSE;
    int nWidest = 0;
    bool bAnyText = false;
    CMeasureDC dc(this);
    for (int i = 0; i < 3; ++i)
    {
        const CString text = GetCommandText(m_pCommands[i].nString);
        if (text.IsEmpty()) continue;
        bAnyText = true;
        nWidest = std::max(nWidest, (int)dc->GetTextExtent(text).cx);
    }
    // With labels the cell is 25 wider than the longest one, to make room for the icon; without
    // any label it shrinks to a square of 20.
    return CPickerButton::Create(nCtrlId, pParent, 20, bAnyText ? nWidest + 25 : 20, 3, 3, 0, 1, 0,
                                 FALSE, FALSE, FALSE);
}

BOOL CCommandPicker::FillItems(CPickerItems& items)
{
    for (int i = 0; i < 3; ++i)
        items.m_values[i] = (short)m_pCommands[i].nString;
    items.m_nCount = 3;
    return TRUE;
}

CString CCommandPicker::GetCommandText(UINT nCommand) const
{
    for (const auto& [nCmd, nText] : kCommandTextIds)
        if (nCmd == nCommand) return PickerString(nText);
    return CString();
}

// Unlike the preset pickers, an unknown value is returned unchanged. 450 stays 450, and Open then
// finds no such cell and marks nothing.
UINT CCommandPicker::ValueToCommand(int nValue) const
{
    for (int i = 0; i < 3; ++i)
        if (m_pCommands[i].nValue == nValue) return m_pCommands[i].nString;
    return (UINT)nValue;
}

// The mirror of ValueToCommand: 36506 gives 2, and a command outside the three is returned as its
// own value.
int CCommandPicker::CommandToValue(UINT nCommand) const
{
    for (int i = 0; i < 3; ++i)
        if (m_pCommands[i].nString == nCommand) return m_pCommands[i].nValue;
    return (int)nCommand;
}

void CCommandPicker::DrawCell(CDC* pDC, const CRect& rcCell, int nValue, BOOL)
{
    CRect rc(rcCell);
    rc.DeflateRect(6, 2);
    CRect rcIcon(rc.left, rc.top, rc.left + rc.Height(), rc.bottom);
    // Going through WORD undoes the sign of the narrowed id: -29031 becomes 36505 again, which the
    // image and text lookups need.
    DrawCommandIcon(pDC, rcIcon, (UINT)(WORD)nValue, FALSE);
    const CString text = GetCommandText((UINT)(WORD)nValue);
    if (text.IsEmpty()) return;
    CFont font;
    CFont* pOldFont = CreateWindowFont(this, pDC, font) ? pDC->SelectObject(&font) : nullptr;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(RGB(0, 0, 0));
    const UINT nOldAlign = pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
    // In a cell 20 high the icon is 16 square, from x = 6 to 22, and the label starts at 16 + 17 =
    // 33. The baseline comes from the whole cell, not from the reduced rectangle.
    pDC->TextOut(rcCell.left + rc.Height() + 17, MiddleBaseline(pDC, rcCell), text);
    pDC->SetTextAlign(nOldAlign);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    if (pOldFont) pDC->SelectObject(pOldFont);
}

void CCommandPicker::DrawFace(CDC* pDC, const CRect& rc, UINT, BOOL, BOOL)
{
    DrawGreyFrame(pDC, rc);
}

void CCommandPicker::Select(WORD nValue)
{
    // The chosen command is stored as the value it stands for, so choosing 36536 keeps 2700.
    m_nCmdValue = (WORD)CommandToValue(nValue);
    CPickerButton::Select(nValue);
}

void CCommandPicker::Open()
{
    // An alignment chosen while a text is edited goes to the editor: the
    // button gives the editor the focus back when the palette closes.
    const UINT nCommand = ValueToCommand(m_nCmdValue);
    // A value without a cell opens the palette unmarked, as with the preset pickers, and
    // m_nCmdValue is left as it was.
    m_nPopupCur = HasItem((short)nCommand) ? (WORD)nCommand : (WORD)0xFFFF;
    CPickerButton::Open();
}

void CCommandPicker::SetCurCommand(int nValue)
{
    // Both sides are compared in the 16-bit form in which the value is stored; -1, for instance,
    // is kept as 65535 and must count as unchanged when it is set again.
    if ((WORD)nValue == m_nCmdValue) return;
    m_nCmdValue = (WORD)nValue;
    if (GetHandle()) Refresh();
}

// The second argument is the value a new picker starts with: 4 is left, 64 is top and 0 is left to
// right.
CHAlignPicker::CHAlignPicker() : CCommandPicker(kHAlign, 4) {}
CVAlignPicker::CVAlignPicker() : CCommandPicker(kVAlign, 64) {}
CTextDirPicker::CTextDirPicker() : CCommandPicker(kTextDir, 0) {}

void CHAlignPicker::NotifyDropDown()
{
    // Called ahead of the base class's notice, so it has taken effect before anything that the
    // notice sets off.
    KeepViewTextOpen();
    CCommandPicker::NotifyDropDown();
}

void CVAlignPicker::NotifyDropDown()
{
    KeepViewTextOpen();
    CCommandPicker::NotifyDropDown();
}

UINT CTextDirPicker::ValueToCommand(int nValue) const
{
    return nValue == 0 ? kTextDir[0].nString : CCommandPicker::ValueToCommand(nValue);
}

// The base class is a template parameter, so its members are reached through this. The command is
// looked up from the current value on each paint, which makes the face follow a new choice.
template <class Base>
void CCommandToolbarPicker<Base>::DrawFace(CDC* pDC, const CRect& rc, UINT, BOOL, BOOL bDisabled)
{
    const int x = (rc.left + rc.right - 20) / 2, y = (rc.top + rc.bottom - 20) / 2;
    DrawCommandIcon(pDC, CRect(x, y, x + 20, y + 20), this->ValueToCommand(this->m_nCmdValue),
                    bDisabled);
}
// The body of DrawFace is in this source file, so each base class has to be instantiated here. A
// further toolbar picker of this kind needs its own line.
template class CCommandToolbarPicker<CHAlignPicker>;
template class CCommandToolbarPicker<CVAlignPicker>;
template class CCommandToolbarPicker<CTextDirPicker>;

// ---- the toolbar's pickers ----

namespace
{
template <class T> T* MakeButton(wxWindow* pToolbar, UINT nCommand, const wxSize& size)
{
    auto* p = new T;
    // The call is qualified because the picker's own Create hides this one. It gives the button
    // its window first, so the later Create finds a handle and does not look for a control to take
    // over.
    if (!p->CImageButton::Create(pToolbar, WxIdOfCommand(nCommand), wxString(), wxDefaultPosition,
                                 size))
    {
        // Without a window there is no parent that owns the object, so it is deleted directly.
        delete p;
        return nullptr;
    }
    return p;
}
} // namespace

// Works in two steps: MakeButton creates the window in the toolbar, then the picker's own Create
// sets up the palette. The result is null if either step fails or the command is not one of those
// below.
CPickerButton* MakeValueToolbarPicker(wxWindow* pToolbar, UINT nCommand, const wxSize& size)
{
    const UINT nId = (UINT)WxIdOfCommand(nCommand);
    CPickerButton* pButton = nullptr;
    BOOL bMade = FALSE;
    switch (nCommand)
    {
    case ID_LINE_PATTERN_PICKER:
        if (auto* p = MakeButton<CLinePatternToolbarPicker>(pToolbar, nCommand, size))
        {
            // The face pictures are set before Create, so they are in place whenever the button is
            // first painted.
            p->m_nFaceBitmap = IDB_FACE_PATTERN;
            p->m_nFaceBitmapDisabled = IDB_FACE_PATTERN_DISABLED;
            bMade = p->Create(nId, pToolbar, FALSE);
            pButton = p;
        }
        break;
    case ID_LINE_WIDTH_PICKER:
        if (auto* p = MakeButton<CLineWidthToolbarPicker>(pToolbar, nCommand, size))
        {
            p->m_nFaceBitmap = IDB_FACE_WIDTH;
            p->m_nFaceBitmapDisabled = IDB_FACE_WIDTH_DISABLED;
            // Four rows from "Fine" leave out "None", so the toolbar does not offer a connector
            // without a line.
            bMade = p->CTextListPicker::Create(nId, pToolbar, 4, MenuBarHeight(), IDS_WIDTH_FINE);
            pButton = p;
        }
        break;
    case ID_CURVATURE_PICKER:
        // The comma joins both assignments under the one condition, so pButton stays null when the
        // window could not be made.
        if (auto* p = MakeButton<CCurvatureToolbarPicker>(pToolbar, nCommand, size))
            bMade = p->Create(nId, pToolbar), pButton = p;
        break;
    case ID_HALIGN_PICKER:
        if (auto* p = MakeButton<CHAlignToolbarPicker>(pToolbar, nCommand, size))
            bMade = p->Create(nId, pToolbar), pButton = p;
        break;
    case ID_VALIGN_PICKER:
        if (auto* p = MakeButton<CVAlignToolbarPicker>(pToolbar, nCommand, size))
            bMade = p->Create(nId, pToolbar), pButton = p;
        break;
    case ID_TEXT_DIR_PICKER:
        if (auto* p = MakeButton<CTextDirToolbarPicker>(pToolbar, nCommand, size))
            bMade = p->Create(nId, pToolbar), pButton = p;
        break;
    default:
        return nullptr;
    }
    if (pButton && !bMade)
    {
        // By now the button is a real child window of the toolbar, so it is ended through Destroy
        // and not through delete.
        pButton->Destroy();
        return nullptr;
    }
    return pButton;
}

// One function serves all six commands, since it receives the command and chooses the class
// itself. A new picker therefore needs a case there and an entry here, and its command must pass
// IsToolbarPickerSlot or the registration is refused without notice.
void RegisterValueToolbarPickers()
{
    for (UINT nCommand : {ID_LINE_PATTERN_PICKER, ID_LINE_WIDTH_PICKER, ID_CURVATURE_PICKER,
                          ID_HALIGN_PICKER, ID_VALIGN_PICKER, ID_TEXT_DIR_PICKER})
        SetToolbarPickerMaker(nCommand, MakeValueToolbarPicker);
}
