// Measuring a text as a figure of a style would show it.
#include "editor/model/styles/fig_style.h"
#include "editor/text/rich_text.h"
#include "editor/text/text_layout.h"

void CFigStyle::MeasureText(CSize& size, const char* pszText, int nWidth) const
{
    CTextFormat fmt;
    fmt.m_lf = m_attribs.m_font.m_lf;
    // A zero height marks a style without a font of its own, so the default font is measured
    // instead.
    if (fmt.m_lf.lfHeight == 0) InitDefaultLogFont(&fmt.m_lf);
    fmt.m_crColor = m_attribs.m_crTextColor;
    fmt.m_wAlign = (WORD)(m_attribs.m_wTextFormat & (kRtfAlignHorzMask | kRtfAlignVertMask));
    // Applied after the style's font, colour and alignment, so that the inits can override them.
    if (!m_strTextInits.IsEmpty()) fmt.InitFromText(m_strTextInits);
    CString text = pszText ? pszText : "";
    if (nWidth > 0)
    {
        RECT box{0, 0, nWidth, 32000};
        int bChanged = 0;
        // Works on the local copy, from which the line table is then built.
        WrapTextToWidth(text, box, &fmt, 0, nullptr, nullptr, nullptr, bChanged);
    }
    CTextLineTable table;
    if (!table.Build(text, 0, &fmt, nullptr, TRUE, FALSE, nullptr, 0))
    {
        // A text that cannot be laid out measures 0 by 0.
        size = CSize(0, 0);
        return;
    }
    size = table.GetExtent(FALSE);
}
