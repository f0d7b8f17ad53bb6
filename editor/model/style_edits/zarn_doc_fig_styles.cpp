// Editing the figure and label styles of a document: adding, replacing,
// masked edits of one or every style of a kind, renaming and deleting, and
// bringing the figures bound to a style along. Style edits are not undo
// steps: each empties the undo buffer first, since the recorded steps could
// not be played back over the changed styles. The style bar, the toolbar
// style pickers and the style menus hear of the change through the shell
// and through the kind's change stamp.
#include "editor/model/common/diag_log.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/common/library.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "platform/base/string_table.h"

#include <vector>

namespace
{
// AddNewFigStyle registers an English text under this id when the string table has none for it.
constexpr UINT IDS_CANT_ADD_FIG_STYLE = 438;
constexpr int kStyleKindFigure = 0;
constexpr int kStyleKindLabel = 1;

// Lets callers build a CString from a pointer that may be null; null then reads as empty text.
const char* OrEmpty(const char* psz)
{
    return psz ? psz : "";
}

// A category shown as "(no category)" is stored empty.
CString StoredFigCategory(const char* pszCategory)
{
    CString s = OrEmpty(pszCategory);
    if (s == NoCategoryName()) s.Empty();
    return s;
}

// Null gives empty text, and longer text keeps its first nMax characters. ReplaceFigStyle stores
// its texts in this form and also uses it to compare the new category with the stored one.
CString CutFigStyleText(const char* psz, int nMax)
{
    CString s = OrEmpty(psz);
    if (s.GetLength() > nMax) s = s.Left(nMax);
    return s;
}

// The style bar and pickers, when the document is the active one.
IStyleBarHooks* ActiveFigShellFor(const CZarnDoc* pDoc)
{
    // Null for a document in the background, so that callers skip the style bar and pickers, which
    // belong to the active document.
    return GetActiveDoc() == pDoc ? &StyleBarHooks() : nullptr;
}

// Gives -1 when the document, the symbol library or the symbol is missing. UpdateStyle accepts
// only kinds above 0, so a missing symbol never counts as a match there.
int ShapeKindOf(const CZarnDoc* pDoc, int nSymbol)
{
    const CFigSymbolsLibrary* pSymbols = pDoc ? pDoc->GetFigSymbols() : nullptr;
    const CFigureSymbol* pSymbol = pSymbols ? pSymbols->GetSymbol(nSymbol) : nullptr;
    return pSymbol ? pSymbol->m_nShapeKind : -1;
}

// The outline of the picture, traced when the user wants hot zones that
// follow pictures and the program can trace; false otherwise.
bool TracePictureOutline(CZarnDoc& doc, int nType, DWORD hPicture, std::vector<POINT>& pts)
{
    const PictureOutlineFn pfn = GetPictureOutlineTracer();
    if (!ZarnSettings().NonRectBounds || !pfn) return false;
    // The buffer is made as large as the limit given to the tracer and cut to the real count
    // afterwards. When tracing fails it keeps its full size, so callers must go by the result and
    // not by the size of pts.
    pts.resize(kMaxOutlinePoints);
    const int n = pfn(doc, nType, hPicture, pts.data(), kMaxOutlinePoints);
    if (n <= 0) return false;
    pts.resize(n);
    return true;
}

// Without a traced outline the style's hot zone stays as it was.
void TraceStyleHotZone(CZarnDoc& doc, CFigStyle& style)
{
    std::vector<POINT> pts;
    if (TracePictureOutline(doc, style.m_attribs.m_nPictureType, style.m_attribs.m_hPicture, pts))
        style.SetHotZonePoints((int)pts.size(), pts.data());
}
} // namespace

// Gives the style shared by all selected figures of one kind, labels or plain figures, and -1 when
// there is none. Figures with styles 4 and 4 give 4, while 4 and 7 give -1, as does a single
// figure without a style. Other objects and figures of the other kind are passed over.
int GetSelectionStyle(const CZarnDoc& doc, BOOL bLabel)
{
    if (!doc.m_pSelList) return -1;
    int nStyle = -1;
    bool bFirst = true;
    for (POSITION pos = doc.m_pSelList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pSelList->GetNextObj(pos);
        if (!pObj || pObj->GetKind() != OBJKIND_FIGURE) continue;
        const auto* pFig = static_cast<const CFigure*>(pObj);
        // Both flags are reduced to true or false before comparing, since a BOOL may hold any
        // nonzero value for true.
        if ((pFig->m_bLabel != 0) != (bLabel != 0)) continue;
        if (pFig->m_nStyle == -1) return -1;
        if (bFirst)
            nStyle = pFig->m_nStyle;
        else if (pFig->m_nStyle != nStyle)
            return -1;
        bFirst = false;
    }
    return nStyle;
}

