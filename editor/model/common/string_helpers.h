// String helpers over CString used across the editor: editing at byte
// positions, separator-delimited fields (the multi-part texts of figures),
// replacing, plain text to rich-text line breaks, and series names with a
// numeric suffix ("Box 2", "Name:3").
#pragma once

#include "platform/base/cstring.h"

// Removes [from, to); 0 when the range lies outside the string or is reversed.
int DeleteRange(CString& s, int from, int to);
int DeleteCharAt(CString& s, int pos);
int InsertCharAt(CString& s, int pos, char ch);
int InsertStringAt(CString& s, int pos, const char* text);
bool ContainsChar(const CString& s, char ch);
// 1 when every character is a space or a tab (also for "").
int IsBlankString(const CString& s);
void ReplaceChar(CString& s, char from, char to);
// Replaces every occurrence, left to right, never searching replaced text.
void ReplaceAll(CString& s, const char* find, const char* replacement);
// 1 when the string is whole repetitions of the unit (or empty).
int IsRepeatOf(const CString& s, const char* unit);
// Cuts the string into pieces of width characters joined by "-\r\n".
void BreakIntoChunks(CString& s, int width);

// Finds field n (from 0): returns the number of separators passed (n when
// the field exists), with its position and length.
int FindNthField(const CString& s, const char* sep, int n, int& pos, int& len);
void GetNthField(const CString& s, const char* sep, int n, CString& out);
// Sets field n (-1: the whole string), adding missing separators. A text
// that would take the string past the maximum length is cut to fit; 0 (and
// nothing changed) only when not even an empty field fits.
int SetNthField(CString& s, const char* sep, int n, const char* text, int maxLength);

// Backslashes doubled, then "\r\n" to "\line ", braces escaped.
void PlainToRtfText(CString& s);
// Line breaks of formatted texts, word by word (an escaped backslash before
// the letters of a break word is text and stays). Soft breaks become hard
// ones, a space in front of a soft break going with it.
void SoftToHardLineBreaks(CString& s);
// The visible characters of a formatted text, CR LF for each hard break.
void RtfToPlainKeepLines(CString& s);
// Hard breaks become " \softline"; returns whether a hard break word was
// left to remove.
int HardToSoftLineBreaks(CString& s);

// Series names.
void IncrementNameSuffix(CString& s, char sep);
int HasNameSuffix(const CString& s, int* pColon);
int GetNameSuffixNumber(const CString& s);
void GetNameBase(const CString& s, CString& base);
void SetNameSuffixNumber(CString& s, int number);
