#include "host/host_show.h"

#include "host/call_log.h"
#include "platform/ui/toolkit/toolkit_warmup.h"

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <wx/frame.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

namespace
{
void RealizeScrolledWindows(GtkWidget* widget, gpointer)
{
    if (GTK_IS_SCROLLED_WINDOW(widget)) gtk_widget_realize(widget);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), RealizeScrolledWindows, nullptr);
}
} // namespace

CStartWithoutGl::CStartWithoutGl() : m_bSet(std::getenv("GDK_GL") == nullptr)
{
    if (m_bSet) setenv("GDK_GL", "disable", 1);
}

CStartWithoutGl::~CStartWithoutGl()
{
    if (m_bSet) unsetenv("GDK_GL");
}

void StartToolkitWarmup()
{
    static std::jthread s_warmup;
    if (!s_warmup.joinable()) s_warmup = std::jthread(WarmToolkitLoaders);
}

// Shown before the plug-ins' start was done, the frame was drawn again and
// again: the focus given to a page while the frame was not yet active raised
// the frame once more, the channel tree filled after the first drawing, and
// a scroll bar that appeared only then faded in over a third of a second.
void ShowSettled(wxTopLevelWindow* pFrame)
{
    // The plug-ins' start-up messages (the first activation fills the
    // channel tree), then the idle work of their controls (a tree's scroll
    // ranges).
    wxTheApp->ProcessPendingEvents();
    wxIdleEvent idle;
    pFrame->SendIdleEvents(idle);

    // A scrolled window gives its bars their overlay look only once it is
    // realized; a bar whose style was worked out before that (the plug-in
    // sizing its windows) would fade from the plain look into the overlay
    // one on the first drawings. The scrolled windows are realized and every
    // style worked out here, with transitions held back for this moment
    // only: each control gets at once the look it would have faded into,
    // and transitions run as before from then on.
    GtkWidget* widget = pFrame->GetHandle();
    GtkSettings* settings = gtk_widget_get_settings(widget);
    gboolean bAnimations = FALSE;
    g_object_get(settings, "gtk-enable-animations", &bAnimations, nullptr);
    if (bAnimations) g_object_set(settings, "gtk-enable-animations", FALSE, nullptr);
    RealizeScrolledWindows(widget, nullptr);
    GtkRequisition size;
    gtk_widget_get_preferred_size(widget, &size, nullptr);
    pFrame->Show();
    if (bAnimations) g_object_set(settings, "gtk-enable-animations", TRUE, nullptr);

    // The focus a plug-in gives its page raises a frame that is not active
    // and asks the window system for the keyboard; given before the frame is
    // shown it cannot, so the frame is raised here once it is on the screen.
    pFrame->CallAfter([pFrame] { pFrame->Raise(); });
}

bool SaveFrameScreenshot(wxFrame* frame, const std::string& path)
{
    frame->Update();
    GdkWindow* gdk = gtk_widget_get_window(frame->GetHandle());
    wxSize size = frame->GetSize();
    GdkPixbuf* pixbuf = gdk ? gdk_pixbuf_get_from_window(gdk, 0, 0, size.x, size.y) : nullptr;
    if (!pixbuf)
    {
        std::fprintf(stderr, "The frame could not be read from the screen.\n");
        return false;
    }
    bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    CallLog().Write("screenshot " + path + (saved ? " saved" : " not saved"));
    return saved;
}
