// The Text, Connections, Behaviors, Auto-Label and Fill pages of the figure
// sheets in a real sheet (run under xvfb-run): what each control writes into
// the sheet's record, texts and points, the flags it sets in the change mask,
// the messages for refused values, and what the pages show and grey. With
// TT_RENDER_PNG_DIR set, each page is written there as a screenshot.
#include "editor/dialogs/controls/check_list_ctrl.h"
#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/figure_sheets/fig_page_helpers.h"
#include "editor/dialogs/figure_sheets/fig_sheet.h"
#include "editor/dialogs/controls/figure_preview_wnd.h"
#include "editor/dialogs/figure_sheets/ftab_autolabel.h"
#include "editor/dialogs/figure_sheets/ftab_behaviors.h"
#include "editor/dialogs/figure_sheets/ftab_connect.h"
#include "editor/dialogs/figure_sheets/ftab_fill.h"
#include "editor/dialogs/figure_sheets/ftab_text.h"
#include "editor/dialogs/common/sheet_frame.h"
#include "editor/dialogs/controls/style_preview_wnd.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/files/common/archive.h"
#include "editor/files/writer/diagram_save.h"
#include "editor/files/common/locked_file.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/text/rich_text.h"
#include "platform/gdi/dc/display.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <wx/font.h>
#include <string>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace
{
// A figure sheet of the five pages alone (without General) over the test's
// document.
class CTestFigSheet : public CFTabSheet
{
public:
    // The base sheet is complete before the pages are built, so each page can take the sheet's
    // pointer. The AddPage calls must keep the order of the PAGE_ constants, because tests open
    // and switch pages by these indexes.
    explicit CTestFigSheet(CZarnDoc* pDoc, int nStartPage = 0)
        : CFTabSheet(0, FIGSHEET_PROPERTIES, FALSE, nullptr, nStartPage, pDoc), m_text(this),
          m_connect(this), m_behaviors(this), m_autoLabel(this), m_fill(this)
    {
        m_nWidth = 128;
        m_nHeight = 96;
        AddPage(&m_text);
        AddPage(&m_connect);
        AddPage(&m_behaviors);
        AddPage(&m_autoLabel);
        AddPage(&m_fill);
    }

    // The pages are members, so tests reach them by type without a cast, and AddPage receives
    // pointers to objects that the sheet object itself holds.
    CFTabText m_text;
    CFTabConnect m_connect;
    CFTabBehaviors m_behaviors;
    CFTabAutoLabel m_autoLabel;
    CFTabFill m_fill;
};

// Indexes of the pages in the order CTestFigSheet adds them. They also index the screenshot names
// further down. PAGE_FILL is 4, so a page that a test adds itself gets index 5.
enum
{
    PAGE_TEXT,
    PAGE_CONNECT,
    PAGE_BEHAVIORS,
    PAGE_AUTOLABEL,
    PAGE_FILL
};

// Opens the sheet modally and runs act inside its event loop. The call is queued first because
// DoModal blocks. Capturing by reference works for the same reason: the sheet and the test's
// locals outlive the loop. The result is DoModal's.
int RunSheet(CSheetFrame& sheet, std::function<void()> act)
{
    wxTheApp->CallAfter(
        [&sheet, act]
        {
            // Handles the events still pending from opening the sheet, so that act meets the pages
            // as a user would.
            wxTheApp->Yield(true);
            act();
            // A failed ASSERT in act returns from act alone, so this line is still reached and
            // ends the modal loop. Without it DoModal would wait for a user. A test that closes
            // the sheet itself is left alone.
            if (sheet.IsOpen()) sheet.PressButton(ID_SHEET_CANCEL);
        });
    return sheet.DoModal();
}

// Works a control as a mouse click would: the state changes first, then the event goes out,
// because wxWidgets sends none when a program sets a value. The handlers run before Click returns,
// so the caller can check the record at once. It does not ask whether the control is enabled.
void Click(wxWindow* pPage, int nId)
{
    wxWindow* pWnd = pPage->FindWindow(nId);
    ASSERT_NE(pWnd, nullptr) << nId;
    if (auto* pCheck = dynamic_cast<wxCheckBox*>(pWnd))
    {
        pCheck->SetValue(!pCheck->GetValue());
        wxCommandEvent e(wxEVT_CHECKBOX, nId);
        e.SetEventObject(pCheck);
        // The event carries the new state, since a handler may read it from the event and not from
        // the box.
        e.SetInt(pCheck->GetValue());
        pCheck->ProcessWindowEvent(e);
    }
    else if (auto* pRadio = dynamic_cast<wxRadioButton*>(pWnd))
    {
        // Setting a radio button clears the others of its group, so a handler that reads the whole
        // group sees just one button set.
        pRadio->SetValue(true);
        wxCommandEvent e(wxEVT_RADIOBUTTON, nId);
        e.SetEventObject(pRadio);
        pRadio->ProcessWindowEvent(e);
    }
    else if (auto* pButton = dynamic_cast<wxButton*>(pWnd))
    {
        wxCommandEvent e(wxEVT_BUTTON, nId);
        e.SetEventObject(pButton);
        pButton->ProcessWindowEvent(e);
    }
}

// Types into an edit as the user would (change notifications included).
void Type(wxWindow* pPage, int nId, const char* pszText)
{
    // The cast goes to wxTextEntry because the size box is a combo box and the others are plain
    // edits, and both offer this interface. SetValue replaces the whole content and sends the
    // change event, which ChangeValue would not.
    auto* pEdit = dynamic_cast<wxTextEntry*>(pPage->FindWindow(nId));
    ASSERT_NE(pEdit, nullptr) << nId;
    pEdit->SetValue(wxString::FromUTF8(pszText));
}

bool Checked(wxWindow* pPage, int nId)
{
    return IsItemChecked(pPage, nId) != FALSE;
}

// A control that does not exist counts as disabled. wxWidgets also reports a control as disabled
// while one of its parents is, so this is the state the user meets.
bool Enabled(wxWindow* pPage, int nId)
{
    wxWindow* pWnd = pPage->FindWindow(nId);
    return pWnd && pWnd->IsEnabled();
}

bool Shown(wxWindow* pPage, int nId)
{
    wxWindow* pWnd = pPage->FindWindow(nId);
    // IsShown gives the control's own flag, whether or not the page around it is visible.
    return pWnd && pWnd->IsShown();
}

// The first symbol of the document with at least that many text boxes.
int SymbolWithBoxes(CZarnDoc& doc, int nBoxes)
{
    CFigSymbolsLibrary* pSymbols = doc.GetFigSymbols();
    // The number of boxes has to match exactly, so asking for 1 passes over a symbol with three.
    // The search starts at index 2, and -1 means none was found, which is why callers check for a
    // result above 1.
    for (int i = 2; pSymbols && i < pSymbols->GetCount(); ++i)
        if (const CFigureSymbol* p = pSymbols->GetSymbol(i); p && p->GetTextBoxCount() == nBoxes)
            return i;
    return -1;
}

// Takes one box's part out of a text or format string, counting from 0: field 1 of "A\sect B\sect
// C" is "B". The space after the control word belongs to the separator.
CString Field(const CString& text, int n)
{
    CString out;
    GetNthField(text, "\\sect ", n, out);
    return out;
}

// The program's sample diagram, for its figure symbols.
class FigPagesTest : public testing::Test
{
protected:
    // Members are built in the order they are declared: the dialog services, then the document,
    // then the reference to it, then the copy of the global presets. That copy is taken before the
    // body may fill the table, so it holds the state the test found.
    FigPagesTest() : m_pDoc(CZarnDoc::CreateObject()), m_doc(*m_pDoc), m_presets(g_fillPresets)
    {
        RegisterFigPageStrings();
        if (g_fillPresets.GetCount() == 0) g_fillPresets.BuildDefaults();
        // Emptied first, so that the sample is read into a document without contents of its own.
        // If the sample cannot be read the document stays empty.
        m_doc.DeleteContents();
        std::string text;
        if (ReadWholeFile(TT_EDITOR_SAMPLE, text))
        {
            CMemArchive ar(text);
            SerializeZarnDoc(m_doc, ar);
        }
    }
    // The preset table is global and shared by all tests of the process, so it goes back to what
    // it was.
    ~FigPagesTest() override { g_fillPresets = m_presets; }
    // The messages the pages put up, oldest first. They are collected by the test services, so no
    // message box has to be answered.
    const std::vector<std::string>& Messages() const { return m_services.m_shell.m_texts; }

    // Declared first so that it exists before the document is created and goes away after it.
    CDialogTestServices m_services;
    std::unique_ptr<CZarnDoc> m_pDoc;
    CZarnDoc& m_doc;
    CFillPresetTable m_presets;
};
} // namespace

