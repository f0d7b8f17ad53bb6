/*
 * Checks how a pin rule is chosen for a pair of figures and what the chosen rule does to a pin
 * staple. A figure's symbol gives a UML kind through the fake tables, the kind selects a row of
 * the rule table, and the row's keep fields decide whether UpdatePosition moves the pin when its
 * owner is resized. The table in force is shared state outside the document, so TearDown resets it
 * for the next test.
 */
#include "editor/model/objects/figure.h"
#include "editor/model/labels/pin_rules.h"
#include "editor/model/labels/staple.h"
#include "editor/model/attributes/uml_kind.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/fake_fig_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
// Symbols answer the UML kinds the rules below name.
class CPinRuleKindTables : public CFakeFigTables
{
public:
    // The count test comes first because kinds[n] would insert a 0 for an unlisted symbol;
    // unlisted symbols answer -1.
    int SymbolUmlKind(CZarnDoc*, int n) override { return kinds.count(n) ? kinds[n] : -1; }
    std::map<int, int> kinds;
};

// KIND_HOST and KIND_NOTE belong to one group, so a row naming the exact kind can be told from a
// row naming the group.
enum : int
{
    KIND_HOST = kUmlClass,
    KIND_PORT = kUmlPort,
    KIND_NOTE = kUmlActiveClass,
    GROUP_BOXES = kUmlGroupObjects, // the kind group holding KIND_HOST and KIND_NOTE
};

//                          id pin        host       pl step front res mut sgl swp cre keepOwner
//                          keepPin
const CPinRule kRules[] = {{5, KIND_PORT, KIND_HOST, 1, -1, 0, 0, 0, 0, 0, 0, 1, 0},
                           {7, KIND_HOST, KIND_PORT, 4, -1, 0, 0, 1, 0, 0, 0, 0, 1},
                           {9, KIND_PORT, GROUP_BOXES, 14, -1, 0, 0, 0, 0, 0, 0, 0, 0},
                           {0, 999, 999, 14, -1, 0, 1, 1, 1, 0, 1, 0, 0}};

// The port straddles the middle of the host's right side (190 to 210 around 200), where a pin
// sits; the note stands apart below.
class PinRulesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AddStandardSymbols(tables);
        tables.symbols[SYM_TWOBOX] = CFakeSymbol{};
        tables.symbols[SYM_ONEBOX] = CFakeSymbol{};
        tables.kinds = {{SYM_BOX, KIND_HOST}, {SYM_TWOBOX, KIND_PORT}, {SYM_ONEBOX, KIND_NOTE}};
        doc.reset(CZarnDoc::CreateObject());
        pHost = AddFig(0, 0, 200, 100, SYM_BOX);
        pPort = AddFig(190, 40, 210, 60, SYM_TWOBOX);
        pNote = AddFig(0, 200, 100, 300, SYM_ONEBOX);
    }
    void TearDown() override { SetPinRuleTable(nullptr); }
    CFigure* AddFig(int l, int t, int r, int b, int nSymbol)
    {
        auto* pFig = new CFigure(doc.get());
        pFig->m_attribs.m_nSymbol = nSymbol;
        pFig->m_rcBounds.SetRect(l, t, r, b);
        doc->AddFigWithNewId(pFig);
        return pFig;
    }
    // Ties the pin's centre (127, 127) to the middle of the owner's right side (255, 127); anchors
    // run from 0 to 255 across a figure.
    CStaple* AddPin(CFigure* pOwner, CFigure* pPin)
    {
        auto* pStaple = new CStaple(doc.get());
        pStaple->SetPin(pOwner, 255, 127, pPin, 127, 127, 0, 0);
        doc->AddStapleWithNewId(pStaple);
        return pStaple;
    }

    // Declared before doc, so the document is destroyed while the tables still exist.
    CPinRuleKindTables tables;
    std::unique_ptr<CZarnDoc> doc;
    CFigure *pHost = nullptr, *pPort = nullptr, *pNote = nullptr;
};
} // namespace

