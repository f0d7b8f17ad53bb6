// The record kinds of figures, connectors and staples: bounds, properties,
// texts, stacking order, connector ends, creation and deletion. A deleted
// object is rebuilt from its record and put back at its recorded place; a
// created one is removed again.
#include "editor/editing/undo_kinds.h"

#include "editor/editing/undo_objects.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/flows/cons_at_fig_index.h"
#include "editor/model/objects/figure.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"

namespace
{
// Removes an object of the object list: out of the selection, the move set
// and the list, counts kept, then deleted.
void RemoveListedObject(CZarnDoc& doc, CDiagramObject* pObj)
{
    // Takes the object out of one list. A missing list, or one that does not hold the object, is
    // left alone, so the same call serves all three lists.
    auto take = [pObj](CObjList* pList)
    {
        if (!pList) return;
        if (POSITION pos = pList->Find(pObj))
        {
            pList->RemoveAt(pos);
            int& count =
                pObj->GetKind() == OBJKIND_FIGURE ? pList->m_nFigCount : pList->m_nConCount;
            // The lists count only figures and connectors. For a later kind the reference above
            // names the connector count, but this test keeps it from being changed.
            if (pObj->GetKind() <= OBJKIND_CONNECTOR && count > 0) --count;
        }
    };
    // The object must be out of every list that may hold it before the delete at the end, or a
    // list would keep a pointer to freed memory.
    pObj->ClearSelected();
    take(doc.m_pSelList);
    take(doc.m_pMoveSet);
    take(doc.m_pObjList);
    delete pObj;
}

// Puts a rebuilt object back into its list at the recorded 1-based
// position; a selected one rejoins the selection.
bool RestoreListed(CZarnDoc& doc, CObjList* pList, CDiagramObject* pObj, int nPos)
{
    // When this returns false the object has not been taken over, and the caller deletes it.
    if (!pList) return false;
    int nAdded = pObj->GetKind() == OBJKIND_FIGURE      ? doc.AppendFig(pObj)
                 : pObj->GetKind() == OBJKIND_CONNECTOR ? doc.AppendCon(pObj)
                                                        : doc.AppendStaple(pObj);
    if (!nAdded) return false;
    // The append puts the object last, so the count is its present 1-based place. In a list that
    // now has 6 objects, a recorded place of 3 means a move from 6 to 3. A recorded place of 0
    // leaves the object last.
    int nLast = pList->GetCount();
    if (nPos >= 1 && nPos != nLast)
    {
        if (pObj->GetKind() == OBJKIND_STAPLE)
            doc.MoveStapleToIndex(nLast, nPos);
        else
            doc.MoveObjToZPos(nLast, nPos, TRUE);
    }
    // Appending may already have put the object into the selection, so it is added only when it is
    // not there. Staples do not go into this list.
    if (pObj->IsSelected() && pObj->GetKind() != OBJKIND_STAPLE && doc.m_pSelList &&
        !doc.m_pSelList->Contains(pObj))
        doc.m_pSelList->AddTail(pObj);
    return true;
}

// Rebuilds a deleted figure or connector from its record and puts it back
// at its recorded place; true when it came back selected. A record whose
// object already exists restores nothing.
template <class T>
bool RestoreDeletedObject(CZarnDoc& doc, CUndoStream& s, bool (*pop)(CUndoStream&, T&),
                          T* (*find)(CZarnDoc&, int), bool& bRepaint, CDiagramObject*& pAdded)
{
    auto* pObj = new T(&doc);
    int32_t pos = 0;
    // The object's record was written after its place, so it is read back first. The tests run
    // left to right: the identifier is looked up only once both reads have succeeded.
    if (!pop(s, *pObj) || s.PopInt32(pos).IsBad() || find(doc, pObj->GetId()))
    {
        delete pObj;
        return false;
    }
    bRepaint = true;
    if (!RestoreListed(doc, doc.m_pObjList, pObj, pos))
    {
        delete pObj;
        return false;
    }
    // Reported only once the object is really in the list, because the engine's index of
    // identifiers follows this pointer.
    pAdded = pObj;
    return pObj->IsSelected();
}

// A connector's ends: the figures, connection points and end points.
void WriteConEnds(CUndoStream& s, CConnector* pCon)
{
    // The identifier is written first and so read last, after the eight values of the two ends.
    // Moving and rotating share this layout, and ReplayConEnds must mirror any change to it.
    s.PushInt32(pCon->GetId())
        .PushInt32(UndoIdOf(pCon->m_pFig1))
        .PushInt32(UndoIdOf(pCon->m_pFig2))
        .PushInt32(pCon->m_nConPtId1)
        .PushInt32(pCon->m_nConPtId2)
        .PushInt32(pCon->m_ptEnd1.x)
        .PushInt32(pCon->m_ptEnd1.y)
        .PushInt32(pCon->m_ptEnd2.x)
        .PushInt32(pCon->m_ptEnd2.y);
}

void ReplayConEnds(CUndoReplay& r)
{
    CZarnDoc& doc = r.m_doc;
    CUndoStream& s = r.m_stream;
    int32_t id = -1;
    int32_t f1, f2, cp1, cp2, x1, y1, x2, y2;
    s.PopInt32(y2)
        .PopInt32(x2)
        .PopInt32(y1)
        .PopInt32(x1)
        .PopInt32(cp2)
        .PopInt32(cp1)
        .PopInt32(f2)
        .PopInt32(f1);
    s.PopInt32(id);
    // Holds for a bad record or a connector that is gone: no connection changes then.
    r.m_bConFigsKept = true;
    if (CConnector* pCon = s.IsBad() ? nullptr : FindUndoCon(doc, id))
    {
        // An identifier of -1 is a free end. A figure that can no longer be found also gives a
        // null pointer, so that end becomes free and stays at its recorded point.
        CFigure* pFig1 = f1 == -1 ? nullptr : FindUndoFig(doc, f1);
        CFigure* pFig2 = f2 == -1 ? nullptr : FindUndoFig(doc, f2);
        // Compared before the pointers are overwritten; afterwards the two sides would always be
        // equal.
        r.m_bConFigsKept = pFig1 == pCon->m_pFig1 && pFig2 == pCon->m_pFig2;
        pCon->m_pFig1 = pFig1;
        pCon->m_pFig2 = pFig2;
        pCon->m_nConPtId1 = cp1;
        pCon->m_nConPtId2 = cp2;
        pCon->m_ptEnd1 = CPoint(x1, y1);
        pCon->m_ptEnd2 = CPoint(x2, y2);
        // The pointers were set directly, so the identifiers stored beside them have to be brought
        // into line.
        pCon->StoreIds();
        r.m_bRepaint = true;
    }
}
} // namespace

