// Feeds arbitrary texts to the cleaning of feed HTML: it may not crash, hang
// or read out of bounds, and what comes out, read again as HTML, may hold no
// element that the cleaning removes, no event attribute and no address with
// a script scheme.
#include "feedreader/store/html_clean.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <strings.h>

namespace
{
// Whether an attribute value names a scheme that runs script, read as a
// browser reads it (leading blanks and controls skipped, tabs and line
// breaks dropped, letter case ignored).
bool HasScriptScheme(const char* value)
{
    std::string address;
    const char* p = value;
    while (*p && (unsigned char)*p <= 0x20)
        p++;
    for (; *p; p++)
        if (*p != '\t' && *p != '\n' && *p != '\r') address += (char)tolower((unsigned char)*p);
    return address.rfind("javascript:", 0) == 0 || address.rfind("vbscript:", 0) == 0 ||
           address.rfind("data:", 0) == 0;
}

bool HoldsForbidden(xmlNode* node)
{
    for (; node; node = node->next)
    {
        if (node->type == XML_ELEMENT_NODE)
        {
            const char* name = (const char*)node->name;
            for (const char* bad : {"script", "iframe", "object", "embed", "svg", "math", "style",
                                    "base", "meta", "form"})
                if (strcasecmp(name, bad) == 0) return true;
            for (xmlAttr* attr = node->properties; attr; attr = attr->next)
            {
                if (strncasecmp((const char*)attr->name, "on", 2) == 0) return true;
                const char* attrName = (const char*)attr->name;
                bool address = false;
                for (const char* url : {"href", "xlink:href", "src", "action", "formaction",
                                        "poster", "background", "cite"})
                    address = address || strcasecmp(attrName, url) == 0;
                if (!address) continue;
                xmlChar* value = xmlNodeListGetString(node->doc, attr->children, 1);
                const bool script = value && HasScriptScheme((const char*)value);
                xmlFree(value);
                if (script) return true;
            }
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
