/*
 * Runs the program's preferences as a tabbed sheet and carries the choices back into the settings.
 * The settings are first copied into plain members of the pages; each page's DoDataExchange then
 * moves those members to and from its controls, so nothing outside the sheet changes while it is
 * open. Only when the sheet ends with IDOK are the members compared with the settings, written
 * back, and followed by the redraws, recalculations and profile save they call for. Two pages also
 * look at a neighbour through the sheet: the Zoom page at the chosen units, the Colors page at the
 * chosen grid style. Several tables are tied together by row number alone, so their orders must
 * change together.
 */
#include "editor/dialogs/settings/options_sheet.h"

#include "editor/dialogs/controls/check_list_ctrl.h"
#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/pickers/picker_button.h"
#include "editor/dialogs/settings/settings_pages.h"
#include "editor/dialogs/settings/settings_strings.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/print/page_setup.h"
#include "editor/shell/app/settings_sheets.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/app/splash_wnd.h"
#include "editor/shell/common/ui_mode.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace settings_pages;

namespace
{

// The General page's check list: text, setting.
struct CGeneralItem
{
    UINT nText;
    // A pointer to member, so that CopyIn and ApplyChanges can read and write the settings in a
    // loop over the table.
    int CZarnSettings::*pSetting;
};
// The row number is also the index into COptGeneral::m_bItems. ApplyChanges names rows 18
// (LimitedWorkspace) and 19 (FullPathCaptions) by number, and kDisplayQualityItem names row 22, so
// a row inserted above them means changing those numbers too.
const CGeneralItem kGeneralItems[kOptGeneralItems] = {
    {690, &CZarnSettings::SelectAfterFigureCreate},
    {691, &CZarnSettings::SelectAfterConnectorCreate},
    {692, &CZarnSettings::AutoOpen},
    {693, &CZarnSettings::AutoEditOnCreate},
    {695, &CZarnSettings::AutoLabelOnCreate},
    {696, &CZarnSettings::DoubleClickEditsText},
    {697, &CZarnSettings::NonRectBounds},
    {752, &CZarnSettings::ExportWholeLines},
    {756, &CZarnSettings::SnapToConLblSlots},
    {817, &CZarnSettings::SnapToLatLblSlots},
    {757, &CZarnSettings::SnapToFlwLblSlots},
    {758, &CZarnSettings::SnapToFigLblSlots},
    {794, &CZarnSettings::SnapToFigLblPrimarySlotOnly},
    {787, &CZarnSettings::SnapToFlows},
    {785, &CZarnSettings::EnableOldBranchLabels},
    {821, &CZarnSettings::PromptForApplyToGroups},
    {822, &CZarnSettings::UndoableNavigation},
    {823, &CZarnSettings::AutoDeleteOrphanCons},
    {824, &CZarnSettings::LimitedWorkspace},
    {830, &CZarnSettings::FullPathCaptions},
    {834, &CZarnSettings::WarnOutsideMargins},
    {865, &CZarnSettings::NoSplash},
    {885, &CZarnSettings::DisplayQuality},
};
// This row is not copied straight through like the others: it is ticked only when DisplayQuality
// equals 1, and is written back as 1 or 0.
constexpr int kDisplayQualityItem = 22;

// Same order as the VIEW_ constants below and as the view array in CopyIn. A text moved here alone
// would label another setting's check box.
const UINT kViewItemTexts[kOptViewItems] = {711, 850, 706, 851, 707, 708, 710, 712};
enum
{
    VIEW_STATUS_BAR,
    VIEW_STD_TOOLBAR,
    VIEW_PROPERTY_BAR,
    VIEW_STYLE_BAR,
    VIEW_RULERS,
    VIEW_PAGE,
    VIEW_CONPTS,
    VIEW_GUIDES,
};

// The Colors page's pickers, labels and program defaults.
struct CColorItem
{
    int nId;
    const char* pszLabel;
    COLORREF crDefault;
};
// The colours are COLORREFs, with red in the lowest byte: 0x0000FF is pure red, 0x00FFFF is
// yellow, and 0x0494FC is an orange of red 0xFC, green 0x94 and blue 0x04. The row number is the
// index into m_pPickers, m_crColors and kColorSettings.
const CColorItem kColorItems[7] = {
    {IDC_OPT_PAGE_COLOR, "Page:", 0xFFFFFF},
    {IDC_OPT_OFFPAGE_COLOR, "Off page:", 0xFCFCCC},
    {IDC_OPT_MARGINS_COLOR, "Margins:", 0x808080},
    {IDC_OPT_GRID_COLOR, "Grid:", 0xC0C0C0},
    {IDC_OPT_HANDLE_COLOR, "Handles:", 0x0000FF},
    {IDC_OPT_RESHAPE_COLOR, "Reshape:", 0x00FFFF},
    {IDC_OPT_CONPT_COLOR, "Connection points:", 0x0494FC},
};
// Row for row the settings behind kColorItems. ApplyChanges picks rows by number, 0 for the page
// and 6 for the connection points, so the order is fixed in three places.
COLORREF CZarnSettings::*const kColorSettings[7] = {
    &CZarnSettings::PageColor,  &CZarnSettings::OffPageColor, &CZarnSettings::MarginsColor,
    &CZarnSettings::GridColor,  &CZarnSettings::HandleColor,  &CZarnSettings::ReshapeHandleColor,
    &CZarnSettings::ConPtColor,
};

// The separator before each field of the branch labels' text.
constexpr char kOptionsSect[] = "\\sect ";

// Empties the list first, so filling it again does not double the rows. pTexts and pChecks must
// both hold at least nCount entries.
void FillCheckList(CCheckListCtrl* pList, const UINT* pTexts, int nCount, const int* pChecks)
{
    pList->DeleteAllItems();
    for (int i = 0; i < nCount; ++i)
        pList->InsertCheckItem(i, SheetString(pTexts[i]), pChecks[i], TRUE);
}

// Moves the ticks in the direction pDX gives. Until the list has its window, nothing is moved and
// pChecks keeps what CopyIn put there. The loop stops at the shorter of nCount and the list's own
// rows, so a partly filled list leaves the remaining entries alone. Ticks are read back as exactly
// 1 or 0, which the comparisons in ApplyChanges rely on.
void ExchangeCheckList(CDataExchange* pDX, CCheckListCtrl* pList, int* pChecks, int nCount)
{
    if (!pList || !pList->GetHandle()) return;
    for (int i = 0; i < nCount && i < pList->GetItemCount(); ++i)
        if (pDX->m_bSaveAndValidate)
            pChecks[i] = pList->GetCheck(i) ? 1 : 0;
        else
            pList->SetCheck(i, pChecks[i]);
}

// A placeholder a control takes the place of later.
wxWindow* MakePlaceholder(wxWindow* pParent, int nId, wxSize size)
{
    auto* p = new wxWindow(pParent, nId, wxDefaultPosition, size);
    // The minimum size makes the sizer reserve the space before the real control is created under
    // the same id in OnInitDialog.
    p->SetMinSize(size);
    return p;
}

// Dialog units follow the window's font: four across make an average character width and eight
// down a character height. The scale field's 36 by 12 is thus about nine characters wide and one
// and a half high.
wxSize DU(wxWindow* p, int cx, int cy)
{
    return p->ConvertDialogToPixels(wxSize(cx, cy));
}

} // namespace

