#include "editor/shell/documents/file_dialogs.h"

#include "editor/files/documents/document_files.h"
#include "editor/files/loaders/loader_variants.h"
#include "editor/files/common/locked_file.h"
#include "editor/model/common/dib_header.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/pictures/picture.h"
#include "editor/render/pictures/hot_zone_trace.h"
#include "editor/render/pictures/picture_draw.h"
#include "platform/gdi/dc/dc.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"
#include "platform/ui/toolkit/file_dialog_button.h"
#include "platform/gdi/dc/gdi_types.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{

constexpr int kPreviewWidth = 124;
constexpr int kPreviewHeight = 112;

// The dialog being made or shown (one modal dialog at a time, on the UI
// thread): the toolkit makes the extra control through a plain function.
CFileDialogEx* g_pShown = nullptr;

CFilePreviewViewMaker& PreviewViewMaker()
{
    static CFilePreviewViewMaker maker;
    return maker;
}

enum : int
{
    IDC_BLANK = 2118,
    IDC_USE_WIZARD = 2714,
    IDC_PATH_RELATIVE = 2674,
    IDC_PATH_ABSOLUTE = 2677,
    IDC_PATH_GROUP = 2678,
    IDC_TRANSP_EDGES = 2759,
    IDC_CLEAN_BACKGROUND = 2760,
    IDC_FITTED_BOUNDS = 2761,
};

// The picture dialog's OK button.
constexpr UINT IDS_IMPORT_BUTTON = 620;

// The picture dialog's timer: it moves the dashes of the traced outline.
constexpr int kOutlineTimerId = 6;
constexpr int kOutlineTimerMs = 200;

// Where a picture of the size is drawn in the sample area: in its own
// proportion, centred.
CRect PreviewPictureRect(int nWidth, int nHeight)
{
    CRect rc(0, 0, kPreviewWidth, kPreviewHeight);
    if ((long long)nWidth * kPreviewHeight > (long long)nHeight * kPreviewWidth)
    {
        const int h = std::max(1, MulDiv(kPreviewWidth, nHeight, nWidth));
        rc.SetRect(0, (kPreviewHeight - h) / 2, kPreviewWidth, (kPreviewHeight - h) / 2 + h);
    }
    else
    {
        const int w = std::max(1, MulDiv(kPreviewHeight, nWidth, nHeight));
        rc.SetRect((kPreviewWidth - w) / 2, 0, (kPreviewWidth - w) / 2 + w, kPreviewHeight);
    }
    return rc;
}

// A picture block drawn into the sample area, in its own proportion,
// centred on white; an invalid image when it cannot be drawn.
wxImage RenderPictureImage(int nType, HGLOBAL hPicture, int nWidth, int nHeight)
{
    wxImage image;
    if (nWidth <= 0 || nHeight <= 0) return image;
    const CRect rc = PreviewPictureRect(nWidth, nHeight);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPreviewWidth, kPreviewHeight);
    bool bDrawn = false;
    {
        CDC dc;
        if (dc.AttachSurface(surface))
        {
            dc.FillSolidRect(CRect(0, 0, kPreviewWidth, kPreviewHeight), RGB(255, 255, 255));
            bDrawn = DrawGraphic(&dc, nType, (DWORD)(uintptr_t)hPicture, rc, FALSE, 0,
                                 kPictureNoColor, 0) != 0;
            dc.Flush();
        }
    }
    cairo_surface_flush(surface);
    if (bDrawn)
    {
        image.Create(kPreviewWidth, kPreviewHeight);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < kPreviewHeight; ++y)
        {
            const auto* row = reinterpret_cast<const uint32_t*>(data + (size_t)y * stride);
            for (int x = 0; x < kPreviewWidth; ++x)
                image.SetRGB(x, y, (row[x] >> 16) & 0xFF, (row[x] >> 8) & 0xFF, row[x] & 0xFF);
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

} // namespace

