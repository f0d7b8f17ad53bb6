/*
 * Shows a list of styles, each row with a sample, its texts and two check boxes, and keeps the
 * chosen style and the edited flags. Fill gets the order and the table from the derived list, then
 * filters by category. Clicks on the boxes change only the list's rows and its pending map; the
 * document's styles change when OnOK runs ApplyCheckChanges. Three thin dialogs for figures,
 * labels and connectors pass the matching list to one base dialog. Rows are painted through an
 * off-screen cairo surface, and hit testing uses the same column widths and row height as
 * painting.
 */
#include "editor/dialogs/pickers/style_chooser_dlg.h"

#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/controls/owner_draw.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/common/library.h"
#include "editor/model/style_edits/style_buttons.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/render/output/style_samples.h"
#include "editor/shell/common/app_help.h"
#include "editor/shell/common/shell_helpers.h"
#include "editor/shell/frame/ui_helpers.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <algorithm>
#include <cairo.h>
#include <mutex>
#include <utility>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
bool IsWithoutCategory(const CString& strCategory)
{
    // Three spellings name the same filter: the empty string, "(no category)" and "<Styles without
    // a category>".
    return strCategory.IsEmpty() || strCategory == ChooserString(IDS_CATEGORY_NONE) ||
           strCategory == ChooserString(IDS_CATEGORY_WITHOUT);
}
} // namespace

CString ChooserString(UINT nId)
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       static const std::pair<UINT, const char*> kTexts[] = {
                           {IDS_CATEGORY_ALL, "<All>"},
                           {IDS_CATEGORY_NONE, "(no category)"},
                           {IDS_CATEGORY_WITHOUT, "<Styles without a category>"},
                           {IDS_CHOOSE_FIG_STYLE, "Choose a Figure Style"},
                           {IDS_CHOOSE_CON_STYLE, "Choose a Connector Style"},
                           {IDS_CHOOSE_LABEL_STYLE, "Choose a Label Style"},
                       };
                       // These texts fill in only for ids that the string table lacks, so a text
                       // already loaded wins.
                       for (const auto& [id, text] : kTexts)
                           if (!LoadStringText(id)) RegisterString(id, text);
                   });
    const char* psz = LoadStringText(nId);
    return CString(psz ? psz : "");
}

void SplitTextInTwoLines(CDC* pDC, const CString& text, int nWidth, CString& line1, CString& line2)
{
    const std::string s = text.GetString();
    auto fits = [&](const std::string& part)
    { return pDC->GetTextExtent(CString(part.c_str())).cx <= nWidth; };
    line1 = text;
    line2 = "";
    if (fits(s)) return;
    // The longest head that fits, broken at its last space when it has one.
    size_t n = 0;
    while (n < s.size() && fits(s.substr(0, n + 1)))
        ++n;
    // The search includes position n itself, so a word that ends right at the limit stays whole.
    // If all characters were equally wide, "Thick red arrow" with room for 9 would give n = 9 and
    // split into "Thick red" and "arrow"; with room for 8 it would break at the space at 5. A
    // space at 0 is ignored, since it would leave the first line empty.
    const size_t space = s.rfind(' ', n);
    const size_t cut = space != std::string::npos && space > 0 && n < s.size() ? space : n;
    line1 = CString(s.substr(0, cut).c_str());
    std::string rest = s.substr(cut);
    while (!rest.empty() && rest[0] == ' ')
        rest.erase(0, 1);
    if (!fits(rest))
    {
        // The dots are measured along with the text: "red arrow" with room for 8 equal characters
        // becomes "red a...".
        while (!rest.empty() && !fits(rest + "..."))
            rest.pop_back();
        rest += "...";
    }
    line2 = CString(rest.c_str());
}

// ---- the list ----

CStyleListBox::~CStyleListBox() = default;

