// Tools > Options: the program-wide settings that belong to no diagram, on
// six pages (General, View, Zoom, Colors, Save and, while old branch labels
// are enabled, Branch Labels). The sheet works on copies: RunOptionsSheet
// copies the settings into the pages, runs the sheet, and only after OK
// stores what changed, applies the side effects in a fixed order (bars,
// rulers, zoom presets, repaints, timers, captions) and saves the settings.
#pragma once

#include "editor/dialogs/common/sheet_frame.h"
#include "editor/model/common/zarn_settings.h"

class CCheckListCtrl;
class CColorPicker;
class CPagePreviewButton;
class wxSpinButton;
class wxSpinEvent;

// Control ids of the pages.
enum : int
{
    IDC_OPT_CHECKLIST = 2618,
    IDC_OPT_ENGLISH = 2140,
    IDC_OPT_METRIC = 2141,
    IDC_OPT_SCALE = 1208,
    IDC_OPT_SCALE_SPIN = 1217,
    IDC_OPT_GRID_LINES = 2139,
    IDC_OPT_GRID_DOTS = 2123,
    IDC_OPT_ZOOM1 = 3012,
    IDC_OPT_SCREEN_HEIGHT = 2133,
    IDC_OPT_PAGE_COLOR = 1290,
    IDC_OPT_OFFPAGE_COLOR = 1234,
    IDC_OPT_MARGINS_COLOR = 1293,
    IDC_OPT_GRID_COLOR = 1295,
    IDC_OPT_HANDLE_COLOR = 1311,
    IDC_OPT_RESHAPE_COLOR = 1327,
    IDC_OPT_CONPT_COLOR = 1312,
    IDC_OPT_PREVIEW = 1239,
    IDC_OPT_RESTORE_DEFAULTS = 1240,
    IDC_OPT_BACKUP = 2563,
    IDC_OPT_AUTOSAVE = 2566,
    IDC_OPT_MINUTES = 2574,
    IDC_OPT_MINUTES_SPIN = 2577,
    IDC_OPT_AUTOLABEL = 2604,
    IDC_OPT_DEFAULT_LABELS = 2605,
    IDC_OPT_CORNER_TOP = 2606,
    IDC_OPT_CORNER_BOTTOM = 2607,
    IDC_OPT_CORNER_LEFT = 2608,
    IDC_OPT_CORNER_RIGHT = 2609,
    IDC_OPT_AUTOLABEL_NOTE = 2612,
};

constexpr DWORD kOptionsHelpTopic = 311;
constexpr int kOptGeneralItems = 23;
constexpr int kOptViewItems = 8;

class COptGeneral : public CSheetPage
{
public:
    COptGeneral();
    void DoDataExchange(CDataExchange* pDX) override;
    // One step of the scale's spin: up adds 5 below 500, down takes 5 above 5.
    void StepScale(bool bUp);

    int m_nUnits = 0; // 0 inches, 1 centimetres
    int m_nScaleImport = 100;
    int m_bItems[kOptGeneralItems] = {};

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    CCheckListCtrl* m_pList = nullptr;
};

class COptView : public CSheetPage
{
public:
    COptView();
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nGridStyle = 1; // 0 lines, 1 dots
    int m_bItems[kOptViewItems] = {};

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    CCheckListCtrl* m_pList = nullptr;
};

class COptZoom : public CSheetPage
{
public:
    COptZoom();
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nZoom[6] = {};
    int m_bZoomModified[6] = {};
    float m_fScreenHeight = 9.0f;
    int m_bHeightModified = 0;

protected:
    void CreateControls() override;
};

class COptColors : public CSheetPage
{
public:
    COptColors();
    ~COptColors() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // "Restore Defaults": the seven colours back to the program's.
    void RestoreDefaults();
    CPagePreviewButton* GetPreview() const { return m_pPreview; }

    // Page, off page, margins, grid, handles, reshape handles, connection
    // points.
    COLORREF m_crColors[7] = {};

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    BOOL GridDots() const;
    CColorPicker* m_pPickers[7] = {};
    CPagePreviewButton* m_pPreview = nullptr;
};

class COptSave : public CSheetPage
{
public:
    COptSave();
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bBackup = 0;
    int m_bAutoSave = 0;
    int m_nMinutes = 10;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    void OnSpin(wxSpinEvent& event);
    wxSpinButton* m_pSpin = nullptr;
};

class COptAutoLabel : public CSheetPage
{
public:
    COptAutoLabel();
    void DoDataExchange(CDataExchange* pDX) override;
    // The stored text, its fields 1 to 4 split into the corners; a save
    // of the page builds it again from the corners.
    void SetDecisionText(const CString& text);
    const CString& GetDecisionText() const { return m_strText; }

    int m_bAutoLabel = 1;
    CString m_strRight, m_strBottom, m_strLeft, m_strTop;
    CString m_strText;

protected:
    void CreateControls() override;
};

class COptionsSheet : public CSheetFrame
{
public:
    // The Branch Labels page is added only while old branch labels are
    // enabled; a start page it does not have opens page 0.
    COptionsSheet(wxWindow* pParent, int nStartPage);

    // The settings into the pages, with the inverted ones inverted.
    void CopyIn(const CZarnSettings& cfg);
    // After OK: stores what changed, applies the side effects in order and
    // saves every setting (when the main window has a profile).
    void ApplyChanges();

    COptGeneral m_general;
    COptView m_view;
    COptZoom m_zoom;
    COptColors m_colors;
    COptSave m_save;
    COptAutoLabel m_autoLabel;
    bool m_bBranchLabels = false;

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
};

// Runs the sheet on the page with the main window as parent; after OK the
// changes are applied. Returns the button that closed it.
int RunOptionsSheet(int nInitialPage);
// Installs RunOptionsSheet behind Options... and Set... of the Zoom menu.
void InstallOptionsSheet();
