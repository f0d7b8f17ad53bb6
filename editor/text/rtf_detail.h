// Helpers shared by the files of the rich-text reader and writer; not part
// of the library's interface.
#pragma once

#include "editor/text/rich_text.h"
#include "editor/text/rtf_writer.h"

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
// Gives each body format word of the kind the number newNumber answers for
// its own (a negative answer or the same number leaves the word alone);
// maxLength as for RenumberFormatWord. True when any word changed.
template <typename F>
bool RenumberBodyWords(CString& text, int wordKind, int maxLength, F&& newNumber)
{
    bool changed = false;
    RewriteRtfTokens(text,
                     [&](const CRtfToken& t)
                     {
                         if (t.dest != RTF_DEST_BODY || t.kind != wordKind) return t.len;
                         const int n = newNumber(t.param);
                         if (n < 0 || n == t.param) return t.len;
                         const int newLen = RenumberFormatWord(text, t.offset, n, maxLength);
                         if (newLen <= 0) return t.len;
                         changed = true;
                         return newLen;
                     });
    return changed;
}
} // namespace rtf_detail
