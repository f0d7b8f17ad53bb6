// The document's answers to the symbol and style tables: which figure
// symbols, end symbols and styles its figures, labels and connectors use,
// the renumbering of those references when a table entry goes, and the
// document's calls on its graphics store and its picture figures.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/attributes/graphic_list.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/objects/picture_figure.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"

#include <memory>
#include <new>
#include <vector>

namespace
{
// Walks front to back and does nothing for a null list. The kind test is what makes the unchecked
// casts in the callbacks valid, so a callback has to cast to the class that belongs to the kind it
// asked for.
template <class Fn> void ForEachOfKind(CObjList* pList, int kind, Fn fn)
{
    if (!pList) return;
    for (POSITION pos = pList->GetHeadPosition(); pos;)
    {
        CDiagramObject* p = pList->GetNextObj(pos);
        if (p && p->GetKind() == kind) fn(p);
    }
}

// Stops at the first object fn accepts. A null list answers false, so without objects a table
// entry counts as unused by the document.
template <class Fn> bool AnyOfKind(CObjList* pList, int kind, Fn fn)
{
    if (!pList) return false;
    // From the front: the newest objects are the likeliest users.
    for (POSITION pos = pList->GetTailPosition(); pos;)
    {
        CDiagramObject* p = pList->GetPrevObj(pos);
        if (p && p->GetKind() == kind && fn(p)) return true;
    }
    return false;
}

// An object the scan above found to be of the asked kind, as that kind.
CFigure* FigOfKind(CDiagramObject* p)
{
    // A static_cast checks nothing at run time; it holds because both scans test GetKind before
    // they call fn.
    return static_cast<CFigure*>(p);
}
CConnector* ConOfKind(CDiagramObject* p)
{
    return static_cast<CConnector*>(p);
}
} // namespace

bool CZarnDoc::IsFigSymbolUsed(int index)
{
    return AnyOfKind(m_pObjList, OBJKIND_FIGURE,
                     [&](CDiagramObject* p)
                     {
                         const CFigure* f = FigOfKind(p);
                         // A figure showing a picture is no user of a symbol, whatever index it
                         // still carries. ReplaceFigSymbolIndex leaves such figures out as well.
                         return !f->HasPicture() && f->m_attribs.m_nSymbol == index;
                     });
}

// Expects that no symbol figure uses the entry any more, which RemoveUnused checks first. With
// deleted = 5 a figure at 7 moves to 6 and one at 4 stays, but one still at 5 would slip to 4 and
// show another symbol.
void CZarnDoc::ShiftFigSymbolIndexes(int deleted)
{
    ForEachOfKind(m_pObjList, OBJKIND_FIGURE,
                  [&](CDiagramObject* p)
                  {
                      CFigure* f = FigOfKind(p);
                      if (f->HasPicture()) return;
                      if (f->m_attribs.m_nSymbol >= deleted) --f->m_attribs.m_nSymbol;
                      if (f->m_attribs.m_nIcon >= deleted) --f->m_attribs.m_nIcon;
                  });
}

void CZarnDoc::ReplaceFigSymbolIndex(int oldIndex, int newIndex)
{
    ForEachOfKind(m_pObjList, OBJKIND_FIGURE,
                  [&](CDiagramObject* p)
                  {
                      CFigure* f = FigOfKind(p);
                      if (!f->HasPicture() && f->m_attribs.m_nSymbol == oldIndex)
                          f->m_attribs.m_nSymbol = newIndex;
                  });
    // Styles hold symbol indexes of their own. If they kept the old one, RemoveUnused would find
    // the merged copy still in use by a style and never remove it.
    if (m_pFigStyles) m_pFigStyles->ReplaceSymbolIndex(oldIndex, newIndex);
}

bool CZarnDoc::IsEndSymbolUsed(int index)
{
    return AnyOfKind(m_pObjList, OBJKIND_CONNECTOR,
                     [&](CDiagramObject* p)
                     {
                         const CConnector* c = ConOfKind(p);
                         // Either end is enough: a connector can use two different end symbols,
                         // and an entry may go only when neither refers to it.
                         return c->m_attribs.m_nEnd1 == index || c->m_attribs.m_nEnd2 == index;
                     });
}

