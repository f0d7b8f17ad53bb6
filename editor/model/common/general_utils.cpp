/*
 * Wraps system services for the rest of the editor: string table, message boxes, files, desktop
 * opening, registry and text conversion. Both message box functions go through ShowFormatted,
 * which has FormatMessageText build the text in a fixed buffer before the shell shows it. Paths
 * have their separators normalized before they are opened, tested or renamed. Failures are
 * reported through return values, and a memory block handed back belongs to the caller.
 */
#include "editor/model/common/general_utils.h"

#include "editor/model/common/zarn_services.h"
#include "platform/base/string_table.h"
#include "platform/ui/desktop/shell_open.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

// The returned pointer is str's own buffer, so it holds only until str is changed or destroyed.
const char* LoadResString(CString& str, UINT id)
{
    const char* pszText = LoadStringText(id);
    if (!pszText)
    {
        str.Empty();
        return nullptr;
    }
    str = pszText;
    return str.GetString();
}

char* LoadResText(char* buf, UINT id)
{
    if (!buf) return nullptr;
    buf[0] = 0;
    const char* pszText = LoadStringText(id);
    if (!pszText) return nullptr;
    // strncpy writes no terminator when the text fills all 255 characters, hence the explicit 0 in
    // the last of the 256 bytes.
    std::strncpy(buf, pszText, kMaxResText);
    buf[kMaxResText] = 0;
    return buf;
}

// The call uses up args: the caller that started the list still has to end it and cannot format
// from it a second time.
CString FormatMessageText(const char* pszFormat, va_list args)
{
    char buf[kMessageBufferSize];
    buf[0] = 0;
    if (pszFormat)
    {
        int n = std::vsnprintf(buf, sizeof buf, pszFormat, args);
        // vsnprintf returns the length the full text would have had, so 256 or more means that
        // only the first 255 bytes are here.
        if (n >= (int)sizeof buf)
        {
            // Cut: drop a UTF-8 sequence left incomplete at the end.
            int len = (int)sizeof buf - 1;
            int start = len;
            while (start > 0 && ((unsigned char)buf[start - 1] & 0xC0) == 0x80)
                --start;
            if (start > 0 && ((unsigned char)buf[start - 1] & 0x80))
            {
                unsigned char lead = (unsigned char)buf[start - 1];
                int need = (lead & 0xE0) == 0xC0   ? 2
                           : (lead & 0xF0) == 0xE0 ? 3
                           : (lead & 0xF8) == 0xF0 ? 4
                                                   : 1;
                // start - 1 is the index of the last lead byte. If a three-byte character begins
                // at 253, only 255 - 253 = 2 of its bytes fit, so the text ends at 253 instead.
                if (len - (start - 1) < need) buf[start - 1] = 0;
            }
        }
    }
    return CString(buf);
}

namespace
{
int ShowFormatted(UINT nType, const char* pszFormat, va_list args)
{
    IZarnShell* pShell = GetZarnShell();
    if (pShell) pShell->HideSplash();
    CString text = FormatMessageText(pszFormat, args);
    return pShell ? pShell->MessageBox(text, nType) : 0;
}
} // namespace

int FormatMessageBox(UINT nType, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    int nResult = ShowFormatted(nType, pszFormat, args);
    va_end(args);
    return nResult;
}

int FormatMessageBoxId(UINT nType, UINT nFormatId, ...)
{
    char format[kMaxResText + 1];
    // LoadResText empties format even when the id has no text, so ShowFormatted gets a terminated
    // string either way.
    LoadResText(format, nFormatId);
    va_list args;
    va_start(args, nFormatId);
    int nResult = ShowFormatted(nType, format, args);
    va_end(args);
    return nResult;
}

// The output never gets ahead of the input, which is why one buffer serves for both.
// "&Open\tCtrl+O" becomes "Open"; an '&' at the very end is dropped.
void StripMenuTextBuf(char* pszText)
{
    if (!pszText) return;
    char* pIn = pszText;
    char* pOut = pszText;
    while (*pIn && *pIn != '\t')
    {
        if (*pIn == '&')
        {
            ++pIn;
            if (!*pIn) break;
        }
        *pOut++ = *pIn++;
    }
    *pOut = 0;
}

void StripMenuText(CString& str)
{
    // The copy includes the terminator, because StripMenuTextBuf edits its argument in place and
    // stops at the 0.
    std::vector<char> buf(str.GetString(), str.GetString() + str.GetLength() + 1);
    StripMenuTextBuf(buf.data());
    str = buf.data();
}

BOOL DirectoryExists(const char* pszPath)
{
    if (!pszPath || !*pszPath) return FALSE;
    CString path = NormalizeSeparators(pszPath);
    struct stat st;
    // Execute permission on a folder is the right to enter it, which an existing folder may still
    // refuse.
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) && ::access(path, X_OK) == 0;
}

