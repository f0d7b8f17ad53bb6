/*
 * Holds the fill logic of a figure and the table of named presets built on it. A preset pairs a
 * fill with a mask, and the mask splits a fill into solid colour, start colour and everything
 * else. CopyMasked is the shared step: ApplyByName uses it to write a preset into a fill, and
 * Matches uses it to lay a fill over a copy of the preset before IsEquivalent decides.
 * BuildDefaults has to fill the table before lookups by name or by match can find anything.
 */
#include "editor/model/attributes/fill_effect.h"

#include <cstring>

// Starts with a count of 0, so until BuildDefaults or Add has run, FindMatch and FindByName give
// -1 and ApplyByName leaves the fill alone.
CFillPresetTable g_fillPresets;

// The constructor relies on this to give each field a value, so a field added to the struct must
// be set here too.
void CFillEffect::Reset()
{
    m_nFillType = FILL_FLAT;
    m_crFillColorSolid = 0xFFFFFF;
    m_bFillGammaCorrection = 0;
    m_crFillColorFrom = 0xFFFFFF;
    m_nFillLinearGradientAngle = 0;
    m_nFillLinearGradientCenter = 50;
    m_nFillPlatform = 80;
    m_nFillGradientBlend = FILL_BLEND_LINEAR;
    m_nFillGradientCenterX = 50;
    m_nFillGradientCenterY = 50;
    m_nFillGradientIntensity = 100;
    m_nFillGradientSpread = 0;
}

// The type travels with the settings, not with either colour. Copying only a colour into a
// transparent fill therefore stores the colour but leaves the fill transparent.
void CFillEffect::CopyMasked(const CFillEffect* src, const CFillMask* mask)
{
    if (!src || !mask) return;
    if (mask->m_bColor) m_crFillColorSolid = src->m_crFillColorSolid;
    if (mask->m_bColorFrom) m_crFillColorFrom = src->m_crFillColorFrom;
    if (mask->m_bSettings)
    {
        m_nFillType = src->m_nFillType;
        m_bFillGammaCorrection = src->m_bFillGammaCorrection;
        m_nFillLinearGradientAngle = src->m_nFillLinearGradientAngle;
        m_nFillLinearGradientCenter = src->m_nFillLinearGradientCenter;
        m_nFillPlatform = src->m_nFillPlatform;
        m_nFillGradientBlend = src->m_nFillGradientBlend;
        m_nFillGradientCenterX = src->m_nFillGradientCenterX;
        m_nFillGradientCenterY = src->m_nFillGradientCenterY;
        m_nFillGradientIntensity = src->m_nFillGradientIntensity;
        m_nFillGradientSpread = src->m_nFillGradientSpread;
    }
}

// Compares the type first and then only the fields that type uses. Two flat fills with angles 0
// and 90 are equivalent if their solid colours agree, while the same pair as linear fills is not.
bool CFillEffect::IsEquivalent(const CFillEffect& o) const
{
    if (m_nFillType != o.m_nFillType) return false;
    switch (m_nFillType)
    {
    case FILL_TRANSPARENT:
        return true;
    case FILL_FLAT:
        return m_crFillColorSolid == o.m_crFillColorSolid;
    case FILL_LINEAR:
        return m_crFillColorFrom == o.m_crFillColorFrom &&
               m_crFillColorSolid == o.m_crFillColorSolid &&
               m_bFillGammaCorrection == o.m_bFillGammaCorrection &&
               m_nFillLinearGradientAngle == o.m_nFillLinearGradientAngle &&
               m_nFillPlatform == o.m_nFillPlatform &&
               m_nFillLinearGradientCenter == o.m_nFillLinearGradientCenter &&
               m_nFillGradientBlend == o.m_nFillGradientBlend &&
               m_nFillGradientIntensity == o.m_nFillGradientIntensity;
    // The angle, linear centre, platform value and gamma flag are left out for a path fill, so
    // differences there do not count.
    case FILL_PATH:
        return m_crFillColorFrom == o.m_crFillColorFrom &&
               m_crFillColorSolid == o.m_crFillColorSolid &&
               m_nFillGradientBlend == o.m_nFillGradientBlend &&
               m_nFillGradientCenterX == o.m_nFillGradientCenterX &&
               m_nFillGradientCenterY == o.m_nFillGradientCenterY &&
               m_nFillGradientSpread == o.m_nFillGradientSpread &&
               m_nFillGradientIntensity == o.m_nFillGradientIntensity;
    // A type outside the four known ones is equivalent to nothing, not even to an exact copy of
    // itself; IsIdentical would still report such a copy as equal.
    default:
        return false;
    }
}

