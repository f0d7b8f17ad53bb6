// Editing the connector styles of a document: adding, replacing, masked
// edits of one or every style, renaming and deleting, and bringing the
// connectors bound to a style along. Like the figure styles' edits, none is
// an undo step: each empties the undo buffer.
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/common/library.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "platform/base/string_table.h"

#include <vector>

namespace
{
constexpr UINT IDS_CANT_ADD_CON_STYLE = 437;
constexpr int kStyleKindConnector = 2;

// The style bar and pickers, when the document is the active one.
IStyleBarHooks* ActiveShellFor(const CZarnDoc* pDoc)
{
    return GetActiveDoc() == pDoc ? &StyleBarHooks() : nullptr;
}

// Null counts as empty, and longer text keeps its first nMax characters.
CString Cut(const char* psz, int nMax)
{
    CString s = psz ? psz : "";
    if (s.GetLength() > nMax) s = s.Left(nMax);
    return s;
}

// The displayed "no category" name is turned back into the empty string, so choosing it does not
// create a real category of that name.
CString StoredCategory(const char* pszCategory)
{
    CString s = pszCategory ? pszCategory : "";
    if (s == NoCategoryName()) s.Empty();
    return s;
}
} // namespace

// Finds the one style shared by all selected connectors; other objects are passed over. The result
// is -1 without a selection or connector, when a connector has no style, or when two differ:
// styles 2 and 2 give 2, styles 2 and 3 give -1.
int GetSelectionConStyle(const CZarnDoc& doc)
{
    if (!doc.m_pSelList) return -1;
    int nStyle = -1;
    bool bFirst = true;
    for (POSITION pos = doc.m_pSelList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pSelList->GetNextObj(pos);
        if (!pObj || pObj->GetKind() != OBJKIND_CONNECTOR) continue;
        const int n = static_cast<const CConnector*>(pObj)->m_nStyle;
        if (n == -1) return -1;
        if (bFirst)
            nStyle = n;
        else if (n != nStyle)
            return -1;
        bFirst = false;
    }
    return nStyle;
}

// Returns 1 when the style was added and 0 when there is no library or the library refuses it.
// Only the refusal shows a message.
int AddNewConStyle(CZarnDoc& doc, const CConAttribs* pAttribs, const char* pszName, BOOL bHasButton,
                   BOOL bInMenu, const char* pszDescription, const char* pszCategory,
                   BOOL bAutoLabel, const char* pszAutoLabelText, int nAutoLabelPosition,
                   BOOL bFragmentCreation, int nFragmentLength, int nFragmentAngle)
{
    CConStylesLibrary* pStyles = doc.GetConStyles();
    if (!pStyles) return 0;
    doc.ClearUndoBuffer();
    // Counted before the add, while 0 still tells that this will be the first style.
    BOOL bRebuild = bHasButton || pStyles->GetCount() == 0;
    if (!pStyles->AddNamedStyle(pAttribs, pszName, bHasButton, bInMenu, pszDescription,
                                StoredCategory(pszCategory), bAutoLabel, pszAutoLabelText,
                                nAutoLabelPosition, bFragmentCreation, nFragmentLength,
                                nFragmentAngle))
    {
        // The built-in text is registered only when none is loaded, so a loaded string is kept.
        if (!LoadStringText(IDS_CANT_ADD_CON_STYLE))
            RegisterString(IDS_CANT_ADD_CON_STYLE, "Unable to add another connector style");
        if (IZarnShell* pShell = GetZarnShell())
            pShell->MessageBox(LoadStringText(IDS_CANT_ADD_CON_STYLE), MB_OK | MB_ICONWARNING);
        return 0;
    }
    BOOL bChanged = FALSE;
    // The new style is not in the button and menu lists until this sync, so it must come before
    // the bar is rebuilt.
    doc.SyncStyleLists(&bChanged);
    if (bChanged) bRebuild = TRUE;
    if (IStyleBarHooks* pShell = ActiveShellFor(&doc))
        if (pShell->HasStyleBar()) pShell->RebuildStyleBar(bRebuild, FALSE);
    return 1;
}

