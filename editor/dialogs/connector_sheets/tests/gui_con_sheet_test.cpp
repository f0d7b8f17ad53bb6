// The connector property and style sheets on the sample diagram (run under
// xvfb-run): a double click on a selected connector opens Connector
// Properties, a new end symbol applied twice in one opening is one undo
// step, OK without a change leaves the document alone, the Line and Ends
// pages' rules, and the styles sheet's "<All>", New, Stamp, Auto-Label and
// Delete paths. With TT_RENDER_PNG_DIR set, the sheets are written there
// as pictures.
#include "editor/dialogs/controls/check_list_ctrl.h"
#include "editor/dialogs/connector_sheets/con_sheet.h"
#include "editor/dialogs/figure_sheets/fig_page_helpers.h"
#include "editor/dialogs/controls/list_controls.h"
#include "editor/dialogs/tests/sample_window_fixture.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/style_edits/style_buttons.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/resources/sys_colors.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <wx/statbmp.h>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace
{
// The styles sheet's New button.
constexpr int ID_STYLE_NEW = 2127;

// Runs the sheets on the sample window with message boxes and dialogs answered by the fixture. The
// sheets are modal, so a test queues its steps with WhenOpen and then makes the call that blocks
// until those steps have closed the sheet. Connector pointers are best fetched again after an
// undo.
class ConSheetTest : public CSampleWindowTest
{
protected:
    void SetUp() override
    {
        CSampleWindowTest::SetUp();
        // Starts from the services already in place and swaps only the dialogs, so the rest of the
        // sample window's setup stays in force.
        CZarnServices services = ZarnServices();
        services.pDialogs = &m_dialogs;
        m_pDialogsScope = new CScopedZarnServices(services);
        // The second argument is the style bar's hooks. None are given here; the test about the
        // style bar sets its own.
        m_pStyleScope = new CScopedStyleServices(&m_dialogs, nullptr);
    }
    void TearDown() override
    {
        // Scopes are undone in the reverse order of SetUp, and before the base class takes the
        // window down.
        delete m_pStyleScope;
        delete m_pDialogsScope;
        CSampleWindowTest::TearDown();
    }
    // Free connectors only, in the order of the object list. The document owns them.
    std::vector<CConnector*> Connectors()
    {
        std::vector<CConnector*> cons;
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_CONNECTOR && !pObj->IsGrouped())
                cons.push_back(static_cast<CConnector*>(pObj));
        return cons;
    }
    // The first free connector without a label, looked up again each time:
    // an undo brings objects back as new ones.
    CConnector* FirstConnector()
    {
        for (CConnector* pCon : Connectors())
            if (!pCon->HasLabel()) return pCon;
        return nullptr;
    }
    // Replaces the selection, so what a sheet edits is exactly the connectors passed in.
    void SelectOnly(const std::vector<CConnector*>& cons)
    {
        m_pDoc->ClearSelection(FALSE);
        for (CConnector* pCon : cons)
            m_pDoc->AddObjToSel(pCon, 2, FALSE);
    }
    // Looks among the top-level windows for an open sheet of the wanted class. A sheet that exists
    // but is not open is passed over, and null means none was found.
    template <class TSheet> static TSheet* OpenSheet()
    {
        for (wxWindow* p : wxTopLevelWindows)
            if (auto* pSheet = dynamic_cast<TSheet*>(p); pSheet && pSheet->IsOpen()) return pSheet;
        return nullptr;
    }
    // Must be called before the blocking call that opens the sheet. The queued function then runs
    // inside the sheet's own modal loop. It holds a copy of act, since WhenOpen has returned by
    // then, and act has to close the sheet or the blocking call does not come back.
    template <class TSheet> static void WhenOpen(std::function<void(TSheet&)> act)
    {
        wxTheApp->CallAfter(
            [act]
            {
                // Lets waiting events run first, so the sheet has finished opening before it is
                // searched for.
                wxTheApp->Yield(true);
                TSheet* pSheet = OpenSheet<TSheet>();
                // If no sheet opened, the test fails here and the steps are not run.
                EXPECT_NE(nullptr, pSheet);
                if (pSheet) act(*pSheet);
            });
    }
    // Connector Properties on the selection, through the view's command.
    int Properties(std::function<void(CCPTabSheet&)> act)
    {
        WhenOpen<CCPTabSheet>(act);
        GetActiveZarnView()->OnConnectorProperties();
        return 0;
    }
    // Returns what the sheet ended with, which the deletion test compares with IDCANCEL.
    int Styles(int nStyle, std::function<void(CCSTabSheet&)> act)
    {
        WhenOpen<CCSTabSheet>(act);
        return RunConStylesSheet(*m_pDoc, nStyle, m_pFrame);
    }
    // Sends the command through the frame as a menu choice would, then runs idle processing so
    // that work left for idle time is done before the test looks at the result.
    void Command(UINT nId)
    {
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nId));
        m_pFrame->ProcessWindowEvent(event);
        wxTheApp->ProcessIdle();
    }
    void Undo() { Command(57643); }
    // Looks an end symbol up by name, so the tests do not depend on its place in the library.
    int EndIndex(const char* pszName) const { return m_pDoc->GetEndSymbols()->FindByName(pszName); }
    // A button that does not exist counts as disabled, so a FALSE here does not by itself prove
    // that the button is there.
    static bool Enabled(CSheetFrame& sheet, int nId)
    {
        wxButton* pButton = sheet.GetButton(nId);
        return pButton && pButton->IsEnabled();
    }
    static bool ItemEnabled(wxWindow& page, int nId)
    {
        wxWindow* p = page.FindWindow(nId);
        return p && p->IsEnabled();
    }
    // The message texts shown so far, oldest first.
    const std::vector<std::string>& Messages() const { return m_shell.m_texts; }

    CScopedZarnServices* m_pDialogsScope = nullptr;
    CScopedStyleServices* m_pStyleScope = nullptr;
};

