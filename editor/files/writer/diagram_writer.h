// CDiagramWriter: the line primitives of the keyword text writer. Each
// primitive formats one logical line (keyword, a blank, the value in its
// written form, CR LF), indented two blanks per nesting level, and writes it
// to the archive. A line longer than 16384 characters is not written, and
// neither is a line whose archive write fails; either makes the primitive
// answer FALSE and marks the writer failed, so that a save in which any line
// went missing is reported as failed rather than passing a truncated file.
#pragma once

#include "editor/files/common/archive.h"
#include "editor/geometry/float_geometry.h"
#include "platform/base/cstring.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

#include <cstdint>
#include <string>

// A text as the writer stores it: cut to 4096 characters, delimited by a
// character it does not contain, CR as '|', LF as a grave accent, and cut
// into pieces of 65 characters joined by "-\r\n".
CString QuoteString(const char* text);
// "%.3f" with trailing zeros and a trailing point removed.
CString FormatReal(double value);
// A coordinate: the real with '>' for anchor mode 1 or '<' for mode 2.
CString FormatCoord(float value, int mode);

class CDiagramWriter
{
public:
    // The longest logical line the writer writes (without its CR LF).
    static constexpr int kMaxLineLength = 16384;
    static constexpr int kMaxLevel = 5;
    // Bytes per data line of a raw block.
    static constexpr int kRawBytesPerLine = 32;

    explicit CDiagramWriter(CArchive& ar) : m_ar(ar) {}

    // Whether any line failed since the writer was made.
    bool HasFailed() const { return m_bFailed; }
    int GetLevel() const { return m_nLevel; }

    BOOL WriteHeader(double version);
    // A section comment (string id), with an empty line before it.
    BOOL WriteSection(UINT stringId);
    BOOL WriteInt(const char* keyword, int value);
    BOOL WriteLong(const char* keyword, long value);
    BOOL WriteBool(const char* keyword, BOOL value);
    BOOL WriteHex16(const char* keyword, unsigned value);
    BOOL WriteHex32(const char* keyword, DWORD value);
    BOOL WriteFlags64(const char* keyword, uint64_t value);
    BOOL WriteRgb(const char* keyword, COLORREF color);
    BOOL WriteIntPair(const char* keyword, int a, int b);
    BOOL WriteIntRect(const char* keyword, const RECT& rc);
    BOOL WriteReal(const char* keyword, double value);
    BOOL WriteString(const char* keyword, const char* text);
    // The keyword, a blank and an already formatted value.
    BOOL WriteValue(const char* keyword, const char* value);
    // A record opening: an empty line, the keyword with the name quoted (in
    // double quotes unless it holds one), "{"; the nesting level rises.
    BOOL BeginNamedRecord(const char* keyword, const char* name);
    // An empty line, the keyword with the number, "{"; the level rises.
    BOOL BeginNumberedRecord(const char* keyword, long number);
    // A block inside a record: the keyword and "{" on lines of their own at
    // the current indentation; the level rises.
    BOOL BeginBlock(const char* keyword);
    // The level falls, then "}".
    BOOL EndRecord();
    // A line at the current indentation, given whole (without CR LF).
    BOOL WriteIndented(const char* text);
    // A raw block: the keyword with the byte count, "{", the data as lines of
    // 32 bytes in upper-case hex (not indented), "}".
    BOOL WriteRawBlock(const char* keyword, const BYTE* data, size_t size);

    // The indentation of the current level.
    std::string Indent() const { return std::string((size_t)m_nLevel * 2, ' '); }
    // Writes text as it stands (its own line ends included) when its logical
    // lines fit; the primitive under all the others.
    BOOL Emit(const std::string& text);

private:
    CArchive& m_ar;
    int m_nLevel = 0;
    bool m_bFailed = false;
};
