// CZarnDoc: one open diagram. It owns every object of the diagram through
// its lists (figures and connectors in stacking order, staples, groups), the
// tables the objects refer to, the shared picture store, its own copies of
// the program settings that travel with a diagram file, the page set-up, the
// undo buffer and the selection. Views, the file reader and writer, the
// drawing code and the editing commands all work on it. It needs no display:
// a document can be made, filled, emptied and destroyed in a test.
//
// Members are listed in the order of the diagram's document record; the
// comment after a member gives its file key where the writer stores one.
#pragma once

#include "editor/model/objects/group_list.h"
#include "editor/model/common/library.h"
#include "editor/text/line_spacing.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/layout/page_setup_types.h"
#include "editor/model/common/serial_stamp.h"
#include "editor/model/style_edits/style_buttons.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/undo_api.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/global_memory.h"
#include "platform/ui/toolkit/doc_base.h"

#include <memory>
#include <vector>

class CFile;
class CFigure;
class CShadowEffect;
class CFigure;
class CConnector;
class CConsAtFigIndex;
class CTextExtentMemo;
class CStaple;
class CConPtList;
class CWaypointPath;
class CPointArray;
struct CShapedConChain;
struct CConAttribs;
struct CFigAttribs;
struct CFigPropMask;
struct CConPropMask;
class CFigStyle;
class CConStyle;
class CFigStylesLibrary;
class CConStylesLibrary;
class CFigSymbolsLibrary;
class CEndSymbolsLibrary;
class CGroup;
class CGraphicList;
class CFigure;
class CConnector;
class wxWindow;

// Size of a new undo buffer and the step of its growth.
constexpr int kUndoBlockSize = 0x40000;

// Allocation steps of CZarnDoc::InitializeDocument, in order.
enum DocInitStep : int
{
    DOCINIT_UNDOBUFFER = 0,
    DOCINIT_OBJLIST,
    DOCINIT_SELLIST,
    DOCINIT_STAPLELIST,
    DOCINIT_GRAPHICLIST,
    DOCINIT_GROUPLIST,
    DOCINIT_MOVESET,
};

class CZarnDoc : public CDocBase, public ISymbolUsers, public IStyleUsers
{
    wxDECLARE_DYNAMIC_CLASS(CZarnDoc);

public:
    CZarnDoc();
    ~CZarnDoc() override;

    // Allocates and constructs a document; NULL when memory runs out or the
    // document could not be initialised (it is then destroyed again).
    static CZarnDoc* CreateObject();

    // Tests set this to make one allocation step of InitializeDocument run
    // out of memory (the step's DocInitStep value; -1 for none).
    static int s_nFailInitStep;

    // --- Life cycle ---
    // 1 on success; 0 when the undo buffer or one of the six lists cannot be
    // created (the lists made before stay, the rest stay NULL).
    int InitializeDocument();
    // True when InitializeDocument made every list and the undo buffer.
    bool IsInitialized() const;
    void ResetSerializeOptions();
    bool DeleteContents() override;
    // Refuses (and so fails the document's creation) when initialisation failed.
    bool OnCreate(const wxString& path, long flags) override;
    bool OnNewDocument() override;
    void SetPathName(const char* pszPath, BOOL bAddToMRU = TRUE) override;
    BOOL OnNewEmbedding(IStorage* pStorage) override;
    BOOL OnSaveEmbedding(IStorage* pStorage) override;
    CDocItem* OnGetEmbeddedItem() override;
    void* CreateInPlaceFrame(void* pParentWnd) override;

    bool IsModified() const override { return m_bModified != 0; }
    void SetModifiedFlag(BOOL bModified = TRUE) override;

    // Opening, saving and closing the document's file, carried out by the
    // file layer (nothing is read or written without one installed).
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;
    bool OnCloseDocument() override;
    // Save: the document's own file, or Save As when it has none or its
    // file can only be read. SaveAs asks for a name first.
    bool Save() override;
    bool SaveAs() override;
    BOOL DoFileSave();

    // --- Loading and renumbering (zarn_doc_postload.cpp) ---
    // A figure joins the object list as a copy (its picture goes with it,
    // counted in the graphics store); the next object id rises above its id.
    // FALSE, nothing added, when memory runs out.
    BOOL AddLoadedFigure(CFigure& loaded);
    // A finished "Figure" or "Connector" record of the file reader joins the
    // object list itself, no copy made, and the pointer is left empty (a
    // figure's picture is counted in the graphics store); the next object id
    // rises above its id. FALSE, the pointer untouched, when memory runs out.
    BOOL TakeLoadedFigure(std::unique_ptr<CFigure>& loaded);
    BOOL TakeLoadedConnector(std::unique_ptr<CConnector>& loaded);
    // After every load: ids into pointers, broken staples dropped, connector
    // ends recomputed, the selection's move set and the page rectangles
    // rebuilt, staples re-placed, then the consistency check with repairs
    // (its message 863 only in diagnostics mode). Not modified afterwards.
    void PostLoad();
    // Mode 0 (before a save): empties the undo buffer, drops unused symbols
    // and numbers objects, staples and groups from 1 in list order. Mode 1
    // (after a paste): only the entries added since keep no old place; unused
    // connector-made connection points go. Returns the check's result.
    int RenumberIDs(int nMode);
    // Before a save: the connection points of every figure style and figure
    // with a list of its own are numbered from 1 in list order, and each
    // connector end keeps the point it had under its new number.
    void NormalizeConPtIds();
    // Every list stores the ids of what its entries point to.
    void StoreAllIds();
    // Checks that ids, pointers, counts and counters agree; 1 when all do.
    // Passing pCode switches the repairs on; the code and values of the last
    // failure come back through the parameters given.
    int ValidateConsistency(int* pCode, int* pV1, int* pV2, int* pV3);
    // Reads the file in style-reference mode (only named styles change).
    BOOL LoadStyleReference(const char* pszPath);
    // Before a save: equal entries of each figure text's colour and font
    // tables become one and the words follow; other texts stay as they are.
    void RewriteFigureTexts();
    // After a Copy Styles import: every figure and connector bound to its
    // style takes the style's present look again.
    void ReapplyFigStyles();
    void ReapplyConStyles();

    // --- Insert cascade (insert_cascade.cpp) ---
    // Objects put in without a mouse position go to the centre of what the
    // active view shows and, one after the other, step diagonally on from it.
    // The next point handed out is pt.
    void StartInsertCascade(CPoint pt);
    void GetNextInsertPoint(CPoint& pt);

