/*
 * Runs both compress and decompress pairs of the raw codec over in-memory byte vectors and checks
 * the packed bytes as well as the round trip. RunOnBytes carries a vector through one codec
 * function and reports through its flag whether a block came back. The kMethods table lets shared
 * rules run once per method, while record layouts are pinned by literal streams. Two tests also
 * compare GlobalBlockCount before and after, so a block left behind on a refused stream fails them
 * too.
 */
#include "editor/files/common/raw_codec.h"

#include "editor/files/tests/block_helpers.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using Bytes = std::vector<BYTE>;

// One codec under test; the name only labels failure messages, so that a failing loop pass shows
// which pair it was on.
struct Method
{
    const char* name;
    HGLOBAL (*compress)(HGLOBAL);
    HGLOBAL (*decompress)(HGLOBAL);
};
const Method kMethods[] = {{"method 1", CompressBlock1, DecompressBlock1},
                           {"method 2", CompressBlock2, DecompressBlock2}};

Bytes Repeated(const Bytes& unit, size_t times)
{
    Bytes out;
    for (size_t i = 0; i < times; ++i)
        out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// The fixed seed makes a failing case repeat on the next run. The alphabet bounds the values: 2
// gives only bytes 0 and 1, which makes short accidental runs frequent.
Bytes RandomBytes(size_t n, unsigned seed, int alphabet = 256)
{
    std::mt19937 rng(seed);
    Bytes out(n);
    for (BYTE& b : out)
        b = (BYTE)(rng() % alphabet);
    return out;
}

// Random stretches of runs, short patterns and noise, like pixel rows.
Bytes RunHeavy(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < n)
    {
        // Units of 1 to 4 bytes cover plain runs as well as pairs, triples and four-byte patterns,
        // and one byte in three is forced to 0xFF so that repeats containing that value are
        // common.
        Bytes unit(1 + rng() % 4);
        for (BYTE& b : unit)
            b = (BYTE)(rng() % 3 == 0 ? 0xFF : rng() % 256);
        Bytes piece = Repeated(unit, 1 + rng() % 3000);
        out.insert(out.end(), piece.begin(), piece.end());
    }
    // The last piece usually overshoots, so the block is cut to exactly n bytes and may end in the
    // middle of a unit.
    out.resize(n);
    return out;
}

// Every block the acceptance list names, lengths around each record limit
// included (127 and 255 for method 1, 2047 and 4095 for method 2).
std::vector<Bytes> RoundTripCases()
{
    std::vector<Bytes> cases;
    for (size_t n : {1, 2, 3, 4, 5, 6, 7, 100, 4096, 70000})
        cases.push_back(RandomBytes(n, (unsigned)n));
    for (size_t n : {10, 1000, 9000})
        cases.push_back(RandomBytes(n, (unsigned)n + 1, 2));
    for (unsigned seed = 0; seed < 4; ++seed)
        cases.push_back(RunHeavy(20000, seed));
    // Here n counts units, not bytes, in the Repeated cases: 4097 four-byte units make a block of
    // 16388 bytes.
    for (size_t n :
         {1, 2, 3, 126, 127, 128, 254, 255, 256, 2046, 2047, 2048, 4094, 4095, 4096, 4097, 10000})
    {
        cases.push_back(Bytes(n, 0x5A));
        cases.push_back(Repeated({0x10, 0x20, 0x30, 0xFF}, n));
        cases.push_back(Repeated({0xFF, 0x01, 0x02, 0x03}, n));
        cases.push_back(Repeated({0x00, 0x01, 0x02, 0x03}, n));
        cases.push_back(Repeated({0x01, 0x02, 0x03, 0x00}, n));
        cases.push_back(Repeated({0x01, 0x02, 0x03, 0x04}, n));
        cases.push_back(Repeated({0xA1, 0xB2}, n));
        cases.push_back(Repeated({0xA1, 0xB2, 0xC3}, n));
        Bytes noisy = RandomBytes(n, (unsigned)n);
        // Noise followed by a short run of 3 to 9 equal bytes, so the encoder has to switch
        // records close to the end of the block: n = 126 gives a tail of 3, n = 127 one of 4.
        Bytes tail(n % 7 + 3, 0xEE);
        noisy.insert(noisy.end(), tail.begin(), tail.end());
        cases.push_back(noisy);
    }
    return cases;
}

TEST(RawCodec, BothMethodsRoundTripEveryKindOfBlockExactly)
{
    size_t before = GlobalBlockCount();
    for (const Method& m : kMethods)
        for (const Bytes& in : RoundTripCases())
        {
            bool ok = false;
            Bytes packed = RunOnBytes(m.compress, in, &ok);
            ASSERT_TRUE(ok) << m.name << " size " << in.size();
            Bytes out = RunOnBytes(m.decompress, packed, &ok);
            ASSERT_TRUE(ok) << m.name << " size " << in.size();
            EXPECT_EQ(out, in) << m.name << " size " << in.size();
        }
    EXPECT_EQ(GlobalBlockCount(), before);
}

