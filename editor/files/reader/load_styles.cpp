// The "FigureStyle" and "ConnectorStyle" records and the two attribute
// keyword sets they share with "Figure" and "Connector" records: colours,
// widths, pens, the behaviour pair, symbol and icon names, font keywords,
// pictures by file id or by block, fills, hot zone and connection points;
// and the conversions of texts written by older versions.
#include "editor/files/reader/body_keywords.h"
#include "editor/files/common/file_strings.h"
#include "editor/files/reader/load_obj.h"
#include "editor/files/reader/old_names.h"

#include "editor/model/attributes/con_attribs.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/common/library.h"
#include "editor/model/common/string_helpers.h"

#include <cstring>

namespace
{
// Factor from the file's connection point coordinates to those kept in memory: 1000 in the file
// becomes 2048.
constexpr float kScale = 2.048f;

HGLOBAL AsHandle(DWORD h)
{
    // Widening through an unsigned integer fills the upper half of a 64-bit pointer with zeros. It
    // reverses the (DWORD)(uintptr_t) casts that store the handles.
    return reinterpret_cast<HGLOBAL>((uintptr_t)h);
}
} // namespace

// Works on the text in place and may lengthen it, so a caller with a length limit has to check
// again afterwards. The two conversions are independent: break marks depend on bOldBreaks and the
// version, the face name on the version alone.
void CLoadObj::ConvertLoadedText(CString& text, bool bOldBreaks) const
{
    if (bOldBreaks && m_dFileVersion < 2.3)
    {
        ReplaceAll(text, "`", "` ");
        ReplaceAll(text, "~", "`");
        ReplaceAll(text, "^", "\\sect ");
        ReplaceAll(text, "|", "\\line ");
        ReplaceAll(text, "`", "\\softline ");
    }
    // Applies up to and including 5.07, whatever bOldBreaks says.
    if (m_dFileVersion <= 5.07) ReplaceAll(text, m_strAsIsFace, "Arial");
}

// m_szName must already hold the style's name when this is called. The picture is released before
// Reset, while the attributes still have its handle.
void CLoadObj::BeginFigStyle()
{
    FreeRecordPicture(m_pFigStyle->m_attribs);
    m_pFigStyle->Reset();
    m_pFigStyle->m_strName = m_szName;
}

// Connector attributes have no part in the picture ownership that FreeRecordPicture keeps, so
// there is nothing to release before the reset.
void CLoadObj::BeginConStyle()
{
    m_pConStyle->Reset();
    m_pConStyle->m_strName = m_szName;
}

// Frees a picture just when these attributes own it, that is, when EndRawBlock stored a decoded
// block in them. Handles borrowed from the graphics store or from a style fail the owner test and
// are left untouched.
void CLoadObj::FreeRecordPicture(CFigAttribs& attribs)
{
    if (m_pPictureOwner == &attribs)
    {
        if (attribs.m_hPicture) GlobalFree(AsHandle(attribs.m_hPicture));
        attribs.m_hPicture = 0;
        attribs.m_nPictureType = 0;
        // Forgetting the owner makes a second call do nothing, so the same handle is not freed
        // twice.
        m_pPictureOwner = nullptr;
    }
}

// The caller picks the failure result, since a bad figure symbol costs the whole block and a bad
// icon just its line. index is written on success alone, so a caller that wants another value
// after a failure must set it beforehand.
int CLoadObj::ReadSymbolNameKeyword(const char* p, int& index, bool bRename, int failResult)
{
    char name[kNameLength + 1];
    if (!ReadStringBuf(p, name, kNameLength)) return failResult;
    CString adjusted(name);
    if (bRename && m_dFileVersion < 5.06) RenameOldSymbolName(adjusted);
    char buf[kPathLength + 1] = {};
    // strncpy writes no terminator when the name fills kNameLength; the zeroed buffer supplies it,
    // which needs kPathLength to be at least kNameLength. The copy is there because
    // AdjustSymbolName changes the name in place.
    std::strncpy(buf, adjusted, kNameLength);
    AdjustSymbolName(buf);
    int found = FindFigSymbolName(buf);
    if (found < 0)
    {
        m_nErrorCode = errUndefinedSymbol;
        return failResult;
    }
    index = found;
    return resultAccept;
}

