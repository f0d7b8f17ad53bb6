// "Set Hyperlink": the link of a figure, typed or chosen with "..." (the
// open dialog with the relative or absolute path choice), or removed with
// "Remove" after a question. The picture beside the text shows a page held
// by a link in the system's button colours.
#pragma once

#include "editor/dialogs/common/message_dialogs.h"
#include "editor/shell/documents/zarn_doc_manager.h"

#include <functional>

// Control ids.
enum : int
{
    IDC_LINK_REMOVE = 113,
    IDC_LINK_BROWSE = 114,
    IDC_LINK_KINDS = 1286,
    IDC_LINK_EDIT = 2667,
    IDC_LINK_PICTURE = 2742,
};

class CSetHyperlinkDlg : public CSmallDialog
{
public:
    // pszDocPath: the document's file ("" when it has none), against which
    // relative links are read and made.
    CSetHyperlinkDlg(wxWindow* pParent, const char* pszDocPath);
    void DoDataExchange(CDataExchange* pDX) override;

    // "...": the open dialog (run through the given runner) puts its choice
    // into the edit, relative to the document when that is chosen.
    void OnBrowse();
    // "Remove": after the question (784) the dialog ends with OK and the
    // remove flag set.
    void OnRemove();

    CString m_strLink;
    CString m_strBrowseTitle;
    BOOL m_bRemove = FALSE;
    std::function<bool(const CFileDialogRequest&, CFileDialogResult&)> m_runFileDialog;

private:
    CString m_strDocPath;
};

// The folder of the last file chosen or typed as a link ("" at start).
CString& LastLinkBrowseFolder();

// Runs the dialog for a link (the Set Hyperlink command's dialog): IDOK with
// the new link and bRemove, or IDCANCEL. On OK the link's folder becomes
// the last browse folder.
int RunSetHyperlinkDialog(CString& strLink, BOOL& bRemove, const char* pszDocPath);
