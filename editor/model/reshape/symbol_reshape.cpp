// Reshaping a symbol by handle: one handle movement, turned into a delta in
// box units, edits the primitives, text boxes, frames and hot zone of the
// symbol by the rule of its shape kind. The rules of the irregular kinds are
// short texts read by a small interpreter (one line per kind group below);
// the kinds built of a frame and a row of dividers (compartments, columns,
// partition grids) and the use case are rules in code.
#include "editor/model/reshape/symbol_reshape.h"

#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/kind_list.h"
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/symbols/shape_parts.h"
#include "editor/model/symbols/symbol_code.h"
#include "editor/model/reshape/symbol_stretch.h"
#include "editor/model/document/zarn_doc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Shared by the whole edit: ReshapeByHandle stores the figure's rectangle here before it changes
// anything, and OffsetSymbolPoint and OffsetSymbolRect read it to resolve and restore anchors.
// Neither takes a rectangle, so code that calls them without setting this first works with the
// rectangle of the previous reshape.
RECT g_rcReshape = {0, 0, 0, 0};

// The rule texts. Items are separated by ';' and address, in order:
//   R          the next Outline primitive, a Rect
//   L          the next Outline primitive, a Line
//   Pn         the next Outline primitive, a Polyline of n points
//   Fn         the next Fill primitive, a Polygon of n points
//   Hn         the hot zone, which must hold n points
//   Tn         the text boxes, of which there must be n
// Each item is followed by its edits, separated by spaces:
//   k:XY       point k (or '*' for every point) moves by (X, Y)
//   k:LTRB     text box k (for R the rectangle itself, k left out) moves
//              each side by its delta
//   corner, round, arc   the rounded-outline edits of the 69-point outlines
//   =          the point edits of the first Outline item
// Each delta is one letter: 0 none, x +dx, X -dx, y +dy, Y -dy. An edit
// ending in @h applies only when handle h moves.
struct RuleRow
{
    // Shape kinds as text, numbers and ranges separated by commas ("22, 25, 144-146"), matched by
    // IsListedKind.
    const char* kinds;
    const char* rule;
};

// Edits for a seven-point outline. ARROW8 adds point 7 with the same edit as point 0, so an
// outline that repeats its first point at the end stays closed. That is why a row can pair an F7
// polygon with an H8 hot zone.
#define ARROW7 "0:0y 1:xy 2:x0 4:x0 5:xY 6:0Y"
#define ARROW8 ARROW7 " 7:0y"
// Holds two items, a polyline and the line after it, both bound to handle 0. A row that starts
// with it has already used up two Outline primitives, so its next R, L or P addresses the third.
#define TAB "P7 1:x0@0 2:xy@0 3:0y@0; L 0:0y@0 1:xy@0"
#define CORNERS_O "P69 corner@0"
#define CORNERS_FH "F69 corner@0; H69 corner@0"
#define TAB_FH "F7 =; H7 ="

