// The document's style-bar button lists and style menus kept in line with
// its style tables: built from the tables when a file held none, resolved
// after a load, synchronised after style edits, and the style bar's layout
// backed up before the first customisation and restored on request.
#include "editor/model/styles/fig_style.h"
#include "editor/model/common/library.h"
#include "editor/model/style_edits/style_buttons.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"

#include <cstring>

namespace
{
const CFigStyle* FigStyleAt(const CFigStylesLibrary& table, int i)
{
    return table.GetFigStyle(i);
}
} // namespace

// ---- Rebuilding a menu from its table ----

void CLabelStyleCategoryList::Rebuild(CZarnDoc& doc)
{
    // The menu is emptied before the table is tested, so a document without a table ends up with
    // an empty menu and not with stale entries. Label cells are measured from the styles, while
    // the figure and connector menus below use fixed cell sizes.
    CFigStylesLibrary* table = doc.GetFigStyles();
    Clear();
    if (!table) return;
    BuildFromTable(*table, 1, 1);
    MeasureAll(*table);
    FillNamesAll(*table);
}

void CFigStyleCategoryList::Rebuild(CZarnDoc& doc)
{
    CFigStylesLibrary* table = doc.GetFigStyles();
    Clear();
    if (!table) return;
    BuildFromTable(*table, 0, 0);
    // Figure cells are 45 by 30 with large menus and 36 by 18 otherwise. The size is set while
    // rebuilding, so a change of the option shows in these cells after the next Rebuild.
    const bool large = doc.m_bLargeDropMenus != 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        CStyleCategory& c = m_categories[i];
        c.m_nCellWidth = large ? 45 : 36;
        c.m_nCellHeight = large ? 30 : 18;
        c.m_nColumns = PaletteColumns(c.GetCount());
    }
    FillNamesAll(*table);
}

void CConStyleCategoryList::Rebuild(CZarnDoc& doc)
{
    CConStylesLibrary* table = doc.GetConStyles();
    Clear();
    if (!table) return;
    BuildFromTable(*table, 0, -1);
    for (int i = 0; i < m_nCount; ++i)
    {
        CStyleCategory& c = m_categories[i];
        c.m_nCellWidth = 49;
        c.m_nCellHeight = 11;
        // The column count depends on how many styles the category holds, so it can be worked out
        // only after BuildFromTable.
        c.m_nColumns = PaletteColumns(c.GetCount());
    }
    FillNamesAll(*table);
}

// ---- The document's operations ----

void CZarnDoc::FillLabelButtons()
{
    // Without a table the present buttons stay as they are. Columns and height come from the
    // document's defaults, which SyncStyleFlagsFromLists keeps equal to those of the list in use,
    // so a refilled list keeps its layout.
    if (!GetFigStyles()) return;
    m_lblButtons.FillFromTable(*GetFigStyles(), 1);
    m_lblButtons.m_nColumns = m_nDefLblButtonCols;
    m_lblButtons.m_nButtonHeight = m_nDefLblButtonHeight;
}

void CZarnDoc::FillFigureButtons()
{
    if (!GetFigStyles()) return;
    m_figButtons.FillFromTable(*GetFigStyles(), 0);
    m_figButtons.m_nColumns = m_nDefFigButtonCols;
    m_figButtons.m_nButtonHeight = m_nDefFigButtonHeight;
}

void CZarnDoc::FillConnectorButtons()
{
    if (!GetConStyles()) return;
    // Connectors have a table to themselves and pass -1 where the figure table needs 1 or 0 to
    // tell labels from figures.
    m_conButtons.FillFromTable(*GetConStyles(), -1);
    m_conButtons.m_nColumns = m_nDefConButtonCols;
    m_conButtons.m_nButtonHeight = m_nDefConButtonHeight;
}

