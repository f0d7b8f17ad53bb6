// A document to draw in tests: real symbol tables holding a few symbols
// built here (a plain box, a rounded box, a class of three compartments, an
// actor class and a subsystem with their emblems, a box of four stacked text
// boxes and a small icon), helpers that add figures and connectors, and the
// drawing of the whole document through GDI or GDI+ onto a canvas.
#pragma once

#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/group.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/diagram/draw_objects.h"
#include "editor/render/diagram/figure_body.h"
#include "editor/render/imaging/image_effects.h"
#include "render_test_util.h"

#include <functional>
#include <memory>

// Builds a symbol from a Fill list, an Outline list and text boxes, the kind
// taken from the name and a hot zone along the box when asked.
class CDrawSymbolBuilder
{
public:
    // The writer works directly in the symbol's code buffer, so whatever Fill and Outline put is
    // already part of the symbol before Build.
    explicit CDrawSymbolBuilder(const char* name)
        : m_w(m_s.GetCodeBuffer(), CFigureSymbol::kCodeSize)
    {
        m_s.m_strName = name;
    }
    // Notes the offset where the list starts, lets the callback write its primitives and adds the
    // end opcode itself, so callbacks must not write one. Both lists share one buffer: whichever
    // is called second starts where the first ended.
    CDrawSymbolBuilder& Fill(const std::function<void(CSymbolCodeWriter&)>& put)
    {
        m_nFill = m_w.GetUsed();
        put(m_w);
        m_w.PutOp(SOP_ENDFILL);
        return *this;
    }
    CDrawSymbolBuilder& Outline(const std::function<void(CSymbolCodeWriter&)>& put)
    {
        m_nOutline = m_w.GetUsed();
        put(m_w);
        m_w.PutOp(SOP_ENDOUTLINE);
        return *this;
    }
    // Boxes are only collected here, since Build adds them after the lists are set. Their order is
    // the order of the calls.
    CDrawSymbolBuilder& Box(float l, float t, float r, float b)
    {
        m_boxes.push_back(CFloatRect(l, t, r, b));
        return *this;
    }
    CDrawSymbolBuilder& BoxHotZone()
    {
        m_bHotZone = true;
        return *this;
    }
    // Sets the lists, then the text boxes and hot zone, and works out the kind last. A list that
    // was not asked for is passed as -1. A failed step is reported but does not stop the build,
    // and the caller gets the symbol by value.
    CFigureSymbol Build()
    {
        EXPECT_TRUE(m_s.SetLists(m_nFill, m_nOutline, -1, -1, 0, m_w.GetUsed()));
        for (const CFloatRect& b : m_boxes)
            EXPECT_TRUE(m_s.AddTextBox(b));
        if (m_bHotZone)
        {
            // The first corner is repeated to close the square, hence five points for four
            // corners.
            const CFloatPoint pts[5] = {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}, {0, 0}};
            EXPECT_TRUE(m_s.m_hotZone.SetPoints(5, pts));
        }
        m_s.UpdateShapeKind();
        return m_s;
    }

private:
    // Has to be declared before the writer, because members are initialised in this order and the
    // writer takes this symbol's buffer.
    CFigureSymbol m_s;
    CSymbolCodeWriter m_w;
    int m_nFill = -1;
    int m_nOutline = -1;
    bool m_bHotZone = false;
    std::vector<CFloatRect> m_boxes;
};

// Covers the full 2048 by 2048 extent. Being a plain function, it can be handed to Fill and
// Outline alike, which keeps both on the same edges.
inline void PutBoxRect(CSymbolCodeWriter& w)
{
    w.PutRect(SOP_RECT, CFloatRect(0, 0, 2048, 2048));
}

