#include "editor/shell/view/text_dialog.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/document/doc_fig_props.h"
#include "editor/model/attributes/fig_attribs.h"
#include "editor/model/objects/figure.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/frame/ui_helpers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/text/text_layout.h"
#include "platform/base/global_memory.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/desktop/clipboard.h"

#include <cairo.h>
#include <wx/app.h>
#include <wx/caret.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace
{
constexpr int kDoubleClickMs = 500;
constexpr UINT kFontFamilyBox = 32775, kFontSizeBox = 32776;

bool PutClipboardString(UINT nFormat, const CString& str)
{
    if (str.IsEmpty()) return true;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (size_t)str.GetLength() + 1);
    if (!h) return false;
    if (void* p = GlobalLock(h))
    {
        std::memcpy(p, (const char*)str, (size_t)str.GetLength() + 1);
        GlobalUnlock(h);
    }
    if (!SetClipboardData(nFormat, h))
    {
        GlobalFree(h);
        return false;
    }
    return true;
}

// Whether the window is the toolbar's font family or size box or lies in one.
bool IsFontBox(wxWindow* pWnd)
{
    for (; pWnd; pWnd = pWnd->GetParent())
    {
        const int id = pWnd->GetId();
        if (id == WxIdOfCommand(kFontFamilyBox) || id == WxIdOfCommand(kFontSizeBox) ||
            id == (int)kFontFamilyBox || id == (int)kFontSizeBox)
            return true;
    }
    return false;
}
} // namespace

CTextDialog::CTextDialog(CZarnView* pView, CFigure* pFig, int nSector, const char* pszText,
                         const char* pszInits, COLORREF crText, WORD wAlign, const CPoint* pPoint,
                         UINT nFirstChar, bool bTakeFocus, int nSelStart, int nSelEnd)
    : m_pView(pView), m_clickTimer(this, TEXT_TIMER_CLICK),
      m_dblClickTimer(this, TEXT_TIMER_DBLCLICK)
{
    DiagLog("STAT  CTextDialog::CTextDialog()\n");
    m_core.Init(pFig, nSector, pszText, pszInits, crText, wAlign, this);
    CRect box = m_core.GetTextBox();
    m_rcEditor = pView->LPtoDPRect(box);
    m_rcEditor.NormalizeRect();
    Create(pView->GetViewWindow(), wxID_ANY, wxPoint(m_rcEditor.left, m_rcEditor.top),
           wxSize(std::max(1, m_rcEditor.Width()), std::max(1, m_rcEditor.Height())),
           wxBORDER_NONE | wxWANTS_CHARS);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_IBEAM));
    SetCaret(new wxCaret(this, 1, 10));
    Bind(wxEVT_PAINT, &CTextDialog::OnPaintEvent, this);
    Bind(wxEVT_LEFT_DOWN, &CTextDialog::OnMouseEvent, this);
    Bind(wxEVT_LEFT_DCLICK, &CTextDialog::OnMouseEvent, this);
    Bind(wxEVT_LEFT_UP, &CTextDialog::OnMouseEvent, this);
    Bind(wxEVT_MOTION, &CTextDialog::OnMouseEvent, this);
    Bind(wxEVT_RIGHT_DOWN, &CTextDialog::OnMouseEvent, this);
    Bind(wxEVT_KEY_DOWN, &CTextDialog::OnKeyEvent, this);
    Bind(wxEVT_CHAR, &CTextDialog::OnKeyEvent, this);
    Bind(wxEVT_KILL_FOCUS, &CTextDialog::OnFocusEvent, this);
    Bind(wxEVT_TIMER, &CTextDialog::OnTimerEvent, this);
    if (bTakeFocus) SetFocus();
    CPoint pt;
    if (pPoint)
        pt = ClientToLogical(CPoint(pPoint->x - m_rcEditor.left, pPoint->y - m_rcEditor.top));
    m_core.SetInitialSelection(nSelStart, nSelEnd, pPoint ? &pt : nullptr, nFirstChar);
    PlaceCaret();
    Refresh(false);
}

CTextDialog::~CTextDialog()
{
    m_clickTimer.Stop();
    m_dblClickTimer.Stop();
    if (m_pSurface) cairo_surface_destroy(m_pSurface);
}

CPoint CTextDialog::ClientToLogical(CPoint pt) const
{
    return m_pView->DPtoLPPoint(pt.x + m_rcEditor.left, pt.y + m_rcEditor.top);
}