BOOL CStyleListBox::Init(wxWindow* pParent, int nId, CZarnDoc* pDoc)
{
    m_pDoc = pDoc;
    // The window is made once; a later call only refreshes the colour and the measures.
    if (!GetHandle())
    {
        if (!Create(pParent, nId, wxDefaultPosition, wxSize(360, 240), wxBORDER_SUNKEN))
            return FALSE;
        // A click taken by the check boxes is not skipped, so the list box does not move the
        // selection for it.
        Bind(wxEVT_LEFT_DOWN,
             [this](wxMouseEvent& e)
             {
                 if (!OnLButtonDown(e.GetPosition())) e.Skip();
             });
        Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnLButtonDblClk(e.GetPosition()); });
        // Deferred, because OnLButtonUp may close the dialog, and the toolkit should finish its
        // own handling of the release first.
        Bind(wxEVT_LEFT_UP,
             [this](wxMouseEvent& e)
             {
                 e.Skip();
                 CallAfter([this] { OnLButtonUp(); });
             });
    }
    SetBackgroundColour(wxColour(GetRValue(ZarnSettings().PageColor),
                                 GetGValue(ZarnSettings().PageColor),
                                 GetBValue(ZarnSettings().PageColor)));
    const wxSize du = pParent->ConvertDialogToPixels(wxSize(55, 25));
    // The lower check box with its frame ends 25 pixels down and the row's own frame takes one
    // more, so 26 is the least that shows both.
    m_nRowHeight = std::max(du.y, 26);
    m_nSampleWidth = du.x;
    const int nBorder = 2 * wxSystemSettings::GetMetric(wxSYS_EDGE_X, this);
    const int nScroll = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    // What the other columns, the border and a scroll bar leave over; the scroll bar's width is
    // taken off whether or not it shows.
    m_nTextWidth =
        std::max(10, GetSize().x - m_nSampleWidth - std::max(nBorder, 0) - m_nCheckWidth - nScroll);
    return TRUE;
}

void CStyleListBox::Fill(const CString& strCategory)
{
    m_items.clear();
    CStylesLibrary* pTable = Table();
    if (pTable)
    {
        const bool bAll = strCategory == ChooserString(IDS_CATEGORY_ALL);
        const bool bWithout = IsWithoutCategory(strCategory);
        for (int nStyle : StylesInOrder())
        {
            CStyle* pStyle = pTable->GetStyle(nStyle);
            if (!pStyle) continue;
            // A label list ignores the category. A style with an empty category is listed under
            // each of the texts that IsWithoutCategory accepts.
            const bool bListed = m_bLabelList || bAll || pStyle->m_strCategory == strCategory ||
                                 (pStyle->m_strCategory.IsEmpty() && bWithout);
            if (!bListed) continue;
            // A row edited earlier comes back with its unsaved ticks, so switching categories
            // loses nothing.
            auto it = m_pending.find(nStyle);
            if (it != m_pending.end())
                m_items.push_back(it->second);
            else
                m_items.push_back({nStyle, pStyle->m_bHasButton, pStyle->m_bInMenu, FALSE});
        }
    }
    SetItemCount(m_items.size());
    // The old index could point at another style in the new list.
    SetSelection(wxNOT_FOUND);
    Refresh();
}

const StyleListItem* CStyleListBox::GetItem(int n) const
{
    // Null for an index outside the list, the -1 of an empty selection included, so callers can
    // pass GetSelection straight in.
    return n >= 0 && n < (int)m_items.size() ? &m_items[(size_t)n] : nullptr;
}

void CStyleListBox::GetStyleTexts(int nStyle, CString& strName, CString& strDesc) const
{
    strName = strDesc = "";
    if (CStylesLibrary* pTable = Table())
        if (CStyle* pStyle = pTable->GetStyle(nStyle))
        {
            strName = pStyle->m_strName;
            strDesc = pStyle->m_strDescription;
        }
}

CRect CStyleListBox::GetColumnRect(int nItem, int nColumn) const
{
    // Relative to the first visible row: with rows of 26 and row 3 at the top, item 5 starts at
    // 52. Rows scrolled off above get a negative top.
    const int nTop = (nItem - (int)GetVisibleRowsBegin()) * m_nRowHeight;
    const int nWidth = GetClientSize().x;
    const int xText = m_nSampleWidth, xChecks = m_nSampleWidth + m_nTextWidth;
    switch (nColumn)
    {
    case 0:
        return CRect(0, nTop, m_nSampleWidth, nTop + m_nRowHeight);
    case 1:
        return CRect(xText, nTop, xChecks, nTop + m_nRowHeight);
    default:
        return CRect(xChecks, nTop, std::max(nWidth, xChecks), nTop + m_nRowHeight);
    }
}

int CStyleListBox::ColumnAt(int x) const
{
    if (x < m_nSampleWidth) return 0;
    // In a label list the sample also covers the text column, so both count as column 0.
    if (x < m_nSampleWidth + m_nTextWidth) return m_bLabelList ? 0 : 1;
    return 2;
}

