// The record kinds of the document as a whole: the step bracket (opening
// record and trailer), the view, the clipboard, text margins, line spacing,
// the shadow setting, and the group list.
#include "editor/editing/undo_kinds.h"

#include "editor/editing/undo_engine.h"
#include "editor/model/objects/group.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/document/zarn_doc.h"
#include "platform/ui/desktop/clipboard.h"

#include <new>
#include <vector>

namespace
{
// Empties the clipboard when it holds a diagram of this program, then lets
// what stays on it outlive the program.
void EmptyOwnClipboard()
{
    // Registering a format name that is already known returns the identifier it already has, so
    // this finds the diagrams the program has put on the clipboard. A result of 0 means the name
    // could not be registered, and the emptying is skipped.
    UINT nFormat = RegisterClipboardFormat(kNativeClipboardFormat);
    if (nFormat && OpenClipboard(nullptr))
    {
        if (IsClipboardFormatAvailable(nFormat)) EmptyClipboard();
        CloseClipboard();
    }
    // OLE opens the clipboard itself to render what is left on it, so our own open and close pair
    // must be finished before this call.
    OleFlushClipboard();
}

void WriteGroupId(CUndoStream& s, const CDiagramItem* pGroup)
{
    s.PushInt32(UndoIdOf(pGroup));
}

// A group made in the step is deleted again.
void ReplayGroupCreated(CUndoReplay& r)
{
    CZarnDoc& doc = r.m_doc;
    int32_t id = -1;
    r.m_stream.PopInt32(id);
    // A bad read is tested first, so an identifier that was never read is not looked up. A group
    // that no longer exists leaves the document as it is.
    if (CGroup* pGroup =
            (r.m_stream.IsBad() || !doc.m_pGroupList) ? nullptr : doc.m_pGroupList->FindById(id))
    {
        doc.DeleteGroup(pGroup);
        r.m_bRepaint = true;
    }
}
} // namespace

// --- The step bracket ---

void CUndoEndStep::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    // Four payload bytes and the kind byte make the 5 bytes of kUndoOpenBytes; a change to the
    // payload must change that constant too.
    s.PushInt32(std::get<0>(rec.m_args));
}

void CUndoEndStep::Replay(CUndoReplay& r)
{
    int32_t modified = 0;
    r.m_stream.PopInt32(modified);
    if (!r.m_stream.IsBad()) r.m_doc.SetModifiedFlag(modified ? TRUE : FALSE);
    // Set even when the flag could not be read, so a damaged opening record still stops the replay
    // before it runs into the older step.
    r.m_bEnd = true;
}

void CUndoBeginStep::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    const auto& [nCode, nSize] = rec.m_args;
    // The size goes in first and the code last: 4 + 1 bytes of payload and the kind byte make the
    // 6 bytes of kUndoTrailerBytes. The code is cut to one byte, so step codes must stay below
    // 256.
    s.PushInt32(nSize).PushByte((BYTE)nCode);
}

void CUndoBeginStep::Replay(CUndoReplay& r)
{
    BYTE code = 0;
    int32_t size = 0;
    // The size is read only to move past it; the replay needs just the code, which it hands to the
    // engine.
    r.m_stream.PopByte(code).PopInt32(size);
    r.m_nCode = code;
}

// --- View and clipboard ---

void CUndoView::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    const auto& [x, y, zoom] = rec.m_args;
    s.PushInt32(x).PushInt32(y).PushDouble(zoom);
}

void CUndoView::Replay(CUndoReplay& r)
{
    CUndoStream& s = r.m_stream;
    int32_t x = 0, y = 0;
    double zoom = 0;
    s.PopDouble(zoom).PopInt32(y).PopInt32(x);
    if (!s.IsBad() && r.m_engine.m_restoreView)
    {
        // The hook scrolls and zooms a live view. With undo suspended, nothing it does can be
        // logged into the buffer that is being replayed.
        r.m_doc.SuspendUndo();
        r.m_engine.m_restoreView(r.m_doc, x, y, zoom);
        r.m_doc.ResumeUndo();
    }
}

