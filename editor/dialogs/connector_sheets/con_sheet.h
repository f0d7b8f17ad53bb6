// The connector property sheets. CCTabSheet holds what its pages edit: a
// working connector record with the style-only values around it and the
// change mask that every page sets. The pages never touch the document;
// the sheet hands record and mask over when the user applies.
// CCPTabSheet edits the selected connectors (Connector Properties);
// CCSTabSheet defines the document's connector styles (Define Connector
// Styles), with a sample, a style picker and a style list left of the
// pages and New, Copy, Rename and Delete in the button row.
#pragma once

#include "editor/dialogs/connector_sheets/con_pages.h"
#include "editor/dialogs/common/sheet_frame.h"
#include "editor/model/attributes/con_attribs.h"
#include "editor/model/attributes/prop_masks.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/ui/messages/msgbox_types.h"

#include <functional>

class CZarnDoc;
class CConStyle;
class CConStylesLibrary;
class CConStylePicker;
class CStyleSampleButton;
class CStyleSheetListBox;

// The pages by their place in a full sheet.
enum : int
{
    CONPAGE_GENERAL = 0,
    CONPAGE_LINE,
    CONPAGE_ENDS,
    CONPAGE_BEHAVIORS,
    CONPAGE_AUTOLABEL,
    CONPAGE_STAMP,
};

// The sheets' modes.
enum : int
{
    CONSHEET_PROPERTIES = 1,
    CONSHEET_STYLES = 2,
};

enum : DWORD
{
    HELP_CON_STYLES = 309,
    HELP_CON_PROPS = 310,
};

// The value of "<All>" in the styles sheet.
constexpr int kAllConStyles = -3;
// The longest automatic label text a connector style keeps.
constexpr int kMaxConLabelText = 512;

// The pages that were active when each sheet last closed.
extern int s_nLastConPropsPage;
extern int s_nLastConStylesPage;

class CCTabSheet : public CSheetFrame
{
public:
    CCTabSheet(UINT nCaptionId, int nMode, wxWindow* pParent, int nFirstPage, CZarnDoc* pDoc);

    CConStyleMask& GetMask() { return m_mask; }
    CConAttribs& GetSheetConAttribs() { return m_attr; }
    // Every flag of the mask to the value, then the applying button.
    void ResetChanges(int value);
    bool HasChanges() const;
    // The button that applies (OK in style mode, Apply in property mode)
    // is enabled exactly while there are changes.
    void UpdateApplyButton();
    bool IsStyleMode() const { return m_nMode == CONSHEET_STYLES; }
    bool IsAllStyles() const { return IsStyleMode() && m_nStyle == kAllConStyles; }
    CConStyle* GetCurStyle() const;
    CConAttribs* GetCurStyleAttribs() const;
    // Shows the sheet's values again in its own controls and the active page.
    void ReloadSheetAndPage();
    // Leaves without applying.
    virtual void CancelSheet() { EndDialog(IDCANCEL); }

    CZarnDoc* m_pDoc = nullptr;
    int m_nStyle = -1;
    CConAttribs m_attr;
    BOOL m_bFromSelection = 0;
    BOOL m_bStylesDiffer = 0;
    BOOL m_bLen1Differs = 0;
    BOOL m_bLen2Differs = 0;
    BOOL m_bWidthDiffers = 0;
    BOOL m_bEndBorderDiffers = 0;
    BOOL m_bFlowSizeDiffers = 0;
    BOOL m_bFlowSpacingDiffers = 0;
    BOOL m_bFlowBorderDiffers = 0;
    CString m_strDescription;
    CString m_strCategory;
    BOOL m_bAutoLabel = 0;
    CString m_strAutoLabelText;
    int m_nAutoLabelPos = 1;
    BOOL m_bStamp = 0;
    int m_nStampLength = 0;
    int m_nStampAngle = 90;
    BOOL m_bHasButton = 0;
    BOOL m_bInMenu = 0;
    CConStyleMask m_mask;
    CConStylesLibrary* m_pStyles = nullptr;
    int m_nMode = CONSHEET_PROPERTIES;

    CCTabGeneral m_general;
    CCTabLine m_line;
    CCTabEnds m_ends;
    CCTabBehaviors m_behaviors;
    CCTabAutoLabel m_autoLabel;
    CCTabFragment m_fragment;

protected:
    // General, Line, Ends and Behaviors, and in style mode Auto-Label and
    // Stamp.
    void AddPages();
    // In style mode OK becomes Apply and Cancel becomes Close.
    void LayoutButtons();
    // Checks and stores the active page's and the sheet's values; FALSE
    // when one was refused (the focus is on it).
    BOOL ValidatePages();
};

class CCPTabSheet : public CCTabSheet
{
public:
    // pDiffers: style, end-1 length, end-2 length, width, end border, flow
    // size, flow spacing, flow border (NULL: none differ).
    CCPTabSheet(wxWindow* pParent, CZarnDoc* pDoc, int nStyle, const CConAttribs& attribs,
                int nFirstPage, BOOL bFromSelection, const BOOL* pDiffers, const CRect& rcCon);

    // OK and Apply: hands the changes to the document; FALSE when a value
    // was refused (nothing applied).
    BOOL ApplyToSelection();
    void CancelSheet() override { EndDialog(IDCANCEL); }

    CRect m_rcCon;
    BOOL m_bFirstApply = TRUE;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnApplyNow() override;
    void OnDestroy() override;

private:
    void PlaceSheet();
};

class CCSTabSheet : public CCTabSheet
{
public:
    CCSTabSheet(wxWindow* pParent, CZarnDoc* pDoc, int nStyle);

    // Applying the record to the shown style or to "<All>"; FALSE when the
    // category list is full or a value was refused.
    BOOL ApplyStyle();
    // Before the shown style is left: TRUE when it may be.
    BOOL ConfirmLeaveStyle();
    void SelectStyle(int nIndex);
    void LoadRecord(const CConAttribs* pAttribs);
    void ChangeStyle(int nIndex);
    void FillStyleList();
    // Selects the list entry of a style index ("<All>" for -3).
    void SelectListEntry(int nIndex);
    void OnAddStyle();
    void OnCopyStyle();
    void OnRenameStyle();
    void OnDeleteStyle();
    void CancelSheet() override;
    // The style-name dialog; IDOK with the name. Tests replace it.
    std::function<int(BOOL bCopy, BOOL bRename, CString& strName)> m_askName;

    CStyleSampleButton* m_pSample = nullptr;
    CConStylePicker* m_pPicker = nullptr;
    CStyleSheetListBox* m_pList = nullptr;
    BOOL m_bSampleAll = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void CreateStyleControls();
    void CreateStyleButtons();
    int AskName(BOOL bCopy, BOOL bRename, CString& strName);
    void AfterAddStyle(const CString& strName, bool bToGeneral);
    BOOL m_bHadNoStyle = 0;
};

// Runs Connector Properties on the selected connectors (the arguments as
// IZarnDialogs::RunConnectorSheet gives them); the button that closed it.
int RunConPropsSheet(CZarnDoc& doc, int nStyle, const CConAttribs& attribs, BOOL bSeveral,
                     const BOOL* pDiffers, const RECT* prcEnds, wxWindow* pParent);
// Runs Define Connector Styles on the style; the button that closed it.
int RunConStylesSheet(CZarnDoc& doc, int nStyle, wxWindow* pParent);
