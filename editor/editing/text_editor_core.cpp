/*
 * Holds the text of one sector while it is edited and turns keys, characters, mouse actions and
 * format commands into changes of it. An edit usually follows one path: SaveState, a change to
 * m_strText, Relayout, new caret and selection positions, then CommitText, which re-wraps the
 * text, writes it into the figure and grows the figure where allowed. When the commit is refused,
 * RestoreState puts the saved text back into editor and figure. Positions are character positions,
 * not string offsets. Line table and character count are cached, so a change of text without
 * Relayout leaves both stale.
 */
#include "editor/editing/text_editor_core.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/layout/doc_text_fit.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/text/font_entry.h"
#include "editor/text/rtf_writer.h"
#include "editor/text/text_edit.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kCoreMaxText = CTextEditorCore::kMaxText;
constexpr int kMaxInits = CTextEditorCore::kMaxInits;

// A character as it stands in the text: backslash and braces escaped.
CString EscapeChar(char ch)
{
    CString s;
    if (ch == '\\' || ch == '{' || ch == '}') s.AppendChar('\\');
    s.AppendChar(ch);
    return s;
}

int KindAt(const char* text, int pos)
{
    char ch = 0;
    return GetRtfCharAt(text, pos, ch);
}

// The change as a format request of the text engine.
void BuildRequest(CRtfState& req, const CTextFormat& base, const CTextFormatChange& c)
{
    // Only fields that differ from their "no change" value are marked as changed. nBold 0
    // therefore sets the value 0 with its changed flag and takes bold off, while -1 leaves bold as
    // it is in the text.
    req.Start(&base);
    if (c.nBold != -1) req.m_nBoldPrev = c.nBold ? 1 : 0, req.m_bBoldChanged = 1;
    if (c.nItalic != -1) req.m_nItalicPrev = c.nItalic ? 1 : 0, req.m_bItalicChanged = 1;
    if (c.nUnderline != -1)
        req.m_nUnderlinePrev = c.nUnderline ? 1 : 0, req.m_bUnderlineChanged = 1;
    if (c.nSubscript != -1) req.m_nSubPrev = c.nSubscript ? 1 : 0, req.m_bSubChanged = 1;
    if (c.nSuperscript != -1) req.m_nSuperPrev = c.nSuperscript ? 1 : 0, req.m_bSuperChanged = 1;
    if (c.crColor != kRtfNoColor) req.m_crColorPrev = c.crColor, req.m_bColorChanged = 1;
    if (c.nSize > 0) req.m_nSizePrev = c.nSize, req.m_bSizeChanged = 1;
    if (c.pszFace && *c.pszFace)
    {
        std::strncpy(req.m_szFacePrev, c.pszFace, kRtfFaceSize - 1);
        // strncpy writes no terminator when the name fills the buffer, so the last byte is set by
        // hand.
        req.m_szFacePrev[kRtfFaceSize - 1] = 0;
        req.m_bFaceChanged = 1;
    }
}
} // namespace

bool CTextFormatChange::IsEmpty() const
{
    // Has to agree with the tests in BuildRequest: a field that counts as empty here must set no
    // changed flag there.
    return nBold == -1 && nItalic == -1 && nUnderline == -1 && nSubscript == -1 &&
           nSuperscript == -1 && crColor == kRtfNoColor && nSize <= 0 && !(pszFace && *pszFace);
}

// ---- set-up and state ----

void CTextEditorCore::Init(CFigure* pFig, int nSector, const char* pszText, const char* pszInits,
                           COLORREF crText, WORD wAlign, ITextEditorHost* pHost)
{
    // The host may be null; calls to it are guarded throughout. Null strings are taken as empty.
    m_pFig = pFig;
    m_nSector = nSector;
    m_pHost = pHost;
    m_strText = pszText ? pszText : "";
    m_strInits = pszInits ? pszInits : "";
    m_crText = crText;
    if (pFig) m_lf = pFig->GetLogFont();
    // A height of 0 marks a font that was not filled in, either because there is no figure or
    // because the figure has none.
    if (m_lf.lfHeight == 0) InitDefaultLogFont(&m_lf);
    // An alignment named in the sector's inits takes precedence over the one passed in.
    GetTextAlignment(m_strInits, wAlign);
    m_wAlign = wAlign;
    m_nCaret = m_nAnchor = m_nSelEnd = 0;
    m_nGoalX = -1;
    Relayout();
    // Gives RestoreState the opening text to go back to before any edit has saved a state.
    SaveState();
}

