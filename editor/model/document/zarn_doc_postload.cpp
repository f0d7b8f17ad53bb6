// What makes a document's objects agree with each other after a file read
// and before a write: finished records entering the lists, the fix-ups after
// a load (ids into pointers, broken staples dropped, connector ends
// recomputed, the consistency check with its repairs), renumbering before a
// save or after a paste, and the consistency check itself.
#include "editor/model/objects/object_kind.h"
#include "editor/model/document/zarn_doc.h"

#include "editor/model/connectors/connector.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/connectors/doc_conpts.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/attributes/graphic_list.h"
#include "editor/model/objects/group.h"
#include "editor/model/labels/staple.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/style_edits/symbol_purge.h"
#include "editor/model/common/zarn_services.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <map>
#include <new>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
// String table id of the repair message; PostLoad registers the text under it when the table has
// none.
constexpr UINT IDS_DIAGRAM_REPAIRED = 863;

// Frees the pictures of store records that have no uses and that no figure
// style and no figure shows: pictures a file held for nothing. The store is
// rebuilt from what the styles and figures show right after, and would
// forget such records with their pictures still allocated.
void FreeUnheldGraphics(CZarnDoc& doc)
{
    CGraphicList* store = doc.GetGraphicList();
    if (!store) return;
    // Blocks are told apart by handle, not by content: two equal pictures in separate blocks are
    // two entries.
    std::set<HGLOBAL> held;
    // The attributes keep the handle as a number, so it is cast back before it can be compared
    // with the store's handles.
    auto hold = [&held](const CFigAttribs& a)
    {
        if (a.HasPicture()) held.insert(reinterpret_cast<HGLOBAL>((uintptr_t)a.m_hPicture));
    };
    if (CFigStylesLibrary* styles = doc.GetFigStyles())
        for (int i = 0; i < styles->GetCount(); ++i)
            if (const CFigStyle* pStyle = styles->GetFigStyle(i)) hold(pStyle->m_attribs);
    if (doc.m_pObjList)
        for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
            if (pObj->GetKind() == OBJKIND_FIGURE) hold(static_cast<CFigure*>(pObj)->m_attribs);
        }
    std::set<HGLOBAL> freed;
    for (int i = 0; i < store->GetCount(); ++i)
    {
        const CGraphic* pRecord = store->GetAt(i);
        HGLOBAL h = pRecord->m_hData;
        // Two records may carry the same handle. The insert into freed succeeds only the first
        // time, which keeps the block from being freed twice.
        if (h && pRecord->m_nUseCount == 0 && !held.count(h) && freed.insert(h).second)
        {
            DiagLog("SMEM  Unused picture %08X of the file freed\n", (unsigned)(uintptr_t)h);
            // The record still carries the handle of the freed block, so nothing may use the
            // store's pictures until ReconstructGraphicsList has run.
            GlobalFree(h);
        }
    }
}

// The check's result: the code and values of the last failure.
struct CheckResult
{
    // 0 means that nothing failed. ValidateConsistency decides its result on this value alone, so
    // no check may use 0 as its code.
    int nCode = 0;
    int v1 = 0, v2 = 0, v3 = 0;
    void Fail(int code, int a, int b, int c)
    {
        nCode = code;
        v1 = a, v2 = b, v3 = c;
    }
};
} // namespace

// Adds a copy, so the caller keeps its record object but no longer its picture. TakeLoadedFigure
// instead puts the loaded object itself into the list.
BOOL CZarnDoc::AddLoadedFigure(CFigure& loaded)
{
    CFigure* pNew = new (std::nothrow) CFigure(this);
    if (!pNew) return FALSE;
    pNew->CopyFrom(loaded);
    // Set after CopyFrom, so the new figure belongs to this document whatever the copy brought
    // along.
    pNew->m_pDoc = this;
    // The copy alone owns the picture data now.
    loaded.m_attribs.m_hPicture = 0;
    loaded.m_attribs.m_nPictureType = 0;
    // A picture block read with the figure is counted in the graphics store,
    // which may hand back an equal picture it already holds.
    if (pNew->m_attribs.HasPicture())
        RegisterGraphic(pNew->m_attribs.m_nPictureType, pNew->m_attribs.m_hPicture);
    // Keeps the next id above each id that was read: a figure with id 12 while m_nNextId is 5
    // raises it to 13. A lower value would later give out an id that is already taken.
    if (pNew->GetId() >= m_nNextId) m_nNextId = pNew->GetId() + 1;
    if (!AppendFig(pNew))
    {
        delete pNew;
        return FALSE;
    }
    return TRUE;
}

