// The program-wide helpers: the UI mode switch and Esc, length conversions,
// colour schemes, program folders and window placement.
#include "editor/model/objects/figure.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/documents/color_schemes.h"
#include "editor/shell/common/program_folders.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/common/shell_helpers.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/app/zarn_shell.h"
#include "editor/shell/common/units.h"
#include "platform/base/paths.h"
#include "platform/gdi/dc/display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Stands in for the real windows: it counts or records the calls the tests look at and reports a
// main window of 800 by 600. Calls it does not override keep the inert answers of the base class.
class CFakeWindows : public IShellWindows
{
public:
    bool HasActiveView() override { return true; }
    void SelectStyleCommand(UINT n) override { styleCommands.push_back(n); }
    void FocusActiveView() override { ++focuses; }
    void CloseViewText() override { ++textCloses; }
    bool GetMainWindowRect(RECT& rc) override
    {
        rc = mainRect;
        return true;
    }
    void SetStatusBarText(const char* psz) override { status = psz; }

    std::vector<UINT> styleCommands;
    int focuses = 0;
    int textCloses = 0;
    RECT mainRect{0, 0, 800, 600};
    CString status;
};

// The lambda in Services() captures nothing, so it reaches the fixture's document through this
// pointer. It is read at call time, which lets the services be installed before SetUp has created
// the document.
CZarnDoc* g_pActiveDoc = nullptr;

// Gives each mode test a fresh document, select mode as the starting point and recording windows.
// The mode and the active document are program-wide, so TearDown resets both while the document
// and the fakes still exist.
class UIModeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        doc.reset(CZarnDoc::CreateObject());
        ASSERT_NE(doc, nullptr);
        g_pActiveDoc = doc.get();
        SetUIModeDirect(UIMODE_SELECT);
        ZarnSettings().SelectMode = 0;
    }
    void TearDown() override
    {
        SetUIModeDirect(UIMODE_SELECT);
        g_pActiveDoc = nullptr;
    }
    CFigure* SelectedFigure()
    {
        auto* pFig = new CFigure(doc.get());
        pFig->m_rcBounds.SetRect(0, 0, 100, 100);
        doc->AddFigWithNewId(pFig);
        // Selected figures serve as a probe: the tests read from the selected count whether a mode
        // change cleared the selection.
        doc->AddFigToSel(pFig, 2, FALSE);
        return pFig;
    }
    static CZarnServices Services()
    {
        CZarnServices s;
        s.pfnActiveDoc = [] { return g_pActiveDoc; };
        return s;
    }

    // Members are destroyed in reverse order: the document goes first, then scopedWindows puts the
    // previous windows back before the fake it pointed to is gone. Keep windows declared ahead of
    // scopedWindows.
    CSettingsGuard settings;
    CScopedZarnServices services{Services()};
    CFakeWindows windows;
    CScopedShellWindows scopedWindows{&windows};
    std::unique_ptr<CZarnDoc> doc;
};
} // namespace

TEST_F(UIModeTest, AStyleCommandPicksTheStyleAndItsMode)
{
    SelectedFigure();
    EXPECT_EQ(EnterUIMode(UIMODE_CREATE_FIGURE, 37650), UIMODE_TEXT);
    EXPECT_EQ(GetUIMode(), UIMODE_TEXT);
    EXPECT_EQ(doc->GetCurLabelStyle(), 50);
    EXPECT_EQ(doc->GetSelectedCount(), 0);
    EXPECT_EQ(windows.styleCommands.back(), 37650u);
    EXPECT_EQ(windows.focuses, 1);

    // The first command emptied the selection, so a new figure is selected; otherwise the count of
    // 0 below would prove nothing.
    SelectedFigure();
    EXPECT_EQ(EnterUIMode(UIMODE_CREATE_FIGURE, 36000), UIMODE_SELECT);
    EXPECT_EQ(doc->GetSelectedCount(), 0);
    EXPECT_EQ(windows.styleCommands.back(), 0u);

    EXPECT_EQ(EnterUIMode(UIMODE_CREATE_FIGURE, 37102), UIMODE_CREATE_CONNECTOR);
    EXPECT_EQ(doc->GetCurConStyle(), 2);
    // This relies on the connector mode left by the call before it; the same figure-creation
    // request is not made here, only a figure style number in connector mode.
    EXPECT_EQ(EnterUIMode(UIMODE_CREATE_CONNECTOR, 36601), UIMODE_SELECT)
        << "a figure style in connector mode returns to select";
}

TEST_F(UIModeTest, TheDocumentsShellLinkSwitchesTheProgramsUIMode)
{
    // What the document and the editing layer ask of the shell reaches the
    // same mode switch.
    CZarnShellLink link;
    SelectedFigure();
    EXPECT_EQ(link.EnterUIMode(UIMODE_CREATE_FIGURE, 37650), UIMODE_TEXT);
    EXPECT_EQ(link.GetUIMode(), UIMODE_TEXT);
    EXPECT_EQ(doc->GetCurLabelStyle(), 50);
    // UIMODE_DEFAULT_SELECT is a request and not a mode to stay in: what comes back is the select
    // mode currently set as default.
    EXPECT_EQ(link.EnterUIMode(UIMODE_DEFAULT_SELECT, 0), GetDefaultSelectMode());
    link.HideSplash(); // no application object: nothing to hide
}

