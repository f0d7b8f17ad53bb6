// Label commands: tying, detaching, sliding, automatic connector labels,
// re-styling the labels of a kind and making new labels.
#include "editor/model/labels/doc_labels.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/labels/doc_label_targets.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/label_placement.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/labels/staple.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
// A label that no staple ties yet.
bool IsUntiedLabel(const CFigure* pLabel)
{
    return pLabel && pLabel->IsLabel() && !pLabel->m_pStaple;
}

// Adds a staple the caller has tied; on refusal every link to it is cut.
CStaple* AddTiedStaple(CZarnDoc& doc, std::unique_ptr<CStaple>& pStaple)
{
    if (!doc.AddStapleWithNewId(pStaple.get()))
    {
        // The label and its owner already refer to this staple, which the caller's unique_ptr is
        // about to delete; without the unlinking they would keep dangling pointers.
        doc.UnlinkStaple(pStaple.get());
        return nullptr;
    }
    return pStaple.release(); // the staple list owns it now
}

// The label's attributes get the behaviour of a connector label and the
// text alignment given.
void MakeConLabelAttribs(CFigure* pLabel, WORD wAlign)
{
    SetConLabelFigFlags(pLabel->m_attribs.m_dwBehavior);
    // Replaces just the bits of 0x77 and keeps the rest: format 0x0122 with alignment 0x11 becomes
    // 0x0111.
    pLabel->m_attribs.m_wTextFormat =
        (WORD)((pLabel->m_attribs.m_wTextFormat & ~(WORD)0x77) | (wAlign & 0x77));
}

// Opens the step of an attach command, or adds to the last step with that
// code; whether a step is open afterwards.
bool OpenAttachStep(CZarnDoc& doc, int nCode, BOOL bContinue)
{
    // When there is no last step to continue, a new one is opened as usual.
    if (bContinue && doc.UndoContinueLastStep(nCode)) return true;
    return UndoBeginStep(&doc, nCode) != 0;
}

// Ends the step of an attach command; a refused tie leaves no step.
BOOL CloseAttachStep(CZarnDoc& doc, bool bOpened, BOOL bTied)
{
    // A refused tie clears the undo buffer, which also drops earlier steps. That is why the attach
    // commands test what they can before they open a step.
    if (bTied)
    {
        if (bOpened) doc.UndoEndStep();
        doc.SetModifiedFlag(TRUE);
    }
    else if (bOpened)
        doc.ClearUndoBuffer();
    return bTied;
}

// Returns a copy of the selected figures, so a command can change the selection or the objects
// while it goes through them.
std::vector<CFigure*> SelectedFigures(CZarnDoc& doc)
{
    std::vector<CFigure*> figs;
    if (!doc.m_pSelList) return figs;
    for (POSITION pos = doc.m_pSelList->GetHeadPosition(); pos;)
        if (CFigure* pFig = AsFig(doc.m_pSelList->GetNextObj(pos))) figs.push_back(pFig);
    return figs;
}

// A copy for the same reason as SelectedFigures, but over the whole drawing.
std::vector<CFigure*> AllFigures(CZarnDoc& doc)
{
    std::vector<CFigure*> figs;
    if (!doc.m_pObjList) return figs;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        if (CFigure* pFig = AsFig(doc.m_pObjList->GetNextObj(pos))) figs.push_back(pFig);
    return figs;
}

const CFigStyle* FigStyleAt(const CZarnDoc& doc, int nStyle)
{
    // A negative index stands for no style, and a document without a style table gives null as
    // well.
    return nStyle >= 0 && doc.GetFigStyles() ? doc.GetFigStyles()->GetFigStyle(nStyle) : nullptr;
}
} // namespace

// --- Tying ---

