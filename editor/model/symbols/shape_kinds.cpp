/*
 * Maps shape names to kind numbers and answers questions about a kind from fixed tables and
 * ranges: its family, its partition grid and its handle count. GetShapeKindGrid is the base for
 * partitions: IsGridShapeKind, GetShapeKindFamily and GetShapeKindHandleCount get their grid
 * answers through it. These lookups depend on nothing but their arguments, and an unknown name or
 * number gives 0, SHAPEFAM_NONE or an empty grid rather than an error. Beside them stand one
 * process-wide switch and an Alt key query that goes through the services record.
 */
#include "editor/model/symbols/shape_kinds.h"

#include "editor/model/common/zarn_services.h"

#include <cstring>
#include <initializer_list>

namespace
{
// One value for the whole process, not one per symbol: code that sets it must put it back, or
// later callers of GetNoOwnSectors still see it.
BOOL g_bNoOwnSectors = 0;

// Several names on one number are synonyms.
const ShapeNameEntry kShapeNames[kShapeNameCount] = {
    {1, "box r2"},
    {1, "class/object r2"},
    {2, "box r3"},
    {2, "class/object r3"},
    {3, "box r4"},
    {4, "box r5"},
    {5, "box r6"},
    {6, "dog ear"},
    {6, "note"},
    {7, "package"},
    {8, "package r2"},
    {9, "package c2"},
    {10, "package c2r2a"},
    {11, "arrow left open"},
    {12, "arrow left"},
    {13, "arrow right open"},
    {14, "arrow right"},
    {15, "arrow left/right"},
    {16, "arrow down"},
    {17, "arrow up"},
    {18, "arrow up/down"},
    {19, "double rectangle"},
    {19, "frame"},
    {20, "bevel"},
    {21, "comment c2"},
    {22, "rounded box"},
    {22, "state"},
    {23, "rounded c2"},
    {24, "state r3"},
    {24, "rounded r3"},
    {25, "[rounded box]"},
    {25, "[state]"},
    {27, "[arrow left open]"},
    {29, "[arrow left]"},
    {31, "[arrow right open]"},
    {33, "[arrow right]"},
    {35, "[arrow left/right]"},
    {37, "[arrow down]"},
    {39, "[arrow up]"},
    {41, "[arrow up/down]"},
    {43, "box c2"},
    {44, "box c3"},
    {45, "box c4"},
    {46, "box c5"},
    {47, "box c6"},
    {48, "box c7"},
    {49, "box c8"},
    {50, "qfr below"},
    {51, "qfr above"},
    {52, "utility"},
    {53, "multiobject"},
    {54, "subsystem2"},
    {55, "subsystem"},
    {56, "model2"},
    {57, "model"},
    {58, "rounded r2"},
    {58, "state r2"},
    {59, "node"},
    {60, "usecase r2"},
    {61, "destruct"},
    {62, "activity dc"},
    {63, "qfr right"},
    {64, "qfr left"},
    {65, "[swim lanes 2]"},
    {65, "[partition 1x2]"},
    {66, "[swim lanes 3]"},
    {66, "[partition 1x3]"},
    {67, "[swim lanes 4]"},
    {67, "[partition 1x4]"},
    {68, "[swim lanes 5]"},
    {68, "[partition 1x5]"},
    {69, "[swim lanes 6]"},
    {69, "[partition 1x6]"},
    {70, "[swim lanes 7]"},
    {70, "[partition 1x7]"},
    {71, "[swim lanes 8]"},
    {71, "[partition 1x8]"},
    {72, "[package]"},
    {73, "[class/object r2]"},
    {74, "[state r2]"},
    {75, "subsystem c2"},
    {76, "subsystem r2"},
    {77, "subsystem c2r2a"},
    {78, "[subsystem]"},
    {79, "[model]"},
    {80, "class actor"},
    {81, "class control"},
    {82, "class boundary"},
    {83, "class entity"},
    {84, "subactivity"},
    {85, "state r2 hd"},
    {86, "class actor r2"},
    {87, "class boundary r2"},
    {88, "class entity r2"},
    {89, "class control r2"},
    {90, "class actor r3"},
    {91, "class boundary r3"},
    {92, "class entity r3"},
    {93, "class control r3"},
    {94, "[class actor r2]"},
    {95, "[class boundary r2]"},
    {96, "[class entity r2]"},
    {97, "[class control r2]"},
    {98, "class # r2"},
    {99, "class # r3"},
    {100, "[class # r2]"},
    {101, "round sides"},
    {101, "activity"},
    {102, "arc sides"},
    {103, "[activity]"},
    {104, "[arc sides]"},
    {105, "class nodiv r2"},
    {118, "component UML2"},
    {119, "[component UML2 r2]"},
    {120, "[component UML2]"},
    {121, "artifact"},
    {122, "[artifact r2]"},
    {123, "[artifact]"},
    {124, "[frame]"},
    {125, "subactivity UML2"},
    {126, "[class actor]"},
    {127, "[class boundary]"},
    {128, "[class entity]"},
    {129, "[class control]"},
    {130, "[class #]"},
    {131, "[node]"},
    {132, "action dc"},
    {134, "active class/object r2"},
    {135, "active class/object r3"},
    {136, "active class/object"},
    {137, "[active class/object]"},
    {138, "[combined fragment2]"},
    {139, "[combined fragment3]"},
    {140, "[combined fragment4]"},
    {141, "[state cb2]"},
    {142, "[state cb3]"},
    {143, "[state cb4]"},
    {144, "action"},
    {145, "action subact"},
    {146, "[action]"},
    {147, "[partition 2x1]"},
    {148, "[partition 3x1]"},
    {149, "[partition 4x1]"},
    {150, "[partition 5x1]"},
    {151, "[partition 6x1]"},
    {152, "[partition 7x1]"},
    {153, "[partition 8x1]"},
    {154, "[partition 2x2]"},
    {155, "[partition 2x3]"},
    {156, "[partition 3x2]"},
    {157, "[partition 3x3]"},
    {158, "[partition 4x2]"},
    {159, "[partition 2x4]"},
    {160, "[partition 4x3]"},
    {161, "[partition 3x4]"},
    {162, "[partition 4x4]"},
    {163, "condition"},
    {164, "condition notxt"},
    {165, "exit point"},
    {166, "flow final"},
    {167, "time signal"},
    {168, "collate"},
    {169, "stop"},
    {170, "actor"},
    {171, "cd/dvd"},
    {172, "boundary"},
    {173, "entity"},
    {174, "control"},
};

// Grids of the kinds 154..162, rows then columns.
const int kMixedGrids[9][2] = {{2, 2}, {2, 3}, {3, 2}, {3, 3}, {4, 2},
                               {2, 4}, {4, 3}, {3, 4}, {4, 4}};

// Both ends count, so the ranges below name the first and the last kind they mean.
bool InRange(int k, int lo, int hi)
{
    return k >= lo && k <= hi;
}

bool IsOneOf(int k, std::initializer_list<int> list)
{
    for (int v : list)
        if (v == k) return true;
    return false;
}
} // namespace

