/*
 * Keeps the table of connector end symbols and builds its standard entries from coordinate lists.
 * AddOutline scales each list and encodes it as drawing code, an outline list followed by a fill
 * list for closed shapes. Symbols are referred to by index, so replacing keeps an entry's place
 * and removal first shifts the indexes held by users and styles. The default ends come first and
 * are guarded by a count that all libraries share; the built-in outlines live in a separate table.
 */
#include "editor/model/styles/end_symbols_library.h"

#include "editor/model/styles/styles_library.h"

#include <vector>

namespace
{
// This stays 0 until AddDefaultEndSymbols first runs; until then DeleteAt and RemoveUnused treat
// no entry as a default.
int g_nDefaultEndSymbols = 0;

constexpr int kMaxEndOutlinePoints = 2048;

// One entry of the built-in tables: the coordinates end with -1.
struct OutlineDesc
{
    const char* name;
    int rotatable;
    int lineTo;
    int type;
    int silhouette;
    // The numbers are x, y pairs in a 1000 by 1000 box. The type decides how they are read: as a
    // chain of points, as separate segments of two points each, or as two opposite corners.
    int coords[32];
};

// clang-format off
const OutlineDesc kBuiltInOutlineDescs[CEndSymbolsLibrary::kBuiltInOutlines] = {
    {"FI_CIRCLE", 1, 0, 5, 0, {500, 250, 1000, 750, -1}},
    {"FI_RECTANGLE", 0, 0, 4, 0, {0, 0, 1000, 1000, -1}},
    {"FI_DIAMOND", 0, 0, 2, 0, {0, 500, 500, 0, 1000, 500, 500, 1000, 0, 500, -1}},
    {"FI_TRIANGLE", 0, 0, 2, 0, {500, 0, 950, 900, 50, 900, 500, 0, -1}},
    {"FI_ARWHEAD", 1, 0, 2, 0, {1000, 300, 500, 500, 1000, 700, 1000, 300, -1}},
    {"FI_ARWHEADS", 1, 0, 2, 0, {800, 200, 500, 500, 800, 800, 800, 200, -1}},
    {"FI_RECT", 1, 0, 2, 0, {500, 400, 1000, 400, 1000, 600, 500, 600, 500, 400, -1}},
    {"FI_ARWHEADTPR", 1, 0, 2, 0, {1000, 300, 500, 500, 1000, 700, 800, 500, 1000, 300, -1}},
    {"FI_ARWFULL", 1, 0, 2, 0,
     {500, 500, 700, 250, 700, 400, 1000, 400, 1000, 600, 700, 600, 700, 750, 500, 500, -1}},
    {"FI_ARWFULL2", 1, 0, 2, 0,
     {500, 500, 850, 200, 850, 350, 1000, 350, 1000, 650, 850, 650, 850, 800, 500, 500, -1}},
    {"FI_STICKARW", 1, 0, 3, 0, {500, 500, 1000, 300, 500, 500, 1000, 700, -1}},
    {"FI_STICKARW2", 1, 0, 3, 0,
     {500, 500, 800, 300, 500, 500, 800, 700, 500, 500, 1000, 500, -1}},
    {"FI_CROSS", 1, 0, 3, 0,
     {750, 500, 500, 250, 750, 500, 500, 750, 750, 500, 1000, 250, 750, 500, 1000, 750, -1}},
    {"FI_PLUS", 1, 0, 3, 0, {745, 250, 745, 750, 500, 500, 1000, 500, -1}},
    {"FI_BAR", 1, 0, 3, 0, {745, 250, 745, 750, -1}},
    {"FI_ARWFULL3", 1, 0, 2, 0,
     {500, 500, 700, 250, 900, 250, 750, 400, 1000, 400, 1000, 600, 750, 600, 900, 750, 700,
      750, 500, 500, -1}},
    {"FI_BULLET", 1, 0, 2, 0,
     {500, 500, 700, 350, 1000, 350, 1000, 650, 700, 650, 500, 500, -1}},
    {"FI_BULLETIN", 1, 0, 2, 0,
     {500, 500, 700, 350, 1000, 350, 800, 500, 1000, 650, 700, 650, 500, 500, -1}},
    {"FI_SLOPE", 1, 0, 2, 0,
     {500, 500, 700, 460, 850, 420, 950, 380, 1000, 340, 930, 500, 1000, 660, 950, 620, 850,
      580, 700, 540, 500, 500, -1}},
    {"FI_LIGHTNING", 1, 0, 2, 0,
     {500, 500, 700, 488, 680, 450, 820, 470, 800, 435, 935, 415, 1000, 565, 843, 520, 860,
      565, 705, 520, 730, 556, 500, 500, -1}},
    {"FI_ROPE", 1, 0, 2, 0,
     {625, 350, 925, 350, 1000, 425, 875, 650, 575, 650, 500, 575, 625, 350, -1}},
    {"FI_BARBER1", 1, 0, 2, 0, {750, 350, 1000, 350, 750, 650, 500, 650, 750, 350, -1}},
    {"FI_BARBER2", 1, 0, 2, 0, {625, 350, 1000, 350, 875, 650, 500, 650, 625, 350, -1}},
    {"FI_BARBER3", 1, 0, 2, 0, {750, 425, 1000, 425, 750, 575, 500, 575, 750, 425, -1}},
    {"FI_BARBER4", 1, 0, 2, 0, {625, 425, 1000, 425, 875, 575, 500, 575, 625, 425, -1}},
    {"FI_PARALLEL", 1, 0, 3, 0, {500, 250, 1000, 250, 500, 750, 1000, 750, -1}},
    {"FI_STRIPE", 1, 0, 3, 0,
     {500, 500, 750, 250, 500, 750, 1000, 250, 750, 750, 1000, 500, -1}},
    {"FI_DIAG", 1, 0, 1, 0, {500, 500, 625, 400, 750, 500, 875, 600, 1000, 500, -1}},
    {"FI_SQUIG", 1, 0, 1, 0,
     {500, 500, 500, 474, 534, 428, 593, 400, 658, 400, 717, 428, 750, 474, 750, 527, 784,
      573, 843, 600, 908, 600, 967, 573, 1000, 527, 1000, 500, -1}},
    {"FI_SQWAVE", 1, 0, 1, 0,
     {500, 500, 500, 400, 750, 400, 750, 600, 1000, 600, 1000, 500, -1}},
};

// Default ends; every one is rotatable.
const OutlineDesc kDefaultEnds[CEndSymbolsLibrary::kDefaultEndSymbols] = {
    {"null", 1, 0, 0, 0, {-1}},
    {"block thin", 1, 100, 2, 0, {500, 500, 1000, 400, 1000, 600, 500, 500, -1}},
    {"block thin2", 1, 100, 2, 0, {500, 500, 1000, 350, 1000, 650, 500, 500, -1}},
    {"block", 1, 100, 2, 0, {500, 500, 1000, 300, 1000, 700, 500, 500, -1}},
    {"block short", 1, 60, 2, 0, {500, 500, 800, 300, 800, 700, 500, 500, -1}},
    {"block shorter", 1, 30, 2, 0, {500, 500, 650, 300, 650, 700, 500, 500, -1}},
    {"taper", 1, 80, 2, 0, {500, 500, 1000, 300, 900, 500, 1000, 700, 500, 500, -1}},
    {"bullet", 1, 100, 2, 0,
     {500, 500, 700, 350, 1000, 350, 1000, 650, 700, 650, 500, 500, -1}},
    {"bulletin", 1, 65, 2, 0,
     {500, 500, 700, 350, 1000, 350, 800, 500, 1000, 650, 700, 650, 500, 500, -1}},
    {"jagged", 1, 100, 2, 0,
     {500, 500, 800, 325, 800, 425, 1000, 250, 1000, 750, 800, 575, 800, 675, 500, 500, -1}},
    {"indian", 1, 100, 2, 0,
     {500, 500, 750, 350, 925, 475, 1000, 405, 1000, 595, 925, 525, 750, 650, 500, 500, -1}},
    {"sloped", 1, 85, 2, 0,
     {500, 500, 700, 460, 850, 420, 950, 380, 1000, 340, 930, 500, 1000, 660, 950, 620, 850,
      580, 700, 540, 500, 500, -1}},
    {"double closed", 1, 100, 2, 0,
     {500, 500, 750, 300, 750, 500, 1000, 300, 1000, 700, 750, 500, 750, 700, 500, 500, -1}},
    {"stick", 1, 0, 3, 0, {500, 500, 1000, 300, 500, 500, 1000, 700, -1}},
    {"double stick", 1, 0, 3, 0,
     {500, 500, 750, 300, 500, 500, 750, 700, 750, 500, 1000, 300, 750, 500, 1000, 700, -1}},
    {"block (solid)", 1, 100, 2, 1, {500, 500, 1000, 300, 1000, 700, 500, 500, -1}},
    {"block thin (solid)", 1, 100, 2, 1, {500, 500, 1000, 400, 1000, 600, 500, 500, -1}},
    {"block thin2 (solid)", 1, 100, 2, 1, {500, 500, 1000, 350, 1000, 650, 500, 500, -1}},
    {"block short (solid)", 1, 60, 2, 1, {500, 500, 800, 300, 800, 700, 500, 500, -1}},
    {"block shorter (solid)", 1, 30, 2, 1, {500, 500, 650, 300, 650, 700, 500, 500, -1}},
};

// clang-format on

// The 1000 box to the 2048 box; 0 stays exactly 0.
float Scale1000To2048(int v)
{
    // For example, 500 becomes 1024 and 1000 becomes 2048.
    return v == 0 ? 0.0f : (float)(v * 2.048);
}

// Writes one list of the outline type; false when it does not fit.
bool WriteList(CSymbolCodeWriter& w, int type, bool fill, int n, const CFloatPoint* pts)
{
    switch (type)
    {
    case OUTLINE_POLYLINE:
    case OUTLINE_POLYGON:
        // A polygon's outline is written as a polyline, so the closing edge is drawn only because
        // the coordinate list repeats its first point at the end.
        return w.PutPoints(fill ? SOP_POLYGON : SOP_POLYLINE, n, pts);
    case OUTLINE_LINES:
        // Points are used in pairs: four points give two separate lines, and an odd last point is
        // ignored.
        for (int i = 0; i + 1 < n; i += 2)
            if (!w.PutLine(pts[i], pts[i + 1])) return false;
        return true;
    case OUTLINE_RECT:
    case OUTLINE_ELLIPSE:
    {
        CFloatRect rc;
        if (n >= 2) rc.SetCorners(pts[0], pts[1]);
        return w.PutRect(type == OUTLINE_RECT ? SOP_RECT : SOP_ELLIPSE, rc);
    }
    default:
        return true;
    }
}
} // namespace