int UndoIdOf(const CDiagramItem* pItem)
{
    return pItem ? pItem->GetId() : -1;
}

CFigure* FindUndoFig(CZarnDoc& doc, int nId)
{
    CDiagramObject* pObj = doc.m_pObjList ? doc.m_pObjList->FindById(nId) : nullptr;
    return pObj && pObj->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(pObj) : nullptr;
}

CConnector* FindUndoCon(CZarnDoc& doc, int nId)
{
    CDiagramObject* pObj = doc.m_pObjList ? doc.m_pObjList->FindById(nId) : nullptr;
    return pObj && pObj->GetKind() == OBJKIND_CONNECTOR ? static_cast<CConnector*>(pObj) : nullptr;
}

CStaple* FindUndoStaple(CZarnDoc& doc, int nId)
{
    // Staples live in a list of their own, so no kind has to be checked before the cast.
    return doc.m_pStapleList ? static_cast<CStaple*>(doc.m_pStapleList->FindById(nId)) : nullptr;
}

// --- Bounds ---

void CUndoFigDim::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    const auto& [pObj, pRect] = rec.m_args;
    // The old bounds come from the caller and not from the figure, so this record does not depend
    // on the figure still having them.
    RECT rect = pRect ? *pRect : RECT{0, 0, 0, 0};
    s.PushInt32(UndoIdOf(pObj)).PushRect(rect);
}