// Takes over the figure without copying it. On FALSE the unique_ptr still owns it, and the
// caller's pointer stays valid.
BOOL CZarnDoc::TakeLoadedFigure(std::unique_ptr<CFigure>& loaded)
{
    CFigure* pFig = loaded.get();
    if (!pFig) return FALSE;
    pFig->m_pDoc = this;
    if (!AppendFig(pFig)) return FALSE;
    // Ownership is given up only after the list has accepted the figure; an earlier release would
    // leak it when AppendFig fails.
    loaded.release();
    // The picture block read with the figure is counted in the graphics
    // store, which may hand back an equal picture it already holds.
    if (pFig->m_attribs.HasPicture())
        RegisterGraphic(pFig->m_attribs.m_nPictureType, pFig->m_attribs.m_hPicture);
    if (pFig->GetId() >= m_nNextId) m_nNextId = pFig->GetId() + 1;
    return TRUE;
}

// The same hand-over as for figures, but without a picture to count. The ends are not looked up
// here, since their figures may come later in the file; ResolveAllIds does that once the lists are
// filled.
BOOL CZarnDoc::TakeLoadedConnector(std::unique_ptr<CConnector>& loaded)
{
    CConnector* pCon = loaded.get();
    if (!pCon) return FALSE;
    pCon->m_pDoc = this;
    if (!AppendCon(pCon)) return FALSE;
    loaded.release();
    if (pCon->GetId() >= m_nNextId) m_nNextId = pCon->GetId() + 1;
    return TRUE;
}

void CZarnDoc::ResolveAllIds(BOOL bKeepDanglingEnds)
{
    if (!m_pObjList) return;
    // The object list's resolve forgets the id of an end whose figure is
    // missing; after a load the id is put back so that the consistency check
    // finds, reports and repairs it.
    std::vector<std::pair<CConnector*, std::pair<int, int>>> ends;
    // Only PostLoad asks for this. RenumberIDs passes FALSE, so there an end without a figure
    // simply loses its id.
    if (bKeepDanglingEnds)
        for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
            if (CConnector* pCon = AsCon(m_pObjList->GetNextObj(pos)))
                ends.push_back({pCon, {pCon->FId1, pCon->FId2}});
    m_pObjList->ResolveIds(m_pObjList);
    for (auto& [pCon, ids] : ends)
    {
        // The id returns only where the lookup left no pointer. An FId1 of 17 without a figure 17
        // ends up as 17 beside a null m_pFig1, the state that ValidateConsistency reports with
        // code 120.
        if (!pCon->m_pFig1 && ids.first != -1) pCon->FId1 = ids.first;
        if (!pCon->m_pFig2 && ids.second != -1) pCon->FId2 = ids.second;
    }
    if (m_pStapleList) m_pStapleList->ResolveIds(m_pObjList);
    if (m_pGroupList) m_pGroupList->LinkMembers(m_pObjList);
}

// The order of the steps matters. Ids become pointers first, because the later steps follow those
// pointers; the consistency check comes last, so that it judges the state the other steps leave
// behind.
void CZarnDoc::PostLoad()
{
    DiagLog("STAT  CZarnDoc::PostLoad()\n");
    CtrlAtOpenFlag() = FALSE;
    // 2.
    ResolveAllIds(TRUE);
    // 3. Staples that tie nothing of a known kind.
    if (m_pStapleList)
        for (POSITION pos = m_pStapleList->GetHeadPosition(); pos;)
        {
            // GetNextObj has already moved pos on when the staple is deleted, so removing it does
            // not break the walk.
            auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
            if (pStaple->GetKind() == OBJKIND_STAPLE && !pStaple->IsValid()) DeleteStaple(pStaple);
        }
    // 5. Equal pictures end up sharing one block, counted once per style
    // and figure that shows it.
    FreeUnheldGraphics(*this);
    ReconstructGraphicsList();
    // 6.
    RecalcAllCons();
    // 8.
    PrepareSelectionMove();
    // Clears whatever the fix-ups above did to the flag, so that loading alone does not make the
    // document count as changed.
    SetModifiedFlag(FALSE);
    // 9. The page set-up as read, made to agree with the printer, then
    // checked and repaired.
    RecalcPageRects();
    SetPageRealizePrinter();
    SetPageUpdate();
    RecalcMarginsRect();
    // 10.
    UpdateStaples(FALSE);
    // 11.
    int nCode = 0, v1 = 0, v2 = 0, v3 = 0;
    // The check must stay the left operand. Passing &nCode switches its repairs on, and they have
    // to run even without g_bDiagnostics; that flag only decides whether the user is told.
    if (!ValidateConsistency(&nCode, &v1, &v2, &v3) && g_bDiagnostics)
    {
        // A text already in the table is kept. This one is a fallback whose four %d places take
        // the code and the three values.
        if (!LoadStringText(IDS_DIAGRAM_REPAIRED))
            RegisterString(IDS_DIAGRAM_REPAIRED,
                           "The diagram has been repaired. Check for changes.\nIf it was saved "
                           "by an earlier version, simply ignore and re-save.\nOtherwise please "
                           "report it and make a copy of the file before re-saving.\nERROR: %d "
                           "(%d,%d,%d)");
        // Shows the last failure only; the others are in the diagnostic log.
        FormatMessageBoxId(MB_ICONWARNING, IDS_DIAGRAM_REPAIRED, nCode, v1, v2, v3);
    }
    DiagLog("STAT  CZarnDoc::PostLoad() exit\n");
}

