// Arbitrary bytes behind a diagram header are opened into a real document
// as a File Open does (reader, PostLoad, repairs); a document that opened is
// renumbered and saved as a File Save does, and the saved file must open
// again and save to the same bytes. A read past a buffer, a dangling link
// left by a repair or a save that cannot be read back shows up here.
#include "editor/files/writer/diagram_save.h"
#include "editor/files/loaders/loader_variants.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/files/tests/fuzz_open.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// The saved text, or empty when the save failed (a line too long).
std::string Save(CZarnDoc& doc)
{
    doc.RenumberIDs(0);
    CMemArchive ar;
    return SaveZarnDoc(doc, ar, TRUE, TRUE) ? ar.GetData() : std::string();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentUI ui;
    CZarnServices services = ZarnServices();
    services.pLoadWarnings = &ui;
    CScopedZarnServices silent(services);

    std::string input(reinterpret_cast<const char*>(data), size);
    const char* version = size % 3 == 0 ? "4.0" : size % 3 == 1 ? "5.03" : "5.07";
    const std::string text =
        std::string("ZARN Diagram File\r\nVersion ") + version + "\r\n" + input;
    {
        // The preview reader takes the same bytes without a document.
        CMemArchive ar(text);
        CPreviewLoadObj preview;
        preview.Load(ar);
    }
    std::unique_ptr<CZarnDoc> doc = OpenDiagramText(text);
    if (!doc) return 0;
    const std::string first = Save(*doc);
    if (first.empty()) return 0;
    std::unique_ptr<CZarnDoc> again = OpenDiagramText(first);
    if (!again) std::abort();
    if (Save(*again) != first) std::abort();
    return 0;
}
