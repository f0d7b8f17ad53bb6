// The value, pattern, curvature and command pickers in real windows (run
// under xvfb-run): the preset tables both ways, the current cell as the
// palette opens, a choice's value and notice, and the toolbar's pickers in
// the main window on the sample diagram, where "Heavy" sets the selected
// connector's width. With TT_RENDER_PNG_DIR set, the property bar and an
// open width palette are written there as screenshots.
#include "editor/dialogs/common/data_exchange.h"
#include "editor/dialogs/command_dialogs/dialog_services.h"
#include "editor/dialogs/pickers/flow_symbol_picker.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/dialogs/pickers/toolbar_picker_factory.h"
#include "editor/dialogs/pickers/value_pickers.h"
#include "editor/editing/undo_engine.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/sys_colors.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace
{
// A frame whose panel holds placeholder buttons for pickers to take the
// place of, and records the notifications: (id, code).
class CPickerFrame
{
public:
    // The recorder skips the event after noting it, so other handlers still see the notification
    // and Count reads the same traffic that a real parent window would.
    CPickerFrame()
    {
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Pickers", wxPoint(20, 20), wxSize(420, 320));
        m_pPanel = new wxPanel(m_pFrame);
        m_pPanel->Bind(EVT_CONTROL_NOTIFY,
                       [this](wxCommandEvent& e)
                       {
                           m_notes.push_back({e.GetId(), e.GetInt()});
                           e.Skip();
                       });
        m_pFrame->Show();
    }
    // A wxFrame is ended with Destroy and not with delete; the panel and the controls on it go
    // with the frame.
    ~CPickerFrame() { m_pFrame->Destroy(); }
    // Returns a picker that has no window yet. The test has to call its Create with the same id
    // and the frame's panel, because Create finds the placeholder by that id. The row comes from
    // the id, so 101 lands at y = 10 + 30 * 5 = 160 and neighbouring ids do not overlap.
    template <class T> T* Place(int nId)
    {
        new wxButton(m_pPanel, nId, "", wxPoint(10, 10 + 30 * (nId % 8)), wxSize(80, 24));
        return new T;
    }
    int Count(int nId, int nCode) const
    {
        int n = 0;
        // The match is added as 0 or 1, so a notification that arrives twice counts as 2 and fails
        // the tests that expect exactly one.
        for (const auto& [id, code] : m_notes)
            n += id == nId && code == nCode;
        return n;
    }
    wxFrame* m_pFrame;
    wxPanel* m_pPanel;
    std::vector<std::pair<int, int>> m_notes;
};

// Opens the palette as a press would, notes the current cell, closes it.
WORD CurrentCellAtOpen(CPickerButton& picker)
{
    picker.Open();
    // Open works out the current cell from the picker's stored value, so the cell is read right
    // after it, before closing the palette can have any effect on it.
    const WORD nCur = picker.m_nPopupCur;
    if (CPalettePopup* pPopup = picker.m_palette.GetPopup()) pPopup->Close();
    // Lets the events of the closing palette run before the next Open. Passing true makes a nested
    // yield return quietly instead of raising an error.
    wxTheApp->Yield(true);
    return nCur;
}

TEST(ValuePickers, PresetTablesMapExactValuesToTheirTextsAndBack)
{
    // A table may list just some of its presets here: the first and last ids are enough to show
    // that ids and values have not slipped against each other.
    const struct
    {
        std::unique_ptr<CValuePicker> pPicker;
        std::vector<std::pair<int, int>> presets; // string id, value
    } cases[] = {
        {std::make_unique<CLineWidthPicker>(),
         {{35760, 0}, {35761, 2}, {35762, 3}, {35763, 5}, {35764, 11}}},
        {std::make_unique<CFlowSizePicker>(), {{35770, 11}, {35773, 43}}},
        {std::make_unique<CEndSizePicker>(), {{35780, 18}, {35782, 53}}},
        {std::make_unique<CQualityPicker>(), {{35790, 50}, {35793, 100}}},
        {std::make_unique<CCornerRadiusPicker>(), {{35800, 14}, {35803, 114}}},
        {std::make_unique<CLoopRadiusPicker>(), {{35804, 11}, {35807, 57}}},
        {std::make_unique<CFlowSpacingPicker>(), {{35810, 21}, {35812, 85}}},
        {std::make_unique<CAnglePicker>(), {{35820, 0}, {35822, 90}, {35827, 315}}},
    };
    for (const auto& c : cases)
    {
        for (const auto& [nString, nValue] : c.presets)
        {
            EXPECT_EQ(c.pPicker->ValueToCommand(nValue), nString) << nValue;
            EXPECT_EQ(c.pPicker->CommandToValue(nString), nValue) << nString;
        }
        // No table holds the value 4. The widths go from 3 to 5, so 4 also shows that there is no
        // rounding to the nearest preset.
        EXPECT_EQ(c.pPicker->ValueToCommand(4), 0xFFFF);
        // The id just below the first one, 35760, belongs to no table, so the lookup has to give
        // -1 for each picker.
        EXPECT_EQ(c.pPicker->CommandToValue(35759), -1);
    }
}

TEST(ValuePickers, AWidthBetweenPresetsHasNoCurrentCellAndHeavyGivesFive)
{
    CPickerFrame frame;
    auto* pWidth = frame.Place<CLineWidthPicker>(101);
    // Asks for four rows from the id of "Fine"; the fifth width, "None", comes before that id and
    // stays out of the list.
    ASSERT_TRUE(pWidth->Create(101, frame.m_pPanel, 4, 20, IDS_WIDTH_FINE));
    // From 35761: four cells in one column, no "None".
    EXPECT_EQ(pWidth->m_items.m_nCount, 4);
    EXPECT_FALSE(pWidth->HasItem(IDS_WIDTH_NONE));
    EXPECT_EQ(pWidth->m_palette.m_nCols, 1);
    EXPECT_EQ(pWidth->m_strItems[2], "Heavy\t1.5 pt");

    // 4 lies between Medium (3) and Heavy (5) and matches no preset, so the palette opens with
    // nothing marked, while 3 finds its cell again.
    pWidth->SetValue(4);
    EXPECT_EQ(CurrentCellAtOpen(*pWidth), 0xFFFF);
    pWidth->SetValue(3);
    EXPECT_EQ(CurrentCellAtOpen(*pWidth), 35762);

    // "Heavy" is the third cell.
    pWidth->OnCommand(ID_PALETTE_FIRST + 2, 0);
    // The third cell holds 35761 + 2 = 35763, which the width table turns into 5.
    EXPECT_EQ(pWidth->GetValue(), 5);
    EXPECT_EQ(frame.Count(101, PKN_SELECT), 1);

    auto* pBorders = frame.Place<CLineWidthPicker>(102);
    // Starting one id earlier with five rows brings "None" in as the first row, as a border may
    // have no line.
    ASSERT_TRUE(pBorders->Create(102, frame.m_pPanel, 5, 20, IDS_WIDTH_NONE));
    EXPECT_EQ(pBorders->m_items.m_nCount, 5);
    EXPECT_EQ(pBorders->m_strItems[0], "None");
}

TEST(ValuePickers, PatternCurvatureAndCommandPickersOpenOnTheirCurrentCell)
{
    CPickerFrame frame;
    auto* pPattern = frame.Place<CLinePatternPicker>(103);
    ASSERT_TRUE(pPattern->Create(103, frame.m_pPanel, TRUE));
    EXPECT_EQ(pPattern->m_items.m_nCount, 24);
    // The 24 patterns stand in two columns, which gives 12 rows.
    EXPECT_EQ(pPattern->m_palette.GetRowCount(), 12);
    // Pattern 30 is outside 0 to 23, so the palette falls back to marking pattern 0. That differs
    // from the width picker, which marks nothing for a value it does not know.
    pPattern->SetPattern(30);
    EXPECT_EQ(CurrentCellAtOpen(*pPattern), 0);
    pPattern->SetPattern(22);
    EXPECT_EQ(CurrentCellAtOpen(*pPattern), 22);
    // The 16th cell holds pattern 22.
    pPattern->OnCommand(ID_PALETTE_FIRST + 15, 0);
    EXPECT_EQ(pPattern->GetPattern(), 22);
    // The pattern was 22 before the choice as well, so this shows that choosing the current cell
    // again still sends its one notification.
    EXPECT_EQ(frame.Count(103, PKN_SELECT), 1);

    auto* pCurve = frame.Place<CCurvaturePicker>(104);
    ASSERT_TRUE(pCurve->Create(104, frame.m_pPanel));
    EXPECT_EQ(CurrentCellAtOpen(*pCurve), 8);
    // Cells are numbered in display order while their values are curve flags: the second cell is
    // the rounded curve, whose flag is 16.
    pCurve->OnCommand(ID_PALETTE_FIRST + 1, 0);
    EXPECT_EQ(pCurve->m_nCurve, 16);

    auto* pDir = frame.Place<CTextDirPicker>(105);
    ASSERT_TRUE(pDir->Create(105, frame.m_pPanel));
    // Text direction goes through two tables: the value 900 gives command 36535, and that command
    // gives the string "Bottom to Top".
    EXPECT_EQ(pDir->ValueToCommand(900), 36535u);
    EXPECT_EQ(pDir->GetCommandText(36535), "Bottom to Top");
    EXPECT_EQ(pDir->ValueToCommand(2700), 36536u);
    EXPECT_EQ(pDir->ValueToCommand(0), 36534u);
    pDir->SetCurCommand(900);
    EXPECT_EQ(CurrentCellAtOpen(*pDir), 36535);
    // 450 is no direction in the table. ValueToCommand hands it back unchanged, no cell holds it,
    // and the palette opens with nothing marked.
    pDir->SetCurCommand(450);
    EXPECT_EQ(CurrentCellAtOpen(*pDir), 0xFFFF);
    pDir->OnCommand(ID_PALETTE_FIRST + 2, 0);
    EXPECT_EQ(pDir->m_nCmdValue, 2700);

    auto* pHAlign = frame.Place<CHAlignPicker>(106);
    ASSERT_TRUE(pHAlign->Create(106, frame.m_pPanel));
    EXPECT_EQ(pHAlign->m_nCmdValue, 4);
    EXPECT_EQ(pHAlign->CommandToValue(36506), 2);
    // A command outside the table comes back as its own value, where the preset pickers would
    // answer -1.
    EXPECT_EQ(pHAlign->CommandToValue(12345), 12345);
    EXPECT_EQ(CurrentCellAtOpen(*pHAlign), 36505);
}

TEST(FlowSymbolPicker, FifteenOutlinesInRowsOfFiveOpenOnTheCurrentOne)
{
    CPickerFrame frame;
    auto* pFlow = frame.Place<CFlowSymbolPicker>(107);
    ASSERT_TRUE(pFlow->Create(107, frame.m_pPanel));
    EXPECT_EQ(pFlow->m_items.m_nCount, 15);
    EXPECT_EQ(pFlow->m_palette.m_nCols, 5);
    EXPECT_EQ(pFlow->m_palette.GetRowCount(), 3);
    const struct
    {
        int nSymbol;
        WORD nCurrent;
    } cases[] = {{0, 0}, {14, 14}, {15, 0xFFFF}, {-1, 0xFFFF}};
    for (const auto& c : cases)
    {
        // 0 and 14 are the ends of the valid range; 15 and -1 lie just outside it and must leave
        // the palette without a current cell.
        pFlow->SetPattern(c.nSymbol);
        EXPECT_EQ(CurrentCellAtOpen(*pFlow), c.nCurrent) << c.nSymbol;
    }
    // Here the cell's place and its value agree, so the thirteenth cell gives symbol 12.
    pFlow->OnCommand(ID_PALETTE_FIRST + 12, 0);
    EXPECT_EQ(pFlow->GetPattern(), 12);
    EXPECT_EQ(frame.Count(107, PKN_SELECT), 1);

    // Each cell shows its outline in black; the cross is drawn from corner
    // to corner of the cell.
    cairo_surface_t* pImage = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30);
    const auto black = [&](int x, int y)
    {
        // The row is found through cairo's stride, since rows may be padded beyond width times
        // four bytes. The mask drops the top byte, which RGB24 leaves undefined.
        const auto* row =
            reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(pImage) +
                                              (size_t)y * cairo_image_surface_get_stride(pImage));
        return (row[x] & 0xFFFFFF) == 0;
    };
    for (int nSymbol = 0; nSymbol < 15; ++nSymbol)
    {
        // A cell of 16 by 12 set well inside the 40 by 30 image, so an outline has room around it.
        const CRect rc(10, 10, 26, 22);
        int nBlack = 0;
        {
            // The inner scope ends the device context before the pixels are read.
            CDC dc;
            ASSERT_TRUE(dc.AttachSurface(pImage));
            // The same image serves all the symbols, so it is whitened each time; otherwise the
            // ink of the previous outline would be counted again.
            dc.FillSolidRect(CRect(0, 0, 40, 30), RGB(255, 255, 255));
            pFlow->DrawCell(&dc, rc, nSymbol, FALSE);
            dc.Flush();
        }
        // Cairo may hold back drawing until the surface is flushed, and the pixels are read here
        // straight from memory.
        cairo_surface_flush(pImage);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                nBlack += black(x, y);
        EXPECT_GT(nBlack, 3) << nSymbol;
        if (nSymbol == 12)
        {
            // The diagonals fall 12 rows over 16 columns, so two pixels in from the left edge they
            // are about 1.5 rows away from the top and bottom corners.
            EXPECT_TRUE(black(rc.left + 2, rc.top + 1));
            EXPECT_TRUE(black(rc.left + 2, rc.bottom - 1));
        }
    }
    cairo_surface_destroy(pImage);
}

