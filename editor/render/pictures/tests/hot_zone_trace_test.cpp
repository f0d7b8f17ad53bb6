// Outline tracing of pictures: nothing for pictures without a visible part,
// a closed outline hugging a rectangle, the concave side of a C followed,
// metafiles traced at a reduced size, the thinning of mapped points, the
// re-tracing of a document's picture figures, and the outline of a new
// picture style.
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/objects/picture_figure.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/pictures/hot_zone_trace.h"
#include "editor/render/pictures/picture.h"
#include "editor/render/tests/picture_test_util.h"
#include "platform/gdi/dc/display.h"
#include "platform/gdi/image/image_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Traces pictures to outlines in a 2048 x 2048 space whatever their pixel size, and checks the
// points by bounding box, by distance to the expected sides or by point-in-polygon tests. The
// plain fixture starts the image library and hands picture blocks straight to the tracer. The
// derived fixture adds a document and installs the tracing service, so that outlines are reached
// through figures and styles instead. Expected positions are therefore pixel * 2048 / size, and
// tolerances are in those units, not in pixels.
constexpr COLORREF kKey = 0xFF00FF;
constexpr COLORREF kInk = RGB(20, 40, 200);

class HotZoneTraceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Fixes the resolution at 96 dpi, which the metafile test relies on when it converts its
        // frame from pixels to hundredths of a millimetre.
        SetDisplayMetrics({1024, 768, 96, 96});
        ASSERT_TRUE(ImageLibraryStartup());
    }
    void TearDown() override { ImageLibraryShutdown(); }

    // Traces a block and frees it.
    std::vector<POINT> Trace(HGLOBAL h, int nType)
    {
        // The tracer gets no buffer size, so the buffer has to hold kTracePointLimit points. The
        // count starts at -1, so a tracer that leaves it unset or negative yields an empty result.
        std::vector<POINT> pts(kTracePointLimit);
        int n = -1;
        GetHotZoneFromZGR(h, nType, n, pts.data());
        // The block is used up here: callers pass a fresh one for each trace and must not free or
        // reuse it afterwards.
        if (h) GlobalFree(h);
        pts.resize(n < 0 ? 0 : n);
        return pts;
    }
};

// Pixels for which the callback answers false get the key colour, which the tracer takes as not
// visible in a DIB.
HGLOBAL Dib(int w, int h, const std::function<bool(int, int)>& inked)
{
    return PictureBlockOf(
        MakeBmpFile(w, h, [&](int x, int y) { return inked(x, y) ? kInk : kKey; }));
}

// The outline's points all lie within tol units of the box's sides, and it
// reaches each side.
void ExpectHugsBox(const std::vector<POINT>& pts, const RECT& box, int tol)
{
    // A closed quadrilateral needs five points: four corners and the first one repeated, as the
    // next two checks demand.
    ASSERT_GE(pts.size(), 5u);
    EXPECT_EQ(pts.front().x, pts.back().x);
    EXPECT_EQ(pts.front().y, pts.back().y);
    RECT bounds;
    GetPointsBoundingRect((int)pts.size(), pts.data(), bounds);
    EXPECT_NEAR(bounds.left, box.left, tol);
    EXPECT_NEAR(bounds.top, box.top, tol);
    EXPECT_NEAR(bounds.right, box.right, tol);
    EXPECT_NEAR(bounds.bottom, box.bottom, tol);
    for (const POINT& p : pts)
    {
        // Measures to the sides' lines, extended without end, so a point inside the box fails once
        // it is deeper than tol from all four. A point far outside but level with a side would
        // pass here; the bounds checks above catch it.
        const long d = std::min({std::labs(p.x - box.left), std::labs(p.x - box.right),
                                 std::labs(p.y - box.top), std::labs(p.y - box.bottom)});
        EXPECT_LE(d, tol) << p.x << "," << p.y;
    }
}

