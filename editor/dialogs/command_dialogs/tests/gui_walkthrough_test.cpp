// A new user's first diagram in the running main window (run under
// xvfb-run): File New from the class diagram template through its wizard;
// three figures of three styles drawn with the figure tool from the style
// bar's buttons and their texts typed in place; two connectors drawn with the
// connector tool, one made curved with the property bar; a label put on a
// connector with the label tool; two figures aligned, grouped, the group
// resized and ungrouped; a fill colour and a line pattern from the property
// bar; a copy pasted and three steps undone; a figure style made from a
// figure; a picture inserted and moved; a symbol inserted from a library; a
// third connector, made curved in its property sheet, jogging over another;
// a colour scheme applied; a word replaced; the new style applied to another
// figure in its property sheet; the text margins set in Diagram Properties;
// the diagram saved, closed, reopened and compared with what was saved; a
// page printed and the drawing exported as PNG, both compared by their
// pixels with the screen; Page Setup in landscape with a poster of 2 x 2
// pages, printed to PDF, and an EMF export.
#include "editor/dialogs/command_dialogs/tests/walkthrough_fixture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>
#include <wx/image.h>

namespace
{
// The box of the pixels that differ clearly from white (empty when none):
// where a picture of the diagram has its drawing.
wxRect InkBox(const wxImage& image)
{
    int nLeft = image.GetWidth(), nTop = image.GetHeight(), nRight = -1, nBottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (std::min({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) < 200)
            {
                nLeft = std::min(nLeft, x), nRight = std::max(nRight, x);
                nTop = std::min(nTop, y), nBottom = std::max(nBottom, y);
            }
    return nRight < 0 ? wxRect() : wxRect(nLeft, nTop, nRight - nLeft + 1, nBottom - nTop + 1);
}

// The drawing within its ink box as a coarse grid of darkness (the mean of
// 255 less the grey value of each cell), by rows.
std::vector<double> InkMap(const wxImage& image, const wxRect& box, int nCells)
{
    const wxImage cells = image.GetSubImage(box).Scale(nCells, nCells, wxIMAGE_QUALITY_BOX_AVERAGE);
    std::vector<double> map;
    for (int y = 0; y < nCells; ++y)
        for (int x = 0; x < nCells; ++x)
            map.push_back(255.0 - (cells.GetRed(x, y) * 0.3 + cells.GetGreen(x, y) * 0.59 +
                                   cells.GetBlue(x, y) * 0.11));
    return map;
}

// How alike two darkness grids are: their correlation, 1 for the same.
double Likeness(const std::vector<double>& a, const std::vector<double>& b)
{
    const double n = (double)a.size();
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i)
        ma += a[i] / n, mb += b[i] / n;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Acts on the first modal dialog shown while it lives: a timer finds it,
// runs look() (a screenshot) and then act().
} // namespace

TEST_F(WalkThroughTest, ANewUserDrawsConnectsGroupsSavesAndReopensADiagram)
{
    Shot("start");

    // File New from the class diagram template, through its wizard.
    NewDiagram(true);
    ASSERT_NE(Doc(), nullptr);
    Shot("file_new");

    // Three figures of three styles: a style button, then a drag on the paper.
    const CPoint origin = PaperOrigin();
    const char* styles[3] = {"Class", "Note", "Package"};
    const CPoint places[3] = {origin, origin + CPoint(900, 0), origin + CPoint(300, 700)};
    int ids[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i)
    {
        ids[i] = DrawFigure(styles[i], places[i]);
        ASSERT_GE(ids[i], 0) << styles[i];
    }
    Key(WXK_ESCAPE);
    Shot("three_figures");

    // Their texts typed in place: a click selects, typing opens the editor.
    const char* texts[3] = {"Order", "Paid on delivery", "Shop"};
    for (int i = 0; i < 3; ++i)
    {
        Click(Screen(Fig(ids[i])->GetBounds().CenterPoint()));
        ASSERT_TRUE(Fig(ids[i])->IsSelected()) << texts[i];
        Type(texts[i]);
        ASSERT_TRUE(View()->IsEditingText()) << texts[i];
        if (i == 2) Shot("typing");
        ClickEmpty();
        EXPECT_FALSE(View()->IsEditingText());
        EXPECT_NE(TextOf(ids[i]).find(texts[i]), std::string::npos) << TextOf(ids[i]);
    }
    Shot("texts");

    // Two connectors drawn with the connector tool: a straight association
    // from the class to the note, and a dependency from the package to the
    // note that the property bar's curvature picker then makes curved.
    const int nAssociation = Doc()->GetConStyles()->FindByName("Association");
    const int nDependency = Doc()->GetConStyles()->FindByName("Dependency");
    ASSERT_GE(nAssociation, 0);
    ASSERT_GE(nDependency, 0);
    const std::pair<int, int> ends[2] = {{ids[0], ids[1]}, {ids[2], ids[1]}};
    const int conStyles[2] = {nAssociation, nDependency};
    int conIds[2] = {-1, -1};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(PressStyleButton(2, conStyles[i]));
        EXPECT_EQ(GetUIMode(), UIMODE_CREATE_CONNECTOR);
        Drag(Screen(Fig(ends[i].first)->GetBounds()), Screen(Fig(ends[i].second)->GetBounds()));
        const std::vector<CConnector*> cons = Connectors();
        ASSERT_EQ(cons.size(), (size_t)i + 1);
        CConnector* pCon = cons.back();
        EXPECT_EQ(pCon->m_nStyle, conStyles[i]);
        ASSERT_TRUE(pCon->m_pFig1 && pCon->m_pFig2);
        EXPECT_EQ(pCon->m_pFig1->GetId(), ends[i].first);
        EXPECT_EQ(pCon->m_pFig2->GetId(), ends[i].second);
        conIds[i] = pCon->GetId();
    }
    Key(WXK_ESCAPE);
    EXPECT_EQ(GetUIMode(), UIMODE_SELECT);
    Shot("connectors");
    {
        CConnector* pCon = Connectors().back();
        Doc()->ClearSelection(TRUE);
        Doc()->AddObjToSel(pCon, 1, TRUE);
        IToolbarPicker* pCurve = FindToolbarPicker(ID_CURVATURE_PICKER);
        ASSERT_NE(pCurve, nullptr);
        pCurve->SetValue(0x2);
        Command(ID_CURVATURE_PICKER);
        EXPECT_EQ(Connectors().back()->m_attribs.m_dwBehavior[0] & 0x1A, 0x2u);
    }
    Shot("curved_connector");

