/*
 * Builds, fills, empties and destroys a diagram document, and hands file, dialog and window work
 * to services looked up at each use. CreateObject runs the constructor, which calls
 * InitializeDocument, and gives out a document only when the undo buffer and the lists exist.
 * DeleteContents empties those lists for reuse; the destructor frees them. New objects pass
 * through an Add method, which logs an undo record, to an Append method, which stores them and
 * marks the document modified. Where a service is absent, the work is skipped or the method
 * answers with failure.
 */
#include "editor/model/document/zarn_doc.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/attributes/graphic_list.h"
#include "editor/model/objects/group.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"

#include <wx/window.h>

#include <cmath>
#include <cstring>
#include <new>

wxIMPLEMENT_DYNAMIC_CLASS(CZarnDoc, CDocBase);

// Shared by all documents: NewList compares it with the step it is called for and returns null on
// a match, so a value set here makes that list's creation fail just as running out of memory
// would.
int CZarnDoc::s_nFailInitStep = -1;

namespace
{
// Text shown after the path of a document opened read-only.
constexpr UINT IDS_READONLY_SUFFIX = 878;
// Longest path shown as a window title.
constexpr int kMaxTitlePath = 259;

template <class T> T* NewList(int nStep)
{
    if (CZarnDoc::s_nFailInitStep == nStep) return nullptr;
    return new (std::nothrow) T;
}

// A copy of a movable block; NULL when there is none or memory runs out.
HGLOBAL DuplicateBlock(HGLOBAL hSrc)
{
    // A null handle is not passed to GlobalSize, and a block of size zero counts as no block.
    size_t nSize = hSrc ? GlobalSize(hSrc) : 0;
    if (!nSize) return nullptr;
    HGLOBAL hDst = GlobalAlloc(GMEM_MOVEABLE, nSize);
    if (!hDst) return nullptr;
    void* pSrc = GlobalLock(hSrc);
    void* pDst = GlobalLock(hDst);
    // Only the locks that succeeded are released, and the half-made copy is freed; the source
    // block stays with its owner.
    if (!pSrc || !pDst)
    {
        if (pSrc) GlobalUnlock(hSrc);
        if (pDst) GlobalUnlock(hDst);
        GlobalFree(hDst);
        return nullptr;
    }
    std::memcpy(pDst, pSrc, nSize);
    GlobalUnlock(hSrc);
    GlobalUnlock(hDst);
    return hDst;
}
} // namespace

// A constructor cannot return a failure, so the result of InitializeDocument is not looked at
// here; it stays readable through IsInitialized, which CreateObject tests. The style indices are
// set first because SetCurFigStyle and SetCurConStyle read the old index before they store a new
// one.
CZarnDoc::CZarnDoc()
{
    DiagLog("STAT  CZarnDoc::CZarnDoc()\n");
    m_nCurFigStyle = m_nCurConStyle = m_nCurLblStyle = -1;
    m_pLockedFile = nullptr;
    m_bFileLockMode = TRUE;
    m_bMarking = FALSE;
    m_bHtmlOpen = FALSE;
    m_bNewDocument = FALSE;
    m_hPreview = nullptr;
    m_pMoveSet = nullptr;
    m_bSuspendRepaint = FALSE;
    m_hUndoBuffer = nullptr;
    m_nUndoSteps = 0;
    m_bConnectorJogs = FALSE;
    m_bJunctionDots = FALSE;
    // This radius, like the two flags above it, lasts only until InitializeDocument copies the
    // settings over it.
    m_nConnectorJogRadius = 18;
    m_printer = CPrinterDevice();
    ResetSerializeOptions();
    InitializeDocument();
}

// The caller owns the result and must expect null, both when memory runs out and when
// initialisation stopped halfway. Deleting a half-made document works because the destructor
// accepts lists that were never created.
CZarnDoc* CZarnDoc::CreateObject()
{
    CZarnDoc* pDoc = new (std::nothrow) CZarnDoc;
    if (pDoc && !pDoc->IsInitialized())
    {
        // A document without its lists or undo buffer cannot hold a diagram;
        // creation fails rather than hand out a document that breaks later.
        DiagLog("ERR   CZarnDoc::CreateObject() initialisation failed\n");
        delete pDoc;
        return nullptr;
    }
    return pDoc;
}