// The parts are read in file order, id, point, name and, for figures, a flag, each read going on
// where the last one stopped. A failure in the first three rejects the line before the holder is
// touched.
int CLoadObj::ReadConnectionPointLine(const char* p, CConPtHolder& holder, bool bWithFlag)
{
    int id;
    KeywordPoint pt;
    CString name;
    if (!ReadShortInRange(p, id, -32768, 32767) || !ReadPoint(p, pt, -2900.0f, 2900.0f) ||
        !ReadString(p, name, CConPtList::kMaxName))
        return resultReject;
    int flag = 0;
    if (bWithFlag)
    {
        // An optional 0 or 1; a missing flag is 0 without an error.
        const char* q = p;
        // A failed read may set the error code, which would report a fault for a flag that is
        // allowed to be missing.
        int saved = m_nErrorCode;
        if (!ReadShortInRange(q, flag, 0, 1))
        {
            flag = 0;
            m_nErrorCode = saved;
        }
    }
    // Just the coordinates are scaled; the two modes pass through as read. The limit of 2900
    // therefore gives at most about 5939 in memory.
    CFloatPoint pos(pt.x * kScale, pt.y * kScale, pt.nModeX, pt.nModeY);
    // A point the holder does not take, reported as -1, rejects the line.
    return holder.AddConPt(pos, name, flag, id) == -1 ? resultReject : resultAccept;
}

// The size decides what follows: 0 means no picture, 1 means the style's picture for a figure and
// none for a style, and a larger size opens a block whose hexadecimal lines ReadRawData collects
// until EndRawBlock stores the result.
int CLoadObj::ReadPictureDataLine(const char* p, CFigAttribs& attribs, bool bFigure)
{
    LONG size;
    // Without a usable size the data cannot be stored, so the block after this line is passed
    // over. The picture held so far is kept, as it is released further down.
    if (!ReadLongInRange(p, size, 0, kMaxPictureBytes)) return resultSkipNextBlock;
    int type = 2;
    {
        // The picture type is optional: 2 when missing or bad, without error.
        int saved = m_nErrorCode;
        // The 2 is set again because a failed read may have changed type: a 12 ends up as 2, just
        // like a missing value.
        if (!ReadShortInRange(p, type, 0, 9)) type = 2;
        m_nErrorCode = saved;
    }
    FreeRecordPicture(attribs);
    attribs.m_nPictureType = 0;
    attribs.m_hPicture = 0;
    if (size == 0) return resultAccept;
    if (size == 1) return bFigure ? OnFigureGraphicDataOne(attribs) : resultAccept;
    // Has to come before the raw fields are set below, because it clears the target, the write
    // position and the remaining count.
    AbandonRawBlock();
    // GHND gives movable, zero-filled memory: the block must be locked to be written, and bytes
    // that no line fills stay zero.
    m_hRawBlock = GlobalAlloc(GHND, (size_t)size);
    if (!m_hRawBlock) return resultSkipNextBlock;
    if (!bFigure)
        DiagLog("GMEM  WMF Handle %04X loaded from diagram file\n",
                (unsigned)(uintptr_t)m_hRawBlock);
    m_nRawWritePos = 0;
    m_nRawRemaining = size;
    // The type waits here until the block ends, since decoding can still fail. Until then the
    // attributes say type 0, no picture.
    m_nRawPictureType = type;
    m_pRawTarget = &attribs;
    // The state sends the next lines to the raw data reader and also tells EndRawBlock which
    // record to return to.
    SetState(bFigure ? stateFigureData : stateFigStyleData);
    return resultAccept;
}

