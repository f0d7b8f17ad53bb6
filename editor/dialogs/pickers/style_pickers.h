// The style pickers: drop-downs that show a sample of each label, figure or
// connector style of a document, grouped by the document's style categories.
// CTextPickerButton is the picker button with a grouped popup: a menu of
// category titles, each opening a palette of that category's values, and
// an entry that opens the style chooser. A list whose first group has no
// title is flat: one palette with the chooser entry in its extra column.
// Each style kind comes in three forms: bound to a given document (pages
// and style sheets), following the active document (the style bar) and on
// a toolbar with the current style's sample as its face.
#pragma once

#include "editor/dialogs/pickers/picker_button.h"
#include "editor/model/common/serial_stamp.h"
#include "editor/model/style_edits/style_buttons.h"
#include "editor/shell/common/ui_mode.h"

#include <memory>

class CStyleCategoryList;
class CStyleChooserDlg;
class CZarnDoc;
class wxMenu;

// Commands of a grouped popup: value n of group g is the first command +
// 51 x g + n; the extra entry of group g is 33201 + g.
constexpr int kPickerGroupStride = 51;
constexpr UINT ID_PALETTE_GROUP_EXTRA = 33201;

class CTextPickerButton : public CPickerButton
{
public:
    CTextPickerButton() = default;
    ~CTextPickerButton() override;

    // Stores the layout, fills the list and builds the popup (one palette
    // per group and the menu of titles, or one flat palette), then takes the
    // place of the parent's control with the id (a window made already stays
    // and is rebuilt). A content size of -1 takes the group's cell size.
    // 0 when the list or a palette cannot be made or there is no control.
    BOOL Create(UINT nCtrlId, wxWindow* pParent, int nCellHeight, int nCellWidth, int nBdrY,
                int nBdrX, int nAlign, int nFixedCols, int nSepRow, BOOL bExtra, BOOL bHoverNotify,
                BOOL bArrow, int nFaceAlign);

    // The kind's grouped values.
    virtual BOOL FillList(CPickerItemList& list);
    BOOL FillItems(CPickerItems& items) override;
    int CommandToItem(UINT nCmd) const override;
    BOOL HasItem(int nValue) const override;
    void DestroyPopup() override;
    void Open() override;

    // Grouped: at least one group and the first one has a title.
    bool IsGrouped() const;
    // The menu of a grouped popup (null for a flat one).
    wxMenu* GetGroupMenu() const { return m_pMenuGroups.get(); }
    // The menu entry of group g's title and of the chooser ("...").
    static int GroupMenuId(int g) { return 1 + g; }
    static constexpr int kMenuExtraId = 100;

    CPickerItemList m_list;
    CPickerPalette m_palettes[CPickerItemList::kMaxGroups];

    // Where the menu of titles opens (its top-left corner on the screen):
    // under the button.
    virtual wxPoint GetGroupMenuPosition() const;

protected:
    // Shows the menu of titles at GetGroupMenuPosition and returns the id of
    // the entry chosen, or -1.
    virtual int TrackGroupMenu(wxMenu& menu);

    std::unique_ptr<wxMenu> m_pMenuGroups;
};

class CStylePicker : public CTextPickerButton
{
public:
    enum
    {
        KIND_LABEL = 0,
        KIND_FIGURE = 1,
        KIND_CONNECTOR = 2,
    };

    // Binds the document and takes the place of the parent's control:
    // content sizes from the groups, an extra entry, hover notifications,
    // the triangle and centred face text. nAlign 1 opens the palettes at
    // the button's top-right corner.
    BOOL Create(UINT nCtrlId, wxWindow* pParent, int nAlign, CZarnDoc* pDoc);
    using CTextPickerButton::Create;

    // Binds another document (or none) and rebuilds; the figure picker
    // then, without a document, shows no style, and the connector picker,
    // with one, prepares its popup at once.
    virtual void SetDocument(CZarnDoc* pDoc);
    CZarnDoc* GetDocument() const { return m_pDoc; }
    int GetCurSel() const { return m_nCurStyle; }
    void SetCurStyle(int nStyle);
    int GetKind() const { return m_nKind; }

