// The owner-drawn buttons, the check list and the picker button with its
// palette in real windows (run under xvfb-run): clicks and double clicks as
// the mouse gives them, radio groups, the hover frame, the check list's
// toggles, the palette's grid, choices and highlight notifications, and the
// toolbar's picker factory. With TT_RENDER_PNG_DIR set, a window with every
// kind and an open palette is written there as screenshots.
#include "editor/dialogs/controls/check_list_ctrl.h"
#include "editor/dialogs/common/data_exchange.h"
#include "editor/dialogs/controls/image_button.h"
#include "editor/dialogs/pickers/picker_button.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/dialogs/pickers/toolbar_picker_factory.h"
#include "editor/model/common/diag_log.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/commands/picker_commands.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/resources/sys_colors.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <wx/frame.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/imagpng.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

namespace
{
// A shown frame with a panel that records the notifications its controls
// send: (control id, code).
class CTestWindow
{
public:
    // The frame belongs to the toolkit and not to a smart pointer, and the controls the tests make
    // with new belong to their parent window, so a test deletes none of them itself.
    CTestWindow()
    {
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Buttons", wxPoint(20, 20), wxSize(420, 320));
        m_pPanel = new wxPanel(m_pFrame);
        // Skip lets the event go on after it is noted. A test may bind a second handler for the
        // same event on this panel; wxWidgets calls the one bound last first, so that handler has
        // to skip too or nothing is counted here.
        m_pPanel->Bind(EVT_CONTROL_NOTIFY,
                       [this](wxCommandEvent& e)
                       {
                           m_notes.push_back({e.GetId(), e.GetInt()});
                           e.Skip();
                       });
        m_pFrame->Show();
    }
    // Destroy on a top-level window only queues it for deletion, and its children go with it.
    // Pointers to controls must not be used once the test window has gone out of scope.
    ~CTestWindow() { m_pFrame->Destroy(); }
    // The frame is already shown by the constructor. This fits the panel to the frame and runs the
    // pending events, so it is called after the controls are made and before their positions or
    // painting matter.
    void Show()
    {
        m_pFrame->Layout();
        wxTheApp->Yield(true);
    }
    // Adds one for each note where both the id and the code match, so notes from other controls
    // and other codes of the same control don't disturb a count.
    int Count(int nId, int nCode) const
    {
        int n = 0;
        for (const auto& [id, code] : m_notes)
            n += id == nId && code == nCode;
        return n;
    }
    wxFrame* m_pFrame;
    wxPanel* m_pPanel;
    std::vector<std::pair<int, int>> m_notes;
};

// The point is in client coordinates, as the mouse handlers take it. For the mouse simulator the
// callers add the window's top-left corner on the screen.
wxPoint Middle(wxWindow* pWnd)
{
    const wxSize s = pWnd->GetClientSize();
    return wxPoint(s.x / 2, s.y / 2);
}

// Calls the handlers directly instead of queuing mouse events, so the button's state and its
// notifications can be checked as soon as this returns. The real event path is tested separately
// with the mouse simulator.
void Click(CImageButton* pButton)
{
    pButton->OnLButtonDown(Middle(pButton));
    pButton->OnLButtonUp(Middle(pButton));
}

void DoubleClick(CImageButton* pButton)
{
    // The mouse gives down, up, double click, up.
    Click(pButton);
    pButton->OnLButtonDblClk(Middle(pButton));
    pButton->OnLButtonUp(Middle(pButton));
}

// A picker of the values 0..count-1 whose cells are squares of a colour
// by value.
class CTestPicker : public CPickerButton
{
public:
    explicit CTestPicker(int nCount) : m_nCount(nCount) {}
    BOOL FillItems(CPickerItems& items) override { return FillRange(items, m_nCount, 0); }
    // The colour runs through six reds and then steps the green: value 7 gives RGB(40, 30, 200).
    // Values 0 to 47 all differ and 48 has the colour of 0 again. The last argument is ignored, so
    // a cell's own picture doesn't depend on it.
    void DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL) override
    {
        pDC->FillSolidRect(&rc, RGB(40 * (nValue % 6), 30 * (nValue / 6 % 8), 200));
    }
    int m_nCount;
};

// A picker on the panel in place of a placeholder control, as a page
// makes one.
CTestPicker* MakePicker(wxWindow* pParent, int nId, int nCount, int nHeight = 12, int nWidth = 12,
                        int nFixedCols = 0, int nSepRow = 0, BOOL bExtra = FALSE,
                        BOOL bHover = FALSE)
{
    // The placeholder must exist before Create is called, because Create looks for the control
    // with this id and takes its place. It starts at (10, 200) for every picker, so a test with
    // two visible pickers has to move one.
    new wxStaticText(pParent, nId, "Pick", wxPoint(10, 200), wxSize(60, 24));
    auto* pPicker = new CTestPicker(nCount);
    // EXPECT and not ASSERT, since a function that returns a value cannot hold an ASSERT. A
    // failure is reported but the picker is still returned.
    EXPECT_TRUE(pPicker->Create((UINT)nId, pParent, nHeight, nWidth, 1, 1, 0, nFixedCols, nSepRow,
                                bExtra, bHover));
    return pPicker;
}

// The layout a palette makes: columns, rows and the commands in menu order.
struct Grid
{
    int nCols, nRows;
    std::vector<UINT> cmds;
};
// The commands include divider and filler cells, so there can be more of them than columns times
// rows: 8 columns of 7 rows with a divider row give 64.
Grid GridOf(CTestPicker& picker)
{
    Grid g{picker.m_palette.m_nCols, picker.m_palette.GetRowCount(), {}};
    for (const auto& cell : picker.m_palette.GetCells())
        g.cmds.push_back(cell.nCmd);
    return g;
}

// The index found here also fits GetCellRects and Choose, which number the cells in the same
// order. A missing command gives -1, and callers that cast the result to size_t therefore need a
// command that is in the palette.
int CellOf(const CPickerPalette& palette, UINT nCmd)
{
    const auto& cells = palette.GetCells();
    for (size_t k = 0; k < cells.size(); ++k)
        if (cells[k].nCmd == nCmd) return (int)k;
    return -1;
}

