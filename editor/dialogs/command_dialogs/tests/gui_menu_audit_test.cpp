// Every item of the main window's menus, of the view's right-button menu
// and every tool bar button, with the dialogs the program installs (run
// under xvfb-run), in four states: no diagram open, and the sample open
// with a figure, a connector or a label selected. An enabled item must be
// carried out: sent as its menu item sends it, the window handles it (a
// dialog it opens is cancelled at once). A greyed item either has code that
// its state rule greys now, or is one of the few the program does not do,
// which the README lists. The right-button menu holds the items of the
// selection's kind. Closing a diagram leaves no style picker drawing it;
// Subscript and Superscript work on the text editor's selection.
#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/command_dialogs/about_dlg.h"
#include "editor/dialogs/settings/color_scheme_dlg.h"
#include "editor/dialogs/settings/diagram_props_sheet.h"
#include "editor/dialogs/command_dialogs/dialog_services.h"
#include "editor/dialogs/figure_sheets/fig_sheet_commands.h"
#include "editor/dialogs/settings/options_sheet.h"
#include "editor/dialogs/command_dialogs/save_html_dialogs.h"
#include "editor/dialogs/command_dialogs/set_hyperlink_dlg.h"
#include "editor/dialogs/pickers/style_pickers.h"
#include "editor/dialogs/pickers/toolbar_picker_factory.h"
#include "editor/dialogs/pickers/value_pickers.h"
#include "editor/editing/undo_engine.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/documents/hyperlinks.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/frame/main_frame_commands.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/documents/save_html_command.h"
#include "editor/shell/app/settings_sheets.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/view/text_dialog.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zarn_view_props.h"
#include "editor/shell/view/zarn_view_styles.h"
#include "editor/shell/app/zarn_wx_app.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>