CRect CTextDialog::GetCaretRect()
{
    int h = 0;
    const CPoint lp = m_core.GetCaretPoint(&h);
    const CPoint top = m_pView->LPtoDPPoint(lp.x, lp.y);
    const CPoint bottom = m_pView->LPtoDPPoint(lp.x, lp.y + h);
    int x = std::clamp((int)(top.x - m_rcEditor.left), 0, std::max(0, m_rcEditor.Width() - 1));
    return CRect(x, top.y - m_rcEditor.top, x + 1, std::max(bottom.y, top.y + 1) - m_rcEditor.top);
}

void CTextDialog::PlaceCaret()
{
    wxCaret* pCaret = GetCaret();
    if (!pCaret || m_bClosing) return;
    ScrollCaretIntoView();
    const CRect rc = GetCaretRect();
    if (pCaret->GetSize().GetHeight() != rc.Height()) pCaret->SetSize(1, rc.Height());
    pCaret->Move(rc.left, rc.top);
    if (!pCaret->IsVisible()) pCaret->Show();
}

void CTextDialog::ScrollCaretIntoView()
{
    if (m_bScrolling || m_bClosing) return;
    CRect rc = GetCaretRect();
    rc.OffsetRect(m_rcEditor.left, m_rcEditor.top);
    const CSize view = m_pView->GetClientSize();
    const int h = rc.Height();
    // A scroll by d moves the caret by -d; each try falls back to a smaller
    // one when the caret's other side would leave the view.
    auto pick = [](std::initializer_list<int> tries, auto fits)
    {
        for (int d : tries)
            if (fits(d)) return d;
        return 0;
    };
    int dx = 0, dy = 0;
    if (rc.left < 0)
        dx = pick({rc.left - 3 * h, rc.left}, [&](int d) { return rc.right - d <= view.cx; });
    else if (rc.right > view.cx)
    {
        const int over = rc.right - view.cx;
        dx = pick({over + 3 * h, over}, [&](int d) { return rc.left - d >= 0; });
    }
    if (rc.top < 0)
        dy = pick({rc.top - h, rc.top}, [&](int d) { return rc.bottom - d <= view.cy; });
    else if (rc.bottom > view.cy)
    {
        const int over = rc.bottom - view.cy;
        dy = pick({over + h, over}, [&](int d) { return rc.top - d >= 0; });
    }
    if (dx == 0 && dy == 0) return;
    m_bScrolling = true;
    if (m_pView->ScrollByDevice(dx, dy)) UpdatePosition();
    m_bScrolling = false;
}

void CTextDialog::UpdatePosition()
{
    CRect rc = m_pView->LPtoDPRect(m_core.GetTextBox());
    rc.NormalizeRect();
    m_rcEditor = rc;
    SetSize(rc.left, rc.top, std::max(1, rc.Width()), std::max(1, rc.Height()));
    m_pView->InvalidateAll();
    Repaint();
}

void CTextDialog::Repaint()
{
    PlaceCaret();
    Refresh(false);
}

void CTextDialog::RestoreFocus()
{
    m_bIgnoreKillFocus = false;
    SetFocus();
    PlaceCaret();
}

void CTextDialog::PrepareClose()
{
    m_bClosing = true;
    m_clickTimer.Stop();
    m_dblClickTimer.Stop();
    if (wxCaret* pCaret = GetCaret()) pCaret->Hide();
    m_core.SetSelection(m_core.GetCaret(), m_core.GetCaret());
    if (HasCapture()) ReleaseMouse();
}

// ---- drawing ----

