// The bicubic reduction of anti-aliased renders: a plain colour stays
// exactly itself, a thin line spreads over its neighbours as the cubic
// filter weighs them (an average would leave them untouched), and the
// picture's sides repeat their edge columns.
#include "editor/render/imaging/bicubic_reduce.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Band
{
    Band(int w, int rows, uint32_t fill) : w(w), pixels((size_t)w * rows, fill) {}
    void Column(int x, uint32_t v)
    {
        for (size_t y = 0; y < pixels.size() / (size_t)w; ++y)
            pixels[y * (size_t)w + (size_t)x] = v;
    }
    const unsigned char* Data() const
    {
        return reinterpret_cast<const unsigned char*>(pixels.data());
    }
    int Stride() const { return w * 4; }
    int w;
    std::vector<uint32_t> pixels;
};

std::vector<uint32_t> Reduce(const CBicubicReducer& r, const Band& band, int nOut, int y = 0)
{
    std::vector<uint32_t> out((size_t)nOut);
    std::vector<int32_t> scratch;
    r.ReduceRow(band.Data(), band.Stride(), y, nOut, out.data(), scratch);
    return out;
}

int Red(uint32_t v)
{
    return (int)((v >> 16) & 0xFF);
}
} // namespace

TEST(BicubicReduce, APlainColourStaysExactlyItselfAtBothFactors)
{
    for (int f : {2, 4})
    {
        const CBicubicReducer r(f);
        EXPECT_EQ(r.GetMargin(), 3 * f / 2) << f;
        const int nOut = 7, rows = 3 * f + 2 * r.GetMargin();
        const Band band(nOut * f, rows, 0x00336699);
        for (int y = 0; y < 3; ++y)
            for (uint32_t v : Reduce(r, band, nOut, y))
                EXPECT_EQ(v, 0xFF336699u) << f;
    }
}

TEST(BicubicReduce, AOneColumnLineDarkensItsPixelAndShadesItsNeighboursSymmetrically)
{
    const CBicubicReducer r(4);
    const int nOut = 9;
    Band band(nOut * 4, 4 + 2 * r.GetMargin(), 0x00FFFFFF);
    // Source columns 17 and 18 are the middle of output pixel 4.
    band.Column(17, 0);
    band.Column(18, 0);
    const std::vector<uint32_t> out = Reduce(r, band, nOut);
    EXPECT_LT(Red(out[4]), 200);
    EXPECT_LT(Red(out[3]), 255) << "an average would leave the neighbour white";
    EXPECT_EQ(Red(out[3]), Red(out[5]));
    EXPECT_GT(Red(out[3]), Red(out[4]));
    EXPECT_EQ(Red(out[0]), 255) << "the filter reaches two pixels each way, no further";
    EXPECT_EQ(Red(out[8]), 255);
}

TEST(BicubicReduce, ThePicturesSideColumnsStandInBeyondIt)
{
    // A black first column: beyond the left side the filter sees black too,
    // so the first output pixel is darker than a line one column inside.
    const CBicubicReducer r(2);
    const int nOut = 6;
    Band edge(nOut * 2, 2 + 2 * r.GetMargin(), 0x00FFFFFF);
    edge.Column(0, 0);
    Band inside = Band(nOut * 2, 2 + 2 * r.GetMargin(), 0x00FFFFFF);
    inside.Column(4, 0);
    const std::vector<uint32_t> a = Reduce(r, edge, nOut), b = Reduce(r, inside, nOut);
    EXPECT_LT(Red(a[0]), Red(b[2]));
    EXPECT_EQ(Red(a[5]), 255);
}
