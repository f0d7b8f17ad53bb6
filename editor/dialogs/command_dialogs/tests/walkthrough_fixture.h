// What the walks through the program share: the main window with the
// pickers, sheets and dialogs the program installs, a shared folder with the
// shipped symbol libraries and two colour schemes of the class diagram
// template, the pointer and keys through the window system
// (wxUIActionSimulator), file dialogs answered by the document manager's hook
// as a user would pick the file, and a picture of the screen after every step
// written into walkthrough/ beside the test (or into TT_RENDER_PNG_DIR).
#pragma once

#include "editor/dialogs/controls/check_list_ctrl.h"
#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/settings/color_scheme_dlg.h"
#include "editor/dialogs/connector_sheets/con_pages.h"
#include "editor/dialogs/connector_sheets/con_sheet.h"
#include "editor/dialogs/settings/diagram_props_sheet.h"
#include "editor/dialogs/command_dialogs/dialog_services.h"
#include "editor/dialogs/figure_sheets/fig_page_general.h"
#include "editor/dialogs/figure_sheets/fig_sheet_commands.h"
#include "editor/dialogs/controls/list_controls.h"
#include "editor/dialogs/common/sheet_frame.h"
#include "editor/dialogs/common/style_name_dialogs.h"
#include "editor/dialogs/pickers/style_pickers.h"
#include "editor/dialogs/pickers/symbol_gallery_dlg.h"
#include "editor/dialogs/controls/symbol_grid_wnd.h"
#include "editor/dialogs/pickers/toolbar_picker_factory.h"
#include "editor/dialogs/pickers/value_pickers.h"
#include "editor/dialogs/tests/modal_answer.h"
#include "editor/editing/undo_engine.h"
#include "editor/files/loaders/symbol_library.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group_list.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/common/program_folders.h"
#include "editor/shell/app/settings_sheets.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/commands/text_search.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/commands/doc_commands.h"
#include "editor/shell/documents/export_command.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/print/zarn_print.h"
#include "editor/shell/bars/zarn_style_bar.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zarn_view_props.h"
#include "editor/shell/view/zarn_view_styles.h"
#include "editor/shell/app/zarn_wx_app.h"
#include "editor/render/pictures/picture.h"
#include "platform/base/global_memory.h"
#include "platform/ui/tests/shown_pixels.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <filesystem>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace fs = std::filesystem;

// Runs the event loop until done() holds, at most nMilliseconds; whether it held.
inline bool PumpUntil(const std::function<bool()>& done, int nMilliseconds = 3000)
{
    const wxLongLong until = wxGetLocalTimeMillis() + nMilliseconds;
    for (;;)
    {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        if (done()) return true;
        if (wxGetLocalTimeMillis() > until) return false;
        wxMilliSleep(5);
    }
}

// Lets the window system deliver what was sent to it and the program
// handle it: a few short rounds of the event loop (the display answers a
// simulated input within one of them).
inline void Flush()
{
    for (int i = 0; i < 3; ++i)
    {
        wxMilliSleep(10);
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A text of the objects, styles, texts and connections of a diagram, in
// z-order: what must survive a save and a reopen.
inline std::string DumpDiagram(CZarnDoc& doc)
{
    // Objects are named by their place in the z-order: a save may number
    // them afresh.
    std::map<int, int> place;
    int n = 0;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        place[doc.m_pObjList->GetNextObj(pos)->GetId()] = n++;
    auto name = [&](const CDiagramObject* p) { return p ? place[p->GetId()] : -1; };
    std::ostringstream out;
    out << "margins " << doc.m_nFigMarginMode << " " << doc.m_nFigMarginLeft << ","
        << doc.m_nFigMarginTop << "," << doc.m_nFigMarginRight << "," << doc.m_nFigMarginBottom
        << " jogs " << doc.m_bConnectorJogs << "\n";
    for (int i = 0; i < doc.GetFigStyles()->GetCount(); ++i)
        if (const CFigStyle* p = doc.GetFigStyles()->GetFigStyle(i))
            out << "figure style " << p->m_strName.GetString() << "\n";
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() == OBJKIND_FIGURE)
        {
            auto* p = static_cast<CFigure*>(pObj);
            CString text;
            p->GetText(text);
            const CRect& rc = p->GetBounds();
            out << (p->IsLabel() ? "label " : "figure ") << name(p) << " style " << p->m_nStyle
                << " at " << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom
                << " fill " << p->m_attribs.m_fill.m_crFillColorSolid << " picture "
                << p->HasPicture() << " text \"" << text.GetString() << "\"\n";
        }
        else if (pObj->GetKind() == OBJKIND_CONNECTOR)
        {
            auto* p = static_cast<CConnector*>(pObj);
            out << "connector " << name(p) << " style " << p->m_nStyle << " pen "
                << p->m_attribs.m_nPenStyle << " shape " << (p->m_attribs.m_dwBehavior[0] & 0x1A)
                << " from " << name(p->m_pFig1) << " to " << name(p->m_pFig2) << "\n";
        }
    }
    return out.str();
}

