// What the figure sheet's pages share: their texts by number, radio buttons
// that the page keeps exclusive itself (so that a group can also show no
// choice, for objects whose values differ), and small control accessors by
// id that do nothing for a control the page does not have.
#pragma once

#include "editor/dialogs/settings/settings_strings.h" // IDS_PERCENT_RANGE, shared with the settings sheets
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <initializer_list>

class CFTabSheet;
class wxRadioButton;
class wxSizer;
class wxWindow;

enum : UINT
{
    IDS_TEXT_TOO_LONG = 515,
    IDS_DEFAULT_TEXT_LABEL = 642,
    IDS_TEXT_LABEL = 641,
    IDS_FONT_SIZE_RANGE = 644,
    IDS_CONPT_COUNT = 721,
    IDS_AS_IS_FACE = 807,
    IDS_ANGLE_RANGE = 887,
    IDS_KEEP_SIZED_TO_TEXT = 698,
    IDS_PRESERVE_ASPECT = 699,
    IDS_AUTO_TEXT_SCALING = 700,
    IDS_NO_PRINT_EXPORT = 801,
    IDS_ACTIVE_CONTAINER = 825,
    IDS_TB_EDGES_SNAP = 874,
    IDS_LR_EDGES_SNAP = 875,
    IDS_HCENTER_SNAPS = 879,
    IDS_VCENTER_SNAPS = 880,
    IDS_HEIGHT_SNAPS = 881,
    IDS_WIDTH_SNAPS = 882,
    IDS_HCENTER_STATIONARY = 883,
    IDS_VCENTER_STATIONARY = 884,
};

// The longest text formats a sheet keeps.
constexpr int kMaxSheetTextInits = 1024;

// The styles sheet shows "<All>".
bool IsAllStyles(const CFTabSheet& sheet);
// The properties sheet edits several objects at once.
bool IsSeveral(const CFTabSheet& sheet);

// Adds the page texts to the string table (once; texts a program already
// registered under those numbers are kept).
void RegisterFigPageStrings();
// The text of a page string.
CString FigPageString(UINT nId);

// What the user typed in a multi-line edit as formatted text: backslashes
// and braces escaped, each line end a hard line break.
CString EditTextToRtf(const char* pszTyped);
// A formatted text as a multi-line edit shows it: no formatting, "\n" at
// each line break.
CString RtfToEditText(const CString& text);

// Replaces field n of a "\\sect " text with the whole text; 0, nothing
// changed, when the result would pass the maximum length.
int SetWholeField(CString& s, int n, const CString& text, int maxLength);

// Radio buttons of a group, made one after the other with bFirst on the
// first; then EndRadioGroup adds the group's hidden button that stands for
// no choice (objects whose values differ), which the toolkit's groups
// cannot show otherwise.
wxRadioButton* MakePageRadio(wxWindow* pParent, int nId, const char* pszLabel, bool bFirst);
void EndRadioGroup(wxWindow* pParent, int nFirstId);
// The index in ids of the checked button, -1 for none.
int GetRadioChoice(wxWindow* pPage, std::initializer_list<int> ids);
// Checks the button at the index, which unchecks the others (-1: none).
void SetRadioChoice(wxWindow* pPage, std::initializer_list<int> ids, int nChoice);

BOOL IsItemChecked(wxWindow* pPage, int nId);
void SetItemChecked(wxWindow* pPage, int nId, BOOL bCheck);
void EnablePageItem(wxWindow* pPage, int nId, BOOL bEnable);
void ShowPageItem(wxWindow* pPage, int nId, BOOL bShow);