CZarnDoc::~CZarnDoc()
{
    if (ZarnSettings().AutoSave) DeleteAutoSaveTempFile();
    // The kept file belongs to the file layer, which closes it.
    if (m_pLockedFile)
        if (IZarnDocFiles* pFiles = GetZarnDocFiles()) pFiles->ReleaseLockFile(*this);
    GlobalFree(m_hKeptPreview);
    m_hKeptPreview = nullptr;
    // Deleted without DeleteAll, since the selection only refers to objects that the object list
    // holds; DeleteOwnedLists disposes of those next.
    delete m_pSelList;
    m_pSelList = nullptr;
    DeleteOwnedLists();
    m_pDissolvedGroup.reset();
    GlobalFree(m_hPreview);
    m_hPreview = nullptr;
    m_printer.Free();
    FreeUndoBuffer();
    DeleteOwnedSettings();
}

// Each list may be null after a failed initialisation, and each pointer is cleared once its list
// is gone, so a second call finds nothing left to delete.
void CZarnDoc::DeleteOwnedLists()
{
    if (m_pObjList)
    {
        m_pObjList->DeleteAll();
        delete m_pObjList;
        m_pObjList = nullptr;
    }
    if (m_pStapleList)
    {
        m_pStapleList->DeleteAll();
        delete m_pStapleList;
        m_pStapleList = nullptr;
    }
    if (m_pGroupList)
    {
        m_pGroupList->DeleteAll();
        delete m_pGroupList;
        m_pGroupList = nullptr;
    }
    EmptyGraphicList();
    // The move set only refers to objects that are gone by now.
    delete m_pMoveSet;
    m_pMoveSet = nullptr;
}

// True only once InitializeDocument has run to its end; OnCreate and OnNewDocument refuse to work
// before that.
bool CZarnDoc::IsInitialized() const
{
    return m_bInitialized;
}

// These options describe a single load, save or paste. OnNewDocument resets them on both sides of
// its template read, so that neither leftovers from before nor m_bTemplateLoad itself reach
// another operation.
void CZarnDoc::ResetSerializeOptions()
{
    m_bTemplateLoad = FALSE;
    m_bPreviewOnlySave = FALSE;
    m_bCopyStyles = FALSE;
    m_bStyleRefLoad = FALSE;
    m_bPasting = FALSE;
    m_nPasteIdBase = 0;
    m_nPasteStpIdBase = 0;
    m_nPasteGrpIdBase = 0;
    m_nPasteSymOffset = 0;
    m_bPasteDone = FALSE;
    m_bWholeTables = TRUE;
    m_bAllObjects = TRUE;
}

