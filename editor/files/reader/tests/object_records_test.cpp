/*
 * Loads object, staple and group records from small diagram texts and checks the objects, links,
 * id counters and messages that result. The helpers build the record text and fetch objects by
 * list position. Most tests load first, then call PostLoad where links, counts or repairs matter,
 * and then inspect the document or run RenumberIDs and ValidateConsistency on it. The diagnostics
 * flag and the services are global state, so the tests that replace them do so through scoped
 * objects.
 */
#include "editor/files/tests/doc_load.h"

#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/labels/staple.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/document/undo_api.h"

#include <gtest/gtest.h>

namespace
{
// A symbol with one text box, a figure style with a connection point and a
// connector style that the object records below name.
const char* const kBoxTables = "FigureSymbol \"Box\"\r\n{\r\n"
                               "  Height 100\r\n  Width 100\r\n"
                               "  TextBox 0,0,1000,1000\r\n"
                               "  Outline\r\n  {\r\n    Rect 0,0,1000,1000\r\n  }\r\n}\r\n"
                               "FigureStyle \"Process\"\r\n{\r\n  Symbol \"Box\"\r\n"
                               "  ConnectionPoint 4 500,0 \"top\"\r\n}\r\n"
                               "ConnectorStyle \"Flow\"\r\n{\r\n  End1 \"null\"\r\n"
                               "  End2 \"block\"\r\n}\r\n";

// Writes a figure that uses the style and symbol of kBoxTables, so those tables must come earlier
// in the text. The extra lines go just before the closing brace and need their own line ends.
std::string Figure(int id, const char* extra = "")
{
    return "Figure " + std::to_string(id) +
           "\r\n{\r\n  Style \"Process\"\r\n  Text \"t\"\r\n  Bounds 0,0,100,100\r\n"
           "  Symbol \"Box\"\r\n" +
           extra + "}\r\n";
}

// An end id of -1 means that the end is attached to no figure. Extra lines come after the End1 and
// End2 lines and need their own line ends.
std::string Connector(int id, int f1, int f2, const char* extra = "")
{
    return "Connector " + std::to_string(id) + "\r\n{\r\n  Style \"Flow\"\r\n  Figure1 " +
           std::to_string(f1) + "\r\n  Figure2 " + std::to_string(f2) + "\r\n" +
           "  End1 \"null\"\r\n  End2 \"block\"\r\n" + extra + "}\r\n";
}

// Index is the zero-based position in the object list, not an id. The result is null when the
// position is past the end or holds another kind of object, so the cast is made only on a real
// figure.
CFigure* FigAt(CZarnDoc& doc, int index)
{
    POSITION pos = doc.m_pObjList->FindIndex(index);
    CDiagramObject* p = pos ? doc.m_pObjList->GetObjAt(pos) : nullptr;
    return p && p->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(p) : nullptr;
}

CConnector* ConAt(CZarnDoc& doc, int index)
{
    POSITION pos = doc.m_pObjList->FindIndex(index);
    CDiagramObject* p = pos ? doc.m_pObjList->GetObjAt(pos) : nullptr;
    return p && p->GetKind() == OBJKIND_CONNECTOR ? static_cast<CConnector*>(p) : nullptr;
}

// Staples have a list of their own, so this index does not count figures or connectors.
CStaple* StapleAt(CZarnDoc& doc, int index)
{
    POSITION pos = doc.m_pStapleList->FindIndex(index);
    return pos ? static_cast<CStaple*>(doc.m_pStapleList->GetObjAt(pos)) : nullptr;
}

// Diagnostics mode for a test, with the shell that shows the repair message.
struct DiagnosticsOn
{
    CFakeShell shell;
    int saved = g_bDiagnostics;
    // Starts from the services in force and replaces only the shell, so the other services keep
    // working as before.
    CZarnServices services = [this]
    {
        CZarnServices s = ZarnServices();
        s.pShell = &shell;
        return s;
    }();
    // Members are built in the order declared and destroyed in reverse. This one must stay below
    // shell and services: it is made from services, which points at shell, and it has to be gone
    // before either of them.
    CScopedZarnServices scoped{services};
    DiagnosticsOn() { g_bDiagnostics = 1; }
    // Puts the earlier flag value back, so a failed ASSERT that leaves a test early does not leave
    // diagnostics on for later tests.
    ~DiagnosticsOn() { g_bDiagnostics = saved; }
};
} // namespace

