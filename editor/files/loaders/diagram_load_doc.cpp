// The diagram loader's access to the document: where each global keyword's
// setting lives, the settings older files did not have, and the name lookups
// in the document's tables.
#include "editor/files/common/diagram_globals_doc.h"
#include "editor/files/loaders/diagram_load_obj.h"

#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"

// With no document the reference comes back empty. ReadGlobal then still parses the value and
// checks its range, but stores it nowhere.
GlobalRef CDiagramLoadObj::GetGlobalRef(GlobalId id)
{
    return m_pDoc ? GetDocGlobalRef(*m_pDoc, id) : GlobalRef();
}

// Maps a keyword id to the place in the document that holds its setting, by setting at most one
// pointer of the result. ReadGlobal writes only through the pointer that fits the keyword's form,
// so the member chosen here must agree with the form in the keyword table: a pInt for a keyword of
// form gformBool would drop the value without an error. The pointers reach into the document, its
// shadow and its current label style, so use them at once and do not keep them.
GlobalRef GetDocGlobalRef(CZarnDoc& d, GlobalId id)
{
    GlobalRef ref;
    // The sixteen palette ids must stay consecutive and in order, because the slot is found by
    // subtraction: gidColor1 gives index 0 and gidColor16 gives index 15.
    if (id >= gidColor1 && id <= gidColor16)
    {
        ref.pColor = &d.m_crPalette[id - gidColor1];
        return ref;
    }
    switch (id)
    {
    case gidViewX:
        ref.pInt = &d.m_ptViewOrigin.x;
        break;
    case gidViewY:
        ref.pInt = &d.m_ptViewOrigin.y;
        break;
    // The zoom is a float while the page margins are doubles. ReadGlobal parses both forms as a
    // double and narrows the value only when pFloat is set.
    case gidZoom:
        ref.pFloat = &d.m_fViewZoom;
        break;
    case gidOrientation:
        ref.pInt = &d.m_nOrientation;
        break;
    case gidPaper:
        ref.pInt = &d.m_paper.m_nPaperSize;
        break;
    case gidPaperWidth:
        ref.pInt = &d.m_paper.m_nPaperBreadth;
        break;
    case gidPaperLength:
        ref.pInt = &d.m_paper.m_nPaperLength;
        break;
    case gidPageMarginLeft:
        ref.pDouble = &d.m_dPageMarginLeft;
        break;
    case gidPageMarginTop:
        ref.pDouble = &d.m_dPageMarginTop;
        break;
    case gidPageMarginRight:
        ref.pDouble = &d.m_dPageMarginRight;
        break;
    case gidPageMarginBottom:
        ref.pDouble = &d.m_dPageMarginBottom;
        break;
    case gidPosterRows:
        ref.pInt = &d.m_nPosterRows;
        break;
    case gidPosterCols:
        ref.pInt = &d.m_nPosterCols;
        break;
    case gidGridX:
        ref.pInt = &d.m_nGridX;
        break;
    case gidGridY:
        ref.pInt = &d.m_nGridY;
        break;
    case gidSnapX:
        ref.pInt = &d.m_nSnapX;
        break;
    case gidSnapY:
        ref.pInt = &d.m_nSnapY;
        break;
    case gidSnapConPtsCentersEdges:
        ref.pBool = &d.m_bSnapConPtsCentersEdges;
        break;
    case gidShowGrid:
        ref.pBool = &d.m_bShowGrid;
        break;
    case gidAlignToGrid:
        ref.pBool = &d.m_bAlignToGrid;
        break;
    case gidAlignToGridConPts:
        ref.pBool = &d.m_bAlignToGridConPts;
        break;
    // ReadGlobal has already turned a file value of 2 into 1 before it stores through this
    // pointer, and OnGlobalRead reads the stored value back from the same field.
    case gidAttachMode:
        ref.pInt = &d.m_nAttachMode;
        break;
    case gidSBarWidth:
        ref.pInt = &d.m_nSBarWidth;
        break;
    case gidSBarWidthOrg:
        ref.pInt = &d.m_nSBarWidthOrg;
        break;
    case gidSBarFigCols:
        ref.pInt = &d.m_nDefFigButtonCols;
        break;
    case gidSBarLblCols:
        ref.pInt = &d.m_nDefLblButtonCols;
        break;
    case gidSBarConCols:
        ref.pInt = &d.m_nDefConButtonCols;
        break;
    case gidSBarFigHeight:
        ref.pInt = &d.m_nDefFigButtonHeight;
        break;
    case gidSBarLblHeight:
        ref.pInt = &d.m_nDefLblButtonHeight;
        break;
    case gidSBarConHeight:
        ref.pInt = &d.m_nDefConButtonHeight;
        break;
    case gidParent:
        ref.pString = &d.m_strParent;
        break;
    case gidLargeDropMenus:
        ref.pBool = &d.m_bLargeDropMenus;
        break;
    case gidFullColorIcons:
        ref.pBool = &d.m_bFullColorIcons;
        break;
    case gidTranspBMPs:
        ref.pBool = &d.m_bTranspBMPs;
        break;
    case gidTranspColor:
        ref.pColor = &d.m_crTranspColor;
        break;
    case gidLastEnd:
        ref.pString = &d.m_strLastEnd;
        break;
    case gidLastEndLen:
        ref.pInt = &d.m_nLastEndLen;
        break;
    case gidEnableConPts:
        ref.pBool = &d.m_bEnableConPts;
        break;
    case gidAutoLabelStyle:
        ref.pString = &d.m_strAutoLabelStyle;
        break;
    case gidConLabelStyle:
        ref.pString = &d.m_strConLabelStyle;
        break;
    case gidFlowLabelStyle:
        ref.pString = &d.m_strFlowLabelStyle;
        break;
    case gidConPointMarks:
        ref.pInt = &d.m_nConPointMarks;
        break;
    case gidCornerRadius:
        ref.pInt = &d.m_nCornerRadius;
        break;
    case gidFigMarginMode:
        ref.pInt = &d.m_nFigMarginMode;
        break;
    case gidFigMarginTop:
        ref.pInt = &d.m_nFigMarginTop;
        break;
    case gidFigMarginBottom:
        ref.pInt = &d.m_nFigMarginBottom;
        break;
    case gidFigMarginLeft:
        ref.pInt = &d.m_nFigMarginLeft;
        break;
    case gidFigMarginRight:
        ref.pInt = &d.m_nFigMarginRight;
        break;
    case gidTemplate:
        ref.pString = &d.m_strTemplate;
        break;
    case gidConnectorJogs:
        ref.pBool = &d.m_bConnectorJogs;
        break;
    case gidConnectorJogRadius:
        ref.pInt = &d.m_nConnectorJogRadius;
        break;
    case gidJunctionDots:
        ref.pBool = &d.m_bJunctionDots;
        break;
    case gidFigLblPrimarySector:
        ref.pInt = &d.m_nFigLblPrimarySector;
        break;
    case gidSelfReferenceRadius:
        ref.pInt = &d.m_nSelfReferenceRadius;
        break;
    case gidOversizeTextRect:
        ref.pBool = &d.m_bOversizeTextRect;
        break;
    case gidLineSpacingMode:
        ref.pInt = &d.m_lineSpacing.m_nMode;
        break;
    case gidLineSpacingValue:
        ref.pFloat = &d.m_lineSpacing.m_fValue;
        break;
    case gidIconWidth:
        ref.pInt = &d.m_nIconWidth;
        break;
    case gidIconHeight:
        ref.pInt = &d.m_nIconHeight;
        break;
    case gidLabelToFigSpacing:
        ref.pInt = &d.m_nLabelToFigSpacing;
        break;
    case gidLabelToConSpacing:
        ref.pInt = &d.m_nLabelToConSpacing;
        break;
    // The shadow settings live in a separate object that a document may lack. The null test then
    // leaves the reference empty, so a valid shadow line is accepted and its value dropped.
    case gidShadowColor:
        if (d.m_pShadow) ref.pColor = &d.m_pShadow->m_crShadowColor;
        break;
    case gidShadowOpacity:
        if (d.m_pShadow) ref.pInt = &d.m_pShadow->m_nShadowOpacity;
        break;
    case gidShadowEffectType:
        if (d.m_pShadow) ref.pInt = &d.m_pShadow->m_nShadowEffectType;
        break;
    case gidShadowX:
        if (d.m_pShadow) ref.pInt = &d.m_pShadow->m_nShadowX;
        break;
    case gidShadowY:
        if (d.m_pShadow) ref.pInt = &d.m_pShadow->m_nShadowY;
        break;
    case gidShadowBlurRadius:
        if (d.m_pShadow) ref.pInt = &d.m_pShadow->m_nShadowBlurRadius;
        break;
    // The text color belongs to the current label style, the same one whose font GetGlobalFont
    // hands out, so color and font lines change one style together.
    case gidTextColor:
        if (d.m_pCurLblStyle) ref.pColor = &d.m_pCurLblStyle->m_attribs.m_crTextColor;
        break;
    // An id without a case yields an empty reference, which callers must take as "nothing to
    // store" and not as an error.
    default:
        break;
    }
    return ref;
}

