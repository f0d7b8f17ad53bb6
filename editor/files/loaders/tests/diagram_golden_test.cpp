// Golden files: small hand-written diagrams in tests/data, each beside a text
// dump of the document it loads into (name.zrd and name.dump), compared
// whole. After a deliberate change the dumps are written again by running
// this test with TT_REGENERATE_GOLDEN=1 in the environment. Every golden
// diagram also goes through load, save, load, save: both saves must be the
// same bytes. A save keeps the place the active view shows of the diagram.
#include "editor/files/tests/doc_load.h"

#include "editor/files/writer/diagram_save.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/group.h"
#include "editor/model/labels/staple.h"
#include "editor/model/common/zarn_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// Each name stands for a pair in the test data folder, the diagram and its dump, so a new name
// needs both files. A regenerating run can write the dump.
const char* const kGoldenNames[] = {"objects_507", "version_22", "version_40", "version_504"};

std::string ReadFile(const std::string& path)
{
    // Opened in binary so that line ends reach the loader and the comparisons unchanged. A file
    // that cannot be opened gives an empty string, so a missing dump shows up as a mismatch rather
    // than as an error of its own.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pads to eight digits so that the two halves of a behavior value, printed high half first, join
// into one number: halves 1 and 0x20 give 0000000100000020. Without the padding different pairs
// could print alike.
std::string Hex(DWORD v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", (unsigned)v);
    return buf;
}

// What the loaded document holds, one line per fact.
std::string Dump(CZarnDoc& doc)
{
    // The result is compared as a whole with the stored dumps, so changing a word, a space or the
    // order here makes the dump files stale.
    std::ostringstream o;
    o << "grid " << doc.m_nGridX << "," << doc.m_nGridY << " jogs " << doc.m_bConnectorJogs
      << " dots " << doc.m_bJunctionDots << " oversize " << doc.m_bOversizeTextRect << "\n";
    CFigSymbolsLibrary* symbols = doc.GetFigSymbols();
    // Symbols 0 and 1 are left out, so a change to either of them goes unseen in the dump.
    for (int i = 2; i < symbols->GetCount(); ++i)
    {
        CFigureSymbol* s = symbols->GetSymbol(i);
        o << "symbol " << s->m_strName.str() << " code " << s->GetCodeLength() << " boxes "
          << s->GetTextBoxCount() << " points " << s->m_conPts.GetCount() << "\n";
    }
    CFigStylesLibrary* figStyles = doc.GetFigStyles();
    for (int i = 0; i < figStyles->GetCount(); ++i)
    {
        CFigStyle* s = figStyles->GetFigStyle(i);
        o << "figstyle " << s->m_strName.str() << " label " << s->m_bLabel << " symbol "
          << s->m_attribs.m_nSymbol << " fill " << s->m_attribs.m_fill.m_nFillType << " behavior "
          << Hex(s->m_attribs.m_dwBehavior[1]) << Hex(s->m_attribs.m_dwBehavior[0]) << "\n";
    }
    CConStylesLibrary* conStyles = doc.GetConStyles();
    for (int i = 0; i < conStyles->GetCount(); ++i)
    {
        CConStyle* s = conStyles->GetConStyle(i);
        o << "constyle " << s->m_strName.str() << " ends " << s->m_attribs.m_nEnd1 << ","
          << s->m_attribs.m_nEnd2 << "\n";
    }
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* p = doc.m_pObjList->GetNextObj(pos);
        // Objects of other kinds print nothing. In the round trip they are still covered by the
        // object count, but not by what they hold.
        if (p->GetKind() == OBJKIND_FIGURE)
        {
            auto* f = static_cast<CFigure*>(p);
            const CRect& r = f->m_rcBounds;
            const CFigAttribs& a = f->m_attribs;
            o << "figure " << f->GetId() << " label " << f->m_bLabel << " style " << f->m_nStyle
              << " symbol " << a.m_nSymbol << " bounds " << r.left << "," << r.top << "," << r.right
              << "," << r.bottom << " format " << a.m_wTextFormat << " fill "
              << a.m_fill.m_nFillType << " behavior " << Hex(a.m_dwBehavior[1])
              << Hex(a.m_dwBehavior[0]) << " font " << a.m_font.m_lf.lfHeight << " "
              << a.m_font.m_lf.lfFaceName << " connected " << f->GetConnectedCount() << "\n";
            o << "  text [" << f->m_strText.str() << "] inits [" << f->m_strTextInits.str()
              << "] link [" << f->m_strLink.str() << "]\n";
        }
        else if (p->GetKind() == OBJKIND_CONNECTOR)
        {
            auto* c = static_cast<CConnector*>(p);
            // Prints the figure and point ids of both ends as well as the end coordinates, so a
            // lost attachment shows even where the line itself has not moved.
            o << "connector " << c->GetId() << " style " << c->m_nStyle << " ends " << c->FId1
              << "/" << c->m_nConPtId1 << " " << c->FId2 << "/" << c->m_nConPtId2 << " points "
              << c->m_ptEnd1.x << "," << c->m_ptEnd1.y << " " << c->m_ptEnd2.x << ","
              << c->m_ptEnd2.y << " width " << c->m_attribs.m_nLineWidth << " behavior "
              << Hex(c->m_attribs.m_dwBehavior[0]) << " symbols " << c->m_attribs.m_nEnd1 << ","
              << c->m_attribs.m_nEnd2 << "\n";
        }
    }
    for (POSITION pos = doc.m_pStapleList->GetHeadPosition(); pos;)
    {
        // There is no kind test before this cast: it relies on the staple list holding nothing but
        // staples.
        auto* s = static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos));
        o << "staple " << s->GetId() << " type " << s->m_nStapleType << " con " << s->m_nConId
          << " at " << s->m_nConPos << " fig1 " << s->m_nFig1Id << " fig2 " << s->m_nFig2Id
          << " offset " << s->m_nOffsetX << "," << s->m_nOffsetY << "\n";
    }
    for (POSITION pos = doc.m_pGroupList->GetHeadPosition(); pos;)
    {
        CGroup* g = doc.m_pGroupList->GetNextGroup(pos);
        o << "group " << g->GetId() << " members";
        for (POSITION m = g->GetFirstMemberPos(); m;)
            o << " " << g->GetNextMemberNode(m)->m_nId;
        o << "\n";
    }
    // The id counters belong to the dump too, so a load that gives the right objects but would
    // number the next one differently still fails.
    o << "next " << doc.m_nNextId << " " << doc.m_nNextStpId << " " << doc.m_nNextGrpId << "\n";
    return o.str();
}

