// The colour picker in real windows (run under xvfb-run): its grid of
// standard and custom colours, the no-colour arrangement and its cross, the
// colour dialog entry (OK and Cancel), a colour off the list, and the
// toolbar variant made through the toolbar picker table, then on the main
// window's property bar choosing a selected figure's fill and the text
// colour of a word selected in an open text editor. With
// TT_RENDER_PNG_DIR set, the open palette and the toolbar faces are written
// there as pictures.
#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/command_dialogs/dialog_services.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/dialogs/tests/sample_window_fixture.h"
#include "editor/dialogs/pickers/toolbar_picker_factory.h"
#include "editor/editing/undo_engine.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/view/text_dialog.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/sys_colors.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace
{
// A frame with one panel as the parent of the pickers under test. It records the control
// notifications that reach the panel, as pairs of control id and code.
class CTestWindow
{
public:
    CTestWindow()
    {
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Colours", wxPoint(20, 20), wxSize(420, 320));
        m_pPanel = new wxPanel(m_pFrame);
        m_pPanel->Bind(EVT_CONTROL_NOTIFY,
                       [this](wxCommandEvent& e)
                       {
                           m_notes.push_back({e.GetId(), e.GetInt()});
                           // Skipped so that the event goes on to other handlers as it would
                           // without the recording.
                           e.Skip();
                       });
        m_pFrame->Show();
    }
    // Destroying the frame also destroys its children, which is why no test deletes a picker.
    ~CTestWindow() { m_pFrame->Destroy(); }
    void Show()
    {
        m_pFrame->Layout();
        // Handles the pending show and size events, so that the windows are laid out before a test
        // goes on.
        wxTheApp->Yield(true);
    }
    // Counts by code alone, whichever control sent it; each comparison adds 0 or 1.
    int Count(int nCode) const
    {
        int n = 0;
        for (const auto& note : m_notes)
            n += note.second == nCode;
        return n;
    }
    wxFrame* m_pFrame;
    wxPanel* m_pPanel;
    std::vector<std::pair<int, int>> m_notes;
};

// A picker whose colour dialog answers as the test says: the answer (or
// Cancel) and what it does to the custom colours.
class CScriptedColorPicker : public CColorPicker
{
public:
    // The custom slot is written before the Cancel test, so a cancelled run can still change a
    // custom colour. On entry cr is the colour the dialog would start at, and it changes only on
    // OK.
    BOOL RunColorDialog(COLORREF& cr, COLORREF* pCustom) override
    {
        ++m_nDialogs;
        m_crDialogInit = cr;
        if (m_nCustomSlot >= 0) pCustom[m_nCustomSlot] = m_crCustom;
        if (!m_bOk) return FALSE;
        cr = m_crAnswer;
        return TRUE;
    }
    bool m_bOk = false;
    COLORREF m_crAnswer = 0;
    // -1 leaves the custom colours alone; 0 to 15 names the one the next run overwrites.
    int m_nCustomSlot = -1;
    COLORREF m_crCustom = 0;
    int m_nDialogs = 0;
    COLORREF m_crDialogInit = 0;
};

// Sixteen different colours, so that a custom colour in the wrong cell is noticed: Custom(5) is
// RGB(15, 25, 35).
COLORREF Custom(int i)
{
    return RGB(10 + i, 20 + i, 30 + i);
}

template <class T> T* MakeColorPicker(wxWindow* pParent, int nId, BOOL bNoColor)
{
    // Gives Create a control with the id, whose place the picker takes.
    new wxStaticText(pParent, nId, "Colour", wxPoint(10, 10), wxSize(40, 22));
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i)
        custom[i] = Custom(i);
    auto* pPicker = new T;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns the
    // picker.
    EXPECT_TRUE(pPicker->Create((UINT)nId, pParent, custom, TRUE, bNoColor, TRUE));
    return pPicker;
}

