/*
 * Checks how a document's style menus and button lists follow its style libraries. The document
 * tests add styles, build the lists with FixupStyleListsAfterLoad, then change a style directly
 * and call SyncStyleLists to bring the lists in line. Menu and Buttons turn the lists into
 * strings, so a comparison covers order as well as content. The tests without a document fill the
 * lists to their limits and check the column rule.
 */
#include "editor/model/styles/fig_style.h"
#include "editor/model/style_edits/style_buttons.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "platform/gdi/dc/display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class StyleListsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc);
        // The contents are emptied before the library pointers are taken, so figs and cons are
        // those the document holds afterwards.
        doc->DeleteContents();
        figs = doc->GetFigStyles();
        ASSERT_TRUE(figs && doc->GetConStyles());
        cons = doc->GetConStyles();
        // Styles left in the libraries would appear in the menus and buttons and upset the exact
        // lists the tests expect.
        figs->Clear();
        cons->Clear();
    }

    // By default this makes a figure style without a category that has a button and a menu entry.
    // The result is its index in the library, which the tests mostly look up again by name.
    int AddFig(const char* name, const char* category = "", BOOL label = 0, BOOL button = 1,
               BOOL menu = 1)
    {
        CFigAttribs a;
        a.Reset();
        EXPECT_TRUE(figs->AddNamedStyle(&a, name, button, menu, label, "", category, 256, 172, "",
                                        "", nullptr, 0, ""));
        return figs->FindByName(name);
    }

    // One string per category, the name before the colon: "Round: Oval" is a named category, ":
    // Box Oval" a nameless one with two entries.
    std::vector<std::string> Menu(const CStyleCategoryList& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i)
        {
            const CStyleCategory& c = list.GetAt(i);
            std::string line = std::string(c.m_strName) + ":";
            for (int k = 0; k < c.GetCount(); ++k)
                line += std::string(" ") + (const char*)c.GetName(k);
            out.push_back(line);
        }
        return out;
    }

    std::vector<std::string> Buttons(const CStyleButtonList& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.push_back((const char*)list.GetName(i));
        return out;
    }

    std::unique_ptr<CZarnDoc> doc{CZarnDoc::CreateObject()};
    // Both pointers borrow from doc, which owns the libraries, and are set in SetUp.
    CFigStylesLibrary* figs = nullptr;
    CConStylesLibrary* cons = nullptr;
};

// The using declaration makes the protected column rule callable from a test without building a
// list.
struct PaletteProbe : CFigStyleCategoryList
{
    using CStyleCategoryList::PaletteColumns;
};
} // namespace

TEST_F(StyleListsTest, UncategorisedStylesFormOneNamelessCategoryUntilOneGetsACategory)
{
    AddFig("Box");
    AddFig("Oval");
    // A label lives in the same library as the two figures but must turn up in the label menu
    // only.
    AddFig("Note", "", 1);
    doc->FixupStyleListsAfterLoad();
    EXPECT_EQ((std::vector<std::string>{": Box Oval"}), Menu(doc->m_figMenu));
    EXPECT_EQ((std::vector<std::string>{": Note"}), Menu(doc->m_lblMenu));
    EXPECT_EQ((std::vector<std::string>{"Box", "Oval"}), Buttons(doc->m_figButtons));
    EXPECT_EQ(28, doc->m_figButtons.m_nButtonHeight);

    // The category is written straight into the style, so the library is marked as changed by hand
    // before the sync.
    figs->GetStyle(figs->FindByName("Oval"))->m_strCategory = "Round";
    figs->SetModified();
    doc->SyncStyleLists(nullptr);
    // As soon as one category has a name, the styles without one need a visible heading, and that
    // group stands last.
    EXPECT_EQ((std::vector<std::string>{"Round: Oval", "(no category): Box"}),
              Menu(doc->m_figMenu));

    // The only style of the named category gives it up: the category goes
    // and "(no category)" is the nameless category again.
    figs->GetStyle(figs->FindByName("Oval"))->m_strCategory = "";
    figs->SetModified();
    doc->SyncStyleLists(nullptr);
    EXPECT_EQ((std::vector<std::string>{": Box Oval"}), Menu(doc->m_figMenu));
}

