// The object records of a diagram file: "Figure" and "Connector" (their own
// keywords plus the attribute keyword sets they share with the styles),
// "Staple" and "Group". Each record fills the loader's scratch object; ids
// stay ids here and are resolved by the document after the load.
#include "editor/files/reader/body_keywords.h"
#include "editor/files/reader/load_obj.h"
#include "editor/files/reader/old_names.h"

#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/labels/staple.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>

namespace
{
// The longest texts a figure record keeps.
constexpr int kMaxLinkLength = 260;
} // namespace

// The scratch figure is reused from record to record. FreeRecordPicture takes the handle out of
// the attributes, so it has to run before Reset, and the document pointer and id are set after
// Reset so that they hold for the new record.
void CLoadObj::BeginFigure(int id)
{
    FreeRecordPicture(m_pFigure->m_attribs);
    m_pFigure->Reset();
    m_pFigure->m_pDoc = m_pDoc;
    m_pFigure->SetId(id);
}

// Puts a new CFigure in place of the scratch one. The assignment destroys the old figure before
// the bounds are copied, so the reference passed in must not point into the old scratch figure.
void CLoadObj::RenewScratchFigure(const CRect& bounds)
{
    m_pFigure = std::make_unique<CFigure>(m_pDoc);
    m_pFigure->m_rcBounds = bounds;
}

void CLoadObj::BeginConnector(int id)
{
    m_pConnector->Reset();
    m_pConnector->m_pDoc = m_pDoc;
    m_pConnector->SetId(id);
}

void CLoadObj::BeginStaple(int id)
{
    // A new staple for each record: a field the record does not name keeps what the constructor
    // gave it, not the value of the staple before.
    m_pStaple = std::make_unique<CStaple>(m_pDoc);
    m_pStaple->SetId(id);
}

void CLoadObj::BeginGroup(int id)
{
    // A new group starts the member list afresh; ReadGroupBody then adds to it line by line.
    m_pGroup = std::make_unique<CGroup>();
    m_pGroup->SetId(id);
}

// The picture of the scratch figure's style, for a "Graphic" id the store
// does not hold: a figure without a style (or whose style is missing)
// cannot take one.
int CLoadObj::OnFigureGraphicMissing(CFigAttribs& attribs)
{
    CFigStylesLibrary* styles = m_pDoc ? m_pDoc->GetFigStyles() : nullptr;
    CFigStyle* style = styles ? styles->GetFigStyle(m_pFigure->m_nStyle) : nullptr;
    // Rejecting before anything is released leaves the attributes as they were.
    if (!style) return resultReject;
    // A picture this record loaded itself has to be freed while its handle is still here; the next
    // lines overwrite it.
    FreeRecordPicture(attribs);
    attribs.m_nPictureType = style->m_attribs.m_nPictureType;
    // The handle is shared with the style. m_pPictureOwner is not set to these attributes, so a
    // later FreeRecordPicture leaves the style's picture alone.
    attribs.m_hPicture = style->m_attribs.m_hPicture;
    return resultAccept;
}

// "GraphicData" of size 1: the style's picture, or, when the style has no
// picture, the style's symbol and icon.
int CLoadObj::OnFigureGraphicDataOne(CFigAttribs& attribs)
{
    // ReadPictureDataLine has already released an owned picture, so clearing the handle here loses
    // nothing.
    attribs.m_nPictureType = 0;
    attribs.m_hPicture = 0;
    CFigStylesLibrary* styles = m_pDoc ? m_pDoc->GetFigStyles() : nullptr;
    // The style is looked up at this moment, so the figure's style line must have been read before
    // its picture line for the style to count.
    CFigStyle* style = styles ? styles->GetFigStyle(m_pFigure->m_nStyle) : nullptr;
    // Unlike OnFigureGraphicMissing, a figure without a style is accepted here and goes on with no
    // picture.
    if (!style) return resultAccept;
    if (style->m_attribs.m_hPicture)
    {
        attribs.m_nPictureType = style->m_attribs.m_nPictureType;
        attribs.m_hPicture = style->m_attribs.m_hPicture;
        return resultAccept;
    }
    attribs.m_nSymbol = style->m_attribs.m_nSymbol;
    attribs.m_nIcon = style->m_attribs.m_nIcon;
    return resultAccept;
}

