#include "editor/files/reader/keyword_lexer.h"

#include "editor/files/common/file_strings.h"
#include "editor/files/reader/load_warning.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsIdentChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
}

// Copies the bytes at s to out up to the first LF, CR or NUL among the first
// reach bytes and returns how many it copied. Sixteen bytes are compared with
// the three at a time where the processor has vector compares; then eight at
// a time: a word's bytes equal to one of the three show as the high bits of
// (x - 0x01..01) & ~x & 0x80..80 over the word XORed with that byte, the
// lowest of them exactly. out has room for reach bytes; a block is stored
// whole, bytes past the end included, which the line's end overwrites.
int CopyToLineEnd(const char* s, char* out, int reach)
{
    int n = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    for (; n + 16 <= reach; n += 16)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), v);
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, nul));
        if (const unsigned hits = (unsigned)_mm_movemask_epi8(stops))
            return n + std::countr_zero(hits);
    }
#endif
    if constexpr (std::endian::native == std::endian::little)
    {
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        constexpr uint64_t kHighs = 0x8080808080808080ull;
        const auto zeroBytes = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
        for (; n + 8 <= reach; n += 8)
        {
            uint64_t w;
            std::memcpy(&w, s + n, 8);
            std::memcpy(out + n, &w, 8);
            const uint64_t hits =
                zeroBytes(w) | zeroBytes(w ^ (kOnes * '\n')) | zeroBytes(w ^ (kOnes * '\r'));
            if (hits) return n + std::countr_zero(hits) / 8;
        }
    }
    for (char c; n < reach && (c = s[n]) != '\n' && c != '\r' && c != '\0'; ++n)
        out[n] = c;
    return n;
}
} // namespace

CKeywordTable::CKeywordTable(std::initializer_list<Entry> entries)
{
    for (const Entry& e : entries)
    {
        const size_t len = std::strlen(e.word);
        if (len == 0 || Find(e.word, len) >= 0) continue;
        size_t i = Hash(e.word, len);
        while (m_slots[i].word)
            i = (i + 1) & kMask;
        m_slots[i] = {e.word, len, e.code};
    }
}

CKeywordLexer::CKeywordLexer()
    : m_pBlock(new char[kBlockBufferSize]), m_pLine(new char[kMaxLineLength + 2])
{
    m_pLine[0] = '\n';
    m_pLine[1] = '\0';
    RegisterFileStrings();
}

CKeywordLexer::~CKeywordLexer() = default;

void CKeywordLexer::BuildCharClasses()
{
    for (int i = 0; i < 256; ++i)
    {
        const char c = (char)i;
        m_charClass[i] =
            (unsigned char)((IsEndOfLine(c) ? ccEndOfLine : 0) | (IsBlankChar(c) ? ccBlank : 0) |
                            (IsSeparatorChar(c) ? ccSeparator : 0) |
                            (IsCommentChar(c) ? ccComment : 0) | (IsQuoteChar(c) ? ccQuote : 0));
    }
    m_bPlainLineEnds = true;
    for (int i = 0; i < 256; ++i)
        if (((m_charClass[i] & ccEndOfLine) != 0) != (i == 0 || i == '\n' || i == '\r'))
            m_bPlainLineEnds = false;
    m_bCharClassesBuilt = true;
}

// Makes sure the read block holds kReadBlockSize unconsumed bytes unless the
// input is exhausted. Topping the block up after every line would call the
// archive once a line; instead the archive is read in pieces that end on
// multiples of kReadPieceSize in the input, and only while the block holds
// less than kReadBlockSize: a read that fails is one that the line-by-line
// top-up would have run into at the same line (the file archive reads the
// disk in pieces of a multiple of that size), and a short read marks the end
// at the same place.
// FALSE when the archive fails.
BOOL CKeywordLexer::Refill(CArchive& ar)
{
    static_assert(CFileArchive::kReadBufferSize % kReadPieceSize == 0);
    while (!m_bInputExhausted && m_nBlockUsed < m_nBlockPos + kReadBlockSize)
    {
        // The first read takes a whole block, as reading line by line does.
        const UINT want = m_llInputRead == 0
                              ? (UINT)kReadBlockSize
                              : (UINT)(kReadPieceSize - (int)(m_llInputRead % kReadPieceSize));
        if (m_nBlockUsed + (int)want > kBlockBufferSize)
        {
            const int avail = m_nBlockUsed - m_nBlockPos;
            std::memmove(m_pBlock.get(), m_pBlock.get() + m_nBlockPos, (size_t)avail);
            m_nBlockUsed = avail;
            m_nBlockPos = 0;
        }
        try
        {
            UINT got = ar.Read(m_pBlock.get() + m_nBlockUsed, want);
            if (got > want) got = want;
            m_nBlockUsed += (int)got;
            m_llInputRead += got;
            if (got < want) m_bInputExhausted = TRUE;
            m_heapPrefault.Check();
        }
        catch (...)
        {
            return FALSE;
        }
    }
    return TRUE;
}