// Items must stand in the order of the primitives in the symbol, because each one takes the next
// primitive of its list. An item without edits still has to be there: in the row of kind 21, "P4"
// only steps over the outline, then "L *:x0" moves both ends of the divider by dx, and "T2 0:00x0
// 1:x000" moves the right side of box 0 and the left side of box 1 with it.
constexpr RuleRow kRules[] = {
    {"6", "P6 1:x0 2:0y; P3 0:x0 1:xy 2:0y; F6 =; H6 ="},
    {"7", TAB "; T2 0:00xy 1:0y00; " TAB_FH},
    {"72", TAB "; T1 0:00xy; " TAB_FH},
    {"8, 76", TAB "; L *:0y@1; T3 0:00xy@0 0:00x0@2 1:0y00@0 1:000y@1 2:0y00@1; " TAB_FH},
    {"9, 75", TAB "; L 0:0y@0 0:x0@1 1:x0@1; "
                  "T3 0:00xy@0 0:00x0@2 1:0y00@0 1:00x0@1 2:0y00@0 2:x000@1; " TAB_FH},
    {"10, 77", TAB "; L *:0y@1 1:x0@2; L 0:0y@0 0:x0@2 1:x0@2; "
                   "T4 0:00xy@0 0:00x0@3 1:0y00@0 1:000y@1 1:00x0@2 2:0y00@1 2:00x0@2 "
                   "3:0y00@0 3:x000@2; " TAB_FH},
    {"11", "P7 " ARROW7 "; T1 0:xy0Y; F7 =; H8 " ARROW8},
    {"12", "P8 " ARROW8 "; T1 0:xy0Y; F8 =; H8 " ARROW8},
    {"13", "P7 " ARROW7 "; T1 0:0yxY; F7 =; H8 " ARROW8},
    {"14", "P8 " ARROW8 "; T1 0:0yxY; F8 =; H8 " ARROW8},
    {"27, 31", "P7 " ARROW7 "; F7 =; H8 " ARROW8},
    {"29, 33", "P8 " ARROW8 "; F8 =; H8 " ARROW8},
    {"15", "P11 1:x0 2:xy 3:Xy 4:X0 6:X0 7:XY 8:xY 9:x0; T1 0:xyXY; F11 =; H11 ="},
    {"35", "P11 1:x0 2:xy 3:Xy 4:X0 6:X0 7:XY 8:xY 9:x0; F11 =; H11 ="},
    {"16", "P8 1:0y 2:Xy 3:X0 4:x0 5:xy 6:0y; T1 0:x0Xy; F8 =; H8 ="},
    {"17", "P8 1:0y 2:Xy 3:X0 4:x0 5:xy 6:0y; T1 0:xyX0; F8 =; H8 ="},
    {"37, 39", "P8 1:0y 2:Xy 3:X0 4:x0 5:xy 6:0y; F8 =; H8 ="},
    {"18", "P11 1:0y 2:Xy 3:XY 4:0Y 6:0Y 7:xY 8:xy 9:0y; T1 0:xyXY; F11 =; H11 ="},
    {"41", "P11 1:0y 2:Xy 3:XY 4:0Y 6:0Y 7:xY 8:xy 9:0y; F11 =; H11 ="},
    {"19", "R; R :xyXY; T1 0:xyXY"},
    {"20", "R; R :xyXY; L 1:xy; L 1:xY; L 0:XY; L 0:Xy; T1 0:xyXY"},
    {"21", "P4; L *:x0; T2 0:00x0 1:x000"},
    {"22, 25, 132, 133, 144-146", CORNERS_O "; " CORNERS_FH},
    {"23", CORNERS_O "; L *:x0@1; T2 0:00x0@1 1:x000@1; " CORNERS_FH},
    {"24", CORNERS_O "; L *:0y@1; L *:0y@2; T3 0:000y@1 1:0y00@1 1:000y@2 2:0y00@2; " CORNERS_FH},
    {"58, 85", CORNERS_O "; L *:0y@1; T2 0:000y@1 1:0y00@1; " CORNERS_FH},
    {"74", CORNERS_O "; L *:0y@1; T1 0:000y@1; " CORNERS_FH},
    {"50", "P9 2:0y 3:Xy 4:X0 5:x0 6:xy 7:0y; L 0:xy 1:Xy; T2 0:000y 1:xyX0; F9 =; H9 ="},
    {"51", "P9 0:x0 1:X0 2:Xy 3:0y 6:0y 7:xy 8:x0; L 0:xy 1:Xy; T2 0:x0Xy 1:0y00; F9 =; H9 ="},
    {"52", "R; L *:0y@0; L *:0y@1; T2 0:000y@0 1:0y00@1"},
    {"53", "P9 0:0y 1:xy 2:x0 4:0Y 5:XY 6:X0 8:0y; P3 0:xy 1:Xy 2:XY; T1 0:0yX0; F9 =; H9 ="},
    {"54, 56", TAB "; T2 0:00xy@0 1:0y00@0 1:00x0@1; " TAB_FH},
    {"55, 57", TAB "; T2 0:00xy@0 0:00x0@1 1:0y00@0; " TAB_FH},
    {"59, 131", "P7 0:0y 1:X0 3:0Y 4:x0 6:0y; P3 0:0y 1:xy 2:x0; L 1:xy; T1 0:0yx0; F7 =; H7 ="},
    {"61", "P13 0:0x 1:x0 2:0X 3:X0 4:0x 5:x0 6:0X 7:X0 8:0x 9:x0 10:0X 11:X0 12:0x; "
           "F13 =; H13 ="},
    {"63", "P9 1:x0 2:xy 3:0y 4:0Y 5:xY 6:x0; L 0:xy 1:xY; T2 0:00x0 1:xy0Y; F9 =; H9 ="},
    {"64", "P9 0:0y 1:xy 2:x0 5:x0 6:xY 7:0Y 8:0y; L 0:xy 1:xY; T2 0:0yxY 1:x000; F9 =; H9 ="},
    {"78, 79", TAB "; T1 0:00xy@0 0:00x0@1; " TAB_FH},
    {"84, 101, 103, 125", "P69 round; F69 round; H69 round"},
    {"102, 104", "P69 arc; F69 arc; H69 arc"},
    {"86-89", "R; L *:0y@0; T2 0:000y@0 0:00x0@1 1:0y00@0"},
    {"90-93", "R; L *:0y@0; L *:0y@1; T3 0:000y@0 0:00x0@2 1:0y00@0 1:000y@1 2:0y00@1"},
    {"94-97, 119, 122", "R; L *:0y@0; T1 0:000y@0 0:00x0@1"},
    {"120, 123, 126-129", "R; T1 0:000y@0 0:00x0@1"},
    {"98", "R; L *:0y@0; T3 0:000y@0 0:x000@1 1:000y@0 1:00x0@1 2:0y00@0"},
    {"99", "R; L *:0y@0; L *:0y@1; "
           "T4 0:000y@0 0:x000@2 1:000y@0 1:00x0@2 2:0y00@0 2:000y@1 3:0y00@1"},
    {"100", "R; L *:0y@0; T2 0:000y@0 0:x000@1 1:000y@0 1:00x0@1"},
    {"130", "R; T2 0:000y@0 0:x000@1 1:000y@0 1:00x0@1"},
    {"105", "R; T2 0:000y@0 1:0y00@0"},
    {"124", "R; P4 0:x0 1:xy 2:xy 3:0y; T1 0:00xy"},
    // The active classes: inner side bars at h0, dividers at handles 1, 2.
    {"134", "R; L *:x0@0; L *:X0@0; L 0:x0@0 0:0y@1 1:X0@0 1:0y@1; "
            "T2 0:x0X0@0 0:000y@1 1:x0X0@0 1:0y00@1"},
    {"135", "R; L *:x0@0; L *:X0@0; L 0:x0@0 0:0y@1 1:X0@0 1:0y@1; "
            "L 0:x0@0 0:0y@2 1:X0@0 1:0y@2; "
            "T3 0:x0X0@0 0:000y@1 1:x0X0@0 1:0y00@1 1:000y@2 2:x0X0@0 2:0y00@2"},
    {"136", "R; L *:x0@0; L *:X0@0; T1 0:x0X0@0"},
    // Its text box lies beside the bars and keeps its place.
    {"137", "R; L *:x0@0; L *:X0@0"},
    {"138", "R; P4 0:x0@0 1:xy@0 2:xy@0 3:0y@0; L *:0y@1; T1 0:00xy@0"},
    {"139", "R; P4 0:x0@0 1:xy@0 2:xy@0 3:0y@0; L *:0y@1; L *:0y@2; T1 0:00xy@0"},
    {"140", "R; P4 0:x0@0 1:xy@0 2:xy@0 3:0y@0; L *:0y@1; L *:0y@2; L *:0y@3; T1 0:00xy@0"},
    {"141", CORNERS_O "; L *:0y@1; " CORNERS_FH},
    {"142", CORNERS_O "; L *:0y@1; L *:0y@2; " CORNERS_FH},
    {"143", CORNERS_O "; L *:0y@1; L *:0y@2; L *:0y@3; " CORNERS_FH},
};

