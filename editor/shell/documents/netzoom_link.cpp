/*
 * Starts the NetZoom program and turns a part dragged from it into a picture figure with
 * connection points and a label. The drop target reads the part's text and metafile from the
 * clipboard when the drag enters, shows a sample that follows the pointer, and builds the figure
 * from that sample on the drop. If there is no sample, the dropped data itself is used.
 * CNetZoomPart parses the text records. The picture block has one owner at a time: the drop
 * target, then InsertNetZoomPicture, then the document, and each failure on the way frees it.
 */
#include "editor/shell/documents/netzoom_link.h"

#include "editor/geometry/float_geometry.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/attributes/fig_attribs.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/hot_zone.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/pictures/picture.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/common/units.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/global_memory.h"
#include "platform/base/string_table.h"
#include "platform/gdi/metafile/metafile.h"
#include "platform/registry/registry.h"
#include "platform/ui/desktop/clipboard.h"
#include "platform/ui/messages/msgbox_types.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>
#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/utils.h>

namespace
{
constexpr const char* kNetZoomKey = "Software\\Altima\\NetZoomAddin\\Library\\";
constexpr const char* kDefaultProgram = "NZ2000.EXE";

// A zero byte counts as a line break, so padding at the end of a clipboard block is skipped like
// empty lines.
bool IsLineBreak(char c)
{
    return c == '\0' || c == '\r' || c == '\n';
}

// The fields of one record, by name; a name given twice keeps its first value.
using Fields = std::map<std::string, std::string, std::less<>>;

// Judges by the first character alone: "1" and "-1" are set, while "0", "01" and an empty value
// are not.
bool IsSet(const Fields& f, std::string_view name)
{
    auto it = f.find(name);
    return it != f.end() && !it->second.empty() && it->second[0] != '0';
}

// Leaves value alone when it returns false. Digits are read up to the first other character, so
// "12x" gives 12, and text without a number gives 0 rather than missing.
bool GetInt(const Fields& f, std::string_view name, int& value)
{
    auto it = f.find(name);
    if (it == f.end()) return false;
    // A number beyond the bound counts as missing: sums and differences of
    // two coordinates must not overflow.
    errno = 0;
    const long long v = std::strtoll(it->second.c_str(), nullptr, 10);
    if (errno == ERANGE || v < -CNetZoomPart::kMaxValue || v > CNetZoomPart::kMaxValue)
        return false;
    value = (int)v;
    return true;
}

// The rectangle is written only once all four sides are there, so an incomplete record cannot
// spoil bounds read earlier.
bool GetRect(const Fields& f, RECT& rc)
{
    int l = 0, t = 0, r = 0, b = 0;
    if (!GetInt(f, "left", l) || !GetInt(f, "top", t) || !GetInt(f, "right", r) ||
        !GetInt(f, "bottom", b))
        return false;
    rc = {l, t, r, b};
    return true;
}
} // namespace

// Adds to what the object already holds, so callers start from a fresh CNetZoomPart. The length
// alone bounds the reading and no closing zero is needed. After an overlong line it returns FALSE,
// but the lines before it have been taken.
BOOL CNetZoomPart::Parse(const char* pszBlock, size_t nLength)
{
    if (!pszBlock) return FALSE;
    size_t i = 0;
    while (i < nLength)
    {
        while (i < nLength && IsLineBreak(pszBlock[i]))
            ++i;
        const size_t start = i;
        while (i < nLength && !IsLineBreak(pszBlock[i]))
            ++i;
        // Line breaks were just skipped, so an empty line here means that the block has ended.
        if (i == start) break;
        if (i - start > (size_t)kMaxLine) return FALSE;
        ParseLine(pszBlock + start, i - start);
    }
    return TRUE;
}

