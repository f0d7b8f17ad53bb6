// The sheets and the wizard's pages as the screen shows them (run under
// xvfb-run): every page paints its controls. The pictures are written as PNG
// files when TT_RENDER_PNG_DIR names a folder.
#include "feedreader/views/sheets/channel_sheets.h"
#include "feedreader/views/sheets/new_channel_wizard.h"
#include "feedreader/views/sheets/sheet_openers.h"
#include "sheet_test_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <wx/image.h>

namespace
{
using sheettest::SheetTest;

class SheetPictureTest : public SheetTest
{
protected:
    // Shows every page of the running sheet in turn and keeps its picture.
    void PictureEveryPage(CPropertySheetImpl& sheet, const std::string& name)
    {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
        {
            sheet.SetActivePage(i);
            wxImage image = CaptureWindow(&sheet);
            ASSERT_TRUE(image.IsOk()) << name << i;
            // A page with its texts, edits and frames holds many colours; an
            // empty or unpainted one holds one or two.
            std::set<unsigned> colours;
            const unsigned char* p = image.GetData();
            for (int k = 0; k < image.GetWidth() * image.GetHeight(); ++k, p += 3)
                colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
            EXPECT_GT(colours.size(), 8u) << name << " page " << i;
            if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
                image.SaveFile(std::string(dir) + "/" + name + "_" + std::to_string(i) + ".png",
                               wxBITMAP_TYPE_PNG);
        }
        sheet.PressCancel();
    }
};

TEST_F(SheetPictureTest, EveryPageOfTheSheetsAndTheWizardPaintsItsControls)
{
    wxInitAllImageHandlers();
    const long group = AddGroup(1, "Ports");
    const long channel = AddChannel(group, "Harbour");
    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblChannelsV11 SET TTL=120,Summary='Ships in and out' "
                                 "WHERE ChannelID=%ld",
                                 channel));
    const long folder = m_db->AddFolder(group, "Clippings");
    CString title;
    m_script = [&](CPropertySheetImpl& sheet) { PictureEveryPage(sheet, "channel_sheet"); };
    EditEntryProperties(ChannelSheet::Channel, channel, title);
    m_script = [&](CPropertySheetImpl& sheet) { PictureEveryPage(sheet, "folder_sheet"); };
    EditEntryProperties(ChannelSheet::Folder, folder, title);
    m_script = [&](CPropertySheetImpl& sheet) { PictureEveryPage(sheet, "group_sheet"); };
    EditEntryProperties(ChannelSheet::Group, group, title);

    CSheetNewChannel wizard("New Channel", 0, nullptr);
    wizard.m_group.m_nInitialGroup = group;
    // The list pages read the lists the plug-in ships; the outline list
    // shows a small directory.
    const CString styles =
        (std::filesystem::path(__FILE__).parent_path() / "../../../resources/styles")
            .lexically_normal()
            .c_str();
    wizard.m_engine.m_strListFolder = styles;
    wizard.m_opmlSource.m_strListFolder = styles;
    wizard.m_online.m_strListFolder = styles;
    wizard.m_nSource = CSheetNewChannel::SourceOpml;
    ASSERT_TRUE(wizard.m_opml.LoadText(
        "<opml><head><title>Harbour directory</title></head><body><outline text=\"Boats\">"
        "<outline text=\"Ferries\" xmlUrl=\"http://127.0.0.1:1/ferries\"/><outline "
        "text=\"Tugs\" xmlUrl=\"http://127.0.0.1:1/tugs\"/></outline><outline "
        "text=\"Weather\" xmlUrl=\"http://127.0.0.1:1/weather\"/></body></opml>"));
    m_script = [&](CPropertySheetImpl& sheet) { PictureEveryPage(sheet, "new_channel"); };
    wizard.DoModal(nullptr);
}
} // namespace