// ---- Behaviors ----

TEST_F(FigPagesTest, SnappingASizeAndSnappingItsEdgesExcludeEachOther)
{
    CTestFigSheet sheet(&m_doc, PAGE_BEHAVIORS);
    sheet.m_attr.m_nSymbol = 2;
    RunSheet(sheet,
             [&]
             {
                 CFTabBehaviors& page = sheet.m_behaviors;
                 CCheckListCtrl* pList = page.GetList();
                 ASSERT_NE(pList, nullptr);
                 ASSERT_EQ(pList->GetItemCount(), CFTabBehaviors::kItems);
                 EXPECT_EQ(pList->GetItemText(2), "Width snaps to grid");
                 // (item toggled, its partner): width and left-right edges,
                 // height and top-bottom edges.
                 const int pairs[][2] = {{2, 4}, {4, 2}, {3, 5}, {5, 3}};
                 for (const auto& p : pairs)
                 {
                     // Ticks set with SetCheck are carried into the record by UpdateData. Only
                     // ToggleCheck below acts like the user's click and brings the exclusion rule
                     // into play.
                     pList->SetCheck(p[1], TRUE);
                     pList->SetCheck(p[0], FALSE);
                     ASSERT_TRUE(page.UpdateData(TRUE));
                     pList->ToggleCheck(p[0]);
                     EXPECT_TRUE(pList->GetCheck(p[0])) << p[0];
                     EXPECT_FALSE(pList->GetCheck(p[1])) << p[0];
                 }
                 const DWORD w2 = sheet.m_attr.m_dwBehavior[1];
                 // The last toggles of the loop were item 4 for the width and item 5 for the
                 // height, so both edge flags are left set and both size flags clear.
                 EXPECT_EQ(w2 & (BF2_SNAP_WIDTH | BF2_SNAP_LR_EDGES), BF2_SNAP_LR_EDGES);
                 EXPECT_EQ(w2 & (BF2_SNAP_HEIGHT | BF2_SNAP_TB_EDGES), BF2_SNAP_TB_EDGES);
                 EXPECT_EQ(sheet.m_mask.m_dwBehaviorMask[1] & 0xC3u, 0xC3u);
                 EXPECT_TRUE(sheet.GetButton(ID_APPLY_NOW)->IsEnabled());

                 // "Keep sized to text" sets both of its bits.
                 pList->ToggleCheck(8);
                 // Compared with the whole constant, because a test for non-zero would already
                 // pass with one of the two bits set.
                 EXPECT_EQ(sheet.m_attr.m_dwBehavior[0] & BF1_SIZE_TO_TEXT, BF1_SIZE_TO_TEXT);
                 EXPECT_EQ(sheet.m_mask.m_dwBehaviorMask[0] & BF1_SIZE_TO_TEXT, BF1_SIZE_TO_TEXT);
             });
}

