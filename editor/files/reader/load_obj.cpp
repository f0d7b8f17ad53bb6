/*
 * Drives the line-by-line reading of the keyword text format as a state machine. Load sets the
 * starting state and reads the archive; ParseLine strips comments and skipped blocks, then
 * ReadInState hands the line to the reader of m_nState. Readers fill scratch members and answer
 * with a result code, or with -1 where the caller should go on matching. A "}" that reaches
 * EndOfBlock leads back to the enclosing record, or to the top level and through CallEndHook to
 * the derived loader. State, error code and brace depth are shared by all these steps, so a reader
 * must set the state before the next line comes.
 */
#include "editor/files/reader/load_obj.h"

#include "editor/files/reader/body_keywords.h"
#include "editor/files/common/file_strings.h"
#include "editor/files/reader/load_warning.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/labels/staple.h"
#include "editor/model/symbols/end_symbol.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/common/string_helpers.h"

#include <cstring>

// m_bodyKeywords is a reference, so the table that BodyKeywords() returns must outlive the loader.
// The "as is" face name is fetched once here because ReadTypeValue needs it for each face name of
// an older file.
CLoadObj::CLoadObj(CZarnDoc* pDoc)
    : m_pDoc(pDoc), m_bodyKeywords(BodyKeywords()), m_pFigSymbol(std::make_unique<CFigureSymbol>()),
      m_pEndSymbol(std::make_unique<CEndSymbol>()), m_pFigStyle(std::make_unique<CFigStyle>()),
      m_pConStyle(std::make_unique<CConStyle>()), m_pFigure(std::make_unique<CFigure>(pDoc)),
      m_pConnector(std::make_unique<CConnector>(pDoc)), m_pStaple(std::make_unique<CStaple>(pDoc))
{
    m_strAsIsFace = FileString(IDS_AS_IS_FACE);
}

// Defined here rather than in the header because the unique_ptr members hold types the header only
// declares; deleting them needs the full types from the includes above.
CLoadObj::~CLoadObj()
{
    // A raw block whose "}" never came, a picture read for a record that
    // never ended and the data of an unfinished "Graphic" belong to nobody
    // else.
    AbandonRawBlock();
    if (m_pPictureOwner) FreeRecordPicture(*m_pPictureOwner);
    if (m_graphic.m_hData) GlobalFree(m_graphic.m_hData);
}

// One switch covers both the negative codes of the lexer and the positive ones of the loader, so
// the two sets must not overlap. A symbol code that grows too long shares the syntax message.
UINT CLoadObj::GetErrorMessageId(int errorCode)
{
    switch (errorCode)
    {
    case errSyntax:
    case errCodeTooLong:
        return IDS_ERR_SYNTAX;
    case errEndOfLine:
        return IDS_ERR_END_OF_LINE;
    case errBadString:
        return IDS_ERR_BAD_STRING;
    case errBadChar:
        return IDS_ERR_BAD_CHAR;
    case errRange:
        return IDS_ERR_RANGE;
    case errVertices:
        return IDS_ERR_VERTICES;
    case errBoolean:
        return IDS_ERR_BOOLEAN;
    case errKeyword:
        return IDS_ERR_KEYWORD;
    case errDuplicateName:
        return IDS_ERR_DUPLICATE;
    case errUndefinedSymbol:
        return IDS_ERR_UNDEFINED_SYMBOL;
    case errNotDiagram:
        return IDS_ERR_NOT_DIAGRAM;
    case errNewerVersion:
        return IDS_ERR_NEWER_VERSION;
    case errUndefinedStyle:
        return IDS_ERR_UNDEFINED_STYLE;
    case errNeedsConversion:
        return IDS_ERR_NEEDS_CONVERSION;
    default:
        return 0;
    }
}

// Only one earlier state is remembered: a second call overwrites it. That is why a submenu's way
// back is kept in m_nMenuState instead.
void CLoadObj::SetState(int state)
{
    m_nPrevState = m_nState;
    m_nState = state;
}

// ReportLoadError runs after a successful read too. Only a final resultAbort or resultAsk makes
// the load fail; a final resultReject still counts as loaded.
BOOL CLoadObj::Load(CArchive& ar)
{
    SetState(stateTop);
    m_nErrorCode = 0;
    m_bSkipping = FALSE;
    m_nBraceDepth = 0;
    int result = ReadLines(ar);
    ReportLoadError();
    return !(result == resultAbort || result == resultAsk);
}

