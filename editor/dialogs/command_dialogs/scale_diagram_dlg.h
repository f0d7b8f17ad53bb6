// "Scale Diagram": the percentage (edit and spin) to scale the diagram or the
// selection by, or To page, and what scales with the objects (figure
// borders, connectors, text, drop shadows, and the styles, which cannot be
// undone). The percentage must lie between the document's limits, the
// minimum raised to what keeps the smallest text readable; OK refuses any
// other with message 612 and keeps the dialog open; a spin step beyond
// them only beeps. To page empties and disables the percentage. The styles
// choice is cleared and hidden while only the selection is scaled. Clicking
// the styles (or selection) choice computes the limits again and brings the
// typed percentage within them.
#pragma once

#include "editor/dialogs/common/message_dialogs.h"
#include "editor/model/styles/style_services.h"

class CZarnDoc;

// Control ids.
enum : int
{
    IDC_SCALE_KEEP_ALIGNED = 1207,
    IDC_SCALE_PERCENT = 1208,
    IDC_SCALE_CONNECTORS = 1210,
    IDC_SCALE_TEXT = 1211,
    IDC_SCALE_STYLES = 1212,
    IDC_SCALE_SHADOWS = 1213,
    IDC_SCALE_TO_PAGE = 1214,
    IDC_SCALE_PERCENT_SPIN = 1217,
    IDC_SCALE_SELECTED_ONLY = 1218,
    IDC_SCALE_BORDERS = 1255,
    // F1's help topic.
    IDH_SCALE_DIAGRAM = 300,
};

class CScaleDiagramDlg : public CSmallDialog
{
public:
    // The choices come in with their start values and go out on OK.
    CScaleDiagramDlg(CZarnDoc& doc, const CScaleDiagramChoices& choices,
                     wxWindow* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    CScaleDiagramChoices m_choices;
    // The limits the percentage is held to.
    int m_nMin = 10;
    int m_nMax = 100;
    int m_nBase = 100;

protected:
    void OnInitDialog() override;

private:
    void OnSpin(bool bUp);
    // Asks the document for the limits of the current selection choice.
    void ComputeLimits();
    // Takes the leading number of the typed text within the limits.
    void CommitTyped();
    void OnScopeClicked();

    CZarnDoc& m_doc;
};