    // --- Style-bar button lists and style menus (zarn_doc_style_lists.cpp) ---
    // A kind's button list from its table's styles with a button, with the
    // document's columns and height of that kind.
    void FillLabelButtons();
    void FillFigureButtons();
    void FillConnectorButtons();
    // After a plain file read: stored lists resolved (missing names kept),
    // the others built from the tables; then the styles' flags from the
    // lists and the label menu measured.
    void FixupStyleListsAfterLoad();
    // The styles' HasButton and InMenu from the defined and built lists,
    // and the document's button columns and heights from the lists.
    void SyncStyleFlagsFromLists();
    // Brings the six lists after the styles' flags and categories; pbChanged
    // (may be NULL) is set when a button list gained or lost an entry.
    void SyncStyleLists(BOOL* pbChanged);
    // Keeps the button lists and bar width as they are before the first
    // customisation; 1 when the backup was taken now.
    int BackupStyleBarLayout();
    // Puts the backed-up lists and width back; whether anything was.
    BOOL RestoreStyleBarLayout();
    BOOL SwapFigStyleButtons(int nStyleA, int nStyleB);
    BOOL SwapConStyleButtons(int nStyleA, int nStyleB);

    // --- Undo buffer and step state (the steps themselves: undo_api.h) ---
    int InitUndoBuffer();
    void FreeUndoBuffer();
    void ClearUndoBuffer();
    void ClearUndo() { ClearUndoBuffer(); }
    void SuspendUndo() { m_bUndoSuspended = TRUE; }
    void ResumeUndo() { m_bUndoSuspended = FALSE; }
    bool IsUndoStepOpen() const { return m_nUndoCode >= 0; }
    bool NoUndoStepOpen() const { return !IsUndoStepOpen(); }
    bool IsUndoStepFailed() const { return m_nUndoCode == -2; }
    // The open step code, which becomes -1 (unless undo is suspended).
    int TakeUndoStepCode();
    bool CanUndo() const;
    int UndoEndStep();
    int UndoContinueLastStep(int nCode);
    int GetLastUndoStepCode(const BYTE* pPos, int* pSize);
    int GetLastUndoStep(int* pSize) { return GetLastUndoStepCode(m_pUndoWrite, pSize); }
    void DropOldestUndoStep();
    void DropLastUndoStep();

    // --- Adding objects to the lists ---
    // Append to the list's tail, count, mark modified; 0 (nothing changed)
    // when memory runs out or for NULL.
    int AppendFig(CDiagramObject* pFig);
    int AppendCon(CDiagramObject* pCon);
    int AppendStaple(CDiagramObject* pStaple);
    int AppendGroup(CGroup* pGroup);
    // The same after the undo record that lets Undo remove the object again;
    // 0, appending nothing, when UndoLog refuses.
    int AddFig(CDiagramObject* pFig);
    int AddCon(CDiagramObject* pCon);
    int AddStaple(CDiagramObject* pStaple);
    int AddGroup(CGroup* pGroup);
    // The same with a new identifier from the object's counter; the counter
    // moves on even when the add fails, so identifiers are never reused.
    int AddFigWithNewId(CDiagramObject* pFig);
    int AddConWithNewId(CDiagramObject* pCon);
    int AddStapleWithNewId(CDiagramObject* pStaple);
    int AddGroupWithNewId(CGroup* pGroup);

    // Clears the work mark of every object, staple and group when marks were
    // set; 0 when nothing was marked.
    int ClearObjectMarks();

    // --- Creating, copying, deleting and cutting objects, repainting and
    // deselecting them, joining at junctions, bounds, properties and
    // shadow settings (zarn_doc_objects.cpp, zarn_doc_props.cpp,
    // zarn_doc_shadow.cpp) ---
    // Adds a new figure (inside its own step when nCode is not -1) and
    // selects it where the program asks for that; NULL, leaving no trace in
    // the undo history, when it cannot be added.
    CFigure* InsertNewFig(int nCode, CFigure* pFig, BOOL bNoSelect, BOOL bAutoLabel,
                          const char* pszLabelText, BOOL bLabel);
    CFigure* CreateJunctionFig(int x, int y, BOOL bAutoDelete);
    CConnector* CreateConnector(CFigure* pFig1, CFigure* pFig2, int nConPt1, int nConPt2,
                                CPoint pt1, CPoint pt2, const CConAttribs& attribs, int nStyle);
    // Copies with a new identifier (offset -1) or the source's plus the offset.
    CFigure* AddCopyOfFig(CFigure* pFig, int nIdOffset);
    CConnector* AddCopyOfCon(CConnector* pCon, int nIdOffset);
    CStaple* AddCopyOfStaple(CStaple* pStaple, int nStapleIdOffset, int nObjIdOffset);
    // A copy just in front of the connector in the stacking order.
    CConnector* DuplicateCon(CConnector* pCon);
    // Without undo: the object leaves every list and every link to it is cut.
    int DeleteFig(CFigure* pFig, BOOL bRepaint);
    int DeleteCon(CConnector* pCon, BOOL bRepaint, BOOL bKeepConPts, BOOL bKeepJunctions);
    void DeleteStaple(CStaple* pStaple);
    // With undo (nOrder -1: the object's present 1-based list position).
    int CutFig(CFigure* pFig, int nOrder);
    int CutCon(CConnector* pCon, BOOL bKeepConPts, BOOL bKeepJunctions, int nOrder);
    int CutStaple(CStaple* pStaple, int nOrder);
    // A grouped object first leaves its groups; then CutCon or CutFig.
    int CutObj(CDiagramObject* pObj, int nOrder);
    void UnlinkFig(CFigure* pFig);
    void UnlinkCon(CConnector* pCon);
    void UnlinkStaple(CStaple* pStaple);
    void RestyleConChain(CFigure* pJunction);
    // Program-wide state of a cascading cut: while it runs, DeleteCon marks
    // a junction it would join away and sets joins pending instead.
    static BOOL s_bCascadeCutRunning;
    static BOOL s_bJoinsPending;
    // Removes a connection point made for connectors once none uses it.
    int ReleaseConPt(CFigure* pFig, int nConPt);
    void InvalidateObj(CDiagramObject* pObj);
    int InvalidateConsAtFig(CFigure* pFig);
    void RecalcConsAtFig(CFigure* pFig);

