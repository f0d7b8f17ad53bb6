// The General page's shape commands: a symbol from the gallery, a picture
// from a file, the clipboard or the selected figure.
#include "editor/dialogs/figure_sheets/fig_page_general.h"

#include "editor/dialogs/figure_sheets/fig_sheet.h"
#include "editor/dialogs/pickers/symbol_gallery_dlg.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/styles/symbol_items.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "platform/base/global_memory.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/resources/sys_colors.h"

#include <cstring>
#include <wx/docview.h>
#include <wx/menu.h>

namespace
{
constexpr UINT IDS_SHAPE_FIGURE_STYLE = 510;
constexpr UINT IDS_CANNOT_PASTE = 528;

// The traits borrow the name's buffer from the symbol instead of copying it, so they must not
// outlive the symbol or a change to its name.
CSymbolTraits TraitsOfSymbol(CFigureSymbol& sym)
{
    CSymbolTraits t;
    t.m_pszName = sym.m_strName.GetString();
    t.m_bHasFill = sym.HasFill();
    t.m_bSilhouette = sym.m_bSilhouette != 0;
    t.m_bFillable = sym.IsFillable();
    t.m_bHasHotZone = sym.HasHotZone();
    t.m_nUmlKind = sym.GetUmlKind();
    return t;
}

// A copy of a picture block, for a record that must own its own.
HGLOBAL CopyPictureBlock(DWORD hSource)
{
    const HGLOBAL hSrc = (HGLOBAL)(uintptr_t)hSource;
    const size_t n = hSrc ? GlobalSize(hSrc) : 0;
    // A null handle and an empty block both count as nothing to copy, and the caller gets null.
    if (!n) return nullptr;
    HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE, n);
    if (!hCopy) return nullptr;
    const void* pFrom = GlobalLock(hSrc);
    void* pTo = GlobalLock(hCopy);
    if (pFrom && pTo) std::memcpy(pTo, pFrom, n);
    GlobalUnlock(hCopy);
    GlobalUnlock(hSrc);
    // If either lock failed, the new block was never filled. It is freed here, so a caller gets
    // either a complete copy or null.
    if (!pFrom || !pTo)
    {
        GlobalFree(hCopy);
        return nullptr;
    }
    return hCopy;
}

} // namespace

// Takes the clipboard's picture at its own size, whatever size the sheet held before. With no
// picture function set, the handle stays null and the user sees the same message as for an
// unreadable picture. Nothing in the record changes until a handle has arrived.
void CFTabGeneral::OnGraphicFromClipboard()
{
    CFTabSheet* pSheet = Sheet();
    int nType = 0, nWidth = 0, nHeight = 0;
    HGLOBAL h = m_clipboardPicture ? m_clipboardPicture(nType, nWidth, nHeight) : nullptr;
    if (!h)
    {
        // What the clipboard offered does not read as a picture.
        FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_CANNOT_PASTE);
        return;
    }
    CFigAttribs& attr = pSheet->m_attr;
    // Symbol 0 with icon -1 is how the record says the shape is a picture; all three picture
    // commands write this pair.
    attr.m_nSymbol = 0;
    attr.m_nIcon = -1;
    attr.m_hPicture = (DWORD)(uintptr_t)h;
    attr.m_nPictureType = nType;
    pSheet->m_mask.m_bSymbol = 1;
    pSheet->m_nHeight = nHeight;
    pSheet->m_nWidth = nWidth;
    pSheet->m_mask.m_bHeight = pSheet->m_mask.m_bWidth = 1;
    // The record and the sheet's pending picture now name the same block; no second copy is made.
    pSheet->SetPendingPicture(h);
    // The snapshot has to precede the flag call, because the changed behaviour bits are found by
    // comparing the record with these two words.
    const DWORD before[2] = {attr.m_dwBehavior[0], attr.m_dwBehavior[1]};
    SetPictureFigFlags(attr.m_dwBehavior);
    FlagBehaviorChanges(before);
    attr.ClearFill();
    pSheet->RefreshSample();
    Changed();
}

