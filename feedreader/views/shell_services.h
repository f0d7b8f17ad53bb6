// Small shell services of the reader's windows: adding a page to the host's
// favourites, turning a page title into a
// file name, reading a text value of the shell's folder key or of the host's
// option key, finding a child window by its class, repainting a window tree,
// and a heap byte buffer. Every routine fails quietly: a false result or an
// unchanged output, nothing shown to the user.
#pragma once

#include "platform/base/win_types.h"

#include <cstddef>
#include <memory>

class wxWindow;

// Asks the host to add the page to its favourites (the host confirms the
// name with the user and stores it). True when a favourite was stored; every
// failure is quiet, and callers may ignore the answer.
bool AddToFavorites(const char* pszUrl, const char* pszTitle);

// Each of " : / * ? | < > \ and . becomes "-", in place.
void SanitizeFileName(char* pszText);

// The text value of that name under HKEY_CURRENT_USER
// "Software\Microsoft\Windows\CurrentVersion\Vorazavu\Shell Folders" (the
// shell's folders such as "Desktop" and "Favorites") or under
// "Software\Halvore Vorazavu\Options" (the host's options). Only string
// values are returned; *pnSize is the buffer's size in and the text's length
// with its zero out. False when the key or value is missing, is no string,
// does not end with a zero or does not fit.
bool ReadShellFolder(const char* pszName, char* pBuffer, DWORD* pnSize);
bool ReadHostOption(const char* pszName, char* pBuffer, DWORD* pnSize);

// The window itself when its class or name equals the text (any case),
// otherwise the first match depth first among its children in order; null
// when there is none.
wxWindow* FindChildWindowByClass(wxWindow* pWindow, const char* pszClass);
// Repaints (with erase) every descendant window, deepest first, then the
// window itself.
void InvalidateWindowTree(wxWindow* pWindow);

// A heap byte buffer: n + 1 bytes for a size n, none for 0 or when the
// allocation failed.
class CBuffer
{
public:
    CBuffer() = default;
    explicit CBuffer(size_t nSize) { Resize(nSize); }
    // Frees the old storage and allocates n + 1 bytes (none for 0).
    void Resize(size_t nSize);
    BYTE* GetData() const { return m_pData.get(); }
    size_t GetSize() const { return m_nSize; }

private:
    std::unique_ptr<BYTE[]> m_pData;
    size_t m_nSize = 0;
};
