/*
 * Turns the names of symbols and styles into small integer kinds and tests a kind against a single
 * code or a group of codes. Symbol names are folded and matched by prefix against ordered tables,
 * while style names are first compared exactly. A result of -1 means no kind throughout. CUmlKind
 * caches what its owner's lookup answers, and InstallUmlKindLookups passes the style lookups and
 * the matcher on to the document model.
 */
#include "editor/files/uml_kind.h"

#include "editor/model/pin_rules.h"
#include "editor/model/style.h"

#include <cstring>

namespace
{
struct KindRow
{
    const char* name;
    int kind;
};

// Rows for prefix matching must be in lower case, because the name is lower-cased before the
// comparison and the row is not.
const KindRow kEndSymbolRows[] = {
    {"null", 31},           {"ball for socket", 14}, {"socket for ball", 15}, {"arrow umlstick", 32},
    {"arrow umlsolid", 33}, {"arrow umlopen", 34},   {"aggregation", 35},     {"composition", 36},
    {"containment", 37},    {"unnavigable", 38},     {"anchor point", 40},
};

// First match wins, so a longer row below a shorter prefix of it never
// matches ("component uml2" is taken by "component").
const KindRow kFigSymbolRows[] = {
    {"package", 1},           {"model", 1},              {"subsystem", 1},          {"start", 5},
    {"stop", 5},              {"class/object", 2},       {"class actor", 2},        {"class control", 2},
    {"class boundary", 2},    {"class entity", 2},       {"class #", 2},            {"active class/object", 26},
    {"multiobject", 2},       {"component", 3},          {"component uml2", 4},     {"seq activation", 6},
    {"seq lifeline", 29},     {"fork/join horz", 7},     {"fork/join vert", 7},     {"actor", 8},
    {"socket", 9},            {"interface", 12},         {"port", 11},              {"junction state", 17},
    {"time signal", 18},      {"flow final", 19},        {"condition", 20},         {"msg", 21},
    {"stub state", 22},       {"synch state", 23},       {"destruct", 24},          {"terminate", 24},
    {"history", 25},          {"deep history", 25},      {"activity", 42},          {"action", 42},
    {"action dc", 42},        {"action subact", 42},     {"subactivity uml2", 43},  {"subactivity", 43},
    {"activity dc", 44},      {"pin", 41},               {"qualifier", 13},         {"listbox pin vert", 45},
    {"listbox pin horz", 46}, {"[state", 48},            {"complex port horz", 60}, {"complex port vert", 59},
    {"entry point", 54},      {"exit point", 55},        {"state", 57},             {"name tab", 63},
    {"parameter list", 65},
};

// These rows are compared exactly, so capitals and spaces count: "Lifeline" gives 29 but
// "lifeline" gives no match here.
const KindRow kFigStyleRows[] = {
    {"Junction State", 17}, {"Collaboration", 67}, {"Concurrent Object", 2}, {"Initial State", 5},
    {"Final State", 5},     {"Activation", 6},     {"Lifeline", 29},         {"Fork/Join Horz", 7},
    {"Fork/Join Vert", 7},  {"Expansion Region", 47},
};

const KindRow kConStyleRows[] = {
    {"To Interface", 16},
    {"Anchor", 39},
    {"Association", 28},
    {"Aggregation", 28},
    {"Composition", 28},
    {"Generalization", 28},
    {"Navigable Association", 28},
    {"Directional Association", 28},
    {"Bidirectional Association", 28},
    {"Containment", 28},
};

// The owner's name, lower-cased, without one leading '[', starts with the
// table name; empty names never match.
bool PrefixMatches(const CString& folded, const char* tableName)
{
    // A row of length 0 would be a prefix of every name, so it is refused along with empty names.
    size_t n = std::strlen(tableName);
    if (folded.IsEmpty() || n == 0)
        return false;
    return (size_t)folded.GetLength() >= n && std::strncmp(folded.GetString(), tableName, n) == 0;
}

CString FoldName(const char* name)
{
    // A null name becomes an empty string, which PrefixMatches then refuses.
    CString folded(name ? name : "");
    folded.MakeLower();
    // Only one bracket is removed: "[State" folds to "state" and gives kind 57, while "[[State"
    // folds to "[state" and gives 48.
    if (folded.GetAt(0) == '[')
        folded.Delete(0, 1);
    return folded;
}

template <size_t N> int PrefixLookup(const char* name, const KindRow (&rows)[N])
{
    if (!name || !*name)
        return -1;
    CString folded = FoldName(name);
    for (const KindRow& row : rows)
        if (PrefixMatches(folded, row.name))
            return row.kind;
    return -1;
}

template <size_t N> int ExactLookup(const char* name, const KindRow (&rows)[N])
{
    // The name goes straight into strcmp, so callers must have ruled out null before.
    for (const KindRow& row : rows)
        if (std::strcmp(name, row.name) == 0)
            return row.kind;
    return -1;
}
} // namespace

