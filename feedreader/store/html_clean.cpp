#include "feedreader/store/html_clean.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
void Silent(void*, const char*, ...) {}
void SilentStructured(void*, xmlErrorPtr) {}

bool IsForbiddenElement(const char* name)
{
    static const char* const names[] = {"script", "iframe", "frame", "frameset", "object", "embed",
                                        "applet", "form",   "meta",  "link",     "base"};
    for (const char* n : names)
        if (strcasecmp(name, n) == 0) return true;
    return false;
}

bool IsAddressAttribute(const char* name)
{
    return strcasecmp(name, "href") == 0 || strcasecmp(name, "src") == 0 ||
           strcasecmp(name, "action") == 0;
}

// Removes the attributes that could run script or lead to a scheme other
// than the allowed ones.
void CleanAttributes(xmlNode* node)
{
    xmlAttr* attr = node->properties;
    while (attr)
    {
        xmlAttr* next = attr->next;
        const char* name = (const char*)attr->name;
        bool drop = strncasecmp(name, "on", 2) == 0;
        if (!drop && IsAddressAttribute(name))
        {
            xmlChar* value = xmlNodeListGetString(node->doc, attr->children, 1);
            drop = !IsAllowedLinkAddress((const char*)value);
            xmlFree(value);
        }
        if (drop) xmlRemoveProp(attr);
        attr = next;
    }
}

// Walks the tree below root without recursion, dropping forbidden elements
// with everything inside them.
void CleanTree(xmlNode* root)
{
    xmlNode* node = root->children;
    while (node && node != root)
    {
        // Comments and processing instructions go too: browsers and the
        // parser end them at different places, which could let a tag out.
        if ((node->type == XML_ELEMENT_NODE && IsForbiddenElement((const char*)node->name)) ||
            node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE)
        {
            xmlNode* next = node->next;
            xmlNode* parent = node->parent;
            xmlUnlinkNode(node);
            xmlFreeNode(node);
            node = next;
            // Climb up until a following sibling is found.
            while (!node && parent && parent != root)
            {
                node = parent->next;
                parent = parent->parent;
            }
            continue;
        }
        if (node->type == XML_ELEMENT_NODE)
        {
            CleanAttributes(node);
            if (node->children)
            {
                node = node->children;
                continue;
            }
        }
        while (node && node != root && !node->next)
            node = node->parent;
        if (node && node != root) node = node->next;
    }
}

// The parser puts what it reads into html/body.
xmlNode* FindBody(xmlNode* html)
{
    if (!html) return nullptr;
    for (xmlNode* node = html->children; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE && strcasecmp((const char*)node->name, "body") == 0)
            return node;
    return nullptr;
}
} // namespace

bool IsAllowedLinkAddress(const char* pszAddress)
{
    if (!pszAddress) return true;
    // Browsers skip leading blanks and controls and drop tabs and line
    // breaks anywhere in an address before reading its scheme.
    std::string address;
    const char* p = pszAddress;
    while (*p && (unsigned char)*p <= 0x20)
        p++;
    for (; *p; p++)
        if (*p != '\t' && *p != '\n' && *p != '\r') address += *p;
    size_t end = address.find_first_of(":/?#");
    if (end == std::string::npos || address[end] != ':') return true; // relative
    std::string scheme = address.substr(0, end);
    for (char& c : scheme)
    {
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))
            return false;
    }
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

CString CleanFeedHtml(const char* pszHtml)
{
    if (!pszHtml || !strchr(pszHtml, '<')) return CString(pszHtml);
    xmlSetGenericErrorFunc(nullptr, Silent);
    xmlSetStructuredErrorFunc(nullptr, SilentStructured);
    size_t length = strlen(pszHtml);
    if (length > (size_t)INT32_MAX) return CString();
    htmlDocPtr doc = htmlReadMemory(pszHtml, (int)length, nullptr, "UTF-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (!doc) return CString();
    CString out;
    if (xmlNode* body = FindBody(xmlDocGetRootElement(doc)))
    {
        CleanTree(body);
        if (xmlOutputBufferPtr buf = xmlAllocOutputBuffer(nullptr))
        {
            for (xmlNode* child = body->children; child; child = child->next)
                htmlNodeDumpFormatOutput(buf, doc, child, "UTF-8", 0);
            xmlOutputBufferFlush(buf);
            const xmlChar* content = xmlOutputBufferGetContent(buf);
            size_t size = xmlOutputBufferGetSize(buf);
            if (content && size) out = CString((const char*)content, (int)size);
            xmlOutputBufferClose(buf);
        }
    }
    xmlFreeDoc(doc);
    return out;
}
