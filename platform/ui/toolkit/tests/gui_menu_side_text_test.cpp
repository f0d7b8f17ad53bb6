// A menu item's text after the tab that the toolkit cannot read as a key
// (a key it has no name for, a note such as a width) shows in the key
// column as text; a key the toolkit reads stays the toolkit's to show.
#include "platform/ui/toolkit/menu_side_text.h"

#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/menu.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The toolkit's log messages while a test runs.
class CLogTexts : public wxLog
{
public:
    std::string texts;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override
    {
        texts += msg.utf8_string() + "\n";
    }
};

// The darkest pixel's grey level in each of the image's columns.
std::vector<int> DarkestByColumn(cairo_surface_t* image)
{
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    std::vector<int> darkest((size_t)width, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            // Over white, premultiplied: what shows is white less the ink.
            const int alpha = (int)(px >> 24), green = (int)((px >> 8) & 0xFF);
            darkest[(size_t)x] = std::min(darkest[(size_t)x], 255 - alpha + green);
        }
    return darkest;
}

// The columns of the item's label, drawn alone at the width it asks for,
// that hold ink.
std::vector<bool> InkedColumns(GtkWidget* label, int& width)
{
    GtkRequisition natural;
    gtk_widget_show(label);
    gtk_widget_get_preferred_size(label, nullptr, &natural);
    width = natural.width;
    GtkAllocation room = {0, 0, natural.width, natural.height};
    gtk_widget_size_allocate(label, &room);
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, natural.width, natural.height);
    cairo_t* cr = cairo_create(image);
    gboolean done = FALSE;
    g_signal_emit_by_name(label, "draw", cr, &done);
    cairo_destroy(cr);
    std::vector<bool> inked;
    for (int level : DarkestByColumn(image))
        inked.push_back(level < 200);
    cairo_surface_destroy(image);
    return inked;
}
} // namespace

TEST(MenuSideText, ATextThatIsNoKeyShowsInTheKeyColumnAndAKeyStaysTheToolkits)
{
    CLogTexts log;
    wxLog* old = wxLog::SetActiveTarget(&log);
    const wxLogLevel level = wxLog::GetLogLevel();
    wxLog::SetLogLevel(wxLOG_Max);
    const struct
    {
        const char* text;
        const char* side; // what shows at the far end, drawn by this program
        bool bToolkitsKey;
    } cases[] = {
        {"Fr&ont One\tCtrl+Plus", "Ctrl+Plus", false},
        {"&Fine\t1/2 pt", "1/2 pt", false},
        {"&New\tCtrl+N", nullptr, true},
        {"&Plain", nullptr, false},
    };
    auto menu = std::make_unique<wxMenu>();
    int id = 100;
    for (const auto& c : cases)
    {
        auto* item = new wxMenuItem(menu.get(), ++id, c.text, "", wxITEM_CHECK);
        AppendMenuItemWithSideText(menu.get(), item);
        EXPECT_EQ(item->GetItemLabelText(), wxMenuItem::GetLabelText(c.text));
        // The item's label stays the toolkit's own.
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(item->GetMenuItem()));
        ASSERT_TRUE(GTK_IS_LABEL(label));
        EXPECT_EQ(gtk_label_get_text(GTK_LABEL(label)), wxMenuItem::GetLabelText(c.text));
        // A key the toolkit reads is its own, shown by its key label.
        GList* keys = gtk_widget_list_accel_closures(item->GetMenuItem());
        EXPECT_EQ(keys != nullptr, c.bToolkitsKey) << c.text;
        g_list_free(keys);
        // A side text takes the label's far end, a gap after its own text.
        int width = 0;
        const std::vector<bool> inked = InkedColumns(label, width);
        const bool bSide = c.side != nullptr;
        int lastInk = -1, gap = 0, longest = 0;
        for (int x = 0; x < (int)inked.size(); ++x)
        {
            if (inked[(size_t)x]) lastInk = x;
            gap = inked[(size_t)x] || lastInk < 0 ? 0 : gap + 1;
            longest = std::max(longest, gap);
        }
        EXPECT_EQ(lastInk > width - 4 && longest >= 16, bSide) << c.text << " " << width;
        // A tick item stays one.
        item->Check(true);
        EXPECT_TRUE(item->IsChecked());
    }
    wxLog::SetLogLevel(level);
    wxLog::SetActiveTarget(old);
    EXPECT_EQ(log.texts, "");
}
