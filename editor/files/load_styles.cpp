// The "FigureStyle" and "ConnectorStyle" records and the two attribute
// keyword sets they share with "Figure" and "Connector" records: colours,
// widths, pens, the behaviour pair, symbol and icon names, font keywords,
// pictures by file id or by block, fills, hot zone and connection points;
// and the conversions of texts written by older versions.
#include "editor/files/file_strings.h"
#include "editor/files/load_obj.h"
#include "editor/files/old_names.h"

#include "editor/model/con_attribs.h"
#include "editor/model/con_style.h"
#include "editor/model/diag_log.h"
#include "editor/model/end_symbols_library.h"
#include "editor/model/fig_style.h"
#include "editor/model/library.h"
#include "editor/model/string_helpers.h"

#include <cstring>

namespace
{
constexpr float kScale = 2.048f;

// Attributes keep picture handles as DWORD. Going through uintptr_t widens the value to pointer
// size with zero bits before the cast.
HGLOBAL AsHandle(DWORD h)
{
    return reinterpret_cast<HGLOBAL>((uintptr_t)h);
}
} // namespace

// Brings text of older files up to date. The break characters are converted only on request and
// only before 2.3; the font face replacement is applied to every text passed in, up to and
// including version 5.07.
void CLoadObj::ConvertLoadedText(CString& text, bool bOldBreaks) const
{
    if (bOldBreaks && m_dFileVersion < 2.3)
    {
        // The order of these replacements matters. An original "`" first gets a blank, then "~"
        // becomes "`", and the last step turns both into "\softline ". So "a~b" gives "a\softline
        // b", while "a`b" gives "a\softline  b" with one blank more. Replacing "`" before "~"
        // would leave bare "`" characters in the text.
        ReplaceAll(text, "`", "` ");
        ReplaceAll(text, "~", "`");
        ReplaceAll(text, "^", "\\sect ");
        ReplaceAll(text, "|", "\\line ");
        ReplaceAll(text, "`", "\\softline ");
    }
    if (m_dFileVersion <= 5.07) ReplaceAll(text, m_strAsIsFace, "Arial");
}

// Starts a figure style under the name taken from the record's opening line. As in BeginFigure, an
// owned picture is freed while its handle is still in the attributes.
void CLoadObj::BeginFigStyle()
{
    FreeRecordPicture(m_pFigStyle->m_attribs);
    m_pFigStyle->Reset();
    m_pFigStyle->m_strName = m_szName;
}

void CLoadObj::BeginConStyle()
{
    m_pConStyle->Reset();
    m_pConStyle->m_strName = m_szName;
}

// Frees the picture only if these attributes own it, which m_pPictureOwner records by address.
// Pictures borrowed from the graphic store or from a style are left alone, and their handle stays
// in the attributes, so callers that replace the picture must overwrite or clear the fields
// themselves.
void CLoadObj::FreeRecordPicture(CFigAttribs& attribs)
{
    if (m_pPictureOwner == &attribs)
    {
        if (attribs.m_hPicture) GlobalFree(AsHandle(attribs.m_hPicture));
        attribs.m_hPicture = 0;
        attribs.m_nPictureType = 0;
        // Clearing the owner makes a second call for the same attributes do nothing, so the handle
        // cannot be freed twice.
        m_pPictureOwner = nullptr;
    }
}

// Resolves a symbol name to its index. The index is written only on success, and the caller
// chooses through failResult whether a bad name costs the line or the whole block.
int CLoadObj::ReadSymbolNameKeyword(const char* p, int& index, bool bRename, int failResult)
{
    char name[kNameLength + 1];
    if (!ReadStringBuf(p, name, kNameLength)) return failResult;
    CString adjusted(name);
    if (bRename && m_dFileVersion < 5.06) RenameOldSymbolName(adjusted);
    char buf[kPathLength + 1] = {};
    // At most 30 characters are copied into a zeroed buffer of 261, so the string stays terminated
    // and AdjustSymbolName, which gets a bare pointer without a size, has room to change it in
    // place.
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

// Reads the id, position and name of a connection point in that order, then for figures a flag.
// Every part but the flag is required.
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
        // The failed attempt to read the flag may set an error code. It is put back so that an
        // accepted line does not leave an error behind.
        int saved = m_nErrorCode;
        if (!ReadShortInRange(q, flag, 0, 1))
        {
            flag = 0;
            m_nErrorCode = saved;
        }
    }
    // Positions are scaled on load: a coordinate of 100 becomes 204.8, and the accepted limit of
    // 2900 becomes 5939.2. The mode of each axis is passed on unscaled.
    CFloatPoint pos(pt.x * kScale, pt.y * kScale, pt.nModeX, pt.nModeY);
    return holder.AddConPt(pos, name, flag, id) == -1 ? resultReject : resultAccept;
}

