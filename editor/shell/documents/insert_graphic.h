// Insert Graphic: a picture file chosen in the picture open dialog becomes a
// picture figure at the document's next insert place.
#pragma once

#include "editor/shell/documents/zarn_doc_manager.h"
#include "platform/base/cstring.h"
#include "platform/base/global_memory.h"

#include <functional>

class CZarnDoc;

using CRunFileDialog = std::function<bool(const CFileDialogRequest&, CFileDialogResult&)>;

// Asks for a picture file and loads it; true with the picture block, its
// type, size and path. A file that does not load is reported (a metafile
// with a message of its own) and gives false, as does Cancel.
bool ChoosePictureFile(const CRunFileDialog& run, HGLOBAL& hPicture, int& nType, int& nWidth,
                       int& nHeight, CString& strPath);

// The whole command: choose, scale by the ScaleImport setting, insert as
// one step. True when a figure was inserted.
bool InsertGraphic(CZarnDoc& doc, const CRunFileDialog& run);
