/*
 * Implements the figure: its construction and copying, texts, attached connectors, kind tests and
 * behaviour flags. Facts about symbols and styles come through one replaceable table access
 * object, and the kind tests build on each other from HasSymbol upwards. Nothing stores whether a
 * figure is a junction or a label of some sort; it is worked out on each call from the symbol,
 * text, connector count and staple, so a change to one of these can change many answers at once.
 */
#include "editor/model/objects/figure.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/labels/staple.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/document/zarn_doc.h"

#include <cstring>

namespace
{
IFigTableAccess* g_pTableAccess = &GetDocFigTableAccess();
} // namespace

// Returns the previous access so that the caller can put it back. Null is accepted: HasSymbol then
// answers FALSE, which also keeps the symbol queries behind it from using the pointer.
IFigTableAccess* SetFigTableAccess(IFigTableAccess* pAccess)
{
    IFigTableAccess* pOld = g_pTableAccess;
    g_pTableAccess = pAccess;
    return pOld;
}

IFigTableAccess* GetFigTableAccess()
{
    return g_pTableAccess;
}

CFigure::CFigure(CZarnDoc* pDoc) : CDiagramObject(pDoc)
{
    Reset();
}

CFigure::CFigure(CPoint pos, int nHeight, int nWidth, const CFigAttribs& attribs, int nStyle,
                 BOOL bLabel, const char* pszText, const char* pszTextInits, BOOL bSizeToText,
                 BOOL bNoCenterSnap, BOOL bConLabelCentring, CZarnDoc* pDoc)
    : CDiagramObject(pDoc)
{
    m_nId = 0;
    m_nStyle = nStyle;
    m_attribs.Assign(attribs);
    // Starts as an empty rectangle at pos; the sizing call below is given the real height and
    // width.
    m_rcBounds.SetRect(pos.x, pos.y, pos.x, pos.y);
    m_bLabel = bLabel;
    SetTexts(pszText, pszTextInits, -1);
    if (bConLabelCentring)
    {
        // Clears bits 0x01, 0x04, 0x10 and 0x40 and sets 0x02 and 0x20, so a low byte of 0x55
        // becomes 0x22.
        m_attribs.m_wTextFormat =
            (WORD)((m_attribs.m_wTextFormat & ~(0x01 | 0x04 | 0x10 | 0x40)) | 0x02 | 0x20);
        SetConLabelFigFlags(m_attribs.m_dwBehavior);
    }
    // The centre snap bits are lifted only while the figure is sized. The pair is saved after the
    // connector label flags are set, so those remain when it is put back.
    DWORD saved[2] = {m_attribs.m_dwBehavior[0], m_attribs.m_dwBehavior[1]};
    if (bNoCenterSnap) m_attribs.m_dwBehavior[1] &= ~(DWORD)(BF2_SNAP_HCENTER | BF2_SNAP_VCENTER);
    CRect rc(pos.x, pos.y, pos.x + nWidth, pos.y + nHeight);
    if (bSizeToText)
        SizeToText(rc, nHeight, nWidth, TRUE);
    else
        FitToRect(rc, nHeight, nWidth, TRUE);
    m_attribs.m_dwBehavior[0] = saved[0];
    m_attribs.m_dwBehavior[1] = saved[1];
    LinkStyleConPts();
}

CFigure::CFigure(const CFigure& other) : CDiagramObject(other)
{
    CopyCommon(other);
}

void CFigure::CopyCommon(const CFigure& o)
{
    m_pDoc = o.m_pDoc;
    m_nConnected = o.m_nConnected;
    m_nTextRotate = o.m_nTextRotate;
    m_attribs.Assign(o.m_attribs);
    m_nStyle = o.m_nStyle;
    m_conPts = o.m_conPts;
    m_nId = o.m_nId;
    m_bLabel = o.m_bLabel;
    m_bAutoDelJct = o.m_bAutoDelJct;
    m_bTerminalJct = o.m_bTerminalJct;
    m_strText = o.m_strText;
    m_strTextInits = o.m_strTextInits;
    m_strLink = o.m_strLink;
    m_rcBounds = o.m_rcBounds;
    // The pointers name connectors of the source figure and are not taken over, though the count
    // above is. A copied junction therefore still passes IsJunction, which looks at the count.
    m_pAttachedCon1 = m_pAttachedCon2 = nullptr;
    m_hotZone = o.m_hotZone;
    m_umlKind = o.m_umlKind;
    m_dAngle = o.m_dAngle;
    m_nAssocInd = o.m_nAssocInd;
}

