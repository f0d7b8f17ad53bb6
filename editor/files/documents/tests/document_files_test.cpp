/*
 * Drives opening, saving, autosaving, backing up and previewing diagram documents against real
 * files on disk. A typical test puts a file in place, opens it into a document, acts on that
 * through `files`, and then compares the bytes on disk, the messages recorded in `ui` and
 * `loadUi`, and the names left in the folder. Settings and prepared answers are shared state that
 * steers the calls, so they are set before the call they are meant for. Failures that need a file
 * size limit, a kill or a second holder of a lock are played out in a forked child, while the
 * parent examines what is left.
 */
#include "editor/files/writer/diagram_save.h"
#include "editor/files/documents/document_files.h"
#include "editor/files/loaders/loader_variants.h"
#include "editor/files/common/locked_file.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/symbols/conpt_holder.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/labels/doc_label_targets.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/attributes/fill_effect.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/text/rich_text.h"
#include "platform/ui/messages/msgbox_types.h"

#include "editor/files/tests/recording_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "editor/files/documents/tests/document_files_fixture.h"

namespace
{

TEST_F(DocumentFiles, TheSampleOpensSavesAsAndReopensToTheSameDiagram)
{
    auto doc = OpenDoc(CopySample());
    ASSERT_TRUE(doc);
    EXPECT_STREQ(doc->GetPathName(), Path("sample.zrd").c_str());
    EXPECT_FALSE(doc->m_bReadOnly);
    EXPECT_FALSE(doc->IsModified());

    const std::string copy = Path("copy.zrd");
    ASSERT_TRUE(files.DoSave(*doc, copy.c_str(), TRUE));
    EXPECT_STREQ(doc->GetPathName(), copy.c_str());
    const std::string saved = ReadFile(copy);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check. The CR LF line ends are part of what is expected.
    EXPECT_EQ(saved.rfind("ZARN Diagram File\r\nVersion 5.07\r\n", 0), 0u);

    // The saved document keeps its new file locked until it closes.
    const int objects = doc->GetObjCount();
    // The object count had to be read first, because the document is gone after this line.
    doc.reset();
    auto again = OpenDoc(copy);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->m_bReadOnly);
    EXPECT_EQ(again->GetObjCount(), objects);
    // A diagram read back and saved again gives the same bytes.
    const std::string copy2 = Path("copy2.zrd");
    ASSERT_TRUE(files.DoSave(*again, copy2.c_str(), TRUE));
    EXPECT_EQ(ReadFile(copy2), saved);
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
    // OtherFiles gives the names in the folder that are not listed, so a leftover temporary file
    // or an unwanted backup would show up here by name.
    EXPECT_EQ(OtherFiles({"sample.zrd", "copy.zrd", "copy2.zrd"}), std::vector<std::string>{});
}

// Saving renumbers connection points in the live document, not just in the written file. Each list
// is numbered from 1 in list order, and connector ends that hold an old number must follow: here
// 12 becomes 2, and 40 becomes the length of the style's list.
TEST_F(DocumentFiles, ASaveNumbersConnectionPointsFromOneAndConnectorEndsKeepTheirPoints)
{
    auto doc = OpenDoc(CopySample());
    ASSERT_TRUE(doc);
    // A connector between two figures: the first gets points of its own
    // with gaps in their numbers, the second shows its style's list, which
    // gets a point numbered far above the others.
    CConnector* pCon = nullptr;
    // Takes the first connector attached at both ends whose second figure has no list of its own
    // but has a parent to take one from. That gives one end for each of the two kinds of list.
    for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos && !pCon;)
    {
        CDiagramObject* pObj = doc->m_pObjList->GetNextObj(pos);
        auto* pC = pObj->GetKind() == OBJKIND_CONNECTOR ? static_cast<CConnector*>(pObj) : nullptr;
        if (pC && pC->m_pFig1 && pC->m_pFig2 && !pC->m_pFig2->m_conPts.HasOwnList() &&
            pC->m_pFig2->m_conPts.GetParent())
            pCon = pC;
    }
    ASSERT_NE(pCon, nullptr);
    CFigure* pOwn = pCon->m_pFig1;
    // The last argument asks for a particular number and the call returns the number given, so
    // these asserts make sure that the gaps (7, 12) really exist before the save.
    ASSERT_EQ(pOwn->m_conPts.AddConPt(CFloatPoint(0, 1024), "left", 0, 7), 7);
    ASSERT_EQ(pOwn->m_conPts.AddConPt(CFloatPoint(2048, 1024), "right", 0, 12), 12);
    pCon->m_nConPtId1 = 12;
    // The loop above accepted only a figure with a parent, so the pointer is not null here.
    auto* pStyleHolder = static_cast<CConPtHolder*>(pCon->m_pFig2->m_conPts.GetParent());
    ASSERT_EQ(pStyleHolder->AddConPt(CFloatPoint(1024, 0), "high", 0, 3), 3);
    ASSERT_EQ(pStyleHolder->AddConPt(CFloatPoint(1024, 2048), "low", 0, 40), 40);
    CConPtList* pStyleList = pCon->m_pFig2->m_conPts.GetList(FALSE);
    // The figure must resolve to the very list object its style holds. Only then do the checks on
    // pStyleList after the save also speak for what the figure shows.
    ASSERT_EQ(pStyleList, pStyleHolder->GetList(TRUE));
    pCon->m_nConPtId2 = 40;
    // Positions are noted under the old numbers. The numbers change in the save, but each
    // connector end must still lie on the same spot afterwards.
    const CPoint ptOwn = pOwn->GetConPtPos(12);
    const CPoint ptStyle = pCon->m_pFig2->GetConPtPos(40);

    ASSERT_TRUE(files.OnSaveDocument(*doc, Path("points.zrd").c_str()));
    CConPtList* pList = pOwn->m_conPts.GetList(TRUE);
    // A count of two shows that the figure had no points of its own before, so 7 and 12 are
    // entries 0 and 1 and become 1 and 2.
    ASSERT_EQ(pList->GetCount(), 2);
    EXPECT_EQ(pList->GetIdAt(0), 1);
    EXPECT_EQ(pList->GetIdAt(1), 2);
    EXPECT_EQ(pCon->m_nConPtId1, 2);
    EXPECT_EQ(pOwn->GetConPtPos(2), ptOwn);
    for (int i = 0; i < pStyleList->GetCount(); ++i)
        EXPECT_EQ(pStyleList->GetIdAt(i), i + 1);
    // Point 40 was added last, so its new number equals the number of points in the list.
    EXPECT_EQ(pCon->m_nConPtId2, pStyleList->GetCount());
    EXPECT_EQ(pCon->m_pFig2->GetConPtPos(pCon->m_nConPtId2), ptStyle);
    EXPECT_TRUE(ui.messages.empty());
}

