// The main window on a private copy of the program's sample diagram, with
// the standard undo engine and the message shell, for the tests of the
// pickers and dialogs that work on the active document.
#pragma once

#include "editor/dialogs/command_dialogs/dialog_services.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/editing/undo_engine.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/view/zarn_view.h"

#include <gtest/gtest.h>
#include <wx/app.h>

// Each test gets its own window, built in SetUp and taken down in TearDown. Services and undo
// engine are installed first, then come template, frame and document, and the active document ends
// up in m_pDoc for the test body. A fatal assertion ends SetUp early but TearDown still runs, so
// it must cope with a half-built state.
class CSampleWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CZarnServices services = ZarnServices();
        services.pShell = &m_shell;
        services.pLoadWarnings = &m_dialogs;
        m_pScoped = new CScopedZarnServices(services);
        InstallStandardUndoEngine();
        m_pParts = new CZarnWindowParts;
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
        ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
        m_pDoc = m_pFrame->GetActiveDoc();
        ASSERT_NE(m_pDoc, nullptr);
    }
    void TearDown() override
    {
        // Null if SetUp stopped before fetching the frame.
        if (m_pFrame)
        {
            // Clears the modified flag so that closing finds no unsaved changes to ask about.
            for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
                pDoc->Modify(false);
            m_pFrame->Close(true);
            // wxWidgets normally deletes a closed frame in idle time, hence idle processing before
            // the parts go.
            wxTheApp->ProcessIdle();
            wxTheApp->ProcessIdle();
        }
        delete m_pParts;
        SetActiveZarnView(nullptr);
        // Deleted by hand, while the m_shell and m_dialogs it was given pointers to still exist.
        delete m_pScoped;
        SetUndoEngine(nullptr);
    }

    CSettingsGuard m_settings;
    CMessageShell m_shell;
    CZarnDialogServices m_dialogs;
    CScopedZarnServices* m_pScoped = nullptr;
    CZarnWindowParts* m_pParts = nullptr;
    CMainFrame* m_pFrame = nullptr;
    CZarnDoc* m_pDoc = nullptr;
};
