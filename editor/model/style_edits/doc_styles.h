// Editing a document's style tables: adding, replacing, masked edits of one
// or every style of a kind, renaming and deleting figure, label and
// connector styles, and bringing the objects bound to a style along. None
// is an undo step: each empties the document's undo buffer. The style bar
// and the toolbar style pickers hear of changes through the shell
// (IZarnShell), the style menus through the kinds' change stamps. They take
// the document as their first argument.
#pragma once

#include "platform/base/win_types.h"

class CZarnDoc;
class CFigure;
class CConnector;
class CFigStyle;
class CConStyle;
class CConPtList;
struct CFigAttribs;
struct CConAttribs;
struct CFigStyleMask;
struct CConStyleMask;

// The style-only flags of CFigStyleMask, by position.
enum : int
{
    FSMASK_HASBUTTON = 0,
    FSMASK_CATEGORY,
    FSMASK_INMENU,
    FSMASK_CONPTS,
    FSMASK_HEIGHT,
    FSMASK_WIDTH,
    FSMASK_DESCRIPTION,
    FSMASK_DEFAULTTEXT,
    FSMASK_AUTOLABEL,
    FSMASK_AUTOLABELTEXT,
};

// The style-only flags of CConStyleMask, by position.
enum : int
{
    CSMASK_HASBUTTON = 0,
    CSMASK_CATEGORY,
    CSMASK_INMENU,
    CSMASK_DESCRIPTION,
    CSMASK_AUTOLABEL,
    CSMASK_AUTOLABELTEXT,
    CSMASK_SPARE,
    CSMASK_FRAGMENTCREATION,
    CSMASK_FRAGMENTLENGTH,
    CSMASK_FRAGMENTANGLE,
};

// --- Figure and label styles (zarn_doc_fig_styles.cpp) ---
// The style common to the selected figures (bLabel: the labels); -1 when
// there is none. A query: the document is not touched.
int GetSelectionStyle(const CZarnDoc& doc, BOOL bLabel);
// 1 added; 0 refused (warning 438 for a full table or a name over 30
// characters; the table is unchanged).
int AddNewFigStyle(CZarnDoc& doc, const CFigAttribs* pAttribs, const char* pszName, BOOL bHasButton,
                   BOOL bInMenu, BOOL bLabel, const char* pszDescription, const char* pszCategory,
                   int nWidth, int nHeight, const char* pszDefaultText, const char* pszTextInits,
                   const CConPtList* pConPts, BOOL bAutoLabel, const char* pszAutoLabelText);
// Replaces the style's values and restyles its bound figures; 1 done, 0
// for a missing table, record or style, or an index out of range.
int ReplaceFigStyle(CZarnDoc& doc, int nIndex, const CFigAttribs* pAttribs, BOOL bHasButton,
                    BOOL bInMenu, BOOL bLabel, const char* pszDescription, const char* pszCategory,
                    int nWidth, int nHeight, const char* pszDefaultText, const char* pszTextInits,
                    const CConPtList* pConPts, BOOL bAutoLabel, const char* pszAutoLabelText);
// Copies what the mask flags from pSource into style nIndex, or with -3
// into every style of the source's kind (a transparent symbol style keeps
// its transparency; a transparent picture style given a solid colour
// becomes flat).
void ApplyStyleMaskToStyles(CZarnDoc& doc, int nIndex, CFigStyle* pSource,
                            const CFigStyleMask* pMask);
void ApplyStyleMask(CZarnDoc& doc, CFigStyle* pTarget, const CFigStyle* pSource,
                    const CFigStyleMask* pMask);
// 1 renamed (or already so named); 0 for a bad index, an empty name or a
// name another style has.
int RenameFigStyle(CZarnDoc& doc, int nIndex, const char* pszName);
// 1 deleted. Figures of the style keep their look, unbound, with style -1
// and their own copy of its connection points; the current styles follow.
int DeleteFigStyle(CZarnDoc& doc, int nIndex);
void UpdateStyleUsers(CZarnDoc& doc, int nIndex, int nPrevSymbol);
void RefreshFigsOfStyle(CZarnDoc& doc, const CFigAttribs* pAttribs, int nIndex, int nPrevSymbol);
// The connectors of the style's figures without points of their own.
void UpdateFigsOfStyle(CZarnDoc& doc, int nIndex);
// nMode 1 before style nIndex goes, 0 after it went.
void FixStyleIndexes(CZarnDoc& doc, int nIndex, int nMode);
// A figure of nStyle bound to it takes the style's record again (a reshaped
// symbol of the same shape kind as nPrevSymbol stays); 1 when it did.
int UpdateStyle(CFigure& fig, const CFigAttribs* pAttribs, int nStyle, int nPrevSymbol);
void FixStyleIndex(CFigure& fig, int nStyle, int nMode);
int GetGraphicType(const CFigure& fig);
int GetIconIndex(const CFigure& fig);
// The flagged style values and attributes; the style's previews and cached
// kind are dropped.
void CopyMasked(CFigStyle& style, const CFigStyle& src, const CFigStyleMask& mask);

// --- Connector styles (zarn_doc_con_styles.cpp) ---
int GetSelectionConStyle(const CZarnDoc& doc);
// 1 added; 0 refused (warning 437).
int AddNewConStyle(CZarnDoc& doc, const CConAttribs* pAttribs, const char* pszName, BOOL bHasButton,
                   BOOL bInMenu, const char* pszDescription, const char* pszCategory,
                   BOOL bAutoLabel, const char* pszAutoLabelText, int nAutoLabelPosition,
                   BOOL bFragmentCreation, int nFragmentLength, int nFragmentAngle);
// A NULL record or description keeps the style's own; the connectors'
// update's result, 0 for a bad index.
int ReplaceConStyle(CZarnDoc& doc, int nIndex, const CConAttribs* pAttribs, BOOL bHasButton,
                    BOOL bInMenu, const char* pszDescription, const char* pszCategory,
                    BOOL bAutoLabel, const char* pszAutoLabelText, int nAutoLabelPosition,
                    BOOL bFragmentCreation, int nFragmentLength, int nFragmentAngle);
void ApplyConStyleMaskToStyles(CZarnDoc& doc, int nIndex, CConStyle* pSource,
                               const CConStyleMask* pMask);
void ApplyConStyleMask(CZarnDoc& doc, CConStyle* pTarget, const CConStyle* pSource,
                       const CConStyleMask* pMask);
int RenameConStyle(CZarnDoc& doc, int nIndex, const char* pszName);
int DeleteConStyle(CZarnDoc& doc, int nIndex);
int UpdateConStyleUsers(CZarnDoc& doc, int nIndex);
void RefreshConsOfStyle(CZarnDoc& doc, const CConAttribs* pAttribs, int nIndex);
void FixConStyleIndexes(CZarnDoc& doc, int nIndex);
int UpdateStyle(CConnector& con, const CConAttribs* pAttribs, int nStyle);
void FixStyleIndex(CConnector& con, int nDeleted);
void CopyMasked(CConStyle& style, const CConStyle& src, const CConStyleMask& mask);

// The grid of a popup palette or style drop menu of n items; with
// bOneColumn up to four items go in one column.
void CalcPaletteGrid(int n, int& nColumns, int& nRows, BOOL bOneColumn);
