// What the options dialog tests share: a real feed database in a temporary
// folder (with the registry beside it), the options record loaded from it,
// a search engine list of three engines, pane services that log message
// boxes and beeps, and a modal runner that drives the open dialog from the
// test and closes it if the test left it open.
#pragma once

#include "feedreader/panes/pane_services.h"
#include "feedreader/panes/tests/gui_pane_test_util.h"
#include "feedreader/store/news_options.h"
#include "feedreader/store/search_engine_list.h"
#include "feedreader/store/tests/feed_db_fixture.h"
#include "feedreader/views/options/options_dialog.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <functional>
#include <gtk/gtk.h>
#include <optional>
#include <string>
#include <vector>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace optionstest
{
class OptionsTest : public storetest::FeedDbTest
{
protected:
    void SetUp() override
    {
        FeedDbTest::SetUp();
        m_options = std::make_unique<CNewsOptions>();
        m_options->Load();
        CSearchEngineList& engines = CSearchEngineList::Instance();
        m_savedEngines = engines.m_engines;
        m_savedDefault = engines.m_strDefault;
        engines.m_engines = {{"Harbour", "http://harbour.example/find?q=%s"},
                             {"Lighthouse", "http://light.example/?s=%s"},
                             {"Quay", "http://quay.example/search/%s"}};
        engines.m_strDefault = "Lighthouse";
        CPaneServices s = PaneServices();
        s.beep = [this] { ++m_beeps; };
        s.messageBox = [this](wxWindow*, const char* text, const char* caption, UINT)
        {
            m_boxes.push_back(std::string(caption) + ": " + text);
            return IDOK;
        };
        s.runModal = [this](wxDialog& dlg)
        {
            dlg.CallAfter(
                [this, &dlg]
                {
                    PumpFor(50);
                    if (m_script) m_script(*static_cast<COptionsDlg*>(&dlg));
                    if (dlg.IsModal()) dlg.EndModal(0);
                });
            return dlg.ShowModal();
        };
        m_services.emplace(std::move(s));
    }
    void TearDown() override
    {
        m_services.reset();
        m_options.reset();
        CSearchEngineList& engines = CSearchEngineList::Instance();
        engines.m_engines = m_savedEngines;
        engines.m_strDefault = m_savedDefault;
        FeedDbTest::TearDown();
    }

    // Runs the dialog as the Options command does, the script driving it.
    void RunDialog(std::function<void(COptionsDlg&)> script)
    {
        m_script = std::move(script);
        ShowOptionsDialog();
        m_script = nullptr;
    }

    static wxWindow* Find(CPropertyPageBase& page, int id)
    {
        wxWindow* wnd = page.Control(id);
        EXPECT_NE(wnd, nullptr) << id;
        return wnd;
    }
    // Typing into an edit (a change notice follows).
    static void Type(CPropertyPageBase& page, int id, const char* text)
    {
        if (auto* edit = dynamic_cast<wxTextCtrl*>(Find(page, id)))
            edit->SetValue(wxString::FromUTF8(text));
    }
    // A click on a check box (its state flips) or a radio button (it is
    // checked), with its handler.
    static void Click(CPropertyPageBase& page, int id)
    {
        wxWindow* wnd = Find(page, id);
        wxEventType type = wxEVT_NULL;
        if (auto* check = dynamic_cast<wxCheckBox*>(wnd))
        {
            check->SetValue(!check->GetValue());
            type = wxEVT_CHECKBOX;
        }
        else if (auto* radio = dynamic_cast<wxRadioButton*>(wnd))
        {
            radio->SetValue(true);
            type = wxEVT_RADIOBUTTON;
        }
        else
            return;
        wxCommandEvent event(type, id);
        event.SetInt(1);
        event.SetEventObject(wnd);
        wnd->GetEventHandler()->ProcessEvent(event);
    }
    static std::string Text(CPropertyPageBase& page, int id)
    {
        wxWindow* wnd = page.Control(id);
        if (auto* edit = dynamic_cast<wxTextCtrl*>(wnd)) return edit->GetValue().utf8_string();
        return wnd ? wnd->GetLabel().utf8_string() : std::string("(none)");
    }
    static bool Checked(CPropertyPageBase& page, int id)
    {
        wxWindow* wnd = page.Control(id);
        if (auto* check = dynamic_cast<wxCheckBox*>(wnd)) return check->GetValue();
        if (auto* radio = dynamic_cast<wxRadioButton*>(wnd)) return radio->GetValue();
        return false;
    }
    // A key pressed in a window, as the dialog's key hook sees it first.
    static void PressKey(wxWindow* wnd, int key)
    {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetEventObject(wnd);
        wnd->GetEventHandler()->ProcessEvent(event);
    }
    // Whether the control holds the focus of its own dialog (another
    // window of the display may hold the keyboard itself).
    static bool HasDialogFocus(wxWindow* dialog, wxWindow* control)
    {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog->GetHandle()));
        return focus && control &&
               (focus == control->GetHandle() ||
                gtk_widget_is_ancestor(focus, control->GetHandle()));
    }

    std::string SettingsRow()
    {
        return Rows("SELECT NotifyMode,UpdateMins,PurgeDays,IsHardPurge FROM tblSystemV11");
    }
    // The stored value of an options key, "-" when it has no row.
    std::string Option(const char* key)
    {
        std::string rows =
            Rows(std::string("SELECT Value FROM tblOptionsV11 WHERE Name='") + key + "'");
        if (rows.empty()) return "-";
        rows.pop_back();
        return rows;
    }

    std::unique_ptr<CNewsOptions> m_options;
    std::optional<CScopedPaneServices> m_services;
    std::function<void(COptionsDlg&)> m_script;
    std::vector<std::string> m_boxes;
    int m_beeps = 0;
    std::vector<SearchEngine> m_savedEngines;
    CString m_savedDefault;
};
} // namespace optionstest