TEST_F(PinRulesTest, EveryLookupInTheCompiledInTableFails)
{
    EXPECT_EQ(g_PinRules[0].nId, 0);
    // Starts non-null, so the null expected below shows that a failed lookup overwrites the
    // caller's pointer.
    const CPinRule* pRule = &kRules[0];
    for (CFigure* pFig : {pHost, pPort, pNote})
    {
        EXPECT_EQ(FindPinRuleIndex(pFig, &pRule), -1);
        EXPECT_EQ(pRule, nullptr);
        EXPECT_EQ(FindPinRuleFor(pFig, pHost), nullptr);
    }
    for (int nId : {0, 5, -1, 999})
        EXPECT_EQ(GetPinRule(nId), nullptr);
    EXPECT_EQ(FindPinRuleIndex(nullptr), -1);
    EXPECT_EQ(FindPinRuleFor(nullptr, pHost), nullptr);

    // A pin staple read from a file: no rule, nothing kept in place.
    CStaple* pStaple = AddPin(pHost, pPort);
    EXPECT_EQ(pStaple->GetPinRule(), nullptr);
    EXPECT_EQ(pStaple->m_nPinType, -1);
    pStaple->m_nPinType = 5;
    EXPECT_EQ(pStaple->GetPinRule(), nullptr);
    EXPECT_FALSE(pStaple->PinKeepsOnOwnerResize());
    EXPECT_FALSE(pStaple->PinKeepsOnPinResize());
}

TEST_F(PinRulesTest, RulesAreFoundByKindAndIdInTableOrder)
{
    SetPinRuleTable(kRules);
    const CPinRule* pRule = nullptr;
    // Rows 0 and 2 both name the port's kind as pin; the first one in the table wins.
    EXPECT_EQ(FindPinRuleIndex(pPort, &pRule), 0);
    EXPECT_EQ(pRule, &kRules[0]);
    EXPECT_EQ(FindPinRuleIndex(pHost), 1);
    EXPECT_EQ(FindPinRuleIndex(pNote), -1);
    EXPECT_EQ(GetPinRule(7), &kRules[1]);
    EXPECT_EQ(GetPinRule(0), nullptr); // the terminator is no rule
    EXPECT_EQ(FindPinRuleFor(pPort, pHost), &kRules[0]);
    EXPECT_EQ(FindPinRuleFor(pHost, pPort), &kRules[1]);
    EXPECT_EQ(FindPinRuleFor(pNote, pHost), nullptr);
    EXPECT_EQ(FindPinRuleFor(pPort, nullptr), nullptr);
    // A rule naming a group of kinds takes a host of any kind in it.
    EXPECT_EQ(FindPinRuleFor(pPort, pNote), &kRules[2]);
}

TEST_F(PinRulesTest, APinStapleFindsAndKeepsItsRuleAndFollowsItsKeepFields)
{
    SetPinRuleTable(kRules);
    CStaple* pStaple = AddPin(pHost, pPort);
    EXPECT_EQ(pStaple->GetPinRule(), &kRules[0]);
    EXPECT_EQ(pStaple->m_nPinType, 5);
    EXPECT_TRUE(pStaple->PinKeepsOnOwnerResize());
    EXPECT_FALSE(pStaple->PinKeepsOnPinResize());

    // The owner grows: the rule keeps the pin where it is.
    pHost->m_rcBounds.right = 300;
    EXPECT_TRUE(pStaple->UpdatePosition(doc.get(), TRUE));
    EXPECT_EQ(pPort->m_rcBounds, CRect(190, 40, 210, 60));
    // The pin's anchor is 190 + 20 * 127 / 255 = 199 in whole units. The offset is renewed
    // although the pin stayed.
    EXPECT_EQ(pStaple->m_nOffsetX, 199 - 300); // pin anchor minus owner anchor

    // Without the rule the pin follows the owner's right side.
    pStaple->m_nPinType = -1;
    SetPinRuleTable(nullptr);
    // Measures from the owner at 300: the offset is 199 - 300 = -101, so at 400 the pin's anchor
    // belongs at 299 and the pin moves by 100.
    pStaple->RecalcOffsets(doc.get());
    pStaple->SnapshotAll();
    pHost->m_rcBounds.right = 400;
    EXPECT_TRUE(pStaple->UpdatePosition(doc.get(), TRUE));
    EXPECT_EQ(pPort->m_rcBounds, CRect(290, 40, 310, 60));

    // Other staples have no rule.
    auto* pLabelStaple = new CStaple(doc.get());
    pLabelStaple->SetFigLabel(pHost, 127, 255, pNote, 127, 0, 0, 0);
    doc->AddStapleWithNewId(pLabelStaple);
    SetPinRuleTable(kRules);
    EXPECT_EQ(pLabelStaple->GetPinRule(), nullptr);
}
