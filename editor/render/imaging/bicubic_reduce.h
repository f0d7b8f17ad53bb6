// The reduction of an anti-aliased render: a picture drawn at a whole
// factor of its size is brought down with a bicubic filter (the
// Catmull-Rom cubic, reaching two output pixels each way), so edges come out
// smooth without the blur of a plain average of the pixels under each output
// pixel.
#pragma once

#include <cstdint>
#include <vector>

class CBicubicReducer
{
public:
    // nFactor: the enlargement, 2 or more.
    explicit CBicubicReducer(int nFactor);

    int GetFactor() const { return m_nFactor; }
    // The rows the filter reads above an output row's own rows, and as many
    // below the last: a band of n output rows needs n x factor + 2 x margin
    // source rows, its first output row's own rows starting at row margin.
    int GetMargin() const { return m_nMargin; }

    // Output row y of a band: w pixels 0xFFRRGGBB from the band's rows of
    // w x factor pixels (0x00RRGGBB, stride bytes apart). Columns beyond the
    // picture's sides repeat its edge. scratch is the caller's buffer.
    void ReduceRow(const unsigned char* pBand, int stride, int y, int w, uint32_t* out,
                   std::vector<int32_t>& scratch) const;

private:
    int m_nFactor;
    int m_nMargin;
    // Tap k (0..taps-1) reads source index output x factor - margin + k.
    std::vector<int32_t> m_weights; // fixed point, adding up to 1 << kBits
};
