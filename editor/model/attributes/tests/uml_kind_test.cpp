/*
 * Checks how names turn into kinds, from the bare lookups up to whole documents. The table-driven
 * tests call the lookup functions and the group matching directly; the next one counts how often a
 * cached kind asks for its name again. The last two go through real styles, symbols and a figure,
 * where the kind must come from the name alone, with no file loaded.
 */
#include "editor/model/attributes/uml_kind.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/symbols/end_symbol.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/fake_services.h"

#include <gtest/gtest.h>

TEST(UmlKind, NamesGiveKindsByTheirTables)
{
    struct Case
    {
        // Each row carries its own lookup because the rules differ: symbol names match by folded
        // prefix, style names match whole and with case, apart from the qualifier and message
        // prefixes. So "Lifeline" is 29 but "lifeline" is -1, and "Messages" fails where "Message
        // " passes, since the eighth character has to be a space.
        int (*lookup)(const char*);
        const char* name;
        int kind;
    } cases[] = {
        {UmlKindOfFigSymbolName, "[package]", 1},
        {UmlKindOfFigSymbolName, "PACKAGE with tab", 1},
        {UmlKindOfFigSymbolName, "[seq lifeline]:3", 29},
        {UmlKindOfFigSymbolName, "component uml2", 3}, // "component" comes first
        {UmlKindOfFigSymbolName, "[state]", 57},       // the bracket is dropped before matching
        {UmlKindOfFigSymbolName, "[[state]", 48},      // only one bracket is dropped
        {UmlKindOfFigSymbolName, "pack", -1},
        {UmlKindOfFigSymbolName, "", -1},
        {UmlKindOfFigSymbolName, "[", -1},
        {UmlKindOfEndSymbolName, "Arrow UMLSolid", 33},
        {UmlKindOfEndSymbolName, "[composition]", 36},
        {UmlKindOfEndSymbolName, "arrow", -1},
        {UmlKindOfFigStyleName, "Lifeline", 29},
        {UmlKindOfFigStyleName, "lifeline", -1},
        {UmlKindOfFigStyleName, "Qualifier Box", 13},
        {UmlKindOfFigStyleName, "[qualifier", 13},
        {UmlKindOfFigStyleName, "Fork/Join Vert", 7},
        {UmlKindOfConStyleName, "Messages", -1},
        {UmlKindOfConStyleName, "Message x", 27},
        {UmlKindOfConStyleName, "Message ", 27},
        {UmlKindOfConStyleName, "Composition", 28},
        {UmlKindOfConStyleName, "composition", -1},
        {UmlKindOfConStyleName, "Anchor", 39},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(c.name), c.kind) << c.name;

    // A figure takes its style's kind, else its symbol's.
    EXPECT_EQ(UmlKindOfFigure(true, 29, true, 6), 29);
    EXPECT_EQ(UmlKindOfFigure(true, -1, true, 6), 6);
    EXPECT_EQ(UmlKindOfFigure(false, 29, true, 6), 6);
    // Without a symbol the 6 is ignored, so neither source gives a kind.
    EXPECT_EQ(UmlKindOfFigure(true, -1, false, 6), -1);
    EXPECT_EQ(UmlKindOfConnector(true, 27), 27);
    EXPECT_EQ(UmlKindOfConnector(false, 27), -1);
}

TEST(UmlKind, GroupsAndSingleKinds)
{
    struct Case
    {
        int kind;
        int code;
        bool is;
    } cases[] = {
        {31, 30, true}, {38, 30, true}, {39, 30, false}, {26, 49, true}, {26, 62, true},
        {44, 50, true}, {47, 51, true}, {4, 52, true},   {5, 52, false}, {45, 53, true},
        {55, 56, true}, {57, 58, true}, {60, 61, true},  {57, 64, true}, {47, 64, false},
        {67, 66, true}, {29, 68, true}, {7, 7, true},    {7, 17, false}, {-1, 30, false},
    };
    // The double negation reduces the BOOL to a plain true or false so that it can be compared
    // with c.is.
    for (const Case& c : cases)
        EXPECT_EQ(!!CUmlKind::KindMatches(c.kind, c.code), c.is) << c.kind << " in " << c.code;
}