// Takes one record: a type of 0 or 1, then name~value fields parted by bars. For example
// 0|Catagory~1|left~10|top~20|right~31|bottom~40|p3~1|PartName~In adds the point 31,20, the top
// right corner, named In. Without p3 it would be the centre 20,30, as halves are dropped. Lines of
// another form are ignored.
void CNetZoomPart::ParseLine(const char* p, size_t n)
{
    if (n < 2 || (p[0] != '0' && p[0] != '1') || p[1] != '|') return;
    const char type = p[0];
    Fields fields;
    std::string_view rest(p + 2, n - 2);
    for (int nField = 0; nField < kMaxFields && !rest.empty(); ++nField)
    {
        const size_t bar = rest.find('|');
        const std::string_view field = rest.substr(0, bar);
        const size_t tilde = field.find('~');
        // A field without a value ends the record.
        if (tilde == std::string_view::npos) break;
        // The first tilde parts name from value, so a value may itself contain tildes.
        fields.emplace(std::string(field.substr(0, tilde)), std::string(field.substr(tilde + 1)));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }

    if (type == '1')
    {
        auto it = fields.find("Description");
        // Each record of type 1 replaces the description, and one without the field clears it. The
        // bounds, in contrast, stay as the first complete rectangle set them.
        m_bHasDescription = it != fields.end();
        m_strDescription = m_bHasDescription ? it->second.c_str() : "";
        if (!m_bHasBounds && GetRect(fields, m_rcBounds)) m_bHasBounds = TRUE;
        return;
    }
    int nCategory = 0;
    // The name is matched letter for letter, so its spelling here must not be changed. Category 0
    // gives bounds, 1 a connection point, and other values are ignored.
    if (!GetInt(fields, "Catagory", nCategory)) return;
    if (nCategory == 0)
    {
        if (!m_bHasBounds && GetRect(fields, m_rcBounds)) m_bHasBounds = TRUE;
        return;
    }
    // Points past the limit are dropped without failing the parse, which keeps the two arrays
    // within their size.
    if (nCategory != 1 || m_nPoints >= kMaxPoints) return;
    RECT rc;
    if (!GetRect(fields, rc)) return;
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    // The anchor in the point's rectangle: the first flag set, in this
    // order, else the centre.
    struct Anchor
    {
        const char* name;
        int x, y;
    };
    // The flags number a grid of three by three from the top left, row by row. The centre, p5, is
    // tested first and so wins when several are set.
    const Anchor anchors[] = {{"p5", cx, cy},
                              {"p1", (int)rc.left, (int)rc.top},
                              {"p2", cx, (int)rc.top},
                              {"p3", (int)rc.right, (int)rc.top},
                              {"p4", (int)rc.left, cy},
                              {"p6", (int)rc.right, cy},
                              {"p7", (int)rc.left, (int)rc.bottom},
                              {"p8", cx, (int)rc.bottom},
                              {"p9", (int)rc.right, (int)rc.bottom}};
    POINT pt = {cx, cy};
    for (const Anchor& a : anchors)
        if (IsSet(fields, a.name))
        {
            pt = {a.x, a.y};
            break;
        }
    auto name = fields.find("PartName");
    // Position and name share one index, so both must be written before the count goes up.
    m_pts[m_nPoints] = pt;
    m_strPointNames[m_nPoints] = name != fields.end() ? name->second.c_str() : "";
    ++m_nPoints;
}

BOOL CNetZoomPart::ReadClipboard()
{
    if (!OpenClipboard(nullptr)) return FALSE;
    BOOL bRead = FALSE;
    if (HGLOBAL h = GetClipboardData(CF_TEXT))
    {
        // The block may be larger than its text; the parser skips the zero bytes that follow.
        const size_t n = GlobalSize(h);
        if (const char* p = static_cast<const char*>(GlobalLock(h)))
        {
            bRead = Parse(p, n);
            GlobalUnlock(h);
        }
    }
    // Reached on each path after a successful opening, since a clipboard left open would block
    // other programs.
    CloseClipboard();
    return bRead;
}