// Adds the style to the library, finds it again by name and then brings the lists, the label menu
// and the style bar up to date. Returns 1 when the style was added and found, otherwise 0.
// Connection points and texts go straight to the library, but the attributes go as a local copy.
int AddNewFigStyle(CZarnDoc& doc, const CFigAttribs* pAttribs, const char* pszName, BOOL bHasButton,
                   BOOL bInMenu, BOOL bLabel, const char* pszDescription, const char* pszCategory,
                   int nWidth, int nHeight, const char* pszDefaultText, const char* pszTextInits,
                   const CConPtList* pConPts, BOOL bAutoLabel, const char* pszAutoLabelText)
{
    CFigStylesLibrary* pStyles = doc.GetFigStyles();
    if (!pStyles) return 0;
    doc.ClearUndoBuffer();
    const CString category = StoredFigCategory(pszCategory);
    if (bLabel)
        doc.m_lblStyleStamp.Renew();
    else
    {
        doc.m_figStyleStamp.Renew();
        pStyles->SetModified();
    }
    // Must be counted before the add: zero means that this is the first style of its kind, which
    // makes the bar rebuild below get TRUE whether or not the style has a button.
    const int nBefore = bLabel ? pStyles->CountLabelStyles() : pStyles->CountFigStyles();
    CFigAttribs attribs;
    if (pAttribs) attribs.Assign(*pAttribs);
    if (pAttribs && attribs.HasPicture())
    {
        DiagLog("SMEM            From CZarnDoc::AddNewFigStyle()\n");
        doc.RegisterGraphic(attribs.m_nPictureType, attribs.m_hPicture);
    }
    // A caller without attributes is passed on as null, not as the default-built local copy.
    if (!pStyles->AddNamedStyle(pAttribs ? &attribs : nullptr, pszName, bHasButton, bInMenu, bLabel,
                                pszDescription, category, nWidth, nHeight, pszDefaultText,
                                pszTextInits, pConPts, bAutoLabel, pszAutoLabelText))
    {
        if (!LoadStringText(IDS_CANT_ADD_FIG_STYLE))
            RegisterString(IDS_CANT_ADD_FIG_STYLE, "Unable to add another figure style");
        // Without a shell the failure goes unreported on screen, and the caller learns of it only
        // from the 0.
        if (IZarnShell* pShell = GetZarnShell())
            pShell->MessageBox(LoadStringText(IDS_CANT_ADD_FIG_STYLE), MB_OK | MB_ICONWARNING);
        return 0;
    }
    // The add is tested only for success, so the index of the new style has to be looked up by its
    // name.
    const int nIndex = pStyles->FindByName(OrEmpty(pszName));
    CFigStyle* pStyle = pStyles->GetFigStyle(nIndex);
    if (!pStyle) return 0;
    if (pStyle->m_attribs.HasPicture()) TraceStyleHotZone(doc, *pStyle);
    BOOL bChanged = FALSE;
    doc.SyncStyleLists(&bChanged);
    if (bLabel) doc.m_lblMenu.MeasureAll(*pStyles);
    // The condition of the choice is the whole "nBefore == 0 || bChanged", because || binds
    // tighter than the question mark. Only when both are false does the style's own button flag
    // decide.
    if (IStyleBarHooks* pShell = ActiveFigShellFor(&doc))
        if (pShell->HasStyleBar())
            pShell->RebuildStyleBar(nBefore == 0 || bChanged ? TRUE : pStyle->m_bHasButton, FALSE);
    return 1;
}