const ShapeNameEntry* GetShapeNameTable()
{
    return kShapeNames;
}

// Scans the table from the top and stops at the first equal name. Synonyms need no special care:
// "dog ear" and "note" are two entries that both carry 6. 0 can stand for no match because no
// entry uses it.
int ShapeKindFromName(const char* name)
{
    if (!name) return 0;
    for (const ShapeNameEntry& e : kShapeNames)
        if (std::strcmp(e.pszName, name) == 0) return e.nKind;
    return 0;
}

void GetShapeKindGrid(int kind, int& rows, int& columns)
{
    // Clearing both first makes every kind outside the three ranges come out as 0 by 0. The
    // offsets turn the number into a count: 65 gives 1 row and 65 - 63 = 2 columns, 153 gives 153
    // - 145 = 8 rows and 1 column. Kinds 154 to 162 index kMixedGrids from 0 to 8, so 158 reads
    // entry 4, which is 4 rows by 2 columns.
    rows = columns = 0;
    if (InRange(kind, 65, 71))
        rows = 1, columns = kind - 63;
    else if (InRange(kind, 147, 153))
        rows = kind - 145, columns = 1;
    else if (InRange(kind, 154, 162))
        rows = kMixedGrids[kind - 154][0], columns = kMixedGrids[kind - 154][1];
}

bool IsGridShapeKind(int kind)
{
    int rows, columns;
    GetShapeKindGrid(kind, rows, columns);
    return rows != 0 && columns != 0;
}