TEST(UmlKind, TheKindIsComputedOnceUntilReset)
{
    int lookups = 0;
    CString name = "[package]";
    struct Counting : CNamedUmlKind
    {
        // Both parameters must be references: the lambda outlives the constructor and would
        // otherwise refer to parameters that are gone. This way it reaches the test's own counter
        // and name.
        Counting(int& n, CString& name)
            : CNamedUmlKind(UmlKindOfFigSymbolName,
                            [&n, &name]
                            {
                                ++n;
                                return name;
                            })
        {
        }
    } kind(lookups, name);

    EXPECT_TRUE(kind.Is(1));
    // 52 is the classifier group, which includes package (1); the cached kind answers it without a
    // second lookup.
    EXPECT_TRUE(kind.Is(52));
    EXPECT_EQ(lookups, 1);

    name = "actor";
    EXPECT_TRUE(kind.Is(1)) << "cached until reset";
    kind.Reset();
    EXPECT_TRUE(kind.Is(8));
    EXPECT_EQ(lookups, 2);

    // A name without a kind is cached as -1 too.
    name = "cloud";
    kind.Reset();
    // Is does the lookup and caches -1, so GetKind adds none: three lookups in all.
    EXPECT_FALSE(kind.Is(8));
    EXPECT_EQ(kind.GetKind(), -1);
    EXPECT_EQ(lookups, 3);
}

TEST(UmlKind, StylesAndSymbolsAnswerTheirKindsFromTheTables)
{
    CFigStyle lifeline;
    lifeline.m_strName = "Lifeline";
    EXPECT_EQ(lifeline.GetUmlKind(), kUmlLifeline);
    CFigStyle lower;
    lower.m_strName = "lifeline";
    EXPECT_EQ(lower.GetUmlKind(), kUmlNone);
    CConStyle message;
    message.m_strName = "Message x";
    EXPECT_EQ(message.GetUmlKind(), kUmlMessage);
    message.m_strName = "Messages";
    // The kind was already asked for under the old name, so it is reset before the new one can
    // count.
    message.ResetUmlKind();
    EXPECT_EQ(message.GetUmlKind(), kUmlNone);
    CFigureSymbol package;
    package.m_strName = "[package]";
    EXPECT_EQ(package.GetUmlKind(), kUmlPackage);
    CEndSymbol end;
    end.m_strName = "composition";
    EXPECT_EQ(end.GetUmlKind(), kUmlComposition);
}

// Regression: the kinds once came through lookups that only a file loader
// installed, so a document that was never read from a file had figures of
// no kind at all.
TEST(UmlKind, AFigureOfADocumentThatNoFileFilledHasItsKind)
{
    CFakeDocServices services;
    CZarnDoc doc;
    ASSERT_TRUE(doc.DeleteContents());
    CFigureSymbol lifeline;
    lifeline.m_strName = "[seq lifeline]";
    const int nSymbol = doc.GetFigSymbols()->AddOrReplace(&lifeline);
    ASSERT_GE(nSymbol, 0);
    CFigure fig(&doc);
    fig.m_attribs.m_nSymbol = nSymbol;
    EXPECT_EQ(fig.GetUmlKind(), kUmlLifeline);
    EXPECT_EQ(doc.GetFigSymbols()->GetSymbol(nSymbol)->GetUmlKind(), kUmlLifeline);

    // A style with a kind of its own wins over the symbol's.
    CFigStyle* pActivation = doc.GetFigStyles()->NewStyle();
    ASSERT_TRUE(pActivation);
    pActivation->m_strName = "Activation";
    // The figure refers to its style by index, and the new style is expected at the end of the
    // list.
    fig.m_nStyle = doc.GetFigStyles()->GetCount() - 1;
    // The figure answered lifeline a moment ago; with the style set it must now answer activation.
    EXPECT_EQ(fig.GetUmlKind(), kUmlActivation);
}