// A start of -1 puts the caret at the point, or at 0 without one, and -2 selects the whole text;
// other values are a range clamped to the text. The caret stands at the end of the selection.
void CTextEditorCore::SetInitialSelection(int nStart, int nEnd, const CPoint* pPoint,
                                          UINT nFirstChar)
{
    const int n = GetCharCount();
    if (nStart == -1)
    {
        DiagLog("STAT  CTextDialog::CTextDialog() NONE SELECTED\n");
        const int pos = pPoint ? PosFromPoint(*pPoint) : 0;
        m_nCaret = m_nAnchor = m_nSelEnd = std::clamp(pos, 0, n);
    }
    else if (nStart == -2)
    {
        DiagLog("STAT  CTextDialog::CTextDialog() ALL SELECTED\n");
        m_nAnchor = 0;
        m_nCaret = m_nSelEnd = n;
    }
    else
    {
        DiagLog("STAT  CTextDialog::CTextDialog() %d to %d SELECTED\n", nStart, nEnd);
        m_nAnchor = std::clamp(nStart, 0, n);
        m_nCaret = m_nSelEnd = std::clamp(nEnd, 0, n);
    }
    UpdateTypingFormat();
    // The character that opened the editor is typed after the selection is set, so it replaces
    // selected text. An opening by mouse has a point and types nothing.
    if (!pPoint && nFirstChar != 0) OnChar(nFirstChar, 1);
}

int CTextEditorCore::GetCharCount()
{
    // A negative count means stale; Relayout sets it and the next call counts again.
    if (m_nCount < 0) m_nCount = CountTextChars(m_strText);
    return m_nCount;
}

CZarnDoc* CTextEditorCore::Doc() const
{
    return m_pFig ? m_pFig->GetDocument() : nullptr;
}

int CTextEditorCore::SectorArg() const
{
    return m_pFig && m_pFig->GetTextBoxCount() >= 2 ? m_nSector : -1;
}

// Later sources override earlier ones: first the editor's font and colour, then the figure's
// alignment, and last the sector's inits. Changes to the text are made against this base.
void CTextEditorCore::GetBaseFormat(CTextFormat& fmt) const
{
    fmt.Reset();
    fmt.m_lf = m_lf;
    if (fmt.m_lf.lfHeight == 0) InitDefaultLogFont(&fmt.m_lf);
    fmt.m_crColor = m_crText;
    if (m_pFig)
        fmt.m_wAlign =
            (WORD)(m_pFig->m_attribs.m_wTextFormat & (kRtfAlignHorzMask | kRtfAlignVertMask));
    if (!m_strInits.IsEmpty()) fmt.InitFromText(m_strInits);
}

CRect CTextEditorCore::GetTextBox() const
{
    CRect rc(0, 0, 0, 0);
    // Where the figure gives no rectangle for the sector, its bounds serve as the text box.
    if (m_pFig && !m_pFig->GetTextBoxRect(rc, m_nSector)) rc = m_pFig->GetBounds();
    return rc;
}

// Only marks the caches as stale; lines and count are worked out when next asked for. Several
// calls in a row therefore cost little.
void CTextEditorCore::Relayout()
{
    m_bLayoutValid = false;
    m_nCount = -1;
}

CTextLineTable& CTextEditorCore::GetLayout()
{
    if (!m_bLayoutValid)
    {
        CTextFormat fmt;
        GetBaseFormat(fmt);
        const CRect box = GetTextBox();
        CZarnDoc* pDoc = Doc();
        // The table is built with the current box height and base format, so a change of either
        // needs a Relayout just as a change of text does.
        m_layout.Build(m_strText, 0, &fmt, nullptr, TRUE, FALSE,
                       pDoc ? &pDoc->m_lineSpacing : nullptr, box.Height());
        m_bLayoutValid = true;
    }
    return m_layout;
}

// Answers the top of the caret, with its height in pHeight when that is given.
CPoint CTextEditorCore::GetCaretPoint(int* pHeight)
{
    CTextLineTable& table = GetLayout();
    const CRect box = GetTextBox();
    int h = 0;
    CPoint pt;
    if (table.GetLineCount() < 1)
    {
        // An empty text: a caret of the font's height where the alignment
        // puts the first character.
        h = std::abs((int)m_lf.lfHeight);
        const WORD horz = m_wAlign & kRtfAlignHorzMask, vert = m_wAlign & kRtfAlignVertMask;
        pt.x = horz == 1 ? box.right - 1 : horz == 2 ? (box.left + box.right) / 2 : box.left;
        pt.y = vert == 0x10   ? box.bottom - h
               : vert == 0x40 ? box.top
                              : (box.top + box.bottom - h) / 2;
    }
    else
    {
        // The layout answers the bottom of the character box.
        pt = CharPosToPoint(&table, m_strText, box, m_wAlign, m_nCaret, &h);
        if (h <= 0) h = std::abs((int)m_lf.lfHeight);
        // With a bottom of 120 and a height of 14 the caret starts at 106.
        pt.y -= h;
    }
    if (pHeight) *pHeight = h;
    return pt;
}

// Fills at most nMax rectangles, one for a line, and answers how many. The first line begins at
// the selection's start and the last ends at its end; lines between them run from their first to
// their last position.
int CTextEditorCore::GetSelectionRects(CRect* pRects, int nMax)
{
    if (!HasSelection() || nMax <= 0) return 0;
    const int a = std::min(m_nAnchor, m_nSelEnd), b = std::max(m_nAnchor, m_nSelEnd);
    CTextLineTable& table = GetLayout();
    const CRect box = GetTextBox();
    const int la = CharPosToLine(m_strText, a), lb = CharPosToLine(m_strText, b);
    int n = 0;
    for (int line = la; line <= lb && n < nMax; ++line)
    {
        const int from = line == la ? a : LineToCharPos(m_strText, line);
        const int to = line == lb ? b : GetLineEndCharPos(m_strText, line);
        int h = 0;
        const CPoint p1 = CharPosToPoint(&table, m_strText, box, m_wAlign, from, &h);
        const CPoint p2 = CharPosToPoint(&table, m_strText, box, m_wAlign, to, nullptr);
        // A selection that ends at the start of a line shows nothing there. On earlier lines an
        // empty stretch still gets a rectangle one unit wide, so a selected empty line can be
        // seen.
        if (p2.x <= p1.x && line == lb) continue;
        pRects[n++] = CRect(p1.x, p1.y - std::max(h, 1), std::max(p2.x, p1.x + 1), p1.y);
    }
    return n;
}

