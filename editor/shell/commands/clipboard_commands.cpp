/*
 * Moves objects, text and pictures between a document and the system clipboard, and decides when
 * the paste commands are enabled. OnClipboardCommand maps a command id to a delete, cut, copy,
 * duplicate or paste; a paste becomes one format, or 0 for trying several in turn, and
 * PasteFromClipboard holds the clipboard open while PasteFormat reads it. A copy writes native
 * data and text at once but only offers the picture, which RenderRequestedClipboardFormat draws on
 * request. The enabled states come from a short-lived cache, which a copy drops through
 * ForgetPasteFormats.
 */
#include "editor/shell/commands/clipboard_commands.h"

#include "editor/editing/undo_engine.h"
#include "editor/files/loaders/paste_load_obj.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/document/doc_clipboard.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/objects/picture_figure.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/output/export_render.h"
#include "editor/render/pictures/picture.h"
#include "editor/shell/documents/server_item.h"
#include "editor/shell/common/units.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/text/rtf_writer.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/desktop/clipboard.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/resources/wait_cursor.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/longlong.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/time.h>
#include <wx/window.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace
{
enum : UINT
{
    IDS_COPY_FAILED = 527,
    IDS_PASTE_FAILED = 528,
};

// The largest side of the picture a copy offers, in pixels.
constexpr int kMaxBitmapSide = 4000;
// The longest text a paste makes a label of.
constexpr int kMaxPasteChars = 4095;

// Warn calls this before each message, so the texts exist by the time they are looked up;
// call_once makes repeated calls cheap and registers them a single time.
void RegisterClipboardStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterStrings({{IDS_COPY_FAILED, "Unable to copy to the clipboard"},
                                        {IDS_PASTE_FAILED, "Unable to paste from the clipboard"}});
                   });
}

void Warn(UINT nId)
{
    RegisterClipboardStrings();
    FormatMessageBoxId(MB_ICONWARNING, nId);
}

// Copies the bytes into a new movable global block, the kind SetClipboardData takes. The caller
// owns the result; null means the allocation or the lock failed, and nothing is left to free.
HGLOBAL BlockOf(const void* pData, size_t n)
{
    // A movable block of zero bytes has no memory to lock, so empty input still asks for one byte.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
    if (!h) return nullptr;
    if (void* p = GlobalLock(h))
    {
        if (n) std::memcpy(p, pData, n);
        GlobalUnlock(h);
        return h;
    }
    GlobalFree(h);
    return nullptr;
}

// Returns a copy of the whole block, zero bytes included, and leaves the handle with the caller.
// GlobalSize may exceed the size once asked for, so callers that expect text must cut at the
// terminator themselves. A null handle or a failed lock gives an empty string.
std::string BytesOf(HGLOBAL h)
{
    if (!h) return {};
    const char* p = static_cast<const char*>(GlobalLock(h));
    if (!p) return {};
    std::string bytes(p, GlobalSize(h));
    GlobalUnlock(h);
    return bytes;
}

} // namespace

// The same filter goes to the bounds and to the rendering, so the picture's frame fits the objects
// drawn in it. Returns null when there is nothing to draw or a step fails; otherwise the caller
// owns the block.
HGLOBAL RenderClipboardPicture(CZarnDoc& doc)
{
    const int nFilter = doc.GetSelectedCount() > 0 ? 1 : 0;
    CRect rc;
    if (!GetExportBounds(doc, nFilter, rc, nullptr, FALSE) || rc.IsRectEmpty()) return nullptr;
    // At least one pixel each way, so a flat object such as a horizontal line still gives a
    // picture.
    int nWidth = std::max(1, UnitsToPixels(rc.Width()));
    int nHeight = std::max(1, UnitsToPixels(rc.Height()));
    // A very large drawing is made smaller, keeping its proportions, so the
    // picture stays within what memory can hold.
    if (const int nSide = std::max(nWidth, nHeight); nSide > kMaxBitmapSide)
    {
        // For example 8000 x 2000 has nSide 8000 and becomes 4000 x 1000. The product is formed in
        // 64 bits because a side from 536,871 pixels up, times 4000, no longer fits an int.
        nWidth = std::max(1, (int)((long long)nWidth * kMaxBitmapSide / nSide));
        nHeight = std::max(1, (int)((long long)nHeight * kMaxBitmapSide / nSide));
    }
    HGLOBAL hFile = RenderToDib(doc, nFilter, rc, 24, nHeight, nWidth, RGB(255, 255, 255), TRUE);
    if (!hFile) return nullptr;
    // The clipboard takes the DIB without its file header.
    const std::string bytes = BytesOf(hFile);
    GlobalFree(hFile);
    // The file header takes 14 bytes; a block no longer than that holds no DIB.
    if (bytes.size() <= 14) return nullptr;
    return BlockOf(bytes.data() + 14, bytes.size() - 14);
}

