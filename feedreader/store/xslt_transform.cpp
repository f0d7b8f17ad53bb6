/*
 * Parses a source and a style sheet with libxml2, runs the transform under restrictive security
 * preferences and saves the page. TransformXml does the work in a fixed order: preferences and
 * silent error handlers first, then parsing, transforming and serializing in memory, and the
 * output file last. An early failure therefore returns before the output is opened.
 * TransformXmlFile is the same call with the source taken as a path.
 */
#include "feedreader/store/xslt_transform.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// Failures are answered by the result; the libraries' messages are dropped.
void Silent(void*, const char*, ...) {}
void SilentStructured(void*, xmlErrorPtr) {}

const int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct DocFree
{
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct StyleFree
{
    void operator()(xsltStylesheet* s) const { xsltFreeStylesheet(s); }
};
struct ContextFree
{
    void operator()(xsltTransformContext* c) const { xsltFreeTransformContext(c); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// The one set of security preferences, also the default for the imports and
// includes read while a style sheet is compiled: no file writes, no new
// folders, no network.
xsltSecurityPrefs* SecurityPrefs()
{
    // Built once, on the first call, and kept for the life of the process. If the allocation fails
    // the null is kept too, and TransformXml then returns false on every call.
    static xsltSecurityPrefs* prefs = []
    {
        xsltSecurityPrefs* p = xsltNewSecurityPrefs();
        if (p)
        {
            xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
            xsltSetSecurityPrefs(p, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
            xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
            xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
            xsltSetDefaultSecurityPrefs(p);
        }
        return p;
    }();
    return prefs;
}

xmlDoc* ReadFile(const char* path)
{
    return xmlReadFile(path, nullptr, ParseOptions);
}
} // namespace

bool TransformXml(const char* pszSource, const char* pszStyleSheet, const char* pszOutput,
                  bool bSourceIsFile)
{
    if (!pszSource || !pszStyleSheet || !pszOutput) return false;
    xsltSecurityPrefs* prefs = SecurityPrefs();
    if (!prefs) return false;
    xmlSetGenericErrorFunc(nullptr, Silent);
    xmlSetStructuredErrorFunc(nullptr, SilentStructured);
    xsltSetGenericErrorFunc(nullptr, Silent);

    // Text is measured with strlen, so it ends at the first zero byte; "source.xml" only names the
    // document and is not opened.
    DocPtr source(bSourceIsFile ? ReadFile(pszSource)
                                : xmlReadMemory(pszSource, (int)strlen(pszSource), "source.xml",
                                                nullptr, ParseOptions));
    if (!source) return false;
    xmlDoc* styleDoc = ReadFile(pszStyleSheet);
    if (!styleDoc) return false;
    // The style sheet takes the document over, also when it fails.
    std::unique_ptr<xsltStylesheet, StyleFree> style(xsltParseStylesheetDoc(styleDoc));
    if (!style)
    {
        xmlFreeDoc(styleDoc);
        return false;
    }
    // libxslt can return a style sheet object and still have counted compile errors in it.
    if (style->errors) return false;
    // Whatever the style sheet declares, the page is written as UTF-8.
    if (style->encoding) xmlFree((void*)style->encoding);
    // The style sheet frees this string along with itself, so it must be a heap copy and not the
    // literal.
    style->encoding = xmlStrdup(BAD_CAST "UTF-8");

    // Locals are destroyed in reverse order, so the context goes before the style sheet and source
    // it points to.
    std::unique_ptr<xsltTransformContext, ContextFree> context(
        xsltNewTransformContext(style.get(), source.get()));
    if (!context) return false;
    if (xsltSetCtxtSecurityPrefs(prefs, context.get()) != 0) return false;
    // Documents loaded while the transform runs, as by document(), get the same parse options.
    xsltSetCtxtParseOptions(context.get(), ParseOptions);
    xsltSetTransformErrorFunc(context.get(), nullptr, Silent);

    DocPtr result(xsltApplyStylesheetUser(style.get(), source.get(), nullptr, nullptr, nullptr,
                                          context.get()));
    // A result tree can exist although an instruction failed or was forbidden; the context's state
    // tells the difference.
    if (!result || context->state != XSLT_STATE_OK) return false;

    xmlChar* text = nullptr;
    int length = 0;
    // Serialized fully in memory first, so a failure here does not truncate an existing output
    // file.
    if (xsltSaveResultToString(&text, &length, result.get(), style.get()) != 0) return false;
    std::unique_ptr<xmlChar, void (*)(void*)> hold(text, [](void* p) { xmlFree(p); });

    FILE* f = fopen(pszOutput, "wb");
    if (!f) return false;
    // An empty result skips the write and still succeeds, leaving a file of zero length.
    bool ok = length <= 0 || fwrite(text, 1, (size_t)length, f) == (size_t)length;
    // fclose stands first in the condition so that it runs even after a short write; its own
    // result counts because buffered bytes may only reach the disk now.
    ok = fclose(f) == 0 && ok;
    return ok;
}

bool TransformXmlFile(const char* pszSource, const char* pszStyleSheet, const char* pszOutput)
{
    return TransformXml(pszSource, pszStyleSheet, pszOutput, true);
}
