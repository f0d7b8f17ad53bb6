// Showing the host's frame once what the plug-ins set up at their start is
// in place, so that its first drawing is the settled one.
#pragma once

#include <string>

class wxFrame;
class wxTopLevelWindow;

// Handles the plug-ins' start-up messages and the work their controls leave
// for idle time, gives every control the look it settles in, then shows the
// frame (and makes it the active window if nothing else did).
void ShowSettled(wxTopLevelWindow* pFrame);

// The frame as it shows on the screen, written as a PNG file.
bool SaveFrameScreenshot(wxFrame* frame, const std::string& path);