// Cairo keeps an RGB24 pixel as a native 32-bit number with red in the high colour byte, while a
// COLORREF has red in the low one. So 0xFF8000 in the picture comes back as RGB(255, 128, 0),
// which is 0x0080FF.
COLORREF PixelAt(cairo_surface_t* pSurface, int x, int y)
{
    cairo_surface_flush(pSurface);
    const unsigned char* data = cairo_image_surface_get_data(pSurface);
    // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(
        data + (size_t)y * cairo_image_surface_get_stride(pSurface));
    const uint32_t p = row[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Draws through the callback on a white picture of the size; the picture
// is the caller's to destroy.
template <class F> cairo_surface_t* Render(int nWidth, int nHeight, F draw)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, nWidth, nHeight);
    CDC dc;
    EXPECT_TRUE(dc.AttachSurface(s));
    dc.FillSolidRect(0, 0, nWidth, nHeight, RGB(255, 255, 255));
    draw(&dc);
    // Finishes the drawing before the DC goes out of scope, as the surface outlives it.
    dc.Flush();
    return s;
}

// Does nothing unless the variable is set. The directory must exist, since cairo does not create
// it, and a failed write does not fail the test.
void SavePng(cairo_surface_t* s, const char* pszName)
{
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
    {
        cairo_surface_flush(s);
        cairo_surface_write_to_png(s, (std::string(dir) + "/" + pszName + ".png").c_str());
    }
}

// In the window's own client coordinates, as mouse handlers expect: 40 by 22 gives (20, 11).
wxPoint Middle(wxWindow* pWnd)
{
    const wxSize s = pWnd->GetClientSize();
    return wxPoint(s.x / 2, s.y / 2);
}
} // namespace

TEST(ColorPicker, ThePaletteHoldsTheStandardAndCustomColoursInEightColumns)
{
    CTestWindow win;
    struct Case
    {
        BOOL bNoColor;
        COLORREF first3[3];
        bool bOliveOffered;
    };
    // Colours are written as 0xBBGGRR. With the no-colour entry, its marker 0x030201 takes cell 0,
    // the first two colours move up by one and the third, 0x04342C, drops out; so cell 3 is the
    // same in both arrangements.
    const Case cases[] = {
        {FALSE, {0x040404, 0x043494, 0x04342C}, true},
        {TRUE, {0x030201, 0x040404, 0x043494}, false},
    };
    // The two pickers live in one window, so each gets an id of its own, 301 and 302.
    int nId = 300;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bNoColor);
        auto* pPicker = MakeColorPicker<CColorPicker>(win.m_pPanel, ++nId, c.bNoColor);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pPicker->m_crColors[i], c.first3[i]) << i;
        EXPECT_EQ(pPicker->FindColor(0x04342C) != -1, c.bOliveOffered);
        // The other cells keep their places.
        EXPECT_EQ(pPicker->m_crColors[3], 0x043404u);
        EXPECT_EQ(pPicker->m_crColors[39], 0xFCFCFCu);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(pPicker->m_crColors[40 + i], Custom(i));
        // The custom colours follow the 40 standard ones, so number 5 is in cell 40 + 5.
        EXPECT_EQ(pPicker->FindColor(Custom(5)), 45);
        // One step of blue away from the no-colour marker, which is RGB(1, 2, 3): the search wants
        // an exact match.
        EXPECT_EQ(pPicker->FindColor(RGB(1, 2, 4)), -1);

        // 8 by 7 with the divider before row 5 and the dialog entry at the
        // bottom of the extra column.
        const CPickerPalette& pal = pPicker->m_palette;
        // 40 standard and 16 custom colours make 56 cells, that is 7 rows of 8.
        EXPECT_EQ(pal.m_nCols, 8);
        EXPECT_EQ(pal.GetRowCount(), 7);
        std::vector<UINT> cmds;
        for (const auto& cell : pal.GetCells())
            cmds.push_back(cell.nCmd);
        ASSERT_EQ(cmds.size(), 9u * 8u)
            << "8 colour columns and the extra one, 7 rows and the divider";
        // The cells run down the columns: indexes 0 to 4 are the first column's rows 0 to 4, index
        // 5 is the divider and index 6 is row 5, whose first value is 5 x 8 = 40.
        EXPECT_EQ(cmds[5], 33103u);
        EXPECT_EQ(cmds[6], 33400u + 40);
        EXPECT_EQ(cmds.back(), 33200u);
        // A cell's command is 33400 plus its value, so 33455 is the last custom colour.
        EXPECT_EQ(pPicker->CommandToItem(33400 + 55), 55);
    }
}

