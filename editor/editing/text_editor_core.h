// What the in-place text editor does without its window: it holds one text
// sector of a figure or label (the sector's formatted text and its text
// inits), a caret, a selection and the x kept across Up and Down, answers
// keys, typed characters, clicks, clipboard and format commands, and writes
// every accepted edit into the figure at once, fitting the figure to the
// text or refusing the edit (text, inits and caret as they were, a beep).
// Positions are character positions of the text; points are in document
// units, in the coordinates of the figure's text box. The window that shows
// the editor (and the view that owns it) is reached through
// ITextEditorHost; tests give it a fake.
#pragma once

#include "editor/text/rich_text.h"
#include "editor/text/text_layout.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CFigure;
class CZarnDoc;

// The clipboard formats the editor reads and writes.
enum : int
{
    TEXTCLIP_PRIVATE = 1, // "ZARN ZRTF": formatted text with its tables
    TEXTCLIP_RTF = 2,     // "Rich Text Format": a whole document
    TEXTCLIP_PLAIN = 3,   // plain text, CR LF between lines
};

// The editor's commands.
enum : UINT
{
    IDC_TEXT_SELECT_ALL = 33029,
    IDC_TEXT_DELETE = 57632,
    IDC_TEXT_CUT = 57635,
    IDC_TEXT_COPY = 57634,
    IDC_TEXT_PASTE = 57637,
    IDC_TEXT_PASTE_PLAIN = 32786,
    IDC_TEXT_PASTE_FORMATTED = 32788,
};

// The keys the editor answers (virtual key codes).
enum : UINT
{
    TEXTKEY_BACK = 0x08,
    TEXTKEY_TAB = 0x09,
    TEXTKEY_RETURN = 0x0D,
    TEXTKEY_ESCAPE = 0x1B,
    TEXTKEY_END = 0x23,
    TEXTKEY_HOME = 0x24,
    TEXTKEY_LEFT = 0x25,
    TEXTKEY_UP = 0x26,
    TEXTKEY_RIGHT = 0x27,
    TEXTKEY_DOWN = 0x28,
};

// The timers of the double and triple click.
enum : int
{
    TEXT_TIMER_CLICK = 2,
    TEXT_TIMER_DBLCLICK = 3,
};

// A change of the character format: -1 (0 for size, NULL or "" for the face,
// kRtfNoColor for the colour) leaves a field as it is.
struct CTextFormatChange
{
    int nBold = -1;
    int nItalic = -1;
    int nUnderline = -1;
    int nSubscript = -1;
    int nSuperscript = -1;
    COLORREF crColor = kRtfNoColor;
    int nSize = 0;
    const char* pszFace = nullptr;
    bool IsEmpty() const;
    // Only the subscript or superscript change.
    bool ChangesScript() const { return nSubscript != -1 || nSuperscript != -1; }
};

class ITextEditorHost
{
public:
    virtual ~ITextEditorHost() = default;
    // MessageBeep(MB_ICONWARNING).
    virtual void Beep() {}
    // The text changed: what was drawn must be drawn again.
    virtual void Repaint() {}
    // The figure changed its size: the editor is placed over its box again.
    virtual void UpdatePosition() {}
    // Escape: the view closes the editor (the editor is gone afterwards).
    virtual void CloseEditor() {}
    // Tab and Shift+Tab: the view moves to another sector (+1 or -1).
    virtual void MoveSector(int /*nDirection*/) {}
    // Puts the formats on the clipboard (an empty string leaves one out);
    // false when the clipboard cannot be opened.
    virtual bool SetClipboardTexts(const CString& /*strPrivate*/, const CString& /*strRtf*/,
                                   const CString& /*strPlain*/)
    {
        return false;
    }
    // The clipboard's text in the format; false when it has none.
    virtual bool GetClipboardText(int /*nFormat*/, CString& /*str*/) { return false; }
    // "Paste Failed.\nText may be too long." with a warning icon.
    virtual void ShowPasteFailed() {}
    // Timers 2 and 3 of the clicks.
    virtual void StartTimer(int /*nTimer*/) {}
    virtual void StopTimer(int /*nTimer*/) {}
    // The whole text was given a format through the figure itself (one text
    // box, everything selected): bold, italic, underline, colour, size or
    // face of the figure's font; false when the document refused.
    virtual bool ApplyFontToFigure(const CTextFormatChange& /*change*/) { return false; }
    // The figure's text format word through the document's property change
    // (a figure of fewer than two text boxes); false when refused.
    virtual bool ApplyFigureTextFormat(WORD /*wFormat*/) { return false; }
};

// The common format of the selection, as the format commands show it.
struct CTextSelFormat
{
    int nBold = 0, nItalic = 0, nUnderline = 0, nSubscript = 0, nSuperscript = 0;
    int nSize = 0;
    COLORREF crColor = kRtfNoColor;
    WORD wAlign = 0;
    CString strFace;
};

class CTextEditorCore
{
public:
    // The longest text and text inits a sector may hold (in bytes).
    static constexpr int kMaxText = 4095;
    static constexpr int kMaxInits = 1024;

    CTextEditorCore() = default;
    CTextEditorCore(const CTextEditorCore&) = delete;
    CTextEditorCore& operator=(const CTextEditorCore&) = delete;

