#include "platform/base/ob_list.h"

#include <gtest/gtest.h>

#include <list>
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

// Nodes come from blocks of the list's block size and are reused after a
// removal: a long run of mixed inserts and removals, checked against a
// std::list after every step, keeps every position it holds pointing at its
// own entry, across block boundaries and after the list was emptied.
TEST(ObListTest, BlockNodesStayLinkedThroughInsertsRemovalsAndReuse)
{
    std::vector<Tag> tags;
    for (int i = 0; i < 64; ++i)
        tags.emplace_back(i);
    for (int blockSize : {0, 1, 2, 3, 10})
    {
        SCOPED_TRACE(blockSize);
        CObList list(blockSize);
        std::list<int> model;
        std::vector<std::pair<POSITION, int>> held;
        unsigned seed = 12345;
        auto next = [&seed](unsigned n)
        {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        for (int step = 0; step < 600; ++step)
        {
            const int v = (int)next(64);
            const unsigned op = next(step % 200 < 150 ? 6 : 3);
            if (op == 0 || model.empty())
            {
                held.push_back({list.AddTail(&tags[v]), v});
                model.push_back(v);
            }
            else if (op == 1)
            {
                held.push_back({list.AddHead(&tags[v]), v});
                model.push_front(v);
            }
            else if (op == 2)
            {
                // Every entry is held: one of them goes, as the editor
                // removes an item it found.
                const size_t k = next((unsigned)held.size());
                const POSITION pos = held[k].first;
                held.erase(held.begin() + (long)k);
                int index = 0;
                for (POSITION p = list.GetHeadPosition(); p != pos; list.GetNext(p))
                    ++index;
                list.RemoveAt(pos);
                model.erase(std::next(model.begin(), index));
            }
            else if (op == 3)
            {
                const size_t k = next((unsigned)model.size());
                POSITION at = list.FindIndex((int)k);
                held.push_back({list.InsertBefore(at, &tags[v]), v});
                model.insert(std::next(model.begin(), (long)k), v);
            }
            else
            {
                const size_t k = next((unsigned)model.size());
                POSITION at = list.FindIndex((int)k);
                held.push_back({list.InsertAfter(at, &tags[v]), v});
                model.insert(std::next(model.begin(), (long)k + 1), v);
            }
            ASSERT_EQ(Values(list), std::vector<int>(model.begin(), model.end())) << step;
            ASSERT_EQ(ValuesBackwards(list), std::vector<int>(model.rbegin(), model.rend()));
            ASSERT_EQ(list.GetCount(), (int)model.size());
            for (const auto& [pos, value] : held)
                ASSERT_EQ(static_cast<Tag*>(list.GetAt(pos))->value, value) << step;
            if (step % 150 == 149)
            {
                list.RemoveAll();
                model.clear();
                held.clear();
            }
        }
    }
}

namespace
{
// A list that keeps the table of first positions, as the diagram's lists do.
struct TabledList : CObList
{
    TabledList() : CObList(3) { KeepFindTable(); }
};
} // namespace

// Every change a list can take, with pointers held more than once, leaves
// Find on the tabled list answering what a walk of the same list answers.
TEST(ObListTest, FindTableAnswersAsAWalkThroughEveryChange)
{
    std::vector<Tag> tags;
    for (int i = 0; i < 5; ++i)
        tags.emplace_back(i);
    TabledList list;
    // Long enough for the first Find to make the table.
    for (int i = 0; i < 20; ++i)
        list.AddTail(&tags[i % 5]);
    ASSERT_EQ(list.Find(&tags[3]), list.FindIndex(3));
    unsigned seed = 12345;
    auto next = [&seed](unsigned n)
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 3000; ++step)
    {
        Tag* pTag = &tags[next(5)];
        POSITION at = list.IsEmpty() ? nullptr : list.FindIndex((int)next(list.GetCount()));
        switch (next(9))
        {
        case 0:
            list.AddHead(pTag);
            break;
        case 1:
            list.AddTail(pTag);
            break;
        case 2:
            list.InsertBefore(at, pTag);
            break;
        case 3:
            list.InsertAfter(at, pTag);
            break;
        case 4:
            list.RemoveAt(at);
            break;
        case 5:
            list.RemoveHead();
            break;
        case 6:
            list.RemoveTail();
            break;
        case 7:
            if (at) list.SetAt(at, pTag);
            break;
        default:
            if (next(40) == 0) list.RemoveAll();
            break;
        }
        for (Tag& tag : tags)
        {
            POSITION walked = nullptr;
            for (POSITION pos = list.GetHeadPosition(); pos && !walked;)
            {
                POSITION here = pos;
                if (list.GetNext(pos) == &tag) walked = here;
            }
            ASSERT_EQ(list.Find(&tag), walked) << "step " << step << ", tag " << tag.value;
        }
    }
}

// Many different pointers, NULL among them, make the table grow and close
// gaps as entries go; Find still answers what a walk answers, for pointers
// held and for pointers that left.
TEST(ObListTest, FindTableAnswersAsAWalkForManyPointersAndNull)
{
    std::vector<Tag> tags;
    for (int i = 0; i < 400; ++i)
        tags.emplace_back(i);
    auto pointer = [&tags](unsigned k) { return k == tags.size() ? nullptr : &tags[k]; };
    TabledList list;
    for (unsigned k = 0; k <= tags.size(); ++k)
        list.AddTail(pointer(k));
    unsigned seed = 777;
    auto next = [&seed](unsigned n)
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 4000; ++step)
    {
        // Removals outweigh additions in the first half and the other way
        // round in the second, so that the list shrinks to a few entries
        // and grows back.
        const bool bRemove = next(10) < (step < 2000 ? 7u : 3u);
        if (bRemove && !list.IsEmpty())
            list.RemoveAt(list.FindIndex((int)next(list.GetCount())));
        else
            list.InsertAfter(list.IsEmpty() ? nullptr : list.FindIndex((int)next(list.GetCount())),
                             pointer(next((unsigned)tags.size() + 1)));
        if (step % 97 != 0) continue;
        for (unsigned k = 0; k <= tags.size(); ++k)
        {
            POSITION walked = nullptr;
            for (POSITION pos = list.GetHeadPosition(); pos && !walked;)
            {
                POSITION here = pos;
                if (list.GetNext(pos) == pointer(k)) walked = here;
            }
            ASSERT_EQ(list.Find(pointer(k)), walked) << "step " << step << ", pointer " << k;
        }
    }
}