// Cairo must be flushed before its memory is read. The stride is in bytes, so the row is found
// before the cast to pixels. Cairo keeps red in bits 16 to 23 while a COLORREF has it in the
// lowest byte: 0x00281EC8 becomes RGB(0x28, 0x1E, 0xC8), which is 0x00C81E28.
COLORREF PickerPixelAt(cairo_surface_t* pSurface, int x, int y)
{
    cairo_surface_flush(pSurface);
    const unsigned char* data = cairo_image_surface_get_data(pSurface);
    const auto* row = reinterpret_cast<const uint32_t*>(
        data + (size_t)y * cairo_image_surface_get_stride(pSurface));
    const uint32_t p = row[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// What the screen shows in the rectangle once the windows have painted (the
// top-left corner of each is no longer black); written as a PNG file into
// the folder TT_RENDER_PNG_DIR names, when it does.
wxImage CaptureScreen(const std::vector<wxWindow*>& windows, const wxRect& rc, const char* pszName)
{
    wxBitmap bitmap(rc.width, rc.height, 24);
    wxImage shot;
    // Tries up to 80 times with 25 ms between, so about two seconds at least before giving up.
    // Running out of tries is not reported: the last shot is returned as it is, and the caller's
    // pixel checks have to notice.
    for (int i = 0; i < 80; ++i)
    {
        for (wxWindow* pWnd : windows)
        {
            pWnd->Refresh();
            pWnd->Update();
        }
        wxTheApp->Yield(true);
        wxMilliSleep(25);
        {
            // The memory DC holds the bitmap while it is selected. The inner scope ends it before
            // ConvertToImage reads the bitmap.
            wxMemoryDC mem(bitmap);
            wxScreenDC dc;
            mem.Blit(0, 0, rc.width, rc.height, &dc, rc.x, rc.y);
        }
        shot = bitmap.ConvertToImage();
        bool bPainted = true;
        for (wxWindow* pWnd : windows)
        {
            // Turns the window's screen position into a position in the shot. The rectangle must
            // therefore contain the top-left corner of every window in the list, or the pixel read
            // falls outside the image.
            const wxPoint pt = pWnd->GetScreenRect().GetTopLeft() - rc.GetTopLeft();
            bPainted =
                bPainted && (shot.GetRed(pt.x + 2, pt.y + 2) || shot.GetGreen(pt.x + 2, pt.y + 2) ||
                             shot.GetBlue(pt.x + 2, pt.y + 2));
        }
        // At least five rounds are made even when the corners are painted at once, which gives the
        // rest of each window time to reach the screen.
        if (i >= 4 && bPainted) break;
    }
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
    {
        // The PNG handler is added only when none is registered, so repeated captures don't
        // register it twice. wxWidgets owns the handler from then on.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        bitmap.SaveFile(std::string(dir) + "/" + pszName + ".png", wxBITMAP_TYPE_PNG);
    }
    return shot;
}

// An active view whose text editor is open.
class CEditingWindows : public IShellWindows
{
public:
    // Stands in for the shell so that a test can switch the text editor on with m_bEditing and
    // count in m_nFocuses how often the focus was handed back to it.
    bool HasActiveView() override { return true; }
    bool IsViewEditingText() override { return m_bEditing; }
    void RestoreViewTextFocus() override { ++m_nFocuses; }
    bool m_bEditing = false;
    int m_nFocuses = 0;
};

// The open palette of a picker, opened with a press on its button.
CPalettePopup* OpenPalette(CPickerButton* pPicker)
{
    // The press is followed by a run of the event loop, so the popup is up when it is asked for.
    // The result is null if none opened, and the pointer is of no use once the popup has closed;
    // tests fetch it again for each opening.
    pPicker->OnLButtonDown(Middle(pPicker));
    wxTheApp->Yield(true);
    return pPicker->m_palette.GetPopup();
}
} // namespace

TEST(ImageButton, RadioGroupsTogglesAndPlainButtonsFollowTheirClicks)
{
    CTestWindow win;
    auto* a = new CImageButton(win.m_pPanel, 101, "A", wxPoint(10, 10), wxSize(40, 24));
    auto* b = new CImageButton(win.m_pPanel, 102, "B", wxPoint(60, 10), wxSize(40, 24));
    auto* t = new CImageButton(win.m_pPanel, 103, "T", wxPoint(110, 10), wxSize(40, 24));
    auto* p = new CImageButton(win.m_pPanel, 104, "P", wxPoint(160, 10), wxSize(40, 24));
    // A group button in a sub-window is a descendant of the others' parent.
    auto* pInner = new wxPanel(win.m_pPanel, wxID_ANY, wxPoint(10, 40), wxSize(60, 30));
    // Its parent is the inner panel and not the main one. That makes the group lopsided: a press
    // of the outer buttons reaches this one, but a press of this one reaches only what lies in the
    // inner panel.
    auto* c = new CImageButton(pInner, 105, "C", wxPoint(0, 0), wxSize(40, 24));
    a->SetOptions(1, FALSE);
    b->SetOptions(1, FALSE);
    c->SetOptions(1, FALSE);
    // The second argument is what lets the down button of a group come up by a click. The three
    // buttons of group 1 have it FALSE and stay down.
    t->SetOptions(2, TRUE);
    win.Show();

    Click(a);
    EXPECT_TRUE(a->IsPressed());
    EXPECT_EQ(win.Count(101, BN_CLICKED), 1);
    Click(a);
    EXPECT_TRUE(a->IsPressed()) << "the down button of a group stays down";
    EXPECT_EQ(win.Count(101, BN_CLICKED), 1) << "and sends no click";
    Click(b);
    EXPECT_TRUE(b->IsPressed());
    EXPECT_FALSE(a->IsPressed()) << "another button of the group comes up";
    // Leaves two buttons of the group down at once, B and C. The next click on A brings both up,
    // since both are descendants of the main panel.
    c->Press();
    EXPECT_TRUE(b->IsPressed()) << "only the descendants of the pressed button's parent hear it";
    Click(a);
    EXPECT_FALSE(b->IsPressed() || c->IsPressed());
    EXPECT_TRUE(a->IsPressed());
    // Releasing the group leaves no button down, a state that clicks alone cannot reach in a group
    // without toggling.
    ReleaseButtonGroup(1, win.m_pPanel);
    EXPECT_FALSE(a->IsPressed() || b->IsPressed() || c->IsPressed());

    Click(t);
    EXPECT_TRUE(t->IsPressed());
    Click(t);
    EXPECT_FALSE(t->IsPressed()) << "a toggle button of a group comes up on a second click";
    EXPECT_EQ(win.Count(103, BN_CLICKED), 2);

    // The button had no options set, so it belongs to no group. Three clicks leave it down, which
    // is the starting state for the double click below: up, then down again, with the count going
    // from 3 to 5.
    for (bool bDown : {true, false, true})
    {
        Click(p);
        EXPECT_EQ(p->IsPressed() != 0, bDown) << "a plain button alternates";
    }
    EXPECT_EQ(win.Count(104, BN_CLICKED), 3);
    DoubleClick(p);
    EXPECT_TRUE(p->IsPressed()) << "a double click counts as two clicks";
    EXPECT_EQ(win.Count(104, BN_CLICKED), 5);

    // A release outside the button is no click.
    p->OnLButtonDown(Middle(p));
    // The press by itself sends nothing; the click is decided at the release, by where the mouse
    // then is. The point is in client coordinates, so negative values lie above and left of the
    // button.
    p->OnLButtonUp(wxPoint(-5, -5));
    EXPECT_EQ(win.Count(104, BN_CLICKED), 5);
}

TEST(ImageButton, SetOptionsKeepsValuesInRangeAndFallsBackOutsideIt)
{
    CTestWindow win;
    auto* pButton = new CImageButton(win.m_pPanel, 101, "A");
    struct Case
    {
        int nBorder, nAlign, nPercent;
        int nWantBorder, nWantAlign, nWantPercent;
    };
    // Each row has the border, alignment and percentage passed in, then the values stored. Outside
    // values are not cut to the nearest limit but replaced: a percentage of 150 or -1 becomes 50,
    // not 100 or 0. Alignments 5 and 1 both become 6, while 0, 2 and 6 are kept, and 0 is a valid
    // value in every field.
    const Case cases[] = {
        {3, 5, 150, 2, 6, 50},  {-1, 1, -1, 2, 6, 50}, {0, 0, 0, 0, 0, 0},
        {1, 2, 100, 1, 2, 100}, {2, 6, 30, 2, 6, 30},
    };
    for (const Case& c : cases)
    {
        // The trace packs the inputs into one number to tell the rows apart: 3, 5 and 150 show as
        // 3650.
        SCOPED_TRACE(c.nBorder * 1000 + c.nAlign * 100 + c.nPercent);
        // The button is put down by hand first, so that the last check of the round shows that
        // SetOptions itself brought it up.
        pButton->m_bPressed = 1;
        pButton->SetOptions(0, FALSE, c.nBorder, c.nAlign, c.nAlign, c.nPercent, c.nPercent,
                            RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9));
        EXPECT_EQ(pButton->m_nBorder, c.nWantBorder);
        EXPECT_EQ(pButton->m_nTextAlign, c.nWantAlign);
        EXPECT_EQ(pButton->m_nBitmapAlign, c.nWantAlign);
        EXPECT_EQ(pButton->m_nTextX, c.nWantPercent);
        EXPECT_EQ(pButton->m_nTextY, c.nWantPercent);
        EXPECT_EQ(pButton->m_crFace, RGB(1, 2, 3)) << "colours are stored as given";
        EXPECT_EQ(pButton->m_crFacePressed, RGB(4, 5, 6));
        EXPECT_EQ(pButton->m_crTransparent, RGB(7, 8, 9));
        EXPECT_FALSE(pButton->IsPressed()) << "the button comes up";
    }
}

