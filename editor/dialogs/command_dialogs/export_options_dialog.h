// "Graphic Export Options": what a bitmap export asks before it renders the
// drawing. The caller sets the drawing's size in pixels at 100 %, the scale,
// the quality, the anti-aliasing, the background colour, the transparency
// and which of anti-aliasing, transparency (GIF) and quality (JPEG) the
// picture type offers; after OK it reads the chosen size and options. The
// width and the height may be set from 10 % to 400 % of the drawing's size
// and keep its proportions: typing one and leaving the field sets the other
// and the scale; the scale's arrows step both by 10 %. Values out of range
// are refused with a message and the focus goes back to the field. The
// quality has a preset picker beside its field, the background a colour
// picker.
#pragma once

#include "editor/dialogs/common/message_dialogs.h"

#include <wx/button.h>

class wxSpinButton;
class CColorPicker;
class CQualityPicker;

enum : int
{
    IDC_EXPORT_WIDTH_LABEL = 1277,
    IDC_EXPORT_HEIGHT_LABEL = 1278,
    IDC_EXPORT_WIDTH = 1281,
    IDC_EXPORT_HEIGHT = 1282,
    IDC_EXPORT_SCALE_LABEL = 1316,
    IDC_EXPORT_SCALE = 1318,
    IDC_EXPORT_SCALE_SPIN = 1051,
    IDC_EXPORT_SCALE_PERCENT = 1280,
    IDC_EXPORT_ANTIALIAS = 2603,
    IDC_EXPORT_QUALITY_PICKER = 2701,
    IDC_EXPORT_QUALITY = 2692,
    IDC_EXPORT_QUALITY_SPIN = 1336,
    IDC_EXPORT_QUALITY_PERCENT = 2685,
    IDC_EXPORT_BACKGROUND_LABEL = 2704,
    IDC_EXPORT_BACKGROUND = 2703,
    IDC_EXPORT_TRANSPARENT = 1227,
};

// A colour button of the HTML page dialog: it shows its colour and opens
// the colour dialog on the program's custom colours; the dialog's colour,
// on OK, is the button's and its window is told (a button event).
class CColorSwatchButton : public wxButton
{
public:
    CColorSwatchButton(wxWindow* pParent, int nId);
    COLORREF GetColor() const { return m_crCurrent; }
    // Shows the colour; nothing when it is the one shown.
    void SetColor(COLORREF cr);

private:
    void OnClick(wxCommandEvent& event);

    COLORREF m_crCurrent = RGB(255, 255, 255);
};

class CExportOptionsDlg : public CSmallDialog
{
public:
    explicit CExportOptionsDlg(wxWindow* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    // What the quality picker does when a preset is chosen, and what the
    // background picker does when a colour is chosen.
    void PickQuality(int nQuality);
    void PickBackground(COLORREF cr);
    CQualityPicker* GetQualityPicker() const { return m_pQualityPicker; }
    CColorPicker* GetBackgroundPicker() const { return m_pBackground; }
    // The quality presets: value and text ("Low\t50%" ...).
    static int GetQualityPresets(int* pValues, CString* pTexts);

    // The drawing's size in pixels at 100 %, and the limits of the size.
    int m_nBaseHeight = 0;
    int m_nBaseWidth = 0;
    int m_nMinWidth = 0;
    int m_nMaxWidth = 0;
    int m_nMinHeight = 0;
    int m_nMaxHeight = 0;
    // In: the drawing's size in pixels at 100 %; out: the size chosen.
    int m_nHeight = 0;
    int m_nWidth = 0;
    int m_nScale = 100;   // percent
    int m_nQuality = 100; // percent
    BOOL m_bTransparent = FALSE;
    BOOL m_bAntiAlias = FALSE;
    COLORREF m_crBackground = RGB(255, 255, 255);
    // Set by the caller for the picture type.
    BOOL m_bQualityOffered = FALSE;
    BOOL m_bTransparencyOffered = FALSE;
    BOOL m_bAntiAliasOffered = FALSE;
    // The edits typed into since the last exchange.
    int m_bHeightEdited = 0;
    int m_bWidthEdited = 0;
    int m_bQualityEdited = 0;

protected:
    void OnInitDialog() override;
    void OnEnterKey(int nId) override;

private:
    void KeepProportionsFromHeight();
    void KeepProportionsFromWidth();
    void OnOK();
    // Whether the focus that left the edit went to another control of the
    // dialog (or nowhere), so that what was typed there is taken.
    bool FocusLeftFor(int nId);
    void OnLeaveSize(int nId);
    void OnScaleSpin(int nPosition);
    void OnQualitySpin(bool bUp);
    void OnPickerNotify(wxCommandEvent& event);

    wxSpinButton* m_pScaleSpin = nullptr;
    wxSpinButton* m_pQualitySpin = nullptr;
    CQualityPicker* m_pQualityPicker = nullptr;
    CColorPicker* m_pBackground = nullptr;
};
