/*
 * Builds style and symbol tables in memory, calls them as an editor would, and checks the returned
 * indexes, names and counts. The style tests add records through one shared helper and then look
 * at categories, ordinals, length limits and purging. The symbol tests start from the fixed or
 * default head of a table, append small drawn symbols, and check how a deletion or merge renumbers
 * what refers to them. FakeUsers takes the part of the document here: it says which indexes are in
 * use, shifts them on each callback and logs the calls. Expected indexes depend on the order of
 * the adds, so moving one add changes the numbers below it.
 */
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/styles/styles_library.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Reads just the first m_nCount entries, so one comparison with a vector checks count, order and
// names together.
std::vector<std::string> CategoryNames(const CLibraryCategories& c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c.m_nCount; ++i)
        out.push_back((const char*)c.m_entries[i].m_strName);
    return out;
}

// Passes on the result of AddNamedStyle: 1 when the style was added, 0 when it was refused. Styles
// get indexes in the order of the calls, and a nonzero label puts the style among the labels
// instead of the figures.
int AddFig(CFigStylesLibrary& t, const char* name, const char* category, BOOL label = 0,
           int width = 256, int height = 172)
{
    CFigAttribs a;
    a.Reset();
    return t.AddNamedStyle(&a, name, 0, 1, label, "", category, width, height, "", "", nullptr, 0,
                           "");
}

TEST(StyleTables, CategoriesSortByNameWithNoCategoryLast)
{
    CFigStylesLibrary t(nullptr);
    AddFig(t, "one", "b");
    AddFig(t, "two", "a");
    AddFig(t, "three", "");
    AddFig(t, "four", "b");
    const CLibraryCategories& c = t.GetCategories(0);
    EXPECT_TRUE(t.GetLastRebuildResult());
    EXPECT_EQ((std::vector<std::string>{"a", "b", "(no category)"}), CategoryNames(c));
    // Entry 1 is "b". Its items are style indexes in the order of adding: "one" is 0 and the
    // second "b" style, "four", is 3.
    ASSERT_EQ(2, c.m_entries[1].m_nCount);
    EXPECT_EQ(0, c.m_entries[1].m_items[0]);
    EXPECT_EQ(3, c.m_entries[1].m_items[1]);
}

TEST(StyleTables, CategoryLimits)
{
    CConStylesLibrary t(nullptr);
    CConAttribs a;
    // Seventeen categories are one more than the table holds. The two-digit names sort in the
    // order they are added, so cat00 to cat15 stay, cat16 is left out, and the rebuild result
    // turns false although the first 16 can be used.
    for (int i = 0; i < 17; ++i)
    {
        CString cat;
        cat.Format("cat%02d", i);
        ASSERT_EQ(1, t.AddNamedStyle(&a, cat, 0, 1, "", cat, 0, "", 1, 0, 0, 90));
    }
    const CLibraryCategories& c = t.GetCategories(0);
    EXPECT_FALSE(t.GetLastRebuildResult());
    ASSERT_EQ(16, c.m_nCount);
    EXPECT_STREQ("cat00", c.m_entries[0].m_strName);
    EXPECT_STREQ("cat15", c.m_entries[15].m_strName);

    CLibraryCategory full;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(i, full.AddItem(100 + i));
    // The 50 slots now hold 100 to 149. A new item gets -1, while 103 is still found at slot 3,
    // because an item already present needs no room.
    EXPECT_EQ(-1, full.AddItem(7));
    EXPECT_EQ(3, full.AddItem(103)); // already there
    EXPECT_EQ(-1, full.FindItem(7));

    // The other limit: a single category with 51 styles, one over its 50 slots, also makes the
    // rebuild result false.
    CFigStylesLibrary big(nullptr);
    for (int i = 0; i < 51; ++i)
        AddFig(big, "s", "one");
    big.GetCategories(0);
    EXPECT_FALSE(big.GetLastRebuildResult());
}

