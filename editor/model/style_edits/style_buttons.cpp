/*
 * Keeps the style bar's button list and the categories of the style menus as ordered entries, each
 * a style name paired with its index in a style table. Names are the lasting key: appended entries
 * start with index -1, Resolve turns names into current indexes, and FillNames goes the other way.
 * Both lists share the template helpers for this, which change the two parallel arrays together.
 * The category list starts from one nameless category, moves to named ones when the first is
 * added, and falls back to the nameless one when the last is removed. FillPickerList finally
 * flattens the categories into the groups and items of a picker.
 */
#include "editor/model/style_edits/style_buttons.h"

#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/common/library.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/display.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <cmath>
#include <cstring>

namespace
{
// The label flag of a style: figure-table styles carry one, connector
// styles count as figures.
bool IsLabelStyle(const CStyle* p)
{
    // A dynamic_cast of a null pointer gives null, so a missing style counts as not a label too.
    auto* fig = dynamic_cast<const CFigStyle*>(p);
    return fig && fig->m_bLabel;
}

// Resolves one list of names against a table; shared by the button list and
// the category.
template <int N>
bool ResolveEntries(int& count, CString (&names)[N], int (&styles)[N], const CStylesLibrary& table,
                    bool bRemoveMissing)
{
    // Compacts in place: i reads, out writes, and out never passes i. With A, X, B where X is
    // missing and removal is on, A stays at 0, B moves to 1, slot 2 is emptied, count becomes 2
    // and the result is false: it reports the miss even though the entry is gone.
    bool allFound = true;
    int out = 0;
    for (int i = 0; i < count; ++i)
    {
        int index = table.FindByName(names[i]);
        if (index < 0)
        {
            allFound = false;
            // An entry with an empty name survives removal and keeps its negative index; just
            // named entries that the table lacks are dropped.
            if (bRemoveMissing && !names[i].IsEmpty()) continue;
        }
        if (out != i) names[out] = names[i];
        styles[out] = index;
        ++out;
    }
    for (int i = out; i < count; ++i)
        names[i].Empty();
    count = out;
    return allFound;
}

// The inverse of ResolveEntries. An index without a style gets an empty name but keeps its place
// and its index, so positions do not shift; the result is then false.
template <int N>
bool FillEntryNames(int count, CString (&names)[N], const int (&styles)[N],
                    const CStylesLibrary& table)
{
    bool ok = true;
    for (int i = 0; i < count; ++i)
    {
        const CStyle* p = styles[i] >= 0 ? table.GetStyle(styles[i]) : nullptr;
        if (p)
            names[i] = p->m_strName;
        else
        {
            names[i].Empty();
            ok = false;
        }
    }
    return ok;
}

// Closes the gap by moving later entries one place down, which keeps their order, then clears the
// freed last slot. A position outside 0 to count - 1 changes nothing.
template <int N> bool RemoveEntryAt(int& count, CString (&names)[N], int (&styles)[N], int nPos)
{
    if (nPos < 0 || nPos >= count) return false;
    for (int i = nPos; i + 1 < count; ++i)
    {
        names[i] = names[i + 1];
        styles[i] = styles[i + 1];
    }
    --count;
    names[count].Empty();
    styles[count] = 0;
    return true;
}

// Exact, case-sensitive match, first hit wins. pszName must not be null, as strcmp reads it.
template <int N> int FindEntryName(int count, const CString (&names)[N], const char* pszName)
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], pszName) == 0) return i;
    return -1;
}
} // namespace

// ---- CStyleButtonList ----

void CStyleButtonList::Reset()
{
    m_nButtonHeight = 0;
    m_nColumns = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        m_names[i].Empty();
        m_styles[i] = 0;
    }
    // Zeroed last, because the loop above needs the old count to know which slots to clear.
    m_nCount = 0;
}

void CStyleButtonList::ResetForLabels()
{
    Reset();
    m_nButtonHeight = 32;
    m_nColumns = 1;
}

void CStyleButtonList::ResetForFigures()
{
    Reset();
    m_nButtonHeight = 28;
    m_nColumns = 2;
}

void CStyleButtonList::ResetForConnectors()
{
    Reset();
    m_nButtonHeight = 20;
    m_nColumns = 2;
}

