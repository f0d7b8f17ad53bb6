/*
 * Feeds a diagram file line by line through ReadTopLevel, which recognises a record, prepares a
 * scratch object for it and sets the state under which the lines up to its closing brace are read.
 * The EndLoad methods then decide whether the scratch object is added, replaces an entry of the
 * same name or is dropped. The preview reader has no document: it gathers hex lines into a memory
 * block and turns that into a picture when the block closes. CopyStylesFrom and ReadDiagramPreview
 * are the entry points, and both report failure through their return values.
 */
#include "editor/files/loaders/loader_variants.h"
#include "editor/files/common/locked_file.h"

#include "editor/files/common/file_strings.h"
#include "editor/files/reader/old_names.h"
#include "editor/files/common/raw_codec.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/symbols/end_symbol.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/group.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"

#include <cstring>

// ---- What the import and the style reference share ----

int CStylesOnlyLoadObj::PassOver(const char* p)
{
    // Only the closing brace counts in a passed-over body. Without EndOfBlock the loader would
    // stay in the record's state and take the following records for more of this body.
    if (MatchText(p, "}")) return EndOfBlock();
    return resultAccept;
}

// The base hook, which offers the figure to the document, is not called, so the object list stays
// as it was.
int CStylesOnlyLoadObj::EndLoadFigure()
{
    // A picture block read for the passed-over figure is released.
    if (m_pPictureOwner) FreeRecordPicture(*m_pPictureOwner);
    return resultAccept;
}

int CStylesOnlyLoadObj::EndLoadGroup()
{
    m_pGroup.reset();
    return resultAccept;
}

// ---- Copy Styles ----

BOOL CopyStylesFrom(CZarnDoc& doc, const char* pszPath, BOOL* pbChanged)
{
    // Cleared before the first return, so a caller reads FALSE after a failure too.
    if (pbChanged) *pbChanged = FALSE;
    if (!pszPath || !*pszPath) return FALSE;
    const CString path = pszPath;
    // For "/maps/a.zrd" the slash is at 5 and Left(6) keeps "/maps/". A bare file name gives -1
    // and leaves the setting alone. The folder is stored even when the read then fails.
    const int slash = path.ReverseFind('/');
    if (slash >= 0) ZarnSettings().OpenDir = path.Left(slash + 1);
    DiagLog("USER  Copy styles from %s\n", pszPath);
    // The flag is up only during the open and comes down before the result is tested, so a failed
    // read does not leave it set.
    doc.m_bCopyStyles = TRUE;
    const BOOL ok = doc.OpenWithLockMode(pszPath, FALSE);
    doc.m_bCopyStyles = FALSE;
    if (!ok) return FALSE;
    doc.SyncStyleLists(pbChanged);
    return TRUE;
}

int CImportLoadObj::ReadTopLevel(const char* p)
{
    // A result of zero or more means the header reader has dealt with the line; a negative one
    // leaves it to the keyword tests.
    int result = ReadHeaderLine(p);
    if (result >= 0) return result;

    if (MatchKeyword(p, "Graphic"))
    {
        DWORD id;
        if (!ReadUIntInRange(p, id, 0, 0xFFFFFFFFu)) return resultSkipNextBlock;
        BeginGraphic(id);
        SetState(stateGraphic);
        return resultAccept;
    }
    // Figures and connectors take the file's whole 16-bit numbers.
    static const struct
    {
        const char* keyword;
        int state;
        int lo;
    } kObjects[] = {{"Figure", stateFigure, -32768},
                    {"Connector", stateConnector, -32768},
                    {"Staple", stateStaple, 0}};
    // The number is checked and then dropped, since no object is made from it: "Figure -5" is
    // taken, while "Staple -5" has its block skipped. Figure is tried before FigureSymbol and
    // FigureStyle, so this order relies on MatchKeyword taking whole words.
    for (const auto& o : kObjects)
        if (MatchKeyword(p, o.keyword))
        {
            int id;
            if (!ReadShortInRange(p, id, o.lo, 32767)) return resultSkipNextBlock;
            SetState(o.state);
            return resultAccept;
        }
    if (MatchKeyword(p, "Font"))
    {
        SetState(stateFont);
        return resultAccept;
    }
    if (MatchKeyword(p, "Group"))
    {
        int id;
        if (!ReadShortInRange(p, id, 0, 32767)) return resultSkipNextBlock;
        // Unlike the objects above, a group is begun with its id and its body is not passed over;
        // EndLoadGroup frees it.
        BeginGroup(id);
        SetState(stateGroup);
        return resultAccept;
    }
    // No name is looked up yet. The overwrite question waits for the EndLoad methods, where names
    // from older files have first been brought up to date.
    const bool figSymbol = MatchKeyword(p, "FigureSymbol");
    if (figSymbol || MatchKeyword(p, "EndSymbol"))
    {
        if (!ReadRecordName(p)) return resultSkipNextBlock;
        if (figSymbol)
            BeginFigSymbol();
        else
            BeginEndSymbol();
        SetState(figSymbol ? stateFigSymbol : stateEndSymbol);
        return resultAccept;
    }
    const bool figStyle = MatchKeyword(p, "FigureStyle");
    if (figStyle || MatchKeyword(p, "ConnectorStyle"))
    {
        if (!ReadRecordName(p)) return resultSkipNextBlock;
        if (figStyle)
            BeginFigStyle();
        else
            BeginConStyle();
        SetState(figStyle ? stateFigStyle : stateConStyle);
        return resultAccept;
    }
    // Globals, menus, button bars, raw blocks and the lines inside them.
    return resultAccept;
}

