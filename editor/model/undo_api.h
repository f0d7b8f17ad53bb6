// What the document model calls in the undo system. The step codes (UDMAC_)
// and record kinds (UDOC_) are shared by every caller. The step bracket
// (UndoBeginStep, UndoLog, CZarnDoc::UndoEndStep, ...) is carried out by an
// undo engine that the editing layer installs with SetUndoEngine; the model
// only forwards to it. Without an engine nothing is recorded: UndoBeginStep
// answers 0, UndoLog answers 1 so the caller's change goes on, and there is
// never a step to undo. The buffer itself (its memory, clearing, suspension)
// belongs to the document (CZarnDoc::InitUndoBuffer and friends).
#pragma once

#include "platform/base/win_types.h"

#include <cstdarg>

class CZarnDoc;

enum UndoStepCode : int
{
    UDMAC_CREATEFIG = 1, UDMAC_CREATECON, UDMAC_MOVEOBJS, UDMAC_DELOBJS, UDMAC_CUTOBJS,
    UDMAC_COPYOBJS, UDMAC_PASTE, UDMAC_RESIZEFIG, UDMAC_ROTATECON, UDMAC_FRONT,
    UDMAC_BACK, UDMAC_FIGPROPS, UDMAC_ALIGN, UDMAC_DUPLICATE, UDMAC_TEXTEDIT,
    UDMAC_FLIP, UDMAC_SLIDELBL, UDMAC_CONPROPS, UDMAC_SPLITCON, UDMAC_DELJUNCTS,
    UDMAC_TEXTFMT, UDMAC_SAMESIZE, UDMAC_SPACEEVEN, UDMAC_CENTERPG, UDMAC_FITTOTEXT,
    UDMAC_SCALE, UDMAC_FRONTNXT, UDMAC_BACKNXT, UDMAC_CREATELBL, UDMAC_IMPORT,
    UDMAC_TXTROTATE, UDMAC_REPLACE, UDMAC_REPLACEALL, UDMAC_INSFROMGALLERY, UDMAC_PAN,
    UDMAC_ZOOM, UDMAC_STAPLELBL, UDMAC_DETACHLBL, UDMAC_DROPIN, UDMAC_ADDCONPT,
    UDMAC_DELCONPT, UDMAC_MOVECONPT, UDMAC_RESHAPE, UDMAC_ADDJUNCT, UDMAC_MARGINS,
    UDMAC_APPLYALLFIGLBLSYLES, UDMAC_APPLYALLFLWLBLSYLES, UDMAC_APPLYALLCONLBLSYLES,
    UDMAC_ATTACHLBLASFLWLBL, UDMAC_ATTACHLBLASFIGLBL, UDMAC_ATTACHLBLASCONLBL,
    UDMAC_CREATEFLWLBL, UDMAC_CREATEFIGLBL, UDMAC_CREATECONLBL, UDMAC_DETACHFROMFLOW,
    UDMAC_ADDSELFREF, UDMAC_CREATEINTERFACE, UDMAC_SETLINESPACING, UDMAC_GROUP,
    UDMAC_UNGROUP, UDMAC_RESIZEGRP, UDMAC_UNGROUPALL, UDMAC_REGROUP,
    UDMAC_ACTIVATECONTAINER, UDMAC_COLORSCHEME, UDMAC_SNIPCON, UDMAC_DELJUNCTSNIP,
    UDMAC_CREATEQUALIFIER, UDMAC_CREATEPORT, UDMAC_CREATELATLBL, UDMAC_SETASSIND,
    UDMAC_SETCONENDSYMBOL, UDMAC_CREATEPIN, UDMAC_CREATELISTBOXPIN, UDMAC_DETACHFROMPIN,
    UDMAC_CREATEENTRYEXITPT, UDMAC_CREATENAMETAB, UDMAC_CREATEPARMLIST, UDMAC_SETLBLSPACING,
    UDMAC_SETSHADOWS, UDMAC_FIGSTYLE, UDMAC_LBLSTYLE, UDMAC_CONSTYLE, UDMAC_FIGSTYLEADD,
    UDMAC_LBLSTYLEADD, UDMAC_CONSTYLEADD, UDMAC_FIGSTYLEDEL, UDMAC_LBLSTYLEDEL,
    UDMAC_CONSTYLEDEL, UDMAC_FIGSTYLES, UDMAC_LBLSTYLES, UDMAC_CONSTYLES,
};

