/*
 * Two functions on plain values: the first matching rule settles a navigation, so the order of
 * tests matters, and progress becomes a whole percentage.
 */
#include "feedreader/views/navigation_rules.h"

#include <strings.h>

namespace
{
// The address without its fragment (the part from the first "#").
CString WithoutFragment(const CString& address)
{
    int hash = address.Find('#');
    return hash < 0 ? address : address.Left(hash);
}
} // namespace

ENavigation DecideNavigation(const CNavigationRequest& r)
{
    if (r.bReadingPane) return ENavigation::Proceed;
    // Tested before the click rules, so a handled feed link is cancelled even when new tabs are
    // off.
    if (r.bFeedLinkHandled && r.strTarget == r.strLastFeedLink) return ENavigation::Cancel;
    // The click window is half-open: at exactly 0.3 seconds the navigation stays in place.
    if (strncasecmp(r.strTarget.GetString(), "javascript:", 11) == 0 || r.bPost || !r.bTopFrame ||
        !r.bAlwaysNewWindow || r.bAltDown || !r.bLeftDown || r.dSecondsSinceLeftDown < 0 ||
        r.dSecondsSinceLeftDown >= 0.3)
        return ENavigation::Proceed;
    // A jump inside the page shown stays in place.
    if (WithoutFragment(r.strCurrent).CompareNoCase(WithoutFragment(r.strTarget)) == 0)
        return ENavigation::Proceed;
    if (r.strCurrent.IsEmpty() || r.strCurrent.CompareNoCase("about:blank") == 0)
        return r.bBusy ? ENavigation::OpenInNewTab : ENavigation::Proceed;
    return ENavigation::OpenInNewTab;
}

int ProgressPercent(long nProgress, long nMaximum)
{
    if (nMaximum <= 0 || nProgress < 0 || nMaximum / 100 <= 0) return -10;
    // Dividing first avoids overflow but rounds the divisor down: 150 of 199 gives 150 / 1 = 150,
    // hence the cap.
    long percent = nProgress / (nMaximum / 100);
    return percent > 100 ? 100 : (int)percent;
}
