// Text line layout: a formatted text measured into lines (CTextLineTable),
// the lines placed in a box for an alignment and a rotation (0, 900 running
// upwards, 2700 running downwards), drawn run by run on a device context, and
// character positions converted to points and back for the in-place editor.
// Lines are those of the text (hard and soft breaks); FindWrapPosition tells
// where a line must be broken to fit a width, so that callers can insert
// soft breaks.
#pragma once

#include "editor/text/line_spacing.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/gdi/dc/gdi_types.h"

class CDC;
class CTextFormat;
class CRtfState;

// Line-spacing modes of CLineSpacing.
enum
{
    LSM_SINGLE = 0,
    LSM_ONEANDHALF = 1,
    LSM_DOUBLE = 2,
    LSM_CONDENSED = 3,
    LSM_ULTRACONDENSED = 4,
    LSM_PERCENT = 5,
    LSM_FIXEDSPACING = 6,
    LSM_FIXEDSEPARATION = 7,
};
// The names of the modes as the property pages list them; NULL outside 0..7.
const char* GetLineSpacingModeName(int nMode);

// One laid-out line: seven ints, 28 bytes.
struct CTextLine
{
    int m_nWidth;         // sum of the run widths, with overhangs
    int m_nAscent;        // largest ascent of the fonts on the line
    int m_nHeight;        // largest ascent plus descent
    int m_nPositions;     // character positions on the line
    int m_bEndsWithSpace; // ended by a soft break that follows a space
    int m_nFirstPos;      // index of the first position in the width buffer
    int m_nSpacing;       // extra distance to the next line (0 after the last)
};
static_assert(sizeof(CTextLine) == 28, "a line record is seven ints");

// Rotations of a laid-out text, in tenths of a degree.
constexpr int kTextRotUp = 900;
constexpr int kTextRotDown = 2700;

class CTextLineTable
{
public:
    CTextLineTable() = default;
    ~CTextLineTable();
    CTextLineTable(const CTextLineTable&) = delete;
    CTextLineTable& operator=(const CTextLineTable&) = delete;

    // Lays the text out. With bShared the widths go to the calling
    // thread's position buffer (valid until another table uses it). A positive fit
    // extent that the total height exceeds by exactly one unit is met by
    // narrowing the gaps. 0 when memory is missing (no lines then).
    int Build(const char* pszText, int nRotation, const CTextFormat* pFormat, CDC* pDC,
              BOOL bOnDisplay, BOOL bShared, const CLineSpacing* pSpacing, int nFitExtent);

    int GetMaxLineWidth(BOOL bTrailing) const;
    int GetTotalHeight() const;
    CSize GetExtent(BOOL bTrailing) const;
    int GetLineWidth(int nLine, BOOL bTrailing) const;
    int GetLineBaseline(int nLine) const;
    int GetFirstAscent() const;
    int GetLineAdvance(int nLine) const;
    int SumLineGaps() const;
    // The top of line nCount: height plus spacing of the lines before it.
    int GetLinesHeight(int nCount) const;
    int* GetLinePositions(int nLine) const;
    void SumPositions(int nLine, int nCount, int& nSum, int& nNext) const;
    int GetTotalPositions() const;
    void GetWidthStats(int& nWidestChar, int& nSumWidths) const;
    void SetLineGaps(int nAmount);
    void FitTotalHeight(int nHeight);
    void ScaleLines(CSize source, CSize target);
    int EstimateWrapWidth(int nTargetHeight) const;

    int GetLineCount() const { return m_nLines; }
    const CTextLine& GetLine(int nLine) const { return m_pLines[nLine]; }
    int GetRotation() const { return m_nRotation; }
    BOOL IsRotated() const { return m_nRotation == kTextRotUp || m_nRotation == kTextRotDown; }

