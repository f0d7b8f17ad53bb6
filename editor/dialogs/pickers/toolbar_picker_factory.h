// The pickers of the toolbars as the shell asks for them: a table by
// command of the functions that make each picker button, and the factory
// the program installs (SetToolbarPickerFactory), which makes the button of
// a slot's command and hands it to the toolbar through CToolbarPickerAdapter.
// A command whose entry is empty gets no picker: its slot stays an empty
// gap, and its command stays greyed.
#pragma once

#include "editor/shell/bars/toolbar_pickers.h"

#include <functional>
#include <wx/clntdata.h>
#include <wx/event.h>

class CPickerButton;

// Makes the picker button of the command as a child of the toolbar, with
// the window id WxIdOfCommand(nCommand) and the slot's size; null when it
// cannot be made.
using ToolbarPickerMaker =
    std::function<CPickerButton*(wxWindow* pToolbar, UINT nCommand, const wxSize& size)>;

// The commands of the table: the line pattern, width, curvature, drop
// shadow, colour, alignment, text direction and style pickers.
bool IsToolbarPickerSlot(UINT nCommand);
// Puts the maker in the command's entry (an empty one clears it); returns
// the entry's previous maker. A command outside the table is refused
// (nothing changes, an empty maker is returned).
ToolbarPickerMaker SetToolbarPickerMaker(UINT nCommand, ToolbarPickerMaker maker);
const ToolbarPickerMaker* FindToolbarPickerMaker(UINT nCommand);

// The factory over the table.
ToolbarPickerFactory MakeToolbarPickerFactory();

// A picker button as the toolbar sees it. It lives as the button's client
// object and goes with the window. Of the button's notifications, a choice
// goes on as the command's wxEVT_MENU and a style picker's highlight change
// as one whose int is 2; the drop-down notice stays with the button.
class CToolbarPickerAdapter : public IToolbarPicker, public wxClientData
{
public:
    CToolbarPickerAdapter(CPickerButton* pButton, UINT nCommand);

    wxControl* GetWindow() override;
    // While a highlight change is told, the highlighted value (-1 none).
    int GetValue() const override;
    void SetValue(int nValue) override;
    void SetDocument(CZarnDoc* pDoc) override;
    void SyncSelection() override;

private:
    void OnNotify(wxCommandEvent& event);
    CPickerButton* m_pButton;
    UINT m_nCommand;
    bool m_bHovering = false;
};