TEST(ColorPicker, CellsAreFramedAndNoColourIsACrossInTheCellAndOnTheFace)
{
    CTestWindow win;
    auto* pPicker = MakeColorPicker<CColorPicker>(win.m_pPanel, 301, TRUE);
    const COLORREF grey = RGB(128, 128, 128), black = RGB(0, 0, 0), white = RGB(255, 255, 255);

    // Two samples of 11 by 11 side by side: the no-colour cell at x 0 and an ordinary colour at x
    // 20.
    cairo_surface_t* s = Render(40, 20,
                                [&](CDC* pDC)
                                {
                                    pPicker->DrawCell(pDC, CRect(0, 0, 11, 11), 0, FALSE);
                                    pPicker->DrawCell(pDC, CRect(20, 0, 31, 11), 9, FALSE);
                                });
    // The cross: the falling diagonal, the rising one, nothing filled.
    EXPECT_EQ(PixelAt(s, 5, 5), black);
    // In a cell of 11 pixels the rising diagonal has x + y = 10, so (2, 8) is on it. The centre
    // (5, 5) is on both diagonals, and (5, 2) is on neither.
    EXPECT_EQ(PixelAt(s, 2, 8), black);
    EXPECT_EQ(PixelAt(s, 5, 2), white) << "no fill under the cross";
    EXPECT_EQ(PixelAt(s, 0, 5), grey);
    EXPECT_EQ(PixelAt(s, 25, 5), pPicker->m_crColors[9]);
    EXPECT_EQ(PixelAt(s, 20, 5), grey);
    // The rectangle ends before x 31 and y 11, so (30, 10) is the frame's bottom right corner.
    EXPECT_EQ(PixelAt(s, 30, 10), grey);
    cairo_surface_destroy(s);

    // The face leaves 7 pixels on the right for the triangle.
    pPicker->SetColor(kPickerNoColor);
    // Of the 22 pixels 15 remain for the sample, x 0 to 14: its centre is (7, 7), its right edge
    // is x 14, and x 17 is already in the triangle's part.
    s = Render(40, 20, [&](CDC* pDC) { pPicker->DrawFace(pDC, CRect(0, 0, 22, 15), 0, 1, 0); });
    EXPECT_EQ(PixelAt(s, 7, 7), black) << "the cross on the face";
    EXPECT_EQ(PixelAt(s, 14, 5), grey) << "the frame's right edge";
    EXPECT_EQ(PixelAt(s, 17, 5), white);
    cairo_surface_destroy(s);
}

