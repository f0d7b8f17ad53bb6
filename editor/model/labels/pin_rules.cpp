/*
 * Finds pin rules by walking the table in use from its start to the record with id 0. The lookups
 * share one table pointer, which SetPinRuleTable exchanges, so their results change with it.
 */
#include "editor/model/labels/pin_rules.h"

#include "editor/model/objects/figure.h"
#include "editor/model/attributes/uml_kind.h"

namespace
{
bool HasKind(CFigure* pFig, int nCode)
{
    return UmlKindMatches(pFig->GetUmlKind(), nCode) != FALSE;
}

} // namespace

const CPinRule g_PinRules[] = {
    {0, 999, 999, 14, -1, 0, 1, 1, 1, 0, 1, 0, 0},
};

namespace
{
const CPinRule* g_pRuleTable = g_PinRules;
} // namespace

const CPinRule* SetPinRuleTable(const CPinRule* pTable)
{
    const CPinRule* pOld = g_pRuleTable;
    // Only the pointer is kept, so a table passed in must outlive its use here. NULL is never
    // stored.
    g_pRuleTable = pTable ? pTable : g_PinRules;
    return pOld;
}

const CPinRule* GetPinRuleTable()
{
    return g_pRuleTable;
}

int FindPinRuleIndex(CFigure* pFig, const CPinRule** ppRule)
{
    if (ppRule) *ppRule = nullptr;
    if (!pFig) return -1;
    for (int i = 0; g_pRuleTable[i].nId != 0; ++i)
        if (HasKind(pFig, g_pRuleTable[i].nPinKind))
        {
            if (ppRule) *ppRule = &g_pRuleTable[i];
            return i;
        }
    return -1;
}

const CPinRule* GetPinRule(int nId)
{
    for (const CPinRule* p = g_pRuleTable; p->nId != 0; ++p)
        if (p->nId == nId) return p;
    return nullptr;
}

const CPinRule* FindPinRuleFor(CFigure* pPin, CFigure* pHost)
{
    if (!pPin || !pHost) return nullptr;
    // Table order matters: an earlier rule for a group of kinds hides a later one for a single
    // kind in it.
    for (const CPinRule* p = g_pRuleTable; p->nId != 0; ++p)
        if (HasKind(pPin, p->nPinKind) && HasKind(pHost, p->nHostKind)) return p;
    return nullptr;
}
