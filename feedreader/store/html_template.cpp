/*
 * Loads a template as text and fills it in place: FillPlaceholder works on the caller's string one
 * name at a time and hands names without a value to RemoveBlock.
 */
#include "feedreader/store/html_template.h"

#include <cstdio>
#include <cstring>

bool ReadTextFile(const char* pszPath, CString& text)
{
    if (!pszPath) return false;
    FILE* f = fopen(pszPath, "rb");
    if (!f) return false;
    text.Empty();
    char block[10240];
    // Outlives the block, so a CR LF pair split between two reads still becomes one LF.
    bool bPendingCr = false;
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0)
    {
        size_t len = strnlen(block, n);
        for (size_t i = 0; i < len; ++i)
        {
            if (bPendingCr)
            {
                if (block[i] != '\n') text += '\r';
                bPendingCr = false;
            }
            if (block[i] == '\r')
                bPendingCr = true;
            else
                text += block[i];
        }
    }
    if (bPendingCr) text += '\r';
    fclose(f);
    return true;
}

void FillPlaceholder(CString& text, const char* pszName, const char* pszValue)
{
    if (pszValue && *pszValue)
    {
        CString placeholder;
        placeholder.Format("[%s]", pszName);
        // The "<name>" and "</name>" marks stay in the text when there is a value.
        text.Replace(placeholder, pszValue);
    }
    else
        RemoveBlock(text, pszName);
}

void RemoveBlock(CString& text, const char* pszName)
{
    CString open, close;
    open.Format("<%s>", pszName);
    close.Format("</%s>", pszName);
    int start = text.Find(open);
    if (start < 0) return;
    // Searching past the opening mark skips earlier closing ones: "a<x>b</x>c" gives start 1, end
    // 5 and leaves "ac".
    int end = text.Find(close, start + open.GetLength());
    if (end < 0) return;
    text = text.Left(start) + text.Mid(end + close.GetLength());
}