// Overwrites a style in place, so its index and name stay and figures need no renumbering.
// Pictures are exchanged first, then the flags are compared with their old values, then the fields
// are written, and only then are lists, style bar and figures updated.
int ReplaceFigStyle(CZarnDoc& doc, int nIndex, const CFigAttribs* pAttribs, BOOL bHasButton,
                    BOOL bInMenu, BOOL bLabel, const char* pszDescription, const char* pszCategory,
                    int nWidth, int nHeight, const char* pszDefaultText, const char* pszTextInits,
                    const CConPtList* pConPts, BOOL bAutoLabel, const char* pszAutoLabelText)
{
    CFigStylesLibrary* pStyles = doc.GetFigStyles();
    // A bad index is refused like a missing style: no count that a caller
    // could take for success.
    if (!pStyles || !pAttribs || nIndex < 0 || nIndex >= pStyles->GetCount()) return 0;
    CFigStyle* pStyle = pStyles->GetFigStyle(nIndex);
    if (!pStyle) return 0;
    doc.ClearUndoBuffer();
    const CString category = StoredFigCategory(pszCategory);
    if (bLabel)
        doc.m_lblStyleStamp.Renew();
    else
    {
        doc.m_figStyleStamp.Renew();
        pStyles->SetModified();
    }
    // Both hold results worked out for the old contents, so they are dropped along with them.
    pStyle->ResetUmlKind();
    pStyle->m_imageCache.Clear();
    // Has to be read before the attributes are overwritten: UpdateStyle needs the old symbol to
    // recognise figures that carry a reshaped copy of it.
    const int nPrevSymbol = pStyle->m_attribs.m_nSymbol;

    // With a copy, the new values stay intact even if pAttribs points into this very style, whose
    // picture handle is cleared below before the assignment.
    CFigAttribs attribs;
    attribs.Assign(*pAttribs);
    CFigAttribs& own = pStyle->m_attribs;
    // A picture is the same only when type and handle both match. It is then neither unregistered
    // nor registered, so the style keeps the one registration it has. Going from handle 0x20 to
    // 0x24 releases the first and registers the second.
    const bool bNewPicture =
        attribs.HasPicture() &&
        (attribs.m_nPictureType != own.m_nPictureType || attribs.m_hPicture != own.m_hPicture);
    // Also runs when the new attributes have no picture but the old ones do, since type or handle
    // then differ. The hot zone goes too, because it was traced from the picture being released.
    if (own.HasPicture() &&
        (attribs.m_nPictureType != own.m_nPictureType || attribs.m_hPicture != own.m_hPicture))
    {
        DiagLog("SMEM            From CZarnDoc::ReplaceFigStyle()\n");
        doc.UnregisterGraphic(own.m_nPictureType, own.m_hPicture);
        DiagLog("GMEM  WMF Handle %04X freed in ReplaceFigStyle\n", (unsigned)own.m_hPicture);
        own.m_hPicture = 0;
        pStyle->FreeHotZone();
    }
    if (bNewPicture)
    {
        DiagLog("SMEM            From CZarnDoc::ReplaceFigStyle()\n");
        doc.RegisterGraphic(attribs.m_nPictureType, attribs.m_hPicture);
    }
    // Both comparisons must come before the fields are written below, or old and new would always
    // be equal.
    BOOL bRebuild = pStyle->m_bHasButton != bHasButton || pStyle->m_bLabel != bLabel;
    // The new category is cut before comparing because the stored one was cut as well. Otherwise a
    // category over the limit would look changed at each replace.
    const bool bNames = pStyle->m_bHasButton != bHasButton || pStyle->m_bInMenu != bInMenu ||
                        pStyle->m_strCategory != CutFigStyleText(category, CStyle::kMaxCategory);

    own.Assign(attribs);
    // Traced only after the assignment, since the tracing reads the picture from the style's own
    // attributes.
    if (bNewPicture) TraceStyleHotZone(doc, *pStyle);
    pStyle->m_nWidth = nWidth;
    pStyle->m_nHeight = nHeight;
    // An empty point list is handled like no list at all.
    pStyle->m_conPts.SetListCopy(pConPts && pConPts->GetCount() > 0 ? pConPts : nullptr);
    pStyle->m_bHasButton = bHasButton;
    pStyle->m_bInMenu = bInMenu;
    pStyle->m_bLabel = bLabel;
    pStyle->m_strDescription = CutFigStyleText(pszDescription, CStyle::kMaxDescription);
    pStyle->m_strCategory = CutFigStyleText(category, CStyle::kMaxCategory);
    pStyle->m_strDefaultText = CutFigStyleText(pszDefaultText, 512);
    pStyle->m_strTextInits = CutFigStyleText(pszTextInits, kMaxFigTextInits);
    pStyle->m_bAutoLabel = bAutoLabel;
    pStyle->m_strAutoLabelText = CutFigStyleText(pszAutoLabelText, 512);

    // The name lists are synchronised only when the button flag, the menu flag or the category
    // changed. For a label such a change also forces the style bar to be rebuilt.
    if (bNames)
    {
        BOOL bChanged = FALSE;
        doc.SyncStyleLists(&bChanged);
        if (bLabel) bRebuild = TRUE;
    }
    // Done for each label replace, not just when the lists changed, because new attributes alone
    // can alter the size of a menu entry.
    if (bLabel) doc.m_lblMenu.MeasureAll(*pStyles);
    if (IStyleBarHooks* pShell = ActiveFigShellFor(&doc))
    {
        if (pShell->HasStyleBar())
        {
            // When neither the button flag nor the kind of the style changed, redrawing its one
            // button is enough.
            if (bRebuild)
                pShell->RebuildStyleBar(TRUE, FALSE);
            else
                pShell->InvalidateStyleButton(bLabel ? kStyleKindLabel : kStyleKindFigure, nIndex);
        }
        pShell->RefreshStylePicker(bLabel ? ID_LBLSTYLE_PICKER : ID_FIGSTYLE_PICKER, nIndex);
    }
    // The first call restyles the bound figures. The second also reaches unbound figures that
    // still use the style's connection points, which UpdateStyle leaves alone.
    UpdateStyleUsers(doc, nIndex, nPrevSymbol);
    UpdateFigsOfStyle(doc, nIndex);
    return 1;
}

