// The Edit commands over the clipboard: Delete, Cut, Copy, Paste, the five
// Paste As variants and Duplicate, each one undo step. Copy puts the
// selection on the clipboard in the document's own format ("Topolux
// Diagram"), as plain text when one figure with text is selected, and as a
// picture of the selection drawn on request. Paste reads the first usable format back: the
// document's own objects, the editor's formatted text or plain text as a new
// label, a bitmap or metafile as a picture figure. No OLE embedding of the
// diagram is offered: there are no OLE containers on this platform.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

class CZarnDoc;
class CZarnView;

enum : UINT
{
    ID_PASTE_AS_NATIVE = 32781,
    ID_PASTE_AS_PICTURE = 32783,
    ID_PASTE_AS_BITMAP = 32784,
    ID_PASTE_AS_TEXT = 32786,
    ID_PASTE_AS_RTF = 32788,
    ID_EDIT_PASTE_CMD = 57637,
};

// The registered formats: the document's own, the editor's formatted text,
// and the two rich text formats (registered once).
UINT NativeClipboardFormat();
UINT PrivateRtfClipboardFormat();
void RegisterZarnClipboardFormats();

// Copy: marks the selection and puts it on the clipboard; 0 when the undo
// record was refused or the clipboard could not be had.
BOOL CopySelected(CZarnDoc& doc);
// Copy inside its own undo step (UDMAC_COPYOBJS).
BOOL CopySelection(CZarnDoc& doc);
// The Copy command: a failed step is rolled back and reported (527).
void OnEditCopy(CZarnDoc& doc);
// The picture Copy offers, drawn when a program asks for it: the selection
// (or the whole diagram) at its size on the screen, as a packed 24-bit DIB;
// NULL when nothing can be drawn.
HGLOBAL RenderClipboardPicture(CZarnDoc& doc);
// The main window's renderer of what Copy offers on request: the picture
// of the active document of that moment.
HGLOBAL RenderRequestedClipboardFormat(UINT nFormat);
// The Cut command: copies, then cuts the selection in one undo step; when
// the copy fails, 527 and the undo buffer is emptied.
void CutSelection(CZarnDoc& doc);
// The Delete command.
void OnEditDelete(CZarnDoc& doc, CZarnView* pView);

// Pastes one format at the insert point; FALSE when it is not there or
// could not be added. pView is the active view (may be NULL).
BOOL PasteFormat(CZarnDoc& doc, CZarnView* pView, UINT nFormat);
// Pastes the format, or with 0 the first format on the clipboard that pastes.
BOOL PasteFromClipboard(CZarnDoc& doc, CZarnView* pView, UINT nFormat);
// A new label of the label style's size holding the text (plain text when
// bPlain, else the editor's formatted text) at the point, as undo step
// UDMAC_PASTE; NULL when it cannot be added.
BOOL PasteTextAsLabel(CZarnDoc& doc, CString text, BOOL bPlain, CPoint pt);
// Plain text cut to its first nMax characters (never inside a character).
CString CutTextToChars(const CString& text, int nMax);

// The Paste command and the items of the Paste As popup, and whether the
// clipboard holds what they paste (with the text editor open, Paste reads
// only text formats).
bool IsPasteCommand(UINT nId);
bool IsPasteCommandEnabled(UINT nId, bool bEditingText);
// The next question asks the clipboard again (after the program changed it).
void ForgetPasteFormats();

// Whether the command is one of these, and running it. Commands of the
// Paste As popup paste their one format.
bool IsClipboardCommand(UINT nId);
void OnClipboardCommand(CZarnDoc& doc, CZarnView* pView, UINT nId);
