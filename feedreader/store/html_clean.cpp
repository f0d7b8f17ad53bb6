#include "feedreader/store/html_clean.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <cstdint>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
void Silent(void*, const char*, ...) {}
void SilentStructured(void*, xmlErrorPtr) {}

// Elements dropped with everything inside them: they run script, load other
// documents or plug-ins, hold text that browsers read as raw text (where the
// parser and a browser disagree on where it ends), or hold foreign markup
// (SVG, MathML) with its own script-capable elements and link attributes.
bool IsForbiddenElement(const char* name)
{
    static const char* const names[] = {
        "script",  "iframe",   "frame",   "frameset",  "object",   "embed", "applet",   "form",
        "meta",    "link",     "base",    "style",     "svg",      "math",  "template", "noscript",
        "noembed", "noframes", "xmp",     "plaintext", "textarea", "title", "head",     "select",
        "button",  "input",    "isindex", "portal",    "listing",  "param", "slot"};
    for (const char* n : names)
        if (strcasecmp(name, n) == 0) return true;
    return false;
}

// Elements that stay; any other element is replaced by its content.
bool IsAllowedElement(const char* name)
{
    static const char* const names[] = {
        "a",       "abbr",    "acronym",  "address",    "article", "aside",   "audio",  "b",
        "bdi",     "bdo",     "big",      "blockquote", "br",      "caption", "center", "cite",
        "code",    "col",     "colgroup", "dd",         "del",     "details", "dfn",    "div",
        "dl",      "dt",      "em",       "figcaption", "figure",  "font",    "footer", "h1",
        "h2",      "h3",      "h4",       "h5",         "h6",      "header",  "hr",     "i",
        "img",     "ins",     "kbd",      "li",         "main",    "mark",    "nav",    "ol",
        "p",       "picture", "pre",      "q",          "rp",      "rt",      "ruby",   "s",
        "samp",    "section", "small",    "source",     "span",    "strike",  "strong", "sub",
        "summary", "sup",     "table",    "tbody",      "td",      "tfoot",   "th",     "thead",
        "time",    "tr",      "tt",       "u",          "ul",      "var",     "video",  "wbr"};
    for (const char* n : names)
        if (strcasecmp(name, n) == 0) return true;
    return false;
}

// Attributes that stay on an allowed element (after their value checks).
bool IsAllowedAttribute(const char* name)
{
    static const char* const names[] = {
        "abbr",        "align",    "alt",      "background", "bgcolor", "border", "cellpadding",
        "cellspacing", "cite",     "class",    "clear",      "color",   "cols",   "colspan",
        "controls",    "datetime", "dir",      "face",       "headers", "height", "href",
        "hspace",      "lang",     "loop",     "muted",      "noshade", "nowrap", "poster",
        "preload",     "rel",      "reversed", "rows",       "rowspan", "scope",  "size",
        "span",        "src",      "start",    "style",      "summary", "title",  "type",
        "valign",      "value",    "vspace",   "width"};
    for (const char* n : names)
        if (strcasecmp(name, n) == 0) return true;
    return false;
}

bool IsAddressAttribute(const char* name)
{
    static const char* const names[] = {"href",       "xlink:href", "src",        "action",
                                        "formaction", "poster",     "background", "cite"};
    for (const char* n : names)
        if (strcasecmp(name, n) == 0) return true;
    return false;
}

// A style attribute stays only when it holds plain properties: nothing that
// loads an address, runs an expression or hides a word behind escapes or
// comments.
bool IsHarmlessStyle(const char* value)
{
    std::string lower;
    for (const char* p = value ? value : ""; *p; p++)
        lower += (char)tolower((unsigned char)*p);
    static const char* const words[] = {"\\",       "/*",      "url",    "expression", "import",
                                        "behavior", "binding", "script", "&",          "<"};
    for (const char* word : words)
        if (lower.find(word) != std::string::npos) return false;
    return true;
}

// Keeps only the allowed attributes, and of those only addresses with an
// allowed scheme and harmless styles.
void CleanAttributes(xmlNode* node)
{
    xmlAttr* attr = node->properties;
    while (attr)
    {
        xmlAttr* next = attr->next;
        const char* name = (const char*)attr->name;
        bool drop = attr->ns != nullptr || !IsAllowedAttribute(name);
        const bool address = IsAddressAttribute(name);
        const bool style = strcasecmp(name, "style") == 0;
        if (!drop && (address || style))
        {
            xmlChar* value = xmlNodeListGetString(node->doc, attr->children, 1);
            drop = address ? !IsAllowedLinkAddress((const char*)value)
                           : !IsHarmlessStyle((const char*)value);
            xmlFree(value);
        }
        if (drop) xmlRemoveProp(attr);
        attr = next;
    }
}

// Puts the children of node in its place and frees node; returns the first
// of them (or what followed node when it had none).
xmlNode* Unwrap(xmlNode* node)
{
    xmlNode* first = node->children;
    xmlNode* after = node->next;
    for (xmlNode* child = node->children; child;)
    {
        xmlNode* next = child->next;
        xmlUnlinkNode(child);
        xmlAddPrevSibling(node, child);
        child = next;
    }
    xmlUnlinkNode(node);
    xmlFreeNode(node);
    return first ? first : after;
}

// Walks the tree below root without recursion, dropping forbidden elements
// with everything inside them and unwrapping elements not on the list.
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
        if (node->type == XML_ELEMENT_NODE && !IsAllowedElement((const char*)node->name))
        {
            xmlNode* parent = node->parent;
            node = Unwrap(node);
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
    // An entity before the scheme's end could hide a colon from this check
    // (a page decodes it again), so such an address is refused.
    size_t end = address.find_first_of(":/?#&");
    if (end != std::string::npos && address[end] == '&') return false;
    if (end == std::string::npos || address[end] != ':') return true; // relative
    std::string scheme = address.substr(0, end);
    for (char& c : scheme)
    {
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))
            return false;
    }
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp";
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
