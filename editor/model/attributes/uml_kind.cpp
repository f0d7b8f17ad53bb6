/*
 * Turns names into UML kinds and answers whether a kind belongs to a group. Symbol names go
 * through PrefixLookup, which folds the name once and tries the rows in order; style names are
 * compared whole and with case first, and then against one special prefix. -1 stands for "no kind"
 * throughout, which lets UmlKindOfFigure fall back from style to symbol. CUmlKind caches the
 * result of its virtual Lookup, with 0 meaning "not computed yet", and Is hands the cached kind to
 * KindMatches.
 */
#include "editor/model/attributes/uml_kind.h"

#include <cstring>

namespace
{
struct KindRow
{
    const char* name;
    int kind;
};

// Rows searched by prefix are in lower case because the name is lower-cased before the comparison;
// a row with a capital would not match anything.
const KindRow kEndSymbolRows[] = {
    {"null", kUmlEndNull},
    {"ball for socket", kUmlBallForSocket},
    {"socket for ball", kUmlSocketForBall},
    {"arrow umlstick", kUmlArrowStick},
    {"arrow umlsolid", kUmlArrowSolid},
    {"arrow umlopen", kUmlArrowOpen},
    {"aggregation", kUmlAggregation},
    {"composition", kUmlComposition},
    {"containment", kUmlContainment},
    {"unnavigable", kUmlUnnavigable},
    {"anchor point", kUmlAnchorPoint},
};

// First match wins, so a longer row below a shorter prefix of it never
// matches ("component uml2" is taken by "component").
const KindRow kFigSymbolRows[] = {
    {"package", kUmlPackage},
    {"model", kUmlPackage},
    {"subsystem", kUmlPackage},
    {"start", kUmlStartStop},
    {"stop", kUmlStartStop},
    {"class/object", kUmlClass},
    {"class actor", kUmlClass},
    {"class control", kUmlClass},
    {"class boundary", kUmlClass},
    {"class entity", kUmlClass},
    {"class #", kUmlClass},
    {"active class/object", kUmlActiveClass},
    {"multiobject", kUmlClass},
    {"component", kUmlComponent},
    {"component uml2", kUmlComponent2},
    {"seq activation", kUmlActivation},
    {"seq lifeline", kUmlLifeline},
    {"fork/join horz", kUmlForkJoin},
    {"fork/join vert", kUmlForkJoin},
    {"actor", kUmlActor},
    {"socket", kUmlSocket},
    {"interface", kUmlInterface},
    {"port", kUmlPort},
    {"junction state", kUmlJunctionState},
    {"time signal", kUmlTimeSignal},
    {"flow final", kUmlFlowFinal},
    {"condition", kUmlCondition},
    {"msg", kUmlMsg},
    {"stub state", kUmlStubState},
    {"synch state", kUmlSynchState},
    {"destruct", kUmlDestruct},
    {"terminate", kUmlDestruct},
    {"history", kUmlHistory},
    {"deep history", kUmlHistory},
    {"activity", kUmlAction},
    {"action", kUmlAction},
    {"action dc", kUmlAction},
    {"action subact", kUmlAction},
    {"subactivity uml2", kUmlSubactivity},
    {"subactivity", kUmlSubactivity},
    {"activity dc", kUmlActivityDc},
    {"pin", kUmlPin},
    {"qualifier", kUmlQualifier},
    {"listbox pin vert", kUmlListboxPinVert},
    {"listbox pin horz", kUmlListboxPinHorz},
    {"[state", kUmlBracketState},
    {"complex port horz", kUmlComplexPortHorz},
    {"complex port vert", kUmlComplexPortVert},
    {"entry point", kUmlEntryPoint},
    {"exit point", kUmlExitPoint},
    {"state", kUmlState},
    {"name tab", kUmlNameTab},
    {"parameter list", kUmlParameterList},
};

// These rows are compared with strcmp, so case and full length count: "Lifeline" matches,
// "lifeline" and "Lifeline 2" do not.
const KindRow kFigStyleRows[] = {
    {"Junction State", kUmlJunctionState},
    {"Collaboration", kUmlCollaboration},
    {"Concurrent Object", kUmlClass},
    {"Initial State", kUmlStartStop},
    {"Final State", kUmlStartStop},
    {"Activation", kUmlActivation},
    {"Lifeline", kUmlLifeline},
    {"Fork/Join Horz", kUmlForkJoin},
    {"Fork/Join Vert", kUmlForkJoin},
    {"Expansion Region", kUmlExpansionRegion},
};

// The same word can mean something else here than for an end symbol: a connector style
// "Composition" is an association (28), while an end symbol of that name is a composition (36).
const KindRow kConStyleRows[] = {
    {"To Interface", kUmlToInterface},
    {"Anchor", kUmlAnchor},
    {"Association", kUmlAssociation},
    {"Aggregation", kUmlAssociation},
    {"Composition", kUmlAssociation},
    {"Generalization", kUmlAssociation},
    {"Navigable Association", kUmlAssociation},
    {"Directional Association", kUmlAssociation},
    {"Bidirectional Association", kUmlAssociation},
    {"Containment", kUmlAssociation},
};

// The owner's name, lower-cased, without one leading '[', starts with the
// table name; empty names never match.
bool PrefixMatches(const CString& folded, const char* tableName)
{
    size_t n = std::strlen(tableName);
    if (folded.IsEmpty() || n == 0) return false;
    return (size_t)folded.GetLength() >= n && std::strncmp(folded.GetString(), tableName, n) == 0;
}

// At most one bracket goes: "[State]" becomes "state]" and matches the row "state" (57), while
// "[[State]" becomes "[state]" and matches "[state" (48). Both callers turn away null and empty
// names first, so there is a first character to look at.
CString FoldName(const char* name)
{
    CString folded(name ? name : "");
    folded.MakeLower();
    if (folded.GetAt(0) == '[') folded.Delete(0, 1);
    return folded;
}

template <size_t N> int PrefixLookup(const char* name, const KindRow (&rows)[N])
{
    if (!name || !*name) return -1;
    CString folded = FoldName(name);
    for (const KindRow& row : rows)
        if (PrefixMatches(folded, row.name)) return row.kind;
    return -1;
}

// Expects a non-null name; both callers check that before calling.
template <size_t N> int ExactLookup(const char* name, const KindRow (&rows)[N])
{
    for (const KindRow& row : rows)
        if (std::strcmp(name, row.name) == 0) return row.kind;
    return -1;
}
} // namespace

