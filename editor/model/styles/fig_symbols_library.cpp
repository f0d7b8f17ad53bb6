/*
 * Stores figure symbols by index and keeps two lazily grown look-up maps, one by name and one by
 * shape hash, over all records but the last. Look-ups first index the records appended since the
 * previous call, then confirm a hit against the record itself. Operations that move or overwrite
 * records through SetSymbol, DeleteAt or RemoveAll drop the maps together with the remembered copy
 * names. For cleaning up, MergeDuplicates first redirects references and RemoveUnused then deletes
 * what is left without users.
 */
#include "editor/model/styles/fig_symbols_library.h"

#include "editor/model/common/string_helpers.h"
#include "editor/model/styles/styles_library.h"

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
    if (!p || !pSymbol) return;
    *p = *pSymbol;
    ForgetIndexes();
}

void CFigSymbolsLibrary::RemoveAll()
{
    CLibrary<CFigureSymbol>::RemoveAll();
    // The count checks in IndexNames and IndexShapes could not notice a table refilled to its
    // former length, so the maps are dropped here.
    ForgetIndexes();
}

void CFigSymbolsLibrary::ForgetIndexes() const
{
    m_names.clear();
    m_nNamed = 0;
    m_shapes.clear();
    m_nShaped = 0;
    m_lastCopyNames.clear();
}

void CFigSymbolsLibrary::IndexNames() const
{
    if (m_nNamed > GetCount()) ForgetIndexes();
    // The first record of a name is the one found, as in a walk.
    for (; m_nNamed < GetCount() - 1; ++m_nNamed)
        m_names.emplace(GetRecord(m_nNamed)->m_strName.GetString(), m_nNamed);
}

int CFigSymbolsLibrary::FindByName(const char* name) const
{
    if (!name) return -1;
    for (int pass = 0; pass < 2; ++pass)
    {
        IndexNames();
        const auto it = m_names.find(std::string_view(name));
        if (it == m_names.end())
        {
            // The last record is never in the map. With 5 records the map covers 0 to 3, and
            // record 4 is compared here under its present name.
            const int last = GetCount() - 1;
            return last >= 0 && GetRecord(last)->m_strName == name ? last : -1;
        }
        if (const CFigureSymbol* p = GetRecord(it->second); p && p->m_strName == name)
            return it->second;
        // A record renamed since it was indexed.
        ForgetIndexes();
    }
    for (int i = 0; i < GetCount(); ++i)
        if (GetRecord(i)->m_strName == name) return i;
    return -1;
}

// Only narrows the candidates: different shapes may share a hash, so AddSharedCopy still compares
// with IsEqual. Fields changed here alter which entries are found as shared.
size_t CFigSymbolsLibrary::ShapeHash(const CFigureSymbol& s)
{
    // A negative code length counts as 0; cast directly to size_t it would become a huge length.
    const std::string_view code(reinterpret_cast<const char*>(s.GetCode()),
                                (size_t)std::max(0, s.GetCodeLength()));
    size_t h = std::hash<std::string_view>()(code);
    for (const int v : {s.m_nWidth, s.m_nHeight, s.m_nShapeKind, s.GetTextBoxCount()})
        h = h * 1000003u ^ (size_t)(unsigned)v;
    return h;
}

void CFigSymbolsLibrary::IndexShapes() const
{
    if (m_nShaped > GetCount()) ForgetIndexes();
    for (; m_nShaped < GetCount() - 1; ++m_nShaped)
        m_shapes.emplace(ShapeHash(*GetRecord(m_nShaped)), m_nShaped);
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
    // The suffix counts its colon. A name one character over the limit that ends in ":10" loses
    // the last character of its base and keeps all three of the suffix.
    const int sep = name.ReverseFind(':');
    if (sep <= 0)
    {
        name = name.Left(CFigureSymbol::kMaxName);
        return;
    }
    const int suffix = len - sep;
    name = name.Left(std::max(0, CFigureSymbol::kMaxName - suffix)) + name.Mid(sep);
}
} // namespace

