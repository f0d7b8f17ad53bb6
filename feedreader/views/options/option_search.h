// The Search page of the options dialog: the news search engines, each a
// name and an address template in which "%s" stands for the search words.
// The page lists the engines by address, the default one bold with
// " (Default)" after it; a small tool bar adds, removes and modifies
// engines, an address is edited in place in the list, the Name field renames
// the selected engine and "Set As Default" makes it the default. The page
// works on a copy; Apply replaces the process's list with it and stores it
// in the registry. Engine names are the registry's value names, so Apply
// refuses two engines of the same name (letter case ignored) and says so.
#pragma once

#include "feedreader/store/search_engine_list.h"
#include "feedreader/views/options/options_frame.h"
#include "feedreader/views/toolbar_base.h"
#include "platform/ui/messages/window_messages.h"

#include <functional>
#include <memory>
#include <vector>
#include <wx/vlbox.h>
#include <wx/weakref.h>

class wxTextCtrl;

// Sent by CSMListBox to its parent when an in-place edit changed an item
// (GetInt() 0x300, the id the list box's).
constexpr int SMLN_ITEMCHANGED = 0x300;
wxDECLARE_EVENT(EVT_SMLISTBOX_CHANGED, wxCommandEvent);

// A list box of texts drawn by itself, with in-place editing of its items.
// The item whose text equals m_strDefaultText is drawn bold with
// " (Default)" after it.
class CSMListBox : public wxVListBox
{
public:
    CSMListBox(wxWindow* pParent, int id, const wxPoint& pos, const wxSize& size);
    ~CSMListBox() override;

    int AddString(const char* pszText);
    void DeleteString(int nIndex);
    CString GetText(int nIndex) const;
    int GetCount() const { return (int)m_items.size(); }
    // The selection, -1 for none; selecting sends no notice.
    int GetCurSel() const { return GetSelection(); }
    void SetCurSel(int nIndex);

    // Opens an editor over the selected item (nothing without a selection).
    void BeginEdit(std::function<bool(const CString&)> validator = nullptr);
    // Ends the edit: unless it was cancelled, the item takes the editor's
    // text (the default mark following it) and a changed text tells the
    // parent. A text the validator refuses keeps the edit open.
    void EndEdit();
    // Enter and Esc in the editor.
    void CommitEdit();
    void CancelEdit();
    wxTextCtrl* GetEditor() const { return m_pInPlaceEdit.get(); }

    CString m_strDefaultText;
    int m_nEditIndex = -1;
    bool m_bCancelled = false;
    std::function<bool(const CString&)> m_validator;

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

    std::vector<CString> m_items;
    wxWeakRef<wxTextCtrl> m_pInPlaceEdit;
};

// The Add, Remove and Modify bar of the page.
class CMiniToolbar : public CQVToolbarImpl<CMiniToolbar>
{
};

// The name a new engine gets from its address: the host's middle part for
// "http://" addresses ("http://one.two.three/find" gives "two"), the host
// of a numeric address, the rest of the address when it holds one dot or
// none, and the whole text for any other text.
CString DeriveEngineName(const char* pszUrl);

class COptionSearch : public COptionPage<COptionSearch>
{
public:
    enum
    {
        IDD = 558,
        CX = 251,
        CY = 223
    };
    enum : int
    {
        IDC_ENGINE_LIST = 556,
        IDC_TOOLBAR_PLACE = 557,
        IDC_SET_DEFAULT = 160,
        IDC_ENGINE_NAME = 259,
        ID_ENGINE_ADD = 560,
        ID_ENGINE_REMOVE = 561,
        ID_ENGINE_MODIFY = 562
    };

    COptionSearch();
    ~COptionSearch() override;

    bool OnApply() override;
    void OnInitDialog();

    void OnSelChange();
    void OnUrlEdited();
    void OnAdd();
    void OnRemove();
    void OnModify();
    void OnNameChanged();
    // "Set As Default": the selected engine becomes the default.
    void OnSetDefault();

    CMiniToolbar m_toolbar;
    CString m_strNameText;
    CSMListBox* m_pEngineList = nullptr;
    bool m_bReady = true;
    std::vector<SearchEngine> m_engines;

protected:
    void CreateControls() override;

private:
    class CCommandSink;
    // The first engine of that address or name; null for none.
    SearchEngine* FindByUrl(const CString& strUrl);
    SearchEngine* FindByName(const CString& strName);
    // Writes the Name field with the change handler held off.
    void ShowName(const CString& strName);
    // Two engines of one name: says so, selects the later one; false.
    bool RefuseDuplicateNames();

    std::unique_ptr<CCommandSink> m_pSink;
};