// Overwrites a style in place, so its index and name stay valid for connectors and lists. Success
// returns the document's connector count, which is 0 in a document without connectors, the same
// value as a refusal.
int ReplaceConStyle(CZarnDoc& doc, int nIndex, const CConAttribs* pAttribs, BOOL bHasButton,
                    BOOL bInMenu, const char* pszDescription, const char* pszCategory,
                    BOOL bAutoLabel, const char* pszAutoLabelText, int nAutoLabelPosition,
                    BOOL bFragmentCreation, int nFragmentLength, int nFragmentAngle)
{
    CConStylesLibrary* pStyles = doc.GetConStyles();
    // A bad index is refused like a missing style.
    if (!pStyles || nIndex < 0 || nIndex >= pStyles->GetCount()) return 0;
    CConStyle* pStyle = pStyles->GetConStyle(nIndex);
    if (!pStyle) return 0;
    doc.ClearUndoBuffer();
    doc.m_conStyleStamp.Renew();
    pStyles->SetModified();
    // Null attributes keep the style's look and change only the other settings.
    if (pAttribs) pStyle->m_attribs = *pAttribs;
    pStyle->ResetUmlKind();
    const CString category = StoredCategory(pszCategory);
    // The old flags and category are compared here because the assignments below overwrite them.
    BOOL bRebuild = pStyle->m_bHasButton != bHasButton;
    // The new category is cut before comparing, since that is how it is stored; an overlong name
    // would otherwise differ from its own stored form every time.
    const bool bNames = pStyle->m_bHasButton != bHasButton || pStyle->m_bInMenu != bInMenu ||
                        pStyle->m_strCategory != Cut(category, CStyle::kMaxCategory);
    pStyle->m_bInMenu = bInMenu;
    pStyle->m_bHasButton = bHasButton;
    // A null description leaves the category untouched too, whatever pszCategory holds.
    if (pszDescription)
    {
        pStyle->m_strDescription = Cut(pszDescription, CStyle::kMaxDescription);
        pStyle->m_strCategory = Cut(category, CStyle::kMaxCategory);
    }
    pStyle->m_bAutoLabel = bAutoLabel;
    pStyle->m_strAutoLabelText = Cut(pszAutoLabelText, 512);
    pStyle->m_nAutoLabelPosition = nAutoLabelPosition;
    pStyle->m_bFragmentCreation = bFragmentCreation;
    pStyle->m_nFragmentLength = nFragmentLength;
    pStyle->m_nFragmentAngle = nFragmentAngle;
    // Only the button, menu and category settings decide what the lists contain, so other edits
    // skip the sync.
    if (bNames)
    {
        BOOL bChanged = FALSE;
        doc.SyncStyleLists(&bChanged);
        if (bChanged) bRebuild = TRUE;
    }
    if (IStyleBarHooks* pShell = ActiveShellFor(&doc))
    {
        if (pShell->HasStyleBar())
        {
            // A changed set of buttons needs the whole bar laid out again; otherwise repainting
            // this style's button is enough.
            if (bRebuild)
                pShell->RebuildStyleBar(TRUE, FALSE);
            else
                pShell->InvalidateStyleButton(kStyleKindConnector, nIndex);
        }
        pShell->RefreshStylePicker(ID_CONSTYLE_PICKER, nIndex);
    }
    // Comes last because it reads the attributes back from the style and copies them to the
    // connectors.
    return UpdateConStyleUsers(doc, nIndex);
}

// Brings the connectors bound to a style up to date and returns how many connectors the document
// has, not how many changed. The document is marked modified and its undo buffer emptied even when
// there is no connector or no such style.
int UpdateConStyleUsers(CZarnDoc& doc, int nIndex)
{
    doc.SetModifiedFlag(TRUE);
    doc.ClearUndoBuffer();
    const int nCons = doc.GetConCount();
    if (nCons == 0) return 0;
    CConStyle* pStyle = doc.m_pConStyles ? doc.m_pConStyles->GetConStyle(nIndex) : nullptr;
    if (!pStyle) return 0;
    const CConAttribs attribs = pStyle->m_attribs;
    RefreshConsOfStyle(doc, &attribs, nIndex);
    return nCons;
}