// ---- caret and selection ----

BOOL CTextEditorCore::MoveCaret(int nPos, BOOL bSkipSoftBreak, BOOL bUpdateTypingFormat)
{
    const int n = GetCharCount();
    // A position out of range is refused and not clamped, and the caret stays. The position n,
    // behind the last character, is valid.
    if (nPos < 0 || nPos > n) return FALSE;
    // Stepping over the soft break puts the caret at the start of the next line instead of the end
    // of the wrapped one.
    if (bSkipSoftBreak && nPos < n && KindAt(m_strText, nPos) == RTF_SOFTLINE) ++nPos;
    m_nCaret = nPos;
    if (bUpdateTypingFormat) UpdateTypingFormat();
    return TRUE;
}

void CTextEditorCore::UpdateTypingFormat()
{
    // The next character takes the format in force at the caret.
    m_typing = CTextFormatChange();
    m_strTypingFace.Empty();
}

// nAnchor may lie behind nEnd; code that needs a range sorts the two. The caret goes to nEnd.
void CTextEditorCore::SetSelection(int nAnchor, int nEnd)
{
    const int n = GetCharCount();
    m_nAnchor = std::clamp(nAnchor, 0, n);
    m_nSelEnd = std::clamp(nEnd, 0, n);
    m_nCaret = m_nSelEnd;
    UpdateTypingFormat();
}

void CTextEditorCore::SelectAll()
{
    m_nGoalX = -1;
    SetSelection(0, GetCharCount());
}

int CTextEditorCore::PosFromPoint(CPoint pt)
{
    CTextLineTable& table = GetLayout();
    const int pos = PointToCharPos(&table, m_strText, GetTextBox(), m_wAlign, pt.x, pt.y);
    // Clamped because callers use the result directly as a caret position.
    return std::clamp(pos, 0, GetCharCount());
}

bool CTextEditorCore::IsLineStart(int nPos) const
{
    return nPos == LineToCharPos(m_strText, CharPosToLine(m_strText, nPos));
}

// Shift extends only without Ctrl; with both held the selection collapses to the new caret.
void CTextEditorCore::MoveOrExtend(int nPos, bool bShift, bool bCtrl)
{
    if (bShift && !bCtrl)
    {
        // Without a selection the old caret becomes the fixed end, so it has to be taken before
        // the caret moves.
        if (!HasSelection()) m_nAnchor = m_nCaret;
        MoveCaret(nPos, FALSE, TRUE);
        m_nSelEnd = m_nCaret;
    }
    else
    {
        MoveCaret(nPos, FALSE, TRUE);
        m_nAnchor = m_nSelEnd = m_nCaret;
    }
}

void CTextEditorCore::Beep()
{
    if (m_pHost) m_pHost->Beep();
}

// One level only: a later call overwrites the earlier state. It has to run before the text is
// touched. The selection is not kept, so a restore ends with a bare caret.
void CTextEditorCore::SaveState()
{
    m_strSavedText = m_strText;
    m_strSavedInits = m_strInits;
    m_nSavedCaret = m_nCaret;
}

void CTextEditorCore::RestoreState()
{
    m_strText = m_strSavedText;
    m_strInits = m_strSavedInits;
    // The refused text may already stand in the figure, since CommitText writes it before
    // measuring; the figure has to go back together with the editor.
    if (m_pFig) m_pFig->SetTexts(m_strText, m_strInits, SectorArg());
    Relayout();
    m_nCaret = m_nAnchor = m_nSelEnd = std::clamp(m_nSavedCaret, 0, GetCharCount());
}

void CTextEditorCore::ReloadFromFigure()
{
    if (!m_pFig) return;
    m_pFig->GetTexts(m_strText, m_strInits, SectorArg());
    m_lf = m_pFig->GetLogFont();
    m_crText = m_pFig->m_attribs.m_crTextColor;
    Relayout();
    const int n = GetCharCount();
    // The new text may be shorter, so positions behind its end are pulled back to it.
    m_nCaret = std::min(m_nCaret, n);
    m_nAnchor = std::min(m_nAnchor, n);
    m_nSelEnd = std::min(m_nSelEnd, n);
}

// ---- keys and characters ----

