// CEndSymbol: the shape drawn at a connector end or along a connector line
// (arrow heads, balls, diamonds, the flow symbols). A name, a few drawing
// settings, and a small primitive byte code in a 2048 by 2048 box split into
// a Fill list and an Outline list. Before an end is drawn a working copy is
// transformed: scaled into the end's rectangle and, when rotatable, turned
// to the direction of the connector's last segment.
#pragma once

#include "editor/model/symbols/symbol_code.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

class CEndSymbol
{
public:
    static constexpr int kCodeSize = 4096;
    static constexpr int kMaxCodeRead = 4094; // the reader fills at most this much
    static constexpr int kMaxName = 30;

    CEndSymbol() { Reset(); }
    CEndSymbol(const CEndSymbol& o) { *this = o; }
    CEndSymbol& operator=(const CEndSymbol& o);
    virtual ~CEndSymbol() = default;

    void Reset();

    // The lists inside the record's own code; NULL when absent.
    BYTE* GetFill() { return m_nFill >= 0 ? m_code.Data() + m_nFill : nullptr; }
    BYTE* GetOutline() { return m_nOutline >= 0 ? m_code.Data() + m_nOutline : nullptr; }
    const BYTE* GetFill() const { return m_nFill >= 0 ? m_code.Data() + m_nFill : nullptr; }
    const BYTE* GetOutline() const
    {
        return m_nOutline >= 0 ? m_code.Data() + m_nOutline : nullptr;
    }
    int GetFillOffset() const { return m_nFill; }
    int GetOutlineOffset() const { return m_nOutline; }
    // Offsets of the lists (-1 none) and the used length, as a builder or the
    // file reader wrote them into GetCodeBuffer(); out-of-range values are
    // refused.
    bool SetLists(int nFill, int nOutline, int nCodeLength);
    // The code: GetCodeLength() bytes.
    const BYTE* GetCode() const { return m_code.Data(); }
    // The same bytes, to be changed in place.
    BYTE* EditCode() { return m_code.Data(); }
    // The whole buffer of kCodeSize bytes, the code kept at its start, for a
    // builder or the file reader to write into before it calls SetLists (a
    // copy of a symbol holds only the bytes in use).
    BYTE* GetCodeBuffer()
    {
        m_code.Reserve(kCodeSize);
        return m_code.Data();
    }
    int GetCodeLength() const { return m_nCodeLength; }

    // Maps the Fill and Outline primitives in place from the box onto the end
    // rectangle, turned by the direction from a to b when rotatable; the pivot
    // (in box units) is the point the turn goes around.
    void Transform(const RECT& rcEnd, POINT a, POINT b, float pivotX = 1024.0f,
                   float pivotY = 1024.0f);

    // The UML kind of the name, computed on first use; -1 for none.
    int GetUmlKind();
    void ResetUmlKind() { m_nUmlKind = 0; }

    CString m_strName;
    BOOL m_bRotatable = 1;
    int32_t m_nLineTo = 0; // 0..100 percent of the end length
    BOOL m_bCentered = 0;
    int32_t m_nMagnify = 100; // 0..300 percent
    BOOL m_bSilhouette = 0;

private:
    void TransformList(int nStart, BYTE endOp, double angle, float sx, float sy, const RECT& rc,
                       float px, float py);

    int m_nUmlKind = 0; // 0: not computed
    int m_nFill = -1;
    int m_nOutline = -1;
    int m_nCodeLength = 0;
    CSymbolCodeStore m_code;
};
