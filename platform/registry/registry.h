// The registry: three hives of keys (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
// HKEY_CLASSES_ROOT), each key holding sub-keys and typed values, reached
// through the Win32-shaped calls below with the same argument conventions and
// LONG status codes. Each hive lives in one text file in the hive folder
// (TT_REGISTRY_DIR when set, else "registry/" in the user's config folder).
// A hive is read on first use; changes are written back to a temporary file
// that replaces the hive in one rename when a changed key's handle is closed,
// on RegFlushKey, straight away for changes made through a root handle, and at
// exit. A damaged hive file is renamed aside (never overwritten) and the call
// that found it answers ERROR_REGISTRY_CORRUPT. Key and value names compare
// without regard to ASCII case; sub-keys enumerate in name order, values in the
// order they were first written. All calls are safe from any thread.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)

// Status codes.
#ifndef ERROR_SUCCESS
#define ERROR_SUCCESS 0L
#endif
#ifndef ERROR_FILE_NOT_FOUND
#define ERROR_FILE_NOT_FOUND 2L
#endif
#ifndef ERROR_ACCESS_DENIED
#define ERROR_ACCESS_DENIED 5L
#endif
#ifndef ERROR_INVALID_HANDLE
#define ERROR_INVALID_HANDLE 6L
#endif
#ifndef ERROR_OUTOFMEMORY
#define ERROR_OUTOFMEMORY 14L
#endif
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87L
#endif
#ifndef ERROR_BAD_PATHNAME
#define ERROR_BAD_PATHNAME 161L
#endif
#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234L
#endif
#ifndef ERROR_NO_MORE_ITEMS
#define ERROR_NO_MORE_ITEMS 259L
#endif
#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13L
#endif
#ifndef ERROR_CANTREAD
#define ERROR_CANTREAD 1012L
#endif
#ifndef ERROR_CANTWRITE
#define ERROR_CANTWRITE 1013L
#endif
#ifndef ERROR_REGISTRY_CORRUPT
#define ERROR_REGISTRY_CORRUPT 1015L
#endif
#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif

// Value types. Data is kept as the bytes given; REG_SZ data normally
// includes its terminating zero.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

// Access rights asked for when a key is opened; calls through a handle check
// the right they need and answer ERROR_ACCESS_DENIED without it.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0xF003F

// RegCreateKeyEx options and dispositions. A volatile key (and everything
// below it) lives in memory only and is never written to the hive file.
#define REG_OPTION_NON_VOLATILE 0x0
#define REG_OPTION_VOLATILE 0x1
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

// Opens an existing key. lpSubKey NULL or "" opens hKey again; a trailing '\'
// is ignored, an empty path component gives ERROR_BAD_PATHNAME.
LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
// Opens a key, creating it and any missing parents. lpClass and
// lpSecurityAttributes are accepted and not kept. *lpdwDisposition (optional)
// says whether the key was created or already there.
LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                    REGSAM samDesired, const void* lpSecurityAttributes, PHKEY phkResult,
                    LPDWORD lpdwDisposition);
// Closes a handle; writes the hive when it changed. Closing a root handle
// does nothing. ERROR_CANTWRITE when the hive could not be written (the
// handle is closed all the same and the write is retried later).
LONG RegCloseKey(HKEY hKey);
// Writes the key's hive now if it changed and waits until it is on disk.
LONG RegFlushKey(HKEY hKey);

// Reads a value (NULL or "" is the key's default value). lpData NULL with
// lpcbData set asks for the size only; a buffer too small gives
// ERROR_MORE_DATA with the needed size in *lpcbData.
LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                     LPBYTE lpData, LPDWORD lpcbData);
LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                   DWORD cbData);
LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName);
// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED when it has some).
// Handles still open on a deleted key answer ERROR_KEY_DELETED.
LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey);
// Deletes a key with all its sub-keys and values. lpSubKey NULL empties hKey
// itself (its sub-keys and values go, the key stays).
LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey);

