// The decisions a web view takes without its browser: where a navigation
// goes (in place, cancelled, or into a new tab) and the progress percentage
// of the page. The view gathers what the browser reports about a navigation
// (its target, method, frame, the click that caused it) into a request and
// acts on the answer, so every rule can be checked on plain values.
#pragma once

#include "platform/base/cstring.h"

enum class ENavigation
{
    Proceed,      // the navigation goes on in the view
    Cancel,       // nothing happens
    OpenInNewTab, // the target opens in a new tab; the view stays where it is
};

struct CNavigationRequest
{
    CString strTarget;  // the address the view is asked to go to
    CString strCurrent; // the address the view shows now
    bool bReadingPane = false;
    // The feed link the page hooks handled last, and whether they did.
    bool bFeedLinkHandled = false;
    CString strLastFeedLink;
    bool bPost = false;            // the request carries a body (a form)
    bool bTopFrame = true;         // the page itself navigates, not one of its frames
    bool bAlwaysNewWindow = false; // the host option "Web AlwaysNewWindow"
    bool bAltDown = false;
    // A left click in the page was seen and not yet consumed, and the
    // seconds since it (negative when unknown).
    bool bLeftDown = false;
    double dSecondsSinceLeftDown = -1;
    bool bBusy = false; // the view is still loading its page
};

// Links clicked in a tab view open in new tabs when the host asks for it:
// only a top-level GET navigation within 0.3 s of a left click, without Alt,
// to another page than the one shown. A fresh tab (empty or "about:blank")
// follows its first link in place unless it is still loading.
ENavigation DecideNavigation(const CNavigationRequest& request);

// The progress of a page in percent from the browser's position and
// maximum: -10 when the maximum is not positive, the position negative or
// the maximum below 100; else position / (maximum / 100), at most 100.
int ProgressPercent(long nProgress, long nMaximum);
