// SaveZarnDoc: the sections of a diagram file in their order (header,
// globals with the printer blocks, graphics, figure and end symbols, figure
// and connector styles, figures and connectors, staples, groups), each
// record by the "written" rule of its keywords. Symbol and object geometry
// kept in the 2048-unit box is written in the file's 1000-unit box.
#include "editor/files/writer/diagram_save.h"

#include "editor/files/common/diagram_globals_doc.h"
#include "editor/files/common/file_strings.h"
#include "editor/files/common/raw_codec.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/symbols/end_symbol.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/figure_text_tables.h"
#include "editor/model/attributes/graphic_list.h"
#include "editor/model/objects/group.h"
#include "editor/model/labels/staple.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/symbols/symbol_code.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

namespace
{
// This is 1000 / 2048, which a float holds exactly: 2048 becomes 1000 and 1024 becomes 500.
constexpr float kUnscale = 0.48828125f;
// Points of a point list on one physical line.
constexpr int kPointsPerLine = 8;
// Member ids of a group on one line.
constexpr int kMembersPerLine = 15;

// Checks the kind before the static cast, so null and objects of other kinds give null. Callers
// can pass whatever the object list returns and test the result.
CFigure* AsFig(CDiagramObject* p)
{
    return p && p->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(p) : nullptr;
}
CConnector* AsCon(CDiagramObject* p)
{
    return p && p->GetKind() == OBJKIND_CONNECTOR ? static_cast<CConnector*>(p) : nullptr;
}

std::string Coord(float v, int mode, bool bPrefix)
{
    // Without a prefix the mode is passed as 0 whatever the point holds; the scaling is the same
    // in both cases.
    return std::string(FormatCoord(v * kUnscale, bPrefix ? mode : 0));
}
std::string PointText(const CFloatPoint& p, bool bPrefix = true)
{
    return Coord(p.m_fX, p.m_nModeX, bPrefix) + "," + Coord(p.m_fY, p.m_nModeY, bPrefix);
}
std::string RectText(const CFloatRect& r)
{
    return Coord(r.m_fLeft, r.m_nModeLeft, true) + "," + Coord(r.m_fTop, r.m_nModeTop, true) + "," +
           Coord(r.m_fRight, r.m_nModeRight, true) + "," +
           Coord(r.m_fBottom, r.m_nModeBottom, true);
}

// Holds the state of one save. The sections share the writer, which remembers a failure, and three
// collections that must be filled before they are used: the file numbers, the marked pictures and
// the marked end symbols. Save sets the order in which this happens.
class CDiagramSaver
{
public:
    CDiagramSaver(CZarnDoc& doc, CArchive& ar, BOOL bWriteAll, BOOL bWriteAllObjects)
        : d(doc), w(ar), m_bAll(bWriteAll), m_bAllObjects(bWriteAllObjects)
    {
    }

    BOOL Save();

private:
    // Globals.
    void WriteGlobals();
    void WriteFontKeys(const LOGFONT& lf);
    void WritePrinterBlocks();
    // Graphics.
    void CollectMarkedPictures();
    BOOL WriteGraphics();
    // Symbols and styles.
    BOOL WriteFigSymbols();
    BOOL WriteEndSymbols();
    void WritePrimitiveBlock(const char* keyword, const BYTE* code, int length, int start);
    void WritePointList(const char* keyword, int n, const CFloatPoint* pts, bool bPrefix);
    BOOL WriteFigStyles();
    BOOL WriteConStyles();
    void WriteFigAttribs(CFigAttribs& a);
    void WriteConAttribs(CConAttribs& a);
    void WriteHotZone(const CHotZone& zone);
    void WriteOwnConPts(const CConPtList* list);
    // Objects.
    void WriteObjects();
    void WriteFigure(CFigure& f);
    void WriteConnector(CConnector& c);
    void WriteStaples();
    void WriteGroups();
    bool IsObjectWritten(CDiagramObject* p);
    bool IsStapleWritten(CDiagramObject* p) const;
    // Numbers the written objects, staples and groups 1, 2, ... in list order.
    void NumberWrittenItems();
    // The number an object, staple or group has in the file, as the file's
    // 16-bit value; -1 for one that is not written.
    int FileId(const void* p) const;

