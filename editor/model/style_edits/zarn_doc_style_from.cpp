// New Style From and Update Style From.
#include "editor/model/style_edits/doc_style_from.h"

#include "editor/model/styles/con_style.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/staple.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/text/rtf_writer.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <memory>
#include <new>
#include <vector>

namespace
{
// The name stems of new styles.
constexpr const char* kFigureStyle = "Figure Style";
constexpr const char* kConnectorStyle = "Connector Style";
constexpr const char* kLabelStyle = "Label Style";
// The longest name a proposal grows to.
constexpr int kMaxProposedName = 32;
// Label text is cut five characters short of kMaxProposedName, which leaves room for a number when
// the name is already in use.
constexpr int kMaxLabelName = 27;

enum : UINT
{
    IDS_STYLE_NAME_TAKEN = 517,
    IDS_UPDATE_STYLE = 719,
};

// The texts are registered on the first command that runs; the static flag turns later calls into
// no-ops. It has to run before LoadStringText is asked for either id.
void RegisterStyleFromStrings()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    RegisterStrings({{IDS_STYLE_NAME_TAKEN, "Styles must have a unique name."},
                     {IDS_UPDATE_STYLE, "Update style '%s' to resemble the selected object?"}});
}

bool IsConCommand(UINT nId)
{
    return nId == ID_NEW_CON_STYLE_FROM || nId == ID_UPDATE_CON_STYLE_FROM;
}

bool IsLabelCommand(UINT nId)
{
    return nId == ID_NEW_LBL_STYLE_FROM || nId == ID_UPDATE_LBL_STYLE_FROM;
}

// The selected object the command works on.
CFigure* SelectedFig(CZarnDoc& doc, UINT nId)
{
    if (IsConCommand(nId)) return nullptr;
    return doc.GetSelectedFig(IsLabelCommand(nId) ? 2 : 7, 0);
}

// The counterpart of SelectedFig: for a given command at most one of the two yields an object, so
// callers branch on IsConCommand first.
CConnector* SelectedCon(CZarnDoc& doc, UINT nId)
{
    return IsConCommand(nId) ? doc.GetSelectedCon(3, 0) : nullptr;
}

// NULL covers a missing figure, a missing style table and a figure with a negative style index, so
// callers need just one test.
CFigStyle* FigStyleOf(CZarnDoc& doc, const CFigure* pFig)
{
    if (!pFig || !doc.GetFigStyles() || pFig->m_nStyle < 0) return nullptr;
    return doc.GetFigStyles()->GetFigStyle(pFig->m_nStyle);
}

CConStyle* ConStyleOf(CZarnDoc& doc, const CConnector* pCon)
{
    if (!pCon || !doc.GetConStyles() || pCon->m_nStyle < 0) return nullptr;
    return doc.GetConStyles()->GetConStyle(pCon->m_nStyle);
}

// Figure and label styles share one table. A new label style can therefore clash with the name of
// a figure style, and the count used for a proposed name includes both kinds.
CStylesLibrary* TableOf(CZarnDoc& doc, UINT nId)
{
    if (IsConCommand(nId)) return doc.GetConStyles();
    return doc.GetFigStyles();
}

// The figure's own connection points without the flagged ones; NULL when
// it has none of its own.
std::unique_ptr<CConPtList> OwnConPtsOf(CFigure& fig)
{
    // An empty pointer is also the result when the allocation fails, so a caller can't tell that
    // from a figure without points of its own.
    std::unique_ptr<CConPtList> pList;
    if (!fig.m_conPts.HasOwnList()) return pList;
    if (CConPtList* pOwn = fig.m_conPts.GetList(1))
    {
        pList.reset(new (std::nothrow) CConPtList);
        if (pList) pList->CopyUnflaggedFrom(*pOwn);
    }
    return pList;
}

// The label text that names a new style of a figure with exactly one label.
bool SingleLabelText(CZarnDoc& doc, CFigure& fig, CString& strText)
{
    // With no label or with several there is no single text to name the style after; strText is
    // then left as it was.
    if (doc.CountFigLabels(&fig) != 1) return false;
    CStaple* pStaple = doc.GetFigLabelStaple(&fig, 0);
    CFigure* pLabel = pStaple ? pStaple->GetFigure2() : nullptr;
    if (!pLabel) return false;
    pLabel->GetText(strText, 0);
    return true;
}
} // namespace