void CUndoToClipboard::Write(CZarnDoc&, CUndoStream&, const CUndoRecord<kKind>&) {}

void CUndoToClipboard::Replay(CUndoReplay& r)
{
    if (r.m_engine.m_emptyOwnClipboard)
        r.m_engine.m_emptyOwnClipboard();
    else
        EmptyOwnClipboard();
}

// --- Document settings ---

void CUndoFigMargins::Write(CZarnDoc& doc, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    // The margins are taken from the document, not from the arguments, so the record must be
    // logged before they change. The one argument is the flag that says whether the figure styles
    // were changed along with them.
    s.PushInt32(doc.m_nFigMarginLeft)
        .PushInt32(doc.m_nFigMarginTop)
        .PushInt32(doc.m_nFigMarginRight)
        .PushInt32(doc.m_nFigMarginBottom)
        .PushInt32(std::get<0>(rec.m_args));
}

void CUndoFigMargins::Replay(CUndoReplay& r)
{
    CUndoStream& s = r.m_stream;
    int32_t left, top, right, bottom, styles;
    s.PopInt32(styles).PopInt32(bottom).PopInt32(right).PopInt32(top).PopInt32(left);
    if (!s.IsBad())
    {
        // The figures (and with the flag the figure styles) take the
        // old margins again, not only the document.
        r.m_doc.ApplyFigMargins(left, right, top, bottom, styles ? TRUE : FALSE);
        r.m_bRepaint = true;
    }
}

void CUndoDocLineSpacing::Write(CZarnDoc& doc, CUndoStream& s, const CUndoRecord<kKind>&)
{
    // This too reads the current value from the document and has to be logged before the change.
    s.PushPair(doc.m_lineSpacing.m_nMode, doc.m_lineSpacing.m_fValue);
}

void CUndoDocLineSpacing::Replay(CUndoReplay& r)
{
    int32_t mode = 0;
    float value = 0;
    r.m_stream.PopPair(mode, value);
    if (!r.m_stream.IsBad())
    {
        r.m_doc.m_lineSpacing.m_nMode = mode;
        r.m_doc.m_lineSpacing.m_fValue = value;
    }
}

void CUndoShadow::Write(CZarnDoc& doc, CUndoStream& s, const CUndoRecord<kKind>&)
{
    // A document without shadow settings logs default ones, so the replay has a record to read in
    // either case.
    CShadowEffect shadow;
    if (doc.m_pShadow) shadow = *doc.m_pShadow;
    s.PushRecord(shadow);
}

void CUndoShadow::Replay(CUndoReplay& r)
{
    CShadowEffect shadow;
    r.m_stream.PopRecord(shadow);
    if (!r.m_stream.IsBad())
    {
        r.m_doc.SetShadowSettings(&shadow);
        r.m_bRepaint = true;
    }
}

// --- Groups ---

void CUndoGroup::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    WriteGroupId(s, std::get<0>(rec.m_args));
}

void CUndoGroup::Replay(CUndoReplay& r)
{
    ReplayGroupCreated(r);
}

void CUndoGrpCreate::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    WriteGroupId(s, std::get<0>(rec.m_args));
}

void CUndoGrpCreate::Replay(CUndoReplay& r)
{
    ReplayGroupCreated(r);
}

void CUndoUngroup::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    const auto& [pGroup, nPos] = rec.m_args;
    int nCount = 0;
    // The members go in before their count, so that the reader, coming from the end, knows the
    // count before it meets them. Members 7, 9, 4 are stored as 7, 9, 4, 3, position, group
    // identifier. A null group writes no members and a count of 0, which the replay ignores.
    for (POSITION pos = pGroup ? pGroup->GetFirstMemberPos() : nullptr; pos; ++nCount)
        s.PushInt32(pGroup->GetNextMemberNode(pos)->m_nId);
    s.PushInt32(nCount).PushInt32(nPos).PushInt32(UndoIdOf(pGroup));
}

