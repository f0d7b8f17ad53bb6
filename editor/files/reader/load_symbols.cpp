// The "FigureSymbol" and "EndSymbol" records: their settings, text boxes,
// connection points and hot zone, and the primitive lines of their "Fill",
// "Outline" and "MiniOutline" blocks, compiled into the symbol's byte code.
// Geometry is stored in a 1000-unit box and kept in a 2048-unit box, so
// every coordinate read here is scaled by 2.048.
#include "editor/files/reader/load_obj.h"

#include "editor/model/symbols/end_symbol.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/symbol_code.h"

#include <cstring>

namespace
{
// This bound is checked on the stored values, before scaling, and on both sides of zero. Points
// may thus lie well outside the 1000-unit box: 2900 is accepted and kept as 5939.2.
constexpr float kSymbolCoordMax = 2900.0f;
constexpr float kSymbolScale = 2.048f;

// Scales the two coordinates and passes the anchor modes through unchanged, so a stored 500
// becomes 1024 with the same anchor.
CFloatPoint ScaledPoint(const KeywordPoint& k)
{
    return CFloatPoint(k.x * kSymbolScale, k.y * kSymbolScale, k.nModeX, k.nModeY);
}

CFloatRect ScaledRect(const KeywordRect& k)
{
    CFloatRect r(k.left * kSymbolScale, k.top * kSymbolScale, k.right * kSymbolScale,
                 k.bottom * kSymbolScale);
    // The constructor call above takes just the four coordinates, so each edge's anchor mode has
    // to be copied over separately.
    r.m_nModeLeft = k.nModeLeft;
    r.m_nModeTop = k.nModeTop;
    r.m_nModeRight = k.nModeRight;
    r.m_nModeBottom = k.nModeBottom;
    return r;
}
} // namespace

// Resets the target symbol and aims the shared compile state at its own code buffer. The name is
// set after Reset so that the reset cannot undo it. A start of -1 means that the record has had no
// such block.
void CLoadObj::BeginFigSymbol()
{
    m_pFigSymbol->Reset();
    m_pFigSymbol->m_strName = m_szName;
    m_pCode = m_pFigSymbol->GetCodeBuffer();
    m_nCodePos = 0;
    // Two bounds are kept: primitives are written up to the limit, while the end opcode of a block
    // and the text boxes are measured against the full capacity.
    m_nCodeLimit = kFigSymbolCodeLimit;
    m_nCodeCapacity = CFigureSymbol::kCodeSize;
    m_nFillStart = m_nOutlineStart = m_nMiniOutlineStart = -1;
    m_nTextBoxes = m_nFramedBoxes = 0;
}

// Uses the same cursor, starts and box counters as BeginFigSymbol, so one symbol must be finished
// before the next is begun.
void CLoadObj::BeginEndSymbol()
{
    m_pEndSymbol->Reset();
    m_pEndSymbol->m_strName = m_szName;
    m_pCode = m_pEndSymbol->GetCodeBuffer();
    m_nCodePos = 0;
    m_nCodeLimit = kEndSymbolCodeLimit;
    m_nCodeCapacity = CEndSymbol::kCodeSize;
    m_nFillStart = m_nOutlineStart = m_nMiniOutlineStart = -1;
    m_nTextBoxes = m_nFramedBoxes = 0;
}

