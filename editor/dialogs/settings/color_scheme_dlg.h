// "Apply Color Scheme": the colour variants of the document's template
// beside the chosen one's preview, and what the scheme goes to: the styles
// always, the whole diagram or only the selection on request. The command
// applies the chosen variant to the styles and, when asked, copies the
// styles' colours into the objects, as one step that Undo takes back.
#pragma once

#include "editor/dialogs/common/message_dialogs.h"
#include "platform/base/global_memory.h"

class CFigurePreviewWnd;
class CVariantSet;
class CZarnDoc;

enum : int
{
    IDD_APPLY_COLOR_SCHEME = 281,
    IDC_SCHEME_LABEL = 1329,
    IDC_SCHEME_LIST = 2752,
    IDC_SCHEME_PREVIEW = 1225,
    IDC_SCHEME_STYLES = 2751,
    IDC_SCHEME_DIAGRAM = 1213,
    IDC_SCHEME_SELECTION = 1214,
};

class CColorSchemeDlg : public CSmallDialog
{
public:
    // The set holds the template's "Color" group.
    CColorSchemeDlg(CVariantSet& set, CZarnDoc* pDoc, BOOL bHasSelection,
                    wxWindow* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    CVariantSet& m_set;
    BOOL m_bStyles = TRUE;
    BOOL m_bDiagram = FALSE;
    BOOL m_bSelection = FALSE;
    BOOL m_bHasSelection;

protected:
    void OnInitDialog() override;

private:
    CZarnDoc* m_pDoc;
    wxWindow* m_pPlace = nullptr;
    CFigurePreviewWnd* m_pPreview = nullptr;
    HGLOBAL m_hShown = nullptr;
};

// Command 36569 on the document: nothing without a template. pszFolder is
// the variants folder (NULL: the program's).
void OnApplyColorScheme(CZarnDoc& doc, const char* pszFolder = nullptr);
// Makes the command available in the main window.
void InstallApplyColorScheme();
