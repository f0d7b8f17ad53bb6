// The application profile: integer, string, colour and float values by
// section and key. Once SetRegistryKey has named the company, the profile is
// the registry key HKEY_CURRENT_USER "Software\<company>\<application>" with
// one sub-key per section; before that there is no stored profile, reads
// yield their defaults and writes fail.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CAppProfile
{
public:
    explicit CAppProfile(const char* pszAppName = "Topolux") : m_strAppName(pszAppName) {}

    // Makes the registry the profile from now on.
    void SetRegistryKey(const char* pszCompany) { m_strCompany = pszCompany; }
    BOOL HasRegistryKey() const { return !m_strCompany.IsEmpty(); }
    const CString& GetAppName() const { return m_strAppName; }
    // "Software\<company>\<application>" (the company as given, even before
    // SetRegistryKey when one is passed).
    static CString AppKeyPath(const char* pszCompany, const char* pszAppName);

    UINT GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) const;
    // NULL default: the empty text.
    CString GetProfileString(const char* pszSection, const char* pszEntry,
                             const char* pszDefault = nullptr) const;
    BOOL WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue);
    BOOL WriteProfileString(const char* pszSection, const char* pszEntry, const char* pszValue);

    // "r,g,b" with each part taken modulo 256; an empty, missing or
    // malformed text gives the default.
    COLORREF GetProfileColor(const char* pszSection, const char* pszEntry,
                             COLORREF crDefault) const;
    // A number; empty, missing or unparsable text gives the default.
    float GetProfileFloat(const char* pszSection, const char* pszEntry, float fDefault) const;
    BOOL WriteProfileColor(const char* pszSection, const char* pszEntry, COLORREF cr);
    // Written with two decimals.
    BOOL WriteProfileFloat(const char* pszSection, const char* pszEntry, float fValue);

private:
    CString SectionPath(const char* pszSection) const;

    CString m_strAppName;
    CString m_strCompany;
};

// Parses "r,g,b" (three decimal numbers, each taken modulo 256) into a
// colour; FALSE for anything else.
BOOL ParseColorText(const char* pszText, COLORREF& cr);
