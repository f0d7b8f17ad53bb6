/*
 * Sizes, writes and stores the packed primitive stream. SymbolOperandSize gives the length that
 * readers step by. The writer's calls for whole primitives check the full size first, so the
 * chained Put calls after the opcode cannot run out of room and leave half a primitive. The store
 * keeps up to one byte inside itself and moves to a heap block for more.
 */
#include "editor/model/symbols/symbol_code.h"

#include <new>

int SymbolOperandSize(const BYTE* p, int avail)
{
    switch (*p)
    {
    case SOP_ENDFILL:
    case SOP_ENDOUTLINE:
        return 0;
    case SOP_RECT:
    case SOP_ELLIPSE:
    case SOP_LINE:
        return 32;
    case SOP_ROUNDRECT:
        return 48;
    case SOP_ARC:
    case SOP_CHORD:
    case SOP_PIE:
        return 64;
    case SOP_CIRCLE:
        return 24;
    case SOP_POLYLINE:
    case SOP_POLYGON:
    {
        if (avail < 4) return -1;
        int n = ReadCode<int32_t>(p + 1);
        // The room is divided rather than the count multiplied, so a huge count cannot overflow:
        // with avail 36, at most (36 - 4) / 16 = 2 points pass.
        if (n < 0 || n > (avail - 4) / 16) return -1;
        return 4 + 16 * n;
    }
    default:
        return -1;
    }
}

bool CSymbolCodeWriter::Put(const void* p, int n)
{
    if (!Fits(n)) return false;
    std::memcpy(m_pBuf + m_nUsed, p, n);
    m_nUsed += n;
    return true;
}

bool CSymbolCodeWriter::PutRect(BYTE op, const CFloatRect& rc)
{
    if (!Fits(33)) return false;
    return PutOp(op) && Put(&rc, sizeof rc);
}

bool CSymbolCodeWriter::PutPoints(BYTE op, int n, const CFloatPoint* pts)
{
    if (n < 0 || !Fits(5 + 16 * n)) return false;
    int32_t count = n;
    return PutOp(op) && Put(&count, 4) && (n == 0 || Put(pts, 16 * n));
}

bool CSymbolCodeWriter::PutLine(const CFloatPoint& a, const CFloatPoint& b)
{
    if (!Fits(33)) return false;
    return PutOp(SOP_LINE) && Put(&a, 16) && Put(&b, 16);
}

bool CSymbolCodeWriter::PutRoundRect(const CFloatRect& rc, const CFloatPoint& corner)
{
    if (!Fits(49)) return false;
    return PutOp(SOP_ROUNDRECT) && Put(&rc, 32) && Put(&corner, 16);
}

bool CSymbolCodeWriter::PutArc(BYTE op, const CFloatRect& rc, const CFloatPoint& a,
                               const CFloatPoint& b)
{
    if (!Fits(65)) return false;
    return PutOp(op) && Put(&rc, 32) && Put(&a, 16) && Put(&b, 16);
}

bool CSymbolCodeWriter::PutCircle(const CFloatPoint& centre, const CFloatLength& radius)
{
    if (!Fits(25)) return false;
    return PutOp(SOP_CIRCLE) && Put(&centre, 16) && Put(&radius, 8);
}

void CSymbolCodeStore::Reserve(int n)
{
    if (n <= GetCapacity()) return;
    // Every allocation has a byte past its room, for the closing 0.
    std::unique_ptr<BYTE[]> bytes(new BYTE[n + 1]);
    // Only the old room is copied, and the old block is replaced last, so a failed allocation
    // leaves the store as it was.
    std::memcpy(bytes.get(), Data(), GetCapacity());
    bytes[n] = 0;
    m_pBytes = std::move(bytes);
    m_nCapacity = n;
}

void CSymbolCodeStore::Assign(const BYTE* p, int n)
{
    if (n <= 1)
    {
        m_small[0] = n > 0 ? p[0] : 0;
        m_pBytes.reset();
        // Without a block GetCapacity answers 1 whatever this holds; 0 makes no claim to a block.
        m_nCapacity = 0;
        return;
    }
    if (n != m_nCapacity || !m_pBytes)
    {
        m_pBytes.reset(new BYTE[n + 1]);
        m_nCapacity = n;
    }
    std::memcpy(m_pBytes.get(), p, n);
    m_pBytes[n] = 0;
}
