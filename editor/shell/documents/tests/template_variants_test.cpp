/*
 * Tests how template variants are parsed, gathered, remembered and applied: files in a Variants
 * folder whose names end in a group such as "(Size=Large,2,default)". The first case works on
 * names alone. The others share a fixture that makes a temporary folder and installs file
 * services, so that CVariantSet::Load scans real files. LoadChoices and SaveChoices then carry the
 * chosen numbers from and to the profile, and ApplyToDocument restyles an open document from the
 * chosen files.
 */
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/styles_library.h"
#include "editor/shell/common/app_profile.h"
#include "editor/shell/documents/template_variants.h"

#include "editor/files/documents/document_files.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"

#include "editor/shell/tests/shell_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Binary mode keeps each \r\n as written. The temporary stream closes at the end of the statement,
// so whoever reads next finds the whole file.
void WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary) << data;
}

// Stands in for the user: messages are kept for the failure text and answered with OK, and a
// prompt for a path is refused.
struct QuietFilesUI : IDocFilesUI
{
    int MessageBox(const char* pszText, UINT) override
    {
        messages.emplace_back(pszText);
        return IDOK;
    }
    BOOL PromptSaveAs(CZarnDoc&, CString&) override { return FALSE; }
    std::vector<std::string> messages;
};

// Records the reader's warnings.
struct WarningsUI : ILoadWarningUI
{
    void ShowWarning(const CString& text) override { calls.push_back(text.str()); }
    BOOL AskOkCancel(const CString& text) override
    {
        calls.push_back(text.str());
        return FALSE;
    }
    BOOL ShowWarningDialog(const CString& text, BOOL&) override
    {
        calls.push_back(text.str());
        return FALSE;
    }
    void Beep() override {}
    // The three calls that carry a text all add it here, so an empty list means that the reader
    // had nothing to report. A beep leaves no trace.
    std::vector<std::string> calls;
};
} // namespace

TEST(TemplateVariants, NamesAreReadFromTheirFinalBalancedGroup)
{
    // The group starts at the bracket that balances the last one, so "(all)" stays part of the
    // variant name. The refused names lack something: the template name, the content, the "=", the
    // number, the group name, the right order or the opening bracket.
    struct Case
    {
        const char* file;
        bool ok;
        const char* group;
        const char* name;
        // Numbers in file names count from 1 and the index from 0, so "Large,3" gives 2.
        int index;
        bool isDefault;
    } cases[] = {
        {"Network (Size=Large,3).ZRV", true, "Size", "Large", 2, false},
        {"/t/Variants/Network (Size=Medium,2,default).ZRV", true, "Size", "Medium", 1, true},
        {"Flow (Detail=Full (all),1).ZRV", true, "Detail", "Full (all)", 0, false},
        {"Network.ZRV", false, "", "", -1, false},
        {"(Size=Large,1).ZRV", false, "", "", -1, false},
        {"Network ().ZRV", false, "", "", -1, false},
        {"Network (Size,1).ZRV", false, "", "", -1, false},
        {"Network (Size=Large).ZRV", false, "", "", -1, false},
        {"Network (=Large,1).ZRV", false, "", "", -1, false},
        {"Network (1,Size=Large).ZRV", false, "", "", -1, false},
        {"Network Size=Large,1).ZRV", false, "", "", -1, false},
    };
    for (const Case& c : cases)
    {
        CString group, name;
        // Start values that a good parse has to overwrite: no case expects 7, and a TRUE left
        // standing would fail the cases that are not defaults.
        int index = 7;
        BOOL isDefault = TRUE;
        EXPECT_EQ(c.ok, ParseVariantName(c.file, group, name, index, isDefault) != FALSE) << c.file;
        // What a refused name leaves in the outputs is not checked.
        if (!c.ok) continue;
        EXPECT_EQ(c.group, group.str()) << c.file;
        EXPECT_EQ(c.name, name.str()) << c.file;
        EXPECT_EQ(c.index, index) << c.file;
        EXPECT_EQ(c.isDefault, isDefault != FALSE) << c.file;
    }
    // Case does not matter and the blank before the bracket may be missing, but the text before
    // the group must be the whole template name.
    EXPECT_TRUE(IsVariantOfTemplate("Network (Size=Large,3)", "Network"));
    EXPECT_TRUE(IsVariantOfTemplate("network(Size=Large,3)", "Network"));
    EXPECT_FALSE(IsVariantOfTemplate("Network (Size=Large,3)", "Net"));
    EXPECT_FALSE(IsVariantOfTemplate("Network 2 (Size=Large,3)", "Network"));
}