TEST(ObjectRecords, ADiagramLoadsIntoLinkedObjects)
{
    EmptiedDocLoad d;
    // The ids have gaps on purpose of the checks below: objects 3, 7, 12 and 20, staples 4 and 9,
    // and group 2. A mix-up of id and list position would therefore show.
    const std::string body =
        std::string(kBoxTables) + Figure(3) + Figure(7) +
        Connector(12, 3, 7, "  ConnectionPoint1 4\r\n") +
        "Figure 20\r\n{\r\n  Label TRUE\r\n  Text \"on the line\"\r\n  Bounds 10,10,40,20\r\n"
        "  Symbol \"lbl\"\r\n}\r\n"
        // Type 0 with a connector and a first figure: a connector label.
        "Staple 4\r\n{\r\n  StapleType 0\r\n  Connector 12\r\n  Figure1 20\r\n  Figure2 -1\r\n}\r\n"
        // Type 0 with two figures and no connector: a figure label.
        "Staple 9\r\n{\r\n  StapleType 0\r\n  Connector -1\r\n  Figure1 3\r\n  Figure2 20\r\n}\r\n"
        "Group 2\r\n{\r\n  3, 7, 12,\r\n  -1\r\n}\r\n";
    ASSERT_TRUE(d.Load(DiagramText("5.07", body)));
    CZarnDoc& doc = *d.doc;
    doc.PostLoad();
    // The streamed text is evaluated only when the check fails, and then calls is not empty, so
    // the index is valid.
    EXPECT_TRUE(d.ui.calls.empty()) << d.ui.calls[0].text;

    ASSERT_EQ(doc.m_pObjList->GetCount(), 4);
    EXPECT_EQ(doc.m_pObjList->GetFigCount(), 3);
    EXPECT_EQ(doc.m_pObjList->GetConCount(), 1);
    // Labels are kept directly in front of what they belong to, so the
    // objects are found by id.
    auto* a = static_cast<CFigure*>(doc.m_pObjList->FindById(3));
    auto* b = static_cast<CFigure*>(doc.m_pObjList->FindById(7));
    auto* c = static_cast<CConnector*>(doc.m_pObjList->FindById(12));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->m_strText, "t");
    EXPECT_EQ(a->m_rcBounds, CRect(0, 0, 100, 100));
    EXPECT_EQ(c->m_pFig1, a);
    EXPECT_EQ(c->m_pFig2, b);
    // Point 4 is the id of the connection point declared by the "Process" style in kBoxTables, not
    // a position.
    EXPECT_EQ(c->m_nConPtId1, 4);
    EXPECT_EQ(a->GetConnectedCount(), 1);
    // The next id is one above the largest id read: 20 gives 21. Staples and groups keep separate
    // counters, so 9 gives 10 and 2 gives 3 below.
    EXPECT_EQ(doc.m_nNextId, 21);

    ASSERT_EQ(doc.m_pStapleList->GetCount(), 2);
    EXPECT_EQ(StapleAt(doc, 0)->m_nStapleType, STAPLE_CONLBL);
    EXPECT_EQ(StapleAt(doc, 1)->m_nStapleType, STAPLE_FIGLBL);
    EXPECT_EQ(doc.m_nNextStpId, 10);

    ASSERT_EQ(doc.m_pGroupList->GetCount(), 1);
    POSITION gpos = doc.m_pGroupList->GetHeadPosition();
    CGroup* g = doc.m_pGroupList->GetNextGroup(gpos);
    // The -1 that closes the member lines is not counted; 3, 7 and 12 remain.
    EXPECT_EQ(g->GetMemberCount(), 3);
    EXPECT_EQ(a->m_pGroup, g);
    EXPECT_EQ(c->m_pGroup, g);
    EXPECT_EQ(doc.m_nNextGrpId, 3);
    EXPECT_EQ(doc.ValidateConsistency(nullptr, nullptr, nullptr, nullptr), 1);
}

