// The document's keyword text file: SaveZarnDoc writes a whole diagram (or,
// for copy and paste, only the marked items and what they need) section by
// section; SerializeZarnDoc is the archive entry that saves, or loads with
// the loader the document's serialize flags ask for and then runs the
// document's fix-ups. The records' writers live beside their readers' rules:
// every line is written by the "written" rule of its keyword.
#pragma once

#include "editor/files/common/archive.h"
#include "editor/files/writer/diagram_writer.h"

class CZarnDoc;

// The version this program writes.
constexpr double kWrittenFileVersion = 5.07;

// The file numbers figures and connectors, staples and groups each with a
// 16-bit value (the numbers above 32767 written as negative values, -1
// meaning none); staples and groups take 0 to 32767.
constexpr int kMaxFileObjects = 65534;
constexpr int kMaxFileStaples = 32767;
constexpr int kMaxFileGroups = 32767;

// Whether the items a save writes (bWriteAllObjects 0: the marked ones) fit
// the file's numbers; when not, FALSE and, with pWhy, the message that says
// what is over which limit.
BOOL FitsFileNumbers(const CZarnDoc& doc, BOOL bWriteAllObjects, CString* pWhy = nullptr);

// Writes the document; bWriteAll 0 writes only marked graphics, symbols and
// styles, bWriteAllObjects 0 only marked objects, staples and groups (the
// globals are always whole). The written objects, staples and groups are
// numbered 1, 2, ... in list order and every reference goes through those
// numbers. FALSE when any line could not be written, or when the diagram
// does not fit the file's numbers (nothing is written then).
BOOL SaveZarnDoc(CZarnDoc& doc, CArchive& ar, BOOL bWriteAll, BOOL bWriteAllObjects);

// Storing: SaveZarnDoc with the document's write-all flags. Loading: the
// whole-diagram reader, then CZarnDoc::PostLoad and the connector ends.
// Throws CUserException when the save or the load failed (the reader has
// shown its warning), and for the loads whose loaders this program does
// not have here (style import, style reference, insert).
void SerializeZarnDoc(CZarnDoc& doc, CArchive& ar);

// The style menus and button grids with their "Restore" copies, in the
// order of the file (save_menus.cpp).
void WriteStyleMenusAndButtons(CDiagramWriter& w, const CZarnDoc& d);

// The "Preview" block: the diagram drawn into 124 x 112 pixels of 24 bits
// on white, compressed with method 1. Nothing is written for a diagram
// without objects, or when the picture cannot be made or compressed (the
// block would announce a method its data does not use).
BOOL SavePreview(CZarnDoc& doc, CDiagramWriter& w);

// Writes a file that holds only the document's preview block (written to a
// temporary file beside it, which then replaces it, so that a failed save
// leaves the old file as it was). FALSE when the save failed.
BOOL SavePreviewFile(CZarnDoc& doc, const char* pszPath);

// A raw block written as stored ("STAT" diagnostics lines around it):
// nothing for no handle, a block of size 0 or one that cannot be locked.
BOOL SvRawData(CDiagramWriter& w, const char* keyword, HGLOBAL hBlock);