TEST_F(StyleListsTest, OneSyncRemovesAdjacentVanishedCategories)
{
    AddFig("A", "one");
    AddFig("B", "two");
    AddFig("C", "three");
    doc->FixupStyleListsAfterLoad();
    // The categories come in name order, not in the order of adding, which puts "one" and "three"
    // next to each other.
    ASSERT_EQ((std::vector<std::string>{"one: A", "three: C", "two: B"}), Menu(doc->m_figMenu));
    figs->GetStyle(figs->FindByName("A"))->m_strCategory = "two";
    figs->GetStyle(figs->FindByName("C"))->m_strCategory = "two";
    figs->SetModified();
    // Both neighbours lose their only style at once. Removing "one" at 0 moves "three" from 1 to
    // 0, so a pass that simply stepped on to 1 would miss it.
    doc->SyncStyleLists(nullptr);
    // B keeps its place as the entry already there; A and C are appended behind it in library
    // order.
    EXPECT_EQ((std::vector<std::string>{"two: B A C"}), Menu(doc->m_figMenu));
}

TEST_F(StyleListsTest, ARenamedStyleLeavesTheButtonsAndComesBackAtTheEnd)
{
    AddFig("A");
    AddFig("B");
    AddFig("C");
    doc->FixupStyleListsAfterLoad();
    // Setting the name directly leaves the lists holding "A". The sync can only see that "A" is
    // gone and "Z" is new, so the button loses its position.
    figs->GetStyle(figs->FindByName("A"))->m_strName = "Z";
    BOOL changed = FALSE;
    doc->SyncStyleLists(&changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ((std::vector<std::string>{"B", "C", "Z"}), Buttons(doc->m_figButtons));

    // A style without its button leaves the list; the flag tells.
    figs->GetStyle(figs->FindByName("B"))->m_bHasButton = 0;
    doc->SyncStyleLists(&changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ((std::vector<std::string>{"C", "Z"}), Buttons(doc->m_figButtons));
    // The flag still holds TRUE from the call before, so this also shows that a sync without
    // changes writes FALSE.
    doc->SyncStyleLists(&changed);
    EXPECT_FALSE(changed);
}

TEST_F(StyleListsTest, StoredListsDecideTheStylesFlagsAfterALoad)
{
    AddFig("A");
    AddFig("B");
    doc->m_figButtons.ResetForFigures();
    // Three columns instead of the two that ResetForFigures gives, so the value can be traced to
    // the document's default column count below.
    doc->m_figButtons.m_nColumns = 3;
    doc->m_figButtons.AppendName("B");
    doc->m_figButtons.AppendName("Gone");
    doc->FixupStyleListsAfterLoad();
    // AddFig gave A a button, but the stored list does not name it, and the list wins.
    EXPECT_FALSE(figs->GetStyle(figs->FindByName("A"))->m_bHasButton);
    EXPECT_TRUE(figs->GetStyle(figs->FindByName("B"))->m_bHasButton);
    // A missing name stays after the load's resolve, with no style.
    EXPECT_EQ((std::vector<std::string>{"B", "Gone"}), Buttons(doc->m_figButtons));
    EXPECT_EQ(-1, doc->m_figButtons.GetStyle(1));
    EXPECT_EQ(3, doc->m_nDefFigButtonCols);
}

TEST_F(StyleListsTest, SwapBackupAndRestoreOfTheStyleBar)
{
    const int a = AddFig("A");
    const int b = AddFig("B");
    // C has a menu entry but no button, so it has a valid index that the button list does not
    // hold.
    const int c = AddFig("C", "", 0, 0);
    doc->FixupStyleListsAfterLoad();

    // Restoring without a backup changes nothing.
    doc->SetModifiedFlag(FALSE);
    EXPECT_FALSE(doc->RestoreStyleBarLayout());
    EXPECT_FALSE(doc->IsModified());

    // A swap with a style that has no button fails, the backup is taken.
    EXPECT_FALSE(doc->SwapFigStyleButtons(a, c));
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Buttons(doc->m_figButtons));
    // The backup is made even by a swap that fails, and the bar's width is saved along with the
    // buttons.
    EXPECT_TRUE(doc->m_figButtonsRestore.IsDefined());
    EXPECT_EQ(doc->m_nSBarWidth, doc->m_nSBarWidthOrg);

    EXPECT_TRUE(doc->SwapFigStyleButtons(a, b));
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), Buttons(doc->m_figButtons));
    doc->m_nSBarWidth = 200;
    EXPECT_TRUE(doc->RestoreStyleBarLayout());
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Buttons(doc->m_figButtons));
    // 128 is the width from before the first swap. Restoring also uses up the backup: the saved
    // width returns to -1 and the saved list is undefined again.
    EXPECT_EQ(128, doc->m_nSBarWidth);
    EXPECT_EQ(-1, doc->m_nSBarWidthOrg);
    EXPECT_FALSE(doc->m_figButtonsRestore.IsDefined());
}

