// The undo engine: steps of records in each document's undo buffer, the
// 50-step limit, growth of the buffer in whole blocks, the question when it
// cannot grow, navigation steps, and Undo, which replays the newest step
// backwards and discards it (there is no redo).
//
// A step is its opening record (UDOC_ENDSTEP with the modified flag), the
// records logged for it, and a trailer (UDOC_BEGINSTEP with the step's byte
// size and code). Every record ends with its kind byte, so the buffer can be
// read backwards from its end. A step that is still being built (or failed
// half way) has no trailer; rolling it back stops at its own opening record
// and never touches the older steps. Records are measured, written and
// replayed only through the table of record kinds (undo_kinds.h).
#pragma once

#include "editor/editing/undo_stream.h"
#include "editor/model/document/undo_api.h"
#include "platform/base/cstring.h"

#include <functional>

class CZarnDoc;

// Texts of the undo system in the string table.
enum : UINT
{
    IDS_UNDO_NO_MEMORY = 433, // asked when the buffer cannot grow
    IDS_UNDO_SHORTCUT = 2000, // "Ctrl+Z"
    IDS_UNDO_MENU = 2001,     // "&Undo"; 2001 + code names each step
};

// The program's own diagram format on the clipboard.
constexpr const char* kNativeClipboardFormat = "Topolux Diagram";

// Most steps a document keeps.
constexpr int kMaxUndoSteps = 50;
// Bytes of a step's opening record and of its trailer.
constexpr int kUndoOpenBytes = 5;
constexpr int kUndoTrailerBytes = 6;

class CUndoEngine : public IUndoEngine
{
public:
    int BeginStep(CZarnDoc& doc, int nCode) override;
    int Log(CZarnDoc& doc, const CUndoRecordBase& rec) override;
    int EndStep(CZarnDoc& doc) override;
    int ContinueLastStep(CZarnDoc& doc, int nCode) override;
    int GetLastStepCode(CZarnDoc& doc, const BYTE* pPos, int* pSize) override;
    int Undo(CZarnDoc& doc) override;
    void DropOldestStep(CZarnDoc& doc) override;
    void DropLastStep(CZarnDoc& doc) override;

    // Writes one record (payload, then kind byte) through its kind's writer.
    static CUndoStream& WriteUndoRecord(CZarnDoc& doc, CUndoStream& stream,
                                        const CUndoRecordBase& rec);
    // Bytes the record would take, kind byte included.
    static int MeasureUndoRecord(CZarnDoc& doc, const CUndoRecordBase& rec);
    // Makes room for nBytes more; grows in whole blocks. 0 when it cannot.
    static int EnsureUndoSpace(CZarnDoc& doc, int nBytes);

    // Restores the active view's scroll position and zoom for a view record;
    // installed by the view code. Without it view records restore nothing.
    std::function<void(CZarnDoc&, int, int, double)> m_restoreView;
    // Replaces the emptying of the clipboard (when it holds the program's own
    // diagram format) that a clipboard record replays; for tests.
    std::function<void()> m_emptyOwnClipboard;

private:
    // Replays records backwards from the write position down to pStop (an
    // opening record ends the replay), each through its kind's replayer;
    // returns the step code of a trailer met on the way, else nCode.
    int Replay(CZarnDoc& doc, const BYTE* pStop, int nCode);
};

// The program's engine.
CUndoEngine& GetStandardUndoEngine();
// Registers the undo texts and makes the standard engine the one in use.
void InstallStandardUndoEngine();
// Registers the undo texts in the string table.
void RegisterUndoStrings();
// Menu text of a step code ("Move"); "" outside 1..92.
const char* GetUndoStepMenuText(int nCode);

// The text of the Edit Undo item: "&Undo <step>\tCtrl+Z" when the document
// can undo, else "&Undo".
CString GetUndoMenuText(CZarnDoc& doc);
// The body of Edit Undo: undoes the newest step; returns its code (0 when
// nothing was undone).
int DoEditUndo(CZarnDoc& doc);
// Records a scroll (UDMAC_PAN) or zoom (UDMAC_ZOOM) of a view before it
// happens: a run of scrolls makes one step holding the view before the first.
void LogViewNavigation(CZarnDoc& doc, int nCode, int x, int y, double zoom);
