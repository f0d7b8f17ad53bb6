/*
 * Checks the keyword lexer at two levels. The line tests feed text through an archive into a
 * collector, which records the logical lines and reports and answers from a script, so that line
 * joining, splitting, result codes and failing archives can be observed. The primitive tests skip
 * the archive and move a position through a single line, checking the value, the error code and
 * often the place where reading stopped.
 */
#include "editor/files/reader/keyword_lexer.h"

#include "editor/files/tests/recording_ui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A lexer that collects its logical lines and answers each with a scripted
// result (1 when the script has run out); reports are recorded.
class LineCollector : public CKeywordLexer
{
public:
    // Records the line first and then answers with the script entry of the same index. A nonzero
    // entry in errors is set as the error code before returning, as a real parser would do for a
    // line it rejects.
    int ParseLine(char* line) override
    {
        std::string text(line);
        // The line still carries its line feed when there is one; it is removed so that
        // expectations can be written without it.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
        lineNumbers.push_back(GetLineNumber());
        size_t i = lines.size() - 1;
        if (i < errors.size() && errors[i]) SetErrorCode(errors[i]);
        return i < results.size() ? results[i] : resultAccept;
    }
    BOOL ReportLoadError() override { return FALSE; }
    // Records the report before deciding on the answer, so reports that are answered as silent
    // show up in the list too. FALSE tells the lexer that nothing was shown, and setting
    // resultAbort stands for a user who cancels.
    BOOL ReportSyntaxError() override
    {
        reports.push_back({GetErrorCode(), GetLineNumber()});
        if (reportsSilent > 0)
        {
            --reportsSilent;
            return FALSE;
        }
        if (abortOnReport) SetLastResult(resultAbort);
        return TRUE;
    }

    std::vector<std::string> lines;
    std::vector<int> lineNumbers;
    std::vector<int> results;
    std::vector<int> errors;
    std::vector<std::pair<int, int>> reports;
    // The number of coming reports to answer with FALSE; it counts down with each one.
    int reportsSilent = 0;
    bool abortOnReport = false;
};

int ReadAll(LineCollector& lexer, const std::string& input)
{
    CMemArchive ar(input);
    return lexer.ReadLines(ar);
}

// A lexer used only for its primitives.
class Primitives : public CKeywordLexer
{
public:
    int ParseLine(char*) override { return resultAccept; }
    BOOL ReportLoadError() override { return FALSE; }
    BOOL ReportSyntaxError() override { return FALSE; }
};

// The primitives read from a line buffer that ends in a line feed and a NUL.
struct Line
{
    // The position returned by p() points into this string, so the Line must outlive each pointer
    // taken from it.
    explicit Line(const std::string& s) : text(s + "\n") {}
    std::string text;
    const char* p() const { return text.c_str(); }
};

// Delivers one full block of "A" lines, then fails.
class ThrowingArchive : public CArchive
{
public:
    ThrowingArchive() : CArchive(load) {}
    // The first call fills the whole request, so the lexer gets a valid block before the second
    // call throws.
    UINT Read(void* buf, UINT n) override
    {
        if (m_done) throw CArchiveException(CArchiveException::readError);
        m_done = true;
        char* out = static_cast<char*>(buf);
        for (UINT i = 0; i < n; ++i)
            out[i] = (i % 2) ? '\n' : 'A';
        return n;
    }
    void Write(const void*, UINT) override {}

private:
    bool m_done = false;
};
} // namespace

