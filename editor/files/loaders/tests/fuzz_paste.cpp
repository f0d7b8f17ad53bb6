// Arbitrary bytes behind a diagram header are pasted as native clipboard
// data into a document that holds a diagram of its own. A refused paste must
// leave the document's saved text as it was and begin no undo step; a paste
// that is taken must save to a text that opens again.
#include "editor/files/writer/diagram_save.h"
#include "editor/files/loaders/paste_load_obj.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/files/tests/fuzz_open.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Counts the steps begun; records nothing.
class CountingUndo : public IUndoEngine
{
public:
    int BeginStep(CZarnDoc&, int) override { return ++nSteps; }
    int Log(CZarnDoc&, const CUndoRecordBase&) override { return 1; }
    int EndStep(CZarnDoc&) override { return 1; }
    int ContinueLastStep(CZarnDoc&, int) override { return 0; }
    int GetLastStepCode(CZarnDoc&, const BYTE*, int*) override { return -1; }
    int Undo(CZarnDoc&) override { return 0; }
    void DropOldestStep(CZarnDoc&) override {}
    void DropLastStep(CZarnDoc&) override {}
    int nSteps = 0;
};

const char* const kTarget =
    "ZARN Diagram File\r\nVersion 5.07\r\n"
    "FigureSymbol \"box\"\r\n{\r\n  Outline\r\n  {\r\n    Rect 0,0,1000,1000\r\n  }\r\n}\r\n"
    "FigureStyle \"Box\"\r\n{\r\n  Symbol \"box\"\r\n}\r\n"
    "Figure 1\r\n{\r\n  Style \"Box\"\r\n  Bounds 0,0,512,256\r\n}\r\n"
    "Figure 2\r\n{\r\n  Style \"Box\"\r\n  Bounds 1024,0,1536,256\r\n}\r\n"
    "Connector 3\r\n{\r\n  Figure1 1\r\n  Figure2 2\r\n}\r\n";

// The whole diagram as a save writes it (without the preview picture).
std::string Saved(CZarnDoc& doc)
{
    doc.ResetSerializeOptions();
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
    CountingUndo undo;
    IUndoEngine* pOld = SetUndoEngine(&undo);

    std::unique_ptr<CZarnDoc> doc = OpenDiagramText(kTarget);
    if (!doc) std::abort();
    const std::string before = Saved(*doc);
    undo.nSteps = 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const BOOL bPasted = PasteNativeData(
        *doc, std::string("ZARN Diagram File\r\nVersion 5.07\r\n") + input, CPoint(0, 0), nullptr);
    const std::string after = Saved(*doc);
    if (!bPasted && (after != before || undo.nSteps != 0)) std::abort();
    if (bPasted && !after.empty() && !OpenDiagramText(after)) std::abort();
    SetUndoEngine(pOld);
    return 0;
}
