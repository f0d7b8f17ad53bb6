// A diagram of connectors (every dash style, curved, smoothed and rounded
// chains, hops, flow symbols and end symbols) drawn through GDI and through
// GDI+ and compared with the pictures kept in tests/data, within a pixel
// tolerance. TT_UPDATE_RENDER_REFERENCES writes the pictures anew after a
// deliberate change; look at them before keeping them.
#include "editor/render/tests/draw_test_doc.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/end_symbols_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// With its outermost boxes the layout below reaches x = 626 and y = 466, so there is little room
// for further rows. The size also sets the pixel tolerance of the comparison.
constexpr int kW = 640, kH = 480;

class ConnectorReferenceTest : public CDrawDocFixture
{
protected:
    // r is half the side: the default gives a box 12 wide, so rows 19 apart keep 7 units between
    // their boxes.
    CFigure* Box(int x, int y, int r = 6)
    {
        CFigure* pFig = AddFig(x - r, y - r, x + r, y + r, symBox, RGB(235, 235, 235));
        pFig->m_attribs.m_crBorderColor = RGB(90, 90, 90);
        return pFig;
    }
    CFigure* Junction(int x, int y) { return AddFig(x - 2, y - 2, x + 3, y + 3, symJunction); }
    // dwBehavior replaces the whole first behaviour word instead of being added to it, so the
    // default 0 leaves no flag set there.
    CConnector* Con(CFigure* pA, CFigure* pB, COLORREF cr, int nWidth, DWORD dwBehavior = 0)
    {
        CConnector* pCon = AddCon(pA, pB);
        pCon->m_attribs.m_crColor = cr;
        pCon->m_attribs.m_nLineWidth = nWidth;
        pCon->m_attribs.m_dwBehavior[0] = dwBehavior;
        return pCon;
    }
    int End(const char* name) { return doc->GetEndSymbols()->FindByName(name); }
    // Both ends get the same length, and a null name stores 0 for its end. End 2 is filled with
    // the line's colour as it stands at this call, so m_crColor has to be set first; end 1 is
    // filled white.
    void Ends(CConnector* pCon, const char* end1, const char* end2, int nLength = 16)
    {
        pCon->m_attribs.m_nEnd1 = end1 ? End(end1) : 0;
        pCon->m_attribs.m_nEnd2 = end2 ? End(end2) : 0;
        pCon->m_attribs.m_nEnd1Length = pCon->m_attribs.m_nEnd2Length = nLength;
        pCon->m_attribs.m_crEnd1FillColor = RGB(255, 255, 255);
        pCon->m_attribs.m_crEnd2FillColor = pCon->m_attribs.m_crColor;
    }
    // A chain from (x, y) through two pass-through junctions in a zigzag.
    void Zigzag(int x, int y, COLORREF cr, DWORD dwBehavior, const char* end2)
    {
        // From (340, 20) the points are (340, 20), (430, 90), (510, 20) and (600, 90). Each
        // junction joins exactly two connectors, which lets the line pass through it, and all
        // three pieces share colour, width and behaviour.
        CFigure* pA = Box(x, y);
        CFigure* pJ1 = Junction(x + 90, y + 70);
        CFigure* pJ2 = Junction(x + 170, y);
        CFigure* pB = Box(x + 260, y + 70);
        Con(pA, pJ1, cr, 3, dwBehavior);
        Con(pJ1, pJ2, cr, 3, dwBehavior);
        CConnector* pLast = Con(pJ2, pB, cr, 3, dwBehavior);
        // Only the last piece carries an end symbol; the other two end at junctions inside the
        // chain.
        Ends(pLast, nullptr, end2, 18);
    }