void CStyleButtonList::Assign(const CStyleButtonList& o)
{
    // Without this test, assigning a list to itself would clear it in Reset before anything was
    // copied.
    if (this == &o) return;
    Reset();
    m_nButtonHeight = o.m_nButtonHeight;
    m_nColumns = o.m_nColumns;
    m_nCount = o.m_nCount;
    for (int i = 0; i < m_nCount; ++i)
    {
        m_names[i] = o.m_names[i];
        m_styles[i] = o.m_styles[i];
    }
}

// Compares layout and indexes but not names, so both lists should be resolved against the same
// table first: two unresolved entries, both -1, count as equal whatever their names.
bool CStyleButtonList::Equals(const CStyleButtonList& o) const
{
    if (m_nButtonHeight != o.m_nButtonHeight || m_nColumns != o.m_nColumns ||
        m_nCount != o.m_nCount)
        return false;
    for (int i = 0; i < m_nCount; ++i)
        if (m_styles[i] != o.m_styles[i]) return false;
    return true;
}

BOOL CStyleButtonList::InsertAt(int nPos, int nStyle, const char* pszName)
{
    // nPos equal to the count is allowed and appends. A full list refuses even then.
    if (nPos < 0 || nPos > m_nCount || m_nCount >= kMaxButtons) return FALSE;
    // Runs from the end downwards so that each entry is copied before its slot is overwritten.
    // Inserting at 1 into A, B, C moves C to 3, then B to 2, and leaves slot 1 free.
    for (int i = m_nCount; i > nPos; --i)
    {
        m_names[i] = m_names[i - 1];
        m_styles[i] = m_styles[i - 1];
    }
    m_names[nPos] = pszName;
    m_styles[nPos] = nStyle;
    ++m_nCount;
    return TRUE;
}

BOOL CStyleButtonList::RemoveAt(int nPos)
{
    return RemoveEntryAt(m_nCount, m_names, m_styles, nPos) ? TRUE : FALSE;
}

// Removes every entry of the name, duplicates included. The search starts over after each removal
// because the entries behind it have moved down.
bool CStyleButtonList::RemoveName(const char* pszName)
{
    bool any = false;
    int at;
    while ((at = FindName(pszName)) >= 0)
    {
        RemoveAt(at);
        any = true;
    }
    return any;
}

// Exchanges the places of two styles, given by table index and not by position. If either is not
// in the list, nothing moves.
BOOL CStyleButtonList::SwapStyles(int nStyleA, int nStyleB)
{
    int a = IndexOfStyle(nStyleA), b = IndexOfStyle(nStyleB);
    if (a < 0 || b < 0) return FALSE;
    std::swap(m_names[a], m_names[b]);
    std::swap(m_styles[a], m_styles[b]);
    return TRUE;
}

int CStyleButtonList::IndexOfStyle(int nStyle) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_styles[i] == nStyle) return i;
    return -1;
}

int CStyleButtonList::FindName(const char* pszName) const
{
    return FindEntryName(m_nCount, m_names, pszName);
}

BOOL CStyleButtonList::AppendName(const char* pszName)
{
    if (m_nCount >= kMaxButtons) return FALSE;
    m_names[m_nCount] = pszName;
    // Unresolved until Resolve looks the name up; the index searches and FillNames cannot use the
    // entry before that.
    m_styles[m_nCount] = -1;
    ++m_nCount;
    return TRUE;
}

bool CStyleButtonList::Resolve(const CStylesLibrary& table, bool bRemoveMissing)
{
    return ResolveEntries(m_nCount, m_names, m_styles, table, bRemoveMissing);
}

bool CStyleButtonList::FillNames(const CStylesLibrary& table)
{
    return FillEntryNames(m_nCount, m_names, m_styles, table);
}

// Takes the styles flagged to have a button, in table order, until the list is full. nLabel -1
// takes both kinds, 0 those that are not labels, any other value the labels. Reset also zeroes the
// button height and column count, so the layout does not survive this call.
void CStyleButtonList::FillFromTable(const CStylesLibrary& table, int nLabel)
{
    Reset();
    for (int i = 0; i < table.GetCount() && m_nCount < kMaxButtons; ++i)
    {
        const CStyle* p = table.GetStyle(i);
        if (!p || !p->m_bHasButton) continue;
        if (nLabel != -1 && IsLabelStyle(p) != (nLabel != 0)) continue;
        m_styles[m_nCount++] = i;
    }
    // The loop stored indexes alone; this pass fetches all the names.
    FillNames(table);
}

