// The primitive byte code of figure and end symbols: a packed stream of
// one-byte opcodes, each followed by its operands with no alignment (points
// are 16-byte CFloatPoints, rectangles 32-byte CFloatRects, lengths a float
// and an anchor mode, counts 32-bit ints). The Fill list ends with opcode 1,
// the Outline and MiniOutline lists with opcode 2. Here are the opcodes, the
// operand sizes, unaligned access and a bounded writer used by the builders.
#pragma once

#include "editor/geometry/float_geometry.h"
#include "platform/base/win_types.h"

#include <cstring>
#include <memory>

enum SymbolOp : BYTE
{
    SOP_ENDFILL = 1,
    SOP_ENDOUTLINE = 2,
    SOP_RECT = 3,
    SOP_POLYLINE = 4,
    SOP_POLYGON = 5,
    SOP_ELLIPSE = 6,
    SOP_ROUNDRECT = 7,
    SOP_ARC = 8,
    SOP_CHORD = 9,
    SOP_PIE = 10,
    SOP_LINE = 11,
    SOP_CIRCLE = 13,
};

// A length operand: a value and its anchor mode (8 bytes).
struct CFloatLength
{
    float m_fValue = 0.0f;
    int32_t m_nMode = 0;
};
static_assert(sizeof(CFloatLength) == 8, "stored layout");

template <class T> inline T ReadCode(const BYTE* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}
template <class T> inline void WriteCode(BYTE* p, const T& v)
{
    std::memcpy(p, &v, sizeof(T));
}

// Bytes after the opcode at p, or -1 for an opcode that is not a primitive
// (the end opcodes give 0). avail is how many bytes follow the opcode; a
// point list that would run past them gives -1.
int SymbolOperandSize(const BYTE* p, int avail);

// Appends primitives to a buffer of fixed capacity; every Put answers false
// (and writes nothing) when the primitive would not fit.
class CSymbolCodeWriter
{
public:
    CSymbolCodeWriter(BYTE* pBuf, int nCapacity, int nUsed = 0)
        : m_pBuf(pBuf), m_nCap(nCapacity), m_nUsed(nUsed)
    {
    }
    bool PutOp(BYTE op) { return Put(&op, 1); }
    bool PutRect(BYTE op, const CFloatRect& rc);
    bool PutPoints(BYTE op, int n, const CFloatPoint* pts);
    bool PutLine(const CFloatPoint& a, const CFloatPoint& b);
    bool PutRoundRect(const CFloatRect& rc, const CFloatPoint& corner);
    bool PutArc(BYTE op, const CFloatRect& rc, const CFloatPoint& a, const CFloatPoint& b);
    bool PutCircle(const CFloatPoint& centre, const CFloatLength& radius);
    bool PutTextBox(const CFloatRect& rc) { return Put(&rc, sizeof rc); }
    int GetUsed() const { return m_nUsed; }

private:
    bool Put(const void* p, int n);
    bool Fits(int n) const { return n >= 0 && m_nUsed + n <= m_nCap; }
    BYTE* m_pBuf;
    int m_nCap;
    int m_nUsed;
};

// The storage of one symbol's byte code. A symbol being built takes room for
// the whole code size its kind allows (Reserve); a copy holds only the bytes
// in use, so that a table of many symbols does not keep a full buffer for
// each. Data() always points at one byte at least (0 while nothing was
// written), so an empty code reads as an empty list. A copy is followed by
// one 0 byte, which is no opcode: a walk over a list that lacks its end
// opcode stops there instead of reading past the copy.
class CSymbolCodeStore
{
public:
    CSymbolCodeStore() = default;
    CSymbolCodeStore(const CSymbolCodeStore&) = delete;
    CSymbolCodeStore& operator=(const CSymbolCodeStore&) = delete;

    BYTE* Data() { return m_pBytes ? m_pBytes.get() : m_small; }
    const BYTE* Data() const { return m_pBytes ? m_pBytes.get() : m_small; }
    // The bytes that may be written.
    int GetCapacity() const { return m_pBytes ? m_nCapacity : 1; }
    // Makes room for n bytes, keeping the bytes held; the new room is not
    // set. Throws std::bad_alloc when it cannot be had (nothing changes).
    void Reserve(int n);
    // Holds a copy of the n bytes at p (at least one byte, 0 when n is 0)
    // and no more room than that. Throws std::bad_alloc as Reserve.
    void Assign(const BYTE* p, int n);

private:
    std::unique_ptr<BYTE[]> m_pBytes;
    int m_nCapacity = 0;
    BYTE m_small[2] = {0, 0}; // a code of one byte and its closing 0
};