TEST(ColorPicker, ACellChoiceOrTheDialogsOkNotifiesAndCancelSendsNothing)
{
    // Declared before the window, so it is destroyed after the window and its picker.
    CSettingsGuard guard;
    CTestWindow win;
    auto* pPicker = MakeColorPicker<CScriptedColorPicker>(win.m_pPanel, 301, FALSE);
    win.Show();

    // Cell 9 is row 1, column 1 of the palette. The command is handed straight to the picker,
    // without opening the popup.
    pPicker->OnCommand(33400 + 9, 0);
    EXPECT_EQ(pPicker->GetColor(), 0x0464FCu);
    EXPECT_EQ(win.Count(PKN_SELECT), 1);

    // Cancel: nothing changes, nothing is told, but what the dialog did to
    // the program-wide custom colours stays there.
    pPicker->m_nCustomSlot = 3;
    pPicker->m_crCustom = RGB(1, 99, 7);
    // 33200 is the command of the dialog entry; m_bOk is still false, so this run is a Cancel.
    pPicker->OnCommand(33200, 0);
    EXPECT_EQ(pPicker->m_nDialogs, 1);
    EXPECT_EQ(pPicker->m_crDialogInit, 0x0464FCu) << "the dialog starts at the current colour";
    EXPECT_EQ(pPicker->GetColor(), 0x0464FCu);
    EXPECT_EQ(win.Count(PKN_SELECT), 1);
    // Custom slot 3 is shown in cell 40 + 3. The picker holds its own copy of the colours, which
    // differs from the settings until an OK.
    EXPECT_EQ(pPicker->m_crColors[43], Custom(3)) << "the cells wait for an OK";
    EXPECT_EQ(ZarnSettings().Color[3], RGB(1, 99, 7));

    // OK with the colour unchanged still tells, and the custom colours are
    // copied into the bottom rows.
    pPicker->m_bOk = true;
    // The same colour as the current one, so the second notification can only come from the OK and
    // not from a change.
    pPicker->m_crAnswer = 0x0464FC;
    pPicker->m_nCustomSlot = 15;
    pPicker->m_crCustom = RGB(200, 100, 50);
    pPicker->OnCommand(33200, 0);
    EXPECT_EQ(win.Count(PKN_SELECT), 2);
    EXPECT_EQ(pPicker->GetColor(), 0x0464FCu);
    // The change left by the cancelled run arrives together with the one made in slot 15, because
    // the OK copies all sixteen.
    EXPECT_EQ(pPicker->m_crColors[43], RGB(1, 99, 7));
    EXPECT_EQ(pPicker->m_crColors[55], RGB(200, 100, 50));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pPicker->m_crColors[40 + i], ZarnSettings().Color[i]) << i;

    // A colour off the list: on the face, and no cell current in the popup.
    pPicker->SetColor(RGB(1, 2, 4));
    // The popup's current cell is worked out at the drop-down, so the call has to follow SetColor;
    // 0xFFFF stands for no cell.
    pPicker->NotifyDropDown();
    EXPECT_EQ(pPicker->m_nPopupCur, 0xFFFF);
    cairo_surface_t* s =
        Render(40, 20, [&](CDC* pDC) { pPicker->DrawFace(pDC, CRect(0, 0, 31, 15), 0, 1, 0); });
    EXPECT_EQ(PixelAt(s, 10, 7), RGB(1, 2, 4));
    cairo_surface_destroy(s);
    pPicker->SetColor(0x04FC04);
    pPicker->NotifyDropDown();
    // Row 3, column 3: 3 x 8 + 3 = 27.
    EXPECT_EQ(pPicker->m_nPopupCur, 27);
}