// Takes over the shape of the figure that was selected. A picture wins over a symbol, and with
// neither the method leaves without touching the record or refreshing the sample. The size comes
// along only with a picture; a symbol leaves the sheet's width and height as they are.
void CFTabGeneral::OnGraphicFromSelected()
{
    CFTabSheet* pSheet = Sheet();
    if (!pSheet->m_bHaveSelFig) return;
    CFigAttribs& attr = pSheet->m_attr;
    const DWORD before[2] = {attr.m_dwBehavior[0], attr.m_dwBehavior[1]};
    if (pSheet->m_nSelFigPictureType && pSheet->m_hSelFigPicture)
    {
        HGLOBAL hCopy = CopyPictureBlock(pSheet->m_hSelFigPicture);
        // Nothing has been written yet, so a failed copy leaves the sheet as it was.
        if (!hCopy) return;
        attr.m_hPicture = (DWORD)(uintptr_t)hCopy;
        attr.m_nPictureType = pSheet->m_nSelFigPictureType;
        pSheet->m_mask.m_bSymbol = 1;
        pSheet->m_nHeight = pSheet->m_nSelFigHeight;
        pSheet->m_nWidth = pSheet->m_nSelFigWidth;
        pSheet->m_mask.m_bHeight = pSheet->m_mask.m_bWidth = 1;
        attr.m_nSymbol = 0;
        attr.m_nIcon = -1;
        pSheet->SetPendingPicture(hCopy);
        SetPictureFigFlags(attr.m_dwBehavior);
        attr.ClearFill();
    }
    else if (pSheet->m_nSelFigSymbol > 0)
    {
        attr.m_nSymbol = pSheet->m_nSelFigSymbol;
        attr.m_nIcon = pSheet->m_nSelFigIcon;
        pSheet->m_mask.m_bSymbol = 1;
        // A record must not describe both shapes, so a picture handle or a leftover picture type
        // is cleared once the symbol is set.
        if (attr.HasPicture() || attr.m_nPictureType)
        {
            attr.m_hPicture = 0;
            attr.m_nPictureType = 0;
        }
        SetSymbolFigFlags(attr.m_dwBehavior);
    }
    else
        return;
    FlagBehaviorChanges(before);
    pSheet->RefreshSample();
    Changed();
}

void CFTabGeneral::OnGraphicFromFile()
{
    CFTabSheet* pSheet = Sheet();
    HGLOBAL hPicture = nullptr;
    int nType = 0, nWidth = 0, nHeight = 0;
    CString strPath;
    // A runner set on the page comes first, then the document manager's hook. With neither, the
    // command does nothing.
    CRunFileDialog run = m_runFileDialog;
    if (!run)
        if (auto* pManager = dynamic_cast<CZarnDocManager*>(wxDocManager::GetDocumentManager()))
            run = pManager->Hooks().runFileDialog;
    if (!run) return;
    if (!ChoosePictureFile(run, hPicture, nType, nWidth, nHeight, strPath) || !hPicture) return;
    CFigAttribs& attr = pSheet->m_attr;
    // Read before the handle is overwritten, since the fill step below depends on whether a
    // picture was there already.
    const bool bHadPicture = attr.HasPicture();
    attr.m_hPicture = (DWORD)(uintptr_t)hPicture;
    attr.m_nPictureType = nType;
    pSheet->m_mask.m_bSymbol = 1;
    // With both sizes known, the sheet's box is fitted to the picture's proportions, and stays
    // unchanged if the fit fails. If either is zero, the picture's own size is used. Width and
    // height are flagged in every case.
    if (pSheet->m_nWidth && pSheet->m_nHeight)
    {
        int w = pSheet->m_nWidth, h = pSheet->m_nHeight;
        if (FitSizeToAspect(pSheet->m_nWidth, pSheet->m_nHeight, nWidth, nHeight, w, h, 1))
            pSheet->m_nWidth = w, pSheet->m_nHeight = h;
    }
    else
        pSheet->m_nWidth = nWidth, pSheet->m_nHeight = nHeight;
    pSheet->m_mask.m_bWidth = pSheet->m_mask.m_bHeight = 1;
    pSheet->SetPendingPicture(hPicture);
    attr.m_nSymbol = 0;
    attr.m_nIcon = -1;
    const DWORD before[2] = {attr.m_dwBehavior[0], attr.m_dwBehavior[1]};
    SetPictureFigFlags(attr.m_dwBehavior);
    FlagBehaviorChanges(before);
    // Only a shape that was not yet a picture loses its fill; replacing one picture with another
    // keeps the fill the user has.
    if (!bHadPicture)
    {
        attr.ClearFill();
        pSheet->m_mask.m_fillMask.SetAll(1);
    }
    // A style still under the name the sheet proposed takes the file's.
    CFigStyle* pStyle = pSheet->IsStyleMode() && pSheet->m_pStyles && pSheet->m_nStyle >= 0
                            ? pSheet->m_pStyles->GetFigStyle(pSheet->m_nStyle)
                            : nullptr;
    const CString strProposed = LoadStringText(IDS_SHAPE_FIGURE_STYLE);
    // Only the beginning of the name is compared, so the proposed name followed by a number still
    // counts as proposed.
    if (pStyle && std::strncmp(pStyle->m_strName.GetString(), strProposed.GetString(),
                               strProposed.GetLength()) == 0)
    {
        CString strName;
        GetFileTitleOfPath(strPath.GetString(), strName);
        strName.Truncate(CStyle::kMaxName);
        // Adding a suffix can push a name past the limit. The loop stops there, and the length
        // test below then skips the rename, so the style keeps its old name.
        while (pSheet->m_pStyles->Contains(strName.GetString()) &&
               strName.GetLength() <= CStyle::kMaxName)
            IncrementNameSuffix(strName, ' ');
        // The list is refilled only after a successful rename, and the entry is selected again
        // after the refill.
        if (!strName.IsEmpty() && strName.GetLength() <= CStyle::kMaxName &&
            RenameFigStyle(*pSheet->m_pDoc, pSheet->m_nStyle, strName.GetString()))
            if (auto* pStyles = dynamic_cast<CFSTabSheet*>(pSheet))
            {
                pStyles->FillStyleList();
                pStyles->SelectListEntry(pSheet->m_nStyle);
            }
    }
    pSheet->RefreshSample();
    Changed();
}

