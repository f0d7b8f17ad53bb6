// Named styles: CStyle, the base of figure, label and connector styles, with
// name, category, description, style-bar flags, the work mark of marking
// passes and the cached UML kind of its name (from the tables in uml_kind.h).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CStyle
{
public:
    static constexpr int kMaxName = 30;
    static constexpr int kMaxCategory = 30;
    static constexpr int kMaxDescription = 80;
    static constexpr int kMaxKeys = 36;

    CStyle() = default;
    virtual ~CStyle() = default;

    // Copies everything but the cached kind.
    void Assign(const CStyle& o);
    // The UML kind of the style's name, computed on first use; -1 for none.
    int GetUmlKind();
    // Forgets the cached kind; call when the name changes.
    void ResetUmlKind() { m_nUmlKind = 0; }

    BOOL m_bMark = 0;
    BOOL m_bKeep = 0;
    CString m_strName;
    CString m_strCategory; // empty: "(no category)"
    BOOL m_bHasButton = 0;
    BOOL m_bInMenu = 0;
    CString m_strDescription;

protected:
    virtual int LookupUmlKind() const { return -1; }

private:
    int m_nUmlKind = 0; // 0: not computed
};