// ---- General ----

COptGeneral::COptGeneral() : CSheetPage("General") {}

void COptGeneral::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    auto* pUnits = new wxStaticBoxSizer(wxVERTICAL, this, "Measurements");
    pUnits->Add(MakeRadio(pUnits->GetStaticBox(), IDC_OPT_ENGLISH, "&English (inches)", true), 0,
                wxALL, 3);
    pUnits->Add(MakeRadio(pUnits->GetStaticBox(), IDC_OPT_METRIC, "&Metrics (cm)", false), 0, wxALL,
                3);
    pRow->Add(pUnits, 1, wxALL | wxEXPAND, 4);
    auto* pScale = new wxStaticBoxSizer(wxHORIZONTAL, this, "Imported Graphics");
    wxWindow* pBox = pScale->GetStaticBox();
    pScale->Add(new wxStaticText(pBox, wxID_ANY, "Scale:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // Read-only, so the scale changes through the spin button alone and DoDataExchange has no
    // typed text to read back.
    auto* pEdit = new wxTextCtrl(pBox, IDC_OPT_SCALE, wxEmptyString, wxDefaultPosition,
                                 DU(this, 36, 12), wxTE_READONLY);
    pScale->Add(pEdit, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 3);
    wxSpinButton* pSpin = MakeStepperSpin(pBox, IDC_OPT_SCALE_SPIN);
    pScale->Add(pSpin, 0, wxEXPAND | wxTOP | wxBOTTOM, 3);
    pRow->Add(pScale, 1, wxALL | wxEXPAND, 4);
    pTop->Add(pRow, 0, wxEXPAND);
    pTop->Add(new wxStaticText(this, wxID_ANY, "&Options:"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    pTop->Add(MakePlaceholder(this, IDC_OPT_CHECKLIST, DU(this, 250, 120)), 1, wxALL | wxEXPAND, 6);
    SetSizer(pTop);

    // The spin button serves only as a pair of arrows. The veto stops it from moving its own
    // position, which could otherwise run into an end of its range; the value itself lives in
    // m_nScaleImport.
    pSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& e) { StepScale(true), e.Veto(); });
    pSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& e) { StepScale(false), e.Veto(); });
    // The units are committed on the click because the Zoom page reads m_nUnits to decide how it
    // shows the screen height.
    for (int nId : {IDC_OPT_ENGLISH, IDC_OPT_METRIC})
        Bind(
            wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { CommitPageData(); }, nId);
}

// The check list is created and filled before the base class is called, so that an exchange
// started from there finds it in place.
BOOL COptGeneral::OnInitDialog()
{
    m_pList = new CCheckListCtrl;
    m_pList->Init(IDC_OPT_CHECKLIST, this);
    UINT texts[kOptGeneralItems];
    for (int i = 0; i < kOptGeneralItems; ++i)
        texts[i] = kGeneralItems[i].nText;
    FillCheckList(m_pList, texts, kOptGeneralItems, m_bItems);
    // A scale outside 5 to 500 is replaced by 100, not moved to the nearer limit: both 3 and 600
    // become 100.
    if (m_nScaleImport < 5 || m_nScaleImport > 500) m_nScaleImport = 100;
    Layout();
    return CSheetPage::OnInitDialog();
}

