#include "editor/files/loaders/paste_load_obj.h"

#include "editor/files/common/archive.h"
#include "editor/files/reader/load_warning.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/flows/cons_at_fig_index.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/document/doc_clipboard.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/attributes/graphic_list.h"
#include "editor/model/objects/group.h"
#include "editor/model/layout/snapping.h"
#include "editor/model/labels/staple.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/style_edits/symbol_purge.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/text/font_entry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const CZarnDoc* g_pCopySource = nullptr;

// Where the run of digits that ends the name starts; len when none does.
size_t TrailingNumberStart(const char* name, size_t len)
{
    size_t i = len;
    while (i > 0 && std::isdigit((unsigned char)name[i - 1]))
        --i;
    return i;
}
} // namespace

void SetCopySource(const CZarnDoc* pDoc)
{
    g_pCopySource = pDoc;
}

const CZarnDoc* GetCopySource()
{
    return g_pCopySource;
}

CPasteLoadObj::CPasteLoadObj(CZarnDoc* pDoc, int nObjIdOffset, int nStapleIdOffset,
                             int nGroupIdOffset, int nSymbolOffset, int dx, int dy)
    : CDiagramLoadObj(pDoc), m_nObjIdOffset(nObjIdOffset), m_nStapleIdOffset(nStapleIdOffset),
      m_nGroupIdOffset(nGroupIdOffset), m_nSymbolOffset(nSymbolOffset), m_dx(dx), m_dy(dy)
{
}

int CPasteLoadObj::SymbolOffsetFor(CZarnDoc& doc)
{
    CFigSymbolsLibrary* table = doc.GetFigSymbols();
    long nHighest = -1;
    for (int i = 0; table && i < table->GetCount(); ++i)
    {
        const CString& name = table->GetRecord(i)->m_strName;
        const size_t len = std::strlen(name.GetString());
        const size_t at = TrailingNumberStart(name.GetString(), len);
        if (at == len || len - at > 9) continue;
        nHighest = std::max(nHighest, std::strtol(name.GetString() + at, nullptr, 10));
    }
    return nHighest < 0 ? 0 : (int)nHighest + 1;
}

BOOL CPasteLoadObj::Load(CArchive& ar)
{
    if (!CDiagramLoadObj::Load(ar)) return FALSE;
    // Data cut short inside a record, or with NUL bytes in it, is damaged.
    if (GetNulLine() ||
        (EndedAtInputEnd() && (GetState() != stateTop || (IsSkipping() && GetBraceDepth() > 0))))
        return FALSE;
    return m_nLineNumber >= 2 ? TRUE : FALSE;
}

BOOL CPasteLoadObj::ReportLoadError()
{
    // A paste given up is no damage to report.
    if (m_bSilent || m_bCancelled) return m_nErrorCode != 0;
    return CDiagramLoadObj::ReportLoadError();
}

void CPasteLoadObj::AdjustSymbolName(char* name)
{
    if (!name || m_nSymbolOffset <= 0) return;
    const size_t len = std::strlen(name);
    const size_t at = TrailingNumberStart(name, len);
    if (at == len || len - at > 9) return;
    char number[16];
    const long n = std::strtol(name + at, nullptr, 10) + m_nSymbolOffset;
    const int nDigits = std::snprintf(number, sizeof number, "%ld", n);
    // A name that would grow past the longest name keeps its number.
    if (nDigits <= 0 || at + (size_t)nDigits > (size_t)kNameLength) return;
    std::memcpy(name + at, number, (size_t)nDigits + 1);
}

int CPasteLoadObj::ReadTopLevel(const char* p)
{
    int result = ReadHeaderLine(p);
    if (result < 0) result = OpenNumberedRecord(p);
    if (result >= 0) return result;
    if (MatchKeyword(p, "FigureSymbol"))
    {
        if (!ReadRecordName(p)) return resultSkipNextBlock;
        AdjustSymbolName(m_szName);
        // The document's symbol of that name stays; the pasted one goes
        // without a word, as for the end symbols and styles below.
        if (FindFigSymbolName(m_szName) >= 0) return resultSkipQuietly;
        BeginFigSymbol();
        SetState(stateFigSymbol);
        return resultAccept;
    }
    if (MatchKeyword(p, "EndSymbol"))
    {
        if (!ReadRecordName(p)) return resultSkipNextBlock;
        if (FindEndSymbolName(m_szName) >= 0) return resultSkipQuietly;
        BeginEndSymbol();
        SetState(stateEndSymbol);
        return resultAccept;
    }
    if (MatchKeyword(p, "FigureStyle"))
    {
        if (!ReadRecordName(p)) return resultSkipNextBlock;
        if (FindFigStyleName(m_szName) >= 0) return resultSkipQuietly;
        BeginFigStyle();
        SetState(stateFigStyle);
        return resultAccept;
    }
    if (MatchKeyword(p, "ConnectorStyle"))
    {
        if (!ReadRecordName(p)) return resultSkipNextBlock;
        if (FindConStyleName(m_szName) >= 0) return resultSkipQuietly;
        BeginConStyle();
        SetState(stateConStyle);
        return resultAccept;
    }
    if (MatchKeyword(p, "Font"))
    {
        InitDefaultLogFont(&m_lfScratch);
        SetState(stateFont);
        return resultAccept;
    }
    // Globals, menus, button bars, printer and preview blocks and the lines
    // inside them belong to the diagram the data came from: passed over.
    return resultAccept;
}

