/*
 * Runs the Customize sheet, whose notebook pages change the toolbars, the style bar and a few
 * settings the moment a control is used, with no step to confirm or undo. OpenCustomizeSheet fills
 * the working lists, creates the one sheet, builds its pages and then adds the event filter;
 * OnClose takes the filter away and saves the toolbar layouts. A press in the command or style
 * list starts a drag in the sheet's CCustomizeDrag, and the filter feeds it the moves and the
 * release that follow. The filter also turns clicks on the main frame into presses for that drag
 * object. The filter finds the sheet through g_pSheet, which therefore has to be null once the
 * sheet is closing.
 */
#include "editor/shell/bars/customize_sheet.h"

#include "editor/shell/bars/customize_drag.h"

#include "editor/model/styles/con_style.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/common/library.h"
#include "editor/model/styles/style.h"
#include "editor/model/style_edits/style_buttons.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/common/app_help.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/app/splash_wnd.h"
#include "editor/shell/bars/style_icon_list_box.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/bars/zarn_style_bar.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/base/string_table.h"
#include "platform/ui/resources/cursor_handle.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/dcclient.h>
#include <wx/eventfilter.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/popupwin.h>
#include <wx/region.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/toplevel.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/treectrl.h>
#include <wx/vlbox.h>

namespace
{

// The numbers are shared with other code: 860 and 861 are the ids the drag code warns with, and
// 852 to 859 appear as plain numbers in the command table below. Changing one here alone would
// break the link.
enum : UINT
{
    IDS_CUSTOMIZE = 407,
    IDS_CLOSE = 634,
    IDS_SHOW_STD_TOOLBAR = 850,
    IDS_SHOW_PROPERTY_BAR = 706,
    IDS_SHOW_STYLE_BAR = 851,
    IDS_CAT_FILE = 852,
    IDS_CAT_EDIT = 853,
    IDS_CAT_GENERAL = 854,
    IDS_CAT_HYPER = 855,
    IDS_CAT_TEXT = 856,
    IDS_CAT_LINES = 857,
    IDS_CAT_FIGURES = 858,
    IDS_CAT_VIEW = 859,
    IDS_SHEET_CANNOT_REMOVE = 860,
    IDS_SHEET_CANNOT_ADD = 861,
    IDS_BAD_COLUMNS = 631,
    IDS_BAD_HEIGHT = 632,
    IDS_LABELS = 489,
    IDS_FIGURES = 430,
    IDS_CONNECTORS = 431,
};

void RegisterCustomizeStrings()
{
    // Both the constructor and CreateSheet call this, and the sheet can be opened many times; the
    // flag lets the registration run once.
    static std::once_flag once;
    std::call_once(
        once,
        []
        {
            RegisterStrings(
                {{IDS_CUSTOMIZE, "Customize"},
                 {IDS_CLOSE, "Close"},
                 {IDS_SHOW_STD_TOOLBAR, "Show standard toolbar"},
                 {IDS_SHOW_PROPERTY_BAR, "Show property bar"},
                 {IDS_SHOW_STYLE_BAR, "Show style bar"},
                 {IDS_CAT_FILE, "File"},
                 {IDS_CAT_EDIT, "Edit"},
                 {IDS_CAT_GENERAL, "General"},
                 {IDS_CAT_HYPER, "Hyper"},
                 {IDS_CAT_TEXT, "Text and Labels"},
                 {IDS_CAT_LINES, "Lines and Connectors"},
                 {IDS_CAT_FIGURES, "Figures"},
                 {IDS_CAT_VIEW, "View"},
                 {IDS_SHEET_CANNOT_REMOVE,
                  "Cannot remove toolbar control.  Toolbars must always have at "
                  "least one control."},
                 {IDS_SHEET_CANNOT_ADD, "Cannot add another control to this toolbar."},
                 {IDS_BAD_COLUMNS, "Enter a valid number of button columns between %d and %d"},
                 {IDS_BAD_HEIGHT, "Enter a valid button height between %d and %d"}});
        });
}

// Set by OpenCustomizeSheet and cleared by OnClose, or by the destructor when the sheet goes
// without being closed. While it is set, a second request to open just raises the existing sheet.
CCustomizeSheet* g_pSheet = nullptr;
// Kept outside the sheet so that the next one opens on the page the last one was closed on.
int g_nLastPage = 0;

struct NamedCommand
{
    UINT nCommand;
    const char* pszName;
};
// The id is the key, not the name: "Back" stands for both 32770 and 33028. The table also names
// commands that the category table does not offer, such as 33036.
const NamedCommand kCommandNames[] = {
    {57600, "New Diagram"},
    {57601, "Open Diagram"},
    {57603, "Save Diagram"},
    {57635, "Cut"},
    {57634, "Copy"},
    {57637, "Paste"},
    {57607, "Print"},
    {57666, "Help"},
    {36500, "Select Mode"},
    {36503, "Seltext Mode"},
    {36501, "Text Mode"},
    {36502, "Zoom Mode"},
    {36517, "Zoom In"},
    {36518, "Zoom Out"},
    {33072, "Visible Grid On/Off"},
    {33083, "Rulers On/Off"},
    {36505, "Left Align"},
    {36506, "Center Align"},
    {36507, "Right Align"},
    {36508, "Top Align"},
    {36509, "Middle Align"},
    {36510, "Bottom Align"},
    {32771, "Hyperlink Figure"},
    {32773, "Parent"},
    {36531, "Bold"},
    {36532, "Italic"},
    {36499, "Text Color"},
    {36498, "Border Color"},
    {36497, "Fill Color"},
    {36496, "Connector Color"},
    {36494, "Drop Shadow"},
    {36495, "Auto Orthogonal"},
    {36533, "Underline"},
    {36534, "Unrotate Text"},
    {36535, "Rotate Text Bottom-to-top"},
    {36536, "Rotate Text Top-to-bottom"},
    {32770, "Back"},
    {32769, "Forward"},
    {36538, "Save All"},
    {33035, "Find"},
    {33029, "Select All"},
    {33034, "Deselect All"},
    {33073, "Snap to Grid On/Off"},
    {32791, "Insert Symbol"},
    {36557, "Superscript"},
    {36556, "Subscript"},
    {32785, "Insert Graphic"},
    {32795, "Left Guillemet"},
    {32796, "Right Guillemet"},
    {33036, "Replace"},
    {36492, "Line Width"},
    {36491, "Line Pattern"},
    {36504, "Connection Point Tool"},
    {36520, "Zoom Page Width"},
    {36521, "Zoom Whole Page"},
    {32831, "UML Guide"},
    {36561, "Collapse/Expand Style Bar"},
    {32779, "Zoom Percent"},
    {32775, "Font Family"},
    {32776, "Font Size"},
    {36493, "Change Curvature"},
    {36562, "Horizontal Text Alignment"},
    {36563, "Vertical Text Alignment"},
    {36564, "Rotate Text"},
    {57643, "Undo"},
    {57632, "Delete"},
    {32818, "Group"},
    {32819, "Ungroup"},
    {32821, "Regroup"},
    {32820, "Ungroup All"},
    {40006, "Same Size"},
    {36565, "Figure Styles"},
    {36567, "Label Styles"},
    {36566, "Connector Styles"},
    {36523, "Zoom All Objects"},
    {36524, "Zoom Selected"},
    {32768, "Duplicate"},
    {36560, "Page Setup"},
    {57609, "Print Preview"},
    {33027, "Front"},
    {33028, "Back"},
    {32780, "Front One"},
    {32778, "Back One"},
    {33039, "Delete Junctions"},
    {33064, "Flip Connector"},
    {33123, "Detach Label"},
    {57648, "New Window"},
    {32787, "Edit Text"},
    {36559, "Save HTML"},
    {32807, "Attach Mode: Freeform/None"},
    {32808, "Attach Mode: At Center"},
    {32810, "Attach Mode: At Click"},
    {40009, "Size to Text"},
    {33190, "Align Left"},
    {33191, "Align Center"},
    {33192, "Align Right"},
    {33193, "Align Top"},
    {33194, "Align Middle"},
    {33195, "Align Bottom"},
};

} // namespace

