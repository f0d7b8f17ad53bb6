// The yardstick of the start-up rows: the smallest wxWidgets program with a
// window, a plain frame of 800 x 600 pixels shown, run under
// first_window as the programs it is set against. The benchmarks start it
// with the toolkit's OpenGL switched off (GDK_GL=disable), as the editor and
// the host switch it off for their own start.
#include <wx/app.h>
#include <wx/frame.h>

namespace
{

class BareApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "Bare frame", wxDefaultPosition, wxSize(800, 600));
        frame->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(BareApp);
