/*
 * Resets a connector style to its defaults or copies another style into it, calling ResetUmlKind
 * last in both cases, after the other fields are set.
 */
#include "editor/model/styles/con_style.h"

#include "editor/model/attributes/uml_kind.h"

#include <algorithm>
#include <cstring>

int CConStyle::LookupUmlKind() const
{
    return UmlKindOfConStyleName(m_strName);
}

void CConStyle::Reset()
{
    m_attribs.Reset();
    m_bHasButton = 0;
    m_bInMenu = 1;
    m_strDescription.Empty();
    m_bAutoLabel = 0;
    m_strAutoLabelText.Empty();
    m_nAutoLabelPosition = 1;
    m_bFragmentCreation = 0;
    m_nFragmentLength = 0;
    m_nFragmentAngle = 90;
    m_nKeyCount = 0;
    m_keys[0] = 0;
    m_strName.Empty();
    m_strCategory.Empty();
    ResetUmlKind();
}

void CConStyle::Assign(const CConStyle& o)
{
    if (&o == this) return;
    CStyle::Assign(o);
    m_attribs = o.m_attribs;
    m_bAutoLabel = o.m_bAutoLabel;
    m_strAutoLabelText = o.m_strAutoLabelText;
    m_nAutoLabelPosition = o.m_nAutoLabelPosition;
    m_bFragmentCreation = o.m_bFragmentCreation;
    m_nFragmentLength = o.m_nFragmentLength;
    m_nFragmentAngle = o.m_nFragmentAngle;
    // The count is clamped before it sizes the copy: a negative count copies nothing, and one
    // above kMaxKeys copies kMaxKeys bytes. Key bytes past the count keep their old values.
    m_nKeyCount = std::clamp<int32_t>(o.m_nKeyCount, 0, kMaxKeys);
    std::memcpy(m_keys, o.m_keys, m_nKeyCount);
    ResetUmlKind();
}
