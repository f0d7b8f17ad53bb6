// The style choosers: a modal dialog listing the active document's figure,
// label or connector styles as owner-drawn rows (a sample, the name in bold
// with two lines of description, and two small check boxes deciding whether
// the style has a style-bar button and whether it is in the style menu),
// filtered by category for figures and connectors. OK (or a double click on
// a row) chooses the selected style; the check boxes' changes stay pending
// across category switches and reach the styles only on OK, so Cancel
// leaves every style as it was.
#pragma once

#include "editor/dialogs/common/message_dialogs.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <map>
#include <vector>
#include <wx/vlbox.h>

class CDC;
class CStylesLibrary;
class CZarnDoc;
class wxComboBox;

enum : int
{
    IDC_CHOOSER_EDIT_STYLES = 100,
    IDC_CHOOSER_LIST = 1251,
    IDC_CHOOSER_CATEGORY_LABEL = 1285,
    IDC_CHOOSER_CATEGORY = 2601,
};

enum : UINT
{
    IDS_CATEGORY_ALL = 411,
    IDS_CATEGORY_NONE = 412,
    IDS_CATEGORY_WITHOUT = 413,
    IDS_CHOOSE_FIG_STYLE = 648,
    IDS_CHOOSE_CON_STYLE = 649,
    IDS_CHOOSE_LABEL_STYLE = 650,
};

// The text of one of the chooser's strings above.
CString ChooserString(UINT nId);

// Splits a text into two lines that fit the width: the first ends where the
// text no longer fits (at a space when there is one), the second takes the
// rest and ends in "..." when that does not fit either.
void SplitTextInTwoLines(CDC* pDC, const CString& text, int nWidth, CString& line1, CString& line2);

struct StyleListItem
{
    int nStyle = -1;
    BOOL bHasButton = FALSE;
    BOOL bInMenu = FALSE;
    BOOL bChanged = FALSE;
};

class CStyleListBox : public wxVListBox
{
public:
    CStyleListBox() = default;
    ~CStyleListBox() override;

    // Makes the list on the dialog with the id, for the document's styles;
    // FALSE when it cannot.
    BOOL Init(wxWindow* pParent, int nId, CZarnDoc* pDoc);
    // The rows of the category ("<All>", a category's name, or "<Styles
    // without a category>"); a style's pending check changes show again.
    virtual void Fill(const CString& strCategory);
    virtual void GetStyleTexts(int nStyle, CString& strName, CString& strDesc) const;
    virtual void DrawSample(CDC* pDC, const StyleListItem& item, const CRect& rc) const = 0;
    virtual void DrawItemText(CDC* pDC, const StyleListItem& item, const CRect& rc) const;
    virtual void DrawItemChecks(CDC* pDC, const StyleListItem& item, const CRect& rc) const;

    int GetItemCount() const { return (int)m_items.size(); }
    const StyleListItem* GetItem(int n) const;
    // The items whose flags were changed (pending), by style index.
    const std::map<int, StyleListItem>& GetPending() const { return m_pending; }
    // The rectangle of column 0 (sample), 1 (text) or 2 (checks) of a row.
    CRect GetColumnRect(int nItem, int nColumn) const;
    // Draws a whole row into its rectangle.
    void DrawRow(CDC* pDC, int nItem, const CRect& rc) const;

    // The mouse as the list takes it (public for the tests); a press that
    // the list should select with returns false.
    bool OnLButtonDown(const wxPoint& pt);
    void OnLButtonDblClk(const wxPoint& pt);
    void OnLButtonUp();

    CZarnDoc* m_pDoc = nullptr;
    BOOL m_bLabelList = FALSE;
    int m_nRowHeight = 25;
    int m_nSampleWidth = 55;
    int m_nTextWidth = 100;
    BOOL m_bLastClickInChecks = FALSE;
    BOOL m_bOkOnRelease = FALSE;

protected:
    // The styles the list offers, in its order.
    virtual std::vector<int> StylesInOrder() const = 0;
    virtual CStylesLibrary* Table() const = 0;

    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

private:
    int ColumnAt(int x) const;
    std::vector<StyleListItem> m_items;
    std::map<int, StyleListItem> m_pending;
    int m_nCheckWidth = 14;
};

class CFigStyleListBox : public CStyleListBox
{
public:
    void DrawSample(CDC* pDC, const StyleListItem& item, const CRect& rc) const override;

protected:
    std::vector<int> StylesInOrder() const override;
    CStylesLibrary* Table() const override;
};

class CLabelStyleListBox : public CStyleListBox
{
public:
    CLabelStyleListBox() { m_bLabelList = TRUE; }
    void Fill(const CString& strCategory) override;
    void DrawSample(CDC* pDC, const StyleListItem& item, const CRect& rc) const override;

protected:
    std::vector<int> StylesInOrder() const override;
    CStylesLibrary* Table() const override;
};

class CConStyleListBox : public CStyleListBox
{
public:
    void DrawSample(CDC* pDC, const StyleListItem& item, const CRect& rc) const override;

protected:
    std::vector<int> StylesInOrder() const override;
    CStylesLibrary* Table() const override;
};

class CStyleChooserDlg : public CSmallDialog
{
public:
    void DoDataExchange(CDataExchange* pDX) override;

    virtual CStyleListBox* GetList() { return m_pList; }
    // Writes the pending check changes to the styles.
    virtual void ApplyCheckChanges();
    // The category names of the style table; none for labels.
    virtual std::vector<CString> GetCategories() const;

    // Switches the list to the combo box's category (as its selection
    // change does).
    void OnCategoryChange();
    void OnOK();
    void OnEditStyles();

    int m_x = 0, m_y = 0;
    int m_nSelStyle = -1;
    int m_nTopIndex = -1;
    int m_nItemCount = 0;
    UINT m_nEditCommand = 0;
    DWORD m_nHelpTopic = 0;
    BOOL m_bCategories = FALSE;
    CString m_strCategory;
    BOOL m_bFlagsChanged = FALSE;
    BOOL m_bButtonFlagChanged = FALSE;
    BOOL m_bEditEnabled = FALSE;
    wxComboBox* m_pCombo = nullptr;

protected:
    CStyleChooserDlg(CStyleListBox* pList, UINT nCaption, UINT nEditCommand, DWORD nHelpTopic,
                     BOOL bCategories, int nStyle, int x, int y, const CString& strCategory);
    void OnInitDialog() override;
    CStylesLibrary* Table() const;

    CStyleListBox* m_pList;
    CZarnDoc* m_pDoc = nullptr;
};

class CFigStyleChooserDlg : public CStyleChooserDlg
{
public:
    CFigStyleChooserDlg(int nStyle, int x, int y, const CString& strCategory);
};

class CLabelStyleChooserDlg : public CStyleChooserDlg
{
public:
    CLabelStyleChooserDlg(int nStyle, int x, int y);
    void ApplyCheckChanges() override;
};

class CConStyleChooserDlg : public CStyleChooserDlg
{
public:
    CConStyleChooserDlg(int nStyle, int x, int y, const CString& strCategory);
};