wxImage DrawAnimatedOutline(const wxImage& picture, const std::vector<POINT>& outline, int nStep)
{
    wxImage frame = picture.IsOk() ? picture.Copy() : wxImage();
    if (!frame.IsOk() || outline.size() < 3) return frame;
    const int w = frame.GetWidth(), h = frame.GetHeight();
    const int nPhase = (nStep % kOutlineSteps + kOutlineSteps) % kOutlineSteps * kOutlineDashShift;
    // The white line first, then the dashes over it, pixel by pixel along
    // the outline so that the dashes run on round the corners.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        int nWalked = 0;
        for (size_t i = 0; i + 1 < outline.size(); ++i)
        {
            const POINT a = outline[i], b = outline[i + 1];
            const int dx = b.x - a.x, dy = b.y - a.y;
            const int n = std::max(std::abs(dx), std::abs(dy));
            for (int k = 0; k < n; ++k, ++nWalked)
            {
                const int x = a.x + MulDiv(dx, k, n), y = a.y + MulDiv(dy, k, n);
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                if (nPass == 0)
                    frame.SetRGB(x, y, 255, 255, 255);
                else if ((nWalked + kOutlineDashPeriod - nPhase) % kOutlineDashPeriod <
                         kOutlineDashLength)
                    frame.SetRGB(x, y, 255, 0, 0);
            }
        }
    }
    return frame;
}

