// New Style From and Update Style From: a selected figure, label or
// connector becomes a new named style of its kind, or brings the style it
// uses in line with itself. None of these is an undo step; adding and
// replacing styles empty the undo history. The commands are 32801 (figure),
// 32803 (label) and 32802 (connector) for a new style, 32804, 32806 and
// 32805 for an update. They take the document as their first argument.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CZarnDoc;

// The question for a new style's name. The dialog services the program
// installs (IZarnDialogs) answer it when they also implement this.
class IStyleNameDialogs
{
public:
    virtual ~IStyleNameDialogs() = default;
    // Edits the proposed name of a new figure (nKind 0), label (1) or
    // connector style (2): IDOK with the edited name, or IDCANCEL.
    virtual int AskStyleName(int nKind, CString& strName) = 0;
};

enum : UINT
{
    ID_NEW_FIG_STYLE_FROM = 32801,
    ID_NEW_CON_STYLE_FROM = 32802,
    ID_NEW_LBL_STYLE_FROM = 32803,
    ID_UPDATE_FIG_STYLE_FROM = 32804,
    ID_UPDATE_CON_STYLE_FROM = 32805,
    ID_UPDATE_LBL_STYLE_FROM = 32806,
};

bool IsStyleFromCommand(UINT nId);
bool IsNewStyleFromCommand(UINT nId);
// The command has its selected object (and, for an update, the object has
// a style of the right kind).
BOOL CanRunStyleFrom(CZarnDoc& doc, UINT nId);
// The name proposed for a new style from the selected object, advanced
// until its table does not hold it. For a figure with exactly one label,
// the label's visible text (its first 27 characters, hard breaks as
// spaces), which also comes back as the new style's automatic label text.
CString ProposeNewStyleName(CZarnDoc& doc, UINT nId, CString* pLabelText = nullptr);
// The table of the command's kind holds a style of the name.
BOOL IsStyleNameTaken(CZarnDoc& doc, UINT nId, const char* pszName);
// Adds the new style from the selected object; the object then uses it.
// FALSE when there is no object or the table refused the style.
BOOL AddStyleFromSelection(CZarnDoc& doc, UINT nId, const char* pszName,
                           const CString& strLabelText);
// The name of the style an update would change; empty when there is none.
CString GetStyleToUpdate(CZarnDoc& doc, UINT nId);
// Brings the selected object's style in line with the object.
BOOL UpdateStyleFromSelection(CZarnDoc& doc, UINT nId);

// The whole command: a new style asks for its name (the proposal first; a
// name the table holds gives message 517 and the question again) and is
// added; an update asks message 719 and only a Yes changes the style.
// TRUE when a style was added or updated; FALSE without a name question.
BOOL RunStyleFromCommand(CZarnDoc& doc, UINT nId);