TEST_F(UIModeTest, EscLeavesTheModeThenDeselectsThenDoesNothing)
{
    // With SelectMode 1 the default is UIMODE_SELTEXT, which differs from the UIMODE_SELECT set in
    // SetUp, so the test can tell a return to the default from a return to the start.
    ZarnSettings().SelectMode = 1;
    EnterUIMode(UIMODE_CREATE_CONNECTOR, 37100);
    ASSERT_EQ(GetUIMode(), UIMODE_CREATE_CONNECTOR);
    // Selected after the mode was entered, so that the first cancel finds both a mode to leave and
    // a selection it must keep.
    SelectedFigure();

    CancelModeOrSelection();
    EXPECT_EQ(GetUIMode(), UIMODE_SELTEXT) << "the default select mode";
    EXPECT_EQ(doc->GetSelectedCount(), 1);
    CancelModeOrSelection();
    EXPECT_EQ(GetUIMode(), UIMODE_SELTEXT);
    EXPECT_EQ(doc->GetSelectedCount(), 0);
    CancelModeOrSelection();
    EXPECT_EQ(GetUIMode(), UIMODE_SELTEXT);

    EnterUIMode(UIMODE_SELECT, 0);
    EXPECT_EQ(ZarnSettings().SelectMode, 0) << "a select mode becomes the default";
    EnterUIMode(UIMODE_DEFAULT_SELECT, 0);
    EXPECT_EQ(GetUIMode(), UIMODE_SELECT);
}

TEST_F(UIModeTest, TheConnectionPointToolEnablesConnectionPoints)
{
    // Switched off first, so that the TRUE below can only come from entering the tool.
    doc->m_bEnableConPts = FALSE;
    SelectedFigure();
    EnterUIMode(UIMODE_CONPT_TOOL, 0);
    EXPECT_TRUE(doc->m_bEnableConPts);
    EXPECT_EQ(doc->GetSelectedCount(), 0);
    EXPECT_GE(windows.textCloses, 1);
}

// The expected codes agree with 256 units to 72 points, rounded to the nearest unit: 10.1 points
// are 35.9 units, so 36. The way back lands on quarter points: 10 units are 2.81 points, so 2.75.
// A width need not survive the round trip, as 0.3 becomes 1 and then 0.25.
TEST(UnitsTest, LineWidthsConvertByTheirTable)
{
    const std::pair<float, int> toUnits[] = {{0.0f, 0},    {0.3f, 1},   {0.5f, 2},
                                             {0.8f, 3},    {10.1f, 36}, {19.0f, 68},
                                             {64.0f, 228}, {1.0f, 4},   {2.0f, 7}};
    for (auto [pt, code] : toUnits)
        EXPECT_EQ(LineWidthPointsToUnits(pt), code) << pt;
    const std::pair<int, float> toPoints[] = {{0, 0.0f},   {1, 0.25f}, {3, 0.75f},  {36, 10.0f},
                                              {10, 2.75f}, {7, 2.0f},  {228, 64.0f}};
    for (auto [code, pt] : toPoints)
        EXPECT_FLOAT_EQ(LineWidthUnitsToPoints(code), pt) << code;
}

TEST(UnitsTest, LengthsFollowTheMetricSetting)
{
    CSettingsGuard settings;
    ZarnSettings().Metric = 1;
    // In metric mode 100 units count as a centimetre, in the other mode 256 units as an inch; the
    // same stored number therefore reads differently after the setting changes.
    EXPECT_FLOAT_EQ(UnitsToUserLength(254), 2.54f);
    EXPECT_EQ(UserLengthToUnits(2.54f), 254);
    char text[32] = "2.54";
    AppendLengthUnit(text);
    EXPECT_STREQ(text, "2.54 cm");
    ZarnSettings().Metric = 0;
    EXPECT_FLOAT_EQ(UnitsToUserLength(256), 1.0f);
    std::strcpy(text, "1");
    AppendLengthUnit(text);
    EXPECT_STREQ(text, "1 in");
    std::strcpy(text, "12");
    AppendPointUnit(text);
    EXPECT_STREQ(text, "12 pt");

    EXPECT_EQ(UnitsToPoints(256), 72);
    EXPECT_EQ(UnitsToHimetric(256), 2540);
    EXPECT_EQ(ScaleInt1000To2048(1000), 2048);
    EXPECT_EQ(ScaleInt1000To2048(-500), -1024);
    EXPECT_FLOAT_EQ(ScaleFloat2048To1000(2048.0f), 1000.0f);

    // 768 pixels over a height of 8 inches make 96 pixels to the inch, which is what 256 units
    // must give.
    ZarnSettings().ScreenHeight = 8.0f;
    DisplayMetrics m;
    m.height = 768;
    SetDisplayMetrics(m);
    EXPECT_EQ(UnitsToPixels(256), 96);
    // The replaced metrics are program-wide and have to be reset here, or later tests would
    // measure against them.
    ResetDisplayMetrics();

    int rx = 0, ry = 0;
    // Across, 50 of 100 gives 127.5 of 255, cut to 127. Top and bottom are both 200, so a ratio
    // down the height would divide by zero; 0 is expected instead.
    PointRatiosInRect255(50, 300, rx, ry, RECT{0, 200, 100, 200});
    EXPECT_EQ(rx, 127);
    EXPECT_EQ(ry, 0) << "an empty height";
    POINT mid;
    // 255 is the full fraction, so the result is exactly the second point.
    InterpolatePoint255(mid, 255, POINT{0, 0}, POINT{10, -10});
    EXPECT_EQ(mid.x, 10);
    EXPECT_EQ(mid.y, -10);
}