// The pixels of a button's face, drawn as it paints, that are neither the
// button face colour nor the edge colours (or, when given, of one colour).
int FaceInk(CPickerButton& button, COLORREF crOnly = CLR_INVALID)
{
    // The image takes the button's present client size, so the button needs a real window that has
    // been laid out before its face can be measured.
    const wxSize size = button.GetClientSize();
    cairo_surface_t* pImage = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
    {
        CDC dc;
        if (dc.AttachSurface(pImage)) button.PaintFace(&dc, CRect(0, 0, size.x, size.y));
        dc.Flush();
    }
    cairo_surface_flush(pImage);
    const COLORREF plain[] = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT)};
    int n = 0;
    // Inside the two-pixel edge only.
    for (int y = 3; y < size.y - 3; ++y)
    {
        const auto* row =
            reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(pImage) +
                                              (size_t)y * cairo_image_surface_get_stride(pImage));
        for (int x = 3; x < size.x - 3; ++x)
        {
            // The pixel keeps red in its high byte and COLORREF keeps it in the low one, so the
            // colour is repacked before it is compared with system colours.
            const uint32_t v = row[x];
            const COLORREF cr = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
            n += crOnly == CLR_INVALID ? cr != plain[0] && cr != plain[1] : cr == crOnly;
        }
    }
    cairo_surface_destroy(pImage);
    return n;
}