void CUndoUngroup::Replay(CUndoReplay& r)
{
    CZarnDoc& doc = r.m_doc;
    CUndoStream& s = r.m_stream;
    int32_t id = -1, pos = 0, count = 0;
    s.PopInt32(id).PopInt32(pos).PopInt32(count);
    // The count is checked before it sizes the vector. Each member takes 4 bytes, so a count of 3
    // needs 12 bytes before the stop; a larger claim marks the stream bad.
    if (s.IsBad() || count < 0 || (size_t)count * 4 > r.Remaining())
    {
        s.SetBad();
        return;
    }
    std::vector<int32_t> ids((size_t)count);
    for (int32_t i = 0; i < count; ++i)
        s.PopInt32(ids[(size_t)i]);
    // These tests come after all members are read, so a record that restores nothing is still
    // consumed whole and the next one starts at its own kind byte.
    if (s.IsBad() || count == 0 || !doc.m_pGroupList || doc.m_pGroupList->FindById(id)) return;
    auto* pGroup = new (std::nothrow) CGroup;
    if (!pGroup) return;
    pGroup->SetId(id);
    // Read last node first; adding each at the head keeps the order.
    for (int32_t memberId : ids)
        pGroup->AddMember(memberId, nullptr);
    // Until the append succeeds the group belongs to this function, which must delete it.
    if (!doc.AppendGroup(pGroup))
    {
        delete pGroup;
        return;
    }
    // The new group is last, so the count is its 1-based place; from there it moves to the
    // recorded one.
    doc.MoveGroupToIndex(doc.m_pGroupList->GetCount(), pos);
    // The members were added by identifier with null objects. They are resolved against the object
    // list before the selection state of the group is derived from them.
    pGroup->ResolveIds(doc.m_pObjList);
    doc.m_pGroupList->LinkMembers(doc.m_pObjList);
    pGroup->SelectIfMemberSelected();
    r.m_bRebuildSelection = true;
    r.m_bRepaint = true;
}

void CUndoGrpDelObj::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    const auto& [pGroup, pObj] = rec.m_args;
    s.PushInt32(UndoIdOf(pObj)).PushInt32(UndoIdOf(pGroup));
}

void CUndoGrpDelObj::Replay(CUndoReplay& r)
{
    CZarnDoc& doc = r.m_doc;
    CUndoStream& s = r.m_stream;
    int32_t groupId = 0, id = -1;
    s.PopInt32(groupId).PopInt32(id);
    CGroup* pGroup =
        (s.IsBad() || !doc.m_pGroupList) ? nullptr : doc.m_pGroupList->FindById(groupId);
    // Without a group no object is looked up, so the single test below covers both.
    CDiagramObject* pObj = (pGroup && doc.m_pObjList) ? doc.m_pObjList->FindById(id) : nullptr;
    if (!pObj) return;
    if (!pGroup->HasMemberId(id)) pGroup->AddMember(id, pObj);
    // A group and its member must agree on being selected. When they differ the group gives up its
    // selection and the engine is asked to rebuild the selection.
    if (pObj->IsSelected() != pGroup->IsSelected())
    {
        pGroup->ClearSelected();
        r.m_bRebuildSelection = true;
    }
    pGroup->ResolveIds(doc.m_pObjList);
    CGroup* pPresent = pObj->m_pGroup;
    // An object can be in several groups, and its pointer names the one furthest down the group
    // list. With this group at index 2 and the present one at 5 the pointer stays; with 5 and 2 it
    // changes to this group.
    pObj->m_pGroup = (!pPresent || pPresent == pGroup ||
                      doc.m_pGroupList->IndexOf(pGroup) > doc.m_pGroupList->IndexOf(pPresent))
                         ? pGroup
                         : pPresent;
    doc.InvalidateGroup(pGroup);
}