void CTextDialog::RenderNow()
{
    const wxSize c = GetClientSize();
    if (c.x <= 0 || c.y <= 0) return;
    if (m_pSurface && (cairo_image_surface_get_width(m_pSurface) != c.x ||
                       cairo_image_surface_get_height(m_pSurface) != c.y))
    {
        cairo_surface_destroy(m_pSurface);
        m_pSurface = nullptr;
    }
    if (!m_pSurface) m_pSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.x, c.y);
    CDC dc;
    if (!dc.AttachSurface(m_pSurface)) return;
    // What the view shows under the box, without this text.
    CBitmap bk;
    const CRect rcArea(m_rcEditor.left, m_rcEditor.top, m_rcEditor.left + c.x,
                       m_rcEditor.top + c.y);
    if (m_pView->RenderEditBackground(rcArea, bk))
    {
        CDC mem;
        if (mem.CreateCompatibleDC(&dc))
        {
            CBitmap* pOld = mem.SelectObject(&bk);
            dc.BitBlt(0, 0, c.x, c.y, &mem, 0, 0, SRCCOPY);
            mem.SelectObject(pOld);
        }
    }
    else
        dc.FillSolidRect(0, 0, c.x, c.y, RGB(255, 255, 255));

    // The text at the view's zoom.
    const int nSaved = dc.SaveDC();
    m_pView->OnPrepareDC(&dc);
    dc.OffsetViewportOrg(-m_rcEditor.left, -m_rcEditor.top);
    CTextFormat fmt;
    m_core.GetBaseFormat(fmt);
    fmt.m_wAlign = (WORD)(m_core.GetAlignment() & (kRtfAlignHorzMask | kRtfAlignVertMask));
    const CSize wndExt = dc.GetWindowExt(), vpExt = dc.GetViewportExt();
    CZarnDoc* pDoc = m_pView->GetDocument();
    const CRect box = m_core.GetTextBox();
    if (!m_core.GetText().IsEmpty())
        ZFntRenderText(m_core.GetTextColor(), nullptr, &fmt, &dc, m_core.GetText(), 0, box, FALSE,
                       TRUE, FALSE, &wndExt, &vpExt, pDoc ? &pDoc->m_lineSpacing : nullptr);
    dc.RestoreDC(nSaved);

    // The selection inverted, each pixel once where the lines' boxes meet.
    CRect rects[64];
    const int n = m_core.GetSelectionRects(rects, 64);
    if (n > 0)
    {
        wxRegion rgn;
        for (int i = 0; i < n; ++i)
        {
            CRect r = m_pView->LPtoDPRect(rects[i]);
            r.NormalizeRect();
            r.OffsetRect(-m_rcEditor.left, -m_rcEditor.top);
            rgn.Union(wxRect(r.left, r.top, std::max(1, r.Width()), std::max(1, r.Height())));
        }
        rgn.Intersect(wxRect(0, 0, c.x, c.y));
        cairo_surface_flush(m_pSurface);
        unsigned char* pData = cairo_image_surface_get_data(m_pSurface);
        const int nStride = cairo_image_surface_get_stride(m_pSurface);
        for (wxRegionIterator it(rgn); it; ++it)
        {
            const wxRect r = it.GetRect();
            for (int y = r.y; y < r.y + r.height; ++y)
            {
                auto* pRow = reinterpret_cast<uint32_t*>(pData + (size_t)y * nStride);
                for (int x = r.x; x < r.x + r.width; ++x)
                    pRow[x] ^= 0x00FFFFFFu;
            }
        }
        cairo_surface_mark_dirty(m_pSurface);
    }
}

void CTextDialog::OnPaintEvent(wxPaintEvent&)
{
    wxPaintDC pdc(this);
    if (m_bClosing) return;
    RenderNow();
    if (!m_pSurface) return;
    PaintSurface(pdc, m_pSurface);
}

// ---- input ----

void CTextDialog::OnKeyDown(UINT nKey, bool bShift, bool bCtrl)
{
    // Escape and Tab may close this window: nothing of it is used after.
    if (nKey == TEXTKEY_ESCAPE || nKey == TEXTKEY_TAB)
    {
        m_core.OnKeyDown(nKey, 1, bShift, bCtrl);
        return;
    }
    m_core.OnKeyDown(nKey, 1, bShift, bCtrl);
    Repaint();
}

void CTextDialog::OnChar(UINT nChar)
{
    m_core.OnChar(nChar, 1);
    Repaint();
}

void CTextDialog::OnLButtonDown(CPoint pt, bool bShift, bool bCtrl)
{
    const int dx = std::abs(pt.x - m_ptLastClick.x), dy = std::abs(pt.y - m_ptLastClick.y);
    const int cx = std::max(1, wxSystemSettings::GetMetric(wxSYS_DCLICK_X, this));
    const int cy = std::max(1, wxSystemSettings::GetMetric(wxSYS_DCLICK_Y, this));
    const bool bNear = dx < cx && dy < cy;
    m_ptLastClick = pt;
    m_core.OnLButtonDown(ClientToLogical(pt), bShift, bCtrl, bNear);
    if (m_core.IsDragging() && !HasCapture()) CaptureMouse();
    Repaint();
}

