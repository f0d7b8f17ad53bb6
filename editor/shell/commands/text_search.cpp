/*
 * Runs the find and replace dialog around one static CSearchState that stays when the dialog goes.
 * OpenSearchDialog fills s.data from the stored texts and check boxes and binds the dialog's
 * events to OnFindReplace, which reads s.data back through ReadDialog before it searches. A
 * successful find leaves its place in s.match, and ShowFoundText notes the figure's id in
 * nShownId. Replace refuses a match in a figure other than the last one shown.
 */
#include "editor/shell/commands/text_search.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/objects/figure.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/common/app_help.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/statusbr.h>

#include <mutex>

namespace
{
enum : UINT
{
    IDS_TEXT_NOT_FOUND = 653,
    IDS_REPLACED_COUNT = 654,
    // One more than the longest text kept: ReadDialog cuts 200 ASCII characters down to their
    // first 127.
    kFindLength = 128,
};

void RegisterSearchStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterStrings({{IDS_TEXT_NOT_FOUND, "Text not found"},
                                        {IDS_REPLACED_COUNT, "Replaced %d occurences"}});
                   });
}

void Beep()
{
    if (IZarnShell* pShell = GetZarnShell()) pShell->MessageBeep(MB_ICONWARNING);
}

// The dialog's fields into the search state.
void ReadDialog(CSearchState& s)
{
    const int nFlags = s.data.GetFlags();
    s.strFind = CString(s.data.GetFindString().utf8_str().data()).Left(kFindLength - 1);
    s.strReplace = CString(s.data.GetReplaceString().utf8_str().data()).Left(kFindLength - 1);
    s.bMatchCase = (nFlags & wxFR_MATCHCASE) ? TRUE : FALSE;
    s.bWholeWord = (nFlags & wxFR_WHOLEWORD) ? TRUE : FALSE;
}

CTextSearch SearchOf(const CSearchState& s)
{
    return CTextSearch{s.strFind.GetString(), s.bMatchCase, s.bWholeWord};
}
} // namespace

CTextSearchDlg::CTextSearchDlg(wxWindow* pParent, wxFindReplaceData* pData, const wxString& title,
                               int nStyle)
    : wxFindReplaceDialog(pParent, pData, title, nStyle)
{
    // Help on finding (203) or on replacing (204).
    ShowHelpOnF1(*this, (nStyle & wxFR_REPLACEDIALOG) ? 204 : 203);
}

// Made at the first call and kept until exit, which the dialog relies on: it holds a pointer to
// the data member.
CSearchState& SearchState()
{
    static CSearchState state;
    return state;
}

void CloseSearchDialog()
{
    CSearchState& s = SearchState();
    if (!s.bOpen) return;
    ReadDialog(s);
    // Destroy defers the deletion of a top-level window, so this can run inside the dialog's own
    // close event; a plain delete would free the object whose handler is still running.
    if (s.pDlg) s.pDlg->Destroy();
    s.pDlg = nullptr;
    s.bOpen = false;
}

void OpenSearchDialog(CMainFrame& frame, int nReplaceMode)
{
    if (!frame.GetActiveDoc()) return;
    CSearchState& s = SearchState();
    s.match = CTextMatch();
    if (s.bOpen && s.nReplaceMode == nReplaceMode && s.pDlg)
    {
        s.pDlg->Raise();
        s.pDlg->SetFocus();
        return;
    }
    // A change of mode needs a new dialog. Closing the old one first brings its fields into the
    // state, from which the new one is filled below.
    CloseSearchDialog();
    int nFlags = wxFR_DOWN;
    if (s.bMatchCase) nFlags |= wxFR_MATCHCASE;
    if (s.bWholeWord) nFlags |= wxFR_WHOLEWORD;
    s.data.SetFlags(nFlags);
    s.data.SetFindString(wxString::FromUTF8(s.strFind.GetString()));
    s.data.SetReplaceString(wxString::FromUTF8(s.strReplace.GetString()));
    const int nStyle = wxFR_NOUPDOWN | (nReplaceMode ? wxFR_REPLACEDIALOG : 0);
    s.pDlg = new CTextSearchDlg(&frame, &s.data, nReplaceMode ? "Replace" : "Find", nStyle);
    CMainFrame* pFrame = &frame;
    // Captures the frame pointer by value, since the handler runs long after this function has
    // returned and its locals are gone.
    const auto onEvent = [pFrame](wxFindDialogEvent& e)
    { OnFindReplace(*pFrame, e.GetEventType()); };
    s.pDlg->Bind(wxEVT_FIND, onEvent);
    s.pDlg->Bind(wxEVT_FIND_NEXT, onEvent);
    s.pDlg->Bind(wxEVT_FIND_REPLACE, onEvent);
    s.pDlg->Bind(wxEVT_FIND_REPLACE_ALL, onEvent);
    s.pDlg->Bind(wxEVT_FIND_CLOSE, onEvent);
    s.nReplaceMode = nReplaceMode;
    s.bOpen = true;
    s.pDlg->Show();
}

