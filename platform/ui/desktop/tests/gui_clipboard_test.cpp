// The clipboard layer on a real window system (run under xvfb-run).
#include "platform/ui/desktop/clipboard.h"

#include "platform/ui/tests/wx_gui_app.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Makes a block for SetClipboardData, which owns it after success; the tests therefore do not free
// it.
HGLOBAL Block(const std::string& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

// Copies by the block's size and not up to a zero byte, so binary data compares whole. The block
// stays the clipboard's, so this must run before CloseClipboard.
std::string Bytes(HGLOBAL h)
{
    std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
    return s;
}

// Runs one whole bracket with a single format. A failed ASSERT leaves only this helper, and the
// calling test goes on.
void Put(UINT nFormat, const std::string& bytes)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(nFormat, Block(bytes)), nullptr);
    ASSERT_TRUE(CloseClipboard());
}
} // namespace

TEST(GuiClipboard, ANamedFormatPutOnTheClipboardCanBeReadBack)
{
    UINT nDiagram = RegisterClipboardFormat("Test Diagram A");
    UINT nOther = RegisterClipboardFormat("Test Other A");
    // The length is given because the text holds a zero byte: 7 + 1 + 5 = 13. Without it the
    // string would end after "Diagram".
    Put(nDiagram, std::string("Diagram\0bytes", 13));

    EXPECT_TRUE(IsClipboardFormatAvailable(nDiagram));
    EXPECT_FALSE(IsClipboardFormatAvailable(nOther));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL h = GetClipboardData(nDiagram);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Bytes(h), std::string("Diagram\0bytes", 13));
    // Asking for a missing format gives null and leaves the bracket open, so the close below still
    // succeeds.
    EXPECT_EQ(GetClipboardData(nOther), nullptr);
    EXPECT_TRUE(CloseClipboard());
}

TEST(GuiClipboard, SeveralFormatsSetInOneBracketTravelTogether)
{
    UINT nA = RegisterClipboardFormat("Test Diagram B");
    UINT nB = RegisterClipboardFormat("Test Picture B");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(nA, Block("one"));
    SetClipboardData(nB, Block("two"));
    // Nothing has reached the desktop yet; the answer comes from the bytes gathered in the
    // bracket.
    EXPECT_TRUE(IsClipboardFormatAvailable(nA)) << "visible while the clipboard is still open";
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(nA));
    EXPECT_TRUE(IsClipboardFormatAvailable(nB));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(Bytes(GetClipboardData(nB)), "two");
    CloseClipboard();
}

TEST(GuiClipboard, EmptyingLeavesNoFormatBehind)
{
    UINT nDiagram = RegisterClipboardFormat("Test Diagram C");
    Put(nDiagram, "x");
    ASSERT_TRUE(IsClipboardFormatAvailable(nDiagram));

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    // Answered from the emptied bracket itself. The same question after the close goes to the
    // desktop, which by then holds the empty composite.
    EXPECT_FALSE(IsClipboardFormatAvailable(nDiagram));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(nDiagram));
}

TEST(GuiClipboard, OpeningTwiceFailsAndCallsNeedAnOpenClipboard)
{
    UINT nDiagram = RegisterClipboardFormat("Test Diagram D");
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(nDiagram, nullptr), nullptr);
    EXPECT_EQ(GetClipboardData(nDiagram), nullptr);
    EXPECT_FALSE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(nullptr));
    // The refused second opening must leave the first bracket as it was, so one close is enough
    // and succeeds.
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
}

TEST(GuiClipboard, TheClipboardTextIsReadWholeAndIsEmptyWithoutText)
{
    // The text is put there through wxWidgets directly, so only the reading side of the layer is
    // tested. The last letter takes two bytes in UTF-8, which shows that the text comes back as
    // UTF-8.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(
        new wxTextDataObject(wxString::FromUTF8("http://127.0.0.1/caf\xC3\xA9")));
    wxTheClipboard->Close();
    EXPECT_STREQ(GetClipboardText(nullptr).GetString(), "http://127.0.0.1/caf\xC3\xA9");

    // While the program holds the clipboard open, nothing can be read.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(GetClipboardText(nullptr).IsEmpty());
    ASSERT_TRUE(CloseClipboard());

    // This bracket replaces the text set above, so no text format is left to read.
    Put(RegisterClipboardFormat("Test Diagram E"), "no text");
    EXPECT_TRUE(GetClipboardText(nullptr).IsEmpty());
}

TEST(GuiClipboard, TextOfferedOnlyAsUtf8TextIsText)
{
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC";
    ASSERT_TRUE(wxTheClipboard->Open());
    // A custom object offers just the one format it is given, so plain text is missing.
    auto* pUtf8 = new wxCustomDataObject(wxDataFormat(wxDF_UNICODETEXT));
    pUtf8->SetData(text.size(), text.data());
    wxTheClipboard->SetData(pUtf8);
    // If plain text were supported here, the calls below would pass without using the fallback to
    // UTF-8 text.
    ASSERT_FALSE(wxTheClipboard->IsSupported(wxDataFormat(wxDF_TEXT)));
    wxTheClipboard->Close();

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL h = GetClipboardData(CF_TEXT);
    ASSERT_NE(h, nullptr);
    // The comparison through c_str() stops at the first zero byte, so a closing zero in the block
    // would make no difference.
    EXPECT_EQ(Bytes(h).c_str(), text);
    ASSERT_TRUE(CloseClipboard());
}