// Puts the chosen symbol into the document's library first and then refers to it by index.
// Cancelling, or a library that refuses the symbol, returns before the record or the pending
// picture is touched.
void CFTabGeneral::OnSymbolFromGallery()
{
    CFTabSheet* pSheet = Sheet();
    CZarnDoc* pDoc = pSheet->m_pDoc;
    CFigSymbolsLibrary* pSymbols = pDoc ? pDoc->GetFigSymbols() : nullptr;
    if (!pSymbols) return;
    CFigAttribs& attr = pSheet->m_attr;
    const CFigureSymbol* pCurrent = pSheet->GetSymbol();
    const CString strCurrent = pCurrent ? pCurrent->m_strName : CString();
    CFigureSymbol chosen;
    BOOL bChosen = FALSE;
    if (m_chooseSymbol)
        bChosen = m_chooseSymbol(strCurrent, chosen);
    else
    {
        CFigSymbolGalleryDlg dlg(this);
        dlg.m_strInitial = strCurrent;
        if (dlg.DoModal() == IDOK && dlg.m_pResult)
        {
            chosen = dlg.m_pResult->m_symbol;
            bChosen = TRUE;
        }
    }
    if (!bChosen) return;
    const int nIndex = pSymbols->AddOrReplace(&chosen);
    if (nIndex < 0) return;
    CFigureSymbol* pSym = pSymbols->GetSymbol(nIndex);
    if (!pSym) return;
    const bool bHadSymbol = !strCurrent.IsEmpty() && strCurrent != "null";
    pSheet->DropPendingPicture();
    // Both snapshots come before the reset below, so the comparisons at the end also catch what
    // the reset changed.
    const DWORD before[2] = {attr.m_dwBehavior[0], attr.m_dwBehavior[1]};
    const CFillEffect fillBefore = attr.m_fill;
    const bool bReplacedPicture = attr.HasPicture();
    // Leaving a picture starts from a reset record. The index and icon are written afterwards, as
    // the reset would otherwise undo them.
    if (bReplacedPicture)
    {
        attr.Reset();
        SetSymbolFigFlags(attr.m_dwBehavior);
    }
    attr.m_nSymbol = nIndex;
    attr.m_nIcon = -1;
    pSheet->m_mask.m_bSymbol = 1;
    // This is the starting fill for the preset, so it has to be set before the preset is applied.
    attr.m_fill.m_nFillType = FILL_FLAT;
    attr.m_fill.m_crFillColorSolid = GetSysColor(COLOR_BTNFACE);
    const CSymbolTraits traits = TraitsOfSymbol(*pSym);
    attr.ApplySymbolPreset(&traits);
    // After a picture, the preset's fill is overridden: a fillable symbol ends up flat white
    // (0xFFFFFF), any other transparent.
    if (bReplacedPicture)
    {
        attr.m_fill.m_nFillType = pSym->IsFillable() ? FILL_FLAT : FILL_TRANSPARENT;
        attr.m_fill.m_crFillColorSolid = 0xFFFFFF;
    }
    if (!attr.m_fill.IsIdentical(fillBefore)) pSheet->m_mask.m_fillMask.SetAll(1);
    if (pSym->m_nHeight && pSym->m_nWidth)
    {
        // The symbol's own size applies when there was no named symbol before or its aspect is
        // fixed. Otherwise the present box is fitted to the symbol's proportions, and a box with a
        // zero side is left alone.
        if (!bHadSymbol || pSym->m_bFixedAspect)
        {
            pSheet->m_nHeight = pSym->m_nHeight;
            pSheet->m_nWidth = pSym->m_nWidth;
            pSheet->m_mask.m_bHeight = pSheet->m_mask.m_bWidth = 1;
        }
        else if (pSheet->m_nWidth && pSheet->m_nHeight)
        {
            int w = 0, h = 0;
            if (FitSizeToAspect(pSheet->m_nWidth, pSheet->m_nHeight, pSym->m_nWidth,
                                pSym->m_nHeight, w, h, 1))
            {
                pSheet->m_nWidth = w, pSheet->m_nHeight = h;
                pSheet->m_mask.m_bHeight = pSheet->m_mask.m_bWidth = 1;
            }
        }
    }
    // Set after the reset and preset, and before the comparison, so that a change in this bit is
    // flagged too.
    SetStyleFlagBits(attr.m_dwBehavior, BF1_KEEP_ASPECT, 0, pSym->m_bFixedAspect ? 1 : 0);
    FlagBehaviorChanges(before);
    // Connection points belong to the symbol, so the sheet's are replaced along with it and
    // flagged separately.
    pSheet->m_conPts.CopyFrom(pSym->m_conPts);
    pSheet->m_mask.m_bStyleFlags[FSMASK_CONPTS] = 1;
    pSheet->RefreshSample();
    Changed();
}
