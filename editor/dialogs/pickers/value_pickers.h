// The pickers that choose a number rather than a colour or a style: preset
// amounts listed as texts (line widths, flow-symbol sizes and spacings, end
// sizes, corner and loop radii, angles, qualities), line patterns,
// connector curvature, and text alignment and direction as commands. Each
// has a toolbar variant whose face is a picture; MakeValueToolbarPicker
// makes the one of a toolbar command.
#pragma once

#include "editor/dialogs/pickers/picker_button.h"
#include "platform/base/cstring.h"

// The preset texts: a tab separates the name from the amount shown.
enum : UINT
{
    IDS_WIDTH_NONE = 35760,
    IDS_WIDTH_FINE = 35761,
    IDS_FLOW_SIZE_FIRST = 35770,
    IDS_END_SIZE_FIRST = 35780,
    IDS_CORNER_RADIUS_FIRST = 35800,
    IDS_LOOP_RADIUS_FIRST = 35804,
    IDS_FLOW_SPACING_FIRST = 35810,
    IDS_ANGLE_FIRST = 35820,
    IDS_TEXT_LEFT = 837,
    IDS_TEXT_LEFT_TO_RIGHT = 843,
};

// A preset: its text's string id and the value it stands for.
struct CPreset
{
    UINT nString;
    int nValue;
};

// Preset texts from consecutive string ids, one column of cells.
class CTextListPicker : public CPickerButton
{
public:
    // At most 10 texts from the first string id; the cell height is raised
    // to at least a menu bar's and the width fits the widest name and amount.
    BOOL Create(UINT nCtrlId, wxWindow* pParent, int nItems, int nItemHeight, UINT nFirstString);
    BOOL FillItems(CPickerItems& items) override;
    void DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL bPattern) override;

    CString m_strItems[10];
    int m_nItemCount = 0;
    WORD m_nFirstString = 0;
};

// A preset list with a current value that need not be one of the presets.
class CValuePicker : public CTextListPicker
{
public:
    int GetValue() const { return m_nValue; }
    // Does not repaint: the face shows the label.
    void SetValue(int nValue) { m_nValue = nValue; }
    // The preset string id of exactly that value, 0xFFFF when none.
    virtual int ValueToCommand(int nValue) const;
    // The value of a preset string id, -1 for an unknown id.
    virtual int CommandToValue(int nCommand) const;

    void Select(WORD nValue) override;
    void Open() override;
    int GetPickerValue() const override { return m_nValue; }
    void SetPickerValue(int nValue) override { m_nValue = nValue; }

    int m_nValue = 0;

protected:
    CValuePicker(const CPreset* pPresets, int nPresets) : m_pPresets(pPresets), m_nPresets(nPresets)
    {
    }

private:
    const CPreset* m_pPresets;
    int m_nPresets;
};

class CLineWidthPicker : public CValuePicker
{
public:
    CLineWidthPicker();
};
class CFlowSizePicker : public CValuePicker
{
public:
    CFlowSizePicker();
};
class CFlowSpacingPicker : public CValuePicker
{
public:
    CFlowSpacingPicker();
};
class CEndSizePicker : public CValuePicker
{
public:
    CEndSizePicker();
};
class CCornerRadiusPicker : public CValuePicker
{
public:
    CCornerRadiusPicker();
};
class CLoopRadiusPicker : public CValuePicker
{
public:
    CLoopRadiusPicker();
};
class CAnglePicker : public CValuePicker
{
public:
    CAnglePicker();
};
class CQualityPicker : public CValuePicker
{
public:
    CQualityPicker();
};

// The face of a toolbar variant: a picture, the disabled one when disabled.
class CLineWidthToolbarPicker : public CLineWidthPicker
{
public:
    void DrawFace(CDC* pDC, const CRect& rc, UINT nItemId, BOOL bUp, BOOL bDisabled) override;
    UINT m_nFaceBitmap = 0;
    UINT m_nFaceBitmapDisabled = 0;
};

// The 24 line patterns, two columns of lines.
class CLinePatternPicker : public CPickerButton
{
public:
    BOOL Create(UINT nCtrlId, wxWindow* pParent, BOOL bArrow);
    BOOL FillItems(CPickerItems& items) override;
    void DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL bPattern) override;
    void DrawFace(CDC* pDC, const CRect& rc, UINT nItemId, BOOL bUp, BOOL bDisabled) override;
    void Select(WORD nValue) override;
    void Open() override;
    void SetPattern(int nPattern);
    int GetPattern() const { return m_nPattern; }
    int GetPickerValue() const override { return m_nPattern; }
    void SetPickerValue(int nValue) override { SetPattern(nValue); }

    int m_nPattern = 0;
};