namespace
{
// The Commands page's list: 26-pixel rows on the button face, each a
// 27 x 26 cell with the command's toolbar picture (framed raised when the
// row is selected) and then its name.
class CCommandListBox : public wxVListBox
{
public:
    CCommandListBox(wxWindow* pParent, int nId, const std::vector<UINT>& commands)
        : wxVListBox(pParent, nId, wxDefaultPosition, wxSize(220, 230)), m_commands(commands)
    {
        // The face colour is split into its parts because the system call returns a packed
        // COLORREF, which wxColour is not given directly here.
        const COLORREF cr = GetSysColor(COLOR_BTNFACE);
        SetBackgroundColour(wxColour(GetRValue(cr), GetGValue(cr), GetBValue(cr)));
        LoadResourceImage(IDB_TOOLBAR, m_strip);
    }
    void Reload()
    {
        // The rows are drawn from the sheet's vector, but the control keeps its own row count,
        // which has to follow after the vector changes.
        SetItemCount(m_commands.size());
        Refresh();
    }

private:
    wxCoord OnMeasureItem(size_t) const override { return 26; }
    void OnDrawBackground(wxDC& dc, const wxRect& rc, size_t) const override
    {
        // Paints selected and unselected rows alike. Overriding this keeps the control's own
        // highlight from covering the picture; OnDrawItem then marks the selection behind the text
        // alone.
        const COLORREF cr = GetSysColor(COLOR_BTNFACE);
        dc.SetBrush(wxBrush(wxColour(GetRValue(cr), GetGValue(cr), GetBValue(cr))));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rc);
    }
    void OnDrawItem(wxDC& dc, const wxRect& rc, size_t n) const override
    {
        // SelectCategory replaces the vector before Reload sets the new count, so a row number can
        // briefly lie past the end.
        if (n >= m_commands.size()) return;
        const UINT nCommand = m_commands[n];
        const bool bSelected = IsSelected(n);
        int nImage = ImageIndexOfCommand(nCommand);
        // A command without a picture of its own borrows the first cell.
        if (nImage < 0) nImage = 0;
        // The whole cell must lie inside the strip, since GetSubImage needs a rectangle within the
        // image. If it does not, or the strip failed to load, the row shows just its name.
        if (m_strip.IsOk() && (nImage + 1) * kToolbarCellSize <= m_strip.GetWidth())
        {
            wxImage cell = m_strip.GetSubImage(
                wxRect(nImage * kToolbarCellSize, 0, kToolbarCellSize, kToolbarCellSize));
            // Pixels of exactly this grey become transparent and let the row's background show
            // through.
            cell.SetMaskColour(192, 192, 192);
            dc.DrawBitmap(wxBitmap(cell), rc.x + 3, rc.y + 3, true);
        }
        if (bSelected)
        {
            // The picture's cell framed raised.
            dc.SetPen(*wxWHITE_PEN);
            // White on the left and top with grey on the right and bottom makes the cell look
            // raised.
            dc.DrawLine(rc.x, rc.y + 25, rc.x, rc.y);
            dc.DrawLine(rc.x, rc.y, rc.x + 26, rc.y);
            dc.SetPen(wxPen(wxColour(128, 128, 128)));
            dc.DrawLine(rc.x + 26, rc.y, rc.x + 26, rc.y + 25);
            dc.DrawLine(rc.x + 26, rc.y + 25, rc.x, rc.y + 25);
        }
        // The text starts at 30, past the 27-pixel picture cell, so the highlight does not touch
        // the frame.
        const wxRect rcText(rc.x + 30, rc.y, rc.width - 30, rc.height);
        if (bSelected)
        {
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(rcText);
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        }
        else
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        dc.DrawLabel(wxString::FromUTF8(CustomizeCommandName(nCommand).GetString()), rcText,
                     wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }

    // A reference to the sheet's own vector, not a copy: the sheet changes the contents in place,
    // and the vector has to outlive the list box.
    const std::vector<UINT>& m_commands;
    wxImage m_strip;
};
} // namespace

// ---- the command table ----

