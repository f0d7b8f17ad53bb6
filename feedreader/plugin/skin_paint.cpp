/*
 * Turns skin values into drawing on a wx device context. Pictures are loaded from paths once, by
 * CTabSkin, and kept as bitmaps; the fill functions then lay such a bitmap over a rectangle, and
 * the border function draws lines from widths and colours. The drawing functions keep no state of
 * their own.
 */
#include "feedreader/plugin/skin_paint.h"

#include <wx/dc.h>
#include <wx/image.h>
#include <wx/log.h>

namespace
{
wxBitmap Scaled(const wxBitmap& bitmap, int w, int h)
{
    if (w <= 0 || h <= 0) return wxBitmap();
    // A bitmap already of the right size is returned as it is, which spares the conversion to an
    // image and back.
    if (bitmap.GetWidth() == w && bitmap.GetHeight() == h) return bitmap;
    return wxBitmap(bitmap.ConvertToImage().Scale(w, h, wxIMAGE_QUALITY_NORMAL));
}

wxBitmap LoadSkinPicture(const CString& strPath)
{
    if (strPath.IsEmpty()) return wxBitmap();
    wxLogNull quiet; // a file that does not load leaves no picture
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(strPath.GetString()))) return wxBitmap();
    return wxBitmap(image);
}
} // namespace

wxColour SkinColour(long cr)
{
    if (cr == kNoSkinColor) return wxColour();
    // Red sits in the lowest byte: 0x204060 gives red 0x60, green 0x40 and blue 0x20.
    return wxColour((unsigned char)(cr & 0xFF), (unsigned char)((cr >> 8) & 0xFF),
                    (unsigned char)((cr >> 16) & 0xFF));
}

bool FillWithBitmap(wxDC& dc, const wxRect& rc, const wxBitmap& bitmap, int nMode)
{
    if (nMode < 0 || nMode > 3 || !bitmap.IsOk()) return false;
    const int w = rc.width, h = rc.height;
    const int bw = bitmap.GetWidth(), bh = bitmap.GetHeight();
    // An empty rectangle counts as handled, so the answer is true although nothing is drawn; the
    // test also keeps the divisions below from dividing by zero.
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0) return true;
    // The loops below overshoot the rectangle, and the clipping cuts that off.
    wxDCClipper clip(dc, rc);
    switch (nMode)
    {
    case 0:
        dc.DrawBitmap(Scaled(bitmap, w, h), rc.x, rc.y, true);
        break;
    case 1:
        // The extra column and row cover the remainder: width 100 with a 30-pixel bitmap gives 100
        // / 30 + 1 = 4 columns, 120 pixels before clipping.
        for (int col = 0; col < w / bw + 1; ++col)
            for (int row = 0; row < h / bh + 1; ++row)
                dc.DrawBitmap(bitmap, rc.x + col * bw, rc.y + row * bh, true);
        break;
    case 2:
    {
        int sh = (int)((double)w / bw * bh);
        // A very flat bitmap can shrink to nothing: 1000 by 1 scaled to width 100 gives height 0,
        // by which the loop would divide.
        if (sh <= 0) break;
        wxBitmap scaled = Scaled(bitmap, w, sh);
        for (int row = 0; row < h / sh + 1; ++row)
            dc.DrawBitmap(scaled, rc.x, rc.y + row * sh, true);
        break;
    }
    case 3:
    {
        int sw = (int)((double)h / bh * bw);
        if (sw <= 0) break;
        wxBitmap scaled = Scaled(bitmap, sw, h);
        for (int col = 0; col < w / sw + 1; ++col)
            dc.DrawBitmap(scaled, rc.x + col * sw, rc.y, true);
        break;
    }
    }
    return true;
}

bool DrawSkinBitmap(wxDC& dc, const wxRect& rc, const wxBitmap& bitmap, int nMode)
{
    return FillWithBitmap(dc, wxRect(0, 0, rc.width, rc.height), bitmap, nMode);
}

void DrawBorder(wxDC& dc, const wxRect& rc, const int nWidths[4], const long crColors[4])
{
    const int l = rc.x, t = rc.y, r = rc.x + rc.width, b = rc.y + rc.height;
    // Top, right, bottom, left: each side from where the last one ended.
    const wxPoint corners[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    for (int side = 0; side < 4; ++side)
    {
        // The first corner is repeated at the end of the array, so side + 1 is valid for the left
        // side too.
        if (nWidths[side] <= 0 || crColors[side] == kNoSkinColor) continue;
        dc.SetPen(wxPen(SkinColour(crColors[side]), nWidths[side], wxPENSTYLE_SOLID));
        dc.DrawLine(corners[side], corners[side + 1]);
    }
}

void CTabSkin::LoadBitmaps(const SkinSettings& settings)
{
    // The bitmaps are loaded here only, so a change in the settings shows after another call.
    m_strip = LoadSkinPicture(settings.strTabBarBackground);
    m_active = LoadSkinPicture(settings.activeTab.strBackground);
    m_normal = LoadSkinPicture(settings.normalTab.strBackground);
}
