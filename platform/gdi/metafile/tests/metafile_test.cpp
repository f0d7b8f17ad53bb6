/*
 * Draws one scene twice, once straight onto a canvas and once through a recorded EMF or WMF, and
 * compares the pixels. DrawScene takes any CDC, so the canvas and the recording context run the
 * same calls, and the canvas drawn directly is the expected picture. Later tests edit the recorded
 * bytes at fixed offsets, or pass hand-built and damaged ones, to reach cases the recorder does
 * not produce. Such edits rely on the EMF layout: a record starts with a 4-byte type and a 4-byte
 * size, and the header's fields lie at known positions.
 */
#include "platform/gdi/metafile/metafile.h"
#include "platform/gdi/metafile/metafile_dc.h"

#include "platform/gdi/tests/gdi_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace
{
// The canvas size in pixels. Frames are given in hundredths of a millimetre, so at 96 pixels an
// inch MulDiv turns 200 x 150 into 5292 x 3969.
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
    dc.SelectObject(&green);
    POINT zig[4] = {{110, 90}, {130, 130}, {150, 90}, {170, 130}};
    dc.Polyline(zig, 4);
    dc.MoveTo(5, 75);
    dc.LineTo(195, 75);
    // The box's centre is (155, 120). The two radials point right and up, so the counter-clockwise
    // default gives the upper right quarter.
    dc.Pie(120, 95, 190, 145, 190, 120, 155, 95);
    // The band is filled after the line at y = 75 and so covers it from x = 85 to 94. No later
    // shape reaches (90, 100), which a test reads as pure yellow.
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
    dc.SelectObject(oldFont);
    // The old objects go back before the local pens and brushes are destroyed, so that none is
    // deleted while still selected. Here oldPen replaces green, not red, which was displaced
    // earlier.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// Pixels that differ by more than the tolerance in any channel.
int CountDifferences(Canvas& a, Canvas& b, int tol = 40)
{
    // Both canvases must have the same size, since the loop runs over the first one's pixels and
    // uses the same index in the second.
    std::vector<uint32_t> pa = a.Pixels(), pb = b.Pixels();
    int n = 0;
    for (size_t i = 0; i < pa.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs((int)((pa[i] >> shift) & 0xFF) - (int)((pb[i] >> shift) & 0xFF)) > tol)
            {
                // A pixel counts once, however many of its channels differ. With the default
                // tolerance a difference of 40 passes and 41 counts.
                ++n;
                break;
            }
    return n;
}

// EXPECT is used here rather than ASSERT, because a fatal assertion returns without a value and
// cannot stand in a function that returns bytes.
std::vector<BYTE> RecordEmf()
{
    CMetaFileDC mdc;
    RECT frame{0, 0, MulDiv(W, 2540, 96), MulDiv(H, 2540, 96)};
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
    // The box of W x H units at 96 units an inch makes one logical unit one pixel, which is how
    // DrawScene's coordinates are meant. The plain WMF bytes must follow directly after this
    // header.
    MakePlaceableHeader(out.data(), 0, 0, W, H, 96);
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}
} // namespace

// Plays the same EMF through the handle functions at full size and through PlayEmfBytes into a
// smaller rectangle.
TEST(Metafile, RecordedEmfPlaysLikeTheDirectDrawing)
{
    Canvas direct(W, H), played(W, H);
    DrawScene(direct.dc);
    std::vector<BYTE> emf = RecordEmf();
    EmfHeaderInfo info;
    ASSERT_TRUE(ReadEmfHeader(emf.data(), emf.size(), &info));
    EXPECT_EQ(info.frame[2], MulDiv(W, 2540, 96));
    // The length 14 is passed because the text holds zero characters: 6 + 1 + 5 + 1 + 1. Built
    // from the pointer alone, the string would end after "Editor".
    EXPECT_EQ(info.description, std::u16string(u"Editor\0Scene\0\0", 14));

    HENHMETAFILE h = SetEnhMetaFileBits((UINT)emf.size(), emf.data());
    ASSERT_NE(h, nullptr);
    RECT rc{0, 0, W, H};
    EXPECT_TRUE(PlayEnhMetaFile(played.dc, h, &rc));
    // At most 149 of the 30000 pixels may differ, which leaves room for edges and text but not for
    // a missing shape of any size. The exact colours below are read well inside filled areas.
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
    // The target is (50, 40) to (150, 115). The point (65, 55) therefore shows the scene's (30,
    // 30), inside the blue rectangle, while (20, 20) would be blue only if the picture were played
    // unscaled at the origin.
    RECT small{50, 40, 50 + W / 2, 40 + H / 2};
    MetafilePlayResult r = PlayEmfBytes(&half.dc, emf.data(), emf.size(), small);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(half.At(50 + 15, 40 + 15), RGB(0, 0, 200));
    EXPECT_EQ(half.At(20, 20), RGB(255, 255, 255));
}