#undef ARROW7
#undef ARROW8
#undef TAB
#undef CORNERS_O
#undef CORNERS_FH
#undef TAB_FH

// Scans the rows in order and returns the first that lists the kind. On nullptr ReshapeByHandle
// edits no primitive and still reports success.
const char* RuleOfKind(int kind)
{
    for (const RuleRow& row : kRules)
        if (IsListedKind(row.kinds, kind)) return row.rule;
    return nullptr;
}

// For these kinds ReshapeByHandle gives handle 0 one delta for both axes before the corner edit
// runs.
bool IsRoundCornerKind(int kind)
{
    return IsListedKind("22-25, 58, 74, 85, 132, 133, 145, 146", kind);
}

// Applies rules to one symbol for one handle and delta.
class CReshapeRun
{
public:
    // Both cursors start at the head of their list and only move forward, so a run serves one
    // reshape; a second pass over the same symbol needs a new object.
    CReshapeRun(CFigureSymbol& sym, int h, float dx, float dy)
        : m_sym(sym), m_h(h), m_dx(dx), m_dy(dy)
    {
        m_outline = sym.GetOutlineOffset();
        m_fill = sym.GetFillOffset();
    }

    // The next primitive of the Outline (bFill false) or Fill list, which
    // must have opcode op and, for point lists, n points; its operands.
    BYTE* Next(bool bFill, BYTE op, int n)
    {
        // A reference, so that the step at the end moves the member cursor itself. Outline and
        // Fill advance independently, which lets a rule mix their items.
        int& pos = bFill ? m_fill : m_outline;
        const int len = m_sym.GetCodeLength();
        if (pos < 0 || pos >= len) return nullptr;
        BYTE* code = m_sym.EditCode();
        if (code[pos] != op) return nullptr;
        const int size = SymbolOperandSize(code + pos, len - pos - 1);
        // The whole operand must lie inside the code before a pointer to it is handed out, since
        // callers read and write through that pointer unchecked.
        if (size < 0 || pos + 1 + size > len) return nullptr;
        // A point list begins with its 32-bit count. A count other than the rule's means the point
        // numbers in the rule would address other corners, so the item is refused.
        if ((op == SOP_POLYLINE || op == SOP_POLYGON) && ReadCode<int32_t>(code + pos + 1) != n)
            return nullptr;
        BYTE* operands = code + pos + 1;
        // The cursor moves only on success. The result points into the symbol's own code, past the
        // count for point lists, so the caller sees the first point and its writes edit the symbol
        // in place.
        pos += 1 + size;
        return op == SOP_POLYLINE || op == SOP_POLYGON ? operands + 4 : operands;
    }