BOOL StapleAsFigLabel(CZarnDoc& doc, CFigure* pLabel, CFigure* pOwner, int nPos)
{
    // The Staple functions open no undo step and may have changed the label before they refuse, so
    // the caller has to bracket them and deal with a refusal.
    if (!IsUntiedLabel(pLabel) || !pOwner || pOwner->IsLabel() || pOwner == pLabel) return FALSE;
    // Positions 1 to 12 are the places around the figure; -1 ties the label where it stands, with
    // centred text.
    if (nPos != -1 && (nPos < 1 || nPos > 12)) return FALSE;
    // The undo record must be written before the alignment changes, or undoing would bring back
    // the new alignment.
    if (!UndoLog<UDOC_FIGPROPS>(&doc, pLabel)) return FALSE;
    if (nPos == -1)
        pLabel->m_attribs.SetTextAlignBits(TXT_ALIGN_CENTRE | TXT_ALIGN_MIDDLE);
    else
        pLabel->m_attribs.SetTextAlignForPosition(nPos);
    CPoint ptOwner, ptLabel;
    CSize offset;
    if (!CalcFigLabelAnchors(pLabel, pOwner, nPos, ptOwner, ptLabel, offset)) return FALSE;
    std::unique_ptr<CStaple> pStaple(new (std::nothrow) CStaple(&doc));
    if (!pStaple) return FALSE;
    pStaple->SetFigLabel(pOwner, ptOwner.x, ptOwner.y, pLabel, ptLabel.x, ptLabel.y, offset.cx,
                         offset.cy);
    if (!AddTiedStaple(doc, pStaple)) return FALSE;
    // The tie changes what surrounds the owner, so its connectors are worked out again and
    // repainted.
    doc.RecalcConsAtFig(pOwner);
    doc.InvalidateConsAtFig(pOwner);
    doc.InvalidateObj(pLabel);
    return TRUE;
}

BOOL StapleAsConLabel(CZarnDoc& doc, CFigure* pLabel, CConnector* pCon, CPoint pt)
{
    // A connector takes one label and must not be grouped; CanOwnLabel tests both.
    if (!IsUntiedLabel(pLabel) || !CanOwnLabel(pCon)) return FALSE;
    if (!UndoLog<UDOC_FIGPROPS>(&doc, pLabel)) return FALSE;
    MakeConLabelAttribs(pLabel, TXT_ALIGN_CENTRE | TXT_ALIGN_MIDDLE);
    if (!doc.AddConLabelStaple(pCon, pt, pLabel, pLabel->GetCenter())) return FALSE;
    doc.InvalidateObj(pLabel);
    return TRUE;
}

BOOL StapleAsLatLabel(CZarnDoc& doc, CFigure* pLabel, CConnector* pCon, CPoint pt, int nDistance,
                      int nConsistency)
{
    if (!IsUntiedLabel(pLabel) || !CanOwnLabel(pCon)) return FALSE;
    CRect rect;
    WORD wAlign = 0;
    CPoint ptBeside;
    // Works out the label's rectangle and text alignment beside the connector from the label's
    // present size. The sign of the distance chooses the side.
    pCon->PlaceLatLabelNear(pt, rect, wAlign, ptBeside, pLabel->GetBoundsSize(), nDistance,
                            nConsistency);
    // The label is moved to its place before it is tied, and not at all if it is there already,
    // which saves an undo record.
    if (rect != pLabel->m_rcBounds && !doc.SetFigBounds(pLabel, rect)) return FALSE;
    if (!UndoLog<UDOC_FIGPROPS>(&doc, pLabel)) return FALSE;
    MakeConLabelAttribs(pLabel, wAlign);
    std::unique_ptr<CStaple> pStaple(new (std::nothrow) CStaple(&doc));
    if (!pStaple) return FALSE;
    pStaple->SetLatLabel(pCon, pt, pLabel, nDistance, nConsistency);
    if (!AddTiedStaple(doc, pStaple)) return FALSE;
    if (pCon->GetRepaintFlags()) doc.InvalidateObj(pCon);
    doc.InvalidateObj(pLabel);
    return TRUE;
}