// Enumerates sub-keys. *lpcchName is the buffer size in characters with room
// for the terminating zero, and on success the name's length without it.
// ERROR_NO_MORE_ITEMS past the last one, ERROR_MORE_DATA when the name does
// not fit. No class names or write times are kept: a class buffer gets "",
// lpftLastWriteTime must be NULL.
LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                  LPSTR lpClass, LPDWORD lpcchClass, void* lpftLastWriteTime);
// Enumerates values in the order they were first written; name buffer as for
// RegEnumKeyEx, data as for RegQueryValueEx.
LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                  LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
// Counts and longest lengths of sub-key names, value names (characters,
// without the terminating zero) and value data (bytes); every out argument is
// optional. Class names are not kept (empty); lpftLastWriteTime must be NULL.
LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                     LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                     LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                     void* lpcbSecurityDescriptor, void* lpftLastWriteTime);

// The folder the hive files are in, ending in '/'.
CString RegGetHiveFolder();
// Writes every changed hive, forgets all in-memory state and invalidates every
// open handle; the next call reads the files again. With a folder, hives are
// read from and written to that folder from now on (NULL returns to the
// default). Used at shutdown and by tests that simulate a new process.
LONG RegUnloadAll(const char* folder = nullptr);
// The text of the last hive problem (a damaged or unreadable file, a failed
// write), "" when there was none. Also written to stderr when it happens.
CString RegGetLastProblem();

// A key handle that closes itself, with typed helpers.
class CRegKey
{
public:
    CRegKey() = default;
    explicit CRegKey(HKEY hKey) : m_hKey(hKey) {}
    CRegKey(CRegKey&& other) noexcept : m_hKey(other.Detach()) {}
    CRegKey& operator=(CRegKey&& other) noexcept;
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;
    ~CRegKey() { Close(); }

    operator HKEY() const { return m_hKey; }

    LONG Create(HKEY hKeyParent, LPCSTR lpszKeyName, LPSTR lpszClass = nullptr,
                DWORD dwOptions = REG_OPTION_NON_VOLATILE, REGSAM samDesired = KEY_READ | KEY_WRITE,
                const void* lpSecAttr = nullptr, LPDWORD lpdwDisposition = nullptr);
    LONG Open(HKEY hKeyParent, LPCSTR lpszKeyName, REGSAM samDesired = KEY_READ | KEY_WRITE);
    LONG Close();
    void Attach(HKEY hKey);
    HKEY Detach();
    LONG Flush() { return RegFlushKey(m_hKey); }

    // *pnChars: buffer size in characters including the terminating zero; on
    // success the stored length including it. ERROR_INVALID_DATA for a value
    // that is not REG_SZ or REG_EXPAND_SZ. The result is always terminated.
    LONG QueryStringValue(LPCSTR pszValueName, LPSTR pszValue, ULONG* pnChars);
    // Convenience: the whole string value into a CString.
    LONG QueryStringValue(LPCSTR pszValueName, CString& value);
    LONG SetStringValue(LPCSTR pszValueName, LPCSTR pszValue, DWORD dwType = REG_SZ);
    LONG QueryDWORDValue(LPCSTR pszValueName, DWORD& dwValue);
    LONG SetDWORDValue(LPCSTR pszValueName, DWORD dwValue);
    LONG QueryBinaryValue(LPCSTR pszValueName, void* pValue, ULONG* pnBytes);
    LONG SetBinaryValue(LPCSTR pszValueName, const void* pValue, ULONG nBytes);
    LONG QueryValue(LPCSTR pszValueName, DWORD* pdwType, void* pData, ULONG* pnBytes);
    LONG SetValue(LPCSTR pszValueName, DWORD dwType, const void* pValue, ULONG nBytes);
    LONG DeleteValue(LPCSTR lpszValue) { return RegDeleteValue(m_hKey, lpszValue); }
    // Deletes a sub-key without sub-keys of its own.
    LONG DeleteSubKey(LPCSTR lpszSubKey) { return RegDeleteKey(m_hKey, lpszSubKey); }
    // Deletes a sub-key with everything below it.
    LONG RecurseDeleteKey(LPCSTR lpszKey) { return RegDeleteTree(m_hKey, lpszKey); }
    LONG EnumKey(DWORD iIndex, LPSTR pszName, LPDWORD pnNameLength);

    HKEY m_hKey = nullptr;
};