    // The letter picks the axis and its case the sign: with dx = 100, 'x' gives 100 and 'X' gives
    // -100. Any other character, '0' included, leaves the side where it is.
    float Delta(char c) const
    {
        switch (c)
        {
        case 'x':
            return m_dx;
        case 'X':
            return -m_dx;
        case 'y':
            return m_dy;
        case 'Y':
            return -m_dy;
        default:
            return 0.0f;
        }
    }

    // Whether an edit's handle condition (text from '@', or none) holds.
    bool HandleMatches(const char* at, const char* end) const
    {
        if (at >= end || *at != '@') return true;
        // The edit ends at a space, a ';' or the end of the rule, where atoi stops too, so only
        // the handle number is read.
        return std::atoi(at + 1) == m_h;
    }

    // Runs the point edits of text [b, e) on n points.
    void EditPoints(const char* b, const char* e, int n, CFloatPoint* pts) const;
    // Runs the text-box edits of [b, e); false when the count differs.
    bool EditTextBoxes(const char* b, const char* e, int n);
    // Applies the items from left to right and returns false at the first one that doesn't fit the
    // symbol. Edits of earlier items are already written by then and are not taken back.
    bool Run(const char* rule);

    CFigureSymbol& m_sym;
    int m_h;
    // Deltas in box units, 2048 across the full width or height of the figure.
    float m_dx, m_dy;
    // Byte offsets of the next opcode in the Outline and Fill lists, advanced by Next.
    int m_outline, m_fill;
};

// The edit words of [b, e), one at a time.
template <class F> void ForEachWord(const char* b, const char* e, F f)
{
    while (b < e)
    {
        while (b < e && *b == ' ')
            ++b;
        const char* w = b;
        while (b < e && *b != ' ')
            ++b;
        // Spaces before the ';' leave an empty word at the end, which must not reach the callback.
        if (w < b) f(w, b);
    }
}

void CReshapeRun::EditPoints(const char* b, const char* e, int n, CFloatPoint* pts) const
{
    ForEachWord(b, e,
                [&](const char* w, const char* we)
                {
                    const char* at = static_cast<const char*>(std::memchr(w, '@', we - w));
                    // Without a condition the edit runs to the end of the word, so the tests below
                    // can use 'at' as its end in both cases.
                    if (!at) at = we;
                    if (!HandleMatches(at, we)) return;
                    auto is = [&](const char* word) {
                        // The word is a slice of the rule and not terminated, so its length is
                        // compared as well; for "corner@0" only the six letters before '@' count.
                        return (size_t)(at - w) == std::strlen(word) &&
                               !std::strncmp(w, word, at - w);
                    };
                    if (is("corner"))
                        RoundCornerPoints(n, pts, m_dx, m_dy);
                    else if (is("round"))
                        RoundSidePoints(n, pts, m_dx);
                    else if (is("arc"))
                        ArcSidePoints(n, pts, m_dx);
                    else
                    {
                        const char* colon = static_cast<const char*>(std::memchr(w, ':', at - w));
                        // A point edit needs the colon and two letters, three characters up to
                        // 'at'; a shorter word is skipped.
                        if (!colon || at - colon < 3) return;
                        // With dx = 100 and dy = 40, "5:xY" moves point 5 by (100, -40). A point
                        // number outside the list is ignored.
                        const float ddx = Delta(colon[1]), ddy = Delta(colon[2]);
                        if (*w == '*')
                            for (int k = 0; k < n; ++k)
                                OffsetSymbolPoint(pts[k], ddx, ddy);
                        else if (int k = std::atoi(w); k >= 0 && k < n)
                            OffsetSymbolPoint(pts[k], ddx, ddy);
                    }
                });
}

