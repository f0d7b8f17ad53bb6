#include "platform/base/ob_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Tag : CObject
{
    explicit Tag(int v) : value(v) {}
    int value;
};

std::vector<int> Values(const CObList& list)
{
    std::vector<int> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(static_cast<Tag*>(list.GetNext(pos))->value);
    return out;
}

std::vector<int> ValuesBackwards(const CObList& list)
{
    std::vector<int> out;
    for (POSITION pos = list.GetTailPosition(); pos;)
        out.push_back(static_cast<Tag*>(list.GetPrev(pos))->value);
    return out;
}
} // namespace

TEST(ObListTest, AddInsertAndRemoveKeepBothDirectionsLinked)
{
    Tag a(1), b(2), c(3), d(4), e(5);
    CObList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.RemoveTail(), nullptr);

    POSITION pb = list.AddTail(&b);
    list.AddHead(&a);
    list.InsertAfter(pb, &d);
    list.InsertBefore(list.Find(&d), &c);
    list.InsertAfter(list.GetTailPosition(), &e);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ValuesBackwards(list), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(list.GetCount(), 5);

    list.RemoveAt(list.GetHeadPosition());
    list.RemoveAt(list.Find(&c));
    list.RemoveAt(list.GetTailPosition());
    EXPECT_EQ(Values(list), (std::vector<int>{2, 4}));
    EXPECT_EQ(ValuesBackwards(list), (std::vector<int>{4, 2}));
    EXPECT_EQ(list.RemoveHead(), &b);
    EXPECT_EQ(list.RemoveTail(), &d);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(ObListTest, FindAndFindIndex)
{
    Tag a(1), b(2);
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    list.AddTail(&a);
    POSITION first = list.Find(&a);
    EXPECT_EQ(first, list.GetHeadPosition());
    EXPECT_EQ(list.Find(&a, first), list.GetTailPosition());
    EXPECT_EQ(list.Find(&a, list.GetTailPosition()), nullptr);
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), &b);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.FindIndex(3), nullptr);

    list.SetAt(list.FindIndex(1), &a);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 1, 1}));
}

TEST(ObListTest, AppendingWholeListsAndRemoveAll)
{
    Tag a(1), b(2), c(3);
    CObList one, two;
    one.AddTail(&b);
    two.AddTail(&a);
    two.AddTail(&c);
    one.AddHead(&two);
    EXPECT_EQ(Values(one), (std::vector<int>{1, 3, 2}));
    one.AddTail(&two);
    EXPECT_EQ(Values(one), (std::vector<int>{1, 3, 2, 1, 3}));
    one.AddTail(&one);
    EXPECT_EQ(one.GetCount(), 5) << "a list is not appended to itself";
    one.RemoveAll();
    EXPECT_TRUE(one.IsEmpty());
    EXPECT_EQ(two.GetCount(), 2);
}
