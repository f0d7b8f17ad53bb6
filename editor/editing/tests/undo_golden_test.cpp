// The undo stream is kept byte for byte: one step that records every kind
// of record on a small diagram is compared whole with
// tests/data/undo_every_kind.hex, and the document that replaying those
// stored bytes leaves behind with tests/data/undo_every_kind_replayed.txt.
// TT_REGENERATE=1 rewrites both files after a deliberate change.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/group.h"
#include "editor/model/objects/group_list.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/styles/styles_library.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A file that cannot be opened reads as an empty string, so a missing golden file shows up as a
// mismatch in the comparison and not as an error of its own.
std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the line ends as they are stored; on Windows, text mode would turn a
    // carriage return and line feed into one character.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string DataPath(const char* name)
{
    std::string path = TT_TEST_DATA;
    path += '/';
    path += name;
    return path;
}

// Compares a dump with its golden file, or rewrites the file when asked.
void ExpectGolden(const std::string& dump, const char* name)
{
    const std::string path = DataPath(name);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before ReadFile opens it. In this mode the comparison below proves little more than
    // that the file could be written.
    if (std::getenv("TT_REGENERATE")) std::ofstream(path, std::ios::binary) << dump;
    EXPECT_EQ(dump, ReadFile(path)) << name;
}

// Sixteen bytes a line in hex.
std::string HexDump(const BYTE* p, int n)
{
    std::string out;
    char cell[4];
    for (int i = 0; i < n; ++i)
    {
        // A BYTE is unsigned and is passed as a non-negative int, so a cell is two digits and the
        // terminator: 0xff gives "ff" and not a sign-extended "ffffffff".
        std::snprintf(cell, sizeof cell, "%02x", p[i]);
        out += cell;
        // The last byte ends its line too, so no space trails: 18 bytes give a line of sixteen
        // cells and a line of two. No bytes at all give an empty string.
        out += (i % 16 == 15 || i == n - 1) ? "\n" : " ";
    }
    return out;
}

// Reverses HexDump. Cells are split at whitespace of whatever kind, so neither the line length nor
// the style of line ends matters.
std::vector<BYTE> ParseHex(const std::string& text)
{
    std::vector<BYTE> bytes;
    std::istringstream in(text);
    for (std::string cell; in >> cell;)
        bytes.push_back((BYTE)std::strtoul(cell.c_str(), nullptr, 16));
    return bytes;
}

std::string Rect(const RECT& r)
{
    std::ostringstream out;
    out << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    return out.str();
}

class UndoGoldenTest : public CUndoDocFixture<>
{
protected:
    void SetUp() override
    {
        CUndoDocFixture<>::SetUp();
        ASSERT_TRUE(doc->OnNewDocument());
        ZarnSettings().UndoableNavigation = 1;
        // The hooks write down what the replay asks of the view and the clipboard, since neither
        // leaves a trace in the document. DumpDocument appends this text, so the order of the
        // calls counts too.
        GetStandardUndoEngine().m_restoreView = [this](CZarnDoc&, int x, int y, double zoom)
        { hooks << "view " << x << " " << y << " " << zoom << "\n"; };
        GetStandardUndoEngine().m_emptyOwnClipboard = [this]() { hooks << "clipboard emptied\n"; };
    }
    void TearDown() override
    {
        // The engine is reached through a global function and outlives the test, while the lambdas
        // hold a pointer to this fixture. Left in place, they would let a later replay write into
        // a destroyed stream.
        GetStandardUndoEngine().m_restoreView = nullptr;
        GetStandardUndoEngine().m_emptyOwnClipboard = nullptr;
        CUndoDocFixture<>::TearDown();
    }

