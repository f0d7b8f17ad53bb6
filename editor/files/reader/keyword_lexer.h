// CKeywordLexer: the tokenizer of the editor's line-oriented keyword text
// format. It reads an archive in 16384-byte blocks, assembles logical lines
// (CR, LF or CR LF end a line, a trailing '-' joins the next one, at most
// 16383 characters a line), hands each line to the loader's ParseLine, acts on
// the result code (go on, report, skip a block, stop, abort) and offers the
// primitives with which record readers match keywords and read values with
// range checks. It knows no record; the loaders derive from it.
#pragma once

#include "editor/files/common/archive.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/large_buffers.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>

// A coordinate as read: a float and its anchor mode (0 none, 1 '>', 2 '<').
struct KeywordPoint
{
    float x = 0;
    float y = 0;
    int nModeX = 0;
    int nModeY = 0;
};

struct KeywordRect
{
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    int nModeLeft = 0;
    int nModeTop = 0;
    int nModeRight = 0;
    int nModeBottom = 0;
};

// A set of keywords, each with a code, that a reader finds by the whole word
// a line gives (CKeywordLexer::ReadKeyword) with one look-up instead of
// trying the words in turn. The words are hashed by their length and three
// of their characters into an open-addressed table; the first entry of a
// word is the one found.
class CKeywordTable
{
public:
    struct Entry
    {
        const char* word;
        int code;
    };
    CKeywordTable(std::initializer_list<Entry> entries);
    // The code of the word of len characters at p, or -1.
    int Find(const char* p, size_t len) const
    {
        if (len == 0) return -1;
        for (size_t i = Hash(p, len); m_slots[i].word; i = (i + 1) & kMask)
        {
            const Slot& s = m_slots[i];
            if (s.len == len && std::memcmp(s.word, p, len) == 0) return s.code;
        }
        return -1;
    }

private:
    static constexpr int kBits = 9;
    static constexpr size_t kMask = ((size_t)1 << kBits) - 1;
    static size_t Hash(const char* p, size_t len)
    {
        const auto at = [p](size_t i) { return (unsigned)(unsigned char)p[i]; };
        const unsigned h = (((unsigned)len * 131 + at(0)) * 131 + at(len / 2)) * 131 + at(len - 1);
        return (size_t)((h * 2654435761u) >> (32 - kBits));
    }
    struct Slot
    {
        const char* word = nullptr;
        size_t len = 0;
        int code = -1;
    };
    Slot m_slots[kMask + 1];
};

class CKeywordLexer
{
public:
    static constexpr int kReadBlockSize = 16384;
    static constexpr int kMaxLineLength = 16383;
    static constexpr int kStringScratchSize = 16384;

    // Results of ParseLine.
    enum
    {
        resultReject = 0,
        resultAccept = 1,
        resultAbort = 2,
        resultStop = 3,
        resultSkipNextBlock = 4,
        resultSkipThisBlock = 5,
        resultAsk = 6,
        resultSkipQuietly = 7,
    };

    // Error codes of the primitives and of ReadLines; positive codes belong
    // to the loaders.
    enum
    {
        errEndOfLine = -1,
        errBadString = -2,
        errBadChar = -3,
        errRange = -4,
        errVertices = -5,
        errBoolean = -6,
        errKeyword = -7,
        errArchive = -10,
        errSyntax = -11,
    };

    CKeywordLexer();
    virtual ~CKeywordLexer();
    CKeywordLexer(const CKeywordLexer&) = delete;
    CKeywordLexer& operator=(const CKeywordLexer&) = delete;

    // The loader's line handler: gets the line buffer, returns a result code.
    virtual int ParseLine(char* line) = 0;
    // The load warning: message string id and line number (0: no line).
    virtual void ReportError(UINT messageId, int lineNumber);
    // Report the error after the read / for a rejected line; TRUE when
    // something was reported.
    virtual BOOL ReportLoadError() = 0;
    virtual BOOL ReportSyntaxError() = 0;
    virtual BOOL IsEndOfLine(char c) const { return c == '\0' || c == '\n' || c == '\r'; }
    virtual BOOL IsTrueChar(char c) const
    {
        return c == '1' || c == 'T' || c == 'Y' || c == 't' || c == 'y';
    }
    virtual BOOL IsFalseChar(char c) const
    {
        return c == '0' || c == 'F' || c == 'N' || c == 'f' || c == 'n';
    }
    virtual BOOL IsQuoteChar(char c) const { return c == '"'; }
    virtual BOOL IsCommentChar(char c) const { return c == '#'; }
    virtual BOOL IsBlankChar(char c) const { return c == ' ' || c == '\t'; }
    virtual BOOL IsSeparatorChar(char c) const { return c == ',' || c == '='; }

    // Reads the whole archive line by line; 2 on failure, 3 at the end of the
    // input or when a line asked to stop.
    int ReadLines(CArchive& ar);

