// The editor's Select All, Delete and clipboard commands: Cut and Copy put
// the selection on the clipboard as the editor's own formatted text, as a
// rich-text document and as plain text; Paste takes the formatted text or
// the plain text and, when nothing comes in, leaves text and selection as
// they were.
#include "editor/editing/text_editor_core.h"

#include "editor/model/common/diag_log.h"
#include "editor/text/rich_text.h"
#include "editor/text/rtf_writer.h"
#include "editor/text/text_edit.h"
#include "platform/base/cstring.h"

#include <algorithm>

namespace
{
constexpr int kClipboardMaxText = CTextEditorCore::kMaxText;

// The text without its soft breaks.
void RemoveSoftBreaks(CString& text)
{
    // The callback answers how far to step on. After a deletion that is 0, because the next token
    // now stands at the same offset.
    RewriteRtfTokens(text,
                     [&text](const CRtfToken& t)
                     {
                         if (t.dest != RTF_DEST_BODY || t.kind != RTF_SOFTLINE) return t.len;
                         text.Delete(t.offset, t.len);
                         return 0;
                     });
}

} // namespace

// FALSE tells the caller that the command is not one of the editor's.
BOOL CTextEditorCore::OnCommand(UINT nId)
{
    switch (nId)
    {
    case IDC_TEXT_SELECT_ALL:
        SelectAll();
        return TRUE;
    case IDC_TEXT_DELETE:
        SaveState();
        m_nGoalX = -1;
        if (HasSelection())
            DeleteSelection(FALSE);
        else
            DeleteCharAt();
        return TRUE;
    case IDC_TEXT_CUT:
        // Saved here because neither CopyRange nor DeleteSelection does it, and a refused commit
        // after the cut goes back to this state.
        SaveState();
        CopyRange(TRUE);
        return TRUE;
    case IDC_TEXT_COPY:
        CopyRange(FALSE);
        return TRUE;
    case IDC_TEXT_PASTE:
        // The flags say which clipboard forms may be used; with both set, plain text is tried when
        // the formatted text does not go in.
        Paste(true, true);
        return TRUE;
    case IDC_TEXT_PASTE_PLAIN:
        Paste(false, true);
        return TRUE;
    case IDC_TEXT_PASTE_FORMATTED:
        Paste(true, false);
        return TRUE;
    default:
        return FALSE;
    }
}

void CTextEditorCore::CopyRange(BOOL bCut)
{
    DiagLog(bCut ? "USER  Cut text\n" : "USER  Copy text\n");
    if (!HasSelection()) return;
    // The selection may run backwards, with the anchor behind its end.
    const int a = std::min(m_nAnchor, m_nSelEnd), b = std::max(m_nAnchor, m_nSelEnd);
    CTextFormat base;
    GetBaseFormat(base);
    CString strPrivate;
    if (!ExtractFormattedRange(m_strText, strPrivate, &base, a, b)) return;
    // Soft breaks come from wrapping to this text box and would be misplaced in another one.
    RemoveSoftBreaks(strPrivate);
    CString strRtf = strPrivate;
    // The flag tells whether the selection covers the whole text. The conversion works on a copy,
    // as strPrivate is still needed in its own form.
    ToRtfDocument(strRtf, a == 0 && b == GetCharCount());
    CString strPlain;
    WalkRtfTokens(strPrivate,
                  [&strPlain](const CRtfToken& t)
                  {
                      if (t.dest == RTF_DEST_BODY && t.kind == RTF_CHAR) strPlain.AppendChar(t.ch);
                      if (t.dest == RTF_DEST_BODY && t.kind == RTF_LINE) strPlain += "\r\n";
                      return true;
                  });
    // Nothing is deleted until the clipboard has accepted the texts, so a refused cut loses no
    // text.
    if (!m_pHost || !m_pHost->SetClipboardTexts(strPrivate, strRtf, strPlain)) return;
    if (bCut) DeleteSelection(FALSE);
}

void CTextEditorCore::Paste(bool bFormatted, bool bPlain)
{
    DiagLog("USER  Paste from clipboard\n");
    SaveState();
    m_nGoalX = -1;
    // Deleted without a commit: the figure keeps its old text until it is known whether anything
    // can be pasted.
    DeleteSelection(TRUE);
    // The characters behind the caret do not change, so they fix its place afterwards. With 10
    // characters and the caret at 4, 6 lie behind it; pasting 3 gives 13, and the caret goes to 13
    // - 6 = 7.
    const int nAfter = GetCharCount() - m_nCaret;
    CTextFormat base;
    GetBaseFormat(base);
    bool bPasted = false;
    CString str;
    if (bFormatted && m_pHost && m_pHost->GetClipboardText(TEXTCLIP_PRIVATE, str) &&
        CountTextChars(str) > 0)
    {
        // The insertion works on a copy, so a failed formatted paste leaves m_strText intact for
        // the plain attempt.
        CString text = m_strText;
        if (InsertTextFragment(text, &base, str, m_nCaret, kClipboardMaxText))
        {
            m_strText = text;
            bPasted = true;
        }
    }
    if (!bPasted && bPlain && m_pHost && m_pHost->GetClipboardText(TEXTCLIP_PLAIN, str))
    {
        // Cut before the conversion, which may lengthen the text by escapes; the insertion below
        // is given the limit again.
        str = str.Left(kClipboardMaxText);
        PlainTextToRtf(str);
        CString text = m_strText;
        if (!str.IsEmpty() &&
            InsertTextAtChar(text, m_nCaret, str, kClipboardMaxText, IsLineStart(m_nCaret) ? 0 : 1))
        {
            m_strText = text;
            bPasted = true;
        }
    }
    if (!bPasted)
    {
        // Nothing came in: the selection the paste removed comes back.
        RestoreState();
        if (m_pHost) m_pHost->ShowPasteFailed();
        return;
    }
    Relayout();
    // Relayout has to come first, since it discards the cached character count that this line
    // reads anew.
    m_nCaret = m_nAnchor = m_nSelEnd = std::max(0, GetCharCount() - nAfter);
    if (!CommitText()) Beep();
}
