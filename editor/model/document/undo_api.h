// What the document model calls in the undo system. The step codes (UDMAC_)
// and record kinds (UDOC_) are shared by every caller. The step bracket
// (UndoBeginStep, UndoLog, CZarnDoc::UndoEndStep, ...) is carried out by an
// undo engine that the editing layer installs with SetUndoEngine; the model
// only forwards to it. Without an engine nothing is recorded: UndoBeginStep
// answers 0, UndoLog answers 1 so the caller's change goes on, and there is
// never a step to undo. The buffer itself (its memory, clearing, suspension)
// belongs to the document (CZarnDoc::InitUndoBuffer and friends).
//
// Each record kind takes the typed arguments listed for it below, checked
// when the call is compiled: UndoLog<UDOC_FIGTEXT>(pDoc, pFig, nSection).
#pragma once

#include "platform/base/win_types.h"

#include <tuple>
#include <utility>

class CZarnDoc;
class CDiagramItem;
class CDiagramObject;
class CFigure;
class CConnector;
class CStaple;
class CGroup;
class CFigStyle;
class CConStyle;
struct RECT;

enum UndoStepCode : int
{
    UDMAC_CREATEFIG = 1,
    UDMAC_CREATECON,
    UDMAC_MOVEOBJS,
    UDMAC_DELOBJS,
    UDMAC_CUTOBJS,
    UDMAC_COPYOBJS,
    UDMAC_PASTE,
    UDMAC_RESIZEFIG,
    UDMAC_ROTATECON,
    UDMAC_FRONT,
    UDMAC_BACK,
    UDMAC_FIGPROPS,
    UDMAC_ALIGN,
    UDMAC_DUPLICATE,
    UDMAC_TEXTEDIT,
    UDMAC_FLIP,
    UDMAC_SLIDELBL,
    UDMAC_CONPROPS,
    UDMAC_SPLITCON,
    UDMAC_DELJUNCTS,
    UDMAC_TEXTFMT,
    UDMAC_SAMESIZE,
    UDMAC_SPACEEVEN,
    UDMAC_CENTERPG,
    UDMAC_FITTOTEXT,
    UDMAC_SCALE,
    UDMAC_FRONTNXT,
    UDMAC_BACKNXT,
    UDMAC_CREATELBL,
    UDMAC_IMPORT,
    UDMAC_TXTROTATE,
    UDMAC_REPLACE,
    UDMAC_REPLACEALL,
    UDMAC_INSFROMGALLERY,
    UDMAC_PAN,
    UDMAC_ZOOM,
    UDMAC_STAPLELBL,
    UDMAC_DETACHLBL,
    UDMAC_DROPIN,
    UDMAC_ADDCONPT,
    UDMAC_DELCONPT,
    UDMAC_MOVECONPT,
    UDMAC_RESHAPE,
    UDMAC_ADDJUNCT,
    UDMAC_MARGINS,
    UDMAC_APPLYALLFIGLBLSYLES,
    UDMAC_APPLYALLFLWLBLSYLES,
    UDMAC_APPLYALLCONLBLSYLES,
    UDMAC_ATTACHLBLASFLWLBL,
    UDMAC_ATTACHLBLASFIGLBL,
    UDMAC_ATTACHLBLASCONLBL,
    UDMAC_CREATEFLWLBL,
    UDMAC_CREATEFIGLBL,
    UDMAC_CREATECONLBL,
    UDMAC_DETACHFROMFLOW,
    UDMAC_ADDSELFREF,
    UDMAC_CREATEINTERFACE,
    UDMAC_SETLINESPACING,
    UDMAC_GROUP,
    UDMAC_UNGROUP,
    UDMAC_RESIZEGRP,
    UDMAC_UNGROUPALL,
    UDMAC_REGROUP,
    UDMAC_ACTIVATECONTAINER,
    UDMAC_COLORSCHEME,
    UDMAC_SNIPCON,
    UDMAC_DELJUNCTSNIP,
    UDMAC_CREATEQUALIFIER,
    UDMAC_CREATEPORT,
    UDMAC_CREATELATLBL,
    UDMAC_SETASSIND,
    UDMAC_SETCONENDSYMBOL,
    UDMAC_CREATEPIN,
    UDMAC_CREATELISTBOXPIN,
    UDMAC_DETACHFROMPIN,
    UDMAC_CREATEENTRYEXITPT,
    UDMAC_CREATENAMETAB,
    UDMAC_CREATEPARMLIST,
    UDMAC_SETLBLSPACING,
    UDMAC_SETSHADOWS,
    UDMAC_FIGSTYLE,
    UDMAC_LBLSTYLE,
    UDMAC_CONSTYLE,
    UDMAC_FIGSTYLEADD,
    UDMAC_LBLSTYLEADD,
    UDMAC_CONSTYLEADD,
    UDMAC_FIGSTYLEDEL,
    UDMAC_LBLSTYLEDEL,
    UDMAC_CONSTYLEDEL,
    UDMAC_FIGSTYLES,
    UDMAC_LBLSTYLES,
    UDMAC_CONSTYLES,
};