// Offers the attributes to every connector and repaints those that take them. A document without
// an object list is left unmarked.
void RefreshConsOfStyle(CZarnDoc& doc, const CConAttribs* pAttribs, int nIndex)
{
    if (!doc.m_pObjList) return;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (!pObj || pObj->GetKind() != OBJKIND_CONNECTOR) continue;
        auto* pCon = static_cast<CConnector*>(pObj);
        CRect rcOld;
        // The old area is taken before the update because new attributes can change the extent
        // drawn. Both areas are repainted, or remains of the old line could stay on screen.
        pCon->GetDrawRect(rcOld);
        if (!UpdateStyle(*pCon, pAttribs, nIndex)) continue;
        doc.UpdateAllViews(nullptr, 1, &rcOld);
        CRect rcNew;
        pCon->GetDrawRect(rcNew);
        doc.UpdateAllViews(nullptr, 1, &rcNew);
    }
    doc.SetModifiedFlag(TRUE);
}

// To be run once for each deleted style: a second run with the same index would move the higher
// indices down again.
void FixConStyleIndexes(CZarnDoc& doc, int nIndex)
{
    if (!doc.m_pObjList) return;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj && pObj->GetKind() == OBJKIND_CONNECTOR)
            FixStyleIndex(*static_cast<CConnector*>(pObj), nIndex);
    }
}

// Edits one style only; its connectors keep their old attributes until the caller runs
// UpdateConStyleUsers. The undo buffer is emptied even if a pointer is null or the mask selects
// nothing.
void ApplyConStyleMask(CZarnDoc& doc, CConStyle* pTarget, const CConStyle* pSource,
                       const CConStyleMask* pMask)
{
    doc.ClearUndoBuffer();
    if (!pTarget || !pSource || !pMask || pMask->CountSet() == 0) return;
    CopyMasked(*pTarget, *pSource, *pMask);
    // These three settings decide list membership and grouping; a new description or attribute
    // cannot move an entry.
    if (pMask->m_bStyleFlags[CSMASK_CATEGORY] || pMask->m_bStyleFlags[CSMASK_HASBUTTON] ||
        pMask->m_bStyleFlags[CSMASK_INMENU])
        doc.SyncStyleLists(nullptr);
    doc.SetModifiedFlag(TRUE);
}

// An index of -3 means every style; any other value is taken as a single index, and one that gives
// no style changes nothing.
void ApplyConStyleMaskToStyles(CZarnDoc& doc, int nIndex, CConStyle* pSource,
                               const CConStyleMask* pMask)
{
    CConStylesLibrary* pStyles = doc.GetConStyles();
    if (!pSource || !pMask || !pStyles) return;
    doc.m_conStyleStamp.Renew();
    pStyles->SetModified();
    auto applyTo = [&](int i)
    {
        CConStyle* pStyle = pStyles->GetConStyle(i);
        if (!pStyle) return;
        // Remembered before the mask is applied, because afterwards the style already holds the
        // source's flag and no difference could be seen.
        const BOOL bHadButton = pStyle->m_bHasButton;
        ApplyConStyleMask(doc, pStyle, pSource, pMask);
        if (IStyleBarHooks* pShell = ActiveShellFor(&doc))
        {
            if (pMask->m_bStyleFlags[CSMASK_HASBUTTON] && bHadButton != pSource->m_bHasButton)
                pShell->RebuildStyleBar(TRUE, FALSE);
            else if (pShell->HasStyleBar())
                pShell->InvalidateStyleButton(kStyleKindConnector, i);
        }
        // The connectors receive the style's full attributes, not just the masked ones, as the
        // style is their single source.
        UpdateConStyleUsers(doc, i);
    };
    if (nIndex != -3)
    {
        applyTo(nIndex);
        return;
    }
    for (int i = 0; i < pStyles->GetCount(); ++i)
        applyTo(i);
}