int CLoadObj::ParseLine(char* line)
{
    m_bCoordMode = FALSE;
    const char* p = line;
    const unsigned char* const cc = CharClasses();
    if (cc[(unsigned char)*p] & ccEndOfLine) return resultAccept;

    // Until the line number reaches 3, comment marks and leading separators are not stripped, so
    // those lines reach the reader as they stand.
    if (m_nLineNumber >= 3)
    {
        if (cc[(unsigned char)*p] & ccComment) return resultAccept;
        // Separators are skipped without an error: an empty line is no fault.
        while (cc[(unsigned char)*p] & (ccBlank | ccSeparator))
            ++p;
        if (cc[(unsigned char)*p] & (ccEndOfLine | ccComment)) return resultAccept;
    }

    const char* q = p;
    // Outside a skipped block a "{" line does nothing, as the line that opened the record has
    // already set the state. Whatever follows the brace on that line is not read.
    if (MatchText(q, "{"))
    {
        if (m_bSkipping)
        {
            ++m_nBraceDepth;
            if (m_nBraceDepth == 0) m_bSkipping = FALSE;
        }
        return resultAccept;
    }
    // Nothing but braces counts while skipping. At depth 1, a nested "{" gives 2, its "}" gives 1
    // again, and the next "}" gives 0 and ends the skipping.
    if (m_bSkipping)
    {
        q = p;
        if (MatchText(q, "}"))
        {
            --m_nBraceDepth;
            if (m_nBraceDepth == 0) m_bSkipping = FALSE;
        }
        return resultAccept;
    }

    // Kept for the test below: a reader that has already changed the state, for instance by ending
    // its record, must not be sent to the top level a second time.
    int state = m_nState;
    int result = ReadInState(p);
    // A record whose rest is skipped is dropped: after its skipped "}" the
    // top level reads on, and a picture block read for it goes.
    if (result == resultSkipThisBlock && m_nState == state && IsRecordState(state))
    {
        if (m_pPictureOwner) FreeRecordPicture(*m_pPictureOwner);
        SetState(stateTop);
    }
    return result;
}

// Inner blocks such as symbol fills, raw data and "Submenu" are left out, since leaving one of
// them must lead back to a record that is still open, not to the top level.
bool CLoadObj::IsRecordState(int state)
{
    switch (state)
    {
    case stateFigSymbol:
    case stateEndSymbol:
    case stateFigStyle:
    case stateConStyle:
    case stateFigure:
    case stateConnector:
    case stateFont:
    case stateStaple:
    case stateGraphic:
    case stateGroup:
    case stateLabelMenu:
    case stateFigureMenu:
    case stateConnectorMenu:
    case stateLabelButtons:
    case stateFigureButtons:
    case stateConnectorButtons:
    case stateLabelButtonsRestore:
    case stateFigureButtonsRestore:
    case stateConnectorButtonsRestore:
        return true;
    default:
        return false;
    }
}

int CLoadObj::ReadInState(const char* p)
{
    switch (m_nState)
    {
    case stateTop:
        return ReadTopLevel(p);
    case stateFigSymbol:
        return ReadFigSymbolBody(p);
    case stateFigSymbolFill:
    case stateFigSymbolMiniOutline:
    case stateFigSymbolOutline:
    case stateEndSymbolFill:
    case stateEndSymbolOutline:
        return ReadSymbolPrimitives(p);
    case stateEndSymbol:
        return ReadEndSymbolBody(p);
    case stateFigStyle:
        return ReadFigStyleBody(p);
    case stateConStyle:
        return ReadConStyleBody(p);
    case stateFigure:
        return ReadFigure(p);
    case stateConnector:
        return ReadConnector(p);
    case stateFont:
        return ReadFont(p);
    case stateStaple:
        return ReadStaple(p);
    case stateFigStyleData:
    case stateFigureData:
    case stateDevMode:
    case stateDevNames:
    case statePreview:
    case stateGraphicData:
        return ReadRawData(p);
    case stateGraphic:
        return ReadGraphicBody(p);
    case stateGroup:
        return ReadGroupBody(p);
    case stateLabelMenu:
    case stateFigureMenu:
    case stateConnectorMenu:
        return ReadMenuBody(p);
    case stateSubmenu:
        return ReadSubmenuBody(p);
    case stateLabelButtons:
    case stateFigureButtons:
    case stateConnectorButtons:
    case stateLabelButtonsRestore:
    case stateFigureButtonsRestore:
    case stateConnectorButtonsRestore:
        return ReadButtonsBody(p);
    default:
        // Reached when no reader belongs to the state, for example stateNone before Load has set
        // stateTop. Going on would misread the following lines, so the read is aborted.
        GetLoadWarningUI().Beep();
        return resultAbort;
    }
}

int CLoadObj::ReadPlainBody(const char* p)
{
    if (MatchText(p, "}")) return EndOfBlock();
    m_nErrorCode = errKeyword;
    return resultReject;
}

