#include "editor/editing/undo_engine.h"

#include "editor/editing/undo_kinds.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/objects/group.h"
#include "editor/model/flows/cons_at_fig_index.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "platform/base/string_table.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace
{
const char* const kStepMenuTexts[] = {
    "Create Figure",
    "Create Connector",
    "Move",
    "Delete",
    "Cut",
    "Copy",
    "Paste",
    "Resize",
    "Move Connector",
    "Move to Front",
    "Move to Back",
    "Figure Properties",
    "Align",
    "Duplicate",
    "Text Edit",
    "Flip Connectors",
    "Move Label",
    "Connector Properties",
    "Split Connector",
    "Delete Junctions",
    "Align Text",
    "Make Same Size",
    "Space Evenly",
    "Center on Page",
    "Size to Text",
    "Scale",
    "Move Front One",
    "Move Back One",
    "Create Label",
    "Import Graphic",
    "Rotate Text",
    "Replace",
    "Replace All",
    "Insert Symbol",
    "Scroll",
    "Zoom",
    "Staple Label",
    "Detach Label",
    "Add Network Object",
    "Add Connection Point",
    "Delete Connection Point",
    "Move Connection Point",
    "Reshape",
    "Add Junction",
    "Text Margins",
    "Change Figure Label Styles",
    "Change Flow Label Styles",
    "Change Connector Label Styles",
    "Attach Flow Label",
    "Attach Figure Label",
    "Attach Connector Label",
    "Create Flow Label",
    "Create Figure Label",
    "Create Connector Label",
    "Detach from Flow",
    "Add Self-Transition",
    "Create Interface Symbol",
    "Line Spacing",
    "Group",
    "Ungroup",
    "Resize Group",
    "Ungroup All",
    "Regroup",
    "Activate/De-activate Container",
    "Apply Color Scheme",
    "Snip Connector",
    "Snip Connector Here",
    "Create Qualifier",
    "Create Port",
    "Create Connector Label",
    "Set Direction Indicator",
    "Change Connector Terminator",
    "Create Pin",
    "Create Listbox Pin",
    "Detach",
    "Create Entry/Exit Point",
    "Create Name Tab",
    "Create Parameter List",
    "Change Label Spacing",
    "Change Shadow Properties",
    "Change Figure Style",
    "Change Label Style",
    "Change Connector Style",
    "Create Figure Style",
    "Create Label Style",
    "Create Connector Style",
    "Delete Figure Style",
    "Delete Label Style",
    "Delete Connector Style",
    "Change Figure Styles",
    "Change Label Styles",
    "Change Connector Styles",
};
static_assert(std::size(kStepMenuTexts) == 92);

bool IsNavigationCode(int nCode)
{
    return nCode == UDMAC_PAN || nCode == UDMAC_ZOOM;
}

// Records whose replay the indexes of identifiers and of the connectors at
// each figure follow: they change neither the object list nor the figures
// a connector ends on, or only by what their replay reports. A record of
// connector ends changes them when the connector comes back to other
// figures; a created figure or connector is deleted (deleting keeps the
// connectors' index true); a deleted one comes back with its ends as
// identifiers, which only the relinking after the replay resolves.
bool KeepsObjectIndexes(int nKind)
{
    switch (nKind)
    {
    case UDOC_FIGDIM:
    case UDOC_FIGTEXT:
    case UDOC_TXTROTATE:
    case UDOC_CONMOVE:
    case UDOC_CONROTATE:
    case UDOC_FIGCREATE:
    case UDOC_CONCREATE:
    case UDOC_DELFIG:
    case UDOC_DELCON:
        return true;
    default:
        return false;
    }
}

bool NavigationRecorded()
{
    return ZarnSettings().UndoableNavigation != 0;
}

// Reads the trailer that ends at pPos: its step code and size; false when
// the bytes there are no trailer.
bool ReadTrailer(const CZarnDoc& doc, const BYTE* pPos, int& nCode, int& nSize)
{
    if (!doc.m_pUndoBase || pPos - doc.m_pUndoBase < kUndoTrailerBytes ||
        pPos[-1] != UDOC_BEGINSTEP)
        return false;
    nCode = pPos[-2];
    int32_t size;
    std::memcpy(&size, pPos - kUndoTrailerBytes, 4);
    nSize = size;
    return true;
}

// After a replay the stored ids are the truth: objects, staples and group
// members take their pointers from them again. The staple update between
// the two staple passes drops staples that tie nothing any more and puts
// labels and pins back next to what they belong to in the z-order.
void RelinkDocument(CZarnDoc& doc, bool bUpdateStaples = true)
{
    if (!doc.m_pObjList) return;
    doc.m_pObjList->ResolveIds(doc.m_pObjList);
    if (doc.m_pStapleList)
    {
        doc.m_pStapleList->ResolveIds(doc.m_pObjList);
        if (bUpdateStaples)
        {
            doc.UpdateStaples(0);
            doc.m_pStapleList->ResolveIds(doc.m_pObjList);
        }
    }
    if (doc.m_pGroupList) doc.m_pGroupList->LinkMembers(doc.m_pObjList);
}
} // namespace