TEST(ImageButton, AMissingBitmapLeavesOnlyTheCaptionAndADisabledButtonShowsItsSecondPicture)
{
    CTestWindow win;
    auto* pButton =
        new CImageButton(win.m_pPanel, 101, wxString(), wxPoint(10, 10), wxSize(40, 30));
    // A missing first picture fails the call and leaves no bitmap. A second id of 0 means that no
    // disabled picture is wanted, whereas a second id that cannot be loaded also makes the call
    // fail.
    EXPECT_FALSE(pButton->LoadBitmaps(9999, 0));
    EXPECT_EQ(pButton->m_hBitmap, nullptr);
    EXPECT_FALSE(pButton->LoadBitmaps(IDB_FACE_FILL, 9999));
    EXPECT_TRUE(pButton->LoadBitmaps(IDB_FACE_FILL, IDB_FACE_FILL_DISABLED));

    // What the face shows, enabled and disabled, with and without the
    // second picture.
    auto render = [&](bool bEnabled)
    {
        // The enabled state picks the picture, so it is set before each painting. The face is
        // painted straight onto an image surface, with no need for the window to be on the screen.
        pButton->Enable(bEnabled);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30);
        {
            // The device context lives in its own scope and is flushed there, so it has let go of
            // the surface before the pixels are read and the surface is destroyed.
            CDC dc;
            EXPECT_TRUE(dc.AttachSurface(s));
            pButton->PaintFace(&dc, CRect(0, 0, 40, 30));
            dc.Flush();
        }
        // Holds all 1200 colours row by row, so that comparing two vectors compares two whole
        // faces and not a few sample points.
        std::vector<COLORREF> px;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                px.push_back(PickerPixelAt(s, x, y));
        cairo_surface_destroy(s);
        return px;
    };
    const auto enabled = render(true);
    const auto disabled = render(false);
    EXPECT_NE(enabled, disabled) << "the disabled picture is another one";
    // Loading again with 0 must drop the disabled picture loaded before, or the face drawn for a
    // disabled button would still differ from the enabled one.
    ASSERT_TRUE(pButton->LoadBitmaps(IDB_FACE_FILL, 0));
    EXPECT_EQ(render(false), enabled) << "without one the normal picture shows";
}

TEST(FlatButton, TheHoverFrameFollowsTheApplicationsHoverWindow)
{
    CTestWindow win;
    auto* pFlat = new CFlatButton(win.m_pPanel, 101, "F", wxPoint(10, 10), wxSize(40, 24));
    auto* pOther = new CFlatButton(win.m_pPanel, 102, "G", wxPoint(60, 10), wxSize(40, 24));
    win.Show();
    // There is one hover window for the whole application. Moving over the second button replaces
    // it, and the first loses its frame without getting any mouse event of its own.
    pFlat->OnMouseMove(Middle(pFlat));
    EXPECT_EQ(GetHoverWindow(), HandleFromWxWindow(pFlat));
    EXPECT_TRUE(pFlat->IsHot());
    pOther->OnMouseMove(Middle(pOther));
    EXPECT_FALSE(pFlat->IsHot()) << "the leave message went to the first";
    EXPECT_TRUE(pOther->IsHot());
    // Clearing the hover window also makes the last hot button cold, and it keeps a pointer to a
    // window of this test from staying behind in the application.
    SetHoverWindow(nullptr, FALSE);
    EXPECT_FALSE(pOther->IsHot());
}

TEST(CheckList, AccessorsRefuseIndexesOutOfRangeAndKeepTheEnabledState)
{
    CTestWindow win;
    auto* pList = new CCheckListCtrl;
    ASSERT_TRUE(pList->Init(300, win.m_pPanel));
    EXPECT_EQ(pList->m_nLastToggled, -1);
    // The four items cover the four state images, numbered as 1, plus 1 when checked, plus 2 when
    // disabled. The last one is checked and disabled: 1 + 1 + 2 = 4. The loop below relies on the
    // items being inserted in that order.
    pList->InsertCheckItem(0, "unchecked", FALSE, TRUE);
    pList->InsertCheckItem(1, "checked", TRUE, TRUE);
    pList->InsertCheckItem(2, "off, disabled", FALSE, FALSE);
    pList->InsertCheckItem(3, "on, disabled", TRUE, FALSE);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pList->GetStateImage(i), i + 1);
    EXPECT_EQ(pList->GetCheck(1), 1);
    EXPECT_EQ(pList->GetCheck(3), 1);
    EXPECT_EQ(pList->GetCheck(2), 0);
    EXPECT_FALSE(pList->IsCheckEnabled(2));

    // A refused index doesn't give an error code: a negative one returns 0 and one past the end
    // returns the count, here 4. The getters give 0 for both, which is the same answer as for an
    // unchecked item.
    EXPECT_EQ(pList->SetCheck(-1, TRUE), 0);
    EXPECT_EQ(pList->SetCheck(4, TRUE), 4) << "an index past the end gives the count";
    EXPECT_EQ(pList->EnableCheck(-1, TRUE), 0);
    EXPECT_EQ(pList->EnableCheck(9, TRUE), 4);
    EXPECT_EQ(pList->GetCheck(-1), 0);
    EXPECT_EQ(pList->GetCheck(4), 0);
    EXPECT_EQ(pList->SetStateImage(0, 16), 16);
    EXPECT_EQ(pList->GetStateImage(0), 1) << "16 is no state image";

    // Checking and enabling change one part of the state and keep the other. Item 2 goes from
    // image 3 to 4 when checked and from 4 to 2 when enabled; item 0 later goes from 1 to 3 when
    // disabled.
    pList->SetCheck(2, TRUE);
    EXPECT_EQ(pList->GetStateImage(2), 4) << "checked, still disabled";
    pList->EnableCheck(2, TRUE);
    EXPECT_EQ(pList->GetStateImage(2), 2);
    pList->EnableCheck(2, TRUE);
    EXPECT_EQ(pList->GetStateImage(2), 2) << "already enabled";
    pList->EnableCheck(0, FALSE);
    EXPECT_EQ(pList->GetStateImage(0), 3);
    EXPECT_EQ(pList->m_nLastToggled, -1) << "only the user's toggles count";
}

