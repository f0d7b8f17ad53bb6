/*
 * Resets and copies the settings of a figure style and answers questions about its outline, label
 * text, shadow and connection points. Outline queries take the style's own hot zone first and
 * otherwise the symbol at m_attribs.m_nSymbol, an index that is range-checked at each look-up.
 * Reset and Assign both end by dropping the cached UML kind, so that GetUmlKind calls
 * LookupUmlKind again for the new name.
 */
#include "editor/model/styles/fig_style.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/attributes/uml_kind.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <cstring>
#include <vector>

CFigStyle::CFigStyle() {}

int CFigStyle::LookupUmlKind() const
{
    return UmlKindOfFigStyleName(m_strName);
}

void CFigStyle::Reset()
{
    FreeHotZone();
    m_attribs.Reset();
    m_bLabel = 0;
    m_bHasButton = 0;
    // On after a reset, although the member initialiser in CStyle is 0.
    m_bInMenu = 1;
    m_bDisplayText = 0;
    // Same size as the member initialisers, so that a reset style and a new one agree.
    m_nHeight = 172;
    m_nWidth = 256;
    m_strDescription.Empty();
    m_strDefaultText.Empty();
    m_strTextInits.Empty();
    m_strAutoLabelText.Empty();
    m_bAutoLabel = 0;
    m_nKeyCount = 0;
    m_keys[0] = 0;
    m_strName.Empty();
    m_strCategory.Empty();
    m_conPts.ClearOwnList();
    ResetUmlKind();
}

void CFigStyle::Assign(const CFigStyle& o)
{
    if (&o == this) return;
    CStyle::Assign(o);
    m_bDisplayText = o.m_bDisplayText;
    m_bLabel = o.m_bLabel;
    m_bAutoLabel = o.m_bAutoLabel;
    m_strAutoLabelText = o.m_strAutoLabelText;
    // Bounds the copy below to the 36 bytes of m_keys: a count of 50 becomes 36 and -1 becomes 0.
    m_nKeyCount = std::clamp<int32_t>(o.m_nKeyCount, 0, kMaxKeys);
    std::memcpy(m_keys, o.m_keys, m_nKeyCount);
    m_attribs.Assign(o.m_attribs);
    m_conPts = o.m_conPts;
    m_nHeight = o.m_nHeight;
    m_nWidth = o.m_nWidth;
    m_strDefaultText = o.m_strDefaultText;
    m_strTextInits = o.m_strTextInits;
    m_hotZone = o.m_hotZone;
    // CStyle::Assign brings the name but leaves the cached kind, which would still belong to the
    // old name.
    ResetUmlKind();
}

int CFigStyle::SetHotZonePoints(int n, const POINT* pts)
{
    if (!pts || n < CHotZone::kMinPoints || n > CHotZone::kMaxPoints)
    {
        // Rejected input also removes the outline the style had.
        FreeHotZone();
        return 0;
    }
    std::vector<CFloatPoint> f(n);
    for (int i = 0; i < n; ++i)
        f[i].InitFromPoint(pts[i]);
    return m_hotZone.SetPoints(n, f.data());
}

int CFigStyle::GetHotZoneInRect(int& n, POINT* pts, int capacity, const RECT& rc) const
{
    if (!m_hotZone.HasPoints()) return 0;
    const int count = m_hotZone.GetCount();
    const CFloatPoint* src = m_hotZone.GetPointData();
    // An outline too long for the caller's array is refused whole, not cut; n is set only on
    // success.
    if (!pts || count > capacity) return 0;
    for (int i = 0; i < count; ++i)
    {
        CFloatPoint mapped;
        RotatePointInRect(src[i], mapped, rc, 0);
        mapped.ToPoint(pts[i]);
    }
    n = count;
    return 1;
}

void CFigStyle::GetLabelText(CString& out) const
{
    out = m_strDefaultText;
    if (out.IsEmpty()) out = m_strName;
    if (out.IsEmpty()) out = "Label";
}

// A picture with an outline, the style's own or the symbol's, casts a shadow whatever the fill is.
// Otherwise the fill decides, and a NULL symbol counts as fillable.
bool CFigStyle::CanCastShadow(const CSymbolTraits* symbol) const
{
    if (m_attribs.HasPicture() && (HasOwnHotZone() || (symbol && symbol->m_bHasHotZone)))
        return true;
    if (symbol && !symbol->m_bFillable) return false;
    return m_attribs.m_fill.m_nFillType != FILL_TRANSPARENT;
}

CConPtList* CFigStyle::GetConPtList(int bOwnOnly)
{
    if (m_attribs.m_dwBehavior[0] & BF1_NO_CONNECT) return nullptr;
    return m_conPts.GetList(bOwnOnly);
}

namespace
{
const CFigureSymbol* SymbolAt(const CFigSymbolsLibrary* pSymbols, int index)
{
    if (!pSymbols || index < 0 || index >= pSymbols->GetCount()) return nullptr;
    return pSymbols->GetSymbol(index);
}
} // namespace

CFigureSymbol* CFigStyle::GetSymbolDef(const CZarnDoc* pDoc) const
{
    if (!pDoc) return nullptr;
    const CFigSymbolsLibrary* pSymbols = pDoc->GetFigSymbols();
    const int index = m_attribs.m_nSymbol;
    if (!pSymbols || index < 0 || index >= pSymbols->GetCount()) return nullptr;
    return pSymbols->GetSymbol(index);
}

bool CFigStyle::HasHotZone(const CFigSymbolsLibrary* pSymbols) const
{
    if (HasOwnHotZone()) return true;
    const CFigureSymbol* p = SymbolAt(pSymbols, m_attribs.m_nSymbol);
    return p && p->HasHotZone();
}

bool CFigStyle::GetHotZonePoints(int& n, CFloatPoint* pts, const CFigSymbolsLibrary* pSymbols,
                                 const SIZE* pSize) const
{
    // The size matters only to a symbol's outline; the style's own points ignore it.
    if (HasOwnHotZone()) return m_hotZone.GetPoints(n, pts);
    const CFigureSymbol* p = SymbolAt(pSymbols, m_attribs.m_nSymbol);
    return p && p->GetHotZonePoints(n, pts, pSize);
}
