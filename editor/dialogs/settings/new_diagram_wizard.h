// The New Diagram Wizard that File New runs on a document made from a
// template: a page for each variant group of the template (a list of the
// group's variants beside the chosen one's preview), a page of gradient
// fill and drop shadow presets over a sample, and a page of font, relative
// font size, line spacing and wrapping over a font sample. Back, Next and
// Finish follow the page's place. The choices are remembered in the
// profile's "Wizard" section (the variants in "Variants"); Finish restyles
// the new document with them, Cancel abandons it.
#pragma once

#include "editor/dialogs/common/sheet_frame.h"
#include "editor/model/attributes/fill_effect.h"
#include "editor/model/attributes/shadow_effect.h"
#include "platform/base/cstring.h"
#include "platform/base/global_memory.h"

#include <memory>

class CAppProfile;
class CFigurePreviewWnd;
class CFontSampleWnd;
class CStylePreviewWnd;
class CVariantSet;
class CZarnDoc;
class wxSpinButton;
class wxWindow;

enum : int
{
    IDD_WIZARD_VARIANT = 265,
    IDD_WIZARD_OPTIONS = 268,
    IDD_WIZARD_EFFECTS = 286,
    // Every page.
    IDC_WIZ_PICTURE = 2672,
    IDC_WIZ_INTRO = 2673,
    // A variant group's page.
    IDC_WIZ_GROUP_LABEL = 1329,
    IDC_WIZ_VARIANTS = 2671,
    IDC_WIZ_PREVIEW = 1225,
    // The effects page.
    IDC_WIZ_FILLS = 2818,
    IDC_WIZ_SHADOWS = 2670,
    IDC_WIZ_STYLE_PREVIEW = 2150,
    // The font and spacing page.
    IDC_WIZ_FONT_SAMPLE = 1239,
    IDC_WIZ_FONT = 1306,
    IDC_WIZ_FONT_SIZE = 2141,
    IDC_WIZ_FONT_SIZE_SPIN = 2661,
    IDC_WIZ_SPACING_MODE = 2144,
    IDC_WIZ_SPACING_LABEL = 2680,
    IDC_WIZ_SPACING_VALUE = 2140,
    IDC_WIZ_SPACING_SPIN = 1335,
    IDC_WIZ_WRAP = 2681,
};

enum : UINT
{
    IDS_WIZARD_CAPTION = 796,
    IDS_WIZARD_AS_IS = 807,
    IDS_WIZARD_SAMPLE_TEXT = 808,
    IDS_WIZARD_FONT_SIZE_RANGE = 810,
    // Help topics of the wizard and of Apply Color Scheme.
    IDH_NEW_DIAGRAM_WIZARD = 316,
    IDH_APPLY_COLOR_SCHEME = 322,
};

class CWizardSheet;

// The wizard's texts by number, registered on first use.
CString WizardString(UINT nId);

// The page of one variant group.
class CWizardPropertyPage : public CSheetPage
{
public:
    explicit CWizardPropertyPage(int nGroup);
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nGroup;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    wxWindow* m_pPlace = nullptr;
    CFigurePreviewWnd* m_pPreview = nullptr;
    HGLOBAL m_hShown = nullptr;
};

// Gradient fill and drop shadow.
class CWizardPropertyPageFx : public CSheetPage
{
public:
    CWizardPropertyPageFx();
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The fill colour and the scheme text colour from the chosen variant of
    // the "Color" group: 0x800000 and 0 unless its name is a known scheme.
    void DeriveSchemeColors();
    // A preset picked in one of the two lists.
    void OnPresetChosen(int nListId);

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    wxWindow* m_pPlace = nullptr;
    CStylePreviewWnd* m_pPreview = nullptr;
};

// Font, font size change, line spacing and wrapping.
class CWizardPropertyPageOpt : public CSheetPage
{
public:
    CWizardPropertyPageOpt();
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // A new line spacing mode chosen: its starting value and the spin.
    void OnModeChosen();
    void StepValue(bool bUp);
    void OnSizeSpin();
    // The sample in the chosen font, or in the font named (with the sample
    // text when bSelected).
    void UpdateFontSample();
    void ShowFontSample(const CString& name, BOOL bSelected);

    int m_bValueEdited = 0;
    int m_bSizeEdited = 0;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    void SetValueSpin();
    wxWindow* m_pPlace = nullptr;
    CFontSampleWnd* m_pSample = nullptr;
    wxSpinButton* m_pValueSpin = nullptr;
    wxSpinButton* m_pSizeSpin = nullptr;
};

class CWizardSheet : public CSheetFrame
{
public:
    // The pages for the set's groups, then effects and font; the "Wizard"
    // values are read from the profile (defaults without one). pDoc is the
    // new document the choices are for.
    CWizardSheet(CVariantSet& set, CZarnDoc* pDoc, const CAppProfile* pProfile,
                 wxWindow* pParent = nullptr, int nFirstPage = 0);
    ~CWizardSheet() override;

    // The "Wizard" values; stored values out of range are clamped.
    void LoadSettings(const CAppProfile& profile);
    // Every "Wizard" value and the variant choices.
    void SaveSettings(CAppProfile& profile) const;
    // The chosen variants, then the choices, on the document.
    void ApplyToDocument(CZarnDoc& doc) const;
    // Back, Next and Finish for the page at the index.
    void SetButtonsForPage(int nPage);

    CVariantSet& m_set;
    CZarnDoc* m_pDoc;
    int m_nFontSizeChange = 0;
    int m_nSpacingValue = 0;
    int m_nSpacingMode = 0;
    BOOL m_bWrap = FALSE;
    CString m_strFontName;
    CFillEffect m_fill;
    CShadowEffect m_shadow;
    COLORREF m_crSchemeText = 0;
    int m_nPages = 0;

private:
    std::unique_ptr<CWizardPropertyPage> m_pGroupPages[3];
    CWizardPropertyPageFx m_effects;
    CWizardPropertyPageOpt m_options;
};

// File New's wizard on the new document made from the template: TRUE when
// it was finished (the choices are applied and remembered), FALSE when it
// was cancelled. The variants are looked for in the folder (NULL: the
// program's Variants folder); without a profile nothing is remembered.
BOOL RunNewDiagramWizard(CZarnDoc& doc, const char* pszTemplatePath, CAppProfile* pProfile,
                         const char* pszVariantsFolder = nullptr);
