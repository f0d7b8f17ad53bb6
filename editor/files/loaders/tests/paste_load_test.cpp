// Pasting the document's own clipboard data: the first paste of a copy into
// its own diagram lands centred on the insert point and the next ones one
// cascade step further; styles and symbols of a name the document has are
// not added, a numbered symbol is renumbered above the document's numbers;
// damaged data is refused and leaves the document as it was.
#include "editor/files/loaders/paste_load_obj.h"

#include "editor/files/common/archive.h"
#include "editor/files/writer/diagram_save.h"
#include "editor/model/document/doc_clipboard.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/common/zarn_services.h"

#include "editor/files/tests/doc_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Keeps the warnings the reader would show.
class CWarnings : public ILoadWarningUI
{
public:
    void ShowWarning(const CString& text) override { m_texts.push_back(text.GetString()); }
    BOOL AskOkCancel(const CString& text) override
    {
        // The question is recorded like a plain warning and answered with OK.
        m_texts.push_back(text.GetString());
        return TRUE;
    }
    BOOL ShowWarningDialog(const CString& text, BOOL&) override
    {
        m_texts.push_back(text.GetString());
        return TRUE;
    }
    void Beep() override {}
    std::vector<std::string> m_texts;
};

std::string ReadPasteSource(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Opens the sample diagram before each test and offers helpers to copy from it, paste and compare.
// The member order matters: m_services points at m_warnings, so it is declared after it and
// destroyed before it.
class PasteLoadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The cascade position and the copy source live outside any document, so they would carry
        // over from one test to the next.
        ResetInsertCascade();
        SetCopySource(nullptr);
        ASSERT_TRUE(Open(source, ReadPasteSource(TT_TEST_DATA "/objects_507.zrd")));
    }
    void TearDown() override
    {
        // The copy source may still point at this fixture's document, which is about to be
        // destroyed.
        ResetInsertCascade();
        SetCopySource(nullptr);
    }

    static BOOL Open(EmptiedDocLoad& load, const std::string& text)
    {
        CMemArchive ar(text);
        try
        {
            SerializeZarnDoc(*load.doc, ar);
        }
        catch (const CUserException&)
        {
            return FALSE;
        }
        return TRUE;
    }
    // The document's own clipboard data of the selected figure.
    static std::string CopyOf(CZarnDoc& doc, CFigure* pFig)
    {
        // The copy goes through selection, then marks, then a save whose last argument is FALSE
        // where WholeFile passes TRUE. The marks are cleared afterwards but the figure stays
        // selected, so a test that copies a second figure deselects first.
        doc.AddFigToSel(pFig, 1, FALSE);
        MarkSelectionForCopy(doc);
        doc.ResetSerializeOptions();
        CMemArchive ar;
        EXPECT_TRUE(SaveZarnDoc(doc, ar, TRUE, FALSE));
        doc.ClearObjectMarks();
        return ar.GetData();
    }
    // Compares the kind as well as the id, which is what makes the cast valid. It returns nullptr
    // when nothing matches, and the tests pass the result on unchecked, so the ids they use must
    // exist in the sample file.
    static CFigure* FigureWithId(CZarnDoc& doc, int nId)
    {
        for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
                pObj->GetId() == nId && pObj->GetKind() == OBJKIND_FIGURE)
                return static_cast<CFigure*>(pObj);
        return nullptr;
    }
    // Finds a pasted figure by its exact text, so a test need not know which id the figure has in
    // the target.
    static CFigure* WithText(CZarnDoc& doc, const char* pszText)
    {
        for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE &&
                static_cast<CFigure*>(pObj)->m_strText == pszText)
                return static_cast<CFigure*>(pObj);
        return nullptr;
    }
    static BOOL Paste(CZarnDoc& doc, const std::string& data)
    {
        // The insert point is asked for anew before each paste, as a cascade of pastes needs. The
        // nullptr leaves out the style-bar result, and no progress receiver is given.
        CPoint pt;
        doc.GetNextInsertPoint(pt);
        return PasteNativeData(doc, data, pt, nullptr);
    }
    // The messages and dialogs shown, without the beeps.
    static std::vector<std::string> Shown(const RecordingUI& ui)
    {
        std::vector<std::string> texts;
        for (const RecordedWarning& w : ui.calls)
            if (w.kind != RecordedWarning::beep) texts.push_back(w.text);
        return texts;
    }
    // Serves as the before-and-after picture of a document. Unlike SaveVariant in the loader
    // variants test, it does not renumber ids, so an id altered by a refused paste would show up
    // as a difference.
    static std::string WholeFile(CZarnDoc& doc)
    {
        doc.ResetSerializeOptions();
        CMemArchive ar;
        EXPECT_TRUE(SaveZarnDoc(doc, ar, TRUE, TRUE));
        return ar.GetData();
    }

    EmptiedDocLoad source;
    CWarnings m_warnings;
    // Copies the services in force when the fixture is built and replaces only the warning
    // interface.
    CScopedZarnServices m_services{[this]
                                   {
                                       CZarnServices services = ZarnServices();
                                       services.pLoadWarnings = &m_warnings;
                                       return services;
                                   }()};
};
} // namespace