    // A label on the first connector with the label tool.
    const int nRole = Doc()->GetFigStyles()->FindByName("Role");
    ASSERT_GE(nRole, 0);
    ASSERT_TRUE(PressStyleButton(0, nRole));
    EXPECT_EQ(GetUIMode(), UIMODE_TEXT);
    {
        CConnector* pCon = static_cast<CConnector*>(Doc()->m_pObjList->FindById(conIds[0]));
        ASSERT_NE(pCon, nullptr);
        const CPoint mid((pCon->m_pFig1->GetCenter().x + pCon->m_pFig2->GetCenter().x) / 2,
                         (pCon->m_pFig1->GetCenter().y + pCon->m_pFig2->GetCenter().y) / 2);
        const int nBefore = Doc()->GetObjCount();
        Click(Screen(mid));
        ASSERT_EQ(Doc()->GetObjCount(), nBefore + 1);
        ASSERT_TRUE(View()->IsEditingText());
        Type("places");
        Shot("label_typing");
        Key(WXK_ESCAPE);
        EXPECT_FALSE(View()->IsEditingText());
    }
    Key(WXK_ESCAPE);
    Shot("label");

    // Two figures selected with the mouse (Shift adds) and aligned at their left edges.
    Click(Screen(Fig(ids[0])->GetBounds()));
    m_sim.KeyDown(WXK_SHIFT);
    Flush();
    Click(Screen(Fig(ids[2])->GetBounds()));
    m_sim.KeyUp(WXK_SHIFT);
    Flush();
    ASSERT_EQ(Doc()->GetSelectedCount(), 2);
    ASSERT_TRUE(Enabled(33190));
    Command(33190);
    EXPECT_EQ(Fig(ids[0])->GetBounds().left, Fig(ids[2])->GetBounds().left);
    Shot("aligned");

    // Grouped with the property bar's button, the group made larger by its
    // corner handle, then ungrouped.
    const int nGroups = Doc()->m_pGroupList->GetCount();
    ASSERT_TRUE(PressToolButton(32818));
    EXPECT_EQ(Doc()->m_pGroupList->GetCount(), nGroups + 1);
    Shot("grouped");
    {
        CRect box = Fig(ids[0])->GetBounds();
        box.UnionRect(box, Fig(ids[2])->GetBounds());
        const CSize before = Fig(ids[2])->GetBounds().Size();
        const wxPoint corner = Screen(CPoint(box.right - 1, box.bottom - 1));
        Drag(corner, corner + wxPoint(24, 24));
        EXPECT_GT(Fig(ids[2])->GetBounds().Width(), before.cx);
    }
    Shot("group_resized");
    ASSERT_TRUE(PressToolButton(32819));
    EXPECT_EQ(Doc()->m_pGroupList->GetCount(), nGroups);
    Shot("ungrouped");