int CKeywordLexer::ReadLines(CArchive& ar)
{
    m_bCoordMode = TRUE;
    m_bWarningsSuppressed = FALSE;
    if (!m_bCharClassesBuilt) BuildCharClasses();
    m_nBlockUsed = 0;
    m_nBlockPos = 0;
    m_llInputRead = 0;
    m_bInputExhausted = FALSE;
    m_nReportCount = 0;
    m_bInputEnded = FALSE;
    m_nNulLine = 0;
    if (!Refill(ar))
    {
        m_nErrorCode = errArchive;
        return resultAbort;
    }
    m_nLineNumber = 0;

    char* const line = m_pLine.get();
    const char* const block = m_pBlock.get();
    for (;;)
    {
        int len = 0;
        for (;;)
        {
            if (m_nBlockPos >= m_nBlockUsed || block[m_nBlockPos] == '\0')
            {
                m_bInputEnded = TRUE;
                if (!m_nNulLine && m_nBlockPos < m_nBlockUsed && DataFollows(ar))
                    m_nNulLine = m_nLineNumber + 1;
                return resultStop;
            }

            const int start = len;
            if (block[m_nBlockPos] != '\r')
            {
                // Up to the first LF or CR within the bytes at hand and the
                // room left in the line buffer.
                const char* s = block + m_nBlockPos;
                const int reach = std::min(m_nBlockUsed - m_nBlockPos, kMaxLineLength - len);
                // Most lines are short: they are copied in one pass up to
                // their end. A NUL stops the pass, and the line is taken
                // again by the searches below, which keep the NUL and note
                // whether text follows it.
                int n = CopyToLineEnd(s, line + len, reach);
                if (n < reach && s[n] == '\0')
                {
                    const char* lf = static_cast<const char*>(std::memchr(s, '\n', (size_t)reach));
                    n = lf ? (int)(lf - s) : reach;
                    if (const char* cr = static_cast<const char*>(std::memchr(s, '\r', (size_t)n)))
                        n = (int)(cr - s);
                    if (!m_nNulLine)
                        if (const char* nul =
                                static_cast<const char*>(std::memchr(s, '\0', (size_t)n)))
                            if (std::find_if(nul, s + n, [](char c) { return c != '\0'; }) != s + n)
                                m_nNulLine = m_nLineNumber + 1;
                    std::memcpy(line + len, s, (size_t)n);
                }
                len += n;
                m_nBlockPos += n;
            }
            line[len] = '\n';
            line[len + 1] = '\0';
            ++m_nLineNumber;

            if (m_nBlockPos < m_nBlockUsed && block[m_nBlockPos] == '\r')
            {
                ++m_nBlockPos;
                // A CR that ends the block must still pair with the LF that
                // follows it in the input.
                if (m_nBlockPos >= m_nBlockUsed && !Refill(ar))
                {
                    m_nErrorCode = errArchive;
                    return resultAbort;
                }
            }
            if (m_nBlockPos < m_nBlockUsed && block[m_nBlockPos] == '\n') ++m_nBlockPos;

            // Most lines leave the block full enough: the call is saved then.
            if (!m_bInputExhausted && m_nBlockUsed < m_nBlockPos + kReadBlockSize && !Refill(ar))
            {
                m_nErrorCode = errArchive;
                return resultAbort;
            }

            if (len > start && line[len - 1] == '-')
            {
                --len; // the next physical line overwrites the '-'
                continue;
            }
            if (m_nLineNumber == 1 && len == 0)
            {
                m_nLineNumber = 0;
                continue;
            }
            break;
        }

        m_nErrorCode = 0;
        m_nLastResult = ParseLine(line);

        bool report = false;
        switch (m_nLastResult)
        {
        case resultReject:
            if (!m_nErrorCode) m_nErrorCode = errSyntax;
            report = true;
            break;
        case resultAccept:
        case resultAsk:
            report = m_nErrorCode != 0;
            break;
        case resultAbort:
            return resultAbort;
        case resultStop:
            return resultStop;
        case resultSkipNextBlock:
        case resultSkipThisBlock:
            m_nBraceDepth = m_nLastResult == resultSkipNextBlock ? 0 : 1;
            m_bSkipping = TRUE;
            if (!m_nErrorCode) m_nErrorCode = errSyntax;
            report = true;
            break;
        case resultSkipQuietly:
            m_nBraceDepth = 0;
            m_bSkipping = TRUE;
            break;
        default:
            break;
        }

        if (report)
        {
            ++m_nReportCount;
            if (!ReportSyntaxError())
            {
                m_nErrorCode = errSyntax;
                ReportSyntaxError();
            }
            if (m_nLastResult == resultAbort) return resultAbort;
            m_nErrorCode = 0;
        }
    }
}

