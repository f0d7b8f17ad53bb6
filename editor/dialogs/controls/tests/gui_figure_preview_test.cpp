// The figure preview window and the connector style sample button in real
// windows (run under xvfb-run): the sample rectangle, the placeholder texts,
// "No Preview", and the connection points chosen, dragged, snapped and
// offered in the point menu; the style sample's clear sides. With
// TT_RENDER_PNG_DIR set, the windows are written there as screenshots.
#include "editor/dialogs/controls/figure_preview_wnd.h"
#include "editor/dialogs/controls/style_sample_button.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/pictures/picture.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/sys_colors.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

namespace
{
// A preview whose double-click width is 4 pixels and whose point menu
// answers from the test and notes what it offered.
class CTestPreview : public CFigurePreviewWnd
{
public:
    using CFigurePreviewWnd::CFigurePreviewWnd;
    std::vector<std::pair<BOOL, BOOL>> m_menus; // (Delete, Add) offered
    UINT m_nAnswer = 0;

protected:
    int DoubleClickWidth() const override { return 4; }
    UINT TrackPointMenu(CPoint, BOOL bDelete, BOOL bAdd) override
    {
        m_menus.push_back({bDelete, bAdd});
        return m_nAnswer;
    }
};

// A frame with a preview of a 1000 by 500 figure in point mode, and the
// notifications and commands its panel receives.
class CPreviewFrame
{
public:
    CPreviewFrame()
    {
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Preview", wxPoint(20, 20), wxSize(320, 260));
        m_pPanel = new wxPanel(m_pFrame);
        m_pPanel->Bind(EVT_CONTROL_NOTIFY,
                       [this](wxCommandEvent& e) {
                           m_notes.push_back({e.GetId(), e.GetInt()});
                       });
        m_pPanel->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { m_commands.push_back(e.GetId()); });
        m_pFrame->Show();
        m_pPreview = new CTestPreview;
        m_pPreview->Create(CRect(10, 10, 272, 142), m_pPanel, 1225);
        m_pPreview->m_bPointMode = 1;
        m_pPreview->m_pConPts = &m_points;
        m_pPreview->SetAspect(1000, 500);
        wxTheApp->Yield(true);
    }
    ~CPreviewFrame() { m_pFrame->Destroy(); }
    int Count(int nCode) const
    {
        int n = 0;
        for (const auto& [id, code] : m_notes)
            n += id == 1225 && code == nCode;
        return n;
    }
    // Where the point shows in the window.
    CPoint PointAt(int nId) const
    {
        POINT pt{};
        m_points.GetPointPos(nId, m_pPreview->GetSampleRect(), pt);
        return pt;
    }
    // The point's place in the figure's units.
    CFloatPoint ModelPos(int nId) const
    {
        CFloatPoint pos;
        m_points.CalcPointPos(nId, CRect(0, 0, 1000, 500), pos);
        return pos;
    }

    wxFrame* m_pFrame;
    wxPanel* m_pPanel;
    CTestPreview* m_pPreview;
    CConPtList m_points;
    std::vector<std::pair<int, int>> m_notes;
    std::vector<int> m_commands;
};

// With TT_RENDER_PNG_DIR set, the picture is written there to be looked at.
void SaveImage(cairo_surface_t* pImage, const char* pszName)
{
    const char* pszDir = std::getenv("TT_RENDER_PNG_DIR");
    if (!pszDir || !*pszDir || !pImage) return;
    cairo_surface_write_to_png(pImage, (std::string(pszDir) + "/" + pszName + ".png").c_str());
}

int Occurrences(const CString& text, const char* pszWhat)
{
    int n = 0;
    for (int i = text.Find(pszWhat); i >= 0; i = text.Find(pszWhat, i + 1))
        ++n;
    return n;
}

