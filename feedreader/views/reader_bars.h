// The reader's two bars as parts of the plug-in's window: the news tool bar
// (made inside the plug-in window, its layout loaded from the registry) and
// the news status bar (made inside the host's window). They exist from the
// plug-in's bar calls to the end of the plug-in window, when the tool bar
// saves its layout and goes, then the status bar.
#pragma once

#include "feedreader/plugin/tidewell_parts.h"

class CNewsToolBar;
class CNewsStatusBar;

// Fills the bars' entries of a parts record.
void InstallBarParts(CTidewellParts& parts);
// The bars while they exist (user-interface thread); nullptr otherwise.
CNewsToolBar* ReaderToolBar();
CNewsStatusBar* ReaderStatusBar();
// The status bar for any thread: null before it is made and once it goes.
CNewsStatusBar* SharedStatusBar();