bool CReshapeRun::EditTextBoxes(const char* b, const char* e, int n)
{
    // The rule's count must equal the symbol's, and a symbol without text boxes fails too, so a
    // box number in the rule can't address a box of another layout.
    if (m_sym.GetTextBoxCount() == 0 || m_sym.GetTextBoxCount() != n) return false;
    ForEachWord(b, e,
                [&](const char* w, const char* we)
                {
                    const char* at = static_cast<const char*>(std::memchr(w, '@', we - w));
                    if (!at) at = we;
                    const char* colon = static_cast<const char*>(std::memchr(w, ':', at - w));
                    if (!colon || at - colon < 5 || !HandleMatches(at, we)) return;
                    const int k = std::atoi(w);
                    if (k < 0 || k >= n) return;
                    // Frames follow only when there is one per text box; otherwise -1 keeps them
                    // out. Both are fresh locals because OffsetTextBoxAndFrame takes them by
                    // reference and advances them.
                    int box = k, frame = m_sym.GetFrameCount() == n ? k : -1;
                    m_sym.OffsetTextBoxAndFrame(box, frame, Delta(colon[1]), Delta(colon[2]),
                                                Delta(colon[3]), Delta(colon[4]));
                });
    return true;
}

bool CReshapeRun::Run(const char* rule)
{
    // The edit text of the first P or L item, kept for a later '='. An R item doesn't set it.
    const char* firstEdits = nullptr;
    const char* firstEnd = nullptr;
    for (const char* p = rule; *p;)
    {
        const char* end = std::strchr(p, ';');
        if (!end) end = p + std::strlen(p);
        const char item = *p;
        // Only point lists and text boxes carry a count after their letter.
        int n = 0;
        const char* edits = p + 1;
        if (item == 'P' || item == 'F' || item == 'H' || item == 'T')
        {
            // strtol skips spaces, so calling it for an L item would take the point number in "L
            // 0:0y" for a count. It also leaves 'after' where the edits begin.
            char* after = nullptr;
            n = (int)std::strtol(p + 1, &after, 10);
            edits = after;
        }
        if (item == 'R')
        {
            BYTE* at = Next(false, SOP_RECT, 0);
            if (!at) return false;
            ForEachWord(edits, end,
                        [&](const char* w, const char* we)
                        {
                            const char* colon =
                                static_cast<const char*>(std::memchr(w, ':', we - w));
                            if (!colon || we - colon < 5) return;
                            // The condition, if there is one, follows the colon and the four side
                            // letters, hence the offset of 5.
                            if (!HandleMatches(colon + 5, we)) return;
                            // Read again for each word, so several edits of one rectangle add up.
                            CFloatRect r = ReadCode<CFloatRect>(at);
                            OffsetSymbolRect(r, Delta(colon[1]), Delta(colon[2]), Delta(colon[3]),
                                             Delta(colon[4]));
                            WriteCode(at, r);
                        });
        }
        else if (item == 'L' || item == 'P' || item == 'F' || item == 'H')
        {
            const int count = item == 'L' ? 2 : n;
            // Bounds the count before the hot-zone points are read into an array of kMaxPoints.
            if (count <= 0 || count > CHotZone::kMaxPoints) return false;
            if (edits < end && *edits == ' ') ++edits;
            const bool same = edits < end && *edits == '=';
            const char* eb = same ? firstEdits : edits;
            const char* ee = same ? firstEnd : end;
            if (item == 'H')
            {
                CFloatPoint pts[CHotZone::kMaxPoints];
                int have = 0;
                // The hot zone is not part of the code, so it has no cursor: its points are
                // fetched, edited and stored back as a whole.
                if (!m_sym.m_hotZone.GetPoints(have, pts) || have != count) return false;
                if (eb) EditPoints(eb, ee, count, pts);
                m_sym.m_hotZone.SetPoints(count, pts);
            }
            else
            {
                const BYTE op = item == 'L' ? SOP_LINE : item == 'P' ? SOP_POLYLINE : SOP_POLYGON;
                BYTE* at = Next(item == 'F', op, count);
                if (!at) return false;
                CFloatPoint pts[69];
                if (count > 69) return false;
                // Operands are raw bytes at any offset, so the points, 16 bytes each, are edited
                // in a local copy and written back.
                std::memcpy(pts, at, 16 * (size_t)count);
                if (eb) EditPoints(eb, ee, count, pts);
                std::memcpy(at, pts, 16 * (size_t)count);
            }
            if (!firstEdits && item != 'F' && item != 'H') firstEdits = edits, firstEnd = end;
        }
        else if (item == 'T')
        {
            if (!EditTextBoxes(edits, end, n)) return false;
        }
        // Steps over the ';' but stays on the terminating zero, which ends the loop.
        p = *end ? end + 1 : end;
        while (*p == ' ')
            ++p;
    }
    return true;
}

