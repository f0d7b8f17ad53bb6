/*
 * Builds the main window's menu bar and its accelerator table from static tables of command ids
 * and captions. BuildZarnMenuBar walks the menu table, and AppendMenuItems turns each row into a
 * separator, a submenu or a command item with its prompt, tick box and picture; the Zoom submenu
 * is put together separately because its captions come from the settings. Menu items and keys both
 * pass their command through WxIdOfCommand, so a key and a menu item for the same command send the
 * same toolkit id. The captions are read once, while the menu is built, so the zoom percentages
 * must be in the settings before then.
 */
#include "editor/shell/frame/main_menus.h"

#include "editor/model/common/zarn_settings.h"
#include "editor/shell/documents/copy_styles_command.h"
#include "editor/shell/documents/export_command.h"
#include "editor/shell/documents/netzoom_link.h"
#include "editor/shell/documents/save_html_command.h"
#include "editor/shell/app/settings_sheets.h"
#include "editor/shell/app/splash_wnd.h"
#include "editor/shell/frame/update_rules.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/print/zarn_print.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/ui/toolkit/menu_side_text.h"

#include <wx/accel.h>
#include <wx/menu.h>

namespace
{

// One row of a menu. The type holds a vector of itself, so submenus can nest to any depth, as
// Space Evenly does with Across and Down.
struct MenuItem
{
    // The default for items lets a plain command be written as a pair of id and caption; only
    // submenu rows pass a third element. The constructor is not explicit, which the nested braces
    // of the menu table depend on.
    MenuItem(UINT id, const char* text, std::vector<MenuItem> items = {})
        : nId(id), pszText(text), sub(std::move(items))
    {
    }
    // Values 0 to 2 select the kind of row in AppendMenuItems, so no real command may have one of
    // these ids: it would be built as a separator or a submenu.
    UINT nId; // 0: separator; 1: the Zoom submenu; 2: the submenu below
    // Null for a separator, which is handled before the text is read; any other row needs a
    // caption. An ampersand marks the mnemonic letter, and the part after a tab is the text at the
    // right of the item: a key such as Ctrl+Z or a measure such as 1.5 pt.
    const char* pszText;
    // Read only when nId is 2; items given to a row of another kind would be dropped without
    // notice.
    std::vector<MenuItem> sub;
};

// One top-level menu; the order of these in the table is the order on the bar from left to right.
struct MenuDef
{
    // Includes the ampersand. SubmenuRows repeats these titles letter for letter, so a change here
    // has to be made there too.
    const char* pszTitle;
    // The menu's rows from top to bottom, separators included.
    std::vector<MenuItem> items;
};

// The menu bar, by the ids and captions of the commands.
const std::vector<MenuDef>& MenuBarDefinition()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A command may stand in more than one menu: 32771 and 32772 are under both Figures and
    // Labels, so finding an item by its id alone does not tell which menu it is in.
    static const std::vector<MenuDef> menus = {
        {"&File",
         {{ID_FILE_NEW, "&New\tCtrl+N"},
          {ID_FILE_OPEN, "&Open...\tCtrl+O"},
          {ID_FILE_CLOSE, "&Close"},
          {ID_FILE_SAVE, "&Save\tCtrl+S"},
          {ID_FILE_SAVE_AS, "Save &As..."},
          {ID_FILE_SAVE_ALL, "Save A&ll"},
          {ID_FILE_SAVE_TEMPLATE, "Save Te&mplate..."},
          {ID_FILE_SAVE_PREVIEW_ONLY, "Save Preview Only..."},
          {ID_FILE_SAVE_HTML, "Save &HTML..."},
          {ID_FILE_EXPORT, "&Export Graphic..."},
          {ID_FILE_REVERT, "Rever&t"},
          {0, nullptr},
          {ID_COPY_STYLES, "Copy St&yles..."},
          {0, nullptr},
          {ID_FILE_PAGE_SETUP, "Pa&ge Setup..."},
          {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
          {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
          {ID_FILE_PRINT, "&Print...\tCtrl+P"},
          {ID_FILE_PRINT_ALL, "Print A&ll..."},
          {0, nullptr},
          {ID_APP_EXIT, "E&xit"}}},
        {"&Edit",
         {{ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
          {0, nullptr},
          {57635, "Cu&t\tCtrl+X"},
          {57634, "&Copy\tCtrl+C"},
          {57637, "&Paste\tCtrl+V"},
          {2,
           "Paste &As",
           {{32781, "&Topolux Diagram Objects"},
            {32783, "&Picture"},
            {32784, "&Bitmap"},
            {32788, "&Formatted Text"},
            {32786, "&Text"}}},
          {57632, "Delete\tDel"},
          {32768, "Duplicate\tCtrl+D"},
          {32787, "&Edit Text"},
          {0, nullptr},
          {33029, "&Select All\tCtrl+A"},
          {33034, "&Deselect All"},
          {0, nullptr},
          {2,
           "&Order",
           {{33027, "&Front"},
            {33028, "&Back"},
            {32780, "Fr&ont One\tCtrl+Plus"},
            {32778, "Back O&ne\tCtrl+Minus"}}},
          {2,
           "&Grouping",
           {{32818, "&Group\tCtrl+G"},
            {32819, "&Ungroup\tCtrl+U"},
            {32820, "Ungroup &All"},
            {32821, "&Regroup\tCtrl+R"}}},
          {0, nullptr},
          {33035, "F&ind...\tCtrl+F"},
          {33036, "Rep&lace...\tCtrl+H"}}},
        {"&View",
         {{1, "&Zoom"},
          {0, nullptr},
          {33072, "Visible Grid On/Off"},
          {33073, "Snap to Grid On/Off"},
          {ID_RULERS, "Rulers On/Off"},
          {ID_MARGINS, "Margins On/Off"},
          {33087, "Show/Hide Property Bar"},
          {32826, "Show/Hide Standard Toolbar"},
          {32825, "Show/Hide Style Bar"},
          {32823, "C&ustomize..."}}},
        {"F&igures",
         {{33054, "&Properties..."},
          {33055, "&Styles..."},
          {32785, "I&nsert Graphic..."},
          {ID_LAUNCH_NETZOOM, "Launch &NetZoom"},
          {32791, "&Insert Symbol..."},
          {2,
           "Border &Width",
           {{36550, "&None"},
            {36551, "&Fine\t1/2 pt"},
            {36552, "&Medium\t3/4 pt"},
            {36553, "&Heavy\t1.5 pt"},
            {36554, "&Very Heavy\t3 pt"}}},
          {36555, "&Drop Shadow"},
          {2,
           "&Align",
           {{33190, "&Left"},
            {33191, "&Center"},
            {33192, "&Right"},
            {33193, "&Top"},
            {33194, "&VCenter"},
            {33195, "&Bottom"}}},
          {2,
           "Space &Evenly",
           {{2,
             "&Across",
             {{40013, "&Centers"},
              {40014, "&Left Edges"},
              {40015, "&Right Edges"},
              {40016, "&Spacing"}}},
            {2,
             "&Down",
             {{40017, "&Centers"},
              {40018, "&Top Edges"},
              {40019, "&Bottom Edges"},
              {40020, "&Spacing"}}}}},
          {2, "&Center on Page", {{40010, "&Across"}, {40011, "&Down"}, {40012, "&Both"}}},
          {2,
           "&Make Same Size",
           {{40004, "Same &Width"}, {40005, "Same &Height"}, {40006, "&Both"}}},
          {40009, "Size to Te&xt"},
          {0, nullptr},
          {32771, "Set Hyper&link"},
          {32772, "&Open Hyperlink"},
          {32770, "&Back Hyperlink"},
          {32769, "&Foward Hyperlink"},
          {0, nullptr},
          {32804, "&Update Style From..."},
          {32801, "New Style &From..."},
          {0, nullptr},
          {33026, "Scale &Diagram..."}}},
        {"&Connectors",
         {{33063, "&Properties..."},
          {33065, "&Styles..."},
          {2,
           "Line &Width",
           {{36540, "&Fine\t1/2 pt"},
            {36541, "&Medium\t3/4 pt"},
            {36542, "&Heavy\t1.5 pt"},
            {36543, "&Very Heavy\t3 pt"}}},
          {2,
           "&Line Pattern",
           {{36544, "&Solid"},
            {36545, "&Dotted"},
            {36546, "D&ashed"},
            {36547, "Dash-D&ot-Dash"},
            {36548, "Das&h-Dot-Dot-Dash"},
            {36549, "&No Line"}}},
          {2,
           "&Curvature",
           {{33030, "&Straight"}, {33031, "&Curved"}, {33032, "S&moothed"}, {33033, "&Rounded"}}},
          {2,
           "A&rrows",
           {{33056, "&No Arrows"},
            {33057, "Arrow at &End"},
            {33058, "Arrows at &Both Ends"},
            {0, nullptr},
            {33059, "&Small Arrows"},
            {33060, "&Medium Arrows"},
            {33061, "&Large Arrows"},
            {0, nullptr},
            {33062, "Shape and &Details..."}}},
          {33064, "&Flip"},
          {2,
           "A&ttach",
           {{32807, "&Freeform (no attach)"},
            {32808, "&Centers"},
            {32810, "Click &Point"},
            {0, nullptr},
            {32814, "&Use Connection Points"}}},
          {0, nullptr},
          {32805, "&Update Style From..."},
          {32802, "&New Style From..."}}},
        {"&Labels",
         {{33120, "&Properties..."},
          {33121, "&Styles..."},
          {33122, "A&ttach Label to Figure"},
          {33123, "D&etach Label"},
          {33124, "&Auto-label"},
          {2,
           "&Rotate",
           {{ID_TEXT_UNROTATE, "&Unrotate"},
            {ID_TEXT_ROTATE_UP, "&Bottom-to-top"},
            {ID_TEXT_ROTATE_DOWN, "&Top-to-bottom"}}},
          {0, nullptr},
          {32771, "Set Hyper&link"},
          {32772, "&Open Hyperlink"},
          {0, nullptr},
          {32806, "Up&date Style From..."},
          {32803, "&New Style From..."}}},
        {"&Tools",
         {{ID_DIAGRAM_PROPERTIES, "&Diagram Properties..."},
          {ID_APPLY_COLOR_SCHEME, "Apply &Color Scheme..."},
          {ID_TOOLS_OPTIONS, "&Options..."}}},
        {"&Window", {{ID_WINDOW_NEW, "&New Window"}}},
        {"&Help",
         {{ID_HELP_CONTENTS, "&Contents"},
          {ID_HELP_FAQ, "&Frequently Asked Questions"},
          {ID_HELP_NEW_FEATURES, "&New Features"},
          {ID_HELP_UML_GUIDE, "&UML Diagramming Guide"},
          {0, nullptr},
          {ID_APP_ABOUT, "&About..."}}},
    };
    return menus;
}

} // namespace

// The caption of zoom preset i, counted from 0, while the mnemonic digit counts from 1: with
// Zoom[0] at 50 the result for i = 0 is "&1 50%". The index is not checked and must lie within the
// Zoom array. An item already in a menu keeps its old caption when the setting changes, until it
// is given a new one.
wxString ZoomItemLabel(int i)
{
    return wxString::Format("&%d %d%%", i + 1, ZarnSettings().Zoom[i]);
}

namespace
{

// The program picture an item shows: the Align items 300..305 and the
// Center on Page items 316..318; 0 for none.
UINT PictureOfMenuItem(UINT nId)
{
    // The offset within the run of ids is the offset within the pictures, so both runs must stay
    // consecutive and in the same order: 33193 (Top) gives 300 + 3 = 303.
    if (nId >= 33190 && nId <= 33195) return 300 + (nId - 33190);
    // Likewise 40011 (Down) gives 316 + 1 = 317.
    if (nId >= 40010 && nId <= 40012) return 316 + (nId - 40010);
    return 0;
}

// The status-bar prompt of an item, where the command has one.
const char* PromptOfMenuItem(UINT nId)
{
    // A command without a prompt gets an empty string and not null, so the result can go straight
    // into the wxMenuItem constructor as its help text.
    switch (nId)
    {
    case 32807:
        return "Create connectors freeform (do not attach)";
    case 32808:
        return "Create connectors attaching at centers";
    case 32810:
        return "Create connectors attaching to point where click";
    case 33190:
        return "Aligns left sides of objects";
    case 33191:
        return "Aligns centers of objects";
    case 33192:
        return "Aligns right sides of objects";
    case 33193:
        return "Aligns tops of objects";
    case 33194:
        return "Aligns centers of objects";
    case 33195:
        return "Aligns bottoms of objects";
    case 40013:
        return "Spaces object centers evenly from left to right";
    case 40014:
        return "Spaces object left edges evenly from left to right";
    case 40015:
        return "Spaces object right edges evenly from left to right";
    case 40016:
        return "Spaces objects evenly from left to right";
    case 40017:
        return "Spaces object centers evenly from top to bottom";
    case 40018:
        return "Spaces object tops evenly from top to bottom";
    case 40019:
        return "Spaces object bottoms evenly from top to bottom";
    case 40020:
        return "Spaces objects evenly from top to bottom";
    case 40010:
        return "Centers objects from sides of page";
    case 40011:
        return "Centers objects from top and bottom of page";
    case 40012:
        return "Centers objects on page";
    case ID_DIAGRAM_PROPERTIES:
        return "Changes diagram properties";
    default:
        return "";
    }
}

} // namespace

// Submenus named by menu title and caption, each with the command ids that go with it. A submenu
// has no command id of its own, hence the captions, which must match the menu table including
// ampersands. The listed ids need not be items of the submenu: Paste As is listed with 57637, the
// Paste command of the Edit menu itself.
const std::vector<SubmenuRow>& SubmenuRows()
{
    static const std::vector<SubmenuRow> rows = {
        {"F&igures", "Space &Evenly", {40013}},
        {"F&igures", "&Align", {33190}},
        {"F&igures", "&Center on Page", {40012}},
        {"&Edit", "Paste &As", {57637}},
        {"F&igures", "&Make Same Size", {40006}},
        {"F&igures", "Border &Width", {36551}},
        {"&Labels", "&Rotate", {36534}},
        {"&Connectors", "Line &Width", {36540}},
        {"&Connectors", "&Line Pattern", {36544}},
        {"&Connectors", "&Curvature", {33030}},
        {"&Connectors", "A&rrows", {33059}},
        {"&Connectors", "A&ttach", {32807, 32808, 32810, 32814}},
        {"&Edit", "&Order", {33027}},
        {"&Edit", "&Grouping", {32818, 32819, 32820, 32821}},
    };
    return rows;
}

namespace
{

// Makes the Zoom submenu, which the caller must attach to a menu, since nothing else owns it until
// then. Its items do not go through AppendMenuItems, so they get no tick box or picture, and a
// prompt only where one is passed here.
wxMenu* MakeZoomMenu()
{
    auto* pMenu = new wxMenu;
    pMenu->Append(WxIdOfCommand(ID_ZOOM_IN), "Zoom &In");
    pMenu->Append(WxIdOfCommand(ID_ZOOM_OUT), "Zoom &Out");
    pMenu->AppendSeparator();
    pMenu->Append(WxIdOfCommand(ID_ZOOM_PAGE_WIDTH), "&Page Width");
    pMenu->Append(WxIdOfCommand(ID_ZOOM_WHOLE_PAGE), "&Whole Page");
    pMenu->Append(WxIdOfCommand(ID_ZOOM_ALL_OBJECTS), "&All Objects");
    pMenu->Append(WxIdOfCommand(ID_ZOOM_SELECTED), "Selected &Objects");
    pMenu->AppendSeparator();
    // The preset commands must have six consecutive ids starting at ID_ZOOM_PRESET1, in the order
    // of the Zoom setting: i = 2 gives ID_ZOOM_PRESET1 + 2 with the caption made from Zoom[2].
    for (int i = 0; i < 6; ++i)
        pMenu->Append(WxIdOfCommand(ID_ZOOM_PRESET1 + i), ZoomItemLabel(i));
    pMenu->Append(WxIdOfCommand(ID_ZOOM_SET_INTERVALS), "&Set...",
                  "Sets the zoom percentages above");
    pMenu->AppendSeparator();
    // The key names in these two captions are only shown to the user; the keys themselves work
    // through KeyCommands.
    pMenu->Append(WxIdOfCommand(ID_PREVIOUS_PAGE), "Pre&vious Page\tPgUp");
    pMenu->Append(WxIdOfCommand(ID_NEXT_PAGE), "Ne&xt Page\tPgDn");
    return pMenu;
}

// Appends the items to the menu; tick items where the command has a tick.
void AppendMenuItems(wxMenu* pMenu, const std::vector<MenuItem>& items)
{
    // Rows are added in table order, and a submenu row calls this function again for its own rows.
    // An empty list adds nothing.
    for (const MenuItem& item : items)
    {
        // Tested first because a separator has a null caption, which the other branches would hand
        // to the toolkit.
        if (item.nId == 0)
            pMenu->AppendSeparator();
        else if (item.nId == 1)
            pMenu->AppendSubMenu(MakeZoomMenu(), item.pszText);
        else if (item.nId == 2)
        {
            // The submenu is filled before it is attached; from AppendSubMenu on, the parent menu
            // owns it and deletes it.
            auto* pSub = new wxMenu;
            AppendMenuItems(pSub, item.sub);
            pMenu->AppendSubMenu(pSub, item.pszText);
        }
        else
        {
            // The kind is fixed when the item is made: a tick can later be set only on a
            // wxITEM_CHECK item, so a command that is to show a tick must be known to
            // IsTickCommand by now.
            auto* pItem = new wxMenuItem(pMenu, WxIdOfCommand(item.nId), item.pszText,
                                         PromptOfMenuItem(item.nId),
                                         IsTickCommand(item.nId) ? wxITEM_CHECK : wxITEM_NORMAL);
            // The toolkit takes an item's picture only before the item is in
            // its menu, so the pictures come with the items.
            wxImage picture;
            // A number of 0 stops the test before any loading is tried. When the picture cannot be
            // loaded the item is still added, with its text alone.
            if (const UINT nPicture = PictureOfMenuItem(item.nId);
                nPicture && LoadResourceImage(nPicture, picture))
                pItem->SetBitmap(wxBitmap(picture));
            // Last step for an item: its kind, prompt and picture are all set by now.
            AppendMenuItemWithSideText(pMenu, pItem);
        }
    }
}

} // namespace

// Makes a new bar with new menus on every call. The bar owns its menus, and the caller owns the
// bar until a frame takes it.
wxMenuBar* BuildZarnMenuBar()
{
    auto* pBar = new wxMenuBar;
    for (const MenuDef& def : MenuBarDefinition())
    {
        auto* pMenu = new wxMenu;
        AppendMenuItems(pMenu, def.items);
        pBar->Append(pMenu, def.pszTitle);
    }
    return pBar;
}

namespace
{

// A key: the toolkit's modifier flags and key code, and its command.
struct CKeyCommand
{
    // A combination of wxACCEL_ bits; wxACCEL_NORMAL means the key without a modifier.
    int nFlags;
    // A character code or a WXK_ code. Keypad keys have codes of their own, so they need rows
    // apart from the main keyboard's.
    int nKeyCode;
    // The program's command id, not the toolkit's; BuildZarnAccelerators converts it.
    UINT nCommand;
};

// Keys that do not come from a menu caption. Several rows may lead to one command, but a pair of
// modifier and key should stand here only once. Shift+Delete, Ctrl+Insert and Shift+Insert are
// second keys for Cut, Copy and Paste, whose captions name Ctrl+X, Ctrl+C and Ctrl+V.
const std::vector<CKeyCommand>& KeyCommands()
{
    // Front One and Back One: the menu texts name Ctrl with the plus and
    // minus keys, which the toolkit cannot read from a text. The plus key of
    // the main keyboard comes as '=' (with or without Shift) where '+' is
    // its shifted sign, and as '+' where it is a key of its own. Keypad +
    // and - alone zoom the active view. PgUp and PgDn step through the
    // pages: read from the Zoom menu's texts they would reach the menu only
    // after the view's scrolled window, which takes them for scrolling.
    static const std::vector<CKeyCommand> keys = {
        {wxACCEL_CTRL, '+', 32780},
        {wxACCEL_CTRL, '=', 32780},
        {wxACCEL_CTRL | wxACCEL_SHIFT, '=', 32780},
        {wxACCEL_CTRL, WXK_NUMPAD_ADD, 32780},
        {wxACCEL_CTRL, '-', 32778},
        {wxACCEL_CTRL, WXK_NUMPAD_SUBTRACT, 32778},
        {wxACCEL_NORMAL, WXK_NUMPAD_ADD, ID_ZOOM_IN},
        {wxACCEL_NORMAL, WXK_NUMPAD_SUBTRACT, ID_ZOOM_OUT},
        {wxACCEL_NORMAL, WXK_PAGEUP, ID_PREVIOUS_PAGE},
        {wxACCEL_NORMAL, WXK_PAGEDOWN, ID_NEXT_PAGE},
        {wxACCEL_NORMAL, WXK_F6, ID_CONPT_TOOL},
        {wxACCEL_SHIFT, WXK_DELETE, 57635},
        {wxACCEL_CTRL, WXK_INSERT, 57634},
        {wxACCEL_SHIFT, WXK_INSERT, 57637},
    };
    return keys;
}

} // namespace

// True only for commands in the KeyCommands table. A key named just in a menu caption does not
// count: 32768 (Duplicate, Ctrl+D) gives false, while 57634 (Copy) gives true through its
// Ctrl+Insert row.
bool IsKeyCommand(UINT nId)
{
    for (const CKeyCommand& key : KeyCommands())
        if (key.nCommand == nId) return true;
    return false;
}

// Builds the table anew from KeyCommands; it takes effect once it is set on a window.
wxAcceleratorTable BuildZarnAccelerators()
{
    std::vector<wxAcceleratorEntry> entries;
    for (const CKeyCommand& key : KeyCommands())
        entries.emplace_back(key.nFlags, key.nKeyCode, WxIdOfCommand(key.nCommand));
    // The toolkit's table copies the entries, so the local vector may go out of scope after the
    // return.
    return wxAcceleratorTable((int)entries.size(), entries.data());
}
