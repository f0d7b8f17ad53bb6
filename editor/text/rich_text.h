// The formatted text of figures and labels: an 8-bit string in a small rich-text
// dialect with its own font and colour tables (at most 20 entries each). This
// header holds the token reader, the starting format of a text (CTextFormat),
// the reader state that follows the format while a text is scanned and
// realises fonts on a device context (CRtfState), and the model of character
// positions and lines that every other text operation stands on. Positions
// count the visible tokens of the body (characters, hard and soft line
// breaks); tables, control words and braces occupy none. Every pass over the
// tokens of a text that needs no format goes through one walk, WalkRtfTokens.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"
#include "platform/gdi/dc/gdi_types.h"

#include <memory>

class CDC;
class CFont;

// Token kinds answered by the reader.
enum : int
{
    RTF_END = 0,
    RTF_UNKNOWN = 1,
    RTF_CHAR = 2,
    RTF_LINE = 3,
    RTF_SOFTLINE = 4,
    RTF_BOLD = 5,
    RTF_ITALIC = 6,
    RTF_UNDERLINE = 7,
    RTF_FONT = 8,
    RTF_FONTSIZE = 9,
    RTF_SECT = 10,
    RTF_COLOR = 11,
    RTF_RED = 12,
    RTF_GREEN = 13,
    RTF_BLUE = 14,
    RTF_COLORTBL = 15,
    RTF_FONTTBL = 16,
    RTF_GROUP_OPEN = 18,
    RTF_GROUP_CLOSE = 19,
    RTF_SUB = 24,
    RTF_SUPER = 25,
    RTF_NOSUPERSUB = 26,
    RTF_QL = 27,
    RTF_QR = 28,
    RTF_QC = 29,
    RTF_VERTALT = 30,
    RTF_VERTALB = 31,
    RTF_VERTALC = 32,
    // Not a token: asks the word remover to take a font word together with
    // the inline face name that follows it up to ";".
    RTF_FONT_INLINE = 33,
};

// Reader destinations.
enum : int
{
    RTF_DEST_GROUP = 1,
    RTF_DEST_BODY = 2,
    RTF_DEST_COLORTBL = 3,
    RTF_DEST_FONTTBL = 4,
    RTF_DEST_FONTENTRY = 5,
};

constexpr int kRtfMaxTableEntries = 20;
constexpr int kRtfFaceSize = 32; // face buffers, terminator included
constexpr int kRtfMaxGroupDepth = 5;
constexpr int kRtfMaxTextLength = 4095;
constexpr COLORREF kRtfNoColor = (COLORREF)-1;
// Option bit: do not collect the tables (passes that only count positions).
constexpr int kRtfOptNoTables = 1;

// Alignment word: bits 0..2 horizontal (4 left, 1 right, 2 centre), bits 4..6
// vertical (0x40 top, 0x10 bottom, 0x20 centre); 0 in a field: not given.
constexpr WORD kRtfAlignHorzMask = 0x07;
constexpr WORD kRtfAlignVertMask = 0x70;

// Tokens. A null text reads as the end. The length of the end token is 0.
int ReadRtfToken(const char* text, char& ch, int& param, int& len);
// The kind of the token at a byte offset; 0 for an offset outside the text.
int ReadRtfTokenAt(const char* text, int offset, char& ch);
// Reads at pos and, unless the kind is 0, moves pos past the token.
int ReadRtfTokenAdvance(const char*& pos, char& ch, int& param, int& len);
// True when the token that ends at the offset is a control word with nothing
// to end it but what follows ("\\sub" right before "\\softline ", "\\b1"
// before ",", a lone backslash before "~"): with that gone, letters, digits
// or a space after it would be read as part of the word, so whatever takes
// its place begins with a space.
bool EndsInOpenControlWord(const char* text, int offset);
bool IsVisibleTokenKind(int kind);

// The model unit helpers the renderer uses: a point size to logical units
// (1/256 inch), kept in 32 bits with the sign; and the printable test.
int PointSizeToUnits(int n);
int IsPrintableChar(int ch);

// The starting format of a whole text.
class CTextFormat
{
public:
    CTextFormat();
    // Colour none, height 0, alignment 0 and the three flags 0.
    void Reset();
    // -1 leaves bold, italic, underline, subscript, superscript and colour; a
    // size or alignment of 0 and a null face leave those.
    void SetFields(int bold, int italic, int underline, int subscript, int superscript,
                   COLORREF color, int size, const char* face, int alignment);
    // Alignment words, final character format and last table colour of a
    // non-empty text.
    void InitFromText(const char* text);
    // The format as a prefix of control words (at most 1024 characters).
    void ToRtfPrefix(CString& out) const;

