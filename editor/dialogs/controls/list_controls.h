// Small controls several pages share: the style list and the category list,
// whose right click selects the row under the mouse and opens a menu whose
// commands go to the list's parent, and an edit in which Ctrl+A selects
// the whole text.
#pragma once

#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <utility>
#include <vector>

// Commands of the lists' menus.
enum : int
{
    ID_STYLE_COPY = 2128,
    ID_STYLE_DELETE = 2129,
    ID_STYLE_RENAME = 2130,
    ID_CATEGORY_RELOAD = 101,
};

class CMenuListBox : public wxListBox
{
public:
    CMenuListBox(wxWindow* pParent, int nId, long nStyle = wxLB_SINGLE);

protected:
    // The entries of the menu: command id and string id of the text.
    virtual std::vector<std::pair<int, unsigned>> MenuEntries() const = 0;
    // Shows the menu at a point of the parent's client area; the chosen
    // command goes to the parent.
    virtual void TrackMenu(wxMenu& menu, const wxPoint& ptInParent);

private:
    void OnRightDown(wxMouseEvent& event);
};

// Copy, Rename and Delete of a style sheet's list.
class CStyleSheetListBox : public CMenuListBox
{
public:
    using CMenuListBox::CMenuListBox;

protected:
    std::vector<std::pair<int, unsigned>> MenuEntries() const override;
};

// Reload of a symbol gallery's category list.
class CCategoryListBox : public CMenuListBox
{
public:
    using CMenuListBox::CMenuListBox;

protected:
    std::vector<std::pair<int, unsigned>> MenuEntries() const override;
};

class CFilterEdit : public wxTextCtrl
{
public:
    CFilterEdit(wxWindow* pParent, int nId, long nStyle = 0);

private:
    void OnChar(wxKeyEvent& event);
};