// ---- CStyleCategory ----

void CStyleCategory::Reset()
{
    m_strName.Empty();
    m_nCellWidth = 0;
    m_nCellHeight = 0;
    m_nColumns = -1;
    for (int i = 0; i < m_nCount; ++i)
    {
        m_names[i].Empty();
        m_styles[i] = 0;
    }
    m_nCount = 0;
}

void CStyleCategory::ResetForLabels()
{
    Reset();
    m_nColumns = 1;
}

void CStyleCategory::ResetForFigures(bool bLarge)
{
    Reset();
    m_nColumns = 5;
    m_nCellWidth = bLarge ? 45 : 36;
    m_nCellHeight = bLarge ? 30 : 18;
}

void CStyleCategory::ResetForConnectors()
{
    Reset();
    m_nColumns = 4;
    m_nCellWidth = 49;
    m_nCellHeight = 11;
}

// Gives the position within the category, not the style's table index.
int CStyleCategory::FindName(const char* pszName) const
{
    return FindEntryName(m_nCount, m_names, pszName);
}

BOOL CStyleCategory::AppendName(const char* pszName)
{
    if (m_nCount >= kMaxStyles) return FALSE;
    m_names[m_nCount] = pszName;
    m_styles[m_nCount] = -1;
    ++m_nCount;
    return TRUE;
}

BOOL CStyleCategory::RemoveAt(int nPos)
{
    return RemoveEntryAt(m_nCount, m_names, m_styles, nPos) ? TRUE : FALSE;
}

bool CStyleCategory::RemoveName(const char* pszName)
{
    bool any = false;
    int at;
    while ((at = FindName(pszName)) >= 0)
    {
        RemoveAt(at);
        any = true;
    }
    return any;
}

bool CStyleCategory::Resolve(const CStylesLibrary& table, bool bRemoveMissing)
{
    return ResolveEntries(m_nCount, m_names, m_styles, table, bRemoveMissing);
}

bool CStyleCategory::FillNames(const CStylesLibrary& table)
{
    return FillEntryNames(m_nCount, m_names, m_styles, table);
}

// Tells whether the category still has a usable style. RemoveStyle relies on it to decide whether
// a named category is worth keeping, so entries at -1 do not count.
bool CStyleCategory::HasResolvedEntry() const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_styles[i] != -1) return true;
    return false;
}

// Sizes the cells to fit the largest label style name, each drawn in its own font. Styles that are
// unresolved, not labels, or whose font cannot be created are passed over. Without a display
// context both sizes stay 0.
void CStyleCategory::Measure(const CStylesLibrary& table)
{
    m_nCellWidth = 0;
    m_nCellHeight = 0;
    CDC dc;
    if (!dc.CreateDC("DISPLAY")) return;
    // Extents on the display are in its pixels; the drop-down list draws in
    // points of the screen's physical height.
    const int screenPixels = GetDisplayMetrics().height;
    const double f = screenPixels > 0 ? ZarnSettings().ScreenHeight * 72.0 / screenPixels : 1.0;
    // f is a divisor below, so a zero or negative screen height ends the measuring with both sizes
    // at 0.
    if (f <= 0) return;
    int maxW = 0, maxH = 0;
    bool measured = false;
    for (int i = 0; i < m_nCount; ++i)
    {
        if (m_styles[i] == -1) continue;
        auto* style = dynamic_cast<const CFigStyle*>(table.GetStyle(m_styles[i]));
        if (!style || !style->m_bLabel) continue;
        LOGFONT lf = style->m_attribs.m_font.m_lf;
        // Caps the size in both directions while keeping the sign, since GDI reads a positive
        // height as cell height and a negative one as character height: -48 becomes -30, not 30.
        if (lf.lfHeight > 30) lf.lfHeight = 30;
        if (lf.lfHeight < -30) lf.lfHeight = -30;
        CFont font;
        if (!font.CreateFontIndirect(&lf)) continue;
        CFont* old = dc.SelectObject(&font);
        CSize extent = dc.GetTextExtent(style->m_strName);
        // The old font must go back in before font is destroyed at the end of this pass, as GDI
        // does not delete a font that is still selected.
        dc.SelectObject(old);
        if (lf.lfUnderline) ++extent.cy;
        // Adding 0.5 before floor rounds to the nearest whole number.
        int w = (int)std::floor((extent.cx + 1) / f + 0.5);
        int h = (int)std::floor(extent.cy / f + 0.5);
        if (w > maxW) maxW = w;
        if (h > maxH) maxH = h;
        measured = true;
    }
    // A category with nothing measured keeps a thin cell of height 2 instead of collapsing to
    // nothing.
    m_nCellHeight = measured ? maxH + 1 : 2;
    int width = maxW;
    if (width != 0)
    {
        // Adds a fixed margin and then a twentieth, in whole numbers: 100 becomes 106, and 106 /
        // 20 = 5 makes it 111. In a main window 120 wide the limit of three quarters then cuts it
        // to 90. When the window width is unavailable or 0, no limit applies.
        width += 6;
        width += width / 20;
        int frame = ZarnServices().pfnMainWindowWidth ? ZarnServices().pfnMainWindowWidth() : 0;
        if (frame > 0 && width > frame * 3 / 4) width = frame * 3 / 4;
    }
    m_nCellWidth = width;
}