TEST(RawCodec, Method1WritesTheRecordsOfItsExamples)
{
    // A run record is a count and the byte, with the count at most 127, so 200 splits into 127 +
    // 73; the closing 0 is the terminator.
    Bytes run = RunOnBytes(CompressBlock1, Bytes(200, 0x41));
    EXPECT_EQ(run, (Bytes{127, 0x41, 73, 0x41, 0}));

    Bytes pairs = RunOnBytes(CompressBlock1, {'A', 'B', 'A', 'B', 'A', 'B'});
    EXPECT_EQ(pairs, (Bytes{1, 3, 'A', 'B', 0}));

    // 300 bytes without repeats: literal runs of 127, 127 and 46.
    Bytes plain(300);
    // Neighbours differ by 7 modulo 251, and a value comes back only after 251 bytes, so no run or
    // short pattern exists for the encoder to use.
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = (BYTE)(i * 7 % 251);
    Bytes lit = RunOnBytes(CompressBlock1, plain);
    // Each literal run costs one negative count byte: the counts sit at 0, 128 and 256, and the
    // terminator lands at 256 + 1 + 46 = 303.
    ASSERT_EQ(lit.size(), 300u + 3 + 1);
    EXPECT_EQ(lit[0], (BYTE)-127);
    EXPECT_EQ(lit[128], (BYTE)-127);
    EXPECT_EQ(lit[256], (BYTE)-46);
    EXPECT_EQ(lit.back(), 0);
}

TEST(RawCodec, Method2WritesTheRecordsOfItsExamples)
{
    Bytes words = RunOnBytes(CompressBlock2, Repeated({0x10, 0x20, 0x30, 0xFF}, 1000));
    // Type 5, count 1000 (0x3E8), the three other bytes, the end mark.
    EXPECT_EQ(words, (Bytes{0x53, 0xE8, 0x10, 0x20, 0x30, 0xFF}));

    // The count has 12 bits but a type 1 record stops at 2047 (0x7FF), so 5000 becomes 2047 + 2047
    // + 906, and 906 is 0x38A.
    Bytes same = RunOnBytes(CompressBlock2, Bytes(5000, 0x07));
    EXPECT_EQ(same, (Bytes{0x17, 0xFF, 0x07, 0x17, 0xFF, 0x07, 0x13, 0x8A, 0x07, 0xFF}));
}

TEST(RawCodec, DecodersReadTheRecordsTheEncodersNeverWrite)
{
    // Method 1 code -128: length 2, count 3, the bytes.
    EXPECT_EQ(RunOnBytes(DecompressBlock1, {0x80, 2, 3, 'x', 'y', 0}),
              (Bytes{'x', 'y', 'x', 'y', 'x', 'y'}));
    // Method 2 type 0 with count 0 produces nothing; type 6 and type 8.
    EXPECT_EQ(
        RunOnBytes(DecompressBlock2, {0x00, 0x00, 0x60, 0x02, 1, 2, 3, 0x80, 0x01, 4, 5, 6, 0xFF}),
        (Bytes{1, 2, 3, 0, 1, 2, 3, 0, 0, 4, 5, 6}));
}

TEST(RawCodec, DamagedOrShortStreamsGiveNoBlock)
{
    size_t before = GlobalBlockCount();
    struct Case
    {
        HGLOBAL (*decode)(HGLOBAL);
        Bytes stream;
        const char* what;
    };
    const Case cases[] = {
        {DecompressBlock1, {5, 'a'}, "no terminator"},
        {DecompressBlock1, {-3 & 0xFF, 'a', 'b'}, "literal run past the end"},
        {DecompressBlock1, {1, 4, 'a'}, "pair record past the end"},
        {DecompressBlock1, {2, 4, 'a', 'b'}, "triple record past the end"},
        {DecompressBlock1, {0x80, 5, 2, 'a'}, "pattern record past the end"},
        {DecompressBlock1, {0}, "decodes to nothing"},
        {DecompressBlock1, {}, "empty"},
        {DecompressBlock2, {0x00, 0x03, 'a', 'b', 'c'}, "no terminator"},
        {DecompressBlock2, {0x00, 0x05, 'a', 0xFF}, "literal record past the end"},
        {DecompressBlock2, {0x40, 0x02, 1, 2}, "unit past the end"},
        {DecompressBlock2, {0x10}, "half a header"},
        {DecompressBlock2, {0x90, 0x01, 1, 2, 3, 0xFF}, "type 9"},
        {DecompressBlock2, {0xE0, 0x01, 1, 2, 3, 0xFF}, "type 14"},
        {DecompressBlock2, {0xFF}, "decodes to nothing"},
    };
    for (const Case& c : cases)
    {
        // The flag starts true, so the check passes only if the helper really reported that no
        // block came back.
        bool ok = true;
        RunOnBytes(c.decode, c.stream, &ok);
        EXPECT_FALSE(ok) << c.what;
    }
    // Every prefix of a good stream is refused too.
    for (const Method& m : kMethods)
    {
        Bytes packed = RunOnBytes(m.compress, RunHeavy(3000, 9));
        // Lengths run from 1 to one byte short of the whole; the empty stream has its own entry in
        // the table above.
        for (size_t n = 1; n < packed.size(); ++n)
        {
            bool ok = true;
            RunOnBytes(m.decompress, Bytes(packed.begin(), packed.begin() + n), &ok);
            EXPECT_FALSE(ok) << m.name << " prefix " << n;
        }
    }
    EXPECT_EQ(GlobalBlockCount(), before);
}

TEST(RawCodec, NoBlockAndEmptyBlockGiveNone)
{
    for (const Method& m : kMethods)
    {
        EXPECT_EQ(m.compress(nullptr), nullptr);
        EXPECT_EQ(m.decompress(nullptr), nullptr);
        bool ok = true;
        RunOnBytes(m.compress, {}, &ok);
        EXPECT_FALSE(ok);
    }
}
} // namespace