TEST_F(FigPagesTest, WrapToPreventMakesSoftLineBreaksHardAndBack)
{
    CTestFigSheet sheet(&m_doc, PAGE_BEHAVIORS);
    sheet.m_attr.m_nSymbol = 2;
    SetStyleFlag(sheet.m_attr.m_dwBehavior, BF1_LONG_WRAP, 0, 1);
    // Holds a soft and a hard break in the first box and a soft one in the second, so the checks
    // show that the conversion goes past \sect into later boxes.
    sheet.m_strText = "one\\softline two\\line three\\sect four\\softline five";
    RunSheet(sheet,
             [&]
             {
                 CFTabBehaviors& page = sheet.m_behaviors;
                 EXPECT_TRUE(Checked(&page, IDC_LONG_WRAP));
                 Click(&page, IDC_LONG_PREVENT);
                 EXPECT_FALSE(Checked(&page, IDC_LONG_WRAP));
                 EXPECT_EQ(sheet.m_attr.m_dwBehavior[0] & BF1_LONG_GROUP, BF1_LONG_PREVENT);
                 EXPECT_EQ(sheet.m_mask.m_dwBehaviorMask[0] & BF1_LONG_GROUP, BF1_LONG_GROUP);
                 // Searching for "\line" does not hit "\softline", because the backslash must
                 // stand directly before the "l". The two searches therefore tell the kinds of
                 // break apart.
                 EXPECT_EQ(sheet.m_strText.Find("\\softline"), -1) << sheet.m_strText.GetString();
                 EXPECT_NE(sheet.m_strText.Find("four\\line"), -1) << sheet.m_strText.GetString();
                 // Expanding keeps the breaks as they are; wrapping makes
                 // them soft again.
                 Click(&page, IDC_LONG_EXPAND);
                 EXPECT_EQ(sheet.m_strText.Find("\\softline"), -1);
                 Click(&page, IDC_LONG_WRAP);
                 // Wrapping softens every break, including the one before "three" that was hard at
                 // the start. Which breaks were soft before is not remembered, so the round trip
                 // does not restore the original text.
                 EXPECT_EQ(sheet.m_strText.Find("\\line"), -1) << sheet.m_strText.GetString();
             });
}

TEST_F(FigPagesTest, SeveralFiguresShowNoExpansionUntilOneIsPickedAndALabelGreysIt)
{
    CTestFigSheet sheet(&m_doc, PAGE_BEHAVIORS);
    sheet.m_attr.m_nSymbol = 2;
    // Marks the record as standing for several figures, whose settings may differ, so the page
    // must not present one growth direction as common to all.
    sheet.m_bFromSelection = 1;
    RunSheet(sheet,
             [&]
             {
                 CFTabBehaviors& page = sheet.m_behaviors;
                 for (int nId : {IDC_GROW_RIGHT, IDC_GROW_HCENTER, IDC_GROW_LEFT})
                     EXPECT_FALSE(Checked(&page, nId)) << nId;
                 Click(&page, IDC_GROW_LEFT);
                 EXPECT_TRUE(Checked(&page, IDC_GROW_LEFT));
                 EXPECT_EQ(sheet.m_attr.m_dwBehavior[0] & BF1_GROW_H_GROUP, BF1_GROW_LEFT);
                 EXPECT_FALSE(Checked(&page, IDC_GROW_UP)) << "the other group stays blank";
                 EXPECT_TRUE(Enabled(&page, IDC_GROW_UP));
                 sheet.m_bLabel = 1;
                 // The label flag is set behind the page's back while it is open, so the controls
                 // have to be refreshed from the sheet before their state is checked.
                 page.UpdateData(FALSE);
                 EXPECT_FALSE(Enabled(&page, IDC_GROW_UP));
                 EXPECT_FALSE(Enabled(&page, IDC_GROW_LEFT));
                 EXPECT_TRUE(Enabled(&page, IDC_LONG_WRAP));
                 EXPECT_FALSE(page.GetList()->IsCheckEnabled(9));
             });
}

// ---- Text ----

TEST_F(FigPagesTest, AThreeBoxSymbolKeepsBoxTwosFontInTheSecondFormatField)
{
    const int nSymbol = SymbolWithBoxes(m_doc, 3);
    ASSERT_GT(nSymbol, 1);
    CTestFigSheet sheet(&m_doc, PAGE_TEXT);
    sheet.m_attr.m_nSymbol = nSymbol;
    sheet.m_strText = "A\\sect B\\sect C";
    RunSheet(sheet,
             [&]
             {
                 CFTabText& page = sheet.m_text;
                 EXPECT_TRUE(page.UsesBoxFormats());
                 EXPECT_TRUE(Enabled(&page, IDC_TEXT_BOX_SPIN));
                 // The spin counts from 1 and m_nBox from 0, so position 2 selects box 1, whose
                 // text is "B".
                 page.OnBoxSpin(2);
                 EXPECT_EQ(page.m_nBox, 1);
                 EXPECT_EQ(page.GetTextEdit()->GetValue(), "B");
                 // A copy, not a reference, so that it still holds the old weight after the click.
                 const LOGFONT lfBefore = sheet.m_attr.m_font.m_lf;
                 Click(&page, IDC_TEXT_BOLD);
                 EXPECT_TRUE(sheet.m_bChangeAll);
                 EXPECT_TRUE(sheet.m_mask.m_bFont);
                 CTextFormat fmt;
                 fmt.InitFromText(Field(sheet.m_strTextInits, 1));
                 // 400 is the normal weight, so bold must lie above it. The first box is checked
                 // with "at most" because a weight of 0, which leaves the choice to the system, is
                 // not bold either.
                 EXPECT_GT(fmt.m_lf.lfWeight, 400) << sheet.m_strTextInits.GetString();
                 CTextFormat first;
                 first.InitFromText(Field(sheet.m_strTextInits, 0));
                 EXPECT_LE(first.m_lf.lfWeight, 400) << sheet.m_strTextInits.GetString();
                 EXPECT_EQ(sheet.m_attr.m_font.m_lf.lfWeight, lfBefore.lfWeight)
                     << "the record keeps its font";

                 // A new size goes to the same field.
                 Type(&page, IDC_TEXT_SIZE, "20");
                 // Typing alone does not store the size. The commit reads the box and writes the
                 // number into the format field.
                 page.CommitPageData();
                 fmt.InitFromText(Field(sheet.m_strTextInits, 1));
                 // Only the amount matters here: a negative height is the usual way to give a
                 // character height, so the sign is dropped.
                 EXPECT_EQ(std::abs((int)fmt.m_lf.lfHeight), 20)
                     << sheet.m_strTextInits.GetString();
             });
}

