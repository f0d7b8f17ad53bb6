#include "platform/gdi/dc/dib_rle.h"

#include "platform/gdi/dc/gdi_types.h"

namespace
{
// Sets pixel x of a row to the palette index; nothing outside the row.
class RowWriter
{
public:
    RowWriter(std::vector<BYTE>& rows, size_t stride, int width, int height, bool nibbles)
        : m_rows(rows), m_stride(stride), m_width(width), m_height(height), m_nibbles(nibbles)
    {
    }
    void Put(int x, int y, BYTE index)
    {
        if (x < 0 || x >= m_width || y < 0 || y >= m_height) return;
        BYTE* row = m_rows.data() + (size_t)y * m_stride;
        if (!m_nibbles)
            row[x] = index;
        else if (x & 1)
            row[x >> 1] = (BYTE)((row[x >> 1] & 0xF0) | (index & 0x0F));
        else
            row[x >> 1] = (BYTE)((row[x >> 1] & 0x0F) | (index << 4));
    }

private:
    std::vector<BYTE>& m_rows;
    size_t m_stride;
    int m_width, m_height;
    bool m_nibbles;
};
} // namespace

bool ExpandRleBits(const BYTE* pSrc, size_t nBytes, DWORD compression, int nBitCount, int nWidth,
                   int nHeight, std::vector<BYTE>& rows)
{
    const bool nibbles = compression == BI_RLE4;
    if (!(compression == BI_RLE8 && nBitCount == 8) && !(nibbles && nBitCount == 4)) return false;
    if (nWidth <= 0 || nHeight <= 0 || nWidth > 65535 || nHeight > 65535) return false;
    const size_t stride = (size_t)DibRowBytes(nWidth, nBitCount);
    rows.assign(stride * (size_t)nHeight, 0);
    if (!pSrc) return true;
    RowWriter out(rows, stride, nWidth, nHeight, nibbles);
    size_t i = 0;
    // x can run past the row by at most 255 pixels a code; it is clipped at
    // the next code's start so that it never grows without bound.
    int x = 0, y = 0;
    while (i + 2 <= nBytes && y < nHeight)
    {
        const BYTE count = pSrc[i], value = pSrc[i + 1];
        i += 2;
        if (x > nWidth) x = nWidth;
        if (count > 0)
        {
            // A run: the value repeated, or for nibbles its two halves in turn.
            for (int k = 0; k < count; ++k)
                out.Put(x + k, y, nibbles ? (BYTE)((k & 1) ? value & 0x0F : value >> 4) : value);
            x += count;
            continue;
        }
        switch (value)
        {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return true;
        case 2: // delta: right and up
            if (i + 2 > nBytes) return true;
            x += pSrc[i];
            y += pSrc[i + 1];
            i += 2;
            break;
        default:
        {
            // Literal pixels, padded to a 16-bit boundary.
            const size_t n = value, used = nibbles ? (n + 1) / 2 : n;
            const size_t padded = (used + 1) & ~(size_t)1;
            if (used > nBytes - i) return true;
            for (size_t k = 0; k < n; ++k)
            {
                const BYTE b = pSrc[i + (nibbles ? k / 2 : k)];
                out.Put(x + (int)k, y, nibbles ? (BYTE)((k & 1) ? b & 0x0F : b >> 4) : b);
            }
            x += (int)n;
            i += padded <= nBytes - i ? padded : nBytes - i;
            break;
        }
        }
    }
    return true;
}
