// File > Export Graphic in the running main window: the export file
// dialog's request, a PNG written and read back, the question before an
// existing file is replaced, and the message of an export that fails; and a
// part of the equipment library inserted into the view as a drop inserts it,
// where the view then draws it.
#include "editor/editing/undo_engine.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/output/export_render.h"
#include "editor/render/output/graphic_export.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/objects/figure.h"
#include "editor/shell/documents/netzoom_link.h"
#include "platform/gdi/metafile/metafile.h"
#include "editor/shell/documents/export_command.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/tests/shell_window_fixture.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/app/zarn_wx_app.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/gdi/image/image_file.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/menu.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

namespace fs = std::filesystem;

namespace
{
// The bytes come back exactly as stored. A file that cannot be opened gives an empty string, not
// an error, so two failed reads would compare as equal.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pixels of rc that differ between two renderings of the same area.
int CountChangedPixels(CBitmap& a, CBitmap& b, const CRect& rc)
{
    cairo_surface_t* pA = GetBitmapSurface((HBITMAP)a.GetSafeHandle());
    cairo_surface_t* pB = GetBitmapSurface((HBITMAP)b.GetSafeHandle());
    // A missing surface gives -1, which fails both kinds of check used below: a count of exactly 0
    // and a count above a threshold.
    if (!pA || !pB) return -1;
    // Cairo may still hold drawing back, so both surfaces are flushed before their memory is read
    // directly.
    cairo_surface_flush(pA);
    cairo_surface_flush(pB);
    // The loops stay within the smaller bitmap and within rc, so parts of rc outside either
    // picture are left out of the count instead of being read past the end.
    const int w = std::min(cairo_image_surface_get_width(pA), cairo_image_surface_get_width(pB));
    const int h = std::min(cairo_image_surface_get_height(pA), cairo_image_surface_get_height(pB));
    const int nStrideA = cairo_image_surface_get_stride(pA);
    const int nStrideB = cairo_image_surface_get_stride(pB);
    const unsigned char* pDataA = cairo_image_surface_get_data(pA);
    const unsigned char* pDataB = cairo_image_surface_get_data(pB);
    int nChanged = 0;
    for (int y = std::max(0, (int)rc.top); y < std::min(h, (int)rc.bottom); ++y)
    {
        // The stride is in bytes and may include padding, so the row address is worked out on the
        // byte pointer before the cast to 32-bit pixels.
        const auto* pRowA = reinterpret_cast<const uint32_t*>(pDataA + y * nStrideA);
        const auto* pRowB = reinterpret_cast<const uint32_t*>(pDataB + y * nStrideB);
        for (int x = std::max(0, (int)rc.left); x < std::min(w, (int)rc.right); ++x)
            nChanged += (pRowA[x] & 0xFFFFFF) != (pRowB[x] & 0xFFFFFF);
    }
    return nChanged;
}

// Gives each test a shown main window and a scratch folder of its own.
class ExportCommandTest : public ShellWindowTest
{
protected:
    // A failed ASSERT here leaves SetUp early. GoogleTest then skips the test body but still runs
    // TearDown, with m_dir possibly still empty.
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        m_pParts = new CZarnWindowParts;
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
        // The process id keeps test programs that run at the same time out of each other's folder.
        m_dir = fs::temp_directory_path() / ("export_command_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        ShellWindowTest::TearDown();
        // With an error code passed in, a folder that cannot be removed does not throw out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // Sends the command to the frame as a menu event, without opening a menu. The handler has
    // finished when ProcessWindowEvent returns, and the idle pass then does deferred work, so the
    // caller can check results at once.
    void Command(UINT nId)
    {
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nId));
        m_pFrame->ProcessWindowEvent(event);
        wxTheApp->ProcessIdle();
    }

    fs::path m_dir;
};
} // namespace

