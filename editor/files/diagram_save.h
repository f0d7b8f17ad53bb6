// The document's keyword text file: SaveZarnDoc writes a whole diagram (or,
// for copy and paste, only the marked items and what they need) section by
// section; SerializeZarnDoc is the archive entry that saves, or loads with
// the loader the document's serialize flags ask for and then runs the
// document's fix-ups. The records' writers live beside their readers' rules:
// every line is written by the "written" rule of its keyword.
#pragma once

#include "editor/files/archive.h"
#include "editor/files/diagram_writer.h"

class CZarnDoc;

// The version this program writes.
constexpr double kWrittenFileVersion = 5.07;

// Writes the document; bWriteAll 0 writes only marked graphics, symbols and
// styles, bWriteAllObjects 0 only marked objects, staples and groups (the
// globals are always whole). FALSE when any line could not be written.
BOOL SaveZarnDoc(CZarnDoc& doc, CArchive& ar, BOOL bWriteAll, BOOL bWriteAllObjects);

// Storing: SaveZarnDoc with the document's write-all flags. Loading: the
// whole-diagram reader, then CZarnDoc::PostLoad and the connector ends.
// Throws CUserException when the save or the load failed (the reader has
// shown its warning), and for the loads whose loaders this program does
// not have here (style import, style reference, insert).
void SerializeZarnDoc(CZarnDoc& doc, CArchive& ar);

// A raw block written as stored ("STAT" diagnostics lines around it):
// nothing for no handle, a block of size 0 or one that cannot be locked.
BOOL SvRawData(CDiagramWriter& w, const char* keyword, HGLOBAL hBlock);