TEST(StyleTables, CategoriesFollowTheKindAskedFor)
{
    // Regression: the cache was rebuilt only after a change, so label
    // categories asked right after figure categories came back as the latter.
    CFigStylesLibrary t(nullptr);
    AddFig(t, "box", "shapes");
    AddFig(t, "note", "labels", 1);
    EXPECT_EQ((std::vector<std::string>{"shapes"}), CategoryNames(t.GetCategories(0)));
    EXPECT_EQ((std::vector<std::string>{"labels"}), CategoryNames(t.GetCategories(1)));
    EXPECT_EQ((std::vector<std::string>{"shapes"}), CategoryNames(t.GetCategories(0)));
    // Building the categories leaves the modified flag clear, and the next add sets it again. The
    // request after that must show "round", sorted before "shapes".
    EXPECT_FALSE(t.IsModified());
    AddFig(t, "disc", "round");
    EXPECT_TRUE(t.IsModified());
    EXPECT_EQ((std::vector<std::string>{"round", "shapes"}), CategoryNames(t.GetCategories(0)));
}

TEST(StyleTables, NamedStylesCheckNamesAndCutTexts)
{
    CFigStylesLibrary t(nullptr);
    // Names of 30 characters are the longest accepted. A longer name is refused whole, not cut,
    // and so is a style without attributes, which is why the count stays at 1.
    const std::string n30(30, 'x'), n31(31, 'y');
    EXPECT_EQ(1, AddFig(t, n30.c_str(), ""));
    EXPECT_EQ(0, AddFig(t, n31.c_str(), ""));
    EXPECT_EQ(0, t.AddNamedStyle(nullptr, "x", 0, 0, 0, "", "", 1, 1, "", "", nullptr, 0, ""));
    EXPECT_EQ(1, t.GetCount());
    EXPECT_EQ(0, t.FindByName(n30.c_str()));

    CConStylesLibrary c(nullptr);
    CConAttribs a;
    a.m_nEnd1 = 3;
    // Other texts are cut, not refused: from 600 characters the description keeps 80, the category
    // 30 and the automatic label text 512. The long name before it is refused, so "flow" becomes
    // style 0.
    const std::string longText(600, 'd');
    EXPECT_EQ(0, c.AddNamedStyle(&a, n31.c_str(), 0, 1, "", "", 0, "", 1, 0, 0, 90));
    ASSERT_EQ(1, c.AddNamedStyle(&a, "flow", 1, 1, longText.c_str(), longText.c_str(), 1,
                                 longText.c_str(), 2, 1, 40, 45));
    const CConStyle* s = c.GetConStyle(0);
    EXPECT_EQ(80, s->m_strDescription.GetLength());
    EXPECT_EQ(30, s->m_strCategory.GetLength());
    EXPECT_EQ(512, s->m_strAutoLabelText.GetLength());
    EXPECT_EQ(3, c.GetStyleAttribs(0)->m_nEnd1);
    EXPECT_EQ(nullptr, c.GetStyleAttribs(1));
    EXPECT_EQ(45, s->m_nFragmentAngle);
    EXPECT_TRUE(c.UsesEndSymbol(3));
    // The argument is the index of a deleted end symbol. With 2 gone, the style's reference to 3
    // must become 2.
    c.ShiftEndSymbolIndexes(2);
    EXPECT_EQ(2, c.GetStyleAttribs(0)->m_nEnd1);
    // Index 1 is past the single style, so nothing is deleted. After style 0 goes the table is
    // empty and the same call returns 0.
    EXPECT_EQ(0, c.Delete(1));
    EXPECT_EQ(1, c.Delete(0));
    EXPECT_EQ(0, c.Delete(0));
}