// Returns the path of the started program, or an empty string after a warning. The starter returns
// a process number above 0, or the error number negated, which the message shows as the reason.
CString LaunchNetZoom(const NetZoomStarter& start,
                      const std::function<void(const CString& text)>& warn)
{
    RegisterStrings({{IDS_NETZOOM_NOT_FOUND, "Unable to locate NetZoom in Windows registry"},
                     {IDS_NETZOOM_EXEC_FAILED, "Unable to execute file: %s reason: %d"}});
    CRegKey key;
    CString strFolder, strProgram;
    // A missing key and a missing AppPath give the same message; AppName alone has a default.
    if (key.Open(HKEY_LOCAL_MACHINE, kNetZoomKey, KEY_READ) != ERROR_SUCCESS ||
        key.QueryStringValue("AppPath", strFolder) != ERROR_SUCCESS)
    {
        if (warn) warn(LoadStringText(IDS_NETZOOM_NOT_FOUND));
        return CString();
    }
    // At most 260 bytes of the path are taken.
    if (strFolder.GetLength() > 259) strFolder = strFolder.Left(259);
    if (key.QueryStringValue("AppName", strProgram) != ERROR_SUCCESS || strProgram.IsEmpty())
        strProgram = kDefaultProgram;
    // Added after the cut to 259 bytes, so the folder with its separator is at most 260 long. A
    // folder C:\NZ gives C:\NZ/NZ2000.EXE with the default name.
    if (strFolder.IsEmpty() || (strFolder[strFolder.GetLength() - 1] != '/' &&
                                strFolder[strFolder.GetLength() - 1] != '\\'))
        strFolder += "/";
    const CString strPath = strFolder + strProgram;
    // Without a starter the result is 0, which is reported as a failure with reason 0.
    const long nPid = start ? start(strPath.str()) : 0;
    if (nPid <= 0)
    {
        CString text;
        text.Format(LoadStringText(IDS_NETZOOM_EXEC_FAILED), strPath.GetString(),
                    nPid < 0 ? (int)-nPid : 0);
        if (warn) warn(text);
        return CString();
    }
    return strPath;
}

void OnLaunchNetZoom()
{
    LaunchNetZoom(
        [](const std::string& program) -> long
        {
            // Passed as an argument list, the path stays whole even when a folder name contains
            // spaces.
            const char* argv[] = {program.c_str(), nullptr};
            errno = 0;
            const long nPid = wxExecute(argv, wxEXEC_ASYNC);
            // A failure that set no errno is reported as 1, so that the result is negative and a
            // reason can be shown.
            return nPid > 0 ? nPid : -(long)(errno ? errno : 1);
        },
        [](const CString& text)
        {
            if (IZarnShell* pShell = GetZarnShell()) pShell->MessageBox(text, MB_ICONWARNING);
        });
}

