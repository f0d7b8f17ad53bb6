// The Search page of the options dialog (run under xvfb-run): engines added
// through the tool bar and in-place editing, their first names, the default
// mark, removal, renaming, and what Apply stores in the registry.
#include "options_test_fixture.h"

#include <wx/button.h>

namespace
{
using optionstest::OptionsTest;
using Search = COptionSearch;

enum
{
    // The index of the Search page in the dialog's list, counted from 0.
    PageSearch = 3
};

TEST(DeriveEngineNameTest, NamesAnEngineAfterItsAddress)
{
    const struct
    {
        const char* url;
        const char* name;
    } cases[] = {
        {"http://one.two.three/find?q=%s", "two"},
        {"HTTP://news.example.org/?q=%s", "example"},
        {"http://10.0.0.5/find?q=%s", "10.0.0.5"},
        {"http://10.0.0.5", "10.0.0.5"},
        {"http://localhost:8080/q=%s", "localhost:8080/q=%s"},
        // Nothing to cut at after the first dot: the rest of the address.
        {"http://two.three/find?q=%s", "two.three/find?q=%s"},
        // The second dot is searched in the path too.
        {"http://two.three/find.asp?q=%s", "three/find"},
        {"https://one.two.three/?q=%s", "https://one.two.three/?q=%s"},
        {"find things %s", "find things %s"},
        {"", ""},
    };
    // The address is added to the message, since otherwise a failure in the loop would not tell
    // which row it came from.
    for (const auto& c : cases)
        EXPECT_EQ(std::string(DeriveEngineName(c.url)), c.name) << c.url;
}

// The helpers work the page as a user would and flatten its state into one string, so a single
// comparison covers order, names, addresses and the default.
class SearchPageTest : public OptionsTest
{
protected:
    // Loads into a fresh list, so it shows what was saved and not what the shared instance holds.
    // The form is the default's name, a colon, then name=address for each engine in order.
    std::string Stored()
    {
        CSearchEngineList list;
        list.Load();
        std::string out = std::string(list.m_strDefault) + ":";
        for (const SearchEngine& e : list.m_engines)
            out += " " + std::string(e.m_strName) + "=" + std::string(e.m_strTemplate);
        return out;
    }
    // The address typed into the in-place editor, then the key.
    static void EditInPlace(Search& page, const char* text, int key)
    {
        // The editor must already be open, so Add or Modify has to come first.
        wxTextCtrl* editor = page.m_pEngineList->GetEditor();
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_NE(editor, nullptr);
        editor->SetValue(wxString::FromUTF8(text));
        PressKey(editor, key);
    }
    static void Select(Search& page, int index)
    {
        page.m_pEngineList->SetCurSel(index);
        // Called directly so that the page takes up the new selection without depending on a
        // notice from the list.
        page.OnSelChange();
    }
    // Joins the items with "|" and puts "*" after the default. The mark is found by comparing
    // texts, so two items with the default's address would both carry it.
    static std::string Items(Search& page)
    {
        std::string out;
        for (int i = 0; i < page.m_pEngineList->GetCount(); ++i)
        {
            CString text = page.m_pEngineList->GetText(i);
            out += (i ? "|" : "") + std::string(text) +
                   (text == page.m_pEngineList->m_strDefaultText ? "*" : "");
        }
        return out;
    }
    // A press on a button of the page's tool bar, by command.
    static void PressTool(Search& page, int command)
    {
        // A negative index means the tool bar has no button for the command.
        int i = page.m_toolbar.CommandToIndex(command);
        ASSERT_GE(i, 0);
        wxRect rc = page.m_toolbar.GetButtonRect(i);
        // Pressing the middle of the button's rectangle also tests how the tool bar maps a point
        // to a command.
        page.m_toolbar.Press(rc.x + rc.width / 2, rc.y + rc.height / 2);
    }
};

TEST_F(SearchPageTest, AddedAddressesGetTheirFirstNamesAndEscStoresNothing)
{
    // Filled while the dialog runs and compared after it closes, because the page windows are gone
    // by then.
    std::vector<std::string> seen;
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            dlg.ShowPage(PageSearch);
            Search& page = dlg.m_search;
            seen.push_back(Items(page));
            EXPECT_EQ(page.m_toolbar.GetButtons().size(), 3u);
            EXPECT_EQ(Text(page, Search::IDC_ENGINE_NAME), "");

            PressTool(page, Search::ID_ENGINE_ADD);
            // Adding the item already counts as a change, before any address is typed.
            EXPECT_TRUE(dlg.IsApplyEnabled());
            EditInPlace(page, "http://one.two.three/find?q=%s", WXK_RETURN);
            // OK is the default button, so an Enter that got past the editor would close the
            // dialog.
            EXPECT_TRUE(dlg.IsModal()) << "Enter ends the edit, not the dialog";
            seen.push_back(Text(page, Search::IDC_ENGINE_NAME));
            page.OnAdd();
            EditInPlace(page, "http://10.0.0.5/find?q=%s", WXK_RETURN);
            seen.push_back(Text(page, Search::IDC_ENGINE_NAME));
            page.OnAdd();
            EditInPlace(page, "local search %s", WXK_RETURN);
            seen.push_back(Text(page, Search::IDC_ENGINE_NAME));
            // Add and Esc: an empty item without an engine.
            page.OnAdd();
            // The typed address is dropped but the new item stays in the list with no text, which
            // is the lone "|" at the end of the expected items.
            EditInPlace(page, "http://never.stored.example/%s", WXK_ESCAPE);
            EXPECT_TRUE(dlg.IsModal()) << "Esc ends the edit, not the dialog";
            EXPECT_EQ(page.m_pEngineList->GetEditor(), nullptr);
            seen.push_back(Items(page));
            dlg.PressOk();
        });
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "http://harbour.example/find?q=%s|http://light.example/?s=%s*|"
                        "http://quay.example/search/%s",
                        "two", "10.0.0.5", "local search %s",
                        "http://harbour.example/find?q=%s|http://light.example/?s=%s*|"
                        "http://quay.example/search/%s|http://one.two.three/find?q=%s|"
                        "http://10.0.0.5/find?q=%s|local search %s|"}));
    // The list showed seven items but six engines are stored: the empty one is left out. The
    // default is still Lighthouse.
    EXPECT_EQ(Stored(), "Lighthouse: Harbour=http://harbour.example/find?q=%s "
                        "Lighthouse=http://light.example/?s=%s Quay=http://quay.example/search/%s "
                        "two=http://one.two.three/find?q=%s 10.0.0.5=http://10.0.0.5/find?q=%s "
                        "local search %s=local search %s");
}