TEST(ColorToolbarPickers, TheTableMakesTheFourPickersWithTheirPicturesAndRefreshedColours)
{
    CSettingsGuard guard;
    CTestWindow win;
    RegisterColorToolbarPickers();
    struct Restore
    {
        // The table of makers is shared by the whole program. Clearing it in a destructor also
        // covers a failed ASSERT, which leaves the test early.
        ~Restore()
        {
            for (UINT n : {36496u, 36497u, 36498u, 36499u})
                SetToolbarPickerMaker(n, {});
        }
    } restore;
    // Records the commands that reach the panel as menu events, which is how a toolbar picker
    // reports a choice.
    std::vector<std::pair<int, int>> menus;
    win.m_pPanel->Bind(wxEVT_MENU,
                       [&](wxCommandEvent& e)
                       {
                           menus.push_back({e.GetId(), e.GetInt()});
                           e.Skip();
                       });
    const ToolbarPickerFactory factory = MakeToolbarPickerFactory();
    struct Case
    {
        UINT nCommand;
        BOOL bNoColor;
        UINT nFace;
    };
    // Only 36497 offers no colour. The disabled picture is the normal one's number plus 4, so 349
    // goes with 353.
    const Case cases[] = {
        {36496, FALSE, 349}, {36497, TRUE, 347}, {36498, FALSE, 348}, {36499, FALSE, 350}};
    std::vector<CColorToolbarPicker*> pickers;
    int x = 10;
    for (const Case& c : cases)
    {
        IToolbarPicker* pPicker = nullptr;
        ASSERT_TRUE(factory(win.m_pPanel, c.nCommand, wxSize(27, 22), pPicker));
        ASSERT_NE(pPicker, nullptr);
        auto* pColor = dynamic_cast<CColorToolbarPicker*>(pPicker->GetWindow());
        ASSERT_NE(pColor, nullptr);
        // The pickers are 27 wide and placed 30 apart, so they do not overlap.
        pColor->Move(x, 40);
        x += 30;
        EXPECT_EQ(pColor->GetId(), WxIdOfCommand(c.nCommand));
        EXPECT_EQ(pColor->m_bNoColor, c.bNoColor);
        EXPECT_EQ(pColor->m_nFaceBitmap, c.nFace);
        EXPECT_EQ(pColor->m_nFaceBitmapDisabled, c.nFace + 4);
        EXPECT_EQ(pColor->m_bArrow, 0);
        // Blue, 0x7C in the high byte. All four start with it, and the checks of the current cell
        // and of the faces below rely on that.
        pPicker->SetValue(0x7C0404);
        EXPECT_EQ(pPicker->GetValue(), 0x7C0404);
        pickers.push_back(pColor);
    }
    win.Show();

    // A custom colour defined since shows at the next drop-down.
    CColorToolbarPicker* pFill = pickers[1];
    // Changed after the pickers were made, so the new colour can only get into the cells through
    // NotifyDropDown.
    ZarnSettings().Color[0] = RGB(9, 8, 7);
    pFill->NotifyDropDown();
    EXPECT_EQ(pFill->m_crColors[40], RGB(9, 8, 7));
    EXPECT_EQ(pFill->m_nPopupCur, 5) << "the current colour's cell";

    // A choice goes to the window as the command, with the colour to read.
    pFill->OnCommand(33400 + 0, 0);
    // The command was for cell 0, which in this picker is the no-colour entry, so the value read
    // below is kPickerNoColor.
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].first, WxIdOfCommand(36497));
    // The toolbar's interface to the picker hangs on the window as its client object, so a handler
    // can get from the window to the value.
    auto* pAdapter = dynamic_cast<IToolbarPicker*>(pFill->GetClientObject());
    ASSERT_NE(pAdapter, nullptr);
    EXPECT_EQ(pAdapter->GetValue(), (int)kPickerNoColor);

    // The faces: the picture with a colour bar under it; an outline for no
    // colour; the disabled picture alone.
    auto face = [&](CColorToolbarPicker* p, bool bEnabled)
    {
        // Filled with the button colour first, as on a toolbar. The last argument of DrawFace
        // means disabled, hence the inverted flag.
        return Render(21, 22,
                      [&](CDC* pDC)
                      {
                          pDC->FillSolidRect(0, 0, 21, 22, GetSysColor(COLOR_BTNFACE));
                          p->DrawFace(pDC, CRect(0, 0, 21, 22), 0, 1, bEnabled ? 0 : 1);
                      });
    };
    cairo_surface_t* s = face(pickers[0], true);
    // The 20 by 20 picture is centred at (0, 1); the bar runs from (1, 16).
    EXPECT_EQ(PixelAt(s, 5, 18), RGB(4, 4, 0x7C));
    SavePng(s, "color_toolbar_face");
    cairo_surface_destroy(s);
    s = face(pFill, true);
    // (1, 16) is the corner of the bar and so on its outline, while (5, 18) is inside it.
    EXPECT_EQ(PixelAt(s, 1, 16), RGB(0, 0, 0));
    EXPECT_NE(PixelAt(s, 5, 18), RGB(0, 0, 0)) << "only the outline for no colour";
    cairo_surface_destroy(s);
    // The same picker and colour as in the first face, so the missing bar is due to the disabled
    // state alone.
    s = face(pickers[0], false);
    EXPECT_NE(PixelAt(s, 5, 18), RGB(4, 4, 0x7C)) << "no bar while disabled";
    cairo_surface_destroy(s);
}

