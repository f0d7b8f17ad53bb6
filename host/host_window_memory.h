// What the host keeps of its frame from one run to the next: the skin the
// user chose from the "Skin" menu, and the frame's place, size and
// maximised state, in the host's own registry key
// (HKEY_CURRENT_USER\Software\Halvore Vorazavu\Host Window).
#pragma once

#include <string>
#include <wx/gdicmn.h>

class wxFrame;

struct CHostWindowMemory
{
    std::string strSkin; // "" for the standard look
    bool bHasSkin = false;
    wxRect rect;
    bool bHasRect = false;
    bool bMaximized = false;
};

// Reads what the last run kept; false when nothing was kept.
bool LoadHostWindowMemory(CHostWindowMemory& memory);
bool SaveHostSkin(const std::string& skin);
bool SaveHostWindowPlace(const wxRect& rect, bool bMaximized);

// The rectangle a remembered frame takes on the displays there are now: no
// larger than the work area it lies on, and moved onto it when it lies off
// every display (a display that was unplugged).
wxRect FitToDisplays(const wxRect& rect, const wxRect& workArea);

// Gives the frame its remembered place and size (fitted to the work area of
// its display) and answers the remembered skin, "" for none.
std::string RestoreHostWindow(wxFrame& frame);
// Keeps the frame's place and size as it was when not maximised.
void RememberHostWindow(const wxFrame& frame);
