// World transforms of an EMF that rotate or shear: the records under them
// play as the same records drawn without the transform and then
// transformed; a singular or huge transform is refused, and the records
// after it draw under the transform that held before. With
// TT_RENDER_PNG_DIR set, both pictures are written there.
#include "platform/gdi/metafile/metafile.h"
#include "platform/gdi/metafile/metafile_dc.h"

#include "platform/gdi/tests/gdi_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace xform_test
{
const int W = 200, H = 150;

struct Xform
{
    float m11, m12, m21, m22, dx, dy;
};

void Put(std::vector<BYTE>& v, DWORD x)
{
    const size_t at = v.size();
    v.resize(at + 4);
    std::memcpy(v.data() + at, &x, 4);
}

void PutF(std::vector<BYTE>& v, float x)
{
    const size_t at = v.size();
    v.resize(at + 4);
    std::memcpy(v.data() + at, &x, 4);
}

void SetXform(std::vector<BYTE>& recs, const Xform& x)
{
    Put(recs, 35), Put(recs, 32);
    for (float f : {x.m11, x.m12, x.m21, x.m22, x.dx, x.dy})
        PutF(recs, f);
}

void Rectangle(std::vector<BYTE>& recs, int l, int t, int r, int b)
{
    Put(recs, 43), Put(recs, 24);
    for (int v : {l, t, r, b})
        Put(recs, (DWORD)v);
}

// An EMF of W x H pixels with a black brush, then the records.
std::vector<BYTE> Emf(const std::vector<BYTE>& recs)
{
    CMetafileWriter w(MetafileKind::Emf);
    LONG frame[4] = {0, 0, MulDiv(W, 2540, 96), MulDiv(H, 2540, 96)}, px[2] = {1024, 768},
         mm[2] = {271, 203};
    w.SetEmfHeader(frame, nullptr, 0, px, mm);
    w.SetEmfMicrometers(1024 * 25400 / 96, 768 * 25400 / 96);
    w.SelectObject(w.CreateBrush(BS_SOLID, RGB(0, 0, 0), 0));
    std::vector<BYTE> emf = w.Finish();
    emf.insert(emf.end() - 20, recs.begin(), recs.end());
    const DWORD size = (DWORD)emf.size();
    std::memcpy(emf.data() + 48, &size, 4);
    return emf;
}

MetafilePlayResult Play(Canvas& c, const std::vector<BYTE>& recs)
{
    const std::vector<BYTE> emf = Emf(recs);
    return PlayEmfBytes(&c.dc, emf.data(), emf.size(), RECT{0, 0, W, H});
}

// The rectangle played without a transform, then painted through it.
void DrawTransformed(Canvas& target, const Xform& x, int l, int t, int r, int b)
{
    Canvas plain(W, H);
    std::vector<BYTE> recs;
    Rectangle(recs, l, t, r, b);
    Play(plain, recs);
    cairo_surface_flush(plain.surface);
    cairo_t* cr = cairo_create(target.surface);
    cairo_matrix_t m;
    cairo_matrix_init(&m, x.m11, x.m12, x.m21, x.m22, x.dx, x.dy);
    cairo_transform(cr, &m);
    cairo_set_source_surface(cr, plain.surface, 0, 0);
    // White over white stays white; the black shape darkens.
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(target.surface);
}

int Dark(Canvas& c)
{
    int n = 0;
    for (uint32_t p : c.Pixels())
        n += ((p >> 8) & 0xFF) < 128;
    return n;
}

int Differences(Canvas& a, Canvas& b)
{
    const std::vector<uint32_t> pa = a.Pixels(), pb = b.Pixels();
    int n = 0;
    for (size_t i = 0; i < pa.size(); ++i)
        n += std::abs((int)((pa[i] >> 8) & 0xFF) - (int)((pb[i] >> 8) & 0xFF)) > 100;
    return n;
}
} // namespace xform_test

TEST(MetafileTransform, RotatedAndShearedRecordsPlayAsTheRecordsTransformed)
{
    using namespace xform_test;
    const double a = 30 * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // 30 degrees about (100, 60), then x moved by 0.6 y
    const Xform rotate{(float)c,
                       (float)s,
                       (float)-s,
                       (float)c,
                       (float)(100 - (100 * c - 60 * s)),
                       (float)(60 - (100 * s + 60 * c))};
    const Xform shear{1, 0, 0.6f, 1, -60, 0};
    std::vector<BYTE> recs;
    SetXform(recs, rotate);
    Rectangle(recs, 70, 45, 130, 75);
    SetXform(recs, shear);
    Rectangle(recs, 20, 105, 70, 140);
    Canvas played(W, H), expected(W, H);
    const MetafilePlayResult r = Play(played, recs);
    EXPECT_TRUE(r.ok) << r.error.GetString();
    EXPECT_EQ(r.skipped, 0u);
    DrawTransformed(expected, rotate, 70, 45, 130, 75);
    DrawTransformed(expected, shear, 20, 105, 70, 140);
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
    {
        cairo_surface_write_to_png(played.surface, (std::string(dir) + "/emf_rotated.png").c_str());
        cairo_surface_write_to_png(expected.surface,
                                   (std::string(dir) + "/emf_rotated_expected.png").c_str());
    }
    const int nDark = Dark(expected);
    ASSERT_GT(nDark, 3000);
    EXPECT_GT(Dark(played), nDark * 9 / 10);
    EXPECT_LT(Differences(played, expected), nDark / 20) << "only edge pixels may differ";
    // The rotated rectangle's corner lies where the rotation puts it, not
    // where the plain rectangle has it.
    EXPECT_EQ(played.At(71, 46), RGB(255, 255, 255));
    EXPECT_EQ(played.At(100, 60), RGB(0, 0, 0));
}

TEST(MetafileTransform, ASingularOrHugeTransformIsRefusedAndTheRestDrawsAsBefore)
{
    using namespace xform_test;
    for (const Xform& bad : {Xform{0, 0, 0, 0, 0, 0}, Xform{1, 2, 2, 4, 0, 0},
                             Xform{1e9f, 0, 0, 1e9f, 0, 0}, Xform{NAN, 0, 0, 1, 0, 0}})
    {
        std::vector<BYTE> recs;
        SetXform(recs, bad);
        Rectangle(recs, 40, 40, 80, 80);
        Canvas played(W, H);
        const MetafilePlayResult r = Play(played, recs);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.skipped, 1u) << bad.m11;
        EXPECT_EQ(played.At(60, 60), RGB(0, 0, 0)) << bad.m11;
        EXPECT_EQ(played.At(90, 60), RGB(255, 255, 255)) << bad.m11;
    }
}