TEST(Metafile, PlaceableWmfPlaysLikeTheDirectDrawing)
{
    Canvas direct(W, H), played(W, H);
    DrawScene(direct.dc);
    std::vector<BYTE> wmf = RecordPlaceableWmf();
    // The checksum is the header's last word, stored low byte first in bytes 20 and 21, and must
    // equal the one computed from the header.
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
    // A null buffer asks only for the size. The second call must then write exactly that many
    // bytes.
    UINT n = GetWinMetaFileBits(h, 0, nullptr, MM_ANISOTROPIC, nullptr);
    ASSERT_GT(n, 0u);
    std::vector<BYTE> wmf(n);
    ASSERT_EQ(GetWinMetaFileBits(h, n, wmf.data(), MM_ANISOTROPIC, nullptr), n);
    // A mapping mode of MM_TEXT is refused with 0. The buffer is played right after this, so the
    // refused call must also leave the bytes from the first conversion as they were.
    EXPECT_EQ(GetWinMetaFileBits(h, n, wmf.data(), MM_TEXT, nullptr), 0u);

    Canvas fromWmf(W, H);
    RECT rc{0, 0, W, H};
    EXPECT_TRUE(PlayWmfBytes(&fromWmf.dc, wmf.data(), wmf.size(), &rc).ok);
    EXPECT_LT(CountDifferences(direct, fromWmf), W * H / 100);

    // The extents are in hundredths of a millimetre under MM_ANISOTROPIC and give the new EMF its
    // frame, which is why the header below must report 5292 again.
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
// Carries the replacement colour to the callback through its LPARAM, so it must outlive the
// enumeration.
struct Tint
{
    COLORREF tint;
};

// Overwrites the colour in the records that carry one, then plays the record, so the drawing that
// follows uses the tint. The offsets count from the record's start: SETPIXELV has a point after
// the 8 bytes of type and size, giving 16, and CREATEPEN has a handle index, a style and a
// two-part width, giving 24.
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
    // Offset 0 can mean "no colour" because the type field lies there. Records of other types are
    // played unchanged.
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
    r->nSize += 4096;
    ((std::vector<BOOL>*)results)->push_back(PlayEnhMetaFileRecord(dc, table, rec, (UINT)n));
    // Enumeration goes on even when the play failed, so the results cover the records after the
    // first as well.
    return 1;
}
} // namespace