namespace
{
// The size a dropped part's picture takes: its own (100 x 100 when it has
// none) scaled by ScaleImport.
CSize DroppedPartSize(HGLOBAL hPicture)
{
    // Used for the sample and for the final figure alike, so both have the same size.
    int nWidth = 0, nHeight = 0;
    if (!GetGraphicSize(PICTURE_EMF, hPicture, nWidth, nHeight) || nWidth <= 0 || nHeight <= 0)
        nWidth = nHeight = 100;
    const CZarnSettings& cfg = ZarnSettings();
    if (cfg.ScaleImport != 100)
    {
        nWidth = nWidth * cfg.ScaleImport / 100;
        nHeight = nHeight * cfg.ScaleImport / 100;
    }
    return CSize(nWidth, nHeight);
}

// InsertNetZoomPart on a metafile picture block, which the document's
// graphics store takes over; freed when nothing was inserted.
CFigure* InsertNetZoomPicture(CZarnDoc& doc, HGLOBAL hPicture, const CNetZoomPart* pPart,
                              CPoint ptCentre)
{
    const CSize size = DroppedPartSize(hPicture);
    const int nWidth = size.cx, nHeight = size.cy;
    const CZarnSettings& cfg = ZarnSettings();
    CFigAttribs attribs;
    attribs.m_nPictureType = PICTURE_EMF;
    attribs.m_hPicture = (DWORD)(uintptr_t)hPicture;
    attribs.ClearFill();
    SetPictureFigFlags(attribs.m_dwBehavior);
    // The figure is placed by its corner: a width of 75 centred on 200 starts at 163, since 75 / 2
    // gives 37.
    const CPoint topLeft(ptCentre.x - nWidth / 2, ptCentre.y - nHeight / 2);
    // The constructor takes the height before the width.
    std::unique_ptr<CFigure> pFig(new (std::nothrow) CFigure(
        topLeft, nHeight, nWidth, attribs, -1, FALSE, "", "", FALSE, FALSE, FALSE, &doc));
    if (!pFig)
    {
        GlobalFree(hPicture);
        return nullptr;
    }

    // The part's connection points inside its bounds, from the part's
    // coordinates into the figure's 2048 space.
    CString strLabel;
    if (pPart)
    {
        // The description becomes the label even when the part has no usable bounds for its
        // points.
        strLabel = pPart->m_strDescription;
        const RECT& b = pPart->m_rcBounds;
        const int w = b.right - b.left, h = b.bottom - b.top;
        // Both sides are divisors below, so a part of no width or height gets no connection
        // points.
        if (pPart->m_bHasBounds && w != 0 && h != 0)
        {
            CConPtList list;
            for (int i = 0; i < pPart->m_nPoints; ++i)
            {
                const POINT& pt = pPart->m_pts[i];
                // The left and top edges belong to the bounds, the right and bottom edges do not:
                // a point exactly on the right edge is left out.
                if (pt.x < b.left || pt.x >= b.right || pt.y < b.top || pt.y >= b.bottom) continue;
                // Scales to thousandths of the bounds first: with left 100 and right 300, an x of
                // 150 gives 50 * 1000 / 200 = 250, a quarter of the way across.
                CFloatPoint pos((float)(pt.x - b.left) * 1000.0f / (float)w,
                                (float)(pt.y - b.top) * 1000.0f / (float)h);
                ScalePoint1000To2048(pos);
                list.Add(pos, pPart->m_strPointNames[i], 0, FALSE, -1);
            }
            // With no point inside the bounds, the figure keeps the points it was made with.
            if (list.GetCount() > 0) pFig->m_conPts.SetListCopy(&list);
        }
    }
    const TracePictureFn pfnTrace = ZarnServices().pfnTracePicture;
    if (cfg.NonRectBounds && pfnTrace)
    {
        // The tracer is not told the size of the buffer, so it must not write more than kMaxPoints
        // points.
        std::vector<POINT> pts(CHotZone::kMaxPoints);
        int n = 0;
        // Too few points make no outline, and the figure's hot zone is then left as it is.
        if (pfnTrace(PICTURE_EMF, attribs.m_hPicture, n, pts.data()) >= CHotZone::kMinPoints)
            pFig->SetHotZonePoints(n, pts.data());
    }
    if (!doc.InsertNewFig(UDMAC_DROPIN, pFig.get(), FALSE, cfg.AutoLabelOnCreate,
                          strLabel.IsEmpty() ? nullptr : strLabel.GetString(), FALSE))
    {
        // The figure's attributes name the block, so the figure goes before the block is freed.
        pFig.reset();
        GlobalFree(hPicture);
        return nullptr;
    }
    // From here the figure belongs to the document; the returned pointer is for use, not for
    // deleting.
    return pFig.release();
}
} // namespace

CFigure* InsertNetZoomPart(CZarnDoc& doc, const void* pEmf, size_t nBytes,
                           const CNetZoomPart* pPart, CPoint ptCentre)
{
    // The upper bound keeps the size from being cut short when it is cast to UINT below.
    if (!pEmf || nBytes == 0 || nBytes > 0xFFFFFFFFu) return nullptr;
    HENHMETAFILE hEmf = SetEnhMetaFileBits((UINT)nBytes, static_cast<const BYTE*>(pEmf));
    if (!hEmf) return nullptr;
    HGLOBAL hPicture = EmfHandleToGlobal(hEmf);
    // The metafile handle is needed only for making the block, so it is released whether or not
    // that worked.
    DeleteEnhMetaFile(hEmf);
    if (!hPicture) return nullptr;
    return InsertNetZoomPicture(doc, hPicture, pPart, ptCentre);
}