class CLinePatternToolbarPicker : public CLinePatternPicker
{
public:
    void DrawFace(CDC* pDC, const CRect& rc, UINT nItemId, BOOL bUp, BOOL bDisabled) override;
    UINT m_nFaceBitmap = 0;
    UINT m_nFaceBitmapDisabled = 0;
};

// Straight, rounded, curved and smoothed connectors.
class CCurvaturePicker : public CPickerButton
{
public:
    BOOL Create(UINT nCtrlId, wxWindow* pParent);
    BOOL FillItems(CPickerItems& items) override;
    void DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL bPattern) override;
    void DrawFace(CDC* pDC, const CRect& rc, UINT nItemId, BOOL bUp, BOOL bDisabled) override;
    void Select(WORD nValue) override;
    void Open() override;
    void SetCurvature(int nFlags);
    int GetPickerValue() const override { return m_nCurve; }
    void SetPickerValue(int nValue) override { SetCurvature(nValue); }

    int m_nCurve = 8;
};

// Its face is the current curve's picture, greyed while disabled.
class CCurvatureToolbarPicker : public CCurvaturePicker
{
public:
    void DrawFace(CDC* pDC, const CRect& rc, UINT nItemId, BOOL bUp, BOOL bDisabled) override;
};

// Three commands, each standing for a value (alignment flags or a text
// direction), shown with their toolbar pictures and texts.
class CCommandPicker : public CPickerButton
{
public:
    BOOL Create(UINT nCtrlId, wxWindow* pParent);
    BOOL FillItems(CPickerItems& items) override;
    void DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL bPattern) override;
    void DrawFace(CDC* pDC, const CRect& rc, UINT nItemId, BOOL bUp, BOOL bDisabled) override;
    void Select(WORD nValue) override;
    void Open() override;
    // The shown text of a command, empty when it has none.
    virtual CString GetCommandText(UINT nCommand) const;
    // The command of a value: an unknown value is returned unchanged.
    virtual UINT ValueToCommand(int nValue) const;
    // The value of a command: an unknown command is returned unchanged.
    int CommandToValue(UINT nCommand) const;
    void SetCurCommand(int nValue);
    int GetPickerValue() const override { return m_nCmdValue; }
    void SetPickerValue(int nValue) override { SetCurCommand(nValue); }

    WORD m_nCmdValue = 0;

protected:
    CCommandPicker(const CPreset* pCommands, WORD nDefault)
        : m_nCmdValue(nDefault), m_pCommands(pCommands)
    {
    }
    const CPreset* m_pCommands; // three commands: id as nString, value
};

// The alignment pickers keep an open text editor open while their palette
// is shown; the direction picker does not.
class CHAlignPicker : public CCommandPicker
{
public:
    CHAlignPicker();
    void NotifyDropDown() override;
};
class CVAlignPicker : public CCommandPicker
{
public:
    CVAlignPicker();
    void NotifyDropDown() override;
};
class CTextDirPicker : public CCommandPicker
{
public:
    CTextDirPicker();
    UINT ValueToCommand(int nValue) const override;
};

// The toolbar variants show the picture of the current value's command.
template <class Base> class CCommandToolbarPicker : public Base
{
public:
    void DrawFace(CDC* pDC, const CRect& rc, UINT nItemId, BOOL bUp, BOOL bDisabled) override;
};
using CHAlignToolbarPicker = CCommandToolbarPicker<CHAlignPicker>;
using CVAlignToolbarPicker = CCommandToolbarPicker<CVAlignPicker>;
using CTextDirToolbarPicker = CCommandToolbarPicker<CTextDirPicker>;

// Makes the picker of a toolbar command (line pattern, line width,
// curvature, horizontal and vertical alignment, text direction) as a child
// of the toolbar; null for another command or when it cannot be made.
CPickerButton* MakeValueToolbarPicker(wxWindow* pToolbar, UINT nCommand, const wxSize& size);
// Puts MakeValueToolbarPicker into the toolbar picker table for its six
// commands.
void RegisterValueToolbarPickers();