namespace
{
// The colour and face of every character of a figure text.
std::vector<std::pair<COLORREF, std::string>> LookOf(const char* text)
{
    // Asks for the format at each character position separately and keeps only the resulting
    // colour and face. Two texts whose tables number the same fonts and colours differently
    // therefore compare equal as long as they look alike.
    CTextFormat base;
    base.SetFields(0, 0, 0, 0, 0, RGB(0, 0, 0), 10, "Arial", 0x22);
    std::vector<std::pair<COLORREF, std::string>> look;
    for (int pos = 0; pos < CountTextChars(text); ++pos)
    {
        // A new state for each position, so that nothing found for one character carries over to
        // the next.
        CRtfState state;
        GetFormatAtCharPos(text, pos, &base, &state, 0);
        look.emplace_back(state.m_crColorPrev, state.m_szFacePrev);
    }
    return look;
}

std::vector<CFigure*> Figures(CZarnDoc& doc)
{
    // Keeps the order of the object list. Callers rely on that when they match a figure before a
    // save to the one at the same index after reopening.
    std::vector<CFigure*> figs;
    // GetNextObj moves pos on by itself, which is why the loop has no step expression.
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        if (CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
            pObj->GetKind() == OBJKIND_FIGURE)
            figs.push_back(static_cast<CFigure*>(pObj));
    return figs;
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
    // twice in "aaa".
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
} // namespace

// A save folds equal font and colour table entries into one and points the text at the entry that
// stays. The test checks the text in memory, the text read back, and the look of each character.
TEST_F(DocumentFiles, ASavedTextKeepsOneOfEachRepeatedColourAndFaceAndItsLook)
{
    auto doc = OpenDoc(CopySample());
    ASSERT_TRUE(doc);
    std::vector<CFigure*> figs = Figures(*doc);
    auto withText =
        std::find_if(figs.begin(), figs.end(),
                     [](CFigure* f) { return f->HasText() && f->GetTextBoxCount() == 1; });
    ASSERT_NE(withText, figs.end());
    // Kept as an index because the reopened document has different figure objects, where the
    // pointer would be of no use.
    const size_t changed = withText - figs.begin();
    std::vector<CString> texts;
    for (CFigure* pFig : figs)
        texts.push_back(pFig->m_strText);
    // Fonts 0 and 2 are the same face and colours 1 and 2 the same red. Character a uses font 0
    // and colour 0, b uses 1 and 1, c uses 2 and 2, and d goes back to 0 and 0. After folding, c
    // has to use font 0 and colour 1 to look the same.
    const char* kRepeated = "{\\fonttbl {\\f0 Zzface;}{\\f1 Courier New;}{\\f2 Zzface;}}"
                            "{\\colortbl \\red0\\green0\\blue0;\\red200\\green0\\blue0;"
                            "\\red200\\green0\\blue0;}"
                            "a\\f1\\cf1 b\\f2\\cf2 c\\f0\\cf0 d";
    figs[changed]->SetTexts(kRepeated, "");

    const std::string path = Path("tables.zrd");
    ASSERT_TRUE(files.OnSaveDocument(*doc, path.c_str()));
    // The other texts are saved as they were.
    for (size_t i = 0; i < figs.size(); ++i)
    {
        if (i == changed) continue;
        EXPECT_STREQ(figs[i]->m_strText, texts[i]) << "figure " << i;
    }

    // Read from the document that was just saved, not from the file: the save puts the shortened
    // tables into the figure's own text.
    const std::string savedText = figs[changed]->m_strText.GetString();
    EXPECT_EQ(Occurrences(savedText, "\\red200\\green0\\blue0;"), 1u) << savedText;
    EXPECT_EQ(Occurrences(savedText, "Zzface;"), 1u) << savedText;

    // From here on figs is used only for its size; the texts are taken from the reopened document.
    doc.reset();
    auto again = OpenDoc(path);
    ASSERT_TRUE(again);
    std::vector<CFigure*> read = Figures(*again);
    ASSERT_EQ(read.size(), figs.size());
    const std::string readText = read[changed]->m_strText.GetString();
    EXPECT_EQ(Occurrences(readText, "\\red200\\green0\\blue0;"), 1u) << readText;
    EXPECT_EQ(Occurrences(readText, "Zzface;"), 1u) << readText;
    // The looks are compared rather than the strings, since the table numbers in the saved text
    // may differ from those in kRepeated.
    EXPECT_EQ(LookOf(readText.c_str()), LookOf(kRepeated));
    // These two lines test the helper: without them the comparison above could also hold if LookOf
    // missed the colour or the face in both texts.
    EXPECT_EQ(LookOf(kRepeated)[1].first, RGB(200, 0, 0));
    EXPECT_EQ(LookOf(kRepeated)[2].second, "Zzface");
}

// The counterpart of the test above: a text with nothing to fold must come out of a save character
// for character the same, also when it was read from a file of an older version.
TEST_F(DocumentFiles, TextsWithoutRepeatedEntriesSaveUnchanged)
{
    for (const std::string& source :
         {std::string(TT_EDITOR_SAMPLE), std::string(TT_TEST_DATA "/objects_507.zrd"),
          std::string(TT_TEST_DATA "/version_504.zrd"),
          std::string(TT_TEST_DATA "/version_40.zrd")})
    {
        // The same two names serve all sources. That works because the document is local to the
        // loop body and is closed before the next round writes the file again.
        const std::string path = Path("golden.zrd");
        WriteFile(path, ReadFile(source));
        auto doc = OpenDoc(path);
        ASSERT_TRUE(doc) << source;
        std::vector<CString> texts;
        for (CFigure* pFig : Figures(*doc))
            texts.push_back(pFig->m_strText);
        ASSERT_TRUE(files.OnSaveDocument(*doc, Path("resaved.zrd").c_str())) << source;
        std::vector<CString> after;
        for (CFigure* pFig : Figures(*doc))
            after.push_back(pFig->m_strText);
        // Both lists come from the same open document, because a save may rewrite the texts in
        // memory.
        EXPECT_EQ(after, texts) << source;
    }
}

namespace
{
// The "Update?" dialog answered with All.
struct ReplaceAll : IZarnDialogs
{
    BOOL RunNewDiagramWizard(CZarnDoc&) override { return FALSE; }
    int AskOverwrite(const CString&, const CString&) override { return 8; }
};
} // namespace

// Importing styles with the answer All replaces styles of the same name and passes the new look on
// to bound objects, while an object that has let go of its style keeps its own.
TEST_F(DocumentFiles, AnImportedStyleShowsOnTheObjectsBoundToIt)
{
    const std::string path = Path("objects.zrd");
    WriteFile(path, ReadFile(TT_TEST_DATA "/objects_507.zrd"));
    auto doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    const int nProcess = doc->GetFigStyles()->FindByName("Process");
    std::vector<CFigure*> figs = Figures(*doc);
    // Leaves only the figures that use the Process style. The test needs exactly two: one stays
    // bound, the other is unbound.
    std::erase_if(figs, [&](CFigure* f) { return f->m_nStyle != nProcess; });
    ASSERT_EQ(figs.size(), 2u);
    ASSERT_TRUE(figs[0]->m_attribs.m_bBindToStyle);
    // The second figure has let go of its style and keeps its own look.
    figs[1]->m_attribs.m_bBindToStyle = FALSE;
    // Noted before the import, so that the check at the end compares against the figure's own
    // colour and not against one the import may have set.
    const COLORREF kOwnFill = figs[1]->m_attribs.m_fill.GetSolidColor();
    CConnector* pFlow = nullptr;
    for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos && !pFlow;)
        if (CDiagramObject* pObj = doc->m_pObjList->GetNextObj(pos);
            pObj->GetKind() == OBJKIND_CONNECTOR && static_cast<CConnector*>(pObj)->m_nStyle >= 0)
            pFlow = static_cast<CConnector*>(pObj);
    // The first connector with a style. The checks below expect that style to be Flow, the one the
    // imported file redefines.
    ASSERT_NE(pFlow, nullptr);