// The whole screen with the sheet where it placed itself, written into the
// folder TT_RENDER_PNG_DIR names.
void Shot(wxWindow* pWnd, const char* pszName)
{
    // Without the variable no picture is taken and the tests do not spend time on it.
    const char* dir = std::getenv("TT_RENDER_PNG_DIR");
    if (!dir) return;
    pWnd->Raise();
    // Ten rounds of painting with 30 ms between them give the window at least 300 ms to appear
    // before the screen is copied.
    for (int i = 0; i < 10; ++i)
    {
        pWnd->Refresh();
        pWnd->Update();
        wxTheApp->Yield(true);
        wxMilliSleep(30);
    }
    wxScreenDC screen;
    const wxSize size = screen.GetSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner block ends the memory DC before the bitmap is saved, because a bitmap should
        // not be used elsewhere while it is selected into a DC.
        wxMemoryDC mem(bitmap);
        mem.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    // wxWidgets takes ownership of the handler, and the test keeps a second one from being added
    // with the next picture.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    bitmap.SaveFile(std::string(dir) + "/" + pszName + ".png", wxBITMAP_TYPE_PNG);
}
} // namespace

// Covers one opening from the double click to the undo. Two applies change different ends, Cancel
// closes without taking them back, and a single undo must restore both.
TEST_F(ConSheetTest, ADoubleClickOpensPropertiesAndTwoAppliesUndoAsOneStep)
{
    CConnector* pCon = FirstConnector();
    ASSERT_NE(nullptr, pCon);
    SelectOnly({pCon});
    const int nEnd1Before = pCon->m_attribs.m_nEnd1;
    const int nEnd2Before = pCon->m_attribs.m_nEnd2;
    const int nLenBefore = pCon->m_attribs.m_nEnd2Length;
    // Picks a symbol that differs from the current one, so choosing it is a real change: 5 if end
    // 2 already has 4, otherwise 4.
    const int nArrow = nEnd2Before == 4 ? 5 : 4;
    const CString strArrow = m_pDoc->GetEndSymbols()->GetSymbol(nArrow)->m_strName;
    // Known starting values, so that the checks below see whether applying has replaced them.
    ZarnSettings().LastEnd = "block";
    ZarnSettings().LastEndLen = 1;
    bool bOpened = false;
    WhenOpen<CCPTabSheet>(
        [&](CCPTabSheet& sheet)
        {
            bOpened = true;
            EXPECT_EQ("Connector Properties", sheet.GetTitle().utf8_string());
            EXPECT_EQ(4, sheet.GetPageCount());
            EXPECT_TRUE(g_bPropSheetOpen);
            EXPECT_FALSE(Enabled(sheet, ID_APPLY_NOW)) << "nothing edited yet";
            ASSERT_TRUE(sheet.SetActivePage(CONPAGE_ENDS));
            // The first argument is the end, counted from 0, so 1 changes m_nEnd2 and 0 further
            // down changes m_nEnd1.
            sheet.m_ends.OnEndSymbol(1, nArrow);
            EXPECT_TRUE(Enabled(sheet, ID_APPLY_NOW));
            sheet.PressButton(ID_APPLY_NOW);
            // The connector is looked up again instead of using pCon, so the check reads the
            // object now in the document.
            EXPECT_EQ(nArrow, FirstConnector()->m_attribs.m_nEnd2);
            EXPECT_FALSE(Enabled(sheet, ID_APPLY_NOW));
            EXPECT_STREQ(strArrow.GetString(), ZarnSettings().LastEnd.GetString());
            // A typed end-2 length becomes the program's last length; the
            // "null" end symbol leaves the last end symbol alone.
            static_cast<wxTextCtrl*>(sheet.m_ends.FindWindow(IDC_CEND_LEN2))->SetValue("12");
            sheet.m_ends.OnEndSymbol(0, EndIndex("null"));
            sheet.PressButton(ID_APPLY_NOW);
            Shot(&sheet, "connector_properties");
            sheet.PressButton(ID_SHEET_CANCEL);
        });
    // A double click on the selected connector, as the user gives it.
    CZarnView* pView = GetActiveZarnView();
    // With this setting off, the double click leads to the properties sheet that the test waits
    // for.
    ZarnSettings().DoubleClickEditsText = 0;
    const CPoint mid = pCon->GetMidPoint();
    // The connector's middle is in logical units and the mouse handler takes window points, hence
    // the conversion. The call returns after the queued steps have closed the sheet.
    pView->OnLButtonDblClk(0, pView->LPtoDPPoint(mid.x, mid.y));
    ASSERT_TRUE(bOpened);
    EXPECT_FALSE(g_bPropSheetOpen);
    CConnector* pAfter = FirstConnector();
    EXPECT_EQ(nArrow, pAfter->m_attribs.m_nEnd2);
    EXPECT_EQ(EndIndex("null"), pAfter->m_attribs.m_nEnd1);
    // Compares the connector's stored length with the remembered one instead of with the typed 12,
    // so the check does not depend on how typed lengths are stored.
    EXPECT_EQ(pAfter->m_attribs.m_nEnd2Length, ZarnSettings().LastEndLen);
    EXPECT_NE(nLenBefore, ZarnSettings().LastEndLen);
    EXPECT_STREQ(strArrow.GetString(), ZarnSettings().LastEnd.GetString());
    Undo();
    EXPECT_EQ(nEnd2Before, FirstConnector()->m_attribs.m_nEnd2) << "one step for both";
    EXPECT_EQ(nEnd1Before, FirstConnector()->m_attribs.m_nEnd1);
    // Nothing is left to undo, so the whole opening made one step and no other.
    EXPECT_FALSE(m_pDoc->CanUndo());
}

