// The application's help: shows a help topic by its number. The program
// installs the handler that opens its help book at start-up; without one,
// or when it cannot show the topic, message 829 says that help cannot be
// displayed.
#pragma once

#include "platform/base/win_types.h"

#include <functional>

class wxWindow;

// Shows topic dwTopic (0: the contents); true when it was shown.
using AppHelpHandler = std::function<bool(DWORD dwTopic)>;

// Installs the handler (empty: none); returns the previous one.
AppHelpHandler SetAppHelpHandler(AppHelpHandler handler);
// The application's help with a topic; message 829 with a warning icon when
// the topic could not be shown. Returns whether it was shown.
bool ShowAppHelp(DWORD dwTopic);

// Shows the topic when F1 is pressed in a dialog (the key reaches it from
// whichever control has the focus) or the system asks for the dialog's help.
void ShowHelpOnF1(wxWindow& dialog, DWORD dwTopic);