COLORREF PixelAt(cairo_surface_t* pImage, int x, int y)
{
    const auto* row = reinterpret_cast<const uint32_t*>(
        cairo_image_surface_get_data(pImage) + (size_t)y * cairo_image_surface_get_stride(pImage));
    const uint32_t v = row[x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// The pixels of the rectangle that differ from the colour.
int CountOther(cairo_surface_t* pImage, const CRect& rc, COLORREF cr)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += PixelAt(pImage, x, y) != cr;
    return n;
}

TEST(FigurePreview, TheSampleRectangleFitsTheProportionsAndALabelIgnoresThem)
{
    CPreviewFrame f;
    CTestPreview& w = *f.m_pPreview;
    const wxSize client = w.GetClientSize();
    // Without a document the sample fills the window less one pixel, at 2:1.
    const CRect rc = w.GetSampleRect();
    EXPECT_EQ(rc.Width(), 2 * rc.Height());
    EXPECT_TRUE(rc.left == 1 || rc.top == 1);
    EXPECT_LE(std::abs((rc.left - 1) - (client.x - 1 - rc.right)), 1);
    EXPECT_LE(std::abs((rc.top - 1) - (client.y - 1 - rc.bottom)), 1);

    // Client pixels and the figure's units, both ways; the way back refuses
    // a place outside the figure.
    CPoint model, back;
    ASSERT_TRUE(w.ClientToModel(CPoint(rc.left, rc.top), model));
    EXPECT_EQ(model, CPoint(0, 0));
    ASSERT_TRUE(w.ClientToModel(CPoint(rc.right, rc.bottom), model));
    EXPECT_EQ(model, CPoint(1000, 500));
    ASSERT_TRUE(w.ModelToClient(CPoint(500, 250), back));
    EXPECT_EQ(back, CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    EXPECT_FALSE(w.ModelToClient(CPoint(1001, 0), back));
    EXPECT_FALSE(w.ModelToClient(CPoint(0, -1), back));

    w.m_bLabel = 1;
    w.SetAspect(300, 100);
    EXPECT_EQ(w.m_nWidth, 0);
    EXPECT_EQ(w.m_nHeight, 0);
    EXPECT_FALSE(w.ClientToModel(CPoint(10, 10), model));
    EXPECT_EQ(w.GetSampleRect(), CRect(1, 1, client.x - 1, client.y - 1));
}

TEST(FigurePreview, AnEmptyTextShowsNinePlaceholderBoxesAndOneForALabel)
{
    CPreviewFrame f;
    CTestPreview& w = *f.m_pPreview;
    w.SetTexts("", "");
    EXPECT_EQ(Occurrences(w.GetShownText(), "<TEXT>"), 9);
    EXPECT_EQ(Occurrences(w.GetShownText(), "\\sect "), 8);
    w.m_bLabel = 1;
    EXPECT_EQ(w.GetShownText(), "<TEXT>");
    w.SetTexts("Pump", "");
    EXPECT_EQ(w.GetShownText(), "Pump");
    // A long text is cut to 4095 characters.
    w.SetTexts(CString(std::string(5000, 'x').c_str()), "");
    EXPECT_EQ(w.m_strText.GetLength(), 4095);
}

TEST(FigurePreview, NoDocumentAndNoPictureShowNoPreviewAndTheAllEntryOnlyTheBackground)
{
    CSettingsGuard settings;
    ZarnSettings().PageColor = RGB(255, 255, 255);
    CPreviewFrame f;
    CTestPreview& w = *f.m_pPreview;
    w.m_bPointMode = 0;
    w.SetTextMode(1);
    cairo_surface_t* pImage = w.GetImage();
    ASSERT_NE(pImage, nullptr);
    const wxSize client = w.GetClientSize();
    const CRect rcAll(0, 0, client.x, client.y);
    // The words stand in the middle; the corners keep the page colour.
    const CRect rcMiddle(client.x / 4, client.y / 3, client.x * 3 / 4, client.y * 2 / 3);
    EXPECT_GT(CountOther(pImage, rcMiddle, RGB(255, 255, 255)), 20);
    EXPECT_EQ(CountOther(pImage, CRect(0, 0, 10, 10), RGB(255, 255, 255)), 0);
    SaveImage(pImage, "figure_preview_no_preview");

    w.m_bAll = 1;
    w.SetTextMode(0);
    pImage = w.GetImage();
    EXPECT_EQ(CountOther(pImage, rcAll, RGB(255, 255, 255)), 0);
    w.m_bDisabled = 1;
    w.SetTextMode(1);
    pImage = w.GetImage();
    EXPECT_EQ(CountOther(pImage, rcAll, GetSysColor(COLOR_BTNFACE)), 0);
}

TEST(FigurePreview, WithADocumentTheSymbolIsDrawnAndAClickChoosesItsTextBox)
{
    CSettingsGuard settings;
    ZarnSettings().PageColor = RGB(255, 255, 255);
    CZarnDoc doc;
    doc.DeleteContents();
    ASSERT_GT(doc.GetFigSymbols()->GetCount(), 0);
    CPreviewFrame f;
    CTestPreview& w = *f.m_pPreview;
    w.m_pDoc = &doc;
    w.m_bPointMode = 0;
    w.m_bTextBoxMode = 1;
    CFigAttribs attribs;
    attribs.m_nSymbol = 1; // one text box over the whole figure
    attribs.m_crBorderColor = RGB(0, 0, 0);
    w.SetFigAttribs(attribs);
    w.SetTextMode(1);
    const CRect rc = w.GetSampleRect();
    // In text-box mode the sample stands 10 and 5 pixels in at least.
    EXPECT_GE(rc.left, 10);
    EXPECT_GE(rc.top, 5);
    cairo_surface_t* pImage = w.GetImage();
    EXPECT_GT(CountOther(pImage, rc, RGB(255, 255, 255)), 50);
    SaveImage(pImage, "figure_preview_text_box");

    const CPoint centre((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    w.OnLButtonDown(centre);
    EXPECT_EQ(w.m_nSelBox, 0);
    EXPECT_EQ(f.Count(FPN_CHANGED), 1);
    // The box already chosen: nothing new to tell.
    w.OnLButtonDown(centre);
    EXPECT_EQ(f.Count(FPN_CHANGED), 1);
    // Outside every box: nothing.
    w.SelectTextBox(-1);
    w.OnLButtonDown(CPoint(1, 1));
    EXPECT_EQ(w.m_nSelBox, -1);
}

TEST(FigurePreview, APictureWithoutDocumentIsShownWithItsTracedOutlineWhoseDashesStepOn)
{
    CSettingsGuard settings;
    ZarnSettings().PageColor = RGB(255, 255, 255);
    ZarnSettings().NonRectBounds = 1;
    // A blue C on the key colour, open to the right.
    const std::string bmp = testing::TempDir() + "/preview_c.bmp";
    {
        wxImage c(80, 60);
        c.SetRGB(wxRect(0, 0, 80, 60), 255, 0, 255);
        c.SetRGB(wxRect(10, 10, 60, 40), 0, 0, 200);
        c.SetRGB(wxRect(30, 25, 50, 10), 255, 0, 255);
        ASSERT_TRUE(c.SaveFile(wxString::FromUTF8(bmp.c_str()), wxBITMAP_TYPE_BMP));
    }
    int nType = 0, nWidth = 0, nHeight = 0;
    BOOL bOwn = FALSE;
    HGLOBAL hPicture = LoadGraphicFromFile(bmp.c_str(), nType, nWidth, nHeight, RGB(255, 255, 255),
                                           TRUE, TRUE, &bOwn);
    ASSERT_NE(hPicture, nullptr);

    CPreviewFrame f;
    CTestPreview& w = *f.m_pPreview;
    w.m_bPointMode = 0;
    w.SetAspect(nWidth, nHeight);
    CFigAttribs attribs;
    attribs.m_nSymbol = -1;
    attribs.m_nPictureType = nType;
    attribs.m_hPicture = (DWORD)(uintptr_t)hPicture;
    w.SetFigAttribs(attribs);
    cairo_surface_t* pImage = w.GetImage();
    const CRect rc = w.GetSampleRect();
    // The picture, not "No Preview": blue in the middle of the C's back.
    const COLORREF crBack =
        PixelAt(pImage, rc.left + rc.Width() * 20 / 80, (rc.top + rc.bottom) / 2);
    EXPECT_GT(GetBValue(crBack), 150);
    EXPECT_LT(GetRValue(crBack), 80);

    // The outline was traced on the first paint, inside the sample.
    const std::vector<POINT> outline = w.GetOutline();
    ASSERT_GE(outline.size(), 8u);
    for (const POINT& pt : outline)
    {
        EXPECT_GE(pt.x, rc.left - 1);
        EXPECT_LE(pt.x, rc.right + 1);
    }
    // Each step moves the dashes on, three steps round, red on the image.
    const int nStart = w.GetOutlineStep();
    for (int i = 1; i <= 3; ++i)
    {
        w.AnimateOutline();
        EXPECT_EQ(w.GetOutlineStep(), (nStart + i) % 3);
    }
    pImage = w.GetImage();
    int nRed = 0;
    for (const POINT& pt : outline)
        nRed += PixelAt(pImage, pt.x, pt.y) == RGB(255, 0, 0);
    EXPECT_GT(nRed, 0);
    SaveImage(pImage, "figure_preview_picture_outline");

    // Without a picture the outline is forgotten and nothing steps.
    w.SetFigAttribs(CFigAttribs());
    EXPECT_TRUE(w.GetOutline().empty());
    w.AnimateOutline();
    EXPECT_EQ(w.GetOutlineStep(), 0);
    GlobalFree(hPicture);
}

TEST(FigurePreview, AClickNearAPointSelectsItAndAShortDragMovesNothing)
{
    CPreviewFrame f;
    CTestPreview& w = *f.m_pPreview;
    const int nCentre = f.m_points.Add(CFloatPoint(1024.0f, 1024.0f), "C", 0, TRUE, -1);
    const int nQuarter = f.m_points.Add(CFloatPoint(512.0f, 512.0f), "Q", 0, TRUE, -1);
    const CPoint c = f.PointAt(nCentre);

    // Nearer than the double-click width (4) selects; 4 or more does not.
    const struct
    {
        CPoint offset;
        bool bHit;
    } clicks[] = {{{3, 0}, true}, {{0, -3}, true}, {{4, 0}, false}, {{3, 3}, false}};
    for (const auto& k : clicks)
    {
        w.SelectPoint(-1);
        EXPECT_EQ(w.HitTestPoint(c + k.offset), k.bHit ? nCentre : -1) << k.offset.x;
    }
    w.SelectPoint(-1);
    w.OnLButtonDown(c + CPoint(3, 0));
    EXPECT_EQ(w.m_nSelPoint, nCentre);
    EXPECT_EQ(f.Count(FPN_SELPOINT), 1);
    EXPECT_TRUE(w.IsDragging());

    // A drag of 3 pixels has not begun: nothing moves, nothing is told.
    const CFloatPoint before = f.ModelPos(nCentre);
    w.OnMouseMove(c + CPoint(6, 0));
    EXPECT_FALSE(w.HasDragBegun());
    w.OnLButtonUp(c + CPoint(6, 0));
    EXPECT_FALSE(w.IsDragging());
    EXPECT_EQ(f.ModelPos(nCentre).m_fX, before.m_fX);
    EXPECT_EQ(f.Count(FPN_CHANGED), 0);

    // The same point again is no new selection; a longer drag moves it.
    w.OnLButtonDown(c);
    EXPECT_EQ(f.Count(FPN_SELPOINT), 1);
    w.OnMouseMove(c + CPoint(30, 0));
    EXPECT_TRUE(w.HasDragBegun());
    SaveImage(w.GetImage(), "figure_preview_dragging");
    w.OnLButtonUp(c + CPoint(30, 0));
    EXPECT_GT(f.ModelPos(nCentre).m_fX, before.m_fX + 50);
    EXPECT_EQ(f.Count(FPN_CHANGED), 1);
    // The other point stayed where it was.
    EXPECT_NEAR(f.ModelPos(nQuarter).m_fX, 250.0, 1.0);
}

TEST(FigurePreview, DraggedPointsSnapToCentresAndSidesOrToTheGridFromTheCentre)
{
    CPreviewFrame f;
    CTestPreview& w = *f.m_pPreview;
    const int nId = f.m_points.Add(CFloatPoint(512.0f, 512.0f), "Q", 0, TRUE, -1);
    const CRect rc = w.GetSampleRect();

    // Dropped near the middle of the left side: x 0, y the centre.
    w.SetSnap(0, 0, TRUE);
    w.OnLButtonDown(f.PointAt(nId));
    w.OnMouseMove(CPoint(rc.left + 2, (rc.top + rc.bottom) / 2 + 2));
    w.OnLButtonUp(CPoint(rc.left + 2, (rc.top + rc.bottom) / 2 + 2));
    EXPECT_EQ(f.ModelPos(nId).m_fX, 0.0f);
    EXPECT_NEAR(f.ModelPos(nId).m_fY, 250.0, 1.0);
    EXPECT_EQ(f.Count(FPN_CHANGED), 1);

    // The tolerance is 1.5 double-click widths in the figure's units: 6
    // pixels, about 23 units at this size.
    const int t = 6 * 1000 / rc.Width();
    const struct
    {
        int nSnapX, nSnapY, bSides, bLockX, bLockY;
        CPoint in, out;
    } cases[] = {
        {0, 0, 1, 0, 0, {t, 490}, {0, 500}},         {0, 0, 1, 0, 0, {t + 1, 300}, {t + 1, 300}},
        {0, 0, 1, 0, 0, {990, 260}, {1000, 250}},    {0, 0, 0, 0, 0, {3, 260}, {3, 260}},
        {100, 100, 1, 0, 0, {537, 260}, {500, 250}}, {100, 100, 0, 0, 0, {655, 390}, {700, 350}},
        {0, 0, 0, 1, 0, {120, 130}, {500, 130}},     {0, 0, 0, 0, 1, {120, 130}, {120, 250}},
    };
    for (const auto& c : cases)
    {
        w.SetSnap(c.nSnapX, c.nSnapY, c.bSides);
        w.m_bLockX = c.bLockX;
        w.m_bLockY = c.bLockY;
        EXPECT_EQ(w.SnapModelPoint(c.in), c.out) << c.in.x << "," << c.in.y;
    }
}

TEST(FigurePreview, ThePointMenuOffersDeleteOnAPointAndAddInsideTheFigure)
{
    CPreviewFrame f;
    CTestPreview& w = *f.m_pPreview;
    const CRect rc = w.GetSampleRect();
    // No points: no menu at all.
    w.OnRButtonDown(CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    EXPECT_TRUE(w.m_menus.empty());

    const int nLeft = f.m_points.Add(CFloatPoint(0.0f, 1024.0f), "L", 0, TRUE, -1);
    const CPoint left = f.PointAt(nLeft);
    const struct
    {
        CPoint at;
        int nMenus;
        BOOL bDelete, bAdd;
    } cases[] = {
        {left + CPoint(-2, 0), 1, TRUE, FALSE},
        {left, 1, TRUE, TRUE},
        {CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2), 1, FALSE, TRUE},
        {CPoint(rc.left - 1, rc.top - 1), 0, FALSE, FALSE},
    };
    for (const auto& c : cases)
    {
        w.m_menus.clear();
        w.OnRButtonDown(c.at);
        ASSERT_EQ((int)w.m_menus.size(), c.nMenus) << c.at.x << "," << c.at.y;
        if (c.nMenus)
        {
            EXPECT_EQ(w.m_menus[0].first, c.bDelete) << c.at.x;
            EXPECT_EQ(w.m_menus[0].second, c.bAdd) << c.at.x;
        }
    }

    // The chosen command goes to the parent; the place is kept in
    // thousandths of the figure.
    w.m_nAnswer = ID_CONPT_ADD;
    w.OnRButtonDown(CPoint(rc.left + (rc.Width() - 1) / 4, rc.bottom - 1));
    ASSERT_EQ(f.m_commands.size(), 1u);
    EXPECT_EQ(f.m_commands[0], WxIdOfCommand(ID_CONPT_ADD));
    EXPECT_NEAR(w.m_ptMenu.x, 250, 5);
    EXPECT_EQ(w.m_ptMenu.y, 1000);
}

TEST(StyleSampleButton, TheSampleLeavesTwentyPixelsFreeAtEachSide)
{
    CSettingsGuard settings;
    ZarnSettings().PageColor = RGB(255, 255, 255);
    wxFrame* pFrame = new wxFrame(nullptr, wxID_ANY, "Sample", wxPoint(20, 20), wxSize(260, 90));
    CZarnDoc doc;
    auto* pPanel = new wxPanel(pFrame);
    auto* pButton = new CStyleSampleButton(&doc);
    ASSERT_TRUE(pButton->Create(pPanel, 1239, "", wxPoint(0, 0), wxSize(200, 40)));
    pFrame->Show();
    wxTheApp->Yield(true);
    const wxSize client = pButton->GetClientSize();
    EXPECT_EQ(pButton->GetSampleRect(), CRect(20, 0, client.x - 20, client.y));

    CConAttribs attribs;
    attribs.m_nLineWidth = 11;
    pButton->SetConAttribs(attribs);
    EXPECT_TRUE(pButton->GetConAttribs().IsEqual(attribs));

    cairo_surface_t* pImage = cairo_image_surface_create(CAIRO_FORMAT_RGB24, client.x, client.y);
    {
        CDC dc;
        ASSERT_TRUE(dc.AttachSurface(pImage));
        DRAWITEMSTRUCT dis;
        dis.pDC = &dc;
        dis.rcItem = CRect(0, 0, client.x, client.y);
        pButton->DrawItem(dis);
        dc.Flush();
    }
    cairo_surface_flush(pImage);
    const COLORREF white = RGB(255, 255, 255);
    EXPECT_EQ(CountOther(pImage, CRect(0, 0, 20, client.y), white), 0);
    EXPECT_EQ(CountOther(pImage, CRect(client.x - 20, 0, client.x, client.y), white), 0);
    EXPECT_GT(CountOther(pImage, CRect(20, 0, client.x - 20, client.y), white), 20);
    // The connector runs across: ink near both ends of the sample.
    EXPECT_GT(CountOther(pImage, CRect(20, 0, 40, client.y), white), 0);
    EXPECT_GT(CountOther(pImage, CRect(client.x - 40, 0, client.x - 20, client.y), white), 0);
    SaveImage(pImage, "style_sample_button");
    cairo_surface_destroy(pImage);
    pFrame->Destroy();
}
} // namespace