namespace
{

// The pane beside the file list: the preview picture and the option
// controls of the dialog's template (the template chooser's blank button
// and wizard box, the file link's path choice, the picture import's
// options). It follows the selection through the update events the dialog
// sends it. Every click on an option reads the fields and shows them again,
// so that what the caller reads afterwards is the last state shown.
class CDialogPane : public wxPanel
{
public:
    CDialogPane(wxWindow* pParent, CFileDialogEx* pDialog, const CFileDialogRequest& req)
        : wxPanel(pParent), m_pDialog(pDialog), m_nTemplate(req.nTemplate),
          m_bUseWizard(req.bUseWizard), m_bRelative(req.bRelativePath)
    {
        auto* pSizer = new wxBoxSizer(wxHORIZONTAL);
        const wxSize sizePicture(kPreviewWidth + 4, kPreviewHeight + 4);
        if (PreviewViewMaker()) m_pView = PreviewViewMaker()(this, sizePicture);
        if (m_pView && m_pView->GetPreviewWindow())
            pSizer->Add(m_pView->GetPreviewWindow(), 0, wxALL, 4);
        else
        {
            m_pView = nullptr;
            m_pPicture =
                new wxPanel(this, wxID_ANY, wxDefaultPosition, sizePicture, wxBORDER_SUNKEN);
            m_pPicture->Bind(wxEVT_PAINT, &CDialogPane::OnPaintPicture, this);
            pSizer->Add(m_pPicture, 0, wxALL, 4);
        }
        auto* pColumn = new wxBoxSizer(wxVERTICAL);
        if (m_nTemplate == 229)
        {
            auto* pBlank = new wxButton(this, IDC_BLANK, "Non&e (start blank)");
            pBlank->Bind(wxEVT_BUTTON,
                         [this](wxCommandEvent&)
                         {
                             m_pDialog->m_bBlankChosen = true;
                             m_pDialog->EndModal(wxID_CANCEL);
                         });
            m_pWizard = new wxCheckBox(this, IDC_USE_WIZARD,
                                       "Use &wizard to set initial sizes, fonts, and attributes");
            pColumn->Add(pBlank, 0, wxBOTTOM, 6);
            pColumn->Add(m_pWizard);
        }
        else if (m_nTemplate == 230)
        {
            auto* pGroup = new wxStaticBoxSizer(wxVERTICAL, this, "File path");
            pGroup->GetStaticBox()->SetId(IDC_PATH_GROUP);
            m_pRelative = new wxRadioButton(pGroup->GetStaticBox(), IDC_PATH_RELATIVE, "&Relative",
                                            wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
            m_pAbsolute = new wxRadioButton(pGroup->GetStaticBox(), IDC_PATH_ABSOLUTE, "&Absolute");
            pGroup->Add(m_pRelative, 0, wxALL, 2);
            pGroup->Add(m_pAbsolute, 0, wxALL, 2);
            pColumn->Add(pGroup);
        }
        else if (m_nTemplate == 231)
        {
            m_pFitted = new wxCheckBox(this, IDC_FITTED_BOUNDS, "Fitted Bounds");
            m_pTranspEdges = new wxCheckBox(this, IDC_TRANSP_EDGES, "Transparent Edges");
            m_pCleanBackground = new wxCheckBox(this, IDC_CLEAN_BACKGROUND, "Clean Background");
            for (wxCheckBox* pBox : {m_pFitted, m_pTranspEdges, m_pCleanBackground})
                pColumn->Add(pBox, 0, wxBOTTOM, 4);
        }
        pSizer->Add(pColumn, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
        SetSizerAndFit(pSizer);
        ShowFields();
        Bind(wxEVT_CHECKBOX, &CDialogPane::OnOptionClicked, this);
        Bind(wxEVT_RADIOBUTTON, &CDialogPane::OnOptionClicked, this);
        Bind(wxEVT_UPDATE_UI, &CDialogPane::OnUpdate, this);
        if (m_nTemplate == 231)
        {
            // The picture dialog's timer runs while the dialog is shown and
            // moves the dashes of the picture's outline.
            m_timer.SetOwner(this, kOutlineTimerId);
            Bind(
                wxEVT_TIMER, [this](wxTimerEvent&) { StepOutlineAnimation(); }, kOutlineTimerId);
            m_timer.Start(kOutlineTimerMs);
        }
    }
    ~CDialogPane() override
    {
        m_timer.Stop();
        if (m_pView) m_pView->ShowPreviewPicture(0, nullptr, 0, 0, false);
        if (m_hShown) GlobalFree(m_hShown);
    }

    bool UseWizard() const { return m_bUseWizard; }
    bool RelativePath() const { return m_bRelative; }

    // A new selection: the fields are read, the previous picture goes, the
    // selection's picture is loaded and the fields are shown again.
    void FollowSelection(const wxString& path)
    {
        ReadFields();
        m_strShown = path;
        m_bOwnTransparency = FALSE;
        // The previous picture's outline stops with it.
        m_outline.clear();
        m_nOutlineStep = 0;
        // The picture window keeps showing the previous block until it has
        // the new one.
        HGLOBAL hPrevious = m_hShown;
        m_hShown = nullptr;
        m_nShownType = 0;
        m_sizeShown = wxSize(0, 0);
        m_image = m_nTemplate == 231 ? LoadPicture(path) : LoadDiagramPreview(path);
        if (m_pView)
            m_pView->ShowPreviewPicture(m_nShownType, m_hShown, m_sizeShown.x, m_sizeShown.y,
                                        m_nTemplate != 231);
        if (hPrevious) GlobalFree(hPrevious);
        if (m_pPicture) m_pPicture->Refresh();
        ShowFields();
    }
    wxImage GetPreview() const { return m_image.IsOk() ? m_image.Copy() : wxImage(); }
    // The picture as the pane shows it now, with its outline.
    wxImage GetShownPreview() const
    {
        if (m_pView) return m_pView->GetPreviewImage();
        return DrawAnimatedOutline(m_image, m_outline, m_nOutlineStep);
    }
    std::vector<POINT> GetOutline() const
    {
        return m_pView ? m_pView->GetPreviewOutline() : m_outline;
    }
    int GetOutlineStep() const
    {
        return m_pView ? m_pView->GetPreviewOutlineStep() : m_nOutlineStep;
    }
    const wxTimer& GetTimer() const { return m_timer; }
    wxWindow* GetPictureWindow() const
    {
        return m_pView ? m_pView->GetPreviewWindow() : m_pPicture;
    }

    // One tick of the timer: the dashes move on one step and the pane
    // shows them; nothing without an outline.
    void StepOutlineAnimation()
    {
        if (m_pView)
        {
            m_pView->StepPreviewOutline();
            return;
        }
        if (m_outline.size() < 3) return;
        m_nOutlineStep = (m_nOutlineStep + 1) % kOutlineSteps;
        m_pPicture->Refresh(false);
    }

private:
    // The fields into the options: the picture import's boxes write the
    // program settings themselves.
    void ReadFields()
    {
        if (m_pWizard) m_bUseWizard = m_pWizard->GetValue();
        if (m_pRelative) m_bRelative = m_pRelative->GetValue();
        if (m_pFitted)
        {
            CZarnSettings& cfg = ZarnSettings();
            cfg.NonRectBounds = m_pFitted->GetValue() ? 1 : 0;
            cfg.ImportTranspEdges = m_pTranspEdges->GetValue() ? 1 : 0;
            cfg.ImportCleanBackground = m_pCleanBackground->GetValue() ? 1 : 0;
        }
    }
    // The options into the fields. A picture with a transparency of its own
    // takes neither edge nor background cleaning: those boxes show
    // unchecked and cannot be changed.
    void ShowFields()
    {
        if (m_pWizard) m_pWizard->SetValue(m_bUseWizard);
        if (m_pRelative)
        {
            m_pRelative->SetValue(m_bRelative);
            m_pAbsolute->SetValue(!m_bRelative);
        }
        if (m_pFitted)
        {
            const CZarnSettings& cfg = ZarnSettings();
            m_pFitted->SetValue(cfg.NonRectBounds != 0);
            m_pTranspEdges->SetValue(!m_bOwnTransparency && cfg.ImportTranspEdges != 0);
            m_pCleanBackground->SetValue(!m_bOwnTransparency && cfg.ImportCleanBackground != 0);
            m_pTranspEdges->Enable(!m_bOwnTransparency);
            m_pCleanBackground->Enable(!m_bOwnTransparency);
        }
    }

    void OnOptionClicked(wxCommandEvent& event)
    {
        event.Skip();
        ReadFields();
        ShowFields();
        // The picture's preview follows the import options.
        if (m_nTemplate == 231) FollowSelection(m_strShown);
    }

    void OnUpdate(wxUpdateUIEvent& event)
    {
        event.Skip();
        const wxString path = m_pDialog->GetCurrentlySelectedFilename();
        if (path != m_strShown) FollowSelection(path);
    }

    // A diagram's stored picture; the picture window shows it at its own
    // size when it is small enough.
    wxImage LoadDiagramPreview(const wxString& path)
    {
        wxImage image;
        if (HGLOBAL hDib = LoadDialogPreview(path.utf8_str()))
        {
            image = ImageFromPackedDib(hDib);
            if (m_pView)
            {
                m_hShown = hDib;
                m_nShownType = PICTURE_DIB;
                m_sizeShown = wxSize(kPreviewHeight, kPreviewWidth);
            }
            else
                GlobalFree(hDib);
        }
        return image;
    }
    // The picture file read with the present import options, as the import
    // will read it.
    wxImage LoadPicture(const wxString& path)
    {
        if (path.empty()) return wxImage();
        const CZarnSettings& cfg = ZarnSettings();
        int nType = 0, nWidth = 100, nHeight = 100;
        wxBusyCursor wait;
        HGLOBAL hPicture = LoadGraphicFromFile(path.utf8_str(), nType, nWidth, nHeight,
                                               RGB(255, 255, 255), cfg.ImportCleanBackground,
                                               cfg.ImportTranspEdges, &m_bOwnTransparency);
        if (!hPicture)
        {
            m_bOwnTransparency = FALSE;
            return wxImage();
        }
        const wxImage image = RenderPictureImage(nType, hPicture, nWidth, nHeight);
        if (m_pView)
        {
            // The picture window draws the picture and traces its outline.
            m_hShown = hPicture;
            m_nShownType = nType;
            m_sizeShown = wxSize(nWidth, nHeight);
            return image;
        }
        if (image.IsOk() && ZarnSettings().NonRectBounds)
            TraceOutline(nType, hPicture, nWidth, nHeight);
        GlobalFree(hPicture);
        return image;
    }
    // With fitted bounds on, the picture's outline as the import will trace
    // it, mapped onto where the pane draws the picture.
    void TraceOutline(int nType, HGLOBAL hPicture, int nWidth, int nHeight)
    {
        std::vector<POINT> pts(kTracePointLimit);
        int nCount = 0;
        GetHotZoneFromZGR(hPicture, nType, nCount, pts.data());
        if (nCount < 3) return;
        nCount = MapAndThinPoints(nCount, pts.data(), CRect(0, 0, 2048, 2048),
                                  PreviewPictureRect(nWidth, nHeight));
        m_outline.assign(pts.begin(), pts.begin() + nCount);
    }

    void OnPaintPicture(wxPaintEvent&)
    {
        wxPaintDC dc(m_pPicture);
        if (!m_image.IsOk()) return;
        const wxSize s = m_pPicture->GetClientSize();
        const wxBitmap frame(GetShownPreview());
        dc.DrawBitmap(frame, (s.x - frame.GetWidth()) / 2, (s.y - frame.GetHeight()) / 2);
    }

    CFileDialogEx* m_pDialog;
    UINT m_nTemplate;
    bool m_bUseWizard;
    bool m_bRelative;
    BOOL m_bOwnTransparency = FALSE;
    // The installed picture window, else the pane's own panel.
    IFilePreviewView* m_pView = nullptr;
    wxPanel* m_pPicture = nullptr;
    // The picture the window shows (the pane's), its type and proportion.
    HGLOBAL m_hShown = nullptr;
    int m_nShownType = 0;
    wxSize m_sizeShown;
    wxCheckBox* m_pWizard = nullptr;
    wxRadioButton* m_pRelative = nullptr;
    wxRadioButton* m_pAbsolute = nullptr;
    wxCheckBox* m_pFitted = nullptr;
    wxCheckBox* m_pTranspEdges = nullptr;
    wxCheckBox* m_pCleanBackground = nullptr;
    wxString m_strShown;
    wxImage m_image;
    // The traced outline in the picture's pixels, and the dash step.
    std::vector<POINT> m_outline;
    int m_nOutlineStep = 0;
    wxTimer m_timer;
};

wxWindow* CreateDialogPane(wxWindow* pParent)
{
    return g_pShown ? new CDialogPane(pParent, g_pShown, g_pShown->GetRequest()) : nullptr;
}

// The export dialog's pane: nothing to see, it only follows the type list.
wxWindow* CreateExportPane(wxWindow* pParent)
{
    auto* pDialog = dynamic_cast<CExportFileDialog*>(g_pShown);
    if (!pDialog) return nullptr;
    auto* pPane = new wxPanel(pParent, wxID_ANY, wxDefaultPosition, wxSize(1, 1));
    pPane->Bind(wxEVT_UPDATE_UI,
                [pDialog](wxUpdateUIEvent& event)
                {
                    event.Skip();
                    // The toolkit keeps the type chosen in the list to
                    // itself while the dialog is open: ask the list.
                    int nIndex = GetFileDialogShownFilter(pDialog);
                    if (nIndex < 0) nIndex = pDialog->GetCurrentlySelectedFilterIndex();
                    pDialog->OnTypeChange(nIndex);
                });
    return pPane;
}

long StyleOf(const CFileDialogRequest& req)
{
    long style = req.bOpen ? wxFD_OPEN : wxFD_SAVE;
    if (req.bOpen && req.bMultiSelect) style |= wxFD_MULTIPLE;
    if (req.bOpen && req.bMustExist) style |= wxFD_FILE_MUST_EXIST;
    if (!req.bOpen && req.bOverwritePrompt) style |= wxFD_OVERWRITE_PROMPT;
    return style;
}

} // namespace

CFilePreviewViewMaker SetFilePreviewViewMaker(CFilePreviewViewMaker maker)
{
    CFilePreviewViewMaker previous = std::move(PreviewViewMaker());
    PreviewViewMaker() = std::move(maker);
    return previous;
}

wxString ToolkitFilter(const char* pszFilter)
{
    wxString filter = wxString::FromUTF8(pszFilter ? pszFilter : "");
    while (filter.EndsWith("|"))
        filter.RemoveLast();
    filter.Replace("|*.*", "|*");
    // The toolkit matches patterns with their case: each pattern also
    // matches its name in lower and in upper case, as the filters of the
    // system the files come from do.
    wxArrayString parts = wxSplit(filter, '|', 0);
    for (size_t i = 1; i < parts.size(); i += 2)
    {
        wxArrayString patterns;
        for (const wxString& p : wxSplit(parts[i], ';', 0))
            for (const wxString& q : {p, p.Lower(), p.Upper()})
                if (patterns.Index(q) == wxNOT_FOUND) patterns.Add(q);
        parts[i] = wxJoin(patterns, ';', 0);
    }
    return wxJoin(parts, '|', 0);
}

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
        const size_t stride = (((size_t)w * bpp + 31) / 32) * 4;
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
                    img.SetRGB(x, y, px[2], px[1], px[0]);
                }
            }
            result = img;
        }
    }
    GlobalUnlock(hDib);
    return result;
}

