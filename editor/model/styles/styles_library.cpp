/*
 * Holds the code of the two style tables, connector styles in one and figure and label styles
 * mixed in the other, above a common base. Styles are addressed by position, so a deletion
 * renumbers the later ones, and the purge methods report each deletion to m_pUsers so that
 * references held elsewhere can follow. Adding, replacing and deleting raise the modified flag;
 * GetCategories reads it, together with the kind of the cached build, to decide whether
 * RebuildCategories must run again. The Shift and Replace methods work the other way round and
 * correct the symbol numbers stored inside the styles.
 */
#include "editor/model/styles/styles_library.h"

#include "editor/model/common/diag_log.h"

#include <cstring>
#include <new>

namespace
{
// A null text becomes an empty string, and a longer one keeps its first maxLength characters: 600
// characters with a limit of 512 leave 512.
CString Cut(const char* text, int maxLength)
{
    CString s(text ? text : "");
    if (s.GetLength() > maxLength) s = s.Left(maxLength);
    return s;
}

// A name of exactly kMaxName characters still passes. Names that are too long are refused, while
// the other texts are cut.
bool NameFits(const char* name)
{
    return name && (int)std::strlen(name) <= CStyle::kMaxName;
}
} // namespace

// AddNamedStyle does not look for an existing name, so two styles can share one; the lowest index
// is then returned.
int CStylesLibrary::FindByName(const char* name) const
{
    if (!name) return -1;
    for (int i = 0; i < GetCount(); ++i)
        if (GetRecord(i)->m_strName == name) return i;
    return -1;
}

// The modified flag stays as it is, because the category cache does not depend on the keep flag.
void CStylesLibrary::SetKeepFlags(BOOL value)
{
    for (int i = 0; i < GetCount(); ++i)
        GetRecord(i)->m_bKeep = value;
}

void CStylesLibrary::Clear()
{
    // Going backwards leaves the indexes of the remaining styles unchanged, and the virtual Delete
    // lets the derived table do its own release work for each style removed here.
    for (int i = GetCount() - 1; i >= 1; --i)
        Delete(i);
    RemoveAll();
    SetModified();
}

// The result refers to the one shared cache, so a later call for another kind changes what an
// earlier caller still sees through its reference.
const CLibraryCategories& CStylesLibrary::GetCategories(int kind)
{
    // The cache remembers which kind it was built for: asking for label
    // categories right after figure categories must not answer the latter.
    if (m_bModified || m_nCategoriesKind != kind)
    {
        // A failed rebuild also counts as done: the partly filled cache is returned until the
        // table changes or another kind is asked for, and only GetLastRebuildResult tells the
        // difference.
        m_bLastRebuildOk = RebuildCategories(kind);
        m_nCategoriesKind = kind;
        m_bModified = 0;
    }
    return m_categories;
}

bool CStylesLibrary::AddToCategory(int index, const CString& category)
{
    // Styles without a category are gathered under the name from NoCategoryName().
    int c = m_categories.FindOrAdd(category.IsEmpty() ? NoCategoryName() : (const char*)category);
    if (c < 0) return false;
    return m_categories.m_entries[c].AddItem(index) >= 0;
}

// ---- Connector styles ----

CConStyle* CConStylesLibrary::NewStyle()
{
    CConStyle* p = new (std::nothrow) CConStyle;
    if (!p || !Append(p)) return nullptr;
    SetModified();
    return p;
}

void CConStylesLibrary::SetStyle(int index, const CConStyle* pStyle)
{
    CConStyle* p = GetConStyle(index);
    if (!p || !pStyle) return;
    p->Assign(*pStyle);
    SetModified();
}

