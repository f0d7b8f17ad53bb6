// The RSS 2.0 documents the feed benchmarks serve: a channel of n items, each
// with a title, link, guid, date, author, category and a summary of about
// 600 bytes of escaped markup (10,000 items make about 8 MB).
#pragma once

#include <string>

inline std::string BenchRssFeed(const std::string& name, int items)
{
    std::string filler(560, 'x');
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>" + name +
        "</title><link>http://127.0.0.1/</link><description>Bench feed</description>\n";
    for (int i = 0; i < items; i++)
    {
        std::string n = std::to_string(i);
        xml += "<item><title>" + name + " item " + n + "</title><link>http://127.0.0.1/" + name +
               "/" + n + "</link><guid>" + name + "-" + n +
               "</guid><pubDate>Mon, 14 Dec 2026 06:00:00 GMT</pubDate>"
               "<author>bench@127.0.0.1</author><category>Bench</"
               "category><description>&lt;p&gt;Item " +
               n + " of the bench feed. " + filler + "&lt;/p&gt;</description></item>\n";
    }
    return xml + "</channel></rss>\n";
}