HGLOBAL LoadDialogPreview(const char* pszPath)
{
    if (!pszPath || !*pszPath) return nullptr;
    const CString ext = UpperExtension(pszPath);
    if (ext != "ZRD" && ext != "BAK") return nullptr;
    return ReadDiagramPreview(pszPath);
}

CFileDialogEx::CFileDialogEx(wxWindow* pParent, const CFileDialogRequest& req)
    : wxFileDialog(pParent, wxString::FromUTF8(req.strTitle.GetString()),
                   wxString::FromUTF8(req.strInitialDir.GetString()),
                   wxString::FromUTF8(PathFileName(req.strInitialName).GetString()),
                   ToolkitFilter(req.strFilter), StyleOf(req)),
      m_req(req), m_pOuter(g_pShown)
{
    g_pShown = this;
    if (req.nFilterIndex > 0 && !req.strFilter.IsEmpty()) SetFilterIndex(req.nFilterIndex);
}

CFileDialogEx::~CFileDialogEx()
{
    if (g_pShown == this) g_pShown = m_pOuter;
}

void CFileDialogEx::ReadOptions(CFileDialogResult& result) const
{
    result.bBlankChosen = m_bBlankChosen;
    // Without a filter the toolkit has no type list to ask.
    if (!m_req.strFilter.IsEmpty()) result.nFilterIndex = GetFilterIndex();
    if (auto* pPane = dynamic_cast<CDialogPane*>(GetExtraControl()))
    {
        result.bUseWizard = pPane->UseWizard();
        result.bRelativePath = pPane->RelativePath();
    }
}

