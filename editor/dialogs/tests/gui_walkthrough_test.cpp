// A new user's first diagram in the running main window (run under
// xvfb-run), with the pickers, sheets and dialogs the program installs:
// File New from the class diagram template through its wizard; three
// figures of three styles drawn with the figure tool from the style bar's
// buttons and their texts typed in place; two connectors drawn with the
// connector tool, one made curved with the property bar; a label put on a
// connector with the label tool; two figures aligned, grouped, the group
// resized and ungrouped; a fill colour and a line pattern from the property
// bar; a copy pasted and three steps undone; a figure style made from a
// figure; a picture inserted and moved; a word replaced; the property sheet
// opened by a double click; the diagram saved, closed, reopened and
// compared with what was saved; Page Setup in landscape with a poster of
// 2 x 2 pages, printed to PDF and exported as PNG and EMF. A second walk
// feeds it bad input: an over-long text, an arrow key, undo past the last
// kept step and a save onto a read-only file. The pointer and the keys go
// through the window system (wxUIActionSimulator); file dialogs are
// answered by the document manager's hook as a user would pick the file.
// A picture of the screen is written after every step into walkthrough/
// beside the test (or into TT_RENDER_PNG_DIR when set).
#include "editor/dialogs/check_list_ctrl.h"
#include "editor/dialogs/color_picker.h"
#include "editor/dialogs/color_scheme_dlg.h"
#include "editor/dialogs/con_pages.h"
#include "editor/dialogs/con_sheet.h"
#include "editor/dialogs/diagram_props_sheet.h"
#include "editor/dialogs/dialog_services.h"
#include "editor/dialogs/fig_page_general.h"
#include "editor/dialogs/fig_sheet_commands.h"
#include "editor/dialogs/list_controls.h"
#include "editor/dialogs/sheet_frame.h"
#include "editor/dialogs/style_name_dialogs.h"
#include "editor/dialogs/style_pickers.h"
#include "editor/dialogs/symbol_gallery_dlg.h"
#include "editor/dialogs/symbol_grid_wnd.h"
#include "editor/dialogs/toolbar_picker_factory.h"
#include "editor/dialogs/value_pickers.h"
#include "editor/dialogs/tests/modal_answer.h"
#include "editor/editing/undo_engine.h"
#include "editor/files/symbol_library.h"
#include "editor/model/connector.h"
#include "editor/model/fig_symbols_library.h"
#include "editor/model/figure_symbol.h"
#include "editor/model/fig_style.h"
#include "editor/model/figure.h"
#include "editor/model/group_list.h"
#include "editor/model/obj_list.h"
#include "editor/model/style_services.h"
#include "editor/model/styles_library.h"
#include "editor/model/undo_api.h"
#include "editor/model/zarn_doc.h"
#include "editor/model/zarn_services.h"
#include "editor/model/zarn_settings.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/main_menus.h"
#include "editor/shell/program_folders.h"
#include "editor/shell/settings_sheets.h"
#include "editor/shell/settings_store.h"
#include "editor/shell/text_search.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/toolbar_pickers.h"
#include "editor/shell/ui_mode.h"
#include "editor/shell/doc_commands.h"
#include "editor/shell/export_command.h"
#include "editor/shell/zarn_doc_manager.h"
#include "editor/shell/zarn_print.h"
#include "editor/shell/zarn_style_bar.h"
#include "editor/shell/zarn_toolbar.h"
#include "editor/shell/zarn_view.h"
#include "editor/shell/zarn_view_props.h"
#include "editor/shell/zarn_view_styles.h"
#include "editor/shell/zarn_wx_app.h"
#include "editor/render/picture.h"
#include "platform/ui/tests/shown_pixels.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <filesystem>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