TEST_F(FigPagesTest, AOneBoxSymbolEditsTheRecordsFontAndTheTextIsEscaped)
{
    CTestFigSheet sheet(&m_doc, PAGE_TEXT);
    // The document is searched before the sheet opens, so a sample without such a symbol stops the
    // test with no window up.
    sheet.m_attr.m_nSymbol = SymbolWithBoxes(m_doc, 1);
    ASSERT_GT(sheet.m_attr.m_nSymbol, 1);
    RunSheet(sheet,
             [&]
             {
                 CFTabText& page = sheet.m_text;
                 EXPECT_FALSE(page.UsesBoxFormats());
                 EXPECT_FALSE(Enabled(&page, IDC_TEXT_BOX_SPIN));
                 Click(&page, IDC_TEXT_ITALIC);
                 EXPECT_TRUE(sheet.m_attr.m_font.m_lf.lfItalic);
                 EXPECT_FALSE(sheet.m_bChangeAll);
                 // The per-box formats stay empty with a single box, since the record's font is
                 // the only place its format is kept.
                 EXPECT_TRUE(sheet.m_strTextInits.IsEmpty());

                 // What the user types is text, never a control word.
                 Type(&page, IDC_TEXT_EDIT, "a\\b {c}\nd");
                 EXPECT_TRUE(sheet.m_mask.m_bText);
                 // Each special character is escaped on the way in: the backslash is doubled, each
                 // brace gets a backslash, and the newline becomes "\line ". The edit itself goes
                 // on showing what was typed.
                 EXPECT_EQ(sheet.m_strText, "a\\\\b \\{c\\}\\line d");
                 EXPECT_EQ(page.GetTextEdit()->GetValue(), "a\\b {c}\nd");

                 // Right alignment moves the figure's growth to the left.
                 Click(&page, IDC_TEXT_RIGHT);
                 // Only the low three bits are compared, so the rest of the format word, such as
                 // the vertical alignment, does not affect the check.
                 EXPECT_EQ(sheet.m_attr.m_wTextFormat & 7, 1);
                 EXPECT_TRUE(sheet.m_mask.m_bTextFormat);
             });
}

TEST_F(FigPagesTest, RefusedSizesAndTextsSayWhyAndKeepThePage)
{
    CTestFigSheet sheet(&m_doc, PAGE_TEXT);
    sheet.m_attr.m_nSymbol = SymbolWithBoxes(m_doc, 1);
    RunSheet(sheet,
             [&]
             {
                 CFTabText& page = sheet.m_text;
                 // 3 is just below the smallest size allowed, 4.
                 Type(&page, IDC_TEXT_SIZE, "3");
                 EXPECT_FALSE(page.UpdateData(TRUE));
                 ASSERT_FALSE(Messages().empty());
                 EXPECT_EQ(Messages().back(), "Enter a valid font size between 4 and 128");
                 // Leaving the page validates it first, so the refused size also keeps the sheet
                 // from switching to another page.
                 EXPECT_FALSE(sheet.SetActivePage(PAGE_FILL));
                 Type(&page, IDC_TEXT_SIZE, "12");
                 EXPECT_TRUE(page.UpdateData(TRUE));
                 // A size typed in the box is stored as a negative height, so 12 becomes -12.
                 EXPECT_EQ(sheet.m_attr.m_font.m_lf.lfHeight, -12);

                 // 4096 characters are more than a text may hold.
                 const size_t nBefore = Messages().size();
                 // ChangeValue sends no event, so the edited flag is set by hand on the next line.
                 // Without that flag the page would have no sign that there is a new text to
                 // check.
                 page.GetTextEdit()->ChangeValue(std::string(4096, 'x'));
                 page.m_bTextEdited = 1;
                 EXPECT_FALSE(page.UpdateData(TRUE));
                 ASSERT_EQ(Messages().size(), nBefore + 1);
                 EXPECT_EQ(Messages().back(), "Text is too long");
                 // A refused text must leave the sheet's text as it was, here empty, and not store
                 // a shortened one.
                 EXPECT_TRUE(sheet.m_strText.IsEmpty());
             });
}

