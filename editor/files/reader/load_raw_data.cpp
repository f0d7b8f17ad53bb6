// Raw blocks and the "Graphic" record. A block is a size line, "{", lines of
// hexadecimal bytes (32 a line; 16 in files older than 3.01) and "}". Picture
// blocks are decoded with the loader's compression code when they end;
// printer blocks are kept as they were stored; the preview is passed over.
#include "editor/files/reader/load_obj.h"

#include "editor/files/common/raw_codec.h"
#include "editor/model/attributes/fig_attribs.h"
#include "editor/model/document/zarn_doc.h"

namespace
{
// The block decoded with a compression code: 0 keeps it. hBlock is freed
// when it was decoded; none when it could not be.
HGLOBAL DecodeBlock(HGLOBAL hBlock, int compression)
{
    if (compression == 0) return hBlock;
    HGLOBAL hOut = compression == 1 ? DecompressBlock1(hBlock) : DecompressBlock2(hBlock);
    GlobalFree(hBlock);
    return hOut;
}
} // namespace

void CLoadObj::BeginGraphic(DWORD id)
{
    // Data a failed record left behind belongs to nobody.
    if (m_graphic.m_hData) GlobalFree(m_graphic.m_hData);
    m_graphic = CGraphic();
    m_graphic.m_dwFileId = id;
}

void CLoadObj::AbandonRawBlock()
{
    if (m_hRawBlock) GlobalFree(m_hRawBlock);
    m_hRawBlock = nullptr;
    if (m_pRawTarget) m_pRawTarget->m_nPictureType = 0;
    m_pRawTarget = nullptr;
    m_nRawWritePos = 0;
    m_nRawRemaining = -1;
}

int CLoadObj::OpenPrinterBlock(const char* p, int state)
{
    LONG size;
    if (!ReadLongInRange(p, size, 0, kMaxPrinterBytes) || size == 0) return resultSkipNextBlock;
    if (m_pDoc)
    {
        HGLOBAL& held =
            state == stateDevMode ? m_pDoc->m_printer.m_hDevMode : m_pDoc->m_printer.m_hDevNames;
        if (held) GlobalFree(held);
        held = nullptr;
    }
    AbandonRawBlock();
    m_hRawBlock = GlobalAlloc(GHND, (size_t)size);
    if (!m_hRawBlock) return resultSkipNextBlock;
    m_nRawRemaining = size;
    SetState(state);
    return resultAccept;
}

int CLoadObj::OpenPreviewBlock()
{
    m_nCompression = 1;
    SetState(statePreview);
    return resultAccept;
}

int CLoadObj::EndRawBlock()
{
    HGLOBAL hBlock = m_hRawBlock;
    m_hRawBlock = nullptr;
    switch (m_nState)
    {
    case stateFigStyleData:
    case stateFigureData:
    {
        // Files of 3.01 and later store pictures compressed.
        if (hBlock && m_dFileVersion >= 3.01) hBlock = DecodeBlock(hBlock, m_nCompression);
        // A block of picture type 0 is no picture: nothing would own or draw it.
        if (hBlock && m_nRawPictureType == 0)
        {
            GlobalFree(hBlock);
            hBlock = nullptr;
        }
        if (m_pRawTarget)
        {
            m_pRawTarget->m_hPicture = (DWORD)(uintptr_t)hBlock;
            m_pRawTarget->m_nPictureType = hBlock ? m_nRawPictureType : 0;
            if (hBlock) m_pPictureOwner = m_pRawTarget;
        }
        else if (hBlock)
            GlobalFree(hBlock);
        SetState(m_nState == stateFigStyleData ? stateFigStyle : stateFigure);
        break;
    }
    case stateDevMode:
    case stateDevNames:
    {
        bool devMode = m_nState == stateDevMode;
        bool drop = m_bTemplate || (devMode && IsCtrlAtOpen()) || !m_pDoc;
        if (drop)
        {
            if (hBlock) GlobalFree(hBlock);
        }
        else
        {
            HGLOBAL& held = devMode ? m_pDoc->m_printer.m_hDevMode : m_pDoc->m_printer.m_hDevNames;
            if (held) GlobalFree(held);
            held = hBlock;
        }
        SetState(stateTop);
        break;
    }
    case stateGraphicData:
        if (hBlock) hBlock = DecodeBlock(hBlock, m_nCompression);
        if (m_graphic.m_hData) GlobalFree(m_graphic.m_hData);
        m_graphic.m_hData = hBlock;
        SetState(stateGraphic);
        break;
    default: // the preview
        if (hBlock) GlobalFree(hBlock);
        SetState(stateTop);
        break;
    }
    m_pRawTarget = nullptr;
    m_nRawRemaining = -1;
    m_nRawWritePos = 0;
    return resultAccept;
}

int CLoadObj::ReadRawData(const char* p)
{
    if (MatchText(p, "}")) return EndRawBlock();
    // The preview's lines are passed over.
    if (!m_hRawBlock) return resultAccept;

    LONG n = m_dFileVersion < 3.01 ? 16 : 32;
    if (m_nRawRemaining >= 0 && m_nRawRemaining < n) n = m_nRawRemaining;
    bool ok = n > 0;
    if (ok)
    {
        BYTE* block = (BYTE*)GlobalLock(m_hRawBlock);
        ok = block && m_nRawWritePos + n <= (LONG)GlobalSize(m_hRawBlock) &&
             ReadHexBytes(p, block + m_nRawWritePos, n, 0, 255);
        if (block) GlobalUnlock(m_hRawBlock);
    }
    if (ok)
    {
        m_nRawWritePos += n;
        if (m_nRawRemaining >= 0) m_nRawRemaining -= n;
        return resultAccept;
    }
    // A short, bad or surplus line drops the block; the rest of it is
    // skipped and the enclosing record goes on.
    int back = m_nState == stateFigStyleData ? stateFigStyle
               : m_nState == stateFigureData ? stateFigure
                                             : stateTop;
    AbandonRawBlock();
    SetState(back);
    return resultSkipThisBlock;
}

int CLoadObj::ReadGraphicBody(const char* p)
{
    if (MatchText(p, "}")) return EndOfBlock();
    if (MatchKeyword(p, "Type"))
    {
        int v;
        if (!ReadShortInRange(p, v, 1, 9)) return resultReject;
        m_graphic.m_nType = v;
        return resultAccept;
    }
    if (MatchKeyword(p, "Compression"))
    {
        int v;
        if (!ReadShortInRange(p, v, 0, 2)) return resultReject;
        // The code stays in force for the blocks that follow.
        m_nCompression = v;
        return resultAccept;
    }
    if (MatchKeyword(p, "GraphicData"))
    {
        LONG size;
        if (!ReadLongInRange(p, size, 0, kMaxPictureBytes)) return resultSkipNextBlock;
        if (m_graphic.m_hData) GlobalFree(m_graphic.m_hData);
        m_graphic.m_hData = nullptr;
        if (size == 0) return resultAccept;
        AbandonRawBlock();
        m_hRawBlock = GlobalAlloc(GHND, (size_t)size);
        if (!m_hRawBlock) return resultSkipNextBlock;
        m_nRawRemaining = size;
        SetState(stateGraphicData);
        return resultAccept;
    }
    m_nErrorCode = errKeyword;
    return resultReject;
}