// The answers for all and for none are remembered for the rest of this loader's life and across
// all four kinds: "all" given for a figure symbol also replaces later connector styles unasked.
BOOL CImportLoadObj::AskOverwrite(UINT nKindId, const char* pszName)
{
    if (m_nAnswer == answerAll) return TRUE;
    if (m_nAnswer == answerNone) return FALSE;
    CString line1 = CString(FileString(IDS_OVERWRITE)) + " " + FileString(nKindId);
    CString line2 = CString("'") + pszName + "' ?";
    IZarnDialogs* dialogs = GetZarnDialogs();
    // Without a dialog service the value is 0, which falls to the default: the existing entry is
    // kept and nothing is remembered.
    switch (dialogs ? dialogs->AskOverwrite(line1, line2) : 0)
    {
    case 6:
        return TRUE;
    case 8:
        m_nAnswer = answerAll;
        return TRUE;
    case 2118:
        m_nAnswer = answerNone;
        return FALSE;
    default: // No, or closed otherwise: the next record asks again
        return FALSE;
    }
}

int CImportLoadObj::EndLoadFigSymbol()
{
    CFigSymbolsLibrary* table = m_pDoc ? m_pDoc->GetFigSymbols() : nullptr;
    if (!table) return resultAbort;
    CFigureSymbol& s = *m_pFigSymbol;
    // Renaming must come before the lookup, or a symbol known under its newer name would be added
    // a second time under the old one.
    if (m_dFileVersion < 5.06) RenameOldSymbolName(s.m_strName);
    const int at = FindFigSymbolName(s.m_strName);
    if (at < 0) return CDiagramLoadObj::EndLoadFigSymbol();
    if (AskOverwrite(IDS_KIND_FIG_SYMBOL, s.m_strName))
    {
        // Replacing in place keeps the index, which is what figures store in m_nSymbol. The
        // derived values are then set on the table's entry, and a shape kind other than 0 is left
        // as it is.
        table->SetSymbol(at, &s);
        CFigureSymbol* p = table->GetSymbol(at);
        p->UpdateDiamondFlag();
        if (p->m_nShapeKind == 0) p->UpdateShapeKind();
    }
    return resultAccept;
}

// The default symbols fill the first indexes, so comparing the index is enough: with 12 defaults,
// a match at 11 is dropped unasked and a match at 12 brings the question.
int CImportLoadObj::EndLoadEndSymbol()
{
    CEndSymbolsLibrary* table = m_pDoc ? m_pDoc->GetEndSymbols() : nullptr;
    if (!table) return resultAbort;
    CEndSymbol& s = *m_pEndSymbol;
    const int at = FindEndSymbolName(s.m_strName);
    if (at < 0) return CDiagramLoadObj::EndLoadEndSymbol();
    // The default end symbols are the program's own.
    if (at < GetDefaultEndSymbolCount()) return resultAccept;
    if (AskOverwrite(IDS_KIND_END_SYMBOL, s.m_strName)) table->SetSymbol(at, &s);
    return resultAccept;
}

