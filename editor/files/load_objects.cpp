// The object records of a diagram file: "Figure" and "Connector" (their own
// keywords plus the attribute keyword sets they share with the styles),
// "Staple" and "Group". Each record fills the loader's scratch object; ids
// stay ids here and are resolved by the document after the load.
#include "editor/files/load_obj.h"
#include "editor/files/old_names.h"

#include "editor/model/connector.h"
#include "editor/model/fig_style.h"
#include "editor/model/figure.h"
#include "editor/model/group.h"
#include "editor/model/staple.h"
#include "editor/model/styles_library.h"
#include "editor/model/zarn_doc.h"

#include <algorithm>

namespace
{
// The longest texts a figure record keeps.
constexpr int kMaxLinkLength = 260;
} // namespace

// Prepares the scratch figure for a new record. The figure is reset in place rather than rebuilt,
// so its m_attribs keeps the address that picture ownership is compared with in FreeRecordPicture.
void CLoadObj::BeginFigure(int id)
{
    // Has to run before Reset: a picture block still owned by the previous record is reachable
    // through these attributes, and the handle is read from them to free it.
    FreeRecordPicture(m_pFigure->m_attribs);
    m_pFigure->Reset();
    m_pFigure->m_pDoc = m_pDoc;
    m_pFigure->SetId(id);
}

// The scratch connector is reused like the scratch figure, but its attributes take no picture, so
// there is nothing to release before the reset.
void CLoadObj::BeginConnector(int id)
{
    m_pConnector->Reset();
    m_pConnector->m_pDoc = m_pDoc;
    m_pConnector->SetId(id);
}

// Unlike figures and connectors, a staple is a fresh object for each record. Assigning the
// unique_ptr destroys a staple still held from before, so a staple that must outlive the next
// "Staple" line has to be moved out first.
void CLoadObj::BeginStaple(int id)
{
    m_pStaple = std::make_unique<CStaple>(m_pDoc);
    m_pStaple->SetId(id);
}

// Ownership works as for staples: a group left in m_pGroup is destroyed when the next one is
// begun.
void CLoadObj::BeginGroup(int id)
{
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
    if (!style) return resultReject;
    // The figure's own picture is released before its handle is overwritten. The style's handle is
    // only borrowed: m_pPictureOwner does not point at these attributes afterwards, so a later
    // FreeRecordPicture leaves the style's picture alone.
    FreeRecordPicture(attribs);
    attribs.m_nPictureType = style->m_attribs.m_nPictureType;
    attribs.m_hPicture = style->m_attribs.m_hPicture;
    return resultAccept;
}