    // Everything a replay can touch, as text.
    std::string DumpDocument()
    {
        std::ostringstream out;
        out << "modified " << (doc->IsModified() ? 1 : 0) << "\n";
        // Objects are printed in list order, so a wrong stacking order changes the text just as a
        // wrong field does. GetNextObj moves pos on, and the null after the last object ends the
        // loop.
        for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = doc->m_pObjList->GetNextObj(pos);
            if (pObj->GetKind() == OBJKIND_FIGURE)
            {
                auto* f = static_cast<CFigure*>(pObj);
                // Colours print as decimal COLORREF values, so RGB(1, 2, 3) comes out as 197121. A
                // figure outside a group shows -1.
                out << "figure " << f->GetId() << " [" << Rect(f->m_rcBounds) << "] \""
                    << (const char*)f->m_strText << "\" rotate " << f->m_nTextRotate << " border "
                    << f->m_attribs.m_crBorderColor << " text " << f->m_attribs.m_crTextColor
                    << " fill " << f->m_attribs.m_fill.m_crFillColorSolid << " selected "
                    << f->IsSelected() << " group " << (f->m_pGroup ? f->m_pGroup->GetId() : -1)
                    << " ownpts " << (f->m_conPts.HasOwnList() ? 1 : 0) << "\n";
            }
            else
            {
                // Whatever is not a figure is cast to a connector unchecked, so a third kind of
                // object in this list would need a branch of its own.
                auto* c = static_cast<CConnector*>(pObj);
                // The stored identifiers and those read through the pointers stand side by side: a
                // replay that restores the number but does not attach the figure would show as,
                // say, "1->2 figs 1,-1".
                out << "connector " << c->GetId() << " " << c->FId1 << "->" << c->FId2 << " figs "
                    << (c->m_pFig1 ? c->m_pFig1->GetId() : -1) << ","
                    << (c->m_pFig2 ? c->m_pFig2->GetId() : -1) << " ends " << c->m_ptEnd1.x << ","
                    << c->m_ptEnd1.y << " " << c->m_ptEnd2.x << "," << c->m_ptEnd2.y << " width "
                    << c->m_attribs.m_nLineWidth << " color " << c->m_attribs.m_crColor << " end2 "
                    << c->m_attribs.m_nEnd2 << "\n";
            }
        }
        for (POSITION pos = doc->m_pStapleList->GetHeadPosition(); pos;)
        {
            auto* s = static_cast<CStaple*>(doc->m_pStapleList->GetNextObj(pos));
            out << "staple " << s->GetId() << " con " << (s->m_pCon ? s->m_pCon->GetId() : -1)
                << " label " << (s->m_pFig1 ? s->m_pFig1->GetId() : -1) << " offset "
                << s->m_nOffsetX << "," << s->m_nOffsetY << "\n";
        }
        for (POSITION pos = doc->m_pGroupList->GetHeadPosition(); pos;)
        {
            CGroup* g = doc->m_pGroupList->GetNextGroup(pos);
            out << "group " << g->GetId() << " members";
            for (POSITION m = g->GetFirstMemberPos(); m;)
                out << " " << g->GetNextMemberNode(m)->m_nId;
            out << "\n";
        }
        // The library returns null past its last style, which ends the loop. The connector styles
        // below are walked the same way.
        for (int i = 0; CFigStyle* s = doc->GetFigStyles()->GetFigStyle(i); ++i)
            out << "figstyle \"" << (const char*)s->m_strName << "\" " << s->m_nWidth << "x"
                << s->m_nHeight << " border " << s->m_attribs.m_crBorderColor << "\n";
        for (int i = 0; CConStyle* s = doc->GetConStyles()->GetConStyle(i); ++i)
            out << "constyle \"" << (const char*)s->m_strName << "\" width "
                << s->m_attribs.m_nLineWidth << " color " << s->m_attribs.m_crColor << "\n";
        out << "margins " << doc->m_nFigMarginLeft << "," << doc->m_nFigMarginTop << ","
            << doc->m_nFigMarginRight << "," << doc->m_nFigMarginBottom << "\n";
        out << "linespacing " << doc->m_lineSpacing.m_nMode << " " << doc->m_lineSpacing.m_fValue
            << "\n";
        out << "shadow " << doc->m_pShadow->m_nShadowX << "," << doc->m_pShadow->m_nShadowY << "\n";
        out << hooks.str();
        return out.str();
    }

    // Filled by the engine hooks while a replay runs and read by DumpDocument. A test gets a fresh
    // fixture, so it starts empty.
    std::ostringstream hooks;
};
} // namespace

