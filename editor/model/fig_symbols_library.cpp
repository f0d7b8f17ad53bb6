/*
 * Manages a table in which an entry's position is its identity, because figures and styles refer
 * to symbols by index. Replacing therefore overwrites in place, while adding appends and returns
 * the last index. The two fixed entries must be created first, since the cleaning loops start at
 * 2. Cleaning takes two steps in order: merging redirects references to duplicates, then removal
 * drops what is left without users and has the references renumbered through ISymbolUsers and the
 * style table.
 */
#include "editor/model/fig_symbols_library.h"

#include "editor/model/string_helpers.h"
#include "editor/model/styles_library.h"

#include <algorithm>
#include <new>

CFigureSymbol* CFigSymbolsLibrary::NewSymbol()
{
    CFigureSymbol* p = new (std::nothrow) CFigureSymbol;
    if (!p || !Append(p)) return nullptr;
    return p;
}

void CFigSymbolsLibrary::SetSymbol(int index, const CFigureSymbol* pSymbol)
{
    CFigureSymbol* p = GetRecord(index);
    if (p && pSymbol) *p = *pSymbol;
}

// The lowest index wins when several entries share a name.
int CFigSymbolsLibrary::FindByName(const char* name) const
{
    if (!name) return -1;
    for (int i = 0; i < GetCount(); ++i)
        if (GetRecord(i)->m_strName == name) return i;
    return -1;
}

namespace
{
// Advances the ":n" suffix, shortening the base when the result would pass the
// longest name a diagram file keeps: a name cut on reading would equal its
// original's and the figure would take the wrong symbol.
void AdvanceSymbolName(CString& name)
{
    IncrementNameSuffix(name, ':');
    const int len = name.GetLength();
    if (len <= CFigureSymbol::kMaxName) return;
    const int sep = name.ReverseFind(':');
    if (sep <= 0)
    {
        name = name.Left(CFigureSymbol::kMaxName);
        return;
    }
    // The suffix length includes the colon. Were kMaxName 10, "abcdefgh:10" (length 11, sep 8,
    // suffix 3) would keep 7 characters of its base and become "abcdefg:10".
    const int suffix = len - sep;
    name = name.Left(std::max(0, CFigureSymbol::kMaxName - suffix)) + name.Mid(sep);
}
} // namespace

int CFigSymbolsLibrary::AddUniqueCopy(const CFigureSymbol* pSymbol)
{
    if (!pSymbol) return -1;
    CString name = pSymbol->m_strName;
    // The test sees the shortened name, because cutting the base can make it equal to an entry
    // with another base.
    do
        AdvanceSymbolName(name);
    while (Contains(name));
    CFigureSymbol* p = NewSymbol();
    if (!p) return -1;
    *p = *pSymbol;
    // Has to follow the assignment, which also copies the original's name.
    p->m_strName = name;
    p->ResetUmlKind();
    return GetCount() - 1;
}

int CFigSymbolsLibrary::AddOrReplace(const CFigureSymbol* pSymbol)
{
    if (!pSymbol) return -1;
    CFigureSymbol copy(*pSymbol);
    if (copy.m_nShapeKind == 0) copy.UpdateShapeKind();
    int at = FindByName(copy.m_strName);
    // Keeping the index lets existing references take the new definition without renumbering.
    if (at >= 0)
    {
        *GetRecord(at) = copy;
        return at;
    }
    CFigureSymbol* p = NewSymbol();
    if (!p) return -1;
    *p = copy;
    return GetCount() - 1;
}

int CFigSymbolsLibrary::DeleteAt(int index)
{
    if (index < 2 || index >= GetCount()) return 0;
    DeleteRecordAt(index);
    return 1;
}

int CFigSymbolsLibrary::GetMaxNameSuffix() const
{
    int best = 0;
    for (int i = 0; i < GetCount(); ++i)
        best = std::max(best, GetNameSuffixNumber(GetRecord(i)->m_strName));
    return best;
}

void CFigSymbolsLibrary::CreateFixedSymbols()
{
    if (CFigureSymbol* p = NewSymbol()) p->m_strName = "null";
    if (CFigureSymbol* p = NewSymbol())
    {
        p->m_strName = "lbl";
        p->AddTextBox(CFloatRect(0.0f, 0.0f, 2048.0f, 2048.0f));
    }
}

void CFigSymbolsLibrary::MergeDuplicates(ISymbolUsers* pUsers)
{
    if (!pUsers) return;
    for (int i = 2; i < GetCount(); ++i)
    {
        const CFigureSymbol* s = GetRecord(i);
        if (!HasNameSuffix(s->m_strName, nullptr)) continue;
        CString base;
        GetNameBase(s->m_strName, base);
        const int n = GetNameSuffixNumber(s->m_strName);
        if (n == 0 || base.IsEmpty()) return;
        for (int j = 2; j < GetCount(); ++j)
        {
            const CFigureSymbol* t = GetRecord(j);
            if (j == i || !HasNameSuffix(t->m_strName, nullptr)) continue;
            CString tBase;
            GetNameBase(t->m_strName, tBase);
            // Only a higher number gives way to a lower one, so two equal copies never redirect to
            // each other. Nothing is deleted here, so i and j stay valid.
            if (tBase == base && GetNameSuffixNumber(t->m_strName) > n && t->IsEqual(*s))
                pUsers->ReplaceFigSymbolIndex(j, i);
        }
    }
}

void CFigSymbolsLibrary::RemoveUnused(ISymbolUsers* pUsers, CFigStylesLibrary* pStyles)
{
    // Without the document's answers nothing is known to be unused.
    if (!pUsers) return;
    // No step in the loop header: after a deletion the next entry has moved to i and must be
    // examined too.
    for (int i = 2; i < GetCount();)
    {
        if (GetRecord(i)->m_bInternalIcon || (pStyles && pStyles->UsesFigSymbol(i)) ||
            pUsers->IsFigSymbolUsed(i))
        {
            ++i;
            continue;
        }
        // i is known to be unused at this point, so only references above it move.
        pUsers->ShiftFigSymbolIndexes(i);
        if (pStyles) pStyles->ShiftSymbolIndexes(i);
        if (!DeleteAt(i)) ++i;
    }
}