// Takes one line of the record per call. The figure's own keywords are tried first, and what is
// left goes to ReadFigAttribValue, which figure styles use too.
int CLoadObj::ReadFigure(const char* p)
{
    CFigure& f = *m_pFigure;
    if (MatchText(p, "}"))
    {
        // A figure bound to a style it does not have is not bound.
        if (f.m_nStyle < 0) f.m_attribs.m_bBindToStyle = FALSE;
        return EndOfBlock();
    }
    auto readBool = [&](BOOL& target)
    {
        BOOL v;
        if (!ReadBool(p, v)) return resultReject;
        target = v;
        return resultAccept;
    };
    const int keyword = ReadKeyword(p, m_bodyKeywords);
    switch (keyword)
    {
    case kwLabel:
        return readBool(f.m_bLabel);
    case kwStyle:
    {
        char name[kNameLength + 1];
        if (!ReadStringBuf(p, name, kNameLength)) return resultReject;
        // An empty name is a valid value: it unbinds the figure with -1, and the closing brace
        // then clears m_bBindToStyle.
        if (name[0] == '\0')
        {
            f.m_nStyle = -1;
            return resultAccept;
        }
        CString adjusted(name);
        // Old names must be renamed before the lookup, which searches the document's current style
        // names. A 5.05 file is renamed, a 5.07 file is not.
        if (m_dFileVersion < 5.06) RenameOldStyleName(adjusted);
        int found = FindFigStyleName(adjusted);
        if (found < 0)
        {
            m_nErrorCode = errUndefinedStyle;
            // An unknown style gives up the whole record, not just this line, and m_nStyle keeps
            // its earlier value.
            return resultSkipThisBlock;
        }
        f.m_nStyle = found;
        return resultAccept;
    }
    // The texts are read into the scratch figure's own strings, whose room
    // is kept from record to record; what the conversion lengthens is cut
    // to the figure's limits.
    case kwTextInits:
        if (!ReadString(p, f.m_strTextInits, kMaxFigTextInits)) return resultReject;
        // With false the old break marks stay as they are; just the face name replacement can
        // apply.
        ConvertLoadedText(f.m_strTextInits, false);
        return resultAccept;
    case kwText:
        if (!ReadString(p, f.m_strText, kMaxFigText)) return resultReject;
        ConvertLoadedText(f.m_strText, true);
        // The read limit alone is not enough, because conversion can lengthen the text: in a file
        // older than 2.3 a single "|" becomes the six characters of "\line ".
        if (f.m_strText.GetLength() > kMaxFigText) f.m_strText = f.m_strText.Left(kMaxFigText);
        if (f.m_strTextInits.GetLength() > kMaxFigTextInits)
            f.m_strTextInits = f.m_strTextInits.Left(kMaxFigTextInits);
        return resultAccept;
    case kwLink:
    {
        CString v;
        if (!ReadString(p, v, kMaxLinkLength)) return resultReject;
        f.SetLink(v);
        return resultAccept;
    }
    case kwBounds:
    {
        RECT rc;
        if (!ReadIntRect(p, rc, -32768, 32767)) return resultReject;
        f.m_rcBounds = rc;
        return resultAccept;
    }
    case kwTextRotate:
    {
        int v;
        // The range fits int16_t, so the cast below cannot lose anything.
        if (!ReadShortInRange(p, v, 0, 3600)) return resultReject;
        f.m_nTextRotate = (int16_t)v;
        return resultAccept;
    }
    case kwAutoDelJct:
        return readBool(f.m_bAutoDelJct);
    case kwTerminalJct:
        return readBool(f.m_bTerminalJct);
    case kwFont:
    {
        int v;
        if (!ReadShortInRange(p, v, 0, 256)) return resultReject;
        if (m_fontTable.GetCount() > 0)
        {
            // A number past the end takes the last font: with 3 entries in the table, 7 becomes 2.
            // With an empty table the line is accepted and the font stays as it was.
            v = std::min(v, m_fontTable.GetCount() - 1);
            if (CFontEntry* e = m_fontTable.GetAt(v)) f.m_attribs.m_font.SetFromLogFont(e->m_lf);
        }
        return resultAccept;
    }
    case kwAssociationIndicator:
    {
        // Read for the line's sake and always ignored.
        int v;
        ReadShortInRange(p, v, -32768, 32767);
        return resultReject;
    }
    default:
        break;
    }
    FigAttribTarget target;
    target.pAttribs = &f.m_attribs;
    target.pHotZone = &f.m_hotZone;
    target.pConPts = &f.m_conPts;
    // This flag changes how shared keywords act: a missing graphic falls back to the style's
    // picture, a connection point may carry a flag, and an unreadable behaviour value skips the
    // block instead of rejecting the line.
    target.bFigure = true;
    int result = ReadFigAttribValue(keyword, p, target);
    // A negative result means that no keyword set knew the word; the other results, failures
    // included, are passed on unchanged.
    if (result >= 0) return result;
    m_nErrorCode = errKeyword;
    return resultReject;
}

