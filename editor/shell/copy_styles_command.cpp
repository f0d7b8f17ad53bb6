#include "editor/shell/copy_styles_command.h"

#include "editor/files/loader_variants.h"
#include "editor/model/zarn_settings.h"
#include "editor/shell/ui_mode.h"
#include "platform/base/string_table.h"

#include <wx/filedlg.h>

namespace
{
constexpr UINT IDS_COPY_STYLES_FROM = 499;
} // namespace

BOOL OnCopyStyles(wxWindow* pParent, CZarnDoc& doc)
{
    CloseActiveViewText();
    if (!LoadStringText(IDS_COPY_STYLES_FROM))
        RegisterString(IDS_COPY_STYLES_FROM, "Copy Styles From");
    const CString& dir = ZarnSettings().OpenDir;
    wxFileDialog dlg(pParent, wxString::FromUTF8(LoadStringText(IDS_COPY_STYLES_FROM)),
                     dir.IsEmpty() ? wxString() : wxString::FromUTF8(dir.GetString()), "",
                     "Diagram Files (*.zrd)|*.zrd|All Files (*.*)|*",
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return FALSE;
    BOOL bChanged = FALSE;
    // The style bar that would be rebuilt here (whole when bChanged) is not
    // part of the main window yet.
    return CopyStylesFrom(doc, dlg.GetPath().utf8_str(), &bChanged);
}