// ---- CPickerItemList ----

void CPickerItemList::Reset()
{
    m_nGroups = 0;
    for (Group& g : m_groups)
        g = Group();
    m_nItems = 0;
}

// ---- CStyleCategoryList ----

void CStyleCategoryList::Clear()
{
    // Resets every slot, not just the counted ones, because slot 0 can hold a prepared layout
    // while the count is still 0.
    for (CStyleCategory& c : m_categories)
        c.Reset();
    m_nCount = 0;
}

void CStyleCategoryList::PrepareForLabels()
{
    m_categories[0].ResetForLabels();
}

void CStyleCategoryList::PrepareForFigures()
{
    m_nCount = 1;
    m_categories[0].ResetForFigures(false);
}

// Leaves the count at 0 with the layout waiting in slot 0. ResetToEmpty carries that layout over
// when it turns the slot into the nameless category.
void CStyleCategoryList::PrepareForConnectors()
{
    Clear();
    m_categories[0].ResetForConnectors();
}

void CStyleCategoryList::Assign(const CStyleCategoryList& o)
{
    if (this == &o) return;
    m_nCount = o.m_nCount;
    // Copies the slots beyond the count as well, so that a layout prepared in slot 0 comes along
    // even when the count is 0.
    for (int i = 0; i < kMaxCategories; ++i)
        m_categories[i].Assign(o.m_categories[i]);
}

// Empty means exactly one nameless category without entries. A list whose count is 0 does not
// pass, which lets ResetToEmpty bring it into this form.
bool CStyleCategoryList::IsEmpty() const
{
    return m_nCount == 1 && m_categories[0].m_strName.IsEmpty() && m_categories[0].GetCount() == 0;
}

int CStyleCategoryList::FindCategory(const char* pszName) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (std::strcmp(m_categories[i].m_strName, pszName) == 0) return i;
    return -1;
}

// Returns the index of the first category holding the style, not the style's position inside it.
int CStyleCategoryList::FindStyle(const char* pszStyle) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_categories[i].FindName(pszStyle) >= 0) return i;
    return -1;
}

void CStyleCategoryList::ResetToEmpty()
{
    if (IsEmpty()) return;
    // Clear wipes slot 0 too, so its cell size and columns are saved first and put back
    // afterwards; its name and entries are let go.
    CStyleCategory first;
    first.Assign(m_categories[0]);
    Clear();
    m_categories[0].m_nCellWidth = first.m_nCellWidth;
    m_categories[0].m_nCellHeight = first.m_nCellHeight;
    m_categories[0].m_nColumns = first.m_nColumns;
    m_nCount = 1;
}