    // Primitives: each advances p past what it consumed and returns TRUE on
    // success; on failure it sets the error code. A reader with a range check
    // stores its value only when the value passes the check.
    BOOL SkipBlanks(const char*& p)
    {
        const unsigned char* const cc = CharClasses();
        const char* q = p;
        while (cc[(unsigned char)*q] & (ccBlank | ccSeparator))
            ++q;
        p = q;
        if (cc[(unsigned char)*q] & ccEndOfLine)
        {
            m_nErrorCode = errEndOfLine;
            return FALSE;
        }
        return TRUE;
    }
    BOOL SkipToken(const char*& p)
    {
        const unsigned char* const cc = CharClasses();
        const char* q = p;
        while (!(cc[(unsigned char)*q] & (ccEndOfLine | ccBlank | ccSeparator)))
            ++q;
        p = q;
        return !(cc[(unsigned char)*q] & ccEndOfLine);
    }
    // A keyword matches when the text at p begins with it and a blank, a
    // separator, a comment, a quote or the line end follows; p then moves past
    // it. Readers try a line against many keywords in turn, and most of them
    // differ from the line in their first two characters: those are compared
    // here, where the words are constants the compiler sees, and only a word
    // that passes is compared whole.
    BOOL MatchKeyword(const char*& p, const char* word)
    {
        if (word[0] != '\0' && (p[0] != word[0] || (word[1] != '\0' && p[1] != word[1])))
            return FALSE;
        return MatchWholeKeyword(p, word);
    }
    // The keyword at p looked up in the table: its code, with p moved past
    // it, or -1 with p unmoved. The word is the text up to a blank, a
    // separator, a comment, a quote or the line end, so that a word the table
    // holds is found exactly where MatchKeyword would match it.
    int ReadKeyword(const char*& p, const CKeywordTable& table)
    {
        const unsigned char* const cc = CharClasses();
        const char* q = p;
        while (
            !(cc[(unsigned char)*q] & (ccBlank | ccEndOfLine | ccComment | ccQuote | ccSeparator)))
            ++q;
        const int code = table.Find(p, (size_t)(q - p));
        if (code >= 0) p = q;
        return code;
    }
    // The text at p begins with text (nothing needs to follow it).
    BOOL MatchText(const char*& p, const char* text)
    {
        if (text[0] != '\0' && p[0] != text[0]) return FALSE;
        return MatchWholeText(p, text);
    }
    BOOL ReadDelimited(const char*& p, char* buf, int n);
    BOOL ReadIdentChar(const char*& p, char& c);
    BOOL ParseShort(const char*& p, short& value);
    BOOL ParseHexByte(const char*& p, BYTE& value);
    BOOL ParseUShort(const char*& p, WORD& value);
    BOOL ParseLong(const char*& p, LONG& value);
    BOOL ParseULong(const char*& p, DWORD& value);
    BOOL ParseUInt64(const char*& p, ULONGLONG& value);
    BOOL ParseDouble(const char*& p, double& value);
    BOOL ParseFloat(const char*& p, float& value);
    BOOL ParseCoord(const char*& p, float& value, int& mode);

    BOOL ReadBool(const char*& p, BOOL& value);
    BOOL ReadHexByteInRange(const char*& p, BYTE& value, UINT lo, UINT hi);
    BOOL ReadUShortInRange(const char*& p, WORD& value, UINT lo, UINT hi);
    BOOL ReadInt16InRange(const char*& p, short& value, int lo, int hi);
    BOOL ReadLongInRange(const char*& p, LONG& value, LONG lo, LONG hi);
    BOOL ReadUIntInRange(const char*& p, DWORD& value, DWORD lo, DWORD hi);
    BOOL ReadUInt64InRange(const char*& p, ULONGLONG& value, ULONGLONG lo, ULONGLONG hi);
    BOOL ReadDoubleInRange(const char*& p, double& value, double lo, double hi);
    BOOL ReadFloatInRange(const char*& p, float& value, float lo, float hi);
    // buf holds n characters and a terminator.
    BOOL ReadStringBuf(const char*& p, char* buf, int n);
    BOOL ReadString(const char*& p, CString& value, int n);
    BOOL ReadShortInRange(const char*& p, int& value, int lo, int hi);
    BOOL ReadInt16Array(const char*& p, short* values, int n, int lo, int hi);
    BOOL ReadHexBytes(const char*& p, BYTE* values, int n, UINT lo, UINT hi);
    BOOL ReadCoordInRange(const char*& p, float& value, int& mode, float lo, float hi);
    BOOL ReadPoint(const char*& p, KeywordPoint& pt, float lo, float hi);
    BOOL ReadIntPair(const char*& p, int& a, int& b, int lo, int hi);
    BOOL ReadTwoPoints(const char*& p, KeywordPoint& a, KeywordPoint& b, float lo, float hi);
    BOOL ReadPointAndCoord(const char*& p, KeywordPoint& pt, float& value, int& mode, float lo,
                           float hi);
    BOOL ReadIntRect(const char*& p, RECT& rc, int lo, int hi);
    BOOL ReadRect(const char*& p, KeywordRect& rc, float lo, float hi);
    BOOL ReadRectAndPoint(const char*& p, KeywordRect& rc, KeywordPoint& pt, float lo, float hi);
    BOOL ReadRectAndTwoPoints(const char*& p, KeywordRect& rc, KeywordPoint& a, KeywordPoint& b,
                              float lo, float hi);
    // A count (0..max, and never more than capacity) then that many points.
    BOOL ReadPointList(const char*& p, KeywordPoint* pts, int capacity, int max, float lo, float hi,
                       int& count);

