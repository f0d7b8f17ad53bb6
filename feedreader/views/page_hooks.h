// The rules of the hooks a web view puts into its pages, on plain values so
// that each can be checked without a browser: which anchors declare a feed,
// which addresses a page may hand over, whether a new window the page opens
// is one the user asked for, and when an element that keeps moving is
// hidden. CAutoDiscoverNews keeps the feed link clicked last and hands it
// to the plug-in window.
#pragma once

#include "platform/base/cstring.h"

// 1 when rel is "alternate" and type "application/rss+xml", 2 when rel is
// "alternate" and type "application/opml+xml" (any case); 0 otherwise.
int FeedLinkKind(const char* pszRel, const char* pszType);

// What the pop-up decision looks at when a page opens a new window.
struct CPopupContext
{
    bool bClosing = false;     // the view's window is destroyed
    bool bPopupKiller = true;  // the host option "Web EnablePopupKiller"
    bool bCtrlDown = false;    // the user forces the window with Ctrl
    bool bHaveClock = true;    // the times below could be measured
    double dSinceLeftDown = 0; // seconds since the last left press in the page
    double dSinceRightDown = 0;
    bool bLeftDown = false; // a press seen and not yet used up
    bool bRightDown = false;
    bool bLinkAtClick = false; // the last left press was on a link
    int nProgressPercent = -1; // -1 while the page never reported progress
};

struct CPopupDecision
{
    bool bSuppress = false;
    // The presses are used up (the view clears its left and right flags).
    bool bClear = false;
};

// A page gets its new window within 0.3 s of a left press anywhere, within
// 4 s of a left press on a link, within 5 s of a right press, and while it
// never reported progress; Ctrl always gets it, a closing view never.
CPopupDecision DecidePopup(const CPopupContext& context);

// The clock of one moving element: started by its first move, it counts
// the moves of the first second; an element still moving between one and
// two seconds after the start is hidden (once); after two seconds the next
// move starts the clock again.
struct CMoveClock
{
    double dStart = 0;    // seconds, when the clock started
    int nMoveCount = 0;   // 0 while the clock is not running
    bool bHidden = false; // this element was hidden: further moves are ignored
};

// One move of the element at dNow (seconds); bAlreadyHidden: its style
// already makes it invisible. True when the element is to be hidden and
// emptied now.
bool OnElementMoved(CMoveClock& clock, double dNow, bool bAlreadyHidden);

// The feed-link check of a web view: a left press on an anchor that
// declares an RSS or OPML alternate is offered to the plug-in window
// (2040 with 1 or 2 and the address), which answers 1 when it takes the
// link over; the navigation to that address is then cancelled.
class CAutoDiscoverNews
{
public:
    // The anchor under a left press, by its href, rel and type.
    void CheckFeedLink(const char* pszHref, const char* pszRel, const char* pszType);
    // The plug-in took this very address over at the last press.
    bool IsHandledFeedLink(const char* pszAddress) const;

    CString m_strLastFeedLink;
    bool m_bFeedLinkHandled = false;
};
