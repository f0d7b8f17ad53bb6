// Helpers shared by the files of the rich-text reader and writer; not part
// of the library's interface.
#pragma once

#include "editor/text/rich_text.h"

#include <vector>

namespace rtf_detail
{
// Copies a face name, cut at 31 characters and always terminated.
void CopyFace(char* dst, const char* src);

// A token of a text as it was read, with the destination the reader was in
// after it.
using Token = CRtfToken;

bool IsControlWord(const char* text, int offset, int kind);
// Every token of a text, read by the one token walk.
std::vector<Token> Tokenize(const char* text);
// Inserts the words at the offset unless the text would pass the maximum
// (0: no maximum) or the offset lies outside it.
bool InsertBounded(CString& text, int offset, const char* words, int maxLength);
bool IsFormatWordKind(int kind);
// Deletes the tokens at the offsets (ascending), from the back so that the
// earlier offsets stay valid.
void DeleteTokensBackwards(CString& text, const std::vector<int>& offsets);
} // namespace rtf_detail