// Compiles one primitive line at m_nCodePos. The writer advances a position of its own, which is
// copied back after a complete write, so a rejected line leaves the code position where it was.
int CLoadObj::CompilePrimitive(const char* p, bool bFill)
{
    const float lo = -kSymbolCoordMax, hi = kSymbolCoordMax;
    KeywordRect rc;
    KeywordPoint a, b;
    // The text boxes read so far share the buffer with the primitives.
    CSymbolCodeWriter writer(m_pCode, m_nCodeLimit - m_nTextBoxes * (int)sizeof(CFloatRect),
                             m_nCodePos);
    bool fits = true;
    bool known = true;

    // Tested first and remembered, because a match has already moved p past the word. The later
    // branches check !polygon so that they do not try keywords on the text after it. A Polygon in
    // an outline, or a Polyline, Line or Arc in a fill, therefore ends as an unknown keyword.
    bool polygon = MatchKeyword(p, "Polygon");
    if ((polygon && bFill) || (!polygon && !bFill && MatchKeyword(p, "Polyline")))
    {
        int count;
        if (!ReadPointList(p, m_points, kPointBufferSize, kPointBufferSize, lo, hi, count))
            return resultReject;
        // The points are scaled into a second array because the parsed and the stored point are
        // different types.
        for (int i = 0; i < count; ++i)
            m_scaled[i] = ScaledPoint(m_points[i]);
        fits = writer.PutPoints(polygon ? SOP_POLYGON : SOP_POLYLINE, count, m_scaled);
    }
    else if (!polygon && !bFill && MatchKeyword(p, "Line"))
    {
        if (!ReadTwoPoints(p, a, b, lo, hi)) return resultReject;
        fits = writer.PutLine(ScaledPoint(a), ScaledPoint(b));
    }
    else if (!polygon && !bFill && MatchKeyword(p, "Arc"))
    {
        if (!ReadRectAndTwoPoints(p, rc, a, b, lo, hi)) return resultReject;
        fits = writer.PutArc(SOP_ARC, ScaledRect(rc), ScaledPoint(a), ScaledPoint(b));
    }
    else if (!polygon && (MatchKeyword(p, "Rect") || MatchKeyword(p, "Ellipse")))
    {
        // MatchKeyword advanced past whichever word stood there.
        BYTE op = p[-1] == 't' ? SOP_RECT : SOP_ELLIPSE;
        if (!ReadRect(p, rc, lo, hi)) return resultReject;
        fits = writer.PutRect(op, ScaledRect(rc));
    }
    else if (!polygon && MatchKeyword(p, "RoundRect"))
    {
        if (!ReadRectAndPoint(p, rc, a, lo, hi)) return resultReject;
        fits = writer.PutRoundRect(ScaledRect(rc), ScaledPoint(a));
    }
    else if (!polygon && (MatchKeyword(p, "Chord") || MatchKeyword(p, "Pie")))
    {
        // The last letter of the matched word tells the two apart: 'd' ends Chord and 'e' ends
        // Pie.
        BYTE op = p[-1] == 'd' ? SOP_CHORD : SOP_PIE;
        if (!ReadRectAndTwoPoints(p, rc, a, b, lo, hi)) return resultReject;
        fits = writer.PutArc(op, ScaledRect(rc), ScaledPoint(a), ScaledPoint(b));
    }
    else if (!polygon && MatchKeyword(p, "Circle"))
    {
        float r;
        int mode;
        if (!ReadPointAndCoord(p, a, r, mode, lo, hi)) return resultReject;
        CFloatLength radius;
        // The radius is in the same units as the coordinates and takes the same factor: 250
        // becomes 512.
        radius.m_fValue = r * kSymbolScale;
        radius.m_nMode = mode;
        fits = writer.PutCircle(ScaledPoint(a), radius);
    }
    else
        known = false;

    if (!known)
    {
        m_nErrorCode = errKeyword;
        return resultReject;
    }
    if (!fits)
    {
        // The entry would pass the code limit: the line is ignored.
        m_nErrorCode = errCodeTooLong;
        return resultReject;
    }
    // From here on the entry counts as part of the code, and the next line is written after it.
    m_nCodePos = writer.GetUsed();
    return resultAccept;
}

