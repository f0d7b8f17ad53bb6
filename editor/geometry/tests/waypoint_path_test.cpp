/*
 * Checks the waypoint path as a plain value: filling it to its limit, reading its ends, editing by
 * index, copying, removing redundant points, comparing two paths and reversing. Two helpers turn a
 * path into a list of places and back, so most geometry checks ignore figures and connectors. The
 * checks on matching set those pointers and ids explicitly.
 */
#include "editor/geometry/point_array.h"
#include "editor/geometry/waypoint_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The path only compares and hands back its figure and connector pointers;
// distinct addresses stand for distinct objects.
char g_objects[4];
// These pointers must not be followed, since a single char lies behind each; the casts need the
// classes to be declared and no more.
CFigure* const kFigA = reinterpret_cast<CFigure*>(&g_objects[0]);
CFigure* const kFigB = reinterpret_cast<CFigure*>(&g_objects[1]);
CConnector* const kConA = reinterpret_cast<CConnector*>(&g_objects[2]);
CConnector* const kConB = reinterpret_cast<CConnector*>(&g_objects[3]);

// Takes the places alone, so two paths that differ in figures, ids or connectors compare equal
// through it.
std::vector<CPoint> Points(const CWaypointPath& path)
{
    std::vector<CPoint> out;
    for (int i = 0; i < path.GetCount(); ++i)
        out.push_back(path.GetEntry(i)->pt);
    return out;
}

// Builds free entries with no figure, id -1 and no connector. The result of AddPoint is ignored,
// so points past the capacity would be dropped silently.
CWaypointPath PathOf(std::vector<CPoint> pts)
{
    CWaypointPath path;
    for (CPoint p : pts)
        path.AddPoint(p, nullptr, -1, nullptr);
    return path;
}

TEST(WaypointPath, CapacityIndexesAndTheEndsOfAnEmptyPath)
{
    CWaypointPath path;
    EXPECT_EQ(path.GetFirstPoint(), CPoint(0, 0));
    // An empty path gives 0 here, which differs from the -1 of an entry without a figure.
    EXPECT_EQ(path.GetFirstConPtId(), 0);
    EXPECT_EQ(path.GetFirstFigure(), nullptr);
    EXPECT_EQ(path.GetLastFigure(), nullptr);
    EXPECT_EQ(path.GetPrevFigure(), nullptr);
    EXPECT_EQ(path.GetFreeSlots(), 51);

    // The x of each entry equals its index, which makes later moves visible: after the first entry
    // goes, the path starts at x = 1.
    for (int i = 0; i < 51; ++i)
        ASSERT_EQ(path.AddXY(i, 0, nullptr, -1, nullptr), 1);
    EXPECT_EQ(path.AddXY(99, 99, kFigA, 3, kConA), 0);
    EXPECT_EQ(path.GetCount(), 51);
    EXPECT_EQ(path.GetFreeSlots(), 0);
    EXPECT_EQ(path.GetLastPoint(), CPoint(50, 0)) << "the last entry is unchanged";

    // Out-of-range indexes change nothing.
    EXPECT_EQ(path.RemoveAt(51), 0);
    EXPECT_EQ(path.RemoveAt(-1), 0);
    // SetEntry counts from 1, so 0 and 52 are the nearest invalid indexes on a path of 51, while
    // RemoveAt above counts from 0.
    EXPECT_EQ(path.SetEntry(0, 5, 5, nullptr, -1, nullptr), 0);
    EXPECT_EQ(path.SetEntry(52, 5, 5, nullptr, -1, nullptr), 0);
    EXPECT_EQ(path.GetCount(), 51);

    EXPECT_EQ(path.SetEntry(51, 7, 8, kFigB, 4, kConB), 1) << "indexes of SetEntry count from 1";
    EXPECT_EQ(path.GetLastPoint(), CPoint(7, 8));
    EXPECT_EQ(path.GetLastFigure(), kFigB);
    EXPECT_EQ(path.GetLastConnector(), kConB);
    EXPECT_EQ(path.GetLastConPtId(), 4);
    EXPECT_EQ(path.GetPrevPoint(), CPoint(49, 0));

    EXPECT_EQ(path.RemoveAt(0), 1);
    EXPECT_EQ(path.GetFirstPoint(), CPoint(1, 0)) << "the later entries move down";
    EXPECT_EQ(path.GetCount(), 50);

    CWaypointPath copy(path);
    EXPECT_EQ(Points(copy), Points(path));
    CWaypointPath assigned;
    assigned.Assign(PathOf({{1, 1}}));
    assigned = copy;
    EXPECT_EQ(assigned.GetCount(), 50);
    EXPECT_EQ(assigned.GetLastFigure(), kFigB);
}