TEST_F(PasteLoadTest, ThreePastesIntoTheCopiedDiagramLandCentredThenOneAndTwoStepsOn)
{
    CZarnDoc& doc = *source.doc;
    // With the grid on, the pasted objects could be snapped away from the exact centres expected
    // below.
    doc.m_bAlignToGrid = FALSE;
    const std::string data = CopyOf(doc, FigureWithId(doc, 1));
    // Marks the document as the origin of the data, which makes the pastes count as pastes into
    // the copied diagram.
    SetCopySource(&doc);
    const int nBefore = doc.GetObjCount();
    // Without a view the insert point is the workspace's centre (0, 0).
    const CPoint expected[] = {CPoint(0, 0), CPoint(16, 16), CPoint(32, 32)};
    int nCopied = 0;
    for (const CPoint& pt : expected)
    {
        // The number of objects in a copy is learned from the first paste, and the later ones must
        // select exactly as many. The selection then holds the newest copy alone, so its rectangle
        // gives that copy's centre.
        ASSERT_TRUE(Paste(doc, data));
        // The figure comes with its label; what was pasted is the selection.
        if (!nCopied) nCopied = doc.GetSelectedCount();
        EXPECT_EQ(doc.GetSelectedCount(), nCopied);
        EXPECT_EQ(doc.GetObjSetRect(1, 0, 0, nullptr, FALSE).CenterPoint(), pt);
    }
    EXPECT_GE(nCopied, 1);
    EXPECT_EQ(doc.GetObjCount(), nBefore + 3 * nCopied);
    EXPECT_TRUE(m_warnings.m_texts.empty()) << m_warnings.m_texts.front();
    // The copy source is cleared by the time the pastes are done, although the later ones still
    // moved on by 16 each.
    EXPECT_EQ(GetCopySource(), nullptr);
    EXPECT_TRUE(doc.ValidateConsistency(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(PasteLoadTest, APasteIntoAnotherDiagramKeepsTheCoordinatesAndAddsOnlyNewStyles)
{
    const std::string data = CopyOf(*source.doc, FigureWithId(*source.doc, 1));
    SetCopySource(source.doc.get());
    // Into the same diagram the style "Process" is there already; into an
    // emptied one it comes with the data.
    EmptiedDocLoad other;
    // Checks the starting point: without it, finding "Process" after the paste would not prove
    // that the style came with the data.
    ASSERT_LT(other.doc->GetFigStyles()->FindByName("Process"), 0);
    ASSERT_TRUE(Paste(*other.doc, data));
    CFigure* pPasted = WithText(*other.doc, "Start");
    ASSERT_NE(pPasted, nullptr);
    EXPECT_TRUE(pPasted->IsSelected());
    // The bounds are the ones in the copied data, even though Paste handed over an insert point.
    EXPECT_EQ(pPasted->GetBounds(), CRect(0, 0, 1024, 512));
    EXPECT_EQ(other.doc->GetFigStyles()->GetRecord(pPasted->m_nStyle)->m_strName, "Process");

    CZarnDoc& doc = *source.doc;
    const int nOwnStyles = doc.GetFigStyles()->GetCount();
    const int nStyle = FigureWithId(doc, 1)->m_nStyle;
    ASSERT_TRUE(Paste(doc, data));
    EXPECT_EQ(doc.GetFigStyles()->GetCount(), nOwnStyles) << "a style of that name is not added";
    // Counts the selected figures that ended up on the document's existing style. The figure's
    // label is selected too but has a style of its own, so the count must be one.
    int nWithStyle = 0;
    for (POSITION pos = doc.m_pSelList->GetHeadPosition(); pos;)
        if (CDiagramObject* pObj = doc.m_pSelList->GetNextObj(pos);
            pObj->GetKind() == OBJKIND_FIGURE)
            nWithStyle += static_cast<CFigure*>(pObj)->m_nStyle == nStyle;
    EXPECT_EQ(nWithStyle, 1);
}

TEST_F(PasteLoadTest, ANumberedSymbolIsRenumberedAboveTheDiagramsNumbersAndItsFiguresFollow)
{
    EmptiedDocLoad target;
    CFigSymbolsLibrary& symbols = *target.doc->GetFigSymbols();
    for (const char* pszName : {"X3", "X5"})
    {
        // The symbol is copied by value before NewSymbol is called, so the copy does not depend on
        // where the library keeps its records once it grows.
        CFigureSymbol s = *symbols.GetSymbol(0);
        s.m_strName = pszName;
        CFigureSymbol* pNew = symbols.NewSymbol();
        ASSERT_NE(pNew, nullptr);
        *pNew = s;
    }
    // The highest number in the target is 5, so the offset must be at least 6. With 6, the pasted
    // X3 would become X9, clear of both X3 and X5.
    const int nOffset = CPasteLoadObj::SymbolOffsetFor(*target.doc);
    ASSERT_GE(nOffset, 6);
    const std::string data = DiagramText("5.07", "FigureSymbol \"X3\"\r\n{\r\n  Height 100\r\n"
                                                 "  Width 100\r\n  Outline\r\n  {\r\n"
                                                 "    Rect 0,0,1000,1000\r\n  }\r\n}\r\n"
                                                 "Figure 1\r\n{\r\n  Bounds 0,0,100,100\r\n"
                                                 "  Symbol \"X3\"\r\n}\r\n");
    ASSERT_TRUE(Paste(*target.doc, data));
    CFigure* pPasted = target.doc->GetFirstSelectedFig();
    ASSERT_NE(pPasted, nullptr);
    const CString expected = "X" + std::to_string(3 + nOffset);
    // Goes through the figure's own symbol index, so it checks the renamed symbol and the figure's
    // link to it together.
    EXPECT_EQ(symbols.GetSymbol(pPasted->m_attribs.m_nSymbol)->m_strName, expected);
}

TEST_F(PasteLoadTest, DamagedDataIsRefusedAndTheDiagramStaysAsItWas)
{
    CZarnDoc& doc = *source.doc;
    const std::string data = CopyOf(doc, FigureWithId(doc, 2));
    // The space after "Figure" keeps the search from stopping at a FigureStyle or FigureSymbol
    // record. Cutting 20 characters further on ends the data before the figure's block is closed.
    const size_t nCut = data.find("\nFigure ");
    ASSERT_NE(nCut, std::string::npos);
    std::string newer = data;
    const size_t nVersion = newer.find("Version 5.07");
    ASSERT_NE(nVersion, std::string::npos);
    // Both version lines are 12 characters long, so the rest of the data stays unchanged and the
    // version is the sole difference.
    newer.replace(nVersion, 12, "Version 5.08");
    const struct
    {
        const char* what;
        std::string data;
    } cases[] = {
        {"cut short inside a figure", data.substr(0, nCut + 20)},
        {"a newer version", newer},
        {"not a diagram", "Hello\r\nVersion 5.07\r\n"},
        {"empty", ""},
    };
    // Taken after CopyOf, so that whatever copying does to the document is not mistaken for an
    // effect of the paste.
    const std::string before = WholeFile(doc);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        source.ui.calls.clear();
        EXPECT_FALSE(Paste(doc, c.data));
        EXPECT_EQ(WholeFile(doc), before);
        // The marks are not part of what WholeFile compares here, so they are checked on their
        // own.
        EXPECT_FALSE(doc.m_bMarksSet);
    }
}

TEST_F(PasteLoadTest, DataRefusedOnlyByTheTargetLeavesItsFileAndUndoHistoryAsTheyWere)
{
    // The target has "Box" and skips its record by its braces, which the
    // extra "{" leaves open to the end: only the read into the target fails.
    const std::string data = DiagramText("5.07", "FigureStyle \"Fresh\"\r\n{\r\n"
                                                 "  FillColor 1,2,3\r\n  Symbol \"lbl\"\r\n}\r\n"
                                                 "FigureSymbol \"Box\"\r\n{\r\n  {\r\n"
                                                 "  Height 100\r\n  Width 100\r\n  Outline\r\n"
                                                 "  {\r\n    Rect 0,0,1000,1000\r\n  }\r\n}\r\n"
                                                 "Figure 1\r\n{\r\n  Bounds 0,0,100,100\r\n"
                                                 "  Style \"Fresh\"\r\n}\r\n");
    // This target has no "Box", so it reads the record instead of skipping it and accepts the
    // data. That rules out a general fault in the data as the cause of the refusal below.
    EmptiedDocLoad other;
    ASSERT_TRUE(Paste(*other.doc, data)) << "the data itself is sound";

    CZarnDoc& doc = *source.doc;
    // Cleared first, so that a modified flag seen after the paste could come only from the paste.
    doc.SetModifiedFlag(FALSE);
    const std::string before = WholeFile(doc);
    CFakeUndoEngine engine;
    IUndoEngine* pOld = SetUndoEngine(&engine);
    // The "Box" record opens three braces and closes two, and Figure 1 opens and closes one. The
    // skip is therefore still one level deep when the data ends.
    const BOOL bPasted = Paste(doc, data);
    // The old engine is put back before anything is checked, because the fake one is a local that
    // the global pointer must not outlive.
    SetUndoEngine(pOld);
    EXPECT_FALSE(bPasted);
    EXPECT_EQ(WholeFile(doc), before);
    EXPECT_TRUE(engine.calls.empty()) << engine.calls.front();
    EXPECT_FALSE(doc.IsModified());
    // "Fresh" stands before the record that fails, so the read has come past it by then; its
    // absence shows that styles already taken in are removed again.
    EXPECT_LT(doc.GetFigStyles()->FindByName("Fresh"), 0);
    // The refusal is told in one message (the newest reader's interface
    // takes the warnings).
    EXPECT_EQ(Shown(other.ui).size(), 1u);
}

TEST_F(PasteLoadTest, ThePastesLineWarningsAreShownOnceInOneMessage)
{
    std::string body;
    for (int i = 1; i <= 25; ++i)
        body += "Figure " + std::to_string(i) + "\r\n{\r\n  Bounds 0,0,100,100\r\n  Bogus " +
                std::to_string(i) + "\r\n}\r\n";
    EmptiedDocLoad target;
    ASSERT_TRUE(Paste(*target.doc, DiagramText("5.07", body)));
    // The unknown line is skipped and the rest of its figure is kept, so all 25 figures arrive.
    EXPECT_EQ(target.doc->GetSelectedCount(), 25);
    const std::vector<std::string> shown = Shown(target.ui);
    // An ASSERT, because front() below needs an element.
    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown.front();
    size_t nLines = 0;
    for (size_t at = text.find("Bogus"); at != std::string::npos; at = text.find("Bogus", at + 1))
        ++nLines;
    EXPECT_EQ(nLines, 20u) << "the first twenty, each once";
    // The closing quote tells "Bogus 1" from "Bogus 10" to "Bogus 19". The remaining 25 - 20 = 5
    // lines are only counted in the message.
    EXPECT_NE(text.find("Bogus 1\""), std::string::npos);
    EXPECT_NE(text.find("5 more"), std::string::npos);
}

TEST_F(PasteLoadTest, APasteKeepsOnlyTheAddedStylesItsObjectsUseAndGivesThemNoButton)
{
    // Figure 1 uses "Process" (with a button in the data) and its label
    // "Note"; the data brings "Flow" too, which nothing pasted uses. Figure
    // 11 has no style at all.
    struct Case
    {
        int nFigure;
        std::vector<std::string> kept;
    };
    for (const Case& c : {Case{1, {"Process", "Note"}}, Case{11, {}}})
    {
        SCOPED_TRACE(c.nFigure);
        const std::string data = CopyOf(*source.doc, FigureWithId(*source.doc, c.nFigure));
        // Clears the figure that CopyOf left selected, so the second round copies figure 11 alone.
        source.doc->DeselectAll();
        EmptiedDocLoad other;
        CZarnDoc& doc = *other.doc;
        const int nFigStyles = doc.GetFigStyles()->GetCount();
        const int nConStyles = doc.GetConStyles()->GetCount();
        // Starts as TRUE so that the FALSE expected afterwards must have been written by the
        // paste.
        BOOL bStyleBar = TRUE;
        CPoint pt;
        doc.GetNextInsertPoint(pt);
        ASSERT_TRUE(PasteNativeData(doc, data, pt, &bStyleBar));
        EXPECT_FALSE(bStyleBar);
        EXPECT_EQ(doc.GetConStyles()->GetCount(), nConStyles);
        // Kept styles are appended behind the existing ones, so the i-th one sits at nFigStyles +
        // i, in the order of the kept list.
        ASSERT_EQ(doc.GetFigStyles()->GetCount(), nFigStyles + (int)c.kept.size());
        for (size_t i = 0; i < c.kept.size(); ++i)
        {
            const CStyle* pStyle = doc.GetFigStyles()->GetRecord(nFigStyles + (int)i);
            EXPECT_EQ(pStyle->m_strName, c.kept[i].c_str());
            EXPECT_FALSE(pStyle->m_bHasButton);
            EXPECT_TRUE(doc.IsFigStyleUsed(nFigStyles + (int)i));
        }
        // Searches the saved text as well as the style list, which also catches a dropped style
        // still named by a menu or a button bar. For figure 1 just "Flow" is looked for; for
        // figure 11 all three names are.
        const std::string file = WholeFile(doc);
        for (const char* pszName : {"Process", "Note", "Flow"})
        {
            if (std::find(c.kept.begin(), c.kept.end(), pszName) != c.kept.end()) continue;
            EXPECT_EQ(file.find(std::string("\"") + pszName + "\""), std::string::npos) << pszName;
        }
        EXPECT_EQ(file.find("HasButton TRUE"), std::string::npos);
        EXPECT_TRUE(doc.ValidateConsistency(nullptr, nullptr, nullptr, nullptr));
    }
}

namespace
{
// Records how far a paste tells it it is, and gives the paste up once it
// reaches nStopAt (never with -1).
struct RecordingProgress : IPasteProgress
{
    explicit RecordingProgress(int nStop) : nStopAt(nStop) {}
    bool Continue(int nDone, int nTotal) override
    {
        // Noted before the answer is given, so the last entry is the position at which the paste
        // was given up.
        told.push_back(nDone);
        EXPECT_EQ(nTotal, 1000);
        // With 0 the very first call already gives up, since no position is below 0. With 500 the
        // paste goes on up to 499 and stops at the first position from 500 on.
        return nStopAt < 0 || nDone < nStopAt;
    }
    int nStopAt;
    std::vector<int> told;
};
} // namespace

TEST_F(PasteLoadTest, ALargePasteTellsItsProgressAndGivenUpLeavesTheDiagramAsItWas)
{
    std::string body;
    // The data must be large enough for progress to be told at all, which the test asserts before
    // it looks at the values.
    for (int i = 1; i <= 1500; ++i)
        body += "Figure " + std::to_string(i) + "\r\n{\r\n  Bounds 0,0,100,100\r\n}\r\n";
    const std::string data = DiagramText("5.07", body);
    // Positions run to 1000 over both reads: giving up at 0 falls into the trial read, and giving
    // up at 500 into the read that already changes the document and has to be taken back.
    const struct
    {
        const char* name;
        int nStopAt;
    } cases[] = {{"given up in the trial read", 0},
                 {"given up in the read into the diagram", 500},
                 {"let run", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EmptiedDocLoad target;
        CZarnDoc& doc = *target.doc;
        doc.SetModifiedFlag(FALSE);
        const std::string before = WholeFile(doc);
        CFakeUndoEngine engine;
        IUndoEngine* pOld = SetUndoEngine(&engine);
        RecordingProgress progress(c.nStopAt);
        CPoint pt;
        doc.GetNextInsertPoint(pt);
        const BOOL bPasted = PasteNativeData(doc, data, pt, nullptr, &progress);
        // Put back before the ASSERT below, which could otherwise leave the test with the global
        // pointer on a destroyed engine.
        SetUndoEngine(pOld);
        ASSERT_FALSE(progress.told.empty());
        // Equal neighbours are allowed; the progress may stand still but must not fall back when
        // the second read begins.
        EXPECT_TRUE(std::is_sorted(progress.told.begin(), progress.told.end()));
        if (c.nStopAt >= 0)
        {
            EXPECT_FALSE(bPasted);
            EXPECT_EQ(WholeFile(doc), before);
            EXPECT_TRUE(engine.calls.empty());
            EXPECT_FALSE(doc.IsModified());
            EXPECT_TRUE(Shown(target.ui).empty()) << "giving up is no damage to report";
        }
        else
        {
            EXPECT_TRUE(bPasted);
            EXPECT_EQ(doc.GetObjCount(), 1500);
            // Shows that the full run reported from the second read too, not just from the trial
            // read.
            EXPECT_GE(progress.told.back(), 500);
        }
    }
}
