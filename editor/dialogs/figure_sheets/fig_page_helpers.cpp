/*
 * Supplies the figure sheet's pages with strings, text conversions and access to controls by id.
 * FigPageString makes sure the page texts are registered before it reads one, so callers need no
 * setup. EditTextToRtf and RtfToEditText convert in opposite directions, and SetWholeField writes
 * a field only if it fits whole. Radio groups need a fixed order of calls: MakePageRadio for each
 * button, the first one opening the group, then EndRadioGroup, whose hidden button SetRadioChoice
 * checks to show no choice.
 */
#include "editor/dialogs/figure_sheets/fig_page_helpers.h"

#include "editor/dialogs/common/dialog_strings.h"
#include "editor/dialogs/figure_sheets/fig_sheet.h"
#include "editor/model/common/string_helpers.h"
#include "platform/base/string_table.h"

#include <utility>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/window.h>

void RegisterFigPageStrings()
{
    // The flag makes later calls return at once, so FigPageString can call this on each lookup.
    static bool s_bDone = false;
    if (!s_bDone)
    {
        s_bDone = true;
        RegisterDialogStrings();
        const std::pair<UINT, const char*> texts[] = {
            {IDS_TEXT_TOO_LONG, "Text is too long"},
            {IDS_DEFAULT_TEXT_LABEL, "Default &text:"},
            {IDS_TEXT_LABEL, "&Text:"},
            {IDS_FONT_SIZE_RANGE, "Enter a valid font size between %d and %d"},
            {IDS_CONPT_COUNT, "(%d of %d)"},
            {IDS_AS_IS_FACE, "<As Is>"},
            {IDS_PERCENT_RANGE, "Enter a valid percentage between %d%% and %d%%"},
            // The bounds of an angle are degrees, not percentages.
            {IDS_ANGLE_RANGE, "Enter a valid angle between %d and %d"},
            {IDS_KEEP_SIZED_TO_TEXT, "Keep sized to text"},
            {IDS_PRESERVE_ASPECT, "Preserve aspect ratio"},
            {IDS_AUTO_TEXT_SCALING, "Automatic text scaling"},
            {IDS_NO_PRINT_EXPORT, "Do not print or export"},
            {IDS_ACTIVE_CONTAINER, "Active container - keep contained objects together"},
            {IDS_TB_EDGES_SNAP, "Top and bottom edges snap to grid"},
            {IDS_LR_EDGES_SNAP, "Left and right edges snap to grid"},
            {IDS_HCENTER_SNAPS, "Horizontal center snaps to grid"},
            {IDS_VCENTER_SNAPS, "Vertical center snaps to grid"},
            {IDS_HEIGHT_SNAPS, "Height snaps to grid"},
            {IDS_WIDTH_SNAPS, "Width snaps to grid"},
            {IDS_HCENTER_STATIONARY, "Center stationary when resizing horizontally"},
            {IDS_VCENTER_STATIONARY, "Center stationary when resizing vertically"},
        };
        for (const auto& [id, text] : texts)
            if (!LoadStringText(id)) RegisterString(id, text);
    }
}

namespace
{
// The hidden "no choice" button of the group that starts with the id.
constexpr int kNoChoiceBase = 20000;
} // namespace

bool IsAllStyles(const CFTabSheet& sheet)
{
    // The mode is tested too, because kAllStyles has its special meaning only in a styles sheet.
    return sheet.IsStyleMode() && sheet.m_nStyle == kAllStyles;
}

bool IsSeveral(const CFTabSheet& sheet)
{
    // RunFigPropsSheet passes the request's bSeveral as this flag, so here it stands for several
    // objects and not just for any selection.
    return !sheet.IsStyleMode() && sheet.m_bFromSelection;
}

CString FigPageString(UINT nId)
{
    RegisterFigPageStrings();
    return DialogString(nId);
}

CString EditTextToRtf(const char* pszTyped)
{
    CString text(pszTyped ? pszTyped : "");
    // Line ends are first reduced to "\n" and then widened, so "a\r\nb\nc" becomes "a\r\nb\r\nc".
    // Widening at once would turn an existing "\r\n" into "\r\r\n".
    text.Replace("\r\n", "\n");
    text.Replace("\n", "\r\n");
    PlainToRtfText(text);
    return text;
}

CString RtfToEditText(const CString& text)
{
    // The conversion changes its argument in place, so it works on a copy.
    CString plain = text;
    RtfToPlainKeepLines(plain);
    plain.Replace("\r\n", "\n");
    return plain;
}

