/*
 * Runs an export from the dialog request to the written file, with the dialog itself passed in as
 * a callback. The settings supply the type and folder offered and take back the ones chosen.
 * Cancelling, declining to overwrite and a failed export all give false.
 */
#include "editor/shell/documents/export_command.h"

#include "editor/files/common/locked_file.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/output/graphic_export.h"
#include "editor/shell/common/program_folders.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/utils.h>

bool ExportGraphicCommand(CZarnDoc& doc, const CRunFileDialog& run)
{
    DiagLog("USER  CZarnDoc::File export\n");
    if (!run) return false;
    RegisterExportStrings();
    CZarnSettings& cfg = ZarnSettings();
    CFileDialogRequest req;
    req.bOpen = false;
    req.bExportTypes = true;
    req.strTitle = LoadStringText(IDS_EXPORT_TITLE);
    req.strFilter = BuildExportFilter();
    req.strDefaultExt = GetExportTypeExtension(cfg.ExpType);
    CString strTitle;
    GetFileTitleOfPath(doc.GetPathName(), strTitle);
    if (!strTitle.IsEmpty())
    {
        CString ext = GetExportTypeExtension(cfg.ExpType);
        ext.MakeLower();
        req.strInitialName = strTitle + "." + ext;
        // The export types' filter index counts from 1 and the dialog's from 0, so 1 is taken off
        // here and added back to the result below: filter 3 goes out as 2 and returns as 3.
        req.nFilterIndex = ExportTypeToFilterIndex(cfg.ExpType) - 1;
    }
    req.strInitialDir = DefaultUserFolder(cfg.ExpDir);
    CFileDialogResult result;
    if (!run(req, result) || result.paths.empty()) return false;
    const CString strPath = result.paths.front();
    // Folder and type are stored before the overwrite question, so answering No still keeps them
    // for the next export.
    GetFolderOfPath(strPath, cfg.ExpDir);
    const int nType = FilterIndexToExportType(result.nFilterIndex + 1);
    cfg.ExpType = nType;
    if (FileExists(strPath) && FormatMessageBoxId(MB_YESNO | MB_ICONQUESTION, IDS_EXPORT_OVERWRITE,
                                                  strPath.GetString()) != IDYES)
        return false;
    // What a killed export to the path left goes first.
    RemoveStaleTemporaries(strPath);
    // Declared outside the block so that the wait cursor is gone before the failure message
    // appears.
    BOOL ok;
    {
        wxBusyCursor wait;
        ok = ExportGraphicAs(doc, doc.GetSelectedCount() > 0 ? 1 : 0, nType, strPath, 0, 0, 0, 0,
                             TRUE);
    }
    if (!ok) FormatMessageBoxId(MB_ICONWARNING | MB_OK, IDS_EXPORT_FAILED);
    return ok != FALSE;
}
