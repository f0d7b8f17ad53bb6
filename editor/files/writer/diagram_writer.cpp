/*
 * Turns keywords, values, record braces and raw bytes into the text lines of a diagram file. Each
 * primitive builds its complete text first, indentation and CR LF included, and passes it down to
 * Emit, the one place that checks the length, touches the archive and sets the failure flag.
 * Nothing here clears that flag, so a caller may pass over the single answers and ask HasFailed at
 * the end. The nesting level ties the calls together: a Begin call prints at the current level and
 * then raises it up to kMaxLevel, and EndRecord lowers it again.
 */
#include "editor/files/writer/diagram_writer.h"

#include "editor/files/common/diagram_globals.h"
#include "editor/files/common/file_strings.h"
#include "editor/model/common/diag_log.h"

#include <cinttypes>
#include <cstdio>

namespace
{
constexpr int kMaxQuotedText = 4096;
constexpr int kQuotedPiece = 65;

std::string Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* fmt, ...)
{
    // Bounds a result to 127 characters. vsnprintf answers the length it wanted, so the copy below
    // takes the smaller of the two; the longest form used here, four integers with commas, stays
    // far under that.
    char buf[128];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(buf, (size_t)std::min<int>(n, sizeof buf - 1));
}
} // namespace

// Null is stored like an empty text, as a bare pair of delimiters. The cut to 4096 comes first, so
// it counts characters of the text, not the delimiters and wraps added later.
CString QuoteString(const char* text)
{
    std::string s = text ? text : "";
    if (s.size() > (size_t)kMaxQuotedText) s.resize(kMaxQuotedText);
    // Line breaks first, so that the delimiter is chosen among the
    // characters the written text really holds.
    for (char& c : s)
        if (c == '\r')
            c = '|';
        else if (c == '\n')
            c = '`';
    // Zero means none found yet. The search range 'A' to 'z' also takes in the signs between 'Z'
    // and 'a'. A text such as it's "it" holds both quotes, so it becomes Ait's "it"A.
    char delimiter = 0;
    if (s.find('"') == std::string::npos)
        delimiter = '"';
    else if (s.find('\'') == std::string::npos)
        delimiter = '\'';
    else
        for (int c = 'A'; c <= 'z'; ++c)
            if (s.find((char)c) == std::string::npos)
            {
                delimiter = (char)c;
                break;
            }
    // With both quotes and the whole range in use, turning the double quotes into apostrophes
    // frees one as delimiter.
    if (!delimiter)
    {
        for (char& c : s)
            if (c == '"') c = '\'';
        delimiter = '"';
    }
    std::string out(1, delimiter);
    // The wrap goes in front of each piece but the first: 130 characters give two pieces and one
    // wrap, 4096 give 64 pieces and 63 wraps.
    for (size_t i = 0; i < s.size(); i += kQuotedPiece)
    {
        if (i) out += "-\r\n";
        out.append(s, i, kQuotedPiece);
    }
    out += delimiter;
    return CString(out.c_str());
}

CString FormatReal(double value)
{
    return FormatGlobalReal(value);
}

CString FormatCoord(float value, int mode)
{
    CString text = FormatReal(value);
    if (mode != 1 && mode != 2) return text;
    CString prefixed(mode == 1 ? ">" : "<");
    prefixed += text;
    return prefixed;
}

BOOL CDiagramWriter::Emit(const std::string& text)
{
    // The whole text less one closing CR LF is measured, so wraps inside a quoted string use up
    // the limit too. Checking before the write keeps any part of an overlong line out of the
    // archive.
    size_t length = text.size();
    if (length >= 2 && text.compare(length - 2, 2, "\r\n") == 0) length -= 2;
    if (length > (size_t)kMaxLineLength)
    {
        DiagLog("ERROR line too long for save, overran bfr len=%d\n", (int)length);
        m_bFailed = true;
        return FALSE;
    }
    try
    {
        m_ar.Write(text.data(), (UINT)text.size());
    }
    catch (const CArchiveException&)
    {
        m_bFailed = true;
        return FALSE;
    }
    return TRUE;
}

BOOL CDiagramWriter::WriteHeader(double version)
{
    CString header;
    header.Format(FileString(IDS_FILE_HEADER), version);
    return Emit(header.str());
}

BOOL CDiagramWriter::WriteSection(UINT stringId)
{
    return Emit(std::string("\r\n") + FileString(stringId) + "\r\n");
}

BOOL CDiagramWriter::WriteValue(const char* keyword, const char* value)
{
    return Emit(Indent() + keyword + " " + value + "\r\n");
}

