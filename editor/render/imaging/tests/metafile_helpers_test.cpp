/*
 * Runs the metafile helpers on pictures recorded or assembled in memory and checks what comes
 * back: window rectangles, record counts, memory blocks, a written file and tinted pixels. The
 * recorders hand each test a metafile handle, and BlockOf turns raw bytes into a global block for
 * the helpers that take one. The tests own these handles and blocks, so each must be released
 * once, unless a helper was told to consume it.
 */
#include "editor/render/imaging/image_effects.h"
#include "editor/render/imaging/metafile_helpers.h"
#include "platform/gdi/image/byte_order.h"
#include "platform/gdi/metafile/metafile_dc.h"
#include "editor/render/tests/render_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
using gdi::I16;
using gdi::U16;
using gdi::U32;

// A WMF recorded with the given window set-up, then a line.
HMETAFILE RecordWmf(const std::function<void(CDC&)>& setup)
{
    CMetaFileDC mdc;
    if (!mdc.Create()) return nullptr;
    setup(mdc);
    // The setup runs before the line, so its window records come ahead of the drawing in the
    // metafile.
    mdc.MoveTo(0, 0);
    mdc.LineTo(50, 50);
    return mdc.Close();
}

// A black-and-white EMF of 100 x 100: a white square, a thick black
// vertical line at x 40..60.
HENHMETAFILE RecordLineArt()
{
    CMetaFileDC mdc;
    // The frame is in hundredths of a millimetre: 100 pixels at 96 to the inch give 100 * 2540 /
    // 96, rounded to 2646.
    RECT frame{0, 0, MulDiv(100, 2540, 96), MulDiv(100, 2540, 96)};
    if (!mdc.CreateEnhanced(nullptr, nullptr, &frame, nullptr)) return nullptr;
    CBrush white(RGB(255, 255, 255));
    CRect all(0, 0, 100, 100);
    mdc.FillRect(&all, &white);
    CPen pen(PS_SOLID, 20, RGB(0, 0, 0));
    CPen* old = mdc.SelectObject(&pen);
    mdc.MoveTo(50, 10);
    mdc.LineTo(50, 90);
    // The pen is destroyed before the DC when the function returns, so it must not still be
    // selected.
    mdc.SelectObject(old);
    return mdc.CloseEnhanced();
}

// Copies the bytes into a movable global block, which the caller must free.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}
} // namespace

