/*
 * Records one scene as an EMF and as a placeable WMF, plays the bytes back and compares the result
 * with the same scene drawn directly. DrawScene feeds both sides, and CountDifferences allows for
 * small rounding and smoothing differences, while single pixels in flat areas are compared
 * exactly. Further tests convert between the two formats, change records from an enumeration
 * callback, and play cut or corrupted bytes. Each test records its own metafile, so they share no
 * state beyond the display metrics that each Canvas sets.
 */
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_dc.h"

#include "gdi_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

namespace
{
// Scene size in pixels. At 96 dpi the frame becomes 5292 by 3969 hundredths of a millimetre.
const int W = 200, H = 150;

// A drawing with pens, brushes, fills, text and a bitmap-free mix of shapes.
void DrawScene(CDC& dc)
{
    CPen red(PS_SOLID, 3, RGB(220, 0, 0));
    CBrush blue(RGB(0, 0, 200));
    CPen* oldPen = dc.SelectObject(&red);
    CBrush* oldBrush = dc.SelectObject(&blue);
    dc.Rectangle(10, 10, 80, 60);
    dc.Ellipse(100, 10, 180, 70);
    POINT tri[3] = {{20, 140}, {60, 80}, {100, 140}};
    dc.Polygon(tri, 3);
    CPen green(PS_SOLID, 1, RGB(0, 150, 0));
    // The returned pen is not kept, because oldPen already holds the one to restore.
    dc.SelectObject(&green);
    POINT zig[4] = {{110, 90}, {130, 130}, {150, 90}, {170, 130}};
    dc.Polyline(zig, 4);
    dc.MoveTo(5, 75);
    dc.LineTo(195, 75);
    dc.Pie(120, 95, 190, 145, 190, 120, 155, 95);
    CRect band(85, 20, 95, 140);
    CBrush yellow(RGB(255, 210, 0));
    dc.FillRect(&band, &yellow);
    dc.SetPixel(2, 2, RGB(10, 20, 30));
    CFont font;
    font.CreateFont(-16, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(90, 0, 90));
    dc.TextOut(12, 100, "Metafile", 8);
    // The original objects go back in before the local font, pens and brushes are destroyed, so
    // the DC is not left holding a dead object. Text colour and background mode stay changed.
    dc.SelectObject(oldFont);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// Pixels that differ by more than the tolerance in any channel.
int CountDifferences(Canvas& a, Canvas& b, int tol = 40)
{
    // Both canvases must have the same size, since the second is indexed by the first one's pixel
    // count.
    std::vector<uint32_t> pa = a.Pixels(), pb = b.Pixels();
    int n = 0;
    for (size_t i = 0; i < pa.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs((int)((pa[i] >> shift) & 0xFF) - (int)((pb[i] >> shift) & 0xFF)) > tol)
            {
                ++n;
                // A pixel counts once, however many of its channels differ.
                break;
            }
    return n;
}

std::vector<BYTE> RecordEmf()
{
    CMetaFileDC mdc;
    RECT frame{0, 0, MulDiv(W, 2540, 96), MulDiv(H, 2540, 96)};
    // EXPECT is used here because a gtest ASSERT returns without a value, which a function
    // returning bytes cannot do.
    EXPECT_TRUE(mdc.CreateEnhanced(nullptr, nullptr, &frame, "Editor\0Scene\0\0"));
    DrawScene(mdc);
    return mdc.CloseBytes();
}

std::vector<BYTE> RecordPlaceableWmf()
{
    CMetaFileDC mdc;
    EXPECT_TRUE(mdc.Create());
    DrawScene(mdc);
    std::vector<BYTE> bits = mdc.CloseBytes();
    std::vector<BYTE> out(kPlaceableHeaderSize);
    // The recorded bits carry no placeable header, so one is built for the box 0,0 to W,H at 96
    // units per inch and put in front of them.
    MakePlaceableHeader(out.data(), 0, 0, W, H, 96);
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}
} // namespace

TEST(Metafile, RecordedEmfPlaysLikeTheDirectDrawing)
{
    Canvas direct(W, H), played(W, H);
    DrawScene(direct.dc);
    std::vector<BYTE> emf = RecordEmf();
    EmfHeaderInfo info;
    ASSERT_TRUE(ReadEmfHeader(emf.data(), emf.size(), &info));
    EXPECT_EQ(info.frame[2], MulDiv(W, 2540, 96));
    // The length is given because the text holds embedded nulls: 6 + 1 + 5 + 1 + 1 = 14
    // characters.
    EXPECT_EQ(info.description, std::u16string(u"Editor\0Scene\0\0", 14));

    HENHMETAFILE h = SetEnhMetaFileBits((UINT)emf.size(), emf.data());
    ASSERT_NE(h, nullptr);
    RECT rc{0, 0, W, H};
    EXPECT_TRUE(PlayEnhMetaFile(played.dc, h, &rc));
    // At most 149 of the 30000 pixels may differ noticeably.
    EXPECT_LT(CountDifferences(direct, played), W * H / 200);
    EXPECT_EQ(played.At(30, 30), RGB(0, 0, 200));
    EXPECT_EQ(played.At(90, 100), RGB(255, 210, 0));
    EXPECT_EQ(played.At(2, 2), RGB(10, 20, 30));
    // the target's own state is back as it was
    EXPECT_EQ(played.dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(played.dc.GetBkMode(), OPAQUE);
    DeleteEnhMetaFile(h);

    // fitted into a rectangle of half the size, at an offset
    Canvas half(W, H);
    RECT small{50, 40, 50 + W / 2, 40 + H / 2};
    MetafilePlayResult r = PlayEmfBytes(&half.dc, emf.data(), emf.size(), small);
    EXPECT_TRUE(r.ok);
    // Scene point 30,30 lies in the blue rectangle; halved and shifted by 50,40 it lands at 65,55.
    // Point 20,20 is outside the target and must stay white.
    EXPECT_EQ(half.At(50 + 15, 40 + 15), RGB(0, 0, 200));
    EXPECT_EQ(half.At(20, 20), RGB(255, 255, 255));
}

TEST(Metafile, PlaceableWmfPlaysLikeTheDirectDrawing)
{
    Canvas direct(W, H), played(W, H);
    DrawScene(direct.dc);
    std::vector<BYTE> wmf = RecordPlaceableWmf();
    // The stored checksum is in bytes 20 and 21 of the header, low byte first.
    EXPECT_EQ(PlaceableChecksum(wmf.data()), wmf[20] | (wmf[21] << 8));
    RECT rc{0, 0, W, H};
    MetafilePlayResult r = PlayWmfBytes(&played.dc, wmf.data(), wmf.size(), &rc);
    EXPECT_TRUE(r.ok) << r.error.GetString();
    EXPECT_EQ(r.skipped, 0u);
    EXPECT_LT(CountDifferences(direct, played), W * H / 200);

    HMETAFILE hm = SetMetaFileBitsEx((UINT)wmf.size(), wmf.data());
    ASSERT_NE(hm, nullptr);
    Canvas again(W, H);
    EXPECT_TRUE(PlayMetaFile(again.dc, hm, nullptr)); // at its own coordinates
    EXPECT_LT(CountDifferences(direct, again), W * H / 200);
    DeleteMetaFile(hm);
}

TEST(Metafile, ConversionsBetweenEmfAndWmfKeepThePicture)
{
    Canvas direct(W, H);
    DrawScene(direct.dc);
    std::vector<BYTE> emf = RecordEmf();
    HENHMETAFILE h = SetEnhMetaFileBits((UINT)emf.size(), emf.data());
    // With no buffer the call returns the size needed; the second call fills the buffer. MM_TEXT
    // is expected to be refused with 0.
    UINT n = GetWinMetaFileBits(h, 0, nullptr, MM_ANISOTROPIC, nullptr);
    ASSERT_GT(n, 0u);
    std::vector<BYTE> wmf(n);
    ASSERT_EQ(GetWinMetaFileBits(h, n, wmf.data(), MM_ANISOTROPIC, nullptr), n);
    EXPECT_EQ(GetWinMetaFileBits(h, n, wmf.data(), MM_TEXT, nullptr), 0u);

    Canvas fromWmf(W, H);
    RECT rc{0, 0, W, H};
    EXPECT_TRUE(PlayWmfBytes(&fromWmf.dc, wmf.data(), wmf.size(), &rc).ok);
    EXPECT_LT(CountDifferences(direct, fromWmf), W * H / 100);

    // Gives the picture's size in hundredths of a millimetre, which must come back as the frame of
    // the converted EMF.
    METAFILEPICT mfp{MM_ANISOTROPIC, MulDiv(W, 2540, 96), MulDiv(H, 2540, 96), nullptr};
    HENHMETAFILE back = SetWinMetaFileBits(n, wmf.data(), nullptr, &mfp);
    ASSERT_NE(back, nullptr);
    ENHMETAHEADER hdr;
    ASSERT_EQ(GetEnhMetaFileHeader(back, sizeof hdr, &hdr), sizeof hdr);
    EXPECT_EQ(hdr.rclFrame.right, MulDiv(W, 2540, 96));
    Canvas roundTrip(W, H);
    EXPECT_TRUE(PlayEnhMetaFile(roundTrip.dc, back, &rc));
    EXPECT_LT(CountDifferences(direct, roundTrip), W * H / 100);
    DeleteEnhMetaFile(back);
    DeleteEnhMetaFile(h);
}

namespace
{
struct Tint
{
    COLORREF tint;
};

// Overwrites the colour inside a record, then plays the record. The offset depends on the record's
// layout: a pen has its index, style and two width values after the 8-byte record head, so its
// colour starts at 24. Records of other types keep offset 0 and are played unchanged. Returning 1
// continues the enumeration.
int CALLBACK_Tint(HDC dc, HANDLETABLE* table, const ENHMETARECORD* rec, int n, LPARAM data)
{
    COLORREF tint = ((Tint*)data)->tint;
    ENHMETARECORD* r = const_cast<ENHMETARECORD*>(rec);
    BYTE* p = (BYTE*)r;
    size_t at = 0;
    switch (r->iType)
    {
    case 15: // SETPIXELV
    case 39: // CREATEBRUSHINDIRECT
        at = 16;
        break;
    case 24: // SETTEXTCOLOR
    case 25: // SETBKCOLOR
        at = 8;
        break;
    case 38: // CREATEPEN
        at = 24;
        break;
    }
    if (at) std::memcpy(p + at, &tint, 4);
    PlayEnhMetaFileRecord(dc, table, rec, (UINT)n);
    return 1;
}
} // namespace

namespace
{
// A careless callback that grows each record's size before playing it.
int CALLBACK_Grow(HDC dc, HANDLETABLE* table, const ENHMETARECORD* rec, int n, LPARAM results)
{
    ENHMETARECORD* r = const_cast<ENHMETARECORD*>(rec);
    // The record now claims 4096 bytes more than it has, so playing it by its size would read past
    // its end.
    r->nSize += 4096;
    ((std::vector<BOOL>*)results)->push_back(PlayEnhMetaFileRecord(dc, table, rec, (UINT)n));
    return 1;
}
} // namespace

TEST(Metafile, ARecordGrownByTheCallbackIsNotPlayed)
{
    std::vector<BYTE> emf = RecordEmf();
    HENHMETAFILE h = SetEnhMetaFileBits((UINT)emf.size(), emf.data());
    Canvas c(W, H);
    RECT rc{0, 0, W, H};
    std::vector<BOOL> results;
    EnumEnhMetaFile(c.dc, h, CALLBACK_Grow, &results, &rc);
    // Without this check an enumeration that never called back would pass the loop below.
    ASSERT_FALSE(results.empty());
    for (BOOL r : results)
        EXPECT_FALSE(r);
    DeleteEnhMetaFile(h);
}

TEST(Metafile, EnumerationRewritesEveryColourIntoTheTint)
{
    std::vector<BYTE> emf = RecordEmf();
    HENHMETAFILE h = SetEnhMetaFileBits((UINT)emf.size(), emf.data());
    Canvas c(W, H);
    RECT rc{0, 0, W, H};
    Tint t{RGB(0, 140, 70)};
    EXPECT_TRUE(EnumEnhMetaFile(c.dc, h, CALLBACK_Tint, &t, &rc));
    // every pixel lies between white and the tint (text edges are smoothed)
    int tinted = 0;
    for (uint32_t p : c.Pixels())
    {
        int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // The red channel gives the coverage, as the tint has no red. Green then falls by up to
        // 255 - 140 = 115 and blue by up to 255 - 70 = 185; at half coverage they are about 197
        // and 162.
        double a = 1 - r / 255.0;
        bool onLine = std::abs(g - (255 - a * 115)) <= 4 && std::abs(b - (255 - a * 185)) <= 4;
        EXPECT_TRUE(onLine) << r << "," << g << "," << b;
        tinted += RGB(r, g, b) == t.tint;
        if (HasFailure()) break;
    }
    // A blank white canvas would satisfy the line test, so enough pixels must have the exact tint.
    EXPECT_GT(tinted, 3000);
    // the stored metafile itself is untouched
    std::vector<BYTE> after(emf.size());
    GetEnhMetaFileBits(h, (UINT)after.size(), after.data());
    EXPECT_EQ(after, emf);
    DeleteEnhMetaFile(h);
}

TEST(Metafile, DamagedMetafilesPlayWhatTheyCanAndReportFailure)
{
    std::vector<BYTE> emf = RecordEmf();
    std::vector<BYTE> wmf = RecordPlaceableWmf();
    RECT rc{0, 0, W, H};

    // cut in half: the first shapes are drawn, the play fails
    std::vector<BYTE> half(emf.begin(), emf.begin() + emf.size() / 2);
    HENHMETAFILE h = SetEnhMetaFileBits((UINT)half.size(), half.data());
    ASSERT_NE(h, nullptr);
    Canvas c(W, H);
    EXPECT_FALSE(PlayEnhMetaFile(c.dc, h, &rc));
    EXPECT_EQ(c.At(30, 30), RGB(0, 0, 200)); // the first rectangle made it
    DeleteEnhMetaFile(h);

    std::vector<BYTE> wHalf(wmf.begin(), wmf.begin() + wmf.size() / 2);
    Canvas cw(W, H);
    MetafilePlayResult r = PlayWmfBytes(&cw.dc, wHalf.data(), wHalf.size(), &rc);
    EXPECT_FALSE(r.ok);
    // The records before the cut must have been played, not refused along with the whole file.
    EXPECT_GT(r.played, 0u);

    // every truncation and random damage: no read outside the block (the
    // sanitizer build checks), never a crash
    std::mt19937 rng(1234);
    for (int round = 0; round < 120; ++round)
    {
        const std::vector<BYTE>& src = round % 2 ? wmf : emf;
        // Even rounds use the EMF and odd ones the WMF. Rounds 0 to 39 keep from 1/41 to 40/41 of
        // the bytes; later rounds keep the full length and damage bytes instead.
        std::vector<BYTE> bad(
            src.begin(), src.begin() + (round < 40 ? src.size() * (round + 1) / 41 : src.size()));
        if (round >= 40)
            for (int k = 0; k < 6; ++k)
                bad[rng() % bad.size()] ^= (BYTE)(1 + rng() % 255);
        Canvas t(60, 40);
        RECT small{0, 0, 60, 40};
        // The results are not checked, because a damaged file may still play to its end.
        if (round % 2)
            PlayWmfBytes(&t.dc, bad.data(), bad.size(), &small);
        else
            PlayEmfBytes(&t.dc, bad.data(), bad.size(), small);
    }
    // Ten bytes cannot hold an EMF header, so no handle is made.
    EXPECT_EQ(SetEnhMetaFileBits(10, emf.data()), nullptr);
}
