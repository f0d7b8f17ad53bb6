// Pins: small figures tied to a host figure by a pin staple. The search for
// the best host near a figure being created or moved, the attachment that
// makes or updates the pin staple, the pin's text alignment, re-placing a
// newly inserted pin, the drag constraint that keeps a pin on its host's
// side, the tests whether a figure is pinned, and the Detach command. The
// rules come from the pin-rule table (pin_rules.h); without rules every
// search finds nothing. They take the document as their first argument.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CFigure;
class CStaple;
class CZarnDoc;
struct CPinRule;

// Twice the active view's hit tolerance, at least the larger grid step
// while the grid is on; and two thirds of that.
int GetPinSearchDistance(CZarnDoc& doc);
int GetPinSnapTolerance(CZarnDoc& doc);
// The best host for the pin rectangle under one rule (NULL when none) and
// the distance the pin moves to it.
CFigure* FindPinHostForRule(CZarnDoc& doc, const RECT& rcPin, const CPinRule* pRule, CFigure* pPin,
                            BOOL bMoving, int* pDistance, int nSearch);
// The best host over all rules of the pin's kind, its rule, and the
// distance; NULL when none or farther than the limit (-1: no limit).
CFigure* FindPinHost(CZarnDoc& doc, const RECT& rcPin, CFigure* pPin, const CPinRule** ppRule,
                     BOOL bMoving, int* pDistance, int nSearch, int nLimit);
// Places the pin on its host by the rule and makes or updates the pin
// staple; NULL when the rule does not fit or the placement fails (and
// always without a host).
CStaple* AttachPin(CZarnDoc& doc, CFigure* pPin, CFigure* pHost, int nRuleId);
// The pin's growth bits follow the text alignment of its place.
void AlignPinText(CZarnDoc& doc, CFigure* pPin, CStaple* pStaple);
// A new figure already at its pin place is attached; 1 when it was.
int RePlacePin(CZarnDoc& doc, CFigure* pFig, BOOL bMoving);
// The pin staple of the figure as pin, when that staple has a rule.
CStaple* GetRuledPinStaple(CZarnDoc& doc, CFigure* pFig);
// Limits a pin's drag offsets to its host's side; 1 when it did (the
// host does not move with it).
int ConstrainPinDrag(CZarnDoc& doc, CFigure* pFig, int& dx, int& dy, CFigure*& pHost, int& nRuleId);
// The first figure of the move set that may be attached as a pin.
CFigure* FindMovingPinCandidate(CZarnDoc& doc);
// The figure is the pin of a pin staple or, with bIncludeOwner, the owner
// of one whose rule ties both mutually.
int IsPinnedFig(CZarnDoc& doc, CFigure* pFig, BOOL bIncludeOwner);
BOOL IsPinOf(CZarnDoc& doc, CFigure* pFig, CFigure* pOther);
int HostHasPinOfKind(CZarnDoc& doc, CFigure* pHost, int nKind);
int IsPinnedToKind(CZarnDoc& doc, CFigure* pFig, int nKind);
// The rule's mutual flag for a pin staple holding the figure; 0 otherwise.
int GetStapleMutualFlag(CStaple* pStaple, const CFigure* pFig);
CStaple* FindMutualPinStaple(CZarnDoc& doc, const CFigure* pFig);
const CPinRule* GetMutualPinRule(CZarnDoc& doc, CFigure* pFig);
// Detach (the view's context menu): the selected pin's staple is cut; 1
// when it was. OnDetachFromPin does it as one step ("Detach") and empties
// the undo buffer when there was nothing to cut.
int DetachSelectedPin(CZarnDoc& doc);
void OnDetachFromPin(CZarnDoc& doc);
// Exactly one ordinary figure is selected and it is pinned (or a mutual owner).
bool CanDetachPin(CZarnDoc& doc);
// For the figure-creation tool: a figure of the size centred at the point
// goes to its pin place on the host found (the point moves with it); the
// rule id, and for a closest-pair rule a guide point and flag, come back.
// NULL when no host is near.
CFigure* SnapPinToHost(CZarnDoc& doc, POINT& ptCentre, SIZE size, BOOL bMoving, int* pRuleId,
                       POINT* pGuide, int* pGuideFlag, CFigure* pFig);