int SetWholeField(CString& s, int n, const CString& text, int maxLength)
{
    // The field helper cuts a text that does not fit; a page refuses it.
    CString changed = s;
    // All work is done on the copy; s is assigned only after the check below, so a refusal leaves
    // it as it was.
    if (!SetNthField(changed, "\\sect ", n, text, maxLength)) return 0;
    CString field;
    GetNthField(changed, "\\sect ", n, field);
    // Reading the field back shows whether it was cut: a shortened text no longer equals the one
    // passed in.
    if (field != text) return 0;
    s = changed;
    return 1;
}

wxRadioButton* MakePageRadio(wxWindow* pParent, int nId, const char* pszLabel, bool bFirst)
{
    // wxRB_GROUP starts a group, and the radio buttons created next under the same parent join it
    // until another one carries the flag. The order of creation therefore decides the groups.
    return new wxRadioButton(pParent, nId, wxString::FromUTF8(pszLabel), wxDefaultPosition,
                             wxDefaultSize, bFirst ? wxRB_GROUP : 0);
}

void EndRadioGroup(wxWindow* pParent, int nFirstId)
{
    // Created without wxRB_GROUP, it joins the group just made. Its id comes from the group's
    // first id: 150 gives 20150.
    auto* pNone = new wxRadioButton(pParent, kNoChoiceBase + nFirstId, "");
    pNone->Hide();
}

int GetRadioChoice(wxWindow* pPage, std::initializer_list<int> ids)
{
    int i = 0;
    for (int nId : ids)
    {
        auto* pRadio = dynamic_cast<wxRadioButton*>(pPage->FindWindow(nId));
        if (pRadio && pRadio->GetValue()) return i;
        // A missing button still counts, so the result is a place in ids: with the second of three
        // missing and the third checked, it is 2.
        ++i;
    }
    // Also the result while the hidden button is checked, since its id is not in the list.
    return -1;
}

void SetRadioChoice(wxWindow* pPage, std::initializer_list<int> ids, int nChoice)
{
    if (ids.size() == 0) return;
    // The list must start with the id given to EndRadioGroup. For ids 150 and 151, choice 1 picks
    // 151, while -1 or 2 picks the hidden button 20150.
    const int nId = nChoice >= 0 && nChoice < (int)ids.size() ? ids.begin()[nChoice]
                                                              : kNoChoiceBase + *ids.begin();
    if (auto* pRadio = dynamic_cast<wxRadioButton*>(pPage->FindWindow(nId)))
        if (!pRadio->GetValue()) pRadio->SetValue(true);
}

BOOL IsItemChecked(wxWindow* pPage, int nId)
{
    wxWindow* pWnd = pPage->FindWindow(nId);
    if (auto* pCheck = dynamic_cast<wxCheckBox*>(pWnd)) return pCheck->GetValue();
    if (auto* pRadio = dynamic_cast<wxRadioButton*>(pWnd)) return pRadio->GetValue();
    // A missing control, or one that is neither a check box nor a radio button, counts as
    // unchecked.
    return FALSE;
}

void SetItemChecked(wxWindow* pPage, int nId, BOOL bCheck)
{
    wxWindow* pWnd = pPage->FindWindow(nId);
    if (auto* pCheck = dynamic_cast<wxCheckBox*>(pWnd))
    {
        // Comparing with FALSE makes any non-zero BOOL count as checked, and a box already in the
        // wanted state is left alone.
        if (pCheck->GetValue() != (bCheck != FALSE)) pCheck->SetValue(bCheck != FALSE);
    }
    else if (auto* pRadio = dynamic_cast<wxRadioButton*>(pWnd))
    {
        if (pRadio->GetValue() != (bCheck != FALSE)) pRadio->SetValue(bCheck != FALSE);
    }
}

void EnablePageItem(wxWindow* pPage, int nId, BOOL bEnable)
{
    if (wxWindow* pWnd = pPage->FindWindow(nId))
        if (pWnd->IsEnabled() != (bEnable != FALSE)) pWnd->Enable(bEnable != FALSE);
}

void ShowPageItem(wxWindow* pPage, int nId, BOOL bShow)
{
    // IsShown gives the control's own flag, so the test also holds while the page itself is hidden
    // behind another.
    if (wxWindow* pWnd = pPage->FindWindow(nId))
        if (pWnd->IsShown() != (bShow != FALSE)) pWnd->Show(bShow != FALSE);
}