TEST(KeywordLexerLines, LineEndsContinuationsAndLeadingEmptyLines)
{
    struct Case
    {
        const char* name;
        // A std::string because some inputs contain a NUL; those are built with an explicit
        // length, which a plain literal would lose.
        std::string input;
        std::vector<std::string> lines;
        // Counts physical lines, so a join counts each of its parts: "ab-", "cd" and "X" are two
        // logical lines but end at number 3.
        int lastLineNumber;
    } cases[] = {
        {"only empty lines", "\r\n\n\r\r\n", {}, 0},
        {"CR LF, LF and CR all end a line", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, 4},
        {"CR CR is two line ends", "a\r\rb", {"a", "", "b"}, 3},
        {"leading empty lines are dropped and not counted", "\n\r\nA\n\nB\n", {"A", "", "B"}, 3},
        {"a trailing '-' joins the next line without a separator", "ab-\ncd\nX", {"abcd", "X"}, 3},
        {"a comment line ending in '-' swallows the next line",
         "# note -\nGridX 5\nY",
         {"# note GridX 5", "Y"},
         3},
        {"a lone '-' line joins with the next", "-\nx", {"x"}, 2},
        {"a NUL at the start of a line ends the input", std::string("A\n\0B\nC\n", 7), {"A"}, 1},
        {"a NUL inside a line ends only the text of that line",
         std::string("A\0B\nC\n", 6),
         {"A", "C"},
         2},
        {"a join that meets the end of the input drops the part line", "A\nB-", {"A"}, 2},
    };
    for (const Case& c : cases)
    {
        LineCollector lexer;
        // Reaching the end of the input gives the same result as a line that asks to stop.
        EXPECT_EQ(ReadAll(lexer, c.input), CKeywordLexer::resultStop) << c.name;
        EXPECT_EQ(lexer.lines, c.lines) << c.name;
        EXPECT_EQ(lexer.GetLineNumber(), c.lastLineNumber) << c.name;
        EXPECT_TRUE(lexer.reports.empty()) << c.name;
    }
}

// The line reader looks at several bytes at a time: lines of every length
// up to a few words, ended by each line end, with a NUL at each place inside
// a word, read back exactly (what follows a NUL in a line is not read).
TEST(KeywordLexerLines, LinesOfEveryLengthAroundTheWordSize)
{
    for (const char* end : {"\r\n", "\n", "\r"})
    {
        std::string input;
        std::vector<std::string> expected;
        for (int len = 1; len <= 40; ++len)
        {
            std::string text;
            // The letters depend on both length and position, so a shifted byte or a mixed-up line
            // is noticed: length 1 gives "b" and length 2 gives "cd".
            for (int i = 0; i < len; ++i)
                text += (char)('a' + (len + i) % 26);
            input += text + end;
            expected.push_back(text);
        }
        // (A NUL that begins a line ends the input: these lines hold text first.)
        for (int nul = 1; nul < 40; ++nul)
        {
            // The text stays 40 characters long while the NUL moves from index 1 to 39, so the
            // expected line grows from 1 to 39 characters.
            std::string text(40, 'x');
            text[(size_t)nul] = '\0';
            input += text + end;
            expected.push_back(text.substr(0, (size_t)nul));
        }
        LineCollector lexer;
        EXPECT_EQ(ReadAll(lexer, input), CKeywordLexer::resultStop) << end;
        // Compares 79 lines in one go: 40 of growing length and 39 cut short by a NUL.
        EXPECT_EQ(lexer.lines, expected);
    }
}

TEST(KeywordLexerLines, OverlongLinesAreSplitAtTheLineLimit)
{
    // 20000 characters: one line of 16383, the rest on the next line.
    std::string longLine(20000, 'x');
    // Marks both sides of the split: index 16382 is the last character of the first piece, and
    // 16383 begins the second, which holds the remaining 3617.
    longLine[16382] = 'a';
    longLine[16383] = 'b';
    LineCollector lexer;
    EXPECT_EQ(ReadAll(lexer, longLine + "\r\nnext\r\n"), CKeywordLexer::resultStop);
    ASSERT_EQ(lexer.lines.size(), 3u);
    EXPECT_EQ(lexer.lines[0].size(), 16383u);
    EXPECT_EQ(lexer.lines[0].back(), 'a');
    EXPECT_EQ(lexer.lines[1].size(), 20000u - 16383u);
    EXPECT_EQ(lexer.lines[1].front(), 'b');
    EXPECT_EQ(lexer.lines[2], "next");

    // A line of exactly the limit keeps its CR LF as one line end, also when
    // the CR is the last byte of a read block.
    LineCollector exact;
    // 16383 characters and the CR make 16384 bytes, so the LF arrives with the next block. If it
    // were taken for a line end of its own, an empty line would appear and the count would be 3.
    EXPECT_EQ(ReadAll(exact, std::string(16383, 'y') + "\r\nz\r\n"), CKeywordLexer::resultStop);
    ASSERT_EQ(exact.lines.size(), 2u);
    EXPECT_EQ(exact.lines[1], "z");

    // Lines spread over many read blocks keep their order and contents.
    std::string many;
    // The text comes to 53890 bytes, more than three blocks of 16384, so some lines cross from one
    // block to the next.
    for (int i = 0; i < 5000; ++i)
        many += "Line " + std::to_string(i) + "\r\n";
    LineCollector blocks;
    EXPECT_EQ(ReadAll(blocks, many), CKeywordLexer::resultStop);
    ASSERT_EQ(blocks.lines.size(), 5000u);
    EXPECT_EQ(blocks.lines[4321], "Line 4321");
    EXPECT_EQ(blocks.lineNumbers[4321], 4322);
}