    // --- Move set and staple upkeep (zarn_doc_moveset.cpp) ---
    // Rebuilds m_pMoveSet from the selection: lock flags per object, fixed
    // horizontal/vertical connectors passing movement on to the figures at
    // their other ends; returns the number of objects in the move set.
    int BuildMoveSet(CObjList* pSelList, CObjList* pObjList, BOOL bKeepConsLocked, BOOL bEnclosing);
    // Re-places pins and tied labels whose objects changed, keeps each label
    // or pin directly in front of its owner and drops broken staples; returns
    // the last re-placement's result, 0 while updates are suspended.
    int UpdateStaples(BOOL bRecordOffsets);
    // Set while geometry is scaled wholesale: UpdateStaples does nothing.
    static BOOL s_bSuspendStapleUpdates;
    // Moves pObj to directly in front of the object at 0-based z-order index
    // nFront (recording UDOC_OBJORDER for pRecordFor first); true when it was
    // there already or was moved, false when the record was refused.
    bool KeepObjInFrontOfIndex(CDiagramObject* pObj, CDiagramObject* pRecordFor, int nFront);
    void DeselectFig(CFigure* pFig, BOOL bRepaint);
    void DeselectCon(CConnector* pCon, BOOL bRepaint);
    int GetConsAtFig(CFigure* pFig, CConnector*& pCon1, CConnector*& pCon2);
    BOOL HasConBetween(CFigure* pFigA, int nConPtA, CFigure* pFigB, int nConPtB, BOOL bSkipDragged);
    BOOL IsRemovableJunction(CFigure* pJunction, BOOL bRelaxed, BOOL bUseUnselected);
    CConnector* JoinCons(CConnector* pCon1, CConnector* pCon2, BOOL bFixLabelPos);
    int JoinConsAtJunction(CFigure* pJunction);
    int MoveStapleTo(CStaple* pStaple, CDiagramObject* pObj, int nOption);
    // 0 when the size record cannot be written.
    int SetFigBounds(CFigure* pFig, const RECT& rect, BOOL bKeepSnapshots = FALSE);
    int ApplyFigProps(CFigure* pFig, const CFigAttribs* pAttribs, int x, int y, int nWidth,
                      int nHeight, int nStyle, const char* pszText, const char* pszTextInits,
                      const CConPtList* pConPts, const CFigPropMask& mask, BOOL bSectors,
                      BOOL bIncludeGrouped);
    // nKind: 0 figures, 1 labels, 2 both.
    int ApplyFigPropsToSelection(int nKind, const CFigAttribs* pAttribs, int x, int y, int nWidth,
                                 int nHeight, int nStyle, const char* pszText,
                                 const char* pszTextInits, const CConPtList* pConPts,
                                 const CFigPropMask& mask);
    int ApplyConnectorProps(const CConAttribs& attribs, int nStyle, const CConPropMask& mask);
    // One undo step over the selected connectors in list order; grouped ones
    // only with bIncludeGrouped. The number changed.
    int ApplyConnectorPropsToSelection(const CConAttribs& attribs, int nStyle,
                                       const CConPropMask& mask, BOOL bIncludeGrouped);
    // One connector inside the open step: 1 changed, 0 skipped (grouped, or
    // an empty mask), -1 when its undo record was refused (unchanged).
    int ApplyPropsToConnector(CConnector* pCon, const CConAttribs& attribs, int nStyle,
                              const CConPropMask& mask, BOOL bIncludeGrouped);
    // Make Same Size (zarn_doc_same_size.cpp): nHow 1 width, 0 height, 2
    // both, from the first selected ordinary figure to the other selected
    // figures that are neither labels nor junctions; one undo step.
    void MakeSameSize(int nHow);
    // Size to Text on the selected figures with text and no picture; one
    // undo step. Returns how many were left unchanged.
    int SizeSelectionToText();
    // Fits one figure to its text inside the open step (with bForce as if it
    // kept itself sized to text); its Behavior words come back as they were.
    // TRUE when it was resized.
    BOOL SizeFigToText(CFigure* pFig, BOOL bForce);
    // The selected figure whose resize handle (not the centre) lies within
    // nHandleSize of the point, walking from the back; an opaque figure that
    // holds the point ends the walk. NULL and handle 0 when none.
    CFigure* FindFigureHandleAt(int nHandleSize, int x, int y, short& nHandle);
    // The junction joins exactly two connectors that are both curved with
    // the same curvature flags (zarn_doc_curve_junction.cpp).
    BOOL IsCurveJunction(const CFigure* pFig) const;
    void ChangeShadowSettings(const CShadowEffect* pShadow);
    void SetShadowSettings(const CShadowEffect* pShadow);

    // --- Groups (zarn_doc_groups.cpp) ---
    // The copy of the group last dissolved, for Regroup (made on first use).
    CGroup* GetDissolvedGroup();
    // Copy with a new identifier (offset -1) or the offset ids, logged and
    // appended; NULL, nothing added, when that fails.
    CGroup* AddCopyOfGroup(CGroup* pGroup, int nGrpIdOffset, int nObjIdOffset);
    // Without undo: repaints, unlinks the members, removes and deletes it.
    void DeleteGroup(CGroup* pGroup);
    // Members pointing at the group point at another group holding them, or none.
    void UnlinkGroup(CGroup* pGroup);
    // With the record that brings it back (order -1: its present position).
    int CutGroup(CGroup* pGroup, int nOrder);
    // Takes the object out of every group holding it, with undo; a group left
    // with fewer than two members is cut. 0 when undo refused.
    int RemoveFromGroups(CDiagramObject* pObj);
    // 1-based positions in the group list; NULL when equal or out of range.
    CGroup* MoveGroupToIndex(int nFrom, int nTo);
    void InvalidateGroup(CGroup* pGroup);
    void DissolvedGroupRemoveMembers();
    bool CanGroupSelection() const;
    bool CanUngroupSelection() const;
    void OnGroup();
    void OnUngroup();
    void OnUngroupAll();
    void OnRegroup();
    bool DissolveSelectedGroups();
    // Completes the marks of a new group: whole connector chains with their
    // labels and junctions, only between marked figures; labels follow what
    // they are tied to.
    void ExtendGroupMarks();
    void SelectGroup(CGroup* pGroup, BOOL bRepaint);
    BOOL DeselectGroup(CGroup* pGroup, BOOL bRepaint);
    CDiagramObject* GetFrontMember(CGroup* pGroup) const;
    CDiagramObject* GetBackMember(CGroup* pGroup) const;
    // The first selected group with a handle under the point (sizes in
    // document units); NULL and handle 0 when none.
    CGroup* FindGroupHandleAt(CPoint pt, int nHandleSize, int& nHandle) const;
    // Nonzero when the selection holds grouped objects; nAnswer tells whether
    // changes apply to grouped objects (asked or remembered).
    int AskApplyToGroups(int& nAnswer);
    // Selection from the objects' selected flags, each with what belongs to
    // it (chains through junctions, whole groups); used after Undo.
    void RebuildSelection();

