// The figure and label property sheets. CFTabSheet holds what its pages
// edit: a working attribute record with the style-only values around it,
// the texts, a working connection-point list and the change mask that
// every page sets. The pages never touch the document; the sheet hands
// record and mask over when the user applies. CFPTabSheet edits the
// selected figures or labels (Properties); CFSTabSheet defines the
// document's figure or label styles (Define Styles), with a sample, a
// style picker and a style list left of the pages.
//
// The pages, in their order: General, Text, Connections (not for labels),
// Behaviors, Auto-Label (figure styles only) and Fill. General is built
// here; the others come from MakeFigSheetPage, which answers NULL for a
// page number it does not know.
#pragma once

#include "editor/dialogs/figure_sheets/fig_page_general.h"
#include "editor/dialogs/common/sheet_frame.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/attributes/fig_attribs.h"
#include "editor/model/attributes/prop_masks.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/global_memory.h"

#include <functional>
#include <memory>

class CZarnDoc;
class CFigStyle;
class CFigStylesLibrary;
class CFigureSymbol;
class CFigurePreviewWnd;
class CStylePicker;
class CStyleSheetListBox;

// The pages by their place in a full sheet.
enum : int
{
    FIGPAGE_GENERAL = 0,
    FIGPAGE_TEXT,
    FIGPAGE_CONNECT,
    FIGPAGE_BEHAVIORS,
    FIGPAGE_AUTOLABEL,
    FIGPAGE_FILL,
    FIGPAGE_COUNT,
};

// The sheets' modes.
enum : int
{
    FIGSHEET_PROPERTIES = 1,
    FIGSHEET_STYLES = 2,
};

// The help topics of the four sheets.
enum : DWORD
{
    HELP_FIG_STYLES = 305,
    HELP_FIG_PROPS = 306,
    HELP_LABEL_STYLES = 307,
    HELP_LABEL_PROPS = 308,
};

// The value of "<All>" in a styles sheet.
constexpr int kAllStyles = -3;
// Texts the sheets keep are cut to this many characters.
constexpr int kMaxSheetText = 4095;

class CFTabSheet;
// The page of slot nPage (one of FIGPAGE_* but General) for the sheet;
// NULL for any other slot.
std::unique_ptr<CSheetPage> MakeFigSheetPage(int nPage, CFTabSheet& sheet);

// The pages that were active when each sheet last closed.
extern int s_nLastFigPropsPage;
extern int s_nLastFigStylesPage;
extern int s_nLastLabelStylesPage;

class CFTabSheet : public CSheetFrame
{
public:
    CFTabSheet(UINT nCaptionId, int nMode, BOOL bLabel, wxWindow* pParent, int nFirstPage,
               CZarnDoc* pDoc);
    ~CFTabSheet() override;

    CFigStyleMask& GetChangeMask() { return m_mask; }
    // Every flag of the mask and m_bChangeAll to the value, then the
    // applying button.
    void ResetChanges(int value);
    bool HasChanges() const;
    // The button that applies (OK in style mode, Apply in property mode)
    // is enabled exactly while there are changes.
    void UpdateApplyButton();
    // The number of text boxes of the record's symbol; 0 without one.
    int GetTextBoxCount() const;
    CFigureSymbol* GetSymbol() const;
    bool IsStyleMode() const { return m_nMode == FIGSHEET_STYLES; }
    // Frees the pending picture unless the record holds it; clears it.
    void DropPendingPicture();
    // Takes a new pending picture, freeing the previous one.
    void SetPendingPicture(HGLOBAL hPicture);
    // Shows the sheet's values again in its own controls and the active page.
    void ReloadSheetAndPage();

    // A page changed something the sheet's sample shows.
    virtual void RefreshSample() {}
    // The Text page was entered or left.
    virtual void SetSampleTextMode(int /*bLabel*/) {}
    // Leaves without applying.
    virtual void CancelSheet() { EndDialog(IDCANCEL); }

