#include "editor/shell/frame/update_rules.h"

#include "editor/editing/undo_engine.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/document/doc_container.h"
#include "editor/model/flows/doc_flows.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/style_edits/doc_style_from.h"
#include "editor/model/labels/doc_pins.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zarn_view_props.h"
#include "editor/shell/view/zarn_view_styles.h"
#include "platform/base/string_table.h"

namespace
{

// The connector the connector attribute items describe: the working
// connector style while connectors are being created, else the first
// selected connector.
const CConAttribs* ConnectorSource(const CUpdateSnapshot& s)
{
    if (!s.pDoc) return nullptr;
    if (s.nMode == UIMODE_CREATE_CONNECTOR)
        return s.pDoc->m_pCurConStyle ? &s.pDoc->m_pCurConStyle->m_attribs : nullptr;
    CConnector* pCon = s.pDoc->GetSelectedCon(3, 2);
    return pCon ? &pCon->m_attribs : nullptr;
}

// The same for figures: the working figure style while figures are being
// created, else the first selected plain figure.
const CFigAttribs* FigureSource(const CUpdateSnapshot& s)
{
    if (!s.pDoc) return nullptr;
    if (s.nMode == UIMODE_CREATE_FIGURE)
        return s.pDoc->m_pCurFigStyle ? &s.pDoc->m_pCurFigStyle->m_attribs : nullptr;
    CFigure* pFig = s.pDoc->GetSelectedFig(4, 2);
    return pFig ? &pFig->m_attribs : nullptr;
}

void Set(CCommandState& st, bool bEnable, int nCheck = -1)
{
    st.bEnable = bEnable;
    st.nCheck = nCheck;
}

// The selection is exactly one junction that belongs to no group.
bool IsOneUngroupedJunction(CZarnDoc& doc)
{
    if (doc.GetSelectedCount() != 1) return false;
    CFigure* pFig = doc.GetFirstSelectedFig();
    return pFig && pFig->IsJunction() && !pFig->IsGrouped();
}

int ModeOfButton(UINT nCommand, int nDefault)
{
    switch (nCommand)
    {
    case ID_SELECT_MODE:
        return UIMODE_SELECT;
    case ID_SELTEXT_MODE:
        return UIMODE_SELTEXT;
    case ID_TEXT_MODE:
        return UIMODE_TEXT;
    case ID_ZOOM_MODE:
        return UIMODE_ZOOM;
    case ID_CONPT_TOOL:
        return UIMODE_CONPT_TOOL;
    default:
        return nDefault;
    }
}

// The arrow-size items: the size the tick compares with.
bool ArrowSizeTicked(const CConAttribs& a, int nSize)
{
    const bool bStart = a.m_nEnd1 != 0, bEnd = a.m_nEnd2 != 0;
    if (bStart && bEnd) return a.m_nEnd1Length == nSize && a.m_nEnd2Length == nSize;
    if (bStart) return a.m_nEnd1Length == nSize;
    return a.m_nEnd2Length == nSize;
}

} // namespace

void GetUndoItemState(CZarnDoc* pDoc, CCommandState& st)
{
    // The texts are the undo system's: 2001 "&Undo", 2001 + code the step's
    // name, 2000 "Ctrl+Z".
    static const bool bRegistered = (RegisterUndoStrings(), true);
    (void)bRegistered;
    const CString strUndo = LoadStringText(IDS_UNDO_MENU);
    st.bSetText = true;
    st.nCheck = -1;
    if (pDoc && pDoc->CanUndo())
    {
        const int nCode = pDoc->GetLastUndoStep(nullptr);
        st.strText = strUndo + " " + LoadStringText(IDS_UNDO_MENU + (UINT)nCode) + "\t" +
                     LoadStringText(IDS_UNDO_SHORTCUT);
        st.bEnable = true;
    }
    else
    {
        st.strText = strUndo;
        st.bEnable = false;
    }
}

