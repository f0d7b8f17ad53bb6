/*
 * Reads and changes the font and alignment that the property bar works on. ChooseFormatTarget
 * ranks the possible targets, and the getters and Apply functions keep to that ranking. In text or
 * figure creation mode a missing working style ends the call instead of falling through to the
 * selection. Changing a working style also renews its stamp on the document, while an open editor
 * is reached through ShellWindows and needs no document.
 */
#include "editor/shell/commands/format_commands.h"

#include "editor/model/document/doc_fig_props.h"
#include "editor/model/objects/diagram_object.h"
#include "editor/model/flows/doc_flows.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/text/rich_text.h"
#include "platform/base/string_table.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// Set by the junction, picture and connector-label presets: the figure's
// text alignment is fixed and the alignment buttons leave it alone.
constexpr DWORD kFixedAlignBehavior = 0x100000;

// The working style a format command changes in the mode, null when none.
CFigStyle* WorkingStyle(CZarnDoc* pDoc, int nMode)
{
    if (!pDoc) return nullptr;
    if (nMode == UIMODE_TEXT) return pDoc->m_pCurLblStyle.get();
    if (nMode == UIMODE_CREATE_FIGURE) return pDoc->m_pCurFigStyle.get();
    return nullptr;
}
} // namespace

void RegisterFormatStrings()
{
    static std::once_flag once;
    // Lets this be called repeatedly, also from several threads, with a single registration.
    std::call_once(
        once,
        [] {
            RegisterStrings({{IDS_FONT_SIZE_RANGE, "Enter a font size between 4 and 128"}});
        });
}

FormatTarget ChooseFormatTarget(bool bEditorOpen, int nMode)
{
    // Tested first, so an open editor wins even while a creation mode is on.
    if (bEditorOpen) return FORMAT_TARGET_EDITOR;
    if (nMode == UIMODE_TEXT) return FORMAT_TARGET_LABEL_STYLE;
    if (nMode == UIMODE_CREATE_FIGURE) return FORMAT_TARGET_FIGURE_STYLE;
    return FORMAT_TARGET_SELECTION;
}

bool GetFormatSourceFont(CZarnDoc* pDoc, int nMode, bool bEditorOpen, LOGFONT& lf)
{
    if (bEditorOpen) return ShellWindows().GetViewTextFont(lf);
    if (!pDoc) return false;
    if (CFigStyle* pStyle = WorkingStyle(pDoc, nMode))
    {
        lf = pStyle->m_attribs.m_font.m_lf;
        return true;
    }
    if (nMode == UIMODE_TEXT || nMode == UIMODE_CREATE_FIGURE) return false;
    CFigure* pFig = pDoc->GetSelectedFig(5, 2);
    if (!pFig) return false;
    // One font stands for the whole selection; further selected figures with other fonts do not
    // show in the result.
    lf = pFig->m_attribs.m_font.m_lf;
    return true;
}

void ApplyFontChangeTo(LOGFONT& lf, const CFontChange& change)
{
    switch (change.kind)
    {
    case CFontChange::Weight:
        lf.lfWeight = change.nValue;
        break;
    case CFontChange::Italic:
        lf.lfItalic = change.nValue ? 1 : 0;
        break;
    case CFontChange::Underline:
        lf.lfUnderline = change.nValue ? 1 : 0;
        break;
    case CFontChange::Face:
        if (change.pszFace)
        {
            // strncpy writes no terminator when the name fills the count, so the last byte is set
            // by hand. A longer name is cut, and a null face leaves the record as it was.
            std::strncpy(lf.lfFaceName, change.pszFace, LF_FACESIZE - 1);
            lf.lfFaceName[LF_FACESIZE - 1] = 0;
        }
        break;
    case CFontChange::Size:
        // Font records keep their size in points (a character height).
        lf.lfHeight = -change.nValue;
        break;
    case CFontChange::Subscript:
    case CFontChange::Superscript:
        // Only the text editor keeps these, per character.
        break;
    case CFontChange::Color:
        // A font record has no colour: the text colour commands set it.
        break;
    }
}