// Returns 1 for a new name and also for the name the style already has; 0 for an empty or null
// name, a bad index or a name another style uses.
int RenameConStyle(CZarnDoc& doc, int nIndex, const char* pszName)
{
    if (nIndex < 0 || !pszName || !*pszName) return 0;
    CConStylesLibrary* pStyles = doc.GetConStyles();
    CConStyle* pStyle = pStyles ? pStyles->GetConStyle(nIndex) : nullptr;
    if (!pStyle) return 0;
    // Tested before the search for duplicates, which would otherwise find this very style and
    // refuse.
    if (pStyle->m_strName == pszName) return 1;
    if (pStyles->FindByName(pszName) != -1) return 0;
    // The lists know styles by name, so the rename takes three steps: find each entry's index by
    // the old name, change the style, write the names back from the indices. Without this, a sync
    // would drop the old name and append the new one at the end.
    std::vector<CStyleButtonList*> buttons = {&doc.m_conButtons};
    // The backup list is included when there is one, so that restoring the bar later finds the
    // style under its new name.
    if (doc.m_conButtonsRestore.IsDefined()) buttons.push_back(&doc.m_conButtonsRestore);
    for (CStyleButtonList* pList : buttons)
        pList->Resolve(*pStyles, false);
    doc.m_conMenu.ResolveAll(*pStyles, false);
    pStyle->m_strName = pszName;
    pStyle->ResetUmlKind();
    for (CStyleButtonList* pList : buttons)
        pList->FillNames(*pStyles);
    doc.m_conMenu.FillNamesAll(*pStyles);
    doc.ClearUndoBuffer();
    if (IStyleBarHooks* pShell = &StyleBarHooks(); pShell->HasStyleBar())
        pShell->RebuildStyleBar(FALSE, FALSE);
    return 1;
}

// Connectors are detached before the style goes, the lists are mended after it, and the bar is
// rebuilt last from the finished lists.
int DeleteConStyle(CZarnDoc& doc, int nIndex)
{
    CConStylesLibrary* pStyles = doc.GetConStyles();
    CConStyle* pStyle = pStyles ? pStyles->GetConStyle(nIndex) : nullptr;
    if (!pStyle) return 0;
    doc.ClearUndoBuffer();
    // Read while the style still exists: a count of 1 means the last style is about to go.
    BOOL bRebuild = pStyle->m_bHasButton || pStyles->GetCount() == 1;
    // A copy, because the style's own string is gone after Delete and the menu entry is found by
    // name.
    const CString name = pStyle->m_strName;
    FixConStyleIndexes(doc, nIndex);
    doc.SetModifiedFlag(TRUE);
    // The style before the deleted one becomes current in its place.
    if (doc.m_nCurConStyle >= nIndex)
    {
        --doc.m_nCurConStyle;
        if (doc.m_nCurConStyle < 0) doc.m_nCurConStyle = -1;
    }
    if (!pStyles->Delete(nIndex)) return 0;
    doc.m_conMenu.RemoveStyle(name);
    BOOL bChanged = FALSE;
    doc.SyncStyleLists(&bChanged);
    if (bChanged) bRebuild = TRUE;
    if (IStyleBarHooks* pShell = ActiveShellFor(&doc))
        if (pShell->HasStyleBar()) pShell->RebuildStyleBar(bRebuild, FALSE);
    return 1;
}

// Returns 1 only for a connector that has this style and is bound to it. An unbound connector
// keeps its own look though it still names the style.
int UpdateStyle(CConnector& con, const CConAttribs* pAttribs, int nStyle)
{
    if (nStyle == -1 || con.m_nStyle != nStyle || !con.m_attribs.m_bBindToStyle || !pAttribs)
        return 0;
    con.m_attribs = *pAttribs;
    return 1;
}

// Keeps a connector's index right when a style is removed. On deleting 2, a connector at 2 goes to
// -1 and is unbound, one at 3 moves to 2, and those at 1 or -1 stay.
void FixStyleIndex(CConnector& con, int nDeleted)
{
    if (con.m_nStyle == nDeleted)
    {
        con.m_nStyle = -1;
        con.m_attribs.m_bBindToStyle = 0;
    }
    else if (con.m_nStyle > nDeleted)
        --con.m_nStyle;
}

// Copies the selected style settings here and leaves the drawing attributes to their own masked
// copy. The name is not copied, since each style must keep a name of its own for the lists to find
// it.
void CopyMasked(CConStyle& style, const CConStyle& src, const CConStyleMask& mask)
{
    if (mask.m_bStyleFlags[CSMASK_CATEGORY]) style.m_strCategory = src.m_strCategory;
    if (mask.m_bStyleFlags[CSMASK_HASBUTTON]) style.m_bHasButton = src.m_bHasButton;
    if (mask.m_bStyleFlags[CSMASK_INMENU]) style.m_bInMenu = src.m_bInMenu;
    if (mask.m_bStyleFlags[CSMASK_DESCRIPTION]) style.m_strDescription = src.m_strDescription;
    style.ResetUmlKind();
    style.m_attribs.CopyMasked(&src.m_attribs, &mask);
}
