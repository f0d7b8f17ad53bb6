/*
 * Saves small diagrams as web pages and compares the pages, pictures and copied files with what is
 * expected. The fixture itself is the site that SaveHtml calls back: it records listed files,
 * opened documents and copy questions, and the tests then check those records. Diagram writes a
 * file and closes it, while Open keeps a document in docs, where FindOpenDocument finds it; a
 * linked file that is not there has to come through OpenDocument. Output goes to a subfolder of
 * the test folder, which Args creates before the save.
 */
#include "editor/files/documents/save_html.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/common/screen_units.h"
#include "editor/render/output/export_render.h"

#include "editor/files/documents/tests/document_files_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// Returns the figures in list order. The pointers belong to the document and are good only while
// it lives; the kind is tested first because the cast is unchecked.
std::vector<CFigure*> FiguresOf(CZarnDoc& doc)
{
    std::vector<CFigure*> figs;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        if (CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
            pObj->GetKind() == OBJKIND_FIGURE)
            figs.push_back(static_cast<CFigure*>(pObj));
    return figs;
}

// Width and height of a PNG file from its header.
std::pair<int, int> PngSize(const std::string& data)
{
    // Puts four bytes together with the highest first: 00 00 01 2C is 300. The casts to unsigned
    // char stop bytes above 127 from being sign-extended into the higher ones.
    auto be = [&](size_t at)
    {
        return (int)((unsigned char)data[at] << 24 | (unsigned char)data[at + 1] << 16 |
                     (unsigned char)data[at + 2] << 8 | (unsigned char)data[at + 3]);
    };
    // Must come before the reads, which reach up to byte 23. A missing or cut-off file gives 0 by
    // 0.
    if (data.size() < 24) return {0, 0};
    // The 8-byte signature, a 4-byte chunk length and the 4-byte chunk type come first, so the
    // width is at 16 and the height at 20.
    return {be(16), be(20)};
}
} // namespace

// The program's side of the save: a list of files, the documents it opens
// (through the file services) and the answer to the copy question.
class SaveHtmlTest : public DocumentFiles, public ISaveHtmlSite
{
public:
    // The order of the calls is kept, and the tests compare it too.
    void AddFile(const char* pszPath) override { listed.emplace_back(pszPath); }
    // Paths are compared as plain text, so two spellings of one file count as two files.
    BOOL IsListed(const char* pszPath) override
    {
        for (const std::string& s : listed)
            if (s == pszPath) return TRUE;
        return FALSE;
    }
    CZarnDoc* FindOpenDocument(const char* pszPath) override
    {
        auto it = docs.find(pszPath);
        return it == docs.end() ? nullptr : it->second.get();
    }
    CZarnDoc* OpenDocument(const char* pszPath) override
    {
        // Noted before the open is tried, so a document that fails to open is recorded as well.
        opened.emplace_back(pszPath);
        auto doc = OpenDoc(pszPath);
        if (!doc) return nullptr;
        // The map keeps the document, so the returned pointer stays good until the fixture ends or
        // the same path is opened again.
        return (docs[pszPath] = std::move(doc)).get();
    }
    BOOL ConfirmCopy(const char* pszPath) override
    {
        asked.emplace_back(pszPath);
        return copyAnswer;
    }

    // A copy of the three-box diagram at the path (folders made), its
    // figures given the links in order, saved and left closed.
    void Diagram(const std::string& path, std::vector<const char*> links)
    {
        fs::create_directories(fs::path(path).parent_path());
        WriteFile(path, ReadFile(TT_TEST_DATA "/objects_507.zrd"));
        auto doc = OpenDoc(path);
        ASSERT_TRUE(doc);
        std::vector<CFigure*> figs = FiguresOf(*doc);
        ASSERT_GE(figs.size(), links.size());
        // Figures beyond the given links get an empty one, so a link stored in the sample file
        // cannot add an area to a page.
        for (size_t i = 0; i < figs.size(); ++i)
            figs[i]->SetLink(i < links.size() ? links[i] : "");
        ASSERT_TRUE(files.OnSaveDocument(*doc, path.c_str()));
    }
    CZarnDoc& Open(const std::string& path)
    {
        auto doc = OpenDoc(path);
        EXPECT_TRUE(doc);
        return *(docs[path] = std::move(doc));
    }
    CSaveHtmlArgs Args(const char* sub = "web/")
    {
        CSaveHtmlArgs a;
        a.strFolder = Path(sub).c_str();
        fs::create_directories(a.strFolder.GetString());
        a.strExtension = "htm";
        // Type 4 gives jpg pictures; tests that measure the picture switch to 5, which gives png.
        a.nType = 4;
        return a;
    }