void CTextEditorCore::OnKeyDown(UINT nKey, int nRepeat, bool bShift, bool bCtrl)
{
    // Saved once for all repeats: a commit refused on the third repeat goes back to the text
    // before the first.
    SaveState();
    // A run of Up and Down keeps its goal column; another key ends the run.
    if (nKey != TEXTKEY_UP && nKey != TEXTKEY_DOWN) m_nGoalX = -1;
    for (int i = 0; i < std::max(nRepeat, 1); ++i)
    {
        // Read anew on each repeat, because the one before may have changed text and caret.
        const int n = GetCharCount();
        const int line = CharPosToLine(m_strText, m_nCaret);
        switch (nKey)
        {
        case TEXTKEY_BACK:
            if (HasSelection())
                DeleteSelection(FALSE);
            else
                DeleteCharBefore();
            break;
        case TEXTKEY_TAB:
            // The view may close this editor: nothing of it is used after.
            if (m_pHost) m_pHost->MoveSector(bShift ? -1 : 1);
            return;
        case TEXTKEY_RETURN:
            InsertLineBreak();
            break;
        case TEXTKEY_ESCAPE:
            if (m_pHost) m_pHost->CloseEditor();
            return;
        case TEXTKEY_END:
            MoveOrExtend(bCtrl ? n : GetLineEndCharPos(m_strText, line), bShift, bCtrl);
            break;
        case TEXTKEY_HOME:
            MoveOrExtend(bCtrl ? 0 : LineToCharPos(m_strText, line), bShift, bCtrl);
            break;
        case TEXTKEY_LEFT:
            if (bCtrl)
            {
                if (m_nCaret > 0) MoveOrExtend(PrevWordPos(m_strText, m_nCaret, n), bShift, bCtrl);
            }
            else
                MoveOrExtend(PrevCaretPos(m_strText, m_nCaret), bShift, bCtrl);
            break;
        case TEXTKEY_RIGHT:
            MoveOrExtend(bCtrl ? NextWordPos(m_strText, m_nCaret, n)
                               : NextCaretPos(m_strText, m_nCaret, n),
                         bShift, bCtrl);
            break;
        case TEXTKEY_UP:
        case TEXTKEY_DOWN:
        {
            // The column is fixed at the first step of a run. Starting at x 120, the caret may
            // stop at 40 on a short line and returns to about 120 on the next long one.
            if (m_nGoalX < 0) m_nGoalX = GetCaretPoint().x;
            const int target = line + (nKey == TEXTKEY_UP ? -1 : 1);
            if (target < 0 || target >= CountTextLines(m_strText))
            {
                // No line there: the caret stays, a selection goes unless
                // Shift extends it.
                if (!(bShift && !bCtrl)) m_nAnchor = m_nSelEnd = m_nCaret;
                break;
            }
            const int pos =
                LineXToCharPos(&GetLayout(), m_strText, GetTextBox(), m_wAlign, m_nGoalX, target);
            MoveOrExtend(std::clamp(pos, 0, n), bShift, bCtrl);
            break;
        }
        default:
            return;
        }
    }
}

void CTextEditorCore::OnChar(UINT nChar, int nRepeat)
{
    // These two are handled in OnKeyDown and would act twice if they were taken as characters too.
    if (nChar == TEXTKEY_BACK || nChar == TEXTKEY_RETURN) return;
    if (nChar < 32 || nChar > 255)
    {
        Beep();
        return;
    }
    SaveState();
    m_nGoalX = -1;
    for (int i = 0; i < std::max(nRepeat, 1); ++i)
        TypeChar((char)(unsigned char)nChar);
}

void CTextEditorCore::TypeChar(char ch)
{
    // Deleted without a commit, so that deletion and typed character reach the figure as one
    // change. The failure paths below need RestoreState to bring the selection's text back.
    if (HasSelection()) DeleteSelection(TRUE);
    const int pos = m_nCaret;
    char before = 0;
    if ((ch == '<' || ch == '>') && pos > 0 &&
        GetRtfCharAt(m_strText, pos - 1, before) == RTF_CHAR && before == ch)
    {
        // "<<" and ">>" make one guillemet.
        CTextFormat base;
        GetBaseFormat(base);
        const char guillemet[2] = {(char)(ch == '<' ? 0xAB : 0xBB), 0};
        CString text = m_strText;
        // One character replaces another, so the count and the caret do not change: with "a<" and
        // the caret at 2, a second "<" gives "a" and the guillemet, the caret still at 2.
        if (!ReplaceCharRange(text, pos - 1, pos, &base, guillemet))
        {
            RestoreState();
            Beep();
            return;
        }
        m_strText = text;
        Relayout();
        m_nAnchor = m_nSelEnd = m_nCaret = pos;
        if (!CommitText()) Beep();
        return;
    }
    // In the middle of a line the character takes the format of the one
    // before it (it goes in front of the words at the caret); at the start
    // of a line that of the text that follows.
    CString text = m_strText;
    if (!InsertTextAtChar(text, pos, EscapeChar(ch), kCoreMaxText, IsLineStart(pos) ? 0 : 1))
    {
        RestoreState();
        Beep();
        return;
    }
    if (!m_typing.IsEmpty())
    {
        CTextFormat base;
        GetBaseFormat(base);
        CTextFormatChange typing = m_typing;
        typing.pszFace = m_strTypingFace.IsEmpty() ? nullptr : (const char*)m_strTypingFace;
        CRtfState req;
        BuildRequest(req, base, typing);
        // The format goes onto the one new character in the same working copy, before the commit,
        // so the figure is never given the character without it.
        if (!ApplyFormatToRange(text, pos, pos + 1, &base, req, kCoreMaxText, 0))
        {
            RestoreState();
            Beep();
            return;
        }
    }
    m_strText = text;
    Relayout();
    m_nAnchor = m_nSelEnd = m_nCaret = pos + 1;
    if (!CommitText())
    {
        Beep();
        return;
    }
    // The typed character carries the typing format now.
    MoveCaret(m_nCaret, TRUE, TRUE);
    m_nAnchor = m_nSelEnd = m_nCaret;
}

