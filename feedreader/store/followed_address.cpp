/*
 * Sorts addresses into those the reader opens and those it refuses, by prefix and, for local
 * files, by folder. The public checks trim a copy of the address and refuse control characters
 * before they look at the scheme. A file address is first decoded to a path, then compared with
 * the data and module folders. The conversion of feed addresses relies on the subscribable check
 * having passed, so its later steps need no tests of their own.
 */
#include "feedreader/store/followed_address.h"

#include "feedreader/store/data_folder.h"
#include "feedreader/store/store_text.h"

#include <filesystem>
#include <string>
#include <strings.h>

namespace
{
bool HasControlCharacter(const char* p)
{
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and so as
    // controls.
    for (; *p; ++p)
        if ((unsigned char)*p < 0x20 || *p == 0x7F) return true;
    return false;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The local path of a "file://" address (or "file://localhost/"), its
// percent escapes decoded and its query and fragment dropped; empty when
// the address names no local absolute path or decodes to a NUL byte.
std::string LocalPathOf(const CString& address)
{
    std::string text(address.GetString());
    if (strncasecmp(text.c_str(), "file://", 7) != 0) return {};
    text.erase(0, 7);
    // Erases 9 of the 10 matched characters, so the slash that starts the path stays.
    if (strncasecmp(text.c_str(), "localhost/", 10) == 0) text.erase(0, 9);
    if (text.empty() || text[0] != '/') return {};
    // The cut comes before decoding, so an escaped "%3F" or "%23" stays part of the file name.
    text = text.substr(0, text.find_first_of("?#"));
    std::string path;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            path += text[i];
            continue;
        }
        // Both digits must exist: "%41" gives 4 * 16 + 1 = 65, "A", while a cut-off "%4" makes the
        // whole address fail.
        int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low < 0) return {};
        const char c = (char)(high * 16 + low);
        if (c == '\0') return {};
        path += c;
        i += 2;
    }
    return path;
}

// True when path, made plain of "." and ".." steps, lies inside folder.
bool IsInsideFolder(const std::string& path, const CString& folder)
{
    if (folder.IsEmpty()) return false;
    const std::filesystem::path plain = std::filesystem::path(path).lexically_normal();
    // The empty last part ends the base in a slash, so "/data/feeds2/a" does not count as inside
    // "/data/feeds".
    const std::filesystem::path base =
        std::filesystem::path(folder.GetString()).lexically_normal() / "";
    const std::string p = plain.string(), b = base.string();
    // The strict size test refuses the folder itself.
    return p.size() > b.size() && p.compare(0, b.size(), b) == 0;
}
} // namespace

bool IsWebAddress(const char* pszAddress)
{
    if (!pszAddress || HasControlCharacter(pszAddress)) return false;
    return strncasecmp(pszAddress, "http://", 7) == 0 ||
           strncasecmp(pszAddress, "https://", 8) == 0;
}

bool IsFollowableAddress(const char* pszAddress)
{
    if (!pszAddress) return false;
    CString address(pszAddress);
    address.Trim();
    if (address.IsEmpty() || HasControlCharacter(address)) return false;
    if (IsWebAddress(address)) return true;
    if (address.CompareNoCase("about:blank") == 0) return true;
    const std::string path = LocalPathOf(address);
    if (path.empty()) return false;
    return IsInsideFolder(path, GetStoreDataFolder()) || IsInsideFolder(path, GetModuleFolder());
}

bool IsSubscribableAddress(const char* pszAddress)
{
    constexpr int kMaxSubscribedAddress = 2048;
    if (!pszAddress) return false;
    CString address(pszAddress);
    address.Trim();
    if (address.IsEmpty() || address.GetLength() > kMaxSubscribedAddress ||
        HasControlCharacter(address))
        return false;
    if (IsWebAddress(address)) return true;
    if (strncasecmp(address, "feed:", 5) != 0) return false;
    const char* rest = address.GetString() + 5;
    return (strncmp(rest, "//", 2) == 0 && rest[2] && rest[2] != '/') || IsWebAddress(rest);
}

CString WebAddressOfFeed(const char* pszAddress)
{
    if (!IsSubscribableAddress(pszAddress)) return CString();
    CString address(pszAddress);
    address.Trim();
    if (IsWebAddress(address)) return address;
    const char* rest = address.GetString() + 5;
    return IsWebAddress(rest) ? CString(rest) : "http:" + CString(rest);
}

CString RefusedAddressMessage(const char* pszAddress)
{
    CString address(pszAddress ? pszAddress : "");
    address.Trim();
    // A long address (a "data:" one above all) is cut so the status stays readable.
    address = TruncateWithDots(address, 80);
    // Control characters become blanks, since refused addresses may hold line breaks.
    for (int i = 0; i < address.GetLength(); ++i)
        if ((unsigned char)address[i] < 0x20 || address[i] == 0x7F) address.SetAt(i, ' ');
    return "Not opened: only web (http and https) addresses are followed from feeds and pages: " +
           address;
}