// Serves figures and figure styles alike; t.bFigure marks the few places where they differ. Values
// are checked before they are stored, so a refused number or colour leaves its field as it was.
int CLoadObj::ReadFigAttribValue(int keyword, const char* p, FigAttribTarget& t)
{
    CFigAttribs& a = *t.pAttribs;
    auto readColor = [&](COLORREF& target)
    {
        // m_rgbScratch is shared by all colour reads, so its content is good just until the next
        // one.
        if (!ReadInt16Array(p, m_rgbScratch, 3, 0, 255)) return resultReject;
        target = RGB(m_rgbScratch[0], m_rgbScratch[1], m_rgbScratch[2]);
        return resultAccept;
    };
    auto readInt = [&](int32_t& target, int lo, int hi)
    {
        int v;
        if (!ReadShortInRange(p, v, lo, hi)) return resultReject;
        target = v;
        return resultAccept;
    };
    auto readBool = [&](BOOL& target)
    {
        BOOL v;
        if (!ReadBool(p, v)) return resultReject;
        target = v;
        return resultAccept;
    };
    CFillEffect& f = a.m_fill;

    switch (keyword)
    {
    case kwBorderColor:
        return readColor(a.m_crBorderColor);
    case kwFillColor:
    {
        // Read into a local so that the transparent mark does not overwrite the solid colour:
        // 1,2,3 changes the fill type alone, while 1,2,4 sets a flat fill of that colour.
        COLORREF c;
        if (readColor(c) != resultAccept) return resultReject;
        // 1,2,3 stands for a transparent fill.
        if (c == RGB(1, 2, 3))
            f.m_nFillType = FILL_TRANSPARENT;
        else
        {
            f.m_nFillType = FILL_FLAT;
            f.m_crFillColorSolid = c;
        }
        return resultAccept;
    }
    case kwTextColor:
        return readColor(a.m_crTextColor);
    case kwBorderWidth:
        return readInt(a.m_nBorderWidth, 0, 100);
    case kwShadow:
        return readBool(a.m_bShadow);
    case kwBindToStyle:
        return readBool(a.m_bBindToStyle);
    case kwPenStyle:
        return readInt(a.m_nPenStyle, 0, 23);
    case kwTextFormat:
    {
        WORD v;
        if (!ReadUShortInRange(p, v, 0, 0xFFFF)) return resultReject;
        a.m_wTextFormat = v;
        return resultAccept;
    }
    case kwBehavior:
    {
        ULONGLONG v;
        if (!ReadUInt64InRange(p, v, 0, ~0ULL))
            return t.bFigure ? resultSkipThisBlock : resultReject;
        // The low half goes into element 0 and the high half into element 1: 0x100000002 gives 2
        // and 1.
        a.m_dwBehavior[0] = (DWORD)v;
        a.m_dwBehavior[1] = (DWORD)(v >> 32);
        // Files before 3.51 store bit 24 with the opposite meaning, so it is flipped: a stored 0
        // becomes 0x1000000, and 0x1000000 becomes 0. Connector behaviour has no such step.
        if (m_dFileVersion < 3.51) a.m_dwBehavior[0] ^= 0x1000000;
        return resultAccept;
    }
    case kwSymbol:
    {
        int result = ReadSymbolNameKeyword(p, a.m_nSymbol, true, resultSkipThisBlock);
        // Skipping the block ends the record early, so a picture it already loaded is released
        // here.
        if (result == resultSkipThisBlock) FreeRecordPicture(a);
        return result;
    }
    case kwIcon:
        // Cleared first, so that a name that cannot be read or found leaves no icon instead of an
        // earlier one.
        a.m_nIcon = -1;
        return ReadSymbolNameKeyword(p, a.m_nIcon, false, resultReject);
    case kwGraphic:
    {
        DWORD id;
        if (!ReadUIntInRange(p, id, 0, 0xFFFFFFFFu)) return resultSkipNextBlock;
        CGraphic* g = FindGraphic(id);
        // The store is asked at once, so a graphic has to be in it before a record refers to it. A
        // figure can fall back on its style; a style has nothing to fall back on and rejects the
        // line.
        if (!g) return t.bFigure ? OnFigureGraphicMissing(a) : resultReject;
        FreeRecordPicture(a);
        a.m_nPictureType = g->m_nType;
        // Borrowed from the store, which goes on owning the data; m_pPictureOwner is not set, so
        // FreeRecordPicture will not free it.
        a.m_hPicture = (DWORD)(uintptr_t)g->m_hData;
        return resultAccept;
    }
    case kwHideText:
    {
        DWORD v;
        // Read as a full 32-bit number and kept as it is, so values other than 0 and 1 are
        // accepted too.
        if (!ReadUIntInRange(p, v, 0, 0xFFFFFFFFu)) return resultReject;
        a.m_bHideText = (BOOL)v;
        return resultAccept;
    }
    case kwFillType:
        // kwFillColor sets the fill type as well, so when a record has both, the later line
        // decides.
        return readInt(f.m_nFillType, 0, 3);
    case kwFillColorSolid:
    case kwFillColorTo:
        // Both keywords fill the same field; if a record has both, the later one stays.
        return readColor(f.m_crFillColorSolid);
    case kwFillColorFrom:
        return readColor(f.m_crFillColorFrom);
    case kwFillGradientBlend:
        return readInt(f.m_nFillGradientBlend, -32768, 32767);
    case kwFillGradientIntensity:
        return readInt(f.m_nFillGradientIntensity, 0, 100);
    case kwFillGammaCorrection:
        return readBool(f.m_bFillGammaCorrection);
    case kwFillLinearGradientAngle:
        return readInt(f.m_nFillLinearGradientAngle, 0, 360);
    case kwFillLinearGradientCenter:
        return readInt(f.m_nFillLinearGradientCenter, 0, 100);
    case kwFillPlatform:
        return readInt(f.m_nFillPlatform, 0, 100);
    case kwFillGradientCenterX:
        return readInt(f.m_nFillGradientCenterX, 0, 100);
    case kwFillGradientCenterY:
        return readInt(f.m_nFillGradientCenterY, 0, 100);
    case kwFillGradientSpread:
        return readInt(f.m_nFillGradientSpread, 0, 100);
    case kwGraphicData:
        return ReadPictureDataLine(p, a, t.bFigure);
    case kwHot:
        return ReadHotLine(p, *t.pHotZone);
    case kwConnectionPoint:
        return ReadConnectionPointLine(p, *t.pConPts, t.bFigure);
    case kwHasConnectionPoints:
    {
        // The value must be readable as a boolean but is not kept.
        BOOL ignored;
        return ReadBool(p, ignored) ? resultAccept : resultReject;
    }
    default:
        // The font keywords come last; a negative result from here tells the body readers that the
        // keyword is unknown.
        return ReadTypeValue(keyword, p, a.m_font.m_lf);
    }
}

