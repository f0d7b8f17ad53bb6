// Which parts of a fill an edit applies, or which parts of two fills differ:
// the colour, the start colour and the remaining settings.
#pragma once

#include "platform/base/win_types.h"

struct CFillEffect;

struct CFillMask
{
    BOOL m_bColor = 0;     // the fill colour
    BOOL m_bColorFrom = 0; // the gradient's start colour
    BOOL m_bSettings = 0;  // type, gradient and gamma settings

    void SetAll(BOOL value) { m_bColor = m_bColorFrom = m_bSettings = value; }
    int CountSet() const
    {
        return (m_bColor ? 1 : 0) + (m_bColorFrom ? 1 : 0) + (m_bSettings ? 1 : 0);
    }
    // Clears the mask, then flags the parts in which the two fills differ; a
    // null argument leaves the mask clear.
    void Compare(const CFillEffect* a, const CFillEffect* b);
    void Merge(const CFillMask& o)
    {
        m_bColor |= o.m_bColor;
        m_bColorFrom |= o.m_bColorFrom;
        m_bSettings |= o.m_bSettings;
    }
};
