/*
 * Lets the user choose a colour variant of the document's template and applies it as one undo
 * step. The command handler loads the variants, presets the check boxes from the document's state
 * and runs the dialog modally. While the dialog is open, its data exchange moves the check flags
 * and also refreshes the preview. After OK the handler reads the flags back, records the old style
 * colours, applies the variant and then restyles objects if asked.
 */
#include "editor/dialogs/settings/color_scheme_dlg.h"

#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/controls/figure_preview_wnd.h"
#include "editor/dialogs/settings/new_diagram_wizard.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/style_edits/doc_wizard.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/pictures/picture.h"
#include "editor/shell/common/app_help.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/documents/template_variants.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace
{
// "Diagram" as last chosen, for the rest of the run.
BOOL g_bLastDiagram = FALSE;
} // namespace

CColorSchemeDlg::CColorSchemeDlg(CVariantSet& set, CZarnDoc* pDoc, BOOL bHasSelection,
                                 wxWindow* pParent)
    : CSmallDialog(pParent, "Apply Color Scheme"), m_set(set), m_bHasSelection(bHasSelection),
      m_pDoc(pDoc)
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    pTop->Add(new wxStaticText(this, IDC_SCHEME_LABEL, "Color Scheme:"), 0,
              wxLEFT | wxRIGHT | wxTOP, 10);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    auto* pList = new wxListBox(this, IDC_SCHEME_LIST, wxDefaultPosition,
                                ConvertDialogToPixels(wxSize(100, 100)));
    pRow->Add(pList, 0, wxRIGHT, 8);
    const wxSize previewSize = ConvertDialogToPixels(wxSize(84, 93));
    // Only reserves the preview's place in the layout; OnInitDialog puts the real preview window
    // there.
    m_pPlace = new wxWindow(this, wxID_ANY, wxDefaultPosition, previewSize);
    m_pPlace->SetMinSize(previewSize);
    pRow->Add(m_pPlace, 0);
    pTop->Add(pRow, 0, wxALL, 10);
    auto* pApply = new wxStaticBoxSizer(wxHORIZONTAL, this, "Apply to:");
    wxWindow* pBox = pApply->GetStaticBox();
    auto* pStyles = new wxCheckBox(pBox, IDC_SCHEME_STYLES, "Styles");
    // The user can't change this box: DoDataExchange sets its flag to TRUE on each pass, because
    // the styles take the scheme whatever else is ticked.
    pStyles->Disable();
    pApply->Add(pStyles, 0, wxALL, 4);
    pApply->Add(new wxCheckBox(pBox, IDC_SCHEME_DIAGRAM, "&Diagram"), 0, wxALL, 4);
    pApply->Add(new wxCheckBox(pBox, IDC_SCHEME_SELECTION, "&Selection"), 0, wxALL, 4);
    pTop->Add(pApply, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* pButtons = new wxBoxSizer(wxHORIZONTAL);
    AddButton(pButtons, wxID_OK, "OK", true);
    AddButton(pButtons, wxID_CANCEL, "Cancel");
    pTop->Add(pButtons, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizer(pTop);
    m_bCentre = true;

    // The choice is stored before UpdateData(FALSE), since that pass picks the preview from
    // m_nChosen.
    pList->Bind(wxEVT_LISTBOX,
                [this, pList](wxCommandEvent&)
                {
                    if (m_set.m_nGroups > 0 && pList->GetSelection() != wxNOT_FOUND)
                        m_set.m_groups[0].m_nChosen = pList->GetSelection();
                    UpdateData(FALSE);
                });
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { CommitPageData(); }, IDC_SCHEME_DIAGRAM);
    Bind(wxEVT_CHAR_HOOK,
         [](wxKeyEvent& e)
         {
             // Other keys must be skipped, or Enter, Escape and Tab would stop working in the
             // dialog.
             if (e.GetKeyCode() == WXK_F1 && !e.HasAnyModifiers())
                 ShowAppHelp(IDH_APPLY_COLOR_SCHEME);
             else
                 e.Skip();
         });
    Bind(wxEVT_HELP, [](wxHelpEvent&) { ShowAppHelp(IDH_APPLY_COLOR_SCHEME); });
}

void CColorSchemeDlg::OnInitDialog()
{
    const wxRect rc = m_pPlace->GetRect();
    m_pPreview = new CFigurePreviewWnd(m_pDoc);
    // wxRect's right and bottom lie inside the rectangle, while CRect's lie just past it, hence
    // the + 1. With x = 10 and width 84, GetRight() is 93 and the CRect runs from 10 to 94, again
    // 84 wide.
    if (m_pPreview->Create(CRect(rc.x, rc.y, rc.GetRight() + 1, rc.GetBottom() + 1), this,
                           IDC_SCHEME_PREVIEW))
    {
        m_pPreview->SetMinSize(rc.GetSize());
        // The sizer slot is handed over before the placeholder is destroyed, as a destroyed window
        // leaves its sizer and the slot would go with it.
        if (wxSizer* pSizer = m_pPlace->GetContainingSizer()) pSizer->Replace(m_pPlace, m_pPreview);
        m_pPlace->Destroy();
        m_pPlace = nullptr;
    }
    else
    {
        // Without a preview the dialog still works: the placeholder stays and DoDataExchange tests
        // for the null pointer.
        delete m_pPreview;
        m_pPreview = nullptr;
    }
    if (auto* pList = dynamic_cast<wxListBox*>(FindWindow(IDC_SCHEME_LIST));
        pList && m_set.m_nGroups)
    {
        const CVariantGroup& group = m_set.m_groups[0];
        for (int i = 0; i < group.m_nCount; ++i)
            pList->Append(wxString::FromUTF8(group.m_strVariants[i].GetString()));
        // A chosen index outside the list leaves no row selected. SetSelection sends no list
        // event, so the handler bound in the constructor doesn't run here.
        if (group.m_nChosen >= 0 && group.m_nChosen < group.m_nCount)
            pList->SetSelection(group.m_nChosen);
    }
    Layout();
    CSmallDialog::OnInitDialog();
}