namespace
{
// Runs the event loop until done() holds, at most nMilliseconds; whether it held.
bool PumpUntil(const std::function<bool()>& done, int nMilliseconds = 3000)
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
void Flush()
{
    for (int i = 0; i < 3; ++i)
    {
        wxMilliSleep(10);
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A text of the objects, styles, texts and connections of a diagram, in
// z-order: what must survive a save and a reopen.
std::string DumpDiagram(CZarnDoc& doc)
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

// The resident memory of this process in megabytes, 0 when unknown.
long ResidentMegabytes()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
    return 0;
}

// A 24-bit bitmap file of the size, as another program puts a picture on
// the clipboard: a blue field with a yellow band across its middle.
std::vector<char> BitmapFile(int nWidth, int nHeight)
{
    const size_t nRow = ((size_t)nWidth * 3 + 3) & ~(size_t)3;
    const size_t nBits = nRow * (size_t)nHeight;
    std::vector<char> file(54 + nBits, 0);
    auto put = [&](size_t at, uint32_t value, int nBytes)
    {
        for (int i = 0; i < nBytes; ++i)
            file[at + i] = (char)((value >> (8 * i)) & 0xFF);
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, (uint32_t)file.size(), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, (uint32_t)nWidth, 4);
    put(22, (uint32_t)nHeight, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, (uint32_t)nBits, 4);
    std::vector<char> blue(nRow, 0), yellow(nRow, 0);
    for (int x = 0; x < nWidth; ++x)
    {
        blue[3 * x] = (char)200, blue[3 * x + 1] = (char)120, blue[3 * x + 2] = (char)40;
        yellow[3 * x] = (char)60, yellow[3 * x + 1] = (char)220, yellow[3 * x + 2] = (char)250;
    }
    for (int y = 0; y < nHeight; ++y)
    {
        const bool bBand = y > nHeight / 3 && y < 2 * nHeight / 3;
        std::copy((bBand ? yellow : blue).begin(), (bBand ? yellow : blue).end(),
                  file.begin() + 54 + (size_t)y * nRow);
    }
    return file;
}

// The box of the pixels that differ clearly from white (empty when none):
// where a picture of the diagram has its drawing.
wxRect InkBox(const wxImage& image)
{
    int nLeft = image.GetWidth(), nTop = image.GetHeight(), nRight = -1, nBottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (std::min({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) < 200)
            {
                nLeft = std::min(nLeft, x), nRight = std::max(nRight, x);
                nTop = std::min(nTop, y), nBottom = std::max(nBottom, y);
            }
    return nRight < 0 ? wxRect() : wxRect(nLeft, nTop, nRight - nLeft + 1, nBottom - nTop + 1);
}

// The drawing within its ink box as a coarse grid of darkness (the mean of
// 255 less the grey value of each cell), by rows.
std::vector<double> InkMap(const wxImage& image, const wxRect& box, int nCells)
{
    const wxImage cells = image.GetSubImage(box).Scale(nCells, nCells, wxIMAGE_QUALITY_BOX_AVERAGE);
    std::vector<double> map;
    for (int y = 0; y < nCells; ++y)
        for (int x = 0; x < nCells; ++x)
            map.push_back(255.0 - (cells.GetRed(x, y) * 0.3 + cells.GetGreen(x, y) * 0.59 +
                                   cells.GetBlue(x, y) * 0.11));
    return map;
}

// How alike two darkness grids are: their correlation, 1 for the same.
double Likeness(const std::vector<double>& a, const std::vector<double>& b)
{
    const double n = (double)a.size();
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i)
        ma += a[i] / n, mb += b[i] / n;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Acts on the first modal dialog shown while it lives: a timer finds it,
// runs look() (a screenshot) and then act().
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
} // namespace

TEST_F(WalkThroughTest, ANewUserDrawsConnectsGroupsSavesAndReopensADiagram)
{
    Shot("start");

    // File New from the class diagram template, through its wizard.
    NewDiagram(true);
    ASSERT_NE(Doc(), nullptr);
    Shot("file_new");

    // Three figures of three styles: a style button, then a drag on the paper.
    const CPoint origin = PaperOrigin();
    const char* styles[3] = {"Class", "Note", "Package"};
    const CPoint places[3] = {origin, origin + CPoint(900, 0), origin + CPoint(300, 700)};
    int ids[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i)
    {
        ids[i] = DrawFigure(styles[i], places[i]);
        ASSERT_GE(ids[i], 0) << styles[i];
    }
    Key(WXK_ESCAPE);
    Shot("three_figures");

    // Their texts typed in place: a click selects, typing opens the editor.
    const char* texts[3] = {"Order", "Paid on delivery", "Shop"};
    for (int i = 0; i < 3; ++i)
    {
        Click(Screen(Fig(ids[i])->GetBounds().CenterPoint()));
        ASSERT_TRUE(Fig(ids[i])->IsSelected()) << texts[i];
        Type(texts[i]);
        ASSERT_TRUE(View()->IsEditingText()) << texts[i];
        if (i == 2) Shot("typing");
        ClickEmpty();
        EXPECT_FALSE(View()->IsEditingText());
        EXPECT_NE(TextOf(ids[i]).find(texts[i]), std::string::npos) << TextOf(ids[i]);
    }
    Shot("texts");

    // Two connectors drawn with the connector tool: a straight association
    // from the class to the note, and a dependency from the package to the
    // note that the property bar's curvature picker then makes curved.
    const int nAssociation = Doc()->GetConStyles()->FindByName("Association");
    const int nDependency = Doc()->GetConStyles()->FindByName("Dependency");
    ASSERT_GE(nAssociation, 0);
    ASSERT_GE(nDependency, 0);
    const std::pair<int, int> ends[2] = {{ids[0], ids[1]}, {ids[2], ids[1]}};
    const int conStyles[2] = {nAssociation, nDependency};
    int conIds[2] = {-1, -1};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(PressStyleButton(2, conStyles[i]));
        EXPECT_EQ(GetUIMode(), UIMODE_CREATE_CONNECTOR);
        Drag(Screen(Fig(ends[i].first)->GetBounds()), Screen(Fig(ends[i].second)->GetBounds()));
        const std::vector<CConnector*> cons = Connectors();
        ASSERT_EQ(cons.size(), (size_t)i + 1);
        CConnector* pCon = cons.back();
        EXPECT_EQ(pCon->m_nStyle, conStyles[i]);
        ASSERT_TRUE(pCon->m_pFig1 && pCon->m_pFig2);
        EXPECT_EQ(pCon->m_pFig1->GetId(), ends[i].first);
        EXPECT_EQ(pCon->m_pFig2->GetId(), ends[i].second);
        conIds[i] = pCon->GetId();
    }
    Key(WXK_ESCAPE);
    EXPECT_EQ(GetUIMode(), UIMODE_SELECT);
    Shot("connectors");
    {
        CConnector* pCon = Connectors().back();
        Doc()->ClearSelection(TRUE);
        Doc()->AddObjToSel(pCon, 1, TRUE);
        IToolbarPicker* pCurve = FindToolbarPicker(ID_CURVATURE_PICKER);
        ASSERT_NE(pCurve, nullptr);
        pCurve->SetValue(0x2);
        Command(ID_CURVATURE_PICKER);
        EXPECT_EQ(Connectors().back()->m_attribs.m_dwBehavior[0] & 0x1A, 0x2u);
    }
    Shot("curved_connector");

    // A label on the first connector with the label tool.
    const int nRole = Doc()->GetFigStyles()->FindByName("Role");
    ASSERT_GE(nRole, 0);
    ASSERT_TRUE(PressStyleButton(0, nRole));
    EXPECT_EQ(GetUIMode(), UIMODE_TEXT);
    {
        CConnector* pCon = static_cast<CConnector*>(Doc()->m_pObjList->FindById(conIds[0]));
        ASSERT_NE(pCon, nullptr);
        const CPoint mid((pCon->m_pFig1->GetCenter().x + pCon->m_pFig2->GetCenter().x) / 2,
                         (pCon->m_pFig1->GetCenter().y + pCon->m_pFig2->GetCenter().y) / 2);
        const int nBefore = Doc()->GetObjCount();
        Click(Screen(mid));
        ASSERT_EQ(Doc()->GetObjCount(), nBefore + 1);
        ASSERT_TRUE(View()->IsEditingText());
        Type("places");
        Shot("label_typing");
        Key(WXK_ESCAPE);
        EXPECT_FALSE(View()->IsEditingText());
    }
    Key(WXK_ESCAPE);
    Shot("label");

    // Two figures selected with the mouse (Shift adds) and aligned at their left edges.
    Click(Screen(Fig(ids[0])->GetBounds()));
    m_sim.KeyDown(WXK_SHIFT);
    Flush();
    Click(Screen(Fig(ids[2])->GetBounds()));
    m_sim.KeyUp(WXK_SHIFT);
    Flush();
    ASSERT_EQ(Doc()->GetSelectedCount(), 2);
    ASSERT_TRUE(Enabled(33190));
    Command(33190);
    EXPECT_EQ(Fig(ids[0])->GetBounds().left, Fig(ids[2])->GetBounds().left);
    Shot("aligned");

    // Grouped with the property bar's button, the group made larger by its
    // corner handle, then ungrouped.
    const int nGroups = Doc()->m_pGroupList->GetCount();
    ASSERT_TRUE(PressToolButton(32818));
    EXPECT_EQ(Doc()->m_pGroupList->GetCount(), nGroups + 1);
    Shot("grouped");
    {
        CRect box = Fig(ids[0])->GetBounds();
        box.UnionRect(box, Fig(ids[2])->GetBounds());
        const CSize before = Fig(ids[2])->GetBounds().Size();
        const wxPoint corner = Screen(CPoint(box.right - 1, box.bottom - 1));
        Drag(corner, corner + wxPoint(24, 24));
        EXPECT_GT(Fig(ids[2])->GetBounds().Width(), before.cx);
    }
    Shot("group_resized");
    ASSERT_TRUE(PressToolButton(32819));
    EXPECT_EQ(Doc()->m_pGroupList->GetCount(), nGroups);
    Shot("ungrouped");

    // A fill colour and a line pattern from the property bar's pickers.
    Doc()->ClearSelection(TRUE);
    Click(Screen(Fig(ids[1])->GetBounds()));
    ASSERT_TRUE(Fig(ids[1])->IsSelected());
    {
        IToolbarPicker* pFill = FindToolbarPicker(ID_FILL_COLOR_PICKER);
        ASSERT_NE(pFill, nullptr);
        pFill->SetValue((int)RGB(255, 200, 200));
        Command(ID_FILL_COLOR_PICKER);
        EXPECT_EQ(Fig(ids[1])->m_attribs.m_fill.GetSolidColor(), RGB(255, 200, 200));
    }
    Doc()->ClearSelection(TRUE);
    Doc()->AddObjToSel(Doc()->m_pObjList->FindById(conIds[0]), 1, TRUE);
    {
        IToolbarPicker* pPattern = FindToolbarPicker(ID_LINE_PATTERN_PICKER);
        ASSERT_NE(pPattern, nullptr);
        pPattern->SetValue(1);
        Command(ID_LINE_PATTERN_PICKER);
        auto* pCon = static_cast<CConnector*>(Doc()->m_pObjList->FindById(conIds[0]));
        EXPECT_EQ(pCon->m_attribs.m_nPenStyle, 1);
    }
    Shot("fill_and_pattern");

    // Copy and paste a figure, then undo three steps: the paste, the copy
    // (a step of its own) and the line pattern; nothing is redone.
    Doc()->ClearSelection(TRUE);
    Click(Screen(Fig(ids[0])->GetBounds()));
    ASSERT_EQ(Doc()->GetSelectedCount(), 1);
    const int nObjs = Doc()->GetObjCount();
    ASSERT_TRUE(PressToolButton(57634));
    ASSERT_TRUE(PressToolButton(57637));
    EXPECT_TRUE(PumpUntil([&] { return Doc()->GetObjCount() == nObjs + 1; }));
    Shot("pasted");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PressToolButton(ID_EDIT_UNDO));
    EXPECT_EQ(Doc()->GetObjCount(), nObjs);
    EXPECT_EQ(Fig(ids[1])->m_attribs.m_fill.GetSolidColor(), RGB(255, 200, 200));
    {
        auto* pCon = static_cast<CConnector*>(Doc()->m_pObjList->FindById(conIds[0]));
        ASSERT_NE(pCon, nullptr);
        EXPECT_EQ(pCon->m_attribs.m_nPenStyle, 0);
    }
    Shot("undone");