BOOL CStyleCategoryList::RemoveCategory(int nPos)
{
    if (nPos < 0 || nPos >= m_nCount) return FALSE;
    // The list does not drop to zero categories here: removing the sole one leaves the nameless
    // empty category with the same layout.
    if (m_nCount == 1)
    {
        ResetToEmpty();
        return TRUE;
    }
    for (int i = nPos; i + 1 < m_nCount; ++i)
        m_categories[i].Assign(m_categories[i + 1]);
    --m_nCount;
    m_categories[m_nCount].Reset();
    return TRUE;
}

bool CStyleCategoryList::RemoveStyle(const char* pszStyle)
{
    // Read once before anything is removed, since dropping categories below may change the answer
    // halfway through the loop.
    const bool categorized = HasNamedCategories();
    bool any = false;
    for (int i = 0; i < m_nCount;)
    {
        bool removed = m_categories[i].RemoveName(pszStyle);
        any = any || removed;
        // A named category goes when its last resolved entry has gone, taking any entries still at
        // -1 with it. Categories from which nothing was removed stay, even if they are empty.
        if (removed && categorized && !m_categories[i].HasResolvedEntry())
        {
            RemoveCategory(i);
            if (IsEmpty()) break;
            // i stays put, because the next category has just moved into this slot.
            continue;
        }
        ++i;
    }
    return any;
}

BOOL CStyleCategoryList::AddCategory(const CStyleCategory& cat)
{
    if (m_nCount >= kMaxCategories) return FALSE;
    // The first named category takes over slot 0 from the nameless one. If that one was empty it
    // is simply overwritten and the count stays 1; otherwise its entries must be copied to slot 1
    // before slot 0 is assigned.
    if (m_nCount == 1 && m_categories[0].m_strName.IsEmpty() && !cat.m_strName.IsEmpty())
    {
        if (m_categories[0].GetCount() > 0)
        {
            // The styles of the nameless category stay listed, under
            // "(no category)" after the new one.
            m_categories[1].Assign(m_categories[0]);
            m_categories[1].m_strName = NoCategoryName();
            m_nCount = 2;
        }
        m_categories[0].Assign(cat);
        return TRUE;
    }
    m_categories[m_nCount++].Assign(cat);
    return TRUE;
}

// Lists a style under a category, creating the category when needed; a null or empty category name
// means the no-category one. TRUE also when the style is already listed there, so repeated calls
// add no duplicates. FALSE when the category or the list is full.
BOOL CStyleCategoryList::AddStyle(const char* pszStyle, const char* pszCategory,
                                  bool bRemoveElsewhere)
{
    const char* noCat = NoCategoryName();
    const char* target = pszCategory && *pszCategory ? pszCategory : noCat;
    if (!IsBuilt()) ResetToEmpty();
    if (!HasNamedCategories())
    {
        if (!pszCategory || !*pszCategory || std::strcmp(pszCategory, noCat) == 0)
        {
            if (m_categories[0].FindName(pszStyle) >= 0) return TRUE;
            return m_categories[0].AppendName(pszStyle);
        }
        // Takes the style out of the nameless category before a named one is added; otherwise
        // AddCategory would carry it along and list it under both.
        m_categories[0].RemoveName(pszStyle);
    }
    int at = FindCategory(target);
    if (at >= 0 && m_categories[at].FindName(pszStyle) >= 0) return TRUE;
    if (bRemoveElsewhere) RemoveStyle(pszStyle);
    // Searched again because RemoveStyle may have dropped categories, which shifts the later ones
    // or removes the target itself.
    at = FindCategory(target);
    if (at < 0)
    {
        CStyleCategory cat;
        ResetCategory(cat);
        cat.m_strName = target;
        if (!AddCategory(cat)) return FALSE;
        // AddCategory may have used slot 0 or the end of the list, so the new position is looked
        // up, not assumed.
        at = FindCategory(target);
        if (at < 0) return FALSE;
    }
    return m_categories[at].AppendName(pszStyle);
}

bool CStyleCategoryList::ResolveAll(const CStylesLibrary& table, bool bRemoveMissing)
{
    bool ok = true;
    // Goes on after a failure, so that every category is resolved and not just those before the
    // first missing name.
    for (int i = 0; i < m_nCount; ++i)
        if (!m_categories[i].Resolve(table, bRemoveMissing)) ok = false;
    return ok;
}

