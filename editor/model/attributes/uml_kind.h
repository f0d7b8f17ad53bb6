// CUmlKind: the UML meaning of a symbol, style, figure or connector as a small
// integer kind found from names (a lifeline, a fork bar, a message line, a
// composition end...). The kind is computed once, on first use, through the
// owner's lookup and cached until Reset; Is answers for a single kind or for
// one of the named groups of kinds. The name tables and matching rules are
// here, with the model: styles, figure symbols and end symbols call them
// directly, so a document answers its kinds whether or not a file was read.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <functional>

// The kinds. A lookup never answers 0; -1 is "no kind".
enum : int
{
    kUmlNone = -1,
    kUmlPackage = 1,
    kUmlClass = 2,
    kUmlComponent = 3,
    kUmlComponent2 = 4,
    kUmlStartStop = 5,
    kUmlActivation = 6,
    kUmlForkJoin = 7,
    kUmlActor = 8,
    kUmlSocket = 9,
    kUmlPort = 11,
    kUmlInterface = 12,
    kUmlQualifier = 13,
    kUmlBallForSocket = 14,
    kUmlSocketForBall = 15,
    kUmlToInterface = 16,
    kUmlJunctionState = 17,
    kUmlTimeSignal = 18,
    kUmlFlowFinal = 19,
    kUmlCondition = 20,
    kUmlMsg = 21,
    kUmlStubState = 22,
    kUmlSynchState = 23,
    kUmlDestruct = 24,
    kUmlHistory = 25,
    kUmlActiveClass = 26,
    kUmlMessage = 27,
    kUmlAssociation = 28,
    kUmlLifeline = 29,
    kUmlEndNull = 31,
    kUmlArrowStick = 32,
    kUmlArrowSolid = 33,
    kUmlArrowOpen = 34,
    kUmlAggregation = 35,
    kUmlComposition = 36,
    kUmlContainment = 37,
    kUmlUnnavigable = 38,
    kUmlAnchor = 39,
    kUmlAnchorPoint = 40,
    kUmlPin = 41,
    kUmlAction = 42,
    kUmlSubactivity = 43,
    kUmlActivityDc = 44,
    kUmlListboxPinVert = 45,
    kUmlListboxPinHorz = 46,
    kUmlExpansionRegion = 47,
    kUmlBracketState = 48,
    kUmlEntryPoint = 54,
    kUmlExitPoint = 55,
    kUmlState = 57,
    kUmlComplexPortVert = 59,
    kUmlComplexPortHorz = 60,
    kUmlNameTab = 63,
    kUmlParameterList = 65,
    kUmlCollaboration = 67,
};

// The groups of kinds a code may name instead of one kind.
enum : int
{
    kUmlGroupEnds = 30,          // the end-symbol kinds 31..38
    kUmlGroupObjects = 49,       // class and active class
    kUmlGroupActivities = 50,    // action, subactivity, activity
    kUmlGroupRegions = 51,       // expansion region, bracketed state
    kUmlGroupClassifiers = 52,   // package, class, components, active class
    kUmlGroupPins = 53,          // pin and list-box pins
    kUmlGroupEntryExit = 56,     // entry and exit points
    kUmlGroupStateLike = 58,     // regions and states
    kUmlGroupPorts = 61,         // port and complex ports
    kUmlGroupClasses = 62,       // class and active class
    kUmlGroupStates = 64,        // bracketed state and state
    kUmlGroupCollaborators = 66, // class, active class, collaboration
    kUmlGroupSequence = 68,      // activation and lifeline
};

class CUmlKind
{
public:
    CUmlKind() = default;
    virtual ~CUmlKind() = default;

    // TRUE when the kind is code, or one of the kinds of group code.
    BOOL Is(int code);
    // Forgets the cached kind; call when the name it rests on changes.
    void Reset() { m_nKind = 0; }
    // The kind, computed on first use; -1 for none.
    int GetKind();

    // TRUE when code names a group of kinds rather than one kind.
    static BOOL IsGroupCode(int code);
    // TRUE when kind belongs to the group (or equals the code).
    static BOOL KindMatches(int kind, int code);

protected:
    // The owner's kind; -1 when it has none.
    virtual int Lookup() const { return -1; }

private:
    int m_nKind = 0;
};

// A kind taken from a name: the owner passes the table lookup that fits it and
// how to get its current name.
class CNamedUmlKind : public CUmlKind
{
public:
    using TableLookup = int (*)(const char* name);
    CNamedUmlKind(TableLookup table, std::function<CString()> name)
        : m_table(table), m_name(std::move(name))
    {
    }

protected:
    int Lookup() const override { return m_table && m_name ? m_table(m_name()) : -1; }

private:
    TableLookup m_table;
    std::function<CString()> m_name;
};

// The lookups per owner type; each returns -1 when the name gives no kind.
int UmlKindOfEndSymbolName(const char* name);
int UmlKindOfFigSymbolName(const char* name);
int UmlKindOfFigStyleName(const char* name);
int UmlKindOfConStyleName(const char* name);
// A figure: its style's kind when it has a style with a kind, otherwise its
// symbol's kind (-1 without a symbol).
int UmlKindOfFigure(bool hasStyle, int styleKind, bool hasSymbol, int symbolKind);
// A connector: its style's kind, -1 without a style.
int UmlKindOfConnector(bool hasStyle, int styleKind);

// TRUE when kind belongs to the group code (or equals the code).
inline BOOL UmlKindMatches(int kind, int code)
{
    return CUmlKind::KindMatches(kind, code);
}
