// The Styles page of the options dialog: the fonts and colours in which the
// channel tree shows read and unread channels and the headline list shows
// read and unread headlines, their preview lines and their section rows
// (six font buttons, each beside its colour button and drawing its face in
// that colour), the length of a headline's preview and the newspaper's
// stylesheet. Apply writes them to the options record, saves it and tells
// the plug-in window (message 3046), which has the panes take the new fonts
// and colours at once. The stylesheet is stored as given; the newspaper
// composer reports a file that cannot be read.
#pragma once

#include "feedreader/panes/color_button.h"
#include "feedreader/views/options/options_frame.h"

#include <functional>

class CNewsOptions;

class COptionStyles : public COptionPage<COptionStyles>
{
public:
    enum
    {
        IDD = 312,
        CX = 245,
        CY = 218
    };
    enum : int
    {
        IDC_CHANNEL_READ_COLOR = 512,
        IDC_CHANNEL_UNREAD_COLOR = 407,
        IDC_CHANNEL_READ_FONT = 529,
        IDC_CHANNEL_UNREAD_FONT = 544,
        IDC_TITLE_READ_COLOR = 161,
        IDC_TITLE_READ_FONT = 411,
        IDC_TITLE_UNREAD_COLOR = 526,
        IDC_TITLE_UNREAD_FONT = 436,
        IDC_PREVIEW_COLOR = 162,
        IDC_PREVIEW_FONT = 412,
        IDC_SECTION_COLOR = 824,
        IDC_SECTION_FONT = 437,
        IDC_PREVIEW_SIZE = 808,
        IDC_STYLESHEET = 554,
        IDC_BROWSE = 215
    };
    static constexpr int PairCount = 6;

    bool OnApply() override;
    void OnInitDialog();
    // A colour was picked: the sample of its pair's font takes it.
    void OnColorPicked(int nControl, COLORREF color);
    void OnBrowse();

    // The font button drawn in the colour of a colour button, and the
    // buttons of the page by control number (null before the window).
    CFontButton* FontButtonOf(int nColorControl) const;
    CFontButton* FontButton(int nControl) const;
    CColorButton* ColorButton(int nControl) const;

    bool m_bInitialised = false;
    CNewsOptions* m_pOptions = nullptr;
    CString m_strStyleSheet;
    long m_nPreviewSize = 256;
    // The open dialog of Browse (a full path; false when cancelled); tests
    // replace it.
    std::function<bool(wxWindow* pOwner, CString& strPath)> m_chooseStyleSheet;

protected:
    void CreateControls() override;
};