const char* GetUndoStepMenuText(int nCode)
{
    return (nCode >= 1 && nCode <= 92) ? kStepMenuTexts[nCode - 1] : "";
}

void RegisterUndoStrings()
{
    RegisterString(IDS_UNDO_NO_MEMORY,
                   "The Undo feature will not work for this operation.\nContinue?");
    RegisterString(IDS_UNDO_SHORTCUT, "Ctrl+Z");
    RegisterString(IDS_UNDO_MENU, "&Undo");
    for (int nCode = 1; nCode <= 92; ++nCode)
        RegisterString(IDS_UNDO_MENU + nCode, kStepMenuTexts[nCode - 1]);
}

CUndoEngine& GetStandardUndoEngine()
{
    static CUndoEngine engine;
    return engine;
}

void InstallStandardUndoEngine()
{
    RegisterUndoStrings();
    SetUndoEngine(&GetStandardUndoEngine());
}

CUndoStream& CUndoEngine::WriteUndoRecord(CZarnDoc& doc, CUndoStream& s, const CUndoRecordBase& rec)
{
    // A kind outside the table is its kind byte alone.
    if (const CUndoKindEntry* pEntry = FindUndoKind(rec.m_nKind)) pEntry->m_pfnWrite(doc, s, rec);
    return s.PushByte((BYTE)rec.m_nKind);
}

int CUndoEngine::MeasureUndoRecord(CZarnDoc& doc, const CUndoRecordBase& rec)
{
    CUndoStream counter;
    return WriteUndoRecord(doc, counter, rec).GetCount();
}

int CUndoEngine::EnsureUndoSpace(CZarnDoc& doc, int nBytes)
{
    if (!doc.m_hUndoBuffer || !doc.m_pUndoBase) return 0;
    int nFree = doc.m_nUndoAlloc - doc.m_nUndoUsed;
    if (nBytes <= nFree) return 1;
    size_t nGrow = ((size_t)(nBytes - nFree) / kUndoBlockSize + 1) * kUndoBlockSize;
    size_t nNewSize = (size_t)doc.m_nUndoAlloc + nGrow;
    if (nNewSize > (size_t)INT32_MAX) return 0;
    GlobalUnlock(doc.m_hUndoBuffer);
    doc.m_pUndoBase = nullptr;
    HGLOBAL hNew = GlobalReAlloc(doc.m_hUndoBuffer, nNewSize, GMEM_MOVEABLE);
    if (hNew)
    {
        // The old block stays the buffer when it cannot grow, with all its steps.
        doc.m_hUndoBuffer = hNew;
        doc.m_nUndoAlloc = (int)nNewSize;
        DiagLog("INFO  UndoBuffer expanded to %ld\n", (long)doc.m_nUndoAlloc);
    }
    doc.m_pUndoBase = static_cast<BYTE*>(GlobalLock(doc.m_hUndoBuffer));
    doc.m_pUndoWrite = doc.m_pUndoBase ? doc.m_pUndoBase + doc.m_nUndoUsed : nullptr;
    return (hNew && doc.m_pUndoBase) ? 1 : 0;
}