int CFigSymbolsLibrary::AddUniqueCopy(const CFigureSymbol* pSymbol)
{
    if (!pSymbol) return -1;
    const std::string original = pSymbol->m_strName.GetString();
    const auto last = m_lastCopyNames.find(original);
    // The remembered name is copied out before the loop, because Contains may call ForgetIndexes,
    // which clears m_lastCopyNames and invalidates the iterator.
    CString name = last != m_lastCopyNames.end() ? last->second : pSymbol->m_strName;
    // Advances before the first test, so the copy gets a new name even when the original's name is
    // not in the table. If "box:2" last gave "box:4", the next copy tries "box:5" first.
    do
        AdvanceSymbolName(name);
    while (Contains(name));
    CFigureSymbol* p = NewSymbol();
    if (!p) return -1;
    *p = *pSymbol;
    p->m_strName = name;
    p->ResetUmlKind();
    m_lastCopyNames[original] = name;
    return GetCount() - 1;
}

int CFigSymbolsLibrary::AddSharedCopy(const CFigureSymbol* pShape)
{
    if (!pShape) return -1;
    CString base, other;
    GetNameBase(pShape->m_strName, base);
    auto matches = [&](int i)
    {
        const CFigureSymbol* p = GetRecord(i);
        // Entries 0 and 1 are the fixed symbols and are never shared, even when the shape is
        // equal.
        if (i < 2 || !p || !p->IsEqual(*pShape)) return false;
        GetNameBase(p->m_strName, other);
        return other == base;
    };
    IndexShapes();
    const size_t h = ShapeHash(*pShape);
    int found = -1;
    // Entries with equal hashes come in no set order, so the lowest matching index is kept to make
    // the result predictable.
    for (auto [it, end] = m_shapes.equal_range(h); it != end; ++it)
        if (matches(it->second) && (found < 0 || it->second < found)) found = it->second;
    if (found >= 0) return found;
    const int last = GetCount() - 1;
    // IndexShapes leaves out the last record, so it is tested separately before a new copy is
    // made.
    if (last >= 0 && matches(last)) return last;
    return AddUniqueCopy(pShape);
}

int CFigSymbolsLibrary::AddOrReplace(const CFigureSymbol* pSymbol)
{
    if (!pSymbol) return -1;
    // The shape kind is derived on a local copy, which leaves the caller's symbol unchanged.
    CFigureSymbol copy(*pSymbol);
    if (copy.m_nShapeKind == 0) copy.UpdateShapeKind();
    int at = FindByName(copy.m_strName);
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
    // Every record after the deleted one has moved down by one, so the indexes held in the maps no
    // longer fit.
    ForgetIndexes();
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
    // The order matters: "null" must become index 0 and "lbl" index 1, the two entries that the
    // other methods skip by starting at 2.
    if (CFigureSymbol* p = NewSymbol()) p->m_strName = "null";
    if (CFigureSymbol* p = NewSymbol())
    {
        p->m_strName = "lbl";
        p->AddTextBox(CFloatRect(0.0f, 0.0f, 2048.0f, 2048.0f));
    }
}

// Compares each suffixed entry with every other one and redirects by suffix number, not by
// position. With "box:2" at index 7 and an equal "box:3" at index 4, uses of 4 become uses of 7.
// No record is deleted here, so indexes stay valid throughout the loops.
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
            if (tBase == base && GetNameSuffixNumber(t->m_strName) > n && t->IsEqual(*s))
                pUsers->ReplaceFigSymbolIndex(j, i);
        }
    }
}

void CFigSymbolsLibrary::RemoveUnused(ISymbolUsers* pUsers, CFigStylesLibrary* pStyles)
{
    // Without the document's answers nothing is known to be unused.
    if (!pUsers) return;
    for (int i = 2; i < GetCount();)
    {
        if (GetRecord(i)->m_bInternalIcon || (pStyles && pStyles->UsesFigSymbol(i)) ||
            pUsers->IsFigSymbolUsed(i))
        {
            ++i;
            continue;
        }
        // References are renumbered while the record still exists, then it is deleted. The loop
        // does not advance after a deletion, since the next record has moved into index i.
        pUsers->ShiftFigSymbolIndexes(i);
        if (pStyles) pStyles->ShiftSymbolIndexes(i);
        if (!DeleteAt(i)) ++i;
    }
}