TEST(ObjectRecords, AConnectorNamingAMissingFigureIsRepairedAndReportedInDiagnostics)
{
    struct Case
    {
        int f1, f2;
        // Each case breaks one end of connector 5 by naming figure 9, which the text does not
        // hold. A bad first end gives code 120 and a bad second end 220; the values that follow
        // are the connector id 5 and the absent figure id 9.
        const char* code;
    } cases[] = {{9, -1, "ERROR: 120 (5,9,0)"}, {3, 9, "ERROR: 220 (5,9,0)"}};
    for (const Case& k : cases)
    {
        // Made anew in each pass, so the message list starts empty and exactly one message can be
        // expected.
        DiagnosticsOn diag;
        EmptiedDocLoad d;
        ASSERT_TRUE(d.Load(DiagramText("5.07", kBoxTables + Figure(3) + Connector(5, k.f1, k.f2))));
        d.doc->PostLoad();
        CConnector* c = ConAt(*d.doc, 1);
        ASSERT_NE(c, nullptr);
        // Picks the end that named figure 9. The repair sets its id to -1 and keeps the connector
        // itself.
        EXPECT_EQ(k.f1 == 9 ? c->FId1 : c->FId2, -1);
        ASSERT_EQ(diag.shell.messages.size(), 1u);
        EXPECT_NE(diag.shell.messages[0].find("The diagram has been repaired."), std::string::npos);
        EXPECT_NE(diag.shell.messages[0].find(k.code), std::string::npos) << diag.shell.messages[0];
        // Repaired: a second check passes.
        EXPECT_EQ(d.doc->ValidateConsistency(nullptr, nullptr, nullptr, nullptr), 1);
    }

    // Without diagnostics the repair is silent.
    CFakeShell shell;
    // The DiagnosticsOn objects ended with their loop passes, so the flag is back at its earlier
    // value. The fake shell is still installed here to show that no message arrives.
    CZarnServices s = ZarnServices();
    s.pShell = &shell;
    CScopedZarnServices scoped(s);
    EmptiedDocLoad d;
    ASSERT_TRUE(d.Load(DiagramText("5.07", kBoxTables + Connector(5, 9, -1))));
    d.doc->PostLoad();
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_EQ(ConAt(*d.doc, 0)->FId1, -1);
}

