// Copy Styles (command 33025) on a document: the user picks another diagram
// file and its symbols and styles are added to the document or, after the
// question per name, replace the document's own (the file layer's
// CopyStylesFrom does the reading).
#pragma once

#include "platform/base/win_types.h"

class CZarnDoc;
class wxWindow;

constexpr UINT ID_COPY_STYLES = 33025;

// Closes the active view's text editor, shows the open dialog "Copy Styles
// From" in the OpenDir folder and copies the styles of the chosen file.
// FALSE when cancelled or when the file could not be read.
BOOL OnCopyStyles(wxWindow* pParent, CZarnDoc& doc);
// Copies the styles of the diagram file into the document and rebuilds the
// style bar; FALSE when the file could not be read.
BOOL CopyStylesFromFile(CZarnDoc& doc, const char* pszPath);
