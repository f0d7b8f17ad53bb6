// The globals section on the document's side: where each global keyword's
// setting lives in a CZarnDoc, whether the writer writes its line, and the
// line's text.
#pragma once

#include "editor/files/common/diagram_globals.h"

#include <functional>

class CZarnDoc;

// The document setting of a global keyword; no pointer for a setting the
// document does not keep as a plain value. The style-bar columns and heights
// are the document's settings of those names, from which its button grids
// take their layout.
GlobalRef GetDocGlobalRef(CZarnDoc& doc, GlobalId id);

// Whether the writer writes the keyword's line for this document.
// namesFigStyle tells whether a name is a figure style of the document.
BOOL IsGlobalWritten(const GlobalKeyword& g, CZarnDoc& doc,
                     const std::function<BOOL(const char*)>& namesFigStyle);

// The keyword, a blank and the value in its written form; FALSE when the
// setting has no value to write. A string is written whole between the first
// of '"', '\'', '|' ... that it does not contain.
BOOL FormatGlobalLine(const GlobalKeyword& g, const GlobalRef& ref, CString& line);