void COptGeneral::StepScale(bool bUp)
{
    // The check list and the units are kept as the user left them.
    UpdateData(TRUE);
    // One click moves the scale by five: 100 becomes 105 or 95. At 500 the up arrow does nothing,
    // and at 5 the down arrow does nothing.
    if (bUp && m_nScaleImport < 500)
        m_nScaleImport += 5;
    else if (!bUp && m_nScaleImport > 5)
        m_nScaleImport -= 5;
    UpdateData(FALSE);
}

void COptGeneral::DoDataExchange(CDataExchange* pDX)
{
    ExchangeRadio(pDX, {IDC_OPT_ENGLISH, IDC_OPT_METRIC}, m_nUnits);
    if (!pDX->m_bSaveAndValidate)
    {
        // Written in one direction only. The text carries a percent sign, for example "105 %", and
        // m_nScaleImport stays the one source of the number.
        CString text;
        text.Format("%d %%", m_nScaleImport);
        SetCtrlText(this, IDC_OPT_SCALE, text);
    }
    ExchangeCheckList(pDX, m_pList, m_bItems, kOptGeneralItems);
}

// ---- View ----

COptView::COptView() : CSheetPage("View") {}

void COptView::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    auto* pGrid = new wxStaticBoxSizer(wxHORIZONTAL, this, "Grid");
    pGrid->Add(MakeRadio(pGrid->GetStaticBox(), IDC_OPT_GRID_LINES, "&Lines", true), 0, wxALL, 3);
    pGrid->Add(MakeRadio(pGrid->GetStaticBox(), IDC_OPT_GRID_DOTS, "&Dots", false), 0, wxALL, 3);
    pTop->Add(pGrid, 0, wxALL | wxEXPAND, 4);
    pTop->Add(new wxStaticText(this, wxID_ANY, "&Options:"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    pTop->Add(MakePlaceholder(this, IDC_OPT_CHECKLIST, DU(this, 250, 90)), 1, wxALL | wxEXPAND, 6);
    SetSizer(pTop);
}

BOOL COptView::OnInitDialog()
{
    m_pList = new CCheckListCtrl;
    m_pList->Init(IDC_OPT_CHECKLIST, this);
    FillCheckList(m_pList, kViewItemTexts, kOptViewItems, m_bItems);
    Layout();
    return CSheetPage::OnInitDialog();
}

void COptView::DoDataExchange(CDataExchange* pDX)
{
    ExchangeRadio(pDX, {IDC_OPT_GRID_LINES, IDC_OPT_GRID_DOTS}, m_nGridStyle);
    ExchangeCheckList(pDX, m_pList, m_bItems, kOptViewItems);
}

// ---- Zoom ----

COptZoom::COptZoom() : CSheetPage("Zoom") {}

void COptZoom::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxHORIZONTAL);
    auto* pSet = new wxStaticBoxSizer(wxVERTICAL, this, "Set Intervals");
    wxWindow* pBox = pSet->GetStaticBox();
    auto* pGrid = new wxFlexGridSizer(2, 4, 6);
    // The six edits use consecutive ids from IDC_OPT_ZOOM1, and DoDataExchange finds them by the
    // same sum. The ids must therefore stay adjacent.
    for (int i = 0; i < 6; ++i)
    {
        pGrid->Add(new wxStaticText(pBox, wxID_ANY, wxString::Format("&%d:", i + 1)), 0,
                   wxALIGN_CENTER_VERTICAL);
        wxTextCtrl* pEdit = MakeExchangeEdit(pBox, IDC_OPT_ZOOM1 + i);
        pEdit->SetMinSize(wxSize(DU(this, 40, 0).x, -1));
        pGrid->Add(pEdit);
        // Notes that this field's text has changed. The flag goes to DDXX_PercentEdit together
        // with the value in DoDataExchange.
        pEdit->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) { m_bZoomModified[i] = 1; });
        pEdit->Bind(wxEVT_KILL_FOCUS,
                    [this](wxFocusEvent& e)
                    {
                        e.Skip();
                        // The commit waits until the focus change is over. Checking the value may
                        // bring up a message or move the focus, which must not happen inside a
                        // focus handler. The Skip before it lets the native control finish its own
                        // handling.
                        CallAfter([this] { CommitPageData(); });
                    });
    }
    pSet->Add(pGrid, 0, wxALL, 6);
    pTop->Add(pSet, 0, wxALL | wxEXPAND, 4);

    auto* pScreen = new wxStaticBoxSizer(wxVERTICAL, this, "Screen size");
    pBox = pScreen->GetStaticBox();
    auto* pNote =
        new wxStaticText(pBox, wxID_ANY,
                         "Measure the height of the picture on your monitor and enter it here to "
                         "define precisely 100% &zoom.");
    pNote->Wrap(DU(this, 120, 0).x);
    pScreen->Add(pNote, 0, wxALL, 4);
    wxTextCtrl* pHeight = MakeExchangeEdit(pBox, IDC_OPT_SCREEN_HEIGHT);
    pHeight->SetMinSize(wxSize(DU(this, 50, 0).x, -1));
    pScreen->Add(pHeight, 0, wxALL, 4);
    pHeight->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_bHeightModified = 1; });
    pHeight->Bind(wxEVT_KILL_FOCUS,
                  [this](wxFocusEvent& e)
                  {
                      e.Skip();
                      CallAfter([this] { CommitPageData(); });
                  });
    pTop->Add(pScreen, 1, wxALL | wxEXPAND, 4);
    SetSizer(pTop);
}