bool CKeywordLexer::DataFollows(CArchive& ar)
{
    for (;;)
    {
        const char* block = m_pBlock.get();
        for (int i = m_nBlockPos; i < m_nBlockUsed; ++i)
            if (block[i] != '\0') return true;
        if (m_bInputExhausted) return false;
        m_nBlockPos = m_nBlockUsed;
        if (!Refill(ar)) return false;
    }
}

void CKeywordLexer::ReportError(UINT messageId, int lineNumber)
{
    if (messageId == 0) return;
    CString message = FileString(messageId);
    ILoadWarningUI& ui = GetLoadWarningUI();
    if (lineNumber == 0)
    {
        ui.ShowWarning(message);
        return;
    }

    UINT actionId = 0;
    switch (m_nLastResult)
    {
    case resultReject:
        actionId = IDS_ACT_IGNORE_LINE;
        break;
    case resultAbort:
        actionId = IDS_ACT_NOT_LOADED;
        break;
    case resultSkipNextBlock:
        actionId = IDS_ACT_SKIP_FOLLOWING;
        break;
    case resultSkipThisBlock:
        actionId = IDS_ACT_SKIP_CONTAINING;
        break;
    case resultAsk:
        actionId = IDS_ACT_ASK_CONTINUE;
        break;
    default:
        return;
    }

    CString text;
    text.Format(FileString(IDS_ERR_LOADING_LINE), lineNumber);
    text += "\n\"";
    const char* line = m_pLine.get();
    int len = (int)std::strlen(line);
    if (len <= 60)
        text.Append(line, (len > 0 && line[len - 1] == '\n') ? len - 1 : len);
    else
    {
        text.Append(line, 60);
        text += "...";
    }
    text += "\"\n\n";
    text += message;
    text += "\n";
    text += FileString(actionId);

    switch (m_nLastResult)
    {
    case resultAbort:
        ui.ShowWarning(text);
        break;
    case resultAsk:
        if (ui.AskOkCancel(text))
        {
            m_nLastResult = resultReject;
            m_nErrorCode = 0;
            m_bWarningsSuppressed = TRUE;
        }
        else
            m_nLastResult = resultAbort;
        break;
    default:
        if (m_bWarningsSuppressed) break;
        {
            BOOL dontShow = FALSE;
            BOOL ok = ui.ShowWarningDialog(text, dontShow);
            m_bWarningsSuppressed = dontShow ? TRUE : FALSE;
            if (!ok) m_nLastResult = resultAbort;
        }
        break;
    }
}

// The word is compared in one pass that stops at the first difference.
BOOL CKeywordLexer::MatchWholeKeyword(const char*& p, const char* word)
{
    const char* q = p;
    for (; *word; ++word, ++q)
        if (*q != *word) return FALSE;
    if (CharClass(*q) & (ccBlank | ccEndOfLine | ccComment | ccQuote | ccSeparator))
    {
        p = q;
        return TRUE;
    }
    return FALSE;
}

