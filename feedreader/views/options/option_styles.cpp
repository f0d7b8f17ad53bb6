/*
 * Builds the page's controls, fills them from the options record and writes them back on apply.
 * One table of font and colour pairs ties the button numbers to the record's fields by member
 * pointer, so loading, applying and the search for a colour's font button all run over the same
 * rows. The controls must exist before OnInitDialog fills them, and the colour, font and count
 * handlers stay silent until it has finished. Picked fonts and colours live in the buttons until
 * OnApply collects them.
 */
#include "feedreader/views/options/option_styles.h"

#include "feedreader/engine/reader_link.h"
#include "feedreader/plugin/srml_dialog.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/store/news_options.h"
#include "feedreader/views/options/option_texts.h"

#include <wx/filedlg.h>
#include <wx/toplevel.h>

namespace
{
// A font and colour pair: its two buttons and the options record's fields.
struct StylePair
{
    // Control numbers, looked up through FontButton and ColorButton whenever the pair is used, so
    // no row holds a window pointer that could go stale.
    int nFont;
    int nColor;
    // Member pointers name a field without naming a record; they are read and written as
    // m_pOptions->*pair.pFont.
    LOGFONT CNewsOptions::*pFont;
    COLORREF CNewsOptions::*pColor;
};

// A button missing from this table is neither loaded nor applied. FontButtonOf searches it by
// colour number: 407 matches the second row and leads to font button 544.
const StylePair kPairs[COptionStyles::PairCount] = {
    {COptionStyles::IDC_CHANNEL_READ_FONT, COptionStyles::IDC_CHANNEL_READ_COLOR,
     &CNewsOptions::m_lfChannelRead, &CNewsOptions::m_clrChannelRead},
    {COptionStyles::IDC_CHANNEL_UNREAD_FONT, COptionStyles::IDC_CHANNEL_UNREAD_COLOR,
     &CNewsOptions::m_lfChannelUnread, &CNewsOptions::m_clrChannelUnread},
    {COptionStyles::IDC_TITLE_READ_FONT, COptionStyles::IDC_TITLE_READ_COLOR,
     &CNewsOptions::m_lfNewsTitleRead, &CNewsOptions::m_clrNewsTitleRead},
    {COptionStyles::IDC_TITLE_UNREAD_FONT, COptionStyles::IDC_TITLE_UNREAD_COLOR,
     &CNewsOptions::m_lfNewsTitleUnread, &CNewsOptions::m_clrNewsTitleUnread},
    {COptionStyles::IDC_PREVIEW_FONT, COptionStyles::IDC_PREVIEW_COLOR,
     &CNewsOptions::m_lfNewsPreview, &CNewsOptions::m_clrNewsPreview},
    {COptionStyles::IDC_SECTION_FONT, COptionStyles::IDC_SECTION_COLOR,
     &CNewsOptions::m_lfNewsSection, &CNewsOptions::m_clrNewsSection},
};

// On cancel strPath is left untouched and the answer is false, so the caller can drop out without
// restoring anything.
bool ChooseStyleSheetFile(wxWindow* pOwner, CString& strPath)
{
    wxFileDialog dlg(pOwner, "Open", wxString(), "*.xsl", ".xsl|*.xsl",
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return false;
    strPath = dlg.GetPath().utf8_str().data();
    return true;
}
} // namespace

void COptionStyles::CreateControls()
{
    wxWindow* wnd = GetWindow();
    // The buttons are created as children of the page's window, which destroys them with itself;
    // nothing here deletes them.
    auto font = [&](int id, int x, int y)
    {
        wxRect rc = Units(x, y, 78, 14);
        auto* button = new CFontButton(wnd, id, rc.GetPosition(), rc.GetSize());
        button->m_tag = id;
    };
    auto colour = [&](int id, int x, int y)
    {
        wxRect rc = Units(x, y, 50, 14);
        auto* button = new CColorButton(wnd, id, rc.GetPosition(), rc.GetSize());
        button->m_tag = id;
    };
    AddLabel(IDC_PAGE_HEADING, m_strTitle, 7, 2, 226, 22);
    AddBlackRect(32894, 7, 24, 226, 8);
    AddGroupBox(32890, "Channel", 7, 32, 226, 46);
    AddLabel(32892, "Read", 21, 46, 34, 8);
    font(IDC_CHANNEL_READ_FONT, 69, 40);
    colour(IDC_CHANNEL_READ_COLOR, 164, 40);
    AddLabel(32893, "Unread", 22, 60, 24, 8);
    font(IDC_CHANNEL_UNREAD_FONT, 69, 58);
    colour(IDC_CHANNEL_UNREAD_COLOR, 164, 58);
    AddGroupBox(32895, "Headline", 7, 82, 224, 96);
    AddLabel(32896, "Read", 21, 97, 34, 8);
    font(IDC_TITLE_READ_FONT, 69, 91);
    colour(IDC_TITLE_READ_COLOR, 164, 91);
    AddLabel(32897, "Unread", 21, 112, 24, 8);
    font(IDC_TITLE_UNREAD_FONT, 69, 108);
    colour(IDC_TITLE_UNREAD_COLOR, 164, 108);
    AddLabel(805, "Preview", 21, 129, 34, 8);
    font(IDC_PREVIEW_FONT, 69, 125);
    colour(IDC_PREVIEW_COLOR, 164, 125);
    AddLabel(806, "Section", 21, 145, 24, 8);
    font(IDC_SECTION_FONT, 69, 142);
    colour(IDC_SECTION_COLOR, 164, 142);
    AddLabel(807, "The number of characters to show in the preview:", 21, 163, 162, 8);
    AddEdit(IDC_PREVIEW_SIZE, 186, 161, 27, 14);
    // In a wx label a single ampersand marks the access key, so it is doubled to show one.
    AddGroupBox(32898, "Summary && Newspaper", 7, 182, 226, 32);
    AddLabel(553, "Stylesheet", 20, 198, 42, 8);
    AddEdit(IDC_STYLESHEET, 70, 195, 77, 14);
    AddButton(IDC_BROWSE, "Browse...", 163, 195, 50, 14);

    // Bound without a control number, so one handler serves all six colour buttons; the event's
    // integer tells OnColorPicked which one changed, and its extra long carries the colour.
    wnd->Bind(EVT_COLORBUTTON_CHANGED, [this](wxCommandEvent& event)
              { OnColorPicked(event.GetInt(), (COLORREF)event.GetExtraLong()); });
    wnd->Bind(EVT_FONTBUTTON_CHANGED,
              [this](wxCommandEvent&)
              {
                  // Only the change is reported here; the chosen font stays in the button until
                  // OnApply reads it.
                  if (m_bInitialised) NotifyChanged();
              });
    wnd->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_BROWSE);
    // The stylesheet field has no change handler: it is applied with the
    // rest of the page.
    wnd->Bind(
        wxEVT_TEXT,
        [this](wxCommandEvent&)
        {
            // Text events raised before the page has loaded its values do not count as a change by
            // the user.
            if (m_bInitialised) NotifyChanged();
        },
        IDC_PREVIEW_SIZE);
}

