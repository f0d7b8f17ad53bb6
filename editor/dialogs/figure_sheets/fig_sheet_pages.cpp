// The pages of the figure and label sheets beside General, by their slot.
#include "editor/dialogs/figure_sheets/fig_sheet.h"
#include "editor/dialogs/figure_sheets/ftab_autolabel.h"
#include "editor/dialogs/figure_sheets/ftab_behaviors.h"
#include "editor/dialogs/figure_sheets/ftab_connect.h"
#include "editor/dialogs/figure_sheets/ftab_fill.h"
#include "editor/dialogs/figure_sheets/ftab_text.h"

// Builds the page object for one slot and hands it the sheet whose record it edits; the caller
// owns the result. General is a member of the sheet itself, so its slot falls to the default like
// an unknown one and gives nullptr, which the caller must expect.
std::unique_ptr<CSheetPage> MakeFigSheetPage(int nPage, CFTabSheet& sheet)
{
    switch (nPage)
    {
    case FIGPAGE_TEXT:
        return std::make_unique<CFTabText>(&sheet);
    case FIGPAGE_CONNECT:
        return std::make_unique<CFTabConnect>(&sheet);
    case FIGPAGE_BEHAVIORS:
        return std::make_unique<CFTabBehaviors>(&sheet);
    case FIGPAGE_AUTOLABEL:
        return std::make_unique<CFTabAutoLabel>(&sheet);
    case FIGPAGE_FILL:
        return std::make_unique<CFTabFill>(&sheet);
    default:
        return nullptr;
    }
}
