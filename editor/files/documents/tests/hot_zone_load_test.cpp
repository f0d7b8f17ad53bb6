// Files older than 5.0 get the outlines of their pictures traced again when
// they are read; newer files keep the outlines they store.
#include "editor/files/common/archive.h"
#include "editor/files/writer/diagram_save.h"
#include "editor/files/documents/document_files.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/objects/picture_figure.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/pictures/picture.h"
#include "platform/base/global_memory.h"
#include "platform/gdi/image/byte_order.h"
#include "platform/gdi/dc/display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// An ARGB picture of a disc of radius 20 in 50 x 50 pixels.
HGLOBAL DiscPicture()
{
    // The block is a width and a height of 4 bytes each, then 4 bytes per pixel: 8 + 50 * 50 * 4 =
    // 10008 bytes.
    std::vector<BYTE> v(8 + 50 * 50 * 4);
    gdi::Put32(&v[0], 50);
    gdi::Put32(&v[4], 50);
    // Pixels nearer than 20 to the centre (25, 25) are opaque and the others fully transparent.
    // (44, 25) gives 361 and is inside; (45, 25) gives 400 and is not.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            gdi::Put32(&v[8 + (y * 50 + x) * 4],
                       (x - 25) * (x - 25) + (y - 25) * (y - 25) < 400 ? 0xFF204080u : 0u);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, v.size());
    std::memcpy(GlobalLock(h), v.data(), v.size());
    GlobalUnlock(h);
    return h;
}

std::unique_ptr<CZarnDoc> Read(const std::string& text)
{
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    doc->DeleteContents();
    CMemArchive ar(text);
    SerializeZarnDoc(*doc, ar);
    return doc;
}

// The cast is unchecked, so the document must have a figure at the head of its list.
const CFigure* FirstFigure(CZarnDoc& doc)
{
    return static_cast<const CFigure*>(doc.m_pObjList->GetHeadObj());
}

// One saved text is read twice, the second time with only its version line changed, so a different
// outline can come only from the version.
TEST(HotZoneLoad, AFileBeforeVersion5GetsItsPictureOutlinesTracedAgain)
{
    SetDisplayMetrics({1024, 768, 96, 96});
    const CZarnSettings saved = ZarnSettings();
    ZarnSettings().NonRectBounds = 0;
    ZarnSettings().PreviewSave = 0;
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    ASSERT_TRUE(doc->DeleteContents());
    ASSERT_TRUE(AddGraphicFigure(*doc, 30, (DWORD)(uintptr_t)DiscPicture(), PICTURE_ARGB,
                                 CPoint(100, 100), 512, 512));
    CFigure* pFig = static_cast<CFigure*>(doc->m_pObjList->GetHeadObj());
    // Five points, the last repeating the first. A traced disc needs at least 8, so the point
    // count alone tells the stored outline from a new one.
    const POINT square[] = {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}, {0, 0}};
    ASSERT_TRUE(pFig->SetHotZonePoints(5, square));
    std::string text;
    ASSERT_TRUE(SerializeToText(*doc, text));
    ZarnSettings() = saved;

    const size_t at = text.find("Version ");
    ASSERT_NE(at, std::string::npos);
    std::string old = text;
    // Replaces the text up to the carriage return, so the line ending and everything after it stay
    // as they were saved.
    old.replace(at, text.find('\r', at) - at, "Version 4.00");

    std::unique_ptr<CZarnDoc> kept = Read(text);
    ASSERT_TRUE(FirstFigure(*kept)->HasPicture());
    EXPECT_EQ(FirstFigure(*kept)->m_hotZone.GetCount(), 5) << "a 5.x file keeps its outline";

    std::unique_ptr<CZarnDoc> traced = Read(old);
    ASSERT_TRUE(FirstFigure(*traced)->HasPicture());
    EXPECT_GE(FirstFigure(*traced)->m_hotZone.GetCount(), 8) << "the disc's outline";
}
} // namespace
