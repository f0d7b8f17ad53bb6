/*
 * Helpers that keep no state between calls: results go to the return value, the controls or the
 * caller's references. Text fitting is the longest path: both public functions go through Compact,
 * which leaves a fitting text alone, tries to shorten a path in its middle, and otherwise drops
 * words from the end, with binary searches over measured widths. Font questions are answered on a
 * short-lived information context of the display.
 */
#include "editor/shell/frame/ui_helpers.h"

#include "editor/shell/frame/main_frame.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <cairo.h>
#include <wx/bookctrl.h>
#include <wx/combo.h>
#include <wx/ctrlsub.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

int QueryCommandState(wxEvtHandler* pTarget, UINT nCommand)
{
    if (!pTarget) return -1;
    wxUpdateUIEvent update(WxIdOfCommand(nCommand));
    if (auto* pWnd = dynamic_cast<wxWindow*>(pTarget))
    {
        update.SetEventObject(pWnd);
        pWnd->ProcessWindowEvent(update);
    }
    else
        pTarget->ProcessEvent(update);
    // The probe starts undecided; what the handler set is read back.
    CProbeCmdUI probe;
    probe.m_nEnable = -1;
    if (update.GetSetEnabled()) probe.Enable(update.GetEnabled());
    if (update.GetSetChecked()) probe.SetCheck(update.GetChecked() ? 1 : 0);
    return probe.m_nEnable;
}

// GetItemLabel keeps the accelerator part too, so a label such as "&Open\tCtrl+O" is matched only
// by the whole string, tab included.
int FindMenuItem(const wxMenu* pMenu, const char* pszText)
{
    if (!pMenu || !pszText) return -1;
    const wxString text = wxString::FromUTF8(pszText);
    const size_t n = pMenu->GetMenuItemCount();
    for (size_t i = 0; i < n; ++i)
        if (const wxMenuItem* pItem = pMenu->FindItemByPosition(i))
            if (pItem->GetItemLabel() == text) return (int)i;
    return -1;
}

BOOL SetComboDropHeight(wxWindow* pCombo, int n)
{
    auto* pItems = dynamic_cast<wxItemContainer*>(pCombo);
    auto* pCtrl = dynamic_cast<wxComboCtrl*>(pCombo);
    if (!pItems || pItems->IsEmpty() || !pCtrl) return FALSE;
    // With 4 items and n = 10 this gives 5 rows, at a character height of 16 a popup of at most 80
    // pixels; a negative n still leaves one row.
    const int nShown = std::max(0, std::min(n, (int)pItems->GetCount())) + 1;
    pCtrl->SetPopupMaxHeight(pCtrl->GetCharHeight() * nShown);
    return TRUE;
}

void ShiftDialogControls(wxWindow* pDialog, int dx, int dy)
{
    wxWindow* pAnchor = pDialog ? pDialog->FindWindow(IDC_DIALOG_ANCHOR) : nullptr;
    if (!pAnchor) return;
    const wxPoint before = pAnchor->GetPosition();
    pAnchor->Move(before.x + dx, before.y + dy);
    // Read back, not taken from dx and dy: wx treats a coordinate of -1 as "keep the present one",
    // and the buttons must follow the anchor's real shift.
    const wxPoint moved = pAnchor->GetPosition() - before;
    for (int nId : {(int)wxID_OK, (int)wxID_CANCEL, IDC_DIALOG_ANCHOR2, (int)wxID_HELP})
        if (wxWindow* p = pDialog->FindWindow(nId)) p->Move(p->GetPosition() + moved);
    for (wxWindow* pChild : pDialog->GetChildren())
        if (dynamic_cast<wxBookCtrlBase*>(pChild))
        {
            pChild->Move(pChild->GetPosition() + wxPoint(dx, dy));
            pDialog->SetSize(pDialog->GetSize() + wxSize(dx, dy));
            break;
        }
}

int DialogUnitsToPixelsX(wxWindow* pWnd, int n)
{
    return pWnd ? pWnd->ConvertDialogToPixels(wxSize(n, 0)).x : 0;
}

int DialogUnitsToPixelsY(wxWindow* pWnd, int n)
{
    return pWnd ? pWnd->ConvertDialogToPixels(wxSize(0, n)).y : 0;
}

void AddFontSizesToCombo(wxItemContainer* pCombo)
{
    if (!pCombo) return;
    for (const char* s : {"6", "8", "10", "12", "14", "18", "24", "36"})
        pCombo->Append(s);
}

namespace
{
int CollectFaceName(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM lParam)
{
    reinterpret_cast<std::vector<std::string>*>(lParam)->push_back(lf->lfFaceName);
    return 1;
}

int TakeFirstLogFont(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM lParam)
{
    *reinterpret_cast<LOGFONT*>(lParam) = *lf;
    return 0;
}
} // namespace