class CAnyModal : public wxTimer
{
public:
    CAnyModal(std::function<void(wxDialog&)> act, std::function<void()> look)
        : m_act(std::move(act)), m_look(std::move(look))
    {
        Start(50);
    }
    ~CAnyModal() override { Stop(); }
    void Notify() override
    {
        for (wxWindow* pWnd : wxTopLevelWindows)
            if (auto* pDlg = dynamic_cast<wxDialog*>(pWnd);
                pDlg && pDlg->IsModal() && pDlg->IsShown())
            {
                Stop();
                if (m_look) m_look();
                m_act(*pDlg);
                return;
            }
    }

private:
    std::function<void(wxDialog&)> m_act;
    std::function<void()> m_look;
};

class WalkThroughTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
            m_shots = dir;
        else
            m_shots = fs::current_path() / "walkthrough";
        fs::create_directories(m_shots);
        m_dir = fs::temp_directory_path() / ("walkthrough_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);

        // The program's shared folder: the shipped symbol libraries and two
        // colour schemes of the class diagram template (the first its default).
        const fs::path shared = m_dir / "shared";
        fs::create_directories(shared / "Template" / "Variants");
        fs::create_directory_symlink(TT_EDITOR_SYMBOLS, shared / "Symbols");
        for (auto [pszName, pszFill] :
             {std::pair<const char*, const char*>{"Cream,1,default", "255,255,220"},
              std::pair<const char*, const char*>{"Sky,2", "200,225,255"}})
            std::ofstream(shared / "Template" / "Variants" /
                              (std::string("UML Class Diagram (Color=") + pszName + ").ZRV"),
                          std::ios::binary)
                << "ZARN Diagram File\r\nVersion 5.07\r\nFigureStyle \"Class\"\r\n{\r\n  "
                   "FillColor "
                << pszFill << "\r\n}\r\n";
        m_savedShared = ZarnSharedFolder();
        ZarnSharedFolder() = (shared.string() + "/").c_str();
        GetFigSymbolCategories().RemoveAll();

        // What the program installs at its start: the toolbars' pickers, the
        // figure sheets and the dialogs that answer the document's questions.
        RegisterColorToolbarPickers();
        RegisterValueToolbarPickers();
        RegisterStyleToolbarPickers();
        m_pPickers = std::make_unique<CScopedPickerFactory>(MakeToolbarPickerFactory());
        m_oldFigSheet = FigPropsSheet().run;
        InstallFigureSheets();
        m_pStyleServices = std::make_unique<CScopedStyleServices>(&m_dialogs, &m_styleBar);
        InstallApplyColorScheme();
        m_savedSheets = SettingsSheets();
        InstallDiagramPropertiesSheet();
        DiagPropsLastPage() = 0;
        m_services.pfnSymbolsFolder = GetSymbolsFolder;
        m_services.pShell = &m_shell;
        m_services.pDialogs = &m_dialogs;
        m_services.pLoadWarnings = &m_dialogs;
        m_pScoped = new CScopedZarnServices(m_services);
        ZarnPlacement() = CZarnPlacement();
        InstallStandardUndoEngine();
        m_pParts = new CZarnWindowParts;
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pFrame = m_pParts->GetMainFrame();
        // The whole screen of the window tests (1280 x 1024).
        int cx = 0, cy = 0;
        wxDisplaySize(&cx, &cy);
        m_pFrame->SetSize(0, 0, std::min(cx, 1280), std::min(cy, 1024));
        m_pParts->ShowMainWindow();
        m_pFrame->Raise();
        m_pManager = dynamic_cast<CZarnDocManager*>(m_pFrame->GetDocumentManager());
        ASSERT_NE(m_pManager, nullptr);
        m_pManager->Hooks().runFileDialog =
            [this](const CFileDialogRequest& req, CFileDialogResult& result)
        {
            m_asked.push_back(req.strTitle.GetString());
            if (m_chosen.empty()) return false;
            result.paths = {m_chosen.c_str()};
            result.nFilterIndex = m_nFilterIndex;
            result.bUseWizard = m_bUseWizard;
            return true;
        };
        PumpUntil([this] { return m_pFrame->IsShownOnScreen(); });
    }
    void TearDown() override
    {
        if (m_pFrame)
        {
            if (CZarnView* pView = m_pFrame->GetActiveView()) pView->CloseText();
            for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
                pDoc->Modify(false);
            m_pFrame->Close(true);
            wxTheApp->ProcessIdle();
            wxTheApp->ProcessIdle();
        }
        delete m_pParts;
        SetActiveZarnView(nullptr);
        delete m_pScoped;
        m_pStyleServices.reset();
        ColorSchemeCommand() = nullptr;
        SettingsSheets() = m_savedSheets;
        GetFigSymbolCategories().RemoveAll();
        ZarnSharedFolder() = m_savedShared;
        FigPropsSheet().run = m_oldFigSheet;
        m_pPickers.reset();
        ZarnPlacement() = CZarnPlacement();
        SetUndoEngine(nullptr);
        SetUIModeDirect(0);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    CZarnDoc* Doc() const { return m_pFrame->GetActiveDoc(); }
    CZarnView* View() const { return m_pFrame->GetActiveView(); }

    // A command as its menu item sends it.
    void Command(UINT nId)
    {
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nId));
        m_pFrame->ProcessWindowEvent(event);
        Flush();
    }
    bool Enabled(UINT nId) const
    {
        return m_pFrame->IsCommandEnabled(nId, m_pFrame->TakeSnapshot());
    }
    // Whether the menu item shows enabled, as the window's update handler
    // answers when the menu opens.
    bool MenuEnabled(UINT nId) const
    {
        wxUpdateUIEvent event(WxIdOfCommand(nId));
        event.SetEventObject(m_pFrame);
        m_pFrame->ProcessWindowEvent(event);
        return event.GetSetEnabled() && event.GetEnabled();
    }

    // The screen as a PNG file, numbered in the order of the steps: every
    // shown window of the program where it stands (the main window, then
    // the dialogs over it), each read back as the display shows it.
    void Shot(const char* name)
    {
        Flush();
        if (CZarnView* pView = m_pFrame->GetActiveView()) pView->RenderPendingArea();
        Flush();
        int cx = 0, cy = 0;
        wxDisplaySize(&cx, &cy);
        wxImage screen(cx, cy);
        screen.SetRGB(wxRect(0, 0, cx, cy), 64, 64, 64);
        std::vector<wxWindow*> windows = {m_pFrame};
        for (wxWindow* pWnd : wxTopLevelWindows)
            if (pWnd != m_pFrame && pWnd->IsShown()) windows.push_back(pWnd);
        for (wxWindow* pWnd : windows)
        {
            const wxImage part = ReadShownPixels(pWnd);
            if (part.IsOk())
                screen.Paste(part, pWnd->GetScreenPosition().x, pWnd->GetScreenPosition().y);
        }
        char file[96];
        std::snprintf(file, sizeof file, "walk_%02d_%s.png", ++m_nShot, name);
        screen.SaveFile((m_shots / file).string(), wxBITMAP_TYPE_PNG);
    }

    // The screen point of a logical point of the active view.
    wxPoint Screen(CPoint p)
    {
        const CPoint d = View()->LPtoDPPoint(p.x, p.y);
        return View()->GetViewWindow()->ClientToScreen(wxPoint(d.x, d.y));
    }
    wxPoint Screen(const CRect& rc) { return Screen(rc.CenterPoint()); }

    void MoveTo(wxPoint at)
    {
        m_sim.MouseMove(at);
        PumpUntil([&] { return wxGetMousePosition() == at; }, 1000);
        Flush();
    }
    void Click(wxPoint at, int button = wxMOUSE_BTN_LEFT)
    {
        MoveTo(at);
        m_sim.MouseDown(button);
        Flush();
        m_sim.MouseUp(button);
        Flush();
    }
    void DoubleClick(wxPoint at)
    {
        MoveTo(at);
        m_sim.MouseDblClick();
        Flush();
    }
    void Drag(wxPoint from, wxPoint to)
    {
        MoveTo(from);
        m_sim.MouseDown();
        Flush();
        for (int i = 1; i <= 6; ++i)
            MoveTo(from + (to - from) * i / 6);
        m_sim.MouseUp();
        Flush();
    }
    void Type(const char* text)
    {
        m_sim.Text(text);
        Flush();
    }
    void Key(int nKey, int modifiers = wxMOD_NONE)
    {
        m_sim.Char(nKey, modifiers);
        Flush();
    }

    // Presses the style bar's button of a style (grid 0 labels, 1 figures,
    // 2 connectors) with the mouse: the bar is searched for the point whose
    // button is the style's.
    bool PressStyleButton(int nGrid, int nStyle)
    {
        CZarnStyleBar* pBar = m_pFrame->GetStyleBar();
        if (!pBar || !pBar->IsShown()) return false;
        const wxRect rc = pBar->GetScreenRect();
        for (int y = rc.y + 2; y < rc.GetBottom(); y += 4)
            for (int x = rc.x + 2; x < rc.GetRight(); x += 8)
            {
                int nFound = -1;
                if (pBar->GridButtonAt(CPoint(x, y), nFound) == nStyle && nFound == nGrid)
                {
                    Click(wxPoint(x + 2, y + 2));
                    return true;
                }
            }
        return false;
    }
    // Presses a button of the standard toolbar or the property bar.
    bool PressToolButton(UINT nCommand)
    {
        CZarnToolBar* pBar = FindToolbarWithCommand(nCommand);
        if (!pBar) return false;
        const CRect rc = pBar->CommandRect(nCommand);
        if (rc.IsRectEmpty()) return false;
        Click(pBar->ClientToScreen(wxPoint(rc.CenterPoint().x, rc.CenterPoint().y)));
        return true;
    }

    // The figure with the identifier, null when there is none (undo brings
    // objects back as new ones, so they are looked up by identifier).
    CFigure* Fig(int nId) const
    {
        CDiagramObject* p = Doc()->m_pObjList->FindById(nId);
        return p && p->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(p) : nullptr;
    }
    std::string TextOf(int nId, int nSection = -1) const
    {
        CString s;
        if (CFigure* p = Fig(nId)) p->GetText(s, nSection);
        return s.GetString();
    }
    // The newest figure that is not a label.
    CFigure* LastFigure() const
    {
        CFigure* pLast = nullptr;
        for (POSITION pos = Doc()->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* p = Doc()->m_pObjList->GetNextObj(pos);
                p->GetKind() == OBJKIND_FIGURE && !static_cast<CFigure*>(p)->IsLabel() &&
                (!pLast || p->GetId() > pLast->GetId()))
                pLast = static_cast<CFigure*>(p);
        return pLast;
    }
    std::vector<CConnector*> Connectors() const
    {
        std::vector<CConnector*> cons;
        for (POSITION pos = Doc()->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* p = Doc()->m_pObjList->GetNextObj(pos);
                p->GetKind() == OBJKIND_CONNECTOR)
                cons.push_back(static_cast<CConnector*>(p));
        return cons;
    }
    // Clicks on empty paper away from every figure.
    void ClickEmpty()
    {
        CRect visible;
        View()->GetLogicalClientRect(visible);
        Click(Screen(
            CPoint(visible.right - visible.Width() / 12, visible.bottom - visible.Height() / 12)));
    }

    // File New from the class diagram template, at 100 % without the grid;
    // with bWizard the New Diagram Wizard runs on it and is finished as it
    // stands (its pages are gone through with Next, then Finish).
    void NewDiagram(bool bWizard = false)
    {
        m_chosen = TT_EDITOR_TEMPLATES "/UML Class Diagram.zrd";
        m_bUseWizard = bWizard;
        std::string title;
        CAnyModal finish(
            [&](wxDialog& dlg)
            {
                title = dlg.GetTitle().utf8_string();
                auto press = [&](wxWindow* pButton)
                {
                    wxCommandEvent click(wxEVT_BUTTON, pButton->GetId());
                    click.SetEventObject(pButton);
                    pButton->ProcessWindowEvent(click);
                };
                for (int n = 0; n < 12 && dlg.IsModal(); ++n)
                {
                    wxWindow* pFinish = dlg.FindWindow(ID_WIZFINISH);
                    wxWindow* pNext = dlg.FindWindow(ID_WIZNEXT);
                    if (pFinish && pFinish->IsShown() && pFinish->IsEnabled())
                        press(pFinish);
                    else if (pNext && pNext->IsShown() && pNext->IsEnabled())
                        press(pNext);
                    else
                        break;
                }
            },
            [this] { Shot("new_diagram_wizard"); });
        Command(ID_FILE_NEW);
        if (bWizard)
        {
            EXPECT_EQ(title, "New Diagram Wizard");
        }
        ASSERT_NE(Doc(), nullptr);
        ASSERT_NE(View(), nullptr);
        ASSERT_GE(Doc()->GetFigStyles()->FindByName("Class"), 0);
        EXPECT_EQ(Doc()->GetObjCount(), 0);
        View()->ZoomToPercent(100.0f);
        View()->ScrollToPosition(CPoint(0, 0), false, ZANCHOR_TOPLEFT);
        Doc()->m_bAlignToGrid = FALSE;
        View()->GetViewWindow()->SetFocus();
    }
    // A point near the top left of the visible paper.
    CPoint PaperOrigin()
    {
        CRect visible;
        View()->GetLogicalClientRect(visible);
        return CPoint(visible.left + visible.Width() / 8, visible.top + visible.Height() / 6);
    }
    // Draws a figure of the style with the figure tool: its style button,
    // then a drag on the paper from the point. The new figure's identifier,
    // -1 (after a failure) when none was made.
    int DrawFigure(const char* pszStyle, CPoint at)
    {
        const int nStyle = Doc()->GetFigStyles()->FindByName(pszStyle);
        if (nStyle < 0 || !PressStyleButton(1, nStyle))
        {
            ADD_FAILURE() << "no button for " << pszStyle;
            return -1;
        }
        EXPECT_EQ(GetUIMode(), UIMODE_CREATE_FIGURE) << pszStyle;
        const int nBefore = Doc()->GetObjCount();
        Drag(Screen(at), Screen(at + CPoint(480, 320)));
        CFigure* pNew = LastFigure();
        if (Doc()->GetObjCount() != nBefore + 1 || !pNew)
        {
            ADD_FAILURE() << "no figure drawn for " << pszStyle;
            return -1;
        }
        EXPECT_EQ(pNew->m_nStyle, nStyle) << pszStyle;
        return pNew->GetId();
    }

    CTempRegistry m_registry;
    CSettingsGuard m_settings;
    CMessageShell m_shell;
    CZarnDialogServices m_dialogs;
    CShellStyleBarHooks m_styleBar;
    std::unique_ptr<CScopedPickerFactory> m_pPickers;
    std::unique_ptr<CScopedStyleServices> m_pStyleServices;
    std::function<int(CZarnDoc&, const CFigPropsRequest&)> m_oldFigSheet;
    CZarnServices m_services;
    CSettingsSheets m_savedSheets;
    CString m_savedShared;
    CScopedZarnServices* m_pScoped = nullptr;
    CZarnWindowParts* m_pParts = nullptr;
    CMainFrame* m_pFrame = nullptr;
    CZarnDocManager* m_pManager = nullptr;
    wxUIActionSimulator m_sim;
    fs::path m_shots, m_dir;
    int m_nShot = 0;
    std::string m_chosen;
    int m_nFilterIndex = 0;
    bool m_bUseWizard = false;
    std::vector<std::string> m_asked;
};