// Stricter than IsEquivalent: every field counts, including those the current type ignores.
bool CFillEffect::IsIdentical(const CFillEffect& o) const
{
    return m_nFillType == o.m_nFillType && m_crFillColorSolid == o.m_crFillColorSolid &&
           m_bFillGammaCorrection == o.m_bFillGammaCorrection &&
           m_crFillColorFrom == o.m_crFillColorFrom &&
           m_nFillLinearGradientAngle == o.m_nFillLinearGradientAngle &&
           m_nFillLinearGradientCenter == o.m_nFillLinearGradientCenter &&
           m_nFillPlatform == o.m_nFillPlatform && m_nFillGradientBlend == o.m_nFillGradientBlend &&
           m_nFillGradientCenterX == o.m_nFillGradientCenterX &&
           m_nFillGradientCenterY == o.m_nFillGradientCenterY &&
           m_nFillGradientIntensity == o.m_nFillGradientIntensity &&
           m_nFillGradientSpread == o.m_nFillGradientSpread;
}

// Turns the type into the marker colour for callers that know only colours. The stored solid
// colour is kept underneath and shows again once the type changes.
COLORREF CFillEffect::GetSolidColor() const
{
    return m_nFillType == FILL_TRANSPARENT ? kNoFillColor : m_crFillColorSolid;
}

// For example, a flat fill given kNoFillColor turns transparent and returns 0. A following
// 0x00FF00 with bForce 0 also returns 0 and changes nothing; with bForce 1 it is stored, the type
// becomes flat and the result is 1. A result of 0 therefore does not prove that the fill is
// unchanged.
int CFillEffect::SetSolidColor(COLORREF color, int bForce)
{
    if (m_nFillType == FILL_TRANSPARENT && !bForce) return 0;
    // Tested before the store so that the marker does not end up as the solid colour; the previous
    // colour stays in the field.
    if (color == kNoFillColor)
    {
        m_nFillType = FILL_TRANSPARENT;
        return 0;
    }
    m_crFillColorSolid = color;
    if (m_nFillType == FILL_TRANSPARENT) m_nFillType = FILL_FLAT;
    return 1;
}

// Only a path fill with the platform blend is changed, to the linear blend; a linear gradient
// keeps its platform blend. The result of 1 tells the caller that the fill was modified.
int CFillEffect::ClearPathBlend()
{
    if (m_nFillType != FILL_PATH || m_nFillGradientBlend != FILL_BLEND_PLATFORM) return 0;
    m_nFillGradientBlend = FILL_BLEND_LINEAR;
    return 1;
}

// Looks at every field whatever the type, so equivalent fills can still raise a flag: two flat
// fills that differ only in angle set m_bSettings. In return, copying a into b with this mask
// makes the two identical.
void CFillMask::Compare(const CFillEffect* a, const CFillEffect* b)
{
    SetAll(0);
    if (!a || !b) return;
    m_bColor = a->m_crFillColorSolid != b->m_crFillColorSolid;
    m_bColorFrom = a->m_crFillColorFrom != b->m_crFillColorFrom;
    m_bSettings = a->m_nFillType != b->m_nFillType ||
                  a->m_nFillLinearGradientAngle != b->m_nFillLinearGradientAngle ||
                  a->m_nFillPlatform != b->m_nFillPlatform ||
                  a->m_bFillGammaCorrection != b->m_bFillGammaCorrection ||
                  a->m_nFillLinearGradientCenter != b->m_nFillLinearGradientCenter ||
                  a->m_nFillGradientCenterX != b->m_nFillGradientCenterX ||
                  a->m_nFillGradientCenterY != b->m_nFillGradientCenterY ||
                  a->m_nFillGradientIntensity != b->m_nFillGradientIntensity ||
                  a->m_nFillGradientSpread != b->m_nFillGradientSpread ||
                  a->m_nFillGradientBlend != b->m_nFillGradientBlend;
}

// Parts outside the mask keep the preset's own value in the copy and so compare equal. With a mask
// that omits the solid colour, a flat fill of 0x0000FF matches a flat preset of 0xFFFFFF: the copy
// takes the type from the fill but keeps 0xFFFFFF.
bool CFillPreset::Matches(const CFillEffect& fill) const
{
    CFillEffect copy = m_fill;
    copy.CopyMasked(&fill, &m_mask);
    return copy.IsEquivalent(m_fill);
}

// The table has a fixed size of kMaxPresets; a full table refuses the preset with 0 and stays as
// it was.
int CFillPresetTable::Add(const CFillPreset& preset)
{
    if (m_nCount >= kMaxPresets) return 0;
    m_presets[m_nCount++].Assign(preset);
    return 1;
}

// Table order decides when several presets match, so adding one earlier can change the name
// reported for an existing fill.
int CFillPresetTable::FindMatch(const CFillEffect& fill, CString& name) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_presets[i].Matches(fill))
        {
            name = m_presets[i].m_strName;
            return i;
        }
    name.Empty();
    return -1;
}

int CFillPresetTable::FindByName(const char* name) const
{
    // The null test sits in the loop condition, so a null name skips the search and gives -1. The
    // comparison is case-sensitive.
    for (int i = 0; name && i < m_nCount; ++i)
        if (std::strcmp(m_presets[i].m_strName, name) == 0) return i;
    return -1;
}