void CFigure::CopyFrom(const CFigure& other)
{
    // Beyond the common part only the mark and selection are copied; this figure's own staple
    // link, group link and lock flags stay.
    if (this == &other) return;
    CopyCommon(other);
    m_bMark = other.m_bMark;
    m_bSelected = other.m_bSelected;
}

CFigure::~CFigure()
{
    ReleaseAttribData();
}

void CFigure::Reset()
{
    // Must run before m_attribs.Reset below, because it asks HasPicture about the attributes still
    // in place.
    ReleaseAttribData();
    m_umlKind = -1;
    m_bTerminalJct = m_bAutoDelJct = FALSE;
    m_nTextRotate = 0;
    m_strText.Empty();
    m_strTextInits.Empty();
    m_strLink.Empty();
    m_bMark = FALSE;
    m_nId = 0;
    m_bSelected = FALSE;
    m_nConnected = 0;
    m_pAttachedCon1 = m_pAttachedCon2 = nullptr;
    m_conPts.ClearOwnList();
    m_conPts.SetParent(nullptr);
    m_nStyle = -1;
    m_attribs.Reset();
    m_bLabel = FALSE;
    m_hotZone.Free();
    m_dAngle = 0.0;
    m_nAssocInd = 0;
}

void CFigure::ReleaseAttribData()
{
    // The picture belongs to the document's graphics store.
    if (HasPicture())
    {
        m_attribs.m_hPicture = 0;
        m_attribs.m_nPictureType = 0;
    }
    ClearHotZone();
}

void CFigure::OffsetId(int nOffset)
{
    // -1 stands for no identifier and must not be shifted into a real one.
    if (m_nId != -1) m_nId += nOffset;
}

void CFigure::ResolveIds(CObjList* /*pList*/)
{
    // A figure looks up nothing in the list; only the link to its style's connection points is
    // renewed.
    LinkStyleConPts();
}

int CFigure::ClearAttachedCons()
{
    // Read before ClearAttached sets it to zero.
    int n = m_nConnected;
    ClearAttached();
    return n;
}

// --- Texts ---

void CFigure::SetTexts(const char* pszText, const char* pszInits, int nSection)
{
    if (!pszText) pszText = "";
    if (!pszInits) pszInits = "";
    // A negative section replaces the whole text and cuts it to the limit; otherwise only the
    // numbered field between separators changes.
    if (nSection < 0)
    {
        m_strText = CString(pszText).Left(kMaxFigText);
        m_strTextInits = CString(pszInits).Left(kMaxFigTextInits);
        return;
    }
    SetNthField(m_strText, kSectionSep, nSection, pszText, kMaxFigText);
    // With fewer than two text boxes the section's inits are not stored.
    if (GetTextBoxCount() < 2) return;
    SetNthField(m_strTextInits, kSectionSep, nSection, pszInits, kMaxFigTextInits);
    // Emptying the last filled section would leave bare separators, so the string is reduced to an
    // empty one.
    if (*pszText == '\0' && IsRepeatOf(m_strText, kSectionSep)) m_strText.Empty();
}

void CFigure::GetText(CString& str, int nSection) const
{
    if (nSection < 0)
        str = m_strText;
    else
        GetNthField(m_strText, kSectionSep, nSection, str);
}

void CFigure::GetTexts(CString& text, CString& inits, int nSection) const
{
    if (m_strText.IsEmpty() && m_strTextInits.IsEmpty())
    {
        text.Empty();
        inits.Empty();
        return;
    }
    if (nSection < 0)
    {
        text = m_strText;
        inits = m_strTextInits;
        return;
    }
    GetNthField(m_strText, kSectionSep, nSection, text);
    GetNthField(m_strTextInits, kSectionSep, nSection, inits);
}

BOOL CFigure::HasText() const
{
    return !m_strText.IsEmpty() && !IsRepeatOf(m_strText, kSectionSep);
}

DWORD CFigure::MergeFigTextFormat(DWORD value) const
{
    // Keeps the upper 16 bits of value and replaces the lower: 0x12345678 with format 0x0022 gives
    // 0x12340022.
    return (value & 0xFFFF0000u) | m_attribs.m_wTextFormat;
}

