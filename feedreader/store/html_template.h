// Text templates with named placeholders: "[name]" is replaced by a value,
// and when the value is empty the optional block "<name>...</name>" is
// removed instead. Pages of the newspaper view and the SOAP request of the
// feed search are filled this way.
#pragma once

#include "platform/base/cstring.h"

// Reads a text file with CR LF turned into LF; false and text unchanged when
// the file cannot be opened. A zero byte cuts the rest of its 10240-byte block.
bool ReadTextFile(const char* pszPath, CString& text);

// Replaces every "[name]" by value; an absent or empty value removes the
// block of the name instead.
void FillPlaceholder(CString& text, const char* pszName, const char* pszValue);

// Removes the first "<name>" and the first "</name>" after it with all
// between; unchanged when either is missing.
void RemoveBlock(CString& text, const char* pszName);
