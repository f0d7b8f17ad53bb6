// Small pieces the Options and Diagram Properties pages share: exchanging
// a radio group, a limited text and a combo box's text, placing a labelled
// control in a row, and the texts of both sheets by number.
#pragma once

#include "editor/dialogs/common/data_exchange.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <initializer_list>

class wxSizer;
class wxWindow;
class wxRadioButton;
class wxStaticText;

namespace settings_pages
{
// The radio buttons of a group, in order: on save the index of the checked
// one (0 when none), on load the one at the index checked.
void ExchangeRadio(CDataExchange* pDX, std::initializer_list<int> ids, int& nIndex);
// An edit's text, at most nMaxChars characters on save.
void ExchangeText(CDataExchange* pDX, int nId, CString& text, int nMaxChars = 0);
// A check box holding 0 or 1.
void ExchangeCheck(CDataExchange* pDX, int nId, int& value);
// The first radio button of a group, and the others.
wxRadioButton* MakeRadio(wxWindow* pParent, int nId, const char* pszLabel, bool bFirst);
// A static text with the id.
wxStaticText* MakeLabel(wxWindow* pParent, int nId, const char* pszLabel);

// The texts of the two sheets, registered on first use.
CString SheetString(UINT nId);
} // namespace settings_pages