CFontButton* COptionStyles::FontButton(int nControl) const
{
    // The cast gives null for a missing control as well as for one of another type, so callers
    // test the result before use.
    return dynamic_cast<CFontButton*>(Control(nControl));
}

CColorButton* COptionStyles::ColorButton(int nControl) const
{
    return dynamic_cast<CColorButton*>(Control(nControl));
}

CFontButton* COptionStyles::FontButtonOf(int nColorControl) const
{
    for (const StylePair& pair : kPairs)
        if (pair.nColor == nColorControl) return FontButton(pair.nFont);
    // No row has this colour number. A null can also come from the loop, when the row is found but
    // its font button does not exist.
    return nullptr;
}

void COptionStyles::OnInitDialog()
{
    m_pOptions = CNewsOptions::Instance();
    // Without a record the flag below stays false, so later colour, font and count events are
    // ignored.
    if (!m_pOptions) return;
    for (const StylePair& pair : kPairs)
    {
        CFontButton* font = FontButton(pair.nFont);
        CColorButton* colour = ColorButton(pair.nColor);
        // A pair is loaded only when both its buttons exist, because the font sample also needs
        // the colour button's value.
        if (!font || !colour) continue;
        font->m_logFont = m_pOptions->*pair.pFont;
        colour->m_color = m_pOptions->*pair.pColor;
        // Every sample is drawn in its own colour from the start.
        font->m_textColor = colour->m_color;
        font->Refresh();
        colour->Refresh();
    }
    m_nPreviewSize = m_pOptions->m_nNewsPreviewSize;
    m_strStyleSheet = m_pOptions->m_strNewsPaperStyle;
    SetText(IDC_STYLESHEET, m_strStyleSheet);
    WriteNumber(IDC_PREVIEW_SIZE, m_nPreviewSize);
    // Set last, after every control has its value, so that filling the page is not taken for an
    // edit.
    m_bInitialised = true;
}