// The result is a success flag, not the index of the new style.
int CConStylesLibrary::AddNamedStyle(const CConAttribs* pAttribs, const char* name, BOOL bHasButton,
                                     BOOL bInMenu, const char* description, const char* category,
                                     BOOL bAutoLabel, const char* autoLabelText,
                                     int autoLabelPosition, BOOL bFragmentCreation,
                                     int fragmentLength, int fragmentAngle)
{
    // Checked before NewStyle, so a refused call leaves the table untouched.
    if (!pAttribs || !NameFits(name)) return 0;
    CConStyle* p = NewStyle();
    if (!p) return 0;
    p->m_strName = name;
    p->m_strDescription = Cut(description, CStyle::kMaxDescription);
    p->m_strCategory = Cut(category, CStyle::kMaxCategory);
    p->m_bHasButton = bHasButton;
    p->m_bInMenu = bInMenu;
    p->m_attribs = *pAttribs;
    p->m_nKeyCount = 0;
    p->m_bAutoLabel = bAutoLabel;
    p->m_strAutoLabelText = Cut(autoLabelText, 512);
    p->m_nAutoLabelPosition = autoLabelPosition;
    p->m_bFragmentCreation = bFragmentCreation;
    p->m_nFragmentLength = fragmentLength;
    p->m_nFragmentAngle = fragmentAngle;
    return 1;
}

// Gives access to the stored attributes themselves, not to a copy; a change made through the
// pointer does not raise the modified flag.
CConAttribs* CConStylesLibrary::GetStyleAttribs(int index) const
{
    CConStyle* p = GetConStyle(index);
    return p ? &p->m_attribs : nullptr;
}

// Changes only the table. Telling m_pUsers about the renumbering is left to the caller, as in
// PurgeUnused.
int CConStylesLibrary::Delete(int index)
{
    if (index < 0 || index >= GetCount()) return 0;
    DeleteRecordAt(index);
    SetModified();
    return 1;
}

bool CConStylesLibrary::UsesEndSymbol(int endIndex) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        const CConAttribs& a = GetConStyle(i)->m_attribs;
        if (a.m_nEnd1 == endIndex || a.m_nEnd2 == endIndex) return true;
    }
    return false;
}

// With deleted = 5, ends 6 and 9 become 5 and 8, and 4 stays. An end equal to 5 would drop to 4 as
// well, so the styles keep their symbols only if UsesEndSymbol(5) was false before.
void CConStylesLibrary::ShiftEndSymbolIndexes(int deleted)
{
    for (int i = 0; i < GetCount(); ++i)
    {
        CConAttribs& a = GetConStyle(i)->m_attribs;
        if (a.m_nEnd1 >= deleted) --a.m_nEnd1;
        if (a.m_nEnd2 >= deleted) --a.m_nEnd2;
    }
}

void CConStylesLibrary::PurgeUnused()
{
    // Without the document's answers nothing is known to be unused.
    if (!m_pUsers) return;
    // The index advances only past styles that stay: after a deletion the next style has moved to
    // the same i.
    for (int i = 0; i < GetCount();)
    {
        CConStyle* p = GetConStyle(i);
        if (p->m_bKeep)
        {
            ++i;
            continue;
        }
        if (m_pUsers->IsConStyleUsed(i))
        {
            // A style in use survives without the keep flag, but loses its button.
            p->m_bHasButton = 0;
            ++i;
            continue;
        }
        // The users are told at once, so their indexes match the table again before the next
        // IsConStyleUsed(i).
        if (Delete(i))
            m_pUsers->OnConStyleDeleted(i);
        else
            ++i;
    }
}

bool CConStylesLibrary::RebuildCategories(int /*kind*/)
{
    m_categories.Clear();
    for (int i = 0; i < GetCount(); ++i)
        if (!AddToCategory(i, GetRecord(i)->m_strCategory)) return false;
    return true;
}

// ---- Figure and label styles ----

CFigStylesLibrary::~CFigStylesLibrary()
{
    // This must happen before the destructor ends, since afterwards the object is only a
    // CStylesLibrary, whose Delete is pure virtual. Users that are set must still exist here,
    // because Delete may call UnregisterGraphic on them.
    for (int i = GetCount() - 1; i >= 1; --i)
        Delete(i);
    Clear();
}