// Runs the command four times through one replaced dialog: a new PNG, a refused overwrite, an
// accepted overwrite and a path that cannot be written.
TEST_F(ExportCommandTest, ExportGraphicWritesThePictureFileTheDialogNames)
{
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    wxTheApp->ProcessIdle();
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_TRUE(m_pFrame->IsCommandEnabled(ID_FILE_EXPORT, m_pFrame->TakeSnapshot()));
    // The File menu offers the command.
    wxMenuBar* pBar = m_pFrame->GetMenuBar();
    ASSERT_NE(pBar, nullptr);
    wxMenu* pFileMenu = pBar->GetMenu(pBar->FindMenu("File"));
    ASSERT_NE(pFileMenu, nullptr);
    EXPECT_NE(pFileMenu->FindItem(WxIdOfCommand(ID_FILE_EXPORT)), nullptr);

    auto* pManager = dynamic_cast<CZarnDocManager*>(m_pFrame->GetDocumentManager());
    ASSERT_NE(pManager, nullptr);
    CFileDialogRequest asked;
    std::string chosen = (m_dir / "drawing.png").string();
    int nIndex = 4; // the fifth type: PNG
    // The hook answers in place of a real dialog. It captures by reference, so changing chosen or
    // nIndex later steers the next export, and asked holds the latest request.
    pManager->Hooks().runFileDialog = [&](const CFileDialogRequest& req, CFileDialogResult& result)
    {
        asked = req;
        result.paths = {chosen.c_str()};
        result.nFilterIndex = nIndex;
        return true;
    };
    // The stored type shapes the request: JPEG gives the name "InitialSample.jpg" and list index
    // 3. The dialog answers 4, and the setting must then follow the answer and become PNG.
    ZarnSettings().ExpType = EXPORT_JPEG;
    Command(ID_FILE_EXPORT);
    EXPECT_TRUE(asked.bExportTypes);
    EXPECT_FALSE(asked.bOpen);
    EXPECT_EQ(asked.strTitle, "Export Graphic");
    EXPECT_EQ(asked.strInitialName, "InitialSample.jpg");
    EXPECT_EQ(asked.nFilterIndex, 3);
    EXPECT_EQ(ZarnSettings().ExpType, EXPORT_PNG);
    EXPECT_EQ(ZarnSettings().ExpDir, (m_dir.string() + "/").c_str());
    // No file of that name existed, so no question may have been asked. The streamed text is
    // evaluated only on failure, when the list has a first entry.
    ASSERT_TRUE(m_shell.m_texts.empty()) << m_shell.m_texts.front();
    ASSERT_TRUE(ImageLibraryStartup());
    // Decoding the file shows that it holds a real picture, not just that a file exists. The
    // returned handle is freed here by the caller.
    HGLOBAL hDib = LoadImageAsDib(13, chosen.c_str(), nullptr, nullptr);
    ASSERT_NE(hDib, nullptr);
    int w = 0, h = 0;
    EXPECT_TRUE(GetDibPixelSize(hDib, w, h));
    EXPECT_GT(w, 200);
    EXPECT_GT(h, 100);
    GlobalFree(hDib);
    ImageLibraryShutdown();

    // With this variable set, the test also leaves pictures for a person to look at; nothing in
    // this block is checked.
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
    {
        fs::copy_file(chosen, fs::path(dir) / "export_command.png",
                      fs::copy_options::overwrite_existing);
        // Events are handled for a second so that the window is painted on the screen before its
        // pixels are copied.
        const wxLongLong until = wxGetLocalTimeMillis() + 1000;
        while (wxGetLocalTimeMillis() < until)
        {
            wxTheApp->Yield(true);
            wxMilliSleep(20);
        }
        const wxPoint origin = m_pFrame->GetScreenPosition();
        const wxSize size = m_pFrame->GetSize();
        wxBitmap shot(size.x, size.y, 24);
        {
            // The inner block ends the memory DC, which releases the bitmap before it is saved.
            wxMemoryDC mem(shot);
            wxScreenDC screen;
            mem.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
        }
        // wxImage takes ownership of the added handler, and the lookup keeps a second one from
        // being registered.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        shot.SaveFile(std::string(dir) + "/export_command_window.png", wxBITMAP_TYPE_PNG);
    }

    // An existing file is replaced only after Yes.
    const std::string before = ReadBytes(chosen);
    // The path still ends in .png while the type is now BMP, so the content can be seen to follow
    // the picked type and not the extension.
    nIndex = 2; // BMP
    m_shell.m_nAnswer = IDNO;
    Command(ID_FILE_EXPORT);
    ASSERT_EQ(m_shell.m_texts.size(), 1u);
    EXPECT_EQ(m_shell.m_texts[0], "Overwrite \"" + chosen + "\"?");
    EXPECT_EQ(ReadBytes(chosen), before);
    m_shell.m_nAnswer = IDYES;
    Command(ID_FILE_EXPORT);
    // "BM" is the signature at the start of a BMP file, so the old PNG has been replaced.
    EXPECT_EQ(ReadBytes(chosen).substr(0, 2), "BM");

    // An EMF into a folder that takes no file: "Export failed."
    m_shell.m_texts.clear();
    // Nothing can be created under /proc, even by root, so the export fails whatever rights the
    // test runs with.
    chosen = "/proc/self/no_such_folder/drawing.emf";
    nIndex = 1;
    Command(ID_FILE_EXPORT);
    ASSERT_EQ(m_shell.m_texts.size(), 1u);
    EXPECT_EQ(m_shell.m_texts[0], "Export failed.");
}

