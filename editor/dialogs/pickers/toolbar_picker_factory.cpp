/*
 * Keeps a table of maker functions by command and wraps the button a maker returns so that the
 * toolbar can drive it. A maker has to be in the table before the factory's function runs for its
 * command, as it is looked up at that moment. The adapter turns a button's choice into a menu
 * command, whose handler can ask the adapter for the value while it runs.
 */
#include "editor/dialogs/pickers/toolbar_picker_factory.h"

#include "editor/dialogs/common/data_exchange.h"
#include "editor/dialogs/pickers/picker_button.h"
#include "editor/shell/commands/picker_commands.h"
#include "editor/shell/bars/zarn_toolbar.h"

#include <map>

namespace
{
// Being local to the function, the table is built on first use, so registering does not depend on
// the order of static initialisation.
std::map<UINT, ToolbarPickerMaker>& Table()
{
    static std::map<UINT, ToolbarPickerMaker> table;
    return table;
}
} // namespace

bool IsToolbarPickerSlot(UINT nCommand)
{
    return (nCommand >= 36491 && nCommand <= 36499) || (nCommand >= 36562 && nCommand <= 36567) ||
           IsStyleBarHeader(nCommand);
}

ToolbarPickerMaker SetToolbarPickerMaker(UINT nCommand, ToolbarPickerMaker maker)
{
    if (!IsToolbarPickerSlot(nCommand)) return {};
    ToolbarPickerMaker& entry = Table()[nCommand];
    ToolbarPickerMaker old = std::move(entry);
    entry = std::move(maker);
    return old;
}

const ToolbarPickerMaker* FindToolbarPickerMaker(UINT nCommand)
{
    auto it = Table().find(nCommand);
    // A cleared entry stays in the map as an empty function and has to count as missing.
    return it != Table().end() && it->second ? &it->second : nullptr;
}

ToolbarPickerFactory MakeToolbarPickerFactory()
{
    return [](wxWindow* pToolbar, UINT nCommand, const wxSize& size, IToolbarPicker*& pPicker)
    {
        pPicker = nullptr;
        const ToolbarPickerMaker* pMaker = FindToolbarPickerMaker(nCommand);
        // A command without a maker is a success with no picker; false is kept for a maker that
        // failed.
        if (!pMaker) return true;
        CPickerButton* pButton = (*pMaker)(pToolbar, nCommand, size);
        if (!pButton) return false;
        auto* pAdapter = new CToolbarPickerAdapter(pButton, nCommand);
        pButton->SetClientObject(pAdapter);
        pPicker = pAdapter;
        return true;
    };
}

CToolbarPickerAdapter::CToolbarPickerAdapter(CPickerButton* pButton, UINT nCommand)
    : m_pButton(pButton), m_nCommand(nCommand)
{
    m_pButton->Bind(EVT_CONTROL_NOTIFY, [this](wxCommandEvent& event) { OnNotify(event); });
}

wxControl* CToolbarPickerAdapter::GetWindow()
{
    return m_pButton;
}

int CToolbarPickerAdapter::GetValue() const
{
    // The cast turns 0xFFFF, no highlighted cell, into -1.
    if (m_bHovering) return (short)m_pButton->GetCurSelData();
    return m_pButton->GetPickerValue();
}

void CToolbarPickerAdapter::SetValue(int nValue)
{
    m_pButton->SetPickerValue(nValue);
}

void CToolbarPickerAdapter::SetDocument(CZarnDoc* pDoc)
{
    m_pButton->SetPickerDocument(pDoc);
}

void CToolbarPickerAdapter::SyncSelection()
{
    m_pButton->SyncPickerSelection();
}

void CToolbarPickerAdapter::OnNotify(wxCommandEvent& event)
{
    if (event.GetEventObject() != m_pButton) return event.Skip();
    const int nCode = event.GetInt();
    if (nCode != PKN_SELECT &&
        !(nCode == PKN_HOVER && (IsStylePicker(m_nCommand) || IsStyleBarHeader(m_nCommand))))
        return;
    wxCommandEvent command(wxEVT_MENU, m_pButton->GetId());
    command.SetEventObject(m_pButton);
    if (nCode == PKN_HOVER) command.SetInt(STYLE_PICKER_HOVER);
    // Set just for the synchronous dispatch below, so a handler that calls GetValue sees the
    // highlighted value and later callers see the chosen one.
    m_bHovering = nCode == PKN_HOVER;
    m_pButton->ProcessWindowEvent(command);
    m_bHovering = false;
}