BOOL CDiagramWriter::WriteIndented(const char* text)
{
    return Emit(Indent() + text + "\r\n");
}

BOOL CDiagramWriter::WriteInt(const char* keyword, int value)
{
    // Keeps the low 16 bits as a signed number: 40000 goes out as -25536. A value that needs more
    // range belongs in WriteLong.
    return WriteValue(keyword, Printf("%d", (int)(short)value).c_str());
}

BOOL CDiagramWriter::WriteLong(const char* keyword, long value)
{
    return WriteValue(keyword, Printf("%ld", value).c_str());
}

BOOL CDiagramWriter::WriteBool(const char* keyword, BOOL value)
{
    return WriteValue(keyword, value ? "TRUE" : "FALSE");
}

BOOL CDiagramWriter::WriteHex16(const char* keyword, unsigned value)
{
    return WriteValue(keyword, Printf("0x%04X", value & 0xFFFFu).c_str());
}

BOOL CDiagramWriter::WriteHex32(const char* keyword, DWORD value)
{
    return WriteValue(keyword, Printf("0x%08" PRIX32, (uint32_t)value).c_str());
}

BOOL CDiagramWriter::WriteFlags64(const char* keyword, uint64_t value)
{
    return WriteValue(keyword, Printf("0x%016" PRIX64, value).c_str());
}

BOOL CDiagramWriter::WriteRgb(const char* keyword, COLORREF color)
{
    return WriteValue(
        keyword, Printf("%d,%d,%d", GetRValue(color), GetGValue(color), GetBValue(color)).c_str());
}

BOOL CDiagramWriter::WriteIntPair(const char* keyword, int a, int b)
{
    return WriteValue(keyword, Printf("%d,%d", a, b).c_str());
}

BOOL CDiagramWriter::WriteIntRect(const char* keyword, const RECT& rc)
{
    return WriteValue(
        keyword,
        Printf("%d,%d,%d,%d", (int)rc.left, (int)rc.top, (int)rc.right, (int)rc.bottom).c_str());
}

BOOL CDiagramWriter::WriteReal(const char* keyword, double value)
{
    return WriteValue(keyword, FormatReal(value));
}

BOOL CDiagramWriter::WriteString(const char* keyword, const char* text)
{
    return WriteValue(keyword, QuoteString(text));
}

BOOL CDiagramWriter::BeginNamedRecord(const char* keyword, const char* name)
{
    std::string text = "\r\n" + Indent() + keyword;
    // A name is written in double quotes; one that holds a double quote
    // itself takes the delimiter the string writer chooses.
    if (name) text += std::string(" ") + QuoteString(name).GetString();
    text += "\r\n" + Indent() + "{\r\n";
    BOOL ok = Emit(text);
    // Rises even when the opening could not be written, so that the caller's EndRecord still has a
    // level to take back.
    if (m_nLevel < kMaxLevel) ++m_nLevel;
    return ok;
}

// The number is written as a whole long, without the narrowing of WriteInt, so 70000 stays 70000.
BOOL CDiagramWriter::BeginNumberedRecord(const char* keyword, long number)
{
    BOOL ok =
        Emit("\r\n" + Indent() + keyword + Printf(" %ld", number) + "\r\n" + Indent() + "{\r\n");
    if (m_nLevel < kMaxLevel) ++m_nLevel;
    return ok;
}

BOOL CDiagramWriter::BeginBlock(const char* keyword)
{
    BOOL ok = Emit(Indent() + keyword + "\r\n" + Indent() + "{\r\n");
    if (m_nLevel < kMaxLevel) ++m_nLevel;
    return ok;
}

BOOL CDiagramWriter::EndRecord()
{
    // Lowered before the line is written, so that the brace stands under the keyword that opened
    // the record.
    if (m_nLevel > 0) --m_nLevel;
    return WriteIndented("}");
}

BOOL CDiagramWriter::WriteRawBlock(const char* keyword, const BYTE* data, size_t size)
{
    if (!BeginNumberedRecord(keyword, (long)size)) return FALSE;
    static const char kHex[] = "0123456789ABCDEF";
    std::string line;
    for (size_t i = 0; i < size; i += kRawBytesPerLine)
    {
        line.clear();
        for (size_t j = i; j < size && j < i + kRawBytesPerLine; ++j)
        {
            line += kHex[data[j] >> 4];
            line += kHex[data[j] & 15];
        }
        line += "\r\n";
        if (!Emit(line))
        {
            // Brings the level back down; the answer is FALSE whatever the closing brace does.
            EndRecord();
            return FALSE;
        }
    }
    return EndRecord();
}