// A frame followed by dividers: nRows - 1 horizontal Lines that move with
// handles 0.., then nCols - 1 vertical ones with the handles after them; the
// text boxes (nBoxes, 0 for none) follow the divider of the handle.
bool RunDividers(CReshapeRun& run, int nRows, int nCols, int nBoxes)
{
    if (!run.Next(false, SOP_RECT, 0)) return false;
    // A grid of 3 rows and 2 columns has 2 + 1 = 3 dividers: handles 0 and 1 move the horizontal
    // lines, handle 2 the vertical one.
    const int nLines = (nRows - 1) + (nCols - 1);
    for (int i = 0; i < nLines; ++i)
    {
        BYTE* at = run.Next(false, SOP_LINE, 2);
        if (!at) return false;
        // Lines of other handles are still fetched, which checks that they exist and brings the
        // cursor to the right one.
        if (i != run.m_h) continue;
        const bool horizontal = i < nRows - 1;
        for (int k = 0; k < 2; ++k)
        {
            CFloatPoint pt = ReadCode<CFloatPoint>(at + 16 * k);
            OffsetSymbolPoint(pt, horizontal ? 0.0f : run.m_dx, horizontal ? run.m_dy : 0.0f);
            WriteCode(at + 16 * k, pt);
        }
    }
    if (nBoxes == 0) return true;
    CFigureSymbol& s = run.m_sym;
    if (s.GetTextBoxCount() == 0 || s.GetTextBoxCount() != nBoxes) return false;
    const int h = run.m_h;
    const bool rows = nCols == 1;
    const float d = rows ? run.m_dy : run.m_dx;
    auto edit = [&](int i, bool bFar)
    {
        if (i < 0 || i >= nBoxes) return;
        int box = i, frame = s.GetFrameCount() == nBoxes ? i : -1;
        // The far side is the bottom or right, the near side the top or left. With handle 1 and d
        // = 50, box 1 gets its bottom and box 2 its top moved by 50, so the gap around the divider
        // keeps its size.
        const float a = bFar ? d : 0.0f, b = bFar ? 0.0f : d;
        if (rows)
            s.OffsetTextBoxAndFrame(box, frame, 0, b, 0, a);
        else
            s.OffsetTextBoxAndFrame(box, frame, b, 0, a, 0);
    };
    edit(h, true);
    edit(h + 1, false);
    return true;
}

// w(y): the half-width at height y of the ellipse inscribed in r.
double EllipseHalfWidth(const CFloatRect& r, double y)
{
    const double a = (r.m_fRight - r.m_fLeft) / 2.0, b = (r.m_fBottom - r.m_fTop) / 2.0;
    const double cy = r.m_fTop + b;
    // Returns before the division by b, which a flat ellipse would make zero.
    if (b == 0.0 || y == cy) return a;
    if (y <= r.m_fTop || y >= r.m_fBottom) return 0.0;
    const double t = (y - cy) / b;
    // With a = 100, b = 50 and y 30 above the centre, t is -0.6 and the half-width 100 * 0.8 = 80.
    // The max keeps a rounding error from passing a negative number to sqrt.
    return a * std::sqrt(std::max(0.0, 1.0 - t * t));
}