TEST_F(UndoGoldenTest, AStepOfEveryKindIsWrittenAndReplayedAsBefore)
{
    // The diagram is built outside the step. Identifiers are handed out as objects are added, and
    // they reach the golden files, so adding or reordering objects here changes the expected
    // output.
    CFigure* pA = AddFig(0, 0, 100, 80);
    CFigure* pB = AddFig(300, 0, 400, 80);
    CFigure* pLabel = AddFig(150, 100, 200, 120);
    CFigure* pDoomed = AddFig(500, 0, 600, 80);
    pA->SetTexts("alpha", "");
    pB->SetTexts("beta", "");
    pLabel->SetTexts("label", "");
    pDoomed->SetTexts("doomed", "");
    CConnector* pCon = AddCon(pA, pB, CPoint(100, 40), CPoint(300, 40));
    CConnector* pDoomedCon = AddCon(pA, pB, CPoint(100, 60), CPoint(300, 60));
    pCon->m_attribs.m_nEnd2 = 1;
    CStaple* pStaple = AddStaple();
    pStaple->SetConLabel(pCon, pCon->GetMidPoint(), pLabel, 40, 127);
    // Every label ties something and stands directly in front of its
    // connector, as the staple update after a replay leaves them.
    CStaple* pDoomedStaple = AddStaple();
    pDoomedStaple->SetConLabel(pDoomedCon, pDoomedCon->GetMidPoint(), pDoomed, 127, 127);
    CObjList& list = *doc->m_pObjList;
    // The objects were added as pA, pB, pLabel, pDoomed, pCon, pDoomedCon. The two moves leave pA,
    // pB, pCon, pLabel, pDoomedCon, pDoomed.
    list.MoveToIndex(list.IndexOf(pLabel), list.IndexOf(pCon));
    list.MoveToIndex(list.IndexOf(pDoomed), list.GetCount() - 1);
    auto* pGroup = new CGroup;
    doc->AddGroupWithNewId(pGroup);
    pGroup->AddObject(pA);
    pGroup->AddObject(pB);
    pGroup->AddObject(pLabel);
    auto* pOtherGroup = new CGroup;
    doc->AddGroupWithNewId(pOtherGroup);
    // pDoomed needs a group so that RemoveFromGroups, later in the step, has a membership to
    // record.
    pOtherGroup->AddObject(pDoomed);
    pOtherGroup->AddObject(pLabel);
    CFigStyle* pFigStyle = doc->GetFigStyles()->NewStyle();
    // Styles are looked up by name when their records are replayed, so both get one before the
    // step begins.
    pFigStyle->m_strName = "Box";
    CConStyle* pConStyle = doc->GetConStyles()->NewStyle();
    pConStyle->m_strName = "Line";
    doc->SetModifiedFlag(FALSE);

    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_PASTE), 1);
    // A record of a change is written before the change, because it keeps the state to go back to.
    // A record of a creation is written after it, once the object and its identifier exist.
    UndoLog<UDOC_FIGDIM>(doc.get(), pA, &pA->m_rcBounds);
    pA->m_rcBounds.OffsetRect(10, 5);
    CFigure* pNew = AddFig(700, 0, 750, 50);
    UndoLog<UDOC_FIGCREATE>(doc.get(), pNew);
    UndoLog<UDOC_FIGPROPS>(doc.get(), pB);
    pB->m_attribs.m_crBorderColor = RGB(1, 2, 3);
    pB->SetTexts("beta changed", "");
    UndoLog<UDOC_CONPROPS>(doc.get(), pCon);
    pCon->m_attribs.m_nLineWidth = 9;
    UndoLog<UDOC_OBJORDER>(doc.get(), pA);
    doc->m_pObjList->MoveToIndex(doc->m_pObjList->IndexOf(pA), doc->m_pObjList->GetCount() - 1);
    CConnector* pNewCon = AddCon(pA, pNew);
    UndoLog<UDOC_CONCREATE>(doc.get(), pNewCon);
    UndoLog<UDOC_CONMOVE>(doc.get(), pCon);
    pCon->m_ptEnd1 = CPoint(110, 45);
    // pCon has already been changed in this step, so this record builds on the one before. The
    // replay runs newest first and passes back through the states in between.
    UndoLog<UDOC_CONROTATE>(doc.get(), pCon);
    pCon->m_ptEnd2 = CPoint(290, 35);
    CStaple* pNewStaple = AddStaple();
    UndoLog<UDOC_STPCREATE>(doc.get(), pNewStaple);
    UndoLog<UDOC_PASTE>(doc.get());
    UndoLog<UDOC_FIGTEXT>(doc.get(), pA, -1);
    pA->SetTexts("alpha changed", "");
    UndoLog<UDOC_CONFLIP>(doc.get(), pCon);
    pCon->SwapEnds();
    UndoLog<UDOC_STPMOD>(doc.get(), pStaple);
    pStaple->m_nOffsetX = 17;
    // The cuts write their own records: leaving the groups, the connector
    // ends, then the object itself.
    ASSERT_EQ(doc->CutStaple(pDoomedStaple, -1), 1);
    // The staple is cut before the objects it ties. Replayed newest first, the connector, the
    // figure and its groups are back by the time the staple needs them.
    ASSERT_EQ(doc->RemoveFromGroups(pDoomed), 1);
    ASSERT_EQ(doc->CutFig(pDoomed, -1), 1);
    ASSERT_EQ(doc->CutCon(pDoomedCon, FALSE, FALSE, -1), 1);
    UndoLog<UDOC_TOCLIPBD>(doc.get());
    UndoLog<UDOC_SHADOW>(doc.get());
    doc->m_pShadow->m_nShadowX = 12;
    UndoLog<UDOC_FSMOD>(doc.get(), pFigStyle);
    pFigStyle->m_nWidth = 222;
    UndoLog<UDOC_CSMOD>(doc.get(), pConStyle);
    pConStyle->m_attribs.m_nLineWidth = 3;
    UndoLog<UDOC_TXTROTATE>(doc.get(), pA);
    pA->m_nTextRotate = 90;
    // Nothing in the document changes here. If the replay passes these values to the view hook,
    // the dump gets the line "view 5 6 125".
    UndoLog<UDOC_VIEW>(doc.get(), 5, 6, 125.0);
    UndoLog<UDOC_FIGCONPTS>(doc.get(), pA);
    UndoLog<UDOC_FIGMARGINS>(doc.get(), 1);
    doc->m_nFigMarginLeft = 33;
    UndoLog<UDOC_DOCLINESPACING>(doc.get());
    doc->m_lineSpacing.m_nMode = 2;
    doc->m_lineSpacing.m_fValue = 1.5f;
    auto* pNewGroup = new CGroup;
    // Recording is suspended so that adding the group writes nothing by itself; the two group
    // records below are then the ones the test asks for.
    doc->SuspendUndo();
    doc->AddGroupWithNewId(pNewGroup);
    doc->ResumeUndo();
    UndoLog<UDOC_GROUP>(doc.get(), pNewGroup);
    UndoLog<UDOC_GRPCREATE>(doc.get(), pNewGroup);
    ASSERT_EQ(doc->CutGroup(pGroup, -1), 1);
    UndoLog<UDOC_FSTYLECLRS>(doc.get());
    pFigStyle->m_attribs.m_crBorderColor = RGB(9, 9, 9);
    UndoLog<UDOC_CSTYLECLRS>(doc.get());
    pConStyle->m_attribs.m_crColor = RGB(8, 8, 8);
    // pB's border was already changed under UDOC_FIGPROPS, so it is RGB(1, 2, 3) at this point.
    // The older record is replayed later and has the last word on it.
    UndoLog<UDOC_FIGCOLORS>(doc.get(), pB);
    pB->m_attribs.m_crTextColor = RGB(7, 7, 7);
    UndoLog<UDOC_CONCOLORS>(doc.get(), pCon);
    pCon->m_attribs.m_crColor = RGB(6, 6, 6);
    UndoLog<UDOC_FIGASSIND>(doc.get());
    UndoLog<UDOC_CONENDSYM>(doc.get(), pCon, 2);
    pCon->m_attribs.m_nEnd2 = 2;
    // No change goes with this run of records; they are here to put their kinds into the stream.
    UndoLog<UDOC_FIGSTYLE>(doc.get());
    UndoLog<UDOC_LBLSTYLE>(doc.get());
    UndoLog<UDOC_CONSTYLE>(doc.get());
    UndoLog<UDOC_FIGSTYLEADD>(doc.get());
    UndoLog<UDOC_LBLSTYLEADD>(doc.get());
    UndoLog<UDOC_CONSTYLEADD>(doc.get());
    UndoLog<UDOC_FIGSTYLEDEL>(doc.get());
    UndoLog<UDOC_LBLSTYLEDEL>(doc.get());
    UndoLog<UDOC_CONSTYLEDEL>(doc.get());
    doc->UndoEndStep();
    ASSERT_EQ(doc->m_nUndoSteps, 1);
    // The bytes must be compared before Undo, which takes the step off the history.
    ExpectGolden(HexDump(doc->m_pUndoBase, doc->m_nUndoUsed), "undo_every_kind.hex");

    // The stored bytes, not only the ones just written, are replayed.
    const std::vector<BYTE> stored = ParseHex(ReadFile(DataPath("undo_every_kind.hex")));
    // The copy below writes straight into the undo buffer, so a different length has to stop the
    // test here. ExpectGolden alone would let it run on.
    ASSERT_EQ((int)stored.size(), doc->m_nUndoUsed);
    // The buffer's bookkeeping stays as the step just written left it, which fits because the
    // lengths are equal.
    std::copy(stored.begin(), stored.end(), doc->m_pUndoBase);
    EXPECT_EQ(Undo(doc.get()), UDMAC_PASTE);
    EXPECT_FALSE(doc->CanUndo());
    ExpectGolden(DumpDocument(), "undo_every_kind_replayed.txt");
}