TEST(CheckList, AClickOnAnEnabledItemsBoxTogglesItAndTellsTheWindow)
{
    CTestWindow win;
    auto* pList = new CCheckListCtrl;
    ASSERT_TRUE(pList->Init(300, win.m_pPanel));
    pList->SetSize(10, 10, 200, 120);

    // An empty list has no row to click.
    pList->OnLButtonDown(wxPoint(5, 5));
    EXPECT_TRUE(win.m_notes.empty());
    EXPECT_EQ(pList->m_nLastToggled, -1);

    pList->InsertCheckItem(0, "first", FALSE, TRUE);
    pList->InsertCheckItem(1, "second", TRUE, TRUE);
    pList->InsertCheckItem(2, "disabled", FALSE, FALSE);
    win.Show();
    auto rowMiddle = [&](int n)
    {
        // The row's height depends on the font, so it is asked from the list and not assumed. This
        // works only once the list has been laid out, hence the call of Show above.
        const wxRect rc = pList->GetItemRect((size_t)n);
        return rc.y + rc.height / 2;
    };

    // An x of 5 lies inside the check box and 40 lies right of it, which is all that separates a
    // toggle from a plain selection in the clicks below.
    pList->OnLButtonDown(wxPoint(5, rowMiddle(1)));
    EXPECT_EQ(pList->GetCheck(1), 0);
    EXPECT_EQ(pList->m_nLastToggled, 1);
    ASSERT_EQ(win.m_notes.size(), 1u);
    // The toggle is told through the panel with the list's id. The item is not part of the note; a
    // handler reads it from m_nLastToggled.
    EXPECT_EQ(win.m_notes[0], std::make_pair(300, CLN_TOGGLED));

    pList->OnLButtonDown(wxPoint(40, rowMiddle(0)));
    EXPECT_EQ(pList->GetCheck(0), 0) << "right of the box only selects";
    pList->OnLButtonDown(wxPoint(5, rowMiddle(2)));
    EXPECT_EQ(pList->GetCheck(2), 0) << "a disabled item does not toggle";
    EXPECT_EQ(win.m_notes.size(), 1u);

    // A double click on the box: the first click, then the double click.
    pList->OnLButtonDown(wxPoint(5, rowMiddle(0)));
    EXPECT_EQ(pList->GetCheck(0), 1);
    // The double click is sent as a real event, so this also checks that the list has bound it.
    // Without that, every second one of a row of fast clicks on a box would be lost.
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    dclick.SetPosition(wxPoint(5, rowMiddle(0)));
    pList->ProcessWindowEvent(dclick);
    EXPECT_EQ(pList->GetCheck(0), 0) << "toggled twice";
    EXPECT_EQ(pList->m_nLastToggled, 0);
    // One toggle for row 1 and two for row 0. The clicks on the text and on the disabled item
    // added nothing.
    EXPECT_EQ(win.Count(300, CLN_TOGGLED), 3);

    // The space key works on the selected item, so the selection is set first. Item 1 was
    // unchecked by the first click and is checked again here.
    pList->SetSelection(1);
    pList->OnSpaceKey();
    EXPECT_EQ(pList->GetCheck(1), 1);
    EXPECT_EQ(win.Count(300, CLN_TOGGLED), 4);
}

TEST(PickerPalette, TheGridFollowsTheCountTheCellsAndTheLayoutAsked)
{
    CTestWindow win;
    // The first three numbers are the count and the cell size, the last two the grid expected. Of
    // the counts here only 11 doesn't fill its grid: 4 columns of 3 rows have 12 cells. Four
    // values stand in one row when the cells are 12 wide, but in one column when they are 60 wide.
    struct Case
    {
        int nCount, nHeight, nWidth;
        int nCols, nRows;
    };
    // Wide cells ask for one column.
    const Case cases[] = {
        {10, 12, 12, 5, 2}, {11, 12, 12, 4, 3}, {15, 12, 12, 5, 3}, {18, 12, 12, 6, 3},
        {24, 12, 12, 6, 4}, {4, 12, 60, 1, 4},  {4, 12, 12, 4, 1},
    };
    int nId = 400;
    // Each picker gets a new id, since they all stay on the same panel and Create finds its
    // placeholder by the id.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCount);
        CTestPicker* pPicker = MakePicker(win.m_pPanel, ++nId, c.nCount, c.nHeight, c.nWidth);
        const Grid g = GridOf(*pPicker);
        EXPECT_EQ(g.nCols, c.nCols);
        EXPECT_EQ(g.nRows, c.nRows);
        // Cells without a value count too, so the size is always the full grid. The cells are
        // listed down each column: with 10 values in 5 columns the second one is the value below
        // 0, which is 5, command 33405. In a single row it is simply 33401.
        ASSERT_EQ(g.cmds.size(), (size_t)(c.nCols * c.nRows));
        // Column by column, the values running across the rows.
        EXPECT_EQ(g.cmds[1], c.nRows > 1 ? 33400u + (UINT)c.nCols : 33401u);
        // A new column starts at each cell of the top row except the very first. With 5 columns
        // those are commands 33401 to 33404. The cell is taken by reference because its address is
        // compared with that of the first one.
        for (const auto& cell : pPicker->m_palette.GetCells())
            EXPECT_EQ(cell.bColumnBreak, &cell != &pPicker->m_palette.GetCells()[0] &&
                                             (cell.nCmd - 33400) < (UINT)c.nCols);
    }
    // Eleven values leave cell 11 empty: its command has no value.
    CTestPicker* p11 = MakePicker(win.m_pPanel, ++nId, 11);
    EXPECT_NE(CellOf(p11->m_palette, 33411), -1);
    EXPECT_EQ(p11->CommandToItem(33411), -1);
    EXPECT_EQ(p11->CommandToItem(33410), 10);

    // 56 values in 8 fixed columns with a divider before row 5.
    CTestPicker* p56 = MakePicker(win.m_pPanel, ++nId, 56, 12, 12, 8, 5);
    // Each column holds five values, the divider and two more values, so 8 cells, and 8 columns
    // make 64. The row count stays 7, as the divider isn't counted.
    Grid g = GridOf(*p56);
    EXPECT_EQ(g.nCols, 8);
    EXPECT_EQ(g.nRows, 7);
    ASSERT_EQ(g.cmds.size(), 64u);
    // The divider's command tells its place: 33103 in the first column, 33104 in those between and
    // 33105 in the last. Column k starts at index 8k, so its divider is at 8k + 5, which is 61 for
    // the last one.
    EXPECT_EQ(g.cmds[5], 33103u) << "the first column's divider comes before its sixth row";
    EXPECT_EQ(g.cmds[6], 33400u + 5 * 8);
    EXPECT_EQ(g.cmds[8 + 5], 33104u);
    EXPECT_EQ(g.cmds[7 * 8 + 5], 33105u);

    // An extra entry adds a column whose last row is the entry.
    CTestPicker* pExtra = MakePicker(win.m_pPanel, ++nId, 10, 12, 12, 0, 0, TRUE);
    // Ten values fill 5 columns of 2 rows. The added column needs a filler, 33106, above the entry
    // 33200 to bring it down to the last row. With no values there is nothing to fill and the
    // entry stands alone.
    g = GridOf(*pExtra);
    ASSERT_EQ(g.cmds.size(), 12u);
    EXPECT_EQ(std::vector<UINT>(g.cmds.end() - 2, g.cmds.end()),
              (std::vector<UINT>{33106u, 33200u}));
    CTestPicker* pOnlyExtra = MakePicker(win.m_pPanel, ++nId, 0, 12, 12, 0, 0, TRUE);
    EXPECT_EQ(GridOf(*pOnlyExtra).cmds, std::vector<UINT>{33200u});
    // A divider row at or past the row count divides nothing.
    EXPECT_EQ(GridOf(*MakePicker(win.m_pPanel, ++nId, 56, 12, 12, 8, 7)).cmds.size(), 56u);
    CTestPicker* pNothing = MakePicker(win.m_pPanel, ++nId, 0);
    EXPECT_TRUE(GridOf(*pNothing).cmds.empty());

    CPickerItems items;
    // The range is cut at 250 values and the call still returns 1. Starting from 3, the last value
    // kept is 3 + 249 = 252.
    EXPECT_EQ(pNothing->FillRange(items, 251, 3), 1);
    EXPECT_EQ(items.m_nCount, 250);
    EXPECT_EQ(items.m_values[249], 252);
    // The extra entry and the dividers are commands but not values, so they give no item, just as
    // the empty cells do.
    EXPECT_EQ(pNothing->CommandToItem(33200), -1);
    EXPECT_EQ(pNothing->CommandToItem(33104), -1);
}