// A temporary template folder with its Variants folder, and the file
// services installed so that documents open and read style references.
class TemplateVariantsFolder : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The process id and the test name keep test runs at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("variants_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "Variants");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    // Gives null when the file cannot be opened; loadUi and ui may then hold the reason. The
    // caller owns the document.
    std::unique_ptr<CZarnDoc> OpenDoc(const std::string& path)
    {
        std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
        if (!doc || !files.OnOpenDocument(*doc, path.c_str())) return nullptr;
        return doc;
    }
    std::string Folder() const { return (dir / "Variants/").string(); }
    void Variant(const char* name, const std::string& body = "")
    {
        // The header makes even a variant with an empty body a diagram file.
        WriteFile((dir / "Variants" / name).string(),
                  "ZARN Diagram File\r\nVersion 5.07\r\n" + body);
    }
    static std::vector<std::string> Names(const CVariantGroup& g)
    {
        std::vector<std::string> names;
        for (int i = 0; i < g.m_nCount; ++i)
            names.push_back(g.m_strVariants[i].str() + "=" + g.GetFileName(i).str());
        return names;
    }

    fs::path dir;
    CSettingsGuard settings;
    QuietFilesUI ui;
    WarningsUI loadUi;
    CDocFiles files{ui};
    // Declared last, so it is built after files and loadUi, whose addresses it takes, and
    // destroyed before them.
    CScopedZarnServices services{[this]
                                 {
                                     CZarnServices s;
                                     s.pFiles = &files;
                                     s.pLoadWarnings = &loadUi;
                                     return s;
                                 }()};
};

TEST_F(TemplateVariantsFolder, ATemplateTakesItsOwnFilesInThreeGroupsSizeFirst)
{
    // Five of these must not show up for Network: the one numbered 300, the one of template Net,
    // the one without a group, the one with the .zrd extension and the one that starts with a dot.
    // The lower-case .zrv counts.
    for (const char* name : {"Network (Color=Blue,1).ZRV", "Network (Color=Red,2,default).ZRV",
                             "Network (Size=Small,1).ZRV", "Network (Size=Large,2,default).zrv",
                             "Network (Theme=Plain,1).ZRV", "Network (Zeta=Last,1).ZRV",
                             "Network (Size=Huge,300).ZRV", "Net (Size=Tiny,1).ZRV", "Network.ZRV",
                             "Network (Size=Odd,3).zrd", ".Network (Size=X,1).ZRV"})
        Variant(name);
    // A folder whose name fits the pattern is not a variant.
    fs::create_directories(dir / "Variants" / "Network (Size=Dir,1).ZRV");

    CVariantSet set(Folder().c_str());
    set.Load(Path("Network.zrd").c_str());
    EXPECT_EQ("Network", set.m_strTemplate.str());
    // Color and Size were found in that order; the fourth group is dropped.
    ASSERT_EQ(3, set.m_nGroups);
    EXPECT_EQ("Size", set.m_groups[0].m_strName.str());
    EXPECT_EQ((std::vector<std::string>{"Small=Network (Size=Small,1).ZRV",
                                        "Large=Network (Size=Large,2,default).zrv"}),
              Names(set.m_groups[0]));
    // The default is an index: number 2 in the file name gives 1.
    EXPECT_EQ(1, set.m_groups[0].m_nDefault);
    EXPECT_EQ("Color", set.m_groups[1].m_strName.str());
    EXPECT_EQ(2, set.m_groups[1].m_nCount);
    EXPECT_EQ(1, set.m_groups[1].m_nDefault);
    EXPECT_EQ("Theme", set.m_groups[2].m_strName.str());
    // With no variant marked as default, the first one is the default.
    EXPECT_EQ(0, set.m_groups[2].m_nDefault);
    // Theme has one variant and Size has two, so the indexes 1 and 5 are out of range. They give
    // an empty name and a null preview.
    EXPECT_TRUE(set.m_groups[2].GetFileName(1).IsEmpty());
    EXPECT_EQ(nullptr, set.m_groups[0].GetPreview(5, set.GetFolder()));

    // Net is the beginning of Network, yet it takes just its own file.
    CVariantSet net(Folder().c_str());
    net.Load(Path("Net.zrd").c_str());
    ASSERT_EQ(1, net.m_nGroups);
    EXPECT_EQ((std::vector<std::string>{"Tiny=Net (Size=Tiny,1).ZRV"}), Names(net.m_groups[0]));

    CVariantSet colours(Folder().c_str());
    // A group name as second argument limits the load to that group.
    colours.Load(Path("Network.zrd").c_str(), "Color");
    ASSERT_EQ(1, colours.m_nGroups);
    EXPECT_EQ("Color", colours.m_groups[0].m_strName.str());

    CVariantSet none(Folder().c_str());
    none.Load(Path("Flow.zrd").c_str());
    EXPECT_EQ(0, none.m_nGroups);
}