    void BuildDocument()
    {
        // This has to come before the first Zigzag: Junction uses symJunction, which is -1 until
        // it is set here.
        symJunction = Add(CDrawSymbolBuilder("junction").Build());
        doc->m_bConnectorJogs = TRUE;
        doc->m_nConnectorJogRadius = 9;
        doc->m_nCornerRadius = 40;
        // Every pen style, 3 wide; the first rows also at width 1.
        for (int i = 0; i < 24; ++i)
        {
            // The 24 rows run from y = 12 to y = 449, one for each pen style number.
            const int y = 12 + i * 19;
            CConnector* pCon = Con(Box(14, y), Box(286, y), RGB(20, 20, 20), 3);
            pCon->m_attribs.m_nPenStyle = i;
        }
        for (int i = 0; i < 5; ++i)
        {
            CConnector* pCon = Con(Box(296, 12 + i * 19, 4), Box(318, 12 + i * 19, 4), 0, 1);
            pCon->m_attribs.m_nPenStyle = i;
        }
        // Shaped chains.
        Zigzag(340, 20, RGB(200, 40, 40), BC1_CURVED, "block");
        Zigzag(340, 110, RGB(30, 130, 40), BC1_SMOOTHED, "taper");
        Zigzag(340, 200, RGB(40, 60, 200), BC1_ROUNDED, "bullet");
        // Hops: a later line over two earlier ones, one of them dashed.
        CConnector* pV1 = Con(Box(400, 300), Box(400, 390), RGB(120, 120, 120), 2);
        CConnector* pV2 = Con(Box(470, 300), Box(470, 390), RGB(120, 120, 120), 2);
        pV2->m_attribs.m_nPenStyle = 1;
        Ends(pV1, "stick", "double closed", 14);
        // Added after pV1 and pV2 because it is the later line that hops. It meets them at x = 400
        // and x = 470, far enough apart for two hops of radius 9.
        CConnector* pH = Con(Box(350, 345), Box(610, 345), RGB(160, 60, 160), 3);
        Ends(pH, "bullet", "block (solid)", 16);
        // Between the centres of its boxes this line slants across pH at (580, 345), halfway
        // along.
        CConnector* pD = Con(Box(540, 300), Box(620, 390), RGB(160, 60, 160), 1);
        Ends(pD, nullptr, "block", 14);
        // Flow symbols.
        const char* flows[] = {"FI_CIRCLE", "FI_ARWHEAD", "FI_DIAMOND"};
        for (int i = 0; i < 3; ++i)
        {
            const int y = 410 + i * 25;
            CConnector* pCon = Con(Box(350, y), Box(620, y), RGB(60, 60, 60), 2);
            CConAttribs& a = pCon->m_attribs;
            a.m_nFIType = GetBuiltInOutlineTable().FindByName(flows[i]);
            a.m_nFISize = 12;
            a.m_nFISpacing = 40;
            a.m_nFIBdrWidth = 1;
            a.m_crFIBdrClr = RGB(0, 0, 120);
            // The second row fills its symbols in the border colour, the other two in a
            // contrasting one, so both looks are in the picture.
            a.m_crFIFillClr = i == 1 ? RGB(0, 0, 120) : RGB(255, 230, 120);
            Ends(pCon, nullptr, i == 2 ? "block thin" : nullptr, 14);
        }
    }

    int symJunction = -1;
};
} // namespace

TEST_F(ConnectorReferenceTest, ConnectorsDrawLikeTheirKeptPicturesThroughGdiAndGdip)
{
    // The document is built once and drawn twice. Each renderer is compared with a picture of its
    // own, not with the other renderer's result.
    BuildDocument();
    for (bool bGdip : {false, true})
    {
        SCOPED_TRACE(bGdip);
        Canvas c(kW, kH);
        CDrawContext ctx = Context(DRAWTARGET_VIEW, kW, kH);
        ctx.m_nQuality = kDisplayQualityFlags;
        Draw(c, ctx, bGdip);
        const std::string name = bGdip ? "connectors_gdip" : "connectors_gdi";
        SaveSnapshot(c, name.c_str());
        const std::string path = std::string(TT_TEST_DATA) + "/" + name + ".png";
        // Being set is enough, whatever the value. Nothing is compared in such a run, so it passes
        // whatever was drawn.
        if (std::getenv("TT_UPDATE_RENDER_REFERENCES"))
        {
            c.Save(path);
            continue;
        }
        // A negative count has to be ruled out separately, since it would satisfy the upper limit
        // below.
        const int nFar = CountFarPixelsFromPng(c, path);
        EXPECT_GE(nFar, 0) << path;
        // 640 * 480 / 200 allows 1536 differing pixels, half a percent of the canvas.
        EXPECT_LE(nFar, kW * kH / 200);
    }
}
