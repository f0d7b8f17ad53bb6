// Editing a formatted text in place: word and caret movement over character
// positions, inserting characters and strings, deleting and replacing ranges
// while the text that follows keeps its format, setting attributes on a range,
// reporting the common format of a range, and finding a string among the
// visible characters. Positions are the visible-token positions of the text;
// every change honours a maximum length (the editor passes 4095).
#pragma once

#include "editor/text/rich_text.h"
#include "platform/base/cstring.h"

// Letters a-z, A-Z and digits; everything else separates words.
int IsAlnumChar(int ch);

// Words and caret. A count of -1 has the positions counted.
int IsWordBoundary(const char* text, int pos, int count = -1);
int NextWordPos(const char* text, int pos, int count = -1);
int PrevWordPos(const char* text, int pos, int count = -1);
int NextCaretPos(const char* text, int pos, int count = -1);
int PrevCaretPos(const char* text, int pos);
void GetWordRange(const char* text, int pos, int& start, int& end, int trimTrailing,
                  int count = -1);
int IsInsideWord(const char* text, int pos, int count = -1);
int StartsWordAfterSpace(const char* text, int pos);
// Moves pos back to the nearest position at or before it that starts a word
// after a space; 0 (pos unchanged) when there is none.
int BackToWrapPoint(const char* text, int& pos);

// Insertion and deletion; 0 when a position is invalid or the text would
// grow past a positive maximum (nothing changed then).
int InsertCharAtChar(CString& text, int pos, char ch, int maxLen);
int InsertTextAtChar(CString& text, int pos, const char* str, int maxLen, int beforeWords);
int DeleteCharSpan(CString& text, int start, int end);
// When the token at the position is a hard break with format words in front
// of it, the break moves ahead of those words (which then begin the next
// line); 1 when it moved.
int MoveLineBreakBeforeWords(CString& text, int pos);
// Deletes the characters start..end; the text after the range keeps its
// format (format words are put back at start when needed).
int DeleteCharRange(CString& text, int start, int end, const CTextFormat* base);
// Replaces the characters start..end by a plain string (NULL or empty only
// deletes); 0 when a step fails or the text would pass 4095 characters.
int ReplaceCharRange(CString& text, int start, int end, const CTextFormat* base, const char* str);

// Sets on the characters start..end the attributes whose changed flags the
// request has set, to the request's committed values; the text after the
// range keeps its format. Without keepExisting, the words of the requested
// attributes inside the range go first (a requested alignment only removes
// alignment words). 0 on failure with the text as it was.
int ApplyFormatToRange(CString& text, int start, int end, const CTextFormat* base,
                       const CRtfState& request, int maxLen, int keepExisting);

// The common format of a range: a flag is 1 when the attribute is on
// throughout; colour, alignment, size and face are given when unchanged
// throughout, else -1, 0, 0 and "". An empty range answers the format of
// the character before start. 0 when the range is invalid.
int GetRangeFormatState(const char* text, int start, int end, const CTextFormat* base, int& bold,
                        int& italic, int& underline, int& subscript, int& superscript,
                        COLORREF& color, WORD& align, int& size, CString& face);

// Finding: the first match at or after the start position; 1 with the
// positions of its first character and just after its last.
int FindInFormattedText(const char* text, const char* needle, int matchCase, int wholeWords,
                        int start, int& foundPos, int& foundEnd);