TEST_F(TemplateVariantsFolder, ChoicesAreRememberedPerTemplateAndGroupElseTheDefaultIsTaken)
{
    CTempRegistry registry;
    CAppProfile profile;
    profile.SetRegistryKey("Test Company");
    for (const char* name : {"Network (Size=Small,1).ZRV", "Network (Size=Large,2,default).ZRV",
                             "Network (Color=Blue,1).ZRV", "Network (Color=Red,2).ZRV"})
        Variant(name);

    CVariantSet set(Folder().c_str());
    set.Load(Path("Network.zrd").c_str());
    set.LoadChoices(profile);
    // Nothing is stored yet. Size takes its marked default, index 1, and Color, which marks none,
    // takes 0.
    EXPECT_EQ(1, set.m_groups[0].m_nChosen);
    EXPECT_EQ(0, set.m_groups[1].m_nChosen);

    // Both choices move away from the defaults, so that a default cannot pass for a remembered
    // choice below.
    set.m_groups[0].m_nChosen = 0;
    set.m_groups[1].m_nChosen = 1;
    set.SaveChoices(profile);
    // The value name is the template, a blank and the group; the value is the index. The -1 would
    // show up if nothing had been written.
    EXPECT_EQ(1u, profile.GetProfileInt("Variants", "Network Color", -1));

    registry.Reload();
    // A new set knows nothing of the choices made in the first one, so the numbers it ends up with
    // come from the profile.
    CVariantSet again(Folder().c_str());
    again.Load(Path("Network.zrd").c_str());
    again.LoadChoices(profile);
    EXPECT_EQ(0, again.m_groups[0].m_nChosen);
    EXPECT_EQ(1, again.m_groups[1].m_nChosen);
}

TEST_F(TemplateVariantsFolder, TheChosenVariantsRestyleTheDocumentWhichKeepsItsMargins)
{
    const std::string templ = Path("Network.zrd");
    WriteFile(templ, "ZARN Diagram File\r\nVersion 5.07\r\nFigMarginMode 1\r\nFigMarginLeft 30\r\n"
                     "FigureSymbol \"Box\"\r\n{\r\nFill\r\n{\r\nRect 0,0,1000,1000\r\n}\r\n}\r\n"
                     "FigureStyle \"Box\"\r\n{\r\n  FillColor 1,2,3\r\n  BorderColor 4,5,6\r\n"
                     "  Symbol \"Box\"\r\n}\r\n");
    Variant("Network (Size=Small,1).ZRV", "FigureStyle \"Box\"\r\n{\r\n  FillColor 9,9,9\r\n}\r\n");
    Variant("Network (Size=Large,2,default).ZRV",
            "FigureStyle \"Box\"\r\n{\r\n  FillColor 200,0,0\r\n}\r\n");
    Variant("Network (Frame=Blue,1,default).ZRV",
            "FigureStyle \"Box\"\r\n{\r\n  BorderColor 0,0,255\r\n}\r\n");
    auto doc = OpenDoc(templ);
    ASSERT_TRUE(doc) << (loadUi.calls.empty() ? "" : loadUi.calls.front())
                     << (ui.messages.empty() ? "" : ui.messages.front());
    // Checked before the variants are applied, so that the same test at the end shows that the
    // margin was kept.
    ASSERT_EQ(30, doc->m_nFigMarginLeft);

    CVariantSet set(Folder().c_str());
    set.Load(templ.c_str());
    ASSERT_EQ(2, set.m_nGroups);
    // LoadChoices is not called here, so the choices are set by hand: Large, and the one Frame
    // variant.
    set.m_groups[0].m_nChosen = set.m_groups[0].m_nDefault;
    set.m_groups[1].m_nChosen = 0;
    set.ApplyToDocument(*doc);

    CFigStylesLibrary* figs = doc->GetFigStyles();
    const CFigStyle* box = figs->GetFigStyle(figs->FindByName("Box"));
    ASSERT_NE(nullptr, box);
    // Each variant names one attribute of the same style. The fill comes from Large and the border
    // from Blue, so applying one does not undo the other.
    EXPECT_EQ(RGB(200, 0, 0), box->m_attribs.m_fill.m_crFillColorSolid);
    EXPECT_EQ(RGB(0, 0, 255), box->m_attribs.m_crBorderColor);
    EXPECT_EQ(30, doc->m_nFigMarginLeft);
    EXPECT_TRUE(loadUi.calls.empty());
}