bool GetCommandState(UINT nCommand, const CUpdateSnapshot& s, CCommandState& st)
{
    const CZarnSettings& cfg = ZarnSettings();
    CZarnDoc* pDoc = s.pDoc;
    const int nSel = pDoc ? pDoc->GetSelectedCount() : 0;
    if (nCommand >= 38301 && nCommand <= 38401) // the end-symbol menu of a connector end
    {
        Set(st, pDoc != nullptr);
        return true;
    }
    switch (nCommand)
    {
    // The mode buttons: enabled when the mode differs, ticked when it is the
    // button's own.
    case ID_SELECT_MODE:
    case ID_SELTEXT_MODE:
    case ID_TEXT_MODE:
    case ID_ZOOM_MODE:
    case ID_CONPT_TOOL:
    case ID_DEFAULT_SELECT_MODE:
    {
        const int nMode = ModeOfButton(nCommand, s.nDefaultSelectMode);
        if (s.bActiveChild)
            Set(st, s.nMode != nMode, s.nMode == nMode);
        else
            Set(st, false, 0);
        return true;
    }
    case 33054: // figure and label Properties: greyed while no property sheet can be shown
    case 33120:
    {
        Set(st, pDoc && FigPropsSheet().run && pDoc->GetSelectedFig(nCommand == 33054 ? 7 : 2, 2));
        return true;
    }
    case 33063: // connector Properties, Shape and Details
    case 33062:
        Set(st, pDoc && pDoc->GetSelectedCon(3, 2));
        return true;
    case 36520: // Page Width, Whole Page
    case 36521:
        Set(st, pDoc && cfg.ShowPage && !pDoc->m_rectPage.IsRectEmpty());
        return true;
    case 36523: // All Objects, Export Graphic, Select All
    case 40003:
    case 33029:
        Set(st, pDoc && pDoc->GetObjCount() > 0);
        return true;
    case 36524: // Selected Objects, Front, Back, Deselect All
    case 33027:
    case 33028:
    case 33034:
        Set(st, nSel > 0);
        return true;
    case 32780: // Front One, Back One
    case 32778:
        Set(st, nSel == 1);
        return true;
    case 36540: // connector line widths
    case 36541:
    case 36542:
    case 36543:
    {
        static const int widths[] = {2, 3, 5, 11};
        const CConAttribs* pSrc = ConnectorSource(s);
        Set(st, pSrc != nullptr, pSrc && pSrc->m_nLineWidth == widths[nCommand - 36540] ? 1 : 0);
        return true;
    }
    case 36550: // border widths
    case 36551:
    case 36552:
    case 36553:
    case 36554:
    {
        static const int widths[] = {0, 2, 3, 5, 11};
        const CFigAttribs* pSrc = FigureSource(s);
        Set(st, pSrc != nullptr, pSrc && pSrc->m_nBorderWidth == widths[nCommand - 36550] ? 1 : 0);
        return true;
    }
    case 36544: // connector line patterns
    case 36545:
    case 36546:
    case 36547:
    case 36548:
    case 36549:
    {
        static const int patterns[] = {0, 2, 1, 3, 4, 5};
        const CConAttribs* pSrc = ConnectorSource(s);
        Set(st, pSrc != nullptr, pSrc && pSrc->m_nPenStyle == patterns[nCommand - 36544] ? 1 : 0);
        return true;
    }
    case 33030: // Straight, Curved, Smoothed, Rounded
    case 33031:
    case 33032:
    case 33033:
    {
        static const DWORD shapes[] = {0, BC1_CURVED, BC1_SMOOTHED, BC1_ROUNDED};
        const CConAttribs* pSrc = ConnectorSource(s);
        Set(st, pSrc != nullptr,
            pSrc && (pSrc->m_dwBehavior[0] & BC1_CURVE_GROUP) == shapes[nCommand - 33030] ? 1 : 0);
        return true;
    }
    case 33056: // No Arrows, Arrow at End, Arrows at Both Ends
    case 33057:
    case 33058:
    {
        const CConAttribs* pSrc = ConnectorSource(s);
        bool bTick = false;
        if (pSrc)
        {
            const bool bStart = pSrc->m_nEnd1 != 0, bEnd = pSrc->m_nEnd2 != 0;
            bTick = nCommand == 33056   ? !bStart && !bEnd
                    : nCommand == 33057 ? !bStart && bEnd
                                        : bStart && bEnd;
        }
        Set(st, pSrc != nullptr, bTick ? 1 : 0);
        return true;
    }
    case 33059: // Small, Medium, Large Arrows
    case 33060:
    case 33061:
    {
        static const int sizes[] = {18, 36, 53};
        const CConAttribs* pSrc = ConnectorSource(s);
        Set(st, pSrc != nullptr, pSrc && ArrowSizeTicked(*pSrc, sizes[nCommand - 33059]) ? 1 : 0);
        return true;
    }
    case 36555: // Drop Shadow
    {
        const CFigAttribs* pSrc = FigureSource(s);
        Set(st, pSrc != nullptr, pSrc && pSrc->m_bShadow ? 1 : 0);
        return true;
    }
    case 33072: // Visible Grid, Snap to Grid
        Set(st, true, pDoc && pDoc->m_bShowGrid ? 1 : 0);
        return true;
    case 33073:
        Set(st, true, pDoc && pDoc->m_bAlignToGrid ? 1 : 0);
        return true;
    case 33083: // Rulers
        Set(st, pDoc != nullptr, cfg.ShowRulers ? 1 : 0);
        return true;
    case 33085: // Margins
        Set(st, true, cfg.ShowPage ? 1 : 0);
        return true;
    case 33190: // Align
    case 33191:
    case 33192:
    case 33193:
    case 33194:
    case 33195:
        Set(st, pDoc && pDoc->CountMovableSelForAlign() > 1);
        return true;
    case 40013: // Space Evenly Across
    case 40014:
    case 40015:
    case 40016:
    case 40017: // Space Evenly Down
    case 40018:
    case 40019:
    case 40020:
        Set(st, pDoc && pDoc->CountMovableSelForSpacing() > 2);
        return true;
    case 40004: // Make Same Size
    case 40005:
    case 40006:
        Set(st, pDoc && pDoc->CountSelectedFigs(7, 2) > 1);
        return true;
    case ID_FIG_STYLES: // Styles... (figures, labels, connectors): greyed until the sheets exist
    case ID_LABEL_STYLES:
        Set(st, pDoc && StyleDialogs().HasStylesSheets());
        return true;
    case ID_CON_STYLES:
        Set(st, pDoc && StyleDialogs().HasConStylesSheets());
        return true;
    case ID_SCALE_DIAGRAM:
        Set(st, pDoc != nullptr);
        return true;
    case 40009: // Size to Text
        Set(st, pDoc && pDoc->GetSelectedFig(5, 2));
        return true;
    case 40010: // Center on Page
    case 40011:
    case 40012:
        Set(st, pDoc && pDoc->GetSelectedFigCount() > 0 && cfg.ShowPage);
        return true;
    case 33064: // Flip
        Set(st, pDoc && pDoc->GetSelectedCon(3, 1));
        return true;
    case ID_EDIT_UNDO_CMD:
        GetUndoItemState(pDoc, st);
        return true;
    case 33039: // Delete Junction(s)
    case 33071:
        Set(st, pDoc && pDoc->GetSelectedFig(8, 0));
        return true;
    case ID_EDIT_DELETE:
        Set(st, s.bEditingText || nSel > 0);
        return true;
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
        Set(st, (s.bEditingText && s.bEditorHasSelection) ||
                    (!s.bEditingText && nSel > 0 && !IsOneUngroupedJunction(*pDoc)));
        return true;
    case ID_EDIT_DUPLICATE:
        Set(st, nSel > 0 && !IsOneUngroupedJunction(*pDoc));
        return true;
    case 32787: // Edit Text
        Set(st, pDoc && !s.bEditingText && pDoc->CountSelectedFigs(5, 1) == 1);
        return true;
    case ID_OBJ_GROUP:
        Set(st, pDoc && pDoc->CanGroupSelection());
        return true;
    case ID_OBJ_UNGROUP:
    case ID_OBJ_UNGROUP_ALL:
        Set(st, pDoc && pDoc->CanUngroupSelection());
        return true;
    case ID_OBJ_REGROUP:
        Set(st, pDoc && pDoc->m_pDissolvedGroup != nullptr);
        return true;
    case 32807: // attach modes
    case 32808:
    case 32810:
    {
        const int nMode = nCommand == 32807 ? 0 : nCommand == 32808 ? 1 : 3;
        Set(st, true, pDoc && pDoc->m_nAttachMode == nMode ? 1 : 0);
        return true;
    }
    case ID_DETACH_FROM_FLOW:
        Set(st, pDoc && CanDetachFromFlow(*pDoc));
        return true;
    case 32822: // container toggle
        Set(st, pDoc && GetContainerToToggle(*pDoc));
        return true;
    case 32801: // New Style From and Update Style From
    case 32802:
    case 32803:
    case 32804:
    case 32805:
    case 32806:
        Set(st, pDoc && CanRunStyleFrom(*pDoc, nCommand));
        return true;
    case 33041: // the view's label commands, for the context menu's point
    case 33042:
    case 33043:
    case 33044:
    case 33045:
    case 33046:
    case 33047:
    case 33048:
    case 33049:
    case 33050:
    case 33051:
    case 33052:
    case 33053:
    case 33067:
    case 33068:
    case 33075:
        Set(st, GetActiveZarnView() && GetActiveZarnView()->IsLabelCommandEnabled(nCommand));
        return true;
    case 33037: // junction, snip and loop commands of the context menus
    case 33038:
    case 33040:
        Set(st, pDoc != nullptr);
        return true;
    case 32811: // the connection-point tool's menu, for its figure and point
    case 32812:
    case 32813:
        Set(st, GetActiveZarnView() && GetActiveZarnView()->IsConPtCommandEnabled(nCommand));
        return true;
    case 33122: // Attach Label to Figure
        Set(st, pDoc && CanAttachLabelToFigure(*pDoc));
        return true;
    case 33123: // Detach Label
        Set(st, pDoc && CanDetachLabel(*pDoc));
        return true;
    case 32832: // Detach (a pin from its host)
        Set(st, pDoc && CanDetachPin(*pDoc));
        return true;
    case ID_TEXT_UNROTATE: // text rotation items: ticked by the rotation they set
    case ID_TEXT_ROTATE_UP:
    case ID_TEXT_ROTATE_DOWN:
    {
        const bool bSelectMode = s.nMode == UIMODE_SELECT || s.nMode == UIMODE_SELTEXT;
        CFigure* pFig = pDoc && bSelectMode ? pDoc->GetSelectedFig(6, 2) : nullptr;
        Set(st, cfg.ShowPropertyBar && pFig,
            pFig && pFig->m_nTextRotate == TextRotationOfCommand(nCommand) ? 1 : 0);
        return true;
    }
    case 32814: // Use Connection Points
        Set(st, true, pDoc && pDoc->m_bEnableConPts ? 1 : 0);
        return true;
    case 33087: // Show/Hide Property Bar
    case 32824:
        Set(st, true, cfg.ShowPropertyBar ? 1 : 0);
        return true;
    case 32826:
        Set(st, true, cfg.ShowStdToolBar ? 1 : 0);
        return true;
    case 32823: // Customize
        Set(st, true);
        return true;
    case 32825: // Show/Hide Style Bar, Collapse/Expand Style Bar
    case 36561:
        Set(st, true, cfg.CollapsedStyleBar ? 0 : 1);
        return true;
    case 33124: // Auto-label
        Set(st, true, cfg.AutoLabelOnCreate ? 1 : 0);
        return true;
    case 36559: // Save HTML: a document that has a file
        Set(st, pDoc && !pDoc->GetPathName().IsEmpty());
        return true;
    case 32791: // Insert Symbol, while the gallery can be shown
        Set(st, pDoc && StyleDialogs().HasSymbolGallery());
        return true;
    case 36569: // Apply Color Scheme
        Set(st, pDoc && !pDoc->m_strTemplate.IsEmpty());
        return true;
    case 36539: // commands that need an active document
    case 32785:
    case 36516:
    case 33070:
    case 32797:
    case 36560:
    case 36538:
    case 36537:
        Set(st, pDoc != nullptr);
        return true;
    case 36513: // zoom pane
        Set(st, true);
        st.bSetText = true;
        st.strText.Empty();
        if (s.bActiveView) st.strText.Format(" %d%%", (int)(s.fZoom + 0.5f));
        return true;
    default:
        return false;
    }
}

int TextRotationOfCommand(UINT nCommand)
{
    return nCommand == ID_TEXT_ROTATE_UP ? 900 : nCommand == ID_TEXT_ROTATE_DOWN ? 2700 : 0;
}

bool IsTickCommand(UINT nCommand)
{
    // The character format and alignment buttons are ticked by the frame's
    // own handlers.
    if ((nCommand >= ID_FORMAT_BOLD && nCommand <= ID_FORMAT_UNDERLINE) || nCommand == 36556 ||
        nCommand == 36557 || (nCommand >= 36505 && nCommand <= 36510) || nCommand == ID_DROP_SHADOW)
        return true;
    CCommandState st;
    return GetCommandState(nCommand, CUpdateSnapshot(), st) && st.nCheck >= 0;
}
