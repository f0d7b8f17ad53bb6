// The SQL functions the feed store's statements use: atol, regex, substr
// (byte-based, in place of SQLite's own), html2text and isempty. The text
// helpers are also callable directly.
#pragma once

#include "platform/base/cstring.h"

class CSqliteDB;

// Registers the functions on db's connection; false when one could not be.
bool RegisterSqlFunctions(CSqliteDB& db);

// substr(text, start, length) on bytes: a negative start counts from the end,
// a positive one is 1-based, 0 is the first byte.
CString SqlSubstr(const char* text, int start, int length);
// html2text(text, n): tags and control codes become single spaces, never a
// leading one nor two in a row; cut after n characters with "..." appended.
CString SqlHtml2Text(const char* text, int n);