void CTextDialog::OnMouseMove(CPoint pt)
{
    if (!m_core.IsDragging()) return;
    m_core.OnMouseMove(ClientToLogical(pt));
    Repaint();
}

void CTextDialog::OnLButtonUp()
{
    m_core.OnLButtonUp();
    if (HasCapture()) ReleaseMouse();
}

void CTextDialog::OnRButtonDown()
{
    CZarnView* pView = m_pView;
    pView->CloseText();
    EnterUIMode(6, 0);
}

void CTextDialog::OnKillFocus(wxWindow* pNewFocus)
{
    if (m_bClosing || pNewFocus == this) return;
    if (m_bIgnoreKillFocus)
    {
        m_bIgnoreKillFocus = false;
        return;
    }
    if (!pNewFocus || IsFontBox(pNewFocus)) return;
    m_pView->CloseText();
}

void CTextDialog::OnMouseEvent(wxMouseEvent& event)
{
    const CPoint pt(event.GetX(), event.GetY());
    const wxEventType t = event.GetEventType();
    if (t == wxEVT_LEFT_DOWN || t == wxEVT_LEFT_DCLICK)
        OnLButtonDown(pt, event.ShiftDown(), event.ControlDown());
    else if (t == wxEVT_LEFT_UP)
        OnLButtonUp();
    else if (t == wxEVT_MOTION)
        OnMouseMove(pt);
    else if (t == wxEVT_RIGHT_DOWN)
        OnRButtonDown();
}

void CTextDialog::OnKeyEvent(wxKeyEvent& event)
{
    const bool bShift = event.ShiftDown(), bCtrl = event.ControlDown();
    if (event.GetEventType() == wxEVT_CHAR)
    {
        const int c =
            event.GetUnicodeKey() != WXK_NONE ? event.GetUnicodeKey() : event.GetKeyCode();
        if (bCtrl || event.AltDown() || c == WXK_BACK || c == WXK_RETURN || c == WXK_TAB ||
            c == WXK_ESCAPE)
        {
            event.Skip();
            return;
        }
        if (c < 256) OnChar((UINT)c);
        return;
    }
    // The clipboard keys, also when the main window's items are greyed.
    const int k = event.GetKeyCode();
    UINT nCommand = 0;
    if (bCtrl && !bShift && k == 'A')
        nCommand = IDC_TEXT_SELECT_ALL;
    else if (bCtrl && !bShift && (k == 'C' || k == WXK_INSERT))
        nCommand = IDC_TEXT_COPY;
    else if ((bCtrl && !bShift && k == 'X') || (bShift && !bCtrl && k == WXK_DELETE))
        nCommand = IDC_TEXT_CUT;
    else if ((bCtrl && !bShift && k == 'V') || (bShift && !bCtrl && k == WXK_INSERT))
        nCommand = IDC_TEXT_PASTE;
    if (nCommand)
    {
        m_core.OnCommand(nCommand);
        Repaint();
        return;
    }
    // Ctrl+B, Ctrl+I and Ctrl+U turn bold, italic and underline of the
    // selection (or of what is typed next) on, or off where all of it has it.
    if (bCtrl && !bShift && !event.AltDown() && (k == 'B' || k == 'I' || k == 'U'))
    {
        CTextSelFormat now;
        const bool bRead = m_core.GetSelFormat(now) != FALSE;
        CTextFormatChange change;
        int& field = k == 'B' ? change.nBold : k == 'I' ? change.nItalic : change.nUnderline;
        const int nNow = k == 'B' ? now.nBold : k == 'I' ? now.nItalic : now.nUnderline;
        field = bRead && nNow == 1 ? 0 : 1;
        m_core.ApplyFormat(change);
        Repaint();
        return;
    }
    UINT nKey = 0;
    switch (k)
    {
    case WXK_BACK:
        nKey = TEXTKEY_BACK;
        break;
    case WXK_TAB:
        nKey = TEXTKEY_TAB;
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        nKey = TEXTKEY_RETURN;
        break;
    case WXK_ESCAPE:
        nKey = TEXTKEY_ESCAPE;
        break;
    case WXK_END:
        nKey = TEXTKEY_END;
        break;
    case WXK_HOME:
        nKey = TEXTKEY_HOME;
        break;
    case WXK_LEFT:
        nKey = TEXTKEY_LEFT;
        break;
    case WXK_UP:
        nKey = TEXTKEY_UP;
        break;
    case WXK_RIGHT:
        nKey = TEXTKEY_RIGHT;
        break;
    case WXK_DOWN:
        nKey = TEXTKEY_DOWN;
        break;
    case WXK_DELETE:
        m_core.OnCommand(IDC_TEXT_DELETE);
        Repaint();
        return;
    default:
        event.Skip();
        return;
    }
    OnKeyDown(nKey, bShift, bCtrl);
}