TEST(PickerPalette, ADividerRowDrawsItsLineAcrossTheGridColumns)
{
    CTestWindow win;
    CTestPicker* pPicker = MakePicker(win.m_pPanel, 401, 56, 12, 12, 8, 5);
    win.Show();
    CPalettePopup* pPopup = OpenPalette(pPicker);
    ASSERT_NE(pPopup, nullptr);
    const auto& rects = pPopup->GetCellRects();
    // The line is drawn in pieces, one for each column. Taking the left edge from the first piece
    // and the right edge from the last makes the checks below span the whole grid.
    const CRect first = rects[(size_t)CellOf(pPicker->m_palette, 33103)];
    const CRect last = rects[(size_t)CellOf(pPicker->m_palette, 33105)];
    EXPECT_EQ(first.Height(), 7);
    // With a height of 7 this is the fourth pixel row of the divider. The dark line is there and
    // the white one directly below it.
    const int y = (first.top + first.bottom) / 2;
    // The right edge of a rectangle is outside it, so the last pixel to look at is one to the
    // left.
    for (int x : {first.left, (first.left + last.right) / 2, last.right - 1})
    {
        EXPECT_EQ(PickerPixelAt(pPopup->GetSurface(), x, y), GetSysColor(COLOR_BTNSHADOW)) << x;
        EXPECT_EQ(PickerPixelAt(pPopup->GetSurface(), x, y + 1), RGB(255, 255, 255)) << x;
    }
    // The button is enabled again only after the closing has been worked off, so the events are
    // run before that is checked. The later tests close their popups in the same way.
    pPopup->Close();
    wxTheApp->Yield(true);
    EXPECT_TRUE(pPicker->IsEnabled()) << "the button is back once the popup is closed";
}

TEST(PickerButton, AChosenCellSelectsItsValueAndACellPastTheCountSendsNothing)
{
    CTestWindow win;
    CTestPicker* pPicker = MakePicker(win.m_pPanel, 401, 11);
    win.Show();
    EXPECT_EQ(pPicker->GetId(), 401);
    EXPECT_EQ(win.m_pPanel->FindWindow(401), pPicker) << "it took the placeholder's place";

    CEditingWindows windows;
    CScopedShellWindows scope(&windows);
    CPalettePopup* pPopup = OpenPalette(pPicker);
    ASSERT_NE(pPopup, nullptr);
    EXPECT_EQ(win.Count(401, PKN_DROPDOWN), 1) << "told before it opened";
    EXPECT_FALSE(pPicker->IsEnabled()) << "the button waits while the popup is open";
    // With 11 values the grid has a twelfth cell that can be chosen like any other. Choosing it
    // closes the palette but selects nothing.
    pPopup->Choose(CellOf(pPicker->m_palette, 33411));
    wxTheApp->Yield(true);
    EXPECT_EQ(win.Count(401, PKN_SELECT), 0);
    EXPECT_TRUE(pPicker->IsEnabled());
    EXPECT_EQ(pPicker->m_palette.GetPopup(), nullptr);

    EXPECT_EQ(windows.m_nFocuses, 0);

    windows.m_bEditing = true;
    pPopup = OpenPalette(pPicker);
    ASSERT_NE(pPopup, nullptr);
    pPopup->Choose(CellOf(pPicker->m_palette, 33400 + 7));
    // Checked without running the event loop first: the selection is told and the value stored
    // within the call of Choose.
    EXPECT_EQ(win.Count(401, PKN_SELECT), 1);
    EXPECT_EQ(pPicker->m_nCurValue, 7);
    EXPECT_EQ(windows.m_nFocuses, 1) << "the open text editor gets the focus back";

    // The commands as they come to the button.
    pPicker->OnCommand(33400 + 250, 0);
    // Values have the commands 33400 to 33649, as a palette takes at most 250, so 33650 just above
    // is already refused. This one lies in another range altogether.
    pPicker->OnCommand(ID_RELEASE_GROUP, 0);
    EXPECT_EQ(win.Count(401, PKN_SELECT), 1) << "commands outside the values change nothing";
    // The stored value is the command itself, not an index. A handler must therefore test for
    // 33200 before using the value as one of the list.
    pPicker->OnCommand(33200, 0);
    EXPECT_EQ(pPicker->m_nCurValue, 33200) << "the extra entry is passed as it is";

    // A second picker's popup closes the first one's.
    CTestPicker* pOther = MakePicker(win.m_pPanel, 402, 4);
    // Both pickers start at the same place, so the second is moved aside before either is opened.
    pOther->Move(100, 200);
    ASSERT_NE(OpenPalette(pPicker), nullptr);
    ASSERT_NE(OpenPalette(pOther), nullptr);
    // Only one palette is tracked at a time for the whole application. The first popup is gone
    // without the test closing it.
    EXPECT_EQ(pPicker->m_palette.GetPopup(), nullptr);
    EXPECT_EQ(CPickerPalette::GetTracked(), &pOther->m_palette);
    pOther->m_palette.GetPopup()->Close();
    wxTheApp->Yield(true);
}

