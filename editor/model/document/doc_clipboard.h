// Delete, the marking of what a copy or duplicate of the selection takes
// along, and Duplicate. Copy and Duplicate first put work marks on the
// selection and on what belongs to it (labels, pins, junctions between
// copied connectors, loops, the contents of containers, groups); the writer
// then stores only the marked objects, and Duplicate copies them inside the
// document. A paste marks what it read, and selects and logs it here.
#pragma once

#include "platform/base/win_types.h"

class CZarnDoc;
class CConnector;
class CDiagramObject;

// Delete: the selection with what must go with it, as one undo step
// (UDMAC_DELOBJS).
void DeleteSelection(CZarnDoc& doc);
// Inside the open step: the selection leaves its flows and is cut with
// everything that depends on it; the document is modified.
void CutSelectedObjects(CZarnDoc& doc);
// Work marks on the object and what travels with it: junction ends (or every
// end of an unselected connector), its labels and pins, its groups. Nothing
// for an object already marked.
void MarkObjForCopy(CZarnDoc& doc, CDiagramObject* pObj);
// Work marks on everything a Copy or Duplicate of the selection takes; a
// selected junction only with two selected connectors at it.
void MarkSelectionForCopy(CZarnDoc& doc);
// For the drag tools: the marks cleared, then work marks on one object and
// what belongs to it, the connectors and container contents that go with it
// as with Copy, and every member of its group.
void MarkObjWithRelated(CZarnDoc& doc, CDiagramObject* pObj);
// For the drag tools: the marks cleared, then work marks on the connector's
// whole chain through junctions (with the junctions at its ends when
// bEndFigs is set) and on every member of its group.
void MarkConChainFrom(CZarnDoc& doc, CConnector* pCon, BOOL bEndFigs);
// Mode 1 replaces the selection; the marked figures, connectors and groups
// are selected and the move set rebuilt.
void SelectMarkedObjects(CZarnDoc& doc, int nMode);
// One creation record per marked object, staple and group (each list from
// its tail), so that undoing the step deletes them; nothing without marks.
void LogMarkedCreations(CZarnDoc& doc);
// Copies of the marked objects, shifted by (dx, dy), numbered after the
// document's and selected; an end of a copied connector at a figure not
// copied is free. Their creation is the open step's only record.
void DuplicateMarked(CZarnDoc& doc, int dx, int dy);
// Duplicate in place of what the caller marked, as one undo step.
void DuplicateSelectionInPlace(CZarnDoc& doc);
// Duplicate: the selection's copy 16,16 away (twice the snap spacing with
// AlignToGrid), as one undo step (UDMAC_DUPLICATE).
void OnEditDuplicate(CZarnDoc& doc);
