/*
 * Converts a channel password to the text kept in the database and back. ProtectPassword seals it,
 * encodes the bytes in base64 and puts the marker in front; UnprotectPassword looks for that
 * marker and undoes the steps in reverse. Both empty their output first, so a failure leaves
 * nothing old in it.
 */
#include "feedreader/store/stored_password.h"

#include "platform/secure/protected_data.h"

#include <sodium.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Marks a sealed value; what follows is the sealed bytes in base64.
constexpr const char* Marker = "protected:1:";
// Must equal the length of Marker: it limits the comparison and also tells where the base64
// begins.
constexpr size_t MarkerLen = 12;
constexpr int Variant = sodium_base64_VARIANT_ORIGINAL;
} // namespace

bool IsProtectedPassword(const char* stored)
{
    return stored && strncmp(stored, Marker, MarkerLen) == 0;
}

bool ProtectPassword(const char* password, CString& stored)
{
    stored.Empty();
    if (!password || !*password) return true;
    std::string sealed;
    if (!ProtectData(password, sealed)) return false;
    // The encoded length includes the terminating NUL, so the buffer can be appended as a C
    // string.
    std::vector<char> text(sodium_base64_encoded_len(sealed.size(), Variant));
    sodium_bin2base64(text.data(), text.size(),
                      reinterpret_cast<const unsigned char*>(sealed.data()), sealed.size(),
                      Variant);
    stored = CString(Marker) + text.data();
    return true;
}

bool UnprotectPassword(const char* stored, CString& password)
{
    password.Empty();
    if (!stored || !*stored) return true;
    if (!IsProtectedPassword(stored))
    {
        password = stored; // written in clear by an older database
        return true;
    }
    const char* b64 = stored + MarkerLen;
    size_t b64len = strlen(b64);
    // Decoding never yields more bytes than there are characters, so this is room enough.
    std::vector<unsigned char> bytes(b64len);
    size_t len = 0;
    // With no characters to ignore and no end pointer, a stray character makes the decoding fail.
    if (sodium_base642bin(bytes.data(), bytes.size(), b64, b64len, nullptr, &len, nullptr,
                          Variant) != 0)
        return false;
    std::string plain;
    if (!UnprotectData(std::string(reinterpret_cast<const char*>(bytes.data()), len), plain))
        return false;
    password = CString(plain);
    sodium_memzero(plain.data(), plain.size());
    return true;
}