TEST_F(HotZoneTraceTest, PicturesWithNothingVisibleTraceToNothing)
{
    const std::vector<BYTE> garbage(64, 0x5A);
    struct Case
    {
        const char* what;
        HGLOBAL h;
        // The last case is a fully inked, valid DIB, so its empty outline can come from nothing
        // but the type.
        int type;
    } cases[] = {
        {"all key colour", Dib(40, 30, [](int, int) { return false; }), PICTURE_DIB},
        {"one pixel", Dib(1, 1, [](int, int) { return true; }), PICTURE_DIB},
        {"all transparent", MakeArgbPicture(50, 20, [](int, int) { return 0x00FFFFFFu; }),
         PICTURE_ARGB},
        {"damaged DIB", PictureBlockOf(garbage), PICTURE_DIB},
        {"damaged EMF", PictureBlockOf(garbage), PICTURE_EMF},
        {"unknown type", Dib(8, 8, [](int, int) { return true; }), 5},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Trace(c.h, c.type).empty()) << c.what;
}

TEST_F(HotZoneTraceTest, AnOpaqueRectangleGivesAClosedOutlineAlongItsBox)
{
    // Ink from (20, 10) to (79, 69) in a 100 x 80 picture.
    auto inked = [](int x, int y) { return x >= 20 && x < 80 && y >= 10 && y < 70; };
    // Right and bottom use the last inked pixel, 79 and 69, not the bound after it, giving (409,
    // 256) to (1617, 1766). A pixel is about 20 units wide and 26 high here, so the tolerance of
    // 60 allows two to three pixels.
    const RECT box{20 * 2048 / 100, 10 * 2048 / 80, 79 * 2048 / 100, 69 * 2048 / 80};
    ExpectHugsBox(Trace(Dib(100, 80, inked), PICTURE_DIB), box, 60);
    // The unseen pixels are white with zero alpha, so alpha and not a key colour has to hide them.
    HGLOBAL argb = MakeArgbPicture(
        100, 80, [&](int x, int y) { return inked(x, y) ? 0xFF102030u : 0x00FFFFFFu; });
    ExpectHugsBox(Trace(argb, PICTURE_ARGB), box, 60);
}

TEST_F(HotZoneTraceTest, TheConcaveSideOfACIsFollowedNotBridged)
{
    // A C opening to the right: a square from 10 to 89 with the notch
    // x >= 40, 35 <= y < 65 cut out.
    auto inked = [](int x, int y)
    {
        const bool square = x >= 10 && x < 90 && y >= 10 && y < 90;
        const bool notch = x >= 40 && y >= 35 && y < 65;
        return square && !notch;
    };
    const std::vector<POINT> pts = Trace(Dib(100, 100, inked), PICTURE_DIB);
    ASSERT_GE(pts.size(), 8u);
    auto inside = [&](int x, int y) {
        // Scales a pixel position to outline units: (70, 50) becomes (1433, 1024), inside the
        // square's hull but in the notch, so an outline bridging the opening would wrongly contain
        // it.
        return PtInPolygonWinding((int)pts.size(), pts.data(),
                                  POINT{x * 2048 / 100, y * 2048 / 100});
    };
    EXPECT_TRUE(inside(20, 50)) << "the C's back";
    EXPECT_TRUE(inside(60, 20)) << "the upper arm";
    EXPECT_TRUE(inside(60, 80)) << "the lower arm";
    EXPECT_FALSE(inside(70, 50)) << "the notch lies outside";
    EXPECT_FALSE(inside(50, 50));
    EXPECT_FALSE(inside(5, 50));
}