TEST(ObjectRecords, FigureAndConnectorUpgradesAndIgnoredLines)
{
    EmptiedDocLoad d;
    const std::string body =
        std::string(kBoxTables) +
        // A label with text boxes and no valid alignment.
        "Figure 1\r\n{\r\n  Label TRUE\r\n  Text \"x\"\r\n  Bounds 0,0,10,10\r\n"
        "  TextFormat 0x0000\r\n  Symbol \"lbl\"\r\n}\r\n"
        // An association value is read and ignored with a warning.
        "Figure 2\r\n{\r\n  AssociationIndicator 5\r\n  Bounds 0,0,10,10\r\n"
        "  Symbol \"Box\"\r\n  TextFormat 0x0022\r\n}\r\n"
        // A style the file does not have drops the record.
        "Figure 3\r\n{\r\n  Style \"Nowhere\"\r\n  Bounds 0,0,10,10\r\n}\r\n"
        // Bound to a style it does not have: not bound.
        "Figure 4\r\n{\r\n  BindToStyle TRUE\r\n  Symbol \"Box\"\r\n  TextFormat 0x0022\r\n}\r\n";
    ASSERT_TRUE(d.Load(DiagramText("5.07", body)));
    CZarnDoc& doc = *d.doc;
    // Four records are written but Figure 3 is dropped, so list index 2 holds the figure with id
    // 4.
    ASSERT_EQ(doc.m_pObjList->GetCount(), 3);
    CFigure* label = FigAt(doc, 0);
    // 34 is 0x22, the value the other figures here write themselves; the 0x0000 of the label is
    // replaced by it.
    EXPECT_EQ(label->m_attribs.m_wTextFormat, 34);
    // The record has no Behavior line, so bit 64 in the first word was set by the load.
    EXPECT_TRUE(label->m_attribs.m_dwBehavior[0] & 64);
    CFigure* assoc = FigAt(doc, 1);
    EXPECT_EQ(assoc->m_nAssocInd, 0);
    EXPECT_EQ(assoc->m_rcBounds, CRect(0, 0, 10, 10)) << "the lines after it are read";
    EXPECT_EQ(FigAt(doc, 2)->GetId(), 4);
    EXPECT_FALSE(FigAt(doc, 2)->m_attribs.m_bBindToStyle);
    // One warning comes from the association line and one from the unknown style. Figure 4 loses
    // its binding without a message.
    ASSERT_EQ(d.ui.calls.size(), 2u);
    EXPECT_NE(d.ui.calls[0].text.find("AssociationIndicator 5"), std::string::npos);
    EXPECT_NE(d.ui.calls[0].text.find("Ignoring this line."), std::string::npos);
    EXPECT_NE(d.ui.calls[1].text.find("Undefined style name"), std::string::npos);
    EXPECT_NE(d.ui.calls[1].text.find("Skipping the section containing the line."),
              std::string::npos);

    // Files before 5.0: connectors with bit 2 or 8 get bit 0x80; from 5.0 on
    // the word stays as written.
    for (const char* version : {"4.0", "5"})
    {
        EmptiedDocLoad old;
        ASSERT_TRUE(old.Load(DiagramText(
            version, kBoxTables + Connector(1, -1, -1, "  Behavior 0x0000000100000008\r\n"))));
        // The 64-bit value splits into two words with the low half first: 0x0000000100000008 gives
        // w[0] = 8 and w[1] = 1. For 4.0 the set bit 8 adds 0x80, so w[0] becomes 0x88, and w[1]
        // is left alone.
        const DWORD* w = ConAt(*old.doc, 0)->m_attribs.m_dwBehavior;
        EXPECT_EQ(w[0], std::string(version) == "4.0" ? 0x88u : 0x8u) << version;
        EXPECT_EQ(w[1], 1u) << version;
    }

    // A figure of 2.2 keeps its positive cell height as written, then turns
    // it into a character height.
    EmptiedDocLoad v22;
    ASSERT_TRUE(v22.Load(DiagramText(
        "2.2",
        kBoxTables + std::string("Figure 1\r\n{\r\n  Symbol \"Box\"\r\n  TypeSize 12\r\n}\r\n"))));
    // In a LOGFONT a negative lfHeight is a character height and a positive one a cell height, so
    // the sign alone shows that the conversion took place.
    EXPECT_LT(FigAt(*v22.doc, 0)->m_attribs.m_font.m_lf.lfHeight, 0);
}

// A figure's texts as the versions wrote them: the old break characters
// before 2.3 and the as-is face name up to 5.07 are converted, a text the
// conversion lengthens is cut to the figure's limit, and each figure starts
// without the texts of the one before it.
TEST(ObjectRecords, FigureTextsAreConvertedCutAndKeptToTheirOwnFigure)
{
    // This text is exactly as long as the limit before conversion. Each bar grows from one
    // character to the six of "\line ", so the converted text must be cut.
    const std::string bars(kMaxFigText, '|');
    std::string brokenLines;
    while ((int)brokenLines.size() < kMaxFigText)
        brokenLines += "\\line ";
    // The loop may overshoot the limit; cutting back to it can end the text in the middle of a
    // "\line " sequence, which is what the load is expected to give too.
    brokenLines.resize(kMaxFigText);
    // The 2.2 rows cover the break characters, and the 5.07 and 5.08 rows lie on both sides of the
    // last version whose face name is converted. The last row has a Text line without its closing
    // quote.
    const struct
    {
        const char* version;
        std::string lines;
        std::string text, inits;
    } kCases[] = {
        {"2.2", "  Text \"a|b^c\"\r\n", "a\\line b\\sect c", ""},
        {"2.2", "  Text \"" + bars + "\"\r\n", brokenLines, ""},
        {"5.07", "  TextInits \"<As Is>\"\r\n  Text \"in <As Is> type\"\r\n", "in Arial type",
         "Arial"},
        {"5.08", "  TextInits \"<As Is>\"\r\n  Text \"in <As Is> type\"\r\n", "in <As Is> type",
         "<As Is>"},
        // A text line that cannot be read leaves the text read before it.
        {"5.07", "  Text \"kept, and long enough to need room of its own\"\r\n  Text \"cut\r\n",
         "kept, and long enough to need room of its own", ""},
    };
    for (const auto& c : kCases)
    {
        EmptiedDocLoad d;
        const std::string body = kBoxTables + std::string("Figure 1\r\n{\r\n") + c.lines +
                                 "  Symbol \"Box\"\r\n}\r\nFigure 2\r\n{\r\n"
                                 "  Symbol \"Box\"\r\n}\r\n";
        // The result is not checked here. The count of two that follows shows that both figure
        // records were read, also after the line that cannot be read.
        d.Load(DiagramText(c.version, body));
        ASSERT_EQ(d.doc->m_pObjList->GetCount(), 2) << c.version << c.lines;
        const CFigure* first = FigAt(*d.doc, 0);
        EXPECT_EQ(std::string(first->m_strText), c.text) << c.version << c.lines;
        EXPECT_EQ(std::string(first->m_strTextInits), c.inits) << c.version << c.lines;
        // The second record has no text lines, so any text found here would have leaked from the
        // first one.
        const CFigure* second = FigAt(*d.doc, 1);
        EXPECT_TRUE(second->m_strText.IsEmpty()) << c.version << c.lines;
        EXPECT_TRUE(second->m_strTextInits.IsEmpty()) << c.version << c.lines;
    }
}

