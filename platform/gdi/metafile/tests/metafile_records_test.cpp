/*
 * Writes one small drawing through CMetafileWriter in either format, then reads the bytes back
 * with the record library's header readers, walkers and colour rewriter. WriteSample is the shared
 * source of bytes and builds a new writer on each call, because a writer is spent after Finish.
 * TypesOf reduces a block to its list of record types, so the tests can compare order and count.
 * The damage test patches copies of good samples at fixed byte offsets, so a change to the drawing
 * or its order can shift the expected lists, counts and offsets.
 */
#include "platform/gdi/metafile/metafile_records.h"
#include "platform/gdi/metafile/metafile_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
DWORD ReadU32(const BYTE* p)
{
    // The top byte is widened to DWORD first; as a plain int, a value of 0x80 or more shifted by
    // 24 would run into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24);
}
WORD U16(const BYTE* p)
{
    return (WORD)(p[0] | (p[1] << 8));
}

// A small drawing with every kind of object, written to either format.
std::vector<BYTE> WriteSample(MetafileKind kind, bool placeable = true)
{
    CMetafileWriter w(kind);
    if (kind == MetafileKind::Emf)
    {
        LONG frame[4] = {0, 0, 2645, 2645}, px[2] = {1024, 768}, mm[2] = {271, 203};
        // sizeof counts the literal's own terminator too: 7 + 1 + 6 + 1 + 1 = 16 bytes, the length
        // the EMF test expects back in UTF-16 units.
        const char desc[] = "Diagram\0Sample\0";
        w.SetEmfHeader(frame, desc, sizeof desc, px, mm);
    }
    else if (placeable)
        w.SetPlaceable(0, 0, 100, 100, 96);
    w.SetMapMode(8); // MM_ANISOTROPIC
    w.SetWindowOrg(0, 0);
    w.SetWindowExt(100, 100);
    int pen = w.CreatePen(0, 2, RGB(200, 0, 0));
    int brush = w.CreateBrush(0, RGB(0, 128, 255), 0);
    MetafileFont f;
    f.height = -12;
    f.faceName = "Arial";
    int font = w.CreateFont(f);
    w.SelectObject(pen);
    w.SelectObject(brush);
    w.SelectObject(font);
    w.Rectangle(10, 10, 60, 40);
    w.Ellipse(20, 50, 80, 90);
    MetafilePoint pts[3] = {{5, 95}, {50, 60}, {95, 95}};
    w.Polyline(pts, 3);
    w.SetTextColor(RGB(0, 90, 0));
    w.SetBkColor(RGB(255, 255, 200));
    w.SetPixel(1, 1, RGB(9, 9, 9));
    int dx[2] = {7, 7};
    w.ExtTextOut(10, 45, 0, nullptr, "Hi", dx);
    w.SelectStockObject(7); // BLACK_PEN
    w.DeleteObject(pen);
    return w.Finish();
}

std::vector<DWORD> TypesOf(const std::vector<BYTE>& mf, bool emf)
{
    std::vector<DWORD> types;
    // Answers true for each record so that the walk goes on to the end record.
    auto fn = [&](const MetaRecord& r)
    {
        types.push_back(r.type);
        return true;
    };
    MetaWalkResult res =
        emf ? WalkEmfRecords(mf.data(), mf.size(), fn) : WalkWmfRecords(mf.data(), mf.size(), fn);
    EXPECT_TRUE(res.complete) << res.error.GetString();
    EXPECT_EQ(res.skipped, 0u);
    return types;
}
} // namespace

