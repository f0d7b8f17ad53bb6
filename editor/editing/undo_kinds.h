// The record kinds of the undo stream, each with its writer and replayer
// side by side: a kind is a struct naming its UDOC_ code, a Write that puts
// the kind's typed arguments (CUndoRecord<kind>) into the stream, and a
// Replay that reads the same payload back, last item first, and undoes it.
// One table holds every kind in code order; the engine measures, writes and
// replays records only through it, so the list of stored kinds, the writers
// and the replayers cannot drift apart. The kinds are defined by group:
// objects (undo_kinds_objects.cpp), the document, its steps and groups
// (undo_kinds_document.cpp), styles and colours (undo_kinds_styles.cpp).
#pragma once

#include "editor/editing/undo_stream.h"
#include "editor/model/document/undo_api.h"

#include <span>

class CUndoEngine;
class CZarnDoc;
class CDiagramItem;
class CFigure;
class CConnector;
class CStaple;

// What a replay works on and what it leaves for the engine to finish.
struct CUndoReplay
{
    CZarnDoc& m_doc;
    CUndoStream& m_stream;
    // The engine's hooks (view restore, clipboard).
    CUndoEngine& m_engine;
    // The read position and the start of what may be replayed.
    BYTE* const& m_pPos;
    const BYTE* m_pStop;
    // The step code a trailer met on the way names.
    int m_nCode;
    bool m_bRepaint = false;
    bool m_bRebuildSelection = false;
    // Set by a step's opening record: the replay stops there.
    bool m_bEnd = false;
    // Set by a record of connector ends that left the connector on the
    // figures it was on (or found no connector): what is known of the
    // connectors at each figure still holds.
    bool m_bConFigsKept = false;
    // The object a record put back into the object list, and the one it
    // took out (deleted by then: compared, never read) with its identifier,
    // so that the engine's index of identifiers follows them.
    CDiagramObject* m_pAdded = nullptr;
    const CDiagramObject* m_pRemoved = nullptr;
    int m_nRemovedId = -1;

    // Bytes left before the stop.
    size_t Remaining() const { return (size_t)(m_pPos - m_pStop); }
};

// One row of the table.
struct CUndoKindEntry
{
    int m_nKind;
    // Writes the payload of a record of this kind (its kind byte is the
    // engine's); rec is always a CUndoRecord of this kind.
    void (*m_pfnWrite)(CZarnDoc& doc, CUndoStream& s, const CUndoRecordBase& rec);
    // Reads the payload back (the kind byte is already read) and undoes it.
    void (*m_pfnReplay)(CUndoReplay& r);
};

// The entry of a kind; NULL for a byte that names no kind.
const CUndoKindEntry* FindUndoKind(int nKind);
// Every entry, in kind order from UDOC_FIGDIM.
std::span<const CUndoKindEntry> GetUndoKinds();

// Lookups the replays share: the object of an identifier when it is of the
// kind asked for, else NULL.
CFigure* FindUndoFig(CZarnDoc& doc, int nId);
CConnector* FindUndoCon(CZarnDoc& doc, int nId);
CStaple* FindUndoStaple(CZarnDoc& doc, int nId);
// The item's identifier; -1 for none.
int UndoIdOf(const CDiagramItem* pItem);

// Declares the kind struct of one code.
#define TT_UNDO_KIND(Name, Kind)                                                                   \
    struct Name                                                                                    \
    {                                                                                              \
        static constexpr UndoRecordKind kKind = Kind;                                              \
        static void Write(CZarnDoc& doc, CUndoStream& s, const CUndoRecord<Kind>& rec);            \
        static void Replay(CUndoReplay& r);                                                        \
    }

// Figures, connectors and staples (undo_kinds_objects.cpp).
TT_UNDO_KIND(CUndoFigDim, UDOC_FIGDIM);
TT_UNDO_KIND(CUndoFigCreate, UDOC_FIGCREATE);
TT_UNDO_KIND(CUndoFigProps, UDOC_FIGPROPS);
TT_UNDO_KIND(CUndoConProps, UDOC_CONPROPS);
TT_UNDO_KIND(CUndoObjOrder, UDOC_OBJORDER);
TT_UNDO_KIND(CUndoConCreate, UDOC_CONCREATE);
TT_UNDO_KIND(CUndoConMove, UDOC_CONMOVE);
TT_UNDO_KIND(CUndoConRotate, UDOC_CONROTATE);
TT_UNDO_KIND(CUndoStpCreate, UDOC_STPCREATE);
TT_UNDO_KIND(CUndoFigText, UDOC_FIGTEXT);
TT_UNDO_KIND(CUndoConFlip, UDOC_CONFLIP);
TT_UNDO_KIND(CUndoStpMod, UDOC_STPMOD);
TT_UNDO_KIND(CUndoDelFig, UDOC_DELFIG);
TT_UNDO_KIND(CUndoDelCon, UDOC_DELCON);
TT_UNDO_KIND(CUndoDelStp, UDOC_DELSTP);
TT_UNDO_KIND(CUndoTxtRotate, UDOC_TXTROTATE);
TT_UNDO_KIND(CUndoFigConPts, UDOC_FIGCONPTS);

// The document, the step bracket, the view and groups (undo_kinds_document.cpp).
TT_UNDO_KIND(CUndoToClipboard, UDOC_TOCLIPBD);
TT_UNDO_KIND(CUndoShadow, UDOC_SHADOW);
TT_UNDO_KIND(CUndoEndStep, UDOC_ENDSTEP);
TT_UNDO_KIND(CUndoBeginStep, UDOC_BEGINSTEP);
TT_UNDO_KIND(CUndoView, UDOC_VIEW);
TT_UNDO_KIND(CUndoFigMargins, UDOC_FIGMARGINS);
TT_UNDO_KIND(CUndoDocLineSpacing, UDOC_DOCLINESPACING);
TT_UNDO_KIND(CUndoGroup, UDOC_GROUP);
TT_UNDO_KIND(CUndoUngroup, UDOC_UNGROUP);
TT_UNDO_KIND(CUndoGrpCreate, UDOC_GRPCREATE);
TT_UNDO_KIND(CUndoGrpDelObj, UDOC_GRPDELOBJ);

// Styles and colours (undo_kinds_styles.cpp).
TT_UNDO_KIND(CUndoFigStyleMod, UDOC_FSMOD);
TT_UNDO_KIND(CUndoConStyleMod, UDOC_CSMOD);
TT_UNDO_KIND(CUndoFigStyleColors, UDOC_FSTYLECLRS);
TT_UNDO_KIND(CUndoConStyleColors, UDOC_CSTYLECLRS);
TT_UNDO_KIND(CUndoFigColors, UDOC_FIGCOLORS);
TT_UNDO_KIND(CUndoConColors, UDOC_CONCOLORS);
TT_UNDO_KIND(CUndoConEndSym, UDOC_CONENDSYM);

#undef TT_UNDO_KIND

// Kinds stored as their kind byte alone; undoing one changes nothing.
template <UndoRecordKind K> struct CUndoBareKind
{
    static constexpr UndoRecordKind kKind = K;
    static void Write(CZarnDoc&, CUndoStream&, const CUndoRecord<K>&) {}
    static void Replay(CUndoReplay&) {}
};