BOOL CFigure::CanRotateText()
{
    return IsLabel() && !IsConLabel() && !IsLatLabel() && !IsFlowLabel() && !IsJunction() &&
           !HasPicture() && GetTextBoxCount() == 1 && !HasAttachedCons();
}

BOOL CFigure::SetTextRotate(int nAngle)
{
    // FALSE covers both an unchanged angle and a figure whose text may not be rotated.
    if (nAngle == m_nTextRotate || !CanRotateText()) return FALSE;
    m_nTextRotate = (int16_t)nAngle;
    return TRUE;
}

// --- Attached connectors ---

void CFigure::AttachCon(CConnector* pCon)
{
    if (!pCon)
    {
        DiagLog("ACDC: Fig %d, tried to attach NULL con\n", m_nId);
        return;
    }
    // The count rises on each call, even for a connector already in a slot. The two slots hold
    // only the first connectors, so a third is counted but not remembered.
    ++m_nConnected;
    DiagLog("ACDC: Fig %d, attaching con %d\n", m_nId, pCon->GetId());
    if (pCon == m_pAttachedCon1 || pCon == m_pAttachedCon2) return;
    if (!m_pAttachedCon1)
    {
        m_pAttachedCon1 = pCon;
        DiagLog("ACDC:   Attaching to m_pAttachedCon1\n");
    }
    else if (!m_pAttachedCon2)
    {
        m_pAttachedCon2 = pCon;
        DiagLog("ACDC:   Attaching to m_pAttachedCon2\n");
    }
    else
        DiagLog("ACDC:   Attached fields occupied\n");
}

void CFigure::DetachCon(CConnector* pCon)
{
    if (!pCon)
    {
        DiagLog("ACDC: Fig %d, tried to detach NULL con\n", m_nId);
        return;
    }
    // Lowered even when the connector is in neither slot, since with three or more attached some
    // are only counted.
    --m_nConnected;
    DiagLog("ACDC: Fig %d, detaching con %d\n", m_nId, pCon->GetId());
    if (pCon == m_pAttachedCon1)
    {
        m_pAttachedCon1 = nullptr;
        DiagLog("ACDC:   Clearing m_pAttachedCon1\n");
        if (m_pAttachedCon2)
        {
            DiagLog("ACDC:   Moving %d from m_pAttachedCon2 to 1\n", m_pAttachedCon2->GetId());
            // Moving the second up keeps the first slot filled whenever one connector is held.
            m_pAttachedCon1 = m_pAttachedCon2;
            m_pAttachedCon2 = nullptr;
        }
    }
    else if (pCon == m_pAttachedCon2)
    {
        m_pAttachedCon2 = nullptr;
        DiagLog("ACDC:   Clearing m_pAttachedCon2\n");
    }
}

// Puts an already counted connector into a free slot without touching the count. With A, B and C
// attached, detaching A leaves B and a count of 2; calling this with C fills the second slot and
// the count stays 2.
void CFigure::UpdateAttachedCon(CConnector* pCon)
{
    if (!pCon)
    {
        DiagLog("ACDC: Fig %d, tried to UpdateAttached NULL con\n", m_nId);
        return;
    }
    DiagLog("ACDC: Fig %d, update attach to con %d\n", m_nId, pCon->GetId());
    if (pCon == m_pAttachedCon1 || pCon == m_pAttachedCon2)
        DiagLog("ACDC:   Already attached on m_pAttachedCon1 or 2\n");
    else if (!m_pAttachedCon1)
    {
        m_pAttachedCon1 = pCon;
        DiagLog("ACDC:   Attach to m_pAttachedCon1\n");
    }
    else if (!m_pAttachedCon2)
    {
        m_pAttachedCon2 = pCon;
        DiagLog("ACDC:   Attach to m_pAttachedCon2\n");
    }
}

void CFigure::ClearAttached()
{
    DiagLog("ACDC: Fig %d, clear attached\n", m_nId);
    m_nConnected = 0;
    m_pAttachedCon1 = m_pAttachedCon2 = nullptr;
}

CConnector* CFigure::OtherAttachedCon(const CConnector* pCon) const
{
    // Needs both slots filled; a connector that is in neither gives NULL.
    if (!m_pAttachedCon1 || !m_pAttachedCon2) return nullptr;
    if (pCon == m_pAttachedCon1) return m_pAttachedCon2;
    if (pCon == m_pAttachedCon2) return m_pAttachedCon1;
    return nullptr;
}