// Call this after the style has changed, with the symbol it had before. The document is marked
// modified even when the index names no style.
void UpdateStyleUsers(CZarnDoc& doc, int nIndex, int nPrevSymbol)
{
    doc.SetModifiedFlag(TRUE);
    CFigStyle* pStyle = doc.m_pFigStyles ? doc.m_pFigStyles->GetFigStyle(nIndex) : nullptr;
    if (!pStyle) return;
    // A copy: a figure's update may register pictures and so touch the table.
    CFigAttribs attribs;
    attribs.Assign(pStyle->m_attribs);
    RefreshFigsOfStyle(doc, &attribs, nIndex, nPrevSymbol);
}

// Walks all objects and repaints only the figures that changed. UpdateStyle itself checks whether
// a figure belongs to the style and is bound to it, so any figure may be handed to it.
void RefreshFigsOfStyle(CZarnDoc& doc, const CFigAttribs* pAttribs, int nIndex, int nPrevSymbol)
{
    if (!doc.m_pObjList) return;
    const CFigStyle* pStyle = doc.m_pFigStyles ? doc.m_pFigStyles->GetFigStyle(nIndex) : nullptr;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (!pObj || pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        CRect rcOld;
        // The old rectangle has to be read before the change. If a figure drawn from 0 to 100
        // shrinks to 0 to 60, only the old rectangle covers the strip from 60 to 100 that must be
        // cleared.
        pFig->GetDrawRect(rcOld);
        bool bChanged = false;
        // A bound figure with several text boxes gets its whole text set again with the style's
        // current text inits. It then counts as changed whatever UpdateStyle returns.
        if (pStyle && pFig->m_nStyle == nIndex && pFig->m_attribs.m_bBindToStyle &&
            pFig->GetTextBoxCount() > 1)
        {
            CString text;
            pFig->GetText(text);
            pFig->SetTexts(text, pStyle->m_strTextInits);
            bChanged = true;
        }
        if (UpdateStyle(*pFig, pAttribs, nIndex, nPrevSymbol)) bChanged = true;
        if (!bChanged) continue;
        doc.UpdateAllViews(nullptr, 1, &rcOld);
        // The connectors are recalculated after the figure has its new shape and size, then
        // invalidated so that they are drawn at their new places.
        doc.InvalidateObj(pFig);
        doc.RecalcConsAtFig(pFig);
        doc.InvalidateConsAtFig(pFig);
        doc.UpdateStaples(FALSE);
        CRect rcNew;
        pFig->GetDrawRect(rcNew);
        doc.UpdateAllViews(nullptr, 1, &rcNew);
    }
    doc.SetModifiedFlag(TRUE);
}