int UmlKindOfEndSymbolName(const char* name) { return PrefixLookup(name, kEndSymbolRows); }

int UmlKindOfFigSymbolName(const char* name) { return PrefixLookup(name, kFigSymbolRows); }

int UmlKindOfFigStyleName(const char* name)
{
    if (!name || !*name)
        return -1;
    int kind = ExactLookup(name, kFigStyleRows);
    if (kind != -1)
        return kind;
    // Reached only when no exact row matched. The name is folded here, so "Qualifier 2" and
    // "qualifier" both give 13.
    if (PrefixMatches(FoldName(name), "qualifier"))
        return 13;
    return -1;
}

int UmlKindOfConStyleName(const char* name)
{
    if (!name || !*name)
        return -1;
    int kind = ExactLookup(name, kConStyleRows);
    if (kind != -1)
        return kind;
    // The trailing space is part of the eight characters and case counts: "Message Call" gives 27,
    // "Message" alone gives -1.
    if (std::strncmp(name, "Message ", 8) == 0)
        return 27;
    return -1;
}

int UmlKindOfFigure(bool hasStyle, int styleKind, bool hasSymbol, int symbolKind)
{
    if (hasStyle && styleKind != -1)
        return styleKind;
    return hasSymbol ? symbolKind : -1;
}

int UmlKindOfConnector(bool hasStyle, int styleKind) { return hasStyle ? styleKind : -1; }

int CUmlKind::GetKind()
{
    // 0 stands for "not computed yet". A result of -1 is stored as well, so an owner without a
    // kind is not looked up again until Reset.
    if (m_nKind == 0)
    {
        m_nKind = Lookup();
        // A lookup never answers 0; keep "computed" distinct from "not yet".
        if (m_nKind == 0)
            m_nKind = -1;
    }
    return m_nKind;
}

BOOL CUmlKind::IsGroupCode(int code)
{
    // This list repeats the group cases of KindMatches and has to change together with them. None
    // of these codes stands in a name table, so a group code cannot be mistaken for an item's own
    // kind.
    switch (code)
    {
    case 30:
    case 49:
    case 62:
    case 50:
    case 51:
    case 52:
    case 53:
    case 56:
    case 58:
    case 61:
    case 64:
    case 66:
    case 68:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CUmlKind::KindMatches(int k, int code)
{
    // Groups may overlap: kind 48 answers to 51, 58 and 64, and kind 2 to 49, 62, 52 and 66. A
    // missing kind, -1, belongs to no group. A code without a case here is compared for equality.
    switch (code)
    {
    case 30:
        return k >= 31 && k <= 38;
    case 49:
    case 62:
        return k == 2 || k == 26;
    case 50:
        return k == 42 || k == 43 || k == 44;
    case 51:
        return k == 47 || k == 48;
    case 52:
        return k == 1 || k == 2 || k == 3 || k == 4 || k == 26;
    case 53:
        return k == 41 || k == 45 || k == 46;
    case 56:
        return k == 54 || k == 55;
    case 58:
        return k == 47 || k == 48 || k == 57;
    case 61:
        return k == 11 || k == 59 || k == 60;
    case 64:
        return k == 48 || k == 57;
    case 66:
        return k == 2 || k == 26 || k == 67;
    case 68:
        return k == 6 || k == 29;
    default:
        return k == code;
    }
}

BOOL CUmlKind::Is(int code) { return KindMatches(GetKind(), code); }

void InstallUmlKindLookups()
{
    SetFigStyleKindLookup(UmlKindOfFigStyleName);
    SetConStyleKindLookup(UmlKindOfConStyleName);
    SetPinKindMatcher(CUmlKind::KindMatches);
}
