// The in-place text editor without its window: typing (guillemets, the
// typing format, the limits), deleting around soft breaks, caret moves that
// keep their x, clicks, the clipboard, format commands, and edits the
// figure refuses.
#include "editor/editing/tests/text_editor_test_fixture.h"
#include "editor/text/rich_text.h"

#include <string>

namespace
{
using TextEditorCoreTest = CTextEditorFixture;

// The visible characters of a text, line breaks as '|'.
std::string Visible(const char* text)
{
    // Keeps tokens that show and skips format words, so a text can be compared without its
    // formatting. A soft and a hard break both come out as a bar, so this cannot tell them apart.
    std::string out;
    WalkRtfTokens(text,
                  [&](const CRtfToken& t)
                  {
                      if (t.IsVisible()) out += t.kind == RTF_CHAR ? t.ch : '|';
                      return true;
                  });
    return out;
}

TEST_F(TextEditorCoreTest, TypingReplacesASelectionAndMakesGuillemetsOfDoubledAngles)
{
    struct Case
    {
        const char* pszText;
        int nStart;
        UINT nFirst;
        const char* pszTyped;
        std::string want;
    };
    // The first case opens with the whole text selected and x as the first character, so Hello is
    // replaced. Of three typed angles the first two make one guillemet and the last stays as
    // typed. Braces and the backslash must come out as text although they are RTF syntax.
    const Case cases[] = {
        {"Hello", -2, 'x', "", "x"}, {"", -1, 0, "<<", "\xAB"},   {"", -1, 0, ">>", "\xBB"},
        {"", -1, 0, "<>", "<>"},     {"", -1, 0, "<<<", "\xAB<"}, {"ab", -1, 0, "{\\}", "{\\}ab"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszTyped);
        CFigure* pFig = TextFig(c.pszText, 2000, 400);
        Open(pFig, c.nStart, -1, c.nFirst);
        Type(c.pszTyped);
        EXPECT_EQ(Visible(ed.GetText()), c.want);
        CString stored;
        pFig->GetText(stored);
        EXPECT_EQ(stored, ed.GetText()) << "each edit is written into the figure";
        EXPECT_EQ(host.nBeeps, 0);
    }
}

TEST_F(TextEditorCoreTest, BackspaceAndDeleteStepOverSoftBreaksAndAreSilentAtTheEnds)
{
    // Positions: a b c <soft> d e f.
    struct Case
    {
        int nCaret;
        UINT nKey; // 0: the Delete command
        std::string want;
    };
    // Position 3 is the soft break. Backspace at 4 passes over it and takes the c at 2; Delete at
    // 3 passes over it and takes the d at 4. At 0 and at 7, the end, nothing is left to take in
    // that direction and the text stays.
    const Case cases[] = {
        {4, TEXTKEY_BACK, "ab|def"}, {3, 0, "abc|ef"}, {0, TEXTKEY_BACK, "abc|def"},
        {7, 0, "abc|def"},           {2, 0, "ab|def"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCaret);
        CFigure* pFig = TextFig("abc\\softline def", 2000, 400, 0, BF1_LONG_WRAP);
        Open(pFig);
        ASSERT_TRUE(ed.MoveCaret(c.nCaret, FALSE, TRUE));
        if (c.nKey)
            ed.OnKeyDown(c.nKey, 1, false, false);
        else
            ed.OnCommand(IDC_TEXT_DELETE);
        EXPECT_EQ(Visible(ed.GetText()), c.want);
        EXPECT_EQ(host.nBeeps, 0);
    }
}

TEST_F(TextEditorCoreTest, UpAndDownKeepTheXWhereTheVerticalMoveStarted)
{
    // Lines: "abcdef" (0-5, break 6), "ab" (7-8, break 9), "abcdef" (10-15).
    Open(TextFig("abcdef\\line ab\\line abcdef", 3000, 600, 0, BF1_LONG_WRAP));
    ed.MoveCaret(5, FALSE, TRUE);
    ed.OnKeyDown(TEXTKEY_UP, 1, false, false);
    EXPECT_EQ(ed.GetCaret(), 5) << "no line above";
    // Up had no line to go to but still set the goal x, which the following moves use instead of
    // the x of the caret.
    const int nGoal = ed.GetGoalX();
    EXPECT_GT(nGoal, 0);
    // Line two has only two characters, so the caret stops at 9, the position of its break. Column
    // 5 of the third line is 10 + 5 = 15.
    ed.OnKeyDown(TEXTKEY_DOWN, 1, false, false);
    EXPECT_EQ(ed.GetCaret(), 9) << "the short line's end";
    EXPECT_EQ(ed.GetGoalX(), nGoal);
    ed.OnKeyDown(TEXTKEY_DOWN, 1, false, false);
    EXPECT_EQ(ed.GetCaret(), 15) << "back at the starting x";
    ed.OnKeyDown(TEXTKEY_DOWN, 1, false, false);
    EXPECT_EQ(ed.GetCaret(), 15) << "no line below";
    // The flag after the count extends the selection: the anchor stays at 15 while the end goes to
    // the line start at 10. A sideways move also clears the goal x to -1.
    ed.OnKeyDown(TEXTKEY_HOME, 1, true, false);
    EXPECT_EQ(ed.GetAnchor(), 15);
    EXPECT_EQ(ed.GetSelEnd(), 10);
    EXPECT_EQ(ed.GetGoalX(), -1);
    ed.OnKeyDown(TEXTKEY_END, 1, false, true);
    // Sixteen characters fill positions 0 to 15, so 16, behind the last one, is the highest valid
    // caret.
    EXPECT_EQ(ed.GetCaret(), 16);
    EXPECT_FALSE(ed.HasSelection());
    EXPECT_FALSE(ed.MoveCaret(17, FALSE, TRUE)) << "a caret outside the text is ignored";
    EXPECT_FALSE(ed.MoveCaret(-1, FALSE, TRUE));
    EXPECT_EQ(ed.GetCaret(), 16);
}

TEST_F(TextEditorCoreTest, ADoubleClickSelectsTheWordWithoutItsSoftBreakAndATripleClickAll)
{
    // Positions: "hello " 0-5, the soft break 6, "world" 7-11.
    Open(TextFig("hello \\softline world", 3000, 600, 0, BF1_LONG_WRAP));
    ed.MoveCaret(2, FALSE, FALSE);
    int h = 0;
    CPoint pt = ed.GetCaretPoint(&h);
    // Moves the point a little right of the caret's edge and to the middle of the line, so the
    // press lands on the character at 2.
    pt.Offset(1, h / 2);
    ed.OnLButtonDown(pt, false, false, false);
    ed.OnLButtonUp();
    EXPECT_EQ(ed.GetCaret(), 2);
    EXPECT_TRUE(ed.IsTimerRunning(TEXT_TIMER_CLICK));
    ed.OnLButtonDown(pt, false, false, true);
    EXPECT_EQ(ed.GetAnchor(), 0);
    EXPECT_EQ(ed.GetSelEnd(), 6);
    ed.OnLButtonDown(pt, false, false, true);
    EXPECT_EQ(ed.GetAnchor(), 0);
    EXPECT_EQ(ed.GetSelEnd(), 12);

    // After the double-click time a press is a single click again, and so
    // is one outside the distances.
    ed.OnLButtonDown(pt, false, false, true);
    // The timer's end closes the run of clicks, so the next press counts as a first one although
    // its last flag is still true.
    ed.OnTimer(TEXT_TIMER_CLICK);
    ed.OnLButtonDown(pt, false, false, true);
    EXPECT_FALSE(ed.HasSelection());
    ed.OnLButtonDown(pt, false, false, false);
    EXPECT_FALSE(ed.HasSelection());
}

TEST_F(TextEditorCoreTest, AFigureThatPreventsLongLinesRefusesTheFirstCharacterNeedingMoreWidth)
{
    CFigure* pFig = TextFig("", 300, 400, BF1_LONG_PREVENT, BF1_LONG_GROUP & ~BF1_LONG_PREVENT);
    const CRect before = pFig->GetBounds();
    Open(pFig);
    CString last;
    // The bound of 40 ends the loop if no character is refused; the assertion on the beeps then
    // fails. The text is saved before each character, so last ends as the text before the refused
    // one.
    for (int i = 0; i < 40 && host.nBeeps == 0; ++i)
    {
        last = ed.GetText();
        ed.OnChar('W', 1);
    }
    ASSERT_EQ(host.nBeeps, 1);
    EXPECT_GT(CountTextChars(last), 0) << "the short text fitted";
    EXPECT_EQ(ed.GetText(), last);
    CString stored;
    pFig->GetText(stored);
    EXPECT_EQ(stored, last);
    EXPECT_EQ(ed.GetCaret(), CountTextChars(last));
    EXPECT_EQ(pFig->GetBounds(), before);

    // Expanding instead, the figure grows with the same text.
    CFigure* pGrows = TextFig("", 300, 400, BF1_LONG_EXPAND, BF1_LONG_GROUP & ~BF1_LONG_EXPAND);
    Open(pGrows);
    // One W more than the text that was refused above, so it cannot fit in the old width. The beep
    // count must stay at the 1 from before.
    CString more = last;
    more += "WW";
    Type(more);
    EXPECT_EQ(host.nBeeps, 1);
    EXPECT_GT(pGrows->GetBounds().Width(), 300);
}

TEST_F(TextEditorCoreTest, TheLimitsAndControlCharactersRefuseWithABeep)
{
    // 4095 characters is the full length, so one more is refused and the caret stays where it was.
    Open(TextFig(std::string(4095, 'a').c_str(), 2000, 400, 0, 0));
    ed.MoveCaret(10, FALSE, TRUE);
    const CString before = ed.GetText();
    ed.OnChar('b', 1);
    EXPECT_EQ(host.nBeeps, 1);
    ed.OnChar(7, 1);
    EXPECT_EQ(host.nBeeps, 2);
    ed.OnChar(TEXTKEY_BACK, 1);
    EXPECT_EQ(host.nBeeps, 2) << "Backspace's character goes to the key handler";
    EXPECT_EQ(ed.GetText(), before);
    EXPECT_EQ(ed.GetCaret(), 10);
}

TEST_F(TextEditorCoreTest, CopyingTheWholeTextEndsTheRtfWithAParagraphAndPartOfItNot)
{
    Open(TextFig("ab\\b1 cd\\softline ef\\line gh", 3000, 600, 0, BF1_LONG_WRAP), -2);
    ed.OnCommand(IDC_TEXT_COPY);
    const CString rtf = host.clip[TEXTCLIP_RTF];
    EXPECT_EQ(rtf.Right(6), CString("\\par }"));
    EXPECT_EQ(host.clip[TEXTCLIP_PLAIN], CString("abcdef\r\ngh"));
    EXPECT_EQ(host.clip[TEXTCLIP_PRIVATE].Find("\\softline"), -1);
    EXPECT_NE(host.clip[TEXTCLIP_PRIVATE].Find("\\b"), -1);

    ed.SetSelection(1, 3);
    ed.OnCommand(IDC_TEXT_COPY);
    EXPECT_EQ(host.clip[TEXTCLIP_RTF].Find("\\par"), -1);
    EXPECT_EQ(host.clip[TEXTCLIP_PLAIN], CString("bc"));

    // Cut removes what it copied; pasting it back restores the text.
    ed.OnCommand(IDC_TEXT_CUT);
    // Positions 1 and 2 are gone and the soft break stays. Pasting at 1 puts two characters back,
    // which leaves the caret at 3.
    EXPECT_EQ(Visible(ed.GetText()), "ad|ef|gh");
    ed.OnCommand(IDC_TEXT_PASTE);
    EXPECT_EQ(Visible(ed.GetText()), "abcd|ef|gh");
    EXPECT_EQ(ed.GetCaret(), 3);
}

TEST_F(TextEditorCoreTest, PastedPlainTextBecomesFormattedTextOrLeavesEverythingAsItWas)
{
    struct Case
    {
        const char* pszName;
        std::string clip;
        UINT nCommand;
        std::string want;
        int nFailed;
    };
    // The paste replaces bc, so a and d remain. A carriage return with line feed makes one break
    // and the tab is dropped. The too long text would give 2 + 4094 = 4096 characters, one over
    // the limit. A formatted paste finds no formatted entry, as the clipboard holds only plain
    // text.
    const Case cases[] = {
        {"lines", "x\r\ny\tz", IDC_TEXT_PASTE, "ax|yzd", 0},
        {"escapes", "{\\}", IDC_TEXT_PASTE_PLAIN, "a{\\}d", 0},
        {"formatted only", "x", IDC_TEXT_PASTE_FORMATTED, "abcd", 1},
        {"too long", std::string(4094, 'q'), IDC_TEXT_PASTE, "abcd", 1},
        {"empty", "", IDC_TEXT_PASTE, "abcd", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        Open(TextFig("abcd", 3000, 600, 0, BF1_LONG_WRAP));
        host.clip.clear();
        host.nPasteFailed = 0;
        host.clip[TEXTCLIP_PLAIN] = c.clip.c_str();
        ed.SetSelection(1, 3);
        ed.OnCommand(c.nCommand);
        EXPECT_EQ(Visible(ed.GetText()), c.want);
        EXPECT_EQ(host.nPasteFailed, c.nFailed);
        if (c.nFailed)
        {
            CString stored;
            host.pFig->GetText(stored);
            EXPECT_EQ(Visible(stored), "abcd") << "the selection is not lost";
            EXPECT_EQ(ed.GetCaret(), 3);
        }
    }
}

TEST_F(TextEditorCoreTest, FormatCommandsChangeTheSelectionTheWordOrTheNextCharacter)
{
    CTextFormatChange bold;
    bold.nBold = 1;
    auto boldAt = [&](int pos)
    {
        CRtfState s;
        CTextFormat base;
        ed.GetBaseFormat(base);
        GetFormatAtCharPos(ed.GetText(), pos, &base, &s, 0);
        return s.m_nBoldPrev;
    };
    Open(TextFig("one two", 3000, 600, 0, BF1_LONG_WRAP));
    ed.SetSelection(0, 2);
    ed.ApplyFormat(bold);
    EXPECT_EQ(boldAt(0), 1);
    EXPECT_EQ(boldAt(2), 0);
    EXPECT_EQ(Visible(ed.GetText()), "one two");

    // Inside a word: the word.
    ed.MoveCaret(5, FALSE, TRUE);
    // An empty selection inside the second word, at 4 to 6, formats that whole word; the space at
    // 3 stays plain.
    ed.SetSelection(5, 5);
    ed.ApplyFormat(bold);
    EXPECT_EQ(boldAt(4), 1);
    EXPECT_EQ(boldAt(6), 1);
    EXPECT_EQ(boldAt(3), 0);

    // At the end: only what is typed next.
    ed.SetSelection(7, 7);
    CTextFormatChange italic;
    italic.nItalic = 1;
    ed.ApplyFormat(italic);
    // The pending italic goes to the s at 7; the o at 6 keeps its format.
    ed.OnChar('s', 1);
    CRtfState s;
    CTextFormat base;
    ed.GetBaseFormat(base);
    GetFormatAtCharPos(ed.GetText(), 7, &base, &s, 0);
    EXPECT_EQ(s.m_nItalicPrev, 1);
    GetFormatAtCharPos(ed.GetText(), 6, &base, &s, 0);
    EXPECT_EQ(s.m_nItalicPrev, 0);
    EXPECT_EQ(Visible(ed.GetText()), "one twos");
    EXPECT_EQ(host.nBeeps, 0);
}

TEST_F(TextEditorCoreTest, KeysThatLeaveTheEditorGoToTheView)
{
    Open(TextFig("abc", 3000, 600));
    ed.OnKeyDown(TEXTKEY_TAB, 1, false, false);
    ed.OnKeyDown(TEXTKEY_TAB, 1, true, false);
    EXPECT_EQ(host.moves, (std::vector<int>{1, -1}));
    ed.OnKeyDown(TEXTKEY_ESCAPE, 1, false, false);
    EXPECT_EQ(host.nCloses, 1);
    ed.MoveCaret(1, FALSE, TRUE);
    ed.OnKeyDown(TEXTKEY_RETURN, 1, false, false);
    EXPECT_EQ(Visible(ed.GetText()), "a|bc");
    EXPECT_EQ(ed.GetCaret(), 2);
}
} // namespace

namespace
{
TEST_F(TextEditorCoreTest, EnterAtABreakMovesItAheadOfTheFormatWordsSoTheyStayWithTheNextLine)
{
    // "ab", bold from the next line on, written before that line's break.
    Open(TextFig("ab\\b1 \\line cd", 3000, 600, 0, BF1_LONG_WRAP));
    ed.MoveCaret(2, FALSE, TRUE);
    ed.OnKeyDown(TEXTKEY_RETURN, 1, false, false);
    // The visible characters hide where the bold word stands, so the raw text is compared as well.
    // The existing break has moved ahead of it, and the caret is at 3, behind the new break.
    EXPECT_EQ(Visible(ed.GetText()), "ab||cd");
    EXPECT_EQ(ed.GetCaret(), 3);
    // The new line and "ab" stay plain; the bold starts "cd" as before.
    EXPECT_STREQ(ed.GetText(), "ab\\line \\line \\b1 cd");
}
} // namespace
