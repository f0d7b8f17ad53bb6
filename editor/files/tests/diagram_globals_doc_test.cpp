/*
 * Loads short diagram texts into a real document and checks where the global lines end up. Every
 * test builds a DocLoad, asserts that its document exists and calls Load, which runs the loader
 * over the text in memory. The results are then read from the document's fields, from the
 * program-wide settings and from the warnings that the fixture's interface recorded. The cases
 * cover accepted and refused values, resets that depend on the version, and template reads.
 */
#include "editor/files/diagram_load_obj.h"
#include "editor/model/zarn_doc.h"
#include "editor/model/zarn_settings.h"

#include "recording_ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The warning interface is a member beside the document, so warnings raised during Load collect in
// its list. A case that needs an empty list or a new document builds another fixture.
struct DocLoad
{
    std::unique_ptr<CZarnDoc> doc{CZarnDoc::CreateObject()};
    RecordingUI ui;

    BOOL Load(const std::string& text, BOOL templateRead = FALSE)
    {
        // The archive and the loader live only for this call, so what remains to check is the
        // document and the recorded warnings. The template flag has to be set before Load runs.
        CMemArchive ar(text);
        CDiagramLoadObj loader(doc.get());
        loader.SetTemplateFlag(templateRead);
        return loader.Load(ar);
    }
};
} // namespace

TEST(DiagramGlobalsIntoDocument, AFileWithoutGlobalsKeepsTheDefaults)
{
    DocLoad a;
    ASSERT_TRUE(a.doc);
    // A second, untouched document supplies the expected grid and jog values, so the test does not
    // fix their numbers.
    std::unique_ptr<CZarnDoc> fresh(CZarnDoc::CreateObject());
    EXPECT_TRUE(a.Load("ZARN Diagram File\r\nVersion 5.07\r\n"));
    EXPECT_EQ(a.doc->m_nGridX, fresh->m_nGridX);
    EXPECT_EQ(a.doc->m_fViewZoom, 100.0f);
    EXPECT_EQ(a.doc->m_nLabelToFigSpacing, -1);
    EXPECT_EQ(a.doc->m_bConnectorJogs, fresh->m_bConnectorJogs);
    EXPECT_TRUE(a.ui.calls.empty());
}

TEST(DiagramGlobalsIntoDocument, KeywordsLandInTheirSettings)
{
    DocLoad a;
    ASSERT_TRUE(a.doc);
    // This load also changes the program-wide settings, so the earlier value is kept here and put
    // back on the last line.
    const int attachBefore = ZarnSettings().AttachMode;
    EXPECT_TRUE(a.Load("ZARN Diagram File\r\nVersion 5.07\r\n"
                       "X 320\r\nY -64\r\nScale 5\r\nScale 75\r\n"
                       "Orientation 2\r\nPaper 9\r\nPaperWidth 2100\r\nPaperLength 2970\r\n"
                       "PageMarginTop 64.5\r\nPosterRows 2\r\nPosterCols 7\r\n"
                       "Color16 1,2,3\r\nGridX 4\r\nGridY 2560\r\nSnapX 16\r\n"
                       "AttachMode 2\r\nSBarWidth 200\r\nSBarFigCols 3\r\nSBarConHeight 40\r\n"
                       "Parent \"parent.zrd\"\r\nTranspBMPs FALSE\r\nTranspColor 0,255,0\r\n"
                       "LastEnd \"arrow\"\r\nConLabelStyle \"Note\"\r\nFigMarginMode 1\r\nFigMarginLeft 20\r\n"
                       "Template \"Flow.zrt\"\r\nConnectorJogRadius 40\r\nSelfReferenceRadius 9000\r\n"
                       "LineSpacingMode 2\r\nLineSpacingValue 1.5\r\nLabelToConSpacing 12\r\n"
                       "SmartConnect TRUE\r\n"));
    CZarnDoc& d = *a.doc;
    EXPECT_EQ(d.m_ptViewOrigin, CPoint(320, -64));
    // Scale 5 was refused and Scale 75 taken, so a refused line stops neither the load nor a later
    // line with the same keyword.
    EXPECT_EQ(d.m_fViewZoom, 75.0f);
    EXPECT_EQ(d.m_nOrientation, 2);
    EXPECT_EQ(d.m_paper.m_nPaperSize, 9);
    EXPECT_EQ(d.m_paper.m_nPaperBreadth, 2100);
    EXPECT_EQ(d.m_paper.m_nPaperLength, 2970);
    EXPECT_EQ(d.m_dPageMarginTop, 64.5);
    EXPECT_EQ(d.m_nPosterRows, 2);
    EXPECT_EQ(d.m_nPosterCols, 1) << "7 is out of range";
    // Color16 fills entry 15: the keywords count from 1, the palette from 0.
    EXPECT_EQ(d.m_crPalette[15], RGB(1, 2, 3));
    EXPECT_EQ(d.m_nGridY, 2560);
    EXPECT_EQ(d.m_nSnapX, 16);
    // The file's 2 arrives as 1, here and in the shared settings.
    EXPECT_EQ(d.m_nAttachMode, 1);
    EXPECT_EQ(ZarnSettings().AttachMode, 1);
    EXPECT_EQ(d.m_nSBarWidth, 200);
    EXPECT_EQ(d.m_figButtons.m_nColumns, 3);
    EXPECT_EQ(d.m_conButtons.m_nButtonHeight, 40);
    EXPECT_EQ(d.m_strParent, "parent.zrd");
    EXPECT_FALSE(d.m_bTranspBMPs);
    EXPECT_EQ(d.m_crTranspColor, RGB(0, 255, 0));
    EXPECT_EQ(d.m_strLastEnd, "arrow");
    EXPECT_EQ(d.m_strConLabelStyle, "Note");
    EXPECT_EQ(d.GetFigMarginLeft(), 20);
    EXPECT_EQ(d.m_strTemplate, "Flow.zrt");
    EXPECT_EQ(d.m_nConnectorJogRadius, 40);
    EXPECT_EQ(d.m_nSelfReferenceRadius, 64) << "9000 is out of range";
    EXPECT_EQ(d.m_lineSpacing.m_nMode, 2);
    EXPECT_EQ(d.m_lineSpacing.m_fValue, 1.5f);
    EXPECT_EQ(d.m_nLabelToConSpacing, 12);
    EXPECT_EQ(d.m_nLabelToFigSpacing, -1);

    // Scale 5, GridX 4, PosterCols 7 and SelfReferenceRadius 9000.
    ASSERT_EQ(a.ui.calls.size(), 4u);
    for (const RecordedWarning& w : a.ui.calls)
        EXPECT_NE(w.text.find("Value Out of Range\nIgnoring this line."), std::string::npos) << w.text;
    EXPECT_NE(a.ui.calls[0].text.find("\"Scale 5\""), std::string::npos);
    ZarnSettings().AttachMode = attachBefore;
}