CFigStyle* CFigStylesLibrary::NewStyle()
{
    CFigStyle* p = new (std::nothrow) CFigStyle;
    if (!p || !Append(p)) return nullptr;
    SetModified();
    return p;
}

void CFigStylesLibrary::SetStyle(int index, const CFigStyle* pStyle)
{
    CFigStyle* p = GetFigStyle(index);
    if (!p || !pStyle) return;
    p->Assign(*pStyle);
    SetModified();
}

int CFigStylesLibrary::AddNamedStyle(const CFigAttribs* pAttribs, const char* name, BOOL bHasButton,
                                     BOOL bInMenu, BOOL bLabel, const char* description,
                                     const char* category, int width, int height,
                                     const char* defaultText, const char* textInits,
                                     const CConPtList* pConPts, BOOL bAutoLabel,
                                     const char* autoLabelText)
{
    if (!pAttribs || !NameFits(name)) return 0;
    CFigStyle* p = NewStyle();
    if (!p) return 0;
    p->m_strName = name;
    p->m_strDescription = Cut(description, CStyle::kMaxDescription);
    p->m_strCategory = Cut(category, CStyle::kMaxCategory);
    p->m_strDefaultText = Cut(defaultText, 512);
    p->m_strTextInits = Cut(textInits, 1024);
    p->m_nKeyCount = 0;
    p->m_bHasButton = bHasButton;
    p->m_bInMenu = bInMenu;
    p->m_bLabel = bLabel;
    p->m_attribs.Assign(*pAttribs);
    p->m_nWidth = width;
    p->m_nHeight = height;
    p->m_bAutoLabel = bAutoLabel;
    p->m_strAutoLabelText = Cut(autoLabelText, 512);
    // Without a list the new style keeps the connection points it was constructed with.
    if (pConPts) p->m_conPts.SetListCopy(pConPts);
    return 1;
}

CFigAttribs* CFigStylesLibrary::GetStyleAttribs(int index) const
{
    CFigStyle* p = GetFigStyle(index);
    return p ? &p->m_attribs : nullptr;
}

int CFigStylesLibrary::Delete(int index)
{
    if (index < 0 || index >= GetCount()) return 0;
    CFigAttribs& a = GetFigStyle(index)->m_attribs;
    // The picture is given back before DeleteRecordAt, because its type and handle are read from
    // the record.
    if (a.m_nPictureType != 0)
    {
        if (a.m_hPicture)
        {
            DiagLog("GMEM  WMF Handle %04X freed in CFigStylesLibrary::Delete\n", a.m_hPicture);
            DiagLog("SMEM            From CFigStylesLibrary::Delete()\n");
            if (m_pUsers) m_pUsers->UnregisterGraphic(a.m_nPictureType, a.m_hPicture);
            a.m_hPicture = 0;
        }
        a.m_nPictureType = 0;
    }
    DeleteRecordAt(index);
    SetModified();
    return 1;
}

int CFigStylesLibrary::CountLabelStyles() const
{
    int n = 0;
    for (int i = 0; i < GetCount(); ++i)
        n += GetFigStyle(i)->m_bLabel ? 1 : 0;
    return n;
}

int CFigStylesLibrary::CountFigStyles() const
{
    return GetCount() - CountLabelStyles();
}

// n counts from 0 and drops only on styles of the wanted kind, as && skips the decrement for the
// others. In a table of figure, label, figure, n = 1 for figures passes index 0, skips 1 and
// returns 2.
int CFigStylesLibrary::GetNthIndex(int n, bool bLabel) const
{
    for (int i = 0; i < GetCount(); ++i)
        if ((GetFigStyle(i)->m_bLabel != 0) == bLabel && n-- == 0) return i;
    return -1;
}