TEST(ColorSchemeTest, NamesMatchExactlyAndSchemesComeFirst)
{
    struct Case
    {
        const char* name;
        BOOL found;
        COLORREF first, second;
    };
    // "Blue" and "Crimson" expect a scheme's pair of colours, not the plain web colours of those
    // names. Names with a single colour expect 0 as the second, and so do names that are not
    // found.
    const Case cases[] = {{"Blue", TRUE, RGB(98, 98, 255), RGB(0, 0, 128)},
                          {"blue", FALSE, 0, 0},
                          {"AliceBlue", TRUE, RGB(240, 248, 255), 0},
                          {"Transparent", TRUE, RGB(255, 255, 255), 0},
                          {"YellowGreen", TRUE, RGB(154, 205, 50), 0},
                          {"Crimson", TRUE, RGB(238, 72, 105), RGB(121, 11, 33)},
                          {"Nothing", FALSE, 0, 0}};
    for (const Case& c : cases)
    {
        // The odd starting values show that second is written even on a miss; first is compared
        // only when the name was found.
        COLORREF first = 0x123456, second = 0x654321;
        EXPECT_EQ(LookupColorScheme(c.name, first, second), c.found) << c.name;
        EXPECT_EQ(second, c.second) << c.name;
        if (c.found)
        {
            EXPECT_EQ(first, c.first) << c.name;
        }
    }
}

TEST(ProgramFoldersTest, TheSharedFolderSettingMovesAllButTheProgramFolder)
{
    ZarnSharedFolder() = "";
    EXPECT_EQ(GetSamplesFolder(), GetProgramFolder() + "Samples/");
    EXPECT_EQ(GetVariantsFolder(), GetProgramFolder() + "Template/Variants/");
    // Given without a closing slash, while the expected paths have one before the subfolder.
    ZarnSharedFolder() = "/srv/common";
    EXPECT_EQ(GetTemplateFolder(), CString("/srv/common/Template/"));
    EXPECT_EQ(GetSymbolsFolder(), CString("/srv/common/Symbols/"));
    EXPECT_EQ(GetClipartFolder(), CString("/srv/common/Clipart/"));
    // The setting is one program-wide string changed in place, so it is put back for the tests
    // that follow.
    ZarnSharedFolder() = "";
}

TEST(WindowPlacementTest, RectanglesStayOnTheMainWindowAndGoBesideTheAvoidedOne)
{
    CFakeWindows windows;
    CScopedShellWindows scoped(&windows);
    // The main window's limits are 795 and 595, so the rectangle moves by -105 and -55 to {595,
    // 495, 795, 595}. This holds only if the screen is at least 845 by 645, since its own limits
    // lie 50 inside.
    RECT rc{700, 550, 900, 650};
    EXPECT_TRUE(KeepRectInMainWindow(rc));
    EXPECT_EQ(rc.right, 795);
    EXPECT_EQ(rc.bottom, 595);
    EXPECT_EQ(rc.right - rc.left, 200);
    rc = {-20, -5, 80, 95};
    EXPECT_TRUE(KeepRectInMainWindow(rc));
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);

    // The first candidate starts 10 beyond the right edge of 300 and ends at 510, within 795, so
    // it is taken unshifted.
    RECT sheet{0, 0, 200, 100};
    EXPECT_TRUE(PlaceRectBesideRect(sheet, RECT{100, 100, 300, 200}));
    EXPECT_EQ(sheet.left, 310) << "right of it, tops aligned";
    EXPECT_EQ(sheet.top, 100);
    sheet = {0, 0, 200, 100};
    // Both candidates on the right would end at 710 + 200 = 910, past 795. The third starts at 500
    // - 10 - 200 = 290 and fits.
    PlaceRectBesideRect(sheet, RECT{500, 100, 700, 200});
    EXPECT_EQ(sheet.right, 490) << "no room on the right: left of it";
}