// Closes the block named by m_nState: writes its end opcode, settles the start offset of its list
// and returns to the symbol's body state. The body state is restored on failure too, so the lines
// after the brace are read as keys of the symbol.
int CLoadObj::EndPrimitiveBlock()
{
    bool fill = m_nState == stateFigSymbolFill || m_nState == stateEndSymbolFill;
    // The end opcode may use the 2 bytes past the limit, never the buffer's
    // end; a buffer already full takes no end opcode and the list is dropped.
    CSymbolCodeWriter writer(m_pCode, m_nCodeCapacity - m_nTextBoxes * (int)sizeof(CFloatRect),
                             m_nCodePos);
    // Takes the offset recorded when the block was opened. The switch below stores it back
    // unchanged, or as -1 when the list is dropped.
    int start = m_nState == stateFigSymbolFill || m_nState == stateEndSymbolFill ? m_nFillStart
                : m_nState == stateFigSymbolMiniOutline ? m_nMiniOutlineStart
                                                        : m_nOutlineStart;
    int result = resultAccept;
    if (writer.PutOp(fill ? SOP_ENDFILL : SOP_ENDOUTLINE))
        m_nCodePos = writer.GetUsed();
    else
    {
        m_nErrorCode = errCodeTooLong;
        // Without an end opcode the list has no end, so its start is withdrawn. The code position
        // is not moved back, and the bytes of its primitives stay in the buffer.
        start = -1;
        result = resultReject;
    }
    switch (m_nState)
    {
    case stateFigSymbolFill:
    case stateEndSymbolFill:
        m_nFillStart = start;
        break;
    case stateFigSymbolMiniOutline:
        m_nMiniOutlineStart = start;
        break;
    default:
        m_nOutlineStart = start;
        break;
    }
    // The state may change only now, since the choices above all depend on which block was open.
    SetState(m_nState == stateEndSymbolFill || m_nState == stateEndSymbolOutline ? stateEndSymbol
                                                                                 : stateFigSymbol);
    return result;
}

// Takes one line inside a block, for both kinds of symbol; the state tells whether fill or outline
// primitives are allowed.
int CLoadObj::ReadSymbolPrimitives(const char* p)
{
    // In coordinate mode a number may carry an anchor prefix, '<' or '>', which ends up in the
    // mode fields of the point or rectangle.
    m_bCoordMode = TRUE;
    if (MatchText(p, "}")) return EndPrimitiveBlock();
    bool fill = m_nState == stateFigSymbolFill || m_nState == stateEndSymbolFill;
    return CompilePrimitive(p, fill);
}

// Parses the whole line into locals before it touches the box arrays, so a line that fails halfway
// adds no box. The first box of a record decides whether the others must be plain or framed.
BOOL CLoadObj::ReadTextBoxLine(const char* p, bool bFramed)
{
    const float lo = -kSymbolCoordMax, hi = kSymbolCoordMax;
    KeywordRect outer, inner;
    int flags[4] = {};
    if (!ReadRect(p, outer, lo, hi)) return FALSE;
    if (bFramed)
    {
        if (!ReadRect(p, inner, lo, hi)) return FALSE;
        // A framed line goes on with four numbers after its two rectangles, and any value other
        // than 0 sets the flag.
        for (int& f : flags)
            if (!ReadShortInRange(p, f, -32768, 32767)) return FALSE;
    }
    // Text boxes are all plain or all framed: a line of the other kind would
    // put flags and frames at indexes that do not match the boxes.
    if (m_nTextBoxes > 0 && (m_nFramedBoxes > 0) != bFramed) return FALSE;
    // At most 32 boxes, and they must fit the buffer with the code so far.
    if (m_nTextBoxes >= kMaxTextBoxes ||
        m_nCodePos + (m_nTextBoxes + 1) * (int)sizeof(CFloatRect) > m_nCodeCapacity)
    {
        m_nErrorCode = errCodeTooLong;
        return FALSE;
    }
    int i = m_nTextBoxes++;
    m_textBoxes[i] = ScaledRect(outer);
    // Flags and frame are cleared first because the arrays are used again for each record.
    m_boxFlags[i] = 0;
    m_boxFrames[i] = CFloatRect();
    if (bFramed)
    {
        m_boxFrames[i] = ScaledRect(inner);
        static const int kBits[4] = {1, 2, 4, 8};
        // The k-th number controls bit k: the values 1 0 1 0 give 1 + 4 = 5.
        for (int k = 0; k < 4; ++k)
            if (flags[k]) m_boxFlags[i] |= kBits[k];
        ++m_nFramedBoxes;
    }
    return TRUE;
}

// Expects an id, a point and a name in that order, and adds nothing to the list unless all three
// can be read.
int CLoadObj::ReadSymbolConnectionPoint(const char* p)
{
    int id;
    KeywordPoint pt;
    CString name;
    if (!ReadShortInRange(p, id, -32768, 32767) ||
        !ReadPoint(p, pt, -kSymbolCoordMax, kSymbolCoordMax) ||
        !ReadString(p, name, CConPtList::kMaxName))
        return resultReject;
    CConPtList& list = m_pFigSymbol->m_conPts;
    int result = list.Add(ScaledPoint(pt), name, 0, FALSE, id);
    // -1: full; 0 for a point that was not given id 0: out of memory.
    return result == -1 || (result == 0 && id != 0) ? resultReject : resultAccept;
}

