// CCustomizeDlg: the Customize dialog of the news tool bar (template 192).
// The user moves buttons between the "Usable" list (every button of the
// table not shown, and the separator, which is always there) and the
// "Current" list (the bar's layout, in order), orders the current ones, and
// picks the label mode and the icon size. OK replaces the layout and writes
// "Toolbar LabelMode" and "Toolbar IconSize" (VT_I4) to the host's
// configuration manager; Cancel leaves everything as it was. The lists'
// contents and selections are kept here, so that every command works on
// them whether or not the dialog's window is shown.
#pragma once

#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/tidewell_interfaces.h"

#include <vector>

class wxDialog;
class wxWindow;

// What the dialog is given of a tool bar (CQVToolbarImpl::GetCustomizeInfo).
struct CCustomizeInfo
{
    UINT nBitmap = 147;
    CString strSmallStripFile; // the skin's strip the list shows, when set
    std::vector<int>* pOrder = nullptr;
    const ToolbarButtonInfo* pButtons = nullptr;
    int nButtonCount = 0;
    COLORREF crMask = 0xFF00FF;
};

class CCustomizeDlg
{
public:
    enum
    {
        IDD = 192
    };
    CCustomizeDlg(const CCustomizeInfo& info, IConfigManager* pConfig);
    ~CCustomizeDlg();
    CCustomizeDlg(const CCustomizeDlg&) = delete;
    CCustomizeDlg& operator=(const CCustomizeDlg&) = delete;

    // Fills both lists from the table and the layout, selects their first
    // items and reads the two options (label mode 2 and small icons when
    // the host has none).
    void Init();
    // ">>", "<<", "Up", "Down" and OK.
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnOK();
    // A row's name: its command's text up to the first line feed, or
    // "Separator" for a row without a command.
    CString ItemName(int nIndex) const;

    // Runs the dialog modally over the parent: IDOK (1) or IDCANCEL (2).
    int DoModal(wxWindow* pParent);
    // The dialog's window over the model, initialised and not shown; the
    // caller destroys it. Its controls carry the template's numbers.
    wxDialog* CreateDialogWindow(wxWindow* pParent);

    // Table indexes of the two lists, top to bottom, and their selections
    // (-1 for none).
    std::vector<int> m_usable;
    std::vector<int> m_current;
    int m_nUsableSel = -1;
    int m_nCurrentSel = -1;
    int m_nLabelMode = 2;
    int m_nIconSize = 0;

private:
    bool IsSeparator(int nIndex) const;

    CCustomizeInfo m_info;
    CComPtr<IConfigManager> m_pConfig;
};