TEST(ObjectRecords, RenumberingBeforeASaveAndAfterAPaste)
{
    EmptiedDocLoad d;
    // Ids are scattered so that renumbering has to change them: objects 5, 9, 20 and 40, staple
    // 30, and groups 8 and 3.
    const std::string body =
        std::string(kBoxTables) + Figure(5) + Figure(9) + Connector(20, 5, 9) +
        "Figure 40\r\n{\r\n  Label TRUE\r\n  Symbol \"lbl\"\r\n}\r\n"
        "Staple 30\r\n{\r\n  StapleType 2\r\n  Connector -1\r\n  Figure1 9\r\n  Figure2 40\r\n}\r\n"
        "Group 8\r\n{\r\n  5, 9\r\n}\r\nGroup 3\r\n{\r\n  20\r\n}\r\n";
    ASSERT_TRUE(d.Load(DiagramText("5.07", body)));
    CZarnDoc& doc = *d.doc;
    // The checks after renumbering compare stored ids with the ids of the linked objects, so the
    // pointers must be set before RenumberIDs runs.
    doc.PostLoad();
    EXPECT_EQ(doc.RenumberIDs(0), 1);
    // 1..n in back-to-front order, and every stored id follows its object.
    int expected = 1;
    CConnector* c = nullptr;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos; ++expected)
    {
        CDiagramObject* p = doc.m_pObjList->GetNextObj(pos);
        EXPECT_EQ(p->GetId(), expected);
        if (p->GetKind() == OBJKIND_CONNECTOR) c = static_cast<CConnector*>(p);
    }
    // Counting starts at 1 and goes one past the last object, so four objects leave 5. The next
    // free id below must be the same number.
    EXPECT_EQ(expected, 5);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->FId1, c->m_pFig1->GetId());
    EXPECT_EQ(c->FId2, c->m_pFig2->GetId());
    CStaple* s = StapleAt(doc, 0);
    EXPECT_EQ(s->GetId(), 1);
    EXPECT_EQ(s->m_nFig1Id, s->m_pFig1->GetId());
    EXPECT_EQ(s->m_nFig2Id, s->m_pFig2->GetId());
    // IndexOf counts from zero, so the id is the list position plus one.
    EXPECT_EQ(s->m_pFig2->GetId(), doc.m_pObjList->IndexOf(s->m_pFig2) + 1);
    POSITION gpos = doc.m_pGroupList->GetHeadPosition();
    // Groups are numbered by their place in the list, not by sorting the old ids 8 and 3.
    EXPECT_EQ(doc.m_pGroupList->GetNextGroup(gpos)->GetId(), 1);
    EXPECT_EQ(doc.m_pGroupList->GetNextGroup(gpos)->GetId(), 2);
    EXPECT_EQ(doc.m_nNextId, 5);
    EXPECT_EQ(doc.m_nNextStpId, 2);
    EXPECT_EQ(doc.m_nNextGrpId, 3);
    // Renumbering must not leave an undo step behind.
    EXPECT_FALSE(doc.CanUndo());

    // Objects 1..10, then two pasted with ids far above: they take 11 and 12
    // in list order and the others keep theirs.
    EmptiedDocLoad p;
    std::string objects = kBoxTables;
    for (int id = 1; id <= 10; ++id)
        objects += Figure(id);
    ASSERT_TRUE(p.Load(DiagramText("5.07", objects)));
    p.doc->PostLoad();
    ASSERT_EQ(p.doc->m_nNextId, 11);
    // The larger id is appended first on purpose of the order check: 57 becomes 11 and 13 becomes
    // 12, which sorting by id would turn round.
    for (int id : {57, 13})
    {
        CFigure* f = new CFigure(p.doc.get());
        f->CopyFrom(*FigAt(*p.doc, 0));
        f->SetId(id);
        p.doc->AppendFig(f);
    }
    // With 1 as the argument the ids below the counter of 11 stay and only the appended figures
    // are renumbered; with 0, as above, the whole list is numbered from 1.
    EXPECT_EQ(p.doc->RenumberIDs(1), 1);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(FigAt(*p.doc, i)->GetId(), i + 1);
    EXPECT_EQ(p.doc->m_nNextId, 13);
}

