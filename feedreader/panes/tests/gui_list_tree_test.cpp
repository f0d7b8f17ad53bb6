// The list-tree control's window on a real window system (run under
// xvfb-run): painting, the header that scrolls with the cells, the
// column-resize line and the delayed updates, and the tool tip. Pixels are
// checked on the rows painted into a bitmap, since window tests share one
// display; the pictures to look at are read back from the screen.
#include "feedreader/panes/list_tree_ctrl.h"
#include "platform/ui/tests/shown_pixels.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <chrono>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/headerctrl.h>
#include <wx/settings.h>

using namespace ListTree;

// Colours print as their components in failure messages.
void PrintTo(const wxColour& colour, std::ostream* os)
{
    *os << "(" << (int)colour.Red() << "," << (int)colour.Green() << "," << (int)colour.Blue()
        << ")";
}

namespace
{

// A 16 x 16 icon: a square of the colour in the middle, transparent around.
wxBitmap Square(const wxColour& colour)
{
    wxImage image(16, 16);
    image.InitAlpha();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            bool inside = x >= 3 && x < 13 && y >= 3 && y < 13;
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
            image.SetAlpha(x, y, inside ? 255 : 0);
        }
    return wxBitmap(image);
}

const wxColour kOddLeaf(230, 120, 0), kEvenLeaf(0, 150, 0);
const wxColour kOwnImage(200, 0, 0), kSharedImage(0, 0, 200);

// Rows whose texts the list shows in a longer form of its own.
struct LongForm : CTreeItemData
{
};

struct TitleOrder
{
    TitleOrder(int, int) {}
    bool operator()(const ItemPtr& a, const ItemPtr& b) const
    {
        return a->cells[0].text < b->cells[0].text;
    }
};

// A list of three sections of ten rows under four columns wider than the
// window, some rows with a text paragraph, leaf icons, and author images from
// the list's own image list and from a shared one, in a frame of its own.
class SampleList : public CListTreeCtrl<SampleList, TitleOrder, 3>
{
public:
    SampleList()
    {
        static const ColumnDef columns[] = {{1, -1, 230, 0, true, "Title"},
                                            {2, -1, 130, 0, true, "Date"},
                                            {3, -1, 150, 0, true, "Author"},
                                            {4, -1, 130, 0, true, "Channel"}};
        m_columns = columns;
        m_columnCount = 4;
        for (int i = 0; i < 4; ++i)
            InsertColumn(i, columns[i]);
        // Away from the corner where other tests' windows open.
        frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(700, 560), wxSize(520, 420));
        Create(frame);
        m_styleFonts[1] = m_defaultFont.Bold();
        m_styleColors[2] = RGB(0, 0, 160);
        SetLeafIcons(Square(kOddLeaf), Square(kEvenLeaf));
        m_showLeafIcons = true;
        auto* own = new wxImageList(16, 16, true, 1);
        own->Add(Square(kOwnImage));
        SetCellImages(own, false);
        shared.Add(Square(kSharedImage));
        SetSharedImages(&shared);
        for (int s = 0; s < 3; ++s)
        {
            std::map<int, Cell> head;
            head[0].text = "Section " + std::to_string(s + 1);
            ItemPtr section = InsertItem(nullptr, head, true);
            section->separator = true;
            section->fontStyle = 1;
            sections.push_back(section);
            for (int r = 0; r < 10; ++r)
            {
                std::map<int, Cell> cells;
                cells[0].text = "Headline " + std::to_string(s + 1) + "." + std::to_string(r + 1);
                cells[1].text = "2026-12-" + std::to_string(10 + r);
                cells[2].text = r % 3 ? "A. Writer" : "Editorial desk";
                cells[3].text = "Channel " + std::to_string(s + 1);
                ItemPtr row = InsertItem(section, cells, false);
                if (r % 3 != 2)
                {
                    row->cells[2].image = 0;
                    row->cells[2].sharedImages = r % 3 == 1;
                }
                row->colorStyle = r % 4 == 2 ? 2 : 0;
                if (r % 4 == 1)
                    row->text = "A short paragraph under the headline, long enough to wrap "
                                "over more than one line of the list.";
                rows.push_back(row);
            }
            section->expanded = true;
        }
        UpdateVScrollBar();
        frame->Show();
    }
    ~SampleList() override
    {
        // The frame goes with the list.
        wxFrame* f = frame;
        frame = nullptr;
        if (f) f->Destroy();
    }
    static bool GetItemText(const std::string& text, const CTreeItemData* data, std::string& out)
    {
        if (!dynamic_cast<const LongForm*>(data)) return false;
        out = text;
        for (int i = 0; i < 8; ++i)
            out += " " + text;
        return true;
    }
    bool OnGetToolTip(std::string& text) override
    {
        ++tipRequests;
        text = "Expand or collapse";
        return true;
    }

    wxImageList shared{16, 16, true, 1};
    wxFrame* frame;
    std::vector<ItemPtr> sections, rows;
    int tipRequests = 0;
};

