/*
 * Passes undo requests from the document model to whichever engine is installed, and turns step
 * codes and record kinds into their log names. One file-wide engine pointer serves every document;
 * SetUndoEngine swaps it, and the forwarding functions read it afresh on each call, so a swap
 * takes effect with the next request. They answer for a null document or a missing engine
 * themselves, which is why the engine can take the document by reference.
 */
#include "editor/model/document/undo_api.h"

#include "editor/model/document/zarn_doc.h"

#include <iterator>

namespace
{
// Borrowed and not deleted here: whoever installs an engine keeps it alive until another one, or
// null, has been set.
IUndoEngine* g_pUndoEngine = nullptr;

// Index i holds the name of code i + 1, so the order must follow UndoStepCode exactly. A code
// inserted in the enum but not at the same place here shifts the names after it, and no
// compile-time check catches that.
const char* const kStepNames[] = {
    "UDMAC_CREATEFIG",
    "UDMAC_CREATECON",
    "UDMAC_MOVEOBJS",
    "UDMAC_DELOBJS",
    "UDMAC_CUTOBJS",
    "UDMAC_COPYOBJS",
    "UDMAC_PASTE",
    "UDMAC_RESIZEFIG",
    "UDMAC_ROTATECON",
    "UDMAC_FRONT",
    "UDMAC_BACK",
    "UDMAC_FIGPROPS",
    "UDMAC_ALIGN",
    "UDMAC_DUPLICATE",
    "UDMAC_TEXTEDIT",
    "UDMAC_FLIP",
    "UDMAC_SLIDELBL",
    "UDMAC_CONPROPS",
    "UDMAC_SPLITCON",
    "UDMAC_DELJUNCTS",
    "UDMAC_TEXTFMT",
    "UDMAC_SAMESIZE",
    "UDMAC_SPACEEVEN",
    "UDMAC_CENTERPG",
    "UDMAC_FITTOTEXT",
    "UDMAC_SCALE",
    "UDMAC_FRONTNXT",
    "UDMAC_BACKNXT",
    "UDMAC_CREATELBL",
    "UDMAC_IMPORT",
    "UDMAC_TXTROTATE",
    "UDMAC_REPLACE",
    "UDMAC_REPLACEALL",
    "UDMAC_INSFROMGALLERY",
    "UDMAC_PAN",
    "UDMAC_ZOOM",
    "UDMAC_STAPLELBL",
    "UDMAC_DETACHLBL",
    "UDMAC_DROPIN",
    "UDMAC_ADDCONPT",
    "UDMAC_DELCONPT",
    "UDMAC_MOVECONPT",
    "UDMAC_RESHAPE",
    "UDMAC_ADDJUNCT",
    "UDMAC_MARGINS",
    "UDMAC_APPLYALLFIGLBLSYLES",
    "UDMAC_APPLYALLFLWLBLSYLES",
    "UDMAC_APPLYALLCONLBLSYLES",
    "UDMAC_ATTACHLBLASFLWLBL",
    "UDMAC_ATTACHLBLASFIGLBL",
    "UDMAC_ATTACHLBLASCONLBL",
    "UDMAC_CREATEFLWLBL",
    "UDMAC_CREATEFIGLBL",
    "UDMAC_CREATECONLBL",
    "UDMAC_DETACHFROMFLOW",
    "UDMAC_ADDSELFREF",
    "UDMAC_CREATEINTERFACE",
    "UDMAC_SETLINESPACING",
    "UDMAC_GROUP",
    "UDMAC_UNGROUP",
    "UDMAC_RESIZEGRP",
    "UDMAC_UNGROUPALL",
    "UDMAC_REGROUP",
    "UDMAC_ACTIVATECONTAINER",
    "UDMAC_COLORSCHEME",
    "UDMAC_SNIPCON",
    "UDMAC_DELJUNCTSNIP",
    "UDMAC_CREATEQUALIFIER",
    "UDMAC_CREATEPORT",
    "UDMAC_CREATELATLBL",
    "UDMAC_SETASSIND",
    "UDMAC_SETCONENDSYMBOL",
    "UDMAC_CREATEPIN",
    "UDMAC_CREATELISTBOXPIN",
    "UDMAC_DETACHFROMPIN",
    "UDMAC_CREATEENTRYEXITPT",
    "UDMAC_CREATENAMETAB",
    "UDMAC_CREATEPARMLIST",
    "UDMAC_SETLBLSPACING",
    "UDMAC_SETSHADOWS",
    "UDMAC_FIGSTYLE",
    "UDMAC_LBLSTYLE",
    "UDMAC_CONSTYLE",
    "UDMAC_FIGSTYLEADD",
    "UDMAC_LBLSTYLEADD",
    "UDMAC_CONSTYLEADD",
    "UDMAC_FIGSTYLEDEL",
    "UDMAC_LBLSTYLEDEL",
    "UDMAC_CONSTYLEDEL",
    "UDMAC_FIGSTYLES",
    "UDMAC_LBLSTYLES",
    "UDMAC_CONSTYLES",
};

// Runs parallel to UndoRecordKind, read row by row: the fifth entry, UDOC_OBJORDER, is kind 5.
const char* const kRecordNames[] = {
    "UDOC_FIGDIM",      "UDOC_FIGCREATE",   "UDOC_FIGPROPS",       "UDOC_CONPROPS",
    "UDOC_OBJORDER",    "UDOC_CONCREATE",   "UDOC_CONMOVE",        "UDOC_CONROTATE",
    "UDOC_STPCREATE",   "UDOC_PASTE",       "UDOC_FIGTEXT",        "UDOC_CONFLIP",
    "UDOC_STPMOD",      "UDOC_DELFIG",      "UDOC_DELCON",         "UDOC_DELSTP",
    "UDOC_TOCLIPBD",    "UDOC_SHADOW",      "UDOC_FSMOD",          "UDOC_CSMOD",
    "UDOC_TXTROTATE",   "UDOC_ENDSTEP",     "UDOC_BEGINSTEP",      "UDOC_VIEW",
    "UDOC_FIGCONPTS",   "UDOC_FIGMARGINS",  "UDOC_DOCLINESPACING", "UDOC_GROUP",
    "UDOC_UNGROUP",     "UDOC_GRPCREATE",   "UDOC_GRPDELOBJ",      "UDOC_FSTYLECLRS",
    "UDOC_CSTYLECLRS",  "UDOC_FIGCOLORS",   "UDOC_CONCOLORS",      "UDOC_FIGASSIND",
    "UDOC_CONENDSYM",   "UDOC_FIGSTYLE",    "UDOC_LBLSTYLE",       "UDOC_CONSTYLE",
    "UDOC_FIGSTYLEADD", "UDOC_LBLSTYLEADD", "UDOC_CONSTYLEADD",    "UDOC_FIGSTYLEDEL",
    "UDOC_LBLSTYLEDEL", "UDOC_CONSTYLEDEL",
};
} // namespace