BOOL StapleAsFlowLabel(CZarnDoc& doc, CFigure* pLabel, CFigure* pFig, CConnector* pCon, int nSide)
{
    if (!IsUntiedLabel(pLabel) || !pFig || pFig->IsLabel() || !pCon) return FALSE;
    if (nSide != 1 && nSide != 2) return FALSE;
    // A flow label sits where the connector leaves the figure, so the connector must have an end
    // there.
    if (pCon->m_pFig1 != pFig && pCon->m_pFig2 != pFig) return FALSE;
    // Each side of the connector at this figure holds one flow label, so a taken side refuses.
    if (doc.FindFlowLabelStaple(pCon, pFig, nSide)) return FALSE;
    int nFigGap = 0, nConGap = 0;
    doc.GetLabelSpacing(nFigGap, nConGap);
    CRect rect1, rect2;
    int nCode1 = 0, nCode2 = 0;
    // Both sides are worked out in one call, and nSide then picks the rectangle here and the
    // alignment code below.
    if (!doc.CalcFlowLabelRects(pCon, pFig, pLabel->GetBoundsSize(), nFigGap, nConGap, rect1, rect2,
                                nCode1, nCode2))
        return FALSE;
    const CRect& rect = nSide == 1 ? rect1 : rect2;
    if (rect != pLabel->m_rcBounds && !doc.SetFigBounds(pLabel, rect)) return FALSE;
    if (!UndoLog<UDOC_FIGPROPS>(&doc, pLabel)) return FALSE;
    pLabel->m_attribs.SetTextAlignForCode(nSide == 1 ? nCode1 : nCode2);
    std::unique_ptr<CStaple> pStaple(new (std::nothrow) CStaple(&doc));
    if (!pStaple) return FALSE;
    pStaple->SetFlowLabel(pFig, pLabel, pCon, nSide);
    if (!AddTiedStaple(doc, pStaple)) return FALSE;
    doc.InvalidateObj(pLabel);
    return TRUE;
}

// --- Attaching as steps ---

BOOL AttachLabelAsFigLabel(CZarnDoc& doc, CFigure* pLabel, CFigure* pOwner, int nPos,
                           BOOL bContinue)
{
    // Tested before the step is opened, because a refusal after that costs the undo buffer.
    if (!IsUntiedLabel(pLabel) || !pOwner || pOwner->IsLabel()) return FALSE;
    const bool bOpened = OpenAttachStep(doc, UDMAC_ATTACHLBLASFIGLBL, bContinue);
    return CloseAttachStep(doc, bOpened, StapleAsFigLabel(doc, pLabel, pOwner, nPos));
}

BOOL AttachLabelAsConLabel(CZarnDoc& doc, CFigure* pLabel, CConnector* pCon, CPoint pt,
                           BOOL bContinue)
{
    // The same test as in StapleAsConLabel, made early so that a connector that cannot take the
    // label leaves the undo buffer alone.
    if (!IsUntiedLabel(pLabel) || !CanOwnLabel(pCon)) return FALSE;
    const bool bOpened = OpenAttachStep(doc, UDMAC_ATTACHLBLASCONLBL, bContinue);
    return CloseAttachStep(doc, bOpened, StapleAsConLabel(doc, pLabel, pCon, pt));
}

BOOL AttachLabelAsLatLabel(CZarnDoc& doc, CFigure* pLabel, CConnector* pCon, CPoint pt,
                           int nDistance, int nConsistency, BOOL bContinue)
{
    if (!IsUntiedLabel(pLabel) || !CanOwnLabel(pCon)) return FALSE;
    // Lateral labels share the step code of connector labels, so a continued step can hold either
    // kind.
    const bool bOpened = OpenAttachStep(doc, UDMAC_ATTACHLBLASCONLBL, bContinue);
    return CloseAttachStep(doc, bOpened,
                           StapleAsLatLabel(doc, pLabel, pCon, pt, nDistance, nConsistency));
}

BOOL AttachLabelAsFlowLabel(CZarnDoc& doc, CFigure* pLabel, CFigure* pFig, CConnector* pCon,
                            int nSide, BOOL bContinue)
{
    // Includes the test for a taken side, which is the likeliest refusal and would otherwise come
    // after the step is open.
    if (!IsUntiedLabel(pLabel) || !pFig || pFig->IsLabel() || !pCon ||
        doc.FindFlowLabelStaple(pCon, pFig, nSide))
        return FALSE;
    const bool bOpened = OpenAttachStep(doc, UDMAC_ATTACHLBLASFLWLBL, bContinue);
    return CloseAttachStep(doc, bOpened, StapleAsFlowLabel(doc, pLabel, pFig, pCon, nSide));
}