namespace
{
constexpr UINT IDS_DROP_TO_INSERT = 715;

// Each drag runs from OnEnter through OnDragOver to either OnLeave or OnData. Between them
// m_hSamplePicture tells whether the view shows a sample made here; the sample shares that block,
// so the view's feedback is cleared before the block is freed or handed on.
class CNetZoomDropTarget : public wxDropTarget
{
public:
    explicit CNetZoomDropTarget(CZarnView* pView) : m_pView(pView)
    {
        auto* pData = new wxDataObjectComposite;
        m_pEmf = new wxCustomDataObject(wxDataFormat("image/emf"));
        m_pText = new wxTextDataObject;
        // The composite owns both objects and the drop target owns the composite, so the two
        // member pointers must not be deleted. The metafile is marked as the preferred format.
        pData->Add(m_pEmf, true);
        pData->Add(m_pText);
        SetDataObject(pData);
    }

    ~CNetZoomDropTarget() override { FreeSamplePicture(); }

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override
    {
        // NetZoom puts the part on the clipboard as the drag starts: its
        // picture and its text make the new figure's sample, which follows
        // the pointer until the drop.
        m_part = CNetZoomPart();
        FreeSamplePicture();
        CZarnDoc* pDoc = m_pView->GetDocument();
        if (!pDoc) return wxDragNone;
        m_pView->CloseText();
        // The result is not needed: a part without text can still be shown and dropped, just
        // without label and points. The clipboard is closed again before ShowSample opens it.
        m_part.ReadClipboard();
        ShowSample(*pDoc, x, y);
        return OnDragOver(x, y, def);
    }
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult) override
    {
        if (!m_pView->GetDocument()) return wxDragNone;
        RegisterStrings({{IDS_DROP_TO_INSERT, "Drop to insert"}});
        CString text = LoadStringText(IDS_DROP_TO_INSERT);
        if (!m_part.m_strDescription.IsEmpty()) text += ": " + m_part.m_strDescription;
        ShellWindows().SetStatusBarText(text);
        if (m_hSamplePicture) m_pView->TrackNewFigure(x, y);
        // Accepts the drop even without a sample, because the dropped data may still bring a
        // picture.
        return wxDragCopy;
    }
    void OnLeave() override
    {
        // The sample goes first, as it still uses the block freed next.
        if (m_hSamplePicture) m_pView->ClearNewFigureFeedback(TRUE, TRUE);
        FreeSamplePicture();
        ShellWindows().SetStatusBarText("");
    }
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult) override
    {
        CZarnDoc* pDoc = m_pView->GetDocument();
        if (!pDoc) return wxDragNone;
        const CPoint pt = m_pView->DPtoLPPoint(x, y);
        CFigure* pFig = nullptr;
        const CFigure* pSample = m_hSamplePicture ? m_pView->GetNewFigureSample() : nullptr;
        if (pSample)
        {
            // The sample's picture and place become the figure.
            const CPoint ptCentre = pSample->GetCenter();
            // Ends the sample, so pSample must not be used after this; its centre was read above
            // for that reason.
            m_pView->ClearNewFigureFeedback(TRUE, TRUE);
            HGLOBAL hPicture = m_hSamplePicture;
            // Ownership passes to InsertNetZoomPicture, which frees the block on failure. Left
            // set, it would be freed a second time by FreeSamplePicture.
            m_hSamplePicture = nullptr;
            pFig = InsertNetZoomPicture(*pDoc, hPicture, &m_part, ptCentre);
        }
        else if (GetData() && m_pEmf->GetSize() > 0)
        {
            // Without a picture on the clipboard, the drop's own picture
            // makes it, named by the drop's text or else the clipboard's.
            FreeSamplePicture();
            const wxString text = m_pText->GetText();
            if (!text.empty())
            {
                const wxScopedCharBuffer utf8 = text.utf8_str();
                // Parse adds to the object, so the clipboard's points and bounds are cleared
                // first. An empty text skips this and keeps them.
                m_part = CNetZoomPart();
                m_part.Parse(utf8.data(), utf8.length());
            }
            pFig = InsertNetZoomPart(*pDoc, m_pEmf->GetData(), m_pEmf->GetSize(), &m_part, pt);
        }
        // The part's data does not stay on the clipboard.
        if (OpenClipboard(nullptr))
        {
            // Done whether or not a figure was made.
            EmptyClipboard();
            CloseClipboard();
        }
        ShellWindows().SetStatusBarText("");
        if (!pFig)
        {
            pDoc->StartInsertCascade(pt);
            return wxDragNone;
        }
        EnterUIMode(6, 0);
        if (wxWindow* pMain = wxTheApp ? wxTheApp->GetTopWindow() : nullptr) pMain->Raise();
        pDoc->UpdateAllViews(nullptr);
        if (ZarnSettings().AutoEditOnCreate) m_pView->EditNewFigureText(pFig);
        return wxDragCopy;
    }