// Turning to another page is not an edit: OK must leave the document unmodified and without an
// undo step, yet the page has to be remembered for the next opening.
TEST_F(ConSheetTest, OkWithoutAChangeLeavesTheDocumentAloneAndTheSheetReopensOnItsLastPage)
{
    SelectOnly({FirstConnector()});
    // Cleared first, so a set flag afterwards could only come from the sheet.
    m_pDoc->SetModifiedFlag(FALSE);
    // Connectors > Properties.
    bool bOpened = false;
    WhenOpen<CCPTabSheet>(
        [&](CCPTabSheet& sheet)
        {
            bOpened = true;
            Shot(&sheet, "connector_general");
            ASSERT_TRUE(sheet.SetActivePage(CONPAGE_BEHAVIORS));
            sheet.PressButton(ID_SHEET_OK);
        });
    Command(33063);
    EXPECT_TRUE(bOpened);
    EXPECT_FALSE(m_pDoc->IsModified());
    EXPECT_FALSE(m_pDoc->CanUndo());
    EXPECT_EQ(CONPAGE_BEHAVIORS, s_nLastConPropsPage);
    Properties(
        [](CCPTabSheet& sheet)
        {
            EXPECT_EQ(CONPAGE_BEHAVIORS, sheet.GetActiveIndex());
            // Only "No crossovers" is flagged; the other switches keep
            // each connector's own value.
            CCheckListCtrl* pList = sheet.m_behaviors.GetList();
            ASSERT_NE(nullptr, pList);
            // Flips the item's present state, whatever it is, so the toggle is a real change for
            // this connector. The handler is then called directly.
            pList->SetCheck(1, !pList->GetCheck(1));
            sheet.m_behaviors.OnListToggled(1);
            EXPECT_EQ(0x80u, sheet.GetMask().m_dwBehaviorMask[0]);
            sheet.PressButton(ID_SHEET_CANCEL);
        });
}