enum UndoRecordKind : int
{
    UDOC_FIGDIM = 1, UDOC_FIGCREATE, UDOC_FIGPROPS, UDOC_CONPROPS, UDOC_OBJORDER,
    UDOC_CONCREATE, UDOC_CONMOVE, UDOC_CONROTATE, UDOC_STPCREATE, UDOC_PASTE,
    UDOC_FIGTEXT, UDOC_CONFLIP, UDOC_STPMOD, UDOC_DELFIG, UDOC_DELCON,
    UDOC_DELSTP, UDOC_TOCLIPBD, UDOC_SHADOW, UDOC_FSMOD, UDOC_CSMOD,
    UDOC_TXTROTATE, UDOC_ENDSTEP, UDOC_BEGINSTEP, UDOC_VIEW, UDOC_FIGCONPTS,
    UDOC_FIGMARGINS, UDOC_DOCLINESPACING, UDOC_GROUP, UDOC_UNGROUP, UDOC_GRPCREATE,
    UDOC_GRPDELOBJ, UDOC_FSTYLECLRS, UDOC_CSTYLECLRS, UDOC_FIGCOLORS, UDOC_CONCOLORS,
    UDOC_FIGASSIND, UDOC_CONENDSYM, UDOC_FIGSTYLE, UDOC_LBLSTYLE, UDOC_CONSTYLE,
    UDOC_FIGSTYLEADD, UDOC_LBLSTYLEADD, UDOC_CONSTYLEADD, UDOC_FIGSTYLEDEL,
    UDOC_LBLSTYLEDEL, UDOC_CONSTYLEDEL,
};

// Log name of a step code ("UDMAC_MOVEOBJS"); "" outside 1..92.
const char* GetUndoStepName(int nCode);
// Log name of a record kind ("UDOC_FIGDIM"); "" outside 1..46.
const char* GetUndoRecordName(int nKind);

// The step machinery. One engine serves every document; it works on the
// document's undo members (CZarnDoc's m_hUndoBuffer and the rest).
class IUndoEngine
{
public:
    virtual ~IUndoEngine() = default;
    virtual int BeginStep(CZarnDoc& doc, int nCode) = 0;
    // The record kind's arguments follow in args, as UndoLog received them.
    virtual int Log(CZarnDoc& doc, int nKind, va_list args) = 0;
    virtual int EndStep(CZarnDoc& doc) = 0;
    virtual int ContinueLastStep(CZarnDoc& doc, int nCode) = 0;
    virtual int GetLastStepCode(CZarnDoc& doc, const BYTE* pPos, int* pSize) = 0;
    // Undoes the newest step; returns its code.
    virtual int Undo(CZarnDoc& doc) = 0;
    virtual void DropOldestStep(CZarnDoc& doc) = 0;
    virtual void DropLastStep(CZarnDoc& doc) = 0;
};

// Installs the engine (NULL removes it); returns the previous one.
IUndoEngine* SetUndoEngine(IUndoEngine* pEngine);
IUndoEngine* GetUndoEngine();

// Opens a step with the code; 0 when nothing will be recorded.
int UndoBeginStep(CZarnDoc* pDoc, int nCode);
// Records one object or value set before it changes. 0 tells the caller to
// abandon its change; 1 to go on (recorded, or nothing to record).
int UndoLog(CZarnDoc* pDoc, int nKind, ...);
// Undoes the newest step and returns its code; 0 when there is none.
int Undo(CZarnDoc* pDoc);
