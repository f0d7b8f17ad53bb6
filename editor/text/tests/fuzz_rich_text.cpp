// Feeds arbitrary bytes to the formatted-text reader and writer as a text
// from a file or the clipboard would come: every token is read, positions
// and lines are converted both ways, and the tidying, conversion and paste
// operations run with a maximum length that they must never pass.
#include "editor/text/rtf_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
void Check(bool ok)
{
    if (!ok) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 6000) return 0;
    // The first byte picks positions and a maximum; the rest is the text.
    const uint8_t pick = size ? data[0] : 0;
    std::string bytes(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);
    bytes = bytes.c_str(); // texts end at their first NUL
    const char* text = bytes.c_str();
    const int length = (int)bytes.size();

    const char* p = text;
    char ch;
    int param, len, kind;
    int walked = 0;
    while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
    {
        Check(len > 0);
        walked += len;
    }
    Check(walked == length);

    const int count = CountTextChars(text);
    for (int pos = 0; pos <= count && pos < 64; ++pos)
    {
        const int at = CharIndexToOffset(text, pos, 0);
        const int before = CharIndexToOffset(text, pos, 1);
        Check(at >= 0 && at <= length && before >= 0 && before <= at);
        Check(OffsetToCharIndex(text, at) == pos || at == 0);
        Check(CharPosToLine(text, pos) >= 0);
    }
    const int lines = CountTextLines(text);
    for (int line = 0; line < lines && line < 16; ++line)
    {
        int start = 0, end = 0, first = 0, last = 0;
        if (GetLineOffsets(text, line, start, end))
            Check(start >= 0 && start <= end && end <= length);
        GetLineCharRange(text, line, first, last);
        LineToCharPos(text, line);
        GetLineEndCharPos(text, line);
    }
    IsLongText(text);
    GetLeadingGroupsLength(text);

    CTextFormat base;
    base.SetFields(pick & 1, pick & 2 ? 1 : 0, 0, 0, 0, RGB(pick, 0, 0), 10, "Arial", 0x22);
    CTextFormat fmt = base;
    fmt.InitFromText(text);
    Check(std::strlen(fmt.m_lf.lfFaceName) < 32);
    CString prefix;
    fmt.ToRtfPrefix(prefix);
    Check(prefix.GetLength() <= 1024);

    CRtfState state;
    const int from = count ? pick % (count + 1) : 0;
    GetFormatAtCharPos(text, from, &base, &state, pick & 4);
    ScanFormatRange(text, 0, count, &base, &state, 1);

    const int maxLength = std::max(length, 64 + (pick % 64) * 64);
    CString work(text);
    NormalizeTextTables(work, &base, maxLength, pick & 8);
    ScaleTextFontSizes(work, 3, 2, maxLength);
    Check(work.GetLength() <= maxLength);
    SetTextAlignment(work, 0x24, maxLength);
    Check(work.GetLength() <= maxLength);

    CString piece;
    if (ExtractFormattedRange(text, piece, &base, 0, count / 2))
    {
        CString target(text);
        const CString before = target;
        const int limit = std::max(target.GetLength(), kRtfMaxTextLength);
        if (InsertTextFragment(target, &base, piece, count, limit))
            Check(target.GetLength() <= limit);
        else
            Check(target == before);
    }
    CString into("{\\colortbl \\red1\\green2\\blue3;}ab\\b1 cd");
    const CString intoBefore = into;
    if (!InsertTextFragment(into, &base, text, 2, 200))
        Check(into == intoBefore);
    else
        Check(into.GetLength() <= 200);

    CString plain;
    StripRtfFormatting(text, plain, 1);
    CString copy(text);
    PlainTextToRtf(copy);
    Check(CountTextChars(copy) >= 0);
    copy = text;
    RtfToPlainText(copy);
    copy = text;
    ToRtfDocument(copy, 1);
    HasFormatWords(text);
    GetSmallestTextSize(text, &base);
    return 0;
}