TEST(GuiClipboard, PicturesTravelAsBitmapFilesAndMetafileBytes)
{
    // A 24-bit packed DIB of 2 x 1 pixels (rows padded to 8 bytes).
    std::string dib(48, '\0');
    // The fields set are header size 40, width 2, height 1, one plane and 24 bits. Compression and
    // colour count stay 0, so no masks or colour table follow, and the pixels begin at 40.
    dib[0] = 40;
    dib[4] = 2;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 24;
    // The six pixel bytes become 120 to 135, all different and not zero, so bits moved by even one
    // byte would show. The two padding bytes stay 0.
    for (int i = 40; i < 46; ++i)
        dib[i] = (char)(i * 3);
    // The first four bytes include zeros, so their length is given. The metafile bytes carry no
    // added header and must return unchanged, all 104 of them.
    const std::string emf = std::string("\x01\0\0\0", 4) + std::string(100, 'e');
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_DIB, Block(dib)), nullptr);
    ASSERT_NE(SetClipboardData(CF_ENHMETAFILE, Block(emf)), nullptr);
    ASSERT_TRUE(CloseClipboard());

    // Other programs see a bitmap file: "BM", its size, the bits at 54.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxCustomDataObject file(wxDataFormat("image/bmp"));
    ASSERT_TRUE(wxTheClipboard->GetData(file));
    wxTheClipboard->Close();
    ASSERT_EQ(file.GetSize(), 14 + dib.size());
    const auto* p = static_cast<const unsigned char*>(file.GetData());
    EXPECT_EQ(std::string((const char*)p, 2), "BM");
    // The file is 14 + 48 = 62 bytes, which fits in the lowest byte of the size field.
    EXPECT_EQ(p[2], 14 + dib.size());
    // The 14-byte file header and the 40-byte info header come before the pixels: 14 + 40 = 54.
    EXPECT_EQ(p[10], 54);

    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL h = GetClipboardData(CF_DIB);
    ASSERT_NE(h, nullptr);
    // Reading back takes the file header off again, so the block equals the DIB that was set.
    EXPECT_EQ(Bytes(h), dib);
    h = GetClipboardData(CF_ENHMETAFILE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Bytes(h), emf);
    EXPECT_TRUE(CloseClipboard());
}

TEST(GuiClipboard, AFormatOfferedOnRequestIsRenderedOnceWhenAProgramAsksForIt)
{
    std::string dib(48, '\0');
    dib[0] = 40;
    dib[4] = 2;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 24;
    int nRendered = 0;
    // The lambda refers to this test's locals, so the previous renderer is put back at the end.
    const ClipboardRenderFn old = SetClipboardRenderer(
        [&](UINT nFormat) -> HGLOBAL
        {
            ++nRendered;
            // Each call makes a new block, since the offered part frees the one it gets.
            return nFormat == CF_DIB ? Block(dib) : nullptr;
        });
    const UINT nText = RegisterClipboardFormat("Test Diagram R");
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(nText, Block("objects")), nullptr);
    EXPECT_TRUE(OfferClipboardFormat(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(nRendered, 0) << "nothing is drawn on Copy";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(nRendered, 0) << "asking what is there draws nothing";

    // A program reading the picture gets the bitmap file; a second read
    // takes the same bytes without drawing again.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(wxTheClipboard->Open());
        wxCustomDataObject file(wxDataFormat("image/bmp"));
        ASSERT_TRUE(wxTheClipboard->GetData(file));
        wxTheClipboard->Close();
        ASSERT_EQ(file.GetSize(), 14 + dib.size());
        EXPECT_EQ(std::string(static_cast<const char*>(file.GetData()), 2), "BM");
    }
    // Both reads met the same part, which keeps its bytes after the first rendering.
    EXPECT_EQ(nRendered, 1);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Bytes that were set and a format that was offered travel in the same bracket.
    EXPECT_EQ(Bytes(GetClipboardData(nText)), "objects");
    EXPECT_TRUE(CloseClipboard());

    // Without an open clipboard or for an unknown format nothing is offered.
    EXPECT_FALSE(OfferClipboardFormat(CF_DIB));
    ASSERT_TRUE(OpenClipboard(nullptr));
    // 0xBEEF lies below 0xC000 and is no standard format, so it maps to nothing.
    EXPECT_FALSE(OfferClipboardFormat(0xBEEF));
    // Emptying also lets go of the offered picture, whose renderer still refers to dib and
    // nRendered.
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(CloseClipboard());
    SetClipboardRenderer(old);
}
