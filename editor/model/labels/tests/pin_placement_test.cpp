// Where the pin rules put a pin on its host, the pin search distances, and
// attaching, constraining and detecting pins under a test rule.
#include "editor/model/labels/doc_pins.h"
#include "editor/model/labels/pin_rules.h"
#include "editor/model/labels/staple.h"
#include "editor/model/attributes/uml_kind.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Fields not set here stay zero through the empty braces, so a case depends on the placement type
// and not on leftover values.
CPinRule RuleOfType(int nPlacement)
{
    CPinRule rule{};
    rule.nId = 1;
    rule.nPlacement = nPlacement;
    rule.nCreationStep = -1;
    return rule;
}

TEST(PinPlacement, EachTypePutsThePinWhereItsRuleSays)
{
    const RECT host{100, 100, 300, 200}; // centre (200, 150)
    struct Case
    {
        const char* name;
        int nType;
        RECT pin;
        int nTolerance;
        RECT expected;
    } cases[] = {
        {"closest pair: right of the host, same height, flush",
         1,
         {320, 100, 340, 200},
         -1,
         {300, 100, 320, 200}},
        {"closest pair: a lower pin is centred within the tolerance",
         1,
         {320, 148, 340, 158},
         6,
         {300, 145, 320, 155}},
        {"closest pair: ... and left level outside it",
         1,
         {320, 160, 340, 170},
         6,
         {300, 160, 320, 170}},
        {"closest pair, top and bottom: below the host",
         3,
         {190, 230, 210, 250},
         -1,
         {190, 200, 210, 220}},
        {"on the border: the centre onto the outline",
         4,
         {290, 140, 310, 160},
         -1,
         {290, 140, 310, 160}},
        {"on the border, sides: onto the right side",
         5,
         {310, 120, 330, 140},
         -1,
         {290, 120, 310, 140}},
        {"inside: to the nearer side by the smaller shift",
         7,
         {270, 130, 290, 150},
         -1,
         {280, 130, 300, 150}},
        {"centred across, horizontally only", 10, {120, 300, 140, 320}, -1, {190, 300, 210, 320}},
        {"on the bottom's middle", 12, {0, 0, 20, 20}, -1, {190, 190, 210, 210}},
        {"below the host", 13, {0, 0, 20, 20}, -1, {190, 200, 210, 220}},
        {"above the host", 14, {0, 0, 20, 20}, -1, {190, 80, 210, 100}},
        {"on the top-right corner", 16, {0, 0, 20, 20}, -1, {290, 90, 310, 110}},
    };
    for (const Case& c : cases)
    {
        const CPinRule rule = RuleOfType(c.nType);
        // Place rewrites the rectangle it is given, so it works on a copy and the case stays
        // intact.
        RECT rc = c.pin;
        POINT a, b;
        // The result is 1 even when nothing has to move, as for type 4, whose pin is already
        // centred on the border at (300, 150).
        EXPECT_EQ(rule.Place(rc, host, a, b, c.nTolerance), 1) << c.name;
        EXPECT_EQ(CRect(rc), CRect(c.expected)) << c.name;
    }
}

TEST(PinPlacement, AnUnknownTypeOrAHostTooSmallMovesNothing)
{
    const RECT host{100, 100, 120, 120};
    // Types 0 and 17 are the unknown ones. The others fail because a 40 x 40 pin does not fit a 20
    // x 20 host.
    for (int nType : {0, 17, 5, 6, 7, 8, 9})
    {
        const CPinRule rule = RuleOfType(nType);
        RECT rc{0, 0, 40, 40};
        POINT a, b;
        EXPECT_EQ(rule.Place(rc, host, a, b, -1), 0) << nType;
        EXPECT_EQ(CRect(rc), CRect(0, 0, 40, 40)) << nType;
        // Only the return value is checked after the call; 77 is just a starting value.
        int nDistance = 77;
        EXPECT_EQ(rule.PlacementDistance(nDistance, rc, host, b, -1), 0) << nType;
    }
}

int FiveUnits()
{
    return 5;
}

// Symbols answer UML kinds: the box a host, the one-box symbol a pin.
class CKindTables : public CFakeFigTables
{
public:
    // The lookup checks count first because indexing a map with a missing key would insert a zero,
    // and that would pass for a kind. Symbols without an entry answer -1.
    int SymbolUmlKind(CZarnDoc*, int n) override { return kinds.count(n) ? kinds[n] : -1; }
    std::map<int, int> kinds;
};

class DocPinsTest : public testing::Test
{
protected:
    // The tables are filled before the document and its figures are made. The host's right side is
    // at 200 and the pin starts at 215, which leaves the gap of 15 that the tests measure.
    void SetUp() override
    {
        AddStandardSymbols(tables);
        tables.symbols[SYM_ONEBOX] = CFakeSymbol{};
        tables.kinds = {{SYM_BOX, kUmlClass}, {SYM_ONEBOX, kUmlPort}};
        doc.reset(CZarnDoc::CreateObject());
        pHost = AddFig(0, 0, 200, 100, SYM_BOX);
        pPin = AddFig(215, 40, 235, 60, SYM_ONEBOX);
    }
    // The rule table is kept by pointer, and the tests pass arrays local to their bodies. Those
    // are gone by the time this runs, so the pointer must be dropped before another test searches
    // for rules.
    void TearDown() override { SetPinRuleTable(nullptr); }
    CFigure* AddFig(int l, int t, int r, int b, int nSymbol)
    {
        auto* pFig = new CFigure(doc.get());
        pFig->m_attribs.m_nSymbol = nSymbol;
        pFig->m_rcBounds.SetRect(l, t, r, b);
        doc->AddFigWithNewId(pFig);
        return pFig;
    }