TEST_F(FigPagesTest, TheFontDialogsPixelsComeBackAsPointsAtTheDisplaysResolution)
{
    // A dialog that answers with a 32-pixel font on a 96 dpi display.
    class CPage : public CFTabText
    {
    public:
        using CFTabText::CFTabText;
        // Keeps the font the page passed in, so that the conversion towards the dialog can be
        // checked as well as the one back.
        LOGFONT m_lfAsked{};

    protected:
        // Takes the place of the real dialog, which would wait for a user. It answers in pixels,
        // as the page expects of RunFontDialog, and TRUE stands for OK.
        BOOL RunFontDialog(LOGFONT& lf) override
        {
            m_lfAsked = lf;
            lf.lfHeight = -32;
            std::strcpy(lf.lfFaceName, "Courier New");
            return TRUE;
        }
    };
    DisplayMetrics m;
    // The resolution is fixed so that the sums are the same on any machine. At 96 dpi a point is
    // 96/72 of a pixel.
    m.dpiY = 96;
    SetDisplayMetrics(m);
    CTestFigSheet sheet(&m_doc, PAGE_FILL);
    sheet.m_attr.m_nSymbol = SymbolWithBoxes(m_doc, 1);
    sheet.m_attr.m_font.m_lf.lfHeight = -12;
    CPage page(&sheet);
    // Added after the five regular pages, so its index is 5. The sheet starts on the Fill page,
    // and the test then switches to this one.
    sheet.AddPage(&page);
    RunSheet(sheet,
             [&]
             {
                 ASSERT_TRUE(sheet.SetActivePage(5));
                 page.OnFontDialog();
                 EXPECT_EQ(page.m_lfAsked.lfHeight, -16) << "12 points are 16 pixels";
                 // 32 pixels are 32 * 72 / 96 = 24 points. The height is positive straight after
                 // the dialog and turns into -24 when UpdateData reads the size box below, so the
                 // two checks differ in sign on purpose.
                 EXPECT_EQ(sheet.m_attr.m_font.m_lf.lfHeight, 24);
                 EXPECT_STREQ(sheet.m_attr.m_font.m_lf.lfFaceName, "Courier New");
                 EXPECT_TRUE(sheet.m_mask.m_bFont);
                 EXPECT_EQ(page.GetSizeCombo()->GetValue(), "24");
                 ASSERT_TRUE(page.UpdateData(TRUE));
                 EXPECT_EQ(sheet.m_attr.m_font.m_lf.lfHeight, -24);
             });
    // The metrics are global, so they are reset for the tests that follow. A failed ASSERT inside
    // the sheet's function does not skip this line.
    ResetDisplayMetrics();
}

TEST_F(FigPagesTest, TheFontDialogStartsOnTheFontsFaceAndPointSize)
{
    struct Case
    {
        LONG height; // pixels
        const char* face;
        int dpi;
        double points;
        const char* shownFace;
    };
    // Points are pixels * 72 / dpi: 16 * 72 / 96 = 12, and 25 * 72 / 120 = 15. The second row
    // would give 18.75 if the resolution were ignored and 96 assumed.
    const Case cases[] = {
        {-16, "Courier New", 96, 12, "Courier New"},
        {-25, "Times New Roman", 120, 15, "Times New Roman"},
        {0, "", 96, 8, "Arial"}, // nothing chosen yet: the default font
    };
    for (const Case& c : cases)
    {
        // Zeroed first, so that weight, italic and the other fields stay at their defaults and
        // only height and face vary between the cases.
        LOGFONT lf{};
        lf.lfHeight = c.height;
        std::strcpy(lf.lfFaceName, c.face);
        const wxFont font = FontDialogStartFont(lf, c.dpi);
        ASSERT_TRUE(font.IsOk()) << c.face;
        EXPECT_DOUBLE_EQ(font.GetFractionalPointSize(), c.points) << c.face;
        EXPECT_EQ(font.GetFaceName().utf8_string(), c.shownFace);
    }
}

// ---- Auto-Label ----

TEST_F(FigPagesTest, AnAutoLabelTextTooLongSaysSo)
{
    CTestFigSheet sheet(&m_doc, PAGE_AUTOLABEL);
    // The text edit is tried in style mode with automatic labels switched on, the state in which
    // it is enabled.
    sheet.m_nMode = FIGSHEET_STYLES;
    sheet.m_bAutoLabel = 1;
    sheet.m_strAutoLabelText = "Name\\sect Second";
    RunSheet(sheet,
             [&]
             {
                 CFTabAutoLabel& page = sheet.m_autoLabel;
                 EXPECT_EQ(page.GetTextEdit()->GetValue(), "Name");
                 EXPECT_TRUE(Enabled(&page, IDC_AUTOLABEL_EDIT));
                 Type(&page, IDC_AUTOLABEL_EDIT, "Pump {1}");
                 // Only the first field is rewritten. The braces are escaped and "Second" after
                 // the separator stays, although the edit never showed it.
                 EXPECT_EQ(sheet.m_strAutoLabelText, "Pump \\{1\\}\\sect Second");
                 EXPECT_TRUE(sheet.m_mask.m_bStyleFlags[FSMASK_AUTOLABELTEXT]);

                 page.GetTextEdit()->ChangeValue(std::string(4096, 'y'));
                 // Set by hand because ChangeValue does not notify the page.
                 page.m_bTextEdited = 1;
                 EXPECT_FALSE(page.UpdateData(TRUE));
                 ASSERT_FALSE(Messages().empty());
                 EXPECT_EQ(Messages().back(), "Text is too long");
                 EXPECT_EQ(sheet.m_strAutoLabelText, "Pump \\{1\\}\\sect Second");

                 // An acceptable text goes back into the edit first, so that the click below is
                 // not held up by the one just refused.
                 page.GetTextEdit()->ChangeValue("Pump");
                 Click(&page, IDC_AUTOLABEL_CHECK);
                 EXPECT_FALSE(sheet.m_bAutoLabel);
                 EXPECT_TRUE(sheet.m_mask.m_bStyleFlags[FSMASK_AUTOLABEL]);
                 // Switching automatic labels off greys the text edit along with it.
                 EXPECT_FALSE(Enabled(&page, IDC_AUTOLABEL_EDIT));
             });
}