void CPasteLoadObj::MarkTail(CObList* pList)
{
    if (!pList || pList->IsEmpty()) return;
    static_cast<CDiagramItem*>(pList->GetTail())->m_bMark = TRUE;
    m_pDoc->m_bMarksSet = TRUE;
}

bool CPasteLoadObj::TellProgress()
{
    // Asked every 256 objects: often enough for a bar that moves, seldom
    // enough to cost nothing.
    if (!m_pProgress || !m_pArchive || (++m_nSinceTold & 255) != 0) return true;
    const size_t nSize = m_pArchive->GetData().size();
    const int nDone = nSize ? (int)(500.0 * (double)m_pArchive->GetPosition() / (double)nSize) : 0;
    if (m_pProgress->Continue(m_nProgressBase + std::min(nDone, 500), 1000)) return true;
    m_bCancelled = TRUE;
    return false;
}

int CPasteLoadObj::EndLoadFigure()
{
    if (!TellProgress()) return resultAbort;
    CFigure& f = *m_pFigure;
    if (f.GetId() != -1) f.SetId(f.GetId() + m_nObjIdOffset);
    f.MoveBy(m_dx, m_dy, FALSE, TRUE);
    const int nBefore = m_pDoc && m_pDoc->m_pObjList ? m_pDoc->m_pObjList->GetCount() : 0;
    const int result = CDiagramLoadObj::EndLoadFigure();
    if (m_pDoc && m_pDoc->m_pObjList && m_pDoc->m_pObjList->GetCount() > nBefore)
        MarkTail(static_cast<CObList*>(m_pDoc->m_pObjList));
    return result;
}

int CPasteLoadObj::EndLoadConnector()
{
    if (!TellProgress()) return resultAbort;
    CConnector& c = *m_pConnector;
    c.Offset(m_dx, m_dy);
    c.OffsetIds(m_nObjIdOffset);
    const int nBefore = m_pDoc && m_pDoc->m_pObjList ? m_pDoc->m_pObjList->GetCount() : 0;
    const int result = CDiagramLoadObj::EndLoadConnector();
    if (m_pDoc && m_pDoc->m_pObjList && m_pDoc->m_pObjList->GetCount() > nBefore)
        MarkTail(static_cast<CObList*>(m_pDoc->m_pObjList));
    return result;
}

int CPasteLoadObj::EndLoadStaple()
{
    m_pStaple->OffsetIds(m_nStapleIdOffset, m_nObjIdOffset);
    const int result = CDiagramLoadObj::EndLoadStaple();
    if (result == resultAccept) MarkTail(static_cast<CObList*>(m_pDoc->m_pStapleList));
    return result;
}

int CPasteLoadObj::EndLoadGroup()
{
    if (m_pGroup) m_pGroup->OffsetIds(m_nGroupIdOffset, m_nObjIdOffset);
    const bool bHad = m_pGroup != nullptr;
    const int result = CDiagramLoadObj::EndLoadGroup();
    if (bHad && result == resultAccept) MarkTail(static_cast<CObList*>(m_pDoc->m_pGroupList));
    return result;
}

int CPasteLoadObj::EndLoadFigStyle()
{
    const BOOL bButton = m_pFigStyle->m_bHasButton;
    const int result = CDiagramLoadObj::EndLoadFigStyle();
    if (result == resultAccept && bButton) m_bStyleBarChanged = TRUE;
    return result;
}

int CPasteLoadObj::EndLoadConStyle()
{
    const BOOL bButton = m_pConStyle->m_bHasButton;
    const int result = CDiagramLoadObj::EndLoadConStyle();
    if (result == resultAccept && bButton) m_bStyleBarChanged = TRUE;
    return result;
}

