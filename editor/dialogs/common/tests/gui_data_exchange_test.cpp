// The exchange helpers on real controls (run under xvfb-run): texts shown
// and read back, refused values with their range message, the flags of a
// multiple selection, the Enter rule, the length combo box and the spin
// steppers.
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/units.h"
#include "platform/base/string_table.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>
#include <string>
#include <wx/combobox.h>
#include <wx/spinbutt.h>

namespace
{
// One of the three control ids the fixture's dialog is built with, next to 1001 and
// IDC_NEGATED_FONT_SIZE.
constexpr int kEdit = 1000;
constexpr UINT kWidthMsg = 478, kLengthMsg = 472, kZoomMsg = 498, kSizeMsg = 644;

// Each test sets m_exchange to a lambda that calls the helpers under test. UpdateData(FALSE) then
// writes the values into the controls, and UpdateData(TRUE) reads them back and returns FALSE when
// one is refused. The lambdas hold the test's locals by reference, so a test can change a value or
// a flag between two passes without setting the lambda again.
class DataExchangeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The placeholders must match what the helper passes: line widths and lengths give their
        // bounds as text (".26"), zoom and font size as integers. The doubled %% comes out as one
        // percent sign.
        RegisterStrings({{kWidthMsg, "Enter a valid line width between %s and %s"},
                         {kLengthMsg, "Enter a valid width between %s and %s"},
                         {kZoomMsg, "Zoom intervals must be a valid value between %d%% and %d%%"},
                         {kSizeMsg, "Enter a valid font size between %d and %d"}});
        // The settings outlive a test, and several tests below switch Metric to 1, so each one has
        // to start again from inches.
        ZarnSettings().Metric = 0;
    }
    void TearDown() override
    {
        // Destroy() on a top-level window only queues it for deletion, and the idle pass carries
        // that out. By now the locals that m_exchange refers to are gone, so nothing may run the
        // exchange here.
        m_dlg.Destroy();
        wxTheApp->ProcessIdle();
    }
    const std::vector<std::string>& Messages() const { return m_services.m_shell.m_texts; }

    CDialogTestServices m_services;
    // Allocated with new because Destroy() deletes it in the end. It is declared after m_services,
    // so the services exist before the dialog is built.
    CTestExchangeDialog& m_dlg = *new CTestExchangeDialog({kEdit, 1001, IDC_NEGATED_FONT_SIZE});
};

// A line width is stored as a code, not as points: code 2 is 1/2 pt, 3 is 3/4 pt and 36 is 10 pt.
// The bounds 0 and 72 appear in the message just as they are passed.
TEST_F(DataExchangeTest, LineWidthsShowAsPointsAndTypedPointsStoreTheirCode)
{
    int code = 2;
    m_dlg.m_exchange = [&](CDataExchange* pDX)
    { DDXX_LineWidthEdit(pDX, kEdit, code, 0, 72, kWidthMsg); };
    ASSERT_TRUE(m_dlg.UpdateData(FALSE));
    EXPECT_EQ("1/2 pt", m_dlg.Text(kEdit));
    code = 36;
    m_dlg.UpdateData(FALSE);
    EXPECT_EQ("10 pt", m_dlg.Text(kEdit));

    for (const char* typed : {"0.75", "3/4", "3/4 pt"})
    {
        // Back to 0 so that the 3 checked below comes from this pass and not from the spelling
        // before it.
        code = 0;
        m_dlg.Type(kEdit, typed);
        ASSERT_TRUE(m_dlg.UpdateData(TRUE)) << typed;
        EXPECT_EQ(3, code) << typed;
        EXPECT_EQ("3/4 pt", m_dlg.Text(kEdit)) << typed;
    }
    EXPECT_TRUE(Messages().empty());

    // A refused value leaves both sides alone: the code stays 3 from the last good read, and the
    // edit still shows "100" for the user to correct.
    m_dlg.Type(kEdit, "100");
    EXPECT_FALSE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(3, code);
    EXPECT_EQ("100", m_dlg.Text(kEdit));
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ("Enter a valid line width between 0 and 72", Messages()[0]);
}