// The counterpart of ResolveAllIds: after a renumbering, the stored ids are brought into line with
// the objects the pointers lead to. m_pDissolvedGroup hangs on its own pointer and so needs its
// own call.
void CZarnDoc::StoreAllIds()
{
    if (m_pObjList) m_pObjList->StoreIds();
    if (m_pStapleList) m_pStapleList->StoreIds();
    if (m_pGroupList) m_pGroupList->StoreIds();
    if (m_pDissolvedGroup) m_pDissolvedGroup->StoreIds();
}

// Mode 0 numbers everything from 1 again and gives up the undo history; other modes carry on from
// the present counters and keep it. The result is that of the consistency check, 1 for agreement
// and 0 for a failure.
int CZarnDoc::RenumberIDs(int nMode)
{
    DiagLog("CZarnDoc::RenumberIDs(%d)\n", nMode);
    if (nMode == 0)
    {
        m_bUndoSuspended = FALSE;
        DiagLog("CZarnDoc::RenumberIDs() clears Undo buffers\n");
        // Recorded undo steps may name objects by their old ids, which would mean other objects
        // once numbering restarts at 1.
        ClearUndoBuffer();
        DiagLog("CZarnDoc::RenumberIDs() clears Undo buffers ret\n");
        RemoveUnusedSymbols(*this, this);
    }
    // Links have to be pointers before any id changes. If a connector holds FId1 40 and that
    // figure becomes 3, the pointer still leads to it, and StoreAllIds can then bring FId1 to 3.
    ResolveAllIds(FALSE);
    int nObjLimit = 0, nStpLimit = 0, nGrpLimit = 0;
    if (nMode == 0)
        m_nNextId = m_nNextStpId = m_nNextGrpId = 1;
    else
    {
        // The limits are the counters as they stood before renumbering. With m_nNextId at 50, the
        // object list gets 50 for both arguments; in mode 0 it gets 1 and 0.
        nObjLimit = m_nNextId;
        nStpLimit = m_nNextStpId;
        nGrpLimit = m_nNextGrpId;
    }
    DiagLog("CZarnDoc::RenumberIDs() m_pObjList->Renumber(%d, %d)\n", m_nNextId, nObjLimit);
    if (m_pObjList) m_pObjList->Renumber(m_nNextId, nObjLimit);
    DiagLog("CZarnDoc::RenumberIDs() m_pStapleList->Renumber(%d, %d)\n", m_nNextStpId, nStpLimit);
    if (m_pStapleList) m_pStapleList->Renumber(m_nNextStpId, nStpLimit);
    DiagLog("CZarnDoc::RenumberIDs() m_pGroupList->Renumber(%d, %d)\n", m_nNextGrpId, nGrpLimit);
    if (m_pGroupList) m_pGroupList->Renumber(m_nNextGrpId, nGrpLimit);
    // Must follow all three Renumber calls, since staples and groups refer to objects whose ids
    // have only just changed.
    StoreAllIds();
    if (nMode == 1 && m_pObjList)
    {
        // Connection points made by connector attachments that nothing uses.
        RemoveUnusedConPts(*this);
    }
    // Without a place for the code the check repairs nothing; it only logs and gives its verdict.
    return ValidateConsistency(nullptr, nullptr, nullptr, nullptr);
}