TEST(PickerButton, ADoubleClickOpensThePaletteAgainAndEveryDrawnCellIsLogged)
{
    CTestWindow win;
    CTestPicker* pPicker = MakePicker(win.m_pPanel, 401, 4);
    win.Show();
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // log.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("picker_log_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Logging is switched by globals that outlive the test. The destructor resets them even when
    // an ASSERT leaves the test early.
    struct Restore
    {
        ~Restore()
        {
            g_bDiagnostics = 0;
            SetDiagLogFolder(nullptr);
        }
    } restore;
    g_bDiagnostics = 1;
    SetDiagLogFolder(dir.string().c_str());
    // The flag and the folder are both set before this call, so that the log starts in the test's
    // own folder.
    InitDiagnostics();

    CPalettePopup* pPopup = OpenPalette(pPicker);
    ASSERT_NE(pPopup, nullptr);
    // Logging stops before the popup is closed, so the file holds what the opening drew and the
    // count of lines stays exact.
    g_bDiagnostics = 0;
    pPopup->Close();
    wxTheApp->Yield(true);
    std::ifstream log((dir / "Diags.log").string());
    std::string line;
    std::vector<std::string> cells;
    while (std::getline(log, line))
        if (line.find("Inside=") != std::string::npos || line.find("m_nBdrX=") != std::string::npos)
            cells.push_back(line);
    ASSERT_EQ(cells.size(), 12u) << "three lines for each of the four cells";
    EXPECT_NE(cells[0].find("m_nBdrX=1 m_nBdrY=1"), std::string::npos) << cells[0];
    EXPECT_NE(cells[2].find("zzrcInside="), std::string::npos) << cells[2];
    std::filesystem::remove_all(dir);

    // The double click's second opening comes once the first popup is gone.
    pPicker->OnLButtonDblClk(Middle(pPicker));
    // Directly after the double click no popup is there yet. It opens when the events are run, and
    // it sends a second drop-down notification of its own.
    EXPECT_EQ(pPicker->m_palette.GetPopup(), nullptr);
    wxTheApp->Yield(true);
    ASSERT_NE(pPicker->m_palette.GetPopup(), nullptr);
    EXPECT_EQ(win.Count(401, PKN_DROPDOWN), 2);
    pPicker->m_palette.GetPopup()->Close();
    wxTheApp->Yield(true);
}

TEST(PickerButton, TheMouseOpensThePaletteAndChoosesACell)
{
    CTestWindow win;
    CTestPicker* pPicker = MakePicker(win.m_pPanel, 401, 10, 12, 12, 0, 0, FALSE, TRUE);
    pPicker->SetSize(20, 20, 60, 24);
    win.Show();
    wxUIActionSimulator sim;
    // Simulated input goes through the display server and arrives some time later. Ten rounds of
    // 20 ms give it about 200 ms; a single run of the event loop could come too early and find
    // nothing to handle.
    auto settle = []
    {
        for (int i = 0; i < 10; ++i)
        {
            wxTheApp->Yield(true);
            wxMilliSleep(20);
        }
    };
    sim.MouseMove(pPicker->GetScreenRect().GetLeftTop() + Middle(pPicker));
    settle();
    sim.MouseClick();
    settle();
    CPalettePopup* pPopup = pPicker->m_palette.GetPopup();
    ASSERT_NE(pPopup, nullptr) << "a click opens the palette";
    // The cell rectangles are in the popup's client coordinates and have to be turned into screen
    // coordinates for the simulator. The rectangle is copied, so it stays valid after the popup
    // has closed.
    const CRect rc = pPopup->GetCellRects()[(size_t)CellOf(pPicker->m_palette, 33400 + 6)];
    sim.MouseMove(pPopup->ClientToScreen(wxPoint(rc.CenterPoint().x, rc.CenterPoint().y)));
    settle();
    EXPECT_EQ(pPicker->GetCurSelData(), 6) << "the cell under the mouse is highlighted";
    sim.MouseClick();
    settle();
    EXPECT_EQ(pPicker->m_palette.GetPopup(), nullptr);
    EXPECT_EQ(win.Count(401, PKN_SELECT), 1);
    EXPECT_EQ(pPicker->m_nCurValue, 6);
    EXPECT_TRUE(pPicker->IsEnabled());

    // A click outside closes the palette without a choice.
    sim.MouseMove(pPicker->GetScreenRect().GetLeftTop() + Middle(pPicker));
    settle();
    sim.MouseClick();
    settle();
    ASSERT_NE(pPicker->m_palette.GetPopup(), nullptr);
    // A point just inside the frame's lower right corner, away from the picker at the top left and
    // its palette. The selection count stays at 1, so the closing click isn't taken for a choice.
    sim.MouseMove(win.m_pFrame->GetScreenRect().GetBottomRight() - wxPoint(10, 10));
    settle();
    sim.MouseClick();
    settle();
    EXPECT_EQ(pPicker->m_palette.GetPopup(), nullptr);
    EXPECT_EQ(win.Count(401, PKN_SELECT), 1);
    EXPECT_TRUE(pPicker->IsEnabled());
}

TEST(OwnerDrawnControls, TheRealMouseClicksButtonsAndTogglesCheckBoxes)
{
    CTestWindow win;
    auto* pButton = new CImageButton(win.m_pPanel, 101, "A", wxPoint(10, 10), wxSize(50, 26));
    auto* pList = new CCheckListCtrl;
    ASSERT_TRUE(pList->Init(300, win.m_pPanel));
    pList->SetSize(10, 50, 200, 80);
    pList->InsertCheckItem(0, "first", FALSE, TRUE);
    pList->InsertCheckItem(1, "second", FALSE, TRUE);
    win.Show();
    wxUIActionSimulator sim;
    // The move is given time to arrive before the button is pressed, so that the click lands on
    // the control and not where the mouse was before.
    auto clickAt = [&](const wxPoint& pt)
    {
        sim.MouseMove(pt);
        for (int i = 0; i < 5; ++i)
        {
            wxTheApp->Yield(true);
            wxMilliSleep(20);
        }
        sim.MouseClick();
        for (int i = 0; i < 10; ++i)
        {
            wxTheApp->Yield(true);
            wxMilliSleep(20);
        }
    };
    clickAt(pButton->GetScreenRect().GetLeftTop() + Middle(pButton));
    EXPECT_TRUE(pButton->IsPressed());
    EXPECT_EQ(win.Count(101, BN_CLICKED), 1);

    // The rectangle is in the list's client coordinates and is used for two clicks in the same
    // row: x = 5 is in the box, x = 60 on the text.
    const wxRect row1 = pList->GetItemRect(1);
    clickAt(pList->ClientToScreen(wxPoint(5, row1.y + row1.height / 2)));
    EXPECT_EQ(pList->GetCheck(1), 1);
    EXPECT_EQ(pList->m_nLastToggled, 1);
    clickAt(pList->ClientToScreen(wxPoint(60, row1.y + row1.height / 2)));
    EXPECT_EQ(pList->GetCheck(1), 1) << "a click on the text only selects";
    EXPECT_EQ(pList->GetSelection(), 1);
    EXPECT_EQ(win.Count(300, CLN_TOGGLED), 1);
}

