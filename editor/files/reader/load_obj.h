// CLoadObj: what every reader of the keyword text format shares. It drives
// the record state machine from ParseLine (comments, braces, skipping of
// rejected blocks by brace depth), dispatches each line to the reader of the
// current record state, ends records and blocks on "}" and calls the loader's
// end-of-record hooks. The whole-diagram loader (CDiagramLoadObj) and the
// other loaders derive from it and supply the top-level reader, the hooks and
// the error reports.
#pragma once

#include "editor/files/reader/keyword_lexer.h"
#include "editor/geometry/float_geometry.h"
#include "editor/model/attributes/graphic_list.h"
#include "editor/model/style_edits/style_buttons.h"
#include "editor/text/font_entry.h"
#include "platform/base/global_memory.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class CZarnDoc;
class CFigure;
class CConnector;
class CStaple;
class CGroup;
class CFigureSymbol;
class CEndSymbol;
class CFigStyle;
class CConStyle;
class CHotZone;
class CConPtHolder;
struct CFigAttribs;
struct CConAttribs;

// Where the figure attribute keywords of a record go: the attribute record,
// the record's own outline and connection points, and whether the record is
// a "Figure" (whose rules differ in a few keywords) or a "FigureStyle".
struct FigAttribTarget
{
    CFigAttribs* pAttribs = nullptr;
    CHotZone* pHotZone = nullptr;
    CConPtHolder* pConPts = nullptr;
    bool bFigure = false;
};

