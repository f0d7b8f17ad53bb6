// The window helpers on real toolkit windows (run under xvfb-run): command
// states through update handlers, menu items by text, combo lists, dialog
// controls moved together, font lists and metrics, and texts fitted into a
// width with "..." or on two lines.
#include "editor/shell/frame/ui_helpers.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/odcombo.h>

#include <memory>
#include <string>

namespace
{
constexpr UINT kEnabledCmd = 33001, kGreyedCmd = 33002, kSilentCmd = 33003;

struct FrameHolder
{
    FrameHolder() : p(new wxFrame(nullptr, wxID_ANY, "helpers")) {}
    ~FrameHolder() { p->Destroy(); }
    wxFrame* p;
};

int Width(wxWindow& w, const CString& s)
{
    return w.GetTextExtent(wxString::FromUTF8(s.GetString())).x;
}
} // namespace

TEST(UiHelpers, CommandStatesComeFromTheUpdateHandlersAndMenuItemsAreFoundByExactText)
{
    FrameHolder frame;
    frame.p->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, WxIdOfCommand(kEnabledCmd));
    frame.p->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, WxIdOfCommand(kGreyedCmd));
    EXPECT_EQ(QueryCommandState(frame.p, kEnabledCmd), 1);
    EXPECT_EQ(QueryCommandState(frame.p, kGreyedCmd), 0);
    EXPECT_EQ(QueryCommandState(frame.p, kSilentCmd), -1) << "no handler";
    EXPECT_EQ(QueryCommandState(nullptr, kEnabledCmd), -1);

    wxMenu menu;
    EXPECT_EQ(FindMenuItem(&menu, "&Open"), -1) << "a menu without items";
    menu.Append(wxID_ANY, "&Open\tCtrl+O");
    menu.AppendSeparator();
    menu.Append(wxID_ANY, "&Group");
    EXPECT_EQ(FindMenuItem(&menu, "&Group"), 2);
    EXPECT_EQ(FindMenuItem(&menu, "&group"), -1) << "case counts";
    EXPECT_EQ(FindMenuItem(&menu, "Group"), -1) << "so do the marks";
    EXPECT_EQ(FindMenuItem(nullptr, "&Group"), -1);
}

TEST(UiHelpers, ComboListsDialogControlsAndFonts)
{
    FrameHolder frame;
    // An owner-drawn box's list shows the items asked for, at most all
    // of them, plus one; a native box sizes its own list.
    struct Box : wxOwnerDrawnComboBox
    {
        using wxOwnerDrawnComboBox::wxOwnerDrawnComboBox;
        int PopupHeight() const { return m_heightPopup; }
    };
    auto* pDrawn = new Box(frame.p, wxID_ANY);
    EXPECT_FALSE(SetComboDropHeight(pDrawn, 12)) << "no items";
    AddFontSizesToCombo(pDrawn);
    ASSERT_EQ(pDrawn->GetCount(), 8u);
    EXPECT_EQ(pDrawn->GetString(0), "6");
    EXPECT_EQ(pDrawn->GetString(7), "36");
    EXPECT_TRUE(SetComboDropHeight(pDrawn, 20));
    EXPECT_EQ(pDrawn->PopupHeight(), pDrawn->GetCharHeight() * 9);
    EXPECT_TRUE(SetComboDropHeight(pDrawn, 3));
    EXPECT_EQ(pDrawn->PopupHeight(), pDrawn->GetCharHeight() * 4);
    auto* pNative = new wxComboBox(frame.p, wxID_ANY);
    pNative->Append("one");
    EXPECT_FALSE(SetComboDropHeight(pNative, 5));

    // Font names: every family once, DejaVu Sans among them.
    FillFontNameCombo(pNative, FALSE);
    const int nFaces = (int)pNative->GetCount();
    EXPECT_NE(pNative->FindString("DejaVu Sans", true), wxNOT_FOUND);
    FillFontNameCombo(pNative, FALSE);
    EXPECT_EQ((int)pNative->GetCount(), nFaces) << "no name twice";
    LOGFONT lf{};
    lf.lfHeight = 77;
    EXPECT_FALSE(FindFontLogFont("No Such Family At All", lf));
    EXPECT_EQ(lf.lfHeight, 77) << "unchanged";
    ASSERT_TRUE(FindFontLogFont("DejaVu Sans", lf));
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
    lf.lfHeight = 20;
    CellHeightToCharHeight(lf);
    EXPECT_LT(lf.lfHeight, 0);
    EXPECT_GT(lf.lfHeight, -20) << "the character is smaller than its cell";
    const LONG nChar = lf.lfHeight;
    CellHeightToCharHeight(lf);
    EXPECT_EQ(lf.lfHeight, nChar) << "a character height stays";

    // The buttons and the sheet follow control 12320.
    wxDialog dialog(frame.p, wxID_ANY, "shift", wxDefaultPosition, wxSize(300, 200));
    auto* pOk = new wxButton(&dialog, wxID_OK, "OK", wxPoint(10, 150));
    auto* pSheet = new wxNotebook(&dialog, wxID_ANY, wxPoint(0, 0), wxSize(200, 100));
    ShiftDialogControls(&dialog, 10, 20);
    EXPECT_EQ(pOk->GetPosition(), wxPoint(10, 150)) << "nothing without control 12320";
    auto* pAnchor = new wxButton(&dialog, IDC_DIALOG_ANCHOR, "x", wxPoint(5, 5));
    const wxSize size = dialog.GetSize();
    ShiftDialogControls(&dialog, 10, 20);
    EXPECT_EQ(pAnchor->GetPosition(), wxPoint(15, 25));
    EXPECT_EQ(pOk->GetPosition(), wxPoint(20, 170));
    EXPECT_EQ(pSheet->GetPosition(), wxPoint(10, 20));
    EXPECT_EQ(dialog.GetSize(), size + wxSize(10, 20));
    EXPECT_GT(DialogUnitsToPixelsX(&dialog, 100), 0);
}