void CTextDialog::OnFocusEvent(wxFocusEvent& event)
{
    event.Skip();
    wxWindow* pNew = event.GetWindow();
    // The view may destroy this window: decide after the focus has moved.
    CallAfter([this, pNew] { OnKillFocus(pNew); });
}

void CTextDialog::OnTimerEvent(wxTimerEvent& event)
{
    m_core.OnTimer(event.GetId());
}

// ---- ITextEditorHost ----

void CTextDialog::Beep()
{
    if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBeep(MB_ICONWARNING);
    else
        wxBell();
}

void CTextDialog::CloseEditor()
{
    m_pView->OnTextEscape();
}

void CTextDialog::MoveSector(int nDirection)
{
    m_pView->MoveTextSector(nDirection);
}

bool CTextDialog::SetClipboardTexts(const CString& strPrivate, const CString& strRtf,
                                    const CString& strPlain)
{
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    PutClipboardString(g_cfZarnRtf ? g_cfZarnRtf : RegisterClipboardFormat("ZARN ZRTF"),
                       strPrivate);
    PutClipboardString(g_cfRtf ? g_cfRtf : RegisterClipboardFormat("Rich Text Format"), strRtf);
    PutClipboardString(CF_TEXT, strPlain);
    CloseClipboard();
    return true;
}

bool CTextDialog::GetClipboardText(int nFormat, CString& str)
{
    UINT cf = CF_TEXT;
    if (nFormat == TEXTCLIP_PRIVATE)
        cf = g_cfZarnRtf ? g_cfZarnRtf : RegisterClipboardFormat("ZARN ZRTF");
    else if (nFormat == TEXTCLIP_RTF)
        cf = g_cfRtf ? g_cfRtf : RegisterClipboardFormat("Rich Text Format");
    if (!IsClipboardFormatAvailable(cf) || !OpenClipboard(nullptr)) return false;
    bool bOk = false;
    if (HGLOBAL h = GetClipboardData(cf))
    {
        const size_t n = GlobalSize(h);
        if (const char* p = static_cast<const char*>(GlobalLock(h)))
        {
            str = CString(p, (int)strnlen(p, n));
            GlobalUnlock(h);
            bOk = true;
        }
    }
    CloseClipboard();
    return bOk;
}

void CTextDialog::ShowPasteFailed()
{
    if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBox("Paste Failed.\nText may be too long.", MB_ICONWARNING);
}

void CTextDialog::StartTimer(int nTimer)
{
    (nTimer == TEXT_TIMER_CLICK ? m_clickTimer : m_dblClickTimer).StartOnce(kDoubleClickMs);
}

void CTextDialog::StopTimer(int nTimer)
{
    (nTimer == TEXT_TIMER_CLICK ? m_clickTimer : m_dblClickTimer).Stop();
}

bool CTextDialog::ApplyFontToFigure(const CTextFormatChange& c)
{
    CZarnDoc* pDoc = m_pView->GetDocument();
    CFigure* pFig = m_core.GetFigure();
    if (!pDoc || !pFig) return false;
    // The document's font change of one figure; undo is suspended while the
    // editor is open, so it records nothing of its own.
    int nBold = c.nBold;
    if (nBold != -1) nBold = nBold ? 1 : 0;
    return ApplyFontToFig(*pDoc, pFig, nBold, c.nItalic, c.nUnderline, c.nSize, c.pszFace,
                          c.crColor, TRUE) != 0;
}

bool CTextDialog::ApplyFigureTextFormat(WORD wFormat)
{
    CZarnDoc* pDoc = m_pView->GetDocument();
    CFigure* pFig = m_core.GetFigure();
    if (!pDoc || !pFig) return false;
    CFigAttribs attribs(pFig->m_attribs);
    attribs.m_wTextFormat = wFormat;
    CFigPropMask mask;
    mask.m_bTextFormat = TRUE;
    pDoc->ApplyFigProps(pFig, &attribs, 0, 0, 0, 0, -1, nullptr, nullptr, nullptr, mask, FALSE,
                        TRUE);
    return pFig->m_attribs.m_wTextFormat == wFormat;
}
