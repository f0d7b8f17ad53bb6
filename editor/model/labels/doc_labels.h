// Label commands: tying existing labels to figures, connectors and flows,
// taking them off again, sliding connector labels along their connectors,
// the automatic label of a new connector, re-styling every label of a kind
// and making new labels of each kind. Each user command is one undo step;
// the Staple* operations work inside the step their caller opened. They
// work through the document's public operations and take it as their first
// argument.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CConnector;
class CFigure;
class CFigStyle;
class CZarnDoc;

// --- Tying a label that has no staple yet (inside the caller's step) ---
// As a figure label of an owner that is not a label, at position 1..12 or,
// with -1, where it is (both anchors at the centres, text centred).
BOOL StapleAsFigLabel(CZarnDoc& doc, CFigure* pLabel, CFigure* pOwner, int nPos);
// As the in-line label of a connector that may own one, at the point, its
// anchor at its centre, text centred both ways and the connector-label
// behaviour.
BOOL StapleAsConLabel(CZarnDoc& doc, CFigure* pLabel, CConnector* pCon, CPoint pt);
// As the lateral label of a connector that may own one: placed beside the
// point at the signed distance, its text aligned to face the line.
BOOL StapleAsLatLabel(CZarnDoc& doc, CFigure* pLabel, CConnector* pCon, CPoint pt, int nDistance,
                      int nConsistency);
// As the flow label on side 1 or 2 of the connector where it meets the
// figure (which is not a label); FALSE when the side is taken or the
// connector does not reach the figure's area.
BOOL StapleAsFlowLabel(CZarnDoc& doc, CFigure* pLabel, CFigure* pFig, CConnector* pCon, int nSide);

// --- The same as undo steps of their own (UDMAC_ATTACHLBLAS*), or added to
// the last step with that code when bContinue is set. A refused tie leaves
// no step behind. ---
BOOL AttachLabelAsFigLabel(CZarnDoc& doc, CFigure* pLabel, CFigure* pOwner, int nPos,
                           BOOL bContinue);
BOOL AttachLabelAsConLabel(CZarnDoc& doc, CFigure* pLabel, CConnector* pCon, CPoint pt,
                           BOOL bContinue);
BOOL AttachLabelAsLatLabel(CZarnDoc& doc, CFigure* pLabel, CConnector* pCon, CPoint pt,
                           int nDistance, int nConsistency, BOOL bContinue);
BOOL AttachLabelAsFlowLabel(CZarnDoc& doc, CFigure* pLabel, CFigure* pFig, CConnector* pCon,
                            int nSide, BOOL bContinue);

// --- Attach Label to Figure and Detach Label ---
// Exactly two objects are selected: a label without staple and a figure
// that is neither a label nor a junction; the two come back.
BOOL CanAttachLabelToFigure(CZarnDoc& doc, CFigure** ppLabel = nullptr,
                            CFigure** ppOwner = nullptr);
// The label becomes the figure's label where it stands and follows it.
BOOL OnAttachLabelToFigure(CZarnDoc& doc);
// Exactly one object is selected, a label that is tied.
BOOL CanDetachLabel(CZarnDoc& doc);
// Every selected tied label becomes free, in one step; the number detached.
int OnDetachLabel(CZarnDoc& doc);
// Cuts the label's staple (with undo); a connector or lateral label loses
// the connector-label behaviour again. FALSE for a label without staple.
BOOL DetachLabel(CZarnDoc& doc, CFigure* pLabel);

// --- Sliding and automatic labels ---
// A connector or lateral label moved by (dx, dy) goes to the point of the
// connector nearest its new centre, in one step (UDMAC_SLIDELBL).
BOOL SlideLabel(CZarnDoc& doc, CFigure* pLabel, int dx, int dy);
// The distance of a lateral label from the connector: the connector gap,
// doubled for a fragment of its style's fragment length with both ends free.
int GetLatLabelDistance(CZarnDoc& doc, const CConnector* pCon);
// The automatic label of a new connector, inside the caller's step: a label
// with the text at the connector's midpoint in the connector-label style,
// in front of the connector, fitted to its text and tied as a lateral label
// on the side (1 above or left, else below or right) when the current
// connector style places its labels beside the line, else in line. NULL
// when the connector may not own a label, the label could not be added
// (the undo history is cleared) or not tied (it stays as a free label).
CFigure* AddAutoLabel(CZarnDoc& doc, CConnector* pCon, const char* pszText, int nSide);

// --- Re-styling every label of a kind (one step each) ---
// Every figure label (flow label, connector or lateral label) takes the
// label style with all its properties but its own behaviour flags and text
// alignment. FALSE when the index is no label style.
BOOL ApplyStyleToFigLabels(CZarnDoc& doc, int nStyle);
BOOL ApplyStyleToFlowLabels(CZarnDoc& doc, int nStyle);
BOOL ApplyStyleToConLabels(CZarnDoc& doc, int nStyle);

// --- Making a new label of a kind, tied to its owner ---
enum ELabelKind : int
{
    LABELKIND_CON = 1,  // in line on a connector at pt
    LABELKIND_FIG = 2,  // around pFig at nPos, in rect
    LABELKIND_FLOW = 3, // beside pCon where it meets pFig, side nSide, in rect
    LABELKIND_LAT = 5,  // beside pCon at pt, nDistance away
};
struct CNewLabelRequest
{
    int nKind = LABELKIND_CON;
    CPoint pt{0, 0};
    CRect rect{0, 0, 0, 0};
    CConnector* pCon = nullptr;
    CFigure* pFig = nullptr;
    int nPos = 0;
    int nSide = 1;
    int nCode = 0; // the flow side's alignment code 0..8
    int nDistance = 0;
    int nConsistency = 0;
    // The label tool is active: the current label style serves every kind.
    BOOL bLabelTool = FALSE;
};
// The style a new label of the kind takes (its index through pnStyle; -1
// for the document's working copy of the current label style).
const CFigStyle* GetNewLabelStyle(CZarnDoc& doc, int nKind, BOOL bLabelTool, int* pnStyle);
// One undo step of the kind's creation code: the label is made from the
// style, inserted, fitted to its text and tied. NULL, leaving nothing behind
// and no open step, when it cannot be inserted or tied. pbEditText tells
// whether the style's default text is empty or "Label" (the user is meant
// to type the text at once).
CFigure* CreateLabel(CZarnDoc& doc, const CNewLabelRequest& req, BOOL* pbEditText = nullptr);