// ---- Connections ----

TEST_F(FigPagesTest, TenAddsPlaceTheCentreThenTheDiagonalAndDeletingTheLastSelectsTheNewLast)
{
    // No points are given to the sheet, so the page starts with nothing selected, index -1, and
    // with its name edit and Delete greyed.
    CTestFigSheet sheet(&m_doc, PAGE_CONNECT);
    sheet.m_attr.m_nSymbol = SymbolWithBoxes(m_doc, 1);
    RunSheet(sheet,
             [&]
             {
                 CFTabConnect& page = sheet.m_connect;
                 EXPECT_EQ(page.m_nPoint, -1);
                 EXPECT_FALSE(Enabled(&page, IDC_CONPT_DELETE));
                 EXPECT_FALSE(Enabled(&page, IDC_CONPT_NAME));
                 for (int i = 0; i < 10; ++i)
                     page.OnAdd();
                 CConPtList& points = sheet.m_conPts;
                 // The centre, then 100 to 800 thousandths on the diagonal
                 // (500 is the centre, already taken).
                 ASSERT_EQ(points.GetCount(), 8);
                 const int steps[] = {500, 100, 200, 300, 400, 600, 700, 800};
                 for (int i = 0; i < 8; ++i)
                 {
                     const CFloatPoint& p = points.GetAt(i)->m_pos;
                     // The factor turns thousandths into the 2048 units of a symbol: 500 gives
                     // 1024, the centre, and 100 gives 204.8.
                     EXPECT_FLOAT_EQ(p.m_fX, steps[i] * 2.048f) << i;
                     EXPECT_FLOAT_EQ(p.m_fY, steps[i] * 2.048f) << i;
                 }
                 EXPECT_EQ(page.m_nPoint, 0) << "the last Add selects the centre";
                 EXPECT_TRUE(sheet.m_mask.m_bConPts);
                 EXPECT_EQ(GetCtrlText(&page, IDC_CONPT_COUNT), "(1 of 8)");

                 // The spin counts from 1, so position 8 is the point at index 7, the last one.
                 page.OnSpin(8);
                 EXPECT_EQ(page.m_nPoint, 7);
                 // The name is typed just before the point is deleted, so the deletion also has to
                 // cope with an edit that belongs to the point going away.
                 Type(&page, IDC_CONPT_NAME, "Outlet");
                 page.OnDelete();
                 EXPECT_EQ(points.GetCount(), 7);
                 // The index deleted was 7 and no longer exists, so the selection moves to 6, the
                 // new last point.
                 EXPECT_EQ(page.m_nPoint, 6);
                 EXPECT_EQ(GetCtrlText(&page, IDC_CONPT_COUNT), "(7 of 7)");
                 while (points.GetCount() > 0)
                     page.OnDelete();
                 // With the last point gone the selection returns to -1, the same state as on
                 // opening.
                 EXPECT_EQ(page.m_nPoint, -1);
                 EXPECT_FALSE(Enabled(&page, IDC_CONPT_DELETE));
             });
}

TEST_F(FigPagesTest, ThePointsNameAndTheInverseBoxesGoToTheListAndTheRecord)
{
    CTestFigSheet sheet(&m_doc, PAGE_CONNECT);
    sheet.m_attr.m_nSymbol = SymbolWithBoxes(m_doc, 1);
    // The points are in the list before the sheet opens, so the page starts on the first one and
    // shows "In".
    sheet.m_conPts.Add(CFloatPoint(0, 1024), "In", 0, 0, -1);
    sheet.m_conPts.Add(CFloatPoint(2048, 1024), "Out", 1, 0, -1);
    RunSheet(sheet,
             [&]
             {
                 CFTabConnect& page = sheet.m_connect;
                 EXPECT_EQ(GetCtrlText(&page, IDC_CONPT_NAME), "In");
                 EXPECT_TRUE(Checked(&page, IDC_CONPT_TERMINATE));
                 Click(&page, IDC_CONPT_TERMINATE);
                 // The box says the opposite of the flag: it was ticked while BF1_CONPT_NO_CUT was
                 // clear, and unticking it sets the bit. The mask must carry the bit as well, so
                 // that the change is known to be wanted.
                 EXPECT_TRUE(sheet.m_attr.m_dwBehavior[0] & BF1_CONPT_NO_CUT);
                 EXPECT_TRUE(sheet.m_mask.m_dwBehaviorMask[0] & BF1_CONPT_NO_CUT);
                 EXPECT_FALSE(sheet.m_attr.m_dwBehavior[0] & BF1_NO_CENTER_CONNECT);

                 Type(&page, IDC_CONPT_NAME, "Inlet");
                 EXPECT_TRUE(sheet.m_mask.m_bConPts);
                 // Moving to the second point must not lose the name just typed. It has to be
                 // found on the point at index 0, the one that was selected while typing.
                 page.OnSpin(2);
                 EXPECT_EQ(sheet.m_conPts.GetAt(0)->m_strName, "Inlet");
                 EXPECT_TRUE(Checked(&page, IDC_CONPT_REMOVE_UNUSED));

                 // The document's snapping takes effect at once.
                 const BOOL bGrid = m_doc.m_bAlignToGridConPts;
                 Click(&page, IDC_CONPT_SNAP_GRID);
                 EXPECT_NE(m_doc.m_bAlignToGridConPts, bGrid);
             });
}