    BOOL FillList(CPickerItemList& list) override;
    void NotifyDropDown() override;
    void Select(WORD nValue) override;
    void DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL bPattern) override;
    int GetPickerValue() const override { return m_nCurStyle; }
    void SetPickerValue(int nValue) override { SetCurStyle(nValue); }

    // Rebuilds the popup for the bound document and remembers its stamp.
    void Rebuild();
    // The popup is older than the document's styles or categories.
    bool NeedsRebuild() const;
    // The style a toolbar picker shows: the document's current creation
    // style of the kind, else a well-known style by name, else the first of
    // the kind; -1 without a document or style.
    int ChooseShownStyle() const;
    // The toolbar face: the current style's sample, or without a document
    // a placeholder (embossed when disabled).
    void DrawStyleFace(CDC* pDC, const CRect& rc, BOOL bDisabled);

    // Where each kind's chooser list stood when it was last closed with OK
    // (top row and row count; -1 and 0 before that).
    static int s_nTopIndex[3];
    static int s_nItemCount[3];

    CZarnDoc* m_pDoc = nullptr;
    int m_nAlign = 0;
    CSerialStamp m_stamp;
    int m_nCurStyle = -1;

protected:
    explicit CStylePicker(int nKind) : m_nKind(nKind) {}
    // The chooser's modal run; wxID_OK when it was closed with OK.
    virtual int RunChooser(CStyleChooserDlg& dlg);
    // The chooser entry of the popup (33200, or 33201 + g for group g).
    void OpenChooser(UINT nCmd);
    CSerialStamp* DocStamp() const;
    CStyleCategoryList* DocCategories() const;

    const int m_nKind;
};

class CLabelStylePicker : public CStylePicker
{
public:
    CLabelStylePicker() : CStylePicker(KIND_LABEL) {}
};

class CFigStylePicker : public CStylePicker
{
public:
    CFigStylePicker() : CStylePicker(KIND_FIGURE) {}
};

class CConStylePicker : public CStylePicker
{
public:
    CConStylePicker() : CStylePicker(KIND_CONNECTOR) {}
};

// The style bar's form: before its popup opens it follows the active
// document, rebuilding when that changed. Its menu of titles keeps clear of
// the style buttons of its section of the bar.
template <class Base> class CStyleBarPicker : public Base
{
public:
    void NotifyDropDown() override;
    wxPoint GetGroupMenuPosition() const override;
};

// The toolbar's form: the current style's sample as its face, bound and
// kept in line by the main window's update pass.
template <class Base> class CStyleToolbarPicker : public CStyleBarPicker<Base>
{
public:
    void DrawFace(CDC* pDC, const CRect& rc, UINT nItemId, BOOL bUp, BOOL bDisabled) override;
    // Shows the style ChooseShownStyle picks.
    void SyncSelection() { this->SetCurStyle(this->ChooseShownStyle()); }
    void SetPickerDocument(CZarnDoc* pDoc) override { this->SetDocument(pDoc); }
    void SyncPickerSelection() override { SyncSelection(); }
};

using CLabelStyleBarPicker = CStyleBarPicker<CLabelStylePicker>;
using CFigStyleBarPicker = CStyleBarPicker<CFigStylePicker>;
using CConStyleBarPicker = CStyleBarPicker<CConStylePicker>;
using CLabelStyleToolbarPicker = CStyleToolbarPicker<CLabelStylePicker>;
using CFigStyleToolbarPicker = CStyleToolbarPicker<CFigStylePicker>;
using CConStyleToolbarPicker = CStyleToolbarPicker<CConStylePicker>;

extern template class CStyleBarPicker<CLabelStylePicker>;
extern template class CStyleBarPicker<CFigStylePicker>;
extern template class CStyleBarPicker<CConStylePicker>;
extern template class CStyleToolbarPicker<CLabelStylePicker>;
extern template class CStyleToolbarPicker<CFigStylePicker>;
extern template class CStyleToolbarPicker<CConStylePicker>;

// Makes the toolbar style picker of 36565 (figures), 36566 (connectors) or
// 36567 (labels) as a child of the toolbar, bound to no document; null for
// another command or when it cannot be made.
CPickerButton* MakeStyleToolbarPicker(wxWindow* pToolbar, UINT nCommand, const wxSize& size);
// Puts the three makers into the toolbar picker table.
void RegisterStyleToolbarPickers();