TEST(StyleLists, FullListsRefuseQuietly)
{
    CStyleButtonList buttons;
    // The same name each time: the limit counts entries, and duplicates are accepted.
    for (int i = 0; i < CStyleButtonList::kMaxButtons; ++i)
        ASSERT_TRUE(buttons.AppendName("x"));
    EXPECT_FALSE(buttons.AppendName("x"));
    EXPECT_FALSE(buttons.InsertAt(0, 0, "x"));

    CStyleCategory cat;
    cat.ResetForFigures(false);
    for (int i = 0; i < CStyleCategory::kMaxStyles; ++i)
        ASSERT_TRUE(cat.AppendName("x"));
    EXPECT_FALSE(cat.AppendName("x"));

    CFigStyleCategoryList list;
    // The prepared list must not count a nameless category of its own: all 16 additions fit, and
    // "c0" is at position 0.
    list.PrepareForFigures();
    for (int i = 0; i < CStyleCategoryList::kMaxCategories; ++i)
    {
        CStyleCategory named;
        named.ResetForFigures(false);
        named.m_strName.Format("c%d", i);
        ASSERT_TRUE(list.AddCategory(named));
    }
    CStyleCategory extra;
    extra.ResetForFigures(false);
    extra.m_strName = "one too many";
    EXPECT_FALSE(list.AddCategory(extra));
    EXPECT_EQ(16, list.GetCount());
    EXPECT_STREQ("c0", list.GetAt(0).m_strName);
}

TEST(StyleLists, PaletteColumnsFollowTheEntryCount)
{
    // Each pair is an entry count and its columns. The columns do not simply grow: 9 entries make
    // three rows of 3, while 10 make two rows of 5.
    const int cases[][2] = {{0, 0},  {3, 3},  {4, 4},  {5, 3},  {6, 3},  {7, 4},  {9, 3},
                            {10, 5}, {12, 4}, {16, 4}, {17, 5}, {18, 6}, {20, 5}, {25, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], PaletteProbe::PaletteColumns(c[0])) << c[0] << " entries";
}

TEST_F(StyleListsTest, ALargeLabelFontIsMeasuredAtTheLimitedHeight)
{
    // Cell sizes are measured in pixels, so a fixed 96 dpi keeps them independent of the machine
    // running the test.
    SetDisplayMetrics(DisplayMetrics{1024, 768, 96, 96});
    const int big = AddFig("Big", "", 1);
    const int small = AddFig("Small", "", 1);
    // The category's cell follows its largest entry. With the other label at 30, a font of 96
    // measured at full size would make the cell clearly taller.
    static_cast<CFigStyle*>(figs->GetStyle(big))->m_attribs.m_font.m_lf.lfHeight = -96;
    static_cast<CFigStyle*>(figs->GetStyle(small))->m_attribs.m_font.m_lf.lfHeight = -30;
    doc->FixupStyleListsAfterLoad();
    ASSERT_EQ(1, doc->m_lblMenu.GetCount());
    const int limited = doc->m_lblMenu.GetAt(0).m_nCellHeight;
    EXPECT_GT(limited, 2);

    static_cast<CFigStyle*>(figs->GetStyle(big))->m_attribs.m_font.m_lf.lfHeight = -30;
    // Only a font changed, not a name or a flag, so the menu is measured again without a sync. An
    // equal height shows that 96 had been measured like 30.
    doc->m_lblMenu.MeasureAll(*figs);
    EXPECT_EQ(limited, doc->m_lblMenu.GetAt(0).m_nCellHeight);
    EXPECT_GT(doc->m_lblMenu.GetAt(0).m_nCellWidth, 6);
    // The metrics are not part of the document and would otherwise stay in force for later tests.
    ResetDisplayMetrics();
}
