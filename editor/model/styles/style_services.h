// What the style edits, Scale Diagram and Insert Symbol ask of the layers
// above the document: the styles sheets, the styles hint, the Scale Diagram
// dialog and the Figure Symbol Gallery (the dialog library), the style bar
// and the toolbar style pickers (the shell), and the tracing of a picture's
// outline (the drawing code). The program installs each once at start-up;
// tests install fakes through the scoped restorers. With nothing installed,
// nothing is shown: the sheets cannot be opened, the dialogs answer Cancel,
// the style bar is absent and pictures keep their rectangle.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CFigureSymbol;
class CZarnDoc;

// The figure a figure- or label-styles sheet starts from as its sample:
// size, whole text and inits, symbol and icon (-1 for none) or picture.
struct CStyleSheetSample
{
    int nWidth = 0;
    int nHeight = 0;
    CString strText;
    CString strInits;
    int nSymbol = -1;
    int nIcon = -1;
    DWORD hPicture = 0;
    int nPictureType = 0;
};

// The choices of the Scale Diagram dialog; the dialog asks the document for
// its limits and raises the minimum to nTextMin.
struct CScaleDiagramChoices
{
    int nPercent = 100;
    int nTextMin = 0;
    BOOL bToPage = FALSE;
    BOOL bToPageEnabled = FALSE;
    BOOL bKeepAligned = FALSE;
    BOOL bSelectedOnly = FALSE;
    BOOL bSelectionEnabled = FALSE;
    BOOL bBorders = TRUE;
    BOOL bConnectors = TRUE;
    BOOL bText = TRUE;
    BOOL bShadows = TRUE;
    BOOL bStyles = FALSE;
};

class IStyleDialogs
{
public:
    virtual ~IStyleDialogs() = default;
    // Whether the figure and label styles sheets, and the connector styles
    // sheet, can be shown; their commands stay greyed until they can.
    virtual BOOL HasStylesSheets() { return FALSE; }
    virtual BOOL HasConStylesSheets() { return FALSE; }
    // Runs the "Define Figure Styles" or "Define Label Styles" sheet on the
    // style (with the sample when given), or "Define Connector Styles".
    virtual void RunFigStylesSheet(CZarnDoc& /*doc*/, BOOL /*bLabel*/, int /*nStyle*/,
                                   const CStyleSheetSample* /*pSample*/)
    {
    }
    virtual void RunConStylesSheet(CZarnDoc& /*doc*/, int /*nStyle*/) {}
    // The "Hint" dialog with its check box "Don't show this hint again",
    // which comes in with its state; FALSE when no dialog can be shown.
    virtual BOOL ShowHint(const CString& /*text*/, BOOL& /*bDontShowAgain*/) { return FALSE; }
    // The Scale Diagram dialog; TRUE for OK with the choices stored.
    virtual BOOL RunScaleDiagram(CZarnDoc& /*doc*/, CScaleDiagramChoices& /*choices*/)
    {
        return FALSE;
    }
    // Whether the Figure Symbol Gallery can be shown; Insert Symbol stays
    // greyed until it can.
    virtual BOOL HasSymbolGallery() { return FALSE; }
    // The Figure Symbol Gallery; TRUE when OK gave a symbol, copied out.
    virtual BOOL ChooseFigSymbol(CFigureSymbol& /*symbol*/) { return FALSE; }
};

// The main window's style bar and the toolbar style pickers.
class IStyleBarHooks
{
public:
    virtual ~IStyleBarHooks() = default;
    virtual bool HasStyleBar() { return false; }
    // Rebuilds the bar's grids and drop lists for the active document
    // (bAll: the whole bar).
    virtual void RebuildStyleBar(BOOL /*bAll*/, BOOL /*bKeepScroll*/) {}
    // Repaints one style's button in the grid of the kind (0 figures, 1
    // labels, 2 connectors).
    virtual void InvalidateStyleButton(int /*nKind*/, int /*nStyle*/) {}
    // Repaints the toolbar style picker of the command when it shows the style.
    virtual void RefreshStylePicker(UINT /*nControlId*/, int /*nStyle*/) {}
    // The screen rectangle of the style buttons the section of the kind (0
    // figures, 1 labels, 2 connectors) shows; false when it shows none.
    virtual bool GetStyleButtonsRect(int /*nKind*/, RECT& /*rc*/) { return false; }
};

// Traces the outline of a stored picture into at most nMax box points
// (0..2048) for a hot zone; the number of points, 0 when not traced.
using PictureOutlineFn = int (*)(CZarnDoc& doc, int nType, DWORD hPicture, POINT* pts, int nMax);

// The installed services (an inert one when none is installed) and the
// installers, which return what they replace.
IStyleDialogs& StyleDialogs();
IStyleDialogs* SetStyleDialogs(IStyleDialogs* p);
IStyleBarHooks& StyleBarHooks();
IStyleBarHooks* SetStyleBarHooks(IStyleBarHooks* p);
PictureOutlineFn GetPictureOutlineTracer();
PictureOutlineFn SetPictureOutlineTracer(PictureOutlineFn fn);

// Installs the services for its lifetime: how tests install fakes.
class CScopedStyleServices
{
public:
    CScopedStyleServices(IStyleDialogs* pDialogs, IStyleBarHooks* pBar)
        : m_pDialogs(SetStyleDialogs(pDialogs)), m_pBar(SetStyleBarHooks(pBar))
    {
    }
    ~CScopedStyleServices()
    {
        SetStyleDialogs(m_pDialogs);
        SetStyleBarHooks(m_pBar);
    }
    CScopedStyleServices(const CScopedStyleServices&) = delete;
    CScopedStyleServices& operator=(const CScopedStyleServices&) = delete;

private:
    IStyleDialogs* m_pDialogs;
    IStyleBarHooks* m_pBar;
};
