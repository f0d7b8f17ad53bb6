// The pages of the figure and label sheets beside General, by their slot.
// A page the program does not have yet is left out of the sheets.
#include "editor/dialogs/fig_sheet.h"

std::unique_ptr<CSheetPage> MakeFigSheetPage(int nPage, CFTabSheet& /*sheet*/)
{
    switch (nPage)
    {
    default:
        return nullptr;
    }
}
