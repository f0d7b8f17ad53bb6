/*
 * Pins down how the XML data lists of channels and headlines are written and read. The first test
 * fixes the exact output text and feeds it back through FromXml, the second gives the reader
 * irregular but usable input, and the third gives it texts that must leave the list unchanged. Two
 * helpers turn the base pointers in Items into the concrete item kinds.
 */
#include "feedreader/plugin/xml_data_list.h"

#include <gtest/gtest.h>

namespace
{

// The list keeps ownership of the item. The cast gives null when the item at that index is of the
// other kind.
CXmlHeadlineData* Headline(const CXmlDataList& list, size_t i)
{
    return dynamic_cast<CXmlHeadlineData*>(list.Items.at(i).get());
}

CXmlChannelData* Channel(const CXmlDataList& list, size_t i)
{
    return dynamic_cast<CXmlChannelData*>(list.Items.at(i).get());
}

} // namespace

TEST(XmlDataListTest, ListsWriteTheExactTextFormAndReadItBack)
{
    CXmlDataList empty;
    empty.SetSource("headline");
    EXPECT_STREQ("<data source=\"headline\"></data>", empty.ToXml());
    CXmlDataList emptyBack;
    emptyBack.FromXml(empty.ToXml());
    EXPECT_TRUE(emptyBack.Items.empty());
    EXPECT_STREQ("headline", emptyBack.Source);

    CXmlDataList channels;
    channels.SetSource("channel");
    auto channel = std::make_unique<CXmlChannelData>();
    channel->ChannelID = 17;
    channels.Items.push_back(std::move(channel));
    // No line break follows the opening data tag, but each element inside ends in \r\n. IsGroup is
    // written as 0 although it was never set here.
    EXPECT_STREQ("<data source=\"channel\"><channel>\r\n<ChannelID>17</ChannelID>\r\n"
                 "<IsGroup>0</IsGroup>\r\n</channel>\r\n</data>",
                 channels.ToXml());

    CXmlDataList headlines;
    headlines.SetSource("headline");
    for (int id : {4711, -3})
    {
        auto item = std::make_unique<CXmlHeadlineData>();
        item->ChannelID = 17;
        item->ItemID = id;
        headlines.Items.push_back(std::move(item));
    }
    CString text = headlines.ToXml();
    EXPECT_STREQ("<data source=\"headline\"><headline>\r\n<ChannelID>17</ChannelID>\r\n"
                 "<ItemID>4711</ItemID>\r\n</headline>\r\n<headline>\r\n<ChannelID>17</ChannelID>"
                 "\r\n<ItemID>-3</ItemID>\r\n</headline>\r\n</data>",
                 text);
    // Reading into a list that holds references appends to them.
    headlines.FromXml(text);
    // Two items were already there and two are read, so indices 2 and 3 are the ones that came
    // from the text.
    ASSERT_EQ(4u, headlines.Items.size());
    EXPECT_EQ(4711, Headline(headlines, 2)->ItemID);
    EXPECT_EQ(-3, Headline(headlines, 3)->ItemID);
}

TEST(XmlDataListTest, TheReaderIsLenientAboutNumbersNamesAndLayout)
{
    CXmlDataList list;
    list.FromXml(
        "<?xml version=\"1.0\"?>\n<data  source = \"CHANNEL\" >"
        "<channel><IsGroup>2</IsGroup><ChannelID>12abc</ChannelID><Extra>9</Extra></channel>"
        "<Headline><ChannelID>5</ChannelID></Headline>"
        "<headline><ChannelID> +7</ChannelID><ChannelID>8</ChannelID></headline>"
        "<channel><ChannelID>x</ChannelID><IsGroup>0</IsGroup></channel>"
        "</data><data source=\"headline\"><headline/></data>");
    EXPECT_TRUE(list.IsSource("channel"));
    // The first data element has four children; without the capital "Headline" three remain, so
    // the headline in the second data element is not read either.
    ASSERT_EQ(3u, list.Items.size());
    EXPECT_EQ(12, Channel(list, 0)->ChannelID);
    EXPECT_TRUE(Channel(list, 0)->IsGroup);
    // A capital "Headline" is passed over; a missing ItemID keeps 0, a
    // repeated ChannelID takes the last.
    EXPECT_EQ(8, Headline(list, 1)->ChannelID);
    EXPECT_EQ(0, Headline(list, 1)->ItemID);
    // "x" has no leading digits and reads as 0, whereas "12abc" above gives 12.
    EXPECT_EQ(0, Channel(list, 2)->ChannelID);
    EXPECT_FALSE(Channel(list, 2)->IsGroup);

    // Leading blanks and one sign are accepted, reading stops at the first other character, and
    // values beyond 32 bits stop at the nearest limit.
    struct
    {
        const char* text;
        int32_t value;
    } numbers[] = {{"  -42x", -42},
                   {"", 0},
                   {"--1", 0},
                   {"99999999999", INT32_MAX},
                   {"-99999999999", INT32_MIN},
                   {"\n 7", 7}};
    for (const auto& c : numbers)
        EXPECT_EQ(c.value, XmlDataNumber(c.text)) << c.text;
}

TEST(XmlDataListTest, TextWithoutAWellFormedDataElementLeavesTheListAsItWas)
{
    CXmlDataList list;
    list.SetSource("headline");
    // The list type is spelled out because string literals and nullptr have no common type to
    // deduce. The unclosed element shows that its source "x" is not stored before the whole
    // element has been read.
    for (const char* text :
         std::initializer_list<const char*>{"", "plain words", "<other source=\"channel\"/>",
                                            "<data source=\"x\"><headline>", nullptr})
    {
        list.FromXml(text);
        EXPECT_STREQ("headline", list.Source);
        EXPECT_TRUE(list.Items.empty());
    }
    // Entities in the source are resolved.
    list.FromXml("<data source=\"a&amp;b\"/>");
    EXPECT_STREQ("a&b", list.Source);

    CXmlHeadlineData one;
    one.FromXml("<data><headline><ItemID>3</ItemID></headline></data>");
    EXPECT_EQ(0, one.ItemID); // not a top-level element
    one.FromXml("<headline><ItemID>3</ItemID></headline>");
    EXPECT_EQ(3, one.ItemID);
}