TEST(PickerButton, HoverNotificationsFollowEveryHighlightChange)
{
    CTestWindow win;
    CTestPicker* pPicker = MakePicker(win.m_pPanel, 401, 10, 12, 12, 0, 0, TRUE, TRUE);
    std::vector<WORD> seen;
    // The value is read while the notification is being handled, since it changes with the next
    // move. This handler runs before the test window's own and skips the event so that the other
    // still gets it.
    win.m_pPanel->Bind(EVT_CONTROL_NOTIFY,
                       [&](wxCommandEvent& e)
                       {
                           if (e.GetInt() == PKN_HOVER) seen.push_back(pPicker->GetCurSelData());
                           e.Skip();
                       });
    win.Show();
    CPalettePopup* pPopup = OpenPalette(pPicker);
    ASSERT_NE(pPopup, nullptr);
    auto centre = [&](UINT nCmd)
    {
        const CRect rc = pPopup->GetCellRects()[(size_t)CellOf(pPicker->m_palette, nCmd)];
        return wxPoint(rc.CenterPoint().x, rc.CenterPoint().y);
    };
    // The second move stays in the same cell. The last three go to the extra entry, the filler
    // above it and a point outside; none of them has a value, so only 0xFFFF follows after the 7.
    pPopup->MouseMove(centre(33403));
    pPopup->MouseMove(centre(33403));
    pPopup->MouseMove(centre(33407));
    pPopup->MouseMove(centre(33200));
    pPopup->MouseMove(centre(33106));
    pPopup->MouseMove(wxPoint(-1, -1));
    const std::vector<WORD> want = {3, 0xFFFF, 7, 0xFFFF, 0xFFFF, 0xFFFF};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(pPicker->GetHoverCommand(), 0xFFFF);
    pPopup->Close();
    wxTheApp->Yield(true);
}

TEST(ToolbarPickers, TheFactoryMakesOnlyThePickersItsTableHas)
{
    CTestWindow win;
    const ToolbarPickerFactory factory = MakeToolbarPickerFactory();
    // Starts as a pointer that is not null, so that the check below can tell a slot the factory
    // cleared from one it left alone. It is never followed.
    IToolbarPicker* pPicker = reinterpret_cast<IToolbarPicker*>(1);
    // An empty entry counts as success with no picker. That differs from a maker that returns
    // null, which makes the factory fail at the end of this test.
    EXPECT_TRUE(factory(win.m_pPanel, ID_LINE_WIDTH_PICKER, wxSize(30, 22), pPicker));
    EXPECT_EQ(pPicker, nullptr) << "an empty entry leaves the slot empty";

    EXPECT_FALSE(SetToolbarPickerMaker(12345, [](wxWindow*, UINT, const wxSize&)
                                       { return (CPickerButton*)nullptr; }));
    EXPECT_EQ(FindToolbarPickerMaker(12345), nullptr) << "no entry outside the table";

    auto maker = [](wxWindow* pToolbar, UINT nCommand, const wxSize& size) -> CPickerButton*
    {
        // Here no placeholder stands ready, so the base class first makes the button's window with
        // the size the toolbar asks for. The picker's own Create then follows with the same id and
        // parent and sets up the palette.
        auto* pButton = new CTestPicker(5);
        pButton->CImageButton::Create(pToolbar, WxIdOfCommand(nCommand), wxString(),
                                      wxDefaultPosition, size);
        pButton->Create((UINT)WxIdOfCommand(nCommand), pToolbar, 12, 12, 1, 1, 0, 0, 0, FALSE,
                        TRUE);
        return pButton;
    };
    // The table of makers is shared by the whole program. The entries are emptied again even when
    // an ASSERT ends the test early, so no later test gets these pickers.
    struct Restore
    {
        ~Restore()
        {
            SetToolbarPickerMaker(ID_LINE_WIDTH_PICKER, {});
            SetToolbarPickerMaker(ID_FIG_STYLE_PICKER, {});
        }
    } restore;
    SetToolbarPickerMaker(ID_LINE_WIDTH_PICKER, maker);
    SetToolbarPickerMaker(ID_FIG_STYLE_PICKER, maker);

    std::vector<std::pair<int, int>> menus;
    win.m_pPanel->Bind(wxEVT_MENU,
                       [&](wxCommandEvent& e)
                       {
                           menus.push_back({e.GetId(), e.GetInt()});
                           e.Skip();
                       });
    int nHoverValue = 0;
    IToolbarPicker* pStyle = nullptr;
    // Reads the picker's value from inside the event, because the highlighted value can be had
    // only while the highlight is told. Both menu handlers skip the event, so each sees every one.
    // The pointer is tested since it is null until the picker is made.
    win.m_pPanel->Bind(wxEVT_MENU,
                       [&](wxCommandEvent& e)
                       {
                           if (e.GetInt() == STYLE_PICKER_HOVER && pStyle)
                               nHoverValue = pStyle->GetValue();
                           e.Skip();
                       });
    ASSERT_TRUE(factory(win.m_pPanel, ID_LINE_WIDTH_PICKER, wxSize(30, 22), pPicker));
    ASSERT_NE(pPicker, nullptr);
    ASSERT_TRUE(factory(win.m_pPanel, ID_FIG_STYLE_PICKER, wxSize(30, 22), pStyle));
    ASSERT_NE(pStyle, nullptr);
    // The cast holds because the makers above return a CPickerButton. The button's own methods are
    // needed to give the notices without opening a palette.
    auto* pWidth = static_cast<CPickerButton*>(pPicker->GetWindow());
    auto* pStyleButton = static_cast<CPickerButton*>(pStyle->GetWindow());
    EXPECT_EQ(pWidth->GetId(), WxIdOfCommand(ID_LINE_WIDTH_PICKER));
    EXPECT_EQ(pWidth->GetSize(), wxSize(30, 22));
    win.Show();

    pPicker->SetValue(3);
    EXPECT_EQ(pPicker->GetValue(), 3);
    pWidth->NotifyDropDown();
    // Stands for the highlight on value 2, set by hand because no popup is open. The line width
    // picker keeps it to itself, while the style picker passes the same highlight on to the
    // toolbar's parent.
    pWidth->m_nHoverCmd = 33402;
    pWidth->NotifyHover();
    EXPECT_TRUE(menus.empty()) << "the drop-down notice and a non-style hover stay with the button";
    pWidth->OnCommand(33404, 0);
    ASSERT_EQ(menus.size(), 1u);
    // The event's number tells a choice, 0, from a highlight, STYLE_PICKER_HOVER. The id is that
    // of the toolbar command in both cases, so a handler must look at the number before it applies
    // a value.
    EXPECT_EQ(menus[0], std::make_pair(WxIdOfCommand(ID_LINE_WIDTH_PICKER), 0));
    EXPECT_EQ(pPicker->GetValue(), 4);

    pStyleButton->m_nHoverCmd = 33402;
    pStyleButton->NotifyHover();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[1], std::make_pair(WxIdOfCommand(ID_FIG_STYLE_PICKER), STYLE_PICKER_HOVER));
    EXPECT_EQ(nHoverValue, 2) << "the highlighted value while the highlight is told";
    // 0xFFFF means that nothing is highlighted. It is told as well, with a value of -1, so that a
    // listener can take back its preview.
    pStyleButton->m_nHoverCmd = 0xFFFF;
    pStyleButton->NotifyHover();
    EXPECT_EQ(nHoverValue, -1);
    EXPECT_EQ(pStyle->GetValue(), 0) << "the chosen value otherwise";

    SetToolbarPickerMaker(ID_CURVATURE_PICKER,
                          [](wxWindow*, UINT, const wxSize&) { return (CPickerButton*)nullptr; });
    EXPECT_FALSE(factory(win.m_pPanel, ID_CURVATURE_PICKER, wxSize(30, 22), pPicker))
        << "a picker that cannot be made fails the toolbar";
    // This entry isn't covered by the restoring object above, so it is emptied by hand. The check
    // before it is an EXPECT, which doesn't leave the test.
    SetToolbarPickerMaker(ID_CURVATURE_PICKER, {});
}