// Recalculates the connectors at figures of the style, bound or not, after the style's connection
// points may have changed.
void UpdateFigsOfStyle(CZarnDoc& doc, int nIndex)
{
    if (!doc.m_pObjList || nIndex < 0) return;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (!pObj || pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        // Figures for which GetList(TRUE) yields a list do not depend on the style's points, so
        // their connectors can stay.
        if (pFig->m_nStyle != nIndex || pFig->m_conPts.GetList(TRUE)) continue;
        doc.RecalcConsAtFig(pFig);
        doc.InvalidateConsAtFig(pFig);
    }
}

// Copies the attributes into one figure and returns 1, or returns 0 and leaves the figure as it
// was when it is not a bound figure of that style.
int UpdateStyle(CFigure& fig, const CFigAttribs* pAttribs, int nStyle, int nPrevSymbol)
{
    // The test for -1 is needed on its own: a figure without a style also carries -1 and would
    // otherwise match.
    if (nStyle == -1 || nStyle != fig.m_nStyle || !fig.m_attribs.m_bBindToStyle || !pAttribs ||
        !fig.GetDocument())
        return 0;
    // The old picture must be unregistered before the assignment overwrites its type and handle,
    // the only record of it in the figure. The new picture is registered further down.
    if (fig.HasPicture())
    {
        DiagLog("SMEM  From CFigure::UpdateStyle()\n");
        fig.GetDocument()->UnregisterGraphic(fig.m_attribs.m_nPictureType,
                                             fig.m_attribs.m_hPicture);
        fig.m_attribs.m_hPicture = 0;
        fig.m_attribs.m_nPictureType = 0;
    }
    const int nOwnSymbol = fig.m_attribs.m_nSymbol, nOwnIcon = fig.m_attribs.m_nIcon;
    fig.m_attribs.Assign(*pAttribs);
    // A figure whose symbol is a reshaped copy of the style's shape keeps it.
    const int nKind = ShapeKindOf(fig.GetDocument(), nOwnSymbol);
    // The comparison is with the symbol the style had before, not the one it gets now. If the
    // figure's symbol has shape kind 3 and so had the style's old one, the figure keeps its symbol
    // and icon and takes over the rest. With kinds 3 and 5 it takes the new symbol as well. Kinds
    // 0 and -1 never match.
    if (nKind > 0 && nKind == ShapeKindOf(fig.GetDocument(), nPrevSymbol))
    {
        fig.m_attribs.m_nSymbol = nOwnSymbol;
        fig.m_attribs.m_nIcon = nOwnIcon;
    }
    if (fig.HasPicture())
    {
        DiagLog("SMEM  From CFigure::UpdateStyle()\n");
        fig.GetDocument()->RegisterGraphic(fig.m_attribs.m_nPictureType, fig.m_attribs.m_hPicture);
        std::vector<POINT> pts;
        if (TracePictureOutline(*fig.GetDocument(), fig.m_attribs.m_nPictureType,
                                fig.m_attribs.m_hPicture, pts))
            fig.SetHotZonePoints((int)pts.size(), pts.data());
    }
    fig.m_umlKind = -1;
    fig.WrapTextsToBoxes();
    // The figure is fitted again into the bounds it had. They are handed over as a copy, so
    // changes to the figure's own bounds during the fit do not disturb the target.
    CRect rc = fig.m_rcBounds;
    fig.FitToRect(rc, rc.Height(), rc.Width(), TRUE);
    return 1;
}

