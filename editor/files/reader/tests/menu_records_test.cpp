/*
 * Loads diagram text with menu, button grid and style records, then checks the lists the document
 * holds. One path goes through EmptiedDocLoad::Load and looks at limits, defaults and renamed
 * entries. The other goes through Open and Save, which run the same serializer in both directions,
 * so a saved text can be loaded again and compared with the next save.
 */
#include "editor/files/writer/diagram_save.h"
#include "editor/model/styles/styles_library.h"

#include "editor/files/tests/doc_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Flattens the list to one string per category, "name: item item", so that order, grouping and
// content are compared in a single equality check.
std::vector<std::string> Menu(const CStyleCategoryList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const CStyleCategory& c = list.GetAt(i);
        std::string line = std::string(c.m_strName) + ":";
        for (int k = 0; k < c.GetCount(); ++k)
            line += std::string(" ") + (const char*)c.GetName(k);
        out.push_back(line);
    }
    return out;
}

// Builds one Row line with the names s<from> up to s<from + count - 1>; Row(0, 2) gives Row "s0",
// "s1" and a line end.
std::string Row(int from, int count)
{
    std::string line = "Row ";
    for (int i = from; i < from + count; ++i)
        line += (i > from ? ", \"s" : "\"s") + std::to_string(i) + "\"";
    return line + "\r\n";
}

// Runs the serializer directly on an archive made from the text. Only a CUserException turns into
// false; another exception type would leave the helper.
bool Open(EmptiedDocLoad& d, const std::string& text)
{
    try
    {
        CMemArchive ar(text);
        SerializeZarnDoc(*d.doc, ar);
        return true;
    }
    catch (const CUserException&)
    {
        return false;
    }
}

// Renumbers the document before writing, so this changes its ids. Two saves can then be compared
// as text.
std::string Save(CZarnDoc& doc)
{
    doc.RenumberIDs(0);
    CMemArchive ar;
    SerializeZarnDoc(doc, ar);
    return ar.GetData();
}

// There is no menu record here, so the menu the test expects has to come from the styles: A has no
// category, B is in "Round" and L is a label.
const char* const kStyles =
    "FigureSymbol \"box\"\r\n{\r\nFill\r\n{\r\nRect 0,0,1000,1000\r\n}\r\n}"
    "\r\nFigureStyle \"A\"\r\n{\r\nSymbol \"box\"\r\nHasButton TRUE\r\n}\r\n"
    "FigureStyle \"B\"\r\n{\r\nSymbol \"box\"\r\nCategory \"Round\"\r\nHasButton TRUE\r\n}\r\n"
    "FigureStyle \"L\"\r\n{\r\nSymbol \"box\"\r\nLabel TRUE\r\n}\r\n"
    "ConnectorStyle \"C\"\r\n{\r\n}\r\n";
} // namespace

TEST(MenuRecords, SubmenusRowsAndTheirLimits)
{
    EmptiedDocLoad a;
    ASSERT_TRUE(a.Load(DiagramText("5.07", "FigureMenu\r\n{\r\n"
                                           "Submenu \"one\"\r\n{\r\nColumns 3\r\n" +
                                               Row(0, 60) +
                                               "}\r\nSubmenu \"two\"\r\n{\r\n}\r\n"
                                               "Submenu \"three\"\r\n{\r\nItemWidth 40\r\n}\r\n"
                                               "}\r\n")));
    const CStyleCategoryList& menu = a.doc->m_figMenu;
    ASSERT_EQ(3, menu.GetCount());
    EXPECT_STREQ("one", menu.GetAt(0).m_strName);
    // Of the 60 names s0 to s59 only the first 51 stay, so the last one is s50. The cut gives no
    // message, as the empty call list below shows.
    EXPECT_EQ(51, menu.GetAt(0).GetCount());
    EXPECT_STREQ("s50", menu.GetAt(0).GetName(50));
    EXPECT_EQ(3, menu.GetAt(0).m_nColumns);
    EXPECT_EQ(5, menu.GetAt(1).m_nColumns); // the figure preset
    EXPECT_EQ(40, menu.GetAt(2).m_nCellWidth);
    EXPECT_EQ(18, menu.GetAt(2).m_nCellHeight);
    EXPECT_TRUE(a.ui.calls.empty());
}