TEST(KeywordLexerLines, JoinedLinesStopAtTheLineLimit)
{
    std::string input;
    // The 400 parts would join to 25600 characters plus "end", well past the limit of 16383, so
    // the join has to be cut.
    for (int i = 0; i < 400; ++i)
        input += std::string(64, 'k') + "-\r\n";
    input += "end\r\n";
    LineCollector lexer;
    EXPECT_EQ(ReadAll(lexer, input), CKeywordLexer::resultStop);
    // The test does not fix how the remainder is divided, just that there is one and that no line
    // exceeds the limit.
    ASSERT_GE(lexer.lines.size(), 2u);
    EXPECT_EQ(lexer.lines[0].size(), 16383u);
    for (const std::string& line : lexer.lines)
        EXPECT_LE(line.size(), 16383u);
}

TEST(KeywordLexerResults, EachResultCodeActsAsDocumented)
{
    // Each row scripts results and error codes for the lines "one", "two" and "three"; lines past
    // the end of a script are accepted without a code.
    struct Case
    {
        const char* name;
        std::vector<int> results;
        std::vector<int> errors;
        int expectedReturn;
        std::vector<std::pair<int, int>> reports; // error code, line
        // Lines are still handed to ParseLine while a block is being skipped, so the skipping rows
        // expect all three.
        size_t linesRead;
        // The input has no braces, so nothing ends a skip and the flag is still set after the
        // read.
        bool skipping;
        // Skipping the containing block starts at depth 1, as if its opening brace had already
        // been seen; skipping the following block starts at 0.
        int braceDepth;
    } cases[] = {
        {"rejected line without a code reports -11", {0}, {}, 3, {{-11, 1}}, 3, false, 0},
        {"rejected line keeps its own code", {0}, {-4}, 3, {{-4, 1}}, 3, false, 0},
        {"accepted line reports only with a code", {1, 1}, {0, -7}, 3, {{-7, 2}}, 3, false, 0},
        {"abort returns at once without a report", {1, 2}, {0, -4}, 2, {}, 2, false, 0},
        {"stop ends the read", {3}, {}, 3, {}, 1, false, 0},
        {"skip following block", {4}, {}, 3, {{-11, 1}}, 3, true, 0},
        {"skip containing block", {5}, {-1}, 3, {{-1, 1}}, 3, true, 1},
        {"question with a code reports", {6}, {9}, 3, {{9, 1}}, 3, false, 0},
        {"quiet skip reports nothing", {7}, {}, 3, {}, 3, true, 0},
        {"unknown result is taken as handled", {42}, {-4}, 3, {}, 3, false, 0},
    };
    for (const Case& c : cases)
    {
        LineCollector lexer;
        lexer.results = c.results;
        lexer.errors = c.errors;
        EXPECT_EQ(ReadAll(lexer, "one\ntwo\nthree\n"), c.expectedReturn) << c.name;
        EXPECT_EQ(lexer.reports, c.reports) << c.name;
        EXPECT_EQ(lexer.lines.size(), c.linesRead) << c.name;
        // The double negation turns the BOOL into a bool, so any nonzero value compares equal to
        // true.
        EXPECT_EQ(!!lexer.IsSkipping(), c.skipping) << c.name;
        EXPECT_EQ(lexer.GetBraceDepth(), c.braceDepth) << c.name;
    }
}

