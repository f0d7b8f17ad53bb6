// The Styles page of the options dialog (run under xvfb-run): the font and
// colour pairs, Browse, and what Apply stores and tells the plug-in window.
#include "feedreader/engine/reader_link.h"
#include "options_test_fixture.h"

#include <cstring>

namespace
{
using optionstest::OptionsTest;
using Styles = COptionStyles;

// Page numbers count from 0 in the dialog's list, so 1 is the second page.
enum
{
    PageStyles = 1
};

// The colour the preview and section pairs show while no option is stored; the channel and
// read-title pairs show kColorAutomatic instead.
constexpr COLORREF kBlue = RGB(123, 164, 224);

// Stands in for the plug-in window: notes each message 3046 with the
// section colour the options record holds when it arrives.
class CFakePlugInWindow : public CMessageWindow
{
public:
    explicit CFakePlugInWindow(CNewsOptions& options) : m_options(options) {}
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        // The colour is read from the record on arrival, not taken from the message, so a notice
        // sent before the record was updated would log the old blue. The message still goes on to
        // the base class.
        if (uMsg == 3046) m_seen.push_back(m_options.m_clrNewsSection);
        return CMessageWindow::WindowProc(uMsg, wParam, lParam);
    }
    // A reference, so the record must outlive this window.
    CNewsOptions& m_options;
    // One entry per notice, so its size also counts the notices.
    std::vector<COLORREF> m_seen;
};

class StylesPageTest : public OptionsTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it creates m_options, which the window refers to.
        OptionsTest::SetUp();
        m_window = std::make_unique<CFakePlugInWindow>(*m_options);
        m_window->Create("PlugIn");
        SetPlugInWindow(m_window->GetHwnd());
    }
    void TearDown() override
    {
        // The handle is withdrawn before its window is destroyed, and the base runs last because
        // it frees the record the window refers to.
        SetPlugInWindow(nullptr);
        m_window.reset();
        OptionsTest::TearDown();
    }
    // Picks a colour of the palette's grid (cell 16 is red) or cancels.
    static void PickColour(Styles& page, int control, int cell)
    {
        // Replaces the palette's run step with a scripted one, so OpenPopup needs no user. A
        // failed ASSERT here leaves only this helper, not the calling test.
        CColorButton* button = page.ColorButton(control);
        ASSERT_NE(button, nullptr);
        // The hook stays on the button after this function returns, so cell is captured by value.
        button->m_runPopup = [cell](CColorPopup& popup)
        {
            // A negative cell cancels with a right press; any other releases the left button 4
            // pixels inside the cell's top left corner.
            if (cell < 0)
                popup.HandleRightDown();
            else
                popup.HandleLeftUp(popup.GetItemRect(cell).GetPosition() + wxPoint(4, 4));
        };
        button->OpenPopup();
    }
    std::unique_ptr<CFakePlugInWindow> m_window;
};

TEST_F(StylesPageTest, EachSampleShowsItsFaceInItsColourAndAPickedColourRecoloursIt)
{
    // Set straight in the record before the dialog opens, so the page has to pick both values up
    // from there.
    std::strcpy(m_options->m_lfNewsTitleUnread.lfFaceName, "Liberation Serif");
    m_options->m_clrNewsTitleUnread = RGB(0, 128, 0);
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            dlg.ShowPage(PageStyles);
            Styles& page = dlg.m_styles;
            const struct
            {
                int font, colour;
                COLORREF shown;
            } pairs[] = {
                {Styles::IDC_CHANNEL_READ_FONT, Styles::IDC_CHANNEL_READ_COLOR, kColorAutomatic},
                {Styles::IDC_CHANNEL_UNREAD_FONT, Styles::IDC_CHANNEL_UNREAD_COLOR,
                 kColorAutomatic},
                {Styles::IDC_TITLE_READ_FONT, Styles::IDC_TITLE_READ_COLOR, kColorAutomatic},
                {Styles::IDC_TITLE_UNREAD_FONT, Styles::IDC_TITLE_UNREAD_COLOR, RGB(0, 128, 0)},
                {Styles::IDC_PREVIEW_FONT, Styles::IDC_PREVIEW_COLOR, kBlue},
                {Styles::IDC_SECTION_FONT, Styles::IDC_SECTION_COLOR, kBlue},
            };
            for (const auto& p : pairs)
            {
                SCOPED_TRACE(p.font);
                // A failed ASSERT returns from the script only; the fixture's modal runner then
                // closes the dialog.
                ASSERT_NE(page.FontButton(p.font), nullptr);
                ASSERT_NE(page.ColorButton(p.colour), nullptr);
                EXPECT_EQ(page.ColorButton(p.colour)->m_color, p.shown);
                EXPECT_EQ(page.FontButton(p.font)->m_textColor, p.shown);
            }
            EXPECT_STREQ(page.FontButton(Styles::IDC_TITLE_UNREAD_FONT)->m_logFont.lfFaceName,
                         "Liberation Serif");
            EXPECT_EQ(Text(page, Styles::IDC_PREVIEW_SIZE), "256");
            EXPECT_EQ(Text(page, Styles::IDC_STYLESHEET),
                      std::string(m_options->m_strNewsPaperStyle));

            // A cancelled palette changes nothing; red for "Section" recolours
            // the Section sample and enables Apply.
            PickColour(page, Styles::IDC_SECTION_COLOR, -1);
            EXPECT_FALSE(dlg.IsApplyEnabled());
            PickColour(page, Styles::IDC_SECTION_COLOR, 16);
            EXPECT_EQ(page.FontButton(Styles::IDC_SECTION_FONT)->m_textColor, RGB(255, 0, 0));
            EXPECT_EQ(page.FontButton(Styles::IDC_PREVIEW_FONT)->m_textColor, kBlue);
            EXPECT_TRUE(dlg.IsApplyEnabled());

            // Apply stores the pairs and tells the plug-in window once the
            // record holds them.
            dlg.PressApply();
            EXPECT_FALSE(dlg.IsApplyEnabled());
            // Comparing the whole vector demands exactly one notice, with red already in the
            // record when it came.
            EXPECT_EQ(m_window->m_seen, std::vector<COLORREF>{RGB(255, 0, 0)});
            dlg.PressCancel();
        });
    // Colours are stored as decimal numbers with red in the low byte: red is "255" and RGB(0, 128,
    // 0) is 128 * 256 = "32768". Cancel after Apply does not take them back.
    EXPECT_EQ(Option("ColorNewsSection"), std::to_string(RGB(255, 0, 0)));
    EXPECT_EQ(Option("ColorNewsTitleUnread"), std::to_string(RGB(0, 128, 0)));
    EXPECT_NE(Option("FontNewsTitleUnread").find("Liberation Serif"), std::string::npos);
    // Apply writes the count too, although nobody edited it.
    EXPECT_EQ(Option("NewsPreviewSize"), "256");
}