void COptZoom::DoDataExchange(CDataExchange* pDX)
{
    // Each preset is a percentage from 10 to 1000, exchanged with its own modified flag.
    for (int i = 0; i < 6; ++i)
        DDXX_PercentEdit(pDX, IDC_OPT_ZOOM1 + i, m_nZoom[i], 10, 1000, IDS_ZOOM_PRESET_RANGE, FALSE,
                         &m_bZoomModified[i]);
    // The height follows the unit the General page shows now.
    BOOL bMetric = ZarnSettings().Metric;
    // Inside the options sheet the unsaved choice of the General page wins, so a switch to
    // centimetres shows here before OK is pressed. In any other sheet, or in none, the cast gives
    // null and the stored setting is used.
    if (auto* pSheet = dynamic_cast<COptionsSheet*>(GetSheet()))
        bMetric = pSheet->m_general.m_nUnits;
    DDXX_FloatEdit(pDX, IDC_OPT_SCREEN_HEIGHT, m_fScreenHeight, 2.0f, 50.0f,
                   IDS_SCREEN_HEIGHT_RANGE, FALSE, bMetric, TRUE, &m_bHeightModified);
}

// ---- Colors ----

COptColors::COptColors() : CSheetPage("Colors") {}

COptColors::~COptColors()
{
    // The pickers are windows of the page, destroyed with it.
}

void COptColors::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxHORIZONTAL);
    auto* pGrid = new wxFlexGridSizer(2, 4, 8);
    for (const CColorItem& item : kColorItems)
    {
        pGrid->Add(new wxStaticText(this, wxID_ANY, item.pszLabel), 0, wxALIGN_CENTER_VERTICAL);
        pGrid->Add(MakePlaceholder(this, item.nId, DU(this, 34, 13)));
    }
    auto* pLeft = new wxBoxSizer(wxVERTICAL);
    pLeft->Add(pGrid, 0, wxALL, 6);
    pLeft->Add(new wxButton(this, IDC_OPT_RESTORE_DEFAULTS, "&Restore Defaults"), 0, wxALL, 6);
    pTop->Add(pLeft, 0, wxEXPAND);
    m_pPreview = new CPagePreviewButton(this, IDC_OPT_PREVIEW);
    m_pPreview->SetMinSize(DU(this, 120, 110));
    pTop->Add(m_pPreview, 1, wxALL | wxEXPAND, 6);
    SetSizer(pTop);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RestoreDefaults(); }, IDC_OPT_RESTORE_DEFAULTS);
    // These five colours are committed as soon as one is picked. The handle and reshape pickers
    // fall to the default branch, and their colours are read from the pickers at the next saving
    // exchange.
    Bind(EVT_CONTROL_NOTIFY,
         [this](wxCommandEvent& e)
         {
             switch (e.GetId())
             {
             case IDC_OPT_PAGE_COLOR:
             case IDC_OPT_OFFPAGE_COLOR:
             case IDC_OPT_MARGINS_COLOR:
             case IDC_OPT_GRID_COLOR:
             case IDC_OPT_CONPT_COLOR:
                 if (e.GetInt() == PKN_SELECT) CommitPageData();
                 break;
             default:
                 e.Skip();
                 break;
             }
         });
}

// Takes the style from the View page's member, which holds the choice as of that page's last
// exchange, or the stored setting when the page is not in an options sheet. The preview can so
// show a grid style that has not been applied yet.
BOOL COptColors::GridDots() const
{
    if (auto* pSheet = dynamic_cast<COptionsSheet*>(GetSheet()))
        return pSheet->m_view.m_nGridStyle != 0;
    return ZarnSettings().ShowGridAsDots;
}

// Gives the preview the grid style and the active document's layout (null without a main window),
// then creates the seven pickers. Before this the picker pointers are unset, which DoDataExchange
// allows for.
BOOL COptColors::OnInitDialog()
{
    m_pPreview->SetGridStyle(GridDots());
    CMainFrame* pFrame = GetMainFrame();
    m_pPreview->SetLayoutOf(pFrame ? pFrame->GetActiveDoc() : nullptr);
    for (int i = 0; i < 7; ++i)
    {
        m_pPickers[i] = new CColorPicker;
        m_pPickers[i]->Create(kColorItems[i].nId, this, CColorPicker::CurrentCustomColors(), TRUE,
                              FALSE, FALSE);
    }
    Layout();
    return CSheetPage::OnInitDialog();
}

void COptColors::DoDataExchange(CDataExchange* pDX)
{
    for (int i = 0; i < 7; ++i)
    {
        // A picker not created yet is passed over, so its colour keeps the value from CopyIn
        // instead of being read from nothing.
        if (!m_pPickers[i]) continue;
        if (pDX->m_bSaveAndValidate)
            m_crColors[i] = m_pPickers[i]->GetColor();
        else
            m_pPickers[i]->SetColor(m_crColors[i]);
    }
    // The preview takes only the first four colours: page, off page, margins and grid. The grid
    // style is asked for again here because it may have changed on the View page since the last
    // exchange.
    if (!pDX->m_bSaveAndValidate && m_pPreview)
    {
        m_pPreview->SetColors(m_crColors[0], m_crColors[1], m_crColors[2], m_crColors[3]);
        m_pPreview->SetGridStyle(GridDots());
    }
}