// Walks through the Line page's rules in one opening: switching flow symbols on and off, the
// controls each state allows, and the refusal of a bad width.
TEST_F(ConSheetTest, TheLinePageStoresFlowSymbolsAndGreysWhatNoLineCannotUse)
{
    SelectOnly({FirstConnector()});
    Properties(
        [&](CCPTabSheet& sheet)
        {
            ASSERT_TRUE(sheet.SetActivePage(CONPAGE_LINE));
            CCTabLine& line = sheet.m_line;
            // Starts from "no flow symbols", which is -1 in the record, and brings the controls
            // into line so the first toggle switches them on.
            sheet.m_attr.m_nFIType = -1;
            line.UpdateData(FALSE);
            // On with no kind chosen: the default kind; toggling flags the
            // symbols' kind, size, border and colours, not their spacing.
            SetItemChecked(&line, IDC_CLINE_FLOW, TRUE);
            line.OnFlowSymbols();
            EXPECT_EQ(5, sheet.m_attr.m_nFIType);
            const CConStyleMask& mask = sheet.GetMask();
            EXPECT_TRUE(mask.m_bFIType && mask.m_bFISize && mask.m_bFIBdrWidth &&
                        mask.m_bFIBdrClr && mask.m_bFIFillClr);
            EXPECT_FALSE(mask.m_bFISpacing);
            EXPECT_TRUE(ItemEnabled(line, IDC_CLINE_SIZE));
            Shot(&sheet, "connector_line");
            // Each curvature and corner shows its picture beside it.
            for (int nPicture = 2644; nPicture <= 2650; ++nPicture)
            {
                auto* pPicture = dynamic_cast<wxStaticBitmap*>(line.FindWindow(nPicture));
                ASSERT_NE(nullptr, pPicture) << nPicture;
                EXPECT_EQ(wxSize(32, 20), pPicture->GetBitmap().GetSize()) << nPicture;
            }
            SetItemChecked(&line, IDC_CLINE_FLOW, FALSE);
            line.OnFlowSymbols();
            // Switching off stores -1 again, and the size box has nothing to act on.
            EXPECT_EQ(-1, sheet.m_attr.m_nFIType);
            EXPECT_FALSE(ItemEnabled(line, IDC_CLINE_SIZE));

            EXPECT_TRUE(ItemEnabled(line, IDC_CLINE_WIDTH));
            // Width was enabled just before, so the disabled state in the loop is the work of this
            // pattern.
            line.OnPattern(5);
            for (int nId : {IDC_CLINE_WIDTH, IDC_CLINE_COLOR, IDC_CLINE_WIDTH_PICKER,
                            IDC_CLINE_MITER, IDC_CLINE_ROUND, IDC_CLINE_BEVEL})
                EXPECT_FALSE(ItemEnabled(line, nId)) << nId;
            // A width out of range is refused with its message and the sheet
            // stays on the page.
            line.OnPattern(0);
            static_cast<wxTextCtrl*>(line.FindWindow(IDC_CLINE_WIDTH))->SetValue("100");
            sheet.PressButton(ID_APPLY_NOW);
            // Exactly one message is expected, so nothing earlier in this opening may have shown
            // one.
            ASSERT_EQ(1u, Messages().size());
            EXPECT_NE(std::string::npos, Messages()[0].find("valid line width"));
            EXPECT_EQ(CONPAGE_LINE, sheet.GetActiveIndex());
            sheet.PressButton(ID_SHEET_CANCEL);
        });
}

// The automatic fill colour changes only when the end moves between a silhouette and an outline.
// Between two outlines a colour picked by hand must survive.
TEST_F(ConSheetTest, ASilhouetteEndIsFilledBlackAndAnOutlineAfterItWhite)
{
    SelectOnly({FirstConnector()});
    const CEndSymbolsLibrary* pEnds = m_pDoc->GetEndSymbols();
    int nSolid = -1, nOutline = -1, nOutline2 = -1;
    // Starts at 1 because index 0 stands for no end symbol. Keeps the first silhouette and the
    // first two outlines: with outline, silhouette, outline at 1 to 3 it finds nOutline 1, nSolid
    // 2 and nOutline2 3.
    for (int i = 1; i < pEnds->GetCount(); ++i)
        if (pEnds->GetSymbol(i)->m_bSilhouette)
            nSolid = nSolid < 0 ? i : nSolid;
        else if (nOutline < 0)
            nOutline = i;
        else if (nOutline2 < 0)
            nOutline2 = i;
    ASSERT_GE(nSolid, 0);
    // A second outline is found only after a first, so this check covers nOutline as well.
    ASSERT_GE(nOutline2, 0);
    Properties(
        [&](CCPTabSheet& sheet)
        {
            ASSERT_TRUE(sheet.SetActivePage(CONPAGE_ENDS));
            CCTabEnds& ends = sheet.m_ends;
            CConStyleMask& mask = sheet.GetMask();
            ends.OnEndSymbol(0, nOutline);
            ends.OnFillColor(0, RGB(1, 2, 3));
            // The flag is cleared by hand before the next step, so it shows whether that step sets
            // it.
            mask.m_bEnd1FillColor = 0;
            ends.OnEndSymbol(0, nOutline2);
            EXPECT_EQ(RGB(1, 2, 3), sheet.m_attr.m_crEnd1FillColor) << "outline to outline";
            EXPECT_FALSE(mask.m_bEnd1FillColor);
            // From outline to silhouette the hand-picked colour gives way to black, and the change
            // is flagged so that it will be applied.
            ends.OnEndSymbol(0, nSolid);
            EXPECT_EQ(RGB(0, 0, 0), sheet.m_attr.m_crEnd1FillColor);
            EXPECT_TRUE(mask.m_bEnd1FillColor);
            mask.m_bEnd1FillColor = 0;
            ends.OnEndSymbol(0, nOutline);
            EXPECT_EQ(RGB(255, 255, 255), sheet.m_attr.m_crEnd1FillColor);
            EXPECT_TRUE(mask.m_bEnd1FillColor);
            // Without a symbol, the end's fill and size have nothing to do.
            ends.OnEndSymbol(0, 0);
            EXPECT_FALSE(ItemEnabled(ends, IDC_CEND_LEN1));
            EXPECT_FALSE(ItemEnabled(ends, IDC_CEND_FILL1));
            sheet.PressButton(ID_SHEET_CANCEL);
        });
}

