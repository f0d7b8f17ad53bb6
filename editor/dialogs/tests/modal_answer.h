// Answers a modal dialog the code under test opens: a timer looks for the
// shown modal dialog with the caption (during ten seconds) in whatever loop
// runs, and the action runs once on it.
#pragma once

#include <functional>
#include <string>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

class CAnswer : public wxTimer
{
public:
    CAnswer(std::string caption, std::function<void(wxDialog&)> act)
        : m_caption(std::move(caption)), m_act(std::move(act)),
          m_until(wxGetLocalTimeMillis() + 10000)
    {
        Start(20);
    }
    ~CAnswer() override { Stop(); }
    void Notify() override
    {
        if (m_bDone) return;
        for (wxWindow* pWnd : wxTopLevelWindows)
            if (auto* pDlg = dynamic_cast<wxDialog*>(pWnd);
                pDlg && pDlg->IsModal() && pDlg->IsShown() &&
                pDlg->GetTitle().utf8_string() == m_caption)
            {
                m_bDone = true;
                Stop();
                m_act(*pDlg);
                return;
            }
        if (wxGetLocalTimeMillis() > m_until) Stop();
    }
    bool Answered() const { return m_bDone; }

private:
    std::string m_caption;
    std::function<void(wxDialog&)> m_act;
    wxLongLong m_until;
    bool m_bDone = false;
};