FormatTarget ApplyFontChange(CZarnDoc* pDoc, int nMode, bool bEditorOpen, const CFontChange& change)
{
    const FormatTarget target = ChooseFormatTarget(bEditorOpen, nMode);
    if (target == FORMAT_TARGET_EDITOR)
        return ShellWindows().ApplyViewTextFont(change) ? target : FORMAT_TARGET_NONE;
    // These kinds are turned away before a style is touched: ApplyFontChangeTo ignores them, and
    // the stamp would be renewed for nothing.
    if (!pDoc || change.kind == CFontChange::Subscript || change.kind == CFontChange::Superscript ||
        change.kind == CFontChange::Color)
        return FORMAT_TARGET_NONE;
    if (CFigStyle* pStyle = WorkingStyle(pDoc, nMode))
    {
        ApplyFontChangeTo(pStyle->m_attribs.m_font.m_lf, change);
        // The style bar's sample of the style is drawn again.
        (nMode == UIMODE_TEXT ? pDoc->m_lblStyleStamp : pDoc->m_figStyleStamp).Renew();
        return target;
    }
    if (target != FORMAT_TARGET_SELECTION) return FORMAT_TARGET_NONE;

    // Each selected figure with text keeps its own font and changes only the
    // one attribute in every run of its text, all in one undo step.
    const int nBold = change.kind == CFontChange::Weight ? (change.nValue >= 700 ? 1 : 0) : -1;
    const int nItalic = change.kind == CFontChange::Italic ? (change.nValue ? 1 : 0) : -1;
    const int nUnderline = change.kind == CFontChange::Underline ? (change.nValue ? 1 : 0) : -1;
    const int nSize = change.kind == CFontChange::Size ? change.nValue : 0;
    const char* pszFace = change.kind == CFontChange::Face ? change.pszFace : nullptr;
    const int nApplied =
        ApplyFontToSelection(*pDoc, nBold, nItalic, nUnderline, nSize, pszFace, (COLORREF)-1);
    return nApplied ? target : FORMAT_TARGET_NONE;
}

int FontPointSize(const LOGFONT& lf)
{
    // Heights of -12 and 12 both give 12.
    return lf.lfHeight < 0 ? -(int)lf.lfHeight : (int)lf.lfHeight;
}

int ParseTypedFontSize(const char* pszText)
{
    if (!pszText) return 0;
    while (*pszText == ' ')
        ++pszText;
    char* pEnd = nullptr;
    const long n = std::strtol(pszText, &pEnd, 10);
    if (pEnd == pszText) return 0;
    while (*pEnd == ' ')
        ++pEnd;
    // Anything but spaces after the number refuses the whole text: 12 followed by a space gives
    // 12, while 12pt and 12.5 give 0.
    if (*pEnd) return 0;
    // A number too large for a long comes back from strtol as the limit and fails this test too.
    // The cast to int is reached only for values in range.
    return n >= kMinTypedFontSize && n <= kMaxTypedFontSize ? (int)n : 0;
}

WORD AlignBitOfCommand(UINT nCommand)
{
    static const WORD bits[] = {0x04, 0x02, 0x01, 0x40, 0x20, 0x10};
    // The range test guards the index: 36508 reads bits[3] and gives 0x40, while 36511 gives 0.
    return nCommand >= 36505 && nCommand <= 36510 ? bits[nCommand - 36505] : 0;
}

bool GetFormatSourceAlign(CZarnDoc* pDoc, int nMode, bool bEditorOpen, WORD& wAlign)
{
    if (bEditorOpen) return ShellWindows().GetViewTextAlign(wAlign);
    if (!pDoc) return false;
    if (CFigStyle* pStyle = WorkingStyle(pDoc, nMode))
    {
        wAlign = pStyle->m_attribs.m_wTextFormat;
        return true;
    }
    if (nMode == UIMODE_TEXT || nMode == UIMODE_CREATE_FIGURE) return false;
    CFigure* pFig = pDoc->GetSelectedFig(5, 2);
    // A first figure with fixed alignment counts as no source at all, even when others in the
    // selection could be aligned.
    if (!pFig || (pFig->m_attribs.m_dwBehavior[0] & kFixedAlignBehavior)) return false;
    wAlign = pFig->m_attribs.m_wTextFormat;
    return true;
}

FormatTarget ApplyTextAlign(CZarnDoc* pDoc, int nMode, bool bEditorOpen, WORD wAlign)
{
    const FormatTarget target = ChooseFormatTarget(bEditorOpen, nMode);
    if (target == FORMAT_TARGET_EDITOR)
        return ShellWindows().ApplyViewTextAlign(wAlign) ? target : FORMAT_TARGET_NONE;
    // Zero names no alignment bit, so styles and figures refuse it. The editor branch above has
    // already passed its value on.
    if (!pDoc || !wAlign) return FORMAT_TARGET_NONE;
    if (CFigStyle* pStyle = WorkingStyle(pDoc, nMode))
    {
        pStyle->m_attribs.SetTextAlign(wAlign, nMode == UIMODE_TEXT);
        (nMode == UIMODE_TEXT ? pDoc->m_lblStyleStamp : pDoc->m_figStyleStamp).Renew();
        return target;
    }
    if (target != FORMAT_TARGET_SELECTION || !pDoc->GetSelectedFig(5, 2)) return FORMAT_TARGET_NONE;
    // No result is looked at here, so reporting the selection as the target rests on the test
    // above having found a figure.
    SetSelTextFormat(*pDoc, wAlign);
    return target;
}