// A length counts 256 units to the inch when Metric is 0 and 100 units to the centimetre when it
// is 1. So 128 shows as 0.50 in, and the upper bound of 2560 is 10 in.
TEST_F(DataExchangeTest, LengthsShowInTheDisplayUnitAndTypedOnesRoundToTheNearestUnit)
{
    int units = 128;
    BOOL trim = FALSE;
    m_dlg.m_exchange = [&](CDataExchange* pDX)
    { DDXX_LengthEdit(pDX, kEdit, units, 0, 2560, kLengthMsg, FALSE, nullptr, nullptr, trim); };
    m_dlg.UpdateData(FALSE);
    EXPECT_EQ("0.50 in", m_dlg.Text(kEdit));
    // The last argument drops the needless zeros on both sides of the point: "0.50 in" becomes ".5
    // in".
    trim = TRUE;
    m_dlg.UpdateData(FALSE);
    EXPECT_EQ(".5 in", m_dlg.Text(kEdit));

    // 3/8 in is 0.375 * 256 = 96. The values 2.55 and 1.15 are there for the rounding: in double
    // arithmetic 1.15 * 100 falls just below 115, so cutting off the fraction would store 114.
    const struct
    {
        int metric;
        const char* typed;
        int units;
    } cases[] = {
        {0, "1/2", 128}, {0, "3/8 in", 96}, {1, "2.55", 255}, {1, "1.15", 115}, {1, "1.5 cm", 150}};
    for (const auto& c : cases)
    {
        // Set before the read, because a text without a unit, such as "1/2" or "2.55", is taken in
        // the unit the setting names.
        ZarnSettings().Metric = c.metric;
        m_dlg.Type(kEdit, c.typed);
        ASSERT_TRUE(m_dlg.UpdateData(TRUE)) << c.typed;
        EXPECT_EQ(c.units, units) << c.typed;
    }
    EXPECT_EQ("1.5 cm", m_dlg.Text(kEdit));
}

TEST_F(DataExchangeTest, TextThatIsNoNumberOrOutOfRangeIsRefusedAndNothingIsStored)
{
    int units = 100;
    m_dlg.m_exchange = [&](CDataExchange* pDX)
    { DDXX_LengthEdit(pDX, kEdit, units, 0, 2560, kLengthMsg); };
    // Only the first 255 characters of a text are read.
    const std::string blanks254(254, ' ');
    // "11" is 2816 units, above 2560, and "-1/4" is below 0. The divisions by zero and "nan" need
    // a check of their own, since a NaN compares false with both bounds. In the last text the 5 is
    // character 256, so only blanks are read.
    for (const std::string& typed :
         {std::string("1/0"), std::string("0/0"), std::string("/"), std::string("abc"),
          std::string("nan"), std::string("11"), std::string("-1/4"), blanks254 + " 5"})
    {
        m_dlg.Type(kEdit, typed.c_str());
        EXPECT_FALSE(m_dlg.UpdateData(TRUE)) << typed;
        EXPECT_EQ(100, units) << typed;
    }
    ASSERT_EQ(8u, Messages().size());
    EXPECT_EQ("Enter a valid width between 0 and 10", Messages()[0]);
    // Here the 5 is character 255, the last one read, and 5 in gives 5 * 256 = 1280 units.
    m_dlg.Type(kEdit, (blanks254 + "5").c_str());
    EXPECT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(1280, units);
}

// These members hold inches, and the metric argument alone picks the unit shown, at 2.56 cm to the
// inch (256 units against 100). The Metric setting has to come out unchanged in both directions.
TEST_F(DataExchangeTest, InchValuesShowAndReadInCentimetresWhenAskedWhateverTheSetting)
{
    float grid = 1.0f;
    double snap = 0.5;
    BOOL metric = TRUE;
    m_dlg.m_exchange = [&](CDataExchange* pDX)
    {
        DDXX_FloatEdit(pDX, kEdit, grid, 0.1f, 10.0f, kLengthMsg, FALSE, metric, FALSE);
        DDXX_DoubleEdit(pDX, 1001, snap, 0.0, 2.0, kLengthMsg, FALSE, metric, TRUE);
    };
    m_dlg.UpdateData(FALSE);
    EXPECT_EQ("2.56 cm", m_dlg.Text(kEdit));
    EXPECT_EQ("1.28 cm", m_dlg.Text(1001));
    EXPECT_EQ(0, ZarnSettings().Metric);

    // Back to inches: 5.12 / 2.56 = 2.0, and half a centimetre is 0.5 * 0.390625 = 0.1953125,
    // where 0.390625 is 1 / 2.56.
    m_dlg.Type(kEdit, "5.12");
    m_dlg.Type(1001, "1/2");
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_FLOAT_EQ(2.0f, grid);
    EXPECT_DOUBLE_EQ(0.5 * 0.390625, snap);
    EXPECT_EQ(".5 cm", m_dlg.Text(1001));

    // The bounds are converted like the value: 0.1 in is 0.256 cm, shown as .26, and 10 in is 25.6
    // cm. They are trimmed although this edit's own trim flag is FALSE.
    m_dlg.Type(kEdit, "30");
    EXPECT_FALSE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ("Enter a valid width between .26 and 25.6", Messages().back());

    metric = FALSE;
    ZarnSettings().Metric = 1;
    m_dlg.UpdateData(FALSE);
    EXPECT_EQ("2.00 in", m_dlg.Text(kEdit));
    EXPECT_EQ(1, ZarnSettings().Metric);
}