TEST(OwnerDrawnControls, AWindowWithEveryKindAndAnOpenPaletteIsCaptured)
{
    CTestWindow win;
    win.m_pFrame->SetClientSize(380, 260);
    // The picker faces' pictures have the face grey around them.
    const COLORREF crKey = RGB(192, 192, 192);
    auto* pImage = new CImageButton(win.m_pPanel, 101, "Fill", wxPoint(10, 6), wxSize(70, 48));
    pImage->LoadBitmaps(IDB_FACE_FILL, IDB_FACE_FILL_DISABLED);
    // The grey is passed as the transparent colour, so the surroundings of the picture don't show
    // as a box on the face.
    pImage->SetOptions(0, FALSE, 2, 6, 6, 50, 80, -1, -1, crKey);
    auto* pDisabled = new CImageButton(win.m_pPanel, 102, "Text", wxPoint(90, 6), wxSize(70, 48));
    pDisabled->LoadBitmaps(IDB_FACE_TEXT, IDB_FACE_TEXT_DISABLED);
    pDisabled->SetOptions(0, FALSE, 2, 6, 6, 50, 80, -1, -1, crKey);
    pDisabled->Disable();
    auto* pFlat = new CFlatButton(win.m_pPanel, 103, "Flat", wxPoint(170, 10), wxSize(60, 40));
    auto* pFlatDown = new CFlatButton(win.m_pPanel, 104, "Down", wxPoint(240, 10), wxSize(60, 40));
    pFlatDown->Press();
    CImageButton* radios[3];
    for (int i = 0; i < 3; ++i)
    {
        radios[i] = new CImageButton(win.m_pPanel, 110 + i, wxString::Format("R%d", i + 1),
                                     wxPoint(10 + 50 * i, 60), wxSize(45, 26));
        radios[i]->SetOptions(7, FALSE);
    }
    // Only the middle button of the group is put down, so that the picture shows both states side
    // by side.
    radios[1]->Press();
    auto* pList = new CCheckListCtrl;
    ASSERT_TRUE(pList->Init(300, win.m_pPanel));
    pList->SetSize(10, 95, 200, 90);
    // The four items show the four check box pictures, each with its state as the caption.
    pList->InsertCheckItem(0, "Snap to grid", TRUE, TRUE);
    pList->InsertCheckItem(1, "Show rulers", FALSE, TRUE);
    pList->InsertCheckItem(2, "Locked (disabled)", TRUE, FALSE);
    pList->InsertCheckItem(3, "Hidden (disabled)", FALSE, FALSE);
    CTestPicker* pPicker = MakePicker(win.m_pPanel, 401, 56, 12, 12, 8, 5, TRUE);
    pPicker->SetLabel("Colour");
    pPicker->SetSize(230, 95, 90, 24);
    win.Show();
    pFlat->OnMouseMove(Middle(pFlat));
    pPicker->m_nPopupCur = 12;
    CPalettePopup* pPopup = OpenPalette(pPicker);
    ASSERT_NE(pPopup, nullptr);
    const auto& rects = pPopup->GetCellRects();
    // Value 20 stands in column 4 of the third row, as 20 = 2 * 8 + 4, so it lies above the
    // divider and away from the edges of the grid.
    const CRect hot = rects[(size_t)CellOf(pPicker->m_palette, 33400 + 20)];
    pPopup->MouseMove(wxPoint(hot.CenterPoint().x, hot.CenterPoint().y));
    // The button is released outside all cells, so the release chooses nothing and the popup stays
    // open for the capture, with the cell still highlighted.
    pPopup->MouseButton(wxPoint(-1, -1), false);
    wxTheApp->Yield(true);
    // The popup's own picture, enlarged to look at.
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
    {
        cairo_surface_t* s = pPopup->GetSurface();
        cairo_surface_flush(s);
        cairo_surface_write_to_png(s, (std::string(dir) + "/picker_palette_56.png").c_str());
    }
    // One shot of the window and the palette as they first appear: the
    // virtual screen keeps what it first showed of a window.
    const wxRect rcShot = win.m_pFrame->GetScreenRect().Union(pPopup->GetScreenRect());
    // The rectangle is the union of both windows, so both corners that the capture waits for lie
    // inside the shot.
    const wxImage shot = CaptureScreen({win.m_pFrame, pPopup}, rcShot, "owner_drawn_controls");
    ASSERT_TRUE(shot.IsOk());
    // Leads from the popup's corner on the screen to a point in the shot. The 4 pixels go past the
    // cell's frame into its colour, and the same point is then read from the popup's own surface.
    const wxPoint ptCell = pPopup->GetScreenRect().GetTopLeft() - rcShot.GetTopLeft() +
                           wxPoint(hot.left + 4, hot.top + 4);
    EXPECT_EQ(RGB(shot.GetRed(ptCell.x, ptCell.y), shot.GetGreen(ptCell.x, ptCell.y),
                  shot.GetBlue(ptCell.x, ptCell.y)),
              PickerPixelAt(pPopup->GetSurface(), hot.left + 4, hot.top + 4))
        << "the palette on the screen is the one drawn";
    // The hot cell is framed raised now that the mouse button is up.
    const COLORREF crMenu = GetSysColor(COLOR_MENU), crLight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The left edge of a raised frame is light. If the menu's background has that same light
    // colour the edge would not show, and grey is expected in its place.
    EXPECT_EQ(PickerPixelAt(pPopup->GetSurface(), hot.left, hot.top + 3),
              crMenu == crLight ? RGB(192, 192, 192) : crLight);
    // The flat button made hot above is still the hover window. It is cleared before the window
    // goes, so the application keeps no pointer to it.
    SetHoverWindow(nullptr, FALSE);
    pPopup->Close();
    wxTheApp->Yield(true);
}