int CUndoEngine::BeginStep(CZarnDoc& doc, int nCode)
{
    if (!doc.m_hUndoBuffer || !doc.m_pUndoBase || doc.m_bUndoSuspended) return 0;
    if (doc.m_nUndoStepStart >= 0 && doc.IsUndoStepFailed())
    {
        // The step before failed half way: its records have no trailer, and
        // the steps before it cannot be undone past the changes it made.
        doc.ClearUndoBuffer();
    }
    if (doc.m_nUndoSteps == kMaxUndoSteps) DropOldestStep(doc);
    DiagLog("UNDO  UndoBeginStep(%s)\n", GetUndoStepName(nCode));
    doc.m_nUndoStepBytes = 0;
    doc.m_nUndoCode = nCode;
    doc.m_nUndoStepStart = doc.m_nUndoUsed;
    if (!IsNavigationCode(nCode) || NavigationRecorded())
        Log(doc, CUndoRecord<UDOC_ENDSTEP>{doc.IsModified() ? 1 : 0});
    return 1;
}

int CUndoEngine::Log(CZarnDoc& doc, const CUndoRecordBase& rec)
{
    const int nKind = rec.m_nKind;
    // Without a buffer undo is simply unavailable; the change goes on.
    if (!doc.m_hUndoBuffer) return 1;
    if (doc.m_bUndoSuspended || doc.m_nUndoCode < 0) return 1;
    if (nKind == UDOC_VIEW && !NavigationRecorded()) return 1;
    if (!FindUndoKind(nKind))
    {
        DiagLog("UNDO    UndoLog(%s) not stored\n", GetUndoRecordName(nKind));
        return 1;
    }
    int nBytes = MeasureUndoRecord(doc, rec);
    if (!EnsureUndoSpace(doc, nBytes))
    {
        if (FormatMessageBoxId(MB_OKCANCEL | MB_ICONQUESTION, IDS_UNDO_NO_MEMORY) == IDCANCEL)
        {
            doc.m_nUndoCode = -2;
            return 0;
        }
        doc.ClearUndoBuffer();
        return 1;
    }
    DiagLog("UNDO    UndoLog(%s)\n", GetUndoRecordName(nKind));
    BYTE* pPos = doc.m_pUndoWrite;
    CUndoStream stream(&pPos);
    WriteUndoRecord(doc, stream, rec);
    doc.m_pUndoWrite = pPos;
    doc.m_nUndoStepBytes += stream.GetCount();
    doc.m_nUndoUsed = (int)(pPos - doc.m_pUndoBase);
    return 1;
}

int CUndoEngine::EndStep(CZarnDoc& doc)
{
    if (doc.m_bUndoSuspended || !doc.m_pUndoBase || doc.m_pUndoWrite == doc.m_pUndoBase)
    {
        if (!doc.IsUndoStepFailed()) doc.m_nUndoStepStart = -1;
        return 1;
    }
    if (!IsNavigationCode(doc.m_nUndoCode) || NavigationRecorded())
    {
        int nUsedBefore = doc.m_nUndoUsed;
        doc.m_nUndoStepBytes += kUndoTrailerBytes;
        Log(doc, CUndoRecord<UDOC_BEGINSTEP>{doc.m_nUndoCode, doc.m_nUndoStepBytes});
        if (doc.m_nUndoUsed > nUsedBefore && !doc.m_bUndoSuspended && doc.m_nUndoCode >= 0)
            ++doc.m_nUndoSteps;
    }
    doc.m_nUndoStepBytes = 0;
    // A failed step keeps its start, so that its caller can still roll it back.
    if (!doc.IsUndoStepFailed()) doc.m_nUndoStepStart = -1;
    return 1;
}

