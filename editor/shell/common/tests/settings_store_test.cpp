/*
 * Runs the settings load and save, and the toolbar layout strings, against a temporary registry.
 * Each test creates its CTempRegistry before anything touches the registry, seeds raw values with
 * StoreInt or StoreString, loads through a CAppProfile and compares the resulting CZarnSettings
 * members. The seeding helpers spell out the same company and program path that the profile reads,
 * so the two must stay in step. The tables of settings cases use a new registry and a new settings
 * object for each row, so one row cannot affect the next.
 */
#include "editor/shell/common/settings_store.h"
#include "editor/shell/tests/shell_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char kOptionsKey[] = "Software\\Morvanta Software\\Topolux\\Options";

// Shared by the calls whose placement result is not checked. It lives for the whole run, so a test
// that does check placement needs its own object, as the first test has with pl.
CZarnPlacement& Placement()
{
    static CZarnPlacement placement;
    return placement;
}

// The company name must match the path in the helpers below; a profile without this call ignores
// the stored values, as a later test shows.
CAppProfile RegistryProfile()
{
    CAppProfile profile;
    profile.SetRegistryKey("Morvanta Software");
    return profile;
}

// Writes past the profile, so a test can store numbers that the load has to reject. A failed
// ASSERT leaves only this helper: the test is marked as failed but runs on without the value.
void StoreInt(const char* section, const char* key, DWORD value)
{
    CRegKey k;
    CString path = CString("Software\\Morvanta Software\\Topolux\\") + section;
    ASSERT_EQ(k.Create(HKEY_CURRENT_USER, path), ERROR_SUCCESS);
    ASSERT_EQ(k.SetDWORDValue(key, value), ERROR_SUCCESS);
}

void StoreString(const char* section, const char* key, const char* value)
{
    CRegKey k;
    CString path = CString("Software\\Morvanta Software\\Topolux\\") + section;
    ASSERT_EQ(k.Create(HKEY_CURRENT_USER, path), ERROR_SUCCESS);
    ASSERT_EQ(k.SetStringValue(key, value), ERROR_SUCCESS);
}

// The null arguments ask only whether the value is there, whatever its type or size. False can
// mean a missing section as well as a missing value.
bool ValueExists(const char* section, const char* key)
{
    CRegKey k;
    CString path = CString("Software\\Morvanta Software\\Topolux\\") + section;
    if (k.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS) return false;
    return k.QueryValue(key, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}
} // namespace

// The last argument of CfgLoadAll stands for the locale and counts when no Metric value is stored:
// 1 gives inches with a grid of 32 units (an eighth of an inch at 256 per inch), 0 gives metric
// with 50 units (half a centimetre at 100 per centimetre).
TEST(SettingsStoreTest, AnEmptyProfileGivesTheDefaultsAndTheLocaleDecidesMetric)
{
    CTempRegistry reg;
    CAppProfile profile = RegistryProfile();
    const CZarnSettings defaults;

    CZarnSettings us;
    CZarnPlacement pl;
    CfgLoadAll(profile, us, pl, 1);
    EXPECT_EQ(us.Metric, 0);
    EXPECT_EQ(us.GridX, 32);
    EXPECT_EQ(us.SnapY, 32);
    EXPECT_FLOAT_EQ(us.ScreenHeight, 9.0f);
    EXPECT_EQ(us.First, 1);
    EXPECT_EQ(us.SnapToFigLblSlots, 0);
    EXPECT_EQ(us.HandleSize, 7);
    EXPECT_EQ(pl.ShowCmd, 1);
    EXPECT_EQ(us.AutoLabelDecisionTxt, CString("\\sect y\\sect n"));
    EXPECT_EQ(us.LastEnd, CString("block"));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(us.Color[i], defaults.Color[i]) << i;
    EXPECT_EQ(us.ConPtColor, RGB(252, 148, 4));
    EXPECT_EQ(us.OffPageColor, RGB(204, 252, 252));

    // The same profile now gives metric, which also shows that the first load stored no Metric
    // value; a stored one would win over the locale.
    CZarnSettings metric;
    CfgLoadAll(profile, metric, Placement(), 0);
    EXPECT_EQ(metric.Metric, 1);
    EXPECT_EQ(metric.GridX, 50);
    EXPECT_EQ(metric.GridY, 50);
    EXPECT_EQ(metric.SnapX, 50);
    EXPECT_EQ(metric.SnapY, 50);
}