// Returns 1 when everything is in place and 0 at the first allocation that fails. It can run again
// on the same document: values go back to their defaults, while lists that already exist are kept
// with their contents and only missing ones are made.
int CZarnDoc::InitializeDocument()
{
    DiagLog("STAT  CZarnDoc::InitializeDocument()\n");
    // Cleared first and set as the last step, so each early return leaves the document marked as
    // unusable.
    m_bInitialized = false;
    const CZarnSettings& cfg = ZarnSettings();

    m_lineSpacing.Reset();
    m_bAutoSaveState = FALSE;
    m_strTemplate.Empty();
    InitPageSetup();

    m_strPendingMessage.Empty();
    ResetSerializeOptions();
    // Numbering starts at 1. Figures and connectors draw on m_nNextId, while staples and groups
    // have counters of their own.
    m_nNextId = m_nNextStpId = m_nNextGrpId = 1;
    m_strParent.Empty();
    m_strAutoLabelStyle.Empty();
    m_strConLabelStyle.Empty();
    m_strFlowLabelStyle.Empty();

    SetCurFigStyle(-1);
    SetCurConStyle(-1);
    InitCurLabelStyle();

    // From here on, application settings are copied into the document, so a later change of a
    // setting does not alter the copied value until this method runs again.
    m_nConPointMarks = cfg.ConPointMarks;
    m_bLargeDropMenus = FALSE;
    m_bFullColorIcons = FALSE;
    m_bTranspBMPs = TRUE;
    m_crTranspColor = 0xFF00FF;
    m_nSnapGuideCount = 0;
    m_nLastEditedFigStyle = m_nLastEditedLblStyle = m_nLastEditedConStyle = -1;
    m_bSnapConPtsCentersEdges = TRUE;
    for (int i = 0; i < 16; ++i)
        m_crPalette[i] = cfg.Color[i];
    m_nGridX = cfg.GridX;
    m_nGridY = cfg.GridY;
    m_nSnapX = cfg.SnapX;
    m_nSnapY = cfg.SnapY;
    m_nCornerRadius = cfg.RoundedRadius;
    m_nSelfReferenceRadius = 64;
    m_nLabelToFigSpacing = -1;
    m_nLabelToConSpacing = -1;
    InitShadowFromSettings();
    m_bShowGrid = cfg.ShowGrid;
    m_bAlignToGrid = cfg.AlignToGrid;
    m_bAlignToGridConPts = cfg.AlignToGridConPts;
    m_bEnableConPts = cfg.EnableConPts;
    m_nAttachMode = cfg.AttachMode;
    m_bOversizeTextRect = cfg.OversizeTextRect;
    m_nLastEndLen = cfg.LastEndLen;
    m_strLastEnd = cfg.LastEnd;
    m_bConnectorJogs = cfg.ConnectorJogs;
    m_nConnectorJogRadius = cfg.ConnectorJogRadius;
    m_bJunctionDots = cfg.JunctionDots;
    m_nSBarWidthOrg = -1;
    m_nFigLblPrimarySector = cfg.FigLblPrimarySector;
    m_nSBarWidth = 128;
    m_nDefFigButtonCols = 2;
    m_nDefLblButtonCols = 1;
    m_nDefConButtonCols = 2;
    m_nDefFigButtonHeight = 28;
    m_nDefConButtonHeight = 20;
    m_nDefLblButtonHeight = 32;

    // Button lists not defined and menus not built: the first load or the
    // style-list fix-up fills them from the style tables.
    for (CStyleButtonList* list :
         {&m_lblButtons, &m_figButtons, &m_conButtons, &m_lblButtonsRestore, &m_figButtonsRestore,
          &m_conButtonsRestore})
        list->Reset();
    m_lblMenu.Clear();
    m_figMenu.Clear();
    m_conMenu.Clear();
    m_bMarksSet = FALSE;

    // The buffer must exist before it is resumed and cleared. On failure the method leaves before
    // making any list, so a fresh document then has none.
    if (!InitUndoBuffer()) return 0;
    ResumeUndo();
    ClearUndoBuffer();
    SetModifiedFlag(FALSE);

    // Creates a list only if it is missing. When one fails, those made before it stay in their
    // members, and the destructor frees them.
    if (!m_pObjList && !(m_pObjList = NewList<CObjList>(DOCINIT_OBJLIST))) return 0;
    if (!m_pSelList && !(m_pSelList = NewList<CObjList>(DOCINIT_SELLIST))) return 0;
    if (!m_pStapleList && !(m_pStapleList = NewList<CStapleList>(DOCINIT_STAPLELIST))) return 0;
    if (!m_pGraphicList && !(m_pGraphicList = NewList<CGraphicList>(DOCINIT_GRAPHICLIST))) return 0;
    if (!m_pGroupList && !(m_pGroupList = NewList<CGroupList>(DOCINIT_GROUPLIST))) return 0;
    if (!m_pMoveSet && !(m_pMoveSet = NewList<CObjList>(DOCINIT_MOVESET))) return 0;

    m_ptViewOrigin = CPoint(0, 0);
    m_fViewZoom = 100.0f;
    m_nFigMarginMode = 0;
    m_nFigMarginTop = m_nFigMarginBottom = m_nFigMarginLeft = m_nFigMarginRight = 12;
    m_nIconWidth = m_nIconHeight = 16;
    m_bInitialized = true;
    return 1;
}