// Works in two steps around the removal of a style. Mode 1 comes before it and cuts the figure
// loose while the style still exists; the other mode comes after it and corrects the index.
void FixStyleIndex(CFigure& fig, int nStyle, int nMode)
{
    if (nMode == 1)
    {
        // Unbound figures of the style also inherit its points: every one
        // keeps its own copy, so that no connector loses its point.
        if (fig.m_nStyle != nStyle) return;
        fig.m_attribs.m_bBindToStyle = 0;
        fig.m_conPts.MakeOwnCopy();
        return;
    }
    // After style 4 is deleted, a figure with style 4 gets -1, one with 6 gets 5, and one with 2
    // returns without being linked again.
    if (fig.m_nStyle == nStyle)
        fig.m_nStyle = -1;
    else if (fig.m_nStyle > nStyle)
        --fig.m_nStyle;
    else
        return;
    // The link to the style's connection points goes by the index, so it is renewed for each
    // figure whose index moved.
    fig.LinkStyleConPts();
}

void FixStyleIndexes(CZarnDoc& doc, int nIndex, int nMode)
{
    if (!doc.m_pObjList) return;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj && pObj->GetKind() == OBJKIND_FIGURE)
            FixStyleIndex(*static_cast<CFigure*>(pObj), nIndex, nMode);
    }
}

// Changes only the style, the name lists and the label menu. The figures bound to the style are
// not touched, so the caller has to follow up with UpdateStyleUsers, as ApplyStyleMaskToStyles
// does. The undo buffer is emptied even when the mask turns out to be empty.
void ApplyStyleMask(CZarnDoc& doc, CFigStyle* pTarget, const CFigStyle* pSource,
                    const CFigStyleMask* pMask)
{
    doc.ClearUndoBuffer();
    if (!pTarget || !pSource || !pMask || pMask->CountSet() == 0) return;
    CopyMasked(*pTarget, *pSource, *pMask);
    // Of the masked fields, category, button flag and menu flag are the ones that decide where a
    // style is listed.
    if (pMask->m_bStyleFlags[FSMASK_CATEGORY] || pMask->m_bStyleFlags[FSMASK_HASBUTTON] ||
        pMask->m_bStyleFlags[FSMASK_INMENU])
        doc.SyncStyleLists(nullptr);
    if (pTarget->m_bLabel && doc.m_pFigStyles) doc.m_lblMenu.MeasureAll(*doc.m_pFigStyles);
    doc.SetModifiedFlag(TRUE);
}

// An index of -3 stands for every style of the source's kind; another index means that one style,
// and only if it is of the same kind. The source is not const because its fill type is changed for
// a moment in the loop below.
void ApplyStyleMaskToStyles(CZarnDoc& doc, int nIndex, CFigStyle* pSource,
                            const CFigStyleMask* pMask)
{
    CFigStylesLibrary* pStyles = doc.GetFigStyles();
    if (!pSource || !pMask || !pStyles) return;
    const BOOL bLabel = pSource->m_bLabel;
    if (bLabel)
        doc.m_lblStyleStamp.Renew();
    else
    {
        doc.m_figStyleStamp.Renew();
        pStyles->SetModified();
    }
    // Copies into one style and brings its button and figures along.
    auto applyTo = [&](int i, const CFigStyleMask& mask)
    {
        // Needs no null check, since both places that call applyTo have looked the style up
        // already.
        CFigStyle* pStyle = pStyles->GetFigStyle(i);
        // The button flag and the symbol are read before the mask is applied, which may overwrite
        // them.
        const BOOL bHadButton = pStyle->m_bHasButton;
        const int nPrevSymbol = pStyle->m_attribs.m_nSymbol;
        ApplyStyleMask(doc, pStyle, pSource, &mask);
        if (IStyleBarHooks* pShell = ActiveFigShellFor(&doc))
        {
            if (mask.m_bStyleFlags[FSMASK_HASBUTTON] && bHadButton != pSource->m_bHasButton)
                pShell->RebuildStyleBar(TRUE, FALSE);
            else if (pShell->HasStyleBar())
                pShell->InvalidateStyleButton(bLabel ? kStyleKindLabel : kStyleKindFigure, i);
        }
        UpdateStyleUsers(doc, i, nPrevSymbol);
    };
    if (nIndex != -3)
    {
        const CFigStyle* pStyle = pStyles->GetFigStyle(nIndex);
        // A single style takes the mask exactly as given; the fill rule below holds only when all
        // styles are edited.
        if (pStyle && (pStyle->m_bLabel != 0) == (bLabel != 0)) applyTo(nIndex, *pMask);
        return;
    }
    for (int i = 0; i < pStyles->GetCount(); ++i)
    {
        CFigStyle* pStyle = pStyles->GetFigStyle(i);
        if (!pStyle || (pStyle->m_bLabel != 0) != (bLabel != 0)) continue;
        // The fill rule: a transparent symbol style keeps its transparency,
        // and a transparent picture style given a solid colour becomes flat
        // so that the colour shows.
        CFigStyleMask mask = *pMask;
        // Remembered because the rule below may switch the source to a flat fill for one style. It
        // is put back after each style, so the next one is judged and filled from the original
        // source.
        const int nSourceFill = pSource->m_attribs.m_fill.m_nFillType;
        if (const CFigureSymbol* pSymbol = pStyle->GetSymbolDef(&doc))
        {
            const bool bTransparent = pStyle->m_attribs.m_fill.m_nFillType == FILL_TRANSPARENT;
            if (!pStyle->m_attribs.HasPicture() && bTransparent)
                mask.m_fillMask.m_bSettings = 0;
            else if (!bLabel && !pSymbol->HasBracketName() && pStyle->m_attribs.HasPicture() &&
                     bTransparent && mask.m_fillMask.m_bColor && !mask.m_fillMask.m_bSettings)
            {
                // With only the colour masked, the style would take the colour but stay
                // transparent. Turning on the settings as well, with the source set to flat, makes
                // the fill type come along.
                mask.m_fillMask.m_bSettings = 1;
                pSource->m_attribs.m_fill.m_nFillType = FILL_FLAT;
            }
        }
        applyTo(i, mask);
        pSource->m_attribs.m_fill.m_nFillType = nSourceFill;
    }
}

