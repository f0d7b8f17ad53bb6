// File > Save HTML: asks the folder and the picture's options, then writes
// the active diagram (and the diagrams it links to) as web pages while the
// results window lists the files written. The main window stays disabled
// until that window is closed; diagrams the save opened are closed again.
#pragma once

#include "platform/base/win_types.h"

#include <functional>

class CZarnDoc;
class CZarnDocManager;
class CMainFrame;
struct CSaveHtmlArgs;
class ISaveHtmlResults;

enum : UINT
{
    ID_FILE_SAVE_HTML = 36559,
    IDS_HTML_OVERWRITE = 524,
    IDS_HTML_SAVE_FAILED = 816,
};

// What the command asks of the dialog library, which the program installs:
// the "Save HTML" dialog on the choices and the picture's background (IDOK
// when they hold what the user set), and the window that lists the files
// written (NULL when none can be made). Unset, the command does nothing.
struct CSaveHtmlDialogs
{
    std::function<int(CSaveHtmlArgs& args, COLORREF& crBackground)> ask;
    std::function<ISaveHtmlResults*()> createResults;
};
CSaveHtmlDialogs& SaveHtmlDialogs();

// The whole command; true when the pages were written.
bool SaveHtmlCommand(CZarnDoc& doc, CZarnDocManager& manager, CMainFrame* pFrame);

// Save HTML and Launch NetZoom, which the main window carries out here.
bool IsPublishCommand(UINT nId);
void RunPublishCommand(UINT nId, CZarnDoc& doc, CMainFrame* pFrame);