void CStyleListBox::DrawItemText(CDC* pDC, const StyleListItem& item, const CRect& rc) const
{
    CString strName, strDesc;
    GetStyleTexts(item.nStyle, strName, strDesc);
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rc);
    CFont font, bold;
    CFont* pOld = nullptr;
    if (CreateWindowFont(this, pDC, font))
    {
        LOGFONT lf{};
        font.GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        bold.CreateFontIndirect(&lf);
        pOld = pDC->SelectObject(&bold);
    }
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetTextAlign(TA_BASELINE | TA_LEFT);
    TEXTMETRIC tm{};
    // Measured while the bold font is selected, so its line height spaces the name and both
    // description lines.
    pDC->GetTextMetrics(&tm);
    const int nLine = tm.tmAscent + tm.tmDescent;
    // Baseline of the first line, with about half the internal leading trimmed above it. Ascent
    // 13, descent 3, height 16 and leading 3 give (3 + 16 - 16 + 1) / 2 + 16 - 3 - 3 + 1 = 13, so
    // the baselines lie 13, 29 and 45 pixels below the row's top.
    const int nFirst = (tm.tmInternalLeading + nLine - tm.tmHeight + 1) / 2 + tm.tmHeight -
                       tm.tmInternalLeading - tm.tmDescent + 1;
    const int y = rc.top + nFirst;
    pDC->TextOut(rc.left + 1, y, strName);
    if (font.GetSafeHandle()) pDC->SelectObject(&font);
    CString line1, line2;
    SplitTextInTwoLines(pDC, strDesc, rc.Width() - 2, line1, line2);
    pDC->TextOut(rc.left + 1, y + nLine, line1);
    pDC->TextOut(rc.left + 1, y + 2 * nLine, line2);
    // Both fonts are local, so the DC must let go of them before they are destroyed.
    if (pOld) pDC->SelectObject(pOld);
    pDC->RestoreDC(nSaved);
}

void CStyleListBox::DrawItemChecks(CDC* pDC, const StyleListItem& item, const CRect& rc) const
{
    // Two stacked check boxes: in the menu above, a style-bar button below.
    auto box = [&](int nTop, BOOL bChecked)
    {
        // The inside is 7 by 7 and the frame lies one pixel outside it. OnLButtonDown repeats
        // these positions as 11 (4 + 7) and 17, so the two places must change together.
        const CRect r(rc.left + 3, rc.top + nTop, rc.left + 10, rc.top + nTop + 7);
        pDC->FillSolidRect(&r, RGB(255, 255, 255));
        const COLORREF crFrame = RGB(0, 0, 0);
        pDC->FillSolidRect(r.left - 1, r.top - 1, r.Width() + 2, 1, crFrame);
        pDC->FillSolidRect(r.left - 1, r.bottom, r.Width() + 2, 1, crFrame);
        pDC->FillSolidRect(r.left - 1, r.top - 1, 1, r.Height() + 2, crFrame);
        pDC->FillSolidRect(r.right, r.top - 1, 1, r.Height() + 2, crFrame);
        if (!bChecked) return;
        // The tick: down to the lower third, then up to the top right.
        for (int i = 0; i < 3; ++i)
            pDC->FillSolidRect(r.left + 1 + i, r.top + 3 + i, 1, 2, crFrame);
        for (int i = 0; i < 3; ++i)
            pDC->FillSolidRect(r.left + 4 + i, r.top + 4 - i * 2, 1, 3, crFrame);
    };
    box(4, item.bInMenu);
    box(17, item.bHasButton);
}

void CStyleListBox::DrawRow(CDC* pDC, int nItem, const CRect& rc) const
{
    const StyleListItem* pItem = GetItem(nItem);
    const COLORREF crPage = ZarnSettings().PageColor;
    pDC->FillSolidRect(&rc, crPage);
    if (!pItem) return;
    const int nTop = rc.top;
    auto col = [&](int nColumn)
    {
        // GetColumnRect answers in list coordinates, while rc may be at the origin of an
        // off-screen picture. The shift keeps the columns and moves the row.
        CRect r = GetColumnRect(nItem, nColumn);
        r.OffsetRect(rc.left, nTop - r.top);
        return r;
    };
    CRect rcSample = col(0);
    if (m_bLabelList) rcSample.right = col(1).right;
    DrawSample(pDC, *pItem, rcSample);
    if (!m_bLabelList) DrawItemText(pDC, *pItem, col(1));
    DrawItemChecks(pDC, *pItem, col(2));
    // The selection shows as a black frame only, drawn last so that a sample cannot cover it.
    // Other rows get the same frame in the page colour.
    const COLORREF crFrame = IsSelected((size_t)nItem) ? RGB(0, 0, 0) : crPage;
    pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, crFrame);
    pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, crFrame);
    pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height(), crFrame);
    pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), crFrame);
}