// ---- The insert read ----

BOOL ReadInsert(CZarnDoc& doc, CArchive& ar, BOOL bSilent, BOOL* pbStyleBar,
                IPasteProgress* pProgress, const CMemArchive* pArchive, int nBase,
                BOOL* pbCancelled)
{
    if (pbStyleBar) *pbStyleBar = FALSE;
    if (pbCancelled) *pbCancelled = FALSE;
    if (!doc.m_pObjList || !doc.m_pStapleList || !doc.m_pGroupList) return FALSE;
    // The data's picture ids must not meet those the document read.
    if (doc.GetGraphicList()) doc.GetGraphicList()->ClearIds();
    doc.m_bPasteDone = FALSE;
    const CInsertCascade& cascade = InsertCascade();
    CPasteLoadObj loader(&doc, doc.m_nPasteIdBase, doc.m_nPasteStpIdBase, doc.m_nPasteGrpIdBase,
                         doc.m_nPasteSymOffset, cascade.pasteOffset.cx + cascade.offset.cx,
                         cascade.pasteOffset.cy + cascade.offset.cy);
    loader.SetSilent(bSilent);
    loader.SetProgress(pProgress, pArchive, nBase);
    // The styles the document has are kept; those the data adds stay only
    // while an object uses them (below).
    CFigStylesLibrary* pFigStyles = doc.GetFigStyles();
    CConStylesLibrary* pConStyles = doc.GetConStyles();
    if (pFigStyles) pFigStyles->SetKeepFlags(TRUE);
    if (pConStyles) pConStyles->SetKeepFlags(TRUE);
    {
        // The read appends objects whose ends are identifiers until they
        // are resolved below, so no connector of the document changes the
        // figures it ends on meanwhile: each figure read and placed looks its
        // connectors up instead of searching all objects for them.
        CConsAtFigScope consAtFig(doc);
        if (!loader.Load(ar))
        {
            if (pbCancelled) *pbCancelled = loader.WasCancelled();
            if (pFigStyles) pFigStyles->SetKeepFlags(FALSE);
            if (pConStyles) pConStyles->SetKeepFlags(FALSE);
            return FALSE;
        }
    }
    doc.m_bPasteDone = TRUE;
    doc.m_pObjList->ResolveIds(doc.m_pObjList);
    doc.m_pStapleList->ResolveIds(doc.m_pObjList);
    doc.m_pGroupList->LinkMembers(doc.m_pObjList);
    doc.m_nNextId = doc.m_nPasteIdBase;
    doc.m_nNextStpId = doc.m_nPasteStpIdBase;
    doc.m_nNextGrpId = doc.m_nPasteGrpIdBase;
    doc.RenumberIDs(1);
    doc.PostLoad();
    // An added style that an object uses stays without a style-bar button;
    // the others go.
    if (pFigStyles)
    {
        pFigStyles->PurgeUnused();
        pFigStyles->SetKeepFlags(FALSE);
    }
    if (pConStyles)
    {
        pConStyles->PurgeUnused();
        pConStyles->SetKeepFlags(FALSE);
    }
    RemoveUnusedSymbols(doc, &doc);
    doc.RecalcAllCons();
    doc.SyncStyleLists(nullptr);
    if (pbStyleBar) *pbStyleBar = FALSE;
    return TRUE;
}