// Runs after a load, when the lists from the file decide. Lists that were read are matched with
// the tables, missing ones are built from them, and only then are the styles' flags set from the
// lists. With the flags first, a list still to be built would leave its styles' flags untouched.
void CZarnDoc::FixupStyleListsAfterLoad()
{
    CFigStylesLibrary* figs = GetFigStyles();
    CConStylesLibrary* cons = GetConStyles();
    if (!figs || !cons) return;
    struct MenuOf
    {
        CStyleCategoryList* menu;
        CStylesLibrary* table;
    } menus[] = {{&m_lblMenu, figs}, {&m_figMenu, figs}, {&m_conMenu, cons}};
    // Each menu is judged by itself, so a file may hold some of the menus and have the others
    // built.
    for (MenuOf& m : menus)
    {
        if (m.menu->IsBuilt())
            m.menu->ResolveAll(*m.table, false);
        else
            m.menu->Rebuild(*this);
    }
    if (m_lblButtons.IsDefined())
        m_lblButtons.Resolve(*figs, false);
    else
        FillLabelButtons();
    if (m_figButtons.IsDefined())
        m_figButtons.Resolve(*figs, false);
    else
        FillFigureButtons();
    if (m_conButtons.IsDefined())
        m_conButtons.Resolve(*cons, false);
    else
        FillConnectorButtons();
    SyncStyleFlagsFromLists();
    // Measured for both cases: Rebuild has measured a new label menu already, but a resolved one
    // has not been measured here yet.
    m_lblMenu.MeasureAll(*figs);
}

// Carries the state from the lists to the styles, the opposite direction to SyncStyleLists. A
// style gets its button and menu flags from whether its name is listed; where a list is undefined
// or a menu unbuilt, the flag keeps its value.
void CZarnDoc::SyncStyleFlagsFromLists()
{
    CFigStylesLibrary* figs = GetFigStyles();
    CConStylesLibrary* cons = GetConStyles();
    if (!figs || !cons) return;
    for (int i = 0; i < figs->GetCount(); ++i)
    {
        CFigStyle* s = figs->GetFigStyle(i);
        const CStyleButtonList& buttons = s->m_bLabel ? m_lblButtons : m_figButtons;
        const CStyleCategoryList& menu =
            s->m_bLabel ? static_cast<const CStyleCategoryList&>(m_lblMenu) : m_figMenu;
        if (buttons.IsDefined()) s->m_bHasButton = buttons.ContainsName(s->m_strName);
        if (menu.IsBuilt()) s->m_bInMenu = menu.ContainsStyle(s->m_strName);
    }
    for (int i = 0; i < cons->GetCount(); ++i)
    {
        CConStyle* s = cons->GetConStyle(i);
        if (m_conButtons.IsDefined()) s->m_bHasButton = m_conButtons.ContainsName(s->m_strName);
        if (m_conMenu.IsBuilt()) s->m_bInMenu = m_conMenu.ContainsStyle(s->m_strName);
    }
    // The layout of each defined list becomes the document's default, which the Fill functions use
    // when they build that list anew.
    if (m_figButtons.IsDefined())
    {
        m_nDefFigButtonCols = m_figButtons.m_nColumns;
        m_nDefFigButtonHeight = m_figButtons.m_nButtonHeight;
    }
    if (m_lblButtons.IsDefined())
    {
        m_nDefLblButtonCols = m_lblButtons.m_nColumns;
        m_nDefLblButtonHeight = m_lblButtons.m_nButtonHeight;
    }
    if (m_conButtons.IsDefined())
    {
        m_nDefConButtonCols = m_conButtons.m_nColumns;
        m_nDefConButtonHeight = m_conButtons.m_nButtonHeight;
    }
}

