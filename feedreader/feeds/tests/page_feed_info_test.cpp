/*
 * Checks how feeds are found in web pages and how blocked addresses are kept. FakePage runs its
 * HTML through the real ReadHtmlPage, so the Detect cases depend on that reader as well as on the
 * detection. The other tests call the reader, the anchor check and the address list directly, with
 * input chosen for its odd markup, spelling or repeats.
 */
#include "feedreader/feeds/blocked_address_list.h"
#include "feedreader/feeds/html_page.h"
#include "feedreader/feeds/page_feed_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// A page as the web view reports it, read here from HTML text.
class FakePage : public IFeedPage
{
public:
    explicit FakePage(const char* html) : m_html(html) { ReadHtmlPage(html, strlen(html), m_page); }
    bool HasDocument() const override { return true; }
    // Gives the whole text, head and markup included, which is what lets the XML cases be told by
    // their root element.
    CString GetBodyText() const override { return m_html.c_str(); }
    std::vector<CPageLink> GetLinkElements() const override { return m_page.m_links; }

private:
    std::string m_html;
    CHtmlPage m_page;
};
} // namespace

TEST(PageFeedInfo, DetectTellsFeedsFromPagesThatAnnounceThem)
{
    struct Case
    {
        const char* html;
        bool result;
        const char* kind;
        const char* address;
        bool isFeed;
    };
    // In the first two rows the link that stands first in the page gives the result. The Atom link
    // and the link without a type count for nothing. Where the page is itself a feed, the address
    // stays empty and the flag is set; an XML declaration alone is not enough, as the html row
    // shows.
    const Case cases[] = {
        {"<html><head><link rel=\"alternate\" type=\"application/rss+xml\" href=\"/news.rss\">"
         "<link rel=\"blogroll\" type=\"text/x-opml\" href=\"/roll.opml\"></head></html>",
         true, "news", "/news.rss", false},
        {"<html><head><link rel=\"Subscriptions\" type=\"TEXT/X-OPML\" href=\"/subs.opml\">"
         "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/news.rss\"></head></html>",
         true, "opml", "/subs.opml", false},
        {"<html><head><link rel=\"alternate\" type=\"application/atom+xml\" href=\"/a.xml\">"
         "<link rel=\"alternate\" href=\"/no-type.rss\"></head></html>",
         false, "", "", false},
        {"<?xml version=\"1.0\"?><rss version=\"2.0\"><channel/></rss>", true, "rss", "", true},
        {"<?xml version=\"1.0\"?><rdf:RDF></rdf:RDF>", true, "rdf", "", true},
        {"<?xml version=\"1.0\"?><feed></feed>", true, "atom", "", true},
        {"<?xml version=\"1.0\"?><opml></opml>", true, "opml", "", true},
        {"<?xml version=\"1.0\"?><html></html>", false, "", "", false},
    };
    for (const Case& c : cases)
    {
        CPageFeedInfo info;
        EXPECT_EQ(c.result, info.Detect(FakePage(c.html))) << c.html;
        EXPECT_EQ(CString(c.kind), info.m_strKind) << c.html;
        EXPECT_EQ(CString(c.address), info.m_strFeedUrl) << c.html;
        EXPECT_EQ(c.isFeed, info.m_bIsFeed) << c.html;
    }
}

TEST(HtmlPage, ReadsTitleLinksAndAnchorsInDocumentOrderFromBrokenMarkup)
{
    const char* html = "<title> Page </title><p><a href=\"one.rss\">1<div><a name=\"x\">"
                       "<link rel=alternate type=application/rss+xml href=feed.xml title=Feed>"
                       "<a href=\"two.xml?x=1\"></b></i></table>";
    CHtmlPage page;
    ASSERT_TRUE(ReadHtmlPage(html, strlen(html), page));
    EXPECT_EQ(CString("Page"), page.m_strTitle);
    ASSERT_EQ(1u, page.m_links.size());
    EXPECT_EQ(CString("feed.xml"), page.m_links[0].m_strHref);
    EXPECT_EQ(CString("Feed"), page.m_links[0].m_strTitle);
    // There are three a elements but two anchors: the one with a name and no href is left out.
    ASSERT_EQ(2u, page.m_anchors.size());
    EXPECT_EQ(CString("one.rss"), page.m_anchors[0]);
    EXPECT_EQ(CString("two.xml?x=1"), page.m_anchors[1]);

    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<div>";
    deep += "<a href=\"deep.rss\">";
    // None of the 100000 elements is closed, so a reader that recursed once per level would risk
    // exhausting the stack.
    EXPECT_TRUE(ReadHtmlPage(deep.data(), deep.size(), page));
}

TEST(HtmlPage, FeedLikeAnchorsAreJudgedByTheirPathOnly)
{
    // An rss in the host, the query or the fragment must not count. In the path it counts as a
    // folder name or an extension, and an upper-case extension is accepted too.
    const std::pair<const char*, bool> cases[] = {
        {"news.rss", true},
        {"archive.XML", true},
        {"/feeds/rss/latest", true},
        {"http://rss.example.net/page.html", false},
        {"page.html?format=rss", false},
        {"page.html#rss", false},
        {"http://host", false},
        {"index.html", false},
    };
    for (const auto& [href, feedLike] : cases)
        EXPECT_EQ(feedLike, IsFeedLikeAnchor(href)) << href;
}

TEST(BlockedAddressList, KeepsDuplicatesAndListsTheNewestFirst)
{
    CBlockedAddressList list;
    list.Add("http://127.0.0.1/popup");
    list.Add("http://127.0.0.1/popup");
    EXPECT_EQ(2, list.GetCount());
    for (int i = 0; i < 9; ++i)
        list.Add(("http://127.0.0.1/" + std::to_string(i)).c_str());
    EXPECT_EQ(11, list.GetCount());
    // Two popups and nine more make 11; the newest nine are 8 down to 0, while GetAll starts with
    // the oldest.
    std::vector<CString> newest = list.GetNewest(9);
    ASSERT_EQ(9u, newest.size());
    EXPECT_EQ(CString("http://127.0.0.1/8"), newest.front());
    EXPECT_EQ(CString("http://127.0.0.1/0"), newest.back());
    EXPECT_EQ(CString("http://127.0.0.1/popup"), list.GetAll().front());

    // Empty and null are refused and leave the count alone.
    EXPECT_FALSE(list.Add(""));
    EXPECT_FALSE(list.Add(nullptr));
    EXPECT_EQ(11, list.GetCount());
}
