#include "editor/editing/undo_engine.h"

#include "editor/editing/undo_objects.h"
#include "editor/model/con_style.h"
#include "editor/model/connector.h"
#include "editor/model/diag_log.h"
#include "editor/model/end_symbol.h"
#include "editor/model/end_symbols_library.h"
#include "editor/model/fig_style.h"
#include "editor/model/figure.h"
#include "editor/model/group.h"
#include "editor/model/prop_masks.h"
#include "editor/model/shadow_effect.h"
#include "editor/model/staple.h"
#include "editor/model/styles_library.h"
#include "editor/model/general_utils.h"
#include "editor/model/zarn_doc.h"
#include "editor/model/zarn_services.h"
#include "editor/model/zarn_settings.h"
#include "platform/base/string_table.h"
#include "platform/ui/clipboard.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

namespace
{
const char* const kStepMenuTexts[] = {
    "Create Figure", "Create Connector", "Move", "Delete", "Cut", "Copy", "Paste", "Resize",
    "Move Connector", "Move to Front", "Move to Back", "Figure Properties", "Align", "Duplicate",
    "Text Edit", "Flip Connectors", "Move Label", "Connector Properties", "Split Connector",
    "Delete Junctions", "Align Text", "Make Same Size", "Space Evenly", "Center on Page", "Size to Text",
    "Scale", "Move Front One", "Move Back One", "Create Label", "Import Graphic", "Rotate Text", "Replace",
    "Replace All", "Insert Symbol", "Scroll", "Zoom", "Staple Label", "Detach Label", "Add Network Object",
    "Add Connection Point", "Delete Connection Point", "Move Connection Point", "Reshape", "Add Junction",
    "Text Margins", "Change Figure Label Styles", "Change Flow Label Styles", "Change Connector Label Styles",
    "Attach Flow Label", "Attach Figure Label", "Attach Connector Label", "Create Flow Label",
    "Create Figure Label", "Create Connector Label", "Detach from Flow", "Add Self-Transition",
    "Create Interface Symbol", "Line Spacing", "Group", "Ungroup", "Resize Group", "Ungroup All", "Regroup",
    "Activate/De-activate Container", "Apply Color Scheme", "Snip Connector", "Snip Connector Here",
    "Create Qualifier", "Create Port", "Create Connector Label", "Set Direction Indicator",
    "Change Connector Terminator", "Create Pin", "Create Listbox Pin", "Detach", "Create Entry/Exit Point",
    "Create Name Tab", "Create Parameter List", "Change Label Spacing", "Change Shadow Properties",
    "Change Figure Style", "Change Label Style", "Change Connector Style", "Create Figure Style",
    "Create Label Style", "Create Connector Style", "Delete Figure Style", "Delete Label Style",
    "Delete Connector Style", "Change Figure Styles", "Change Label Styles", "Change Connector Styles",
};
static_assert(std::size(kStepMenuTexts) == 92);

bool IsNavigationCode(int nCode)
{
    return nCode == UDMAC_PAN || nCode == UDMAC_ZOOM;
}

bool NavigationRecorded()
{
    return ZarnSettings().UndoableNavigation != 0;
}

// Kinds whose payload this engine writes and reads.
bool IsStoredKind(int nKind)
{
    switch (nKind)
    {
    case UDOC_FIGDIM:
    case UDOC_FIGPROPS:
    case UDOC_CONPROPS:
    case UDOC_CONMOVE:
    case UDOC_CONROTATE:
    case UDOC_FIGTEXT:
    case UDOC_STPMOD:
    case UDOC_DELFIG:
    case UDOC_DELCON:
    case UDOC_DELSTP:
    case UDOC_TXTROTATE:
    case UDOC_FIGCONPTS:
    case UDOC_FIGCREATE:
    case UDOC_OBJORDER:
    case UDOC_CONCREATE:
    case UDOC_STPCREATE:
    case UDOC_PASTE:
    case UDOC_CONFLIP:
    case UDOC_TOCLIPBD:
    case UDOC_ENDSTEP:
    case UDOC_BEGINSTEP:
    case UDOC_VIEW:
    case UDOC_FIGMARGINS:
    case UDOC_DOCLINESPACING:
    case UDOC_GROUP:
    case UDOC_UNGROUP:
    case UDOC_GRPCREATE:
    case UDOC_GRPDELOBJ:
    case UDOC_FIGASSIND:
    case UDOC_SHADOW:
    case UDOC_FSMOD:
    case UDOC_CSMOD:
    case UDOC_FSTYLECLRS:
    case UDOC_CSTYLECLRS:
    case UDOC_FIGCOLORS:
    case UDOC_CONCOLORS:
    case UDOC_CONENDSYM:
        return true;
    default:
        return nKind >= UDOC_FIGSTYLE && nKind <= UDOC_CONSTYLEDEL;
    }
}

int IdOf(const CDiagramItem* pItem)
{
    return pItem ? pItem->GetId() : -1;
}

// Reads the trailer that ends at pPos: its step code and size; false when
// the bytes there are no trailer.
bool ReadTrailer(const CZarnDoc& doc, const BYTE* pPos, int& nCode, int& nSize)
{
    if (!doc.m_pUndoBase || pPos - doc.m_pUndoBase < kUndoTrailerBytes || pPos[-1] != UDOC_BEGINSTEP)
        return false;
    nCode = pPos[-2];
    int32_t size;
    std::memcpy(&size, pPos - kUndoTrailerBytes, 4);
    nSize = size;
    return true;
}

// Removes an object of the object list: out of the selection, the move set
// and the list, counts kept, then deleted.
void RemoveListedObject(CZarnDoc& doc, CDiagramObject* pObj)
{
    auto take = [pObj](CObjList* pList) {
        if (!pList)
            return;
        if (POSITION pos = pList->Find(pObj))
        {
            pList->RemoveAt(pos);
            int& count = pObj->GetKind() == OBJKIND_FIGURE ? pList->m_nFigCount : pList->m_nConCount;
            if (pObj->GetKind() <= OBJKIND_CONNECTOR && count > 0)
                --count;
        }
    };
    pObj->ClearSelected();
    take(doc.m_pSelList);
    take(doc.m_pMoveSet);
    take(doc.m_pObjList);
    delete pObj;
}

CFigure* FindFig(CZarnDoc& doc, int nId)
{
    CDiagramObject* pObj = doc.m_pObjList ? doc.m_pObjList->FindById(nId) : nullptr;
    return pObj && pObj->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(pObj) : nullptr;
}

CConnector* FindCon(CZarnDoc& doc, int nId)
{
    CDiagramObject* pObj = doc.m_pObjList ? doc.m_pObjList->FindById(nId) : nullptr;
    return pObj && pObj->GetKind() == OBJKIND_CONNECTOR ? static_cast<CConnector*>(pObj) : nullptr;
}

CStaple* FindStaple(CZarnDoc& doc, int nId)
{
    return doc.m_pStapleList ? static_cast<CStaple*>(doc.m_pStapleList->FindById(nId)) : nullptr;
}

// The style tables cap the count a colour record may claim, so a damaged
// count cannot make the replay read far.
constexpr int kMaxRecordedStyles = 0x10000;

void PushConColors(CUndoStream& s, const CConAttribs& a)
{
    s.PushInt32((int32_t)a.m_crColor)
        .PushInt32((int32_t)a.m_crEnd1FillColor)
        .PushInt32((int32_t)a.m_crEnd2FillColor)
        .PushInt32((int32_t)a.m_crFIFillClr)
        .PushInt32((int32_t)a.m_crFIBdrClr);
}

// Reads the five connector colours; the attributes change only when the
// record is whole.
bool PopConColors(CUndoStream& s, CConAttribs& a)
{
    int32_t color, end1, end2, fiFill, fiBorder;
    s.PopInt32(fiBorder).PopInt32(fiFill).PopInt32(end2).PopInt32(end1).PopInt32(color);
    if (s.IsBad())
        return false;
    a.m_crColor = (COLORREF)color;
    a.m_crEnd1FillColor = (COLORREF)end1;
    a.m_crEnd2FillColor = (COLORREF)end2;
    a.m_crFIFillClr = (COLORREF)fiFill;
    a.m_crFIBdrClr = (COLORREF)fiBorder;
    return true;
}

void PopConColorsInto(const CConAttribs& from, CConAttribs& to)
{
    to.m_crColor = from.m_crColor;
    to.m_crEnd1FillColor = from.m_crEnd1FillColor;
    to.m_crEnd2FillColor = from.m_crEnd2FillColor;
    to.m_crFIFillClr = from.m_crFIFillClr;
    to.m_crFIBdrClr = from.m_crFIBdrClr;
}

CFigStyle* FindFigStyle(CZarnDoc& doc, const CString& name)
{
    CFigStylesLibrary* pLib = doc.GetFigStyles();
    return pLib ? pLib->GetFigStyle(pLib->FindByName(name)) : nullptr;
}

CConStyle* FindConStyle(CZarnDoc& doc, const CString& name)
{
    CConStylesLibrary* pLib = doc.GetConStyles();
    return pLib ? pLib->GetConStyle(pLib->FindByName(name)) : nullptr;
}

// Puts a rebuilt object back into its list at the recorded 1-based
// position; a selected one rejoins the selection.
bool RestoreListed(CZarnDoc& doc, CObjList* pList, CDiagramObject* pObj, int nPos)
{
    if (!pList)
        return false;
    int nAdded = pObj->GetKind() == OBJKIND_FIGURE      ? doc.AppendFig(pObj)
                 : pObj->GetKind() == OBJKIND_CONNECTOR ? doc.AppendCon(pObj)
                                                        : doc.AppendStaple(pObj);
    if (!nAdded)
        return false;
    int nLast = pList->GetCount();
    if (nPos >= 1 && nPos != nLast)
    {
        if (pObj->GetKind() == OBJKIND_STAPLE)
            doc.MoveStapleToIndex(nLast, nPos);
        else
            doc.MoveObjToZPos(nLast, nPos, TRUE);
    }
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
                          T* (*find)(CZarnDoc&, int), bool& bRepaint)
{
    auto* pObj = new T(&doc);
    int32_t pos = 0;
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
    return pObj->IsSelected();
}

// Empties the clipboard when it holds a diagram of this program, then lets
// what stays on it outlive the program.
void EmptyOwnClipboard()
{
    UINT nFormat = RegisterClipboardFormat(kNativeClipboardFormat);
    if (nFormat && OpenClipboard(nullptr))
    {
        if (IsClipboardFormatAvailable(nFormat))
            EmptyClipboard();
        CloseClipboard();
    }
    OleFlushClipboard();
}

// After a replay the stored ids are the truth: objects, staples and group
// members take their pointers from them again.
void RelinkDocument(CZarnDoc& doc)
{
    if (!doc.m_pObjList)
        return;
    doc.m_pObjList->ResolveIds(doc.m_pObjList);
    if (doc.m_pStapleList)
        doc.m_pStapleList->ResolveIds(doc.m_pObjList);
    if (doc.m_pGroupList)
        doc.m_pGroupList->LinkMembers(doc.m_pObjList);
}

int LogArgs(CUndoEngine& engine, CZarnDoc& doc, int nKind, ...)
{
    va_list args;
    va_start(args, nKind);
    int nResult = engine.Log(doc, nKind, args);
    va_end(args);
    return nResult;
}
} // namespace