// One long opening that goes from style 0 to "<All>", then makes a new style and edits it on the
// Stamp and Auto-Label pages. The count at the end proves that only New added a style.
TEST_F(ConSheetTest, TheStylesSheetShowsAllNeutrallyAndMakesNewStylesWithItsPages)
{
    const CConStylesLibrary* pStyles = m_pDoc->GetConStyles();
    ASSERT_GT(pStyles->GetCount(), 0);
    const int nCount = pStyles->GetCount();
    Styles(0,
           [&](CCSTabSheet& sheet)
           {
               EXPECT_EQ("Define Connector Styles", sheet.GetTitle().utf8_string());
               EXPECT_EQ(6, sheet.GetPageCount());
               ASSERT_NE(nullptr, sheet.m_pList);
               // The list is sorted and "<" comes before letters, so "<All>" stands at the top
               // although it is appended last.
               EXPECT_EQ("<All>", sheet.m_pList->GetString(0).utf8_string());
               EXPECT_FALSE(Enabled(sheet, ID_SHEET_OK));
               // Nothing has been edited, so the change goes through without a question.
               sheet.ChangeStyle(kAllConStyles);
               for (int nId : {ID_STYLE_COPY, ID_STYLE_RENAME, ID_STYLE_DELETE})
                   EXPECT_FALSE(Enabled(sheet, nId)) << nId;
               EXPECT_EQ(GetSysColor(COLOR_BTNFACE), sheet.m_attr.m_crColor);
               EXPECT_EQ(-1, sheet.m_attr.m_nFIType);
               EXPECT_FALSE(sheet.m_bInMenu);

               // A new style: width 3, the description shown, no category,
               // a style-bar button and a menu entry.
               sheet.m_strDescription = "Shown description";
               // Answers the name question in place of the dialog, so pressing New completes at
               // once.
               sheet.m_askName = [](BOOL, BOOL, CString& strName)
               {
                   strName = "Test Con Style";
                   return IDOK;
               };
               sheet.PressButton(ID_STYLE_NEW);
               const int nNew = pStyles->FindByName("Test Con Style");
               ASSERT_GE(nNew, 0);
               const CConStyle* pNew = pStyles->GetConStyle(nNew);
               EXPECT_EQ(3, pNew->m_attribs.m_nLineWidth);
               EXPECT_STREQ("Shown description", pNew->m_strDescription.GetString());
               EXPECT_TRUE(pNew->m_strCategory.IsEmpty());
               EXPECT_TRUE(pNew->m_bHasButton);
               EXPECT_TRUE(pNew->m_bInMenu);
               // The sheet must have moved to the new style by itself, and on to the General page.
               EXPECT_EQ(nNew, sheet.m_nStyle);
               EXPECT_EQ(CONPAGE_GENERAL, sheet.GetActiveIndex());

               // Stamp: Right stores 90, Left 270.
               ASSERT_TRUE(sheet.SetActivePage(CONPAGE_STAMP));
               CCTabFragment& stamp = sheet.m_fragment;
               SetItemChecked(&stamp, IDC_CSTAMP_CHECK, TRUE);
               stamp.OnStamp();
               // The number is the place in the list of radio buttons, counted from 0: Left is 2
               // and Right is 3. Left comes last, so 270 is the angle that gets stored below.
               for (const auto& [nChoice, nAngle] : {std::pair{3, 90}, std::pair{2, 270}})
               {
                   SetRadioChoice(
                       &stamp, {IDC_CSTAMP_UP, IDC_CSTAMP_DOWN, IDC_CSTAMP_LEFT, IDC_CSTAMP_RIGHT},
                       nChoice);
                   stamp.OnAngle();
                   EXPECT_EQ(nAngle, sheet.m_nStampAngle);
               }
               Shot(&sheet, "connector_style_stamp");

               // A two-line label goes into field 1, the other fields stay.
               ASSERT_TRUE(sheet.SetActivePage(CONPAGE_AUTOLABEL));
               // Two fields parted by "\sect ". The edit replaces "old" and must leave "second"
               // alone, while the line break typed becomes "\line ", giving "one\line two\sect
               // second".
               sheet.m_strAutoLabelText = "old\\sect second";
               sheet.m_autoLabel.UpdateData(FALSE);
               sheet.m_autoLabel.GetTextEdit()->SetValue("one\ntwo");
               ASSERT_TRUE(Enabled(sheet, ID_SHEET_OK));
               sheet.PressButton(ID_SHEET_OK);
               // The style is fetched again because applying replaces its contents, and an earlier
               // pointer should not be relied on.
               pNew = pStyles->GetConStyle(nNew);
               EXPECT_STREQ("one\\line two\\sect second", pNew->m_strAutoLabelText.GetString());
               EXPECT_TRUE(pNew->m_bFragmentCreation);
               EXPECT_EQ(270, pNew->m_nFragmentAngle);
               EXPECT_TRUE(sheet.IsOpen()) << "Apply keeps the styles sheet open";
               Shot(&sheet, "define_connector_styles");
               sheet.PressButton(ID_SHEET_CANCEL);
           });
    EXPECT_EQ(nCount + 1, pStyles->GetCount());
    EXPECT_FALSE(g_bPropSheetOpen);
}

