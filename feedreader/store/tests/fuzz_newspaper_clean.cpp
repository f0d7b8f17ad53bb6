// Feeds arbitrary texts to the cleaning of feed HTML: it may not crash, hang
// or read out of bounds, and what comes out, read again as HTML, may hold no
// element that the cleaning removes.
#include "feedreader/store/html_clean.h"

#include <libxml/HTMLparser.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <strings.h>

namespace
{
bool HoldsForbidden(xmlNode* node)
{
    for (; node; node = node->next)
    {
        if (node->type == XML_ELEMENT_NODE)
        {
            const char* name = (const char*)node->name;
            if (strcasecmp(name, "script") == 0 || strcasecmp(name, "iframe") == 0 ||
                strcasecmp(name, "object") == 0 || strcasecmp(name, "embed") == 0)
                return true;
        }
        if (HoldsForbidden(node->children)) return true;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    input = input.c_str(); // a zero-terminated text, as stored
    CString out = CleanFeedHtml(input.c_str());
    std::string text((const char*)out);
    if (text.empty()) return 0;
    htmlDocPtr doc = htmlReadMemory(text.data(), (int)text.size(), nullptr, "UTF-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (!doc) return 0;
    const bool bad = HoldsForbidden(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    if (bad) __builtin_trap();
    return 0;
}
