// The one table of record kinds, in kind order, that the engine walks.
#include "editor/editing/undo_kinds.h"

#include <iterator>

namespace
{
// Gives each kind's typed Write the one signature a table row can hold. Replay needs no such
// wrapper, because it already takes the same CUndoReplay for every kind.
template <class Kind> void WriteKind(CZarnDoc& doc, CUndoStream& s, const CUndoRecordBase& rec)
{
    // The table finds the entry by the record's kind, and only a
    // CUndoRecord<kind> carries that kind.
    Kind::Write(doc, s, static_cast<const CUndoRecord<Kind::kKind>&>(rec));
}

// Being constexpr, the rows are built at compile time, which is what lets the order be checked by
// a static_assert.
template <class Kind> constexpr CUndoKindEntry EntryOf()
{
    return {Kind::kKind, &WriteKind<Kind>, &Kind::Replay};
}

// A kind's row sits at its number less one: UDOC_PASTE is the tenth row, so it is kind 10 at index
// 9. A new row must go where its number puts it, and a new last kind also has to replace
// UDOC_CONSTYLEDEL in InKindOrder.
constexpr CUndoKindEntry kUndoKinds[] = {
    EntryOf<CUndoFigDim>(),
    EntryOf<CUndoFigCreate>(),
    EntryOf<CUndoFigProps>(),
    EntryOf<CUndoConProps>(),
    EntryOf<CUndoObjOrder>(),
    EntryOf<CUndoConCreate>(),
    EntryOf<CUndoConMove>(),
    EntryOf<CUndoConRotate>(),
    EntryOf<CUndoStpCreate>(),
    EntryOf<CUndoBareKind<UDOC_PASTE>>(),
    EntryOf<CUndoFigText>(),
    EntryOf<CUndoConFlip>(),
    EntryOf<CUndoStpMod>(),
    EntryOf<CUndoDelFig>(),
    EntryOf<CUndoDelCon>(),
    EntryOf<CUndoDelStp>(),
    EntryOf<CUndoToClipboard>(),
    EntryOf<CUndoShadow>(),
    EntryOf<CUndoFigStyleMod>(),
    EntryOf<CUndoConStyleMod>(),
    EntryOf<CUndoTxtRotate>(),
    EntryOf<CUndoEndStep>(),
    EntryOf<CUndoBeginStep>(),
    EntryOf<CUndoView>(),
    EntryOf<CUndoFigConPts>(),
    EntryOf<CUndoFigMargins>(),
    EntryOf<CUndoDocLineSpacing>(),
    EntryOf<CUndoGroup>(),
    EntryOf<CUndoUngroup>(),
    EntryOf<CUndoGrpCreate>(),
    EntryOf<CUndoGrpDelObj>(),
    EntryOf<CUndoFigStyleColors>(),
    EntryOf<CUndoConStyleColors>(),
    EntryOf<CUndoFigColors>(),
    EntryOf<CUndoConColors>(),
    EntryOf<CUndoBareKind<UDOC_FIGASSIND>>(),
    EntryOf<CUndoConEndSym>(),
    EntryOf<CUndoBareKind<UDOC_FIGSTYLE>>(),
    EntryOf<CUndoBareKind<UDOC_LBLSTYLE>>(),
    EntryOf<CUndoBareKind<UDOC_CONSTYLE>>(),
    EntryOf<CUndoBareKind<UDOC_FIGSTYLEADD>>(),
    EntryOf<CUndoBareKind<UDOC_LBLSTYLEADD>>(),
    EntryOf<CUndoBareKind<UDOC_CONSTYLEADD>>(),
    EntryOf<CUndoBareKind<UDOC_FIGSTYLEDEL>>(),
    EntryOf<CUndoBareKind<UDOC_LBLSTYLEDEL>>(),
    EntryOf<CUndoBareKind<UDOC_CONSTYLEDEL>>(),
};

// Every kind from UDOC_FIGDIM to the last has its row, at its own place.
constexpr bool InKindOrder()
{
    // Index 0 must hold kind 1, index 1 kind 2 and so on; a swapped, doubled or left-out row
    // breaks the match.
    for (size_t i = 0; i < std::size(kUndoKinds); ++i)
        if (kUndoKinds[i].m_nKind != (int)i + 1) return false;
    // The loop alone would accept a table cut short at its end, so the row count must also equal
    // the last kind's number.
    return std::size(kUndoKinds) == UDOC_CONSTYLEDEL;
}
static_assert(InKindOrder(), "one row per record kind, in kind order");
} // namespace

// Indexes directly instead of searching, which relies on the order asserted above. Kind 1 gives
// the first row; 0, a negative number or one past the last row gives null, which the caller has to
// expect.
const CUndoKindEntry* FindUndoKind(int nKind)
{
    return (nKind >= 1 && nKind <= (int)std::size(kUndoKinds)) ? &kUndoKinds[nKind - 1] : nullptr;
}

// The span refers to the static table, so it stays valid for the whole run and owns nothing.
std::span<const CUndoKindEntry> GetUndoKinds()
{
    return kUndoKinds;
}