    const std::string source = Path("styles.zrd");
    WriteFile(source, "ZARN Diagram File\r\nVersion 5.07\r\n"
                      "FigureStyle \"Process\"\r\n{\r\n  FillColor 9,90,200\r\n  Symbol \"Box\"\r\n"
                      "  Height 512\r\n  Width 1024\r\n}\r\n"
                      "ConnectorStyle \"Flow\"\r\n{\r\n  End1 \"null\"\r\n  End2 \"block\"\r\n"
                      "  LineWidth 5\r\n  Color 0,128,0\r\n}\r\n");
    ReplaceAll dialogs;
    // A copy of the current services with only the dialogs exchanged, so everything else keeps
    // working as before. The dialogs object is declared ahead of the scope and so outlives it, as
    // locals are destroyed in reverse order.
    CZarnServices withDialogs = ZarnServices();
    withDialogs.pDialogs = &dialogs;
    CScopedZarnServices scope(withDialogs);
    ASSERT_TRUE(CopyStylesFrom(*doc, source.c_str(), nullptr));

    EXPECT_EQ(figs[0]->m_attribs.m_fill.GetSolidColor(), RGB(9, 90, 200));
    EXPECT_EQ(figs[1]->m_attribs.m_fill.GetSolidColor(), kOwnFill);
    EXPECT_EQ(pFlow->m_attribs.m_crColor, RGB(0, 128, 0));
    EXPECT_EQ(pFlow->m_attribs.m_nLineWidth, 5);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DocumentFiles, ADamagedFileGivesAClearErrorAndStaysAsItWas)
{
    const std::string path = Path("damaged.zrd");
    // The header holds, then the version line is torn.
    const std::string text = "ZARN Diagram File\r\nVer\x01\xfe\r\nFigure 1\r\n{\r\n";
    WriteFile(path, text);
    // No document comes back at all: damage to the version line ends the load, unlike the damage
    // further into a file that the next test reads with warnings.
    EXPECT_FALSE(OpenDoc(path));
    EXPECT_TRUE(ui.Said("damaged.zrd"));
    EXPECT_EQ(ReadFile(path), text);
    // Nothing stays locked: the file opens for writing at once.
    BOOL ro = TRUE, inUse = TRUE;
    // Both flags start as TRUE, so the check on ro passes only if Open itself clears it.
    std::unique_ptr<CFile> f(CFile::Open(path.c_str(), TRUE, ro, inUse));
    EXPECT_TRUE(f && !ro);

    // Emptied so that the next check can be met only by a message about the missing file.
    ui.messages.clear();
    EXPECT_FALSE(OpenDoc(Path("missing.zrd")));
    EXPECT_TRUE(ui.Said("Unknown error opening file"));
}

