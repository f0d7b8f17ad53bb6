/*
 * Both registry readers go through one helper that checks the value's type and its closing zero.
 * The window search and the repaint each recurse over a window's children, the search testing the
 * window before them and the repaint refreshing it after them.
 */
#include "feedreader/views/shell_services.h"

#include "platform/registry/registry.h"

#include <cstring>
#include <new>
#include <strings.h>
#include <wx/window.h>

namespace
{
bool ReadStringValue(const char* pszKey, const char* pszName, char* pBuffer, DWORD* pnSize)
{
    if (!pszName || !pBuffer || !pnSize) return false;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, pszKey, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    // The query works on a copy, so the caller's size stays as it was on every failure.
    DWORD size = *pnSize;
    LONG result = RegQueryValueEx(key, pszName, nullptr, &type, (BYTE*)pBuffer, &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    // A text that is not ended by its zero is not taken.
    if (size > 0 && pBuffer[size - 1] != '\0') return false;
    *pnSize = size;
    return true;
}

// Tries the window's name first and its wxWidgets class name second. Both pointers must be set,
// which FindChildWindowByClass checks.
bool IsClass(wxWindow* pWindow, const char* pszClass)
{
    if (strcasecmp(pWindow->GetName().utf8_str(), pszClass) == 0) return true;
    const wxClassInfo* info = pWindow->GetClassInfo();
    return info && strcasecmp(wxString(info->GetClassName()).utf8_str(), pszClass) == 0;
}
} // namespace

void SanitizeFileName(char* pszText)
{
    if (!pszText) return;
    // The loop has to stop at the zero, because strchr would find that as well. "a/b.c" becomes
    // "a-b-c".
    for (char* p = pszText; *p; ++p)
        if (std::strchr("\":/*?|<>\\.", *p)) *p = '-';
}

bool ReadShellFolder(const char* pszName, char* pBuffer, DWORD* pnSize)
{
    return ReadStringValue("Software\\Microsoft\\Windows\\CurrentVersion\\Vorazavu\\Shell Folders",
                           pszName, pBuffer, pnSize);
}

bool ReadHostOption(const char* pszName, char* pBuffer, DWORD* pnSize)
{
    return ReadStringValue("Software\\Halvore Vorazavu\\Options", pszName, pBuffer, pnSize);
}

wxWindow* FindChildWindowByClass(wxWindow* pWindow, const char* pszClass)
{
    if (!pWindow || !pszClass) return nullptr;
    if (IsClass(pWindow, pszClass)) return pWindow;
    for (wxWindow* child : pWindow->GetChildren())
        if (wxWindow* found = FindChildWindowByClass(child, pszClass)) return found;
    return nullptr;
}

void InvalidateWindowTree(wxWindow* pWindow)
{
    if (!pWindow) return;
    for (wxWindow* child : pWindow->GetChildren())
        InvalidateWindowTree(child);
    pWindow->Refresh(true);
}

void CBuffer::Resize(size_t nSize)
{
    // Old contents are not carried over. Clearing the size first leaves an empty buffer if the
    // allocation fails.
    m_pData.reset();
    m_nSize = 0;
    if (nSize == 0) return;
    // The extra byte is not counted in m_nSize and, like the rest, is not initialised.
    m_pData.reset(new (std::nothrow) BYTE[nSize + 1]);
    if (m_pData) m_nSize = nSize;
}