TEST_F(HotZoneTraceTest, MetafilesAreTracedAtMostFiveHundredPixelsWide)
{
    struct Case
    {
        // The limit binds the longer side and the other follows in proportion, rounded down: 500 x
        // 501 becomes 500 * 500 / 501 = 499 wide and 500 high. A size within the limit is not
        // enlarged.
        int w, h, tw, th;
    } cases[] = {
        {1000, 250, 500, 125}, {250, 1000, 125, 500}, {300, 200, 300, 200}, {500, 501, 499, 500}};
    for (const Case& c : cases)
    {
        int tw = 0, th = 0;
        ASSERT_TRUE(GetMetafileTraceSize(c.w, c.h, tw, th));
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
    }
    int tw = 0, th = 0;
    EXPECT_FALSE(GetMetafileTraceSize(0, 100, tw, th));
    EXPECT_FALSE(GetMetafileTraceSize(100, -1, tw, th));

    // An EMF of a thick vertical line through the middle of 100 x 100
    // pixels: the ground around it is not part of it.
    std::vector<BYTE> emf;
    {
        CMetaFileDC mdc;
        // The frame is in hundredths of a millimetre: 100 pixels at 96 dpi are 100 * 2540 / 96,
        // rounded to 2646.
        const RECT frame{0, 0, MulDiv(100, 2540, 96), MulDiv(100, 2540, 96)};
        ASSERT_TRUE(mdc.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
        CPen pen(PS_SOLID, 20, RGB(0, 0, 0));
        CPen* old = mdc.SelectObject(&pen);
        mdc.MoveTo(50, 10);
        mdc.LineTo(50, 90);
        // The pen is declared after the DC and so destroyed before it; it must be selected out
        // first.
        mdc.SelectObject(old);
        emf = mdc.CloseBytes();
    }
    ASSERT_FALSE(emf.empty());
    const std::vector<POINT> pts = Trace(PictureBlockOf(emf), PICTURE_EMF);
    ASSERT_GE(pts.size(), 5u);
    RECT bounds;
    GetPointsBoundingRect((int)pts.size(), pts.data(), bounds);
    // The 20-pixel line covers x 40 to 60, about 819 to 1229 units. The limits leave room for
    // tracing error but fail if the ground is traced too.
    EXPECT_GT(bounds.left, 700);
    EXPECT_LT(bounds.right, 1350);
    EXPECT_LT(bounds.top, 300);
    EXPECT_GT(bounds.bottom, 1700);
    EXPECT_LT(bounds.right - bounds.left, 600);
}

TEST(MapAndThinPoints, MapsThenDropsRepeatsAndPointsOnAStraightRun)
{
    POINT pts[] = {{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // x is scaled by 10 and y by 20, then offset by 100. (5, 0) maps to (150, 100), on the run
    // from (100, 100) to (200, 100), and is dropped, as is the repeated (10, 0): seven points
    // become five.
    const int n = MapAndThinPoints(7, pts, RECT{0, 0, 10, 10}, RECT{100, 100, 200, 300});
    const POINT expected[] = {{100, 100}, {200, 100}, {200, 300}, {100, 300}, {100, 100}};
    ASSERT_EQ(n, 5);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ(pts[i].x, expected[i].x) << i;
        EXPECT_EQ(pts[i].y, expected[i].y) << i;
    }
    POINT same[] = {{1, 2}, {3, 4}};
    // A source of zero width cannot be scaled from, so the count and the points come back
    // unchanged.
    EXPECT_EQ(MapAndThinPoints(2, same, RECT{0, 0, 0, 5}, RECT{0, 0, 9, 9}), 2);
    EXPECT_EQ(same[1].x, 3) << "an empty source maps nothing";
}

class PictureFigureTraceTest : public HotZoneTraceTest
{
protected:
    void SetUp() override
    {
        HotZoneTraceTest::SetUp();
        doc.reset(CZarnDoc::CreateObject());
        ASSERT_TRUE(doc->DeleteContents());
        CZarnServices s = ZarnServices();
        s.pfnTracePicture = TracePictureOutline;
        services = std::make_unique<CScopedZarnServices>(s);
        savedSettings = ZarnSettings();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, so settings changed by a test do not leak into the next.
        ZarnSettings() = savedSettings;
        services.reset();
        doc.reset();
        HotZoneTraceTest::TearDown();
    }
    CFigure* Add(HGLOBAL h)
    {
        if (!AddGraphicFigure(*doc, 30, (DWORD)(uintptr_t)h, PICTURE_ARGB, CPoint(0, 0), 400, 400))
            return nullptr;
        // Relies on the new figure being appended at the tail of the object list.
        return static_cast<CFigure*>(doc->m_pObjList->GetTail());
    }
    // A disc of radius 20 in the middle of 50 x 50 pixels.
    static HGLOBAL Disc()
    {
        return MakeArgbPicture(
            50, 50,
            [](int x, int y)
            { return (x - 25) * (x - 25) + (y - 25) * (y - 25) < 400 ? 0xFF000000u : 0u; });
    }
    std::unique_ptr<CZarnDoc> doc;
    std::unique_ptr<CScopedZarnServices> services;
    CZarnSettings savedSettings;
};

TEST_F(PictureFigureTraceTest, NewPictureFiguresGetTheirPicturesOutline)
{
    CFigure* disc = Add(Disc());
    ASSERT_NE(disc, nullptr);
    // A closed rectangle has five points, so eight or more show that the curve was followed.
    EXPECT_GE(disc->m_hotZone.GetCount(), 8);

    CFigure* blank = Add(MakeArgbPicture(10, 10, [](int, int) { return 0u; }));
    ASSERT_NE(blank, nullptr);
    EXPECT_FALSE(blank->m_hotZone.HasPoints()) << "nothing traced: the rectangle stays";

    ZarnSettings().NonRectBounds = 0;
    CFigure* plain = Add(Disc());
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->m_hotZone.HasPoints());
}

TEST_F(PictureFigureTraceTest, UpdateHotZonesRetracesOnlyFiguresThatHaveAZone)
{
    // Switched off so that both figures start without a zone. UpdateHotZones is expected to
    // retrace the zoned one even so: what counts there is an existing zone, not this setting.
    ZarnSettings().NonRectBounds = 0;
    CFigure* zoned = Add(Disc());
    CFigure* unzoned = Add(Disc());
    ASSERT_TRUE(zoned && unzoned);
    const POINT square[] = {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}, {0, 0}};
    ASSERT_TRUE(zoned->SetHotZonePoints(5, square));

    UpdateHotZones(*doc);
    EXPECT_GE(zoned->m_hotZone.GetCount(), 8) << "the old square became the disc";
    EXPECT_FALSE(unzoned->m_hotZone.HasPoints());
}
} // namespace

