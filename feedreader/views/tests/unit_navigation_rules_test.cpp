// The web view's decisions on plain values: where a navigation goes and
// the progress percentage.
#include "feedreader/views/navigation_rules.h"

#include <gtest/gtest.h>

namespace
{
// A left click on a link of an ordinary page 0.1 s ago, with the host
// asking for new windows.
CNavigationRequest ClickedLink()
{
    // Fields left alone keep the defaults of CNavigationRequest. The table below needs those to
    // mean a top frame, no post and no reading pane, because its rows switch these one at a time.
    CNavigationRequest r;
    r.strCurrent = "http://127.0.0.1/page.html";
    r.strTarget = "http://127.0.0.1/other.html";
    r.bAlwaysNewWindow = true;
    r.bLeftDown = true;
    // This lies inside the time a click counts for; the table expects 0.3 s to be too late
    // already.
    r.dSecondsSinceLeftDown = 0.1;
    return r;
}

// The unchanged request must open a tab first, otherwise the rows expecting Proceed would prove
// nothing about the condition they change.
TEST(NavigationRulesTest, AClickedLinkOpensInANewTabOnlyWhenEveryConditionHolds)
{
    EXPECT_EQ(DecideNavigation(ClickedLink()), ENavigation::OpenInNewTab);

    struct
    {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so a row can only work
        // on the request it is handed.
        void (*change)(CNavigationRequest&);
        ENavigation expected;
    } cases[] = {
        {"left Alt", [](CNavigationRequest& r) { r.bAltDown = true; }, ENavigation::Proceed},
        {"a form", [](CNavigationRequest& r) { r.bPost = true; }, ENavigation::Proceed},
        {"a frame", [](CNavigationRequest& r) { r.bTopFrame = false; }, ENavigation::Proceed},
        {"0.3 s after the click", [](CNavigationRequest& r) { r.dSecondsSinceLeftDown = 0.3; },
         ENavigation::Proceed},
        {"no click", [](CNavigationRequest& r) { r.bLeftDown = false; }, ENavigation::Proceed},
        {"option off", [](CNavigationRequest& r) { r.bAlwaysNewWindow = false; },
         ENavigation::Proceed},
        {"script address", [](CNavigationRequest& r) { r.strTarget = "JavaScript:void(0)"; },
         ENavigation::Proceed},
        {"reading pane", [](CNavigationRequest& r) { r.bReadingPane = true; },
         ENavigation::Proceed},
        {"same page, other place",
         [](CNavigationRequest& r) { r.strTarget = "HTTP://127.0.0.1/page.html#part"; },
         ENavigation::Proceed},
        {"from a place of the page",
         [](CNavigationRequest& r)
         {
             // Both addresses carry a fragment here, while the row above has one on the target
             // alone. The comparison must therefore drop it on both sides.
             r.strCurrent = "http://127.0.0.1/other.html#top";
             r.strTarget = "http://127.0.0.1/other.html#end";
         },
         ENavigation::Proceed},
        {"blank page, idle", [](CNavigationRequest& r) { r.strCurrent = "about:blank"; },
         ENavigation::Proceed},
        {"empty page, idle", [](CNavigationRequest& r) { r.strCurrent = ""; },
         ENavigation::Proceed},
        {"blank page, busy",
         [](CNavigationRequest& r)
         {
             r.strCurrent = "about:blank";
             // Being busy is what separates this row from the idle blank page above, which
             // proceeds.
             r.bBusy = true;
         },
         ENavigation::OpenInNewTab},
        {"handled feed link",
         [](CNavigationRequest& r)
         {
             r.bFeedLinkHandled = true;
             // The flag comes with the address it was set for, so the row describes this very link
             // as handled.
             r.strLastFeedLink = r.strTarget;
         },
         ENavigation::Cancel},
        {"handled feed link, reading pane",
         [](CNavigationRequest& r)
         {
             // The reading pane outranks the handled feed link: the same two fields without it
             // give Cancel.
             r.bReadingPane = true;
             r.bFeedLinkHandled = true;
             r.strLastFeedLink = r.strTarget;
         },
         ENavigation::Proceed},
    };
    for (const auto& c : cases)
    {
        // A new request for each row keeps one row's change out of the next.
        CNavigationRequest r = ClickedLink();
        c.change(r);
        EXPECT_EQ(DecideNavigation(r), c.expected) << c.name;
    }
}

TEST(NavigationRulesTest, ProgressIsAPercentageOfAMaximumOfAtLeastAHundred)
{
    // The value -10 stands for no usable percentage: 10 of 50 has too small a maximum, -1 is
    // negative, and 5 of 0 would divide by zero. 3000 of 1000 is capped at 100 instead of giving
    // 300.
    struct
    {
        long progress, maximum;
        int percent;
    } cases[] = {{500, 1000, 50}, {3000, 1000, 100}, {0, 1000, 0},   {10, 50, -10},
                 {-1, 1000, -10}, {5, 0, -10},       {199, 199, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPercent(c.progress, c.maximum), c.percent)
            << c.progress << "/" << c.maximum;
}
} // namespace