namespace
{
// Sets the document's insert options for a read of the data.
void SetInsertOptions(CZarnDoc& doc)
{
    doc.ResetSerializeOptions();
    doc.m_bPasting = TRUE;
    doc.m_nPasteIdBase = doc.m_nNextId;
    doc.m_nPasteStpIdBase = doc.m_nNextStpId;
    doc.m_nPasteGrpIdBase = doc.m_nNextGrpId;
    doc.m_nPasteSymOffset = CPasteLoadObj::SymbolOffsetFor(doc);
}

// Removes, without undo, every marked object, staple and group: what a
// failed read had added.
void DeleteMarked(CZarnDoc& doc)
{
    std::vector<CGroup*> groups;
    for (POSITION pos = doc.m_pGroupList ? doc.m_pGroupList->GetHeadPosition() : nullptr; pos;)
        if (CGroup* pGroup = doc.m_pGroupList->GetNextGroup(pos); pGroup->IsMarked())
            groups.push_back(pGroup);
    for (CGroup* pGroup : groups)
        doc.DeleteGroup(pGroup);
    std::vector<CStaple*> staples;
    for (POSITION pos = doc.m_pStapleList ? doc.m_pStapleList->GetHeadPosition() : nullptr; pos;)
        if (auto* pStaple = static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos));
            pStaple->IsMarked())
            staples.push_back(pStaple);
    for (CStaple* pStaple : staples)
        doc.DeleteStaple(pStaple);
    // The marked objects from the head, each while the list still holds it
    // and it is still marked; then a last search for any marked object
    // that deleting the others left behind.
    std::vector<CDiagramObject*> objs;
    for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetHeadPosition() : nullptr; pos;)
        if (CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos); pObj->IsMarked())
            objs.push_back(pObj);
    for (CDiagramObject* pObj : objs)
    {
        if (!doc.m_pObjList->Find(pObj) || !pObj->IsMarked()) continue;
        if (pObj->GetKind() == OBJKIND_CONNECTOR)
            doc.DeleteCon(static_cast<CConnector*>(pObj), FALSE, FALSE, TRUE);
        else
            doc.DeleteFig(static_cast<CFigure*>(pObj), FALSE);
    }
    for (bool bFound = true; bFound;)
    {
        bFound = false;
        for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetHeadPosition() : nullptr; pos;)
        {
            CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
            if (!pObj->IsMarked()) continue;
            if (pObj->GetKind() == OBJKIND_CONNECTOR)
                doc.DeleteCon(static_cast<CConnector*>(pObj), FALSE, FALSE, TRUE);
            else
                doc.DeleteFig(static_cast<CFigure*>(pObj), FALSE);
            bFound = true;
            break;
        }
    }
    doc.m_bMarksSet = FALSE;
}
} // namespace

namespace
{
// The sizes of the tables a read appends to, and taking a table back to its
// size: a refused read removes the symbols and styles it added.
struct CTableCounts
{
    explicit CTableCounts(CZarnDoc& doc)
        : nFigSymbols(Count(doc.GetFigSymbols())), nEndSymbols(Count(doc.GetEndSymbols())),
          nFigStyles(Count(doc.GetFigStyles())), nConStyles(Count(doc.GetConStyles()))
    {
    }
    template <class Table> static int Count(const Table* p) { return p ? p->GetCount() : 0; }
    void Restore(CZarnDoc& doc) const
    {
        if (CFigStylesLibrary* p = doc.GetFigStyles())
            while (p->GetCount() > nFigStyles && p->Delete(p->GetCount() - 1))
                ;
        if (CConStylesLibrary* p = doc.GetConStyles())
            while (p->GetCount() > nConStyles && p->Delete(p->GetCount() - 1))
                ;
        if (CFigSymbolsLibrary* p = doc.GetFigSymbols())
            while (p->GetCount() > nFigSymbols && p->DeleteAt(p->GetCount() - 1))
                ;
        if (CEndSymbolsLibrary* p = doc.GetEndSymbols())
            while (p->GetCount() > nEndSymbols && p->DeleteAt(p->GetCount() - 1))
                ;
    }
    int nFigSymbols, nEndSymbols, nFigStyles, nConStyles;
};

// Gathers the warnings of a paste's reads, to be shown in one message when
// the paste is over, instead of a dialog for each line. A question goes to
// the user once: the read of the same data into the document is given the
// answers of the trial read again.
class CGatheredWarnings : public ILoadWarningUI
{
public:
    static constexpr size_t kMaxShown = 20;

    explicit CGatheredWarnings(ILoadWarningUI& ui) : m_ui(ui) {}
    void ShowWarning(const CString& text) override { m_texts.push_back(text); }
    BOOL AskOkCancel(const CString& text) override
    {
        if (m_nReplayed < m_answers.size()) return m_answers[m_nReplayed++];
        const BOOL bOk = m_ui.AskOkCancel(text);
        m_answers.push_back(bOk);
        m_nReplayed = m_answers.size();
        return bOk;
    }
    BOOL ShowWarningDialog(const CString& text, BOOL& dontShowAgain) override
    {
        dontShowAgain = FALSE;
        m_texts.push_back(text);
        return TRUE;
    }
    void Beep() override { m_bBeep = true; }
    // The second read starts: what it finds replaces what the first found.
    void StartAgain()
    {
        m_texts.clear();
        m_bBeep = false;
        m_nReplayed = 0;
    }
    // One message with the first warnings and the number of the others.
    void Show()
    {
        if (m_bBeep) m_ui.Beep();
        if (m_texts.empty()) return;
        CString all;
        for (size_t i = 0; i < m_texts.size() && i < kMaxShown; ++i)
        {
            if (i) all += "\n\n";
            all += m_texts[i];
        }
        if (m_texts.size() > kMaxShown)
        {
            CString more;
            more.Format("\n\n(%d more warnings)", (int)(m_texts.size() - kMaxShown));
            all += more;
        }
        m_ui.ShowWarning(all);
        m_texts.clear();
    }

private:
    ILoadWarningUI& m_ui;
    std::vector<CString> m_texts;
    std::vector<BOOL> m_answers;
    size_t m_nReplayed = 0;
    bool m_bBeep = false;
};

CZarnServices ServicesWithWarnings(ILoadWarningUI* pUI)
{
    CZarnServices services = ZarnServices();
    services.pLoadWarnings = pUI;
    return services;
}
} // namespace

