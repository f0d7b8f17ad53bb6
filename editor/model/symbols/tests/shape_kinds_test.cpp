/*
 * Checks the lookups that turn a shape name into a kind number, and a kind number into its grid
 * size, handle count and family. ShapeKindFromName is tried first on single spellings and then on
 * the whole name table, so table and lookup must agree. The other lookups take plain numbers and
 * are also given some that no name uses. The tests share no state.
 */
#include "editor/model/symbols/shape_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
TEST(ShapeKinds, NamesAreExactAndCaseSensitive)
{
    struct
    {
        const char* name;
        int kind;
    } cases[] = {{"box r2", 1},
                 {"Box r2", 0},
                 {"box R2", 0},
                 {" box r2", 0},
                 {"box r2 ", 0},
                 {"box r", 0},
                 {"class/object r2", 1},
                 {"note", 6},
                 {"[swim lanes 4]", 67},
                 {"[partition 1x4]", 67},
                 {"[partition 2x1]", 147},
                 {"[partition 4x4]", 162},
                 {"component UML2", 118},
                 {"[component UML2]", 120},
                 {"round sides", 101},
                 {"activity", 101},
                 {"condition", 163},
                 {"control", 174},
                 {"", 0}};
    // Names may share a kind: "round sides" and "activity" both give 101. A near miss in case or
    // spaces gives 0, as a null name does.
    for (auto& c : cases)
        EXPECT_EQ(c.kind, ShapeKindFromName(c.name)) << '"' << c.name << '"';
    EXPECT_EQ(0, ShapeKindFromName(nullptr));
}

TEST(ShapeKinds, TableHas168DistinctNamesOver152KindsWithTheListedGaps)
{
    const ShapeNameEntry* t = GetShapeNameTable();
    std::set<std::string> names;
    std::set<int> kinds;
    for (int i = 0; i < kShapeNameCount; ++i)
    {
        names.insert(t[i].pszName);
        kinds.insert(t[i].nKind);
        // Looking each name up again shows that no name is listed with two different kinds.
        EXPECT_EQ(t[i].nKind, ShapeKindFromName(t[i].pszName)) << t[i].pszName;
        if (i > 0)
        {
            // Equal neighbours are allowed because 168 names cover only 152 kinds.
            EXPECT_LE(t[i - 1].nKind, t[i].nKind) << "kind order at " << t[i].pszName;
        }
    }
    EXPECT_EQ(168u, names.size());
    EXPECT_EQ(152u, kinds.size());
    std::set<int> gaps = {26, 28, 30, 32, 34, 36, 38, 40, 42, 133};
    for (int k = 106; k <= 117; ++k)
        gaps.insert(k);
    // Each number must be either a listed gap or a used kind, never both or neither; 152 kinds and
    // 22 gaps make up 1 to 174.
    for (int k = 1; k <= kMaxShapeKind; ++k)
        EXPECT_NE(gaps.count(k) != 0, kinds.count(k) != 0) << "kind " << k;
}

TEST(ShapeKinds, GridsAndHandleCounts)
{
    struct
    {
        int kind, rows, columns, handles;
    } cases[] = {{65, 1, 2, 1},  {67, 1, 4, 3},  {71, 1, 8, 7},  {147, 2, 1, 1}, {153, 8, 1, 7},
                 {154, 2, 2, 2}, {155, 2, 3, 3}, {158, 4, 2, 4}, {161, 3, 4, 5}, {162, 4, 4, 6},
                 {1, 0, 0, 1},   {2, 0, 0, 2},   {5, 0, 0, 5},   {49, 0, 0, 7},  {48, 0, 0, 6},
                 {118, 0, 0, 0}, {120, 0, 0, 2}, {121, 0, 0, 0}, {163, 0, 0, 0}, {26, 0, 0, 0},
                 {0, 0, 0, 0},   {22, 0, 0, 1},  {58, 0, 0, 2},  {99, 0, 0, 3},  {143, 0, 0, 4},
                 {175, 0, 0, 0}, {-3, 0, 0, 0}};
    for (auto& c : cases)
    {
        // Starting at -1 shows that 0 is really written for kinds without a grid.
        int r = -1, col = -1;
        GetShapeKindGrid(c.kind, r, col);
        EXPECT_EQ(c.rows, r) << c.kind;
        EXPECT_EQ(c.columns, col) << c.kind;
        EXPECT_EQ(c.rows != 0, IsGridShapeKind(c.kind)) << c.kind;
        // A grid has one handle per inner divider, (rows - 1) + (columns - 1): kind 161 with 3
        // rows and 4 columns gives 2 + 3 = 5.
        EXPECT_EQ(c.handles, GetShapeKindHandleCount(c.kind)) << c.kind;
    }
}

TEST(ShapeKinds, Families)
{
    struct
    {
        int kind;
        ShapeFamily family;
    } cases[] = {
        {3, SHAPEFAM_ROWBOX},       {105, SHAPEFAM_ROWBOX},      {6, SHAPEFAM_NOTE},
        {72, SHAPEFAM_PACKAGE},     {41, SHAPEFAM_ARROW},        {42, SHAPEFAM_NONE},
        {124, SHAPEFAM_DOUBLERECT}, {21, SHAPEFAM_COMMENT},      {143, SHAPEFAM_ROUNDED},
        {49, SHAPEFAM_COLBOX},      {64, SHAPEFAM_QUALIFIER},    {53, SHAPEFAM_UTILITY},
        {79, SHAPEFAM_SUBSYSTEM},   {131, SHAPEFAM_NODE},        {133, SHAPEFAM_SINGLEPART},
        {160, SHAPEFAM_GRID},       {130, SHAPEFAM_STEREOTYPED}, {136, SHAPEFAM_ACTIVECLASS},
        {139, SHAPEFAM_FRAGMENT},   {118, SHAPEFAM_NONE},        {170, SHAPEFAM_NONE},
        {0, SHAPEFAM_NONE}};
    // A gap in the numbers can still have a family: 42 gives SHAPEFAM_NONE, but 133 gives
    // SHAPEFAM_SINGLEPART.
    for (auto& c : cases)
        EXPECT_EQ(c.family, GetShapeKindFamily(c.kind)) << c.kind;
}
} // namespace