// Brings up the whole main window with the sample document and takes it down again. The members
// that others point to, such as the message shell, are declared first, so they outlive their users
// when the fixture is destroyed.
class ToolbarValuePickersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Works on a copy of the current services with just the shell exchanged, so messages go to
        // the test's shell.
        CZarnServices services = ZarnServices();
        services.pShell = &m_shell;
        m_pScoped = std::make_unique<CScopedZarnServices>(services);
        InstallStandardUndoEngine();
        // The factory looks a maker up when it is called, so the makers go into the table before
        // the main frame is created.
        RegisterValueToolbarPickers();
        ZarnSettings().ShowPropertyBar = 1;
        m_pParts = std::make_unique<CZarnWindowParts>();
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
        ASSERT_TRUE(m_pParts->OpenDocumentFile(TT_EDITOR_SAMPLE));
        wxTheApp->ProcessIdle();
        m_pDoc = m_pFrame->GetActiveDoc();
        ASSERT_NE(m_pDoc, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no frame yet.
        if (m_pFrame)
        {
            // Clearing the modified flag keeps the close from asking whether to save; a dialog
            // would stall the test.
            for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
                pDoc->Modify(false);
            m_pFrame->Close(true);
            // Close does not delete a frame at once; wxWidgets removes it during idle processing,
            // and this has to happen before the window parts are released.
            wxTheApp->ProcessIdle();
            wxTheApp->ProcessIdle();
        }
        m_pParts.reset();
        SetActiveZarnView(nullptr);
        // The maker table is static and outlives the fixture, so its entries are emptied to keep
        // later tests from finding these pickers.
        for (UINT nCommand : {ID_LINE_PATTERN_PICKER, ID_LINE_WIDTH_PICKER, ID_CURVATURE_PICKER,
                              ID_HALIGN_PICKER, ID_VALIGN_PICKER, ID_TEXT_DIR_PICKER})
            SetToolbarPickerMaker(nCommand, {});
        // The installed services point at m_shell, so they are put away while that member still
        // exists.
        m_pScoped.reset();
        SetUndoEngine(nullptr);
    }

    CSettingsGuard m_settings;
    CMessageShell m_shell;
    CScopedPickerFactory m_factory{MakeToolbarPickerFactory()};
    std::unique_ptr<CScopedZarnServices> m_pScoped;
    std::unique_ptr<CZarnWindowParts> m_pParts;
    CMainFrame* m_pFrame = nullptr;
    CZarnDoc* m_pDoc = nullptr;
};