    // Frees the lines and makes room for nLines empty ones and the widths of
    // a text of nTextLength bytes; 0 when memory is missing. Build calls it;
    // tests fill tables by hand through it.
    int Allocate(int nLines, int nTextLength, BOOL bShared);
    CTextLine* m_pLines = nullptr;
    int m_nLines = 0;
    int* m_pPositions = nullptr;
    int m_nCapacity = 0;
    BOOL m_bShared = FALSE;
    int m_nRotation = 0;

private:
    void FreeLines();
    void Layout(const char* pszText, const CTextFormat* pFormat, CDC* pDC, BOOL bOnDisplay,
                const CLineSpacing* pSpacing, int nFitExtent);
    void ComputeLines(const char* pszText, CRtfState& state, const CLineSpacing* pSpacing);
};

// The capacity of the calling thread's position buffer in ints (256 at start),
// and the capacity it grows to for a text of the given length.
int GetSharedPositionCapacity();
int GrowPositionCapacity(int nCapacity, int nTextLength);

// --- Placing ---
void CalcTextOrigin(const CTextLineTable& table, const RECT& box, WORD wAlign, int& x, int& y);
void CalcTextBlockRect(const CTextLineTable& table, const RECT& box, WORD wAlign, int nRotation,
                       RECT& out);
void CalcLineOrigin(int x0, int y0, int nLine, const CTextLineTable& table, WORD wAlign, int& x,
                    int& y);
void CalcTextLineRect(int nLine, const CTextLineTable& table, const RECT& box, WORD wAlign,
                      RECT& out);
void CalcCharRect(int nLine, int nColumn, const CTextLineTable& table, const RECT& box, WORD wAlign,
                  RECT& out);
void CharPosToLineCol(const char* pszText, int nPos, int& nLine, int& nColumn);
CPoint CharPosToPoint(const CTextLineTable* pTable, const char* pszText, const RECT& box,
                      WORD wAlign, int nPos, int* pHeight);
int PointToCharPos(const CTextLineTable* pTable, const char* pszText, const RECT& box, WORD wAlign,
                   int x, int y);
int LineXToCharPos(const CTextLineTable* pTable, const char* pszText, const RECT& box, WORD wAlign,
                   int x, int nLine);

// --- Measuring and drawing ---
// Measures the line that starts at pszText with the state's device context;
// returns its width (0 without a device context).
int MeasureFormattedLine(const char* pszText, CRtfState& state, int& nAscent, int& nHeight,
                         int& nCount, int& bEndsWithSpace, int* pWidths, int nMaxPositions,
                         BOOL bAcrossSoft, int* pInternalLeading);
int MeasureCharRun(const ABC* pAbc, const BYTE* pChars, int nCount);
int MeasureTextWidth(const ABC* pAbc, const char* pChars, int nCount);
void FillCharWidths(int* pWidths, const ABC* pAbc, const char* pChars, int nCount);
int FindWrapPosition(const char* pszText, CRtfState& state, int nWidth);
void ZFntRenderTextLine(const CTextLineTable& table, const char* pszLine, int nLine, int x, int y,
                        CRtfState* pState, BOOL bPerChar);
void ZFntRenderText(COLORREF color, CTextLineTable* pTable, CTextFormat* pFormat, CDC* pDC,
                    const char* pszText, int nRotation, const RECT& box, BOOL bClip,
                    BOOL bDeviceUnits, BOOL bPerChar, const CSize* pWindowExt,
                    const CSize* pViewportExt, const CLineSpacing* pSpacing);

// Re-wraps a text to the width of a box (its height for rotated text),
// measuring on the display: soft breaks where lines must break, none where
// a line has room. Caret, anchor and end positions (each may be NULL) stay
// on their characters. bChanged tells whether the text changed; 0 on
// failure.
int WrapTextToWidth(CString& text, const RECT& box, const CTextFormat* pFormat, int nRotation,
                    int* pCaret, int* pAnchor, int* pEnd, int& bChanged);