TEST(SettingsStoreTest, LoadRulesReplaceOutOfRangeAndMalformedValues)
{
    struct Case
    {
        const char* key;
        DWORD stored;
        // A pointer to member lets one table cover several integer settings; the loop reads the
        // field through cfg.*c.member.
        int CZarnSettings::*member;
        int expected;
    };
    // A rejected number goes back to the default, not to the nearest limit: GridY 3000 gives 32
    // although 2560 is accepted. HandleSize is not a plain range either, since 8 gives 7 while 9
    // is kept.
    const Case cases[] = {
        {"GridX", 5, &CZarnSettings::GridX, 32},
        {"GridY", 3000, &CZarnSettings::GridY, 32},
        {"SnapX", 8, &CZarnSettings::SnapX, 8},
        {"SnapY", 2560, &CZarnSettings::SnapY, 2560},
        {"HandleSize", 8, &CZarnSettings::HandleSize, 7},
        {"HandleSize", 1, &CZarnSettings::HandleSize, 7},
        {"HandleSize", 9, &CZarnSettings::HandleSize, 9},
        {"AttachMode", 2, &CZarnSettings::AttachMode, 1},
        {"AttachMode", 3, &CZarnSettings::AttachMode, 3},
        {"SelectMode", 5, &CZarnSettings::SelectMode, 0},
        {"SelectMode", 1, &CZarnSettings::SelectMode, 1},
    };
    for (const Case& c : cases)
    {
        CTempRegistry reg;
        // The locale argument below is 0, which alone would choose metric and a default of 50; the
        // stored 0 keeps the default at the 32 the table expects.
        StoreInt("Options", "Metric", 0);
        StoreInt("Options", c.key, c.stored);
        CZarnSettings cfg;
        CfgLoadAll(RegistryProfile(), cfg, Placement(), 0);
        EXPECT_EQ(cfg.*c.member, c.expected) << c.key << " " << c.stored;
    }

    struct FloatCase
    {
        const char* text;
        float expected;
    };
    // Too small (1.50 and 0), too large (51), empty and non-numeric heights all end at the default
    // of 9 inches.
    const FloatCase heights[] = {{"1.50", 9.0f}, {"12.00", 12.0f}, {"", 9.0f},
                                 {"tall", 9.0f}, {"0", 9.0f},      {"51", 9.0f}};
    for (const FloatCase& c : heights)
    {
        CTempRegistry reg;
        StoreString("System", "ScreenHeight", c.text);
        CZarnSettings cfg;
        CfgLoadAll(RegistryProfile(), cfg, Placement(), 1);
        EXPECT_FLOAT_EQ(cfg.ScreenHeight, c.expected) << c.text;
    }

    struct ColorCase
    {
        const char* text;
        COLORREF expected;
    };
    // Each component keeps only its low byte, so 256, 257 and -1 become 0, 1 and 255. Text without
    // exactly three numbers gives the default grey of 192.
    const ColorCase colors[] = {{"1,2,3", RGB(1, 2, 3)},     {"256,257,-1", RGB(0, 1, 255)},
                                {"", RGB(192, 192, 192)},    {"1,2", RGB(192, 192, 192)},
                                {"red", RGB(192, 192, 192)}, {"1,2,3,4", RGB(192, 192, 192)}};
    for (const ColorCase& c : colors)
    {
        CTempRegistry reg;
        StoreString("Options", "GridColor", c.text);
        CZarnSettings cfg;
        CfgLoadAll(RegistryProfile(), cfg, Placement(), 1);
        EXPECT_EQ(cfg.GridColor, c.expected) << c.text;
    }
}