// --- Attach Label to Figure, Detach Label ---

BOOL CanAttachLabelToFigure(CZarnDoc& doc, CFigure** ppLabel, CFigure** ppOwner)
{
    // The count covers all selected objects and the list below only figures, so a figure selected
    // with a connector is refused.
    if (doc.GetSelectedCount() != 2) return FALSE;
    const std::vector<CFigure*> figs = SelectedFigures(doc);
    if (figs.size() != 2) return FALSE;
    CFigure* pLabel = nullptr;
    CFigure* pOwner = nullptr;
    // Sorts the two by kind. Two labels leave pOwner null and two plain figures leave pLabel null,
    // and the next test refuses both cases.
    for (CFigure* pFig : figs)
        (pFig->IsLabel() ? pLabel : pOwner) = pFig;
    if (!IsUntiedLabel(pLabel) || !pOwner || pOwner->IsJunction()) return FALSE;
    // The outputs are optional and are written only on success.
    if (ppLabel) *ppLabel = pLabel;
    if (ppOwner) *ppOwner = pOwner;
    return TRUE;
}

BOOL OnAttachLabelToFigure(CZarnDoc& doc)
{
    CFigure* pLabel = nullptr;
    CFigure* pOwner = nullptr;
    if (!CanAttachLabelToFigure(doc, &pLabel, &pOwner)) return FALSE;
    // Position -1 keeps the label where the user put it instead of moving it to one of the twelve
    // places.
    if (!AttachLabelAsFigLabel(doc, pLabel, pOwner, -1, FALSE)) return FALSE;
    // The label now depends on its owner, so the set of objects that move with the selection is
    // built again.
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
    return TRUE;
}

BOOL CanDetachLabel(CZarnDoc& doc)
{
    if (doc.GetSelectedCount() != 1) return FALSE;
    const std::vector<CFigure*> figs = SelectedFigures(doc);
    // The single selected object must be a label that has a staple; an untied label has nothing to
    // detach.
    return figs.size() == 1 && figs[0]->IsLabel() && figs[0]->m_pStaple;
}

BOOL DetachLabel(CZarnDoc& doc, CFigure* pLabel)
{
    if (!pLabel || !pLabel->IsLabel() || !pLabel->m_pStaple) return FALSE;
    CStaple* pStaple = pLabel->m_pStaple;
    // The kind and the connector are read from the staple before it is cut, as it must not be used
    // afterwards.
    const bool bConLabel = pStaple->IsConLabel() || pStaple->IsLatLabel();
    if (pStaple->m_pCon && pStaple->m_pCon->GetRepaintFlags()) doc.InvalidateObj(pStaple->m_pCon);
    if (!doc.CutStaple(pStaple, -1)) return FALSE;
    // Connector and lateral labels were given special behaviour flags when they were tied, and a
    // free label must lose them; figure and flow labels were not.
    if (bConLabel)
    {
        CFigAttribs attribs;
        attribs.Assign(pLabel->m_attribs);
        ClearTextBoxFlags(attribs.m_dwBehavior);
        // The exclusive or leaves the bits that differ, which then serve as the mask: flags 0x15
        // cleaned to 0x05 give 0x10, so no other behaviour bit is applied.
        const DWORD changed[2] = {attribs.m_dwBehavior[0] ^ pLabel->m_attribs.m_dwBehavior[0],
                                  attribs.m_dwBehavior[1] ^ pLabel->m_attribs.m_dwBehavior[1]};
        if (changed[0] || changed[1])
        {
            CFigPropMask mask;
            mask.m_dwBehaviorMask[0] = changed[0];
            mask.m_dwBehaviorMask[1] = changed[1];
            doc.ApplyFigProps(pLabel, &attribs, 0, 0, 0, 0, pLabel->m_nStyle, nullptr, nullptr,
                              nullptr, mask, FALSE, TRUE);
        }
    }
    doc.InvalidateObj(pLabel);
    return TRUE;
}