TEST(PlaceableHeader, ChecksumIsTheXorOfTheFirstTenWords)
{
    BYTE h[22] = {};
    // the key, then words chosen so that all ten XOR to 0x1234
    WORD words[10] = {0xCDD7, 0x9AC6, 0, 0x1000, 0x0200, 0x0030, 0x0004, 0x00FF, 0, 0};
    WORD partial = 0;
    for (int i = 0; i < 9; ++i)
        partial ^= words[i];
    // The first nine words XOR to 0x45DA, so the tenth becomes 0x45DA ^ 0x1234 = 0x57EE and all
    // ten give 0x1234.
    words[9] = partial ^ 0x1234;
    for (int i = 0; i < 10; ++i)
        h[2 * i] = (BYTE)words[i], h[2 * i + 1] = (BYTE)(words[i] >> 8);
    SetPlaceableChecksum(h);
    EXPECT_EQ(U16(h + 20), 0x1234);
    EXPECT_EQ(PlaceableChecksum(h), 0x1234);

    BYTE made[22];
    // The negative left edge shows that the box survives as signed 16-bit values.
    MakePlaceableHeader(made, -5, 0, 300, 200, 1440);
    PlaceableInfo info;
    ASSERT_TRUE(ReadPlaceableHeader(made, sizeof made, &info));
    EXPECT_EQ(info.left, -5);
    EXPECT_EQ(info.right, 300);
    EXPECT_EQ(info.unitsPerInch, 1440);
    EXPECT_EQ(info.checksum, PlaceableChecksum(made));
    // One byte short of the 22-byte header, so the length alone must refuse it though the bytes
    // are valid.
    EXPECT_FALSE(IsPlaceableHeader(made, 21));
}

TEST(MetafileWriter, EmfCarriesFrameDescriptionCountsAndRecords)
{
    std::vector<BYTE> emf = WriteSample(MetafileKind::Emf);
    ASSERT_TRUE(IsEmfHeader(emf.data(), emf.size()));
    EmfHeaderInfo h;
    ASSERT_TRUE(ReadEmfHeader(emf.data(), emf.size(), &h));
    EXPECT_EQ(h.frame[2], 2645);
    EXPECT_EQ(h.nBytes, emf.size());
    // The explicit length keeps the embedded NULs; without it the string would end after
    // "Diagram".
    EXPECT_EQ(h.description, std::u16string(u"Diagram\0Sample\0\0", 16));
    EXPECT_EQ(h.device[0], 1024);
    EXPECT_EQ(h.millimeters[1], 203);
    EXPECT_EQ(h.nHandles, 4); // three objects and the reserved index 0

    std::vector<DWORD> types = TypesOf(emf, true);
    EXPECT_EQ(types.size(), h.nRecords);
    // In the order of the calls in WriteSample, between the header (1) and the end record (14).
    // The three 37s select pen, brush and font, the later one selects the stock pen, and 87 is the
    // polyline with 16-bit points.
    const std::vector<DWORD> expect = {1,  17, 10, 9,  38, 39, 82, 37, 37, 37,
                                       43, 42, 87, 24, 25, 15, 84, 37, 40, 14};
    EXPECT_EQ(types, expect);
}

TEST(MetafileWriter, PlaceableWmfHasValidHeadersAndRecords)
{
    std::vector<BYTE> wmf = WriteSample(MetafileKind::Wmf);
    PlaceableInfo info;
    ASSERT_TRUE(ReadPlaceableHeader(wmf.data(), wmf.size(), &info));
    EXPECT_EQ(info.right, 100);
    EXPECT_EQ(info.unitsPerInch, 96);
    EXPECT_EQ(info.checksum, PlaceableChecksum(wmf.data()));
    // The standard header starts after the 22 placeable bytes. Its own size is 9 words, and its
    // file size, also in words, leaves the placeable header out.
    const BYTE* std = wmf.data() + 22;
    EXPECT_EQ(U16(std + 2), 9);
    EXPECT_EQ(ReadU32(std + 6) * 2, wmf.size() - 22);
    EXPECT_EQ(U16(std + 10), 4); // pen, brush, font, the stock pen's stand-in

    std::vector<DWORD> types = TypesOf(wmf, false);
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), 0x0103u); // SETMAPMODE
    EXPECT_EQ(types.back(), 0u);       // EOF
    // plain (not placeable) files walk as well
    std::vector<BYTE> plain = WriteSample(MetafileKind::Wmf, false);
    EXPECT_EQ(TypesOf(plain, false), types);
    EXPECT_EQ(plain.size() + 22, wmf.size());
}