void CUndoFigDim::Replay(CUndoReplay& r)
{
    CUndoStream& s = r.m_stream;
    RECT rect;
    int32_t id = -1;
    s.PopRect(rect).PopInt32(id);
    if (CFigure* pFig = s.IsBad() ? nullptr : FindUndoFig(r.m_doc, id))
    {
        r.m_doc.SetFigBounds(pFig, rect);
        r.m_bRepaint = true;
    }
}

// --- Creation: undone by removing the object again ---

void CUndoFigCreate::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    s.PushInt32(UndoIdOf(std::get<0>(rec.m_args)));
}

void CUndoFigCreate::Replay(CUndoReplay& r)
{
    int32_t id = -1;
    r.m_stream.PopInt32(id);
    if (CFigure* pFig = r.m_stream.IsBad() ? nullptr : FindUndoFig(r.m_doc, id))
    {
        // Noted before the deletion, while the pointer is still valid; the engine may only compare
        // it later.
        r.m_pRemoved = pFig;
        r.m_nRemovedId = id;
        r.m_doc.DeleteFig(pFig, TRUE);
        r.m_bRepaint = true;
    }
}

void CUndoConCreate::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    s.PushInt32(UndoIdOf(std::get<0>(rec.m_args)));
}

void CUndoConCreate::Replay(CUndoReplay& r)
{
    CZarnDoc& doc = r.m_doc;
    int32_t id = -1;
    r.m_stream.PopInt32(id);
    if (CConnector* pCon = r.m_stream.IsBad() ? nullptr : FindUndoCon(doc, id))
    {
        r.m_pRemoved = pCon;
        r.m_nRemovedId = id;
        doc.UnlinkCon(pCon);
        // The index of connectors at figures is looked up by the two figures, so this must run
        // before the pointers are cleared below.
        if (doc.m_pConsAtFig) doc.m_pConsAtFig->RemoveCon(pCon, pCon->m_pFig1, pCon->m_pFig2);
        // Pointers, stored identifiers and connection points are cleared together, so the steps
        // that follow see a connector attached to nothing.
        pCon->m_pFig1 = pCon->m_pFig2 = nullptr;
        pCon->FId1 = pCon->FId2 = -1;
        pCon->m_nConPtId1 = pCon->m_nConPtId2 = -1;
        doc.DeselectCon(pCon, FALSE);
        doc.DropFromGroupMembers(pCon);
        // Deletes the connector, so it has to come after every step that still uses it.
        RemoveListedObject(doc, pCon);
        r.m_bRepaint = true;
    }
}

void CUndoStpCreate::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    s.PushInt32(UndoIdOf(std::get<0>(rec.m_args)));
}

void CUndoStpCreate::Replay(CUndoReplay& r)
{
    int32_t id = -1;
    r.m_stream.PopInt32(id);
    if (CStaple* pStaple = r.m_stream.IsBad() ? nullptr : FindUndoStaple(r.m_doc, id))
    {
        // Nothing is reported as removed here, since that report concerns the object list and
        // staples are not in it.
        r.m_doc.DeleteStaple(pStaple);
        r.m_bRepaint = true;
    }
}

// --- Properties ---

void CUndoFigProps::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    PushFigureRecord(s, *std::get<0>(rec.m_args));
}