// For an unknown name neither the fill nor *pMaskOut is written. On success the mask tells the
// caller which parts were applied.
int CFillPresetTable::ApplyByName(CFillEffect& fill, const char* name, CFillMask* pMaskOut) const
{
    const int i = FindByName(name);
    if (i < 0) return 0;
    if (pMaskOut) *pMaskOut = m_presets[i].m_mask;
    fill.CopyMasked(&m_presets[i].m_fill, &m_presets[i].m_mask);
    return 1;
}

// Appends nine presets without clearing the table first, so a second call would list each name
// twice.
void CFillPresetTable::BuildDefaults()
{
    // Each row changes some fields of the working preset and adds it; the
    // mask leaves the colour out, so applying a preset keeps a figure's own
    // colour.
    CFillPreset p;
    p.m_bFlag = 0;
    p.m_mask.m_bColor = 0;
    p.m_mask.m_bColorFrom = 1;
    p.m_mask.m_bSettings = 1;
    // One working preset is reused, so a field that a row does not set carries over from the row
    // before. "Diagonal Cylinder" gets its gamma flag of 1 from "Cylinder" this way, and the
    // linear centre 50 and platform value 80 stay as Reset left them. Reordering or removing rows
    // can alter later presets.
    CFillEffect& f = p.m_fill;
    auto add = [&](const char* name)
    {
        p.m_strName = name;
        Add(p);
    };
    f.m_nFillType = FILL_TRANSPARENT;
    add("Transparent");
    f.m_nFillType = FILL_FLAT;
    add("Flat");
    f.m_nFillType = FILL_LINEAR, f.m_nFillGradientBlend = 0, f.m_nFillLinearGradientAngle = 0;
    f.m_crFillColorFrom = 0xFFFFFF, f.m_nFillGradientIntensity = 90, f.m_bFillGammaCorrection = 1;
    add("Vertical");
    f.m_nFillType = FILL_LINEAR, f.m_nFillLinearGradientAngle = 90, f.m_nFillGradientIntensity = 90;
    f.m_nFillGradientBlend = 0, f.m_crFillColorFrom = 0xFFFFFF, f.m_bFillGammaCorrection = 1;
    add("Horizontal");
    f.m_nFillType = FILL_LINEAR, f.m_nFillGradientBlend = 1, f.m_crFillColorFrom = 0xFFFFFF;
    f.m_nFillLinearGradientAngle = 270, f.m_nFillGradientIntensity = 80,
    f.m_bFillGammaCorrection = 1;
    add("Cylinder");
    f.m_nFillType = FILL_LINEAR, f.m_nFillGradientBlend = 1, f.m_crFillColorFrom = 0xFFFFFF;
    f.m_nFillLinearGradientAngle = 225, f.m_nFillGradientIntensity = 80;
    add("Diagonal Cylinder");
    f.m_nFillType = FILL_LINEAR, f.m_nFillGradientBlend = 0, f.m_crFillColorFrom = 0xFFFFFF;
    f.m_nFillLinearGradientAngle = 45, f.m_nFillGradientIntensity = 90,
    f.m_bFillGammaCorrection = 0;
    add("3D Diagonal");
    f.m_nFillType = FILL_PATH, f.m_nFillGradientCenterX = 30, f.m_nFillGradientCenterY = 30;
    f.m_nFillGradientIntensity = 90, f.m_nFillGradientBlend = 1, f.m_crFillColorFrom = 0xFFFFFF;
    f.m_nFillGradientSpread = 0, f.m_bFillGammaCorrection = 0;
    add("3D Elliptical");
    f.m_nFillType = FILL_PATH, f.m_nFillGradientCenterX = 50, f.m_nFillGradientCenterY = 50;
    f.m_nFillGradientIntensity = 90, f.m_nFillGradientBlend = 0, f.m_crFillColorFrom = 0xFFFFFF;
    f.m_nFillGradientSpread = 0, f.m_bFillGammaCorrection = 0;
    add("Elliptical");
    f.m_nFillType = FILL_PATH, f.m_nFillGradientIntensity = 90, f.m_nFillGradientBlend = 1;
    f.m_crFillColorFrom = 0xFFFFFF, f.m_nFillGradientSpread = 0, f.m_nFillGradientCenterX = 50;
    f.m_nFillGradientCenterY = 0, f.m_bFillGammaCorrection = 0;
    add("Museum Light");
}

// Box positions equal table indexes only while nothing is skipped: with the preset at index 2 left
// out, box row 2 shows the preset at index 3. Look a selection up by its text rather than by its
// row.
int CFillPresetTable::FillComboBox(CComboItems* box, int bAddBlank, const char* pszSkipName) const
{
    if (!box) return 0;
    box->ResetContent();
    int entries = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        if (pszSkipName && std::strcmp(m_presets[i].m_strName, pszSkipName) == 0) continue;
        // A negative result means the string was not added. Listing stops there, but the method
        // still returns 1, and the drop height counts only the entries that went in.
        if (box->AddString(m_presets[i].m_strName) < 0) break;
        ++entries;
    }
    if (bAddBlank && box->AddString(" ") >= 0) ++entries;
    box->SetDropHeight(entries);
    return 1;
}