// The sets tested here do not overlap, so the order of the tests does not change the answer; a
// kind added to one of them must not appear in another. Some named kinds belong to no set, such as
// 80 to 83, 118, 121 and 163 to 174, and come out as SHAPEFAM_NONE.
ShapeFamily GetShapeKindFamily(int kind)
{
    if (InRange(kind, 1, 5) || kind == 73 || kind == 105) return SHAPEFAM_ROWBOX;
    if (kind == 6) return SHAPEFAM_NOTE;
    if (InRange(kind, 7, 10) || kind == 72) return SHAPEFAM_PACKAGE;
    if (InRange(kind, 11, 18) || IsOneOf(kind, {27, 29, 31, 33, 35, 37, 39, 41}))
        return SHAPEFAM_ARROW;
    if (IsOneOf(kind, {19, 20, 124})) return SHAPEFAM_DOUBLERECT;
    if (kind == 21) return SHAPEFAM_COMMENT;
    if (InRange(kind, 22, 25) || IsOneOf(kind, {58, 74, 85, 141, 142, 143}))
        return SHAPEFAM_ROUNDED;
    if (InRange(kind, 43, 49)) return SHAPEFAM_COLBOX;
    if (IsOneOf(kind, {50, 51, 63, 64})) return SHAPEFAM_QUALIFIER;
    if (kind == 52 || kind == 53) return SHAPEFAM_UTILITY;
    if (InRange(kind, 54, 57) || InRange(kind, 75, 79)) return SHAPEFAM_SUBSYSTEM;
    if (kind == 59 || kind == 131) return SHAPEFAM_NODE;
    if (InRange(kind, 60, 62) || IsOneOf(kind, {84, 125, 132, 133}) || InRange(kind, 101, 104) ||
        InRange(kind, 144, 146))
        return SHAPEFAM_SINGLEPART;
    if (IsGridShapeKind(kind)) return SHAPEFAM_GRID;
    if (InRange(kind, 86, 100) || IsOneOf(kind, {119, 120, 122, 123}) || InRange(kind, 126, 130))
        return SHAPEFAM_STEREOTYPED;
    if (InRange(kind, 134, 137)) return SHAPEFAM_ACTIVECLASS;
    if (InRange(kind, 138, 140)) return SHAPEFAM_FRAGMENT;
    return SHAPEFAM_NONE;
}

// The lists spell out two regular series: kinds 1 to 5 give 1 to 5 handles, and kinds 43 to 49
// give 1 to 7.
int GetShapeKindHandleCount(int kind)
{
    int rows, columns;
    GetShapeKindGrid(kind, rows, columns);
    // Counts the dividers inside the grid, rows - 1 plus columns - 1, so 161 with 3 rows and 4
    // columns gives 2 + 3 = 5. This has to come before the lists, which hold no partition kind and
    // would let it fall through to 0.
    if (rows && columns) return rows + columns - 2;
    if (kind <= 0 || kind >= 163) return 0;
    if (IsOneOf(kind, {1,  6,  7,  25, 27, 29, 31, 33,  35,  37,  39, 41,
                       43, 50, 51, 53, 72, 73, 84, 124, 125, 136, 137}) ||
        InRange(kind, 11, 22) || InRange(kind, 59, 64) || InRange(kind, 101, 105) ||
        InRange(kind, 131, 133) || InRange(kind, 144, 146))
        return 1;
    if (IsOneOf(kind,
                {2, 8, 9, 23, 44, 52, 58, 74, 78, 79, 100, 119, 120, 122, 123, 134, 138, 141}) ||
        InRange(kind, 54, 57) || InRange(kind, 85, 89) || InRange(kind, 94, 98) ||
        InRange(kind, 126, 130))
        return 2;
    if (IsOneOf(kind, {3, 10, 24, 45, 75, 76, 99, 135, 139, 142}) || InRange(kind, 90, 93))
        return 3;
    if (IsOneOf(kind, {4, 46, 77, 140, 143})) return 4;
    if (kind == 5 || kind == 47) return 5;
    if (kind == 48) return 6;
    if (kind == 49) return 7;
    // Reached by kinds below 163 that are in no list, such as 80 to 83, 118 and 121.
    return 0;
}

BOOL GetNoOwnSectors()
{
    return g_bNoOwnSectors;
}

void SetNoOwnSectors(BOOL bOn)
{
    g_bNoOwnSectors = bOn;
}

bool IsAltKeyDown()
{
    const CZarnServices& services = ZarnServices();
    // 0x12 is VK_MENU, the Windows virtual-key code for Alt. The general key query wins when it is
    // set; the Alt-only one is asked just when the general one is null, and with both null the
    // result is false.
    if (services.pfnKeyDown) return services.pfnKeyDown(0x12);
    return services.pfnAltKeyDown && services.pfnAltKeyDown();
}