    LOGFONT m_lf;
    COLORREF m_crColor;
    WORD m_wAlign;
    int m_bSubscript;
    int m_bSuperscript;
    // While set, colour words do not change the drawing colour.
    int m_bColorLock;
};

// Merges the text's alignment words into the word; 0 when it has none.
int GetTextAlignment(const char* text, WORD& align);
// The first horizontal and the first vertical alignment word; 1 when found.
int ReadTextAlignment(const char* text, WORD& align);
// The last value of each character attribute of the text, into fmt's LOGFONT
// (colour untouched); the face becomes the first font-table name when any.
void GetTextFinalFormat(const char* text, CTextFormat& fmt);
// The name after the first font word up to ";" (at most 31 characters, always
// terminated); 1 when ended by ";" or full.
int GetFirstFontName(const char* text, char name[kRtfFaceSize]);
// The colour completed by the last "\blue " word; 0 when none.
int GetTextTableColor(const char* text, COLORREF& color);

// The calling thread's table of 256 character widths that realising a font
// fills.
ABC* GetCharWidthTable();
// ABC widths of characters first..last of the selected font; plain widths as
// abcB when the font has no ABC widths. 0 when the DC answers neither.
int LoadCharWidths(CDC* dc, UINT first, UINT last, ABC* table);

// Reader and renderer state. For each attribute it keeps the committed value
// (Prev: the value at the last commit point), the current value (Cur: the
// value at the reader's position) and a changed flag (set by a token that
// changed the current value since the commit).
class CRtfState
{
public:
    CRtfState();
    ~CRtfState();
    CRtfState(const CRtfState&) = delete;
    CRtfState& operator=(const CRtfState&) = delete;

    void Start(const CTextFormat* base);
    // The reader step: follows destinations, collects tables and applies the
    // body's format words. pending: a change waits to be realised (body
    // tokens only); redundant: the word set a value already current.
    void ProcessToken(int kind, char ch, int param, int& pending, int* redundant = nullptr);
    void CommitFormat();
    void ClearChangeFlags();
    bool HasPendingChanges() const;
    bool HasFormatChanged() const;
    void CopyFormat(const CRtfState& other);
    // Takes over everything the other state has read (format, destinations,
    // tables, realised values and the base LOGFONT); this state keeps its
    // own DC and fonts.
    void CopyReading(const CRtfState& other);
    void SwapCurPrevFormat();
    bool IsSameFormat(const CRtfState& other) const;
    void SetFormatFields(int bold, int italic, int underline, int subscript, int superscript,
                         COLORREF color, int size, const char* face, int alignment);

    // Tables: the index of an equal entry, or of the appended one; -1 when full.
    int AddColor(COLORREF color);
    int AddFontName(const char* name);
    void RemoveColorAt(int index);
    void RemoveFontAt(int index);

    // Writes every changed attribute into the LOGFONT and clears its flag;
    // returns whether anything differed.
    int ApplyToLogFont(LOGFONT* lf);

    // Drawing: keep the DC and take the format's LOGFONT as the base font.
    void AttachDC(CDC* dc, const CTextFormat* format);
    // Realises the changed format on the DC: font, text colour and the
    // shared width table; then commits.
    void SelectCurrentFont(int force);
    // Selects the DC's own font back, deletes the created font, forgets the DC.
    void End();

    // Tables and scanning that need the state (defined with the writer).
    void WriteFormatChanges(CString& out, CString& text, const CTextFormat* base, int all);
    int MergeTablesFrom(const CRtfState& src, int colorMap[kRtfMaxTableEntries],
                        int fontMap[kRtfMaxTableEntries], const CTextFormat* base);

    int m_bColorLock = 0;
    int m_nOptions = 0;

    int m_nBoldPrev = 0, m_nBoldCur = 0, m_bBoldChanged = 0;
    int m_nItalicPrev = 0, m_nItalicCur = 0, m_bItalicChanged = 0;
    int m_nUnderlinePrev = 0, m_nUnderlineCur = 0, m_bUnderlineChanged = 0;
    COLORREF m_crColorPrev = 0, m_crColorCur = 0;
    int m_bColorChanged = 0;
    char m_szFacePrev[kRtfFaceSize] = {};
    char m_szFaceCur[kRtfFaceSize] = {};
    int m_bFaceChanged = 0;
    int m_nSizePrev = 0, m_nSizeCur = 0, m_bSizeChanged = 0;
    int m_nSubPrev = 0, m_nSubCur = 0, m_bSubChanged = 0;
    int m_nSuperPrev = 0, m_nSuperCur = 0, m_bSuperChanged = 0;
    WORD m_wAlignPrev = 0x22, m_wAlignCur = 0x22;
    int m_bAlignChanged = 0;