const CCustomizeCommand g_customizeCommands[kCustomizeCommandCount] = {
    {852, 57600}, {852, 57601}, {852, 57603}, {852, 36559}, {852, 36538}, {852, 36560},
    {852, 57609}, {852, 57607}, {852, 57648}, {852, 57666}, {853, 57643}, {853, 32768},
    {853, 57635}, {853, 57634}, {853, 57637}, {853, 57632}, {853, 33039}, {853, 32787},
    {853, 33035}, {853, 32818}, {853, 32819}, {853, 32820}, {853, 32821}, {853, 33027},
    {853, 33028}, {853, 32780}, {853, 32778}, {853, 33029}, {853, 33034}, {856, 36567},
    {856, 32775}, {856, 32776}, {856, 36499}, {856, 36531}, {856, 36532}, {856, 36533},
    {856, 36557}, {856, 36556}, {856, 36562}, {856, 36563}, {856, 36505}, {856, 36506},
    {856, 36507}, {856, 36508}, {856, 36509}, {856, 36510}, {856, 36564}, {856, 36534},
    {856, 36535}, {856, 36536}, {856, 32795}, {856, 32796}, {856, 33123}, {857, 36566},
    {857, 36496}, {857, 36492}, {857, 36491}, {857, 36493}, {857, 32807}, {857, 32808},
    {857, 32810}, {857, 33064}, {858, 36565}, {858, 36497}, {858, 36498}, {858, 36494},
    {858, 40006}, {858, 40009}, {858, 32791}, {858, 32785}, {858, 33190}, {858, 33191},
    {858, 33192}, {858, 33193}, {858, 33194}, {858, 33195}, {855, 32771}, {855, 32770},
    {855, 32769}, {859, 32779}, {859, 36502}, {859, 36517}, {859, 36518}, {859, 36521},
    {859, 36520}, {859, 36523}, {859, 36524}, {854, 36500}, {854, 36503}, {854, 36501},
    {854, 36504}, {854, 36561}, {854, 33072}, {854, 33073}, {854, 33083},
};

// Collects the categories in the order in which they first appear in the table: 852, 853, 856,
// 857, 858, 855, 859, 854. The Commands page uses a position in this result as its list index, so
// reordering the table reorders the page. A category is not added once there are 50.
std::vector<UINT> CustomizeCategories()
{
    std::vector<UINT> v;
    for (const CCustomizeCommand& c : g_customizeCommands)
        if (std::find(v.begin(), v.end(), c.nCategory) == v.end() && v.size() < 50)
            v.push_back(c.nCategory);
    return v;
}

std::vector<UINT> CustomizeCategoryCommands(UINT nCategory)
{
    // Keeps the table's order, which is also the order of the rows on the page. An unknown
    // category gives an empty list.
    std::vector<UINT> v;
    for (const CCustomizeCommand& c : g_customizeCommands)
        if (c.nCategory == nCategory) v.push_back(c.nCommand);
    return v;
}

CString CustomizeCommandName(UINT nCommand)
{
    for (const NamedCommand& n : kCommandNames)
        if (n.nCommand == nCommand)
        {
            CString s(n.pszName);
            // Cuts the name before an opening parenthesis and keeps a space in front of it, so
            // "Grid (snap)" would become "Grid ". None of the names in the table has one at
            // present.
            const int nParen = s.Find('(');
            if (nParen >= 0) s = s.Left(nParen);
            return s;
        }
    // A command without a name gives an empty string, and its row in the list then shows no text.
    return CString();
}

// ---- the event filter ----

namespace
{

// Sees events before their windows do. Event_Skip lets an event go on to its window and
// Event_Processed swallows it, so within the sheet the filter just listens, while on the main
// frame it keeps clicks from running commands and makes them pick up buttons instead.
class CCustomizeFilter : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        CCustomizeSheet* pSheet = g_pSheet;
        const wxEventType t = event.GetEventType();
        if (!pSheet || !(t == wxEVT_LEFT_DOWN || t == wxEVT_LEFT_UP || t == wxEVT_LEFT_DCLICK ||
                         t == wxEVT_MOTION || t == wxEVT_RIGHT_DOWN || t == wxEVT_RIGHT_UP))
            return Event_Skip;
        auto* pWnd = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (!pWnd) return Event_Skip;
        // The cast is valid because the type test above let through mouse events alone. Another
        // kind of event added to that test would need its own handling here.
        const auto& mouse = static_cast<const wxMouseEvent&>(event);
        // The drag spans several windows, so it works in screen coordinates.
        const wxPoint ptw = pWnd->ClientToScreen(mouse.GetPosition());
        const CPoint pt(ptw.x, ptw.y);
        CCustomizeDrag& drag = pSheet->Drag();
        const bool bInSheet = wxGetTopLevelParent(pWnd) == pSheet;
        if (bInSheet)
        {
            // A drag from the sheet's lists goes on while the button is held.
            if (drag.IsDragging() && t == wxEVT_MOTION) drag.Move(pt, mouse.LeftIsDown());
            // The event's window belongs to the sheet, which a drop does not rebuild, so the
            // release can run at once.
            if (drag.IsDragging() && t == wxEVT_LEFT_UP) drag.Release(pt);
            SetDragCursor(pWnd, drag);
            // The event still goes on, because the sheet's own controls need their clicks and
            // moves.
            return Event_Skip;
        }
        // Other windows of their own (dialogs, menus) are left alone.
        if (wxGetTopLevelParent(pWnd) != GetMainFrame()) return Event_Skip;
        CZarnStyleBar* pBar = GetZarnStyleBar();
        // With no drag under way the style bar's scroll bars keep working, so hidden styles can be
        // brought into view while the sheet is open.
        if (!drag.IsDragging() && pBar && pBar->ScrollBarAt(pt) >= 0) return Event_Skip;
        if (t == wxEVT_MOTION)
        {
            drag.Move(pt, mouse.LeftIsDown());
            SetDragCursor(pWnd, drag);
            CZarnToolBar* pToolbar = ToolbarAt(pt);
            // Without a drag, motion over a toolbar goes on to it, except over the two controls
            // looked up here, where it is swallowed.
            if (pToolbar && !drag.IsDragging())
            {
                for (UINT nCombo : {ID_FONT_SIZE_COMBO, ID_ZOOM_COMBO_COMMAND})
                    if (wxWindow* p = pToolbar->GetControl(nCombo))
                        if (p->GetScreenRect().Contains(ptw)) return Event_Processed;
                return Event_Skip;
            }
            return Event_Processed;
        }
        // The second press of a double click arrives as its own event type, without another
        // LEFT_DOWN. It has to count as a press too, or a quick second press could not pick up a
        // button.
        if (t == wxEVT_LEFT_DOWN || t == wxEVT_LEFT_DCLICK)
        {
            if (GetMainFrame()) GetMainFrame()->Raise();
            // The result is not needed: the click is swallowed whether or not it picked something
            // up.
            drag.PressOutside(pt);
            SetDragCursor(pWnd, drag);
            return Event_Processed;
        }
        if (t == wxEVT_LEFT_UP)
        {
            // The drop rebuilds bars, maybe the window under the mouse: it
            // runs once this event is done with.
            pSheet->CallAfter([pSheet, pt] { pSheet->Drag().Release(pt); });
            // The release above has not run yet, so this still shows the cursor of the drag in
            // progress.
            SetDragCursor(pWnd, drag);
            return Event_Processed;
        }
        if (t == wxEVT_RIGHT_DOWN && GetMainFrame()) GetMainFrame()->Raise();
        return Event_Processed;
    }

    static constexpr UINT ID_ZOOM_COMBO_COMMAND = 32779;

