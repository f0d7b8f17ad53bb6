/*
 * Checks a byte stream that is written forwards and read backwards, so the last item pushed is the
 * first one popped. Writer and reader move the same caller-owned position: pushes advance it, and
 * pops take it back towards the start of the buffer. A stream made without a position only counts
 * bytes, which gives the size of a record before it is written. A pop that would pass the start
 * marks the stream as bad and yields empty values.
 */
#include "editor/editing/undo_stream.h"

#include <gtest/gtest.h>

TEST(UndoStreamTest, ItemsComeBackInReverseOrderAndCountsMatch)
{
    BYTE buffer[256] = {};
    BYTE* pos = buffer;
    CUndoStream out(&pos);
    const char blob[] = {1, 2, 3};
    out.PushByte(7)
        .PushInt16(-3)
        .PushInt32(0x12345678)
        .PushDouble(2.5)
        .PushRect(RECT{1, 2, 3, 4})
        .PushPair(5, 6)
        .PushPair(2, 1.5f)
        .PushBlob(blob, 3)
        .PushBlob(nullptr, 0)
        .PushString("Text")
        .PushString("");
    CUndoStream counter;
    counter.PushByte(7)
        .PushInt16(-3)
        .PushInt32(0)
        .PushDouble(0)
        .PushRect(RECT{})
        .PushPair(5, 6)
        .PushPair(2, 1.5f);
    counter.PushBlob(blob, 3).PushBlob(nullptr, 0).PushString("Text").PushString("");
    EXPECT_EQ(out.GetCount(), counter.GetCount());
    EXPECT_EQ(pos - buffer, out.GetCount());
    // Blobs and strings carry a 4-byte count: three bytes take 7, "Text" takes 8, and an empty one
    // still takes 4.
    EXPECT_EQ(out.GetCount(), 1 + 2 + 4 + 8 + 16 + 8 + 8 + 7 + 4 + 8 + 4);

    CUndoStream in(&pos, buffer);
    CString empty = "x", text;
    const BYTE* pBlob = nullptr;
    int32_t nBlob = -1, a, b, i32;
    float f;
    RECT r;
    double d;
    int16_t i16;
    BYTE by;
    in.PopString(empty).PopString(text);
    EXPECT_STREQ(empty, "");
    EXPECT_STREQ(text, "Text");
    in.PopBlob(pBlob, nBlob);
    EXPECT_EQ(nBlob, 0);
    in.PopBlob(pBlob, nBlob);
    ASSERT_EQ(nBlob, 3);
    EXPECT_EQ(pBlob[2], 3);
    in.PopPair(a, f);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(f, 1.5f);
    in.PopPair(a, b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
    in.PopRect(r).PopDouble(d).PopInt32(i32).PopInt16(i16).PopByte(by);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 4);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(i32, 0x12345678);
    EXPECT_EQ(i16, -3);
    EXPECT_EQ(by, 7);
    EXPECT_EQ(pos, buffer);
    EXPECT_FALSE(in.IsBad());
}

TEST(UndoStreamTest, PopsNeverReadBeforeTheBuffer)
{
    BYTE buffer[8] = {};
    BYTE* pos = buffer;
    CUndoStream out(&pos);
    out.PushInt32(1000); // a blob count with no bytes before it
    CUndoStream in(&pos, buffer);
    const BYTE* p = nullptr;
    int32_t n = 0;
    in.PopBlob(p, n);
    EXPECT_TRUE(in.IsBad());
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(n, 0);
    // Starting from 5 shows that a failed pop overwrites its target with 0.
    int32_t v = 5;
    in.PopInt32(v);
    EXPECT_EQ(v, 0);
    EXPECT_GE(pos, buffer);
}