TEST(StyleTables, KindsOrdinalsAndTheMostCommonSize)
{
    CFigStylesLibrary t(nullptr);
    AddFig(t, "lbl", "", 1);
    AddFig(t, "a", "", 0, 256, 172);
    AddFig(t, "b", "", 0, 100, 100);
    AddFig(t, "lbl2", "", 1, 100, 100);
    AddFig(t, "c", "", 0, 100, 100);
    AddFig(t, "d", "", 0, 256, 172);
    // Labels sit at 0 and 3, figures at 1, 2, 4 and 5. An ordinal counts within one kind: figure
    // ordinal 2 is style 4, and style 4 gives ordinal 2 back. A style of the other kind, or an
    // index past the end, gives -1.
    EXPECT_EQ(2, t.CountLabelStyles());
    EXPECT_EQ(4, t.CountFigStyles());
    EXPECT_EQ(3, t.GetLabelStyleIndex(1));
    EXPECT_EQ(-1, t.GetLabelStyleIndex(2));
    EXPECT_EQ(4, t.GetFigStyleIndex(2));
    EXPECT_EQ(2, t.GetFigStyleOrdinal(4));
    EXPECT_EQ(-1, t.GetFigStyleOrdinal(3));
    EXPECT_EQ(1, t.GetLabelStyleOrdinal(3));
    EXPECT_EQ(-1, t.GetLabelStyleOrdinal(9));
    int w, h;
    t.GetMostCommonSize(w, h); // two each: the size met first wins
    EXPECT_EQ(256, w);
    EXPECT_EQ(172, h);
    CFigStylesLibrary empty(nullptr);
    // w and h still hold 256 and 172 here, so the zeros prove that an empty table writes both
    // results.
    empty.GetMostCommonSize(w, h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
}

// Tests fill the used sets before a call and read them afterwards. The callbacks renumber these
// sets as indexes move, so a question asked later in the same purge is answered in the new
// numbering.
class FakeUsers : public ISymbolUsers, public IStyleUsers
{
public:
    std::map<int, int> figSymbols; // figure symbol index -> uses
    std::map<int, int> endSymbols;
    // Pairs of old and new index, in the order of the calls, recorded even when the old index has
    // no uses.
    std::vector<std::pair<int, int>> replaced;
    std::vector<int> usedFigStyles, usedConStyles;
    std::vector<std::string> events;

    bool IsFigSymbolUsed(int i) override { return figSymbols.count(i) != 0; }
    void ShiftFigSymbolIndexes(int deleted) override { figSymbols = Shift(figSymbols, deleted); }
    void ReplaceFigSymbolIndex(int o, int n) override
    {
        replaced.emplace_back(o, n);
        // Uses are added to those the new index already has, and the old key is erased so that the
        // symbol then counts as unused.
        if (figSymbols.count(o)) figSymbols[n] += figSymbols[o], figSymbols.erase(o);
    }
    bool IsEndSymbolUsed(int i) override { return endSymbols.count(i) != 0; }
    void ShiftEndSymbolIndexes(int deleted) override { endSymbols = Shift(endSymbols, deleted); }
    bool IsFigStyleUsed(int i) override { return Has(usedFigStyles, i); }
    bool IsConStyleUsed(int i) override { return Has(usedConStyles, i); }
    // Called twice for each deletion. The indexes move only on the second call, since before the
    // deletion the old numbering still holds.
    void OnFigStyleDeleted(int i, bool before) override
    {
        events.push_back((before ? "before " : "after ") + std::to_string(i));
        if (!before)
            for (int& u : usedFigStyles)
                u -= u > i ? 1 : 0;
    }
    void OnConStyleDeleted(int i) override
    {
        events.push_back("con " + std::to_string(i));
        for (int& u : usedConStyles)
            u -= u > i ? 1 : 0;
    }
    void UnregisterGraphic(int type, DWORD h) override
    {
        // The type comes first and the handle second, so type 1 with handle 77 gives "picture 1
        // 77".
        events.push_back("picture " + std::to_string(type) + " " + std::to_string(h));
    }

private:
    static bool Has(const std::vector<int>& v, int i)
    {
        for (int x : v)
            if (x == i) return true;
        return false;
    }
    // Fills a new map, because changing keys in place could run into a neighbour not yet moved.
    // Keys {2, 6} with 5 deleted become {2, 5}, and the use counts go along.
    static std::map<int, int> Shift(const std::map<int, int>& m, int deleted)
    {
        std::map<int, int> out;
        for (auto [k, v] : m)
            out[k >= deleted ? k - 1 : k] = v;
        return out;
    }
};

// Makes a symbol with one line as its outline. A different x changes the drawing but not the name,
// which gives the tests symbols that share a name and are not equal.
CFigureSymbol Named(const char* name, float x = 0)
{
    CFigureSymbol s;
    s.m_strName = name;
    CSymbolCodeWriter w(s.GetCodeBuffer(), CFigureSymbol::kCodeSize);
    w.PutLine(CFloatPoint(x, 0), CFloatPoint(2048, 2048));
    w.PutOp(SOP_ENDOUTLINE);
    // The used length is read after both writes; taken earlier it would leave out the end of the
    // outline.
    s.SetLists(-1, 0, -1, -1, 0, w.GetUsed());
    return s;
}

TEST(SymbolTables, FixedHeadLookupAndCopies)
{
    CFigSymbolsLibrary t;
    t.CreateFixedSymbols();
    // The two fixed symbols take indexes 0 and 1, so the first symbol a test adds gets index 2.
    ASSERT_EQ(2, t.GetCount());
    EXPECT_STREQ("null", t.GetSymbol(0)->m_strName);
    EXPECT_EQ(0, t.GetSymbol(0)->GetCodeLength());
    EXPECT_EQ(0, t.GetSymbol(0)->GetTextBoxCount());
    const CFigureSymbol* lbl = t.GetSymbol(1);
    EXPECT_STREQ("lbl", lbl->m_strName);
    EXPECT_FALSE(lbl->HasOutline() || lbl->HasFill());
    RECT out;
    ASSERT_TRUE(lbl->GetTextBoxRect(0, RECT{10, 10, 110, 60}, out));
    EXPECT_EQ(CRect(10, 10, 110, 60), CRect(out));

    // A unique copy advances the name at least once.
    CFigureSymbol box = Named("box");
    EXPECT_EQ(2, t.AddUniqueCopy(&box));
    EXPECT_STREQ("box:1", t.GetSymbol(2)->m_strName);
    EXPECT_EQ(3, t.AddUniqueCopy(&box));
    EXPECT_STREQ("box:2", t.GetSymbol(3)->m_strName);
    EXPECT_EQ(-1, t.AddUniqueCopy(nullptr));
    // The highest number after a colon in the table, here from "box:2".
    EXPECT_EQ(2, t.GetMaxNameSuffix());

    // Add or replace derives the shape kind from the name.
    CFigureSymbol pkg = Named("package");
    // The first call appends at 4. The second finds the same name and overwrites that record in
    // place, so the height changes and the count stays at 5.
    EXPECT_EQ(4, t.AddOrReplace(&pkg));
    EXPECT_EQ(7, t.GetSymbol(4)->m_nShapeKind);
    pkg.m_nHeight = 99;
    EXPECT_EQ(4, t.AddOrReplace(&pkg));
    EXPECT_EQ(99, t.GetSymbol(4)->m_nHeight);
    EXPECT_EQ(5, t.GetCount());

    // The two fixed symbols cannot be deleted, and 5 equals the count, so it is already out of
    // range.
    EXPECT_EQ(0, t.DeleteAt(0));
    EXPECT_EQ(0, t.DeleteAt(1));
    EXPECT_EQ(0, t.DeleteAt(5));
    // Overwrites "box:1", so the table briefly holds "package" at both 2 and 4. The deletion goes
    // by index and removes just the first.
    t.SetSymbol(2, &pkg);
    EXPECT_STREQ("package", t.GetSymbol(2)->m_strName);
    EXPECT_EQ(1, t.DeleteAt(2));
    EXPECT_EQ(4, t.GetCount());
}

TEST(SymbolTables, UniqueCopiesOfLongNamesStayWithinTheFileNameLength)
{
    // A file keeps 30 characters of a name; a longer copy's name would read
    // back as its original's.
    CFigSymbolsLibrary t;
    t.CreateFixedSymbols();
    const std::string n30 = "abcdefghijklmnopqrstuvwxyz0123";
    const std::string n29 = n30.substr(0, 29);
    const std::string n25 = n30.substr(0, 25);
    // The stem gives way to the number, so that the whole name fits in 30 characters. A
    // 30-character name keeps 28 before ":1". With ":9" the next number is 10, whose suffix takes
    // three characters, so 27 of the 29 remain. The 25-character name has room and is not cut.
    const struct
    {
        std::string name, first, second;
    } cases[] = {
        {n30, n30.substr(0, 28) + ":1", n30.substr(0, 28) + ":2"},
        {n29 + ":9", n29.substr(0, 27) + ":10", n29.substr(0, 27) + ":11"},
        {n25, n25 + ":1", n25 + ":2"},
    };
    for (const auto& c : cases)
    {
        CFigureSymbol s = Named(c.name.c_str());
        // The second copy shows that counting goes on from the shortened name, although the source
        // does not contain that stem and suffix.
        const int a = t.AddUniqueCopy(&s), b = t.AddUniqueCopy(&s);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        EXPECT_STREQ(c.first.c_str(), t.GetSymbol(a)->m_strName) << c.name;
        EXPECT_STREQ(c.second.c_str(), t.GetSymbol(b)->m_strName) << c.name;
    }
}

TEST(SymbolTables, LookupsFollowAppendsRenamesAndDeletions)
{
    CFigSymbolsLibrary t;
    t.CreateFixedSymbols();
    CFigureSymbol box = Named("box"), tub = Named("tub");
    // Even steps add box and odd ones tub, each with its own numbering. Step 0 gives "box:1" at 2,
    // and step 499 gives "tub:250" at 501.
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(2 + i, t.AddUniqueCopy(i % 2 ? &tub : &box));
    EXPECT_EQ(2, t.FindByName("box:1"));
    EXPECT_EQ(501, t.FindByName("tub:250"));
    EXPECT_EQ(-1, t.FindByName("box:251"));

    // A record named after it was appended, one renamed through the table,
    // and a deletion that moves the later records up.
    t.NewSymbol()->m_strName = "fresh";
    EXPECT_EQ(502, t.FindByName("fresh"));
    t.SetSymbol(2, &tub);
    EXPECT_EQ(2, t.FindByName("tub"));
    EXPECT_EQ(-1, t.FindByName("box:1"));
    // Removes "tub:1", so every later record moves down by one and "tub:250" goes from 501 to 500.
    // The table then has 502 records, which makes 502 the index of the next copy.
    ASSERT_EQ(1, t.DeleteAt(3));
    EXPECT_EQ(-1, t.FindByName("tub:1"));
    EXPECT_EQ(500, t.FindByName("tub:250"));
    EXPECT_EQ(502, t.AddUniqueCopy(&tub));
    EXPECT_STREQ("tub:1", t.GetSymbol(502)->m_strName) << "a freed name is given again";
    // Removes the fixed symbols too, and the name lookup must forget them with the rest.
    t.RemoveAll();
    EXPECT_EQ(-1, t.FindByName("null"));
}

TEST(SymbolTables, SharedCopiesAreEqualEntriesOfTheSameNameBase)
{
    CFigSymbolsLibrary t;
    t.CreateFixedSymbols();
    const CFigureSymbol box = Named("box"), tall = Named("box", 5);
    ASSERT_EQ(2, t.AddOrReplace(&box));
    // Has the same drawing as the first box and a name that differs only in its number, so the
    // existing entry is shared and nothing is added.
    CFigureSymbol again = Named("box:7");
    EXPECT_EQ(2, t.AddSharedCopy(&again)) << "equal to the original";
    // The drawing differs, so a new entry is needed, and "box" being taken it becomes "box:1". The
    // second request finds that entry and returns 3 again.
    EXPECT_EQ(3, t.AddSharedCopy(&tall));
    EXPECT_STREQ("box:1", t.GetSymbol(3)->m_strName);
    EXPECT_EQ(3, t.AddSharedCopy(&tall));
    CFigureSymbol other = Named("tub", 5);
    EXPECT_EQ(4, t.AddSharedCopy(&other)) << "another name base";
    EXPECT_EQ(5, t.GetCount());
    EXPECT_EQ(-1, t.AddSharedCopy(nullptr));
}

TEST(SymbolTables, RemovingUnusedSymbolsRenumbersFiguresAndStyles)
{
    CFigSymbolsLibrary t;
    t.CreateFixedSymbols();
    // Each name carries its starting index, so the names left at the end show which positions
    // survived.
    for (const char* n : {"s2", "s3", "s4", "s5", "s6", "s7"})
    {
        CFigureSymbol s = Named(n);
        t.AddOrReplace(&s);
    }
    t.GetSymbol(4)->m_bInternalIcon = 1; // "s4" stays though unused

    CFigStylesLibrary styles(nullptr);
    // Style 0 keeps symbol 7 and style 2 keeps symbol 3 through its icon. Style 1 has a picture
    // type, so its symbol number is not treated as a symbol reference.
    AddFig(styles, "uses 7", "");
    styles.GetStyleAttribs(0)->m_nSymbol = 7;
    AddFig(styles, "picture", "");
    styles.GetStyleAttribs(1)->m_nSymbol = 7;
    styles.GetStyleAttribs(1)->m_nPictureType = 9;
    AddFig(styles, "icon 3", "");
    styles.GetStyleAttribs(2)->m_nSymbol = 1;
    styles.GetStyleAttribs(2)->m_nIcon = 3;

    FakeUsers users;
    // Figures use 6 and 2. Together with the styles and the internal icon this leaves symbol 5 as
    // the one that goes.
    users.figSymbols = {{6, 1}, {2, 1}};

    t.RemoveUnused(nullptr, &styles); // without answers nothing goes
    EXPECT_EQ(8, t.GetCount());

    t.RemoveUnused(&users, &styles);
    std::vector<std::string> names;
    for (int i = 0; i < t.GetCount(); ++i)
        names.push_back((const char*)t.GetSymbol(i)->m_strName);
    EXPECT_EQ((std::vector<std::string>{"null", "lbl", "s2", "s3", "s4", "s6", "s7"}), names);
    // With 5 removed, references above it drop by one: the style goes from 7 to 6 and the figure
    // from 6 to 5. Icon 3 and figure symbol 2 lie below it and stay.
    EXPECT_EQ(6, styles.GetStyleAttribs(0)->m_nSymbol);
    EXPECT_EQ(7, styles.GetStyleAttribs(1)->m_nSymbol); // picture styles are left alone
    EXPECT_EQ(3, styles.GetStyleAttribs(2)->m_nIcon);
    EXPECT_EQ(1, users.figSymbols.count(5));
    EXPECT_EQ(1, users.figSymbols.count(2));
}

TEST(SymbolTables, MergingDuplicatesRedirectsLaterCopies)
{
    CFigSymbolsLibrary t;
    t.CreateFixedSymbols();
    // They land at 2, 3, 4 and 5. Only the first two have both the same name base and the same
    // drawing.
    CFigureSymbol a = Named("box:1"), b = Named("box:2"), c = Named("box:3", 5), d = Named("tub:4");
    for (auto* s : {&a, &b, &c, &d})
        t.AddOrReplace(s);
    FakeUsers users;
    users.figSymbols = {{3, 1}, {4, 1}, {5, 1}};
    t.MergeDuplicates(&users);
    // box:2 equals box:1; box:3 differs; tub:4 has another base.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 2}}), users.replaced);
    // The merge itself just redirects uses. Index 3 has none left, so this call deletes it and
    // "box:3" moves from 4 to 3.
    t.RemoveUnused(&users, nullptr);
    EXPECT_EQ(-1, t.FindByName("box:2"));
    EXPECT_EQ(3, t.FindByName("box:3"));
}

TEST(SymbolTables, UnusedEndSymbolsAfterTheDefaultsGo)
{
    CEndSymbolsLibrary t;
    t.AddDefaultEndSymbols();
    // The defaults fill 0 to 19, so these three get the indexes in their names.
    for (const char* n : {"e20", "e21", "e22"})
    {
        CEndSymbol e;
        e.m_strName = n;
        t.AddOrReplace(&e);
    }
    CConStylesLibrary cons(nullptr);
    CConAttribs a;
    a.m_nEnd1 = 22;
    a.m_nEnd2 = 3;
    cons.AddNamedStyle(&a, "flow", 0, 1, "", "", 0, "", 1, 0, 0, 90);
    FakeUsers users; // nothing but the style uses an end
    t.RemoveUnused(&users, &cons);
    // e20 and e21 go, while the defaults stay even without a use. e22 moves from 22 to 20 and the
    // style's first end follows it; its second end, 3, is below the deletions and keeps its value.
    ASSERT_EQ(21, t.GetCount());
    EXPECT_STREQ("e22", t.GetSymbol(20)->m_strName);
    EXPECT_EQ(20, cons.GetStyleAttribs(0)->m_nEnd1);
    EXPECT_EQ(3, cons.GetStyleAttribs(0)->m_nEnd2);
}

TEST(StyleTables, PurgeKeepsUsedAndKeptStylesAndReportsEachDeletion)
{
    // Declared before the tables, so it is destroyed after the tables that were given its address.
    FakeUsers users;
    CFigStylesLibrary t(nullptr);
    t.SetUsers(&users);
    for (const char* n : {"used", "unused", "kept", "pic"})
        AddFig(t, n, "");
    // The purge clears this flag even on a style that stays.
    t.GetFigStyle(0)->m_bHasButton = 1;
    t.GetFigStyle(2)->m_bKeep = 1;
    t.GetStyleAttribs(3)->m_nPictureType = 1;
    t.GetStyleAttribs(3)->m_hPicture = 77;
    users.usedFigStyles = {0};
    t.PurgeUnused();
    ASSERT_EQ(2, t.GetCount());
    EXPECT_STREQ("used", t.GetStyle(0)->m_strName);
    EXPECT_EQ(0, t.GetStyle(0)->m_bHasButton);
    EXPECT_STREQ("kept", t.GetStyle(1)->m_strName);
    // Once style 1 is gone, "pic" has moved from 3 to 2, which is the index reported. Its picture
    // is released between the two notices of its own deletion.
    EXPECT_EQ(
        (std::vector<std::string>{"before 1", "after 1", "before 2", "picture 1 77", "after 2"}),
        users.events);

    CConStylesLibrary c(nullptr);
    c.SetUsers(&users);
    CConAttribs a;
    c.AddNamedStyle(&a, "x", 0, 1, "", "", 0, "", 1, 0, 0, 90);
    c.AddNamedStyle(&a, "y", 0, 1, "", "", 0, "", 1, 0, 0, 90);
    // "y" is used at index 1. Deleting "x" shifts that use to 0, so "y" still counts as used under
    // its new index.
    users.usedConStyles = {1};
    c.PurgeUnused();
    ASSERT_EQ(1, c.GetCount());
    EXPECT_STREQ("y", c.GetStyle(0)->m_strName);
}
} // namespace