// Handles the "GraphicData" line that announces a picture. Sizes 0 and 1 are markers without data
// to read; any larger size allocates the block and switches the state, so that the following lines
// go to the raw data reader.
int CLoadObj::ReadPictureDataLine(const char* p, CFigAttribs& attribs, bool bFigure)
{
    LONG size;
    // With an unreadable or too large size the data block that follows cannot be stored, so it is
    // skipped as a block instead of being read as keywords.
    if (!ReadLongInRange(p, size, 0, kMaxPictureBytes)) return resultSkipNextBlock;
    int type = 2;
    {
        // The picture type is optional: 2 when missing or bad, without error.
        int saved = m_nErrorCode;
        if (!ReadShortInRange(p, type, 0, 9)) type = 2;
        m_nErrorCode = saved;
    }
    // The free clears the fields only for an owned picture. The two assignments after it drop a
    // borrowed one, which must not be freed here.
    FreeRecordPicture(attribs);
    attribs.m_nPictureType = 0;
    attribs.m_hPicture = 0;
    if (size == 0) return resultAccept;
    // For a figure, 1 means that the picture comes from its style. A style has nothing to fall
    // back on and simply ends up without a picture.
    if (size == 1) return bFigure ? OnFigureGraphicDataOne(attribs) : resultAccept;
    // Has to come before the allocation, which overwrites the handle in m_hRawBlock.
    AbandonRawBlock();
    // GHND gives a movable, zero-filled block, so bytes that are never written read as zero.
    m_hRawBlock = GlobalAlloc(GHND, (size_t)size);
    if (!m_hRawBlock) return resultSkipNextBlock;
    if (!bFigure)
        DiagLog("GMEM  WMF Handle %04X loaded from diagram file\n",
                (unsigned)(uintptr_t)m_hRawBlock);
    m_nRawWritePos = 0;
    m_nRawRemaining = size;
    m_nRawPictureType = type;
    // The finished block is meant for these attributes, so the scratch object must stay in place
    // while the raw lines are read.
    m_pRawTarget = &attribs;
    // The state is switched last, when all the raw block fields are set, because the next line is
    // dispatched by it.
    SetState(bFigure ? stateFigureData : stateFigStyleData);
    return resultAccept;
}

