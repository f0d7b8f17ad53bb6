// CUmlKind: the UML meaning of a symbol, style, figure or connector as a small
// integer kind found from names (a lifeline, a fork bar, a message line, a
// composition end...). The kind is computed once, on first use, through the
// owner's lookup and cached until Reset; Is answers for a single kind or for
// one of the named groups of kinds. The name tables and matching rules are
// here; each owner type supplies the lookup that applies them to its name.
#pragma once

#include "platform/base/cstring.h"

#include <functional>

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

// Hands the style-name tables to the document model's styles, so that a
// figure or connector style answers its kind. Called at start-up and by every
// file loader; calling it again does no harm.
void InstallUmlKindLookups();
