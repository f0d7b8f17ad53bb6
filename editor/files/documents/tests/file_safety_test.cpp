// Saving a document onto the disk as it is: through symbolic links and
// onto files with several names, the temporary files of saves that were
// killed, and the numbers objects take in the file, up to the largest
// diagram the file can number.
#include "editor/files/writer/diagram_save.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"

#include "editor/files/documents/tests/document_files_fixture.h"

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace
{

// Each child process rewrites the file in a loop and is killed after a random delay, so some can
// die with a write half done. One ordinary save of the open document must then leave the folder
// with nothing but the target.
TEST_F(DocumentFiles, FiftyWritesOfFiveMegabytesKilledLeaveNoTemporaryAfterTheNextSave)
{
    const std::string target = CopySample("big.zrd");
    auto doc = OpenDoc(target);
    ASSERT_TRUE(doc);
    // Five megabytes of diagram text, written whole as a save writes it.
    std::string big = ReadFile(target);
    // 5u << 20 is 5242880 bytes. Each pass adds 2 + 1000 + 2 = 1004 bytes, so a smaller sample
    // ends at most 1003 bytes over that size.
    while (big.size() < 5u << 20)
        big += "# " + std::string(1000, 'x') + "\r\n";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WriteFileReplacing(target.c_str(), big));
    const int writeMs = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    std::mt19937 rng(4321);
    // The delays follow the measured time of one write: at 10 ms they run from 0 to 22 ms, so
    // kills fall in the first writes. The + 2 still leaves a range of 0 to 2 when the write rounds
    // down to 0 ms.
    std::uniform_int_distribution<int> wait(0, 2 * writeMs + 2);
    for (int round = 0; round < 50; ++round)
    {
        // A forked child gets a copy of unflushed stdio buffers; emptying them first leaves it
        // nothing to print a second time.
        fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child stays in this loop until the kill, so it never returns into the test framework
        // and runs the remaining tests twice.
        if (pid == 0)
            for (;;)
                WriteFileReplacing(target.c_str(), big);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(rng)));
        kill(pid, SIGKILL);
        // Waiting ensures that no child is still writing when the next round or the save begins.
        // Until it is reaped, a killed child is a zombie whose process id still exists.
        waitpid(pid, nullptr, 0);
    }
    // Counted before the save and only shown on failure. It is not checked itself, because how
    // many writes get cut short depends on timing.
    const size_t left = OtherFiles({"big.zrd"}).size();
    doc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(files.DoFileSave(*doc));
    EXPECT_EQ(OtherFiles({"big.zrd"}), std::vector<std::string>{}) << left << " were left";
}

// The three planted names differ in document and process id. Only the one that has both the opened
// file's name and the id of an ended process may go.
TEST_F(DocumentFiles, OpeningAFileRemovesOnlyTheTemporariesOfDeadSaves)
{
    const std::string path = CopySample();
    fflush(nullptr);
    // A child that exits at once and is reaped yields the id of a process known to have ended.
    // _exit skips the exit handlers and buffers inherited from the test.
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string stale = ".sample.zrd~" + std::to_string(dead) + ".Q1w2E3";
    // Process 1 is running, so its file has to stay. The third name has the dead id but belongs to
    // other.zrd, which is not being opened.
    for (const std::string& name : {stale, std::string(".sample.zrd~1.Q1w2E3"),
                                    std::string(".other.zrd~") + std::to_string(dead) + ".Q1w2E3"})
        WriteFile(Path(name.c_str()), "partial");
    ASSERT_TRUE(OpenDoc(path));
    EXPECT_FALSE(fs::exists(Path(stale.c_str())));
    EXPECT_EQ(OtherFiles({"sample.zrd", ".sample.zrd~1.Q1w2E3",
                          (".other.zrd~" + std::to_string(dead) + ".Q1w2E3").c_str()}),
              std::vector<std::string>{});
}