int OnDetachLabel(CZarnDoc& doc)
{
    int nDetached = 0;
    const bool bOpened = UndoBeginStep(&doc, UDMAC_DETACHLBL) != 0;
    // The staple is tested again for each figure, since the loop runs over a list taken before the
    // first detach.
    for (CFigure* pFig : SelectedFigures(doc))
        if (pFig->IsLabel() && pFig->m_pStaple && DetachLabel(doc, pFig)) ++nDetached;
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
    if (bOpened) doc.UndoEndStep();
    if (nDetached) doc.SetModifiedFlag(TRUE);
    return nDetached;
}

// --- Sliding ---

BOOL SlideLabel(CZarnDoc& doc, CFigure* pLabel, int dx, int dy)
{
    CStaple* pStaple = pLabel ? pLabel->m_pStaple : nullptr;
    // Figure and flow labels cannot slide. For the other two kinds the label has to be the
    // staple's first figure.
    if (!pStaple || !(pStaple->IsConLabel() || pStaple->IsLatLabel()) || pStaple->m_pFig1 != pLabel)
        return FALSE;
    const CPoint c = pLabel->GetCenter() + CPoint(dx, dy);
    // The nearest connector to the new centre is used, which may be another one than the label is
    // tied to now, so a slide can carry a label across.
    CConnector* pCon = doc.FindNearestCon(c.x, c.y);
    if (!pCon) return FALSE;
    const bool bOpened = UndoBeginStep(&doc, UDMAC_SLIDELBL) != 0;
    // The slide is tried only after the undo record of the staple has been written.
    BOOL bDone = UndoLog<UDOC_STPMOD>(&doc, pStaple) && doc.SlideStapleTo(pStaple, pCon, c);
    if (bDone)
    {
        doc.UpdateStaples(TRUE);
        doc.SetModifiedFlag(TRUE);
    }
    if (bOpened) doc.UndoEndStep();
    return bDone;
}

// --- Automatic connector labels ---

int GetLatLabelDistance(CZarnDoc& doc, const CConnector* pCon)
{
    int nFigGap = 0, nConGap = 0;
    doc.GetLabelSpacing(nFigGap, nConGap);
    if (!pCon || !doc.GetConStyles()) return nConGap;
    const CConStyle* pStyle = doc.GetConStyles()->GetConStyle(pCon->m_nStyle);
    // A connector with both ends free and exactly the style's fragment length gets twice the gap.
    // The length is rounded first: 99.6 becomes 100 and matches a fragment length of 100.
    if (pStyle && pStyle->m_bFragmentCreation && !pCon->m_pFig1 && !pCon->m_pFig2 &&
        (int)(pCon->GetLength() + 0.5) == pStyle->m_nFragmentLength)
        return 2 * nConGap;
    return nConGap;
}

// Makes a connector label at the connector's middle without opening an undo step, so the caller
// must have one open. Returns null when no label could be made or tied.
CFigure* AddAutoLabel(CZarnDoc& doc, CConnector* pCon, const char* pszText, int nSide)
{
    if (!CanOwnLabel(pCon)) return nullptr;
    int nStyle = -1;
    const CFigStyle* pStyle = GetNewLabelStyle(doc, LABELKIND_CON, FALSE, &nStyle);
    if (!pStyle) return nullptr;
    const CPoint mid = pCon->GetMidPoint();
    const int w = pStyle->m_nWidth, h = pStyle->m_nHeight;
    // The corner is the middle less half the size, which centres the label. The constructor takes
    // the height before the width.
    std::unique_ptr<CFigure> pNew(new (std::nothrow) CFigure(
        CPoint(mid.x - w / 2, mid.y - h / 2), h, w, pStyle->m_attribs, nStyle, TRUE,
        pszText ? pszText : "", "", FALSE, FALSE, TRUE, &doc));
    if (!pNew) return nullptr;
    if (!doc.InsertNewFig(-1, pNew.get(), TRUE, FALSE, nullptr, TRUE))
    {
        doc.ClearUndoBuffer();
        return nullptr; // the unique_ptr deletes the label
    }
    CFigure* pLabel = pNew.release(); // the document owns it now
    // Keeps the label in front of the connector's chain in the stacking order, so that the line
    // does not cover it.
    doc.KeepObjInFrontOfIndex(pLabel, pLabel, doc.IndexOfConChainTop(pCon));
    if (pLabel->HasText()) doc.FitFigToText(pLabel, 0, TRUE, nullptr);
    // The working copy of the current connector style has precedence over the entry in the style
    // table.
    const CConStyle* pConStyle = doc.m_pCurConStyle.get();
    if (!pConStyle && doc.GetConStyles())
        pConStyle = doc.GetConStyles()->GetConStyle(doc.GetCurConStyle());
    BOOL bTied;
    // Position 0 puts the label on the line, any other value beside it.
    if (pConStyle && pConStyle->m_nAutoLabelPosition != 0)
    {
        // The distance is made negative for any side but 1, which puts the label on the opposite
        // side of the line.
        const int d = GetLatLabelDistance(doc, pCon);
        bTied = StapleAsLatLabel(doc, pLabel, pCon, mid, nSide == 1 ? d : -d, 0);
    }
    else
        bTied = StapleAsConLabel(doc, pLabel, pCon, mid);
    return bTied ? pLabel : nullptr;
}