// A document read with warnings may lack part of what its file held. Autosave therefore must not
// overwrite the file, and a save by the user needs a Yes first. That Yes settles it for the saves
// that follow.
TEST_F(DocumentFiles, AFileReadWithWarningsOpensWithThemShownAndIsOnlyReplacedWhenTheUserSaysSo)
{
    const std::string whole = ReadFile(TT_EDITOR_SAMPLE);
    // Inside the second figure.
    const size_t cut = whole.find("Bounds", whole.find("\nFigure ", whole.find("\nFigure ") + 1));
    // The three damaged texts are cut around this spot, where the word Bounds starts. Keeping cut
    // + 9 bytes leaves the word and three bytes more; the NUL case overwrites 512 bytes and keeps
    // the total length; the third case puts one extra line in front of the word.
    ASSERT_NE(cut, std::string::npos);
    const struct
    {
        const char* name;
        std::string text;
        const char* warning;
    } cases[] = {
        // Cut in the middle of an object.
        {"cut.zrd", whole.substr(0, cut + 9), "ends inside a record"},
        // A block of NUL bytes where a sector of the disk was lost.
        {"nul.zrd", whole.substr(0, cut) + std::string(512, '\0') + whole.substr(cut + 512),
         "holds NUL bytes"},
        // A line the reader does not know.
        {"badline.zrd", whole.substr(0, cut) + "Bogus 1\r\n" + whole.substr(cut),
         "Unrecognized Keyword"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        WriteFile(path, c.text);
        // Both recorders are emptied for each case, or a warning or question from the case before
        // could satisfy the checks.
        loadUi.calls.clear();
        ui.messages.clear();
        auto doc = OpenDoc(path);
        ASSERT_TRUE(doc);
        // Must stop the test when it fails, since back() on an empty list is undefined.
        ASSERT_FALSE(loadUi.calls.empty());
        EXPECT_NE(loadUi.calls.back().text.find(c.warning), std::string::npos)
            << loadUi.calls.back().text;
        EXPECT_TRUE(ReadWithWarnings(*doc));
        EXPECT_GT(doc->m_pObjList->GetCount(), 0);

        // The autosave leaves the file alone; Save asks, and No keeps it.
        ZarnSettings().AutoSave = 1;
        // Marked as modified because autosave skips an unmodified document anyway; the refusal
        // must come from the warnings.
        doc->SetModifiedFlag(TRUE);
        EXPECT_FALSE(files.AutoSave(*doc));
        ZarnSettings().AutoSave = 0;
        ui.answer = IDNO;
        EXPECT_FALSE(files.DoFileSave(*doc));
        EXPECT_TRUE(ui.Said("was opened with warnings"));
        EXPECT_EQ(ReadFile(path), c.text);
        // Yes replaces it; later saves no longer ask.
        ui.answer = IDYES;
        ui.messages.clear();
        EXPECT_TRUE(files.DoFileSave(*doc));
        EXPECT_TRUE(ui.Said("was opened with warnings"));
        // The bytes differ because the file is now written from what could be read, without the
        // damage.
        EXPECT_NE(ReadFile(path), c.text);
        ui.messages.clear();
        // Modified once more, so the third save has something to write and still raises no
        // question.
        doc->SetModifiedFlag(TRUE);
        EXPECT_TRUE(files.DoFileSave(*doc));
        EXPECT_TRUE(ui.messages.empty());
    }
    // A whole file, and one padded with NUL bytes after its end, read quietly.
    for (const std::string& text : {whole, whole + std::string(3000, '\0')})
    {
        const std::string path = Path("whole.zrd");
        WriteFile(path, text);
        loadUi.calls.clear();
        auto doc = OpenDoc(path);
        ASSERT_TRUE(doc);
        EXPECT_TRUE(loadUi.calls.empty());
        EXPECT_FALSE(ReadWithWarnings(*doc));
    }
}

TEST_F(DocumentFiles, AFileOfANewerVersionOpensWhenTheUserAgreesToTheQuestion)
{
    std::string text = ReadFile(TT_EDITOR_SAMPLE);
    const size_t at = text.find("Version 5.07");
    ASSERT_NE(at, std::string::npos);
    // Both strings are 12 characters long, so only the version number changes and everything after
    // it stays where it was.
    text.replace(at, 12, "Version 5.08");
    const std::string path = Path("newer.zrd");
    WriteFile(path, text);

    // The answer has to be in place before the open, because the question comes up during the
    // load. With a refusal no document is returned.
    loadUi.answerQuestion = FALSE;
    EXPECT_FALSE(OpenDoc(path));
    ASSERT_FALSE(loadUi.calls.empty());
    EXPECT_EQ(loadUi.calls[0].kind, RecordedWarning::question);
    EXPECT_NE(loadUi.calls[0].text.find("created with a newer version"), std::string::npos);

    loadUi.calls.clear();
    loadUi.answerQuestion = TRUE;
    auto doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    // One call means the question was the only thing reported. Agreeing to it is still enough to
    // mark the document as read with warnings, as the last check shows.
    EXPECT_EQ(loadUi.calls.size(), 1u);
    EXPECT_GT(doc->m_pObjList->GetCount(), 0);
    EXPECT_TRUE(ReadWithWarnings(*doc));
}

TEST_F(DocumentFiles, ReadOnlyFilesAndFoldersThatCannotBeWrittenGetTheReadOnlyMessage)
{
    // A refused save makes no backup either.
    ZarnSettings().AutoBackup = 1;
    const std::string path = CopySample();
    auto doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    // The bytes of the document's own file, since a refused save to another target must not touch
    // that one either.
    const std::string before = ReadFile(path);

    // A target in a folder that does not exist.
    const std::string nowhere = Path("no_such_folder/x.zrd");
    EXPECT_FALSE(doc->OnSaveDocument(nowhere));
    EXPECT_TRUE(ui.Said("is read-only, possibly locked"));

    // A target nobody may write.
    const std::string ro = Path("ro.zrd");
    WriteFile(ro, "old");
    fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read);
    // The first refusal left a message of the same kind, so it is cleared before the second is
    // tested.
    ui.messages.clear();
    EXPECT_FALSE(doc->OnSaveDocument(ro));
    EXPECT_TRUE(ui.Said("ro.zrd' is read-only"));
    EXPECT_EQ(ReadFile(ro), "old");
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(OtherFiles({"sample.zrd", "ro.zrd"}), std::vector<std::string>{});
}