// --- Kinds ---

BOOL CFigure::HasSymbol() const
{
    return g_pTableAccess && m_pDoc && g_pTableAccess->SymbolExists(m_pDoc, m_attribs.m_nSymbol);
}

BOOL CFigure::HasNoFillOrOutline() const
{
    // Once HasSymbol is TRUE the table access and document are known to be non-null, which the two
    // queries below rely on.
    if (HasPicture() || !HasSymbol()) return FALSE;
    return !g_pTableAccess->SymbolHasFill(m_pDoc, m_attribs.m_nSymbol) &&
           !g_pTableAccess->SymbolHasOutline(m_pDoc, m_attribs.m_nSymbol);
}

BOOL CFigure::IsJunction() const
{
    // Attaching the first connector, detaching the last or adding text switches this answer.
    return HasNoFillOrOutline() && !HasText() && m_nConnected > 0;
}

BOOL CFigure::IsTwoWayJunction() const
{
    return IsJunction() && m_nConnected == 2;
}

BOOL CFigure::IsPassThroughJunction() const
{
    return IsTwoWayJunction() && !m_bTerminalJct;
}

BOOL CFigure::IsBranchJunction() const
{
    // Covers junctions with one connector, with three or more, and those with two that are marked
    // terminal.
    return IsJunction() && !IsPassThroughJunction();
}

BOOL CFigure::HasTextBoxes() const
{
    return !HasPicture() && !IsJunction() && GetTextBoxCount() > 0;
}

BOOL CFigure::HasFillArea() const
{
    if (HasPicture() || IsJunction()) return TRUE;
    return HasSymbol() && g_pTableAccess->SymbolHasFill(m_pDoc, m_attribs.m_nSymbol);
}

BOOL CFigure::IsOpaque() const
{
    if (HasPicture()) return HasOutlinePolygon();
    // The junction test is needed here because HasFillArea answers TRUE for junctions.
    if (IsJunction() || m_attribs.m_fill.m_nFillType == FILL_TRANSPARENT || !HasFillArea())
        return FALSE;
    return !HasSymbol() || g_pTableAccess->SymbolIsOpaque(m_pDoc, m_attribs.m_nSymbol);
}

BOOL CFigure::HasBracketSymbol() const
{
    if (!HasSymbol()) return FALSE;
    CString name = g_pTableAccess->SymbolName(m_pDoc, m_attribs.m_nSymbol);
    // The length test guards the index against an empty name.
    return name.GetLength() > 0 && name[0] == '[';
}

BOOL CFigure::HasOwnPicture() const
{
    if (!m_pDoc || !HasPicture()) return FALSE;
    // Without a style to compare with, the picture counts as the figure's own; otherwise it does
    // when its type or handle differs from the style's.
    if (m_nStyle == -1) return TRUE;
    int nType = 0;
    DWORD hPicture = 0;
    if (!g_pTableAccess || !g_pTableAccess->StylePicture(m_pDoc, m_nStyle, nType, hPicture))
        return TRUE;
    return nType != m_attribs.m_nPictureType || hPicture != m_attribs.m_hPicture;
}

BOOL CFigure::IsConLabel() const
{
    return m_bLabel && m_pStaple && m_pStaple->IsConLabel();
}

BOOL CFigure::IsLatLabel() const
{
    return m_bLabel && m_pStaple && m_pStaple->IsLatLabel();
}

BOOL CFigure::IsFigLabel() const
{
    // The staple must hold this figure as its second; a figure tied as the first one is not the
    // label.
    return m_bLabel && m_pStaple && m_pStaple->IsFigLabel() && m_pStaple->m_pFig2 == this;
}

BOOL CFigure::IsFlowLabel() const
{
    return m_bLabel && m_pStaple && m_pStaple->IsFlowLabel() && m_pStaple->m_pFig2 == this;
}

BOOL CFigure::IsFreeLabel() const
{
    return m_bLabel && !IsFlowLabel() && !IsFigLabel() && !IsConLabel() && !HasAttachedCons();
}

BOOL CFigure::IsFreeFigure() const
{
    return !m_bLabel && !IsJunction() && !HasAttachedCons();
}

BOOL CFigure::IsPlainFigure() const
{
    return !m_bLabel && !IsJunction() && !IsGrouped();
}

