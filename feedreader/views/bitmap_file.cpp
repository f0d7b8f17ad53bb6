/*
 * Decodes a small Windows bitmap held in memory into 32-bit pixels, top row first. ReadBitmapFile
 * walks the bytes in file order, from the optional file header through the bitmap header and the
 * colour table to the pixel rows, and checks each part's extent before reading it. Word and Dword
 * assemble the multi-byte values. The result is written only after the last check, so a refused
 * file leaves out as it was.
 */
#include "feedreader/views/bitmap_file.h"

namespace
{
// Larger bitmaps are refused: a site icon is at most 256 pixels across.
constexpr int64_t kMaxBitmapSide = 256;

// Built byte by byte, low byte first, so neither alignment nor the machine's byte order matters:
// 0x34 0x12 gives 0x1234. The caller makes sure the bytes exist.
uint16_t Word(const uint8_t* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

uint32_t Dword(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
} // namespace

bool ReadBitmapFile(const uint8_t* pData, size_t nBytes, BitmapFilePixels& out)
{
    if (!pData) return false;
    // The file header is optional; without it the file starts with the
    // bitmap's own header.
    size_t header = 0;
    // Zero means that no offset was given; the end of the colour table then takes its place.
    uint64_t bitsOffset = 0;
    if (nBytes >= 2 && pData[0] == 'B' && pData[1] == 'M')
    {
        if (nBytes < 14) return false;
        bitsOffset = Dword(pData + 10);
        header = 14;
    }
    if (nBytes < header + 4) return false;
    const uint8_t* h = pData + header;
    const uint32_t headerSize = Dword(h);
    bool core = false;
    int64_t width = 0, height = 0;
    int bitCount = 0;
    uint32_t compression = 0, colours = 0;
    if (headerSize == 12)
    {
        if (nBytes < header + 12) return false;
        core = true;
        width = Word(h + 4);
        height = Word(h + 6);
        bitCount = Word(h + 10);
    }
    else if (headerSize == 40)
    {
        if (nBytes < header + 40) return false;
        width = (int32_t)Dword(h + 4);
        height = (int32_t)Dword(h + 8);
        bitCount = Word(h + 14);
        compression = Dword(h + 16);
        colours = Dword(h + 32);
    }
    else
        return false;

    // Only uncompressed pixels of the usual depths, in a sane size.
    const bool topDown = height < 0;
    // Held in 64 bits, so negating even the lowest 32-bit height cannot overflow.
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return false;
    if (compression != 0) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return false;
    if (colours == 0 && bitCount <= 8) colours = 1u << bitCount;
    if (bitCount <= 8 && colours > (1u << bitCount)) return false;
    if (bitCount > 8 && colours > 256) return false;

    // The colour table follows the header.
    const size_t entry = core ? 3 : 4;
    const uint64_t tableStart = header + headerSize;
    const uint64_t tableEnd = tableStart + (uint64_t)colours * entry;
    if (tableEnd > nBytes) return false;
    std::vector<uint32_t> table(colours);
    for (uint32_t i = 0; i < colours; ++i)
    {
        const uint8_t* c = pData + tableStart + i * entry;
        table[i] = ((uint32_t)c[2] << 16) | ((uint32_t)c[1] << 8) | c[0];
    }

    // The pixels: rows padded to 32 bits, bottom row first unless the height
    // was negative.
    const uint64_t rowBytes = (((uint64_t)width * bitCount + 31) / 32) * 4;
    // Ten pixels of 4 bits are 40 bits, which need two 32-bit units, so such a row takes 8 bytes.
    const uint64_t imageBytes = rowBytes * (uint64_t)height;
    if (bitsOffset == 0) bitsOffset = tableEnd;
    // The test against nBytes comes before the subtraction, which would otherwise wrap round to a
    // huge unsigned number and let the image through.
    if (bitsOffset < header + headerSize || bitsOffset > nBytes || imageBytes > nBytes - bitsOffset)
        return false;

    out.nWidth = (int)width;
    out.nHeight = (int)height;
    out.pixels.assign((size_t)(width * height), 0);
    for (int64_t y = 0; y < height; ++y)
    {
        // For a bottom-up image of 3 rows, y = 0 reads file row 2 and y = 2 reads file row 0.
        const uint8_t* row = pData + bitsOffset + (topDown ? y : height - 1 - y) * rowBytes;
        uint32_t* dest = out.pixels.data() + y * width;
        for (int64_t x = 0; x < width; ++x)
        {
            uint32_t value = 0;
            switch (bitCount)
            {
            case 1:
            case 4:
            case 8:
            {
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 starts
                // at bit 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the index.
                const int64_t bit = x * bitCount;
                const int shift = 8 - bitCount - (int)(bit % 8);
                const uint32_t index = (row[bit / 8] >> shift) & ((1u << bitCount) - 1);
                // An index past the table shows black.
                value = index < colours ? table[index] : 0;
                break;
            }
            case 16:
            {
                const uint16_t v = Word(row + x * 2);
                // Five bits for each colour, stretched so that 31 becomes 255 and 16 becomes 131.
                const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                value = ((r * 255 / 31) << 16) | ((g * 255 / 31) << 8) | (b * 255 / 31);
                break;
            }
            case 24:
            case 32:
            {
                const uint8_t* p = row + x * (bitCount / 8);
                value = ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
                break;
            }
            default:
                break;
            }
            dest[x] = value;
        }
    }
    return true;
}