BOOL PasteNativeData(CZarnDoc& doc, const std::string& data, CPoint ptInsert, BOOL* pbStyleBar,
                     IPasteProgress* pProgress)
{
    BOOL bCancelled = FALSE;
    if (pbStyleBar) *pbStyleBar = FALSE;
    CGatheredWarnings warnings(GetLoadWarningUI());
    // A trial read into a document of its own: damaged data is reported
    // and never reaches this document.
    {
        std::unique_ptr<CZarnDoc> pTrial(CZarnDoc::CreateObject());
        if (!pTrial) return FALSE;
        pTrial->DeleteContents();
        SetInsertOptions(*pTrial);
        CMemArchive ar(data);
        BOOL bRead = FALSE;
        {
            CScopedZarnServices scope(ServicesWithWarnings(&warnings));
            bRead = ReadInsert(*pTrial, ar, FALSE, nullptr, pProgress, &ar, 0, &bCancelled);
        }
        pTrial->ResetSerializeOptions();
        if (!bRead)
        {
            if (!bCancelled) warnings.Show();
            SetCopySource(nullptr);
            return FALSE;
        }
    }
    // The warnings shown are those of the read into the document.
    warnings.StartAgain();

    // The read itself records no undo: a refused read is rolled back here and
    // leaves the history as it was; a read that succeeds becomes one step.
    const CTableCounts counts(doc);
    const BOOL bWasModified = doc.IsModified();
    const BOOL bWasSuspended = doc.m_bUndoSuspended;
    doc.SuspendUndo();
    doc.ResetSerializeOptions();
    doc.ClearObjectMarks();
    SetInsertOptions(doc);
    CMemArchive ar(data);
    BOOL bStyleBar = FALSE;
    BOOL bRead = FALSE;
    {
        CScopedZarnServices scope(ServicesWithWarnings(&warnings));
        bRead = ReadInsert(doc, ar, FALSE, &bStyleBar, pProgress, &ar, 500, &bCancelled);
    }
    doc.ResetSerializeOptions();
    if (!bRead)
    {
        // Whatever was read goes again, and the tables lose what it added.
        DeleteMarked(doc);
        counts.Restore(doc);
        doc.RecalcAllCons();
        doc.m_bUndoSuspended = bWasSuspended;
        doc.SetModifiedFlag(bWasModified);
        if (!bCancelled) warnings.Show();
        SetCopySource(nullptr);
        return FALSE;
    }
    doc.m_bUndoSuspended = bWasSuspended;
    // The step keeps the flag the document had before the paste.
    doc.SetModifiedFlag(bWasModified);
    UndoBeginStep(&doc, UDMAC_PASTE);
    LogMarkedCreations(doc);
    doc.UndoEndStep();
    doc.SetModifiedFlag(TRUE);
    SelectMarkedObjects(doc, 1);
    warnings.Show();

    CInsertCascade& cascade = InsertCascade();
    if (IsInsertCascadeAtStart() && GetCopySource() == &doc)
    {
        // The first paste of a copy into its own document lands centred on
        // the insert point; the further ones keep this shift.
        const CPoint centre = doc.GetObjSetRect(1, 0, 0, nullptr, FALSE).CenterPoint();
        int x = centre.x, y = centre.y;
        if (doc.m_bAlignToGrid)
        {
            SnapToGridStep(x, doc.m_nSnapX);
            SnapToGridStep(y, doc.m_nSnapY);
        }
        cascade.pasteOffset = CSize(ptInsert.x - x, ptInsert.y - y);
        doc.SuspendUndo();
        doc.MoveSelection(cascade.pasteOffset.cx, cascade.pasteOffset.cy, FALSE, 0);
        doc.ResumeUndo();
        doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, FALSE);
    }
    if (pbStyleBar) *pbStyleBar = bStyleBar;
    SetCopySource(nullptr);
    return TRUE;
}