// The size a record states after the callback has run must not be believed: 4096 more bytes would
// reach beyond the data handed to the callback. Playing such a record has to return FALSE.
TEST(Metafile, ARecordGrownByTheCallbackIsNotPlayed)
{
    std::vector<BYTE> emf = RecordEmf();
    HENHMETAFILE h = SetEnhMetaFileBits((UINT)emf.size(), emf.data());
    Canvas c(W, H);
    RECT rc{0, 0, W, H};
    std::vector<BOOL> results;
    EnumEnhMetaFile(c.dc, h, CALLBACK_Grow, &results, &rc);
    // Without this check the loop below would pass with nothing enumerated.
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
        // Canvas pixels hold red in bits 16 to 23, whereas a COLORREF holds it in the low byte, so
        // the channels are split here and put together again with RGB before the comparison with
        // the tint.
        int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // The tint has no red, so red alone tells how much of it covers the white. For r = 51 the
        // share is 0.8, and green must be near 255 - 0.8 * 115 = 163 and blue near 255 - 0.8 * 185
        // = 107. The factors are 255 - 140 and 255 - 70.
        double a = 1 - r / 255.0;
        bool onLine = std::abs(g - (255 - a * 115)) <= 4 && std::abs(b - (255 - a * 185)) <= 4;
        EXPECT_TRUE(onLine) << r << "," << g << "," << b;
        tinted += RGB(r, g, b) == t.tint;
        // One wrong pixel ends the loop, as a wrong shape would otherwise print thousands of
        // messages.
        if (HasFailure()) break;
    }
    // The filled rectangle alone spans about 70 x 50 = 3500 pixels, so an empty or nearly empty
    // picture, which passes the loop above, fails here.
    EXPECT_GT(tinted, 3000);
    // the stored metafile itself is untouched
    std::vector<BYTE> after(emf.size());
    // The callback wrote into the records it was given. Equal bytes show that it worked on
    // something other than the stored data.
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
    // Truncated data still gives a handle, since the header is whole. The loss shows only when the
    // play reaches the cut.
    ASSERT_NE(h, nullptr);
    Canvas c(W, H);
    EXPECT_FALSE(PlayEnhMetaFile(c.dc, h, &rc));
    EXPECT_EQ(c.At(30, 30), RGB(0, 0, 200)); // the first rectangle made it
    DeleteEnhMetaFile(h);

    std::vector<BYTE> wHalf(wmf.begin(), wmf.begin() + wmf.size() / 2);
    Canvas cw(W, H);
    MetafilePlayResult r = PlayWmfBytes(&cw.dc, wHalf.data(), wHalf.size(), &rc);
    EXPECT_FALSE(r.ok);
    EXPECT_GT(r.played, 0u);

    // every truncation and random damage: no read outside the block (the
    // sanitizer build checks), never a crash
    std::mt19937 rng(1234);
    // Even rounds use the EMF and odd ones the WMF. Rounds 0 to 39 cut the data to (round + 1) /
    // 41 of its length, so 4100 bytes would leave 1000 in round 9; the later rounds keep the full
    // length and change bytes. Play results are ignored, because damaged input may still play.
    for (int round = 0; round < 120; ++round)
    {
        const std::vector<BYTE>& src = round % 2 ? wmf : emf;
        std::vector<BYTE> bad(
            src.begin(), src.begin() + (round < 40 ? src.size() * (round + 1) / 41 : src.size()));
        // The XOR value lies between 1 and 255, never 0, so each step really changes the byte it
        // picks.
        if (round >= 40)
            for (int k = 0; k < 6; ++k)
                bad[rng() % bad.size()] ^= (BYTE)(1 + rng() % 255);
        Canvas t(60, 40);
        RECT small{0, 0, 60, 40};
        if (round % 2)
            PlayWmfBytes(&t.dc, bad.data(), bad.size(), &small);
        else
            PlayEmfBytes(&t.dc, bad.data(), bad.size(), small);
    }
    // Ten bytes cannot hold an EMF header, so no handle is made, unlike for the half file above.
    EXPECT_EQ(SetEnhMetaFileBits(10, emf.data()), nullptr);
}