int GetDefaultEndSymbolCount()
{
    return g_nDefaultEndSymbols;
}

CEndSymbol* CEndSymbolsLibrary::NewSymbol()
{
    CEndSymbol* p = new (std::nothrow) CEndSymbol;
    if (!p || !Append(p)) return nullptr;
    return p;
}

void CEndSymbolsLibrary::SetSymbol(int index, const CEndSymbol* pSymbol)
{
    CEndSymbol* p = GetRecord(index);
    if (p && pSymbol) *p = *pSymbol;
}

// The first match wins; -1 means a null or unknown name.
int CEndSymbolsLibrary::FindByName(const char* name) const
{
    if (!name) return -1;
    for (int i = 0; i < GetCount(); ++i)
        if (GetRecord(i)->m_strName == name) return i;
    return -1;
}

// A symbol with a known name is overwritten in place, so indexes that refer to it stay valid;
// otherwise it goes to the end. Returns the symbol's index, or -1 on failure.
int CEndSymbolsLibrary::AddOrReplace(const CEndSymbol* pSymbol)
{
    if (!pSymbol) return -1;
    int at = FindByName(pSymbol->m_strName);
    if (at >= 0)
    {
        *GetRecord(at) = *pSymbol;
        return at;
    }
    CEndSymbol* p = NewSymbol();
    if (!p) return -1;
    *p = *pSymbol;
    return GetCount() - 1;
}

