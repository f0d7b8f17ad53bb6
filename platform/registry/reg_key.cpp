// CRegKey: a key handle that closes itself, and its typed value helpers over
// the registry calls.
#include "platform/registry/registry.h"

#include <cstring>
#include <vector>

// The key held so far is closed before the other's handle is taken over. Without the self test,
// moving an object onto itself would close its own key.
CRegKey& CRegKey::operator=(CRegKey&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_hKey = other.Detach();
    }
    return *this;
}

// The new handle goes into a local first, so a failed call leaves the key already held open. The
// old key is closed in Attach, after the call, which also lets hKeyParent be this object's own
// key.
LONG CRegKey::Create(HKEY hKeyParent, LPCSTR lpszKeyName, LPSTR lpszClass, DWORD dwOptions,
                     REGSAM samDesired, const void* lpSecAttr, LPDWORD lpdwDisposition)
{
    HKEY h = nullptr;
    LONG rc = RegCreateKeyEx(hKeyParent, lpszKeyName, 0, lpszClass, dwOptions, samDesired,
                             lpSecAttr, &h, lpdwDisposition);
    if (rc == ERROR_SUCCESS) Attach(h);
    return rc;
}

LONG CRegKey::Open(HKEY hKeyParent, LPCSTR lpszKeyName, REGSAM samDesired)
{
    HKEY h = nullptr;
    LONG rc = RegOpenKeyEx(hKeyParent, lpszKeyName, 0, samDesired, &h);
    if (rc == ERROR_SUCCESS) Attach(h);
    return rc;
}

// The handle is forgotten even when RegCloseKey fails, so a second Close does nothing and
// succeeds. The result can be a write error, because closing a key writes its hive.
LONG CRegKey::Close()
{
    LONG rc = ERROR_SUCCESS;
    if (m_hKey)
    {
        rc = RegCloseKey(m_hKey);
        m_hKey = nullptr;
    }
    return rc;
}

void CRegKey::Attach(HKEY hKey)
{
    Close();
    m_hKey = hKey;
}

// Gives up ownership without closing; the caller must close the returned handle.
HKEY CRegKey::Detach()
{
    HKEY h = m_hKey;
    m_hKey = nullptr;
    return h;
}

// *pnChars is the buffer size on entry and the size needed, with the terminator, on return. A null
// pszValue asks for the size alone.
LONG CRegKey::QueryStringValue(LPCSTR pszValueName, LPSTR pszValue, ULONG* pnChars)
{
    if (!pnChars) return ERROR_INVALID_PARAMETER;
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = RegQueryValueEx(m_hKey, pszValueName, nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS) return rc;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    std::vector<BYTE> data(size);
    rc = RegQueryValueEx(m_hKey, pszValueName, nullptr, &type, data.data(), &size);
    if (rc != ERROR_SUCCESS) return rc;
    data.resize(size);
    // Stored strings may lack their terminator. Three bytes "abc" then need 4, and a buffer of 3
    // gets ERROR_MORE_DATA with *pnChars set to 4.
    if (data.empty() || data.back() != 0) data.push_back(0);
    ULONG needed = (ULONG)data.size();
    if (!pszValue)
    {
        *pnChars = needed;
        return ERROR_SUCCESS;
    }
    if (*pnChars < needed)
    {
        *pnChars = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(pszValue, data.data(), needed);
    *pnChars = needed;
    return ERROR_SUCCESS;
}

// Asks for the size, then fills a buffer of that size. value changes only on success.
LONG CRegKey::QueryStringValue(LPCSTR pszValueName, CString& value)
{
    ULONG n = 0;
    LONG rc = QueryStringValue(pszValueName, nullptr, &n);
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<char> buf(n);
    rc = QueryStringValue(pszValueName, buf.data(), &n);
    if (rc == ERROR_SUCCESS) value = CString(buf.data());
    return rc;
}

// The terminator is stored too, so "abc" takes 4 bytes and a null pointer, treated as an empty
// string, takes 1.
LONG CRegKey::SetStringValue(LPCSTR pszValueName, LPCSTR pszValue, DWORD dwType)
{
    if (!pszValue) pszValue = "";
    return RegSetValueEx(m_hKey, pszValueName, 0, dwType, (const BYTE*)pszValue,
                         (DWORD)std::strlen(pszValue) + 1);
}

LONG CRegKey::QueryDWORDValue(LPCSTR pszValueName, DWORD& dwValue)
{
    DWORD type = 0, v = 0, size = sizeof v;
    LONG rc = RegQueryValueEx(m_hKey, pszValueName, nullptr, &type, (LPBYTE)&v, &size);
    // Data longer than four bytes cannot be a DWORD, so it is reported as the wrong kind of value
    // and not as a short buffer. Shorter data is caught by the size test below.
    if (rc == ERROR_MORE_DATA) return ERROR_INVALID_DATA;
    if (rc != ERROR_SUCCESS) return rc;
    if (type != REG_DWORD || size != sizeof v) return ERROR_INVALID_DATA;
    dwValue = v;
    return ERROR_SUCCESS;
}

LONG CRegKey::SetDWORDValue(LPCSTR pszValueName, DWORD dwValue)
{
    return RegSetValueEx(m_hKey, pszValueName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof dwValue);
}

// The type is checked after the copy, so the buffer and *pnBytes may already have changed when
// ERROR_INVALID_DATA is returned.
LONG CRegKey::QueryBinaryValue(LPCSTR pszValueName, void* pValue, ULONG* pnBytes)
{
    DWORD type = 0;
    DWORD size = pnBytes ? *pnBytes : 0;
    LONG rc = RegQueryValueEx(m_hKey, pszValueName, nullptr, &type, (LPBYTE)pValue,
                              pnBytes ? &size : nullptr);
    if (pnBytes && (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA)) *pnBytes = size;
    if (rc != ERROR_SUCCESS) return rc;
    return type == REG_BINARY ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

LONG CRegKey::SetBinaryValue(LPCSTR pszValueName, const void* pValue, ULONG nBytes)
{
    return RegSetValueEx(m_hKey, pszValueName, 0, REG_BINARY, (const BYTE*)pValue, nBytes);
}

LONG CRegKey::QueryValue(LPCSTR pszValueName, DWORD* pdwType, void* pData, ULONG* pnBytes)
{
    DWORD size = pnBytes ? *pnBytes : 0;
    LONG rc = RegQueryValueEx(m_hKey, pszValueName, nullptr, pdwType, (LPBYTE)pData,
                              pnBytes ? &size : nullptr);
    // ERROR_MORE_DATA hands back the size needed, so the caller can grow its buffer and ask again;
    // other errors leave the count alone.
    if (pnBytes && (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA)) *pnBytes = size;
    return rc;
}

LONG CRegKey::SetValue(LPCSTR pszValueName, DWORD dwType, const void* pValue, ULONG nBytes)
{
    return RegSetValueEx(m_hKey, pszValueName, 0, dwType, (const BYTE*)pValue, nBytes);
}

// *pnNameLength counts the terminator on entry but not on return: "abc" needs 4 and gives back 3.
// Deleting a key during the enumeration shifts the later indexes down.
LONG CRegKey::EnumKey(DWORD iIndex, LPSTR pszName, LPDWORD pnNameLength)
{
    return RegEnumKeyEx(m_hKey, iIndex, pszName, pnNameLength, nullptr, nullptr, nullptr, nullptr);
}
