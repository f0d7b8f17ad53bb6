// A figure-table stand-in for tests: symbols described by a few facts, an
// optional outline polygon per symbol and text boxes given as rectangles in
// the 2048 box.
#pragma once

#include "editor/model/objects/figure.h"

#include <map>
#include <vector>

// A default-constructed symbol exists, has fill and outline and is opaque, but has no text boxes
// and no polygon, so the text box and outline queries fail for it.
struct CFakeSymbol
{
    bool bFill = true;
    bool bOutline = true;
    bool bOpaque = true;
    // Not owned: the text must outlive the symbol, which string literals do.
    const char* pszName = "Box";
    std::vector<RECT> textBoxes; // in the 2048 box
    std::vector<CFloatPoint> outline;
};

class CFakeFigTables : public IFigTableAccess
{
public:
    // The table puts itself in place for its own lifetime and the destructor puts the earlier one
    // back, so nested instances must go in reverse order of creation.
    CFakeFigTables() { m_pPrevious = SetFigTableAccess(this); }
    ~CFakeFigTables() override { SetFigTableAccess(m_pPrevious); }

    // Returns NULL for an index that was not added. The pointer leads into the map and stays valid
    // while other symbols are added.
    const CFakeSymbol* Find(int n) const
    {
        auto it = symbols.find(n);
        return it == symbols.end() ? nullptr : &it->second;
    }
    bool SymbolExists(CZarnDoc*, int n) override { return Find(n) != nullptr; }
    bool SymbolHasFill(CZarnDoc*, int n) override { return Find(n) && Find(n)->bFill; }
    bool SymbolHasOutline(CZarnDoc*, int n) override { return Find(n) && Find(n)->bOutline; }
    int SymbolTextBoxCount(CZarnDoc*, int n) override
    {
        return Find(n) ? (int)Find(n)->textBoxes.size() : 0;
    }
    CString SymbolName(CZarnDoc*, int n) override { return Find(n) ? Find(n)->pszName : ""; }
    bool SymbolIsOpaque(CZarnDoc*, int n) override { return Find(n) && Find(n)->bOpaque; }
    int SymbolUmlKind(CZarnDoc*, int) override { return -1; }
    // Scales the box from 2048 units into rc. With rc.left 100 and rc.right 300, a box edge at
    // 1024 lands on 100 + 1024 * 200 / 2048 = 200. An unknown symbol or a box index out of range
    // returns false and leaves out untouched.
    bool SymbolTextBoxRect(CZarnDoc*, int n, int nBox, const RECT& rc, RECT& out) override
    {
        const CFakeSymbol* s = Find(n);
        if (!s || nBox < 0 || nBox >= (int)s->textBoxes.size()) return false;
        const RECT& b = s->textBoxes[nBox];
        // The product is taken in 64 bits so that large rectangles do not overflow before the
        // division.
        auto mapX = [&](int v)
        { return rc.left + (int)((long long)v * (rc.right - rc.left) / 2048); };
        auto mapY = [&](int v)
        { return rc.top + (int)((long long)v * (rc.bottom - rc.top) / 2048); };
        out = RECT{mapX(b.left), mapY(b.top), mapX(b.right), mapY(b.bottom)};
        return true;
    }
    // The incoming count is not read: pts must have room for the whole outline.
    bool SymbolOutlinePoints(CZarnDoc*, int n, int& count, CFloatPoint* pts) override
    {
        const CFakeSymbol* s = Find(n);
        if (!s || s->outline.empty()) return false;
        count = (int)s->outline.size();
        for (int i = 0; i < count; ++i)
            pts[i] = s->outline[i];
        return true;
    }
    int SymbolOutlineHit(CZarnDoc*, int, const RECT&, POINT, int) override { return 0; }
    bool SymbolPartRect(CZarnDoc*, int, const RECT&, RECT&) override { return false; }
    CConPtHolder* StyleConPts(CZarnDoc*, int) override { return nullptr; }
    bool StylePicture(CZarnDoc*, int, int&, DWORD&) override { return false; }
    bool StyleOutlinePoints(CZarnDoc*, int, int&, CFloatPoint*) override { return false; }
    int StyleUmlKind(CZarnDoc*, int) override { return -1; }

    std::map<int, CFakeSymbol> symbols;

private:
    IFigTableAccess* m_pPrevious = nullptr;
};

// Symbol indices the fixtures use.
enum : int
{
    SYM_BOX = 0,      // fill and outline, opaque
    SYM_JUNCTION = 1, // neither fill nor outline
    SYM_TWOBOX = 2,   // two text boxes
    SYM_ONEBOX = 3,   // one text box
};

// Replaces the four fixture entries and leaves other indices alone.
inline void AddStandardSymbols(CFakeFigTables& tables)
{
    tables.symbols[SYM_BOX] = CFakeSymbol{};
    CFakeSymbol jct;
    // The defaults are all true, so a junction has to clear them.
    jct.bFill = jct.bOutline = jct.bOpaque = false;
    jct.pszName = "Junction";
    tables.symbols[SYM_JUNCTION] = jct;
    CFakeSymbol two;
    // Upper and lower half; both share the edge at 1024, so they map without a gap.
    two.textBoxes = {RECT{0, 0, 2048, 1024}, RECT{0, 1024, 2048, 2048}};
    tables.symbols[SYM_TWOBOX] = two;
    CFakeSymbol one;
    one.textBoxes = {RECT{0, 0, 2048, 2048}};
    tables.symbols[SYM_ONEBOX] = one;
}