// Default symbols and indexes past the end are refused with 0. This does not adjust indexes held
// elsewhere; RemoveUnused does that before it calls here.
int CEndSymbolsLibrary::DeleteAt(int index)
{
    if (index < g_nDefaultEndSymbols || index >= GetCount()) return 0;
    DeleteRecordAt(index);
    return 1;
}

// Without a users object nothing is removed, since use by the diagram can't be checked.
void CEndSymbolsLibrary::RemoveUnused(ISymbolUsers* pUsers, CConStylesLibrary* pConStyles)
{
    if (!pUsers) return;
    for (int i = g_nDefaultEndSymbols; i < GetCount();)
    {
        if ((pConStyles && pConStyles->UsesEndSymbol(i)) || pUsers->IsEndSymbolUsed(i))
        {
            ++i;
            continue;
        }
        // Holders of indexes are shifted before the record goes. After a deletion i stays put,
        // because the next symbol has moved into its place: if 20 is deleted, the old 21 is tested
        // next as 20. A refused deletion advances i so the loop can't stall.
        pUsers->ShiftEndSymbolIndexes(i);
        if (pConStyles) pConStyles->ShiftEndSymbolIndexes(i);
        if (!DeleteAt(i)) ++i;
    }
}

// Returns 0 only when no symbol could be added; a symbol left without drawing code still counts as
// added and keeps its place in the index order.
int CEndSymbolsLibrary::AddOutline(const char* name, int rotatable, int lineTo, int type,
                                   int silhouette, const int* coords)
{
    CEndSymbol* p = NewSymbol();
    if (!p) return 0;
    p->m_strName = name;
    p->m_bRotatable = rotatable;
    p->m_nMagnify = 100;
    p->m_nLineTo = lineTo;
    p->m_bSilhouette = silhouette;
    p->m_bCentered = rotatable == 0 ? 1 : 0;

    std::vector<CFloatPoint> points(kMaxEndOutlinePoints);
    int n = 0;
    // The first number of a pair is tested before the second, so nothing is read beyond the end
    // mark. A list holding only -1, or a null one, gives no points.
    for (const int* c = coords; c && n < kMaxEndOutlinePoints && c[0] != -1 && c[1] != -1; c += 2)
        points[n++] = CFloatPoint(Scale1000To2048(c[0]), Scale1000To2048(c[1]));

    if (type <= OUTLINE_NONE || type > OUTLINE_ELLIPSE) return 1;
    CSymbolCodeWriter w(p->GetCodeBuffer(), CEndSymbol::kCodeSize);
    int outline = w.GetUsed();
    if (!WriteList(w, type, false, n, points.data()) || !w.PutOp(SOP_ENDOUTLINE))
        return 1; // too many points for the buffer: the symbol stays empty
    // -1 means no fill list. It stays for open shapes, and also when the fill does not fit, in
    // which case the outline is still stored.
    int fill = -1;
    if (type == OUTLINE_POLYGON || type == OUTLINE_RECT || type == OUTLINE_ELLIPSE)
    {
        // The fill list starts where the outline list ended, so its offset is taken before
        // writing.
        int at = w.GetUsed();
        if (WriteList(w, type, true, n, points.data()) && w.PutOp(SOP_ENDFILL)) fill = at;
    }
    p->SetLists(fill, outline, w.GetUsed());
    return 1;
}

