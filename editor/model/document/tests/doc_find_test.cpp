// Find and replace over the figures' texts: Find Next walks the figures by
// identifier and wraps, a lone match is found again, case folds letters
// only; Replace All goes on behind each replacement and counts, an empty
// replacement removes every match; a replaced range is not replaced twice;
// replacements go in as typed text.
#include "editor/model/document/doc_find.h"

#include "editor/model/objects/figure.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class DocFindTest : public CFakeDocFixture
{
protected:
    CFigure* TextFig(const char* pszText)
    {
        CFigure* pFig = AddFig(0, 0, 100, 50, SYM_ONEBOX);
        pFig->SetTexts(pszText, "");
        return pFig;
    }
    static std::string Text(const CFigure* pFig) { return pFig->m_strText.GetString(); }
    // The identifiers of the figures Find Next shows, n times from no match.
    std::vector<int> FindIds(const char* pszFind, int n)
    {
        CTextSearch search{pszFind, FALSE, FALSE};
        CTextMatch match;
        std::vector<int> ids;
        for (int i = 0; i < n; ++i)
        {
            CFigure* pFound = nullptr;
            if (!FindNextText(*doc, search, match, &pFound)) break;
            ids.push_back(pFound->GetId());
        }
        return ids;
    }
};
} // namespace

TEST_F(DocFindTest, FindNextWalksByIdentifierAndWrapsAndALoneMatchRepeats)
{
    CFigure* pA = TextFig("cat");
    CFigure* pB = TextFig("dog");
    CFigure* pC = TextFig("CAT cat");
    // The identifiers, not the stacking order, give the order of the walk.
    pA->SetId(30);
    pC->SetId(10);
    EXPECT_EQ(FindIds("cat", 4), (std::vector<int>{10, 10, 30, 10}));
    EXPECT_EQ(FindIds("dog", 3), (std::vector<int>{pB->GetId(), pB->GetId(), pB->GetId()}));
    EXPECT_TRUE(FindIds("horse", 2).empty());
}

TEST_F(DocFindTest, WholeWordsAndCaseAndBracketsMatchAsTyped)
{
    TextFig("cats [x] ABC");
    const struct
    {
        const char* find;
        BOOL bCase;
        BOOL bWord;
        bool bFound;
    } cases[] = {
        {"abc", FALSE, FALSE, true}, {"abc", TRUE, FALSE, false},  {"cat", FALSE, TRUE, false},
        {"cats", FALSE, TRUE, true}, {"{x}", FALSE, FALSE, false}, {"[x]", FALSE, FALSE, true},
    };
    for (const auto& c : cases)
    {
        CTextMatch match;
        EXPECT_EQ(FindNextText(*doc, CTextSearch{c.find, c.bCase, c.bWord}, match, nullptr) != 0,
                  c.bFound)
            << c.find;
    }
}

TEST_F(DocFindTest, ReplaceAllGoesOnBehindEachReplacementAndCounts)
{
    const struct
    {
        const char* text;
        const char* find;
        const char* replacement;
        const char* expected;
        int nCount;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa", 3},
        {"banana", "a", "", "bnn", 3},
        {"aa", "a", "", "", 2},
        {"x y", "y", "{z}\\", "x \\{z\\}\\\\", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        CFigure* pFig = TextFig(c.text);
        int nCount = 0;
        EXPECT_EQ(ReplaceAllText(*doc, CTextSearch{c.find, TRUE, FALSE}, c.replacement, nCount), 1);
        EXPECT_EQ(nCount, c.nCount);
        EXPECT_EQ(Text(pFig), c.expected);
        doc->DeleteFig(pFig, FALSE);
    }
}

TEST_F(DocFindTest, ASecondReplaceWithoutFindNextChangesNothing)
{
    CFigure* pFig = TextFig("one two");
    CTextSearch search{"one", FALSE, FALSE};
    CTextMatch match;
    ASSERT_TRUE(FindNextText(*doc, search, match, nullptr));
    EXPECT_EQ(ReplaceMatch(*doc, match, search, "three"), 1);
    EXPECT_EQ(Text(pFig), "three two");
    EXPECT_EQ(ReplaceMatch(*doc, match, search, "three"), 0);
    EXPECT_EQ(Text(pFig), "three two");
}