// A refused label must leave the style as it was and keep its page in front. A second, valid text
// in the same opening shows that the sheet is still usable after the refusal.
TEST_F(ConSheetTest, ALabelTooLongForTheStyleIsRefusedWithAMessage)
{
    const CConStylesLibrary* pStyles = m_pDoc->GetConStyles();
    const CString strBefore = pStyles->GetConStyle(0)->m_strAutoLabelText;
    Styles(0,
           [&](CCSTabSheet& sheet)
           {
               ASSERT_TRUE(sheet.SetActivePage(CONPAGE_AUTOLABEL));
               sheet.m_autoLabel.GetTextEdit()->SetValue(wxString(600, 'x'));
               sheet.PressButton(ID_SHEET_OK);
               ASSERT_EQ(1u, Messages().size());
               EXPECT_EQ("Text is too long", Messages()[0]);
               EXPECT_EQ(CONPAGE_AUTOLABEL, sheet.GetActiveIndex());
               EXPECT_STREQ(strBefore.GetString(),
                            pStyles->GetConStyle(0)->m_strAutoLabelText.GetString());
               // Braces and backslashes typed are kept as text.
               sheet.m_autoLabel.GetTextEdit()->SetValue("a{b}\\c");
               sheet.PressButton(ID_SHEET_OK);
               CString field;
               // Only the first field is compared. Each brace and backslash gets a backslash
               // before it, so a{b}\c is stored as a\{b\}\\c.
               GetNthField(pStyles->GetConStyle(0)->m_strAutoLabelText, "\\sect ", 0, field);
               EXPECT_STREQ("a\\{b\\}\\\\c", field.GetString());
               sheet.PressButton(ID_SHEET_CANCEL);
           });
}

// Deletes one style after another through the sheet's own handler until the library is empty and
// the sheet ends itself.
TEST_F(ConSheetTest, DeletingTheLastStyleSaysSoAndClosesTheSheet)
{
    const CConStylesLibrary* pStyles = m_pDoc->GetConStyles();
    // The fixture answers Yes to each confirmation.
    m_shell.m_nAnswer = IDYES;
    const int nResult = Styles(0,
                               [&](CCSTabSheet& sheet)
                               {
                                   // The limit of 100 keeps a failing deletion from looping for
                                   // good. As "<All>" is at the top and a deletion shows the same
                                   // position or the last one, a real style stays selected while
                                   // any is left.
                                   for (int i = 0; i < 100 && !sheet.IsEnding(); ++i)
                                       sheet.OnDeleteStyle();
                               });
    EXPECT_EQ(IDCANCEL, nResult);
    EXPECT_EQ(0, pStyles->GetCount());
    ASSERT_FALSE(Messages().empty());
    // The confirmations come earlier in the same list, so only the last message is compared.
    EXPECT_EQ("All connector styles have been deleted", Messages().back());
    EXPECT_FALSE(g_bPropSheetOpen);
}

// With a mixed selection an empty box means "leave each one's own value". The first apply proves
// this for the width, and the second shows that typing a value gives both connectors the same one.
TEST_F(ConSheetTest, SeveralConnectorsKeepTheirWidthsUntilOneIsTyped)
{
    std::vector<CConnector*> cons = Connectors();
    ASSERT_GE(cons.size(), 2u);
    cons.resize(2);
    // Two different widths, set straight in the connectors, so the box has no common value to
    // show.
    cons[0]->m_attribs.m_nLineWidth = 2;
    cons[1]->m_attribs.m_nLineWidth = 11;
    SelectOnly(cons);
    Properties(
        [&](CCPTabSheet& sheet)
        {
            EXPECT_EQ(HELP_CON_PROPS, sheet.GetHelpTopic());
            EXPECT_NE(sheet.FindWindow(ID_SHEET_CONTEXT_HELP), nullptr) << "the help button";
            ASSERT_TRUE(sheet.SetActivePage(CONPAGE_LINE));
            auto* pWidth = static_cast<wxTextCtrl*>(sheet.m_line.FindWindow(IDC_CLINE_WIDTH));
            EXPECT_TRUE(pWidth->GetValue().empty()) << "the widths differ";
            // A colour applied leaves the empty width alone.
            sheet.m_line.OnColor(IDC_CLINE_COLOR, RGB(0, 128, 0));
            sheet.PressButton(ID_APPLY_NOW);
            EXPECT_EQ(2, cons[0]->m_attribs.m_nLineWidth);
            EXPECT_EQ(11, cons[1]->m_attribs.m_nLineWidth);
            EXPECT_EQ(RGB(0, 128, 0), cons[1]->m_attribs.m_crColor);
            pWidth->SetValue("2");
            sheet.PressButton(ID_SHEET_OK);
        });
    // Checks that both connectors share one width and that the old 11 is gone, without fixing the
    // number that the typed "2" is stored as.
    EXPECT_EQ(cons[0]->m_attribs.m_nLineWidth, cons[1]->m_attribs.m_nLineWidth);
    EXPECT_NE(11, cons[1]->m_attribs.m_nLineWidth);
}