int CUndoEngine::ContinueLastStep(CZarnDoc& doc, int nCode)
{
    int nStored = 0, nSize = 0;
    if (doc.m_nUndoCode < 0 || doc.m_nUndoSteps < 1 || doc.m_nUndoStepBytes != 0 ||
        doc.m_nUndoStepStart >= 0 || !ReadTrailer(doc, doc.m_pUndoWrite, nStored, nSize) ||
        nSize < kUndoOpenBytes + kUndoTrailerBytes || nSize > doc.m_nUndoUsed)
        return 0;
    doc.m_pUndoWrite -= kUndoTrailerBytes;
    doc.m_nUndoUsed -= kUndoTrailerBytes;
    --doc.m_nUndoSteps;
    doc.m_nUndoCode = nCode == -3 ? nStored : nCode;
    doc.m_nUndoStepBytes = nSize - kUndoTrailerBytes;
    doc.m_nUndoStepStart = doc.m_nUndoUsed - doc.m_nUndoStepBytes;
    return 1;
}

int CUndoEngine::GetLastStepCode(CZarnDoc& doc, const BYTE* pPos, int* pSize)
{
    if (doc.m_nUndoCode < 0 || doc.m_nUndoSteps <= 0 || !doc.m_pUndoBase || pPos <= doc.m_pUndoBase)
        return doc.m_nUndoCode;
    int nCode = 0, nSize = 0;
    if (!ReadTrailer(doc, pPos, nCode, nSize))
    {
        doc.ClearUndoBuffer();
        return -1;
    }
    if (pSize) *pSize = nSize;
    return nCode;
}

void CUndoEngine::DropOldestStep(CZarnDoc& doc)
{
    if (doc.m_nUndoSteps <= 0 || doc.m_nUndoUsed <= 0 || !doc.m_pUndoBase ||
        doc.m_pUndoWrite == doc.m_pUndoBase)
    {
        doc.ClearUndoBuffer();
        return;
    }
    // Walk back over the trailers, newest first, to the end of the oldest
    // step. Trailers are read whatever the open code is.
    BYTE* pEnd =
        doc.m_nUndoStepStart >= 0 ? doc.m_pUndoBase + doc.m_nUndoStepStart : doc.m_pUndoWrite;
    int nCode = 0, nSize = 0;
    for (int i = 0; i < doc.m_nUndoSteps; ++i)
    {
        if (!ReadTrailer(doc, pEnd, nCode, nSize) || nSize < kUndoTrailerBytes ||
            nSize > pEnd - doc.m_pUndoBase)
        {
            doc.ClearUndoBuffer();
            return;
        }
        if (i < doc.m_nUndoSteps - 1) pEnd -= nSize;
    }
    if (pEnd - doc.m_pUndoBase != nSize || nSize > doc.m_nUndoUsed)
    {
        doc.ClearUndoBuffer();
        return;
    }
    std::memmove(doc.m_pUndoBase, pEnd, (size_t)(doc.m_nUndoUsed - nSize));
    doc.m_nUndoUsed -= nSize;
    doc.m_pUndoWrite -= nSize;
    if (doc.m_nUndoStepStart >= 0) doc.m_nUndoStepStart -= nSize;
    if (--doc.m_nUndoSteps == 0 && doc.m_nUndoStepStart < 0) doc.ClearUndoBuffer();
}