wxImage CFileDialogEx::FollowSelection(const wxString& path)
{
    auto* pPane = dynamic_cast<CDialogPane*>(GetExtraControl());
    if (!pPane) return wxImage();
    pPane->FollowSelection(path);
    return pPane->GetPreview();
}

bool CFileDialogEx::Run(CFileDialogResult& result)
{
    const int nAnswer = ShowModal();
    ReadOptions(result);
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
    SetExtraControlCreator(&CreateDialogPane);
}

CGraphicFileDialog::CGraphicFileDialog(wxWindow* pParent, const CFileDialogRequest& req)
    : CPreviewFileDialog(pParent, req)
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterStrings({{IDS_IMPORT_BUTTON, "&Import"}}); });
    SetFileDialogOkText(this, LoadStringText(IDS_IMPORT_BUTTON));
}

namespace
{
CDialogPane* PaneOf(const CFileDialogEx* pDialog)
{
    return dynamic_cast<CDialogPane*>(pDialog->GetExtraControl());
}
} // namespace

void CGraphicFileDialog::StepOutlineAnimation()
{
    if (CDialogPane* pPane = PaneOf(this)) pPane->StepOutlineAnimation();
}

std::vector<POINT> CGraphicFileDialog::GetPreviewOutline() const
{
    const CDialogPane* pPane = PaneOf(this);
    return pPane ? pPane->GetOutline() : std::vector<POINT>();
}