    // A fill colour and a line pattern from the property bar's pickers.
    Doc()->ClearSelection(TRUE);
    Click(Screen(Fig(ids[1])->GetBounds()));
    ASSERT_TRUE(Fig(ids[1])->IsSelected());
    {
        IToolbarPicker* pFill = FindToolbarPicker(ID_FILL_COLOR_PICKER);
        ASSERT_NE(pFill, nullptr);
        pFill->SetValue((int)RGB(255, 200, 200));
        Command(ID_FILL_COLOR_PICKER);
        EXPECT_EQ(Fig(ids[1])->m_attribs.m_fill.GetSolidColor(), RGB(255, 200, 200));
    }
    Doc()->ClearSelection(TRUE);
    Doc()->AddObjToSel(Doc()->m_pObjList->FindById(conIds[0]), 1, TRUE);
    {
        IToolbarPicker* pPattern = FindToolbarPicker(ID_LINE_PATTERN_PICKER);
        ASSERT_NE(pPattern, nullptr);
        pPattern->SetValue(1);
        Command(ID_LINE_PATTERN_PICKER);
        auto* pCon = static_cast<CConnector*>(Doc()->m_pObjList->FindById(conIds[0]));
        EXPECT_EQ(pCon->m_attribs.m_nPenStyle, 1);
    }
    Shot("fill_and_pattern");