// Matches one line against the attributes shared by figures and figure styles. It returns -1,
// without setting an error, when no keyword fits, so the caller decides what an unknown line
// means; any result from 0 up is final.
int CLoadObj::ReadFigAttribKeyword(const char* p, FigAttribTarget& t)
{
    CFigAttribs& a = *t.pAttribs;
    auto readColor = [&](COLORREF& target)
    {
        // All three components must be valid before the target is written, so a bad colour line
        // never leaves a half-changed colour.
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

    if (MatchKeyword(p, "BorderColor")) return readColor(a.m_crBorderColor);
    if (MatchKeyword(p, "FillColor"))
    {
        COLORREF c;
        // Read into a local because the marker colour must not reach the attributes: "1 2 3"
        // changes only the fill type and leaves the solid colour as it was, while "255 0 0" sets a
        // flat red fill.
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
    if (MatchKeyword(p, "TextColor")) return readColor(a.m_crTextColor);
    if (MatchKeyword(p, "BorderWidth")) return readInt(a.m_nBorderWidth, 0, 100);
    if (MatchKeyword(p, "Shadow")) return readBool(a.m_bShadow);
    if (MatchKeyword(p, "BindToStyle")) return readBool(a.m_bBindToStyle);
    if (MatchKeyword(p, "PenStyle")) return readInt(a.m_nPenStyle, 0, 23);
    if (MatchKeyword(p, "TextFormat"))
    {
        WORD v;
        if (!ReadUShortInRange(p, v, 0, 0xFFFF)) return resultReject;
        a.m_wTextFormat = v;
        return resultAccept;
    }
    if (MatchKeyword(p, "Behavior"))
    {
        ULONGLONG v;
        // A figure with an unreadable behaviour value is dropped as a whole; a style loses only
        // this line.
        if (!ReadUInt64InRange(p, v, 0, ~0ULL))
            return t.bFigure ? resultSkipThisBlock : resultReject;
        // The 64-bit value is split with the low half first: 0x100000002 gives 2 in element 0 and
        // 1 in element 1.
        a.m_dwBehavior[0] = (DWORD)v;
        a.m_dwBehavior[1] = (DWORD)(v >> 32);
        // Before 3.51 bit 24 is inverted on load, so a stored 0 becomes 0x1000000 and a set bit is
        // cleared. Connector attributes have no such step.
        if (m_dFileVersion < 3.51) a.m_dwBehavior[0] ^= 0x1000000;
        return resultAccept;
    }
    if (MatchKeyword(p, "Symbol"))
    {
        int result = ReadSymbolNameKeyword(p, a.m_nSymbol, true, resultSkipThisBlock);
        // The record is about to be skipped, so a picture it already owns is released now.
        if (result == resultSkipThisBlock) FreeRecordPicture(a);
        return result;
    }
    if (MatchKeyword(p, "Icon"))
    {
        // Reset first, so that an unreadable or unknown name leaves the record at -1 instead of at
        // an earlier icon. Unlike a symbol, a bad icon rejects only this line, and old names are
        // not translated.
        a.m_nIcon = -1;
        return ReadSymbolNameKeyword(p, a.m_nIcon, false, resultReject);
    }
    int font = ReadTypeKeyword(p, a.m_font.m_lf);
    if (font >= 0) return font;
    if (MatchKeyword(p, "Graphic"))
    {
        DWORD id;
        if (!ReadUIntInRange(p, id, 0, 0xFFFFFFFFu)) return resultSkipNextBlock;
        CGraphic* g = FindGraphic(id);
        if (!g) return t.bFigure ? OnFigureGraphicMissing(a) : resultReject;
        // An owned picture goes first, then the handle of the stored graphic is borrowed.
        // m_pPictureOwner is not set to these attributes, so the picture stays with the graphic
        // and several records can share it.
        FreeRecordPicture(a);
        a.m_nPictureType = g->m_nType;
        a.m_hPicture = (DWORD)(uintptr_t)g->m_hData;
        return resultAccept;
    }
    if (MatchKeyword(p, "HideText"))
    {
        DWORD v;
        if (!ReadUIntInRange(p, v, 0, 0xFFFFFFFFu)) return resultReject;
        // The number is stored as read, not reduced to 0 or 1: a 5 in the file stays 5, so test
        // this field for non-zero rather than comparing it with TRUE.
        a.m_bHideText = (BOOL)v;
        return resultAccept;
    }
    if (MatchKeyword(p, "FillType")) return readInt(f.m_nFillType, 0, 3);
    // Both keywords write the same field; if a record has both, the later line wins.
    if (MatchKeyword(p, "FillColorSolid") || MatchKeyword(p, "FillColorTo"))
        return readColor(f.m_crFillColorSolid);
    if (MatchKeyword(p, "FillColorFrom")) return readColor(f.m_crFillColorFrom);
    if (MatchKeyword(p, "FillGradientBlend")) return readInt(f.m_nFillGradientBlend, -32768, 32767);
    if (MatchKeyword(p, "FillGradientIntensity"))
        return readInt(f.m_nFillGradientIntensity, 0, 100);
    if (MatchKeyword(p, "FillGammaCorrection")) return readBool(f.m_bFillGammaCorrection);
    if (MatchKeyword(p, "FillLinearGradientAngle"))
        return readInt(f.m_nFillLinearGradientAngle, 0, 360);
    if (MatchKeyword(p, "FillLinearGradientCenter"))
        return readInt(f.m_nFillLinearGradientCenter, 0, 100);
    if (MatchKeyword(p, "FillPlatform")) return readInt(f.m_nFillPlatform, 0, 100);
    if (MatchKeyword(p, "FillGradientCenterX")) return readInt(f.m_nFillGradientCenterX, 0, 100);
    if (MatchKeyword(p, "FillGradientCenterY")) return readInt(f.m_nFillGradientCenterY, 0, 100);
    if (MatchKeyword(p, "FillGradientSpread")) return readInt(f.m_nFillGradientSpread, 0, 100);
    if (MatchKeyword(p, "GraphicData")) return ReadPictureDataLine(p, a, t.bFigure);
    if (MatchKeyword(p, "Hot")) return ReadHotLine(p, *t.pHotZone);
    if (MatchKeyword(p, "ConnectionPoint"))
        return ReadConnectionPointLine(p, *t.pConPts, t.bFigure);
    if (MatchKeyword(p, "HasConnectionPoints"))
    {
        // The value is parsed and dropped, yet a malformed one still rejects the line.
        BOOL ignored;
        return ReadBool(p, ignored) ? resultAccept : resultReject;
    }
    return -1;
}

// The counterpart of ReadFigAttribKeyword for connectors and connector styles, with the same
// contract: -1 for an unmatched line, with no error code set.
int CLoadObj::ReadConAttribKeyword(const char* p, CConAttribs& a)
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
    bool end1 = MatchKeyword(p, "End1");
    if (end1 || MatchKeyword(p, "End2"))
    {
        int32_t& target = end1 ? a.m_nEnd1 : a.m_nEnd2;
        // The end is set to index 0 before the name is read, so a failed lookup does not keep an
        // earlier end symbol. The whole block is skipped in that case.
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
    if (MatchKeyword(p, "End1Length")) return readInt(a.m_nEnd1Length, 0, 16000);
    if (MatchKeyword(p, "End2Length")) return readInt(a.m_nEnd2Length, 0, 16000);
    if (MatchKeyword(p, "PenStyle")) return readInt(a.m_nPenStyle, 0, 23);
    // These limits of 100 take effect for connector styles only, since ReadConnector handles both
    // width keywords before it calls this method.
    if (MatchKeyword(p, "LineWidth")) return readInt(a.m_nLineWidth, 0, 100);
    if (MatchKeyword(p, "EndBorderWidth")) return readInt(a.m_nEndBorderWidth, 0, 100);
    if (MatchKeyword(p, "Color")) return readColor(a.m_crColor);
    if (MatchKeyword(p, "End1FillColor")) return readColor(a.m_crEnd1FillColor);
    if (MatchKeyword(p, "End2FillColor")) return readColor(a.m_crEnd2FillColor);
    if (MatchKeyword(p, "BindToStyle"))
    {
        BOOL v;
        if (!ReadBool(p, v)) return resultReject;
        a.m_bBindToStyle = v;
        return resultAccept;
    }
    if (MatchKeyword(p, "Behavior"))
    {
        ULONGLONG v;
        if (!ReadUInt64InRange(p, v, 0, ~0ULL)) return resultReject;
        a.m_dwBehavior[0] = (DWORD)v;
        a.m_dwBehavior[1] = (DWORD)(v >> 32);
        return resultAccept;
    }
    if (MatchKeyword(p, "FIType"))
    {
        // An unknown or unreadable name leaves the flow symbols off, quietly.
        a.m_nFIType = -1;
        char name[kNameLength + 1];
        // Whatever error the name read reports is discarded by restoring the saved code, and the
        // line is accepted in every case.
        int saved = m_nErrorCode;
        if (ReadStringBuf(p, name, kNameLength))
            a.m_nFIType = GetBuiltInOutlineTable().FindByName(name);
        m_nErrorCode = saved;
        return resultAccept;
    }
    if (MatchKeyword(p, "FISize")) return readInt(a.m_nFISize, 0, 16000);
    if (MatchKeyword(p, "FIBdrWidth")) return readInt(a.m_nFIBdrWidth, 0, 16000);
    if (MatchKeyword(p, "FISpacing")) return readInt(a.m_nFISpacing, 0, 16000);
    if (MatchKeyword(p, "FIBdrClr")) return readColor(a.m_crFIBdrClr);
    if (MatchKeyword(p, "FIFillClr")) return readColor(a.m_crFIFillClr);
    if (MatchKeyword(p, "Join")) return readInt(a.m_nJoin, 0, 8192);
    return -1;
}

// Keywords common to both kinds of style. The fields come in by reference because the two style
// readers pass members of different scratch objects; -1 again means that nothing matched.
int CLoadObj::ReadStyleCommonKeyword(const char* p, CString& category, BOOL& hasButton,
                                     BOOL& inMenu, CString& description)
{
    if (MatchKeyword(p, "Category"))
    {
        CString v;
        if (!ReadString(p, v, CStyle::kMaxCategory)) return resultReject;
        // The display text for "no category" is stored as an empty string, so that a style without
        // a category looks the same however the file spells it.
        category = v == NoCategoryName() ? CString() : v;
        return resultAccept;
    }
    bool button = MatchKeyword(p, "HasButton");
    if (button || MatchKeyword(p, "InMenu"))
    {
        BOOL v;
        if (!ReadBool(p, v)) return resultReject;
        (button ? hasButton : inMenu) = v;
        return resultAccept;
    }
    if (MatchKeyword(p, "Description"))
        return ReadString(p, description, CStyle::kMaxDescription) ? resultAccept : resultReject;
    return -1;
}

// Tries the common style keywords, then the figure style's own, then the attributes shared with
// figures. Each stage is reached only when the earlier ones did not match.
int CLoadObj::ReadFigStyleBody(const char* p)
{
    CFigStyle& s = *m_pFigStyle;
    if (MatchText(p, "}")) return EndOfBlock();
    int result =
        ReadStyleCommonKeyword(p, s.m_strCategory, s.m_bHasButton, s.m_bInMenu, s.m_strDescription);
    if (result >= 0) return result;
    static const struct
    {
        const char* keyword;
        BOOL CFigStyle::*field;
    } kBools[] = {{"Label", &CFigStyle::m_bLabel},
                  {"DisplayText", &CFigStyle::m_bDisplayText},
                  {"AutoLabel", &CFigStyle::m_bAutoLabel}};
    for (const auto& k : kBools)
        if (MatchKeyword(p, k.keyword))
        {
            BOOL v;
            if (!ReadBool(p, v)) return resultReject;
            s.*k.field = v;
            return resultAccept;
        }
    bool height = MatchKeyword(p, "Height");
    if (height || MatchKeyword(p, "Width"))
    {
        int v;
        if (!ReadShortInRange(p, v, 0, 25600)) return resultReject;
        (height ? s.m_nHeight : s.m_nWidth) = v;
        return resultAccept;
    }
    static const struct
    {
        const char* keyword;
        CString CFigStyle::*field;
        int maxLength;
        bool oldBreaks;
    } kTexts[] = {{"DefaultText", &CFigStyle::m_strDefaultText, 512, true},
                  {"TextInits", &CFigStyle::m_strTextInits, 1024, false},
                  {"AutoLabelText", &CFigStyle::m_strAutoLabelText, 80, false}};
    for (const auto& k : kTexts)
        if (MatchKeyword(p, k.keyword))
        {
            CString v;
            if (!ReadString(p, v, k.maxLength)) return resultReject;
            // The auto label text is stored exactly as read. Of the other two, only the default
            // text has its old break characters converted; the text inits get just the font face
            // replacement.
            if (k.field != &CFigStyle::m_strAutoLabelText) ConvertLoadedText(v, k.oldBreaks);
            s.*k.field = v;
            return resultAccept;
        }
    // bFigure is not set here, unlike in ReadFigure, so the shared reader rejects a missing
    // graphic instead of looking for a style to borrow from.
    FigAttribTarget target;
    target.pAttribs = &s.m_attribs;
    target.pHotZone = &s.m_hotZone;
    target.pConPts = &s.m_conPts;
    result = ReadFigAttribKeyword(p, target);
    if (result >= 0) return result;
    m_nErrorCode = errKeyword;
    return resultReject;
}

// Works in the same stages as ReadFigStyleBody. None of its texts pass through ConvertLoadedText,
// so they are kept as the file has them.
int CLoadObj::ReadConStyleBody(const char* p)
{
    CConStyle& s = *m_pConStyle;
    if (MatchText(p, "}")) return EndOfBlock();
    int result =
        ReadStyleCommonKeyword(p, s.m_strCategory, s.m_bHasButton, s.m_bInMenu, s.m_strDescription);
    if (result >= 0) return result;
    bool autoLabel = MatchKeyword(p, "AutoLabel");
    if (autoLabel || MatchKeyword(p, "FragmentCreation"))
    {
        BOOL v;
        if (!ReadBool(p, v)) return resultReject;
        (autoLabel ? s.m_bAutoLabel : s.m_bFragmentCreation) = v;
        return resultAccept;
    }
    if (MatchKeyword(p, "AutoLabelText"))
        return ReadString(p, s.m_strAutoLabelText, 80) ? resultAccept : resultReject;
    static const struct
    {
        const char* keyword;
        int32_t CConStyle::*field;
    } kInts[] = {{"AutoLabelPosition", &CConStyle::m_nAutoLabelPosition},
                 {"FragmentLength", &CConStyle::m_nFragmentLength},
                 {"FragmentAngle", &CConStyle::m_nFragmentAngle}};
    for (const auto& k : kInts)
        if (MatchKeyword(p, k.keyword))
        {
            int v;
            // All three fields accept the full signed 16-bit range, negative values included; no
            // narrower limit is applied on load.
            if (!ReadShortInRange(p, v, -32768, 32767)) return resultReject;
            s.*k.field = v;
            return resultAccept;
        }
    result = ReadConAttribKeyword(p, s.m_attribs);
    if (result >= 0) return result;
    m_nErrorCode = errKeyword;
    return resultReject;
}