bool IsStyleFromCommand(UINT nId)
{
    // A range test, which relies on the command ids lying next to each other, with the
    // new-figure-style id first and the update-label-style id last.
    return nId >= ID_NEW_FIG_STYLE_FROM && nId <= ID_UPDATE_LBL_STYLE_FROM;
}

bool IsNewStyleFromCommand(UINT nId)
{
    return nId == ID_NEW_FIG_STYLE_FROM || nId == ID_NEW_CON_STYLE_FROM ||
           nId == ID_NEW_LBL_STYLE_FROM;
}

// A new style needs just a selected object of the right kind. An update also needs a style to
// write to: the object's index must lead to one, and a label command accepts only a label style, a
// figure command only a style that isn't one. The other functions lean on this check before they
// use the object and its style without testing them again.
BOOL CanRunStyleFrom(CZarnDoc& doc, UINT nId)
{
    if (!IsStyleFromCommand(nId)) return FALSE;
    if (IsConCommand(nId))
    {
        CConnector* pCon = SelectedCon(doc, nId);
        return pCon && (IsNewStyleFromCommand(nId) || ConStyleOf(doc, pCon));
    }
    CFigure* pFig = SelectedFig(doc, nId);
    if (!pFig) return FALSE;
    if (IsNewStyleFromCommand(nId)) return TRUE;
    const CFigStyle* pStyle = FigStyleOf(doc, pFig);
    return pStyle && (pStyle->m_bLabel != 0) == IsLabelCommand(nId);
}

// Proposes a name for the dialog. A new figure style is named after the figure's label when it has
// exactly one; otherwise the name is a stem plus the table's count plus one, so a table of four
// styles gives "Figure Style 5". pLabelText receives the label's text or is emptied, and
// AddStyleFromSelection later takes a text there as a request for automatic labels.
CString ProposeNewStyleName(CZarnDoc& doc, UINT nId, CString* pLabelText)
{
    if (pLabelText) pLabelText->Empty();
    CStylesLibrary* pTable = TableOf(doc, nId);
    CString name;
    CString strLabel;
    CFigure* pFig = nId == ID_NEW_FIG_STYLE_FROM ? SelectedFig(doc, nId) : nullptr;
    if (pFig && SingleLabelText(doc, *pFig, strLabel))
    {
        // The caller gets the text with its formatting, since it becomes the style's automatic
        // label; only the name is made from the stripped form.
        if (pLabelText) *pLabelText = strLabel;
        StripRtfFormatting(strLabel, name, TRUE);
        ReplaceAll(name, "\\line ", " ");
        if (name.GetLength() > kMaxLabelName) name = name.Left(kMaxLabelName);
    }
    else
    {
        const char* pszStem = IsConCommand(nId)     ? kConnectorStyle
                              : IsLabelCommand(nId) ? kLabelStyle
                                                    : kFigureStyle;
        // The count is just a first guess: once styles have been deleted or renamed, that number
        // may still be in use, which the loop below deals with.
        name.Format("%s %d", pszStem, (pTable ? pTable->GetCount() : 0) + 1);
    }
    while (pTable && pTable->Contains(name) && name.GetLength() <= kMaxProposedName)
        IncrementNameSuffix(name, ' ');
    // The loop also ends once the name is longer than 32 characters, so the proposal can still be
    // taken. RunStyleFromCommand tests the name again after the dialog.
    return name;
}

BOOL IsStyleNameTaken(CZarnDoc& doc, UINT nId, const char* pszName)
{
    CStylesLibrary* pTable = TableOf(doc, nId);
    return pTable && pszName && pTable->Contains(pszName);
}

