// What the text editor tests share: a document with the fake symbol tables
// (one box, two boxes), a fixed display, the real undo engine, figures and
// labels with a text in a readable font, and a host that counts beeps,
// keeps a clipboard and records what the editor asked of the view.
#pragma once

#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/editing/text_editor_core.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/tests/fake_fig_tables.h"
#include "editor/text/font_entry.h"
#include "platform/gdi/dc/display.h"

#include <map>
#include <vector>

class CFakeTextHost : public ITextEditorHost
{
public:
    void Beep() override { ++nBeeps; }
    void UpdatePosition() override { ++nRepositions; }
    void CloseEditor() override { ++nCloses; }
    void MoveSector(int nDirection) override { moves.push_back(nDirection); }
    bool SetClipboardTexts(const CString& a, const CString& b, const CString& c) override
    {
        clip.clear();
        if (!a.IsEmpty()) clip[TEXTCLIP_PRIVATE] = a;
        if (!b.IsEmpty()) clip[TEXTCLIP_RTF] = b;
        if (!c.IsEmpty()) clip[TEXTCLIP_PLAIN] = c;
        return true;
    }
    bool GetClipboardText(int nFormat, CString& str) override
    {
        auto it = clip.find(nFormat);
        if (it == clip.end()) return false;
        str = it->second;
        return true;
    }
    void ShowPasteFailed() override { ++nPasteFailed; }
    bool ApplyFigureTextFormat(WORD wFormat) override
    {
        if (!pFig) return false;
        pFig->m_attribs.m_wTextFormat = wFormat;
        return true;
    }

    int nBeeps = 0;
    int nRepositions = 0;
    int nCloses = 0;
    int nPasteFailed = 0;
    std::vector<int> moves;
    std::map<int, CString> clip;
    CFigure* pFig = nullptr;
};

class CTextEditorFixture : public CUndoDocFixture<>
{
protected:
    void SetUp() override
    {
        SetDisplayMetrics({1024, 768, 96, 96});
        AddStandardSymbols(tables);
        CUndoDocFixture<>::SetUp();
        ASSERT_TRUE(doc->DeleteContents());
        doc->m_bAlignToGrid = FALSE;
        doc->ClearUndoBuffer();
    }
    void TearDown() override
    {
        CUndoDocFixture<>::TearDown();
        ResetDisplayMetrics();
    }
    // A figure of one text box (two with nSymbol SYM_TWOBOX) with the
    // text, added through the document; the W1 bits are set, then cleared.
    CFigure* TextFig(const char* pszText, int w, int h, DWORD w1Set = 0, DWORD w1Clear = 0,
                     int nSymbol = SYM_ONEBOX)
    {
        auto* pFig = new CFigure(doc.get());
        pFig->m_attribs.m_nSymbol = nSymbol;
        InitDefaultLogFont(&pFig->m_attribs.m_font.m_lf);
        pFig->m_attribs.m_font.m_lf.lfHeight = -40;
        pFig->m_attribs.m_dwBehavior[0] &= ~w1Clear;
        pFig->m_attribs.m_dwBehavior[0] |= w1Set;
        pFig->SetTexts(pszText, "", -1);
        pFig->m_rcBounds.SetRect(100, 100, 100 + w, 100 + h);
        EXPECT_EQ(doc->AddFigWithNewId(pFig), 1);
        return pFig;
    }
    // The editor over the figure's sector with a selection (-1 none, -2 all).
    void Open(CFigure* pFig, int nStart = -1, int nEnd = -1, UINT nFirst = 0, int nSector = 0)
    {
        host.pFig = pFig;
        CString text, inits;
        pFig->GetTexts(text, inits, pFig->GetTextBoxCount() >= 2 ? nSector : -1);
        ed.Init(pFig, nSector, text, inits, pFig->m_attribs.m_crTextColor,
                pFig->m_attribs.m_wTextFormat, &host);
        ed.SetInitialSelection(nStart, nEnd, nullptr, nFirst);
    }
    void Type(const char* psz)
    {
        for (const char* p = psz; *p; ++p)
            ed.OnChar((unsigned char)*p, 1);
    }

    CFakeFigTables tables;
    CFakeTextHost host;
    CTextEditorCore ed;
};