// Fills in the format that CopySelected only offered. Any format but CF_DIB gives null, and so
// does having no active document.
HGLOBAL RenderRequestedClipboardFormat(UINT nFormat)
{
    CZarnDoc* pDoc = nFormat == CF_DIB ? GetActiveDoc() : nullptr;
    return pDoc ? RenderClipboardPicture(*pDoc) : nullptr;
}

namespace
{

// The one selected figure or label with text, NULL for any other selection.
CFigure* SingleTextFigure(CZarnDoc& doc)
{
    if (doc.GetSelectedCount() != 1) return nullptr;
    CFigure* pFig = doc.GetFirstSelectedFig();
    return pFig && pFig->HasText() ? pFig : nullptr;
}

// The index of the first style marked as a label, or -1 when there is no library or no such style.
int FirstLabelStyle(CZarnDoc& doc)
{
    CFigStylesLibrary* pStyles = doc.GetFigStyles();
    for (int i = 0; pStyles && i < pStyles->GetCount(); ++i)
        if (pStyles->GetFigStyle(i)->m_bLabel) return i;
    return -1;
}

// The height of one text line of the font on the display.
int LineHeightOf(const LOGFONT& lf)
{
    CDC dc;
    if (!dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr)) return 0;
    CFont font;
    if (!font.CreateFontIndirect(&lf)) return 0;
    CFont* pOld = dc.SelectObject(&font);
    TEXTMETRIC tm = {};
    const BOOL bOk = dc.GetTextMetrics(&tm);
    // The old font must go back first: font is declared after dc and so is destroyed before it,
    // and a font should not be deleted while selected.
    dc.SelectObject(pOld);
    // Ascent 12 and descent 3 give 16. Zero means the font could not be measured, and the callers
    // then keep the style's own size.
    return bOk ? tm.tmAscent + tm.tmDescent + 1 : 0;
}

BOOL PastePicture(CZarnDoc& doc, UINT nFormat, CPoint pt)
{
    int nType = 0, nWidth = 100, nHeight = 100;
    HGLOBAL h = GetGraphicFromClipboard(nFormat, nType, nWidth, nHeight);
    if (!h) return FALSE;
    // On success the block stays with the new figure; on refusal it is still ours and is freed
    // here.
    if (!AddGraphicFigure(doc, UDMAC_PASTE, (DWORD)(uintptr_t)h, nType, pt, nWidth, nHeight))
    {
        GlobalFree(h);
        return FALSE;
    }
    return TRUE;
}

// Focus in the edit field of the font-size or zoom box: Delete deletes there.
bool DeleteInToolbarBox()
{
    wxWindow* pFocus = wxWindow::FindFocus();
    // The focus may be on a child window inside the box, so the search climbs the parents until it
    // meets a combo box.
    for (wxWindow* pWnd = pFocus; pWnd; pWnd = pWnd->GetParent())
    {
        auto* pCombo = wxDynamicCast(pWnd, wxComboBox);
        if (!pCombo) continue;
        const UINT nId = CommandOfWxId(pCombo->GetId());
        // The first combo box met decides: in any other box this returns false and the caller goes
        // on to delete the selected objects.
        if (nId != ID_FONT_SIZE_COMBO && nId != ID_ZOOM_COMBO) return false;
        long from = 0, to = 0;
        pCombo->GetSelection(&from, &to);
        // Without a selection, from equals to and is the caret, so the character after it goes:
        // with the caret at 1 in "125", the 2 is removed.
        if (from < to)
            pCombo->Remove(from, to);
        else if (from < pCombo->GetLastPosition())
            pCombo->Remove(from, from + 1);
        // True even with the caret at the end and nothing removed, so the key press never reaches
        // the drawing.
        return true;
    }
    return false;
}
} // namespace