void CZarnDoc::SetModifiedFlag(BOOL bModified)
{
    // Only the flag: no title or view work, so undo can restore it freely.
    m_bModified = bModified ? TRUE : FALSE;
    // The qualified call skips virtual dispatch and keeps the framework's own flag equal to
    // m_bModified.
    wxDocument::Modify(m_bModified != 0);
}

// Unmarks each selected object before forgetting it, so the objects must still exist when this
// runs; DeleteContents therefore calls it ahead of m_pObjList->DeleteAll. The move set is emptied
// without touching its objects.
void CZarnDoc::ClearSelectionQuietly()
{
    if (m_pSelList)
    {
        for (POSITION pos = m_pSelList->GetHeadPosition(); pos;)
            m_pSelList->GetNextObj(pos)->ClearSelected();
        m_pSelList->RemoveAll();
        // The figure and connector counts are kept by hand beside the list, as in AppendFig and
        // AppendCon, so emptying the list has to zero them too.
        m_pSelList->m_nFigCount = m_pSelList->m_nConCount = 0;
    }
    if (m_pMoveSet)
    {
        m_pMoveSet->RemoveAll();
        m_pMoveSet->m_nFigCount = m_pMoveSet->m_nConCount = 0;
    }
}

// Brings the document back to an empty state but keeps the list objects for the next load. It
// reports success in every case, even for a document whose initialisation failed.
bool CZarnDoc::DeleteContents()
{
    DiagLog("STAT  CZarnDoc::DeleteContents()\n");
    if (IZarnShell* pShell = GetZarnShell())
    {
        // The pickers let go of the document first, before the style tables are emptied further
        // down.
        pShell->SetStylePickerDocument(ID_CONSTYLE_PICKER, nullptr);
        pShell->SetStylePickerDocument(ID_FIGSTYLE_PICKER, nullptr);
        pShell->SetStylePickerDocument(ID_LBLSTYLE_PICKER, nullptr);
    }
    if (ZarnSettings().AutoSave) DeleteAutoSaveTempFile();

    m_bHtmlOpen = FALSE;
    m_bAutoSaveState = FALSE;
    DissolvedGroupRemoveMembers();
    GlobalFree(m_hPreview);
    m_hPreview = nullptr;

    ClearUndoBuffer();
    ClearSelectionQuietly();
    // Lists that a failed initialisation never made are simply skipped.
    if (m_pObjList) m_pObjList->DeleteAll();

    EmptyTables();

    // An index kept from before would point into tables that were just emptied; -1 stands for no
    // current style.
    SetCurFigStyle(-1);
    SetCurConStyle(-1);
    SetCurLblStyle(-1);
    m_nLastEditedFigStyle = m_nLastEditedLblStyle = m_nLastEditedConStyle = -1;

    if (m_pStapleList) m_pStapleList->DeleteAll();
    EmptyGraphicList();
    if (m_pGroupList) m_pGroupList->DeleteAll();

    m_printer.Free();

    m_ptViewOrigin = CPoint(0, 0);
    m_fViewZoom = 100.0f;
    m_strTemplate.Empty();
    m_strAutoLabelStyle.Empty();
    m_strConLabelStyle.Empty();
    m_strFlowLabelStyle.Empty();

    // Must follow EmptyTables, so that the emptied document ends up with its built-in table
    // entries again.
    RefillBuiltInTables();
    return true;
}

// Turns away a document whose initialisation failed before the base class does anything with it.
bool CZarnDoc::OnCreate(const wxString& path, long flags)
{
    if (!m_bInitialized) return false;
    return CDocBase::OnCreate(path, flags);
}