// The use case: the divider stays horizontal on the ellipse, and the two
// text boxes are rebuilt around it.
bool RunUseCase(CReshapeRun& run, const RECT& rc)
{
    CFigureSymbol& s = run.m_sym;
    if (!run.Next(false, SOP_ELLIPSE, 0)) return false;
    BYTE* line = run.Next(false, SOP_LINE, 2);
    // Tested before the first write, so a symbol of another build is left as it was.
    if (!line || s.GetTextBoxCount() != 2) return false;
    const double width = rc.right - rc.left, height = rc.bottom - rc.top;
    CFloatRect fig((float)rc.left, (float)rc.top, (float)rc.right, (float)rc.bottom);
    const double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
    CFloatPoint from = ReadCode<CFloatPoint>(line), to = ReadCode<CFloatPoint>(line + 16);
    // A and B are the old ends in figure coordinates, while 'from' and 'to' stay in box units, the
    // form in which they are edited and stored.
    CFloatPoint A = from, B = to;
    CFigureSymbol::MapPointToFigure(A, rc, 0.0);
    CFigureSymbol::MapPointToFigure(B, rc, 0.0);
    // The vertical move comes first because the new height y decides how wide the ellipse is
    // there, and so where both ends must go.
    OffsetSymbolPoint(from, 0, run.m_dy);
    CFloatPoint moved = from;
    CFigureSymbol::MapPointToFigure(moved, rc, 0.0);
    const double y = moved.m_fY;
    const double wy = EllipseHalfWidth(fig, y);
    // The distance from the old end to the ellipse is turned into box units: 20 to the left in a
    // figure 400 wide is -20 * 2048 / 400 = -102.4. A still holds the right x, since only y has
    // changed so far.
    OffsetSymbolPoint(from, (float)((cx - wy - A.m_fX) * 2048.0 / width), 0);
    OffsetSymbolPoint(to, (float)((cx + wy - B.m_fX) * 2048.0 / width), run.m_dy);
    WriteCode(line, from);
    WriteCode(line + 16, to);

    CFloatRect up, low;
    s.GetTextBox(0, up);
    s.GetTextBox(1, low);
    CFigureSymbol::MapRectToFigure(up, rc);
    CFigureSymbol::MapRectToFigure(low, rc);
    // The gap between the divider and the upper box before the move; it is kept on both sides of
    // the new divider.
    const double g = A.m_fY - up.m_fBottom;
    const double d = std::min(rc.bottom - y, y - rc.top);
    // The box in the smaller part reaches 70% of the way from the gap to the figure's edge. With d
    // = 60 and g = 4 it ends 0.7 * 56 + 4 = 43.2 from the divider.
    const double sgap = (d - g) * 0.7 + g;
    // The box in the larger part ends this far from the centre, half the height times the sine of
    // 45 degrees: about 70.7 for a height of 200.
    const double k = height * 0.5 * 0.70710677;
    up.m_fBottom = (float)(y - g);
    low.m_fTop = (float)(y + g);
    // Measured down from the top even when the small part is at the bottom; the ellipse is
    // symmetric, so the half-width is the same.
    const double wIn = EllipseHalfWidth(fig, rc.top + d - sgap);
    const double wOut = EllipseHalfWidth(fig, cy - k);
    // The inner box lies in the smaller part. A divider exactly at the centre counts as the lower
    // case.
    CFloatRect& inner = cy <= y ? low : up;
    CFloatRect& outer = cy <= y ? up : low;
    if (cy <= y)
    {
        low.m_fBottom = (float)(y + sgap);
        up.m_fTop = (float)(cy - k);
    }
    else
    {
        up.m_fTop = (float)(y - sgap);
        low.m_fBottom = (float)(cy + k);
    }
    inner.m_fLeft = (float)(cx - wIn), inner.m_fRight = (float)(cx + wIn);
    outer.m_fLeft = (float)(cx - wOut), outer.m_fRight = (float)(cx + wOut);
    // The sides have new coordinates, so the modes of the old boxes must not be carried over to
    // them.
    up.m_nModeLeft = up.m_nModeTop = up.m_nModeRight = up.m_nModeBottom = 0;
    low.m_nModeLeft = low.m_nModeTop = low.m_nModeRight = low.m_nModeBottom = 0;
    MapRectFromFigure(up, rc);
    MapRectFromFigure(low, rc);
    return s.SetTextBox(0, up) && s.SetTextBox(1, low);
}
} // namespace

// Returns a reference to the shared rectangle, so a later SetReshapeWorkRect changes what the
// caller sees.
const RECT& GetReshapeWorkRect()
{
    return g_rcReshape;
}

void SetReshapeWorkRect(const RECT& rc)
{
    g_rcReshape = rc;
}

void OffsetSymbolPoint(CFloatPoint& p, float dx, float dy)
{
    // A point that doesn't move returns untouched, without passing through the anchor conversion
    // and the clamp.
    if (dx == 0 && dy == 0) return;
    const bool keep = !GetDropAnchors();
    // The anchor is resolved first because the delta and the clamp work in box units; the inverse
    // comes last, on the final position, and only when anchors are kept.
    p.ApplyAnchorForSize(g_rcReshape, keep);
    p.m_fX += dx;
    p.m_fY += dy;
    p.ClampTo2048();
    if (keep) p.ApplyAnchorInverse(g_rcReshape, -1, -1);
}

void OffsetSymbolRect(CFloatRect& r, float dLeft, float dTop, float dRight, float dBottom)
{
    if (dLeft == 0 && dTop == 0 && dRight == 0 && dBottom == 0) return;
    const bool keep = !GetDropAnchors();
    // The four modes are noted before the anchors are applied, so that the inverse gets the ones
    // the rectangle came with.
    const int ml = r.m_nModeLeft, mt = r.m_nModeTop, mr = r.m_nModeRight, mb = r.m_nModeBottom;
    r.ApplyAnchorForRect(g_rcReshape, keep);
    r.m_fLeft += dLeft;
    r.m_fTop += dTop;
    r.m_fRight += dRight;
    r.m_fBottom += dBottom;
    r.ClampTo2048();
    if (keep) r.ApplyAnchorInverse(g_rcReshape, ml, mt, mr, mb);
}

