// The sample diagrams and templates read with the program's own reader, as
// File Open and File New read them: no warning, nothing repaired, a save
// read again gives the same file, a template brings its styles and no
// objects, and the start-up sample draws every object it holds.
#include "content_files.h"

#include "editor/files/writer/diagram_save.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/diagram/draw_objects.h"
#include "editor/render/imaging/image_effects.h"
#include "editor/render/tests/render_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

namespace
{
struct LoadedDoc
{
    RecordingUI ui;
    std::unique_ptr<CZarnDoc> doc{CZarnDoc::CreateObject()};

    // Reads the text as File Open (or, with the template flag, File New)
    // reads a file into an emptied document.
    bool Read(const std::string& text, BOOL bTemplate = FALSE)
    {
        if (!doc || !doc->DeleteContents()) return false;
        doc->m_bTemplateLoad = bTemplate;
        try
        {
            CMemArchive ar(text);
            SerializeZarnDoc(*doc, ar);
            return true;
        }
        catch (const CUserException&)
        {
            return false;
        }
    }

    std::string Save()
    {
        doc->RenumberIDs(0);
        CMemArchive ar;
        SerializeZarnDoc(*doc, ar);
        return ar.GetData();
    }
};

// How many records of the keyword the file text holds (lines that begin
// with the keyword and a blank).
int CountRecords(const std::string& text, const char* keyword)
{
    std::regex re(std::string("(^|\n)") + keyword + " ");
    return (int)std::distance(std::sregex_iterator(text.begin(), text.end(), re),
                              std::sregex_iterator());
}

std::vector<std::string> QuotedNames(const std::string& text, const char* keyword)
{
    std::vector<std::string> out;
    std::regex re(std::string("(^|\n)") + keyword + " \"([^\"]*)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
        out.push_back((*it)[2]);
    return out;
}

std::vector<std::string> Diagrams()
{
    std::vector<std::string> all = ContentFiles("Samples", "zrd");
    for (const std::string& t : ContentFiles("Template", "zrd"))
        all.push_back(t);
    return all;
}

bool IsTemplate(const std::string& path)
{
    return path.find("/Template/") != std::string::npos;
}
} // namespace

TEST(DiagramContent, TheStartupSampleAndATemplateAreThere)
{
    EXPECT_TRUE(std::filesystem::is_regular_file(ContentFolder("Samples/InitialSample.zrd")));
    EXPECT_FALSE(ContentFiles("Template", "zrd").empty());
    EXPECT_TRUE(std::filesystem::is_directory(ContentFolder("Clipart")));
}

TEST(DiagramContent, EveryDiagramLoadsWithoutWarningOrRepairAndSavesBackTheSame)
{
    for (const std::string& path : Diagrams())
    {
        SCOPED_TRACE(path);
        const std::string text = ReadWholeFile(path);
        LoadedDoc first;
        ASSERT_TRUE(first.Read(text, IsTemplate(path)));
        EXPECT_TRUE(first.ui.calls.empty()) << first.ui.calls[0].text;
        // Nothing dropped or mended on the way in: every record is there and
        // the document agrees with itself without a repair.
        CZarnDoc& doc = *first.doc;
        EXPECT_EQ(doc.m_pObjList->GetCount(),
                  CountRecords(text, "Figure") + CountRecords(text, "Connector"));
        EXPECT_EQ(doc.m_pStapleList->GetCount(), CountRecords(text, "Staple"));
        EXPECT_EQ(doc.m_pGroupList->GetCount(), CountRecords(text, "Group"));
        EXPECT_EQ(doc.ValidateConsistency(nullptr, nullptr, nullptr, nullptr), 1);

        const std::string saved = first.Save();
        LoadedDoc second;
        ASSERT_TRUE(second.Read(saved));
        EXPECT_TRUE(second.ui.calls.empty()) << second.ui.calls[0].text;
        EXPECT_EQ(second.Save(), saved);
    }
}

TEST(DiagramContent, ANewDocumentFromEachTemplateHasItsStylesAndNoObjects)
{
    for (const std::string& path : ContentFiles("Template", "zrd"))
    {
        SCOPED_TRACE(path);
        const std::string text = ReadWholeFile(path);
        LoadedDoc d;
        ASSERT_TRUE(d.Read(text, TRUE));
        EXPECT_TRUE(d.ui.calls.empty()) << d.ui.calls[0].text;
        EXPECT_EQ(d.doc->m_pObjList->GetCount(), 0);
        const std::vector<std::string> figStyles = QuotedNames(text, "FigureStyle");
        const std::vector<std::string> conStyles = QuotedNames(text, "ConnectorStyle");
        EXPECT_FALSE(figStyles.empty());
        EXPECT_FALSE(conStyles.empty());
        for (const std::string& name : figStyles)
            EXPECT_GE(d.doc->GetFigStyles()->FindByName(name.c_str()), 0) << name;
        for (const std::string& name : conStyles)
            EXPECT_GE(d.doc->GetConStyles()->FindByName(name.c_str()), 0) << name;
    }
}

TEST(DiagramContent, TheStartupSampleDrawsEveryObject)
{
    BuildShadowAlphaTable();
    LoadedDoc d;
    ASSERT_TRUE(d.Read(ReadWholeFile(ContentFolder("Samples/InitialSample.zrd"))));
    CZarnDoc& doc = *d.doc;

    // The view's mapping at 3 pixels to 8 units.
    constexpr int kW = 1200, kH = 1050;
    Canvas c(kW, kH);
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowExt(8, 8);
    c.dc.SetViewportExt(3, 3);
    CDrawContext ctx;
    ctx.m_nTarget = DRAWTARGET_VIEW;
    ctx.m_nQuality = kDisplayQualityFlags;
    ctx.m_rcClip.SetRect(0, 0, kW * 8 / 3, kH * 8 / 3);
    ctx.m_sizeWindowExt = CSize(8, 8);
    ctx.m_sizeViewportExt = CSize(3, 3);
    ctx.m_nHandleSize = CalcViewHandleSize(8.0 / 3, 7);
    DrawObjects(doc, nullptr, &c.dc, ctx);
    SaveSnapshot(c, "initial_sample");

    // Every figure leaves ink inside its bounds, and every connector along
    // the line between its two end points.
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* p = doc.m_pObjList->GetNextObj(pos);
        int ink = 0;
        if (p->GetKind() == OBJKIND_FIGURE)
        {
            CRect r = static_cast<CFigure*>(p)->m_rcBounds;
            for (int y = r.top * 3 / 8; y < r.bottom * 3 / 8 && y < kH; ++y)
                for (int x = r.left * 3 / 8; x < r.right * 3 / 8 && x < kW; ++x)
                    ink += c.At(x, y) != kWhite;
        }
        else
        {
            auto* con = static_cast<CConnector*>(p);
            for (int i = 1; i < 16; ++i)
            {
                const int x = (con->m_ptEnd1.x + (con->m_ptEnd2.x - con->m_ptEnd1.x) * i / 16);
                const int y = (con->m_ptEnd1.y + (con->m_ptEnd2.y - con->m_ptEnd1.y) * i / 16);
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        ink += c.At(x * 3 / 8 + dx, y * 3 / 8 + dy) != kWhite;
            }
        }
        EXPECT_GT(ink, 0) << "object " << p->GetId();
    }
}
