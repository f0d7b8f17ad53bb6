/*
 * Turns a CFileDialogRequest into a toolkit file dialog and brings the user's choice back in a
 * CFileDialogResult. RunFileDialog builds the preview dialog, whose constructor leaves the pane's
 * settings in file-level variables; Run then publishes the dialog in g_pShown for the length of
 * ShowModal, so that the plain creator functions can find it and build the extra pane. The pane
 * follows the selection through update events, loading a preview as a packed DIB and converting it
 * to a bitmap. The export dialog uses the same mechanism to watch its type list and rename the
 * typed file.
 */
#include "editor/shell/file_dialogs.h"

#include "editor/files/document_files.h"
#include "editor/files/loader_variants.h"
#include "editor/files/locked_file.h"
#include "editor/model/dib_header.h"
#include "platform/base/paths.h"
#include "platform/gdi/gdi_types.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cstring>

namespace
{

// The picture panel asks for 4 pixels more each way, 128 by 116, including its sunken border.
constexpr int kPreviewWidth = 124;
constexpr int kPreviewHeight = 112;

// The dialog being shown (one modal dialog at a time, on the UI thread):
// the toolkit makes the extra control through a plain function.
CFileDialogEx* g_pShown = nullptr;

// The pane beside the file list: the preview picture, and for the template
// chooser the blank button and the wizard box. It follows the selection
// through the update events the dialog sends it.
class CPreviewPane : public wxPanel
{
public:
    CPreviewPane(wxWindow* pParent, CFileDialogEx* pDialog, UINT nTemplate, bool bUseWizard)
        : wxPanel(pParent), m_pDialog(pDialog)
    {
        auto* pSizer = new wxBoxSizer(wxHORIZONTAL);
        m_pPicture = new wxPanel(this, wxID_ANY, wxDefaultPosition,
                                 wxSize(kPreviewWidth + 4, kPreviewHeight + 4), wxBORDER_SUNKEN);
        m_pPicture->Bind(wxEVT_PAINT, &CPreviewPane::OnPaintPicture, this);
        pSizer->Add(m_pPicture, 0, wxALL, 4);
        if (nTemplate == 229)
        {
            auto* pColumn = new wxBoxSizer(wxVERTICAL);
            auto* pBlank = new wxButton(this, 2118, "Non&e (start blank)");
            pBlank->Bind(wxEVT_BUTTON,
                         [this](wxCommandEvent&)
                         {
                             // The flag must be set before the dialog ends: the button ends it as
                             // a cancel, so Run returns false and only bBlankChosen tells this
                             // apart from a real cancel.
                             m_pDialog->m_bBlankChosen = true;
                             m_pDialog->EndModal(wxID_CANCEL);
                         });
            m_pWizard = new wxCheckBox(this, 2714,
                                       "Use &wizard to set initial sizes, fonts, and attributes");
            m_pWizard->SetValue(bUseWizard);
            pColumn->Add(pBlank, 0, wxBOTTOM, 6);
            pColumn->Add(m_pWizard);
            pSizer->Add(pColumn, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
        }
        SetSizerAndFit(pSizer);
        Bind(wxEVT_UPDATE_UI, &CPreviewPane::OnUpdate, this);
    }

    // Templates other than 229 have no check box and report true.
    bool UseWizard() const { return !m_pWizard || m_pWizard->GetValue(); }

private:
    void OnUpdate(wxUpdateUIEvent& event)
    {
        event.Skip();
        // Update events keep coming while the dialog is idle, so comparing paths limits the file
        // read to once per selection. The path is stored before loading, so a file without a
        // preview is not read again on each event.
        const wxString path = m_pDialog->GetCurrentlySelectedFilename();
        if (path == m_strShown) return;
        m_strShown = path;
        // A new selection frees the previous picture.
        m_bitmap = wxBitmap();
        if (HGLOBAL hDib = LoadDialogPreview(path.utf8_str()))
        {
            const wxImage image = ImageFromPackedDib(hDib);
            if (image.IsOk()) m_bitmap = wxBitmap(image);
            // The pane owns the returned block. It can be freed here because the image has its own
            // copy of the pixels.
            GlobalFree(hDib);
        }
        m_pPicture->Refresh();
    }

    void OnPaintPicture(wxPaintEvent&)
    {
        wxPaintDC dc(m_pPicture);
        if (!m_bitmap.IsOk()) return;
        const wxSize s = m_pPicture->GetClientSize();
        // Centres the picture. One larger than the panel gets negative offsets and is cropped
        // equally on opposite sides.
        dc.DrawBitmap(m_bitmap, (s.x - m_bitmap.GetWidth()) / 2, (s.y - m_bitmap.GetHeight()) / 2);
    }

    CFileDialogEx* m_pDialog;
    wxPanel* m_pPicture = nullptr;
    wxCheckBox* m_pWizard = nullptr;
    wxString m_strShown;
    wxBitmap m_bitmap;
};

wxWindow* CreatePreviewPane(wxWindow* pParent)
{
    return g_pShown ? new CPreviewPane(pParent, g_pShown, 0, true) : nullptr;
}

// The toolkit passes a creator function only the parent window, so these carry the request's
// settings to CreateOptionsPane. The CPreviewFileDialog constructor overwrites them for each
// dialog.
UINT g_nTemplate = 0;
bool g_bUseWizard = true;

wxWindow* CreateOptionsPane(wxWindow* pParent)
{
    return g_pShown ? new CPreviewPane(pParent, g_pShown, g_nTemplate, g_bUseWizard) : nullptr;
}

// The export dialog's pane: nothing to see, it only follows the type list.
wxWindow* CreateExportPane(wxWindow* pParent)
{
    // Gives null both when no dialog is shown and when the shown one is not an export dialog.
    auto* pDialog = dynamic_cast<CExportFileDialog*>(g_pShown);
    if (!pDialog) return nullptr;
    auto* pPane = new wxPanel(pParent, wxID_ANY, wxDefaultPosition, wxSize(1, 1));
    pPane->Bind(wxEVT_UPDATE_UI,
                [pDialog](wxUpdateUIEvent& event)
                {
                    event.Skip();
                    pDialog->OnTypeChange(pDialog->GetCurrentlySelectedFilterIndex());
                });
    return pPane;
}

// Multiple selection and must-exist count only for opening, the overwrite prompt only for saving;
// a flag set for the other direction is ignored.
long StyleOf(const CFileDialogRequest& req)
{
    long style = req.bOpen ? wxFD_OPEN : wxFD_SAVE;
    if (req.bOpen && req.bMultiSelect) style |= wxFD_MULTIPLE;
    if (req.bOpen && req.bMustExist) style |= wxFD_FILE_MUST_EXIST;
    if (!req.bOpen && req.bOverwritePrompt) style |= wxFD_OVERWRITE_PROMPT;
    return style;
}

} // namespace

// Drops the closing bars and shortens the all-files pattern: "All (*.*)|*.*||" becomes "All
// (*.*)|*". The text in brackets stays, since no bar precedes it. Null gives an empty filter.
wxString ToolkitFilter(const char* pszFilter)
{
    wxString filter = wxString::FromUTF8(pszFilter ? pszFilter : "");
    while (filter.EndsWith("|"))
        filter.RemoveLast();
    filter.Replace("|*.*", "|*");
    return filter;
}

// Converts an uncompressed 24 or 32 bit DIB held in one memory block, and returns an invalid image
// for anything else. The caller keeps ownership of the block, which is locked only during the
// call.
wxImage ImageFromPackedDib(HGLOBAL hDib)
{
    const size_t nSize = GlobalSize(hDib);
    const auto* p = static_cast<const BYTE*>(GlobalLock(hDib));
    if (!p) return wxImage();
    wxImage result;
    BITMAPINFOHEADER bih;
    if (nSize >= sizeof(bih))
    {
        std::memcpy(&bih, p, sizeof(bih));
        const int w = bih.biWidth, h = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
        const int bpp = bih.biBitCount;
        const BYTE* bits = DibFindBits(p);
        // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, which round up
        // to 16 bytes.
        const size_t stride = (((size_t)w * bpp + 31) / 32) * 4;
        // The size limits and the comparison with the block size keep the copy loop below inside
        // the block, even when the header claims more pixels than are there.
        if (bih.biSize >= 40 && (bpp == 24 || bpp == 32) && bih.biCompression == 0 && w > 0 &&
            h > 0 && w <= 4096 && h <= 4096 && bits >= p &&
            (size_t)(bits - p) + stride * h <= nSize)
        {
            wxImage img(w, h);
            for (int y = 0; y < h; ++y)
            {
                // Rows run bottom-up unless the height is negative.
                const BYTE* row = bits + stride * (bih.biHeight > 0 ? h - 1 - y : y);
                for (int x = 0; x < w; ++x)
                {
                    const BYTE* px = row + x * (bpp / 8);
                    // DIB pixels are stored blue, green, red, while SetRGB takes red first. The
                    // fourth byte of a 32 bit pixel is ignored.
                    img.SetRGB(x, y, px[2], px[1], px[0]);
                }
            }
            result = img;
        }
    }
    GlobalUnlock(hDib);
    return result;
}

// Returns null for any extension but ZRD and BAK, without opening the file. A block that is
// returned must be freed by the caller.
HGLOBAL LoadDialogPreview(const char* pszPath)
{
    if (!pszPath || !*pszPath) return nullptr;
    const CString ext = UpperExtension(pszPath);
    if (ext != "ZRD" && ext != "BAK") return nullptr;
    return ReadDiagramPreview(pszPath);
}

// Only the file name part of the initial name reaches the toolkit; the folder comes from
// strInitialDir.
CFileDialogEx::CFileDialogEx(wxWindow* pParent, const CFileDialogRequest& req)
    : wxFileDialog(pParent, wxString::FromUTF8(req.strTitle.GetString()),
                   wxString::FromUTF8(req.strInitialDir.GetString()),
                   wxString::FromUTF8(PathFileName(req.strInitialName).GetString()),
                   ToolkitFilter(req.strFilter), StyleOf(req)),
      m_req(req)
{
}

bool CFileDialogEx::Run(CFileDialogResult& result)
{
    // The previous dialog is put back afterwards, so g_pShown never outlives the modal loop that
    // set it.
    CFileDialogEx* pOld = g_pShown;
    g_pShown = this;
    const int nAnswer = ShowModal();
    g_pShown = pOld;
    result.bBlankChosen = m_bBlankChosen;
    // Read before the cancel test, so the wizard choice also comes back when the blank button
    // ended the dialog. Without a preview pane the caller's value stays.
    if (auto* pPane = dynamic_cast<CPreviewPane*>(GetExtraControl()))
        result.bUseWizard = pPane->UseWizard();
    result.paths.clear();
    if (nAnswer != wxID_OK) return false;
    result.bCtrlHeld = wxGetKeyState(WXK_CONTROL);
    wxArrayString paths;
    if (HasFlag(wxFD_MULTIPLE))
        GetPaths(paths);
    else
        paths.Add(GetPath());
    for (const wxString& path : paths)
    {
        CString s(path.utf8_str());
        // A typed name without extension takes the default one.
        if (!m_req.strDefaultExt.IsEmpty() && UpperExtension(s).IsEmpty() && !m_req.bOpen)
        {
            // With the default "ZRD", a typed "Plan" comes back as "Plan.zrd".
            CString ext = m_req.strDefaultExt;
            ext.MakeLower();
            s += "." + ext;
        }
        result.paths.push_back(s);
    }
    return !result.paths.empty();
}

CPreviewFileDialog::CPreviewFileDialog(wxWindow* pParent, const CFileDialogRequest& req)
    : CFileDialogEx(pParent, req)
{
    g_nTemplate = req.nTemplate;
    g_bUseWizard = req.bUseWizard;
    SetExtraControlCreator(req.nTemplate == 229 ? &CreateOptionsPane : &CreatePreviewPane);
}

CExportFileDialog::CExportFileDialog(wxWindow* pParent, const CFileDialogRequest& req)
    : CFileDialogEx(pParent, req)
{
    SetExtraControlCreator(&CreateExportPane);
}

void CExportFileDialog::OnTypeChange(int nFilterIndex)
{
    // Called on every update event, so an unchanged type must return at once; otherwise the name
    // would be reset while the user is typing.
    if (nFilterIndex == m_nLastFilter) return;
    m_nLastFilter = nFilterIndex;
    const CString name(GetFilename().utf8_str());
    // The toolkit counts filters from 0, ExportNameForType from 1.
    const CString renamed = ExportNameForType(name, nFilterIndex + 1);
    if (renamed != name) SetFilename(wxString::FromUTF8(renamed.GetString()));
}

bool RunFileDialog(wxWindow* pParent, const CFileDialogRequest& req, CFileDialogResult& result)
{
    CPreviewFileDialog dlg(pParent, req);
    return dlg.Run(result);
}
