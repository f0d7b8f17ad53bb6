// The drop-down chooser every picker kind builds on: an owner-drawn button
// that shows the current choice with a corner triangle and drops a palette
// of cells when pressed. It tells its window, by EVT_CONTROL_NOTIFY, that
// the palette is about to open (PKN_DROPDOWN, synchronously, so the window
// can push its value first), that a value was chosen (PKN_SELECT) and, with
// hover notification on, that the highlighted cell changed (PKN_HOVER).
// Picker values are 16-bit; -1 (0xFFFF) means no value.
#pragma once

#include "editor/dialogs/controls/image_button.h"
#include "editor/dialogs/pickers/picker_palette.h"

class CZarnDoc;

constexpr int PKN_SELECT = 0;
constexpr int PKN_HOVER = 2;
constexpr int PKN_DROPDOWN = 0x464;

// The values of a picker's cells: at most 250.
struct CPickerItems
{
    static constexpr int kMaxItems = 250;
    CPickerItems() { Empty(); }
    void Empty()
    {
        m_nCount = 0;
        for (short& v : m_values)
            v = -1;
    }
    int m_nCount = 0;
    short m_values[kMaxItems];
};

class CPickerButton : public CImageButton
{
public:
    CPickerButton() = default;
    ~CPickerButton() override;

    // Fills the values, builds the palette and takes the place of the
    // parent's control with the id (a window made already stays and is
    // rebuilt, so a kind calls it again when its values change). 0 when the
    // values or the palette cannot be made or there is no control.
    BOOL Create(UINT nCtrlId, wxWindow* pParent, int nCellHeight, int nCellWidth, int nBdrY,
                int nBdrX, int nAlign = 0, int nFixedCols = 0, int nSepRow = 0, BOOL bExtra = FALSE,
                BOOL bHoverNotify = FALSE, BOOL bArrow = TRUE, int nFaceAlign = 6);
    using CImageButton::Create;

    virtual void Select(WORD nValue);
    virtual BOOL FillItems(CPickerItems& items);
    // Count limited to 250; value i = first + i. Returns 1.
    virtual int FillRange(CPickerItems& items, int nCount, int nFirst);
    // The value of a cell's command; -1 for the extra entries, dividers,
    // fillers and cells past the count.
    virtual int CommandToItem(UINT nCmd) const;
    virtual BOOL HasItem(int nValue) const;
    virtual void DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL bPattern);
    virtual void DrawFace(CDC* pDC, const CRect& rc, UINT nItemId, BOOL bUp, BOOL bDisabled);
    virtual void DestroyPopup();
    virtual void NotifyDropDown();
    virtual void Open();
    // While the active view edits a text, its editor stays open through the
    // palette's taking the focus, so the choice reaches the selected text.
    static void KeepViewTextOpen();

    // The command of the highlighted cell (-1 none) and its value (0xFFFF
    // when no value cell is highlighted).
    WORD GetHoverCommand() const { return m_nHoverCmd; }
    WORD GetCurSelData() const;
    void SetBlankWhenDisabled(BOOL bBlank);
    // Sends PKN_HOVER to the window (the palette, as the highlight moves).
    void NotifyHover();

    // The value as the toolbar shows it, and showing one; the kinds whose
    // values are wider than 16 bits (colours) keep their own.
    virtual int GetPickerValue() const { return (short)m_nCurValue; }
    virtual void SetPickerValue(int nValue);
    // The toolbar's style pickers follow the active document and choose the
    // style they show; the other kinds ignore both.
    virtual void SetPickerDocument(CZarnDoc* /*pDoc*/) {}
    virtual void SyncPickerSelection() {}

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DrawItem(const DRAWITEMSTRUCT& dis) override;
    void OnLButtonDown(const wxPoint& pt) override;
    void OnLButtonUp(const wxPoint& pt) override;
    void OnLButtonDblClk(const wxPoint& pt) override;

    CPickerItems m_items;
    WORD m_nCtrlId = 0;
    WORD m_nCurValue = 0;
    CPickerPalette m_palette;
    WORD m_nPopupCur = 0xFFFF;
    WORD m_nHoverCmd = 0xFFFF;
    int m_bHoverNotify = 0;
    int m_bBlankWhenDisabled = 0;
    int m_bArrow = 1;
    int m_nFaceAlign = 6;

protected:
    // A picker's press opens its palette and sends no click.
    void OnClicked() override {}
    // The palette closed: the button comes up and is enabled again; an open
    // text editor of the active view gets the focus back.
    void OnPaletteClosed();

private:
    friend class CPickerPalette;
};