// Registering a name again yields the same id, so this serves as a plain getter and needs no
// stored value.
UINT NativeClipboardFormat()
{
    return RegisterClipboardFormat(kNativeClipboardFormat);
}

UINT PrivateRtfClipboardFormat()
{
    return RegisterClipboardFormat("ZARN ZRTF");
}

void RegisterZarnClipboardFormats()
{
    NativeClipboardFormat();
    PrivateRtfClipboardFormat();
    RegisterClipboardFormat("Rich Text Format");
    RegisterClipboardFormat("Rich Text Format Without Objects");
}

// nMax counts UTF-8 characters, not bytes, and the cut falls just before a character's first byte,
// so none is split. With "aéb" and nMax 2, the third starting byte is at index 3, and Left(3)
// keeps "aé". Text within the limit comes back unchanged.
CString CutTextToChars(const CString& text, int nMax)
{
    const char* p = text.GetString();
    const int n = text.GetLength();
    int nChars = 0;
    for (int i = 0; i < n; ++i)
    {
        // A byte that starts a character (not a UTF-8 continuation byte).
        if (((unsigned char)p[i] & 0xC0) != 0x80)
        {
            if (nChars == nMax) return text.Left(i);
            ++nChars;
        }
    }
    return text;
}

// CopySelection and CutSelection open the undo step that takes the record logged here. The result
// reports the native data and the closing of the clipboard; a failure to add the text does not
// make the copy fail.
BOOL CopySelected(CZarnDoc& doc)
{
    DiagLog("STAT  CopySelected()\n");
    MarkSelectionForCopy(doc);
    if (!OpenClipboard(nullptr)) return FALSE;
    EmptyClipboard();
    if (!UndoLog<UDOC_TOCLIPBD>(&doc))
    {
        // Each return after OpenClipboard has to close it, or other programs stay locked out.
        CloseClipboard();
        return FALSE;
    }
    CZarnSettings& cfg = ZarnSettings();
    const int nPreviewSave = cfg.PreviewSave;
    // The setting is shared, so it is changed only around AddNativeFormat and put back straight
    // after.
    cfg.PreviewSave = 0;
    const BOOL bNative = CZarnSrvrItem(doc).AddNativeFormat();
    cfg.PreviewSave = nPreviewSave;
    SetCopySource(&doc);
    if (CFigure* pFig = SingleTextFigure(doc))
    {
        CString text;
        pFig->GetText(text);
        RtfToPlainText(text);
        // The extra byte takes the terminating zero that CF_TEXT requires. Once SetClipboardData
        // accepts the block the system owns it, so it is freed here only on refusal.
        if (HGLOBAL h = BlockOf(text.GetString(), (size_t)text.GetLength() + 1))
            if (!SetClipboardData(CF_TEXT, h)) GlobalFree(h);
    }
    // The picture is drawn only when a program asks for it (the main
    // window renders it from the active document then).
    OfferClipboardFormat(CF_DIB);
    const BOOL bClosed = CloseClipboard();
    // The clipboard has just changed; without this the paste commands could show its former
    // contents until the cache runs out.
    ForgetPasteFormats();
    ResetInsertCascade();
    return bNative && bClosed;
}

BOOL CopySelection(CZarnDoc& doc)
{
    UndoBeginStep(&doc, UDMAC_COPYOBJS);
    const BOOL bOk = CopySelected(doc);
    doc.UndoEndStep();
    return bOk;
}

void OnEditCopy(CZarnDoc& doc)
{
    DiagLog("USER  Copy\n");
    BOOL bOk;
    {
        // The inner block ends the wait cursor before the warning can appear.
        CWaitCursor wait;
        bOk = CopySelection(doc);
    }
    // Asked only after CopySelection has ended the step; a step that failed is rolled back.
    if (doc.IsUndoStepFailed()) Undo(&doc);
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, FALSE);
    if (!bOk) Warn(IDS_COPY_FAILED);
}

// Deletes only after the copy has succeeded, so a busy clipboard costs no objects. Copy and
// deletion share one undo step, so they are undone together.
void CutSelection(CZarnDoc& doc)
{
    UndoBeginStep(&doc, UDMAC_CUTOBJS);
    if (CopySelected(doc))
    {
        CutSelectedObjects(doc);
        doc.UndoEndStep();
        doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
        return;
    }
    doc.UndoEndStep();
    Warn(IDS_COPY_FAILED);
    doc.ClearUndo();
}