TEST(KeywordLexerResults, ASilentReportIsRetriedAsSyntaxErrorAndAnAbortingReportStops)
{
    LineCollector silent;
    silent.results = {0};
    silent.errors = {99};
    // The first report, with code 99, is answered as not shown. The lexer must then report the
    // same line again with -11, and that second report is accepted.
    silent.reportsSilent = 1;
    EXPECT_EQ(ReadAll(silent, "a\nb\n"), CKeywordLexer::resultStop);
    std::vector<std::pair<int, int>> expected = {{99, 1}, {-11, 1}};
    EXPECT_EQ(silent.reports, expected);

    LineCollector cancelled;
    cancelled.results = {0};
    // The report itself cancels the read, so the second line is never delivered and the result is
    // an abort although the script only rejected the line.
    cancelled.abortOnReport = true;
    EXPECT_EQ(ReadAll(cancelled, "a\nb\n"), CKeywordLexer::resultAbort);
    EXPECT_EQ(cancelled.lines.size(), 1u);
    EXPECT_EQ(cancelled.GetErrorCode(), CKeywordLexer::errSyntax);
}

TEST(KeywordLexerResults, AnArchiveThatFailsAbortsWithMinus10)
{
    // Throws on the very first read, so the failure comes before there is any line to handle.
    struct FailAtOnce : CArchive
    {
        FailAtOnce() : CArchive(load) {}
        UINT Read(void*, UINT) override { throw CArchiveException(CArchiveException::readError); }
        void Write(const void*, UINT) override {}
    } failAtOnce;
    LineCollector first;
    EXPECT_EQ(first.ReadLines(failAtOnce), CKeywordLexer::resultAbort);
    EXPECT_EQ(first.GetErrorCode(), CKeywordLexer::errArchive);
    EXPECT_TRUE(first.lines.empty());

    // Here one good block comes before the failure. The number of lines handled is left open; what
    // counts is the abort, its code and that the failure is not reported as a syntax error.
    ThrowingArchive later;
    LineCollector second;
    EXPECT_EQ(second.ReadLines(later), CKeywordLexer::resultAbort);
    EXPECT_EQ(second.GetErrorCode(), CKeywordLexer::errArchive);
    EXPECT_TRUE(second.reports.empty());
}

TEST(KeywordLexerResults, AFailingArchiveStopsTheReadAtTheLineThatFirstNeedsItsBadBytes)
{
    // Lines of ten bytes from an archive that fails for any byte from
    // failAt on. The block is topped up to 16384 bytes ahead of each line
    // before the line is handled, so line k, the first with
    // 10 k + 16384 > failAt, is read but never handled.
    struct FailingAt : CArchive
    {
        explicit FailingAt(UINT at) : CArchive(load), failAt(at) {}
        UINT Read(void* buf, UINT n) override
        {
            // Throws before copying anything when a request crosses failAt, so a request that ends
            // exactly there still succeeds.
            if (pos + n > failAt) throw CArchiveException(CArchiveException::readError);
            char* out = static_cast<char*>(buf);
            // Each group of ten bytes is the digits 0 to 8 and a line feed, counted from the start
            // of the archive, so lines stay whole across block borders.
            for (UINT i = 0; i < n; ++i, ++pos)
                out[i] = pos % 10 == 9 ? '\n' : (char)('0' + pos % 10);
            return n;
        }
        void Write(const void*, UINT) override {}
        UINT failAt, pos = 0;
    };
    // With 16384 the first block loads but no line is handled, since the top-up before the first
    // one already fails. With 20480 there are 4096 spare bytes, enough for 409 lines.
    for (UINT failAt : {16384u, 20480u, 65536u, 1048576u})
    {
        FailingAt ar(failAt);
        LineCollector lexer;
        EXPECT_EQ(lexer.ReadLines(ar), CKeywordLexer::resultAbort) << failAt;
        EXPECT_EQ(lexer.GetErrorCode(), CKeywordLexer::errArchive) << failAt;
        EXPECT_EQ(lexer.lines.size(), (failAt - 16384) / 10) << failAt;
        for (const std::string& line : lexer.lines)
            ASSERT_EQ(line, "012345678") << failAt;
    }
}

