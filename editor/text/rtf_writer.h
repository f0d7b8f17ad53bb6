// Writing and tidying formatted texts: format words and format prefixes, the
// font and colour tables each text carries (found, added to, rewritten,
// pruned and merged), collapsing and removing superfluous words, scaling
// font sizes, conversions between formatted text, plain text and a complete
// RTF document, and self-contained pieces cut out of one text and pasted into
// another. Texts are changed in place; a maximum length bounds every
// operation that grows one, and an operation that would pass it fails
// without overrunning.
#pragma once

#include "editor/text/rich_text.h"

// Format words.
// A format prefix: the alignment words, then "\b1"/"\b0", "\i", "\ul", "\fs"
// with twice the height, "\f0 face;" and "\red\green\blue" of the colour. 0
// (and out empty) when it would pass the maximum length.
int WriteFormatPrefix(CString& out, WORD align, const CTextFormat* format, COLORREF color,
                      int maxLength);
// Replaces the alignment words by those of the word, at the start of the
// body; 0 when an insertion would pass the maximum length.
int SetTextAlignment(CString& text, WORD align, int maxLength);
int RemoveTextAlignment(CString& text, int horizontal, int vertical);
// Deletes the token at the offset; a word's delimiting space stays when the
// word in front of it would otherwise run into what follows. Bytes deleted.
int DeleteTokenAt(CString& text, int offset);
// Deletes the body words of the listed kinds between the offsets (end -1:
// the end of the text). RTF_FONT_INLINE in the first slot deletes a font word
// with its inline face up to ";". Returns whether anything was deleted.
int RemoveFormatWords(CString& text, int start, int end, int& colorRemoved, int& fontRemoved,
                      const int* kinds, int kindCount);
int RemoveFormatWordsAll(CString& text, int& colorRemoved, int& fontRemoved, const int* kinds,
                         int kindCount);
// New number for the font, size or colour word at the offset; the word's new
// length, or -1 for another token or when the text would pass the maximum.
int RenumberFormatWord(CString& text, int offset, int number, int maxLength);

// Tables.
int FindColorTableGroup(const char* text, int& start, int& length);
int FindFontTableGroup(const char* text, int& start, int& length);
int WriteColorTable(CString& text, int count, const COLORREF* colors);
int WriteFontTable(CString& text, int count, const char (*names)[kRtfFaceSize]);
void ReadRtfTables(const char* text, CRtfState& state);
// The entry's index, added (and the table rewritten) when missing; with an
// empty table the default goes in first. -1 when the table is full.
int FindOrAddRtfColor(CString& text, COLORREF color, COLORREF defaultColor);
int FindOrAddRtfFont(CString& text, const char* face, const char* defaultFace);
// Drop entries no body word uses and renumber the words; 1 when any went.
int PruneColorTable(CString& text, int maxLength, int keepFirst);
int PruneFontTable(CString& text, int maxLength, int keepFirst);
// Equal entries of the colour table, then of the font table (faces compared
// exactly), become the first of them; the words that used a later one are
// renumbered. Nothing changes without duplicates, nor where the rewrite
// would pass the maximum length. 1 when anything was merged.
int MergeDuplicateTableEntries(CString& text, int maxLength);
// Prunes and merges the tables, collapses runs of words and removes words
// that change nothing.
void NormalizeTextTables(CString& text, const CTextFormat* base, int maxLength, int keepStartWords);

// Conversions and sizes.
// Escapes backslashes and braces, turns CR LF into hard breaks and drops the
// other control characters; returns whether any were dropped.
int PlainTextToRtf(CString& text);
// The characters of the character tokens, CR LF for each hard break.
void RtfToPlainText(CString& text);
// The visible characters of the body, "\line " for hard breaks when asked.
void StripRtfFormatting(const char* text, CString& out, int keepHardBreaks);
void ToRtfDocument(CString& text, int withParagraphEnd);
int HasFormatWords(const char* text);
int ScaleTextFontSizes(CString& text, int numerator, int denominator, int maxLength);
int GetSmallestTextSize(const char* text, const CTextFormat* base);

// Pieces.
// A self-contained formatted text of the characters start..end (-1: to the
// end) with their format; 0 for an invalid range.
int ExtractFormattedRange(const char* text, CString& out, const CTextFormat* base, int start,
                          int end);
// Inserts a self-contained formatted text at a position, merging its tables;
// on failure the text is left as it was.
int InsertTextFragment(CString& text, const CTextFormat* base, const char* fragment, int pos,
                       int maxLength);