TEST(ColorPicker, AnOpenPaletteIsCaptured)
{
    CTestWindow win;
    auto* pPicker = MakeColorPicker<CColorPicker>(win.m_pPanel, 301, TRUE);
    pPicker->SetSize(10, 10, 40, 22);
    pPicker->SetColor(0x0464FC);
    win.Show();
    // Calls the handler directly with a point inside the button; the Yield after it lets the popup
    // appear and draw itself.
    pPicker->OnLButtonDown(Middle(pPicker));
    wxTheApp->Yield(true);
    CPalettePopup* pPopup = pPicker->m_palette.GetPopup();
    // The popup is used through this pointer below, so the test must stop here if there is none.
    ASSERT_NE(pPopup, nullptr);
    EXPECT_EQ(pPicker->m_nPopupCur, 9);
    const auto& rects = pPopup->GetCellRects();
    const CRect cell0 = rects[0];
    // The no-colour cell: its cross, not a fill.
    const CRect inside(cell0.left + 3, cell0.top + 3, cell0.right - 3, cell0.bottom - 3);
    // Read from the popup's own surface, so the result does not depend on what the screen shows.
    // Five pixels in on both axes lies on the falling diagonal of the cross.
    EXPECT_EQ(PixelAt(pPopup->GetSurface(), inside.left + 5, inside.top + 5), RGB(0, 0, 0));
    SavePng(pPopup->GetSurface(), "color_picker_palette");
    // Closed while the picker still exists; the Yield lets the closing finish before the window is
    // destroyed.
    pPopup->Close();
    wxTheApp->Yield(true);
}

// Runs the sample window with the colour pickers on its property bar.
class ColorBarTest : public CSampleWindowTest
{
protected:
    void SetUp() override
    {
        // The makers, the factory and the bar's setting have to be in place before the base class
        // sets up the window, because the bar's pickers are made through them.
        RegisterColorToolbarPickers();
        m_pFactory = new CScopedPickerFactory(MakeToolbarPickerFactory());
        ZarnSettings().ShowPropertyBar = 1;
        CSampleWindowTest::SetUp();
    }
    void TearDown() override
    {
        // The reverse order: the window goes first, then the factory, then the makers in the
        // shared table.
        CSampleWindowTest::TearDown();
        delete m_pFactory;
        for (UINT n : {36496u, 36497u, 36498u, 36499u})
            SetToolbarPickerMaker(n, {});
    }
    // A pointer, because the factory must be made before the base SetUp and go only after the base
    // TearDown.
    CScopedPickerFactory* m_pFactory = nullptr;
};

TEST_F(ColorBarTest, TheBarShowsTheColourPickersAndAFillChoiceRecoloursTheFigureInOneStep)
{
    CZarnToolBar* pBar = m_pFrame->GetPropertyBar();
    ASSERT_NE(pBar, nullptr);
    for (UINT nCommand : {36496u, 36497u, 36498u, 36499u})
    {
        IToolbarPicker* pPicker = pBar->GetPicker(nCommand);
        ASSERT_NE(pPicker, nullptr) << nCommand;
        EXPECT_NE(dynamic_cast<CColorToolbarPicker*>(pPicker->GetWindow()), nullptr);
    }
    CFigure* pFig = nullptr;
    // Finds the first figure that stands alone, passing over grouped ones, junctions and labels;
    // the loop ends as soon as one is found.
    for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos && !pFig;)
    {
        CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
        if (!pObj->IsGrouped() && pObj->GetKind() == OBJKIND_FIGURE &&
            !static_cast<CFigure*>(pObj)->IsJunction() && !static_cast<CFigure*>(pObj)->IsLabel())
            pFig = static_cast<CFigure*>(pObj);
    }
    ASSERT_NE(pFig, nullptr);
    m_pDoc->ClearSelection(FALSE);
    m_pDoc->AddObjToSel(pFig, 1, FALSE);
    // Runs the update handlers now instead of at the next idle time, so the pickers already
    // reflect the new selection when they are checked.
    m_pFrame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    auto* pFill =
        static_cast<CColorToolbarPicker*>(pBar->GetPicker(ID_FILL_COLOR_PICKER)->GetWindow());
    EXPECT_TRUE(pFill->IsEnabled());
    EXPECT_EQ(pFill->GetColor(), pFig->m_attribs.m_fill.GetSolidColor());
    ScreenShot(m_pFrame, "property_bar_colour_pickers");

    // -1 stands for nothing to undo, so the comparison below also works on a document without
    // steps.
    const int nStepBefore = m_pDoc->CanUndo() ? m_pDoc->GetLastUndoStep(nullptr) : -1;
    pFill->NotifyDropDown();
    // Cell 13 is row 1, column 5, the blue 0xFC0404. The figure must not have this fill to begin
    // with, or the check after the undo would fail.
    pFill->OnCommand(33400 + 13, 0);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(pFig->m_attribs.m_fill.GetSolidColor(), 0xFC0404u);
    ASSERT_TRUE(m_pDoc->CanUndo());
    EXPECT_NE(m_pDoc->GetLastUndoStep(nullptr), nStepBefore);
    // Sent to the frame as a menu command, so the undo takes the same way as the user's.
    wxCommandEvent undo(wxEVT_MENU, WxIdOfCommand(ID_EDIT_UNDO));
    m_pFrame->ProcessWindowEvent(undo);
    EXPECT_NE(pFig->m_attribs.m_fill.GetSolidColor(), 0xFC0404u) << "one undo takes it back";
    EXPECT_TRUE(m_shell.m_texts.empty());
}