HGLOBAL LoadFileToGlobal(const char* pszPath, DWORD& dwLength)
{
    dwLength = 0;
    if (!pszPath) return nullptr;
    std::FILE* pFile = std::fopen(NormalizeSeparators(pszPath), "rb");
    if (!pFile) return nullptr;
    HGLOBAL hBlock = nullptr;
    // Stays -1 when the seek fails, so an unknown size takes the same way out as an empty file.
    long nSize = -1;
    if (std::fseek(pFile, 0, SEEK_END) == 0) nSize = std::ftell(pFile);
    // dwLength has 32 bits, so a longer file is turned down rather than reported with a cut
    // length.
    if (nSize > 0 && (unsigned long)nSize <= 0xFFFFFFFFul && std::fseek(pFile, 0, SEEK_SET) == 0)
    {
        hBlock = GlobalAlloc(GMEM_MOVEABLE, (size_t)nSize);
        void* p = hBlock ? GlobalLock(hBlock) : nullptr;
        bool ok = p && std::fread(p, 1, (size_t)nSize, pFile) == (size_t)nSize;
        if (p) GlobalUnlock(hBlock);
        if (!ok)
        {
            if (hBlock) GlobalFree(hBlock);
            hBlock = nullptr;
        }
        else
            dwLength = (DWORD)nSize;
    }
    std::fclose(pFile);
    return hBlock;
}

HGLOBAL GlobalCopyFrom(HGLOBAL hSrc, DWORD nOffset, BOOL bFreeSource)
{
    size_t nSize = hSrc ? GlobalSize(hSrc) : 0;
    // A null source counts as size 0, so every offset fails here. For a block of 100 bytes, offset
    // 14 leaves 86 to copy.
    if (nOffset >= nSize) return nullptr;
    size_t nCopy = nSize - nOffset;
    HGLOBAL hDst = GlobalAlloc(GMEM_MOVEABLE, nCopy);
    if (!hDst) return nullptr;
    const BYTE* pSrc = static_cast<const BYTE*>(GlobalLock(hSrc));
    void* pDst = GlobalLock(hDst);
    if (!pSrc || !pDst)
    {
        if (pSrc) GlobalUnlock(hSrc);
        if (pDst) GlobalUnlock(hDst);
        GlobalFree(hDst);
        return nullptr;
    }
    std::memcpy(pDst, pSrc + nOffset, nCopy);
    GlobalUnlock(hSrc);
    GlobalUnlock(hDst);
    // The source is freed only once the copy is complete; after any NULL return the caller still
    // owns it.
    if (bFreeSource) GlobalFree(hSrc);
    return hDst;
}

// Works only within one file system, since rename moves no data between them; CopyFileReplacing
// has no such limit between source and target.
BOOL RenameFileReplacing(const char* pszFrom, const char* pszTo)
{
    if (!pszFrom || !pszTo || !FileExists(pszFrom)) return FALSE;
    // rename replaces the target in one step, so no moment exists in which
    // neither file is there, and renaming a file onto itself keeps it.
    return std::rename(NormalizeSeparators(pszFrom), NormalizeSeparators(pszTo)) == 0;
}

BOOL CopyFileReplacing(const char* pszFrom, const char* pszTo)
{
    if (!pszFrom || !pszTo || !FileExists(pszFrom)) return FALSE;
    // Read the whole source before touching the target: a copy onto itself
    // or from an unreadable source must not destroy anything.
    std::ifstream in(NormalizeSeparators(pszFrom).str(), std::ios::binary);
    if (!in) return FALSE;
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return FALSE;
    in.close();

    CString target = NormalizeSeparators(pszTo);
    // The temporary file lies beside the target, so the final rename stays within one file system
    // and swaps the contents in one step. The inner block closes the stream before that rename.
    CString temp = target + ".tmpcopy";
    {
        std::ofstream out(temp.str(), std::ios::binary | std::ios::trunc);
        if (!out) return FALSE;
        out.write(data.data(), (std::streamsize)data.size());
        out.flush();
        if (!out)
        {
            out.close();
            std::remove(temp);
            return FALSE;
        }
    }
    if (std::rename(temp, target) != 0)
    {
        std::remove(temp);
        return FALSE;
    }
    return TRUE;
}