TEST(ObjectRecords, ConsistencyCountsBothEndsOfASelfLoopAndPassesAnEmptyDocument)
{
    EmptiedDocLoad d;
    ASSERT_TRUE(d.Load(DiagramText("5.07", kBoxTables + Figure(1) + Connector(2, 1, 1))));
    d.doc->PostLoad();
    // Both ends of connector 2 are on figure 1, so this one connector counts twice.
    EXPECT_EQ(FigAt(*d.doc, 0)->GetConnectedCount(), 2);
    // Starts at -1, so the 0 checked afterwards must have been written by the call.
    int code = -1;
    EXPECT_EQ(d.doc->ValidateConsistency(&code, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(code, 0);

    // A wrong count is found and repaired; an unrepaired check leaves it.
    FigAt(*d.doc, 0)->m_nConnected = 1;
    // With four null pointers the check only reports: it returns 0 and the wrong count of 1 stays.
    EXPECT_EQ(d.doc->ValidateConsistency(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(FigAt(*d.doc, 0)->GetConnectedCount(), 1);
    int v1 = 0, v2 = 0, v3 = 0;
    // Given somewhere to put the code, the check also repairs. It still returns 0 for the state it
    // found, while the count goes from 1 back to 2, the number that v3 reports.
    EXPECT_EQ(d.doc->ValidateConsistency(&code, &v1, &v2, &v3), 0);
    EXPECT_EQ(code, 600);
    EXPECT_EQ(v1, 1);
    EXPECT_EQ(v2, 1);
    EXPECT_EQ(v3, 2);
    EXPECT_EQ(FigAt(*d.doc, 0)->GetConnectedCount(), 2);

    // A counter at or below the largest id.
    d.doc->m_nNextId = 2;
    // Connector 2 has the largest id, so a counter of 2 would give out an id that is in use; it
    // has to be at least 3. The last pointer may be null while the others are filled.
    EXPECT_EQ(d.doc->ValidateConsistency(&code, &v1, &v2, nullptr), 0);
    EXPECT_EQ(code, 800);
    EXPECT_EQ(v1, 2);
    EXPECT_EQ(v2, 2);

    EmptiedDocLoad empty;
    // No objects, staples or groups is a consistent state, so the check returns 1 without a load
    // before it.
    EXPECT_EQ(empty.doc->ValidateConsistency(&code, nullptr, nullptr, nullptr), 1);
}

TEST(ObjectRecords, AnOldNameRenamedToOneTheFileAlsoHasIsDroppedAsADuplicate)
{
    EmptiedDocLoad d;
    // In a 5.05 file "Swim Lanes (2)" is renamed to "Partition 1x2" and "[swim lanes 3]" to
    // "[partition 1x3]". Both new names are already taken by the record before, so each pair
    // collides only after the renaming.
    const std::string body = "FigureStyle \"Partition 1x2\"\r\n{\r\n  Symbol \"lbl\"\r\n}\r\n"
                             "FigureStyle \"Swim Lanes (2)\"\r\n{\r\n  Symbol \"lbl\"\r\n}\r\n"
                             "FigureSymbol \"[partition 1x3]\"\r\n{\r\n  Height 10\r\n}\r\n"
                             "FigureSymbol \"[swim lanes 3]\"\r\n{\r\n  Height 20\r\n}\r\n";
    ASSERT_TRUE(d.Load(DiagramText("5.05", body)));
    CFigStylesLibrary* styles = d.doc->GetFigStyles();
    int named = 0;
    for (int i = 0; i < styles->GetCount(); ++i)
        named += styles->GetFigStyle(i)->m_strName == "Partition 1x2";
    EXPECT_EQ(named, 1);
    CFigSymbolsLibrary* symbols = d.doc->GetFigSymbols();
    int symbolsNamed = 0;
    for (int i = 0; i < symbols->GetCount(); ++i)
        symbolsNamed += symbols->GetSymbol(i)->m_strName == "[partition 1x3]";
    EXPECT_EQ(symbolsNamed, 1);
    // One message for the style and one for the symbol, in file order.
    ASSERT_EQ(d.ui.calls.size(), 2u);
    EXPECT_NE(d.ui.calls[0].text.find("Duplicate Figure Name"), std::string::npos);
}

// Each record's figure and connector join the document as objects of their
// own; a figure record without Bounds keeps the bounds of the figure read
// before it, and nothing else carries over from one record to the next.
TEST(ObjectRecords, EachRecordIsAnObjectOfItsOwnAndOnlyBoundsCarryOver)
{
    EmptiedDocLoad d;
    // Figure 1 and connector 3 set many values, while figure 2 and connector 4 leave most lines
    // out. Anything the second of a pair shares with the first beyond the bounds would be a
    // leftover.
    const std::string body =
        std::string(kBoxTables) +
        "Figure 1\r\n{\r\n  Style \"Process\"\r\n  Text \"first, long enough to need room\"\r\n"
        "  Bounds 10,20,110,220\r\n  Symbol \"Box\"\r\n  TextColor 0,0,255\r\n}\r\n"
        "Figure 2\r\n{\r\n  Symbol \"Box\"\r\n}\r\n" +
        Connector(3, 1, 2, "  EndPoint1 5,6\r\n  SuppressEnd1 TRUE\r\n") +
        "Connector 4\r\n{\r\n  Style \"Flow\"\r\n  Figure1 2\r\n}\r\n";
    ASSERT_TRUE(d.Load(DiagramText("5.07", body)));
    CZarnDoc& doc = *d.doc;
    ASSERT_EQ(doc.m_pObjList->GetCount(), 4);
    CFigure* first = FigAt(doc, 0);
    CFigure* second = FigAt(doc, 1);
    CConnector* con = ConAt(doc, 2);
    CConnector* next = ConAt(doc, 3);
    ASSERT_TRUE(first && second && con && next);
    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it.
    for (CDiagramObject* p : {(CDiagramObject*)first, (CDiagramObject*)second, (CDiagramObject*)con,
                              (CDiagramObject*)next})
        EXPECT_EQ(p->m_pDoc, &doc);
    EXPECT_EQ(first->m_rcBounds, CRect(10, 20, 110, 220));
    // Figure 2 has no Bounds line and takes those of figure 1; its text, colour and style below
    // are back at their starting values.
    EXPECT_EQ(second->m_rcBounds, CRect(10, 20, 110, 220));
    EXPECT_EQ(first->m_strText, "first, long enough to need room");
    EXPECT_TRUE(second->m_strText.IsEmpty());
    EXPECT_EQ(first->m_attribs.m_crTextColor, RGB(0, 0, 255));
    EXPECT_EQ(second->m_attribs.m_crTextColor, 0u);
    EXPECT_EQ(second->m_nStyle, -1);
    EXPECT_EQ(con->m_ptEnd1, CPoint(5, 6));
    EXPECT_TRUE(con->m_bSuppressEnd1);
    EXPECT_EQ(next->m_ptEnd1, CPoint(0, 0));
    EXPECT_FALSE(next->m_bSuppressEnd1);
    // The record names only Figure1, so the second end stays at -1 and does not repeat the 2 that
    // connector 3 had there.
    EXPECT_EQ(next->FId1, 2);
    EXPECT_EQ(next->FId2, -1);
    // Figures and connectors share one counter: the largest id is connector 4, so the next is 5.
    EXPECT_EQ(doc.m_nNextId, 5);
}