TEST_F(SearchPageTest, TheDefaultFollowsItsEditedAddressAndRemovingItMakesTheFirstDefault)
{
    std::vector<std::string> seen;
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            dlg.ShowPage(PageSearch);
            Search& page = dlg.m_search;
            // Index 1 is Lighthouse, the default at the start, so the edit below changes the
            // default's own address.
            Select(page, 1);
            seen.push_back(Text(page, Search::IDC_ENGINE_NAME));
            PressTool(page, Search::ID_ENGINE_MODIFY);
            EditInPlace(page, "http://light.example/v2?s=%s", WXK_RETURN);
            // The star must move to the new address; a mark still holding the old text would match
            // no item.
            seen.push_back(Items(page));
            // Apply keeps the dialog open, so what it stored can be read before the later steps
            // change it again.
            dlg.PressApply();
            seen.push_back(Stored());
            // Renaming: a new name renames the selected engine; an empty one
            // changes nothing.
            Select(page, 2);
            Type(page, Search::IDC_ENGINE_NAME, "");
            Type(page, Search::IDC_ENGINE_NAME, "Wharf");
            // Removing the default: Apply makes the first engine the default.
            Select(page, 1);
            PressTool(page, Search::ID_ENGINE_REMOVE);
            // After a removal nothing is selected and the name field is empty; no neighbouring
            // item takes over the selection.
            EXPECT_EQ(page.m_pEngineList->GetCurSel(), -1);
            EXPECT_EQ(Text(page, Search::IDC_ENGINE_NAME), "");
            dlg.PressOk();
        });
    EXPECT_EQ(seen,
              (std::vector<std::string>{
                  "Lighthouse",
                  "http://harbour.example/find?q=%s|http://light.example/v2?s=%s*|"
                  "http://quay.example/search/%s",
                  "Lighthouse: Harbour=http://harbour.example/find?q=%s "
                  "Lighthouse=http://light.example/v2?s=%s Quay=http://quay.example/search/%s"}));
    // Lighthouse is gone, Quay has become Wharf, and Harbour, now first, is the default.
    EXPECT_EQ(Stored(), "Harbour: Harbour=http://harbour.example/find?q=%s "
                        "Wharf=http://quay.example/search/%s");
    // The shared list must agree with the stored one, since the running program reads it without
    // loading again.
    EXPECT_EQ(CSearchEngineList::Instance().m_strDefault, "Harbour");
}