    std::vector<std::string> listed, opened, asked;
    std::map<std::string, std::unique_ptr<CZarnDoc>> docs;
    BOOL copyAnswer = FALSE;
};

// The folder and the old extension are dropped, and a name without an extension just gets the new
// one. Escaping does not look for existing entities, so &amp; becomes &amp;amp; and shows in the
// browser exactly as it was typed.
TEST(SaveHtmlNames, PageNamesHaveUnderscoresForBlanksAndTextsAreEscaped)
{
    EXPECT_EQ("My_Net_2.htm", MakeHtmlPageName("/a b/My Net 2.zrd", "htm").str());
    EXPECT_EQ("x.png", MakeHtmlPageName("x", "png").str());
    EXPECT_EQ("&quot;&gt;&lt;b&gt; &amp;amp;", HtmlEscape("\"><b> &amp;").str());
    EXPECT_EQ("jpg", HtmlPictureExtension(4).str());
    EXPECT_EQ("gif", HtmlPictureExtension(7).str());
    EXPECT_EQ("png", HtmlPictureExtension(5).str());
}

TEST_F(SaveHtmlTest, ADiagramWithoutLinksGivesThePlainPictureLineAndScaleFiftyHalvesIt)
{
    const std::string path = Path("My Net.zrd");
    Diagram(path, {});
    CZarnDoc& doc = Open(path);
    CSaveHtmlArgs args = Args();
    args.nType = 5;
    ASSERT_TRUE(SaveHtml(doc, args, *this));
    const std::string page = ReadFile(Path("web/My_Net.htm"));
    EXPECT_EQ("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
              "<html>\r\n<head>\r\n<TITLE>My Net</title>\r\n</head>\r\n<body>\r\n"
              "<p><img src=\"My_Net.png\" border=\"0\">\r\n</body>\r\n</html>\r\n",
              page);
    // The picture is listed before the page that shows it.
    EXPECT_EQ((std::vector<std::string>{Path("web/My_Net.png"), Path("web/My_Net.htm")}), listed);

    CRect rc;
    ASSERT_TRUE(GetExportBounds(doc, 0, rc, nullptr, FALSE));
    const auto full = PngSize(ReadFile(Path("web/My_Net.png")));
    // At full scale the picture has the size of the export bounds converted to pixels.
    EXPECT_EQ(UnitsToPixels(rc.Width()), full.first);
    EXPECT_EQ(UnitsToPixels(rc.Height()), full.second);
    args.nScale = 50;
    ASSERT_TRUE(SaveHtml(doc, args, *this));
    const auto half = PngSize(ReadFile(Path("web/My_Net.png")));
    // Odd sizes round down: 301 pixels become 150.
    EXPECT_EQ(full.first / 2, half.first);
    EXPECT_EQ(full.second / 2, half.second);
}

TEST_F(SaveHtmlTest, LinkedFiguresBecomeEscapedAreasWithTheirOutlinesOrRectangles)
{
    const std::string path = Path("links.zrd");
    Diagram(path, {"www.example.com", "\"><b>"});
    CZarnDoc& doc = Open(path);
    std::vector<CFigure*> figs = FiguresOf(doc);
    // A triangle closing on its first point.
    const POINT tri[] = {{0, 0}, {2048, 0}, {0, 2048}, {0, 0}};
    ASSERT_TRUE(figs[0]->SetHotZonePoints(4, tri));
    ASSERT_TRUE(SaveHtml(doc, Args(), *this));

    CRect rcExport;
    ASSERT_TRUE(GetExportBounds(doc, 0, rcExport, nullptr, FALSE));
    const CRect rcPicture(0, 0, UnitsToPixels(rcExport.Width()), UnitsToPixels(rcExport.Height()));
    RECT a = figs[0]->GetBounds();
    // Works out the expected corners independently, by mapping the figure's bounds from the export
    // area to the picture's pixels.
    MapRectBetweenRects(a, rcExport, rcPicture);
    CString first, second;
    first.Format("  <area href=\"http://www.example.com\"\r\n    shape=\"poly\" "
                 "coords=\"%d,%d,%d,%d,%d,%d,%d,%d\">\r\n",
                 (int)a.left, (int)a.top, (int)a.right, (int)a.top, (int)a.left, (int)a.bottom,
                 (int)a.left, (int)a.top);
    const std::string page = ReadFile(Path("web/links.htm"));
    EXPECT_NE(std::string::npos,
              page.find("<p><img src=\"links.jpg\" usemap=\"#linkmap\" border=\"0\">\r\n"
                        "<map name=\"linkmap\">\r\n" +
                        first.str()))
        << page;
    // The box's outline is a polygon too; its link is escaped.
    EXPECT_NE(std::string::npos, page.find("  <area href=\"&quot;&gt;&lt;b&gt;\"\r\n    shape="))
        << page;
    // The link text contains a tag; finding it raw would mean that it had broken out of the
    // attribute.
    EXPECT_EQ(std::string::npos, page.find("<b>"));
    EXPECT_EQ(std::string::npos, page.find("</a>"));
    EXPECT_NE(std::string::npos, page.find("</map>\r\n</body>\r\n</html>\r\n"));

    // Without web addresses the first figure has no area.
    CSaveHtmlArgs noUrls = Args();
    // Only the first link counts as a web address, so the second keeps its area.
    noUrls.bInclUrls = FALSE;
    ASSERT_TRUE(SaveHtml(doc, noUrls, *this));
    const std::string without = ReadFile(Path("web/links.htm"));
    EXPECT_EQ(std::string::npos, without.find("example.com"));
    EXPECT_NE(std::string::npos, without.find("&quot;&gt;&lt;b&gt;"));
}