TEST_F(FigPagesTest, SeveralFiguresOrAJunctionLockTheConnectionsPage)
{
    for (int nCase = 0; nCase < 2; ++nCase)
    {
        CTestFigSheet sheet(&m_doc, PAGE_CONNECT);
        sheet.m_attr.m_nSymbol = SymbolWithBoxes(m_doc, 1);
        sheet.m_conPts.Add(CFloatPoint(0, 1024), "In", 0, 0, -1);
        (nCase == 0 ? sheet.m_bFromSelection : sheet.m_bJunction) = 1;
        RunSheet(sheet,
                 [&]
                 {
                     CFTabConnect& page = sheet.m_connect;
                     // The sample is in the list too, so points can be neither edited through the
                     // controls nor dragged with the mouse.
                     for (int nId : {IDC_CONPT_ADD, IDC_CONPT_DELETE, IDC_CONPT_NAME,
                                     IDC_CONPT_TERMINATE, IDC_CONPT_SNAP_GRID, IDC_CONPT_SAMPLE})
                         EXPECT_FALSE(Enabled(&page, nId)) << nCase << " " << nId;
                 });
    }
}

// ---- Fill ----

TEST_F(FigPagesTest, TheFillTypeBlendAndSpinsFollowTheirRules)
{
    CTestFigSheet sheet(&m_doc, PAGE_FILL);
    sheet.m_attr.m_nSymbol = 2;
    // The platform is 30 and the centre 60, so that the checks can tell which of the two values
    // the shared edit is showing and changing.
    sheet.m_attr.m_fill.m_nFillType = FILL_LINEAR;
    sheet.m_attr.m_fill.m_nFillGradientBlend = FILL_BLEND_PLATFORM;
    sheet.m_attr.m_fill.m_nFillPlatform = 30;
    sheet.m_attr.m_fill.m_nFillLinearGradientCenter = 60;
    sheet.m_attr.m_fill.m_nFillLinearGradientAngle = 355;
    RunSheet(sheet,
             [&]
             {
                 CFTabFill& page = sheet.m_fill;
                 // The centre edit shows the platform while Platform is on.
                 EXPECT_EQ(GetCtrlText(&page, IDC_FILL_CENTER), "30");
                 EXPECT_TRUE(Shown(&page, IDC_FILL_ANGLE));
                 EXPECT_FALSE(Shown(&page, IDC_FILL_X));

                 page.OnSpin(IDC_FILL_ANGLE_SPIN, true);
                 // A step up from 355 would give 360, which is past the largest angle, 359. The
                 // value stays where it is and does not wrap round to 0.
                 EXPECT_EQ(sheet.m_attr.m_fill.m_nFillLinearGradientAngle, 355);
                 EXPECT_EQ(GetCtrlText(&page, IDC_FILL_ANGLE), "355");
                 page.OnSpin(IDC_FILL_CENTER_SPIN, true);
                 // The spin moves in steps of 5 and changes the value on show, so the platform
                 // goes from 30 to 35 while the hidden centre keeps its 60.
                 EXPECT_EQ(sheet.m_attr.m_fill.m_nFillPlatform, 35);
                 EXPECT_EQ(sheet.m_attr.m_fill.m_nFillLinearGradientCenter, 60);

                 Click(&page, IDC_FILL_PATH);
                 EXPECT_EQ(sheet.m_attr.m_fill.m_nFillType, FILL_PATH);
                 // A path fill does not offer the platform blend, so choosing it has to replace
                 // that blend with the linear one. Otherwise the record would hold a blend that no
                 // visible button shows.
                 EXPECT_EQ(sheet.m_attr.m_fill.m_nFillGradientBlend, FILL_BLEND_LINEAR);
                 EXPECT_TRUE(Checked(&page, IDC_FILL_BLEND_LINEAR));
                 EXPECT_TRUE(sheet.m_mask.m_fillMask.m_bSettings);
                 EXPECT_TRUE(Shown(&page, IDC_FILL_X));
                 EXPECT_FALSE(Shown(&page, IDC_FILL_ANGLE));
                 EXPECT_FALSE(Shown(&page, IDC_FILL_BLEND_PLATFORM));
                 // The sample holds its own copy of the fill, so it is checked apart from the
                 // record.
                 EXPECT_EQ(page.GetSample()->m_fill.m_nFillType, FILL_PATH);
             });
}

TEST_F(FigPagesTest, AnAngleOutsideItsRangeNamesDegreesWithoutPercentSigns)
{
    CTestFigSheet sheet(&m_doc, PAGE_FILL);
    sheet.m_attr.m_fill.m_nFillType = FILL_LINEAR;
    RunSheet(sheet,
             [&]
             {
                 CFTabFill& page = sheet.m_fill;
                 // 400 lies above the limit of 359. Typing sends the change event, which sets the
                 // edited flag checked on the next line.
                 Type(&page, IDC_FILL_ANGLE, "400");
                 EXPECT_EQ(page.m_bAngleEdited, 1);
                 EXPECT_FALSE(page.UpdateData(TRUE));
                 ASSERT_FALSE(Messages().empty());
                 EXPECT_EQ(Messages().back(), "Enter a valid angle between 0 and 359");
                 Type(&page, IDC_FILL_CENTER, "101");
                 Type(&page, IDC_FILL_ANGLE, "90");
                 EXPECT_FALSE(page.UpdateData(TRUE));
                 EXPECT_EQ(Messages().back(), "Enter a valid percentage between 0% and 100%");
                 // The angle is stored although the same UpdateData failed on the percentage, so a
                 // failed exchange may already have taken over the valid values.
                 EXPECT_EQ(sheet.m_attr.m_fill.m_nFillLinearGradientAngle, 90);
             });
}

