// The frame of the reader's options dialog and the base of its pages. The
// frame is a modal dialog with a column of page buttons on its left (a list
// drawn by the frame: each page's icon above its title, white on grey), the
// page shown on its right, and OK, Cancel and Apply below. A page is a plain
// object that makes its window (a panel of the dialog) the first time it is
// shown; a page never shown has no window, so Apply and OK leave its settings
// alone. A page tells the frame of a change with EVT_OPTIONS_CHANGED, which
// enables Apply. Apply and OK apply the pages in list order; a page that
// finds a bad entry answers false, and the frame then stops, shows that page
// with the entry focused and stays open, so nothing invalid is written.
#pragma once

#include "feedreader/plugin/srml_dialog.h"
#include "platform/base/cstring.h"

#include <functional>
#include <vector>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/vlbox.h>
#include <wx/weakref.h>

class wxButton;
class wxPanel;

// Sent by a page to its parent, the dialog, when the user changed something
// (the frame enables Apply).
constexpr int WM_OPTIONS_CHANGED = 3026;
wxDECLARE_EVENT(EVT_OPTIONS_CHANGED, wxCommandEvent);

// Control numbers of the frame.
enum : int
{
    IDC_OPTIONS_OK = 1,
    IDC_OPTIONS_CANCEL = 2,
    IDC_OPTIONS_APPLY = 154,
    IDC_OPTIONS_PAGE_AREA = 183,
    IDC_OPTIONS_PAGE_LIST = 186,
    IDC_OPTIONS_LINE = 32890,
    IDC_PAGE_HEADING = 203
};

class CPropertyPageBase
{
public:
    CPropertyPageBase() = default;
    virtual ~CPropertyPageBase();
    CPropertyPageBase(const CPropertyPageBase&) = delete;
    CPropertyPageBase& operator=(const CPropertyPageBase&) = delete;

    // Writes the page's values; true while the page has no window. False
    // when an entry cannot be taken: the page has beeped and named the
    // entry (FocusBadEntry puts the focus there) and has written nothing.
    virtual bool OnApply() = 0;
    // Makes the page's window inside the parent, hidden; true.
    virtual bool Create(wxWindow* pParent) = 0;

    wxWindow* GetWindow() const { return m_pWnd.get(); }
    bool IsWindow() const { return m_pWnd.get() != nullptr; }
    void DestroyWindow();
    // A control of the page by number; null when there is none.
    wxWindow* Control(int id) const;
    // Gives the focus to the entry the last refused apply named.
    void FocusBadEntry();

    CString m_strTitle; // the page's name in the page list
    int m_nIconId = 0;  // the icon above the title

protected:
    wxWeakRef<wxWindow> m_pWnd;
    int m_nBadEntry = 0;
};

// The page list: fixed 50-pixel items drawn by the frame.
class COptionsPageList : public wxVListBox
{
public:
    COptionsPageList(wxWindow* pParent, int id, const wxPoint& pos, const wxSize& size);
    std::vector<CPropertyPageBase*> m_items;

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
};

class CPropertySheetFrame : public wxDialog
{
public:
    CPropertySheetFrame() = default;
    ~CPropertySheetFrame() override;

    // Makes the window from the frame's template over the owner: caption,
    // size and controls in dialog units.
    bool CreateFrame(wxWindow* pOwner, const char* pszCaption);

    // Shows the page of that index, making its window the first time.
    void ShowPage(int nIndex);
    // Applies every page in list order; false (the dialog showing the page
    // that refused) when a page refused an entry.
    bool ApplyAll();
    // Destroys the window of every page that has one.
    void DestroyPages();

    // What the buttons do.
    void PressOk();
    void PressCancel();
    void PressApply() { ApplyAll(); }

    bool IsApplyEnabled() const;
    int GetCurrentPage() const { return m_nCurrentPage; }
    COptionsPageList* GetPageList() const { return m_pPageList; }
    const wxRect& GetPageRect() const { return m_rcPage; }

    std::vector<CPropertyPageBase*> m_pages; // in list order; not owned
    int m_nStartPage = 0;

protected:
    // After the pages have applied.
    virtual void OnApplied() {}
    void OnInitDialog(wxInitDialogEvent& event);

private:
    void OnButton(wxCommandEvent& event);
    void OnPageSelected(wxCommandEvent& event);
    void OnPageChanged(wxCommandEvent& event);

    wxButton* m_pOkButton = nullptr;
    wxButton* m_pCancelButton = nullptr;
    wxButton* m_pApplyButton = nullptr;
    COptionsPageList* m_pPageList = nullptr;
    wxRect m_rcPage;
    wxFont m_titleFont;
    int m_nCurrentPage = 0;
    bool m_bCentred = false;
};

// The frame of a dialog T whose layout and texts the language document may
// replace (T::IDD, the frame's template number).
template <class T> class CPropertySheetBase : public CSRMLDialog<T, CPropertySheetFrame>
{
};

// What every option page shares: the control makers (positions and sizes in
// dialog units of the page), the data exchange with its controls, and the
// change notice to the dialog.
class COptionPageBase : public CPropertyPageBase
{
public:
    // Reads a signed decimal number from an edit. False for anything else:
    // the page beeps and names the edit as the bad entry.
    bool ReadNumber(int id, long& nValue);
    // The same for a number of an option with a range (CNewsOptions::GetRange):
    // a number outside it is refused in the same way.
    bool ReadOptionNumber(int id, const char* pszKey, long& nValue);
    void WriteNumber(int id, long nValue);
    CString GetText(int id) const;
    // Shows a text; no change notice follows.
    void SetText(int id, const char* pszText);
    int GetCheck(int id) const;
    // A check state outside 0..2 is shown clear.
    void SetCheck(int id, int nState);
    void EnableControl(int id, bool bEnable);

protected:
    // Makes the panel: the heading, the black rectangle under it, the page's
    // controls, then the language layout of the template.
    bool MakeWindow(wxWindow* pParent, int nTemplate, int cx, int cy);
    virtual void CreateControls() = 0;
    // Sends the change notice to the dialog.
    void NotifyChanged();
    // Records the bad entry and focuses it.
    void RefuseEntry(int id);

    wxWindow* AddLabel(int id, const char* pszText, int x, int y, int cx, int cy);
    wxWindow* AddGroupBox(int id, const char* pszText, int x, int y, int cx, int cy);
    wxWindow* AddEdit(int id, int x, int y, int cx, int cy);
    wxWindow* AddCheck(int id, const char* pszText, int x, int y, int cx, int cy);
    wxWindow* AddRadio(int id, const char* pszText, int x, int y, int cx, int cy, bool bFirst);
    wxWindow* AddButton(int id, const char* pszText, int x, int y, int cx, int cy);
    // A static rectangle filled black, and an etched line one unit high.
    wxWindow* AddBlackRect(int id, int x, int y, int cx, int cy);
    wxWindow* AddEtchedLine(int id, int x, int y, int cx);
    wxRect Units(int x, int y, int cx, int cy) const;
};

// A page whose template number is T::IDD and whose window is made by
// MakeWindow with the page's size in dialog units (T::CX, T::CY); T's
// OnInitDialog runs once the controls and the language layout are in place.
template <class T> class COptionPage : public COptionPageBase, public CSRMLDialogBase<T>
{
public:
    bool Create(wxWindow* pParent) override
    {
        if (IsWindow()) return true;
        if (MakeWindow(pParent, T::IDD, T::CX, T::CY)) static_cast<T*>(this)->OnInitDialog();
        return true;
    }
};