TEST(MetafileHelpers, WindowRectComesFromTheWindowRecords)
{
    const struct
    {
        const char* name;
        std::function<void(CDC&)> setup;
        BOOL found;
        short left, top, right, bottom;
    } cases[] = {
        {"positive extent",
         [](CDC& dc)
         {
             dc.SetWindowOrg(10, 100);
             dc.SetWindowExt(200, 80);
         },
         TRUE, 10, 100, 210, 180},
        {"negative y extent: top is origin y + extent y",
         [](CDC& dc)
         {
             // A negative extent runs upwards from the origin: 100 + (-80) = 20 becomes the top
             // and the origin's 100 the bottom, so top stays below bottom in value.
             dc.SetWindowOrg(10, 100);
             dc.SetWindowExt(200, -80);
         },
         TRUE, 10, 20, 210, 100},
        {"origin only", [](CDC& dc) { dc.SetWindowOrg(10, 100); }, FALSE, 0, 0, 0, 0},
        {"no window records", [](CDC&) {}, FALSE, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HMETAFILE h = RecordWmf(c.setup);
        ASSERT_NE(h, nullptr);
        short l = 0, t = 0, r = 0, b = 0;
        EXPECT_EQ(GetWmfWindowRect(h, l, t, r, b), c.found);
        // Where no rectangle is expected only the return value counts; the four outputs are not
        // checked.
        if (c.found)
        {
            EXPECT_EQ(l, c.left);
            EXPECT_EQ(t, c.top);
            EXPECT_EQ(r, c.right);
            EXPECT_EQ(b, c.bottom);
        }
        DeleteMetaFile(h);
    }
}

TEST(MetafileHelpers, CountWindowRecordsCountsTheSixKindsInOrder)
{
    // A WMF written record by record: window origin once, window extent
    // twice, the four viewport records once each, a line, the end.
    std::vector<BYTE> wmf(kWmfHeaderSize);
    // Appends one record: its size as a 32-bit count of 16-bit words, the function number, then
    // the parameters. Two parameters make 3 + 2 = 5 words, or 10 bytes. The buffer grows before
    // any address into it is taken, since resizing may move it.
    auto put = [&](WORD fn, std::vector<short> params)
    {
        const size_t at = wmf.size();
        wmf.resize(at + 6 + params.size() * 2);
        gdi::Put32(&wmf[at], (DWORD)(3 + params.size()));
        gdi::Put16(&wmf[at + 4], fn);
        for (size_t i = 0; i < params.size(); ++i)
            gdi::Put16(&wmf[at + 6 + i * 2], (WORD)params[i]);
    };
    put(0x020B, {0, 0});
    put(0x020C, {10, 10});
    put(0x020C, {20, 20});
    put(0x020D, {1, 1});
    put(0x020E, {5, 5});
    put(0x0412, {2, 1, 2, 1});
    put(0x0211, {3, 3});
    put(0x0213, {50, 50});
    put(0x0000, {});
    // The header is filled in last because its size field needs the finished length: 9 header
    // words and 45 record words make 54. The largest record, with four parameters, has 3 + 4 = 7
    // words.
    gdi::Put16(&wmf[0], 1);
    gdi::Put16(&wmf[2], 9);
    gdi::Put16(&wmf[4], 0x0300);
    gdi::Put32(&wmf[6], (DWORD)(wmf.size() / 2));
    gdi::Put16(&wmf[10], 0);
    gdi::Put32(&wmf[12], 7);
    HMETAFILE h = SetMetaFileBitsEx((UINT)wmf.size(), wmf.data());
    ASSERT_NE(h, nullptr);
    Canvas canvas(20, 20);
    WindowRecordCounts counts;
    EnumMetaFile(canvas.dc.GetSafeHdc(), h, CountWindowRecordsProc, (LPARAM)&counts);
    // The counters follow the order in which the records were put; the extent was written twice,
    // and the line and end records add to none.
    const int expected[6] = {1, 2, 1, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(counts.n[i], expected[i]) << "counter " << i;
    DeleteMetaFile(h);
}

TEST(MetafileHelpers, BlocksAndHandlesRoundTripAndLyingSizesAreRefused)
{
    HMETAFILE h = RecordWmf(
        [](CDC& dc)
        {
            dc.SetWindowOrg(0, 0);
            dc.SetWindowExt(100, 100);
        });
    HGLOBAL bits = WmfHandleToBlock(h, FALSE); // the handle goes
    ASSERT_NE(bits, nullptr);
    const size_t n = GlobalSize(bits);
    std::vector<BYTE> bytes((const BYTE*)GlobalLock(bits), (const BYTE*)GlobalLock(bits) + n);
    // The block was locked twice to get both ends of the range, so it takes two unlocks.
    GlobalUnlock(bits);
    GlobalUnlock(bits);
    EXPECT_FALSE(IsPlaceableWmfBlock(bits));
    EXPECT_FALSE(IsValidEmfBlock(bits));
    // A refusal leaves the block with the caller even though freeing was asked for; it is released
    // at the end of the test.
    EXPECT_EQ(StripPlaceableHeader(bits, TRUE), nullptr) << "not placeable: untouched";

    // A placeable block loses its header; the source goes when asked.
    std::vector<BYTE> placeable(kPlaceableHeaderSize);
    MakePlaceableHeader(placeable.data(), 0, 0, 100, 100, 96);
    placeable.insert(placeable.end(), bytes.begin(), bytes.end());
    HGLOBAL hp = BlockOf(placeable);
    EXPECT_TRUE(IsPlaceableWmfBlock(hp));
    const size_t live = GlobalBlockCount();
    HGLOBAL stripped = StripPlaceableHeader(hp, TRUE);
    ASSERT_NE(stripped, nullptr);
    // One block was allocated and the source freed, so the count stands still; a source left
    // behind would make it one higher.
    EXPECT_EQ(GlobalBlockCount(), live);
    ASSERT_EQ(GlobalSize(stripped), n);
    EXPECT_EQ(std::memcmp(GlobalLock(stripped), bytes.data(), n), 0);
    GlobalUnlock(stripped);

    HMETAFILE back = WmfBlockToHandle(stripped);
    ASSERT_NE(back, nullptr);
    short l, t, r, b;
    EXPECT_TRUE(GetWmfWindowRect(back, l, t, r, b));
    DeleteMetaFile(back);

    // A header whose size field claims more than the block holds.
    std::vector<BYTE> lying = bytes;
    // The size field counts 16-bit words, so this claims 200 bytes more than the block has.
    gdi::Put32(&lying[6], (DWORD)(n / 2 + 100));
    HGLOBAL hl = BlockOf(lying);
    EXPECT_EQ(WmfBlockToHandle(hl), nullptr);
    GlobalFree(hl);
    GlobalFree(stripped);
    GlobalFree(bits);

    HENHMETAFILE emf = RecordLineArt();
    // The first call, without a buffer, only returns the size needed; the second copies the bits.
    std::vector<BYTE> emfBytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, (UINT)emfBytes.size(), emfBytes.data());
    HGLOBAL he = BlockOf(emfBytes);
    EXPECT_TRUE(IsValidEmfBlock(he));
    EXPECT_FALSE(IsPlaceableWmfBlock(he));
    // The conversion leaves the source handle alive, so both metafiles are deleted here.
    HMETAFILE converted = EmfToWmfHandle(emf);
    ASSERT_NE(converted, nullptr);
    EXPECT_TRUE(GetWmfWindowRect(converted, l, t, r, b));
    DeleteMetaFile(converted);
    GlobalFree(he);
    DeleteEnhMetaFile(emf);
}

TEST(MetafileHelpers, WritePlaceableWmfWritesHeaderAndBits)
{
    HMETAFILE h = RecordWmf(
        [](CDC& dc)
        {
            dc.SetWindowOrg(0, 0);
            dc.SetWindowExt(300, 200);
        });
    const std::string path =
        (std::filesystem::temp_directory_path() / "metafile_helpers_test.wmf").string();
    // The negative left edge checks that coordinates are stored as signed 16-bit values.
    RECT bounds{-5, 0, 295, 200};
    ASSERT_TRUE(WritePlaceableWmf(h, path.c_str(), bounds, SIZE{7938, 5292}));
    std::ifstream in(path, std::ios::binary);
    std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), kPlaceableHeaderSize);
    EXPECT_EQ(U32(&file[0]), kPlaceableKey);
    EXPECT_EQ(I16(&file[6]), -5);
    EXPECT_EQ(I16(&file[10]), 295);
    // Units per inch are the width in units over the width in inches, cut to a whole number:
    // 762000 / 7938 is just under 96, so 95 is expected.
    EXPECT_EQ(U16(&file[14]), 300 * 2540 / 7938);
    WORD x = 0;
    // The checksum is the exclusive-or of the ten words before it, bytes 0 to 19, and is stored at
    // byte 20.
    for (int i = 0; i < 10; ++i)
        x ^= U16(&file[i * 2]);
    EXPECT_EQ(U16(&file[20]), x);
    EXPECT_EQ(file.size(), kPlaceableHeaderSize + GetMetaFileBitsEx(h, 0, nullptr));
    EXPECT_FALSE(WritePlaceableWmf(h, "/nonexistent-folder/x.wmf", bounds, SIZE{7938, 5292}));
    std::remove(path.c_str());
    DeleteMetaFile(h);
}