void CTextEditorCore::InsertLineBreak()
{
    if (HasSelection()) DeleteSelection(TRUE);
    // At a line end on a hard break, the break first moves ahead of the
    // format words in front of it, which then start the next line's text.
    if (MoveLineBreakBeforeWords(m_strText, m_nCaret)) Relayout();
    // At the start of a line the break goes in front of the format words,
    // which stay with the text that follows.
    InsertText(m_nCaret, "\\line ", IsLineStart(m_nCaret) ? TRUE : FALSE);
}

// ---- primitives ----

BOOL CTextEditorCore::InsertText(int nPos, const char* pszText, BOOL bBeforeWords)
{
    CString text = m_strText;
    if (!InsertTextAtChar(text, nPos, pszText, kCoreMaxText, bBeforeWords))
    {
        Beep();
        return FALSE;
    }
    // Inserted format words may name fonts or colours, so the text's tables are put in order; text
    // without such words skips this.
    if (HasFormatWords(pszText))
    {
        CTextFormat base;
        GetBaseFormat(base);
        NormalizeTextTables(text, &base, kCoreMaxText, 1);
    }
    m_strText = text;
    Relayout();
    // Counted in characters, not string length: "\line " is six chars of markup but one position,
    // so the caret moves by 1.
    m_nAnchor = m_nSelEnd = m_nCaret = nPos + CountTextChars(pszText);
    if (!CommitText())
    {
        Beep();
        return FALSE;
    }
    MoveCaret(m_nCaret, TRUE, TRUE);
    m_nAnchor = m_nSelEnd = m_nCaret;
    return TRUE;
}

// Works like InsertText for a single character, without the step for format words. The text is
// changed in a copy, so a refused insertion leaves it as it was.
BOOL CTextEditorCore::InsertChar(int nPos, char ch)
{
    CString text = m_strText;
    if (!InsertCharAtChar(text, nPos, ch, kCoreMaxText))
    {
        Beep();
        return FALSE;
    }
    m_strText = text;
    Relayout();
    m_nAnchor = m_nSelEnd = m_nCaret = nPos + 1;
    if (!CommitText())
    {
        Beep();
        return FALSE;
    }
    MoveCaret(m_nCaret, TRUE, TRUE);
    m_nAnchor = m_nSelEnd = m_nCaret;
    return TRUE;
}

// Changes m_strText in place and neither commits nor moves caret or selection. The caller has to
// set those, as they may point behind the end of the shorter text.
BOOL CTextEditorCore::DeleteRange(int a, int b)
{
    CTextFormat base;
    GetBaseFormat(base);
    if (!DeleteCharRange(m_strText, a, b, &base)) return FALSE;
    Relayout();
    return TRUE;
}

// bNoCommit is for callers that go on to insert something and commit both together. TRUE is also
// the answer when nothing was selected.
BOOL CTextEditorCore::DeleteSelection(BOOL bNoCommit)
{
    if (!HasSelection())
    {
        // An empty text keeps no stray format words.
        if (GetCharCount() == 0 && !m_strText.IsEmpty())
        {
            m_strText.Empty();
            Relayout();
            if (!bNoCommit && !CommitText())
            {
                Beep();
                return FALSE;
            }
        }
        return TRUE;
    }
    const int a = std::min(m_nAnchor, m_nSelEnd), b = std::max(m_nAnchor, m_nSelEnd);
    DeleteRange(a, b);
    // Set before the commit, because re-wrapping adjusts the positions and needs them to fit the
    // shortened text.
    m_nCaret = m_nAnchor = m_nSelEnd = a;
    if (!bNoCommit && !CommitText())
    {
        Beep();
        return FALSE;
    }
    return TRUE;
}

BOOL CTextEditorCore::DeleteCharAt()
{
    const int n = GetCharCount();
    int pos = m_nCaret;
    if (pos >= n) return FALSE;
    // A soft break is not text the user typed and wrapping may put it back, so the character
    // behind it goes instead. With the caret at 5 before a soft break, the character at 6 is
    // deleted.
    if (KindAt(m_strText, pos) == RTF_SOFTLINE && ++pos >= n) return FALSE;
    DeleteRange(pos, pos + 1);
    // The caret stays where it is, since what was removed lay behind it.
    m_nAnchor = m_nSelEnd = m_nCaret;
    if (!CommitText())
    {
        Beep();
        return FALSE;
    }
    return TRUE;
}