TEST_F(ToolbarValuePickersTest, ThePropertyBarHasTheValuePickersAndHeavyWidensTheSelectedConnector)
{
    for (UINT nCommand : {ID_LINE_PATTERN_PICKER, ID_LINE_WIDTH_PICKER, ID_CURVATURE_PICKER,
                          ID_HALIGN_PICKER, ID_VALIGN_PICKER, ID_TEXT_DIR_PICKER})
    {
        IToolbarPicker* pPicker = FindToolbarPicker(nCommand);
        ASSERT_NE(pPicker, nullptr) << nCommand;
        EXPECT_TRUE(pPicker->GetWindow()->IsShown()) << nCommand;
    }
    CConnector* pCon = nullptr;
    // GetNextObj moves pos forward on each call; the loop ends at the first connector or at the
    // end of the list.
    for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos && !pCon;)
        pCon = dynamic_cast<CConnector*>(m_pDoc->m_pObjList->GetNextObj(pos));
    ASSERT_NE(pCon, nullptr);
    m_pDoc->DeselectAll();
    m_pDoc->SelectConnector(pCon, 1, FALSE, FALSE);
    wxTheApp->ProcessIdle();

    // The cast holds because the maker for this command builds a class derived from
    // CLineWidthPicker, and GetWindow returns that very button.
    auto* pWidth =
        static_cast<CLineWidthPicker*>(FindToolbarPicker(ID_LINE_WIDTH_PICKER)->GetWindow());
    // The alignment and direction pickers show their command's picture,
    // also in the grey look while the selection has no text to align.
    for (UINT nCommand :
         {ID_HALIGN_PICKER, ID_VALIGN_PICKER, ID_TEXT_DIR_PICKER, ID_CURVATURE_PICKER})
    {
        auto* pPicker = static_cast<CPickerButton*>(FindToolbarPicker(nCommand)->GetWindow());
        // Both looks are checked for ink, and black separates them: the enabled picture must
        // contain some and the greyed one none.
        for (bool bEnabled : {true, false})
        {
            pPicker->Enable(bEnabled);
            EXPECT_GT(FaceInk(*pPicker), 10) << nCommand << (bEnabled ? " enabled" : " disabled");
            // Greyed, no black is left.
            EXPECT_EQ(FaceInk(*pPicker, RGB(0, 0, 0)) > 0, bEnabled) << nCommand;
        }
    }
    wxTheApp->ProcessIdle();
    ScreenShot(m_pFrame, "property_bar_value_pickers");
    // Covers the full path: the choice notifies the adapter, the adapter sends the menu command,
    // and the command's handler changes the selected connector. The toolbar's list starts at
    // "Fine", so the third cell is 5 here too.
    pWidth->OnCommand(ID_PALETTE_FIRST + 2, 0); // "Heavy"
    wxTheApp->ProcessIdle();
    EXPECT_EQ(pCon->m_attribs.m_nLineWidth, 5);
}
} // namespace
