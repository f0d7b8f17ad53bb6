/*
 * Checks the document base with no document manager, template or window. A document that counts
 * its clears and can refuse them shows when DeleteContents runs, and recording observers and items
 * show which updates arrive and with what values. Each test builds its own document, so no state
 * passes between them.
 */
#include "platform/ui/toolkit/doc_base.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CCountingDoc : public CDocBase
{
public:
    bool DeleteContents() override
    {
        ++deletes;
        return deleteResult;
    }
    int deletes = 0;
    // Set to false to play a document that cannot be emptied.
    bool deleteResult = true;
};

struct Observer : IDocViewObserver
{
    void OnDocUpdate(CDocBase*, void* pSender, LPARAM lHint, void*) override
    {
        // The sender and number are kept for checking; the hint object is dropped.
        hints.push_back({pSender, lHint});
    }
    std::vector<std::pair<void*, LPARAM>> hints;
};
} // namespace

TEST(DocBaseTest, NewDocumentEmptiesWithoutADocumentManager)
{
    CCountingDoc doc;
    doc.SetPathName("/tmp/a.zrd");
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.OnNewDocument());
    // Exactly one clear.
    EXPECT_EQ(doc.deletes, 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.GetPathName().IsEmpty());

    // The path is already empty by now, so the modified flag is what shows that nothing was reset.
    doc.deleteResult = false;
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_TRUE(doc.IsModified()) << "a failed clear leaves the document as it was";
}

TEST(DocBaseTest, ModifyAndIsModifiedFollowTheFlag)
{
    CCountingDoc doc;
    // Goes in through wx's entry point, while the next change uses the document's own; both must
    // end in the same flag.
    doc.Modify(true);
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(FALSE);
    EXPECT_FALSE(doc.IsModified());
}

TEST(DocBaseTest, PathAndTitle)
{
    CCountingDoc doc;
    doc.SetPathName("/home/u/diagrams/net.zrd");
    EXPECT_STREQ(doc.GetPathName(), "/home/u/diagrams/net.zrd");
    EXPECT_STREQ(doc.GetTitle(), "net.zrd");
    // The qualified call reads wx's copy of the title, which CDocBase's own GetTitle hides.
    EXPECT_EQ(doc.wxDocument::GetTitle(), "net.zrd");
    doc.SetTitle("Überblick");
    EXPECT_EQ(doc.wxDocument::GetTitle(), wxString::FromUTF8("Überblick"));
}

TEST(DocBaseTest, UpdateAllViewsSkipsTheSender)
{
    CCountingDoc doc;
    Observer a, b;
    doc.AddViewObserver(&a);
    doc.AddViewObserver(&b);
    // Registering twice must count once. This update cannot show it, as the sender is skipped; the
    // second one does, where a gets one hint and not two.
    doc.AddViewObserver(&a);
    doc.UpdateAllViews(&a, 1);
    EXPECT_TRUE(a.hints.empty());
    ASSERT_EQ(b.hints.size(), 1u);
    EXPECT_EQ(b.hints[0].second, 1);
    doc.RemoveViewObserver(&b);
    // A null sender matches no observer, so a is told this time, while b stays at its one earlier
    // hint.
    doc.UpdateAllViews(nullptr, 2);
    EXPECT_EQ(a.hints.size(), 1u);
    EXPECT_EQ(b.hints.size(), 1u);
    // Observers are not wx views and do not add to this count.
    EXPECT_EQ(doc.GetViewCount(), 0);
}

TEST(DocBaseTest, EmbeddingHasNoStorageToWrite)
{
    struct Item : CDocItem
    {
        void OnUpdate(CDocBase* pSender, LPARAM lHint, void*, int nAspect) override
        {
            seen.push_back({pSender, (int)lHint, nAspect});
        }
        struct Call
        {
            CDocBase* sender;
            int hint, aspect;
        };
        std::vector<Call> seen;
    };
    // Declared outside the block so that it outlives the document and its back pointer can be
    // checked afterwards.
    Item item;
    {
        CCountingDoc doc;
        EXPECT_TRUE(doc.OnNewEmbedding(nullptr));
        EXPECT_TRUE(doc.IsEmbedded());
        EXPECT_EQ(doc.deletes, 1);
        EXPECT_FALSE(doc.OnSaveEmbedding(nullptr));
        EXPECT_EQ(doc.OnGetEmbeddedItem(), nullptr);
        EXPECT_EQ(doc.CreateInPlaceFrame(nullptr), nullptr);

        doc.AddItem(&item);
        EXPECT_EQ(item.m_pDocument, &doc);
        doc.UpdateAllItems(&doc, 3, nullptr, DVASPECT_CONTENT);
        // Stops the test here if nothing arrived, before the lines below index the list.
        ASSERT_EQ(item.seen.size(), 1u);
        EXPECT_EQ(item.seen[0].hint, 3);
        EXPECT_EQ(item.seen[0].aspect, DVASPECT_CONTENT);
    }
    EXPECT_EQ(item.m_pDocument, nullptr) << "items forget a destroyed document";
}
