/*
 * Checks the cleaning of feed HTML and the decision which addresses may be links, each against a
 * table of inputs. Two of the tests look for fragments in the cleaned text, which leaves the exact
 * form of the rest open. The last one compares whole results, so it also fixes what must stay and
 * how it is written. Failures print the input, since many cases share one loop.
 */
#include "feedreader/store/html_clean.h"

#include <gtest/gtest.h>

#include <string>

TEST(HtmlClean, NothingThatCanRunSurvivesAndTheRestStays)
{
    struct Case
    {
        // A case may leave either condition open: an empty kept is found in any text, and an empty
        // absent is skipped. The text in absent must be in lower case, as it is sought in a
        // lowered copy of the result.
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
        // This search respects case and quoting, so it also shows that the result is written anew:
        // the input src=x.png comes back as src="x.png".
        EXPECT_NE(out.find(c.kept), std::string::npos) << c.html << " -> " << out;
        // An empty text is found at position 0 of any string, so without this test the cases that
        // forbid nothing would fail.
        if (*c.absent)
        {
            // Lowering a copy leaves the original for the message. The cast to unsigned char is
            // needed because tolower is undefined for negative values, which bytes above 127 can
            // be as plain char.
            std::string lower = out;
            for (char& ch : lower)
                ch = (char)tolower((unsigned char)ch);
            EXPECT_EQ(lower.find(c.absent), std::string::npos) << c.html << " -> " << out;
        }
    }
    EXPECT_TRUE(CleanFeedHtml("").IsEmpty());
    // A null text counts as an empty one and must not be read.
    EXPECT_TRUE(CleanFeedHtml(nullptr).IsEmpty());
}

TEST(HtmlClean, OnlyHttpHttpsMailtoAndRelativeAddressesAreLinks)
{
    struct Case
    {
        // A colon marks a scheme only before any slash or question mark, so "/a/b:c" and "?q=a:b"
        // are relative and allowed. Leading blanks and a line break inside the word do not hide a
        // scheme. A character reference left in the address, such as "&colon;", gets it refused,
        // while the plain "&" of a query is accepted. Contrary to the test's name, ftp is expected
        // to be allowed too.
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
        {"ftp://e.example/", true},
        {"javascript&colon;x", false},
        {"a&amp;b", false},
        {"?a=1&b=2", true},
        {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAllowedLinkAddress(c.address), c.allowed) << c.address;
}

// Known ways of getting script into a page. None may leave anything that
// runs: no script or foreign element, no event attribute, no address or
// style that runs code. Every vector carries its payload as "alert", which
// must be gone with the part that would run it.
TEST(HtmlClean, KnownScriptVectorsLeaveNothingThatRuns)
{
    // Some entries are unfinished markup, such as a style element that is never closed, so the
    // result must also hold where the parser has to repair its input.
    const char* const vectors[] = {
        "<img src=x onerror=alert(1)>",
        "<body onload=alert(1)>x",
        "<details open ontoggle=alert(1)>x</details>",
        "<a href=\"http://ok.example/\" onmouseover=\"alert(1)\">x</a>",
        "<marquee onstart=alert(1)>x</marquee>",
        "<svg onload=alert(1)>",
        "<svg><a xlink:href=\"javascript:alert(1)\"><text>x</text></a></svg>",
        "<svg><animate attributeName=\"href\" values=\"javascript:alert(1)\"/></svg>",
        "<svg><set attributeName=\"href\" to=\"javascript:alert(1)\"/></svg>",
        "<svg><style><img src=x onerror=alert(1)></style></svg>",
        "<svg><script>alert(1)</script></svg>",
        "<math><maction xlink:href=\"javascript:alert(1)\">x</maction></math>",
        "<math href=\"javascript:alert(1)\">x</math>",
        "<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>",
        "<iframe srcdoc=\"&lt;script&gt;alert(1)&lt;/script&gt;\"></iframe>",
        "<p style=\"width:expression(alert(1))\">x</p>",
        "<p style=\"background:url(javascript:alert(1))\">x</p>",
        "<div style=\"background-image:u\\72l(javascript:alert(1))\">x</div>",
        "<div style=\"-moz-binding:url(x.xml#alert)\">x</div>",
        "<style>p{background:url(javascript:alert(1))}</style>",
        "<style></style><script>alert(1)</script>",
        "<a href=\"&#106;avascript:alert(1)\">x</a>",
        "<a href=\"&#x6A;avascript:alert(1)\">x</a>",
        "<a href=\"jav&#x09;ascript:alert(1)\">x</a>",
        "<a href=\"JaVaScRiPt:alert(1)\">x</a>",
        "<a href=\"javascript&colon;alert(1)\">x</a>",
        "<a href=\"  \x01javascript:alert(1)\">x</a>",
        "<img src=\"jav\nascript:alert(1)\">",
        "<a href=\"vbscript:alert(1)\">x</a>",
        "<a href=\"data:text/html,alert(1)\">x</a>",
        "<object data=\"javascript:alert(1)\"></object>",
        "<embed src=\"javascript:alert(1)\">",
        "<form><button formaction=\"javascript:alert(1)\">x</button></form>",
        "<video poster=\"javascript:alert(1)\"></video>",
        "<table background=\"javascript:alert(1)\"><tr><td>x</td></tr></table>",
        "<meta http-equiv=\"refresh\" content=\"0;url=javascript:alert(1)\">",
        "<base href=\"javascript:alert(1)//\">",
        "<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\"></noscript>",
        "<template><script>alert(1)</script></template>",
        "<textarea><img src=x onerror=alert(1)></textarea>",
        "<img srcset=\"javascript:alert(1)\">",
        "<blockquote cite=\"javascript:alert(1)\">x</blockquote>",
    };
    for (const char* vector : vectors)
    {
        std::string out = CleanFeedHtml(vector).GetString();
        std::string lower = out;
        for (char& ch : lower)
            ch = (char)tolower((unsigned char)ch);
        // The blank in " on" makes it match the start of an attribute: ontoggle would be found,
        // while the harmless "open" beside it may stay. The bracket in "<style" likewise limits
        // the match to the element, so a style attribute is judged only by what it contains. No
        // vector may have " on" in its ordinary text, or the check would fail for the wrong
        // reason.
        for (const char* bad : {"alert", "<script", "<svg", "<math", "<style", "<iframe", "<object",
                                "<embed", " on", "javascript", "vbscript", "data:"})
            EXPECT_EQ(lower.find(bad), std::string::npos) << vector << " -> " << out;
    }
}

TEST(HtmlClean, PlainMarkupAndStylesStayAndUnknownElementsGiveWayToTheirText)
{
    struct Case
    {
        const char* html;
        // The whole result, compared exactly, so an added html or body element around the fragment
        // would fail. An unknown element loses only its tags and its children stay, while an
        // unknown attribute such as data-x goes together with its value.
        const char* out;
    } cases[] = {
        {"<p style=\"color: red\" class=\"c\">a</p>", "<p style=\"color: red\" class=\"c\">a</p>"},
        {"<table><tr><td colspan=\"2\">t</td></tr></table>",
         "<table><tr><td colspan=\"2\">t</td></tr></table>"},
        {"<custom-tag><b>bold</b> text</custom-tag>", "<b>bold</b> text"},
        {"<a href=\"ftp://e.example/f\" data-x=\"1\">f</a>", "<a href=\"ftp://e.example/f\">f</a>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(CleanFeedHtml(c.html).GetString()), c.out) << c.html;
}
