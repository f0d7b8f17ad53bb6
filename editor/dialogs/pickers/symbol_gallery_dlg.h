// The two symbol galleries: "Figure Symbol Gallery" and "End Symbol
// Gallery". Each lists the library categories of its kind (one per library
// file of the Symbols folder) and shows the symbols of the chosen one in a
// grid with their names; the symbol picked there is the dialog's result
// after OK. A double click on a symbol is OK. The category shown last is
// shown again at the next opening in the same run, unless the caller names
// a symbol to start on. The category list's menu entry "Reload" reads the
// shown category's file again. F1 opens the gallery's help topic.
#pragma once

#include "editor/dialogs/common/message_dialogs.h"
#include "editor/dialogs/controls/symbol_grid_wnd.h"

class CCategoryListBox;
class CEndSymbolsLibrary;
class CEndSymbolItem;
class CFigSymbolItem;
class CSymbolCategory;
class CSymbolCategoryList;

// Control ids of the galleries.
enum : int
{
    IDC_GALLERY_PLACE = 3000,
    IDC_GALLERY_CATEGORY = 2578,
    IDC_GALLERY_SYMBOL_LABEL = 3003,
    IDC_FIG_GALLERY_GRID = 2500,
    IDC_FIG_GALLERY_SHOW_TEXT = 2501,
    IDC_FIG_GALLERY_NAME = 2502,
    IDC_END_GALLERY_GRID = 2520,
    IDC_END_GALLERY_NAME = 2521,
};

// What both galleries share: the category list, the grid and the name of
// the selected symbol.
class CSymbolGalleryDlg : public CSmallDialog
{
public:
    // The list and grid of the shown dialog.
    CCategoryListBox* GetCategoryList() const { return m_lbCategory; }
    CSymbolGridWnd* GetGridWnd() const { return m_pGridWnd; }
    // Shows the category selected in the list (a selection change of the
    // list) and reads the shown category's file again (command 101).
    void OnSelectCategory();
    void OnReload();
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strInitial;
    // The name of the selected symbol, as the name label shows it.
    CString m_strName;

protected:
    CSymbolGalleryDlg(wxWindow* pParent, const char* pszCaption, int nNameId, DWORD dwHelpTopic);

    void OnInitDialog() override;
    // The program's category list of the gallery's kind, brought up to date.
    virtual CSymbolCategoryList& UpdateCategories() = 0;
    virtual const CSymbolCategoryList& UpdateCategoriesConst() const = 0;
    // The extension of the gallery's library files.
    virtual const char* Extension() const = 0;
    // Whether the category has a file to read again.
    virtual bool CanReload(const CSymbolCategory&) const { return true; }
    // Makes the grid window of the gallery's kind at the rectangle.
    virtual CSymbolGridWnd* CreateGrid(const CRect& rc) = 0;
    // Shows the category's items in the grid with the selection.
    virtual void SetGridContent(CSymbolCategory* pCategory, int nSel) = 0;
    // The item at the grid's selection becomes the result; its name, or
    // empty when there is none.
    virtual CString TakeResult(CSymbolCategory* pCategory, int nSel) = 0;
    // The gallery's remembered category index.
    virtual int& LastCategory() = 0;
    // Tells the dialog of the grid's selection.
    void ReportSelection();

    CCategoryListBox* m_lbCategory = nullptr;
    CSymbolGridWnd* m_pGridWnd = nullptr;
    wxSizer* m_pRight = nullptr;
    wxSizer* m_pBottom = nullptr;

private:
    CSymbolCategory* ShownCategory() const;
    void OnGridNotify(wxCommandEvent& event);

    int m_nNameId;
    DWORD m_dwHelpTopic;
};

class CFigSymbolGalleryDlg : public CSymbolGalleryDlg
{
public:
    explicit CFigSymbolGalleryDlg(wxWindow* pParent = nullptr);
    CFigSymbolGridWnd* GetGrid() const { return static_cast<CFigSymbolGridWnd*>(m_pGridWnd); }
    // A click on "Show text areas".
    void OnShowText();
    void DoDataExchange(CDataExchange* pDX) override;

    BOOL m_bShowText = FALSE;
    CFigSymbolItem* m_pResult = nullptr;

protected:
    CSymbolCategoryList& UpdateCategories() override;
    const CSymbolCategoryList& UpdateCategoriesConst() const override;
    const char* Extension() const override { return "ZRF"; }
    CSymbolGridWnd* CreateGrid(const CRect& rc) override;
    void SetGridContent(CSymbolCategory* pCategory, int nSel) override;
    CString TakeResult(CSymbolCategory* pCategory, int nSel) override;
    int& LastCategory() override;
};

class CEndSymbolGalleryDlg : public CSymbolGalleryDlg
{
public:
    explicit CEndSymbolGalleryDlg(wxWindow* pParent = nullptr);
    CEndSymbolGridWnd* GetGrid() const { return static_cast<CEndSymbolGridWnd*>(m_pGridWnd); }

    // The document's end-symbol table: its default symbols make the
    // "Built-in" category.
    CEndSymbolsLibrary* m_pTable = nullptr;
    CEndSymbolItem* m_pResult = nullptr;
    // The end (0 or 1) the symbols are drawn at.
    int m_nEnd = 0;

protected:
    CSymbolCategoryList& UpdateCategories() override;
    const CSymbolCategoryList& UpdateCategoriesConst() const override;
    const char* Extension() const override { return "ZRE"; }
    bool CanReload(const CSymbolCategory& category) const override;
    CSymbolGridWnd* CreateGrid(const CRect& rc) override;
    void SetGridContent(CSymbolCategory* pCategory, int nSel) override;
    CString TakeResult(CSymbolCategory* pCategory, int nSel) override;
    int& LastCategory() override;
};