// Left empty so that the list box's stock selection ground does not appear; DrawRow fills the
// whole row itself.
void CStyleListBox::OnDrawBackground(wxDC& /*dc*/, const wxRect& /*rect*/, size_t /*n*/) const {}

void CStyleListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (rect.width <= 0 || rect.height <= 0) return;
    cairo_surface_t* pSurface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, rect.width, rect.height);
    {
        // The inner block ends the CDC before the surface it draws on is copied and destroyed.
        CDC cdc;
        if (cdc.AttachSurface(pSurface))
        {
            DrawRow(&cdc, (int)n, CRect(0, 0, rect.width, rect.height));
            cdc.Flush();
        }
    }
    PaintSurface(dc, pSurface, rect.x, rect.y);
    cairo_surface_destroy(pSurface);
}

wxCoord CStyleListBox::OnMeasureItem(size_t /*n*/) const
{
    // One height for every row; GetColumnRect and OnLButtonDown count on it to turn rows into
    // pixels and back.
    return m_nRowHeight;
}

bool CStyleListBox::OnLButtonDown(const wxPoint& pt)
{
    // With rows of 26 and row 3 at the top, y = 60 gives 60 / 26 + 3 = row 5. Below the last row
    // the result is too large, which the count test catches.
    const int nItem = pt.y < 0 ? -1 : pt.y / m_nRowHeight + (int)GetVisibleRowsBegin();
    const int nColumn = ColumnAt(pt.x);
    m_bLastClickInChecks = nItem >= 0 && nItem < GetItemCount() && nColumn == 2;
    if (!m_bLastClickInChecks) return false;
    StyleListItem& item = m_items[(size_t)nItem];
    const CRect rc = GetColumnRect(nItem, 2);
    const int nUpperBottom = rc.top + 11, nLowerTop = rc.top + 17;
    // The whole column takes clicks, not just the boxes. The border between them is the middle of
    // the gap, (11 + 17) / 2 = 14 pixels below the row's top.
    if (pt.y < (nUpperBottom + nLowerTop) / 2)
        item.bInMenu = !item.bInMenu;
    else
        item.bHasButton = !item.bHasButton;
    item.bChanged = TRUE;
    // This copy is what ApplyCheckChanges writes and what Fill shows again. bChanged stays set
    // even if a second click restores the old tick.
    m_pending[item.nStyle] = item;
    RefreshRow((size_t)nItem);
    return true;
}

void CStyleListBox::OnLButtonDblClk(const wxPoint& pt)
{
    // The second press of a double click arrives as its own event and not as a button-down. On the
    // boxes it is passed on as another click, so fast clicking toggles each time.
    if (m_bLastClickInChecks)
    {
        m_bLastClickInChecks = FALSE;
        OnLButtonDown(pt);
        return;
    }
    // Closing waits for the release; otherwise the button-up could go to whatever window lies
    // under the dialog.
    m_bOkOnRelease = TRUE;
}

void CStyleListBox::OnLButtonUp()
{
    if (!m_bOkOnRelease) return;
    m_bOkOnRelease = FALSE;
    if (auto* pDlg = dynamic_cast<CStyleChooserDlg*>(GetParent())) pDlg->OnOK();
}

// The position in the list and the style's number can differ here; GetFigStyleIndex maps one to
// the other.
std::vector<int> CFigStyleListBox::StylesInOrder() const
{
    std::vector<int> styles;
    if (CFigStylesLibrary* pTable = m_pDoc ? m_pDoc->GetFigStyles() : nullptr)
        for (int n = 0; n < pTable->CountFigStyles(); ++n)
            styles.push_back(pTable->GetFigStyleIndex(n));
    return styles;
}

