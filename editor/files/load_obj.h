// CLoadObj: what every reader of the keyword text format shares. It drives
// the record state machine from ParseLine (comments, braces, skipping of
// rejected blocks by brace depth), dispatches each line to the reader of the
// current record state, ends records and blocks on "}" and calls the loader's
// end-of-record hooks. The whole-diagram loader (CDiagramLoadObj) and the
// other loaders derive from it and supply the top-level reader, the hooks and
// the error reports.
#pragma once

#include "editor/files/keyword_lexer.h"
#include "editor/text/font_entry.h"
#include "platform/base/global_memory.h"

class CZarnDoc;

class CLoadObj : public CKeywordLexer
{
public:
    // Record states.
    enum
    {
        stateNone = -1,
        stateTop = 1,
        stateFigSymbol = 2,
        stateFigSymbolFill = 3,
        stateFigSymbolMiniOutline = 4,
        stateFigSymbolOutline = 5,
        stateEndSymbol = 6,
        stateEndSymbolFill = 7,
        stateEndSymbolOutline = 8,
        stateFigStyle = 9,
        stateConStyle = 10,
        stateFigure = 11,
        stateConnector = 12,
        stateFont = 13,
        stateStaple = 14,
        stateFigStyleData = 15,
        stateFigureData = 16,
        stateDevMode = 17,
        stateDevNames = 18,
        statePreview = 19,
        stateGraphic = 20,
        stateGraphicData = 21,
        stateGroup = 22,
        stateLabelMenu = 23,
        stateFigureMenu = 24,
        stateConnectorMenu = 25,
        stateSubmenu = 26,
        stateLabelButtons = 27,
        stateFigureButtons = 28,
        stateConnectorButtons = 29,
        stateLabelButtonsRestore = 30,
        stateFigureButtonsRestore = 31,
        stateConnectorButtonsRestore = 32,
    };

    // Loader-side error codes (the primitives' codes are negative).
    enum
    {
        errCodeTooLong = 1,
        errDuplicateName = 3,
        errUndefinedSymbol = 7,
        errNotDiagram = 8,
        errNewerVersion = 9,
        errUndefinedStyle = 10,
        errNeedsConversion = 11,
    };

    static constexpr int kNameLength = 30;
    static constexpr int kPathLength = 260;
    static constexpr int kPointBufferSize = 2048;

    explicit CLoadObj(CZarnDoc* pDoc);
    ~CLoadObj() override;

    // Reads the whole archive; TRUE on success. The error has been reported.
    virtual BOOL Load(CArchive& ar);
    int ParseLine(char* line) override;
    void SetState(int state);

    int GetState() const { return m_nState; }
    int GetPrevState() const { return m_nPrevState; }
    double GetFileVersion() const { return m_dFileVersion; }
    BOOL GetTemplateFlag() const { return m_bTemplate; }
    void SetTemplateFlag(BOOL on) { m_bTemplate = on; }
    CZarnDoc* GetDocument() const { return m_pDoc; }

    // The message string id of an error code, 0 for a code without one.
    static UINT GetErrorMessageId(int errorCode);

    // A font keyword ("TypeSize" ... "TypeFace") into a LOGFONT: -1 when the
    // line holds none, so that the caller goes on matching; else the result.
    int ReadTypeKeyword(const char* p, LOGFONT& lf);
    const CFontTable& GetFontTable() const { return m_fontTable; }

protected:
    // The reader of state 1.
    virtual int ReadTopLevel(const char* p) = 0;
    virtual int ReadFont(const char* p);
    virtual int ReadStaple(const char* p);
    virtual int ReadFigure(const char* p);
    virtual int ReadConnector(const char* p);
    virtual int ReadRawData(const char* p);

    // End-of-record hooks: 1 to go on, 2 to abort the read.
    virtual int EndLoadFigSymbol() { return resultAccept; }
    virtual int EndLoadEndSymbol() { return resultAccept; }
    virtual int EndLoadFigure() { return resultAccept; }
    virtual int EndLoadConnector() { return resultAccept; }
    virtual int EndLoadFigStyle() { return resultAccept; }
    virtual int EndLoadConStyle() { return resultAccept; }
    virtual int EndLoadFont() { return resultAccept; }
    virtual int EndLoadStaple() { return resultAccept; }
    virtual int EndLoadGroup() { return resultAccept; }
    virtual void AdjustSymbolName(char* /*name*/) {}

    // Hands a finished "Graphic" record to the document; 1, or 2 on failure.
    virtual int AddGraphic() { return resultAccept; }

    // The fixed readers of the record states; each handles its own "}".
    int ReadFigSymbolBody(const char* p);
    int ReadSymbolPrimitives(const char* p);
    int ReadEndSymbolBody(const char* p);
    int ReadFigStyleBody(const char* p);
    int ReadConStyleBody(const char* p);
    int ReadGraphicBody(const char* p);
    int ReadGroupBody(const char* p);
    int ReadMenuBody(const char* p);
    int ReadSubmenuBody(const char* p);
    int ReadButtonsBody(const char* p);

    // A body line of a record or block whose own keywords are all unknown:
    // "}" ends it, anything else is an unrecognized keyword.
    int ReadPlainBody(const char* p);
    // Ends the record or block of the current state on its "}": a block goes
    // back to its enclosing record, a record to the top level through its end
    // hook, whose result is the line's result.
    int EndOfBlock();
    int CallEndHook(int state);

    CZarnDoc* m_pDoc;
    double m_dFileVersion = 0;
    BOOL m_bTemplate = FALSE;
    int m_nState = stateNone;
    int m_nPrevState = stateNone;
    // The menu state a "Submenu" block returns to.
    int m_nMenuState = stateNone;

    // The id or name on the opening line of the record being read.
    int m_nRecordId = 0;
    DWORD m_dwGraphicId = 0;
    char m_szName[kPathLength + 1] = {};
    short m_rgbScratch[3] = {};

    KeywordPoint m_points[kPointBufferSize];

    // The font of the "Font" record being read, and the fonts of the records
    // read so far, which figures of older files name by index.
    LOGFONT m_lfScratch = {};
    CFontTable m_fontTable;

    // Raw block state.
    HGLOBAL m_hRawBlock = nullptr;
    LONG m_nRawWritePos = 0;
    LONG m_nRawRemaining = -1;
    int m_nCompression = 1;
};