TEST(KeywordLexerPrimitives, BooleansReadTheirFirstCharacterOnly)
{
    struct Case
    {
        const char* text;
        BOOL ok;
        BOOL value;
        int error;
        // What must be left in the line after the read; a null pointer means that the position is
        // not checked.
        const char* rest;
    } cases[] = {
        {" TRUE", TRUE, TRUE, 0, "RUE\n"}, {"=yes", TRUE, TRUE, 0, "es\n"},
        {" 1", TRUE, TRUE, 0, "\n"},       {" FALSE", TRUE, FALSE, 0, nullptr},
        {" no", TRUE, FALSE, 0, nullptr},  {" 0", TRUE, FALSE, 0, nullptr},
        {" XYZ", FALSE, 7, -6, nullptr},   {" #TRUE", FALSE, 7, -3, nullptr},
        {" \"T\"", FALSE, 7, -3, nullptr}, {"  ,= ", FALSE, 7, -1, nullptr},
    };
    for (const Case& c : cases)
    {
        Primitives lex;
        Line line(c.text);
        const char* p = line.p();
        // 7 is neither TRUE nor FALSE, so it shows whether a failed read left the variable alone.
        BOOL value = 7;
        EXPECT_EQ(lex.ReadBool(p, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(lex.GetErrorCode(), c.error) << c.text;
        if (c.rest)
        {
            EXPECT_STREQ(p, c.rest) << c.text;
        }
    }
}

TEST(KeywordLexerPrimitives, BlanksTabsCommasAndEqualsSeparateValuesInAnyMix)
{
    // Repeated separators do not make empty values: "==255,,0,,0" still holds exactly three
    // numbers.
    const char* forms[] = {" 255,0,0", "= 255, 0, 0", "\t255 ,\t0 = 0", "==255,,0,,0"};
    for (const char* form : forms)
    {
        Primitives lex;
        Line line(form);
        const char* p = line.p();
        // Starting from 1 proves that the two zeros were really written.
        short rgb[3] = {1, 1, 1};
        ASSERT_TRUE(lex.ReadInt16Array(p, rgb, 3, 0, 255)) << form;
        EXPECT_EQ(rgb[0], 255);
        EXPECT_EQ(rgb[1], 0);
        EXPECT_EQ(rgb[2], 0);
    }
}

TEST(KeywordLexerPrimitives, IntegerFormsHexWidthsAndRangeChecks)
{
    Primitives lex;
    {
        Line line("0x1F 0x1F 0x1F 0x1F 0x1F");
        const char* p = line.p();
        short s = 0;
        WORD w = 0;
        // Starts at 5 so that the 0 expected below must come from the parse. The token is consumed
        // whole even though its hex digits are not used, or the next call would not find 0x1F.
        LONG l = 5;
        DWORD d = 0;
        ULONGLONG q = 0;
        EXPECT_TRUE(lex.ParseShort(p, s));
        EXPECT_EQ(s, 31);
        // The Parse calls start at the number itself, so the blank before it is skipped first; the
        // Read calls further down take leading separators on their own.
        EXPECT_TRUE(lex.SkipBlanks(p) && lex.ParseUShort(p, w));
        EXPECT_EQ(w, 31);
        EXPECT_TRUE(lex.SkipBlanks(p) && lex.ParseLong(p, l));
        EXPECT_EQ(l, 0) << "decimal only";
        EXPECT_TRUE(lex.SkipBlanks(p) && lex.ParseULong(p, d));
        EXPECT_EQ(d, 31u);
        EXPECT_TRUE(lex.SkipBlanks(p) && lex.ParseUInt64(p, q));
        EXPECT_EQ(q, 31u);
    }
    {
        // 16-bit truncation, 64-bit flags and values without digits.
        Line line(" 40000 0xFFFFFFFFFFFFFFFF abc -12");
        const char* p = line.p();
        int v = 0;
        EXPECT_TRUE(lex.ReadShortInRange(p, v, -40000, 40000));
        // 40000 does not fit in 16 signed bits and wraps to 40000 - 65536 = -25536, which lies
        // within the range given.
        EXPECT_EQ(v, -25536);
        ULONGLONG flags = 0;
        EXPECT_TRUE(lex.ReadUInt64InRange(p, flags, 0, ~0ULL));
        EXPECT_EQ(flags, ~0ULL);
        EXPECT_TRUE(lex.ReadShortInRange(p, v, -100, 100));
        EXPECT_EQ(v, 0) << "a number without digits reads as 0";
        EXPECT_TRUE(lex.ReadShortInRange(p, v, -100, 100));
        EXPECT_EQ(v, -12);
        // Nothing but the line feed is left, which is a missing value (-1) and not a value out of
        // range (-4).
        EXPECT_FALSE(lex.ReadShortInRange(p, v, -100, 100));
        EXPECT_EQ(lex.GetErrorCode(), -1);
    }
    // 16-bit reads of each form: the whole token is consumed, the value is
    // the low 16 bits of the number with its sign.
    struct ShortCase
    {
        const char* text;
        short value;
    } shorts[] = {
        {"12abc", 12},          {"5x3", 5},        {"+7", 7}, {"-0x10", -16}, {"007", 7},
        {"99999999999", -6145}, {"-40000", 25536}, {"-", 0},  {"-3", -3},
    };
    for (const ShortCase& c : shorts)
    {
        // The added " 9" shows that parsing stops at the blank after the token, even when the
        // token ends in letters that are not part of the number.
        Line line(std::string(c.text) + " 9");
        const char* p = line.p();
        short v = 77;
        EXPECT_TRUE(lex.ParseShort(p, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_STREQ(p, " 9\n") << c.text;
    }
    // Both bounds belong to the range: 8 and 2560 pass, while 4 and 2561 fail.
    struct RangeCase
    {
        const char* text;
        int lo, hi;
        BOOL ok;
    } ranges[] = {
        {" 8", 8, 2560, TRUE},
        {" 2560", 8, 2560, TRUE},
        {" 4", 8, 2560, FALSE},
        {" 2561", 8, 2560, FALSE},
    };
    for (const RangeCase& c : ranges)
    {
        Primitives r;
        Line line(c.text);
        const char* p = line.p();
        int v = 77;
        EXPECT_EQ(r.ReadShortInRange(p, v, c.lo, c.hi), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? std::atoi(c.text) : 77) << "a failed check keeps the old value";
        EXPECT_EQ(r.GetErrorCode(), c.ok ? 0 : -4);
    }
}

TEST(KeywordLexerPrimitives, CoordinateModeUsesFourteenBitsAndAnchorPrefixes)
{
    Primitives lex;
    Line line(" 10000 10000 >12.5 <3 >7");
    const char* p = line.p();
    short v = 0;
    lex.SetCoordMode(TRUE);
    // In 14 signed bits 10000 becomes 10000 - 16384 = -6384, which is below the lower bound. The
    // failed read still consumes its number, so the call after the mode change reads the second
    // 10000.
    EXPECT_FALSE(lex.ReadInt16InRange(p, v, 0, 25600));
    EXPECT_EQ(lex.GetErrorCode(), -4);
    lex.SetCoordMode(FALSE);
    // Cleared by hand so that the code of the expected failure does not linger into the following
    // reads.
    lex.SetErrorCode(0);
    EXPECT_TRUE(lex.ReadInt16InRange(p, v, 0, 25600));
    EXPECT_EQ(v, 10000);

    lex.SetCoordMode(TRUE);
    KeywordPoint pt;
    // The prefix is turned into a mode and the number after it is read as usual: '>' gives 1 and
    // '<' gives 2, separately for x and y.
    EXPECT_TRUE(lex.ReadPoint(p, pt, -100, 100));
    EXPECT_FLOAT_EQ(pt.x, 12.5f);
    EXPECT_EQ(pt.nModeX, 1);
    EXPECT_FLOAT_EQ(pt.y, 3.0f);
    EXPECT_EQ(pt.nModeY, 2);

    // Outside coordinate mode a prefix is no number: it reads as 0.
    lex.SetCoordMode(FALSE);
    float f = 1;
    // 9 is not a mode used here, so the 0 below shows that the mode is written even without a
    // prefix.
    int mode = 9;
    EXPECT_TRUE(lex.ReadCoordInRange(p, f, mode, -100, 100));
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(mode, 0);
}

TEST(KeywordLexerPrimitives, DelimitedStrings)
{
    // The first character of the value serves as its delimiter, so the other quote characters may
    // appear inside. A string over the limit is cut without an error, whereas a missing end
    // delimiter fails and keeps the old value.
    struct Case
    {
        const char* text;
        int limit;
        BOOL ok;
        std::string value;
        int error;
    } cases[] = {
        {" 'say \"hi\"'", 255, TRUE, "say \"hi\"", 0},
        {" \"plain\"", 255, TRUE, "plain", 0},
        {" |a'b\"c|", 255, TRUE, "a'b\"c", 0},
        {" \"\"", 30, TRUE, "", 0},
        {" \"unterminated", 255, FALSE, "old", -2},
        {"   ", 255, FALSE, "old", -1},
        {" \"abcdef\"", 3, TRUE, "abc", 0},
    };
    for (const Case& c : cases)
    {
        Primitives lex;
        Line line(c.text);
        const char* p = line.p();
        CString value = "old";
        EXPECT_EQ(lex.ReadString(p, value, c.limit), c.ok) << c.text;
        EXPECT_EQ(value.str(), c.value) << c.text;
        EXPECT_EQ(lex.GetErrorCode(), c.error) << c.text;
    }

    // 300 characters with a limit of 255: the first 255, no error, and the
    // position after the closing delimiter.
    Primitives lex;
    std::string text(300, 's');
    Line line(" \"" + text + "\" 5");
    const char* p = line.p();
    // Room for the 255 characters of the limit and the closing NUL.
    char buf[256];
    EXPECT_TRUE(lex.ReadStringBuf(p, buf, 255));
    EXPECT_EQ(std::string(buf), text.substr(0, 255));
    // Reading the 5 proves that the 45 characters over the limit were skipped along with the
    // closing delimiter.
    int after = 0;
    EXPECT_TRUE(lex.ReadShortInRange(p, after, 0, 10));
    EXPECT_EQ(after, 5);
}

TEST(KeywordLexerPrimitives, KeywordsTextHexBytesAndReals)
{
    Primitives lex;
    struct KeywordCase
    {
        const char* text;
        const char* word;
        BOOL match;
    } words[] = {
        {"Version 5.07", "Version", TRUE}, {"Versionx 5", "Version", FALSE},
        {"ZARN\"x\"", "ZARN", TRUE},       {"Color1=1", "Color1", TRUE},
        {"Color10 1", "Color1", FALSE},    {"Figure#c", "Figure", TRUE},
        {"Figure", "Figure", TRUE},        {"version 5", "Version", FALSE},
    };
    // A table of the words finds a word exactly where MatchKeyword matches it.
    const CKeywordTable table{{"Version", 1}, {"ZARN", 2}, {"Color1", 3}, {"Figure", 4}};
    for (const KeywordCase& c : words)
    {
        Line line(c.text);
        const char* p = line.p();
        EXPECT_EQ(lex.MatchKeyword(p, c.word), c.match) << c.text;
        // A match moves the position just past the word; without one it stays put, so the caller
        // can try the next keyword.
        EXPECT_EQ(p, line.p() + (c.match ? std::strlen(c.word) : 0)) << c.text;
        p = line.p();
        // Runs the same text through the table, which must return a negative code wherever
        // MatchKeyword fails and leave the position at the same place.
        const int code = lex.ReadKeyword(p, table);
        EXPECT_EQ(code >= 0, c.match != FALSE) << c.text;
        if (c.match)
        {
            EXPECT_EQ(code, table.Find(c.word, std::strlen(c.word))) << c.text;
        }
        EXPECT_EQ(p, line.p() + (c.match ? std::strlen(c.word) : 0)) << c.text;
    }
    {
        Line line("{x");
        const char* p = line.p();
        EXPECT_TRUE(lex.MatchText(p, "{"));
        EXPECT_EQ(*p, 'x');
    }
    {
        // Up to two digits are taken for each byte: "AB" gives 0xAB, the lone "C" before the "G"
        // gives 0x0C, and the third call finds no digit and yields 0 while still returning TRUE.
        Line line("ABCG");
        const char* p = line.p();
        BYTE b[3] = {};
        EXPECT_TRUE(lex.ParseHexByte(p, b[0]));
        EXPECT_TRUE(lex.ParseHexByte(p, b[1]));
        EXPECT_TRUE(lex.ParseHexByte(p, b[2]));
        EXPECT_EQ(b[0], 0xAB);
        EXPECT_EQ(b[1], 0x0C);
        EXPECT_EQ(b[2], 0);
        EXPECT_STREQ(p, "G\n") << "no hex digit: nothing consumed";
    }
    {
        Line line(" 12.5 -1e3 1e999 inf 0.001");
        const char* p = line.p();
        double d = 0;
        EXPECT_TRUE(lex.ReadDoubleInRange(p, d, 10, 1000));
        EXPECT_DOUBLE_EQ(d, 12.5);
        EXPECT_TRUE(lex.ReadDoubleInRange(p, d, -1000, 1000));
        EXPECT_DOUBLE_EQ(d, -1000);
        // 1e999 is too large for a double and fails the range check even with bounds of 1e300. It
        // is consumed all the same, so the next read meets "inf", which is not accepted as a
        // number and gives 0.
        EXPECT_FALSE(lex.ReadDoubleInRange(p, d, -1e300, 1e300));
        EXPECT_EQ(lex.GetErrorCode(), -4);
        EXPECT_TRUE(lex.ReadDoubleInRange(p, d, -1, 1));
        EXPECT_EQ(d, 0.0) << "no digits";
        float f = 0;
        EXPECT_TRUE(lex.ReadFloatInRange(p, f, 0, 1));
        EXPECT_FLOAT_EQ(f, 0.001f);
    }
}

TEST(KeywordLexerPrimitives, PointListsAndRectangles)
{
    KeywordPoint pts[4];
    struct Case
    {
        const char* text;
        BOOL ok;
        // -1 is the value set before the call, so it means that the count was not written. A list
        // cut short has already stored its count of 2 when the missing coordinate is found.
        int count;
        int error;
    } cases[] = {
        {" 2 1,2 3,4", TRUE, 2, 0},
        {" 0", TRUE, 0, 0},
        {" 5 1,1", FALSE, -1, -5}, // more than the maximum of 4
        {" -1", FALSE, -1, -5},
        {"", FALSE, -1, -5},
        {" 2 1,2 3", FALSE, 2, -1},        // a point cut short
        {" 16386 1,1 1,1", FALSE, -1, -5}, // low 14 bits say 2: never more than the buffer
    };
    for (const Case& c : cases)
    {
        Primitives lex;
        lex.SetCoordMode(TRUE);
        Line line(c.text);
        const char* p = line.p();
        int count = -1;
        EXPECT_EQ(lex.ReadPointList(p, pts, 4, 4, -100, 100, count), c.ok) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(lex.GetErrorCode(), c.error) << c.text;
    }

    Primitives lex;
    // The first four numbers feed the integer rectangle and the other four the float one, read
    // from the same moving position.
    Line line(" 1,2,3,4 -5,6,7,40000");
    const char* p = line.p();
    RECT rc = {};
    EXPECT_TRUE(lex.ReadIntRect(p, rc, -100000, 100000)) << "bounds clamped to 16 bits";
    EXPECT_EQ(rc.left, 1);
    EXPECT_EQ(rc.bottom, 4);
    KeywordRect fr;
    // The last value, 40000, is over the 16-bit bound of 32767. The edges read before it have
    // already been stored, so a failed read can leave the rectangle partly filled.
    EXPECT_FALSE(lex.ReadRect(p, fr, -100000, 100000));
    EXPECT_EQ(lex.GetErrorCode(), -4);
    EXPECT_FLOAT_EQ(fr.left, -5);
    EXPECT_FLOAT_EQ(fr.right, 7);
}
