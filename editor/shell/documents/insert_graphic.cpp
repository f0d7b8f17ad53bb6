/*
 * Lets the user pick a picture file, loads it into a memory block and adds it to the diagram as a
 * figure. InsertGraphic drives the work: ChoosePictureFile delivers the block with its type and
 * size, and AddGraphicFigure takes it over at the next insert point. The folder and file type are
 * kept in the settings, so the next call starts where this one ended.
 */
#include "editor/shell/documents/insert_graphic.h"

#include "editor/model/common/general_utils.h"
#include "editor/model/objects/picture_figure.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/pictures/picture.h"
#include "editor/shell/common/program_folders.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"

#include <mutex>

namespace
{
enum : UINT
{
    IDS_IMPORT_GRAPHIC = 465,
    IDS_BAD_METAFILE = 534,
    IDS_UNKNOWN_PICTURE_FILE = 618,
};

void RegisterInsertStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterStrings(
                           {{IDS_IMPORT_GRAPHIC, "Import Graphic"},
                            {IDS_BAD_METAFILE,
                             "Error loading metafile.  Make sure the file exists and that it is a "
                             "valid enhanced metafile or placeable Windows-standard metafile."},
                            {IDS_UNKNOWN_PICTURE_FILE,
                             "Unable to open the file or to recognize it as a supported graphics "
                             "format."}});
                   });
}
} // namespace

bool ChoosePictureFile(const CRunFileDialog& run, HGLOBAL& hPicture, int& nType, int& nWidth,
                       int& nHeight, CString& strPath)
{
    // Cleared first, so that each way of returning false leaves the caller without a block to
    // free.
    hPicture = nullptr;
    if (!run) return false;
    RegisterInsertStrings();
    CZarnSettings& cfg = ZarnSettings();
    if (cfg.ImpDir.IsEmpty()) cfg.ImpDir = GetClipartFolder();
    CFileDialogRequest req;
    req.strTitle = LoadStringText(IDS_IMPORT_GRAPHIC);
    int nFilterIndex = 0;
    req.strDefaultExt = GetPictureTypeExtension(cfg.ImpType, &nFilterIndex);
    req.strFilter = BuildPictureOpenFilter();
    req.bMustExist = true;
    req.nTemplate = 231;
    req.nFilterIndex = nFilterIndex;
    req.strInitialDir = cfg.ImpDir;
    CFileDialogResult result;
    if (!run(req, result) || result.paths.empty()) return false;
    // The chosen type is remembered even if the file then fails to load; the folder is kept only
    // after a successful load.
    cfg.ImpType = FilterIndexToPictureType(result.nFilterIndex);
    nWidth = nHeight = 100;
    nType = 0;
    strPath = result.paths.front();
    // The import dialog writes these two options while it is shown. They are read through the
    // reference after it has closed, so the new choices apply.
    hPicture = LoadGraphicFromFile(strPath, nType, nWidth, nHeight, RGB(255, 255, 255),
                                   cfg.ImportCleanBackground, cfg.ImportTranspEdges, nullptr);
    if (!hPicture)
    {
        // Relies on the loader setting nType even when it fails; a type still at 0 gets the
        // general message.
        FormatMessageBoxId(MB_ICONWARNING, nType == PICTURE_WMF || nType == PICTURE_EMF
                                               ? IDS_BAD_METAFILE
                                               : IDS_UNKNOWN_PICTURE_FILE);
        return false;
    }
    GetFolderOfPath(strPath, cfg.ImpDir);
    return true;
}

bool InsertGraphic(CZarnDoc& doc, const CRunFileDialog& run)
{
    HGLOBAL hPicture = nullptr;
    int nType = 0, nWidth = 100, nHeight = 100;
    CString strPath;
    if (!ChoosePictureFile(run, hPicture, nType, nWidth, nHeight, strPath)) return false;
    CPoint pt;
    doc.GetNextInsertPoint(pt);
    const int nScale = ZarnSettings().ScaleImport;
    if (nScale != 100)
    {
        // A percentage in whole numbers, rounded down: 75 at 50 per cent becomes 37.
        nWidth = nWidth * nScale / 100;
        nHeight = nHeight * nScale / 100;
    }
    if (!AddGraphicFigure(doc, UDMAC_IMPORT, (DWORD)(uintptr_t)hPicture, nType, pt, nWidth,
                          nHeight))
    {
        // The block is still this function's when no figure was made; after success it must not be
        // freed here.
        GlobalFree(hPicture);
        FormatMessageBoxId(MB_ICONWARNING, IDS_UNKNOWN_PICTURE_FILE);
        return false;
    }
    return true;
}