TEST(MetafileWriter, WmfRefusesWhatItCannotHold)
{
    CMetafileWriter w(MetafileKind::Wmf);
    EXPECT_FALSE(w.BeginPath());
    MetafilePoint b[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    EXPECT_FALSE(w.PolyBezier(b, 4));
    // No object has been created, so index 3 names an empty slot.
    EXPECT_FALSE(w.SelectObject(3));
    int dx[1] = {5};
    // Three UTF-8 bytes make one character, so a single advance is enough.
    EXPECT_TRUE(
        w.ExtTextOut(0, 0, 0, nullptr, "\xE2\x82\xAC", dx)); // the euro sign fits the code page
    EXPECT_FALSE(w.ExtTextOut(0, 0, 0, nullptr, "ab", nullptr));
}

TEST(MetafileColors, RewritingReachesEveryPenBrushTextAndPixelColour)
{
    std::vector<BYTE> emf = WriteSample(MetafileKind::Emf);
    std::vector<COLORREF> seen;
    size_t n = RewriteEmfColors(emf.data(), emf.size(),
                                [&](COLORREF c)
                                {
                                    seen.push_back(c);
                                    return RGB(1, 2, 3);
                                });
    EXPECT_EQ(n, 5u); // pen, brush, text, background, pixel
    EXPECT_EQ(seen[0], RGB(200, 0, 0));
    EXPECT_EQ(seen[1], RGB(0, 128, 255));
    // The first pass rewrote the buffer in place; the second must find the new colour in the same
    // five fields, and returning c leaves them unchanged.
    size_t again = RewriteEmfColors(emf.data(), emf.size(),
                                    [&](COLORREF c)
                                    {
                                        EXPECT_EQ(c, RGB(1, 2, 3));
                                        return c;
                                    });
    EXPECT_EQ(again, n);
}

TEST(MetafileWalk, DamagedBlocksEndWithAnErrorInsideTheirBounds)
{
    std::vector<BYTE> emf = WriteSample(MetafileKind::Emf);
    std::vector<BYTE> wmf = WriteSample(MetafileKind::Wmf);
    // every truncation, copied into a block of exactly that size so that a
    // read past its end is caught by the sanitizer
    for (size_t cut = 0; cut < emf.size(); cut += 3)
    {
        std::vector<BYTE> part(emf.begin(), emf.begin() + cut);
        MetaWalkResult r = WalkEmfRecords(part.data(), part.size(), nullptr);
        EXPECT_FALSE(r.complete) << cut;
        EXPECT_FALSE(r.error.IsEmpty()) << cut;
    }
    for (size_t cut = 0; cut < wmf.size(); cut += 3)
    {
        std::vector<BYTE> part(wmf.begin(), wmf.begin() + cut);
        MetaWalkResult r = WalkWmfRecords(part.data(), part.size(), nullptr);
        EXPECT_FALSE(r.complete) << cut;
    }

    // a record whose size points past the end
    std::vector<BYTE> bad = emf;
    // The header is the first record and holds its size at byte 4, which is therefore where the
    // second record begins.
    size_t second = ReadU32(bad.data() + 4);
    // Little-endian 0x0FFFFFF0, still a multiple of 4, so it is the bounds and not the alignment
    // that stop the walk, with only the header counted.
    bad[second + 4] = 0xF0, bad[second + 5] = 0xFF, bad[second + 6] = 0xFF, bad[second + 7] = 0x0F;
    MetaWalkResult r = WalkEmfRecords(bad.data(), bad.size(), nullptr);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.records, 1u);

    // an unknown record type is skipped and counted; the walk goes on
    bad = emf;
    // Changes just the low byte of the type, 17 before; the size stays intact, so the walker can
    // still step over the record.
    bad[second] = 200;
    r = WalkEmfRecords(bad.data(), bad.size(), nullptr);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.skipped, 1u);

    // a text record whose string offset points outside the record is unsafe
    bad = emf;
    size_t off = 0;
    // Steps from record to record by the size at offset 4 until the text record (84); if there
    // were none, off would reach the end and the assertion below would stop the test.
    while (off < bad.size() && ReadU32(bad.data() + off) != 84)
        off += ReadU32(bad.data() + off + 4);
    ASSERT_LT(off, bad.size());
    // The field lies at 36 + 12 = 48 in the record, and its low half becomes 0x7FFF, far past the
    // short text record. The record's size is untouched, so it is skipped and the walk still
    // completes.
    bad[off + 36 + 12] = 0xFF, bad[off + 36 + 13] = 0x7F; // emrtext offString
    r = WalkEmfRecords(bad.data(), bad.size(), nullptr);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.skipped, 1u);

    // rubbish is not a metafile
    std::vector<BYTE> junk(300, 0x41);
    EXPECT_FALSE(WalkEmfRecords(junk.data(), junk.size(), nullptr).error.IsEmpty());
    EXPECT_FALSE(WalkWmfRecords(junk.data(), junk.size(), nullptr).error.IsEmpty());
}