// Serves connectors and connector styles. It returns -1 for a keyword it does not know, so that
// the caller can set errKeyword; the other results are final for the line.
int CLoadObj::ReadConAttribValue(int keyword, const char* p, CConAttribs& a)
{
    auto readColor = [&](COLORREF& target)
    {
        if (!ReadInt16Array(p, m_rgbScratch, 3, 0, 255)) return resultReject;
        target = RGB(m_rgbScratch[0], m_rgbScratch[1], m_rgbScratch[2]);
        return resultAccept;
    };
    auto readInt = [&](int32_t& target, int lo, int hi)
    {
        int v;
        if (!ReadShortInRange(p, v, lo, hi)) return resultReject;
        target = v;
        return resultAccept;
    };
    switch (keyword)
    {
    case kwEnd1:
    case kwEnd2:
    {
        int32_t& target = keyword == kwEnd1 ? a.m_nEnd1 : a.m_nEnd2;
        // Index 0 is set before the name is read, so an end with a bad name is left at 0 when the
        // block is skipped.
        target = 0;
        char name[kNameLength + 1];
        if (!ReadStringBuf(p, name, kNameLength)) return resultSkipThisBlock;
        int found = FindEndSymbolName(name);
        if (found < 0)
        {
            m_nErrorCode = errUndefinedSymbol;
            return resultSkipThisBlock;
        }
        target = found;
        return resultAccept;
    }
    case kwEnd1Length:
        return readInt(a.m_nEnd1Length, 0, 16000);
    case kwEnd2Length:
        return readInt(a.m_nEnd2Length, 0, 16000);
    case kwPenStyle:
        return readInt(a.m_nPenStyle, 0, 23);
    case kwLineWidth:
        // Connector records do not reach this limit: ReadConnector handles both width keywords
        // itself with a higher one.
        return readInt(a.m_nLineWidth, 0, 100);
    case kwEndBorderWidth:
        return readInt(a.m_nEndBorderWidth, 0, 100);
    case kwColor:
        return readColor(a.m_crColor);
    case kwEnd1FillColor:
        return readColor(a.m_crEnd1FillColor);
    case kwEnd2FillColor:
        return readColor(a.m_crEnd2FillColor);
    case kwBindToStyle:
    {
        BOOL v;
        if (!ReadBool(p, v)) return resultReject;
        a.m_bBindToStyle = v;
        return resultAccept;
    }
    case kwBehavior:
    {
        ULONGLONG v;
        if (!ReadUInt64InRange(p, v, 0, ~0ULL)) return resultReject;
        a.m_dwBehavior[0] = (DWORD)v;
        a.m_dwBehavior[1] = (DWORD)(v >> 32);
        return resultAccept;
    }
    case kwFIType:
    {
        // An unknown or unreadable name leaves the flow symbols off, quietly.
        a.m_nFIType = -1;
        char name[kNameLength + 1];
        // Both the read and its failure are optional here, so the error code is put back whatever
        // happened.
        int saved = m_nErrorCode;
        if (ReadStringBuf(p, name, kNameLength))
            a.m_nFIType = GetBuiltInOutlineTable().FindByName(name);
        m_nErrorCode = saved;
        return resultAccept;
    }
    case kwFISize:
        return readInt(a.m_nFISize, 0, 16000);
    case kwFIBdrWidth:
        return readInt(a.m_nFIBdrWidth, 0, 16000);
    case kwFISpacing:
        return readInt(a.m_nFISpacing, 0, 16000);
    case kwFIBdrClr:
        return readColor(a.m_crFIBdrClr);
    case kwFIFillClr:
        return readColor(a.m_crFIFillClr);
    case kwJoin:
        return readInt(a.m_nJoin, 0, 8192);
    default:
        return -1;
    }
}

