// What the dialog library does for the layers below it once the program has
// installed it: the questions the document asks (apply to groups, replace
// a style read from a file, the name of a new style), the options of a
// bitmap export, the warnings the file reader shows, the styles hint, the
// Scale Diagram dialog, the Figure Symbol Gallery and the figure and label
// styles sheets, and the connector property and styles sheets, each in its
// dialog, with the main window as parent.
#pragma once

#include "editor/model/style_edits/doc_style_from.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/common/zarn_services.h"

#include <functional>

class CZarnDialogServices : public IZarnDialogs,
                            public IStyleNameDialogs,
                            public ILoadWarningUI,
                            public IStyleDialogs
{
public:
    // IZarnDialogs. The New Diagram Wizard over the main window, on the
    // program's profile (or the one given below instead).
    BOOL RunNewDiagramWizard(CZarnDoc& doc) override;
    int AskQuestion(UINT nTextId, BOOL& bAskAgain) override;
    int AskOverwrite(const CString& strLine1, const CString& strLine2) override;
    // Connector Properties on the selected connectors.
    int RunConnectorSheet(CZarnDoc& doc, int nStyle, const CConAttribs& attribs, int nStartPage,
                          BOOL bSeveral, const BOOL* pDiffers, const RECT* prcEnds) override;
    // "Graphic Export Options" on the options; on OK they hold the choice.
    int AskExportOptions(CExportOptions& options) override;
    // IStyleNameDialogs: the new-style dialog of the kind.
    int AskStyleName(int nKind, CString& strName) override;

    // ILoadWarningUI
    void ShowWarning(const CString& text) override;
    BOOL AskOkCancel(const CString& text) override;
    BOOL ShowWarningDialog(const CString& text, BOOL& dontShowAgain) override;
    void Beep() override;

    // IStyleDialogs: the figure and label styles sheets.
    BOOL HasStylesSheets() override { return TRUE; }
    // "Define Connector Styles".
    BOOL HasConStylesSheets() override { return TRUE; }
    void RunConStylesSheet(CZarnDoc& doc, int nStyle) override;
    void RunFigStylesSheet(CZarnDoc& doc, BOOL bLabel, int nStyle,
                           const CStyleSheetSample* pSample) override;
    BOOL ShowHint(const CString& text, BOOL& bDontShowAgain) override;
    BOOL RunScaleDiagram(CZarnDoc& doc, CScaleDiagramChoices& choices) override;
    // The Figure Symbol Gallery (Insert Symbol).
    BOOL HasSymbolGallery() override { return TRUE; }
    BOOL ChooseFigSymbol(CFigureSymbol& symbol) override;

    // Runs in place of the New Diagram Wizard when set.
    std::function<BOOL(CZarnDoc&)> m_runWizard;
};
