// The Auto-Label page of the figure styles sheet: whether objects made with
// the style get a label at once, and that label's text (the first field of
// the sheet's auto-label text).
#pragma once

#include "editor/dialogs/common/sheet_frame.h"

class CFTabSheet;
class wxTextCtrl;

// The controls of the page.
enum : int
{
    IDC_AUTOLABEL_CHECK = 2624,
    IDC_AUTOLABEL_TEXT_LABEL = 2639,
    IDC_AUTOLABEL_EDIT_PLACE = 2626,
    IDC_AUTOLABEL_EDIT = 2627,
    IDC_AUTOLABEL_NOTE = 2628,
};

class CFTabAutoLabel : public CSheetPage
{
public:
    explicit CFTabAutoLabel(CFTabSheet* pSheet);

    void DoDataExchange(CDataExchange* pDX) override;

    // What the controls do (public for the tests).
    void OnTextChanged();
    void OnAutoLabel();

    wxTextCtrl* GetTextEdit() const { return m_pEdit; }

    int m_bTextEdited = 0;

protected:
    void CreateControls() override;

private:
    CFTabSheet* m_pData;
    wxTextCtrl* m_pEdit = nullptr;
};