const char* GetUndoStepName(int nCode)
{
    // Codes start at 1, so 3 reads index 2, "UDMAC_MOVEOBJS", and 92 reads the last entry. The
    // upper bound comes from the table, so it grows with it. The result is a static string that
    // the caller must not free.
    return (nCode >= 1 && nCode <= (int)std::size(kStepNames)) ? kStepNames[nCode - 1] : "";
}

const char* GetUndoRecordName(int nKind)
{
    return (nKind >= 1 && nKind <= (int)std::size(kRecordNames)) ? kRecordNames[nKind - 1] : "";
}

IUndoEngine* SetUndoEngine(IUndoEngine* pEngine)
{
    // The old engine is handed back so that a temporary replacement can be undone by setting it
    // again.
    IUndoEngine* pOld = g_pUndoEngine;
    g_pUndoEngine = pEngine;
    return pOld;
}

IUndoEngine* GetUndoEngine()
{
    return g_pUndoEngine;
}

int UndoBeginStep(CZarnDoc* pDoc, int nCode)
{
    if (!pDoc || !g_pUndoEngine) return 0;
    return g_pUndoEngine->BeginStep(*pDoc, nCode);
}

int LogUndoRecord(CZarnDoc* pDoc, const CUndoRecordBase& rec)
{
    // The document is tested first, so a null one gives 0 even without an engine, and callers such
    // as CZarnDoc::AddFig then drop their change.
    if (!pDoc) return 0;
    if (!g_pUndoEngine) return 1;
    return g_pUndoEngine->Log(*pDoc, rec);
}

int Undo(CZarnDoc* pDoc)
{
    if (!pDoc || !g_pUndoEngine) return 0;
    return g_pUndoEngine->Undo(*pDoc);
}
