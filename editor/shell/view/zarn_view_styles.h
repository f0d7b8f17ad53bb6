// The view's style and scale commands: Styles... of the Figures, Labels and
// Connectors menus open the styles sheet of the kind on the style the user
// most likely means (after the styles hint while RemindStyles is on), and
// Scale Diagram asks for a percentage or To page and scales the diagram or
// the selection (after warning that scaling the styles cannot be undone,
// while WarnNoUndoScale is on). The sheets and dialogs come through
// IStyleDialogs; the style bar and the toolbar style pickers hear of style
// changes through CShellStyleBarHooks.
#pragma once

#include "editor/model/styles/style_services.h"
#include "platform/base/win_types.h"

class CZarnView;
class CZarnDoc;

// Command ids.
enum : UINT
{
    ID_SCALE_DIAGRAM = 33026,
    ID_FIG_STYLES = 33055,
    ID_CON_STYLES = 33065,
    ID_LABEL_STYLES = 33121,
};
// Texts of the hint and the warning.
enum : UINT
{
    IDS_STYLES_HINT = 651,
    IDS_SCALE_STYLES_NO_UNDO = 680,
};

// Opens the figure- or label-styles sheet on the style (-1: the one
// PickStyleToEdit gives); a style of the other kind, or none while the
// kind has styles, is refused with a log line and a warning beep.
void ShowStylesSheet(CZarnView& view, BOOL bLabel, int nStyle);
// The style the sheet opens on: the style common to the selected figures
// of the kind, else the current style of the kind, else the last one opened,
// else the kind's first; -1 when the kind has none.
int PickStyleToEdit(CZarnView& view, BOOL bLabel);
// The same for connector styles.
void ShowConStylesSheet(CZarnView& view, int nStyle);
int PickConStyleToEdit(CZarnView& view);
// Scale Diagram: the dialog, the warning when styles are scaled, then the
// scaling by the percentage or into the page's margins.
void OnScaleDiagram(CZarnView& view);

// The styles hint (string 651) while RemindStyles is on; the check box
// comes in ticked and RemindStyles becomes its opposite.
void ShowStylesHint();

// The style bar and toolbar style pickers of the main window: a picker
// that shows a changed style is repainted; the style bar rebuilds after
// style edits and repaints the button of an edited style.
class CShellStyleBarHooks : public IStyleBarHooks
{
public:
    bool HasStyleBar() override;
    void RebuildStyleBar(BOOL bAll, BOOL bKeepScroll) override;
    void InvalidateStyleButton(int nKind, int nStyle) override;
    void RefreshStylePicker(UINT nControlId, int nStyle) override;
    bool GetStyleButtonsRect(int nKind, RECT& rc) override;
};
