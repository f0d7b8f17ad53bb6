// Small program-wide helpers of the editor: texts from the string table,
// formatted message boxes (cut to 256 characters, never overrun), menu-text
// tidying, file and folder tests, whole-file reads into movable memory,
// replacing renames and copies, opening files and web addresses, registry
// values, the platform code and widening strings for wide-character calls.
// All are stateless.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/global_memory.h"
#include "platform/base/paths.h"
#include "platform/base/win_types.h"
#include "platform/registry/registry.h"

#include <cstdint>

// Size of the buffer message boxes are formatted into, terminator included.
constexpr int kMessageBufferSize = 256;
// Longest text LoadResText copies into a caller's buffer.
constexpr int kMaxResText = 255;

// Loads text id into str and returns it; empties str and returns NULL when
// the string table has no such text.
const char* LoadResString(CString& str, UINT id);
// Loads at most 255 characters of text id into buf (256 bytes); buf, or NULL
// with buf emptied when there is no such text.
char* LoadResText(char* buf, UINT id);

// Formats into 256 characters (longer texts are cut at a character boundary)
// and shows the text in a message box of the type; returns the button
// pressed, 0 when no shell is there to show it.
int FormatMessageBox(UINT nType, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
int FormatMessageBoxId(UINT nType, UINT nFormatId, ...);
// The formatting step alone: the text FormatMessageBox would show.
CString FormatMessageText(const char* pszFormat, va_list args);

// In place: a tab ends the text; an '&' is removed and the character that
// takes its place is kept as it is (so "&&" leaves one '&').
void StripMenuText(CString& str);
void StripMenuTextBuf(char* pszText);

// True when the path names a folder that can be made the current one.
BOOL DirectoryExists(const char* pszPath);
// The whole file in a new movable block and its length; NULL for an empty
// file, one that cannot be opened, or a failed or short read.
HGLOBAL LoadFileToGlobal(const char* pszPath, DWORD& dwLength);
// A new movable block with the bytes from nOffset to the end; optionally
// frees the source. NULL when the offset is not inside the block.
HGLOBAL GlobalCopyFrom(HGLOBAL hSrc, DWORD nOffset, BOOL bFreeSource);
// Renames from to to, replacing to; 0 when from is missing or the rename fails.
BOOL RenameFileReplacing(const char* pszFrom, const char* pszTo);
// Copies from to to, replacing to; 1 only when the whole file was copied.
// A missing or unreadable source leaves the target untouched.
BOOL CopyFileReplacing(const char* pszFrom, const char* pszTo);

// The program that opens files of the extension (".htm" when none given).
BOOL FindHtmViewer(const char* pszExtension, CString& strProgram);
// Opens a web address with the program for ".htm" files, else the desktop's.
BOOL ShellOpenUrl(const char* pszUrl);
// Opens a file with the desktop's program for it.
BOOL ShellOpenFile(const char* pszPath);

// Registry values: 1 on success. Every key opened is closed again.
BOOL RegReadValue(HKEY hRoot, const char* pszKey, const char* pszValue, void* pBuffer,
                  DWORD dwSize);
BOOL RegKeyExists(HKEY hRoot, const char* pszKey);
BOOL RegWriteString(HKEY hRoot, const char* pszKey, const char* pszValue, const char* pszText);

// Platform codes: 0x10 old consumer family, 0x20 old NT, 0x40 NT 4 and
// later. This system always answers 0x40.
int GetWindowsPlatform();
int HasV4Shell();
int IsV4Shell();

// Widens UTF-8 text into UTF-16 code units followed by 0. The caller sizes
// the array: the text's length plus one elements always suffice.
void StringToWide(const char* pszText, uint16_t* pWide);
