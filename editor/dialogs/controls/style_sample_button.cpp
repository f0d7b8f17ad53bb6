/*
 * Paints a sample of a connector line on the page colour, or a plain button face while disabled.
 * SetConAttribs keeps its own copy of the attributes and requests a repaint when they differ;
 * DrawItem later reads that copy together with the document pointer given at construction.
 */
#include "editor/dialogs/controls/style_sample_button.h"

#include "editor/model/common/zarn_settings.h"
#include "editor/render/output/style_samples.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/sys_colors.h"

namespace
{
// The sample leaves this much free at each side.
constexpr int kSampleSideGap = 20;
} // namespace

CStyleSampleButton::CStyleSampleButton(CZarnDoc* pDoc) : m_pDoc(pDoc) {}

void CStyleSampleButton::SetConAttribs(const CConAttribs& attribs)
{
    // Must be worked out before the assignment makes both equal.
    const bool bChanged = !m_conAttr.IsEqual(attribs);
    m_conAttr = attribs;
    if (bChanged && GetHandle()) Refresh(false);
}

CRect CStyleSampleButton::GetSampleRect() const
{
    const wxSize size = GetClientSize();
    // A client 200 wide gives 20 to 180; at 40 or less no width remains and DrawItem stops after
    // the background.
    return CRect(kSampleSideGap, 0, size.x - kSampleSideGap, size.y);
}

void CStyleSampleButton::DrawItem(const DRAWITEMSTRUCT& dis)
{
    CDC* pDC = dis.pDC;
    if (!pDC) return;
    if (m_bDisabled)
    {
        pDC->FillSolidRect(&dis.rcItem, GetSysColor(COLOR_BTNFACE));
        return;
    }
    pDC->FillSolidRect(&dis.rcItem, ZarnSettings().PageColor);
    if (m_bNoSample || !(dis.itemAction & ODA_DRAWENTIRE)) return;
    const CRect rc = GetSampleRect();
    if (rc.Width() <= 0 || rc.Height() <= 0) return;
    // Saving and restoring keeps the line drawing's changes to the device context from reaching
    // the caller.
    const int nSaved = pDC->SaveDC();
    // Across the sample, from left to right.
    DrawConnectorSampleLine(pDC, m_conAttr, m_pDoc, rc, FALSE, FALSE, 90, FALSE);
    pDC->RestoreDC(nSaved);
}
