// SerializeZarnDoc: the document's archive entry. Storing writes the file
// with the document's write-all flags; loading reads with the loader the
// serialize flags ask for (Copy Styles import, style reference, whole
// diagram) and runs the document's fix-ups. A failed save or load throws the
// silent CUserException: the reader has shown its warning, and a save that
// failed must never pass as done.
#include "editor/files/loaders/diagram_load_obj.h"
#include "editor/files/writer/diagram_save.h"
#include "editor/files/loaders/loader_variants.h"
#include "editor/files/common/locked_file.h"
#include "editor/files/loaders/paste_load_obj.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/attributes/graphic_list.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/pictures/hot_zone_trace.h"

void SerializeZarnDoc(CZarnDoc& doc, CArchive& ar)
{
    if (ar.IsStoring())
    {
        DiagLog("STAT  CZarnDoc::Serialize() save\n");
        if (!SaveZarnDoc(doc, ar, doc.m_bWholeTables, doc.m_bAllObjects)) throw CUserException();
        return;
    }
    DiagLog("STAT  CZarnDoc::Serialize() load\n");
    // An insert (a paste) reads with its own loader and fix-ups.
    if (doc.m_bPasting && !doc.m_bCopyStyles && !doc.m_bStyleRefLoad)
    {
        if (!ReadInsert(doc, ar, FALSE, nullptr)) throw CUserException();
        return;
    }
    const bool import = doc.m_bCopyStyles != FALSE;
    double dVersion = 0;
    const bool styleRef = !import && doc.m_bStyleRefLoad;
    if (import)
    {
        // The file's picture ids must not meet the ids of pictures the
        // document read from its own file.
        if (doc.GetGraphicList()) doc.GetGraphicList()->ClearIds();
        CImportLoadObj loader(&doc);
        if (!loader.Load(ar)) throw CUserException();
    }
    else if (styleRef)
    {
        CStyleRefLoadObj loader(&doc);
        if (!loader.Load(ar)) throw CUserException();
    }
    else
    {
        CDiagramLoadObj loader(&doc);
        loader.SetTemplateFlag(doc.m_bTemplateLoad);
        const BOOL bLoaded = loader.Load(ar);
        // The file the document keeps is marked when the reader warned.
        if (doc.m_pLockedFile && !doc.m_bTemplateLoad)
            doc.m_pLockedFile->SetReadWithWarnings(loader.GetReportCount() > 0 ? TRUE : FALSE);
        if (!bLoaded) throw CUserException();
        dVersion = loader.GetFileVersion();
    }
    doc.PostLoad();
    // Files older than 5.0 kept outlines traced by an older tracer.
    if (dVersion > 0 && dVersion < 5.0) UpdateHotZones(doc);
    if (import || styleRef)
        doc.ApplyFigMargins(doc.m_nFigMarginLeft, doc.m_nFigMarginRight, doc.m_nFigMarginTop,
                            doc.m_nFigMarginBottom, TRUE);
    doc.RecalcAllCons();
    if (import)
        doc.SyncStyleLists(nullptr);
    else if (styleRef)
        doc.m_lblMenu.Rebuild(doc);
    else
        doc.FixupStyleListsAfterLoad();
}
