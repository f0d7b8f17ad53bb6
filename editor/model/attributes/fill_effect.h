// A figure's fill: transparent, a flat colour, a linear gradient or a path
// (elliptical) gradient with blend shape, gamma correction, intensity and
// spread; the named fill presets the property sheets offer and the
// program-wide table that holds them.
#pragma once

#include "editor/model/attributes/fill_mask.h"
#include "editor/model/common/combo_items.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

namespace Gdiplus
{
class Brush;
}

// Outside a fill record this colour stands for "no fill".
constexpr COLORREF kNoFillColor = 0x030201;

enum
{
    FILL_TRANSPARENT = 0,
    FILL_FLAT = 1,
    FILL_LINEAR = 2,
    FILL_PATH = 3,
};

enum
{
    FILL_BLEND_LINEAR = 0,
    FILL_BLEND_BELL = 1,
    FILL_BLEND_PLATFORM = 2,
};

struct CFillEffect
{
    int32_t m_nFillType;
    COLORREF m_crFillColorSolid; // the flat colour, also the end colour of gradients
    BOOL m_bFillGammaCorrection;
    COLORREF m_crFillColorFrom; // start colour (centre colour of path gradients)
    int32_t m_nFillLinearGradientAngle;
    int32_t m_nFillLinearGradientCenter;
    int32_t m_nFillPlatform;
    int32_t m_nFillGradientBlend;
    int32_t m_nFillGradientCenterX;
    int32_t m_nFillGradientCenterY;
    int32_t m_nFillGradientIntensity;
    int32_t m_nFillGradientSpread;

    CFillEffect() { Reset(); }
    void Reset();
    void CopyFrom(const CFillEffect& o) { *this = o; }
    void Assign(const CFillEffect& o) { *this = o; }
    // Copies the parts the mask selects; null arguments do nothing.
    void CopyMasked(const CFillEffect* src, const CFillMask* mask);
    // Both fills look the same (only the fields their type uses count).
    bool IsEquivalent(const CFillEffect& o) const;
    bool IsIdentical(const CFillEffect& o) const;
    COLORREF GetSolidColor() const;
    // kNoFillColor makes the fill transparent; another colour becomes the
    // colour and a transparent fill turns flat, unless it is transparent
    // and bForce is 0. Returns 1 when a colour was stored.
    int SetSolidColor(COLORREF color, int bForce);
    int ClearPathBlend();
    // A new brush painting the fill inside the rectangle, owned by the
    // caller; NULL for a transparent fill, an unknown type or no memory.
    Gdiplus::Brush* CreateBrush(const RECT& rc) const;
};

struct CFillPreset
{
    CFillEffect m_fill;
    CString m_strName;
    BOOL m_bFlag = 1;
    CFillMask m_mask;

    void Assign(const CFillPreset& o) { *this = o; }
    // The fill equals the preset in the parts the preset sets.
    bool Matches(const CFillEffect& fill) const;
};

class CFillPresetTable
{
public:
    static constexpr int kMaxPresets = 25;

    int Add(const CFillPreset& preset);
    int GetCount() const { return m_nCount; }
    const CFillPreset* GetAt(int i) const
    {
        return i >= 0 && i < m_nCount ? &m_presets[i] : nullptr;
    }
    // The first preset the fill matches, with its name; -1 and "" for none.
    int FindMatch(const CFillEffect& fill, CString& name) const;
    int FindByName(const char* name) const;
    int ApplyByName(CFillEffect& fill, const char* name, CFillMask* pMaskOut) const;
    // Empties the box and lists the preset names in table order (the fill
    // table leaves out pszSkipName), then " " when asked; 0 for no box.
    int FillComboBox(CComboItems* box, int bAddBlank, const char* pszSkipName) const;
    void BuildDefaults();

private:
    CFillPreset m_presets[kMaxPresets];
    int m_nCount = 0;
};

// The program-wide fill presets, built once at start-up.
extern CFillPresetTable g_fillPresets;