TEST_F(DataExchangeTest, IntegerAndPercentMessagesNameTheirBounds)
{
    // A zoom of 5 lies below the minimum of 10 on purpose. Loading shows it unchecked, and only
    // the read refuses it.
    int zoom = 5, size = 12;
    m_dlg.m_exchange = [&](CDataExchange* pDX)
    {
        DDXX_PercentEdit(pDX, kEdit, zoom, 10, 1000, kZoomMsg);
        DDXX_IntEdit(pDX, 1001, size, 1, 1638, kSizeMsg);
    };
    m_dlg.UpdateData(FALSE);
    EXPECT_EQ("5%", m_dlg.Text(kEdit));
    EXPECT_FALSE(m_dlg.UpdateData(TRUE));
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ("Zoom intervals must be a valid value between 10% and 1000%", Messages()[0]);

    m_dlg.Type(kEdit, "50%");
    // The leading number counts and the rest is ignored, and after the read the edit is rewritten
    // as plain "12". A text with no number at all, like the "x" below, is refused.
    m_dlg.Type(1001, "12 abc");
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(50, zoom);
    EXPECT_EQ("12", m_dlg.Text(1001));
    m_dlg.Type(1001, "x");
    EXPECT_FALSE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ("Enter a valid font size between 1 and 1638", Messages().back());
}

TEST_F(DataExchangeTest, AnEmptyEditOfAMultipleSelectionKeepsTheMemberAndAnUnmodifiedOneIsNotRead)
{
    int units = 300, modified = 0, hasValue = 0;
    m_dlg.m_exchange = [&](CDataExchange* pDX)
    { DDXX_LengthEdit(pDX, kEdit, units, 0, 2560, kLengthMsg, TRUE, &modified, &hasValue); };
    // With the multiple flag TRUE and hasValue 0, loading empties the edit although units is 300,
    // and it clears modified.
    m_dlg.Type(kEdit, "stale");
    modified = 1;
    m_dlg.UpdateData(FALSE);
    EXPECT_EQ("", m_dlg.Text(kEdit));
    EXPECT_EQ(0, modified);

    // An edited but empty text means "no common value": the read succeeds, keeps 300 and sets
    // hasValue to 0. Both flags start at 1 so that the change can be seen.
    modified = 1;
    hasValue = 1;
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(300, units);
    EXPECT_EQ(0, hasValue);

    // Not edited: a text that would not even read is left alone.
    m_dlg.Type(kEdit, "abc");
    // The read before cleared modified, and setting the text does not raise it, so "abc" is
    // skipped without a message.
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(300, units);
    EXPECT_TRUE(Messages().empty());

    m_dlg.Type(kEdit, "1");
    modified = 1;
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(256, units);
    EXPECT_EQ(1, hasValue);
    EXPECT_EQ(0, modified);
}

TEST_F(DataExchangeTest, ChangesOfPointSizeShowAsIsOrASignedNumber)
{
    int change = 0;
    m_dlg.m_exchange = [&](CDataExchange* pDX)
    { DDXX_RelPointSizeEdit(pDX, kEdit, change, -100, 100, kSizeMsg); };
    // The first element spells out std::pair because the list's element type is deduced from it;
    // the braces after it then convert.
    for (const auto& [value, text] : {std::pair{0, "<As Is>"}, {2, "+2 pt"}, {-1, "-1 pt"}})
    {
        change = value;
        m_dlg.UpdateData(FALSE);
        EXPECT_EQ(text, m_dlg.Text(kEdit));
    }
    m_dlg.Type(kEdit, "+3");
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(3, change);
    EXPECT_EQ("+3 pt", m_dlg.Text(kEdit));
    // The word for "no change" must read back as 0, and change is 3 before this, so the 0 really
    // comes from the text.
    m_dlg.Type(kEdit, "<As Is>");
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(0, change);
}