void ShowFoundText(CZarnView& view, CFigure* pFig, int nSector, int nStart, int nEnd)
{
    if (!pFig) return;
    view.CloseText();
    // Scrolled into view when the figure is not well inside what shows.
    CRect rcVisible;
    view.GetLogicalClientRect(rcVisible);
    CRect rcInner = rcVisible;
    rcInner.DeflateRect(rcVisible.Width() / 8, rcVisible.Height() / 8);
    CRect rcFig = pFig->GetBounds();
    rcFig.NormalizeRect();
    CRect rcBoth;
    // The intersection equals the figure only when the figure lies wholly inside the inner
    // rectangle. With 0..800 showing across, the inner part is 100..700; a figure at 650..750 is
    // cut to 650..700, so it differs and is centred. NormalizeRect above puts the corners in
    // order, which the comparison needs.
    rcBoth.IntersectRect(&rcInner, &rcFig);
    if (rcBoth != rcFig) view.ScrollToPosition(rcFig.CenterPoint(), true, ZANCHOR_CENTER);
    view.BeginTextEdit(pFig, nSector, FALSE, CPoint(0, 0), 0, TRUE, nStart, nEnd);
    SearchState().nShownId = pFig->GetId();
}

void OnFindReplace(CMainFrame& frame, wxEventType type)
{
    CSearchState& s = SearchState();
    // Handled before the document check, so the dialog can close when no document is active.
    if (type == wxEVT_FIND_CLOSE)
    {
        CloseSearchDialog();
        return;
    }
    ReadDialog(s);
    CZarnDoc* pDoc = frame.GetActiveDoc();
    CZarnView* pView = frame.GetActiveView();
    if (!pDoc) return;
    RegisterSearchStrings();
    // An editor still open stores its text before anything is searched.
    if (pView) pView->CloseText();
    if (type == wxEVT_FIND || type == wxEVT_FIND_NEXT)
    {
        CFigure* pFound = nullptr;
        if (FindNextText(*pDoc, SearchOf(s), s.match, &pFound) && pFound)
        {
            if (pView) ShowFoundText(*pView, pFound, s.match.nSector, s.match.nStart, s.match.nEnd);
        }
        else
            FormatMessageBoxId(MB_ICONWARNING, IDS_TEXT_NOT_FOUND);
        return;
    }
    if (type == wxEVT_FIND_REPLACE)
    {
        // The tests run in this order and stop at the first that fails: the match must still lead
        // to a figure, that figure must be the one last shown, and the replacement itself must
        // succeed.
        if (!GetMatchFigure(*pDoc, s.match) || s.match.nId != s.nShownId ||
            !ReplaceMatch(*pDoc, s.match, SearchOf(s), s.strReplace))
            Beep();
        pDoc->UpdateAllViews(nullptr);
        return;
    }
    if (type == wxEVT_FIND_REPLACE_ALL)
    {
        int nCount = 0;
        if (!ReplaceAllText(*pDoc, SearchOf(s), s.strReplace, nCount))
            Beep();
        else if (nCount == 0)
            FormatMessageBoxId(MB_ICONWARNING, IDS_TEXT_NOT_FOUND);
        else if (frame.GetStatusBar())
        {
            CString text;
            text.Format(LoadStringText(IDS_REPLACED_COUNT), nCount);
            frame.SetStatusText(wxString::FromUTF8(text.GetString()), 0);
        }
        pDoc->UpdateAllViews(nullptr);
    }
}