BOOL CTextEditorCore::DeleteCharBefore()
{
    if (m_nCaret <= 0) return FALSE;
    int pos = m_nCaret - 1;
    // The mirror case of DeleteCharAt: with the caret at 6 and a soft break at 5, the character at
    // 4 is deleted and the caret goes to 4.
    if (KindAt(m_strText, pos) == RTF_SOFTLINE && --pos < 0) return FALSE;
    DeleteRange(pos, pos + 1);
    m_nCaret = m_nAnchor = m_nSelEnd = pos;
    if (!CommitText())
    {
        Beep();
        return FALSE;
    }
    MoveCaret(m_nCaret, FALSE, TRUE);
    return TRUE;
}

// ---- committing ----

BOOL CTextEditorCore::RewrapText()
{
    // An unwrapped sector or an empty text needs no soft breaks and counts as success.
    if (!m_pFig || !m_pFig->IsSectorWrapped(m_nSector) || m_strText.IsEmpty()) return TRUE;
    CTextFormat base;
    GetBaseFormat(base);
    CString text = m_strText;
    int bChanged = 0;
    // Soft breaks take up character positions, so adding or removing them shifts caret, anchor and
    // selection end; all three are passed in to be corrected. On failure CommitText restores the
    // saved state.
    if (!WrapTextToWidth(text, GetTextBox(), &base, 0, &m_nCaret, &m_nAnchor, &m_nSelEnd, bChanged))
        return FALSE;
    if (bChanged)
    {
        m_strText = text;
        Relayout();
        if (m_pHost) m_pHost->Repaint();
    }
    return TRUE;
}

// A FALSE answer comes with RestoreState already done, so a caller only has to report the refusal.
// SaveState must have run before the edit, or the restore would go back too far.
BOOL CTextEditorCore::CommitText()
{
    CZarnDoc* pDoc = Doc();
    // Without a figure in a document there is nothing to fit, and the text is accepted as it
    // stands.
    if (!m_pFig || !pDoc)
    {
        Relayout();
        return TRUE;
    }
    const CFigSymbolsLibrary* pTable = pDoc->GetFigSymbols();
    const CFigureSymbol* pSym = pTable ? pTable->GetSymbol(m_pFig->m_attribs.m_nSymbol) : nullptr;
    // A sector for which the symbol reports this is not re-wrapped here.
    const bool bPartialW = pSym && pSym->IsPartialSector(m_nSector, m_pFig->m_rcBounds, true);
    if (!bPartialW && !RewrapText())
    {
        RestoreState();
        return FALSE;
    }
    // Written before the tests below, which measure the text held by the figure.
    m_pFig->SetTexts(m_strText, m_strInits, SectorArg());

    // What the figure would need, a label tested as if it did not keep
    // sized to its text (it may grow while typed into, not shrink).
    DWORD* words = m_pFig->m_attribs.m_dwBehavior;
    const DWORD saved[2] = {words[0], words[1]};
    // Cleared only for the measuring; both words are put back before the first return after it.
    if (m_pFig->IsLabel()) words[0] &= ~(DWORD)BF1_SIZE_TO_TEXT;
    bool bNothing = true, bWider = false, bTaller = false;
    if (m_pFig->HasTextSectors())
    {
        CSize growth(0, 0);
        // Figures with text sectors report the missing width and height directly. For the others
        // the needed rectangle is compared with the bounds: 120 wide against 100 means wider.
        bNothing = SectorFitsText(m_pFig, m_nSector, nullptr, &growth) != 0;
        bWider = growth.cx > 0;
        bTaller = growth.cy > 0;
    }
    else
    {
        CRect rc;
        bNothing = !m_pFig->NeedsTextFit(rc, 1, nullptr);
        bWider = rc.Width() > m_pFig->m_rcBounds.Width();
        bTaller = rc.Height() > m_pFig->m_rcBounds.Height();
    }
    words[0] = saved[0];
    words[1] = saved[1];
    pDoc->SetModifiedFlag(TRUE);
    Relayout();
    if (bNothing) return TRUE;
    // Each direction has its own bar. Text that only needs more height passes BF1_LONG_PREVENT,
    // but is refused under BF1_LINES_PREVENT. The saved flags are read, as they hold the figure's
    // real settings.
    if ((bWider && (saved[0] & BF1_LONG_PREVENT)) || (bTaller && (saved[0] & BF1_LINES_PREVENT)))
    {
        RestoreState();
        return FALSE;
    }
    const BOOL b133 =
        m_pFig->IsLabel() && (saved[0] & BF1_SIZE_TO_TEXT) && !m_pFig->IsSectorWrapped(m_nSector);
    const BOOL bOldBlock = g_bFitAsOneBlock;
    // Several boxes without text sectors are fitted as one block. The setting is global, so its
    // old value is put back right after the fit.
    if (m_pFig->GetTextBoxCount() > 1 && !m_pFig->HasTextSectors()) g_bFitAsOneBlock = TRUE;
    const int nChanged = FitFigToText(*pDoc, m_pFig, 1, TRUE, b133, nullptr);
    g_bFitAsOneBlock = bOldBlock;
    if (nChanged)
    {
        // The fit may have re-wrapped the figure's texts to the new box.
        CString text, inits;
        m_pFig->GetTexts(text, inits, SectorArg());
        if (text != m_strText) m_strText = text;
        Relayout();
        // The figure's rectangle may have changed, so the host has to move the editor's view along
        // with it.
        if (m_pHost) m_pHost->UpdatePosition();
    }
    return TRUE;
}

