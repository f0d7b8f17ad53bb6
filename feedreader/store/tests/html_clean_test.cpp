#include "feedreader/store/html_clean.h"

#include <gtest/gtest.h>

#include <string>

TEST(HtmlClean, NothingThatCanRunSurvivesAndTheRestStays)
{
    struct Case
    {
        const char* html;
        const char* kept;   // must appear in the result
        const char* absent; // must not appear (compared without case)
    } cases[] = {
        {"<p>Hi<script>alert(1)</script> there</p>", "<p>Hi there</p>", "alert"},
        {"<SCRIPT SRC=x.js></SCRIPT>text", "text", "script"},
        {"<a href=\"http://e.example/\" onclick=\"steal()\">link</a>",
         "<a href=\"http://e.example/\">link</a>", "steal"},
        {"<img src=x.png ONERROR=alert(1) alt=a>", "<img src=\"x.png\" alt=\"a\">", "onerror"},
        {"<a href=\"javascript:alert(1)\">js</a>", "<a>js</a>", "javascript"},
        {"<a href=\" JaVa&#9;Script:alert(1)\">js</a>", "<a>js</a>", "alert"},
        {"<img src=\"data:image/png;base64,AAAA\">", "<img>", "data:"},
        {"<a href=\"mailto:me@e.example\">m</a><a href=\"/rel?a=1:2\">r</a>", "href=\"/rel?a=1:2\"",
         ""},
        {"<a href=\"https://e.example/a:b\">s</a>", "href=\"https://e.example/a:b\"", ""},
        {"<iframe src=\"http://e.example\"></iframe><frame><frameset></frameset>ok", "ok", "frame"},
        {"<object data=x><embed src=y></object><applet code=z></applet>ok", "ok", "embed"},
        {"<form action=\"http://e.example\"><input name=q></form>ok", "ok", "form"},
        {"<meta http-equiv=refresh content=0><link rel=stylesheet href=x><base href=y>ok", "ok",
         "refresh"},
        {"<div><span><script>deep()</script></span><b>b</b></div>", "<b>b</b>", "deep"},
        {"<form action=\"javascript:x()\">in</form>", "", "javascript"},
        // Comments and processing instructions are dropped: a browser may end
        // them elsewhere than the parser did and read a tag inside as markup.
        {"<p>a<!--x--!><script>c()</script>--><?x <script>d()</script>>b</p>", "<p>a", "script"},
        {"Plain text & no markup", "Plain text & no markup", ""},
    };
    for (const Case& c : cases)
    {
        std::string out = CleanFeedHtml(c.html).GetString();
        EXPECT_NE(out.find(c.kept), std::string::npos) << c.html << " -> " << out;
        if (*c.absent)
        {
            std::string lower = out;
            for (char& ch : lower)
                ch = (char)tolower((unsigned char)ch);
            EXPECT_EQ(lower.find(c.absent), std::string::npos) << c.html << " -> " << out;
        }
    }
    EXPECT_TRUE(CleanFeedHtml("").IsEmpty());
    EXPECT_TRUE(CleanFeedHtml(nullptr).IsEmpty());
}

TEST(HtmlClean, OnlyHttpHttpsMailtoAndRelativeAddressesAreLinks)
{
    struct Case
    {
        const char* address;
        bool allowed;
    } cases[] = {
        {"http://e.example/", true},
        {"HTTPS://e.example/", true},
        {"mailto:a@b", true},
        {"page.htm#top", true},
        {"/a/b:c", true},
        {"?q=a:b", true},
        {"javascript:x", false},
        {"  vbscript:x", false},
        {"java\nscript:x", false},
        {"data:text/html,x", false},
        {"file:///etc/passwd", false},
        {"ftp://e.example/", false},
        {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAllowedLinkAddress(c.address), c.allowed) << c.address;
}