// Calls the insertion directly with a drop point instead of simulating a drag, then compares three
// renderings of the same area: before, after and undone.
TEST_F(ExportCommandTest, ADroppedPartBecomesAPictureFigureInTheView)
{
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    wxTheApp->ProcessIdle();
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    CZarnView* pView = m_pFrame->GetActiveView();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(pView, nullptr);
    ASSERT_NE(pView->GetViewWindow()->GetDropTarget(), nullptr);
    // The display settles the window's size a moment after the diagram
    // opens; a point taken from the client size before that would not stay
    // where it was meant to be in the view.
    wxWindow* pWnd = pView->GetViewWindow();
    const wxSize first = pWnd->GetClientSize();
    const wxLongLong until = wxGetLocalTimeMillis() + 2000;
    // Waits at most two seconds for the first size change; if none comes, the test goes on with
    // the size it has.
    while (pWnd->GetClientSize() == first && wxGetLocalTimeMillis() < until)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    wxTheApp->Yield(true);
    pDoc->ClearSelection(FALSE);
    const wxSize client = pWnd->GetClientSize();
    const CRect rcArea(0, 0, client.x, client.y);
    CBitmap before;
    ASSERT_TRUE(pView->RenderAreaToBitmap(rcArea, before));

    // The part's picture: the sample drawing itself as a metafile.
    HENHMETAFILE hEmf = RenderToEmf(*pDoc, 0);
    ASSERT_NE(hEmf, nullptr);
    // The first call, without a buffer, only returns the number of bytes needed; the second fills
    // the vector. The copy does not depend on the handle, which can be deleted before the
    // insertion.
    std::vector<BYTE> emf(GetEnhMetaFileBits(hEmf, 0, nullptr));
    GetEnhMetaFileBits(hEmf, (UINT)emf.size(), emf.data());
    DeleteEnhMetaFile(hEmf);
    ZarnSettings().ScaleImport = 50;
    ZarnSettings().AutoLabelOnCreate = 1;
    CNetZoomPart part;
    const std::string text = "1|Description~Dropped part\r\n"
                             "0|Catagory~0|left~0|top~0|right~100|bottom~100\r\n"
                             "0|Catagory~1|left~0|top~40|right~10|bottom~60|p4~1|PartName~West\r\n";
    ASSERT_TRUE(part.Parse(text.data(), text.size()));
    const int nBefore = pDoc->GetObjCount();
    // Dropped beside the page, where the view shows no figure yet.
    const CPoint ptDrop(client.x * 3 / 4, client.y / 2);
    CFigure* pFig = InsertNetZoomPart(*pDoc, emf.data(), emf.size(), &part,
                                      pView->DPtoLPPoint(ptDrop.x, ptDrop.y));
    ASSERT_NE(pFig, nullptr);
    // With AutoLabelOnCreate on, one part adds two objects to the document, not one.
    EXPECT_EQ(pDoc->GetObjCount(), nBefore + 2);
    ASSERT_NE(pFig->m_conPts.GetList(TRUE), nullptr);
    EXPECT_EQ(pFig->m_conPts.GetList(TRUE)->GetCount(), 1);
    pDoc->UpdateAllViews(nullptr);

    // The view shows the part centred on the drop point.
    CRect rcPart = pView->LPtoDPRect(pFig->GetBounds());
    // The conversion may swap edges, and the width and height used below must be positive.
    rcPart.NormalizeRect();
    // Two pixels of tolerance allow for rounding on the way to document units and back.
    EXPECT_NEAR(rcPart.CenterPoint().x, ptDrop.x, 2);
    EXPECT_NEAR(rcPart.CenterPoint().y, ptDrop.y, 2);
    CRect rcInside;
    rcInside.IntersectRect(rcPart, rcArea);
    // The pixel count is clipped to the bitmap but nArea is not, so a part reaching outside would
    // make the threshold below unfair.
    ASSERT_EQ(rcInside, rcPart) << "the whole part is inside the drawn area";
    CBitmap after;
    ASSERT_TRUE(pView->RenderAreaToBitmap(rcArea, after));
    const int nArea = rcPart.Width() * rcPart.Height();
    // More than a tenth must change: a part of 100 by 80 pixels needs over 800 changed ones.
    EXPECT_GT(CountChangedPixels(before, after, rcPart), nArea / 10)
        << "the part's picture is drawn where it was dropped";
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        cairo_surface_write_to_png(GetBitmapSurface((HBITMAP)after.GetSafeHandle()),
                                   (std::string(dir) + "/netzoom_drop_view.png").c_str());

    // One step takes the part away again, from the document and the view.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(pDoc->GetObjCount(), nBefore);
    CBitmap undone;
    ASSERT_TRUE(pView->RenderAreaToBitmap(rcArea, undone));
    EXPECT_EQ(CountChangedPixels(before, undone, rcPart), 0);
}