// The save runs in a child process because a lowered hard limit on file size cannot be raised
// again by an ordinary process and would hinder the tests that follow.
TEST_F(DocumentFiles, AFailedWriteLeavesTheOldFileByteIdenticalAndNoTemporaryFile)
{
    const std::string path = CopySample();
    const std::string before = ReadFile(path);
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // The file system refuses anything past 1000 bytes.
        signal(SIGXFSZ, SIG_IGN);
        // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit
        // fails with an error instead, which is the path to be tested.
        struct rlimit lim = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &lim);
        auto doc = OpenDoc(path);
        if (!doc) _exit(2);
        doc->SetModifiedFlag(TRUE);
        const bool saved = files.DoFileSave(*doc);
        // The exit code tells the parent what happened: 0 for a refused save with its message, 2
        // if the file did not open, 3 if the save claimed success, 4 if the message was missing.
        // Using _exit skips destructors and exit handlers, so the child does no cleaning up of its
        // own in the shared folder.
        _exit(saved ? 3 : (ui.Said("could not be saved") ? 0 : 4));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit status has a meaning only after a normal exit; a child that crashed fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(OtherFiles({"sample.zrd"}), std::vector<std::string>{});
}

TEST_F(DocumentFiles, AWriteThatFailsAfterTheBackupWasDueLeavesNoNewBackupAndTheOldOnesWhole)
{
    // The new contents outgrow what the file system takes (the old file's
    // size): the backup of the old contents would fit, the save does not.
    struct Case
    {
        // Shown in the failure trace to tell the cases apart.
        const char* name;
        bool oldBackup; // a .BAK of an earlier save is there
        bool twin;      // an autosave twin holds the last save by the user
    };
    const Case cases[] = {
        {"first backup", false, false},
        {"earlier backup", true, false},
        {"autosave twin", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZarnSettings().AutoBackup = 1;
        ZarnSettings().AutoSave = c.twin ? 1 : 0;
        const std::string path = CopySample();
        const std::string bak = Path("sample.BAK"), tmp = Path("sample.TMP");
        // The cases share one folder and one file name, so a backup or twin left by the case
        // before must go first.
        fs::remove(bak);
        fs::remove(tmp);
        const std::string before = ReadFile(path);
        if (c.oldBackup) WriteFile(bak, "an earlier backup");
        if (c.twin) WriteFile(tmp, "the last save by the user");
        fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            auto doc = OpenDoc(path);
            if (!doc) _exit(2);
            std::vector<CFigure*> figures;
            for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
                if (auto* fig = dynamic_cast<CFigure*>(doc->m_pObjList->GetNext(pos)))
                    figures.push_back(fig);
            // The figures were collected beforehand because adding to the object list while
            // walking it could go on without end. Adding each once more makes the new contents
            // longer than the old file.
            for (CFigure* fig : figures)
                doc->AddLoadedFigure(*fig);
            // Puts the document in the state it would have after an autosave, to go with the .TMP
            // file written above.
            doc->m_bAutoSaveState = c.twin ? TRUE : FALSE;
            doc->SetModifiedFlag(TRUE);
            signal(SIGXFSZ, SIG_IGN);
            const rlim_t size = (rlim_t)before.size();
            struct rlimit lim = {size, size};
            setrlimit(RLIMIT_FSIZE, &lim);
            const bool saved = files.DoFileSave(*doc);
            // Same exit codes as in the test above: 0 is the expected refusal, and 2, 3 and 4 tell
            // the failures apart.
            _exit(saved ? 3 : (ui.Said("could not be saved") ? 0 : 4));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(ReadFile(path), before);
        // Nothing but the files that were there before the save.
        EXPECT_EQ(c.oldBackup ? OtherFiles({"sample.zrd", "sample.BAK"})
                  : c.twin    ? OtherFiles({"sample.zrd", "sample.TMP"})
                              : OtherFiles({"sample.zrd"}),
                  std::vector<std::string>{});
        if (c.oldBackup)
        {
            EXPECT_EQ(ReadFile(bak), "an earlier backup");
        }
        if (c.twin)
        {
            EXPECT_EQ(ReadFile(tmp), "the last save by the user");
        }
        // A backup exists only if one was there before. In the twin case this also means that the
        // .TMP was not turned into a backup by a save that failed.
        EXPECT_EQ(IsRegularFile(bak.c_str()), c.oldBackup);
    }
}

TEST_F(DocumentFiles, ConnectorLabelsOfTheSampleAndTheTemplateFitTheirTextAndLeaveTheLineSeen)
{
    const std::string sample = TT_EDITOR_SAMPLE;
    // Keeps the path up to the Samples folder, so that the Template folder beside it can be
    // reached.
    const std::string folder = sample.substr(0, sample.rfind("Samples/"));
    for (const std::string& file : {sample, folder + "Template/UML Class Diagram.zrd"})
    {
        SCOPED_TRACE(file);
        const std::string path = Path("labels.zrd");
        WriteFile(path, ReadFile(file));
        auto doc = OpenDoc(path);
        ASSERT_TRUE(doc);
        CConnector* pCon = nullptr;
        std::vector<CFigure*> figures;
        for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = doc->m_pObjList->GetNextObj(pos);
            // The first connector that can carry a label is used. Existing labels are kept out of
            // figures, since they are figures too and must not serve as the ends of a new
            // connector.
            if (auto* c = dynamic_cast<CConnector*>(pObj); c && !pCon && CanOwnLabel(c)) pCon = c;
            if (auto* f = dynamic_cast<CFigure*>(pObj); f && !f->IsLabel()) figures.push_back(f);
        }
        // The template has no objects: two boxes joined by a connector.
        for (int x : {200, 1200})
        {
            // Adds only what is lacking: nothing if a connector was found, otherwise boxes until
            // there are two. With one figure already there, only the box at 200 is added.
            if (pCon || figures.size() >= 2) break;
            CFigAttribs box;
            auto* pFig = new CFigure(CPoint(x, 400), 200, 300, box, -1, FALSE, "", "", FALSE, FALSE,
                                     FALSE, doc.get());
            ASSERT_TRUE(doc->InsertNewFig(-1, pFig, TRUE, FALSE, nullptr, TRUE));
            figures.push_back(pFig);
        }
        if (!pCon)
        {
            CConAttribs attribs;
            // Both indexes are valid here, because without a connector the loop above has brought
            // figures up to at least two.
            pCon = doc->CreateConnector(figures[0], figures[1], -1, -1, CPoint(0, 0), CPoint(0, 0),
                                        attribs, -1);
            ASSERT_TRUE(pCon);
        }
        CNewLabelRequest req;
        req.nKind = LABELKIND_CON;
        req.pCon = pCon;
        req.pt = pCon->GetMidPoint();
        CFigure* pLabel = CreateLabel(*doc, req, nullptr);
        ASSERT_TRUE(pLabel);
        // The style's name in one line of 9-point text: a box around it, not
        // a box of the style's size for new figures (an inch by two thirds)
        // that cuts the connector's line over all its width.
        const CRect rc = pLabel->m_rcBounds;
        // The lower limits catch a box that has collapsed to nothing; the upper ones catch the
        // style's default size.
        EXPECT_GT(rc.Width(), 16);
        EXPECT_GT(rc.Height(), 16);
        EXPECT_LT(rc.Width(), 160);
        EXPECT_LT(rc.Height(), 64);
        pLabel->SetTexts("1..*", "");
        doc->FitFigToText(pLabel, 0, TRUE, nullptr);
        // rc is a copy taken before the text changed, so it still holds the size that fitted the
        // style's name.
        EXPECT_LT(pLabel->m_rcBounds.Width(), rc.Width()) << "a shorter text, a narrower label";
        // Without a fill, the connector's line stays visible behind the text.
        EXPECT_EQ(pLabel->m_attribs.m_fill.m_nFillType, FILL_TRANSPARENT);
    }
}