TEST(MenuRecords, ButtonGridsKeepTheirResetValuesForBadLinesAndRenameOldNames)
{
    EmptiedDocLoad a;
    // Row already starts with "Row ", which is four characters; substr(4) drops them because the
    // literal before it supplies the keyword.
    ASSERT_TRUE(a.Load(DiagramText("5.05", "LabelButtons\r\n{\r\nBtnHeight 10\r\n"
                                           "Row \"Swim Lanes (3)\", \"x\"\r\n}\r\n"
                                           "ConnectorButtons\r\n{\r\nColumns 4\r\nBtnHeight 24\r\n"
                                           "Row " +
                                               Row(0, 250).substr(4) + "}\r\n")));
    const CStyleButtonList& labels = a.doc->m_lblButtons;
    // The height of 10 is refused with one message and the list keeps 32, while the Row line after
    // it is still read.
    EXPECT_EQ(32, labels.m_nButtonHeight);
    EXPECT_EQ(1, labels.m_nColumns);
    ASSERT_EQ(2, labels.GetCount());
    EXPECT_STREQ("Partition 1x3", labels.GetName(0));
    // The 250 names are cut to 200 without a message of their own; the single call counted below
    // belongs to the height.
    EXPECT_EQ(200, a.doc->m_conButtons.GetCount());
    EXPECT_EQ(24, a.doc->m_conButtons.m_nButtonHeight);
    EXPECT_EQ(4, a.doc->m_conButtons.m_nColumns);
    EXPECT_EQ(1u, a.ui.calls.size()); // the bad height
}

TEST(MenuRecords, MenusAndButtonsSurviveASaveAndTheRestoreCopyOnlyWhenItDiffers)
{
    EmptiedDocLoad first;
    ASSERT_TRUE(Open(first, DiagramText("5.07", kStyles)));
    // The named category comes before the one for uncategorised styles, and the label style L does
    // not appear in the figure menu.
    EXPECT_EQ((std::vector<std::string>{"Round: B", "(no category): A"}),
              Menu(first.doc->m_figMenu));
    // After the backup the restore copy equals the current layout, so the save leaves the
    // ButtonsRestore records out.
    first.doc->BackupStyleBarLayout();
    const std::string unchanged = Save(*first.doc);
    EXPECT_EQ(std::string::npos, unchanged.find("ButtonsRestore"));
    EXPECT_NE(std::string::npos, unchanged.find("\r\nFigureMenu\r\n{\r\n  Submenu \"Round\"\r\n"));

    CFigStylesLibrary* figs = first.doc->GetFigStyles();
    // Swapping A and B changes only the figure buttons, so that list alone gets a restore record.
    // The second document must then show B first in the current list and A first in the restore
    // list.
    ASSERT_TRUE(first.doc->SwapFigStyleButtons(figs->FindByName("A"), figs->FindByName("B")));
    const std::string saved1 = Save(*first.doc);
    EXPECT_NE(std::string::npos, saved1.find("FigureButtonsRestore"));
    EXPECT_EQ(std::string::npos, saved1.find("LabelButtonsRestore"));

    EmptiedDocLoad second;
    ASSERT_TRUE(Open(second, saved1));
    EXPECT_TRUE(second.ui.calls.empty()) << second.ui.calls[0].text;
    EXPECT_EQ(Menu(first.doc->m_figMenu), Menu(second.doc->m_figMenu));
    EXPECT_STREQ("B", second.doc->m_figButtons.GetName(0));
    EXPECT_STREQ("A", second.doc->m_figButtonsRestore.GetName(0));
    // Saving the reloaded document must give the same text again, which also catches a record that
    // is written but not read back.
    EXPECT_EQ(saved1, Save(*second.doc));
}
