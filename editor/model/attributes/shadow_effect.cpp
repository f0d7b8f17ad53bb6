/*
 * Compares, copies, scales and measures one shadow setting, and keeps an ordered table of named
 * presets for it. A preset pairs a shadow with a mask, and both directions go through CopyMasked:
 * applying copies the preset's masked fields onto the caller's shadow, while matching copies the
 * caller's masked fields onto a copy of the preset and looks for a difference. Lookups take the
 * first hit in table order, and BuildDefaults must run before they can find the built-in names.
 */
#include "editor/model/attributes/shadow_effect.h"

#include <cstring>

CShadowPresetTable g_shadowPresets;

void CShadowEffect::Reset()
{
    // Type 0 keeps the shadow off; the other values show once the type becomes 1. An opacity of
    // 153 is 60 percent of 255.
    m_nShadowEffectType = 0;
    m_crShadowColor = 0;
    m_nShadowX = 8;
    m_nShadowY = 8;
    m_nShadowBlurRadius = 4;
    m_nShadowOpacity = 153;
}

bool CShadowEffect::IsEqual(const CShadowEffect& o) const
{
    return m_nShadowEffectType == o.m_nShadowEffectType && m_crShadowColor == o.m_crShadowColor &&
           m_nShadowX == o.m_nShadowX && m_nShadowY == o.m_nShadowY &&
           m_nShadowBlurRadius == o.m_nShadowBlurRadius && m_nShadowOpacity == o.m_nShadowOpacity;
}

void CShadowEffect::CopyMasked(const CShadowEffect* src, const CShadowMask* mask)
{
    if (!src || !mask) return;
    if (mask->m_bType) m_nShadowEffectType = src->m_nShadowEffectType;
    if (mask->m_bColor) m_crShadowColor = src->m_crShadowColor;
    if (mask->m_bX) m_nShadowX = src->m_nShadowX;
    if (mask->m_bY) m_nShadowY = src->m_nShadowY;
    if (mask->m_bBlurRadius) m_nShadowBlurRadius = src->m_nShadowBlurRadius;
    if (mask->m_bOpacity) m_nShadowOpacity = src->m_nShadowOpacity;
}

bool CShadowEffect::IsEquivalent(const CShadowEffect& o) const
{
    if (m_nShadowEffectType != o.m_nShadowEffectType) return false;
    // Two shadows that are off look the same whatever their other fields hold. Past this line type
    // 1 alone can be equivalent, so another type is unequal even to itself.
    if (m_nShadowEffectType == 0) return true;
    return m_nShadowEffectType == 1 && m_crShadowColor == o.m_crShadowColor &&
           m_nShadowX == o.m_nShadowX && m_nShadowY == o.m_nShadowY &&
           m_nShadowBlurRadius == o.m_nShadowBlurRadius && m_nShadowOpacity == o.m_nShadowOpacity;
}

bool CShadowEffect::IsVisible() const
{
    return m_nShadowEffectType == 1 && m_nShadowOpacity > 4 &&
           (m_nShadowX != 0 || m_nShadowY != 0 || m_nShadowBlurRadius != 0);
}

void CShadowEffect::Scale(float factor)
{
    // The range is negated so that a NaN factor, which fails both comparisons, is turned away too.
    if (!(factor > 0 && factor <= 1000) || factor == 1.0f) return;
    m_nShadowX = (int)(factor * m_nShadowX + 0.5);
    m_nShadowY = (int)(factor * m_nShadowY + 0.5);
    m_nShadowBlurRadius = (int)(factor * m_nShadowBlurRadius + 0.5);
}

void CShadowEffect::InflateBounds(RECT& rc) const
{
    if (m_nShadowEffectType != 1) return;
    // With a rectangle from 0 to 100, blur 4 and offset 8, the copy grows to -4..104, moves to
    // 4..112, and the union becomes 0..112.
    RECT s = rc;
    InflateRect(&s, m_nShadowBlurRadius, m_nShadowBlurRadius);
    OffsetRect(&s, m_nShadowX, m_nShadowY);
    UnionRect(&rc, &rc, &s);
}

bool CShadowPreset::Matches(const CShadowEffect& shadow) const
{
    CShadowEffect copy = m_shadow;
    // Fields outside the mask keep the preset's own values, so they compare equal and cannot
    // prevent a match.
    copy.CopyMasked(&shadow, &m_mask);
    return copy.IsEquivalent(m_shadow);
}

int CShadowPresetTable::Add(const CShadowPreset& preset)
{
    if (m_nCount >= kMaxPresets) return 0;
    m_presets[m_nCount++].Assign(preset);
    return 1;
}

int CShadowPresetTable::FindMatch(const CShadowEffect& shadow, CString& name) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_presets[i].Matches(shadow))
        {
            name = m_presets[i].m_strName;
            return i;
        }
    name.Empty();
    return -1;
}

int CShadowPresetTable::FindByName(const char* name) const
{
    // A null name ends the loop at once and gives -1.
    for (int i = 0; name && i < m_nCount; ++i)
        if (std::strcmp(m_presets[i].m_strName, name) == 0) return i;
    return -1;
}

int CShadowPresetTable::ApplyByName(CShadowEffect& shadow, const char* name,
                                    CShadowMask* pMaskOut) const
{
    const int i = FindByName(name);
    if (i < 0) return 0;
    // The mask is written on success alone; an unknown name leaves both the shadow and the
    // caller's mask untouched.
    if (pMaskOut) *pMaskOut = m_presets[i].m_mask;
    shadow.CopyMasked(&m_presets[i].m_shadow, &m_presets[i].m_mask);
    return 1;
}

// Appends without emptying the table first, so a second call would add the same rows again.
void CShadowPresetTable::BuildDefaults()
{
    struct Row
    {
        const char* name;
        int type, x, y, blur, opacity;
    };
    static const Row rows[] = {
        {"No Shadow", 0, 0, 0, 0, 255},        {"Small Shadow", 1, 7, 7, 9, 153},
        {"Medium Shadow", 1, 18, 18, 17, 153}, {"Large Shadow", 1, 39, 39, 35, 153},
        {"Small Glow", 1, 0, 0, 20, 92},       {"Medium Glow", 1, 0, 0, 38, 92},
        {"Large Glow", 1, 0, 0, 35, 181},
    };
    for (const Row& r : rows)
    {
        CShadowPreset p;
        p.m_strName = r.name;
        p.m_bFlag = 0;
        p.m_mask.SetAll(1);
        p.m_mask.m_bColor = 0; // a preset keeps the document's shadow colour
        p.m_shadow.m_nShadowEffectType = r.type;
        p.m_shadow.m_nShadowX = r.x;
        p.m_shadow.m_nShadowY = r.y;
        p.m_shadow.m_nShadowBlurRadius = r.blur;
        p.m_shadow.m_nShadowOpacity = r.opacity;
        Add(p);
    }
}

int CShadowPresetTable::FillComboBox(CComboItems* box, int bAddBlank) const
{
    if (!box) return 0;
    box->ResetContent();
    int entries = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        // A refused string ends the list, but the call still returns 1 and the drop height counts
        // just the accepted entries.
        if (box->AddString(m_presets[i].m_strName) < 0) break;
        ++entries;
    }
    if (bAddBlank && box->AddString(" ") >= 0) ++entries;
    box->SetDropHeight(entries);
    return 1;
}