// Returns a pointer into the current label style, so font keywords change that style directly. On
// nullptr ReadGlobal parses the line into a throwaway LOGFONT instead, which keeps the line valid.
LOGFONT* CDiagramLoadObj::GetGlobalFont()
{
    return m_pDoc && m_pDoc->m_pCurLblStyle ? &m_pDoc->m_pCurLblStyle->m_attribs.m_font.m_lf
                                            : nullptr;
}

// ReadGlobal calls this after the value was stored. A rejected value returns earlier, so a bad
// attach mode line leaves the program-wide setting as it was.
void CDiagramLoadObj::OnGlobalRead(GlobalId id)
{
    // The attach mode a diagram was saved with becomes the one new
    // connectors use.
    if (id == gidAttachMode && m_pDoc) ZarnSettings().AttachMode = m_pDoc->m_nAttachMode;
}

// ReadTopLevel calls this on the version line, before it reads a global keyword, so a value given
// later in the file still overrides what is set here. It is not called for a template, whose
// version must not change the settings of the document it is loaded into.
void CDiagramLoadObj::ResetSettingsForVersion(double version)
{
    if (!m_pDoc) return;
    // The two tests are cumulative: version 4.0 clears all three flags, 4.11 clears only the
    // oversize text flag, and 4.12 clears none.
    if (version < 4.1)
    {
        m_pDoc->m_bConnectorJogs = FALSE;
        m_pDoc->m_bJunctionDots = FALSE;
    }
    if (version < 4.12) m_pDoc->m_bOversizeTextRect = FALSE;
}