TEST(WaypointPath, RedundantPointsGo)
{
    struct
    {
        // In the first row the repeat of (0, 0) goes, then (10, 0), which has y = 0 on both sides.
        // (20, 0) stays because the path turns there to (20, 5). With collinear points kept, only
        // the repeat goes.
        std::vector<CPoint> in;
        int bKeepCollinear;
        std::vector<CPoint> out;
        int nResult;
    } cases[] = {
        {{{0, 0}, {0, 0}, {10, 0}, {20, 0}, {20, 5}}, 0, {{0, 0}, {20, 0}, {20, 5}}, 1},
        {{{0, 0}, {0, 0}, {10, 0}, {20, 0}, {20, 5}}, 1, {{0, 0}, {10, 0}, {20, 0}, {20, 5}}, 1},
        // A line along y, and a repeat at the end.
        {{{5, 0}, {5, 10}, {5, 20}, {9, 20}, {9, 20}}, 0, {{5, 0}, {5, 20}, {9, 20}}, 1},
        // Nothing to remove; the first and last of three in a line stay.
        {{{0, 0}, {10, 10}, {20, 0}}, 0, {{0, 0}, {10, 10}, {20, 0}}, 0},
        {{{3, 3}, {3, 3}}, 0, {{3, 3}}, 1},
    };
    for (auto& c : cases)
    {
        CWaypointPath path = PathOf(c.in);
        EXPECT_EQ(path.RemoveRedundant(c.bKeepCollinear), c.nResult);
        EXPECT_EQ(Points(path), c.out);
    }
}

TEST(WaypointPath, CommonEntriesMatchOnTheirFigureAndPointOrTheirPlace)
{
    CWaypointPath a, b;
    // The same figure and point id match wherever they were stored.
    a.AddXY(0, 0, kFigA, 3, nullptr);
    b.AddXY(40, 40, kFigA, 3, kConA);
    // Free points match by place; connectors are not compared.
    a.AddXY(100, 0, nullptr, -1, kConA);
    b.AddXY(100, 0, nullptr, -1, kConB);
    // A free point on a figure (-2) must also lie at the same place.
    a.AddXY(200, 0, kFigB, -2, nullptr);
    b.AddXY(200, 0, kFigB, -2, nullptr);
    a.AddXY(300, 0, nullptr, -1, nullptr);
    b.AddXY(301, 0, nullptr, -1, nullptr);
    // The fourth entries differ by one unit in x, so the count stops at 3, and the four entries of
    // a are not all found in b.
    EXPECT_EQ(CWaypointPath::CountCommonEntries(&a, &b), 3);
    EXPECT_EQ(CWaypointPath::CountCommonEntries(&a, nullptr), 0);
    EXPECT_EQ(CWaypointPath::IsPrefixOf(&a, &b), 0);

    CWaypointPath prefix(a);
    prefix.RemoveAt(3);
    EXPECT_EQ(CWaypointPath::IsPrefixOf(&prefix, &b), 1);
    CWaypointPath otherId(prefix);
    otherId.SetEntry(1, 0, 0, kFigA, 4, nullptr);
    // Counting stops at the first mismatch: the other id in entry 1 gives 0, although the two
    // entries after it still match.
    EXPECT_EQ(CWaypointPath::CountCommonEntries(&otherId, &b), 0);
    CWaypointPath movedOnFigure(prefix);
    movedOnFigure.SetEntry(3, 201, 0, kFigB, -2, nullptr);
    EXPECT_EQ(CWaypointPath::CountCommonEntries(&movedOnFigure, &b), 2);
}

TEST(WaypointPath, PointsOutsideReversalAndSegments)
{
    CWaypointPath path = PathOf({{0, 0}, {99, 49}});
    // The connector goes on the second entry, which ends segment 0, and that is the segment found
    // below.
    path.SetEntry(2, 99, 49, nullptr, -1, kConA);
    EXPECT_EQ(path.HasPointOutside(CRect(0, 0, 100, 50)), 0);
    EXPECT_EQ(path.HasPointOutside(CRect(0, 0, 99, 50)), 1) << "the right side lies outside";
    EXPECT_EQ(path.HasPointOutside(CRect(1, 0, 100, 50)), 1);
    EXPECT_EQ(path.FindConnectorSegment(kConA), 0);
    EXPECT_EQ(path.FindConnectorSegment(nullptr), -1);

    path.Reverse();
    EXPECT_EQ(path.GetFirstPoint(), CPoint(99, 49));
    EXPECT_EQ(path.GetFirstConnector(), kConA);

    CPointArray points;
    ASSERT_TRUE(points.InitWithCapacity(8));
    path.GetPoints(points);
    ASSERT_EQ(points.GetCount(), 2);
    EXPECT_EQ(points.GetData()[1], CPoint(0, 0));
}
} // namespace