// Puts the default colours into the members and from there into the pickers. The settings are
// untouched until ApplyChanges, so Cancel still drops the defaults.
void COptColors::RestoreDefaults()
{
    UpdateData(TRUE);
    for (int i = 0; i < 7; ++i)
        m_crColors[i] = kColorItems[i].crDefault;
    UpdateData(FALSE);
}

// ---- Save ----

COptSave::COptSave() : CSheetPage("Save") {}

void COptSave::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    pTop->Add(new wxCheckBox(this, IDC_OPT_BACKUP,
                             "Create &backup file (.BAK) of previous revision whenever you save a "
                             "diagram"),
              0, wxALL, 6);
    pTop->Add(new wxCheckBox(this, IDC_OPT_AUTOSAVE, "Auto&save all open diagrams periodically"), 0,
              wxALL, 6);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    wxTextCtrl* pEdit = MakeExchangeEdit(this, IDC_OPT_MINUTES);
    pEdit->SetMinSize(wxSize(DU(this, 24, 0).x, -1));
    pRow->Add(pEdit, 0, wxALIGN_CENTER_VERTICAL);
    m_pSpin = new wxSpinButton(this, IDC_OPT_MINUTES_SPIN, wxDefaultPosition, wxDefaultSize,
                               wxSP_VERTICAL | wxSP_ARROW_KEYS);
    // The same 2 to 60 as the check on the typed minutes in DoDataExchange; the two ranges must be
    // changed together.
    m_pSpin->SetRange(2, 60);
    pRow->Add(m_pSpin, 0, wxEXPAND);
    pRow->Add(new wxStaticText(this, wxID_ANY, "minutes between autosaves"), 0,
              wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    pTop->Add(pRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 24);
    auto* pNote = new wxStaticText(
        this, wxID_ANY,
        "Autosave saves each open diagram to its existing file name, as File Save All would, and "
        "does not touch the backup files. With both options on, the backup files keep holding the "
        "revision you last saved yourself.");
    pNote->Wrap(DU(this, 240, 0).x);
    pTop->Add(pNote, 0, wxALL, 6);
    SetSizer(pTop);

    m_pSpin->Bind(wxEVT_SPIN, &COptSave::OnSpin, this);
    // Committed on the click so that the minutes field and its arrows follow the check box without
    // waiting for the page to be left.
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { CommitPageData(); }, IDC_OPT_AUTOSAVE);
    pEdit->Bind(wxEVT_KILL_FOCUS,
                [this](wxFocusEvent& e)
                {
                    e.Skip();
                    CallAfter([this] { CommitPageData(); });
                });
}

BOOL COptSave::OnInitDialog()
{
    m_pSpin->SetValue(m_nMinutes);
    return CSheetPage::OnInitDialog();
}

void COptSave::OnSpin(wxSpinEvent& event)
{
    const int nPos = event.GetPosition();
    if (nPos == m_nMinutes) return;
    // Reads the whole page first, so that the UpdateData(FALSE) below does not put old values over
    // a changed check box. When the typed minutes are refused, the step is dropped.
    if (!UpdateData(TRUE)) return;
    // Must come after UpdateData(TRUE), which sets m_nMinutes from the edit. Stepping up from 10,
    // the exchange reads 10 back and only then does the 11 replace it; the other way round the
    // step would be lost.
    m_nMinutes = nPos;
    UpdateData(FALSE);
}

void COptSave::DoDataExchange(CDataExchange* pDX)
{
    ExchangeCheck(pDX, IDC_OPT_BACKUP, m_bBackup);
    ExchangeCheck(pDX, IDC_OPT_AUTOSAVE, m_bAutoSave);
    DDXX_IntEdit(pDX, IDC_OPT_MINUTES, m_nMinutes, 2, 60, IDS_AUTOSAVE_RANGE);
    // The minutes and the check box have been exchanged by now, so the arrows get current values.
    // The spin button is left alone while saving.
    if (!pDX->m_bSaveAndValidate && m_pSpin)
    {
        m_pSpin->SetValue(m_nMinutes);
        m_pSpin->Enable(m_bAutoSave != 0);
    }
    DDXX_EnableItem(pDX, IDC_OPT_MINUTES, m_bAutoSave);
}

// ---- Branch Labels ----

COptAutoLabel::COptAutoLabel() : CSheetPage("Branch Labels") {}

