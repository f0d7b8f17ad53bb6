// Turning an XML document into a page with an XSL style sheet (libxslt).
// The source and the style sheet are read without network access and
// without loading DTDs; the style sheet may not write files, make folders or
// use the network. The result is written as UTF-8.
#pragma once

// Transforms the source (a file path when bSourceIsFile, else XML text) with
// the style sheet file into the output file. False, the output untouched,
// when either document is not well-formed, the style sheet is not one, the
// transform fails or the output cannot be written.
bool TransformXml(const char* pszSource, const char* pszStyleSheet, const char* pszOutput,
                  bool bSourceIsFile);
bool TransformXmlFile(const char* pszSource, const char* pszStyleSheet, const char* pszOutput);
