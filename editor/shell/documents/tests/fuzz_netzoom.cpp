// Arbitrary bytes are read as a NetZoom part's clipboard text, and the part
// is dropped into a document with a small picture: every field of every
// record goes through the parser, and the part's bounds and points through
// the arithmetic that places its connection points. An overflow or a read
// past a buffer shows up under the sanitizers; each point placed must lie
// within the figure's box.
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/objects/figure.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/documents/netzoom_link.h"
#include "platform/gdi/metafile/metafile.h"
#include "platform/gdi/metafile/metafile_dc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
std::vector<BYTE> SmallEmf()
{
    CMetaFileDC mdc;
    RECT frame{0, 0, 3969, 1984};
    if (!mdc.CreateEnhanced(nullptr, nullptr, &frame, nullptr)) return {};
    mdc.MoveTo(0, 0);
    mdc.LineTo(100, 50);
    HENHMETAFILE h = mdc.CloseEnhanced();
    std::vector<BYTE> out(GetEnhMetaFileBits(h, 0, nullptr));
    GetEnhMetaFileBits(h, (UINT)out.size(), out.data());
    DeleteEnhMetaFile(h);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<BYTE> emf = SmallEmf();
    if (emf.empty()) std::abort();
    ZarnSettings().NonRectBounds = 0;
    ZarnSettings().AutoLabelOnCreate = 1;
    auto part = std::make_unique<CNetZoomPart>();
    if (!part->Parse(reinterpret_cast<const char*>(data), size)) return 0;
    if (part->m_nPoints < 0 || part->m_nPoints > CNetZoomPart::kMaxPoints) std::abort();
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    if (!doc) return 0;
    CFigure* pFig = InsertNetZoomPart(*doc, emf.data(), emf.size(), part.get(), CPoint(0, 0));
    if (!pFig) return 0;
    if (CConPtList* pList = pFig->m_conPts.GetList(TRUE))
        for (int i = 0; i < pList->GetCount(); ++i)
        {
            const CFloatPoint& p = pList->GetAt(i)->m_pos;
            if (!(p.m_fX >= 0.0f && p.m_fX <= 2048.0f && p.m_fY >= 0.0f && p.m_fY <= 2048.0f))
                std::abort();
        }
    return 0;
}