// ---- mouse ----

void CTextEditorCore::OnLButtonDown(CPoint pt, bool bShift, bool bCtrl, bool bInDoubleClickDistance)
{
    m_nGoalX = -1;
    // Clicks go through stages: the first starts the click timer, a second while it runs selects a
    // word and starts the double-click timer, and a third while that runs selects everything.
    // Shift without Ctrl skips this and extends the selection.
    if (!(bShift && !bCtrl) && bInDoubleClickDistance)
    {
        if (m_bClickTimer)
        {
            // A double click: the word at the caret, without a soft break
            // that ends it.
            m_bClickTimer = false;
            if (m_pHost) m_pHost->StopTimer(TEXT_TIMER_CLICK);
            m_bDblClickTimer = true;
            if (m_pHost) m_pHost->StartTimer(TEXT_TIMER_DBLCLICK);
            int a = 0, b = 0;
            // The word is looked up at the caret that the first click set, not at the new point.
            GetWordRange(m_strText, m_nCaret, a, b, 0, GetCharCount());
            // A range that is just the soft break is left alone, as trimming it would make it
            // empty.
            if (b - a > 1 && KindAt(m_strText, b - 1) == RTF_SOFTLINE) --b;
            SetSelection(a, b);
            return;
        }
        if (m_bDblClickTimer)
        {
            m_bDblClickTimer = false;
            if (m_pHost) m_pHost->StopTimer(TEXT_TIMER_DBLCLICK);
            SetSelection(0, GetCharCount());
            return;
        }
    }
    m_bClickTimer = true;
    if (m_pHost) m_pHost->StartTimer(TEXT_TIMER_CLICK);
    const int pos = PosFromPoint(pt);
    MoveOrExtend(pos, bShift, bCtrl);
    // Reached by single and extending clicks only; after a double or triple click a mouse move
    // does not alter the selection.
    m_bDragging = true;
    m_nLastDragPos = m_nCaret;
}

void CTextEditorCore::OnMouseMove(CPoint pt)
{
    if (!m_bDragging) return;
    const int pos = PosFromPoint(pt);
    // Moves within the same character position are ignored.
    if (pos == m_nLastDragPos) return;
    m_nLastDragPos = pos;
    MoveCaret(pos, FALSE, TRUE);
    // The anchor stays where the button press put it, so dragging back past it turns the selection
    // round.
    m_nSelEnd = m_nCaret;
}

void CTextEditorCore::OnLButtonUp()
{
    m_bDragging = false;
}

void CTextEditorCore::OnTimer(int nTimer)
{
    if (nTimer == TEXT_TIMER_CLICK)
        m_bClickTimer = false;
    else if (nTimer == TEXT_TIMER_DBLCLICK)
        m_bDblClickTimer = false;
    else
        return;
    // The timers fire once: a tick ends the waiting for a further click and stops the timer.
    // Unknown timers are left running.
    if (m_pHost) m_pHost->StopTimer(nTimer);
}

// ---- commands ----

BOOL CTextEditorCore::ApplyChangeToRange(int a, int b, const CTextFormatChange& change)
{
    CTextFormat base;
    GetBaseFormat(base);
    CRtfState req;
    BuildRequest(req, base, change);
    CString text = m_strText;
    // On failure m_strText is untouched. The caller commits, so that it can also decide what to
    // restore.
    if (!ApplyFormatToRange(text, a, b, &base, req, kCoreMaxText, 0)) return FALSE;
    m_strText = text;
    Relayout();
    return TRUE;
}

BOOL CTextEditorCore::WriteSectorInits(const CTextFormatChange& c)
{
    CTextFormat fmt;
    GetBaseFormat(fmt);
    // The change is laid over the full current format, inits included, and the result is written
    // out as a new prefix; settings the change does not name are carried over.
    fmt.SetFields(c.nBold, c.nItalic, c.nUnderline, c.nSubscript, c.nSuperscript, c.crColor,
                  c.nSize, c.pszFace && *c.pszFace ? c.pszFace : nullptr, 0);
    CString prefix;
    fmt.ToRtfPrefix(prefix);
    // Checked before m_strInits is assigned, so a prefix that is too long leaves the old one in
    // force.
    if (prefix.IsEmpty() || prefix.GetLength() > kMaxInits) return FALSE;
    m_strInits = prefix;
    Relayout();
    return TRUE;
}