TEST_F(DataExchangeTest, EnterInAChangedEditStoresItTellsTheDialogAndKeepsItOpen)
{
    int units = 0, size = 12, points = 10, lengthEdited = 0, sizeEdited = 0, pointsEdited = 0,
        hasSize = 0;
    m_dlg.m_exchange = [&](CDataExchange* pDX)
    {
        // The three edits differ in what Enter does. The length and the integer edit store their
        // value, notify the dialog and keep it open, while the point size edit stores its value
        // and lets the dialog close.
        DDXX_LengthEdit(pDX, kEdit, units, 0, 2560, kLengthMsg, FALSE, &lengthEdited, nullptr,
                        TRUE);
        DDXX_IntEdit(pDX, IDC_NEGATED_FONT_SIZE, size, 1, 1638, kSizeMsg, FALSE, &sizeEdited,
                     &hasSize);
        DDXX_PointSizeEdit(pDX, 1001, points, 1, 100, kSizeMsg, FALSE, &pointsEdited);
    };
    m_dlg.Show();
    m_dlg.UpdateData(FALSE);
    // Sends Enter straight to the control, then yields so that events queued while it is handled
    // have run before the checks.
    auto pressEnter = [&](int nId)
    {
        wxCommandEvent enter(wxEVT_TEXT_ENTER, nId);
        enter.SetEventObject(m_dlg.FindWindow(nId));
        m_dlg.FindWindow(nId)->ProcessWindowEvent(enter);
        wxTheApp->Yield(true);
    };

    m_dlg.Type(kEdit, "1/2");
    // The flag is set by hand, because nothing in the test raises it when the text changes. The
    // exchange has to clear it again once the value is stored.
    lengthEdited = 1;
    pressEnter(kEdit);
    EXPECT_EQ(128, units);
    EXPECT_EQ(".5 in", m_dlg.Text(kEdit));
    EXPECT_EQ(0, lengthEdited);
    EXPECT_TRUE(m_dlg.IsShown());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kEdit, EN_ENTER_COMMIT}}), m_dlg.m_notes);

    m_dlg.Type(IDC_NEGATED_FONT_SIZE, "12");
    sizeEdited = 1;
    pressEnter(IDC_NEGATED_FONT_SIZE);
    // The edit with this id stores its number with the sign turned, so a typed 12 becomes -12.
    EXPECT_EQ(-12, size);
    EXPECT_EQ(1, hasSize);
    EXPECT_TRUE(m_dlg.IsShown());
    EXPECT_EQ(2u, m_dlg.m_notes.size());

    // The point size edit lets the exchange end: the dialog's OK goes on.
    m_dlg.Type(1001, "14.7");
    // The fraction is cut off, not rounded: 14.7 gives 14. The note count stays at 2, so this
    // Enter sends no EN_ENTER_COMMIT.
    pointsEdited = 1;
    pressEnter(1001);
    EXPECT_EQ(14, points);
    EXPECT_EQ("14 pt", m_dlg.Text(1001));
    EXPECT_FALSE(m_dlg.IsShown());
    EXPECT_EQ(2u, m_dlg.m_notes.size());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DataExchangeTest, TheInchLengthComboOffersFractionsAndFallsBackToAQuarterInch)
{
    auto* pCombo = new wxComboBox(&m_dlg, 1100);
    int units = 100, changed = 0, modified = 0;
    m_dlg.m_exchange = [&](CDataExchange* pDX)
    { DDXX_LengthCombo(pDX, 1100, units, 0, 2560, kLengthMsg, &modified, &changed); };
    // The presets stand for 8, 16, 32, 64, 128 and 256 units. 100 matches none of them, so the
    // combo falls back to index 3, a quarter inch.
    m_dlg.UpdateData(FALSE);
    std::vector<std::string> items;
    for (const wxString& s : pCombo->GetStrings())
        items.push_back(s.utf8_string());
    EXPECT_EQ(
        (std::vector<std::string>{"1/32 in", "1/16 in", "1/8 in", "1/4 in", "1/2 in", "1 in"}),
        items);
    EXPECT_EQ(3, pCombo->GetSelection());
    units = 128;
    m_dlg.UpdateData(FALSE);
    EXPECT_EQ(4, pCombo->GetSelection());

    // A text that is not in the list is read like a typed length: 3/8 * 256 = 96.
    pCombo->SetValue("3/8 in");
    modified = 1;
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(96, units);
    EXPECT_EQ(1, changed);
    EXPECT_EQ(0, modified);
}

TEST_F(DataExchangeTest, ALengthLeftAsLoadedIsSavedAsItWasEvenWhenNoPresetMatchesIt)
{
    ZarnSettings().Metric = 1;
    auto* pCombo = new wxComboBox(&m_dlg, 1100);
    int units = 32; // 1/8 in: no centimetre preset matches it
    m_dlg.m_exchange = [&](CDataExchange* pDX)
    { DDXX_LengthCombo(pDX, 1100, units, 8, 2560, kLengthMsg); };
    m_dlg.UpdateData(FALSE);
    const wxString shown = pCombo->GetValue();
    // No modified flag is passed here, so the exchange itself has to tell an untouched combo from
    // a picked preset. Otherwise a mere load and save would replace 32 with the preset on show.
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(32, units) << "shown as " << shown;
    // A preset the user picks is taken.
    pCombo->SetSelection(0);
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    // The first centimetre preset is 0.1 cm, which is 10 units at 100 to the centimetre.
    EXPECT_EQ(10, units);
}