BOOL CKeywordLexer::MatchWholeText(const char*& p, const char* text)
{
    const char* q = p;
    for (; *text; ++text, ++q)
        if (*q != *text) return FALSE;
    p = q;
    return TRUE;
}

BOOL CKeywordLexer::ScanDelimited(const char*& p, const char*& text, int& length)
{
    const char delimiter = *p;
    // A delimiter that is itself a line end cannot open a string; the
    // terminator of the line must never be stepped over.
    if (delimiter == '\0' || delimiter == '\n')
    {
        m_nErrorCode = errBadString;
        return FALSE;
    }
    const char* q = p + 1;
    const char* end;
    if (m_bPlainLineEnds)
    {
        // The first delimiter or line end, by the library's search.
        const char stops[] = {delimiter, '\n', '\r', '\0'};
        end = q + std::strcspn(q, stops);
    }
    else
    {
        const unsigned char* const cc = CharClasses();
        for (end = q; *end != delimiter && !(cc[(unsigned char)*end] & ccEndOfLine); ++end)
        {
        }
    }
    if (*end != delimiter)
    {
        m_nErrorCode = errBadString;
        return FALSE;
    }
    text = q;
    length = (int)(end - q);
    p = end + 1;
    return TRUE;
}

BOOL CKeywordLexer::ReadDelimited(const char*& p, char* buf, int n)
{
    if (n < 0) n = 0;
    const char* text;
    int length;
    if (!ScanDelimited(p, text, length)) return FALSE;
    const int kept = std::min(length, n);
    std::memcpy(buf, text, (size_t)kept);
    buf[kept] = '\0';
    return TRUE;
}

BOOL CKeywordLexer::ReadIdentChar(const char*& p, char& c)
{
    if (CharClass(*p) & ccEndOfLine)
    {
        m_nErrorCode = errEndOfLine;
        return FALSE;
    }
    if (!IsIdentChar(*p))
    {
        m_nErrorCode = errBadChar;
        return FALSE;
    }
    c = *p++;
    return TRUE;
}

// An optional sign, then "0x" and hex digits (when allowed) or decimal
// digits, wrapped to the given width; a number without digits is 0. The rest
// of the token is consumed, so that a malformed value never leaves the next
// read in the middle of it.
BOOL CKeywordLexer::ParseInteger(const char*& p, BOOL allowHex, int bits, ULONGLONG& value)
{
    // The digits are read through a local pointer, which the compiler keeps
    // in a register rather than storing back through p at every character.
    const char* q = p;
    if (CharClass(*q) & ccEndOfLine)
    {
        m_nErrorCode = errEndOfLine;
        return FALSE;
    }
    bool negative = false;
    if (*q == '-' || *q == '+') negative = *q++ == '-';
    ULONGLONG v = 0;
    if (allowHex && q[0] == '0' && (q[1] == 'x' || q[1] == 'X'))
    {
        q += 2;
        for (int d; (d = HexDigitValue(*q)) >= 0; ++q)
            v = (v << 4) | (ULONGLONG)d;
    }
    else
    {
        for (; IsDigit(*q); ++q)
            v = v * 10 + (ULONGLONG)(*q - '0');
    }
    if (negative) v = ~v + 1;
    if (bits < 64) v &= (1ULL << bits) - 1;
    value = v;
    SkipToken(q);
    p = q;
    return TRUE;
}

BOOL CKeywordLexer::ParseShort(const char*& p, short& value)
{
    // A plain decimal number that its token ends with, as nearly every
    // number of a file is, is read here at once; the low 16 bits of the
    // 32-bit sum are those of ParseInteger's 64-bit one.
    const char* q = p;
    const bool negative = *q == '-';
    if (negative) ++q;
    if (IsDigit(*q) && q[1] != 'x' && q[1] != 'X')
    {
        unsigned v = 0;
        for (; IsDigit(*q); ++q)
            v = v * 10 + (unsigned)(*q - '0');
        if (CharClass(*q) & (ccEndOfLine | ccBlank | ccSeparator))
        {
            value = (short)(WORD)(negative ? 0u - v : v);
            p = q;
            return TRUE;
        }
    }
    ULONGLONG v;
    if (!ParseInteger(p, TRUE, 16, v)) return FALSE;
    value = (short)(WORD)v;
    return TRUE;
}