void CUndoFigProps::Replay(CUndoReplay& r)
{
    CZarnDoc& doc = r.m_doc;
    // The record is read into a scratch figure first, so a record that breaks off half way leaves
    // the live figure unchanged.
    CFigure scratch(&doc);
    if (!PopFigureRecord(r.m_stream, scratch)) return;
    if (CFigure* pFig = FindUndoFig(doc, scratch.GetId()))
    {
        // Only the attributes, style, texts and connection points are taken over; whatever else
        // the scratch figure holds is not applied.
        pFig->m_attribs = scratch.m_attribs;
        pFig->m_nStyle = scratch.m_nStyle;
        pFig->m_strText = scratch.m_strText;
        pFig->m_strTextInits = scratch.m_strTextInits;
        // A figure either has its own connection points or uses those of its style. A figure that
        // had none of its own when logged must lose any it has gained since, and is then linked to
        // its style's points again.
        if (scratch.m_conPts.HasOwnList())
            pFig->m_conPts.SetListCopy(scratch.m_conPts.GetList(TRUE));
        else
            pFig->m_conPts.ClearOwnList();
        pFig->LinkStyleConPts();
        // Connectors follow the connection points, so they are recalculated only after the points
        // are final.
        doc.RecalcConsAtFig(pFig);
        doc.InvalidateConsAtFig(pFig);
        r.m_bRepaint = true;
    }
}

void CUndoConProps::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    PushConnectorRecord(s, *std::get<0>(rec.m_args));
}

void CUndoConProps::Replay(CUndoReplay& r)
{
    CZarnDoc& doc = r.m_doc;
    CConnector scratch(&doc);
    if (!PopConnectorRecord(r.m_stream, scratch)) return;
    if (CConnector* pCon = FindUndoCon(doc, scratch.GetId()))
    {
        // The scratch connector's figures are resolved from identifiers first, because Assign then
        // copies its state onto the live connector.
        scratch.ResolveIds(doc.m_pObjList);
        // Selection and mark belong to the present state of the editor and not to the logged
        // properties, so they are carried over the assignment.
        BOOL bSelected = pCon->m_bSelected, bMark = pCon->m_bMark;
        pCon->Assign(scratch);
        pCon->m_bSelected = bSelected;
        pCon->m_bMark = bMark;
        r.m_bRepaint = true;
    }
}

// --- Stacking order ---

void CUndoObjOrder::Write(CZarnDoc& doc, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    CDiagramObject* pObj = std::get<0>(rec.m_args);
    // The index is 0-based and the recorded place 1-based: index 2 is stored as 3. Without a list
    // or an object the place is 0.
    int nPos = (doc.m_pObjList && pObj) ? doc.m_pObjList->IndexOf(pObj) + 1 : 0;
    s.PushInt32(UndoIdOf(pObj)).PushInt32(nPos);
}

void CUndoObjOrder::Replay(CUndoReplay& r)
{
    CZarnDoc& doc = r.m_doc;
    int32_t pos = 0, id = -1;
    r.m_stream.PopInt32(pos).PopInt32(id);
    CDiagramObject* pObj = doc.m_pObjList ? doc.m_pObjList->FindById(id) : nullptr;
    // The present place is worked out now, because records replayed before this one may have moved
    // the object. A repaint is asked for only when the move took place.
    if (pObj && doc.MoveObjToZPos(doc.m_pObjList->IndexOf(pObj) + 1, pos, TRUE))
        r.m_bRepaint = true;
}

// --- Connector ends ---

void CUndoConMove::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    WriteConEnds(s, std::get<0>(rec.m_args));
}

void CUndoConMove::Replay(CUndoReplay& r)
{
    ReplayConEnds(r);
}

void CUndoConRotate::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    // The old ends are stored rather than an angle, so undoing a rotation puts back the exact
    // points without rounding.
    WriteConEnds(s, std::get<0>(rec.m_args));
}

void CUndoConRotate::Replay(CUndoReplay& r)
{
    ReplayConEnds(r);
}

void CUndoConFlip::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    // The identifier is enough, because the replay undoes a flip by flipping the connector once
    // more.
    s.PushInt32(UndoIdOf(std::get<0>(rec.m_args)));
}

