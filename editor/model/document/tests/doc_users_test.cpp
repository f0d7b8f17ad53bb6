/*
 * Checks that purging unused symbols and styles from a document's libraries leaves the remaining
 * objects pointing at the right entries. Figures and connectors refer to symbols and styles by
 * library index, so when an entry goes, the indexes stored for entries behind it must shift too.
 * The purge tests fill the libraries, create objects holding chosen indexes, purge, and then look
 * the entries up again through those objects. The last test purges nothing: it follows a style to
 * its symbol and to the outline that either of them may supply.
 */
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/style_edits/symbol_purge.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class DocUsersTest : public CEmptyDocFixture
{
protected:
    // The index fields are set before the document gets the figure, so it is never added with
    // another symbol or style. -1 stands for no style.
    CFigure* AddFig(int nSymbol, int nStyle = -1)
    {
        auto* f = new CFigure(doc.get());
        f->m_attribs.m_nSymbol = nSymbol;
        f->m_nStyle = nStyle;
        f->m_rcBounds.SetRect(0, 0, 100, 80);
        doc->AddFigWithNewId(f);
        return f;
    }
    CConnector* AddCon(int nEnd1, int nEnd2, int nStyle = -1)
    {
        CConAttribs a;
        a.m_nEnd1 = nEnd1;
        a.m_nEnd2 = nEnd2;
        auto* c = new CConnector(a, nStyle, doc.get());
        c->m_nStyle = nStyle;
        doc->AddConWithNewId(c);
        return c;
    }
    int AddFigSymbol(const char* name)
    {
        CFigureSymbol s;
        s.m_strName = name;
        return doc->GetFigSymbols()->AddOrReplace(&s);
    }
    int AddEndSymbol(const char* name)
    {
        CEndSymbol s;
        s.m_strName = name;
        return doc->GetEndSymbols()->AddOrReplace(&s);
    }
};

TEST_F(DocUsersTest, PurgeKeepsSymbolsTheObjectsUseAndRenumbersThem)
{
    CFigSymbolsLibrary* figs = doc->GetFigSymbols();
    const int used = AddFigSymbol("used");
    const int unused = AddFigSymbol("unused");
    const int later = AddFigSymbol("later");
    const int pictured = AddFigSymbol("pictured");
    CFigure* a = AddFig(used);
    CFigure* b = AddFig(later);
    // A figure showing a picture does not show its symbol.
    CFigure* p = AddFig(pictured);
    p->m_attribs.m_nPictureType = 1;
    p->m_attribs.m_hPicture = 7;

    const int endUnused = AddEndSymbol("loose end");
    const int endUsed = AddEndSymbol("kept end");
    CConnector* c = AddCon(0, endUsed);
    ASSERT_EQ(endUsed, endUnused + 1);

    EXPECT_TRUE(doc->IsFigSymbolUsed(used));
    EXPECT_FALSE(doc->IsFigSymbolUsed(unused));
    EXPECT_FALSE(doc->IsFigSymbolUsed(pictured));
    EXPECT_TRUE(doc->IsEndSymbolUsed(endUsed));
    EXPECT_FALSE(doc->IsEndSymbolUsed(endUnused));

    RemoveUnusedSymbols(*doc, doc.get());

    // "later" ends at index 3, the last of four places, so nothing added behind it is left:
    // "pictured" went along with "unused".
    ASSERT_EQ(4, figs->GetCount());
    EXPECT_STREQ("used", figs->GetSymbol(a->m_attribs.m_nSymbol)->m_strName);
    EXPECT_STREQ("later", figs->GetSymbol(b->m_attribs.m_nSymbol)->m_strName);
    EXPECT_EQ(3, b->m_attribs.m_nSymbol);
    // With "loose end" at index n, "kept end" was at n + 1. The purge moves it down to n and
    // leaves n + 1 entries, which is why the count below is compared with the old endUsed.
    EXPECT_EQ(endUnused, c->m_attribs.m_nEnd2);
    EXPECT_EQ(0, c->m_attribs.m_nEnd1);
    EXPECT_STREQ("kept end", doc->GetEndSymbols()->GetRecord(c->m_attribs.m_nEnd2)->m_strName);
    EXPECT_EQ(endUsed, doc->GetEndSymbols()->GetCount());
}

TEST_F(DocUsersTest, DuplicateSymbolCopiesMergeIntoTheFirst)
{
    CFigSymbolsLibrary* figs = doc->GetFigSymbols();
    // The two names differ only after the colon. Although the figure uses the second symbol, the
    // first one survives and the figure is moved to it.
    const int first = AddFigSymbol("box:1");
    const int copy = AddFigSymbol("box:2");
    CFigure* f = AddFig(copy);
    RemoveUnusedSymbols(*doc, doc.get());
    EXPECT_EQ(first, f->m_attribs.m_nSymbol);
    EXPECT_EQ(first + 1, figs->GetCount());
}