    // Zoomed drawing: heights scale by viewport over window extent when both
    // vertical extents are nonzero.
    CSize m_sizeWindowExt;
    CSize m_sizeViewportExt;

    int m_aDestStack[kRtfMaxGroupDepth] = {};
    int m_nDepth = 0;
    int m_nDest = RTF_DEST_BODY;

    int m_nColorCount = 0;
    COLORREF m_aColors[kRtfMaxTableEntries] = {};
    int m_nFontCount = 0;
    char m_aFontNames[kRtfMaxTableEntries][kRtfFaceSize] = {};

    char m_szEntryName[kRtfFaceSize] = {};
    int m_nEntryLen = 0;
    int m_nRed = 0, m_nGreen = 0, m_nBlue = 0;

    COLORREF m_crRealized = 0;
    int m_nSubRealized = 0;
    int m_nSuperRealized = 0;

    int m_bSaveFont = 1;
    std::unique_ptr<CFont> m_pFont;
    CFont* m_pOldFont = nullptr;
    LOGFONT m_lfBase = {};
    LOGFONT m_lfWork = {};
    CDC* m_pDC = nullptr;
};

// One token of a text as the token walk reads it: where it is, what it is,
// and the destination the reader is in after it.
struct CRtfToken
{
    int offset;
    int len;
    int kind;
    int param;
    char ch;
    int dest;
    // A visible body token: a character or a line break that takes a position.
    bool IsVisible() const { return dest == RTF_DEST_BODY && IsVisibleTokenKind(kind); }
};

// The one token walk: reads each token of text() (the text as it stands)
// and follows the destinations with a position-only reader (tables are not
// collected), then hands the token to step, which answers how many bytes to
// move on (-1 stops the walk). Returns the offset reached: the text's
// length, or the offset of the token that stopped the walk.
template <typename T, typename S> int WalkRtfTokensWith(T&& text, S&& step)
{
    CRtfState state;
    state.Start(nullptr);
    state.m_nOptions |= kRtfOptNoTables;
    int offset = 0;
    char ch;
    int param, len, pending;
    for (;;)
    {
        const int kind = ReadRtfToken(text() + offset, ch, param, len);
        if (kind == RTF_END) break;
        state.ProcessToken(kind, ch, param, pending);
        const int next = step(CRtfToken{offset, len, kind, param, ch, state.m_nDest});
        if (next < 0) break;
        offset += next;
    }
    return offset;
}

// The walk over a fixed text: visit returns false to stop. A null text has
// no tokens.
template <typename F> int WalkRtfTokens(const char* text, F&& visit)
{
    if (!text) return 0;
    return WalkRtfTokensWith([text] { return text; },
                             [&](const CRtfToken& t) { return visit(t) ? t.len : -1; });
}

// The walk over a text that is rewritten as it goes: rewrite may change the
// token it is given and returns that token's new length (its own when
// unchanged); the walk reads on after it in the rewritten text.
template <typename F> void RewriteRtfTokens(CString& text, F&& rewrite)
{
    WalkRtfTokensWith([&text] { return (const char*)text; }, rewrite);
}

// Scanning formats. After ScanRtfFormat the committed values are the format
// at the start offset, the current values the format at the end offset and
// the changed flags tell what changed in between.
int ScanRtfFormat(const char* text, int start, int end, const CTextFormat* base, CRtfState* state);
int ScanFormatRange(const char* text, int from, int to, const CTextFormat* base, CRtfState* state,
                    int inclusive);
// The committed values become the format at the position: of its character
// (flag 0) or of the character before it, ahead of the words in between.
int GetFormatAtCharPos(const char* text, int pos, const CTextFormat* base, CRtfState* state,
                       int flag);

// Positions and lines.
int CountTextChars(const char* text);
// Offset of the token at a position (the text's length for the end); with
// beforeWords, the offset just after the previous visible token (for
// position 0: just after the leading groups). -1 outside 0..count.
int CharIndexToOffset(const char* text, int pos, int beforeWords);
// Position of the visible token starting exactly at the offset; the end
// position for the text's length, 0 for offset 0, else -1.
int OffsetToCharIndex(const char* text, int offset);
int GetRtfCharAt(const char* text, int pos, char& ch);
int CountTextLines(const char* text);
// Length of the balanced groups at the start; 0 without, -1 when unclosed.
int GetLeadingGroupsLength(const char* text);
int GetLineStartOffset(const char* text, int line, int fromStart);
int GetLineOffsets(const char* text, int line, int& start, int& end);
int GetLineCharRange(const char* text, int line, int& first, int& last);
int GetLineEndCharPos(const char* text, int line);
int LineToCharPos(const char* text, int line);
int CharPosToLine(const char* text, int pos);
bool IsLongText(const char* text);
