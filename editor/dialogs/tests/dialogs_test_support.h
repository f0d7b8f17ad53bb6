// Test support for the dialog library's window tests: a dialog whose
// exchange the test writes, a shell that keeps the messages shown, and a
// guard that puts the settings record back.
#pragma once

#include "editor/dialogs/common/data_exchange.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/tests/shell_test_support.h"

#include <functional>
#include <string>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

// A dialog of exchange edits with the given ids.
class CTestExchangeDialog : public CExchangeDialog
{
public:
    explicit CTestExchangeDialog(std::initializer_list<int> editIds)
        : CExchangeDialog(nullptr, "Exchange")
    {
        auto* pSizer = new wxBoxSizer(wxVERTICAL);
        for (int id : editIds)
            pSizer->Add(MakeExchangeEdit(this, id), 0, wxALL, 2);
        SetSizerAndFit(pSizer);
        Bind(EVT_CONTROL_NOTIFY,
             [this](wxCommandEvent& e) {
                 m_notes.push_back({e.GetId(), e.GetInt()});
             });
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (m_exchange) m_exchange(pDX);
    }
    void Type(int nId, const char* pszText)
    {
        static_cast<wxTextCtrl*>(FindWindow(nId))->ChangeValue(wxString::FromUTF8(pszText));
    }
    std::string Text(int nId) const
    {
        return static_cast<wxTextCtrl*>(FindWindow(nId))->GetValue().utf8_string();
    }
    std::function<void(CDataExchange*)> m_exchange;
    std::vector<std::pair<int, int>> m_notes;
};

// The shell that keeps messages, installed for the test's lifetime.
class CDialogTestServices
{
public:
    CDialogTestServices() : m_scope(With()) {}
    CMessageShell m_shell;

private:
    CZarnServices With()
    {
        CZarnServices s = ZarnServices();
        s.pShell = &m_shell;
        return s;
    }
    CSettingsGuard m_settings;
    CScopedZarnServices m_scope;
};

// What the screen shows of a window; written as a PNG file into the folder
// TT_RENDER_PNG_DIR names, when it does.
inline wxImage ScreenShot(wxWindow* pWnd, const char* pszName)
{
    // A place of its own, away from what earlier shots left on the screen.
    static int s_nShots = 0;
    const int n = s_nShots++ % 9;
    pWnd->Move(20 + n % 3 * 420, 20 + n / 3 * 330);
    pWnd->Raise();
    wxTheApp->Yield(true);
    const wxRect rc = pWnd->GetScreenRect();
    wxBitmap bitmap(rc.width, rc.height, 24);
    wxImage shot;
    // The window paints some time after it is shown: wait until its face
    // (the top-left corner) is no longer black.
    for (int i = 0; i < 80; ++i)
    {
        pWnd->Refresh();
        pWnd->Update();
        wxTheApp->Yield(true);
        wxMilliSleep(25);
        {
            wxMemoryDC mem(bitmap);
            wxScreenDC dc;
            mem.Blit(0, 0, rc.width, rc.height, &dc, rc.x, rc.y);
        }
        shot = bitmap.ConvertToImage();
        if (i >= 4 && (shot.GetRed(2, 2) || shot.GetGreen(2, 2) || shot.GetBlue(2, 2))) break;
    }
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        bitmap.SaveFile(std::string(dir) + "/" + pszName + ".png", wxBITMAP_TYPE_PNG);
    }
    return shot;
}
