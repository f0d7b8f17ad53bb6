/*
 * The command is split in two: OnCopyStyles only finds out which file to use, then hands its path
 * to CopyStylesFromFile, which does the copying, refreshes the style bar and needs no dialog.
 */
#include "editor/shell/documents/copy_styles_command.h"

#include "editor/files/loaders/loader_variants.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/bars/zarn_style_bar.h"
#include "platform/base/string_table.h"

#include <wx/filedlg.h>

namespace
{
constexpr UINT IDS_COPY_STYLES_FROM = 499;
} // namespace

BOOL OnCopyStyles(wxWindow* pParent, CZarnDoc& doc)
{
    CloseActiveViewText();
    // Registered only while the table has no text for this id, so a text already there is kept.
    if (!LoadStringText(IDS_COPY_STYLES_FROM))
        RegisterString(IDS_COPY_STYLES_FROM, "Copy Styles From");
    const CString& dir = ZarnSettings().OpenDir;
    wxFileDialog dlg(pParent, wxString::FromUTF8(LoadStringText(IDS_COPY_STYLES_FROM)),
                     dir.IsEmpty() ? wxString() : wxString::FromUTF8(dir.GetString()), "",
                     "Diagram Files (*.zrd)|*.zrd|All Files (*.*)|*",
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return FALSE;
    return CopyStylesFromFile(doc, dlg.GetPath().utf8_str());
}

BOOL CopyStylesFromFile(CZarnDoc& doc, const char* pszPath)
{
    // Starts FALSE and is handed on to the bar's Rebuild; after a failed read the bar is left
    // untouched.
    BOOL bChanged = FALSE;
    if (!CopyStylesFrom(doc, pszPath, &bChanged)) return FALSE;
    // The style bar shows the new and replaced styles' buttons; a button
    // list that gained or lost an entry rebuilds it whole.
    if (CZarnStyleBar* pBar = GetZarnStyleBar()) pBar->Rebuild(bChanged, FALSE);
    return TRUE;
}