BOOL CFigure::IsNotLabelOrJunction() const
{
    return !m_bLabel && !IsJunction();
}

// --- Symbol, shadow, style ---

int CFigure::GetTextBoxCount() const
{
    if (HasPicture() || !HasSymbol()) return 0;
    return g_pTableAccess->SymbolTextBoxCount(m_pDoc, m_attribs.m_nSymbol);
}

void CFigure::GetShadowEffect(CShadowEffect& shadow) const
{
    shadow.Reset();
    shadow.m_nShadowEffectType = 0;
    if (!m_pDoc || !m_attribs.m_bShadow || !IsOpaque()) return;
    if (m_pDoc->m_pShadow) shadow.Assign(*m_pDoc->m_pShadow);
    // Set after Assign, so the type is 1 whatever the document's shadow holds; the early return
    // above leaves 0.
    shadow.m_nShadowEffectType = 1;
}

void CFigure::LinkStyleConPts()
{
    // Dropped first, so a figure without a style, or whose style yields no holder, keeps no link
    // to earlier points.
    m_conPts.SetParent(nullptr);
    if (m_nStyle != -1 && g_pTableAccess && m_pDoc)
        if (CConPtHolder* pHolder = g_pTableAccess->StyleConPts(m_pDoc, m_nStyle))
            m_conPts.SetParent(pHolder);
}

int CFigure::GetUmlKind()
{
    m_umlKind = -1;
    if (g_pTableAccess && m_pDoc)
    {
        // The style's kind wins, and the symbol is asked only when that gives -1. The result is
        // worked out afresh on each call and also kept in m_umlKind.
        if (m_nStyle != -1) m_umlKind = g_pTableAccess->StyleUmlKind(m_pDoc, m_nStyle);
        if (m_umlKind == -1 && HasSymbol())
            m_umlKind = g_pTableAccess->SymbolUmlKind(m_pDoc, m_attribs.m_nSymbol);
    }
    return m_umlKind;
}

// --- Behavior flags ---

void CFigure::SetBehaviorFlag(DWORD w1, DWORD w2, BOOL bSet)
{
    SetStyleFlag(m_attribs.m_dwBehavior, w1, w2, bSet);
}

void CFigure::SetBehaviorFlags(DWORD w1, DWORD w2, DWORD w1Mask, DWORD w2Mask, DWORD* pOut)
{
    // Only masked bits change: binary 1100 with value 0011 and mask 0110 becomes 1010. pOut, if
    // given, receives the whole new pair.
    m_attribs.m_dwBehavior[0] = (m_attribs.m_dwBehavior[0] & ~w1Mask) | (w1 & w1Mask);
    m_attribs.m_dwBehavior[1] = (m_attribs.m_dwBehavior[1] & ~w2Mask) | (w2 & w2Mask);
    if (pOut) pOut[0] = m_attribs.m_dwBehavior[0], pOut[1] = m_attribs.m_dwBehavior[1];
}

BOOL CFigure::TestBehavior(DWORD w1Mask, DWORD w2Mask) const
{
    return TestStyleFlagBits(m_attribs.m_dwBehavior[0], m_attribs.m_dwBehavior[1], w1Mask, w2Mask);
}

void CFigure::SetBehaviorForKind(const DWORD* pRequested, DWORD w1Mask, DWORD w2Mask)
{
    DWORD ruled[2] = {pRequested[0], pRequested[1]};
    // Narrow kinds are tested before wide ones: a connector label also carries the label flag, so
    // the general label test has to come after it.
    if (IsJunction())
        SetJunctionFigFlags(ruled);
    else if (IsConLabel())
        SetConLabelFigFlags(ruled);
    else if (IsLabel())
        SetLabelFigFlags(ruled);
    else if (HasPicture())
        SetPictureFigFlags(ruled);
    else
        SetSymbolFigFlags(ruled);
    for (int i = 0; i < 2; ++i)
    {
        // Bits the kind's rules altered are written even outside the caller's mask. Requested 0x5
        // ruled down to 0x1 with mask 0x1 gives mask 0x5, so a stored 0xC becomes 0x9.
        DWORD mask = (ruled[i] ^ pRequested[i]) | (i == 0 ? w1Mask : w2Mask);
        m_attribs.m_dwBehavior[i] = (m_attribs.m_dwBehavior[i] & ~mask) | (ruled[i] & mask);
    }
}
