/*
 * Encrypts and authenticates byte strings with one key per user, kept in a file and cached in
 * memory. Sealing and opening both go through GetKey, which reads the key file, or makes it when
 * there is none, and hands out a copy under the lock. The cache is tied to the path it was read
 * from, so another folder leads to another key.
 */
#include "platform/secure/protected_data.h"

#include "platform/base/paths.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* KeyFileName = "secret.key";

// Guards the folder override and the cached key with its path and flag.
std::mutex g_keyLock;
CString g_strFolderOverride;
// The key last read, and the file it came from.
bool g_bKeyLoaded = false;
CString g_strKeyPath;
unsigned char g_key[crypto_secretbox_KEYBYTES];

// The caller must hold g_keyLock. It is not recursive, so GetKey calls this and not
// GetProtectionKeyFolder, which would lock again.
CString KeyFolderLocked()
{
    CString folder = g_strFolderOverride.IsEmpty() ? GetUserConfigFolder() : g_strFolderOverride;
    folder = NormalizeSeparators(folder);
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '/') folder += '/';
    return folder;
}

// A short read is continued and an interrupted one retried; end of file before n bytes is a
// failure.
bool ReadAll(int fd, unsigned char* buf, size_t n)
{
    size_t got = 0;
    while (got < n)
    {
        ssize_t r = read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += (size_t)r;
    }
    // The file must hold the key and nothing more.
    unsigned char extra;
    return read(fd, &extra, 1) == 0;
}

bool WriteAll(int fd, const unsigned char* buf, size_t n)
{
    size_t done = 0;
    while (done < n)
    {
        ssize_t r = write(fd, buf + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += (size_t)r;
    }
    return true;
}

// Reads the key file; refuses one that others could read or change.
bool ReadKeyFile(const CString& path, unsigned char* key)
{
    // The checks run on the open descriptor, so the file examined is the one read, even if the
    // name changes meanwhile. A symbolic link as the last part of the path is refused.
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
              (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 &&
              ReadAll(fd, key, crypto_secretbox_KEYBYTES);
    close(fd);
    if (!ok) sodium_memzero(key, crypto_secretbox_KEYBYTES);
    return ok;
}

// Makes a new key file: written in full under a temporary name, then linked
// into place, so that no reader sees half a key and a concurrent maker's key
// is never replaced.
bool CreateKeyFile(const CString& folder, const CString& path, unsigned char* key)
{
    if (!CreateFolders(folder)) return false;
    CString temp = path + ".XXXXXX";
    std::string tempName(temp.GetString());
    // The temporary file lies in the key's own folder because link cannot cross file systems.
    int fd = mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) return false;
    fchmod(fd, S_IRUSR | S_IWUSR);
    crypto_secretbox_keygen(key);
    bool written = WriteAll(fd, key, crypto_secretbox_KEYBYTES) && fsync(fd) == 0;
    close(fd);
    bool linked = written && link(tempName.c_str(), path) == 0;
    // errno must be looked at before unlink, which may overwrite it.
    bool lostRace = written && !linked && errno == EEXIST; // another process made it first
    unlink(tempName.c_str());
    sodium_memzero(key, crypto_secretbox_KEYBYTES);
    if (!linked && !lostRace) return false;
    // Whoever won, the key comes from the file now in place, so concurrent makers end up with the
    // same one.
    return ReadKeyFile(path, key);
}

bool GetKey(unsigned char* key)
{
    if (sodium_init() < 0) return false;
    std::lock_guard<std::mutex> lock(g_keyLock);
    CString folder = KeyFolderLocked();
    CString path = folder + KeyFileName;
    if (!g_bKeyLoaded || g_strKeyPath != path)
    {
        // A failed load may wipe g_key, so the flag has to be off before it starts.
        g_bKeyLoaded = false;
        struct stat st;
        // lstat counts a dangling link as existing, so ReadKeyFile refuses it and no key is made.
        bool exists = lstat(path, &st) == 0;
        if (exists ? !ReadKeyFile(path, g_key) : !CreateKeyFile(folder, path, g_key)) return false;
        g_bKeyLoaded = true;
        g_strKeyPath = path;
    }
    memcpy(key, g_key, crypto_secretbox_KEYBYTES);
    return true;
}
} // namespace

bool ProtectData(const std::string& plain, std::string& sealed)
{
    sealed.clear();
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!GetKey(key)) return false;
    // The layout is nonce (24 bytes), tag (16), then ciphertext: 10 plain bytes give 50.
    std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    int rc = crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                                   reinterpret_cast<const unsigned char*>(plain.data()),
                                   plain.size(), nonce, key);
    sodium_memzero(key, sizeof key);
    if (rc != 0) return false;
    sealed = std::move(out);
    return true;
}

bool UnprotectData(const std::string& sealed, std::string& plain)
{
    plain.clear();
    // Without this test the subtraction below could wrap round; exactly 40 bytes is the length of
    // a sealed empty string.
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return false;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!GetKey(key)) return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
    std::string out(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()),
                                        nonce + crypto_secretbox_NONCEBYTES,
                                        sealed.size() - crypto_secretbox_NONCEBYTES, nonce, key);
    sodium_memzero(key, sizeof key);
    if (rc != 0) return false;
    plain = std::move(out);
    return true;
}

CString GetProtectionKeyFolder()
{
    std::lock_guard<std::mutex> lock(g_keyLock);
    return KeyFolderLocked();
}

void SetProtectionKeyFolder(const char* folder)
{
    std::lock_guard<std::mutex> lock(g_keyLock);
    g_strFolderOverride = folder;
    // Makes the next GetKey read the file again, even when the folder is the same.
    g_bKeyLoaded = false;
    sodium_memzero(g_key, sizeof g_key);
}