// A name index over one of the document's symbol or style tables, kept by a
// loader while it reads, so that each name a file gives is found in constant
// time rather than by a walk through the table. Records appended since the
// last look-up are indexed first; a name found is checked against the
// record, and an index that no longer matches the table is built again.
// Names are unique in a table; the first record of a name is the one found.
class CTableNameIndex
{
public:
    template <class Table> int Find(const Table& table, const char* name)
    {
        if (!name) return -1;
        if (&table != m_pTable || m_nIndexed > table.GetCount()) Reset(&table);
        for (int pass = 0; pass < 2; ++pass)
        {
            for (; m_nIndexed < table.GetCount(); ++m_nIndexed)
                m_index.emplace(table.GetRecord(m_nIndexed)->m_strName.GetString(), m_nIndexed);
            const auto it = m_index.find(std::string_view(name));
            if (it == m_index.end()) return -1;
            const auto* record = table.GetRecord(it->second);
            if (record && record->m_strName == name) return it->second;
            Reset(&table);
        }
        // A table whose records change names under the reader: look it through.
        for (int i = 0; i < table.GetCount(); ++i)
            if (table.GetRecord(i)->m_strName == name) return i;
        return -1;
    }

private:
    void Reset(const void* pTable)
    {
        m_pTable = pTable;
        m_nIndexed = 0;
        m_index.clear();
    }
    // Looked up by a view of the name, without a string made for each look-up.
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const
        {
            return std::hash<std::string_view>()(name);
        }
    };
    const void* m_pTable = nullptr;
    int m_nIndexed = 0;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_index;
};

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
    // Where the primitives of a symbol may reach: a figure symbol's code
    // stops 2 bytes before its 16384-byte buffer, an end symbol's 2 bytes
    // before its 4096 bytes, leaving room for the end opcodes.
    static constexpr int kFigSymbolCodeLimit = 16382;
    static constexpr int kEndSymbolCodeLimit = 4094;
    static constexpr int kMaxTextBoxes = 32;
    // Largest picture block of a "GraphicData" line and printer block.
    static constexpr LONG kMaxPictureBytes = 4000000;
    static constexpr LONG kMaxPrinterBytes = 400000;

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
    // The same for a keyword already read (its code in BodyKeywords(), p
    // after it).
    int ReadTypeValue(int keyword, const char* p, LOGFONT& lf);
    const CFontTable& GetFontTable() const { return m_fontTable; }

    // The figure attribute keywords of "FigureStyle" and "Figure"
    // bodies, and the connector attribute keywords of "ConnectorStyle" and
    // "Connector" bodies, each read already (its code in BodyKeywords(), p
    // after it): the line's result, or -1 when the keyword is none of them,
    // so that the caller goes on matching.
    int ReadFigAttribValue(int keyword, const char* p, FigAttribTarget& target);
    int ReadConAttribValue(int keyword, const char* p, CConAttribs& attribs);

    // The scratch records (valid for the loader's life; the staple's only
    // while its record is read, as a finished staple joins the document).
    CFigureSymbol& GetScratchFigSymbol() { return *m_pFigSymbol; }
    CEndSymbol& GetScratchEndSymbol() { return *m_pEndSymbol; }
    CFigStyle& GetScratchFigStyle() { return *m_pFigStyle; }
    CConStyle& GetScratchConStyle() { return *m_pConStyle; }
    CFigure& GetScratchFigure() { return *m_pFigure; }
    CConnector& GetScratchConnector() { return *m_pConnector; }
    CStaple& GetScratchStaple() { return *m_pStaple; }
    const CGraphic& GetScratchGraphic() const { return m_graphic; }
    int GetCompression() const { return m_nCompression; }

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

    // Hands a finished "Graphic" record to the document's graphics store:
    // 1, or 2 when the store did not take it.
    virtual int AddGraphic();

    // Name lookups in the document's tables: an index, or -1.
    virtual int FindFigSymbolName(const char* name);
    virtual int FindEndSymbolName(const char* name);
    virtual int GetDefaultEndSymbolCount();
    virtual int FindFigStyleName(const char* name);
    virtual int FindConStyleName(const char* name);
    // The stored picture of a file id; none when the document has none.
    virtual CGraphic* FindGraphic(DWORD id);
    // Whether the printer settings of the file are dropped: the Ctrl key was
    // held when the file was chosen to open.
    virtual BOOL IsCtrlAtOpen();

    // What a "Figure" reads differently: a "Graphic" id the store does not
    // hold, and "GraphicData" of size 1, which take the picture of the
    // figure's style (load_objects.cpp).
    virtual int OnFigureGraphicMissing(CFigAttribs& attribs);
    virtual int OnFigureGraphicDataOne(CFigAttribs& attribs);

    // Opening a record: the scratch is reset and takes the name just read
    // (m_szName); a symbol's code cursor goes to its start.
    void BeginFigSymbol();
    void BeginEndSymbol();
    void BeginFigStyle();
    void BeginConStyle();
    void BeginGraphic(DWORD id);
    // Object records: the scratch figure, connector or staple is reset and
    // takes the id; a group record starts a new group owned by the loader
    // until its end hook hands it on.
    // The id of an object whose file number (a 16-bit value) is n: the
    // numbers above 32767 are written as negative values, -1 is none.
    static int ObjectIdOfFileNumber(int n) { return n < -1 ? n + 65536 : n; }
    void BeginFigure(int id);
    // After the document took the scratch figure: a new one in its place,
    // with the bounds the taken one had, which a figure record without
    // "Bounds" keeps, as it does with a reset scratch figure.
    void RenewScratchFigure(const CRect& bounds);
    void BeginConnector(int id);
    void BeginStaple(int id);
    void BeginGroup(int id);
    // The top level of a symbol library file: the header ("ZARN", "Version",
    // an optional "Comment"), then records of the one keyword, whose name it
    // reads into m_szName and answers -1 for; anything else is refused.
    int ReadLibraryTopLevel(const char* p, const char* recordKeyword);
    // The raw block openers of the top level: "DevMode", "DevNames", "Preview".
    int OpenPrinterBlock(const char* p, int state);
    int OpenPreviewBlock();
    // The menu and button-bar record openers (load_menus.cpp): -1 when the
    // line opens none of them.
    int OpenMenuOrButtons(const char* p);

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
    int ReadCategoryKeyword(const char* p, CStyleCategory& cat);
    template <class Append> int ReadRowNames(const char* p, Append append);

    // A body line of a record or block whose own keywords are all unknown:
    // "}" ends it, anything else is an unrecognized keyword.
    int ReadPlainBody(const char* p);
    // The reader of the current state.
    int ReadInState(const char* p);
    static bool IsRecordState(int state);

    // Symbol compiling (load_symbols.cpp).
    int CompilePrimitive(const char* p, bool bFill);
    int EndPrimitiveBlock();
    BOOL ReadTextBoxLine(const char* p, bool bFramed);
    int ReadSymbolConnectionPoint(const char* p);
    int ReadHotLine(const char* p, CHotZone& zone);
    // The compiled code and text boxes into the scratch symbol.
    void StoreFigSymbolCode();
    void StoreEndSymbolCode();
    // Style helpers (load_styles.cpp).
    int ReadSymbolNameKeyword(const char* p, int& index, bool bRename, int failResult);
    int ReadStyleCommonValue(int keyword, const char* p, CString& category, BOOL& hasButton,
                             BOOL& inMenu, CString& description);
    int ReadConnectionPointLine(const char* p, CConPtHolder& holder, bool bWithFlag);
    int ReadPictureDataLine(const char* p, CFigAttribs& attribs, bool bFigure);
    // Frees a picture block read for a record that is then dropped (a
    // picture taken from the graphics store stays there).
    void FreeRecordPicture(CFigAttribs& attribs);
    // The conversions of texts written by older versions: the old line-break
    // characters before 2.3 (bOldBreaks), "<As Is>" up to 5.07.
    void ConvertLoadedText(CString& text, bool bOldBreaks) const;
    // Ends a raw block (load_raw_data.cpp).
    int EndRawBlock();
    void AbandonRawBlock();
    // Ends the record or block of the current state on its "}": a block goes
    // back to its enclosing record, a record to the top level through its end
    // hook, whose result is the line's result.
    int EndOfBlock();
    int CallEndHook(int state);

    CZarnDoc* m_pDoc;
    // BodyKeywords(), which the record readers look each line's word up in.
    const CKeywordTable& m_bodyKeywords;
    // The name indexes of the document's four tables.
    CTableNameIndex m_figSymbolNames;
    CTableNameIndex m_endSymbolNames;
    CTableNameIndex m_figStyleNames;
    CTableNameIndex m_conStyleNames;
    double m_dFileVersion = 0;
    BOOL m_bTemplate = FALSE;
    int m_nState = stateNone;
    int m_nPrevState = stateNone;
    // The menu state a "Submenu" block returns to.
    int m_nMenuState = stateNone;
    // Scratch lists of the menu and button-bar records: the menu being read
    // (one of the three kinds), the submenu being read and the button grid.
    CLabelStyleCategoryList m_lblMenuScratch;
    CFigStyleCategoryList m_figMenuScratch;
    CConStyleCategoryList m_conMenuScratch;
    CStyleCategoryList* m_pMenuScratch = nullptr;
    CStyleCategory m_submenuScratch;
    CStyleButtonList m_buttonsScratch;

    // The id or name on the opening line of the record being read.
    int m_nRecordId = 0;
    char m_szName[kPathLength + 1] = {};
    short m_rgbScratch[3] = {};

    KeywordPoint m_points[kPointBufferSize];
    // The points read, scaled into the symbol box.
    CFloatPoint m_scaled[kPointBufferSize];

    // The face name that files up to 5.07 wrote for "as is", replaced by
    // "Arial" in the texts and faces they hold.
    CString m_strAsIsFace;
    // The font of the "Font" record being read, and the fonts of the records
    // read so far, which figures of older files name by index.
    LOGFONT m_lfScratch = {};
    CFontTable m_fontTable;

    // Scratch records of the symbol, style and graphic records.
    std::unique_ptr<CFigureSymbol> m_pFigSymbol;
    std::unique_ptr<CEndSymbol> m_pEndSymbol;
    std::unique_ptr<CFigStyle> m_pFigStyle;
    std::unique_ptr<CConStyle> m_pConStyle;
    CGraphic m_graphic;
    // Scratch records of the object records, and the group being read.
    std::unique_ptr<CFigure> m_pFigure;
    std::unique_ptr<CConnector> m_pConnector;
    std::unique_ptr<CStaple> m_pStaple;
    std::unique_ptr<CGroup> m_pGroup;

    // The symbol being compiled: its code buffer, where the next primitive
    // goes, the limit of the primitives and the buffer's size, the starts of
    // its lists (-1 none), and its text boxes, which are stored after the
    // code when the record ends but count against the buffer as they come.
    BYTE* m_pCode = nullptr;
    int m_nCodePos = 0;
    int m_nCodeLimit = 0;
    int m_nCodeCapacity = 0;
    int m_nFillStart = -1;
    int m_nOutlineStart = -1;
    int m_nMiniOutlineStart = -1;
    int m_nTextBoxes = 0;
    int m_nFramedBoxes = 0;
    CFloatRect m_textBoxes[kMaxTextBoxes];
    CFloatRect m_boxFrames[kMaxTextBoxes];
    int m_boxFlags[kMaxTextBoxes] = {};

    // Raw block state: the block being filled and the attribute record whose
    // picture it becomes (states 15 and 16).
    CFigAttribs* m_pRawTarget = nullptr;
    int m_nRawPictureType = 0;
    // The attribute record whose picture is a block this loader read (and
    // still owns): a record dropped before its end frees it.
    CFigAttribs* m_pPictureOwner = nullptr;
    HGLOBAL m_hRawBlock = nullptr;
    LONG m_nRawWritePos = 0;
    LONG m_nRawRemaining = -1;
    int m_nCompression = 1;
};