// A DIB record whose colour table lies beyond the header size the record
// states is skipped like an unknown record: only the stated bytes are
// handed on, so the table would be read past them.
TEST(Metafile, DibRecordWhoseColourTableOverrunsItsStatedHeaderIsSkipped)
{
    // 2 x 2 pixels of 8 bits, all of colour 3, which is red; the recording
    // keeps as many colours as the picture has pixels
    std::vector<BYTE> dib(40 + 256 * 4 + 2 * 4, 0);
    // A colour count of 0 means the full 256 entries at 8 bits, so the pixels start at 40 + 256 *
    // 4 = 1064. Each row of 2 pixels is padded to 4 bytes.
    const BITMAPINFOHEADER bh{40, 2, 2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(dib.data(), &bh, sizeof bh);
    // Entries are stored blue, green, red, reserved. Entry 3 starts at 40 + 12, and its red byte
    // is at 54.
    dib[40 + 3 * 4 + 2] = 255;
    std::memset(dib.data() + 40 + 256 * 4, 3, 2 * 4);
    CMetaFileDC mdc;
    RECT frame{0, 0, MulDiv(W, 2540, 96), MulDiv(H, 2540, 96)};
    ASSERT_TRUE(mdc.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
    ASSERT_EQ(mdc.StretchDIBits(0, 0, W, H, 0, 0, 2, 2, dib.data() + 40 + 256 * 4,
                                (const BITMAPINFO*)dib.data(), DIB_RGB_COLORS, SRCCOPY),
              2);
    std::vector<BYTE> recorded = mdc.CloseBytes();
    std::vector<BYTE> shortHeader = recorded;
    // Offset 0 belongs to the header record, so it can serve as "not found" for the DIB record.
    size_t at = 0;
    WalkEmfRecords(shortHeader.data(), shortHeader.size(),
                   [&](const MetaRecord& r)
                   {
                       // Type 81 is STRETCHDIBITS. The offset is kept instead of the pointer so
                       // that the edit below reads as a position in the copy.
                       if (r.type == 81) at = (size_t)(r.data - shortHeader.data());
                       return true;
                   });
    ASSERT_NE(at, 0u);
    // 40 bytes are the info header without its colour table. The field at offset 52 of the record
    // states the header's size; the table's bytes stay in place, and only the stated size shrinks.
    const DWORD headerOnly = 40;
    std::memcpy(shortHeader.data() + at + 52, &headerOnly, 4);

    // A skipped record and a failed play are separate outcomes: the second case skips its picture
    // yet is ok because its end record is reached, while the third has no end record and fails as
    // well.
    struct Case
    {
        const char* what;
        std::vector<BYTE> emf;
        bool complete; // it ends with its end record
        size_t skipped;
        COLORREF centre;
    } cases[] = {
        {"as recorded", recorded, true, 0, RGB(255, 0, 0)},
        {"stated header size without the table", shortHeader, true, 1, RGB(255, 255, 255)},
        {"found by trying arbitrary bytes",
         FromHex("010000008800000000ffe30000000000c7000000960000000000000000000000ac140000810f00"
                 "0020454d46000001000009000051000000060000000e00630065006e0065000000000026000000"
                 "1c000000010000000000000003000000c80000000000250000000c000000020000002b00000018"
                 "0000000a000000250000000c0000001800000051000000a0000000000000000000000013000000"
                 "0b0000000000000000000000000000000000000005000000030000005000000034000000880000"
                 "0018000000000000002000cc00140000000c000000280000000500000003000000010008000000"
                 "00000000000000000000000000000400000000000000d3f81d42678cb1d6fb20456a8fb4d9fe23"
                 "fe23ffffffffffffff157398bde1fd2c76510000008800"),
         false, 1, RGB(255, 255, 255)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Canvas canvas(W, H);
        MetafilePlayResult r = PlayEmfBytes(&canvas.dc, c.emf.data(), c.emf.size(), {0, 0, W, H});
        EXPECT_EQ(r.ok, c.complete) << r.error.GetString();
        EXPECT_EQ(r.skipped, c.skipped);
        // The bitmap is stretched over the whole canvas, so the centre is red if it was drawn and
        // stays white if it was skipped.
        EXPECT_EQ(canvas.At(W / 2, H / 2), c.centre);
    }
}

// The frame's sides are subtracted without overflow, and a picture larger
// than the 16-bit window extent of a WMF is refused rather than cut short.
TEST(Metafile, EmfToWmfRefusesAFrameWhoseSizeDoesNotFit)
{
    // The frame holds left, top, right and bottom in hundredths of a millimetre. In the first case
    // 3969 - INT_MIN does not fit in 32 bits. In the last, 900000 is about 34016 pixels at 96 an
    // inch, above the 32767 a signed 16-bit extent can hold.
    struct Case
    {
        const char* what;
        LONG frame[4];
    } cases[] = {
        {"top at the lowest value", {0, INT_MIN, 5292, 3969}},
        {"from the lowest to the highest value", {INT_MIN, 0, INT_MAX, 3969}},
        {"nine metres wide", {0, 0, 900000, 3969}},
    };
    std::vector<BYTE> recorded = RecordEmf();
    std::vector<std::vector<BYTE>> inputs;
    for (const Case& c : cases)
    {
        inputs.push_back(recorded);
        // The frame follows the type, the size and the 16 bytes of bounds in the header, hence
        // offset 24. The rest of the recording stays valid.
        std::memcpy(inputs.back().data() + 24, c.frame, sizeof c.frame);
    }
    // found by trying arbitrary bytes: the first case's frame
    inputs.push_back(FromHex("01000000690000000000000000000000c70000009600000000000000000000"
                             "80ac140000810f000020454d4600000104000700c700000096003200000000"
                             "00000000002c00320000002e00000000200000002c00320000002e00000000"
                             "200000003c0000143c000000"));
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        SCOPED_TRACE(i < std::size(cases) ? cases[i].what : "found");
        HENHMETAFILE h = SetEnhMetaFileBits((UINT)inputs[i].size(), inputs[i].data());
        // The handle must be made even with such a frame, so that the refusal tested is the
        // conversion's own.
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GetWinMetaFileBits(h, 0, nullptr, MM_ANISOTROPIC, nullptr), 0u);
        DeleteEnhMetaFile(h);
    }
    // The unedited recording converts, which shows that the frame alone caused the refusals above.
    HENHMETAFILE h = SetEnhMetaFileBits((UINT)recorded.size(), recorded.data());
    EXPECT_GT(GetWinMetaFileBits(h, 0, nullptr, MM_ANISOTROPIC, nullptr), 0u);
    DeleteEnhMetaFile(h);
}

TEST(Metafile, ScalingWorldTransformsMoveThePicture)
{
    // a 10 x 10 rectangle, then the world scaled by 2 and moved by (20, 10)
    CMetafileWriter w(MetafileKind::Emf);
    LONG frame[4] = {0, 0, MulDiv(W, 2540, 96), MulDiv(H, 2540, 96)}, px[2] = {1024, 768},
         mm[2] = {271, 203};
    w.SetEmfHeader(frame, nullptr, 0, px, mm);
    // The device size again in micrometres: 1024 pixels at 96 an inch are 270933, where the whole
    // millimetres above round to 271.
    w.SetEmfMicrometers(1024 * 25400 / 96, 768 * 25400 / 96);
    int brush = w.CreateBrush(BS_SOLID, RGB(0, 0, 0), 0);
    w.SelectObject(brush);
    std::vector<BYTE> emf = w.Finish();
    // insert SETWORLDTRANSFORM and a RECTANGLE before the end record
    std::vector<BYTE> xf(32, 0), rect(24, 0);
    auto put = [](BYTE* p, DWORD v) { std::memcpy(p, &v, 4); };
    auto putf = [](BYTE* p, float v) { std::memcpy(p, &v, 4); };
    put(xf.data(), 35), put(xf.data() + 4, 32);
    // After type and size come m11, m12, m21, m22, dx and dy as floats. The cross terms at 12 and
    // 16 stay 0, so a point x, y goes to 2x + 20, 2y + 10.
    putf(xf.data() + 8, 2), putf(xf.data() + 20, 2), putf(xf.data() + 24, 20),
        putf(xf.data() + 28, 10);
    // Left and top stay 0 from the vector's fill; right and bottom at 16 and 20 become 10.
    put(rect.data(), 43), put(rect.data() + 4, 24), put(rect.data() + 16, 10),
        put(rect.data() + 20, 10);
    // The end record is 20 bytes long. Both inserts go directly before it, so the transform,
    // inserted first, precedes the rectangle it has to act on.
    emf.insert(emf.end() - 20, xf.begin(), xf.end());
    emf.insert(emf.end() - 20, rect.begin(), rect.end());
    // The header's total size at offset 48 must include the inserted records.
    put(emf.data() + 48, (DWORD)emf.size());
    Canvas c(W, H);
    MetafilePlayResult r = PlayEmfBytes(&c.dc, emf.data(), emf.size(), RECT{0, 0, W, H});
    EXPECT_TRUE(r.ok) << r.error.GetString();
    EXPECT_EQ(r.skipped, 0u);
    // The rectangle lands on (20, 10) to (40, 30). This point is its centre; the next two lie left
    // of it and just past its lower right corner, so a wrong scale or offset shows.
    EXPECT_EQ(c.At(30, 20), RGB(0, 0, 0));
    EXPECT_EQ(c.At(15, 20), RGB(255, 255, 255));
    EXPECT_EQ(c.At(42, 32), RGB(255, 255, 255));
}

TEST(Metafile, DrawTextIsRecordedLineByLine)
{
    // One drawing for both contexts. It returns the height from the first DrawText only, and gives
    // the old font back before the local one is destroyed.
    auto draw = [](CDC& dc)
    {
        CFont font;
        font.CreateFont(-14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        CFont* old = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        CRect box(10, 10, 190, 60);
        int h = dc.DrawText("Centred", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        CRect lines(10, 70, 190, 140);
        dc.DrawText("first\nsecond", -1, &lines, DT_LEFT);
        dc.SelectObject(old);
        return h;
    };
    Canvas direct(W, H), played(W, H);
    EXPECT_GT(draw(direct.dc), 0);
    CMetaFileDC mdc;
    RECT frame{0, 0, MulDiv(W, 2540, 96), MulDiv(H, 2540, 96)};
    ASSERT_TRUE(mdc.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
    EXPECT_GT(draw(mdc), 0);
    CRect wrap(0, 0, 50, 50);
    // Word wrapping is not recorded and returns 0. The direct picture has no such text either, so
    // the comparison below expects none in the played one.
    EXPECT_EQ(mdc.DrawText("a b c", -1, &wrap, DT_WORDBREAK), 0);
    std::vector<BYTE> emf = mdc.CloseBytes();
    EXPECT_TRUE(PlayEmfBytes(&played.dc, emf.data(), emf.size(), RECT{0, 0, W, H}).ok);
    int inkDirect = 0, inkPlayed = 0;
    for (uint32_t p : direct.Pixels())
        inkDirect += p != 0xFFFFFF;
    for (uint32_t p : played.Pixels())
        inkPlayed += p != 0xFFFFFF;
    // Guards the relative limits below, which two blank canvases would otherwise nearly meet. They
    // are shares of the inked pixels, not of the canvas, because text covers so little of it.
    EXPECT_GT(inkDirect, 100);
    EXPECT_NEAR(inkPlayed, inkDirect, inkDirect / 5);
    EXPECT_LT(CountDifferences(direct, played), inkDirect / 3);
}
