/*
 * Checks how CInfoMap merges values, writes its entries as an XML text and reads that text back.
 * Set and FromXml both add to the entries already held, while Get answers an empty string for a
 * missing key.
 */
#include "feedreader/store/info_map.h"

#include <gtest/gtest.h>

TEST(InfoMap, TextListsEntriesInKeyOrderOneElementPerLine)
{
    CInfoMap map;
    EXPECT_EQ(map.ToXml(), "") << "an empty map has no text at all";
    map.Set("LM", "Sat, 01 Jan 2005 10:00:00 GMT");
    // ET is set after LM and still comes first in the text, so the order follows the keys and not
    // the calls.
    map.Set("ET", "\"abc\"");
    EXPECT_EQ(std::string(map.ToXml()),
              "<Info>\n<ET>\"abc\"</ET>\n<LM>Sat, 01 Jan 2005 10:00:00 GMT</LM>\n</Info>\n");
}

TEST(InfoMap, AnEmptyValueNeverReplacesAStoredOne)
{
    CInfoMap map;
    map.Set("ET", "x");
    map.Set("ET", "");
    map.Set("ET", nullptr);
    EXPECT_EQ(map.Get("ET"), "x");
    map.Set("ET", "y");
    EXPECT_EQ(map.Get("ET"), "y");
    EXPECT_EQ(map.Get("LM"), "");
    EXPECT_EQ(map.Get("et"), "") << "keys are case sensitive";
}

TEST(InfoMap, ValuesWithMarkupAndBlanksSurviveTheRoundTrip)
{
    CInfoMap map;
    map.Set("FeedUrl", "http://example.com/a?b=1&c=<2>");
    map.Set("FeedID", "  spaced & \"quoted\" 'x'  ");
    map.Set("ET", "W/\"caf\xC3\xA9\"");
    CInfoMap back;
    back.FromXml(map.ToXml());
    EXPECT_EQ(back.GetEntries(), map.GetEntries());
}

TEST(InfoMap, FromXmlAddsToWhatIsThereAndIgnoresForeignOrBrokenText)
{
    CInfoMap map;
    map.Set("LM", "old");
    map.FromXml("<Info><ET>new</ET></Info>");
    EXPECT_EQ(map.Get("LM"), "old");
    EXPECT_EQ(map.Get("ET"), "new");

    for (const char* text :
         {"", "<Other><ET>z</ET></Other>", "<Info><ET>unclosed", "not xml at all"})
    {
        // A fresh map for each text shows that broken input leaves nothing behind, not even the ET
        // entry that was begun in the unclosed case.
        CInfoMap m;
        m.FromXml(text);
        EXPECT_TRUE(m.IsEmpty()) << text;
    }
    map.FromXml(nullptr);
    EXPECT_EQ(map.Get("ET"), "new");
    map.Clear();
    EXPECT_TRUE(map.IsEmpty());
}