CStylesLibrary* CFigStyleListBox::Table() const
{
    return m_pDoc ? m_pDoc->GetFigStyles() : nullptr;
}

void CFigStyleListBox::DrawSample(CDC* pDC, const StyleListItem& item, const CRect& rc) const
{
    CRect r(rc);
    r.DeflateRect(10, 5);
    DrawFigStyleIcon(pDC, item.nStyle, m_pDoc, r, TRUE, FALSE, FALSE);
}

void CLabelStyleListBox::Fill(const CString& /*strCategory*/)
{
    CStyleListBox::Fill(ChooserString(IDS_CATEGORY_ALL));
}

// Label styles come from the figure styles library too, but are counted and mapped by their own
// pair of calls.
std::vector<int> CLabelStyleListBox::StylesInOrder() const
{
    std::vector<int> styles;
    if (CFigStylesLibrary* pTable = m_pDoc ? m_pDoc->GetFigStyles() : nullptr)
        for (int n = 0; n < pTable->CountLabelStyles(); ++n)
            styles.push_back(pTable->GetLabelStyleIndex(n));
    return styles;
}

CStylesLibrary* CLabelStyleListBox::Table() const
{
    return m_pDoc ? m_pDoc->GetFigStyles() : nullptr;
}

void CLabelStyleListBox::DrawSample(CDC* pDC, const StyleListItem& item, const CRect& rc) const
{
    CFigStylesLibrary* pTable = m_pDoc ? m_pDoc->GetFigStyles() : nullptr;
    if (!pTable || !pTable->GetFigStyle(item.nStyle)) return;
    CRect r(rc);
    r.DeflateRect(10, 2);
    DrawLabelStyleSample(pDC, r, item.nStyle, m_pDoc, TRUE);
}

// Positions serve directly as style numbers; a number with no style behind it is dropped by Fill.
std::vector<int> CConStyleListBox::StylesInOrder() const
{
    std::vector<int> styles;
    if (CConStylesLibrary* pTable = m_pDoc ? m_pDoc->GetConStyles() : nullptr)
        for (int n = 0; n < pTable->GetCount(); ++n)
            styles.push_back(n);
    return styles;
}

CStylesLibrary* CConStyleListBox::Table() const
{
    return m_pDoc ? m_pDoc->GetConStyles() : nullptr;
}

void CConStyleListBox::DrawSample(CDC* pDC, const StyleListItem& item, const CRect& rc) const
{
    if (!m_pDoc || !m_pDoc->GetConStyles()->GetStyle(item.nStyle)) return;
    CRect r(rc);
    r.DeflateRect(10, 5);
    // Saved and restored so that settings the sample changes in the DC do not carry over to the
    // texts and boxes drawn next.
    const int nSaved = pDC->SaveDC();
    DrawConStyleSample(pDC, item.nStyle, m_pDoc, r, FALSE, FALSE, FALSE);
    pDC->RestoreDC(nSaved);
}

// ---- the dialogs ----

CStyleChooserDlg::CStyleChooserDlg(CStyleListBox* pList, UINT nCaption, UINT nEditCommand,
                                   DWORD nHelpTopic, BOOL bCategories, int nStyle, int x, int y,
                                   const CString& strCategory)
    : CSmallDialog(nullptr, ChooserString(nCaption).GetString()), m_x(x), m_y(y),
      m_nSelStyle(nStyle), m_nEditCommand(nEditCommand), m_nHelpTopic(nHelpTopic),
      m_bCategories(bCategories), m_strCategory(strCategory), m_pList(pList)
{
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    pRow->Add(new wxStaticText(this, IDC_CHOOSER_CATEGORY_LABEL, "&Category:"), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_pCombo = new wxComboBox(this, IDC_CHOOSER_CATEGORY, wxEmptyString, wxDefaultPosition,
                              wxSize(220, -1), 0, nullptr, wxCB_READONLY);
    pRow->Add(m_pCombo, 1, wxALL, 4);
    pSizer->Add(pRow, 0, wxEXPAND);
    m_pDoc = GetActiveDoc();
    // The derived constructor passes in a list that has no window yet. Init makes it a child of
    // this dialog, which then deletes it as wxWidgets does with child windows. m_pDoc must be set
    // before this.
    m_pList->Init(this, IDC_CHOOSER_LIST, m_pDoc);
    pSizer->Add(m_pList, 1, wxEXPAND | wxALL, 4);
    auto* pButtons = new wxBoxSizer(wxHORIZONTAL);
    AddButton(pButtons, IDC_CHOOSER_EDIT_STYLES, "&Edit / Add / Remove Styles");
    pButtons->AddStretchSpacer();
    AddButton(pButtons, wxID_OK, "OK", true);
    AddButton(pButtons, wxID_CANCEL, "Cancel");
    pSizer->Add(pButtons, 0, wxEXPAND | wxALL, 4);
    SetSizer(pSizer);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditStyles(); }, IDC_CHOOSER_EDIT_STYLES);
    Bind(
        wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnCategoryChange(); }, IDC_CHOOSER_CATEGORY);
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { ShowAppHelp(m_nHelpTopic); });
    // Takes plain F1 whichever control has the focus; other keys are skipped so that Enter, Escape
    // and Tab keep working.
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& e)
         {
             if (e.GetKeyCode() == WXK_F1 && !e.HasAnyModifiers())
                 ShowAppHelp(m_nHelpTopic);
             else
                 e.Skip();
         });
}