// The target depends on the selection: none outside a word sets the format for typing, none inside
// a word takes that word, the whole text of a figure with one box is offered to the host first,
// and other selections are changed in the text.
void CTextEditorCore::ApplyFormat(const CTextFormatChange& change)
{
    if (change.IsEmpty()) return;
    SaveState();
    const int n = GetCharCount();
    const bool bWhole = m_nAnchor == 0 && m_nSelEnd == n && n > 0;
    // In a figure with several boxes the sector's own inits take the change when it covers the
    // whole text or there is none, so the sector's base format follows.
    const bool bInits = m_pFig && m_pFig->GetTextBoxCount() > 1 && (bWhole || n == 0);
    if (bInits && !WriteSectorInits(change))
    {
        // Inits past their limit: nothing changes.
        Beep();
        return;
    }
    if (!HasSelection())
    {
        if (!IsInsideWord(m_strText, m_nCaret, n))
        {
            // Only the next typed character takes the change.
            CTextFormatChange& t = m_typing;
            if (change.nBold != -1) t.nBold = change.nBold;
            if (change.nItalic != -1) t.nItalic = change.nItalic;
            if (change.nUnderline != -1) t.nUnderline = change.nUnderline;
            if (change.nSubscript != -1) t.nSubscript = change.nSubscript;
            if (change.nSuperscript != -1) t.nSuperscript = change.nSuperscript;
            if (change.crColor != kRtfNoColor) t.crColor = change.crColor;
            if (change.nSize > 0) t.nSize = change.nSize;
            if (change.pszFace && *change.pszFace) m_strTypingFace = change.pszFace;
            // New inits reach the figure only through a commit, even though the text has not
            // changed.
            if (bInits && !CommitText()) Beep();
            return;
        }
        int a = 0, b = 0;
        GetWordRange(m_strText, m_nCaret, a, b, 1, n);
        if (a >= b || !ApplyChangeToRange(a, b, change) || !CommitText())
        {
            // Also brings back the inits that WriteSectorInits may have replaced.
            RestoreState();
            Beep();
        }
        return;
    }
    if (bWhole && !change.ChangesScript() && m_pFig && m_pFig->GetTextBoxCount() < 2 && m_pHost &&
        m_pHost->ApplyFontToFigure(change))
    {
        // The document changed the figure's own font, colour and text.
        ReloadFromFigure();
        // The text was replaced and may have another length, so the whole of it is selected again.
        SetSelection(0, GetCharCount());
        if (!CommitText()) Beep();
        if (m_pHost) m_pHost->UpdatePosition();
        return;
    }
    const int a = std::min(m_nAnchor, m_nSelEnd), b = std::max(m_nAnchor, m_nSelEnd);
    const int nAnchor = m_nAnchor, nEnd = m_nSelEnd;
    if (!ApplyChangeToRange(a, b, change) || !CommitText())
    {
        RestoreState();
        Beep();
        return;
    }
    m_nAnchor = nAnchor;
    m_nSelEnd = nEnd;
    MoveCaret(nEnd, FALSE, TRUE);
}

void CTextEditorCore::SetAlignment(WORD wAlign)
{
    WORD w = m_wAlign;
    // One call changes one direction, and vertical bits go first. From 0x42, passing 0x10 gives
    // 0x12 and passing 1 gives 0x41.
    if (wAlign & kRtfAlignVertMask)
        w = (WORD)((w & ~kRtfAlignVertMask) | (wAlign & kRtfAlignVertMask));
    else
        w = (WORD)((w & ~kRtfAlignHorzMask) | (wAlign & kRtfAlignHorzMask));
    if (!m_pFig) return;
    if (m_pFig->GetTextBoxCount() < 2)
    {
        // With fewer than two boxes the alignment belongs to the figure itself. The other bits of
        // its format word are kept, and the host makes the change.
        const WORD wFormat =
            (WORD)((m_pFig->m_attribs.m_wTextFormat & ~(kRtfAlignHorzMask | kRtfAlignVertMask)) |
                   (w & (kRtfAlignHorzMask | kRtfAlignVertMask)));
        if (!m_pHost || !m_pHost->ApplyFigureTextFormat(wFormat))
        {
            Beep();
            return;
        }
    }
    else
    {
        // With several boxes the alignment is kept in this sector's inits, so the other sectors do
        // not change. The copy leaves the inits as they were when the new words exceed the limit.
        CString inits = m_strInits;
        if (!SetTextAlignment(inits, w, kMaxInits))
        {
            Beep();
            return;
        }
        SaveState();
        m_strInits = inits;
        m_pFig->SetTexts(m_strText, m_strInits, SectorArg());
    }
    // Reached only when the figure or the inits took the change, so the editor does not show an
    // alignment that was refused.
    m_wAlign = w;
    Relayout();
    if (m_pHost) m_pHost->Repaint();
}

void CTextEditorCore::SetAlignmentFromFigure()
{
    if (m_pFig) m_wAlign = m_pFig->m_attribs.m_wTextFormat;
}

BOOL CTextEditorCore::GetSelFormat(CTextSelFormat& out)
{
    // Without a selection there is no range to examine, and out is left untouched.
    if (!HasSelection()) return FALSE;
    CTextFormat base;
    GetBaseFormat(base);
    const int a = std::min(m_nAnchor, m_nSelEnd), b = std::max(m_nAnchor, m_nSelEnd);
    WORD align = 0;
    if (!GetRangeFormatState(m_strText, a, b, &base, out.nBold, out.nItalic, out.nUnderline,
                             out.nSubscript, out.nSuperscript, out.crColor, align, out.nSize,
                             out.strFace))
        return FALSE;
    // The alignment reported is the editor's own; the one read from the range is not used.
    out.wAlign = m_wAlign;
    return TRUE;
}