// --- Re-styling the labels of a kind ---

namespace
{
// Gives the style to all labels the kind test accepts, in one undo step. Position, size, text,
// connection points, alignment, behaviour and the binding to the style stay the label's own.
BOOL ApplyStyleToLabels(CZarnDoc& doc, int nStyle, int nCode, bool (*pfnKind)(const CFigure*))
{
    const CFigStyle* pStyle = FigStyleAt(doc, nStyle);
    // Refused before the step is opened, so a style that is not for labels leaves no empty step.
    if (!pStyle || !pStyle->m_bLabel) return FALSE;
    const bool bOpened = UndoBeginStep(&doc, nCode) != 0;
    CFigPropMask mask;
    // Starts from everything and takes out what belongs to the single label, so any other property
    // follows the style.
    mask.SetAll(TRUE);
    mask.m_bXPos = mask.m_bYPos = mask.m_bWidth = mask.m_bHeight = FALSE;
    mask.m_bText = FALSE;
    mask.m_bConPts = FALSE;
    for (CFigure* pLabel : AllFigures(doc))
    {
        if (!pfnKind(pLabel)) continue;
        CFigAttribs attribs;
        attribs.Assign(pStyle->m_attribs);
        attribs.m_dwBehavior[0] = pLabel->m_attribs.m_dwBehavior[0];
        attribs.m_dwBehavior[1] = pLabel->m_attribs.m_dwBehavior[1];
        attribs.m_wTextFormat = pLabel->m_attribs.m_wTextFormat;
        // The binding is switched off on both sides while the style is applied and put back
        // afterwards, whether or not the change was accepted.
        const BOOL bBind = pLabel->m_attribs.m_bBindToStyle;
        pLabel->m_attribs.m_bBindToStyle = FALSE;
        attribs.m_bBindToStyle = FALSE;
        // Taking the style brings its whole record; the label's own
        // alignment and behaviour go back on (its undo record has them).
        if (doc.ApplyFigProps(pLabel, &attribs, 0, 0, 0, 0, nStyle, nullptr, nullptr, nullptr, mask,
                              FALSE, TRUE))
        {
            pLabel->m_attribs.m_wTextFormat = attribs.m_wTextFormat;
            pLabel->m_attribs.m_dwBehavior[0] = attribs.m_dwBehavior[0];
            pLabel->m_attribs.m_dwBehavior[1] = attribs.m_dwBehavior[1];
        }
        pLabel->m_attribs.m_bBindToStyle = bBind;
    }
    // Done once after the loop, so that the staples are brought up to date for all changed labels
    // together.
    doc.UpdateStaples(TRUE);
    doc.SetModifiedFlag(TRUE);
    if (bOpened) doc.UndoEndStep();
    return TRUE;
}
} // namespace

BOOL ApplyStyleToFigLabels(CZarnDoc& doc, int nStyle)
{
    return ApplyStyleToLabels(doc, nStyle, UDMAC_APPLYALLFIGLBLSYLES,
                              [](const CFigure* p) { return p->IsFigLabel() != 0; });
}