// Choosing a style to base on copies its record and flags the difference; the blank entry takes
// the style flag back; choosing the style once more and pressing OK stores it on the connector.
TEST_F(ConSheetTest, ABasedOnStyleBringsItsWholeRecordAndTheBlankEntryKeepsEachStyle)
{
    CConnector* pCon = FirstConnector();
    SelectOnly({pCon});
    const CConStylesLibrary* pStyles = m_pDoc->GetConStyles();
    ASSERT_GE(pStyles->GetCount(), 2);
    // A style other than the connector's own. At least two exist, so 0 and 1 are both valid.
    const int nOther = pCon->m_nStyle == 1 ? 0 : 1;
    Properties(
        [&](CCPTabSheet& sheet)
        {
            ASSERT_TRUE(sheet.SetActivePage(CONPAGE_GENERAL));
            // An odd colour set by hand, so the style's record differs from the sheet's and the
            // colour must be flagged.
            sheet.m_attr.m_crColor = RGB(9, 9, 9);
            sheet.m_general.ChooseBasedOn(nOther);
            const CConAttribs& style = pStyles->GetConStyle(nOther)->m_attribs;
            EXPECT_TRUE(sheet.m_attr.IsEqual(style));
            EXPECT_TRUE(sheet.GetMask().m_bColor) << "the colour differed";
            EXPECT_TRUE(sheet.GetMask().m_bExtra12);
            // Here -2 selects the blank entry, which is the first in the box.
            sheet.m_general.ChooseBasedOn(-2);
            EXPECT_FALSE(sheet.GetMask().m_bExtra12);
            EXPECT_EQ(0, sheet.m_general.m_pBasedOn->GetSelection());
            sheet.m_general.ChooseBasedOn(nOther);
            sheet.PressButton(ID_SHEET_OK);
        });
    EXPECT_EQ(nOther, FirstConnector()->m_nStyle);
}

// Copies a style, then tests "<All>" with a pending colour: a cancelled change of style must keep
// it, and applying must change only the colour.
TEST_F(ConSheetTest, CopyKeepsTheLookAndCancelKeepsAllShown)
{
    const CConStylesLibrary* pStyles = m_pDoc->GetConStyles();
    Styles(0,
           [&](CCSTabSheet& sheet)
           {
               EXPECT_EQ(HELP_CON_STYLES, sheet.GetHelpTopic());
               EXPECT_NE(sheet.FindWindow(ID_SHEET_CONTEXT_HELP), nullptr) << "the help button";
               // These values are set in the sheet and not in the style. The category must reach
               // the copy, while description, stamp and auto-label must not.
               sheet.m_strCategory = "Kept category";
               sheet.m_strDescription = "Dropped description";
               sheet.m_bStamp = 1;
               sheet.m_bAutoLabel = 1;
               sheet.m_askName = [](BOOL, BOOL, CString& strName)
               {
                   strName = "Copied Style";
                   return IDOK;
               };
               // A copy of the record, taken before the button is pressed, because the sheet goes
               // on to show the new style.
               const CConAttribs shown = sheet.m_attr;
               sheet.PressButton(ID_STYLE_COPY);
               const CConStyle* pCopy = pStyles->GetConStyle(pStyles->FindByName("Copied Style"));
               ASSERT_NE(nullptr, pCopy);
               EXPECT_TRUE(pCopy->m_attribs.IsEqual(shown));
               EXPECT_STREQ("Kept category", pCopy->m_strCategory.GetString());
               EXPECT_TRUE(pCopy->m_strDescription.IsEmpty());
               EXPECT_FALSE(pCopy->m_bFragmentCreation);
               EXPECT_FALSE(pCopy->m_bAutoLabel);

               // Pending changes on "<All>" and Cancel to the question:
               // "<All>" stays shown and selected.
               sheet.ChangeStyle(kAllConStyles);
               ASSERT_TRUE(sheet.SetActivePage(CONPAGE_LINE));
               sheet.m_line.OnColor(IDC_CLINE_COLOR, RGB(1, 1, 1));
               // ConfirmLeaveStyle treats an answer other than Yes or No as "stay", which is what
               // the next step relies on.
               m_shell.m_nAnswer = IDCANCEL;
               sheet.ChangeStyle(0);
               EXPECT_EQ(kAllConStyles, sheet.m_nStyle);
               EXPECT_EQ("<All>", sheet.m_pList->GetStringSelection().utf8_string());
               // Applied to "<All>", only the colour changes in every style.
               const int nWidth0 = pStyles->GetConStyle(0)->m_attribs.m_nLineWidth;
               // Applying also clears the change marks, so the Cancel button below closes the
               // sheet without asking.
               sheet.PressButton(ID_SHEET_OK);
               for (int i = 0; i < pStyles->GetCount(); ++i)
                   EXPECT_EQ(RGB(1, 1, 1), pStyles->GetConStyle(i)->m_attribs.m_crColor) << i;
               EXPECT_EQ(nWidth0, pStyles->GetConStyle(0)->m_attribs.m_nLineWidth);
               m_shell.m_nAnswer = IDOK;
               sheet.PressButton(ID_SHEET_CANCEL);
           });
    EXPECT_EQ(CONPAGE_LINE, s_nLastConStylesPage);
    // A second opening shows that the remembered page is really used and not just stored.
    Styles(0,
           [](CCSTabSheet& sheet)
           {
               EXPECT_EQ(CONPAGE_LINE, sheet.GetActiveIndex());
               sheet.PressButton(ID_SHEET_CANCEL);
           });
}

