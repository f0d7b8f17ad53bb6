// Feed discovery on a page of many link elements, for bench/compare.sh:
//   discovery_bench LINKS    makes a page of LINKS link elements, each
//                            announcing a feed of its own, finds the feeds
//                            in it (no network) and prints the seconds the
//                            discovery took after the page was read, and
//                            the number of feeds found
// The exit status is 0 only when every feed was found.
#include "feedreader/feeds/feed_discovery.h"
#include "feedreader/feeds/opml_document.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const long links = argc > 1 ? std::atol(argv[1]) : 100000;
    std::string page = "<html><head><title>Many</title>";
    for (long i = 0; i < links; ++i)
        page += "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"f" +
                std::to_string(i) + "\" href=\"/feeds/" + std::to_string(i) + ".xml\">";
    page += "</head><body></body></html>";
    COpmlDocument doc;
    const auto start = std::chrono::steady_clock::now();
    CFeedDiscovery::DiscoverInText(doc, page.c_str(), page.size(), "http://127.0.0.1/many.html", 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const size_t found = doc.CurrentRoot().m_children.size();
    std::printf("%ld links: %.3f s, %zu feeds\n", links, seconds, found);
    return found == (size_t)links ? 0 : 1;
}