// Adds a style made from the selected object and binds the object to it by index. The name is
// tested again here, so an empty or taken one adds nothing. The new style goes into the category
// of the object's former style, or gets an empty category when there was none.
BOOL AddStyleFromSelection(CZarnDoc& doc, UINT nId, const char* pszName,
                           const CString& strLabelText)
{
    if (!pszName || !*pszName || IsStyleNameTaken(doc, nId, pszName)) return FALSE;
    if (IsConCommand(nId))
    {
        CConnector* pCon = SelectedCon(doc, nId);
        if (!pCon) return FALSE;
        const CConStyle* pOld = ConStyleOf(doc, pCon);
        if (!AddNewConStyle(doc, &pCon->m_attribs, pszName, TRUE, TRUE, "",
                            pOld ? pOld->m_strCategory.GetString() : "", FALSE, "", 1, FALSE, 0, 0))
            return FALSE;
        // The index is looked up by name after the addition, which is unambiguous because a taken
        // name was refused above.
        pCon->m_nStyle = doc.GetConStyles()->FindByName(pszName);
        return TRUE;
    }
    CFigure* pFig = SelectedFig(doc, nId);
    if (!pFig) return FALSE;
    const CFigStyle* pOld = FigStyleOf(doc, pFig);
    const CString category = pOld ? pOld->m_strCategory : CString();
    int nAdded;
    if (IsLabelCommand(nId))
        nAdded = AddNewFigStyle(doc, &pFig->m_attribs, pszName, FALSE, TRUE, TRUE, "", category, 0,
                                0, "", "", nullptr, FALSE, "");
    else
    {
        // The attributes are copied so that the binding flag can be set for the style without
        // changing the figure's own record.
        CFigAttribs attribs;
        attribs.Assign(pFig->m_attribs);
        attribs.m_bBindToStyle = TRUE;
        CString text, inits;
        pFig->GetTexts(text, inits);
        std::unique_ptr<CConPtList> pConPts = OwnConPtsOf(*pFig);
        // A label text from ProposeNewStyleName switches automatic labels on for the style; an
        // empty text leaves them off.
        const BOOL bAutoLabel = !strLabelText.IsEmpty();
        nAdded = AddNewFigStyle(doc, &attribs, pszName, TRUE, TRUE, FALSE, "", category,
                                pFig->m_rcBounds.Width(), pFig->m_rcBounds.Height(), "", inits,
                                pConPts.get(), bAutoLabel, bAutoLabel ? strLabelText : "");
    }
    if (!nAdded) return FALSE;
    pFig->m_nStyle = doc.GetFigStyles()->FindByName(pszName);
    return TRUE;
}

// Gives the name shown in the question before an update, or an empty string when the command can't
// run or makes a new style.
CString GetStyleToUpdate(CZarnDoc& doc, UINT nId)
{
    if (!CanRunStyleFrom(doc, nId) || IsNewStyleFromCommand(nId)) return CString();
    // The style pointers need no test here: CanRunStyleFrom has just found both the object and its
    // style.
    if (IsConCommand(nId)) return ConStyleOf(doc, SelectedCon(doc, nId))->m_strName;
    return FigStyleOf(doc, SelectedFig(doc, nId))->m_strName;
}

