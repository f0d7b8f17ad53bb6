// The link history (a ring of 20 visited diagrams walked by Back and
// Forward) and link targets that are no diagram: a relative document link
// opens the file beside the diagram through the desktop, a web address goes
// to the desktop as it is.
#include "editor/shell/documents/hyperlinks.h"

#include "editor/model/objects/figure.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/tests/shell_test_support.h"
#include "platform/ui/desktop/shell_open.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Lists the history from oldest to newest, whatever the current position is.
std::vector<std::string> Entries(const CLinkHistory& h)
{
    std::vector<std::string> v;
    for (int i = 0; i < h.GetCount(); ++i)
        v.push_back(h.GetEntry(i).GetString());
    return v;
}

// Stands in for the desktop, so no program is started: both ways of opening a target only add to
// one list, and an empty program means that none was found.
class RecordingOpener : public IShellOpener
{
public:
    BOOL FindProgramFor(const char*, CString& strProgram) override
    {
        strProgram = program;
        return !program.IsEmpty();
    }
    BOOL RunProgram(const char* pszProgram, const char* pszArgument) override
    {
        opened.push_back(std::string(pszProgram) + " " + pszArgument);
        return TRUE;
    }
    BOOL OpenWithDesktop(const char* pszTarget) override
    {
        opened.push_back(pszTarget);
        return TRUE;
    }
    CString program;
    std::vector<std::string> opened;
};
} // namespace

TEST(LinkHistory, TwentyOneVisitsKeepTheLastTwentyAndBackStopsAtTheOldest)
{
    CLinkHistory h;
    // The 21st visit pushes out d1, so entry 0 is d2 and entry 19 is d21.
    for (int i = 1; i <= 21; ++i)
        h.SetVisited(("d" + std::to_string(i)).c_str());
    ASSERT_EQ(h.GetCount(), 20);
    EXPECT_EQ(h.GetEntry(0), "d2");
    EXPECT_EQ(h.GetEntry(19), "d21");
    CString s;
    EXPECT_FALSE(h.GetForward(s, FALSE));
    int nBack = 0;
    // From d21, 19 steps lead to d2. The failing 20th call must leave s as it was, since s is
    // checked afterwards.
    while (h.GetBack(s, TRUE))
        ++nBack;
    EXPECT_EQ(nBack, 19);
    EXPECT_EQ(s, "d2");
}

TEST(LinkHistory, AVisitAfterGoingBackDropsTheEntriesAhead)
{
    CLinkHistory h;
    for (const char* p : {"a", "b", "c", "d"})
        h.SetVisited(p);
    CString s;
    ASSERT_TRUE(h.GetBack(s, TRUE));
    ASSERT_TRUE(h.GetBack(s, TRUE));
    EXPECT_EQ(s, "b");
    // FALSE only looks ahead without moving: b is still current, which the repeated visit below
    // relies on.
    ASSERT_TRUE(h.GetForward(s, FALSE));
    EXPECT_EQ(s, "c");
    h.SetVisited("b"); // the current one again: nothing changes
    EXPECT_EQ(h.GetCount(), 4);
    // Visiting x while at b drops c and d, leaving a, b, x.
    h.SetVisited("x");
    EXPECT_EQ(Entries(h), (std::vector<std::string>{"a", "b", "x"}));
    EXPECT_FALSE(h.GetForward(s, FALSE));
    h.SetVisited("");
    EXPECT_EQ(h.GetCount(), 3);
}

TEST(LinkHistory, RemovingATargetKeepsTheCurrentEntry)
{
    CLinkHistory h;
    for (const char* p : {"a", "dead", "b", "dead", "c"})
        h.SetVisited(p);
    CString s;
    ASSERT_TRUE(h.GetBack(s, TRUE)); // current "dead" (the second)
    ASSERT_TRUE(h.GetBack(s, TRUE)); // current "b"
    // Both copies go, one on each side of the current entry. The current index must drop from 2 to
    // 1 to stay on b.
    h.RemoveAll("dead");
    EXPECT_EQ(Entries(h), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(h.GetEntry(h.GetCurrentIndex()), "b");
    h.RemoveAll("c"); // the newest, not current
    // Only a is left, so the current index moves from 1 to 0.
    h.RemoveAll("b"); // the newest and current: current steps back
    EXPECT_EQ(Entries(h), (std::vector<std::string>{"a"}));
    EXPECT_EQ(h.GetCurrentIndex(), 0);
    h.RemoveAll("a");
    EXPECT_EQ(h.GetCount(), 0);
    EXPECT_FALSE(h.GetBack(s, FALSE));
}

TEST(LinkTargets, ADocumentLinkOpensBesideTheDiagramThroughTheDesktop)
{
    CSettingsGuard settings;
    RecordingOpener opener;
    // The opener is a local object, so the previous one is put back at the end, before this one is
    // destroyed.
    IShellOpener* pOld = SetShellOpener(&opener);
    std::unique_ptr<CZarnDoc> pDoc(CZarnDoc::CreateObject());
    ASSERT_NE(pDoc, nullptr);

    // Without a path there is no folder to resolve the relative name against, so the result is 0
    // and nothing is opened.
    EXPECT_EQ(OpenLinkTarget(*pDoc, "report.doc", TRUE, FALSE), 0) << "a diagram without a file";
    pDoc->SetPathName("/data/plans/diagram.zrd", FALSE);
    EXPECT_EQ(OpenLinkTarget(*pDoc, "report.doc", TRUE, FALSE), 1);
    EXPECT_EQ(OpenLinkTarget(*pDoc, "", TRUE, FALSE), 0);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], "/data/plans/report.doc");

    opener.opened.clear();
    ASSERT_EQ(OpenLinkTarget(*pDoc, "http://example.org/page", TRUE, FALSE), 1);
    ASSERT_EQ(opener.opened.size(), 1u);
    // A program's name may stand before the address in the recorded text, so the address is
    // searched for rather than compared whole.
    EXPECT_NE(opener.opened[0].find("http://example.org/page"), std::string::npos);

    CFigure fig(pDoc.get());
    SetFigLink(*pDoc, &fig, "next.zrd");
    EXPECT_EQ(fig.m_strLink, "next.zrd");
    EXPECT_TRUE(pDoc->IsModified());
    SetShellOpener(pOld);
}

// Each link must be refused both when a program is found and when the desktop would be asked.
TEST(LinkTargets, ALinkThatBeginsLikeAnOptionOrHasAnotherSchemeStartsNothing)
{
    CSettingsGuard settings;
    RecordingOpener opener;
    IShellOpener* pOld = SetShellOpener(&opener);
    std::unique_ptr<CZarnDoc> pDoc(CZarnDoc::CreateObject());
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetPathName("/data/plans/diagram.zrd", FALSE);
    for (const char* pszProgram : {"", "/opt/Web/Viewer"})
    {
        opener.program = pszProgram;
        // In the source, four backslashes stand for two, so the third link reads
        // javascript:\\alert(1).
        for (const char* pszLink :
             {"--version:\\\\x", "-new-window http:\\\\x", "javascript:\\\\alert(1)"})
            EXPECT_EQ(OpenLinkTarget(*pDoc, pszLink, TRUE, FALSE), 0) << pszLink;
        EXPECT_TRUE(opener.opened.empty()) << opener.opened.front();
        // An http link written with backslashes is still accepted, which shows that the opener is
        // reachable and the refusals come from the links. Clearing the list lets the next round
        // start empty.
        ASSERT_EQ(OpenLinkTarget(*pDoc, "http:\\\\example.org", TRUE, FALSE), 1);
        opener.opened.clear();
    }
    SetShellOpener(pOld);
}