// Clears the marks on all objects, staples and groups. Code that sets an m_bMark must also set
// m_bMarksSet, otherwise this returns 0 at once and the mark stays. It returns 1 when the lists
// were walked.
int CZarnDoc::ClearObjectMarks()
{
    if (!m_bMarksSet) return 0;
    // The casts give the three list pointers one common type, which the braced list needs.
    for (CObList* pList : {static_cast<CObList*>(m_pObjList), static_cast<CObList*>(m_pStapleList),
                           static_cast<CObList*>(m_pGroupList)})
        if (pList)
            for (POSITION pos = pList->GetHeadPosition(); pos;)
                static_cast<CDiagramItem*>(pList->GetNext(pos))->m_bMark = FALSE;
    m_bMarksSet = FALSE;
    return 1;
}

// Sets up the printer and page, then either stays blank with a default label style or reads the
// template named by NewDocTemplatePath. A false result means that the base class refused, the
// template could not be read or the wizard did not finish with success.
bool CZarnDoc::OnNewDocument()
{
    DiagLog("STAT  CZarnDoc::OnNewDocument() cnt=%d\n", GetFigStyleCount());
    if (!m_bInitialized) return false;
    if (m_bFileLockMode) ReleaseLockFile();
    if (!CDocBase::OnNewDocument()) return false;

    if (IZarnShell* pShell = GetZarnShell())
    {
        // One missing handle is enough to ask the shell for a refresh. If either is still missing
        // afterwards, the document's own printer data is left as it was.
        if (!pShell->GetDevMode() || !pShell->GetDevNames()) pShell->UpdatePrinter();
        HGLOBAL hDevMode = pShell->GetDevMode();
        HGLOBAL hDevNames = pShell->GetDevNames();
        if (hDevMode && hDevNames)
        {
            m_printer.Free();
            // The document takes copies, so it does not share blocks with the shell. A copy that
            // fails leaves a null handle.
            m_printer.m_hDevMode = DuplicateBlock(hDevMode);
            m_printer.m_hDevNames = DuplicateBlock(hDevNames);
        }
    }
    m_nPosterRows = 1;
    m_nPosterCols = 1;
    // Runs after the printer data and the one-by-one poster size have been set.
    RecalcPageRects();

    m_bNewDocument = TRUE;

    CString strTemplate = NewDocTemplatePath();
    // With no template there is nothing to read, so the wizard is not offered either.
    if (strTemplate.IsEmpty())
    {
        AddDefaultLabelStyle();
        return true;
    }

    ResetSerializeOptions();
    m_bTemplateLoad = TRUE;
    // Opened with lock mode off; OpenWithLockMode puts the document's former mode back afterwards.
    BOOL bRead = OpenWithLockMode(strTemplate, FALSE);
    ResetSerializeOptions();
    // Stored after the read because DeleteContents empties this name, and a read that called it
    // would wipe a value set earlier.
    m_strTemplate = PathFileName(strTemplate);

    // The wizard runs only on a template that was read, and its answer then becomes the result.
    // Without the setting or a dialog service, the result of the read stands.
    if (bRead && ZarnSettings().UseWizard)
        if (IZarnDialogs* pDialogs = GetZarnDialogs())
            return pDialogs->RunNewDiagramWizard(*this) != FALSE;
    return bRead != FALSE;
}

// Passes the chosen template through the shared string that OnNewDocument reads. It is emptied
// before the prompt and after the base call, so a later new document does not pick up this choice.
// If the prompt is refused, the base class is not called and the result is FALSE.
BOOL CZarnDoc::OnNewEmbedding(IStorage* pStorage)
{
    DiagLog("STAT  CZarnDoc::OnNewEmbedding()\n");
    NewDocTemplatePath().Empty();
    BOOL bResult = FALSE;
    CString strPath;
    IZarnShell* pShell = GetZarnShell();
    if (pShell && pShell->PromptForTemplate(strPath))
    {
        NewDocTemplatePath() = strPath;
        bResult = CDocBase::OnNewEmbedding(pStorage);
    }
    NewDocTemplatePath().Empty();
    return bResult;
}

