#include "editor/render/imaging/bicubic_reduce.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kBits = 12;

// Keys' cubic convolution with a = -0.5 (Catmull-Rom): the sharpest of the
// usual bicubic filters that still passes a plain colour unchanged, so a line
// one output pixel wide keeps most of its strength in its own pixel.
double CatmullRom(double t)
{
    t = std::fabs(t);
    if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
    if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
    return 0;
}

uint32_t Channel(int64_t v)
{
    const int64_t c = (v + (1LL << (2 * kBits - 1))) >> (2 * kBits);
    return (uint32_t)std::clamp<int64_t>(c, 0, 255);
}
} // namespace

CBicubicReducer::CBicubicReducer(int nFactor) : m_nFactor(std::max(2, nFactor))
{
    // Output pixel i covers source pixels i*F .. i*F + F - 1, centred on
    // i*F + (F - 1) / 2; the filter, stretched by F, reaches 2F each way.
    const int F = m_nFactor;
    const double centre = (F - 1) / 2.0;
    const int first = (int)std::floor(centre - 2 * F) + 1;
    m_nMargin = -first;
    const int nTaps = 2 * m_nMargin + F;
    std::vector<double> w((size_t)nTaps);
    double sum = 0;
    for (int k = 0; k < nTaps; ++k)
        sum += w[(size_t)k] = CatmullRom((first + k - centre) / F);
    m_weights.resize((size_t)nTaps);
    int32_t total = 0;
    for (int k = 0; k < nTaps; ++k)
        total += m_weights[(size_t)k] = (int32_t)std::lround(w[(size_t)k] / sum * (1 << kBits));
    // Rounding must not change a plain colour: the weights add up exactly.
    m_weights[(size_t)nTaps / 2] += (1 << kBits) - total;
}

void CBicubicReducer::ReduceRow(const unsigned char* pBand, int stride, int y, int w, uint32_t* out,
                                std::vector<int32_t>& scratch) const
{
    const int F = m_nFactor, nTaps = (int)m_weights.size(), nSrc = w * F;
    // Down the columns first: one value per source column and channel.
    scratch.assign((size_t)nSrc * 3, 0);
    for (int k = 0; k < nTaps; ++k)
    {
        const int32_t wk = m_weights[(size_t)k];
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(pBand + (size_t)(y * F + k) * stride);
        int32_t* acc = scratch.data();
        for (int sx = 0; sx < nSrc; ++sx, acc += 3)
        {
            const uint32_t v = row[sx];
            acc[0] += wk * (int32_t)((v >> 16) & 0xFF);
            acc[1] += wk * (int32_t)((v >> 8) & 0xFF);
            acc[2] += wk * (int32_t)(v & 0xFF);
        }
    }
    // Then along the row, the picture's edge columns standing in beyond it.
    for (int x = 0; x < w; ++x)
    {
        const int s0 = x * F - m_nMargin;
        int64_t r = 0, g = 0, b = 0;
        for (int k = 0; k < nTaps; ++k)
        {
            const int sx = std::clamp(s0 + k, 0, nSrc - 1);
            const int64_t wk = m_weights[(size_t)k];
            const int32_t* v = scratch.data() + (size_t)sx * 3;
            r += wk * v[0];
            g += wk * v[1];
            b += wk * v[2];
        }
        out[x] = 0xFF000000u | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
    }
}
