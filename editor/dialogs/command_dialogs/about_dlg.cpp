/*
 * Decodes the program's icon resource, a packed 32-bit bitmap, into a toolkit image with alpha and
 * shows it beside the version, maker and support texts. InstallAboutDialog stores the function
 * that builds and runs the box, so it has to be called before the About command can open it.
 */
#include "editor/dialogs/command_dialogs/about_dlg.h"

#include "editor/render/imaging/dib_helpers.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/frame/main_frame.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace
{
// The program icon with its transparency; an empty bitmap when the
// resource cannot be read.
wxBitmap ProgramIconBitmap()
{
    const BYTE* pDib = nullptr;
    size_t nBytes = 0;
    DibParts parts;
    // Only 32-bit pixels carry the alpha byte read below, so another depth gives the empty bitmap
    // too.
    if (!FindBitmapResource(IDR_MAINFRAME, &pDib, &nBytes) ||
        !CheckPackedDib(pDib, nBytes, parts) || parts.nBitCount != 32)
        return wxBitmap();
    const int w = parts.nWidth, h = parts.nHeight;
    // All rows must fit in the pixel data before one is read: 32 by 32 pixels need 4096 bytes.
    if ((size_t)w * 4 * (size_t)h > parts.nBitsBytes) return wxBitmap();
    wxImage image(w, h, false);
    image.InitAlpha();
    for (int y = 0; y < h; ++y)
    {
        // A bottom-up bitmap stores its last row first: of 32 rows, picture row 0 is stored row
        // 31.
        const BYTE* row = parts.pBits + (size_t)w * 4 * (size_t)(parts.bTopDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x)
        {
            const BYTE* p = row + (size_t)x * 4;
            // The bytes are stored as blue, green, red, alpha, while SetRGB takes red first.
            image.SetRGB(x, y, p[2], p[1], p[0]);
            image.SetAlpha(x, y, p[3]);
        }
    }
    return wxBitmap(image);
}
} // namespace

const char* AboutVersionText()
{
    return "TOPOLUX Version 1.0";
}

CAboutDlg::CAboutDlg(wxWindow* pParent) : CSmallDialog(pParent, "About TOPOLUX")
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    auto* pBody = new wxBoxSizer(wxHORIZONTAL);
    pBody->Add(new wxStaticBitmap(this, IDC_ABOUT_ICON, ProgramIconBitmap()), 0, wxALL, 12);
    auto* pText = new wxBoxSizer(wxVERTICAL);
    auto* pVersion = new wxStaticText(this, IDC_ABOUT_VERSION, AboutVersionText());
    pVersion->SetFont(pVersion->GetFont().Bold());
    pText->Add(pVersion, 0, wxBOTTOM, 8);
    pText->Add(new wxStaticText(this, IDC_ABOUT_MAKER,
                                "Network, flow and UML diagrams.\n"
                                "Copyright Morvanta Software. All rights reserved."),
               0, wxBOTTOM, 8);
    pText->Add(new wxStaticText(this, IDC_ABOUT_SUPPORT,
                                "For help with the program, see Help > Contents.\n"
                                "Support: support@morvanta.example"),
               0);
    pBody->Add(pText, 1, wxTOP | wxRIGHT | wxBOTTOM, 12);
    pTop->Add(pBody, 1, wxEXPAND);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    AddButton(pRow, wxID_OK, "OK", true);
    pTop->Add(pRow, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizer(pTop);
    m_bCentre = true;
}

void InstallAboutDialog()
{
    // The main window is looked up at each opening, so the function can be installed before that
    // window exists.
    AboutDialog() = []
    {
        CAboutDlg dlg(GetMainFrame());
        dlg.DoModal();
    };
}