TEST_F(FigPagesTest, ColoursPresetsAndPictures)
{
    CTestFigSheet sheet(&m_doc, PAGE_FILL);
    sheet.m_attr.m_fill.m_nFillType = FILL_LINEAR;
    RunSheet(sheet,
             [&]
             {
                 CFTabFill& page = sheet.m_fill;
                 // The end colour is the solid colour: either picker sets it.
                 CColorPicker* pTo = page.GetColorPicker(IDC_FILL_TO);
                 ASSERT_NE(pTo, nullptr);
                 pTo->SetColor(RGB(10, 20, 30));
                 // The handler is called directly, since here the picker's colour is set by the
                 // program and not chosen by a user.
                 page.OnColorPicked(IDC_FILL_TO);
                 EXPECT_EQ(sheet.m_attr.m_fill.m_crFillColorSolid, RGB(10, 20, 30));
                 EXPECT_EQ(page.GetColorPicker(IDC_FILL_COLOR)->GetColor(), RGB(10, 20, 30));
                 EXPECT_TRUE(sheet.m_mask.m_fillMask.m_bColor);
                 // Only the colour that was picked may be flagged. A flag on the starting colour
                 // would make Apply write that one as well.
                 EXPECT_FALSE(sheet.m_mask.m_fillMask.m_bColorFrom);

                 // A preset applies only what it covers and selects its name.
                 const CFillPreset* pPreset = g_fillPresets.GetAt(2);
                 ASSERT_NE(pPreset, nullptr);
                 auto* pCombo = dynamic_cast<wxComboBox*>(page.FindWindow(IDC_FILL_PRESETS));
                 ASSERT_NE(pCombo, nullptr);
                 // The search is case-sensitive, so a name that differs only in case is not taken
                 // for the preset.
                 const int n = pCombo->FindString(pPreset->m_strName.GetString(), true);
                 ASSERT_NE(n, wxNOT_FOUND);
                 pCombo->SetSelection(n);
                 page.OnPresetChosen();
                 EXPECT_TRUE(pPreset->Matches(sheet.m_attr.m_fill));
                 // The flags are integers, so both sides are reduced to true or false before they
                 // are compared.
                 EXPECT_EQ(!!sheet.m_mask.m_fillMask.m_bSettings, !!pPreset->m_mask.m_bSettings);
                 EXPECT_EQ(pCombo->GetStringSelection(), pPreset->m_strName.GetString());

                 // A picture figure offers no fill and solid only.
                 sheet.m_attr.m_nPictureType = 1;
                 sheet.m_attr.m_hPicture = 1;
                 page.UpdateData(FALSE);
                 EXPECT_TRUE(Enabled(&page, IDC_FILL_NONE));
                 EXPECT_TRUE(Enabled(&page, IDC_FILL_SOLID));
                 EXPECT_FALSE(Enabled(&page, IDC_FILL_LINEAR));
                 EXPECT_FALSE(Enabled(&page, IDC_FILL_PATH));
                 EXPECT_FALSE(Enabled(&page, IDC_FILL_PRESETS));
                 // Both go back to 0 before the sheet closes, so that the record does not keep a
                 // handle that belongs to no picture.
                 sheet.m_attr.m_nPictureType = 0;
                 sheet.m_attr.m_hPicture = 0;
             });
}

// ---- the pages as they look ----

// One page per run, so that each shot is the process's first window.
class FigPageLookTest : public FigPagesTest, public testing::WithParamInterface<int>
{
};

TEST_P(FigPageLookTest, ThePageAsItLooks)
{
    const int nPage = GetParam();
    // In the order of the PAGE_ constants, because the test's parameter picks the name as well as
    // the starting page.
    const char* names[] = {"fig_page_text", "fig_page_connections", "fig_page_behaviors",
                           "fig_page_autolabel", "fig_page_fill"};
    const int nSymbol = SymbolWithBoxes(m_doc, 3);
    CTestFigSheet sheet(&m_doc, nPage);
    // The search gives -1 when no symbol has three boxes, and symbol 2 is used then, so the
    // picture is still taken.
    sheet.m_attr.m_nSymbol = nSymbol > 1 ? nSymbol : 2;
    sheet.m_nWidth = 512;
    sheet.m_nHeight = 256;
    sheet.m_strText = "Pump\\sect 12 bar\\sect P-101";
    sheet.m_conPts.Add(CFloatPoint(0, 1024), "In", 0, 0, -1);
    sheet.m_conPts.Add(CFloatPoint(2048, 1024), "Out", 0, 0, -1);
    sheet.m_attr.m_fill.m_nFillType = FILL_LINEAR;
    sheet.m_attr.m_fill.m_crFillColorFrom = RGB(255, 230, 150);
    sheet.m_attr.m_fill.m_crFillColorSolid = RGB(60, 120, 210);
    // The Auto-Label page is shown in style mode, where its controls are in use. The other pages
    // are shown as in a figure's properties.
    sheet.m_nMode = nPage == PAGE_AUTOLABEL ? FIGSHEET_STYLES : FIGSHEET_PROPERTIES;
    sheet.m_bAutoLabel = 1;
    sheet.m_strAutoLabelText = "P-\\{n\\}";
    RunSheet(sheet,
             [&]
             {
                 EXPECT_EQ(sheet.GetActiveIndex(), nPage);
                 EXPECT_TRUE(ScreenShot(&sheet, names[nPage]).IsOk());
             });
}

// A new page needs its constant here and its name in the list of the test above, at the same
// position.
INSTANTIATE_TEST_SUITE_P(Pages, FigPageLookTest,
                         testing::Values(PAGE_TEXT, PAGE_CONNECT, PAGE_BEHAVIORS, PAGE_AUTOLABEL,
                                         PAGE_FILL));
