// The test document (plain, rounded and class kinds, emblems, an icon,
// gradients, shadows, texts, a connector and handles) drawn through GDI and
// through GDI+ and compared with the pictures kept in tests/data, within a
// pixel tolerance. Setting TT_UPDATE_RENDER_REFERENCES writes the pictures
// anew after a deliberate change; look at them before keeping them.
#include "editor/render/tests/draw_test_doc.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/attributes/shadow_effect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// In pixels. At 8 units to 3 pixels the picture shows 1706 by 1280 units, enough for the figures,
// which reach 1600 across and 1200 down.
constexpr int kRefDocW = 640, kRefDocH = 480;

class ReferenceDocTest : public CDrawDocFixture
{
protected:
    // Returns the figure so that BuildDocument can go on to change its fill or icon, select it or
    // connect it.
    CFigure* Fig(int l, int t, int r, int b, int nSymbol, COLORREF crFill, const char* text,
                 BOOL bShadow)
    {
        CFigure* pFig = AddFig(l, t, r, b, nSymbol, crFill);
        pFig->m_attribs.m_font.m_lf.lfHeight = -10;
        pFig->m_attribs.m_bShadow = bShadow;
        pFig->m_attribs.m_crBorderColor = RGB(40, 40, 90);
        pFig->SetTexts(text, "");
        return pFig;
    }

    void BuildDocument()
    {
        // One shadow record serves the whole document; a figure only says whether it casts the
        // shadow.
        doc->m_pShadow->m_nShadowX = doc->m_pShadow->m_nShadowY = 16;
        doc->m_pShadow->m_nShadowBlurRadius = 16;
        doc->m_pShadow->m_nShadowOpacity = 120;
        CFigure* pPlain =
            Fig(80, 80, 480, 320, symBox, RGB(255, 255, 204), "Plain box\\line two lines", TRUE);
        CFigure* pRounded = Fig(640, 80, 1040, 320, symRounded, RGB(80, 120, 220), "Rounded", TRUE);
        // A reference, so the lines below change the figure's own fill.
        CFillEffect& linear = pRounded->m_attribs.m_fill;
        linear.m_nFillType = FILL_LINEAR;
        linear.m_crFillColorFrom = RGB(255, 255, 255);
        linear.m_nFillGradientIntensity = 100;
        CFigure* pClass = Fig(1200, 80, 1600, 560, symClass, RGB(255, 255, 255),
                              "Order\\sect id: int\\sect total()", FALSE);
        // Selected so that handles become part of the picture, which is drawn for the view.
        doc->AddFigToSel(pClass, 2, FALSE);
        Fig(80, 560, 480, 880, symActor, RGB(220, 235, 255), "Customer", TRUE);
        CFigure* pSub = Fig(640, 560, 1120, 1200, symSubsystem, RGB(255, 200, 120),
                            "Billing\\sect Invoices and payments", TRUE);
        CFillEffect& path = pSub->m_attribs.m_fill;
        path.m_nFillType = FILL_PATH;
        path.m_crFillColorFrom = RGB(255, 255, 255);
        path.m_nFillGradientIntensity = 100;
        CFigure* pIcon = Fig(1200, 720, 1600, 1040, symBox, RGB(230, 255, 230), "Service", FALSE);
        pIcon->m_attribs.m_nIcon = symIcon;
        doc->AddFigToSel(pIcon, 2, FALSE);
        CConnector* pCon = AddCon(pPlain, pRounded);
        CConnector* pCon2 = AddCon(pRounded, pClass);
        // Index 3 exists only when the library holds more than three end symbols. Otherwise the
        // connector keeps its default end, and the picture may then differ from the kept one.
        if (doc->GetEndSymbols()->GetCount() > 3)
        {
            pCon2->m_attribs.m_nEnd2 = 3;
            pCon2->m_attribs.m_nEnd2Length = 36;
        }
        pCon->m_attribs.m_nLineWidth = 3;
    }

    // Nothing but the view's mapping: 256 units to 96 pixels.
    CDrawContext ViewContext()
    {
        CDrawContext ctx;
        ctx.m_nTarget = DRAWTARGET_VIEW;
        ctx.m_nQuality = kDisplayQualityFlags;
        ctx.m_rcClip.SetRect(0, 0, kRefDocW * 8 / 3, kRefDocH * 8 / 3);
        // Must agree with the mapping the test sets on the canvas DC.
        ctx.m_sizeWindowExt = CSize(8, 8);
        ctx.m_sizeViewportExt = CSize(3, 3);
        // Handle and small-figure sizes are meant in pixels and turned into units at 8 / 3 units a
        // pixel: 40 pixels is about 107 units.
        ctx.m_nHandleSize = CalcViewHandleSize(8.0 / 3, 7);
        ctx.m_nSmallWidth = ctx.m_nSmallHeight = PixelsToLogical(8.0 / 3, 40);
        return ctx;
    }
};

} // namespace

TEST_F(ReferenceDocTest, TheTestDocumentDrawsLikeItsKeptPicturesThroughGdiAndGdip)
{
    BuildDocument();
    for (bool bGdip : {false, true})
    {
        SCOPED_TRACE(bGdip);
        Canvas c(kRefDocW, kRefDocH);
        c.dc.SetMapMode(MM_ANISOTROPIC);
        c.dc.SetWindowExt(8, 8);
        c.dc.SetViewportExt(3, 3);
        Draw(c, ViewContext(), bGdip);
        const std::string name = bGdip ? "reference_doc_gdip" : "reference_doc_gdi";
        // Saved before the comparison, so the picture is there to look at even when the check
        // fails.
        SaveSnapshot(c, name.c_str());
        const std::string path = std::string(TT_TEST_DATA) + "/" + name + ".png";
        // Being set is enough, whatever the value. The picture just written is not compared.
        if (std::getenv("TT_UPDATE_RENDER_REFERENCES"))
        {
            c.Save(path);
            continue;
        }
        const int nFar = CountFarPixelsFromPng(c, path);
        // A negative count means that no comparison was made, so the failure names the path.
        EXPECT_GE(nFar, 0) << path;
        // At most 1536 of the 307200 pixels, half a percent, may be far off.
        EXPECT_LE(nFar, kRefDocW * kRefDocH / 200);
    }
}