CStylesLibrary* CStyleChooserDlg::Table() const
{
    if (!m_pDoc) return nullptr;
    // Only the connector chooser passes 33065. The label chooser shares the figure library.
    return m_nEditCommand == 33065 ? static_cast<CStylesLibrary*>(m_pDoc->GetConStyles())
                                   : m_pDoc->GetFigStyles();
}

std::vector<CString> CStyleChooserDlg::GetCategories() const
{
    std::vector<CString> names;
    CStylesLibrary* pTable = Table();
    if (!pTable || !m_bCategories) return names;
    const CLibraryCategories& cats = pTable->GetCategories(0);
    for (int i = 0; i < cats.m_nCount; ++i)
        names.push_back(cats.m_entries[i].m_strName);
    return names;
}

void CStyleChooserDlg::OnInitDialog()
{
    // An unknown or empty category falls back to "<All>" or to the styles
    // without one.
    const std::vector<CString> cats = GetCategories();
    // Settled before Fill and before the combo box is set, since the box offers "<Styles without a
    // category>" but neither of its other spellings.
    if (IsWithoutCategory(m_strCategory))
        m_strCategory = ChooserString(IDS_CATEGORY_WITHOUT);
    else if (m_strCategory != ChooserString(IDS_CATEGORY_ALL) &&
             std::find(cats.begin(), cats.end(), m_strCategory) == cats.end())
        m_strCategory = ChooserString(IDS_CATEGORY_ALL);
    m_pList->Fill(m_strCategory);
    m_pCombo->Clear();
    const CString none = ChooserString(IDS_CATEGORY_NONE);
    for (const CString& name : cats)
        if (name != none) m_pCombo->Append(wxString::FromUTF8(name.GetString()));
    m_pCombo->Append(wxString::FromUTF8(ChooserString(IDS_CATEGORY_ALL).GetString()));
    m_pCombo->Append(wxString::FromUTF8(ChooserString(IDS_CATEGORY_WITHOUT).GetString()));
    m_pCombo->SetStringSelection(wxString::FromUTF8(m_strCategory.GetString()));
    // A style that the category hides leaves nothing selected, and OnOK then keeps m_nSelStyle as
    // it is.
    for (int i = 0; i < m_pList->GetItemCount(); ++i)
        if (m_pList->GetItem(i)->nStyle == m_nSelStyle)
        {
            m_pList->SetSelection(i);
            m_pList->ScrollToRow((size_t)i);
        }
    // The top row saved by OnOK wins over the scroll above, but only while the row count matches
    // the one last kept; with another count the row number could mean a different style.
    if (m_nTopIndex >= 0 && m_pList->GetItemCount() == m_nItemCount)
        m_pList->ScrollToRow((size_t)m_nTopIndex);
    m_nItemCount = m_pList->GetItemCount();
    CSmallDialog::OnInitDialog();
    // The size must be final before the rectangle below is built from it.
    SetSize(wxSize(std::max(GetSize().x, 440), std::max(GetSize().y, 380)));
    RECT rc{m_x, m_y, m_x + GetSize().x, m_y + GetSize().y};
    KeepRectInMainWindow(rc);
    Move(rc.left, rc.top);
}