enum UndoRecordKind : int
{
    UDOC_FIGDIM = 1,
    UDOC_FIGCREATE,
    UDOC_FIGPROPS,
    UDOC_CONPROPS,
    UDOC_OBJORDER,
    UDOC_CONCREATE,
    UDOC_CONMOVE,
    UDOC_CONROTATE,
    UDOC_STPCREATE,
    UDOC_PASTE,
    UDOC_FIGTEXT,
    UDOC_CONFLIP,
    UDOC_STPMOD,
    UDOC_DELFIG,
    UDOC_DELCON,
    UDOC_DELSTP,
    UDOC_TOCLIPBD,
    UDOC_SHADOW,
    UDOC_FSMOD,
    UDOC_CSMOD,
    UDOC_TXTROTATE,
    UDOC_ENDSTEP,
    UDOC_BEGINSTEP,
    UDOC_VIEW,
    UDOC_FIGCONPTS,
    UDOC_FIGMARGINS,
    UDOC_DOCLINESPACING,
    UDOC_GROUP,
    UDOC_UNGROUP,
    UDOC_GRPCREATE,
    UDOC_GRPDELOBJ,
    UDOC_FSTYLECLRS,
    UDOC_CSTYLECLRS,
    UDOC_FIGCOLORS,
    UDOC_CONCOLORS,
    UDOC_FIGASSIND,
    UDOC_CONENDSYM,
    UDOC_FIGSTYLE,
    UDOC_LBLSTYLE,
    UDOC_CONSTYLE,
    UDOC_FIGSTYLEADD,
    UDOC_LBLSTYLEADD,
    UDOC_CONSTYLEADD,
    UDOC_FIGSTYLEDEL,
    UDOC_LBLSTYLEDEL,
    UDOC_CONSTYLEDEL,
};

// A record on its way from the model to the engine: its kind; the derived
// CUndoRecord<kind> holds the kind's arguments. Only a CUndoRecord can be
// made, so a kind always comes with its own arguments.
class CUndoRecordBase
{
public:
    const int m_nKind;

protected:
    explicit CUndoRecordBase(int nKind) : m_nKind(nKind) {}
};

// The argument list of a kind.
template <class... Args> struct CUndoArgs
{
};