void CEndSymbolsLibrary::AddBuiltInOutlines()
{
    for (const OutlineDesc& d : kBuiltInOutlineDescs)
        AddOutline(d.name, d.rotatable, d.lineTo, d.type, d.silhouette, d.coords);
}

// Appends without checking for existing entries, so a second call on a filled library would
// duplicate them; RefillBuiltInTables calls it only when the table is empty.
void CEndSymbolsLibrary::AddDefaultEndSymbols()
{
    // The count restarts at 1 and the last pass does not raise it, so it ends at
    // kDefaultEndSymbols: for 20 entries, 1 + 19. Restarting keeps it right when another library
    // is filled.
    g_nDefaultEndSymbols = 1;
    for (int i = 0; i < kDefaultEndSymbols; ++i)
    {
        const OutlineDesc& d = kDefaultEnds[i];
        AddOutline(d.name, d.rotatable, d.lineTo, d.type, d.silhouette, d.coords);
        if (i < kDefaultEndSymbols - 1) ++g_nDefaultEndSymbols;
    }
}

// The table is built on the first call and never deleted, so the returned reference stays valid
// until the process ends. Filling it leaves the default symbol count alone.
CEndSymbolsLibrary& GetBuiltInOutlineTable()
{
    static CEndSymbolsLibrary* s_pTable = []
    {
        auto* t = new CEndSymbolsLibrary;
        t->AddBuiltInOutlines();
        return t;
    }();
    return *s_pTable;
}
