// What the sheet and wizard tests share: a real feed database in a temporary
// folder, pane services that log message boxes and beeps, and a modal runner
// that drives the open sheet from the test and closes it if the test left it
// open.
#pragma once

#include "feedreader/panes/pane_services.h"
#include "feedreader/panes/tests/gui_pane_test_util.h"
#include "feedreader/store/news_options.h"
#include "feedreader/store/tests/feed_db_fixture.h"
#include "feedreader/views/sheets/property_sheet.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace sheettest
{
class SheetTest : public storetest::FeedDbTest
{
protected:
    void SetUp() override
    {
        FeedDbTest::SetUp();
        m_options = std::make_unique<CNewsOptions>();
        m_options->Load();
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
                    if (m_script) m_script(*static_cast<CPropertySheetImpl*>(&dlg));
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
        FeedDbTest::TearDown();
    }

    // Typing into an edit of the active page (a change notice follows).
    static void Type(CPropertySheetImpl& sheet, int id, const char* text)
    {
        auto* edit = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->SetValue(wxString::FromUTF8(text));
    }
    // A click on a check box: its state flips and its handler runs.
    static void Click(CPropertySheetImpl& sheet, int id)
    {
        auto* check = dynamic_cast<wxCheckBox*>(sheet.FindWindow(id));
        ASSERT_NE(check, nullptr) << id;
        check->SetValue(!check->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(check);
        event.SetInt(check->GetValue());
        check->GetEventHandler()->ProcessEvent(event);
    }
    static std::string Text(CPropertySheetImpl& sheet, int id)
    {
        wxWindow* wnd = sheet.FindWindow(id);
        if (auto* edit = dynamic_cast<wxTextCtrl*>(wnd)) return edit->GetValue().utf8_string();
        return wnd ? wnd->GetLabel().utf8_string() : std::string("(none)");
    }

    std::unique_ptr<CNewsOptions> m_options;
    std::optional<CScopedPaneServices> m_services;
    std::function<void(CPropertySheetImpl&)> m_script;
    std::vector<std::string> m_boxes;
    int m_beeps = 0;
};
} // namespace sheettest