TEST_F(DocUsersTest, StylePurgeDropsUnusedStylesAndRenumbersTheObjects)
{
    CFigStylesLibrary* figStyles = doc->GetFigStyles();
    CConStylesLibrary* conStyles = doc->GetConStyles();
    CFigAttribs fa;
    CConAttribs ca;
    // The count before adding is the index the next style gets, so "idle" is at base and "busy" at
    // base + 1. conBase is the same value, taken after adding two.
    const int base = figStyles->GetCount();
    ASSERT_TRUE(
        figStyles->AddNamedStyle(&fa, "idle", 1, 1, 0, "", "", 256, 172, "", "", nullptr, 0, ""));
    ASSERT_TRUE(
        figStyles->AddNamedStyle(&fa, "busy", 1, 1, 0, "", "", 256, 172, "", "", nullptr, 0, ""));
    ASSERT_TRUE(conStyles->AddNamedStyle(&ca, "c idle", 1, 1, "", "", 0, "", 0, 0, 0, 0));
    ASSERT_TRUE(conStyles->AddNamedStyle(&ca, "c busy", 1, 1, "", "", 0, "", 0, 0, 0, 0));
    const int conBase = conStyles->GetCount() - 2;

    CFigure* f = AddFig(0, base + 1);
    f->m_attribs.m_bBindToStyle = 1;
    // Unlike f, this figure is not explicitly bound to its style, yet its index has to be
    // renumbered as well.
    CFigure* orphan = AddFig(0, base + 1);
    CConnector* c = AddCon(0, 0, conBase + 1);

    EXPECT_TRUE(doc->IsFigStyleUsed(base + 1));
    EXPECT_FALSE(doc->IsFigStyleUsed(base));
    EXPECT_TRUE(doc->IsConStyleUsed(conBase + 1));
    EXPECT_FALSE(doc->IsConStyleUsed(conBase));

    figStyles->PurgeUnused();
    conStyles->PurgeUnused();

    // Names are used from here on because base may no longer hold: the purge can also drop styles
    // that were there before.
    EXPECT_EQ(-1, figStyles->FindByName("idle"));
    EXPECT_EQ(figStyles->FindByName("busy"), f->m_nStyle);
    EXPECT_EQ(f->m_nStyle, orphan->m_nStyle);
    EXPECT_EQ(-1, conStyles->FindByName("c idle"));
    EXPECT_EQ(conStyles->FindByName("c busy"), c->m_nStyle);

    // Deleting a style in use unbinds its figures and leaves them without one.
    const int busy = f->m_nStyle;
    ASSERT_TRUE(figStyles->Delete(busy));
    // The document is told the index the style had before it was deleted; busy keeps that number
    // because the call resets m_nStyle.
    doc->OnFigStyleDeleted(busy, false);
    EXPECT_EQ(-1, f->m_nStyle);
}

TEST_F(DocUsersTest, StyleFindsItsSymbolAndFallsBackToTheSymbolOutline)
{
    CFigSymbolsLibrary* figs = doc->GetFigSymbols();
    CFigureSymbol zoned;
    zoned.m_strName = "zoned";
    const CFloatPoint tri[4] = {CFloatPoint(0, 0), CFloatPoint(2048, 0), CFloatPoint(1024, 2048),
                                CFloatPoint(0, 0)};
    ASSERT_TRUE(zoned.m_hotZone.SetPoints(4, tri));
    const int index = figs->AddOrReplace(&zoned);

    CFigStyle style;
    std::vector<CFloatPoint> pts(2048);
    int n = 0;
    // The nearest invalid indexes on either side: one below the first symbol and one past the
    // last.
    for (int bad : {-1, figs->GetCount()})
    {
        style.m_attribs.m_nSymbol = bad;
        EXPECT_EQ(nullptr, style.GetSymbolDef(doc.get()));
        EXPECT_FALSE(style.HasHotZone(figs));
        EXPECT_FALSE(style.GetHotZonePoints(n, pts.data(), figs));
    }
    style.m_attribs.m_nSymbol = index;
    EXPECT_EQ(nullptr, style.GetSymbolDef(nullptr));
    EXPECT_FALSE(style.HasHotZone(nullptr));
    ASSERT_EQ(figs->GetSymbol(index), style.GetSymbolDef(doc.get()));

    EXPECT_TRUE(style.HasHotZone(figs));
    ASSERT_TRUE(style.GetHotZonePoints(n, pts.data(), figs));
    // The closing point counts, so a triangle gives 4 points. The square set below gives 5, and
    // that difference shows which outline was returned.
    ASSERT_EQ(4, n);
    EXPECT_FLOAT_EQ(1024.0f, pts[2].m_fX);

    // The style's own outline wins over the symbol's.
    const POINT own[5] = {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}, {0, 0}};
    ASSERT_TRUE(style.SetHotZonePoints(5, own));
    ASSERT_TRUE(style.GetHotZonePoints(n, pts.data(), figs));
    EXPECT_EQ(5, n);
}
} // namespace