// Saving ends after the three flags; loading goes on to enable the controls and update the
// preview.
void CColorSchemeDlg::DoDataExchange(CDataExchange* pDX)
{
    m_bStyles = TRUE;
    DDX_Check(pDX, IDC_SCHEME_STYLES, m_bStyles);
    DDX_Check(pDX, IDC_SCHEME_DIAGRAM, m_bDiagram);
    DDX_Check(pDX, IDC_SCHEME_SELECTION, m_bSelection);
    if (pDX->m_bSaveAndValidate) return;
    // Diagram takes precedence, so Selection is available only while Diagram is off and something
    // is selected.
    DDXX_EnableItem(pDX, IDC_SCHEME_SELECTION, m_bHasSelection && !m_bDiagram);
    // Without a scheme to choose there is nothing to apply.
    DDXX_EnableItem(pDX, wxID_OK, m_set.m_nGroups > 0 && m_set.m_groups[0].m_nCount > 0);
    if (!m_pPreview || m_set.m_nGroups == 0) return;
    CVariantGroup& group = m_set.m_groups[0];
    const HGLOBAL hPreview = group.GetPreview(group.m_nChosen, m_set.GetFolder());
    // Ticking a box also leads here, so an unchanged picture is not set again.
    if (hPreview == m_hShown) return;
    m_hShown = hPreview;
    CFigAttribs sample;
    sample.Clear();
    if (hPreview)
    {
        sample.m_nPictureType = PICTURE_DIB;
        sample.m_hPicture = (DWORD)(uintptr_t)hPreview;
    }
    m_pPreview->SetAspect(112, 124);
    m_pPreview->SetFigAttribs(sample);
}

void OnApplyColorScheme(CZarnDoc& doc, const char* pszFolder)
{
    if (doc.m_strTemplate.IsEmpty()) return;
    DiagLog("USER  Apply color scheme\n");
    CVariantSet set(pszFolder);
    set.Load(doc.m_strTemplate, "Color");
    const BOOL bHasObjects = doc.GetObjCount() > 0;
    const BOOL bHasSelection = doc.m_pSelList && doc.m_pSelList->GetCount() > 0;
    CColorSchemeDlg dlg(set, &doc, bHasSelection, GetMainFrame());
    // An empty document gets both boxes off, so only its styles change. With 2 of 10 objects
    // selected, Selection starts ticked; with none selected, Diagram starts as last remembered.
    if (!bHasObjects)
        dlg.m_bDiagram = dlg.m_bSelection = FALSE;
    else if (bHasSelection)
    {
        dlg.m_bDiagram = FALSE;
        dlg.m_bSelection = TRUE;
    }
    else
    {
        dlg.m_bDiagram = g_bLastDiagram;
        dlg.m_bSelection = FALSE;
    }
    if (dlg.DoModal() != IDOK) return;

    // Both colour tables are logged before anything changes. If either record fails, the scheme is
    // not applied and the document keeps its colours.
    UndoBeginStep(&doc, UDMAC_COLORSCHEME);
    const bool bRecorded =
        UndoLog<UDOC_FSTYLECLRS>(&doc) != 0 && UndoLog<UDOC_CSTYLECLRS>(&doc) != 0;
    bool bObjects = false;
    if (bRecorded)
    {
        // Logging is suspended only while the variant is applied, as the two records above already
        // cover the style colours. It resumes before the objects are restyled.
        doc.SuspendUndo();
        set.ApplyToDocument(doc);
        doc.ResumeUndo();
        // Remembered only when Diagram was a real choice: the FALSE forced on an empty document,
        // or a run with Selection ticked, leaves the earlier answer alone.
        if (bHasObjects && !dlg.m_bSelection) g_bLastDiagram = dlg.m_bDiagram;
        if (dlg.m_bDiagram || dlg.m_bSelection)
        {
            // Only the Diagram flag is passed: FALSE here means that Selection alone was ticked.
            ApplyStylesToObjects(doc, dlg.m_bDiagram, TRUE);
            bObjects = true;
        }
        doc.SetModifiedFlag(TRUE);
    }
    // The step is closed whatever happened, so that the next one can open.
    doc.UndoEndStep();
    if (!bRecorded) return;
    if (bObjects) doc.UpdateAllViews(nullptr);
    if (!ZarnSettings().CollapsedStyleBar && StyleBarHooks().HasStyleBar())
        StyleBarHooks().RebuildStyleBar(TRUE, TRUE);
}

void InstallApplyColorScheme()
{
    // The lambda fits the hook's single parameter and leaves the folder to its default argument.
    ColorSchemeCommand() = [](CZarnDoc& doc) { OnApplyColorScheme(doc); };
}