// The arguments each kind is logged with; a kind without an entry here
// cannot be logged.
template <UndoRecordKind K> struct CUndoArgsOf;
// clang-format off
template <> struct CUndoArgsOf<UDOC_FIGDIM> : CUndoArgs<CDiagramObject*, const RECT*> {};
template <> struct CUndoArgsOf<UDOC_FIGCREATE> : CUndoArgs<CDiagramObject*> {};
template <> struct CUndoArgsOf<UDOC_FIGPROPS> : CUndoArgs<CFigure*> {};
template <> struct CUndoArgsOf<UDOC_CONPROPS> : CUndoArgs<CConnector*> {};
// The object's place in the object list is read when the record is written.
template <> struct CUndoArgsOf<UDOC_OBJORDER> : CUndoArgs<CDiagramObject*> {};
template <> struct CUndoArgsOf<UDOC_CONCREATE> : CUndoArgs<CDiagramObject*> {};
template <> struct CUndoArgsOf<UDOC_CONMOVE> : CUndoArgs<CConnector*> {};
template <> struct CUndoArgsOf<UDOC_CONROTATE> : CUndoArgs<CConnector*> {};
template <> struct CUndoArgsOf<UDOC_STPCREATE> : CUndoArgs<CDiagramObject*> {};
template <> struct CUndoArgsOf<UDOC_PASTE> : CUndoArgs<> {};
// The figure and the text section (-1 for all).
template <> struct CUndoArgsOf<UDOC_FIGTEXT> : CUndoArgs<CFigure*, int> {};
template <> struct CUndoArgsOf<UDOC_CONFLIP> : CUndoArgs<CDiagramObject*> {};
template <> struct CUndoArgsOf<UDOC_STPMOD> : CUndoArgs<CStaple*> {};
// The object and its 1-based place in its list.
template <> struct CUndoArgsOf<UDOC_DELFIG> : CUndoArgs<CFigure*, int> {};
template <> struct CUndoArgsOf<UDOC_DELCON> : CUndoArgs<CConnector*, int> {};
template <> struct CUndoArgsOf<UDOC_DELSTP> : CUndoArgs<CStaple*, int> {};
template <> struct CUndoArgsOf<UDOC_TOCLIPBD> : CUndoArgs<> {};
template <> struct CUndoArgsOf<UDOC_SHADOW> : CUndoArgs<> {};
template <> struct CUndoArgsOf<UDOC_FSMOD> : CUndoArgs<CFigStyle*> {};
template <> struct CUndoArgsOf<UDOC_CSMOD> : CUndoArgs<CConStyle*> {};
template <> struct CUndoArgsOf<UDOC_TXTROTATE> : CUndoArgs<CFigure*> {};
// The step's opening record: whether the document was modified.
template <> struct CUndoArgsOf<UDOC_ENDSTEP> : CUndoArgs<int> {};
// The step's trailer: its code and byte size.
template <> struct CUndoArgsOf<UDOC_BEGINSTEP> : CUndoArgs<int, int> {};
// The view's scroll position and zoom.
template <> struct CUndoArgsOf<UDOC_VIEW> : CUndoArgs<int, int, double> {};
template <> struct CUndoArgsOf<UDOC_FIGCONPTS> : CUndoArgs<CFigure*> {};
// Whether the figure styles take the old margins back too.
template <> struct CUndoArgsOf<UDOC_FIGMARGINS> : CUndoArgs<int> {};
template <> struct CUndoArgsOf<UDOC_DOCLINESPACING> : CUndoArgs<> {};
template <> struct CUndoArgsOf<UDOC_GROUP> : CUndoArgs<CDiagramItem*> {};
// The group and its 1-based place in the group list.
template <> struct CUndoArgsOf<UDOC_UNGROUP> : CUndoArgs<CGroup*, int> {};
template <> struct CUndoArgsOf<UDOC_GRPCREATE> : CUndoArgs<CDiagramItem*> {};
// The group and the member that leaves it.
template <> struct CUndoArgsOf<UDOC_GRPDELOBJ> : CUndoArgs<CDiagramItem*, CDiagramObject*> {};
template <> struct CUndoArgsOf<UDOC_FSTYLECLRS> : CUndoArgs<> {};
template <> struct CUndoArgsOf<UDOC_CSTYLECLRS> : CUndoArgs<> {};
template <> struct CUndoArgsOf<UDOC_FIGCOLORS> : CUndoArgs<CFigure*> {};
template <> struct CUndoArgsOf<UDOC_CONCOLORS> : CUndoArgs<CConnector*> {};
template <> struct CUndoArgsOf<UDOC_FIGASSIND> : CUndoArgs<> {};
// The connector and its end (1 or 2).
template <> struct CUndoArgsOf<UDOC_CONENDSYM> : CUndoArgs<CConnector*, int> {};
template <> struct CUndoArgsOf<UDOC_FIGSTYLE> : CUndoArgs<> {};
template <> struct CUndoArgsOf<UDOC_LBLSTYLE> : CUndoArgs<> {};
template <> struct CUndoArgsOf<UDOC_CONSTYLE> : CUndoArgs<> {};
template <> struct CUndoArgsOf<UDOC_FIGSTYLEADD> : CUndoArgs<> {};
template <> struct CUndoArgsOf<UDOC_LBLSTYLEADD> : CUndoArgs<> {};
template <> struct CUndoArgsOf<UDOC_CONSTYLEADD> : CUndoArgs<> {};
template <> struct CUndoArgsOf<UDOC_FIGSTYLEDEL> : CUndoArgs<> {};
template <> struct CUndoArgsOf<UDOC_LBLSTYLEDEL> : CUndoArgs<> {};
template <> struct CUndoArgsOf<UDOC_CONSTYLEDEL> : CUndoArgs<> {};
// clang-format on

// A record of kind K with its arguments, built only from exactly the
// argument types listed for K (no narrowing).
template <UndoRecordKind K, class... Args> struct CUndoRecordOf : CUndoRecordBase
{
    explicit CUndoRecordOf(Args... args) : CUndoRecordBase(K), m_args(args...) {}
    std::tuple<Args...> m_args;
};

template <UndoRecordKind K, class... Args>
CUndoRecordOf<K, Args...> UndoRecordTypeOf(CUndoArgs<Args...>);

template <UndoRecordKind K> using CUndoRecord = decltype(UndoRecordTypeOf<K>(CUndoArgsOf<K>{}));

// The arguments make a record of kind K.
template <UndoRecordKind K, class... A>
concept CUndoLoggable = requires(A&&... args)
{
    CUndoRecord<K>{std::forward<A>(args)...};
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
    // rec is the CUndoRecord of its kind, with the kind's arguments.
    virtual int Log(CZarnDoc& doc, const CUndoRecordBase& rec) = 0;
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
int LogUndoRecord(CZarnDoc* pDoc, const CUndoRecordBase& rec);
// The same with the kind's arguments: UndoLog<UDOC_FIGDIM>(pDoc, pFig, &rc).
template <UndoRecordKind K, class... A>
requires CUndoLoggable<K, A...>
int UndoLog(CZarnDoc* pDoc, A&&... args)
{
    return LogUndoRecord(pDoc, CUndoRecord<K>{std::forward<A>(args)...});
}
// Undoes the newest step and returns its code; 0 when there is none.
int Undo(CZarnDoc* pDoc);