    BOOL m_bLabel = 0;
    BOOL m_bConLabel = 0;
    CZarnDoc* m_pDoc = nullptr;
    int m_nStyle = -1;
    CFigAttribs m_attr;
    BOOL m_bFromSelection = 0;
    BOOL m_bStylesDiffer = 0;
    BOOL m_bJunction = 0;
    CString m_strDescription;
    CString m_strCategory;
    BOOL m_bHasButton = 0;
    BOOL m_bInMenu = 0;
    BOOL m_bAutoLabel = 0;
    CString m_strAutoLabelText;
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nHeight = 0;
    int m_nWidth = 0;
    CConPtList m_conPts;
    BOOL m_bTextFixed = 0;
    BOOL m_bPosFixed = 0;
    BOOL m_bSizeFixed = 0;
    BOOL m_bOwnedLabel = 0;
    CFigStyleMask m_mask;
    BOOL m_bChangeAll = 0;
    CString m_strText;
    CString m_strTextInits;
    CString m_strTextOrig;
    CString m_strTextInitsOrig;
    BOOL m_bTextHasContent = 0;
    // The selected figure of a styles sheet (From Selected, Graphic from
    // Selected).
    BOOL m_bHaveSelFig = 0;
    int m_nSelFigHeight = 0;
    int m_nSelFigWidth = 0;
    CString m_strSelFigText;
    CString m_strSelFigTextInits;
    int m_nSelFigSymbol = 0;
    int m_nSelFigIcon = -1;
    DWORD m_hSelFigPicture = 0;
    int m_nSelFigPictureType = 0;
    HGLOBAL m_hPendingPicture = nullptr;
    CFigStylesLibrary* m_pStyles = nullptr;
    int m_nMode = FIGSHEET_PROPERTIES;

    CFTabGeneral m_general;
    std::unique_ptr<CSheetPage> m_pPages[FIGPAGE_COUNT];

protected:
    // Adds the pages the sheet's kind and mode have, in their order.
    void AddPages();
    // In style mode OK becomes Apply and Cancel becomes Close.
    void LayoutButtons();
    void OnHelp() override;
    // Checks and stores the active page's and the sheet's values; FALSE
    // when one was refused (the focus is on it).
    BOOL ValidatePages();
};

class CFPTabSheet : public CFTabSheet
{
public:
    CFPTabSheet(BOOL bLabel, wxWindow* pParent, CZarnDoc* pDoc, int nStyle,
                const CFigAttribs& attribs, int nFirstPage, BOOL bTextFixed, BOOL bPosFixed,
                BOOL bSizeFixed, BOOL bOwnedLabel, BOOL bFromSelection, BOOL bStylesDiffer,
                int nLeft, int nTop, int nHeight, int nWidth, BOOL bConLabel, const CRect& rcObject,
                const CString& strText, const CString& strTextInits, const CConPtList* pConPts,
                BOOL bJunction);

    // OK and Apply: hands the changes to the document; FALSE when a value
    // was refused (nothing applied).
    BOOL ApplyToSelection();
    // Where the sheet goes on screen, from its own rectangle.
    void PlaceSheet();

    CRect m_rcObject;
    BOOL m_bFirstApply = TRUE;
    // How many times the document was asked to apply.
    int m_nApplied = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnApplyNow() override;
    void OnDestroy() override;
};

class CFSTabSheet : public CFTabSheet
{
public:
    CFSTabSheet(BOOL bLabel, wxWindow* pParent, CZarnDoc* pDoc, int nStyle);

    void SetSelectedFigInfo(int nHeight, int nWidth, const CString& strText,
                            const CString& strTextInits, int nSymbol, int nIcon, int nPictureType,
                            DWORD hPicture);
    CFigStyle* GetCurStyle() const;
    CFigAttribs* GetCurStyleAttribs() const;

    // Applying the record to the shown style or to "<All>"; FALSE when the
    // category list is full, the style has no shape or a value was refused.
    BOOL ApplyStyle();
    // Before the shown style is left: TRUE when it may be.
    BOOL ConfirmLeaveStyle();
    void SelectStyle(int nIndex);
    void LoadRecord(const CFigAttribs* pAttribs, const CString& strText);
    void ChangeStyle(int nIndex);
    void FillStyleList();
    // Selects the list entry of a style index ("<All>" for -3).
    void SelectListEntry(int nIndex);
    void DeleteStyle(BOOL bNoAsk);
    void OnAddStyle();
    void OnCopyStyle();
    void OnRenameStyle();
    void OnDeleteStyle() { DeleteStyle(FALSE); }

    void RefreshSample() override;
    void SetSampleTextMode(int bLabel) override;
    void CancelSheet() override;
    // The style-name dialog; IDOK with the name. Tests replace it.
    std::function<int(BOOL bCopy, BOOL bRename, CString& strName)> m_askName;

    CFigurePreviewWnd* m_pSample = nullptr;
    CStylePicker* m_pPicker = nullptr;
    CStyleSheetListBox* m_pList = nullptr;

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
    void AfterAddStyle(const CString& strName);
};