TEST(SettingsStoreTest, DecisionLabelTextAndFigureLabelSlotsFollowTheirRules)
{
    struct TextCase
    {
        const char* stored;
        const char* expected;
    };
    // Text ending in \sect gains a trailing blank, unless \sect is the whole text. Empty text
    // gives the default.
    const TextCase texts[] = {{"\\sect yes\\sect", "\\sect yes\\sect "},
                              {"\\sect", "\\sect"},
                              {"", "\\sect y\\sect n"},
                              {"a\\sect b", "a\\sect b"}};
    for (const TextCase& c : texts)
    {
        CTempRegistry reg;
        StoreString("Options", "AutoLabelDecisionTxt", c.stored);
        CZarnSettings cfg;
        CfgLoadAll(RegistryProfile(), cfg, Placement(), 1);
        EXPECT_EQ(cfg.AutoLabelDecisionTxt, CString(c.expected)) << c.stored;
    }

    struct SlotCase
    {
        int stored;     // -1: missing
        int autoStaple; // -1: missing
        int expected;
    };
    // A stored 0 or 1 wins over AutoStapleLabels. A missing value or a 2 takes the
    // AutoStapleLabels value instead, and with both missing the result is 0.
    const SlotCase slots[] = {{-1, 1, 1}, {-1, -1, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 0}, {1, -1, 1}};
    for (const SlotCase& c : slots)
    {
        CTempRegistry reg;
        StoreInt("Options", "Metric", 0);
        if (c.stored >= 0) StoreInt("Options", "SnapToFigLblSlots", c.stored);
        if (c.autoStaple >= 0) StoreInt("Options", "AutoStapleLabels", c.autoStaple);
        CZarnSettings cfg;
        CfgLoadAll(RegistryProfile(), cfg, Placement(), 1);
        EXPECT_EQ(cfg.SnapToFigLblSlots, c.expected) << c.stored << "/" << c.autoStaple;
    }
}

TEST(SettingsStoreTest, ASaveWritesEveryKeyAndTheNextLoadReadsThemBack)
{
    CTempRegistry reg;
    CAppProfile profile = RegistryProfile();
    CZarnSettings cfg;
    CfgLoadAll(profile, cfg, Placement(), 1);
    EXPECT_EQ(cfg.First, 1);
    cfg.GridX = 64;
    // The third decimal shows the rounding: the height comes back as 11.26 below.
    cfg.ScreenHeight = 11.256f;
    cfg.PageColor = RGB(10, 20, 30);
    cfg.OpenDir = "/plans";
    cfg.Zoom[5] = 400;
    cfg.AutoLabelDecision = 1;
    cfg.EnableOldBranchLabels = 0;
    // The save also changes cfg, so the values read back are compared with the numbers set above
    // and not with cfg.
    ASSERT_TRUE(CfgSaveAll(profile, cfg, Placement()));
    EXPECT_EQ(cfg.EnableOldBranchLabels, 1) << "turned on in memory after the save";

    reg.Reload();
    // The test sets none of these, so finding them shows that the save is not limited to changed
    // settings.
    for (const char* key : {"ExpType", "ImpType", "ExpDir", "ImpDir", "ClipEachObject"})
        EXPECT_TRUE(ValueExists("Options", key)) << key;
    EXPECT_FALSE(ValueExists("Options", "EnableConPts")) << "read only";
    EXPECT_FALSE(ValueExists("Preferences", "FullColorIcons")) << "read only";
    EXPECT_FALSE(ValueExists("Options", "HandleSize")) << "7 is not written";
    EXPECT_FALSE(ValueExists("System", "Launching"));

    CZarnSettings back;
    CfgLoadAll(profile, back, Placement(), 0);
    EXPECT_EQ(back.First, 0);
    EXPECT_EQ(back.Metric, 0) << "the stored value wins over the locale";
    EXPECT_EQ(back.GridX, 64);
    EXPECT_FLOAT_EQ(back.ScreenHeight, 11.26f);
    EXPECT_EQ(back.PageColor, RGB(10, 20, 30));
    EXPECT_EQ(back.OpenDir, CString("/plans"));
    EXPECT_EQ(back.Zoom[5], 400);
    EXPECT_EQ(back.EnableOldBranchLabels, 0) << "reaches the registry only with the next save";

    // Reads the raw text to fix the stored form, decimal red, green and blue with commas, which is
    // also the form the colour cases above parse.
    CRegKey k;
    ASSERT_EQ(k.Open(HKEY_CURRENT_USER, kOptionsKey, KEY_READ), ERROR_SUCCESS);
    CString color;
    ASSERT_EQ(k.QueryStringValue("PageColor", color), ERROR_SUCCESS);
    EXPECT_EQ(color, CString("10,20,30"));
}