// Gives each test a fresh document with the same symbols. Tests pass the sym indices to AddFig,
// join figures with AddCon, then call Draw with a context from Context and examine the canvas.
class CDrawDocFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        BuildShadowAlphaTable();
        // A fatal failure in SetUp makes googletest skip the test body, so tests can use the
        // document without checking it.
        doc.reset(CZarnDoc::CreateObject());
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->DeleteContents());
        symBox = Add(CDrawSymbolBuilder("box")
                         .Fill(PutBoxRect)
                         .Outline(PutBoxRect)
                         .Box(150, 150, 1898, 1898)
                         .BoxHotZone()
                         .Build());
        symRounded = Add(
            CDrawSymbolBuilder("rounded box")
                .Fill([](CSymbolCodeWriter& w)
                      { w.PutRoundRect(CFloatRect(0, 0, 2048, 2048), CFloatPoint(600, 600)); })
                .Outline([](CSymbolCodeWriter& w)
                         { w.PutRoundRect(CFloatRect(0, 0, 2048, 2048), CFloatPoint(600, 600)); })
                .Box(200, 200, 1848, 1848)
                .BoxHotZone()
                .Build());
        // The dividing lines at 600 and 1300 keep 50 units from the text boxes on either side: the
        // first box ends at 550 and the second starts at 650.
        symClass = Add(CDrawSymbolBuilder("class/object r3")
                           .Fill(PutBoxRect)
                           .Outline(
                               [](CSymbolCodeWriter& w)
                               {
                                   PutBoxRect(w);
                                   w.PutLine(CFloatPoint(0, 600), CFloatPoint(2048, 600));
                                   w.PutLine(CFloatPoint(0, 1300), CFloatPoint(2048, 1300));
                               })
                           .Box(100, 50, 1948, 550)
                           .Box(100, 650, 1948, 1250)
                           .Box(100, 1350, 1948, 1998)
                           .BoxHotZone()
                           .Build());
        // Has the same outline as the plain box; the name is what gives it another kind.
        symActor = Add(CDrawSymbolBuilder("class actor")
                           .Fill(PutBoxRect)
                           .Outline(PutBoxRect)
                           .Box(100, 100, 1948, 1900)
                           .BoxHotZone()
                           .Build());
        symSubsystem =
            Add(CDrawSymbolBuilder("subsystem")
                    .Fill(
                        [](CSymbolCodeWriter& w)
                        {
                            const CFloatPoint pts[7] = {{0, 0},      {900, 0},     {900, 300},
                                                        {2048, 300}, {2048, 2048}, {0, 2048},
                                                        {0, 0}};
                            w.PutPoints(SOP_POLYGON, 7, pts);
                        })
                    .Outline(
                        [](CSymbolCodeWriter& w)
                        {
                            const CFloatPoint pts[7] = {{0, 0},      {900, 0},     {900, 300},
                                                        {2048, 300}, {2048, 2048}, {0, 2048},
                                                        {0, 0}};
                            w.PutPoints(SOP_POLYLINE, 7, pts);
                            // Closes the tab's lower side. The polyline's own edge at 300 only
                            // runs from 900 to the right.
                            w.PutLine(CFloatPoint(0, 300), CFloatPoint(900, 300));
                        })
                    .Box(100, 50, 800, 250)
                    .Box(100, 400, 1900, 1900)
                    .Build());
        // Four boxes of 512 units fill the height of 2048 exactly, each starting where the one
        // above ends.
        symStacked = Add(CDrawSymbolBuilder("four rows")
                             .Fill(PutBoxRect)
                             .Outline(PutBoxRect)
                             .Box(50, 0, 1998, 512)
                             .Box(50, 512, 1998, 1024)
                             .Box(50, 1024, 1998, 1536)
                             .Box(50, 1536, 1998, 2048)
                             .Build());
        CFigureSymbol icon = CDrawSymbolBuilder("gear icon")
                                 .Fill([](CSymbolCodeWriter& w)
                                       { w.PutRect(SOP_ELLIPSE, CFloatRect(0, 0, 2048, 2048)); })
                                 .Outline([](CSymbolCodeWriter& w)
                                          { w.PutRect(SOP_ELLIPSE, CFloatRect(0, 0, 2048, 2048)); })
                                 .Build();
        // Size and scale are set before Add, which copies the symbol into the document; later
        // changes to this local would not reach it.
        icon.m_nWidth = icon.m_nHeight = 100;
        icon.m_nDisplayScale = 100;
        symIcon = Add(icon);
    }

    // Copies the symbol into a new table entry and returns its index, which relies on NewSymbol
    // appending at the end.
    int Add(const CFigureSymbol& sym)
    {
        CFigureSymbol* p = doc->GetFigSymbols()->NewSymbol();
        EXPECT_NE(p, nullptr);
        *p = sym;
        return doc->GetFigSymbols()->GetCount() - 1;
    }

    // The default white fill does not count as ink, so InkIn sees just what is drawn over or
    // around it unless a test passes a colour.
    CFigure* AddFig(int l, int t, int r, int b, int nSymbol, COLORREF crFill = RGB(255, 255, 255))
    {
        auto* pFig = new CFigure(doc.get());
        pFig->m_attribs.m_nSymbol = nSymbol;
        pFig->m_attribs.m_fill.m_nFillType = FILL_FLAT;
        pFig->m_attribs.m_fill.m_crFillColorSolid = crFill;
        pFig->m_rcBounds.SetRect(l, t, r, b);
        EXPECT_TRUE(doc->AddFigWithNewId(pFig));
        return pFig;
    }

    // The connector joins the document first and is then attached, end 1 to pA and end 2 to pB.
    // Both figures should already have been added.
    CConnector* AddCon(CFigure* pA, CFigure* pB)
    {
        CConAttribs attribs;
        auto* pCon = new CConnector(attribs, -1, doc.get());
        EXPECT_TRUE(doc->AddConWithNewId(pCon));
        pCon->AttachEnd(1, pA, -1, CPoint(0, 0));
        pCon->AttachEnd(2, pB, -1, CPoint(0, 0));
        return pCon;
    }

    // A context for the whole canvas, one logical unit per pixel.
    static CDrawContext Context(int nTarget, int w = 200, int h = 200)
    {
        CDrawContext ctx;
        ctx.m_nTarget = nTarget;
        // The clip and device size must match the canvas, so a test with another canvas size
        // passes the same w and h here.
        ctx.m_rcClip.SetRect(0, 0, w, h);
        ctx.m_nDevWidth = w;
        ctx.m_nDevHeight = h;
        // Equal window and viewport extents make the scale 1:1, so figure bounds can be read as
        // pixel positions.
        ctx.m_sizeWindowExt = ctx.m_sizeViewportExt = CSize(1, 1);
        ctx.m_nHandleSize = 7;
        return ctx;
    }

    // Exactly one of the two targets is passed to DrawObjects and the other is null; that choice
    // selects GDI or GDI+.
    void Draw(Canvas& c, const CDrawContext& ctx, bool bGdip = false)
    {
        if (bGdip)
        {
            Gdiplus::Graphics g(c.dc.GetSafeHdc());
            // Done before drawing, so that the graphics follows the DC's mapping and both targets
            // place figures alike.
            SetGraphicsToDCMapping(&g, &c.dc);
            DrawObjects(*doc, &g, nullptr, ctx);
        }
        else
            DrawObjects(*doc, nullptr, &c.dc, ctx);
    }

    std::unique_ptr<CZarnDoc> doc;
    // Indices into the document's symbol table, -1 until SetUp has added the symbol.
    int symBox = -1, symRounded = -1, symClass = -1, symActor = -1, symSubsystem = -1;
    int symStacked = -1, symIcon = -1;
};

// Pixels in the rectangle that are not white.
inline int InkIn(Canvas& c, const RECT& r)
{
    // The right and bottom edges are excluded: 10,10,12,11 covers two pixels, and an empty
    // rectangle gives 0.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += c.At(x, y) != kWhite;
    return n;
}