// Works like ReadFigure, with ReadConAttribValue as the second stage. A keyword handled in the
// switch here takes precedence over the same keyword there.
int CLoadObj::ReadConnector(const char* p)
{
    CConnector& c = *m_pConnector;
    if (MatchText(p, "}"))
    {
        if (c.m_nStyle < 0) c.m_attribs.m_bBindToStyle = FALSE;
        return EndOfBlock();
    }
    const int keyword = ReadKeyword(p, m_bodyKeywords);
    switch (keyword)
    {
    case kwStyle:
    {
        char name[kNameLength + 1];
        if (!ReadStringBuf(p, name, kNameLength)) return resultReject;
        if (name[0] == '\0')
        {
            c.m_nStyle = -1;
            return resultAccept;
        }
        int found = FindConStyleName(name);
        if (found < 0)
        {
            m_nErrorCode = errUndefinedStyle;
            return resultSkipThisBlock;
        }
        c.m_nStyle = found;
        return resultAccept;
    }
    case kwFigure1:
    case kwFigure2:
    case kwConnectionPoint1:
    case kwConnectionPoint2:
    {
        int v;
        if (!ReadShortInRange(p, v, -32768, 32767)) return resultReject;
        switch (keyword)
        {
        case kwFigure1:
            // The file numbers its objects itself, so the number is translated to an object id
            // before it is stored. Connection point ids below are stored as read.
            c.FId1 = ObjectIdOfFileNumber(v);
            break;
        case kwFigure2:
            c.FId2 = ObjectIdOfFileNumber(v);
            break;
        case kwConnectionPoint1:
            c.m_nConPtId1 = v;
            break;
        // The outer case lets in four keywords, so what remains here is kwConnectionPoint2.
        default:
            c.m_nConPtId2 = v;
            break;
        }
        return resultAccept;
    }
    case kwEndPoint1:
    case kwEndPoint2:
    {
        int x, y;
        if (!ReadIntPair(p, x, y, -32768, 32767)) return resultReject;
        (keyword == kwEndPoint1 ? c.m_ptEnd1 : c.m_ptEnd2) = CPoint(x, y);
        return resultAccept;
    }
    case kwSuppressEnd1:
    case kwSuppressEnd2:
    {
        BOOL v;
        if (!ReadBool(p, v)) return resultReject;
        (keyword == kwSuppressEnd1 ? c.m_bSuppressEnd1 : c.m_bSuppressEnd2) = v;
        return resultAccept;
    }
    // A connector takes wider lines than a connector style.
    case kwLineWidth:
    case kwEndBorderWidth:
    {
        int v;
        // These two cases must stay ahead of ReadConAttribValue, which stops at 100: a width of
        // 500 is accepted for a connector and refused for a connector style.
        if (!ReadShortInRange(p, v, 0, 16000)) return resultReject;
        (keyword == kwLineWidth ? c.m_attribs.m_nLineWidth : c.m_attribs.m_nEndBorderWidth) = v;
        return resultAccept;
    }
    default:
        break;
    }
    int result = ReadConAttribValue(keyword, p, c.m_attribs);
    if (result >= 0) return result;
    m_nErrorCode = errKeyword;
    return resultReject;
}

