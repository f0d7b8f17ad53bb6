// A walk through the program with bad input (run under xvfb-run): a text
// of 10,000 characters pasted into a figure's text, a picture of 8000 x 8000
// pixels pasted from the clipboard, an arrow key on a selected figure, undo
// past the last kept step and a save onto a read-only file. Each gives its
// message or is taken whole, and nothing drawn or saved before is lost.
#include "editor/dialogs/command_dialogs/tests/walkthrough_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace
{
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
} // namespace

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
            // Whole: a bitmap of all its pixels.
            ASSERT_EQ(pPicture->m_attribs.m_nPictureType, PICTURE_DIB);
            HGLOBAL hPicture = (HGLOBAL)(uintptr_t)pPicture->m_attribs.m_hPicture;
            ASSERT_GE(GlobalSize(hPicture), 54u + 8000u * 8000u * 3u);
            const BYTE* pBits = (const BYTE*)GlobalLock(hPicture);
            ASSERT_NE(pBits, nullptr);
            int32_t nWidth = 0, nHeight = 0;
            std::memcpy(&nWidth, pBits + 18, 4);
            std::memcpy(&nHeight, pBits + 22, 4);
            GlobalUnlock(hPicture);
            EXPECT_EQ(nWidth, 8000);
            EXPECT_EQ(std::abs(nHeight), 8000);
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
