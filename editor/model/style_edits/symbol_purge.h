// The purge of a document's unused figure and end symbols, run before
// saving, after renumbering and after style edits: copies that only differ
// in their ":n" suffix are merged, then the symbols nothing uses are removed
// with every reference renumbered. The users answer for the document's
// figures and connectors; without them nothing is removed.
#pragma once

class CZarnDoc;
class ISymbolUsers;

void RemoveUnusedSymbols(CZarnDoc& doc, ISymbolUsers* pUsers);
