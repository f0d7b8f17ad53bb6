// The link to NetZoom, a separate library program of equipment pictures.
// "Launch NetZoom" starts the program found through the registry key it
// installs. A part dragged from it carries a picture and a text of records
// that name the part and its connection points; CNetZoomPart reads that
// text. NetZoom itself is not available on this system: the command then
// says that it cannot be found.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <cstddef>
#include <functional>
#include <string>

class CFigure;
class CZarnDoc;
class CZarnView;
class wxDropTarget;

class CNetZoomPart
{
public:
    static constexpr int kMaxPoints = 512;
    static constexpr int kMaxFields = 50;
    static constexpr int kMaxLine = 16382;
    // The largest magnitude of a number field; a larger one is not read.
    static constexpr int kMaxValue = 1 << 29;

    // Reads every record of the text block (lines separated by runs of NUL,
    // CR and LF; the last line may end at the block's end). FALSE when a
    // line is longer than kMaxLine: the part then counts as not read.
    BOOL Parse(const char* pszBlock, size_t nLength);
    // Parse of the clipboard's text; FALSE when it holds none or cannot be
    // opened.
    BOOL ReadClipboard();

    CString m_strDescription;
    BOOL m_bHasDescription = FALSE;
    BOOL m_bHasBounds = FALSE;
    RECT m_rcBounds = {0, 0, 0, 0};
    int m_nPoints = 0;
    POINT m_pts[kMaxPoints] = {};
    CString m_strPointNames[kMaxPoints];

private:
    void ParseLine(const char* p, size_t n);
};

// String ids of the link's messages.
enum : UINT
{
    ID_LAUNCH_NETZOOM = 32797,
    IDS_NETZOOM_NOT_FOUND = 687,
    IDS_NETZOOM_EXEC_FAILED = 688,
};

// Starts a program by its path as the one program to run (the path is not
// split at blanks); the process id, 0 on failure.
using NetZoomStarter = std::function<long(const std::string& program)>;

// The whole command: reads "AppPath" (and "AppName", by default
// "NZ2000.EXE") of HKEY_LOCAL_MACHINE "Software\Altima\NetZoomAddin\Library\"
// and starts the program in that folder; a missing entry or a failed start
// is told with a warning through the message box. Returns the program path
// started, empty when none was.
CString LaunchNetZoom(const NetZoomStarter& start,
                      const std::function<void(const CString& text)>& warn);

// Inserts a dropped part centred on the point (logical units) as one undo
// step: a picture figure of the enhanced metafile's bytes, its size scaled
// by ScaleImport, its traced outline as hot zone when NonRectBounds is on,
// the part's description as automatic label (AutoLabelOnCreate) and the
// part's connection points that lie inside its bounds as the figure's. NULL
// when the bytes are no metafile or the figure could not be added.
CFigure* InsertNetZoomPart(CZarnDoc& doc, const void* pEmf, size_t nBytes,
                           const CNetZoomPart* pPart, CPoint ptCentre);

// Command 32797 "Launch NetZoom": LaunchNetZoom through the toolkit's
// process start, with warnings in message boxes.
void OnLaunchNetZoom();

// The view's drop target for parts. When the drag enters, the part on the
// clipboard (its enhanced metafile and its text) becomes the document's
// working copy of the figure style and the view shows that new figure's
// sample, which follows the pointer ("Drop to insert" and the description
// show in the status bar) and goes when the drag leaves; the drop inserts
// it where the sample is. Without a picture on the clipboard the drop's own
// metafile is inserted, named by the drop's text or the clipboard's.
wxDropTarget* MakeNetZoomDropTarget(CZarnView* pView);