// Opening on an empty library goes straight to the name question. Refusing it must close the sheet
// by the normal cancel path, which also removes unused end symbols.
TEST_F(ConSheetTest, WithoutStylesTheNameIsAskedAtOnceAndCancelClosesDroppingUnusedEnds)
{
    CConStylesLibrary* pStyles = m_pDoc->GetConStyles();
    // Deletes index 0 each time, since the remaining styles move down to fill the gap.
    while (pStyles->GetCount() > 0)
        ASSERT_TRUE(DeleteConStyle(*m_pDoc, 0));
    // An end symbol that no connector or style uses.
    CEndSymbolsLibrary* pEnds = m_pDoc->GetEndSymbols();
    // A renamed copy of an existing symbol, so it is a valid one that differs in name and is not
    // in use.
    CEndSymbol unused(*pEnds->GetSymbol(3));
    unused.m_strName = "Unused End";
    ASSERT_GE(pEnds->AddOrReplace(&unused), 0);
    int nAsked = 0;
    // Built directly instead of through Styles(), because m_askName has to be in place before the
    // window opens and asks.
    CCSTabSheet sheet(m_pFrame, m_pDoc, -1);
    sheet.m_askName = [&](BOOL, BOOL, CString& strName)
    {
        ++nAsked;
        EXPECT_STREQ("Connector Style 1", strName.GetString());
        return IDCANCEL;
    };
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    // One question only: the cancelled name closes the sheet and is not asked for again.
    EXPECT_EQ(1, nAsked);
    EXPECT_EQ(0, pStyles->GetCount());
    EXPECT_FALSE(pEnds->Contains("Unused End"));
    EXPECT_FALSE(g_bPropSheetOpen);
}

// With a style bar, the General page's button box must come from the bar's list and not from the
// flag stored in the style.
TEST_F(ConSheetTest, WithAStyleBarTheButtonBoxFollowsTheBarsList)
{
    struct CBar : IStyleBarHooks
    {
        bool HasStyleBar() override { return true; }
    } bar;
    // Lies over the fixture's own scope until the test ends, and is declared after bar so that it
    // is gone before bar is.
    CScopedStyleServices scope(&m_dialogs, &bar);
    CConStylesLibrary* pStyles = m_pDoc->GetConStyles();
    ASSERT_GE(pStyles->GetCount(), 2);
    // The stored flags are set opposite to the bar's list, which gets style 1 only. Reading the
    // flag by mistake would therefore give the wrong answer for both styles.
    pStyles->GetConStyle(0)->m_bHasButton = 1;
    pStyles->GetConStyle(1)->m_bHasButton = 0;
    CStyleButtonList& buttons = m_pDoc->m_conButtons;
    buttons.Reset();
    buttons.ResetForConnectors();
    ASSERT_TRUE(buttons.InsertAt(0, 1, pStyles->GetConStyle(1)->m_strName.GetString()));
    Styles(0,
           [](CCSTabSheet& sheet)
           {
               EXPECT_FALSE(sheet.m_bHasButton);
               sheet.ChangeStyle(1);
               EXPECT_TRUE(sheet.m_bHasButton);
               // The box now differs from the stored flag, but that comes from loading and must
               // not count as an edit.
               EXPECT_FALSE(sheet.HasChanges());
               sheet.PressButton(ID_SHEET_CANCEL);
           });
}