void CUndoConFlip::Replay(CUndoReplay& r)
{
    int32_t id = -1;
    r.m_stream.PopInt32(id);
    if (CConnector* pCon = r.m_stream.IsBad() ? nullptr : FindUndoCon(r.m_doc, id))
    {
        r.m_doc.FlipConnector(pCon, TRUE);
        r.m_bRepaint = true;
    }
}

// --- Texts ---

void CUndoFigText::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    const auto& [pFig, nSection] = rec.m_args;
    CString text, inits;
    // The texts are read from the figure as it is now, so the record must be logged before the
    // section's text changes.
    pFig->GetTexts(text, inits, nSection);
    s.PushInt32(pFig->GetId()).PushInt32(nSection).PushString(text).PushString(inits);
}

void CUndoFigText::Replay(CUndoReplay& r)
{
    CUndoStream& s = r.m_stream;
    int32_t section = -1, id = -1;
    CString text, inits;
    s.PopString(inits).PopString(text).PopInt32(section).PopInt32(id);
    if (CFigure* pFig = s.IsBad() ? nullptr : FindUndoFig(r.m_doc, id))
    {
        r.m_doc.SetFigText(pFig, text, inits, section);
        r.m_bRepaint = true;
    }
}

void CUndoTxtRotate::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    CFigure* pFig = std::get<0>(rec.m_args);
    s.PushInt32(pFig->GetId()).PushInt16(pFig->m_nTextRotate);
}

void CUndoTxtRotate::Replay(CUndoReplay& r)
{
    CUndoStream& s = r.m_stream;
    int16_t rotate = 0;
    int32_t id = -1;
    s.PopInt16(rotate).PopInt32(id);
    if (CFigure* pFig = s.IsBad() ? nullptr : FindUndoFig(r.m_doc, id))
    {
        r.m_doc.SetFigTextRotation(pFig, rotate, TRUE);
        r.m_bRepaint = true;
    }
}

// --- Staples ---

void CUndoStpMod::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    CStaple* pStaple = std::get<0>(rec.m_args);
    // Written ahead of the staple's record, so the replay meets it last.
    s.PushInt32(UndoIdOf(pStaple->m_pCon));
    PushStapleRecord(s, *pStaple);
}

void CUndoStpMod::Replay(CUndoReplay& r)
{
    CZarnDoc& doc = r.m_doc;
    CStaple scratch(&doc);
    int32_t conId = -1;
    // The connector's identifier is read only to consume its four bytes; without that the next
    // record would be read from the wrong place. The staple's ties come from its own record.
    if (!PopStapleRecord(r.m_stream, scratch) || r.m_stream.PopInt32(conId).IsBad()) return;
    if (CStaple* pStaple = FindUndoStaple(doc, scratch.GetId()))
    {
        // The objects the staple is tied to now must let go of it before Assign replaces these
        // pointers, or they would keep naming a staple that has moved elsewhere. An object that
        // names another staple is left as it is.
        for (CDiagramObject* pTied :
             {(CDiagramObject*)pStaple->m_pCon, (CDiagramObject*)pStaple->m_pFig1,
              (CDiagramObject*)pStaple->m_pFig2})
            if (pTied && pTied->m_pStaple == pStaple) pTied->m_pStaple = nullptr;
        pStaple->Assign(scratch);
        // The restored staple's ties come from identifiers, so they are resolved against the
        // object list after the assignment.
        pStaple->ResolveIds(doc.m_pObjList);
        r.m_bRepaint = true;
    }
}

// --- Deletion: undone by rebuilding the object ---

void CUndoDelFig::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    const auto& [pFig, nOrder] = rec.m_args;
    // The place goes in before the figure, as RestoreDeletedObject reads the figure first and the
    // place after it. The two other deletion records use the same order.
    s.PushInt32(nOrder);
    PushFigureRecord(s, *pFig);
}

