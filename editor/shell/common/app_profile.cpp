/*
 * Stores typed settings as registry values, opening the section's key afresh for each call.
 * Integers and strings are read and written directly, while colours and floats travel as text
 * through the string methods. A read that fails at any step gives the caller's default, and a
 * write that fails returns FALSE.
 */
#include "editor/shell/common/app_profile.h"

#include "platform/registry/registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

CString CAppProfile::AppKeyPath(const char* pszCompany, const char* pszAppName)
{
    CString path = "Software\\";
    path += pszCompany;
    path += "\\";
    path += pszAppName;
    return path;
}

CString CAppProfile::SectionPath(const char* pszSection) const
{
    return AppKeyPath(m_strCompany, m_strAppName) + "\\" + pszSection;
}

// A negative default or value passes through the unsigned type unchanged in its bits: -1 comes
// back as 4294967295, and a cast to int makes it -1 again.
UINT CAppProfile::GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) const
{
    if (!HasRegistryKey()) return (UINT)nDefault;
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, SectionPath(pszSection), KEY_READ) != ERROR_SUCCESS)
        return (UINT)nDefault;
    DWORD value = 0;
    if (key.QueryDWORDValue(pszEntry, value) != ERROR_SUCCESS) return (UINT)nDefault;
    return (UINT)value;
}

CString CAppProfile::GetProfileString(const char* pszSection, const char* pszEntry,
                                      const char* pszDefault) const
{
    CString fallback = pszDefault ? pszDefault : "";
    if (!HasRegistryKey()) return fallback;
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, SectionPath(pszSection), KEY_READ) != ERROR_SUCCESS)
        return fallback;
    CString value;
    // The fallback stands in for a failed query, not for an empty result, so callers that refuse
    // empty text must test for it.
    if (key.QueryStringValue(pszEntry, value) != ERROR_SUCCESS) return fallback;
    return value;
}

BOOL CAppProfile::WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue)
{
    if (!HasRegistryKey()) return FALSE;
    CRegKey key;
    // Create makes the section's key when it does not exist yet, so the first write to a new
    // section works.
    if (key.Create(HKEY_CURRENT_USER, SectionPath(pszSection)) != ERROR_SUCCESS) return FALSE;
    if (key.SetDWORDValue(pszEntry, (DWORD)nValue) != ERROR_SUCCESS) return FALSE;
    return key.Close() == ERROR_SUCCESS;
}

BOOL CAppProfile::WriteProfileString(const char* pszSection, const char* pszEntry,
                                     const char* pszValue)
{
    if (!HasRegistryKey()) return FALSE;
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SectionPath(pszSection)) != ERROR_SUCCESS) return FALSE;
    if (key.SetStringValue(pszEntry, pszValue ? pszValue : "") != ERROR_SUCCESS) return FALSE;
    return key.Close() == ERROR_SUCCESS;
}

BOOL ParseColorText(const char* pszText, COLORREF& cr)
{
    int parts[3];
    const char* p = pszText;
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
        {
            if (*p != ',') return FALSE;
            ++p;
        }
        char* end = nullptr;
        errno = 0;
        // strtol skips blanks before a number, so "1, 2, 3" parses, but "1 ,2,3" fails at the
        // comma test. The colour is assigned only after the whole text has passed.
        long v = std::strtol(p, &end, 10);
        if (end == p || errno == ERANGE) return FALSE;
        // The remainder of a negative number is negative in C++, hence the second step: -1 gives
        // -1, then 255; 300 gives 44.
        parts[i] = (int)(((v % 256) + 256) % 256);
        p = end;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p) return FALSE;
    cr = RGB(parts[0], parts[1], parts[2]);
    return TRUE;
}

COLORREF CAppProfile::GetProfileColor(const char* pszSection, const char* pszEntry,
                                      COLORREF crDefault) const
{
    CString text = GetProfileString(pszSection, pszEntry);
    COLORREF cr;
    if (text.IsEmpty() || !ParseColorText(text, cr)) return crDefault;
    return cr;
}

float CAppProfile::GetProfileFloat(const char* pszSection, const char* pszEntry,
                                   float fDefault) const
{
    CString text = GetProfileString(pszSection, pszEntry);
    if (text.IsEmpty()) return fDefault;
    float value;
    // Text after the number is ignored: "9.5 in" reads as 9.5.
    if (std::sscanf(text, "%f", &value) != 1) return fDefault;
    return value;
}

BOOL CAppProfile::WriteProfileColor(const char* pszSection, const char* pszEntry, COLORREF cr)
{
    char text[40];
    std::snprintf(text, sizeof text, "%d,%d,%d", GetRValue(cr), GetGValue(cr), GetBValue(cr));
    return WriteProfileString(pszSection, pszEntry, text);
}

BOOL CAppProfile::WriteProfileFloat(const char* pszSection, const char* pszEntry, float fValue)
{
    char text[64];
    // Rounds what is stored: 9.126 is written as "9.13" and reads back as that.
    std::snprintf(text, sizeof text, "%.2f", (double)fValue);
    return WriteProfileString(pszSection, pszEntry, text);
}