    int GetErrorCode() const { return m_nErrorCode; }
    void SetErrorCode(int code) { m_nErrorCode = code; }
    int GetLineNumber() const { return m_nLineNumber; }
    int GetLastResult() const { return m_nLastResult; }
    void SetLastResult(int result) { m_nLastResult = result; }
    BOOL IsSkipping() const { return m_bSkipping; }
    int GetBraceDepth() const { return m_nBraceDepth; }
    BOOL IsCoordMode() const { return m_bCoordMode; }
    void SetCoordMode(BOOL on) { m_bCoordMode = on; }
    BOOL AreWarningsSuppressed() const { return m_bWarningsSuppressed; }
    // How many lines of the last read were reported (shown or, once the user
    // silenced the warnings, passed over quietly).
    int GetReportCount() const { return m_nReportCount; }
    // Whether the last read ran to the end of its input (rather than being
    // stopped by a line).
    BOOL EndedAtInputEnd() const { return m_bInputEnded; }
    // The first line of the last read at which NUL bytes stood where text
    // follows them (in the line, or after a line that begins with NUL, which
    // ends the input): what such bytes cut off was not read. 0 when none;
    // NUL bytes that only pad the end of the input do not count.
    int GetNulLine() const { return m_nNulLine; }
    // The current logical line, followed by a line feed and a NUL.
    const char* GetLineBuffer() const { return m_pLine.get(); }

    // What the character predicates above answer for each character value,
    // asked once per object (they depend on the character only), so that the
    // loops over a line look characters up instead of calling them.
    enum : unsigned char
    {
        ccEndOfLine = 1,
        ccBlank = 2,
        ccSeparator = 4,
        ccComment = 8,
        ccQuote = 16,
    };
    unsigned char CharClass(char c) { return CharClasses()[(unsigned char)c]; }
    // The whole table, for loops over a line: they look it up once instead
    // of asking whether it is built at every character.
    const unsigned char* CharClasses()
    {
        if (!m_bCharClassesBuilt) BuildCharClasses();
        return m_charClass;
    }

protected:
    BOOL m_bSkipping = FALSE;
    int m_nBraceDepth = 0;
    int m_nLastResult = 0;
    int m_nErrorCode = 0;
    int m_nLineNumber = 0;
    BOOL m_bCoordMode = FALSE;
    BOOL m_bWarningsSuppressed = FALSE;
    int m_nReportCount = 0;
    BOOL m_bInputEnded = FALSE;
    int m_nNulLine = 0;

private:
    // The read block is a window of the unconsumed bytes (kReadBlockSize and
    // at most one read piece more) that moves forward through a buffer four
    // times as large; its bytes go back to the front only when the window
    // reaches the buffer's end.
    static constexpr int kBlockBufferSize = 4 * kReadBlockSize;
    static constexpr int kReadPieceSize = 4096;

    void BuildCharClasses();
    BOOL MatchWholeKeyword(const char*& p, const char* word);
    BOOL MatchWholeText(const char*& p, const char* text);
    BOOL Refill(CArchive& ar);
    // Whether any byte other than NUL follows in the input (consumes it).
    bool DataFollows(CArchive& ar);
    BOOL ParseInteger(const char*& p, BOOL allowHex, int bits, ULONGLONG& value);
    // In coordinate mode the value compared with the bounds is its low 14
    // bits with bit 13 as the sign.
    BOOL CheckShortRange(int value, int lo, int hi) const
    {
        int v = value;
        if (m_bCoordMode) v = ((value & 0x3FFF) ^ 0x2000) - 0x2000;
        return v >= lo && v <= hi;
    }
    template <class Parsed, BOOL (CKeywordLexer::*Parse)(const char*&, Parsed&), class Target,
              class Bound>
    BOOL ReadInRange(const char*& p, Target& value, Bound lo, Bound hi);
    // The text between the delimiter at p and its next occurrence on the
    // line (p then after it); FALSE with errBadString when the line ends
    // first.
    BOOL ScanDelimited(const char*& p, const char*& text, int& length);

    std::unique_ptr<char[]> m_pBlock;
    std::unique_ptr<char[]> m_pLine;
    int m_nBlockUsed = 0;
    int m_nBlockPos = 0;
    ULONGLONG m_llInputRead = 0; // bytes read from the archive
    // The records of the input become many small objects: the heap's room
    // for them is faulted in as it grows, checked at every piece read.
    CHeapGrowthPrefault m_heapPrefault;
    BOOL m_bInputExhausted = FALSE;
    bool m_bCharClassesBuilt = false;
    // Whether the line ends are just NUL, LF and CR, which the library's
    // string searches can look for.
    bool m_bPlainLineEnds = false;
    unsigned char m_charClass[256] = {};
};