TEST_F(ColorBarTest, AColourPickedWhileTypingColoursTheSelectedWordAndTheEditorStaysOpen)
{
    CZarnView* pView = m_pFrame->GetActiveView();
    ASSERT_NE(pView, nullptr);
    CFigure* pFig = nullptr;
    for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos && !pFig;)
    {
        CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
        if (!pObj->IsGrouped() && pObj->GetKind() == OBJKIND_FIGURE &&
            !static_cast<CFigure*>(pObj)->IsJunction() && !static_cast<CFigure*>(pObj)->IsLabel())
            pFig = static_cast<CFigure*>(pObj);
    }
    ASSERT_NE(pFig, nullptr);
    pView->BeginTextEdit(pFig, 0, FALSE, CPoint(0, 0), 0, TRUE, -2, -2);
    ASSERT_TRUE(pView->IsEditingText());
    CTextDialog* pEd = pView->GetTextEditor();
    // Typed one character at a time. The cast to unsigned char keeps a character above 127 from
    // turning into a huge number when widened.
    for (const char c : std::string("red word"))
        pEd->OnChar((UINT)(unsigned char)c);
    // Positions 0 to 3 hold "red" and 4 to 8 hold "word", with the space at 3.
    pEd->Core().SetSelection(0, 3);
    m_pFrame->UpdateWindowUI(wxUPDATE_UI_RECURSE);

    // The palette takes the focus from the editor; the picker asked the
    // editor to let that pass, and a cell's choice colours the word.
    auto* pText = static_cast<CColorToolbarPicker*>(
        m_pFrame->GetPropertyBar()->GetPicker(ID_TEXT_COLOR_PICKER)->GetWindow());
    ASSERT_TRUE(pText->IsEnabled());
    // Has to come before the loss of focus, because this is where the picker makes its request to
    // the editor.
    pText->NotifyDropDown();
    // The focus change is played by a direct call, so the test does not need the palette to be
    // really open.
    pEd->OnKillFocus(pText);
    ASSERT_TRUE(pView->IsEditingText()) << "the palette's taking the focus closed the editor";
    pText->OnCommand(33400 + 13, 0);
    wxTheApp->ProcessIdle();
    ASSERT_TRUE(pView->IsEditingText());
    // The same editor object and not a reopened one, so pEd can still be used below.
    ASSERT_EQ(pView->GetTextEditor(), pEd);
    COLORREF cr = 0;
    ASSERT_TRUE(ShellWindows().GetViewTextColor(cr));
    EXPECT_EQ(cr, 0xFC0404u) << "the selected word";
    // Moves the selection to the other word, since the colour asked for next is that of the
    // selected text.
    pEd->Core().SetSelection(4, 8);
    ASSERT_TRUE(ShellWindows().GetViewTextColor(cr));
    EXPECT_NE(cr, 0xFC0404u) << "the word that was not selected";

    // Without the picker's request the next loss of focus closes it.
    pEd->OnKillFocus(pText);
    // The request covered one loss of focus only. The editor has ended here, so pEd is not used
    // again.
    EXPECT_FALSE(pView->IsEditingText());
}