    // --- Stacking order, flipping, end symbols, texts (zarn_doc_order.cpp) ---
    // 1-based positions; NULL, nothing moved, when equal or out of range.
    CDiagramObject* MoveObjToZPos(int nFrom, int nTo, BOOL bRepaint);
    CDiagramObject* MoveStapleToIndex(int nFrom, int nTo);
    // Group member nodes stop pointing at an object about to be deleted.
    void DropFromGroupMembers(CDiagramObject* pObj);
    // With undo; 0 when a record cannot be written (nothing changes).
    int FlipConnector(CConnector* pCon, BOOL bGroupedAllowed);
    int SetConEndSymbol(CConnector* pCon, int nEnd, int nSymbol);
    // True when the text (of the section, -1 the whole) changed.
    bool SetFigText(CFigure* pFig, const char* pszText, const char* pszInits, int nSection);
    int SetFigTextRotation(CFigure* pFig, int nRotation, BOOL bGroupedAllowed);
    // Deselects every selected object (from the newest) and then every
    // selected group; nothing when no object is selected.
    void ClearSelection(BOOL bRepaint);

    // --- Selection, marking for selection, counts and hit tests
    // (zarn_doc_select.cpp, zarn_doc_hit.cpp) ---
    // Modes: 1 replace (clear first), 2 add, 3 toggle.
    void AddFigToSel(CFigure* pFig, int nMode, BOOL bRepaint);
    void AddConToSel(CConnector* pCon, int nMode, BOOL bRepaint);
    void AddObjToSel(CDiagramObject* pObj, int nMode, BOOL bRepaint);
    void AddGroupToSel(CGroup* pGroup, int nMode, BOOL bRepaint);
    // 0 when nothing was selected; else the size of the rebuilt move set.
    int DeselectAll();
    void SelectFigure(CFigure* pFig, int nMode, BOOL bSuspend, BOOL bMoveSetOption);
    void SelectConnector(CConnector* pCon, int nMode, BOOL bSuspend, BOOL bEndFigs);
    // Rubber band: whole ungrouped objects and whole groups inside.
    void SelectObjsInRect(const RECT& rect, int nMode);
    void SelectAll();
    int PrepareSelectionMove();
    // Cascade marks for selection: a figure brings the chains through its
    // junctions and its groups, a connector its chain through pass-through
    // junctions (with bEndFigs the junctions at its ends), a group its members.
    void MarkFigAndRelated(CFigure* pFig, int nMode, BOOL bUnmark);
    void WalkConChain(CConnector* pCon, int nMode, BOOL bEndFigs, BOOL bUnmark);
    void MarkGroupMembers(CGroup* pGroup, int nMode);
    void SelectMarkedObjs(int nMode);
    int GetObjCount() const;
    int GetConCount() const;
    int GetSelectedCount() const;
    int GetSelectedFigCount() const;
    int CountSelectedLabels() const;
    // Filters and group modes 0 (skip grouped), 1 (any), 2 (prefer ungrouped).
    CFigure* GetSelectedFig(int nFilter, int nGroupMode, int* pCount = nullptr);
    int CountSelectedFigs(int nFilter, int nGroupMode);
    CConnector* GetSelectedCon(int nFilter, int nGroupMode, int* pCount = nullptr);
    int CountSelectedCons(int nFilter, int nGroupMode);
    CDiagramObject* GetSelectedObj(int nFilter, int nGroupMode, int* pCount = nullptr);
    CFigure* GetFirstSelectedFig() const;
    // Independently movable units of the selection (a group counts once).
    int CountMovableSelection(BOOL bLabels, BOOL bConLabels);
    int CountMovableSelForAlign() { return CountMovableSelection(TRUE, TRUE); }
    int CountMovableSelForSpacing() { return CountMovableSelection(TRUE, FALSE); }
    BOOL HasSelectedConAt(const CFigure* pFig) const;
    // Hit tests walk from the front (tail) of the object list.
    CFigure* FindFigAt(int x, int y, int nTol, BOOL bSkipDragged, BOOL bSkipMoving,
                       const CDiagramObject* pSkip, int nStyleFilter, BOOL bFeedbackRect,
                       BOOL bSkipBoxes);
    CDiagramObject* FindObjAt(int x, int y, int nTol, BOOL bSkipDragged, int nStyleFilter,
                              BOOL bFeedbackRect, BOOL bSkipBoxes, CPoint* pHit, BOOL bConEnds);
    CConnector* FindConAt(int x, int y, int nTol, BOOL bSkipDragged, CPoint* pHit);
    CConnector* FindSelectedConEndAt(int x, int y, int& nEnd, int nTol);
    int FindConEndAt(int x, int y, int nTol, CFigure*& pFig, CConnector*& pCon);
    // Mode 0 every object of the list (m_pObjList for NULL), 1 the selected
    // ones of m_pSelList, 2 those with the work mark; returned by value.
    CRect GetObjSetRect(int nMode, int nDrawMode, int nExtra, CObjList* pList, BOOL bSkipHidden);

    // --- Staple list upkeep and finders (zarn_doc_staples.cpp) ---
    // Every staple takes new snapshots of its connector and figures.
    void RefreshAllStapleSnapshots();
    // Every staple tying the figure (as first or second figure) takes a new
    // snapshot of it; NULL: every staple of both its figures.
    void RefreshStapleSnapshotsOf(CFigure* pFig);
    // Ties the label to the connector at the point, its anchor at the label
    // centre given, and adds the staple with a new identifier; NULL (the
    // label left untied) when the staple cannot be made or added.
    CStaple* AddConLabelStaple(CConnector* pCon, CPoint pt, CFigure* pLabel, CPoint ptLabelCentre);
    // A connector or lateral label moves to pCon (or stays on its own),
    // directly in front of that connector's chain, at the point; then the
    // staples are updated. 0 when the staple is no such label or the move is
    // refused (pCon already has a label, an undo record was refused).
    int SlideStapleTo(CStaple* pStaple, CConnector* pCon, CPoint pt);
    // Finders over the staple list with the strict kind tests.
    CStaple* GetConLabelStaple(const CConnector* pCon) const;
    CStaple* GetLatLabelStaple(const CConnector* pCon) const;
    CStaple* GetConOrLatStaple(const CConnector* pCon) const;
    CStaple* FindPinStapleOfOwner(const CFigure* pOwner) const;
    CStaple* FindPinStapleOfPin(const CFigure* pPin) const;
    // The pin staple tying the two figures, in either order.
    CStaple* FindPinStapleBetween(const CFigure* pFigA, const CFigure* pFigB) const;
    BOOL HasPinBetween(const CFigure* pFigA, const CFigure* pFigB) const;
    // The n-th (from 0) figure-label staple of the owner.
    CStaple* GetFigLabelStaple(const CFigure* pOwner, int n) const;
    int CountFigLabels(const CFigure* pOwner) const;
    // The owner's figure-label staple at standard position 1..12.
    CStaple* FindFigLabelAt(const CFigure* pOwner, int nPos) const;
    CStaple* FindFlowLabelStaple(const CConnector* pCon, const CFigure* pFig, int nSide) const;
    // Cuts every flow-label staple of the figure and connector and, with
    // bDeleteLabels, their label figures; returns the number of staples cut.
    int RemoveFlowLabels(CFigure* pFig, CConnector* pCon, BOOL bDeleteLabels);
    // The flow labels of the figure and connector change to the new
    // connector and/or the new figure (NULL keeps that one); returns the
    // number of staples rewired, stopping at a refused undo record.
    int RewireFlowLabelCon(CFigure* pFig, CConnector* pOldCon, CConnector* pNewCon);
    int RewireFlowLabelFig(CFigure* pFig, CConnector* pCon, CFigure* pNewFig);
    int RewireFlowLabel(CFigure* pFig, CConnector* pCon, CConnector* pNewCon, CFigure* pNewFig);

