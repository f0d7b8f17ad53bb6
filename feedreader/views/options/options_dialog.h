// The reader's options dialog, "Tidewell Options": the frame with the
// General, Styles, Advanced and Search pages, and what the plug-in's Options
// command runs. The dialog itself stores nothing; every lasting effect comes
// from the pages' apply.
#pragma once

#include "feedreader/views/options/option_pages.h"
#include "feedreader/views/options/option_search.h"
#include "feedreader/views/options/option_styles.h"
#include "feedreader/views/options/options_frame.h"

struct CTidewellParts;

class COptionsDlg : public CPropertySheetBase<COptionsDlg>
{
public:
    enum
    {
        IDD = 193
    };
    COptionsDlg() = default;
    ~COptionsDlg() override;

    // Names the pages, gives them their icons and lists them in order.
    void AddPages();
    // Makes the window over the owner and runs it modally (through the
    // panes' modal runner); the result of the run.
    int DoModal(wxWindow* pOwner);

    COptionGeneral m_general;
    COptionStyles m_styles;
    COptionAdvanced m_advanced;
    COptionSearch m_search;
};

// The Options command: the dialog modal over the active window.
void ShowOptionsDialog();

// Fills the plug-in parts' Options entry.
void InstallOptionsDialog(CTidewellParts& parts);