// "GraphicData" of size 1: the style's picture, or, when the style has no
// picture, the style's symbol and icon.
int CLoadObj::OnFigureGraphicDataOne(CFigAttribs& attribs)
{
    // ReadPictureDataLine has already released an owned picture before calling here, so clearing
    // the fields loses no handle.
    attribs.m_nPictureType = 0;
    attribs.m_hPicture = 0;
    CFigStylesLibrary* styles = m_pDoc ? m_pDoc->GetFigStyles() : nullptr;
    CFigStyle* style = styles ? styles->GetFigStyle(m_pFigure->m_nStyle) : nullptr;
    // No style means no picture, and the line is still accepted, whereas OnFigureGraphicMissing
    // rejects its line in the same situation.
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

// Reads one body line of a "Figure" record. The figure's own keywords are tried first, then the
// set shared with figure styles; a line that neither knows is rejected with errKeyword.
int CLoadObj::ReadFigure(const char* p)
{
    CFigure& f = *m_pFigure;
    if (MatchText(p, "}"))
    {
        // A figure bound to a style it does not have is not bound.
        if (f.m_nStyle < 0) f.m_attribs.m_bBindToStyle = FALSE;
        return EndOfBlock();
    }
    // The value goes through a local, so a malformed one leaves the field as it was.
    auto readBool = [&](BOOL& target)
    {
        BOOL v;
        if (!ReadBool(p, v)) return resultReject;
        target = v;
        return resultAccept;
    };
    if (MatchKeyword(p, "Label")) return readBool(f.m_bLabel);
    if (MatchKeyword(p, "Style"))
    {
        char name[kNameLength + 1];
        if (!ReadStringBuf(p, name, kNameLength)) return resultReject;
        // An empty name is valid and means a figure without a style, stored as -1. The closing
        // brace then also clears its binding to a style.
        if (name[0] == '\0')
        {
            f.m_nStyle = -1;
            return resultAccept;
        }
        CString adjusted(name);
        // The style may have been renamed since the file was written, so for files before 5.06 the
        // old name is translated before the lookup; otherwise a renamed style would count as
        // undefined.
        if (m_dFileVersion < 5.06) RenameOldStyleName(adjusted);
        int found = FindFigStyleName(adjusted);
        if (found < 0)
        {
            // An unknown style costs the whole figure, not just this line: the rest of the block
            // is skipped.
            m_nErrorCode = errUndefinedStyle;
            return resultSkipThisBlock;
        }
        f.m_nStyle = found;
        return resultAccept;
    }
    // The texts are read into the scratch figure's own strings, whose room
    // is kept from record to record; what the conversion lengthens is cut
    // to the figure's limits.
    if (MatchKeyword(p, "TextInits"))
    {
        if (!ReadString(p, f.m_strTextInits, kMaxFigTextInits)) return resultReject;
        ConvertLoadedText(f.m_strTextInits, false);
        return resultAccept;
    }
    if (MatchKeyword(p, "Text"))
    {
        if (!ReadString(p, f.m_strText, kMaxFigText)) return resultReject;
        // Conversion can lengthen a text that was within the limit when read: in a file older than
        // 2.3 a single "|" becomes the six characters of "\line ". Hence the length checks come
        // after it.
        ConvertLoadedText(f.m_strText, true);
        if (f.m_strText.GetLength() > kMaxFigText) f.m_strText = f.m_strText.Left(kMaxFigText);
        if (f.m_strTextInits.GetLength() > kMaxFigTextInits)
            f.m_strTextInits = f.m_strTextInits.Left(kMaxFigTextInits);
        return resultAccept;
    }
    if (MatchKeyword(p, "Link"))
    {
        CString v;
        if (!ReadString(p, v, kMaxLinkLength)) return resultReject;
        f.SetLink(v);
        return resultAccept;
    }
    if (MatchKeyword(p, "Bounds"))
    {
        RECT rc;
        if (!ReadIntRect(p, rc, -32768, 32767)) return resultReject;
        f.m_rcBounds = rc;
        return resultAccept;
    }
    if (MatchKeyword(p, "TextRotate"))
    {
        int v;
        // The upper bound of 3600 also keeps the cast to int16_t below free of loss.
        if (!ReadShortInRange(p, v, 0, 3600)) return resultReject;
        f.m_nTextRotate = (int16_t)v;
        return resultAccept;
    }
    if (MatchKeyword(p, "AutoDelJct")) return readBool(f.m_bAutoDelJct);
    if (MatchKeyword(p, "TerminalJct")) return readBool(f.m_bTerminalJct);
    if (MatchKeyword(p, "Font"))
    {
        int v;
        if (!ReadShortInRange(p, v, 0, 256)) return resultReject;
        if (m_fontTable.GetCount() > 0)
        {
            // An index past the end takes the last font read: with three fonts in the table, 7
            // becomes 2. With an empty table the figure keeps the font it has, and the line is
            // accepted either way.
            v = std::min(v, m_fontTable.GetCount() - 1);
            if (CFontEntry* e = m_fontTable.GetAt(v)) f.m_attribs.m_font.SetFromLogFont(e->m_lf);
        }
        return resultAccept;
    }
    if (MatchKeyword(p, "AssociationIndicator"))
    {
        // Read for the line's sake and always ignored.
        int v;
        ReadShortInRange(p, v, -32768, 32767);
        return resultReject;
    }
    FigAttribTarget target;
    target.pAttribs = &f.m_attribs;
    target.pHotZone = &f.m_hotZone;
    target.pConPts = &f.m_conPts;
    // Selects the figure behaviour in the shared reader: a missing graphic falls back to the
    // style, a bad "Behavior" skips the record, and connection points may carry a trailing flag.
    target.bFigure = true;
    int result = ReadFigAttribKeyword(p, target);
    if (result >= 0) return result;
    m_nErrorCode = errKeyword;
    return resultReject;
}

// Reads one body line of a "Connector" record. Keywords whose limits differ from those of a
// connector style must be matched here, before the line is passed on to ReadConAttribKeyword.
int CLoadObj::ReadConnector(const char* p)
{
    CConnector& c = *m_pConnector;
    if (MatchText(p, "}"))
    {
        if (c.m_nStyle < 0) c.m_attribs.m_bBindToStyle = FALSE;
        return EndOfBlock();
    }
    if (MatchKeyword(p, "Style"))
    {
        char name[kNameLength + 1];
        if (!ReadStringBuf(p, name, kNameLength)) return resultReject;
        if (name[0] == '\0')
        {
            c.m_nStyle = -1;
            return resultAccept;
        }
        // The name is looked up exactly as written; the renaming of old style names applies to
        // figure styles only.
        int found = FindConStyleName(name);
        if (found < 0)
        {
            m_nErrorCode = errUndefinedStyle;
            return resultSkipThisBlock;
        }
        c.m_nStyle = found;
        return resultAccept;
    }
    static const struct
    {
        const char* keyword;
        int CConnector::*field;
        int lo, hi;
        // Whether the value is the file number of a figure.
        bool bObjectId;
    } kInts[] = {{"Figure1", &CConnector::FId1, -32768, 32767, true},
                 {"Figure2", &CConnector::FId2, -32768, 32767, true},
                 {"ConnectionPoint1", &CConnector::m_nConPtId1, -32768, 32767, false},
                 {"ConnectionPoint2", &CConnector::m_nConPtId2, -32768, 32767, false}};
    for (const auto& k : kInts)
        if (MatchKeyword(p, k.keyword))
        {
            int v;
            if (!ReadShortInRange(p, v, k.lo, k.hi)) return resultReject;
            // Figure numbers from the file are turned into object ids, while connection point ids
            // are kept as read. Both figure ends must go through this conversion to match the ids
            // given to the figures.
            c.*k.field = k.bObjectId ? ObjectIdOfFileNumber(v) : v;
            return resultAccept;
        }
    // The second keyword is tried only when the first did not match, so end1 alone tells which end
    // the pair belongs to.
    bool end1 = MatchKeyword(p, "EndPoint1");
    if (end1 || MatchKeyword(p, "EndPoint2"))
    {
        int x, y;
        if (!ReadIntPair(p, x, y, -32768, 32767)) return resultReject;
        (end1 ? c.m_ptEnd1 : c.m_ptEnd2) = CPoint(x, y);
        return resultAccept;
    }
    bool suppress1 = MatchKeyword(p, "SuppressEnd1");
    if (suppress1 || MatchKeyword(p, "SuppressEnd2"))
    {
        BOOL v;
        if (!ReadBool(p, v)) return resultReject;
        (suppress1 ? c.m_bSuppressEnd1 : c.m_bSuppressEnd2) = v;
        return resultAccept;
    }
    // A connector takes wider lines than a connector style.
    bool width = MatchKeyword(p, "LineWidth");
    // Must stay ahead of ReadConAttribKeyword, which knows the same two keywords but stops at 100:
    // a width of 250 is accepted here and would be rejected there.
    if (width || MatchKeyword(p, "EndBorderWidth"))
    {
        int v;
        if (!ReadShortInRange(p, v, 0, 16000)) return resultReject;
        (width ? c.m_attribs.m_nLineWidth : c.m_attribs.m_nEndBorderWidth) = v;
        return resultAccept;
    }
    int result = ReadConAttribKeyword(p, c.m_attribs);
    if (result >= 0) return result;
    m_nErrorCode = errKeyword;
    return resultReject;
}

// Every staple keyword takes a single integer, so the record is read through one table of field
// and range. A new integer keyword needs only a row, plus an entry in the bObjectId test if it
// names another object.
int CLoadObj::ReadStaple(const char* p)
{
    CStaple& s = *m_pStaple;
    if (MatchText(p, "}")) return EndOfBlock();
    static const struct
    {
        const char* keyword;
        int CStaple::*field;
        int lo, hi;
    } kInts[] = {{"StapleType", &CStaple::m_nStapleType, 0, 32767},
                 {"Connector", &CStaple::m_nConId, -32768, 32767},
                 {"ConPos", &CStaple::m_nConPos, 0, 255},
                 {"Figure1", &CStaple::m_nFig1Id, -32768, 32767},
                 {"Fig1PosX", &CStaple::m_nFig1PosX, 0, 255},
                 {"Fig1PosY", &CStaple::m_nFig1PosY, 0, 255},
                 {"Figure2", &CStaple::m_nFig2Id, -32768, 32767},
                 {"Fig2PosX", &CStaple::m_nFig2PosX, 0, 255},
                 {"Fig2PosY", &CStaple::m_nFig2PosY, 0, 255},
                 {"OffsetX", &CStaple::m_nOffsetX, -32768, 32767},
                 {"OffsetY", &CStaple::m_nOffsetY, -32768, 32767},
                 {"PinType", &CStaple::m_nPinType, -32768, 32767},
                 {"FlowSide", &CStaple::m_nFlowSide, 1, 2},
                 {"LateralOffset", &CStaple::m_nLateralOffset, -32768, 32767},
                 {"LateralConsistency", &CStaple::m_nLateralConsistency, 0, 1}};
    for (const auto& k : kInts)
        if (MatchKeyword(p, k.keyword))
        {
            int v;
            if (!ReadShortInRange(p, v, k.lo, k.hi)) return resultReject;
            // These three fields refer to other objects and are converted from file numbers to
            // object ids; the remaining fields are plain values and are stored unchanged.
            const bool bObjectId = k.field == &CStaple::m_nConId ||
                                   k.field == &CStaple::m_nFig1Id || k.field == &CStaple::m_nFig2Id;
            s.*k.field = bObjectId ? ObjectIdOfFileNumber(v) : v;
            return resultAccept;
        }
    m_nErrorCode = errKeyword;
    return resultReject;
}

// Group lines have no keywords, only ids. Members are added as they are read, so for "12, 15, x"
// both 12 and 15 are in the group before the line is rejected at x. A line with nothing but blanks
// is accepted and adds nobody.
int CLoadObj::ReadGroupBody(const char* p)
{
    if (MatchText(p, "}")) return EndOfBlock();
    // Member ids separated by blanks or commas up to the line end.
    const char* q = p;
    while (true)
    {
        while (IsBlankChar(*q) || IsSeparatorChar(*q))
            ++q;
        if (IsEndOfLine(*q)) break;
        int id;
        // Relies on the reader moving q past the number; that and the separator loop are what
        // bring the loop to the line end.
        if (!ReadShortInRange(q, id, -32768, 32767)) return resultReject;
        // The member is given by id with a null object, because ids are resolved only after the
        // load.
        if (m_pGroup) m_pGroup->AddMember(ObjectIdOfFileNumber(id), nullptr);
    }
    return resultAccept;
}