    // --- Jogs of connector lines over the connectors drawn before them
    // (zarn_doc_jogs.cpp) ---
    // Fills the jog list (points and their segment indexes, at most nMax) for
    // a drawn line of n points: its crossings with connectors drawn before it
    // (m_bDrawnInChain set), except near its ends (start and end trims), near
    // inner corners (curve mode 0 or more) and on visible end symbols, and
    // spaced nGap + 2R apart on a segment. nCount is 0 without jogs.
    void FindConnectorJogs(const POINT* pLine, int n, POINT* pJogs, int& nCount, int* pSegments,
                           int nMax, int nGap, int nStartTrim, int nEndTrim, int nCurveMode);

    // --- Marking passes and cascading cut (zarn_doc_cut.cpp) ---
    void BeginMarking();
    // Modes other than 0 and 2 spread marks to whole groups and staples.
    void EndMarking(int nMode);
    void SaveMarks();
    void RestoreMarks();
    int CountMarkedObjs() const;
    void ClearDragFlags();
    void MarkForCut(CFigure* pFig, BOOL bCutCons);
    void MarkConForCut(CConnector* pCon, BOOL bCutCons);
    void MarkConsAtFigForCut(CFigure* pFig, BOOL bCutCons);
    void MarkLoopConsForCut(CFigure* pFig);
    // Nonzero when it marked something or the container is grouped.
    int MarkEnclosed(CFigure* pFig, int nEnclosing);
    void MarkSelectionForCut();
    void MarkSelectionChains(int nMode);
    void CutCascadedObjs();
    void CutReplacingObjs();
    void CutObjCascading(CDiagramObject* pObj);
    void MarkStaplesForCut(CDiagramObject* pObj);
    CStaple* FindPinStaple(const CFigure* pPin, const CFigure* pOwner) const;
    // Whether the connector leads from the figure back to it (or to a figure
    // pinned to it) through pass-through junctions.
    BOOL IsConLoopToFig(CFigure* pFig, CConnector* pCon);
    static BOOL s_bSelectionCutMarking;

    // --- Moving the move set (zarn_doc_move.cpp) ---
    void PrepareObjMove(CDiagramObject* pObj, BOOL bKeepConsLocked);
    void ClampMoveOffset(CPoint& offset) const;
    CDiagramObject* GetSingleMovingObj() const;
    CConnector* FindNearestCon(int x, int y);
    int MoveObjs(CObjList* pList, int dx, int dy, BOOL bReleaseSnaps, int nLabelSnap);
    int MoveSelection(int dx, int dy, BOOL bReleaseSnaps, int nLabelSnap);
    void RecalcAllCons();

    // --- Stacking order commands (zarn_doc_order.cpp) ---
    void OnFront();
    void OnBack();
    void OnFrontOne();
    void OnBackOne();
    void BringToFront();
    void SendToBack();
    void BringForwardOne();
    void SendBackOne();
    void BringObjToFront(CDiagramObject* pObj, BOOL bRepaint);
    CDiagramObject* FindOverlappingNeighbour(CDiagramObject* pObj, BOOL bForward);
    int GetMinZIndexOfPath(const CWaypointPath& path) const;
    BOOL IsCoveredByObjAbove(CFigure* pFig, int nExtra);

    // Writes the object and staple lists to the diagnostics log.
    void DumpObjects();

    // --- Tables and current styles ---
    CFigStylesLibrary* GetFigStyles() const { return m_pFigStyles.get(); }
    CConStylesLibrary* GetConStyles() const { return m_pConStyles.get(); }
    CFigSymbolsLibrary* GetFigSymbols() const { return m_pFigSymbols.get(); }
    CEndSymbolsLibrary* GetEndSymbols() const { return m_pEndSymbols.get(); }
    int GetCurFigStyle() const { return m_nCurFigStyle; }
    int GetCurConStyle() const { return m_nCurConStyle; }
    int GetCurLabelStyle() const { return m_nCurLblStyle; }
    // Nonzero when the index differs from the previous one.
    int SetCurFigStyle(int nIndex);
    int SetCurConStyle(int nIndex);
    int SetCurLblStyle(int nIndex);
    void ClearCurFigStyleBinding();
    void ClearCurConStyleBinding();
    void ClearCurLblStyle();
    int ReturnToStyleMode(int nKind);

    // --- Which table entries the objects use (figures, labels, connectors
    // of the object list); the tables ask while they merge and purge ---
    bool IsFigSymbolUsed(int index) override;
    void ShiftFigSymbolIndexes(int deleted) override;
    void ReplaceFigSymbolIndex(int oldIndex, int newIndex) override;
    bool IsEndSymbolUsed(int index) override;
    void ShiftEndSymbolIndexes(int deleted) override;
    bool IsFigStyleUsed(int index) override;
    bool IsConStyleUsed(int index) override;
    void OnFigStyleDeleted(int index, bool bBefore) override;
    void OnConStyleDeleted(int index) override;
    // A picture's use in the document's graphics store: registering shares
    // an equal stored picture (the handle is then replaced and the duplicate
    // freed); unregistering drops a use and frees the picture with its last.
    // RegisterGraphic answers 0 when the picture could not be counted.
    void UnregisterGraphic(int type, DWORD handle) override;
    int RegisterGraphic(int type, DWORD& handle);
    // Rebuilds the graphics store from the pictures of the figure styles and
    // picture figures after a load; equal pictures end up sharing the first
    // one's handle and the duplicates are freed.
    void ReconstructGraphicsList();
    CGraphicList* GetGraphicList() const { return m_pGraphicList; }