// A file read as a File Open reads it.
bool Open(EmptiedDocLoad& d, const std::string& text)
{
    // A load that ends in CUserException becomes a plain false, which the callers assert on.
    // Another exception type is not caught here and fails the test by itself.
    try
    {
        CMemArchive ar(text);
        SerializeZarnDoc(*d.doc, ar);
        return true;
    }
    catch (const CUserException&)
    {
        return false;
    }
}

// A save as a File Save makes it: renumbered first.
std::string Save(CZarnDoc& doc)
{
    // Changes the ids in the document itself, not just in the saved text. A dump taken after a
    // save therefore shows the new ids.
    doc.RenumberIDs(0);
    // An archive made without text is the storing kind, while Open makes one from text to read.
    // The check below guards that direction, since SerializeZarnDoc is the same call for both.
    CMemArchive ar;
    CArchive& store = ar;
    EXPECT_TRUE(store.IsStoring());
    SerializeZarnDoc(doc, ar);
    return ar.GetData();
}

// The place a fake active view shows (none while bShown is false).
struct CViewPlace
{
    bool bShown;
    POINT pt;
    float fZoom;
} g_viewPlace;
BOOL FakeViewPlace(const CZarnDoc&, POINT& pt, float& fZoom)
{
    // On FALSE the out parameters stay untouched, so the save has to come up with its own place;
    // the test expects 0,0 at zoom 100 to be read back.
    if (!g_viewPlace.bShown) return FALSE;
    pt = g_viewPlace.pt;
    fZoom = g_viewPlace.fZoom;
    return TRUE;
}
} // namespace

