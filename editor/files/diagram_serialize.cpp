// SerializeZarnDoc: the document's archive entry. Storing writes the file
// with the document's write-all flags; loading reads a whole diagram and
// runs the document's fix-ups. A failed save or load throws the silent
// CUserException: the reader has shown its warning, and a save that failed
// must never pass as done.
#include "editor/files/diagram_load_obj.h"
#include "editor/files/diagram_save.h"

#include "editor/model/diag_log.h"
#include "editor/model/zarn_doc.h"

void SerializeZarnDoc(CZarnDoc& doc, CArchive& ar)
{
    if (ar.IsStoring())
    {
        DiagLog("STAT  CZarnDoc::Serialize() save\n");
        if (!SaveZarnDoc(doc, ar, doc.m_bWholeTables, doc.m_bAllObjects)) throw CUserException();
        return;
    }
    DiagLog("STAT  CZarnDoc::Serialize() load\n");
    // Style import, style references and inserts have loaders of their own,
    // which this reader does not stand in for.
    if (doc.m_bCopyStyles || doc.m_bStyleRefLoad || doc.m_bPasting)
    {
        DiagLog("ERR!  CZarnDoc::Serialize() has no loader for this read\n");
        throw CUserException();
    }
    CDiagramLoadObj loader(&doc);
    loader.SetTemplateFlag(doc.m_bTemplateLoad);
    if (!loader.Load(ar)) throw CUserException();
    doc.PostLoad();
    doc.RecalcAllCons();
}