// Shares m_points and m_scaled with CompilePrimitive as scratch space; their contents matter just
// until SetPoints returns. The line is accepted whatever the zone does with the points.
int CLoadObj::ReadHotLine(const char* p, CHotZone& zone)
{
    int count;
    if (!ReadPointList(p, m_points, kPointBufferSize, kPointBufferSize, -kSymbolCoordMax,
                       kSymbolCoordMax, count))
        return resultReject;
    for (int i = 0; i < count; ++i)
        m_scaled[i] = ScaledPoint(m_points[i]);
    // The zone keeps only 4 to 2048 points.
    zone.SetPoints(count, m_scaled);
    return resultAccept;
}

// Hands the collected offsets and boxes to the symbol at its closing brace. Boxes wait in the
// arrays until then because later lines may still add primitives and move the end of the code.
void CLoadObj::StoreFigSymbolCode()
{
    CFigureSymbol& s = *m_pFigSymbol;
    s.SetLists(m_nFillStart, m_nOutlineStart, m_nMiniOutlineStart, -1, 0, m_nCodePos);
    for (int i = 0; i < m_nTextBoxes; ++i)
        if (m_nFramedBoxes > 0)
            s.AddFramedTextBox(m_textBoxes[i], m_boxFrames[i], m_boxFlags[i]);
        else
            s.AddTextBox(m_textBoxes[i]);
}

// The body of an end symbol has no text box key, so the two starts and the code length are enough.
void CLoadObj::StoreEndSymbolCode()
{
    m_pEndSymbol->SetLists(m_nFillStart, m_nOutlineStart, m_nCodePos);
}

// Handles one line of the record by trying the keywords in turn. A closing brace completes the
// symbol, and a block keyword changes the state so that the following lines go to
// ReadSymbolPrimitives.
int CLoadObj::ReadFigSymbolBody(const char* p)
{
    m_bCoordMode = TRUE;
    CFigureSymbol& s = *m_pFigSymbol;
    if (MatchText(p, "}"))
    {
        // The lists must be in the symbol before its outline is synchronized below.
        StoreFigSymbolCode();
        // The hot zone and Fill of a reshapable shape follow its outline; a
        // record without a "Reshape" key is checked under its name's kind,
        // which the table gives it when it takes the record.
        const int32_t stored = s.m_nShapeKind;
        // "Reshape 0" has the same effect here as a missing key.
        if (stored == 0) s.UpdateShapeKind();
        s.SyncReshapeOutline();
        // Puts back the value from the file, so the kind worked out for the check does not stay in
        // the record.
        s.m_nShapeKind = stored;
        SetState(stateTop);
        return EndLoadFigSymbol();
    }
    struct BoolKey
    {
        const char* keyword;
        BOOL CFigureSymbol::*field;
    };
    static const BoolKey kBools[] = {{"FixedAspect", &CFigureSymbol::m_bFixedAspect},
                                     {"InternalIcon", &CFigureSymbol::m_bInternalIcon},
                                     {"Silhouette", &CFigureSymbol::m_bSilhouette},
                                     {"XRenderHot", &CFigureSymbol::m_bXRenderHot},
                                     {"OversizeText", &CFigureSymbol::m_bOversizeText}};
    for (const BoolKey& k : kBools)
        if (MatchKeyword(p, k.keyword))
        {
            BOOL v;
            // Reads into a local, so a bad value leaves the field as it was.
            if (!ReadBool(p, v)) return resultReject;
            s.*k.field = v;
            return resultAccept;
        }
    struct IntKey
    {
        const char* keyword;
        int32_t CFigureSymbol::*field;
        int lo, hi;
    };
    // The bounds are inclusive, and a value outside them rejects the line instead of being
    // clamped: DisplayThick 11 keeps the earlier thickness.
    static const IntKey kInts[] = {{"Height", &CFigureSymbol::m_nHeight, 0, 25600},
                                   {"Width", &CFigureSymbol::m_nWidth, 0, 25600},
                                   {"Reshape", &CFigureSymbol::m_nShapeKind, -32768, 32767},
                                   {"DisplayThick", &CFigureSymbol::m_nDisplayThick, 1, 10},
                                   {"DisplayScale", &CFigureSymbol::m_nDisplayScale, 1, 100}};
    for (const IntKey& k : kInts)
        if (MatchKeyword(p, k.keyword))
        {
            int v;
            if (!ReadShortInRange(p, v, k.lo, k.hi)) return resultReject;
            s.*k.field = v;
            return resultAccept;
        }
    // The result is kept because a match moves p; the test below then skips "TextBox" and goes
    // straight to the values.
    bool framed = MatchKeyword(p, "FramedTextBox");
    if (framed || MatchKeyword(p, "TextBox"))
        return ReadTextBoxLine(p, framed) ? resultAccept : resultReject;
    // The value must be a valid boolean but is not stored; the points come from the
    // ConnectionPoint lines.
    if (MatchKeyword(p, "HasConnectionPoints"))
    {
        BOOL ignored;
        return ReadBool(p, ignored) ? resultAccept : resultReject;
    }
    if (MatchKeyword(p, "ConnectionPoint")) return ReadSymbolConnectionPoint(p);
    static const struct
    {
        const char* keyword;
        int state;
    } kBlocks[] = {{"Fill", stateFigSymbolFill},
                   {"Outline", stateFigSymbolOutline},
                   {"MiniOutline", stateFigSymbolMiniOutline}};
    for (const auto& k : kBlocks)
        if (MatchKeyword(p, k.keyword))
        {
            // A list begins at the current end of the code. If Fill takes the first 40 bytes, an
            // Outline after it starts at 40. A repeated block replaces the earlier start.
            if (k.state == stateFigSymbolFill) m_nFillStart = m_nCodePos;
            if (k.state == stateFigSymbolOutline) m_nOutlineStart = m_nCodePos;
            if (k.state == stateFigSymbolMiniOutline) m_nMiniOutlineStart = m_nCodePos;
            SetState(k.state);
            return resultAccept;
        }
    if (MatchKeyword(p, "Hot")) return ReadHotLine(p, s.m_hotZone);
    m_nErrorCode = errKeyword;
    return resultReject;
}

