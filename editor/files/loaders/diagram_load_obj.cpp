/*
 * Reads a diagram file line by line at its top level and turns what went wrong into warnings. The
 * first two lines are checked as a header, and the version found there steers later upgrades.
 * After that a line is tried as a global keyword, looked up in a hash index and stored through a
 * GlobalRef, and then as the opener of a record. Opening a record prepares scratch data and
 * switches the loader's state, and the EndLoad hooks later take over the finished record. Results
 * of zero or more settle a line, while -1 passes it on to the next reader, so the order of the
 * attempts matters.
 */
#include "editor/files/loaders/diagram_load_obj.h"

#include "editor/files/reader/body_keywords.h"
#include "editor/files/common/file_strings.h"
#include "editor/files/reader/load_warning.h"

#include <cstdint>
#include <cstring>

CDiagramLoadObj::CDiagramLoadObj(CZarnDoc* pDoc) : CLoadObj(pDoc) {}

CDiagramLoadObj::~CDiagramLoadObj() = default;

// Returns FALSE both when no error is set and when the error code has no message, so TRUE means
// that a report was made.
BOOL CDiagramLoadObj::ReportSyntaxError()
{
    if (!m_nErrorCode) return FALSE;
    UINT id = GetErrorMessageId(m_nErrorCode);
    if (!id) return FALSE;
    ReportError(id, m_nLineNumber);
    return TRUE;
}

// NUL bytes take precedence over a cut-off end, and the warning then names the line where they
// stood instead of the last line read. The end counts as cut off in a state other than the top
// one, and also at the top while a skipped block still has open braces.
BOOL CDiagramLoadObj::ReportIncompleteInput()
{
    UINT id = 0;
    int line = m_nLineNumber;
    if (GetNulLine())
    {
        id = IDS_ERR_NUL_BLOCK;
        line = GetNulLine();
    }
    else if (EndedAtInputEnd() && (GetState() != stateTop || (IsSkipping() && GetBraceDepth() > 0)))
        id = IDS_ERR_ENDS_IN_RECORD;
    if (!id) return FALSE;
    ++m_nReportCount;
    CString text;
    text.Format(FileString(IDS_ERR_LOADING_LINE), line);
    text += "\n\n";
    text += FileString(id);
    GetLoadWarningUI().ShowWarning(text);
    return TRUE;
}

BOOL CDiagramLoadObj::ReportLoadError()
{
    if (!m_nErrorCode) return ReportIncompleteInput();
    if (m_nErrorCode == errNeedsConversion)
    {
        ReportError(IDS_ERR_NEEDS_CONVERSION, 0);
        return TRUE;
    }
    return ReportSyntaxError();
}

int CDiagramLoadObj::ReadTopLevel(const char* p)
{
    if (m_nLineNumber == 1)
    {
        const char* q = p;
        // This longer form must be tested first, since the plain "ZARN" match below would accept
        // it too. The match works on a copy because it moves the pointer, and the copy is reset
        // before the second try.
        if (MatchKeyword(q, "ZARN  Copyright"))
        {
            m_nErrorCode = errNeedsConversion;
            return resultAbort;
        }
        q = p;
        if (MatchKeyword(q, "ZARN")) return resultAccept;
        m_nErrorCode = errNotDiagram;
        return resultAbort;
    }
    if (m_nLineNumber == 2)
    {
        if (!MatchKeyword(p, "Version"))
        {
            m_nErrorCode = errNotDiagram;
            return resultAbort;
        }
        double version;
        if (!ReadDoubleInRange(p, version, 0, 100)) return resultAbort;
        // The version is stored before the comparison with the newest one, so it is in place if
        // the read continues after the question. Version 5.07 is accepted directly, 5.08 leads to
        // resultAsk.
        m_dFileVersion = version;
        if (!m_bTemplate) ResetSettingsForVersion(version);
        if (version > kNewestVersion)
        {
            m_nErrorCode = errNewerVersion;
            return resultAsk;
        }
        return resultAccept;
    }

    int result = ReadGlobal(p);
    if (result >= 0) return result;
    return ReadRecordOpener(p);
}

namespace
{
// Which bytes keyword names are made of: letters, digits and '_'.
struct KeywordChars
{
    bool is[256] = {};
    constexpr KeywordChars()
    {
        // The terminating NUL is not in the set, so the scan in ReadGlobal stops at the end of the
        // line.
        for (int c = 0; c < 256; ++c)
            is[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_';
    }
};
constexpr KeywordChars kKeywordChars;

// The global keywords by name, the table's first entry for each. The
// keywords are made of letters, digits and '_', none of which ends a keyword,
// so the only entry that can match a line is the one named by the run of such
// characters the line begins with. The run is looked up in an open-addressed
// table by a hash of its length and three of its characters.
class GlobalIndex
{
public:
    // The length must be at least 1, or at(len - 1) would read before the name. A name of one
    // character uses it three times. The shift keeps the top 10 bits, which gives a slot from 0 to
    // 1023.
    static uint32_t Hash(const char* name, size_t len)
    {
        const auto at = [name](size_t i) { return (uint32_t)(unsigned char)name[i]; };
        const uint32_t h = (((uint32_t)len * 131 + at(0)) * 131 + at(len / 2)) * 131 + at(len - 1);
        return (h * 2654435761u) >> (32 - kBits);
    }