void CUndoDelFig::Replay(CUndoReplay& r)
{
    // The result is true only for a figure that came back selected; the selection has to be
    // rebuilt only then.
    if (RestoreDeletedObject<CFigure>(r.m_doc, r.m_stream, PopFigureRecord, FindUndoFig,
                                      r.m_bRepaint, r.m_pAdded))
        r.m_bRebuildSelection = true;
}

void CUndoDelCon::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    const auto& [pCon, nOrder] = rec.m_args;
    s.PushInt32(nOrder);
    PushConnectorRecord(s, *pCon);
}

void CUndoDelCon::Replay(CUndoReplay& r)
{
    if (RestoreDeletedObject<CConnector>(r.m_doc, r.m_stream, PopConnectorRecord, FindUndoCon,
                                         r.m_bRepaint, r.m_pAdded))
        r.m_bRebuildSelection = true;
}

void CUndoDelStp::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    const auto& [pStaple, nOrder] = rec.m_args;
    s.PushInt32(nOrder);
    PushStapleRecord(s, *pStaple);
}

void CUndoDelStp::Replay(CUndoReplay& r)
{
    CZarnDoc& doc = r.m_doc;
    auto* pStaple = new CStaple(&doc);
    int32_t pos = 0;
    // The same checks as in RestoreDeletedObject, made against the staple list: a bad record or an
    // identifier already in use restores nothing, and the new staple is deleted.
    if (!PopStapleRecord(r.m_stream, *pStaple) || r.m_stream.PopInt32(pos).IsBad() ||
        FindUndoStaple(doc, pStaple->GetId()))
    {
        delete pStaple;
        return;
    }
    if (!RestoreListed(doc, doc.m_pStapleList, pStaple, pos))
    {
        delete pStaple;
        return;
    }
    // Must come before the three calls below, which use the pointers it resolves to redraw what
    // the staple is tied to.
    pStaple->ResolveIds(doc.m_pObjList);
    doc.InvalidateObj(pStaple->m_pCon);
    doc.InvalidateObj(pStaple->m_pFig1);
    doc.InvalidateObj(pStaple->m_pFig2);
    r.m_bRepaint = true;
}

// --- Connection points ---

void CUndoFigConPts::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    CFigure* pFig = std::get<0>(rec.m_args);
    CConPtList* pOwn = pFig->m_conPts.HasOwnList() ? pFig->m_conPts.GetList(TRUE) : nullptr;
    // The list is stored only when the figure has one of its own. The flag and the identifier
    // follow it, so the reader knows from the flag whether there is a list to read: 1 means one
    // comes next, 0 means the record ends there.
    if (pOwn) PushConPtList(s, *pOwn);
    s.PushInt32(pOwn ? 1 : 0).PushInt32(pFig->GetId());
}

void CUndoFigConPts::Replay(CUndoReplay& r)
{
    CZarnDoc& doc = r.m_doc;
    CUndoStream& s = r.m_stream;
    int32_t own = 0, id = -1;
    s.PopInt32(id).PopInt32(own);
    CFigure* pFig = s.IsBad() ? nullptr : FindUndoFig(doc, id);
    CFigure scratch(&doc);
    // The list is read even when the figure is gone, since its bytes must be consumed before the
    // next record can be read.
    if (own && !PopConPtList(s, scratch.m_conPts)) return;
    if (pFig)
    {
        CFigPropMask mask;
        // The mask limits the call to the connection points, so the zeros and null pointers passed
        // for the other properties are not applied. A null list stands for a figure that had no
        // points of its own.
        mask.m_bConPts = TRUE;
        doc.ApplyFigProps(pFig, nullptr, 0, 0, 0, 0, -1, nullptr, nullptr,
                          own ? scratch.m_conPts.GetList(TRUE) : nullptr, mask, FALSE, TRUE);
        r.m_bRepaint = true;
    }
}