void FillFontNameCombo(wxItemContainer* pCombo, BOOL bUseToolbar)
{
    if (!pCombo) return;
    wxWindow* pToolbarBox = bUseToolbar ? FindToolbarControl(ID_FONT_NAME_COMBO) : nullptr;
    auto* pToolbarItems = dynamic_cast<wxItemContainer*>(pToolbarBox);
    // A box must not be copied onto itself: each Append would raise the count the loop runs to,
    // and it would never end.
    if (pToolbarItems && pToolbarItems != pCombo && pToolbarItems->GetCount() > 1)
    {
        for (unsigned i = 1; i < pToolbarItems->GetCount(); ++i)
            pCombo->Append(pToolbarItems->GetString(i));
        return;
    }
    CDC display;
    if (!display.CreateIC("DISPLAY")) return;
    std::vector<std::string> faces;
    display.EnumFontFamilies(nullptr, CollectFaceName, (LPARAM)&faces);
    for (const std::string& face : faces)
    {
        const wxString name = wxString::FromUTF8(face.c_str());
        if (pCombo->FindString(name, true) == wxNOT_FOUND) pCombo->Append(name);
    }
}

BOOL FindFontLogFont(const char* pszFace, LOGFONT& lf)
{
    // A null name would list the families, as FillFontNameCombo does, and the first one would pass
    // for a match.
    if (!pszFace || !*pszFace) return FALSE;
    CDC display;
    if (!display.CreateIC("DISPLAY")) return FALSE;
    LOGFONT found{};
    found.lfFaceName[0] = 0;
    display.EnumFontFamilies(pszFace, TakeFirstLogFont, (LPARAM)&found);
    if (!found.lfFaceName[0]) return FALSE;
    lf = found;
    return TRUE;
}

void CellHeightToCharHeight(LOGFONT& lf)
{
    if (lf.lfHeight <= 0) return;
    CDC display;
    CFont font;
    if (!display.CreateIC("DISPLAY") || !font.CreateFontIndirect(&lf)) return;
    display.SelectObject(&font);
    TEXTMETRIC tm{};
    // A cell height of 20 with an internal leading of 4 and an external one of 0 becomes 4 - 20 =
    // -16.
    if (display.GetTextMetrics(&tm))
        lf.lfHeight = tm.tmExternalLeading + tm.tmInternalLeading - lf.lfHeight;
    // The font is declared after the context and so destroyed first; it must be deselected by
    // then, since a GDI font is not to be deleted while selected.
    display.SelectStockObject(SYSTEM_FONT);
}

// --- Fitting texts into a width ---