// Works like ReadFigSymbolBody with fewer keys: text boxes, connection points, a hot zone or a
// mini outline are unknown keywords here.
int CLoadObj::ReadEndSymbolBody(const char* p)
{
    m_bCoordMode = TRUE;
    CEndSymbol& s = *m_pEndSymbol;
    if (MatchText(p, "}"))
    {
        StoreEndSymbolCode();
        SetState(stateTop);
        return EndLoadEndSymbol();
    }
    static const struct
    {
        const char* keyword;
        BOOL CEndSymbol::*field;
    } kBools[] = {{"Rotatable", &CEndSymbol::m_bRotatable},
                  {"Centered", &CEndSymbol::m_bCentered},
                  {"Silhouette", &CEndSymbol::m_bSilhouette}};
    for (const auto& k : kBools)
        if (MatchKeyword(p, k.keyword))
        {
            BOOL v;
            if (!ReadBool(p, v)) return resultReject;
            s.*k.field = v;
            return resultAccept;
        }
    static const struct
    {
        const char* keyword;
        int32_t CEndSymbol::*field;
        int lo, hi;
    } kInts[] = {{"Magnify", &CEndSymbol::m_nMagnify, 0, 300},
                 {"LineTo", &CEndSymbol::m_nLineTo, 0, 100}};
    for (const auto& k : kInts)
        if (MatchKeyword(p, k.keyword))
        {
            int v;
            if (!ReadShortInRange(p, v, k.lo, k.hi)) return resultReject;
            s.*k.field = v;
            return resultAccept;
        }
    if (MatchKeyword(p, "Fill"))
    {
        // Recorded before the state changes, so that the offset is that of the first primitive in
        // the block.
        m_nFillStart = m_nCodePos;
        SetState(stateEndSymbolFill);
        return resultAccept;
    }
    if (MatchKeyword(p, "Outline"))
    {
        m_nOutlineStart = m_nCodePos;
        SetState(stateEndSymbolOutline);
        return resultAccept;
    }
    m_nErrorCode = errKeyword;
    return resultReject;
}
