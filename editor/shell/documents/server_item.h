// The document's own clipboard format: the diagram written as keyword text
// with every table and, of the objects, only those the copy command marked,
// under the registered format "Topolux Diagram". The copy command opens the
// clipboard and adds this beside its other formats.
#pragma once

#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

class CZarnDoc;

class CZarnSrvrItem
{
public:
    explicit CZarnSrvrItem(CZarnDoc& doc) : m_doc(doc) {}

    // The written document in a movable block (the caller's), NULL when it
    // could not be written or the memory is not there. The document's
    // serialize options are reset before and after.
    HGLOBAL MakeNativeBlock();
    // Puts that block onto the open clipboard under "Topolux Diagram";
    // FALSE (nothing put there) when writing or the clipboard failed.
    BOOL AddNativeFormat();

private:
    CZarnDoc& m_doc;
};