TEST_F(StylesPageTest, OnlyAConfirmedFontEnablesApplyAndTheStylesheetIsStoredAsGiven)
{
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            dlg.ShowPage(PageStyles);
            Styles& page = dlg.m_styles;
            CFontButton* font = page.FontButton(Styles::IDC_CHANNEL_UNREAD_FONT);
            bool ok = false;
            // The hook fills in the font whatever it returns, and ok is captured by reference, so
            // one hook plays first the cancelled and then the confirmed choice.
            font->m_chooseFont = [&](LOGFONT& lf)
            {
                std::strcpy(lf.lfFaceName, "Liberation Mono");
                lf.lfHeight = -17;
                return ok;
            };
            font->ChooseFont();
            EXPECT_FALSE(dlg.IsApplyEnabled());
            // Typing a stylesheet alone leaves Apply greyed.
            Type(page, Styles::IDC_STYLESHEET, "missing/nowhere.xsl");
            EXPECT_FALSE(dlg.IsApplyEnabled());
            ok = true;
            font->ChooseFont();
            EXPECT_TRUE(dlg.IsApplyEnabled());
            dlg.PressOk();
            EXPECT_FALSE(dlg.IsModal());
        });
    EXPECT_EQ(Option("NewsPaperStyle"), "missing/nowhere.xsl");
    EXPECT_NE(Option("FontChannelUnread").find("Liberation Mono"), std::string::npos);
    EXPECT_EQ(m_options->m_lfChannelUnread.lfHeight, -17);
    // OK also sends one notice, just as Apply does.
    EXPECT_EQ(m_window->m_seen.size(), 1u);
}

// Regression: letters in the preview count were stored as 0 on OK.
TEST_F(StylesPageTest, BrowseShowsTheChosenPathAndLettersInTheCountAreRefused)
{
    // Copied before the dialog runs, because OK replaces the path in the record.
    const std::string style(m_options->m_strNewsPaperStyle);
    std::vector<std::string> seen;
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            dlg.ShowPage(PageStyles);
            Styles& page = dlg.m_styles;
            Type(page, Styles::IDC_PREVIEW_SIZE, "12a");
            bool choose = false;
            // The path is filled in even when the choice is cancelled, so the first Browse shows
            // that the page goes by the return value.
            page.m_chooseStyleSheet = [&](wxWindow*, CString& path)
            {
                path = "/srv/styles/harbour.xsl";
                return choose;
            };
            page.OnBrowse();
            seen.push_back(Text(page, Styles::IDC_STYLESHEET) + " " +
                           Text(page, Styles::IDC_PREVIEW_SIZE));
            choose = true;
            // A confirmed Browse refreshes the page from its own values: "12a" never became the
            // count, so 256 replaces it.
            page.OnBrowse();
            // The count the page holds is shown again.
            seen.push_back(Text(page, Styles::IDC_STYLESHEET) + " " +
                           Text(page, Styles::IDC_PREVIEW_SIZE));
            Type(page, Styles::IDC_PREVIEW_SIZE, "80x");
            dlg.PressOk();
            EXPECT_TRUE(dlg.IsModal());
            EXPECT_EQ(m_beeps, 1);
            EXPECT_TRUE(HasDialogFocus(&dlg, page.Control(Styles::IDC_PREVIEW_SIZE)));
            EXPECT_TRUE(m_window->m_seen.empty());
            // "-" means no row: the refused count also holds back the valid stylesheet path on the
            // same page.
            seen.push_back(Option("NewsPreviewSize") + " " + Option("NewsPaperStyle"));
            // Once the count is readable, the same dialog closes on OK and stores both entries.
            Type(page, Styles::IDC_PREVIEW_SIZE, "80");
            dlg.PressOk();
            EXPECT_FALSE(dlg.IsModal());
        });
    EXPECT_EQ(seen,
              (std::vector<std::string>{style + " 12a", "/srv/styles/harbour.xsl 256", "- -"}));
    EXPECT_EQ(Option("NewsPreviewSize"), "80");
    EXPECT_EQ(Option("NewsPaperStyle"), "/srv/styles/harbour.xsl");
}
} // namespace
