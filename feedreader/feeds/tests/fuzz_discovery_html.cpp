// Feeds arbitrary bytes to feed discovery as the text an address served,
// with downloads stopped so that no link reaches the network: nothing may
// crash or hang, whatever the page holds.
#include "feedreader/feeds/feed_discovery.h"
#include "feedreader/feeds/html_page.h"
#include "feedreader/feeds/opml_document.h"
#include "platform/net/net_event.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GetStopDownloadEvent().Set();
    std::string text(reinterpret_cast<const char*>(data), size);
    COpmlDocument doc;
    CFeedDiscovery::DiscoverInText(doc, text.data(), text.size(), "http://fuzz/page.html", 1);
    CHtmlPage page;
    if (ReadHtmlPage(text.data(), text.size(), page))
        for (const CString& anchor : page.m_anchors)
            IsFeedLikeAnchor(anchor);
    return 0;
}