TEST(UiHelpers, TextsAreFittedIntoAWidthWithDotsOrOnTwoLines)
{
    FrameHolder frame;
    wxWindow& w = *frame.p;
    // A path keeps its file name and loses folders in the middle.
    CString path = "/home/user/diagrams/very/long/path.zrd";
    CompactTextToWidth(path, &w, 120);
    EXPECT_LE(Width(w, path), 120);
    EXPECT_EQ(path.Right(9), CString("/path.zrd")) << path.GetString();
    EXPECT_EQ(path.Left(1), CString("/")) << path.GetString();
    EXPECT_NE(path.Find("..."), -1) << path.GetString();

    // Words are dropped from the end.
    const CString words = "Network diagram of the second floor";
    CString fitted = words;
    CompactTextToWidth(fitted, &w, Width(w, "Network diagram of...") + 2);
    EXPECT_EQ(fitted, CString("Network diagram of..."));
    CString same = words;
    CompactTextToWidth(same, &w, Width(w, words));
    EXPECT_EQ(same, words) << "a text that fits stays";
    CString none = words;
    CompactTextToWidth(none, &w, Width(w, "..."));
    EXPECT_EQ(none, CString()) << "not even the dots fit";
    CString zero = words;
    CompactTextToWidth(zero, &w, 0);
    EXPECT_EQ(zero, CString());

    // A text of 100,000 characters comes back at once, fitted.
    CString huge(std::string(100000, 'x').c_str());
    CompactTextToWidth(huge, &w, 200);
    EXPECT_LE(Width(w, huge), 200);
    EXPECT_EQ(huge.Right(3), CString("..."));
    CString hugeZero(std::string(100000, 'x').c_str());
    CompactTextToWidth(hugeZero, &w, 0);
    EXPECT_EQ(hugeZero, CString());

    // Two lines: the first as many words as fit, the second the rest.
    CString first, second;
    SplitTextToTwoLines("Network Diagram", first, second, &w, Width(w, "Network Diagram") - 1);
    EXPECT_EQ(first, CString("Network"));
    EXPECT_EQ(second, CString("Diagram"));
    SplitTextToTwoLines("Network Diagram", first, second, &w, 500);
    EXPECT_EQ(first, CString("Network Diagram"));
    EXPECT_EQ(second, CString());
}