// Returns 1 when the style has the wanted name already, without touching anything, and 0 for an
// empty name, a missing style or a name that is taken.
int RenameFigStyle(CZarnDoc& doc, int nIndex, const char* pszName)
{
    if (nIndex < 0 || !pszName || !*pszName) return 0;
    CFigStylesLibrary* pStyles = doc.GetFigStyles();
    CFigStyle* pStyle = pStyles ? pStyles->GetFigStyle(nIndex) : nullptr;
    if (!pStyle) return 0;
    if (pStyle->m_strName == pszName) return 1;
    if (pStyles->FindByName(pszName) != -1) return 0;
    // The lists keep names: they hold on to the style by index across the
    // rename and take its new name back.
    std::vector<CStyleButtonList*> buttons = {&doc.m_lblButtons, &doc.m_figButtons};
    // The restore lists take part only when they are defined.
    if (doc.m_lblButtonsRestore.IsDefined()) buttons.push_back(&doc.m_lblButtonsRestore);
    if (doc.m_figButtonsRestore.IsDefined()) buttons.push_back(&doc.m_figButtonsRestore);
    // Must happen while the old name is still in the table. After the rename a list entry with the
    // old name would no longer find its style.
    for (CStyleButtonList* pList : buttons)
        pList->Resolve(*pStyles, false);
    doc.m_lblMenu.ResolveAll(*pStyles, false);
    doc.m_figMenu.ResolveAll(*pStyles, false);
    pStyle->m_strName = pszName;
    pStyle->ResetUmlKind();
    // Writes names back from the indexes resolved above, so each list now holds the new name.
    for (CStyleButtonList* pList : buttons)
        pList->FillNames(*pStyles);
    doc.m_lblMenu.FillNamesAll(*pStyles);
    doc.m_figMenu.FillNamesAll(*pStyles);
    doc.ClearUndoBuffer();
    if (IStyleBarHooks* pShell = &StyleBarHooks(); pShell->HasStyleBar())
    {
        pShell->RebuildStyleBar(FALSE, FALSE);
        if (pStyle->m_bLabel && pStyle->m_bHasButton)
            pShell->InvalidateStyleButton(kStyleKindLabel, nIndex);
    }
    return 1;
}