// Replaces a style in three moves: the base class appends the new one, its contents go to the old
// index, and the appended entry is deleted.
int CImportLoadObj::EndLoadFigStyle()
{
    CFigStylesLibrary* table = m_pDoc ? m_pDoc->GetFigStyles() : nullptr;
    if (!table) return resultAbort;
    CFigStyle& s = *m_pFigStyle;
    if (m_dFileVersion < 5.06 && RenameOldStyleName(s.m_strName)) s.ResetUmlKind();
    const int at = FindFigStyleName(s.m_strName);
    if (at < 0) return CDiagramLoadObj::EndLoadFigStyle();
    if (!AskOverwrite(IDS_KIND_FIG_STYLE, s.m_strName))
    {
        FreeRecordPicture(s.m_attribs);
        return resultAccept;
    }
    // The record is added with its upgrades and its picture counted, then
    // moves into the existing style's place.
    const int result = CDiagramLoadObj::EndLoadFigStyle();
    // The existing style is still untouched here, so a failure needs nothing undone in it.
    if (result != resultAccept) return result;
    // The appended style is the last one: with 8 styles before, the count is now 9 and the index
    // 8.
    const int added = table->GetCount() - 1;
    CFigStyle* pAdded = table->GetFigStyle(added);
    CFigStyle* pOld = table->GetFigStyle(at);
    if (!pAdded || !pOld || added == at) return resultAccept;
    // The old picture's use has to be given up before SetStyle overwrites the type and handle that
    // identify it.
    if (pOld->m_attribs.HasPicture())
        m_pDoc->UnregisterGraphic(pOld->m_attribs.m_nPictureType, pOld->m_attribs.m_hPicture);
    table->SetStyle(at, pAdded);
    // Images cached for the old look must go. pOld is used after SetStyle, so this relies on
    // SetStyle filling the existing object and not putting another in its place.
    pOld->m_imageCache.Invalidate(-1);
    // The picture's one use now belongs to the replaced style.
    pAdded->m_attribs.m_hPicture = 0;
    pAdded->m_attribs.m_nPictureType = 0;
    // Deleted only after its picture fields are cleared, so the shared picture is not given up
    // with it. Being last, its removal shifts no other index.
    table->Delete(added);
    return resultAccept;
}

int CImportLoadObj::EndLoadConStyle()
{
    CConStylesLibrary* table = m_pDoc ? m_pDoc->GetConStyles() : nullptr;
    if (!table) return resultAbort;
    const int at = FindConStyleName(m_pConStyle->m_strName);
    if (at < 0) return CDiagramLoadObj::EndLoadConStyle();
    if (AskOverwrite(IDS_KIND_CON_STYLE, m_pConStyle->m_strName))
        table->SetStyle(at, m_pConStyle.get());
    return resultAccept;
}

// ---- Template variants ----

int CStyleRefLoadObj::ReadTopLevel(const char* p)
{
    if (m_nLineNumber <= 2) return CDiagramLoadObj::ReadTopLevel(p);
    // The keyword tests work on a copy, so the base class still gets the line from its start when
    // neither style keyword matches.
    const char* q = p;
    const bool figStyle = MatchKeyword(q, "FigureStyle");
    if (figStyle || MatchKeyword(q, "ConnectorStyle"))
    {
        if (!ReadRecordName(q)) return resultSkipNextBlock;
        if (figStyle)
        {
            CFigStylesLibrary* table = m_pDoc ? m_pDoc->GetFigStyles() : nullptr;
            const CFigStyle* existing =
                table ? table->GetFigStyle(FindFigStyleName(m_szName)) : nullptr;
            // A name that is not found gives a negative index, for which the table is relied on to
            // return null. Such a style is skipped and never added.
            if (!existing) return resultSkipQuietly;
            // The existing values are copied in after the scratch style is begun and before its
            // body is read. A record that states only a fill colour therefore changes nothing
            // else.
            BeginFigStyle();
            // Keys the file does not state keep the document's values.
            m_pFigStyle->Assign(*existing);
            SetState(stateFigStyle);
        }
        else
        {
            CConStylesLibrary* table = m_pDoc ? m_pDoc->GetConStyles() : nullptr;
            const CConStyle* existing =
                table ? table->GetConStyle(FindConStyleName(m_szName)) : nullptr;
            if (!existing) return resultSkipQuietly;
            BeginConStyle();
            m_pConStyle->Assign(*existing);
            SetState(stateConStyle);
        }
        return resultAccept;
    }
    return CDiagramLoadObj::ReadTopLevel(p);
}