    // The Find call on the partly filled table skips a name that is already present, which is what
    // makes the first entry win.
    GlobalIndex()
    {
        for (const GlobalKeyword& g : GetGlobalKeywords())
        {
            const size_t len = std::strlen(g.pszKeyword);
            if (len == 0 || Find(g.pszKeyword, len)) continue;
            // Probing moves one slot at a time and wraps from 1023 to 0. It ends only at a free
            // slot, so the keywords must stay fewer than the slots.
            for (size_t i = Hash(g.pszKeyword, len);; i = (i + 1) & kMask)
                if (!m_slots[i].g)
                {
                    m_slots[i] = {&g, len};
                    break;
                }
        }
    }
    // The name needs no terminator, as only len characters are compared. An empty slot proves the
    // name absent, because insertion would have used it.
    const GlobalKeyword* Find(const char* name, size_t len) const
    {
        if (len == 0) return nullptr;
        for (size_t i = Hash(name, len); m_slots[i].g; i = (i + 1) & kMask)
        {
            const Slot& s = m_slots[i];
            if (s.len == len && std::memcmp(s.g->pszKeyword, name, len) == 0) return s.g;
        }
        return nullptr;
    }

private:
    // Well above the number of keywords, so that probes stay short.
    static constexpr int kBits = 10;
    static constexpr size_t kMask = ((size_t)1 << kBits) - 1;
    struct Slot
    {
        const GlobalKeyword* g = nullptr;
        size_t len = 0;
    };
    Slot m_slots[kMask + 1] = {};
};
} // namespace

int CDiagramLoadObj::ReadGlobal(const char* p)
{
    const char* end = p;
    while (kKeywordChars.is[(unsigned char)*end])
        ++end;
    // Built once, on the first call, and shared by later loads. It keeps pointers to the keyword
    // entries, so that table must stay in place while the program runs.
    static const GlobalIndex index;
    const GlobalKeyword* g = index.Find(p, (size_t)(end - p));
    if (g && !MatchKeyword(p, g->pszKeyword)) g = nullptr;
    if (!g)
    {
        LOGFONT* target = GetGlobalFont();
        LOGFONT ignored = {};
        return ReadTypeKeyword(p, target ? *target : ignored);
    }
    // In a template, page setup lines are accepted before their value is parsed, so even a
    // malformed one causes no error.
    if (g->bPageSetup && m_bTemplate) return resultAccept;

    GlobalRef ref = GetGlobalRef(g->id);
    switch (g->form)
    {
    case gformInt:
    {
        int value;
        // As in the other forms, a bad value returns before the store and the setting keeps its
        // former value.
        if (!ReadShortInRange(p, value, (int)g->lo, (int)g->hi)) return resultReject;
        if (g->id == gidAttachMode && value == 2) value = 1;
        if (ref.pInt) *ref.pInt = value;
        break;
    }
    case gformReal:
    {
        double value;
        if (!ReadDoubleInRange(p, value, g->lo, g->hi)) return resultReject;
        if (ref.pDouble) *ref.pDouble = value;
        if (ref.pFloat) *ref.pFloat = (float)value;
        break;
    }
    case gformBool:
    {
        BOOL value;
        if (!ReadBool(p, value)) return resultReject;
        if (ref.pBool) *ref.pBool = value;
        break;
    }
    case gformRgb:
    {
        if (!ReadInt16Array(p, m_rgbScratch, 3, 0, 255)) return resultReject;
        if (ref.pColor) *ref.pColor = RGB(m_rgbScratch[0], m_rgbScratch[1], m_rgbScratch[2]);
        break;
    }
    case gformString:
    {
        CString value;
        if (!ReadString(p, value, g->nMaxLength)) return resultReject;
        if (ref.pString) *ref.pString = value;
        break;
    }
    // Accepted without looking at the value, and without the OnGlobalRead call.
    case gformIgnored:
        return resultAccept;
    }
    OnGlobalRead(g->id);
    return resultAccept;
}

int CDiagramLoadObj::EndLoadFont()
{
    return m_fontTable.FindOrAdd(m_lfScratch, TRUE) < 0 ? resultAbort : resultAccept;
}

BOOL CDiagramLoadObj::ReadRecordName(const char*& p)
{
    if (!ReadStringBuf(p, m_szName, kNameLength)) return FALSE;
    return m_szName[0] != '\0';
}

int CDiagramLoadObj::ReadRecordOpener(const char* p)
{
    // ReadKeyword moves p past the keyword, but OpenMenuOrButtons needs the line from its start.
    const char* const line = p;
    const int keyword = ReadKeyword(p, m_bodyKeywords);
    // A template holds styles and symbols: its first object ends the read.
    if (m_bTemplate &&
        (keyword == kwFigure || keyword == kwConnector || keyword == kwFont || keyword == kwStaple))
        return resultStop;
    const int result = OpenNumberedRecord(keyword, p);
    if (result >= 0) return result;
    switch (keyword)
    {
    case kwFigureSymbol:
        if (!ReadRecordName(p)) return resultSkipNextBlock;
        // The block is skipped whole, so the entry already in the document stays unchanged.
        if (FindFigSymbolName(m_szName) >= 0)
        {
            m_nErrorCode = errDuplicateName;
            return resultSkipNextBlock;
        }
        BeginFigSymbol();
        SetState(stateFigSymbol);
        return resultAccept;
    case kwEndSymbol:
        if (!ReadRecordName(p)) return resultSkipNextBlock;
        // Unlike the other tables, a name among the defaults is let through: its block is parsed,
        // and EndLoadEndSymbol then accepts it without adding it. With 10 defaults, index 9 opens
        // the record and index 10 is refused as a duplicate.
        if (FindEndSymbolName(m_szName) >= GetDefaultEndSymbolCount())
        {
            m_nErrorCode = errDuplicateName;
            return resultSkipNextBlock;
        }
        BeginEndSymbol();
        SetState(stateEndSymbol);
        return resultAccept;
    case kwFigureStyle:
        if (!ReadRecordName(p)) return resultSkipNextBlock;
        if (FindFigStyleName(m_szName) >= 0)
        {
            m_nErrorCode = errDuplicateName;
            return resultSkipNextBlock;
        }
        BeginFigStyle();
        SetState(stateFigStyle);
        return resultAccept;
    case kwConnectorStyle:
        if (!ReadRecordName(p)) return resultSkipNextBlock;
        if (FindConStyleName(m_szName) >= 0)
        {
            m_nErrorCode = errDuplicateName;
            return resultSkipNextBlock;
        }
        BeginConStyle();
        SetState(stateConStyle);
        return resultAccept;
    case kwFont:
        // A font record has no name to check. The defaults are set first so that fields the record
        // leaves out still have a value.
        InitDefaultLogFont(&m_lfScratch);
        SetState(stateFont);
        return resultAccept;
    case kwDevMode:
        return OpenPrinterBlock(p, stateDevMode);
    case kwDevNames:
        return OpenPrinterBlock(p, stateDevNames);
    case kwPreview:
        return OpenPreviewBlock();
    default:
        break;
    }
    const int menu = OpenMenuOrButtons(line);
    if (menu >= 0) return menu;

    m_nErrorCode = errKeyword;
    return resultReject;
}

int CDiagramLoadObj::ReadHeaderLine(const char* p)
{
    if (m_nLineNumber == 1)
    {
        if (MatchKeyword(p, "ZARN")) return resultAccept;
        m_nErrorCode = errNotDiagram;
        return resultAbort;
    }
    if (m_nLineNumber == 2)
    {
        if (!MatchKeyword(p, "Version"))
        {
            m_nErrorCode = errNotDiagram;
            return resultAbort;
        }
        double version;
        if (!ReadDoubleInRange(p, version, 0, 100)) return resultAbort;
        m_dFileVersion = version;
        if (version > kNewestVersion)
        {
            m_nErrorCode = errNewerVersion;
            return resultAbort;
        }
        return resultAccept;
    }
    return -1;
}

int CDiagramLoadObj::OpenNumberedRecord(const char* p)
{
    const int keyword = ReadKeyword(p, m_bodyKeywords);
    return OpenNumberedRecord(keyword, p);
}

int CDiagramLoadObj::OpenNumberedRecord(int keyword, const char* p)
{
    switch (keyword)
    {
    case kwFigure:
    case kwConnector:
    {
        const bool figure = keyword == kwFigure;
        int id;
        if (!ReadShortInRange(p, id, -32768, 32767)) return resultSkipNextBlock;
        // Negative numbers are allowed here. From this point on the mapped id is used, both for
        // m_nRecordId and for the new object, and not the number in the file.
        id = ObjectIdOfFileNumber(id);
        m_nRecordId = id;
        if (figure)
            BeginFigure(id);
        else
            BeginConnector(id);
        SetState(figure ? stateFigure : stateConnector);
        return resultAccept;
    }
    case kwGraphic:
    {
        DWORD id;
        if (!ReadUIntInRange(p, id, 0, 0xFFFFFFFFu)) return resultSkipNextBlock;
        BeginGraphic(id);
        SetState(stateGraphic);
        return resultAccept;
    }
    case kwStaple:
    case kwGroup:
    {
        const bool staple = keyword == kwStaple;
        int id;
        // Staple and group numbers may not be negative and are used as they stand, without the
        // mapping that figures and connectors get.
        if (!ReadShortInRange(p, id, 0, 32767)) return resultSkipNextBlock;
        m_nRecordId = id;
        if (staple)
            BeginStaple(id);
        else
            BeginGroup(id);
        SetState(staple ? stateStaple : stateGroup);
        return resultAccept;
    }
    default:
        return -1;
    }
}
