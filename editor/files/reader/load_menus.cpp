// The menu and button-bar records: "LabelMenu", "FigureMenu" and
// "ConnectorMenu" with their "Submenu" blocks, read into a scratch category
// list of the menu's kind, and the three button grids with their "Restore"
// copies, read into a scratch button list. The record's "}" copies the
// scratch into the document.
#include "editor/files/reader/load_obj.h"

#include "editor/files/reader/old_names.h"
#include "editor/model/document/zarn_doc.h"

namespace
{
// Ties the word that opens a record to the state whose reader takes the lines after it.
// OpenMenuOrButtons walks the table from the top and stops at the first match, so the order of the
// entries matters.
struct RecordKeyword
{
    const char* keyword;
    int state;
};
// Longer keywords first: "LabelButtons" must not take "LabelButtonsRestore".
const RecordKeyword kRecords[] = {
    {"LabelMenu", CLoadObj::stateLabelMenu},
    {"FigureMenu", CLoadObj::stateFigureMenu},
    {"ConnectorMenu", CLoadObj::stateConnectorMenu},
    {"LabelButtonsRestore", CLoadObj::stateLabelButtonsRestore},
    {"FigureButtonsRestore", CLoadObj::stateFigureButtonsRestore},
    {"ConnectorButtonsRestore", CLoadObj::stateConnectorButtonsRestore},
    {"LabelButtons", CLoadObj::stateLabelButtons},
    {"FigureButtons", CLoadObj::stateFigureButtons},
    {"ConnectorButtons", CLoadObj::stateConnectorButtons},
};
} // namespace

// Finds the record the line opens, readies the scratch list its body will fill and only then
// switches the state. An answer of -1 leaves state and scratch untouched, so the caller can try
// other keywords. A grid and its "Restore" copy share m_buttonsScratch and are told apart only by
// m_nState when the record ends.
int CLoadObj::OpenMenuOrButtons(const char* p)
{
    int state = stateNone;
    for (const RecordKeyword& r : kRecords)
    {
        // Each try works on its own copy, so a match attempt cannot move the starting point for
        // the next keyword.
        const char* q = p;
        if (MatchKeyword(q, r.keyword))
        {
            state = r.state;
            break;
        }
    }
    switch (state)
    {
    case stateLabelMenu:
        m_lblMenuScratch.Clear();
        m_lblMenuScratch.PrepareForLabels();
        // ReadMenuBody and ReadSubmenuBody reach the list through this base pointer, so one pair
        // of readers serves the three kinds of menu.
        m_pMenuScratch = &m_lblMenuScratch;
        break;
    case stateFigureMenu:
        m_figMenuScratch.Clear();
        m_figMenuScratch.PrepareForFigures();
        m_pMenuScratch = &m_figMenuScratch;
        break;
    case stateConnectorMenu:
        m_conMenuScratch.PrepareForConnectors();
        m_pMenuScratch = &m_conMenuScratch;
        break;
    case stateLabelButtons:
    case stateLabelButtonsRestore:
        m_buttonsScratch.ResetForLabels();
        break;
    case stateFigureButtons:
    case stateFigureButtonsRestore:
        m_buttonsScratch.ResetForFigures();
        break;
    case stateConnectorButtons:
    case stateConnectorButtonsRestore:
        m_buttonsScratch.ResetForConnectors();
        break;
    default:
        return -1;
    }
    SetState(state);
    return resultAccept;
}

// The names of a "Row" line, each passed through the renaming of older
// files; names beyond the limit are read and dropped.
template <class Append> int CLoadObj::ReadRowNames(const char* p, Append append)
{
    CString name;
    for (;;)
    {
        if (!ReadString(p, name, kNameLength))
        {
            // Running out of names is how a row normally ends: a line with three names appends
            // three, and the fourth ReadString stops with errEndOfLine, which is cleared so that
            // it does not linger as an error. Another error rejects the line, but the names before
            // it stay appended.
            if (m_nErrorCode != errEndOfLine) return resultReject;
            m_nErrorCode = 0;
            break;
        }
        if (m_dFileVersion < 5.06) RenameOldStyleName(name);
        append(name);
    }
    return resultAccept;
}

// The size keywords of a menu's nameless category or of a submenu.
int CLoadObj::ReadCategoryKeyword(const char* p, CStyleCategory& cat)
{
    // The tries share p, which counts on a failed MatchKeyword leaving it in place. The category
    // changes only after a value has passed its range, so a rejected "Columns 21" keeps the former
    // count.
    int v;
    if (MatchKeyword(p, "Columns"))
    {
        if (!ReadShortInRange(p, v, 1, 20)) return resultReject;
        cat.m_nColumns = v;
        return resultAccept;
    }
    LONG n;
    if (MatchKeyword(p, "ItemHeight"))
    {
        if (!ReadLongInRange(p, n, 1, 200)) return resultReject;
        cat.m_nCellHeight = (int)n;
        return resultAccept;
    }
    if (MatchKeyword(p, "ItemWidth"))
    {
        if (!ReadLongInRange(p, n, 1, 500)) return resultReject;
        cat.m_nCellWidth = (int)n;
        return resultAccept;
    }
    if (MatchKeyword(p, "Row"))
        return ReadRowNames(p, [&cat](const CString& s) { return cat.AppendName(s) != FALSE; });
    return -1;
}