int CStyleRefLoadObj::EndLoadFigStyle()
{
    CFigStylesLibrary* table = m_pDoc ? m_pDoc->GetFigStyles() : nullptr;
    CFigStyle& s = *m_pFigStyle;
    CFigStyle* e = table ? table->GetFigStyle(FindFigStyleName(s.m_strName)) : nullptr;
    if (!e) return resultAccept;
    // A solid fill in the reference does not replace a gradient.
    const int existingFill = e->m_attribs.m_fill.m_nFillType;
    // With an existing fill type of 3 and a 1 from the file, 3 stays; with an existing 0, the
    // file's 1 is taken. The fill colours still come from the file in both cases.
    if (existingFill != 0 && s.m_attribs.m_fill.m_nFillType == 1 && existingFill != 1)
        s.m_attribs.m_fill.m_nFillType = existingFill;
    e->Assign(s);
    CFigAttribs& a = e->m_attribs;
    // White text on a fill that starts white could not be read, so the text takes the border
    // colour. The mask ignores the top byte of each colour. Labels and fill types 0 and 1 are left
    // out.
    if (!e->m_bLabel && a.m_fill.m_nFillType != 0 && a.m_fill.m_nFillType != 1 &&
        (a.m_fill.m_crFillColorFrom & 0xFFFFFF) == 0xFFFFFF &&
        (a.m_crTextColor & 0xFFFFFF) == 0xFFFFFF)
        a.m_crTextColor = a.m_crBorderColor;
    e->m_imageCache.Invalidate(-1);
    table->SetModified();
    // The picture now belongs to the document's style.
    if (m_pPictureOwner == &s.m_attribs) m_pPictureOwner = nullptr;
    return resultAccept;
}

int CStyleRefLoadObj::EndLoadConStyle()
{
    CConStylesLibrary* table = m_pDoc ? m_pDoc->GetConStyles() : nullptr;
    CConStyle* e = table ? table->GetConStyle(FindConStyleName(m_pConStyle->m_strName)) : nullptr;
    // The table is marked modified only when a style was really changed; an unknown name is
    // accepted without effect.
    if (e)
    {
        e->Assign(*m_pConStyle);
        table->SetModified();
    }
    return resultAccept;
}

// ---- The preview picture ----

namespace
{
// Whether a block holds a packed DIB whose pixels fit inside it.
bool IsWholeDib(HGLOBAL hDib)
{
    const size_t size = hDib ? GlobalSize(hDib) : 0;
    // 40 bytes is the size of the BITMAPINFOHEADER copied below, so a smaller block must be turned
    // away before the copy.
    if (size < 40) return false;
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(hDib));
    if (!p) return false;
    BITMAPINFOHEADER bh;
    std::memcpy(&bh, p, 40);
    GlobalUnlock(hDib);
    // A negative height means rows stored from the top down. The limits also make negating it
    // below free of overflow, and the row formula holds only for uncompressed pixels.
    if (bh.biSize < 40 || bh.biSize > size || bh.biWidth <= 0 || bh.biWidth > 32767 ||
        bh.biHeight == 0 || bh.biHeight > 32767 || bh.biHeight < -32767 ||
        bh.biCompression != BI_RGB)
        return false;
    if (bh.biBitCount != 1 && bh.biBitCount != 4 && bh.biBitCount != 8 && bh.biBitCount != 16 &&
        bh.biBitCount != 24 && bh.biBitCount != 32)
        return false;
    const size_t height = (size_t)(bh.biHeight < 0 ? -bh.biHeight : bh.biHeight);
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 gives 8, so a
    // row takes 32 bytes.
    const size_t row = (((size_t)bh.biWidth * bh.biBitCount + 31) / 32) * 4;
    // Up to 8 bits a pixel there is a colour table, and a count of 0 means a full one: 16 entries
    // at 4 bits.
    size_t colors =
        bh.biBitCount <= 8 ? (bh.biClrUsed ? bh.biClrUsed : (size_t)1 << bh.biBitCount) : 0;
    if (colors > 256) return false;
    // A picture of 10 by 5 pixels at 24 bits needs 40 + 0 + 32 * 5 = 200 bytes. A larger block
    // passes.
    return (size_t)bh.biSize + colors * 4 + row * height <= size;
}
} // namespace

CPreviewLoadObj::~CPreviewLoadObj()
{
    if (m_hPicture) GlobalFree(m_hPicture);
}

// Ownership moves to the caller, who must free the handle; clearing the member keeps the
// destructor from freeing it as well.
HGLOBAL CPreviewLoadObj::DetachPicture()
{
    HGLOBAL h = m_hPicture;
    m_hPicture = nullptr;
    return h;
}