void CUndoEngine::DropLastStep(CZarnDoc& doc)
{
    if (doc.m_nUndoSteps <= 0 || doc.m_nUndoUsed <= 0)
    {
        doc.ClearUndoBuffer();
        return;
    }
    int nSize = 0;
    int nCode = GetLastStepCode(doc, doc.m_pUndoWrite, &nSize);
    if (nCode < 0) return;
    if (nSize < kUndoTrailerBytes || nSize > doc.m_nUndoUsed)
    {
        // A trailer whose size does not fit the stored bytes: the history is damaged.
        doc.ClearUndoBuffer();
        return;
    }
    doc.m_pUndoWrite -= nSize;
    doc.m_nUndoUsed -= nSize;
    if (--doc.m_nUndoSteps == 0) doc.ClearUndoBuffer();
}

int CUndoEngine::Replay(CZarnDoc& doc, const BYTE* pStop, int nCode)
{
    BYTE* pPos = doc.m_pUndoWrite;
    CUndoStream s(&pPos, pStop);
    CUndoReplay replay{doc, s, *this, pPos, pStop, nCode};
    {
        // Through a run of records that change neither the object list nor
        // the figures a connector ends on (the undo of a move or of a
        // Replace All), objects are found by identifier and the connectors at
        // each figure by lookup, each index built once for the run. Any other
        // record may change either, so both are dropped before it; a record
        // of connector ends that moved a connector to other figures drops the
        // connectors' index after it. An index kept by a caller is set aside
        // meanwhile.
        CConsAtFigIndex* pCallers = std::exchange(doc.m_pConsAtFig, nullptr);
        CConsAtFigScope consAtFig(doc);
        consAtFig.Drop();
        CObjIdTable ids;
        // Two objects with one identifier: a deletion cannot tell which one
        // the index must name next, so it drops the index.
        bool bSharedIds = false;
        CObjList* pObjs = doc.m_pObjList && !doc.m_pObjList->m_pIdIndex ? doc.m_pObjList : nullptr;
        auto dropIndexes = [&]
        {
            consAtFig.Drop();
            if (pObjs) pObjs->m_pIdIndex = nullptr;
        };
        while (pPos > pStop)
        {
            BYTE kind = 0;
            s.PopByte(kind);
            if (s.IsBad()) break;
            DiagLog("UNDO  Undo(%s)\n", GetUndoRecordName(kind));
            if (kind == UDOC_BEGINSTEP || kind == UDOC_ENDSTEP)
            {
                // The step's bounds change nothing of the objects.
            }
            else if (!KeepsObjectIndexes(kind))
                dropIndexes();
            else
            {
                if (pObjs && !pObjs->m_pIdIndex)
                {
                    // The first object of each identifier, as a walk finds it.
                    ids.Clear();
                    ids.Reserve((size_t)pObjs->GetCount());
                    bSharedIds = false;
                    for (POSITION pos = pObjs->GetHeadPosition(); pos;)
                    {
                        CDiagramObject* pObj = pObjs->GetNextObj(pos);
                        bSharedIds |= !ids.Insert(pObj->GetId(), pObj);
                    }
                    pObjs->m_pIdIndex = &ids;
                }
                consAtFig.Keep();
            }
            replay.m_bConFigsKept = false;
            replay.m_pAdded = nullptr;
            replay.m_pRemoved = nullptr;
            // A byte that names no kind is passed over.
            if (const CUndoKindEntry* pEntry = FindUndoKind(kind)) pEntry->m_pfnReplay(replay);
            if ((kind == UDOC_CONMOVE || kind == UDOC_CONROTATE) && !replay.m_bConFigsKept)
                consAtFig.Drop();
            if (pObjs && pObjs->m_pIdIndex)
            {
                if (replay.m_pRemoved)
                {
                    if (bSharedIds)
                        pObjs->m_pIdIndex = nullptr;
                    else if (ids.Find(replay.m_nRemovedId) == replay.m_pRemoved)
                        ids.Erase(replay.m_nRemovedId);
                }
                if (replay.m_pAdded) ids.Insert(replay.m_pAdded->GetId(), replay.m_pAdded);
            }
            if (replay.m_bEnd || s.IsBad()) break;
        }
        dropIndexes();
        doc.m_pConsAtFig = pCallers;
    }
    if (s.IsBad())
    {
        DiagLog("UNDO  Undo: damaged undo buffer, history cleared\n");
        doc.ClearUndoBuffer();
        return -1;
    }
    RelinkDocument(doc);
    if (replay.m_bRebuildSelection) doc.RebuildSelection();
    if (replay.m_bRepaint) doc.UpdateAllViews(nullptr, 0, nullptr);
    return replay.m_nCode;
}