// Brings lists and menus in line after style edits, with the styles' own flags and categories
// deciding. The numbered steps depend on their order: stale names go first, then unwanted entries,
// then missing ones are added, and empty categories go before styles are sorted into theirs.
// pbChanged reports the button names removed or appended in these steps; menu changes and what
// Resolve does are not counted.
void CZarnDoc::SyncStyleLists(BOOL* pbChanged)
{
    BOOL changed = FALSE;
    CFigStylesLibrary* figs = GetFigStyles();
    CConStylesLibrary* cons = GetConStyles();
    if (pbChanged) *pbChanged = FALSE;
    if (!figs || !cons) return;
    // Used twice: at the start to clear out names without a style, and at the end because the
    // steps between have added, removed and moved entries.
    auto resolveAll = [&]()
    {
        m_lblMenu.ResolveAll(*figs, true);
        m_figMenu.ResolveAll(*figs, true);
        m_conMenu.ResolveAll(*cons, true);
        m_lblButtons.Resolve(*figs, true);
        m_figButtons.Resolve(*figs, true);
        m_conButtons.Resolve(*cons, true);
    };
    // Measuring the label menu waits until the end and is done once, if a step has touched that
    // menu.
    bool remeasure = false;

    // 1. Names that no longer name a style go.
    resolveAll();

    // 2, 3. Styles that lost their button or menu place leave the lists.
    for (int i = 0; i < figs->GetCount(); ++i)
    {
        const CFigStyle* s = FigStyleAt(*figs, i);
        CStyleButtonList& buttons = s->m_bLabel ? m_lblButtons : m_figButtons;
        // RemoveName comes second in the test, so it runs only for styles without a button, and
        // the change counts only if the name was really listed.
        if (!s->m_bHasButton && buttons.RemoveName(s->m_strName)) changed = TRUE;
        if (!s->m_bInMenu)
        {
            if (s->m_bLabel)
                m_lblMenu.RemoveStyle(s->m_strName);
            else
                m_figMenu.RemoveStyle(s->m_strName);
        }
    }
    for (int i = 0; i < cons->GetCount(); ++i)
    {
        const CConStyle* s = cons->GetConStyle(i);
        if (!s->m_bHasButton && m_conButtons.RemoveName(s->m_strName)) changed = TRUE;
        if (!s->m_bInMenu) m_conMenu.RemoveStyle(s->m_strName);
    }

    // 4. Styles with a button that the list lacks are appended.
    for (int i = 0; i < figs->GetCount(); ++i)
    {
        const CFigStyle* s = FigStyleAt(*figs, i);
        CStyleButtonList& buttons = s->m_bLabel ? m_lblButtons : m_figButtons;
        if (s->m_bHasButton && !buttons.ContainsName(s->m_strName) &&
            buttons.AppendName(s->m_strName))
            changed = TRUE;
    }
    for (int i = 0; i < cons->GetCount(); ++i)
    {
        const CConStyle* s = cons->GetConStyle(i);
        if (s->m_bHasButton && !m_conButtons.ContainsName(s->m_strName) &&
            m_conButtons.AppendName(s->m_strName))
            changed = TRUE;
    }

    // 5. Categories that no style names any more go.
    struct MenuOf
    {
        CStyleCategoryList* menu;
        CStylesLibrary* table;
        int kind;
    } menus[] = {{&m_lblMenu, figs, 1}, {&m_figMenu, figs, 0}, {&m_conMenu, cons, 0}};
    for (MenuOf& m : menus)
    {
        // Menus without named categories have nothing to drop. The loop asks again on each pass,
        // since a removal may take the last named category away.
        if (!m.menu->HasNamedCategories()) continue;
        m.table->SetModified();
        const CLibraryCategories& cats = m.table->GetCategories(m.kind);
        for (int c = 0; c < m.menu->GetCount() && m.menu->HasNamedCategories();)
        {
            if (cats.Find(m.menu->GetAt(c).m_strName) < 0)
            {
                m.menu->RemoveCategory(c);
                if (m.menu == &m_lblMenu) remeasure = true;
                // The index stays put after a removal, because the next category has moved into
                // this place. With A, B, C and B removed at 1, C is now at 1 and would be skipped
                // by an increment.
                continue;
            }
            ++c;
        }
    }

    // 6. Every listed style into the category it names.
    for (int i = 0; i < figs->GetCount(); ++i)
    {
        const CFigStyle* s = FigStyleAt(*figs, i);
        if (!s->m_bInMenu) continue;
        if (s->m_bLabel)
        {
            // Styles whose category went in step 5 find their way back here, as each style flagged
            // for the menu is added under the category it names now.
            m_lblMenu.AddStyle(s->m_strName, s->m_strCategory, true);
            remeasure = true;
        }
        else
            m_figMenu.AddStyle(s->m_strName, s->m_strCategory, true);
    }
    for (int i = 0; i < cons->GetCount(); ++i)
    {
        const CConStyle* s = cons->GetConStyle(i);
        if (s->m_bInMenu) m_conMenu.AddStyle(s->m_strName, s->m_strCategory, true);
    }

    // 7. A categorized list left with "(no category)" alone is uncategorized.
    for (MenuOf& m : menus)
        if (m.menu->GetCount() == 1 &&
            std::strcmp(m.menu->GetAt(0).m_strName, NoCategoryName()) == 0)
            m.menu->GetAt(0).m_strName.Empty();

    // 8, 9.
    resolveAll();
    if (remeasure) m_lblMenu.MeasureAll(*figs);
    if (pbChanged) *pbChanged = changed;
}

