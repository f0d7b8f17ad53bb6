// The property bar's format commands (bold, italic, underline, subscript,
// superscript, font face and size) and where they go: the open text
// editor's selection first, else the working label style (text mode) or
// the working figure style (figure creation), else the selected figures in
// one undo step. The bar shows the format of the same source, so a command
// always flips what the bar shows.
#pragma once

#include "editor/shell/common/shell_windows.h"
#include "platform/gdi/dc/gdi_types.h"

class CZarnDoc;

enum FormatTarget
{
    FORMAT_TARGET_NONE,
    FORMAT_TARGET_EDITOR,
    FORMAT_TARGET_LABEL_STYLE,
    FORMAT_TARGET_FIGURE_STYLE,
    FORMAT_TARGET_SELECTION,
};

// The message when a typed font size is out of range.
constexpr UINT IDS_FONT_SIZE_RANGE = 600;
constexpr int kMinTypedFontSize = 4;
constexpr int kMaxTypedFontSize = 128;

// Where a format command goes in the UI mode, with or without the editor.
FormatTarget ChooseFormatTarget(bool bEditorOpen, int nMode);

// The font the property bar shows: the editor's at its selection, the
// working label or figure style's, else that of the first selected figure
// with text boxes; false when there is none.
bool GetFormatSourceFont(CZarnDoc* pDoc, int nMode, bool bEditorOpen, LOGFONT& lf);

// The change made to a font record.
void ApplyFontChangeTo(LOGFONT& lf, const CFontChange& change);

// Makes the change on the target the mode decides; the target that took it
// (FORMAT_TARGET_NONE when nothing changed).
FormatTarget ApplyFontChange(CZarnDoc* pDoc, int nMode, bool bEditorOpen,
                             const CFontChange& change);

// The alignment bit each alignment button sets: left 4, center 2, right 1,
// top 0x40, middle 0x20, bottom 0x10 (36505..36510); 0 for other commands.
WORD AlignBitOfCommand(UINT nCommand);

// The text alignment bits the bar shows, from the same source as the font;
// false when there is none, or when the source is a selected figure whose
// preset fixes its alignment (Behavior bit 0x100000).
bool GetFormatSourceAlign(CZarnDoc* pDoc, int nMode, bool bEditorOpen, WORD& wAlign);

// Sets one alignment bit on the target the mode decides: the editor's
// paragraphs, the working label or figure style, else the selected figures
// in one undo step. The target that took it.
FormatTarget ApplyTextAlign(CZarnDoc* pDoc, int nMode, bool bEditorOpen, WORD wAlign);

// A font record's size in points (its height is the negative point size).
int FontPointSize(const LOGFONT& lf);

// A size typed into the font-size box: the number when it lies in 4..128,
// else 0.
int ParseTypedFontSize(const char* pszText);

// Registers message 600.
void RegisterFormatStrings();