// As with figure symbols, the entry has to be unused beforehand. Each end is renumbered by itself:
// with deleted = 3, ends 2 and 6 become 2 and 5.
void CZarnDoc::ShiftEndSymbolIndexes(int deleted)
{
    ForEachOfKind(m_pObjList, OBJKIND_CONNECTOR,
                  [&](CDiagramObject* p)
                  {
                      CConnector* c = ConOfKind(p);
                      if (c->m_attribs.m_nEnd1 >= deleted) --c->m_attribs.m_nEnd1;
                      if (c->m_attribs.m_nEnd2 >= deleted) --c->m_attribs.m_nEnd2;
                  });
}

bool CZarnDoc::IsFigStyleUsed(int index)
{
    return AnyOfKind(m_pObjList, OBJKIND_FIGURE,
                     [&](CDiagramObject* p) { return FigOfKind(p)->m_nStyle == index; });
}

bool CZarnDoc::IsConStyleUsed(int index)
{
    return AnyOfKind(m_pObjList, OBJKIND_CONNECTOR,
                     [&](CDiagramObject* p) { return ConOfKind(p)->m_nStyle == index; });
}

// Works in two passes with the same index. The one with bBefore set detaches the figures of the
// style while its entry can still be read; the other renumbers the references once the entry is
// gone. Without the first pass, a figure would lose its style before it had its own copy of the
// connection points.
void CZarnDoc::OnFigStyleDeleted(int index, bool bBefore)
{
    if (bBefore)
    {
        // The figures keep what they inherited from the style that goes.
        ForEachOfKind(m_pObjList, OBJKIND_FIGURE,
                      [&](CDiagramObject* p)
                      {
                          CFigure* f = FigOfKind(p);
                          if (f->m_nStyle != index) return;
                          // m_nStyle stays as it is here, because the second pass finds the
                          // figures of the deleted style by it.
                          f->m_attribs.m_bBindToStyle = 0;
                          f->m_conPts.MakeOwnCopy();
                      });
        return;
    }
    ForEachOfKind(m_pObjList, OBJKIND_FIGURE,
                  [&](CDiagramObject* p)
                  {
                      CFigure* f = FigOfKind(p);
                      // With index = 3, a figure at 3 gets -1, one at 5 moves to 4 and one at 2 is
                      // untouched.
                      if (f->m_nStyle == index)
                          f->m_nStyle = -1;
                      else if (f->m_nStyle > index)
                          --f->m_nStyle;
                      // Comes after the renumbering, so that the figure already carries its new
                      // index, and runs also for figures whose index did not change.
                      f->LinkStyleConPts();
                  });
    // A null sender leaves no view out of the update.
    UpdateAllViews(nullptr);
}

// One pass is enough here: a connector takes no copy from the style, so the binding is cleared in
// the same step that sets the index to -1. Higher indexes move down by one.
void CZarnDoc::OnConStyleDeleted(int index)
{
    ForEachOfKind(m_pObjList, OBJKIND_CONNECTOR,
                  [&](CDiagramObject* p)
                  {
                      CConnector* c = ConOfKind(p);
                      if (c->m_nStyle == index)
                      {
                          c->m_nStyle = -1;
                          c->m_attribs.m_bBindToStyle = 0;
                      }
                      else if (c->m_nStyle > index)
                          --c->m_nStyle;
                  });
    UpdateAllViews(nullptr);
}

