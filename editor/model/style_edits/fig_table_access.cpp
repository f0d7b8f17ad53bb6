// The figure-table access the program uses: answers from the document's
// figure-symbol and figure-style tables.
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/symbols/symbol_hit.h"
#include "editor/model/document/zarn_doc.h"

namespace
{
// Null for a missing document or one without a figure-symbol table, so the symbol queries below
// can turn any failed lookup into a plain default answer.
CFigureSymbol* Symbol(CZarnDoc* pDoc, int n)
{
    return pDoc && pDoc->GetFigSymbols() ? pDoc->GetFigSymbols()->GetSymbol(n) : nullptr;
}

CFigStyle* Style(CZarnDoc* pDoc, int n)
{
    return pDoc && pDoc->GetFigStyles() ? pDoc->GetFigStyles()->GetFigStyle(n) : nullptr;
}

// Holds no state: each query looks its record up afresh from the document and index given, so an
// edit to the tables shows in the next answer.
class CDocFigTableAccess : public IFigTableAccess
{
public:
    bool SymbolExists(CZarnDoc* pDoc, int n) override { return Symbol(pDoc, n) != nullptr; }
    bool SymbolHasFill(CZarnDoc* pDoc, int n) override
    {
        CFigureSymbol* p = Symbol(pDoc, n);
        return p && p->HasFill();
    }
    bool SymbolHasOutline(CZarnDoc* pDoc, int n) override
    {
        CFigureSymbol* p = Symbol(pDoc, n);
        return p && p->HasOutline();
    }
    int SymbolTextBoxCount(CZarnDoc* pDoc, int n) override
    {
        CFigureSymbol* p = Symbol(pDoc, n);
        return p ? p->GetTextBoxCount() : 0;
    }
    CString SymbolName(CZarnDoc* pDoc, int n) override
    {
        CFigureSymbol* p = Symbol(pDoc, n);
        return p ? p->m_strName : CString();
    }
    // A symbol with a Fill list paints its whole area.
    bool SymbolIsOpaque(CZarnDoc* pDoc, int n) override
    {
        CFigureSymbol* p = Symbol(pDoc, n);
        return p && p->HasFill();
    }
    // -1 stands for a missing symbol here, unlike the text box count, where a missing symbol gives
    // 0.
    int SymbolUmlKind(CZarnDoc* pDoc, int n) override
    {
        CFigureSymbol* p = Symbol(pDoc, n);
        return p ? p->GetUmlKind() : -1;
    }
    bool SymbolTextBoxRect(CZarnDoc* pDoc, int n, int nBox, const RECT& rc, RECT& out) override
    {
        CFigureSymbol* p = Symbol(pDoc, n);
        // pDoc is dereferenced only after p has proved non-null, which in turn means that pDoc was
        // not null. Keep that order.
        return p && p->GetTextBoxRect(nBox, rc, out, pDoc->UseOversizeTextRect() ? TRUE : FALSE);
    }
    bool SymbolOutlinePoints(CZarnDoc* pDoc, int n, int& count, CFloatPoint* pts) override
    {
        CFigureSymbol* p = Symbol(pDoc, n);
        return p && p->GetHotZonePoints(count, pts);
    }
    int SymbolOutlineHit(CZarnDoc* pDoc, int n, const RECT& rc, POINT pt, int nTol) override
    {
        CFigureSymbol* p = Symbol(pDoc, n);
        return p && SymbolOutlineHitTest(*p, rc, pt, nTol) ? 1 : 0;
    }
    bool SymbolOutlineSnap(CZarnDoc* pDoc, int n, const RECT& rc, POINT& pt) override
    {
        CFigureSymbol* p = Symbol(pDoc, n);
        return p && SymbolOutlineNearestPoint(*p, rc, pt);
    }
    bool SymbolPartRect(CZarnDoc* pDoc, int n, const RECT& rc, RECT& out) override
    {
        CFigureSymbol* p = Symbol(pDoc, n);
        return p && p->GetPartRect(rc, out);
    }
    // Hands out the address of the style's own member, not a copy: changes made through it change
    // the style, and it must not be kept beyond the style's life.
    CConPtHolder* StyleConPts(CZarnDoc* pDoc, int n) override
    {
        CFigStyle* p = Style(pDoc, n);
        return p ? &p->m_conPts : nullptr;
    }
    bool StylePicture(CZarnDoc* pDoc, int n, int& nType, DWORD& hPicture) override
    {
        CFigStyle* p = Style(pDoc, n);
        // On false both outputs keep the values the caller gave them, so they need checking
        // together with the result.
        if (!p) return false;
        nType = p->m_attribs.m_nPictureType;
        hPicture = p->m_attribs.m_hPicture;
        return true;
    }
    bool StyleOutlinePoints(CZarnDoc* pDoc, int n, int& count, CFloatPoint* pts) override
    {
        CFigStyle* p = Style(pDoc, n);
        // A style without points of its own answers false before GetPoints is called, leaving
        // count and pts as they were.
        return p && p->m_hotZone.HasPoints() && p->m_hotZone.GetPoints(count, pts);
    }
    int StyleUmlKind(CZarnDoc* pDoc, int n) override
    {
        CFigStyle* p = Style(pDoc, n);
        return p ? p->GetUmlKind() : -1;
    }
};
} // namespace

IFigTableAccess& GetDocFigTableAccess()
{
    // Built on the first call and then shared by all callers, so it does not depend on the
    // initialisation order of other statics.
    static CDocFigTableAccess access;
    return access;
}
