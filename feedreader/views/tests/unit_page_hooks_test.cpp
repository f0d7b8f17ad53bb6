// The rules of the web view's page hooks on plain values: feed links, the
// addresses a page may hand over, the checking of the hooks' messages, the
// pop-up decision and the clock of a moving element.
#include "feedreader/views/web/page_hook_messages.h"
#include "feedreader/views/page_hooks.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>
#include <string>
#include <vector>

namespace
{
// Both attributes are compared whole and without regard to case: "ALTERNATE" counts, but
// "alternate feed" does not, although it contains the word.
TEST(PageHooksTest, OnlyAlternateAnchorsOfTheTwoFeedTypesAreFeedLinks)
{
    const struct
    {
        const char* rel;
        const char* type;
        int kind;
    } cases[] = {
        {"alternate", "application/rss+xml", 1},
        {"ALTERNATE", "Application/RSS+XML", 1},
        {"alternate", "application/opml+xml", 2},
        {"alternate", "application/atom+xml", 0},
        {"alternate", "", 0},
        {"", "application/rss+xml", 0},
        {"alternate feed", "application/rss+xml", 0},
        {"nofollow", "application/rss+xml", 0},
        {nullptr, "application/rss+xml", 0},
    };
    // A missing rel is replaced in the message, since a null pointer must not be streamed as text.
    for (const auto& c : cases)
        EXPECT_EQ(FeedLinkKind(c.rel, c.type), c.kind)
            << (c.rel ? c.rel : "(none)") << " / " << c.type;
}

TEST(PageHooksTest, AddressesLongerThan2048BytesOrWithControlCharactersAreRefused)
{
    // An encoded line break is ordinary text here. The bytes of the last letter lie above 0x7F and
    // would be negative in a signed char, so a plain "less than space" check would wrongly refuse
    // them.
    EXPECT_TRUE(IsAcceptablePageAddress("http://127.0.0.1/feed.xml?a=%0A&b=ü"));
    // Empty and null differ: an empty address is accepted, a null pointer is refused below.
    EXPECT_TRUE(IsAcceptablePageAddress(""));
    // The limit is inclusive: 2048 bytes pass and 2049 do not.
    EXPECT_TRUE(IsAcceptablePageAddress(std::string(2048, 'a').c_str()));
    EXPECT_FALSE(IsAcceptablePageAddress(std::string(2049, 'a').c_str()));
    EXPECT_FALSE(IsAcceptablePageAddress(nullptr));
    for (const char* bad :
         {"http://a/\nb", "http://a/\rb", "http://a/\tb", "http://a/\x1b[31m", "http://a/\x7f"})
        EXPECT_FALSE(IsAcceptablePageAddress(bad)) << bad;
}

TEST(PageHooksTest, AHookMessageIsTakenOnlyWithItsKindAndFieldsOfTheRightTypeAndSize)
{
    JSCContext* context = jsc_context_new();
    auto read = [context](const std::string& script)
    {
        // Without the parentheses, a leading brace would start a block and not an object. The -1
        // says that the script ends at its zero.
        JSCValue* value = jsc_context_evaluate(context, ("(" + script + ")").c_str(), -1);
        CPageHookMessage m = ReadPageHookMessage(value);
        // The evaluated value belongs to the caller and is released here. The message is used
        // afterwards, so its texts must not point into the value.
        g_object_unref(value);
        return m;
    };
    CPageHookMessage link =
        read("{kind: 'link', href: 'http://127.0.0.1/f.xml', rel: 'alternate', type: 't'}");
    EXPECT_EQ(link.kind, CPageHookMessage::Link);
    EXPECT_STREQ(link.strHref, "http://127.0.0.1/f.xml");
    EXPECT_STREQ(link.strRel, "alternate");
    EXPECT_STREQ(link.strType, "t");
    CPageHookMessage move = read("{kind: 'move', key: 'k:1', id: 'ad', hidden: true}");
    EXPECT_EQ(move.kind, CPageHookMessage::Move);
    EXPECT_STREQ(move.strKey, "k:1");
    EXPECT_STREQ(move.strId, "ad");
    EXPECT_TRUE(move.bHidden);
    // These two kinds carry no fields, so the kind alone makes them valid.
    EXPECT_EQ(read("{kind: 'unload'}").kind, CPageHookMessage::Unload);
    EXPECT_EQ(read("{kind: 'watch'}").kind, CPageHookMessage::Watch);

    // Each entry breaks one rule: not an object of the expected form, an unknown or non-text kind,
    // a missing field, a wrong type, a control character or too long a text. The long address has
    // 9 + 2040 = 2049 bytes, one over the limit. In the one with "\\n", the script turns the
    // escape into a real line break.
    for (const char* bad : {
             "'link'",
             "['link']",
             "{kind: 'open', href: 'http://a/'}",
             "{kind: 7}",
             "{href: 'http://a/', rel: '', type: ''}",
             "{kind: 'link', href: 'http://a/', rel: ''}",
             "{kind: 'link', href: 42, rel: '', type: ''}",
             "{kind: 'link', href: 'http://a/\\n', rel: '', type: ''}",
             "{kind: 'link', href: 'http://a/' + 'x'.repeat(2040), rel: '', type: ''}",
             "{kind: 'link', href: 'http://a/', rel: 'x'.repeat(5000), type: ''}",
             "{kind: 'move', key: 'k', id: 'ad', hidden: 'no'}",
             "{kind: 'move', key: 'k'.repeat(100), id: 'ad', hidden: false}",
             "{kind: 'move', key: 'k', id: {}, hidden: false}",
         })
        EXPECT_EQ(read(bad).kind, CPageHookMessage::None) << bad;
    // A null value is refused like a malformed one and needs no check by the caller.
    EXPECT_EQ(ReadPageHookMessage(nullptr).kind, CPageHookMessage::None);
    g_object_unref(context);
}

// A page that reported its progress, the pop-up killer on, no press.
CPopupContext LoadedPage()
{
    CPopupContext c;
    c.nProgressPercent = 100;
    // 100 s is beyond every time the table allows after a press, so a row that wants a recent
    // press must set its time as well as its flag.
    c.dSinceLeftDown = 100;
    c.dSinceRightDown = 100;
    return c;
}

TEST(PageHooksTest, APopupIsAllowedOnlySoonAfterAPressOrWhileThePageNeverReportedProgress)
{
    const struct
    {
        const char* name;
        void (*change)(CPopupContext&);
        // The two results are checked separately, since they vary independently: all four
        // combinations occur below.
        bool suppress;
        bool clear;
    } cases[] = {
        {"no press", [](CPopupContext&) {}, true, true},
        {"2 s after a press on text",
         [](CPopupContext& c)
         {
             // A press on text counts only briefly: 0.2 s is allowed below, 2 s is not.
             c.bLeftDown = true;
             c.dSinceLeftDown = 2;
         },
         true, true},
        {"2 s after a press on a link",
         [](CPopupContext& c)
         {
             // A link extends the time: 2 s still allows the pop-up and 4 s does not. Only this
             // longer time leaves bClear false; at 0.2 s the same press sets it.
             c.bLeftDown = c.bLinkAtClick = true;
             c.dSinceLeftDown = 2;
         },
         false, false},
        {"4 s after a press on a link",
         [](CPopupContext& c)
         {
             c.bLeftDown = c.bLinkAtClick = true;
             c.dSinceLeftDown = 4;
         },
         true, true},
        {"0.2 s after a press on text",
         [](CPopupContext& c)
         {
             c.bLeftDown = true;
             c.dSinceLeftDown = 0.2;
         },
         false, true},
        {"0.2 s after a press on a link",
         [](CPopupContext& c)
         {
             c.bLeftDown = c.bLinkAtClick = true;
             c.dSinceLeftDown = 0.2;
         },
         false, true},
        {"a used-up press on a link",
         [](CPopupContext& c)
         {
             // The left button flag stays unset, so a link and a recent time are not enough
             // without it.
             c.bLinkAtClick = true;
             c.dSinceLeftDown = 0.2;
         },
         true, true},
        {"5 s after a right press",
         [](CPopupContext& c)
         {
             // The limit for a right press lies between this row's 5 s, which passes, and the 6 s
             // of the next.
             c.bRightDown = true;
             c.dSinceRightDown = 5;
         },
         false, true},
        {"6 s after a right press",
         [](CPopupContext& c)
         {
             c.bRightDown = true;
             c.dSinceRightDown = 6;
         },
         true, true},
        {"never reported progress", [](CPopupContext& c) { c.nProgressPercent = -1; }, false, true},
        {"never reported progress, 2 s after a press on text",
         [](CPopupContext& c)
         {
             // Only -1 means that progress was never reported. The -10 in the row after this
             // counts as reported, and the pop-up is suppressed.
             c.nProgressPercent = -1;
             c.bLeftDown = true;
             c.dSinceLeftDown = 2;
         },
         false, true},
        {"unknown progress", [](CPopupContext& c) { c.nProgressPercent = -10; }, true, true},
        {"Ctrl", [](CPopupContext& c) { c.bCtrlDown = true; }, false, false},
        {"killer off", [](CPopupContext& c) { c.bPopupKiller = false; }, false, false},
        {"no clock", [](CPopupContext& c) { c.bHaveClock = false; }, false, true},
        {"closing", [](CPopupContext& c) { c.bClosing = true; }, true, false},
        {"closing, with Ctrl, killer off, just pressed",
         [](CPopupContext& c)
         {
             // Closing outranks everything that would otherwise allow the pop-up, so three such
             // reasons are set at once.
             c.bClosing = c.bCtrlDown = c.bLeftDown = true;
             c.bPopupKiller = false;
             c.dSinceLeftDown = 0;
         },
         true, false},
    };
    for (const auto& c : cases)
    {
        CPopupContext context = LoadedPage();
        c.change(context);
        CPopupDecision d = DecidePopup(context);
        EXPECT_EQ(d.bSuppress, c.suppress) << c.name;
        EXPECT_EQ(d.bClear, c.clear) << c.name;
    }
}

TEST(PageHooksTest, AnElementStillMovingOneToTwoSecondsAfterItsFirstMoveIsHiddenOnce)
{
    // Moves at the given seconds; the moves that hide it.
    const struct
    {
        const char* name;
        std::vector<double> moves;
        // One entry for each move, at the same index. In the second row the moves come 0.1, 0.5
        // and 0.9 s after the first, all too early, and the one at 1.2 s hides the element.
        std::vector<bool> hides;
    } cases[] = {
        {"again after 1.5 s", {10, 11.5}, {false, true}},
        {"often in the first second, then at 1.2 s",
         {10, 10.1, 10.5, 10.9, 11.2},
         {false, false, false, false, true}},
        {"at exactly 1 s and 2 s", {10, 11}, {false, true}},
        {"at exactly 2 s", {10, 12}, {false, true}},
        // After 3 s the move stops the clock and the next one starts it
        // again (were it started by the move at 3 s, 14 would hide it).
        {"again only after 3 s", {10, 13, 14, 15.5}, {false, false, false, true}},
        {"hidden once only", {10, 11.5, 11.6, 20, 21.5}, {false, true, false, false, false}},
    };
    for (const auto& c : cases)
    {
        // The clock lives through all moves of a row, because each result depends on the earlier
        // ones, but it is new for the next row.
        CMoveClock clock;
        for (size_t i = 0; i < c.moves.size(); ++i)
            EXPECT_EQ(OnElementMoved(clock, c.moves[i], false), c.hides[i]) << c.name << " #" << i;
    }

    // An element its page hid already is left as it is; its clock goes on.
    CMoveClock clock;
    EXPECT_FALSE(OnElementMoved(clock, 10, false));
    // This move is 1.5 s after the first and would hide the element if the page had not done so.
    EXPECT_FALSE(OnElementMoved(clock, 11.5, true));
    EXPECT_FALSE(clock.bHidden);
    // 11.8 is 1.8 s after the first move. Had the move at 11.5 restarted the clock, only 0.3 s
    // would have passed and nothing would be hidden.
    EXPECT_TRUE(OnElementMoved(clock, 11.8, false));
}
} // namespace
