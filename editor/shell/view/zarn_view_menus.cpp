// The view's right-button menus: built from the main menu's own items (so
// they carry the same texts and commands), for the object under the mouse
// or the selection, and for empty space. Items the main menu does not have
// are left out.
#include "editor/model/connectors/connector.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/objects/figure.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/view/con_end_menu.h"
#include "editor/shell/commands/doc_commands.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/frame/update_rules.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/window.h>

namespace
{
// These must match the menu bar's labels letter for letter, "&" marks included, as the lookups
// compare whole strings. After a renamed menu its items would silently drop out.
constexpr const char* kEdit = "&Edit";
constexpr const char* kFile = "&File";
constexpr const char* kFigures = "F&igures";
constexpr const char* kLabels = "&Labels";
constexpr const char* kConnectors = "&Connectors";

// The main menu's submenu with that title (in any top-level menu) copied
// whole, without "&" marks; NULL when there is none.
wxMenu* CopyMainSubmenu(const char* pszTop, const char* pszSub, wxString& title)
{
    // Made before the search and deleted at the end if nothing matches. On a match it goes to the
    // caller, who then owns it.
    wxMenu* pCopy = new wxMenu;
    wxMenuBar* pBar = nullptr;
    if (auto* pFrame = wxDynamicCast(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxFrame))
        pBar = pFrame->GetMenuBar();
    if (pBar)
        for (size_t i = 0; i < pBar->GetMenuCount(); ++i)
        {
            // A null pszTop matches each top-level menu, and the first submenu with the title
            // wins.
            if (pszTop && pBar->GetMenuLabel(i) != wxString(pszTop)) continue;
            for (wxMenuItem* pItem : pBar->GetMenu(i)->GetMenuItems())
            {
                if (!pItem->GetSubMenu() || pItem->GetItemLabel() != wxString(pszSub)) continue;
                for (wxMenuItem* pSubItem : pItem->GetSubMenu()->GetMenuItems())
                {
                    // Separators and plain items are copied; an item that opens a further submenu
                    // is left out, so the copy is one level deep.
                    if (pSubItem->IsSeparator())
                        pCopy->AppendSeparator();
                    else if (!pSubItem->GetSubMenu())
                    {
                        wxString text = pSubItem->GetItemLabel().BeforeFirst('\t');
                        text.Replace("&", "");
                        // The same id and kind make the copied item send the same command and keep
                        // its tick.
                        pCopy->Append(pSubItem->GetId(), text, wxEmptyString, pSubItem->GetKind());
                    }
                }
                // The caller's title is written only on a match: "Border &Width" comes back as
                // "Border Width".
                title = wxString(pszSub).BeforeFirst('\t');
                title.Replace("&", "");
                return pCopy;
            }
        }
    delete pCopy;
    return nullptr;
}

void AppendSubmenu(wxMenu* pMenu, const char* pszTop, const char* pszSub)
{
    wxString title;
    // The parent menu takes over the copy. When the main menu has no such submenu nothing is
    // added.
    if (wxMenu* pSub = CopyMainSubmenu(pszTop, pszSub, title)) pMenu->AppendSubMenu(pSub, title);
}

// Texts of the label items.
enum : UINT
{
    // The texts 761 to 772, 774 and 775 have no names here. The first run is reached by adding an
    // offset to 761, so it must stay unbroken and in the order of the commands.
    IDS_ADD_CON_LABEL = 759,
    IDS_ADD_FIG_LABEL = 760,
    IDS_ADD_FLOW_LABEL = 773,
    IDS_ADD_LAT_LABEL = 868,
    IDS_DETACH_PIN = 872,
    IDS_DETACH_FROM_FLOW = 786,
    IDS_ACTIVE_CONTAINER = 828,
};

void RegisterLabelMenuStrings()
{
    // Registers once; SelectContextMenu calls this before it loads the first of these texts.
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    RegisterStrings({
        {IDS_ADD_CON_LABEL, "Add In-line Connector Label Here"},
        {IDS_ADD_FIG_LABEL, "Add Figure Label"},
        {761, "Above Left"},
        {762, "Above"},
        {763, "Above Right"},
        {764, "Right Top"},
        {765, "Right"},
        {766, "Right Bottom"},
        {767, "Below Left"},
        {768, "Below"},
        {769, "Below Right"},
        {770, "Left Top"},
        {771, "Left"},
        {772, "Left Bottom"},
        {IDS_ADD_FLOW_LABEL, "Add Flow Label"},
        {774, "Above / Left of Connector"},
        {775, "Below / Right of Connector"},
        {IDS_ADD_LAT_LABEL, "Add Lateral Connector Label Here"},
        {IDS_DETACH_PIN, "Detach"},
        {IDS_DETACH_FROM_FLOW, "Detach From Flow"},
        {IDS_ACTIVE_CONTAINER, "Active Container"},
    });
}

// Appends a main-window command with its own text, only while it is enabled.
void AppendEnabledItem(wxMenu* pMenu, UINT nId, UINT nText)
{
    CMainFrame* pFrame = GetMainFrame();
    // The state is taken anew for each item, so it reflects the selection the menu has just made.
    // A disabled command, or a missing frame, adds nothing.
    if (pFrame && pFrame->IsCommandEnabled(nId, pFrame->TakeSnapshot()))
        pMenu->Append(WxIdOfCommand(nId), LoadStringText(nText), wxEmptyString,
                      IsTickCommand(nId) ? wxITEM_CHECK : wxITEM_NORMAL);
}

// Appends a label command with its text, greyed when the view says so.
void AppendLabelItem(wxMenu* pMenu, CZarnView& view, UINT nId, UINT nText)
{
    // Unlike AppendEnabledItem, a command that cannot run stays in the menu, greyed.
    wxMenuItem* pItem = pMenu->Append(WxIdOfCommand(nId), LoadStringText(nText));
    pItem->Enable(view.IsLabelCommandEnabled(nId) != 0);
}
} // namespace

