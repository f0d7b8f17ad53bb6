// The graphic export's file dialog (run under xvfb-run): the type the user
// picks in the dialog's own type list puts its extension on the typed name.
#include "editor/render/output/graphic_export.h"
#include "editor/shell/documents/file_dialogs.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "platform/ui/toolkit/file_dialog_button.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Picks the type at the index in the dialog's list, as a click there does.
void PickType(CExportFileDialog& dlg, int nIndex)
{
    GtkFileChooser* pChooser = GTK_FILE_CHOOSER(dlg.GetHandle());
    GSList* pFilters = gtk_file_chooser_list_filters(pChooser);
    gtk_file_chooser_set_filter(pChooser, GTK_FILE_FILTER(g_slist_nth_data(pFilters, nIndex)));
    g_slist_free(pFilters);
}
} // namespace

TEST(ExportFileDialog, APickedTypePutsItsExtensionOnTheTypedName)
{
    RegisterExportStrings();
    CFileDialogRequest req;
    req.bOpen = false;
    req.bExportTypes = true;
    req.strFilter = BuildExportFilter();
    req.strInitialName = "drawing.EMF";
    req.nFilterIndex = 1;
    CExportFileDialog dlg(nullptr, req);
    ASSERT_TRUE(GTK_IS_FILE_CHOOSER(dlg.GetHandle()));
    EXPECT_EQ(GetFileDialogShownFilter(&dlg), 1);
    struct Case
    {
        int nIndex;
        const char* pszName;
    } const cases[] = {{4, "drawing.png"}, {3, "drawing.jpg"}, {0, "drawing.wmf"}};
    for (const Case& c : cases)
    {
        PickType(dlg, c.nIndex);
        EXPECT_EQ(GetFileDialogShownFilter(&dlg), c.nIndex);
        EXPECT_EQ(std::string(dlg.GetFilename().utf8_str()), c.pszName);
    }
}

// The toolkit's filters match names with their case: each pattern also
// matches its lower- and upper-case spelling, so "*.PNG" shows "a.png".
TEST(ExportFileDialog, FilterPatternsMatchEitherCase)
{
    EXPECT_EQ(
        ToolkitFilter("PNG - Portable Network Graphic|*.PNG|Diagram Files (*.zrd)|*.zrd;*.bak|"
                      "All Files (*.*)|*.*||")
            .utf8_string(),
        "PNG - Portable Network Graphic|*.PNG;*.png|Diagram Files (*.zrd)|*.zrd;*.ZRD;*.bak;"
        "*.BAK|All Files (*.*)|*");
}