// The fields are passed by reference because the two style types hold them separately. It returns
// -1 for other keywords, and the callers then try their own.
int CLoadObj::ReadStyleCommonValue(int keyword, const char* p, CString& category, BOOL& hasButton,
                                   BOOL& inMenu, CString& description)
{
    switch (keyword)
    {
    case kwCategory:
    {
        CString v;
        if (!ReadString(p, v, CStyle::kMaxCategory)) return resultReject;
        // The name that stands for no category is kept as an empty string, so the rest of the
        // program has one form to test for.
        category = v == NoCategoryName() ? CString() : v;
        return resultAccept;
    }
    case kwHasButton:
    case kwInMenu:
    {
        BOOL v;
        if (!ReadBool(p, v)) return resultReject;
        (keyword == kwHasButton ? hasButton : inMenu) = v;
        return resultAccept;
    }
    case kwDescription:
        return ReadString(p, description, CStyle::kMaxDescription) ? resultAccept : resultReject;
    default:
        return -1;
    }
}

// A keyword passes through the common style values, the flags, the sizes, the texts and at last
// the attributes shared with figures; the first stage that knows it settles the line.
int CLoadObj::ReadFigStyleBody(const char* p)
{
    CFigStyle& s = *m_pFigStyle;
    if (MatchText(p, "}")) return EndOfBlock();
    const int keyword = ReadKeyword(p, m_bodyKeywords);
    int result = ReadStyleCommonValue(keyword, p, s.m_strCategory, s.m_bHasButton, s.m_bInMenu,
                                      s.m_strDescription);
    if (result >= 0) return result;
    static const struct
    {
        int keyword;
        BOOL CFigStyle::*field;
    } kBools[] = {{kwLabel, &CFigStyle::m_bLabel},
                  {kwDisplayText, &CFigStyle::m_bDisplayText},
                  {kwAutoLabel, &CFigStyle::m_bAutoLabel}};
    for (const auto& k : kBools)
        if (k.keyword == keyword)
        {
            BOOL v;
            if (!ReadBool(p, v)) return resultReject;
            s.*k.field = v;
            return resultAccept;
        }
    if (keyword == kwHeight || keyword == kwWidth)
    {
        int v;
        if (!ReadShortInRange(p, v, 0, 25600)) return resultReject;
        (keyword == kwHeight ? s.m_nHeight : s.m_nWidth) = v;
        return resultAccept;
    }
    static const struct
    {
        int keyword;
        CString CFigStyle::*field;
        // Limits the text as it stands in the file, since the read comes before the conversion.
        int maxLength;
        bool oldBreaks;
    } kTexts[] = {{kwDefaultText, &CFigStyle::m_strDefaultText, 512, true},
                  {kwTextInits, &CFigStyle::m_strTextInits, 1024, false},
                  {kwAutoLabelText, &CFigStyle::m_strAutoLabelText, 80, false}};
    for (const auto& k : kTexts)
        if (k.keyword == keyword)
        {
            CString v;
            if (!ReadString(p, v, k.maxLength)) return resultReject;
            // The automatic label text is stored as read. Of the other two, just the default text
            // has its old break marks converted.
            if (k.field != &CFigStyle::m_strAutoLabelText) ConvertLoadedText(v, k.oldBreaks);
            s.*k.field = v;
            return resultAccept;
        }
    FigAttribTarget target;
    target.pAttribs = &s.m_attribs;
    // Hot zone and connection point lines write through these pointers straight into the style, so
    // both must be set before the call.
    target.pHotZone = &s.m_hotZone;
    target.pConPts = &s.m_conPts;
    result = ReadFigAttribValue(keyword, p, target);
    if (result >= 0) return result;
    m_nErrorCode = errKeyword;
    return resultReject;
}