    // Copy and paste a figure, then undo three steps: the paste, the copy
    // (a step of its own) and the line pattern; nothing is redone.
    Doc()->ClearSelection(TRUE);
    Click(Screen(Fig(ids[0])->GetBounds()));
    ASSERT_EQ(Doc()->GetSelectedCount(), 1);
    const int nObjs = Doc()->GetObjCount();
    ASSERT_TRUE(PressToolButton(57634));
    ASSERT_TRUE(PressToolButton(57637));
    EXPECT_TRUE(PumpUntil([&] { return Doc()->GetObjCount() == nObjs + 1; }));
    Shot("pasted");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PressToolButton(ID_EDIT_UNDO));
    EXPECT_EQ(Doc()->GetObjCount(), nObjs);
    EXPECT_EQ(Fig(ids[1])->m_attribs.m_fill.GetSolidColor(), RGB(255, 200, 200));
    {
        auto* pCon = static_cast<CConnector*>(Doc()->m_pObjList->FindById(conIds[0]));
        ASSERT_NE(pCon, nullptr);
        EXPECT_EQ(pCon->m_attribs.m_nPenStyle, 0);
    }
    Shot("undone");

    // A new figure style made from the pink note with New Style From.
    {
        Doc()->ClearSelection(TRUE);
        Click(Screen(Fig(ids[1])->GetBounds()));
        ASSERT_TRUE(Fig(ids[1])->IsSelected());
        std::string title;
        CAnyModal name(
            [&](wxDialog& dlg)
            {
                title = dlg.GetTitle().utf8_string();
                if (auto* pName = wxDynamicCast(dlg.FindWindow(IDC_STYLE_NAME), wxTextCtrl))
                    pName->SetValue("Paid Note");
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dlg.FindWindow(wxID_OK));
                dlg.ProcessWindowEvent(ok);
            },
            [this] { Shot("new_style_name"); });
        ASSERT_TRUE(Enabled(32801));
        Command(32801);
        EXPECT_FALSE(title.empty());
        const int nNew = Doc()->GetFigStyles()->FindByName("Paid Note");
        ASSERT_GE(nNew, 0);
        EXPECT_EQ(Doc()->GetFigStyles()->GetFigStyle(nNew)->m_attribs.m_fill.GetSolidColor(),
                  RGB(255, 200, 200));
    }
    Shot("new_style");

    // A picture put in from a file with Insert Graphic.
    {
        wxImage picture(64, 48);
        picture.SetRGB(wxRect(0, 0, 64, 48), 40, 120, 200);
        picture.SetRGB(wxRect(8, 8, 48, 32), 250, 220, 60);
        m_chosen = (m_dir / "picture.png").string();
        ASSERT_TRUE(picture.SaveFile(m_chosen, wxBITMAP_TYPE_PNG));
        Doc()->ClearSelection(TRUE);
        const int nBefore = Doc()->GetObjCount();
        ASSERT_TRUE(PressToolButton(32785));
        ASSERT_EQ(Doc()->GetObjCount(), nBefore + 1);
        CFigure* pPicture = LastFigure();
        ASSERT_NE(pPicture, nullptr);
        EXPECT_TRUE(pPicture->HasPicture());
        // Moved beside the figures with the mouse.
        const CPoint target = Fig(ids[1])->GetBounds().BottomRight() + CPoint(200, 200);
        Drag(Screen(pPicture->GetBounds()), Screen(target));
    }
    Shot("picture");

    // A symbol from a library with Insert Symbol: the Figure Symbol Gallery
    // on the shipped libraries, a category chosen and a symbol
    // double-clicked; the new figure is then moved below the note.
    int nSymbolFig = -1;
    {
        ASSERT_TRUE(Enabled(ID_INSERT_SYMBOL));
        std::string chosen;
        CAnswer gallery("Figure Symbol Gallery",
                        [&](wxDialog& dlg)
                        {
                            auto& symbols = dynamic_cast<CFigSymbolGalleryDlg&>(dlg);
                            wxListBox* pList = symbols.GetCategoryList();
                            pList->SetSelection(pList->FindString("Boxes", true));
                            symbols.OnSelectCategory();
                            CRect rc;
                            CFigSymbolGridWnd* pGrid = symbols.GetGrid();
                            if (pGrid && pGrid->GetCellRect(1, rc))
                            {
                                Shot("symbol_gallery");
                                DoubleClick(pGrid->ClientToScreen(
                                    wxPoint(rc.CenterPoint().x, rc.CenterPoint().y)));
                                if (symbols.m_pResult)
                                    chosen = symbols.m_pResult->m_symbol.m_strName.GetString();
                            }
                            if (dlg.IsModal())
                            {
                                ADD_FAILURE() << "the gallery stayed open";
                                dlg.EndModal(wxID_CANCEL);
                            }
                        });
        const int nBefore = Doc()->GetObjCount();
        Command(ID_INSERT_SYMBOL);
        ASSERT_TRUE(gallery.Answered());
        ASSERT_FALSE(chosen.empty());
        ASSERT_EQ(Doc()->GetObjCount(), nBefore + 1);
        CFigure* pSymbol = LastFigure();
        ASSERT_NE(pSymbol, nullptr);
        EXPECT_TRUE(pSymbol->IsSelected());
        const CFigureSymbol* pShape =
            Doc()->GetFigSymbols()->GetSymbol(pSymbol->m_attribs.m_nSymbol);
        ASSERT_NE(pShape, nullptr);
        EXPECT_EQ(pShape->m_strName.GetString(), chosen);
        nSymbolFig = pSymbol->GetId();
        ClickEmpty();
        const CPoint below(Fig(ids[1])->GetBounds().CenterPoint().x,
                           Fig(ids[2])->GetBounds().CenterPoint().y);
        Drag(Screen(pSymbol->GetBounds()), Screen(below));
        EXPECT_LT(std::abs(Fig(nSymbolFig)->GetBounds().CenterPoint().x - below.x), 40);
    }
    Shot("symbol");

    // A third connector, from the class to the symbol across the curved
    // dependency; its property sheet, opened by a double click, makes it
    // curved on the Line page, and the Behaviors page leaves it free to jog.
    int nCrossing = -1;
    {
        ASSERT_TRUE(PressStyleButton(2, nAssociation));
        Drag(Screen(Fig(ids[0])->GetBounds()), Screen(Fig(nSymbolFig)->GetBounds()));
        Key(WXK_ESCAPE);
        CConnector* pCon = Connectors().back();
        ASSERT_EQ(Connectors().size(), 3u);
        ASSERT_TRUE(pCon->m_pFig1 && pCon->m_pFig2);
        EXPECT_EQ(pCon->m_pFig1->GetId(), ids[0]);
        EXPECT_EQ(pCon->m_pFig2->GetId(), nSymbolFig);
        nCrossing = pCon->GetId();
        const CPoint on(pCon->m_ptEnd1.x + (pCon->m_ptEnd2.x - pCon->m_ptEnd1.x) * 3 / 10,
                        pCon->m_ptEnd1.y + (pCon->m_ptEnd2.y - pCon->m_ptEnd1.y) * 3 / 10);
        Doc()->ClearSelection(TRUE);
        Click(Screen(on));
        ASSERT_TRUE(pCon->IsSelected());
        bool bNoCrossovers = true;
        CAnswer sheet("Connector Properties",
                      [&](wxDialog& dlg)
                      {
                          auto& props = dynamic_cast<CCPTabSheet&>(dlg);
                          EXPECT_TRUE(props.SetActivePage(CONPAGE_LINE));
                          if (auto* pCurved = wxDynamicCast(
                                  props.m_line.FindWindow(IDC_CLINE_CURVED), wxRadioButton))
                          {
                              pCurved->SetValue(true);
                              wxCommandEvent click(wxEVT_RADIOBUTTON, IDC_CLINE_CURVED);
                              click.SetEventObject(pCurved);
                              click.SetInt(1);
                              pCurved->ProcessWindowEvent(click);
                          }
                          Shot("connector_sheet_line");
                          EXPECT_TRUE(props.SetActivePage(CONPAGE_BEHAVIORS));
                          if (CCheckListCtrl* pList = props.m_behaviors.GetList())
                              bNoCrossovers = pList->GetCheck(1);
                          Shot("connector_sheet_behaviors");
                          props.PressButton(ID_SHEET_OK);
                      });
        DoubleClick(Screen(on));
        ASSERT_TRUE(PumpUntil([&] { return sheet.Answered(); }));
        Flush();
        EXPECT_FALSE(bNoCrossovers);
        pCon = static_cast<CConnector*>(Doc()->m_pObjList->FindById(nCrossing));
        ASSERT_NE(pCon, nullptr);
        EXPECT_EQ(pCon->m_attribs.m_dwBehavior[0] & 0x1A, 0x2u);
        // It jogs over the dependency drawn before it.
        ASSERT_TRUE(Doc()->m_bConnectorJogs);
        auto* pUnder = static_cast<CConnector*>(Doc()->m_pObjList->FindById(conIds[1]));
        ASSERT_NE(pUnder, nullptr);
        const BOOL bDrawn = pUnder->m_bDrawnInChain;
        pUnder->m_bDrawnInChain = TRUE;
        const POINT line[2] = {pCon->m_ptEnd1, pCon->m_ptEnd2};
        POINT jogs[32];
        int segments[32];
        int nJogs = 0;
        const int nRadius = Doc()->m_nConnectorJogRadius;
        Doc()->FindConnectorJogs(line, 2, jogs, nJogs, segments, 32, (nRadius + 1) / 3, 0, 0, -1);
        pUnder->m_bDrawnInChain = bDrawn;
        EXPECT_GE(nJogs, 1);
        Doc()->ClearSelection(TRUE);
    }
    Shot("connector_jog");

    // Apply Color Scheme: the second scheme, on the whole diagram; the class
    // takes its colour.
    {
        ASSERT_TRUE(MenuEnabled(ID_APPLY_COLOR_SCHEME));
        CAnswer scheme(
            "Apply Color Scheme",
            [&](wxDialog& dlg)
            {
                if (auto* pList = wxDynamicCast(dlg.FindWindow(IDC_SCHEME_LIST), wxListBox))
                {
                    EXPECT_EQ(pList->GetCount(), 2u);
                    pList->SetSelection(pList->FindString("Sky"));
                    wxCommandEvent pick(wxEVT_LISTBOX, IDC_SCHEME_LIST);
                    pick.SetEventObject(pList);
                    pick.SetInt(pList->GetSelection());
                    pList->ProcessWindowEvent(pick);
                }
                if (auto* pDiagram = wxDynamicCast(dlg.FindWindow(IDC_SCHEME_DIAGRAM), wxCheckBox))
                {
                    pDiagram->SetValue(true);
                    wxCommandEvent tick(wxEVT_CHECKBOX, IDC_SCHEME_DIAGRAM);
                    tick.SetEventObject(pDiagram);
                    tick.SetInt(1);
                    pDiagram->ProcessWindowEvent(tick);
                }
                Shot("apply_color_scheme");
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dlg.FindWindow(wxID_OK));
                dlg.ProcessWindowEvent(ok);
            });
        Command(ID_APPLY_COLOR_SCHEME);
        ASSERT_TRUE(scheme.Answered());
        const int nClass = Doc()->GetFigStyles()->FindByName("Class");
        EXPECT_EQ(Doc()->GetFigStyles()->GetFigStyle(nClass)->m_attribs.m_fill.GetSolidColor(),
                  RGB(200, 225, 255));
        EXPECT_EQ(Fig(ids[0])->m_attribs.m_fill.GetSolidColor(), RGB(200, 225, 255));
    }
    Shot("color_scheme");

    // Find and replace: Replace All of a word through the replace dialog.
    Command(33036);
    ASSERT_TRUE(PumpUntil([] { return SearchState().pDlg && SearchState().pDlg->IsShown(); }));
    {
        wxWindow* pDlg = SearchState().pDlg;
        std::vector<wxTextCtrl*> fields;
        wxButton* pReplaceAll = nullptr;
        std::function<void(wxWindow*)> walk = [&](wxWindow* p)
        {
            for (wxWindow* pChild : p->GetChildren())
            {
                if (auto* pText = wxDynamicCast(pChild, wxTextCtrl)) fields.push_back(pText);
                if (auto* pButton = wxDynamicCast(pChild, wxButton);
                    pButton && pButton->GetLabelText().Lower().Contains("all"))
                    pReplaceAll = pButton;
                walk(pChild);
            }
        };
        walk(pDlg);
        ASSERT_GE(fields.size(), 2u);
        ASSERT_NE(pReplaceAll, nullptr);
        fields[0]->SetValue("Shop");
        fields[1]->SetValue("Store");
        Flush();
        Shot("replace_dialog");
        Click(pReplaceAll->GetScreenRect().GetPosition() + pReplaceAll->GetSize() / 2);
        EXPECT_EQ(TextOf(ids[2], 0), "Store");
        CloseSearchDialog();
        Flush();
    }
    Shot("replaced");

    // The class's property sheet opened by a double click: the new style
    // made from the note is chosen on its General page and the class takes
    // it, its fill with it.
    {
        const int nPaid = Doc()->GetFigStyles()->FindByName("Paid Note");
        ASSERT_GE(nPaid, 0);
        std::string title;
        CAnyModal apply(
            [&](wxDialog& dlg)
            {
                title = dlg.GetTitle().utf8_string();
                auto* pSheet = dynamic_cast<CSheetFrame*>(&dlg);
                if (!pSheet)
                {
                    dlg.EndModal(wxID_CANCEL);
                    return;
                }
                EXPECT_TRUE(pSheet->SetActivePage(0));
                if (auto* pBasedOn = wxDynamicCast(dlg.FindWindow(IDC_GEN_BASED_ON), wxComboBox))
                {
                    pBasedOn->SetSelection(pBasedOn->FindString("Paid Note", true));
                    wxCommandEvent pick(wxEVT_COMBOBOX, IDC_GEN_BASED_ON);
                    pick.SetEventObject(pBasedOn);
                    pick.SetInt(pBasedOn->GetSelection());
                    pBasedOn->ProcessWindowEvent(pick);
                }
                Shot("property_sheet_style");
                pSheet->PressButton(ID_SHEET_OK);
            },
            [this] { Shot("property_sheet"); });
        Doc()->ClearSelection(TRUE);
        Click(Screen(Fig(ids[0])->GetBounds()));
        DoubleClick(Screen(Fig(ids[0])->GetBounds()));
        EXPECT_TRUE(PumpUntil([&] { return !title.empty(); }));
        EXPECT_NE(title.find("Properties"), std::string::npos) << title;
        Flush();
        EXPECT_EQ(Fig(ids[0])->m_nStyle, nPaid);
        EXPECT_EQ(Fig(ids[0])->m_attribs.m_fill.GetSolidColor(), RGB(255, 200, 200));
        EXPECT_EQ(TextOf(ids[0], 0), "Order");
        Doc()->ClearSelection(TRUE);
    }
    Shot("style_applied");

    // The figures' text margins through Diagram Properties' Text Format
    // page: fixed margins of 9 points reach the document and its figures.
    {
        const int nMarginBefore = Doc()->m_nFigMarginLeft;
        CAnswer props("Diagram Properties",
                      [&](wxDialog& dlg)
                      {
                          auto& sheet = dynamic_cast<CDPropSheet&>(dlg);
                          EXPECT_TRUE(sheet.SetActivePage(4));
                          if (auto* pFixed = wxDynamicCast(
                                  sheet.m_format.FindWindow(IDC_DP_MARGIN_FIXED), wxRadioButton))
                          {
                              pFixed->SetValue(true);
                              wxCommandEvent click(wxEVT_RADIOBUTTON, IDC_DP_MARGIN_FIXED);
                              click.SetEventObject(pFixed);
                              click.SetInt(1);
                              pFixed->ProcessWindowEvent(click);
                          }
                          if (auto* pMargin = wxDynamicCast(
                                  sheet.m_format.FindWindow(IDC_DP_MARGIN), wxTextCtrl))
                          {
                              EXPECT_TRUE(pMargin->IsEnabled());
                              pMargin->SetValue("9");
                          }
                          Shot("diagram_properties_margins");
                          sheet.PressButton(ID_SHEET_OK);
                      });
        Command(ID_DIAGRAM_PROPERTIES);
        ASSERT_TRUE(props.Answered());
        EXPECT_TRUE(m_shell.m_texts.empty()) << m_shell.m_texts.front();
        EXPECT_EQ(Doc()->m_nFigMarginMode, 1);
        EXPECT_NE(Doc()->m_nFigMarginLeft, nMarginBefore);
        EXPECT_EQ(Doc()->m_nFigMarginTop, Doc()->m_nFigMarginLeft);
        EXPECT_EQ(Doc()->m_nFigMarginRight, Doc()->m_nFigMarginLeft);
        EXPECT_EQ(Doc()->m_nFigMarginBottom, Doc()->m_nFigMarginLeft);
        EXPECT_TRUE(Doc()->CanUndo());
        EXPECT_EQ(Doc()->GetLastUndoStep(nullptr), UDMAC_MARGINS);
    }
    Shot("margins");

    // Saved, closed, reopened: the same objects, styles, texts and connections.
    const std::string saved = DumpDiagram(*Doc());
    m_chosen = (m_dir / "first.zrd").string();
    Command(ID_FILE_SAVE_AS);
    ASSERT_TRUE(fs::exists(m_chosen));
    EXPECT_FALSE(Doc()->IsModified());
    Command(ID_FILE_CLOSE);
    EXPECT_TRUE(PumpUntil([this] { return Doc() == nullptr; }));
    Shot("closed");
    Command(ID_FILE_OPEN);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(DumpDiagram(*Doc()), saved);
    EXPECT_NE(saved.find("picture 1"), std::string::npos) << "the picture was saved";
    Shot("reopened");
    EXPECT_TRUE(m_shell.m_texts.empty()) << m_shell.m_texts.front();

    // The drawing as the screen shows it, without a selection, and as one
    // printed page, to be compared with the export below.
    // The grid is hidden for it: it is not printed or exported.
    Doc()->ClearSelection(TRUE);
    const BOOL bShowGrid = Doc()->m_bShowGrid;
    Doc()->m_bShowGrid = FALSE;
    Doc()->UpdateAllViews(nullptr);
    Flush();
    View()->RenderPendingArea();
    Flush();
    wxImage screen;
    {
        CRect drawn(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (POSITION pos = Doc()->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* p = Doc()->m_pObjList->GetNextObj(pos);
                p->GetKind() == OBJKIND_FIGURE)
                drawn.UnionRect(drawn, static_cast<CFigure*>(p)->GetBounds());
        drawn.InflateRect(60, 60);
        const CPoint a = View()->LPtoDPPoint(drawn.left, drawn.top);
        const CPoint b = View()->LPtoDPPoint(drawn.right, drawn.bottom);
        const wxImage window = ReadShownPixels(View()->GetViewWindow());
        ASSERT_TRUE(window.IsOk());
        const wxRect part = wxRect(wxPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                                   wxPoint(std::max(a.x, b.x), std::max(a.y, b.y)))
                                .Intersect(wxRect(window.GetSize()));
        ASSERT_FALSE(part.IsEmpty());
        screen = window.GetSubImage(part);
        screen.SaveFile((m_shots / "walk_compare_screen.png").string(), wxBITMAP_TYPE_PNG);
    }
    Doc()->m_bShowGrid = bShowGrid;
    Doc()->UpdateAllViews(nullptr);
    const std::string onePage = (m_dir / "one_page.pdf").string();
    ASSERT_TRUE(PrintViewToPdf(View(), onePage.c_str(), 150));
    ASSERT_EQ(std::system(("pdftoppm -r 60 -png -singlefile '" + onePage + "' '" +
                           (m_dir / "one_page").string() + "'")
                              .c_str()),
              0);
    fs::copy_file(m_dir / "one_page.png", m_shots / "walk_compare_print.png",
                  fs::copy_options::overwrite_existing);

    // Page Setup: landscape, a poster of 2 x 2 pages.
    {
        CAnswer answer("Page Setup",
                       [](wxDialog& dlg)
                       {
                           if (auto* pLand = wxDynamicCast(dlg.FindWindow(2707), wxRadioButton))
                           {
                               pLand->SetValue(true);
                               wxCommandEvent click(wxEVT_RADIOBUTTON, pLand->GetId());
                               click.SetEventObject(pLand);
                               click.SetInt(1);
                               pLand->ProcessWindowEvent(click);
                           }
                           // The poster's columns and rows go up by their spin buttons.
                           for (int nId : {1215, 1216})
                               if (auto* pSpin = wxDynamicCast(dlg.FindWindow(nId), wxSpinButton))
                               {
                                   pSpin->SetValue(2);
                                   wxSpinEvent up(wxEVT_SPIN, nId);
                                   up.SetEventObject(pSpin);
                                   up.SetPosition(2);
                                   pSpin->ProcessWindowEvent(up);
                               }
                           wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                           ok.SetEventObject(dlg.FindWindow(wxID_OK));
                           dlg.ProcessWindowEvent(ok);
                       });
        Command(ID_FILE_PAGE_SETUP);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(Doc()->GetPosterCols(), 2);
    EXPECT_EQ(Doc()->GetPosterRows(), 2);
    EXPECT_EQ(Doc()->m_nOrientation, 2) << "landscape";
    Shot("page_setup");

    // Printed to a PDF file: four pages.
    const std::string pdf = (m_dir / "printed.pdf").string();
    ASSERT_TRUE(PrintViewToPdf(View(), pdf.c_str(), 150));
    ASSERT_EQ(
        std::system(
            ("pdftoppm -r 40 -png '" + pdf + "' '" + (m_dir / "page").string() + "'").c_str()),
        0);
    int nPages = 0;
    while (fs::exists(m_dir / ("page-" + std::to_string(nPages + 1) + ".png")))
    {
        ++nPages;
        fs::copy_file(m_dir / ("page-" + std::to_string(nPages) + ".png"),
                      m_shots / ("walk_print_page_" + std::to_string(nPages) + ".png"),
                      fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(nPages, 4);

    // Exported as PNG and as EMF through File > Export Graphic.
    for (auto [nIndex, pszName] : {std::pair<int, const char*>{4, "drawing.png"},
                                   std::pair<int, const char*>{1, "drawing.emf"}})
    {
        m_chosen = (m_dir / pszName).string();
        m_nFilterIndex = nIndex;
        CAnswer options("Graphic Export Options",
                        [](wxDialog& dlg)
                        {
                            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                            ok.SetEventObject(dlg.FindWindow(wxID_OK));
                            dlg.ProcessWindowEvent(ok);
                        });
        Command(ID_FILE_EXPORT);
        ASSERT_TRUE(fs::exists(m_chosen)) << pszName;
        EXPECT_GT(fs::file_size(m_chosen), 1000u) << pszName;
    }
    fs::copy_file(m_dir / "drawing.png", m_shots / "walk_export.png",
                  fs::copy_options::overwrite_existing);
    Shot("exported");

    // The export and the printed page show the drawing of the screen: the
    // same proportions and, on a coarse grid, much the same ink.
    {
        wxImage exported, printed;
        ASSERT_TRUE(exported.LoadFile((m_dir / "drawing.png").string(), wxBITMAP_TYPE_PNG));
        ASSERT_TRUE(printed.LoadFile((m_dir / "one_page.png").string(), wxBITMAP_TYPE_PNG));
        const std::pair<const char*, const wxImage*> pictures[3] = {
            {"screen", &screen}, {"export", &exported}, {"print", &printed}};
        std::vector<double> maps[3];
        double aspects[3] = {};
        for (int i = 0; i < 3; ++i)
        {
            const wxRect box = InkBox(*pictures[i].second);
            ASSERT_FALSE(box.IsEmpty()) << pictures[i].first;
            aspects[i] = (double)box.width / box.height;
            maps[i] = InkMap(*pictures[i].second, box, 24);
        }
        for (int i = 1; i < 3; ++i)
        {
            std::printf("%s against the screen: aspect %.3f / %.3f, likeness %.3f\n",
                        pictures[i].first, aspects[i], aspects[0], Likeness(maps[0], maps[i]));
            EXPECT_NEAR(aspects[i] / aspects[0], 1.0, 0.08) << pictures[i].first;
            // A mirrored drawing scores near 0, the same one near 0.9.
            EXPECT_GT(Likeness(maps[0], maps[i]), 0.7) << pictures[i].first;
        }
    }
    EXPECT_TRUE(m_shell.m_texts.empty()) << m_shell.m_texts.front();
}