// The body is driven by a table: each row ties a keyword to a CStaple field, its limits and
// whether the number needs translating. A new integer keyword needs just a new row.
int CLoadObj::ReadStaple(const char* p)
{
    CStaple& s = *m_pStaple;
    if (MatchText(p, "}")) return EndOfBlock();
    static const struct
    {
        int keyword;
        int CStaple::*field;
        // Both limits are allowed values, so the kwFlowSide row takes 1 or 2 and refuses 0.
        int lo, hi;
        // Whether the value is the file number of an object.
        bool bObjectId;
    } kInts[] = {{kwStapleType, &CStaple::m_nStapleType, 0, 32767, false},
                 {kwConnector, &CStaple::m_nConId, -32768, 32767, true},
                 {kwConPos, &CStaple::m_nConPos, 0, 255, false},
                 {kwFigure1, &CStaple::m_nFig1Id, -32768, 32767, true},
                 {kwFig1PosX, &CStaple::m_nFig1PosX, 0, 255, false},
                 {kwFig1PosY, &CStaple::m_nFig1PosY, 0, 255, false},
                 {kwFigure2, &CStaple::m_nFig2Id, -32768, 32767, true},
                 {kwFig2PosX, &CStaple::m_nFig2PosX, 0, 255, false},
                 {kwFig2PosY, &CStaple::m_nFig2PosY, 0, 255, false},
                 {kwOffsetX, &CStaple::m_nOffsetX, -32768, 32767, false},
                 {kwOffsetY, &CStaple::m_nOffsetY, -32768, 32767, false},
                 {kwPinType, &CStaple::m_nPinType, -32768, 32767, false},
                 {kwFlowSide, &CStaple::m_nFlowSide, 1, 2, false},
                 {kwLateralOffset, &CStaple::m_nLateralOffset, -32768, 32767, false},
                 {kwLateralConsistency, &CStaple::m_nLateralConsistency, 0, 1, false}};
    const int keyword = ReadKeyword(p, m_bodyKeywords);
    for (const auto& k : kInts)
        if (k.keyword == keyword)
        {
            int v;
            if (!ReadShortInRange(p, v, k.lo, k.hi)) return resultReject;
            // For kwFigure1 a 12 is a file number and is translated; for kwOffsetX a 12 is stored
            // as 12.
            s.*k.field = k.bObjectId ? ObjectIdOfFileNumber(v) : v;
            return resultAccept;
        }
    m_nErrorCode = errKeyword;
    return resultReject;
}

// Member lines have no keyword. A line "3, 5 8" makes three AddMember calls, and a group may
// spread its members over several lines.
int CLoadObj::ReadGroupBody(const char* p)
{
    if (MatchText(p, "}")) return EndOfBlock();
    // Member ids separated by blanks or commas up to the line end.
    const char* q = p;
    while (true)
    {
        // The classes are bit flags, so one test passes over blanks and separators in any mix; an
        // empty line adds no member and is accepted.
        while (CharClass(*q) & (ccBlank | ccSeparator))
            ++q;
        if (CharClass(*q) & ccEndOfLine) break;
        int id;
        // The read moves q past the number, which is what brings the loop to the line end. A bad
        // number rejects the line, but the members added before it stay in the group.
        if (!ReadShortInRange(q, id, -32768, 32767)) return resultReject;
        if (m_pGroup) m_pGroup->AddMember(ObjectIdOfFileNumber(id), nullptr);
    }
    return resultAccept;
}