private:
    static void SetDragCursor(wxWindow* pWnd, const CCustomizeDrag& drag)
    {
        const UINT nId = drag.CursorId();
        // The arrow and the sizing cursor come from the system; the other ids are the
        // application's own cursors. If the handle yields no toolkit cursor, the window keeps the
        // one it has.
        HCURSOR h =
            nId == IDC_ARROW || nId == IDC_SIZEWE ? LoadStandardCursor(nId) : GetZarnCursor(nId);
        if (const wxCursor* pCursor = WxCursorFromHandle(h)) pWnd->SetCursor(*pCursor);
    }
};

// One instance serves every sheet, since the filter holds no data. It is to be in the toolkit's
// filter chain only while a sheet is open, so each AddFilter needs its matching RemoveFilter.
CCustomizeFilter g_filter;

} // namespace

// ---- the sheet ----

CCustomizeSheet* GetCustomizeSheet()
{
    return g_pSheet;
}

CCustomizeSheet::CCustomizeSheet(CMainFrame* pFrame)
    : wxDialog(pFrame, wxID_ANY, wxString::FromUTF8(LoadStringText(IDS_CUSTOMIZE)),
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_pFrame(pFrame)
{
    // The caption's string is registered with the sheet's other strings.
    RegisterCustomizeStrings();
    // Set a second time because the base class was given its caption before the strings had been
    // registered, which matters on the first opening.
    SetTitle(wxString::FromUTF8(LoadStringText(IDS_CUSTOMIZE)));
    Bind(wxEVT_CLOSE_WINDOW, &CCustomizeSheet::OnClose, this);
}

CCustomizeSheet::~CCustomizeSheet()
{
    // Handles a sheet destroyed without OnClose, for example together with its parent frame. After
    // OnClose the pointer no longer names this sheet, so the filter is not removed twice.
    if (g_pSheet == this)
    {
        wxEvtHandler::RemoveFilter(&g_filter);
        g_pSheet = nullptr;
    }
    m_drag.Cancel();
    SetDragMarkOwner(nullptr);
}

int CCustomizeSheet::GetActivePage() const
{
    // Gives page 0 before CreateSheet has made the notebook.
    return m_pBook ? m_pBook->GetSelection() : 0;
}

bool CCustomizeSheet::CreateSheet()
{
    RegisterCustomizeStrings();
    // The pages are added in a fixed order, and the remembered page number refers to it; a page
    // put in between would shift the numbers.
    m_pBook = new wxNotebook(this, wxID_ANY);
    MakeToolbarsPage();
    MakeCommandsPage();
    MakeStyleBarPage();
    MakeStylesPage();
    MakeOptionsPage();
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(m_pBook, 1, wxEXPAND | wxALL, 6);
    // The row: the help button ("?", in place of the title bar's context
    // help button, which the toolkit's title bars lack) and "Close".
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    auto* pClose = new wxButton(this, wxID_OK, wxString::FromUTF8(LoadStringText(IDS_CLOSE)));
    // Sends the button through OnClose. Left to itself wxDialog would handle wxID_OK by hiding a
    // modeless dialog, and the filter would stay installed with the layouts unsaved.
    pClose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(true); });
    // The height of "Close" serves as both sides of the help button, which makes it square and
    // level with its neighbour.
    const int nSide = pClose->GetBestSize().y;
    auto* pHelp = new wxButton(this, ID_CUSTOMIZE_HELP, "?", wxDefaultPosition,
                               wxSize(nSide, nSide), wxBU_EXACTFIT);
    pHelp->SetMinSize(wxSize(nSide, nSide));
    pHelp->SetToolTip("Help");
    pHelp->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowAppHelp(kCustomizeHelpTopic); });
    pRow->Add(pHelp, 0, wxLEFT, 6);
    pRow->AddStretchSpacer(1);
    pRow->Add(pClose, 0, wxRIGHT, 6);
    pSizer->Add(pRow, 0, wxEXPAND | wxBOTTOM, 6);
    ShowHelpOnF1(*this, kCustomizeHelpTopic);
    SetSizerAndFit(pSizer);
    // The clamp covers a remembered -1, which the notebook gives when no page is selected. The
    // page is chosen before the handler is bound, so building the sheet does not run it.
    m_pBook->SetSelection((size_t)std::clamp(g_nLastPage, 0, 4));
    m_pBook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED,
                  [this](wxBookCtrlEvent& e)
                  {
                      e.Skip();
                      // Asked again at each page change, because the active document or the
                      // collapsed state may have changed while the sheet stayed open.
                      UpdatePageEnables();
                  });
    UpdatePageEnables();
    return true;
}