const char* GetUndoStepMenuText(int nCode)
{
    return (nCode >= 1 && nCode <= 92) ? kStepMenuTexts[nCode - 1] : "";
}

void RegisterUndoStrings()
{
    RegisterString(IDS_UNDO_NO_MEMORY, "The Undo feature will not work for this operation.\nContinue?");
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

CUndoStream& CUndoEngine::WriteUndoRecord(CZarnDoc& doc, CUndoStream& s, int nKind, va_list argsIn)
{
    va_list args;
    va_copy(args, argsIn);
    switch (nKind)
    {
    case UDOC_FIGDIM:
    {
        CDiagramObject* pObj = va_arg(args, CDiagramObject*);
        const RECT* pRect = va_arg(args, const RECT*);
        RECT rect = pRect ? *pRect : RECT{0, 0, 0, 0};
        s.PushInt32(IdOf(pObj)).PushRect(rect);
        break;
    }
    case UDOC_FIGCREATE:
    case UDOC_CONCREATE:
    case UDOC_STPCREATE:
    case UDOC_CONFLIP:
        s.PushInt32(IdOf(va_arg(args, CDiagramObject*)));
        break;
    case UDOC_GROUP:
    case UDOC_GRPCREATE:
        s.PushInt32(IdOf(va_arg(args, CDiagramItem*)));
        break;
    case UDOC_UNGROUP:
    {
        CGroup* pGroup = va_arg(args, CGroup*);
        int nPos = va_arg(args, int);
        int nCount = 0;
        for (POSITION pos = pGroup ? pGroup->GetFirstMemberPos() : nullptr; pos; ++nCount)
            s.PushInt32(pGroup->GetNextMemberNode(pos)->m_nId);
        s.PushInt32(nCount).PushInt32(nPos).PushInt32(IdOf(pGroup));
        break;
    }
    case UDOC_OBJORDER:
    {
        CDiagramObject* pObj = va_arg(args, CDiagramObject*);
        int nPos = (doc.m_pObjList && pObj) ? doc.m_pObjList->IndexOf(pObj) + 1 : 0;
        s.PushInt32(IdOf(pObj)).PushInt32(nPos);
        break;
    }
    case UDOC_ENDSTEP:
        s.PushInt32(va_arg(args, int));
        break;
    case UDOC_BEGINSTEP:
    {
        int nCode = va_arg(args, int);
        int nSize = va_arg(args, int);
        s.PushInt32(nSize).PushByte((BYTE)nCode);
        break;
    }
    case UDOC_VIEW:
    {
        int x = va_arg(args, int);
        int y = va_arg(args, int);
        double zoom = va_arg(args, double);
        s.PushInt32(x).PushInt32(y).PushDouble(zoom);
        break;
    }
    case UDOC_FIGMARGINS:
        s.PushInt32(doc.m_nFigMarginLeft)
            .PushInt32(doc.m_nFigMarginTop)
            .PushInt32(doc.m_nFigMarginRight)
            .PushInt32(doc.m_nFigMarginBottom)
            .PushInt32(va_arg(args, int));
        break;
    case UDOC_DOCLINESPACING:
        s.PushPair(doc.m_lineSpacing.m_nMode, doc.m_lineSpacing.m_fValue);
        break;
    case UDOC_GRPDELOBJ:
    {
        CDiagramItem* pGroup = va_arg(args, CDiagramItem*);
        CDiagramObject* pObj = va_arg(args, CDiagramObject*);
        s.PushInt32(IdOf(pObj)).PushInt32(IdOf(pGroup));
        break;
    }
    case UDOC_FIGPROPS:
        PushFigureRecord(s, *va_arg(args, CFigure*));
        break;
    case UDOC_CONPROPS:
        PushConnectorRecord(s, *va_arg(args, CConnector*));
        break;
    case UDOC_CONMOVE:
    case UDOC_CONROTATE:
    {
        CConnector* pCon = va_arg(args, CConnector*);
        s.PushInt32(pCon->GetId())
            .PushInt32(IdOf(pCon->m_pFig1))
            .PushInt32(IdOf(pCon->m_pFig2))
            .PushInt32(pCon->m_nConPtId1)
            .PushInt32(pCon->m_nConPtId2)
            .PushInt32(pCon->m_ptEnd1.x)
            .PushInt32(pCon->m_ptEnd1.y)
            .PushInt32(pCon->m_ptEnd2.x)
            .PushInt32(pCon->m_ptEnd2.y);
        break;
    }
    case UDOC_FIGTEXT:
    {
        CFigure* pFig = va_arg(args, CFigure*);
        int nSection = va_arg(args, int);
        CString text, inits;
        pFig->GetTexts(text, inits, nSection);
        s.PushInt32(pFig->GetId()).PushInt32(nSection).PushString(text).PushString(inits);
        break;
    }
    case UDOC_STPMOD:
    {
        CStaple* pStaple = va_arg(args, CStaple*);
        s.PushInt32(IdOf(pStaple->m_pCon));
        PushStapleRecord(s, *pStaple);
        break;
    }
    case UDOC_DELFIG:
    {
        CFigure* pFig = va_arg(args, CFigure*);
        s.PushInt32(va_arg(args, int));
        PushFigureRecord(s, *pFig);
        break;
    }
    case UDOC_DELCON:
    {
        CConnector* pCon = va_arg(args, CConnector*);
        s.PushInt32(va_arg(args, int));
        PushConnectorRecord(s, *pCon);
        break;
    }
    case UDOC_DELSTP:
    {
        CStaple* pStaple = va_arg(args, CStaple*);
        s.PushInt32(va_arg(args, int));
        PushStapleRecord(s, *pStaple);
        break;
    }
    case UDOC_TXTROTATE:
    {
        CFigure* pFig = va_arg(args, CFigure*);
        s.PushInt32(pFig->GetId()).PushInt16(pFig->m_nTextRotate);
        break;
    }
    case UDOC_FIGCONPTS:
    {
        CFigure* pFig = va_arg(args, CFigure*);
        CConPtList* pOwn = pFig->m_conPts.HasOwnList() ? pFig->m_conPts.GetList(TRUE) : nullptr;
        if (pOwn)
            PushConPtList(s, *pOwn);
        s.PushInt32(pOwn ? 1 : 0).PushInt32(pFig->GetId());
        break;
    }
    case UDOC_SHADOW:
    {
        CShadowEffect shadow;
        if (doc.m_pShadow)
            shadow = *doc.m_pShadow;
        s.PushRecord(shadow);
        break;
    }
    case UDOC_FSMOD:
    {
        CFigStyle* pStyle = va_arg(args, CFigStyle*);
        PushFigAttribs(s, pStyle->m_attribs);
        s.PushInt32(pStyle->m_nHeight).PushInt32(pStyle->m_nWidth).PushString(pStyle->m_strName);
        break;
    }
    case UDOC_CSMOD:
    {
        CConStyle* pStyle = va_arg(args, CConStyle*);
        s.PushRecord(pStyle->m_attribs).PushString(pStyle->m_strName);
        break;
    }
    case UDOC_FSTYLECLRS:
    {
        int n = 0;
        if (CFigStylesLibrary* pLib = doc.GetFigStyles())
            for (CFigStyle* pStyle; (pStyle = pLib->GetFigStyle(n)) != nullptr; ++n)
                s.PushRecord(pStyle->m_attribs.m_fill)
                    .PushInt32((int32_t)pStyle->m_attribs.m_crBorderColor)
                    .PushInt32((int32_t)pStyle->m_attribs.m_crTextColor)
                    .PushString(pStyle->m_strName);
        s.PushInt32(n);
        break;
    }
    case UDOC_CSTYLECLRS:
    {
        int n = 0;
        if (CConStylesLibrary* pLib = doc.GetConStyles())
            for (CConStyle* pStyle; (pStyle = pLib->GetConStyle(n)) != nullptr; ++n)
            {
                PushConColors(s, pStyle->m_attribs);
                s.PushString(pStyle->m_strName);
            }
        s.PushInt32(n);
        break;
    }
    case UDOC_FIGCOLORS:
    {
        CFigure* pFig = va_arg(args, CFigure*);
        s.PushRecord(pFig->m_attribs.m_fill)
            .PushInt32((int32_t)pFig->m_attribs.m_crBorderColor)
            .PushInt32((int32_t)pFig->m_attribs.m_crTextColor)
            .PushInt32(pFig->GetId());
        break;
    }
    case UDOC_CONCOLORS:
    {
        CConnector* pCon = va_arg(args, CConnector*);
        PushConColors(s, pCon->m_attribs);
        s.PushInt32(pCon->GetId());
        break;
    }
    case UDOC_CONENDSYM:
    {
        CConnector* pCon = va_arg(args, CConnector*);
        int nEnd = va_arg(args, int);
        CEndSymbolsLibrary* pLib = doc.GetEndSymbols();
        CEndSymbol* pSym = (pLib && (nEnd == 1 || nEnd == 2))
                               ? pLib->GetSymbol(nEnd == 1 ? pCon->m_attribs.m_nEnd1 : pCon->m_attribs.m_nEnd2)
                               : nullptr;
        // Without a symbol to name the record holds the id -1 alone, so that
        // the reader can tell it from a whole one.
        if (pSym)
            s.PushString(pSym->m_strName).PushInt32(nEnd).PushInt32(pCon->GetId());
        else
            s.PushInt32(-1);
        break;
    }
    default:
        // Kinds without payload: the kind byte alone.
        break;
    }
    va_end(args);
    return s.PushByte((BYTE)nKind);
}

int CUndoEngine::MeasureUndoRecord(CZarnDoc& doc, int nKind, va_list args)
{
    CUndoStream counter;
    return WriteUndoRecord(doc, counter, nKind, args).GetCount();
}

int CUndoEngine::EnsureUndoSpace(CZarnDoc& doc, int nBytes)
{
    if (!doc.m_hUndoBuffer || !doc.m_pUndoBase)
        return 0;
    int nFree = doc.m_nUndoAlloc - doc.m_nUndoUsed;
    if (nBytes <= nFree)
        return 1;
    size_t nGrow = ((size_t)(nBytes - nFree) / kUndoBlockSize + 1) * kUndoBlockSize;
    size_t nNewSize = (size_t)doc.m_nUndoAlloc + nGrow;
    if (nNewSize > (size_t)INT32_MAX)
        return 0;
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
    if (!doc.m_hUndoBuffer || !doc.m_pUndoBase || doc.m_bUndoSuspended)
        return 0;
    if (doc.m_nUndoStepStart >= 0 && doc.IsUndoStepFailed())
    {
        // The step before failed half way: its records have no trailer, and
        // the steps before it cannot be undone past the changes it made.
        doc.ClearUndoBuffer();
    }
    if (doc.m_nUndoSteps == kMaxUndoSteps)
        DropOldestStep(doc);
    DiagLog("UNDO  UndoBeginStep(%s)\n", GetUndoStepName(nCode));
    doc.m_nUndoStepBytes = 0;
    doc.m_nUndoCode = nCode;
    doc.m_nUndoStepStart = doc.m_nUndoUsed;
    if (!IsNavigationCode(nCode) || NavigationRecorded())
        LogArgs(*this, doc, UDOC_ENDSTEP, doc.IsModified() ? 1 : 0);
    return 1;
}

int CUndoEngine::Log(CZarnDoc& doc, int nKind, va_list args)
{
    // Without a buffer undo is simply unavailable; the change goes on.
    if (!doc.m_hUndoBuffer)
        return 1;
    if (doc.m_bUndoSuspended || doc.m_nUndoCode < 0)
        return 1;
    if (nKind == UDOC_VIEW && !NavigationRecorded())
        return 1;
    if (!IsStoredKind(nKind))
    {
        DiagLog("UNDO    UndoLog(%s) not stored\n", GetUndoRecordName(nKind));
        return 1;
    }
    int nBytes = MeasureUndoRecord(doc, nKind, args);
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
    WriteUndoRecord(doc, stream, nKind, args);
    doc.m_pUndoWrite = pPos;
    doc.m_nUndoStepBytes += stream.GetCount();
    doc.m_nUndoUsed = (int)(pPos - doc.m_pUndoBase);
    return 1;
}

int CUndoEngine::EndStep(CZarnDoc& doc)
{
    if (doc.m_bUndoSuspended || !doc.m_pUndoBase || doc.m_pUndoWrite == doc.m_pUndoBase)
    {
        if (!doc.IsUndoStepFailed())
            doc.m_nUndoStepStart = -1;
        return 1;
    }
    if (!IsNavigationCode(doc.m_nUndoCode) || NavigationRecorded())
    {
        int nUsedBefore = doc.m_nUndoUsed;
        doc.m_nUndoStepBytes += kUndoTrailerBytes;
        LogArgs(*this, doc, UDOC_BEGINSTEP, doc.m_nUndoCode, doc.m_nUndoStepBytes);
        if (doc.m_nUndoUsed > nUsedBefore && !doc.m_bUndoSuspended && doc.m_nUndoCode >= 0)
            ++doc.m_nUndoSteps;
    }
    doc.m_nUndoStepBytes = 0;
    // A failed step keeps its start, so that its caller can still roll it back.
    if (!doc.IsUndoStepFailed())
        doc.m_nUndoStepStart = -1;
    return 1;
}

int CUndoEngine::ContinueLastStep(CZarnDoc& doc, int nCode)
{
    int nStored = 0, nSize = 0;
    if (doc.m_nUndoCode < 0 || doc.m_nUndoSteps < 1 || doc.m_nUndoStepBytes != 0 || doc.m_nUndoStepStart >= 0 ||
        !ReadTrailer(doc, doc.m_pUndoWrite, nStored, nSize) || nSize < kUndoOpenBytes + kUndoTrailerBytes ||
        nSize > doc.m_nUndoUsed)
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
    if (pSize)
        *pSize = nSize;
    return nCode;
}

void CUndoEngine::DropOldestStep(CZarnDoc& doc)
{
    if (doc.m_nUndoSteps <= 0 || doc.m_nUndoUsed <= 0 || !doc.m_pUndoBase || doc.m_pUndoWrite == doc.m_pUndoBase)
    {
        doc.ClearUndoBuffer();
        return;
    }
    // Walk back over the trailers, newest first, to the end of the oldest
    // step. Trailers are read whatever the open code is.
    BYTE* pEnd = doc.m_nUndoStepStart >= 0 ? doc.m_pUndoBase + doc.m_nUndoStepStart : doc.m_pUndoWrite;
    int nCode = 0, nSize = 0;
    for (int i = 0; i < doc.m_nUndoSteps; ++i)
    {
        if (!ReadTrailer(doc, pEnd, nCode, nSize) || nSize < kUndoTrailerBytes || nSize > pEnd - doc.m_pUndoBase)
        {
            doc.ClearUndoBuffer();
            return;
        }
        if (i < doc.m_nUndoSteps - 1)
            pEnd -= nSize;
    }
    if (pEnd - doc.m_pUndoBase != nSize || nSize > doc.m_nUndoUsed)
    {
        doc.ClearUndoBuffer();
        return;
    }
    std::memmove(doc.m_pUndoBase, pEnd, (size_t)(doc.m_nUndoUsed - nSize));
    doc.m_nUndoUsed -= nSize;
    doc.m_pUndoWrite -= nSize;
    if (doc.m_nUndoStepStart >= 0)
        doc.m_nUndoStepStart -= nSize;
    if (--doc.m_nUndoSteps == 0 && doc.m_nUndoStepStart < 0)
        doc.ClearUndoBuffer();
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
    if (nCode < 0)
        return;
    if (nSize < kUndoTrailerBytes || nSize > doc.m_nUndoUsed)
    {
        // A trailer whose size does not fit the stored bytes: the history is damaged.
        doc.ClearUndoBuffer();
        return;
    }
    doc.m_pUndoWrite -= nSize;
    doc.m_nUndoUsed -= nSize;
    if (--doc.m_nUndoSteps == 0)
        doc.ClearUndoBuffer();
}

int CUndoEngine::Replay(CZarnDoc& doc, const BYTE* pStop, int nCode)
{
    BYTE* pPos = doc.m_pUndoWrite;
    CUndoStream s(&pPos, pStop);
    bool bRepaint = false;
    bool bRebuildSelection = false;
    while (pPos > pStop)
    {
        BYTE kind = 0;
        s.PopByte(kind);
        if (s.IsBad())
            break;
        DiagLog("UNDO  Undo(%s)\n", GetUndoRecordName(kind));
        int32_t id = -1;
        if (kind == UDOC_ENDSTEP)
        {
            int32_t modified = 0;
            s.PopInt32(modified);
            if (!s.IsBad())
                doc.SetModifiedFlag(modified ? TRUE : FALSE);
            break;
        }
        switch (kind)
        {
        case UDOC_BEGINSTEP:
        {
            BYTE code = 0;
            int32_t size = 0;
            s.PopByte(code).PopInt32(size);
            nCode = code;
            break;
        }
        case UDOC_FIGDIM:
        {
            RECT rect;
            s.PopRect(rect).PopInt32(id);
            if (CFigure* pFig = s.IsBad() ? nullptr : FindFig(doc, id))
            {
                doc.SetFigBounds(pFig, rect);
                bRepaint = true;
            }
            break;
        }
        case UDOC_FIGPROPS:
        {
            CFigure scratch(&doc);
            if (!PopFigureRecord(s, scratch))
                break;
            if (CFigure* pFig = FindFig(doc, scratch.GetId()))
            {
                pFig->m_attribs = scratch.m_attribs;
                pFig->m_nStyle = scratch.m_nStyle;
                pFig->m_strText = scratch.m_strText;
                pFig->m_strTextInits = scratch.m_strTextInits;
                if (scratch.m_conPts.HasOwnList())
                    pFig->m_conPts.SetListCopy(scratch.m_conPts.GetList(TRUE));
                else
                    pFig->m_conPts.ClearOwnList();
                pFig->LinkStyleConPts();
                doc.RecalcConsAtFig(pFig);
                doc.InvalidateConsAtFig(pFig);
                bRepaint = true;
            }
            break;
        }
        case UDOC_CONPROPS:
        {
            CConnector scratch(&doc);
            if (!PopConnectorRecord(s, scratch))
                break;
            if (CConnector* pCon = FindCon(doc, scratch.GetId()))
            {
                scratch.ResolveIds(doc.m_pObjList);
                BOOL bSelected = pCon->m_bSelected, bMark = pCon->m_bMark;
                pCon->Assign(scratch);
                pCon->m_bSelected = bSelected;
                pCon->m_bMark = bMark;
                bRepaint = true;
            }
            break;
        }
        case UDOC_CONMOVE:
        case UDOC_CONROTATE:
        {
            int32_t f1, f2, cp1, cp2, x1, y1, x2, y2;
            s.PopInt32(y2).PopInt32(x2).PopInt32(y1).PopInt32(x1).PopInt32(cp2).PopInt32(cp1).PopInt32(f2).PopInt32(f1);
            s.PopInt32(id);
            if (CConnector* pCon = s.IsBad() ? nullptr : FindCon(doc, id))
            {
                pCon->m_pFig1 = f1 == -1 ? nullptr : FindFig(doc, f1);
                pCon->m_pFig2 = f2 == -1 ? nullptr : FindFig(doc, f2);
                pCon->m_nConPtId1 = cp1;
                pCon->m_nConPtId2 = cp2;
                pCon->m_ptEnd1 = CPoint(x1, y1);
                pCon->m_ptEnd2 = CPoint(x2, y2);
                pCon->StoreIds();
                bRepaint = true;
            }
            break;
        }
        case UDOC_FIGTEXT:
        {
            int32_t section = -1;
            CString text, inits;
            s.PopString(inits).PopString(text).PopInt32(section).PopInt32(id);
            if (CFigure* pFig = s.IsBad() ? nullptr : FindFig(doc, id))
            {
                doc.SetFigText(pFig, text, inits, section);
                bRepaint = true;
            }
            break;
        }
        case UDOC_STPMOD:
        {
            CStaple scratch(&doc);
            int32_t conId = -1;
            if (!PopStapleRecord(s, scratch) || s.PopInt32(conId).IsBad())
                break;
            if (CStaple* pStaple = FindStaple(doc, scratch.GetId()))
            {
                for (CDiagramObject* pTied : {(CDiagramObject*)pStaple->m_pCon, (CDiagramObject*)pStaple->m_pFig1,
                                              (CDiagramObject*)pStaple->m_pFig2})
                    if (pTied && pTied->m_pStaple == pStaple)
                        pTied->m_pStaple = nullptr;
                pStaple->Assign(scratch);
                pStaple->ResolveIds(doc.m_pObjList);
                bRepaint = true;
            }
            break;
        }
        case UDOC_DELFIG:
            if (RestoreDeletedObject<CFigure>(doc, s, PopFigureRecord, FindFig, bRepaint))
                bRebuildSelection = true;
            break;
        case UDOC_DELCON:
            if (RestoreDeletedObject<CConnector>(doc, s, PopConnectorRecord, FindCon, bRepaint))
                bRebuildSelection = true;
            break;
        case UDOC_DELSTP:
        {
            auto* pStaple = new CStaple(&doc);
            int32_t pos = 0;
            if (!PopStapleRecord(s, *pStaple) || s.PopInt32(pos).IsBad() || FindStaple(doc, pStaple->GetId()))
            {
                delete pStaple;
                break;
            }
            if (!RestoreListed(doc, doc.m_pStapleList, pStaple, pos))
            {
                delete pStaple;
                break;
            }
            pStaple->ResolveIds(doc.m_pObjList);
            doc.InvalidateObj(pStaple->m_pCon);
            doc.InvalidateObj(pStaple->m_pFig1);
            doc.InvalidateObj(pStaple->m_pFig2);
            bRepaint = true;
            break;
        }
        case UDOC_TXTROTATE:
        {
            int16_t rotate = 0;
            s.PopInt16(rotate).PopInt32(id);
            if (CFigure* pFig = s.IsBad() ? nullptr : FindFig(doc, id))
            {
                doc.SetFigTextRotation(pFig, rotate, TRUE);
                bRepaint = true;
            }
            break;
        }
        case UDOC_FIGCONPTS:
        {
            int32_t own = 0;
            s.PopInt32(id).PopInt32(own);
            CFigure* pFig = s.IsBad() ? nullptr : FindFig(doc, id);
            CFigure scratch(&doc);
            if (own && !PopConPtList(s, scratch.m_conPts))
                break;
            if (pFig)
            {
                CFigPropMask mask;
                mask.m_bConPts = TRUE;
                doc.ApplyFigProps(pFig, nullptr, 0, 0, 0, 0, -1, nullptr, nullptr,
                                  own ? scratch.m_conPts.GetList(TRUE) : nullptr, mask, FALSE, TRUE);
                bRepaint = true;
            }
            break;
        }
        case UDOC_FIGCREATE:
            s.PopInt32(id);
            if (CFigure* pFig = s.IsBad() ? nullptr : FindFig(doc, id))
            {
                doc.DeleteFig(pFig, TRUE);
                bRepaint = true;
            }
            break;
        case UDOC_CONCREATE:
            s.PopInt32(id);
            if (CConnector* pCon = s.IsBad() ? nullptr : FindCon(doc, id))
            {
                doc.UnlinkCon(pCon);
                pCon->m_pFig1 = pCon->m_pFig2 = nullptr;
                pCon->FId1 = pCon->FId2 = -1;
                pCon->m_nConPtId1 = pCon->m_nConPtId2 = -1;
                doc.DeselectCon(pCon, FALSE);
                doc.DropFromGroupMembers(pCon);
                RemoveListedObject(doc, pCon);
                bRepaint = true;
            }
            break;
        case UDOC_STPCREATE:
            s.PopInt32(id);
            if (CStaple* pStaple = s.IsBad() ? nullptr : FindStaple(doc, id))
            {
                doc.DeleteStaple(pStaple);
                bRepaint = true;
            }
            break;
        case UDOC_OBJORDER:
        {
            int32_t pos = 0;
            s.PopInt32(pos).PopInt32(id);
            CDiagramObject* pObj = doc.m_pObjList ? doc.m_pObjList->FindById(id) : nullptr;
            if (pObj && doc.MoveObjToZPos(doc.m_pObjList->IndexOf(pObj) + 1, pos, TRUE))
                bRepaint = true;
            break;
        }
        case UDOC_CONFLIP:
            s.PopInt32(id);
            if (CConnector* pCon = s.IsBad() ? nullptr : FindCon(doc, id))
            {
                doc.FlipConnector(pCon, TRUE);
                bRepaint = true;
            }
            break;
        case UDOC_TOCLIPBD:
            if (m_emptyOwnClipboard)
                m_emptyOwnClipboard();
            else
                EmptyOwnClipboard();
            break;
        case UDOC_VIEW:
        {
            int32_t x = 0, y = 0;
            double zoom = 0;
            s.PopDouble(zoom).PopInt32(y).PopInt32(x);
            if (!s.IsBad() && m_restoreView)
            {
                doc.SuspendUndo();
                m_restoreView(doc, x, y, zoom);
                doc.ResumeUndo();
            }
            break;
        }
        case UDOC_FIGMARGINS:
        {
            int32_t left, top, right, bottom, styles;
            s.PopInt32(styles).PopInt32(bottom).PopInt32(right).PopInt32(top).PopInt32(left);
            if (!s.IsBad())
            {
                // The figures (and with the flag the figure styles) take the
                // old margins again, not only the document.
                doc.ApplyFigMargins(left, right, top, bottom, styles ? TRUE : FALSE);
                bRepaint = true;
            }
            break;
        }
        case UDOC_DOCLINESPACING:
        {
            int32_t mode = 0;
            float value = 0;
            s.PopPair(mode, value);
            if (!s.IsBad())
            {
                doc.m_lineSpacing.m_nMode = mode;
                doc.m_lineSpacing.m_fValue = value;
            }
            break;
        }
        case UDOC_GROUP:
        case UDOC_GRPCREATE:
            s.PopInt32(id);
            if (CGroup* pGroup = (s.IsBad() || !doc.m_pGroupList) ? nullptr : doc.m_pGroupList->FindById(id))
            {
                doc.DeleteGroup(pGroup);
                bRepaint = true;
            }
            break;
        case UDOC_UNGROUP:
        {
            int32_t pos = 0, count = 0;
            s.PopInt32(id).PopInt32(pos).PopInt32(count);
            if (s.IsBad() || count < 0 || (size_t)count * 4 > (size_t)(pPos - pStop))
            {
                s.SetBad();
                break;
            }
            std::vector<int32_t> ids((size_t)count);
            for (int32_t i = 0; i < count; ++i)
                s.PopInt32(ids[(size_t)i]);
            if (s.IsBad() || count == 0 || !doc.m_pGroupList || doc.m_pGroupList->FindById(id))
                break;
            auto* pGroup = new (std::nothrow) CGroup;
            if (!pGroup)
                break;
            pGroup->SetId(id);
            // Read last node first; adding each at the head keeps the order.
            for (int32_t memberId : ids)
                pGroup->AddMember(memberId, nullptr);
            if (!doc.AppendGroup(pGroup))
            {
                delete pGroup;
                break;
            }
            doc.MoveGroupToIndex(doc.m_pGroupList->GetCount(), pos);
            pGroup->ResolveIds(doc.m_pObjList);
            doc.m_pGroupList->LinkMembers(doc.m_pObjList);
            pGroup->SelectIfMemberSelected();
            bRebuildSelection = true;
            bRepaint = true;
            break;
        }
        case UDOC_GRPDELOBJ:
        {
            int32_t groupId = 0;
            s.PopInt32(groupId).PopInt32(id);
            CGroup* pGroup = (s.IsBad() || !doc.m_pGroupList) ? nullptr : doc.m_pGroupList->FindById(groupId);
            CDiagramObject* pObj = (pGroup && doc.m_pObjList) ? doc.m_pObjList->FindById(id) : nullptr;
            if (!pObj)
                break;
            if (!pGroup->HasMemberId(id))
                pGroup->AddMember(id, pObj);
            if (pObj->IsSelected() != pGroup->IsSelected())
            {
                pGroup->ClearSelected();
                bRebuildSelection = true;
            }
            pGroup->ResolveIds(doc.m_pObjList);
            CGroup* pPresent = pObj->m_pGroup;
            pObj->m_pGroup = (!pPresent || pPresent == pGroup ||
                              doc.m_pGroupList->IndexOf(pGroup) > doc.m_pGroupList->IndexOf(pPresent))
                                 ? pGroup
                                 : pPresent;
            doc.InvalidateGroup(pGroup);
            break;
        }
        case UDOC_SHADOW:
        {
            CShadowEffect shadow;
            s.PopRecord(shadow);
            if (!s.IsBad())
            {
                doc.SetShadowSettings(&shadow);
                bRepaint = true;
            }
            break;
        }
        case UDOC_FSMOD:
        {
            CString name;
            int32_t height = 0, width = 0;
            CFigAttribs attribs;
            s.PopString(name).PopInt32(width).PopInt32(height);
            PopFigAttribs(s, attribs);
            if (CFigStyle* pStyle = s.IsBad() ? nullptr : FindFigStyle(doc, name))
            {
                pStyle->m_attribs = attribs;
                pStyle->m_nHeight = height;
                pStyle->m_nWidth = width;
                bRepaint = true;
            }
            break;
        }
        case UDOC_CSMOD:
        {
            CString name;
            CConAttribs attribs;
            s.PopString(name).PopRecord(attribs);
            if (CConStyle* pStyle = s.IsBad() ? nullptr : FindConStyle(doc, name))
            {
                pStyle->m_attribs = attribs;
                bRepaint = true;
            }
            break;
        }
        case UDOC_FSTYLECLRS:
        {
            int32_t n = 0;
            s.PopInt32(n);
            if (n < 0 || n > kMaxRecordedStyles)
                s.SetBad();
            for (int i = 0; i < n && !s.IsBad(); ++i)
            {
                CString name;
                int32_t text = 0, border = 0;
                CFillEffect fill;
                s.PopString(name).PopInt32(text).PopInt32(border).PopRecord(fill);
                if (CFigStyle* pStyle = s.IsBad() ? nullptr : FindFigStyle(doc, name))
                {
                    pStyle->m_attribs.m_fill = fill;
                    pStyle->m_attribs.m_crBorderColor = (COLORREF)border;
                    pStyle->m_attribs.m_crTextColor = (COLORREF)text;
                    bRepaint = true;
                }
            }
            break;
        }
        case UDOC_CSTYLECLRS:
        {
            int32_t n = 0;
            s.PopInt32(n);
            if (n < 0 || n > kMaxRecordedStyles)
                s.SetBad();
            for (int i = 0; i < n && !s.IsBad(); ++i)
            {
                CString name;
                CConAttribs colors;
                if (s.PopString(name).IsBad() || !PopConColors(s, colors))
                    break;
                if (CConStyle* pStyle = FindConStyle(doc, name))
                {
                    PopConColorsInto(colors, pStyle->m_attribs);
                    bRepaint = true;
                }
            }
            break;
        }
        case UDOC_FIGCOLORS:
        {
            int32_t text = 0, border = 0;
            CFillEffect fill;
            s.PopInt32(id).PopInt32(text).PopInt32(border).PopRecord(fill);
            if (CFigure* pFig = s.IsBad() ? nullptr : FindFig(doc, id))
            {
                CFigAttribs colors;
                colors.m_fill = fill;
                colors.m_crBorderColor = (COLORREF)border;
                colors.m_crTextColor = (COLORREF)text;
                CFigPropMask mask;
                mask.m_bBorderColor = mask.m_bTextColor = TRUE;
                mask.m_fillMask.SetAll(TRUE);
                doc.ApplyFigProps(pFig, &colors, 0, 0, 0, 0, -1, nullptr, nullptr, nullptr, mask, FALSE, TRUE);
                bRepaint = true;
            }
            break;
        }
        case UDOC_CONCOLORS:
        {
            CConAttribs colors;
            if (s.PopInt32(id).IsBad() || !PopConColors(s, colors))
                break;
            if (CConnector* pCon = FindCon(doc, id))
            {
                PopConColorsInto(colors, pCon->m_attribs);
                bRepaint = true;
            }
            break;
        }
        case UDOC_CONENDSYM:
        {
            s.PopInt32(id);
            if (s.IsBad() || id == -1)
                break;
            int32_t end = 0;
            CString name;
            s.PopInt32(end).PopString(name);
            CEndSymbolsLibrary* pLib = doc.GetEndSymbols();
            int nIndex = (!s.IsBad() && pLib) ? pLib->FindByName(name) : -1;
            CConnector* pCon = nIndex >= 0 && (end == 1 || end == 2) ? FindCon(doc, id) : nullptr;
            if (pCon && doc.SetConEndSymbol(pCon, end, nIndex))
                bRepaint = true;
            break;
        }
        default:
            // Kinds stored without payload.
            break;
        }
        if (s.IsBad())
            break;
    }
    if (s.IsBad())
    {
        DiagLog("UNDO  Undo: damaged undo buffer, history cleared\n");
        doc.ClearUndoBuffer();
        return -1;
    }
    RelinkDocument(doc);
    if (bRebuildSelection)
        doc.RebuildSelection();
    if (bRepaint)
        doc.UpdateAllViews(nullptr, 0, nullptr);
    return nCode;
}

int CUndoEngine::Undo(CZarnDoc& doc)
{
    DiagLog("USER  Undo\n");
    if (!doc.m_hUndoBuffer || !doc.m_pUndoBase || doc.m_bUndoSuspended)
        return 0;

    if (doc.m_nUndoStepStart >= 0)
    {
        // Roll back the step being built (or the one that failed half way):
        // its records only, down to its own opening record.
        int nStart = doc.m_nUndoStepStart;
        int nOpen = doc.TakeUndoStepCode();
        int nResult = Replay(doc, doc.m_pUndoBase + nStart, nOpen);
        if (nResult == -1 || !doc.m_pUndoBase)
            return nOpen;
        doc.m_pUndoWrite = doc.m_pUndoBase + nStart;
        doc.m_nUndoUsed = nStart;
        doc.m_nUndoStepBytes = 0;
        doc.m_nUndoStepStart = -1;
        int nLast = 0, nSize = 0;
        doc.m_nUndoCode = (doc.m_nUndoSteps > 0 && ReadTrailer(doc, doc.m_pUndoWrite, nLast, nSize)) ? nLast : -1;
        RelinkDocument(doc);
        return nOpen;
    }

    if (!doc.CanUndo())
        return 0;
    int nKept = doc.TakeUndoStepCode();
    int nCode = Replay(doc, doc.m_pUndoBase, nKept);
    if (nCode == -1)
        return 0;
    doc.m_nUndoCode = nKept;
    DropLastStep(doc);
    return nCode;
}

CString GetUndoMenuText(CZarnDoc& doc)
{
    CString menu;
    LoadResString(menu, IDS_UNDO_MENU);
    if (menu.IsEmpty())
        menu = "&Undo";
    if (!doc.CanUndo())
        return menu;
    int nCode = doc.GetLastUndoStep(nullptr);
    if (nCode < 1)
        return menu;
    CString name, shortcut;
    LoadResString(name, IDS_UNDO_MENU + nCode);
    if (name.IsEmpty())
        name = GetUndoStepMenuText(nCode);
    LoadResString(shortcut, IDS_UNDO_SHORTCUT);
    return menu + " " + name + "\t" + (shortcut.IsEmpty() ? CString("Ctrl+Z") : shortcut);
}

int DoEditUndo(CZarnDoc& doc)
{
    if (!doc.m_pUndoBase || doc.m_nUndoUsed <= 0 || doc.m_pUndoWrite <= doc.m_pUndoBase)
        return 0;
    int nCode = Undo(&doc);
    if (doc.m_pSelList && !doc.m_pSelList->IsEmpty())
        doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, 0, 1);
    if (nCode == UDMAC_SCALE)
        if (IZarnShell* pShell = GetZarnShell())
            pShell->EnterUIMode(6, 0);
    return nCode;
}

void LogViewNavigation(CZarnDoc& doc, int nCode, int x, int y, double zoom)
{
    if (nCode == UDMAC_PAN && doc.m_nUndoSteps > 0 && doc.m_nUndoStepStart < 0 &&
        doc.GetLastUndoStep(nullptr) == UDMAC_PAN)
        return;
    UndoBeginStep(&doc, nCode);
    UndoLog(&doc, UDOC_VIEW, x, y, zoom);
    doc.UndoEndStep();
}