void OnEditDelete(CZarnDoc& doc, CZarnView* pView)
{
    // Must come first: with the focus in one of those boxes, Delete would otherwise remove the
    // selected objects.
    if (DeleteInToolbarBox()) return;
    DiagLog("USER  Clear (Delete)\n");
    DeleteSelection(doc);
    if (pView) pView->RefreshCursor();
}

// Makes a label centred on pt in the current label style. With bPlain the text is cut and
// converted to RTF; without it the text is taken as RTF already and goes in as it is. FALSE when
// there is no label style or the insertion fails.
BOOL PasteTextAsLabel(CZarnDoc& doc, CString text, BOOL bPlain, CPoint pt)
{
    // A missing or unnamed current style is replaced by the first label style, which then stays
    // current in the document.
    if (!doc.m_pCurLblStyle || doc.m_pCurLblStyle->m_strName.IsEmpty())
    {
        const int nFirst = FirstLabelStyle(doc);
        if (nFirst < 0) return FALSE;
        doc.SetCurLblStyle(nFirst);
    }
    const CFigStyle* pStyle = doc.m_pCurLblStyle.get();
    if (!pStyle) return FALSE;
    int nHeight = pStyle->m_nHeight;
    int nWidth = pStyle->m_nWidth;
    const DWORD w = pStyle->m_attribs.m_dwBehavior[0];
    // With both bits set the label starts one text line high instead of at the style's height.
    if ((w & 0x4000) && (w & 0x80))
        if (const int nLine = LineHeightOf(pStyle->m_attribs.m_font.m_lf)) nHeight = nLine;
    // The width follows the same pattern with its own two bits: a line height of 16 gives 192.
    if ((w & 0x20000) && (w & 0x100))
        if (const int nLine = LineHeightOf(pStyle->m_attribs.m_font.m_lf)) nWidth = 12 * nLine;
    if (bPlain)
    {
        // Cut before the conversion, so that the limit counts the user's characters and not RTF
        // markup.
        text = CutTextToChars(text, kMaxPasteChars);
        PlainTextToRtf(text);
    }
    // The constructor takes the top left corner: for pt (300, 200), width 192 and height 16 it is
    // (204, 192).
    std::unique_ptr<CFigure> pNew(new (std::nothrow) CFigure(
        CPoint(pt.x - nWidth / 2, pt.y - nHeight / 2), nHeight, nWidth, pStyle->m_attribs,
        doc.GetCurLabelStyle(), TRUE, text, "", FALSE, FALSE, FALSE, &doc));
    if (!pNew) return FALSE;
    CFigure* pFig = doc.InsertNewFig(UDMAC_PASTE, pNew.get(), FALSE, FALSE, nullptr, TRUE);
    if (!pFig) return FALSE;
    pNew.release(); // the document owns it now
    if (pFig->TestStyleFlags(BF1_SIZE_TO_TEXT, 0))
    {
        // The fitting belongs to the insertion, so it is kept from being recorded as a change of
        // its own. The two calls must stay paired.
        doc.SuspendUndo();
        doc.FitFigToText(pFig, 0, TRUE, nullptr);
        doc.ResumeUndo();
    }
    return TRUE;
}