    CZarnDoc& d;
    CDiagramWriter w;
    // The two flags are independent. m_bAll decides on pictures, symbols and styles, m_bAllObjects
    // on figures, connectors, staples and groups. TRUE with FALSE therefore writes the full style
    // tables but only the marked objects.
    BOOL m_bAll;
    BOOL m_bAllObjects;
    // The pictures marked items show, for a save of marked items only.
    std::set<HGLOBAL> m_markedPictures;
    // End symbols that marked connectors and connector styles name.
    std::set<int> m_markedEnds;
    // Keyed by address, so one map serves objects, staples and groups although each of the three
    // starts its own numbers at 1.
    std::unordered_map<const void*, int> m_fileIds;
};

// Returns FALSE when the diagram has too many items or the writer has failed. Numbers and picture
// ids must exist before the records that refer to them, so the order of the calls here matters
// beyond the layout of the file.
BOOL CDiagramSaver::Save()
{
    DiagLog("STAT  CZarnDoc::Save() enter\n");
    // A diagram the file cannot number is not written at all.
    if (!d.m_bPreviewOnlySave && !FitsFileNumbers(d, m_bAllObjects)) return FALSE;
    // A preview-only save skips the header and the globals as well as the number check above,
    // since it writes no numbered records.
    if (!d.m_bPreviewOnlySave)
    {
        w.WriteHeader(kWrittenFileVersion);
        WriteGlobals();
    }
    if (ZarnSettings().PreviewSave || d.m_bPreviewOnlySave) SavePreview(d, w);
    // A preview-only file holds nothing but the preview block.
    if (d.m_bPreviewOnlySave) return w.HasFailed() ? FALSE : TRUE;
    WriteStyleMenusAndButtons(w, d);
    // All numbers are given before the first object is written, because a connector can refer to a
    // figure that stands later in the list.
    NumberWrittenItems();
    // WriteGraphics consults this set only when m_bAll is off, so a full save does not need it.
    if (!m_bAll) CollectMarkedPictures();
    // The chain stops at the first section that fails. WriteGraphics has to come before the figure
    // styles and the objects, because it assigns the picture ids that WriteFigAttribs writes.
    if (!WriteGraphics() || !WriteFigSymbols() || !WriteEndSymbols() || !WriteFigStyles() ||
        !WriteConStyles())
        return FALSE;
    WriteObjects();
    WriteStaples();
    WriteGroups();
    DiagLog("STAT  CZarnDoc::Save() exit\n");
    return w.HasFailed() ? FALSE : TRUE;
}

// --- Globals ---

void CDiagramSaver::WriteFontKeys(const LOGFONT& lf)
{
    // The sign of the height is dropped: -16 and 16 both give TypeSize 16. Most fields after it
    // are written only when they are not zero.
    w.WriteInt("TypeSize", lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
    if (lf.lfWidth) w.WriteInt("TypeWidth", lf.lfWidth);
    if (lf.lfEscapement) w.WriteInt("TypeEsc", lf.lfEscapement);
    if (lf.lfOrientation) w.WriteInt("TypeOrient", lf.lfOrientation);
    if (lf.lfWeight) w.WriteInt("TypeWeight", lf.lfWeight);
    if (lf.lfItalic) w.WriteBool("TypeItalic", TRUE);
    if (lf.lfUnderline) w.WriteBool("TypeUnderl", TRUE);
    if (lf.lfStrikeOut) w.WriteBool("TypeStrike", TRUE);
    if (lf.lfCharSet) w.WriteInt("TypeCharset", lf.lfCharSet);
    if (lf.lfOutPrecision) w.WriteInt("TypeOutPrec", lf.lfOutPrecision);
    if (lf.lfClipPrecision) w.WriteInt("TypeClpPrec", lf.lfClipPrecision);
    if (lf.lfQuality) w.WriteInt("TypeQuality", lf.lfQuality);
    // The buffer is one byte longer than the face name and starts zeroed, so a name that fills all
    // LF_FACESIZE bytes still ends in a null.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    w.WriteString("TypeFace", face);
}

void CDiagramSaver::WriteGlobals()
{
    w.WriteSection(IDS_SECTION_GLOBALS);
    w.Emit("\r\n");
    CFigStylesLibrary* figStyles = d.GetFigStyles();
    POINT ptView{0, 0};
    float fViewZoom = 100.0f;
    const auto pfnViewPlace = ZarnServices().pfnActiveViewPlace;
    // A missing callback, a refusal or a zoom that is not finite all lead to the default place.
    // Clamping would not help with a NaN, since std::clamp hands it back unchanged. Both values
    // are set again because the callback may already have changed one.
    if (!pfnViewPlace || !pfnViewPlace(d, ptView, fViewZoom) || !std::isfinite(fViewZoom))
    {
        ptView = POINT{0, 0};
        fViewZoom = 100.0f;
    }
    // IsGlobalWritten receives this test so that it can ask whether a name belongs to a figure
    // style of this document. Without a style table the answer is FALSE for each name.
    auto namesFigStyle = [figStyles](const char* name)
    { return figStyles && figStyles->FindByName(name) >= 0 ? TRUE : FALSE; };
    for (const GlobalKeyword& g : GetGlobalKeywords())
    {
        // The default text font stands before its colour.
        if (g.id == gidTextColor && d.m_pCurLblStyle)
            WriteFontKeys(d.m_pCurLblStyle->m_attribs.m_font.m_lf);
        // The place the active view shows of the diagram; without one away
        // from its default place the diagram is stored at the origin at 100
        // percent. The values are kept within the range the reader takes.
        if (g.id == gidViewX || g.id == gidViewY)
        {
            // The clamp is done in double, against the limits of the keyword's own table row, and
            // only then is the result cut to an int.
            const double v = g.id == gidViewX ? ptView.x : ptView.y;
            w.WriteInt(g.pszKeyword, (int)std::clamp(v, g.lo, g.hi));
            continue;
        }
        if (g.id == gidZoom)
        {
            w.WriteReal(g.pszKeyword, std::clamp((double)fViewZoom, g.lo, g.hi));
            continue;
        }
        if (!IsGlobalWritten(g, d, namesFigStyle)) continue;
        GlobalRef ref = GetDocGlobalRef(d, g.id);
        // Strings go through WriteString, and a null string reference leaves the line out. Values
        // of other forms are written only if FormatGlobalLine produces a line.
        if (g.form == gformString)
        {
            if (ref.pString) w.WriteString(g.pszKeyword, *ref.pString);
            continue;
        }
        CString line;
        if (FormatGlobalLine(g, ref, line)) w.WriteIndented(line);
    }
    WritePrinterBlocks();
}

void CDiagramSaver::WritePrinterBlocks()
{
    HGLOBAL hMode = d.m_printer.m_hDevMode;
    // Without a device mode the function ends here, so the DevNames block at the end is not
    // written either.
    if (!hMode) return;
    const size_t size = GlobalSize(hMode);
    auto* p = static_cast<BYTE*>(GlobalLock(hMode));
    if (!p) return;
    // dmSize and dmDriverExtra of the stored DEVMODE.
    WORD dmSize = 0, dmExtra = 0;
    // In the ANSI DEVMODE the two 16-bit sizes lie at offsets 36 and 38, so at least 40 bytes are
    // needed to read both.
    if (size >= 40)
    {
        std::memcpy(&dmSize, p + 36, 2);
        std::memcpy(&dmExtra, p + 38, 2);
    }
    // A block too short for its header, or shorter than the dmSize it states, is left out
    // entirely, and DevNames with it.
    if (size < 40 || size < dmSize)
    {
        GlobalUnlock(hMode);
        return;
    }
    // The driver's extra bytes are dropped when the block cannot hold them. With dmSize 156,
    // dmDriverExtra 1000 and a block of 200 bytes, the extra becomes 0 and 156 bytes are written.
    // The change is made in the document's own block, so the header that goes out agrees with the
    // length of the data.
    if (size < (size_t)dmSize + dmExtra)
    {
        dmExtra = 0;
        std::memcpy(p + 38, &dmExtra, 2);
    }
    // The length comes from the header and not from GlobalSize, which can be larger than the size
    // that was asked for.
    w.WriteRawBlock("DevMode", p, (size_t)dmSize + dmExtra);
    GlobalUnlock(hMode);
    SvRawData(w, "DevNames", d.m_printer.m_hDevNames);
}

// --- Graphics ---

void CDiagramSaver::CollectMarkedPictures()
{
    // Pictures are noted by handle, so one that several marked styles and figures share is entered
    // once. WriteGraphics later looks up the handle of each stored picture in this set.
    auto note = [this](const CFigAttribs& a)
    {
        if (a.HasPicture()) m_markedPictures.insert((HGLOBAL)(uintptr_t)a.m_hPicture);
    };
    if (CFigStylesLibrary* styles = d.GetFigStyles())
        for (int i = 0; i < styles->GetCount(); ++i)
            if (CFigStyle* s = styles->GetFigStyle(i); s && s->m_bMark) note(s->m_attribs);
    if (d.m_pObjList)
        for (POSITION pos = d.m_pObjList->GetHeadPosition(); pos;)
            if (CFigure* f = AsFig(d.m_pObjList->GetNextObj(pos)); f && f->IsMarked())
                note(f->m_attribs);
}

BOOL CDiagramSaver::WriteGraphics()
{
    CGraphicList* store = d.GetGraphicList();
    w.WriteSection(IDS_SECTION_GRAPHICS);
    if (!store) return !w.HasFailed();
    // Every stored picture gets a file id of its own, the same in the
    // "Graphic" lines of the figures and styles that show it.
    for (int i = 0; i < store->GetCount(); ++i)
        store->GetAt(i)->m_dwFileId = (DWORD)(i + 1);
    // Ids were given to skipped pictures too, so the written numbers can have gaps: if only the
    // third of three pictures is marked, the file holds just "Graphic 3".
    for (int i = 0; i < store->GetCount(); ++i)
    {
        CGraphic* g = store->GetAt(i);
        if (!g->m_hData || GlobalSize(g->m_hData) == 0) continue;
        if (!m_bAll && !m_markedPictures.count(g->m_hData)) continue;
        // The block is written compressed when the codec can, else as stored:
        // the record announces the method its data really use.
        HGLOBAL hPacked = CompressBlock2(g->m_hData);
        w.BeginNumberedRecord("Graphic", (long)g->m_dwFileId);
        w.WriteInt("Type", g->m_nType);
        w.WriteInt("Compression", hPacked ? 2 : 0);
        SvRawData(w, "GraphicData", hPacked ? hPacked : g->m_hData);
        if (hPacked) GlobalFree(hPacked);
        w.EndRecord();
        if (w.HasFailed()) return FALSE;
    }
    return !w.HasFailed();
}

// --- Symbols ---

void CDiagramSaver::WritePointList(const char* keyword, int n, const CFloatPoint* pts, bool bPrefix)
{
    // The number of points stands in front of the points. The whole list is built as one string
    // and emitted in a single call.
    std::string text = w.Indent() + keyword + " " + std::to_string(n);
    for (int i = 0; i < n; ++i)
    {
        // A line that goes on ends in " -". With nine points, eight stand on the first line and
        // the ninth follows on the next, indented one space further.
        if (i > 0 && i % kPointsPerLine == 0) text += " -\r\n" + w.Indent() + " ";
        text += " " + PointText(pts[i], bPrefix);
    }
    w.Emit(text + "\r\n");
}

// Walks the symbol's byte code from start and writes one line for each drawing operation it knows.
// The walk ends at an end-of-fill or end-of-outline code, at the end of the code, or where the
// operand size cannot be told. A negative start gives an empty block.
void CDiagramSaver::WritePrimitiveBlock(const char* keyword, const BYTE* code, int length,
                                        int start)
{
    w.BeginBlock(keyword);
    std::vector<CFloatPoint> pts;
    for (int pos = start; pos >= 0 && pos < length;)
    {
        const BYTE op = code[pos];
        if (op == SOP_ENDFILL || op == SOP_ENDOUTLINE) break;
        // The size function is given the number of bytes left after the operation code. A negative
        // answer ends the walk before any operand is read.
        const int size = SymbolOperandSize(code + pos, length - pos - 1);
        if (size < 0) break;
        const BYTE* q = code + pos + 1;
        // Operands lie one after another as they are in memory, so these sizes serve as offsets.
        // An arc has its rectangle at q, its first point at q + R and its second at q + R + P.
        const size_t R = sizeof(CFloatRect), P = sizeof(CFloatPoint);
        switch (op)
        {
        case SOP_RECT:
        case SOP_ELLIPSE:
            w.WriteValue(op == SOP_RECT ? "Rect" : "Ellipse",
                         RectText(ReadCode<CFloatRect>(q)).c_str());
            break;
        case SOP_ROUNDRECT:
            w.WriteValue("RoundRect", (RectText(ReadCode<CFloatRect>(q)) + " " +
                                       PointText(ReadCode<CFloatPoint>(q + R)))
                                          .c_str());
            break;
        case SOP_ARC:
        case SOP_CHORD:
        case SOP_PIE:
            w.WriteValue(op == SOP_ARC     ? "Arc"
                         : op == SOP_CHORD ? "Chord"
                                           : "Pie",
                         (RectText(ReadCode<CFloatRect>(q)) + " " +
                          PointText(ReadCode<CFloatPoint>(q + R)) + " " +
                          PointText(ReadCode<CFloatPoint>(q + R + P)))
                             .c_str());
            break;
        case SOP_LINE:
            w.WriteValue("Line", (PointText(ReadCode<CFloatPoint>(q)) + " " +
                                  PointText(ReadCode<CFloatPoint>(q + P)))
                                     .c_str());
            break;
        case SOP_CIRCLE:
        {
            // The radius follows the centre point and carries an anchor mode of its own, which is
            // written as its prefix.
            CFloatLength r = ReadCode<CFloatLength>(q + P);
            w.WriteValue("Circle", (PointText(ReadCode<CFloatPoint>(q)) + "," +
                                    Coord(r.m_fValue, r.m_nMode, true))
                                       .c_str());
            break;
        }
        case SOP_POLYLINE:
        case SOP_POLYGON:
        {
            // A 32-bit count comes first and the points start 4 bytes after it: point 2 lies at q
            // + 4 + 2 * P. The points are copied into pts, which is reused from one list to the
            // next.
            const int32_t n = ReadCode<int32_t>(q);
            pts.resize((size_t)n);
            for (int32_t i = 0; i < n; ++i)
                pts[(size_t)i] = ReadCode<CFloatPoint>(q + 4 + (size_t)i * P);
            WritePointList(op == SOP_POLYGON ? "Polygon" : "Polyline", n, pts.data(), true);
            break;
        }
        default:
            // An operation without a keyword writes nothing, but its operands are still stepped
            // over below.
            break;
        }
        // One byte for the operation code plus its operands leads to the next operation.
        pos += 1 + size;
    }
    w.EndRecord();
}

BOOL CDiagramSaver::WriteFigSymbols()
{
    CFigSymbolsLibrary* table = d.GetFigSymbols();
    w.WriteSection(IDS_SECTION_FIGSYMBOLS);
    // The first two entries are the program's own.
    for (int i = 2; table && i < table->GetCount(); ++i)
    {
        CFigureSymbol* s = table->GetSymbol(i);
        if (!s || (!m_bAll && !s->m_bMark)) continue;
        w.BeginNamedRecord("FigureSymbol", s->m_strName);
        w.WriteBool("FixedAspect", s->m_bFixedAspect);
        w.WriteInt("Height", s->m_nHeight);
        w.WriteInt("Width", s->m_nWidth);
        if (s->m_nShapeKind) w.WriteInt("Reshape", s->m_nShapeKind);
        if (s->m_bInternalIcon) w.WriteBool("InternalIcon", TRUE);
        if (s->m_bSilhouette) w.WriteBool("Silhouette", TRUE);
        if (s->m_bXRenderHot) w.WriteBool("XRenderHot", TRUE);
        if (s->m_bOversizeText) w.WriteBool("OversizeText", TRUE);
        if (s->m_nDisplayThick != 1) w.WriteInt("DisplayThick", s->m_nDisplayThick);
        if (s->m_nDisplayScale != 100) w.WriteInt("DisplayScale", s->m_nDisplayScale);
        // One frame is enough to turn all text boxes of the symbol into FramedTextBox lines, each
        // with its text rectangle followed by its frame.
        const bool framed = s->GetFrameCount() > 0;
        for (int b = 0; b < s->GetTextBoxCount(); ++b)
        {
            CFloatRect rc;
            if (!s->GetTextBox(b, rc)) continue;
            if (!framed)
            {
                w.WriteValue("TextBox", RectText(rc).c_str());
                continue;
            }
            const int sides = s->GetTextBoxSides(b);
            std::string v = RectText(rc) + " " + RectText(s->GetFrame(b));
            // The side bits become four flags, lowest bit first: a value of 5 gives " 1 0 1 0".
            for (int bit : {1, 2, 4, 8})
                v += (sides & bit) ? " 1" : " 0";
            w.WriteValue("FramedTextBox", v.c_str());
        }
        for (int k = 0; k < s->m_conPts.GetCount(); ++k)
            if (CConPt* pt = s->m_conPts.GetAt(k))
                w.WriteValue("ConnectionPoint",
                             (std::to_string(pt->m_nId) + " " + PointText(pt->m_pos) + " " +
                              std::string(QuoteString(pt->m_strName)) + " " +
                              std::to_string(pt->m_nFlag ? 1 : 0))
                                 .c_str());
        // Fill, outline and mini outline are parts of one code array, so the three calls share its
        // start and length and differ only in the offset.
        const int length = s->GetCodeLength();
        if (s->HasFill()) WritePrimitiveBlock("Fill", s->GetCode(), length, s->GetFillOffset());
        if (s->HasOutline())
            WritePrimitiveBlock("Outline", s->GetCode(), length, s->GetOutlineOffset());
        if (s->HasMiniOutline())
            WritePrimitiveBlock("MiniOutline", s->GetCode(), length, s->GetMiniOutlineOffset());
        if (s->m_hotZone.HasPoints())
            WritePointList("Hot", s->m_hotZone.GetCount(), s->m_hotZone.GetPointData(), true);
        w.EndRecord();
        if (w.HasFailed()) return FALSE;
    }
    return !w.HasFailed();
}

BOOL CDiagramSaver::WriteEndSymbols()
{
    CEndSymbolsLibrary* table = d.GetEndSymbols();
    CConStylesLibrary* styles = d.GetConStyles();
    w.WriteSection(IDS_SECTION_ENDSYMBOLS);
    // End symbols are chosen by reference here and not by a mark of their own: each index that a
    // marked connector style or a marked connector uses for either end is noted.
    if (!m_bAll)
    {
        auto note = [this](const CConAttribs& a)
        {
            m_markedEnds.insert(a.m_nEnd1);
            m_markedEnds.insert(a.m_nEnd2);
        };
        for (int i = 0; styles && i < styles->GetCount(); ++i)
            if (CConStyle* s = styles->GetConStyle(i); s && s->m_bMark) note(s->m_attribs);
        if (d.m_pObjList)
            for (POSITION pos = d.m_pObjList->GetHeadPosition(); pos;)
                if (CConnector* c = AsCon(d.m_pObjList->GetNextObj(pos)); c && c->IsMarked())
                    note(c->m_attribs);
    }
    // Entry 0 is not written. It is also the one whose name WriteConAttribs falls back on when an
    // index leads to no symbol.
    for (int i = 1; table && i < table->GetCount(); ++i)
    {
        CEndSymbol* s = table->GetSymbol(i);
        if (!s) continue;
        // A full save leaves out an end symbol that neither a connector style nor the document
        // uses. A save of marked items goes by the indices noted above.
        if (m_bAll ? !(styles && styles->UsesEndSymbol(i)) && !d.IsEndSymbolUsed(i)
                   : !m_markedEnds.count(i))
            continue;
        w.BeginNamedRecord("EndSymbol", s->m_strName);
        if (!s->m_bRotatable) w.WriteBool("Rotatable", FALSE);
        if (s->m_bCentered) w.WriteBool("Centered", TRUE);
        if (s->m_nMagnify != 100) w.WriteInt("Magnify", s->m_nMagnify);
        if (s->m_nLineTo) w.WriteInt("LineTo", s->m_nLineTo);
        const int length = s->GetCodeLength();
        if (s->GetFill()) WritePrimitiveBlock("Fill", s->GetCode(), length, s->GetFillOffset());
        if (s->GetOutline())
            WritePrimitiveBlock("Outline", s->GetCode(), length, s->GetOutlineOffset());
        if (s->m_bSilhouette) w.WriteBool("Silhouette", TRUE);
        w.EndRecord();
        if (w.HasFailed()) return FALSE;
    }
    return !w.HasFailed();
}

// --- Styles and attributes ---

void CDiagramSaver::WriteHotZone(const CHotZone& zone)
{
    // Figures and styles read these points without anchor prefixes.
    if (zone.HasPoints()) WritePointList("Hot", zone.GetCount(), zone.GetPointData(), false);
}

void CDiagramSaver::WriteOwnConPts(const CConPtList* list)
{
    // A null list writes nothing, which callers use for figures and styles without points of their
    // own. The fields stand in the same order as for a symbol, but the position has no anchor
    // prefix.
    for (int k = 0; list && k < list->GetCount(); ++k)
        if (CConPt* pt = list->GetAt(k))
            w.WriteValue("ConnectionPoint",
                         (std::to_string(pt->m_nId) + " " + PointText(pt->m_pos, false) + " " +
                          std::string(QuoteString(pt->m_strName)) + " " +
                          std::to_string(pt->m_nFlag ? 1 : 0))
                             .c_str());
}

void CDiagramSaver::WriteFigAttribs(CFigAttribs& a)
{
    // Figures and figure styles share this function. A colour of 0, which is black, gets no
    // BorderColor or TextColor line, whereas the fill colour is written each time.
    if (a.m_crBorderColor) w.WriteRgb("BorderColor", a.m_crBorderColor);
    w.WriteRgb("FillColor", a.m_fill.GetSolidColor());
    if (a.m_crTextColor) w.WriteRgb("TextColor", a.m_crTextColor);
    if (a.m_nBorderWidth != 1) w.WriteInt("BorderWidth", a.m_nBorderWidth);
    if (a.m_bShadow) w.WriteBool("Shadow", TRUE);
    if (!a.m_bBindToStyle) w.WriteBool("BindToStyle", FALSE);
    if (a.m_nPenStyle) w.WriteInt("PenStyle", a.m_nPenStyle);
    w.WriteHex16("TextFormat", a.m_wTextFormat);
    // The masks change the attributes in the document and not just the written value. The first
    // word loses its top bit; the second keeps bits 0 to 2 and 4 to 9. It then forms the upper
    // half of the 64-bit value: words 2 and 1 give 0x100000002.
    a.m_dwBehavior[0] &= ~0x80000000u;
    a.m_dwBehavior[1] &= 0x3F7u;
    w.WriteFlags64("Behavior", ((uint64_t)a.m_dwBehavior[1] << 32) | a.m_dwBehavior[0]);
    CFigSymbolsLibrary* symbols = d.GetFigSymbols();
    // Symbols are named in the file, not numbered. An index without a symbol falls back to entry
    // 0, and with no table at all the name is empty.
    CFigureSymbol* symbol = symbols ? symbols->GetSymbol(a.m_nSymbol) : nullptr;
    if (!symbol && symbols) symbol = symbols->GetSymbol(0);
    w.WriteString("Symbol", symbol ? symbol->m_strName.GetString() : "");
    if (CFigureSymbol* icon = symbols && a.m_nIcon >= 0 ? symbols->GetSymbol(a.m_nIcon) : nullptr)
        w.WriteString("Icon", icon->m_strName);
    WriteFontKeys(a.m_font.m_lf);
    if (a.HasPicture())
    {
        // The id is the one WriteGraphics gave to the stored picture with the same type and
        // handle. A picture that is not in the store gets no Graphic line.
        CGraphicList* store = d.GetGraphicList();
        CGraphic* g =
            store ? store->FindHandle(a.m_nPictureType, (HGLOBAL)(uintptr_t)a.m_hPicture) : nullptr;
        if (g) w.WriteHex32("Graphic", g->m_dwFileId);
    }
    if (a.m_bHideText) w.WriteHex32("HideText", (DWORD)a.m_bHideText);
    const CFillEffect& f = a.m_fill;
    w.WriteInt("FillType", f.m_nFillType);
    if (f.m_nFillType == 1) w.WriteRgb("FillColorSolid", f.m_crFillColorSolid);
    // Types 2 and 3 share the two colours and the blend values; type 2 then adds an angle and a
    // centre, type 3 a centre point and a spread. The end colour comes from the same field that
    // type 1 writes as its solid colour.
    if (f.m_nFillType == 2 || f.m_nFillType == 3)
    {
        w.WriteRgb("FillColorFrom", f.m_crFillColorFrom);
        w.WriteRgb("FillColorTo", f.m_crFillColorSolid);
        w.WriteInt("FillGradientBlend", f.m_nFillGradientBlend);
        w.WriteInt("FillGradientIntensity", f.m_nFillGradientIntensity);
        w.WriteBool("FillGammaCorrection", f.m_bFillGammaCorrection);
    }
    if (f.m_nFillType == 2)
    {
        w.WriteInt("FillLinearGradientAngle", f.m_nFillLinearGradientAngle);
        w.WriteInt("FillLinearGradientCenter", f.m_nFillLinearGradientCenter);
        w.WriteInt("FillPlatform", f.m_nFillPlatform);
    }
    if (f.m_nFillType == 3)
    {
        w.WriteInt("FillGradientCenterX", f.m_nFillGradientCenterX);
        w.WriteInt("FillGradientCenterY", f.m_nFillGradientCenterY);
        w.WriteInt("FillGradientSpread", f.m_nFillGradientSpread);
    }
}

void CDiagramSaver::WriteConAttribs(CConAttribs& a)
{
    CEndSymbolsLibrary* ends = d.GetEndSymbols();
    // An index without a symbol gives the name of entry 0, so End1 and End2 are written in each
    // case, if need be with an empty name.
    auto endName = [ends](int i)
    {
        CEndSymbol* s = ends ? ends->GetSymbol(i) : nullptr;
        if (!s && ends) s = ends->GetSymbol(0);
        return s ? s->m_strName : CString();
    };
    w.WriteString("End1", endName(a.m_nEnd1));
    w.WriteString("End2", endName(a.m_nEnd2));
    w.WriteInt("End1Length", a.m_nEnd1Length);
    w.WriteInt("End2Length", a.m_nEnd2Length);
    if (a.m_nPenStyle) w.WriteInt("PenStyle", a.m_nPenStyle);
    if (a.m_nLineWidth != 1) w.WriteInt("LineWidth", a.m_nLineWidth);
    if (a.m_nEndBorderWidth != 1) w.WriteInt("EndBorderWidth", a.m_nEndBorderWidth);
    if (a.m_crColor) w.WriteRgb("Color", a.m_crColor);
    if (a.m_crEnd1FillColor) w.WriteRgb("End1FillColor", a.m_crEnd1FillColor);
    if (a.m_crEnd2FillColor) w.WriteRgb("End2FillColor", a.m_crEnd2FillColor);
    if (!a.m_bBindToStyle) w.WriteBool("BindToStyle", FALSE);
    // Keeps the low eight bits and bit 30 and clears the second word, in the document as well as
    // in the file. That is why the first word alone is enough for the call below.
    a.m_dwBehavior[0] &= 0x400000FFu;
    a.m_dwBehavior[1] = 0;
    w.WriteFlags64("Behavior", a.m_dwBehavior[0]);
    // The index refers to the built-in outline table and not to the document's end symbols. With a
    // negative index or no such symbol, the whole group of FI lines is left out.
    CEndSymbol* flow = a.m_nFIType >= 0 ? GetBuiltInOutlineTable().GetSymbol(a.m_nFIType) : nullptr;
    if (flow)
    {
        w.WriteString("FIType", flow->m_strName);
        w.WriteInt("FISize", a.m_nFISize);
        w.WriteInt("FIBdrWidth", a.m_nFIBdrWidth);
        w.WriteInt("FISpacing", a.m_nFISpacing);
        w.WriteRgb("FIBdrClr", a.m_crFIBdrClr);
        w.WriteRgb("FIFillClr", a.m_crFIFillClr);
    }
    if (a.m_nJoin) w.WriteInt("Join", a.m_nJoin);
}

BOOL CDiagramSaver::WriteFigStyles()
{
    CFigStylesLibrary* table = d.GetFigStyles();
    w.WriteSection(IDS_SECTION_FIGSTYLES);
    for (int i = 0; table && i < table->GetCount(); ++i)
    {
        CFigStyle* s = table->GetFigStyle(i);
        if (!s || (!m_bAll && !s->m_bMark)) continue;
        w.BeginNamedRecord("FigureStyle", s->m_strName);
        if (s->m_bLabel) w.WriteBool("Label", TRUE);
        if (!s->m_strCategory.IsEmpty()) w.WriteString("Category", s->m_strCategory);
        if (s->m_bHasButton) w.WriteBool("HasButton", TRUE);
        if (!s->m_bInMenu) w.WriteBool("InMenu", FALSE);
        if (s->m_bDisplayText) w.WriteBool("DisplayText", TRUE);
        w.WriteInt("Height", s->m_nHeight);
        w.WriteInt("Width", s->m_nWidth);
        if (!s->m_strDescription.IsEmpty()) w.WriteString("Description", s->m_strDescription);
        if (!s->m_strDefaultText.IsEmpty()) w.WriteString("DefaultText", s->m_strDefaultText);
        if (!s->m_strTextInits.IsEmpty()) w.WriteString("TextInits", s->m_strTextInits);
        if (s->m_bAutoLabel) w.WriteBool("AutoLabel", TRUE);
        if (!s->m_strAutoLabelText.IsEmpty()) w.WriteString("AutoLabelText", s->m_strAutoLabelText);
        WriteFigAttribs(s->m_attribs);
        WriteHotZone(s->m_hotZone);
        // Null is passed when the style has no list of its own, and then no ConnectionPoint lines
        // are written.
        WriteOwnConPts(s->m_conPts.HasOwnList() ? s->m_conPts.GetList(TRUE) : nullptr);
        w.EndRecord();
        if (w.HasFailed()) return FALSE;
    }
    return !w.HasFailed();
}

BOOL CDiagramSaver::WriteConStyles()
{
    CConStylesLibrary* table = d.GetConStyles();
    w.WriteSection(IDS_SECTION_CONSTYLES);
    for (int i = 0; table && i < table->GetCount(); ++i)
    {
        CConStyle* s = table->GetConStyle(i);
        if (!s || (!m_bAll && !s->m_bMark)) continue;
        w.BeginNamedRecord("ConnectorStyle", s->m_strName);
        if (!s->m_strCategory.IsEmpty()) w.WriteString("Category", s->m_strCategory);
        if (s->m_bHasButton) w.WriteBool("HasButton", TRUE);
        if (!s->m_bInMenu) w.WriteBool("InMenu", FALSE);
        if (!s->m_strDescription.IsEmpty()) w.WriteString("Description", s->m_strDescription);
        // The text and position are written only while the label is switched on, and the fragment
        // values below follow the same rule. In figure styles the label text is written whenever
        // it is not empty.
        if (s->m_bAutoLabel)
        {
            w.WriteBool("AutoLabel", TRUE);
            w.WriteString("AutoLabelText", s->m_strAutoLabelText);
            w.WriteInt("AutoLabelPosition", s->m_nAutoLabelPosition);
        }
        if (s->m_bFragmentCreation)
        {
            w.WriteBool("FragmentCreation", TRUE);
            w.WriteInt("FragmentLength", s->m_nFragmentLength);
            w.WriteInt("FragmentAngle", s->m_nFragmentAngle);
        }
        WriteConAttribs(s->m_attribs);
        w.EndRecord();
        if (w.HasFailed()) return FALSE;
    }
    return !w.HasFailed();
}

// --- Objects ---

bool CDiagramSaver::IsObjectWritten(CDiagramObject* p)
{
    if (!p) return false;
    if (m_bAllObjects) return true;
    if (!p->IsMarked()) return false;
    // A connector label goes with its connector.
    if (CFigure* f = AsFig(p); f && f->IsConLabel() && f->m_pStaple)
    {
        // A marked label whose connector is not marked is left out, because the staple that places
        // it would have no connector in the file.
        CConnector* c = f->m_pStaple->m_pCon;
        if (c && !c->IsMarked()) return false;
    }
    return true;
}

bool CDiagramSaver::IsStapleWritten(CDiagramObject* p) const
{
    // The kind is tested here, so WriteStaples can cast what passes to a staple without another
    // check.
    return p && p->GetKind() == OBJKIND_STAPLE && (m_bAllObjects || p->IsMarked());
}

void CDiagramSaver::NumberWrittenItems()
{
    // The tests in these loops must stay the same as those in WriteObjects, WriteStaples and
    // WriteGroups. An item that is written but not numbered here would get -1 as its own number.
    m_fileIds.clear();
    int n = 0;
    if (d.m_pObjList)
        for (POSITION pos = d.m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* p = d.m_pObjList->GetNextObj(pos);
            if ((AsFig(p) || AsCon(p)) && IsObjectWritten(p)) m_fileIds[p] = ++n;
        }
    n = 0;
    if (d.m_pStapleList)
        for (POSITION pos = d.m_pStapleList->GetHeadPosition(); pos;)
        {
            CDiagramObject* p = d.m_pStapleList->GetNextObj(pos);
            if (IsStapleWritten(p)) m_fileIds[p] = ++n;
        }
    n = 0;
    if (d.m_pGroupList)
        for (POSITION pos = d.m_pGroupList->GetHeadPosition(); pos;)
        {
            CGroup* g = d.m_pGroupList->GetNextGroup(pos);
            if (g && (m_bAllObjects || g->IsMarked())) m_fileIds[g] = ++n;
        }
}

int CDiagramSaver::FileId(const void* p) const
{
    const auto it = p ? m_fileIds.find(p) : m_fileIds.end();
    // The number is narrowed to 16 bits with its sign: 40000 would come out as -25536. The -1 for
    // null or an item that is not written is what the records use for "none".
    return it == m_fileIds.end() ? -1 : (int)(short)it->second;
}

void CDiagramSaver::WriteFigure(CFigure& f)
{
    w.BeginNumberedRecord("Figure", FileId(&f));
    if (f.m_bLabel) w.WriteBool("Label", TRUE);
    CFigStylesLibrary* styles = d.GetFigStyles();
    // The style is written by name. If the index leads to no style, the line is left out; the
    // attributes below are written in full either way.
    if (CFigStyle* s = styles ? styles->GetFigStyle(f.m_nStyle) : nullptr)
        w.WriteString("Style", s->m_strName);
    if (!f.m_strTextInits.IsEmpty()) w.WriteString("TextInits", f.m_strTextInits);
    w.WriteString("Text", f.m_strText);
    if (f.HasLink()) w.WriteString("Link", f.m_strLink);
    w.WriteIntRect("Bounds", f.m_rcBounds);
    if (f.m_nTextRotate) w.WriteInt("TextRotate", f.m_nTextRotate);
    if (f.m_bAutoDelJct) w.WriteBool("AutoDelJct", TRUE);
    if (f.m_bTerminalJct) w.WriteBool("TerminalJct", TRUE);
    WriteFigAttribs(f.m_attribs);
    WriteHotZone(f.m_hotZone);
    CConPtList* own = f.m_conPts.HasOwnList() ? f.m_conPts.GetList(TRUE) : nullptr;
    // A list that exists but is empty counts as none, so neither the flag nor any point is
    // written.
    if (own && own->GetCount() > 0)
    {
        w.WriteBool("HasConnectionPoints", TRUE);
        WriteOwnConPts(own);
    }
    w.EndRecord();
}

void CDiagramSaver::WriteConnector(CConnector& c)
{
    w.BeginNumberedRecord("Connector", FileId(&c));
    CConStylesLibrary* styles = d.GetConStyles();
    if (CConStyle* s = styles ? styles->GetConStyle(c.m_nStyle) : nullptr)
        w.WriteString("Style", s->m_strName);
    // An end at a figure that is not written is written free.
    const int f1 = FileId(c.m_pFig1);
    const int f2 = FileId(c.m_pFig2);
    w.WriteInt("Figure1", f1);
    w.WriteInt("Figure2", f2);
    if (c.m_nConPtId1 != -1 && f1 != -1) w.WriteInt("ConnectionPoint1", c.m_nConPtId1);
    if (c.m_nConPtId2 != -1 && f2 != -1) w.WriteInt("ConnectionPoint2", c.m_nConPtId2);
    w.WriteIntPair("EndPoint1", c.m_ptEnd1.x, c.m_ptEnd1.y);
    w.WriteIntPair("EndPoint2", c.m_ptEnd2.x, c.m_ptEnd2.y);
    w.WriteBool("SuppressEnd1", c.m_bSuppressEnd1);
    w.WriteBool("SuppressEnd2", c.m_bSuppressEnd2);
    WriteConAttribs(c.m_attribs);
    w.EndRecord();
}

void CDiagramSaver::WriteObjects()
{
    w.WriteSection(IDS_SECTION_OBJECTS);
    if (!d.m_pObjList) return;
    for (POSITION pos = d.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* p = d.m_pObjList->GetNextObj(pos);
        if (!IsObjectWritten(p)) continue;
        if (CFigure* f = AsFig(p))
        {
            // Tables that collected unused or doubled entries while the
            // text was edited are tidied before the text is written.
            NormalizeFigureTextTables(*f);
            WriteFigure(*f);
        }
        else if (CConnector* c = AsCon(p))
            WriteConnector(*c);
    }
}

void CDiagramSaver::WriteStaples()
{
    w.WriteSection(IDS_SECTION_STAPLES);
    if (!d.m_pStapleList) return;
    for (POSITION pos = d.m_pStapleList->GetHeadPosition(); pos;)
    {
        CDiagramObject* p = d.m_pStapleList->GetNextObj(pos);
        if (!IsStapleWritten(p)) continue;
        CStaple& s = *static_cast<CStaple*>(p);
        w.BeginNumberedRecord("Staple", FileId(&s));
        w.WriteInt("StapleType", s.m_nStapleType);
        // Connector and figures are written by file number, so a link that is null or leads to an
        // item outside this save appears as -1.
        w.WriteInt("Connector", FileId(s.m_pCon));
        w.WriteInt("ConPos", s.m_nConPos);
        w.WriteInt("Figure1", FileId(s.m_pFig1));
        w.WriteInt("Fig1PosX", s.m_nFig1PosX);
        w.WriteInt("Fig1PosY", s.m_nFig1PosY);
        w.WriteInt("Figure2", FileId(s.m_pFig2));
        w.WriteInt("Fig2PosX", s.m_nFig2PosX);
        w.WriteInt("Fig2PosY", s.m_nFig2PosY);
        w.WriteInt("OffsetX", s.m_nOffsetX);
        w.WriteInt("OffsetY", s.m_nOffsetY);
        if (s.m_nPinType != -1) w.WriteInt("PinType", s.m_nPinType);
        // Side and lateral values go only with the staple type that uses them; the other fields
        // above are written for each type, except that a pin type of -1 is left out.
        if (s.m_nStapleType == STAPLE_FLOWLBL) w.WriteInt("FlowSide", s.m_nFlowSide);
        if (s.m_nStapleType == STAPLE_LATLBL)
        {
            w.WriteInt("LateralOffset", s.m_nLateralOffset);
            w.WriteInt("LateralConsistency", s.m_nLateralConsistency);
        }
        w.EndRecord();
    }
}

void CDiagramSaver::WriteGroups()
{
    w.WriteSection(IDS_SECTION_GROUPS);
    if (!d.m_pGroupList) return;
    for (POSITION pos = d.m_pGroupList->GetHeadPosition(); pos;)
    {
        CGroup* g = d.m_pGroupList->GetNextGroup(pos);
        if (!g || (!m_bAllObjects && !g->IsMarked())) continue;
        // The reader puts each member at the head of the list: writing them
        // from the tail gives back the same order. A member that is not
        // written has no number in the file.
        std::vector<int> ids;
        for (POSITION m = g->GetFirstMemberPos(); m;)
        {
            CGroupMember* node = g->GetNextMemberNode(m);
            const int id = FileId(node->m_pObj);
            // Each id goes to the front, which turns the list around: members numbered 1, 2, 3 are
            // written as 3, 2, 1.
            if (id != -1) ids.insert(ids.begin(), id);
        }
        w.BeginNumberedRecord("Group", FileId(g));
        // With 32 ids the lines hold 15, 15 and 2. A line that has more after it ends in a comma;
        // the last one does not. A group with no written members gets a record without lines.
        for (size_t i = 0; i < ids.size(); i += kMembersPerLine)
        {
            std::string line;
            for (size_t j = i; j < ids.size() && j < i + kMembersPerLine; ++j)
            {
                if (j > i) line += ", ";
                line += std::to_string(ids[j]);
            }
            if (i + kMembersPerLine < ids.size()) line += ",";
            w.WriteIndented(line.c_str());
        }
        w.EndRecord();
    }
}

} // namespace

BOOL FitsFileNumbers(const CZarnDoc& doc, BOOL bWriteAllObjects, CString* pWhy)
{
    // Counts by mark alone. A marked label that IsObjectWritten leaves out because of its
    // connector is still counted, so the count is never below the numbers that are given out.
    auto written = [bWriteAllObjects](const CDiagramObject* p)
    { return p && (bWriteAllObjects || p->IsMarked()); };
    int nObjects = 0, nStaples = 0, nGroups = 0;
    if (doc.m_pObjList)
        for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* p = doc.m_pObjList->GetNextObj(pos);
            if ((AsFig(p) || AsCon(p)) && written(p)) ++nObjects;
        }
    if (doc.m_pStapleList)
        for (POSITION pos = doc.m_pStapleList->GetHeadPosition(); pos;)
        {
            CDiagramObject* p = doc.m_pStapleList->GetNextObj(pos);
            if (p && p->GetKind() == OBJKIND_STAPLE && written(p)) ++nStaples;
        }
    if (doc.m_pGroupList)
        for (POSITION pos = doc.m_pGroupList->GetHeadPosition(); pos;)
        {
            CGroup* g = doc.m_pGroupList->GetNextGroup(pos);
            if (g && (bWriteAllObjects || g->IsMarked())) ++nGroups;
        }
    const char* pszWhat = nullptr;
    int nHas = 0, nMax = 0;
    // Only the first limit exceeded is reported, with objects checked before staples and staples
    // before groups. The comma expressions set the name, the count and the limit together.
    if (nObjects > kMaxFileObjects)
        pszWhat = "figures and connectors", nHas = nObjects, nMax = kMaxFileObjects;
    else if (nStaples > kMaxFileStaples)
        pszWhat = "labels and pins tied to objects", nHas = nStaples, nMax = kMaxFileStaples;
    else if (nGroups > kMaxFileGroups)
        pszWhat = "groups", nHas = nGroups, nMax = kMaxFileGroups;
    if (!pszWhat) return TRUE;
    DiagLog("ERROR %d %s exceed the file's %d\n", nHas, pszWhat, nMax);
    // The message is optional: Save calls without it and only needs the answer.
    if (pWhy)
        pWhy->Format("The diagram holds %d %s; a diagram file can hold at most %d.\n"
                     "Divide the diagram into several files to save it.",
                     nHas, pszWhat, nMax);
    return FALSE;
}

BOOL SvRawData(CDiagramWriter& w, const char* keyword, HGLOBAL hBlock)
{
    DiagLog("STAT  SvRawData() 2\n");
    // A null, empty or unlockable block counts as success with nothing written, because printer
    // data need not be present. FALSE can come only from the writer.
    if (!hBlock) return TRUE;
    const size_t size = GlobalSize(hBlock);
    if (size == 0) return TRUE;
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(hBlock));
    if (!p) return TRUE;
    DiagLog("STAT  SvRawData() 1 sz=%d\n", (int)size);
    BOOL ok = w.WriteRawBlock(keyword, p, size);
    GlobalUnlock(hBlock);
    return ok;
}

BOOL SaveZarnDoc(CZarnDoc& doc, CArchive& ar, BOOL bWriteAll, BOOL bWriteAllObjects)
{
    // A saver serves one save and is then dropped with its numbers and sets. The document is not
    // const because saving changes it: picture ids, behaviour bits and the text tables of written
    // figures are updated on the way.
    CDiagramSaver saver(doc, ar, bWriteAll, bWriteAllObjects);
    return saver.Save();
}