TEST(MetafileHelpers, TintedLineArtDrawsTheTintOnWhite)
{
    HENHMETAFILE emf = RecordLineArt();
    ASSERT_NE(emf, nullptr);
    RECT rc{0, 0, 100, 100};
    // The green ground appears nowhere in the picture, so a white pixel must come from the
    // playback and not from the canvas.
    Canvas plain(100, 100, RGB(0, 255, 0)), white(100, 100, RGB(0, 255, 0)),
        red(100, 100, RGB(0, 255, 0));
    ASSERT_TRUE(PlayEnhMetaFile(plain.dc.GetSafeHdc(), emf, &rc));
    ASSERT_TRUE(PlayEmfTinted(white.dc.GetSafeHdc(), emf, rc, RGB(255, 255, 255)));
    ASSERT_TRUE(PlayEmfTinted(red.dc.GetSafeHdc(), emf, rc, RGB(255, 0, 0)));
    SaveSnapshot(red, "metafile_tinted_red");
    EXPECT_EQ(white.Pixels(), plain.Pixels()) << "white is no tint: played unchanged";
    EXPECT_EQ(plain.At(50, 50), kBlack);
    EXPECT_EQ(red.At(50, 50), RGB(255, 0, 0));
    // White has a darkness of 1/256 in the tint's arithmetic: white to a
    // step.
    EXPECT_PRED3(ColorsClose, red.At(10, 50), kWhite, 1);
    EXPECT_PRED3(ColorsClose, red.At(90, 90), kWhite, 1);
    DeleteEnhMetaFile(emf);
}