TEST_F(DocumentFiles, SavingThroughALinkWritesTheFileItNamesAndKeepsLinkModeAndOwner)
{
    fs::create_directories(dir / "real");
    const std::string real = Path("real/real.zrd");
    WriteFile(real, ReadFile(TT_EDITOR_SAMPLE));
    // A relative link target is resolved from the link's own folder, not from the current
    // directory of the process. The later read_symlink check expects this same relative text.
    fs::create_symlink("real/real.zrd", dir / "link.zrd");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    // Giving a file away normally needs root rights. Without them the call fails, and the owner
    // checks below are skipped rather than failed.
    const bool bCanChown = chown(real.c_str(), 65534, 65534) == 0;
    const std::string before = ReadFile(real);

    auto doc = OpenDoc(Path("link.zrd"));
    ASSERT_TRUE(doc);
    doc->m_nSnapX = 48;
    doc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(files.DoFileSave(*doc));

    EXPECT_TRUE(fs::is_symlink(dir / "link.zrd"));
    EXPECT_EQ(fs::read_symlink(dir / "link.zrd"), fs::path("real/real.zrd"));
    EXPECT_NE(ReadFile(real), before);
    EXPECT_NE(ReadFile(real).find("SnapX 48"), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    // The mask removes the file type bits and keeps the permission, setuid, setgid and sticky
    // bits: 0100640 & 07777 is 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (bCanChown)
    {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(OtherFiles({"link.zrd", "real"}), std::vector<std::string>{});
    // The target's folder must hold one entry; a temporary left beside the real file would make it
    // two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
}

// Putting a new file in place of one name would leave the other name on the old contents. The
// inode, the link count and the text read through the second name show that this did not happen.
TEST_F(DocumentFiles, AFileWithSeveralHardLinksIsWrittenInPlaceAndStaysOneFile)
{
    const std::string path = CopySample();
    const std::string other = Path("other_name.zrd");
    fs::create_hard_link(path, other);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    auto doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    doc->m_nSnapX = 48;
    doc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(files.DoFileSave(*doc));
    // A second save through the same kept file.
    doc->m_nSnapX = 40;
    doc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(files.DoFileSave(*doc));

    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    // No save was ever given this name, so finding 40, the value of the second save, shows that
    // both names still share one file.
    EXPECT_NE(ReadFile(other).find("SnapX 40"), std::string::npos);
    EXPECT_EQ(ReadFile(other), ReadFile(path));
    EXPECT_EQ(OtherFiles({"sample.zrd", "other_name.zrd"}), std::vector<std::string>{});
    // The document still holds its file against other writers.
    BOOL ro = FALSE, inUse = FALSE;
    std::unique_ptr<CFile> f(CFile::Open(other.c_str(), FALSE, ro, inUse));
    EXPECT_TRUE(f && ro && inUse);
}

// A diagram of nFigures figures in a row and nConnectors connectors, the
// k-th from figure 2k to figure 2k + 1 (counted from 0), built from the
// figure and connector of a small file.
std::unique_ptr<CZarnDoc> MakeWideDocument(DocumentFiles& t, int nFigures, int nConnectors)
{
    const std::string seed = t.Path("seed.zrd");
    // Both ends of the connector are -1, so it names no figure of the seed; the ends are set below
    // for each copy.
    WriteFile(seed, "ZARN Diagram File\r\nVersion 5.07\r\n"
                    "Figure 1\r\n{\r\n  Bounds 0,0,100,50\r\n}\r\n"
                    "Connector 2\r\n{\r\n  Figure1 -1\r\n  Figure2 -1\r\n}\r\n");
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    if (!doc || !t.files.OpenWithLockMode(*doc, seed.c_str(), FALSE)) return nullptr;
    auto* fig0 = dynamic_cast<CFigure*>(doc->m_pObjList->GetHeadObj());
    auto* con0 = dynamic_cast<CConnector*>(doc->m_pObjList->GetTailObj());
    if (!fig0 || !con0) return nullptr;
    // The models have to be copied before DeleteContents, because fig0 and con0 point at objects
    // in the list that it empties.
    CFigure figModel(doc.get());
    figModel.CopyFrom(*fig0);
    CConnector conModel(*con0);
    doc->DeleteContents();
    std::vector<CFigure*> figs;
    for (int i = 0; i < nFigures; ++i)
    {
        auto* f = new CFigure(doc.get());
        f->CopyFrom(figModel);
        f->SetId(i + 1);
        // A grid of 200 figures to a row, in cells of 150 by 100. Figure i = 201 is in column 1 of
        // row 1, so its bounds are 150,100,250,150.
        f->m_rcBounds =
            CRect(i % 200 * 150, i / 200 * 100, i % 200 * 150 + 100, i / 200 * 100 + 50);
        doc->AppendFig(f);
        figs.push_back(f);
    }
    for (int k = 0; k < nConnectors; ++k)
    {
        auto* c = new CConnector(conModel);
        c->SetId(nFigures + k + 1);
        // Connector k = 3 takes figs[6] and figs[7], so nFigures must be at least twice
        // nConnectors or the index runs past the vector.
        c->FId1 = figs[2 * k]->GetId();
        c->FId2 = figs[2 * k + 1]->GetId();
        doc->AppendCon(c);
    }
    // The ids become links, as after a load.
    doc->RenumberIDs(0);
    return doc;
}

// Each connector's ends: the indexes (in list order) of its two figures.
std::vector<std::pair<int, int>> ConnectorEnds(CZarnDoc& doc)
{
    // Figures must come before their connectors in the list: looking up a figure not met yet would
    // add it to the map with index 0. An end without a figure is reported as -1.
    std::map<CFigure*, int> index;
    std::vector<std::pair<int, int>> ends;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* p = doc.m_pObjList->GetNextObj(pos);
        if (auto* f = dynamic_cast<CFigure*>(p))
        {
            const int n = (int)index.size();
            index[f] = n;
        }
        else if (auto* c = dynamic_cast<CConnector*>(p))
            ends.emplace_back(c->m_pFig1 ? index[c->m_pFig1] : -1,
                              c->m_pFig2 ? index[c->m_pFig2] : -1);
    }
    return ends;
}

// The 60000 objects fit the file's numbering, but many numbers are above 32767, so an end read as
// a signed 16-bit value would be lost.
TEST_F(DocumentFiles, FortyThousandFiguresAndTwentyThousandConnectorsReloadWithEveryEnd)
{
    auto doc = MakeWideDocument(*this, 40000, 20000);
    ASSERT_TRUE(doc);
    const std::string path = Path("wide.zrd");
    ASSERT_TRUE(files.OnSaveDocument(*doc, path.c_str()));
    auto reopened = OpenDoc(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->m_pObjList->GetFigCount(), 40000);
    const auto ends = ConnectorEnds(*reopened);
    ASSERT_EQ(ends.size(), 20000u);
    // Mismatches are counted so that a general failure prints one line rather than up to 20000.
    int wrong = 0;
    for (int k = 0; k < 20000; ++k)
        if (ends[k] != std::make_pair(2 * k, 2 * k + 1)) ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(loadUi.calls.size(), 0u);
}

TEST_F(DocumentFiles, AnAutosaveOfSparseNumbersWritesEachObjectUnderANumberOfItsOwn)
{
    // Numbers that an editing session can reach without a user save: 4464
    // and 70000 are one 16-bit value.
    auto doc = MakeWideDocument(*this, 4, 2);
    ASSERT_TRUE(doc);
    // The list holds four figures and then two connectors. 70000 - 65536 is 4464, so the first two
    // figures clash in 16 bits; 131071 - 65536 is 65535, so the first connector clashes with the
    // fourth figure.
    const int ids[] = {4464, 70000, 7, 65535, 131071, 9};
    int i = 0;
    for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
        doc->m_pObjList->GetNextObj(pos)->SetId(ids[i++]);
    doc->StoreAllIds();
    std::string text;
    // No RenumberIDs call comes in between, so the text is made from the sparse numbers.
    ASSERT_TRUE(SerializeToText(*doc, text));
    const std::string path = Path("sparse.zrd");
    WriteFile(path, text);
    auto reopened = OpenDoc(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(ConnectorEnds(*reopened), (std::vector<std::pair<int, int>>{{0, 1}, {2, 3}}));
}

TEST_F(DocumentFiles, ADiagramOverTheFilesNumbersIsRefusedAndTheFileStaysByteIdentical)
{
    const std::string path = CopySample("full.zrd");
    const std::string before = ReadFile(path);
    // One object over the limit: 65534 + 1 figures and no connectors, which gives the 65535 in the
    // expected message.
    auto doc = MakeWideDocument(*this, kMaxFileObjects + 1, 0);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(files.OnSaveDocument(*doc, path.c_str()));
    EXPECT_TRUE(ui.Said("holds 65535 figures and connectors"));
    EXPECT_TRUE(ui.Said("at most 65534"));
    EXPECT_EQ(ReadFile(path), before);
    // seed.zrd is expected here because MakeWideDocument writes it into the same folder.
    EXPECT_EQ(OtherFiles({"full.zrd", "seed.zrd"}), std::vector<std::string>{});
    // One fewer fits.
    doc = MakeWideDocument(*this, kMaxFileObjects, 0);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(files.OnSaveDocument(*doc, path.c_str()));
}

} // namespace
