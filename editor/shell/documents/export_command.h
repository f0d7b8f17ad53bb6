// File > Export Graphic: the export file dialog with the seven picture
// types, the question before an existing file is replaced, and the export
// of the selection (or, with nothing selected, of the whole drawing) under
// the wait cursor; a failed export says so.
#pragma once

#include "editor/shell/documents/insert_graphic.h"

class CZarnDoc;

enum : UINT
{
    ID_FILE_EXPORT = 40003,
};

// The whole command; true when a file was written.
bool ExportGraphicCommand(CZarnDoc& doc, const CRunFileDialog& run);