void CZarnView::SelectContextMenu(int x, int y)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    // Open text is closed before the hit test and the counts, so both see the document as it
    // stands after editing.
    CloseText();
    const CPoint p = DPtoLPPoint(x, y);
    CFigure* pEndFig = nullptr;
    CConnector* pEndCon = nullptr;
    // The end of a grouped connector does not count as an end; the press is then judged by the
    // object under the pointer.
    const bool bConEnd = pDoc->FindConEndAt(p.x, p.y, m_nHandleSize, pEndFig, pEndCon) != 0 &&
                         pEndCon && !pEndCon->IsGrouped();
    CDiagramObject* pObj = ObjectAt(p);
    bool bFigHit = false, bLabelHit = false, bConHit = false, bGroupedHit = false;
    // A connector's end wins over the object beneath it, and then the selection is left as it is.
    if (pObj && !bConEnd)
    {
        if (pObj->GetKind() == OBJKIND_FIGURE)
        {
            auto* pFig = static_cast<CFigure*>(pObj);
            // An object that is already selected keeps the whole selection, so the menu can act on
            // several; an unselected one is selected first.
            if (!pFig->IsSelected()) pDoc->SelectFigure(pFig, 1, FALSE, FALSE);
            (pFig->IsLabel() ? bLabelHit : bFigHit) = true;
        }
        else if (pObj->GetKind() == OBJKIND_CONNECTOR)
        {
            auto* pCon = static_cast<CConnector*>(pObj);
            if (!pCon->IsSelected()) pDoc->SelectConnector(pCon, 1, FALSE, FALSE);
            bConHit = true;
        }
        if (pObj->IsGrouped())
        {
            // A grouped object loses its kind, so its menu gets the common parts but no items for
            // figures, labels or connectors.
            bFigHit = bLabelHit = bConHit = false;
            bGroupedHit = true;
        }
    }
    if (m_pWnd)
    {
        const wxPoint s = m_pWnd->ClientToScreen(wxPoint(x, y));
        // ContextMenuPoint returns a reference; the press is stored there in screen coordinates
        // before the menu opens.
        ContextMenuPoint() = CPoint(s.x, s.y);
    }
    // Counted after the selection above, so an object just selected is included.
    const int n = pDoc->GetSelectedCount();
    const int L = pDoc->CountSelectedLabels();
    const int K = pDoc->CountSelectedCons(3, 1);
    // Labels are figures too: with 5 selected figures, 2 of them labels, F is 3.
    const int F = pDoc->GetSelectedFigCount() - L;
    auto* pMenu = new wxMenu;
    const bool bNoHit = !bFigHit && !bLabelHit && !bConHit && !bGroupedHit && !bConEnd;
    // A press on empty space with a selection of one kind gives that kind's menu. A mixed one,
    // such as 2 figures and 1 connector, makes n 3, F 2 and K 1, matches none, and gets the
    // general menu.
    if (bNoHit && n > 0 && F == n)
        bFigHit = true;
    else if (bNoHit && n > 0 && L == n)
        bLabelHit = true;
    else if (bNoHit && n > 0 && K == n)
        bConHit = true;
    else if (bNoHit)
    {
        AppendMainMenuItem(pMenu, kEdit, 32821);
        AppendMainMenuItem(pMenu, kEdit, 57643);
        AppendMainMenuItem(pMenu, kEdit, 57637);
        // A null title adds a separator.
        AppendMainMenuItem(pMenu, nullptr, 0);
        AppendMainMenuItem(pMenu, kFigures, 32791);
        AppendMainMenuItem(pMenu, kFigures, 32785);
        AppendMainMenuItem(pMenu, nullptr, 0);
        AppendMainMenuItem(pMenu, kFile, 57603);
        AppendMainMenuItem(pMenu, kFile, 57604);
        AppendMainMenuItem(pMenu, kFile, 57607);
        AppendMainMenuItem(pMenu, kFile, 57602);
        ShowToolMenu(pMenu, CPoint(x, y));
        return;
    }
    // The object menu: the label items for what lies under the pointer,
    // then what acts on the selection, then the kind's own part.
    RegisterLabelMenuStrings();
    CFigure* pTargetFig = nullptr;
    CConnector* pTargetCon = nullptr;
    CPoint ptTarget;
    // An end hit leaves the kind flags off, so this menu gets flow labels and end symbols but not
    // the connector part further down.
    if (bConEnd)
    {
        auto* pSub = new wxMenu;
        AppendLabelItem(pSub, *this, ID_ADD_FLOW_LABEL_1, 774);
        AppendLabelItem(pSub, *this, ID_ADD_FLOW_LABEL_2, 775);
        pMenu->AppendSubMenu(pSub, LoadStringText(IDS_ADD_FLOW_LABEL));
        AppendConEndSymbolMenu(*this, pMenu, p);
    }
    else if (bConHit &&
             FindLabelCommandTarget(ID_ADD_CON_LABEL, p, pTargetFig, pTargetCon, ptTarget))
    {
        AppendLabelItem(pMenu, *this, ID_ADD_CON_LABEL, IDS_ADD_CON_LABEL);
        AppendLabelItem(pMenu, *this, ID_ADD_LAT_LABEL, IDS_ADD_LAT_LABEL);
    }
    // The last argument tells the kind of place: 0 for a connector, 1 for a figure and 2 in
    // ConnectorContextMenu.
    if (bConHit)
        AppendConCutItems(pMenu, p, 0);
    else if (bFigHit)
        AppendConCutItems(pMenu, p, 1);
    if (!bGroupedHit && pDoc && CanAttachLabelToFigure(*pDoc))
        AppendMainMenuItem(pMenu, kLabels, ID_ATTACH_LABEL);
    // F counts the selection, not the object under the pointer, so with several figures selected
    // these items stay out.
    if (bFigHit && F == 1)
    {
        AppendEnabledItem(pMenu, ID_DETACH_FROM_PIN, IDS_DETACH_PIN);
        AppendEnabledItem(pMenu, ID_DETACH_FROM_FLOW, IDS_DETACH_FROM_FLOW);
    }
    if (bLabelHit && L == 1 && CanDetachLabel(*pDoc))
        AppendMainMenuItem(pMenu, kLabels, ID_DETACH_LABEL);
    // The first label command stands for all twelve when looking for a target; each item is then
    // enabled or greyed by itself.
    if (bFigHit && F == 1 &&
        FindLabelCommandTarget(ID_ADD_FIG_LABEL_FIRST, p, pTargetFig, pTargetCon, ptTarget))
    {
        // Above, Below, Left, Right first, then the corners' neighbours.
        static const UINT kOrder[] = {33043, 33049, 33052, 33046, 0,     33042, 33044,
                                      33045, 33047, 33048, 33050, 33051, 33053};
        // A 0 in the order becomes a separator. The text follows from the command's distance to
        // the first one: one past it gives 762, "Above".
        auto* pSub = new wxMenu;
        for (UINT nId : kOrder)
            if (nId == 0)
                pSub->AppendSeparator();
            else
                AppendLabelItem(pSub, *this, nId, 761 + (nId - ID_ADD_FIG_LABEL_FIRST));
        pMenu->AppendSubMenu(pSub, LoadStringText(IDS_ADD_FIG_LABEL));
    }
    // From here on the items act on the selection and are the same for each kind, grouped objects
    // and connector ends included.
    AppendMainMenuItem(pMenu, nullptr, 0);
    AppendMainMenuItem(pMenu, kEdit, 32768);
    AppendMainMenuItem(pMenu, kEdit, 57635);
    AppendMainMenuItem(pMenu, kEdit, 57634);
    AppendMainMenuItem(pMenu, kEdit, 57632);
    AppendMainMenuItem(pMenu, nullptr, 0);
    AppendSubmenu(pMenu, nullptr, "&Grouping");
    AppendSubmenu(pMenu, nullptr, "&Order");
    if (bFigHit)
    {
        AppendMainMenuItem(pMenu, nullptr, 0);
        AppendSubmenu(pMenu, kFigures, "Border &Width");
        // These act on a single figure, while the border width above and the item after this block
        // are also offered for several.
        if (F == 1)
        {
            AppendMainMenuItem(pMenu, kEdit, 32787);
            AppendMainMenuItem(pMenu, kFigures, 32771);
            AppendMainMenuItem(pMenu, kFigures, 32772);
            AppendMainMenuItem(pMenu, kFigures, 32804);
            AppendMainMenuItem(pMenu, kFigures, 32801);
            AppendMainMenuItem(pMenu, nullptr, 0);
            AppendEnabledItem(pMenu, ID_TOGGLE_CONTAINER, IDS_ACTIVE_CONTAINER);
        }
        AppendMainMenuItem(pMenu, kFigures, 33054);
    }
    else if (bLabelHit)
    {
        AppendMainMenuItem(pMenu, nullptr, 0);
        // Rotation and the other single-label items need exactly one label; the last item of this
        // part is offered for any number.
        if (L == 1)
        {
            AppendMainMenuItem(pMenu, kEdit, 32787);
            AppendSubmenu(pMenu, kLabels, "&Rotate");
            AppendMainMenuItem(pMenu, kLabels, 32771);
            AppendMainMenuItem(pMenu, kLabels, 32772);
            AppendMainMenuItem(pMenu, kLabels, 32806);
            AppendMainMenuItem(pMenu, kLabels, 32803);
        }
        AppendMainMenuItem(pMenu, kLabels, 33120);
    }
    else if (bConHit)
    {
        // Needs no count: the whole part is the same for one connector or many.
        AppendMainMenuItem(pMenu, nullptr, 0);
        AppendMainMenuItem(pMenu, kConnectors, 33064);
        AppendSubmenu(pMenu, kConnectors, "Line &Width");
        AppendSubmenu(pMenu, kConnectors, "&Line Pattern");
        AppendSubmenu(pMenu, kConnectors, "&Curvature");
        AppendSubmenu(pMenu, kConnectors, "A&rrows");
        AppendMainMenuItem(pMenu, kConnectors, 32805);
        AppendMainMenuItem(pMenu, kConnectors, 32802);
        AppendMainMenuItem(pMenu, kConnectors, 33063);
    }
    ShowToolMenu(pMenu, CPoint(x, y));
}

void CZarnView::ConnectorContextMenu(int x, int y)
{
    // Shown while the connector tool is in use, so unlike SelectContextMenu it neither looks for
    // an object nor changes the selection.
    CloseText();
    if (m_pWnd)
    {
        const wxPoint s = m_pWnd->ClientToScreen(wxPoint(x, y));
        ContextMenuPoint() = CPoint(s.x, s.y);
    }
    auto* pMenu = new wxMenu;
    // The menu point is stored before this, and the cut items get the same press in logical
    // coordinates.
    AppendConCutItems(pMenu, DPtoLPPoint(x, y), 2);
    AppendSubmenu(pMenu, kConnectors, "Line &Width");
    AppendSubmenu(pMenu, kConnectors, "&Line Pattern");
    AppendSubmenu(pMenu, kConnectors, "&Curvature");
    AppendSubmenu(pMenu, kConnectors, "A&rrows");
    // Hands the menu over; if nothing could be added, ShowToolMenu beeps instead of opening it.
    ShowToolMenu(pMenu, CPoint(x, y));
}
