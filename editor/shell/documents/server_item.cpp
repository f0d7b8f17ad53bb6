/*
 * Turns the marked part of a diagram into a global memory block and offers it on the clipboard.
 * MakeNativeBlock sets the document's serialize options, writes into a memory archive and copies
 * the bytes out; AddNativeFormat passes the block on.
 */
#include "editor/shell/documents/server_item.h"

#include "editor/editing/undo_engine.h"
#include "editor/files/common/archive.h"
#include "editor/files/writer/diagram_save.h"
#include "editor/model/document/zarn_doc.h"
#include "platform/ui/desktop/clipboard.h"

#include <cstring>

HGLOBAL CZarnSrvrItem::MakeNativeBlock()
{
    CMemArchive ar;
    m_doc.ResetSerializeOptions();
    // Every table, and only the marked objects.
    m_doc.m_bWholeTables = TRUE;
    m_doc.m_bAllObjects = FALSE;
    bool bWritten = true;
    // A failed write is caught here so that the options are still reset below.
    try
    {
        SerializeZarnDoc(m_doc, ar);
    }
    catch (const CUserException&)
    {
        bWritten = false;
    }
    m_doc.ResetSerializeOptions();
    if (!bWritten) return nullptr;
    const std::string& bytes = ar.GetData();
    HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    if (!hData) return nullptr;
    if (void* p = GlobalLock(hData))
    {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(hData);
        return hData;
    }
    GlobalFree(hData);
    return nullptr;
}

BOOL CZarnSrvrItem::AddNativeFormat()
{
    HGLOBAL hData = MakeNativeBlock();
    if (!hData) return FALSE;
    // Once accepted, the block belongs to the system; only a refused one is freed here.
    if (!SetClipboardData(RegisterClipboardFormat(kNativeClipboardFormat), hData))
    {
        GlobalFree(hData);
        return FALSE;
    }
    return TRUE;
}