// Undoes OpenCustomizeSheet and saves what was edited. The page is read while the notebook still
// exists, and the drag is cancelled while its marks do. Destroy comes last and only queues the
// deletion of a top-level window, so the filter and g_pSheet are cleared first to keep later mouse
// events away from a sheet on its way out.
void CCustomizeSheet::OnClose(wxCloseEvent&)
{
    g_nLastPage = GetActivePage();
    m_drag.Cancel();
    wxEvtHandler::RemoveFilter(&g_filter);
    g_pSheet = nullptr;
    // The styles' flags follow the edited lists; the layouts are kept.
    if (CZarnDoc* pDoc = GetActiveDoc()) pDoc->SyncStyleFlagsFromLists();
    // Each bar is stored under its own window id. Without a profile the layouts are not saved.
    if (CAppProfile* pProfile = m_pFrame->GetProfile())
        for (CZarnToolBar* pBar : {m_pFrame->GetStdToolBar(), m_pFrame->GetPropertyBar()})
            if (pBar) SaveToolbarLayout(*pProfile, (UINT)pBar->GetId(), pBar->GetLayout());
    SetDragMarkOwner(nullptr);
    Destroy();
}

void CCustomizeSheet::UpdatePageEnables()
{
    // The style pages work on the shown style bar of the active document.
    const bool bStyles = GetActiveDoc() && !ZarnSettings().CollapsedStyleBar;
    // The null tests allow a call before all the pages have been built.
    for (int i = 0; i < 6; ++i)
        if (m_pSpins[i]) m_pSpins[i]->Enable(bStyles);
    if (m_pCombos) m_pCombos->Enable(bStyles);
    if (m_pTree) m_pTree->Enable(bStyles);
    if (m_pStyles) m_pStyles->Enable(bStyles);
}

// Page 1: the bars.
void CCustomizeSheet::MakeToolbarsPage()
{
    auto* pPage = new wxPanel(m_pBook, 277);
    auto* pSizer = new wxBoxSizer(wxHORIZONTAL);
    wxArrayString items;
    for (UINT n : {IDS_SHOW_STD_TOOLBAR, IDS_SHOW_PROPERTY_BAR, IDS_SHOW_STYLE_BAR})
        items.Add(wxString::FromUTF8(LoadStringText(n)));
    m_pBars = new wxCheckListBox(pPage, 2736, wxDefaultPosition, wxSize(260, 80), items);
    const CZarnSettings& cfg = ZarnSettings();
    m_pBars->Check(0, cfg.ShowStdToolBar != 0);
    m_pBars->Check(1, cfg.ShowPropertyBar != 0);
    // The setting is stored the other way round: the box is checked when the style bar is not
    // collapsed.
    m_pBars->Check(2, cfg.CollapsedStyleBar == 0);
    auto* pReset = new wxButton(pPage, 2735, "&Reset to Default");
    // Nothing is selected yet and ResetBar works on the selection, so the button stays off until a
    // row is picked or checked.
    pReset->Disable();
    // The picture shows all three bars until one is selected, then marks it.
    m_pBarsPicture = new wxStaticBitmap(pPage, IDC_CUSTOMIZE_BARS_PICTURE,
                                        LoadSysColorResourceBitmap(IDB_TOOLBARS_ALL));
    m_pBars->Bind(wxEVT_CHECKLISTBOX,
                  [this](wxCommandEvent& e)
                  {
                      // Checking a box also selects its row, so the picture and a following reset
                      // refer to the bar just toggled.
                      m_pBars->SetSelection(e.GetInt());
                      ShowBarPicture(e.GetInt());
                      ToggleBar(e.GetInt());
                      FindWindow(2735)->Enable(true);
                  });
    m_pBars->Bind(wxEVT_LISTBOX,
                  [this](wxCommandEvent& e)
                  {
                      ShowBarPicture(e.GetInt());
                      FindWindow(2735)->Enable(true);
                  });
    pReset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetBar(m_pBars->GetSelection()); });
    auto* pLeft = new wxBoxSizer(wxVERTICAL);
    pLeft->Add(m_pBars, 0, wxEXPAND | wxALL, 8);
    pLeft->Add(pReset, 0, wxLEFT | wxBOTTOM, 8);
    pSizer->Add(pLeft, 1, wxEXPAND);
    pSizer->Add(m_pBarsPicture, 0, wxALL, 8);
    pPage->SetSizer(pSizer);
    m_pBook->AddPage(pPage, "Toolbars");
}

void CCustomizeSheet::ShowBarPicture(int nItem)
{
    if (!m_pBarsPicture || nItem < 0 || nItem > 2) return;
    // The three pictures have consecutive ids in the order of the rows, so row 2 shows the
    // standard one's id plus 2.
    m_pBarsPicture->SetBitmap(LoadSysColorResourceBitmap(IDB_TOOLBARS_STANDARD + (UINT)nItem));
    m_nBarsPicture = IDB_TOOLBARS_STANDARD + (UINT)nItem;
}

void CCustomizeSheet::ToggleBar(int nItem)
{
    const CZarnSettings& cfg = ZarnSettings();
    const bool bChecked = m_pBars->IsChecked((unsigned)nItem);
    const UINT nCommand = nItem == 0 ? ID_SHOW_STD_TOOLBAR : nItem == 1 ? 32824 : ID_SHOW_STYLE_BAR;
    const bool bShown = nItem == 0   ? cfg.ShowStdToolBar != 0
                        : nItem == 1 ? cfg.ShowPropertyBar != 0
                                     : cfg.CollapsedStyleBar == 0;
    // The same command both shows and hides a bar, so sending it when the box and the setting
    // already agree would turn the bar the wrong way.
    if (bChecked == bShown) return;
    wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nCommand));
    event.SetEventObject(this);
    // Runs the frame's own handler for the command and returns after it, so the enables are worked
    // out after the change.
    m_pFrame->ProcessWindowEvent(event);
    UpdatePageEnables();
}