int CGraphicFileDialog::GetOutlineStep() const
{
    const CDialogPane* pPane = PaneOf(this);
    return pPane ? pPane->GetOutlineStep() : 0;
}

wxImage CGraphicFileDialog::GetShownPreview() const
{
    const CDialogPane* pPane = PaneOf(this);
    return pPane ? pPane->GetShownPreview() : wxImage();
}

int CGraphicFileDialog::GetOutlineTimerInterval() const
{
    const CDialogPane* pPane = PaneOf(this);
    return pPane && pPane->GetTimer().IsRunning() ? pPane->GetTimer().GetInterval() : 0;
}

wxWindow* CGraphicFileDialog::GetPreviewWindow() const
{
    const CDialogPane* pPane = PaneOf(this);
    return pPane ? pPane->GetPictureWindow() : nullptr;
}

CExportFileDialog::CExportFileDialog(wxWindow* pParent, const CFileDialogRequest& req)
    : CFileDialogEx(pParent, req)
{
    SetExtraControlCreator(&CreateExportPane);
    OnFileDialogFilterChange(this, [this](int nIndex) { OnTypeChange(nIndex); });
}

void CExportFileDialog::OnTypeChange(int nFilterIndex)
{
    if (nFilterIndex == m_nLastFilter) return;
    m_nLastFilter = nFilterIndex;
    const CString name(GetFilename().utf8_str());
    const CString renamed = ExportNameForType(name, nFilterIndex + 1);
    if (renamed != name) SetFilename(wxString::FromUTF8(renamed.GetString()));
}

bool RunFileDialog(wxWindow* pParent, const CFileDialogRequest& req, CFileDialogResult& result)
{
    if (req.bExportTypes)
    {
        CExportFileDialog dlg(pParent, req);
        return dlg.Run(result);
    }
    if (req.nTemplate == 231)
    {
        CGraphicFileDialog dlg(pParent, req);
        return dlg.Run(result);
    }
    CPreviewFileDialog dlg(pParent, req);
    return dlg.Run(result);
}