// Saves the layout before a customisation. A complete backup is never overwritten, so after three
// swaps it still holds the order from before the first. If any of the four parts is missing, all
// are taken again, so that they belong to the same moment. Returns 1 when a backup was made.
int CZarnDoc::BackupStyleBarLayout()
{
    if (m_nSBarWidthOrg != -1 && m_lblButtonsRestore.IsDefined() &&
        m_figButtonsRestore.IsDefined() && m_conButtonsRestore.IsDefined())
        return 0;
    m_lblButtonsRestore.Assign(m_lblButtons);
    m_figButtonsRestore.Assign(m_figButtons);
    m_conButtonsRestore.Assign(m_conButtons);
    m_nSBarWidthOrg = m_nSBarWidth;
    return 1;
}

// Puts back what was saved and uses the backup up: the width mark returns to -1 and the lists are
// reset, so the next customisation saves a new starting point. Each part is restored by itself,
// and TRUE means that at least one was.
BOOL CZarnDoc::RestoreStyleBarLayout()
{
    BOOL restored = FALSE;
    if (m_nSBarWidthOrg != -1)
    {
        m_nSBarWidth = m_nSBarWidthOrg;
        m_nSBarWidthOrg = -1;
        SetModifiedFlag();
        restored = TRUE;
    }
    struct Pair
    {
        CStyleButtonList* current;
        CStyleButtonList* backup;
        CStylesLibrary* table;
    } pairs[] = {{&m_lblButtons, &m_lblButtonsRestore, GetFigStyles()},
                 {&m_figButtons, &m_figButtonsRestore, GetFigStyles()},
                 {&m_conButtons, &m_conButtonsRestore, GetConStyles()}};
    for (Pair& p : pairs)
    {
        if (!p.backup->IsDefined()) continue;
        p.current->Assign(*p.backup);
        p.backup->Reset();
        // The tables may have changed since the backup was taken, so the restored names are
        // matched with the present styles.
        if (p.table) p.current->Resolve(*p.table, true);
        SetModifiedFlag();
        restored = TRUE;
    }
    return restored;
}

// Style A decides whether the label or the figure buttons are meant, and both indexes are then
// looked for in that one list. Equal or negative indexes are refused before a backup is made.
BOOL CZarnDoc::SwapFigStyleButtons(int nStyleA, int nStyleB)
{
    CFigStylesLibrary* figs = GetFigStyles();
    if (nStyleA < 0 || nStyleB < 0 || nStyleA == nStyleB || !figs) return FALSE;
    const CFigStyle* a = figs->GetFigStyle(nStyleA);
    if (!a) return FALSE;
    // The backup has to come before the swap, or it would save the order already changed.
    BackupStyleBarLayout();
    CStyleButtonList& buttons = a->m_bLabel ? m_lblButtons : m_figButtons;
    if (!buttons.SwapStyles(nStyleA, nStyleB)) return FALSE;
    SetModifiedFlag();
    return TRUE;
}

BOOL CZarnDoc::SwapConStyleButtons(int nStyleA, int nStyleB)
{
    if (nStyleA < 0 || nStyleB < 0 || nStyleA == nStyleB) return FALSE;
    BackupStyleBarLayout();
    if (!m_conButtons.SwapStyles(nStyleA, nStyleB)) return FALSE;
    SetModifiedFlag();
    return TRUE;
}
