// The writer of the menu and button-bar records: each style menu that is
// built, each button grid that is defined, and each "Restore" copy that is
// defined and differs from its grid.
#include "editor/files/writer/diagram_save.h"

#include "editor/model/document/zarn_doc.h"

#include <string>

namespace
{
// "Row" lines of perRow names each, the last one shorter.
void WriteRows(CDiagramWriter& w, int count, int perRow, const CString* (*nameAt)(const void*, int),
               const void* list)
{
    if (perRow < 1) perRow = 1;
    for (int i = 0; i < count; i += perRow)
    {
        std::string line = "Row ";
        for (int k = i; k < count && k < i + perRow; ++k)
        {
            if (k > i) line += ", ";
            line += QuoteString(*nameAt(list, k)).GetString();
        }
        w.WriteIndented(line.c_str());
    }
}

const CString* CategoryName(const void* list, int i)
{
    return &static_cast<const CStyleCategory*>(list)->GetName(i);
}

const CString* ButtonName(const void* list, int i)
{
    return &static_cast<const CStyleButtonList*>(list)->GetName(i);
}

void WriteCategoryLines(CDiagramWriter& w, const CStyleCategory& c, bool bLabels)
{
    // An empty category of a rebuilt menu has 0 columns, which the reader
    // refuses; it is written with one.
    const int columns = c.m_nColumns < 1 ? 1 : c.m_nColumns;
    w.WriteInt("Columns", columns);
    if (!bLabels)
    {
        w.WriteLong("ItemHeight", c.m_nCellHeight);
        w.WriteLong("ItemWidth", c.m_nCellWidth);
    }
    WriteRows(w, c.GetCount(), columns, CategoryName, &c);
}

void WriteMenu(CDiagramWriter& w, const char* keyword, const CStyleCategoryList& menu, bool bLabels)
{
    if (!menu.IsBuilt()) return;
    w.BeginNamedRecord(keyword, nullptr);
    for (int i = 0; i < menu.GetCount(); ++i)
    {
        const CStyleCategory& c = menu.GetAt(i);
        if (!c.IsValid()) continue;
        if (c.m_strName.IsEmpty())
        {
            WriteCategoryLines(w, c, bLabels);
            continue;
        }
        w.BeginBlock((std::string("Submenu ") + QuoteString(c.m_strName).GetString()).c_str());
        WriteCategoryLines(w, c, bLabels);
        w.EndRecord();
    }
    w.EndRecord();
}

void WriteButtons(CDiagramWriter& w, const char* keyword, const CStyleButtonList& list)
{
    w.BeginNamedRecord(keyword, nullptr);
    w.WriteInt("Columns", list.m_nColumns);
    w.WriteInt("BtnHeight", list.m_nButtonHeight);
    WriteRows(w, list.GetCount(), list.m_nColumns, ButtonName, &list);
    w.EndRecord();
}

void WriteGrid(CDiagramWriter& w, const char* keyword, const char* restoreKeyword,
               const CStyleButtonList& grid, const CStyleButtonList& restore)
{
    if (grid.IsDefined()) WriteButtons(w, keyword, grid);
    if (restore.IsDefined() && !restore.Equals(grid)) WriteButtons(w, restoreKeyword, restore);
}
} // namespace

void WriteStyleMenusAndButtons(CDiagramWriter& w, const CZarnDoc& d)
{
    WriteMenu(w, "LabelMenu", d.m_lblMenu, true);
    WriteGrid(w, "LabelButtons", "LabelButtonsRestore", d.m_lblButtons, d.m_lblButtonsRestore);
    WriteMenu(w, "FigureMenu", d.m_figMenu, false);
    WriteGrid(w, "FigureButtons", "FigureButtonsRestore", d.m_figButtons, d.m_figButtonsRestore);
    WriteMenu(w, "ConnectorMenu", d.m_conMenu, false);
    WriteGrid(w, "ConnectorButtons", "ConnectorButtonsRestore", d.m_conButtons,
              d.m_conButtonsRestore);
}