// Overwrites the style's look with that of the selected object. The settings an object doesn't
// carry, such as description, category, button and menu flags and automatic label, are read from
// the old style and passed back in, or the replacement would lose them.
BOOL UpdateStyleFromSelection(CZarnDoc& doc, UINT nId)
{
    if (!CanRunStyleFrom(doc, nId) || IsNewStyleFromCommand(nId)) return FALSE;
    if (IsConCommand(nId))
    {
        CConnector* pCon = SelectedCon(doc, nId);
        const CConStyle* pS = ConStyleOf(doc, pCon);
        // The style's own values are read before the table replaces them.
        const CString description = pS->m_strDescription, category = pS->m_strCategory;
        const CString autoText = pS->m_strAutoLabelText;
        return ReplaceConStyle(doc, pCon->m_nStyle, &pCon->m_attribs, pS->m_bHasButton,
                               pS->m_bInMenu, description, category, pS->m_bAutoLabel, autoText,
                               pS->m_nAutoLabelPosition, pS->m_bFragmentCreation,
                               pS->m_nFragmentLength, pS->m_nFragmentAngle) != 0;
    }
    CFigure* pFig = SelectedFig(doc, nId);
    CFigStyle* pS = FigStyleOf(doc, pFig);
    const int nStyle = pFig->m_nStyle;
    // Taken as copies for the same reason as in the connector branch: the entry they come from is
    // about to be replaced.
    const CString description = pS->m_strDescription, category = pS->m_strCategory;
    const CString autoText = pS->m_strAutoLabelText;
    const BOOL bAutoLabel = pS->m_bAutoLabel, bHasButton = pS->m_bHasButton;
    const BOOL bInMenu = pS->m_bInMenu;
    CString text, inits;
    pFig->GetTexts(text, inits);
    // A style without default text stays without one; a style that has one takes the object's
    // present text instead.
    const CString defaultText = pS->m_strDefaultText.IsEmpty() ? CString() : text;
    int nDone;
    if (IsLabelCommand(nId))
    {
        const bool bOwnText = !pS->m_strDefaultText.IsEmpty();
        // A label's size counts only when the style carries default text. For a style of 80 by 20
        // without text, a label stretched to 120 by 30 leaves the 80 by 20 in place.
        const int w = bOwnText ? pFig->m_rcBounds.Width() : pS->m_nWidth;
        const int h = bOwnText ? pFig->m_rcBounds.Height() : pS->m_nHeight;
        // Labels pass on their whole point list, while the figure branch leaves the flagged points
        // out.
        const CConPtList* pConPts = pFig->m_conPts.GetList(0);
        std::unique_ptr<CConPtList> pCopy;
        if (pConPts)
        {
            pCopy.reset(new (std::nothrow) CConPtList);
            if (pCopy) pCopy->CopyFrom(*pConPts);
        }
        nDone =
            ReplaceFigStyle(doc, nStyle, &pFig->m_attribs, bHasButton, bInMenu, TRUE, description,
                            category, w, h, defaultText, "", pCopy.get(), bAutoLabel, autoText);
    }
    else
    {
        std::unique_ptr<CConPtList> pConPts = OwnConPtsOf(*pFig);
        nDone =
            ReplaceFigStyle(doc, nStyle, &pFig->m_attribs, bHasButton, bInMenu, FALSE, description,
                            category, pFig->m_rcBounds.Width(), pFig->m_rcBounds.Height(),
                            defaultText, inits, pConPts.get(), bAutoLabel, autoText);
        // A picture style takes the outline traced from its picture.
        CFigStyle* pNew = doc.GetFigStyles()->GetFigStyle(nStyle);
        const TracePictureFn pfnTrace = ZarnServices().pfnTracePicture;
        // The outline is traced only when a tracer is installed, the setting for non-rectangular
        // bounds is on, and the style now holds the very picture handle of the figure.
        if (nDone && pNew && pfnTrace && ZarnSettings().NonRectBounds &&
            pNew->m_attribs.HasPicture() && pFig->HasPicture() &&
            pNew->m_attribs.m_hPicture == pFig->m_attribs.m_hPicture)
        {
            std::vector<POINT> pts(2048);
            int nCount = 0;
            if (pfnTrace(pNew->m_attribs.m_nPictureType, pNew->m_attribs.m_hPicture, nCount,
                         pts.data()) &&
                nCount > 0)
                pNew->SetHotZonePoints(nCount, pts.data());
        }
    }
    return nDone != 0;
}

BOOL RunStyleFromCommand(CZarnDoc& doc, UINT nId)
{
    if (!CanRunStyleFrom(doc, nId)) return FALSE;
    RegisterStyleFromStrings();
    IZarnShell* pShell = GetZarnShell();
    if (!IsNewStyleFromCommand(nId))
    {
        CString question;
        question.Format(LoadStringText(IDS_UPDATE_STYLE), GetStyleToUpdate(doc, nId).GetString());
        // Without a shell the question can't be asked, and an update is not made unconfirmed.
        if (!pShell || pShell->MessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
        return UpdateStyleFromSelection(doc, nId);
    }
    auto* pDialogs = dynamic_cast<IStyleNameDialogs*>(GetZarnDialogs());
    if (!pDialogs) return FALSE;
    CString strLabelText;
    CString name = ProposeNewStyleName(doc, nId, &strLabelText);
    const int nKind = IsConCommand(nId) ? 2 : IsLabelCommand(nId) ? 1 : 0;
    // Asks until the name is free or the user cancels. The variable holds both the proposal and
    // the answer, so after the warning the dialog starts from the name that was refused.
    for (;;)
    {
        if (pDialogs->AskStyleName(nKind, name) != IDOK) return FALSE;
        if (!IsStyleNameTaken(doc, nId, name)) break;
        if (pShell) pShell->MessageBox(LoadStringText(IDS_STYLE_NAME_TAKEN), MB_ICONWARNING);
    }
    return AddStyleFromSelection(doc, nId, name, strLabelText);
}