void COptAutoLabel::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    pTop->Add(
        new wxCheckBox(this, IDC_OPT_AUTOLABEL, "Automatically label &branch (decision) symbols"),
        0, wxALL, 6);
    pTop->Add(MakeLabel(this, IDC_OPT_DEFAULT_LABELS, "Default labels:"), 0, wxLEFT | wxTOP, 6);
    // The four corner edits around the picture.
    auto* pGrid = new wxFlexGridSizer(3, 4, 4);
    // Makes an edit for a single centred character; the limit of 1 matches the one used for the
    // exchange.
    auto corner = [this](int nId)
    {
        auto* pEdit = new wxTextCtrl(this, nId, wxEmptyString, wxDefaultPosition,
                                     wxSize(DU(this, 14, 0).x, -1), wxTE_CENTRE);
        pEdit->SetMaxLength(1);
        return pEdit;
    };
    // Nine cells in three rows, filled from left to right: the edits go to the middle of each
    // side, the picture to the centre, and empty spacers hold the four corners. Leaving out a
    // spacer would shift everything after it.
    pGrid->AddSpacer(0);
    pGrid->Add(corner(IDC_OPT_CORNER_TOP), 0, wxALIGN_CENTER);
    pGrid->AddSpacer(0);
    pGrid->Add(corner(IDC_OPT_CORNER_LEFT), 0, wxALIGN_CENTER_VERTICAL);
    pGrid->Add(new wxStaticBitmap(this, wxID_ANY, LoadSysColorResourceBitmap(IDB_DECISION_CORNERS)),
               0, wxALIGN_CENTER);
    pGrid->Add(corner(IDC_OPT_CORNER_RIGHT), 0, wxALIGN_CENTER_VERTICAL);
    pGrid->AddSpacer(0);
    pGrid->Add(corner(IDC_OPT_CORNER_BOTTOM), 0, wxALIGN_CENTER);
    pGrid->AddSpacer(0);
    pTop->Add(pGrid, 0, wxALL, 12);
    auto* pNote = MakeLabel(this, IDC_OPT_AUTOLABEL_NOTE,
                            "Enter a character in any of the four corners, for example y and n, "
                            "or T and F.");
    pNote->Wrap(DU(this, 220, 0).x);
    pTop->Add(pNote, 0, wxALL, 6);
    SetSizer(pTop);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { CommitPageData(); }, IDC_OPT_AUTOLABEL);
}

// Splits the stored text into the four edits, clockwise from the right: field 1 is right, 2
// bottom, 3 left and 4 top. The text "\sect y\sect n\sect a\sect b" gives y on the right, n at the
// bottom, a on the left and b on top. The page must be filled again afterwards for its edits to
// show the result.
void COptAutoLabel::SetDecisionText(const CString& text)
{
    m_strText = text;
    GetNthField(text, kOptionsSect, 1, m_strRight);
    GetNthField(text, kOptionsSect, 2, m_strBottom);
    GetNthField(text, kOptionsSect, 3, m_strLeft);
    GetNthField(text, kOptionsSect, 4, m_strTop);
}

void COptAutoLabel::DoDataExchange(CDataExchange* pDX)
{
    ExchangeCheck(pDX, IDC_OPT_AUTOLABEL, m_bAutoLabel);
    ExchangeText(pDX, IDC_OPT_CORNER_RIGHT, m_strRight, 1);
    ExchangeText(pDX, IDC_OPT_CORNER_BOTTOM, m_strBottom, 1);
    ExchangeText(pDX, IDC_OPT_CORNER_LEFT, m_strLeft, 1);
    ExchangeText(pDX, IDC_OPT_CORNER_TOP, m_strTop, 1);
    if (pDX->m_bSaveAndValidate)
    {
        // The text is built anew from the four edits, so nothing of the earlier text is carried
        // over. The field numbers must match those in SetDecisionText, or the labels would change
        // sides at the next opening.
        m_strText.Empty();
        SetNthField(m_strText, kOptionsSect, 1, m_strRight, 4095);
        SetNthField(m_strText, kOptionsSect, 2, m_strBottom, 4095);
        SetNthField(m_strText, kOptionsSect, 3, m_strLeft, 4095);
        SetNthField(m_strText, kOptionsSect, 4, m_strTop, 4095);
    }
    for (int nId :
         {IDC_OPT_CORNER_TOP, IDC_OPT_CORNER_RIGHT, IDC_OPT_CORNER_BOTTOM, IDC_OPT_CORNER_LEFT})
    {
        // The check box was exchanged at the top, so the edits follow its current state in both
        // directions. They are hidden as well as disabled, while the caption and the note below
        // are only disabled.
        DDXX_EnableItem(pDX, nId, m_bAutoLabel);
        DDXX_ShowItem(pDX, nId, m_bAutoLabel);
    }
    DDXX_EnableItem(pDX, IDC_OPT_DEFAULT_LABELS, m_bAutoLabel);
    DDXX_EnableItem(pDX, IDC_OPT_AUTOLABEL_NOTE, m_bAutoLabel);
}

// ---- the sheet ----

COptionsSheet::COptionsSheet(wxWindow* pParent, int nStartPage)
    : CSheetFrame(SheetString(IDS_OPT_CAPTION), pParent, nStartPage, FALSE)
{
    // The order of these calls sets the page numbers that nStartPage and OptionsLastPage use.
    // Branch Labels comes last, so leaving it out does not renumber the others.
    AddPage(&m_general);
    AddPage(&m_view);
    AddPage(&m_zoom);
    AddPage(&m_colors);
    AddPage(&m_save);
    // Read once, from the stored setting. Ticking the matching item on the General page therefore
    // adds the page only the next time the sheet is opened.
    m_bBranchLabels = ZarnSettings().EnableOldBranchLabels != 0;
    if (m_bBranchLabels) AddPage(&m_autoLabel);
    SetHelpTopic(kOptionsHelpTopic);
    SetContextHelpButton();
}