    // Takes the sector's text and inits, the figure's font and text colour
    // and the alignment word (alignment words of the inits replace its
    // parts), with the caret at 0.
    void Init(CFigure* pFig, int nSector, const char* pszText, const char* pszInits,
              COLORREF crText, WORD wAlign, ITextEditorHost* pHost);
    // The selection at opening: -1 nothing selected (caret at the point when
    // one is given, else at 0), -2 everything, else start..end with the caret
    // at the end. A first character is then typed unless the editor was
    // opened at a point.
    void SetInitialSelection(int nStart, int nEnd, const CPoint* pPoint, UINT nFirstChar);

    // ---- state ----
    const CString& GetText() const { return m_strText; }
    const CString& GetTextInits() const { return m_strInits; }
    CFigure* GetFigure() const { return m_pFig; }
    int GetSector() const { return m_nSector; }
    int GetCaret() const { return m_nCaret; }
    int GetAnchor() const { return m_nAnchor; }
    int GetSelEnd() const { return m_nSelEnd; }
    int GetGoalX() const { return m_nGoalX; }
    WORD GetAlignment() const { return m_wAlign; }
    const LOGFONT& GetLogFont() const { return m_lf; }
    COLORREF GetTextColor() const { return m_crText; }
    bool HasSelection() const { return m_nAnchor != m_nSelEnd; }
    int GetCharCount();
    // The format the text is laid out and drawn with (font, colour, the
    // figure's alignment word, the inits on top).
    void GetBaseFormat(CTextFormat& fmt) const;
    // The laid-out lines (built when stale) and the box they lie in.
    CTextLineTable& GetLayout();
    CRect GetTextBox() const;
    // The caret's point (document units) and the line height there.
    CPoint GetCaretPoint(int* pHeight = nullptr);
    // The rectangles the selection covers, one per line it touches.
    int GetSelectionRects(CRect* pRects, int nMax);

    // ---- caret ----
    // FALSE (nothing changes) for a position outside 0..count.
    BOOL MoveCaret(int nPos, BOOL bSkipSoftBreak, BOOL bUpdateTypingFormat);
    void SetSelection(int nAnchor, int nEnd);
    void SelectAll();
    // The character position nearest a point in document units.
    int PosFromPoint(CPoint pt);

    // ---- input ----
    // A TEXTKEY_ key with the shift and control states.
    void OnKeyDown(UINT nKey, int nRepeat, bool bShift, bool bCtrl);
    void OnChar(UINT nChar, int nRepeat);
    // A left press at a point (document units); bInDoubleClickDistance says
    // whether it lies within the double-click distances of the last press.
    void OnLButtonDown(CPoint pt, bool bShift, bool bCtrl, bool bInDoubleClickDistance);
    void OnMouseMove(CPoint pt);
    void OnLButtonUp();
    void OnTimer(int nTimer);
    bool IsDragging() const { return m_bDragging; }
    bool IsTimerRunning(int nTimer) const
    {
        return nTimer == TEXT_TIMER_CLICK ? m_bClickTimer : m_bDblClickTimer;
    }

    // ---- commands ----
    // TRUE when the command is one of the editor's.
    BOOL OnCommand(UINT nId);
    void CopyRange(BOOL bCut);
    // Pastes the first of the formats the clipboard has (TEXTCLIP_PRIVATE,
    // TEXTCLIP_PLAIN or both in that order).
    void Paste(bool bFormatted, bool bPlain);
    void ApplyFormat(const CTextFormatChange& change);
    void SetAlignment(WORD wAlign);
    void SetAlignmentFromFigure();
    BOOL GetSelFormat(CTextSelFormat& fmt);

    // ---- primitives ----
    BOOL InsertText(int nPos, const char* pszText, BOOL bBeforeWords);
    BOOL InsertChar(int nPos, char ch);
    BOOL DeleteRange(int a, int b);
    BOOL DeleteSelection(BOOL bNoCommit);
    BOOL DeleteCharAt();
    BOOL DeleteCharBefore();
    // Re-wraps a wrapping sector to its box; FALSE when that fails.
    BOOL RewrapText();
    // Writes the text into the figure and fits the figure to it; FALSE (the
    // state of before the edit restored) when the figure refuses it.
    BOOL CommitText();
    // The state every edit starts from, restored when it is refused.
    void SaveState();
    void RestoreState();
    // Takes the figure's texts, font and colour back (after the document
    // changed the figure itself).
    void ReloadFromFigure();

private:
    CZarnDoc* Doc() const;
    void Relayout();
    void Beep();
    void UpdateTypingFormat();
    bool IsLineStart(int nPos) const;
    void MoveOrExtend(int nPos, bool bShift, bool bCtrl);
    void InsertLineBreak();
    void TypeChar(char ch);
    BOOL ApplyChangeToRange(int a, int b, const CTextFormatChange& change);
    BOOL WriteSectorInits(const CTextFormatChange& change);
    int SectorArg() const;

    CFigure* m_pFig = nullptr;
    int m_nSector = 0;
    ITextEditorHost* m_pHost = nullptr;
    CString m_strText;
    CString m_strInits;
    CString m_strSavedText;
    CString m_strSavedInits;
    int m_nSavedCaret = 0;
    LOGFONT m_lf = {};
    COLORREF m_crText = 0;
    WORD m_wAlign = 0;
    int m_nCaret = 0;
    int m_nAnchor = 0;
    int m_nSelEnd = 0;
    int m_nGoalX = -1;
    int m_nCount = -1;
    bool m_bLayoutValid = false;
    CTextLineTable m_layout;
    // What the next typed character takes over the format at the caret.
    CTextFormatChange m_typing;
    CString m_strTypingFace;
    bool m_bDragging = false;
    int m_nLastDragPos = 0;
    bool m_bClickTimer = false;
    bool m_bDblClickTimer = false;
};