int UmlKindOfEndSymbolName(const char* name)
{
    return PrefixLookup(name, kEndSymbolRows);
}

int UmlKindOfFigSymbolName(const char* name)
{
    return PrefixLookup(name, kFigSymbolRows);
}

int UmlKindOfFigStyleName(const char* name)
{
    if (!name || !*name) return -1;
    int kind = ExactLookup(name, kFigStyleRows);
    if (kind != -1) return kind;
    // Reached only when no whole name matched. Folding makes "Qualifier Box" and "[qualifier" both
    // start with "qualifier".
    if (PrefixMatches(FoldName(name), "qualifier")) return kUmlQualifier;
    return -1;
}

int UmlKindOfConStyleName(const char* name)
{
    if (!name || !*name) return -1;
    int kind = ExactLookup(name, kConStyleRows);
    if (kind != -1) return kind;
    // The count of 8 includes the space, so "Message x" and "Message " match but "Messages" and
    // "Message" do not.
    if (std::strncmp(name, "Message ", 8) == 0) return kUmlMessage;
    return -1;
}

int UmlKindOfFigure(bool hasStyle, int styleKind, bool hasSymbol, int symbolKind)
{
    // A style whose name gives no kind must not hide the symbol: style -1 with symbol 6 gives 6,
    // style 29 with symbol 6 gives 29.
    if (hasStyle && styleKind != -1) return styleKind;
    return hasSymbol ? symbolKind : -1;
}

int UmlKindOfConnector(bool hasStyle, int styleKind)
{
    return hasStyle ? styleKind : -1;
}

int CUmlKind::GetKind()
{
    if (m_nKind == 0)
    {
        m_nKind = Lookup();
        // A lookup never answers 0; keep "computed" distinct from "not yet".
        if (m_nKind == 0) m_nKind = -1;
    }
    return m_nKind;
}

// Lists the same codes as the group cases of KindMatches. A new group has to be added in both, or
// the two will disagree about it.
BOOL CUmlKind::IsGroupCode(int code)
{
    switch (code)
    {
    case kUmlGroupEnds:
    case kUmlGroupObjects:
    case kUmlGroupClasses:
    case kUmlGroupActivities:
    case kUmlGroupRegions:
    case kUmlGroupClassifiers:
    case kUmlGroupPins:
    case kUmlGroupEntryExit:
    case kUmlGroupStateLike:
    case kUmlGroupPorts:
    case kUmlGroupStates:
    case kUmlGroupCollaborators:
    case kUmlGroupSequence:
        return TRUE;
    default:
        return FALSE;
    }
}

// Group codes and kinds share one number range without overlapping, which is why a single switch
// can serve both: 30 is a group, 31 to 38 are kinds. A new kind must not take a group's number.
BOOL CUmlKind::KindMatches(int k, int code)
{
    switch (code)
    {
    case kUmlGroupEnds:
        // The range test relies on the end-symbol kinds being numbered consecutively from 31 to
        // 38; 39, the connector anchor, is outside.
        return k >= kUmlEndNull && k <= kUmlUnnavigable;
    case kUmlGroupObjects:
    case kUmlGroupClasses:
        return k == kUmlClass || k == kUmlActiveClass;
    case kUmlGroupActivities:
        return k == kUmlAction || k == kUmlSubactivity || k == kUmlActivityDc;
    case kUmlGroupRegions:
        return k == kUmlExpansionRegion || k == kUmlBracketState;
    case kUmlGroupClassifiers:
        return k == kUmlPackage || k == kUmlClass || k == kUmlComponent || k == kUmlComponent2 ||
               k == kUmlActiveClass;
    case kUmlGroupPins:
        return k == kUmlPin || k == kUmlListboxPinVert || k == kUmlListboxPinHorz;
    case kUmlGroupEntryExit:
        return k == kUmlEntryPoint || k == kUmlExitPoint;
    case kUmlGroupStateLike:
        return k == kUmlExpansionRegion || k == kUmlBracketState || k == kUmlState;
    case kUmlGroupPorts:
        return k == kUmlPort || k == kUmlComplexPortVert || k == kUmlComplexPortHorz;
    case kUmlGroupStates:
        return k == kUmlBracketState || k == kUmlState;
    case kUmlGroupCollaborators:
        return k == kUmlClass || k == kUmlActiveClass || k == kUmlCollaboration;
    case kUmlGroupSequence:
        return k == kUmlActivation || k == kUmlLifeline;
    default:
        // Any other code is a single kind and matches by equality, so code -1 is true for an owner
        // without a kind.
        return k == code;
    }
}

BOOL CUmlKind::Is(int code)
{
    return KindMatches(GetKind(), code);
}