BOOL ApplyStyleToFlowLabels(CZarnDoc& doc, int nStyle)
{
    return ApplyStyleToLabels(doc, nStyle, UDMAC_APPLYALLFLWLBLSYLES,
                              [](const CFigure* p) { return p->IsFlowLabel() != 0; });
}

// Labels on the line and beside it count as one kind here, just as they share one style index in
// GetNewLabelStyle.
BOOL ApplyStyleToConLabels(CZarnDoc& doc, int nStyle)
{
    return ApplyStyleToLabels(doc, nStyle, UDMAC_APPLYALLCONLBLSYLES,
                              [](const CFigure* p)
                              { return p->IsConLabel() != 0 || p->IsLatLabel() != 0; });
}

// --- New labels ---

const CFigStyle* GetNewLabelStyle(CZarnDoc& doc, int nKind, BOOL bLabelTool, int* pnStyle)
{
    int nStyle = -1;
    // The label tool skips the styles set for each kind and goes straight to the current label
    // style.
    if (!bLabelTool)
    {
        switch (nKind)
        {
        case LABELKIND_CON:
        case LABELKIND_LAT:
            nStyle = doc.GetConLabelStyleIndex();
            break;
        case LABELKIND_FIG:
            nStyle = doc.GetAutoLabelStyleIndex();
            break;
        case LABELKIND_FLOW:
            nStyle = doc.GetFlowLabelStyleIndex();
            break;
        }
    }
    const CFigStyle* pStyle = FigStyleAt(doc, nStyle);
    // Second choice when the kind has no usable style: the working copy if there is one, otherwise
    // the table entry of the current label style.
    if (!pStyle)
    {
        nStyle = doc.GetCurLabelStyle();
        pStyle = doc.m_pCurLblStyle ? doc.m_pCurLblStyle.get() : FigStyleAt(doc, nStyle);
    }
    // Without a current label style the working copy is blank (no text
    // area, nothing drawn): the table's first label style serves instead.
    if (nStyle < 0 && doc.GetFigStyles() && doc.GetFigStyles()->CountLabelStyles() > 0)
    {
        nStyle = doc.GetFigStyles()->GetLabelStyleIndex(0);
        if (const CFigStyle* pFirst = FigStyleAt(doc, nStyle))
            pStyle = pFirst;
        else
            nStyle = -1;
    }
    // The index can be -1 although a style is returned, namely for a working copy that stands for
    // no table entry.
    if (pnStyle) *pnStyle = pStyle ? nStyle : -1;
    return pStyle;
}