// Builds the figure completely before the document sees it. With nType 0 the default fill and
// behavior flags stay and no outline is traced.
BOOL AddGraphicFigure(CZarnDoc& doc, int nCode, DWORD hPicture, int nType, CPoint pt, int nWidth,
                      int nHeight)
{
    CFigAttribs attribs;
    attribs.m_nPictureType = nType;
    attribs.m_hPicture = hPicture;
    if (nType)
    {
        attribs.ClearFill();
        SetPictureFigFlags(attribs.m_dwBehavior);
    }
    std::unique_ptr<CFigure> pFig(new (std::nothrow) CFigure(
        pt, nHeight, nWidth, attribs, -1, FALSE, "", "", FALSE, FALSE, FALSE, &doc));
    if (!pFig) return FALSE;
    // The outline of the picture's visible part; the figure's rectangle
    // stays its outline when tracing finds nothing.
    const TracePictureFn pfnTrace = ZarnServices().pfnTracePicture;
    // Tracing is optional: it needs a picture type, a handle, the setting and an installed
    // routine, since the service pointer may be null.
    if (nType && hPicture && ZarnSettings().NonRectBounds && pfnTrace)
    {
        // Sized for the largest hot zone. The tracer is given no capacity, so it has to keep
        // within kMaxPoints by itself.
        std::vector<POINT> pts(CHotZone::kMaxPoints);
        int n = 0;
        if (pfnTrace(nType, hPicture, n, pts.data()) >= CHotZone::kMinPoints)
            pFig->SetHotZonePoints(n, pts.data());
    }
    // When the document refuses the figure, pFig still owns it and deletes it on return. Releasing
    // before this call would leak it on failure; not releasing after success would delete a figure
    // the document holds.
    if (!doc.InsertNewFig(nCode, pFig.get(), FALSE, FALSE, nullptr, FALSE)) return FALSE;
    pFig.release(); // the document owns it now
    return TRUE;
}

void CZarnDoc::UnregisterGraphic(int type, DWORD handle)
{
    if (m_pGraphicList)
        m_pGraphicList->RegisterDealloc(type, reinterpret_cast<HGLOBAL>((uintptr_t)handle));
}

// The handle goes in and out: the store may put another one in its place, so the caller has to
// keep the value it gets back. Without a store the result is 0 and the handle is unchanged.
int CZarnDoc::RegisterGraphic(int type, DWORD& handle)
{
    if (!m_pGraphicList) return 0;
    HGLOBAL h = reinterpret_cast<HGLOBAL>((uintptr_t)handle);
    int result = m_pGraphicList->RegisterAlloc(type, h, false);
    handle = (DWORD)(uintptr_t)h;
    return result;
}

void CZarnDoc::ReconstructGraphicsList()
{
    if (!m_pGraphicList) return;
    DiagLog("SMEM  CZarnDoc::ReconstructGraphicsList() Begun\n");
    // The old records have to go first, or the uses counted below would be added to them.
    m_pGraphicList->DeleteAll();
    // Every picture of a figure style, then of a figure, in table and list
    // order; fn may replace the handle in place.
    auto forEachPicture = [&](auto fn)
    {
        if (m_pFigStyles)
            for (int i = 0; i < m_pFigStyles->GetCount(); ++i)
            {
                CFigStyle* pStyle = m_pFigStyles->GetFigStyle(i);
                // Label styles are passed over even when their attributes hold a picture.
                if (pStyle && !pStyle->m_bLabel && pStyle->m_attribs.HasPicture())
                    fn(pStyle->m_attribs);
            }
        if (m_pObjList)
            for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
            {
                CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
                if (pObj->GetKind() != 0) continue;
                CFigure* pFig = static_cast<CFigure*>(pObj);
                if (pFig->HasPicture()) fn(pFig->m_attribs);
            }
    };
    // Counting every use first and resharing afterwards keeps the first
    // occurrence of each content as the one that survives.
    forEachPicture(
        [&](CFigAttribs& a)
        {
            HGLOBAL h = reinterpret_cast<HGLOBAL>((uintptr_t)a.m_hPicture);
            // h is a local copy that is not written back, so this pass leaves the handles in
            // styles and figures as they were.
            m_pGraphicList->RegisterAlloc(a.m_nPictureType, h, true);
        });
    forEachPicture(
        [&](CFigAttribs& a)
        {
            HGLOBAL h = reinterpret_cast<HGLOBAL>((uintptr_t)a.m_hPicture);
            // The attributes come by reference, so this assignment changes the style or figure
            // itself. It is made only when Reshare reports success; otherwise the old handle
            // stays.
            if (m_pGraphicList->Reshare(a.m_nPictureType, h)) a.m_hPicture = (DWORD)(uintptr_t)h;
        });
    DiagLog("SMEM  CZarnDoc::ReconstructGraphicsList() Complete\n");
}