int CUndoEngine::Undo(CZarnDoc& doc)
{
    DiagLog("USER  Undo\n");
    if (!doc.m_hUndoBuffer || !doc.m_pUndoBase || doc.m_bUndoSuspended) return 0;

    if (doc.m_nUndoStepStart >= 0)
    {
        // Roll back the step being built (or the one that failed half way):
        // its records only, down to its own opening record.
        int nStart = doc.m_nUndoStepStart;
        int nOpen = doc.TakeUndoStepCode();
        int nResult = Replay(doc, doc.m_pUndoBase + nStart, nOpen);
        if (nResult == -1 || !doc.m_pUndoBase) return nOpen;
        doc.m_pUndoWrite = doc.m_pUndoBase + nStart;
        doc.m_nUndoUsed = nStart;
        doc.m_nUndoStepBytes = 0;
        doc.m_nUndoStepStart = -1;
        int nLast = 0, nSize = 0;
        doc.m_nUndoCode =
            (doc.m_nUndoSteps > 0 && ReadTrailer(doc, doc.m_pUndoWrite, nLast, nSize)) ? nLast : -1;
        // The replay above updated the staples while nothing was recorded.
        RelinkDocument(doc, false);
        return nOpen;
    }

    if (!doc.CanUndo()) return 0;
    int nKept = doc.TakeUndoStepCode();
    int nCode = Replay(doc, doc.m_pUndoBase, nKept);
    if (nCode == -1) return 0;
    doc.m_nUndoCode = nKept;
    DropLastStep(doc);
    return nCode;
}

CString GetUndoMenuText(CZarnDoc& doc)
{
    CString menu;
    LoadResString(menu, IDS_UNDO_MENU);
    if (menu.IsEmpty()) menu = "&Undo";
    if (!doc.CanUndo()) return menu;
    int nCode = doc.GetLastUndoStep(nullptr);
    if (nCode < 1) return menu;
    CString name, shortcut;
    LoadResString(name, IDS_UNDO_MENU + nCode);
    if (name.IsEmpty()) name = GetUndoStepMenuText(nCode);
    LoadResString(shortcut, IDS_UNDO_SHORTCUT);
    return menu + " " + name + "\t" + (shortcut.IsEmpty() ? CString("Ctrl+Z") : shortcut);
}

int DoEditUndo(CZarnDoc& doc)
{
    if (!doc.m_pUndoBase || doc.m_nUndoUsed <= 0 || doc.m_pUndoWrite <= doc.m_pUndoBase) return 0;
    int nCode = Undo(&doc);
    if (doc.m_pSelList && !doc.m_pSelList->IsEmpty())
        doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, 0, 1);
    if (nCode == UDMAC_SCALE)
        if (IZarnShell* pShell = GetZarnShell()) pShell->EnterUIMode(6, 0);
    return nCode;
}

void LogViewNavigation(CZarnDoc& doc, int nCode, int x, int y, double zoom)
{
    if (nCode == UDMAC_PAN && doc.m_nUndoSteps > 0 && doc.m_nUndoStepStart < 0 &&
        doc.GetLastUndoStep(nullptr) == UDMAC_PAN)
        return;
    UndoBeginStep(&doc, nCode);
    UndoLog<UDOC_VIEW>(&doc, x, y, zoom);
    doc.UndoEndStep();
}