    // --- Services for other parts of the program ---
    int GetViewWindowCmdId(wxWindow* pWnd) const;
    void GetShadowSettings(CShadowEffect* pShadow) const;
    int GetFigMarginLeft() const { return m_nFigMarginMode == 1 ? m_nFigMarginLeft : 12; }
    bool UseOversizeTextRect() const;
    bool UseFullColorIcons() const;
    void ShowPendingMessage();
    int GetPosterCols() const { return m_nPosterCols; }
    int GetPosterRows() const { return m_nPosterRows; }
    void GetPosterRect(CRect& rect) const { rect = m_rectPoster; }
    void GetMarginsRect(CRect& rect) const { rect = m_rectMargins; }
    // --- Page set-up (zarn_doc_page.cpp) ---
    // The default page set-up: letter paper, portrait, one page, margins 128.
    void InitPageSetup();
    // Page, printable, poster and margins rectangles from the paper,
    // orientation, grid and margins, without checking them.
    void RecalcPageRects();
    // Checks the page set-up at its checkpoints; with bRepair each fault is
    // mended. FALSE when anything was invalid.
    BOOL SetPageValidate(BOOL bRepair);
    // Validation with repair.
    BOOL SetPageUpdate() { return SetPageValidate(TRUE); }
    // Makes the stored printer settings agree with the printer (through the
    // installed service): 0 no printer, 1 they stand, 2 the page set-up
    // changed with them.
    int SetPageRealizePrinter();
    // Sets the poster grid and validates the page set-up.
    BOOL SetPosterGrid(int nRows, int nCols);
    // The margins rectangle from the poster and the page margins.
    void RecalcMarginsRect();
    // The printable rectangle of page n of the poster (across, then down).
    CRect GetPageRect(int nPage) const;
    // Page and printable size of the document's paper; FALSE when unknown.
    BOOL GetPaperDimensions(int& nPageW, int& nPageH, int& nPrintW, int& nPrintH) const;
    // The largest poster grid for the document's paper.
    void GetMaxRowsCols(int& nRows, int& nCols) const;
    // TRUE when there are no objects or all lie inside the margins rectangle.
    BOOL ObjectsWithinMargins();

    // The figure whose reshape handle lies under pt (a square of side nSize
    // around each handle of a selected figure), walking from the front; an
    // opaque figure hides the handles behind it. NULL and nHandle -1 when
    // none (figure_reshape.cpp).
    CFigure* FindReshapeHandleAt(CPoint pt, int nSize, int& nHandle);
    // One undo step (UDMAC_RESHAPE) that gives the figure the symbol
    // nNewSymbol (the private copy a drag reshaped); nothing when the index
    // names no symbol. Text sectors take the document's margins again.
    void CommitReshape(CFigure* pFig, int nNewSymbol, BOOL bChangesOutline);
    // Moves reshape handle nHandle to pt inside an undo step the caller
    // opened, limited by the sectors' text but sector nSector's; FALSE (the
    // figure keeps its shared symbol) when the handle has no position, is
    // there already, or the limit or the reshape refuses.
    BOOL MoveReshapeHandle(CFigure* pFig, int nHandle, CPoint pt, int nSector);
    // Stretches the figure's own copy of its symbol from figure size a to b
    // so that text sector nSector takes the growth, with undo records; FALSE
    // (shared symbol kept) when the region is refused (sector_stretch.cpp).
    BOOL StretchFigureSector(CFigure* pFig, int nSector, SIZE a, SIZE b);

    // --- Figure text margins (left, right, top, bottom, each to its side) ---
    // Insets the text boxes of one figure's symbol from their sectors by the
    // margins (each at least 1) and fits the figure to its text; 0 when the
    // figure takes no margins (no text sectors, picture, junction...).
    int ApplyFigMarginsToFigure(CFigure* pFig, int nLeft, int nRight, int nTop, int nBottom);
    // Stores the margins as they are and applies them to every figure and,
    // with bStyles, to every figure style but the label styles.
    void ApplyFigMargins(int nLeft, int nRight, int nTop, int nBottom, BOOL bStyles);
    // The user's setter: one undo step; margins below 1 become 1. 0 when the
    // undo record was refused and the change was taken back.
    int SetFigMargins(int nLeft, int nRight, int nTop, int nBottom, BOOL bStyles);

    // --- Fitting figures to their text and label gaps (zarn_doc_fit.cpp,
    // zarn_doc_label_spacing.cpp) ---
    // Resizes the figure to its text (margins left, right, top, bottom or
    // NULL) with an undo record, re-routes its connectors and re-places its
    // staples; 0 when nothing changed or the record was refused.
    int FitFigToText(CFigure* pFig, int nMode, BOOL bRepaint, const int* pMargins);
    // Re-places the stapled labels for the present label gaps after they
    // were the given old ones.
    void ApplyLabelSpacing(int nOldFigGap, int nOldConGap);

    // Autosave copy and locked file, carried out by the file layer.
    BOOL DeleteAutoSaveTempFile();
    // One autosave (the main window's autosave timer); FALSE when none was due.
    BOOL AutoSave();
    void ReleaseLockFile();
    BOOL OpenWithLockMode(const char* pszPath, BOOL bLockMode);

    // --- Label placement and label styles (zarn_doc_labels.cpp) ---
    // The rectangle of a figure label of the given size at position 1..12
    // around the owner, at the gap (or the document's figure gap); false
    // for no owner or another position.
    BOOL CalcFigLabelRect(const CFigure* pOwner, CSize size, int nPos, CRect& rect, int nGap) const;
    BOOL CalcFigLabelRectSpaced(const CFigure* pOwner, CSize size, int nPos, CRect& rect) const;
    // The two places of a flow label beside a connector where it enters
    // the figure's area, with their alignment codes (0..8); false for a
    // missing object, a junction figure or no crossing.
    BOOL CalcFlowLabelRects(const CConnector* pCon, const CFigure* pFig, CSize size, int nFigGap,
                            int nConGap, CRect& rect1, CRect& rect2, int& nCode1,
                            int& nCode2) const;
    // The label-to-figure and label-to-connector gaps.
    void GetLabelSpacing(int& nFigGap, int& nConGap) const;
    int GetCurLabelStyleIndex() const { return m_nCurLblStyle; }
    int GetAutoLabelStyleIndex() const;
    int GetConLabelStyleIndex() const;
    int GetFlowLabelStyleIndex() const;
    // Sizes (width, height) of new labels of each kind from their styles.
    CSize GetNewLabelSize();
    CSize GetConLabelSize();
    CSize GetFlowLabelSize();
    CSize GetLatLabelSize();
    CSize GetFigLabelSize();