// Makes a label, inserts it and ties it in one undo step. The document owns the label from the
// insertion on; a refused tie takes everything back and gives null.
CFigure* CreateLabel(CZarnDoc& doc, const CNewLabelRequest& req, BOOL* pbEditText)
{
    if (pbEditText) *pbEditText = FALSE;
    const int nKind = req.nKind;
    const bool bConKind = nKind == LABELKIND_CON || nKind == LABELKIND_LAT;
    // What the label goes to must be there to take it.
    if (bConKind && !CanOwnLabel(req.pCon)) return nullptr;
    // The wanted position must still be free, as a figure holds one label at each.
    if (nKind == LABELKIND_FIG &&
        (!req.pFig || req.pFig->IsLabel() || doc.FindFigLabelAt(req.pFig, req.nPos)))
        return nullptr;
    if (nKind == LABELKIND_FLOW &&
        (!req.pFig || !req.pCon || doc.FindFlowLabelStaple(req.pCon, req.pFig, req.nSide)))
        return nullptr;
    // Turns away unknown kinds, which also keeps the index into kCodes below within the table.
    if (!bConKind && nKind != LABELKIND_FIG && nKind != LABELKIND_FLOW) return nullptr;

    int nStyle = -1;
    const CFigStyle* pStyle = GetNewLabelStyle(doc, nKind, req.bLabelTool, &nStyle);
    if (!pStyle) return nullptr;
    // Indexed by the LABELKIND values, so the two must be changed together.
    static const int kCodes[] = {0, UDMAC_CREATECONLBL, UDMAC_CREATEFIGLBL, UDMAC_CREATEFLWLBL,
                                 0, UDMAC_CREATELATLBL};
    const bool bOpened = UndoBeginStep(&doc, kCodes[nKind]) != 0;

    CFigAttribs attribs;
    attribs.Assign(pStyle->m_attribs);
    // Figure and flow labels get their alignment before they are built. Connector kinds get theirs
    // when they are tied, through MakeConLabelAttribs.
    if (nKind == LABELKIND_FIG) attribs.SetTextAlignForPosition(req.nPos);
    if (nKind == LABELKIND_FLOW) attribs.SetTextAlignForCode(req.nCode);

    std::unique_ptr<CFigure> pNew;
    if (bConKind)
    {
        // Connector labels take the style's size and are centred on the point; the other kinds
        // take the rectangle that was worked out for them.
        const int w = pStyle->m_nWidth, h = pStyle->m_nHeight;
        pNew.reset(new (std::nothrow)
                       CFigure(CPoint(req.pt.x - w / 2, req.pt.y - h / 2), h, w, attribs, nStyle,
                               TRUE, pStyle->m_strDefaultText, "", FALSE, FALSE, TRUE, &doc));
    }
    else
    {
        CString text;
        pStyle->GetLabelText(text);
        pNew.reset(new (std::nothrow) CFigure(req.rect.TopLeft(), req.rect.Height(),
                                              req.rect.Width(), attribs, nStyle, TRUE, text,
                                              pStyle->m_strTextInits, TRUE, FALSE, FALSE, &doc));
        if (pNew) pNew->SetRect(req.rect);
    }
    if (!pNew || !doc.InsertNewFig(-1, pNew.get(), FALSE, FALSE, nullptr, TRUE))
    {
        if (bConKind)
            doc.ClearUndoBuffer();
        else if (bOpened)
            doc.UndoEndStep();
        return nullptr; // the unique_ptr deletes the label
    }
    CFigure* pLabel = pNew.release(); // the document owns it now

    if (bConKind)
    {
        // As in AddAutoLabel, the label has to lie in front of the connector's chain.
        doc.KeepObjInFrontOfIndex(pLabel, pLabel, doc.IndexOfConChainTop(req.pCon));
        // The label was built with the style's default text; if that is empty, the text the style
        // supplies through GetLabelText is used.
        if (!pLabel->HasText())
        {
            CString text;
            pStyle->GetLabelText(text);
            pLabel->SetTexts(text, "");
        }
    }
    // Fitted before the tie, because the tie uses the label's size and centre to place it.
    if (pLabel->HasText()) doc.FitFigToText(pLabel, 0, TRUE, nullptr);

    BOOL bTied = FALSE;
    switch (nKind)
    {
    case LABELKIND_CON:
        bTied = StapleAsConLabel(doc, pLabel, req.pCon, req.pt);
        break;
    case LABELKIND_LAT:
        bTied = StapleAsLatLabel(doc, pLabel, req.pCon, req.pt, req.nDistance, req.nConsistency);
        break;
    case LABELKIND_FIG:
        bTied = StapleAsFigLabel(doc, pLabel, req.pFig, req.nPos);
        break;
    case LABELKIND_FLOW:
        bTied = StapleAsFlowLabel(doc, pLabel, req.pFig, req.pCon, req.nSide);
        break;
    }
    if (!bTied)
    {
        // Nothing of the command stays: its step is taken back whole.
        if (bOpened)
        {
            // The step must be closed before Undo can take it back. Without a step of its own, the
            // label is deleted directly.
            doc.UndoEndStep();
            Undo(&doc);
        }
        else
            doc.DeleteFig(pLabel, TRUE);
        return nullptr;
    }
    if (bOpened) doc.UndoEndStep();
    doc.SetModifiedFlag(TRUE);
    // Tells the caller to offer the text for editing when the default text is empty or just the
    // placeholder word.
    if (pbEditText)
        *pbEditText = pStyle->m_strDefaultText.IsEmpty() ||
                      std::strcmp(pStyle->m_strDefaultText.GetString(), "Label") == 0;
    return pLabel;
}