// Brings the selected bar back to its default and shows it if it was hidden. Rows 0 and 1 are
// toolbars with a fixed default layout; row 2 is the style bar, whose layout comes from the
// document's backup. With no row selected the index is -1, and the call ends without a change.
void CCustomizeSheet::ResetBar(int nItem)
{
    CZarnSettings& cfg = ZarnSettings();
    if (nItem == 0 || nItem == 1)
    {
        CZarnToolBar* pBar = nItem == 0 ? m_pFrame->GetStdToolBar() : m_pFrame->GetPropertyBar();
        const bool bShown = nItem == 0 ? cfg.ShowStdToolBar != 0 : cfg.ShowPropertyBar != 0;
        // The command toggles, so it is sent just for a hidden bar; sent for a shown one, it would
        // hide it.
        if (!bShown)
        {
            wxCommandEvent event(wxEVT_MENU,
                                 WxIdOfCommand(nItem == 0 ? ID_SHOW_STD_TOOLBAR : 32824));
            m_pFrame->ProcessWindowEvent(event);
        }
        const std::vector<int>& def =
            nItem == 0 ? DefaultStdToolbarLayout() : DefaultPropertyBarLayout();
        if (pBar) pBar->Rebuild(def.data(), (int)def.size());
    }
    else if (nItem == 2)
    {
        CZarnStyleBar* pBar = GetZarnStyleBar();
        bool bChanged = false;
        if (pBar && pBar->IsCollapsed())
        {
            m_pFrame->OnCollapseStyleBar();
            bChanged = true;
        }
        // Remembers that the drop-down lists were off before the next line turns them on, so that
        // the bar is rebuilt for them as well.
        bChanged = bChanged || !cfg.ShowStyleBarCombos;
        cfg.ShowStyleBarCombos = 1;
        if (m_pCombos) m_pCombos->SetValue(true);
        if (CZarnDoc* pDoc = GetActiveDoc(); pDoc && pDoc->RestoreStyleBarLayout())
        {
            bChanged = true;
            if (pBar && !pBar->IsCollapsed()) m_pFrame->SetStyleBarFlag(pDoc->m_nSBarWidth);
            // The working lists have to follow the restored ones; otherwise the next change on the
            // Style Bar page would write the old layout back into the document.
            for (int i = 0; i < SBAR_GRID_COUNT; ++i)
                CustomizeWorkingList(i).Assign(StyleBarDocList(*pDoc, i));
        }
        // One rebuild at the end covers the expanded bar, the drop-down lists and the restored
        // layout together.
        if (bChanged && pBar) pBar->Rebuild(TRUE, FALSE);
    }
    else
        return;
    // Showing a bar above may have changed the settings, so the boxes are read from them again.
    // Check sends no event, so this does not lead back into ToggleBar.
    m_pBars->Check(0, cfg.ShowStdToolBar != 0);
    m_pBars->Check(1, cfg.ShowPropertyBar != 0);
    m_pBars->Check(2, cfg.CollapsedStyleBar == 0);
    UpdatePageEnables();
}

// Page 2: commands by category.
void CCustomizeSheet::MakeCommandsPage()
{
    auto* pPage = new wxPanel(m_pBook, 276);
    auto* pSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* pLeft = new wxBoxSizer(wxVERTICAL);
    auto* pRight = new wxBoxSizer(wxVERTICAL);
    m_pCategories = new wxListBox(pPage, 2737, wxDefaultPosition, wxSize(150, 220));
    for (UINT n : CustomizeCategories())
        m_pCategories->Append(wxString::FromUTF8(LoadStringText(n)));
    // The list shares the sheet's vector, so SelectCategory can swap the commands without handing
    // them over.
    m_pCommands = new CCommandListBox(pPage, 2738, m_commands);
    pLeft->Add(new wxStaticText(pPage, wxID_ANY, "Cate&gories:"), 0, wxBOTTOM, 2);
    pLeft->Add(m_pCategories, 1, wxEXPAND);
    pRight->Add(new wxStaticText(pPage, wxID_ANY, "Comman&ds:"), 0, wxBOTTOM, 2);
    pRight->Add(m_pCommands, 1, wxEXPAND);
    pSizer->Add(pLeft, 0, wxEXPAND | wxALL, 8);
    pSizer->Add(pRight, 1, wxEXPAND | wxALL, 8);
    pPage->SetSizer(pSizer);
    m_pCategories->Bind(wxEVT_LISTBOX,
                        [this](wxCommandEvent& e) { SelectCategory(e.GetSelection()); });
    // A press on the selected command starts dragging it.
    m_pCommands->Bind(wxEVT_LEFT_DOWN,
                      [this](wxMouseEvent& e)
                      {
                          // Lets the list handle the press as well, which is what selects the row.
                          e.Skip();
                          const int n = m_pCommands->VirtualHitTest(e.GetPosition().y);
                          // The list has not seen this press yet, so its selection is still the
                          // old one. The first press on a row therefore just selects it, and a
                          // further press on the selected row picks it up.
                          if (n == wxNOT_FOUND || n != m_pCommands->GetSelection() ||
                              (size_t)n >= m_commands.size())
                              return;
                          const wxPoint pt = m_pCommands->ClientToScreen(e.GetPosition());
                          m_drag.PressCommand(m_commands[(size_t)n], CPoint(pt.x, pt.y));
                      });
    m_pBook->AddPage(pPage, "Commands");
    // Comes after both lists exist, because it sets the selection in one and refills the other.
    SelectCategory(0);
}

void CCustomizeSheet::SelectCategory(int nIndex)
{
    // Built anew from the fixed table, so the index means the same category as when the list was
    // filled.
    const std::vector<UINT> cats = CustomizeCategories();
    if (nIndex < 0 || (size_t)nIndex >= cats.size()) return;
    m_pCategories->SetSelection(nIndex);
    m_commands = CustomizeCategoryCommands(cats[(size_t)nIndex]);
    // Cleared before the refill, since the old row may lie past the end of a shorter category. It
    // also means that a fresh list needs a selecting press before a drag can start.
    m_pCommands->SetSelection(-1);
    static_cast<CCommandListBox*>(m_pCommands)->Reload();
}

