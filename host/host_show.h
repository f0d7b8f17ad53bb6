// Starting the toolkit without its OpenGL, and showing the host's frame once
// what the plug-ins set up at their start is in place, so that its first
// drawing is the settled one.
#pragma once

#include <string>

class wxFrame;
class wxTopLevelWindow;

// While it lives, the toolkit's OpenGL is switched off (GDK_GL=disable)
// unless the user set the switch. The host's own windows draw nothing
// through OpenGL (the web view's pages are drawn by processes of their own);
// without the switch the toolkit loads the OpenGL libraries and probes the
// display for OpenGL visuals while it starts, the larger part of the time to
// the first window. The toolkit reads the switch once, while it starts: made
// around its start, this object then takes the switch out of the
// environment again, so that the processes the host starts get the user's.
class CStartWithoutGl
{
public:
    CStartWithoutGl();
    ~CStartWithoutGl();
    CStartWithoutGl(const CStartWithoutGl&) = delete;
    CStartWithoutGl& operator=(const CStartWithoutGl&) = delete;

private:
    bool m_bSet = false;
};

// Once the toolkit has started, loads what the first window will need on a
// thread of its own (the font configuration, the SVG picture library) while
// the host builds the window; the thread is waited for at exit.
void StartToolkitWarmup();

// Handles the plug-ins' start-up messages and the work their controls leave
// for idle time, gives every control the look it settles in, then shows the
// frame (and makes it the active window if nothing else did).
void ShowSettled(wxTopLevelWindow* pFrame);

// The frame as it shows on the screen, written as a PNG file.
bool SaveFrameScreenshot(wxFrame* frame, const std::string& path);