    // --- Connector chains and shaped connector paths (zarn_doc_con_chain.cpp) ---
    // The other connector of the pass-through junction at an end of pCon
    // (a missing link of the junction is found and repaired); NULL without
    // one. With bSameEnd also NULL when the other connector meets the
    // junction with the same end number.
    CConnector* GetConBeyondJunction(int nEnd, CConnector* pCon, BOOL bSameEnd = FALSE);
    // The points of the chain of connectors joined through pass-through
    // junctions that holds pCon, from its first connector; the suppress
    // flags of the chain's two ends come back too. bForwardOnly with
    // nSteps -1 starts at pCon; nSteps >= 0 limits the walk. 1 when more
    // than one connector was added.
    int BuildConChainPath(CWaypointPath& path, CConnector* pCon, BOOL* pSuppress1, BOOL* pSuppress2,
                          BOOL bForwardOnly, int nSteps);
    int GetConChainPath(CWaypointPath& path, CConnector* pCon);
    // The z-order index of the frontmost connector of pCon's chain, pCon's
    // own index when it is in no chain; -1 for NULL or a connector not listed.
    int IndexOfConChainTop(CConnector* pCon);
    // The shaped path of pCon's chain (few subdivision levels) and where
    // pCon lies in it; FALSE for a straight connector or a shape that
    // cannot be made.
    BOOL GetShapedConChain(CConnector* pCon, CShapedConChain& chain);
    // pCon's own part of its chain's shaped path, from its end 1 to its end
    // 2, into the caller's array; the two end points for a straight connector.
    BOOL GetConPathPart(CConnector* pCon, CPointArray& part);
    // The nearest point of that part to pt, with its segment index.
    BOOL NearestOnConPath(CPoint& ptOut, CConnector* pCon, CPoint pt, int* pIndex);

    // --- Growth that keeps centre-attached connectors straight (zarn_doc_smart_growth.cpp) ---
    // With the program setting SmartGrowth on: a figure whose centre holds
    // horizontal (vertical) connectors and none at a connection point of
    // that direction keeps centred vertically (horizontally) in the pair.
    void ApplySmartGrowth(CFigure* pFig, DWORD* pFlags);

    // ===== Members, in record order =====
    BOOL m_bTemplateLoad = FALSE;    // next read is a template read for File New
    BOOL m_bPreviewOnlySave = FALSE; // next save writes only the preview block
    BOOL m_bCopyStyles = FALSE;      // next read imports only styles
    BOOL m_bStyleRefLoad = FALSE;    // next read loads style references
    BOOL m_bPasting = FALSE;         // next read is a paste into this document
    int m_nPasteIdBase = 0;
    int m_nPasteStpIdBase = 0;
    int m_nPasteGrpIdBase = 0;
    int m_nPasteSymOffset = 0;
    BOOL m_bPasteDone = FALSE;
    BOOL m_bWholeTables = TRUE;  // writer writes every table entry
    BOOL m_bAllObjects = TRUE;   // writer writes every object, else the selection
    BOOL m_bHtmlOpen = FALSE;    // opened only to be exported as HTML
    BOOL m_bNewDocument = FALSE; // set by OnNewDocument, cleared by the first view
    BOOL m_bFileLockMode = TRUE; // the file stays open while the document is
    // The file kept open in file-lock mode (owned by the file layer), and
    // whether it could only be opened for reading.
    CFile* m_pLockedFile = nullptr;
    BOOL m_bReadOnly = FALSE;
    std::unique_ptr<CShadowEffect> m_pShadow; // "ShadowEffectType", "ShadowColor", ...
    CPrinterDevice m_printer;                 // "DevMode", "DevNames"
    HGLOBAL m_hPreview = nullptr;
    // A preview picture (packed DIB) the next save writes instead of drawing
    // one; the writer frees it.
    HGLOBAL m_hKeptPreview = nullptr;
    CSerialStamp m_figStyleStamp; // change stamps of the figure, label and
    CSerialStamp m_lblStyleStamp; // connector styles; controls compare their
    CSerialStamp m_conStyleStamp; // copy to know when to rebuild
    std::unique_ptr<CFigSymbolsLibrary> m_pFigSymbols;
    std::unique_ptr<CEndSymbolsLibrary> m_pEndSymbols;
    std::unique_ptr<CFigStylesLibrary> m_pFigStyles;
    std::unique_ptr<CConStylesLibrary> m_pConStyles;
    CPoint m_ptViewOrigin{0, 0}; // "X", "Y"
    float m_fViewZoom = 100.0f;  // "Scale"
    int m_nCurFigStyle = -1;
    int m_nCurConStyle = -1;
    int m_nCurLblStyle = -1;
    std::unique_ptr<CFigStyle> m_pCurFigStyle; // working copies of the current styles
    std::unique_ptr<CConStyle> m_pCurConStyle;
    std::unique_ptr<CFigStyle> m_pCurLblStyle; // also the default font and "TextColor"
    int m_nLastEditedFigStyle = -1;
    int m_nLastEditedLblStyle = -1;
    int m_nLastEditedConStyle = -1;
    CString m_strLastEnd;                  // "LastEnd"
    int m_nLastEndLen = 0;                 // "LastEndLen"
    BOOL m_bSnapConPtsCentersEdges = TRUE; // "SnapConPtsCentersEdges"
    BOOL m_bEnableConPts = TRUE;           // "EnableConPts"
    int m_nFigLblPrimarySector = 0;        // "FigLblPrimarySector"
    // The autosave has copied the file to its ".TMP" twin since the last
    // save by the user.
    BOOL m_bAutoSaveState = FALSE;
    CLineSpacing m_lineSpacing; // "LineSpacingMode", "LineSpacingValue"
    CString m_strPendingMessage;
    std::unique_ptr<CGroup> m_pDissolvedGroup; // copy of the group last dissolved
    CPaper m_paper;                            // "Paper", "PaperLength", "PaperWidth"
    int m_nOrientation = 1;                    // "Orientation"
    int m_nPosterRows = 1;                     // "PosterRows"
    int m_nPosterCols = 1;                     // "PosterCols"
    CRect m_rectWorkspace{-16000, -16000, 16000, 16000};
    CRect m_rectPage;
    CRect m_rectPrintable; // one page's printable area, centred on the page
    CRect m_rectPoster;
    CRect m_rectMargins;
    double m_dPageMarginTop = 128.0;    // "PageMarginTop"
    double m_dPageMarginBottom = 128.0; // "PageMarginBottom"
    double m_dPageMarginLeft = 128.0;   // "PageMarginLeft"
    double m_dPageMarginRight = 128.0;  // "PageMarginRight"
    COLORREF m_crPalette[16] = {};      // "Color1" .. "Color16"
    int m_nGridX = 0, m_nGridY = 0;     // "GridX", "GridY"
    int m_nSnapX = 0, m_nSnapY = 0;     // "SnapX", "SnapY"
    int m_nCornerRadius = 0;            // "CornerRadius"
    CPoint m_ptSnapGuides[16];
    int m_nSnapGuideCount = 0;
    CStyleButtonList m_lblButtonsRestore; // "LabelButtonsRestore"
    CStyleButtonList m_figButtonsRestore; // "FigureButtonsRestore"
    CStyleButtonList m_conButtonsRestore; // "ConnectorButtonsRestore"
    CStyleButtonList m_lblButtons;        // "LabelButtons", "SBarLblHeight", "SBarLblCols"
    CStyleButtonList m_figButtons;        // "FigureButtons", "SBarFigHeight", "SBarFigCols"
    CStyleButtonList m_conButtons;        // "ConnectorButtons", "SBarConHeight", "SBarConCols"
    CLabelStyleCategoryList m_lblMenu;    // "LabelMenu"
    CFigStyleCategoryList m_figMenu;      // "FigureMenu"
    CConStyleCategoryList m_conMenu;      // "ConnectorMenu"
    BOOL m_bFullColorIcons = FALSE;       // "FullColorIcons"
    BOOL m_bLargeDropMenus = FALSE;       // "LargeDropMenus"
    int m_nConPointMarks = 0;             // "ConPointMarks"
    BOOL m_bTranspBMPs = TRUE;            // "TranspBMPs"
    COLORREF m_crTranspColor = 0xFF00FF;  // "TranspColor"
    BOOL m_bShowGrid = FALSE;             // "ShowGrid"
    BOOL m_bAlignToGrid = FALSE;          // "AlignToGrid"
    BOOL m_bAlignToGridConPts = FALSE;    // "AlignToGridConPts"
    int m_nAttachMode = 0;                // "AttachMode"
    CString m_strAutoLabelStyle;          // "AutoLabelStyle"
    CString m_strConLabelStyle;           // "ConLabelStyle"
    CString m_strFlowLabelStyle;          // "FlowLabelStyle"
    CString m_strParent;                  // "Parent"
    CString m_strTemplate;                // "Template"
    int m_nFigMarginMode = 0;             // "FigMarginMode"
    int m_nFigMarginTop = 12;             // "FigMarginTop"
    int m_nFigMarginBottom = 12;          // "FigMarginBottom"
    int m_nFigMarginLeft = 12;            // "FigMarginLeft"
    int m_nFigMarginRight = 12;           // "FigMarginRight"
    int m_nIconWidth = 16;                // "IconWidth"
    int m_nIconHeight = 16;               // "IconHeight"
    int m_nSelfReferenceRadius = 64;      // "SelfReferenceRadius"
    int m_nLabelToFigSpacing = -1;        // "LabelToFigSpacing"
    int m_nLabelToConSpacing = -1;        // "LabelToConSpacing"
    int m_nSBarWidth = 128;               // "SBarWidth"
    int m_nSBarWidthOrg = -1;             // "SBarWidthOrg"
    int m_nDefFigButtonCols = 2;
    int m_nDefLblButtonCols = 1;
    int m_nDefConButtonCols = 2;
    int m_nDefFigButtonHeight = 28;
    int m_nDefConButtonHeight = 20;
    int m_nDefLblButtonHeight = 32;
    BOOL m_bConnectorJogs = FALSE;    // "ConnectorJogs"
    int m_nConnectorJogRadius = 18;   // "ConnectorJogRadius"
    BOOL m_bJunctionDots = FALSE;     // "JunctionDots"
    BOOL m_bOversizeTextRect = FALSE; // "OversizeTextRect"