// Unbinds the figures while the style still exists, removes it, renumbers the figures and then
// drops its name from the menus and settings of the document. Returns 0 when the index names no
// style or the library refuses the removal.
int DeleteFigStyle(CZarnDoc& doc, int nIndex)
{
    CFigStylesLibrary* pStyles = doc.GetFigStyles();
    CFigStyle* pStyle = pStyles ? pStyles->GetFigStyle(nIndex) : nullptr;
    if (!pStyle) return 0;
    doc.ClearUndoBuffer();
    const bool bLabel = pStyle->m_bLabel != 0;
    (bLabel ? doc.m_lblStyleStamp : doc.m_figStyleStamp).Renew();
    pStyles->SetModified();
    // Counted before the removal, so 1 means that the last style of its kind is going and the bar
    // must be rebuilt even if the style has no button.
    const int nOfKind = bLabel ? pStyles->CountLabelStyles() : pStyles->CountFigStyles();
    BOOL bRebuild = pStyle->m_bHasButton || nOfKind == 1;

    // The current style of the kind follows the renumbering; the kinds are
    // read from the table as it stands before the removal.
    int& nCur = bLabel ? doc.m_nCurLblStyle : doc.m_nCurFigStyle;
    auto isOtherKind = [&](int i)
    {
        const CFigStyle* p = pStyles->GetFigStyle(i);
        return !p || (p->m_bLabel != 0) != bLabel;
    };
    if (nCur == nIndex)
        nCur = -1;
    else if (nIndex < nCur)
    {
        --nCur;
        while (nCur > 0 && isOtherKind(nCur))
            --nCur;
        if (nCur < 0 || (nCur == 0 && isOtherKind(0))) nCur = -1;
    }

    // Has to precede the removal, because the figures copy the connection points they have been
    // sharing with the style.
    FixStyleIndexes(doc, nIndex, 1);
    // The name is copied because pStyle must not be used once the library has deleted the style,
    // yet the menus and settings below are searched by name.
    const CString name = pStyle->m_strName;
    if (!pStyles->Delete(nIndex)) return 0;
    FixStyleIndexes(doc, nIndex, 0);
    doc.SetModifiedFlag(TRUE);
    if (bLabel)
    {
        // These three settings hold a label style by name. Those that named the deleted style
        // become empty instead of pointing to a style that is gone.
        for (CString* pName :
             {&doc.m_strAutoLabelStyle, &doc.m_strConLabelStyle, &doc.m_strFlowLabelStyle})
            if (*pName == name) pName->Empty();
        doc.m_lblMenu.RemoveStyle(name);
    }
    else
        doc.m_figMenu.RemoveStyle(name);
    BOOL bChanged = FALSE;
    doc.SyncStyleLists(&bChanged);
    if (bChanged) bRebuild = TRUE;
    if (IStyleBarHooks* pShell = ActiveFigShellFor(&doc))
        if (pShell->HasStyleBar()) pShell->RebuildStyleBar(bRebuild, FALSE);
    return 1;
}

int GetGraphicType(const CFigure& fig)
{
    return fig.m_attribs.m_nPictureType;
}

int GetIconIndex(const CFigure& fig)
{
    return fig.m_attribs.m_nIcon;
}

// Copies just the masked fields. Name, kind, connection points, text inits and the automatic label
// are not covered by the mask flags here and stay as they are in the target.
void CopyMasked(CFigStyle& style, const CFigStyle& src, const CFigStyleMask& mask)
{
    if (mask.m_bStyleFlags[FSMASK_CATEGORY]) style.m_strCategory = src.m_strCategory;
    if (mask.m_bStyleFlags[FSMASK_HASBUTTON]) style.m_bHasButton = src.m_bHasButton;
    if (mask.m_bStyleFlags[FSMASK_INMENU]) style.m_bInMenu = src.m_bInMenu;
    if (mask.m_bStyleFlags[FSMASK_HEIGHT]) style.m_nHeight = src.m_nHeight;
    if (mask.m_bStyleFlags[FSMASK_WIDTH]) style.m_nWidth = src.m_nWidth;
    if (mask.m_bStyleFlags[FSMASK_DESCRIPTION]) style.m_strDescription = src.m_strDescription;
    if (mask.m_bStyleFlags[FSMASK_DEFAULTTEXT]) style.m_strDefaultText = src.m_strDefaultText;
    // Cleared whatever the mask holds, so an image drawn from the old values cannot outlive the
    // edit.
    style.m_imageCache.Clear();
    style.ResetUmlKind();
    style.m_attribs.CopyMasked(&src.m_attribs, &mask);
}
