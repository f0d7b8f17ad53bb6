/*
 * Tests three things: the reading of NetZoom part text, the start of the registered NetZoom
 * program, and the drop of a part into a diagram. The parsing cases hand text blocks to
 * CNetZoomPart and check the bounds, description and points it keeps. The launch case points the
 * registry at a small shell script that records how it was started. The drop case builds a
 * metafile in memory and joins it with a parsed part into a scaled picture figure.
 */
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/objects/figure.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/documents/netzoom_link.h"
#include "platform/gdi/metafile/metafile.h"
#include "platform/gdi/metafile/metafile_dc.h"
#include "platform/registry/registry.h"

#include "editor/shell/tests/shell_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// For text that must parse. The text goes by pointer and size, so a NUL inside it reaches the
// parser. A failed EXPECT does not stop the test: the part is returned as it is.
CNetZoomPart Parse(const std::string& text)
{
    CNetZoomPart part;
    EXPECT_TRUE(part.Parse(text.data(), text.size()));
    return part;
}
} // namespace

TEST(NetZoomPart, BoundsAndPointsAreReadAndOnlyTheFirstSetAnchorCounts)
{
    // The example part: its one point lies on the right edge, outside.
    CNetZoomPart part =
        Parse("0|Catagory~0|left~0|top~0|right~100|bottom~50\r\n"
              "0|Catagory~1|left~90|top~20|right~100|bottom~30|p6~1|PartName~Port 1");
    ASSERT_TRUE(part.m_bHasBounds);
    EXPECT_EQ(100, part.m_rcBounds.right);
    EXPECT_EQ(50, part.m_rcBounds.bottom);
    ASSERT_EQ(1, part.m_nPoints);
    EXPECT_EQ(100, part.m_pts[0].x);
    // p6 puts the point in the middle of the right edge, so y is (20 + 30) / 2 = 25.
    EXPECT_EQ(25, part.m_pts[0].y);
    EXPECT_EQ("Port 1", part.m_strPointNames[0].str());

    // The box runs from 10,10 to 30,20. With no flag the point is the centre, 20,15. A value of 0
    // or 01 does not set an anchor, while "yes" does: p7~01 is passed over, and p4 gives the
    // middle of the left edge, 10,15.
    struct Case
    {
        const char* flags;
        int x, y;
    } cases[] = {
        {"|p1~0|p3~1", 30, 10}, {"|p9~1|p1~1", 10, 10}, {"|p5~1|p1~1", 20, 15},
        {"", 20, 15},           {"|p8~yes", 20, 20},    {"|p7~01|p4~1", 10, 15},
    };
    for (const Case& c : cases)
    {
        CNetZoomPart p =
            Parse(std::string("0|Catagory~1|left~10|top~10|right~30|bottom~20") + c.flags);
        ASSERT_EQ(1, p.m_nPoints) << c.flags;
        EXPECT_EQ(c.x, p.m_pts[0].x) << c.flags;
        EXPECT_EQ(c.y, p.m_pts[0].y) << c.flags;
    }
}