// Has the same stages as ReadFigStyleBody, but ends in the connector attributes.
int CLoadObj::ReadConStyleBody(const char* p)
{
    CConStyle& s = *m_pConStyle;
    if (MatchText(p, "}")) return EndOfBlock();
    const int keyword = ReadKeyword(p, m_bodyKeywords);
    int result = ReadStyleCommonValue(keyword, p, s.m_strCategory, s.m_bHasButton, s.m_bInMenu,
                                      s.m_strDescription);
    if (result >= 0) return result;
    if (keyword == kwAutoLabel || keyword == kwFragmentCreation)
    {
        BOOL v;
        if (!ReadBool(p, v)) return resultReject;
        (keyword == kwAutoLabel ? s.m_bAutoLabel : s.m_bFragmentCreation) = v;
        return resultAccept;
    }
    if (keyword == kwAutoLabelText)
        return ReadString(p, s.m_strAutoLabelText, 80) ? resultAccept : resultReject;
    static const struct
    {
        int keyword;
        int32_t CConStyle::*field;
    } kInts[] = {{kwAutoLabelPosition, &CConStyle::m_nAutoLabelPosition},
                 {kwFragmentLength, &CConStyle::m_nFragmentLength},
                 {kwFragmentAngle, &CConStyle::m_nFragmentAngle}};
    for (const auto& k : kInts)
        if (k.keyword == keyword)
        {
            int v;
            // The three fields share one range, so the table has no limits of its own; a field
            // with a narrower range would need them added.
            if (!ReadShortInRange(p, v, -32768, 32767)) return resultReject;
            s.*k.field = v;
            return resultAccept;
        }
    // Line and end border widths of a style are read in here and so stop at 100.
    result = ReadConAttribValue(keyword, p, s.m_attribs);
    if (result >= 0) return result;
    m_nErrorCode = errKeyword;
    return resultReject;
}