// A document much larger than the sample: its figures copied many times.
std::unique_ptr<CZarnDoc> MakeLargeDocument(const std::string& sample, CDocFiles& files)
{
    // Returns null if the document cannot be created or opened, or if the sample has no figures to
    // multiply.
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    if (!doc || !files.OpenWithLockMode(*doc, sample.c_str(), FALSE)) return nullptr;
    std::vector<CFigure*> figures;
    for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
        if (auto* fig = dynamic_cast<CFigure*>(doc->m_pObjList->GetNext(pos)))
            figures.push_back(fig);
    if (figures.empty()) return nullptr;
    // Works from the list collected above, not from the growing object list. A sample with 5
    // figures would end with 5 + 400 * 5 = 2005.
    for (int i = 0; i < 400; ++i)
        for (CFigure* fig : figures)
            doc->AddLoadedFigure(*fig);
    // Takes the sample's name off the document, so that the copies are not tied to the sample
    // file.
    doc->SetPathName("", FALSE);
    return doc;
}

// Kills a saving process at random moments and checks that the target is always one of two
// complete files, never a mixture or a torn one, and that the same holds for the backup.
TEST_F(DocumentFiles, KilledSavesLeaveTheOldOrTheNewFileAndWholeBackups)
{
    ZarnSettings().AutoBackup = 1;
    const std::string sample = CopySample();
    auto doc = MakeLargeDocument(sample, files);
    ASSERT_TRUE(doc);
    // The parent must not keep the target locked, since each child locks and saves it and the
    // parent opens it again after every round.
    doc->m_bFileLockMode = FALSE;
    // The two states the child saves in turn, and their bytes.
    const std::string target = Path("big.zrd");
    std::string states[2];
    for (int i = 0; i < 2; ++i)
    {
        // The snap distance is the only thing that differs between the two states, 32 for the
        // first and 48 for the second.
        doc->m_nSnapX = i ? 48 : 32;
        ASSERT_TRUE(files.OnSaveDocument(*doc, target.c_str()));
        states[i] = ReadFile(target);
    }
    ASSERT_TRUE(states[0] != states[1]);
    // The states must differ to be told apart, and must be large enough for a save to take a
    // while, so that kills can land inside one.
    ASSERT_GT(states[0].size(), 200000u);
    // The loop left the second state on disk. Going back to 32 gives a save to time and also shows
    // that the same state yields the same bytes again, on which all the comparisons below depend.
    doc->m_nSnapX = 32;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(files.OnSaveDocument(*doc, target.c_str()));
    const int saveMs = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    ASSERT_EQ(ReadFile(target), states[0]);
    const std::string backup = Path("big.BAK");

    // Kills land anywhere in the first few saves of each child.
    std::mt19937 rng(12345);
    // With a measured save of 20 ms the delay is 0 to 65 ms, about three saves. The added 5 leaves
    // a usable range when the save measures 0 ms. The seed is fixed, but the delays still vary
    // with the measured time.
    std::uniform_int_distribution<int> wait(0, 3 * saveMs + 5);
    for (int round = 0; round < 25; ++round)
    {
        fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            // The child keeps the target open and locked as an editing
            // program does.
            doc->m_bFileLockMode = TRUE;
            // Has no end of its own; the child leaves this loop only when it is killed.
            for (int i = 0;; ++i)
            {
                // Alternates between the two states known to the parent, starting with 48.
                doc->m_nSnapX = (i % 2) ? 32 : 48;
                files.OnSaveDocument(*doc, target.c_str());
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(rng)));
        // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up, much as in a
        // sudden crash.
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone before the files are read; otherwise it might still
        // be writing.
        waitpid(pid, &status, 0);
        const std::string now = ReadFile(target);
        ASSERT_TRUE(now == states[0] || now == states[1]) << "round " << round;
        // A missing backup is accepted, but one that exists has to be complete.
        if (IsRegularFile(backup.c_str()))
        {
            const std::string bak = ReadFile(backup);
            ASSERT_TRUE(bak == states[0] || bak == states[1]) << "round " << round;
        }
        auto reopened = OpenDoc(target);
        ASSERT_TRUE(reopened) << "round " << round;
        // Closed at once, so that the next child can lock the target.
        reopened.reset();
    }

    // The killed saves' temporary files go with the next save; one of a
    // process that still runs stays.
    const std::string running = Path(".big.zrd~1.abcdef");
    // The number after the tilde is a process id. Process 1 runs as long as the system does, so
    // this file counts as belonging to a live save and must survive.
    WriteFile(running, "another program's save");
    ASSERT_TRUE(files.OnSaveDocument(*doc, target.c_str()));
    EXPECT_EQ(OtherFiles({"sample.zrd", "big.zrd", "big.BAK", ".big.zrd~1.abcdef"}),
              std::vector<std::string>{});
}