namespace
{

// The text editor's script buttons.
constexpr UINT ID_FORMAT_SUBSCRIPT = 36556;
constexpr UINT ID_FORMAT_SUPERSCRIPT = 36557;

// Cancels every modal dialog before it shows, and keeps its title.
class CCancelDialogs : public wxModalDialogHook
{
public:
    CCancelDialogs() { Register(); }
    ~CCancelDialogs() override { Unregister(); }
    std::vector<std::string> m_titles;

protected:
    int Enter(wxDialog* pDlg) override
    {
        m_titles.push_back(pDlg->GetTitle().utf8_string());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Ends a modal dialog that shows in spite of the hook (a loop of its own).
class CEndModals : public wxTimer
{
public:
    CEndModals() { Start(100); }
    ~CEndModals() override { Stop(); }
    void Notify() override
    {
        for (wxWindow* pWnd : wxTopLevelWindows)
            if (auto* pDlg = dynamic_cast<wxDialog*>(pWnd); pDlg && pDlg->IsModal())
            {
                m_titles.push_back(pDlg->GetTitle().utf8_string());
                pDlg->EndModal(wxID_CANCEL);
            }
    }
    std::vector<std::string> m_titles;
};

// What the program installs at its start, put back when the test ends.
class CProgramDialogs
{
public:
    CProgramDialogs()
        : m_saveHtml(SaveHtmlDialogs()), m_sheets(SettingsSheets()),
          m_figSheet(FigPropsSheet().run), m_about(AboutDialog()),
          m_colorScheme(ColorSchemeCommand())
    {
        RegisterColorToolbarPickers();
        RegisterValueToolbarPickers();
        RegisterStyleToolbarPickers();
        m_pPickers = std::make_unique<CScopedPickerFactory>(MakeToolbarPickerFactory());
        InstallSaveHtmlDialogs();
        InstallOptionsSheet();
        InstallDiagramPropertiesSheet();
        InstallFigureSheets();
        InstallAboutDialog();
        InstallApplyColorScheme();
        m_oldLink = SetHyperlinkDialog(RunSetHyperlinkDialog);
    }
    ~CProgramDialogs()
    {
        SetHyperlinkDialog(m_oldLink);
        ColorSchemeCommand() = m_colorScheme;
        AboutDialog() = m_about;
        FigPropsSheet().run = m_figSheet;
        SettingsSheets() = m_sheets;
        SaveHtmlDialogs() = m_saveHtml;
    }

private:
    CSaveHtmlDialogs m_saveHtml;
    CSettingsSheets m_sheets;
    std::function<int(CZarnDoc&, const CFigPropsRequest&)> m_figSheet;
    std::function<void()> m_about;
    std::function<void(CZarnDoc&)> m_colorScheme;
    CHyperlinkDialogFn m_oldLink;
    std::unique_ptr<CScopedPickerFactory> m_pPickers;
};

// Where the command can be reached: a menu path or a bar.
struct CCommandPlace
{
    int nWxId;
    std::string where;
};

void CollectMenu(wxMenu* pMenu, const std::string& path, std::vector<CCommandPlace>& out)
{
    for (wxMenuItem* pItem : pMenu->GetMenuItems())
    {
        if (pItem->IsSeparator()) continue;
        const std::string label =
            path + " > " + pItem->GetItemLabelText().BeforeFirst('\t').utf8_string();
        if (wxMenu* pSub = pItem->GetSubMenu())
            CollectMenu(pSub, label, out);
        else
            out.push_back({pItem->GetId(), label});
    }
}

enum class State
{
    NoDocument,
    Figure,
    Connector,
    Label,
};

const char* NameOf(State state)
{
    switch (state)
    {
    case State::NoDocument:
        return "no document";
    case State::Figure:
        return "a figure selected";
    case State::Connector:
        return "a connector selected";
    default:
        return "a label selected";
    }
}

// Commands the program does not carry out, each named in the README's list
// of what it does not do; they stay greyed in every state.
const std::set<UINT>& NotDoneCommands()
{
    static const std::set<UINT> ids = {
        36495, // Auto Orthogonal
        32773, // Parent
        32795, // Left Guillemet
        32796, // Right Guillemet
    };
    return ids;
}

// Items the right-button menu holds for the selection's kind.
std::vector<UINT> ContextItemsOf(State state)
{
    switch (state)
    {
    case State::Figure: // Edit Text, Set Hyperlink, Properties
        return {32787, 32771, 33054};
    case State::Label: // Edit Text, Unrotate (Rotate), Set Hyperlink, Properties
        return {32787, 36534, 32771, 33120};
    case State::Connector: // Flip, Shape and Details (Arrows), Properties
        return {33064, 33062, 33063};
    default:
        return {};
    }
}

// Items enabled whenever a diagram window is active: Close, Print, New Window.
const std::vector<UINT>& EnabledWithADiagram()
{
    static const std::vector<UINT> ids = {57602, 57607, 57648};
    return ids;
}

// Not sent here: Exit closes the test's window (its own test closes it),
// and the boxes of the bars take their commands as picks, not as commands.
bool IsNotSent(UINT nId)
{
    return nId == ID_APP_EXIT || nId == ID_FONT_NAME_COMBO || nId == ID_FONT_SIZE_COMBO ||
           nId == ID_ZOOM_COMBO;
}

class MenuAuditTest : public testing::TestWithParam<State>
{
protected:
    void SetUp() override
    {
        m_services.pShell = &m_shell;
        m_services.pDialogs = &m_dialogs;
        m_services.pLoadWarnings = &m_dialogs;
        m_pScoped = std::make_unique<CScopedZarnServices>(m_services);
        m_pStyleServices = std::make_unique<CScopedStyleServices>(&m_dialogs, &m_styleBar);
        ZarnPlacement() = CZarnPlacement();
        InstallStandardUndoEngine();
        m_pParts = std::make_unique<CZarnWindowParts>();
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pFrame = m_pParts->GetMainFrame();
        m_pParts->ShowMainWindow();
        m_pManager = dynamic_cast<CZarnDocManager*>(m_pFrame->GetDocumentManager());
        ASSERT_NE(m_pManager, nullptr);
        // A file dialog is cancelled, as a user would.
        m_pManager->Hooks().runFileDialog =
            [this](const CFileDialogRequest& req, CFileDialogResult&)
        {
            m_cancel.m_titles.push_back(req.strTitle.GetString());
            return false;
        };
        m_pManager->Hooks().showHelp = [this](const CString& path, int)
        {
            m_help.push_back(path.GetString());
            return true;
        };
    }
    void TearDown() override
    {
        CloseAll();
        if (m_pFrame)
        {
            m_pFrame->Close(true);
            wxTheApp->ProcessIdle();
            wxTheApp->ProcessIdle();
        }
        m_pParts.reset();
        SetActiveZarnView(nullptr);
        m_pStyleServices.reset();
        m_pScoped.reset();
        ZarnPlacement() = CZarnPlacement();
        SetUndoEngine(nullptr);
        SetUIModeDirect(0);
    }

    void Flush()
    {
        for (int i = 0; i < 3; ++i)
        {
            wxTheApp->Yield(true);
            wxTheApp->ProcessIdle();
        }
    }

    // Closes every diagram and every window a command left open.
    void CloseAll()
    {
        if (!m_pFrame) return;
        for (wxWindow* pWnd : wxTopLevelWindows)
            if (pWnd != m_pFrame && pWnd->IsShown()) pWnd->Close(true);
        if (CZarnView* pView = m_pFrame->GetActiveView()) pView->CloseText();
        for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
            pDoc->Modify(false);
        m_pFrame->GetDocumentManager()->CloseDocuments(true);
        Flush();
        SetUIModeDirect(0);
    }

    // Puts the window in the state: the sample open with one object of the
    // kind selected, or nothing open.
    void Enter(State state)
    {
        CloseAll();
        if (state == State::NoDocument) return;
        ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
        Flush();
        CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
        ASSERT_NE(pDoc, nullptr);
        pDoc->DeselectAll();
        for (POSITION pos = pDoc->m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = pDoc->m_pObjList->GetNextObj(pos);
            if (pObj->IsGrouped()) continue;
            if (pObj->GetKind() == OBJKIND_FIGURE)
            {
                auto* pFig = static_cast<CFigure*>(pObj);
                const bool bWanted =
                    state == State::Label
                        ? pFig->IsLabel()
                        : state == State::Figure && !pFig->IsLabel() && !pFig->IsJunction();
                if (!bWanted) continue;
                pDoc->SelectFigure(pFig, 1, FALSE, FALSE);
                break;
            }
            if (pObj->GetKind() == OBJKIND_CONNECTOR && state == State::Connector)
            {
                pDoc->SelectConnector(static_cast<CConnector*>(pObj), 1, FALSE, FALSE);
                break;
            }
        }
        ASSERT_EQ(pDoc->GetSelectedCount(), 1) << NameOf(state);
        Flush();
    }

    // Every menu item and every button a bar can carry, with where it is.
    std::vector<CCommandPlace> Places()
    {
        std::vector<CCommandPlace> places;
        wxMenuBar* pBar = m_pFrame->GetMenuBar();
        for (size_t i = 0; i < pBar->GetMenuCount(); ++i)
            CollectMenu(pBar->GetMenu(i), pBar->GetMenuLabelText(i).utf8_string(), places);
        for (UINT nId : g_toolbarCommandTable)
            places.push_back({WxIdOfCommand(nId), "button"});
        if (wxMenu* pMenu = ContextMenu()) CollectMenu(pMenu, "right-button menu", places);
        return places;
    }

    // The view's right-button menu, opened on empty space: the menu of
    // what is selected.
    wxMenu* ContextMenu()
    {
        CZarnView* pView = m_pFrame->GetActiveView();
        if (!pView) return nullptr;
        const int nSelected = pView->GetDocument()->GetSelectedCount();
        pView->SetShowContextMenus(false);
        pView->SelectContextMenu(2, 2);
        EXPECT_EQ(pView->GetDocument()->GetSelectedCount(), nSelected) << "nothing under (2, 2)";
        return pView->GetLastContextMenu();
    }

    // The item's state as the window shows it.
    bool ShownEnabled(int nWxId)
    {
        wxUpdateUIEvent event(nWxId);
        event.SetEventObject(m_pFrame);
        m_pFrame->ProcessWindowEvent(event);
        return event.GetSetEnabled() && event.GetEnabled();
    }

    // Sends the command as its item does; whether the window handled it.
    bool Send(int nWxId)
    {
        wxCommandEvent event(wxEVT_MENU, nWxId);
        event.SetEventObject(m_pFrame);
        const bool bHandled = m_pFrame->ProcessWindowEvent(event);
        Flush();
        return bHandled;
    }

    CTempRegistry m_registry;
    CSettingsGuard m_settings;
    CMessageShell m_shell;
    CZarnDialogServices m_dialogs;
    CShellStyleBarHooks m_styleBar;
    CProgramDialogs m_program;
    CCancelDialogs m_cancel;
    CEndModals m_endModals;
    std::vector<std::string> m_help;
    CZarnServices m_services;
    std::unique_ptr<CScopedZarnServices> m_pScoped;
    std::unique_ptr<CScopedStyleServices> m_pStyleServices;
    std::unique_ptr<CZarnWindowParts> m_pParts;
    CMainFrame* m_pFrame = nullptr;
    CZarnDocManager* m_pManager = nullptr;
};

} // namespace

TEST_P(MenuAuditTest, EnabledItemsAreCarriedOutAndGreyedOnesHaveCodeOrAreListedAsNotDone)
{
    const State state = GetParam();
    Enter(state);
    std::map<int, std::string> enabled, greyed;
    const std::vector<CCommandPlace> places = Places();
    for (const CCommandPlace& place : places)
        (ShownEnabled(place.nWxId) ? enabled : greyed).emplace(place.nWxId, place.where);
    for (UINT nId : ContextItemsOf(state))
        EXPECT_TRUE(std::any_of(places.begin(), places.end(),
                                [&](const CCommandPlace& place) {
                                    return place.nWxId == WxIdOfCommand(nId) &&
                                           place.where.rfind("right-button menu", 0) == 0;
                                }))
            << nId << " missing from the right-button menu with " << NameOf(state);
    for (UINT nId : EnabledWithADiagram())
        EXPECT_TRUE(state == State::NoDocument || enabled.count(WxIdOfCommand(nId)))
            << nId << " with " << NameOf(state);
    std::printf("%s: %zu enabled, %zu greyed\n", NameOf(state), enabled.size(), greyed.size());

    for (const auto& [nWxId, where] : greyed)
    {
        const UINT nId = CommandOfWxId(nWxId);
        std::printf("  greyed  %5u %s\n", nId, where.c_str());
        if (NotDoneCommands().count(nId)) continue;
        EXPECT_TRUE(HasCommandCode(nId))
            << nId << " " << where << " is greyed for want of code but not listed as not done";
    }
    for (const auto& [nWxId, where] : enabled)
    {
        const UINT nId = CommandOfWxId(nWxId);
        EXPECT_FALSE(NotDoneCommands().count(nId)) << nId << " " << where;
        if (IsNotSent(nId)) continue;
        Enter(state);
        const size_t nDialogs = m_cancel.m_titles.size();
        const bool bHandled = Send(nWxId);
        std::printf("  enabled %5u %s%s%s\n", nId, where.c_str(), bHandled ? "" : " NOT HANDLED",
                    m_cancel.m_titles.size() > nDialogs
                        ? (" [" + m_cancel.m_titles.back() + "]").c_str()
                        : "");
        EXPECT_TRUE(bHandled) << nId << " " << where << " is enabled in " << NameOf(state)
                              << " but nothing handles it";
    }
}

INSTANTIATE_TEST_SUITE_P(States, MenuAuditTest,
                         testing::Values(State::NoDocument, State::Figure, State::Connector,
                                         State::Label));

TEST_F(MenuAuditTest, ClosingTheDiagramLetsTheToolbarsStylePickersGoOfIt)
{
    // A collapsed style bar puts the style pickers on the property bar.
    if (!FindToolbarPicker(ID_LABEL_STYLE_PICKER)) Send(WxIdOfCommand(ID_COLLAPSE_STYLE_BAR));
    Enter(State::Label);
    IToolbarPicker* pPicker = FindToolbarPicker(ID_LABEL_STYLE_PICKER);
    ASSERT_NE(pPicker, nullptr);
    auto* pButton = dynamic_cast<CStylePicker*>(pPicker->GetWindow());
    ASSERT_NE(pButton, nullptr);
    ShownEnabled(WxIdOfCommand(ID_LABEL_STYLE_PICKER));
    ASSERT_EQ(pButton->GetDocument(), m_pFrame->GetActiveDoc());

    // Closed, with no update pass after it: a repaint of the picker must
    // not reach the closed document.
    m_pFrame->GetActiveView()->CloseText();
    m_pFrame->GetActiveDoc()->Modify(false);
    m_pFrame->GetDocumentManager()->CloseDocuments(true);
    EXPECT_EQ(pButton->GetDocument(), nullptr);
    pButton->Refresh();
    pButton->Update();
}

TEST_F(MenuAuditTest, SubscriptAndSuperscriptActOnTheTextEditorsSelectionAndAreGreyedWithoutIt)
{
    Enter(State::Figure);
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    CZarnView* pView = m_pFrame->GetActiveView();
    ASSERT_NE(pView, nullptr);
    CFigure* pFig = nullptr;
    for (POSITION pos = pDoc->m_pObjList->GetHeadPosition(); pos && !pFig;)
        if (CDiagramObject* pObj = pDoc->m_pObjList->GetNextObj(pos);
            pObj->GetKind() == OBJKIND_FIGURE)
        {
            auto* pCandidate = static_cast<CFigure*>(pObj);
            if (pCandidate->HasTextBoxes() && !pCandidate->IsGrouped() && !pCandidate->IsJunction())
                pFig = pCandidate;
        }
    ASSERT_NE(pFig, nullptr);
    pDoc->ClearSelection(FALSE);
    pDoc->AddObjToSel(pFig, 2, FALSE);
    auto shown = [&](UINT nCommand)
    {
        wxUpdateUIEvent event(WxIdOfCommand(nCommand));
        m_pFrame->ProcessWindowEvent(event);
        return std::make_pair(event.GetEnabled(), event.GetChecked());
    };
    auto press = [&](UINT nCommand)
    {
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nCommand));
        m_pFrame->ProcessWindowEvent(event);
    };
    // A selected figure is no target: its font has no script.
    EXPECT_FALSE(shown(ID_FORMAT_SUBSCRIPT).first);
    EXPECT_FALSE(shown(ID_FORMAT_SUPERSCRIPT).first);