    // A new figure style made from the pink note with New Style From.
    {
        Doc()->ClearSelection(TRUE);
        Click(Screen(Fig(ids[1])->GetBounds()));
        ASSERT_TRUE(Fig(ids[1])->IsSelected());
        std::string title;
        CAnyModal name(
            [&](wxDialog& dlg)
            {
                title = dlg.GetTitle().utf8_string();
                if (auto* pName = wxDynamicCast(dlg.FindWindow(IDC_STYLE_NAME), wxTextCtrl))
                    pName->SetValue("Paid Note");
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dlg.FindWindow(wxID_OK));
                dlg.ProcessWindowEvent(ok);
            },
            [this] { Shot("new_style_name"); });
        ASSERT_TRUE(Enabled(32801));
        Command(32801);
        EXPECT_FALSE(title.empty());
        const int nNew = Doc()->GetFigStyles()->FindByName("Paid Note");
        ASSERT_GE(nNew, 0);
        EXPECT_EQ(Doc()->GetFigStyles()->GetFigStyle(nNew)->m_attribs.m_fill.GetSolidColor(),
                  RGB(255, 200, 200));
    }
    Shot("new_style");

    // A picture put in from a file with Insert Graphic.
    {
        wxImage picture(64, 48);
        picture.SetRGB(wxRect(0, 0, 64, 48), 40, 120, 200);
        picture.SetRGB(wxRect(8, 8, 48, 32), 250, 220, 60);
        m_chosen = (m_dir / "picture.png").string();
        ASSERT_TRUE(picture.SaveFile(m_chosen, wxBITMAP_TYPE_PNG));
        Doc()->ClearSelection(TRUE);
        const int nBefore = Doc()->GetObjCount();
        ASSERT_TRUE(PressToolButton(32785));
        ASSERT_EQ(Doc()->GetObjCount(), nBefore + 1);
        CFigure* pPicture = LastFigure();
        ASSERT_NE(pPicture, nullptr);
        EXPECT_TRUE(pPicture->HasPicture());
        // Moved beside the figures with the mouse.
        const CPoint target = Fig(ids[1])->GetBounds().BottomRight() + CPoint(200, 200);
        Drag(Screen(pPicture->GetBounds()), Screen(target));
    }
    Shot("picture");

    // A symbol from a library with Insert Symbol: the Figure Symbol Gallery
    // on the shipped libraries, a category chosen and a symbol
    // double-clicked; the new figure is then moved below the note.
    int nSymbolFig = -1;
    {
        ASSERT_TRUE(Enabled(ID_INSERT_SYMBOL));
        std::string chosen;
        CAnswer gallery("Figure Symbol Gallery",
                        [&](wxDialog& dlg)
                        {
                            auto& symbols = dynamic_cast<CFigSymbolGalleryDlg&>(dlg);
                            wxListBox* pList = symbols.GetCategoryList();
                            pList->SetSelection(pList->FindString("Boxes", true));
                            symbols.OnSelectCategory();
                            CRect rc;
                            CFigSymbolGridWnd* pGrid = symbols.GetGrid();
                            if (pGrid && pGrid->GetCellRect(1, rc))
                            {
                                Shot("symbol_gallery");
                                DoubleClick(pGrid->ClientToScreen(
                                    wxPoint(rc.CenterPoint().x, rc.CenterPoint().y)));
                                if (symbols.m_pResult)
                                    chosen = symbols.m_pResult->m_symbol.m_strName.GetString();
                            }
                            if (dlg.IsModal())
                            {
                                ADD_FAILURE() << "the gallery stayed open";
                                dlg.EndModal(wxID_CANCEL);
                            }
                        });
        const int nBefore = Doc()->GetObjCount();
        Command(ID_INSERT_SYMBOL);
        ASSERT_TRUE(gallery.Answered());
        ASSERT_FALSE(chosen.empty());
        ASSERT_EQ(Doc()->GetObjCount(), nBefore + 1);
        CFigure* pSymbol = LastFigure();
        ASSERT_NE(pSymbol, nullptr);
        EXPECT_TRUE(pSymbol->IsSelected());
        const CFigureSymbol* pShape =
            Doc()->GetFigSymbols()->GetSymbol(pSymbol->m_attribs.m_nSymbol);
        ASSERT_NE(pShape, nullptr);
        EXPECT_EQ(pShape->m_strName.GetString(), chosen);
        nSymbolFig = pSymbol->GetId();
        ClickEmpty();
        const CPoint below(Fig(ids[1])->GetBounds().CenterPoint().x,
                           Fig(ids[2])->GetBounds().CenterPoint().y);
        Drag(Screen(pSymbol->GetBounds()), Screen(below));
        EXPECT_LT(std::abs(Fig(nSymbolFig)->GetBounds().CenterPoint().x - below.x), 40);
    }
    Shot("symbol");

    // A third connector, from the class to the symbol across the curved
    // dependency; its property sheet, opened by a double click, makes it
    // curved on the Line page, and the Behaviors page leaves it free to jog.
    int nCrossing = -1;
    {
        ASSERT_TRUE(PressStyleButton(2, nAssociation));
        Drag(Screen(Fig(ids[0])->GetBounds()), Screen(Fig(nSymbolFig)->GetBounds()));
        Key(WXK_ESCAPE);
        CConnector* pCon = Connectors().back();
        ASSERT_EQ(Connectors().size(), 3u);
        ASSERT_TRUE(pCon->m_pFig1 && pCon->m_pFig2);
        EXPECT_EQ(pCon->m_pFig1->GetId(), ids[0]);
        EXPECT_EQ(pCon->m_pFig2->GetId(), nSymbolFig);
        nCrossing = pCon->GetId();
        const CPoint on(pCon->m_ptEnd1.x + (pCon->m_ptEnd2.x - pCon->m_ptEnd1.x) * 3 / 10,
                        pCon->m_ptEnd1.y + (pCon->m_ptEnd2.y - pCon->m_ptEnd1.y) * 3 / 10);
        Doc()->ClearSelection(TRUE);
        Click(Screen(on));
        ASSERT_TRUE(pCon->IsSelected());
        bool bNoCrossovers = true;
        CAnswer sheet("Connector Properties",
                      [&](wxDialog& dlg)
                      {
                          auto& props = dynamic_cast<CCPTabSheet&>(dlg);
                          EXPECT_TRUE(props.SetActivePage(CONPAGE_LINE));
                          if (auto* pCurved = wxDynamicCast(
                                  props.m_line.FindWindow(IDC_CLINE_CURVED), wxRadioButton))
                          {
                              pCurved->SetValue(true);
                              wxCommandEvent click(wxEVT_RADIOBUTTON, IDC_CLINE_CURVED);
                              click.SetEventObject(pCurved);
                              click.SetInt(1);
                              pCurved->ProcessWindowEvent(click);
                          }
                          Shot("connector_sheet_line");
                          EXPECT_TRUE(props.SetActivePage(CONPAGE_BEHAVIORS));
                          if (CCheckListCtrl* pList = props.m_behaviors.GetList())
                              bNoCrossovers = pList->GetCheck(1);
                          Shot("connector_sheet_behaviors");
                          props.PressButton(ID_SHEET_OK);
                      });
        DoubleClick(Screen(on));
        ASSERT_TRUE(PumpUntil([&] { return sheet.Answered(); }));
        Flush();
        EXPECT_FALSE(bNoCrossovers);
        pCon = static_cast<CConnector*>(Doc()->m_pObjList->FindById(nCrossing));
        ASSERT_NE(pCon, nullptr);
        EXPECT_EQ(pCon->m_attribs.m_dwBehavior[0] & 0x1A, 0x2u);
        // It jogs over the dependency drawn before it.
        ASSERT_TRUE(Doc()->m_bConnectorJogs);
        auto* pUnder = static_cast<CConnector*>(Doc()->m_pObjList->FindById(conIds[1]));
        ASSERT_NE(pUnder, nullptr);
        const BOOL bDrawn = pUnder->m_bDrawnInChain;
        pUnder->m_bDrawnInChain = TRUE;
        const POINT line[2] = {pCon->m_ptEnd1, pCon->m_ptEnd2};
        POINT jogs[32];
        int segments[32];
        int nJogs = 0;
        const int nRadius = Doc()->m_nConnectorJogRadius;
        Doc()->FindConnectorJogs(line, 2, jogs, nJogs, segments, 32, (nRadius + 1) / 3, 0, 0, -1);
        pUnder->m_bDrawnInChain = bDrawn;
        EXPECT_GE(nJogs, 1);
        Doc()->ClearSelection(TRUE);
    }
    Shot("connector_jog");

    // Apply Color Scheme: the second scheme, on the whole diagram; the class
    // takes its colour.
    {
        ASSERT_TRUE(MenuEnabled(ID_APPLY_COLOR_SCHEME));
        CAnswer scheme(
            "Apply Color Scheme",
            [&](wxDialog& dlg)
            {
                if (auto* pList = wxDynamicCast(dlg.FindWindow(IDC_SCHEME_LIST), wxListBox))
                {
                    EXPECT_EQ(pList->GetCount(), 2u);
                    pList->SetSelection(pList->FindString("Sky"));
                    wxCommandEvent pick(wxEVT_LISTBOX, IDC_SCHEME_LIST);
                    pick.SetEventObject(pList);
                    pick.SetInt(pList->GetSelection());
                    pList->ProcessWindowEvent(pick);
                }
                if (auto* pDiagram = wxDynamicCast(dlg.FindWindow(IDC_SCHEME_DIAGRAM), wxCheckBox))
                {
                    pDiagram->SetValue(true);
                    wxCommandEvent tick(wxEVT_CHECKBOX, IDC_SCHEME_DIAGRAM);
                    tick.SetEventObject(pDiagram);
                    tick.SetInt(1);
                    pDiagram->ProcessWindowEvent(tick);
                }
                Shot("apply_color_scheme");
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dlg.FindWindow(wxID_OK));
                dlg.ProcessWindowEvent(ok);
            });
        Command(ID_APPLY_COLOR_SCHEME);
        ASSERT_TRUE(scheme.Answered());
        const int nClass = Doc()->GetFigStyles()->FindByName("Class");
        EXPECT_EQ(Doc()->GetFigStyles()->GetFigStyle(nClass)->m_attribs.m_fill.GetSolidColor(),
                  RGB(200, 225, 255));
        EXPECT_EQ(Fig(ids[0])->m_attribs.m_fill.GetSolidColor(), RGB(200, 225, 255));
    }
    Shot("color_scheme");

    // Find and replace: Replace All of a word through the replace dialog.
    Command(33036);
    ASSERT_TRUE(PumpUntil([] { return SearchState().pDlg && SearchState().pDlg->IsShown(); }));
    {
        wxWindow* pDlg = SearchState().pDlg;
        std::vector<wxTextCtrl*> fields;
        wxButton* pReplaceAll = nullptr;
        std::function<void(wxWindow*)> walk = [&](wxWindow* p)
        {
            for (wxWindow* pChild : p->GetChildren())
            {
                if (auto* pText = wxDynamicCast(pChild, wxTextCtrl)) fields.push_back(pText);
                if (auto* pButton = wxDynamicCast(pChild, wxButton);
                    pButton && pButton->GetLabelText().Lower().Contains("all"))
                    pReplaceAll = pButton;
                walk(pChild);
            }
        };
        walk(pDlg);
        ASSERT_GE(fields.size(), 2u);
        ASSERT_NE(pReplaceAll, nullptr);
        fields[0]->SetValue("Shop");
        fields[1]->SetValue("Store");
        Flush();
        Shot("replace_dialog");
        Click(pReplaceAll->GetScreenRect().GetPosition() + pReplaceAll->GetSize() / 2);
        EXPECT_EQ(TextOf(ids[2], 0), "Store");
        CloseSearchDialog();
        Flush();
    }
    Shot("replaced");

    // The class's property sheet opened by a double click: the new style
    // made from the note is chosen on its General page and the class takes
    // it, its fill with it.
    {
        const int nPaid = Doc()->GetFigStyles()->FindByName("Paid Note");
        ASSERT_GE(nPaid, 0);
        std::string title;
        CAnyModal apply(
            [&](wxDialog& dlg)
            {
                title = dlg.GetTitle().utf8_string();
                auto* pSheet = dynamic_cast<CSheetFrame*>(&dlg);
                if (!pSheet)
                {
                    dlg.EndModal(wxID_CANCEL);
                    return;
                }
                EXPECT_TRUE(pSheet->SetActivePage(0));
                if (auto* pBasedOn = wxDynamicCast(dlg.FindWindow(IDC_GEN_BASED_ON), wxComboBox))
                {
                    pBasedOn->SetSelection(pBasedOn->FindString("Paid Note", true));
                    wxCommandEvent pick(wxEVT_COMBOBOX, IDC_GEN_BASED_ON);
                    pick.SetEventObject(pBasedOn);
                    pick.SetInt(pBasedOn->GetSelection());
                    pBasedOn->ProcessWindowEvent(pick);
                }
                Shot("property_sheet_style");
                pSheet->PressButton(ID_SHEET_OK);
            },
            [this] { Shot("property_sheet"); });
        Doc()->ClearSelection(TRUE);
        Click(Screen(Fig(ids[0])->GetBounds()));
        DoubleClick(Screen(Fig(ids[0])->GetBounds()));
        EXPECT_TRUE(PumpUntil([&] { return !title.empty(); }));
        EXPECT_NE(title.find("Properties"), std::string::npos) << title;
        Flush();
        EXPECT_EQ(Fig(ids[0])->m_nStyle, nPaid);
        EXPECT_EQ(Fig(ids[0])->m_attribs.m_fill.GetSolidColor(), RGB(255, 200, 200));
        EXPECT_EQ(TextOf(ids[0], 0), "Order");
        Doc()->ClearSelection(TRUE);
    }
    Shot("style_applied");

    // The figures' text margins through Diagram Properties' Text Format
    // page: fixed margins of 9 points reach the document and its figures.
    {
        const int nMarginBefore = Doc()->m_nFigMarginLeft;
        CAnswer props("Diagram Properties",
                      [&](wxDialog& dlg)
                      {
                          auto& sheet = dynamic_cast<CDPropSheet&>(dlg);
                          EXPECT_TRUE(sheet.SetActivePage(4));
                          if (auto* pFixed = wxDynamicCast(
                                  sheet.m_format.FindWindow(IDC_DP_MARGIN_FIXED), wxRadioButton))
                          {
                              pFixed->SetValue(true);
                              wxCommandEvent click(wxEVT_RADIOBUTTON, IDC_DP_MARGIN_FIXED);
                              click.SetEventObject(pFixed);
                              click.SetInt(1);
                              pFixed->ProcessWindowEvent(click);
                          }
                          if (auto* pMargin = wxDynamicCast(
                                  sheet.m_format.FindWindow(IDC_DP_MARGIN), wxTextCtrl))
                          {
                              EXPECT_TRUE(pMargin->IsEnabled());
                              pMargin->SetValue("9");
                          }
                          Shot("diagram_properties_margins");
                          sheet.PressButton(ID_SHEET_OK);
                      });
        Command(ID_DIAGRAM_PROPERTIES);
        ASSERT_TRUE(props.Answered());
        EXPECT_TRUE(m_shell.m_texts.empty()) << m_shell.m_texts.front();
        EXPECT_EQ(Doc()->m_nFigMarginMode, 1);
        EXPECT_NE(Doc()->m_nFigMarginLeft, nMarginBefore);
        EXPECT_EQ(Doc()->m_nFigMarginTop, Doc()->m_nFigMarginLeft);
        EXPECT_EQ(Doc()->m_nFigMarginRight, Doc()->m_nFigMarginLeft);
        EXPECT_EQ(Doc()->m_nFigMarginBottom, Doc()->m_nFigMarginLeft);
        EXPECT_TRUE(Doc()->CanUndo());
        EXPECT_EQ(Doc()->GetLastUndoStep(nullptr), UDMAC_MARGINS);
    }
    Shot("margins");

    // Saved, closed, reopened: the same objects, styles, texts and connections.
    const std::string saved = DumpDiagram(*Doc());
    m_chosen = (m_dir / "first.zrd").string();
    Command(ID_FILE_SAVE_AS);
    ASSERT_TRUE(fs::exists(m_chosen));
    EXPECT_FALSE(Doc()->IsModified());
    Command(ID_FILE_CLOSE);
    EXPECT_TRUE(PumpUntil([this] { return Doc() == nullptr; }));
    Shot("closed");
    Command(ID_FILE_OPEN);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(DumpDiagram(*Doc()), saved);
    EXPECT_NE(saved.find("picture 1"), std::string::npos) << "the picture was saved";
    Shot("reopened");
    EXPECT_TRUE(m_shell.m_texts.empty()) << m_shell.m_texts.front();

    // The drawing as the screen shows it, without a selection, and as one
    // printed page, to be compared with the export below.
    // The grid is hidden for it: it is not printed or exported.
    Doc()->ClearSelection(TRUE);
    const BOOL bShowGrid = Doc()->m_bShowGrid;
    Doc()->m_bShowGrid = FALSE;
    Doc()->UpdateAllViews(nullptr);
    Flush();
    View()->RenderPendingArea();
    Flush();
    wxImage screen;
    {
        CRect drawn(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (POSITION pos = Doc()->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* p = Doc()->m_pObjList->GetNextObj(pos);
                p->GetKind() == OBJKIND_FIGURE)
                drawn.UnionRect(drawn, static_cast<CFigure*>(p)->GetBounds());
        drawn.InflateRect(60, 60);
        const CPoint a = View()->LPtoDPPoint(drawn.left, drawn.top);
        const CPoint b = View()->LPtoDPPoint(drawn.right, drawn.bottom);
        const wxImage window = ReadShownPixels(View()->GetViewWindow());
        ASSERT_TRUE(window.IsOk());
        const wxRect part = wxRect(wxPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                                   wxPoint(std::max(a.x, b.x), std::max(a.y, b.y)))
                                .Intersect(wxRect(window.GetSize()));
        ASSERT_FALSE(part.IsEmpty());
        screen = window.GetSubImage(part);
        screen.SaveFile((m_shots / "walk_compare_screen.png").string(), wxBITMAP_TYPE_PNG);
    }
    Doc()->m_bShowGrid = bShowGrid;
    Doc()->UpdateAllViews(nullptr);
    const std::string onePage = (m_dir / "one_page.pdf").string();
    ASSERT_TRUE(PrintViewToPdf(View(), onePage.c_str(), 150));
    ASSERT_EQ(std::system(("pdftoppm -r 60 -png -singlefile '" + onePage + "' '" +
                           (m_dir / "one_page").string() + "'")
                              .c_str()),
              0);
    fs::copy_file(m_dir / "one_page.png", m_shots / "walk_compare_print.png",
                  fs::copy_options::overwrite_existing);

    // Page Setup: landscape, a poster of 2 x 2 pages.
    {
        CAnswer answer("Page Setup",
                       [](wxDialog& dlg)
                       {
                           if (auto* pLand = wxDynamicCast(dlg.FindWindow(2707), wxRadioButton))
                           {
                               pLand->SetValue(true);
                               wxCommandEvent click(wxEVT_RADIOBUTTON, pLand->GetId());
                               click.SetEventObject(pLand);
                               click.SetInt(1);
                               pLand->ProcessWindowEvent(click);
                           }
                           // The poster's columns and rows go up by their spin buttons.
                           for (int nId : {1215, 1216})
                               if (auto* pSpin = wxDynamicCast(dlg.FindWindow(nId), wxSpinButton))
                               {
                                   pSpin->SetValue(2);
                                   wxSpinEvent up(wxEVT_SPIN, nId);
                                   up.SetEventObject(pSpin);
                                   up.SetPosition(2);
                                   pSpin->ProcessWindowEvent(up);
                               }
                           wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                           ok.SetEventObject(dlg.FindWindow(wxID_OK));
                           dlg.ProcessWindowEvent(ok);
                       });
        Command(ID_FILE_PAGE_SETUP);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(Doc()->GetPosterCols(), 2);
    EXPECT_EQ(Doc()->GetPosterRows(), 2);
    EXPECT_EQ(Doc()->m_nOrientation, 2) << "landscape";
    Shot("page_setup");

    // Printed to a PDF file: four pages.
    const std::string pdf = (m_dir / "printed.pdf").string();
    ASSERT_TRUE(PrintViewToPdf(View(), pdf.c_str(), 150));
    ASSERT_EQ(
        std::system(
            ("pdftoppm -r 40 -png '" + pdf + "' '" + (m_dir / "page").string() + "'").c_str()),
        0);
    int nPages = 0;
    while (fs::exists(m_dir / ("page-" + std::to_string(nPages + 1) + ".png")))
    {
        ++nPages;
        fs::copy_file(m_dir / ("page-" + std::to_string(nPages) + ".png"),
                      m_shots / ("walk_print_page_" + std::to_string(nPages) + ".png"),
                      fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(nPages, 4);

    // Exported as PNG and as EMF through File > Export Graphic.
    for (auto [nIndex, pszName] : {std::pair<int, const char*>{4, "drawing.png"},
                                   std::pair<int, const char*>{1, "drawing.emf"}})
    {
        m_chosen = (m_dir / pszName).string();
        m_nFilterIndex = nIndex;
        CAnswer options("Graphic Export Options",
                        [](wxDialog& dlg)
                        {
                            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                            ok.SetEventObject(dlg.FindWindow(wxID_OK));
                            dlg.ProcessWindowEvent(ok);
                        });
        Command(ID_FILE_EXPORT);
        ASSERT_TRUE(fs::exists(m_chosen)) << pszName;
        EXPECT_GT(fs::file_size(m_chosen), 1000u) << pszName;
    }
    fs::copy_file(m_dir / "drawing.png", m_shots / "walk_export.png",
                  fs::copy_options::overwrite_existing);
    Shot("exported");

    // The export and the printed page show the drawing of the screen: the
    // same proportions and, on a coarse grid, much the same ink.
    {
        wxImage exported, printed;
        ASSERT_TRUE(exported.LoadFile((m_dir / "drawing.png").string(), wxBITMAP_TYPE_PNG));
        ASSERT_TRUE(printed.LoadFile((m_dir / "one_page.png").string(), wxBITMAP_TYPE_PNG));
        const std::pair<const char*, const wxImage*> pictures[3] = {
            {"screen", &screen}, {"export", &exported}, {"print", &printed}};
        std::vector<double> maps[3];
        double aspects[3] = {};
        for (int i = 0; i < 3; ++i)
        {
            const wxRect box = InkBox(*pictures[i].second);
            ASSERT_FALSE(box.IsEmpty()) << pictures[i].first;
            aspects[i] = (double)box.width / box.height;
            maps[i] = InkMap(*pictures[i].second, box, 24);
        }
        for (int i = 1; i < 3; ++i)
        {
            std::printf("%s against the screen: aspect %.3f / %.3f, likeness %.3f\n",
                        pictures[i].first, aspects[i], aspects[0], Likeness(maps[0], maps[i]));
            EXPECT_NEAR(aspects[i] / aspects[0], 1.0, 0.08) << pictures[i].first;
            // A mirrored drawing scores near 0, the same one near 0.9.
            EXPECT_GT(Likeness(maps[0], maps[i]), 0.7) << pictures[i].first;

        }
    }
    EXPECT_TRUE(m_shell.m_texts.empty()) << m_shell.m_texts.front();
}

TEST_F(WalkThroughTest, BadInputGivesItsMessageAndLosesNothingSaved)
{
    NewDiagram();
    ASSERT_NE(Doc(), nullptr);
    const int nId = DrawFigure("Class", PaperOrigin());
    ASSERT_GE(nId, 0);
    Key(WXK_ESCAPE);
    Click(Screen(Fig(nId)->GetBounds()));
    Type("Order");
    ClickEmpty();
    ASSERT_EQ(TextOf(nId, 0), "Order");
    const std::string good = (m_dir / "good.zrd").string();
    m_chosen = good;
    Command(ID_FILE_SAVE_AS);
    ASSERT_TRUE(fs::exists(good));
    const std::string goodBytes = ReadBytes(good);
    const std::string saved = DumpDiagram(*Doc());

    // A text of 10,000 characters pasted into the open text editor: the
    // paste is refused with its message and the text stays as it was.
    Click(Screen(Fig(nId)->GetBounds()));
    Command(32787); // Edit Text
    ASSERT_TRUE(View()->IsEditingText());
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(std::string(10000, 'w')));
    wxTheClipboard->Close();
    Key('v', wxMOD_CONTROL);
    Shot("bad_long_paste");
    ASSERT_EQ(m_shell.m_texts.size(), 1u);
    EXPECT_EQ(m_shell.m_texts[0], "Paste Failed.\nText may be too long.");
    m_shell.m_texts.clear();
    Key(WXK_ESCAPE);
    EXPECT_FALSE(View()->IsEditingText());
    EXPECT_EQ(TextOf(nId, 0), "Order");

    // A picture of 8000 x 8000 pixels pasted from the clipboard: it goes in
    // whole, or the paste is refused with its message; either way what was
    // drawn stays, memory stays within bounds and Undo takes the paste back.
    {
        const std::string before = DumpDiagram(*Doc());
        const long nMemoryBefore = ResidentMegabytes();
        {
            std::vector<char> file = BitmapFile(8000, 8000);
            auto* pData = new wxCustomDataObject(wxDataFormat("image/bmp"));
            pData->SetData(file.size(), file.data());
            ASSERT_TRUE(wxTheClipboard->Open());
            wxTheClipboard->SetData(pData);
            wxTheClipboard->Close();
        }
        ClickEmpty();
        const int nObjs = Doc()->GetObjCount();
        const wxLongLong start = wxGetLocalTimeMillis();
        ASSERT_TRUE(PressToolButton(57637));
        const long nMilliseconds = (wxGetLocalTimeMillis() - start).ToLong();
        const long nMemoryAfter = ResidentMegabytes();
        Shot("bad_big_picture");
        std::printf("8000 x 8000 paste: %ld ms, resident memory %ld MB -> %ld MB\n", nMilliseconds,
                    nMemoryBefore, nMemoryAfter);
        if (Doc()->GetObjCount() == nObjs)
        {
            ASSERT_EQ(m_shell.m_texts.size(), 1u);
            EXPECT_EQ(m_shell.m_texts[0], "Unable to paste from the clipboard");
            m_shell.m_texts.clear();
        }
        else
        {
            ASSERT_EQ(Doc()->GetObjCount(), nObjs + 1);
            EXPECT_TRUE(m_shell.m_texts.empty()) << m_shell.m_texts.front();
            CFigure* pPicture = LastFigure();
            ASSERT_NE(pPicture, nullptr);
            ASSERT_TRUE(pPicture->HasPicture());
            int nWidth = 0, nHeight = 0;
            ASSERT_TRUE(GetGraphicSize(pPicture->m_attribs.m_nPictureType,
                                       (HGLOBAL)(uintptr_t)pPicture->m_attribs.m_hPicture, nWidth,
                                       nHeight));
            EXPECT_EQ(nWidth, 8000);
            EXPECT_EQ(nHeight, 8000);
            ASSERT_TRUE(PressToolButton(ID_EDIT_UNDO));
        }
        EXPECT_LT(nMemoryAfter - nMemoryBefore, 2048) << "megabytes taken by the paste";
        EXPECT_EQ(DumpDiagram(*Doc()), before);
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }

    // An arrow key slides the selected figure (and opens no text editor).
    ClickEmpty();
    Click(Screen(Fig(nId)->GetBounds()));
    const CRect before = Fig(nId)->GetBounds();
    Key(WXK_RIGHT);
    EXPECT_FALSE(View()->IsEditingText());
    EXPECT_GT(Fig(nId)->GetBounds().left, before.left);

    // 55 fill colours from the property bar, then Undo until nothing is
    // left: only the last 50 steps come back, and the figure stays whole.
    IToolbarPicker* pFill = FindToolbarPicker(ID_FILL_COLOR_PICKER);
    ASSERT_NE(pFill, nullptr);
    for (int i = 0; i < 55; ++i)
    {
        pFill->SetValue((int)RGB(i, 100, 100));
        Command(ID_FILL_COLOR_PICKER);
    }
    ASSERT_EQ(Fig(nId)->m_attribs.m_fill.GetSolidColor(), RGB(54, 100, 100));
    int nUndone = 0;
    while (Enabled(ID_EDIT_UNDO) && nUndone < 60)
    {
        ASSERT_TRUE(PressToolButton(ID_EDIT_UNDO));
        ++nUndone;
    }
    EXPECT_EQ(nUndone, 50);
    ASSERT_NE(Fig(nId), nullptr);
    EXPECT_EQ(Fig(nId)->m_attribs.m_fill.GetSolidColor(), RGB(4, 100, 100));
    EXPECT_EQ(TextOf(nId, 0), "Order");
    Key('z', wxMOD_CONTROL);
    EXPECT_EQ(Fig(nId)->m_attribs.m_fill.GetSolidColor(), RGB(4, 100, 100))
        << "an undo with none left";
    Shot("bad_undo_past_50");

    // Saved onto a read-only file: its message, the file and the saved
    // diagram untouched, the document still modified.
    const std::string locked = (m_dir / "locked.zrd").string();
    fs::copy_file(good, locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    m_chosen = locked;
    ASSERT_TRUE(Doc()->IsModified());
    Command(ID_FILE_SAVE_AS);
    ASSERT_EQ(m_shell.m_texts.size(), 1u);
    EXPECT_EQ(m_shell.m_texts[0], "File '" + locked +
                                      "' is read-only, possibly locked by another user.\nSave "
                                      "with a different name.");
    EXPECT_EQ(ReadBytes(locked), goodBytes);
    EXPECT_EQ(ReadBytes(good), goodBytes);
    EXPECT_TRUE(Doc()->IsModified());
    Shot("bad_read_only_save");

    // What was saved reads back whole.
    for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
        pDoc->Modify(false);
    Command(ID_FILE_CLOSE);
    ASSERT_TRUE(PumpUntil([this] { return Doc() == nullptr; }));
    m_chosen = good;
    Command(ID_FILE_OPEN);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(DumpDiagram(*Doc()), saved);
}