TEST(DiagramGlobalsIntoDocument, OldVersionsResetNewerSettingsBeforeTheGlobalsAreRead)
{
    struct Case
    {
        const char* version;
        BOOL templateRead;
        BOOL jogs, dots, oversize;
    } cases[] = {
        {"4.0", FALSE, FALSE, FALSE, FALSE},
        {"4.1", FALSE, TRUE, TRUE, FALSE},
        {"4.12", FALSE, TRUE, TRUE, TRUE},
        {"4.0", TRUE, TRUE, TRUE, TRUE},
    };
    for (const Case& c : cases)
    {
        DocLoad a;
        ASSERT_TRUE(a.doc);
        // All three start TRUE, so a FALSE afterwards can only come from the load. Version 4.0
        // clears all three, 4.1 only the oversize flag, and 4.12 or a template read of 4.0 none.
        a.doc->m_bConnectorJogs = a.doc->m_bJunctionDots = a.doc->m_bOversizeTextRect = TRUE;
        EXPECT_TRUE(a.Load(std::string("ZARN Diagram File\r\nVersion ") + c.version + "\r\n", c.templateRead));
        EXPECT_EQ(a.doc->m_bConnectorJogs, c.jogs) << c.version;
        EXPECT_EQ(a.doc->m_bJunctionDots, c.dots) << c.version;
        EXPECT_EQ(a.doc->m_bOversizeTextRect, c.oversize) << c.version;
    }

    // Values the file states still win.
    DocLoad a;
    ASSERT_TRUE(a.doc);
    EXPECT_TRUE(a.Load("ZARN Diagram File\r\nVersion 4.0\r\nJunctionDots TRUE\r\n"));
    EXPECT_FALSE(a.doc->m_bConnectorJogs);
    EXPECT_TRUE(a.doc->m_bJunctionDots);
}

TEST(DiagramGlobalsIntoDocument, TemplateReadsKeepThePageSetUp)
{
    DocLoad a;
    ASSERT_TRUE(a.doc);
    EXPECT_TRUE(a.Load("ZARN Diagram File\r\nVersion 5.07\r\nOrientation 2\r\nPaper 9\r\nPaperWidth 1\r\n"
                       "PaperLength 1\r\nPosterRows 3\r\nPosterCols 3\r\nGridX 48\r\n",
                       TRUE));
    // These are the values of a new document: the page lines were passed over, while GridX 48
    // below was still taken.
    EXPECT_EQ(a.doc->m_nOrientation, 1);
    EXPECT_EQ(a.doc->m_paper.m_nPaperSize, 1);
    EXPECT_EQ(a.doc->m_paper.m_nPaperBreadth, 2159);
    EXPECT_EQ(a.doc->m_nPosterRows, 1);
    EXPECT_EQ(a.doc->m_nPosterCols, 1);
    EXPECT_EQ(a.doc->m_nGridX, 48);
}
