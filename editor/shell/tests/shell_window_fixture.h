// The fixture of the shell's window tests (run under xvfb-run): the
// program's services with a shell that keeps its messages, a fresh window
// placement, the standard undo engine and the settings put back at the end;
// the main window, if a test made one, is closed without asking to save.
#pragma once

#include "editor/editing/undo_engine.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/view/zarn_view.h"

#include <gtest/gtest.h>
#include <wx/app.h>

class ShellWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_services.pShell = &m_shell;
        m_pScoped = new CScopedZarnServices(m_services);
        ZarnPlacement() = CZarnPlacement();
        InstallStandardUndoEngine();
    }
    void TearDown() override
    {
        CloseFrame();
        delete m_pScoped;
        m_pScoped = nullptr;
        ZarnPlacement() = CZarnPlacement();
        SetUndoEngine(nullptr);
    }
    // Closes the main window, dropping every diagram's changes, and deletes
    // the window parts.
    void CloseFrame()
    {
        if (!m_pParts) return;
        if (CMainFrame* pFrame = m_pParts->GetMainFrame())
        {
            for (wxDocument* pDoc : pFrame->GetDocumentManager()->GetDocumentsVector())
                pDoc->Modify(false);
            pFrame->Close(true);
            wxTheApp->ProcessIdle();
            wxTheApp->ProcessIdle();
        }
        delete m_pParts;
        m_pParts = nullptr;
        m_pFrame = nullptr;
        SetActiveZarnView(nullptr);
    }

    CSettingsGuard m_settings;
    CMessageShell m_shell;
    CZarnServices m_services;
    CScopedZarnServices* m_pScoped = nullptr;
    CZarnWindowParts* m_pParts = nullptr;
    CMainFrame* m_pFrame = nullptr;
};
