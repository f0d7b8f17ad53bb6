// Times File Open and File Save of a diagram through the document's file
// services, as the editor runs them: the read, the document's fix-ups after
// it, and the save with its renumbering and checks.
//   diagram_open_bench FILE [SAVED]
// opens FILE and, with SAVED, saves the document there. Prints each time
// (and the processor time, which a busy machine disturbs less) and the
// object counts. Saving the same file with two builds and comparing the
// saved files shows whether a change kept the documents the same.
#include "editor/files/documents/document_files.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "platform/ui/messages/msgbox_types.h"
#include "bench_times.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

namespace
{
// Answers every question with Yes and prints what it was told.
struct QuietUI : IDocFilesUI
{
    int MessageBox(const char* pszText, UINT nType) override
    {
        std::fprintf(stderr, "message: %s\n", pszText);
        return (nType & MB_YESNO) ? IDYES : IDOK;
    }
    BOOL PromptSaveAs(CZarnDoc&, CString&) override { return FALSE; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "usage: diagram_open_bench FILE [SAVED]\n");
        return 2;
    }
    ZarnSettings().AutoSave = 0;
    ZarnSettings().AutoBackup = 0;
    QuietUI ui;
    CDocFiles files{ui};
    CScopedZarnServices services{[&files]
                                 {
                                     CZarnServices s;
                                     s.pFiles = &files;
                                     return s;
                                 }()};
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    if (!doc) return 1;
    BOOL opened = FALSE;
    const Times open = Seconds([&] { opened = files.OnOpenDocument(*doc, argv[1]); });
    if (!opened)
    {
        std::printf("the diagram could not be opened\n");
        return 1;
    }
    std::printf("objects: %d figures, %d connectors\n", doc->m_pObjList->GetFigCount(),
                doc->m_pObjList->GetConCount());
    std::printf("open: %.3f s (%.3f s processor)\n", open.wall, open.cpu);
    if (argc == 3)
    {
        BOOL saved = FALSE;
        const Times save = Seconds([&] { saved = files.OnSaveDocument(*doc, argv[2]); });
        if (!saved)
        {
            std::printf("the diagram could not be saved\n");
            return 1;
        }
        std::printf("save: %.3f s (%.3f s processor)\n", save.wall, save.cpu);
    }
    return 0;
}