// Writing a 7 neither stores it nor deletes the older value, so the 9 seeded here comes back on
// the next load.
TEST(SettingsStoreTest, AHandleSizeOfSevenLeavesTheStoredValueAlone)
{
    CTempRegistry reg;
    StoreInt("Options", "HandleSize", 9);
    CAppProfile profile = RegistryProfile();
    CZarnSettings cfg;
    cfg.HandleSize = 7;
    ASSERT_TRUE(CfgWriteAll(profile, cfg, Placement()));
    CZarnSettings back;
    CfgLoadAll(profile, back, Placement(), 1);
    EXPECT_EQ(back.HandleSize, 9);
}

TEST(SettingsStoreTest, WithoutARegistryKeyReadsGiveDefaultsAndASaveFails)
{
    CTempRegistry reg;
    // Stored only to be ignored: the profile below has no registry key, so the load must give 32
    // and not 100.
    StoreInt("Options", "GridX", 100);
    CAppProfile profile;
    CZarnSettings cfg;
    CfgLoadAll(profile, cfg, Placement(), 1);
    EXPECT_EQ(cfg.GridX, 32);
    CZarnSettings before = cfg;
    EXPECT_FALSE(CfgWriteAll(profile, cfg, Placement()));
    EXPECT_EQ(cfg.GridX, before.GridX);
}

TEST(SettingsStoreTest, ToolbarLayoutsAreCutToFitAndReadBackWithinTheirLimits)
{
    CTempRegistry reg;
    CAppProfile profile = RegistryProfile();
    std::vector<int> ids;
    // Every fifth id is 0 and the other 48 have five digits. With a blank before each id, all
    // sixty would take 2 + 12 * 2 + 48 * 6 = 314 characters, so the layout has to be cut to stay
    // below 260.
    for (int i = 0; i < 60; ++i)
        ids.push_back(i % 5 == 0 ? 0 : 32700 + i);
    ASSERT_TRUE(WriteToolbarLayout(profile, 112, ids.data(), (int)ids.size()));
    CString text = profile.GetProfileString("Options", "Toolbar_112");
    EXPECT_LT(text.GetLength(), 260);
    // ReadToolbarLayout is given no buffer size, so this array must hold its full limit of 100
    // ids. The 120 ids further down test that limit.
    int read[100];
    int count = 0;
    ASSERT_TRUE(ReadToolbarLayout(profile, 112, read, count));
    EXPECT_LT(count, 60);
    EXPECT_EQ(std::atoi(text), count) << "the count written matches the ids written";
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(read[i], ids[i]) << i;

    std::string many = "120";
    for (int i = 0; i < 120; ++i)
        many += " 1";
    StoreString("Options", "Toolbar_59392", many.c_str());
    ASSERT_TRUE(ReadToolbarLayout(profile, 59392, read, count));
    EXPECT_EQ(count, 100);

    struct Case
    {
        const char* text;
        BOOL result;
        int count;
    };
    // The result is the smaller of the leading count and the ids present: "4 7 8" and "2 7 8 9"
    // both give two. A missing, zero, negative or non-numeric count fails and resets count to 0,
    // whatever the previous read left there.
    const Case cases[] = {{"", FALSE, 0},     {"0 1 2", FALSE, 0}, {"-3 1", FALSE, 0},
                          {"junk", FALSE, 0}, {"4 7 8", TRUE, 2},  {"2 7 8 9", TRUE, 2}};
    for (const Case& c : cases)
    {
        StoreString("Options", "Toolbar_1", c.text);
        EXPECT_EQ(ReadToolbarLayout(profile, 1, read, count), c.result) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
}