// The document's menu changes only at the closing brace, so a record cut off before it leaves that
// menu as it was. Without a document the record is still parsed to its end and the result stays in
// the scratch.
int CLoadObj::ReadMenuBody(const char* p)
{
    if (!m_pMenuScratch) return ReadPlainBody(p);
    CStyleCategoryList& menu = *m_pMenuScratch;
    const char* q = p;
    if (MatchText(q, "}"))
    {
        if (m_pDoc)
        {
            // m_nState still names the menu kind here, so the target must be picked before the
            // state goes back to the top level. The cast gives both arms of the inner choice the
            // common list type.
            CStyleCategoryList& target = m_nState == stateLabelMenu ? m_pDoc->m_lblMenu
                                         : m_nState == stateFigureMenu
                                             ? (CStyleCategoryList&)m_pDoc->m_figMenu
                                             : m_pDoc->m_conMenu;
            target.Assign(menu);
        }
        SetState(stateTop);
        return resultAccept;
    }
    q = p;
    if (MatchKeyword(q, "Submenu"))
    {
        CString name;
        if (!ReadString(q, name, kNameLength) || name.IsEmpty()) return resultSkipNextBlock;
        menu.ResetCategory(m_submenuScratch);
        m_submenuScratch.m_strName = name;
        // Saved before SetState overwrites it: the submenu's "}" returns to this state, and the
        // menu's own "}" later picks its target by it.
        m_nMenuState = m_nState;
        SetState(stateSubmenu);
        return resultAccept;
    }
    // The lines of the menu's first, nameless category; "Columns" marks
    // that it exists.
    CStyleCategory& first = menu.GetAt(0);
    // "Row" counts as a mark too, while "ItemHeight" and "ItemWidth" set their values without
    // raising the count from 0.
    q = p;
    if (MatchKeyword(q, "Columns") || MatchKeyword(q, "Row"))
        if (menu.GetCount() == 0) menu.SetCount(1);
    int result = ReadCategoryKeyword(p, first);
    if (result >= 0) return result;
    m_nErrorCode = errKeyword;
    return resultReject;
}

// The submenu joins the menu only at its "}", so an unfinished one never reaches the list.
int CLoadObj::ReadSubmenuBody(const char* p)
{
    const char* q = p;
    if (MatchText(q, "}"))
    {
        // A 17th category is dropped.
        if (m_pMenuScratch) m_pMenuScratch->AddCategory(m_submenuScratch);
        SetState(m_nMenuState);
        return resultAccept;
    }
    int result = ReadCategoryKeyword(p, m_submenuScratch);
    if (result >= 0) return result;
    m_nErrorCode = errKeyword;
    return resultReject;
}

// Serves all six grid states with one scratch list. A value outside its range rejects the line and
// leaves the grid's former value in place.
int CLoadObj::ReadButtonsBody(const char* p)
{
    const char* q = p;
    if (MatchText(q, "}"))
    {
        if (m_pDoc)
        {
            CStyleButtonList* target = nullptr;
            switch (m_nState)
            {
            case stateLabelButtons:
                target = &m_pDoc->m_lblButtons;
                break;
            case stateFigureButtons:
                target = &m_pDoc->m_figButtons;
                break;
            case stateConnectorButtons:
                target = &m_pDoc->m_conButtons;
                break;
            case stateLabelButtonsRestore:
                target = &m_pDoc->m_lblButtonsRestore;
                break;
            case stateFigureButtonsRestore:
                target = &m_pDoc->m_figButtonsRestore;
                break;
            // Only "ConnectorButtonsRestore" is left for this arm: ReadInState sends just the six
            // button states here, and the other five have their own case.
            default:
                target = &m_pDoc->m_conButtonsRestore;
                break;
            }
            target->Assign(m_buttonsScratch);
        }
        SetState(stateTop);
        return resultAccept;
    }
    int v;
    if (MatchKeyword(p, "Columns"))
    {
        if (!ReadShortInRange(p, v, 1, 10)) return resultReject;
        m_buttonsScratch.m_nColumns = v;
        return resultAccept;
    }
    if (MatchKeyword(p, "BtnHeight"))
    {
        if (!ReadShortInRange(p, v, 12, 100)) return resultReject;
        m_buttonsScratch.m_nButtonHeight = v;
        return resultAccept;
    }
    if (MatchKeyword(p, "Row"))
        return ReadRowNames(p, [this](const CString& s)
                            { return m_buttonsScratch.AppendName(s) != FALSE; });
    m_nErrorCode = errKeyword;
    return resultReject;
}