// Page names come from the title alone, so one/b.zrd and two/b.zrd both want b.htm. The first one
// reached gets the page and the second only links to it.
TEST_F(SaveHtmlTest, LinkedDiagramsArePagesOnceEachAndOneTitleSharesAPage)
{
    // a links to b, to another folder's b and to itself; b links back to a.
    Diagram(Path("a.zrd"), {"one/b.zrd", Path("two/b.zrd").c_str(), "a.zrd"});
    Diagram(Path("one/b.zrd"), {"../a.zrd"});
    Diagram(Path("two/b.zrd"), {"missing.zrd"});
    CZarnDoc& a = Open(Path("a.zrd"));
    ASSERT_TRUE(SaveHtml(a, Args(), *this));

    // a.zrd is already open and is found in docs, also through ../a.zrd. two/b.zrd is never
    // opened, so its link to missing.zrd is never followed.
    EXPECT_EQ((std::vector<std::string>{Path("one/b.zrd")}), opened);
    EXPECT_EQ((std::vector<std::string>{Path("web/a.jpg"), Path("web/a.htm"), Path("web/b.jpg"),
                                        Path("web/b.htm")}),
              listed);
    const std::string pageA = ReadFile(Path("web/a.htm"));
    // Both figures linking to a b.zrd must lead to the shared page, hence two matches.
    size_t count = 0;
    for (size_t at = pageA.find("href=\"b.htm\""); at != std::string::npos;
         at = pageA.find("href=\"b.htm\"", at + 1))
        ++count;
    EXPECT_EQ(2u, count) << pageA;
    EXPECT_NE(std::string::npos, pageA.find("href=\"a.htm\""));
    EXPECT_NE(std::string::npos, ReadFile(Path("web/b.htm")).find("href=\"a.htm\""));

    // Without diagrams no area is made for them.
    listed.clear();
    // A different folder, so that the page checked below cannot be the one from the first save.
    CSaveHtmlArgs noDiagrams = Args("web2/");
    noDiagrams.bInclDiagrams = FALSE;
    ASSERT_TRUE(SaveHtml(a, noDiagrams, *this));
    // Without usemap the picture line is the same as for a diagram with no links.
    EXPECT_NE(std::string::npos,
              ReadFile(Path("web2/a.htm")).find("<p><img src=\"a.jpg\" border=\"0\">"));
}