// Fills the members of the pages from cfg. It must run before the sheet is shown and before
// ApplyChanges, which writes the members of all pages back, including those of pages the user did
// not visit.
void COptionsSheet::CopyIn(const CZarnSettings& cfg)
{
    m_general.m_nUnits = cfg.Metric ? 1 : 0;
    m_general.m_nScaleImport = cfg.ScaleImport;
    for (int i = 0; i < kOptGeneralItems; ++i)
        m_general.m_bItems[i] = cfg.*kGeneralItems[i].pSetting;
    // Replaces the raw value the loop has just copied: only a DisplayQuality of 1 counts as
    // ticked.
    m_general.m_bItems[kDisplayQualityItem] = cfg.DisplayQuality == 1;

    m_view.m_nGridStyle = cfg.ShowGridAsDots ? 1 : 0;
    // In the order of the VIEW_ constants. The style bar is turned round, since the setting says
    // collapsed while the item says shown.
    const int view[kOptViewItems] = {
        cfg.ShowStatusBar, cfg.ShowStdToolBar, cfg.ShowPropertyBar,      !cfg.CollapsedStyleBar,
        cfg.ShowRulers,    cfg.ShowPage,       cfg.ShowConnectionPoints, cfg.ShowConnectionGuides};
    for (int i = 0; i < kOptViewItems; ++i)
        m_view.m_bItems[i] = view[i] ? 1 : 0;

    for (int i = 0; i < 6; ++i)
        m_zoom.m_nZoom[i] = cfg.Zoom[i];
    m_zoom.m_fScreenHeight = cfg.ScreenHeight;

    for (int i = 0; i < 7; ++i)
        m_colors.m_crColors[i] = cfg.*kColorSettings[i];

    m_save.m_bBackup = cfg.AutoBackup;
    m_save.m_bAutoSave = cfg.AutoSave;
    m_save.m_nMinutes = cfg.AutoSaveMinutes;

    // Copied even when the Branch Labels page was not added: ApplyChanges writes these members
    // back in any case, and would otherwise overwrite the stored labels with unset ones.
    m_autoLabel.m_bAutoLabel = cfg.AutoLabelDecision;
    m_autoLabel.SetDecisionText(cfg.AutoLabelDecisionTxt);
}