// Page 3: the grids' columns and heights.
void CCustomizeSheet::MakeStyleBarPage()
{
    auto* pPage = new wxPanel(m_pBook, 279);
    auto* pGrid = new wxFlexGridSizer(4, 3, 6, 10);
    pGrid->Add(new wxStaticText(pPage, wxID_ANY, ""));
    pGrid->Add(new wxStaticText(pPage, wxID_ANY, "Columns"));
    pGrid->Add(new wxStaticText(pPage, wxID_ANY, "Button height"));
    static const UINT kRows[3] = {IDS_LABELS, IDS_FIGURES, IDS_CONNECTORS};
    static const int kColIds[3] = {1242, 1243, 1244}, kHeightIds[3] = {1245, 1246, 1247};
    // Spins 0 to 2 hold the columns and 3 to 5 the heights, both in the order labels, figures,
    // connectors. OnSpin works out grid and field from that numbering. The start values are
    // clamped for display alone: a list with 12 columns shows 10 and keeps 12 until the control is
    // changed.
    for (int i = 0; i < 3; ++i)
    {
        pGrid->Add(new wxStaticText(pPage, wxID_ANY, wxString::FromUTF8(LoadStringText(kRows[i]))));
        m_pSpins[i] = new wxSpinCtrl(pPage, kColIds[i], wxEmptyString, wxDefaultPosition,
                                     wxSize(90, -1), wxSP_ARROW_KEYS, 1, 10,
                                     std::clamp(CustomizeWorkingList(i).m_nColumns, 1, 10));
        m_pSpins[3 + i] = new wxSpinCtrl(
            pPage, kHeightIds[i], wxEmptyString, wxDefaultPosition, wxSize(160, -1),
            wxSP_ARROW_KEYS, 12, 100, std::clamp(CustomizeWorkingList(i).m_nButtonHeight, 12, 100));
        pGrid->Add(m_pSpins[i]);
        pGrid->Add(m_pSpins[3 + i]);
    }
    // Bound after all six controls have their start values, so filling the page does not change
    // the document.
    for (int i = 0; i < 6; ++i)
        m_pSpins[i]->Bind(wxEVT_SPINCTRL, [this, i](wxSpinEvent&) { OnSpin(i); });
    m_pCombos = new wxCheckBox(pPage, 2749, "&Drop down lists");
    m_pCombos->SetValue(ZarnSettings().ShowStyleBarCombos != 0);
    m_pCombos->Bind(wxEVT_CHECKBOX,
                    [this](wxCommandEvent&)
                    {
                        // Takes effect at once: the setting is stored and the bar rebuilt, without
                        // going through the working lists.
                        ZarnSettings().ShowStyleBarCombos = m_pCombos->GetValue() ? 1 : 0;
                        if (CZarnStyleBar* pBar = GetZarnStyleBar()) pBar->Rebuild(TRUE, FALSE);
                    });
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(pGrid, 0, wxALL, 8);
    pSizer->Add(m_pCombos, 0, wxALL, 8);
    pSizer->Add(
        new wxStaticText(pPage, wxID_ANY,
                         "Note: Adjust the style bar width by dragging the right-most edge."),
        0, wxALL, 8);
    pPage->SetSizer(pSizer);
    m_pBook->AddPage(pPage, "Style Bar");
}

void CCustomizeSheet::OnSpin(int nIndex)
{
    // Index 4, for example, gives grid 1, the figures, and being 3 or more it stands for the
    // height rather than the columns.
    const int nGrid = nIndex % 3;
    const int nValue = m_pSpins[nIndex]->GetValue();
    CStyleButtonList& list = CustomizeWorkingList(nGrid);
    int& field = nIndex < 3 ? list.m_nColumns : list.m_nButtonHeight;
    // An event that brings no new value ends here and does not reach the document.
    if (field == nValue) return;
    field = nValue;
    // The width -1 leaves the style bar as wide as it is.
    ApplyStyleBarPage(-1);
}

void CCustomizeSheet::ApplyStyleBarPage(int nWidth)
{
    ApplyStyleBarLayout(nWidth);
}

// Page 4: the styles by kind and category.
void CCustomizeSheet::MakeStylesPage()
{
    auto* pPage = new wxPanel(m_pBook, 280);
    auto* pSizer = new wxBoxSizer(wxHORIZONTAL);
    m_pTree = new wxTreeCtrl(pPage, 2745, wxDefaultPosition, wxSize(160, 220),
                             wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
    m_pStyles = new CStyleIconListBox(pPage, 2746, wxSize(220, 220));
    pSizer->Add(m_pTree, 0, wxEXPAND | wxALL, 8);
    pSizer->Add(m_pStyles, 1, wxEXPAND | wxALL, 8);
    pPage->SetSizer(pSizer);
    DiagLog("CUSTDLG  CCustomizeStyles::BuildCatTree() Enter\n");
    const wxTreeItemId root = m_pTree->AddRoot("");
    CZarnDoc* pDoc = GetActiveDoc();
    static const UINT kRoots[3] = {IDS_LABELS, IDS_FIGURES, IDS_CONNECTORS};
    static const int kGrids[3] = {SBAR_GRID_LABELS, SBAR_GRID_FIGURES, SBAR_GRID_CONNECTORS};
    wxTreeItemId figures;
    for (int k = 0; k < 3; ++k)
    {
        const wxTreeItemId item =
            m_pTree->AppendItem(root, wxString::FromUTF8(LoadStringText(kRoots[k])));
        if (k == 1) figures = item;
        // Without a document the three kinds still appear in the tree, just with nothing below
        // them.
        if (!pDoc) continue;
        // Labels and figures come from one table and connectors from another; the casts bring both
        // to their common base.
        CStylesLibrary* pTable = k == 2 ? static_cast<CStylesLibrary*>(pDoc->GetConStyles())
                                        : static_cast<CStylesLibrary*>(pDoc->GetFigStyles());
        if (!pTable) continue;
        pTable->SetModified();
        const CLibraryCategories& cats = pTable->GetCategories(k == 0 ? 1 : 0);
        // Categories are listed from two upwards; a single one would add nothing to the entry of
        // the kind itself.
        if (cats.m_nCount > 1)
            for (int c = 0; c < cats.m_nCount; ++c)
                m_pTree->AppendItem(item,
                                    wxString::FromUTF8(cats.m_entries[c].m_strName.GetString()));
    }
    DiagLog("CUSTDLG  CCustomizeStyles::BuildCatTree() Exit\n");
    m_pTree->Bind(
        wxEVT_TREE_SEL_CHANGED,
        [this, kGrids = kGrids](wxTreeEvent& e)
        {
            const wxTreeItemId item = e.GetItem();
            if (!item.IsOk()) return;
            wxTreeItemId top = item;
            // Climbs from a category to the entry of its kind, just below the hidden root. The
            // count that follows gives that entry's position, so a category under the third kind
            // ends with k at 2 and selects the connectors.
            while (m_pTree->GetItemParent(top) != m_pTree->GetRootItem())
                top = m_pTree->GetItemParent(top);
            int k = 0;
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = m_pTree->GetFirstChild(m_pTree->GetRootItem(), cookie);
                 c.IsOk() && c != top; c = m_pTree->GetNextChild(m_pTree->GetRootItem(), cookie))
                ++k;
            const bool bRoot = top == item;
            // A kind's own entry passes null, which takes in all its categories. The converted
            // text is a temporary that lives until the call returns, so SelectStyleTreeItem must
            // not keep the pointer.
            SelectStyleTreeItem(kGrids[std::min(k, 2)],
                                bRoot ? nullptr : m_pTree->GetItemText(item).utf8_str().data());
        });
    m_pStyles->Bind(wxEVT_LEFT_DOWN,
                    [this](wxMouseEvent& e)
                    {
                        e.Skip();
                        const int n = m_pStyles->VirtualHitTest(e.GetPosition().y);
                        // As in the command list, a press on a row that is not yet selected
                        // selects it, and a press on the selected one starts the drag.
                        if (n == wxNOT_FOUND || n != m_pStyles->GetSelection() ||
                            (size_t)n >= m_styles.size())
                            return;
                        const wxPoint pt = m_pStyles->ClientToScreen(e.GetPosition());
                        // The list is filtered, so the row number is not a style index; m_styles
                        // translates it.
                        m_drag.PressStyle(m_nStylesGrid, m_styles[(size_t)n], CPoint(pt.x, pt.y));
                    });
    m_pBook->AddPage(pPage, "Styles");
    if (figures.IsOk()) m_pTree->SelectItem(figures);
    // Fills the list directly, so it is set up for the figures even if selecting the tree entry
    // above brought no event.
    SelectStyleTreeItem(SBAR_GRID_FIGURES, nullptr);
}