// The program installs TraceStylePicture for the style edits: a picture
// style added while NonRectBounds is on gets its picture's outline.
TEST_F(PictureFigureTraceTest, ANewPictureStyleGetsItsPicturesOutlineThroughTheStyleTracer)
{
    ASSERT_NE(doc->GetFigStyles(), nullptr);
    const PictureOutlineFn pfnOld = SetPictureOutlineTracer(TraceStylePicture);
    // Puts the former tracer back from a destructor, since a failing ASSERT returns early from the
    // test and would otherwise leave this one installed.
    struct CRestore
    {
        PictureOutlineFn pfn;
        ~CRestore() { SetPictureOutlineTracer(pfn); }
    } restore{pfnOld};
    ZarnSettings().NonRectBounds = 1;
    CFigAttribs attribs;
    attribs.m_nPictureType = PICTURE_ARGB;
    attribs.m_hPicture = (DWORD)(uintptr_t)Disc();
    ASSERT_EQ(1, AddNewFigStyle(*doc, &attribs, "Disc", FALSE, TRUE, FALSE, "", "", 400, 400, "",
                                "", nullptr, FALSE, ""));
    const int nIndex = doc->GetFigStyles()->FindByName("Disc");
    ASSERT_GE(nIndex, 0);
    const CFigStyle* pStyle = doc->GetFigStyles()->GetFigStyle(nIndex);
    EXPECT_GE(pStyle->m_hotZone.GetCount(), 8);

    // Room for fewer points than the outline has: no outline.
    POINT few[4];
    // The outline has at least eight points, so four cannot hold it; the answer is 0 rather than a
    // cut-off outline.
    EXPECT_EQ(0, TraceStylePicture(*doc, PICTURE_ARGB, pStyle->m_attribs.m_hPicture, few, 4));
}