// Checks each object on its own, then counts the connections of each figure, then looks at the
// staple list and the id counters. Failures do not stop it. The result is 0 if anything failed,
// even when it was repaired in the same run, so a second call may succeed where the first did not.
int CZarnDoc::ValidateConsistency(int* pCode, int* pV1, int* pV2, int* pV3)
{
    // pCode has two uses: it receives the code and it allows repairs. A caller that passes null
    // gets a check that leaves the document as it is.
    const bool bRepair = pCode != nullptr;
    CheckResult r;
    // Every failure is logged, but each one overwrites the last in r, so the caller learns only
    // the final one.
    auto fail = [&r](int code, int a, int b, int c, const char* fmt, auto... args)
    {
        r.Fail(code, a, b, c);
        CString text;
        text.Format(fmt, args...);
        DiagLog("VALIDATION FAILED %05d: %s\n", code, text.GetString());
    };
    // What the lists hold, so that a pointer is only followed when it points
    // at one of them.
    std::unordered_set<const CObject*> objects, staples;
    if (m_pObjList)
        for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
            objects.insert(m_pObjList->GetNext(pos));
    if (m_pStapleList)
        for (POSITION pos = m_pStapleList->GetHeadPosition(); pos;)
            staples.insert(m_pStapleList->GetNext(pos));
    auto isStaple = [&staples](CStaple* p) { return p && staples.count(p) != 0; };
    // Membership is tested by address before AsFig sees the pointer, so a stray pointer is turned
    // into null without being followed. A connector from the list also gives null.
    auto isFigure = [&objects](CDiagramObject* p) -> CFigure*
    { return p && objects.count(p) ? AsFig(p) : nullptr; };
    auto isConnector = [&objects](CDiagramObject* p) -> CConnector*
    { return p && objects.count(p) ? AsCon(p) : nullptr; };

    // Starting at -1 lets an empty list pass the counter check at the end, where m_nNextId has to
    // be at least 1 and above this maximum.
    int nFigs = 0, nCons = 0, nMaxObjId = -1;
    // The first pass enters each figure with 0, and the second adds one for each connector end
    // that points at it.
    std::unordered_map<const CFigure*, int> actual;
    if (m_pObjList)
    {
        int ix = 0;
        for (POSITION pos = m_pObjList->GetHeadPosition(); pos; ++ix)
        {
            CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
            const int id = pObj->GetId();
            if (id > nMaxObjId) nMaxObjId = id;
            if (pObj->m_pStaple && !isStaple(pObj->m_pStaple))
            {
                fail(100, id, 0, 0, "m_pStaple doesn't point to staple in object of ID=%d", id);
                if (bRepair) pObj->m_pStaple = nullptr;
            }
            if (CConnector* pCon = AsCon(pObj))
            {
                ++nCons;
                // One end: its figure id, its figure pointer and its point.
                auto checkEnd = [&](int base, int& fid, CFigure*& pFig, int& conPt, int n)
                {
                    // Null here can mean no pointer, a stray one or one to a connector; the
                    // branches below tell these apart by also looking at pFig.
                    CFigure* pAsFig = isFigure(pFig);
                    // The pointer wins over the id where both exist. If FId2 is 9 but m_pFig2
                    // leads to figure 12, the failure is 240 and FId2 becomes 12. An id without a
                    // usable pointer is dropped to -1, which stands for an end tied to no figure.
                    if (fid == -1)
                    {
                        if (pFig && pAsFig)
                        {
                            fail(base + 5, id, pAsFig->GetId(), 0,
                                 "con %d has NULL FId%d but m_pFig%d pts to Fig %d", id, n, n,
                                 pAsFig->GetId());
                            if (bRepair) fid = pAsFig->GetId();
                        }
                        else if (pFig)
                        {
                            fail(base + 10, id, 0, 0,
                                 "con %d has NULL FId%d, m_pFig%d pts to non-Fig %d", id, n, n, 0);
                            if (bRepair) pFig = nullptr;
                        }
                    }
                    else if (!pFig)
                    {
                        fail(base + 20, id, fid, 0, "con %d has FId%d=%d m_pFig%d=NULL", id, n, fid,
                             n);
                        if (bRepair) fid = -1;
                    }
                    else if (!pAsFig)
                    {
                        fail(base + 30, id, fid, 0,
                             "con %d has FId%d=%d and m_pFig%d that doesn't point to fig", id, n,
                             fid, n);
                        if (bRepair) fid = -1, pFig = nullptr;
                    }
                    else if (fid != pAsFig->GetId())
                    {
                        fail(base + 40, id, fid, pAsFig->GetId(),
                             "con %d has FId%d=%d and non-matching m_pFig%d id=%d", id, n, fid, n,
                             pAsFig->GetId());
                        if (bRepair) fid = pAsFig->GetId();
                    }
                    if (conPt == -1) return;
                    // Looked up again, because a repair above may have cleared pFig. A stray
                    // m_pFig1 with connection point 4 thus fails twice, as 130 and then 141, and a
                    // repair leaves the id, the pointer and the point all unset.
                    pAsFig = isFigure(pFig);
                    if (!pAsFig)
                    {
                        fail(base + 41, id, conPt, 0,
                             "con %d has m_nConPtId%d=%d and m_pFig%d=NULL or not fig", id, n,
                             conPt, n);
                        if (bRepair) conPt = -1;
                        return;
                    }
                    // Negative points are the figure's centre and fixed
                    // anchors, which belong to no list.
                    if (conPt < 0) return;
                    CConPtList* pList = pAsFig->m_conPts.GetList(FALSE);
                    // A figure without a list fails in the same way as one whose list lacks the
                    // point. The repair keeps the figure and gives up only the point.
                    if (!pList || !pList->FindById(conPt))
                    {
                        fail(base + 42, id, conPt, pAsFig->GetId(),
                             "con %d has m_nConPtId%d=%d not valid for fig%d=%d", id, n, conPt, n,
                             pAsFig->GetId());
                        if (bRepair) conPt = -1;
                    }
                };
                // The base keeps the ends apart: end 1 reports 105 to 142, end 2 reports 205 to
                // 242. The members are passed by reference, so repairs write into the connector
                // itself.
                checkEnd(100, pCon->FId1, pCon->m_pFig1, pCon->m_nConPtId1, 1);
                checkEnd(200, pCon->FId2, pCon->m_pFig2, pCon->m_nConPtId2, 2);
            }
            else if (CFigure* pFig = AsFig(pObj))
            {
                ++nFigs;
                actual[pFig] = 0;
                // Tests only that the pointer leads to a connector in the list. Whether that
                // connector ends at this figure is left to the second pass.
                if (pFig->m_pAttachedCon1 && !isConnector(pFig->m_pAttachedCon1))
                {
                    fail(300, id, 0, 0, "fig %d has non-con as m_pAttachedCon1", id);
                    if (bRepair) pFig->m_pAttachedCon1 = nullptr;
                }
                if (pFig->m_pAttachedCon2 && !isConnector(pFig->m_pAttachedCon2))
                {
                    fail(310, id, 0, 0, "fig %d has non-con as m_pAttachedCon2", id);
                    if (bRepair) pFig->m_pAttachedCon2 = nullptr;
                }
                // Tested again instead of relying on the repair above, since without repairs a
                // stray m_pStaple is still in place.
                CStaple* pStaple = isStaple(pObj->m_pStaple) ? pObj->m_pStaple : nullptr;
                if (!pStaple) continue;
                // Which end of the staple must be this figure depends on its type. Connector and
                // lateral labels sit at m_pFig1. With a figure label, the label is m_pFig2 and the
                // figure it belongs to is m_pFig1, told apart by m_bLabel. So label 8 on a staple
                // whose m_nFig2Id is 6 fails as 410, and a repair sets both the pointer and the
                // id.
                const int type = pStaple->m_nStapleType;
                if ((type == STAPLE_CONLBL || type == STAPLE_LATLBL) &&
                    (pStaple->m_pFig1 != pFig || pStaple->m_nFig1Id != id))
                {
                    fail(400, id, pStaple->GetId(), 0,
                         type == STAPLE_CONLBL
                             ? "fig %d has CONLBL staple %d not connected to this fig"
                             : "fig %d has LATLBL staple %d not connected to this fig",
                         id, pStaple->GetId());
                    if (bRepair) pStaple->m_pFig1 = pFig, pStaple->m_nFig1Id = id;
                }
                else if (type == STAPLE_FIGLBL && pFig->m_bLabel &&
                         (pStaple->m_pFig2 != pFig || pStaple->m_nFig2Id != id))
                {
                    fail(410, id, pStaple->GetId(), 0,
                         "fig %d has FIGLBL staple %d not connected to this fig", id,
                         pStaple->GetId());
                    if (bRepair) pStaple->m_pFig2 = pFig, pStaple->m_nFig2Id = id;
                }
                else if (type == STAPLE_FIGLBL && !pFig->m_bLabel &&
                         (pStaple->m_pFig1 != pFig || pStaple->m_nFig1Id != id))
                {
                    fail(420, id, pStaple->GetId(), 0,
                         "fig %d has staple %d not connected to this fig", id, pStaple->GetId());
                    if (bRepair) pStaple->m_pFig1 = pFig, pStaple->m_nFig1Id = id;
                }
            }
            else
                fail(510, id, ix, pObj->GetKind(), "object id=%d ix=%d type (%d) not recognized",
                     id, ix, pObj->GetKind());
        }
        // A wrong figure count is reported but not corrected, even when repairs are on; the same
        // goes for the connector count below.
        if (m_pObjList->GetFigCount() != nFigs)
            fail(520, m_pObjList->GetFigCount(), nFigs, 0,
                 "object list figure count %d disagress with actual %d", m_pObjList->GetFigCount(),
                 nFigs);
        if (m_pObjList->GetConCount() != nCons)
            fail(530, m_pObjList->GetConCount(), nCons, 0,
                 "object list connector count %d disagress with actual %d",
                 m_pObjList->GetConCount(), nCons);

        // Second pass: the connections each figure really has.
        for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
            if (CConnector* pCon = AsCon(m_pObjList->GetNextObj(pos)))
                for (CFigure* pEnd : {pCon->m_pFig1, pCon->m_pFig2})
                    if (auto it = actual.find(pEnd); it != actual.end()) ++it->second;
        for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
        {
            CFigure* pFig = AsFig(m_pObjList->GetNextObj(pos));
            if (!pFig) continue;
            const int id = pFig->GetId();
            // Counts ends, not connectors: one with both ends on this figure adds 2.
            const int n = actual[pFig];
            auto endsHere = [pFig](const CConnector* pCon)
            { return pCon && (pCon->m_pFig1 == pFig || pCon->m_pFig2 == pFig); };
            // References, so that clearing c1 or c2 changes the figure's own fields.
            CConnector*& c1 = pFig->m_pAttachedCon1;
            CConnector*& c2 = pFig->m_pAttachedCon2;
            if (pFig->m_nConnected != n)
            {
                fail(600, id, pFig->m_nConnected, n,
                     "fig=%d m_nConnected(%d) disagrees with actual(%d)", id, pFig->m_nConnected,
                     n);
                if (bRepair) pFig->m_nConnected = n;
            }
            // With no connection both fields must be null. With one, c2 must be null and c1 null
            // or a connector that ends here. With two or more, both may be null, but c2 may not
            // stand alone, and those that are set must end here and differ. Only 601 and 602 are
            // repaired; 603 to 607 are just reported.
            if (n == 0)
            {
                if (c1 || c2)
                {
                    fail(601, id, 0, 0, "fig=%d has incorrect m_pAttachedCon fields", id);
                    if (bRepair) c1 = c2 = nullptr;
                }
            }
            else if (n == 1)
            {
                if (c2)
                {
                    fail(602, id, 0, 0, "fig=%d has incorrect m_pAttachedCon fields", id);
                    if (bRepair) c2 = nullptr;
                }
                if (c1 && !endsHere(c1))
                    fail(603, id, 0, 0, "fig=%d has incorrect m_pAttachedCon1 field", id);
            }
            else if (!c1 && c2)
                fail(604, id, 0, 0, "fig=%d has incorrect m_pAttachedCon1 field", id);
            else if (c1 && !c2 && !endsHere(c1))
                fail(605, id, 0, 0, "fig=%d has incorrect m_pAttachedCon1 field", id);
            else if (c1 && c2 && (!endsHere(c1) || !endsHere(c2)))
                fail(606, id, 0, 0, "fig=%d has incorrect m_pAttachedCon1 field", id);
            else if (c1 && c2 && c1 == c2)
                fail(607, id, 0, 0, "fig=%d has duplicate m_pAttachedCon fields", id);
        }
    }

    // Staples have ids of their own, counted apart from those of the objects, hence a separate
    // maximum.
    int nMaxStpId = -1;
    if (m_pStapleList)
    {
        for (POSITION pos = m_pStapleList->GetHeadPosition(); pos;)
        {
            CDiagramObject* p = m_pStapleList->GetNextObj(pos);
            if (p->GetId() > nMaxStpId) nMaxStpId = p->GetId();
            if (p->GetKind() != OBJKIND_STAPLE)
                fail(700, p->GetId(), 0, 0, "staple=%d has bad type", p->GetId());
        }
        // Only staples belong in this list, so its figure and connector counts have to stay 0.
        if (m_pStapleList->GetFigCount() != 0 || m_pStapleList->GetConCount() != 0)
            fail(456, m_pStapleList->GetFigCount(), m_pStapleList->GetConCount(), 0,
                 "staple list has non-zero fig count (%d) or con count (%d)",
                 m_pStapleList->GetFigCount(), m_pStapleList->GetConCount());
    }
    // The next id must lie above every id in use, or a new object would share its id with an old
    // one. With a highest id of 41, a counter of 41 fails and 42 passes. This is reported, not
    // repaired.
    if (m_nNextId < 1 || m_nNextId <= nMaxObjId)
        fail(800, m_nNextId, nMaxObjId, 0, "bad m_nNextId (%d) max is %d", m_nNextId, nMaxObjId);
    if (m_nNextStpId < 1 || m_nNextStpId <= nMaxStpId)
        fail(810, m_nNextStpId, nMaxStpId, 0, "bad m_nNextStpId (%d) max is %d", m_nNextStpId,
             nMaxStpId);

    // Each output may be left out on its own. After a run without failures, those given receive 0.
    if (pCode) *pCode = r.nCode;
    if (pV1) *pV1 = r.v1;
    if (pV2) *pV2 = r.v2;
    if (pV3) *pV3 = r.v3;
    if (r.nCode != 0) return 0;
    DiagLog("VALIDATION SUCCEEDED!\n");
    return 1;
}