bool CStyleCategoryList::FillNamesAll(const CStylesLibrary& table)
{
    bool ok = true;
    for (int i = 0; i < m_nCount; ++i)
        if (!m_categories[i].FillNames(table)) ok = false;
    return ok;
}

void CStyleCategoryList::MeasureAll(const CStylesLibrary& table)
{
    for (int i = 0; i < m_nCount; ++i)
        m_categories[i].Measure(table);
}

// Writes all entries into one run of items, category after category. A group stores just its item
// count, so its first item is found by adding up the counts of the groups before it.
void CStyleCategoryList::FillPickerList(CPickerItemList& list) const
{
    list.Reset();
    list.m_nGroups = m_nCount;
    for (int i = 0; i < m_nCount; ++i)
    {
        const CStyleCategory& c = m_categories[i];
        CPickerItemList::Group& g = list.m_groups[i];
        g.strTitle = c.m_strName;
        g.nCellWidth = c.GetCount() ? c.m_nCellWidth : 0;
        g.nCellHeight = c.GetCount() ? c.m_nCellHeight : 0;
        // No more columns than there are styles: 5 columns with 3 styles gives 3.
        g.nColumns = c.m_nColumns < c.GetCount() ? c.m_nColumns : c.GetCount();
        for (int k = 0; k < c.GetCount(); ++k)
            list.m_items[list.m_nItems++] = c.GetStyle(k);
        g.nItems = c.GetCount();
    }
}

// Picks a column count that fills the last row well. The order of the tests matters: 12 divides by
// 6 but is caught earlier and gets 4 columns in 3 rows, 10 and 15 skip that test as multiples of 5
// and get 5 columns, and 18 falls through to 6 columns in 3 rows.
void CalcPaletteGrid(int n, int& nColumns, int& nRows, BOOL bOneColumn)
{
    if (n <= 0)
        nColumns = 0;
    else if (n <= 4)
        nColumns = bOneColumn ? 1 : n;
    else if (n == 5 || n == 6 || n == 9)
        nColumns = 3;
    else if (n >= 7 && n <= 16 && n % 5 != 0)
        nColumns = 4;
    else if (n <= 20 && n % 6 != 0)
        nColumns = 5;
    else
        nColumns = 6;
    // Division rounded up: 7 items in 4 columns give (4 + 7 - 1) / 4 = 2 rows. No columns means no
    // rows, which also avoids dividing by zero.
    nRows = nColumns ? (nColumns + n - 1) / nColumns : 0;
}

int CStyleCategoryList::PaletteColumns(int n)
{
    int nColumns = 0, nRows = 0;
    CalcPaletteGrid(n, nColumns, nRows, FALSE);
    return nColumns;
}

// Rebuilds the list from the table's own categories of nKind, keeping styles flagged for the menu.
// nLabelFilter works as nLabel does in FillFromTable. A category is listed even when the filter
// leaves it without styles.
void CStyleCategoryList::BuildFromTable(CStylesLibrary& table, int nKind, int nLabelFilter)
{
    Clear();
    table.SetModified();
    const CLibraryCategories& cats = table.GetCategories(nKind);
    for (int c = 0; c < cats.m_nCount && m_nCount < kMaxCategories; ++c)
    {
        CStyleCategory& cat = m_categories[m_nCount++];
        ResetCategory(cat);
        cat.m_strName = cats.m_entries[c].m_strName;
        for (int k = 0; k < cats.m_entries[c].m_nCount; ++k)
        {
            int index = cats.m_entries[c].m_items[k];
            const CStyle* p = table.GetStyle(index);
            if (!p || !p->m_bInMenu) continue;
            if (nLabelFilter != -1 && IsLabelStyle(p) != (nLabelFilter != 0)) continue;
            cat.AppendName(p->m_strName);
        }
    }
    // AppendName left every index at -1, so the names are looked up here; entries not found are
    // kept.
    ResolveAll(table, false);
    // A sole no-category group loses its title and becomes the nameless category, the form that
    // IsEmpty and AddCategory test for.
    if (m_nCount == 1 && std::strcmp(m_categories[0].m_strName, NoCategoryName()) == 0)
        m_categories[0].m_strName.Empty();
}