namespace
{
// The progress of a native paste: a bar with a Cancel button, shown once
// the paste has run for half a second, so that short pastes show nothing.
class CPasteProgressDialog : public IPasteProgress
{
public:
    // Returns false to stop the paste. The dialog is made by the first call that comes 500 ms or
    // more after construction, so a paste that makes no such call shows none.
    bool Continue(int nDone, int nTotal) override
    {
        if (!m_pDialog)
        {
            if (m_watch.Time() < 500) return true;
            m_pDialog = std::make_unique<wxProgressDialog>(
                "Paste", "Pasting the copied objects...", nTotal,
                wxTheApp ? wxTheApp->GetTopWindow() : nullptr,
                wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
        }
        // Update returns false once Cancel is pressed. The count is capped because the dialog does
        // not accept a value above its maximum.
        m_bGivenUp = !m_pDialog->Update(std::min(nDone, nTotal));
        return !m_bGivenUp;
    }
    // Lets PasteFormat tell a cancelled paste from a failed one, since PasteNativeData reports
    // both the same way.
    bool WasGivenUp() const { return m_bGivenUp; }

private:
    bool m_bGivenUp = false;
    // Starts running when the object is constructed, which PasteFormat does just before the paste
    // begins.
    wxStopWatch m_watch;
    std::unique_ptr<wxProgressDialog> m_pDialog;
};
} // namespace

// The caller must have the clipboard open. A format not handled here is refused before the
// document is asked for an insertion point.
BOOL PasteFormat(CZarnDoc& doc, CZarnView* pView, UINT nFormat)
{
    const UINT nNative = NativeClipboardFormat();
    const UINT nZrtf = PrivateRtfClipboardFormat();
    if (nFormat != CF_DIB && nFormat != CF_ENHMETAFILE && nFormat != nNative && nFormat != nZrtf &&
        nFormat != CF_TEXT)
        return FALSE;
    CPoint pt;
    doc.GetNextInsertPoint(pt);
    if (nFormat == nNative)
    {
        // The handle still belongs to the clipboard: it is copied through BytesOf and must not be
        // freed here.
        HGLOBAL h = GetClipboardData(nNative);
        if (!h) return FALSE;
        BOOL bStyleBar = FALSE;
        CPasteProgressDialog progress;
        // A paste the user gave up is no failure: the diagram stays as it
        // was and no other format is tried.
        if (!PasteNativeData(doc, BytesOf(h), pt, &bStyleBar, &progress))
            return progress.WasGivenUp() ? TRUE : FALSE;
        if (StyleBarHooks().HasStyleBar()) StyleBarHooks().RebuildStyleBar(TRUE, TRUE);
        return TRUE;
    }
    if (nFormat == nZrtf || nFormat == CF_TEXT)
    {
        if (pView) pView->CloseText();
        HGLOBAL h = GetClipboardData(nFormat);
        if (!h) return FALSE;
        std::string bytes = BytesOf(h);
        // The block can be longer than its text, so everything from the first zero on is dropped;
        // c_str supplies a terminator if the block has none.
        bytes.resize(std::strlen(bytes.c_str()));
        return PasteTextAsLabel(doc, CString(bytes.c_str()), nFormat == CF_TEXT, pt);
    }
    return PastePicture(doc, nFormat, pt);
}

// With nFormat 0, a format that is present but cannot be pasted does not end the search: if the
// native data fails, the text is tried next, then the pictures. Every path after the opening
// reaches CloseClipboard.
BOOL PasteFromClipboard(CZarnDoc& doc, CZarnView* pView, UINT nFormat)
{
    if (!OpenClipboard(nullptr)) return FALSE;
    BOOL bPasted = FALSE;
    {
        CWaitCursor wait;
        if (nFormat)
            bPasted = PasteFormat(doc, pView, nFormat);
        else
        {
            // The formats this program reads, in the order it offers them.
            for (UINT nTry : {NativeClipboardFormat(), PrivateRtfClipboardFormat(), (UINT)CF_TEXT,
                              (UINT)CF_DIB, (UINT)CF_ENHMETAFILE})
                if (IsClipboardFormatAvailable(nTry) && PasteFormat(doc, pView, nTry))
                {
                    bPasted = TRUE;
                    break;
                }
        }
    }
    CloseClipboard();
    return bPasted;
}

bool IsPasteCommand(UINT nId)
{
    return nId == ID_EDIT_PASTE_CMD || nId == ID_PASTE_AS_NATIVE || nId == ID_PASTE_AS_PICTURE ||
           nId == ID_PASTE_AS_BITMAP || nId == ID_PASTE_AS_RTF || nId == ID_PASTE_AS_TEXT;
}

namespace
{
// What the clipboard holds, asked once for all the paste items of an update
// pass: asking the window system is a round trip, and the items are updated
// whenever the program is idle.
struct CPasteFormats
{
    // Zero marks the answers as stale, so the next lookup asks again.
    wxLongLong tAsked = 0;
    bool bNative = false, bEmf = false, bDib = false, bZrtf = false, bCfText = false;
    bool bText = false; // any text format
};

CPasteFormats& PasteFormats()
{
    static CPasteFormats formats;
    return formats;
}

// Answers are reused for less than 300 ms: asked at 1000, they still serve at 1299 and are renewed
// at 1300. A change made by another program can therefore show that much later.
const CPasteFormats& CurrentPasteFormats()
{
    CPasteFormats& f = PasteFormats();
    const wxLongLong tNow = wxGetLocalTimeMillis();
    if (f.tAsked != 0 && tNow - f.tAsked < 300) return f;
    RegisterZarnClipboardFormats();
    const auto has = [](UINT nFormat) { return IsClipboardFormatAvailable(nFormat) != FALSE; };
    f.bNative = has(NativeClipboardFormat());
    f.bEmf = has(CF_ENHMETAFILE);
    f.bDib = has(CF_DIB);
    f.bZrtf = has(PrivateRtfClipboardFormat());
    f.bCfText = has(CF_TEXT);
    f.bText = f.bZrtf || f.bCfText ||
              has(RegisterClipboardFormat("Rich Text Format Without Objects")) ||
              has(RegisterClipboardFormat("Rich Text Format"));
    f.tAsked = tNow;
    return f;
}
} // namespace

// During text editing the general Paste needs some text format, because a picture or native
// objects cannot go into the text; otherwise any known format will do. The specific commands each
// depend on their own format, and an unknown id is disabled.
bool IsPasteCommandEnabled(UINT nId, bool bEditingText)
{
    const CPasteFormats& f = CurrentPasteFormats();
    switch (nId)
    {
    case ID_EDIT_PASTE_CMD:
        if (bEditingText) return f.bText;
        return f.bNative || f.bEmf || f.bDib || f.bText;
    case ID_PASTE_AS_NATIVE:
        return f.bNative;
    case ID_PASTE_AS_BITMAP:
        return f.bDib;
    case ID_PASTE_AS_PICTURE:
        return f.bEmf;
    case ID_PASTE_AS_TEXT:
        return f.bCfText;
    case ID_PASTE_AS_RTF:
        return f.bZrtf;
    default:
        return false;
    }
}

// Only the time is reset; the old flags remain but are renewed before anyone reads them.
void ForgetPasteFormats()
{
    PasteFormats().tAsked = 0;
}

// Lists the same ids as the switch in OnClipboardCommand. A new command has to be added to both,
// since each ignores ids it does not know.
bool IsClipboardCommand(UINT nId)
{
    switch (nId)
    {
    case 57632: // Delete
    case 57635: // Cut
    case 57634: // Copy
    case ID_EDIT_PASTE_CMD:
    case ID_PASTE_AS_NATIVE:
    case ID_PASTE_AS_PICTURE:
    case ID_PASTE_AS_BITMAP:
    case ID_PASTE_AS_RTF:
    case ID_PASTE_AS_TEXT:
    case 32768: // Duplicate
        return true;
    default:
        return false;
    }
}

// Delete, cut, copy and duplicate finish inside the switch. The paste commands only choose a
// format there and share the call at the end; general Paste leaves it 0.
void OnClipboardCommand(CZarnDoc& doc, CZarnView* pView, UINT nId)
{
    RegisterZarnClipboardFormats();
    UINT nFormat = 0;
    switch (nId)
    {
    case 57632:
        OnEditDelete(doc, pView);
        return;
    case 57635:
    {
        DiagLog("USER  Cut\n");
        {
            CWaitCursor wait;
            CutSelection(doc);
        }
        if (pView) pView->RefreshCursor();
        return;
    }
    case 57634:
        OnEditCopy(doc);
        return;
    case 32768:
    {
        CWaitCursor wait;
        OnEditDuplicate(doc);
        return;
    }
    case ID_EDIT_PASTE_CMD:
        DiagLog("USER  Paste\n");
        break;
    case ID_PASTE_AS_NATIVE:
        DiagLog("USER  Paste as ZARN\n");
        nFormat = NativeClipboardFormat();
        break;
    case ID_PASTE_AS_PICTURE:
        DiagLog("USER  Paste as Picture\n");
        nFormat = CF_ENHMETAFILE;
        break;
    case ID_PASTE_AS_BITMAP:
        DiagLog("USER  Paste as Bitmap\n");
        nFormat = CF_DIB;
        break;
    case ID_PASTE_AS_RTF:
        DiagLog("USER  Paste as Formatted Text");
        nFormat = PrivateRtfClipboardFormat();
        break;
    case ID_PASTE_AS_TEXT:
        DiagLog("USER  Paste as Text");
        nFormat = CF_TEXT;
        break;
    default:
        return;
    }
    // A paste the user cancelled counts as done, so it brings no warning.
    if (!PasteFromClipboard(doc, pView, nFormat)) Warn(IDS_PASTE_FAILED);
}
