// Feeds arbitrary bytes to the text layout and the in-place editing
// operations as a damaged diagram or a pasted text would bring them: the text
// is laid out, wrapped, mapped between positions and points, and edited;
// nothing may crash, wrapping must keep the characters and never pass the
// maximum length, every edit must leave positions inside the text, and an
// edit must leave the characters around it as they were.
#include "editor/text/font_entry.h"
#include "editor/text/rtf_writer.h"
#include "editor/text/text_edit.h"
#include "editor/text/text_layout.h"
#include "platform/gdi/dc/display.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Font caches that fontconfig, Pango and Cairo keep for the life of the
// program are not leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libglib\nleak:"
           "libgobject\n"
           "leak:libfreetype\n";
}

namespace
{
void Check(bool ok)
{
    if (!ok) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 1500) return 0;
    SetDisplayMetrics({1024, 768, 96, 96});
    const uint8_t pick = data[0], width = data[1];
    std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    bytes = bytes.c_str();
    CString text(bytes.c_str());

    CTextFormat fmt;
    InitDefaultLogFont(&fmt.m_lf);
    fmt.m_lf.lfHeight = -(4 + pick % 20);
    fmt.m_crColor = 0;
    CLineSpacing spacing;
    spacing.m_nMode = pick % 8;
    spacing.m_fValue = (float)(width % 200) - 50;

    CTextLineTable table;
    Check(table.Build(text, (pick & 0x40) ? kTextRotUp : 0, &fmt, nullptr, TRUE, pick & 1, &spacing,
                      width) == 1);
    const int count = CountTextChars(text);
    Check(table.GetTotalPositions() == count - std::max(CountTextLines(text) - 1, 0) || count == 0);
    RECT box{0, 0, 20 + width * 2, 400};
    for (int pos = 0; pos <= count && pos < 40; ++pos)
    {
        CPoint pt = CharPosToPoint(&table, text, box, 0x22, pos, nullptr);
        int back = PointToCharPos(&table, text, box, 0x22, pt.x, pt.y);
        Check(back >= 0 && back <= count);
        Check(NextWordPos(text, pos, count) <= count && PrevWordPos(text, pos, count) <= pos);
    }

    CString before, after;
    StripRtfFormatting(text, before, 1);
    CString wrapped = text;
    int changed = 0, caret = count / 2;
    if (WrapTextToWidth(wrapped, box, &fmt, 0, &caret, nullptr, nullptr, changed))
    {
        StripRtfFormatting(wrapped, after, 1);
        Check(wrapped.GetLength() <= std::max(text.GetLength(), (int)kRtfMaxTextLength));
        Check(after == before);
        Check(caret >= 0 && caret <= CountTextChars(wrapped));
    }

    CString edited = text;
    const int a = count ? pick % (count + 1) : 0, b = count ? width % (count + 1) : 0;
    const int from = std::min(a, b), to = std::max(a, b);
    // Where every visible character is a plain one, an edit leaves the
    // visible text as the old one with the range replaced: nothing that
    // follows an edit is read into a word in front of it.
    CString plainBefore;
    StripRtfFormatting(text, plainBefore, 0);
    const bool plainOnly = plainBefore.GetLength() == count;
    auto checkVisible = [&](const CString& edit, const CString& expected)
    {
        if (!plainOnly) return;
        CString plainAfter;
        StripRtfFormatting(edit, plainAfter, 0);
        Check(plainAfter == expected);
    };
    if (InsertCharAtChar(edited, from, 'x', kRtfMaxTextLength))
        checkVisible(edited, plainBefore.Left(from) + "x" + plainBefore.Mid(from));
    Check(edited.GetLength() <= std::max(text.GetLength(), (int)kRtfMaxTextLength));
    edited = text;
    if (DeleteCharRange(edited, from, to, &fmt))
        checkVisible(edited, plainBefore.Left(from) + plainBefore.Mid(to));
    edited = text;
    if (ReplaceCharRange(edited, from, to, &fmt, "ab"))
        checkVisible(edited, plainBefore.Left(from) + "ab" + plainBefore.Mid(to));
    edited = text;
    CRtfState req;
    req.Start(&fmt);
    req.m_nBoldPrev = 1, req.m_bBoldChanged = 1;
    req.m_crColorPrev = RGB(pick, 0, 0), req.m_bColorChanged = pick & 2;
    // A format change rewrites the colour and font tables; what a damaged
    // table group shows in front of its table word stays.
    if (!ApplyFormatToRange(edited, from, to, &fmt, req, 4095, pick & 4))
        Check(edited == text);
    else
        checkVisible(edited, plainBefore);
    int found = 0, end = 0;
    FindInFormattedText(text, "a", pick & 8, pick & 16, from, found, end);
    return 0;
}