    // Declared before doc and therefore destroyed after it, so the symbol tables outlive the
    // document whose figures use them.
    CKindTables tables;
    std::unique_ptr<CZarnDoc> doc;
    CFigure *pHost = nullptr, *pPin = nullptr;
};

TEST_F(DocPinsTest, TheSnapToleranceIsTwoThirdsOfTheSearchDistance)
{
    // Starting from a copy of the current services replaces just the hit tolerance and keeps the
    // other entries as they are.
    CZarnServices services = ZarnServices();
    services.pfnActiveViewHitTolerance = FiveUnits;
    CScopedZarnServices scoped(services);
    doc->m_bAlignToGrid = FALSE;
    EXPECT_EQ(GetPinSearchDistance(*doc), 10);
    // Two thirds of 10 is 6.67, which is cut down to 6 and not rounded up.
    EXPECT_EQ(GetPinSnapTolerance(*doc), 6);
    doc->m_bAlignToGrid = TRUE;
    doc->m_nSnapX = 16;
    doc->m_nSnapY = 8;
    EXPECT_EQ(GetPinSearchDistance(*doc), 16);
}

TEST_F(DocPinsTest, ATestRuleFindsTheHostAndAttachesThePinFlushWithItsRightSide)
{
    // Closest pair, mode 0.
    const CPinRule rules[] = {{3, kUmlPort, kUmlClass, 1, -1, 0, 0, 0, 0, 0, 0, 0, 0},
                              {0, 999, 999, 14, -1, 0, 1, 1, 1, 0, 1, 0, 0}};
    EXPECT_EQ(FindPinHost(*doc, pPin->m_rcBounds, pPin, nullptr, FALSE, nullptr, 30, -1), nullptr)
        << "no rules, no host";
    SetPinRuleTable(rules);
    const CPinRule* pRule = nullptr;
    int nDistance = -1;
    EXPECT_EQ(FindPinHost(*doc, pPin->m_rcBounds, pPin, &pRule, FALSE, &nDistance, 30, -1), pHost);
    // The rule comes back as a pointer into the caller's array, not as a copy, so the array must
    // live as long as the table is in use.
    EXPECT_EQ(pRule, &rules[0]);
    EXPECT_EQ(nDistance, 15);
    // The pin is 15 away, which is inside the search distance of 30 but over the separate limit of
    // 10 in the last argument. With -1 there the same search succeeded.
    EXPECT_EQ(FindPinHost(*doc, pPin->m_rcBounds, pPin, &pRule, FALSE, &nDistance, 30, 10), nullptr)
        << "farther than the limit";

    // The last argument is the rule's id, not its index in the table, and the staple keeps it as
    // its pin type.
    CStaple* pStaple = AttachPin(*doc, pPin, pHost, 3);
    ASSERT_NE(pStaple, nullptr);
    EXPECT_EQ(pStaple->m_nPinType, 3);
    EXPECT_EQ(pStaple->m_pFig1, pHost);
    EXPECT_EQ(pStaple->m_pFig2, pPin);
    EXPECT_EQ(pPin->m_pStaple, pStaple);
    EXPECT_EQ(doc->FindPinStapleOfPin(pPin), pStaple);
    // The pin's left middle on the host's right middle: flush with its side.
    EXPECT_EQ(pStaple->m_nFig1PosX, 255);
    EXPECT_EQ(pStaple->m_nFig2PosX, 0);
    EXPECT_EQ(pStaple->m_nOffsetX, 0);
    EXPECT_TRUE(IsPinnedFig(*doc, pPin, FALSE));
    EXPECT_FALSE(IsPinnedFig(*doc, pHost, TRUE)) << "the rule is not mutual";
    EXPECT_EQ(AttachPin(*doc, pPin, pHost, 99), nullptr) << "no such rule";

    // Dragged along the right side (position 5) it moves only up and down,
    // and never past the host's ends.
    int dx = 40, dy = 70;
    CFigure* pFound = nullptr;
    int nRule = 0;
    EXPECT_EQ(ConstrainPinDrag(*doc, pPin, dx, dy, pFound, nRule), 1);
    EXPECT_EQ(pFound, pHost);
    EXPECT_EQ(nRule, 3);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 100 - pPin->m_rcBounds.bottom);
}
TEST_F(DocPinsTest, ANewFigureAlreadyAtItsPinPlaceIsAttachedByRePlacePin)
{
    // The pin lies flush with the host's right side: the pin itself covers
    // the host point and must not count as another figure over it.
    const CPinRule rules[] = {{3, kUmlPort, kUmlClass, 1, -1, 0, 0, 0, 0, 0, 0, 0, 0},
                              {0, 999, 999, 14, -1, 0, 1, 1, 1, 0, 1, 0, 0}};
    SetPinRuleTable(rules);
    CZarnServices services = ZarnServices();
    services.pfnActiveViewHitTolerance = FiveUnits;
    CScopedZarnServices scoped(services);
    // Closes the fixture's gap of 15, so the pin already stands where the rule would put it. The
    // call must therefore create the staple and leave the bounds unchanged.
    pPin->m_rcBounds.SetRect(200, 40, 220, 60);
    EXPECT_EQ(RePlacePin(*doc, pPin, FALSE), 1);
    const CStaple* pStaple = doc->FindPinStapleOfPin(pPin);
    ASSERT_NE(pStaple, nullptr);
    EXPECT_EQ(pStaple->m_pFig1, pHost);
    EXPECT_EQ(pPin->m_rcBounds, CRect(200, 40, 220, 60));
}
} // namespace