    pView->BeginTextEdit(pFig, 0, FALSE, CPoint(0, 0), 0, TRUE, -2, -2);
    CTextDialog* pEd = pView->GetTextEditor();
    ASSERT_NE(pEd, nullptr);
    pEd->Core().SelectAll();
    EXPECT_EQ(shown(ID_FORMAT_SUBSCRIPT), std::make_pair(true, false));
    press(ID_FORMAT_SUBSCRIPT);
    EXPECT_NE(std::string(pEd->Core().GetText().GetString()).find("\\sub"), std::string::npos);
    EXPECT_EQ(shown(ID_FORMAT_SUBSCRIPT), std::make_pair(true, true));
    // Superscript takes the place of subscript; pressed again it goes.
    press(ID_FORMAT_SUPERSCRIPT);
    EXPECT_EQ(shown(ID_FORMAT_SUPERSCRIPT), std::make_pair(true, true));
    EXPECT_EQ(shown(ID_FORMAT_SUBSCRIPT), std::make_pair(true, false));
    press(ID_FORMAT_SUPERSCRIPT);
    EXPECT_EQ(shown(ID_FORMAT_SUPERSCRIPT), std::make_pair(true, false));

    pView->CloseText();
    EXPECT_FALSE(shown(ID_FORMAT_SUBSCRIPT).first);
}