BOOL CKeywordLexer::ParseHexByte(const char*& p, BYTE& value)
{
    if (CharClass(*p) & ccEndOfLine)
    {
        m_nErrorCode = errEndOfLine;
        return FALSE;
    }
    int v = 0;
    for (int i = 0; i < 2; ++i)
    {
        int d = HexDigitValue(*p);
        if (d < 0) break;
        v = v * 16 + d;
        ++p;
    }
    value = (BYTE)v;
    return TRUE;
}

BOOL CKeywordLexer::ParseUShort(const char*& p, WORD& value)
{
    ULONGLONG v;
    if (!ParseInteger(p, TRUE, 16, v)) return FALSE;
    value = (WORD)v;
    return TRUE;
}

BOOL CKeywordLexer::ParseLong(const char*& p, LONG& value)
{
    ULONGLONG v;
    if (!ParseInteger(p, FALSE, 32, v)) return FALSE;
    value = (LONG)(DWORD)v;
    return TRUE;
}

BOOL CKeywordLexer::ParseULong(const char*& p, DWORD& value)
{
    ULONGLONG v;
    if (!ParseInteger(p, TRUE, 32, v)) return FALSE;
    value = (DWORD)v;
    return TRUE;
}

BOOL CKeywordLexer::ParseUInt64(const char*& p, ULONGLONG& value)
{
    return ParseInteger(p, TRUE, 64, value);
}

BOOL CKeywordLexer::ParseDouble(const char*& p, double& value)
{
    if (CharClass(*p) & ccEndOfLine)
    {
        m_nErrorCode = errEndOfLine;
        return FALSE;
    }
    // Only the plain decimal form is taken: sign, digits, point, digits and
    // an exponent; "inf" and "nan" read as a number without digits.
    const char* s = p;
    const char* q = p;
    if (*q == '-' || *q == '+') ++q;
    const char* mantissa = q;
    bool digits = false;
    while (IsDigit(*q))
        ++q, digits = true;
    if (*q == '.')
        for (++q; IsDigit(*q); ++q)
            digits = true;
    const char* end = q;
    if (digits && (*q == 'e' || *q == 'E'))
    {
        const char* e = q + 1;
        if (*e == '-' || *e == '+') ++e;
        if (IsDigit(*e))
        {
            while (IsDigit(*e))
                ++e;
            end = e;
        }
    }
    double v = 0;
    if (digits)
    {
        auto r = std::from_chars(mantissa, end, v, std::chars_format::general);
        if (r.ec == std::errc::result_out_of_range)
        {
            // Too large or too small for a double: the nearest finite value.
            const char* e = mantissa;
            while (e < end && *e != 'e' && *e != 'E')
                ++e;
            v = (e < end && e[1] == '-') ? 0.0 : DBL_MAX;
        }
        else if (r.ec != std::errc())
            v = 0;
        if (*s == '-') v = -v;
    }
    p = end;
    value = v;
    SkipToken(p);
    return TRUE;
}

BOOL CKeywordLexer::ParseFloat(const char*& p, float& value)
{
    double d;
    if (!ParseDouble(p, d)) return FALSE;
    if (d > FLT_MAX)
        d = FLT_MAX;
    else if (d < -FLT_MAX)
        d = -FLT_MAX;
    value = (float)d;
    return TRUE;
}

BOOL CKeywordLexer::ParseCoord(const char*& p, float& value, int& mode)
{
    int m = 0;
    if (m_bCoordMode)
    {
        if (*p == '>')
            m = 1, ++p;
        else if (*p == '<')
            m = 2, ++p;
    }
    float v;
    if (!ParseFloat(p, v)) return FALSE;
    value = v;
    mode = m;
    return TRUE;
}

BOOL CKeywordLexer::ReadBool(const char*& p, BOOL& value)
{
    if (!SkipBlanks(p)) return FALSE;
    char c;
    if (!ReadIdentChar(p, c)) return FALSE;
    if (IsTrueChar(c))
        value = TRUE;
    else if (IsFalseChar(c))
        value = FALSE;
    else
    {
        m_nErrorCode = errBoolean;
        return FALSE;
    }
    return TRUE;
}

