#include "editor/model/objects/figure_text_tables.h"

#include "editor/model/objects/figure.h"
#include "editor/model/common/string_helpers.h"
#include "editor/text/rich_text.h"
#include "editor/text/rtf_writer.h"

BOOL NormalizeFigureTextTables(CFigure& fig)
{
    const int nBoxes = fig.GetTextBoxCount();
    if (nBoxes == 0 || fig.m_strText.IsEmpty()) return FALSE;
    // Each sector's text carries its own tables and starts from its own
    // format, so each is tidied by itself and put back in its place.
    CString text = fig.m_strText;
    for (int i = 0; nBoxes < 2 ? i == 0 : i < nBoxes; ++i)
    {
        int nPos = 0, nLen = 0;
        if (nBoxes >= 2 && FindNthField(text, kSectionSep, i, nPos, nLen) != i) break;
        CString sector;
        if (nBoxes >= 2)
            GetNthField(text, kSectionSep, i, sector);
        else
            sector = text;
        if (sector.IsEmpty()) continue;
        CTextFormat base;
        fig.GetSectorTextFormat(nBoxes >= 2 ? i : -1, base, nullptr);
        CString tidied = sector;
        NormalizeTextTables(tidied, &base, kRtfMaxTextLength, 1);
        if (tidied == sector) continue;
        if (nBoxes < 2)
            text = tidied;
        else if (!SetNthField(text, kSectionSep, i, tidied, kRtfMaxTextLength))
            return FALSE;
    }
    if (text == fig.m_strText) return FALSE;
    fig.m_strText = text;
    return TRUE;
}