void CStyleChooserDlg::DoDataExchange(CDataExchange* pDX)
{
    DDXX_EnableItem(pDX, IDC_CHOOSER_EDIT_STYLES, m_bEditEnabled);
    DDXX_ShowItem(pDX, IDC_CHOOSER_CATEGORY, m_bCategories);
    DDXX_ShowItem(pDX, IDC_CHOOSER_CATEGORY_LABEL, m_bCategories);
}

void CStyleChooserDlg::OnCategoryChange()
{
    // The list's pending changes stay with it: they are written on OK only.
    m_strCategory = CString(m_pCombo->GetStringSelection().utf8_str().data());
    m_pList->Fill(m_strCategory);
    m_nItemCount = m_pList->GetItemCount();
}

void CStyleChooserDlg::ApplyCheckChanges()
{
    CStylesLibrary* pTable = Table();
    if (!pTable) return;
    bool bAny = false;
    for (const auto& [nStyle, item] : m_pList->GetPending())
    {
        CStyle* pStyle = pTable->GetStyle(nStyle);
        // A pending entry whose style is not in the table is passed over.
        if (!item.bChanged || !pStyle) continue;
        bAny = true;
        m_bFlagsChanged = TRUE;
        // Compared before the new value is written below. m_bFlagsChanged is set for an edited row
        // even if it was ticked back, this flag only for a real difference.
        if (pStyle->m_bHasButton != item.bHasButton) m_bButtonFlagChanged = TRUE;
        pStyle->m_bHasButton = item.bHasButton;
        pStyle->m_bInMenu = item.bInMenu;
    }
    // Called once, after all flags are in place, and not at all when nothing was edited.
    if (bAny && m_pDoc) m_pDoc->SyncStyleLists(nullptr);
}

void CStyleChooserDlg::OnOK()
{
    ApplyCheckChanges();
    const int nSel = m_pList->GetSelection();
    // With no selection GetItem answers null and the earlier choice stands.
    if (const StyleListItem* pItem = m_pList->GetItem(nSel)) m_nSelStyle = pItem->nStyle;
    m_nTopIndex = (int)m_pList->GetVisibleRowsBegin();
    if (IsModal()) EndWithSave(wxID_OK);
}

void CStyleChooserDlg::OnEditStyles()
{
    // Without an active view or a top window no command is queued, and the button acts just like
    // OK.
    if (GetActiveZarnView())
        if (wxWindow* pTop = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
        {
            // Queued rather than sent, so the edit command is handled after OnOK below has written
            // the changes and asked the dialog to end. The queue takes ownership of the event.
            auto* pEvent = new wxCommandEvent(wxEVT_MENU, WxIdOfCommand(m_nEditCommand));
            pEvent->SetEventObject(pTop);
            wxQueueEvent(pTop->GetEventHandler(), pEvent);
        }
    OnOK();
}

CFigStyleChooserDlg::CFigStyleChooserDlg(int nStyle, int x, int y, const CString& strCategory)
    : CStyleChooserDlg(new CFigStyleListBox, IDS_CHOOSE_FIG_STYLE, 33055, 302, TRUE, nStyle, x, y,
                       strCategory)
{
}

// Labels have no categories: the category controls are hidden and the filter is fixed at "<All>".
CLabelStyleChooserDlg::CLabelStyleChooserDlg(int nStyle, int x, int y)
    : CStyleChooserDlg(new CLabelStyleListBox, IDS_CHOOSE_LABEL_STYLE, 33121, 304, FALSE, nStyle, x,
                       y, ChooserString(IDS_CATEGORY_ALL))
{
}

void CLabelStyleChooserDlg::ApplyCheckChanges()
{
    // The base goes first, because it writes the flags and sets the m_bFlagsChanged tested below.
    CStyleChooserDlg::ApplyCheckChanges();
    // The label categories' cells are measured on the styles listed.
    if (m_pDoc && m_bFlagsChanged) m_pDoc->m_lblMenu.MeasureAll(*m_pDoc->GetFigStyles());
}

// Table() tests for this edit command, so changing it here alone would make the dialog read the
// figure styles.
CConStyleChooserDlg::CConStyleChooserDlg(int nStyle, int x, int y, const CString& strCategory)
    : CStyleChooserDlg(new CConStyleListBox, IDS_CHOOSE_CON_STYLE, 33065, 303, TRUE, nStyle, x, y,
                       strCategory)
{
}