// m_bStyleRefLoad is set just for the duration of the open call and is cleared whether the call
// succeeds or not, so the next ordinary load does not run as a style reference.
BOOL CZarnDoc::LoadStyleReference(const char* pszPath)
{
    m_bStyleRefLoad = TRUE;
    BOOL bResult = OpenWithLockMode(pszPath, FALSE);
    m_bStyleRefLoad = FALSE;
    return bResult ? TRUE : FALSE;
}

void CZarnDoc::NormalizeConPtIds()
{
    // Connector ends first: each id becomes its point's place in the list
    // its figure shows (own or the style's), counted from 1. An id the list
    // lacks, or any id of a figure without a list, leaves the end on the
    // figure itself; a free point on the figure (-2) keeps its place.
    for (POSITION pos = m_pObjList ? m_pObjList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_CONNECTOR) continue;
        auto* pCon = static_cast<CConnector*>(pObj);
        auto follow = [](CFigure* pFig, int& nConPt)
        {
            // An end without a figure has no list to look in, and -1 already means no particular
            // point.
            if (!pFig || nConPt == -1 || nConPt == -2) return;
            const CConPtList* pList = pFig->m_conPts.GetList(FALSE);
            const int i = pList ? pList->FindIndexById(nConPt) : -1;
            // The index counts from 0 and the new id from 1. In a list with ids 4, 9 and 15, an
            // end at 9 is found at index 1 and becomes 2.
            nConPt = i >= 0 ? i + 1 : -1;
        };
        follow(pCon->m_pFig1, pCon->m_nConPtId1);
        follow(pCon->m_pFig2, pCon->m_nConPtId2);
    }
    // The lists get their new ids only after all connector ends have been translated. The other
    // way round, the lookups above would search for old ids in lists that no longer hold them.
    for (POSITION pos = m_pObjList ? m_pObjList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() == OBJKIND_FIGURE)
            if (CConPtList* pList = static_cast<CFigure*>(pObj)->m_conPts.GetList(TRUE))
                pList->RenumberIds();
    }
    // The styles' lists are renumbered as well, whether or not a figure shows them, because ends
    // on figures that use a style's list were translated by that list's order.
    if (CFigStylesLibrary* pStyles = GetFigStyles())
        for (int i = 0; i < pStyles->GetCount(); ++i)
            if (CFigStyle* pStyle = pStyles->GetFigStyle(i))
                if (CConPtList* pList = pStyle->m_conPts.GetList(TRUE)) pList->RenumberIds();
}
