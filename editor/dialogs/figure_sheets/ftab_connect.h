// The Connections page of the figure sheets: the named connection points of
// one figure or figure style, shown and moved on a sample of the figure,
// with their names and "remove when not in use" flags, two Behavior bits
// that decide where connectors end, and the document's two snapping
// settings for placing points with the mouse (those take effect at once).
// The page edits the sheet's point list; nothing reaches the figure before
// the sheet applies.
#pragma once

#include "editor/dialogs/common/sheet_frame.h"

class CFTabSheet;
class CFigurePreviewWnd;
class wxSpinButton;

// The controls of the page.
enum : int
{
    IDC_CONPT_LABEL = 2636,
    IDC_CONPT_COUNT = 2637,
    IDC_CONPT_SAMPLE_PLACE = 2551,
    IDC_CONPT_SAMPLE = 1239,
    IDC_CONPT_SPIN = 1296,
    IDC_CONPT_ADD = 2549,
    IDC_CONPT_DELETE = 2550,
    IDC_CONPT_NAME_LABEL = 1304,
    IDC_CONPT_NAME = 1252,
    IDC_CONPT_REMOVE_UNUSED = 2556,
    IDC_CONPT_MOUSE_GROUP = 2641,
    IDC_CONPT_SNAP_EDGES = 2554,
    IDC_CONPT_SNAP_GRID = 2552,
    IDC_CONPT_TERMINATE = 2553,
    IDC_CONPT_CENTER_CONNECT = 2555,
    IDC_CONPT_NOTE = 2642,
    IDC_CONPT_POINTS_GROUP = 1323,
    IDC_CONPT_CONNECT_GROUP = 2617,
};

// The identifier of the connection point the page starts on; -1 (none)
// except while the connection-point properties command opens the sheet.
extern int g_nConPtToShow;

class CFTabConnect : public CSheetPage
{
public:
    explicit CFTabConnect(CFTabSheet* pSheet);

    void DoDataExchange(CDataExchange* pDX) override;

    // What the controls do (public for the tests).
    void OnAdd();
    // Adds a point where the sample's menu was opened.
    void OnAddHere();
    void OnDelete();
    void OnSpin(int nPos);
    void OnInverseBit(int nId);
    void OnPointMoved();
    void PointsChanged();

    CFigurePreviewWnd* GetSample() const { return m_pSample; }

    int m_nPoint = 0;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    // The number of points shown: none without a figure symbol.
    int CountShown() const;
    bool IsLocked() const;
    void AddAt(const struct CFloatPoint& pos);

    CFTabSheet* m_pData;
    wxSpinButton* m_pSpin = nullptr;
    CFigurePreviewWnd* m_pSample = nullptr;
    int m_nSpinCount = -1;
};
