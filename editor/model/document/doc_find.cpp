#include "editor/model/document/doc_find.h"

#include "editor/model/flows/cons_at_fig_index.h"
#include "editor/model/objects/figure.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/text/rich_text.h"
#include "editor/text/text_edit.h"

#include <algorithm>
#include <vector>

namespace
{
// The section number GetText and SetTexts take for a sector: the whole
// text when the figure has fewer than two text boxes.
int SectionOf(const CFigure& fig, int nSector)
{
    return fig.GetTextBoxCount() < 2 ? -1 : nSector;
}

CString SectorText(const CFigure& fig, int nSector)
{
    CString text;
    fig.GetText(text, SectionOf(fig, nSector));
    return text;
}

bool SectorExists(const CFigure& fig, int nSector)
{
    return nSector >= 0 && nSector < fig.GetTextBoxCount() && !fig.HasPicture() && fig.HasText();
}

// The range lies within the sector whose text is given.
bool RangeInText(const CString& text, int nStart, int nEnd)
{
    const int nCount = CountTextChars(text);
    return nStart >= 0 && nStart < nCount && nEnd <= nCount && nStart < nEnd;
}

bool RangeInSector(const CFigure& fig, int nSector, int nStart, int nEnd)
{
    return SectorExists(fig, nSector) && RangeInText(SectorText(fig, nSector), nStart, nEnd);
}

// The replacement as the formatted text holds it: backslash and braces
// escaped (ReplaceCharRange puts a plain string in this way).
CString EscapeTyped(const char* psz)
{
    CString out;
    for (const char* p = psz ? psz : ""; *p; ++p)
    {
        if (*p == '\\' || *p == '{' || *p == '}') out += '\\';
        out += *p;
    }
    return out;
}

// The figure's whole text after the replacement; FALSE when the range is
// not valid, the replacement fails or the text would grow past its limit.
BOOL ReplacedText(const CFigure& fig, int nSector, int nStart, int nEnd, const char* pszReplacement,
                  CString& strSector)
{
    if (!SectorExists(fig, nSector)) return FALSE;
    strSector = SectorText(fig, nSector);
    if (!RangeInText(strSector, nStart, nEnd)) return FALSE;
    const int nOldLength = strSector.GetLength();
    CTextFormat base;
    fig.GetSectorTextFormat(nSector, base, nullptr);
    if (!ReplaceCharRange(strSector, nStart, nEnd, &base, pszReplacement)) return FALSE;
    // The figure keeps all its sectors in one text of limited length.
    const int nWhole = fig.m_strText.GetLength() - nOldLength + strSector.GetLength();
    return nWhole <= kMaxFigText ? TRUE : FALSE;
}

// Puts the sector's new text in place of its old one, the text inits kept.
void SetSectorText(CFigure& fig, int nSector, const CString& strSector)
{
    CString text, inits;
    fig.GetTexts(text, inits, SectionOf(fig, nSector));
    fig.SetTexts(strSector, inits, SectionOf(fig, nSector));
}

CFigure* FigureWithId(CZarnDoc& doc, int nId)
{
    for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetHeadPosition() : nullptr; pos;)
        if (CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
            pObj->GetId() == nId && pObj->GetKind() == OBJKIND_FIGURE)
            return static_cast<CFigure*>(pObj);
    return nullptr;
}
} // namespace