TEST_F(DataExchangeTest, ShowAndEnableActOnlyWhileLoading)
{
    BOOL on = FALSE;
    m_dlg.m_exchange = [&](CDataExchange* pDX)
    {
        DDXX_ShowItem(pDX, kEdit, on);
        DDXX_EnableItem(pDX, 1001, on);
        DDXX_ShowItem(pDX, 4242, on); // no such control
    };
    m_dlg.UpdateData(FALSE);
    EXPECT_FALSE(m_dlg.FindWindow(kEdit)->IsShown());
    EXPECT_FALSE(m_dlg.FindWindow(1001)->IsEnabled());
    on = TRUE;
    // A saving pass must not touch the controls, so the edit stays hidden although the flag is
    // TRUE by now. The loading pass after it shows it.
    m_dlg.UpdateData(TRUE);
    EXPECT_FALSE(m_dlg.FindWindow(kEdit)->IsShown());
    m_dlg.UpdateData(FALSE);
    EXPECT_TRUE(m_dlg.FindWindow(kEdit)->IsShown());
    EXPECT_TRUE(m_dlg.FindWindow(1001)->IsEnabled());
}

TEST_F(DataExchangeTest, SpinsStepTheEditsValueOrGiveTheFallback)
{
    BOOL empty = TRUE;
    m_dlg.Type(kEdit, "0.33 in");
    // At 256 units to the inch, 102 is 0.4 in and 51 is 0.2 in, so a step from 0.33 lands on whole
    // tenths in both directions.
    EXPECT_EQ(102, SpinLength(&m_dlg, true, kEdit, empty, 0, 2560, 1));
    EXPECT_FALSE(empty);
    EXPECT_EQ(51, SpinLength(&m_dlg, false, kEdit, empty, 0, 2560, 1));

    m_dlg.Type(kEdit, "3/4 pt");
    // Below one point the step goes from code 3 to code 4; from 1 pt it goes a whole point up, to
    // 2 pt.
    EXPECT_EQ(4, SpinLineWidth(&m_dlg, true, kEdit, empty, 0, 72, 1));
    m_dlg.Type(kEdit, "1 pt");
    EXPECT_EQ(LineWidthPointsToUnits(2), SpinLineWidth(&m_dlg, true, kEdit, empty, 0, 72, 1));

    m_dlg.Type(kEdit, "");
    // An empty edit gives the fallback 7 itself and sets the empty flag. Text that is no number
    // counts as the fallback and is then stepped: 7 + 5 = 12.
    EXPECT_EQ(7, SpinIntText(&m_dlg, true, kEdit, empty, 0, 100, 5, 7));
    EXPECT_TRUE(empty);
    m_dlg.Type(kEdit, "junk");
    EXPECT_EQ(12, SpinIntText(&m_dlg, true, kEdit, empty, 0, 100, 5, 7));
    // The integer reading of the whole text takes what is no number as 0.
    EXPECT_EQ(5, SpinIntItem(&m_dlg, true, kEdit, empty, 0, 100, 5, 7));
    m_dlg.Type(kEdit, "100");
    // 100 + 5 would pass the maximum, so the result is held at 100.
    EXPECT_EQ(100, SpinIntItem(&m_dlg, true, kEdit, empty, 0, 100, 5, 7));

    // A spin button kept at 2: position 3 is up, and it goes back to 2.
    wxSpinButton* pSpin = MakeStepperSpin(&m_dlg, 1200);
    m_dlg.Type(kEdit, "40");
    pSpin->SetValue(3);
    EXPECT_EQ(45, SpinIntItem(&m_dlg, pSpin, kEdit, empty, 0, 100, 5, 7));
    EXPECT_EQ(2, pSpin->GetValue());
    // Position 1 is below the resting 2 and so means down. The result is 40 - 5 = 35 and not 45 -
    // 5, because the helper returns the new value and leaves the edit's text alone.
    pSpin->SetValue(1);
    EXPECT_EQ(35, SpinIntItem(&m_dlg, pSpin, kEdit, empty, 0, 100, 5, 7));
    EXPECT_TRUE(Messages().empty());
}
} // namespace