// The range readers: blanks, one value read by parse, then the range test
// (for short values the coordinate-mode test of CheckShortRange; a NaN is
// never in range); a value out of range sets errRange and leaves the target
// unchanged.
template <class Parsed, BOOL (CKeywordLexer::*Parse)(const char*&, Parsed&), class Target,
          class Bound>
BOOL CKeywordLexer::ReadInRange(const char*& p, Target& value, Bound lo, Bound hi)
{
    Parsed v;
    if (!SkipBlanks(p) || !(this->*Parse)(p, v)) return FALSE;
    bool inRange;
    if constexpr (std::is_same_v<Parsed, short>)
        inRange = CheckShortRange(v, lo, hi) != FALSE;
    else
        inRange = v >= lo && v <= hi;
    if (!inRange)
    {
        m_nErrorCode = errRange;
        return FALSE;
    }
    value = v;
    return TRUE;
}

BOOL CKeywordLexer::ReadHexByteInRange(const char*& p, BYTE& value, UINT lo, UINT hi)
{
    return ReadInRange<BYTE, &CKeywordLexer::ParseHexByte>(p, value, lo, hi);
}

BOOL CKeywordLexer::ReadUShortInRange(const char*& p, WORD& value, UINT lo, UINT hi)
{
    return ReadInRange<WORD, &CKeywordLexer::ParseUShort>(p, value, lo, hi);
}

BOOL CKeywordLexer::ReadInt16InRange(const char*& p, short& value, int lo, int hi)
{
    return ReadInRange<short, &CKeywordLexer::ParseShort>(p, value, lo, hi);
}

BOOL CKeywordLexer::ReadLongInRange(const char*& p, LONG& value, LONG lo, LONG hi)
{
    return ReadInRange<LONG, &CKeywordLexer::ParseLong>(p, value, lo, hi);
}

BOOL CKeywordLexer::ReadUIntInRange(const char*& p, DWORD& value, DWORD lo, DWORD hi)
{
    return ReadInRange<DWORD, &CKeywordLexer::ParseULong>(p, value, lo, hi);
}

BOOL CKeywordLexer::ReadUInt64InRange(const char*& p, ULONGLONG& value, ULONGLONG lo, ULONGLONG hi)
{
    return ReadInRange<ULONGLONG, &CKeywordLexer::ParseUInt64>(p, value, lo, hi);
}

BOOL CKeywordLexer::ReadDoubleInRange(const char*& p, double& value, double lo, double hi)
{
    return ReadInRange<double, &CKeywordLexer::ParseDouble>(p, value, lo, hi);
}

BOOL CKeywordLexer::ReadFloatInRange(const char*& p, float& value, float lo, float hi)
{
    return ReadInRange<float, &CKeywordLexer::ParseFloat>(p, value, lo, hi);
}

BOOL CKeywordLexer::ReadStringBuf(const char*& p, char* buf, int n)
{
    return SkipBlanks(p) && ReadDelimited(p, buf, n);
}

BOOL CKeywordLexer::ReadString(const char*& p, CString& value, int n)
{
    n = std::clamp(n, 0, kStringScratchSize - 1);
    const char* text;
    int length;
    if (!SkipBlanks(p) || !ScanDelimited(p, text, length)) return FALSE;
    // The string keeps its room from one read to the next.
    value.Empty();
    value.Append(text, std::min(length, n));
    return TRUE;
}

BOOL CKeywordLexer::ReadShortInRange(const char*& p, int& value, int lo, int hi)
{
    lo = std::clamp(lo, -32768, 32767);
    hi = std::clamp(hi, -32768, 32767);
    return ReadInRange<short, &CKeywordLexer::ParseShort>(p, value, lo, hi);
}

BOOL CKeywordLexer::ReadInt16Array(const char*& p, short* values, int n, int lo, int hi)
{
    for (int i = 0; i < n; ++i)
        if (!ReadInt16InRange(p, values[i], lo, hi)) return FALSE;
    return TRUE;
}