TEST_F(DocumentFiles, AutosaveKeepsTheLastUserSaveAsTmpUntilTheNextUserSaveMakesItTheBackup)
{
    ZarnSettings().AutoSave = 1;
    ZarnSettings().AutoBackup = 1;
    const std::string path = CopySample();
    const std::string tmp = Path("sample.TMP"), bak = Path("sample.BAK");
    auto doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    const std::string userSaved = ReadFile(path);

    // The zoom is stored in the file, so changing it makes each save differ from the one before.
    doc->m_fViewZoom = 150.0f;
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(files.AutoSave(*doc));
    EXPECT_EQ(ReadFile(tmp), userSaved);
    const std::string autosaved = ReadFile(path);
    EXPECT_NE(autosaved, userSaved);
    EXPECT_FALSE(doc->IsModified());

    doc->m_fViewZoom = 200.0f;
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(files.AutoSave(*doc));
    // The second autosave must leave the twin alone. Had it replaced it, the twin would hold the
    // first autosave (zoom 150) and the user's own save would be lost.
    EXPECT_EQ(ReadFile(tmp), userSaved);

    doc->m_fViewZoom = 250.0f;
    doc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(files.DoFileSave(*doc));
    // The backup holds what the user last saved, not one of the autosaves in between, and the twin
    // is gone because it has become the backup.
    EXPECT_EQ(ReadFile(bak), userSaved);
    EXPECT_FALSE(IsRegularFile(tmp.c_str()));
    EXPECT_EQ(OtherFiles({"sample.zrd", "sample.BAK"}), std::vector<std::string>{});
}

TEST_F(DocumentFiles, SaveAsToAnotherNameLeavesNoAutosaveTwinOfTheOldName)
{
    ZarnSettings().AutoSave = 1;
    ZarnSettings().AutoBackup = 1;
    const std::string path = CopySample();
    auto doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    doc->m_fViewZoom = 150.0f;
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(files.AutoSave(*doc));
    // Makes sure the twin exists first, or its absence after the save under a new name would prove
    // nothing.
    ASSERT_TRUE(IsRegularFile(Path("sample.TMP").c_str()));
    ASSERT_TRUE(files.DoSave(*doc, Path("other.zrd").c_str(), TRUE));
    EXPECT_EQ(OtherFiles({"sample.zrd", "other.zrd"}), std::vector<std::string>{});
    // The next autosave and save of the new name work as before.
    doc->m_fViewZoom = 200.0f;
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(files.AutoSave(*doc));
    doc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(files.DoFileSave(*doc));
    // The twin the autosave made for the new name has turned into other.BAK, so no .TMP remains
    // under either name.
    EXPECT_EQ(OtherFiles({"sample.zrd", "other.zrd", "other.BAK"}), std::vector<std::string>{});
}

TEST_F(DocumentFiles, WithoutAutoBackupNeitherTmpNorBackupIsMade)
{
    // AutoBackup is not set here, so the test depends on it being off at the start.
    ZarnSettings().AutoSave = 1;
    const std::string path = CopySample();
    auto doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(files.AutoSave(*doc));
    doc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(files.DoFileSave(*doc));
    EXPECT_EQ(OtherFiles({"sample.zrd"}), std::vector<std::string>{});
}

TEST_F(DocumentFiles, BackupsAreMadeOnlyOfExistingDiagramFiles)
{
    ZarnSettings().AutoBackup = 1;
    const std::string path = CopySample();
    auto doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    // The first save of a new file: nothing to back up.
    ASSERT_TRUE(files.DoSave(*doc, Path("new.zrd").c_str(), TRUE));
    EXPECT_FALSE(IsRegularFile(Path("new.BAK").c_str()));
    // A backup opened as a document makes no backup of itself.
    WriteFile(Path("old.BAK"), ReadFile(path));
    auto backupDoc = OpenDoc(Path("old.BAK"));
    ASSERT_TRUE(backupDoc);
    // The backup name derived from old.BAK is old.BAK itself, so making a backup would copy the
    // file onto the one being saved.
    ASSERT_TRUE(files.DoFileSave(*backupDoc));
    EXPECT_EQ(OtherFiles({"sample.zrd", "new.zrd", "old.BAK"}), std::vector<std::string>{});
    // A second save of a diagram backs up what the first one wrote.
    const std::string first = ReadFile(Path("new.zrd"));
    doc->SetModifiedFlag(TRUE);
    // The earlier save under a new name made new.zrd the document's file, so this save goes there
    // and finds contents to back up.
    ASSERT_TRUE(files.DoFileSave(*doc));
    EXPECT_EQ(ReadFile(Path("new.BAK")), first);
}

TEST_F(DocumentFiles, UntitledUnmodifiedAndReadOnlyDiagramsAreNeverAutosaved)
{
    ZarnSettings().AutoSave = 1;
    ZarnSettings().AutoBackup = 1;
    auto untitled = NewDoc();
    // Marked as modified so that the missing file name is the only reason left to refuse. The
    // read-only document below is treated the same way.
    untitled->SetModifiedFlag(TRUE);
    EXPECT_FALSE(files.AutoSave(*untitled));

    auto unmodified = OpenDoc(CopySample());
    ASSERT_TRUE(unmodified);
    EXPECT_FALSE(files.AutoSave(*unmodified));

    const std::string ro = CopySample("ro.zrd");
    const std::string before = ReadFile(ro);
    // Done before the file is opened, because the document takes its read-only state from that
    // open.
    fs::permissions(ro, fs::perms::owner_read);
    auto readOnly = OpenDoc(ro);
    ASSERT_TRUE(readOnly);
    EXPECT_TRUE(readOnly->m_bReadOnly);
    readOnly->SetModifiedFlag(TRUE);
    EXPECT_FALSE(files.AutoSave(*readOnly));
    EXPECT_EQ(ReadFile(ro), before);
    EXPECT_EQ(OtherFiles({"sample.zrd", "ro.zrd"}), std::vector<std::string>{});
    // Autosave has to give up silently and must not ask for a name, even for the untitled
    // document.
    EXPECT_EQ(ui.saveAsPrompts, 0);
}

