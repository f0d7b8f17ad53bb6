// The document's undo buffer: one movable block, locked while the document
// lives, grown by the undo engine in whole blocks and shrunk back to one
// block when the history is cleared. The step bracket is the engine's work
// (undo_api.h); without an engine the buffer stays empty.
#include "editor/model/common/diag_log.h"
#include "editor/model/document/zarn_doc.h"

int CZarnDoc::InitUndoBuffer()
{
    if (m_hUndoBuffer) return 1;
    m_hUndoBuffer = (s_nFailInitStep == DOCINIT_UNDOBUFFER)
                        ? nullptr
                        : GlobalAlloc(GMEM_MOVEABLE, kUndoBlockSize);
    m_pUndoBase = m_hUndoBuffer ? static_cast<BYTE*>(GlobalLock(m_hUndoBuffer)) : nullptr;
    if (!m_pUndoBase)
    {
        if (m_hUndoBuffer) GlobalFree(m_hUndoBuffer);
        m_hUndoBuffer = nullptr;
        m_nUndoAlloc = 0;
        m_pUndoWrite = nullptr;
        return 0;
    }
    m_nUndoAlloc = kUndoBlockSize;
    m_pUndoWrite = m_pUndoBase;
    m_nUndoStepStart = -1;
    m_nUndoUsed = 0;
    m_nUndoStepBytes = 0;
    m_nUndoSteps = 0;
    return 1;
}

void CZarnDoc::FreeUndoBuffer()
{
    if (!m_hUndoBuffer) return;
    if (m_pUndoBase) GlobalUnlock(m_hUndoBuffer);
    DiagLog("INFO  Freeing undo buffer\n");
    GlobalFree(m_hUndoBuffer);
    m_hUndoBuffer = nullptr;
    m_pUndoBase = m_pUndoWrite = nullptr;
    m_nUndoAlloc = m_nUndoUsed = m_nUndoStepBytes = m_nUndoSteps = 0;
    m_nUndoStepStart = -1;
}

void CZarnDoc::ClearUndoBuffer()
{
    if (!m_hUndoBuffer || m_bUndoSuspended) return;
    m_nUndoCode = -1;
    m_nUndoSteps = 0;
    if (m_nUndoAlloc > kUndoBlockSize || !m_pUndoBase)
    {
        if (m_pUndoBase) GlobalUnlock(m_hUndoBuffer);
        m_pUndoBase = nullptr;
        if (m_nUndoAlloc > kUndoBlockSize)
        {
            if (HGLOBAL hNew = GlobalReAlloc(m_hUndoBuffer, kUndoBlockSize, GMEM_MOVEABLE))
            {
                m_hUndoBuffer = hNew;
                m_nUndoAlloc = kUndoBlockSize;
                DiagLog("INFO  UndoBuffer shrunk to %ld\n", (long)kUndoBlockSize);
            }
        }
        // A block that cannot be locked again leaves the document without
        // undo until the next clear tries once more.
        m_pUndoBase = static_cast<BYTE*>(GlobalLock(m_hUndoBuffer));
    }
    m_pUndoWrite = m_pUndoBase;
    m_nUndoUsed = 0;
    m_nUndoStepBytes = 0;
    m_nUndoStepStart = -1;
}

int CZarnDoc::TakeUndoStepCode()
{
    int nCode = m_nUndoCode;
    if (!m_bUndoSuspended) m_nUndoCode = -1;
    return nCode;
}

bool CZarnDoc::CanUndo() const
{
    return m_nUndoCode >= 0 && m_pUndoBase && m_pUndoWrite > m_pUndoBase && m_nUndoUsed > 0 &&
           m_nUndoSteps > 0;
}

int CZarnDoc::UndoEndStep()
{
    if (IUndoEngine* pEngine = GetUndoEngine()) return pEngine->EndStep(*this);
    return 1;
}

int CZarnDoc::UndoContinueLastStep(int nCode)
{
    IUndoEngine* pEngine = GetUndoEngine();
    return pEngine ? pEngine->ContinueLastStep(*this, nCode) : 0;
}

int CZarnDoc::GetLastUndoStepCode(const BYTE* pPos, int* pSize)
{
    if (IUndoEngine* pEngine = GetUndoEngine()) return pEngine->GetLastStepCode(*this, pPos, pSize);
    if (pSize) *pSize = 0;
    return m_nUndoCode;
}

void CZarnDoc::DropOldestUndoStep()
{
    if (IUndoEngine* pEngine = GetUndoEngine()) pEngine->DropOldestStep(*this);
}

void CZarnDoc::DropLastUndoStep()
{
    if (IUndoEngine* pEngine = GetUndoEngine()) pEngine->DropLastStep(*this);
}
