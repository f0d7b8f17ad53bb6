// The preview block of a diagram file and the preview-only file.
#include "editor/files/writer/diagram_save.h"
#include "editor/files/common/locked_file.h"
#include "editor/files/common/raw_codec.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/output/preview_render.h"

namespace
{
constexpr int kPreviewWidth = 124;
constexpr int kPreviewHeight = 112;
} // namespace

BOOL SavePreview(CZarnDoc& doc, CDiagramWriter& w)
{
    // A kept picture (Save Template keeping the old file's preview) is
    // written once instead of a new one.
    if (doc.m_hKeptPreview)
    {
        HGLOBAL hKept = doc.m_hKeptPreview;
        doc.m_hKeptPreview = nullptr;
        HGLOBAL hPacked = CompressBlock1(hKept);
        GlobalFree(hKept);
        if (!hPacked) return TRUE;
        BOOL ok = SvRawData(w, "Preview", hPacked);
        GlobalFree(hPacked);
        return ok;
    }
    CRect rc;
    if (!GetExportBounds(doc, FALSE, rc)) return TRUE;
    // A margin of a twentieth on each side, the vertical one in the
    // picture's proportions.
    const int dx = rc.Width() / 20;
    const int dy = (rc.Height() / 20) * kPreviewHeight / kPreviewWidth;
    rc.InflateRect(dx, dy);
    PreviewRendering() = TRUE;
    // Drawing changes no staple: the labels of each connector are looked up
    // instead of searched for among all staples.
    CStapleLinksScope labels(doc.m_pStapleList);
    HGLOBAL hDib =
        RenderToDib(doc, FALSE, rc, 24, kPreviewWidth, kPreviewHeight, RGB(255, 255, 255));
    PreviewRendering() = FALSE;
    if (!hDib)
    {
        DiagLog("ERR!  CZarnDoc::SavePreview() no picture\n");
        return TRUE;
    }
    HGLOBAL hPacked = CompressBlock1(hDib);
    GlobalFree(hDib);
    if (!hPacked) return TRUE;
    BOOL ok = SvRawData(w, "Preview", hPacked);
    GlobalFree(hPacked);
    return ok;
}

BOOL SavePreviewFile(CZarnDoc& doc, const char* pszPath)
{
    if (!pszPath || !*pszPath) return FALSE;
    doc.ResetSerializeOptions();
    doc.m_bPreviewOnlySave = TRUE;
    CMemArchive ar;
    BOOL ok = TRUE;
    try
    {
        SerializeZarnDoc(doc, ar);
    }
    catch (const CUserException&)
    {
        ok = FALSE;
    }
    doc.ResetSerializeOptions();
    if (!ok) return FALSE;
    return WriteFileReplacing(pszPath, ar.GetData());
}