void COptionStyles::OnColorPicked(int nControl, COLORREF color)
{
    if (!m_bInitialised) return;
    if (CFontButton* font = FontButtonOf(nControl))
    {
        font->m_textColor = color;
        font->Refresh();
    }
    NotifyChanged();
}

void COptionStyles::OnBrowse()
{
    CString path;
    wxWindow* owner = ModalDialogOwner();
    // A chooser set in m_chooseStyleSheet takes the place of the file dialog; both follow the same
    // contract, with path used only when the answer is true.
    const bool chosen =
        m_chooseStyleSheet ? m_chooseStyleSheet(owner, path) : ChooseStyleSheetFile(owner, path);
    if (!chosen) return;
    m_strStyleSheet = path;
    SetText(IDC_STYLESHEET, m_strStyleSheet);
    // The count the page holds is shown again, as the page last took it.
    WriteNumber(IDC_PREVIEW_SIZE, m_nPreviewSize);
    NotifyChanged();
}

bool COptionStyles::OnApply()
{
    // A page without a window has no controls to read, so it agrees to the apply and leaves the
    // record as it is.
    if (!IsWindow()) return true;
    // The count is read before anything is written: letters, or a count out
    // of the option's range, refuse the apply instead of storing it.
    long previewSize = 0;
    if (!ReadOptionNumber(IDC_PREVIEW_SIZE, "NewsPreviewSize", previewSize)) return false;
    // Covers the case where OnInitDialog found no record and one has become available since.
    if (!m_pOptions) m_pOptions = CNewsOptions::Instance();
    if (!m_pOptions) return true;
    for (const StylePair& pair : kPairs)
    {
        CFontButton* font = FontButton(pair.nFont);
        CColorButton* colour = ColorButton(pair.nColor);
        // Each button is checked by itself here, so a missing one leaves just its own field
        // unchanged.
        if (font) m_pOptions->*pair.pFont = font->m_logFont;
        if (colour) m_pOptions->*pair.pColor = colour->m_color;
    }
    // Read from the field and not from the member, since typing in it does not update
    // m_strStyleSheet.
    m_strStyleSheet = GetText(IDC_STYLESHEET);
    m_nPreviewSize = previewSize;
    m_pOptions->m_nNewsPreviewSize = (int)m_nPreviewSize;
    m_pOptions->m_strNewsPaperStyle = m_strStyleSheet;
    // The result is kept until the panes have been told: the record in memory already holds the
    // new values, so they repaint even when the save failed.
    const bool saved = m_pOptions->Save(CNewsOptions::SaveAll);
    // The panes take the record's new fonts and colours and repaint.
    if (HWND plugIn = GetPlugInWindow()) ::SendMessage(plugIn, WM_NEWS_RESET_FONTS, 0, 0);
    if (!saved) return ReportFailedSave(GetWindow());
    return true;
}
