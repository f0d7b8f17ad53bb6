/*
 * Brackets the in-place editing of one text sector and adds free labels to the document. Open
 * copies the figure's text, inits and behaviour flags; Close stores the edited text, compares what
 * was stored with those copies, and from the result keeps, undoes or drops the undo step. An Open
 * has to be followed by a Close, because undo suspension and g_bFittingWhileEditing stay in force
 * between the two. CreateFreeLabel needs no session and brackets its own undo step.
 */
#include "editor/editing/text_edit_session.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/labels/doc_label_targets.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/layout/doc_text_fit.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/text/rich_text.h"
#include "editor/text/rtf_writer.h"

#include <memory>
#include <new>

namespace
{
constexpr int kMaxText = 4095;

// Close asks this about the last undo step. For a label opened straight from its creation, undoing
// that step already takes the label away, so no separate cut follows.
bool IsLabelCreationStep(int nCode)
{
    switch (nCode)
    {
    case UDMAC_CREATELBL:
    case UDMAC_CREATEFLWLBL:
    case UDMAC_CREATEFIGLBL:
    case UDMAC_CREATECONLBL:
    case UDMAC_CREATELATLBL:
        return true;
    default:
        return false;
    }
}

// A figure with fewer than two text boxes is addressed with -1, whatever nSector says; with two
// boxes, sector 1 is passed as 1.
int SectorArg(const CFigure* pFig, int nSector)
{
    return pFig->GetTextBoxCount() >= 2 ? nSector : -1;
}
} // namespace

// A null figure answers 0 with no step begun. Call this before Open, which may already move the
// figure in the object list; the records have to hold the state from before the edit.
int LogTextEditUndo(CZarnDoc& doc, CFigure* pFig, int nSector)
{
    if (!pFig) return 0;
    UndoBeginStep(&doc, UDMAC_TEXTEDIT);
    UndoLog<UDOC_OBJORDER>(&doc, pFig);
    UndoLog<UDOC_FIGTEXT>(&doc, pFig, nSector);
    UndoLog<UDOC_FIGDIM>(&doc, pFig, &pFig->m_rcBounds);
    UndoLog<UDOC_FIGPROPS>(&doc, pFig);
    return doc.UndoEndStep();
}

// With three boxes, going forward from 2 gives 3 and wraps to 0, and going back from 0 gives -1
// and wraps to 2. A direction of 0 counts as forward.
int NextTextSector(int nSector, int nCount, int nDirection)
{
    if (nCount < 2) return -1;
    int n = nSector + (nDirection < 0 ? -1 : 1);
    if (n >= nCount) n = 0;
    if (n < 0) n = nCount - 1;
    return n;
}

// pFig must not be null. The figure has to stay alive until Close, since only its pointer is kept.
void CTextEditSession::Open(CZarnDoc& doc, CFigure* pFig, int nSector, BOOL bLogged)
{
    m_pDoc = &doc;
    m_pFig = pFig;
    m_nSector = nSector;
    m_bLogged = bLogged;
    m_bBroughtToFront = FALSE;
    m_bDeleted = false;
    doc.SuspendUndo();
    pFig->GetTexts(m_strText, m_strInits, SectorArg(pFig, nSector));
    WORD wTextAlign = pFig->m_attribs.m_wTextFormat;
    GetTextAlignment(m_strText, wTextAlign);
    if (pFig->IsLabel()) SetTextAlignFlags(pFig->m_attribs.m_dwBehavior, wTextAlign);
    // Copied after the alignment flags were set above, so Close writes back the aligned flags and
    // not those the label came with.
    m_dwFlags[0] = pFig->m_attribs.m_dwBehavior[0];
    m_dwFlags[1] = pFig->m_attribs.m_dwBehavior[1];
    if (doc.FindOverlappingNeighbour(pFig, TRUE))
    {
        doc.BringObjToFront(pFig, TRUE);
        m_bBroughtToFront = TRUE;
    }
    g_bFittingWhileEditing = TRUE;
    // Horizontal and vertical alignment are overridden separately; a group that is zero in the
    // text's own word leaves the figure's value. A figure word of 0x41 and a text word of 2 give
    // 0x42.
    WORD wOwn = 0;
    m_wAlign = pFig->m_attribs.m_wTextFormat;
    if (ReadTextAlignment(m_strText, wOwn))
    {
        if (wOwn & kRtfAlignHorzMask)
            m_wAlign = (WORD)((m_wAlign & ~kRtfAlignHorzMask) | (wOwn & kRtfAlignHorzMask));
        if (wOwn & kRtfAlignVertMask)
            m_wAlign = (WORD)((m_wAlign & ~kRtfAlignVertMask) | (wOwn & kRtfAlignVertMask));
    }
}