// The lookup is given a real file, so an empty one with the wanted extension is created in the
// temporary folder and removed afterwards. An extension given without its point gets one: "htm"
// becomes ".htm".
BOOL FindHtmViewer(const char* pszExtension, CString& strProgram)
{
    strProgram.Empty();
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) return FALSE;
    CString ext = (pszExtension && *pszExtension) ? pszExtension : ".htm";
    if (ext[0] != '.') ext = "." + ext;
    std::filesystem::path file = folder / (std::string("tmp83987") + ext.str());
    {
        std::ofstream out(file, std::ios::trunc);
        if (!out) return FALSE;
    }
    BOOL bFound = GetShellOpener().FindProgramFor(file.string().c_str(), strProgram);
    std::filesystem::remove(file, ec);
    return bFound && !strProgram.IsEmpty();
}

// A target that begins with '-' would reach the program as an option.
BOOL ShellOpenUrl(const char* pszUrl)
{
    if (!pszUrl || !*pszUrl || *pszUrl == '-') return FALSE;
    CString program;
    if (FindHtmViewer(".htm", program)) return GetShellOpener().RunProgram(program, pszUrl);
    return GetShellOpener().OpenWithDesktop(pszUrl);
}

BOOL ShellOpenFile(const char* pszPath)
{
    if (!pszPath || !*pszPath || *pszPath == '-') return FALSE;
    return GetShellOpener().OpenWithDesktop(pszPath);
}

// dwSize is the buffer's capacity in bytes. The call overwrites only this local copy, so the
// caller learns neither the stored size nor the type and has to know both beforehand. A value too
// large for the buffer gives FALSE.
BOOL RegReadValue(HKEY hRoot, const char* pszKey, const char* pszValue, void* pBuffer, DWORD dwSize)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(hRoot, pszKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS) return FALSE;
    DWORD dwType = 0;
    LONG nResult =
        RegQueryValueEx(hKey, pszValue, nullptr, &dwType, static_cast<LPBYTE>(pBuffer), &dwSize);
    RegCloseKey(hKey);
    return nResult == ERROR_SUCCESS;
}

BOOL RegKeyExists(HKEY hRoot, const char* pszKey)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(hRoot, pszKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS) return FALSE;
    RegCloseKey(hKey);
    return TRUE;
}

BOOL RegWriteString(HKEY hRoot, const char* pszKey, const char* pszValue, const char* pszText)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyEx(hRoot, pszKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                       &hKey, nullptr) != ERROR_SUCCESS)
        return FALSE;
    // A null text is stored as an empty string. The size passed below counts the terminator, as
    // REG_SZ data includes it.
    const char* pszData = pszText ? pszText : "";
    LONG nResult = RegSetValueEx(hKey, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszData),
                                 (DWORD)std::strlen(pszData) + 1);
    LONG nClose = RegCloseKey(hKey);
    return nResult == ERROR_SUCCESS && nClose == ERROR_SUCCESS;
}

int GetWindowsPlatform()
{
    return 0x40;
}

// Returns the matching bit, not 1: 0x40 & 0x58 is 0x40. Callers may test it for nonzero only,
// whereas IsV4Shell gives a plain 0 or 1.
int HasV4Shell()
{
    return GetWindowsPlatform() & 0x58;
}

int IsV4Shell()
{
    int nCode = GetWindowsPlatform();
    return (nCode == 0x08 || nCode == 0x10 || nCode == 0x40) ? 1 : 0;
}

// Decodes one character per round: the lead byte gives the number of continuation bytes in extra,
// or -1 when it cannot start a sequence. No sequence yields more units than it has bytes, which is
// what bounds the output.
void StringToWide(const char* pszText, uint16_t* pWide)
{
    if (!pWide) return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText ? pszText : "");
    uint16_t* out = pWide;
    while (*p)
    {
        uint32_t cp = *p;
        int extra = 0;
        if (cp >= 0xF8)
            extra = -1;
        else if (cp >= 0xF0)
            cp &= 0x07, extra = 3;
        else if (cp >= 0xE0)
            cp &= 0x0F, extra = 2;
        else if (cp >= 0xC0)
            cp &= 0x1F, extra = 1;
        else if (cp >= 0x80)
            extra = -1;
        int i = 1;
        for (; extra > 0 && i <= extra; ++i)
        {
            // The terminating 0 is no continuation byte, so a sequence cut off by the end of the
            // text stops here and nothing past the end is read.
            if ((p[i] & 0xC0) != 0x80) break;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (extra < 0 || i <= extra)
        {
            // A byte that starts no valid sequence stands for itself.
            *out++ = *p++;
            continue;
        }
        p += extra + 1;
        if (cp >= 0x10000)
        {
            // Code points past 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, whose upper
            // bits give 0xD83D and whose lower ten give 0xDE00.
            cp -= 0x10000;
            *out++ = (uint16_t)(0xD800 + (cp >> 10));
            *out++ = (uint16_t)(0xDC00 + (cp & 0x3FF));
        }
        else
            *out++ = (uint16_t)cp;
    }
    *out = 0;
}