TEST(NetZoomPart, DescriptionsFieldLimitsAndBrokenLinesFollowTheRecordRules)
{
    // A first "1" record gives the bounds; a later "0" one does not replace
    // them. The last line ends at the block's NUL and is read.
    std::string text = "1|Description~Router|left~0|top~0|right~10|bottom~10\n"
                       "0|Catagory~0|left~5|top~5|right~50|bottom~50\n"
                       "2|Catagory~1|left~1|top~1|right~2|bottom~2\n"
                       "0 Catagory~1|left~1|top~1|right~2|bottom~2\n"
                       "0|left~1|top~1|right~2|bottom~2\n"
                       "0|Catagory~1|left~1|top~1|bottom~2\n"
                       "0|Catagory~1|left~4|broken|top~4|right~6|bottom~6\n"
                       "0|Catagory~7|left~4|top~4|right~6|bottom~6\n"
                       "0|Catagory~1|left~2|top~2|right~4|bottom~4|PartName~A";
    text.push_back('\0');
    // Just the last line gives a point, at x = (2 + 4) / 2 = 3. The others fail by their record
    // number, a missing bar, a missing category, a missing right side, a field without "~", or
    // category 7.
    CNetZoomPart part = Parse(text);
    EXPECT_TRUE(part.m_bHasDescription);
    EXPECT_EQ("Router", part.m_strDescription.str());
    EXPECT_EQ(10, part.m_rcBounds.right);
    ASSERT_EQ(1, part.m_nPoints);
    EXPECT_EQ("A", part.m_strPointNames[0].str());
    EXPECT_EQ(3, part.m_pts[0].x);

    // A later "1" record without a description clears it.
    CNetZoomPart cleared = Parse("1|Description~Hub\r\n\r\n1|Other~x");
    EXPECT_FALSE(cleared.m_bHasDescription);
    EXPECT_TRUE(cleared.m_strDescription.IsEmpty());

    // Only the first 50 fields of a record are read.
    std::string many = "0|Catagory~1|left~0|top~0|right~8|bottom~8";
    // The leading "0" is not counted. Catagory and the four sides are fields 1 to 5 and the
    // fillers are 6 to 49, so p1 is the 50th and is read. With x~1 put before it, p1 is the 51st,
    // and the point falls back to the centre, (0 + 8) / 2 = 4.
    for (int i = 6; i <= 49; ++i)
        many += "|f" + std::to_string(i) + "~1";
    CNetZoomPart fifty = Parse(many + "|p1~1");
    EXPECT_EQ(0, fifty.m_pts[0].x);
    CNetZoomPart fiftyOne = Parse(many + "|x~1|p1~1");
    EXPECT_EQ(4, fiftyOne.m_pts[0].x);

    // 512 points at most.
    std::string points;
    // Eight records more than the limit: the surplus is left out, and the parse still succeeds.
    for (int i = 0; i < 520; ++i)
        points += "0|Catagory~1|left~0|top~0|right~2|bottom~2\n";
    EXPECT_EQ(512, Parse(points).m_nPoints);

    // Numbers beyond the bound are not read: the record that needs them is
    // dropped, and no sum or difference of coordinates overflows.
    const std::string big = std::to_string(CNetZoomPart::kMaxValue + 1LL);
    CNetZoomPart extreme = Parse("0|Catagory~0|left~-2147483648|top~0|right~2147483647|bottom~9\n"
                                 "0|Catagory~1|left~" +
                                 big + "|top~0|right~" + big +
                                 "|bottom~9\n0|Catagory~1|left~99999999999999999999|top~0|"
                                 "right~1|bottom~1\n0|Catagory~0|left~0|top~0|right~" +
                                 std::to_string(CNetZoomPart::kMaxValue) + "|bottom~9");
    // The first bounds record is dropped, so it does not block the last one. That one has
    // kMaxValue itself as its right side, which shows that the limit is inclusive.
    EXPECT_EQ(0, extreme.m_nPoints);
    ASSERT_TRUE(extreme.m_bHasBounds);
    EXPECT_EQ(CNetZoomPart::kMaxValue, extreme.m_rcBounds.right);

    // An over-long line: the part is not read.
    CNetZoomPart tooLong;
    // The 14 characters of the field name come on top of kMaxLine, so the line is too long in any
    // case. The Parse helper is not used here because it expects success.
    const std::string line = "1|Description~" + std::string(CNetZoomPart::kMaxLine, 'x');
    EXPECT_FALSE(tooLong.Parse(line.data(), line.size()));
}

namespace
{
// Runs the program by its path alone and waits for it; its pid or -errno.
long SpawnAndWait(const std::string& program)
{
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // posix_spawn returns the error number instead of setting errno. Negated, it can share the
    // return value with the pid, which is positive.
    const int err = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) return -err;
    int status = 0;
    // The wait lets the script finish its record before the test reads it, and it leaves no zombie
    // process behind.
    waitpid(pid, &status, 0);
    return pid;
}

// An ASSERT in a helper ends the helper, not the test that called it. A second call adds its value
// to the same key, so AppPath is still there when AppName is set.
void SetNetZoomValue(const char* name, const char* value)
{
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS,
              key.Create(HKEY_LOCAL_MACHINE, "Software\\Altima\\NetZoomAddin\\Library\\"));
    ASSERT_EQ(ERROR_SUCCESS, key.SetStringValue(name, value));
}
} // namespace

