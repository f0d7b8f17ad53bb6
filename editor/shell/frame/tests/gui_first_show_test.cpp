// The main window's first showing, in a real window system (run under
// xvfb-run): started on a diagram, the window appears with its bars as the
// update pass and the idle work leave them (each tool enabled or greyed by
// its rule, the zoom box and the zoom pane showing the view's zoom), and
// the first idle time after it changes none of them, so the first drawing
// of the window is not followed by a second one.
#include "editor/shell/frame/main_frame.h"

#include "editor/editing/undo_engine.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/bars/customize_sheet.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/tests/shell_window_fixture.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/app/zarn_wx_app.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>
#include <wx/combobox.h>
#include <wx/statusbr.h>

namespace
{

class FirstShowTest : public ShellWindowTest
{
protected:
    // Whether each tool of both bars is enabled, by command.
    static std::map<UINT, bool> ToolStates(CMainFrame& frame)
    {
        std::map<UINT, bool> states;
        for (CZarnToolBar* pBar : {frame.GetStdToolBar(), frame.GetPropertyBar()})
            for (int nId : pBar->GetLayout().m_ids)
                if (nId != 0 && ToolbarControlWidth((UINT)nId) == 0)
                    states[(UINT)nId] = pBar->GetToolEnabled(WxIdOfCommand((UINT)nId));
        return states;
    }
};

} // namespace

TEST_F(FirstShowTest, TheWindowAppearsWithItsBarsAsTheIdleTimeLeavesThem)
{
    // The order of the program's start: the diagram opens, then the window
    // is shown; no idle time comes between.
    m_pParts = new CZarnWindowParts;
    ASSERT_TRUE(m_pParts->CreateDocTemplate());
    ASSERT_TRUE(m_pParts->CreateMainFrame());
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    m_pParts->ShowMainWindow();
    CMainFrame* pFrame = m_pParts->GetMainFrame();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(pFrame->IsShown());
    CZarnView* pView = pFrame->GetActiveView();
    ASSERT_NE(pView, nullptr);

    // Each tool as its rule says, without a selection Cut greyed.
    const std::map<UINT, bool> shown = ToolStates(*pFrame);
    for (const auto& [nId, bEnabled] : shown)
    {
        wxUpdateUIEvent update(WxIdOfCommand(nId));
        update.SetEventObject(pFrame);
        pFrame->ProcessWindowEvent(update);
        EXPECT_EQ(bEnabled, !update.GetSetEnabled() || update.GetEnabled()) << "command " << nId;
    }
    ASSERT_TRUE(shown.count(ID_EDIT_CUT));
    EXPECT_FALSE(shown.at(ID_EDIT_CUT));

    // The zoom the view took when the window was laid out, in the box and
    // the pane.
    const wxString zoom = wxString::Format(" %d%%", (int)(pView->GetZoomPercent() + 0.5f));
    ASSERT_NE(pFrame->GetStdToolBar()->GetComboBox(ID_ZOOM_COMBO), nullptr);
    EXPECT_EQ(pFrame->GetStdToolBar()->GetComboBox(ID_ZOOM_COMBO)->GetValue(), zoom);
    EXPECT_EQ(pFrame->GetStatusBar()->GetStatusText(STATUS_PANE_ZOOM), zoom);

    // The idle time changes nothing that was shown.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(ToolStates(*pFrame), shown);
    EXPECT_EQ(pFrame->GetStdToolBar()->GetComboBox(ID_ZOOM_COMBO)->GetValue(), zoom);
    EXPECT_EQ(pFrame->GetStatusBar()->GetStatusText(STATUS_PANE_ZOOM), zoom);
}

// Every button of both bars, and every command the Customize sheet can put
// on a bar, has its name as tooltip and as help in the status bar; the
// embedded controls have it as tooltip.
TEST_F(FirstShowTest, EveryToolbarButtonAndControlHasATooltipAndStatusHelp)
{
    m_pParts = new CZarnWindowParts;
    ASSERT_TRUE(m_pParts->CreateDocTemplate());
    ASSERT_TRUE(m_pParts->CreateMainFrame());
    m_pParts->ShowMainWindow();
    CMainFrame* pFrame = m_pParts->GetMainFrame();
    ASSERT_NE(pFrame, nullptr);
    CZarnToolBar* pStd = pFrame->GetStdToolBar();
    std::vector<int> every;
    for (const CCustomizeCommand& c : g_customizeCommands)
        every.push_back((int)c.nCommand);
    auto check = [&](CZarnToolBar* pBar)
    {
        for (int nId : pBar->GetLayout().m_ids)
        {
            if (nId == 0) continue;
            const int nWxId = WxIdOfCommand((UINT)nId);
            if (wxControl* pControl = pBar->FindControl(nWxId))
            {
                EXPECT_FALSE(pControl->GetToolTipText().empty()) << "control " << nId;
                continue;
            }
            if (ToolbarControlWidth((UINT)nId) > 0) continue; // a gap without a picker
            const wxString tip = pBar->GetToolShortHelp(nWxId);
            EXPECT_FALSE(tip.empty()) << "command " << nId;
            pBar->OnMouseEnter(nWxId);
            EXPECT_EQ(pFrame->GetStatusBar()->GetStatusText(0), tip) << "command " << nId;
        }
    };
    check(pStd);
    check(pFrame->GetPropertyBar());
    ASSERT_TRUE(pStd->Rebuild(every.data(), (int)every.size()));
    check(pStd);
}

// Page Setup lays out a diagram: greyed while none is open. Apply Color
// Scheme is one of the commands the window carries out.
TEST_F(FirstShowTest, PageSetupWaitsForADiagramAndApplyColorSchemeIsCarriedOut)
{
    m_pParts = new CZarnWindowParts;
    ASSERT_TRUE(m_pParts->CreateDocTemplate());
    ASSERT_TRUE(m_pParts->CreateMainFrame());
    m_pParts->ShowMainWindow();
    CMainFrame* pFrame = m_pParts->GetMainFrame();
    ASSERT_NE(pFrame, nullptr);
    auto enabled = [&](UINT nId)
    {
        wxUpdateUIEvent update(WxIdOfCommand(nId));
        update.SetEventObject(pFrame);
        pFrame->ProcessWindowEvent(update);
        return !update.GetSetEnabled() || update.GetEnabled();
    };
    EXPECT_FALSE(enabled(ID_FILE_PAGE_SETUP));
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    EXPECT_TRUE(enabled(ID_FILE_PAGE_SETUP));
    EXPECT_TRUE(CMainFrame::CarriesOut(ID_APPLY_COLOR_SCHEME));
}
