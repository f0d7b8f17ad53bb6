// Pin rules: which figure kinds may pin to which host kinds and how a pin is
// placed and kept. The rule table is compiled in and ends at its first
// record with id 0; it holds no rules yet, so every lookup fails, but the
// lookups are those the document, the view and the staple code go through,
// and a rule added to the table takes effect through them. Kinds are the
// figures' UML kinds; a rule may name a group of kinds (uml_kind.h).
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CFigure;

struct CPinRule
{
    int nId;           // 0 ends the table; kept in the pin staple's m_nPinType
    int nPinKind;      // UML kind or kind group of the pin
    int nHostKind;     // UML kind or kind group of the host
    int nPlacement;    // placement type 1..16
    int nCreationStep; // undo step code for inserting a pin figure, -1 none
    int bPinInFront;   // the z-order test between pin and owner is reversed
    int nReserved;
    int bMutual;            // pin and owner belong together
    int bSingle;            // one host per pin, one pin of the kind per host
    int bSwapRoles;         // attaching exchanges the two figures
    int bCreationFlag;      // read by the figure-creation tool
    int bKeepOnOwnerResize; // the pin stays when its owner is resized
    int bKeepOnPinResize;   // the pin stays when it is resized itself

    // Moves the pin rectangle to its place on the host by the rule's
    // placement type (1..16), the pin point A onto the host point B; 1 when
    // placed, 0 (nothing moved) for another type or a host too small. A
    // tolerance other than -1 centres a nearly centred pin.
    int Place(RECT& rcPin, const RECT& rcHost, POINT& ptA, POINT& ptB, int nTolerance) const;
    // The distance a copy of the pin rectangle moves to its place (between
    // top-left corners), with the host point; 0 when it cannot be placed.
    int PlacementDistance(int& nDistance, const RECT& rcPin, const RECT& rcHost, POINT& ptB,
                          int nTolerance) const;
};

// The rule table, ending at the first record with id 0.
extern const CPinRule g_PinRules[];

// Puts another table (ending with an id-0 record) in place of the
// compiled-in one, NULL restores it; returns the table that was in use.
const CPinRule* SetPinRuleTable(const CPinRule* pTable);
// The table in use, ending with an id-0 record.
const CPinRule* GetPinRuleTable();

// The index of the first rule whose pin kind the figure has (and that rule
// through ppRule); -1 for NULL or no match.
int FindPinRuleIndex(CFigure* pFig, const CPinRule** ppRule = nullptr);
// The rule with that id, or NULL.
const CPinRule* GetPinRule(int nId);
// The first rule for a pin of the first figure's kind on a host of the
// second's; NULL when either is NULL or none matches.
const CPinRule* FindPinRuleFor(CFigure* pPin, CFigure* pHost);