// The text comes by value because it is normalized here before it is stored. Clearing m_pFig early
// ends the session for IsOpen, and a second Close returns FALSE without touching the document.
BOOL CTextEditSession::Close(CString text, const CString& inits, const CTextFormat& base)
{
    g_bFittingWhileEditing = FALSE;
    DiagLog("STAT  Close text()\n");
    CZarnDoc* pDoc = m_pDoc;
    CFigure* pFig = m_pFig;
    m_pFig = nullptr;
    if (!pDoc || !pFig) return FALSE;
    NormalizeTextTables(text, &base, kMaxText, 1);
    const int nArg = SectorArg(pFig, m_nSector);
    pDoc->SetFigText(pFig, text, inits, nArg);
    CString storedText, storedInits;
    // Read back through GetTexts, as Open did, so that the comparison is between two stored forms
    // and not between a stored form and the editor's string.
    pFig->GetTexts(storedText, storedInits, nArg);
    BOOL bChanged = storedText != m_strText || storedInits != m_strInits;
    pFig->m_attribs.m_dwBehavior[0] = m_dwFlags[0];
    pFig->m_attribs.m_dwBehavior[1] = m_dwFlags[1];

    // Labels go when emptied (their behaviour carries the bit; a label
    // whose style left it out is still a label).
    if (((m_dwFlags[0] & BF1_LABEL_TEXT) || pFig->IsLabel()) && CountTextChars(storedText) == 0)
    {
        // An emptied label goes. The step of the opening (the text edit, or
        // for a label opened by its creation the creation itself) is
        // undone; after a text edit the label is cut in a step of its own.
        const int nId = pFig->GetId();
        // Undo has to be active for the undo and the cut. It is suspended again at the end of this
        // branch so that the ResumeUndo shared by both paths stays balanced.
        pDoc->ResumeUndo();
        const bool bCreation = !m_bLogged && IsLabelCreationStep(pDoc->GetLastUndoStep(nullptr));
        if (m_bLogged || bCreation) Undo(pDoc);
        pFig = nullptr; // the undo may have replaced or removed it
        if (!bCreation && (bChanged || !m_bLogged))
        {
            // When the undo left no object with this id, no step is begun and nothing is cut.
            if (auto* pObj = pDoc->m_pObjList->FindById(nId))
            {
                UndoBeginStep(pDoc, UDMAC_TEXTEDIT);
                pDoc->CutObjCascading(pObj);
                pDoc->UndoEndStep();
            }
        }
        m_bDeleted = true;
        bChanged = TRUE;
        pDoc->SuspendUndo();
    }
    else if ((m_dwFlags[0] & BF1_SIZE_TO_TEXT) && !pFig->IsSectorWrapped(m_nSector))
    {
        // A fit that alters the figure counts as a change even when the text is the same, which
        // keeps the step.
        if (FitFigToText(*pDoc, pFig, 1, TRUE, FALSE, nullptr)) bChanged = TRUE;
    }
    pDoc->UpdateStaples(FALSE);
    pDoc->ResumeUndo();
    // A figure brought to the front keeps its step although its text is unchanged, so the
    // reordering can still be undone. The check of the step code keeps some other step from being
    // dropped.
    if (bChanged)
        pDoc->SetModifiedFlag(TRUE);
    else if (!m_bBroughtToFront && m_bLogged && pDoc->GetLastUndoStep(nullptr) == UDMAC_TEXTEDIT)
        // Opening and closing without a change leaves no step.
        pDoc->DropLastUndoStep();
    return bChanged;
}