BOOL CKeywordLexer::ReadHexBytes(const char*& p, BYTE* values, int n, UINT lo, UINT hi)
{
    for (int i = 0; i < n; ++i)
        if (!ReadHexByteInRange(p, values[i], lo, hi)) return FALSE;
    return TRUE;
}

BOOL CKeywordLexer::ReadCoordInRange(const char*& p, float& value, int& mode, float lo, float hi)
{
    float v;
    int m;
    if (!SkipBlanks(p) || !ParseCoord(p, v, m)) return FALSE;
    if (!(v >= lo && v <= hi))
    {
        m_nErrorCode = errRange;
        return FALSE;
    }
    value = v;
    mode = m;
    return TRUE;
}

BOOL CKeywordLexer::ReadPoint(const char*& p, KeywordPoint& pt, float lo, float hi)
{
    return ReadCoordInRange(p, pt.x, pt.nModeX, lo, hi) &&
           ReadCoordInRange(p, pt.y, pt.nModeY, lo, hi);
}

BOOL CKeywordLexer::ReadIntPair(const char*& p, int& a, int& b, int lo, int hi)
{
    return ReadShortInRange(p, a, lo, hi) && ReadShortInRange(p, b, lo, hi);
}

BOOL CKeywordLexer::ReadTwoPoints(const char*& p, KeywordPoint& a, KeywordPoint& b, float lo,
                                  float hi)
{
    return ReadPoint(p, a, lo, hi) && ReadPoint(p, b, lo, hi);
}

BOOL CKeywordLexer::ReadPointAndCoord(const char*& p, KeywordPoint& pt, float& value, int& mode,
                                      float lo, float hi)
{
    return ReadPoint(p, pt, lo, hi) && ReadCoordInRange(p, value, mode, lo, hi);
}

BOOL CKeywordLexer::ReadIntRect(const char*& p, RECT& rc, int lo, int hi)
{
    int l, t, r, b;
    if (!ReadShortInRange(p, l, lo, hi)) return FALSE;
    rc.left = l;
    if (!ReadShortInRange(p, t, lo, hi)) return FALSE;
    rc.top = t;
    if (!ReadShortInRange(p, r, lo, hi)) return FALSE;
    rc.right = r;
    if (!ReadShortInRange(p, b, lo, hi)) return FALSE;
    rc.bottom = b;
    return TRUE;
}

BOOL CKeywordLexer::ReadRect(const char*& p, KeywordRect& rc, float lo, float hi)
{
    lo = std::clamp(lo, -32768.0f, 32767.0f);
    hi = std::clamp(hi, -32768.0f, 32767.0f);
    return ReadCoordInRange(p, rc.left, rc.nModeLeft, lo, hi) &&
           ReadCoordInRange(p, rc.top, rc.nModeTop, lo, hi) &&
           ReadCoordInRange(p, rc.right, rc.nModeRight, lo, hi) &&
           ReadCoordInRange(p, rc.bottom, rc.nModeBottom, lo, hi);
}

BOOL CKeywordLexer::ReadRectAndPoint(const char*& p, KeywordRect& rc, KeywordPoint& pt, float lo,
                                     float hi)
{
    return ReadRect(p, rc, lo, hi) && ReadPoint(p, pt, lo, hi);
}

BOOL CKeywordLexer::ReadRectAndTwoPoints(const char*& p, KeywordRect& rc, KeywordPoint& a,
                                         KeywordPoint& b, float lo, float hi)
{
    return ReadRect(p, rc, lo, hi) && ReadPoint(p, a, lo, hi) && ReadPoint(p, b, lo, hi);
}

BOOL CKeywordLexer::ReadPointList(const char*& p, KeywordPoint* pts, int capacity, int max,
                                  float lo, float hi, int& count)
{
    max = std::min(max, capacity);
    short n;
    if (!ReadInt16InRange(p, n, 0, max))
    {
        m_nErrorCode = errVertices;
        return FALSE;
    }
    // The 14-bit rule may pass a 16-bit count whose low bits are in range.
    if (n < 0 || n > max)
    {
        m_nErrorCode = errVertices;
        return FALSE;
    }
    count = n;
    for (int i = 0; i < n; ++i)
        if (!ReadPoint(p, pts[i], lo, hi)) return FALSE;
    return TRUE;
}