    // Undo buffer and step state.
    HGLOBAL m_hUndoBuffer = nullptr;
    BYTE* m_pUndoBase = nullptr;
    BYTE* m_pUndoWrite = nullptr;
    int m_nUndoUsed = 0;
    int m_nUndoAlloc = 0;
    int m_nUndoStepBytes = 0;
    int m_nUndoSteps = 0;
    int m_nUndoCode = -1; // -1 none, -2 the open step failed
    BOOL m_bUndoSuspended = FALSE;
    int m_nUndoStepStart = -1; // offset where the step being built began, -1 none

    CObjList* m_pMoveSet = nullptr;
    int m_nMoveLimitUp = 0;
    int m_nMoveLimitDown = 0;
    int m_nMoveLimitRight = 0;
    int m_nMoveLimitLeft = 0;
    int m_nNextId = 1;
    int m_nNextStpId = 1;
    int m_nNextGrpId = 1;
    CObjList* m_pObjList = nullptr;
    CStapleList* m_pStapleList = nullptr;
    CGroupList* m_pGroupList = nullptr;
    CGraphicList* m_pGraphicList = nullptr;
    CObjList* m_pSelList = nullptr;
    BOOL m_bSuspendRepaint = FALSE;
    // The connectors at each figure while a batch keeps them indexed
    // (cons_at_fig_index.h); null otherwise. Deleting a connector and
    // unlinking a figure keep it true.
    CConsAtFigIndex* m_pConsAtFig = nullptr;
    // The sizes of sector texts measured during one fit of a figure to its
    // text (text_extent_memo.h); null otherwise.
    CTextExtentMemo* m_pTextExtents = nullptr;
    BOOL m_bMarksSet = FALSE;
    BOOL m_bMarking = FALSE;

private:
    // Resolves the object, staple and group lists; with bKeepDanglingEnds a
    // connector end whose figure is missing keeps its stored id for the
    // consistency check to find.
    void ResolveAllIds(BOOL bKeepDanglingEnds);
    // Style and table work, kept apart so that the table code can grow it.
    void ResetCurFigStyleCopy();
    void CopyFigStyleToCur(int nIndex);
    void ResetCurConStyleCopy();
    void CopyConStyleToCur(int nIndex);
    void CopyFigStyleToCurLbl(int nIndex);
    void InitCurLabelStyle();
    void InitShadowFromSettings();
    void EmptyTables();
    void RefillBuiltInTables();
    void AddDefaultLabelStyle();
    int GetFigStyleCount() const;
    void EmptyGraphicList();
    void ClearSelectionQuietly();
    void DeleteOwnedLists();
    void DeleteOwnedSettings();

    bool m_bInitialized = false;
    // Marks saved by each level of nested marking passes (SaveMarks).
    std::vector<std::vector<CDiagramItem*>> m_markStack;
};

// The program's one insert cascade (shared by all documents): the points
// handed out since it (re)started, the offset from the visible centre, and
// the offset the last paste moved its objects by.
struct CInsertCascade
{
    int nCount = 0;
    CSize offset{0, 0};
    CSize pasteOffset{0, 0};
};
CInsertCascade& InsertCascade();
// The next object goes to the visible centre again.
void ResetInsertCascade();
// No paste has moved objects since the cascade (re)started.
BOOL IsInsertCascadeAtStart();