// Moves the sides of one text box and of one frame by the same deltas, then advances both indexes
// so that a caller can walk the boxes in turn. An index out of range changes nothing but is still
// advanced, except a negative frame index, which stays and so keeps frames out for good.
void CFigureSymbol::OffsetTextBoxAndFrame(int& nBox, int& nFrame, float dLeft, float dTop,
                                          float dRight, float dBottom)
{
    if (nBox >= 0 && nBox < m_nTextBoxCount && m_nTextBoxes >= 0 &&
        m_nTextBoxes + 32 * (nBox + 1) <= m_nCodeLength)
    {
        BYTE* at = m_code.Data() + m_nTextBoxes + 32 * nBox;
        CFloatRect r = ReadCode<CFloatRect>(at);
        OffsetSymbolRect(r, dLeft, dTop, dRight, dBottom);
        WriteCode(at, r);
    }
    if (m_pFrames && nFrame >= 0 && nFrame < m_nFrameCount)
        OffsetSymbolRect(m_pFrames->frames[nFrame], dLeft, dTop, dRight, dBottom);
    ++nBox;
    if (nFrame >= 0) ++nFrame;
}

// Stores the rectangle exactly as given, with no clamp or anchor handling, and leaves the frames
// alone; returns false when the box doesn't lie inside the code.
bool CFigureSymbol::SetTextBox(int i, const CFloatRect& rc)
{
    if (i < 0 || i >= m_nTextBoxCount || m_nTextBoxes < 0 ||
        m_nTextBoxes + 32 * (i + 1) > m_nCodeLength)
        return false;
    WriteCode(m_code.Data() + m_nTextBoxes + 32 * i, rc);
    return true;
}

bool CFigureSymbol::ReshapeByHandle(int h, const RECT& rc, POINT ptNew, BOOL bDropAnchors)
{
    POINT p;
    if (!GetHandlePoint(h, p, rc)) return false;
    // An unmoved handle counts as success and returns before any shared state is set.
    if (p.x == ptNew.x && p.y == ptNew.y) return true;
    SetReshapeWorkRect(rc);
    // A shared switch read by the offset functions. Each return below sets it back to FALSE; a new
    // exit must do so too, or later edits would drop their anchors.
    SetDropAnchors(bDropAnchors && !KeepsTextBoxesOnReshape());
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (width == 0 || height == 0)
    {
        SetDropAnchors(FALSE);
        return false;
    }
    // A drag of 30 across a figure 400 wide becomes 30 / 400 * 2048 = 153.6 box units.
    float dx = (float)(ptNew.x - p.x) / (float)width * 2048.0f;
    float dy = (float)(ptNew.y - p.y) / (float)height * 2048.0f;
    const int kind = m_nShapeKind;
    if (h == 0 && IsRoundCornerKind(kind))
    {
        // The delta along the shorter side wins for both axes. In a 400 by 200 figure a drag of
        // (20, 5) gives 102.4 and 51.2, and both become 51.2.
        if (width >= height)
            dx = dy;
        else
            dy = dx;
    }
    // Reached when the corner handle was dragged along the longer side only: the delta that counts
    // is zero.
    if (dx == 0 && dy == 0)
    {
        SetDropAnchors(FALSE);
        return true;
    }

    CReshapeRun run(*this, h, dx, dy);
    bool ok = true;
    int rows = 0, cols = 0;
    GetShapeKindGrid(kind, rows, cols);
    if (rows > 0 && cols > 0)
    {
        // A grid of one row and one column has no divider to move. The 0 leaves the text boxes of
        // grids out of the edit.
        if (rows + cols > 2) ok = RunDividers(run, rows, cols, 0);
    }
    else if (kind >= 1 && kind <= 5)
        ok = RunDividers(run, kind + 1, 1, kind + 1);
    else if (kind == 73)
    {
        // One divider; the single text box above it follows handle 0.
        ok = RunDividers(run, 2, 1, 0) && m_nTextBoxCount == 1;
        // RunDividers was told 0 boxes because its rule wants one on each side of the divider, so
        // the single box is moved here.
        int box = 0, frame = m_nFrameCount == 1 ? 0 : -1;
        if (ok && h == 0) OffsetTextBoxAndFrame(box, frame, 0, 0, 0, dy);
    }
    else if (kind >= 43 && kind <= 49)
        ok = RunDividers(run, 1, kind - 41, kind - 41);
    else if (kind == 60)
        ok = RunUseCase(run, rc);
    else if (const char* rule = RuleOfKind(kind))
        ok = run.Run(rule);
    if (!ok)
    {
        SetDropAnchors(FALSE);
        return false;
    }
    // Done only after a successful edit, and only for handles that change the outline.
    if (HandleChangesOutline(h)) DropMiniOutline();
    SetDropAnchors(FALSE);
    return true;
}
