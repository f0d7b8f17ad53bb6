#include "editor/dialogs/controls/file_preview_wnd.h"

#include <cairo.h>
#include <cstdint>

namespace
{
// The placeholder's identifier in the dialogs' pane.
constexpr int IDC_PREVIEW = 1225;
} // namespace

void CFilePreviewWnd::ShowPreviewPicture(int nType, HGLOBAL hPicture, int nWidth, int nHeight,
                                         bool bNaturalSize)
{
    CFigAttribs sample;
    sample.Clear();
    if (hPicture && nType != 0)
    {
        sample.m_nPictureType = nType;
        sample.m_hPicture = (DWORD)(uintptr_t)hPicture;
    }
    m_bNaturalSize = bNaturalSize ? 1 : 0;
    SetAspect(nWidth, nHeight);
    SetFigAttribs(sample);
    // The record follows the block, which may be a new one at the address
    // of the last: the window draws it again in any case.
    InvalidateSample();
}

wxImage CFilePreviewWnd::GetPreviewImage()
{
    cairo_surface_t* pImage = GetImage();
    if (!pImage) return wxImage();
    const int w = cairo_image_surface_get_width(pImage), h = cairo_image_surface_get_height(pImage);
    const unsigned char* data = cairo_image_surface_get_data(pImage);
    const int stride = cairo_image_surface_get_stride(pImage);
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
    {
        const auto* row = reinterpret_cast<const uint32_t*>(data + (size_t)y * stride);
        for (int x = 0; x < w; ++x)
            image.SetRGB(x, y, (row[x] >> 16) & 0xFF, (row[x] >> 8) & 0xFF, row[x] & 0xFF);
    }
    return image;
}

void InstallFilePreviewWindow()
{
    SetFilePreviewViewMaker(
        [](wxWindow* pParent, wxSize size) -> IFilePreviewView*
        {
            auto* pWnd = new CFilePreviewWnd;
            if (!pWnd->Create(CRect(0, 0, size.x, size.y), pParent, IDC_PREVIEW))
            {
                delete pWnd;
                return nullptr;
            }
            return pWnd;
        });
}
