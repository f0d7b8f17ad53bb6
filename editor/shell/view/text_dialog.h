// CTextDialog: the in-place text editor window. A borderless child of the
// diagram view placed over one text box of a figure or label; it shows the
// box's text at the view's zoom over what the view draws there (the figure
// without that text), the selection inverted and a caret, and hands keys,
// characters, clicks, clipboard and format commands to its core
// (CTextEditorCore), which writes every accepted edit into the figure. The
// view creates and destroys it (CZarnView::OpenText and CloseText).
#pragma once

#include "editor/editing/text_editor_core.h"
#include "platform/base/geometry.h"

#include <wx/timer.h>
#include <wx/window.h>

#include <memory>

class CZarnView;
class CFigure;
class wxCaret;
typedef struct _cairo_surface cairo_surface_t;

class CTextDialog : public wxWindow, private ITextEditorHost
{
public:
    // Makes the window over the sector's text box and takes the text with
    // the selection (-1 none, -2 everything, else start..end); pPoint (a
    // point of the view's client area) places the caret; a first
    // character is typed unless the editor opened at a point.
    CTextDialog(CZarnView* pView, CFigure* pFig, int nSector, const char* pszText,
                const char* pszInits, COLORREF crText, WORD wAlign, const CPoint* pPoint,
                UINT nFirstChar, bool bTakeFocus, int nSelStart, int nSelEnd);
    ~CTextDialog() override;

    CTextEditorCore& Core() { return m_core; }
    // Places the window over the text box again and repaints it.
    void UpdatePosition() override;
    BOOL HasSelection() const { return m_core.HasSelection(); }
    void IgnoreNextKillFocus() { m_bIgnoreKillFocus = true; }
    void RestoreFocus();
    // Removes the highlight and the caret before the view destroys it.
    void PrepareClose();
    // The window's last picture (client size), null before the first paint.
    cairo_surface_t* GetSurface() const { return m_pSurface; }
    // Renders the picture now (what a paint shows).
    void RenderNow();
    // The device rectangle of the text box in the view's client area.
    const CRect& GetEditorRect() const { return m_rcEditor; }

    // The window's messages, also called directly by tests (client points).
    void OnKeyDown(UINT nKey, bool bShift, bool bCtrl);
    void OnChar(UINT nChar);
    void OnLButtonDown(CPoint pt, bool bShift, bool bCtrl);
    void OnMouseMove(CPoint pt);
    void OnLButtonUp();
    void OnRButtonDown();
    // Where the focus went (null: another program); the editor closes unless
    // the focus stays in the font boxes of the toolbars.
    void OnKillFocus(wxWindow* pNewFocus);
    // The caret's place and height in client pixels.
    CRect GetCaretRect();

private:
    // ITextEditorHost.
    void Beep() override;
    void Repaint() override;
    void CloseEditor() override;
    void MoveSector(int nDirection) override;
    bool SetClipboardTexts(const CString& strPrivate, const CString& strRtf,
                           const CString& strPlain) override;
    bool GetClipboardText(int nFormat, CString& str) override;
    void ShowPasteFailed() override;
    void StartTimer(int nTimer) override;
    void StopTimer(int nTimer) override;
    bool ApplyFontToFigure(const CTextFormatChange& change) override;
    bool ApplyFigureTextFormat(WORD wFormat) override;

    CPoint ClientToLogical(CPoint pt) const;
    void PlaceCaret();
    // Scrolls the view so that the caret is inside its client area (with
    // some room ahead of it where there is space); the editor moves along.
    void ScrollCaretIntoView();
    void OnPaintEvent(wxPaintEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnKeyEvent(wxKeyEvent& event);
    void OnFocusEvent(wxFocusEvent& event);
    void OnTimerEvent(wxTimerEvent& event);

    CZarnView* m_pView;
    CTextEditorCore m_core;
    CRect m_rcEditor;
    CPoint m_ptLastClick;
    bool m_bIgnoreKillFocus = false;
    bool m_bClosing = false;
    bool m_bScrolling = false;
    cairo_surface_t* m_pSurface = nullptr;
    wxTimer m_clickTimer;
    wxTimer m_dblClickTimer;
};