// Inner blocks return to their record and call no hook; the submenu alone needs a saved state, as
// its menu may be one of three kinds.
int CLoadObj::EndOfBlock()
{
    switch (m_nState)
    {
    case stateFigSymbolFill:
    case stateFigSymbolMiniOutline:
    case stateFigSymbolOutline:
        SetState(stateFigSymbol);
        return resultAccept;
    case stateEndSymbolFill:
    case stateEndSymbolOutline:
        SetState(stateEndSymbol);
        return resultAccept;
    case stateFigStyleData:
        SetState(stateFigStyle);
        return resultAccept;
    case stateFigureData:
        SetState(stateFigure);
        return resultAccept;
    case stateGraphicData:
        SetState(stateGraphic);
        return resultAccept;
    case stateSubmenu:
        SetState(m_nMenuState);
        return resultAccept;
    default:
    {
        // Copied first because SetState overwrites it. The hook therefore runs with the loader
        // already at the top level and learns from the argument which record ended.
        int state = m_nState;
        SetState(stateTop);
        return CallEndHook(state);
    }
    }
}

int CLoadObj::CallEndHook(int state)
{
    switch (state)
    {
    case stateFigSymbol:
        return EndLoadFigSymbol();
    case stateEndSymbol:
        return EndLoadEndSymbol();
    case stateFigStyle:
        return EndLoadFigStyle();
    case stateConStyle:
        return EndLoadConStyle();
    case stateFigure:
        return EndLoadFigure();
    case stateConnector:
        return EndLoadConnector();
    case stateFont:
        return EndLoadFont();
    case stateStaple:
        return EndLoadStaple();
    case stateGraphic:
        return AddGraphic();
    case stateGroup:
        return EndLoadGroup();
    default:
        return resultAccept;
    }
}

// Takes p by value, so after a -1 the caller can match the same line again from its start. The
// letter tests run left to right and stop at the first mismatch, so a short line is not read past
// its terminator.
int CLoadObj::ReadTypeKeyword(const char* p, LOGFONT& lf)
{
    // Every font keyword begins with "Type": other lines are passed on at
    // once.
    if (p[0] != 'T' || p[1] != 'y' || p[2] != 'p' || p[3] != 'e') return -1;
    const int keyword = ReadKeyword(p, m_bodyKeywords);
    return ReadTypeValue(keyword, p, lf);
}

int CLoadObj::ReadTypeValue(int keyword, const char* p, LOGFONT& lf)
{
    switch (keyword)
    {
    case kwTypeSize:
    {
        int v;
        if (!ReadShortInRange(p, v, -500, 500)) return resultReject;
        // From 2.3 on the size is a character height.
        lf.lfHeight = m_dFileVersion >= 2.3 ? -(v < 0 ? -v : v) : v;
        return resultAccept;
    }
    case kwTypeWidth:
    case kwTypeEsc:
    case kwTypeOrient:
    case kwTypeWeight:
    {
        const int hi = keyword == kwTypeWidth || keyword == kwTypeWeight ? 32767 : 255;
        int v;
        if (!ReadShortInRange(p, v, 0, hi)) return resultReject;
        (keyword == kwTypeWidth    ? lf.lfWidth
         : keyword == kwTypeEsc    ? lf.lfEscapement
         : keyword == kwTypeOrient ? lf.lfOrientation
                                   : lf.lfWeight) = v;
        return resultAccept;
    }
    case kwTypeItalic:
    case kwTypeUnderl:
    case kwTypeStrike:
    {
        BOOL v;
        if (!ReadBool(p, v)) return resultReject;
        (keyword == kwTypeItalic   ? lf.lfItalic
         : keyword == kwTypeUnderl ? lf.lfUnderline
                                   : lf.lfStrikeOut) = v ? 1 : 0;
        return resultAccept;
    }
    case kwTypeCharset:
    case kwTypeOutPrec:
    case kwTypeClpPrec:
    case kwTypeQuality:
    {
        int v;
        // These LOGFONT fields are one byte wide, so the range makes the cast below lossless.
        if (!ReadShortInRange(p, v, 0, 255)) return resultReject;
        (keyword == kwTypeCharset   ? lf.lfCharSet
         : keyword == kwTypeOutPrec ? lf.lfOutPrecision
         : keyword == kwTypeClpPrec ? lf.lfClipPrecision
                                    : lf.lfQuality) = (BYTE)v;
        return resultAccept;
    }
    case kwTypeFace:
    {
        CString face;
        if (!ReadString(p, face, LF_FACESIZE - 1)) return resultReject;
        // The replacement comes before the copy, since it can change the length of the name.
        // Clearing the field and copying at most LF_FACESIZE - 1 characters, 31 of 32, keeps the
        // last one zero, so the name stays terminated even when it is cut.
        if (m_dFileVersion <= 5.07) ReplaceAll(face, m_strAsIsFace, "Arial");
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        return resultAccept;
    }
    default:
        return -1;
    }
}

// Font keywords are tried first; a -1 passes the line on to ReadPlainBody, where "}" ends the
// record through EndLoadFont and any other word is an error.
int CLoadObj::ReadFont(const char* p)
{
    int result = ReadTypeKeyword(p, m_lfScratch);
    return result >= 0 ? result : ReadPlainBody(p);
}