// Writes the members of the pages into the settings. Where a change needs follow-up work, the old
// value is compared before it is overwritten; full repaints and the style bar are only noted in
// flags, so that several changes lead to one repaint at the end. It works without a main window
// too: the settings are then set directly and the work on the window is left out.
void COptionsSheet::ApplyChanges()
{
    CZarnSettings& cfg = ZarnSettings();
    CMainFrame* pFrame = GetMainFrame();
    const int* pGeneral = m_general.m_bItems;
    const int* pView = m_view.m_bItems;
    bool bRepaint = false;
    bool bStyleBar = false;

    // Rows 19 and 18 of kGeneralItems. They are compared here because the loop over the general
    // items further down overwrites both settings; after it no difference would be left to see.
    const bool bCaptions = pGeneral[19] != cfg.FullPathCaptions;
    const bool bWorkspace = pGeneral[18] != cfg.LimitedWorkspace;

    // The bars flip through the main window's own switches.
    if ((pView[VIEW_STD_TOOLBAR] != 0) != (cfg.ShowStdToolBar != 0))
    {
        // The call reverses the present state, so it may be made only when the item and the
        // setting differ; an extra call would undo the choice.
        if (pFrame)
            pFrame->OnShowStandardToolbar();
        else
            cfg.ShowStdToolBar = pView[VIEW_STD_TOOLBAR];
    }
    if ((pView[VIEW_PROPERTY_BAR] != 0) != (cfg.ShowPropertyBar != 0))
    {
        if (pFrame)
            pFrame->OnShowPropertyBar();
        else
            cfg.ShowPropertyBar = pView[VIEW_PROPERTY_BAR];
    }
    // Equal means different here, because the item says shown and the setting says collapsed.
    // Ticked (1) with a collapsed bar (1) needs a flip, as does unticked (0) with an open bar (0).
    if ((pView[VIEW_STYLE_BAR] != 0) == (cfg.CollapsedStyleBar != 0))
    {
        if (pFrame)
            pFrame->OnCollapseStyleBar();
        else
            cfg.CollapsedStyleBar = !pView[VIEW_STYLE_BAR];
    }
    if (pView[VIEW_STATUS_BAR] != cfg.ShowStatusBar)
    {
        cfg.ShowStatusBar = pView[VIEW_STATUS_BAR];
        if (pFrame) pFrame->ShowStatusBarBySetting();
    }
    if (pView[VIEW_RULERS] != cfg.ShowRulers)
    {
        cfg.ShowRulers = pView[VIEW_RULERS];
        if (pFrame) pFrame->ShowRulersInAllViews();
    }
    if (pView[VIEW_CONPTS] != cfg.ShowConnectionPoints || pView[VIEW_PAGE] != cfg.ShowPage)
    {
        cfg.ShowConnectionPoints = pView[VIEW_CONPTS];
        cfg.ShowPage = pView[VIEW_PAGE];
        bRepaint = true;
    }
    cfg.ShowConnectionGuides = pView[VIEW_GUIDES];

    bool bZoom = false;
    for (int i = 0; i < 6; ++i)
        if (m_zoom.m_nZoom[i] != cfg.Zoom[i])
        {
            cfg.Zoom[i] = m_zoom.m_nZoom[i];
            bZoom = true;
        }
    // Called once, after all six presets are stored.
    if (bZoom) ApplyZoomPresets();

    // Kept from before the write, to tell below whether the drawing quality has changed.
    const int nOldQuality = cfg.DisplayQuality;
    for (int i = 0; i < kOptGeneralItems; ++i)
        if (i != kDisplayQualityItem) cfg.*kGeneralItems[i].pSetting = pGeneral[i];
    cfg.ScaleImport = m_general.m_nScaleImport;
    cfg.DisplayQuality = pGeneral[kDisplayQualityItem] ? 1 : 0;
    if (cfg.DisplayQuality != nOldQuality) bRepaint = bStyleBar = true;

    // The new height is stored before the scroll sizes are worked out again, since they are
    // recalculated from the settings and not from the sheet.
    if (m_zoom.m_fScreenHeight != cfg.ScreenHeight)
    {
        cfg.ScreenHeight = m_zoom.m_fScreenHeight;
        RecalcAllScrollSizes();
        bRepaint = true;
    }
    if (m_general.m_nUnits != (cfg.Metric ? 1 : 0))
    {
        cfg.Metric = m_general.m_nUnits;
        UpdateAllPageSetups();
        bRepaint = true;
    }
    if (m_view.m_nGridStyle != (cfg.ShowGridAsDots ? 1 : 0))
    {
        cfg.ShowGridAsDots = m_view.m_nGridStyle;
        bRepaint = true;
    }
    const COLORREF* pColors = m_colors.m_crColors;
    if (pColors[0] != cfg.PageColor)
    {
        cfg.PageColor = pColors[0];
        bRepaint = true;
    }
    if (pColors[6] != cfg.ConPtColor)
    {
        CZarnDoc* pDoc = pFrame ? pFrame->GetActiveDoc() : nullptr;
        // Only a notice that the active document has its connection points switched off. The new
        // colour is stored all the same.
        if (pDoc && !pDoc->m_bEnableConPts) FormatMessageBoxId(MB_OK, IDS_CONPT_COLOR_UNUSED);
        cfg.ConPtColor = pColors[6];
        bRepaint = true;
    }
    // The handles are drawn in the colours of the settings: a repaint
    // shows the new ones.
    for (int i : {4, 5, 1, 2, 3})
        if (pColors[i] != cfg.*kColorSettings[i])
        {
            cfg.*kColorSettings[i] = pColors[i];
            bRepaint = true;
        }

    // Compared before the two settings are overwritten just below. The timer is restarted only for
    // a change of the minutes or of the autosave switch, and only once the new values are in
    // place.
    const bool bAutoSave =
        m_save.m_nMinutes != cfg.AutoSaveMinutes || m_save.m_bAutoSave != cfg.AutoSave;
    cfg.AutoSaveMinutes = m_save.m_nMinutes;
    cfg.AutoBackup = m_save.m_bBackup;
    cfg.AutoLabelDecision = m_autoLabel.m_bAutoLabel;
    cfg.AutoSave = m_save.m_bAutoSave;
    cfg.AutoLabelDecisionTxt = m_autoLabel.GetDecisionText();

    if (bAutoSave && pFrame) pFrame->RestartAutoSaveTimer();
    if (bCaptions) UpdateAllCaptions();
    if (bWorkspace) RecalcAllScrollSizes();
    if (bRepaint && pFrame) pFrame->UpdateAllDocViews();
    // Only a changed drawing quality leads here. CollapsedStyleBar already has its new value from
    // above, so a bar collapsed in this same sheet gets just the toolbar's picker redrawn, and an
    // open one is rebuilt if it exists.
    if (bStyleBar)
    {
        if (cfg.CollapsedStyleBar)
        {
            if (wxWindow* pPicker = FindToolbarControl(36565)) pPicker->Refresh();
        }
        else if (StyleBarHooks().HasStyleBar())
            StyleBarHooks().RebuildStyleBar(TRUE, TRUE);
    }
    // Saved last, when all the settings have their new values. Without a main window or a profile
    // the changes last only as long as the program runs.
    if (pFrame && pFrame->GetProfile()) CfgSaveAll(*pFrame->GetProfile());
}

BOOL COptionsSheet::OnInitDialog()
{
    return TRUE;
}

// Remembers the page in front when the sheet goes away, after Cancel as well as after OK.
void COptionsSheet::OnDestroy()
{
    OptionsLastPage() = GetActiveIndex();
}

// Shows the sheet at the given page and returns DoModal's result. CopyIn has to come before
// DoModal, as the pages fill their controls from the members it sets. With any result other than
// IDOK the sheet and its members are simply discarded.
int RunOptionsSheet(int nInitialPage)
{
    DiagLog("USER  Modify preferences\n");
    CloseActiveViewText();
    COptionsSheet sheet(GetMainFrame(), nInitialPage);
    sheet.CopyIn(ZarnSettings());
    const int nResult = sheet.DoModal();
    if (nResult == IDOK) sheet.ApplyChanges();
    return nResult;
}

// Sets the hook through which the rest of the program opens the sheet, so it must run before the
// first use of runOptions. The sheet's result is not passed on to the hook's caller.
void InstallOptionsSheet()
{
    SettingsSheets().runOptions = [](int nPage) { RunOptionsSheet(nPage); };
}