void CCustomizeSheet::SelectStyleTreeItem(int nGrid, const char* pszCategory)
{
    DiagLog("CUSTDLG  calling m_listStyles.Build(%d, %s)\n",
            nGrid == SBAR_GRID_LABELS    ? (int)IDS_LABELS
            : nGrid == SBAR_GRID_FIGURES ? (int)IDS_FIGURES
                                         : (int)IDS_CONNECTORS,
            pszCategory ? pszCategory : "(null)");
    DiagLog("CUSTDLG  CStyleIconListBox::Build() Enter\n");
    // Kept for the press handler, which has to tell the drag which grid the listed styles belong
    // to.
    m_nStylesGrid = nGrid;
    // Emptied first, so without a document the list ends up empty rather than showing the previous
    // choice.
    m_styles.clear();
    CZarnDoc* pDoc = GetActiveDoc();
    // The entry for styles without a category has a name of its own, while such styles store an
    // empty string, so it needs a separate test.
    const bool bNoCategory = pszCategory && std::strcmp(pszCategory, NoCategoryName()) == 0;
    // Records the index of a style that passes the category test. A missing style is skipped, so
    // the recorded indexes may have gaps: styles 0, 3 and 4 would become rows 0, 1 and 2.
    auto take = [&](const CStyle* p, int i)
    {
        if (!p) return;
        if (pszCategory &&
            !(bNoCategory ? p->m_strCategory.IsEmpty()
                          : std::strcmp(p->m_strCategory.GetString(), pszCategory) == 0))
            return;
        m_styles.push_back(i);
    };
    if (pDoc && nGrid == SBAR_GRID_CONNECTORS && pDoc->GetConStyles())
        for (int i = 0; i < pDoc->GetConStyles()->GetCount(); ++i)
            take(pDoc->GetConStyles()->GetConStyle(i), i);
    else if (pDoc && pDoc->GetFigStyles())
        for (int i = 0; i < pDoc->GetFigStyles()->GetCount(); ++i)
        {
            const CFigStyle* p = pDoc->GetFigStyles()->GetFigStyle(i);
            // Labels and figures share a table, so the label flag decides: the labels grid takes
            // styles with the flag set and the figures grid those without it.
            if (p && (p->m_bLabel != 0) == (nGrid == SBAR_GRID_LABELS)) take(p, i);
        }
    m_pStyles->Build(pDoc, nGrid, m_styles);
    DiagLog("CUSTDLG  CStyleIconListBox::Build() Exit\n");
}

// Page 5: the style pickers beside the collapse button.
void CCustomizeSheet::MakeOptionsPage()
{
    auto* pPage = new wxPanel(m_pBook, 278);
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    m_pAutoStyles = new wxCheckBox(pPage, 2744,
                                   "&Add style selection controls to right of Collapse/Expand "
                                   "Style Bar button when style bar is not visible.");
    m_pAutoStyles->SetValue(ZarnSettings().AutoStyleButtons != 0);
    // Stores the setting and nothing more; no bar is rebuilt from here.
    m_pAutoStyles->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&)
                        { ZarnSettings().AutoStyleButtons = m_pAutoStyles->GetValue() ? 1 : 0; });
    pSizer->Add(m_pAutoStyles, 0, wxALL, 8);
    pPage->SetSizer(pSizer);
    m_pBook->AddPage(pPage, "Options");
}

void OpenCustomizeSheet(CMainFrame* pFrame)
{
    if (g_pSheet)
    {
        // A second sheet would share the working lists, the marks and the filter with the first,
        // so the open one is brought forward instead.
        g_pSheet->Raise();
        return;
    }
    if (!pFrame) return;
    // The working lists are filled before the sheet is built, because the Style Bar page reads its
    // start values from them. Without a document they take the defaults for their kind.
    if (CZarnDoc* pDoc = GetActiveDoc())
        for (int i = 0; i < SBAR_GRID_COUNT; ++i)
            CustomizeWorkingList(i).Assign(StyleBarDocList(*pDoc, i));
    else
    {
        CustomizeWorkingList(SBAR_GRID_LABELS).ResetForLabels();
        CustomizeWorkingList(SBAR_GRID_FIGURES).ResetForFigures();
        CustomizeWorkingList(SBAR_GRID_CONNECTORS).ResetForConnectors();
    }
    auto* pSheet = new CCustomizeSheet(pFrame);
    // Set before the pages are built and before the filter is added, since the filter finds the
    // sheet through this pointer alone.
    g_pSheet = pSheet;
    SetDragMarkOwner(pSheet);
    pSheet->CreateSheet();
    // Added after CreateSheet, so no mouse event reaches the drag while the pages are still being
    // made.
    wxEvtHandler::AddFilter(&g_filter);
    pSheet->Show();
}