CFigure* CreateFreeLabel(CZarnDoc& doc, CPoint ptCentre, UINT nFirstChar, BOOL* pbEditText)
{
    if (pbEditText) *pbEditText = FALSE;
    int nStyle = -1;
    const CFigStyle* pStyle = GetNewLabelStyle(doc, LABELKIND_CON, TRUE, &nStyle);
    if (!pStyle) return nullptr;
    const CSize size = doc.GetNewLabelSize();
    CString text;
    // Codes outside 32 to 255, zero included, fall back to the style's text. An opening brace is
    // stored as a backslash and the brace, as it would otherwise be read as markup.
    if (nFirstChar >= 32 && nFirstChar <= 255)
    {
        const char ch = (char)(unsigned char)nFirstChar;
        if (ch == '\\' || ch == '{' || ch == '}') text.AppendChar('\\');
        text.AppendChar(ch);
    }
    else
        pStyle->GetLabelText(text);
    // UndoEndStep is called below only when this begin succeeded, so a refused begin is not
    // closed.
    const bool bOpened = UndoBeginStep(&doc, UDMAC_CREATELBL) != 0;
    // The corner is half the size away from the centre: a 40 by 20 label centred on (100, 80)
    // starts at (80, 70). The constructor takes the height before the width.
    std::unique_ptr<CFigure> pNew(new (std::nothrow) CFigure(
        CPoint(ptCentre.x - size.cx / 2, ptCentre.y - size.cy / 2), size.cy, size.cx,
        pStyle->m_attribs, nStyle, TRUE, text, pStyle->m_strTextInits, TRUE, FALSE, FALSE, &doc));
    if (!pNew || !doc.InsertNewFig(-1, pNew.get(), FALSE, FALSE, nullptr, TRUE))
    {
        if (bOpened) doc.UndoEndStep();
        return nullptr; // the unique_ptr deletes the label
    }
    CFigure* pLabel = pNew.release(); // the document owns it now
    if (pLabel->HasText() && doc.FitFigToText(pLabel, 0, TRUE, nullptr))
    {
        // A label sized to its text shrinks from its corner: it is put back
        // where it was asked for, centred on the point.
        const CPoint c = pLabel->GetBounds().CenterPoint();
        // The label moves only if its old rectangle could be logged. A 60 by 30 label around (100,
        // 100) that shrinks to 40 by 20 from its corner (70, 85) has its centre at (90, 95) and is
        // shifted by (10, 5).
        if (c != ptCentre && UndoLog<UDOC_FIGDIM>(&doc, pLabel, &pLabel->m_rcBounds))
        {
            CRect rc = pLabel->GetBounds();
            rc.OffsetRect(ptCentre.x - c.x, ptCentre.y - c.y);
            pLabel->SetRect(rc);
        }
    }
    if (bOpened) doc.UndoEndStep();
    doc.SetModifiedFlag(TRUE);
    if (pbEditText)
        *pbEditText = nFirstChar != 0 || pStyle->m_strDefaultText.IsEmpty() ||
                      pStyle->m_strDefaultText == CString("Label");
    return pLabel;
}

CConnector* GetCurveJunctionCon(const CFigure* pFig)
{
    if (!pFig || !pFig->IsPassThroughJunction()) return nullptr;
    CConnector* a = pFig->m_pAttachedCon1;
    CConnector* b = pFig->m_pAttachedCon2;
    if (!a || !b) return nullptr;
    const DWORD fa = a->m_attribs.m_dwBehavior[0] & BC1_CURVE_GROUP;
    const DWORD fb = b->m_attribs.m_dwBehavior[0] & BC1_CURVE_GROUP;
    // Equal values are not enough: two connectors without a curve bit would both give 0, so zero
    // is ruled out first.
    if (fa == 0 || fa != fb) return nullptr;
    if (CanOwnLabel(a)) return a;
    return CanOwnLabel(b) ? b : nullptr;
}