void RunFor(int ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until)
    {
        wxTheApp->ProcessPendingEvents();
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        wxTheApp->ProcessIdle();
        g_usleep(2000);
    }
}

bool RunUntil(const std::function<bool()>& done, int ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < until)
        RunFor(10);
    return done();
}

// The window's pixels as shown on the screen (header and scroll bars
// included).
wxImage Capture(wxWindow* window)
{
    window->Update();
    RunFor(100);
    return ReadShownPixels(window);
}

// The rows as the list paints them, with the keyboard focus.
wxImage Render(SampleList& list)
{
    wxBitmap bitmap(list.m_client.Width(), list.m_client.Height(), 24);
    wxMemoryDC dc(bitmap);
    list.PaintRows(dc, list.m_client, true);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace

TEST(ListTreeWindow, SectionsStripesSeparatorsFocusRowParagraphsAndScrolledHeaderArePainted)
{
    wxInitAllImageHandlers();
    SampleList list;
    RunFor(200);
    CListTreeWindow* window = list.GetWindow();
    ASSERT_NE(window, nullptr);
    window->SetFocus();
    RunFor(100);
    ItemPtr focus = list.rows[3];
    list.SelectItem(focus, true);
    list.SetFocusItem(focus, true);
    list.Collapse(list.sections[1]);
    RunFor(100);
    wxImage shot = Capture(window);
    ASSERT_TRUE(shot.IsOk());
    shot.SaveFile("list_tree_window_unscrolled.png", wxBITMAP_TYPE_PNG);
    {
        // Leaf icons alternate by sibling parity; author images come from the
        // own or the shared list as each cell says.
        wxImage rows = Render(list);
        for (int r = 0; r < 6; ++r)
        {
            ItemPtr row = list.rows[r];
            CRect rect;
            ASSERT_TRUE(list.GetItemRect(row, rect));
            int middle = rect.top + (list.GetBaseRowHeight(row) - 16) / 2 + 8;
            RowLayout layout = static_cast<CListTreeCtrlBase&>(list).LayOutRow(list, row, 0);
            EXPECT_EQ(At(rows, layout.buttonX + 8, middle), r % 2 ? kOddLeaf : kEvenLeaf) << r;
            if (r % 3 == 2)
                EXPECT_EQ(layout.imageX.count(2), 0u);
            else
                EXPECT_EQ(At(rows, layout.imageX.at(2) + 8, middle),
                          r % 3 ? kSharedImage : kOwnImage)
                    << r;
        }
    }
    list.OnHScroll(SB_THUMBPOSITION, 60);
    RunFor(200);

    EXPECT_TRUE(window->IsScrollBarShown(true));  // 33 rows do not fit
    EXPECT_TRUE(window->IsScrollBarShown(false)); // nor do 640 pixels of columns
    EXPECT_EQ(list.m_hscrollPos, 60);
    EXPECT_EQ(window->GetHeader()->GetPosition().x, -60);

    shot = Capture(window);
    ASSERT_TRUE(shot.IsOk());
    shot.SaveFile("list_tree_window.png", wxBITMAP_TYPE_PNG);
    wxImage image = Render(list);
    std::printf("pictures: list_tree_window_unscrolled.png, list_tree_window.png\n");

    // A point at the end of the date column, clear of texts.
    CRect date;
    ASSERT_TRUE(list.GetHeaderItemRect(1, date, 20));
    int x = date.right - 5 - list.m_hscrollPos;
    auto middle = [&](const ItemPtr& item)
    {
        CRect rect;
        EXPECT_TRUE(list.GetItemRect(item, rect));
        return rect.top + list.GetBaseRowHeight(item) / 2;
    };
    EXPECT_EQ(At(image, x, middle(list.rows[1])), wxColour(245, 245, 245)); // odd child: stripe
    EXPECT_EQ(At(image, x, middle(list.rows[2])),
              wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));                // even child
    EXPECT_NE(At(image, x, middle(list.sections[0])), wxColour(245, 245, 245)); // top level
    CRect section;
    ASSERT_TRUE(list.GetItemRect(list.sections[0], section));
    EXPECT_EQ(At(image, x, section.bottom - 1), wxColour(123, 164, 224)); // separator
    EXPECT_EQ(At(image, x, middle(focus)), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    // A paragraph row is taller than its base height and shows text in
    // the paragraph colour under its cells.
    ItemPtr paragraph = list.rows[1];
    CRect rect;
    ASSERT_TRUE(list.GetItemRect(paragraph, rect));
    EXPECT_GT(rect.Height(), list.GetBaseRowHeight(paragraph) + 10);
    bool paragraphInk = false;
    for (int y = rect.top + list.GetBaseRowHeight(paragraph); y < rect.bottom; ++y)
        for (int px = 0; px < list.m_client.right; ++px)
            if (At(image, px, y) != wxColour(245, 245, 245)) paragraphInk = true;
    EXPECT_TRUE(paragraphInk);
}

TEST(ListTreeWindow, ScrollingMovesTheTopRowAndTheHeaderWithTheCells)
{
    SampleList list;
    RunFor(100);
    CListTreeWindow* window = list.GetWindow();
    list.HandleScroll(true, SB_LINEDOWN, 0);
    list.HandleScroll(true, SB_LINEDOWN, 0);
    EXPECT_EQ(list.m_topIndex, 2);
    EXPECT_EQ(list.m_topItem, list.rows[1]);
    list.HandleWheel(120);
    EXPECT_EQ(list.m_topIndex, 1);
    list.HandleScroll(false, SB_LINERIGHT, 0);
    EXPECT_EQ(list.m_hscrollPos, 30);
    EXPECT_EQ(window->GetHeader()->GetPosition().x, -30);
    // Growing the window past the columns drops the bar and the offset.
    list.frame->SetSize(900, 420);
    RunUntil([&] { return !window->IsScrollBarShown(false); }, 2000);
    EXPECT_FALSE(window->IsScrollBarShown(false));
    EXPECT_EQ(list.m_hscrollPos, 0);
    EXPECT_EQ(window->GetHeader()->GetPosition().x, 0);
}

TEST(ListTreeWindow, ColumnResizeDrawsTheTrackingLineThenAppliesTheWidthLater)
{
    SampleList list;
    RunFor(100);
    CListTreeWindow* window = list.GetWindow();
    wxHeaderCtrl* header = window->GetHeader();
    ItemPtr paragraph = list.rows[1];
    int before = list.GetRowHeight(paragraph);

    auto send = [&](wxEventType type, int width)
    {
        wxHeaderCtrlEvent event(type, header->GetId());
        event.SetEventObject(header);
        event.SetColumn(0);
        event.SetWidth(width);
        header->GetEventHandler()->ProcessEvent(event);
    };
    send(wxEVT_HEADER_BEGIN_RESIZE, 230);
    EXPECT_EQ(list.m_trackX, 230);
    send(wxEVT_HEADER_RESIZING, 150);
    EXPECT_EQ(list.m_trackX, 150);
    EXPECT_EQ(list.m_trackStart, 230);
    wxImage image = Render(list);
    int y = list.m_client.bottom - 5;
    EXPECT_EQ(At(image, 150, y), wxColour(123, 164, 224)); // the line over the rows
    EXPECT_NE(At(image, 230, y), wxColour(123, 164, 224)); // the first one is gone

    send(wxEVT_HEADER_END_RESIZE, 150);
    EXPECT_EQ(list.m_trackX, -1);
    EXPECT_EQ(list.m_trackStart, -1);
    // The heights are measured again only once the delayed updates arrive.
    EXPECT_EQ(list.GetRowHeight(paragraph), before);
    RunUntil([&]
             { return paragraph->cachedHeight == -1 || list.GetRowHeight(paragraph) != before; },
             2000);
    EXPECT_GT(list.GetRowHeight(paragraph), before); // narrower, so more lines
    CRect column;
    ASSERT_TRUE(list.GetHeaderItemRect(0, column, 20));
    EXPECT_EQ(column.Width(), 150);
    image = Render(list);
    EXPECT_NE(At(image, 150, y), wxColour(123, 164, 224));
}

TEST(ListTreeWindow, ToolTipShowsOverTheButtonAfterTheDelayAndHidesOnMove)
{
    SampleList list;
    RunFor(100);
    CListTreeWindow* window = list.GetWindow();
    ASSERT_TRUE(window->HasTip());
    CRect section;
    ASSERT_TRUE(list.GetItemRect(list.sections[0], section));
    list.HandleMouseMove(5, section.top + 5, 0); // on the expand button
    EXPECT_FALSE(window->IsTipVisible());
    ASSERT_TRUE(RunUntil([&] { return window->IsTipVisible(); }, 3000));
    EXPECT_EQ(list.tipRequests, 1);
    list.HandleMouseMove(300, section.top + 5, 0);
    EXPECT_FALSE(window->IsTipVisible());
    RunFor(list.m_tooltipDelay + 200); // off the button: no tip
    EXPECT_FALSE(window->IsTipVisible());
    EXPECT_EQ(list.tipRequests, 1);
}

// A tip never stays behind the pointer: it goes when the pointer leaves the
// list or a button is pressed there (a menu or dialog may open over it), and
// one still waiting for its delay does not come.
TEST(ListTreeWindow, ToolTipGoesWhenThePointerLeavesOrAButtonIsPressed)
{
    SampleList list;
    RunFor(100);
    CListTreeWindow* window = list.GetWindow();
    CRect section;
    ASSERT_TRUE(list.GetItemRect(list.sections[0], section));
    int x = 5;
    auto restOnButton = [&]
    {
        x = x == 5 ? 6 : 5; // a new point each time
        list.HandleMouseMove(x, section.top + 5, 0);
    };
    auto send = [&](wxEventType type)
    {
        wxMouseEvent event(type);
        event.SetEventObject(window);
        event.m_x = 300;
        event.m_y = section.top + 5;
        window->GetEventHandler()->ProcessEvent(event);
    };
    for (wxEventType type : {wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN})
    {
        SCOPED_TRACE(type == wxEVT_LEAVE_WINDOW ? "leave" : "press");
        restOnButton();
        ASSERT_TRUE(RunUntil([&] { return window->IsTipVisible(); }, 3000));
        send(type);
        EXPECT_FALSE(window->IsTipVisible());
        restOnButton();
        send(type);
        RunFor(list.m_tooltipDelay + 200);
        EXPECT_FALSE(window->IsTipVisible());
    }
}

TEST(ListTreeWindow, ParagraphsAreMeasuredInTheFormTheListGivesItsTexts)
{
    SampleList list;
    ItemPtr row = list.rows[4];
    row->text = "A sentence of several words.";
    int plain = list.GetRowHeight(row);
    EXPECT_GT(plain, list.GetBaseRowHeight(row));
    row->data = std::make_shared<LongForm>();
    list.ResetHeights(row);
    EXPECT_GT(list.GetRowHeight(row), plain + (plain - list.GetBaseRowHeight(row)));
}

TEST(ListTreeWindow, ATextSetAgainAsItIsLeavesTheListUnpaintedAndANewTextPaintsIt)
{
    SampleList list;
    int paints = 0;
    list.GetWindow()->Bind(wxEVT_PAINT,
                           [&paints](wxPaintEvent& ev)
                           {
                               ++paints;
                               ev.Skip();
                           });
    // The list's first drawings, however late a loaded machine brings them,
    // are over before its texts are set again.
    RunUntil([&paints] { return paints > 0; }, 5000);
    for (int last = -1, i = 0; i < 20 && last != paints; ++i)
    {
        last = paints;
        RunFor(250);
    }
    paints = 0;
    EXPECT_TRUE(list.SetItemText(list.sections[0], 0, "Section 1"));
    EXPECT_TRUE(list.SetItemText(list.rows[0], 3, "Channel 1"));
    RunFor(200);
    EXPECT_EQ(paints, 0);
    EXPECT_TRUE(list.SetItemText(list.sections[0], 0, "Section 1 (2/10)"));
    EXPECT_TRUE(RunUntil([&paints] { return paints > 0; }, 2000));
    EXPECT_EQ(list.sections[0]->cells[0].text, "Section 1 (2/10)");
}