namespace
{
constexpr const char* kEllipsis = "...";

int TextWidth(wxWindow& wnd, const std::string& text)
{
    return wnd.GetTextExtent(wxString::FromUTF8(text.c_str())).x;
}

// The lengths the text is cut back to, one word at a time: back over
// non-spaces to a space, over spaces, over the separators , - / : and over
// spaces again; reaching the start drops only the last character. Each
// step is answered from tables made once, so a long text costs one pass.
class CWordCuts
{
public:
    explicit CWordCuts(const std::string& s) : m_s(s)
    {
        const size_t n = s.size();
        m_wordStart.resize(n + 1), m_spaces.resize(n + 1), m_seps.resize(n + 1);
        // Entry p holds where a text of length p ends after that step; each builds on entry p - 1,
        // so the tables fill upwards.
        for (size_t p = 0; p <= n; ++p)
        {
            const char c = p ? s[p - 1] : 0;
            m_wordStart[p] = !p || c == ' ' ? p : m_wordStart[p - 1];
            m_spaces[p] = !p || c != ' ' ? p : m_spaces[p - 1];
            // strchr also finds the zero that ends its set, so a zero c has to be excluded
            // separately.
            m_seps[p] = !p || !std::strchr(",-/:", c) || !c ? p : m_seps[p - 1];
        }
    }
    size_t Next(size_t p) const
    {
        if (p == 0) return 0;
        // In "one, two" length 8 goes to 5, 4, 3 and stays 3, leaving "one"; from 3 the chain
        // reaches 0 and the cut is to 2, "on". The result is less than p for every p above 0,
        // which ends the loop in DropWordsToWidth.
        size_t i = m_spaces[m_seps[m_spaces[m_wordStart[p]]]];
        if (i != 0) return i;
        // The last character, not a byte of it.
        size_t q = p - 1;
        while (q > 0 && ((unsigned char)m_s[q] & 0xC0) == 0x80)
            --q;
        return q;
    }

private:
    const std::string& m_s;
    std::vector<size_t> m_wordStart, m_spaces, m_seps;
};

// No start longer than 4 characters a pixel is measured: none fits.
size_t ProbeLength(int nWidth)
{
    return (size_t)nWidth * 4 + 8;
}

// The longest length of the text whose start with "..." fits: the widths
// grow with the length, so a search halves the lengths in question.
size_t LongestFittingStart(wxWindow& wnd, const std::string& s, int nWidth)
{
    size_t lo = 0, hi = std::min(s.size(), ProbeLength(nWidth));
    while (lo < hi)
    {
        // Rounded up: with lo = 4 and hi = 5, rounding down would test 4 again and, on a fit,
        // never end.
        const size_t mid = lo + (hi - lo + 1) / 2;
        if (TextWidth(wnd, s.substr(0, mid) + kEllipsis) + 1 <= nWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// Words dropped from the end until the rest with "..." fits.
std::string DropWordsToWidth(wxWindow& wnd, const std::string& s, int nWidth)
{
    const size_t nFit = LongestFittingStart(wnd, s, nWidth);
    const CWordCuts cuts(s);
    size_t p = s.size();
    // At least one cut is made, as Compact calls this only for a text that does not fit. For "one,
    // two" and nFit = 6 the result is "one...".
    do
        p = cuts.Next(p);
    while (p > nFit);
    return s.substr(0, p) + kEllipsis;
}

// Whether the text fits, measured no further than it could: a start of 4
// characters a pixel that does not fit already settles it.
bool FitsWidth(wxWindow& wnd, const std::string& s, int nWidth)
{
    const size_t nProbe = ProbeLength(nWidth);
    if (s.size() > nProbe && TextWidth(wnd, s.substr(0, nProbe)) > nWidth) return false;
    return TextWidth(wnd, s) <= nWidth;
}

// A path keeps its file name: the folders after the first ones that fit
// give way to "...". Empty when not even ".../name" fits.
std::string ElidePathMiddle(wxWindow& wnd, const std::string& s, int nWidth)
{
    const size_t nLast = s.rfind('/');
    if (nLast == std::string::npos || nLast + 1 >= s.size()) return std::string();
    const std::string tail = s.substr(nLast);
    // Lengths that end just after a slash, rising, with 0 for no folder at all. "a/bb/c.txt" gives
    // 0 and 2, so the outcome is "a/.../c.txt" or ".../c.txt".
    std::vector<size_t> heads{0};
    for (size_t i = s.find('/'); i != std::string::npos && i < nLast; i = s.find('/', i + 1))
        heads.push_back(i + 1);
    auto fits = [&](size_t head)
    { return TextWidth(wnd, s.substr(0, head) + kEllipsis + tail) + 1 <= nWidth; };
    if (!fits(0)) return std::string();
    size_t lo = 0, hi = heads.size() - 1;
    while (lo < hi)
    {
        const size_t mid = lo + (hi - lo + 1) / 2;
        if (fits(heads[mid]))
            lo = mid;
        else
            hi = mid - 1;
    }
    return s.substr(0, heads[lo]) + kEllipsis + tail;
}

// The part shared by both helpers; bPath lets a path keep its file name.
bool Compact(CString& strText, wxWindow* pWnd, int nWidth, bool bPath)
{
    if (!pWnd || strText.IsEmpty()) return false;
    if (nWidth == -1) nWidth = pWnd->GetClientSize().x;
    const std::string s(strText.GetString());
    if (nWidth > 0 && FitsWidth(*pWnd, s, nWidth)) return false;
    // The test is >= and not >: the searches want one pixel to spare, so dots exactly as wide as
    // nWidth do not count as fitting.
    if (nWidth <= 0 || TextWidth(*pWnd, kEllipsis) >= nWidth)
    {
        strText.Empty();
        return true;
    }
    std::string out = bPath ? ElidePathMiddle(*pWnd, s, nWidth) : std::string();
    if (out.empty()) out = DropWordsToWidth(*pWnd, s, nWidth);
    strText = out.c_str();
    return true;
}
} // namespace

void CompactTextToWidth(CString& strText, wxWindow* pWnd, int nWidth)
{
    Compact(strText, pWnd, nWidth, true);
}

void SplitTextToTwoLines(const CString& strText, CString& strFirst, CString& strSecond,
                         wxWindow* pWnd, int nWidth)
{
    strFirst = strText;
    strSecond.Empty();
    // Without path treatment, so what remains before the dots is a plain start of strText and its
    // length tells where the second line begins.
    if (!Compact(strFirst, pWnd, nWidth, false)) return;
    // "Hello big..." has 12 characters, so 9 are kept and " world" goes on, trimmed. An emptied
    // first line gives 0, not -3, and the whole text moves on.
    const int nKept = std::max(0, strFirst.GetLength() - 3);
    strFirst = strFirst.Left(nKept);
    CString rest = strText.Mid(nKept);
    rest.TrimLeft();
    strSecond = rest;
    Compact(strSecond, pWnd, nWidth, false);
}

void PaintSurface(wxDC& dc, cairo_surface_t* pSurface, int x, int y)
{
    if (!pSurface) return;
    cairo_surface_flush(pSurface);
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (!gc) return;
    auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    // The source set below would otherwise stay in wx's own context; the save and restore pair
    // puts the old one back.
    cairo_save(cr);
    cairo_set_source_surface(cr, pSurface, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
}

void SizeOwnImage(int w, int h, cairo_surface_t*& pImage, CDC*& pDC)
{
    if (pImage && cairo_image_surface_get_width(pImage) == w &&
        cairo_image_surface_get_height(pImage) == h)
        return;
    // The context is attached to the image, so it goes first. Both pointers are owned by the
    // caller and must be null or valid on entry.
    delete pDC;
    pDC = nullptr;
    if (pImage) cairo_surface_destroy(pImage);
    pImage = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    pDC = new CDC;
    if (!pDC->AttachSurface(pImage))
    {
        delete pDC;
        pDC = nullptr;
    }
}