// Regression: two engines of one name were accepted, and since the name is
// the registry value's name one of them was lost at the next start.
TEST_F(SearchPageTest, ADuplicateNameIsRefusedWithAMessageAndNothingIsStored)
{
    // Writes the shared list first, so that "before" is a known stored state to compare with.
    ASSERT_TRUE(CSearchEngineList::Instance().Save());
    const std::string before = Stored();
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            dlg.ShowPage(PageSearch);
            Search& page = dlg.m_search;
            Select(page, 2);
            // Differs from the existing Harbour only in case, so this also shows that names are
            // compared without regard to case.
            Type(page, Search::IDC_ENGINE_NAME, "harbour");
            dlg.PressOk();
            EXPECT_TRUE(dlg.IsModal());
            EXPECT_EQ(dlg.GetCurrentPage(), PageSearch);
            // The refused engine stays selected with the focus in its name field, ready for
            // correction.
            EXPECT_EQ(page.m_pEngineList->GetCurSel(), 2);
            EXPECT_TRUE(HasDialogFocus(&dlg, page.Control(Search::IDC_ENGINE_NAME)));
            EXPECT_EQ(m_boxes.size(), 1u);
            // Neither the stored list nor the shared one may change on a refusal.
            EXPECT_EQ(Stored(), before);
            EXPECT_EQ(CSearchEngineList::Instance().m_engines.size(), 3u);
            // A corrected name must let the same dialog close, so a refusal leaves no lasting
            // state behind.
            Type(page, Search::IDC_ENGINE_NAME, "Quayside");
            dlg.PressOk();
            EXPECT_FALSE(dlg.IsModal());
        });
    // Still one message: the second OK raised none. Its text must quote the name as it was typed.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("\"harbour\""), std::string::npos) << m_boxes[0];
    EXPECT_EQ(Stored(), "Lighthouse: Harbour=http://harbour.example/find?q=%s "
                        "Lighthouse=http://light.example/?s=%s "
                        "Quayside=http://quay.example/search/%s");
}

// Regression: "Set As Default" had no handler and did nothing.
TEST_F(SearchPageTest, SetAsDefaultMakesTheSelectedEngineTheDefault)
{
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            dlg.ShowPage(PageSearch);
            Search& page = dlg.m_search;
            // Without a selection the button does nothing.
            page.OnSetDefault();
            // Without a selection no change notice may go out either.
            EXPECT_FALSE(dlg.IsApplyEnabled());
            Select(page, 2);
            auto* button = dynamic_cast<wxButton*>(page.Control(Search::IDC_SET_DEFAULT));
            ASSERT_NE(button, nullptr);
            wxCommandEvent click(wxEVT_BUTTON, Search::IDC_SET_DEFAULT);
            click.SetEventObject(button);
            // Sends a real click event through the button instead of calling OnSetDefault, so the
            // test fails if the handler is not bound.
            button->GetEventHandler()->ProcessEvent(click);
            // The page marks its default by address; the stored default, checked below, is the
            // engine's name, Quay.
            EXPECT_EQ(page.m_pEngineList->m_strDefaultText, "http://quay.example/search/%s");
            EXPECT_TRUE(dlg.IsApplyEnabled());
            dlg.PressApply();
            // A successful apply turns the button off again.
            EXPECT_FALSE(dlg.IsApplyEnabled());
        });
    EXPECT_EQ(CSearchEngineList::Instance().m_strDefault, "Quay");
    CSearchEngineList list;
    // Loading into a second list shows that the choice was written out and not just kept in
    // memory.
    list.Load();
    EXPECT_EQ(list.m_strDefault, "Quay");
}
} // namespace