int CPreviewLoadObj::ReadTopLevel(const char* p)
{
    if (m_nLineNumber == 1)
    {
        if (MatchKeyword(p, "ZARN")) return resultAccept;
        m_nErrorCode = errNotDiagram;
        return resultAbort;
    }
    if (m_nLineNumber == 2)
    {
        double version;
        if (!MatchKeyword(p, "Version") || !ReadDoubleInRange(p, version, 0, 100))
            return resultAbort;
        m_dFileVersion = version;
        if (version > CDiagramLoadObj::kNewestVersion)
        {
            m_nErrorCode = errNewerVersion;
            return resultAbort;
        }
        return resultAccept;
    }
    const char* q = p;
    // The read ends as soon as a picture is held, or at the first figure symbol, so the rest of a
    // large file is not read.
    if (m_hPicture || MatchKeyword(q, "FigureSymbol")) return resultStop;
    q = p;
    if (MatchKeyword(q, "Preview"))
    {
        LONG size;
        // Zero lies within the range but would leave nothing to decode, so it is refused
        // separately.
        if (!ReadLongInRange(q, size, 0, kMaxPreviewBytes) || size == 0) return resultSkipNextBlock;
        // A block left unfinished is dropped before its handle is overwritten.
        AbandonRawBlock();
        m_hRawBlock = GlobalAlloc(GHND, (size_t)size);
        if (!m_hRawBlock) return resultSkipNextBlock;
        m_nRawRemaining = size;
        m_nRawWritePos = 0;
        m_nCompression = 1;
        SetState(statePreview);
        return resultAccept;
    }
    return resultAccept;
}

int CPreviewLoadObj::ReadRawData(const char* p)
{
    if (MatchText(p, "}")) return EndPreview();
    // A line carries 16 or 32 bytes by file version, and the last one only what remains: 100 bytes
    // come as three lines of 32 and one of 4. Once nothing remains n is 0, so a further data line
    // fails.
    LONG n = m_dFileVersion < 3.01 ? 16 : 32;
    if (m_nRawRemaining < n) n = m_nRawRemaining;
    bool ok = n > 0 && m_hRawBlock;
    if (ok)
    {
        BYTE* block = static_cast<BYTE*>(GlobalLock(m_hRawBlock));
        // The write position is checked against the block's real size before any byte is written.
        ok = block && m_nRawWritePos + n <= (LONG)GlobalSize(m_hRawBlock) &&
             ReadHexBytes(p, block + m_nRawWritePos, n, 0, 255);
        if (block) GlobalUnlock(m_hRawBlock);
    }
    if (!ok)
    {
        // A surplus or bad line: the read fails and there is no picture.
        AbandonRawBlock();
        return resultAbort;
    }
    m_nRawWritePos += n;
    m_nRawRemaining -= n;
    return resultAccept;
}

int CPreviewLoadObj::EndPreview()
{
    // The handle leaves the member first, so from here on this method alone must free it.
    // Completeness is taken before the counter is reset to -1.
    HGLOBAL hBlock = m_hRawBlock;
    m_hRawBlock = nullptr;
    const bool complete = m_nRawRemaining == 0;
    m_nRawRemaining = -1;
    m_nRawWritePos = 0;
    SetState(stateTop);
    // A block shorter than it announced, or whose data does not decode into
    // a whole picture, gives none.
    if (!hBlock || !complete)
    {
        if (hBlock) GlobalFree(hBlock);
        m_nErrorCode = errRange;
        return resultAbort;
    }
    HGLOBAL hPicture = hBlock;
    // Older files hold the picture as it is. Newer ones hold it compressed, and the packed block
    // is freed whether or not decompression gave a picture; a null result then fails the test
    // below.
    if (m_dFileVersion >= 3.01)
    {
        hPicture = DecompressBlock1(hBlock);
        GlobalFree(hBlock);
    }
    if (!IsWholeDib(hPicture))
    {
        if (hPicture) GlobalFree(hPicture);
        m_nErrorCode = errRange;
        return resultAbort;
    }
    m_hPicture = hPicture;
    return resultAccept;
}

HGLOBAL ReadDiagramPreview(const char* pszPath)
{
    // Diagrams, their backups and template variants carry a preview.
    const CString ext = UpperExtension(pszPath);
    if (ext != "ZRD" && ext != "BAK" && ext != "ZRV") return nullptr;
    CFileArchive ar(pszPath, CArchive::load);
    if (!ar.IsOpen()) return nullptr;
    CPreviewLoadObj loader;
    // On failure the loader's destructor frees any picture already read.
    if (!loader.Load(ar)) return nullptr;
    return loader.DetachPicture();
}
