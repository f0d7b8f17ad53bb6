// Find and Replace in the main window: the one modeless search dialog
// (CTextSearchDlg over the toolkit's find/replace dialog), the search state
// that outlives it, and what its buttons do: Find Next shows the next match
// selected in the view's in-place text editor, Replace changes the match
// shown, Replace All changes every match (each one undo step) and says how
// many in the status bar.
#pragma once

#include "editor/model/document/doc_find.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <wx/fdrepdlg.h>

class CMainFrame;
class CZarnView;
class CFigure;

class CTextSearchDlg : public wxFindReplaceDialog
{
public:
    CTextSearchDlg(wxWindow* pParent, wxFindReplaceData* pData, const wxString& title, int nStyle);
};

// The program's search state: the dialog, the fields' last texts and
// check boxes, the last match and the figure last shown.
struct CSearchState
{
    CTextSearchDlg* pDlg = nullptr;
    bool bOpen = false;
    int nReplaceMode = 0;
    CString strFind;
    CString strReplace;
    BOOL bMatchCase = FALSE;
    BOOL bWholeWord = FALSE;
    CTextMatch match;
    int nShownId = -1;
    wxFindReplaceData data;
};
CSearchState& SearchState();

enum : UINT
{
    ID_EDIT_FIND = 33035,
    ID_EDIT_REPLACE = 33036,
};

// Opens the dialog for finding (0) or replacing (1); nothing without an
// active document.
void OpenSearchDialog(CMainFrame& frame, int nReplaceMode);
// Keeps the fields and closes the dialog, when it is open.
void CloseSearchDialog();
// What the dialog's buttons ask (the toolkit's find event types).
void OnFindReplace(CMainFrame& frame, wxEventType type);
// Closes any editor, scrolls the figure into view and opens the sector's
// text with the range selected.
void ShowFoundText(CZarnView& view, CFigure* pFig, int nSector, int nStart, int nEnd);
