/*
 * Judges feed links, new windows and moving elements from plain values. FeedLinkKind and
 * DecidePopup keep no state, while OnElementMoved advances a clock that the caller holds for each
 * element. CheckFeedLink must run at the press, before IsHandledFeedLink is asked about the
 * navigation.
 */
#include "feedreader/views/page_hooks.h"

#include "feedreader/engine/reader_link.h"
#include "feedreader/plugin/tidewell.h"
#include "platform/ui/messages/window_messages.h"

#include <cstring>
#include <strings.h>

int FeedLinkKind(const char* pszRel, const char* pszType)
{
    if (!pszRel || !pszType || strcasecmp(pszRel, "alternate") != 0) return 0;
    if (strcasecmp(pszType, "application/rss+xml") == 0) return 1;
    if (strcasecmp(pszType, "application/opml+xml") == 0) return 2;
    return 0;
}

CPopupDecision DecidePopup(const CPopupContext& c)
{
    constexpr CPopupDecision kSuppress{true, false}, kAllow{false, false};
    constexpr CPopupDecision kClearAllow{false, true}, kClearSuppress{true, true};
    if (c.bClosing) return kSuppress;
    if (!c.bPopupKiller || c.bCtrlDown) return kAllow;
    if (!c.bHaveClock) return kClearAllow;
    const double tL = c.dSinceLeftDown, tR = c.dSinceRightDown;
    // A click on a link may take a while to open its window.
    if (0.3 < tL && tL < 4 && c.bLeftDown && c.bLinkAtClick) return kAllow;
    if (c.bLeftDown && (tL <= 0.3 || c.nProgressPercent == -1)) return kClearAllow;
    // The page's own context menu.
    if (c.bRightDown && tR <= 5) return kClearAllow;
    if (c.nProgressPercent == -1) return kClearAllow;
    return kClearSuppress;
}

bool OnElementMoved(CMoveClock& clock, double dNow, bool bAlreadyHidden)
{
    if (clock.bHidden) return false;
    if (clock.nMoveCount == 0)
    {
        clock.dStart = dNow;
        clock.nMoveCount = 1;
        return false;
    }
    // Moves at 10.0, 10.5 and 11.2 s start the clock, raise the count to 2 and, at t = 1.2, hide
    // the element.
    double t = dNow - clock.dStart;
    if (t < 1)
    {
        ++clock.nMoveCount;
        return false;
    }
    if (t > 2)
    {
        clock.dStart = 0;
        clock.nMoveCount = 0;
        return false;
    }
    if (bAlreadyHidden) return false;
    clock.dStart = 0;
    clock.nMoveCount = 0;
    clock.bHidden = true;
    return true;
}

void CAutoDiscoverNews::CheckFeedLink(const char* pszHref, const char* pszRel, const char* pszType)
{
    // Reset before the early return, so an earlier press cannot count as handled for this one.
    m_bFeedLinkHandled = false;
    m_strLastFeedLink = pszHref ? pszHref : "";
    int kind = FeedLinkKind(pszRel, pszType);
    HWND plugin = GetPlugInWindow();
    if (kind == 0 || !::IsWindow(plugin)) return;
    // SendMessage returns only after the window has answered, so the string outlives its use
    // there.
    m_bFeedLinkHandled = ::SendMessage(plugin, WM_NEWS_NEW_CHANNEL, (WPARAM)kind,
                                       (LPARAM)m_strLastFeedLink.GetString()) == 1;
}

bool CAutoDiscoverNews::IsHandledFeedLink(const char* pszAddress) const
{
    return m_bFeedLinkHandled && pszAddress && m_strLastFeedLink == pszAddress;
}
