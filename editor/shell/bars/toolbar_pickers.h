// The pickers embedded in the toolbars (the colour, line width, line
// pattern, curvature, text alignment, text direction and style pickers) as
// the shell sees them: IToolbarPicker, a current value to read and show,
// and the factory through which the code that provides the picker windows
// makes one for a toolbar slot. Without a factory, or when it makes no
// picker for a command, the slot stays an empty gap of its width.
#pragma once

#include "platform/base/win_types.h"

#include <functional>
#include <wx/gdicmn.h>

class CZarnDoc;
class wxControl;
class wxWindow;

// The picker commands and their slot widths are those of the toolbar's
// command table (ToolbarControlWidth).
enum : UINT
{
    ID_LINE_PATTERN_PICKER = 36491,
    ID_LINE_WIDTH_PICKER = 36492,
    ID_CURVATURE_PICKER = 36493,
    ID_DROP_SHADOW = 36494,
    ID_CON_COLOR_PICKER = 36496,
    ID_FILL_COLOR_PICKER = 36497,
    ID_BORDER_COLOR_PICKER = 36498,
    ID_TEXT_COLOR_PICKER = 36499,
    ID_HALIGN_PICKER = 36562,
    ID_VALIGN_PICKER = 36563,
    ID_TEXT_DIR_PICKER = 36564,
};

class IToolbarPicker
{
public:
    virtual ~IToolbarPicker() = default;
    // The picker's control: a child of the toolbar whose window id is the
    // command's (WxIdOfCommand). When the user chooses a value it sends a
    // wxEVT_MENU command event with that id, which reaches the main window.
    // A style picker also sends one with the event's int set to 2 while its
    // drop-down is open and the highlighted item changes; its value is then
    // the highlighted style (-1 for none).
    virtual wxControl* GetWindow() = 0;
    // The current value: a colour (0x030201 for no colour), a line width
    // code, a line pattern number, curve flags (0, 2, 8, 16), an alignment
    // bit (4, 2, 1 or 0x40, 0x20, 0x10), a text direction in tenths of a
    // degree (0, 900, 2700) or a style index (-1 for none).
    virtual int GetValue() const = 0;
    // Shows a value (the update pass calls it with what the next command
    // would change).
    virtual void SetValue(int nValue) = 0;
    virtual void EnablePicker(bool bEnable);
    // The style pickers follow the active document (null: none) and choose
    // the style they show themselves; the other pickers ignore both.
    virtual void SetDocument(CZarnDoc* /*pDoc*/) {}
    virtual void SyncSelection() {}
};

// Makes the picker of a command in a toolbar slot of the given size: true
// with the picker made (null when the factory makes none for the command:
// the slot stays empty), false when it could not be made, which fails the
// toolbar's setup.
using ToolbarPickerFactory = std::function<bool(wxWindow* pToolbar, UINT nCommand,
                                                const wxSize& size, IToolbarPicker*& pPicker)>;

// Installs the factory (an empty one: none); returns the previous one.
ToolbarPickerFactory SetToolbarPickerFactory(ToolbarPickerFactory factory);
const ToolbarPickerFactory& GetToolbarPickerFactory();

// Installs a factory for its lifetime: how tests install fake pickers.
class CScopedPickerFactory
{
public:
    explicit CScopedPickerFactory(ToolbarPickerFactory factory)
        : m_old(SetToolbarPickerFactory(std::move(factory)))
    {
    }
    ~CScopedPickerFactory() { SetToolbarPickerFactory(std::move(m_old)); }
    CScopedPickerFactory(const CScopedPickerFactory&) = delete;
    CScopedPickerFactory& operator=(const CScopedPickerFactory&) = delete;

private:
    ToolbarPickerFactory m_old;
};

// The headers of the style bar's label, figure and connector grids: the
// bar form of the kind's style picker, made through the same factory.
enum : UINT
{
    ID_STYLE_BAR_FIG_HEADER = 2116,
    ID_STYLE_BAR_LABEL_HEADER = 2119,
    ID_STYLE_BAR_CON_HEADER = 2120,
};
inline bool IsStyleBarHeader(UINT nId)
{
    return nId == ID_STYLE_BAR_FIG_HEADER || nId == ID_STYLE_BAR_LABEL_HEADER ||
           nId == ID_STYLE_BAR_CON_HEADER;
}

// The command's embedded control is a picker (not one of the three boxes).
bool IsPickerCommand(UINT nCommand);

// The picker of the command on the shown toolbars (the standard toolbar's
// first, then the property bar's, as FindToolbarControl); null when neither
// shows one.
IToolbarPicker* FindToolbarPicker(UINT nCommand);