CDocItem* CZarnDoc::OnGetEmbeddedItem()
{
    DiagLog("STAT  CZarnDoc::OnGetEmbeddedItem()\n");
    IZarnShell* pShell = GetZarnShell();
    return pShell ? pShell->CreateServerItem(this) : nullptr;
}

BOOL CZarnDoc::OnSaveEmbedding(IStorage* pStorage)
{
    BOOL bResult = CDocBase::OnSaveEmbedding(pStorage);
    // The items are told whatever the save returned; the caller still gets the result of the save
    // itself.
    UpdateAllItems(nullptr, 0, nullptr, DVASPECT_CONTENT);
    return bResult;
}

void* CZarnDoc::CreateInPlaceFrame(void* /*pParentWnd*/)
{
    return nullptr;
}

void CZarnDoc::SetPathName(const char* pszPath, BOOL bAddToMRU)
{
    CDocBase::SetPathName(pszPath, bAddToMRU);
    // Cuts the title to 259 characters. For a read-only document the title set below replaces this
    // one, with the whole path and a suffix.
    if (ZarnSettings().FullPathCaptions) SetTitle(m_strPathName.Left(kMaxTitlePath));
    if (m_bReadOnly)
    {
        const char* pszSuffix = LoadStringText(IDS_READONLY_SUFFIX);
        // The literal suffix stands in when the string table has no entry, so a read-only document
        // is still recognisable.
        SetTitle(m_strPathName + (pszSuffix ? pszSuffix : " (read-only)"));
    }
    // The windows' captions show the new name.
    for (wxView* pView : GetViewsVector())
        pView->OnChangeFilename();
}

// --- Adding objects ---

