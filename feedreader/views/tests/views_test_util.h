// Shared helpers of the bar tests: a registry of the test's own, a shown
// frame to put bars in, a window that records the messages it receives,
// and pumping the user-interface thread until something holds.
#pragma once

#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/tests/fake_dispatch.h"
#include "feedreader/plugin/tidewell_interfaces.h"
#include "platform/registry/registry.h"
#include "platform/ui/messages/message_wait.h"
#include "platform/ui/messages/window_messages.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <wx/frame.h>

inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < deadline)
    {
        PumpPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// A message window that keeps what it is sent: the message, both
// parameters, and the text or drop-down item they point at.
class CRecordingWindow : public CMessageWindow
{
public:
    struct CCall
    {
        UINT uMsg;
        WPARAM wParam;
        LPARAM lParam;
        std::string text;
        int nItem = 0;
    };
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        CCall call{uMsg, wParam, lParam, {}, 0};
        if (uMsg == WM_NOTIFY && lParam)
        {
            auto* nm = reinterpret_cast<const NMTOOLBAR*>(lParam);
            call.nItem = nm->hdr.code == TBN_DROPDOWN ? nm->iItem : 0;
        }
        if (m_bTextInW && wParam) call.text = reinterpret_cast<const char*>(wParam);
        if (m_bTextInL && lParam) call.text = reinterpret_cast<const char*>(lParam);
        m_calls.push_back(call);
        return 0;
    }
    std::vector<CCall> m_calls;
    bool m_bTextInW = false;
    bool m_bTextInL = false;
};

// Makes a language document with the bars' menus the reader's own: the
// update menu (182) with both updates and the stop menu (316) whose first
// submenu holds Stop Update. CScopedBarMenus puts the empty document back.
inline bool LoadBarMenus(const std::filesystem::path& dir)
{
    const std::filesystem::path path = dir / "menus.srml";
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<srml>
  <define>
    <item id="ID_UPDATE_SELECTED" value="32817"/>
    <item id="ID_UPDATE_ALL" value="32818"/>
    <item id="ID_STOP_UPDATE" value="32882"/>
    <item id="IDM_UPDATE" value="182"/>
    <item id="IDM_STOP" value="316"/>
  </define>
  <menu id="IDM_UPDATE">
    <item id="ID_UPDATE_SELECTED" label="Selected ones"/>
    <item id="ID_UPDATE_ALL" label="All of them"/>
  </menu>
  <menu id="IDM_STOP">
    <menu label="Update">
      <item id="ID_STOP_UPDATE" label="Stop now"/>
    </menu>
  </menu>
</srml>
)";
    return CSRMLDocument::Instance()->LoadFile(path.c_str());
}
struct CScopedBarMenus
{
    ~CScopedBarMenus() { CSRMLDocument::Instance()->InitParser(); }
};

// A registry and a frame of the test's own.
class BarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tt-views-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        ASSERT_EQ(RegUnloadAll((m_dir / "registry").c_str()), ERROR_SUCCESS);
        m_frame = new wxFrame(nullptr, wxID_ANY, "bars", wxDefaultPosition, wxSize(800, 200));
        m_frame->Show();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        PumpPendingMessages();
        RegUnloadAll(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::filesystem::path m_dir;
    wxFrame* m_frame = nullptr;
};

// A configuration manager that logs what the bars write; it holds no value.
class CLoggingConfig final : public CFakeConfigBase
{
public:
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetValue(BSTR, VARIANT*, LONG* pbFound) override
    {
        *pbFound = 0;
        return S_OK;
    }
    HRESULT SetValue(BSTR name, VARIANT value) override
    {
        m_log.push_back(std::string(Utf8FromBstr(name).GetString()) +
                        (value.vt == VT_INT  ? " VT_INT "
                         : value.vt == VT_I4 ? " VT_I4 "
                                             : " other ") +
                        std::to_string(value.vt == VT_I4 ? value.lVal : value.intVal));
        return S_OK;
    }
    HRESULT OnToolbarCustomized(LONG what) override
    {
        m_log.push_back("close " + std::to_string(what));
        return S_OK;
    }
    std::vector<std::string> m_log;
};