TEST(DiagramGolden, EachDiagramLoadsIntoItsDump)
{
    // Only the presence of the variable counts: a value of 0 regenerates as well.
    const bool regenerate = std::getenv("TT_REGENERATE_GOLDEN") != nullptr;
    for (const char* name : kGoldenNames)
    {
        const std::string base = std::string(TT_TEST_DATA "/") + name;
        EmptiedDocLoad d;
        ASSERT_TRUE(Open(d, ReadFile(base + ".zrd"))) << name;
        // The streamed text is evaluated only when the expectation fails, so calls[0] is not
        // reached while the list is empty.
        EXPECT_TRUE(d.ui.calls.empty()) << name << ": " << d.ui.calls[0].text;
        const std::string dump = Dump(*d.doc);
        if (regenerate)
        {
            // Overwrites the stored dump and skips the comparison, so a regenerating run says
            // nothing about whether the dump is right; the changed files have to be read through.
            std::ofstream(base + ".dump", std::ios::binary) << dump;
            continue;
        }
        EXPECT_EQ(dump, ReadFile(base + ".dump")) << name;
    }
}

TEST(DiagramGolden, LoadSaveLoadSaveGivesTheSameBytes)
{
    for (const char* name : kGoldenNames)
    {
        EmptiedDocLoad first;
        ASSERT_TRUE(Open(first, ReadFile(std::string(TT_TEST_DATA "/") + name + ".zrd")));
        const std::string saved1 = Save(*first.doc);
        EmptiedDocLoad second;
        ASSERT_TRUE(Open(second, saved1)) << name;
        EXPECT_TRUE(second.ui.calls.empty()) << name << ": " << second.ui.calls[0].text;
        const std::string saved2 = Save(*second.doc);
        // Compares save with save. The hand-written source is not held to these bytes, so it may
        // use older versions or another layout.
        EXPECT_EQ(saved1, saved2) << name;
        // The objects survive the trip (ids aside, which the save renumbers).
        EXPECT_EQ(second.doc->m_pObjList->GetCount(), first.doc->m_pObjList->GetCount()) << name;
        EXPECT_EQ(second.doc->m_pStapleList->GetCount(), first.doc->m_pStapleList->GetCount())
            << name;
        // Whole dumps with their ids can be compared because Save has already renumbered the first
        // document in place, and the second was loaded from that renumbered text.
        EXPECT_EQ(Dump(*second.doc), Dump(*first.doc)) << name;
    }
}

TEST(DiagramGolden, ASaveKeepsThePlaceTheActiveViewShowsWithinTheRangeTheReaderTakes)
{
    struct Case
    {
        // Whether the view service is installed at all. The first case has a place ready to show
        // but no service, and so must give the default place.
        bool bView;
        CViewPlace place;
        POINT ptRead;
        float fZoomRead;
    } cases[] = {
        {false, {true, {128, -64}, 150.0f}, {0, 0}, 100.0f},    // no view service
        {true, {false, {128, -64}, 150.0f}, {0, 0}, 100.0f},    // view at its default place
        {true, {true, {128, -64}, 150.0f}, {128, -64}, 150.0f}, // view scrolled and zoomed
        {true, {true, {40000, -40000}, 2000.0f}, {16000, -16000}, 1000.0f},
    };
    // The last case goes past the limits on all values: 40000,-40000 must be read back as
    // 16000,-16000 and zoom 2000 as 1000. The third case lies within them and must come back
    // unchanged.
    for (const Case& c : cases)
    {
        // Starts from a copy of the services in force, so that just the view place differs between
        // the cases.
        CZarnServices services = ZarnServices();
        services.pfnActiveViewPlace = c.bView ? FakeViewPlace : nullptr;
        CScopedZarnServices scoped(services);
        // Has to be set before the save, which is when the fake is asked for the place.
        g_viewPlace = c.place;
        EmptiedDocLoad first;
        ASSERT_TRUE(Open(first, ReadFile(TT_TEST_DATA "/objects_507.zrd")));
        const std::string saved = Save(*first.doc);
        EmptiedDocLoad second;
        ASSERT_TRUE(Open(second, saved));
        // No message on the second load shows that even the place beyond the limits was saved as
        // values the reader accepts.
        EXPECT_TRUE(second.ui.calls.empty()) << second.ui.calls[0].text;
        EXPECT_EQ(second.doc->m_ptViewOrigin, CPoint(c.ptRead)) << c.place.pt.x;
        EXPECT_EQ(second.doc->m_fViewZoom, c.fZoomRead) << c.place.fZoom;
    }
}