private:
    // The clipboard's metafile as the document's working copy of the figure
    // style (a picture figure of the part's size, without fill, labelled as
    // new figures are), shown as the new figure's sample at the client
    // point. The picture stays this target's until the drop.
    void ShowSample(CZarnDoc& doc, wxCoord x, wxCoord y)
    {
        if (!OpenClipboard(nullptr)) return;
        int nType = 0, nWidth = 0, nHeight = 0;
        // Gives this method a block of its own, which each way out must free or keep in
        // m_hSamplePicture.
        HGLOBAL hPicture = GetGraphicFromClipboard(CF_ENHMETAFILE, nType, nWidth, nHeight);
        CloseClipboard();
        if (!hPicture) return;
        m_pView->ClearNewFigureFeedback(TRUE, TRUE);
        doc.SetCurFigStyle(-1);
        CFigStyle* pWork = doc.m_pCurFigStyle.get();
        if (!pWork)
        {
            GlobalFree(hPicture);
            return;
        }
        const CSize size = DroppedPartSize(hPicture);
        pWork->m_attribs.m_nPictureType = PICTURE_EMF;
        pWork->m_attribs.m_hPicture = (DWORD)(uintptr_t)hPicture;
        SetPictureFigFlags(pWork->m_attribs.m_dwBehavior);
        pWork->m_attribs.ClearFill();
        pWork->m_nWidth = size.cx;
        pWork->m_nHeight = size.cy;
        pWork->m_bAutoLabel = ZarnSettings().AutoLabelOnCreate;
        pWork->m_strAutoLabelText = m_part.m_strDescription;
        // Makes the sample from the working style, so the style has to be filled in completely
        // before this call.
        m_pView->ShowNewFigure(x, y);
        // The working copy holds no picture once the sample is made; the
        // sample shares the block, which this target keeps.
        pWork->m_attribs.m_hPicture = 0;
        pWork->m_attribs.m_nPictureType = 0;
        if (m_pView->GetNewFigureSample())
            m_hSamplePicture = hPicture;
        else
            GlobalFree(hPicture);
    }
    void FreeSamplePicture()
    {
        if (m_hSamplePicture) GlobalFree(m_hSamplePicture);
        m_hSamplePicture = nullptr;
    }

    // Not owned; the view must still exist whenever the toolkit calls this target.
    CZarnView* m_pView;
    wxCustomDataObject* m_pEmf = nullptr;
    wxTextDataObject* m_pText = nullptr;
    CNetZoomPart m_part;
    // The picture of the sample the view shows, NULL when none.
    HGLOBAL m_hSamplePicture = nullptr;
};
} // namespace

// Without a view there is nothing to drop on, so the caller gets null; otherwise the new target is
// the caller's.
wxDropTarget* MakeNetZoomDropTarget(CZarnView* pView)
{
    return pView ? new CNetZoomDropTarget(pView) : nullptr;
}
