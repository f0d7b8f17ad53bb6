// The document's drop shadow or glow (one setting for all figures that cast
// it), the mask that names which of its fields to apply, the named shadow
// presets and the program-wide table that holds them.
#pragma once

#include "editor/model/common/combo_items.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

struct CShadowMask
{
    BOOL m_bType = 0;
    BOOL m_bColor = 0;
    BOOL m_bX = 0;
    BOOL m_bY = 0;
    BOOL m_bBlurRadius = 0;
    BOOL m_bOpacity = 0;

    void SetAll(BOOL v) { m_bType = m_bColor = m_bX = m_bY = m_bBlurRadius = m_bOpacity = v; }
};

class CShadowEffect
{
public:
    int32_t m_nShadowEffectType; // 0 none, 1 shadow or glow
    COLORREF m_crShadowColor;
    int32_t m_nShadowX;
    int32_t m_nShadowY;
    int32_t m_nShadowBlurRadius;
    int32_t m_nShadowOpacity; // 0..255

    CShadowEffect() { Reset(); }
    void Reset();
    void Assign(const CShadowEffect& o) { *this = o; }
    bool IsEqual(const CShadowEffect& o) const;
    void CopyMasked(const CShadowEffect* src, const CShadowMask* mask);
    bool IsEquivalent(const CShadowEffect& o) const;
    // A shadow is drawn only when it is on, not nearly transparent and
    // either offset or blurred.
    bool IsVisible() const;
    // Scales offsets and blur by 0 < factor <= 1000 (1 changes nothing).
    void Scale(float factor);
    // Grows the rectangle to take in the shadow of a shape that fills it.
    void InflateBounds(RECT& rc) const;
};

struct CShadowPreset
{
    CShadowEffect m_shadow;
    CString m_strName;
    BOOL m_bFlag = 1;
    CShadowMask m_mask;

    void Assign(const CShadowPreset& o) { *this = o; }
    bool Matches(const CShadowEffect& shadow) const;
};

class CShadowPresetTable
{
public:
    static constexpr int kMaxPresets = 25;

    int Add(const CShadowPreset& preset);
    int GetCount() const { return m_nCount; }
    const CShadowPreset* GetAt(int i) const
    {
        return i >= 0 && i < m_nCount ? &m_presets[i] : nullptr;
    }
    int FindMatch(const CShadowEffect& shadow, CString& name) const;
    int FindByName(const char* name) const;
    int ApplyByName(CShadowEffect& shadow, const char* name, CShadowMask* pMaskOut) const;
    // Empties the box and lists the preset names in table order (the fill
    // table leaves out pszSkipName), then " " when asked; 0 for no box.
    int FillComboBox(CComboItems* box, int bAddBlank) const;
    void BuildDefaults();

private:
    CShadowPreset m_presets[kMaxPresets];
    int m_nCount = 0;
};

// The program-wide shadow presets, built once at start-up.
extern CShadowPresetTable g_shadowPresets;