int CZarnDoc::AppendFig(CDiagramObject* pFig)
{
    // Stores the figure without logging it for undo; AddFig is the variant that logs. After a 0
    // the list has not taken the figure, so it still belongs to the caller.
    if (!pFig || !m_pObjList) return 0;
    try
    {
        m_pObjList->AddTail(pFig);
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    // Counted only after AddTail succeeded, so a failed insertion changes neither the count nor
    // the modified flag.
    ++m_pObjList->m_nFigCount;
    SetModifiedFlag(TRUE);
    return 1;
}

int CZarnDoc::AppendCon(CDiagramObject* pCon)
{
    if (!pCon || !m_pObjList) return 0;
    try
    {
        m_pObjList->AddTail(pCon);
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    ++m_pObjList->m_nConCount;
    SetModifiedFlag(TRUE);
    return 1;
}

// Staples have a list of their own and, unlike figures and connectors, no count to keep up.
int CZarnDoc::AppendStaple(CDiagramObject* pStaple)
{
    if (!pStaple || !m_pStapleList) return 0;
    try
    {
        m_pStapleList->AddTail(pStaple);
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    SetModifiedFlag(TRUE);
    return 1;
}

int CZarnDoc::AppendGroup(CGroup* pGroup)
{
    if (!pGroup || !m_pGroupList) return 0;
    try
    {
        m_pGroupList->AddTail(pGroup);
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    SetModifiedFlag(TRUE);
    return 1;
}

// Logs before the list changes, and adds nothing if logging answers 0. Without an engine logging
// answers 1, so figures can still be added, just not undone.
int CZarnDoc::AddFig(CDiagramObject* pFig)
{
    if (!pFig || !UndoLog<UDOC_FIGCREATE>(this, pFig)) return 0;
    return AppendFig(pFig);
}

int CZarnDoc::AddCon(CDiagramObject* pCon)
{
    if (!pCon || !UndoLog<UDOC_CONCREATE>(this, pCon)) return 0;
    return AppendCon(pCon);
}

int CZarnDoc::AddStaple(CDiagramObject* pStaple)
{
    if (!pStaple || !UndoLog<UDOC_STPCREATE>(this, pStaple)) return 0;
    return AppendStaple(pStaple);
}

int CZarnDoc::AddGroup(CGroup* pGroup)
{
    // This record kind is declared with a CDiagramItem pointer, so the group converts to its base
    // class here, which needs the full definition from group.h.
    if (!pGroup || !UndoLog<UDOC_GROUP>(this, pGroup)) return 0;
    return AppendGroup(pGroup);
}

// The id is assigned before AddFig, so the figure already carries it when its undo record is
// logged. A failed add still uses up the number, so gaps in the ids are normal.
int CZarnDoc::AddFigWithNewId(CDiagramObject* pFig)
{
    if (!pFig) return 0;
    pFig->SetId(m_nNextId++);
    return AddFig(pFig);
}

// Shares its counter with figures: if the first figure gets 1, a connector added next gets 2, and
// an id is unique across both kinds.
int CZarnDoc::AddConWithNewId(CDiagramObject* pCon)
{
    if (!pCon) return 0;
    pCon->SetId(m_nNextId++);
    return AddCon(pCon);
}

// With its separate counter, a staple can have the same id as a figure, so an id means something
// only together with its list.
int CZarnDoc::AddStapleWithNewId(CDiagramObject* pStaple)
{
    if (!pStaple) return 0;
    pStaple->SetId(m_nNextStpId++);
    return AddStaple(pStaple);
}

int CZarnDoc::AddGroupWithNewId(CGroup* pGroup)
{
    if (!pGroup) return 0;
    pGroup->SetId(m_nNextGrpId++);
    return AddGroup(pGroup);
}

// --- Current styles ---

int CZarnDoc::SetCurFigStyle(int nIndex)
{
    // The working copy is reset and filled again even when the index stays the same, which picks
    // up edits to the style. The result tells only whether the index changed.
    int nOld = m_nCurFigStyle;
    m_nCurFigStyle = nIndex;
    ResetCurFigStyleCopy();
    if (nIndex != -1) CopyFigStyleToCur(nIndex);
    return nIndex != nOld;
}

int CZarnDoc::SetCurConStyle(int nIndex)
{
    int nOld = m_nCurConStyle;
    m_nCurConStyle = nIndex;
    if (nIndex == -1)
        ResetCurConStyleCopy();
    else
        CopyConStyleToCur(nIndex);
    return nIndex != nOld;
}

int CZarnDoc::SetCurLblStyle(int nIndex)
{
    int nOld = m_nCurLblStyle;
    // For -1 the index is left to ClearCurLblStyle; this method stores it only for a real style.
    if (nIndex == -1)
        ClearCurLblStyle();
    else
    {
        m_nCurLblStyle = nIndex;
        CopyFigStyleToCurLbl(nIndex);
    }
    return nIndex != nOld;
}

// Kinds 2, 3 and 4 all enter mode 2 with a base number plus the current index, so figure style 5
// gives 36605. The bases lie 500 apart, so an index of 500 or more would run into the next range.
// Other kinds are passed on as the mode itself.
int CZarnDoc::ReturnToStyleMode(int nKind)
{
    IZarnShell* pShell = GetZarnShell();
    if (!pShell) return 0;
    switch (nKind)
    {
    case 2:
        return pShell->EnterUIMode(2, 36600 + m_nCurFigStyle);
    case 3:
        return pShell->EnterUIMode(2, 37600 + m_nCurLblStyle);
    case 4:
        return pShell->EnterUIMode(2, 37100 + m_nCurConStyle);
    default:
        return pShell->EnterUIMode(nKind, 0);
    }
}

// --- Services ---

int CZarnDoc::GetViewWindowCmdId(wxWindow* pWnd) const
{
    // The frame of a view is one of the window's parents (an MDI child is
    // not a top-level window on every platform, so walk the whole chain).
    for (wxWindow* pParent = pWnd ? pWnd->GetParent() : nullptr; pParent;
         pParent = pParent->GetParent())
    {
        // Counts the views afresh for each parent, so the result is 0xFF00 plus the view's place:
        // the third view gives 0xFF02. No match, or a null window, ends in 0.
        int nIndex = 0;
        for (wxList::compatibility_iterator node = GetViews().GetFirst(); node;
             node = node->GetNext(), ++nIndex)
            if (static_cast<wxView*>(node->GetData())->GetFrame() == pParent)
                return 0xFF00 + nIndex;
    }
    return 0;
}

// The application setting for old branch labels overrules the document's own flag.
bool CZarnDoc::UseOversizeTextRect() const
{
    return m_bOversizeTextRect && !ZarnSettings().EnableOldBranchLabels;
}

bool CZarnDoc::UseFullColorIcons() const
{
    return ZarnSettings().FullColorIcons || m_bFullColorIcons;
}

void CZarnDoc::ShowPendingMessage()
{
    if (m_strPendingMessage.IsEmpty()) return;
    // The text is copied and cleared before the box opens, so a call arriving while it is on
    // screen does not show the message twice. Without a shell the message is dropped.
    CString strMessage = m_strPendingMessage;
    m_strPendingMessage.Empty();
    if (IZarnShell* pShell = GetZarnShell()) pShell->MessageBox(strMessage, MB_OK | MB_ICONWARNING);
}

BOOL CZarnDoc::DeleteAutoSaveTempFile()
{
    DiagLog("STAT  CZarnDoc::DeleteAutoSaveTempFile()\n");
    if (!ZarnSettings().AutoSave) return 0;
    IZarnDocFiles* pFiles = GetZarnDocFiles();
    return pFiles ? pFiles->DeleteAutoSaveTempFile(*this) : 0;
}

BOOL CZarnDoc::AutoSave()
{
    IZarnDocFiles* pFiles = GetZarnDocFiles();
    return pFiles ? pFiles->AutoSave(*this) : FALSE;
}

// Does nothing outside lock mode. The destructor goes to the file service directly instead, so a
// file still held is released there in either mode.
void CZarnDoc::ReleaseLockFile()
{
    if (!m_bFileLockMode) return;
    if (IZarnDocFiles* pFiles = GetZarnDocFiles()) pFiles->ReleaseLockFile(*this);
}

bool CZarnDoc::OnOpenDocument(const wxString& path)
{
    IZarnDocFiles* pFiles = GetZarnDocFiles();
    // The UTF-8 buffer is a temporary that ends with this statement, so the file service must not
    // keep the pointer.
    if (!pFiles || !pFiles->OnOpenDocument(*this, path.utf8_str())) return false;
    SetDocumentSaved(true);
    return true;
}

bool CZarnDoc::OnSaveDocument(const wxString& path)
{
    IZarnDocFiles* pFiles = GetZarnDocFiles();
    if (!pFiles || !pFiles->OnSaveDocument(*this, path.utf8_str())) return false;
    SetDocumentSaved(true);
    return true;
}

bool CZarnDoc::OnCloseDocument()
{
    DiagLog("STAT  CZarnDoc::OnCloseDocument()\n");
    // The lock is given up before the base class closes the document.
    if (m_bFileLockMode) ReleaseLockFile();
    return CDocBase::OnCloseDocument();
}

bool CZarnDoc::Save()
{
    return DoFileSave() != FALSE;
}

bool CZarnDoc::SaveAs()
{
    IZarnDocFiles* pFiles = GetZarnDocFiles();
    return pFiles && pFiles->DoSave(*this, nullptr, TRUE);
}

BOOL CZarnDoc::DoFileSave()
{
    IZarnDocFiles* pFiles = GetZarnDocFiles();
    return pFiles ? pFiles->DoFileSave(*this) : FALSE;
}

BOOL CZarnDoc::OpenWithLockMode(const char* pszPath, BOOL bLockMode)
{
    IZarnDocFiles* pFiles = GetZarnDocFiles();
    if (!pFiles) return FALSE;
    // The mode is swapped for the length of the call, so code that reads m_bFileLockMode during
    // the open sees the requested one. The old mode returns whether or not the open succeeded.
    BOOL bOldMode = m_bFileLockMode;
    m_bFileLockMode = bLockMode;
    BOOL bResult = pFiles->OpenWithLockMode(*this, pszPath, bLockMode);
    m_bFileLockMode = bOldMode;
    return bResult;
}