BOOL FindTextInSectors(const CFigure& fig, const CTextSearch& search, int& nSector, int& nStart,
                       int& nEnd)
{
    if (fig.HasPicture() || !fig.HasText() || !search.pszFind || !*search.pszFind) return FALSE;
    for (int s = std::max(nSector, 0); s < fig.GetTextBoxCount(); ++s)
    {
        int nFound = 0, nFoundEnd = 0;
        if (FindInFormattedText(SectorText(fig, s), search.pszFind, search.bMatchCase,
                                search.bWholeWord, s == nSector ? nStart : 0, nFound, nFoundEnd))
        {
            nSector = s;
            nStart = nFound;
            nEnd = nFoundEnd;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL ReplaceTextRange(CFigure& fig, int nSector, int nStart, int nEnd, const char* pszReplacement)
{
    CString strSector;
    if (!ReplacedText(fig, nSector, nStart, nEnd, pszReplacement, strSector)) return FALSE;
    SetSectorText(fig, nSector, strSector);
    return TRUE;
}

CFigure* GetMatchFigure(CZarnDoc& doc, const CTextMatch& match)
{
    if (match.nId < 0) return nullptr;
    CFigure* pFig = FigureWithId(doc, match.nId);
    return pFig && RangeInSector(*pFig, match.nSector, match.nStart, match.nEnd) ? pFig : nullptr;
}

BOOL FindNextText(CZarnDoc& doc, const CTextSearch& search, CTextMatch& match, CFigure** ppFound)
{
    if (ppFound) *ppFound = nullptr;
    if (!doc.m_pObjList) return FALSE;
    // The figures in the order of their identifiers.
    std::vector<CFigure*> figs;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        if (CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
            pObj->GetKind() == OBJKIND_FIGURE)
            figs.push_back(static_cast<CFigure*>(pObj));
    if (figs.empty()) return FALSE;
    std::sort(figs.begin(), figs.end(),
              [](const CFigure* a, const CFigure* b) { return a->GetId() < b->GetId(); });

    size_t nAt = 0;
    int nSector = 0, nPos = 0;
    const CFigure* pStart = GetMatchFigure(doc, match);
    const bool bFromBeginning = pStart == nullptr;
    if (pStart)
    {
        nAt = (size_t)(std::find(figs.begin(), figs.end(), pStart) - figs.begin());
        nSector = match.nSector;
        nPos = match.nStart + 1;
    }
    // From a match: every figure once, then the starting one again from its
    // start. From the beginning: every figure once.
    const size_t nVisits = bFromBeginning ? figs.size() : figs.size() + 1;
    for (size_t n = 0; n < nVisits; ++n)
    {
        CFigure* pFig = figs[nAt];
        int nEnd = 0;
        if (FindTextInSectors(*pFig, search, nSector, nPos, nEnd))
        {
            match.nId = pFig->GetId();
            match.nSector = nSector;
            match.nStart = nPos;
            match.nEnd = nEnd;
            if (ppFound) *ppFound = pFig;
            return TRUE;
        }
        nAt = (nAt + 1) % figs.size();
        nSector = nPos = 0;
    }
    return FALSE;
}

int ReplaceTextInFig(CZarnDoc& doc, CFigure* pFig, int nSector, int nStart, int nEnd,
                     const char* pszReplacement)
{
    CString strSector;
    if (!pFig || !ReplacedText(*pFig, nSector, nStart, nEnd, pszReplacement, strSector)) return 0;
    const CRect rc = pFig->GetBounds();
    if (!UndoLog<UDOC_FIGTEXT>(&doc, pFig, -1) || !UndoLog<UDOC_FIGDIM>(&doc, pFig, &rc)) return 0;
    // The replaced text was made above: it is put in without making it again.
    SetSectorText(*pFig, nSector, strSector);
    doc.SetModifiedFlag(TRUE);
    doc.InvalidateObj(pFig);
    pFig->WrapTextsToBoxes();
    doc.InvalidateObj(pFig);
    doc.FitFigToText(pFig, 1, TRUE, nullptr);
    return 1;
}

int ReplaceMatch(CZarnDoc& doc, const CTextMatch& match, const CTextSearch& search,
                 const char* pszReplacement)
{
    CFigure* pFig = GetMatchFigure(doc, match);
    if (!pFig) return 0;
    // The range must still hold what was found: a replaced range does not.
    int nFound = 0, nFoundEnd = 0;
    if (!FindInFormattedText(SectorText(*pFig, match.nSector), search.pszFind, search.bMatchCase,
                             search.bWholeWord, match.nStart, nFound, nFoundEnd) ||
        nFound != match.nStart || nFoundEnd != match.nEnd)
        return 0;
    UndoBeginStep(&doc, UDMAC_REPLACE);
    const int nResult =
        ReplaceTextInFig(doc, pFig, match.nSector, match.nStart, match.nEnd, pszReplacement);
    doc.UndoEndStep();
    return nResult;
}

int ReplaceAllText(CZarnDoc& doc, const CTextSearch& search, const char* pszReplacement,
                   int& nCount)
{
    nCount = 0;
    if (!doc.m_pObjList) return 0;
    const int nLength = CountTextChars(EscapeTyped(pszReplacement));
    std::vector<CFigure*> figs;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        if (CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
            pObj->GetKind() == OBJKIND_FIGURE)
            figs.push_back(static_cast<CFigure*>(pObj));
    UndoBeginStep(&doc, UDMAC_REPLACEALL);
    // Replacing texts and fitting figures to them changes no connector's
    // ends: the connectors at each figure are looked up, not searched for.
    CConsAtFigScope consAtFig(doc);
    for (CFigure* pFig : figs)
    {
        int nSector = 0, nPos = 0, nEnd = 0;
        while (FindTextInSectors(*pFig, search, nSector, nPos, nEnd))
        {
            if (!ReplaceTextInFig(doc, pFig, nSector, nPos, nEnd, pszReplacement)) break;
            ++nCount;
            // On behind the replacement, which is never searched again.
            nPos += nLength;
        }
    }
    doc.UndoEndStep();
    return 1;
}
