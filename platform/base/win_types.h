// Basic value types and colour macros shared by every part of both programs.
// They keep the widths and meanings the code was written against: BOOL is an
// int, DWORD is 32 bits, COLORREF is 0x00BBGGRR, handles are opaque pointers
// whose values are small stable numbers.
#pragma once

#include <cstdint>
#include <cstddef>

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef char TCHAR;
typedef char CHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const char* LPCTSTR;
typedef char* LPTSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD COLORREF;
typedef LONG HRESULT;
typedef wchar_t WCHAR;

// 128-bit identifiers of classes, interfaces and image formats.
struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID CLSID;
typedef GUID IID;
inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b)
{
    return !(a == b);
}
inline BOOL IsEqualGUID(const GUID& a, const GUID& b)
{
    return a == b ? 1 : 0;
}

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

constexpr COLORREF RGB(int r, int g, int b)
{
    return (COLORREF)((BYTE)r | ((WORD)((BYTE)g) << 8) | (((DWORD)(BYTE)b) << 16));
}
constexpr BYTE GetRValue(COLORREF c)
{
    return (BYTE)(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c)
{
    return (BYTE)((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c)
{
    return (BYTE)((c >> 16) & 0xFF);
}

constexpr WORD LOWORD(DWORD v)
{
    return (WORD)(v & 0xFFFF);
}
constexpr WORD HIWORD(DWORD v)
{
    return (WORD)((v >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(WORD v)
{
    return (BYTE)(v & 0xFF);
}
constexpr BYTE HIBYTE(WORD v)
{
    return (BYTE)((v >> 8) & 0xFF);
}
constexpr DWORD MAKELONG(WORD lo, WORD hi)
{
    return (DWORD)lo | ((DWORD)hi << 16);
}
constexpr WORD MAKEWORD(BYTE lo, BYTE hi)
{
    return (WORD)(lo | (hi << 8));
}

// MulDiv: (a * b) / c with a 64-bit product, rounded half away from zero.
// Division by zero and a result outside the int range give -1.
int MulDiv(int nNumber, int nNumerator, int nDenominator);