TEST(NetZoomLaunch, TheRegisteredProgramStartsByItsPathOrAWarningSaysWhy)
{
    CTempRegistry registry;
    std::vector<std::string> warnings;
    auto warn = [&](const CString& text) { warnings.push_back(text.str()); };

    EXPECT_TRUE(LaunchNetZoom(SpawnAndWait, warn).IsEmpty());
    EXPECT_EQ((std::vector<std::string>{"Unable to locate NetZoom in Windows registry"}), warnings);

    // A fake program in a folder with a blank writes what it was started as.
    const std::filesystem::path folder = std::filesystem::path(registry.Path()) / "Net Zoom";
    std::filesystem::create_directories(folder);
    const std::string program = (folder / "NZ2000.EXE").string();
    const std::string record = (folder / "started.txt").string();
    // The temporary stream closes at the end of the statement, so the script is complete before it
    // is started. $0 is the path it was started by, and $# is the number of arguments.
    std::ofstream(program) << "#!/bin/sh\necho \"$0|$#\" > '" << record << "'\n";
    chmod(program.c_str(), 0755);
    SetNetZoomValue("AppPath", folder.string().c_str());
    warnings.clear();
    // AppName is not set yet, so the name NZ2000.EXE comes from LaunchNetZoom itself.
    EXPECT_EQ(program, LaunchNetZoom(SpawnAndWait, warn).str());
    EXPECT_TRUE(warnings.empty());
    std::string line;
    std::getline(std::ifstream(record), line);
    EXPECT_EQ(program + "|0", line);

    // A named program that is not there: the path and the reason are told.
    SetNetZoomValue("AppName", "Other.exe");
    EXPECT_TRUE(LaunchNetZoom(SpawnAndWait, warn).IsEmpty());
    ASSERT_EQ(1u, warnings.size());
    // SpawnAndWait gives -ENOENT, and the message shows the number without its sign.
    EXPECT_EQ("Unable to execute file: " + (folder / "Other.exe").string() +
                  " reason: " + std::to_string(ENOENT),
              warnings[0]);
}

namespace
{
// The bytes of an enhanced metafile framed 400 x 200 logical units.
std::vector<BYTE> Emf400x200()
{
    CMetaFileDC mdc;
    // The frame is measured in hundredths of a millimetre. 3969 / 400 and 1984 / 200 both come to
    // about 9.92 for one logical unit.
    RECT frame{0, 0, 3969, 1984};
    if (!mdc.CreateEnhanced(nullptr, nullptr, &frame, nullptr)) return {};
    mdc.MoveTo(0, 0);
    mdc.LineTo(100, 50);
    HENHMETAFILE h = mdc.CloseEnhanced();
    // The call without a buffer gives the size, and the second one fills the vector. The bytes are
    // a copy, so the handle can be deleted afterwards.
    std::vector<BYTE> out(GetEnhMetaFileBits(h, 0, nullptr));
    GetEnhMetaFileBits(h, (UINT)out.size(), out.data());
    DeleteEnhMetaFile(h);
    return out;
}
} // namespace

TEST(NetZoomDrop, APartBecomesAScaledPictureFigureWithItsLabelAndPointsInside)
{
    CSettingsGuard settings;
    ZarnSettings().NonRectBounds = 0;
    ZarnSettings().AutoLabelOnCreate = 1;
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    ASSERT_TRUE(doc);
    const std::vector<BYTE> emf = Emf400x200();
    ASSERT_FALSE(emf.empty());

    CNetZoomPart part =
        Parse("1|Description~Switch\n"
              "0|Catagory~0|left~0|top~0|right~100|bottom~50\n"
              "0|Catagory~1|left~0|top~0|right~50|bottom~50|p1~1|PartName~In\n"
              "0|Catagory~1|left~90|top~20|right~100|bottom~30|p6~1|PartName~Out\n");
    // The parser keeps both points. The one on the edge is left out later, when the figure is
    // made.
    ASSERT_EQ(2, part.m_nPoints);
    const int nBefore = doc->GetObjCount();
    CFigure* pFig = InsertNetZoomPart(*doc, emf.data(), emf.size(), &part, CPoint(1000, 1000));
    ASSERT_NE(nullptr, pFig);
    // The size comes from the metafile's frame, not from the part's own bounds of 100 x 50, which
    // serve to place the points.
    EXPECT_EQ(400, pFig->GetBounds().Width());
    EXPECT_EQ(200, pFig->GetBounds().Height());
    EXPECT_TRUE(pFig->HasPicture());
    // The top-left point is taken; the one on the right edge is not.
    CConPtList* pList = pFig->m_conPts.GetList(TRUE);
    ASSERT_NE(nullptr, pList);
    ASSERT_EQ(1, pList->GetCount());
    EXPECT_EQ("In", CString(pList->GetAt(0)->m_strName).str());
    // The figure and its automatic label.
    EXPECT_EQ(nBefore + 2, doc->GetObjCount());

    // The scale is a percentage: 400 x 200 at 50 gives 200 x 100. The part may be null, and the
    // picture alone then makes the figure.
    ZarnSettings().ScaleImport = 50;
    CFigure* pHalf = InsertNetZoomPart(*doc, emf.data(), emf.size(), nullptr, CPoint(0, 0));
    ASSERT_NE(nullptr, pHalf);
    EXPECT_EQ(200, pHalf->GetBounds().Width());
    EXPECT_EQ(100, pHalf->GetBounds().Height());

    // Bytes that are not a metafile give no figure, even with a good part beside them.
    const BYTE junk[64] = {1, 2, 3};
    EXPECT_EQ(nullptr, InsertNetZoomPart(*doc, junk, sizeof junk, &part, CPoint(0, 0)));
}