TEST_F(DocumentFiles, AFileOpenInAnotherProcessOpensReadOnlyAndIsNeverWritten)
{
    const std::string path = CopySample();
    auto holder = OpenDoc(path);
    ASSERT_TRUE(holder);
    const std::string before = ReadFile(path);
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        holder.release(); // the parent's document; its lock is the parent's
        auto doc = OpenDoc(path);
        int code = 0;
        // Each check sets its own bit (1 opening, 2 Save, 4 saving onto the file), so one exit
        // code can report several failures: 6 means that both kinds of save went wrong.
        if (!doc || !doc->m_bReadOnly || !ui.Said("is use by another user")) code |= 1;
        if (doc)
        {
            // Save asks for a new name (none given: nothing saved).
            doc->SetModifiedFlag(TRUE);
            // Exactly one prompt for a name shows that Save on a read-only document turned into
            // Save As instead of failing without a word.
            if (files.DoFileSave(*doc) || ui.saveAsPrompts != 1) code |= 2;
            // Saving onto the file is refused.
            if (files.OnSaveDocument(*doc, path.c_str()) || !ui.Said("is read-only, possibly"))
                code |= 4;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(path), before);
    // Once closed, the file is free for the next.
    holder->OnCloseDocument();
    // Both start as TRUE, so the check succeeds only if Open reports the file as writable and not
    // in use.
    BOOL ro = TRUE, inUse = TRUE;
    std::unique_ptr<CFile> f(CFile::Open(path.c_str(), FALSE, ro, inUse));
    EXPECT_TRUE(f && !ro && !inUse);
}

TEST_F(DocumentFiles, SavingOverAnotherOpenModifiedDiagramAsksFirst)
{
    const std::string a = CopySample("a.zrd"), b = CopySample("b.zrd");
    auto docA = OpenDoc(a);
    auto docB = OpenDoc(b);
    ASSERT_TRUE(docA && docB);
    // Through this list the save learns which documents are open and finds that the target belongs
    // to docB.
    ui.open = {docA.get(), docB.get()};
    // Makes the contents of docA differ from the bytes in b, so that an overwrite can be seen.
    docA->m_fViewZoom = 175.0f;
    docB->SetModifiedFlag(TRUE);
    const std::string before = ReadFile(b);

    ui.answer = IDNO;
    EXPECT_FALSE(files.DoSave(*docA, b.c_str(), TRUE));
    EXPECT_TRUE(ui.Said("b.zrd' is open in another window"));
    EXPECT_TRUE(ui.closed.empty());
    EXPECT_EQ(ReadFile(b), before);

    ui.answer = IDYES;
    ui.messages.clear();
    EXPECT_TRUE(files.DoSave(*docA, b.c_str(), TRUE));
    // After a Yes the other window's document is closed, and its unsaved change is given up in
    // favour of the new contents.
    EXPECT_EQ(ui.closed, std::vector<CZarnDoc*>{docB.get()});
    EXPECT_STREQ(docA->GetPathName(), b.c_str());
    EXPECT_NE(ReadFile(b), before);
}

TEST(DocumentFileNames, TheExportNameFollowsTheFileType)
{
    const struct
    {
        const char* name;
        int type;
        const char* expected;
    } cases[] = {
        {"x.png", 4, "x.jpg"},     {"x", 4, "x.jpg"},         {"x.JPG", 4, "x.JPG"}, {"", 4, ""},
        {"d.v/x", 5, "d.v/x.png"}, {"x.a.bmp", 1, "x.a.wmf"}, {"x.png", 9, "x.emf"},
    };
    // Types 1, 4, 5 and 9 give wmf, jpg, png and emf. A fitting extension is kept as typed in any
    // case (x.JPG), only the last extension is exchanged (x.a.bmp), a dot in a folder name does
    // not count as one (d.v/x), and an empty name stays empty.
    for (const auto& c : cases)
        EXPECT_STREQ(ExportNameForType(c.name, c.type), c.expected) << c.name << " " << c.type;
}

TEST(DocumentFileNames, DerivedNamesReplaceOnlyTheFileNamesExtension)
{
    // The dot in the folder name a.b must never be taken for the start of an extension. A file
    // name without one gets the new extension appended, and its own extension reads as an empty
    // string.
    EXPECT_STREQ(ReplaceExtension("/a.b/net.zrd", "BAK"), "/a.b/net.BAK");
    EXPECT_STREQ(ReplaceExtension("/a.b/net", "TMP"), "/a.b/net.TMP");
    EXPECT_STREQ(UpperExtension("/a.b/net.Zrd"), "ZRD");
    EXPECT_STREQ(UpperExtension("/a.b/net"), "");
}

TEST_F(DocumentFiles, OnlyDiagramsBackupsAndVariantsGiveAPreview)
{
    // A diagram saved by the program carries its preview.
    auto doc = OpenDoc(CopySample());
    ASSERT_TRUE(doc);
    ASSERT_TRUE(files.DoSave(*doc, Path("s.zrd").c_str(), TRUE));
    const std::string data = ReadFile(Path("s.zrd"));
    // All the copies hold the same bytes, preview included, so any difference in the results comes
    // from the name alone.
    for (const char* name : {"s.BAK", "s.ZRV", "s.PRV", "s.txt"})
        WriteFile(Path(name), data);
    for (const char* name : {"s.zrd", "s.BAK", "s.ZRV"})
    {
        // The caller owns the returned memory handle and has to free it.
        HGLOBAL h = ReadDiagramPreview(Path(name).c_str());
        EXPECT_NE(h, nullptr) << name;
        GlobalFree(h);
    }
    // The first two files do contain a preview but are turned down for their extension; the third
    // does not exist. In each case the answer is null.
    for (const char* name : {"s.PRV", "s.txt", "missing.zrd"})
        EXPECT_EQ(ReadDiagramPreview(Path(name).c_str()), nullptr) << name;
}

} // namespace