// The inverse of GetNthIndex: in a table of figure, label, figure, index 2 is figure number 1,
// while index 1 asked for as a figure gives -1.
int CFigStylesLibrary::GetOrdinal(int index, bool bLabel) const
{
    if (index < 0 || index >= GetCount() || (GetFigStyle(index)->m_bLabel != 0) != bLabel)
        return -1;
    int n = 0;
    for (int i = 0; i < index; ++i)
        n += (GetFigStyle(i)->m_bLabel != 0) == bLabel ? 1 : 0;
    return n;
}

void CFigStylesLibrary::GetMostCommonSize(int& width, int& height) const
{
    constexpr int kMaxSizes = 20;
    int w[kMaxSizes], h[kMaxSizes], count[kMaxSizes], used = 0;
    for (int i = 0; i < GetCount(); ++i)
    {
        const CFigStyle* p = GetFigStyle(i);
        if (p->m_bLabel) continue;
        int j = 0;
        // Ends with j == used when the size has not been seen yet.
        while (j < used && !(w[j] == p->m_nWidth && h[j] == p->m_nHeight))
            ++j;
        if (j < used)
            ++count[j];
        else if (used < kMaxSizes)
            w[used] = p->m_nWidth, h[used] = p->m_nHeight, count[used++] = 1;
    }
    width = height = 0;
    int best = 0;
    // The strict comparison lets the size met first win a tie: 100 x 50 and 80 x 40, twice each,
    // give 100 x 50 if that came first.
    for (int j = 0; j < used; ++j)
        if (count[j] > best) best = count[j], width = w[j], height = h[j];
}

bool CFigStylesLibrary::UsesFigSymbol(int symbolIndex) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        const CFigAttribs& a = GetFigStyle(i)->m_attribs;
        if (a.m_nPictureType == 0 && (a.m_nSymbol == symbolIndex || a.m_nIcon == symbolIndex))
            return true;
    }
    return false;
}

void CFigStylesLibrary::ShiftSymbolIndexes(int deleted)
{
    for (int i = 0; i < GetCount(); ++i)
    {
        CFigAttribs& a = GetFigStyle(i)->m_attribs;
        // Symbol numbers count only for picture type 0, the same rule as in UsesFigSymbol.
        if (a.m_nPictureType != 0) continue;
        if (a.m_nSymbol >= deleted) --a.m_nSymbol;
        if (a.m_nIcon >= deleted) --a.m_nIcon;
    }
}

void CFigStylesLibrary::ReplaceSymbolIndex(int oldIndex, int newIndex)
{
    for (int i = 0; i < GetCount(); ++i)
    {
        CFigStyle* p = GetFigStyle(i);
        if (!p->m_bLabel && p->m_attribs.m_nPictureType == 0 && p->m_attribs.m_nSymbol == oldIndex)
            p->m_attribs.m_nSymbol = newIndex;
    }
}

void CFigStylesLibrary::PurgeUnused()
{
    if (!m_pUsers) return;
    for (int i = 0; i < GetCount();)
    {
        CFigStyle* p = GetFigStyle(i);
        if (p->m_bKeep)
        {
            ++i;
            continue;
        }
        if (m_pUsers->IsFigStyleUsed(i))
        {
            p->m_bHasButton = 0;
            ++i;
            continue;
        }
        // Announced while i still names this style; the second call follows the deletion, when the
        // larger indexes have to drop.
        m_pUsers->OnFigStyleDeleted(i, true);
        if (Delete(i))
            m_pUsers->OnFigStyleDeleted(i, false);
        else
            ++i;
    }
}

bool CFigStylesLibrary::RebuildCategories(int kind)
{
    m_categories.Clear();
    for (int i = 0; i < GetCount(); ++i)
    {
        const CFigStyle* p = GetFigStyle(i);
        // A nonzero kind selects the label styles. The index stored is the position in the whole
        // table, not the ordinal within the kind.
        if ((p->m_bLabel != 0) == (kind != 0) && !AddToCategory(i, p->m_strCategory)) return false;
    }
    return true;
}