// Three cases in one diagram: a file in the diagram's folder is copied without asking, one outside
// needs a yes, and one already in the output folder is just listed and linked.
TEST_F(SaveHtmlTest, DocumentsAreCopiedFromTheDiagramsFolderOrWhenTheUserAgrees)
{
    fs::create_directories(Path("web"));
    WriteFile(Path("notes.txt"), "notes");
    WriteFile(Path("web/here.txt"), "here");
    // Placed beside the test folder and named after it. It is not inside that folder, so the test
    // has to remove it itself.
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "_outside.txt");
    WriteFile(outside.string(), "private");
    Diagram(Path("docs.zrd"), {"notes.txt", outside.string().c_str(), "web/here.txt"});
    CZarnDoc& doc = Open(Path("docs.zrd"));
    CSaveHtmlArgs args = Args();
    args.bInclDocs = TRUE;
    ASSERT_TRUE(SaveHtml(doc, args, *this));

    EXPECT_EQ("notes", ReadFile(Path("web/notes.txt")));
    EXPECT_EQ((std::vector<std::string>{outside.string()}), asked);
    EXPECT_FALSE(fs::exists(dir / "web" / outside.filename()));
    EXPECT_EQ((std::vector<std::string>{Path("web/docs.jpg"), Path("web/docs.htm"),
                                        Path("web/notes.txt"), Path("web/here.txt")}),
              listed);
    const std::string page = ReadFile(Path("web/docs.htm"));
    EXPECT_NE(std::string::npos, page.find("href=\"notes.txt\""));
    EXPECT_NE(std::string::npos, page.find("href=\"here.txt\""));
    // A refused file gets no link either, so the page does not give away its name.
    EXPECT_EQ(std::string::npos, page.find("outside"));

    // The same save again, now with the question answered yes, has to copy the file.
    copyAnswer = TRUE;
    ASSERT_TRUE(SaveHtml(doc, args, *this));
    EXPECT_EQ("private", ReadFile((dir / "web" / outside.filename()).string()));
    fs::remove(outside);

    // A folder that cannot be written fails the save.
    CSaveHtmlArgs nowhere = args;
    // Args creates its folder, but this path was never created, so nothing can be written there.
    nowhere.strFolder = Path("no/such/folder/").c_str();
    EXPECT_FALSE(SaveHtml(doc, nowhere, *this));
    nowhere.strExtension = "";
    EXPECT_FALSE(SaveHtml(doc, nowhere, *this));
}

// The link's own path is inside the diagram's folder, so comparing path text would copy the file
// without asking. The question has to depend on where the link leads, though it names the link's
// path.
TEST_F(SaveHtmlTest, ADocumentReachedThroughASymbolicLinkToAnotherFolderIsCopiedOnlyWhenAsked)
{
    fs::create_directories(Path("web"));
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "_secret.txt");
    WriteFile(outside.string(), "private");
    fs::create_symlink(outside, dir / "innocent.txt");
    Diagram(Path("linked.zrd"), {"innocent.txt"});
    CZarnDoc& doc = Open(Path("linked.zrd"));
    CSaveHtmlArgs args = Args();
    args.bInclDocs = TRUE;
    ASSERT_TRUE(SaveHtml(doc, args, *this));
    EXPECT_EQ((std::vector<std::string>{Path("innocent.txt")}), asked);
    EXPECT_FALSE(fs::exists(Path("web/innocent.txt")));
    fs::remove(outside);
}

// Browsers ignore the case of a scheme, blanks before it and tabs inside it, so all three
// spellings would otherwise work as script or data links.
TEST_F(SaveHtmlTest, ScriptAndDataLinksAreWrittenAsTextNotAsLinks)
{
    const std::string path = Path("scripts.zrd");
    Diagram(path, {"javascript:alert(1)", " VBScript:msgbox", "da\tta:text/html,<b>"});
    CZarnDoc& doc = Open(path);
    ASSERT_TRUE(SaveHtml(doc, Args(), *this));
    const std::string page = ReadFile(Path("web/scripts.htm"));
    EXPECT_EQ(std::string::npos, page.find("href=\"")) << page;
    EXPECT_NE(std::string::npos, page.find("<area nohref title=\"javascript:alert(1)\"")) << page;
    // The title keeps the leading blank, and the next one keeps its tab: the link is shown as
    // typed, with only the markup characters escaped.
    EXPECT_NE(std::string::npos, page.find("title=\" VBScript:msgbox\""));
    EXPECT_NE(std::string::npos, page.find("title=\"da\tta:text/html,&lt;b&gt;\""));
}

// The two planted temporaries differ only in their process id: one belongs to a child that has
// ended, the other to this test, which is still running.
TEST_F(SaveHtmlTest, ThePictureTemporaryAKilledExportLeftGoesWithTheNextSave)
{
    const std::string path = Path("plain.zrd");
    Diagram(path, {});
    CZarnDoc& doc = Open(path);
    fs::create_directories(Path("web"));
    fflush(nullptr);
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string stale = Path(("web/.plain.jpg~" + std::to_string(dead) + ".Q1w2E3").c_str());
    const std::string live =
        Path(("web/.plain.jpg~" + std::to_string(getpid()) + ".Q1w2E3").c_str());
    WriteFile(stale, "partial");
    WriteFile(live, "being written");
    ASSERT_TRUE(SaveHtml(doc, Args(), *this));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live)) << "a running process's temporary stays";
    // The folder listing includes names that begin with a dot, so the live temporary counts as the
    // third entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "web"), fs::directory_iterator()), 3)
        << "the picture, the page and the live temporary";
}
